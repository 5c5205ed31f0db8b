#include "SE_SingleWaveView.h"

#include "PL_DeviceContext.h"
#include "SE_MediaSoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelDlgData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

constexpr unsigned long kBlack = 0x000000;
constexpr unsigned long kWhite = 0xFFFFFF;
constexpr unsigned long kBlue = 0xFF0000;
constexpr unsigned long kGreen = 0x00FF00;
constexpr unsigned long kYellow = 0x00FFFF;
constexpr unsigned long kLoopGrey = 0x969696;
// The selection band leaves these rows free above and below.
constexpr int kBandTop = 8;
constexpr int kBandBottomMargin = 7;
// Envelope handles are squares of this side.
constexpr int kHandle = 8;

bool Within(int a, int b)
{
    return std::abs(a - b) < SE_WaveViewWithSel::kTolerance;
}

} // namespace

// ---- drag operations ----

float SE_SoundBufferDragOperation::GetCurrentStopTime() const
{
    return m_data->GetStopTime(m_clip);
}

float SE_SoundBufferDragOperation::GetCurrentStartTime() const
{
    return m_data->GetStartTime(m_clip);
}

long SE_SoundBufferDragOperation::GetCurrentStopFrame() const
{
    return m_data->GetStopFrame(m_clip);
}

bool SE_SoundBufferDragOperation::GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const
{
    return m_data->GetEnvelope(m_clip, envelope);
}

SE_SoundBufferDragStartStopTime::SE_SoundBufferDragStartStopTime(SE_SoundLevelDlgData* data, long clip,
                                                                 Drag_Type type, int x)
    : SE_SoundBufferDragOperation(data, clip), m_type(type),
      m_pressTime(static_cast<float>(x) / data->GetPixelPerSecond()), m_start(data->GetStartTime(clip)),
      m_stop(data->GetStopTime(clip))
{
}

void SE_SoundBufferDragStartStopTime::MouseDragged(UT_Point const& point)
{
    float const d = static_cast<float>(point.x) / m_data->GetPixelPerSecond() - m_pressTime;
    if (m_type == eStartOrStop)
    {
        if (d < 0.0f)
            m_type = eStart;
        else if (d > 0.0f)
            m_type = eStop;
        else
            return;
    }
    float const s = m_data->GetStartTime(m_clip);
    float const e = m_data->GetStopTime(m_clip);
    switch (m_type)
    {
    case eStop:
        m_stop = m_data->ClipStopTime(m_clip, e + d);
        break;
    case eStart:
        m_start = m_data->ClipStartTime(m_clip, s + d);
        break;
    case eBoth:
    {
        SE_SoundData::SoundFormat format;
        float const duration = m_data->GetSoundFormat(m_clip, format) ? format.playTime : e;
        m_start = s + d;
        m_stop = e + d;
        if (m_start < 0.0f)
        {
            m_start = 0.0f;
            m_stop = e - s;
        }
        if (m_stop > duration)
        {
            m_stop = duration;
            m_start = std::max(duration - (e - s), 0.0f);
        }
        break;
    }
    case eStartOrStop:
        break;
    }
}

void SE_SoundBufferDragStartStopTime::MouseUp()
{
    m_data->SetStartTimeStopTime(m_clip, m_start, m_stop);
}

SE_SoundBufferDragStopFrame::SE_SoundBufferDragStopFrame(SE_SoundLevelDlgData* data, long clip)
    : SE_SoundBufferDragOperation(data, clip), m_stopFrame(data->GetStopFrame(clip))
{
}

void SE_SoundBufferDragStopFrame::MouseDragged(UT_Point const& point)
{
    float const pps = m_data->GetPixelPerSecond();
    float const ppf = m_data->GetPixelPerFrame();
    float const frames = static_cast<float>(m_data->GetFrameRate()) *
                         ((static_cast<float>(point.x) + ppf / 2.0f) / pps - m_data->GetStartTime(m_clip));
    auto const f = static_cast<long>(static_cast<float>(m_data->GetStartFrame(m_clip)) + frames);
    m_stopFrame = m_data->ClipStopFrame(m_clip, f);
}

void SE_SoundBufferDragStopFrame::MouseUp()
{
    m_data->SetStopFrame(m_clip, m_stopFrame);
}

SE_SoundBufferDragEnvelopePoint::SE_SoundBufferDragEnvelopePoint(SE_SoundLevelDlgData* data, long clip,
                                                                 int index, bool upper, int x,
                                                                 UT_Rect const& lane)
    : SE_SoundBufferDragOperation(data, clip), m_upper(upper),
      m_pressTime(static_cast<float>(x) / data->GetPixelPerSecond() - data->GetStartTime(clip)),
      m_index(index), m_lane(lane)
{
    data->GetEnvelope(clip, m_atPress);
    if (m_index == -1 && m_atPress.AddPoint(m_pressTime))
    {
        auto const& points = m_atPress.GetPoints();
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].time == m_pressTime)
            {
                m_index = static_cast<int>(i);
                break;
            }
    }
    m_current = m_atPress;
}

void SE_SoundBufferDragEnvelopePoint::MouseDragged(UT_Point const& point)
{
    if (m_index == -1)
        return;
    m_current = m_atPress;
    if (point.y < m_lane.top - kRemoveDistance || point.y > m_lane.bottom + kRemoveDistance)
    {
        m_current.RemovePoint(static_cast<unsigned long>(m_index));
        return;
    }
    int const centre = m_lane.CenterPoint().y;
    int const a = m_upper ? m_lane.top : centre + 4;
    int const b = m_upper ? centre - 4 : m_lane.bottom;
    float const level = b != a ? 1.0f - static_cast<float>(point.y - a) / static_cast<float>(b - a) : 1.0f;
    float const time =
        static_cast<float>(point.x) / m_data->GetPixelPerSecond() - m_data->GetStartTime(m_clip);
    m_current.MovePoint(static_cast<unsigned long>(m_index), time, level, m_upper);
}

void SE_SoundBufferDragEnvelopePoint::MouseUp()
{
    if (m_index != -1)
        m_data->SetEnvelope(m_clip, m_current);
}

bool SE_SoundBufferDragEnvelopePoint::GetCurrentEnvelope(SE_EnvelopeDesc& envelope) const
{
    envelope = m_current;
    return !envelope.GetPoints().empty();
}

// ---- the wave with its selection ----

SE_WaveViewWithSel::SE_WaveViewWithSel()
{
    SetId(0);
}

SE_WaveViewWithSel::~SE_WaveViewWithSel() = default;

void SE_WaveViewWithSel::SetDisplayData(SE_SoundLevelDlgData* data)
{
    m_data = data;
}

bool SE_WaveViewWithSel::HasSelection() const
{
    return m_data && m_data->GetSelection() >= 0 && m_data->GetSelection() < m_data->GetNbOfBuffer();
}

float SE_WaveViewWithSel::GetSelectionStartTime() const
{
    return m_drag ? m_drag->GetCurrentStartTime() : m_data->GetStartTime(m_data->GetSelection());
}

float SE_WaveViewWithSel::GetSelectionStopTime() const
{
    return m_drag ? m_drag->GetCurrentStopTime() : m_data->GetStopTime(m_data->GetSelection());
}

long SE_WaveViewWithSel::GetSelectionStopFrame() const
{
    return m_drag ? m_drag->GetCurrentStopFrame() : m_data->GetStopFrame(m_data->GetSelection());
}

bool SE_WaveViewWithSel::GetSelectionEnvelope(SE_EnvelopeDesc& envelope) const
{
    return m_drag ? m_drag->GetCurrentEnvelope(envelope)
                  : m_data->GetEnvelope(m_data->GetSelection(), envelope);
}

float SE_WaveViewWithSel::GetNbOfSecondWidth() const
{
    if (!HasSelection())
        return 0.0f;
    float const s = GetSelectionStartTime();
    float const e = GetSelectionStopTime();
    auto const n = static_cast<float>(m_data->GetLooping(m_data->GetSelection()));
    SE_SoundData::SoundFormat format;
    float const d = m_data->GetSoundFormat(m_data->GetSelection(), format) ? format.playTime : 0.0f;
    float const seconds = n * (e - s) + d - (e - s);
    return std::ceil(seconds * 10.0f) / 10.0f;
}

void SE_WaveViewWithSel::UpdateDisplaySize(int height)
{
    if (!HasSelection())
        return;
    auto width = static_cast<int>(m_data->GetPixelPerSecond() * (GetNbOfSecondWidth() + 0.5f));
    if (GetSuperView())
        width = std::max(width, GetSuperView()->GetViewSize().width);
    ResizeViewTo(width, height);
}

void SE_WaveViewWithSel::CalcSelRect(UT_Rect& selRect, UT_Rect& loopRect, float pps) const
{
    selRect = UT_Rect();
    loopRect = UT_Rect();
    if (!HasSelection())
        return;
    float const s = GetSelectionStartTime();
    float const e = GetSelectionStopTime();
    auto const n = static_cast<float>(m_data->GetLooping(m_data->GetSelection()));
    int const bottom = GetViewSize().height - kBandBottomMargin;
    selRect = UT_Rect(static_cast<int>(s * pps), kBandTop, static_cast<int>(e * pps + 1.0f), bottom);
    loopRect = UT_Rect(selRect.left, kBandTop, static_cast<int>(1.0f + (n * (e - s) + s) * pps), bottom);
}

bool SE_WaveViewWithSel::DoLineHitDetection(int x, int y, UT_Point const& p1, UT_Point const& p2)
{
    if (!(std::min(p1.x, p2.x) < x && x < std::max(p1.x, p2.x)))
        return false;
    float const t = static_cast<float>(x - p1.x) / static_cast<float>(p2.x - p1.x);
    auto const lineY = static_cast<int>(static_cast<float>(p1.y) + t * static_cast<float>(p2.y - p1.y));
    return Within(y, lineY);
}

int SE_WaveViewWithSel::UpperY(UT_Rect const& r, float level)
{
    int const h2 = (r.bottom - r.top - 8) / 2;
    return static_cast<int>(static_cast<float>(r.CenterPoint().y - 4) - static_cast<float>(h2) * level);
}

int SE_WaveViewWithSel::LowerY(UT_Rect const& r, float level)
{
    int const h2 = (r.bottom - r.top - 8) / 2;
    return static_cast<int>(static_cast<float>(r.bottom) - static_cast<float>(h2) * level);
}

int SE_WaveViewWithSel::StopMarkerX(UT_Rect const& r, float pps) const
{
    long const clip = m_data->GetSelection();
    auto const frames = static_cast<float>(GetSelectionStopFrame() - m_data->GetStartFrame(clip));
    return r.left + static_cast<int>(frames / static_cast<float>(m_data->GetFrameRate()) * pps);
}

void SE_WaveViewWithSel::OnDraw(PL_DeviceContext& dc)
{
    if (!HasSelection())
        return;
    float const pps = m_data->GetPixelPerSecond();
    UT_Rect sel;
    UT_Rect loop;
    CalcSelRect(sel, loop, pps);
    dc.ChangePen(m_data->GetZorvaneSoundColor(), 1);
    dc.ChangeBrush(m_data->GetZorvaneSoundColor());
    dc.FillRect(sel);
    DrawWave(dc, loop, pps);
    DrawEnvelope(dc, loop, pps);
    DrawStartFrame(dc, loop);
    DrawStopFrame(dc, loop, pps);
}

void SE_WaveViewWithSel::DrawWave(PL_DeviceContext& dc, UT_Rect const&, float pps)
{
    long const clip = m_data->GetSelection();
    SE_SoundData::SoundFormat format;
    float const duration = m_data->GetSoundFormat(clip, format) ? format.playTime : 0.0f;
    float const s = GetSelectionStartTime();
    float const e = GetSelectionStopTime();
    long const n = m_data->GetLooping(clip);
    UT_Rect visible;
    if (!dc.GetClipRect(visible))
        return;
    int const height = GetViewSize().height;
    // One stretch of the file in a colour, placed at x, drawn only where it is visible.
    auto const piece = [&](float from, float to, float x, unsigned long colour)
    {
        float const width = (to - from) * pps;
        float const left = std::max(x, static_cast<float>(visible.left));
        float const right = std::min(x + width, static_cast<float>(visible.right));
        if (!(right > left))
            return;
        float const start = from + (left - x) / pps;
        m_data->DrawWave(clip, dc, pps, UT_Point(static_cast<int>(left), 0),
                         UT_Size(static_cast<int>(right - left), height), start, to, colour, true);
    };
    if (n < 2)
    {
        piece(0.0f, duration, 0.0f, kBlack);
        return;
    }
    piece(0.0f, e, 0.0f, kBlack);
    float const stretch = (e - s) * pps;
    for (long i = 1; i < n; ++i)
        piece(s, e, e * pps + static_cast<float>(i - 1) * stretch, kLoopGrey);
    piece(e, duration, e * pps + static_cast<float>(n - 1) * stretch, kBlack);
}

void SE_WaveViewWithSel::DrawEnvelope(PL_DeviceContext& dc, UT_Rect const& r, float pps)
{
    dc.ChangePen(kBlue, 1);
    SE_EnvelopeDesc envelope(8);
    auto const handle = [&](int x, int y)
    {
        UT_Rect const box(x - kHandle / 2, y - kHandle / 2, x + kHandle / 2, y + kHandle / 2);
        dc.ChangeBrush(kWhite);
        dc.FillRect(box);
        dc.FrameRect(box);
    };
    if (!GetSelectionEnvelope(envelope))
    {
        dc.MoveTo(UT_Point(r.left, LowerY(r, 1.0f)));
        dc.LineTo(UT_Point(r.right, LowerY(r, 1.0f)));
        handle(r.left, UpperY(r, 1.0f));
        handle(r.left, LowerY(r, 1.0f));
        return;
    }
    auto const& points = envelope.GetPoints();
    auto const pointX = [&](float t) { return r.left + static_cast<int>(pps * t); };
    for (bool upper : {true, false})
    {
        auto const y = [&](auto const& p) { return upper ? UpperY(r, p.level1) : LowerY(r, p.level2); };
        dc.MoveTo(UT_Point(r.left, y(points.front())));
        for (auto const& p : points)
            dc.LineTo(UT_Point(pointX(p.time), y(p)));
        if (pointX(points.back().time) < r.right)
            dc.LineTo(UT_Point(r.right, y(points.back())));
    }
    for (auto const& p : points)
    {
        handle(pointX(p.time), UpperY(r, p.level1));
        handle(pointX(p.time), LowerY(r, p.level2));
    }
}

void SE_WaveViewWithSel::DrawStartFrame(PL_DeviceContext& dc, UT_Rect const& r)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", m_data->GetStartFrame(m_data->GetSelection()) + 1);
    UT_String const label(text);
    int fontHeight = 0;
    int descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    int const ascent = fontHeight - descent;
    int const textWidth = dc.GetTextSize(label);
    dc.ChangePen(kGreen, 1);
    dc.ChangeBrush(kGreen);
    UT_Rect const box(r.left + 1, kBandTop, r.left + textWidth + 5, ascent + 12);
    dc.FillRect(box);
    dc.FillRect(UT_Rect(r.left, kBandTop, r.left + 2, GetViewSize().height));
    dc.ChangePen(kBlack, 1);
    dc.DrawText(label, UT_Point(box.left + 2, ascent + 10 - descent), kBlack);
}

void SE_WaveViewWithSel::DrawStopFrame(PL_DeviceContext& dc, UT_Rect const& r, float pps)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", GetSelectionStopFrame() + 1);
    UT_String const label(text);
    int fontHeight = 0;
    int descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    int const ascent = fontHeight - descent;
    int const textWidth = dc.GetTextSize(label);
    int const x = StopMarkerX(r, pps);
    dc.ChangePen(kYellow, 1);
    dc.ChangeBrush(kYellow);
    dc.FillRect(UT_Rect(x - 2, kBandTop, x, GetViewSize().height));
    UT_Rect const box(x - (textWidth + 4), kBandTop, x, ascent + 12);
    dc.FillRect(box);
    dc.ChangePen(kBlack, 1);
    dc.DrawText(label, UT_Point(box.left + 2, ascent + 10 - descent), kBlack);
}

std::unique_ptr<SE_SoundBufferDragOperation> SE_WaveViewWithSel::HitTest(int x, int y)
{
    long const clip = m_data->GetSelection();
    float const pps = m_data->GetPixelPerSecond();
    UT_Rect sel;
    UT_Rect r;
    CalcSelRect(sel, r, pps);

    if (Within(x, StopMarkerX(r, pps)))
        return std::make_unique<SE_SoundBufferDragStopFrame>(m_data, clip);

    SE_EnvelopeDesc envelope(8);
    bool const hasPoints = m_data->GetEnvelope(clip, envelope);
    auto const& points = envelope.GetPoints();
    auto const pointX = [&](float t) { return r.left + static_cast<int>(pps * t); };
    auto const onHandle = [&](int hx, int hy) { return Within(x, hx) && Within(y, hy); };
    if (hasPoints)
    {
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            int const px = pointX(points[i].time);
            for (bool upper : {true, false})
                if (onHandle(px, upper ? UpperY(r, points[i].level1) : LowerY(r, points[i].level2)))
                    return std::make_unique<SE_SoundBufferDragEnvelopePoint>(
                        m_data, clip, static_cast<int>(i), upper, x, r);
        }
    }
    else
    {
        for (bool upper : {true, false})
            if (onHandle(r.left, upper ? UpperY(r, 1.0f) : LowerY(r, 1.0f)))
                return std::make_unique<SE_SoundBufferDragEnvelopePoint>(m_data, clip, -1, upper, x, r);
    }

    bool const nearRight = Within(x, sel.right);
    bool const nearLeft = Within(x, sel.left);
    if (nearRight || nearLeft)
    {
        auto type = SE_SoundBufferDragStartStopTime::eStop;
        if (nearLeft)
            type = nearRight ? SE_SoundBufferDragStartStopTime::eStartOrStop
                             : SE_SoundBufferDragStartStopTime::eStart;
        return std::make_unique<SE_SoundBufferDragStartStopTime>(m_data, clip, type, x);
    }

    for (bool upper : {true, false})
    {
        std::vector<UT_Point> line;
        if (hasPoints)
        {
            auto const py = [&](auto const& p) { return upper ? UpperY(r, p.level1) : LowerY(r, p.level2); };
            line.emplace_back(r.left, py(points.front()));
            for (auto const& p : points)
                line.emplace_back(pointX(p.time), py(p));
            line.emplace_back(r.right, py(points.back()));
        }
        else
        {
            int const full = upper ? UpperY(r, 1.0f) : LowerY(r, 1.0f);
            line = {UT_Point(r.left, full), UT_Point(r.right, full)};
        }
        for (std::size_t i = 0; i + 1 < line.size(); ++i)
            if (DoLineHitDetection(x, y, line[i], line[i + 1]))
                return std::make_unique<SE_SoundBufferDragEnvelopePoint>(m_data, clip, -1, upper, x, r);
    }

    if (sel.PtInRect(UT_Point(x, y)))
        return std::make_unique<SE_SoundBufferDragStartStopTime>(m_data, clip,
                                                                 SE_SoundBufferDragStartStopTime::eBoth, x);
    return nullptr;
}

void SE_WaveViewWithSel::OnMouseDown(int x, int y)
{
    if (!HasSelection() || m_drag)
        return;
    m_drag = HitTest(x, y);
    if (m_drag)
        StartPulse();
}

void SE_WaveViewWithSel::OnPulse()
{
    if (!m_drag)
    {
        StopPulse();
        return;
    }
    UT_Point mouse;
    if (!GetCursorPosition(mouse))
        return;
    CWnd2ViewPoint(mouse);
    m_drag->MouseDragged(mouse);
    UpdateDisplaySize(GetViewSize().height);
    Refresh(true);
    if (SE_View* super = GetSuperView())
    {
        UT_Point const inSuper(mouse.x + GetViewPosition().x - super->GetImagePosition().x,
                               mouse.y + GetViewPosition().y - super->GetImagePosition().y);
        if (super->AutoScrollImage(inSuper))
            Refresh(true);
    }
}

void SE_WaveViewWithSel::OnMouseUp(int, int)
{
    StopPulse();
    if (std::unique_ptr<SE_SoundBufferDragOperation> drag = std::move(m_drag))
        drag->MouseUp();
    UpdateDisplaySize(GetViewSize().height);
    Refresh(true);
}

bool SE_WaveViewWithSel::OnAdjustCursor(int x, int)
{
    if (m_drag || !HasSelection())
        return false;
    float const pps = m_data->GetPixelPerSecond();
    UT_Rect sel;
    UT_Rect r;
    CalcSelRect(sel, r, pps);
    SE_EnvelopeDesc envelope(8);
    bool const implicitHandles = !m_data->GetEnvelope(m_data->GetSelection(), envelope);
    bool const onLeft = Within(x, sel.left) && !implicitHandles;
    if (onLeft || Within(x, sel.right) || Within(x, StopMarkerX(r, pps)))
    {
        ChangeCursor(RM_CursorManagerInterface::eSizeHor);
        return true;
    }
    return false;
}

// ---- the strip ----

SE_SingleWaveView::SE_SingleWaveView(int height) : m_height(height)
{
    SetId(kId);
}

SE_SingleWaveView::~SE_SingleWaveView()
{
    m_scrubbing = false;
    StopScrubbing();
}

void SE_SingleWaveView::OnCreateInit()
{
    m_ruler = new SE_Ruler(nullptr);
    m_ruler->SetSuperView(this);
    m_ruler->CreateInit();
    m_wave = new SE_WaveViewWithSel;
    m_wave->SetSuperView(this);
    m_wave->CreateInit();
    m_wave->MoveViewBy(0, SE_Ruler::kHeight + 1);
    m_wave->SetDisplayData(nullptr);
    m_height -= SE_Ruler::kHeight;
    m_wave->ResizeViewTo(m_wave->GetViewSize().width, m_height);
    SetScrollUnit(UT_Point(20, 0));
}

void SE_SingleWaveView::SetDisplayData(SE_SoundLevelDlgData* data)
{
    m_data = data;
    m_pointerTime = -1.0f;
    if (m_wave)
        m_wave->SetDisplayData(data);
    UpdateDisplay();
    ScrollImageTo(0, 0);
}

void SE_SingleWaveView::UpdateDisplay()
{
    if (!m_wave)
        return;
    if (m_data)
    {
        float const pps = m_data->GetPixelPerSecond();
        m_ruler->SetRulerData(0.0f, static_cast<float>(m_data->GetLastStopFrame() + 100), pps / 1000.0f,
                              0.001f, 3);
        ResizeImageTo(static_cast<int>((m_wave->GetNbOfSecondWidth() + 0.5f) * pps), GetImageSize().height);
    }
    m_wave->UpdateDisplaySize(m_height);
}

void SE_SingleWaveView::ResizeImageBy(int dw, int dh)
{
    SE_View::ResizeImageBy(dw, dh);
    if (m_ruler)
        m_ruler->ResizeViewBy(dw, 0);
}

void SE_SingleWaveView::SetPlaybackPointer(float time, PointerScrollType scroll)
{
    if (time == -1.0f || !m_data)
    {
        m_pointerTime = -1.0f;
        Refresh(true);
        return;
    }
    long const clip = m_data->GetSelection();
    float const s = m_data->GetStartTime(clip);
    float const e = m_data->GetStopTime(clip);
    auto const n = static_cast<float>(m_data->GetLooping(clip));
    float const t = std::clamp(time, s, std::max(s, s + (e - s) * n));
    float const pps = m_data->GetPixelPerSecond();
    auto const x = static_cast<int>(t * pps);
    bool scrolled = false;
    if (scroll == eKeepPlace)
    {
        int const dx = x - static_cast<int>(std::max(m_pointerTime, 0.0f) * pps);
        if (dx != 0)
            scrolled = ScrollPinnedImageBy(dx, 0);
    }
    else
    {
        int const left = GetImagePosition().x;
        int const width = GetViewSize().width;
        if (x >= left && x <= left + width)
            scrolled = AutoScrollImage(UT_Point(x - left, 0));
        else if (x > left + width)
            scrolled = ScrollPinnedImageTo(scroll == eShowAtRight ? x - width : x, GetImagePosition().y);
        else
            scrolled = ScrollPinnedImageTo(x, GetImagePosition().y);
    }
    if (t != m_pointerTime)
    {
        m_pointerTime = t;
        Refresh(scrolled);
    }
    else if (scrolled)
        Refresh(true);
}

void SE_SingleWaveView::Draw(PL_DeviceContext& dc, bool onlyPointer)
{
    if (!onlyPointer)
        SE_View::Draw(dc, false);
    if (m_pointerTime < 0.0f || !m_data || !IsVisible())
        return;
    FocusDraw(dc);
    m_pointerDisplay.DrawPointer(dc, 1, GetViewSize().height - 1,
                                 static_cast<int>(m_pointerTime * m_data->GetPixelPerSecond()), onlyPointer);
}

void SE_SingleWaveView::MouseDown(int x, int y)
{
    if (!m_data || m_data->GetSelection() < 0)
        return;
    int const vx = x + GetImagePosition().x;
    int const vy = y + GetImagePosition().y;
    if (FindEnabledView(vx, vy) != m_ruler)
    {
        SE_View::MouseDown(x, y);
        return;
    }
    if (m_pointerTime >= 0.0f && std::abs(vx - m_ruler->GetValuePosition(m_pointerTime)) < 12)
    {
        m_scrubbing = true;
        m_pressX = vx;
        StartScrubbing(m_pointerTime - m_data->GetStartTime(m_data->GetSelection()));
        StartPulse();
    }
    else
        SetPlaybackPointer(m_ruler->CalcValue(vx), eShowAtRight);
    sLastViewClicked = this;
}

void SE_SingleWaveView::StartScrubbing(float time)
{
    if (!m_data || !m_data->ScrubbingEnabled() || !SE_MediaSoundServices::m_impl)
        return;
    StopScrubbing();
    m_scrubPlayer =
        SE_MediaSoundServices::m_impl->CreateBufferPlayer(m_data->GetSoundBuffer(m_data->GetSelection()));
    if (m_scrubPlayer)
        m_scrubPlayer->StartScrubbing(time, 2.0f);
}

void SE_SingleWaveView::DoScrub(float time)
{
    if (m_scrubPlayer && m_data)
        m_scrubPlayer->DoScrubbing(time - m_data->GetStartTime(m_data->GetSelection()));
    SetPlaybackPointer(time, eShowAtRight);
}

void SE_SingleWaveView::StopScrubbing()
{
    if (!m_scrubPlayer)
        return;
    m_scrubPlayer->StopScrubbing();
    m_scrubPlayer.reset();
}

void SE_SingleWaveView::OnPulse()
{
    if (!m_scrubbing)
    {
        StopPulse();
        StopScrubbing();
        return;
    }
    UT_Point mouse;
    if (!GetCursorPosition(mouse))
        return;
    CWnd2ViewPoint(mouse);
    DoScrub(m_ruler->CalcValue(mouse.x));
}

void SE_SingleWaveView::OnMouseUp(int, int)
{
    m_scrubbing = false;
    StopPulse();
    StopScrubbing();
}
