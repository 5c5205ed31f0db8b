#pragma once
// A real project with one current scene of top-level vector levels bound to a layer list, for the tests of
// the list's rows, selection and edits.

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "SceneTestSupport.h"
#include "TL_VelmarLayerList.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace timeline_test
{

// A project with one current scene of top-level drawing levels, the global current cell on it.
class Scene
{
public:
    explicit Scene(int count)
    {
        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("A"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        for (int i = 0; i < count; ++i)
            Add(("Level " + std::to_string(i + 1)).c_str());
        CAnimationSetObj::s_pAS = project.get();
        AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
    }
    ~Scene()
    {
        list.ConnectToDataSet(nullptr, nullptr, nullptr);
        AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
        if (CAnimationSetObj::s_pAS == project.get())
            CAnimationSetObj::s_pAS = nullptr;
    }

    AS_DrawingLevelObj* Add(char const* name)
    {
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
        levels.push_back(level);
        return level;
    }

    // Cells from frame 0: a drawing name, or "." for an empty cell.
    static void SetCells(AS_DrawingLevelObj& level, char const* pattern)
    {
        std::istringstream cells(pattern);
        std::string name;
        for (int frame = 0; cells >> name; ++frame)
        {
            if (name == ".")
                continue;
            DopeSheetDrawingId drawing = level.FindDrawing(UT_String(name.c_str()));
            if (!drawing.IsValid())
                drawing = level.CreateDrawing(UT_String(name.c_str()));
            level.SetCellDrawingId(drawing, frame);
        }
    }

    void Connect() { list.ConnectToDataSet(project.get(), &AS_GlobalCellIteratorObservable, nullptr); }
    void Rebuild()
    {
        list.MarkForUpdate(true);
        list.Update(true);
    }
    AS_SPCompositionOrder* Order() const { return scene->GetSPCompositionOrder(); }
    int IndexOf(AS_DopeSheetLevelObj* level) const { return Order()->GetIdxFromLevelId(level->GetLevelId()); }

    scene_test::SceneFixture fixture;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    std::vector<AS_DrawingLevelObj*> levels;
    TL_VelmarLayerList list;
};

} // namespace timeline_test
