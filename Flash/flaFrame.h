#pragma once
// Frames: the complete placements visible in a frame keyed by depth, its sound starts, streamed block,
// background colour and ready-made actions; and the writer that turns two consecutive frames into the
// minimal SWF control tags.

#include "flaActionRecord.h"
#include "flaCharacter.h"
#include "flaMatrix.h"
#include "flaSound.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class flaDump;

class flaCharacterInfo
{
public:
    flaCharacterInfo(flaCharacter* character_, int depth_) : character(character_), depth(depth_) {}
    flaCharacterInfo(flaCharacter* character_, int depth_, flaMatrix const& matrix_, int spriteFrame_)
        : character(character_), matrix(matrix_), spriteFrame(spriteFrame_), depth(depth_)
    {
    }

    flaMatrix const& GetMatrix() const { return matrix; }
    flaColorXForm const& GetColorTransform() const { return colorTransform; }
    void SetMatrix(flaMatrix const& m) { matrix = m; }
    void SetColorTransform(flaColorXForm const& cx) { colorTransform = cx; }
    void SetCharacter(flaCharacter* c) { character = c; }

    flaCharacter* character;
    flaMatrix matrix;
    flaColorXForm colorTransform;
    int spriteFrame = -1;
    int depth;
    int clipDepth = 0;
    int age = 0;
    std::string name;
};

class flaDisplayList : public std::vector<flaCharacterInfo>
{
public:
    void Add(flaCharacterInfo const& info) { push_back(info); }
    flaCharacterInfo* Get(int depth);
    void Remove(int depth);
};

class flaFrame
{
public:
    using Placements = std::map<int, flaCharacterInfo>;
    struct IterPair
    {
        Placements::const_iterator current;
        Placements::const_iterator end;
    };

    flaFrame(int width, double aspect);
    flaFrame(flaFrame const&) = delete;
    flaFrame& operator=(flaFrame const&) = delete;
    ~flaFrame();

    void SetBackGroundColor(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha);
    unsigned char const* GetBackGroundColor() const { return m_background; }
    // A depth already taken keeps its placement.
    void PlaceNewCharacterInFrame(flaCharacterInfo const& info);
    void PlaceNewActionInFrame(flaActionRecord* action) { m_actions.emplace_back(action); }
    void PlaceSoundInFrame(flaSoundInfo const& info) { m_sounds.push_back(info); }
    flaSoundInfo const& GetSound(unsigned int index) const { return m_sounds[index]; }
    unsigned int GetSoundCount() const { return static_cast<unsigned int>(m_sounds.size()); }
    void PlaceStreamedSoundInFrame(flaBuffer const* block);
    flaBuffer const* GetStreamedSound() const { return m_streamed.get(); }

    int GetCharacterCount() const { return static_cast<int>(m_placements.size()); }
    int GetMinDepth() const;
    flaCharacterInfo* GetCharacterByDepth(int depth);
    flaCharacterInfo const* GetCharacterByDepth(int depth) const;
    flaMatrix const& GetMatrixByDepth(int depth) const { return m_placements.at(depth).matrix; }
    flaColorXForm const& GetColorXFormByDepth(int depth) const
    {
        return m_placements.at(depth).colorTransform;
    }
    IterPair CharacterBeginIter() const { return IterPair{m_placements.begin(), m_placements.end()}; }
    Placements& GetPlacements() { return m_placements; }

    void TransformAllPlaceObjects(flaMatrix const& after);
    void AssociateCharacterMatrices(flaCharacterMatrices& matrices, int level);
    void GetAllSoundEvent(std::vector<flaSoundInfo const*>& out) const;

    void DumpAllCharactersInFile(flaDump& dump) const;
    void DumpActionsToBuffer(flaDump& dump);
    void DumpFrameInFile(flaDump& dump, flaFrame const* previous, bool writeBackground) const;
    void DumpMatrixCharacterInFrame(flaDump& dump, flaCharacterInfo const* info, bool move,
                                    bool forceColorTransform) const;
    void RemoveOneCharacter(flaDump& dump, int depth) const;
    void DumpBGColourInFile(flaDump& dump) const;
    void SetSpriteFrame(flaCharacterInfo const* placement, flaCharacterInfo const* previous,
                        flaAction* actions) const;
    void BuiltAndDumpDoAction(flaAction* actions, int frame, std::string target) const;

    unsigned int m_costCode = 0;

private:
    Placements m_placements;
    std::unique_ptr<flaBuffer const> m_streamed;
    std::vector<flaSoundInfo> m_sounds;
    unsigned char m_background[4] = {255, 255, 255, 255};
    flaActionRecordList m_actions;
};

std::string intToString(int value);

// Walks the leaf placements of a frame through nested sprites.
class flaCharacterInfoIterator
{
public:
    template <class T> struct Holder
    {
        T value;
        T const* pointer = nullptr;
        T const& Get() const { return pointer ? *pointer : value; }
    };

    explicit flaCharacterInfoIterator(flaFrame::IterPair const& pair);
    bool End() const;
    flaCharacter* GetCharacter() const;
    flaCharacterInfo const& GetInfo() const { return m_pos.current->second; }
    void Next();
    int GetStepCount() const { return m_steps; }
    void GetMatrix(Holder<flaMatrix>& out) const;
    void GetColorTransform(Holder<flaColorXForm>& out) const;

private:
    struct Saved
    {
        flaFrame::IterPair pair;
        flaCharacterInfo const* placement;
    };
    void Settle();

    flaFrame::IterPair m_pos;
    std::vector<Saved> m_stack;
    int m_steps = 0;
};
