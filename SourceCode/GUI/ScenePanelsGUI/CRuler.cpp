#include "CRuler.h"

#include <QPainter>
#include <cmath>

namespace
{
long long RoundHalfAway(double v)
{
    return static_cast<long long>(v > 0.0 ? v + 0.5 : v - 0.5);
}
} // namespace

CRuler::CRuler(eAxisDirection direction, QWidget* parent, char const* name)
    : QWidget(parent), m_direction(direction)
{
    if (name)
        setObjectName(QLatin1String(name));
    if (direction == eBoth)
    {
        m_axes[eVertical] = Axis();
        m_axes[eHorizontal] = Axis();
    }
    else
        m_axes[direction] = Axis();
    m_displayToWorld.IdentityMatrix();
    m_worldToDisplay.IdentityMatrix();
    m_titleFont = font();
    m_labelFont = m_titleFont;
    if (m_labelFont.pointSizeF() > 0)
        m_labelFont.setPointSizeF(std::max(1.0, m_labelFont.pointSizeF() - 3.0));
    else if (m_labelFont.pixelSize() > 0)
        m_labelFont.setPixelSize(std::max(1, m_labelFont.pixelSize() - 3));
    switch (direction)
    {
    case eVertical:
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        setMinimumSize(50, 50);
        setMaximumWidth(50);
        break;
    case eHorizontal:
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        setMinimumSize(50, 35);
        setMaximumHeight(35);
        break;
    case eBoth:
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        break;
    }
    // The plot below takes the mouse.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CRuler::InitArea()
{
    m_area = rect();
    if (m_direction == eVertical)
        m_area.adjust(0, 10, 0, -10);
    else if (m_direction == eHorizontal)
        m_area.adjust(10, 0, -10, 0);
}

void CRuler::SetMatrices(VS_Matrix const& displayToWorld, VS_Matrix const& worldToDisplay)
{
    m_displayToWorld = displayToWorld;
    m_worldToDisplay = worldToDisplay;
    m_matricesSet = true;
}

template <class F> void CRuler::ForAxes(eAxisDirection axis, F&& change)
{
    if (axis == eBoth)
    {
        for (auto& entry : m_axes)
            change(entry.second);
        return;
    }
    auto const found = m_axes.find(axis);
    if (found != m_axes.end())
        change(found->second);
}

void CRuler::SetStep(eAxisDirection axis, double step)
{
    ForAxes(axis, [step](Axis& a) { a.step = step; });
}

void CRuler::SetPegOffset(eAxisDirection axis, double offset)
{
    ForAxes(axis, [offset](Axis& a) { a.pegOffset = offset; });
}

void CRuler::SetText(eAxisDirection axis, UT_String const& title)
{
    ForAxes(axis, [&title](Axis& a) { a.title = title; });
    m_titleLayout = true;
}

void CRuler::SetNegPosLabel(eAxisDirection axis, bool on, UT_String const& negative,
                            UT_String const& positive)
{
    ForAxes(axis,
            [&](Axis& a)
            {
                a.signLabels = on;
                a.negative = negative;
                a.positive = positive;
            });
}

double CRuler::Step(eAxisDirection axis) const
{
    auto const found = m_axes.find(axis);
    return found == m_axes.end() ? 0.0 : found->second.step;
}

double CRuler::PegOffset(eAxisDirection axis) const
{
    auto const found = m_axes.find(axis);
    return found == m_axes.end() ? 0.0 : found->second.pegOffset;
}

UT_String CRuler::Title(eAxisDirection axis) const
{
    auto const found = m_axes.find(axis);
    return found == m_axes.end() ? UT_String() : found->second.title;
}

VS_Vector CRuler::DtoW(double x, double y) const
{
    return m_displayToWorld.TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

VS_Vector CRuler::WtoD(double x, double y) const
{
    return m_worldToDisplay.TransformVector(VS_Vector(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

QString CRuler::FrameLabel(double x)
{
    return QString::number(RoundHalfAway(x) + 1);
}

QString CRuler::ValueLabel(double v) const
{
    auto const found = m_axes.find(eVertical);
    long long const n = RoundHalfAway(v);
    if (found == m_axes.end() || !found->second.signLabels)
        return QString::number(n);
    if (n < 0)
        return QString::number(-n) + found->second.negative.ToQString();
    if (n > 0)
        return QString::number(n) + found->second.positive.ToQString();
    return QStringLiteral("0");
}

void CRuler::paintEvent(QPaintEvent*)
{
    try
    {
        QPainter painter(this);
        QRect const r = rect();
        switch (m_direction)
        {
        case eVertical:
            if (m_titleLayout)
                DrawVerticalTitle(painter, r);
            DrawVerticalTicks(painter, r);
            DrawVerticalTitle(painter, r);
            break;
        case eHorizontal:
            DrawHorizontalTicks(painter, r);
            DrawHorizontalTitle(painter, r);
            break;
        case eBoth:
            if (m_titleLayout)
                DrawVerticalTitle(painter, r);
            DrawHorizontalTicks(painter, r);
            DrawVerticalTicks(painter, r);
            DrawVerticalTitle(painter, r);
            DrawHorizontalTitle(painter, r);
            break;
        }
    }
    catch (...)
    {
        // A ruler that cannot be drawn leaves the plot as it is.
    }
}

void CRuler::DrawHorizontalTicks(QPainter& painter, QRect const& r)
{
    painter.setFont(m_labelFont);
    painter.drawLine(r.left(), r.top(), r.right(), r.top());
    double const s = Step(eHorizontal);
    if (s == 0.0 || !m_matricesSet)
        return;
    double const f = std::floor(DtoW(m_area.left(), m_area.bottom()).x / s) * s;
    double const e = DtoW(r.right(), m_area.bottom()).x;
    QColor const background = palette().color(QPalette::Current, QPalette::Window);
    QFontMetrics const metrics = painter.fontMetrics();
    bool major = true;
    for (double x = f; x <= e; x += s / 2.0, major = !major)
    {
        VS_Vector const d = WtoD(x, 0.0);
        int const X = static_cast<int>(d.x);
        if (!major)
        {
            painter.drawLine(X, m_area.top() + 1, X, m_area.top() + 5);
            continue;
        }
        painter.drawLine(X, m_area.top() + 1, X, m_area.top() + 8);
        QString const label = FrameLabel(x);
        QSize const size = metrics.size(0, label);
        int const tx = static_cast<int>(d.x - size.width() / 2.0);
        int const ty = m_area.top() + 9 + size.height();
        painter.fillRect(tx - 1, ty - size.height() + 1, size.width() + 2, size.height(), background);
        painter.drawText(tx, ty, label);
    }
}

void CRuler::DrawVerticalTicks(QPainter& painter, QRect const& r)
{
    painter.setFont(m_labelFont);
    int const b = m_titleWidth + 4;
    painter.drawLine(r.left() + b, r.top(), r.left() + b, r.bottom());
    double const s = Step(eVertical);
    if (s == 0.0 || !m_matricesSet)
        return;
    double const p = PegOffset(eVertical);
    float const vBottom = static_cast<float>(DtoW(m_area.left(), r.bottom()).y + p);
    double const d = r.bottom() - WtoD(0.0, vBottom).y;
    double const f = std::floor(vBottom / s) * s;
    double const e = DtoW(m_area.left(), r.top()).y + p;
    QColor const background = palette().color(QPalette::Current, QPalette::Window);
    QFontMetrics const metrics = painter.fontMetrics();
    bool major = true;
    for (double v = f; v <= e; v += s / 2.0, major = !major)
    {
        double const Y = WtoD(0.0, v).y + d;
        if (!major)
        {
            painter.drawLine(m_area.left() + b + 1, static_cast<int>(Y), m_area.left() + b + 5,
                             static_cast<int>(Y));
            continue;
        }
        painter.drawLine(m_area.left() + b + 1, static_cast<int>(Y), m_area.left() + b + 8,
                         static_cast<int>(Y));
        QString const label = ValueLabel(v);
        QSize const size = metrics.size(0, label);
        int const ty = static_cast<int>(Y + size.height() / 2.0);
        int const tx = m_area.left() + 11 + b;
        painter.fillRect(tx - 1, ty - size.height(), size.width() + 2, size.height(), background);
        painter.drawText(tx, ty - 1, label);
    }
}

void CRuler::DrawVerticalTitle(QPainter& painter, QRect const& r)
{
    painter.setFont(m_titleFont);
    QFontMetrics const metrics = painter.fontMetrics();
    QString const title = Title(eVertical).ToQString();
    if (m_titleLayout)
    {
        m_titleHeight = 0;
        m_titleWidth = 0;
        for (QChar const c : title)
        {
            QSize const size = metrics.size(0, QString(c));
            m_titleHeight += size.height();
            m_titleWidth = std::max(m_titleWidth, size.width());
        }
        m_titleLayout = false;
    }
    if (m_titleHeight != 0)
        painter.fillRect(0, 1, m_titleWidth + 4, r.height(),
                         palette().color(QPalette::Current, QPalette::Window));
    int y = 1;
    for (QChar const c : title)
    {
        QSize const size = metrics.size(0, QString(c));
        y += size.height();
        painter.drawText((m_titleWidth - size.width()) / 2 + 3, y, QString(c));
    }
}

void CRuler::DrawHorizontalTitle(QPainter& painter, QRect const& r)
{
    painter.setFont(m_titleFont);
    QString const title = Title(eHorizontal).ToQString();
    QSize const size = painter.fontMetrics().size(0, title);
    painter.fillRect(r.right() - size.width() - 4, r.top() + 1, size.width() + 4, size.height() + 3,
                     palette().color(QPalette::Current, QPalette::Window));
    painter.drawText(r.right() - size.width() - 2, r.top() + size.height(), title);
}
