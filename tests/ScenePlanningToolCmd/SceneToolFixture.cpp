#include "SceneToolFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "CAnimationSetObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_PickableObject.h"
#include "UT_Progress.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"

namespace scene_tool_fixture
{

namespace
{
int const kViewSize = 100;
} // namespace

TestSceneView::TestSceneView(std::unique_ptr<VL_View> viewParameters)
    : parameters(std::move(viewParameters)), ops(std::make_unique<CGraphicOps>())
{
    canvas.SetWindow(nullptr, &tracing);
    if (VS_GraphicOpsRend* const part = VS_GetRendPart(*ops))
    {
        part->SetCanvas(&tracing);
        part->SetView(parameters.get());
    }
    ops->SetWindowCoord(UT_Rect(0, 0, kViewSize, kViewSize));
}

SP_PickableObject* TestSceneView::PerformPicking(UT_Point const& point, bool extended)
{
    extendedPicks.push_back(extended);
    if (!pick)
        return nullptr;
    SP_PickableObject* const object = pick(point);
    if (object)
        picked.emplace_back(object);
    return object;
}

std::unique_ptr<UT_Progress> TestApp::GetSoftenEdgesPars(int&, int&, bool&)
{
    return nullptr;
}

void SceneToolTest::SetUp()
{
    ZVSAppCommandInterface::_instance = &app;
    camera = std::make_unique<TestSceneView>(std::make_unique<VL_CameraView>());
    top = std::make_unique<TestSceneView>(std::make_unique<VL_TopView>());
    side = std::make_unique<TestSceneView>(std::make_unique<VL_SideView>());
    tools = std::make_unique<SP_ScenePlanningToolManager>(staging.project.get(), staging.settings.get());
    tools->SetCameraView(camera.get());
    tools->SetTopView(top.get());
    tools->SetSideView(side.get());
    tools->SetCurrentView(camera.get());
    ResetInvalidations();
}

void SceneToolTest::TearDown()
{
    tools.reset();
    ZVSAppCommandInterface::_instance = nullptr;
}

bool SceneToolTest::Down(int x, int y, PL_Keyboard::Flags flags)
{
    UT_Point const point(x, y);
    float pressure = 1.0f;
    return tools->HandleToolMessage(DT_ToolManager::eButtonDown, flags, &point, &pressure, 1, PL_Window());
}

bool SceneToolTest::Move(int x, int y, PL_Keyboard::Flags flags)
{
    UT_Point const point(x, y);
    float pressure = 1.0f;
    return tools->HandleToolMessage(DT_ToolManager::eMove, flags, &point, &pressure, 1, PL_Window());
}

bool SceneToolTest::Up(int x, int y, PL_Keyboard::Flags flags)
{
    UT_Point const point(x, y);
    float pressure = 1.0f;
    return tools->HandleToolMessage(DT_ToolManager::eButtonUp, flags, &point, &pressure, 1, PL_Window());
}

void SceneToolTest::PickLevelEverywhere(AS_DopeSheetLevelObj* level)
{
    auto const pick = [level](UT_Point const&)
    { return dynamic_cast<SP_PickableObject*>(SP_PickableLevelObjFactoryInterface::DSLevel(level, false)); };
    camera->pick = pick;
    top->pick = pick;
    side->pick = pick;
}

void SceneToolTest::ResetInvalidations()
{
    camera->invalidations = top->invalidations = side->invalidations = 0;
}

void SceneToolTest::AnnounceSelection()
{
    AS_CellIteratorObserverData data(AS_CellIteratorObserverData::eSelectionChanged);
    data.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, data);
}

int SceneToolTest::UndoSteps() const
{
    return static_cast<int>(staging.Undo().GetUndoCount());
}

UT_String SceneToolTest::LastUndoLabel() const
{
    return staging.Undo().GetUndoLabel();
}

} // namespace scene_tool_fixture
