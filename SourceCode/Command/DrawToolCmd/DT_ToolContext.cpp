#include "DT_ToolContext.h"

#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_TextAccess.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_LayerNode.h"
#include "GR_VectorDrawingObj.h"
#include "UT_NodePosition.h"
#include "UT_Rect.h"
#include "VS_Matrix.h"
#include "VS_VectorizationCanvas.h"

#include <set>

DT_ToolContext::DT_ToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings)
    : m_manager(&manager), m_settings(&settings)
{
}

DT_ToolContext::~DT_ToolContext() = default;

void DT_ToolContext::LoadDrawingObj(bool* existed)
{
    m_manager->LoadDrawingObj(existed);
}

AS_DopeSheetDrawingObj* DT_ToolContext::GetDopeSheetDrawingObj() const
{
    return m_manager->GetCurrentDrawing();
}

GR_DrawingObj* DT_ToolContext::GetDrawingObj() const
{
    return m_manager->GetDrawingObj();
}

AS_DrawingKey DT_ToolContext::GetCurrentDrawingId() const
{
    return m_manager->GetCurrentDrawingId();
}

bool DT_ToolContext::IsInOverrideMode() const
{
    return m_manager->IsInOverrideMode();
}

bool DT_ToolContext::IsLocked() const
{
    return m_manager->IsLocked();
}

DT_VectorToolContext::DT_VectorToolContext(DT_DrawingToolManager& manager, DT_ToolsSettings& settings,
                                           DT_Selection* selection)
    : DT_ToolContext(manager, settings), m_access(std::make_unique<GR_DrawingAccess>(nullptr)),
      m_selection(selection)
{
}

DT_VectorToolContext::~DT_VectorToolContext() = default;

void DT_VectorToolContext::SetGrOps(CGraphicOps* ops)
{
    DT_ToolContext::SetGrOps(ops);
    m_access->SetGrOps(ops);
}

GR_DrawingAccess* DT_VectorToolContext::GetCurrentDrawingAccess()
{
    m_access->SetCurrentDrawing(GetDrawingObj());
    return m_access.get();
}

VS_VectorizationCanvas* DT_VectorToolContext::GetVectCanvas()
{
    // 2048 x 2048 bits: made when a tool first traces, not with every document.
    if (!m_vectCanvas)
        m_vectCanvas = std::make_unique<VS_VectorizationCanvas>(2048, 2048);
    return m_vectCanvas.get();
}

void DT_VectorToolContext::AimAtMask(CGraphicOps& maskOps, VS_Matrix const& toMask)
{
    maskOps.SetModelMatrix(VS_Matrix::CreateIdentity());
    maskOps.SetViewMatrix(VS_Matrix::CreateIdentity());
    maskOps.SetProjectionMatrix(toMask);
    // Width 2 and height -2 about the origin: the viewport's scale (w / 2, -h / 2) and offset
    // (left + w / 2, top + h / 2) are exactly 1, 1 and 0, 0.
    maskOps.SetWindowCoord(UT_Rect(-1, 1, 1, -1));
}

void DT_VectorToolContext::BeginUndo(UT_String const& label)
{
    GetManager().GetUndoRedo(*GetCurrentDrawingAccess()).BeginUndo(label);
}

void DT_VectorToolContext::EndUndo()
{
    GetManager().GetUndoRedo(*GetCurrentDrawingAccess()).EndUndo();
}

void DT_VectorToolContext::SetPasteOffsetMap(AS_DrawingKey const& key,
                                             std::pair<GR_Vector2d, GR_Vector2d> const& offsets)
{
    m_pasteOffsets[key] = offsets;
}

bool DT_VectorToolContext::GetPasteInfo(AS_DrawingKey const& key,
                                        std::pair<GR_Vector2d, GR_Vector2d>& offsets) const
{
    auto const found = m_pasteOffsets.find(key);
    if (found == m_pasteOffsets.end())
        return false;
    offsets = found->second;
    return true;
}

void DT_VectorToolContext::MergeLastTwoLayersPolicy()
{
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(GetDrawingObj());
    if (!drawing)
        return;
    GR_DrawingAccess* const access = GetCurrentDrawingAccess();
    DT_ToolsSettings const& settings = GetSettings();
    if (settings.GetMergeWithTopLayer())
    {
        GR_LayerNode* const top = drawing->GetTopLayerNode();
        GR_LayerNode* const previous = top ? top->GetPreviousLayerNode() : nullptr;
        if (!previous || !top->GetLayer() || !previous->GetLayer())
            return;
        if (UT_NodePosition(previous).size() >= 3)
            return;
        std::set<GR_Layer*> layers{previous->GetLayer(), top->GetLayer()};
        access->Merge(layers);
        return;
    }
    if (settings.GetDrawBehindLayer())
    {
        GR_LayerNode* const top = drawing->GetTopLayerNode();
        if (!top)
            return;
        UT_NodePosition bottom;
        bottom.Append(0);
        bottom.Append(0);
        UT_NodePosition const from(top);
        if (from == bottom)
            return;
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        access->MoveNode(bottom, from);
        access->EndOperations(true);
    }
}

namespace
{
DT_VectorToolContext* AsVector(DT_ToolContext& context)
{
    return dynamic_cast<DT_VectorToolContext*>(&context);
}
} // namespace

GR_DrawingAccess* SafeCurrentDrawingAccess(DT_ToolContext& context)
{
    DT_VectorToolContext* const vector = AsVector(context);
    return vector ? vector->GetCurrentDrawingAccess() : nullptr;
}

DT_UndoRedo* SafeUndoRedo(DT_ToolContext& context)
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    return access ? &context.GetManager().GetUndoRedo(*access) : nullptr;
}

GR_DrawingAccess* SafeCurrentDrawingAccessForDrawing(DT_ToolContext& context, GR_DrawingObj& drawing)
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (access)
        access->SetCurrentDrawing(&drawing);
    return access;
}

DT_Selection* SafeSelectionForDrawing(DT_ToolContext& context)
{
    DT_VectorToolContext* const vector = AsVector(context);
    return vector ? vector->GetSelection() : nullptr;
}
