// The progress window and the advanced progress window that follows the global step logger.
#include "GUT_AdvancedProgress.h"
#include "GUT_ProgressWnd.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace progress_test
{

TEST(GUT_ProgressWnd, RangeIsKeptRelativeToItsLowerBound)
{
    GUT_ProgressWnd progress(nullptr, "progress", false);
    progress.SetRange(100, 200, 5);
    progress.SetPos(150);
    EXPECT_EQ(progress.value(), 50);
    EXPECT_EQ(progress.maximum(), 100);
    EXPECT_EQ(progress.GetPos(), 150u);
    EXPECT_EQ(progress.GetUpper(), 200u);
    EXPECT_EQ(progress.GetLower(), 100u);
    progress.NextStep();
    EXPECT_EQ(progress.GetPos(), 155u);
    // Half way: the bar shows half.
    progress.SetPos(150);
    auto* const bar = progress.findChild<QProgressBar*>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->value() * 2, bar->maximum());
}

namespace
{
// Pumps the events as work that reports its progress does, until the window shows or `ms` have passed.
bool ShownWithin(GUT_ProgressWnd& progress, int ms)
{
    QElapsedTimer since;
    since.start();
    while (!progress.isVisible() && since.elapsed() < ms)
    {
        progress.PeekAndPump();
        QTest::qWait(10);
    }
    return progress.isVisible();
}
} // namespace

TEST(GUT_ProgressWnd, ShowAfterHideRestartsAtZero)
{
    GUT_ProgressWnd progress(nullptr, "progress", false);
    progress.setCaption(UT_String("Progress"));
    progress.SetMsg(UT_String("Waveform sampling"));
    progress.SetRange(0, 10, 1);
    progress.Show();
    ASSERT_TRUE(ShownWithin(progress, 5000));
    progress.SetPos(7);
    progress.Hide();
    EXPECT_FALSE(progress.isVisible());
    EXPECT_EQ(progress.value(), -1);
    progress.Show();
    ASSERT_TRUE(ShownWithin(progress, 5000));
    EXPECT_EQ(progress.value(), 0);
    EXPECT_EQ(progress.sizeHint().width(), progress.QProgressDialog::sizeHint().width() + 64);
}

// The window comes up only for work that goes on past a second, and only with a caption, which stands for
// the message when the work gives none; a window made and never asked for never shows, not even a few
// seconds on (Qt's own dialog would, empty and at 0 %).
TEST(GUT_ProgressWnd, ShowsOnlyForLongerWorkAndWithACaption)
{
    GUT_ProgressWnd unused(nullptr, "unused", true);
    GUT_ProgressWnd untitled(nullptr, "untitled", false);
    untitled.SetRange(0, 10, 1);
    untitled.Show();
    GUT_ProgressWnd brief(nullptr, "brief", false);
    brief.setCaption(UT_String("Progress"));
    brief.SetRange(0, 10, 1);
    brief.Show();
    brief.SetPos(10);
    EXPECT_FALSE(brief.isVisible()) << "work that ends at once shows no window";
    brief.Hide();
    GUT_ProgressWnd captioned(nullptr, "captioned", false);
    captioned.setCaption(UT_String("Please wait"));
    captioned.SetRange(0, 10, 1);
    QElapsedTimer since;
    since.start();
    captioned.Show();
    EXPECT_FALSE(captioned.isVisible());
    ASSERT_TRUE(ShownWithin(captioned, 5000));
    EXPECT_GE(since.elapsed(), GUT_ProgressWnd::kShowAfterMs);
    EXPECT_EQ(captioned.labelText(), QStringLiteral("Please wait"));
    // Past the few seconds after which Qt's own dialog shows itself.
    while (since.elapsed() < 5000)
    {
        untitled.PeekAndPump();
        QTest::qWait(20);
        EXPECT_FALSE(unused.isVisible());
        EXPECT_FALSE(untitled.isVisible());
        EXPECT_FALSE(brief.isVisible());
    }
}

// Modal work whose window is not up yet holds the user's clicks and keys while it processes events, which a
// timer firing in the middle of the work sees; once the window is up, or for a window that is not modal, the
// events come as they are.
TEST(GUT_ProgressWnd, ModalWorkHoldsTheUsersInputWhileItProcessesEventsBeforeItsWindowIsUp)
{
    auto const heldDuringAPump = [](GUT_ProgressWnd& progress)
    {
        bool held = false;
        QTimer::singleShot(0, [&held] { held = GUT_ProgressWnd::HoldsUserInput(); });
        QElapsedTimer since;
        since.start();
        // The timer fires inside the pump, as a test's step or a redraw would.
        while (since.elapsed() < 200)
            progress.PeekAndPump();
        return held;
    };
    GUT_ProgressWnd beside(nullptr, "beside", false);
    beside.setCaption(UT_String("Beside"));
    beside.Show();
    EXPECT_FALSE(heldDuringAPump(beside));
    beside.Hide();
    GUT_ProgressWnd modal(nullptr, "modal", true);
    modal.setCaption(UT_String("Exporting"));
    modal.SetRange(0, 10, 1);
    modal.Show();
    EXPECT_FALSE(GUT_ProgressWnd::HoldsUserInput()) << "outside the work's pump nothing is held";
    EXPECT_TRUE(heldDuringAPump(modal));
    ASSERT_TRUE(ShownWithin(modal, 5000));
    EXPECT_FALSE(heldDuringAPump(modal)) << "the window up takes the clicks and keys itself";
    modal.Hide();
}

TEST(GUT_ProgressWnd, CancelOnlyWhileAllowed)
{
    struct Case
    {
        bool allowed;
        bool cancelledAfterEscape;
    };
    for (Case const c : {Case{true, true}, Case{false, false}})
    {
        GUT_ProgressWnd progress(nullptr, "progress", false);
        progress.setCaption(UT_String("Progress"));
        progress.SetRange(0, 10, 1);
        if (!c.allowed)
            progress.DisallowCancel();
        progress.Show();
        ASSERT_TRUE(ShownWithin(progress, 5000));
        EXPECT_EQ(progress.findChild<QPushButton*>() != nullptr, c.allowed);
        QTest::keyClick(&progress, Qt::Key_Escape);
        EXPECT_EQ(progress.Cancelled(), c.cancelledAfterEscape);
        progress.close();
        EXPECT_EQ(progress.isVisible(), !c.allowed);
        progress.Hide();
    }
}

namespace
{
class CancelCounter : public UT_CancelObserver
{
public:
    using UT_CancelObserver::UT_CancelObserver;
    void CancelCallBack() override { ++calls; }
    int calls = 0;
};
} // namespace

TEST(GUT_AdvancedProgress, FollowsLoggedStepsUntilCancelled)
{
    auto progress = std::make_unique<GUT_AdvancedProgress>();
    progress->Init(QPixmap(), UT_String("Export"), UT_String("Preparing"), UT_String(), true);
    GUT_AdvancedProgressWidget* const window = progress->Window();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());

    // A detail before any main step shows the window with the first main text.
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep, UT_String("frame 1"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->MainLabel()->text(), QStringLiteral("Preparing"));
    EXPECT_EQ(window->DetailLabel()->text(), QStringLiteral("frame 1"));
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Writing"));
    EXPECT_EQ(window->MainLabel()->text(), QStringLiteral("Writing"));
    EXPECT_TRUE(window->DetailLabel()->text().isEmpty());
    EXPECT_FALSE(progress->Cancelled());

    {
        // The observer dies before the progress it watches, as observers must.
        CancelCounter observer(progress.get());
        progress->SetCancelMessage(UT_String("Cancelling"), UT_String("Please wait"));
        window->CancelButton()->click();
        EXPECT_TRUE(progress->Cancelled());
        EXPECT_TRUE(UT_ProgressLogger::Canceled());
        EXPECT_EQ(observer.calls, 1);
        EXPECT_EQ(window->MainLabel()->text(), QStringLiteral("Cancelling"));
        EXPECT_EQ(window->DetailLabel()->text(), QStringLiteral("Please wait"));
        // Later steps leave the cancel texts.
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep, UT_String("Writing more"));
        EXPECT_EQ(window->MainLabel()->text(), QStringLiteral("Cancelling"));
    }

    // Its end removes the global logger.
    progress.reset();
    EXPECT_FALSE(UT_ProgressLogger::Canceled());
}

TEST(GUT_AdvancedProgress, WindowIsAFixedTitleOnlyDialog)
{
    GUT_AdvancedProgressWidget window;
    window.FinishCreate();
    EXPECT_EQ(window.size(), QSize(410, 130));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(window.isModal());
    EXPECT_GT(window.MainLabel()->font().weight(), QFont::Normal);
}

} // namespace progress_test
