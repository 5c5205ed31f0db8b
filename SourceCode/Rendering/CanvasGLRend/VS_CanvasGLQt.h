#pragma once
// The concrete OpenGL canvas: binds VS_CanvasGL to a view's GL widget, makes the widget's context current,
// shows or flushes at the end of a picture and starts the effect manager the first time it draws.
//
// SetCurrentCGContext is the scoped guard the views hold around native painting. There is no Core Graphics
// on this platform: the guard only keeps its nesting count and the widget it was opened on.

#include "VS_CanvasGL.h"

#include "ZVSCanvasGL.h"

#include <QPointer>

class QWidget;

class VS_CanvasGLQt : public VS_CanvasGL
{
public:
    VS_CanvasGLQt();
    ~VS_CanvasGLQt() override;

    // Binds the canvas to the widget of its view (not owned; the binding ends when the widget goes) and marks
    // it as a window canvas; false for a null widget.
    bool Create(ZVSCanvasGL* widget);
    // There is no off-screen OpenGL canvas.
    bool Create(unsigned, unsigned, unsigned) override { return false; }
    bool BeginDraw(bool backBuffer, bool clear, bool copyFrontToBack) override;
    void EndDraw(bool swap) override;
    bool IsBackEqFront() override { return m_backEqFront; }
    bool Current() override;

    ZVSCanvasGL* GetGLWidget() const { return m_widget; }
    bool IsWindowCanvas() const { return m_flag1; }

    // The message printed, without a line break, when the effect manager cannot start.
    static char const* const kNoHardwareShadersMessage;

private:
    QPointer<ZVSCanvasGL> m_widget;
    bool m_backEqFront = false;
    bool m_frontOnlyThisTime = false;
    // The widget's framebuffer object at the last picture, as its name and its generation.
    unsigned m_lastFramebuffer = 0;
    unsigned m_lastGeneration = 0;
    bool m_effectManagerTried;
};

class SetCurrentCGContext
{
public:
    explicit SetCurrentCGContext(QWidget const* widget);
    SetCurrentCGContext(SetCurrentCGContext const&) = delete;
    SetCurrentCGContext& operator=(SetCurrentCGContext const&) = delete;
    ~SetCurrentCGContext();

    // The widget of the outermost open guard, or null.
    static QWidget const* s_widget;
    // The number of open guards.
    static int s_success;
};
