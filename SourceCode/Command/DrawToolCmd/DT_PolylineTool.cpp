#include "DT_PolylineTool.h"

#include "AS_DrawingKey.h"
#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DT_DrawingAids.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LineStyleStream.h"
#include "GR_SharedPath.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PL_Window.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"
#include "VU_RendUtils.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <cmath>
#include <iterator>
#include <numbers>

namespace
{
// Model points lie on a grid of 1/1024 model unit.
constexpr double kGrid = 0.0009765625;
// Screen distances, in pixels, at which anchors and the run's segments attract, and the drawing's strokes.
constexpr double kAnchorPixels = 6.0;
constexpr double kStrokePixels = 5.0;
// Degrees of tolerance for a broken handle to rejoin.
constexpr double kRejoinDegrees = 5.0;

UT_String Label()
{
    return UT_String(QObject::tr("Polyline Tool"));
}

GR_Point2d Rounded(GR_Point2d p)
{
    p.Round(kGrid);
    return p;
}

double Degrees(GR_Vector2d const& v)
{
    return std::atan2(v.y, v.x) * 180.0 / std::numbers::pi;
}

// Into (-180, 180].
double Wrapped(double angle)
{
    while (angle > 180.0)
        angle -= 360.0;
    while (angle <= -180.0)
        angle += 360.0;
    return angle;
}

int AnchorCount(GR_BezierPath2d const& path)
{
    return path.GetNumPointsOnCurve();
}

GR_Point2d Anchor(GR_BezierPath2d const& path, int k)
{
    return path.GetPoint(static_cast<unsigned int>(path.GetOnCurveIndex(k)));
}

std::vector<GR_Bezier2d> Segments(GR_BezierPath2d const& path)
{
    std::vector<GR_Bezier2d> segments(static_cast<std::size_t>(std::max(0, path.GetNumPieces())));
    for (int k = 0; k < path.GetNumPieces(); ++k)
        path.GetBezier(k, segments[static_cast<std::size_t>(k)]);
    return segments;
}

GR_BezierPath2d FromSegments(std::vector<GR_Bezier2d> const& segments)
{
    GR_BezierPath2d path;
    for (GR_Bezier2d const& segment : segments)
        path.Append(segment);
    return path;
}

void Redraw(DT_ToolContext& context)
{
    if (CCanvas* const canvas = context.GetCanvas())
        if (CGraphicOps* const ops = context.GetGrOps())
            canvas->Draw(*ops);
}

void WritePoint(CPersistentStore& store, GR_Point2d const& p)
{
    store << p.x << p.y;
}

GR_Point2d ReadPoint(CPersistentStore& store)
{
    GR_Point2d p;
    p.x = store.ReadFinite();
    p.y = store.ReadFinite();
    return p;
}
} // namespace

DT_PolylineTool::DT_PolylineTool(DT_ToolContext& context) : CDrawTool(context) {}

DT_PolylineTool::~DT_PolylineTool()
{
    ResetTool();
}

void DT_PolylineTool::ResetTool()
{
    m_pending.reset();
    m_pieces.clear();
    m_state = eIdle;
    m_flags = 0;
    m_snapshot.reset();
}

// --- geometry helpers ---

GR_Point2d DT_PolylineTool::ToModel(UT_Point const& point) const
{
    GR_Point2d model;
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        ops->DeviceToModel(point, model);
    return Rounded(model);
}

double DT_PolylineTool::ScreenDistance(GR_Point2d const& a, GR_Point2d const& b) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!ops)
        return (a - b).GetLength();
    GR_Point2d da;
    GR_Point2d db;
    ops->ModelToDevice(a, da);
    ops->ModelToDevice(b, db);
    return (da - db).GetLength();
}

double DT_PolylineTool::PixelsToModel(double pixels) const
{
    CGraphicOps* const ops = GetCurrentGrOps();
    return ops ? VU_RendUtils::ScreenSizeToWorld(*ops, pixels) : pixels;
}

// --- snapping ---

bool DT_PolylineTool::Snap(GR_Point2d& p)
{
    return SnapOnAnchor(p) || SnapOnLine(p) || SnapOnDrawing(p);
}

bool DT_PolylineTool::SnapOnAnchor(GR_Point2d& p) const
{
    if (m_pieces.empty() && m_state == eWaitingForAnchor)
    {
        GR_Point2d const start = m_segment.GetPoint(0);
        if (ScreenDistance(p, start) < kAnchorPixels)
        {
            p = start;
            return true;
        }
        return false;
    }
    double best = kAnchorPixels;
    bool found = false;
    GR_Point2d taken;
    for (Piece const& piece : m_pieces)
    {
        for (int k = 0; k < AnchorCount(piece.first); ++k)
        {
            GR_Point2d const anchor = Anchor(piece.first, k);
            double const distance = ScreenDistance(p, anchor);
            if (distance < best)
            {
                best = distance;
                taken = anchor;
                found = true;
                break;
            }
        }
    }
    if (found)
        p = taken;
    return found;
}

bool DT_PolylineTool::FindLineToSnapOn(GR_Point2d const& p, std::list<Piece>::iterator& piece,
                                       double& parameter)
{
    double const tolerance = PixelsToModel(kAnchorPixels);
    double best = 1e99;
    bool found = false;
    for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it)
    {
        double distance = tolerance * tolerance;
        double t = 0.0;
        if (it->first.GetClosestPoint(p, distance, t) && distance < best)
        {
            best = distance;
            piece = it;
            parameter = t;
            found = true;
        }
    }
    return found;
}

bool DT_PolylineTool::SnapOnLine(GR_Point2d& p)
{
    std::list<Piece>::iterator piece;
    double t = 0.0;
    if (!FindLineToSnapOn(p, piece, t))
        return false;
    p = piece->first.EvaluateAndRound(t);
    m_flags |= 1u;
    return true;
}

bool DT_PolylineTool::SnapOnDrawing(GR_Point2d& p) const
{
    if (!dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj()))
        return false;
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(*m_context);
    if (!access)
        return false;
    double const tolerance = PixelsToModel(kStrokePixels);
    std::pair<GR_VectorStroke*, double> closest{nullptr, 0.0};
    if (!access->GetClosestPoint(p, tolerance * tolerance, closest) || !closest.first)
        return false;
    p = closest.first->GetBezierPath().EvaluateAndRound(closest.second);
    return true;
}

// --- input ---

void DT_PolylineTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    SetPressPoint(point);
    m_snapshot = DT_VectorDrawingCommand::StoreCurrentToolSelection(&m_context->GetManager());
    GR_Point2d p = ToModel(point);
    GR_Point2d s = p;
    Snap(s);
    if (m_context->GetSettings().GetSnapToContour())
        p = s;

    if (flags.IsShiftPressed() && RemoveAnchorIfCloseEnough(s))
    {
        ModifyDrawingPermenantly(false);
        Redraw(*m_context);
    }
    else if (m_state == eIdle)
    {
        m_segment.SetPoint(0, p);
        m_segment.SetPoint(1, p);
        m_state = eFirstAnchorPressed;
        Redraw(*m_context);
    }
    else if (m_state == eWaitingForAnchor)
    {
        if (ScreenDistance(p, m_segment.GetPoint(0)) < kAnchorPixels)
            m_state = eIdle;
        else
        {
            m_segment.SetPoint(3, p);
            m_segment.SetPoint(2, p);
            m_mirror = p;
            m_state = eAnchorPressed;
        }
    }

    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->BeginOverlay();
    if (m_state == eAnchorPressed)
        DrawOverlayPart();
}

bool DT_PolylineTool::OnMove(UT_Point const& point)
{
    if (!TestDelta(point))
        return false;
    UT_Point const q =
        PL_Keyboard::Flags(true).IsShiftPressed() ? ConstraintLineAt15degrees(GetPressPoint(), point) : point;
    GR_Point2d const m = ToModel(q);
    GR_Point2d const anchor = m_segment.GetPoint(3);
    GR_Vector2d const d = m - anchor;
    if (m_state == eFirstAnchorPressed)
    {
        m_segment.SetPoint(1, m);
        return true;
    }
    if (m_state == eAnchorPressed)
    {
        GR_Vector2d const incoming = anchor - m_segment.GetPoint(2);
        GR_Vector2d const outgoing = m_mirror - anchor;
        GR_Vector2d const hang = CheckColinearityBreak(outgoing, incoming, d);
        m_mirror = Rounded(anchor + d);
        m_segment.SetPoint(2, Rounded(anchor - hang));
        return true;
    }
    return false;
}

GR_Vector2d DT_PolylineTool::CheckColinearityBreak(GR_Vector2d const& outgoing, GR_Vector2d const& incoming,
                                                   GR_Vector2d const& drag)
{
    if (incoming.x == 0.0 && incoming.y == 0.0)
        return drag;
    if (PL_Keyboard::Flags(true).ContourEditorBreakHandle())
        return incoming;
    double const e = Wrapped(Degrees(drag) - Degrees(outgoing));
    double const g = Wrapped(Degrees(incoming) - Degrees(outgoing));
    bool const rejoin = e >= 0.0 ? (g >= -kRejoinDegrees && g <= e + kRejoinDegrees)
                                 : (g >= e - kRejoinDegrees && g <= kRejoinDegrees);
    return rejoin ? drag : incoming;
}

void DT_PolylineTool::OnMouseMove(PL_Keyboard::Flags, UT_Point const* points, float const*, unsigned count)
{
    if (count < 1)
        return;
    if (OnMove(points[count - 1]))
        DrawOverlayPart();
}

void DT_PolylineTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->EndOverlay();
    OnMove(point);
    if (m_state == eFirstAnchorPressed)
        m_state = eWaitingForAnchor;
    else if (m_state == eAnchorPressed)
    {
        m_state = eCommitting;
        bool lastOnly = true;
        BuildLastSegment(lastOnly);
        ModifyDrawingPermenantly(lastOnly);
    }
    m_snapshot.reset();
    if (CCanvas* const canvas = m_context->GetCanvas())
        canvas->Invalidate();
    m_flags = 0;
}

void DT_PolylineTool::OnModifier()
{
    CCanvasViewInterface* const view = m_context->GetManager().GetDrawingView();
    if (!m_context->GetCanvas() || !view)
        return;
    if (OnMove(view->GetWindow().GetMouseLocation()))
        DrawOverlayPart();
}

bool DT_PolylineTool::OnKeyDown(PL_Keyboard::Key key, bool)
{
    if (key.escapeKey())
    {
        ResetTool();
        if (CCanvas* const canvas = m_context->GetCanvas())
            canvas->Invalidate();
    }
    else if (key.modifierKey())
        OnModifier();
    return false;
}

bool DT_PolylineTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey())
        OnModifier();
    return false;
}

// --- the chain ---

void DT_PolylineTool::BuildLastSegment(bool& lastOnly)
{
    if (m_state != eCommitting)
        return;
    bool const snap = m_context->GetSettings().GetSnapToContour();
    bool const lineSnap = snap && !m_pieces.empty() && (m_flags & 1u) != 0;
    bool const continues = !m_pieces.empty() && m_pieces.back().first.GetToPoint() == m_segment.GetPoint(0);

    if (lineSnap)
    {
        std::list<Piece>::iterator piece;
        double t = 0.0;
        if (FindLineToSnapOn(m_segment.GetPoint(3), piece, t))
        {
            piece->first.InsertPoint(t);
            m_segment.SetPoint(3, Anchor(piece->first, static_cast<int>(std::ceil(t))));
        }
        lastOnly = false;
    }

    GR_LineStyle const style = m_context->GetPenStyle().GetLineStyle();
    GR_Bezier2d segment = m_segment;
    segment.Straighten();

    if (!lastOnly && continues && m_pieces.back().second == style)
    {
        m_pieces.back().first.Append(segment);
        m_pieces.back().fourth = lineSnap;
    }
    else
    {
        bool const startJoinable = continues ? m_pieces.back().fourth : snap;
        GR_BezierPath2d path;
        path.Append(segment);
        m_pieces.emplace_back(path, style, startJoinable, snap && !lineSnap);
    }

    m_segment.SetPoint(0, m_segment.GetPoint(3));
    m_segment.SetPoint(1, m_mirror);
    m_mirror = GR_Point2d();
    m_segment.SetPoint(2, GR_Point2d());
    m_segment.SetPoint(3, GR_Point2d());
    m_flags &= ~1u;
    m_state = eWaitingForAnchor;
}

bool DT_PolylineTool::RemoveAnchorIfCloseEnough(GR_Point2d const& p)
{
    bool removed = false;
    // One anchor at a time: each removal reshapes the pieces the search walks.
    while (RemoveOneAnchor(p))
        removed = true;
    return removed;
}

bool DT_PolylineTool::RemoveOneAnchor(GR_Point2d const& p)
{
    for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it)
    {
        std::vector<GR_Bezier2d> segments = Segments(it->first);
        int const anchors = static_cast<int>(segments.size()) + 1;
        if (segments.empty())
            continue;
        for (int k = 0; k < anchors; ++k)
        {
            if (Anchor(it->first, k) != p)
                continue;
            auto const mergeAround = [&](std::vector<GR_Bezier2d>& list, std::size_t inner)
            {
                // The segments before and after the anchor become one, keeping the earlier segment's first
                // control point and the later one's last.
                GR_Bezier2d const& before = list[inner - 1];
                GR_Bezier2d const& after = list[inner];
                std::vector<GR_Point2d> points{before.GetFromPoint()};
                if (before.GetDegree() > 1)
                    points.push_back(before.GetPoint(1));
                if (after.GetDegree() > 1)
                    points.push_back(after.GetPoint(after.GetDegree() - 1));
                points.push_back(after.GetToPoint());
                GR_Bezier2d merged(static_cast<unsigned int>(points.size() - 1));
                for (std::size_t i = 0; i < points.size(); ++i)
                    merged.SetPoint(static_cast<unsigned int>(i), points[i]);
                list.erase(list.begin() + static_cast<long>(inner - 1),
                           list.begin() + static_cast<long>(inner + 1));
                list.insert(list.begin() + static_cast<long>(inner - 1), merged);
            };
            if (k > 0 && k < anchors - 1)
            {
                mergeAround(segments, static_cast<std::size_t>(k));
                it->first = FromSegments(segments);
                return true;
            }
            if (k == 0)
            {
                if (segments.size() == 1)
                    m_pieces.erase(it);
                else
                {
                    segments.erase(segments.begin());
                    it->first = FromSegments(segments);
                }
                return true;
            }
            // The last anchor.
            auto const next = std::next(it);
            if (next != m_pieces.end() && next->first.GetFromPoint() == p && next->second == it->second)
            {
                std::vector<GR_Bezier2d> const following = Segments(next->first);
                std::size_t const inner = segments.size();
                segments.insert(segments.end(), following.begin(), following.end());
                mergeAround(segments, inner);
                it->first = FromSegments(segments);
                it->fourth = next->fourth;
                m_pieces.erase(next);
                return true;
            }
            GR_Bezier2d const removedSegment = segments.back();
            if (segments.size() == 1)
                m_pieces.erase(it);
            else
            {
                segments.pop_back();
                it->first = FromSegments(segments);
            }
            if (m_state == eWaitingForAnchor && m_segment.GetPoint(0) == p)
            {
                m_segment.SetPoint(0, removedSegment.GetFromPoint());
                m_segment.SetPoint(1, removedSegment.GetDegree() > 1 ? removedSegment.GetPoint(1)
                                                                     : removedSegment.GetFromPoint());
            }
            return true;
        }
    }
    return false;
}

// --- drawing ---

CCanvasObj* DT_PolylineTool::DrawInteractivePart() const
{
    if (m_state == eIdle)
        return nullptr;
    auto* const part = new GR_ComplexCanvasObj();
    bool const building = m_state == eAnchorPressed || m_state == eCommitting;
    if (building)
    {
        GR_BezierPath2d path;
        path.Append(m_segment);
        part->Append(new DT_Util::DT_DrawBezierPath(path));
    }
    GR_Point2d const p0 = m_segment.GetPoint(0);
    part->Append(new DT_Util::DT_DrawAnchorPoint(p0, p0, m_segment.GetPoint(1), building ? 0 : 1));
    if (building)
    {
        GR_Point2d const p3 = m_segment.GetPoint(3);
        part->Append(new DT_Util::DT_DrawAnchorPoint(p3, m_segment.GetPoint(2), m_mirror, 1));
    }
    return part;
}

void DT_PolylineTool::DrawOverlayPart()
{
    CCanvas* const canvas = m_context->GetCanvas();
    CGraphicOps* const ops = GetCurrentGrOps();
    std::unique_ptr<CCanvasObj> const part(DrawInteractivePart());
    if (canvas && ops && part)
        canvas->DrawOverlay(*ops, *ops, *part, false);
}

void DT_PolylineTool::Draw(CGraphicOps& ops)
{
    for (Piece const& piece : m_pieces)
    {
        DT_Util::DT_DrawBezierPath(piece.first).Draw(ops);
        for (int k = 0; k < AnchorCount(piece.first); ++k)
            DT_Util::DT_DrawPoint(Anchor(piece.first, k), DT_Util::DT_DrawPoint::eHollow, false).Draw(ops);
    }
    if (m_state <= eWaitingForAnchor)
        if (std::unique_ptr<CCanvasObj> const part{DrawInteractivePart()})
            part->Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_PolylineTool::GetCursor(UT_Point const& point)
{
    using Cursor = RM_CursorManagerInterface::Cursor;
    if (m_state == eFirstAnchorPressed || m_state == eAnchorPressed)
        return static_cast<Cursor>(19);
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    GR_Point2d const p = ToModel(point);
    GR_Point2d snapped = p;
    if (SnapOnAnchor(snapped))
    {
        if (m_state == eWaitingForAnchor && snapped == m_segment.GetPoint(0))
            return static_cast<Cursor>(shift ? 22 : 20);
        return static_cast<Cursor>(shift ? 22 : 21);
    }
    if (m_state == eWaitingForAnchor && ScreenDistance(p, m_segment.GetPoint(0)) < kAnchorPixels)
        return static_cast<Cursor>(20);
    std::list<Piece>::iterator piece;
    double t = 0.0;
    snapped = p;
    if (FindLineToSnapOn(p, piece, t) || SnapOnDrawing(snapped))
        return static_cast<Cursor>(23);
    return static_cast<Cursor>(24);
}

// --- tool state record ---

bool DT_PolylineTool::StoreSelection(CPersistentStore& store)
{
    store << m_context->GetCurrentDrawingId();
    DT_Util::StoreCommand(store, m_pending.get());
    store << static_cast<unsigned int>(m_pieces.size());
    for (Piece const& piece : m_pieces)
    {
        GR_StorePath(store, piece.first);
        store << piece.second << piece.third << piece.fourth;
    }
    for (unsigned int i = 0; i < 4; ++i)
        WritePoint(store, m_segment.GetPoint(i));
    WritePoint(store, m_mirror);
    store << m_state << m_flags;
    return true;
}

bool DT_PolylineTool::RestoreSelection(CPersistentStore& store)
{
    ResetTool();
    AS_DrawingKey key;
    store >> key;
    m_pending.reset(DT_Util::LoadCommand(store));
    // A piece is at least its path's two counts, its line style and two flags.
    unsigned int const count = store.ReadCount(8);
    for (unsigned int i = 0; i < count; ++i)
    {
        Piece piece;
        GR_LoadPath(store, piece.first);
        store >> piece.second >> piece.third >> piece.fourth;
        m_pieces.push_back(std::move(piece));
    }
    for (unsigned int i = 0; i < 4; ++i)
        m_segment.SetPoint(i, ReadPoint(store));
    m_mirror = ReadPoint(store);
    unsigned int state = 0;
    store >> state >> m_flags;
    // A state the tool never takes would leave it waiting for a release that does nothing.
    m_state = state <= eCommitting ? state : eIdle;
    if (!(key == m_context->GetCurrentDrawingId()))
    {
        ResetTool();
        return false;
    }
    return true;
}

// --- write-back ---

void DT_PolylineTool::ModifyDrawingPermenantly(bool lastOnly)
{
    if (m_pieces.empty() && (lastOnly || !m_pending))
        return;
    DT_DrawingToolManager& manager = m_context->GetManager();
    if (!manager.IsSelectionEmpty())
        manager.FlushSelection();
    DoPreModification(lastOnly);

    Cuts cuts;
    RecordsByPosition records;
    std::set<GR_VectorStroke*> strokes;
    if (dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj()) && !m_pieces.empty())
    {
        if (lastOnly)
            SeekSnappedLine(std::prev(m_pieces.end()), true, cuts);
        else
            SeekAllSnappedLine(cuts);
        CutVectorStrokes(cuts, records, strokes);
    }
    if (!m_pieces.empty())
    {
        UT_NodePosition position = GetInsertionPosition();
        std::vector<unsigned int> indices = position.GetIndices();
        GR_StrokeData record;
        auto const add = [&](Piece const& piece)
        {
            record.SetLineStyle(piece.second);
            UT_NodePosition at;
            for (unsigned int index : indices)
                at.Append(index);
            records[at].push_back(new GR_StrokeData(piece.first, record));
        };
        if (lastOnly)
        {
            if (m_pieces.size() >= 2)
            {
                Piece const& previous = *std::prev(m_pieces.end(), 2);
                Piece const& last = m_pieces.back();
                if (previous.first.GetToPoint() == last.first.GetFromPoint() &&
                    previous.second == last.second && indices[1] != 0)
                    --indices[1];
            }
            add(m_pieces.back());
        }
        else
        {
            Piece const* previous = nullptr;
            for (Piece const& piece : m_pieces)
            {
                if (previous && !(previous->second == piece.second))
                    ++indices[1];
                add(piece);
                previous = &piece;
            }
        }
    }
    DoModification(records, strokes, lastOnly);
}

void DT_PolylineTool::DoPreModification(bool lastOnly)
{
    if (lastOnly || !m_pending)
        return;
    UT_UndoRedoManager* const undo = m_context->GetUndoRedoManager();
    if (!undo)
        return;
    undo->OpenUndoMark();
    undo->ExecuteCommand(m_pending.get(), Label());
}

void DT_PolylineTool::DoModification(RecordsByPosition& records, std::set<GR_VectorStroke*> const& strokes,
                                     bool lastOnly)
{
    UT_Command* const command = ChangeDrawing(records, strokes);
    if (!lastOnly && m_pending)
    {
        if (UT_UndoRedoManager* const undo = m_context->GetUndoRedoManager())
            undo->CloseUndoMark(Label(), nullptr);
        m_pending.reset();
    }
    if (!command)
        return;
    if (!m_pending)
        m_pending.reset(command);
    else
    {
        auto group = std::make_unique<DT_Util::CommandGroup>();
        group->Add(m_pending.release());
        group->Add(command);
        m_pending = std::move(group);
    }
}

UT_Command* DT_PolylineTool::ChangeDrawing(RecordsByPosition& records,
                                           std::set<GR_VectorStroke*> const& strokes)
{
    auto const drop = [&records]
    {
        for (auto& entry : records)
            for (GR_StrokeData* const data : entry.second)
                delete data;
        records.clear();
    };
    if (records.empty())
        return nullptr;
    bool existed = false;
    m_context->LoadDrawingObj(&existed);
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    GR_DrawingAccess* const access = drawing ? SafeCurrentDrawingAccess(*m_context) : nullptr;
    if (!access)
    {
        drop();
        return nullptr;
    }
    DT_Util::UndoListener listener;
    access->AddListener(&listener);
    // As every drawing tool: the creation of the drawing on an empty cell is its own recorded step.
    bool const record = existed || !m_context->GetManager().WasLastCreationRecorded();
    DT_UndoRedo* const recorder = record ? SafeUndoRedo(*m_context) : nullptr;
    if (recorder)
        recorder->BeginUndo(Label(), std::move(m_snapshot));
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto& [position, list] : records)
    {
        GR_Layer* layer = drawing->GetLayerAt(position);
        if (!layer)
            if (GR_LayerNode* const node = access->CreateLayerNodeAt(GR_Layer::ePolylineLayer, position))
                layer = node->GetLayer();
        if (layer)
            access->Insert(list, layer);
        for (GR_StrokeData* const data : list)
            delete data;
        list.clear();
    }
    for (GR_VectorStroke* const stroke : strokes)
        access->Erase(stroke);
    access->EndOperations(true);
    if (recorder)
        recorder->EndUndo();
    access->RemoveListener(&listener);
    records.clear();
    return listener.Retrieve();
}

UT_NodePosition DT_PolylineTool::GetInsertionPosition() const
{
    auto const* const drawing = dynamic_cast<GR_VectorDrawingObj*>(m_context->GetDrawingObj());
    UT_Node const* const root = drawing ? drawing->GetRootnode() : nullptr;
    UT_NodePosition position;
    position.Append(0);
    position.Append(root ? root->CountImmediateChildren() : 0);
    return position;
}

void DT_PolylineTool::SeekSnappedLine(std::list<Piece>::iterator piece, bool startToo, Cuts& cuts)
{
    if (startToo && piece->third)
    {
        GR_Point2d p = piece->first.GetFromPoint();
        GR_Point2d const old = p;
        if (FindClosestStrokesAndCut(p, cuts))
        {
            if (piece != m_pieces.begin())
            {
                auto const previous = std::prev(piece);
                if (previous->first.GetToPoint() == old)
                    previous->first.SetToPoint(p);
            }
            piece->first.SetFromPoint(p);
        }
    }
    if (piece->fourth)
    {
        GR_Point2d p = piece->first.GetToPoint();
        GR_Point2d const old = p;
        if (FindClosestStrokesAndCut(p, cuts))
        {
            auto const next = std::next(piece);
            if (next != m_pieces.end() && next->first.GetFromPoint() == old)
                next->first.SetFromPoint(p);
            piece->first.SetToPoint(p);
        }
    }
}

void DT_PolylineTool::SeekAllSnappedLine(Cuts& cuts)
{
    bool previousEndJoinable = false;
    for (auto it = m_pieces.begin(); it != m_pieces.end(); ++it)
    {
        if (!previousEndJoinable)
        {
            if (it->third || it->fourth)
                SeekSnappedLine(it, true, cuts);
        }
        else if (it->fourth)
            SeekSnappedLine(it, false, cuts);
        previousEndJoinable = it->fourth;
    }
}

bool DT_PolylineTool::FindClosestStrokesAndCut(GR_Point2d& p, Cuts& cuts) const
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(*m_context);
    if (!access)
        return false;
    double const tolerance = PixelsToModel(kStrokePixels);
    std::pair<GR_VectorStroke*, double> closest{nullptr, 0.0};
    if (!access->GetClosestPoint(p, tolerance * tolerance, closest) || !closest.first)
        return false;
    GR_VectorStroke* const stroke = closest.first;
    double const t = closest.second;
    GR_Point2d const q = stroke->GetBezierPath().EvaluateAndRound(t);
    bool const moved = q != p;
    p = q;
    if (t > 0.0 && t < AnchorCount(stroke->GetBezierPath()) - 1)
    {
        std::set<GR_VectorStroke*> sharing;
        stroke->GetSharingStrokes(sharing);
        sharing.insert(stroke);
        for (GR_VectorStroke* const other : sharing)
            cuts[other].insert(t);
    }
    return moved;
}

void DT_PolylineTool::CutVectorStrokes(Cuts const& cuts, RecordsByPosition& records,
                                       std::set<GR_VectorStroke*>& strokes)
{
    for (auto const& [stroke, parameters] : cuts)
    {
        if (parameters.empty() || !stroke->GetLayer())
            continue;
        UT_NodePosition const position(stroke->GetLayer()->GetNode());
        GR_StrokeData data;
        stroke->GetStrokeData(data);
        std::vector<GR_StrokeData*>& list = records[position];
        auto const part = [&](auto const& cut)
        {
            auto* const record = new GR_StrokeData(data);
            cut(record->GetPath());
            list.push_back(record);
        };
        // A plain reference: lambdas may not capture a structured binding before C++20 compilers caught up
        // (clang 16).
        auto const& at = parameters;
        part([&](GR_BezierPath2d& path) { path.TruncateFromAndRound(*at.begin()); });
        for (auto it = at.begin(); std::next(it) != at.end(); ++it)
            part([&](GR_BezierPath2d& path) { path.TruncateAndRound(*it, *std::next(it)); });
        part([&](GR_BezierPath2d& path) { path.TruncateToAndRound(*at.rbegin()); });
        strokes.insert(stroke);
    }
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterPolylineTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::ePolylineTool,
                .action = "polylineTool",
                .slot = "OnPolylineTool()",
                .icon = "icons/polyline_tool.png",
                .cursor = RM_CursorManagerInterface::ePoly,
                .factory = &DT_MakeTool<DT_PolylineTool>,
                .group = eBrushToolGroup,
                .placeInGroup = 4});
}
