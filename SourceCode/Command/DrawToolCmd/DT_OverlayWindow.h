#pragma once
// A transparent layer over a canvas widget on which tools draw rubber bands and other interactive feedback
// without redrawing the picture below. It follows the widget's size and lets every mouse event through.

#include <QImage>
#include <QPointer>
#include <QWidget>

class DT_OverlayWindow : public QWidget
{
public:
    explicit DT_OverlayWindow(QWidget* canvasWidget);
    ~DT_OverlayWindow() override;

    // The picture tools paint into; it has the widget's size and starts transparent.
    QImage& GetImage() { return m_image; }
    // Erases everything drawn so far.
    void Clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void FollowCanvas();

    QPointer<QWidget> m_canvasWidget;
    QImage m_image;
};
