#include "GUT_IdleTimeValidator.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace
{
// A pass that did not run within this time no longer blocks new ones.
constexpr qint64 kStalePassMs = 2000;

QByteArray SignalSignature()
{
    return QByteArray("2validate()");
}
} // namespace

GUT_IdleTimeValidator::GUT_IdleTimeValidator()
{
    m_clock.start();
    FollowApplication();
}

void GUT_IdleTimeValidator::FollowApplication()
{
    QCoreApplication* const application = QCoreApplication::instance();
    if (!application || application == m_application)
        return;
    application->installEventFilter(this);
    m_application = application;
    m_pending = false;
}

GUT_IdleTimeValidator* GUT_IdleTimeValidator::GetInstance()
{
    static GUT_IdleTimeValidator* const instance = new GUT_IdleTimeValidator;
    instance->FollowApplication();
    return instance;
}

GUT_KeyPressValidator* GUT_KeyPressValidator::GetInstance()
{
    static GUT_KeyPressValidator* const instance = new GUT_KeyPressValidator;
    instance->FollowApplication();
    return instance;
}

void GUT_IdleTimeValidator::ConnectItem(QObject* item, char const* slot)
{
    if (!item || !slot)
        return;
    disconnect(this, SignalSignature().constData(), item, slot);
    connect(this, SignalSignature().constData(), item, slot);
}

void GUT_IdleTimeValidator::DisconnectItem(QObject* item, char const* slot)
{
    if (!item || !slot)
        return;
    disconnect(this, SignalSignature().constData(), item, slot);
}

void GUT_IdleTimeValidator::OnValidate()
{
    emit validate();
    m_pending = false;
    m_clock.restart();
}

void GUT_IdleTimeValidator::Schedule(bool restartClock)
{
    m_pending = true;
    if (restartClock)
        m_clock.restart();
    QTimer::singleShot(0, this, &GUT_IdleTimeValidator::OnValidate);
}

bool GUT_IdleTimeValidator::IsSignificant(int type)
{
    // The event kinds that never change what a command may do. Qt 6 no longer
    // has ChildInsertedRequest (67), ChildInserted (70), WinEventAct (132) or
    // ZeroTimerEvent (154); their numbers are kept so that nothing reusing them
    // schedules a pass either.
    switch (type)
    {
    case QEvent::Timer:
    case QEvent::MouseMove:
    case QEvent::Leave:
    case QEvent::Paint:
    case 67:
    case QEvent::ChildAdded:
    case 70:
    case QEvent::ChildRemoved:
    case QEvent::UpdateRequest:
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case 132:
    case 154:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::CursorChange:
        return false;
    default:
        return type < QEvent::User;
    }
}

bool GUT_IdleTimeValidator::eventFilter(QObject*, QEvent* event)
{
    if (m_pending && m_clock.elapsed() >= kStalePassMs)
        m_pending = false;
    if (m_pending || QApplication::activePopupWidget())
        return false;
    if (!IsSignificant(event->type()))
        return false;
    Schedule(true);
    return false;
}

bool GUT_KeyPressValidator::eventFilter(QObject* watched, QEvent* event)
{
    if (m_pending || QApplication::activePopupWidget())
        return false;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::Shortcut)
        return false;
    if (qobject_cast<QLineEdit*>(watched) || qobject_cast<QTextEdit*>(watched) || QWidget::keyboardGrabber())
        return false;
    Schedule(false);
    return false;
}
