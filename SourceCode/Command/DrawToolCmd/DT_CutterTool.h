#pragma once
// The cutter: a dragged rectangle or lasso cuts a piece out of the current vector drawing, whatever its
// strokes and layers. Every layer the path crosses splits into the part outside, which stays, and the part
// inside, which goes into a new layer just above; the new layers are the piece, which the handles move,
// scale and rotate, or which Delete removes. The cut is made on a private copy of the drawing: the drawing
// itself is rewritten from the copy, one step each time, only when the piece is changed.

#include "DT_BaseSelectionTool.h"
#include "DT_DrawingSelection.h"
#include "GR_BezierPath2d.h"
#include "GR_Box2d.h"
#include "UT_NodePosition.h"

#include <list>
#include <memory>
#include <set>

class DT_BezierPathRecorder;
class GR_DrawingAccess;
class GR_Layer;
class GR_VectorDrawingObj;

class DT_CutterTool : public DT_BaseSelectionTool
{
public:
    enum CutState : int
    {
        eNoPiece = 0,
        eTransforming = 1,
        eWritten = 3,
        eCut = 4,
        ePressedOnPiece = 5
    };

    explicit DT_CutterTool(DT_ToolContext& context);
    ~DT_CutterTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void ResetTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    bool DrawCurrentDrawing(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() override;
    void SetEmptySelection() override;
    bool SelectAll() override;
    void DeleteSelection(UT_String const& label) override;
    bool IsSupportingFeature(Feature feature) override;
    // The piece as the select tool's clipboard payload; a paste becomes the piece, ready to move.
    void SerializeToStore(CPersistentStore& store) override;
    bool AddFromStore(CPersistentStore& store) override;
    // The tool state the undo snapshots keep: both report false, as the base does.
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;

    bool IsSelectionEmpty() const override;
    GR_Box2d GetSelectionBoundingBox() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override;
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    void ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move) override;
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;
    // The piece is moved, scaled and rotated; it takes no perspective lattice.
    bool PerspectiveMode() const override { return false; }
    DT_DrawingSelection* GetSelection() const override;

    static bool IsTranslationMatrixOnly(GR_Matrix2x3 const& matrix);

    int GetCutState() const { return m_latticeState; }
    GR_VectorDrawingObj const* GetCutCopy() const { return m_copy.get(); }
    std::set<UT_NodePosition> const& GetCutPositions() const { return m_positions; }
    GR_BezierPath2d const& GetCuttingPath() const { return m_path; }

private:
    void CutCurrentDrawing();
    void CutCurrentDrawing(std::unique_ptr<GR_VectorDrawingObj>& cut, std::set<UT_NodePosition>& positions);
    void CutDrawingWithRecordedPath(GR_DrawingAccess& access);
    GR_Layer* CutLayersWithStroke(GR_DrawingAccess& access);
    void SplitDrawingIn2WithCuttingLayer(GR_DrawingAccess& access, GR_Layer* cutting);
    void UpdateSelection();
    // Writes the copy into the drawing: it is cleared and the copy pasted in.
    void RewriteDrawing();
    void TransformCuttingPaths(GR_Matrix2x3 const& matrix);
    bool IsOnPiece(UT_Point const& point) const;
    bool HasPiece() const { return m_copy && !m_positions.empty(); }

    GR_BezierPath2d m_path;
    std::unique_ptr<GR_VectorDrawingObj> m_copy;
    std::set<UT_NodePosition> m_positions;
    mutable GR_Box2d m_box;
    std::list<GR_BezierPath2d> m_paths;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    UT_Point m_lastPress;
    mutable DT_DrawingSelection m_selection;
};
