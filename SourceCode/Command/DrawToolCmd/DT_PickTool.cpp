#include "DT_PickTool.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "CPenStyle.h"
#include "DT_ToolContext.h"
#include "GR_Contour.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_PickableObj.h"
#include "GR_PickingCanvas.h"
#include "GR_VectorStroke.h"

#include "DT_DrawingToolManager.h"
#include "DT_ToolTable.h"
#include "UT_ConfigCore.h"
#include <memory>

CM_ColorId_t DT_PickTool::BaseColorId(CM_ColorId_t const& id, CGraphicOps const& ops)
{
    CM_StylizedColor const colour = ops.GetColor(id);
    if (auto const* const corrected = dynamic_cast<CM_CorrectedColor const*>(colour.GetColor()))
        if (corrected->IsCorrection())
            return corrected->GetOriginalColorId();
    return id;
}

bool DT_PickTool::TakeFrom(GR_ManipulableObj const& picked, CGraphicOps const& ops)
{
    GR_GlobalPenStyleObservable& subject = GR_GlobalPenStyleObservable::Instance();
    CPenStyle* const pen = subject.GetCurrentPenStyle();
    if (!pen)
        return false;
    CM_ColorId_t id(-1);
    GR_Contour const* region = nullptr;
    if (auto const* const solid = dynamic_cast<GR_SolidContourData const*>(&picked))
    {
        region = solid->GetContour();
        if (region && region->GetInsideColor())
            id = region->GetInsideColor()->GetColorID();
    }
    else if (auto const* const stroke = dynamic_cast<GR_StyledStrokeData const*>(&picked))
    {
        if (stroke->GetStroke())
            id = stroke->GetStroke()->GetLineStyle().GetColorID();
    }
    if (!(id == CM_ColorId_t(-1)))
        id = BaseColorId(id, ops);

    if (m_penDropper)
    {
        if (!region)
            return false;
        GR_PenAttributes const& style = region->GetInsidePenStyle();
        pen->SetMaxThickness(style.maximum);
        pen->SetMinThickness(style.minimum);
        pen->SetSmoothing(style.smoothing);
        pen->SetShape(static_cast<CPenStyle::PenStyleEnum>(style.shape));
        subject.UpdateAllObserver(nullptr,
                                  OB_PenStyleUpdateData(OB_PenStyleUpdateData::ePenEdited, true, true, true,
                                                        true, OB_PenStyleUpdateData::eSingleChange, 1));
        return true;
    }
    if (id == CM_ColorId_t(-1))
        return false;
    CM_BaseColorObj const* const colour = ops.GetColor(id).GetColor();
    if (!dynamic_cast<CM_Color const*>(colour) && !dynamic_cast<CM_Texture const*>(colour))
        return false;
    pen->SetColorID(id);
    subject.UpdateAllObserver(nullptr,
                              OB_PenStyleUpdateData(OB_PenStyleUpdateData::eColorChanged, true, true, true,
                                                    true, OB_PenStyleUpdateData::eSingleChange, 1));
    return true;
}

void DT_PickTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    CGraphicOps const* const toolOps = GetCurrentGrOps();
    CCanvas* const canvas = m_context->GetCanvas();
    VS_Canvas* const surface = canvas ? canvas->GetCanvas() : nullptr;
    if (!toolOps || !surface)
        return;
    CGraphicOps ops(*toolOps);
    auto picking = std::make_unique<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(surface, ops))
        return;
    ops.SetPickMode(CGraphicOps::ePicking);
    if (GR_DrawingObjDecoratorBase* const decorator =
            GR_DrawingObjDecoratorFactory::GetDecorator(m_context->GetDrawingObj()))
        decorator->Draw(ops);
    picking->EndDraw();
    if (auto const* const picked =
            dynamic_cast<GR_ManipulableObj const*>(picking->PickAt(point.x, point.y, 0)))
        TakeFrom(*picked, ops);
    picking->EndPicking();
}

void DT_PickTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&)
{
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

RM_CursorManagerInterface::Cursor DT_PickTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(25);
}

// The tools of this file, for the registry the manager builds its tools from.
namespace
{
CDrawTool* MakeDropper(DT_ToolContext& context)
{
    return new DT_PickTool(context, false);
}

CDrawTool* MakePenDropper(DT_ToolContext& context)
{
    return new DT_PickTool(context, true);
}
} // namespace

void DT_RegisterPickTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::eDropperTool,
                .action = "dropperTool",
                .slot = "OnDropperTool()",
                .icon = "icons/dropper_tool.png",
                .cursor = RM_CursorManagerInterface::ePickColor,
                .factory = &MakeDropper,
                .group = ePaintToolGroup,
                .placeInGroup = 3});
    DT_AddTool({.id = DT_DrawingToolManager::ePenDropperTool,
                .cursor = RM_CursorManagerInterface::ePickColor,
                .factory = &MakePenDropper,
                .requiredSwitch = UT_ConfigCore::PredefinedToolOption,
                .group = ePaintToolGroup,
                .placeInGroup = 4});
}
