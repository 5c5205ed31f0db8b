#include "CViewArea.h"

#include "C3DFunction.h"
#include "C3DFunctionAdapter.h"
#include "CDiscretizedCurve.h"
#include "CFunctionAdapter.h"
#include "CFunctionBase.h"
#include "CFunctionEditor2.h"
#include "CInterpolation.h"
#include "CRuler.h"
#include "CSpline.h"
#include "SP_Points.h"
#include "UT_Angle.h"
#include "UT_Coordinate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QPolygon>
#include <QRubberBand>
#include <algorithm>
#include <cmath>

namespace
{
QColor const kBackground(255, 255, 224);

QPen MakePen(QColor const& colour, int width, Qt::PenStyle style)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, style, Qt::SquareCap, Qt::BevelJoin);
}

// Cuts what lies left of x = 0: a point left of the edge is dropped, or moved onto the edge along its segment
// to a next point right of it.
void clipPolygon(QPolygon& p)
{
    int j = 0;
    int const n = static_cast<int>(p.size());
    for (int i = 0; i < n;)
    {
        QPoint const point = p[i];
        if (point.x() >= 0)
        {
            p[j++] = point;
            ++i;
            continue;
        }
        ++i;
        if (i >= n)
            break;
        QPoint const next = p[i];
        if (next.x() <= 0)
            continue;
        double const t = (0.0 - point.x()) / static_cast<double>(next.x() - point.x());
        C2DPoint crossing;
        crossing.Interpolate(C2DPoint(point.x(), point.y()), C2DPoint(next.x(), next.y()), t);
        p[j++] = QPoint(static_cast<int>(crossing.x), static_cast<int>(crossing.y));
    }
    p.resize(j);
}
} // namespace

CViewArea::CViewArea(CRuler* ruler, CFunctionEditor2* editor, char const* name, QWidget* parent)
    : QWidget(editor ? static_cast<QWidget*>(editor) : parent), m_controller(editor), m_ruler(ruler),
      m_curve(std::make_unique<CDiscretizedCurve>())
{
    if (name)
        setObjectName(QLatin1String(name));
    m_worldToDisplay.IdentityMatrix();
    m_displayToWorld.IdentityMatrix();
    for (QWidget* widget : {static_cast<QWidget*>(this), static_cast<QWidget*>(ruler)})
    {
        if (!widget)
            continue;
        widget->setBackgroundRole(QPalette::Window);
        QPalette palette = widget->palette();
        palette.setColor(QPalette::All, QPalette::Window, kBackground);
        widget->setPalette(palette);
    }
}

CViewArea::~CViewArea() = default;

void CViewArea::SetAdapter(CFunctionBase* function)
{
    m_function = function;
}

void CViewArea::Set1DEditor(bool is1D)
{
    m_is1D = is1D;
    if (is1D)
        m_curve = std::make_unique<CDiscretized3DCurveAdapter>();
    else
        m_curve = std::make_unique<CDiscretizedCurve>();
}

void CViewArea::SetConversionParameter(bool enable, short functionUnit, short displayUnit)
{
    m_conversion = enable;
    m_functionUnit = functionUnit;
    m_displayUnit = displayUnit;
}

namespace
{
double Convert(double v, bool angle, short from, short to)
{
    if (angle)
    {
        UT_Angle a;
        a.SetValue(v, static_cast<UT_Angle::Units>(from));
        return a.GetValue(static_cast<UT_Angle::Units>(to));
    }
    UT_Coordinate c;
    c.SetValue(v, static_cast<UT_Coordinate::Units>(from));
    return c.GetValue(static_cast<UT_Coordinate::Units>(to));
}
} // namespace

double CViewArea::DtoF(double value) const
{
    return m_conversion ? Convert(value, m_angleConversion, m_displayUnit, m_functionUnit) : value;
}

double CViewArea::FtoD(double value) const
{
    return m_conversion ? Convert(value, m_angleConversion, m_functionUnit, m_displayUnit) : value;
}

void CViewArea::SetWindowPosition(double x0, double y0, double w, double h)
{
    m_x0 = std::max(x0, -0.25);
    m_y0 = y0;
    m_w = w;
    m_h = h;
    computeMatrices();
    Refresh();
}

void CViewArea::GetWindowPosition(double& x0, double& y0, double& w, double& h) const
{
    x0 = m_x0;
    y0 = m_y0;
    w = m_w;
    h = m_h;
}

void CViewArea::SetScale(double sx, double sy)
{
    m_sx = sx;
    m_sy = sy;
    computeMatrices();
    Refresh();
}

void CViewArea::GetScale(double& sx, double& sy) const
{
    sx = m_sx;
    sy = m_sy;
}

void CViewArea::SetTranslate(double tx, double ty)
{
    m_tx = tx;
    m_ty = ty;
    computeMatrices();
    Refresh();
}

void CViewArea::GetTranslate(double& tx, double& ty) const
{
    tx = m_tx;
    ty = m_ty;
}

void CViewArea::GetPixelStats(int& w, int& h, double& worldW, double& worldH) const
{
    w = m_plot.right() - m_plot.left() + 1;
    h = m_plot.bottom() - m_plot.top() + 1;
    VS_Vector const a = DtoW(m_plot.left(), m_plot.bottom());
    VS_Vector const b = DtoW(m_plot.right(), m_plot.top());
    worldW = b.x - a.x;
    worldH = b.y - a.y;
}

void CViewArea::InitArea(bool keepSelection)
{
    QRect const r = rect();
    m_plot = QRect(QPoint(r.left() + 10, r.top() + 10), QPoint(r.right() - 10, r.bottom() - 10));
    m_drag = false;
    if (!keepSelection)
    {
        m_selectedFrame = -1;
        m_selectedPoint = -1;
        m_selectedHandle = -1;
        m_selectionType = 0;
    }
    if (m_ruler)
        m_ruler->InitArea();
}

void CViewArea::computeMatrices()
{
    double const pw = m_plot.right() - m_plot.left() + 1;
    double const ph = m_plot.bottom() - m_plot.top() + 1;
    double const cx = m_x0 + m_w / 2.0 - m_tx;
    double const cy = m_y0 + m_h / 2.0 - m_ty;
    auto const f = [](double v) { return static_cast<float>(v); };
    VS_Matrix step;
    VS_Matrix m;
    m.TranslateMatrix(f(-cx), f(-cy), 0.0f);
    m = m * step.ScaleMatrix(f(m_sx), f(m_sy), 1.0f);
    m = m * step.TranslateMatrix(f(m_w / 2.0), f(-m_h / 2.0), 0.0f);
    m = m * step.ScaleMatrix(1.0f, -1.0f, 1.0f);
    m = m * step.ScaleMatrix(f((pw - 30.0) / m_w), f((ph - 30.0) / m_h), 1.0f);
    m = m * step.TranslateMatrix(f(m_plot.left() + 30.0), f(m_plot.top() + 30.0), 0.0f);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(m))
        return;
    m_worldToDisplay = m;
    m_displayToWorld = inverse;
    if (!m_ruler)
    {
        m_hStep = findBestHAxisStep();
        m_vStep = findBestVAxisStep();
        return;
    }
    m_ruler->SetMatrices(m_displayToWorld, m_worldToDisplay);
    m_hStep = findBestHAxisStep();
    m_vStep = findBestVAxisStep();
    m_ruler->SetStep(CRuler::eHorizontal, m_hStep);
    m_ruler->SetStep(CRuler::eVertical, m_vStep);
    m_ruler->SetPegOffset(CRuler::eVertical, m_pegOffset);
}

void CViewArea::Refresh()
{
    update();
    if (m_ruler)
        m_ruler->update();
}

void CViewArea::SetGrid(bool on)
{
    m_grid = on;
    Refresh();
}

VS_Vector CViewArea::DtoW(double x, double y) const
{
    return m_displayToWorld.TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

VS_Vector CViewArea::WtoD(double x, double y) const
{
    return m_worldToDisplay.TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

int CViewArea::findNearestFrame(double displayX) const
{
    double const x = DtoW(displayX, 0.0).x;
    return static_cast<int>(x > 0.0 ? x + 0.5 : x - 0.5);
}

void CViewArea::Zoom(bool zoomOut, bool keepCenter)
{
    double const f = zoomOut ? 0.8 : 1.25;
    VS_Vector const m = DtoW(m_lastMouse.x(), m_lastMouse.y());
    if (zoomOut ? (f * m_sx > 1.0 / 30.0 && f * m_sy > 1.0 / 30.0) : (f * m_sx < 30.0 && f * m_sy < 30.0))
    {
        m_sx *= f;
        m_sy *= f;
    }
    if (!keepCenter)
    {
        double const c0x = m_x0 + m_w / 2.0;
        double const c0y = m_y0 + m_h / 2.0;
        m_tx = c0x - m.x + (m.x - c0x) / m_sx;
        m_ty = c0y - m.y + (m.y - c0y) / m_sy;
    }
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

void CViewArea::ZoomToRect(QRect const& rect)
{
    VS_Vector const a = DtoW(rect.left(), rect.bottom());
    VS_Vector const b = DtoW(rect.right(), rect.top());
    float const dx = b.x - a.x;
    float const dy = b.y - a.y;
    if (!(dx > 0.0f && dy > 0.0f))
        return;
    m_sx = std::min(m_w / dx, 30.0);
    m_sy = std::min(m_h / dy, 30.0);
    m_tx = (m_x0 + m_w / 2.0) - (a.x + dx / 2.0);
    m_ty = (m_y0 + m_h / 2.0) - (a.y + dy / 2.0);
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

void CViewArea::handleGrabberTool(double x, double y)
{
    VS_Vector const a = DtoW(m_lastMouse.x(), m_lastMouse.y());
    VS_Vector const b = DtoW(x, y);
    m_tx += b.x - a.x;
    m_ty += b.y - a.y;
    m_lastMouse = QPoint(static_cast<int>(x), static_cast<int>(y));
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

void CViewArea::CenterOnMouse()
{
    if (!m_function || !m_mouseInside)
        return;
    m_lastMouse = mapFromGlobal(QCursor::pos());
    handleGrabberTool(geometry().width() / 2, geometry().height() / 2);
}

void CViewArea::ResetZoom()
{
    if (!m_function)
        return;
    m_sx = m_sy = 1.0;
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

void CViewArea::ResetCenter()
{
    if (!m_function)
        return;
    m_tx = m_ty = 0.0;
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

bool CViewArea::findFunctionBBox(double& xMin, double& xMax, double& yMin, double& yMax)
{
    if (!m_function)
        return false;
    m_function->DiscretizeCurve(*m_curve, 35.0);
    int const n = m_curve->GetCurveLength();
    bool any = false;
    auto const extend = [&](double x, double y)
    {
        if (!any)
        {
            xMin = xMax = x;
            yMin = yMax = y;
            any = true;
            return;
        }
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    };
    for (int i = 0; i < n; ++i)
    {
        CCurvePoint point;
        m_curve->GetCurvePoint(i, point);
        extend(m_startFrame + point.m_frame, FtoD(point.m_value));
    }
    // Without a curve point the box stays unset and the caller leaves the window alone.
    if (!any || m_is1D)
        return any;
    if (CFunctionBase::PointList* points = m_function->GetPointList())
    {
        std::size_t const count = points->size();
        for (std::size_t i = 0; i < count; ++i)
        {
            CFunctionPoint* key = (*points)[i];
            if (!key)
                continue;
            if (i > 0)
                if (CUIControlPoint const* left = key->GetLeftControlPoint())
                    extend(m_startFrame + left->m_position.x, FtoD(left->m_position.y));
            if (i + 1 < count)
                if (CUIControlPoint const* right = key->GetRightControlPoint())
                    extend(m_startFrame + right->m_position.x, FtoD(right->m_position.y));
        }
    }
    return true;
}

bool CViewArea::findFunctionEnhancedBBox(double& xMin, double& xMax, double& yMin, double& yMax)
{
    if (!findFunctionBBox(xMin, xMax, yMin, yMax))
        return false;
    double const dx = xMax - xMin - 4.0;
    if (dx < 0.0)
    {
        xMin += dx / 2.0;
        xMax -= dx / 2.0;
    }
    double const dy = yMax - yMin - 4.0;
    if (dy < 0.0)
    {
        yMin += dy / 2.0;
        yMax -= dy / 2.0;
    }
    return true;
}

void CViewArea::ResetTransform(double& x0, double& y0, double& w, double& h)
{
    if (!m_function)
        return;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    if (findFunctionEnhancedBBox(xMin, xMax, yMin, yMax))
    {
        m_x0 = xMin;
        m_y0 = yMin;
        m_w = xMax - xMin;
        m_h = yMax - yMin;
    }
    x0 = m_x0;
    y0 = m_y0;
    w = m_w;
    h = m_h;
    m_sx = m_sy = 1.0;
    m_tx = m_ty = 0.0;
    computeMatrices();
    Refresh();
    emit ViewAreaExpand();
}

void CViewArea::ResetTransform()
{
    double x0 = 0.0, y0 = 0.0, w = 0.0, h = 0.0;
    ResetTransform(x0, y0, w, h);
}

void CViewArea::AdjustWindowPosition()
{
    if (!m_function)
        return;
    double xMin = 0.0, xMax = 0.0, yMin = 0.0, yMax = 0.0;
    if (!findFunctionBBox(xMin, xMax, yMin, yMax))
        return;
    double const x0 = std::min(m_x0, xMin);
    double w = m_w;
    if (xMax > x0 + w)
        w = xMax - x0;
    double const y0 = std::min(m_y0, yMin);
    double h = m_h;
    if (yMax > y0 + h)
        h = yMax - y0;
    SetWindowPosition(x0, y0, w, h);
    Refresh();
}

void CViewArea::SetNegPosLabel(bool on, UT_String const& negative, UT_String const& positive)
{
    m_signLabels = on;
    m_negativeLabel = negative;
    m_positiveLabel = positive;
    if (m_ruler)
        m_ruler->SetNegPosLabel(CRuler::eVertical, on, negative, positive);
}

void CViewArea::ActivateVRuler(UT_String const& title)
{
    if (!m_ruler)
        return;
    m_ruler->InitArea();
    m_ruler->SetText(CRuler::eVertical, title);
    m_ruler->SetNegPosLabel(CRuler::eVertical, m_signLabels, m_negativeLabel, m_positiveLabel);
}

void CViewArea::ActivateHRuler(UT_String const& title)
{
    if (!m_ruler)
        return;
    m_ruler->InitArea();
    m_ruler->SetText(CRuler::eHorizontal, title);
}

void CViewArea::getTextExtentOfValue(double value, QSize& size)
{
    long long const n = static_cast<long long>(value >= 0.0 ? std::ceil(value) : std::floor(value));
    size = QFontMetrics(QApplication::font()).size(0, QString::number(n));
}

bool CViewArea::stepValid(VS_Vector const& base, double minimum, double candidate, QSize const& label,
                          bool horizontal) const
{
    if (minimum > candidate)
        return false;
    VS_Vector const a = WtoD(base.x, base.y);
    VS_Vector const b = horizontal ? WtoD(base.x + candidate, base.y) : WtoD(base.x, base.y + candidate);
    double const distance = horizontal ? std::fabs(b.x - a.x) : std::fabs(b.y - a.y);
    return horizontal ? distance > label.width() + 5 : distance > label.height() + 2;
}

double CViewArea::findBestHAxisStep() const
{
    QRect const r = rect();
    VS_Vector const p = DtoW(r.left(), r.bottom());
    VS_Vector const q = DtoW(r.right(), r.bottom());
    double const minimum = std::floor((q.x - p.x) / 11.0);
    QSize label;
    getTextExtentOfValue(q.x, label);
    for (double candidate : {1.0, 2.0, 5.0, 10.0, 25.0, 50.0, 100.0, 250.0, 500.0, 1000.0, 2500.0})
        if (stepValid(p, minimum, candidate, label, true))
            return candidate;
    return 5000.0;
}

double CViewArea::findBestVAxisStep() const
{
    QRect const r = rect();
    VS_Vector const p = DtoW(r.left(), r.top());
    VS_Vector const q = DtoW(r.left(), r.bottom());
    double const minimum = std::floor((p.y - q.y) / 12.0);
    QSize label;
    getTextExtentOfValue(p.y, label);
    static double const kAngles[] = {1, 2, 5, 10, 15, 30, 45, 90, 180, 360, 720, 1440, 2880, 5760};
    static double const kValues[] = {1, 2, 5, 10, 25, 50, 100, 250, 500, 1000, 2500, 5000};
    if (m_angleSteps)
    {
        for (double candidate : kAngles)
            if (stepValid(q, minimum, candidate, label, false))
                return candidate;
        return 11520.0;
    }
    for (double candidate : kValues)
        if (stepValid(q, minimum, candidate, label, false))
            return candidate;
    return 10000.0;
}

VS_Vector CViewArea::KeyDisplay(double frame, double value) const
{
    return WtoD(m_startFrame + frame, FtoD(value));
}

void CViewArea::paintEvent(QPaintEvent*)
{
    QPixmap pixmap(size());
    PaintInto(pixmap);
    QPainter painter(this);
    painter.drawPixmap(rect(), pixmap);
}

void CViewArea::PaintInto(QPixmap& pixmap)
{
    pixmap.fill(palette().color(QPalette::Current, QPalette::Window));
    QPainter painter(&pixmap);
    try
    {
        if (m_grid)
        {
            drawXGrid(painter);
            drawYGrid(painter);
        }
        drawFrameIndicator(painter);
        drawCurve(painter);
        if (m_selectionType != 2 && !m_is1D)
            drawControlPoint(painter);
        drawKeyPoints(painter);
    }
    catch (...)
    {
        // A function that cannot be drawn leaves the plot empty.
    }
}

void CViewArea::drawXGrid(QPainter& painter)
{
    if (m_hStep <= 0.0)
        return;
    QPen const saved = painter.pen();
    painter.setPen(MakePen(QColor(192, 192, 192), 0, Qt::DashLine));
    QRect const r = rect();
    VS_Vector const b = DtoW(m_plot.left(), m_plot.bottom());
    VS_Vector const e = DtoW(r.right(), m_plot.bottom());
    for (double gx = std::floor(b.x / m_hStep) * m_hStep; gx <= e.x; gx += m_hStep)
    {
        int const x = static_cast<int>(WtoD(gx, 0.0).x);
        painter.drawLine(x, r.bottom(), x, r.top());
    }
    painter.setPen(saved);
}

void CViewArea::drawYGrid(QPainter& painter)
{
    if (m_vStep <= 0.0)
        return;
    QPen const saved = painter.pen();
    painter.setPen(MakePen(QColor(96, 96, 96), 0, Qt::DashLine));
    QRect const r = rect();
    VS_Vector const b = DtoW(m_plot.left(), m_plot.bottom());
    VS_Vector const e = DtoW(m_plot.left(), r.top());
    for (double gy = std::floor(b.y / m_vStep) * m_vStep; gy <= e.y; gy += m_vStep)
    {
        int const y = static_cast<int>(WtoD(0.0, gy).y);
        painter.drawLine(r.left(), y, r.right(), y);
    }
    painter.setPen(saved);
}

void CViewArea::drawFrameIndicator(QPainter& painter)
{
    if (!m_function || m_selectedFrame < 0)
        return;
    QPen const saved = painter.pen();
    painter.setPen(MakePen(QColor(0, 0, 192), 2, Qt::SolidLine));
    QRect const r = rect();
    VS_Vector const t = DtoW(r.left(), r.top());
    double frame = m_selectedFrame;
    if (m_selectionType != 2)
        if (CFunctionPoint* key = m_function->GetKeyPoint(static_cast<short>(m_selectedPoint)))
            frame = m_startFrame + key->Frame();
    VS_Vector const p = WtoD(frame, t.y);
    painter.drawLine(static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.x),
                     static_cast<int>(p.y + (r.bottom() - r.top() + 1)));
    painter.setPen(saved);
}

namespace
{
// The keys of an ordinary spline or interpolation that the frames [first, last] need: from the last key at
// or before the first frame to the first key at or after the last one. False when that is every key, or for
// kinds whose segments depend on more than their own keys.
bool VisibleKeyRange(CFunctionBase* function, double first, double last, std::size_t& from, std::size_t& to)
{
    if (!dynamic_cast<CSpline*>(function) && !dynamic_cast<CInterpolation*>(function))
        return false;
    CFunctionBase::PointList const& points = *function->GetPointList();
    if (points.size() < 3)
        return false;
    auto const byFrame = [](CFunctionPoint const* p, double frame) { return p->Frame() < frame; };
    auto lower = std::lower_bound(points.begin(), points.end(), first, byFrame);
    from = lower == points.begin() ? 0 : static_cast<std::size_t>(lower - points.begin()) - 1;
    if (lower != points.end() && (*lower)->Frame() == first)
        from = static_cast<std::size_t>(lower - points.begin());
    auto upper = std::lower_bound(points.begin(), points.end(), last, byFrame);
    to = upper == points.end() ? points.size() - 1 : static_cast<std::size_t>(upper - points.begin());
    return from > 0 || to + 1 < points.size();
}
} // namespace

void CViewArea::drawCurve(QPainter& painter)
{
    if (!m_function)
        return;
    CFunctionBase::PointList* points = m_function->GetPointList();
    int const k = points ? static_cast<int>(points->size()) : 0;
    // Only the visible frames are discretised: a long function costs what its visible keys cost. The
    // picture is the same, since a spline segment depends only on its two keys and their handles.
    auto* adapter = dynamic_cast<CFunctionAdapter*>(m_function);
    CFunctionBase* own = adapter ? adapter->Function() : nullptr;
    std::size_t from = 0, to = 0;
    QRect const r = rect();
    double const firstFrame = DtoW(r.left(), 0.0).x - m_startFrame;
    double const lastFrame = DtoW(r.right() + 1, 0.0).x - m_startFrame;
    bool const part = own && VisibleKeyRange(own, firstFrame, lastFrame, from, to);
    if (part)
    {
        std::unique_ptr<CFunctionBase> visible(own->Duplicate(false));
        CFunctionBase::PointList const& all = *own->GetPointList();
        for (std::size_t i = from; i <= to; ++i)
            visible->GetPointList()->push_back(all[i]->Clone());
        visible->DiscretizeCurve(*m_curve, 35.0);
    }
    else
        m_function->DiscretizeCurve(*m_curve, 35.0);
    int const n = m_curve->GetCurveLength();
    if (n <= 0)
        return;
    bool const fromStart = !part || from == 0;
    bool const toEnd = !part || to + 1 == static_cast<std::size_t>(k);
    QPolygon polygon;
    polygon.reserve(n + 3);
    CCurvePoint point;
    VS_Vector d;
    if (fromStart)
    {
        m_curve->GetCurvePoint(0, point);
        d = WtoD(0.0, FtoD(point.m_value));
        polygon.append(QPoint(static_cast<int>(d.x), static_cast<int>(d.y)));
    }
    for (int i = 0; i < n; ++i)
    {
        m_curve->GetCurvePoint(i, point);
        d = KeyDisplay(point.m_frame, point.m_value);
        polygon.append(QPoint(static_cast<int>(d.x), static_cast<int>(d.y)));
    }
    // The whole curve ends at its last key, whose height the flat line to the right edge keeps.
    int lastCurvePoint = polygon.back().y();
    if (k > 0)
    {
        CFunctionPoint const* key = (*points)[static_cast<std::size_t>(k - 1)];
        d = KeyDisplay(key->Frame(), key->Value());
        polygon.append(QPoint(static_cast<int>(d.x), static_cast<int>(d.y)));
        if (!toEnd)
            lastCurvePoint = static_cast<int>(d.y);
    }
    polygon.append(QPoint(r.right(), lastCurvePoint));
    clipPolygon(polygon);
    QPen const saved = painter.pen();
    painter.setPen(MakePen(QColor(0, 192, 0), 2, Qt::SolidLine));
    painter.drawPolyline(polygon);
    painter.setPen(saved);
}

void CViewArea::drawControlPoint(QPainter& painter)
{
    if (!m_function)
        return;
    CFunctionPoint* key = m_function->GetKeyPoint(static_cast<short>(m_selectedPoint));
    if (!key)
        return;
    QPen const saved = painter.pen();
    QColor const colour(0, 128, 0);
    painter.setPen(MakePen(colour, 0, Qt::SolidLine));
    painter.setBrush(QBrush(colour));
    VS_Vector const kd = KeyDisplay(key->Frame(), key->Value());
    CFunctionBase::PointList* points = m_function->GetPointList();
    int const lastIndex = points ? static_cast<int>(points->size()) - 1 : -1;
    auto const drawHandle = [&](CUIControlPoint const* handle)
    {
        VS_Vector const ld = KeyDisplay(handle->m_position.x, handle->m_position.y);
        painter.drawLine(static_cast<int>(kd.x), static_cast<int>(kd.y), static_cast<int>(ld.x),
                         static_cast<int>(ld.y));
        painter.drawRect(QRect(QPoint(static_cast<int>(ld.x - 3), static_cast<int>(ld.y - 3)),
                               QPoint(static_cast<int>(ld.x + 3), static_cast<int>(ld.y + 3))));
    };
    if (m_selectedPoint != 0)
        if (CUIControlPoint const* left = key->GetLeftControlPoint())
            drawHandle(left);
    if (m_selectedPoint != lastIndex)
        if (CUIControlPoint const* right = key->GetRightControlPoint())
            drawHandle(right);
    painter.setPen(saved);
}

void CViewArea::drawKeyPoints(QPainter& painter)
{
    if (!m_function)
        return;
    CFunctionBase::PointList* points = m_function->GetPointList();
    if (!points)
        return;
    QPen const saved = painter.pen();
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_function);
    QRect const r = rect();
    for (std::size_t i = 0; i < points->size(); ++i)
    {
        CFunctionPoint const* key = (*points)[i];
        if (!key)
            continue;
        VS_Vector const d = KeyDisplay(key->Frame(), key->Value());
        // A marker beside the widget shows nothing; the selected key's guide line crosses the widget.
        if ((d.x < r.left() - 8 || d.x > r.right() + 8) && static_cast<int>(i) != m_selectedPoint)
            continue;
        int const px = static_cast<int>(d.x);
        int const py = static_cast<int>(d.y);
        // Qt paints the rectangle of negative size as the 7 x 7 square above and left of its first corner.
        QRect const marker(QPoint(px + 3, py + 3), QPoint(px - 5, py - 5));
        QColor colour(128, 0, 0);
        if (static_cast<int>(i) == m_selectedPoint)
        {
            if (m_drag && m_selectionType == 1 && m_tool == SUI_FECommon::eSelect)
                painter.drawLine(r.left(), py, r.right(), py);
            colour = QColor(255, 0, 255);
        }
        else if (path && !path->GetLockedInTime(static_cast<short>(i)))
            colour = QColor(0, 128, 0);
        painter.setPen(MakePen(colour, 0, Qt::SolidLine));
        painter.setBrush(QBrush(colour));
        painter.drawRects(&marker, 1);
    }
    painter.setPen(saved);
}

void CViewArea::resizeEvent(QResizeEvent*)
{
    InitArea(true);
    computeMatrices();
}
