#include "IA_PreviewWidget.h"

#include <QApplication>
#include <QPainter>

namespace
{
// The checkerboard and reference before the first frame.
constexpr int kInitialCheckerboard = 256;
// The text flag that shows mnemonics.
constexpr int kShowMnemonic = 0x0800;
} // namespace

IA_PreviewWidget::IA_PreviewWidget(QWidget* parent, char const* name)
    : QWidget(parent), m_reference(IMA_Filters::CreateDamier(kInitialCheckerboard, kInitialCheckerboard)),
      m_checkerboard(IMA_Filters::CreateDamier(kInitialCheckerboard, kInitialCheckerboard))
{
    setObjectName(QString::fromLatin1(name));
    restoreDefaultValues();
}

void IA_PreviewWidget::filterChanged()
{
    m_pixmap = QPixmap();
    m_dirty = true;
    update(displayRect());
}

void IA_PreviewWidget::setLumaCorrection(bool on)
{
    m_lumaCorrection = on;
    filterChanged();
}

void IA_PreviewWidget::setMatte(bool on)
{
    m_matte = on;
    filterChanged();
}

void IA_PreviewWidget::setShowOnionSkin(bool on)
{
    m_onionSkin = on;
    filterChanged();
}

void IA_PreviewWidget::setBackground(bool hide)
{
    m_hideBackground = hide;
    filterChanged();
}

void IA_PreviewWidget::setEffectFilterIntensity(double intensity)
{
    m_intensity = intensity;
    filterChanged();
}

void IA_PreviewWidget::setEffectFilter(IMA_Filters::t_EffectFilter effect)
{
    m_effectFilter = effect;
    filterChanged();
}

void IA_PreviewWidget::setChromaKeyColor(QColor const& colour)
{
    m_keyColour = colour;
    filterChanged();
}

void IA_PreviewWidget::setMaximum(double maximum)
{
    m_maximum = maximum;
    filterChanged();
}

void IA_PreviewWidget::setMinimum(double minimum)
{
    m_minimum = minimum;
    filterChanged();
}

void IA_PreviewWidget::setBlend(double blend)
{
    m_blend = blend;
    filterChanged();
}

void IA_PreviewWidget::setColorSpace(IMA_Filters::t_ColorSpace colorSpace)
{
    m_filterMode = colorSpace != IMA_Filters::eNone ? 3 : 2;
    filterChanged();
    m_colorSpace = colorSpace;
    filterChanged();
}

void IA_PreviewWidget::SetForceStopEffectFilter(bool stop)
{
    if (stop)
    {
        m_suspendedEffect = m_effectFilter;
        m_effectFilter = IMA_Filters::eNoEffect;
    }
    else
    {
        m_effectFilter = m_suspendedEffect;
        m_suspendedEffect = IMA_Filters::eNoEffect;
    }
}

void IA_PreviewWidget::restoreDefaultValues()
{
    m_colorSpace = IMA_Filters::eNone;
    m_effectFilter = IMA_Filters::eNoEffect;
    m_intensity = 1.0;
    m_filterMode = 2;
    m_keyColour = Qt::white;
    m_hideBackground = true;
    m_onionSkin = false;
    m_aspectMode = eKeepAspectRatio;
    m_matte = false;
    m_lumaCorrection = false;
    m_minimum = 5.0;
    m_maximum = 20.0;
    m_blend = 0.5;
    filterChanged();
}

void IA_PreviewWidget::setImage(QImage const& image)
{
    // Menus and lists stay fluid, and a captured image stays visible, while frames keep coming.
    if (m_capturing)
        return;
    if (QWidget* popup = QApplication::activePopupWidget(); popup && popup->windowType() == Qt::Popup)
        return;
    m_source = image;
    m_filtered = QImage();
    m_pixmap = QPixmap();
    if (image.size() != m_lastImageSize)
    {
        recalculateDisplayCoordAndSize();
        m_lastImageSize = image.size();
    }
    m_dirty = true;
    update(displayRect());
}

void IA_PreviewWidget::setBackgroundImage(QImage const& image)
{
    m_reference = image;
    if (!image.isNull() && image.size() != m_lastReferenceSize)
    {
        recalculateDisplayCoordAndSize();
        m_lastReferenceSize = image.size();
    }
    m_dirty = true;
    m_pixmap = QPixmap();
    update();
}

void IA_PreviewWidget::ClearPreview(QImage const& image)
{
    m_x = 0;
    m_y = 0;
    m_lastImageSize = QSize(0, 0);
    m_displaySize = size();
    m_source = image;
    m_filtered = QImage();
    m_pixmap = QPixmap();
    m_dirty = true;
    update(displayRect());
}

void IA_PreviewWidget::setMessage(QString const& text, bool clearImage)
{
    if (text != m_message)
    {
        m_message = text;
        update();
    }
    if (clearImage && !m_source.isNull())
    {
        m_source = QImage();
        m_filtered = QImage();
        m_pixmap = QPixmap();
        m_dirty = true;
        update();
    }
}

QImage IA_PreviewWidget::FilterCapturedImage(QImage const& image) const
{
    if (m_colorSpace < IMA_Filters::eChromaYUV || m_colorSpace > IMA_Filters::eLumaYUV)
        return image.copy();
    QImage out;
    IMA_Filters::filterKeying(IMA_Filters::t_ColorSpace(m_colorSpace), m_keyColour, int(m_minimum),
                              int(m_maximum), IMA_Filters::t_EffectFilter(m_effectFilter), m_intensity, false,
                              true, image, out, QImage(), m_lumaCorrection, nullptr);
    return out;
}

void IA_PreviewWidget::recalculateDisplayCoordAndSize()
{
    if (m_dirty || m_filtered.isNull())
        recalculatePixmap();
    m_displaySize = m_filtered.size();
    if (m_displaySize.width() > 0 && m_displaySize.height() > 0)
        m_displaySize.scale(size(), Qt::KeepAspectRatio);
    else
        m_displaySize = size();
    m_x = (width() - m_displaySize.width()) / 2;
    m_y = (height() - m_displaySize.height()) / 2;
    m_pixmap = QPixmap();
    m_dirty = true;
    update(displayRect());
}

void IA_PreviewWidget::recalculatePixmap()
{
    if (m_source.isNull())
    {
        m_pixmap = QPixmap();
        return;
    }
    if (m_source.width() > 0 && m_source.height() > 0 && m_checkerboard.size() != m_source.size())
        m_checkerboard = IMA_Filters::CreateDamier(m_source.width(), m_source.height());
    m_filtered = applyFilters(m_source, true);
    if (!m_filtered.isNull())
    {
        m_pixmap = QPixmap::fromImage(m_filtered);
        m_dirty = false;
    }
    else
        m_pixmap = QPixmap();
}

QImage IA_PreviewWidget::applyFilters(QImage const& image, bool forDisplay)
{
    if (image.isNull())
        return QImage();
    if (m_colorPicking)
        return m_displaySize.isValid() && !m_displaySize.isEmpty()
                   ? image.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                   : image;
    QImage background;
    if (forDisplay || !m_hideBackground)
        background = m_checkerboard;
    QImage work = image;
    bool scaledDown = false;
    if (!m_displaySize.isEmpty() && m_displaySize.width() < image.width())
    {
        work = image.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaledDown = true;
        if (!background.isNull())
            background = IMA_Filters::CreateDamier(work.width(), work.height());
    }
    QImage result;
    if (m_filterMode == 2)
        IMA_Filters::filterColor(m_colourThreshold, m_colourGamma, work, result,
                                 background.isNull() ? nullptr : &background);
    else if (m_filterMode == 3)
        IMA_Filters::filterKeying(IMA_Filters::t_ColorSpace(m_colorSpace), m_keyColour, int(m_minimum),
                                  int(m_maximum), IMA_Filters::t_EffectFilter(m_effectFilter), m_intensity,
                                  m_matte, m_hideBackground, work, result, background, m_lumaCorrection,
                                  nullptr);
    else
        return work;
    if (!scaledDown && !m_displaySize.isEmpty() && m_displaySize.width() > result.width())
        result = result.scaled(m_displaySize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (forDisplay && m_onionSkin && !m_reference.isNull() && !result.isNull())
    {
        static constexpr Qt::AspectRatioMode kModes[] = {Qt::KeepAspectRatio, Qt::KeepAspectRatioByExpanding,
                                                         Qt::IgnoreAspectRatio};
        QImage const reference =
            m_reference.scaled(result.size(), kModes[m_aspectMode], Qt::SmoothTransformation);
        result = IMA_Filters::blend(m_blend, result, reference, Qt::white);
    }
    emit RemoveQueuedCaptureEvent();
    return result;
}

void IA_PreviewWidget::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_dirty || m_pixmap.isNull())
    {
        recalculatePixmap();
        if (m_colorPicking)
            emit ImageChanged(&m_pixmap, QPoint(m_x, m_y), m_displaySize);
    }
    if (!m_pixmap.isNull())
    {
        painter.fillRect(rect(), Qt::white);
        painter.drawPixmap(m_x, m_y, m_pixmap);
        return;
    }
    painter.fillRect(rect(), QColor(128, 128, 128));
    if (!m_message.isEmpty())
    {
        painter.setPen(QColor(10, 10, 10));
        painter.drawText(rect(), Qt::AlignHCenter | Qt::AlignVCenter | kShowMnemonic, m_message);
    }
}

void IA_PreviewWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    recalculateDisplayCoordAndSize();
    filterChanged();
}
