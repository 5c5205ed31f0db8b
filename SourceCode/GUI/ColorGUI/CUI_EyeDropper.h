#pragma once
// Turns a widget that shows a picture into a colour picker: while the pointer moves over the picture it
// reports the colour under it, and a press reports the chosen colour. It reads colours from its own copy of
// the picture and draws nothing; deleting it ends the picking.

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QSize>

class QMouseEvent;
class QPixmap;

class CUI_EyeDropper : public QObject
{
    Q_OBJECT

public:
    // parent is the widget to watch; the picture lies at origin with size in it.
    CUI_EyeDropper(QObject* parent, QImage const& image, QPoint const& origin, QSize const& size);
    ~CUI_EyeDropper() override;

    // Both ends count: the column and row just past the picture are inside.
    bool IsInBound(QPoint const& point) const;
    // The picture's pixel under a widget point; opaque white off the picture.
    QRgb GetCurrentColor(QPoint const& point) const;

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void ColorChanged(QRgb colour);
    void ColorSelected(QRgb colour);

public slots:
    void OnImageChanged(QPixmap* pixmap, QPoint origin, QSize size);

protected:
    void mousePressEvent(QMouseEvent* event);
    void mouseMoveEvent(QMouseEvent* event);

private:
    QWidget* Watched() const;

    QImage m_image;
    QPoint m_origin;
    QSize m_size;
    QPoint m_lastPos;
};
