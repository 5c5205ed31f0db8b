#pragma once
// A dragged, copied or templated level without its drawings: its kind, its depth among the dragged levels,
// its scene visibility, the note-level flag and its exposed frame runs; and the list of such descriptors in
// exposure-sheet column order.

#include "DD_DragObjectDescriptor.h"

#include <vector>

class DD_DragLevelDescriptor : public DD_DescriptorKind<DD_DragLevelDescriptor, DD_DragObjectDescriptor>
{
public:
    static DD_DragObjectType const* const s_pObjectType;

    DD_DragLevelDescriptor() = default;
    DD_DragLevelDescriptor(int depth, bool visible, bool noteLevel)
        : m_depth(depth), m_visible(visible), m_noteLevel(noteLevel)
    {
    }
    ~DD_DragLevelDescriptor() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    virtual std::string GetDragCompareInfo() const;

    int GetDepth() const { return m_depth; }
    bool IsVisible() const { return m_visible; }
    bool IsNoteLevel() const { return m_noteLevel; }

    // Runs are held as (offset, count) pairs: the first offset is the start frame of the first run, each
    // later offset counts from the end of the run before it.
    void AddSequence(long offset, long count);
    // The end of every run read from a payload or a template lies within the frames a scene can hold: the
    // longest scene the program makes is a movie import's 2^18 frames. A paste snapshots and writes every
    // frame of the runs, so a run beyond any scene would cost memory and time without end.
    static constexpr long long kFrameLimit = 1LL << 18;
    unsigned int CountSequences() const;
    // The absolute start and the frame count of run index (below CountSequences()).
    void GetSequence(unsigned int index, long& start, long& count) const;

private:
    int m_depth = 0;
    std::vector<int> m_sequences;
    // A descriptor never loaded is visible and no note level.
    bool m_visible = true;
    bool m_noteLevel = false;
};

// The per-kind descriptors: each stands for one level kind and stores exactly the base fields.
#define DD_LEVEL_DESCRIPTOR_KIND(Name)                                                                       \
    class Name : public DD_DescriptorKind<Name, DD_DragLevelDescriptor>                                      \
    {                                                                                                        \
    public:                                                                                                  \
        static DD_DragObjectType const* const s_pObjectType;                                                 \
        Name() = default;                                                                                    \
        Name(int depth, bool visible) : DD_DescriptorKind(depth, visible, false) {}                          \
        ~Name() override;                                                                                    \
        std::string GetDragCompareInfo() const override;                                                     \
    }

DD_LEVEL_DESCRIPTOR_KIND(DD_DragBitmapLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragSoundLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragPegLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragCameraLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragMediaLinkLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragEffectLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragParamGroupLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragPageLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragSkeletonLevelDescriptor);
DD_LEVEL_DESCRIPTOR_KIND(DD_DragBoneLevelDescriptor);

#undef DD_LEVEL_DESCRIPTOR_KIND

// Only the vector kind carries the note-level flag.
class DD_DragVectorLevelDescriptor
    : public DD_DescriptorKind<DD_DragVectorLevelDescriptor, DD_DragLevelDescriptor>
{
public:
    static DD_DragObjectType const* const s_pObjectType;
    DD_DragVectorLevelDescriptor() = default;
    DD_DragVectorLevelDescriptor(int depth, bool visible, bool noteLevel)
        : DD_DescriptorKind(depth, visible, noteLevel)
    {
    }
    ~DD_DragVectorLevelDescriptor() override;
    std::string GetDragCompareInfo() const override;
};

class DD_DragLevelDescriptorList
    : public DD_DescriptorKind<DD_DragLevelDescriptorList, DD_DragObjectDescriptorList>
{
public:
    static DD_DragObjectType const* const s_pObjectType;

    DD_DragLevelDescriptorList() = default;
    ~DD_DragLevelDescriptorList() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // The entries' codes joined in list order, three characters per entry.
    virtual std::string GetDragCompareInfo() const;

    // Appends one (gap, count) pair of the entry runs.
    void AddSequence(long gap, long count);
    // The cells the described levels cover; endFrame is exclusive. An entry that is empty or not a level
    // descriptor counts as one without runs.
    void GetDragRectangle(long& firstColumn, long& firstFrame, long& lastColumn, long& endFrame) const;
    // Entry index as a level descriptor, or null.
    DD_DragLevelDescriptor* GetLevelDescriptor(unsigned int index) const;

private:
    std::vector<int> m_runs;
};

// Reads a count and that many int32 values, whole before anything is kept.
void DD_LoadIntPairs(CPersistentStore& store, std::vector<int>& values);
void DD_StoreIntPairs(CPersistentStore& store, std::vector<int> const& values);
