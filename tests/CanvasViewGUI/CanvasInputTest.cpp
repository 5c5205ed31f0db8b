// Mouse, tablet and key input of a canvas view reaching the tool manager: the message kinds, points,
// pressures and flags, tablet batching, and the presses the view refuses. Tablet events are built here (the
// test display has no tablet) and sent to the canvas widget the way Qt delivers them: the tablet event first,
// then the mouse event made from it.

#include "CCanvasView.h"
#include "PL_Keyboard.h"
#include "PR_Preferences.h"
#include "ViewTestSupport.h"

#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QResizeEvent>
#include <gtest/gtest.h>

#include <set>
#include <utility>

using view_test::ToolMessage;
using view_test::ViewFixture;
using view_test::ViewKind;

namespace
{
// The modifier keys held "now", as the test says.
class HeldKeys : public PL_KeyboardState
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers modifiers) : m_modifiers(modifiers)
    {
        PL_Keyboard::SetKeyboardState(this);
    }
    ~HeldKeys() override { PL_Keyboard::SetKeyboardState(nullptr); }
    Qt::KeyboardModifiers CurrentModifiers() const override
    {
        ++reads;
        return m_modifiers;
    }
    bool IsSpaceDown() const override { return false; }

    mutable int reads = 0;

private:
    Qt::KeyboardModifiers m_modifiers;
};

class CanvasInputTest : public ::testing::Test
{
protected:
    CanvasInputTest() { m_fixture.Paint(); }
    ~CanvasInputTest() override { PR_Preferences::GetInstance()->m_tabletIgnored = false; }

    std::vector<ToolMessage> const& Messages() const { return m_fixture.m_drawingTools->m_record.messages; }

    ViewFixture m_fixture;
};
} // namespace

TEST_F(CanvasInputTest, APenTapGivesPressWithItsPressureThenReleaseAtZero)
{
    UT_Point const tap(40, 50);
    m_fixture.Tablet(QEvent::TabletPress, tap, 0.6);
    m_fixture.Mouse(QEvent::MouseButtonPress, tap, Qt::LeftButton, Qt::LeftButton);
    m_fixture.Tablet(QEvent::TabletRelease, tap, 0.0);
    m_fixture.Mouse(QEvent::MouseButtonRelease, tap, Qt::LeftButton, Qt::NoButton);

    ASSERT_EQ(m_fixture.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 1}));
    ToolMessage const& press = Messages()[0];
    ASSERT_EQ(press.points.size(), 1u);
    EXPECT_EQ(press.points[0], tap);
    EXPECT_FLOAT_EQ(press.pressures[0], 0.6f);
    EXPECT_TRUE(press.flags & PL_Keyboard::Flags::kLeftButton);
    ToolMessage const& release = Messages()[1];
    EXPECT_EQ(release.points[0], tap);
    EXPECT_FLOAT_EQ(release.pressures[0], 0.0f);
    // The pen was announced to the tool manager.
    EXPECT_EQ(m_fixture.m_drawingTools->m_record.calls.front(), "proximity 1 0");
}

TEST_F(CanvasInputTest, AFastStrokeArrivesInBatchesWithEverySampleOnce)
{
    std::vector<std::pair<UT_Point, float>> injected;
    UT_Point const start(10, 10);
    m_fixture.Tablet(QEvent::TabletPress, start, 0.2);
    m_fixture.Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    injected.emplace_back(start, 0.2f);
    for (int burst = 0; burst < 4; ++burst)
    {
        // Samples come faster than the event loop turns: eight per turn, one repeated, one at zero pressure.
        for (int i = 0; i < 8; ++i)
        {
            int const n = burst * 8 + i + 1;
            UT_Point const p(10 + n * 3, 10 + n);
            float const pressure = 0.2f + 0.02f * static_cast<float>(n);
            m_fixture.Tablet(QEvent::TabletMove, p, pressure);
            injected.emplace_back(p, pressure);
            if (i == 3)
                m_fixture.Tablet(QEvent::TabletMove, p, pressure);
            if (i == 5)
                m_fixture.Tablet(QEvent::TabletMove, UT_Point(300, 300), 0.0);
            m_fixture.Mouse(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
    }
    // Two more samples that are still waiting when the pen goes up.
    UT_Point const last(200, 60);
    m_fixture.Tablet(QEvent::TabletMove, last, 0.9);
    m_fixture.Mouse(QEvent::MouseMove, last, Qt::NoButton, Qt::LeftButton);
    injected.emplace_back(last, 0.9f);
    m_fixture.Tablet(QEvent::TabletRelease, last, 0.0);
    m_fixture.Mouse(QEvent::MouseButtonRelease, last, Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();

    std::vector<int> const kinds = m_fixture.m_drawingTools->m_record.Kinds();
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), 0);
    EXPECT_EQ(kinds.back(), 1);
    std::vector<std::pair<UT_Point, float>> delivered;
    std::size_t largestBatch = 0;
    for (std::size_t i = 0; i + 1 < Messages().size(); ++i)
    {
        ToolMessage const& message = Messages()[i];
        EXPECT_EQ(message.kind, i == 0 ? 0 : 2);
        if (i > 0)
            largestBatch = std::max(largestBatch, message.points.size());
        for (std::size_t j = 0; j < message.points.size(); ++j)
            delivered.emplace_back(message.points[j], message.pressures[j]);
    }
    EXPECT_GT(largestBatch, 1u);
    EXPECT_LT(kinds.size(), injected.size());
    ASSERT_EQ(delivered.size(), injected.size());
    for (std::size_t i = 0; i < injected.size(); ++i)
    {
        EXPECT_EQ(delivered[i].first, injected[i].first) << i;
        EXPECT_FLOAT_EQ(delivered[i].second, injected[i].second) << i;
    }
}

TEST_F(CanvasInputTest, WithTabletInputIgnoredAPenActsAsAMouse)
{
    PR_Preferences::GetInstance()->m_tabletIgnored = true;
    m_fixture.Tablet(QEvent::TabletPress, UT_Point(5, 5), 0.3);
    m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(5, 5), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 3; ++i)
    {
        m_fixture.Tablet(QEvent::TabletMove, UT_Point(5 + i, 5), 0.3);
        m_fixture.Mouse(QEvent::MouseMove, UT_Point(5 + i, 5), Qt::NoButton, Qt::LeftButton);
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(m_fixture.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 2, 2, 2}));
    for (ToolMessage const& message : Messages())
    {
        ASSERT_EQ(message.points.size(), 1u);
        EXPECT_FLOAT_EQ(message.pressures[0], 1.0f);
    }
    EXPECT_EQ(Messages()[3].points[0], UT_Point(8, 5));
}

TEST_F(CanvasInputTest, RightClicksReachTheToolOnlyWithAModifier)
{
    struct Case
    {
        Qt::KeyboardModifiers modifiers;
        bool arrives;
    };
    Case const cases[] = {{Qt::NoModifier, false},
                          {Qt::MetaModifier, false},
                          {Qt::ShiftModifier, true},
                          {Qt::ControlModifier, true}};
    for (Case const& c : cases)
    {
        m_fixture.m_drawingTools->m_record.messages.clear();
        m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(20, 20), Qt::RightButton, Qt::RightButton,
                        c.modifiers);
        m_fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(20, 20), Qt::RightButton, Qt::NoButton,
                        c.modifiers);
        if (!c.arrives)
        {
            EXPECT_TRUE(Messages().empty()) << c.modifiers;
            continue;
        }
        ASSERT_EQ(m_fixture.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 1})) << c.modifiers;
        EXPECT_TRUE(Messages()[0].flags & PL_Keyboard::Flags::kRightButton);
        EXPECT_FLOAT_EQ(Messages()[0].pressures[0], 1.0f);
    }
}

TEST_F(CanvasInputTest, AControlClickNeverReachesTheTool)
{
    HeldKeys const control(Qt::MetaModifier);
    m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::MetaModifier);
    m_fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(20, 20), Qt::LeftButton, Qt::NoButton,
                    Qt::MetaModifier);
    EXPECT_TRUE(Messages().empty());
}

// With the program's own keyboard source, the keys held "now" while a mouse message is handled are those its
// event reported (the display, which the offscreen platform stands for here, is not asked).
TEST_F(CanvasInputTest, TheToolsReadTheHeldKeysTheEventReported)
{
    m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier | Qt::AltModifier);
    m_fixture.Mouse(QEvent::MouseMove, UT_Point(30, 25), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    m_fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(30, 25), Qt::LeftButton, Qt::NoButton,
                    Qt::NoModifier);
    ASSERT_EQ(m_fixture.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(Messages()[0].heldNow, PL_Keyboard::Flags::kShift | PL_Keyboard::Flags::kOption);
    EXPECT_EQ(Messages()[1].heldNow, std::uint32_t(PL_Keyboard::Flags::kShift));
    EXPECT_EQ(Messages()[2].heldNow, 0u);

    // A Control-click (Meta) is told by the event's keys too.
    m_fixture.m_drawingTools->m_record.messages.clear();
    m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::MetaModifier);
    m_fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(20, 20), Qt::LeftButton, Qt::NoButton,
                    Qt::MetaModifier);
    EXPECT_TRUE(Messages().empty());
}

// Each mouse message asks for the held keys at most once, however many times its handling reads them, and an
// event that needs none (a resize, the pointer entering) asks for none.
TEST_F(CanvasInputTest, EachMouseMessageReadsTheHeldKeysAtMostOnce)
{
    HeldKeys const shift(Qt::ShiftModifier);
    m_fixture.Mouse(QEvent::MouseButtonPress, UT_Point(20, 20), Qt::LeftButton, Qt::LeftButton,
                    Qt::ShiftModifier);
    EXPECT_LE(shift.reads, 1) << "the press";
    int reads = shift.reads;
    for (int x = 22; x < 30; x += 2)
    {
        m_fixture.Mouse(QEvent::MouseMove, UT_Point(x, 20), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_LE(shift.reads - reads, 1) << "a move to " << x;
        reads = shift.reads;
    }
    m_fixture.Mouse(QEvent::MouseButtonRelease, UT_Point(30, 20), Qt::LeftButton, Qt::NoButton,
                    Qt::ShiftModifier);
    EXPECT_LE(shift.reads - reads, 1) << "the release";
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages().front().heldNow, std::uint32_t(PL_Keyboard::Flags::kShift));

    reads = shift.reads;
    QResizeEvent resize(m_fixture.m_widget->size(), m_fixture.m_widget->size());
    QApplication::instance()->notify(m_fixture.m_widget, &resize);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), m_fixture.m_widget->mapToGlobal(QPointF(5, 5)));
    QApplication::instance()->notify(m_fixture.m_widget, &enter);
    EXPECT_EQ(shift.reads, reads);
}

TEST_F(CanvasInputTest, ADoubleClickFarFromThePressIsANewPress)
{
    struct Case
    {
        UT_Point second;
        int kind;
    };
    // Exactly 10 pixels away is still a double click.
    Case const cases[] = {
        {UT_Point(30, 20), 3}, {UT_Point(30, 31), 0}, {UT_Point(38, 26), 3}, {UT_Point(30, 30), 3}};
    for (Case const& c : cases)
    {
        m_fixture.m_drawingTools->m_record.messages.clear();
        UT_Point const first(30, 20);
        m_fixture.Mouse(QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
        m_fixture.Mouse(QEvent::MouseButtonRelease, first, Qt::LeftButton, Qt::NoButton);
        m_fixture.Mouse(QEvent::MouseButtonDblClick, c.second, Qt::LeftButton, Qt::LeftButton);
        m_fixture.Mouse(QEvent::MouseButtonRelease, c.second, Qt::LeftButton, Qt::NoButton);
        ASSERT_GE(Messages().size(), 3u);
        EXPECT_EQ(Messages()[2].kind, c.kind) << c.second.x << "," << c.second.y;
        EXPECT_EQ(Messages()[2].points[0], c.second);
        // Only a new press has a release of its own.
        EXPECT_EQ(Messages().back().kind, c.kind == 0 ? 1 : 3);
    }
}

TEST_F(CanvasInputTest, NothingArrivesBeforeTheFirstPaint)
{
    ViewFixture unpainted;
    unpainted.Mouse(QEvent::MouseButtonPress, UT_Point(1, 1), Qt::LeftButton, Qt::LeftButton);
    unpainted.Mouse(QEvent::MouseButtonRelease, UT_Point(1, 1), Qt::LeftButton, Qt::NoButton);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(unpainted.m_widget, &key);
    EXPECT_TRUE(unpainted.m_drawingTools->m_record.calls.empty());
}

TEST_F(CanvasInputTest, KeysAndTheEraserReachTheToolManager)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(m_fixture.m_widget, &press);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
    QApplication::sendEvent(m_fixture.m_widget, &repeat);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(m_fixture.m_widget, &release);
    m_fixture.Tablet(QEvent::TabletMove, UT_Point(3, 3), 0.5, true);
    std::vector<std::string> const expected = {"key down " + std::to_string(Qt::Key_A) + " a",
                                               "key up " + std::to_string(Qt::Key_A), "proximity 0 1"};
    EXPECT_EQ(m_fixture.m_drawingTools->m_record.calls, expected);
}

TEST_F(CanvasInputTest, TheCameraViewFeedsTheDrawingToolsOnlyWhileADrawingToolIsCurrent)
{
    ViewFixture camera(ViewKind::Camera);
    camera.Paint();
    auto const click = [&camera]
    {
        camera.Mouse(QEvent::MouseButtonPress, UT_Point(9, 9), Qt::LeftButton, Qt::LeftButton);
        camera.Mouse(QEvent::MouseButtonRelease, UT_Point(9, 9), Qt::LeftButton, Qt::NoButton);
    };
    click();
    EXPECT_EQ(camera.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 1}));
    camera.m_sceneTools->SetCurrentToolManager(true);
    click();
    EXPECT_EQ(camera.m_sceneTools->m_record.Kinds(), (std::vector<int>{0, 1}));
    camera.m_drawingTools->SetCurrentToolManager(true);
    camera.m_drawingTools->SelectTool(0);
    click();
    EXPECT_EQ(camera.m_sceneTools->m_record.Kinds(), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(camera.m_drawingTools->m_record.Kinds(), (std::vector<int>{0, 1}));

    // The top view never feeds the drawing tools.
    ViewFixture top(ViewKind::Top);
    top.Paint();
    top.Mouse(QEvent::MouseButtonPress, UT_Point(9, 9), Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(top.m_drawingTools->m_record.messages.empty());
    EXPECT_EQ(top.m_sceneTools->m_record.Kinds(), (std::vector<int>{0}));
}

TEST_F(CanvasInputTest, ProximityNamesThePointerAndTellsTheToolManagerOfPensAndErasers)
{
    struct Case
    {
        QInputDevice::DeviceType device;
        QPointingDevice::PointerType pointer;
        bool entering;
        int pointerNumber;
        int deviceNumber;
        char const* call;
    };
    Case const cases[] = {
        {QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen, true, 1, 2, "proximity 0 0"},
        {QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Eraser, false, 3, 2,
         "proximity 1 1"},
        {QInputDevice::DeviceType::Airbrush, QPointingDevice::PointerType::Pen, true, 1, 3, "proximity 0 0"},
        {QInputDevice::DeviceType::Puck, QPointingDevice::PointerType::Cursor, true, 2, 1, nullptr}};
    qint64 id = 7000;
    for (Case const& c : cases)
    {
        ++id;
        QPointingDevice const device(QStringLiteral("proximity"), id, c.device, c.pointer,
                                     QInputDevice::Capability::Position, 1, 2, QString(),
                                     QPointingDeviceUniqueId::fromNumericId(id));
        QTabletEvent const event(c.entering ? QEvent::TabletEnterProximity : QEvent::TabletLeaveProximity,
                                 &device, QPointF(), QPointF(), 0.0, 0.0f, 0.0f, 0.0f, 0.0, 0.0f,
                                 Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        m_fixture.m_drawingTools->m_record.calls.clear();
        EXPECT_TRUE(m_fixture.m_view->handleTabletProximityEvent(event));
        EXPECT_EQ(CCanvasView::CurrentPointerType(), c.pointerNumber);
        EXPECT_EQ(CCanvasView::CurrentTabletDevice(), c.deviceNumber);
        EXPECT_EQ(CCanvasView::CurrentTabletUniqueId(), id);
        EXPECT_EQ(CCanvasView::UsingTabletMouse(), c.call == nullptr);
        EXPECT_EQ(m_fixture.m_drawingTools->m_record.calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    QTabletEvent const move(QEvent::TabletMove, QPointingDevice::primaryPointingDevice(), QPointF(),
                            QPointF(), 0.5, 0.0f, 0.0f, 0.0f, 0.0, 0.0f, Qt::NoModifier, Qt::NoButton,
                            Qt::NoButton);
    EXPECT_FALSE(m_fixture.m_view->handleTabletProximityEvent(move));
}
