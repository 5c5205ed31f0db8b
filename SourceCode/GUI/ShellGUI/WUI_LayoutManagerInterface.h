#pragma once
// The workspace manager as the application object sees it: it places the main window and the panels, keeps
// the workspace layouts and follows modal dialogs and full screen. The application owns one when a product
// supplies it and guards every call, so the shell runs without one.
#include <QObject>

class QWidget;

class WUI_LayoutManagerInterface : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~WUI_LayoutManagerInterface() override = default;

    virtual bool IsDockingMode() const = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual void EnterModalMode(bool modal) = 0;
    virtual void UpdateLayout() = 0;
    virtual void ClosingApplication() = 0;
    virtual void DeleteToolBars() = 0;
    virtual void SaveMainWindowState() = 0;
};
