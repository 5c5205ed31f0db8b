#include "SP_PegDrawingObj.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CDiscretized3DCurve.h"
#include "CGraphicOps.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "SP_Points.h"
#include "VL_View.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VS_Matrix.h"
#include "VU_RendUtils.h"
#include "VU_Utils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
using Factory = SP_PickableLevelObjFactoryInterface;

VS_RGBA Colour(CGraphicOps& ops, unsigned r, unsigned g, unsigned b)
{
    return ops.ApplyColor(static_cast<unsigned long>(r | (g << 8) | (b << 16)));
}

VS_Vector ToVector(C3DPoint const& p)
{
    return VS_Vector(p.x, p.y, p.z);
}

int ViewType(CGraphicOps const& ops)
{
    VS_GraphicOpsRend const* part = VS_GetRendPart(ops);
    return part ? part->CurrentViewType() : 0;
}

// Flattens a mark's vector on the axis that points at the viewer.
VS_Vector FaceViewer(CGraphicOps const& ops, VS_Vector v)
{
    switch (ViewType(ops))
    {
    case VL_ViewType::eCameraView:
        v.z = 0.01f;
        break;
    case VL_ViewType::eTopView:
        v.y = 0.01f;
        break;
    default:
        v.x = 0.01f;
        break;
    }
    return v;
}

// The world vector of (dx, dy) pixels at a world point, facing the viewer.
VS_Vector PixelOffset(CGraphicOps& ops, VS_Vector const& at, int dx, int dy)
{
    VS_Vector point = at;
    VS_Vector out;
    SP_RendUtils::ScreenSizeToWorld(ops, point, dx, dy, out);
    return FaceViewer(ops, out);
}

VS_Matrix BuilderModel(VS_CanvasObjBuilder* builder)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    builder->GetModelMatrix(m);
    return m;
}

VS_Vector Device(CGraphicOps& ops, VS_Vector const& world)
{
    VS_Vector device;
    ops.WorldToDevice(world, device);
    return device;
}
} // namespace

SP_PegDrawingObj::SP_PegDrawingObj(AS_DopeSheetLevelObj* level)
    : m_peg(dynamic_cast<AS_PegLevelBase*>(level)), m_level(level)
{
}

VS_CanvasObjBuilder* SP_PegDrawingObj::VisualBuilder(CGraphicOps& ops) const
{
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    return part ? part->GetVisualBuilder() : nullptr;
}

bool SP_PegDrawingObj::IsCurrentPeg() const
{
    return m_level && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == m_level;
}

std::vector<SP_PegDrawingObj::Cycle> SP_PegDrawingObj::Cycles(int duration, int range)
{
    int const count = duration <= 1 ? 1 : (range - 2) / (duration - 1) + 1;
    int const total = count + range - 1;
    std::vector<Cycle> cycles;
    for (int i = 0; i < count; ++i)
        cycles.push_back(Cycle{i, std::min((i + 1) * duration, total) - i * duration});
    return cycles;
}

VS_Vector SP_PegDrawingObj::CycleDisplacement(C3DFunction* path) const
{
    CDiscretized3DCurve* curve = path->GetDiscretizedCurve();
    int const length = curve->GetCurveLength();
    if (length < 1)
        return VS_Vector(0.0f, 0.0f, 0.0f);
    C3DCurvePoint first;
    C3DCurvePoint last;
    curve->GetCurvePoint(0, first);
    curve->GetCurvePoint(length - 1, last);
    return ToVector(last.m_position) - ToVector(first.m_position);
}

void SP_PegDrawingObj::DrawCatmullCurve(CGraphicOps& ops, bool showPivotPath, bool showGhosts,
                                        bool showFrameTicks, int frame, bool showPoints, bool selected)
{
    VS_CanvasObjBuilder* builder = VisualBuilder(ops);
    C3DFunction* path = m_peg ? m_peg->GetPegMotionPath() : nullptr;
    if (!builder || !path)
        return;
    if (m_picking)
        builder->SetLineWidth(4.0f);
    SetDefaultColor(builder, ops);
    path->DiscretizeCurve(false);
    bool const current = IsCurrentPeg();
    if (current && showGhosts)
        DrawMotionPathGhosts(builder, ops, path, frame);
    DrawMotionPath(builder, ops, selected);
    if (showPivotPath && current)
        DrawPivotPath(builder, ops, showPoints, selected, frame);
    int const selectedPoint = current ? AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex() : -1;
    int const selectedFramePoint = current ? AS_GlobalCellIteratorObservable.GetSelectedFramePoint() : -1;
    DrawMotionPathPoints(builder, ops, path, showFrameTicks, frame, selectedPoint, selectedFramePoint,
                         showPoints);
    if (m_picking)
        builder->SetLineWidth(1.0f);
}

void SP_PegDrawingObj::DrawMotionPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool selected)
{
    C3DFunction* path = m_peg->GetPegMotionPath();
    float base = 1.0f;
    if (m_picking)
    {
        builder = MakeBuilder(ops, Factory::DSLevel(m_level, false));
        base = 3.0f;
    }
    if (!builder)
        return;
    if (m_peg->IsRotationOrientedToPath())
        SetColor(builder, selected ? Colour(ops, 0, 0, 255) : Colour(ops, 0, 0, 64));
    else
        SetColor(builder, selected ? Colour(ops, 190, 150, 80) : Colour(ops, 100, 75, 40));
    float const width = selected ? base + 1.0f : base;
    builder->SetLineWidth(width);
    VS_Vector const step = CycleDisplacement(path);
    VS_Vector offset(0.0f, 0.0f, 0.01f);
    for (Cycle const& cycle : Cycles(m_peg->GetKeyframeDuration(), m_peg->GetKeyframeRange()))
    {
        Draw3DPath(builder, path, cycle.m_frameCount, selected, offset.x, offset.y, offset.z);
        offset = offset + step;
        SetColor(builder, selected ? Colour(ops, 0, 0, 192) : Colour(ops, 0, 0, 64));
        builder->SetLineWidth(width);
    }
    builder->SetLineWidth(1.0f);
    EndBuilder(ops, builder);
}

void SP_PegDrawingObj::Draw3DPath(VS_CanvasObjBuilder* builder, C3DFunction* path, int frameCount, bool,
                                  double dx, double dy, double dz)
{
    CDiscretized3DCurve* curve = path->GetDiscretizedCurve();
    int const length = curve->GetCurveLength();
    if (length < 2)
        return;
    VS_Vector const offset(static_cast<float>(dx), static_cast<float>(dy), static_cast<float>(dz));
    builder->BeginPolyline();
    for (int i = 0; i < length; ++i)
    {
        C3DCurvePoint sample;
        curve->GetCurvePoint(i, sample);
        builder->AddVertice(ToVector(sample.m_position) + offset);
        if (sample.m_frame > frameCount - 1)
            break;
    }
    builder->EndObject();
}

void SP_PegDrawingObj::DrawMotionPathGhosts(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                            int frame)
{
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    int const pegIndex = order && m_level ? order->GetIdxFromLevelId(m_level->GetLevelId()) : -1;
    if (pegIndex < 0)
        return;
    VS_Matrix const initial = BuilderModel(builder);
    VS_Matrix pegMatrix;
    m_peg->GetMatrix(pegMatrix, frame);
    VS_Vector const pathValue = ToVector(m_peg->GetPegMotionPathValueAt(frame));
    VS_Vector const pegOffsets(static_cast<float>(m_peg->GetOffsetEW()),
                               static_cast<float>(m_peg->GetOffsetNS()),
                               static_cast<float>(m_peg->GetOffsetFB()));
    VS_Vector const step = CycleDisplacement(path);
    NoPegRecursionChildScanner scanner(order, pegIndex);
    for (int i = order->GetNextChild(scanner); !scanner.IsScanComplete(); i = order->GetNextChild(scanner))
    {
        auto* element = dynamic_cast<AS_BaseLevelElement*>(order->GetLevelPtr(static_cast<unsigned>(i)));
        if (!element || !order->IsSceneVisible(i))
            continue;
        C3DPoint const savedGhost = element->GetPegGhost();
        VS_CanvasObjBuilder* ghostBuilder = builder;
        if (m_picking)
            ghostBuilder = MakeBuilder(ops, Factory::GhostSpline(m_level, element));
        if (!ghostBuilder)
            continue;
        SetColor(ghostBuilder, Colour(ops, 160, 120, 65));
        VS_Matrix elementMatrix;
        element->GetMatrix(elementMatrix, frame);
        GR_Box2d const box = m_elementBox ? m_elementBox(*element, frame) : GR_Box2d();
        if (!box.IsEmpty())
        {
            // The ghost point is kept on the artwork: the nearest point of its box.
            GR_Box2d const seen = VU_Utils::TransformBox(box, elementMatrix);
            VS_Vector const at = elementMatrix.TransformVector(ToVector(savedGhost));
            GR_Point2d const clipped = seen.GetClip(GR_Point2d(at.x, at.y));
            VS_Matrix inverse;
            if (inverse.MatrixInverse(elementMatrix))
            {
                VS_Vector const back = inverse.TransformVector(
                    VS_Vector(static_cast<float>(clipped.x), static_cast<float>(clipped.y),
                              static_cast<float>(element->GetOffsetFB())));
                element->SetPegGhost(C3DPoint(back.x, back.y, back.z));
            }
        }
        C3DPoint const ghost = element->GetPegGhost();
        VS_Vector const anchor =
            pegMatrix.TransformVector(elementMatrix.TransformVector(VS_Vector(ghost.x, ghost.y, 0.0f)));
        VS_Matrix const shift = VS_Matrix::CreateTranslate(anchor - pegOffsets - pathValue);
        ops.SetModelMatrix(shift * initial);
        VS_Vector offset(0.0f, 0.0f, 0.0f);
        for (Cycle const& cycle : Cycles(m_peg->GetKeyframeDuration(), m_peg->GetKeyframeRange()))
        {
            Draw3DPath(ghostBuilder, path, cycle.m_frameCount, false, offset.x, offset.y, offset.z);
            offset = offset + step;
        }
        DrawCurrentFrameIndicator(ghostBuilder, ops, frame, 3, element);
        EndBuilder(ops, ghostBuilder);
        element->SetPegGhost(savedGhost);
    }
    ops.SetModelMatrix(initial);
}

void SP_PegDrawingObj::DrawPivotPath(VS_CanvasObjBuilder* builder, CGraphicOps& ops, bool showBoxes,
                                     bool selected, int)
{
    if (m_picking)
        builder = MakeBuilder(ops, Factory::DSLevel(m_level, true));
    if (!builder)
        return;
    SetColor(builder, selected ? Colour(ops, 0, 0, 255) : Colour(ops, 0, 0, 128));
    C3DFunction* path = m_peg->GetPegMotionPath();
    C3DFunction* pivot = m_peg->GetPegPivotPoint();
    if (pivot && path->GetDiscretizedCurve()->GetCurveLength() > 0 && m_peg->GetKeyframeDuration() > 0)
    {
        bool const rotates = m_peg->GetPivotAppliesToScaling();
        auto pivotAt = [&](double f, C3DPoint q)
        {
            VS_Vector v = ToVector(q);
            if (rotates)
            {
                double const angle =
                    std::fmod(m_peg->GetPegRotationAngleValueAt(f), 360.0) * std::numbers::pi / 180.0;
                VS_Matrix rotation = VS_Matrix::CreateIdentity();
                rotation.RotateZMatrix(static_cast<float>(angle));
                v = rotation.TransformVector(v);
            }
            return v;
        };
        // A further cycle starts where the previous one ended, pivot included.
        CDiscretized3DCurve* curve = path->GetDiscretizedCurve();
        C3DCurvePoint firstSample;
        C3DCurvePoint lastSample;
        curve->GetCurvePoint(0, firstSample);
        curve->GetCurvePoint(curve->GetCurveLength() - 1, lastSample);
        VS_Vector const displacement = (ToVector(lastSample.m_position) +
                                        pivotAt(lastSample.m_frame, pivot->ValueAt(lastSample.m_frame))) -
                                       (ToVector(firstSample.m_position) +
                                        pivotAt(firstSample.m_frame, pivot->ValueAt(firstSample.m_frame)));
        double const step = rotates ? 0.05 : 0.1;
        int const first = m_peg->GetFirstKeyframe();
        int const last = m_peg->GetLastKeyframe();
        int const count = static_cast<int>(std::floor((last - first) / step));
        std::vector<std::pair<VS_Vector, C3DPoint>> samples;
        builder->BeginPolyline();
        double f = first;
        for (int i = 0; i < count; ++i)
        {
            if (i == count - 1)
                f = last;
            VS_Vector const m = ToVector(m_peg->GetPegMotionPathValueAt(f));
            C3DPoint const q = m_peg->GetPegPivotPointValueAt(f, false);
            samples.emplace_back(m, q);
            builder->AddVertice(m + pivotAt(f, q));
            f += step;
        }
        std::size_t const cycles = Cycles(m_peg->GetKeyframeDuration(), m_peg->GetKeyframeRange()).size();
        VS_Vector offset(0.0f, 0.0f, 0.0f);
        for (std::size_t k = 1; k < cycles; ++k)
        {
            offset = offset + displacement;
            for (auto const& [m, q] : samples)
            {
                builder->AddVertice(m + pivotAt(f, q) + offset);
                f += step;
            }
        }
        builder->EndObject();
        for (C3DFunctionPoint* point : pivot->GetPointList())
        {
            VS_Vector const pp = ToVector(m_peg->GetPegMotionPathValueAt(point->m_frame));
            VS_Vector const kp = pivotAt(point->m_frame, point->m_position) + pp;
            SetColor(builder, Colour(ops, 0, 0, 128));
            builder->BeginPolyline();
            builder->AddVertice(pp);
            builder->AddVertice(kp);
            builder->EndObject();
            if (showBoxes)
            {
                C3DFunctionPoint* box = point->Clone();
                box->m_position = C3DPoint(kp.x, kp.y, kp.z);
                DrawBoxAt3DPoint(builder, ops, box, 0x800000ul, false, eNoModifier, false);
                delete box;
            }
        }
        // Key frames of the path where the pivot has no key of its own: where the pivot is then.
        for (C3DFunctionPoint* point : path->GetPointList())
        {
            if (!point->GetLockedInTime() || pivot->IsKeyPoint(point->m_frame))
                continue;
            VS_Vector const at = ToVector(point->m_position);
            SetColor(builder, Colour(ops, 0, 0, 128));
            builder->BeginPolyline();
            builder->AddVertice(at);
            builder->AddVertice(at + pivotAt(point->m_frame, pivot->ValueAt(point->m_frame)));
            builder->EndObject();
        }
    }
    EndBuilder(ops, builder);
}

void SP_PegDrawingObj::DrawBoxAt3DPoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops,
                                        C3DFunctionPoint* point, unsigned long colour, bool diamond,
                                        ShapeModifier modifier, bool pickable)
{
    bool const ownPick = m_picking && pickable;
    if (ownPick)
        builder = MakeBuilder(ops, Factory::SplinePoint(m_level, point->GetPointNumber()));
    if (!builder)
        return;
    SetColor(builder, ops.ApplyColor(colour));
    VS_Matrix const model = BuilderModel(builder);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(model))
        inverse.IdentityMatrix();
    VS_Vector const position = ToVector(point->m_position);
    VS_Vector const world = model.TransformVector(position);
    auto corner = [&](int dx, int dy)
    {
        VS_Vector offset;
        VS_Vector at = world;
        SP_RendUtils::ScreenSizeToWorld(ops, at, dx, dy, offset);
        return position + FaceViewer(ops, inverse.TransformFloatingVector(offset));
    };
    static int const kDiamond[4][2] = {{0, 5}, {5, 0}, {-5, 0}, {0, -5}};
    static int const kSquare[4][2] = {{4, 4}, {4, -4}, {-4, 4}, {-4, -4}};
    static int const kStart[3][2] = {{-4, 0}, {-9, 5}, {-9, -5}};
    static int const kEnd[3][2] = {{4, 0}, {9, -5}, {9, 5}};
    auto const& shape = diamond ? kDiamond : kSquare;
    builder->BeginTriangleStrip();
    for (auto const& o : shape)
        builder->AddVertice(corner(o[0], o[1]));
    builder->EndObject();
    if (modifier == eStartArrow || modifier == eEndArrow)
    {
        auto const& arrow = modifier == eStartArrow ? kStart : kEnd;
        builder->BeginTriangleFan();
        for (auto const& o : arrow)
            builder->AddVertice(corner(o[0], o[1]));
        builder->EndObject();
    }
    if (ownPick)
        EndBuilder(ops, builder);
}

void SP_PegDrawingObj::DrawMotionPathPoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops, C3DFunction* path,
                                            bool showFrameTicks, int frame, int selectedPoint,
                                            int selectedFramePoint, bool showPoints)
{
    if (showFrameTicks)
        DrawMotionPathFramePoints(builder, ops, path, selectedFramePoint, showPoints);
    if (showPoints)
    {
        C3DFunction::PointList const& points = path->GetPointList();
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            C3DFunctionPoint* point = points[i];
            bool const selected = point->GetPointNumber() == selectedPoint;
            ShapeModifier const modifier = i == 0                   ? eStartArrow
                                           : i + 1 == points.size() ? eEndArrow
                                                                    : eNoModifier;
            if (point->GetLockedInTime())
                DrawBoxAt3DPoint(builder, ops, point, selected ? 0x0000FFul : 0x000080ul, false, modifier,
                                 true);
            else
                DrawBoxAt3DPoint(builder, ops, point, selected ? 0x00FF00ul : 0x008000ul, true, eNoModifier,
                                 true);
        }
    }
    DrawCurrentFrameIndicator(builder, ops, frame, 9, nullptr);
}

void SP_PegDrawingObj::DrawMotionPathFramePoints(VS_CanvasObjBuilder* builder, CGraphicOps& ops,
                                                 C3DFunction* path, int selectedFramePoint,
                                                 bool skipKeyFrames)
{
    VS_Matrix model = BuilderModel(builder);
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());
    int const duration = m_peg->GetKeyframeDuration();
    int const first = m_peg->GetFirstKeyframe();
    auto const range = static_cast<unsigned short>(m_peg->GetKeyframeRange());
    for (unsigned short k = 0; k < range; ++k)
    {
        if (k < duration && skipKeyFrames && path->IsKeyPoint(k))
            continue;
        C3DPoint position;
        C3DPoint previous;
        C3DPoint next;
        m_peg->GetPegMotionPathBracketedFramePoint(k + first, position, previous, next);
        DrawFramePoint(builder, ops, model, position, previous, next, k, k == selectedFramePoint);
    }
    ops.SetModelMatrix(model);
}

void SP_PegDrawingObj::DrawFramePoint(VS_CanvasObjBuilder* builder, CGraphicOps& ops, VS_Matrix& model,
                                      C3DPoint& position, C3DPoint& previous, C3DPoint& next, int index,
                                      bool current)
{
    if (m_picking)
        builder = MakeBuilder(ops, Factory::FramePoint(m_level, index));
    if (!builder)
        return;
    SetColor(builder, current ? Colour(ops, 255, 0, 0) : Colour(ops, 0, 0, 128));
    VS_Vector const d = Device(ops, model.TransformVector(ToVector(next))) -
                        Device(ops, model.TransformVector(ToVector(previous)));
    double const length = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
    double tx = 0.0;
    double ty = 1.0;
    if (length > 1e-15)
    {
        tx = d.y / length;
        ty = -d.x / length;
    }
    int const px = static_cast<int>(tx * 7.0);
    int const py = static_cast<int>(ty * 7.0);
    VS_Vector const o = model.TransformVector(ToVector(position));
    VS_Vector const g = PixelOffset(ops, o, px, py);
    VS_Vector const h = PixelOffset(ops, o, -px, -py);
    builder->BeginPolyline();
    builder->AddVertice(o + g);
    builder->AddVertice(o + h);
    builder->EndObject();
    EndBuilder(ops, builder);
}

void SP_PegDrawingObj::DrawCurrentFrameIndicator(VS_CanvasObjBuilder* builder, CGraphicOps& ops, int frame,
                                                 int radiusPixels, AS_BaseLevelElement*)
{
    // The ring may be drawn inside another object (a ghost path): that object's pick context comes back.
    GR_PickingColorTransform::Context const outerContext = m_pickContext;
    bool const outerBegun = m_pickBegun;
    if (m_picking)
        builder = MakeBuilder(ops, Factory::FramePoint(m_level, -2));
    if (!builder)
        return;
    // While picking the ring keeps the pick colour MakeBuilder set.
    if (!m_picking)
        SetColor(builder, m_colour);
    VS_Matrix const model = BuilderModel(builder);
    VS_Vector const w = model.TransformVector(ToVector(m_peg->GetPegMotionPathValueAt(frame)));
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());
    VS_Vector const v = PixelOffset(ops, w, 0, radiusPixels);
    double const r = std::sqrt(static_cast<double>(DotProduct(v, v)));
    VS_Matrix const& view = ops.GetViewMatrix();
    VS_Vector const normal(view.m[8], view.m[9], view.m[10]);
    VU_Circle().BuildThick(builder, w, normal, r, 4, static_cast<float>(r / 3.0));
    ops.SetModelMatrix(model);
    EndBuilder(ops, builder);
    m_pickContext = outerContext;
    m_pickBegun = outerBegun;
}
