#include "DD_DragLevelDescriptor.h"

#include "CPersistentStore.h"
#include "CPersistentType.h"

#include <algorithm>

namespace
{
// Stream versions from which the flags are stored.
constexpr int kVisibleVersion = 57;
constexpr int kNoteLevelVersion = 63;
} // namespace

#define DD_LEVEL_KIND_DEFINITIONS(Name, id, registered, code)                                                \
    namespace                                                                                                \
    {                                                                                                        \
    DD_DragObjectType const s_type##Name(#Name, 0);                                                          \
    }                                                                                                        \
    template <> unsigned short const CPersistentType<Name>::s_id = id;                                       \
    static CPersistentType<Name> s_registration##Name(registered);                                           \
    DD_DragObjectType const* const Name::s_pObjectType = &s_type##Name;                                      \
    Name::~Name() = default;                                                                                 \
    std::string Name::GetDragCompareInfo() const                                                             \
    {                                                                                                        \
        return code;                                                                                         \
    }

DD_LEVEL_KIND_DEFINITIONS(DD_DragLevelDescriptor, 61, "DragLevelDescriptor", "LEV")
DD_LEVEL_KIND_DEFINITIONS(DD_DragVectorLevelDescriptor, 53, "DragVectorLevelDescriptor", "VEC")
DD_LEVEL_KIND_DEFINITIONS(DD_DragBitmapLevelDescriptor, 54, "DragBitmapLevelDescriptor", "BMP")
DD_LEVEL_KIND_DEFINITIONS(DD_DragSoundLevelDescriptor, 55, "DragSoundLevelDescriptor", "SND")
DD_LEVEL_KIND_DEFINITIONS(DD_DragPegLevelDescriptor, 63, "DragPegLevelDescriptor", "PEG")
DD_LEVEL_KIND_DEFINITIONS(DD_DragCameraLevelDescriptor, 64, "DragCameraLevelDescriptor", "CAM")
DD_LEVEL_KIND_DEFINITIONS(DD_DragMediaLinkLevelDescriptor, 65, "DragMediaLinkLevelDescriptor", "MML")
DD_LEVEL_KIND_DEFINITIONS(DD_DragEffectLevelDescriptor, 72, "DragEffectLevelDescriptor", "EFF")
DD_LEVEL_KIND_DEFINITIONS(DD_DragParamGroupLevelDescriptor, 73, "DragParamGroupLevelDescriptor", "PRM")
DD_LEVEL_KIND_DEFINITIONS(DD_DragPageLevelDescriptor, 78, "DragPageLevelDescriptor", "PAG")
// A skeleton answers with the peg's code: the exposure sheet places both in the same kind of column.
DD_LEVEL_KIND_DEFINITIONS(DD_DragSkeletonLevelDescriptor, 79, "DragSkeletonLevelDescriptor", "PEG")
DD_LEVEL_KIND_DEFINITIONS(DD_DragBoneLevelDescriptor, 80, "DragBoneLevelDescriptor", "BON")

#undef DD_LEVEL_KIND_DEFINITIONS

namespace
{
DD_DragObjectType const s_levelListType("DD_DragLevelDescriptorList", 0);
}
template <> unsigned short const CPersistentType<DD_DragLevelDescriptorList>::s_id = 56;
static CPersistentType<DD_DragLevelDescriptorList> s_levelListRegistration("DragLevelDescriptorList");
DD_DragObjectType const* const DD_DragLevelDescriptorList::s_pObjectType = &s_levelListType;

void DD_LoadIntPairs(CPersistentStore& store, std::vector<int>& values)
{
    unsigned int const count = store.ReadCount(4);
    std::vector<int> read(count);
    for (int& value : read)
        store >> value;
    values = std::move(read);
}

void DD_StoreIntPairs(CPersistentStore& store, std::vector<int> const& values)
{
    store << static_cast<unsigned int>(values.size());
    for (int value : values)
        store << value;
}

void DD_DragLevelDescriptor::Load(CPersistentStore& store)
{
    int depth = 0;
    store >> depth;
    std::vector<int> sequences;
    DD_LoadIntPairs(store, sequences);
    // Pairs of a start (or a gap after the run before) and a count, none negative, and no run ending beyond
    // the frames of any scene. A value left over after the last pair belongs to no run, as before.
    long long end = 0;
    for (int const value : sequences)
    {
        end += value;
        if (value < 0 || end > kFrameLimit)
            store.ThrowUnexpectedData();
    }
    bool visible = true;
    bool noteLevel = false;
    if (store.GetFileVersion() >= kVisibleVersion)
        store >> visible;
    if (store.GetFileVersion() >= kNoteLevelVersion)
        store >> noteLevel;
    m_depth = depth;
    m_sequences = std::move(sequences);
    m_visible = visible;
    m_noteLevel = noteLevel;
}

void DD_DragLevelDescriptor::Store(CPersistentStore& store) const
{
    store << m_depth;
    DD_StoreIntPairs(store, m_sequences);
    if (store.GetFileVersion() >= kVisibleVersion)
        store << m_visible;
    if (store.GetFileVersion() >= kNoteLevelVersion)
        store << m_noteLevel;
}

void DD_DragLevelDescriptor::AddSequence(long offset, long count)
{
    m_sequences.push_back(static_cast<int>(offset));
    m_sequences.push_back(static_cast<int>(count));
}

unsigned int DD_DragLevelDescriptor::CountSequences() const
{
    return static_cast<unsigned int>(m_sequences.size() / 2);
}

void DD_DragLevelDescriptor::GetSequence(unsigned int index, long& start, long& count) const
{
    start = 0;
    count = 0;
    if (index >= CountSequences())
        return;
    // The start is the sum of every value held before the run's count; 64-bit sums cannot overflow for any
    // number of 32-bit values a stream can hold.
    for (std::size_t i = 0; i <= 2 * static_cast<std::size_t>(index); ++i)
        start += m_sequences[i];
    count = m_sequences[2 * static_cast<std::size_t>(index) + 1];
}

DD_DragLevelDescriptorList::~DD_DragLevelDescriptorList() = default;

void DD_DragLevelDescriptorList::Load(CPersistentStore& store)
{
    DD_DragObjectDescriptorList::Load(store);
    // (gap, length) pairs of columns: none negative.
    std::vector<int> runs;
    DD_LoadIntPairs(store, runs);
    if (std::any_of(runs.begin(), runs.end(), [](int value) { return value < 0; }))
        store.ThrowUnexpectedData();
    m_runs = std::move(runs);
}

void DD_DragLevelDescriptorList::Store(CPersistentStore& store) const
{
    DD_DragObjectDescriptorList::Store(store);
    DD_StoreIntPairs(store, m_runs);
}

void DD_DragLevelDescriptorList::AddSequence(long gap, long count)
{
    m_runs.push_back(static_cast<int>(gap));
    m_runs.push_back(static_cast<int>(count));
}

DD_DragLevelDescriptor* DD_DragLevelDescriptorList::GetLevelDescriptor(unsigned int index) const
{
    return dynamic_cast<DD_DragLevelDescriptor*>(GetObjectDescriptor(index));
}

std::string DD_DragLevelDescriptorList::GetDragCompareInfo() const
{
    std::string codes;
    for (int i = 0; i < CountObjectDescriptor(); ++i)
    {
        DD_DragLevelDescriptor const* level = GetLevelDescriptor(static_cast<unsigned int>(i));
        // An entry of no level kind keeps its three characters but matches no column.
        codes += level ? level->GetDragCompareInfo() : std::string("---");
    }
    return codes;
}

void DD_DragLevelDescriptorList::GetDragRectangle(long& firstColumn, long& firstFrame, long& lastColumn,
                                                  long& endFrame) const
{
    firstColumn = firstFrame = lastColumn = endFrame = 0;
    int const n = CountObjectDescriptor();
    if (n <= 0)
        return;
    lastColumn = n - 1;
    auto bounds = [](DD_DragLevelDescriptor const* level, long& first, long& end)
    {
        if (!level || level->CountSequences() == 0)
            return false;
        long start = 0;
        long count = 0;
        level->GetSequence(0, start, count);
        first = start;
        level->GetSequence(level->CountSequences() - 1, start, count);
        end = start + count;
        return true;
    };
    // Entry 0 without a run leaves the frame bounds at 0 whatever the others hold.
    if (!bounds(GetLevelDescriptor(0), firstFrame, endFrame))
        return;
    for (int i = 1; i < n; ++i)
    {
        long first = 0;
        long end = 0;
        if (!bounds(GetLevelDescriptor(static_cast<unsigned int>(i)), first, end))
            continue;
        firstFrame = std::min(firstFrame, first);
        endFrame = std::max(endFrame, end);
    }
}
