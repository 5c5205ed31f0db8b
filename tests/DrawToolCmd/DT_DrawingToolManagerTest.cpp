// The drawing tool manager on a real project: the tool table and its groups, what each level kind offers,
// selection during a gesture, the held override keys and the eraser end of a pen, locked drawings and the
// settings the user keeps.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "DT_ToolTable.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GUT_CmdUI.h"
#include "GUT_CommandRegistry.h"
#include "PR_Preferences.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QThread>

#include <map>
#include <set>

namespace dt_drawing_tool_manager_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

class ToolManagerTest : public DrawToolTest
{
};

TEST_F(ToolManagerTest, TheBrushIsCurrentAtStartAndEveryBuiltToolComesFromTheTable)
{
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eBrushTool);
    ASSERT_NE(tools->GetDrawingTool(), nullptr);
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eBrushTool));
    std::set<int> ids;
    for (DT_ToolRow const& row : DT_ToolTable())
    {
        EXPECT_TRUE(ids.insert(row.id).second) << "tool " << row.id << " twice";
        bool const built = row.factory && (row.requiredSwitch < 0 ||
                                           UT_Config<UT_ConfigCore>::GetConfig(
                                               static_cast<UT_ConfigCore::BoolConfig_t>(row.requiredSwitch)));
        EXPECT_EQ(tools->GetTool(Manager::eVectorKind, row.id) != nullptr, built) << "tool " << row.id;
        if (row.action)
        {
            EXPECT_EQ(DT_ToolForAction(row.action), row.id);
        }
    }
    // Every tool of the manager's own list has its row; a tool added later brings its row with it.
    for (int id = Manager::eGrabberTool; id <= Manager::eTextTool; ++id)
        EXPECT_EQ(ids.count(id), 1u) << "tool " << id << " has no row";
}

TEST_F(ToolManagerTest, TheBrushCycleKeyMovesToTheNextToolAndWraps)
{
    // Group: brush, pencil, rectangle, ellipse, polyline, line, then any tool registered to join it; the
    // tools not built are passed over, and the key wraps to the brush.
    int const expected[] = {Manager::ePencilTool, Manager::eRectangleTool, Manager::eEllipseTool,
                            Manager::ePolylineTool, Manager::eLineTool};
    for (int id : expected)
    {
        tools->OnCycleBrush();
        EXPECT_EQ(tools->GetDrawingToolID(), id);
    }
    std::size_t const members = tools->GetToolGroups()[eBrushToolGroup].tools.size();
    for (std::size_t press = std::size(expected); press + 1 < members; ++press)
        tools->OnCycleBrush();
    tools->OnCycleBrush();
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eBrushTool);
    tools->OnCycleBrush();
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::ePencilTool);
    // From another group the key returns to the group's last tool; with the scene-planning manager
    // current the first press reselects the group's current member.
    tools->OnEraserTool();
    ASSERT_EQ(tools->GetDrawingToolID(), Manager::eEraserTool);
    tools->OnCycleBrush();
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::ePencilTool);
    tools->SetCurrentToolManager(false);
    tools->OnCycleBrush();
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::ePencilTool);
    EXPECT_TRUE(tools->IsCurrentToolManager());
}

TEST_F(ToolManagerTest, SelectingDuringAGestureChangesNothing)
{
    QSignalSpy selected(tools.get(), &DT_ToolManager::ToolSelected);
    ASSERT_TRUE(Down(10, 10));
    ASSERT_TRUE(tools->ToolInUse());
    tools->SelectTool(Manager::eLineTool);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eBrushTool);
    Up(10, 10);
    EXPECT_FALSE(tools->ToolInUse());
    tools->SelectTool(Manager::eLineTool);
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eLineTool);
}

TEST_F(ToolManagerTest, ABitmapLevelOffersOnlyTheViewTools)
{
    Select(bitmapLevel, 0);
    EXPECT_EQ(tools->GetToolType(), Manager::eBitmapKind);
    for (int id = 1; id <= 26; ++id)
    {
        bool const navigation =
            id == Manager::eZoomTool || id == Manager::eGrabberTool || id == Manager::eCanvasRotateTool;
        EXPECT_EQ(tools->ToolShouldBeEnabled(id), navigation) << "tool " << id;
    }
    GUT_CmdUI ui;
    tools->OnUpdateBrushTool(&ui);
    EXPECT_FALSE(ui.m_enabled);
    // The rotate view command reaches the bitmap level's own rotate tool.
    GUT_CmdUI rotate;
    tools->OnUpdateCanvasRotateTool(&rotate);
    EXPECT_TRUE(rotate.m_enabled);
    tools->OnCanvasRotateTool();
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eCanvasRotateTool);
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eBitmapKind, Manager::eCanvasRotateTool));
    tools->OnLineTool();
    EXPECT_EQ(tools->GetDrawingTool(), nullptr);
    EXPECT_FALSE(tools->IsCurrentToolManager());
    // Back on the vector level the selected tool takes over again.
    Select(vectorLevel, 0);
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eLineTool);
    EXPECT_NE(tools->GetDrawingTool(), nullptr);
}

TEST_F(ToolManagerTest, UpdateHandlersEnableAndCheckTheCurrentTool)
{
    struct Case
    {
        void (Manager::*update)(GUT_CmdUI*);
        bool checked;
    };
    Case const cases[] = {{&Manager::OnUpdateBrushTool, true},
                          {&Manager::OnUpdateLineTool, false},
                          {&Manager::OnUpdateEraserTool, false}};
    for (Case const& c : cases)
    {
        GUT_CmdUI ui;
        (tools.get()->*c.update)(&ui);
        EXPECT_TRUE(ui.m_enabled);
        EXPECT_EQ(ui.m_check, c.checked);
    }
    GUT_CmdUI polyline;
    tools->OnUpdatePolylineTool(&polyline);
    EXPECT_TRUE(polyline.m_enabled);
    EXPECT_FALSE(polyline.m_check);
    // While the template library shows, the brush and eraser are off.
    app.libraryVisible = true;
    GUT_CmdUI brush;
    tools->OnUpdateBrushTool(&brush);
    EXPECT_FALSE(brush.m_enabled);
}

TEST_F(ToolManagerTest, TheEraserEndErasesUntilTheOverrideLapses)
{
    tools->HandlerProximity(DT_ToolManager::eInProximity, DT_ToolManager::eEraser);
    EXPECT_TRUE(tools->IsEraserOverride());
    Down(100, 100);
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eEraserTool));
    EXPECT_EQ(tools->GetDrawingToolID(), Manager::eBrushTool);
    Up(100, 100);
    // More than 300 ms later a hover move gives the brush back.
    QElapsedTimer clock;
    clock.start();
    while (tools->IsEraserOverride() && clock.elapsed() < 10000)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    EXPECT_GE(clock.elapsed(), 250);
    PL_Window window;
    tools->OnCursorMove(UT_Point(101, 101), window);
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eBrushTool));
    EXPECT_FALSE(tools->IsInOverrideMode());
    // The pen tip in proximity clears the eraser at once.
    tools->HandlerProximity(DT_ToolManager::eInProximity, DT_ToolManager::eEraser);
    tools->HandlerProximity(DT_ToolManager::eInProximity, DT_ToolManager::ePen);
    EXPECT_FALSE(tools->IsEraserOverride());
}

TEST_F(ToolManagerTest, HeldKeysOverrideWhileTheyAreHeld)
{
    // Control and Space give the zoom tool while they are held; let go, the brush comes back.
    keys.modifiers = Qt::MetaModifier;
    keys.space = true;
    EXPECT_TRUE(tools->OverrideTool());
    EXPECT_TRUE(tools->IsInOverrideMode());
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eZoomTool));
    keys.modifiers = Qt::NoModifier;
    keys.space = false;
    tools->OverrideTool();
    EXPECT_FALSE(tools->IsInOverrideMode());
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eBrushTool));
    // The eraser end needs a plain keyboard.
    keys.modifiers = Qt::ShiftModifier;
    tools->HandlerProximity(DT_ToolManager::eInProximity, DT_ToolManager::eEraser);
    EXPECT_FALSE(tools->OverrideTool());
    keys.modifiers = Qt::NoModifier;
    EXPECT_TRUE(tools->OverrideTool());
    EXPECT_TRUE(tools->IsInOverrideMode());
    tools->OnEndOverrideEraser();
    EXPECT_TRUE(tools->OverrideTool());
    EXPECT_FALSE(tools->IsInOverrideMode());
    EXPECT_EQ(tools->GetDrawingTool(), tools->GetTool(Manager::eVectorKind, Manager::eBrushTool));
}

class WarningRecorder : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        messages.push_back((title.ToQString() + text.ToQString()).toStdString());
        return 1;
    }
    std::vector<std::string> messages;
};

TEST_F(ToolManagerTest, ALockedDrawingRefusesInputAndSaysSo)
{
    ASSERT_NE(MakeDrawing(0), nullptr);
    AS_GlobalCellIteratorObservable.GetDrawing()->LockDrawing(true);
    WarningRecorder recorder;
    {
        UT_MsgHandlerSetter const setter(&recorder);
        EXPECT_FALSE(Down(10, 10));
        Up(10, 10);
    }
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0], "This drawing is locked.");
    EXPECT_FALSE(tools->KeyDown(PL_Keyboard::Key(Qt::Key_A), false, UT_String()));
}

std::map<QString, QDomElement> ResourceActions()
{
    std::map<QString, QDomElement> actions;
    QFile file(QStringLiteral(ZVS_SOURCE_DIR "/Resources/actions.xml"));
    QDomDocument document;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && document.setContent(&file));
    QDomNodeList const elements = document.elementsByTagName(QStringLiteral("action"));
    for (int i = 0; i < elements.count(); ++i)
    {
        QDomElement const element = elements.at(i).toElement();
        actions[element.attribute(QStringLiteral("id"))] = element;
    }
    return actions;
}

TEST(DT_ToolTableTest, EachToolsActionIsTheOneOfTheResourcesWithItsSlotAndIcon)
{
    std::map<QString, QDomElement> const actions = ResourceActions();
    // The command slot that selects each tool of the manager's own numbers.
    std::map<int, char const*> const selectSlots{
        {DT_DrawingToolManager::eGrabberTool, "OnGrabberTool()"},
        {DT_DrawingToolManager::eContourEditorTool, "OnContourEditorTool()"},
        {DT_DrawingToolManager::eEditTextureTool, "OnEditTextureTool()"},
        {DT_DrawingToolManager::eEllipseTool, "OnEllipseTool()"},
        {DT_DrawingToolManager::eEraserTool, "OnEraserTool()"},
        {DT_DrawingToolManager::eBrushTool, "OnBrushTool()"},
        {DT_DrawingToolManager::eLineTool, "OnLineTool()"},
        {DT_DrawingToolManager::ePaintTool, "OnPaintTool()"},
        {DT_DrawingToolManager::ePaintUnpaintedTool, "OnPaintUnpaintedTool()"},
        {DT_DrawingToolManager::ePencilTool, "OnPencilTool()"},
        {DT_DrawingToolManager::ePerspectiveTool, "OnPerspectiveTool()"},
        {DT_DrawingToolManager::eDropperTool, "OnDropperTool()"},
        {DT_DrawingToolManager::ePolylineTool, "OnPolylineTool()"},
        {DT_DrawingToolManager::eRectangleTool, "OnRectangleTool()"},
        {DT_DrawingToolManager::eRepositionAllTool, "OnRepositionAllTool()"},
        {DT_DrawingToolManager::eSelectTool, "OnSelectTool()"},
        {DT_DrawingToolManager::eUnpaintTool, "OnUnpaintTool()"},
        {DT_DrawingToolManager::eCutStrokeTool, "OnCutterTool()"},
        {DT_DrawingToolManager::eCutterTool, "OnScissorTool()"},
        {DT_DrawingToolManager::eZoomTool, "OnZoomTool()"},
        {DT_DrawingToolManager::eCanvasRotateTool, "OnCanvasRotateTool()"},
        {DT_DrawingToolManager::eTextTool, "OnTextTool()"}};
    for (DT_ToolRow const& row : DT_ToolTable())
    {
        if (!row.action)
            continue;
        auto const found = actions.find(QString::fromLatin1(row.action));
        ASSERT_NE(found, actions.end()) << row.action << " has no action in the resources";
        ASSERT_NE(row.slot, nullptr) << row.action;
        EXPECT_EQ(found->second.attribute(QStringLiteral("slot")).toStdString(), row.slot) << row.action;
        auto const slot = selectSlots.find(row.id);
        if (slot != selectSlots.end())
        {
            EXPECT_STREQ(row.slot, slot->second) << row.action;
        }
        EXPECT_EQ(found->second.attribute(QStringLiteral("icon")).toStdString(),
                  std::string(row.icon ? row.icon : ""))
            << row.action;
        EXPECT_EQ(found->second.attribute(QStringLiteral("toggle")), QStringLiteral("true")) << row.action;
        // The tool's own command is registered by its action; the zoom and hand commands are the
        // application's, which selects them in both views.
        GUT_Command const* const command = GUT_CommandRegistry::Find(row.action);
        EXPECT_EQ(command != nullptr, row.ownCommand) << row.action;
        if (command)
        {
            EXPECT_EQ(command->slot, row.slot) << row.action;
        }
    }
}

TEST(DT_ToolTableTest, EveryRegisteredCommandIsAnActionOfTheResourcesWithItsSlot)
{
    std::map<QString, QDomElement> const actions = ResourceActions();
    std::vector<GUT_Command> const commands = GUT_CommandRegistry::All();
    EXPECT_GE(commands.size(), 50u);
    for (GUT_Command const& command : commands)
    {
        auto const found = actions.find(QString::fromStdString(command.action));
        if (found == actions.end())
        {
            ADD_FAILURE() << command.action << " is registered but has no action in the resources";
            continue;
        }
        EXPECT_EQ(found->second.attribute(QStringLiteral("slot")).toStdString(), command.slot)
            << command.action;
        EXPECT_TRUE(command.run && command.update) << command.action;
    }
}

TEST(DT_ToolTableTest, TheCycleGroupsHoldTheirToolsInOrder)
{
    // The manager's own tools open each group in this order; a tool registered later joins after them.
    std::vector<std::vector<int>> const expected{
        {19, 3, 12, 18}, {7, 11, 16, 5, 15, 8}, {9, 21, 10, 13, 14, 2, 20, 4}, {6, 22, 23}, {24, 1}};
    std::vector<std::vector<int>> const groups = DT_ToolGroupMembers();
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t g = 0; g < expected.size(); ++g)
    {
        ASSERT_GE(groups[g].size(), expected[g].size()) << "group " << g;
        EXPECT_EQ(std::vector<int>(groups[g].begin(), groups[g].begin() + long(expected[g].size())),
                  expected[g])
            << "group " << g;
        for (std::size_t i = expected[g].size(); i < groups[g].size(); ++i)
            EXPECT_GT(groups[g][i], Manager::eTextTool) << "group " << g;
    }
}

TEST(DT_ToolsSettingsTest, AFreshUserGetsTheDefaultsAndStoredOptionsComeBack)
{
    char const* const keys[] = {"SnapToContour",       "DrawOnTop",
                                "GapClosing",          "AutoSnapOnTransformation",
                                "AutoSpacingSnapping", "SapcingForAutoSnapOnTransformation"};
    for (char const* key : keys)
        PR_Preferences::DeleteUserPref(UT_String("DrawingTools"), UT_String(key));
    {
        DT_ToolsSettings fresh;
        EXPECT_EQ(fresh.GetGapValue(), DT_ToolsSettings::eGapLarge);
        EXPECT_TRUE(fresh.GetAutoAlignmentSnap());
        EXPECT_TRUE(fresh.GetAutoSpacingSnapping());
        EXPECT_EQ(fresh.GetSpacingForAutoSnap(), 0);
        EXPECT_EQ(fresh.GetInitialTool(), 7);
        EXPECT_FALSE(fresh.GetMergeWithTopLayer());
        EXPECT_FALSE(fresh.GetSnapToContour());
        EXPECT_EQ(fresh.GetDrawOnTop(), UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DrawOnTopDefault));

        fresh.SetMergeWithTopLayer(true);
        EXPECT_EQ(PR_Preferences::LoadUserPref(UT_String("DrawingTools"), UT_String("DrawOnTop"), 0), 1);
        fresh.SetGapValue(DT_ToolsSettings::eGapSmall);
        fresh.SetSpacingForAutoSnap(150);
        fresh.SetAutoSpacingSnapping(false);
        // Not stored: the next document starts without them.
        fresh.SetShowStrokes(true);
        fresh.SetDrawBehindLayer(true);
    }
    PR_Preferences::StoreUserPref(UT_String("DrawingTools"), UT_String("SnapToContour"), 7);
    DT_ToolsSettings next;
    EXPECT_TRUE(next.GetMergeWithTopLayer());
    EXPECT_TRUE(next.GetSnapToContour());
    EXPECT_EQ(next.GetGapValue(), DT_ToolsSettings::eGapSmall);
    EXPECT_EQ(next.GetSpacingForAutoSnap(), 150);
    EXPECT_FALSE(next.GetAutoSpacingSnapping());
    EXPECT_FALSE(next.GetShowStrokes());
    EXPECT_FALSE(next.GetDrawBehindLayer());
    for (char const* key : keys)
        PR_Preferences::DeleteUserPref(UT_String("DrawingTools"), UT_String(key));
}

} // namespace dt_drawing_tool_manager_test
