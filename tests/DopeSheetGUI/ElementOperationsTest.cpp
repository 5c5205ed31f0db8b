// The exposure sheet's element operations on a real scene: additions and their warning, renames, reordering,
// visibility by the right levels, and the stacking order.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetViewImpl.h"
#include "OperationsFixture.h"
#include "UT_UndoRedoManager.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace ElementOperationsTest
{

using operations_test::AnsweringDialogs;
using operations_test::SheetWindow;

class ElementOperations : public ::testing::Test
{
protected:
    ElementOperations() : w(2), dialogs(w.Answering()) {}

    // The names of the levels the sheet shows, in column order, a hidden one in brackets.
    std::string Columns() const
    {
        AS_SPCompositionOrder const* const order = w.sheet.scene->GetSPCompositionOrder();
        std::string text;
        for (int node = 0; node < order->GetSize(); ++node)
        {
            AS_DopeSheetLevelObj* const level = order->GetLevelPtr(static_cast<unsigned>(node));
            if (!level || !order->IsSupportVisible(AS_COVisIdx::eExposureGroup, level->GetLevelId()))
                continue;
            std::string const name = level->GetLevelName().utf8();
            text += (text.empty() ? "" : " ") + (order->IsLevelVisible(node) ? name : "[" + name + "]");
        }
        return text;
    }

    SheetWindow w;
    AnsweringDialogs& dialogs;
};

TEST_F(ElementOperations, OnlyStagingElementsWarnThatTheyAreSeenInSceneplanning)
{
    std::string const warning =
        "The new element(s) you added cannot be seen or modified in Drawing Mode. To see and "
        "modify these elements, you must switch to Sceneplanning Mode.\n[E1065]";
    struct Case
    {
        int type;
        bool warns;
    };
    w.sheet.Select(0, 0, 0);
    for (Case const c :
         {Case{0, false}, Case{1, false}, Case{2, false}, Case{3, true}, Case{4, true}, Case{5, false}})
    {
        std::size_t const entries = w.Undo().GetUndoCount();
        w.Controller().DopeSheetAddLevel(1, UT_String("New"), c.type, 20);
        EXPECT_EQ(w.Undo().GetUndoCount(), entries + 1) << c.type;
        EXPECT_EQ(w.TopLabel(), "Add an Element");
        EXPECT_EQ(w.TakeMessages(), c.warns ? std::vector<std::string>{warning} : std::vector<std::string>{})
            << c.type;
    }
    w.Controller().DopeSheetAddFxLevel(1, UT_String("Fx"), 6, 20);
    EXPECT_EQ(w.TakeMessages(),
              std::vector<std::string>{
                  "The new element(s) you added cannot be seen or modified in Drawing Mode. To "
                  "see and modify these elements, you must switch to Sceneplanning "
                  "Mode.\n[E1066]"});
}

TEST_F(ElementOperations, TheAddElementCommandAddsWhatTheDialogSays)
{
    w.sheet.Select(0, 0, 0);
    dialogs.newName = "Rain";
    dialogs.newCount = 1;
    dialogs.newType = 0;
    int const before = w.Controller().GetNumberOfElements();
    w.view->OnDopeSheetAddElement();
    EXPECT_EQ(w.Controller().GetNumberOfElements(), before + 1);
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Add an Element");
    EXPECT_NE(Columns().find("Rain"), std::string::npos);

    // A media element while a template is edited is refused with its message.
    w.sheet.project->SetCurrentDopeSheet(w.sheet.scene, CAnimationSetObj::eTemplate);
    ASSERT_TRUE(w.sheet.project->IsCurrDSaTemplate());
    dialogs.newType = 5;
    w.view->OnDopeSheetAddElement();
    EXPECT_EQ(w.TakeMessages(), std::vector<std::string>{"Not allowed in template edit mode.\n[E1058]"});
    w.view->OnAddMediaElement();
    EXPECT_EQ(w.TakeMessages(), std::vector<std::string>{"Not allowed in template edit mode.\n[E1059]"});
    EXPECT_EQ(w.Controller().GetNumberOfElements(), before + 1);
}

TEST_F(ElementOperations, TwoPegsInARowGetTwoNames)
{
    w.sheet.Select(0, 0, 0);
    w.view->OnAddPegElement();
    w.view->OnAddPegElement();
    EXPECT_EQ(w.Controller().GetNumberOfElements(), 4);
    AS_SPCompositionOrder const* const order = w.sheet.scene->GetSPCompositionOrder();
    std::set<std::string> names;
    for (int node = 0; node < order->GetSize(); ++node)
        names.insert(order->GetLevelPtr(static_cast<unsigned>(node))->GetLevelName().utf8());
    EXPECT_EQ(names.size(), 4u);
}

TEST_F(ElementOperations, RenameTakesItsLabelFromTheLevelKind)
{
    w.sheet.Select(0, 0, 0);
    dialogs.elementName = "Trees";
    w.Controller().DopeSheetRenameLevel();
    EXPECT_EQ(dialogs.title, "Rename Drawing Element");
    EXPECT_EQ(dialogs.preset, "L0");
    EXPECT_EQ(w.TopLabel(), "Rename Drawing Element");
    EXPECT_EQ(Columns(), "Trees L1");
    // The same name runs nothing.
    w.Controller().DopeSheetRenameLevel();
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
}

TEST_F(ElementOperations, ReorderingToTheSamePlaceDoesNothing)
{
    w.sheet.AddLevel("L2");
    w.sheet.AddLevel("L3");
    w.sheet.AddLevel("L4");
    w.Controller().DopeSheetListReorder(3, 3);
    EXPECT_EQ(w.Undo().GetUndoCount(), 0u);
    w.Controller().DopeSheetListReorder(1, 4);
    EXPECT_EQ(w.TopLabel(), "Reorder Element");
    EXPECT_EQ(Columns(), "L0 L2 L3 L4 L1");
}

TEST_F(ElementOperations, HidingFollowsTheCurrentColumnOverSoundAndHiddenLevels)
{
    // Drawing, sound: the second current.
    ASSERT_NE(w.AddSound("Voice", 1.0), nullptr);
    w.sheet.scene->GetSPCompositionOrder();
    w.sheet.Select(2, 0, 0);
    w.Controller().HideAllOthers();
    EXPECT_EQ(w.TopLabel(), "Hide All Others");
    EXPECT_EQ(Columns(), "[L0] [L1] Voice");
    ASSERT_TRUE(w.Undo().Undo());
    w.sheet.Select(1, 0, 0);
    w.Controller().HideCurrent();
    EXPECT_EQ(w.TopLabel(), "Hide Element");
    EXPECT_EQ(Columns(), "L0 [L1] Voice");

    // With L1 hidden the columns and the nodes part: the second column is Voice, node 2.
    w.sheet.Select(1, 0, 0);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelName().utf8(), "Voice");
    w.Controller().HideCurrent();
    EXPECT_EQ(Columns(), "L0 [L1] [Voice]");
    w.Controller().ShowAll();
    EXPECT_EQ(w.TopLabel(), "Show Element");
    EXPECT_EQ(Columns(), "L0 L1 Voice");
    std::size_t const entries = w.Undo().GetUndoCount();
    w.Controller().ShowAll();
    EXPECT_EQ(w.Undo().GetUndoCount(), entries);
}

TEST_F(ElementOperations, StackingMovesTheCurrentLevelByColumnsPastHiddenOnes)
{
    w.sheet.AddLevel("L2");
    w.sheet.AddLevel("L3");
    // L1 hidden: the columns are L0 L2 L3.
    w.sheet.Select(1, 0, 0);
    w.Controller().HideCurrent();
    ASSERT_EQ(Columns(), "L0 [L1] L2 L3");
    w.sheet.Select(2, 0, 0);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelName().utf8(), "L3");
    // Send to Back: the first column.
    w.view->OnElementSendToBack();
    EXPECT_EQ(w.TopLabel(), "Send To Back");
    EXPECT_EQ(Columns(), "L3 L0 [L1] L2");
    // Bring Forward: one column on, which lies past the hidden level.
    w.sheet.Select(1, 0, 0);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()->GetLevelName().utf8(), "L0");
    w.view->OnElementBringForward();
    EXPECT_EQ(w.TopLabel(), "Bring Forward");
    EXPECT_EQ(Columns(), "L3 [L1] L2 L0");
}

// The sheet's own dialogs, answered as the user answers them.
TEST(ElementOperationsDialogs, TheAddElementDialogAddsRainAsOneStep)
{
    SheetWindow w(1);
    w.sheet.Select(0, 0, 0);
    int opened = 0;
    operations_test::WhenModal(
        [&opened](QWidget* dialog)
        {
            ASSERT_NE(dialog, nullptr);
            ++opened;
            auto* const name = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Rain"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    w.view->OnDopeSheetAddElement();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(w.Controller().GetNumberOfElements(), 2);
    EXPECT_EQ(w.Undo().GetUndoCount(), 1u);
    EXPECT_EQ(w.TopLabel(), "Add an Element");
    AS_SPCompositionOrder const* const order = w.sheet.scene->GetSPCompositionOrder();
    bool found = false;
    for (int node = 0; node < order->GetSize(); ++node)
        found = found || order->GetLevelPtr(static_cast<unsigned>(node))->GetLevelName().utf8() == "Rain";
    EXPECT_TRUE(found);
}

TEST(ElementOperationsDialogs, RenamingAnElementThroughItsDialog)
{
    SheetWindow w(1);
    w.sheet.Select(0, 0, 0);
    operations_test::WhenModal(
        [](QWidget* dialog)
        {
            ASSERT_NE(dialog, nullptr);
            auto* const name = dialog->findChild<QLineEdit*>(QStringLiteral("m_nameEdit"));
            ASSERT_NE(name, nullptr);
            name->selectAll();
            QTest::keyClicks(name, QStringLiteral("Clouds"));
            QTest::keyClick(name, Qt::Key_Return);
        });
    w.view->OnDopeSheetRenameElement();
    EXPECT_EQ(w.TopLabel(), "Rename Drawing Element");
    EXPECT_EQ(w.sheet.levels[0]->GetLevelName().utf8(), "Clouds");
}

TEST(ElementOperationsVisibility, WithDrawingSoundAndMediaTheSecondCurrent)
{
    SheetWindow w(1);
    ASSERT_NE(w.AddSound("Voice", 1.0), nullptr);
    AS_DopeSheetLevelObj* const media =
        AS_MediaLinkLevelObj::BuildLevel(UT_String("Film"), w.sheet.scene->GetNextLevelId());
    w.sheet.scene->AddLevel(media, false);
    AS_SPCompositionOrder* const order = w.sheet.scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(media->GetLevelId()), -1);
    ASSERT_EQ(order->GetVisibleSize(AS_COVisIdx::eExposureGroup), 3);
    auto visible = [order](int node) { return order->IsLevelVisible(node); };
    w.sheet.Select(1, 0, 0);
    w.Controller().HideAllOthers();
    EXPECT_FALSE(visible(0));
    EXPECT_TRUE(visible(1));
    EXPECT_FALSE(visible(2));
    ASSERT_TRUE(w.Undo().Undo());
    w.sheet.Select(1, 0, 0);
    w.Controller().HideCurrent();
    EXPECT_TRUE(visible(0));
    EXPECT_FALSE(visible(1));
    EXPECT_TRUE(visible(2));
}

} // namespace ElementOperationsTest
