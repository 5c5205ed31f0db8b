#include "DT_EditTransformTool.h"

#include "CCanvas.h"
#include "CGraphicOps.h"
#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CPersistentStore.h"
#include "DT_DrawingSelection.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Layer.h"
#include "GR_LayerRenderer.h"
#include "GR_PickingCanvas.h"
#include "GR_VectorDrawingObj.h"
#include "RM_CursorManagerInterface.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

#include <QObject>

#include "DT_DrawingToolManager.h"
#include "DT_ToolTable.h"
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
char const kTag[] = "zvs/texturematrix";
VS_RGBA const kBlue(64, 128, 255, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
double const kStep = std::numbers::pi / 12.0;

VS_Vector ToVector(GR_Point2d const& p)
{
    return VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

void Line(CGraphicOps& ops, GR_Point2d const& a, GR_Point2d const& b)
{
    GR_BezierPath2d path;
    path.Append(a, true);
    path.Append(b, true);
    GR_LayerRenderer().DrawBezierPath(ops, path, kBlue, true, 0.0f, 1.0f);
}

bool Finite(GR_Matrix2x3 const& m)
{
    return std::isfinite(m.m00) && std::isfinite(m.m01) && std::isfinite(m.m10) && std::isfinite(m.m11) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

GR_Matrix2x3 Translated(GR_Matrix2x3 const& m, GR_Vector2d const& v)
{
    return m * GR_Matrix2x3::CreateTranslate(v);
}

// The projection of the pointer's offset from the origin onto an axis.
GR_Vector2d Projected(GR_Vector2d const& axis, GR_Vector2d const& offset)
{
    double const length = axis.GetLengthSq();
    if (length == 0.0)
        return GR_Vector2d();
    return axis * (offset.Dot(axis) / length);
}

bool ShiftNow()
{
    return PL_Keyboard::Flags(true).IsShiftPressed();
}

// The smallest painted inside contour of the drawing containing the point.
GR_Contour* FindRegionAt(GR_VectorDrawingObj const& drawing, GR_Point2d const& point)
{
    GR_Contour* best = nullptr;
    double bestArea = std::numeric_limits<double>::max();
    for (GR_Layer* const layer : drawing.GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor() && inside->IsContaining(point, GR_Constants::FillType(1)))
                {
                    double const area = inside->GetBox().GetArea();
                    if (area < bestArea)
                    {
                        bestArea = area;
                        best = inside.get();
                    }
                }
    return best;
}
} // namespace

// --- manipulators ---

DT_TransformManipulator::Pickable::~Pickable() = default;

DT_TransformManipulator::~DT_TransformManipulator() = default;

double DT_TransformManipulator::GetAngleInDegreeForManipulator(Id id, CGraphicOps const& ops) const
{
    GR_Vector2d direction;
    if (id == eXAxis)
        direction = GR_Vector2d(1, 0);
    else if (id == eYAxis)
        direction = GR_Vector2d(0, 1);
    else if (id == eCorner)
        direction = GR_Vector2d(1, 1);
    GR_Vector2d const model = m_matrix.Transform(direction);
    GR_Vector2d device;
    ops.ModelToDevice(model, device);
    if (device.IsZero())
        return 0.0;
    return -std::atan2(device.y, device.x) * 57.29577951308232;
}

void DT_TransformManipulator::DrawControlPoint(CGraphicOps& ops, bool square, GR_Point2d const& point, Id)
{
    // Handles are hit by their positions, not through the picking pass: a picking pass draws none, so that
    // they never hide the regions under them.
    if (ops.GetPickMode() == CGraphicOps::ePicking)
        return;
    if (square)
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, ToVector(point), 0.0, kBlue, kWhite, 6.0);
    else
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, ToVector(point), kBlue, kWhite, 6.0);
}

GR_Point2d DT_TransformManipulator::RotateHandle(GR_Point2d const& a, GR_Point2d const& b,
                                                 CGraphicOps const& ops)
{
    GR_Point2d da;
    GR_Point2d db;
    ops.ModelToDevice(a, da);
    ops.ModelToDevice(b, db);
    GR_Vector2d v = db - da;
    if (v.IsZero())
        return a;
    v.SetLength(v.GetLength() + 15.0);
    GR_Point2d result;
    ops.DeviceToModel(da + v, result);
    return result;
}

bool DT_TransformManipulator::IsNear(UT_Point const& point, GR_Point2d const& model, CGraphicOps const& ops)
{
    GR_Point2d device;
    ops.ModelToDevice(model, device);
    return std::abs(device.x - point.x) <= 3.0 && std::abs(device.y - point.y) <= 3.0;
}

GR_Matrix2x3 DT_TransformManipulator::Rotated(GR_Point2d const& centre, GR_Point2d const& from,
                                              GR_Point2d const& to) const
{
    double theta = (to - centre).GetRadian() - (from - centre).GetRadian();
    if (ShiftNow())
        theta = kStep * std::floor(theta / kStep + 0.5);
    return m_matrix * GR_Matrix2x3::CreateTranslate(GR_Vector2d(-centre.x, -centre.y)) *
           GR_Matrix2x3::CreateRotate(theta) * GR_Matrix2x3::CreateTranslate(GR_Vector2d(centre.x, centre.y));
}

GR_Matrix2x3 DT_TransformManipulator::Checked(GR_Matrix2x3 const& result) const
{
    if (result.Determinant() == 0.0 || !Finite(result))
        return m_matrix;
    return result;
}

GR_Point2d DT_TextureManipulator::HandlePosition(Id id, CGraphicOps const& ops) const
{
    switch (id)
    {
    case eMove:
        return Map(0, 0);
    case eRotate:
        return RotateHandle(Map(0, 0), Map(1, 0), ops);
    case eXAxis:
        return Map(1, 0);
    case eYAxis:
        return Map(0, 1);
    case eCorner:
        return Map(1, 1);
    case eSkewTop:
        return Map(0.5, 1);
    case eSkewRight:
        return Map(1, 0.5);
    default:
        return Map(0, 0);
    }
}

void DT_TextureManipulator::Draw(CGraphicOps& ops)
{
    if (ops.GetPickMode() != CGraphicOps::ePicking)
    {
        Line(ops, Map(0, 1), Map(0, 0));
        Line(ops, Map(0, 1), Map(1, 1));
        Line(ops, Map(0, 0), HandlePosition(eRotate, ops));
        Line(ops, Map(1, 1), Map(1, 0));
    }
    DrawControlPoint(ops, true, HandlePosition(eYAxis, ops), eYAxis);
    DrawControlPoint(ops, false, HandlePosition(eMove, ops), eMove);
    for (Id const id : {eSkewTop, eCorner, eSkewRight, eXAxis})
        DrawControlPoint(ops, true, HandlePosition(id, ops), id);
    DrawControlPoint(ops, false, HandlePosition(eRotate, ops), eRotate);
}

DT_TransformManipulator::Id DT_TextureManipulator::IsOverManipulator(UT_Point const& point,
                                                                     CGraphicOps const& ops) const
{
    for (Id const id : {eRotate, eXAxis, eSkewRight, eCorner, eSkewTop, eMove, eYAxis})
        if (IsNear(point, HandlePosition(id, ops), ops))
            return id;
    return eNone;
}

GR_Matrix2x3 DT_TextureManipulator::MoveManipulator(Pickable const& handle, GR_Point2d const& from,
                                                    GR_Point2d const& to)
{
    GR_Point2d const o = Map(0, 0);
    GR_Matrix2x3 result = m_matrix;
    GR_Matrix2x3 inverse;
    bool const invertible = inverse.MatrixInverse(m_matrix);
    switch (handle.GetId())
    {
    case eMove:
        result = Translated(m_matrix, to - from);
        break;
    case eRotate:
        result = Rotated(o, from, to);
        break;
    case eXAxis:
    {
        GR_Vector2d const x = Projected(Map(1, 0) - o, to - o);
        result.m00 = x.x;
        result.m01 = x.y;
        break;
    }
    case eYAxis:
    {
        GR_Vector2d const y = Projected(Map(0, 1) - o, to - o);
        result.m10 = y.x;
        result.m11 = y.y;
        break;
    }
    case eCorner:
        if (invertible)
        {
            GR_Point2d t = inverse.Transform(to);
            if (ShiftNow())
                t.x = t.y = std::max(t.x, t.y);
            result = GR_Matrix2x3::CreateScale(GR_Vector2d(t.x, t.y)) * m_matrix;
        }
        break;
    case eSkewTop:
        if (invertible)
        {
            GR_Point2d const t = inverse.Transform(to);
            GR_Vector2d const y = Map(t.x - 0.5, t.y) - o;
            result.m10 = y.x;
            result.m11 = y.y;
        }
        break;
    case eSkewRight:
        if (invertible)
        {
            GR_Point2d const t = inverse.Transform(to);
            GR_Vector2d const x = Map(t.x, t.y - 0.5) - o;
            result.m00 = x.x;
            result.m01 = x.y;
        }
        break;
    default:
        break;
    }
    return Checked(result);
}

void DT_RadialGradientManipulator::DrawOutlineCircle(CGraphicOps& ops)
{
    double const k = 0.5522847498308;
    GR_Point2d const points[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    GR_BezierPath2d path;
    path.Append(Map(0, 1), true);
    for (int i = 0; i < 4; ++i)
    {
        GR_Point2d const a = points[i];
        GR_Point2d const b = points[(i + 1) % 4];
        // Clockwise from the top: the tangent at a point (x, y) of the circle is (y, -x).
        path.Append(Map(a.x + k * a.y, a.y - k * a.x), false);
        path.Append(Map(b.x - k * b.y, b.y + k * b.x), false);
        path.Append(Map(b.x, b.y), true);
    }
    GR_LayerRenderer().DrawBezierPath(ops, path, kBlue, false, 0.0f, 1.0f);
}

void DT_RadialGradientManipulator::Draw(CGraphicOps& ops)
{
    if (ops.GetPickMode() != CGraphicOps::ePicking)
        DrawOutlineCircle(ops);
    DT_TextureManipulator::Draw(ops);
}

GR_Point2d DT_LinearGradientManipulator::HandlePosition(Id id, CGraphicOps const& ops) const
{
    switch (id)
    {
    case eRotate:
        return RotateHandle(Map(0.5, 0), Map(1, 0), ops);
    case eXAxis:
        return Map(1, 0);
    default:
        return Map(0.5, 0);
    }
}

void DT_LinearGradientManipulator::Draw(CGraphicOps& ops)
{
    if (ops.GetPickMode() != CGraphicOps::ePicking)
    {
        Line(ops, Map(0, 0.5), Map(0, -0.5));
        Line(ops, Map(0, 0), HandlePosition(eRotate, ops));
        Line(ops, Map(1, 0.5), Map(1, -0.5));
    }
    DrawControlPoint(ops, false, HandlePosition(eMove, ops), eMove);
    DrawControlPoint(ops, true, HandlePosition(eXAxis, ops), eXAxis);
    DrawControlPoint(ops, false, HandlePosition(eRotate, ops), eRotate);
}

DT_TransformManipulator::Id DT_LinearGradientManipulator::IsOverManipulator(UT_Point const& point,
                                                                            CGraphicOps const& ops) const
{
    for (Id const id : {eRotate, eXAxis, eMove})
        if (IsNear(point, HandlePosition(id, ops), ops))
            return id;
    return eNone;
}

GR_Matrix2x3 DT_LinearGradientManipulator::MoveManipulator(Pickable const& handle, GR_Point2d const& from,
                                                           GR_Point2d const& to)
{
    GR_Point2d const o = Map(0, 0);
    GR_Matrix2x3 result = m_matrix;
    switch (handle.GetId())
    {
    case eMove:
        result = Translated(m_matrix, to - from);
        break;
    case eRotate:
        result = Rotated(Map(0.5, 0), from, to);
        break;
    case eXAxis:
    {
        GR_Vector2d const x = Projected(Map(1, 0) - o, to - o);
        result.m00 = x.x;
        result.m01 = x.y;
        result.m10 = -x.y;
        result.m11 = x.x;
        break;
    }
    default:
        break;
    }
    return Checked(result);
}

// --- the tool ---

DT_EditTransformTool::DT_EditTransformTool(DT_ToolContext& context)
    : CDrawTool(context), m_selection(std::make_unique<DT_DrawingSelection>())
{
}

DT_EditTransformTool::~DT_EditTransformTool()
{
    ResetTool();
}

UT_String DT_EditTransformTool::GetTextureClipboardFormat()
{
    return UT_String("Zorvane Studio Texture Mapping 3.5");
}

UT_String DT_EditTransformTool::GetClipboardFormat()
{
    return GetTextureClipboardFormat();
}

std::list<UT_String> const& DT_EditTransformTool::GetSupportedClipboardNames() const
{
    static std::list<UT_String> names;
    if (names.empty())
        names.push_back(UT_String(kTag));
    return names;
}

UT_String DT_EditTransformTool::GetCopyClipboardName() const
{
    return UT_String(kTag);
}

bool DT_EditTransformTool::IsSupportingFeature(Feature feature)
{
    return (int(feature) & ~(eClipboard | eOwnSelection)) == 0;
}

bool DT_EditTransformTool::SelectionExist()
{
    return m_shown != nullptr;
}

void DT_EditTransformTool::SetEmptySelection()
{
    ResetTool();
}

void DT_EditTransformTool::DropManipulators()
{
    m_shown.reset();
    m_working.reset();
    m_contour = nullptr;
}

void DT_EditTransformTool::ResetTool()
{
    DropManipulators();
    m_state = 0;
    m_selection->Clear();
}

bool DT_EditTransformTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!key.escapeKey())
        return false;
    ResetTool();
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

void DT_EditTransformTool::SelectContour(GR_Contour* contour)
{
    if (!contour)
        return;
    CGraphicOps const* const ops = GetCurrentGrOps();
    UT_SharedPtr<GR_Color> const& colour = contour->GetInsideColor();
    CM_PaletteList const* const palettes = ops ? ops->GetPaletteList() : nullptr;
    CM_Palette* const palette =
        colour && palettes ? palettes->GetPaletteForColor(colour->GetColorID()) : nullptr;
    CM_BaseColorObj* const found = palette ? palette->GetColor(colour->GetColorID()) : nullptr;
    if (!found)
    {
        DropManipulators();
        return;
    }
    GR_Matrix2x3 const& matrix = colour->GetMatrix();
    auto const* const plain = dynamic_cast<CM_Color const*>(found);
    if (found->GetKindOfColor() == CM_BaseColorObj::eTexture)
    {
        m_shown = std::make_unique<DT_TextureManipulator>(matrix);
        m_working = std::make_unique<DT_TextureManipulator>(matrix);
    }
    else if (found->GetKindOfColor() == CM_BaseColorObj::eColor && plain &&
             plain->GetColorType() == CM_ColorType::eLinearGradient)
    {
        m_shown = std::make_unique<DT_LinearGradientManipulator>(matrix);
        m_working = std::make_unique<DT_LinearGradientManipulator>(matrix);
    }
    else if (found->GetKindOfColor() == CM_BaseColorObj::eColor && plain &&
             plain->GetColorType() == CM_ColorType::eRadialGradient)
    {
        m_shown = std::make_unique<DT_RadialGradientManipulator>(matrix);
        m_working = std::make_unique<DT_RadialGradientManipulator>(matrix);
    }
    else
    {
        DropManipulators();
        return;
    }
    m_contour = contour;
}

GR_Contour* DT_EditTransformTool::PickContour(UT_Point const& point)
{
    CGraphicOps const* const toolOps = GetCurrentGrOps();
    GR_DrawingAccess* const access = GetDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!toolOps || !drawing || !m_context->GetPickingCanvas())
        return nullptr;
    CGraphicOps ops(*toolOps);
    auto picking = std::make_unique<GR_PickingCanvas>();
    if (!picking->BeginDrawForPicking(m_context->GetPickingCanvas(), ops))
        return nullptr;
    ops.SetPickMode(CGraphicOps::ePicking);
    if (GR_DrawingObjDecoratorBase* const decorator = GR_DrawingObjDecoratorFactory::GetDecorator(drawing))
        decorator->Draw(ops);
    picking->EndDraw();
    GR_PickableObj* const picked = picking->PickAt(point.x, point.y, 0);
    // What the pick names is taken before the pass ends.
    GR_Contour* contour = nullptr;
    if (auto const* const solid = dynamic_cast<GR_SolidContourData const*>(picked))
        contour = solid->GetContour();
    picking->EndPicking();
    return contour;
}

GR_Contour* DT_EditTransformTool::CurrentContour()
{
    if (m_contour && m_contour->GetLayer())
        return m_contour.get();
    GR_DrawingAccess* const access = GetDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    m_contour = drawing ? FindRegionAt(*drawing, m_contourPoint) : nullptr;
    return m_contour.get();
}

void DT_EditTransformTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    DT_TransformManipulator::Id const handle =
        m_shown && ops ? m_shown->IsOverManipulator(point, *ops) : DT_TransformManipulator::eNone;
    if (handle != DT_TransformManipulator::eNone)
    {
        m_handle = DT_TransformManipulator::Pickable(handle);
        m_state = 1;
        SetPressPoint(point);
    }
    else
    {
        ResetTool();
        if (GR_Contour* const contour = PickContour(point))
        {
            GR_SolidContourData solid(contour, contour->GetLayer());
            if (GR_DrawingAccess* const access = GetDrawingAccess())
                m_selection->AddToSelection(*access, &solid);
            if (ops)
                ops->DeviceToModel(point, m_contourPoint);
            SelectContour(contour);
        }
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
    {
        canvas->BeginOverlay();
        canvas->Invalidate();
    }
}

GR_Matrix2x3 DT_EditTransformTool::DragMatrix(UT_Point const& point) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    GR_Point2d from;
    GR_Point2d to;
    if (ops)
    {
        ops->DeviceToModel(GetPressPoint(), from);
        ops->DeviceToModel(point, to);
    }
    return m_shown->MoveManipulator(m_handle, from, to);
}

void DT_EditTransformTool::DrawOverlay()
{
    CCanvas* const canvas = m_context->GetCanvas();
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!canvas || !ops || !m_working)
        return;
    class Adapter : public CCanvasObj
    {
    public:
        explicit Adapter(DT_TransformManipulator* manipulator) : m_manipulator(manipulator) {}
        void Draw(CGraphicOps& o) override
        {
            if (m_manipulator)
                m_manipulator->Draw(o);
        }

    private:
        DT_TransformManipulator* m_manipulator;
    } adapter(m_working.get());
    canvas->DrawOverlay(*ops, *ops, adapter, false);
}

void DT_EditTransformTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*,
                                       unsigned count)
{
    if (!m_shown || !m_working || m_state != 1 || !points || count == 0)
        return;
    UT_Point const& point = points[count - 1];
    if (!TestDelta(point))
        return;
    m_working->SetMatrix(DragMatrix(point));
    DrawOverlay();
}

void DT_EditTransformTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    if (m_shown && m_working && m_state == 1 && TestDelta(point))
    {
        m_working->SetMatrix(DragMatrix(point));
        ModifySelectionPermenantly();
        if (m_shown && m_working)
            m_shown->SetMatrix(m_working->GetMatrix());
    }
    m_state = 0;
    if (canvas)
        canvas->Invalidate();
}

void DT_EditTransformTool::ModifySelectionPermenantly()
{
    if (!m_shown || !m_working || m_shown->GetMatrix() == m_working->GetMatrix())
        return;
    GR_Contour* const contour = CurrentContour();
    GR_DrawingAccess* const access = GetDrawingAccess();
    if (!contour || !access || !contour->GetInsideColor())
        return;
    UT_SharedPtr<GR_Color> const colour(
        new GR_Color(contour->GetInsideColor()->GetColorID(), m_working->GetMatrix()));
    DT_UndoRedo* const recorder = SafeUndoRedo(*m_context);
    if (recorder)
        recorder->BeginUndo(UT_String(QObject::tr("Edit Transform Tool")));
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    access->SetContourAndChildrenColor(contour, colour);
    access->EndOperations(true);
    if (recorder)
        recorder->EndUndo();
    // The layer may have rebuilt its regions: the region is found again where it was picked.
    CurrentContour();
    m_selection->Clear();
    if (m_contour && m_contour->GetLayer())
    {
        GR_SolidContourData solid(m_contour.get(), m_contour->GetLayer());
        m_selection->AddToSelection(*access, &solid);
    }
}

void DT_EditTransformTool::Draw(CGraphicOps& ops)
{
    if (!m_selection->IsEmpty())
        m_selection->Draw(ops);
    if (m_shown)
        m_shown->Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_EditTransformTool::GetCursor(UT_Point const& point)
{
    using Cursor = RM_CursorManagerInterface::Cursor;
    CGraphicOps const* const ops = GetCurrentGrOps();
    DT_TransformManipulator::Id id = DT_TransformManipulator::eNone;
    if (m_state == 1)
        id = m_handle.GetId();
    else if (!m_shown || !ops)
        return Cursor(2);
    else
        id = m_shown->IsOverManipulator(point, *ops);
    switch (id)
    {
    case DT_TransformManipulator::eNone:
        return Cursor(2);
    case DT_TransformManipulator::eMove:
        return Cursor(3);
    case DT_TransformManipulator::eRotate:
        return Cursor(5);
    case DT_TransformManipulator::eXAxis:
    case DT_TransformManipulator::eYAxis:
    case DT_TransformManipulator::eCorner:
        return RM_CursorManagerInterface::GetClosestDirectionnalCursor(
            m_working && ops ? m_working->GetAngleInDegreeForManipulator(id, *ops) : 0.0);
    case DT_TransformManipulator::eSkewTop:
    case DT_TransformManipulator::eSkewRight:
        return Cursor(29);
    default:
        return Cursor(0);
    }
}

void DT_EditTransformTool::SerializeToStore(CPersistentStore& store)
{
    store << UT_String(kTag);
    store << static_cast<int>(m_shown ? 1 : 0);
    if (!m_shown)
        return;
    GR_Matrix2x3 const& m = m_shown->GetMatrix();
    store << m.m00 << m.m01 << m.m10 << m.m11 << m.tx << m.ty;
}

bool DT_EditTransformTool::ReadPayload(CPersistentStore& store, GR_Matrix2x3& matrix)
{
    UT_String tag;
    store >> tag;
    if (tag != UT_String(kTag))
        return false;
    int present = 0;
    store >> present;
    if (present != 1)
        return false;
    GR_Matrix2x3 read;
    store >> read.m00 >> read.m01 >> read.m10 >> read.m11 >> read.tx >> read.ty;
    // Any program can offer this format: a placement that is not finite or flattens the fill is refused.
    if (!Finite(read) || read.Determinant() == 0.0)
        return false;
    matrix = read;
    return true;
}

bool DT_EditTransformTool::AddFromStore(CPersistentStore& store)
{
    if (!m_working)
        return false;
    GR_Matrix2x3 matrix;
    if (!ReadPayload(store, matrix))
        return false;
    m_working->SetMatrix(matrix);
    ModifySelectionPermenantly();
    if (m_shown && m_working)
        m_shown->SetMatrix(m_working->GetMatrix());
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterEditTransformTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eEditTextureTool,
                .action = "editTextureTool",
                .slot = "OnEditTextureTool()",
                .cursor = RM_CursorManagerInterface::eSelect,
                .factory = &DT_MakeTool<DT_EditTransformTool>,
                .group = ePaintToolGroup,
                .placeInGroup = 7});
}
