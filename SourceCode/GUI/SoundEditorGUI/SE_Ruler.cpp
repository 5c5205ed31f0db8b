#include "SE_Ruler.h"

#include "PL_DeviceContext.h"
#include "SE_SoundLevelDlgData.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>
#include <cstdio>

namespace
{

// Packed colours, red in the lowest byte.
constexpr unsigned long Rgb(unsigned r, unsigned g, unsigned b)
{
    return r | (g << 8) | (b << 16);
}

// Ticks are at least this far apart.
constexpr float kMinTickPixels = 40.0f;
// The rows of the range bar and its handles.
constexpr int kBarTop = 4;
constexpr int kBarBottom = 14;
// How near a press must be to a handle to grab it.
constexpr int kGrab = 12;

struct Division
{
    int fromN;
    int factor;
    long subdivision;
};

// From the largest count of units in 40 pixels down; the first row whose lower bound n reaches applies.
constexpr Division kDivisions[] = {
    {20001, 7500, 4}, {10001, 5000, 4}, {1001, 2500, 4}, {501, 250, 4}, {101, 50, 10},
    {51, 25, 4},      {21, 10, 5},      {11, 5, 4},      {6, 1, 10},
};

} // namespace

SE_Ruler::SE_Ruler(SE_SoundLevelDlgData* data) : m_data(data)
{
    SetId(kId);
}

void SE_Ruler::SetRulerData(float origin, float maximum, float pixelsPerUnit, float unit, int precision)
{
    m_origin = origin;
    m_maximum = maximum;
    m_pixelsPerUnit = pixelsPerUnit;
    m_unit = unit;
    m_precision = precision;
}

int SE_Ruler::GetValuePosition(float value) const
{
    if (m_unit == 0.0f)
        return 0;
    return static_cast<int>((value - m_origin) * m_pixelsPerUnit / m_unit);
}

float SE_Ruler::CalcValue(int x) const
{
    if (m_pixelsPerUnit == 0.0f)
        return m_origin;
    return static_cast<float>(x) / m_pixelsPerUnit * m_unit + m_origin;
}

void SE_Ruler::EnableRange(bool on)
{
    m_rangeShown = on;
    Refresh(true);
}

void SE_Ruler::CalcRulerDivision(float& pixelStep, float& valueStep, long& subdivision) const
{
    long const n =
        m_pixelsPerUnit > 0.0f ? static_cast<long>(std::ceil(kMinTickPixels / m_pixelsPerUnit)) : 0;
    pixelStep = m_pixelsPerUnit;
    valueStep = m_unit;
    subdivision = n;
    int factor = 1;
    if (n == 3)
        subdivision = 4;
    for (Division const& d : kDivisions)
        if (n >= d.fromN)
        {
            factor = d.factor;
            subdivision = d.subdivision;
            break;
        }
    pixelStep *= static_cast<float>(factor);
    valueStep *= static_cast<float>(factor);
}

void SE_Ruler::OnCreateInit()
{
    SE_View* super = GetSuperView();
    if (!super)
        return;
    MoveViewTo(super->GetImagePosition().x, super->GetImagePosition().y);
    ResizeViewTo(super->GetImageSize().width, kHeight);
}

void SE_Ruler::OnDraw(PL_DeviceContext& dc)
{
    UT_Rect clip;
    if (!dc.GetClipRect(clip))
        return;
    int const width = std::max(GetViewSize().width, clip.right - clip.left);
    int const height = GetViewSize().height;

    dc.ChangePen(Rgb(212, 208, 200), 1);
    dc.ChangeBrush(Rgb(212, 208, 200));
    dc.FillRect(UT_Rect(0, 0, width + 1, height));
    dc.ChangePen(Rgb(255, 255, 255), 1);
    dc.MoveTo(UT_Point(0, 0));
    dc.LineTo(UT_Point(0, height));
    dc.ChangePen(Rgb(64, 64, 64), 1);
    dc.MoveTo(UT_Point(0, height - 1));
    dc.LineTo(UT_Point(width, height - 1));
    dc.ChangePen(Rgb(128, 128, 128), 1);
    dc.MoveTo(UT_Point(0, height - 2));
    dc.LineTo(UT_Point(width, height - 2));

    float start = 0.0f;
    float end = 0.0f;
    if (m_rangeShown && m_data)
    {
        m_data->GetRange(start, end);
        dc.ChangePen(Rgb(242, 238, 230), 1);
        dc.ChangeBrush(Rgb(242, 238, 230));
        dc.FillRect(UT_Rect(GetValuePosition(start) + 1, kBarTop, GetValuePosition(end) - 2, kBarBottom));
    }

    float pixelStep = 0.0f;
    float valueStep = 0.0f;
    long subdivision = 0;
    CalcRulerDivision(pixelStep, valueStep, subdivision);
    long const first = pixelStep != 0.0f ? static_cast<long>(static_cast<float>(clip.left) / pixelStep) : 0;
    long const last = pixelStep != 0.0f ? static_cast<long>(static_cast<float>(clip.right) / pixelStep) : 0;
    auto const major = [subdivision](long i) { return subdivision == 0 || i % subdivision == 0; };
    dc.ChangePen(Rgb(64, 64, 64), 1);
    for (long i = first; i <= last; ++i)
    {
        auto const x = static_cast<int>(static_cast<float>(i) * pixelStep);
        dc.MoveTo(UT_Point(x, major(i) ? 0 : 3 * height / 4 - 1));
        dc.LineTo(UT_Point(x, height - 1));
    }

    if (m_rangeShown && m_data)
    {
        dc.ChangePen(Rgb(0, 0, 0), 1);
        dc.ChangeBrush(Rgb(0, 0, 0));
        for (float value : {start, end})
        {
            int const x = GetValuePosition(value);
            dc.FillPolygon({UT_Point(x, 12), UT_Point(x + 4, 8), UT_Point(x, 4), UT_Point(x - 4, 8)});
        }
    }

    QFont font(QStringLiteral("Arial Narrow"));
    font.setPointSize(8);
    dc.ChangeFont(font);
    dc.ChangePen(Rgb(0, 0, 0), 1);
    for (long i = first; i <= last; ++i)
    {
        float const left = static_cast<float>(i) * pixelStep;
        if (!major(i) || !(static_cast<float>(width) > left + 5.0f))
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", m_precision,
                      static_cast<double>(static_cast<float>(i) * valueStep + m_origin));
        dc.DrawText(UT_String(text), UT_Point(static_cast<int>(left + 2.0f), height - 8), Rgb(0, 0, 0));
    }
}

void SE_Ruler::OnMouseDown(int x, int y)
{
    if (!m_rangeShown || !m_data || sClickCount != 1 || y < kBarTop || y > kBarBottom)
        return;
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    int const xs = GetValuePosition(start);
    int const xe = GetValuePosition(end);
    if (xs - kGrab < x && x < xs + kGrab)
        m_handle = eRangeStart;
    else if (xe - kGrab < x && x < xe + kGrab)
        m_handle = eRangeEnd;
    if (m_handle == eNoHandle)
        return;
    m_lastValue = static_cast<int>(CalcValue(x)) + 1;
    StartPulse();
}

void SE_Ruler::OnMouseUp(int, int)
{
    m_handle = eNoHandle;
    StopPulse();
}

void SE_Ruler::OnPulse()
{
    if (m_handle == eNoHandle || !m_data)
    {
        StopPulse();
        return;
    }
    UT_Point mouse;
    if (!GetCursorPosition(mouse))
        return;
    CWnd2ViewPoint(mouse);
    float start = 0.0f;
    float end = 0.0f;
    m_data->GetRange(start, end);
    int v = static_cast<int>(CalcValue(mouse.x)) + 1;
    bool changed = false;
    if (v != m_lastValue)
    {
        if (m_handle == eRangeStart)
        {
            if (static_cast<float>(v) >= end)
                v = static_cast<int>(end - 1.0f);
            if (m_origin >= static_cast<float>(v))
                v = static_cast<int>(m_origin + 1.0f);
            if (static_cast<float>(v) != start)
            {
                m_data->SetRange(static_cast<float>(v), end);
                m_lastValue = v;
                changed = true;
            }
        }
        else
        {
            if (start >= static_cast<float>(v))
                v = static_cast<int>(start + 1.0f);
            if (static_cast<float>(v) >= m_maximum)
                v = static_cast<int>(m_maximum - 1.0f);
            if (static_cast<float>(v) != end)
            {
                m_data->SetRange(start, static_cast<float>(v));
                m_lastValue = v;
                changed = true;
            }
        }
    }
    bool scrolled = false;
    if (SE_View* super = GetSuperView())
    {
        UT_Point const inSuper(mouse.x + GetViewPosition().x - super->GetImagePosition().x,
                               mouse.y + GetViewPosition().y - super->GetImagePosition().y);
        scrolled = super->AutoScrollImage(inSuper);
    }
    if (changed || scrolled)
        Refresh(true);
}

SE_PlaybackPointerDisplay::SE_PlaybackPointerDisplay(bool withHandle) : m_withHandle(withHandle) {}

SE_PlaybackPointerDisplay::~SE_PlaybackPointerDisplay()
{
    delete m_saved;
}

void SE_PlaybackPointerDisplay::DrawPointer(PL_DeviceContext& dc, int top, int bottom, int x, bool restore)
{
    QPainter* painter = dc.GetPainter();
    if (!painter || bottom <= top)
        return;
    int const w = m_withHandle ? 7 : 3;
    int const h = m_withHandle ? 3 : 1;
    int const height = bottom - top;
    if (!m_saved)
        m_saved = new QPixmap(w, height);
    UT_Point const origin = dc.GetOrigin();
    if (restore && m_lastX >= 0)
        painter->drawPixmap(m_lastX - h + origin.x, top + origin.y, *m_saved);

    // The device's pixels under the new position, as they are before the pointer covers them.
    QRect const under(x - h + origin.x, top + origin.y, m_saved->width(), m_saved->height());
    QPaintDevice* device = painter->device();
    if (auto* pixmap = dynamic_cast<QPixmap*>(device))
        *m_saved = pixmap->copy(under);
    else if (auto* image = dynamic_cast<QImage*>(device))
        *m_saved = QPixmap::fromImage(image->copy(under));

    constexpr unsigned long kRed = 0x0000FF;
    dc.ChangePen(kRed, 1);
    if (m_withHandle)
    {
        dc.ChangeBrush(kRed);
        dc.FillPolygon({UT_Point(x - h, top), UT_Point(x - h, top + 20), UT_Point(x, top + h + 20),
                        UT_Point(x + h, top + 20), UT_Point(x + h, top)});
    }
    dc.MoveTo(UT_Point(x, top));
    dc.LineTo(UT_Point(x, bottom - 1));
    m_lastX = x;
}
