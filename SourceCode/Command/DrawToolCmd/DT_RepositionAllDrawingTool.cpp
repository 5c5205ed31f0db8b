#include "DT_RepositionAllDrawingTool.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CCanvas.h"
#include "CGraphicOps.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_SelectionUtil.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_StrokeData.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "RM_CursorManagerInterface.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <map>
#include <memory>
#include <set>

namespace
{
using Manip = DT_SelectableObjectManipulator;

UT_String Label()
{
    return UT_String(QObject::tr("Reposition all drawings"));
}

// The view matrix the lattice was last fitted to.
VS_Matrix& SharedViewMatrix()
{
    static VS_Matrix matrix;
    return matrix;
}

// Shown while more than one drawing is changed.
std::unique_ptr<GUT_WaitCursorInterface> WaitCursorFor(std::size_t drawings)
{
    RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance;
    return drawings > 1 && cursors ? cursors->SetWaitCursor() : nullptr;
}

// The layer's strokes moved by the matrix; each distinct gradient or texture of the layer is placed anew once
// and shared by the strokes that used it, so fills stay aligned with their outlines.
std::vector<GR_StrokeData*> TransformedStrokes(GR_Layer const& layer, GR_Matrix2x3 const& matrix)
{
    std::map<GR_Color const*, UT_SharedPtr<GR_Color>> moved;
    std::vector<GR_StrokeData*> records;
    for (GR_VectorStroke const* const stroke : layer.GetStrokes())
    {
        if (!stroke)
            continue;
        auto* const data = new GR_StrokeData();
        stroke->GetStrokeData(*data);
        data->GetPath() *= matrix;
        for (auto const side : {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
        {
            UT_SharedPtr<GR_Color> const& colour = data->GetColor(side);
            if (!colour)
                continue;
            UT_SharedPtr<GR_Color>& copy = moved[colour.get()];
            if (!copy)
                copy = new GR_Color(colour->GetColorID(), colour->GetMatrix() * matrix);
            data->SetColor(side, copy);
        }
        records.push_back(data);
    }
    return records;
}

void AddAllLayers(GR_VectorDrawingObj const& drawing, DT_DrawingSelection& selection)
{
    for (GR_LayerNode* node = drawing.GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (GR_Layer* const layer = node->GetLayer())
            selection.AddToSelection(*layer);
}

// One commit over the column: the drawings it changes, the wait cursor while there are several, and one undo
// step, recorded from the start until EndRecording, closed when the commit goes.
class ColumnCommit
{
public:
    explicit ColumnCommit(DT_ToolContext& context)
        : m_drawings(DT_RepositionAllDrawingTool::DrawingsConcerned()),
          m_wait(WaitCursorFor(m_drawings.size())), m_undo(context.GetUndoRedoManager())
    {
        if (m_undo)
            m_undo->OpenUndoMark();
        m_recorder = SafeUndoRedo(context);
        if (m_recorder)
            m_recorder->BeginUndo(Label());
    }
    ColumnCommit(ColumnCommit const&) = delete;
    ColumnCommit& operator=(ColumnCommit const&) = delete;
    ~ColumnCommit()
    {
        EndRecording();
        if (m_undo)
            m_undo->CloseUndoMark(Label());
    }

    std::vector<GR_VectorDrawingObj*> const& Drawings() const { return m_drawings; }
    void EndRecording()
    {
        if (m_recorder)
            m_recorder->EndUndo();
        m_recorder = nullptr;
    }

private:
    std::vector<GR_VectorDrawingObj*> const m_drawings;
    std::unique_ptr<GUT_WaitCursorInterface> const m_wait;
    UT_UndoRedoManager* const m_undo;
    DT_UndoRedo* m_recorder = nullptr;
};
} // namespace

DT_RepositionAllDrawingTool::DT_RepositionAllDrawingTool(DT_ToolContext& context)
    : DT_BaseSelectionTool(context)
{
}

DT_RepositionAllDrawingTool::~DT_RepositionAllDrawingTool()
{
    DT_SelectionManipulator::ClearContainer(m_untransformed);
}

GR_VectorDrawingObj* DT_RepositionAllDrawingTool::CurrentVector() const
{
    return dynamic_cast<GR_VectorDrawingObj*>(GetCurrentToolContext().GetDrawingObj());
}

DT_DrawingSelection* DT_RepositionAllDrawingTool::GetSelection() const
{
    m_selection.Clear();
    if (GR_VectorDrawingObj const* const drawing = CurrentVector())
        AddAllLayers(*drawing, m_selection);
    return &m_selection;
}

bool DT_RepositionAllDrawingTool::IsSelectionEmpty() const
{
    GR_VectorDrawingObj const* const drawing = CurrentVector();
    if (!drawing)
        return true;
    GR_LayerNode const* const bottom = drawing->GetBottomLayerNode();
    bool const strokes = bottom && bottom->GetLayer() && !bottom->GetLayer()->GetStrokes().empty();
    return !strokes && !drawing->GetBottomTextNode();
}

GR_Box2d DT_RepositionAllDrawingTool::GetSelectionBoundingBox() const
{
    GR_VectorDrawingObj const* const drawing = CurrentVector();
    return drawing ? drawing->GetBox() : GR_Box2d();
}

void DT_RepositionAllDrawingTool::DrawSelectionOutline(CGraphicOps& ops)
{
    if (GR_DrawingObjDecoratorBase* const decorator =
            GR_DrawingObjDecoratorFactory::GetDecorator(CurrentVector()))
        decorator->DrawOutline(ops, VS_RGBA(255, 128, 0, 255));
}

void DT_RepositionAllDrawingTool::ResetLattice()
{
    m_latticeManipulator.Reset();
    m_latticeManipulator.FlushSelection();
    if (!IsSelectionEmpty())
    {
        DT_SelectionManipulator::ClearContainer(m_untransformed);
        if (CGraphicOps const* const ops = GetCurrentGrOps())
            m_latticeManipulator.Initialize(*ops, *GetSelection());
    }
}

void DT_RepositionAllDrawingTool::ActivateTool()
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (IsSelectionEmpty() || !ops)
        m_latticeManipulator.Reset();
    else
        m_latticeManipulator.Initialize(*ops, *GetSelection());
}

void DT_RepositionAllDrawingTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    DT_ToolContext& context = GetCurrentToolContext();
    SetPressPoint(point);
    m_press = point;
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

    bool drag = hit;
    if (!hit)
    {
        DrawManipulator handles(m_objectManipulator, GetSelectionBoundingBox());
        GR_ManipulableObj* const object = m_objectManipulator.GetFrontMostObject(point, context, handles);
        drag = object && DT_DrawingSelection::IsSelectable(object);
        if (!drag)
            m_objectManipulator.SetOperation(Manip::eNone);
    }
    if (drag && canvas && ops)
    {
        m_objectManipulator.OnButtonDown(point, *canvas, *ops, IsSelectionEmpty());
        if (context.IsLocked())
            m_objectManipulator.SetOperation(Manip::eNone);
    }
    DT_SelectionManipulator::ClearContainer(m_untransformed);
    m_latticeState = eLatticeIdle;
    m_objectManipulator.FlushPicking();
    if (canvas)
        canvas->BeginOverlay();
}

void DT_RepositionAllDrawingTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points,
                                              float const* pressures, unsigned count)
{
    if (PerspectiveMode())
        SetPressPoint(m_press);
    DT_BaseSelectionTool::OnMouseMove(flags, points, pressures, count);
}

void DT_RepositionAllDrawingTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    DT_ToolContext& context = GetCurrentToolContext();
    SetPressPoint(point);
    CCanvas* const canvas = context.GetCanvas();
    if (canvas)
        canvas->EndOverlay();
    if (context.GetDrawingObj())
    {
        if (m_objectManipulator.GetOperation() != Manip::eNone &&
            !m_objectManipulator.GetMatrix().IsIdentity() && !PerspectiveMode())
        {
            ModifySelectionPermenantly(m_objectManipulator.GetMatrix(), true);
            m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
        }
        else if (PerspectiveMode() && m_latticeState == eLatticeMoving)
        {
            DT_DrawingSelection copy = *GetSelection();
            m_latticeState = 3;
            ModifyLatticeSelectionPermenantly(copy);
        }
    }
    ResetLattice();
    m_objectManipulator.SetOperation(Manip::eNone);
    if (canvas)
        canvas->Invalidate();
}

bool DT_RepositionAllDrawingTool::OnKeyDown(PL_Keyboard::Key key, bool repeat)
{
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone && canvas)
        canvas->Invalidate();
    bool const result = DT_BaseSelectionTool::OnKeyDown(key, repeat);
    if (!key.modifierKey())
        ResetLattice();
    return result;
}

bool DT_RepositionAllDrawingTool::OnKeyUp(PL_Keyboard::Key key)
{
    if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone)
        if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
            canvas->Invalidate();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

void DT_RepositionAllDrawingTool::Draw(CGraphicOps& ops)
{
    if (PerspectiveMode())
        DrawPerspectiveTransform(ops);
    else
        DT_BaseSelectionTool::Draw(ops);
}

RM_CursorManagerInterface::Cursor DT_RepositionAllDrawingTool::GetCursor(UT_Point const& point)
{
    RM_CursorManagerInterface::Cursor cursor = DT_BaseSelectionTool::GetCursor(point);
    if (cursor == RM_CursorManagerInterface::eNoCursor)
        cursor = RM_CursorManagerInterface::eSelect;
    m_cursorKind = cursor;
    return cursor;
}

void DT_RepositionAllDrawingTool::DrawPerspectiveTransform(CGraphicOps& ops)
{
    VS_Matrix& view = SharedViewMatrix();
    if (!(ops.GetProjectionMatrix() == view))
    {
        if (IsSelectionEmpty())
            m_latticeManipulator.Reset();
        else
            m_latticeManipulator.Initialize(ops, *GetSelection());
        view = ops.GetProjectionMatrix();
    }
    DT_SelectionManipulator::StrokeMap transformed;
    if (!m_untransformed.empty())
        m_latticeManipulator.GetTransformedStrokes(m_untransformed, transformed);
    else
        m_latticeManipulator.GetTransformedStrokes(*GetSelection(), transformed);
    static GR_LayerRenderer renderer;
    for (auto const& [position, container] : transformed)
        for (GR_StrokeData const* const data : container.strokes)
            renderer.DrawBezierPath(ops, data->GetPath(), VS_RGBA(64, 128, 255, 255), false, 0.0f, 1.0f);
    DT_SelectionManipulator::ClearContainer(transformed);
    m_latticeManipulator.Draw(ops);
}

std::vector<GR_VectorDrawingObj*> DT_RepositionAllDrawingTool::DrawingsConcerned()
{
    std::vector<GR_VectorDrawingObj*> drawings;
    auto* const level =
        dynamic_cast<AS_DrawingLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    if (!level)
        return drawings;
    std::set<AS_DopeSheetDrawingObj const*> seen;
    int const last = level->ComputeMaxRange();
    for (int frame = 0; frame <= last; ++frame)
    {
        AS_DopeSheetDrawingObj* const cell = level->GetDrawing(frame);
        if (!cell || cell->IsDrawingLocked() || !seen.insert(cell).second)
            continue;
        if (auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()))
            drawings.push_back(drawing);
    }
    return drawings;
}

void DT_RepositionAllDrawingTool::ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool move)
{
    DT_ToolContext& context = GetCurrentToolContext();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    GR_VectorDrawingObj* const current = CurrentVector();
    if (IsSelectionEmpty() || !vector || !current)
        return;
    ColumnCommit commit(context);
    std::vector<GR_VectorDrawingObj*> const& drawings = commit.Drawings();

    for (GR_VectorDrawingObj* const drawing : drawings)
    {
        GR_DrawingAccess* const access = SafeCurrentDrawingAccessForDrawing(context, *drawing);
        if (!access)
            continue;
        // The layers are listed first: the copies made above them must not be visited in turn.
        std::vector<GR_LayerNode*> sources;
        for (GR_LayerNode* node = drawing->GetBottomLayerNode(); node; node = node->GetNextLayerNode())
            if (node->GetLayer())
                sources.push_back(node);
        for (GR_LayerNode* const node : sources)
        {
            GR_Layer* const layer = node->GetLayer();
            // The access takes the records over.
            std::vector<GR_StrokeData*> records = TransformedStrokes(*layer, matrix);
            if (!records.empty())
                access->CreateLayerAbove(records, layer->GetLayerType(), layer);
        }
        // The sources go from the top down, each at its position of the moment, so that every copy takes its
        // source's place in the layer order.
        if (move)
            for (auto it = sources.rbegin(); it != sources.rend(); ++it)
                access->EraseNodeAt(UT_NodePosition(*it));
    }
    SafeCurrentDrawingAccessForDrawing(context, *current);
    commit.EndRecording();

    for (GR_VectorDrawingObj* const drawing : drawings)
    {
        std::vector<GR_TextNode*> texts;
        for (GR_TextNode* node = drawing->GetBottomTextNode(); node; node = node->GetNextTextNode())
            texts.push_back(node);
        if (texts.empty())
            continue;
        SafeCurrentDrawingAccessForDrawing(context, *drawing);
        for (GR_TextNode* const node : texts)
        {
            DT_Selection alone;
            alone.GetPaintedZoneSelection().AddToSelection(*node);
            DT_SelectionUtil::TransformSelection(*vector, alone, matrix, move, Label());
        }
    }
    SafeCurrentDrawingAccessForDrawing(context, *current);
}

void DT_RepositionAllDrawingTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection&)
{
    DT_ToolContext& context = GetCurrentToolContext();
    GR_VectorDrawingObj* const current = CurrentVector();
    if (IsSelectionEmpty() || !current)
        return;
    ColumnCommit commit(context);
    std::vector<GR_VectorDrawingObj*> const& drawings = commit.Drawings();

    for (GR_VectorDrawingObj* const drawing : drawings)
    {
        GR_DrawingAccess* const access = SafeCurrentDrawingAccessForDrawing(context, *drawing);
        if (!access)
            continue;
        DT_DrawingSelection working;
        AddAllLayers(*drawing, working);
        DT_SelectionManipulator::ClearContainer(m_untransformed);
        m_latticeManipulator.GetOriginalStrokes(working, m_untransformed);
        DT_SelectionManipulator::StrokeMap deformed;
        m_latticeManipulator.GetTransformedStrokes(m_untransformed, deformed);
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        DT_DrawingSelection::ChangeListener listener;
        access->AddListener(&listener);

        std::vector<GR_Layer*> sources;
        for (auto it = deformed.rbegin(); it != deformed.rend(); ++it)
        {
            GR_Layer* const source = drawing->GetLayerAt(it->first);
            if (!source)
                continue;
            sources.push_back(source);
            access->CreateLayerAbove(it->second.strokes, source->GetLayerType(), source);
            it->second.strokes.clear();
        }
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        for (GR_Layer* const source : sources)
            DT_SelectionManipulator::DeleteSelection(*access, working, *source);
        access->EndOperations(true);
        working.Clear();
        access->RemoveListener(&listener);
        m_latticeManipulator.SwapBackupWithCurrentLattice();
        DT_SelectionManipulator::ClearContainer(deformed);
    }
    SafeCurrentDrawingAccessForDrawing(context, *current);
    DT_SelectionManipulator::ClearContainer(m_untransformed);
}

void DT_DrawingToolManager::OnRepositionAllTool()
{
    SelectFromCommand(eRepositionAllTool);
}

void DT_DrawingToolManager::OnUpdateRepositionAllTool(GUT_CmdUI* ui)
{
    UpdateToolCommand(ui, eRepositionAllTool);
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterRepositionAllTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eRepositionAllTool,
                .action = "repositionAllTool",
                .slot = "OnRepositionAllTool()",
                .icon = "icons/reposition_all_tool.png",
                .cursor = RM_CursorManagerInterface::eSelect,
                .factory = &DT_MakeTool<DT_RepositionAllDrawingTool>,
                .group = eSelectToolGroup,
                .placeInGroup = 3});
}
