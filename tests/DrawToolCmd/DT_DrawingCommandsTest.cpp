// The Drawing menu of the drawing tool manager: option commands change the stored tool settings and check
// their items, edit commands stay disabled without a tool that holds a clipboard selection and carry the
// drawing texts, the commands on the selection stay disabled without a selection, and the older vector
// format on the clipboard counts as pasteable data.

#include "DB_MemFile.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GUT_CmdUI.h"
#include "PL_Clipboard.h"
#include "UT_UndoRedoManager.h"

#include <QClipboard>
#include <QGuiApplication>

namespace dt_drawing_commands_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

class DrawingCommandsTest : public DrawToolTest
{
};

TEST_F(DrawingCommandsTest, GapCommandsSetTheGapAndCheckOneItem)
{
    struct Case
    {
        void (Manager::*command)();
        DT_ToolsSettings::enGapValues gap;
    };
    Case const cases[] = {{&Manager::OnAutoGapDisabled, DT_ToolsSettings::eGapDisabled},
                          {&Manager::OnAutoGapSmall, DT_ToolsSettings::eGapSmall},
                          {&Manager::OnAutoGapMedium, DT_ToolsSettings::eGapMedium},
                          {&Manager::OnAutoGapLarge, DT_ToolsSettings::eGapLarge}};
    void (Manager::*const updates[])(GUT_CmdUI*) = {
        &Manager::OnUpdateAutoGapDisabled, &Manager::OnUpdateAutoGapSmall, &Manager::OnUpdateAutoGapMedium,
        &Manager::OnUpdateAutoGapLarge};
    for (Case const& c : cases)
    {
        (tools.get()->*c.command)();
        EXPECT_EQ(tools->GrabToolSettings().GetGapValue(), c.gap);
        for (int i = 0; i < 4; ++i)
        {
            GUT_CmdUI ui;
            (tools.get()->*updates[i])(&ui);
            EXPECT_EQ(ui.m_check, i == int(c.gap)) << c.gap << " " << i;
            EXPECT_EQ(ui.m_menuCheck, i == int(c.gap));
        }
    }
}

TEST_F(DrawingCommandsTest, OptionCommandsToggleTheirSetting)
{
    DT_ToolsSettings& settings = tools->GrabToolSettings();
    bool const snap = settings.GetSnapToContour();
    tools->OnCommandSnapContour();
    EXPECT_NE(settings.GetSnapToContour(), snap);
    GUT_CmdUI snapUi;
    tools->OnUpdateCommandSnapContour(&snapUi);
    EXPECT_EQ(snapUi.m_check, !snap);
    tools->OnCommandSnapContour();

    bool const merge = settings.GetMergeWithTopLayer();
    tools->OnMergeToTopLayer();
    EXPECT_NE(settings.GetMergeWithTopLayer(), merge);
    tools->OnMergeToTopLayer();

    tools->OnDrawBehindLayer();
    GUT_CmdUI behind;
    tools->OnUpdateDrawBehindLayer(&behind);
    EXPECT_TRUE(behind.m_check);
    EXPECT_FALSE(behind.m_menuCheck);
    EXPECT_EQ(behind.m_text.ToQString(), QStringLiteral("Turn Off Draw Behind"));
    tools->OnDrawBehindLayer();
    tools->OnUpdateDrawBehindLayer(&behind);
    EXPECT_EQ(behind.m_text.ToQString(), QStringLiteral("Turn On Draw Behind"));
    EXPECT_TRUE(behind.m_enabled);
    // Only vector drawings have layers to draw behind: with a bitmap level current the item is disabled.
    Select(bitmapLevel, 0);
    GUT_CmdUI onBitmap;
    onBitmap.m_enabled = true;
    tools->OnUpdateDrawBehindLayer(&onBitmap);
    EXPECT_FALSE(onBitmap.m_enabled);
    EXPECT_FALSE(onBitmap.m_check);

    bool const shown = settings.GetShowStrokes();
    tools->OnCommandShowHideStroke();
    EXPECT_NE(settings.GetShowStrokes(), shown);
}

TEST_F(DrawingCommandsTest, EditAndSelectionCommandsNeedAToolWithASelection)
{
    // A test run before this one in the same program may have left a drawing on the clipboard.
    QGuiApplication::clipboard()->clear();
    MakeDrawing(0);
    GUT_CmdUI cut;
    tools->updateCut(&cut);
    EXPECT_FALSE(cut.m_enabled);
    EXPECT_EQ(cut.m_text.ToQString(), QStringLiteral("Cu&t Drawing Object"));
    GUT_CmdUI copy;
    tools->updateCopy(&copy);
    EXPECT_FALSE(copy.m_enabled);
    EXPECT_EQ(copy.m_text.ToQString(), QStringLiteral("&Copy Drawing Object"));
    GUT_CmdUI paste;
    tools->updatePaste(&paste);
    EXPECT_FALSE(paste.m_enabled);
    EXPECT_EQ(paste.m_text.ToQString(), QStringLiteral("&Paste Drawing Object"));
    GUT_CmdUI clear;
    tools->OnUpdateClear(&clear);
    EXPECT_FALSE(clear.m_enabled);
    EXPECT_EQ(clear.m_text.ToQString(), QStringLiteral("&Delete"));
    GUT_CmdUI deselect;
    tools->updateDeselect(&deselect);
    EXPECT_FALSE(deselect.m_enabled);

    void (Manager::*const updates[])(GUT_CmdUI*) = {
        &Manager::OnUpdateFlipHorizontal,        &Manager::OnUpdateFlipVertical,
        &Manager::OnUpdateRotate90Clockwise,     &Manager::OnUpdateRotate180,
        &Manager::OnUpdateSendToFront,           &Manager::OnUpdateSendToBack,
        &Manager::OnUpdateSendUpOneLayer,        &Manager::OnUpdateSendDownOneLayer,
        &Manager::OnUpdateGroupSelection,        &Manager::OnUpdateUnGroupSelection,
        &Manager::OnUpdateMergeXLayersTo1,       &Manager::OnUpdateMergeXLayersToN,
        &Manager::OnUpdateCommandSmoothSelection};
    for (auto const update : updates)
    {
        GUT_CmdUI ui;
        ui.m_enabled = true;
        (tools.get()->*update)(&ui);
        EXPECT_FALSE(ui.m_enabled);
    }
    // Commands without a selection change nothing.
    tools->cut();
    tools->copy();
    tools->paste();
    tools->OnClear();
    tools->OnFlipHorizontal();
    EXPECT_TRUE(Undo().IsUndoListEmpty());
}

TEST_F(DrawingCommandsTest, TheOlderVectorFormatCountsAsClipboardData)
{
    QGuiApplication::clipboard();
    DB_MemFile empty;
    PL_Clipboard::SetData(empty, UT_String("text/plain"));
    EXPECT_FALSE(tools->IsClipboardDataAvailable());
    DB_MemFile memory;
    unsigned char const bytes[] = {1, 2, 3};
    memory.Write(bytes, sizeof bytes);
    memory.Reset();
    ASSERT_TRUE(PL_Clipboard::SetData(memory, UT_String("Zorvane Studio Vector")));
    EXPECT_TRUE(tools->IsClipboardDataAvailable());
}

} // namespace dt_drawing_commands_test
