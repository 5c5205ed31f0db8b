#pragma once
// The capture window's picture: the device's frames filtered as the capture will be (keying, effect filter,
// matte) over a checkerboard, blended with the light table's reference drawing, and the full-size filtering
// of captured images for the import.
#include "IMA_Filters.h"

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

class IA_PreviewWidget : public QWidget
{
    Q_OBJECT

public:
    enum t_aspectRatio
    {
        eKeepAspectRatio = 0,
        eKeepAspectRatioByExpanding = 1,
        eIgnoreAspectRatio = 2,
    };

    IA_PreviewWidget(QWidget* parent, char const* name = "Preview");

    QSize sizeHint() const override { return QSize(480, 360); }

    void setLumaCorrection(bool on);
    void setMatte(bool on);
    void setShowOnionSkin(bool on);
    void setBackground(bool hide);
    void setEffectFilterIntensity(double intensity);
    void setEffectFilter(IMA_Filters::t_EffectFilter effect);
    void setChromaKeyColor(QColor const& colour);
    void setMaximum(double maximum);
    void setMinimum(double minimum);
    void setBlend(double blend);
    void setColorSpace(IMA_Filters::t_ColorSpace colorSpace);
    void setOnionSkinAspectRatio(t_aspectRatio mode) { m_aspectMode = mode; }
    void setColorPicking(bool picking) { m_colorPicking = picking; }
    // Puts the effect filter aside while a slider is dragged, and brings it back.
    void SetForceStopEffectFilter(bool stop);
    void restoreDefaultValues();
    void setBackgroundImage(QImage const& image);
    void ClearPreview(QImage const& image);
    // The image to import: keyed at full size as the window is set, matte and background aside.
    QImage FilterCapturedImage(QImage const& image) const;

    int filterMode() const { return m_filterMode; }
    int colorSpace() const { return m_colorSpace; }
    int effectFilter() const { return m_effectFilter; }
    double effectFilterIntensity() const { return m_intensity; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    double blend() const { return m_blend; }
    bool isCapturing() const { return m_capturing; }
    bool showsOnionSkin() const { return m_onionSkin; }
    QColor chromaKeyColor() const { return m_keyColour; }
    QImage const& sourceImage() const { return m_source; }
    QImage const& filteredImage() const { return m_filtered; }
    QPixmap const& displayPixmap() const { return m_pixmap; }
    QPoint displayOrigin() const { return QPoint(m_x, m_y); }
    QSize displaySize() const { return m_displaySize; }
    QString message() const { return m_message; }

public slots:
    void captureBegin() { m_capturing = true; }
    void captureEnd() { m_capturing = false; }
    void setImage(QImage const& image);
    void setMessage(QString const& text, bool clearImage);
    void setMessage(QString const& text) { setMessage(text, false); }

signals:
    void ImageChanged(QPixmap* pixmap, QPoint origin, QSize size);
    void RemoveQueuedCaptureEvent();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void filterChanged();
    void recalculateDisplayCoordAndSize();
    void recalculatePixmap();
    QImage applyFilters(QImage const& image, bool forDisplay);
    QRect displayRect() const { return QRect(QPoint(m_x, m_y), m_displaySize); }

    QSize m_lastImageSize{-1, -1};
    QSize m_lastReferenceSize{-1, -1};
    int m_x = 0;
    int m_y = 0;
    QSize m_displaySize;
    QImage m_source;
    QImage m_reference;
    QImage m_filtered;
    QImage m_checkerboard;
    QPixmap m_pixmap;
    int m_filterMode = 2;
    double m_colourThreshold = 1.0;
    double m_colourGamma = 1.0;
    double m_minimum = 5.0;
    double m_maximum = 20.0;
    bool m_dirty = true;
    bool m_capturing = false;
    QColor m_keyColour = Qt::white;
    bool m_hideBackground = true;
    bool m_onionSkin = false;
    bool m_matte = false;
    bool m_lumaCorrection = false;
    bool m_colorPicking = false;
    double m_intensity = 1.0;
    int m_colorSpace = IMA_Filters::eNone;
    int m_effectFilter = IMA_Filters::eNoEffect;
    t_aspectRatio m_aspectMode = eKeepAspectRatio;
    double m_blend = 0.5;
    QString m_message;
    int m_suspendedEffect = IMA_Filters::eNoEffect;
};
