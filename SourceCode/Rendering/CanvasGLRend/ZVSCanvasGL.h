#pragma once
// The views' OpenGL widget: a compatibility context of the OpenGL framework's format, sharing its objects
// with every other view. Its framebuffer object keeps its content between pictures (a canvas may draw into it
// outside painting, "front buffer" style, without clearing), and showing a picture is an update of the
// widget. A view binds its canvas to it (VS_CanvasGLQt::Create) and may paint from its paint handler.
// The context and the framebuffer object are made when the widget is first shown, not when it is put in a
// window that is not shown: an editor in a hidden panel costs no context of the OpenGL driver. They are made
// once the event that showed or resized it has ended, at the size it has then: a window laid out in one go
// gives its views one framebuffer object each, not one for every size on the way.

#include <QOpenGLWidget>

#include <functional>

class ZVSCanvasGL : public QOpenGLWidget
{
public:
    explicit ZVSCanvasGL(QWidget* parent = nullptr);
    ~ZVSCanvasGL() override;

    // Called with the widget's context current whenever Qt asks the widget to paint.
    void SetPaintHandler(std::function<void()> handler) { m_paint = std::move(handler); }
    // True while the paint handler runs: what is drawn then is shown when the paint ends, without asking
    // for another.
    bool IsPainting() const { return m_painting; }
    // Counts the framebuffer objects the widget was given: one that is new holds nothing drawn before.
    unsigned FramebufferGeneration() const { return m_generation; }

protected:
    bool event(QEvent* event) override;
    void initializeGL() override;
    void paintGL() override;
    void resizeEvent(QResizeEvent* event) override;
    void resizeGL(int width, int height) override;

private:
    // Makes the context and the framebuffer object once the event being handled has ended, if the widget
    // is still shown without them then.
    void PrepareLater();

    bool m_preparing = false;
    unsigned m_generation = 0;
    std::function<void()> m_paint;
    bool m_painting = false;
};
