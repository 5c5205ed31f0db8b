#pragma once
// The select tool: picks strokes, regions, text and panels of the current drawing, adds to or removes from
// the selection, drags out a rectangle or a lasso to select what it crosses, and moves, copies, scales,
// rotates or deforms the selection through the object and lattice manipulators of its base. It works on the
// tool manager's drawing selection; each change it commits is one undo step.

#include "DT_BaseSelectionTool.h"
#include "DT_DrawingSelection.h"
#include "DT_SelectToolClipboard.h"

#include <memory>
#include <vector>

class DT_BezierPathRecorder;
class DT_VectorToolContext;
class OB_FontPropUpdateData;

class DT_SelectTool : public DT_BaseSelectionTool
{
public:
    DT_SelectTool(DT_ToolContext& context, DT_DrawingSelection& selection);
    ~DT_SelectTool() override;

    void OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float pressure) override;
    void OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                     unsigned count) override;
    void OnLButtonDblClk(PL_Keyboard::Flags flags, UT_Point const& point) override;
    void ResetTool() override;
    void ActivateTool() override;
    bool OnKeyUp(PL_Keyboard::Key key) override;
    bool OnKeyDown(PL_Keyboard::Key key, bool repeat) override;
    void Draw(CGraphicOps& ops) override;
    RM_CursorManagerInterface::Cursor GetCursor(UT_Point const& point) override;
    bool SelectionExist() override;
    void SetEmptySelection() override;
    bool SelectAll() override;
    void DeleteSelection(UT_String const& undoLabel) override;
    void SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& data) override;
    void SetElementStyle(UT_Id const& style, OB_ElementStyleUpdateData const& data) override;
    void SmoothSelection() override;
    // Applies a font-panel change to every selected text object.
    void SetFontProperties(OB_FontPropUpdateData const& update) override;
    bool IsSupportingFeature(Feature feature) override;
    bool LockedDrawingAware() override;
    bool StoreSelection(CPersistentStore& store) override;
    bool RestoreSelection(CPersistentStore& store) override;
    // The clipboard payload of the selection (DT_SelectToolClipboard); nothing for a drawing that is neither
    // vector nor page. The store carries the scene's palette list.
    void SerializeToStore(CPersistentStore& store) override;
    // Reads a whole payload, then pastes it as one undo step; false, with nothing changed and no step, for
    // another tool's payload, an empty one or one that has nothing this drawing can take. Damaged bytes
    // throw the persistence layer's exception before anything changes.
    bool AddFromStore(CPersistentStore& store) override;

    bool IsSelectionEmpty() const override;
    GR_Box2d GetSelectionBoundingBox() const override;
    void DrawSelectionOutline(CGraphicOps& ops) override;
    void DrawPerspectiveTransform(CGraphicOps& ops) override;
    void ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move) override;
    // Where a permanent transform of the selection by the matrix changes the picture (model coordinates):
    // each selected layer's drawn box as it is, and the box of its strokes as the matrix takes them, widened
    // by the thickest of their lines (a transform moves and turns the paths; line thickness stays).
    static std::vector<GR_Box2d> ChangedBoxes(DT_DrawingSelection const& selection,
                                              GR_Matrix2x3 const& matrix);
    // The one layer a transform made of the selection's strokes when it is the drawing's top layer, else
    // null.
    static GR_Layer const* AddedTopLayer(DT_VectorToolContext& context, DT_DrawingSelection const& moved);
    // The drawing's top layer when the selection is all of it (every stroke and contour) and nothing else,
    // else null: a move of it leaves the drawing without that layer where it was.
    static GR_Layer const* WholeTopLayer(DT_VectorToolContext& context, DT_DrawingSelection const& selection);
    void ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection) override;
    DT_DrawingSelection* GetSelection() const override { return m_selection; }

    void UpdatePenEditor();
    void UpdateFontTab();
    bool HasRecorder() const { return m_recorder != nullptr; }

protected:
    bool SelectionHoldsPageElements() const override { return m_selection->HasPageElements(); }

private:
    void FlushUntransformed();
    void ResetOrInitialiseLattice();
    void BackupSelection();
    // The pasted layers above every existing top-level node, keeping their relative grouping, moved by the
    // offset; each new layer joins the selection.
    void ReinsertSelectionFromStore(DT_SelectToolClipboard::Payload& payload, GR_Vector2d const& offset);
    // Panels and bubbles go onto the current page, moved by the offset, as one undo step.
    void SetPageElementsPenStyle(OB_PenStyleUpdateData const& data);
    void ReinsertPageElementFromStore(DT_SelectToolClipboard::Payload& payload, GR_Vector2d const& offset);
    bool PastePageElements(DT_SelectToolClipboard::Payload& payload, CPersistentStore& store);

    DT_DrawingSelection::StrokeDataMap m_untransformed;
    UT_Point m_press;
    bool m_dragStarted = false;
    std::unique_ptr<DT_BezierPathRecorder> m_recorder;
    DT_DrawingSelection* m_selection;
};
