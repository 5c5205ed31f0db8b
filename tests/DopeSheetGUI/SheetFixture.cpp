#include "SheetFixture.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"

#include <sstream>
#include <string>

namespace sheet_test
{

std::vector<int> GridRecorder::Kinds() const
{
    std::vector<int> kinds;
    for (DS_VelmarGridUpdateData const& record : m_records)
        kinds.push_back(record.m_kind);
    return kinds;
}

Sheet::Sheet(int count)
{
    project = std::make_unique<CAnimationSetObj>();
    scene = new CDopeSheetObj();
    AS_DopeSheetId const id = project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("A"), project->GetMainPaletteList());
    project->AddDopeSheet(scene, -1);
    project->GetMainPaletteList()->AddNewScene(id);
    project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    for (int i = 0; i < count; ++i)
        AddLevel(("L" + std::to_string(i)).c_str());
    CAnimationSetObj::s_pAS = project.get();
    AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
}

Sheet::~Sheet()
{
    AS_GlobalCellIteratorObservable.Initialize(nullptr, nullptr);
    if (CAnimationSetObj::s_pAS == project.get())
        CAnimationSetObj::s_pAS = nullptr;
}

AS_DrawingLevelObj* Sheet::AddLevel(char const* name)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene->GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    levels.push_back(level);
    return level;
}

void Sheet::SetCells(AS_DrawingLevelObj& level, char const* pattern)
{
    std::istringstream cells(pattern);
    std::string name;
    int frame = 0;
    while (cells >> name)
    {
        if (name == ".")
        {
            if (frame < level.GetCellCount())
                level.EmptyCells(frame, 1);
        }
        else
        {
            DopeSheetDrawingId drawing = level.FindDrawing(UT_String(name.c_str()));
            if (!drawing.IsValid())
                drawing = level.CreateDrawing(UT_String(name.c_str()));
            level.SetCellDrawingId(drawing, frame);
        }
        ++frame;
    }
}

void Sheet::Select(int column, int firstFrame, int lastFrame) const
{
    AS_COVisIdx const index(AS_COVisIdx::eExposureGroup, column);
    AS_GlobalCellIteratorObservable.SetSelection(firstFrame, index, lastFrame, index);
    AS_GlobalCellIteratorObservable.SetCurrentPos(firstFrame, index);
}

} // namespace sheet_test
