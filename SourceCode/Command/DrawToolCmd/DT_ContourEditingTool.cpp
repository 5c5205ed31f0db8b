#include "DT_ContourEditingTool.h"

#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingAids.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_PickableObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"
#include "VU_RendUtils.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
constexpr double kRound = 1.0 / 1024.0;
// Beyond this many piece ends a joint ring is taken to be broken.
constexpr int kRingLimit = 4096;
VS_RGBA const kBlue(64, 128, 255, 255);
VS_RGBA const kWhite(255, 255, 255, 255);
VS_RGBA const kHandleRed(255, 64, 64, 255);
VS_RGBA const kPivotGreen(32, 200, 32, 255);

using AnchorPick = GR_AnchorData<GR_Point2d>;
using HandlePick = GR_AnchorData<std::pair<GR_Point2d, GR_Point2d>>;
using ComponentPick = GR_AnchorData<std::pair<GR_Layer*, GR_Contour*>>;

GR_Point2d Rounded(GR_Point2d p)
{
    return p.Round(kRound);
}

VS_Vector ToVector(GR_Point2d const& p)
{
    return VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

// Calls f for every piece end round the joint of `start`, starting with it.
template <class F> void ForEachInRing(GR_BezierAccess const& start, F&& f)
{
    GR_BezierAccess current = start;
    for (int i = 0; i < kRingLimit; ++i)
    {
        f(current);
        current = current.GetRightTurn();
        if (current == start)
            return;
    }
}

// The indices of a piece's points: at the access's end, next to it, next to the other end, at the other end.
void PieceIndices(GR_BezierAccess const& access, unsigned degree, unsigned& at, unsigned& near, unsigned& far,
                  unsigned& other)
{
    if (access.GetStrokeExtremity() == GR_StrokeEnd::Start)
    {
        at = 0;
        near = degree >= 1 ? 1 : 0;
        far = degree >= 1 ? degree - 1 : 0;
        other = degree;
    }
    else
    {
        at = degree;
        near = degree >= 1 ? degree - 1 : 0;
        far = degree >= 1 ? 1 : 0;
        other = 0;
    }
}

double Fold(double angle)
{
    double const pi = std::numbers::pi;
    while (angle > pi)
        angle -= 2.0 * pi;
    while (angle <= -pi)
        angle += 2.0 * pi;
    return angle;
}

// A stable order of strokes for the direction of a bridge.
bool StrokeBefore(GR_VectorStroke const* a, GR_VectorStroke const* b)
{
    if (a == b)
        return false;
    if (!a || !b)
        return a == nullptr;
    if (a->GetOrderKey() != b->GetOrderKey())
        return a->GetOrderKey() < b->GetOrderKey();
    return std::less<GR_VectorStroke const*>()(a, b);
}

GR_StrokeData* CopyOfStroke(GR_VectorStroke const& stroke, GR_BezierPath2d const& path)
{
    auto* const data = new GR_StrokeData();
    stroke.CopyAttributes(*data);
    data->SetPath(path);
    return data;
}

void FreeRecords(DT_ContourEditingTool::NewStrokes const& records)
{
    for (auto const& [layer, data] : records)
        delete data;
}
} // namespace

// --- anchors ---

DT_ContourEditingTool::AnchorPointsCanvasObj::AnchorPointsCanvasObj(AnchorPointsCanvasObj const& other)
    : CCanvasObj(), accesses(other.accesses), selected(other.selected)
{
}

DT_ContourEditingTool::AnchorPointsCanvasObj::~AnchorPointsCanvasObj() = default;

GR_Point2d DT_ContourEditingTool::AnchorPointsCanvasObj::GetPoint() const
{
    return accesses.empty() ? GR_Point2d() : accesses.begin()->first.GetJointPosition();
}

GR_Point2d DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoint(GR_BezierAccess const& access)
{
    if (access.GetDegree() == 1)
        return access.GetOtherExtremity().GetJointPosition();
    return access.GetControlPoint();
}

std::pair<GR_Vector2d, GR_Point2d>
DT_ContourEditingTool::AnchorPointsCanvasObj::GetOrderedControlPoint(GR_BezierAccess const& access)
{
    GR_Point2d const joint = access.GetJointPosition();
    GR_Vector2d direction = access.GetControlPoint() - joint;
    if (direction.IsZero())
        direction = access.GetOtherExtremity().GetJointPosition() - joint;
    return {direction, joint + direction};
}

bool DT_ContourEditingTool::AnchorPointsCanvasObj::ControlPointOrdering::operator()(
    std::pair<GR_Vector2d, GR_Point2d> const& a, std::pair<GR_Vector2d, GR_Point2d> const& b) const
{
    return GR_Vector2d::VectorLessSignedAngle()(a.first, b.first);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoints(PointGroups& groups) const
{
    groups.clear();
    for (auto const& [access, handle] : accesses)
        groups[access.GetControlPoint()].push_back(access);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::GetControlPoints(OrderedGroups& groups) const
{
    groups.clear();
    for (auto const& [access, handle] : accesses)
        groups[GetOrderedControlPoint(access)].push_back(access);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::BuildListOfControlPointToDraw(
    std::list<std::pair<int, GR_Point2d>>& out) const
{
    int index = 0;
    for (auto const& [access, handle] : accesses)
    {
        if (handle.shown)
            out.emplace_back(index, GetControlPoint(access));
        ++index;
    }
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::Draw(CGraphicOps& ops)
{
    bool curved = false;
    for (auto const& [access, handle] : accesses)
        curved = curved || access.GetDegree() != 1;
    if (curved)
        DrawControlPoints(ops);
    bool const picking = ops.GetPickMode() == CGraphicOps::ePicking;
    VU_RendUtils::DrawFixedSizeFilledSquare(ops, ToVector(GetPoint()), 0.0, kBlue, selected ? kWhite : kBlue,
                                            picking ? 6.0 : 5.0);
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::DrawControlPoints(CGraphicOps& ops)
{
    OrderedGroups groups;
    GetControlPoints(groups);
    if (groups.empty())
        return;
    GR_Point2d const p = GetPoint();
    bool const picking = ops.GetPickMode() == CGraphicOps::ePicking;
    if (!picking)
    {
        GR_LayerRenderer renderer;
        for (auto const& [key, list] : groups)
        {
            Handle const& first = accesses.at(list.front());
            if (!first.shown)
                continue;
            GR_BezierPath2d line;
            line.Append(p, true);
            line.Append(key.second, true);
            renderer.DrawBezierPath(ops, line, kBlue, true, 0.0f, 1.0f);
            if (!(first.position == key.second))
            {
                GR_BezierPath2d moved;
                moved.Append(recorded, true);
                moved.Append(first.position, true);
                renderer.DrawBezierPath(ops, moved, kBlue, true, 0.0f, 1.0f);
            }
        }
    }
    double const diameter = picking ? 7.0 : 6.0;
    for (auto const& [key, list] : groups)
    {
        Handle const& first = accesses.at(list.front());
        if (!first.shown)
            continue;
        VU_RendUtils::DrawFixedSizeFilledCircle(ops, ToVector(key.second), kBlue, kHandleRed, diameter);
        if (!picking && !(first.position == key.second))
            VU_RendUtils::DrawFixedSizeFilledCircle(ops, ToVector(first.position), kBlue, kHandleRed,
                                                    diameter);
    }
}

void DT_ContourEditingTool::AnchorPointsCanvasObj::BuildChangedBezier(AnchorMap const& anchors,
                                                                      PointSet const& positions,
                                                                      Changes& changed, bool spread)
{
    changed.clear();
    for (GR_Point2d const& position : positions)
    {
        auto const it = anchors.find(position);
        if (it == anchors.end())
            continue;
        for (auto const& [x, handle] : it->second.accesses)
        {
            GR_Bezier2d piece(0, GR_Constants::Closed, GR_Constants::Closed);
            x.GetBezier(piece);
            if (piece.GetDegree() == 0)
                continue;
            GR_BezierAccess const o = x.GetOtherExtremity();
            auto const far = anchors.find(o.GetJointPosition());
            GR_Point2d farRecorded = o.GetJointPosition();
            GR_Point2d farHandle = o.GetControlPoint();
            if (far != anchors.end())
            {
                farRecorded = far->second.recorded;
                auto const h = far->second.accesses.find(o);
                if (h != far->second.accesses.end())
                    farHandle = h->second.position;
            }
            if (spread || piece.GetDegree() != 1)
            {
                if (piece.GetDegree() < 3)
                    piece.IncrementDegree(3 - piece.GetDegree());
                unsigned at = 0, near = 0, farIndex = 0, other = 0;
                PieceIndices(x, piece.GetDegree(), at, near, farIndex, other);
                piece.SetPoint(at, it->second.recorded);
                piece.SetPoint(near, handle.position);
                piece.SetPoint(farIndex, farHandle);
                piece.SetPoint(other, farRecorded);
            }
            else
            {
                unsigned at = 0, near = 0, farIndex = 0, other = 0;
                PieceIndices(x, 1, at, near, farIndex, other);
                piece.SetPoint(at, it->second.recorded);
                piece.SetPoint(other, farRecorded);
            }
            changed.insert_or_assign(x, std::make_pair(position, piece));
        }
    }
}

// --- components ---

DT_ContourEditingTool::SelectedComponentCanvasObj::~SelectedComponentCanvasObj() = default;

bool DT_ContourEditingTool::SelectedComponentCanvasObj::operator<(
    SelectedComponentCanvasObj const& other) const
{
    std::less<void const*> less;
    if (m_layer != other.m_layer)
        return less(m_layer, other.m_layer);
    return less(m_contour, other.m_contour);
}

void DT_ContourEditingTool::SelectedComponentCanvasObj::Draw(CGraphicOps& ops)
{
    if (!m_layer || !m_contour)
        return;
    std::set<GR_VectorStroke*> strokes;
    m_contour->GetComponentStrokes(strokes);
    for (GR_VectorStroke const* const stroke : strokes)
        DT_Util::DT_DrawBezierPath(stroke->GetBezierPath()).Draw(ops);
}

// --- the tool ---

DT_ContourEditingTool::DT_ContourEditingTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_ContourEditingTool::~DT_ContourEditingTool()
{
    m_recorder.reset();
    m_segmentStroke = nullptr;
    m_segmentDrag = false;
    FlushSelection(true, true, true, true);
}

GR_Point2d DT_ContourEditingTool::ModelPoint(UT_Point const& point) const
{
    GR_Point2d model;
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        ops->DeviceToModel(point, model);
    return model;
}

double DT_ContourEditingTool::PixelsToModel(double pixels) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    return ops ? ops->DeviceToModel(pixels) : pixels;
}

bool DT_ContourEditingTool::IsSupportingFeature(Feature feature)
{
    return (int(feature) & ~(eDeleteSelection | eSmoothSelection | eOwnSelection)) == 0;
}

bool DT_ContourEditingTool::SelectionExist()
{
    return !m_anchors.empty();
}

void DT_ContourEditingTool::SetEmptySelection()
{
    DeselectAll();
}

void DT_ContourEditingTool::DeselectAll()
{
    for (auto& [key, anchor] : m_anchors)
        anchor.selected = false;
    FlushSelection(true, true, true, true);
}

bool DT_ContourEditingTool::SelectAll()
{
    GR_DrawingAccess* const access = GetDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return false;
    for (GR_Layer* const layer : drawing->GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            AddSelectedComponent(layer, it.GetContour(), false);
    if (m_anchors.empty())
        return false;
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
    {
        m_moveSet.insert(it->first);
        SetSelectionStatusOfAnchor(it, true);
    }
    return true;
}

void DT_ContourEditingTool::ResetTool()
{
    m_recorder.reset();
    m_segmentStroke = nullptr;
    m_segmentDrag = false;
    m_dragMode = 0;
    DeselectAll();
}

bool DT_ContourEditingTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (!key.escapeKey())
        return false;
    ResetTool();
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
    return true;
}

void DT_ContourEditingTool::FlushSelection(bool clearComponents, bool clearAnchors, bool clearHandle,
                                           bool clearReference)
{
    if (clearAnchors)
    {
        ClearSelection();
        m_anchors.clear();
    }
    if (clearComponents)
        m_components.clear();
    if (clearHandle)
    {
        m_pickedHandle.reset();
        m_spread = false;
    }
    if (clearReference)
        m_reference.reset();
    m_componentDrag = false;
}

void DT_ContourEditingTool::ClearSelection()
{
    m_segmentStroke = nullptr;
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
        SetSelectionStatusOfAnchor(it, false);
    m_moveSet.clear();
}

bool DT_ContourEditingTool::ComponentIsSelected(GR_Layer* layer, GR_Contour* contour) const
{
    return m_components.count(SelectedComponentCanvasObj(layer, contour)) != 0;
}

void DT_ContourEditingTool::BuildListOfAnchorPointsForComponent(AnchorMap& map, GR_Contour const& contour)
{
    // Every piece end of every stroke of the component, which is every end the walks round the component's
    // contours meet.
    std::set<GR_VectorStroke*> strokes;
    contour.GetComponentStrokes(strokes);
    for (GR_VectorStroke* const stroke : strokes)
    {
        int const pieces = stroke->GetBezierPath().GetNumPieces();
        for (int k = 0; k < pieces; ++k)
            for (GR_StrokeEnd::StrokeExtremity const e : {GR_StrokeEnd::Start, GR_StrokeEnd::End})
            {
                GR_BezierAccess const end(GR_StrokeEnd(stroke, e), unsigned(k));
                GR_Point2d const joint = end.GetJointPosition();
                AnchorPointsCanvasObj& anchor = map[joint];
                anchor.accesses[end] = AnchorPointsCanvasObj::Handle{false, end.GetControlPoint()};
                anchor.recorded = joint;
            }
    }
}

void DT_ContourEditingTool::AddSelectedComponent(GR_Layer* layer, GR_Contour* contour, bool replace)
{
    if (!layer || !contour)
        return;
    bool const wasSelected = ComponentIsSelected(layer, contour);
    AnchorMap own;
    BuildListOfAnchorPointsForComponent(own, *contour);
    if (!replace)
    {
        m_components.insert(SelectedComponentCanvasObj(layer, contour));
        if (!wasSelected)
            for (auto& [key, anchor] : own)
                m_anchors.emplace(key, anchor).first->second.recorded = anchor.recorded;
        return;
    }
    if (wasSelected)
    {
        for (auto it = m_anchors.begin(); it != m_anchors.end();)
            it = own.count(it->first) ? std::next(it) : m_anchors.erase(it);
        for (auto& [key, anchor] : own)
            m_anchors.emplace(key, anchor).first->second.recorded = anchor.recorded;
    }
    else
    {
        m_anchors = own;
        for (auto& [key, anchor] : m_anchors)
            anchor.recorded = key;
    }
    for (auto it = m_moveSet.begin(); it != m_moveSet.end();)
        it = m_anchors.count(*it) ? std::next(it) : m_moveSet.erase(it);
    m_components.clear();
    m_components.insert(SelectedComponentCanvasObj(layer, contour));
}

void DT_ContourEditingTool::RemoveSelectedComponent(GR_Layer* layer, GR_Contour* contour)
{
    if (!contour)
        return;
    m_components.erase(SelectedComponentCanvasObj(layer, contour));
    AnchorMap own;
    BuildListOfAnchorPointsForComponent(own, *contour);
    for (auto const& [key, anchor] : own)
    {
        m_anchors.erase(key);
        m_moveSet.erase(key);
    }
}

void DT_ContourEditingTool::SetSelectionStatusOfAnchor(AnchorMap::iterator anchor, bool selected)
{
    if (anchor == m_anchors.end() || anchor->second.selected == selected)
        return;
    anchor->second.selected = selected;
    for (auto& [access, handle] : anchor->second.accesses)
    {
        anchor->second.recorded = access.GetJointPosition();
        handle.shown = selected;
        ForEachInRing(access,
                      [&](GR_BezierAccess const& ring)
                      {
                          GR_BezierAccess const other = ring.GetOtherExtremity();
                          auto const far = m_anchors.find(other.GetJointPosition());
                          if (far == m_anchors.end())
                              return;
                          for (auto& [farAccess, farHandle] : far->second.accesses)
                              if (farAccess.IsSameBezier(ring) && farAccess == other)
                                  farHandle.shown = selected;
                      });
    }
}

void DT_ContourEditingTool::SelectAllComponentsContainingThisPoint(GR_Point2d const& point)
{
    double const h = 1.0 / 2048.0;
    GR_BezierPath2d square;
    square.Append(GR_Point2d(point.x - h, point.y - h), true);
    square.Append(GR_Point2d(point.x + h, point.y - h), true);
    square.Append(GR_Point2d(point.x + h, point.y + h), true);
    square.Append(GR_Point2d(point.x - h, point.y + h), true);
    square.Append(GR_Point2d(point.x - h, point.y - h), true);
    std::set<GR_VectorStroke*> strokes;
    if (GR_DrawingAccess const* const access = GetDrawingAccess())
        access->GetIntersectingVectorStroke(square, strokes, false);
    if (strokes.empty())
        FlushSelection(true, true, true, true);
    else
        SelectComponentFromStrokes(strokes, square);
}

void DT_ContourEditingTool::SelectComponentFromStrokes(std::set<GR_VectorStroke*> const& strokes,
                                                       GR_BezierPath2d const& path)
{
    for (GR_VectorStroke* const stroke : strokes)
        if (GR_Layer* const layer = stroke->GetLayer())
            if (GR_Contour* const component = layer->FindComponent(stroke))
                AddSelectedComponent(layer, component, false);
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
        if (path.IsContaining(it->second.GetPoint(), GR_Constants::FillType(1)))
        {
            m_moveSet.insert(it->first);
            SetSelectionStatusOfAnchor(it, true);
        }
}

void DT_ContourEditingTool::BuildListOfSelectedAnchors(PointSet& out) const
{
    for (auto const& [key, anchor] : m_anchors)
        if (anchor.selected)
            out.insert(key);
}

void DT_ContourEditingTool::AddAnchorsBoundToControlHandleToSelection(PointSet& set) const
{
    if (!m_pickedHandle)
        return;
    auto const it = m_anchors.find(m_pickedHandle->first);
    if (it == m_anchors.end())
        return;
    for (auto const& [access, handle] : it->second.accesses)
        set.insert(access.GetOtherExtremity().GetJointPosition());
}

// --- snapping and picking ---

GR_Point2d DT_ContourEditingTool::Snap(UT_Point const& point) const
{
    GR_Point2d const model = ModelPoint(point);
    GR_DrawingAccess const* const access = GetDrawingAccess();
    if (m_snapDistance == 0 || !m_context->GetSettings().GetSnapToContour() || !access)
        return model;
    double const distance = PixelsToModel(double(m_snapDistance));
    std::pair<GR_VectorStroke*, double> near(nullptr, 0.0);
    if (access->GetClosestPoint(model, distance * distance, near) && near.first)
        return near.first->GetBezierPath().EvaluateAndRound(near.second);
    return model;
}

GR_PickableObj* DT_ContourEditingTool::PickGeometricalyAt(UT_Point const& point)
{
    double const t = PixelsToModel(7.0);
    double const limit = t * t;
    GR_Point2d const p = ModelPoint(point);

    double best = limit;
    AnchorMap::const_iterator anchor = m_anchors.end();
    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
    {
        double const d = it->second.GetPoint().GetDistanceSq(p);
        if (d < best)
        {
            best = d;
            anchor = it;
        }
    }
    if (anchor != m_anchors.end())
        return new AnchorPick(anchor->first);

    best = limit;
    bool handleFound = false;
    std::pair<GR_Point2d, GR_Point2d> handle;
    for (auto const& [key, entry] : m_anchors)
    {
        std::list<std::pair<int, GR_Point2d>> handles;
        entry.BuildListOfControlPointToDraw(handles);
        for (auto const& [index, position] : handles)
        {
            double const d = position.GetDistanceSq(p);
            if (d < best)
            {
                best = d;
                handle = {entry.GetPoint(), position};
                handleFound = true;
            }
        }
    }
    if (handleFound)
        return new HandlePick(handle);

    GR_DrawingAccess const* const access = GetDrawingAccess();
    std::pair<GR_VectorStroke*, double> near(nullptr, 0.0);
    if (access && access->GetCurrentDrawing() && access->GetClosestPoint(p, limit, near) && near.first)
        if (GR_Layer* const layer = near.first->GetLayer())
            return new ComponentPick(std::make_pair(layer, layer->FindComponent(near.first)));
    return nullptr;
}

// --- drawing ---

void DT_ContourEditingTool::Draw(CGraphicOps& ops)
{
    // The editor picks by distance (PickGeometricalyAt): its figures carry no pickable objects, and drawn
    // into a picking pass their colours would read as objects that are not there.
    if (ops.IsPicking())
        return;
    if (m_componentDrag && !(m_last == m_press))
    {
        GR_Vector2d const shift = m_snapped - ModelPoint(m_press);
        VS_Matrix const saved = ops.GetModelMatrix();
        VS_Matrix const moved = VS_Matrix::CreateTranslate(VS_Vector(static_cast<float>(shift.x),
                                                                     static_cast<float>(shift.y), 0.0f)) *
                                saved;
        ops.SetModelMatrix(moved);
        DrawToolControls(ops);
        ops.SetModelMatrix(saved);
    }
    else
    {
        DrawToolControls(ops);
    }
    if (m_segmentDrag && m_segmentStroke && m_segmentPieceValid)
    {
        GR_BezierPath2d path;
        path.Append(m_segmentPiece);
        DT_Util::DT_DrawBezierPath(path).Draw(ops);
    }
}

void DT_ContourEditingTool::DrawToolControls(CGraphicOps& ops)
{
    bool const picking = ops.GetPickMode() == CGraphicOps::ePicking;
    if (picking)
        if (GR_DrawingAccess const* const access = GetDrawingAccess())
            if (GR_VectorDrawingObj const* const drawing = access->GetCurrentDrawing())
                for (GR_Layer* const layer : drawing->GetLayers())
                    for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
                        SelectedComponentCanvasObj(layer, it.GetContour()).Draw(ops);
    for (SelectedComponentCanvasObj component : m_components)
        component.Draw(ops);
    if (!picking && (m_pickedHandle || m_reference))
    {
        PointSet set = m_moveSet;
        AddAnchorsBoundToControlHandleToSelection(set);
        AnchorPointsCanvasObj::Changes changes;
        AnchorPointsCanvasObj::BuildChangedBezier(m_anchors, set, changes, m_spread);
        for (auto const& [access, change] : changes)
        {
            GR_BezierPath2d path;
            path.Append(change.second);
            DT_Util::DT_DrawBezierPath(path).Draw(ops);
        }
    }
    for (auto& [key, anchor] : m_anchors)
        anchor.Draw(ops);
    if (!picking && PL_Keyboard::Flags(true).IsShiftPressed())
        VU_RendUtils::DrawFixedSizeFilledSquare(ops, ToVector(m_pivot), 0.0, kPivotGreen, kPivotGreen, 5.0);
}

RM_CursorManagerInterface::Cursor DT_ContourEditingTool::GetCursor(UT_Point const& point)
{
    using Cursor = RM_CursorManagerInterface::Cursor;
    if (m_dragMode == 1)
        return Cursor(48);
    if (m_dragMode == 2)
        return Cursor(35);
    if (m_dragMode == 3 || m_dragMode == 4)
        return Cursor(36);
    PL_Keyboard::Flags const keys(true);
    std::unique_ptr<GR_PickableObj> const pick(PickGeometricalyAt(point));
    if (dynamic_cast<AnchorPick*>(pick.get()))
        return Cursor(keys.ContourEditorBreakHandle() ? 37 : 38);
    if (dynamic_cast<HandlePick*>(pick.get()))
        return Cursor(keys.ContourEditorBreakHandle() ? 39 : 40);
    if (dynamic_cast<ComponentPick*>(pick.get()))
    {
        if (keys.ContourEditorAddControlPoint())
            return Cursor(41);
        return Cursor(keys.ContourEditorBreakHandle() ? 42 : 19);
    }
    return Cursor(keys.IsLassoKeyPressed() ? 48 : 35);
}

void DT_ContourEditingTool::Redraw()
{
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
}

void DT_ContourEditingTool::DrawOnOverlay()
{
    // Anchors moved by the current transformation: their recorded positions and handles follow it, which is
    // also what a release commits.
    if (m_reference)
        for (GR_Point2d const& key : m_moveSet)
        {
            auto const it = m_anchors.find(key);
            if (it == m_anchors.end())
                continue;
            it->second.recorded = Rounded(m_current.Transform(it->second.GetPoint()));
            for (auto& [access, handle] : it->second.accesses)
                handle.position =
                    Rounded(m_current.Transform(AnchorPointsCanvasObj::GetControlPoint(access)));
        }
    CCanvas* const canvas = m_context->GetCanvas();
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!canvas || !ops)
        return;
    class Adapter : public CCanvasObj
    {
    public:
        explicit Adapter(DT_ContourEditingTool& tool) : m_tool(tool) {}
        void Draw(CGraphicOps& o) override { m_tool.Draw(o); }

    private:
        DT_ContourEditingTool& m_tool;
    } adapter(*this);
    canvas->DrawOverlay(*ops, *ops, adapter, false);
}

// --- storing the selection ---

bool DT_ContourEditingTool::StoreSelection(CPersistentStore& store)
{
    store << static_cast<unsigned int>(m_anchors.size());
    for (auto const& [key, anchor] : m_anchors)
    {
        GR_Point2d const p = Rounded(anchor.recorded);
        store << p.x << p.y << anchor.selected;
    }
    return !m_anchors.empty();
}

bool DT_ContourEditingTool::RestoreSelection(CPersistentStore& store)
{
    FlushSelection(true, true, true, true);
    // x, y and the flag: 17 bytes an anchor.
    unsigned int const count = store.ReadCount(17);
    std::set<SelectionItem> items;
    for (unsigned int i = 0; i < count; ++i)
    {
        SelectionItem item;
        store >> item.point.x >> item.point.y >> item.selected;
        if (std::isfinite(item.point.x) && std::isfinite(item.point.y))
            items.insert(item);
    }
    GR_DrawingAccess const* const access = GetDrawingAccess();
    if (!access || !access->GetCurrentDrawing() || items.empty())
        return false;
    RestoreSelection(items);
    return true;
}

void DT_ContourEditingTool::StoreSelection(std::set<SelectionItem>& items) const
{
    items.clear();
    for (auto const& [key, anchor] : m_anchors)
        items.insert(SelectionItem{Rounded(anchor.recorded), anchor.selected});
}

void DT_ContourEditingTool::RestoreSelection(std::set<SelectionItem> const& items)
{
    FlushSelection(true, true, true, true);
    GR_DrawingAccess const* const access = GetDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return;
    for (SelectionItem const& item : items)
    {
        // A point that no longer meets a stroke brings nothing back, and takes away nothing already back.
        double const h = 1.0 / 2048.0;
        GR_BezierPath2d square;
        square.Append(GR_Point2d(item.point.x - h, item.point.y - h), true);
        square.Append(GR_Point2d(item.point.x + h, item.point.y - h), true);
        square.Append(GR_Point2d(item.point.x + h, item.point.y + h), true);
        square.Append(GR_Point2d(item.point.x - h, item.point.y + h), true);
        square.Append(GR_Point2d(item.point.x - h, item.point.y - h), true);
        std::set<GR_VectorStroke*> strokes;
        access->GetIntersectingVectorStroke(square, strokes, false);
        if (strokes.empty())
            continue;
        SelectComponentFromStrokes(strokes, square);
        SetSelectionStatusOfAnchor(m_anchors.find(item.point), false);
    }
    m_moveSet.clear();
    for (SelectionItem const& item : items)
    {
        if (!item.selected)
            continue;
        auto const it = m_anchors.find(item.point);
        if (it == m_anchors.end())
            continue;
        SetSelectionStatusOfAnchor(it, true);
        m_moveSet.insert(it->first);
    }
}

// --- pointer gestures ---

void DT_ContourEditingTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    m_base.Identity();
    m_current.Identity();
    m_transformMode = 0;
    m_press = m_last = point;
    m_moved = false;
    m_snapped = Snap(point);
    m_dragMode = 0;

    std::unique_ptr<GR_PickableObj> pick(PickGeometricalyAt(point));
    bool const shift = flags.IsShiftPressed();
    if (!pick && !shift)
        FlushSelection(true, true, true, true);
    else
        FlushSelection(false, false, true, true);
    if (!pick && !shift)
        if (m_context->GetManager().PickCurrentPageElement(point, true, true))
            pick.reset(PickGeometricalyAt(point));

    m_segmentStroke = nullptr;
    m_segmentDrag = false;
    m_segmentPieceValid = false;
    for (auto& [key, anchor] : m_anchors)
    {
        anchor.recorded = anchor.GetPoint();
        for (auto& [access, handle] : anchor.accesses)
            handle.position = access.GetControlPoint();
    }

    GR_Point2d const model = ModelPoint(point);
    double const near10 = PixelsToModel(10.0);
    GR_DrawingAccess const* const access = GetDrawingAccess();
    auto closest = [&](std::pair<GR_VectorStroke*, double>& near)
    { return access && access->GetClosestPoint(model, near10 * near10, near) && near.first; };

    if (auto const* const component = dynamic_cast<ComponentPick*>(pick.get()))
    {
        GR_Layer* const layer = component->GetData().first;
        GR_Contour* const contour = component->GetData().second;
        bool const command = PL_Keyboard::Flags(true).ContourEditorBreakHandle();
        std::pair<GR_VectorStroke*, double> near(nullptr, 0.0);
        if (flags.ContourEditorAddControlPoint())
        {
            if (ComponentIsSelected(layer, contour) && closest(near) && near.first->GetLayer() &&
                near.first->GetLayer()->FindComponent(near.first) == contour)
                AddAnAnchorPoint(near.first, near.second);
        }
        else
        {
            if (ComponentIsSelected(layer, contour))
            {
                if (shift && !command)
                    RemoveSelectedComponent(layer, contour);
            }
            else if (contour)
            {
                std::set<GR_VectorStroke*> strokes;
                contour->GetComponentStrokes(strokes);
                bool first = true;
                for (GR_VectorStroke* const stroke : strokes)
                {
                    std::set<GR_VectorStroke*> sharing{stroke};
                    stroke->GetSharingStrokes(sharing);
                    for (GR_VectorStroke* const s : sharing)
                        if (GR_Layer* const l = s->GetLayer())
                        {
                            AddSelectedComponent(l, l->FindComponent(s), first && !shift);
                            first = false;
                        }
                }
            }
            m_componentDrag = command;
            if (!shift && !command && !m_anchors.empty() && ComponentIsSelected(layer, contour) &&
                closest(near) && near.first->GetLayer() &&
                near.first->GetLayer()->FindComponent(near.first) == contour)
            {
                double const f = std::fmod(near.second, 1.0);
                if (f < 0.025 || f > 0.975)
                {
                    ClearSelection();
                    auto nearest = m_anchors.begin();
                    double best = std::numeric_limits<double>::max();
                    for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
                    {
                        double const d = it->first.GetDistanceSq(model);
                        if (d < best)
                        {
                            best = d;
                            nearest = it;
                        }
                    }
                    GR_Point2d const key = nearest->first;
                    SelectAllComponentsContainingThisPoint(key);
                    m_moveSet.insert(key);
                    m_reference = std::make_unique<GR_Point2d>(key);
                }
                else
                {
                    m_segmentStroke = near.first;
                    m_segmentParameter = near.second;
                    m_segmentDrag = true;
                    m_segmentPieceValid = false;
                }
            }
        }
        Redraw();
    }
    else if (auto const* const anchorPick = dynamic_cast<AnchorPick*>(pick.get()))
    {
        GR_Point2d const a = anchorPick->GetData();
        bool const wasMoved = m_moveSet.count(a) != 0;
        SelectAllComponentsContainingThisPoint(a);
        if (!wasMoved)
            m_moveSet.erase(a);
        SetSelectionStatusOfAnchor(m_anchors.find(a), true);
        if (flags.ContourEditorBreakHandle())
        {
            ClearSelection();
            m_moveSet = {a};
            m_pickedHandle = std::make_unique<std::pair<GR_Point2d, GR_Point2d>>(a, a);
            m_spread = true;
            m_dragMode = 4;
        }
        else
        {
            if (!shift && !m_moveSet.count(a))
            {
                ClearSelection();
                // The anchor pressed is what is selected now, also after the edit a drag makes.
                SetSelectionStatusOfAnchor(m_anchors.find(a), true);
            }
            if (!shift)
                m_moveSet.insert(a);
            m_reference = std::make_unique<GR_Point2d>(a);
        }
        Redraw();
    }
    else if (auto const* const handlePick = dynamic_cast<HandlePick*>(pick.get()))
    {
        m_pickedHandle = std::make_unique<std::pair<GR_Point2d, GR_Point2d>>(handlePick->GetData());
        GR_Point2d const a = handlePick->GetData().first;
        if (m_anchors.count(a))
        {
            SelectAllComponentsContainingThisPoint(a);
            m_moveSet = {a};
            SetSelectionStatusOfAnchor(m_anchors.find(a), true);
        }
        Redraw();
    }
    else
    {
        if (shift)
            m_pivot = model;
        if (PL_Keyboard::Flags(true).IsLassoKeyPressed())
        {
            m_recorder = std::make_unique<DT_LassoRecorder>();
            m_dragMode = 1;
        }
        else
        {
            m_recorder = std::make_unique<DT_RectRecorder>();
            m_dragMode = 2;
        }
        m_recorder->OnLButtonDown(point);
    }
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
}

unsigned int DT_ContourEditingTool::SegmentPieceIndex() const
{
    if (!m_segmentStroke)
        return 0;
    int const n = m_segmentStroke->GetBezierPath().GetNumPointsOnCurve();
    int k = int(std::floor(m_segmentParameter));
    if (k < 0)
        k = 0;
    if (k >= n - 1)
        k = n - 2;
    return unsigned(std::max(k, 0));
}

void DT_ContourEditingTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*,
                                        unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const& latest = points[count - 1];
    if (!m_moved)
    {
        if (std::abs(latest.x - m_press.x) <= 2 && std::abs(latest.y - m_press.y) <= 2)
            return;
        m_moved = true;
    }
    if (m_segmentDrag)
    {
        if (!m_segmentStroke)
            return;
        GR_BezierPath2d const& path = m_segmentStroke->GetBezierPath();
        GR_Point2d const p = path.EvaluateAndRound(m_segmentParameter);
        path.GetBezier(int(SegmentPieceIndex()), m_segmentPiece);
        m_last = latest;
        m_snapped = Snap(m_last);
        GR_Point2d const m = ModelPoint(m_last);
        if (m_segmentPiece.GetDegree() < 3)
            m_segmentPiece.IncrementDegree(3 - m_segmentPiece.GetDegree());
        GR_Vector2d const pull = (m - p) * 1.25;
        m_segmentPiece.SetPoint(1, m_segmentPiece.GetPoint(1) + pull);
        m_segmentPiece.SetPoint(2, m_segmentPiece.GetPoint(2) + pull);
        m_segmentPieceValid = true;
        DrawOnOverlay();
        return;
    }
    m_last = latest;
    m_snapped = Snap(m_last);
    UpdateCurrentTransformation(flags.IsShiftPressed(), flags.IsAlternatePressed());
    if (m_recorder)
    {
        m_recorder->OnMouseMove(points, count);
        CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
        DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
        if (overlay && GetCurrentGrOps())
            m_recorder->Draw(*GetCurrentGrOps(), *overlay);
        return;
    }
    if (m_last == m_press)
        return;
    if (m_pickedHandle)
        MovePickedControlPointsTo(ModelPoint(points[0]));
    else if (m_reference && m_moved)
        m_moveSet.insert(*m_reference);
    m_dragMode = 3;
    if (!m_pickedHandle && !m_reference && !m_componentDrag)
        return;
    DrawOnOverlay();
}

void DT_ContourEditingTool::UpdateCurrentTransformation(bool shift, bool alt)
{
    int const mode = alt ? 2 : (shift ? 1 : 0);
    if (mode != m_transformMode)
    {
        m_transformMode = mode;
        m_base = m_current;
        m_press = m_last;
        m_snapped = Snap(m_last);
    }
    m_current = m_base;
    GR_Point2d const p0 = ModelPoint(m_press);
    GR_Point2d const s = m_snapped;
    GR_Point2d const c = m_pivot;
    GR_Vector2d const toCentre(-c.x, -c.y);
    GR_Vector2d const back(c.x, c.y);
    if (m_transformMode == 0)
    {
        if (!(m_last == m_press))
            m_current *= GR_Matrix2x3::CreateTranslate(s - p0);
    }
    else if (m_transformMode == 1)
    {
        GR_Vector2d u = p0 - c;
        GR_Vector2d w = s - c;
        u = u.IsZero() ? GR_Vector2d(1.0, 0.0) : u.GetNormalizedVector();
        w = w.IsZero() ? GR_Vector2d(1.0, 0.0) : w.GetNormalizedVector();
        double const angle = std::atan2(u.Cross(w), u.Dot(w));
        m_current *= GR_Matrix2x3::CreateTranslate(toCentre);
        m_current *= GR_Matrix2x3::CreateRotate(angle);
        m_current *= GR_Matrix2x3::CreateTranslate(back);
    }
    else
    {
        double r0 = (p0 - c).GetLength();
        if (r0 < 100.0)
            r0 = 100.0;
        double const f = (s - c).GetLength() / r0;
        m_current *= GR_Matrix2x3::CreateTranslate(toCentre);
        m_current *= GR_Matrix2x3::CreateScale(GR_Vector2d(f, f));
        m_current *= GR_Matrix2x3::CreateTranslate(back);
    }
}

void DT_ContourEditingTool::MovePickedControlPointsTo(GR_Point2d const& q)
{
    if (!m_pickedHandle)
        return;
    auto const it = m_anchors.find(m_pickedHandle->first);
    if (it == m_anchors.end())
        return;
    AnchorPointsCanvasObj& anchor = it->second;
    GR_Point2d const a = m_pickedHandle->first;
    if (m_spread)
    {
        AnchorPointsCanvasObj::OrderedGroups groups;
        anchor.GetControlPoints(groups);
        std::size_t const n = groups.size();
        GR_Vector2d const v = q - a;
        std::size_t k = 0;
        for (auto const& [key, list] : groups)
        {
            GR_Vector2d const turned = v.GetRotatedVector(double(k) * 2.0 * std::numbers::pi / double(n));
            for (GR_BezierAccess const& access : list)
                anchor.accesses[access].position = a + turned;
            ++k;
        }
        return;
    }
    AnchorPointsCanvasObj::PointGroups groups;
    anchor.GetControlPoints(groups);
    if (groups.empty())
        return;
    auto dragged = groups.find(m_pickedHandle->second);
    if (dragged == groups.end())
    {
        // A straight piece's handle is drawn at its far anchor: take the group nearest to it.
        double best = std::numeric_limits<double>::max();
        for (auto g = groups.begin(); g != groups.end(); ++g)
        {
            double const d =
                anchor.accesses[g->second.front()].position.GetDistanceSq(m_pickedHandle->second);
            if (d < best)
            {
                best = d;
                dragged = g;
            }
        }
    }
    GR_Point2d const h0 = anchor.accesses[dragged->second.front()].position;
    for (GR_BezierAccess const& access : dragged->second)
        anchor.accesses[access].position = q;
    if (!PL_Keyboard::Flags(true).ContourEditorBreakHandle() && !(h0 == a))
    {
        double const opposite = Fold((h0 - a).GetRadian() + std::numbers::pi);
        auto chosen = groups.end();
        double best = std::numeric_limits<double>::max();
        for (auto g = groups.begin(); g != groups.end(); ++g)
        {
            if (g == dragged)
                continue;
            GR_Point2d const hk = anchor.accesses[g->second.front()].position;
            if (hk == a)
                continue;
            double const d = std::abs(Fold((hk - a).GetRadian() - opposite));
            if (d < best)
            {
                best = d;
                chosen = g;
            }
        }
        if (chosen != groups.end() && best < 0.06981317007977318 && !(q == a))
        {
            double const angle = Fold((q - a).GetRadian() + std::numbers::pi);
            for (GR_BezierAccess const& access : chosen->second)
            {
                GR_Vector2d v = anchor.accesses[access].position - a;
                v.SetRadian(angle);
                anchor.accesses[access].position = a + v;
            }
        }
    }
    m_spread = false;
}

void DT_ContourEditingTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    CCanvas* const canvas = m_context->GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    m_last = point;
    m_snapped = Snap(point);

    if (m_segmentDrag && m_segmentStroke)
    {
        if (m_moved && m_segmentPieceValid)
        {
            unsigned int const k = SegmentPieceIndex();
            std::set<GR_VectorStroke*> sharing{m_segmentStroke};
            m_segmentStroke->GetSharingStrokes(sharing);
            OldStrokes oldStrokes;
            NewStrokes newStrokes;
            for (GR_VectorStroke* const stroke : sharing)
            {
                GR_BezierPath2d path = stroke->GetBezierPath();
                path.SetBezier(k, m_segmentPiece);
                oldStrokes.insert({stroke->GetLayer(), stroke});
                newStrokes.insert({stroke->GetLayer(), CopyOfStroke(*stroke, path)});
            }
            std::set<SelectionItem> items;
            StoreSelection(items);
            UpdateEachLayer(oldStrokes, newStrokes);
            RestoreSelection(items);
            Redraw();
        }
        m_segmentStroke = nullptr;
        m_segmentDrag = false;
        m_segmentPieceValid = false;
    }
    else if (m_recorder)
    {
        if (point == m_press)
        {
            if (!flags.IsShiftPressed())
                FlushSelection(true, true, true, true);
        }
        else if (CGraphicOps* const ops = GetCurrentGrOps())
        {
            m_recorder->OnLButtonUp(point);
            GR_BezierPath2d path;
            m_recorder->GetPath(*ops, path);
            std::set<GR_VectorStroke*> strokes;
            if (GR_DrawingAccess const* const access = GetDrawingAccess())
                access->GetIntersectingVectorStroke(path, strokes, false);
            if (!strokes.empty())
                SelectComponentFromStrokes(strokes, path);
            else
                FlushSelection(true, true, true, true);
        }
        Redraw();
        m_recorder.reset();
    }
    else if (!m_componentDrag)
    {
        if (m_spread && !m_moved && m_pickedHandle)
            MovePickedControlPointsTo(m_pickedHandle->first);
        if (m_pickedHandle)
        {
            // A handle pressed and let go where it was changes nothing.
            if (m_moved || m_spread)
                SynchronizeMovedControlPoints();
            Redraw();
        }
        else if (m_reference)
        {
            GR_Point2d const r = *m_reference;
            if (m_moved)
                SynchronizeMovedControlPoints();
            else if (flags.IsShiftPressed())
            {
                if (!m_moveSet.count(r))
                {
                    SelectAllComponentsContainingThisPoint(r);
                    m_moveSet.insert(r);
                    SetSelectionStatusOfAnchor(m_anchors.find(r), true);
                }
                else
                {
                    m_moveSet.erase(r);
                    SetSelectionStatusOfAnchor(m_anchors.find(r), false);
                }
            }
            else
            {
                m_moveSet.clear();
                for (auto it = m_anchors.begin(); it != m_anchors.end(); ++it)
                    SetSelectionStatusOfAnchor(it, false);
                SelectAllComponentsContainingThisPoint(r);
            }
            Redraw();
        }
    }
    else if (!(point == m_press))
    {
        TranslateAllSelectedComponent(m_snapped - ModelPoint(m_press));
        Redraw();
    }
    m_pickedHandle.reset();
    m_reference.reset();
    m_dragMode = 0;
    m_componentDrag = false;
    m_press = m_last;
}

// --- edits of the drawing ---

void DT_ContourEditingTool::UpdateEachLayer(OldStrokes const& oldStrokes, NewStrokes const& newStrokes)
{
    GR_DrawingAccess* const access = GetDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
    {
        FreeRecords(newStrokes);
        return;
    }
    std::map<GR_Layer*, std::vector<GR_VectorStroke*>> erased;
    std::map<GR_Layer*, std::vector<GR_StrokeData*>> queued;
    for (auto const& [layer, stroke] : oldStrokes)
        if (layer && stroke)
        {
            erased[layer].push_back(stroke);
            queued[layer];
        }
    for (auto const& [layer, record] : newStrokes)
    {
        if (!layer || !record)
        {
            delete record;
            continue;
        }
        erased[layer];
        std::vector<GR_StrokeData*>& list = queued[layer];
        GR_BezierPath2d reverse;
        record->GetPath().GetReverse(reverse);
        // The walks on the two sides of a boundary both bridge it, in either direction: one record keeps
        // the boundary with the side colours of both.
        bool duplicate = false;
        for (GR_StrokeData* const other : list)
        {
            bool const same = other->GetPath() == record->GetPath();
            bool const reversed = !same && other->GetPath() == reverse;
            if (!same && !reversed)
                continue;
            duplicate = true;
            for (GR_StrokeAttributes::StrokeSide const side :
                 {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
            {
                auto const from = reversed ? GR_StrokeAttributes::StrokeSide(1 - side) : side;
                if (!other->GetColor(side) && record->GetColor(from))
                    other->SetColor(side, record->GetColor(from));
            }
            break;
        }
        if (!duplicate)
        {
            std::vector<GR_VectorStroke*> const& going = erased[layer];
            for (GR_VectorStroke const* const stroke : layer->GetStrokes())
                if ((stroke->GetBezierPath() == reverse || stroke->GetBezierPath() == record->GetPath()) &&
                    std::find(going.begin(), going.end(), stroke) == going.end())
                    duplicate = true;
        }
        if (duplicate)
            delete record;
        else
            list.push_back(record);
    }

    DT_DrawingToolManager& manager = m_context->GetManager();
    if (!manager.GetSelection().Empty())
        manager.FlushSelection();
    bool existed = false;
    m_context->LoadDrawingObj(&existed);
    DT_UndoRedo* const recorder = SafeUndoRedo(*m_context);
    if (recorder)
        recorder->BeginUndo(UT_String(QObject::tr("Contour Editing")));
    FlushSelection(true, true, true, true);
    access->BeginOperations(GR_DrawingAccess::eContourEditorFill);
    for (auto& [layer, list] : queued)
    {
        for (GR_VectorStroke* const stroke : erased[layer])
            access->Erase(stroke);
        for (GR_StrokeData* const record : list)
        {
            GR_VectorStroke* const inserted = access->Insert(*record, layer);
            if (inserted)
            {
                std::set<GR_VectorStroke*> sharing;
                inserted->GetSharingStrokes(sharing);
                GR_BezierPath2d const path = inserted->GetBezierPath();
                GR_BezierPath2d reverse;
                path.GetReverse(reverse);
                for (auto const& [other, otherList] : queued)
                {
                    if (other == layer)
                        continue;
                    bool held = false;
                    for (GR_VectorStroke const* const s : sharing)
                        held = held || s->GetLayer() == other;
                    // The layer's own records already bring this boundary.
                    for (GR_StrokeData const* const own : otherList)
                        held = held || own->GetPath() == path || own->GetPath() == reverse;
                    if (held)
                        continue;
                    GR_StrokeData boundary;
                    boundary.SetPath(path);
                    boundary.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
                    access->Insert(boundary, other);
                }
            }
        }
    }
    access->EndOperations(true);
    for (auto& [layer, list] : queued)
        for (GR_StrokeData* const record : list)
            delete record;
    if (recorder)
        recorder->EndUndo();
}

void DT_ContourEditingTool::SynchronizeMovedControlPoints()
{
    PointSet positions = m_moveSet;
    AddAnchorsBoundToControlHandleToSelection(positions);
    AnchorPointsCanvasObj::Changes changed;
    AnchorPointsCanvasObj::BuildChangedBezier(m_anchors, positions, changed, m_spread);
    std::map<GR_VectorStroke*, GR_BezierPath2d> paths;
    // Pieces in decreasing order within a stroke, so that a piece whose degree grows does not move the
    // indices of pieces still to be replaced.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it)
    {
        GR_VectorStroke* const stroke = it->first.GetStrokePointer();
        if (!stroke)
            continue;
        auto found = paths.find(stroke);
        if (found == paths.end())
            found = paths.emplace(stroke, stroke->GetBezierPath()).first;
        found->second.SetBezier(it->first.GetBezierIndex(), it->second.second);
    }
    if (paths.empty())
        return;
    OldStrokes oldStrokes;
    NewStrokes newStrokes;
    for (auto const& [stroke, path] : paths)
    {
        if (path == stroke->GetBezierPath())
            continue;
        oldStrokes.insert({stroke->GetLayer(), stroke});
        newStrokes.insert({stroke->GetLayer(), CopyOfStroke(*stroke, path)});
    }
    if (oldStrokes.empty())
        return;
    std::set<SelectionItem> items;
    StoreSelection(items);
    UpdateEachLayer(oldStrokes, newStrokes);
    RestoreSelection(items);
}

void DT_ContourEditingTool::AddAnAnchorPoint(GR_VectorStroke* stroke, double parameter)
{
    if (!stroke)
        return;
    std::set<GR_VectorStroke*> sharing{stroke};
    stroke->GetSharingStrokes(sharing);
    OldStrokes oldStrokes;
    NewStrokes newStrokes;
    for (GR_VectorStroke* const s : sharing)
    {
        GR_BezierPath2d left;
        GR_BezierPath2d right;
        s->GetBezierPath().SplitAndRound(parameter, left, right);
        if (left.IsEmpty() || right.IsEmpty())
            continue;
        left.Append(right);
        oldStrokes.insert({s->GetLayer(), s});
        newStrokes.insert({s->GetLayer(), CopyOfStroke(*s, left)});
    }
    if (oldStrokes.empty())
        return;
    std::set<SelectionItem> items;
    StoreSelection(items);
    UpdateEachLayer(oldStrokes, newStrokes);
    RestoreSelection(items);
}

GR_StrokeData* DT_ContourEditingTool::MakeNewStroke(GR_BezierAccess const& a, GR_BezierAccess const& b)
{
    bool startAtA = true;
    if (a.GetStrokePointer() != b.GetStrokePointer())
        startAtA = StrokeBefore(a.GetStrokePointer(), b.GetStrokePointer());
    else if (a.GetStrokeExtremity() != b.GetStrokeExtremity())
        startAtA = a.GetStrokeExtremity() < b.GetStrokeExtremity();
    GR_BezierAccess const& f = startAtA ? a : b;
    GR_BezierAccess const& t = startAtA ? b : a;

    GR_BezierPath2d path;
    if (f.GetDegree() == 1 && t.GetDegree() == 1)
    {
        path.Append(f.GetJointPosition(), true);
        path.Append(t.GetJointPosition(), true);
    }
    else
    {
        auto handle = [](GR_BezierAccess const& end)
        { return end.GetDegree() == 1 ? end.GetOtherExtremity().GetJointPosition() : end.GetControlPoint(); };
        path.Append(f.GetJointPosition(), true);
        path.Append(handle(f), false);
        path.Append(handle(t), false);
        path.Append(t.GetJointPosition(), true);
    }
    auto* const record = new GR_StrokeData();
    if (GR_VectorStroke const* const stroke = a.GetStrokePointer())
        stroke->CopyAttributes(*record);
    record->SetPath(path);
    UT_SharedPtr<GR_Color> const first = record->GetColor(GR_StrokeAttributes::FirstSide);
    UT_SharedPtr<GR_Color> const second = record->GetColor(GR_StrokeAttributes::SecondSide);
    UT_SharedPtr<GR_Color> const& kept = a.GetStrokeExtremity() == GR_StrokeEnd::Start ? second : first;
    if (startAtA)
    {
        record->SetColor(GR_StrokeAttributes::FirstSide, UT_SharedPtr<GR_Color>());
        record->SetColor(GR_StrokeAttributes::SecondSide, kept);
    }
    else
    {
        record->SetColor(GR_StrokeAttributes::FirstSide, kept);
        record->SetColor(GR_StrokeAttributes::SecondSide, UT_SharedPtr<GR_Color>());
    }
    return record;
}

GR_StrokeData* DT_ContourEditingTool::MakeNewStrokeForErasedOne(GR_BezierAccess const& a,
                                                                GR_BezierAccess const& b, bool outline,
                                                                bool junction)
{
    GR_StrokeData* const record = MakeNewStroke(a, b);
    GR_BezierPath2d const& path = record->GetPath();
    bool const folded = path.GetFromTangent().IsAntiAligned(path.GetToTangent()) &&
                        a.GetJointPosition() == b.GetJointPosition();
    if ((folded || (outline && junction)) && record->GetLineStyle().IsLine())
    {
        GR_LineStyle style = record->GetLineStyle();
        style.SetLineType(GR_LineStyle::NoLine);
        record->SetLineStyle(style);
    }
    return record;
}

void DT_ContourEditingTool::EraseSelectedPointInContour(GR_Contour const& contour, PointSet const& selected,
                                                        NewStrokes& newStrokes, RemovedPieces& removed)
{
    GR_StrokeAccess const& first = contour.GetStrokeAccess();
    if (!first.GetStroke())
        return;
    // The walk: the piece end leaving each anchor, in order round the contour.
    std::vector<GR_BezierAccess> out;
    GR_BezierAccess const start{GR_StrokeEnd(first)};
    GR_BezierAccess current = start;
    for (int i = 0; i < kRingLimit; ++i)
    {
        out.push_back(current);
        current = current.GetOtherExtremity().GetRightTurn();
        if (current == start)
            break;
    }
    std::size_t const m = out.size();
    auto isSelected = [&](std::size_t i) { return selected.count(out[i % m].GetJointPosition()) != 0; };
    auto removeRing = [&](std::size_t i)
    {
        int size = 0;
        ForEachInRing(out[i % m],
                      [&](GR_BezierAccess const& end)
                      {
                          removed.insert(end);
                          ++size;
                      });
        return size;
    };
    std::size_t s = 0;
    while (s < m && isSelected(s))
        ++s;
    if (s == m)
    {
        for (std::size_t i = 0; i < m; ++i)
            removeRing(i);
        return;
    }
    bool const outline = contour.IsOutlineContour();
    std::size_t i = s + 1;
    while (i <= s + m)
    {
        if (!isSelected(i))
        {
            ++i;
            continue;
        }
        // A run of selected anchors between the unselected anchors at i - 1 and j.
        GR_BezierAccess const a = out[(i - 1) % m];
        int largest = 0;
        std::size_t j = i;
        while (j < s + m && isSelected(j))
            largest = std::max(largest, removeRing(j++));
        GR_BezierAccess const b = out[(j + m - 1) % m].GetOtherExtremity();
        newStrokes.insert({contour.GetLayer(), MakeNewStrokeForErasedOne(a, b, outline, largest > 2)});
        i = j + 1;
    }
}

void DT_ContourEditingTool::UpdateListOfStrokes(OldStrokes& oldStrokes, NewStrokes& newStrokes,
                                                RemovedPieces const& removed)
{
    for (auto it = removed.begin(); it != removed.end();)
    {
        GR_VectorStroke* const stroke = it->GetStrokePointer();
        GR_BezierAccess const access = *it;
        std::set<unsigned int> indices;
        while (it != removed.end() && it->GetStrokePointer() == stroke)
            indices.insert((it++)->GetBezierIndex());
        if (!stroke)
            continue;
        oldStrokes.insert({stroke->GetLayer(), stroke});
        AddNewStrokeThatStayAfterRemoval(newStrokes, access, indices);
    }
}

void DT_ContourEditingTool::AddNewStrokeThatStayAfterRemoval(NewStrokes& newStrokes,
                                                             GR_BezierAccess const& access,
                                                             std::set<unsigned int> const& indices)
{
    GR_VectorStroke const* const stroke = access.GetStrokePointer();
    if (!stroke)
        return;
    GR_BezierPath2d const& path = stroke->GetBezierPath();
    unsigned int const n = unsigned(std::max(path.GetNumPointsOnCurve(), 0));
    if (n < 2)
        return;
    auto keep = [&](unsigned int from, unsigned int to)
    {
        GR_BezierPath2d part = path;
        part.Truncate(double(from), double(to));
        newStrokes.insert({stroke->GetLayer(), CopyOfStroke(*stroke, part)});
    };
    unsigned int previous = 0;
    for (unsigned int const k : indices)
    {
        if (k != previous && k > previous)
            keep(previous, k);
        previous = k + 1;
    }
    if (previous < n - 1)
        keep(previous, n - 1);
}

void DT_ContourEditingTool::DeleteSelection(UT_String const&)
{
    PointSet selected;
    BuildListOfSelectedAnchors(selected);
    if (selected.empty())
        return;
    NewStrokes newStrokes;
    RemovedPieces removed;
    for (SelectedComponentCanvasObj const& component : m_components)
    {
        GR_Contour const* const contour = component.GetContour();
        if (!contour)
            continue;
        for (UT_SharedPtr<GR_Contour> const& inside : contour->GetInsideContours())
            EraseSelectedPointInContour(*inside, selected, newStrokes, removed);
        EraseSelectedPointInContour(*contour, selected, newStrokes, removed);
    }
    OldStrokes oldStrokes;
    UpdateListOfStrokes(oldStrokes, newStrokes, removed);
    std::set<SelectionItem> items;
    StoreSelection(items);
    UpdateEachLayer(oldStrokes, newStrokes);
    RestoreSelection(items);
    Redraw();
}

void DT_ContourEditingTool::SmoothSelection()
{
    OldStrokes oldStrokes;
    for (auto const& [key, anchor] : m_anchors)
        for (auto const& [access, handle] : anchor.accesses)
            if (GR_VectorStroke* const stroke = access.GetStrokePointer())
                oldStrokes.insert({stroke->GetLayer(), stroke});
    if (oldStrokes.empty())
        return;
    NewStrokes newStrokes;
    std::set<SelectionItem> items;
    for (auto const& [layer, stroke] : oldStrokes)
    {
        GR_BezierPath2dFitter fitter(5.0, 3, 0, 1, 1, 1, 0, 3, 100.0);
        GR_BezierPath2d polyline;
        std::vector<int> corners;
        fitter.FindCorners(stroke->GetBezierPath(), polyline, corners);
        for (std::size_t i = 0; i + 1 < corners.size(); ++i)
        {
            GR_BezierPath2d piece = polyline;
            piece.TruncateAndRound(double(corners[i]), double(corners[i + 1]));
            GR_BezierPath2d result;
            GR_BezierPath2dOperator::SmoothAndFit(result, piece, 50, 5.0);
            if (result.IsEmpty())
                continue;
            for (int k = 0; k < result.GetNumPointsOnCurve(); ++k)
                items.insert(SelectionItem{result.GetPoint(unsigned(result.GetOnCurveIndex(k))), false});
            newStrokes.insert({layer, CopyOfStroke(*stroke, result)});
        }
    }
    UpdateEachLayer(oldStrokes, newStrokes);
    RestoreSelection(items);
    ClearSelection();
    Redraw();
}

void DT_ContourEditingTool::TranslateAllSelectedComponent(GR_Vector2d const& vector)
{
    std::set<GR_VectorStroke*> strokes;
    for (auto& [key, anchor] : m_anchors)
    {
        anchor.recorded = key + vector;
        for (auto const& [access, handle] : anchor.accesses)
            ForEachInRing(access,
                          [&](GR_BezierAccess const& end)
                          {
                              if (end.GetStrokePointer())
                                  strokes.insert(end.GetStrokePointer());
                          });
    }
    if (strokes.empty())
        return;
    OldStrokes oldStrokes;
    NewStrokes newStrokes;
    for (GR_VectorStroke* const stroke : strokes)
    {
        GR_BezierPath2d path = stroke->GetBezierPath();
        for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
            path.SetPoint(i, Rounded(path.GetPoint(i) + vector));
        oldStrokes.insert({stroke->GetLayer(), stroke});
        newStrokes.insert({stroke->GetLayer(), CopyOfStroke(*stroke, path)});
    }
    std::set<SelectionItem> items;
    StoreSelection(items);
    UpdateEachLayer(oldStrokes, newStrokes);
    RestoreSelection(items);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterContourEditingTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eContourEditorTool,
                .action = "contourEditorTool",
                .slot = "OnContourEditorTool()",
                .icon = "icons/contour_tool.png",
                .cursor = RM_CursorManagerInterface::eContour,
                .factory = &DT_MakeTool<DT_ContourEditingTool>,
                .group = eSelectToolGroup,
                .placeInGroup = 1});
}
