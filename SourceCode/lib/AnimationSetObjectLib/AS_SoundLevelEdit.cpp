// The operations that change the cell list of a sound level.
#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "SE_SoundBufferIntrf.h"
#include <algorithm>
#include <cmath>

namespace
{
// One sample at 22050 Hz: a second element continues the first when it starts this close to where the
// first one ends in the sound.
constexpr double kSameSoundPosition = 4.5351473e-5;
} // namespace

void AS_SoundLevel::GetSoundCellList(std::vector<AS_DopeSheetSoundCell>& out) const
{
    out.clear();
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
    {
        AS_DopeSheetSoundCell copy;
        cell.Clone(copy);
        out.push_back(copy);
    }
}

void AS_SoundLevel::SetSoundCellList(std::vector<AS_DopeSheetSoundCell> const& cells)
{
    DeleteBuffers();
    m_soundCells = cells;
}

void AS_SoundLevel::Remove(AS_DopeSheetSoundCell* cell)
{
    auto const at = m_soundCells.begin() + (cell - m_soundCells.data());
    delete at->GetSoundBuffer();
    m_soundCells.erase(at);
}

void AS_SoundLevel::Remove(int frame)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(frame))
        Remove(cell);
}

void AS_SoundLevel::ShiftSoundCell(AS_DopeSheetSoundCell* cell, int n)
{
    SE_SoundBufferDesc desc;
    if (!cell->GetProperties(&desc))
        return;
    desc.m_startFrame = static_cast<std::uint32_t>(static_cast<long>(desc.m_startFrame) + n);
    desc.m_stopFrame = static_cast<std::uint32_t>(static_cast<long>(desc.m_stopFrame) + n);
    cell->SetProperties(&desc);
}

void AS_SoundLevel::MoveAllSoundCellAfterFrame(int from, int to, int n)
{
    auto shift = [&](AS_DopeSheetSoundCell& cell)
    {
        auto const start = static_cast<long>(cell.GetStartFrame());
        if (cell.GetSoundBuffer() && start >= from && start <= to)
            ShiftSoundCell(&cell, n);
    };
    if (n > 0)
        std::for_each(m_soundCells.rbegin(), m_soundCells.rend(), shift);
    else
        std::for_each(m_soundCells.begin(), m_soundCells.end(), shift);
}

void AS_SoundLevel::SplitSoundCell(AS_DopeSheetSoundCell* cell, long frame)
{
    auto const start = static_cast<long>(cell->GetStartFrame());
    auto const stop = static_cast<long>(cell->GetStopFrame());
    if (!cell->GetSoundBuffer() || frame <= start || frame >= stop)
        return;
    AS_DopeSheetSoundCell second;
    cell->Clone(second);
    if (!second.GetSoundBuffer())
        return;
    std::size_t const index = static_cast<std::size_t>(cell - m_soundCells.data());
    cell->TrimFrameAtEnd(stop - frame);
    second.TrimFrameAtStart(frame - start);
    m_soundCells.insert(m_soundCells.begin() + static_cast<long>(index) + 1, second);
}

void AS_SoundLevel::CreateCells(int frame, bool, int n)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(frame))
        SplitSoundCell(cell, frame);
    MoveAllSoundCellAfterFrame(frame, LastFrame(), n);
}

void AS_SoundLevel::EmptyCells(int frame, int n)
{
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(frame))
        SplitSoundCell(cell, frame);
    if (AS_DopeSheetSoundCell* cell = GetSoundCellAt(frame + n))
        SplitSoundCell(cell, frame + n);
    for (std::size_t i = m_soundCells.size(); i-- > 0;)
    {
        AS_DopeSheetSoundCell const& cell = m_soundCells[i];
        if (cell.GetSoundBuffer() && static_cast<long>(cell.GetStartFrame()) < frame + n &&
            static_cast<long>(cell.GetStopFrame()) > frame)
            Remove(&m_soundCells[i]);
    }
}

void AS_SoundLevel::DeleteCells(int first, int count, AS_CellDropMode const& mode)
{
    DeleteCells(first, count, mode.GetReadMode() == 0);
}

void AS_SoundLevel::DeleteCells(int frame, int n, bool closeGap)
{
    EmptyCells(frame, n);
    if (!closeGap)
        return;
    MoveAllSoundCellAfterFrame(frame, LastFrame(), -n);
    MergeSoundCells();
}

void AS_SoundLevel::MergeSoundCells()
{
    double const rate = GetFrameRate();
    bool joined = true;
    while (joined && m_soundCells.size() >= 2)
    {
        joined = false;
        for (std::size_t i = 0; i + 1 < m_soundCells.size(); ++i)
        {
            AS_DopeSheetSoundCell& a = m_soundCells[i];
            AS_DopeSheetSoundCell& b = m_soundCells[i + 1];
            SE_SoundBufferIntrf* const ba = a.GetSoundBuffer();
            SE_SoundBufferIntrf* const bb = b.GetSoundBuffer();
            if (!ba || !bb || ba->GetSoundData().get() != bb->GetSoundData().get())
                continue;
            SE_SoundBufferDesc da = ba->GetProperties();
            SE_SoundBufferDesc const& db = bb->GetProperties();
            if (da.m_stopFrame != db.m_startFrame || !(da.m_envelope == db.m_envelope))
                continue;
            double const endInSound =
                (static_cast<double>(da.m_stopFrame) - static_cast<double>(da.m_startFrame)) / rate +
                da.m_startTime;
            if (std::fabs(endInSound - db.m_startTime) > kSameSoundPosition)
                continue;
            da.m_stopFrame = db.m_stopFrame;
            da.m_stopTime = db.m_stopTime;
            a.SetProperties(&da);
            if (b.LipSyncInfoExist())
                for (long f = static_cast<long>(db.m_startFrame); f < static_cast<long>(db.m_stopFrame); ++f)
                {
                    int code = 0;
                    UT_String name;
                    if (b.GetLipSyncInfo(f, code, name))
                    {
                        a.SetLipSyncInfo(f, code, !b.LipSyncIsValid());
                        a.SetLipSyncInfo(f, name);
                    }
                }
            Remove(&m_soundCells[i + 1]);
            joined = true;
            break;
        }
    }
}

int AS_SoundLevel::Import(UT_SharedPtr<SE_SoundData> data, long frame)
{
    if (!data || GetSoundCellAt(static_cast<int>(frame)) || !SE_SoundBufferFactoryAbstract::m_impl)
        return 0;
    SE_SoundBufferIntrf* buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(data, GetFrameRate());
    if (!buffer)
        return 0;
    SE_SoundBufferDesc desc = buffer->GetProperties();
    long const length = static_cast<long>(desc.m_stopFrame) - static_cast<long>(desc.m_startFrame);
    desc.m_startFrame = static_cast<std::uint32_t>(frame);
    desc.m_stopFrame = static_cast<std::uint32_t>(frame + length);
    for (AS_DopeSheetSoundCell const& cell : m_soundCells)
        if (cell.GetSoundBuffer() && static_cast<long>(cell.GetStartFrame()) > frame)
        {
            if (static_cast<long>(desc.m_stopFrame) >= static_cast<long>(cell.GetStartFrame()))
                desc.m_stopFrame = cell.GetStartFrame();
            break;
        }
    buffer->SetProperties(desc);
    AddSoundCell(AS_DopeSheetSoundCell(buffer));
    return static_cast<int>(desc.m_stopFrame - desc.m_startFrame);
}

int AS_SoundLevel::Import(PL_FileSpec const& file, long frame)
{
    return Import(UT_SharedPtr<SE_SoundData>(AS_SoundFileManager::GetInstance().CreateImportedFile(file)),
                  frame);
}

int AS_SoundLevel::Import(UT_SharedPtr<SE_SoundData> data, SE_SoundBufferDesc& desc)
{
    if (!data || GetSoundCellAt(static_cast<int>(desc.m_startFrame)) ||
        !SE_SoundBufferFactoryAbstract::m_impl)
        return 0;
    SE_SoundBufferIntrf* buffer = SE_SoundBufferFactoryAbstract::m_impl->Create(data, GetFrameRate());
    if (!buffer)
        return 0;
    buffer->SetProperties(desc);
    AddSoundCell(AS_DopeSheetSoundCell(buffer));
    return static_cast<int>(buffer->GetProperties().m_stopFrame) -
           static_cast<int>(buffer->GetProperties().m_startFrame);
}
