#include "CDrawTool.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerRenderer.h"
#include "GR_Point2d.h"
#include "GR_StrokeData.h"
#include "GR_VectorStroke.h"
#include "UT_UndoRedoManager.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include <QObject>

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

GR_Vector2d TurnTo15Degrees(GR_Vector2d v)
{
    double const length = v.GetLength();
    if (length == 0.0)
        return v;
    double const angle = v.GetRadian() * kDegreesPerRadian;
    double const k = std::floor(angle / 15.0 + 0.5);
    v.SetRadian(k * 15.0 * kRadiansPerDegree);
    return v;
}

// Draws one layer for a tool during its gesture; one renderer serves every such drawing.
class LayerCanvasObj : public CCanvasObj
{
public:
    explicit LayerCanvasObj(GR_Layer* layer) : m_layer(layer) {}
    void Draw(CGraphicOps& ops) override
    {
        static GR_LayerRenderer renderer;
        renderer.DrawVector(ops, m_layer);
    }

private:
    GR_Layer* m_layer;
};
} // namespace

DT_Cursor::~DT_Cursor() = default;
void DT_Cursor::EraseCursor(DT_OverlayWindow&, UT_Point const&) {}
void DT_Cursor::DrawCursor(DT_OverlayWindow&, UT_Point const&) {}

int DT_CursorManager::GetWindowsCursor() const
{
    return m_cursor ? m_cursor->GetWindowsCursor() : 0;
}

void DT_CursorManager::DrawCursor(DT_OverlayWindow& overlay, UT_Point const& point)
{
    if (!m_cursor)
        return;
    m_cursor->DrawCursor(overlay, point);
    m_drawn = m_cursor;
    m_lastPoint = point;
}

void DT_CursorManager::EraseCursor(DT_OverlayWindow& overlay)
{
    if (!m_drawn)
        return;
    m_drawn->EraseCursor(overlay, m_lastPoint);
    m_drawn = nullptr;
}

void DT_CursorManager::UpdateCursor(DT_OverlayWindow& overlay, UT_Point const& point)
{
    if (!m_cursor)
        return;
    EraseCursor(overlay);
    DrawCursor(overlay, point);
}

CDrawTool::~CDrawTool() = default;

void CDrawTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const&, float) {}
void CDrawTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const&) {}
void CDrawTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const*, float const*, unsigned) {}
void CDrawTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const&) {}
void CDrawTool::OnRButtonUp(PL_Keyboard::Flags, UT_Point const&) {}
void CDrawTool::ActivateTool() {}

void CDrawTool::SetToolContext()
{
    m_penStyle = m_context->GetPenStyle();
}

bool CDrawTool::OnKeyUp(PL_Keyboard::Key)
{
    return false;
}

bool CDrawTool::OnTypedKeyDown(PL_Keyboard::Key key, bool repeat, UT_String const&)
{
    return OnKeyDown(key, repeat);
}

bool CDrawTool::OnKeyDown(PL_Keyboard::Key, bool)
{
    return false;
}

bool CDrawTool::DrawCurrentDrawing(CGraphicOps&)
{
    return false;
}

UT_SharedPtr<DT_Cursor> CDrawTool::GetToolCursor(UT_Point const& point)
{
    RM_CursorManagerInterface::Cursor const id = GetCursor(point);
    if (m_cursor)
        m_cursor->SetWindowsCursor(id);
    else
        m_cursor = new DT_Cursor(id);
    return m_cursor;
}

RM_CursorManagerInterface::Cursor CDrawTool::GetCursor(UT_Point const&)
{
    return static_cast<RM_CursorManagerInterface::Cursor>(1);
}

void CDrawTool::SetPenStyle(CPenStyle const&, OB_PenStyleUpdateData const&) {}
void CDrawTool::SetElementStyle(UT_Id const&, OB_ElementStyleUpdateData const&) {}
void CDrawTool::GetPenStyle() {}
void CDrawTool::SerializeToStore(CPersistentStore&) {}

bool CDrawTool::AddFromStore(CPersistentStore&)
{
    return false;
}

void CDrawTool::SetFontProperties(OB_FontPropUpdateData const&) {}

bool CDrawTool::SelectionExist()
{
    return false;
}

void CDrawTool::SetEmptySelection() {}

bool CDrawTool::SelectAll()
{
    return false;
}

void CDrawTool::DeleteSelection(UT_String const&) {}
void CDrawTool::SmoothSelection() {}

bool CDrawTool::IsSupportingFeature(Feature feature)
{
    return feature == eNoFeature || feature == ePageElements;
}

UT_String CDrawTool::GetClipboardFormat()
{
    return UT_String("Morvida Vector 1.0");
}

bool CDrawTool::LockedDrawingAware()
{
    return false;
}

bool CDrawTool::StoreSelection(CPersistentStore&)
{
    return false;
}

bool CDrawTool::RestoreSelection(CPersistentStore&)
{
    return false;
}

CGraphicOps* CDrawTool::GetCurrentGrOps() const
{
    return m_context->GetGrOps();
}

GR_DrawingAccess* CDrawTool::GetDrawingAccess() const
{
    return SafeCurrentDrawingAccess(*m_context);
}

CCanvas& CDrawTool::GetCanvas() const
{
    CCanvas* const canvas = m_context->GetCanvas();
    if (!canvas)
        throw std::runtime_error("Invalid canvas abort");
    return *canvas;
}

bool CDrawTool::TestDelta(UT_Point const& point) const
{
    return std::abs(point.x - m_pressPoint.x) > 2 || std::abs(point.y - m_pressPoint.y) > 2;
}

UT_Point CDrawTool::ConstraintLineAt15degrees(UT_Point const& from, UT_Point const& to)
{
    GR_Vector2d const v = TurnTo15Degrees(GR_Vector2d(double(to.x) - from.x, double(to.y) - from.y));
    return UT_Point(from.x + static_cast<int>(v.x), from.y + static_cast<int>(v.y));
}

void CDrawTool::GetWorldDelta(UT_Point const& point, double& dx, double& dy) const
{
    dx = dy = 0.0;
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops)
        return;
    GR_Point2d target(point.x, point.y);
    if (PL_Keyboard::Flags(true).IsShiftPressed())
    {
        GR_Vector2d const v =
            TurnTo15Degrees(GR_Vector2d(double(point.x) - m_pressPoint.x, double(point.y) - m_pressPoint.y));
        target = GR_Point2d(m_pressPoint.x + v.x, m_pressPoint.y + v.y);
    }
    GR_Point2d from;
    GR_Point2d to;
    ops->DeviceToModel(GR_Point2d(m_pressPoint.x, m_pressPoint.y), from);
    ops->DeviceToModel(target, to);
    dx = to.x - from.x;
    dy = to.y - from.y;
}

GR_Box2d CDrawTool::DrawnBox(GR_Layer const& layer)
{
    GR_Box2d box;
    for (GR_VectorStroke const* const stroke : layer.GetStrokes())
    {
        if (stroke->GetBezierPath().IsEmpty())
            continue;
        GR_Box2d strokeBox = stroke->GetBox();
        double const thickness = std::fabs(double(stroke->GetLineStyle().GetThickness()));
        if (thickness > 0.0)
            strokeBox.Enlarge(thickness);
        box.Add(strokeBox);
    }
    return box;
}

void CDrawTool::DrawChangedBox(GR_Box2d const& box)
{
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = m_context->GetCanvas();
    if (!canvas || !ops)
        return;
    canvas->AddDirtyRegion(box, m_context->GetManager().GetStampBeforeMessage());
    canvas->Draw(*ops);
}

void CDrawTool::DrawAddedTopLayer(GR_Layer const& layer, GR_Box2d const& box)
{
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = m_context->GetCanvas();
    if (!canvas || !ops)
        return;
    canvas->AddTopLayerRegion(box, m_context->GetManager().GetStampBeforeMessage(), &layer);
    canvas->Draw(*ops);
}

void CDrawTool::UpdateAndDrawLayerObject(GR_Layer* layer)
{
    if (!layer)
        return;
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = m_context->GetCanvas();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(m_context);
    DT_ToolsSettings const& settings = m_context->GetSettings();
    bool opaque = true;
    if (ops)
    {
        CM_StylizedColor const colour = ops->GetColor(m_penStyle.GetColorID());
        if (auto const* const plain = dynamic_cast<CM_Color const*>(colour.GetColor()))
            opaque = plain->IsOpaque(colour.GetStyle());
    }
    if (settings.GetMergeWithTopLayer() && !opaque)
    {
        if (vector)
            vector->MergeLastTwoLayersPolicy();
        // A merge rebuilds the layer it merges into: the whole picture is drawn again.
        if (canvas && ops)
        {
            canvas->InvalidateBackdrop();
            canvas->Draw(*ops);
        }
        return;
    }
    // The new layer is a layer of its own until the merge below: only where its strokes reach changed, the
    // view draws that much again (everything when the view cannot tell).
    // The view may draw just that layer over what it kept when nothing else changed (it checks the layer is
    // the drawing's top one).
    if (canvas && ops)
        DrawAddedTopLayer(*layer, DrawnBox(*layer));
    if (vector)
        vector->MergeLastTwoLayersPolicy();
    if (canvas && ops)
        canvas->Invalidate();
}

GR_Layer* CDrawTool::AddStrokesAsLayer(std::vector<GR_StrokeData*>& records, GR_Layer::LayerType type,
                                       UT_String const& label, NewLayerStep step)
{
    auto const drop = [&records]
    {
        for (GR_StrokeData* const record : records)
            delete record;
        records.clear();
    };
    if (records.empty())
        return nullptr;
    DT_DrawingToolManager& manager = m_context->GetManager();
    UT_UndoRedoManager* const undo = step.oneStepWithTheDrawing ? m_context->GetUndoRedoManager() : nullptr;
    if (undo)
        undo->OpenUndoMark();
    bool existed = false;
    m_context->LoadDrawingObj(&existed);
    // Recorded as a vector step when the drawing was there; a drawing made for these strokes is undone whole
    // by its creation step.
    bool const record = existed || !manager.WasLastCreationRecorded();
    DT_UndoRedo* const recorder = record ? SafeUndoRedo(*m_context) : nullptr;
    if (recorder)
        recorder->BeginUndo(label);
    GR_Layer* layer = nullptr;
    if (GR_DrawingAccess* const access = GetDrawingAccess(); access && access->GetCurrentDrawing())
        layer = access->CreateLayerAbove(records, type, nullptr);
    drop();
    if (layer && step.show)
        UpdateAndDrawLayerObject(layer);
    if (recorder)
        recorder->EndUndo();
    if (!undo)
        return layer;
    if (!layer)
    {
        undo->CancelUndoMark();
        if (!existed)
            manager.UnloadDrawingObj(false);
        return nullptr;
    }
    undo->CloseUndoMark(existed ? label : UT_String(QObject::tr("Create Drawing")));
    return layer;
}
