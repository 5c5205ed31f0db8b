#pragma once
// What an editor window needs of the widget a canvas view draws into, whether an OpenGL widget or a plain
// one: repaint requests, making its drawing context current, and the delegate (the canvas view) that paints
// it.

#include "ZVSCanvasGL.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class ZVSCanvasImplementation
{
public:
    virtual ~ZVSCanvasImplementation() = default;
    // Tablet input needs no plug-in here: Qt delivers every tablet sample to the widget.
    virtual void createTabletPlugin() = 0;
    virtual QWidget* GetWidget() = 0;
    // A deferred repaint.
    virtual void Update() = 0;
    virtual void MakeCurrent() = 0;
    // An immediate repaint.
    virtual void Repaint() = 0;

    QObject* GetDelegate() const { return m_delegate.data(); }
    void SetDelegate(QObject* delegate) { m_delegate = delegate; }

protected:
    // Asks the delegate to paint; nothing without one.
    void PaintDelegate();

private:
    QPointer<QObject> m_delegate;
};

// The canvas widget of the software case: a plain widget painted by its canvas view.
class ZVSCanvasWidget : public QWidget, public ZVSCanvasImplementation
{
    Q_OBJECT

public:
    explicit ZVSCanvasWidget(QWidget* parent);
    void createTabletPlugin() override {}
    QWidget* GetWidget() override { return this; }
    void Update() override { update(); }
    void MakeCurrent() override {}
    void Repaint() override { repaint(); }

public slots:
    // The chain of command passes commands from the focused canvas to its view.
    void GetDelegate(QObject** delegate);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent*) override {}
    void hideEvent(QHideEvent*) override {}
    void focusInEvent(QFocusEvent*) override {}
    void enterEvent(QEnterEvent*) override {}
};

// The canvas widget of the OpenGL case. Like the plain one it names its view as its delegate, so that the
// commands of a focused canvas (the Edit menu's on the selection, the view and grid commands) reach the view
// it shows.
class ZVSCanvasGLWidget : public ZVSCanvasGL
{
    Q_OBJECT

public:
    // `canvas` owns the delegate; it outlives the widget or is told first (a null one names none).
    ZVSCanvasGLWidget(QWidget* parent, ZVSCanvasImplementation const* canvas);
    void ForgetCanvas() { m_canvas = nullptr; }

public slots:
    void GetDelegate(QObject** delegate);

private:
    ZVSCanvasImplementation const* m_canvas;
};
