#pragma once
// A user's position and selection in the exposure grid of one scene: the selected levels with their frames,
// the current cell, and what the selection designates. A plain value, copied freely.

#include "AS_COVisIdx.h"
#include "AS_LevelIds.h"
#include "AS_LevelsSelection.h"
#include "UT_String.h"

#include <vector>

class AS_DopeSheetDrawingObj;
class C3DFunctionPoint;
class GR_PageElementObj;
class AS_CellLevelInterface;
class AS_DopeSheetLevelObj;
class AS_NamedCellLevelInterface;
class AS_SPCompositionOrder;
class CDopeSheetObj;

// Columns of the exposure grid.
using AS_COVisIdxCol = std::vector<AS_COVisIdx>;

class AS_CellIterator
{
public:
    // As a frame-point index: the frame point at the current frame.
    static constexpr int CURRENT_FRAME = -2;

    // What the selection designates, as bits.
    enum SelectionKind : int
    {
        eDrawingCells = 1,
        ePeg = 2,
        eCamera = 4,
        eSound = 8,
        eMediaLink = 16,
        eEffect = 32,
        eParamGroup = 64,
        eSkeleton = 128,
        eBone = 256,
        eSplinePoint = 512,
        eFramePoint = 1024,
        ePageElement = 2048
    };

    AS_CellIterator() = default;
    AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    AS_CellIterator(CDopeSheetObj* scene, AS_SPCompositionOrder* order, CSelection const& first,
                    CSelection const& last);
    AS_CellIterator(AS_CellIterator const& other);
    AS_CellIterator& operator=(AS_CellIterator const& other);
    virtual ~AS_CellIterator();

    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    void Initialize(CDopeSheetObj* scene, AS_SPCompositionOrder* order, CSelection const& first,
                    CSelection const& last, CSelection const& current);
    void InitializeOnlyCompOrder(CDopeSheetObj* scene, AS_SPCompositionOrder* order);
    void ResetCompOrder();
    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    AS_SPCompositionOrder* GetCompOrder() const { return m_order; }

    void SetEmptySelection();
    void SetSelection(AS_COVisIdx::eVisGroup group, int firstFrame, int firstLevel, int lastFrame,
                      int lastLevel);
    void resetSelection() { SetEmptySelection(); }
    void SetSelection(int firstFrame, AS_COVisIdx const& first, int lastFrame, AS_COVisIdx const& last);
    void SetSelection(AS_COVisIdxCol const& columns, int firstFrame, int lastFrame);
    void SetSelection(AS_COVisIdxCol const& columns);
    void SetSelection(AS_COVisIdx const& index);
    void SetSelection(AS_DopeSheetLevelObj const* level);
    void SetAbsoluteSelection(AS_LevelsSelection const& selection);
    void CopySelection(AS_CellIterator const& other);
    // Point selections on the motion path of a level that has one; any other level empties the selection.
    void SelectSplinePoint(AS_DopeSheetLevelObj const* level, int index);
    void SelectFramePoint(AS_DopeSheetLevelObj const* level, int index);
    void AddToSelection(AS_COVisIdx const& index);
    void RemoveFromSelection(AS_COVisIdx const& index);
    void SetSelectionToCurrentPos();

    AS_LevelsSelection const& GetAbsoluteSelection() const { return m_selection; }
    AS_COVisIdx::eVisGroup GetSelectionGroup() const { return m_group; }
    int GetSelectionKind() const { return m_kind; }
    bool IsByLevel() const { return m_byLevel; }
    // Whether the selection stands for whole levels, whatever frames it holds.
    void SetByLevel(bool byLevel) { m_byLevel = byLevel; }
    bool IsEmptySelection() const { return m_selection.GetNumberOfLevels() == 0; }
    bool IsOneLevelSelection() const { return m_selection.GetNumberOfLevels() == 1; }
    bool IsOneCellSelection() const;
    AS_COVisIdx GetLeftIdx() const { return AS_COVisIdx(m_group, m_selection.GetMinLevel()); }
    AS_COVisIdx GetRightIdx() const { return AS_COVisIdx(m_group, m_selection.GetMaxLevel()); }
    // A selection of whole levels takes its frames from the levels' contents.
    int GetTopFrame() const;
    int GetBottomFrame() const;
    CSelection GetTopLeft() const { return CSelection(GetTopFrame(), GetLeftIdx()); }
    CSelection GetBottomRight() const { return CSelection(GetBottomFrame(), GetRightIdx()); }
    bool IsAtTopLeft() const;
    bool IsLevelSelected(AS_COVisIdx const& index) const;
    bool IsLevelSelected(DopeSheetLevelId const& id) const;
    int GetSelectedSplinePointIndex() const { return m_kind == eSplinePoint ? m_selectedPoint : -1; }
    int GetSelectedFramePoint() const { return m_kind == eFramePoint ? m_selectedPoint : -1; }
    // The selected point of the current level's motion path when a spline point is selected and the level
    // moves on a path; null otherwise.
    C3DFunctionPoint* GetSelectedSplinePoint() const;
    // Whether an ancestor of that node that carries its descendants along (a level with a transform part, or
    // a drop-shadow effect) is selected.
    bool HasSelectedParent(AS_COVisIdx const& index) const;
    // Whether a child of that node that can hang under a transform (drawing, media link, peg, skeleton)
    // exists; the first such child that is selected sets the flag and, when asked, leaves the selection.
    bool HasChildren(AS_COVisIdx const& index, bool& childSelected, bool removeSelected);
    int GetMaxVisibleRange() const;
    bool IsLastDrawableFrame() const { return m_position.m_frame == GetMaxVisibleRange(); }

    CSelection const& GetCurrentPos() const { return m_position; }
    int GetCurrentFrame() const { return m_position.m_frame; }
    void SetCurrentPos(int frame, AS_COVisIdx const& index);
    void SetCurrentFrame(int frame) { m_position.m_frame = frame; }
    AS_COVisIdx GetCurrentLevelIdx(AS_COVisIdx::eVisGroup group) const;
    AS_DopeSheetLevelObj* GetCurrentLevelPtr() const;
    // The current level seen as a level with cells, or with named cells; null when it is none.
    AS_CellLevelInterface* GetCellLevel() const;
    AS_NamedCellLevelInterface* GetNamedCellLevel() const;
    int GetCurrentLevelId() const;
    int GetCommonLevelId() const;
    UT_String GetCurrentLevelName() const;
    int GetCurrentLevelSelectionType() const;
    // The drawing exposed at the current frame of a drawing level.
    AS_DopeSheetDrawingObj* GetDrawing() const;
    // The page element the page exposed at the current frame names as current; null when there is none.
    GR_PageElementObj* GetCurrentPageElement() const;
    // A new drawing of the current drawing level, exposed in the current cell.
    AS_DopeSheetDrawingObj* CreateDrawing();

    // Moves within the selection; each answers whether it moved.
    bool TopLeft();
    bool BottomRight();
    bool FirstLevel();
    // The level selected after the current one, in the order levels were selected.
    bool NextLevel();
    bool NextTopLevel();
    bool FirstFrame();
    bool NextFrame();

    bool NextFrameUnbounded();
    bool PreviousFrameUnbounded();
    bool NextLevelUnbounded();
    bool PreviousLevelUnbounded();
    bool FirstLevelUnBounded();
    bool LastDrawableFrame();
    // Selects every level of the selection group over all their frames, then goes to a corner.
    bool BeginFullIteration(bool topLeft);
    bool BeginVisibleFullIteration(bool topLeft);

    // Moves to the next or previous change of drawing on the current drawing level, inside the selected
    // frames or the level's cells.
    bool NextDrawing();
    bool NextDrawingUnbounded();
    bool PreviousDrawing();
    bool PreviousDrawingUnbounded();
    // Whether those two would move: another drawing is exposed after (before) the current frame.
    bool HasNextDrawingUnbounded() const;
    bool HasPreviousDrawingUnbounded() const;

    // The current cell always works on all levels (group 1); every other iterator is left alone.
    void ValidateGlobalCellIterator();

protected:
    int KindOf(AS_DopeSheetLevelObj const* level) const;
    void RecomputeKind();
    AS_FramesSelection CurrentLevelFrames() const;
    bool NextDrawingUpTo(int lastFrame);
    bool PreviousDrawingDownTo(int firstFrame);
    // The frame those two move to; -1 when there is none.
    int NextDrawingFrame(int lastFrame) const;
    int PreviousDrawingFrame(int firstFrame) const;
    // The index of the same node in another group, -1 when that group does not show it.
    int ConvertIndex(AS_COVisIdx const& index, AS_COVisIdx::eVisGroup group) const;

    AS_SPCompositionOrder* m_order = nullptr;
    AS_COVisIdx::eVisGroup m_group = AS_COVisIdx::eAllGroup;
    CDopeSheetObj* m_scene = nullptr;
    int m_kind = 0;
    AS_LevelsSelection m_selection;
    CSelection m_position;
    bool m_byLevel = false;
    int m_selectedPoint = -1;
};
