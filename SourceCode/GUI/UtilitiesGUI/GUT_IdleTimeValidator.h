#pragma once
// Re-run the update handlers of the actions shown outside menus shortly after
// something happened. Connected objects receive validate(); at most one pass
// is pending at a time, and painting, timers, mouse and tablet movement, hover
// and child bookkeeping schedule none.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QCoreApplication;

class GUT_IdleTimeValidator : public QObject
{
    Q_OBJECT
public:
    static GUT_IdleTimeValidator* GetInstance();

    // Connects validate() to the object's slot ("1validateAction()") exactly
    // once, however often it is asked.
    void ConnectItem(QObject* item, char const* slot);
    void DisconnectItem(QObject* item, char const* slot);

    bool eventFilter(QObject* watched, QEvent* event) override;
    bool IsPending() const { return m_pending; }

    // Whether an event of this type schedules an idle pass.
    static bool IsSignificant(int eventType);

signals:
    void validate();

public slots:
    void OnValidate();

protected:
    GUT_IdleTimeValidator();
    void Schedule(bool restartClock);
    // Watches the events of the application that runs now. The instance outlives an application (a process
    // may run the program more than once, as the tests do): a new application is watched afresh, and a pass
    // that the last one left pending, whose timer went with it, blocks nothing.
    void FollowApplication();

    bool m_pending = false;
    QElapsedTimer m_clock;
    QPointer<QCoreApplication> m_application;
};

// The same for key presses and shortcuts, for the actions that have a shortcut.
class GUT_KeyPressValidator : public GUT_IdleTimeValidator
{
    Q_OBJECT
public:
    static GUT_KeyPressValidator* GetInstance();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GUT_KeyPressValidator() = default;
};
