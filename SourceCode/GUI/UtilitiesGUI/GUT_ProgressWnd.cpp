#include "GUT_ProgressWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindowStateChangeEvent>

#include <limits>

namespace
{
qint64 g_showAfterMs = GUT_ProgressWnd::kShowAfterMs;
// The windows whose work has asked for them and not ended.
QList<GUT_ProgressWnd const*> g_atWork;
// How deep the work's own event processing that leaves the user's clicks and keys waiting is nested now.
int g_holdingInput = 0;
// The application's main window: the first top-level window that is not a dialog.
QWidget* MainWidget()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->isWindow() && widget->windowType() == Qt::Window)
            return widget;
    return nullptr;
}
} // namespace

GUT_ProgressWnd::GUT_ProgressWnd(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags)
    : QProgressDialog(parent, flags | Qt::Dialog | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QString::fromUtf8(name ? name : ""));
    if (modal)
    {
        setWindowModality(Qt::ApplicationModal);
        setModal(true);
        setAutoClose(false);
    }
    setCancelButtonText(tr("C&ancel").remove(QLatin1Char('&')));
    // The window shows when its work asks for it and has run a while (ShowIfDue), never of itself: Qt's own
    // timer would show a window made and never used a few seconds later, empty and at 0 %, and its estimate
    // would show one for work that ends at once.
    setMinimumDuration(std::numeric_limits<int>::max());
    QProgressDialog::reset();
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &GUT_ProgressWnd::ShowIfDue);
}

void GUT_ProgressWnd::Advanced()
{
    ShowIfDue();
    // A modal window that is up keeps painting, and its Cancel answering, while the work runs.
    if (isVisible() && isModal())
        QCoreApplication::processEvents();
}

void GUT_ProgressWnd::ShowIfDue()
{
    if (!m_showAsked.isValid() || isVisible())
        return;
    // Work under a second, or a window that would not say what it is for, does not show.
    if (m_showAsked.elapsed() < g_showAfterMs)
    {
        if (!m_showTimer.isActive())
            m_showTimer.start(static_cast<int>(g_showAfterMs - m_showAsked.elapsed()));
        return;
    }
    Appear();
}

void GUT_ProgressWnd::Appear()
{
    // A window that would not say what it is for does not show.
    if (windowTitle().isEmpty())
        return;
    if (labelText().isEmpty())
        setLabelText(windowTitle());
    setVisible(true);
    if (value() == -1)
        setValue(0);
}

void GUT_ProgressWnd::SetRange(unsigned lower, unsigned upper, unsigned step)
{
    m_lower = lower;
    m_step = step;
    setMaximum(upper > lower ? static_cast<int>(upper - lower) : 0);
}

unsigned GUT_ProgressWnd::GetUpper() const
{
    return m_lower + static_cast<unsigned>(maximum());
}

void GUT_ProgressWnd::NextStep()
{
    setValue(value() + static_cast<int>(m_step));
    Advanced();
}

bool GUT_ProgressWnd::Cancelled() const
{
    return wasCanceled();
}

void GUT_ProgressWnd::SetPos(unsigned pos)
{
    setValue(pos > m_lower ? static_cast<int>(pos - m_lower) : 0);
    Advanced();
}

unsigned GUT_ProgressWnd::GetPos() const
{
    return m_lower + static_cast<unsigned>(std::max(value(), 0));
}

void GUT_ProgressWnd::PeekAndPump()
{
    ShowIfDue();
    // Until a modal window is up, nothing stops the user's clicks and keys from reaching the rest of the
    // program in the middle of the work (closing the project it works on, say): they wait for its end.
    if (isModal() && !isVisible())
    {
        ++g_holdingInput;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        --g_holdingInput;
    }
    else
        QCoreApplication::processEvents();
}

GUT_ProgressWnd::~GUT_ProgressWnd()
{
    Ended();
}

void GUT_ProgressWnd::SetShowAfterForTesting(qint64 ms)
{
    g_showAfterMs = ms < 0 ? kShowAfterMs : ms;
}

bool GUT_ProgressWnd::AnyAtWork()
{
    return !g_atWork.isEmpty();
}

bool GUT_ProgressWnd::HoldsUserInput()
{
    return g_holdingInput > 0;
}

void GUT_ProgressWnd::Asked()
{
    if (m_showAsked.isValid())
        return;
    m_showAsked.start();
    g_atWork.append(this);
}

void GUT_ProgressWnd::Ended()
{
    if (!m_showAsked.isValid())
        return;
    m_showAsked.invalidate();
    g_atWork.removeOne(this);
}

void GUT_ProgressWnd::SetMsg(UT_String const& message)
{
    setLabelText(message.ToQString());
}

void GUT_ProgressWnd::setCaption(UT_String const& caption)
{
    setWindowTitle(caption.ToQString());
}

void GUT_ProgressWnd::Show()
{
    Asked();
    ShowIfDue();
}

void GUT_ProgressWnd::ShowNow()
{
    Asked();
    if (!isVisible())
        Appear();
}

void GUT_ProgressWnd::Withdraw()
{
    // Unlike Hide, the bar and a cancellation already asked for stay as they are: the work may go on.
    Ended();
    m_showTimer.stop();
    hide();
}

void GUT_ProgressWnd::WithdrawAllForMessage()
{
    QList<GUT_ProgressWnd const*> const atWork = g_atWork;
    for (GUT_ProgressWnd const* const window : atWork)
        const_cast<GUT_ProgressWnd*>(window)->Withdraw();
    // A window whose work ended without Hide may still be on the screen.
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const window = qobject_cast<GUT_ProgressWnd*>(widget); window && window->isVisible())
            window->Withdraw();
}

void GUT_ProgressWnd::Hide()
{
    // A reset bar (value -1) restarts at 0 at the next Show.
    QProgressDialog::reset();
    Ended();
    m_showTimer.stop();
    hide();
}

void GUT_ProgressWnd::DisallowCancel()
{
    m_cancelAllowed = false;
    setCancelButton(nullptr);
}

QSize GUT_ProgressWnd::sizeHint() const
{
    return QProgressDialog::sizeHint() + QSize(64, 0);
}

void GUT_ProgressWnd::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange)
    {
        QWidget* const main = MainWidget();
        if (main && main != this)
        {
            auto const* const change = static_cast<QWindowStateChangeEvent*>(event);
            if (isMinimized())
            {
                m_savedMainState = main->windowState();
                main->setWindowState(main->windowState() | Qt::WindowMinimized);
            }
            else if (change->oldState() & Qt::WindowMinimized)
                main->setWindowState(m_savedMainState);
        }
    }
    QProgressDialog::changeEvent(event);
}

void GUT_ProgressWnd::closeEvent(QCloseEvent* event)
{
    if (!m_cancelAllowed)
    {
        event->ignore();
        return;
    }
    QProgressDialog::closeEvent(event);
}

void GUT_ProgressWnd::reject()
{
    // Escape cancels the progress as the Cancel button does.
    if (!m_cancelAllowed)
        return;
    cancel();
    QProgressDialog::reject();
}
