#include "DT_PaintTools.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_Bitmap.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_Box2d.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_PageElementObj.h"
#include "GR_Paint.h"
#include "GR_PickableObj.h"
#include "GR_PickingCanvas.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

bool DT_BasePaintTool::m_forceNoAutogapClosing = false;
double DT_BasePaintTool::m_minGapArea = 0.0;
double DT_BasePaintTool::m_epsilon = 0.0;
bool DT_BasePaintTool::m_useLineThickness = false;
std::vector<GR_Box2d>* DT_BasePaintTool::s_paintedBoxes = nullptr;

namespace
{
using Cursor = RM_CursorManagerInterface::Cursor;

bool CoreSwitch(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

bool PaintsEveryFrame(PL_Keyboard::Flags const& flags)
{
    return flags.IsShiftPressed() && flags.IsAlternatePressed() &&
           CoreSwitch(UT_ConfigCore::PaintShiftOptionMode);
}

std::unique_ptr<GUT_WaitCursorInterface> WaitCursor()
{
    RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance;
    return cursors ? cursors->SetWaitCursor() : nullptr;
}

// S(length, length), R(angle of v), T(origin): colour space's unit x axis becomes v, placed at the origin.
GR_Matrix2x3 AlongVector(GR_Vector2d const& v, GR_Point2d const& origin)
{
    return GR_Matrix2x3(GR_Vector2d(v.x, v.y), GR_Vector2d(-v.y, v.x), origin);
}

bool IsDrag(GR_Point2d const& p1, GR_Point2d const& p2)
{
    return p1.x != p2.x || p1.y != p2.y;
}

// The frame outline of the page element under a device point, as unpainted strokes: a panel's frame closes
// the region around a click inside it even without strokes of its own.
std::vector<GR_StrokeData*> PageElementOutline(DT_DrawingToolManager& manager, UT_Point const& devicePoint)
{
    std::vector<GR_StrokeData*> records;
    GR_PageElementObj const* const element = manager.PickCurrentPageElement(devicePoint, false, false);
    if (!element)
        return records;
    std::vector<GR_BezierPath2d> paths;
    element->GetFrameContour(paths);
    for (GR_BezierPath2d const& path : paths)
    {
        auto* const data = new GR_StrokeData();
        data->SetPath(path);
        data->SetLineStyle(GR_LineStyle(GR_LineStyle::Unpainted, CM_ColorId_t(2), 1.0f, true));
        records.push_back(data);
    }
    return records;
}

// Makes a drawing current on the context's access for one operation and puts the previous one back.
class CurrentDrawingScope
{
public:
    CurrentDrawingScope(DT_ToolContext& context, GR_DrawingObj& drawing)
    {
        auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
        if (!vector)
            return;
        m_access = &vector->GetDrawingAccessObject();
        m_previous = m_access->GetCurrentDrawing();
        if (m_previous != &drawing)
            m_access->SetCurrentDrawing(&drawing);
    }
    ~CurrentDrawingScope()
    {
        if (m_access && m_access->GetCurrentDrawing() != m_previous)
            m_access->SetCurrentDrawing(m_previous);
    }
    CurrentDrawingScope(CurrentDrawingScope const&) = delete;
    CurrentDrawingScope& operator=(CurrentDrawingScope const&) = delete;

    // Null for a context without drawing access or a drawing that is not a vector drawing.
    GR_DrawingAccess* Access() const
    {
        return m_access && m_access->GetCurrentDrawing() ? m_access : nullptr;
    }

private:
    GR_DrawingAccess* m_access = nullptr;
    GR_VectorDrawingObj* m_previous = nullptr;
};
} // namespace

void DT_BasePaintTool::RadiusCanvasObj::Draw(CGraphicOps& ops)
{
    VS_Canvas* const canvas = VS_GetCanvas(ops);
    if (!canvas)
        return;
    VS_RGBA const blue(64, 128, 255, 255);
    VS_RGBA const white(255, 255, 255, 255);
    VS_Vector const from(static_cast<float>(start.x), static_cast<float>(start.y), 0.0f);
    VS_Vector const to(static_cast<float>(end.x), static_cast<float>(end.y), 0.0f);
    canvas->AddColor(blue);
    canvas->BeginPolyline();
    canvas->AddVertice(from);
    canvas->AddVertice(to);
    canvas->EndObject();
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, from, 0.0, blue, white, 6.0);
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, to, 0.0, blue, white, 6.0);
}

DT_BasePaintTool::~DT_BasePaintTool()
{
    m_dragging = false;
}

DT_PaintTool::~DT_PaintTool() = default;
DT_UnpaintTool::~DT_UnpaintTool() = default;

GR_Point2d DT_BasePaintTool::ToModel(UT_Point const& point) const
{
    GR_Point2d model;
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        ops->DeviceToModel(point, model);
    return model;
}

void DT_BasePaintTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_dragging = false;
    m_pressPoint = point;
    GR_Point2d const model = ToModel(point);
    if (m_kind == eUnpaint)
    {
        OnLButtonUpIntern(flags, point);
        return;
    }
    bool placed = false;
    CGraphicOps* const ops = GetCurrentGrOps();
    if (ops)
    {
        CM_StylizedColor const colour = ops->GetColor(m_context->GetPenStyle().GetColorID());
        if (CM_BaseColorObj const* const base = colour.GetColor())
        {
            if (base->GetKindOfColor() == CM_BaseColorObj::eTexture)
                placed = true;
            else if (auto const* const plain = dynamic_cast<CM_Color const*>(base))
                placed =
                    base->GetKindOfColor() == CM_BaseColorObj::eColor && plain->GetColorType() != eSolidColor;
        }
    }
    if (!placed)
    {
        OnLButtonUpIntern(flags, point);
        return;
    }
    m_dragging = true;
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas && ops && VS_GetCanvas(*ops))
    {
        canvas->BeginOverlay();
        RadiusCanvasObj feedback;
        feedback.start = model;
        feedback.end = model;
        canvas->DrawOverlay(*ops, *ops, feedback, false);
    }
}

void DT_BasePaintTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*,
                                   unsigned count)
{
    if (m_kind != ePaint || !m_dragging || !points || count == 0)
        return;
    UT_Point point = points[count - 1];
    if (flags.IsShiftPressed())
        point = ConstraintLineAt15degrees(m_pressPoint, point);
    CCanvas* const canvas = m_context->GetCanvas();
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!canvas || !ops || !VS_GetCanvas(*ops))
        return;
    RadiusCanvasObj feedback;
    feedback.start = ToModel(m_pressPoint);
    feedback.end = ToModel(point);
    canvas->DrawOverlay(*ops, *ops, feedback, false);
}

void DT_BasePaintTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    if (!m_dragging)
        return;
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->EndOverlay();
    OnLButtonUpIntern(flags, point);
}

void DT_BasePaintTool::OnLButtonUpIntern(PL_Keyboard::Flags flags, UT_Point const& point)
{
    UT_Point release = point;
    if (flags.IsShiftPressed())
        release = ConstraintLineAt15degrees(m_pressPoint, release);
    if (!TestDelta(release))
        m_pressPoint = release;
    DT_DrawingToolManager& manager = m_context->GetManager();
    if (!manager.IsSelectionEmpty())
        manager.FlushSelection();
    DT_UndoRedo* const recorder = SafeUndoRedo(*m_context);
    if (recorder)
        recorder->BeginUndo(
            UT_String(m_kind == ePaint ? QObject::tr("Paint Tool") : QObject::tr("Unpaint Tool")));
    std::unique_ptr<GUT_WaitCursorInterface> wait;
    if (m_kind == ePaint && m_context->GetSettings().GetGapValue() != DT_ToolsSettings::eGapDisabled)
        wait = WaitCursor();

    // A click on the current drawing tells the view the boxes it painted; every frame's drawings, the whole
    // view.
    std::vector<GR_Box2d> painted;
    bool const everyFrame = PaintsEveryFrame(flags);
    s_paintedBoxes = everyFrame ? nullptr : &painted;
    if (everyFrame)
    {
        if (auto* const level =
                dynamic_cast<AS_VectorGraphicLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()))
        {
            int const last = level->ComputeMaxRange();
            for (int frame = 0; frame <= last; ++frame)
                if (AS_DopeSheetDrawingObj* const cell = level->GetDrawing(frame))
                    if (GR_DrawingObj* const drawing = cell->GetDrawingObj())
                        PaintRegionAt(*m_context, *drawing, m_pressPoint, release, m_kind);
        }
    }
    else if (GR_DrawingObj* const drawing = m_context->GetDrawingObj())
    {
        PaintRegionAt(*m_context, *drawing, m_pressPoint, release, m_kind);
    }

    s_paintedBoxes = nullptr;
    if (recorder)
        recorder->EndUndo();
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas && GetCurrentGrOps())
    {
        if (everyFrame)
            canvas->InvalidateBackdrop();
        else
            canvas->AddDirtyRegion(painted, manager.GetStampBeforeMessage());
        canvas->Draw(*GetCurrentGrOps());
    }
}

RM_CursorManagerInterface::Cursor DT_BasePaintTool::GetCursor(UT_Point const&)
{
    bool const automatic = PaintsEveryFrame(PL_Keyboard::Flags(true));
    if (m_kind == ePaint)
        return static_cast<Cursor>(automatic ? 32 : 31);
    return static_cast<Cursor>(automatic ? 33 : 34);
}

void DT_BasePaintTool::PaintRegionAt(DT_ToolContext& context, GR_DrawingObj& drawing, UT_Point const& press,
                                     UT_Point const& release, PaintTool kind)
{
    CGraphicOps const* const toolOps = context.GetGrOps();
    if (!toolOps || !context.GetCanvas())
        return;
    CGraphicOps ops(*toolOps);
    auto picking = std::make_unique<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(context.GetPickingCanvas(), ops))
        return;
    ops.SetPickMode(CGraphicOps::ePicking);
    {
        // Only the pixel under the press is read back: the retained shapes that cannot reach it are not
        // rasterised, which on a dense drawing is most of the pass.
        VS_Canvas* const surface = context.GetPickingCanvas();
        VS_PixelRect const around{press.x, press.y, press.x + 1, press.y + 1};
        surface->SetCullRect(&around);
        if (GR_DrawingObjDecoratorBase* const decorator =
                GR_DrawingObjDecoratorFactory::GetDecorator(&drawing))
            decorator->Draw(ops);
        surface->SetCullRect(nullptr);
    }
    picking->EndDraw();
    GR_PickableObj* const picked = picking->PickAt(press.x, press.y, 0);
    GR_Point2d modelPress;
    GR_Point2d modelRelease;
    toolOps->DeviceToModel(press, modelPress);
    toolOps->DeviceToModel(release, modelRelease);
    // The picked object belongs to the picking pass: take what it names before the pass ends.
    GR_VectorStroke* stroke = nullptr;
    GR_Contour* contour = nullptr;
    if (auto const* const line = dynamic_cast<GR_StyledStrokeData const*>(picked))
        stroke = line->GetStroke();
    else if (auto const* const solid = dynamic_cast<GR_SolidContourData const*>(picked))
        contour = solid->GetContour();
    picking->EndPicking();
    picking.reset();
    if (stroke)
        PaintLineStyle(context, drawing, stroke, kind);
    else
        PaintContour(context, drawing, contour, modelPress, modelRelease, kind);
}

void DT_BasePaintTool::PaintLineStyle(DT_ToolContext& context, GR_DrawingObj& drawing,
                                      GR_VectorStroke* stroke, PaintTool kind)
{
    if (!stroke)
        return;
    CurrentDrawingScope scope(context, drawing);
    GR_DrawingAccess* const access = scope.Access();
    if (!access)
        return;
    std::set<GR_VectorStroke*> strokes;
    GR_DrawingAccess::FindConnectedLineStyles(stroke, strokes);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (GR_VectorStroke* const connected : strokes)
    {
        if (s_paintedBoxes)
        {
            GR_Box2d box = connected->GetBox();
            box.Enlarge(std::max(1.0, std::fabs(double(connected->GetLineStyle().GetThickness()))));
            s_paintedBoxes->push_back(box);
        }
        GR_LineStyle style = connected->GetLineStyle();
        if (kind == ePaint)
            style.SetColorID(context.GetPenStyle().GetColorID());
        else
            style.SetLineType(GR_LineStyle::NoLine);
        access->SetLineStyle(connected, style);
    }
    access->EndOperations(true);
}

void DT_BasePaintTool::PaintContour(DT_ToolContext& context, GR_DrawingObj& drawing, GR_Contour* contour,
                                    GR_Point2d const& press, GR_Point2d const& release, PaintTool kind)
{
    CGraphicOps* const ops = context.GetGrOps();
    CM_ColorId_t const current = context.GetPenStyle().GetColorID();
    GR_Layer* hint = nullptr;
    if (contour)
    {
        if (kind == ePaint && contour->GetInsideColor() &&
            contour->GetInsideColor()->GetColorID() == current && ops)
        {
            // The same solid colour again changes nothing; a gradient or texture is placed anew.
            CM_StylizedColor const colour = ops->GetColor(current);
            auto const* const plain = dynamic_cast<CM_Color const*>(colour.GetColor());
            if (plain && plain->GetKindOfColor() == CM_BaseColorObj::eColor &&
                plain->GetColorType() == eSolidColor)
                return;
        }
        hint = contour->GetLayer();
    }
    else if (kind == eUnpaint)
    {
        return;
    }

    CurrentDrawingScope scope(context, drawing);
    GR_DrawingAccess* const access = scope.Access();
    if (!access)
        return;

    GR_Contour* region = contour;
    if (!CoreSwitch(UT_ConfigCore::PaintWithoutGapClosing))
    {
        m_minGapArea = 100.0;
        if (m_forceNoAutogapClosing)
        {
            m_useLineThickness = false;
            m_epsilon = 0.0;
        }
        else
        {
            double pixels = -1.0;
            switch (context.GetSettings().GetGapValue())
            {
            case DT_ToolsSettings::eGapDisabled:
                m_useLineThickness = false;
                m_epsilon = 0.0;
                break;
            case DT_ToolsSettings::eGapSmall:
                pixels = 2.0;
                break;
            case DT_ToolsSettings::eGapMedium:
                pixels = 4.0;
                break;
            case DT_ToolsSettings::eGapLarge:
                pixels = 8.0;
                break;
            default:
                break;
            }
            if (pixels > 0.0)
            {
                m_useLineThickness = true;
                GR_Vector2d model;
                if (ops)
                    ops->DeviceToModel(GR_Vector2d(0.0, pixels), model);
                m_epsilon = model.GetLength();
            }
        }
        if (m_epsilon > 100.0)
            m_epsilon = 100.0;

        region = GR_Paint(*access, m_useLineThickness, m_epsilon, m_minGapArea).Paint(press, hint);
        if (!region && ops)
        {
            UT_Point devicePoint;
            ops->ModelToDevice(press, devicePoint);
            std::vector<GR_StrokeData*> outline = PageElementOutline(context.GetManager(), devicePoint);
            if (!outline.empty())
            {
                access->BeginOperations(GR_DrawingAccess::eNormalFill);
                GR_Layer* const temporary = access->CreateLayerAbove(GR_Layer::eStrokeToolLayer, nullptr);
                std::unique_ptr<GR_DrawingAccess::GR_LayerListener> listener;
                if (temporary)
                {
                    listener = std::make_unique<GR_DrawingAccess::GR_LayerListener>(*temporary);
                    access->AddListener(listener.get());
                    for (GR_StrokeData* const data : outline)
                        access->Insert(*data, temporary);
                }
                access->EndOperations(true);
                if (listener)
                    access->RemoveListener(listener.get());
                for (GR_StrokeData* const data : outline)
                    delete data;
                region = GR_Paint(*access, m_useLineThickness, m_epsilon, m_minGapArea).Paint(press, hint);
                if (listener && listener->GetLastKind() != GR_DrawingAccess::GR_Listener::eErased &&
                    listener->GetLayer())
                {
                    access->BeginOperations(GR_DrawingAccess::eNormalFill);
                    access->Erase(listener->GetLayer());
                    access->EndOperations(true);
                }
            }
        }
    }
    if (!region)
        return;

    UT_SharedPtr<GR_Color> colour;
    if (kind == ePaint)
        colour = GR_Color::CreateWith(current, ComputeGradientMatrix(context, region, press, release));
    // The fill stays inside the region's outline: its box is all the view draws again.
    if (s_paintedBoxes)
    {
        GR_Box2d box = region->GetBox();
        box.Enlarge(1.0);
        s_paintedBoxes->push_back(box);
    }
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    access->SetContourAndChildrenColor(region, colour);
    access->EndOperations(true);
}

GR_Matrix2x3 DT_BasePaintTool::ComputeGradientMatrix(DT_ToolContext& context, GR_Contour const* contour,
                                                     GR_Point2d const& p1, GR_Point2d const& p2)
{
    CGraphicOps const* const ops = context.GetGrOps();
    if (!ops)
        return GR_Matrix2x3();
    GR_Box2d const box = contour ? contour->GetBox() : GR_Box2d();
    GR_Point2d const min = box.GetMin();
    GR_Point2d const max = box.GetMax();
    GR_Vector2d v(p2.x - p1.x, p2.y - p1.y);
    bool const drag = IsDrag(p1, p2);
    CM_StylizedColor const colour = ops->GetColor(context.GetPenStyle().GetColorID());
    CM_BaseColorObj const* const base = colour.GetColor();
    if (!base)
        return GR_Matrix2x3();

    if (base->GetKindOfColor() == CM_BaseColorObj::eColor)
    {
        auto const* const plain = dynamic_cast<CM_Color const*>(base);
        if (!plain)
            return GR_Matrix2x3();
        switch (plain->GetColorType())
        {
        case eLinearGradient:
            if (drag)
                return AlongVector(v, p1);
            return GR_Color::GetDefaultMatrix(box, eLinearGradient);
        case eRadialGradient:
            if (!drag)
            {
                auto const farther = [](double low, double high)
                { return std::abs(std::trunc(low)) > std::abs(std::trunc(high)); };
                v.x = farther(p1.x - min.x, max.x - p1.x) ? min.x - p1.x : max.x - p1.x;
                v.y = farther(p1.y - min.y, max.y - p1.y) ? min.y - p1.y : max.y - p1.y;
            }
            return AlongVector(v, p1);
        default:
            return GR_Color::GetDefaultMatrix(box, plain->GetColorType());
        }
    }
    if (base->GetKindOfColor() != CM_BaseColorObj::eTexture)
        return GR_Matrix2x3();

    auto const* const texture = dynamic_cast<CM_Texture const*>(base);
    if (texture && texture->IsTile(colour.GetStyle()))
    {
        if (drag)
            return AlongVector(v, p1);
        BM_Bitmap const* const bitmap = texture->GetBitmap(colour.GetStyle());
        double const w = bitmap ? bitmap->GetWidth() : 1.0;
        double const h = bitmap ? bitmap->GetHeight() : 1.0;
        return GR_Matrix2x3(GR_Vector2d(10.0 * w, 0.0), GR_Vector2d(0.0, 10.0 * h),
                            GR_Point2d(p1.x - 5.0 * w, p1.y - 5.0 * h));
    }

    // Stretched over the region's extent along and across the drag.
    GR_Vector2d u(1.0, 0.0);
    if (drag)
    {
        double const length = v.GetLength();
        u = GR_Vector2d(v.x / length, v.y / length);
    }
    GR_Matrix2x3 const m0 = GR_Color::CalculateMatrixFrom2Point(p1, GR_Point2d(p1.x + u.x, p1.y + u.y));
    GR_Matrix2x3 inverse;
    if (!inverse.MatrixInverse(m0))
        return GR_Matrix2x3();
    GR_Point2d const corners[4] = {min, GR_Point2d(max.x, min.y), max, GR_Point2d(min.x, max.y)};
    GR_Point2d low = inverse.Transform(corners[0]);
    GR_Point2d high = low;
    for (GR_Point2d const& corner : corners)
    {
        GR_Point2d const q = inverse.Transform(corner);
        low = GR_Point2d(std::min(low.x, q.x), std::min(low.y, q.y));
        high = GR_Point2d(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    GR_Point2d const origin = m0.Transform(low);
    GR_Point2d const xEnd = m0.Transform(GR_Point2d(high.x, low.y));
    GR_Point2d const yEnd = m0.Transform(GR_Point2d(low.x, high.y));
    return GR_Matrix2x3(GR_Vector2d(xEnd.x - origin.x, xEnd.y - origin.y),
                        GR_Vector2d(yEnd.x - origin.x, yEnd.y - origin.y), origin);
}

void DT_BasePaintTool::PaintRegionAt(DT_ToolContext& context, GR_Point2d const& point, bool noGapClosing)
{
    GR_DrawingObj* const drawing = context.GetDrawingObj();
    if (!drawing)
        return;
    bool const saved = m_forceNoAutogapClosing;
    m_forceNoAutogapClosing = noGapClosing;
    PaintContour(context, *drawing, nullptr, point, point, ePaint);
    m_forceNoAutogapClosing = saved;
}

// The tools of this file, for the registry the manager builds its tools from.
void DT_RegisterPaintTools()
{
    DT_AddTool({.id = DT_DrawingToolManager::ePaintTool,
                .action = "paintTool",
                .slot = "OnPaintTool()",
                .icon = "icons/paint_tool.png",
                .cursor = RM_CursorManagerInterface::ePaint,
                .factory = &DT_MakeTool<DT_PaintTool>,
                .group = ePaintToolGroup,
                .placeInGroup = 0});
    DT_AddTool({.id = DT_DrawingToolManager::eUnpaintTool,
                .action = "unpaintTool",
                .slot = "OnUnpaintTool()",
                .icon = "icons/unpaint_tool.png",
                .cursor = RM_CursorManagerInterface::eUnpaint,
                .factory = &DT_MakeTool<DT_UnpaintTool>,
                .group = ePaintToolGroup,
                .placeInGroup = 1});
}
