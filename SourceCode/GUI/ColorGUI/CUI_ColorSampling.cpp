#include "CUI_ColorSampling.h"

#include "CUI_ColorPreview.h"
#include "GUT_ConfigGUI.h"
#include "UT_Config.h"
#include "UT_SkinsManager.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimeLine>
#include <algorithm>
#include <cmath>

namespace
{
// The GUI configuration's switch for the flying colour preview.
constexpr auto kFlyingPreview = static_cast<GUT_ConfigGUI::BoolConfig_t>(37);
} // namespace

unsigned dist(unsigned const& a, unsigned const& b)
{
    int const dr = qRed(a) - qRed(b);
    int const dg = qGreen(a) - qGreen(b);
    int const db = qBlue(a) - qBlue(b);
    return static_cast<unsigned>(dr * dr + dg * dg + db * db);
}

CUI_ColorSampling::CUI_ColorSampling(QWidget* parent, char const* name) : QLabel(parent)
{
    setObjectName(QLatin1String(name));
    setCursor(Qt::CrossCursor);
    m_flyingPreviewEnabled = UT_Config<GUT_ConfigGUI>::GetConfig(kFlyingPreview);
    if (m_flyingPreviewEnabled)
    {
        m_flyingPreview = new CUI_ColorPreview(window(), "preview");
        m_flyingPreview->SetBackgroundImage(UT_SkinsManager::GetInstance()->LoadPixmap(
            QStringLiteral("colorPalette/colorPreviewBackground.png")));
        m_flyingPreview->SetColorMask(UT_SkinsManager::GetInstance()
                                          ->LoadPixmap(QStringLiteral("colorPalette/colorPreviewMask.png"))
                                          .mask());
        m_flyingPreview->setWindowFlags(Qt::FramelessWindowHint);
        m_flyingPreview->setAutoFillBackground(false);
        m_flyingPreview->hide();
    }
}

CUI_ColorSampling::~CUI_ColorSampling()
{
    delete m_showTimeLine;
    delete m_hideTimeLine;
}

void CUI_ColorSampling::SetColorSamplingImage(QImage const& image)
{
    resize(image.size());
    setFixedSize(image.size());
    m_image = image;
    setPixmap(QPixmap::fromImage(image));
}

QRgb CUI_ColorSampling::GetColor(QPoint const& point) const
{
    return m_image.valid(point) ? m_image.pixel(point) : 0;
}

void CUI_ColorSampling::SetSelectedColorPos(QPoint const& point, colorTypeSelected const& type)
{
    if (point.x() < 0 || point.y() < 0)
        m_selectedPos = QPoint(-1, -1);
    else
    {
        // Transparent parts of the spectrum, and points off it, cannot be picked.
        if (qAlpha(GetColor(point)) == 0 && type != eAdvanced)
            return;
        QPoint const clamped(std::clamp(point.x(), 0, std::max(0, m_image.width() - 1)),
                             std::clamp(point.y(), 0, std::max(0, m_image.height() - 1)));
        if (m_image.valid(clamped))
        {
            m_selectedPos = clamped;
            m_selectedColor = m_image.pixel(clamped);
            switch (type)
            {
            case eFinal:
                emit ColorSelected();
                break;
            case eIntermediate:
                emit IntermediateColorSelected();
                break;
            case eAdvanced:
                emit AdvancedColorSelected();
                break;
            }
        }
    }
    update();
}

QPoint CUI_ColorSampling::GetFirstPoint(unsigned const& colour) const
{
    for (int x = 0; x < m_image.width(); ++x)
        for (int y = 0; y < m_image.height(); ++y)
            if (m_image.pixel(x, y) == colour)
                return QPoint(x, y);
    return QPoint(-1, -1);
}

void CUI_ColorSampling::GetClosestColor(unsigned& colour, QPoint& point) const
{
    if (m_image.isNull())
        return;
    QPoint best(0, 0);
    unsigned bestDistance = dist(m_image.pixel(0, 0), colour);
    for (int x = 0; x < m_image.width(); ++x)
        for (int y = 0; y < m_image.height(); ++y)
        {
            unsigned const d = dist(m_image.pixel(x, y), colour);
            if (d < bestDistance)
            {
                bestDistance = d;
                best = QPoint(x, y);
            }
        }
    colour = m_image.pixel(best);
    point = best;
}

void CUI_ColorSampling::mousePressEvent(QMouseEvent* event)
{
    m_pressPos = m_selectedPos;
    m_dragging = true;
    SetSelectedColorPos(event->position().toPoint(), eIntermediate);
    if (m_flyingPreview)
    {
        UpdateFlyingPreview();
        showPreview_anim();
    }
}

void CUI_ColorSampling::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    SetSelectedColorPos(event->position().toPoint(), eIntermediate);
    UpdateFlyingPreview();
}

void CUI_ColorSampling::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    if (m_flyingPreview)
        hidePreview_anim();
    // The listener sees the colour from before the press again, then the final one: an undoable change it
    // records on the final one starts from where the press began.
    SetSelectedColorPos(m_pressPos, eIntermediate);
    SetSelectedColorPos(event->position().toPoint(), eFinal);
}

void CUI_ColorSampling::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    if (m_selectedPos.x() < 0 || m_selectedPos.y() < 0)
        return;
    QPainter painter(this);
    int const x = m_selectedPos.x();
    int const y = m_selectedPos.y();
    if (!m_indicatorImage.isNull())
    {
        painter.drawImage(QPoint(x - m_indicatorImage.width() / 2, y - m_indicatorImage.height() / 2),
                          m_indicatorImage);
        return;
    }
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x - 8, y, x - 1, y);
    painter.drawLine(x + 8, y, x + 1, y);
    painter.drawLine(x, y - 8, x, y - 1);
    painter.drawLine(x, y + 8, x, y + 1);
}

void CUI_ColorSampling::UpdateFlyingPreview()
{
    if (!m_flyingPreview)
        return;
    m_flyingPreview->SetColor(QColor::fromRgba(m_selectedColor));
    QPoint const global = mapToGlobal(m_selectedPos) + QPoint(5, 5);
    QWidget* parent = m_flyingPreview->parentWidget();
    m_flyingPreview->move(parent ? parent->mapFromGlobal(global) : global);
    m_flyingPreview->update();
}

void CUI_ColorSampling::showPreview_anim()
{
    if (!m_showTimeLine)
    {
        m_showTimeLine = new QTimeLine(350);
        m_showTimeLine->setEasingCurve(QEasingCurve::OutCurve);
        connect(m_showTimeLine, &QTimeLine::valueChanged, this, &CUI_ColorSampling::animationStep);
        connect(m_showTimeLine, &QTimeLine::finished, this, &CUI_ColorSampling::animationFinished);
    }
    if (m_hideTimeLine)
        m_hideTimeLine->stop();
    m_showTimeLine->stop();
    m_showTimeLine->start();
}

void CUI_ColorSampling::hidePreview_anim()
{
    if (!m_hideTimeLine)
    {
        m_hideTimeLine = new QTimeLine(250);
        m_hideTimeLine->setEasingCurve(QEasingCurve::OutCurve);
        connect(m_hideTimeLine, &QTimeLine::valueChanged, this, &CUI_ColorSampling::animationStep);
        connect(m_hideTimeLine, &QTimeLine::finished, this, &CUI_ColorSampling::animationFinished);
    }
    if (m_showTimeLine && m_showTimeLine->state() == QTimeLine::Running)
    {
        m_hidePending = true;
        return;
    }
    m_hideTimeLine->start();
}

void CUI_ColorSampling::animationFinished()
{
    if (m_hidePending)
    {
        m_hidePending = false;
        hidePreview_anim();
    }
}

void CUI_ColorSampling::animationStep(qreal value)
{
    if (!m_flyingPreview)
        return;
    double const v = value == 0.0 ? 0.00001 : value;
    if (m_showTimeLine && m_showTimeLine->state() == QTimeLine::Running)
    {
        CUI_ColorPreview::opacity = 1.0;
        double scale = 1.0 + 0.2 * std::log(v);
        if (scale <= 0.0)
            scale = 0.00001;
        CUI_ColorPreview::paintTrans.reset();
        CUI_ColorPreview::paintTrans.scale(scale, scale);
        if (m_flyingPreview->isHidden())
            m_flyingPreview->show();
        else
            m_flyingPreview->update();
        return;
    }
    if (value >= 1.0)
    {
        m_flyingPreview->hide();
        CUI_ColorPreview::opacity = 1.0;
        return;
    }
    double const d = 1.0 + 0.2 * std::log(v);
    CUI_ColorPreview::opacity = d <= 0.0 ? 0.99999 : 1.0 - d;
    CUI_ColorPreview::paintTrans.reset();
    m_flyingPreview->update();
}

void CUI_ColorSamplingBuilder::registerBuilder()
{
    static CUI_ColorSamplingBuilder builder;
    FAN_BuilderFactory::registerBuilder(QStringLiteral("colorSampling"), &builder);
}

QWidget* CUI_ColorSamplingBuilder::_build(QDomNode const&, QDomElement const& element, QWidget*,
                                          QWidget* parent, QString const& name, Qt::WindowFlags,
                                          FAN_Style* style) const
{
    QString const image = FAN_Attribute(element, "image");
    if (image.isEmpty())
        return nullptr;
    auto* sampler = new CUI_ColorSampling(parent, name.toUtf8().constData());
    setCommonAttributes(sampler, element);
    setStyleAttributes(sampler, style);
    sampler->SetColorSamplingImage(QImage(UT_SkinsManager::GetInstance()->GetResource(image)));
    QString const indicator = FAN_Attribute(element, "colorIndicator");
    sampler->SetColorIndicatorImage(
        indicator.isEmpty() ? QImage() : QImage(UT_SkinsManager::GetInstance()->GetResource(indicator)));
    return sampler;
}
