#pragma once
// The sound level (level type 2): a column of sound cells, each one element of sound placed on a run of
// scene frames with its per-frame mouth shapes. It draws nothing; it answers what sounds at a frame and
// stores its cells in the project.
#include "AS_CellLevelInterface.h"
#include "AS_ClonableLevel.h"
#include "CPersistentType.h"
#include "SE_SoundBufferDesc.h"
#include "SE_SoundData.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"
#include <map>
#include <utility>
#include <vector>

class AS_CellIterator;
class CPersistentStore;
class DB_RegisterObjList;
class DD_DropMode;
class SE_SoundBufferIntrf;
class SE_SoundConverterProgressIntrf;

class AS_DopeSheetSoundCell
{
public:
    AS_DopeSheetSoundCell() = default;
    explicit AS_DopeSheetSoundCell(SE_SoundBufferIntrf* buffer) : m_buffer(buffer) {}

    // target becomes this cell over a new buffer made by the registered buffer factory.
    void Clone(AS_DopeSheetSoundCell& target) const;

    SE_SoundBufferIntrf* GetSoundBuffer() const { return m_buffer; }
    void SetSoundBuffer(SE_SoundBufferIntrf* buffer) { m_buffer = buffer; }
    UT_SharedPtr<SE_SoundData> GetSoundData() const;
    bool GetProperties(SE_SoundBufferDesc* desc) const;
    unsigned long GetStartFrame() const;
    unsigned long GetStopFrame() const;
    bool IsEditable() const;
    bool SetProperties(SE_SoundBufferDesc const* desc);
    void TrimFrameAtStart(long n);
    void TrimFrameAtEnd(long n);

    bool GetLipSyncInfo(long frame, int& code, UT_String& name) const;
    void SetLipSyncInfo(long frame, int code, bool invalidate);
    void SetLipSyncInfo(long frame, UT_String const& name);
    void ClearLipSync(bool valid);
    bool LipSyncInfoExist() const { return !m_mouths.empty(); }
    void ValidateLipSync();
    bool LipSyncIsValid() const;
    bool InLipSyncMode() const { return m_lipSyncMode; }
    void SetLipSyncMode(bool mode) { m_lipSyncMode = mode; }

    UT_String GetExposureSymbole(unsigned long frame, int frameRate) const;
    int GetSize() const;

    // A cell whose sound could not be found or decoded when loading keeps its name and description so
    // that it is written back unchanged; it covers no frame.
    bool IsPlaceholder() const { return !m_buffer && m_hasPlaceholder; }
    UT_String const& GetPlaceholderName() const { return m_placeholderName; }

    std::vector<char> const& GetMouths() const { return m_mouths; }
    std::vector<UT_String> const& GetMouthNames() const { return m_mouthNames; }

    friend CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetSoundCell const& cell);
    friend CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetSoundCell& cell);
    friend class AS_SoundLevel;

private:
    SE_SoundBufferIntrf* m_buffer = nullptr;
    std::vector<char> m_mouths;
    std::vector<UT_String> m_mouthNames;
    bool m_lipSyncValid = false;
    bool m_lipSyncMode = false;
    bool m_hasPlaceholder = false;
    UT_String m_placeholderName;
    SE_SoundBufferDesc m_placeholderDesc;
    UT_SharedPtr<SE_SoundData> m_placeholderData;
};

bool operator<(AS_DopeSheetSoundCell const& a, AS_DopeSheetSoundCell const& b);

// One element of collected sound, as players and exporters consume it.
struct AS_SoundColElem
{
    explicit AS_SoundColElem(SE_SoundBufferIntrf* buffer);
    // Source frames from `from` on land on `to` onwards; the stop frame is lowered to `limit`.
    AS_SoundColElem(SE_SoundBufferIntrf* buffer, int from, int to, int limit);

    int m_offset = 0;
    int m_skip = 0;
    int m_startFrame = 0;
    int m_stopFrame = 0;
    SE_SoundBufferIntrf* m_buffer = nullptr;
};

class AS_SoundCol : public std::vector<AS_SoundColElem>
{
public:
    void AddOffset(int n);
    int GetLastFrame() const;
    void Merge(AS_SoundCol const& other);
};

namespace AS_SoundUtil
{
// Collects the sound of every visible level from the iterator's current level on, in composition order.
// Media link levels join only when withMediaLinks is true.
void AS_CollectSound(AS_CellIterator& it, bool onlyStreamed, bool withMediaLinks, AS_SoundCol& col,
                     int offset);
} // namespace AS_SoundUtil

// What a level with sound offers to players and exporters.
class AS_SoundLevelBase
{
public:
    virtual ~AS_SoundLevelBase() = default;
    virtual void CollectSound(AS_SoundCol& col, bool onlyStreamed, int offset) = 0;
};

class AS_CommonSoundLevel : public AS_CommonLevel
{
public:
    AS_CommonSoundLevel() = default;
    AS_CommonSoundLevel(UT_String const& name, AS_CommonLevelId const& id) : AS_CommonLevel(name, id) {}
};

class AS_SoundLevel : public AS_ClonableLevel, public AS_CellLevelInterface, public AS_SoundLevelBase
{
public:
    AS_SoundLevel();
    AS_SoundLevel(DopeSheetLevelId const& id, AS_CommonSoundLevel* common);
    ~AS_SoundLevel() override;

    static AS_SoundLevel* BuildLevel(UT_String const& name, DopeSheetLevelId const& id);
    // The project's frame rate; 24 without a project.
    static int GetFrameRate();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;
    void ClearModifiedFlag(bool recursive) override;

    int Range() const override;
    bool IsEditable(long first, long last) override;
    bool IsEmpty(long first, long last) override;
    int FirstFrame() const override;
    int LastFrame() const override;
    int ComputeMaxRange() const;
    void PurgeForDelete() override;

    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    bool IsDuplicatable() const override { return true; }
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    bool IsClonable() const override { return true; }

    AS_SoundLevelBase* ToSoundLevelBase() { return this; }
    void CollectSound(AS_SoundCol& col, bool onlyStreamed, int offset) override;

    // Queries by frame.
    AS_DopeSheetSoundCell* GetSoundCellAt(int f);
    AS_DopeSheetSoundCell const* GetSoundCellAt(int f) const;
    SE_SoundBufferIntrf* GetBufferAt(int f) const;
    UT_SharedPtr<SE_SoundData> GetSoundData(int f) const;
    bool GetCellName(int f, UT_String& name) const;
    bool GetSoundRangeAt(long f, long& first, long& last) const;
    int FindSoundStartFrame(int f) const;
    bool GetSoundDesc(long f, SE_SoundBufferDesc* desc) const;
    bool SetSoundDesc(long f, SE_SoundBufferDesc* desc);
    int GetSoundCellType(int f) const;
    bool InLipSyncMode(int f) const;
    bool IsLipSyncValid(int f) const;
    int GetLipSyncInfo(int f) const;
    bool GetLipSyncName(int f, UT_String& name) const;
    void SetLipSyncInfo(int f, int code);
    void SetLipSyncName(int f, UT_String const& name);
    void ValidateLipSync(int f);
    // The cell's lip-sync mode becomes (progress != null); with a progress sink a cell without codes has
    // them computed.
    void SetActiveLipSync(int f, SE_SoundConverterProgressIntrf* progress);
    // Decodes the sound of the cell at f into mouth shapes through the registered converter.
    void ComputeLipSync(int f, SE_SoundConverterProgressIntrf* progress);
    bool GetInfoForWaveCell(int f, double& from, double& to, double& clipTo) const;
    void GetWaveFormAmplitude(long first, long last, std::vector<std::pair<char, char>>& out,
                              bool& stereo) const;

    bool ContainLipSync() const;
    void GetBuffers(std::vector<SE_SoundBufferIntrf*>& buffers) const;
    bool IsStreamed() const { return m_streamed; }
    void SetStreamed(bool streamed) { m_streamed = streamed; }

    // The cells, ordered by start frame; the level owns their buffers.
    std::vector<AS_DopeSheetSoundCell> const& GetSoundCells() const { return m_soundCells; }
    // Takes ownership of the cell's buffer and keeps the cells ordered.
    void AddSoundCell(AS_DopeSheetSoundCell const& cell);
    // Editing the cell list. Lists handed out hold clones the receiver owns; lists handed in bring buffers
    // the level then owns.
    void GetSoundCellList(std::vector<AS_DopeSheetSoundCell>& out) const;
    void SetSoundCellList(std::vector<AS_DopeSheetSoundCell> const& cells);
    void Remove(AS_DopeSheetSoundCell* cell);
    void Remove(int frame);
    void ShiftSoundCell(AS_DopeSheetSoundCell* cell, int n);
    void MoveAllSoundCellAfterFrame(int from, int to, int n);
    void SplitSoundCell(AS_DopeSheetSoundCell* cell, long frame);
    void CreateCells(int frame, bool, int n) override;
    void EmptyCells(int frame, int n);
    // Removes frames [frame, frame + n); closing the gap moves the later cells back and re-joins elements.
    void DeleteCells(int frame, int n, bool closeGap);
    // Read mode 0 removes the frames and closes the gap, any other empties them.
    void DeleteCells(int first, int count, AS_CellDropMode const& mode) override;
    using AS_CellLevelInterface::DeleteCells;
    void MergeSoundCells();
    // The length given to a sound placed at a frame; 0 when that frame holds sound or there is no sound.
    int Import(UT_SharedPtr<SE_SoundData> data, long frame);
    // The file through the project's sound file manager, then placed at the frame.
    int Import(PL_FileSpec const& file, long frame);
    // An element of the given description, not shortened against a following cell.
    int Import(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc& desc);

    // Sound bytes dropped at a frame under the name: the length of the new element (0 when nothing was
    // added), false when the bytes give no sound or its length cannot be learned. Write mode 3 adds nothing,
    // write mode 1 makes room for the whole sound first.
    bool DropSound(unsigned char const* bytes, unsigned int size, UT_String const& name, unsigned int frame,
                   DD_DropMode const& mode, unsigned int& length);
    // Copying frames [first, first + count) out as a payload's contents, and pasting such contents back at
    // first. sounds is the payload's table of objects: a sound whose bytes were written once is named by
    // the later elements of the same payload. names maps the payload's sound names to the names of the
    // sounds made on this side, for all the sound levels of one drop. Write mode 3 reads the contents and
    // changes nothing. A payload that cannot be read whole fails with the stream's DB_Exception before the
    // level changes.
    void WriteSequence(CPersistentStore& store, long first, long count, DB_RegisterObjList& sounds) const;
    void ReadSequence(CPersistentStore& store, long first, long count, DD_DropMode const& mode,
                      std::map<UT_String, UT_String>& names, DB_RegisterObjList& sounds);

    // Reads one stored cell; a sound the store does not embed is found through the sound file manager.
    static void ReadCell(CPersistentStore& store, AS_DopeSheetSoundCell& cell);

private:
    void StoreCells(CPersistentStore& store) const;
    void LoadCells(CPersistentStore& store);
    void DeleteBuffers();
    void CopyCellsTo(AS_SoundLevel& target) const;

    std::vector<AS_DopeSheetSoundCell> m_soundCells;
    bool m_streamed = true;
};

template <> unsigned short const CPersistentType<AS_SoundLevel>::s_id;
template <> unsigned short const CPersistentType<AS_CommonSoundLevel>::s_id;
