// The status bar's items and texts, and the onion-skin and light-table commands with their preferences.
#include "AS_CellIterator.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "PR_PrefsRend.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_StatusBar.h"
#include "ZVS_WindowTitles.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QStatusBar>
#include <gtest/gtest.h>

#include <algorithm>

namespace
{
class StatusBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window.statusBar();
        m_window.show();
        m_items = std::make_unique<ZVS_StatusBar>(m_window.statusBar());
    }
    QMainWindow m_window;
    std::unique_ptr<ZVS_StatusBar> m_items;
    AS_CellIterator m_noLevel;
};
} // namespace

TEST_F(StatusBar, FiveItemsInOrder)
{
    struct Case
    {
        QWidget* widget;
        char const* name;
        bool visible;
    };
    Case const cases[] = {{m_items->GetLongLabel(), "long message", true},
                          {m_items->GetProgressBar(), "", false},
                          {m_items->GetFirstShortLabel(), "short message 1", true},
                          {m_items->GetSecondShortLabel(), "short message 2", true},
                          {m_items->GetFrameRateLabel(), "Frame Rate", false}};
    int lastX = -1;
    for (Case const& c : cases)
    {
        ASSERT_NE(c.widget, nullptr) << c.name;
        EXPECT_EQ(c.widget->objectName(), QLatin1String(c.name));
        EXPECT_EQ(c.widget->isVisible(), c.visible) << c.name;
        if (c.visible)
        {
            EXPECT_GT(c.widget->x(), lastX) << c.name;
            lastX = c.widget->x();
        }
    }
    EXPECT_EQ(m_items->GetProgressBar()->minimumWidth(), 300);
    EXPECT_EQ(m_items->GetProgressBar()->maximumWidth(), 300);
    EXPECT_GE(m_items->GetLongLabel()->minimumWidth(), 300);
}

TEST_F(StatusBar, RefreshClearsThePointerPositionAndShowsTheRate)
{
    m_items->SetFirstShortMessage(UT_String("X = 12"));
    m_items->SetSecondShortMessage(UT_String("Y = 4"));
    ZVS_StatusBar::Work work;
    work.playing = true;
    work.frameRate = 23.976;
    m_items->Refresh(m_noLevel, work);
    EXPECT_TRUE(m_items->GetLongLabel()->text().isEmpty());
    EXPECT_TRUE(m_items->GetFirstShortLabel()->text().isEmpty());
    EXPECT_TRUE(m_items->GetSecondShortLabel()->text().isEmpty());
    EXPECT_EQ(m_items->GetFrameRateLabel()->text(), QStringLiteral("Frame Rate: 23.98"));
    m_items->Clear();
    EXPECT_TRUE(m_items->GetFrameRateLabel()->text().isEmpty());
}

TEST_F(StatusBar, BoneWorkAdvancesOneStepPerRefreshAndHidesAtTheEnd)
{
    ZVS_StatusBar::Work work;
    for (int pending = 3; pending > 0; --pending)
    {
        work.pendingBoneOperations = pending;
        int const before = m_items->GetProgressCounter();
        m_items->Refresh(m_noLevel, work);
        EXPECT_TRUE(m_items->GetProgressBar()->isVisible());
        EXPECT_FALSE(m_items->GetFirstShortLabel()->isVisible());
        EXPECT_EQ(m_items->GetProgressBar()->value(), before);
        EXPECT_EQ(m_items->GetProgressBar()->maximum(), before + pending);
        EXPECT_EQ(m_items->GetProgressCounter(), before + 1);
        EXPECT_EQ(m_items->GetLongLabel()->text(), QStringLiteral("Processing Bones Deformation    "));
    }
    work.pendingBoneOperations = 0;
    m_items->Refresh(m_noLevel, work);
    EXPECT_FALSE(m_items->GetProgressBar()->isVisible());
    EXPECT_TRUE(m_items->GetFirstShortLabel()->isVisible());
    EXPECT_EQ(m_items->GetProgressCounter(), 0);
    EXPECT_TRUE(m_items->GetLongLabel()->alignment() & Qt::AlignLeft);
}

TEST_F(StatusBar, ThumbnailProgress)
{
    ZVS_StatusBar::Work work;
    work.generatingThumbnails = true;
    work.thumbnailsToMake = 40;
    work.thumbnailsMade = 15;
    m_items->Refresh(m_noLevel, work);
    EXPECT_EQ(m_items->GetProgressBar()->maximum(), 40);
    EXPECT_EQ(m_items->GetProgressBar()->value(), 15);
    EXPECT_EQ(m_items->GetLongLabel()->text(), QStringLiteral("Generating Thumbnails    "));
}

// A message that names a file to open by hand, on a bar 1000 pixels wide: while it shows, the level's name
// and the pointer's position give way, the sentence fits in front of whatever stays, and the bar's tool tip
// holds it; a refresh meanwhile does not bring the items back over it; once it is gone they are back.
TEST_F(StatusBar, AMessageIsShownWholeWhileItShows)
{
    m_window.resize(1000, 300);
    QCoreApplication::processEvents();
    QString const text =
        QStringLiteral("No web browser could be started to show the help. Install one, or "
                       "open /usr/share/zorvane-studio/help/getting-started/index.html yourself.");
    m_items->SetLongMessage(UT_String("Drawing : Element-1"));
    QStatusBar* const bar = m_window.statusBar();
    auto const roomForMessage = [&]
    {
        int room = bar->width();
        for (QWidget* const item : {static_cast<QWidget*>(m_items->GetLongLabel()),
                                    static_cast<QWidget*>(m_items->GetProgressBar()),
                                    static_cast<QWidget*>(m_items->GetFirstShortLabel()),
                                    static_cast<QWidget*>(m_items->GetSecondShortLabel()),
                                    static_cast<QWidget*>(m_items->GetFrameRateLabel())})
            if (item->isVisible())
                room = std::min(room, item->x());
        return room;
    };
    m_items->ShowHint(text, 8000);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->currentMessage(), text);
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(text) + 8, roomForMessage())
        << "the message is cut under the bar's items";
    EXPECT_EQ(bar->toolTip(), text);
    m_items->Refresh(m_noLevel, ZVS_StatusBar::Work());
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_items->GetFirstShortLabel()->isVisible());
    EXPECT_LE(bar->fontMetrics().horizontalAdvance(text) + 8, roomForMessage());

    bar->clearMessage();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_items->GetLongLabel()->isVisible());
    EXPECT_TRUE(m_items->GetFirstShortLabel()->isVisible());
    EXPECT_TRUE(m_items->GetSecondShortLabel()->isVisible());
    EXPECT_FALSE(m_items->GetProgressBar()->isVisible());
    EXPECT_TRUE(bar->toolTip().isEmpty());
}

TEST(StatusBarTexts, MotionPointFrame)
{
    struct Case
    {
        float frame;
        char const* text;
    };
    Case const cases[] = {{12.0f, "12"}, {12.5f, "12.50"}, {1.0f, "1"}, {3.25f, "3.25"}, {100.0f, "100"}};
    for (Case const& c : cases)
        EXPECT_EQ(ZVS_StatusBar::FrameText(c.frame), QLatin1String(c.text)) << c.frame;
}

TEST(StatusBarTexts, ShowHideCommand)
{
    GUT_CmdUI none;
    ZVS_StatusBar(nullptr).UpdateShowStatusBar(&none);
    EXPECT_FALSE(none.m_enabled);
    EXPECT_EQ(none.m_text.ToQString(), QStringLiteral("Show Status &Bar"));

    QMainWindow window;
    window.statusBar();
    window.show();
    ZVS_StatusBar items(window.statusBar());
    GUT_CmdUI shown;
    items.UpdateShowStatusBar(&shown);
    EXPECT_TRUE(shown.m_enabled);
    EXPECT_FALSE(shown.m_check);
    EXPECT_EQ(shown.m_text.ToQString(), QStringLiteral("Hide Status &Bar"));
    items.ShowHide();
    GUT_CmdUI hidden;
    items.UpdateShowStatusBar(&hidden);
    EXPECT_EQ(hidden.m_text.ToQString(), QStringLiteral("Show Status &Bar"));
}

namespace
{
class FakeHost : public ZVS_OnionSkinCommands::Host
{
public:
    bool HasDocument() const override { return m_document; }
    bool IsToolBusy() const override { return m_busy; }
    void RedrawViews(bool) override { ++m_redraws; }
    bool m_document = true;
    bool m_busy = false;
    int m_redraws = 0;
};

class OnionSkin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The product's configuration: the counts are the user's, not fixed ones.
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        PR_PrefsRend::m_pInstance.reset();
        PR_PrefsRend::GetInstance()->LoadAllPreferences();
        m_commands.UpdateOnionSkinSettings();
    }
    GUT_CmdUI Update(void (ZVS_OnionSkinCommands::*handler)(GUT_CmdUI*, bool, int) const, bool previous,
                     int value)
    {
        GUT_CmdUI cmdUI;
        (m_commands.*handler)(&cmdUI, previous, value);
        return cmdUI;
    }
    FakeHost m_host;
    ZVS_OnionSkinCommands m_commands{m_host};
};
} // namespace

TEST_F(OnionSkin, OffDisablesTheCountsAndKeepsThem)
{
    if (m_commands.IsOnionSkinOn())
        m_commands.TurnOnOffOnion();
    m_commands.SetPreviousDrawings(2);
    m_commands.SetNextDrawings(3);
    for (bool previous : {true, false})
        for (int value = 0; value < 4; ++value)
            EXPECT_FALSE(Update(&ZVS_OnionSkinCommands::UpdateCount, previous, value).m_enabled);
    GUT_CmdUI cycle;
    m_commands.UpdateCycle(&cycle);
    EXPECT_FALSE(cycle.m_enabled);

    m_commands.TurnOnOffOnion();
    EXPECT_TRUE(Update(&ZVS_OnionSkinCommands::UpdateCount, true, 2).m_check);
    EXPECT_TRUE(Update(&ZVS_OnionSkinCommands::UpdateCount, false, 3).m_check);
    EXPECT_FALSE(Update(&ZVS_OnionSkinCommands::UpdateCount, false, 2).m_check);
}

TEST_F(OnionSkin, CyclingAndGuards)
{
    m_commands.SetNextDrawings(3);
    m_commands.CycleNextDrawings();
    EXPECT_EQ(m_commands.GetNextDrawings(), 0);
    m_commands.CyclePreviousDrawings();
    int const previous = m_commands.GetPreviousDrawings();

    // During a stroke, and without a document, the count commands change nothing.
    m_host.m_busy = true;
    m_commands.SetPreviousDrawings(3);
    m_commands.CycleNextDrawings();
    m_host.m_busy = false;
    m_host.m_document = false;
    m_commands.SetPreviousDrawings(3);
    EXPECT_EQ(m_commands.GetPreviousDrawings(), previous);
    EXPECT_EQ(m_commands.GetNextDrawings(), 0);
}

TEST_F(OnionSkin, ToggleTexts)
{
    struct Case
    {
        bool document;
        bool on;
        bool menu;
        bool enabled;
        bool check;
        char const* text;
    };
    Case const cases[] = {
        {false, false, false, false, false, "Turn On Onion Skin"},
        {true, false, false, true, false, "Turn On Onion Skin"},
        {true, true, false, true, true, "Turn Off Onion Skin"},
        {true, true, true, true, false, "Turn Off Onion Skin"}, // the menu form never checks
    };
    for (Case const& c : cases)
    {
        m_host.m_document = true;
        if (m_commands.IsOnionSkinOn() != c.on)
            m_commands.TurnOnOffOnion();
        m_host.m_document = c.document;
        GUT_CmdUI cmdUI;
        m_commands.UpdateTurnOnOffOnion(&cmdUI, c.menu);
        EXPECT_EQ(cmdUI.m_enabled, c.enabled) << c.text;
        EXPECT_EQ(cmdUI.m_check, c.check) << c.text;
        EXPECT_FALSE(cmdUI.m_menuCheck);
        EXPECT_EQ(cmdUI.m_text.ToQString(), QLatin1String(c.text));
    }
    m_host.m_document = true;
    m_commands.ToggleAutoLightTable();
    GUT_CmdUI light;
    m_commands.UpdateAutoLightTable(&light, true);
    EXPECT_EQ(light.m_text.ToQString(), QStringLiteral("Turn Off &Auto LightTable"));
    EXPECT_FALSE(light.m_check);
}

TEST_F(OnionSkin, StateAndCountsSurviveARestartButTheLightTableDoesNot)
{
    if (!m_commands.IsOnionSkinOn())
        m_commands.TurnOnOffOnion();
    m_commands.SetPreviousDrawings(3);
    m_commands.SetNextDrawings(2);
    m_commands.ToggleAutoLightTable();
    PR_Preferences::GetInstance()->LoadAllPreferences();
    bool const outline = PR_Preferences::GetInstance()->m_outlineOnOnionSkin;
    m_commands.ToggleOption(ZVS_OnionSkinCommands::eOutlineOnOnionSkin);
    ASSERT_TRUE(PR_PrefsRend::GetInstance()->StoreAllPreferences());
    ASSERT_EQ(PR_Preferences::GetInstance()->StoreAllPreferences(), 1);

    PR_PrefsRend::m_pInstance.reset();
    PR_PrefsRend::GetInstance()->LoadAllPreferences();
    PR_Preferences::m_pInstance.reset();
    PR_Preferences::GetInstance()->LoadAllPreferences();
    FakeHost host;
    ZVS_OnionSkinCommands restarted(host);
    restarted.UpdateOnionSkinSettings();
    EXPECT_TRUE(restarted.IsOnionSkinOn());
    EXPECT_EQ(restarted.GetPreviousDrawings(), 3);
    EXPECT_EQ(restarted.GetNextDrawings(), 2);
    EXPECT_FALSE(restarted.IsAutoLightTableOn());
    EXPECT_EQ(PR_Preferences::GetInstance()->m_outlineOnOnionSkin, !outline);
    GUT_CmdUI option;
    restarted.UpdateOption(&option, ZVS_OnionSkinCommands::eOutlineOnOnionSkin);
    EXPECT_EQ(option.m_check, !outline);
    EXPECT_EQ(option.m_menuCheck, !outline);
    m_commands.ToggleOption(ZVS_OnionSkinCommands::eOutlineOnOnionSkin);
}

TEST(WindowTitles, TimelineAndExposureSheet)
{
    struct Case
    {
        bool playing;
        int first, last, current;
        char const* title;
    };
    Case const cases[] = {
        {true, 0, 23, 5, "Timeline [Scene 1] - [Playing frames 1 to 24]"},
        {false, 0, 23, 0, "Timeline [Scene 1] - [Frame 1]"},
        {false, 0, 0, 41, "Timeline [Scene 1] - [Frame 42]"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(ZVS_TimelineTitle(UT_String("Scene 1"), c.playing, c.first, c.last, c.current).ToQString(),
                  QLatin1String(c.title));
    EXPECT_EQ(ZVS_ExposureSheetTitle(UT_String("Chase")).ToQString(),
              QStringLiteral("Exposure Sheet [Chase]"));
}
