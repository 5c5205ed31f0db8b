// The scene manager over a project of three scenes: new scene names, delete enabled only with more than one
// scene, the visibility box against the rest of a row, row drags, renames with their errors, making a scene
// current with the timeline's refresh after it.

#include "CDopeSheetObj.h"
#include "GUT_CmdUI.h"
#include "GuiTestApplication.h"
#include "SQ_SceneListDlg.h"
#include "ScenePanelsTestSupport.h"
#include "UI_DragListBox.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <deque>
#include <functional>
#include <memory>

namespace SceneManagerTest
{
using namespace scene_panels_test;

class SceneManager : public SceneFixture
{
protected:
    std::unique_ptr<SQ_SceneListDlg> Panel()
    {
        auto panel = std::make_unique<SQ_SceneListDlg>(nullptr);
        panel->FinishCreate();
        panel->SetAnimationSet(&Project());
        panel->resize(220, 200);
        panel->show();
        return panel;
    }
    std::vector<QString> Names()
    {
        std::vector<QString> names;
        for (CDopeSheetObj* scene : Project().GetDopeSheetOrder())
            names.push_back(scene->GetName().ToQString());
        return names;
    }
    static QToolButton* Button(SQ_SceneListDlg& panel, char const* name)
    {
        return panel.findChild<QToolButton*>(QLatin1String(name));
    }
};

TEST_F(SceneManager, NewScenesTakeTheFirstFreeNumberFromTwo)
{
    EXPECT_EQ(SQ_SceneListDlg::NewSceneName(Project()), QStringLiteral("Scene-2"));
    m_scene->Rename(UT_String("Scene-2"));
    AddScene("Scene-3");
    EXPECT_EQ(SQ_SceneListDlg::NewSceneName(Project()), QStringLiteral("Scene-4"));

    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    Button(*panel, "m_addButton")->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Add Scene"));
    EXPECT_EQ(Names(), (std::vector<QString>{"Scene-2", "Scene-3", "Scene-4"}));
    EXPECT_EQ(panel->SceneList()->count(), 3);
}

TEST_F(SceneManager, OneSceneCannotBeDeleted)
{
    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    EXPECT_FALSE(Button(*panel, "m_eraseButton")->isEnabled());
    GUT_CmdUI state;
    panel->OnUpdateDeleteScene(&state);
    EXPECT_FALSE(state.m_enabled);
    panel->OnDeleteScene();
    EXPECT_EQ(Project().GetDopeSheetOrder().size(), 1u);

    AddScene("Scene-2");
    panel->RefreshContent();
    EXPECT_TRUE(Button(*panel, "m_eraseButton")->isEnabled());
    panel->SceneList()->setCurrentRow(1);
    Button(*panel, "m_eraseButton")->click();
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Delete Scene"));
    EXPECT_EQ(Names(), (std::vector<QString>{"Scene-1"}));
    EXPECT_EQ(panel->SceneList()->count(), 1);
    EXPECT_EQ(panel->SceneList()->currentRow(), 0);
}

TEST_F(SceneManager, TheVisibilityBoxTogglesAndTheRestOfTheRowSelects)
{
    AddScene("Scene-2");
    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    QWidget* viewport = panel->SceneList()->viewport();
    QRect const box = panel->VisibilityRect(1);
    ASSERT_TRUE(box.isValid());
    std::size_t const before = Undo().GetUndoCount();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, box.center());
    EXPECT_EQ(Undo().GetUndoCount(), before + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Hide Scene"));
    EXPECT_FALSE(Project().GetDopeSheetOrder()[1]->IsVisible());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, box.center());
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Show Scene"));
    EXPECT_TRUE(Project().GetDopeSheetOrder()[1]->IsVisible());

    std::size_t const now = Undo().GetUndoCount();
    QRect const row = panel->SceneList()->visualItemRect(panel->SceneList()->item(1));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(row.right() - 4, row.center().y()));
    EXPECT_EQ(Undo().GetUndoCount(), now);
    EXPECT_EQ(panel->SceneList()->currentRow(), 1);
}

TEST_F(SceneManager, RowDragsReorderTheScenes)
{
    AddScene("Scene-2");
    AddScene("Scene-3");
    int to = -1;
    ASSERT_TRUE(UI_DragListBox::MoveForDrop(0, -1, 3, to));
    EXPECT_EQ(to, 3);
    ASSERT_TRUE(UI_DragListBox::MoveForDrop(2, 0, 3, to));
    EXPECT_EQ(to, 0);

    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    emit panel->SceneList()->ItemMoved(0, 3);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Reorder Scene"));
    EXPECT_EQ(Names(), (std::vector<QString>{"Scene-2", "Scene-3", "Scene-1"}));
    emit panel->SceneList()->ItemMoved(2, 0);
    EXPECT_EQ(Names(), (std::vector<QString>{"Scene-1", "Scene-2", "Scene-3"}));
    EXPECT_EQ(panel->SceneList()->count(), 3);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Names(), (std::vector<QString>{"Scene-2", "Scene-3", "Scene-1"}));
}

// Answers the modal dialogs as they open: each step gets the dialog up now.
void AnswerDialogs(std::deque<std::function<void(QDialog&)>> steps)
{
    auto pending = std::make_shared<std::deque<std::function<void(QDialog&)>>>(std::move(steps));
    // Gives up after a while, so that no answer outlives its test.
    test_support::RepeatOnTheEventLoop(10, 300,
                                       [pending]
                                       {
                                           if (pending->empty())
                                               return false;
                                           if (auto* dialog =
                                                   qobject_cast<QDialog*>(QApplication::activeModalWidget());
                                               dialog && dialog->isVisible())
                                           {
                                               auto step = pending->front();
                                               pending->pop_front();
                                               step(*dialog);
                                           }
                                           return true;
                                       });
}

void Rename(QDialog& dialog, char const* name)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("m_nameEdit"))->setText(QString::fromUtf8(name));
    dialog.findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))->getOKButton()->click();
}

TEST_F(SceneManager, RenamesRefuseBadAndTakenNamesUntilAGoodOne)
{
    AddScene("Scene-2");
    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    panel->SceneList()->setCurrentRow(0);
    AnswerDialogs({[](QDialog& d) { Rename(d, "bad/name"); }, [](QDialog& d) { Rename(d, "Scene-2"); },
                   [](QDialog& d) { Rename(d, "Opening"); }});
    panel->OnProperties();
    ASSERT_EQ(m_messages.m_messages.size(), 2u);
    EXPECT_TRUE(m_messages.m_messages[0].endsWith(QStringLiteral("[E1133]")));
    EXPECT_TRUE(m_messages.m_messages[1].endsWith(QStringLiteral("[E1134]")));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Scene Properties"));
    EXPECT_EQ(Names(), (std::vector<QString>{"Opening", "Scene-2"}));

    // Its own name with the same colour closes without a command.
    std::size_t const before = Undo().GetUndoCount();
    AnswerDialogs({[](QDialog& d) { Rename(d, "Opening"); }});
    panel->OnProperties();
    EXPECT_EQ(Undo().GetUndoCount(), before);
}

TEST_F(SceneManager, MakingASceneCurrentRefreshesTheTimelineAfterAWhile)
{
    CDopeSheetObj* second = AddScene("Scene-2");
    std::unique_ptr<SQ_SceneListDlg> panel = Panel();
    int refreshes = 0;
    panel->SetLayerRefresh([&refreshes] { ++refreshes; });
    std::size_t const before = Undo().GetUndoCount();
    panel->SceneList()->setCurrentRow(1);
    GUT_CmdUI state;
    panel->OnUpdateMakeCurrent(&state);
    EXPECT_TRUE(state.m_enabled);
    panel->OnMakeCurrent();
    EXPECT_EQ(Project().GetCurrentDopeSheet(), second);
    EXPECT_EQ(Undo().GetUndoCount(), before);
    EXPECT_EQ(refreshes, 0);
    // The delayed refresh runs once its timer fires, which a loaded machine may let happen late.
    EXPECT_TRUE(QTest::qWaitFor([&refreshes] { return refreshes > 0; }, 10000));
    QTest::qWait(SQ_SceneListDlg::kLayerRefreshDelayMs + 100);
    EXPECT_EQ(refreshes, 1);
    panel->OnUpdateMakeCurrent(&state);
    EXPECT_FALSE(state.m_enabled);
}
} // namespace SceneManagerTest
