// A stored drawing selection (the record a tool snapshot or a template selection holds) read back into the
// selection of a drawing that has layers, strokes, a painted region, a group and a text layer, then written
// again. Every failure must be the storage layer's DB_Exception; nothing may crash, hang or take memory the
// bytes do not account for.
//
// Seeds: the selection's own writer (DrawToolCmdTest writes them when ZVS_DRAWTOOL_SEEDS names the folder
// of the VectorUndoRecord seeds).

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DB_BufferFile.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "FuzzSupport.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
GR_StrokeData Stroke(std::vector<GR_Point2d> const& points, int fill)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& point : points)
        path.Append(point, true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(3), 1.0f, true));
    if (fill >= 0)
        data.SetColor(GR_StrokeAttributes::SecondSide, GR_Color::CreateWith(CM_ColorId_t(fill)));
    return data;
}

// A project whose current cell holds the drawing, and the drawing tool manager working on it; made once.
struct World
{
    World()
    {
        project = std::make_unique<CAnimationSetObj>();
        auto* const scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        AS_DopeSheetLevelObj* const level =
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("V"), scene->GetNextLevelId());
        scene->AddLevel(level, false);
        AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        AS_GlobalCellIteratorObservable.Initialize(scene, order);
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(),
                                           level->GetLevelId()));
        AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
        cell->CreateDrawing();
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
        tools = std::make_unique<DT_DrawingToolManager>(project.get());
        tools->SetCurrentToolManager(true);
        AS_GlobalCellIteratorObservable.UpdateAllObserver(
            nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));

        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const layer = access->CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
        access->Insert(Stroke({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 5), layer);
        access->Insert(Stroke({{0, 100}, {40, 100}}, -1), layer);
        UT_NodePosition group;
        group.Append(0);
        group.Append(1);
        access->CreateGroupNodeAt(group);
        group.Append(0);
        if (GR_LayerNode* const node = access->CreateLayerNodeAt(GR_Layer::eGenericLayer, group))
            access->Insert(Stroke({{200, 0}, {240, 40}}, -1), node->GetLayer());
        access->EndOperations(true);
        if (auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
        {
            auto* const text = new GR_TextNode(new GR_TextLayer());
            UT_NodePosition at;
            at.Append(0);
            at.Append(0);
            if (!drawing->InsertTextNodeAt(at, *text))
                delete text;
        }
    }

    std::unique_ptr<CAnimationSetObj> project;
    std::unique_ptr<DT_DrawingToolManager> tools;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    static World* const world = new World();
    DT_ToolContext& context = *world->tools->GetVectorToolContext();
    std::vector<unsigned char> bytes(data, data + size);
    DB_BufferFile file;
    file.SetBuffer(bytes.data(), static_cast<unsigned int>(bytes.size()), false);
    try
    {
        CPersistentStore store(&file, true);
        DT_DrawingSelection selection;
        selection.Restore(context, store, nullptr);
        selection.CountPrimaryObjects();
        selection.GetBoundingBox();
        DB_MemFile again;
        CPersistentStore out(&again, true);
        selection.Store(context, out);
    }
    catch (DB_Exception const&)
    {
    }
    return 0;
}
