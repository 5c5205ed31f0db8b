// The zoom and hand commands on the tool managers the program builds: the drawing tools of the drawing view,
// twinned with the camera view's scene-planning tool manager (which has no drawing tools, so the commands
// reach it only as the drawing tools' twin); and the current drawing colour on a real project and the
// process-wide pen subject.
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"
#include "ZVS_ZoomCommands.h"

#include <gtest/gtest.h>

namespace zoom_and_colour_test
{

namespace
{
// A camera view's tool manager with no tools of its own, the drawing tools' twin: the commands then work on
// the drawing tools alone (the scene-planning tools' own zoom and hand are chosen through the whole window,
// in the application tests).
class SceneToolManager : public DT_ToolManager
{
public:
    SceneToolManager() : DT_ToolManager("ScenePlanningToolManager") {}
    void OnKeyUp(PL_Keyboard::Key) override {}
    void OnKeyDown(PL_Keyboard::Key, bool, UT_String const&) override {}
    bool HandleToolMessage(DrawingViewToolMessage, PL_Keyboard::Flags, UT_Point const*, float*, int,
                           PL_Window const&) override
    {
        return false;
    }
    void ResetCurrentTool() override {}
    void SetCurrentCursor(UT_Point const&) override {}
    void OnInteractivePlaybackStart() override {}
    void OnInteractivePlaybackStop() override {}
};

class ZoomTools : public ::testing::Test
{
protected:
    // The drawing editor's tools, and no scene-planning tool manager.
    ZoomTools()
        : m_drawing(nullptr), m_commands([this] { return m_hasDrawing ? &m_drawing : nullptr; },
                                         [] { return static_cast<SP_ScenePlanningToolManager*>(nullptr); },
                                         [this] { return m_grabber; })
    {
        m_drawing.SetTwinToolManager(&m_scene);
        m_scene.SetTwinToolManager(&m_drawing);
        m_drawing.SetCurrentToolManager(true);
    }

    GUT_CmdUI Update(bool grabber) const
    {
        GUT_CmdUI ui;
        if (grabber)
            m_commands.OnUpdateGrabberTool(&ui);
        else
            m_commands.OnUpdateZoomTool(&ui);
        return ui;
    }

    DT_DrawingToolManager m_drawing;
    SceneToolManager m_scene;
    bool m_hasDrawing = true;
    bool m_grabber = true;
    ZVS_ZoomCommands m_commands;
};
} // namespace

TEST_F(ZoomTools, TheDrawingToolsGetTheToolAndTheCurrentManagerStaysCurrent)
{
    struct Case
    {
        bool drawingCurrent;
        void (ZVS_ZoomCommands::*command)();
        int drawingTool;
    };
    Case const cases[] = {
        {true, &ZVS_ZoomCommands::OnZoomTool, 24},
        {false, &ZVS_ZoomCommands::OnZoomTool, 24},
        {true, &ZVS_ZoomCommands::OnGrabberTool, 1},
        {false, &ZVS_ZoomCommands::OnGrabberTool, 1},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.drawingCurrent ? "drawing tools current" : "camera tools current");
        m_drawing.SelectTool(7);
        (c.drawingCurrent ? static_cast<DT_ToolManager&>(m_drawing) : m_scene).SetCurrentToolManager(true);
        (m_commands.*c.command)();
        EXPECT_EQ(m_drawing.GetDrawingToolID(), c.drawingTool);
        EXPECT_EQ(m_drawing.IsCurrentToolManager(), c.drawingCurrent);
        EXPECT_EQ(m_scene.IsCurrentToolManager(), !c.drawingCurrent);
    }
}

TEST_F(ZoomTools, CyclingStepsTheDrawingToolsAndTheCameraToolsStayCurrent)
{
    m_scene.SetCurrentToolManager(true);
    m_drawing.SelectTool(7);
    m_commands.OnCycleZoom();
    EXPECT_EQ(m_drawing.GetDrawingToolID(), 24);
    EXPECT_TRUE(m_scene.IsCurrentToolManager());
    EXPECT_FALSE(m_drawing.IsCurrentToolManager());
    m_commands.OnCycleZoom();
    EXPECT_EQ(m_drawing.GetDrawingToolID(), 1);
    EXPECT_TRUE(m_scene.IsCurrentToolManager());
    m_drawing.SetCurrentToolManager(true);
    m_commands.OnCycleZoom();
    EXPECT_EQ(m_drawing.GetDrawingToolID(), 24);
    EXPECT_TRUE(m_drawing.IsCurrentToolManager());

    // Without the drawing tools nothing cycles, and the current manager stays.
    m_scene.SetCurrentToolManager(true);
    m_hasDrawing = false;
    m_commands.OnCycleZoom();
    EXPECT_EQ(m_drawing.GetDrawingToolID(), 24);
    EXPECT_TRUE(m_scene.IsCurrentToolManager());
}

TEST_F(ZoomTools, TheCommandsShowTheDrawingToolsStateAndTheHandNeedsItsSwitch)
{
    EXPECT_TRUE(Update(false).m_enabled);
    EXPECT_FALSE(Update(false).m_check);
    m_drawing.SelectTool(24);
    // Without a zoom tool of its own yet the drawing manager hands over to its twin; made current again, it
    // shows the zoom as chosen.
    m_drawing.SetCurrentToolManager(true);
    EXPECT_TRUE(Update(false).m_check);
    EXPECT_FALSE(Update(true).m_check);
    // Reading the state chooses nothing.
    EXPECT_TRUE(m_drawing.IsCurrentToolManager());

    m_hasDrawing = false;
    EXPECT_FALSE(Update(false).m_enabled);
    m_hasDrawing = true;

    m_grabber = false;
    m_commands.OnGrabberTool();
    EXPECT_EQ(m_drawing.GetDrawingToolID(), 24) << "the hand is not chosen without its switch";
    EXPECT_FALSE(Update(true).m_enabled);
    m_grabber = true;
    m_commands.OnGrabberTool();
    EXPECT_TRUE(Update(true).m_enabled);
    EXPECT_TRUE(Update(true).m_check);
    EXPECT_FALSE(Update(false).m_check);
}

namespace
{
class PenRecorder : public GR_PenStyleObserverInterface
{
public:
    PenRecorder() { GR_GlobalPenStyleObservable::Instance().AddObserver(this); }
    ~PenRecorder() override { GR_GlobalPenStyleObservable::Instance().RemoveObserver(this); }
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { m_updates.push_back(data); }
    std::vector<OB_PenStyleUpdateData> m_updates;
};
} // namespace

TEST(CurrentColour, APensNewColourIsFoundOrAddedAndAnnouncedOnce)
{
    test_support::ScopedTempRoot temp;
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
    CAnimationSetObj project;
    project.InitializeEmptyAnim(UT_String());
    CPenStyle pen;
    GR_GlobalPenStyleObservable& subject = GR_GlobalPenStyleObservable::Instance();
    CPenStyle* const previous = subject.GetCurrentPenStyle();
    subject.SetCurrentPenStyle(&pen);
    PenRecorder recorder;

    CM_Rgba const orange(240, 128, 16, 255);
    EXPECT_TRUE(MainApplication::ChangeCurrentColorOf(&project, orange));
    ASSERT_EQ(recorder.m_updates.size(), 1u);
    OB_PenStyleUpdateData const& update = recorder.m_updates.front();
    EXPECT_EQ(update.m_kind, OB_PenStyleUpdateData::eColorChanged);
    EXPECT_EQ(update.m_status, OB_PenStyleUpdateData::eSingleChange);
    EXPECT_EQ(update.m_listFlag, 1);
    for (bool const apply : update.m_apply)
        EXPECT_TRUE(apply);
    // The pen now uses the palette colour of that value.
    AS_DopeSheetId const scene = project.GetCurrentDopeSheet()->GetDopeSheetId();
    std::list<CM_ColorId_t> const found = project.GetCurrentPaletteList()->GetOrAddColor(scene, orange);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(pen.GetColorID(), found.front());

    // The same colour again changes nothing and says nothing; neither does a missing project.
    EXPECT_FALSE(MainApplication::ChangeCurrentColorOf(&project, orange));
    EXPECT_FALSE(MainApplication::ChangeCurrentColorOf(nullptr, orange));
    EXPECT_EQ(recorder.m_updates.size(), 1u);

    subject.SetCurrentPenStyle(previous);
}

} // namespace zoom_and_colour_test
