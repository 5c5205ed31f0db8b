#pragma once
// A progress dialog with a bar, a message and an optional Cancel button, driven through UT_Progress. Show
// asks for the window; it comes up once the work has gone on for a second, and only with a caption (the
// caption stands for the message when the work gives none).
#include "UT_Progress.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTimer>

class GUT_ProgressWnd : public QProgressDialog, public UT_Progress
{
    Q_OBJECT
public:
    GUT_ProgressWnd(QWidget* parent, char const* name, bool modal, Qt::WindowFlags flags = Qt::WindowFlags());
    ~GUT_ProgressWnd() override;
    GUT_ProgressWnd(GUT_ProgressWnd const&) = delete;
    GUT_ProgressWnd& operator=(GUT_ProgressWnd const&) = delete;

    void SetRange(unsigned lower, unsigned upper, unsigned step) override;
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override;
    unsigned GetStep() const override { return m_step; }
    void NextStep() override;
    bool Cancelled() const override;
    void SetPos(unsigned pos) override;
    unsigned GetPos() const override;
    void PeekAndPump() override;
    void SetMsg(UT_String const& message) override;
    void setCaption(UT_String const& caption) override;
    void Show() override;
    void Hide() override;
    // How long the work runs before the window it asked for comes up.
    static constexpr qint64 kShowAfterMs = 1000;
    // A test of a window's Cancel over work that ends within that second here has it come up at once; a
    // negative value restores the second.
    static void SetShowAfterForTesting(qint64 ms);
    // True while some work has asked for its window and not ended, shown or not yet: the program is busy.
    static bool AnyAtWork();
    // True while modal work whose window is not up yet processes events and leaves the user's clicks and keys
    // waiting for its end: what runs from a timer then runs in the middle of the work.
    static bool HoldsUserInput();
    // For work the user follows and cancels in its window from its start (lip-sync): the window, which must
    // have a caption, comes up at once.
    void ShowNow();
    // A message is about to be shown: every window at work goes off the screen and stops waiting to come up,
    // so that none stands over the message (a modal one would take the clicks meant for its buttons) or comes
    // up over it while the user reads it. Work that goes on after the message asks for its window again.
    static void WithdrawAllForMessage();

    // Removes the Cancel button; Escape and closing the window then do nothing.
    void DisallowCancel();
    bool IsCancelAllowed() const { return m_cancelAllowed; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void ShowIfDue();
    void Appear();
    void Advanced();
    void Asked();
    void Ended();
    void Withdraw();

    unsigned m_lower = 0;
    QElapsedTimer m_showAsked;
    QTimer m_showTimer;
    unsigned m_step = 1;
    bool m_cancelAllowed = true;
    Qt::WindowStates m_savedMainState;
};
