#pragma once
// A user's position and selection in the exposure grid of one scene: the selected levels with their frames,
// the current cell, and what the selection designates. A plain value, copied freely.

#include "AS_COVisIdx.h"
#include "AS_LevelsSelection.h"
#include "UT_String.h"

class AS_DopeSheetDrawingObj;
class AS_DopeSheetLevelObj;
class AS_SPCompositionOrder;
class CDopeSheetObj;

class AS_CellIterator
{
public:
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
    void SetSelection(AS_COVisIdx const& index);
    void AddToSelection(AS_COVisIdx const& index);
    void RemoveFromSelection(AS_COVisIdx const& index);
    void SetSelectionToCurrentPos();

    AS_LevelsSelection const& GetAbsoluteSelection() const { return m_selection; }
    AS_COVisIdx::eVisGroup GetSelectionGroup() const { return m_group; }
    int GetSelectionKind() const { return m_kind; }
    bool IsByLevel() const { return m_byLevel; }
    bool IsEmptySelection() const { return m_selection.GetNumberOfLevels() == 0; }
    bool IsOneLevelSelection() const { return m_selection.GetNumberOfLevels() == 1; }
    AS_COVisIdx GetLeftIdx() const { return AS_COVisIdx(m_group, m_selection.GetMinLevel()); }
    AS_COVisIdx GetRightIdx() const { return AS_COVisIdx(m_group, m_selection.GetMaxLevel()); }
    int GetTopFrame() const { return m_selection.GetMinFrame(); }
    int GetBottomFrame() const { return m_selection.GetMaxFrame(); }
    bool IsLevelSelected(AS_COVisIdx const& index) const;

    CSelection const& GetCurrentPos() const { return m_position; }
    int GetCurrentFrame() const { return m_position.m_frame; }
    void SetCurrentPos(int frame, AS_COVisIdx const& index);
    void SetCurrentFrame(int frame) { m_position.m_frame = frame; }
    AS_DopeSheetLevelObj* GetCurrentLevelPtr() const;
    int GetCurrentLevelId() const;
    int GetCommonLevelId() const;
    UT_String GetCurrentLevelName() const;
    int GetCurrentLevelSelectionType() const;
    // The drawing exposed at the current frame of a drawing level.
    AS_DopeSheetDrawingObj* GetDrawing() const;
    // A new drawing of the current drawing level, exposed in the current cell.
    AS_DopeSheetDrawingObj* CreateDrawing();

    bool NextFrameUnbounded();
    bool PreviousFrameUnbounded();
    bool NextLevelUnbounded();
    bool PreviousLevelUnbounded();

private:
    int KindOf(AS_DopeSheetLevelObj const* level) const;
    void RecomputeKind();

    AS_SPCompositionOrder* m_order = nullptr;
    AS_COVisIdx::eVisGroup m_group = AS_COVisIdx::eAllGroup;
    CDopeSheetObj* m_scene = nullptr;
    int m_kind = 0;
    AS_LevelsSelection m_selection;
    CSelection m_position;
    bool m_byLevel = false;
    int m_selectedPoint = -1;
};
