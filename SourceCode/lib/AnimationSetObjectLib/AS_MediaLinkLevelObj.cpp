#include "AS_MediaLinkLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_DrawingLevelObj.h"
#include "CPersistentStore.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

#include <algorithm>
#include <climits>
#include <memory>

template <> unsigned short const CPersistentType<AS_MediaLinkLevelObj>::s_id = 12;
// Registered without a name, as the files have always had it.
static CPersistentType<AS_MediaLinkLevelObj> s_mediaLinkType(nullptr);
static AS_LevelBuilderRegistration s_mediaBuilder(AS_DopeSheetLevelType::eMedia,
                                                  [](UT_String const& name, DopeSheetLevelId const& id, int,
                                                     int, int)
                                                  { return AS_MediaLinkLevelObj::BuildLevel(name, id); });

namespace
{
// start, stop and offset, and at least the marker of the media reference.
constexpr unsigned long long kMinSequenceBytes = 4 + 4 + 4 + 2;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "AS_MediaLinkLevelObj";

bool IsPathVersion(int version)
{
    return version == 30 || version == 31;
}
} // namespace

// --- sequence ---

AS_MediaSequence::AS_MediaSequence(AS_MediaObj* media, int start, int stop, unsigned int offset)
    : m_start(static_cast<unsigned int>(start)), m_stop(static_cast<unsigned int>(stop)), m_offset(offset),
      m_media(media)
{
    if (stop == -1)
        m_stop = m_start + static_cast<unsigned int>(media ? media->GetLength() : 0);
}

bool AS_MediaSequence::IsAdjacentCompatible(AS_MediaSequence const& next) const
{
    return m_media.get() == next.m_media.get() && m_stop == next.m_start &&
           next.m_offset == m_stop + m_offset - m_start;
}

void AS_MediaSequence::GetSoundBufferIds(AS_SoundCol& col, bool onlyStreamed) const
{
    if (!m_media)
        return;
    std::vector<SE_SoundBufferIntrf*> buffers;
    m_media->GetSoundBuffers(buffers, onlyStreamed);
    for (SE_SoundBufferIntrf* buffer : buffers)
        col.emplace_back(buffer, static_cast<int>(m_offset), static_cast<int>(m_start),
                         static_cast<int>(m_stop));
}

void AS_MediaSequence::CreateSequence(CPersistentStore& store, unsigned int first, unsigned int count) const
{
    bool const before = m_start < first;
    store << (before ? 0u : m_start - first);
    store << std::min(first + count, m_stop) - first;
    store << (before ? m_offset + first - m_start : m_offset);
}

void AS_MediaSequence::DropSequence(AS_MediaObj* media, unsigned int frame, CPersistentStore& store)
{
    unsigned int start = 0;
    unsigned int stop = 0;
    store >> start >> stop >> m_offset;
    if (stop < start || frame + static_cast<unsigned long long>(stop) > INT_MAX)
        store.ThrowUnexpectedData();
    m_start = frame + start;
    m_stop = frame + stop;
    m_media = media;
}

void AS_MediaSequence::Store(CPersistentStore& store) const
{
    store << m_start << m_stop << m_offset;
    store.StoreRegisteredObj(m_media.get());
}

void AS_MediaSequence::Load(CPersistentStore& store, AS_MediaManager* manager)
{
    store >> m_start >> m_stop >> m_offset;
    // Frames are level frames: a run that ends before it starts or past the frames a level can have is
    // damage, not a sequence.
    if (m_stop < m_start || m_stop > static_cast<unsigned int>(INT_MAX))
        store.ThrowUnexpectedData();
    bool isNew = false;
    AS_MediaObj* media = AS_MediaObj::LoadShared(store, isNew);
    m_media = media;
    if (!media || !manager)
        return;
    AS_MediaObj* kept = manager->Find(media->GetGuid());
    if (!kept)
        manager->RecoverLostMedia(IsPathVersion(store.GetFileVersion()), media);
    else if (kept != media)
    {
        AS_MediaObj::RedirectShared(store, media, kept);
        m_media = kept;
    }
}

// --- level ---

AS_MediaLinkLevelObj::AS_MediaLinkLevelObj()
    : AS_BaseLevelElement(nullptr, DopeSheetLevelId(), AS_DopeSheetLevelType::eMedia)
{
}

AS_MediaLinkLevelObj::AS_MediaLinkLevelObj(DopeSheetLevelId const& id, AS_CommonSoundLevel* common,
                                           AS_CommonPegSource const* pegSource)
    : AS_BaseLevelElement(common, id, AS_DopeSheetLevelType::eMedia, pegSource)
{
}

AS_MediaLinkLevelObj::~AS_MediaLinkLevelObj() = default;

AS_DopeSheetLevelObj* AS_MediaLinkLevelObj::BuildLevel(UT_String const& name, DopeSheetLevelId const& id)
{
    return new AS_MediaLinkLevelObj(id, new AS_CommonSoundLevel(name, id));
}

void AS_MediaLinkLevelObj::CopyInto(AS_MediaLinkLevelObj* target, bool withData)
{
    CloneCore(target);
    if (!withData)
        return;
    AS_BaseLevelElement::CloneData(target);
    target->m_sequences = m_sequences;
    target->m_mediaManager = m_mediaManager;
}

AS_DopeSheetLevelObj* AS_MediaLinkLevelObj::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* common = dynamic_cast<AS_CommonSoundLevel*>(GetCommon());
    if (!common)
        return nullptr;
    auto* clone = new AS_MediaLinkLevelObj(id, common, GetCommonPegLevel());
    CopyInto(clone, withData);
    return clone;
}

AS_DopeSheetLevelObj* AS_MediaLinkLevelObj::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                                      bool withData)
{
    auto* duplicate = new AS_MediaLinkLevelObj(id, new AS_CommonSoundLevel(name, id), GetCommonPegLevel());
    CopyInto(duplicate, withData);
    return duplicate;
}

void AS_MediaLinkLevelObj::SetMediaManager(AS_MediaManager* manager)
{
    m_mediaManager = manager;
    if (!manager)
        return;
    for (AS_MediaSequence& sequence : m_sequences)
    {
        AS_MediaObj* media = sequence.GetMedia();
        if (!media)
            continue;
        AS_MediaObj* kept = manager->Find(media->GetGuid());
        if (!kept)
        {
            UT_String name;
            bool compatibility = false;
            media->GetCompatibilityURL(name, compatibility);
            manager->RecoverLostMedia(compatibility, media);
        }
        else if (kept != media)
            sequence.SetMedia(kept);
    }
}

// --- streams ---

void AS_MediaLinkLevelObj::StoreSequences(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_sequences.size());
    for (AS_MediaSequence const& sequence : m_sequences)
        sequence.Store(store);
    AS_BaseLevelElement::PropertyStore(store);
}

void AS_MediaLinkLevelObj::LoadSequences(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(kMinSequenceBytes);
    // A level read with its project is tied to the project's media when the project hands out its manager.
    AS_MediaManager* manager = m_mediaManager;
    SequenceList sequences;
    for (unsigned int i = 0; i < count; ++i)
    {
        AS_MediaSequence sequence;
        sequence.Load(store, manager);
        // A sequence whose media did not read back cannot be matched to the project's media by guid.
        if (!sequence.GetMedia())
        {
            store.AddLoadMessage(UT_FormatMessage(
                UT_Translate("A media clip of the level %1$S could not be read and was left out.",
                             kTranslationContext)
                    .utf8()
                    .c_str(),
                GetLevelName()));
            continue;
        }
        sequences.push_back(sequence);
    }
    std::stable_sort(sequences.begin(), sequences.end());
    // Sequences never overlap: the frame-by-frame answers rest on it.
    for (std::size_t i = 1; i < sequences.size(); ++i)
        if (sequences[i].GetStartFrame() < sequences[i - 1].GetStopFrame())
            store.ThrowUnexpectedData();
    m_sequences = std::move(sequences);
    AS_BaseLevelElement::PropertyLoad(store, false, true);
}

void AS_MediaLinkLevelObj::Store(CPersistentStore& store) const
{
    AS_BaseLevelElement::Store(store);
    StoreSequences(store);
}

void AS_MediaLinkLevelObj::Load(CPersistentStore& store)
{
    AS_BaseLevelElement::Load(store);
    LoadSequences(store);
}

void AS_MediaLinkLevelObj::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_BaseLevelElement::StoreWithoutCommon(store);
    StoreSequences(store);
}

void AS_MediaLinkLevelObj::LoadWithoutCommon(CPersistentStore& store)
{
    AS_BaseLevelElement::LoadWithoutCommon(store);
    LoadSequences(store);
}

// --- frames ---

int AS_MediaLinkLevelObj::CellIndex(int frame) const
{
    if (frame < 0 || frame >= GetCellCount())
        return -1;
    auto const it =
        std::upper_bound(m_sequences.begin(), m_sequences.end(), static_cast<unsigned int>(frame),
                         [](unsigned int f, AS_MediaSequence const& s) { return f < s.GetStopFrame(); });
    return static_cast<int>(it - m_sequences.begin());
}

AS_MediaSequence const* AS_MediaLinkLevelObj::SequenceAt(int frame) const
{
    return GetMediaSequenceUnderSeq(frame, 1);
}

int AS_MediaLinkLevelObj::FirstFrame() const
{
    return m_sequences.empty() ? 0 : static_cast<int>(m_sequences.front().GetStartFrame());
}

int AS_MediaLinkLevelObj::LastFrame() const
{
    return m_sequences.empty() ? 0 : GetCellCount() - 1;
}

int AS_MediaLinkLevelObj::Range() const
{
    return m_sequences.empty() ? 0 : LastFrame() - FirstFrame() + 1;
}

bool AS_MediaLinkLevelObj::IsEmpty(long first, long last)
{
    if (last < first)
        return true;
    for (AS_MediaSequence const& sequence : m_sequences)
        if (static_cast<long>(sequence.GetStartFrame()) <= last &&
            first < static_cast<long>(sequence.GetStopFrame()))
            return false;
    return true;
}

AS_MediaSequence const* AS_MediaLinkLevelObj::GetMediaSequenceUnderSeq(int frame, int count) const
{
    int const index = CellIndex(frame);
    if (index < 0)
        return nullptr;
    AS_MediaSequence const& sequence = m_sequences[static_cast<std::size_t>(index)];
    return static_cast<long long>(sequence.GetStartFrame()) < static_cast<long long>(frame) + count
               ? &sequence
               : nullptr;
}

bool AS_MediaLinkLevelObj::GetCellFrameSequence(int frame, int& mediaFrame) const
{
    AS_MediaSequence const* sequence = SequenceAt(frame);
    if (!sequence)
        return false;
    mediaFrame = static_cast<int>(sequence->GetFrameInMediaObj(static_cast<unsigned int>(frame))) + 1;
    return true;
}

bool AS_MediaLinkLevelObj::GetCellName(int frame, UT_String& name) const
{
    name.clear();
    AS_MediaSequence const* sequence = SequenceAt(frame);
    if (!sequence)
        return false;
    AS_MediaSequence const* previous = SequenceAt(frame - 1);
    int const mediaFrame =
        static_cast<int>(sequence->GetFrameInMediaObj(static_cast<unsigned int>(frame))) + 1;
    if (previous && previous->GetMedia() == sequence->GetMedia())
        name = UT_FormatMessage("| %d", mediaFrame);
    else
        name = sequence->GetName();
    return true;
}

UT_String AS_MediaLinkLevelObj::GetMediaAnnotation(int frame) const
{
    AS_MediaSequence const* sequence = SequenceAt(frame);
    if (!sequence)
        return UT_String();
    AS_MediaObj const* media = sequence->GetMedia();
    UT_String location = UT_Translate("unknown", kTranslationContext);
    if (media)
        media->GetFullPath(location);
    UT_String const length = media && media->IsLoaded() ? UT_FormatMessage("%d", media->GetLength())
                                                        : UT_Translate("0 (not loaded)", kTranslationContext);
    return UT_FormatMessage(
        UT_Translate("Name : %1$S \nLocation : %2$S \nFrames : %3$d -  %4$d Length: %5$d \n"
                     "Media Start Frame : %6$d  Length : %7$S",
                     kTranslationContext)
            .utf8()
            .c_str(),
        sequence->GetName(), location, sequence->GetStartFrame() + 1, sequence->GetStopFrame(),
        sequence->GetStopFrame() - sequence->GetStartFrame(), sequence->GetLinkOffset() + 1, length);
}

void AS_MediaLinkLevelObj::GetCellName(int frame, AS_MediaName& name) const
{
    name = AS_MediaName();
    if (frame < 0)
        return;
    AS_MediaSequence const* sequence = SequenceAt(frame);
    if (!sequence)
        return;
    name.m_name = sequence->GetName();
    name.m_parts.push_back(UT_FormatMessage(
        "%i", static_cast<int>(sequence->GetFrameInMediaObj(static_cast<unsigned int>(frame))) + 1));
}

void AS_MediaLinkLevelObj::GetNameCol(std::list<AS_MediaName>& names) const
{
    std::vector<AS_MediaObj*> listed;
    for (AS_MediaSequence const& sequence : m_sequences)
    {
        AS_MediaObj* media = sequence.GetMedia();
        if (!media || std::find(listed.begin(), listed.end(), media) != listed.end())
            continue;
        int const length = media->GetLength();
        if (length <= 0)
            continue;
        listed.push_back(media);
        AS_MediaName name;
        name.m_name = media->GetName();
        name.m_media = media;
        for (int part = 1; part <= length; ++part)
            name.m_parts.push_back(UT_FormatMessage("%i", part));
        names.push_back(std::move(name));
    }
}

// --- sound ---

void AS_MediaLinkLevelObj::GetSoundBufferIds(AS_SoundCol& col, bool onlyStreamed) const
{
    for (AS_MediaSequence const& sequence : m_sequences)
        sequence.GetSoundBufferIds(col, onlyStreamed);
}

void AS_MediaLinkLevelObj::CollectSound(AS_SoundCol& col, bool onlyStreamed, int offset)
{
    AS_SoundCol own;
    GetSoundBufferIds(own, onlyStreamed);
    own.AddOffset(offset);
    col.Merge(own);
}

// --- edits ---

void AS_MediaLinkLevelObj::SetSequences(SequenceList const& sequences)
{
    m_sequences = sequences;
    std::stable_sort(m_sequences.begin(), m_sequences.end());
}

void AS_MediaLinkLevelObj::Insert(AS_MediaSequence const& sequence)
{
    auto const at = std::upper_bound(m_sequences.begin(), m_sequences.end(), sequence);
    m_sequences.insert(at, sequence);
}

void AS_MediaLinkLevelObj::MergeAdjacentSequences()
{
    for (std::size_t i = 0; i + 1 < m_sequences.size();)
    {
        if (m_sequences[i].IsAdjacentCompatible(m_sequences[i + 1]))
        {
            m_sequences[i].MergeAdjacent(m_sequences[i + 1]);
            m_sequences.erase(m_sequences.begin() + static_cast<std::ptrdiff_t>(i + 1));
        }
        else
            ++i;
    }
}

void AS_MediaLinkLevelObj::SetFirstFrame(int frame)
{
    if (m_sequences.empty())
        return;
    // Level frames are never negative: a start before the first frame stops at it.
    int const shift = std::max(frame, 0) - FirstFrame();
    for (AS_MediaSequence& sequence : m_sequences)
    {
        sequence.SetStartFrame(static_cast<unsigned int>(static_cast<int>(sequence.GetStartFrame()) + shift));
        sequence.SetStopFrame(static_cast<unsigned int>(static_cast<int>(sequence.GetStopFrame()) + shift));
    }
}

bool AS_MediaLinkLevelObj::ExtendSequenceUnderSeq(int frame, int count)
{
    bool changed = false;
    for (std::size_t i = 0; i < m_sequences.size(); ++i)
    {
        AS_MediaSequence& sequence = m_sequences[i];
        long long const start = sequence.GetStartFrame();
        if (!(frame < static_cast<long long>(sequence.GetStopFrame()) &&
              start <= static_cast<long long>(frame) + count))
            continue;
        unsigned int stop =
            sequence.GetStartFrame() +
            static_cast<unsigned int>(sequence.GetMedia() ? sequence.GetMedia()->GetLength() : 0);
        if (i + 1 < m_sequences.size())
            stop = std::min(stop, m_sequences[i + 1].GetStartFrame());
        if (sequence.GetLinkOffset() != 0 || sequence.GetStopFrame() != stop)
            changed = true;
        sequence.SetLinkOffset(0);
        sequence.SetStopFrame(stop);
    }
    return changed;
}

void AS_MediaLinkLevelObj::MoveAllMediaSequenceAfterFrame(int frame, int shift)
{
    SequenceList moved;
    auto const f = static_cast<unsigned int>(std::max(frame, 0));
    auto const by = [shift](unsigned int value)
    { return static_cast<unsigned int>(static_cast<int>(value) + shift); };
    for (AS_MediaSequence sequence : m_sequences)
    {
        if (sequence.GetStartFrame() >= f)
        {
            sequence.SetStartFrame(by(sequence.GetStartFrame()));
            sequence.SetStopFrame(by(sequence.GetStopFrame()));
            moved.push_back(sequence);
        }
        else if (sequence.GetStopFrame() > f)
        {
            AS_MediaSequence piece = sequence;
            piece.SetLinkOffset(f + sequence.GetLinkOffset() - sequence.GetStartFrame());
            piece.SetStartFrame(by(f));
            piece.SetStopFrame(by(sequence.GetStopFrame()));
            sequence.SetStopFrame(f);
            moved.push_back(sequence);
            moved.push_back(piece);
        }
        else
            moved.push_back(sequence);
    }
    m_sequences = std::move(moved);
}

void AS_MediaLinkLevelObj::CreateCells(int frame, bool insert, int count)
{
    if (insert && count > 0)
        MoveAllMediaSequenceAfterFrame(frame, count);
}

void AS_MediaLinkLevelObj::DeleteCells(int first, int count, bool closeGap)
{
    if (count <= 0 || first < 0)
        return;
    auto const f = static_cast<unsigned int>(first);
    auto const c = static_cast<unsigned int>(count);
    unsigned int const end = f + c;
    bool removed = false;
    SequenceList kept;
    for (AS_MediaSequence sequence : m_sequences)
    {
        unsigned int const start = sequence.GetStartFrame();
        unsigned int const stop = sequence.GetStopFrame();
        if (start < f && stop > end)
        {
            AS_MediaSequence piece = sequence;
            piece.SetLinkOffset(end + sequence.GetLinkOffset() - start);
            piece.SetStartFrame(closeGap ? f : end);
            piece.SetStopFrame(closeGap ? stop - c : stop);
            sequence.SetStopFrame(f);
            kept.push_back(sequence);
            kept.push_back(piece);
        }
        else if (start < f && stop > f)
        {
            sequence.SetStopFrame(f);
            kept.push_back(sequence);
        }
        else if (start >= f && stop <= end)
            removed = true;
        else if (start >= f && start < end)
        {
            sequence.SetLinkOffset(sequence.GetFrameInMediaObj(end));
            sequence.SetStartFrame(closeGap ? f : end);
            sequence.SetStopFrame(closeGap ? stop - c : stop);
            kept.push_back(sequence);
        }
        else if (start >= end && closeGap)
        {
            sequence.SetStartFrame(start - c);
            sequence.SetStopFrame(stop - c);
            kept.push_back(sequence);
        }
        else
            kept.push_back(sequence);
    }
    m_sequences = std::move(kept);
    if (removed && m_mediaManager)
        m_mediaManager->Cleanup();
    MergeAdjacentSequences();
}

int AS_MediaLinkLevelObj::GetCurrentExposure(int& frame) const
{
    int const index = CellIndex(frame);
    if (index < 0)
        return 1;
    AS_MediaSequence const* sequence = &m_sequences[static_cast<std::size_t>(index)];
    if (static_cast<unsigned int>(frame) < sequence->GetStartFrame())
        return static_cast<int>(sequence->GetStartFrame()) - frame;
    AS_MediaObj const* media = sequence->GetMedia();
    unsigned int const m = sequence->GetFrameInMediaObj(static_cast<unsigned int>(frame));
    // Back while the sequence before ends here with the same media showing the same media frame.
    unsigned int start = static_cast<unsigned int>(frame);
    while (start > 0)
    {
        AS_MediaSequence const* previous = SequenceAt(static_cast<int>(start) - 1);
        if (!previous || previous->GetStopFrame() != start || previous->GetMedia() != media ||
            previous->GetFrameInMediaObj(start - 1) != m)
            break;
        --start;
    }
    // Forward while a sequence ends at the next frame and the following one starts there showing m.
    unsigned int last = start;
    for (;;)
    {
        AS_MediaSequence const* current = SequenceAt(static_cast<int>(last));
        AS_MediaSequence const* next = SequenceAt(static_cast<int>(last) + 1);
        if (!current || !next || current->GetStopFrame() != last + 1 || next->GetStartFrame() != last + 1 ||
            next->GetMedia() != media || next->GetLinkOffset() != m)
            break;
        ++last;
    }
    frame = static_cast<int>(start);
    return static_cast<int>(last - start) + 1;
}

void AS_MediaLinkLevelObj::SetCellName(AS_MediaObj* media, int mediaFrame, int first, int count)
{
    if (!media || count <= 0 || first < 0 || mediaFrame < 0)
        return;
    DeleteCells(first, count, false);
    for (int i = 0; i < count; ++i)
        Insert(AS_MediaSequence(media, first + i, first + i + 1, static_cast<unsigned int>(mediaFrame)));
    MergeAdjacentSequences();
}

void AS_MediaLinkLevelObj::SetCellName(AS_MediaName const& name, int mediaFrame, int first, int count)
{
    if (name.m_media)
        SetCellName(name.m_media, mediaFrame, first, count);
}

void AS_MediaLinkLevelObj::DeleteCells(int first, int count, AS_CellDropMode const& mode)
{
    DeleteCells(first, count, mode.GetReadMode() == 0);
}

void AS_MediaLinkLevelObj::SetTiming(int frame, int frames, int length, int& first, int& end)
{
    first = -1;
    end = -1;
    if (frame < 0 || frame >= GetCellCount() || length < 0)
        return;
    bool firstSet = false;
    while (frames > 0)
    {
        int start = frame;
        int const run = GetCurrentExposure(start);
        if (!firstSet)
        {
            first = start;
            firstSet = true;
        }
        if (start >= GetCellCount())
            break;
        AS_MediaSequence const* sequence = SequenceAt(start);
        int const covered = run - (frame - start);
        if (!sequence)
        {
            frame = start + run;
            frames -= covered;
            continue;
        }
        AS_MediaObj* media = sequence->GetMedia();
        unsigned int const m = sequence->GetFrameInMediaObj(static_cast<unsigned int>(start));
        DeleteCells(start, run, true);
        CreateCells(start, true, length);
        for (int i = 0; i < length; ++i)
            Insert(AS_MediaSequence(media, start + i, start + i + 1, m));
        MergeAdjacentSequences();
        frame = start + length;
        frames -= covered;
    }
    end = frame;
}

int AS_MediaLinkLevelObj::GetRangeTiming(int first, int last, std::vector<int>& lengths) const
{
    int frame = first;
    while (frame >= 0 && frame < GetCellCount() && frame <= last)
    {
        int const run = GetCurrentExposure(frame);
        lengths.push_back(run);
        frame += run;
    }
    return frame;
}

void AS_MediaLinkLevelObj::PurgeForDelete()
{
    m_sequences.clear();
    if (m_mediaManager)
        m_mediaManager->Cleanup();
}

// --- drag and drop ---

void AS_MediaLinkLevelObj::CreateSequence(CPersistentStore& store, int first, int count) const
{
    std::vector<AS_MediaSequence const*> overlapping;
    for (AS_MediaSequence const& sequence : m_sequences)
        if (first >= 0 && count > 0 &&
            sequence.Overlapping(static_cast<unsigned int>(first), static_cast<unsigned int>(count)))
            overlapping.push_back(&sequence);
    store << static_cast<int>(overlapping.size());
    for (AS_MediaSequence const* sequence : overlapping)
    {
        AS_MediaObj const* media = sequence->GetMedia();
        AS_MediaObj const empty;
        (media ? media : &empty)->Store(store);
        sequence->CreateSequence(store, static_cast<unsigned int>(first), static_cast<unsigned int>(count));
    }
}

bool AS_MediaLinkLevelObj::DropSequence(CPersistentStore& store, int frame, int count, int writeMode)
{
    if (writeMode == 3 || frame < 0)
        return false;
    if (writeMode == 2)
        DeleteCells(frame, count, false);
    else
        CreateCells(frame, true, count);
    if (!m_mediaManager)
        return false;
    // Every dropped sequence takes at least its three numbers.
    unsigned int const n = store.ReadCount(12);
    for (unsigned int i = 0; i < n; ++i)
    {
        AS_MediaObj read;
        read.Load(store);
        AS_MediaObj* media = m_mediaManager->FindOrAddMedia(read);
        AS_MediaSequence sequence;
        sequence.DropSequence(media, static_cast<unsigned int>(frame), store);
        Insert(sequence);
    }
    MergeAdjacentSequences();
    return true;
}

bool AS_MediaLinkLevelObj::DropMedia(AS_TemplateNodeInterface& node, int frame, int writeMode,
                                     unsigned int& length)
{
    if (writeMode == 3 || !m_mediaManager || frame < 0)
        return false;
    AS_MediaObj* media = m_mediaManager->FindOrAddTemplate(node);
    if (!media || !media->Load())
        return false;
    int const mediaLength = media->GetLength();
    AS_MediaSequence sequence(media, frame, frame + mediaLength, 0);
    if (writeMode == 1)
        MoveAllMediaSequenceAfterFrame(frame, mediaLength);
    else if (SequenceAt(frame))
    {
        length = 0;
        return true;
    }
    for (AS_MediaSequence const& other : m_sequences)
        if (other.GetStartFrame() >= static_cast<unsigned int>(frame))
        {
            if (other.GetStartFrame() < sequence.GetStopFrame())
                sequence.SetStopFrame(other.GetStartFrame());
            break;
        }
    Insert(sequence);
    MergeAdjacentSequences();
    length = sequence.GetStopFrame() - sequence.GetStartFrame();
    return true;
}
