// Sound cells leaving a sound level as a payload and arriving from one: copy, paste, drag and drop.
#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CPersistentStore.h"
#include "DB_RegisterObjList.h"
#include "DD_DropMode.h"
#include "SE_SoundBufferIntrf.h"

#include <algorithm>
#include <memory>

namespace
{
// Payloads before these versions carry an extra string after each name, and the old description layout.
constexpr int kNoExtraNameVersion = 41;
constexpr int kCurrentDescVersion = 32;
// The frames a pasted element may reach: a payload from another process could otherwise make the level
// grow without bound.
constexpr long long kMaxPasteFrame = 1LL << 24;
// Mouth codes are small numbers kept in one byte.
constexpr std::int32_t kMaxMouthCode = 127;
// Less than any element takes in a payload: an empty name, the lip-sync flag and the byte count (the
// description comes on top).
constexpr unsigned long long kMinElementBytes = 4 + 1 + 4;
// A frame of lip-sync: its code and an empty text.
constexpr unsigned long long kLipSyncFrameBytes = 4 + 4;

struct PastedElement
{
    UT_String m_name;
    SE_SoundBufferDesc m_desc;
    long m_fadeIn = 0;
    long m_fadeOut = 0;
    bool m_hasLipSync = false;
    bool m_lipSyncValid = false;
    bool m_lipSyncMode = false;
    std::vector<std::int32_t> m_codes;
    std::vector<UT_String> m_texts;
    std::vector<unsigned char> m_bytes;
};

PastedElement ReadElement(CPersistentStore& store)
{
    PastedElement element;
    store >> element.m_name;
    if (store.GetFileVersion() < kNoExtraNameVersion)
    {
        UT_String ignored;
        store >> ignored;
    }
    if (store.GetFileVersion() < kCurrentDescVersion)
        element.m_desc.LoadOldFormat(store, element.m_fadeIn, element.m_fadeOut);
    else
        store >> element.m_desc;
    if (element.m_desc.m_stopFrame < element.m_desc.m_startFrame ||
        element.m_desc.m_stopFrame > static_cast<std::uint32_t>(kMaxPasteFrame))
        store.ThrowUnexpectedData();
    store >> element.m_hasLipSync;
    if (element.m_hasLipSync)
    {
        store >> element.m_lipSyncValid >> element.m_lipSyncMode;
        unsigned long long const frames = element.m_desc.m_stopFrame - element.m_desc.m_startFrame;
        store.RequireBytes(frames * kLipSyncFrameBytes);
        element.m_codes.resize(frames);
        element.m_texts.resize(frames);
        for (std::size_t i = 0; i < frames; ++i)
        {
            store >> element.m_codes[i] >> element.m_texts[i];
            if (element.m_codes[i] < 0 || element.m_codes[i] > kMaxMouthCode)
                store.ThrowUnexpectedData();
        }
    }
    std::uint32_t size = 0;
    store >> size;
    store.RequireBytes(size);
    element.m_bytes.resize(size);
    if (size)
        store.LoadBuffer(element.m_bytes.data(), size);
    return element;
}

} // namespace

bool AS_SoundLevel::DropSound(unsigned char const* bytes, unsigned int size, UT_String const& name,
                              unsigned int frame, DD_DropMode const& mode, unsigned int& length)
{
    length = 0;
    UT_SharedPtr<SE_SoundData> data(AS_SoundFileManager::GetInstance().CreateWithPtr(name, bytes, size));
    if (!data)
        return false;
    if (mode.m_writeMode == DD_DropMode::eDrawingsOnly)
        return true;
    if (mode.m_writeMode == DD_DropMode::eInsert)
    {
        // A buffer made only to learn how long the sound is.
        if (!SE_SoundBufferFactoryAbstract::m_impl)
            return false;
        std::unique_ptr<SE_SoundBufferIntrf> probe(
            SE_SoundBufferFactoryAbstract::m_impl->Create(data, GetFrameRate()));
        if (!probe)
            return false;
        SE_SoundBufferDesc const desc = probe->GetProperties();
        int const n = static_cast<int>(desc.m_stopFrame) - static_cast<int>(desc.m_startFrame);
        probe.reset();
        if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(static_cast<int>(frame)))
            SplitSoundCell(cell, static_cast<long>(frame));
        MoveAllSoundCellAfterFrame(static_cast<int>(frame), LastFrame(), n);
        Import(data, static_cast<long>(frame));
        length = static_cast<unsigned int>(std::max(n, 0));
        return true;
    }
    length = static_cast<unsigned int>(std::max(Import(data, static_cast<long>(frame)), 0));
    return true;
}

void AS_SoundLevel::WriteSequence(CPersistentStore& store, long first, long count,
                                  DB_RegisterObjList& sounds) const
{
    long const end = first + count;
    std::vector<AS_DopeSheetSoundCell const*> cells;
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (cell.GetSoundBuffer() && static_cast<long>(cell.GetStartFrame()) < end &&
            static_cast<long>(cell.GetStopFrame()) > first)
            cells.push_back(&cell);
    double const rate = GetFrameRate();
    store << static_cast<std::uint32_t>(cells.size());
    for (AS_DopeSheetSoundCell const* cell : cells)
    {
        UT_SharedPtr<SE_SoundData> const data = cell->GetSoundData();
        SE_SoundBufferDesc desc = cell->GetSoundBuffer()->GetProperties();
        auto const start = static_cast<long>(desc.m_startFrame);
        auto const stop = static_cast<long>(desc.m_stopFrame);
        long lipSyncFrom = start;
        if (start < first)
        {
            desc.m_startTime += static_cast<float>((first - start) / rate);
            desc.m_startFrame = 0;
            lipSyncFrom = first;
        }
        else
            desc.m_startFrame = static_cast<std::uint32_t>(start - first);
        desc.m_stopFrame = static_cast<std::uint32_t>(std::min(stop, end) - first);
        // An element cut at the end of the range stops as many frames after its start as it now covers.
        if (stop > end)
            desc.m_stopTime =
                desc.m_startTime + static_cast<float>((desc.m_stopFrame - desc.m_startFrame) / rate);
        store << (data ? data->GetName() : UT_String()) << desc;
        bool const hasLipSync = cell->LipSyncInfoExist();
        store << hasLipSync;
        if (hasLipSync)
        {
            store << cell->LipSyncIsValid() << cell->InLipSyncMode();
            for (long f = lipSyncFrom;
                 f < lipSyncFrom + static_cast<long>(desc.m_stopFrame - desc.m_startFrame); ++f)
            {
                int code = 8;
                UT_String text;
                if (!cell->GetLipSyncInfo(f, code, text))
                    code = 8;
                store << static_cast<std::int32_t>(code) << text;
            }
        }
        unsigned long size = 0;
        char* bytes = nullptr;
        if (data && !sounds.IsRegistered(data.get()))
        {
            bytes = data->GetSoundDataPtr(size);
            sounds.RegisterStore(data.get());
        }
        if (!bytes)
            size = 0;
        store << static_cast<std::uint32_t>(size);
        if (size)
            store.StoreBuffer(reinterpret_cast<unsigned char const*>(bytes), static_cast<unsigned int>(size));
    }
}

void AS_SoundLevel::ReadSequence(CPersistentStore& store, long first, long count, DD_DropMode const& mode,
                                 std::map<UT_String, UT_String>& names, DB_RegisterObjList& sounds)
{
    if (first < 0 || first > kMaxPasteFrame || count < 0 || count > kMaxPasteFrame)
        store.ThrowUnexpectedData();
    // The whole payload is read before anything changes, so that a damaged one leaves the level as it was.
    unsigned int const n = store.ReadCount(kMinElementBytes);
    std::vector<PastedElement> elements;
    elements.reserve(n);
    for (unsigned int i = 0; i < n; ++i)
        elements.push_back(ReadElement(store));
    bool const old = store.GetFileVersion() < kCurrentDescVersion;

    bool const paste = mode.m_writeMode != DD_DropMode::eDrawingsOnly;
    if (paste)
    {
        if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(static_cast<int>(first)))
            SplitSoundCell(cell, first);
        if (mode.m_writeMode == DD_DropMode::eInsert)
            MoveAllSoundCellAfterFrame(static_cast<int>(first), LastFrame(), static_cast<int>(count));
        else
            DeleteCells(static_cast<int>(first), static_cast<int>(count), DD_DropMode());
    }
    AS_SoundFileManager& manager = AS_SoundFileManager::GetInstance();
    for (PastedElement& element : elements)
    {
        UT_SharedPtr<SE_SoundData> data;
        if (!element.m_bytes.empty())
        {
            data = UT_SharedPtr<SE_SoundData>(manager.CreateWithPtr(
                element.m_name, element.m_bytes.data(), static_cast<unsigned long>(element.m_bytes.size())));
            if (data)
            {
                names[element.m_name] = data->GetName();
                sounds.RegisterLoad(data.get());
            }
        }
        else if (auto const known = names.find(element.m_name); known != names.end())
            data = UT_SharedPtr<SE_SoundData>(manager.Find(known->second));
        element.m_desc.m_startFrame += static_cast<std::uint32_t>(first);
        element.m_desc.m_stopFrame += static_cast<std::uint32_t>(first);
        if (!paste || !data)
            continue;
        Import(data, element.m_desc);
        if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(static_cast<int>(element.m_desc.m_startFrame)))
        {
            if (element.m_hasLipSync)
            {
                cell->ClearLipSync(element.m_lipSyncValid);
                cell->SetLipSyncMode(element.m_lipSyncMode);
                for (std::size_t i = 0; i < element.m_codes.size(); ++i)
                {
                    long const f = static_cast<long>(element.m_desc.m_startFrame + i);
                    cell->SetLipSyncInfo(f, element.m_codes[i], false);
                    cell->SetLipSyncInfo(f, element.m_texts[i]);
                }
            }
            SE_SoundBufferIntrf* buffer = cell->GetSoundBuffer();
            SE_SoundData::SoundFormat format;
            if (old && buffer && buffer->ComputeFormat() && buffer->GetSoundFormat(format) &&
                format.sampleRate)
            {
                SE_SoundBufferDesc fixed = buffer->GetProperties();
                fixed.FixForOldFormat(element.m_fadeIn, element.m_fadeOut, format.sampleRate);
                buffer->SetProperties(fixed);
            }
        }
        MergeSoundCells();
    }
}
