#pragma once
// The media link level (level type 5): exposes media objects frame by frame. Its cells hold no drawings: a
// sorted list of media sequences says which run of the level's frames shows which media, from which media
// frame on. It is an element level with its own transform and offers the sound of its media to players.

#include "AS_BaseLevelElement.h"
#include "AS_CellLevelInterface.h"
#include "AS_MediaObj.h"
#include "AS_SoundLevel.h"

#include <list>
#include <vector>

class AS_MediaName;

class AS_MediaSequence
{
public:
    AS_MediaSequence() = default;
    // A stop of -1 runs the whole media from start.
    AS_MediaSequence(AS_MediaObj* media, int start, int stop, unsigned int offset);

    unsigned int GetStartFrame() const { return m_start; }
    unsigned int GetStopFrame() const { return m_stop; }
    unsigned int GetLinkOffset() const { return m_offset; }
    void SetStartFrame(unsigned int frame) { m_start = frame; }
    void SetStopFrame(unsigned int frame) { m_stop = frame; }
    void SetLinkOffset(unsigned int offset) { m_offset = offset; }
    AS_MediaObj* GetMedia() const { return m_media.get(); }
    void SetMedia(AS_MediaObj* media) { m_media = media; }
    UT_String GetName() const { return m_media ? m_media->GetName() : UT_String(); }

    // The media frame a level frame shows.
    unsigned int GetFrameInMediaObj(unsigned int frame) const { return frame + m_offset - m_start; }
    void ConvertLevelIndexToLinkIndex(int frame, int& mediaFrame) const
    {
        mediaFrame = static_cast<int>(GetFrameInMediaObj(static_cast<unsigned int>(frame)));
    }
    bool Overlapping(unsigned int first, unsigned int count) const
    {
        return m_start < first + count && first < m_stop;
    }
    // Same media, next starts where this stops, and the media plays on without a jump.
    bool IsAdjacentCompatible(AS_MediaSequence const& next) const;
    void MergeAdjacent(AS_MediaSequence const& next) { m_stop = next.m_stop; }
    bool operator<(AS_MediaSequence const& other) const { return m_start < other.m_start; }

    void GetSoundBufferIds(AS_SoundCol& col, bool onlyStreamed) const;

    // The part inside the copied range, relative to first.
    void CreateSequence(CPersistentStore& store, unsigned int first, unsigned int count) const;
    void DropSequence(AS_MediaObj* media, unsigned int frame, CPersistentStore& store);

    // start, stop, offset, then the media as a shared object. Reading with a manager reconciles the media
    // with it: a media it lacks is added, and one it has under the same guid replaces the one read (later
    // references of the stream included).
    void Store(CPersistentStore& store) const;
    void Load(CPersistentStore& store, AS_MediaManager* manager);

private:
    unsigned int m_start = 0;
    unsigned int m_stop = 0;
    unsigned int m_offset = 0;
    UT_SharedPtr<AS_MediaObj> m_media;
};

// Its cells name frames of media rather than drawings: the exposure-sheet commands reach them through the
// named-cell interface, which creates no drawing here.
class AS_MediaLinkLevelObj : public AS_BaseLevelElement,
                             public AS_SoundLevelBase,
                             public AS_NamedCellLevelInterface
{
public:
    using SequenceList = std::vector<AS_MediaSequence>;

    AS_MediaLinkLevelObj();
    AS_MediaLinkLevelObj(DopeSheetLevelId const& id, AS_CommonSoundLevel* common,
                         AS_CommonPegSource const* pegSource = nullptr);
    ~AS_MediaLinkLevelObj() override;

    static AS_DopeSheetLevelObj* BuildLevel(UT_String const& name, DopeSheetLevelId const& id);
    AS_DopeSheetLevelObj* Clone(DopeSheetLevelId const& id, bool withData) override;
    AS_DopeSheetLevelObj* Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                    bool withData) override;
    bool IsClonable() const override { return true; }
    bool IsDuplicatable() const override { return true; }

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    void StoreWithoutCommon(CPersistentStore& store) const override;
    void LoadWithoutCommon(CPersistentStore& store) override;

    int FirstFrame() const override;
    int LastFrame() const override;
    int LastDrawableFrame() const override { return LastFrame(); }
    int Range() const override;
    bool IsEmpty(long first, long last) override;
    UT_String GetSubDir() const override { return UT_String("Sound"); }
    UT_String GetExtension() const override { return UT_String("med"); }
    void PurgeForDelete() override;

    SequenceList const& GetSequences() const { return m_sequences; }
    // Replaces the sequences (kept ordered by start frame); the cells follow from them.
    void SetSequences(SequenceList const& sequences);
    // Also ties every sequence to the manager's media of its guid, adding those it lacks.
    void SetMediaManager(AS_MediaManager* manager);
    AS_MediaManager* GetMediaManager() const { return m_mediaManager; }
    // The level frames the cell index covers: the last sequence's stop.
    int GetCellCount() const
    {
        return m_sequences.empty() ? 0 : static_cast<int>(m_sequences.back().GetStopFrame());
    }

    AS_MediaSequence const* GetMediaSequenceUnderSeq(int frame, int count) const;
    // The media frame counted from 1; false when no sequence shows the frame.
    bool GetCellFrameSequence(int frame, int& mediaFrame) const;
    bool GetCellName(int frame, UT_String& name) const;
    UT_String GetMediaAnnotation(int frame) const;
    void GetCellName(int frame, AS_MediaName& name) const override;
    void GetNameCol(std::list<AS_MediaName>& names) const override;

    void GetSoundBufferIds(AS_SoundCol& col, bool onlyStreamed) const;
    void CollectSound(AS_SoundCol& col, bool onlyStreamed, int offset) override;
    AS_SoundLevelBase* ToSoundLevelBase() { return this; }

    void SetFirstFrame(int frame);
    void SetElementStartFrame(int frame) { SetFirstFrame(frame); }
    bool ExtendSequenceUnderSeq(int frame, int count);
    void MergeAdjacentSequences();
    void MoveAllMediaSequenceAfterFrame(int frame, int shift);

    // Cells.
    void CreateCells(int frame, bool insert, int count) override;
    // closeGap: later sequences move back (the drop mode's read mode 0).
    void DeleteCells(int first, int count, bool closeGap);
    void DeleteCells(int first, int count, AS_CellDropMode const& mode) override;
    using AS_CellLevelInterface::DeleteCells;
    int GetCurrentExposure(int& frame) const override;
    void SetTiming(int frame, int frames, int length, int& first, int& end) override;
    int GetRangeTiming(int first, int last, std::vector<int>& lengths) const override;
    void SetCellName(AS_MediaObj* media, int mediaFrame, int first, int count);
    // Shows frame mediaFrame (from 0) of the name's media in the cells; a name without a media, as typed
    // text gives, names nothing here and changes nothing.
    void SetCellName(AS_MediaName const& name, int mediaFrame, int first, int count) override;
    bool CanCreateDrawing() const { return false; }
    bool CanCreateDrawing() override { return false; }
    // A media link level has no drawings.
    DopeSheetDrawingId CreateDrawing() override { return DopeSheetDrawingId(); }
    DopeSheetDrawingId CreateDrawing(UT_String const&) override { return DopeSheetDrawingId(); }
    DopeSheetDrawingId FindDrawing(UT_String const&) const override { return DopeSheetDrawingId(); }
    void SetCellDrawingId(DopeSheetDrawingId const&, int) override {}
    void SetCellDrawingId(DopeSheetDrawingId const&, int, int) override {}

    // Drag and drop through a payload's stream: the sequences overlapping a range and their media, and their
    // drop at a frame. writeMode: 1 insert, 2 overwrite, 3 drawings only (nothing is dropped here).
    void CreateSequence(CPersistentStore& store, int first, int count) const;
    bool DropSequence(CPersistentStore& store, int frame, int count, int writeMode);
    // Shows the whole media of the template from frame; length answers the frames dropped.
    bool DropMedia(AS_TemplateNodeInterface& node, int frame, int writeMode, unsigned int& length);

private:
    // The index of the first sequence whose stop lies past frame; -1 past the last one.
    int CellIndex(int frame) const;
    // The sequence showing frame; null in a gap or past the end.
    AS_MediaSequence const* SequenceAt(int frame) const;
    void Insert(AS_MediaSequence const& sequence);
    void StoreSequences(CPersistentStore& store) const;
    void LoadSequences(CPersistentStore& store);
    void CopyInto(AS_MediaLinkLevelObj* target, bool withData);

    SequenceList m_sequences;
    AS_MediaManager* m_mediaManager = nullptr;
};

template <> unsigned short const CPersistentType<AS_MediaLinkLevelObj>::s_id;
