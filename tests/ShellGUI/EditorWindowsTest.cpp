// Editor redraws are gathered on one timer (a second after the last request, sparing a canvas only while
// every request spares that one), and the editor windows take the identifiers of the environments they show
// when environments move between them.
#include "GUT_ActionTarget.h"
#include "PR_Preferences.h"
#include "UI_Accelerators.h"
#include "WUI_LayoutManagerMacImpl.h"
#include "ZVS_EditorWindows.h"
#include "ZVS_Window.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <gtest/gtest.h>
#include <list>
#include <memory>

namespace
{
struct Canvases
{
    Canvases()
    {
        QObject::connect(
            &m_timer, &QTimer::timeout,
            [this] { m_refresh.Run(Shown(), [this](QWidget* canvas) { m_redrawn.push_back(canvas); }); });
        m_timer.setSingleShot(true);
    }
    std::vector<QWidget*> Shown() { return {&m_drawing, &m_camera, &m_top, &m_side}; }

    QWidget m_drawing;
    QWidget m_camera;
    QWidget m_top;
    QWidget m_side;
    QTimer m_timer;
    ZVS_EditorRefresh<QWidget> m_refresh{&m_timer};
    std::vector<QWidget*> m_redrawn;
};
} // namespace

TEST(EditorRefresh, RequestsForOneCanvasSpareItAndOthersRedrawAll)
{
    struct Case
    {
        char const* name;
        int first;  // index of the spared canvas, -1 none
        int second; // -1 none, -2 no second request
        std::vector<int> redrawn;
    };
    Case const cases[] = {
        {"same canvas twice", 0, 0, {1, 2, 3}},
        {"another canvas", 0, 1, {0, 1, 2, 3}},
        {"then all", 2, -1, {0, 1, 2, 3}},
        {"one request", 3, -2, {0, 1, 2}},
    };
    for (Case const& c : cases)
    {
        Canvases canvases;
        std::vector<QWidget*> const all = canvases.Shown();
        canvases.m_refresh.Request(c.first < 0 ? nullptr : all[c.first]);
        if (c.second != -2)
            canvases.m_refresh.Request(c.second < 0 ? nullptr : all[c.second]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !canvases.m_redrawn.empty(); }, 10000)) << c.name;
        std::vector<QWidget*> expected;
        for (int const k : c.redrawn)
            expected.push_back(all[k]);
        EXPECT_EQ(canvases.m_redrawn, expected) << c.name;
        EXPECT_EQ(canvases.m_refresh.GetExcluded(), nullptr) << c.name;
        EXPECT_FALSE(canvases.m_timer.isActive()) << c.name;
    }
}

TEST(EditorRefresh, EachRequestPostponesTheRedrawByASecond)
{
    Canvases canvases;
    QElapsedTimer clock;
    clock.start();
    canvases.m_refresh.Request(nullptr);
    QTest::qWait(400);
    // Only while the second has surely not passed does "not yet" count: a loaded machine makes waits longer.
    if (clock.elapsed() < 900)
    {
        EXPECT_TRUE(canvases.m_redrawn.empty());
    }
    canvases.m_redrawn.clear();
    qint64 const second = clock.elapsed();
    canvases.m_refresh.Request(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !canvases.m_redrawn.empty(); }, 10000));
    EXPECT_GE(clock.elapsed() - second, 950);
    EXPECT_EQ(canvases.m_redrawn.size(), 4u);
}

namespace
{
class EditorWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PR_Preferences::GetInstance()->SetEditLayoutMode(false);
        m_manager = std::make_unique<WUI_LayoutManagerMacImpl>(m_actions);
        m_manager->Init(&m_mainWindow, UT_String(), WUI_Layout::kDocking);
        char const* const names[] = {"DrawingViewWindow", "CameraViewWindow", "TopViewWindow",
                                     "SideViewWindow"};
        char const* const environments[] = {"Drawing View", "Camera View", "Top View", "Side View"};
        for (int k = 0; k < 4; ++k)
        {
            m_editors.push_back(std::make_unique<QLabel>());
            m_editors.back()->setProperty("environment", QLatin1String(environments[k]));
            m_windows.push_back(std::make_unique<ZVS_Window>(UT_String(names[k]), UT_String(environments[k]),
                                                             m_editors.back().get(), WUI_Window::kDrawingView,
                                                             k + 2));
            m_manager->AddWindows(m_windows.back().get());
        }
    }
    void TearDown() override
    {
        m_manager.reset();
        m_windows.clear();
        m_editors.clear();
    }
    void Update()
    {
        ZVS_UpdateEditorWindowIDs(*m_manager,
                                  [](QWidget* widget) { return widget->property("environment").toString(); });
    }
    WUI_Window* Window(int k) const { return m_windows[static_cast<std::size_t>(k)].get(); }

    UI_Accelerators m_actions;
    QMainWindow m_mainWindow;
    std::vector<std::unique_ptr<QLabel>> m_editors;
    std::vector<std::unique_ptr<ZVS_Window>> m_windows;
    std::unique_ptr<WUI_LayoutManagerMacImpl> m_manager;
};
} // namespace

TEST_F(EditorWindows, SwappingTheDrawingAndCameraEnvironmentsSwapsTheirWindows)
{
    // The first editor now shows the camera view and the second the drawing view.
    m_editors[0]->setProperty("environment", QStringLiteral("Camera View"));
    m_editors[1]->setProperty("environment", QStringLiteral("Drawing View"));
    Update();

    EXPECT_EQ(Window(0)->windowId(), 3);
    EXPECT_EQ(Window(0)->objectName(), QStringLiteral("CameraViewWindow"));
    EXPECT_EQ(Window(0)->GetTitle(), UT_String("Camera View"));
    EXPECT_EQ(Window(1)->windowId(), 2);
    EXPECT_EQ(Window(1)->objectName(), QStringLiteral("DrawingViewWindow"));
    EXPECT_EQ(Window(1)->GetTitle(), UT_String("Drawing View"));
    EXPECT_EQ(m_manager->GetWindow(2), Window(1));
    EXPECT_EQ(m_manager->GetWindow(3), Window(0));
    // The other editors keep their places, and every window is a command target again.
    EXPECT_EQ(m_manager->GetWindow(4), Window(2));
    EXPECT_EQ(m_manager->GetWindow(5), Window(3));
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(GUT_ActionTargetList::IsRegistred(Window(k))) << k;
}

TEST_F(EditorWindows, ARotationOfThreeSettles)
{
    // Drawing -> top, top -> side, side -> drawing; the camera window stays.
    m_editors[0]->setProperty("environment", QStringLiteral("Top View"));
    m_editors[2]->setProperty("environment", QStringLiteral("Side View"));
    m_editors[3]->setProperty("environment", QStringLiteral("Drawing View"));
    Update();
    EXPECT_EQ(m_manager->GetWindow(2), Window(3));
    EXPECT_EQ(m_manager->GetWindow(3), Window(1));
    EXPECT_EQ(m_manager->GetWindow(4), Window(0));
    EXPECT_EQ(m_manager->GetWindow(5), Window(2));
    for (int id = 2; id <= 5; ++id)
        EXPECT_EQ(m_manager->GetWindow(id)->windowId(), id) << id;
    EXPECT_EQ(Window(3)->GetTitle(), UT_String("Drawing View"));
}
