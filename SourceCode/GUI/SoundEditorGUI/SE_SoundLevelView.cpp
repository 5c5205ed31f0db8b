#include "SE_SoundLevelView.h"

#include "AS_SoundLevel.h"
#include "PL_DeviceContext.h"
#include "SE_MediaSoundServices.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelEditorDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{

// How near the pointer or a range handle a press on the ruler counts as on it.
constexpr int kNear = 12;

bool Near(int x, int at)
{
    return at - kNear < x && x < at + kNear;
}

} // namespace

// ---- drag operations ----

SE_SoundLevelDragStartFrame::SE_SoundLevelDragStartFrame(SE_SoundLevelDlgData* data, long clip, long frame)
    : SE_SoundLevelDragOperation(data, clip), m_current(frame)
{
}

void SE_SoundLevelDragStartFrame::MouseDragged(long frame)
{
    m_current = m_data->ClipStartFrame(m_clip, frame);
}

void SE_SoundLevelDragStartFrame::MouseUp()
{
    m_data->SetStartFrame(m_clip, m_current);
}

void SE_SoundLevelDragStartFrame::GetStartAndStopFrame(long clip, long& start, long& stop) const
{
    start = clip == m_clip ? m_current : m_data->GetStartFrame(clip);
    stop = m_data->GetStopFrame(clip);
}

SE_SoundLevelDragStopFrame::SE_SoundLevelDragStopFrame(SE_SoundLevelDlgData* data, long clip, long frame)
    : SE_SoundLevelDragOperation(data, clip), m_current(frame)
{
}

void SE_SoundLevelDragStopFrame::MouseDragged(long frame)
{
    m_current = m_data->ClipStopFrame(m_clip, frame);
}

void SE_SoundLevelDragStopFrame::MouseUp()
{
    m_data->SetStopFrame(m_clip, m_current);
}

void SE_SoundLevelDragStopFrame::GetStartAndStopFrame(long clip, long& start, long& stop) const
{
    start = m_data->GetStartFrame(clip);
    stop = clip == m_clip ? m_current : m_data->GetStopFrame(clip);
}

SE_SoundLevelDragClip::SE_SoundLevelDragClip(SE_SoundLevelDlgData* data, long clip, long frame)
    : SE_SoundLevelDragOperation(data, clip), m_grabOffset(frame - data->GetStartFrame(clip))
{
    InitSpanList(data->GetStartFrame(clip));
}

void SE_SoundLevelDragClip::InitSpanList(long start)
{
    m_spans.clear();
    for (long i = 0; i < m_data->GetNbOfBuffer(); ++i)
    {
        auto const length = static_cast<std::int32_t>(m_data->GetStopFrame(i) - m_data->GetStartFrame(i));
        if (i == m_clip)
            m_span = SpanLayout::Span{static_cast<std::int32_t>(start), length};
        else
            m_spans.push_back(SpanLayout::Span{static_cast<std::int32_t>(m_data->GetStartFrame(i)), length});
    }
}

void SE_SoundLevelDragClip::MouseDragged(long frame)
{
    // Every step starts again from the stored places, so that clips pushed aside come back.
    InitSpanList(std::max(frame - m_grabOffset, 0L));
    SpanLayout::ArrangeSpan(m_spans, m_span);
}

void SE_SoundLevelDragClip::GetStartAndStopFrame(long clip, long& start, long& stop) const
{
    SpanLayout::Span const* span = &m_span;
    if (clip != m_clip)
    {
        std::size_t const at = static_cast<std::size_t>(clip < m_clip ? clip : clip - 1);
        if (at >= m_spans.size())
        {
            start = m_data->GetStartFrame(clip);
            stop = m_data->GetStopFrame(clip);
            return;
        }
        span = &m_spans[at];
    }
    start = span->m_start;
    stop = span->End();
}

void SE_SoundLevelDragClip::MouseUp()
{
    std::map<long, long> moves;
    for (long i = 0; i < m_data->GetNbOfBuffer(); ++i)
    {
        long start = 0;
        long stop = 0;
        GetStartAndStopFrame(i, start, stop);
        if (start != m_data->GetStartFrame(i))
            moves[i] = start;
    }
    m_data->MoveSounds(moves);
}

// ---- the strip ----

SE_SoundLevelView::SE_SoundLevelView(SE_SoundLevelDlgData* data, int height)
    : m_data(data), m_clipHeight(height)
{
    SetId(kId);
}

SE_SoundLevelView::~SE_SoundLevelView()
{
    StopScrubbing();
    m_drag.reset();
    if (m_data)
        m_data->RemoveObserver(this);
}

float SE_SoundLevelView::GetPixelPerFrame() const
{
    return m_data ? m_data->GetPixelPerFrame() : 1.0f;
}

namespace
{
constexpr int kMaxStripWidth = 1 << 28;
} // namespace

int SE_SoundLevelView::StripWidth() const
{
    long const frames = (m_data ? m_data->GetLastStopFrame() : 0) + kTrailingFrames;
    // Bounded, so that no zoom or length makes a width the view's integer arithmetic cannot hold.
    double const width = static_cast<double>(GetPixelPerFrame()) * static_cast<double>(frames);
    return static_cast<int>(std::clamp(width, 0.0, static_cast<double>(kMaxStripWidth)));
}

void SE_SoundLevelView::ApplyScrollUnit()
{
    float const ppf = GetPixelPerFrame();
    SetScrollUnit(UT_Point(ppf > 19.0f ? static_cast<int>(ppf) : 20, 0));
}

void SE_SoundLevelView::OnCreateInit()
{
    m_ruler = new SE_Ruler(m_data);
    m_ruler->SetSuperView(this);
    m_ruler->CreateInit();
    if (!m_data)
        return;
    m_data->AddObserver(this);
    int const width = StripWidth();
    ResizeImageTo(width, GetImageSize().height);
    ApplyScrollUnit();
    m_ruler->ResizeViewTo(width, SE_Ruler::kHeight);
    m_data->SetRange(static_cast<float>(m_data->GetFirstStartFrame() + 1),
                     static_cast<float>(m_data->GetLastStopFrame() + 1));
    m_ruler->EnableRange(true);
    m_clipHeight -= SE_Ruler::kHeight;
    ReInitDisplay();
    // The ruler needs its scale before the first press on it.
    UpdateDisplay();
}

void SE_SoundLevelView::ReInitDisplay()
{
    for (SE_View* sub : std::vector<SE_View*>(GetSubViews()))
        if (sub != m_ruler)
            delete sub;
    if (!m_data)
        return;
    for (long i = 0; i < m_data->GetNbOfBuffer(); ++i)
    {
        auto* wave = new SE_WaveViewForSoundLevel(m_clipHeight);
        wave->CreateInit();
        wave->SetSuperView(this);
        wave->MoveViewBy(0, kClipTop);
        wave->SetDisplayData(i);
    }
}

void SE_SoundLevelView::UpdateDisplay()
{
    if (!m_data)
        return;
    if (!m_drag)
    {
        int const width = StripWidth();
        ResizeImageTo(width, GetImageSize().height);
        ApplyScrollUnit();
        if (m_ruler)
        {
            m_ruler->ResizeViewTo(width, SE_Ruler::kHeight);
            m_ruler->SetRulerData(0.0f, static_cast<float>(m_data->GetLastStopFrame() + kTrailingFrames),
                                  GetPixelPerFrame(), 1.0f, 0);
        }
    }
    for (SE_View* sub : GetSubViews())
        if (auto* wave = dynamic_cast<SE_WaveViewForSoundLevel*>(sub))
            wave->UpdateDisplay();
}

void SE_SoundLevelView::ResizeImageBy(int dw, int dh)
{
    SE_View::ResizeImageBy(dw, dh);
    if (m_ruler)
        m_ruler->ResizeViewBy(dw, 0);
}

void SE_SoundLevelView::OnUpdateSoundData(SE_UpdateData const& data)
{
    if (data.GetFlags() == SE_UpdateData::eFrames)
        UpdateDisplay();
}

void SE_SoundLevelView::ExtendPlaybackRange()
{
    if (!m_data)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    float const newStart = std::min(start, static_cast<float>(m_data->GetFirstStartFrame() + 1));
    float const newEnd = std::max(end, static_cast<float>(m_data->GetLastStopFrame() + 1));
    if (newStart != start || newEnd != end)
    {
        m_data->SetRange(newStart, newEnd);
        if (m_ruler)
            m_ruler->EnableRange(true);
    }
}

int SE_SoundLevelView::PointerX(int frame) const
{
    return static_cast<int>((frame + 0.5) * static_cast<double>(GetPixelPerFrame()));
}

void SE_SoundLevelView::SetPlaybackPointer(int frame, PointerScrollType scroll)
{
    int const f = std::max(frame, 1);
    int const x = PointerX(f);
    bool scrolled = false;
    if (scroll == eKeepPlace)
    {
        int const oldX = PointerX(m_pointer);
        if (x != oldX)
        {
            ScrollPinnedImageBy(x - oldX, 0);
            scrolled = true;
        }
    }
    else
    {
        int const left = GetImagePosition().x;
        int const width = GetViewSize().width;
        if (x < left)
        {
            ScrollPinnedImageTo(x, GetImagePosition().y);
            scrolled = true;
        }
        else if (x > left + width)
        {
            ScrollPinnedImageTo(scroll == eShowAtRight ? x - width : x, GetImagePosition().y);
            scrolled = true;
        }
    }
    if (f != m_pointer)
    {
        m_pointer = f;
        if (!scrolled)
            Refresh(false);
        if (m_controller)
            m_controller->SetFramePointer();
    }
    if (scrolled)
        Refresh(true);
}

void SE_SoundLevelView::Draw(PL_DeviceContext& dc, bool overlayOnly)
{
    if (!overlayOnly)
        SE_View::Draw(dc, false);
    if (m_pointer < 0 || !IsVisible())
        return;
    if (!m_data)
    {
        m_pointer = -1;
        return;
    }
    FocusDraw(dc);
    m_pointerDisplay.DrawPointer(dc, 1, GetViewSize().height - 1, PointerX(m_pointer), overlayOnly);
}

void SE_SoundLevelView::MouseDown(int x, int y)
{
    int const vx = x + GetImagePosition().x;
    int const vy = y + GetImagePosition().y;
    if (m_ruler && m_data && FindEnabledView(vx, vy) == m_ruler)
    {
        if (Near(vx, m_ruler->GetValuePosition(static_cast<float>(m_pointer) + 0.5f)))
        {
            m_scrubbing = true;
            StartScrubbing();
            StartPulse();
            DoScrub(m_pointer - 1);
            sLastViewClicked = this;
            return;
        }
        float start = 0.0f;
        float end = 0.0f;
        m_data->GetRange(start, end);
        if (!Near(vx, m_ruler->GetValuePosition(start)) && !Near(vx, m_ruler->GetValuePosition(end)))
        {
            SetPlaybackPointer(static_cast<int>(m_ruler->CalcValue(vx)), eShowAtRight);
            sLastViewClicked = this;
            return;
        }
    }
    SE_View::MouseDown(x, y);
}

void SE_SoundLevelView::OnMouseUp(int, int)
{
    m_scrubbing = false;
    StopPulse();
    StopScrubbing();
}

void SE_SoundLevelView::OnPulse()
{
    UT_Point mouse;
    if (!GetCursorPosition(mouse))
        return;
    CWnd2ViewPoint(mouse);
    if (m_scrubbing)
    {
        int const v = m_ruler ? static_cast<int>(m_ruler->CalcValue(mouse.x)) : m_pointer;
        if (v != m_pointer)
        {
            DoScrub(v - 1);
            SetPlaybackPointer(v, eShowAtRight);
        }
        return;
    }
    if (!m_drag)
    {
        StopPulse();
        StopScrubbing();
        return;
    }
    float const ppf = GetPixelPerFrame();
    auto const a = static_cast<int>(ppf * 0.5f + static_cast<float>(mouse.x - m_dragOffset));
    auto const v = static_cast<long>(m_ruler ? m_ruler->CalcValue(a) : 0.0f);
    m_drag->MouseDragged(v);
    UpdateDisplay();
    Refresh(true);
    if (AutoScrollImage(UT_Point(mouse.x - GetImagePosition().x, mouse.y - GetImagePosition().y)))
        Refresh(true);
}

void SE_SoundLevelView::StartDrag(drag_type type, long clip, int x)
{
    if (!m_data || !m_ruler)
        return;
    float const ppf = GetPixelPerFrame();
    auto const f = static_cast<long>(m_ruler->CalcValue(x) - 1.0f);
    m_dragOffset = static_cast<int>(static_cast<float>(x) - static_cast<float>(f) * ppf);
    if (type == eDragStopFrame)
        m_dragOffset = static_cast<int>(static_cast<float>(m_dragOffset) - ppf);
    switch (type)
    {
    case eDragStartFrame:
        m_drag = std::make_unique<SE_SoundLevelDragStartFrame>(m_data, clip, f);
        break;
    case eDragStopFrame:
        m_drag = std::make_unique<SE_SoundLevelDragStopFrame>(m_data, clip, f);
        break;
    case eDragClip:
        m_drag = std::make_unique<SE_SoundLevelDragClip>(m_data, clip, f);
        break;
    }
    StartPulse();
}

void SE_SoundLevelView::StopDrag()
{
    StopPulse();
    if (std::unique_ptr<SE_SoundLevelDragOperation> drag = std::move(m_drag))
        drag->MouseUp();
    UpdateDisplay();
    Refresh(true);
}

void SE_SoundLevelView::StartScrubbing()
{
    if (!m_data || !m_data->ScrubbingEnabled() || !SE_MediaSoundServices::m_impl)
        return;
    std::vector<SE_MediaSoundClip> clips;
    for (AS_SoundColElem const& element : m_data->InitLevelPlayBack())
        if (element.m_buffer)
        {
            SE_SoundBufferDesc const& desc = element.m_buffer->GetProperties();
            clips.push_back(
                {element.m_buffer, static_cast<int>(desc.m_startFrame), static_cast<int>(desc.m_stopFrame)});
        }
    m_scrubPlayer = SE_MediaSoundServices::m_impl->CreateTrackPlayer(
        clips, static_cast<int>(m_data->GetFrameRate()), static_cast<int>(m_data->GetLastStopFrame()));
    if (m_scrubPlayer)
        m_scrubPlayer->StartFrameMode();
}

void SE_SoundLevelView::DoScrub(int frame)
{
    if (m_scrubPlayer && m_data)
        m_scrubPlayer->DoFrameMode(frame, static_cast<float>(m_data->GetFrameRate()));
}

void SE_SoundLevelView::StopScrubbing()
{
    if (!m_scrubPlayer)
        return;
    m_scrubPlayer->StopFrameMode();
    m_scrubPlayer.reset();
}

void SE_SoundLevelView::GetStartAndStopFrame(long clip, long& start, long& stop) const
{
    if (m_drag)
    {
        m_drag->GetStartAndStopFrame(clip, start, stop);
        return;
    }
    start = m_data ? m_data->GetStartFrame(clip) : 0;
    stop = m_data ? m_data->GetStopFrame(clip) : 0;
}

void SE_SoundLevelView::GetStartAndStopTime(long clip, float& start, float& stop) const
{
    start = m_data ? m_data->GetStartTime(clip) : 0.0f;
    stop = m_data ? m_data->GetStopTime(clip) : 0.0f;
}

bool SE_SoundLevelView::BufferIsSelected(long clip) const
{
    return m_data && m_data->GetSelection() == clip;
}

unsigned long SE_SoundLevelView::GetZorvaneSoundColor() const
{
    return m_data ? m_data->GetZorvaneSoundColor() : 0;
}

long SE_SoundLevelView::GetFrameRate() const
{
    return m_data ? m_data->GetFrameRate() : 12;
}

long SE_SoundLevelView::GetLooping(long clip) const
{
    return m_data ? m_data->GetLooping(clip) : 1;
}

void SE_SoundLevelView::SetSelection(long clip)
{
    if (m_data)
        m_data->SetSelection(static_cast<int>(clip));
}

void SE_SoundLevelView::DrawWave(long clip, PL_DeviceContext& dc, float pixelsPerSecond,
                                 UT_Point const& topLeft, UT_Size const& size, float fromTime,
                                 float toTime) const
{
    if (m_data)
        m_data->DrawWave(clip, dc, pixelsPerSecond, topLeft, size, fromTime, toTime, 0, false);
}

// ---- one clip ----

namespace
{

constexpr unsigned long kGreen = 0x00FF00;
constexpr unsigned long kYellow = 0x00FFFF;
constexpr unsigned long kGrey = 0xC8C8C8;
constexpr unsigned long kBlack = 0x000000;

} // namespace

SE_WaveViewForSoundLevel::SE_WaveViewForSoundLevel(int height) : m_height(height)
{
    SetId(0);
}

SE_SoundLevelView* SE_WaveViewForSoundLevel::Level() const
{
    return dynamic_cast<SE_SoundLevelView*>(GetSuperView());
}

void SE_WaveViewForSoundLevel::SetDisplayData(long index)
{
    SetId(static_cast<int>(index + 1));
    UpdateDisplay();
}

void SE_WaveViewForSoundLevel::UpdateDisplay()
{
    SE_SoundLevelView const* level = Level();
    if (!level || GetIndex() < 0)
        return;
    float const ppf = level->GetPixelPerFrame();
    long start = 0;
    long stop = 0;
    level->GetStartAndStopFrame(GetIndex(), start, stop);
    MoveViewTo(static_cast<int>(static_cast<float>(start + 1) * ppf), GetViewPosition().y);
    ResizeViewTo(static_cast<int>(static_cast<float>(stop - start) * ppf), m_height);
}

void SE_WaveViewForSoundLevel::OnDraw(PL_DeviceContext& dc)
{
    SE_SoundLevelView const* level = Level();
    long const index = GetIndex();
    if (!level || index < 0)
        return;
    bool const selected = level->BufferIsSelected(index);
    int const width = GetViewSize().width;
    int const height = GetViewSize().height;
    if (selected)
    {
        dc.ChangePen(level->GetZorvaneSoundColor(), 1);
        dc.ChangeBrush(level->GetZorvaneSoundColor());
        dc.FillRect(UT_Rect(0, 1, width, height - 1));
    }
    DrawWave(dc);
    long start = 0;
    long stop = 0;
    level->GetStartAndStopFrame(index, start, stop);
    DrawStartFrame(dc, selected, start);
    DrawStopFrame(dc, selected, stop);
}

void SE_WaveViewForSoundLevel::DrawWave(PL_DeviceContext& dc)
{
    SE_SoundLevelView const* level = Level();
    long const index = GetIndex();
    float s = 0.0f;
    float e = 0.0f;
    level->GetStartAndStopTime(index, s, e);
    long const loops = std::max(level->GetLooping(index), 1L);
    float const pps = static_cast<float>(level->GetFrameRate()) * level->GetPixelPerFrame();
    float const pass = pps * (e - s);
    UT_Rect visible;
    if (!dc.GetClipRect(visible) || !(pass > 0.0f))
        return;
    int const width = GetViewSize().width;
    int const right = std::min(width, visible.right);
    for (long i = 0; i < loops; ++i)
    {
        float const passLeft = static_cast<float>(i) * pass;
        float const passRight = passLeft + pass;
        if (passLeft >= static_cast<float>(right))
            break;
        if (passRight <= static_cast<float>(visible.left))
            continue;
        int x = static_cast<int>(passLeft);
        float from = s;
        if (passLeft < static_cast<float>(visible.left))
        {
            x = visible.left;
            from = s + (static_cast<float>(visible.left) - passLeft) / pps;
        }
        int const drawn = static_cast<int>(std::min(passRight, static_cast<float>(right))) - x;
        if (drawn > 0)
            level->DrawWave(index, dc, pps, UT_Point(x, 0), UT_Size(drawn, GetViewSize().height - 1), from,
                            e);
    }
}

void SE_WaveViewForSoundLevel::DrawStartFrame(PL_DeviceContext& dc, bool selected, long frame)
{
    unsigned long const colour = selected ? kGreen : kGrey;
    char text[32];
    std::snprintf(text, sizeof text, "%ld", frame + 1);
    UT_String const label(text);
    int const textWidth = dc.GetTextSize(label);
    int fontHeight = 0;
    int descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    int const ascent = fontHeight - descent;
    int const height = GetViewSize().height;
    dc.ChangePen(colour, 1);
    dc.ChangeBrush(colour);
    dc.FillRect(UT_Rect(0, 0, 2, height));
    UT_Rect box(1, 6, textWidth + 5, ascent + 10);
    // A clip too narrow for its label shows it outside, to the left.
    if (GetViewSize().width < 2 * (textWidth + 4))
        box = UT_Rect(-(textWidth + 4), 6, 0, ascent + 10);
    dc.FillRect(box);
    dc.ChangePen(kBlack, 1);
    dc.DrawText(label, UT_Point(box.left + 2, ascent + 8 - descent), kBlack);
}

void SE_WaveViewForSoundLevel::DrawStopFrame(PL_DeviceContext& dc, bool selected, long frame)
{
    unsigned long const colour = selected ? kYellow : kGrey;
    char text[32];
    std::snprintf(text, sizeof text, "%ld", frame + 1);
    UT_String const label(text);
    int const textWidth = dc.GetTextSize(label);
    int fontHeight = 0;
    int descent = 0;
    dc.GetFontInfo(fontHeight, descent);
    int const ascent = fontHeight - descent;
    int const width = GetViewSize().width;
    int const height = GetViewSize().height;
    dc.ChangePen(colour, 1);
    dc.ChangeBrush(colour);
    dc.FillRect(UT_Rect(width - 2, 0, width, height));
    UT_Rect box(width - (textWidth + 4), 6, width, ascent + 10);
    if (width < 2 * (textWidth + 4))
        box = UT_Rect(width, 6, width + textWidth + 4, ascent + 10);
    dc.FillRect(box);
    dc.ChangePen(kBlack, 1);
    dc.DrawText(label, UT_Point(box.left + 2, ascent + 8 - descent), kBlack);
}

void SE_WaveViewForSoundLevel::OnMouseDown(int x, int)
{
    SE_SoundLevelView* level = Level();
    long const index = GetIndex();
    if (!level || index < 0 || sClickCount != 1)
        return;
    level->SetSelection(index);
    int const width = GetViewSize().width;
    SE_SoundLevelView::drag_type const type = x < kEdgeBand           ? SE_SoundLevelView::eDragStartFrame
                                              : x > width - kEdgeBand ? SE_SoundLevelView::eDragStopFrame
                                                                      : SE_SoundLevelView::eDragClip;
    level->StartDrag(type, index, x + GetViewPosition().x);
}

void SE_WaveViewForSoundLevel::OnMouseUp(int, int)
{
    // The release may rebuild the strip's clip views, this one included: nothing of it is used after.
    if (SE_SoundLevelView* level = Level())
        level->StopDrag();
}

bool SE_WaveViewForSoundLevel::OnAdjustCursor(int x, int)
{
    SE_SoundLevelView* level = Level();
    if (!level || level->InDrag() || !level->BufferIsSelected(GetIndex()))
        return false;
    int const width = GetViewSize().width;
    if (x < kEdgeBand || x > width - kEdgeBand)
    {
        ChangeCursor(RM_CursorManagerInterface::eSizeHor);
        return true;
    }
    return false;
}
