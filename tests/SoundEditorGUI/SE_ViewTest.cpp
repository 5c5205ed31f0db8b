// The sound editor's view tree and its host widget, on the offscreen platform: states, dispatch, scrolling,
// pulses and the cached painting.

#include "SE_ScrollerQt.h"

#include "PL_DeviceContext.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace SE_ViewTest
{

// Records what the framework calls on it.
class Probe : public SE_View
{
public:
    explicit Probe(std::string name, std::vector<std::string>* log = nullptr)
        : m_name(std::move(name)), m_log(log)
    {
    }

    void Place(SE_View* super, int x, int y, int w, int h)
    {
        SetSuperView(super);
        MoveViewTo(x, y);
        ResizeViewTo(w, h);
        ResizeImageTo(w, h);
        CreateInit();
    }

    std::vector<int> clickCounts;
    std::vector<UT_Point> downs;
    std::vector<UT_Point> ups;
    int draws = 0;
    int overlays = 0;
    int pulses = 0;
    bool stopInPulse = false;

protected:
    void OnShow() override { Log("show"); }
    void OnHide() override { Log("hide"); }
    void OnActive() override { Log("active"); }
    void OnEnabled() override { Log("enabled"); }
    void OnMouseDown(int x, int y) override
    {
        clickCounts.push_back(sClickCount);
        downs.emplace_back(x, y);
        Log("down");
    }
    void OnMouseUp(int x, int y) override { ups.emplace_back(x, y); }
    void OnDraw(PL_DeviceContext&) override { ++draws; }
    void OnPulse() override
    {
        ++pulses;
        Log("pulse");
        if (stopInPulse)
            StopPulse();
    }

public:
    void Draw(PL_DeviceContext& dc, bool overlayOnly) override
    {
        overlays += overlayOnly;
        SE_View::Draw(dc, overlayOnly);
    }

private:
    void Log(char const* what)
    {
        if (m_log)
            m_log->push_back(m_name + " " + what);
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

// A host of 400 x 128 with a scroll bar and one installed view whose image is wider.
class Host : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.resize(400, SE_ScrollerQt::kFixedHeight);
        m_host.Init(nullptr, &m_bar);
        m_root = new Probe("root", &m_log);
        m_root->ResizeImageTo(1000, SE_ScrollerQt::kFixedHeight);
        m_host.InstallView(m_root);
        QObject::connect(&m_bar, &QScrollBar::valueChanged, &m_host, &SE_ScrollerQt::OnHScroll);
    }

    std::vector<std::string> m_log;
    QScrollBar m_bar{Qt::Horizontal};
    SE_ScrollerQt m_host{nullptr, "scroller"};
    Probe* m_root = nullptr;
};

TEST_F(Host, SubViewsFollowTheirSuperViewsStates)
{
    EXPECT_EQ(m_root->VisibleState(), SE_View::eOn);
    m_log.clear();
    auto* on = new Probe("on", &m_log);
    on->Place(m_root, 0, 0, 10, 10);
    EXPECT_EQ(on->VisibleState(), SE_View::eOn);
    EXPECT_EQ(on->ActiveState(), SE_View::eOn);
    EXPECT_EQ(on->EnabledState(), SE_View::eOn);
    EXPECT_EQ(m_log, (std::vector<std::string>{"on enabled", "on active", "on show"}));

    // Under a super that is switched off, a new view waits latent until the super comes on again.
    on->SetVisible(false);
    EXPECT_EQ(on->VisibleState(), SE_View::eOff);
    m_log.clear();
    auto* waiting = new Probe("waiting", &m_log);
    waiting->Place(on, 0, 0, 5, 5);
    EXPECT_EQ(waiting->VisibleState(), SE_View::eLatent);
    on->SetVisible(true);
    EXPECT_EQ(on->VisibleState(), SE_View::eOn);
    EXPECT_EQ(waiting->VisibleState(), SE_View::eOn);
    // It was enabled and active at once: its super still is.
    EXPECT_EQ(m_log,
              (std::vector<std::string>{"waiting enabled", "waiting active", "on show", "waiting show"}));

    // Switching the super off makes its sub-views latent again.
    on->SetVisible(false);
    EXPECT_EQ(waiting->VisibleState(), SE_View::eLatent);
}

TEST_F(Host, PressesReachTheDeepestEnabledViewAddedLast)
{
    auto* below = new Probe("below");
    below->Place(m_root, 10, 10, 100, 50);
    auto* above = new Probe("above");
    above->Place(m_root, 50, 20, 100, 50);

    QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(60, 30));
    ASSERT_EQ(above->downs.size(), 1u);
    EXPECT_EQ(above->downs[0], UT_Point(10, 10));
    EXPECT_TRUE(below->downs.empty());
    // The release goes to the view that got the press, in its own coordinates.
    ASSERT_EQ(above->ups.size(), 1u);
    EXPECT_EQ(above->ups[0], UT_Point(10, 10));

    // A disabled or hidden view is transparent: the press goes to the one beneath.
    for (bool hide : {false, true})
    {
        below->downs.clear();
        if (hide)
        {
            above->SetEnable(true);
            above->SetVisible(false);
        }
        else
            above->SetEnable(false);
        QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(60, 30));
        ASSERT_EQ(below->downs.size(), 1u) << hide;
        EXPECT_EQ(below->downs[0], UT_Point(50, 20)) << hide;
    }

    // Scrolled, the press lands at its image position.
    m_root->ScrollImageTo(100, 0);
    QTest::mouseClick(&m_host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(m_root->downs.back(), UT_Point(105, 5));
}

TEST_F(Host, DoubleClickCountsOneThenTwoAndOtherButtonsEndNothing)
{
    auto* view = new Probe("view");
    view->Place(m_root, 0, 0, 100, 100);
    QTest::mouseDClick(&m_host, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_GE(view->clickCounts.size(), 2u);
    EXPECT_EQ(view->clickCounts.front(), 1);
    EXPECT_EQ(view->clickCounts.back(), 2);

    view->ups.clear();
    QTest::mousePress(&m_host, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(&m_host, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(view->ups.empty());
    EXPECT_EQ(SE_View::sLastViewClicked, view);
    QTest::mouseRelease(&m_host, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(view->ups.size(), 1u);
    EXPECT_EQ(SE_View::sLastViewClicked, nullptr);
}

TEST_F(Host, ScrollingIsClampedAndFollowedByTheBar)
{
    EXPECT_EQ(m_bar.maximum(), 600);
    EXPECT_EQ(m_bar.pageStep(), 400);

    struct Case
    {
        int by;
        bool scrolls;
        int x;
    };
    Case const cases[] = {
        {-5, false, 0}, {250, true, 250}, {1000, true, 600}, {1, false, 600}, {-700, true, 0}};
    for (Case const& c : cases)
    {
        EXPECT_EQ(m_root->ScrollPinnedImageBy(c.by, 0), c.scrolls) << c.by;
        EXPECT_EQ(m_root->GetImagePosition().x, c.x) << c.by;
        EXPECT_EQ(m_bar.value(), c.x) << c.by;
    }

    // Exactly on the right edge does not scroll; one past it scrolls one unit.
    m_root->SetScrollUnit(UT_Point(20, 0));
    EXPECT_EQ(m_root->GetScrollUnit().y, 1);
    EXPECT_FALSE(m_root->AutoScrollImage(UT_Point(400, 5)));
    EXPECT_TRUE(m_root->AutoScrollImage(UT_Point(401, 5)));
    EXPECT_EQ(m_root->GetImagePosition().x, 20);
    EXPECT_TRUE(m_root->AutoScrollImage(UT_Point(-1, 5)));
    EXPECT_EQ(m_root->GetImagePosition().x, 0);

    // Moving the bar scrolls the view; a narrower image pulls the view back and the bar follows.
    m_bar.setValue(500);
    EXPECT_EQ(m_root->GetImagePosition().x, 500);
    m_root->ResizeImageTo(700, SE_ScrollerQt::kFixedHeight);
    EXPECT_EQ(m_root->GetImagePosition().x, 300);
    EXPECT_EQ(m_bar.value(), 300);
    EXPECT_EQ(m_bar.maximum(), 300);
    m_root->ResizeImageTo(100, SE_ScrollerQt::kFixedHeight);
    EXPECT_EQ(m_root->GetImagePosition().x, 0);
    EXPECT_FALSE(m_root->ScrollPinnedImageBy(30, 0));
}

TEST_F(Host, BoundViewsFollowTheHostsSize)
{
    EXPECT_EQ(m_root->GetViewSize(), UT_Size(400, SE_ScrollerQt::kFixedHeight));
    auto* right = new Probe("right");
    right->Place(m_root, 380, 0, 20, 10);
    right->SetBinding({false, false, true, false});
    auto* stretched = new Probe("stretched");
    stretched->Place(m_root, 0, 0, 400, 10);
    stretched->SetBinding({true, true, true, true});
    m_root->SetBinding({true, true, true, true});
    m_host.show();
    m_host.resize(500, SE_ScrollerQt::kFixedHeight);
    QCoreApplication::processEvents();
    EXPECT_EQ(right->GetViewPosition(), UT_Point(480, 0));
    EXPECT_EQ(right->GetViewSize(), UT_Size(20, 10));
    EXPECT_EQ(stretched->GetViewSize(), UT_Size(500, 10));
}

TEST_F(Host, PulsesRunEachViewOnceATickAndEndWithTheLast)
{
    auto* first = new Probe("first", &m_log);
    first->Place(m_root, 0, 0, 10, 10);
    auto* second = new Probe("second", &m_log);
    second->Place(m_root, 0, 0, 10, 10);
    first->StartPulse();
    second->StartPulse();
    EXPECT_TRUE(m_host.IsPulsing());

    m_log.clear();
    first->stopInPulse = true;
    m_host.Pulse();
    EXPECT_EQ(m_log, (std::vector<std::string>{"first pulse", "second pulse"}));
    EXPECT_TRUE(m_host.IsPulsing());
    second->stopInPulse = true;
    m_host.Pulse();
    EXPECT_FALSE(m_host.IsPulsing());
    EXPECT_EQ(first->pulses, 1);
    EXPECT_EQ(second->pulses, 2);

    // A view that goes while pulsing leaves the host's set.
    auto* gone = new Probe("gone");
    gone->Place(m_root, 0, 0, 10, 10);
    gone->StartPulse();
    delete gone;
    EXPECT_FALSE(m_host.IsPulsing());
}

TEST_F(Host, RepaintsDrawOverlaysOverTheCachedPicture)
{
    auto* view = new Probe("view");
    view->Place(m_root, 0, 0, 100, 100);
    m_host.show();
    m_host.grab();
    int const fullDraws = view->draws;
    EXPECT_GE(fullDraws, 1);
    EXPECT_EQ(view->overlays, 0);
    // Nothing changed: the tree draws its overlays only, over the cached picture.
    m_host.Refresh(false);
    m_host.grab();
    EXPECT_EQ(view->overlays, 1);
    m_host.Refresh(true);
    m_host.grab();
    EXPECT_EQ(view->overlays, 1);
    EXPECT_GT(view->draws, fullDraws + 1);
    // Scrolling asks for the whole picture again.
    m_root->ScrollImageTo(50, 0);
    m_host.grab();
    EXPECT_EQ(view->overlays, 1);
    m_host.hide();
    EXPECT_EQ(m_host.VisibleState(), SE_View::eOff);
    EXPECT_EQ(m_root->VisibleState(), SE_View::eLatent);
}

} // namespace SE_ViewTest
