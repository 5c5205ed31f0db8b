#pragma once
// The views' OpenGL surface: a compatibility context of the OpenGL framework's format, sharing its objects
// with every other view, that draws into a framebuffer object of the widget's size. The framebuffer object
// keeps its content between pictures (a canvas may draw into it outside painting, "front buffer" style,
// without clearing), and showing a picture is an update of the widget: its paint reads the framebuffer object
// back and paints it as an image.
//
// The widget is a plain one, not Qt's OpenGL widget: a window holding one of those is composed with OpenGL as
// a whole, which costs the driver a context, a texture and a back buffer of the window's size and the
// compositor's shader programs, and a pass over the whole window for every picture; on a software driver the
// read back is a copy in memory.
// The context and the framebuffer object are made when the widget is first shown, not when it is put in a
// window that is not shown: an editor in a hidden panel costs no context of the OpenGL driver. They are made
// once the event that showed or resized it has ended, at the size it has then: a window laid out in one go
// gives its views one framebuffer object each, not one for every size on the way. The context draws on a
// surface of its own, so it stays when the widget moves to another window.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QPainter;

class ZVSCanvasGL : public QWidget
{
public:
    explicit ZVSCanvasGL(QWidget* parent = nullptr);
    ~ZVSCanvasGL() override;

    // Called with the widget's context current whenever the widget paints.
    void SetPaintHandler(std::function<void()> handler) { m_paint = std::move(handler); }
    // True while the paint handler runs: what is drawn then is shown when the paint ends, without asking
    // for another.
    bool IsPainting() const { return m_painting; }
    // Counts the framebuffer objects the widget was given: one that is new holds nothing drawn before.
    unsigned FramebufferGeneration() const { return m_generation; }

    // As Qt's OpenGL widget names them.
    // True once the context and the framebuffer object are made.
    bool isValid() const;
    // The widget's context, null until it is made.
    QOpenGLContext* context() const;
    // Makes the context current with the framebuffer object bound; nothing before they are made.
    void makeCurrent();
    void doneCurrent();
    // The framebuffer object's name, 0 until it is made.
    unsigned defaultFramebufferObject() const;
    // Paints (unless a paint runs already) and reads the framebuffer object back, top row first, with its
    // alpha: an empty image until it is made.
    QImage grabFramebuffer();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the context and the framebuffer object once the event being handled has ended, if the widget
    // is still shown without them then.
    void PrepareLater();
    // Makes the context and the framebuffer object at the widget's size; false where OpenGL makes none.
    bool Prepare();
    // Makes the framebuffer object anew at the widget's size; the context is current.
    void MakeFramebuffer();
    // Runs the paint handler with the context current.
    void RunPaintHandler();
    // Paints the part of the framebuffer object under the area (in the widget's coordinates); false where
    // there is no memory to read it into.
    bool Show(QPainter& painter, QRect const& area);

    bool m_preparing = false;
    bool m_failed = false;
    bool m_invertOnRead = false;
    unsigned m_generation = 0;
    std::function<void()> m_paint;
    bool m_painting = false;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    // The band of rows the picture is read into as it is shown.
    QImage m_band;
};
