#pragma once
// The colour spectrum of the favourite-colour panel: pressing and dragging on the spectrum picks colours
// (intermediate ones while the button is held, the final one on release), an indicator marks the selected
// pixel, and an optional small flying pot follows the pointer. It also finds the first pixel of an exact
// colour and the pixel closest to a colour.

#include "FAN_WidgetBuilder.h"

#include <QImage>
#include <QLabel>
#include <QPointer>

class CUI_ColorPreview;
class QTimeLine;

class CUI_ColorSampling : public QLabel
{
    Q_OBJECT

public:
    enum colorTypeSelected
    {
        eFinal = 0,
        eIntermediate = 1,
        eAdvanced = 2
    };

    CUI_ColorSampling(QWidget* parent, char const* name);
    ~CUI_ColorSampling() override;

    void SetColorSamplingImage(QImage const& image);
    void SetColorIndicatorImage(QImage const& image) { m_indicatorImage = image; }
    QRgb GetSelectedColor() const { return m_selectedColor; }
    QPoint GetSelectedColorPos() const { return m_selectedPos; }
    QRgb GetColor(QPoint const& point) const;
    void SetSelectedColorPos(QPoint const& point, colorTypeSelected const& type);
    // Column by column, each from the top: the first pixel equal to the colour, alpha included; (-1, -1)
    // when none is.
    QPoint GetFirstPoint(unsigned const& colour) const;
    // The pixel nearest to the colour by red, green and blue; ties keep the earliest in the same order.
    void GetClosestColor(unsigned& colour, QPoint& point) const;
    void UpdateFlyingPreview();
    void UpdateIndicatorPos() { update(); }
    CUI_ColorPreview* FlyingPreview() const { return m_flyingPreview; }
    QTimeLine* ShowTimeLine() const { return m_showTimeLine; }

signals:
    void ColorSelected();
    void IntermediateColorSelected();
    void AdvancedColorSelected();

public slots:
    void showPreview_anim();
    void hidePreview_anim();
    void animationStep(qreal value);
    void animationFinished();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRgb m_selectedColor = 0;
    QPoint m_selectedPos{-1, -1};
    QImage m_image;
    QImage m_indicatorImage;
    bool m_dragging = false;
    bool m_flyingPreviewEnabled = false;
    QPointer<CUI_ColorPreview> m_flyingPreview;
    QTimeLine* m_showTimeLine = nullptr;
    QTimeLine* m_hideTimeLine = nullptr;
    bool m_hidePending = false;
    QPoint m_pressPos{0, 0};
};

// Squared distance of two colours by red, green and blue.
unsigned dist(unsigned const& a, unsigned const& b);

class CUI_ColorSamplingBuilder : public FAN_WidgetBuilder
{
public:
    static void registerBuilder();

protected:
    QWidget* _build(QDomNode const& node, QDomElement const& element, QWidget* owner, QWidget* parent,
                    QString const& name, Qt::WindowFlags flags, FAN_Style* style) const override;
};
