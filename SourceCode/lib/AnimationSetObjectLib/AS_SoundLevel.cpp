#include "AS_SoundLevel.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "AS_SoundFileManager.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverter.h"
#include "SE_SoundDataImplIntrf.h"
#include "UT_MessageHandler.h"
#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdio>

template <> unsigned short const CPersistentType<AS_SoundLevel>::s_id = 11;
template <> unsigned short const CPersistentType<AS_CommonSoundLevel>::s_id = 15;
static CPersistentType<AS_SoundLevel> s_soundLevelType("AS_SoundLevel");
static CPersistentType<AS_CommonSoundLevel> s_commonSoundLevelType("AS_CommonSoundLevel");
static AS_LevelBuilderRegistration s_soundBuilder(AS_DopeSheetLevelType::eSound,
                                                  [](UT_String const& name, DopeSheetLevelId const& id, int,
                                                     int, int)
                                                  { return AS_SoundLevel::BuildLevel(name, id); });

namespace
{
constexpr int kCurrentDescVersion = 32;
constexpr int kStreamedVersion = 37;
constexpr int kWaveEntriesPerSecond = 1500;

// The sound a stored cell names: its embedded bytes, a sound already playing under that name, or the file
// of that name in the project's sound folder.
UT_SharedPtr<SE_SoundData> FindSound(UT_String const& name, std::vector<unsigned char> const& bytes)
{
    AS_SoundFileManager& manager = AS_SoundFileManager::GetInstance();
    if (!bytes.empty())
        if (SE_SoundData* data =
                manager.CreateWithPtr(name, bytes.data(), static_cast<unsigned long>(bytes.size())))
            return UT_SharedPtr<SE_SoundData>(data);
    if (SE_SoundBufferIntrf* open = SE_SoundBufferFactoryAbstract::GetSoundBuffer(name))
        if (open->GetSoundData())
            return open->GetSoundData();
    return UT_SharedPtr<SE_SoundData>(manager.CreateOpenFile(name));
}
} // namespace

// --- cell ---

void AS_DopeSheetSoundCell::Clone(AS_DopeSheetSoundCell& target) const
{
    target = *this;
    if (m_buffer && SE_SoundBufferFactoryAbstract::m_impl)
        target.m_buffer = SE_SoundBufferFactoryAbstract::m_impl->Clone(m_buffer);
}

UT_SharedPtr<SE_SoundData> AS_DopeSheetSoundCell::GetSoundData() const
{
    return m_buffer ? m_buffer->GetSoundData() : UT_SharedPtr<SE_SoundData>();
}

bool AS_DopeSheetSoundCell::GetProperties(SE_SoundBufferDesc* desc) const
{
    if (!m_buffer)
        return false;
    if (desc)
        *desc = m_buffer->GetProperties();
    return true;
}

unsigned long AS_DopeSheetSoundCell::GetStartFrame() const
{
    return m_buffer ? m_buffer->GetProperties().m_startFrame : 0;
}

unsigned long AS_DopeSheetSoundCell::GetStopFrame() const
{
    return m_buffer ? m_buffer->GetProperties().m_stopFrame : 0;
}

bool AS_DopeSheetSoundCell::IsEditable() const
{
    return !m_buffer || m_buffer->GetProperties().m_loopCount <= 1;
}

bool AS_DopeSheetSoundCell::SetProperties(SE_SoundBufferDesc const* desc)
{
    if (!m_buffer || !desc)
        return false;
    float const oldStart = m_buffer->GetProperties().m_startTime;
    if (desc->m_startTime != oldStart)
        m_lipSyncValid = false;
    m_buffer->SetProperties(*desc);
    if (!m_mouths.empty())
    {
        int const rate = AS_SoundLevel::GetFrameRate();
        float const delta = desc->m_startTime - oldStart;
        auto const n = static_cast<std::size_t>(std::trunc(rate * std::fabs(delta)));
        if (delta < 0)
        {
            m_mouths.insert(m_mouths.begin(), n, 0);
            m_mouthNames.insert(m_mouthNames.begin(), n, UT_String());
        }
        else if (delta > 0)
        {
            m_mouths.erase(m_mouths.begin(), m_mouths.begin() + std::min(n, m_mouths.size()));
            m_mouthNames.erase(m_mouthNames.begin(), m_mouthNames.begin() + std::min(n, m_mouthNames.size()));
        }
        m_lipSyncValid = false;
    }
    return true;
}

void AS_DopeSheetSoundCell::TrimFrameAtStart(long n)
{
    if (n < 1 || !m_buffer)
        return;
    m_lipSyncValid = false;
    SE_SoundBufferDesc desc = m_buffer->GetProperties();
    desc.m_startFrame += static_cast<std::uint32_t>(n);
    desc.m_startTime += static_cast<float>(n) / static_cast<float>(AS_SoundLevel::GetFrameRate());
    m_buffer->SetProperties(desc);
    auto const k = static_cast<std::size_t>(n);
    m_mouths.erase(m_mouths.begin(), m_mouths.begin() + std::min(k, m_mouths.size()));
    m_mouthNames.erase(m_mouthNames.begin(), m_mouthNames.begin() + std::min(k, m_mouthNames.size()));
}

void AS_DopeSheetSoundCell::TrimFrameAtEnd(long n)
{
    if (n <= 0 || !m_buffer)
        return;
    m_lipSyncValid = false;
    SE_SoundBufferDesc desc = m_buffer->GetProperties();
    desc.m_stopFrame -= static_cast<std::uint32_t>(n);
    desc.m_stopTime = desc.m_startTime + static_cast<float>(static_cast<long>(desc.m_stopFrame) -
                                                            static_cast<long>(desc.m_startFrame)) /
                                             static_cast<float>(AS_SoundLevel::GetFrameRate());
    m_buffer->SetProperties(desc);
}

bool AS_DopeSheetSoundCell::GetLipSyncInfo(long frame, int& code, UT_String& name) const
{
    name.clear();
    long const i = frame - static_cast<long>(GetStartFrame());
    if (i < 0 || i >= static_cast<long>(m_mouths.size()))
        return false;
    if (i < static_cast<long>(m_mouthNames.size()))
        name = m_mouthNames[static_cast<std::size_t>(i)];
    code = m_mouths[static_cast<std::size_t>(i)];
    if (code == 0)
        code = 8;
    return true;
}

void AS_DopeSheetSoundCell::SetLipSyncInfo(long frame, int code, bool invalidate)
{
    long const i = frame - static_cast<long>(GetStartFrame());
    if (i < 0 || i >= static_cast<long>(GetStopFrame()) - static_cast<long>(GetStartFrame()))
        return;
    auto const k = static_cast<std::size_t>(i);
    if (m_mouths.size() < k + 1)
        m_mouths.resize(k + 1, 0);
    m_mouths[k] = static_cast<char>(code);
    if (invalidate)
        m_lipSyncValid = false;
}

void AS_DopeSheetSoundCell::SetLipSyncInfo(long frame, UT_String const& name)
{
    long const i = frame - static_cast<long>(GetStartFrame());
    if (i < 0 || i >= static_cast<long>(GetStopFrame()) - static_cast<long>(GetStartFrame()))
        return;
    auto const k = static_cast<std::size_t>(i);
    if (m_mouthNames.size() < k + 1)
        m_mouthNames.resize(k + 1);
    m_mouthNames[k] = name;
}

void AS_DopeSheetSoundCell::ClearLipSync(bool valid)
{
    m_lipSyncValid = valid;
    m_mouths.clear();
    m_mouthNames.clear();
}

void AS_DopeSheetSoundCell::ValidateLipSync()
{
    if (static_cast<long>(m_mouths.size()) >=
        static_cast<long>(GetStopFrame()) - static_cast<long>(GetStartFrame()))
        m_lipSyncValid = true;
}

bool AS_DopeSheetSoundCell::LipSyncIsValid() const
{
    return m_lipSyncValid && static_cast<long>(m_mouths.size()) >=
                                 static_cast<long>(GetStopFrame()) - static_cast<long>(GetStartFrame());
}

UT_String AS_DopeSheetSoundCell::GetExposureSymbole(unsigned long frame, int frameRate) const
{
    if (!m_buffer)
        return UT_String();
    SE_SoundBufferDesc const& desc = m_buffer->GetProperties();
    unsigned long const d = frame - desc.m_startFrame;
    UT_String const name = m_buffer->GetSoundName();
    char number[32];
    if (d == 0)
    {
        if (desc.m_loopCount <= 1)
            return name;
        std::snprintf(number, sizeof number, " x%d", static_cast<int>(desc.m_loopCount));
        return name + UT_String(number);
    }
    UT_String text;
    float const pass = (desc.m_stopTime - desc.m_startTime) * static_cast<float>(frameRate);
    if (pass > 0)
    {
        auto i = static_cast<long>(std::max(0.0f, std::trunc(static_cast<float>(d) / pass - 2)));
        for (; i < static_cast<long>(desc.m_loopCount); ++i)
            if (std::ceil(static_cast<float>(i) * pass) == static_cast<float>(d))
            {
                text = name;
                break;
            }
    }
    long const position =
        static_cast<long>(d) + static_cast<long>(std::trunc(frameRate * desc.m_startTime)) + 1;
    std::snprintf(number, sizeof number, " %d", static_cast<int>(position));
    return text + UT_String(number);
}

int AS_DopeSheetSoundCell::GetSize() const
{
    int size = static_cast<int>(m_mouths.size()) + 4 * static_cast<int>(m_mouthNames.size()) + 4;
    for (UT_String const& name : m_mouthNames)
        size += static_cast<int>(name.size()) + 1;
    return size + (m_buffer ? m_buffer->GetSize() : 0);
}

bool operator<(AS_DopeSheetSoundCell const& a, AS_DopeSheetSoundCell const& b)
{
    return a.GetStartFrame() < b.GetStartFrame();
}

CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetSoundCell const& cell)
{
    UT_SharedPtr<SE_SoundData> const data = cell.GetSoundData();
    store << (cell.m_buffer ? (data ? data->GetName() : UT_String()) : cell.m_placeholderName);
    store << (cell.m_buffer ? cell.m_buffer->GetProperties() : cell.m_placeholderDesc);
    if (store.IsStream1File())
    {
        unsigned long size = 0;
        char* bytes = data ? data->GetSoundDataPtr(size) : nullptr;
        if (!bytes)
            size = 0;
        store << static_cast<std::uint32_t>(size);
        if (size)
            store.StoreBuffer(reinterpret_cast<unsigned char const*>(bytes), static_cast<unsigned int>(size));
    }
    store << static_cast<std::int32_t>(2);
    store << cell.m_lipSyncValid << cell.m_lipSyncMode;
    store << static_cast<std::uint32_t>(cell.m_mouths.size());
    if (!cell.m_mouths.empty())
        store.StoreBuffer(reinterpret_cast<unsigned char const*>(cell.m_mouths.data()),
                          static_cast<unsigned int>(cell.m_mouths.size()));
    store << static_cast<std::uint32_t>(cell.m_mouthNames.size());
    for (UT_String const& name : cell.m_mouthNames)
        store << name;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetSoundCell& cell)
{
    AS_SoundLevel::ReadCell(store, cell);
    return store;
}

// --- collected sound ---

AS_SoundColElem::AS_SoundColElem(SE_SoundBufferIntrf* buffer) : m_buffer(buffer)
{
    if (buffer)
    {
        m_startFrame = static_cast<int>(buffer->GetProperties().m_startFrame);
        m_stopFrame = static_cast<int>(buffer->GetProperties().m_stopFrame);
    }
}

AS_SoundColElem::AS_SoundColElem(SE_SoundBufferIntrf* buffer, int from, int to, int limit) : m_buffer(buffer)
{
    int const s = buffer ? static_cast<int>(buffer->GetProperties().m_startFrame) : 0;
    int const e = buffer ? static_cast<int>(buffer->GetProperties().m_stopFrame) : 0;
    if (s > from)
    {
        m_skip = 0;
        m_startFrame = to + s - from;
    }
    else
    {
        m_skip = from - s;
        m_startFrame = to;
    }
    m_stopFrame = std::min(to + e - from, limit);
}

void AS_SoundCol::AddOffset(int n)
{
    for (AS_SoundColElem& elem : *this)
        elem.m_offset += n;
}

int AS_SoundCol::GetLastFrame() const
{
    int last = 0;
    for (AS_SoundColElem const& elem : *this)
        last = std::max(last, elem.m_offset + elem.m_stopFrame);
    return last;
}

void AS_SoundCol::Merge(AS_SoundCol const& other)
{
    insert(end(), other.begin(), other.end());
}

// --- level ---

AS_SoundLevel::AS_SoundLevel() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::eSound) {}

AS_SoundLevel::AS_SoundLevel(DopeSheetLevelId const& id, AS_CommonSoundLevel* common)
    : AS_ClonableLevel(common, id, AS_DopeSheetLevelType::eSound)
{
}

AS_SoundLevel::~AS_SoundLevel()
{
    DeleteBuffers();
}

void AS_SoundLevel::DeleteBuffers()
{
    for (AS_DopeSheetSoundCell& cell : m_soundCells)
    {
        delete cell.GetSoundBuffer();
        cell.SetSoundBuffer(nullptr);
    }
}

AS_SoundLevel* AS_SoundLevel::BuildLevel(UT_String const& name, DopeSheetLevelId const& id)
{
    return new AS_SoundLevel(id, new AS_CommonSoundLevel(name, id));
}

int AS_SoundLevel::GetFrameRate()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetFrameRate() : 24;
}

void AS_SoundLevel::AddSoundCell(AS_DopeSheetSoundCell const& cell)
{
    auto const at = std::upper_bound(m_soundCells.begin(), m_soundCells.end(), cell);
    m_soundCells.insert(at, cell);
}

void AS_SoundLevel::ReadCell(CPersistentStore& store, AS_DopeSheetSoundCell& cell)
{
    cell = AS_DopeSheetSoundCell();
    UT_String name;
    store >> name;
    SE_SoundBufferDesc desc;
    long fadeIn = 0;
    long fadeOut = 0;
    bool const old = store.GetFileVersion() < kCurrentDescVersion;
    if (old)
        desc.LoadOldFormat(store, fadeIn, fadeOut);
    else
        store >> desc;
    std::vector<unsigned char> bytes;
    if (store.IsStream1File())
    {
        std::uint32_t size = 0;
        store >> size;
        store.RequireBytes(size);
        bytes.resize(size);
        if (size)
            store.LoadBuffer(bytes.data(), size);
    }
    UT_SharedPtr<SE_SoundData> data = FindSound(name, bytes);
    SE_SoundBufferIntrf* buffer = nullptr;
    if (data && SE_SoundBufferFactoryAbstract::m_impl)
        buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc);
    if (buffer && old && buffer->ComputeFormat())
    {
        SE_SoundData::SoundFormat format;
        if (buffer->GetSoundFormat(format) && format.sampleRate)
        {
            SE_SoundBufferDesc fixed = buffer->GetProperties();
            fixed.FixForOldFormat(fadeIn, fadeOut, format.sampleRate);
            buffer->SetProperties(fixed);
        }
    }
    if (!buffer)
    {
        UT_MessageBox(
            1, UT_String(),
            UT_String(QCoreApplication::translate("AS_SoundLevel", "Can't load sound file.\n[E1003]")) +
                name);
        cell.m_hasPlaceholder = true;
        cell.m_placeholderName = name;
        cell.m_placeholderDesc = desc;
        // Holding the sound keeps its file: a sound no cell holds is removed at the next save.
        cell.m_placeholderData = data;
    }
    cell.m_buffer = buffer;
    std::int32_t flags = 0;
    store >> flags;
    if (flags > 0)
    {
        store >> cell.m_lipSyncValid;
        if (flags >= 2)
            store >> cell.m_lipSyncMode;
        for (std::int32_t i = 2; i < flags; ++i)
        {
            bool ignored = false;
            store >> ignored;
        }
    }
    std::uint32_t count = 0;
    store >> count;
    store.RequireBytes(count);
    cell.m_mouths.resize(count);
    if (count)
        store.LoadBuffer(reinterpret_cast<unsigned char*>(cell.m_mouths.data()), count);
    store >> count;
    store.RequireBytes(count);
    cell.m_mouthNames.resize(count);
    for (UT_String& mouth : cell.m_mouthNames)
        store >> mouth;
}

void AS_SoundLevel::StoreCells(CPersistentStore& store) const
{
    store << static_cast<std::uint32_t>(m_soundCells.size());
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        store << cell;
    // Stores of older versions (written only by tests) end where their readers end.
    if (store.GetFileVersion() >= kStreamedVersion)
        store << m_streamed;
}

void AS_SoundLevel::LoadCells(CPersistentStore& store)
{
    DeleteBuffers();
    m_soundCells.clear();
    std::int32_t count = 0;
    store >> count;
    if (count < 0)
        store.FailPastEnd();
    store.RequireBytes(static_cast<unsigned long long>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        AS_DopeSheetSoundCell cell;
        try
        {
            ReadCell(store, cell);
        }
        catch (...)
        {
            delete cell.GetSoundBuffer();
            throw;
        }
        m_soundCells.push_back(cell);
    }
    std::stable_sort(m_soundCells.begin(), m_soundCells.end());
    m_streamed = false;
    if (store.GetFileVersion() >= kStreamedVersion)
        store >> m_streamed;
}

void AS_SoundLevel::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    StoreCells(store);
}

void AS_SoundLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    StoreCells(store);
}

void AS_SoundLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    LoadCells(store);
}

void AS_SoundLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    LoadCells(store);
}

void AS_SoundLevel::ClearModifiedFlag(bool recursive)
{
    if (GetCommon())
        GetCommon()->ClearModifiedFlag(recursive);
}

int AS_SoundLevel::FirstFrame() const
{
    return m_soundCells.empty() ? 0 : static_cast<int>(m_soundCells.front().GetStartFrame());
}

int AS_SoundLevel::LastFrame() const
{
    return m_soundCells.empty() ? 0 : static_cast<int>(m_soundCells.back().GetStopFrame()) - 1;
}

int AS_SoundLevel::Range() const
{
    return m_soundCells.empty() ? 0 : LastFrame() - FirstFrame() + 1;
}

int AS_SoundLevel::ComputeMaxRange() const
{
    return m_soundCells.empty() ? 0
                                : static_cast<int>(m_soundCells.back().GetStopFrame()) -
                                      static_cast<int>(m_soundCells.front().GetStartFrame());
}

bool AS_SoundLevel::IsEmpty(long first, long last)
{
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (static_cast<long>(cell.GetStartFrame()) <= last && static_cast<long>(cell.GetStopFrame()) > first)
            return false;
    return true;
}

bool AS_SoundLevel::IsEditable(long first, long last)
{
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
    {
        if (cell.IsEditable())
            continue;
        auto const start = static_cast<long>(cell.GetStartFrame());
        auto const stop = static_cast<long>(cell.GetStopFrame());
        bool const touches = (start <= first && first < stop) || (start <= last && last < stop);
        if (touches)
            return first == start && last + 1 == stop;
    }
    return true;
}

void AS_SoundLevel::PurgeForDelete()
{
    AS_ClonableLevel::PurgeForDelete();
}

void AS_SoundLevel::CopyCellsTo(AS_SoundLevel& target) const
{
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
    {
        AS_DopeSheetSoundCell copy;
        cell.Clone(copy);
        if (cell.GetSoundBuffer() && !copy.GetSoundBuffer())
            continue;
        target.m_soundCells.push_back(copy);
    }
    target.m_streamed = m_streamed;
}

AS_DopeSheetLevelObj* AS_SoundLevel::Clone(DopeSheetLevelId const& id, bool withData)
{
    auto* common = static_cast<AS_CommonSoundLevel*>(GetCommon());
    if (!common)
        return nullptr;
    auto* clone = new AS_SoundLevel(id, common);
    CloneCore(clone);
    if (withData)
        CopyCellsTo(*clone);
    return clone;
}

AS_DopeSheetLevelObj* AS_SoundLevel::Duplicate(UT_String const& name, DopeSheetLevelId const& id,
                                               bool withData)
{
    auto* duplicate = new AS_SoundLevel(id, new AS_CommonSoundLevel(name, id));
    CloneCore(duplicate);
    if (withData)
        CopyCellsTo(*duplicate);
    return duplicate;
}

void AS_SoundLevel::CollectSound(AS_SoundCol& col, bool onlyStreamed, int offset)
{
    if (onlyStreamed && !m_streamed)
        return;
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (cell.GetSoundBuffer())
        {
            AS_SoundColElem elem(cell.GetSoundBuffer());
            elem.m_offset = offset;
            col.push_back(elem);
        }
}

void AS_SoundUtil::AS_CollectSound(AS_CellIterator& it, bool onlyStreamed, bool withMediaLinks,
                                   AS_SoundCol& col, int offset)
{
    AS_SPCompositionOrder* order = it.GetCompOrder();
    if (!order)
        return;
    do
    {
        AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
        if (!level)
            continue;
        int const node = order->GetIdxFromVisIdx(it.GetCurrentLevelIdx(AS_COVisIdx::eAllGroup));
        if (!order->IsLevelVisible(node))
            continue;
        if (level->GetLevelType() == AS_DopeSheetLevelType::eMedia && !withMediaLinks)
            continue;
        // Any level that carries sound (sound levels, media links) offers it through AS_SoundLevelBase.
        if (auto* sound = dynamic_cast<AS_SoundLevelBase*>(level))
            sound->CollectSound(col, onlyStreamed, offset);
    } while (it.NextLevel());
}

AS_DopeSheetSoundCell const* AS_SoundLevel::GetSoundCellAt(int f) const
{
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (cell.GetSoundBuffer() && static_cast<long>(cell.GetStartFrame()) <= f &&
            f < static_cast<long>(cell.GetStopFrame()))
            return &cell;
    return nullptr;
}

AS_DopeSheetSoundCell* AS_SoundLevel::GetSoundCellAt(int f)
{
    return const_cast<AS_DopeSheetSoundCell*>(static_cast<AS_SoundLevel const*>(this)->GetSoundCellAt(f));
}

SE_SoundBufferIntrf* AS_SoundLevel::GetBufferAt(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    return cell ? cell->GetSoundBuffer() : nullptr;
}

UT_SharedPtr<SE_SoundData> AS_SoundLevel::GetSoundData(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    return cell ? cell->GetSoundData() : UT_SharedPtr<SE_SoundData>();
}

bool AS_SoundLevel::GetCellName(int f, UT_String& name) const
{
    name.clear();
    SE_SoundBufferIntrf const* buffer = GetBufferAt(f);
    if (!buffer)
        return false;
    name = buffer->GetSoundName();
    return true;
}

bool AS_SoundLevel::GetSoundRangeAt(long f, long& first, long& last) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(static_cast<int>(f));
    if (!cell)
        return false;
    first = static_cast<long>(cell->GetStartFrame());
    last = static_cast<long>(cell->GetStopFrame()) - 1;
    return true;
}

int AS_SoundLevel::FindSoundStartFrame(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    return cell ? static_cast<int>(cell->GetStartFrame()) : -1;
}

bool AS_SoundLevel::GetSoundDesc(long f, SE_SoundBufferDesc* desc) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(static_cast<int>(f));
    return cell && cell->GetProperties(desc);
}

bool AS_SoundLevel::SetSoundDesc(long f, SE_SoundBufferDesc* desc)
{
    AS_DopeSheetSoundCell* cell = GetSoundCellAt(static_cast<int>(f));
    return cell && cell->SetProperties(desc);
}

int AS_SoundLevel::GetSoundCellType(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    if (!cell)
        return 2;
    return cell->InLipSyncMode() ? 0 : 1;
}

bool AS_SoundLevel::InLipSyncMode(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    return cell && cell->InLipSyncMode();
}

bool AS_SoundLevel::IsLipSyncValid(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    return cell && cell->LipSyncIsValid();
}

int AS_SoundLevel::GetLipSyncInfo(int f) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    int code = 0;
    UT_String name;
    if (!cell || !cell->GetLipSyncInfo(f, code, name))
        return 0;
    return code;
}

bool AS_SoundLevel::GetLipSyncName(int f, UT_String& name) const
{
    name.clear();
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    int code = 0;
    return cell && cell->GetLipSyncInfo(f, code, name);
}

void AS_SoundLevel::SetLipSyncInfo(int f, int code)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(f))
        cell->SetLipSyncInfo(f, code, true);
}

void AS_SoundLevel::SetLipSyncName(int f, UT_String const& name)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(f))
        cell->SetLipSyncInfo(f, name);
}

void AS_SoundLevel::ValidateLipSync(int f)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(f))
        cell->ValidateLipSync();
}

void AS_SoundLevel::SetActiveLipSync(int f, SE_SoundConverterProgressIntrf* progress)
{
    AS_DopeSheetSoundCell* cell = GetSoundCellAt(f);
    if (!cell)
        return;
    cell->SetLipSyncMode(progress != nullptr);
    if (progress && !cell->LipSyncInfoExist())
        ComputeLipSync(f, progress);
}

void AS_SoundLevel::ComputeLipSync(int f, SE_SoundConverterProgressIntrf* progress)
{
    AS_DopeSheetSoundCell* cell = GetSoundCellAt(f);
    if (!cell || !SE_SoundConverterFactory::_instance)
        return;
    UT_SharedPtr<SE_SoundConverter> converter = SE_SoundConverterFactory::_instance->Converter();
    if (converter)
        converter->CoreLipSyncCompute(cell, static_cast<double>(GetFrameRate()), progress);
}

bool AS_SoundLevel::GetInfoForWaveCell(int f, double& from, double& to, double& clipTo) const
{
    AS_DopeSheetSoundCell const* cell = GetSoundCellAt(f);
    if (!cell)
        return false;
    SE_SoundBufferDesc const& desc = cell->GetSoundBuffer()->GetProperties();
    double const rate = GetFrameRate();
    from = (f - static_cast<double>(desc.m_startFrame)) / rate + desc.m_startTime;
    to = from + 1.0 / rate;
    clipTo = std::min(to, static_cast<double>(desc.m_stopTime));
    return true;
}

bool AS_SoundLevel::ContainLipSync() const
{
    return std::any_of(m_soundCells.begin(), m_soundCells.end(),
                       [](AS_DopeSheetSoundCell const& cell) { return cell.LipSyncInfoExist(); });
}

void AS_SoundLevel::GetBuffers(std::vector<SE_SoundBufferIntrf*>& buffers) const
{
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (cell.GetSoundBuffer())
            buffers.push_back(cell.GetSoundBuffer());
}

void AS_SoundLevel::GetWaveFormAmplitude(long first, long last, std::vector<std::pair<char, char>>& out,
                                         bool& stereo) const
{
    out.clear();
    stereo = false;
    long const rate = GetFrameRate();
    auto pad = [&](long entries)
    {
        if (entries > static_cast<long>(out.size()))
            out.resize(static_cast<std::size_t>(entries), std::pair<char, char>(0, 0));
    };
    long f = first;
    while (f <= last)
    {
        AS_DopeSheetSoundCell const* cell = GetSoundCellAt(static_cast<int>(f));
        if (!cell)
        {
            ++f;
            continue;
        }
        pad((f - first) * kWaveEntriesPerSecond / rate);
        SE_SoundBufferDesc const& desc = cell->GetSoundBuffer()->GetProperties();
        auto const start = static_cast<long>(desc.m_startFrame);
        auto const stop = static_cast<long>(desc.m_stopFrame);
        float const pass = desc.m_stopTime - desc.m_startTime;
        float const end =
            std::min(pass * static_cast<float>(desc.m_loopCount),
                     static_cast<float>(std::min(stop, last + 1) - start) / static_cast<float>(rate));
        float t = static_cast<float>(f - start) / static_cast<float>(rate);
        long i = pass > 0 ? static_cast<long>(std::trunc(t / pass)) : static_cast<long>(desc.m_loopCount);
        t -= static_cast<float>(i) * pass;
        for (; i < static_cast<long>(desc.m_loopCount); ++i, t = 0)
        {
            float const e =
                std::min(end + desc.m_startTime - static_cast<float>(i) * pass, pass + desc.m_startTime);
            if (desc.m_startTime + t > e)
                break;
            std::pair<SE_SoundBufferIntrf::WaveFormIterator, SE_SoundBufferIntrf::WaveFormIterator> range;
            float duration = 0;
            bool st = false;
            if (cell->GetSoundBuffer()->GetWaveFormAmplitude(range, desc.m_startTime + t, e, duration, st))
            {
                stereo = stereo || st;
                out.insert(out.end(), range.first, range.second);
            }
        }
        f = std::min(last + 1, stop);
    }
    pad((last + 1 - first) * kWaveEntriesPerSecond / rate);
}
