#pragma once
// The polyline tool: chains of Bezier segments drawn anchor by anchor. A click places an anchor, a drag pulls
// its tangent handles (symmetric unless the break key is held). Each finished segment goes into the drawing
// at once as one "Polyline Tool" undo step, in a polyline layer at the top; with snap-to-contour on, anchors
// snap to the run's own anchors and segments and to the drawing's strokes, and a chain end landing inside a
// stroke cuts it there. Shift-clicking an anchor removes it and rewrites the run. Clicking the chain's start
// again ends the chain; Escape ends the run.

#include "CDrawTool.h"
#include "DB_MemFile.h"
#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "UT_Command.h"
#include "UT_NodePosition.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class CCanvasObj;
class GR_StrokeData;
class GR_VectorStroke;

// A plain record of four values.
template <class A, class B, class C, class D> struct Quadruplet
{
    Quadruplet() = default;
    Quadruplet(A const& a, B const& b, C const& c, D const& d) : first(a), second(b), third(c), fourth(d) {}

    A first{};
    B second{};
    C third{};
    D fourth{};
};

class DT_PolylineTool : public CDrawTool
{
public:
    // Path in model coordinates, line style, start joinable, end joinable: whether each end may join a
    // stroke of the drawing.
    using Piece = Quadruplet<GR_BezierPath2d, GR_LineStyle, bool, bool>;
    using Cuts = std::map<GR_VectorStroke*, std::set<double>>;
    using RecordsByPosition = std::map<UT_NodePosition, std::vector<GR_StrokeData*>>;

    enum State : unsigned int
    {
        eIdle = 0,
        eFirstAnchorPressed = 1,
        eWaitingForAnchor = 2,
        eAnchorPressed = 3,
        eCommitting = 4
    };

    explicit DT_PolylineTool(DT_ToolContext& context);
    ~DT_PolylineTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    // The tool state record: drawing key, pending command, pieces, segment, mirror handle, state, flags.
    bool StoreSelection(CPersistentStore& store) override;
    // False, with the tool reset, for a record of another drawing.
    bool RestoreSelection(CPersistentStore& store) override;

    // The vector P2 hangs from, given the outgoing handle B, the incoming handle A and the drag d: the
    // handles stay symmetric unless broken, and a broken handle rejoins once the drag sweeps back past it.
    static GR_Vector2d CheckColinearityBreak(GR_Vector2d const& outgoing, GR_Vector2d const& incoming,
                                             GR_Vector2d const& drag);

    std::list<Piece> const& GetPieces() const { return m_pieces; }
    GR_Bezier2d const& GetSegment() const { return m_segment; }
    GR_Point2d const& GetMirrorHandle() const { return m_mirror; }
    unsigned int GetState() const { return m_state; }
    bool HasPendingCommand() const { return m_pending != nullptr; }

private:
    // The point in model coordinates on the 1/1024 grid.
    GR_Point2d ToModel(UT_Point const& point) const;
    double ScreenDistance(GR_Point2d const& a, GR_Point2d const& b) const;
    double PixelsToModel(double pixels) const;

    bool Snap(GR_Point2d& p);
    bool SnapOnAnchor(GR_Point2d& p) const;
    bool SnapOnLine(GR_Point2d& p);
    bool SnapOnDrawing(GR_Point2d& p) const;
    // The piece and parameter closest to p within 6 pixels.
    bool FindLineToSnapOn(GR_Point2d const& p, std::list<Piece>::iterator& piece, double& parameter);

    bool OnMove(UT_Point const& point);
    void OnModifier();
    void BuildLastSegment(bool& lastOnly);
    bool RemoveAnchorIfCloseEnough(GR_Point2d const& p);
    bool RemoveOneAnchor(GR_Point2d const& p);

    CCanvasObj* DrawInteractivePart() const;
    void DrawOverlayPart();

    // --- write-back ---
    void ModifyDrawingPermenantly(bool lastOnly);
    void DoPreModification(bool lastOnly);
    void DoModification(RecordsByPosition& records, std::set<GR_VectorStroke*> const& strokes, bool lastOnly);
    UT_Command* ChangeDrawing(RecordsByPosition& records, std::set<GR_VectorStroke*> const& strokes);
    UT_NodePosition GetInsertionPosition() const;
    void SeekSnappedLine(std::list<Piece>::iterator piece, bool startToo, Cuts& cuts);
    void SeekAllSnappedLine(Cuts& cuts);
    bool FindClosestStrokesAndCut(GR_Point2d& p, Cuts& cuts) const;
    static void CutVectorStrokes(Cuts const& cuts, RecordsByPosition& records,
                                 std::set<GR_VectorStroke*>& strokes);

    unsigned int m_flags = 0;
    std::unique_ptr<UT_Command> m_pending;
    std::list<Piece> m_pieces;
    GR_Bezier2d m_segment;
    GR_Point2d m_mirror;
    unsigned int m_state = eIdle;
    std::unique_ptr<DB_MemFile> m_snapshot;
};
