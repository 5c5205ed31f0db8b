#include "SE_SoundLevelDlgData.h"

#include "AS_CellIteratorObservable.h"
#include "AS_SoundFileManager.h"
#include "AS_SoundLevel.h"
#include "CLipSyncProgress.h"
#include "GUT_ConfigGUI.h"
#include "GUT_FileDialog.h"
#include "GUT_ProgressWnd.h"
#include "PL_DeviceContext.h"
#include "PL_FileSpec.h"
#include "SE_MediaSoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundConverter.h"
#include "UT_Config.h"
#include "UT_Size.h"

#include <QCoreApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numeric>

namespace
{

// The longest a looped clip may play, in seconds.
constexpr float kMaxLoopedSeconds = 24000.0f;
// Pixels per second at zoom 0 and the extra pixels at zoom 1.
constexpr float kMinPixelsPerSecond = 12.0f;
constexpr float kZoomPixelsPerSecond = 948.0f;
// Width the reduced editor fits its whole sound into at zoom 0.
constexpr float kSimpleEditorWidth = 760.0f;

// x strictly between a and b, in either order.
bool StrictlyBetween(float x, float a, float b)
{
    return (a < x && x < b) || (b < x && x < a);
}

// A range boundary b (1-based) is crossed by an edge moving from oldEdge to newEdge.
bool Crosses(float boundary, long oldEdge, long newEdge)
{
    float const b = boundary - 1.0f;
    return StrictlyBetween(b, static_cast<float>(oldEdge), static_cast<float>(newEdge)) ||
           b == static_cast<float>(oldEdge);
}

} // namespace

SE_SoundLevelDlgData::SE_SoundLevelDlgData() = default;

SE_SoundLevelDlgData::~SE_SoundLevelDlgData() = default;

bool SE_SoundLevelDlgData::SimpleEditorMode()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::SimpleSoundEditor);
}

void SE_SoundLevelDlgData::SetPars(std::vector<AS_DopeSheetSoundCell>* cells, bool* streamed, long frameRate,
                                   unsigned long soundColour)
{
    m_cells = cells;
    m_streamed = streamed;
    m_frameRate = frameRate;
    m_soundColour = soundColour;
}

long SE_SoundLevelDlgData::GetNbOfBuffer() const
{
    return m_cells ? static_cast<long>(m_cells->size()) : 0;
}

void SE_SoundLevelDlgData::SetStreamed(bool on)
{
    if (m_streamed)
        *m_streamed = on;
}

void SE_SoundLevelDlgData::GetRange(float& start, float& end) const
{
    start = m_rangeStart;
    end = m_rangeEnd;
}

void SE_SoundLevelDlgData::GetPlaybackRangeSelection(long& start, long& end) const
{
    start = static_cast<long>(m_rangeStart);
    end = static_cast<long>(m_rangeEnd);
}

bool SE_SoundLevelDlgData::Valid(long index) const
{
    return m_cells && index >= 0 && index < static_cast<long>(m_cells->size()) &&
           (*m_cells)[static_cast<std::size_t>(index)].GetSoundBuffer();
}

SE_SoundBufferDesc SE_SoundLevelDlgData::GetSoundDesc(long index) const
{
    SE_SoundBufferDesc desc;
    if (Valid(index))
        (*m_cells)[static_cast<std::size_t>(index)].GetProperties(&desc);
    return desc;
}

long SE_SoundLevelDlgData::GetStartFrame(long index) const
{
    return static_cast<long>(GetSoundDesc(index).m_startFrame);
}

long SE_SoundLevelDlgData::GetStopFrame(long index) const
{
    return static_cast<long>(GetSoundDesc(index).m_stopFrame);
}

float SE_SoundLevelDlgData::GetStartTime(long index) const
{
    return GetSoundDesc(index).m_startTime;
}

float SE_SoundLevelDlgData::GetStopTime(long index) const
{
    return GetSoundDesc(index).m_stopTime;
}

float SE_SoundLevelDlgData::GetVolume(long index) const
{
    return GetSoundDesc(index).m_volume;
}

long SE_SoundLevelDlgData::GetLooping(long index) const
{
    return static_cast<long>(GetSoundDesc(index).m_loopCount);
}

bool SE_SoundLevelDlgData::GetEnvelope(long index, SE_EnvelopeDesc& envelope) const
{
    envelope = GetSoundDesc(index).m_envelope;
    return !envelope.GetPoints().empty();
}

SE_SoundBufferIntrf* SE_SoundLevelDlgData::GetSoundBuffer(long index) const
{
    return Valid(index) ? (*m_cells)[static_cast<std::size_t>(index)].GetSoundBuffer() : nullptr;
}

bool SE_SoundLevelDlgData::GetSoundFormat(long index, SE_SoundData::SoundFormat& format) const
{
    SE_SoundBufferIntrf const* buffer = GetSoundBuffer(index);
    return buffer && buffer->GetSoundFormat(format);
}

bool SE_SoundLevelDlgData::GetFileName(long index, UT_String& name) const
{
    SE_SoundBufferIntrf const* buffer = GetSoundBuffer(index);
    if (!buffer)
        return false;
    name = buffer->GetSoundName();
    return true;
}

float SE_SoundLevelDlgData::Duration(long index) const
{
    SE_SoundData::SoundFormat format;
    return GetSoundFormat(index, format) ? format.playTime : 0.0f;
}

long SE_SoundLevelDlgData::GetFirstStartFrame() const
{
    return GetNbOfBuffer() > 0 ? GetStartFrame(0) : 0;
}

long SE_SoundLevelDlgData::GetLastStopFrame() const
{
    long const count = GetNbOfBuffer();
    return count > 0 ? GetStopFrame(count - 1) : 0;
}

void SE_SoundLevelDlgData::SetSoundDesc(long index, SE_SoundBufferDesc const& desc)
{
    if (Valid(index))
        (*m_cells)[static_cast<std::size_t>(index)].SetProperties(&desc);
}

void SE_SoundLevelDlgData::Notify(unsigned flags)
{
    SE_UpdateData const data(flags);
    UpdateAllObserver(nullptr, data);
}

void SE_SoundLevelDlgData::SetSelection(int index)
{
    if (index == m_selection)
        return;
    m_selection = index;
    Notify(SE_UpdateData::eSelection);
}

void SE_SoundLevelDlgData::SetRange(float start, float end)
{
    float const newStart = std::max(start, 1.0f);
    // The end keeps clear of the requested start, not of the raised one.
    float const newEnd = std::max(start + 1.0f, end);
    if (newStart == m_rangeStart && newEnd == m_rangeEnd)
        return;
    m_rangeStart = newStart;
    m_rangeEnd = newEnd;
    Notify(SE_UpdateData::eRange);
}

void SE_SoundLevelDlgData::SetZoomFactor(float zoom)
{
    float z = std::clamp(zoom, 0.0f, 1.0f);
    // The reduced editor divides by 1 - zoom.
    if (SimpleEditorMode() && z == 1.0f)
        z = 0.99f;
    if (z == m_zoom)
        return;
    m_zoom = z;
    Notify(SE_UpdateData::eZoom);
}

float SE_SoundLevelDlgData::GetPixelPerSecond() const
{
    // Before a sound gives the reduced editor its span, one second spans its width, never an infinite zoom.
    if (SimpleEditorMode())
        return kSimpleEditorWidth / (m_secondsAcross > 0.0f ? m_secondsAcross : 1.0f) / (1.0f - m_zoom);
    return kZoomPixelsPerSecond * m_zoom + kMinPixelsPerSecond;
}

float SE_SoundLevelDlgData::GetPixelPerFrame() const
{
    // A fit to a very short range must not zoom past what the views' integer coordinates can hold.
    constexpr float kMaxPixelsPerFrame = 4096.0f;
    return std::min(GetPixelPerSecond() / static_cast<float>(m_frameRate), kMaxPixelsPerFrame);
}

long SE_SoundLevelDlgData::ClipStartFrame(long index, long frame) const
{
    long f = std::max(frame, 0L);
    if (index > 0)
        f = std::max(f, GetStopFrame(index - 1));
    long const stop = GetStopFrame(index);
    if (f >= stop && f != 0)
        return stop - 1;
    return f;
}

long SE_SoundLevelDlgData::ClipStopFrame(long index, long frame) const
{
    long f = frame;
    if (index + 1 < GetNbOfBuffer())
    {
        // Compared as unsigned numbers: a negative request stops at the next clip.
        auto const next = static_cast<unsigned long>(GetStartFrame(index + 1));
        f = static_cast<long>(std::min(static_cast<unsigned long>(f), next));
    }
    long const start = GetStartFrame(index);
    if (f <= start)
        f = start + 1;
    if (SimpleEditorMode())
        f = std::min(f, static_cast<long>(AS_GlobalCellIteratorObservable.GetMaxVisibleRange()));
    return f;
}

float SE_SoundLevelDlgData::ClipStartTime(long index, float time) const
{
    float const t = std::max(time, 0.0f);
    SE_SoundBufferDesc const desc = GetSoundDesc(index);
    if (t >= desc.m_stopTime)
        return desc.m_startTime;
    return t;
}

float SE_SoundLevelDlgData::ClipStopTime(long index, float time) const
{
    SE_SoundBufferDesc const desc = GetSoundDesc(index);
    if (time < desc.m_startTime)
        return desc.m_stopTime;
    return std::min(time, Duration(index));
}

void SE_SoundLevelDlgData::SetStartFrame(long index, long frame)
{
    if (!Valid(index))
        return;
    long const c = ClipStartFrame(index, frame);
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    long const old = static_cast<long>(desc.m_startFrame);
    auto const cf = static_cast<float>(c);
    if (c == old && frame == c && m_rangeStart == cf)
        return;
    float rangeStart = m_rangeStart;
    float rangeEnd = m_rangeEnd;
    if (Crosses(m_rangeStart, old, c) || m_rangeStart != cf)
        rangeStart = cf + 1.0f;
    if (Crosses(m_rangeEnd, old, c))
        rangeEnd = cf + 1.0f;
    desc.m_startFrame = static_cast<std::uint32_t>(c);
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eFrames);
    SetRange(rangeStart, rangeEnd);
}

void SE_SoundLevelDlgData::SetStopFrame(long index, long frame)
{
    if (!Valid(index))
        return;
    long const c = ClipStopFrame(index, frame);
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    long const old = static_cast<long>(desc.m_stopFrame);
    if (c == old && frame == c)
        return;
    auto const cf = static_cast<float>(c);
    float rangeStart = m_rangeStart;
    float rangeEnd = m_rangeEnd;
    if (Crosses(m_rangeStart, old, c))
        rangeStart = cf + 1.0f;
    if (Crosses(m_rangeEnd, old, c))
        rangeEnd = cf + 1.0f;
    desc.m_stopFrame = static_cast<std::uint32_t>(c);
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eFrames);
    SetRange(rangeStart, rangeEnd);
}

void SE_SoundLevelDlgData::SetStartTime(long index, float time)
{
    if (!Valid(index))
        return;
    float const c = ClipStartTime(index, time);
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    if (c == desc.m_startTime && time == c)
        return;
    desc.m_startTime = c;
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eTime);
}

void SE_SoundLevelDlgData::SetStopTime(long index, float time)
{
    if (!Valid(index))
        return;
    float const c = ClipStopTime(index, time);
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    if (c == desc.m_stopTime && time == c)
        return;
    desc.m_stopTime = c;
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eTime);
}

void SE_SoundLevelDlgData::SetStartTimeStopTime(long index, float start, float stop)
{
    if (!Valid(index))
        return;
    float a = start;
    float b = stop;
    if (a < 0.0f)
    {
        b -= a;
        a = 0.0f;
    }
    float const duration = Duration(index);
    if (b > duration)
    {
        a = std::max(duration - (b - a), 0.0f);
        b = duration;
    }
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    if ((a == desc.m_startTime && b == desc.m_stopTime) || a >= b)
        return;
    desc.m_startTime = a;
    desc.m_stopTime = b;
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eTime);
}

void SE_SoundLevelDlgData::SetLooping(long index, long count)
{
    if (!Valid(index))
        return;
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    float const length = desc.m_stopTime - desc.m_startTime;
    long n = count;
    // A stretch of no length would divide by zero: its count stays as asked.
    if (length > 0.0f)
        n = std::min(n, static_cast<long>((kMaxLoopedSeconds - Duration(index)) / length));
    if (n == static_cast<long>(desc.m_loopCount))
        return;
    desc.m_loopCount = static_cast<std::uint32_t>(std::max(n, 0L));
    auto const newStop = static_cast<long>(static_cast<float>(desc.m_startFrame) +
                                           length * static_cast<float>(n) * static_cast<float>(m_frameRate));
    // A smaller count never shortens the clip.
    if (newStop > static_cast<long>(desc.m_stopFrame))
    {
        long stop = newStop;
        if (index + 1 < GetNbOfBuffer())
            stop = std::min(stop, GetStartFrame(index + 1));
        desc.m_stopFrame = static_cast<std::uint32_t>(stop);
    }
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eLooping);
}

void SE_SoundLevelDlgData::SetVolume(long index, float volume)
{
    if (index < 0 || !Valid(index))
        return;
    float const v = std::clamp(volume, 0.0f, 10.0f);
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    if (v == desc.m_volume)
        return;
    desc.m_volume = v;
    SetSoundDesc(index, desc);
}

void SE_SoundLevelDlgData::SetEnvelope(long index, SE_EnvelopeDesc const& envelope)
{
    if (!Valid(index))
        return;
    SE_SoundBufferDesc desc = GetSoundDesc(index);
    if (envelope.GetPoints() == desc.m_envelope.GetPoints())
        return;
    desc.m_envelope = envelope;
    SetSoundDesc(index, desc);
    Notify(SE_UpdateData::eEnvelope);
}

bool SE_SoundLevelDlgData::InsertIsOK(long frame) const
{
    if (frame < 0)
        return false;
    for (long i = 0; i < GetNbOfBuffer(); ++i)
        if (GetStartFrame(i) <= frame && frame < GetStopFrame(i))
            return false;
    return true;
}

void SE_SoundLevelDlgData::ImportSoundBuffer(long frame, QWidget* parent, UT_String const& fileName)
{
    SE_MediaSoundServices* media = SE_MediaSoundServices::m_impl;
    if (!m_cells || !InsertIsOK(frame) || !media || !media->InitializeImport())
        return;
    UT_String const filter = media->GetImportFilter();
    std::vector<PL_FileSpec> files;
    if (fileName.empty())
    {
        PL_FileSpec music;
        music.InitUserMusicFolder();
        files = GUT_FileDialog::GetOpenFileName(false, music, filter, parent, "SoundImport", UT_String());
        if (files.empty())
            return;
    }
    else
        files.emplace_back(fileName);

    for (PL_FileSpec const& file : files)
    {
        if (file.TestAccess(false) != 0)
        {
            Notify(SE_UpdateData::eBuffers);
            continue;
        }
        UT_SharedPtr<SE_SoundData> data(AS_SoundFileManager::GetInstance().CreateImportedFile(file));
        SE_SoundBufferFactoryAbstract* factory = SE_SoundBufferFactoryAbstract::m_impl;
        if (!data || !factory)
            return;
        std::unique_ptr<SE_SoundBufferIntrf> buffer;
        try
        {
            buffer.reset(factory->Create(data, static_cast<int>(m_frameRate)));
        }
        catch (std::exception const&)
        {
            return;
        }
        if (!buffer)
            return;
        GUT_ProgressWnd progress(parent, nullptr, true);
        progress.setCaption(UT_String(QCoreApplication::translate("SE_SoundLevelDlgData", "Progress")));
        progress.Show();
        buffer->ComputeWaveForm(&progress);

        SE_SoundBufferDesc desc = buffer->GetProperties();
        desc.m_startFrame = static_cast<std::uint32_t>(frame);
        desc.m_stopFrame += static_cast<std::uint32_t>(frame);
        auto insertAt = std::find_if(m_cells->begin(), m_cells->end(),
                                     [frame](AS_DopeSheetSoundCell const& cell)
                                     { return static_cast<long>(cell.GetStartFrame()) > frame; });
        if (insertAt != m_cells->end())
            desc.m_stopFrame =
                std::min(desc.m_stopFrame, static_cast<std::uint32_t>(insertAt->GetStartFrame()));
        buffer->SetProperties(desc);
        m_cells->insert(insertAt, AS_DopeSheetSoundCell(buffer.release()));
        DropLevelPlayBack();
        progress.Hide();
        Notify(SE_UpdateData::eBuffers);
    }
}

void SE_SoundLevelDlgData::EraseSoundBuffer(long index)
{
    if (!m_cells || index < 0 || index >= GetNbOfBuffer())
        return;
    auto const at = m_cells->begin() + index;
    delete at->GetSoundBuffer();
    m_cells->erase(at);
    if (m_selection == index)
        m_selection = -1;
    else if (m_selection > index)
        --m_selection;
    DropLevelPlayBack();
    Notify(SE_UpdateData::eSelection | SE_UpdateData::eBuffers);
}

void SE_SoundLevelDlgData::CalculateNewRange(long oldIndex, long newIndex, long oldStart, long oldStop,
                                             long newStart, long newStop, float& rangeStart, float& rangeEnd)
{
    if (oldIndex != newIndex)
        return;
    if (Crosses(rangeStart, oldStop, newStop))
        rangeStart = static_cast<float>(newStop + 1);
    if (Crosses(rangeStart, oldStart, newStart))
        rangeStart = static_cast<float>(newStart + 1);
    if (Crosses(rangeEnd, oldStart, newStart))
        rangeEnd = static_cast<float>(newStart + 1);
    if (Crosses(rangeEnd, oldStop, newStop))
        rangeEnd = static_cast<float>(newStop + 1);
}

void SE_SoundLevelDlgData::MoveSounds(std::map<long, long> const& moves)
{
    long const count = GetNbOfBuffer();
    if (count == 0)
        return;
    SE_SoundBufferIntrf* const selected = GetSoundBuffer(m_selection);
    float rangeStart = m_rangeStart;
    float rangeEnd = m_rangeEnd;

    std::vector<long> newStarts(static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i)
    {
        auto const found = moves.find(i);
        newStarts[static_cast<std::size_t>(i)] = found != moves.end() ? found->second : GetStartFrame(i);
    }
    std::vector<long> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0L);
    std::stable_sort(
        order.begin(), order.end(),
        [&](long a, long b)
        { return newStarts[static_cast<std::size_t>(a)] < newStarts[static_cast<std::size_t>(b)]; });

    long end = 0;
    long previousStart = std::numeric_limits<long>::min();
    bool changed = false;
    std::vector<long> newStops(static_cast<std::size_t>(count));
    for (std::size_t k = 0; k < order.size(); ++k)
    {
        long const i = order[k];
        long const start = newStarts[static_cast<std::size_t>(i)];
        if (start < end || start == previousStart)
            return;
        long const oldStart = GetStartFrame(i);
        long const oldStop = GetStopFrame(i);
        long const stop = start + (oldStop - oldStart);
        newStops[static_cast<std::size_t>(i)] = stop;
        CalculateNewRange(i, static_cast<long>(k), oldStart, oldStop, start, stop, rangeStart, rangeEnd);
        changed = changed || start != oldStart;
        previousStart = start;
        end = stop;
    }
    if (!changed)
        return;

    std::vector<AS_DopeSheetSoundCell> reordered;
    reordered.reserve(order.size());
    for (long i : order)
    {
        SE_SoundBufferDesc desc = GetSoundDesc(i);
        desc.m_startFrame = static_cast<std::uint32_t>(newStarts[static_cast<std::size_t>(i)]);
        desc.m_stopFrame = static_cast<std::uint32_t>(newStops[static_cast<std::size_t>(i)]);
        SetSoundDesc(i, desc);
        reordered.push_back((*m_cells)[static_cast<std::size_t>(i)]);
    }
    *m_cells = std::move(reordered);
    DropLevelPlayBack();
    m_selection = -1;
    for (long i = 0; i < count && selected; ++i)
        if (GetSoundBuffer(i) == selected)
            m_selection = static_cast<int>(i);
    Notify(SE_UpdateData::eFrames);
    SetRange(rangeStart, rangeEnd);
}

AS_DopeSheetSoundCell* SE_SoundLevelDlgData::CellCoveringFrame(long frame) const
{
    for (long i = 0; i < GetNbOfBuffer(); ++i)
        if (Valid(i) && GetStartFrame(i) <= frame && frame < GetStopFrame(i))
            return &(*m_cells)[static_cast<std::size_t>(i)];
    return nullptr;
}

namespace
{
// Passes a lip-sync run's progress on to its window and remembers whether the user cancelled it there (the
// window forgets that when it is hidden at the run's end).
class CancelWatch : public SE_SoundConverterProgressIntrf
{
public:
    explicit CancelWatch(SE_SoundConverterProgressIntrf& shown) : m_shown(shown) {}

    void Show() override { m_shown.Show(); }
    void Hide() override { m_shown.Hide(); }
    void SetBuffNumber(int count) override { m_shown.SetBuffNumber(count); }
    void SetMax(int max) override { m_shown.SetMax(max); }
    bool StepTo(int position) override
    {
        if (!m_shown.StepTo(position))
            m_cancelled = true;
        return !m_cancelled;
    }

    bool Cancelled() const { return m_cancelled; }

private:
    SE_SoundConverterProgressIntrf& m_shown;
    bool m_cancelled = false;
};
} // namespace

void SE_SoundLevelDlgData::ComputeLipSync(long index, QWidget* parent)
{
    if (!Valid(index) || !SE_SoundConverterFactory::_instance)
        return;
    CLipSyncProgress progress(1, parent);
    CancelWatch watch(progress);
    UT_SharedPtr<SE_SoundConverter> converter = SE_SoundConverterFactory::_instance->Converter();
    AS_DopeSheetSoundCell& cell = (*m_cells)[static_cast<std::size_t>(index)];
    // The recogniser clears the cell before it starts: a run the user cancels gives the cell back the
    // mouths it had, as the exposure sheet's does.
    AS_DopeSheetSoundCell const kept = cell;
    if (converter)
        converter->CoreLipSyncCompute(&cell, static_cast<double>(m_frameRate), &watch);
    progress.Hide();
    if (watch.Cancelled())
        cell = kept;
}

bool SE_SoundLevelDlgData::LipSyncExistAtFrame(long frame) const
{
    AS_DopeSheetSoundCell const* cell = CellCoveringFrame(frame);
    return cell && cell->LipSyncInfoExist();
}

bool SE_SoundLevelDlgData::GetLipSyncInfo(long frame, UT_String& name, int& mouth) const
{
    AS_DopeSheetSoundCell const* cell = CellCoveringFrame(frame);
    return cell && cell->GetLipSyncInfo(frame, mouth, name);
}

void SE_SoundLevelDlgData::SetLipSyncInfo(long frame, int mouth)
{
    if (AS_DopeSheetSoundCell* cell = CellCoveringFrame(frame))
        cell->SetLipSyncInfo(frame, mouth, true);
}

namespace
{

// One lane of the waveform: pairs folded into pixel columns, joined as one poly-line through each column's
// lowest, highest and last value. The line is turned into what it covers in device space as it grows: a line
// within a column or to the next one covers a vertical run of pixels in each, so every column is filled once
// as a single run; only a line that skips columns (a wave zoomed in past one pair per pixel) is drawn as one.
// The pixels are those the painter's one-pixel square-capped pen covers for the same poly-line.
class WaveLane
{
public:
    WaveLane(PL_DeviceContext& dc, int left, int lane, double scale)
        : m_dc(dc), m_origin(dc.GetOrigin()), m_lane(lane), m_scale(scale)
    {
        m_previous = Device(left, lane);
    }
    ~WaveLane()
    {
        QPainter* const painter = m_dc.GetPainter();
        QColor const colour = painter->pen().color();
        for (Run const& run : m_runs)
            painter->fillRect(QRect(run.x, run.low, 1, run.high - run.low + 1), colour);
        if (!m_lines.empty())
            painter->drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
    }
    WaveLane(WaveLane const&) = delete;
    WaveLane& operator=(WaveLane const&) = delete;

    // A column of count pairs: the line goes to its lowest value and, when it held more than one, on to its
    // highest and its last.
    void Column(int x, int low, int high, int last, std::size_t count)
    {
        LineTo(Device(x, Y(low)));
        if (count > 1)
        {
            LineTo(Device(x, Y(high)));
            LineTo(Device(x, Y(last)));
        }
    }

private:
    struct Run
    {
        int x;
        int low;
        int high;
    };

    int Y(int value) const { return m_lane + static_cast<int>(m_scale * value); }
    // In device coordinates, kept within the range the device context draws.
    QPoint Device(int x, int y) const
    {
        return {PL_DeviceContext::ClipCoord(x + m_origin.x), PL_DeviceContext::ClipCoord(y + m_origin.y)};
    }

    void LineTo(QPoint const& to)
    {
        QPoint const from = m_previous;
        m_previous = to;
        int const dx = to.x() - from.x();
        if (dx == 0)
            Cover(from.x(), from.y(), to.y());
        else if (dx == 1)
        {
            // A step to the next column: the pen stays in the first column until one row short of the end,
            // then covers the end point alone.
            int const dy = to.y() - from.y();
            if (dy >= 2)
                Cover(from.x(), from.y(), to.y() - 1);
            else if (dy <= -2)
                Cover(from.x(), to.y() + 1, from.y());
            else
                Cover(from.x(), from.y(), from.y());
            Cover(to.x(), to.y(), to.y());
        }
        else
            m_lines.emplace_back(from, to);
    }

    // Every run added to a column touches the one before it, as the line is continuous.
    void Cover(int x, int a, int b)
    {
        int const low = std::min(a, b);
        int const high = std::max(a, b);
        if (!m_runs.empty() && m_runs.back().x == x)
        {
            m_runs.back().low = std::min(m_runs.back().low, low);
            m_runs.back().high = std::max(m_runs.back().high, high);
        }
        else
            m_runs.push_back({x, low, high});
    }

    PL_DeviceContext& m_dc;
    UT_Point m_origin;
    int m_lane;
    double m_scale;
    QPoint m_previous;
    std::vector<Run> m_runs;
    std::vector<QLine> m_lines;
};

template <bool kSecond> int LaneValue(std::pair<char, char> const& pair)
{
    return kSecond ? pair.second : pair.first;
}

// The pairs are read while their position is left of the lane's end; pair i lies at left + i * step, in the
// column of its integer part. Each column is folded at once, from the index where the next column begins.
template <bool kSecond>
void DrawLane(PL_DeviceContext& dc, SE_WaveForm::const_iterator begin, SE_WaveForm::const_iterator end,
              int left, int width, int lane, double scale, double step)
{
    WaveLane drawn(dc, left, lane, scale);
    auto const count = static_cast<std::size_t>(std::distance(begin, end));
    auto const at = [&](std::size_t i) { return static_cast<double>(left) + static_cast<double>(i) * step; };
    std::size_t i = 0;
    while (i < count && at(i) < static_cast<double>(left + width))
    {
        auto const column = static_cast<int>(at(i));
        // The first pair of the next column.
        std::size_t next = i + 1;
        if (step > 0.0)
        {
            auto const guess = static_cast<std::size_t>(std::max((column + 1 - left) / step, 0.0));
            next = std::max(guess, i + 1);
            while (next > i + 1 && static_cast<int>(at(next - 1)) > column)
                --next;
            while (next < count && static_cast<int>(at(next)) == column)
                ++next;
        }
        else
            next = count;
        next = std::min(next, count);
        int low = LaneValue<kSecond>(begin[static_cast<long>(i)]);
        int high = low;
        for (std::size_t k = i + 1; k < next; ++k)
        {
            int const value = LaneValue<kSecond>(begin[static_cast<long>(k)]);
            low = std::min(low, value);
            high = std::max(high, value);
        }
        // The column ends when the next pair lies in another column; the last column of the lane stays open.
        if (next < count)
            drawn.Column(column, low, high, LaneValue<kSecond>(begin[static_cast<long>(next - 1)]), next - i);
        i = next;
    }
}

} // namespace

void SE_SoundLevelDlgData::DrawWave(long index, PL_DeviceContext& dc, float pixelsPerSecond,
                                    UT_Point const& topLeft, UT_Size const& size, float fromTime,
                                    float toTime, unsigned long colour, bool twoLanes) const
{
    SE_SoundBufferIntrf const* buffer = GetSoundBuffer(index);
    if (!buffer || !dc.GetPainter())
        return;
    int const middle = topLeft.y + size.height / 2;
    int const quarter = size.height >> 2;
    int const upper = topLeft.y + quarter;
    int const lower = topLeft.y + 3 * quarter;
    QPainter* painter = dc.GetPainter();
    bool const antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    dc.ChangePen(colour, 1);

    SE_SoundData::SoundFormat format;
    bool const known = buffer->GetSoundFormat(format);
    if (!buffer->IsDisplayable())
    {
        int const right = topLeft.x + size.width;
        if ((known && format.channels == 2) || twoLanes)
        {
            dc.MoveTo(UT_Point(topLeft.x, upper));
            dc.LineTo(UT_Point(right, upper));
            dc.MoveTo(UT_Point(topLeft.x, lower));
            dc.LineTo(UT_Point(right, lower));
        }
        else
        {
            dc.MoveTo(UT_Point(topLeft.x, middle));
            dc.LineTo(UT_Point(right, middle));
        }
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        return;
    }

    float const duration = known ? format.playTime : 0.0f;
    float const from = std::clamp(fromTime, 0.0f, std::max(duration, 0.0f));
    float const to = (toTime < 0.0f || toTime > duration) ? duration : toTime;
    std::pair<SE_SoundBufferIntrf::WaveFormIterator, SE_SoundBufferIntrf::WaveFormIterator> range;
    float span = 0.0f;
    bool stereo = false;
    if (buffer->GetWaveFormAmplitude(range, from, to, span, stereo))
    {
        auto const pairs = static_cast<double>(std::distance(range.first, range.second));
        if (pairs > 0)
        {
            double const step = static_cast<double>(pixelsPerSecond) * span / pairs;
            if (stereo || twoLanes)
            {
                double const scale = static_cast<double>(size.height) / 512.0;
                DrawLane<false>(dc, range.first, range.second, topLeft.x, size.width, upper, scale, step);
                DrawLane<true>(dc, range.first, range.second, topLeft.x, size.width, lower, scale, step);
            }
            else
            {
                double const scale = static_cast<double>(size.height) / 256.0;
                DrawLane<false>(dc, range.first, range.second, topLeft.x, size.width, middle, scale, step);
            }
        }
    }
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}

void SE_SoundLevelDlgData::DropLevelPlayBack()
{
    m_levelPlayBack.reset();
}

AS_SoundCol& SE_SoundLevelDlgData::InitLevelPlayBack()
{
    m_levelPlayBack = std::make_unique<AS_SoundCol>();
    for (long i = 0; i < GetNbOfBuffer(); ++i)
        if (SE_SoundBufferIntrf* buffer = GetSoundBuffer(i))
            m_levelPlayBack->emplace_back(buffer);
    return *m_levelPlayBack;
}
