#include "DT_SelectableObjectManipulator.h"

#include "CGraphicOps.h"
#include "GR_BezierPath2d.h"
#include "GR_LayerRenderer.h"
#include "GR_Rect2d.h"
#include "PL_Keyboard.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"
#include "VU_RendUtils.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{
VS_RGBA const kOutline(64, 128, 255, 255);
VS_RGBA const kFill(255, 255, 255, 255);
VS_RGBA const kSnapGrey(200, 200, 200, 120);
VS_RGBA const kSnapGuide(64, 128, 255, 120);
VS_RGBA const kSnapRed(255, 0, 0, 120);
VS_RGBA const kSnapPointFill(255, 255, 255, 120);

VS_Vector Vec(GR_Point2d const& p)
{
    return VS_Vector(float(p.x), float(p.y), 0.0f);
}

GR_Point2d Middle(GR_Point2d const& a, GR_Point2d const& b)
{
    return GR_Point2d((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

GR_Point2d ToModel(CGraphicOps const& ops, GR_Point2d const& device)
{
    GR_Point2d model;
    ops.DeviceToModel(device, model);
    return model;
}

GR_Point2d ToDevice(CGraphicOps const& ops, GR_Point2d const& model)
{
    GR_Point2d device;
    ops.ModelToDevice(model, device);
    return device;
}

bool Inside(double v, double low, double high)
{
    return v > low && v < high;
}

double Sign(double v)
{
    return v < 0.0 ? -1.0 : 1.0;
}

// The view's rotation less half a turn, as the page-mode handles turn with it.
float PageAngle(CGraphicOps const& ops)
{
    VS_Vector scale;
    float angle = 0.0f;
    ops.GetMatrix().GetScalingAndRotation(scale, angle);
    return static_cast<float>(angle - std::numbers::pi);
}

// The four corners in model space, in outline order: top-left, top-right, bottom-right, bottom-left, where
// top is the device top (minimum device y) or, in page mode, the maximum model y.
void Corners(CGraphicOps const& ops, GR_Box2d const& deviceOrModel, bool pageMode, GR_Point2d corners[4])
{
    GR_Point2d const& lo = deviceOrModel.GetMin();
    GR_Point2d const& hi = deviceOrModel.GetMax();
    if (pageMode)
    {
        corners[0] = GR_Point2d(lo.x, hi.y);
        corners[1] = GR_Point2d(hi.x, hi.y);
        corners[2] = GR_Point2d(hi.x, lo.y);
        corners[3] = GR_Point2d(lo.x, lo.y);
        return;
    }
    corners[0] = ToModel(ops, GR_Point2d(lo.x, lo.y));
    corners[1] = ToModel(ops, GR_Point2d(hi.x, lo.y));
    corners[2] = ToModel(ops, GR_Point2d(hi.x, hi.y));
    corners[3] = ToModel(ops, GR_Point2d(lo.x, hi.y));
}

void DrawClosed(CGraphicOps& ops, GR_Point2d const* points, int count, VS_RGBA colour, float width)
{
    GR_BezierPath2d path;
    for (int i = 0; i < count; ++i)
        path.Append(points[i], true);
    path.Append(points[0], true);
    static GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, path, colour, true, width, 1.0f);
}

void DrawSegment(CGraphicOps& ops, GR_Point2d const& a, GR_Point2d const& b, VS_RGBA colour, float width)
{
    GR_BezierPath2d path;
    path.Append(a, true);
    path.Append(b, true);
    static GR_LayerRenderer renderer;
    renderer.DrawBezierPath(ops, path, colour, true, width, 1.0f);
}

void OutlineBox(CGraphicOps& ops, GR_Box2d const& box, VS_RGBA colour)
{
    DT_SelectableObjectManipulator::ContourCanvasObj(box, GR_Vector2d(), false, false, true)
        .DrawOnlyBox(ops, colour, 1);
}

double SideValue(GR_Box2d const& box, int side)
{
    switch (side)
    {
    case GR_SnapData::eMinX:
        return box.GetMin().x;
    case GR_SnapData::eCenterX:
        return box.GetCenter().x;
    case GR_SnapData::eMaxX:
        return box.GetMax().x;
    case GR_SnapData::eMinY:
        return box.GetMin().y;
    case GR_SnapData::eCenterY:
        return box.GetCenter().y;
    default:
        return box.GetMax().y;
    }
}
} // namespace

DT_SelectableObjectManipulator::~DT_SelectableObjectManipulator() = default;

GR_Point2d DT_SelectableObjectManipulator::TransformPoint(GR_Point2d const& point) const
{
    return m_matrix.Transform(point);
}

void DT_SelectableObjectManipulator::ResetManipulator()
{
    m_matrix.Identity();
    m_pivotOffset = GR_Vector2d();
}

void DT_SelectableObjectManipulator::GetSelectionRect(GR_Box2d const& box, CGraphicOps const& ops,
                                                      GR_Box2d& out, bool pageMode)
{
    GR_Box2d const minimum = GetApropriateBoundingBox(ops, box);
    if (pageMode || minimum.IsEmpty())
        out = minimum;
    else
        ops.ModelToDevice(minimum, out);
}

int DT_SelectableObjectManipulator::AnalyzePoint(UT_Point const& q, CGraphicOps& ops, GR_Box2d const& box,
                                                 GR_Point2d const& pivot, bool pageMode, float& angle)
{
    GR_Box2d rect;
    GetSelectionRect(box, ops, rect, pageMode);
    if (rect.IsEmpty())
        return eNoZone;
    double const x0 = rect.GetMin().x;
    double const x1 = rect.GetMax().x;
    double const y0 = rect.GetMin().y;
    double const y1 = rect.GetMax().y;
    GR_Point2d const c = rect.GetCenter();

    GR_Point2d m;
    GR_Point2d pv;
    double h = 4.0;
    double o = 32.0 - h;
    double k = 20.0;
    if (pageMode)
    {
        ops.DeviceToModel(q, m);
        pv = pivot;
        angle = PageAngle(ops);
        h = std::max(ops.DeviceToModel(4.0), 4.0);
        o = ops.DeviceToModel(32.0) - h;
        k = ops.DeviceToModel(20.0);
    }
    else
    {
        m = GR_Point2d(q.x, q.y - 1);
        pv = ToDevice(ops, pivot);
        angle = 0.0f;
    }

    if (std::abs(m.x - pv.x) < h && std::abs(m.y - pv.y) < h)
        return ePivotZone;

    bool const nearTopOrBottomBand = Inside(m.y, y0 - o, y0 + h) || Inside(m.y, y1 - h, y1 + o);
    bool const nearLeftOrRightBand = Inside(m.x, x0 - o, x0 + h) || Inside(m.x, x1 - h, x1 + o);
    if ((Inside(m.x, x0 - o, x0 - h) && nearTopOrBottomBand) ||
        (Inside(m.y, y0 - o, y0 - h) && nearLeftOrRightBand) ||
        (Inside(m.x, x1 + h, x1 + o) && nearTopOrBottomBand) ||
        (Inside(m.y, y1 + h, y1 + o) && nearLeftOrRightBand))
        return eRotationZone;

    bool const nearY0 = Inside(m.y, y0 - h, y0 + h);
    bool const nearMiddle = std::abs(m.y - c.y) < h;
    bool const nearY1 = Inside(m.y, y1 - h, y1 + h);
    int zone = eNoZone;
    if (Inside(m.x, x0 - h, x0 + h))
        zone = nearY0 ? (pageMode ? 3 : 1) : nearMiddle ? 2 : nearY1 ? (pageMode ? 1 : 3) : 0;
    else if (Inside(m.x, c.x - h, c.x + h))
        zone = nearY0 ? (pageMode ? 5 : 4) : nearY1 ? (pageMode ? 4 : 5) : 0;
    else if (!Inside(m.x, x1 - h, x1 + h))
        zone = (Inside(m.x, x1 + k - h, x1 + k + h) && nearMiddle) ? int(eRotationZone) : 0;
    else
        zone = nearY0 ? (pageMode ? 8 : 6) : nearMiddle ? 7 : nearY1 ? (pageMode ? 6 : 8) : 0;

    float const quarter = static_cast<float>(std::numbers::pi / 4.0);
    if (zone == 1 || zone == 8)
        angle -= quarter;
    else if (zone == 3 || zone == 6)
        angle += quarter;
    else if (zone == 4 || zone == 5)
        angle += 2.0f * quarter;
    return zone;
}

bool DT_SelectableObjectManipulator::GeometricPicking(UT_Point const& point, CGraphicOps& ops,
                                                      GR_Box2d const& box)
{
    m_pickedCenter = box.GetCenter();
    ops.DeviceToModel(point, m_pressPoint);
    float angle = 0.0f;
    int const zone =
        box.IsEmpty() ? int(eNoZone)
                      : AnalyzePoint(point, ops, box, m_pickedCenter + m_pivotOffset, m_pageElements, angle);
    if (zone == eNoZone)
        return false;
    m_zone = zone;
    switch (zone)
    {
    case 1:
    case 3:
    case 6:
    case 8:
        m_operation = eScaleXY;
        break;
    case 2:
    case 7:
        m_operation = eScaleX;
        break;
    case 4:
    case 5:
        m_operation = eScaleY;
        break;
    case eRotationZone:
        m_operation = eRotate;
        break;
    default:
        m_operation = ePivot;
        break;
    }
    CalculatePivot(ops, box);
    return true;
}

void DT_SelectableObjectManipulator::CalculatePivot(CGraphicOps const& ops, GR_Box2d const& box)
{
    // Only scales and turns have a pivot: a move reads neither the box nor the keyboard.
    if (!(m_operation >= eScaleX && m_operation <= eScaleXY) && m_operation != eRotate)
        return;
    GR_Box2d rect;
    GetSelectionRect(box, ops, rect, m_pageElements);
    if (rect.IsEmpty())
        return;
    GR_Point2d corners[4];
    Corners(ops, rect, m_pageElements, corners);
    GR_Point2d const& tl = corners[0];
    GR_Point2d const& tr = corners[1];
    GR_Point2d const& br = corners[2];
    GR_Point2d const& bl = corners[3];
    GR_Point2d const centre = m_pickedCenter + m_pivotOffset;
    if (PL_Keyboard::Flags(true).IsAlternatePressed())
    {
        if (m_operation >= eScaleX && m_operation <= eScaleXY)
            m_pivot = centre;
        else if (m_operation == eRotate)
            m_pivot = m_pickedCenter;
        return;
    }
    switch (m_operation)
    {
    case eScaleX:
        if (m_zone == 2)
            m_pivot = Middle(tr, br);
        else if (m_zone == 7)
            m_pivot = Middle(tl, bl);
        break;
    case eScaleY:
        if (m_zone == 4)
            m_pivot = Middle(bl, br);
        else if (m_zone == 5)
            m_pivot = Middle(tl, tr);
        break;
    case eScaleXY:
        if (m_zone == 1)
            m_pivot = br;
        else if (m_zone == 3)
            m_pivot = tr;
        else if (m_zone == 6)
            m_pivot = bl;
        else if (m_zone == 8)
            m_pivot = tl;
        break;
    case eRotate:
        m_pivot = centre;
        break;
    default:
        break;
    }
}

bool DT_SelectableObjectManipulator::OnButtonDown(UT_Point const& point, CCanvas&, CGraphicOps const& ops,
                                                  bool cancel)
{
    if (m_operation == eNone)
    {
        m_operation = eMove;
        ops.DeviceToModel(point, m_pressPoint);
    }
    m_matrix.Identity();
    if (cancel)
        m_operation = eNone;
    return cancel;
}

void DT_SelectableObjectManipulator::OnMouseMove(UT_Point const& point, CCanvas&, CGraphicOps const& ops,
                                                 GR_Box2d const& box, GR_Rect2d const& viewRect,
                                                 CGraphicOps& out)
{
    if (m_operation == eNone)
        return;
    CalculatePivot(ops, box);
    GR_Point2d model;
    ops.DeviceToModel(point, model);
    out = ops;
    switch (m_operation)
    {
    case eMove:
    case eCopy:
        ComputeTranslation(out, model, box, viewRect);
        break;
    case eScaleX:
    case eScaleY:
    case eScaleXY:
        ComputeScaling(out, model, box);
        break;
    case eRotate:
        ComputeRotation(out, model);
        break;
    case ePivot:
        DragPivotPoint(out, model);
        break;
    default:
        break;
    }
}

void DT_SelectableObjectManipulator::OnButtonUp(GR_Box2d const& box)
{
    if (m_operation >= eScaleX && m_operation <= eRotate && !box.IsEmpty())
        m_pivotOffset = m_pivotOffset + (m_pickedCenter - box.GetCenter());
    m_operation = eNone;
}

UT_String DT_SelectableObjectManipulator::GetUndoString() const
{
    switch (m_operation)
    {
    case eMove:
        return UT_String(QObject::tr("Move Object"));
    case eCopy:
        return UT_String(QObject::tr("Copy Object"));
    case eScaleX:
    case eScaleY:
    case eScaleXY:
        return UT_String(QObject::tr("Scale Object"));
    case eRotate:
        return UT_String(QObject::tr("Rotate Object"));
    default:
        return UT_String();
    }
}

void DT_SelectableObjectManipulator::ApplyMatrix(CGraphicOps& out) const
{
    out.TransformModel(m_matrix);
}

void DT_SelectableObjectManipulator::ComputeTranslation(CGraphicOps& out, GR_Point2d p, GR_Box2d const& box,
                                                        GR_Rect2d const& viewRect)
{
    if (m_clamp)
    {
        float const left = static_cast<float>(viewRect.first.x);
        float const right = static_cast<float>(viewRect.second.x);
        float const top = static_cast<float>(viewRect.first.y);
        float const bottom = static_cast<float>(viewRect.second.y);
        if (p.x > right)
            p.x = right;
        if (p.x < left)
            p.x = left;
        if (p.y > top)
            p.y = top;
        if (p.y < bottom)
            p.y = bottom;
    }
    if (m_snap && !box.IsEmpty())
    {
        GR_Vector2d const delta = p - m_pressPoint;
        GR_Box2d moved;
        moved.AddClosed(box.GetMin() + delta);
        moved.AddClosed(box.GetMax() + delta);
        if (m_snapData.Test(moved, GR_SnapData::eAllSides, GR_SnapData::eAllSides))
        {
            GR_SnapData::Result const& result = m_snapData.GetResult();
            if (result.bHasHorizontalSnap())
                p.x += result.GetHorizontalCorrection();
            if (result.bHasVerticalSnap())
                p.y += result.GetVerticalCorrection();
        }
    }
    else
        m_snapData.ResetResult();
    m_matrix.Identity();
    m_matrix.Translate(p - m_pressPoint);
    ApplyMatrix(out);
}

GR_Matrix2x3 DT_SelectableObjectManipulator::GetScalingTransformation(CGraphicOps const& ops,
                                                                      GR_Point2d const& from,
                                                                      GR_Point2d const& to) const
{
    bool const scaleX = m_operation == eScaleX || m_operation == eScaleXY;
    bool const scaleY = m_operation == eScaleY || m_operation == eScaleXY;
    GR_Point2d a = from;
    GR_Point2d b = to;
    GR_Point2d pivot = m_pivot;
    if (!m_pageElements)
    {
        a = ToDevice(ops, from);
        b = ToDevice(ops, to);
        pivot = ToDevice(ops, m_pivot);
    }
    auto factor = [](bool scaled, double press, double now, double fixed)
    {
        if (!scaled || press == fixed)
            return 1.0;
        // A release on the pivot's line would flatten the selection; it keeps a tiny but invertible size.
        if (now == fixed)
            return 1.0 / (press - fixed);
        return (now - fixed) / (press - fixed);
    };
    double sx = factor(scaleX, a.x, b.x, pivot.x);
    double sy = factor(scaleY, a.y, b.y, pivot.y);
    if (PL_Keyboard::Flags(true).IsShiftPressed())
    {
        if (m_operation == eScaleXY)
        {
            if (std::abs(sx) < std::abs(sy))
                sx = Sign(sx) * std::abs(sy);
            else
                sy = Sign(sy) * std::abs(sx);
        }
        else if (m_operation == eScaleX)
            sy = Sign(sy) * std::abs(sx);
        else if (m_operation == eScaleY)
            sx = Sign(sx) * std::abs(sy);
    }
    GR_Matrix2x3 matrix;
    matrix.Translate(GR_Vector2d(-pivot.x, -pivot.y));
    matrix.Scale(GR_Vector2d(sx, sy));
    matrix.Translate(GR_Vector2d(pivot.x, pivot.y));
    if (m_pageElements)
        return matrix;
    GR_Matrix2x3 model;
    ops.DeviceToModel(matrix, model);
    return model;
}

void DT_SelectableObjectManipulator::ComputeScaling(CGraphicOps& out, GR_Point2d p, GR_Box2d const& box)
{
    if (m_snap && !PL_Keyboard::Flags(true).IsShiftPressed() && !box.IsEmpty())
    {
        GR_Matrix2x3 const first = GetScalingTransformation(out, m_pressPoint, p);
        GR_Point2d const a = first.Transform(box.GetMin());
        GR_Point2d const b = first.Transform(box.GetMax());
        bool const mirrorX = a.x > b.x;
        bool const mirrorY = a.y > b.y;
        GR_Box2d scaled;
        scaled.AddClosed(a);
        scaled.AddClosed(b);
        int sides = 0;
        if (m_zone >= 1 && m_zone <= 3)
            sides |= mirrorX ? GR_SnapData::eMaxX : GR_SnapData::eMinX;
        if (m_zone >= 6 && m_zone <= 8)
            sides |= mirrorX ? GR_SnapData::eMinX : GR_SnapData::eMaxX;
        if (m_zone == 1 || m_zone == 4 || m_zone == 6)
            sides |= mirrorY ? GR_SnapData::eMinY : GR_SnapData::eMaxY;
        if (m_zone == 3 || m_zone == 5 || m_zone == 8)
            sides |= mirrorY ? GR_SnapData::eMaxY : GR_SnapData::eMinY;
        if (m_snapData.Test(scaled, sides, sides))
        {
            GR_SnapData::Result const& result = m_snapData.GetResult();
            if (result.bHasHorizontalSnap())
                p.x += result.GetHorizontalCorrection();
            if (result.bHasVerticalSnap())
                p.y += result.GetVerticalCorrection();
        }
    }
    else
        m_snapData.ResetResult();
    m_matrix = GetScalingTransformation(out, m_pressPoint, p);
    ApplyMatrix(out);
}

void DT_SelectableObjectManipulator::ComputeRotation(CGraphicOps& out, GR_Point2d const& p)
{
    GR_Vector2d u = m_pressPoint - m_pivot;
    GR_Vector2d v = p - m_pivot;
    u.Normalize();
    v.Normalize();
    double g = std::atan2(v.GetSin(u), v.GetCos(u));
    if (m_constrain)
    {
        double const degrees = g * 180.0 / std::numbers::pi;
        g = std::floor(degrees / 15.0 + 0.5) * 15.0 * std::numbers::pi / 180.0;
    }
    GR_Vector2d const toPivot(m_pivot.x, m_pivot.y);
    m_matrix = GR_Matrix2x3::CreateTranslate(-toPivot) * GR_Matrix2x3::CreateRotate(-g) *
               GR_Matrix2x3::CreateTranslate(toPivot);
    ApplyMatrix(out);
}

void DT_SelectableObjectManipulator::DragPivotPoint(CGraphicOps&, GR_Point2d const& p)
{
    m_pivotOffset = p - m_pickedCenter;
}

void DT_SelectableObjectManipulator::Draw(CGraphicOps& ops, GR_Box2d const& box, bool inverted) const
{
    if (m_operation != eNone || ops.IsPicking() || box.IsEmpty())
        return;
    ContourCanvasObj(box, m_pivotOffset, false, inverted, m_pageElements).Draw(ops);
}

void DT_SelectableObjectManipulator::DrawPivotPoint(CGraphicOps& ops, GR_Box2d const& box) const
{
    if (box.IsEmpty())
        return;
    ContourCanvasObj(box, m_pivotOffset, true, false, m_pageElements).Draw(ops);
}

void DT_SelectableObjectManipulator::DrawRotatePath(CGraphicOps&, GR_Box2d const&) const {}

void DT_SelectableObjectManipulator::DrawSnappingPts(CGraphicOps& ops, GR_Point2d const& p)
{
    double const angle = m_pageElements ? PageAngle(ops) * 180.0 / std::numbers::pi : 0.0;
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, Vec(p), angle, kSnapRed, kSnapPointFill, 6.0);
}

void DT_SelectableObjectManipulator::DrawSpacingSnappingPts(CGraphicOps& ops, GR_Point2d const& p,
                                                            bool vertical)
{
    double const angle = m_pageElements ? PageAngle(ops) * 180.0 / std::numbers::pi : 0.0;
    VU_RendUtils::DrawFixedSizeFilledDrawRectangle(ops, Vec(p), angle, kSnapRed, kSnapPointFill,
                                                   vertical ? 2.0 : 9.0, vertical ? 9.0 : 2.0);
}

void DT_SelectableObjectManipulator::DrawSnapDecoration(CGraphicOps& ops, GR_Box2d const& box)
{
    GR_SnapData::Result const& result = m_snapData.GetResult();
    if (result.bHasSnap())
        OutlineBox(ops, box, kSnapGrey);
    if (!m_snap || box.IsEmpty())
        return;
    int const sides[] = {GR_SnapData::eMinY, GR_SnapData::eCenterY, GR_SnapData::eMaxY,
                         GR_SnapData::eMinX, GR_SnapData::eCenterX, GR_SnapData::eMaxX};
    for (int const side : sides)
    {
        bool const horizontal = side >= GR_SnapData::eMinY;
        int const kind = result.GetSnapKind(side);
        std::vector<GR_Box2d> const& aligned = result.GetAlignmentBoxes(side);
        if ((kind & GR_SnapData::eAlignment) && !aligned.empty())
        {
            double const guide = SideValue(aligned.front(), side);
            std::vector<double> along;
            along.push_back(horizontal ? box.GetCenter().x : box.GetCenter().y);
            for (GR_Box2d const& other : aligned)
            {
                OutlineBox(ops, other, kSnapGrey);
                along.push_back(horizontal ? other.GetCenter().x : other.GetCenter().y);
            }
            auto const [low, high] = std::minmax_element(along.begin(), along.end());
            auto const at = [&](double v)
            { return horizontal ? GR_Point2d(v, guide) : GR_Point2d(guide, v); };
            DrawSegment(ops, at(*low), at(*high), kSnapGuide, 1.0f);
            for (double const v : along)
                DrawSnappingPts(ops, at(v));
        }
        std::vector<GR_Box2d> const& spaced = result.GetSpacingBoxes(side);
        if ((kind & GR_SnapData::eSpacing) && !spaced.empty())
        {
            bool const low = side == GR_SnapData::eMinY || side == GR_SnapData::eMinX;
            GR_Box2d const& first = spaced.front();
            double reference = 0.0;
            double edge = 0.0;
            double from = 0.0;
            double to = 0.0;
            if (horizontal)
            {
                reference = low ? first.GetMax().y : first.GetMin().y;
                edge = low ? box.GetMin().y : box.GetMax().y;
                from = first.GetMin().x;
                to = first.GetMax().x;
            }
            else
            {
                reference = low ? first.GetMax().x : first.GetMin().x;
                edge = low ? box.GetMin().x : box.GetMax().x;
                from = first.GetMin().y;
                to = first.GetMax().y;
            }
            for (GR_Box2d const& other : spaced)
            {
                OutlineBox(ops, other, kSnapGrey);
                from = std::min(from, horizontal ? other.GetMin().x : other.GetMin().y);
                to = std::max(to, horizontal ? other.GetMax().x : other.GetMax().y);
            }
            from = std::max(from, horizontal ? box.GetMin().x : box.GetMin().y);
            to = std::min(to, horizontal ? box.GetMax().x : box.GetMax().y);
            auto const at = [&](double along, double across)
            { return horizontal ? GR_Point2d(along, across) : GR_Point2d(across, along); };
            for (double const end : {from, to})
            {
                DrawSegment(ops, at(end, reference), at(end, edge), kSnapRed, 1.0f);
                DrawSpacingSnappingPts(ops, at(end, reference), !horizontal);
                DrawSpacingSnappingPts(ops, at(end, edge), !horizontal);
            }
        }
    }
}

DT_SelectableObjectManipulator::ContourCanvasObj::ContourCanvasObj(GR_Box2d const& box,
                                                                   GR_Vector2d const& pivotOffset,
                                                                   bool pivotOnly, bool inverted,
                                                                   bool pageMode)
    : m_box(box), m_pivotOffset(pivotOffset), m_pivotOnly(pivotOnly), m_inverted(inverted),
      m_pageMode(pageMode)
{
}

void DT_SelectableObjectManipulator::ContourCanvasObj::ComputeBox(GR_Box2d& out, CGraphicOps const& ops) const
{
    GetSelectionRect(m_box, ops, out, m_pageMode);
}

void DT_SelectableObjectManipulator::ContourCanvasObj::DrawOnlyBox(CGraphicOps& ops, VS_RGBA colour,
                                                                   unsigned width)
{
    if (m_pivotOnly || m_box.IsEmpty())
        return;
    GR_Point2d corners[4];
    Corners(ops, m_box, true, corners);
    DrawClosed(ops, corners, 4, colour, static_cast<float>(width));
}

void DT_SelectableObjectManipulator::ContourCanvasObj::Draw(CGraphicOps& ops)
{
    if (m_box.IsEmpty())
        return;
    VS_RGBA const outline = m_inverted ? kFill : kOutline;
    VS_RGBA const fill = m_inverted ? kOutline : kFill;
    GR_Box2d rect;
    ComputeBox(rect, ops);
    GR_Point2d corners[4];
    Corners(ops, rect, m_pageMode, corners);
    if (!m_pivotOnly)
    {
        DrawClosed(ops, corners, 4, outline, 1.0f);
        double const angle = m_pageMode ? PageAngle(ops) : 0.0;
        GR_Vector2d knob;
        ops.DeviceToModel(GR_Vector2d(std::cos(-angle) * 20.0, std::sin(-angle) * 20.0), knob);
        GR_Point2d const rightMiddle = Middle(corners[1], corners[2]);
        DrawSegment(ops, rightMiddle, rightMiddle + knob, outline, 1.0f);
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, Vec(rightMiddle + knob), outline, fill, 8.0);
        double const degrees = angle * 180.0 / std::numbers::pi;
        GR_Point2d const handles[] = {corners[0],
                                      corners[1],
                                      corners[2],
                                      corners[3],
                                      Middle(corners[0], corners[3]),
                                      Middle(corners[2], corners[3]),
                                      Middle(corners[0], corners[1]),
                                      rightMiddle};
        for (GR_Point2d const& handle : handles)
            VU_RendUtils::DrawFixedSizeFilledSquare(ops, Vec(handle), degrees, outline, fill, 6.0);
    }
    VU_RendUtils::DrawFixedSizeFilledCircle(ops, Vec(m_box.GetCenter() + m_pivotOffset), outline, fill, 8.0);
}

void DT_SelectableObjectManipulator::LineCanvasObj::Draw(CGraphicOps& ops, VS_RGBA colour, int width)
{
    DrawSegment(ops, m_from, m_to, colour, static_cast<float>(width));
}

void DT_SelectableObjectManipulator::LineCanvasObj::Draw(CGraphicOps& ops)
{
    Draw(ops, kOutline, 1);
}
