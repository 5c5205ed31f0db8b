#include "DT_DrawingPivotCommand.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "DT_CommandContext.h"
#include "GR_VectorDrawingObj.h"

#include <QCoreApplication>

#include <memory>
#include <stdexcept>

DT_DrawingPivotCommand::DT_DrawingPivotCommand(AS_DopeSheetId const& scene, AS_DrawingKey const& key,
                                               bool hasPivot, GR_Point2d const& pivot)
    : m_context(scene), m_key(key), m_hasPivot(hasPivot), m_pivot(hasPivot ? pivot : GR_Point2d())
{
}

UT_String DT_DrawingPivotCommand::GetLabel()
{
    return UT_String(QCoreApplication::translate("QObject", "Change Drawing Pivot"));
}

UT_Command* DT_DrawingPivotCommand::Execute()
{
    CDopeSheetObj* const scene = AS_GlobalCellIteratorObservable.GetDopeSheet();
    auto* const level =
        scene ? dynamic_cast<AS_VectorGraphicLevelObj*>(scene->GetLevelPtrByCommonId(m_key.m_level))
              : nullptr;
    AS_DopeSheetDrawingObj* const cell = level ? level->GetDrawing(m_key.m_drawing) : nullptr;
    if (!cell)
        throw std::runtime_error("DT_DrawingPivotCommand: Invalid drawing target");
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj());
    if (!drawing && !cell->GetDrawingObj())
        drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->CreateDrawing());
    if (!drawing)
        throw std::runtime_error("DT_DrawingPivotCommand: Invalid drawing target");
    auto inverse = std::make_unique<DT_DrawingPivotCommand>(m_context.GetSceneId(), m_key,
                                                            drawing->HasPivot(), drawing->GetPivot());
    inverse->SetProject(m_project);
    drawing->UpdateModificationFlags();
    if (m_hasPivot)
        drawing->SetPivot(m_pivot);
    else
    {
        drawing->SetPivot(GR_Point2d());
        drawing->ClearPivot();
    }
    return inverse.release();
}

void DT_DrawingPivotCommand::RestoreContext()
{
    DT_RestoreSceneContext(m_context.GetSceneId(), m_project);
}
