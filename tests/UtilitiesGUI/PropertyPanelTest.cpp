// The panel bases: a property panel follows the current cell and its project's scene notifications, only
// while visible, and refreshes once when shown; its line edits' lost-focus handler is not re-entered.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "GUT_PropertyPanel.h"
#include "WUI_DocumentInterface.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace
{
class ProjectDocument : public WUI_DocumentInterface
{
public:
    void InitDocument() override {}
    void InitDocument(PL_FileSpec const&) override {}
    CAnimationSetObj* GetAnimationSet() override { return &m_project; }
    CAnimationSetObj const* GetAnimationSet() const override { return &m_project; }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return nullptr; }
    bool DoFileSave(bool, bool, bool) override { return true; }
    bool CanCloseDocument(bool) override { return true; }
    bool IsDocumentDirty() const override { return false; }

    CAnimationSetObj m_project;
};

class CountingPanel : public GUT_PropertyPanel
{
public:
    CountingPanel() : GUT_PropertyPanel(nullptr, "counting") {}
    void Refresh() override { ++m_refreshes; }
    void RefreshForFrameChange() override { ++m_frameRefreshes; }
    void SetWorkingDoc(WUI_DocumentInterface* doc) override { m_docs.push_back(doc); }

    int m_refreshes = 0;
    int m_frameRefreshes = 0;
    std::vector<WUI_DocumentInterface*> m_docs;
};

AS_DopeSheetUpdateData Notification(int category, int kind)
{
    AS_DopeSheetUpdateData data;
    data.m_category = category;
    data.m_kind = kind;
    return data;
}

void Send(CAnimationSetObj& project, int category, int kind)
{
    project.GetDopeSheetNotifProxy()->UpdateAllObserver(nullptr, Notification(category, kind));
}
} // namespace

TEST(PropertyPanel, HiddenPanelIgnoresNotificationsAndRefreshesOnceWhenShown)
{
    ProjectDocument doc;
    CountingPanel panel;
    panel.Initialize(&doc);
    Send(doc.m_project, AS_DopeSheetUpdateData::eDrawing, AS_DopeSheetUpdateData::eDrawingName);
    AS_GlobalCellIteratorObservable.UpdateAllObserver(
        nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::ePositionMoved));
    EXPECT_EQ(panel.m_refreshes, 0);

    panel.show();
    EXPECT_EQ(panel.m_refreshes, 1);
    Send(doc.m_project, AS_DopeSheetUpdateData::eDrawing, AS_DopeSheetUpdateData::eDrawingName);
    EXPECT_EQ(panel.m_refreshes, 2);
    panel.Initialize(nullptr);
}

TEST(PropertyPanel, ReactsToSceneNotificationsByCategoryAndKind)
{
    using D = AS_DopeSheetUpdateData;
    struct Case
    {
        int category;
        int kind;
        int refreshes; // a selection update refreshes too
    };
    Case const cases[] = {
        {D::eScene, D::eSceneAdded, 1},
        {D::eScene, D::eSceneDeleted, 1},
        {D::eScene, D::eCurrentSceneChanged, 1},
        {D::eScene, D::eScenesReordered, 0},
        {D::eScene, D::eCurrentSceneAboutToChange, 0},
        {D::eLevel, D::eLevelRemoved, 1},
        {D::eLevel, D::eLevelsAdded, 1},
        {D::eLevel, D::eLevelsCreated, 1},
        {D::eLevel, D::eLevelName, 0}, // not the current level
        {D::eLevel, D::eLevelLock, 0},
        {D::eDrawing, D::eDrawingName, 1},
        {D::eTimingCategory, D::eTiming, 1},
        {D::ePreferences, D::eNone, 1},
        {D::eEffects, D::eEffect, 1},
        {D::eEffects, D::eCurrentSceneAboutToChange, 0}, // kind 6 is ignored whatever the category
        {D::eScenePlanning, D::eSplinePointDeleted, 1},
        {D::eScenePlanning, D::ePegChanged, 1},
        {D::eCompositionOrderCategory, D::eCompositionOrder, 0},
        {D::eAnimationSettings, D::eNone, 0},
        {D::eNoCategory, D::eNone, 0},
    };
    ProjectDocument doc;
    CountingPanel panel;
    panel.Initialize(&doc);
    panel.show();
    for (Case const& c : cases)
    {
        panel.m_refreshes = 0;
        Send(doc.m_project, c.category, c.kind);
        EXPECT_EQ(panel.m_refreshes, c.refreshes) << "category " << c.category << " kind " << c.kind;
    }
    panel.Initialize(nullptr);
}

TEST(PropertyPanel, ReactsToCellIteratorStates)
{
    using S = AS_CellIteratorObserverData;
    struct Case
    {
        S::State state;
        int refreshes;
        int frameRefreshes;
    };
    Case const cases[] = {{S::ePositionMoved, 1, 0},    {S::ePageElementsChanged, 0, 0},
                          {S::eSelectionChanged, 1, 0}, {S::eSceneChanged, 1, 0},
                          {S::ePlaybackFrame, 0, 1},    {S::ePlaybackJump, 0, 1},
                          {S::ePlaybackStopped, 1, 0},  {static_cast<S::State>(7), 0, 0}};
    CountingPanel panel;
    panel.show();
    for (Case const& c : cases)
    {
        panel.m_refreshes = panel.m_frameRefreshes = 0;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, S(c.state));
        EXPECT_EQ(panel.m_refreshes, c.refreshes) << c.state;
        EXPECT_EQ(panel.m_frameRefreshes, c.frameRefreshes) << c.state;
    }
}

TEST(PropertyPanel, ReinitialisingMovesTheNotificationsToTheNewProject)
{
    ProjectDocument first;
    ProjectDocument second;
    CountingPanel panel;
    panel.show();
    panel.Initialize(&first);
    panel.Initialize(&second);
    ASSERT_EQ(panel.m_docs.size(), 2u);
    EXPECT_EQ(panel.m_docs[1], &second);
    panel.m_refreshes = 0;
    Send(first.m_project, AS_DopeSheetUpdateData::eDrawing, AS_DopeSheetUpdateData::eDrawingName);
    EXPECT_EQ(panel.m_refreshes, 0);
    Send(second.m_project, AS_DopeSheetUpdateData::eDrawing, AS_DopeSheetUpdateData::eDrawingName);
    EXPECT_EQ(panel.m_refreshes, 1);

    panel.Initialize(nullptr);
    EXPECT_EQ(panel.m_docs.back(), nullptr);
    Send(second.m_project, AS_DopeSheetUpdateData::eDrawing, AS_DopeSheetUpdateData::eDrawingName);
    EXPECT_EQ(panel.m_refreshes, 1);
}

namespace
{
// Its handler moves the focus between its two line edits, which would call the handler again.
class FocusMovingPanel : public CountingPanel
{
public:
    FocusMovingPanel()
    {
        auto* layout = new QVBoxLayout(this);
        m_first = new QLineEdit(this);
        m_second = new QLineEdit(this);
        layout->addWidget(m_first);
        layout->addWidget(m_second);
        for (QLineEdit* edit : {m_first, m_second})
            connect(edit, &QLineEdit::editingFinished, this, &GUT_BasePanelDlg::OnLineEditLostFocus);
    }
    void OnEditLostFocus() override
    {
        ++m_calls;
        (m_first->hasFocus() ? m_second : m_first)->setFocus();
        QApplication::processEvents();
        // The edit that lost the focus reports it while the handler still runs.
        OnLineEditLostFocus();
    }
    QLineEdit* m_first;
    QLineEdit* m_second;
    int m_calls = 0;
};
} // namespace

TEST(PropertyPanel, LostFocusHandlerIsNotReentered)
{
    FocusMovingPanel panel;
    panel.show();
    panel.activateWindow();
    panel.m_first->setFocus();
    QApplication::processEvents();
    panel.OnLineEditLostFocus();
    EXPECT_EQ(panel.m_calls, 1);
    // Once it has returned, the next loss of focus is handled again.
    panel.OnLineEditLostFocus();
    EXPECT_EQ(panel.m_calls, 2);
}
