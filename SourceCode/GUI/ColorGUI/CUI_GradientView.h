#pragma once
// The gradient marker editor below the picker's colour dialog: the gradient being edited as a strip (upper
// two thirds, inset 6 on each side) with its markers hanging below it in the band of the lower third. A click
// selects a marker or adds one below the strip (at most 8), a sideways drag moves the selected marker, and a
// drag up off the band takes it off (never below 2 markers) until the pointer comes back down.

#include "CM_GradientData.h"

#include <QWidget>

class CUI_ColorPickerQt;

class CUI_GradientView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxMarkers = 8;
    static constexpr int kMinMarkers = 2;

    CUI_GradientView(QWidget* parent, CUI_ColorPickerQt* picker);

    // When the value changes, stores it and repaints.
    void SetEnabled(bool enabled);
    bool IsEnabledForEditing() const { return m_enabled; }

    QRectF StripRect() const { return m_gradRectEditor; }
    QRectF MarkerBand() const { return m_gradRectMarker; }
    float GetXPos(double position) const;
    double GetPercent(double x) const;

    QSize sizeHint() const override { return QSize(240, 42); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void RecalcRects();
    void DrawOneMarker(QPainter& painter, float x, QColor const& colour, bool selected) const;

    CUI_ColorPickerQt* m_parent;
    bool m_enabled = false;
    QRectF m_gradRectEditor;
    QRectF m_gradRectMarker;
    float m_offset = 6.0f;
    bool m_removing = false;
    // The marker taken off during the present drag.
    CM_GradientData m_tempData;
};

// The swatch of the gradient being edited.
class CUI_ColorRectView : public QWidget
{
    Q_OBJECT

public:
    CUI_ColorRectView(QWidget* parent, CUI_ColorPickerQt* picker);
    void SetEnabled(bool enabled);
    bool IsEnabledForEditing() const { return m_enabled; }
    QSize sizeHint() const override { return QSize(48, 32); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CUI_ColorPickerQt* m_parent;
    bool m_enabled = false;
};
