// The enabling rules and texts of the exposure-sheet window's commands, read through the window's update
// handlers on a real scene.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_CommandRules.h"
#include "DS_DopeSheetViewImpl.h"
#include "GUT_CmdUI.h"
#include "OperationsFixture.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace CommandRulesTest
{

using operations_test::AnsweringDialogs;
using operations_test::SheetWindow;
using sheet_test::Sheet;

using Handler = void (CDopeSheetView::*)(GUT_CmdUI*);

// The state a handler leaves, starting as routing leaves it: enabled, text "-".
struct State
{
    bool enabled;
    std::string text;
    bool check;
};

State Ask(CDopeSheetView& view, Handler handler)
{
    GUT_CmdUI ui;
    ui.m_enabled = true;
    ui.m_text = UT_String("-");
    (view.*handler)(&ui);
    return {ui.m_enabled, ui.m_text.utf8(), ui.m_check};
}

class CommandRules : public ::testing::Test
{
protected:
    CommandRules() : w(2), dialogs(w.Answering()) {}
    SheetWindow w;
    AnsweringDialogs& dialogs;
};

TEST_F(CommandRules, InsertCellsOnDrawingsOnlyWithItsTexts)
{
    Sheet::SetCells(*w.sheet.levels[0], "a a b");
    Sheet::SetCells(*w.sheet.levels[1], "c");
    struct Case
    {
        int column;
        int first;
        int last;
        bool enabled;
        char const* text;
    };
    for (Case const c : {Case{0, 0, 0, true, "&Insert Cell..."}, Case{0, 0, 2, true, "&Insert Cell"}})
    {
        w.sheet.Select(c.column, c.first, c.last);
        State const s = Ask(*w.view, &CDopeSheetView::OnUpdateInsertCells);
        EXPECT_EQ(s.enabled, c.enabled) << c.first << "-" << c.last;
        EXPECT_EQ(s.text, c.text);
    }
    // A peg selected: Insert Cells and Add Unnamed Cell are off, and do nothing.
    w.sheet.Select(0, 0, 0);
    w.Controller().DopeSheetAddLevel(1, UT_String("Peg"), 3, 20);
    w.TakeMessages();
    // Pegs are not columns of the sheet: the selection comes from another view, the timeline's.
    AS_SPCompositionOrder const* const order = w.sheet.scene->GetSPCompositionOrder();
    AS_DopeSheetLevelObj const* peg = nullptr;
    for (int node = 0; node < order->GetSize(); ++node)
        if (order->GetLevelPtr(static_cast<unsigned>(node))->GetLevelType().GetType() ==
            AS_DopeSheetLevelType::ePeg)
            peg = order->GetLevelPtr(static_cast<unsigned>(node));
    ASSERT_NE(peg, nullptr);
    AS_GlobalCellIteratorObservable.SetSelection(peg);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetSelectionKind(), AS_CellIterator::ePeg);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateInsertCells).enabled);
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateInsertCells).text, "-");
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetAddUnNamedCell).enabled);
    std::size_t const entries = w.Undo().GetUndoCount();
    w.view->OnInsertCells();
    w.view->OnDopeSheetAddUnNamedCell();
    EXPECT_EQ(w.Undo().GetUndoCount(), entries);
    EXPECT_EQ(dialogs.asked, 0);
}

TEST_F(CommandRules, CellAndExposureCommands)
{
    Sheet::SetCells(*w.sheet.levels[0], "a b b");
    w.sheet.Select(0, 0, 0);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateRemoveExposure).enabled);
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateAddExposure).enabled);
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetRenameCell).text, "Rename Dra&wing...");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateLockDrawing).text, "L&ock Drawing");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateExtendExposure).text, "&Extend Exposure...");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateClear).text, "&Delete Cell");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateInsertCellAnnotation).text, "Add Cell &Note...");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateInsertLevelAnnotation).text, "Add Element &Note...");
    w.sheet.Select(0, 1, 1);
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateRemoveExposure).enabled);
    w.sheet.Select(0, 1, 2);
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateExtendExposure).text, "&Extend Exposure");
    // An empty cell: no drawing to rename, nothing to remove but a blank frame.
    w.sheet.Select(0, 5, 5);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetRenameCell).enabled);
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateRemoveBlankFrame).enabled);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateSetExposureTo1).enabled);
}

TEST_F(CommandRules, SoundCommandsNameTheSelectedSound)
{
    ASSERT_NE(w.AddSound("Voice", 1.0), nullptr);
    w.sheet.Select(2, 0, 0);
    State const select = Ask(*w.view, &CDopeSheetView::OnUpdateSelectSound);
    EXPECT_TRUE(select.enabled);
    EXPECT_EQ(select.text, "Select Voice.wav");
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateRemoveSound).text, "Delete Sound Voice.wav");
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateImportSound).enabled);
    // Mouths wait for lip-sync.
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateLipSyncMouthA).enabled);
    w.Controller().ActiveLipSync();
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateLipSyncMouthX).enabled);
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateActiveLipSync).check);
    // Past the sound: no name, the text stays.
    w.sheet.Select(2, 200, 200);
    State const none = Ask(*w.view, &CDopeSheetView::OnUpdateSelectSound);
    EXPECT_FALSE(none.enabled);
    EXPECT_EQ(none.text, "-");
    // Room for a sound, but no file importer in this program: not offered.
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateImportSound).enabled);
    // On a drawing column the sound commands are off.
    w.sheet.Select(0, 0, 0);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateEditSound).enabled);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateActiveLipSync).enabled);
}

TEST_F(CommandRules, StackingAndVisibilityFollowTheColumn)
{
    struct Case
    {
        int column;
        bool toBack;
        bool toFront;
    };
    for (Case const c : {Case{0, false, true}, Case{1, true, false}})
    {
        w.sheet.Select(c.column, 0, 0);
        EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateElementSendToBack).enabled, c.toBack) << c.column;
        EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateElementSendBackward).enabled, c.toBack) << c.column;
        EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateElementBringToFront).enabled, c.toFront) << c.column;
        EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateElementBringForward).enabled, c.toFront) << c.column;
    }
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateHideAllOthers).enabled);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateShowAllElements).enabled);
    w.Controller().HideCurrent();
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateShowAllElements).enabled);
    w.sheet.Select(0, 0, 0);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateHideThisElement).enabled);
}

TEST_F(CommandRules, DisplaySwitchesCarryTheirChecks)
{
    bool const bars = w.Controller().ShowTimingAsBar();
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetExposureWithText).check, bars);
    w.view->OnDopeSheetExposureWithText();
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetExposureWithText).check, !bars);
    bool const thumbnails = w.Controller().ShowThumbnails();
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateUpdateallthumbnails).enabled, thumbnails);
    w.view->OnDopeSheetShowBmp();
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateDopeSheetShowBmp).check, !thumbnails);
    EXPECT_EQ(Ask(*w.view, &CDopeSheetView::OnUpdateUpdateallthumbnails).enabled, !thumbnails);
}

TEST_F(CommandRules, SendToTheLightTableTakesExposedDrawingsOnly)
{
    Sheet::SetCells(*w.sheet.levels[0], "a b . .");
    w.sheet.Select(0, 0, 1);
    EXPECT_TRUE(Ask(*w.view, &CDopeSheetView::OnUpdateSendSelectionToSLT).enabled);
    w.sheet.Select(0, 2, 3);
    EXPECT_FALSE(Ask(*w.view, &CDopeSheetView::OnUpdateSendSelectionToSLT).enabled);
}

TEST_F(CommandRules, WithoutASceneEveryCommandIsOff)
{
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    for (int rule = 0; rule < DS_CommandRules::eRuleCount; ++rule)
    {
        GUT_CmdUI ui;
        ui.m_enabled = true;
        DS_CommandRules::Apply(static_cast<DS_CommandRules::Rule>(rule), &w.Controller(), ui);
        EXPECT_FALSE(ui.m_enabled) << DS_CommandRules::Name(static_cast<DS_CommandRules::Rule>(rule));
        EXPECT_EQ(
            std::string(DS_CommandRules::Name(static_cast<DS_CommandRules::Rule>(rule))).rfind("OnUpdate", 0),
            0u);
    }
}

} // namespace CommandRulesTest
