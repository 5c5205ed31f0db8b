// The message widgets under the offscreen platform, over a scratch world's default messages: size, tool tips
// and links of the areas, a message arriving while shown, the quit dialog's Close button, and the side dialog
// around a nested dialog.
#include "WM_WebMessageWidgets.h"

#include "EventWait.h"
#include "WebMessageWorld.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace WM_WebMessageWidgetsTest
{

using WebMessageWorld::World;

class WM_WebMessageWidgetsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        m_world = std::make_unique<World>(QStringLiteral("127.0.0.1:1"));
        WM_MessageProvider::init(&m_world->Context(), false);
    }
    void TearDown() override
    {
        m_world.reset();
        testing::internal::GetCapturedStdout();
    }

    static void Move(QWidget* widget, QPoint const& point)
    {
        QMouseEvent move(QEvent::MouseMove, point, widget->mapToGlobal(point), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &move);
    }

    std::unique_ptr<World> m_world;
};

TEST_F(WM_WebMessageWidgetsTest, TheWidgetIsThePictureAndItsAreasReact)
{
    WM_WebMessageWidget widget(1, nullptr, "message");
    QTest::qWait(10);
    EXPECT_EQ(widget.size(), QSize(40, 30));
    Move(&widget, QPoint(5, 5));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("More"));
    EXPECT_EQ(widget.cursor().shape(), Qt::PointingHandCursor);
    Move(&widget, QPoint(39, 29));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("More"));
    QTest::mouseClick(&widget, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(m_world->Context().m_opened, QStringList{QStringLiteral("https://example.org/m1")});

    WM_WebMessageWidget nothing(7, nullptr, "none");
    QTest::qWait(10);
    EXPECT_EQ(nothing.size(), QSize(0, 0));
    QTest::mouseClick(&nothing, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
    EXPECT_EQ(m_world->Context().m_opened.size(), 1);
}

TEST_F(WM_WebMessageWidgetsTest, AMessageArrivingWhileShownReplacesIt)
{
    WM_WebMessageWidget widget(1, nullptr, "message");
    QTest::qWait(10);
    QSignalSpy resized(&widget, &WM_WebMessageWidget::resized);
    WM_WebMessage arrived;
    arrived.info().loadFromXml(WebMessageWorld::MessageDocument(30, QStringLiteral("https://a.b/c.png")));
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    arrived.image() = QPixmap::fromImage(picture);
    widget.OnMessageReady(&arrived);
    ASSERT_TRUE(test_support::WaitUntil([&] { return widget.size() == QSize(60, 20); }, 5000))
        << widget.size().width() << " x " << widget.size().height();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(widget.message().info().uniqueID(), 30);
}

TEST_F(WM_WebMessageWidgetsTest, TheQuitDialogPlacesItsCloseButtonAndStaysOpenOnLinks)
{
    WM_WebMessageDlg dialog(2, nullptr, "quit");
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.size(), QSize(40, 30));
    EXPECT_EQ(dialog.closeButton()->objectName(), QStringLiteral("closeBtn"));
    EXPECT_EQ(dialog.closeButton()->size(), QSize(80, 25));
    EXPECT_EQ(dialog.closeButton()->pos(), QPoint(40 - 80 - 10, 30 - 25 - 10));
    int result = -1;
    QTimer::singleShot(0,
                       [&]
                       {
                           QTest::mouseClick(dialog.messageWidget(), Qt::LeftButton, Qt::NoModifier,
                                             QPoint(1, 1));
                           EXPECT_TRUE(dialog.isVisible());
                           dialog.closeButton()->click();
                       });
    result = dialog.exec();
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(m_world->Context().m_opened, QStringList{QStringLiteral("https://example.org/m1")});
}

TEST_F(WM_WebMessageWidgetsTest, TheSideDialogEndsWithTheNestedResultAndLeavesItAlive)
{
    QPixmap arrow(10, 20);
    arrow.fill(Qt::black);
    for (int wanted : {int(QDialog::Accepted), int(QDialog::Rejected)})
    {
        auto* const nested = new WM_NestedDialog(nullptr, "start", true, Qt::Dialog);
        nested->setWindowTitle(QStringLiteral("Start"));
        nested->setFixedSize(200, 120);
        auto side =
            std::make_unique<WM_SideWebMessageDlg>(nested, 1, arrow, arrow, false, true, nullptr, "side");
        EXPECT_EQ(side->windowTitle(), QStringLiteral("Start"));
        EXPECT_TRUE(side->isModal());
        QTimer::singleShot(0,
                           [&]
                           {
                               EXPECT_EQ(side->size(), QSize(240, 120));
                               EXPECT_EQ(side->showHideButton()->size(), QSize(25, 35));
                               EXPECT_EQ(side->showHideButton()->pos(), QPoint(240 - 25, 60 - 17));
                               side->showHideButton()->click();
                               EXPECT_EQ(side->size(), QSize(200, 120));
                               if (wanted == QDialog::Accepted)
                                   nested->accept();
                               else
                                   nested->reject();
                           });
        EXPECT_EQ(side->exec(), wanted);
        side.reset();
        EXPECT_EQ(nested->parent(), nullptr);
        EXPECT_FALSE(nested->isVisible());
        EXPECT_EQ(nested->result(), wanted);
        delete nested;
    }
}

TEST_F(WM_WebMessageWidgetsTest, WithoutArrowsTheMessageFollowsTheChoiceAlone)
{
    auto* const nested = new WM_NestedDialog(nullptr, "start", false, Qt::Dialog);
    nested->setFixedSize(200, 120);
    {
        WM_SideWebMessageDlg side(nested, 1, QPixmap(), QPixmap(), false, false, nullptr, "side");
        side.show();
        QTest::qWait(20);
        EXPECT_FALSE(side.showHideButton()->isVisible());
        EXPECT_FALSE(side.messageWidget()->isVisible());
        EXPECT_EQ(side.size(), QSize(200, 120));
        // Escape on the side dialog as a child of nothing is a window: it rejects like any dialog.
        side.reject();
        EXPECT_FALSE(side.isVisible());
    }
    delete nested;
}

TEST_F(WM_WebMessageWidgetsTest, TheNestedDialogMayGoFirst)
{
    auto* const nested = new WM_NestedDialog(nullptr, "start", false, Qt::Dialog);
    auto side =
        std::make_unique<WM_SideWebMessageDlg>(nested, 1, QPixmap(), QPixmap(), true, true, nullptr, "side");
    delete nested;
    side.reset();
    // A widget outliving the provider unregisters from nothing.
    auto widget = std::make_unique<WM_WebMessageWidget>(1, nullptr, "late");
    WM_MessageProvider::close();
    widget.reset();
    EXPECT_EQ(WM_MessageProvider::existingInstance(), nullptr);
}

} // namespace WM_WebMessageWidgetsTest
