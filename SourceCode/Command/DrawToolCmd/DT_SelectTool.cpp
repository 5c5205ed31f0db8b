#include "DT_SelectTool.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_PageLevelObj.h"
#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListCmd.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_OverlayWindow.h"
#include "DT_PageElementCommand.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_SelectionUtil.h"
#include "DT_SwapTextLayerCommand.h"
#include "DT_TextAccess.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "FUI_FontPropObservable.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPath2dFitter.h"
#include "GR_BezierPath2dOperator.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_GlobalElementStyleObservable.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_PageElementObj.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
using Manip = DT_SelectableObjectManipulator;

// The view matrix the lattice was last fitted to, shared by every select tool.
VS_Matrix& SharedViewMatrix()
{
    static VS_Matrix matrix;
    return matrix;
}

GR_PageObj* CurrentPage(DT_ToolContext& context)
{
    return dynamic_cast<GR_PageObj*>(context.GetDrawingObj());
}

GR_VectorDrawingObj* CurrentVector(DT_ToolContext& context)
{
    return dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
}
} // namespace

DT_SelectTool::DT_SelectTool(DT_ToolContext& context, DT_DrawingSelection& selection)
    : DT_BaseSelectionTool(context), m_selection(&selection)
{
}

DT_SelectTool::~DT_SelectTool()
{
    DT_SelectTool::ResetTool();
    FlushUntransformed();
}

void DT_SelectTool::FlushUntransformed()
{
    DT_SelectionManipulator::ClearContainer(m_untransformed);
}

void DT_SelectTool::ResetOrInitialiseLattice()
{
    if (m_selection->IsEmpty())
    {
        m_latticeManipulator.Reset();
        return;
    }
    FlushUntransformed();
    if (CGraphicOps const* const ops = GetCurrentGrOps())
        m_latticeManipulator.Initialize(*ops, *m_selection);
}

void DT_SelectTool::BackupSelection()
{
    if (DT_Selection* const selection = SafeSelectionForDrawing(GetCurrentToolContext()))
        selection->Backup(GetCurrentToolContext());
}

bool DT_SelectTool::IsSupportingFeature(Feature feature)
{
    return static_cast<int>(feature) >= 0 && static_cast<int>(feature) <= 31;
}

bool DT_SelectTool::LockedDrawingAware()
{
    return true;
}

bool DT_SelectTool::SelectionExist()
{
    return !m_selection->IsEmpty();
}

bool DT_SelectTool::IsSelectionEmpty() const
{
    return m_selection->IsEmpty();
}

GR_Box2d DT_SelectTool::GetSelectionBoundingBox() const
{
    return m_selection->GetBoundingBox();
}

void DT_SelectTool::DrawSelectionOutline(CGraphicOps& ops)
{
    m_selection->Draw(ops);
}

void DT_SelectTool::SetEmptySelection()
{
    m_selection->Clear();
    BackupSelection();
}

void DT_SelectTool::OnLButtonDown(PL_Keyboard::Flags flags, UT_Point const& point, float)
{
    DT_ToolContext& context = GetCurrentToolContext();
    SetPressPoint(point);
    m_press = point;
    m_dragStarted = false;
    bool const lasso = PL_Keyboard::Flags(true).IsLassoKeyPressed() && !context.IsInOverrideMode();
    bool const shift = flags.IsShiftPressed();
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = context.GetCanvas();

    bool hit = ops && m_objectManipulator.GeometricPicking(point, *ops, GetSelectionBoundingBox());
    int const operation = m_objectManipulator.GetOperation();
    if (hit && (operation == Manip::eRotate || operation == Manip::ePivot) && PerspectiveMode())
    {
        m_objectManipulator.SetOperation(Manip::eNone);
        hit = false;
    }
    m_latticeManipulator.FlushSelection();
    if (ops)
        m_latticeManipulator.Select(m_latticeManipulator.IsOverAManipulator(*ops, point));

    bool rubberBand = false;
    if (!hit)
    {
        AS_DopeSheetLevelObj const* const level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
        if (dynamic_cast<AS_PageLevelObj const*>(level) &&
            !(shift && (m_selection->HasObjects() || m_selection->HasText())))
            context.GetManager().PickCurrentPageElement(point, true, true);
        int const formerPicking = context.GetPageElementPicking();
        context.SetPageElementPicking(1);
        DrawManipulator handles(m_objectManipulator, GetSelectionBoundingBox());
        GR_ManipulableObj* object = m_objectManipulator.GetFrontMostObject(point, context, handles);
        context.SetPageElementPicking(formerPicking);
        GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
        if (object && DT_DrawingSelection::IsSelectable(object) && access)
        {
            if (m_selection->IsInSelection(object))
            {
                if (shift)
                {
                    m_selection->RemoveFromSelection(*access, object);
                    if (m_selection->IsEmpty())
                    {
                        FlushUntransformed();
                        m_latticeManipulator.Reset();
                    }
                    else if (ops)
                        m_latticeManipulator.Initialize(*ops, *m_selection);
                    if (m_selection->HasText())
                        UpdateFontTab();
                    BackupSelection();
                }
            }
            else if (lasso)
                object = nullptr;
            else
            {
                if (!shift)
                {
                    m_objectManipulator.ResetManipulator();
                    m_selection->Clear();
                    FlushUntransformed();
                    m_latticeManipulator.Reset();
                }
                bool const added = m_selection->AddToSelection(*access, object);
                if (ops)
                    m_latticeManipulator.Initialize(*ops, *m_selection);
                if (added)
                {
                    if (m_selection->HasText())
                        UpdateFontTab();
                    BackupSelection();
                }
            }
        }
        else
            object = nullptr;
        if (!object)
        {
            m_objectManipulator.SetOperation(Manip::eRubberBand);
            if (lasso)
                m_recorder = std::make_unique<DT_LassoRecorder>();
            else
                m_recorder = std::make_unique<DT_RectRecorder>();
            m_recorder->OnLButtonDown(point);
            rubberBand = true;
        }
    }
    if (!rubberBand)
    {
        GR_SnapData& snap = m_objectManipulator.GetSnapData();
        snap.Clear();
        if (m_selection->HasPageElements())
            if (GR_PageObj* const page = CurrentPage(context))
            {
                std::set<GR_PageElementObj const*> moved;
                for (auto const& [element, z] : m_selection->m_pageElements.m_byElement)
                    moved.insert(element);
                page->FillSnapData(snap, moved);
            }
        DT_ToolsSettings const& settings = context.GetSettings();
        snap.SetThreshold(ops ? ops->DeviceToModel(8.0) : 8.0);
        snap.SetDistanceBetween(settings.GetSpacingForAutoSnap());
        int const modes = (settings.GetAutoAlignmentSnap() ? GR_SnapData::eAlignment : 0) |
                          (settings.GetAutoSpacingSnapping() ? GR_SnapData::eSpacing : 0);
        snap.SetSnappingModes(modes);
        m_objectManipulator.SetSnap(modes != 0);
        if (canvas && ops)
            m_objectManipulator.OnButtonDown(point, *canvas, *ops, m_selection->IsEmpty());
        if (context.IsLocked())
            m_objectManipulator.SetOperation(Manip::eNone);
        if (canvas)
            canvas->Invalidate();
    }
    FlushUntransformed();
    m_latticeState = eLatticeIdle;
    m_objectManipulator.FlushPicking();
    if (canvas)
        canvas->BeginOverlay();
}

void DT_SelectTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const* pressures,
                                unsigned count)
{
    if (count == 0)
        return;
    UT_Point const& p = points[count - 1];
    if (!m_dragStarted)
    {
        if (std::abs(p.x - m_press.x) <= 2 && std::abs(p.y - m_press.y) <= 2)
            return;
        m_dragStarted = true;
        // A move of a whole top layer leaves the artwork without it where it was: the view keeps that picture
        // as the drag starts, for the release to show again rather than draw.
        auto* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext());
        DT_Selection* const selection = vector ? vector->GetSelection() : nullptr;
        CCanvas* const canvas = vector ? vector->GetCanvas() : nullptr;
        if (canvas && selection && !PerspectiveMode() && m_objectManipulator.GetOperation() == Manip::eMove)
            if (GR_Layer const* const whole = WholeTopLayer(*vector, selection->GetPaintedZoneSelection()))
            {
                std::vector<GR_Box2d> const boxes =
                    ChangedBoxes(selection->GetPaintedZoneSelection(), GR_Matrix2x3());
                if (!boxes.empty())
                    canvas->KeepArtworkWithoutTopLayer(boxes.front(), whole);
            }
    }
    if (m_objectManipulator.GetOperation() == Manip::eRubberBand)
    {
        SetPressPoint(p);
        if (m_recorder)
        {
            m_recorder->OnMouseMove(points, count);
            CCanvasViewInterface* const view = GetCurrentToolContext().GetManager().GetDrawingView();
            DT_OverlayWindow* const overlay = view ? view->GetOverlayWindow() : nullptr;
            CGraphicOps const* const ops = GetCurrentGrOps();
            if (overlay && ops)
                m_recorder->Draw(*ops, *overlay);
        }
        return;
    }
    if (PerspectiveMode())
        SetPressPoint(m_press);
    DT_BaseSelectionTool::OnMouseMove(flags, points, pressures, count);
}

void DT_SelectTool::OnLButtonUp(PL_Keyboard::Flags flags, UT_Point const& point)
{
    DT_ToolContext& context = GetCurrentToolContext();
    SetPressPoint(point);
    CCanvas* const canvas = context.GetCanvas();
    if (canvas)
    {
        canvas->EndOverlay();
        canvas->Invalidate();
    }
    if (CCanvasViewInterface* const view = context.GetManager().GetDrawingView())
        if (DT_OverlayWindow* const overlay = view->GetOverlayWindow())
            overlay->Clear();
    bool const shift = flags.IsShiftPressed();
    if (m_objectManipulator.GetOperation() != Manip::eRubberBand || !m_recorder)
    {
        if (PerspectiveMode() && (m_latticeState == eLatticeMoving || m_latticeState == eLatticeMirroring))
        {
            DT_DrawingSelection copy = *m_selection;
            if (!context.GetManager().IsSelectionEmpty())
                context.GetManager().ClearSelection(true);
            m_latticeState = 3;
            ModifyLatticeSelectionPermenantly(copy);
        }
        else if (m_objectManipulator.GetOperation() != Manip::eNone && !(point == m_press) && m_dragStarted)
        {
            if (IsCopyKeyDown() && m_objectManipulator.GetOperation() == Manip::eMove)
                m_objectManipulator.SetOperation(Manip::eCopy);
            bool const move = m_objectManipulator.GetOperation() != Manip::eCopy;
            if (!m_objectManipulator.GetMatrix().IsIdentity())
                ModifySelectionPermenantly(m_objectManipulator.GetMatrix(), move);
            m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
        }
    }
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (m_recorder && ops)
    {
        m_recorder->OnLButtonUp(point);
        GR_BezierPath2d path;
        m_recorder->GetPath(*ops, path);
        if (GR_VectorDrawingObj* const drawing = CurrentVector(context))
        {
            std::set<GR_VectorStroke*> strokes;
            std::vector<GR_TextLayer*> texts;
            GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
            if (access)
                access->GetIntersectingVectorStroke(path, strokes, false);
            if (auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context))
                vector->GetCurrentTextAccess()->GetIntersectingTextLayers(path, texts);
            if (!shift)
            {
                m_latticeManipulator.Reset();
                m_objectManipulator.ResetManipulator();
                m_selection->Clear();
            }
            if (access)
                m_selection->AddStrokesToSelection(*access, strokes);
            for (GR_TextLayer* const text : texts)
                if (text && text->GetTextNode())
                    m_selection->AddToSelection(*text->GetTextNode());
            (void)drawing;
            UpdateFontTab();
            BackupSelection();
        }
        else if (GR_PageObj* const page = CurrentPage(context))
        {
            std::vector<GR_PageElementObj*> elements;
            page->GetIntersectingPageElements(path, elements);
            if (!shift)
            {
                m_objectManipulator.ResetManipulator();
                m_selection->Clear();
            }
            for (GR_PageElementObj* const element : elements)
                m_selection->AddToSelection(element);
            BackupSelection();
        }
    }
    m_objectManipulator.SetOperation(Manip::eNone);
    if (m_selection->IsEmpty())
    {
        m_latticeManipulator.Reset();
        m_latticeManipulator.FlushSelection();
    }
    else
        ResetOrInitialiseLattice();
    m_objectManipulator.SetPageElementFlag(m_selection->HasPageElements());
    m_recorder.reset();
    UpdatePenEditor();
}

void DT_SelectTool::OnLButtonDblClk(PL_Keyboard::Flags, UT_Point const& point)
{
    if (!m_selection->HasText())
        return;
    DT_ToolContext& context = GetCurrentToolContext();
    m_selection->Clear();
    DrawManipulator handles(m_objectManipulator, GetSelectionBoundingBox());
    GR_ManipulableObj* const object = m_objectManipulator.GetFrontMostObject(point, context, handles);
    if (!dynamic_cast<GR_TextLayerData*>(object))
        return;
    DT_DrawingToolManager& manager = context.GetManager();
    manager.OnTextTool();
    if (CDrawTool* const tool = manager.GetDrawingTool(); tool && tool != this)
    {
        tool->OnLButtonDown(PL_Keyboard::Flags(), point, 0.0f);
        tool->OnLButtonUp(PL_Keyboard::Flags(), point);
    }
}

bool DT_SelectTool::OnKeyDown(PL_Keyboard::Key key, bool repeat)
{
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (key.escapeKey() && !m_selection->IsEmpty())
    {
        GetCurrentToolContext().GetManager().FlushSelection();
        if (canvas)
            canvas->Invalidate();
    }
    else if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone && canvas)
        canvas->Invalidate();
    bool const result = DT_BaseSelectionTool::OnKeyDown(key, repeat);
    if (!key.modifierKey() && !m_selection->IsEmpty())
        ResetOrInitialiseLattice();
    return result;
}

bool DT_SelectTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone)
        if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
            canvas->Invalidate();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

RM_CursorManagerInterface::Cursor DT_SelectTool::GetCursor(UT_Point const& point)
{
    using C = RM_CursorManagerInterface;
    C::Cursor cursor = DT_BaseSelectionTool::GetCursor(point);
    if (cursor == C::eNoCursor || cursor == C::eSelect)
    {
        bool const lassoActive = dynamic_cast<DT_LassoRecorder*>(m_recorder.get()) != nullptr;
        bool const lassoKey = !m_recorder && PL_Keyboard::Flags(true).IsLassoKeyPressed() &&
                              !GetCurrentToolContext().IsInOverrideMode();
        cursor = lassoActive || lassoKey ? C::eSelectLasso : C::eSelect;
    }
    m_cursorKind = cursor;
    return cursor;
}

void DT_SelectTool::Draw(CGraphicOps& ops)
{
    if (PerspectiveMode())
        DrawPerspectiveTransform(ops);
    else if (m_selection->HasPageElements())
    {
        DrawSelectionOutline(ops);
        m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), true);
    }
    else
        DT_BaseSelectionTool::Draw(ops);
}

void DT_SelectTool::DrawPerspectiveTransform(CGraphicOps& ops)
{
    VS_Matrix& view = SharedViewMatrix();
    if (!(ops.GetProjectionMatrix() == view))
    {
        if (m_selection->IsEmpty())
            m_latticeManipulator.Reset();
        else
            m_latticeManipulator.Initialize(ops, *m_selection);
        view = ops.GetProjectionMatrix();
    }
    DT_SelectionManipulator::StrokeMap transformed;
    if (!m_untransformed.empty())
        m_latticeManipulator.GetTransformedStrokes(m_untransformed, transformed);
    else
        m_latticeManipulator.GetTransformedStrokes(*m_selection, transformed);
    static GR_LayerRenderer renderer;
    for (auto const& [position, container] : transformed)
        for (GR_StrokeData const* const data : container.strokes)
            renderer.DrawBezierPath(ops, data->GetPath(), VS_RGBA(64, 128, 255, 255), false, 0.0f, 1.0f);
    DT_SelectionManipulator::ClearContainer(transformed);
    m_latticeManipulator.Draw(ops);
}

void DT_SelectTool::ResetTool()
{
    DT_BaseSelectionTool::ResetTool();
    UpdatePenEditor();
    m_recorder.reset();
    DT_BaseSelectionTool::ResetTool();
}

void DT_SelectTool::ActivateTool()
{
    if (DT_Selection* const selection = SafeSelectionForDrawing(GetCurrentToolContext());
        selection && selection->Empty())
        selection->Restore(GetCurrentToolContext());
    if (m_selection->IsEmpty())
        m_latticeManipulator.Reset();
    else
        ResetOrInitialiseLattice();
    UpdatePenEditor();
}

bool DT_SelectTool::SelectAll()
{
    DT_ToolContext& context = GetCurrentToolContext();
    if (GR_VectorDrawingObj* const drawing = CurrentVector(context))
    {
        UT_Node* const root = drawing->GetRootnode();
        UT_Node* const textRoot = drawing->GetTextRootnode();
        if (!root && !textRoot)
            return false;
        if (root)
        {
            m_selection->Clear();
            for (UT_Node* child = root->GetFirstChild(); child; child = child->GetNext())
                m_selection->AddToSelection(*child);
            UpdatePenEditor();
        }
        if (textRoot)
        {
            if (!root)
                m_selection->Clear();
            for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
                m_selection->AddToSelection(*node);
            UpdateFontTab();
        }
    }
    else if (GR_PageObj* const page = CurrentPage(context))
    {
        if (page->GetOrderList().empty())
            return false;
        m_selection->Clear();
        for (UT_Id const& id : page->GetOrderList())
            if (GR_PageElementObj* const element = page->GetPageElementByID(id))
                m_selection->AddToSelection(element);
        UpdatePenEditor();
    }
    else
        return false;
    BackupSelection();
    ResetOrInitialiseLattice();
    return true;
}

std::vector<GR_Box2d> DT_SelectTool::ChangedBoxes(DT_DrawingSelection const& selection,
                                                  GR_Matrix2x3 const& matrix)
{
    std::vector<GR_Box2d> changed;
    for (auto const& entry : selection.GetLayerMap())
    {
        if (!entry.first)
            continue;
        // The drawn box (each path's box widened by its line's reach, as DrawnBox has it) and, in the same
        // walk, the paths' box, which is what the matrix takes: taking the drawn box would carry the lines'
        // reach along and widen it again, and every extra unit of the box is more of the drawing under it
        // drawn again.
        GR_Box2d before;
        GR_Box2d paths;
        double thickness = 0.0;
        for (GR_VectorStroke const* const stroke : entry.first->GetStrokes())
        {
            if (stroke->GetBezierPath().IsEmpty())
                continue;
            GR_Box2d const box = stroke->GetBox();
            paths.Add(box);
            double const reach = std::fabs(double(stroke->GetLineStyle().GetThickness()));
            thickness = std::max(thickness, reach);
            GR_Box2d drawn = box;
            if (reach > 0.0)
                drawn.Enlarge(reach);
            before.Add(drawn);
        }
        if (before.IsEmpty())
            continue;
        GR_Box2d after;
        after.AddClosed(matrix.Transform(paths.GetMin()));
        after.AddClosed(matrix.Transform(paths.GetMax()));
        after.AddClosed(matrix.Transform(GR_Point2d(paths.GetMin().x, paths.GetMax().y)));
        after.AddClosed(matrix.Transform(GR_Point2d(paths.GetMax().x, paths.GetMin().y)));
        if (thickness > 0.0)
            after.Enlarge(thickness);
        changed.push_back(before);
        changed.push_back(after);
    }
    return changed;
}

void DT_SelectTool::ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move)
{
    DT_ToolContext& context = GetCurrentToolContext();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    DT_Selection* const selection = vector ? vector->GetSelection() : nullptr;
    if (m_selection->IsEmpty() || context.IsLocked() || !vector || !selection)
        return;
    UT_String const label = m_objectManipulator.GetUndoString();
    // Where the change shows: the selection's layers as they are and as the matrix takes them (a layer's
    // fills may change wherever its strokes reach). Texts and panels move by ways of their own: the whole
    // view is drawn again for them.
    DT_DrawingSelection const& painted = selection->GetPaintedZoneSelection();
    bool boxed = !painted.HasText() && !painted.HasPageElements();
    std::vector<GR_Box2d> const changed = ChangedBoxes(painted, matrix);
    // Compared by address only once the move has taken it away.
    GR_Layer const* gone = move ? WholeTopLayer(*vector, painted) : nullptr;
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    DT_SelectionUtil::TransformSelection(*vector, *selection, matrix, move, label);
    if (undo)
        undo->CloseUndoMark(label);
    // The layer counts as gone only when the move left nothing of it: erased, or kept empty.
    if (GR_DrawingAccess* const access = gone ? vector->GetCurrentDrawingAccess() : nullptr)
        if (GR_VectorDrawingObj const* const drawing = access->GetCurrentDrawing())
            for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node && gone;
                 node = node->GetNextLayerNode())
                if (node->GetLayer() == gone && (gone->GetStrokeCount() != 0 || gone->GetContourCount() != 0))
                    gone = nullptr;
    if (CCanvas* const canvas = context.GetCanvas())
    {
        if (!boxed)
            canvas->InvalidateBackdrop();
        else if (GR_Layer const* const added = AddedTopLayer(*vector, selection->GetPaintedZoneSelection()))
        {
            // The moved strokes are the drawing's new top layer: where they land, the view may draw that
            // layer alone over what it kept; where they were (a copy leaves its sources as they were), the
            // artwork is drawn again.
            std::vector<GR_Box2d> left;
            if (move)
                for (std::size_t i = 0; i < changed.size(); i += 2)
                    left.push_back(changed[i]);
            canvas->AddTopLayerRegion(DrawnBox(*added), context.GetManager().GetStampBeforeMessage(), added,
                                      left, gone);
        }
        else
            canvas->AddDirtyRegion(changed, context.GetManager().GetStampBeforeMessage());
    }
}

GR_Layer const* DT_SelectTool::AddedTopLayer(DT_VectorToolContext& context, DT_DrawingSelection const& moved)
{
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj const* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || moved.HasText() || moved.HasPageElements() || moved.GetLayerMap().size() != 1)
        return nullptr;
    GR_Layer const* const layer = moved.GetLayerMap().begin()->first;
    GR_LayerNode const* const top = drawing->GetTopLayerNode();
    return layer && top && top->GetLayer() == layer ? layer : nullptr;
}

GR_Layer const* DT_SelectTool::WholeTopLayer(DT_VectorToolContext& context,
                                             DT_DrawingSelection const& selection)
{
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj const* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || selection.HasText() || selection.HasPageElements() || selection.GetLayerMap().size() != 1)
        return nullptr;
    auto const& [layer, chosen] = *selection.GetLayerMap().begin();
    GR_LayerNode const* const top = drawing->GetTopLayerNode();
    if (!layer || !top || top->GetLayer() != layer || top->GetNextLayerNode())
        return nullptr;
    // The contours are bounded by the strokes: with all of these, none stays behind.
    return chosen.second.size() == layer->GetStrokeCount() ? layer : nullptr;
}

void DT_SelectTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection& selection)
{
    DT_ToolContext& context = GetCurrentToolContext();
    if (m_untransformed.empty())
        m_latticeManipulator.GetOriginalStrokes(selection, m_untransformed);
    DT_SelectionManipulator::StrokeMap transformed;
    m_latticeManipulator.GetTransformedStrokes(m_untransformed, transformed);
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (!drawing || !access || transformed.empty())
    {
        DT_SelectionManipulator::ClearContainer(transformed);
        return;
    }
    UT_String const label(QObject::tr("Perspective Tool"));
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    DT_DrawingSelection::ChangeListener listener;
    access->AddListener(&listener);
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(label);
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        DT_DrawingSelection::StoreStrokes(context, store, m_untransformed);
    }
    memory.Reset();
    m_selection->Clear();
    std::vector<GR_Layer*> sources;
    for (auto it = transformed.rbegin(); it != transformed.rend(); ++it)
    {
        GR_Layer* const source = drawing->GetLayerAt(it->first);
        if (!source)
            continue;
        sources.push_back(source);
        access->CreateLayerAbove(it->second.strokes, source->GetLayerType(), source);
        it->second.strokes.clear();
    }
    m_selection->Clear();
    {
        CPersistentStore store(&memory, true);
        m_selection->RestoreStrokes(context, store, &listener);
    }
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (GR_Layer* const source : sources)
        DT_SelectionManipulator::DeleteSelection(*access, *m_selection, *source);
    access->EndOperations(true);
    m_selection->Clear();
    if (recorder)
        recorder->EndUndo();
    if (undo)
        undo->CloseUndoMark(label);
    access->RemoveListener(&listener);
    std::vector<GR_Layer*> layers;
    listener.GetAllNewLayers(drawing, layers);
    for (GR_Layer* const layer : layers)
        if (layer)
            m_selection->AddToSelection(*layer);
    m_latticeManipulator.SwapBackupWithCurrentLattice();
    DT_SelectionManipulator::ClearContainer(transformed);
}

bool DT_SelectTool::StoreSelection(CPersistentStore& store)
{
    GR_Vector2d const& offset = m_objectManipulator.GetPivotOffset();
    store << static_cast<float>(offset.x) << static_cast<float>(offset.y);
    return false;
}

bool DT_SelectTool::RestoreSelection(CPersistentStore& store)
{
    float x = 0.0f;
    float y = 0.0f;
    store >> x >> y;
    m_objectManipulator.SetPivotOffset(GR_Vector2d(x, y));
    UpdatePenEditor();
    FlushUntransformed();
    if (m_selection->IsEmpty())
        m_latticeManipulator.Reset();
    else if (CGraphicOps const* const ops = GetCurrentGrOps())
        m_latticeManipulator.Initialize(*ops, *m_selection);
    return false;
}

void DT_SelectTool::UpdatePenEditor()
{
    OB_PenStyleUpdateData data(OB_PenStyleUpdateData::ePenEdited, false, true, true, true,
                               OB_PenStyleUpdateData::eSingleChange, 1);
    GR_GlobalPenStyleObservable& subject = GR_GlobalPenStyleObservable::Instance();
    DT_DrawingToolManager* const manager = &GetCurrentToolContext().GetManager();
    unsigned int width = 0;
    bool hasWidth = false;
    if (m_selection->HasPageElements())
    {
        if (!m_selection->m_pageElements.m_byZOrder.empty())
            if (GR_PageElementObj* const last = m_selection->m_pageElements.m_byZOrder.rbegin()->second)
            {
                width = static_cast<unsigned int>(last->GetLineWidth());
                hasWidth = true;
            }
    }
    else
        hasWidth = m_selection->GetLineWidth(width);
    CPenStyle* const pen = subject.GetCurrentPenStyle();
    if (hasWidth && pen)
    {
        pen->SetMaxThickness(width);
        pen->SetMinThickness(pen->GetPressureFlag() ? std::min(pen->GetMinThickness(), width) : width);
        OB_PenStyleUpdateData widthData = data;
        widthData.m_kind = OB_PenStyleUpdateData::eLineWidthFromSelection;
        subject.UpdateAllObserver(manager, widthData);
        data.m_listFlag = 0;
    }
    data.m_kind = OB_PenStyleUpdateData::ePressureOrLineStyleState;
    subject.UpdateAllObserver(manager, data);
}

void DT_SelectTool::UpdateFontTab()
{
    if (!m_selection->HasText() || m_selection->m_textLayers.empty() || !m_selection->m_textLayers.front())
        return;
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext());
    if (!vector)
        return;
    DT_TextAccess* const access = vector->GetCurrentTextAccess();
    GR_TextLayer* const former = access->GetCurrentTextLayer();
    access->SetCurrentTextLayer(m_selection->m_textLayers.front());
    access->updateFontTab();
    if (!former)
        access->ResetCurrentTextLayer();
}

void DT_SelectTool::DeleteSelection(UT_String const& undoLabel)
{
    DT_ToolContext& context = GetCurrentToolContext();
    if (!m_selection->IsEmpty())
    {
        UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
        if (undo)
            undo->OpenUndoMark();
        DT_DrawingSelection const copy = *m_selection;
        GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
        if (copy.HasPageElements())
        {
            // Strokes and text are left alone while panels or bubbles are selected.
            if (undo)
            {
                DT_RemovePageElementCommand remove(DT_PageElementCommand::CurrentSceneId(),
                                                   DT_PageElementCommand::SelectedElements(copy),
                                                   &context.GetManager());
                undo->ExecuteCommand(&remove, UT_String(QObject::tr("Remove Page Element")));
            }
        }
        else if (access)
        {
            DT_UndoRedo* const recorder = SafeUndoRedo(context);
            if (recorder)
                recorder->BeginUndo(undoLabel);
            access->BeginOperations(GR_DrawingAccess::eNormalFill);
            DT_SelectionManipulator::DeleteSelection(*access, copy);
            access->EndOperations(true);
            if (recorder)
                recorder->EndUndo();
            GR_VectorDrawingObj* const drawing = access->GetCurrentDrawing();
            for (GR_TextLayer* const text : copy.m_textLayers)
            {
                if (!text || !text->GetTextNode() || !drawing || !undo)
                    continue;
                DT_SwapTextLayerCommand erase(nullptr, UT_NodePosition(text->GetTextNode()), drawing,
                                              DT_SwapTextLayerCommand::eErase, nullptr, UT_NodePosition());
                undo->ExecuteCommand(&erase, UT_String("Delete Text"));
            }
        }
        if (undo)
            undo->CloseUndoMark(undoLabel);
        UpdatePenEditor();
    }
    m_selection->Clear();
    BackupSelection();
}

void DT_SelectTool::SetPenStyle(CPenStyle const& pen, OB_PenStyleUpdateData const& data)
{
    DT_ToolContext& context = GetCurrentToolContext();
    int const kind = data.m_kind;
    if (kind == OB_PenStyleUpdateData::eColorChanged && m_selection->HasText())
    {
        if (CPenStyle* const current = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle())
            FUI_GlobalFontPropObservable.Properties().m_colorId = current->GetColorID();
        SetFontProperties(OB_FontPropUpdateData(OB_FontPropUpdateData::eFillColor, true));
    }
    if (context.IsLocked() || m_selection->IsEmpty())
        return;
    if (kind != 0 && kind != OB_PenStyleUpdateData::eColorChanged &&
        kind != OB_PenStyleUpdateData::eBrushEraserSwitch)
        return;
    if (m_selection->HasPageElements())
    {
        SetPageElementsPenStyle(data);
        return;
    }
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (!access)
        return;
    int const phase = data.m_status;
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    bool const colour =
        kind == OB_PenStyleUpdateData::eColorChanged || kind == OB_PenStyleUpdateData::eBrushEraserSwitch;
    bool const thickness = kind == 0 || kind == OB_PenStyleUpdateData::eBrushEraserSwitch;
    if (recorder && (phase == 0 || phase == 1) && !recorder->IsRecording())
        recorder->BeginUndo(UT_String(kind == OB_PenStyleUpdateData::eColorChanged
                                          ? QObject::tr("Set Colour")
                                          : QObject::tr("Set Pen Style")));
    DT_DrawingSelection const copy = *m_selection;
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto const& [layer, entry] : copy.m_layerMap)
    {
        if (colour)
            for (GR_Contour* const contour : entry.first)
            {
                if (!contour)
                    continue;
                GR_Color const* const inside = contour->GetInsideColor().get();
                UT_SharedPtr<GR_Color> const fill(inside && inside->IsMatrixInitialized()
                                                      ? new GR_Color(pen.GetColorID(), inside->GetMatrix())
                                                      : new GR_Color(pen.GetColorID()));
                access->SetContourAndChildrenColor(contour, fill);
            }
        for (GR_VectorStroke* const stroke : entry.second)
        {
            if (!stroke)
                continue;
            GR_LineStyle style = stroke->GetLineStyle();
            if (style.GetLineType() != GR_LineStyle::Unpainted && style.GetLineType() != GR_LineStyle::Thick)
                continue;
            if (colour)
                style.SetColorID(pen.GetLineStyle().GetColorID());
            if (thickness)
            {
                // The pen's own thickness: its line style stands a zero pen in for a hairline of 1.
                float const width = static_cast<float>(pen.GetMaxThickness());
                style.SetThickness(width);
                style.SetLineType(width != 0.0f ? GR_LineStyle::Thick : GR_LineStyle::Unpainted);
            }
            access->SetLineStyle(stroke, style);
        }
    }
    access->EndOperations(true);
    if (recorder && (phase == 0 || phase >= 3) && recorder->IsRecording())
        recorder->EndUndo();
}

void DT_SelectTool::SmoothSelection()
{
    DT_ToolContext& context = GetCurrentToolContext();
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (!drawing || !access || m_selection->IsEmpty())
        return;
    UT_String const label(QObject::tr("Smooth Selection"));
    DT_DrawingSelection const copy = *m_selection;
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(label);
    DT_SelectionManipulator manipulator;
    DT_SelectionManipulator::StrokeMap originals;
    manipulator.GetOriginalStrokes(copy, originals);
    DT_DrawingSelection::ChangeListener listener;
    access->AddListener(&listener);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto it = originals.rbegin(); it != originals.rend(); ++it)
    {
        GR_Layer* const source = drawing->GetLayerAt(it->first);
        if (!source)
            continue;
        std::vector<GR_StrokeData*> smoothed;
        for (GR_StrokeData const* const original : it->second.strokes)
        {
            if (!original)
                continue;
            // Each span between two corners is smoothed and refitted alone, so that the corners stay sharp.
            GR_BezierPath2dFitter fitter(5.0, 3, 0, 1, 1, 1, 0, 3, 100.0);
            GR_BezierPath2d polyline;
            std::vector<int> corners;
            fitter.FindCorners(original->GetPath(), polyline, corners);
            for (std::size_t k = 0; k + 1 < corners.size(); ++k)
            {
                GR_BezierPath2d piece = polyline;
                piece.TruncateAndRound(corners[k], corners[k + 1]);
                GR_BezierPath2d fitted;
                GR_BezierPath2dOperator::SmoothAndFit(fitted, piece, 50, 5.0);
                smoothed.push_back(new GR_StrokeData(fitted, *original));
            }
        }
        // The access takes the records over.
        if (!smoothed.empty())
            access->CreateLayerAbove(smoothed, source->GetLayerType(), source);
    }
    DT_SelectionManipulator::DeleteSelection(*access, copy);
    access->EndOperations(true);
    access->RemoveListener(&listener);
    if (recorder)
        recorder->EndUndo();
    DT_SelectionManipulator::ClearContainer(originals);
    m_selection->Clear();
    std::vector<GR_Layer*> layers;
    listener.GetAllNewLayers(drawing, layers);
    for (GR_Layer* const layer : layers)
        if (layer)
            m_selection->AddToSelection(*layer);
    BackupSelection();
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
}

void DT_SelectTool::SetPageElementsPenStyle(OB_PenStyleUpdateData const& data)
{
    DT_ToolContext& context = GetCurrentToolContext();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    CPenStyle const* const current = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
    CGraphicOps* const ops = GetCurrentGrOps();
    if (!undo || !current || !ops)
        return;
    int const kind = data.m_kind;
    int const phase = data.m_status;
    UT_String const label(QObject::tr("Set Colour"));
    bool const colour =
        data.m_apply[OB_PenStyleUpdateData::eApplyColorToPageElements] &&
        (kind == OB_PenStyleUpdateData::eColorChanged || kind == OB_PenStyleUpdateData::eBrushEraserSwitch);
    bool const width =
        data.m_apply[OB_PenStyleUpdateData::eApplyWidthToPageElements] &&
        (kind == OB_PenStyleUpdateData::ePenEdited || kind == OB_PenStyleUpdateData::eBrushEraserSwitch);
    // A slider drag is one step: the mark opens with the first change and closes with the last.
    if (phase == OB_PenStyleUpdateData::eSingleChange || phase == OB_PenStyleUpdateData::eFirstOfSeries)
        undo->OpenUndoMark();
    DT_PageElementCommand::Elements const elements = DT_PageElementCommand::SelectedElements(*m_selection);
    std::vector<GR_PageElmPenStyle> pens;
    for (GR_PageElementObj const* const element : elements)
    {
        GR_PageElmPenStyle pen = element->GetPenStyle();
        if (colour)
            pen.SetColorFromID(current->GetColorID(), *ops);
        if (width)
            pen.SetLineWidth(current->GetMaxThickness());
        pens.push_back(pen);
    }
    DT_ChangePageElemPenStyleCommand change(DT_PageElementCommand::CurrentSceneId(), elements,
                                            &context.GetManager(), pens);
    undo->ExecuteCommand(&change, label);
    if (phase == OB_PenStyleUpdateData::eSingleChange || phase >= OB_PenStyleUpdateData::eLastOfSeries)
        undo->CloseUndoMark(label);
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
}

void DT_SelectTool::SetElementStyle(UT_Id const& styleId, OB_ElementStyleUpdateData const& update)
{
    if (!m_selection->HasPageElements() || update.m_reportOnly)
        return;
    DT_ToolContext& context = GetCurrentToolContext();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (!undo)
        return;
    GR_PageElementStyleRepository const* const styles = GR_PageElementStyleRepository::Instance();
    GR_PageElementStyle const* const style = styles ? styles->GetStyle(styleId) : nullptr;
    int const type = style ? style->GetType() : GR_PageElementStyle::ePanel;
    // A panel style goes to the selected panels and a bubble style to the selected bubbles.
    AS_DrawingKey const drawing = context.GetCurrentDrawingId();
    DT_PageElementCommand::Keys keys;
    for (GR_PageElementObj const* const element : DT_PageElementCommand::SelectedElements(*m_selection))
    {
        GR_PageElementStyle const* const own = styles ? styles->GetStyle(element->GetStyleID()) : nullptr;
        if ((own ? own->GetType() : GR_PageElementStyle::ePanel) != type)
            continue;
        AS_DrawingKey key = drawing;
        key.m_id = element->GetID();
        keys.push_back(key);
    }
    if (keys.empty())
        return;
    DT_ChangePageElementStyleCommand change(styleId, keys, drawing.m_scene, &context.GetManager());
    undo->ExecuteCommand(&change, UT_String(QObject::tr("Set Style")));
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
}

void DT_SelectTool::SetFontProperties(OB_FontPropUpdateData const& update)
{
    if (!m_selection->HasText() || update.m_kind == OB_FontPropUpdateData::eRefresh)
        return;
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&GetCurrentToolContext());
    if (!vector)
        return;
    DT_DrawingSelection const copy = *m_selection;
    UT_UndoRedoManager* const undo = vector->GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    DT_TextAccess* const access = vector->GetCurrentTextAccess();
    std::vector<std::pair<GR_TextLayer*, GR_TextLayer*>> replaced;
    for (GR_TextLayer* const text : copy.m_textLayers)
    {
        if (!text)
            continue;
        access->SetCurrentTextLayer(text);
        access->SelectAll();
        if (GR_TextLayer* const now = access->SetFontProperties(update, false))
            replaced.emplace_back(text, now);
        access->ResetCurrentTextLayer();
    }
    for (auto const& [before, after] : replaced)
    {
        m_selection->RemoveFromSelection(*before);
        if (after->GetTextNode())
            m_selection->AddToSelection(*after->GetTextNode());
    }
    if (undo)
        undo->CloseUndoMark(UT_String(QObject::tr("Text Property Modified")));
    if (CCanvas* const canvas = vector->GetCanvas())
        canvas->Invalidate();
}

void DT_DrawingToolManager::OnSelectTool()
{
    SelectFromCommand(eSelectTool);
}

void DT_DrawingToolManager::OnUpdateSelectTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eSelectTool);
}

void DT_SelectTool::SerializeToStore(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    GR_PageObj* const page = CurrentPage(context);
    if (!drawing && !page)
        return;
    UT_Id const id;
    store << static_cast<long long>(id.AsInt64());
    if (auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context))
    {
        // A paste into the drawing copied from steps on from the source; the cascade starts afresh.
        vector->ClearPasteOffsetMap();
        vector->SetPasteID(id);
        vector->SetPasteOffsetMap(context.GetCurrentDrawingId(),
                                  DT_SelectToolClipboard::OffsetPair(GR_Vector2d(0, 0), GR_Vector2d(0, 0)));
    }
    store << DT_SelectToolClipboard::GetToolHeader();
    store << context.GetCurrentDrawingId();

    DT_SelectionManipulator::StrokeMap strokes;
    if (drawing)
        DT_SelectionManipulator().GetOriginalStrokes(*m_selection, strokes);
    CM_RecoverColors colours;
    if (auto const* const palettes = dynamic_cast<CM_PaletteList const*>(store.GetPalettes()))
    {
        DT_SelectToolClipboard::BuilSelectionColorMap(strokes, DT_SelectToolClipboard::TextLayers(), colours,
                                                      *palettes, store.GetDopeSheetId());
        for (GR_TextLayer const* const text : m_selection->m_textLayers)
            if (GR_VectorDrawingObj const* const glyphs =
                    text ? text->getDrawing(GetCurrentGrOps()) : nullptr)
                DT_SelectToolClipboard::BuilSelectionColorMap(*glyphs, colours, *palettes,
                                                              store.GetDopeSheetId());
    }
    CM_RecoverColors::StoreMap(store, colours.GetMap());
    DT_SelectToolClipboard::SerializeDrawingSelectionToStore(strokes, drawing, store);
    DT_SelectionManipulator::ClearContainer(strokes);
    // Stores of older versions end earlier, as their readers expect.
    if (store.GetFileVersion() > 51)
        DT_SelectToolClipboard::SerializeTextSelectionToStore(m_selection->m_textLayers, store);
    std::vector<GR_PageElementObj*> elements;
    for (auto const& [z, element] : m_selection->m_pageElements.m_byZOrder)
        elements.push_back(element);
    if (store.GetFileVersion() > 58)
        DT_SelectToolClipboard::SerializePageElementSelectionToStore(elements, store);
}

bool DT_SelectTool::AddFromStore(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!vector || !ops)
        return false;
    // Everything is read before anything changes: bytes that fail halfway paste nothing.
    DT_SelectToolClipboard::Payload payload;
    if (!DT_SelectToolClipboard::ReadPayload(store, payload))
        return false;
    // Panels and bubbles go onto pages only; strokes and text into vector drawings only.
    if (payload.strokes.empty() && payload.textLayers.empty())
        return !payload.pageElements.empty() && CurrentPage(context) && PastePageElements(payload, store);
    AS_DopeSheetDrawingObj const* const cell = context.GetDopeSheetDrawingObj();
    if (cell && !CurrentVector(context))
        return false;

    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    if (auto* const palettes = dynamic_cast<CM_PaletteList*>(store.GetPalettes()))
        CM_PaletteListCmd::RecoverPalette(palettes, payload.colours, store.GetDopeSheetId());

    m_selection->Clear();
    if (DT_Selection* const selection = vector->GetSelection())
        selection->FlushBackup();
    bool existed = false;
    context.LoadDrawingObj(&existed);
    if (!CurrentVector(context))
    {
        if (undo)
            undo->CancelUndoMark();
        return false;
    }
    UT_String const pasteLabel(QObject::tr("P&aste"));
    DT_UndoRedo* const recorder = existed ? SafeUndoRedo(context) : nullptr;
    if (recorder)
        recorder->BeginUndo(pasteLabel);

    UT_Rect const client = ops->GetWindowCoord();
    GR_Vector2d const offset = DT_SelectToolClipboard::OffsetForPastedObjects(
        *vector, *ops, client, payload.strokes, payload.textLayers);
    if (!payload.strokes.empty())
        ReinsertSelectionFromStore(payload, offset);
    if (!payload.textLayers.empty())
    {
        DT_TextAccess* const text = vector->GetCurrentTextAccess();
        for (auto const& layer : payload.textLayers)
            if (GR_TextNode* const node = text->CreateNewTextObject(GR_Point2d(0, 0), GR_Point2d(0, 0),
                                                                    existed, layer.get(), offset))
                m_selection->AddToSelection(*static_cast<UT_Node const*>(node));
        text->ResetCurrentTextLayer();
    }

    BackupSelection();
    UpdatePenEditor();
    ResetOrInitialiseLattice();
    if (recorder)
        recorder->EndUndo();
    if (undo)
        undo->CloseUndoMark(existed ? pasteLabel : UT_String(QObject::tr("Create Drawing")));
    return true;
}

bool DT_SelectTool::PastePageElements(DT_SelectToolClipboard::Payload& payload, CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    CGraphicOps const* const ops = GetCurrentGrOps();
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (!vector || !ops || !undo)
        return false;
    undo->OpenUndoMark();
    if (auto* const palettes = dynamic_cast<CM_PaletteList*>(store.GetPalettes()))
        CM_PaletteListCmd::RecoverPalette(palettes, payload.colours, store.GetDopeSheetId());
    m_selection->Clear();
    if (DT_Selection* const selection = vector->GetSelection())
        selection->FlushBackup();
    UT_Rect const client = ops->GetWindowCoord();
    GR_Vector2d const offset = DT_SelectToolClipboard::OffsetForPastedObjects(
        *vector, *ops, client, payload.strokes, payload.textLayers);
    ReinsertPageElementFromStore(payload, offset);
    BackupSelection();
    UpdatePenEditor();
    undo->CloseUndoMark(UT_String(QObject::tr("P&aste")));
    return true;
}

void DT_SelectTool::ReinsertPageElementFromStore(DT_SelectToolClipboard::Payload& payload,
                                                 GR_Vector2d const& offset)
{
    DT_ToolContext& context = GetCurrentToolContext();
    GR_PageObj* const page = CurrentPage(context);
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (!page || !undo || payload.pageElements.empty())
        return;
    DT_PageElementCommand::Elements elements;
    for (auto& element : payload.pageElements)
    {
        // Pasted elements take ids of their own: the same payload pasted twice gives two sets.
        element.reset(element->Dupliate());
        element->AddTransformation(GR_Matrix2x3::CreateTranslate(offset), false);
        elements.push_back(element.get());
    }
    DT_InsertPageElementCommand insert(DT_PageElementCommand::CurrentSceneId(), elements, page,
                                       &context.GetManager());
    undo->ExecuteCommand(&insert, UT_String(QObject::tr("Paste")));
    // The page owns what it took; an element it refused is freed with the payload.
    for (auto& element : payload.pageElements)
        if (element->GetOwner() == page && page->GetPageElementByID(element->GetID()) == element.get())
        {
            m_selection->AddToSelection(element.release());
        }
    payload.pageElements.clear();
}

void DT_SelectTool::ReinsertSelectionFromStore(DT_SelectToolClipboard::Payload& payload,
                                               GR_Vector2d const& offset)
{
    DT_ToolContext& context = GetCurrentToolContext();
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (!drawing || !access || payload.strokes.empty())
        return;
    std::vector<GR_Layer*> created;
    DT_SelectToolClipboard::InsertAboveTheDrawing(*drawing, *access, payload, offset,
                                                  [&created](GR_Layer& layer, unsigned int)
                                                  { created.push_back(&layer); });
    for (GR_Layer* const layer : created)
        m_selection->AddToSelection(*layer);
}

// The tool of this file, for the registry the manager builds its tools from.
namespace
{
CDrawTool* MakeSelect(DT_ToolContext& context)
{
    return new DT_SelectTool(context, context.GetManager().GetSelection().GetPaintedZoneSelection());
}
} // namespace

void DT_RegisterSelectTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eSelectTool,
                .action = "selectTool",
                .slot = "OnSelectTool()",
                .icon = "icons/select_tool.png",
                .cursor = RM_CursorManagerInterface::eSelect,
                .factory = &MakeSelect,
                .group = eSelectToolGroup,
                .placeInGroup = 0});
}
