#include "DT_CutterTool.h"

#include "AS_DopeSheetId.h"
#include "CCanvas.h"
#include "CCanvasViewInterface.h"
#include "CGraphicOps.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListCmd.h"
#include "CM_RecoverColors.h"
#include "CPersistentStore.h"
#include "DB_StoreTemplates.h"
#include "DT_BezierPathRecorder.h"
#include "DT_DrawingToolManager.h"
#include "DT_SelectToolClipboard.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_SharedPath.h"
#include "GR_StrokeData.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Id.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include "VS_RGBA.h"

#include <QObject>

#include "DT_ToolTable.h"
#include <cmath>
#include <vector>

namespace
{
using Manip = DT_SelectableObjectManipulator;

VS_Matrix ToVS(GR_Matrix2x3 const& m)
{
    VS_Matrix result = VS_Matrix::CreateIdentity();
    result.m[0] = static_cast<float>(m.m00);
    result.m[1] = static_cast<float>(m.m01);
    result.m[4] = static_cast<float>(m.m10);
    result.m[5] = static_cast<float>(m.m11);
    result.m[12] = static_cast<float>(m.tx);
    result.m[13] = static_cast<float>(m.ty);
    return result;
}

GR_VectorDrawingObj* CurrentVector(DT_ToolContext& context)
{
    return dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
}
} // namespace

DT_CutterTool::DT_CutterTool(DT_ToolContext& context) : DT_BaseSelectionTool(context) {}

DT_CutterTool::~DT_CutterTool()
{
    ResetTool();
    m_recorder.reset();
    m_copy.reset();
}

bool DT_CutterTool::IsTranslationMatrixOnly(GR_Matrix2x3 const& matrix)
{
    return matrix.m00 == 1.0 && matrix.m01 == 0.0 && matrix.m10 == 0.0 && matrix.m11 == 1.0;
}

bool DT_CutterTool::IsSupportingFeature(Feature feature)
{
    // Deleting, the clipboard, its own selection and page content.
    return (int(feature) & ~0x4D) == 0;
}

bool DT_CutterTool::SelectionExist()
{
    return !m_positions.empty();
}

bool DT_CutterTool::IsSelectionEmpty() const
{
    return m_positions.empty();
}

DT_DrawingSelection* DT_CutterTool::GetSelection() const
{
    return &m_selection;
}

void DT_CutterTool::ResetTool()
{
    DT_BaseSelectionTool::ResetTool();
    m_recorder.reset();
    m_latticeState = eNoPiece;
    m_copy.reset();
    m_positions.clear();
    m_box.SetEmpty();
    m_paths.clear();
    m_path.Clear();
    DT_BaseSelectionTool::ResetTool();
    m_selection.Clear();
}

void DT_CutterTool::SetEmptySelection()
{
    ResetTool();
    if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
}

// --- cutting ---

void DT_CutterTool::CutCurrentDrawing()
{
    CutCurrentDrawing(m_copy, m_positions);
}

void DT_CutterTool::CutCurrentDrawing(std::unique_ptr<GR_VectorDrawingObj>& cut,
                                      std::set<UT_NodePosition>& positions)
{
    cut.reset();
    positions.clear();
    DT_ToolContext& context = GetCurrentToolContext();
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    if (!drawing)
        return;
    GR_VectorDrawingObj* copy = nullptr;
    DB_CopyObject<GR_VectorDrawingObj>(drawing, copy, nullptr, AS_DopeSheetId(-1));
    cut.reset(copy);
    if (!cut)
        return;
    GR_DrawingAccess access(GetCurrentGrOps());
    access.SetCurrentDrawing(cut.get());
    GR_DrawingAccess::GR_ChangeListener listener;
    access.AddListener(&listener);
    CutDrawingWithRecordedPath(access);
    listener.GetAllNewLayerPosition(positions);
    access.RemoveListener(&listener);
    access.SetCurrentDrawing(nullptr);
    // Only the layers that are still there: a layer made and merged away in the batch is no piece.
    for (auto it = positions.begin(); it != positions.end();)
        it = cut->GetLayerAt(*it) ? std::next(it) : positions.erase(it);
}

void DT_CutterTool::CutDrawingWithRecordedPath(GR_DrawingAccess& access)
{
    m_paths.clear();
    GR_Layer* const cutting = CutLayersWithStroke(access);
    if (!cutting)
        return;
    SplitDrawingIn2WithCuttingLayer(access, cutting);
    for (GR_VectorStroke const* const stroke : cutting->GetStrokes())
        m_paths.push_back(stroke->GetBezierPath());
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Erase(cutting);
    access.EndOperations(true);
}

GR_Layer* DT_CutterTool::CutLayersWithStroke(GR_DrawingAccess& access)
{
    GR_VectorDrawingObj* const drawing = access.GetCurrentDrawing();
    if (!drawing || m_path.IsEmpty())
        return nullptr;
    // The copies the other layers get are drawn lines until the split: an invisible line with the same fill
    // on both sides parts nothing, and the layer would drop it before it could split a fill without strokes.
    GR_StrokeData record;
    record.SetPath(m_path);
    record.SetLineStyle(GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(0), 1.0f, true));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<GR_Layer*> const before = drawing->GetLayers();
    GR_Layer* const cutting = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    GR_VectorStroke* const stroke = cutting ? access.Insert(record, cutting) : nullptr;
    if (!stroke)
    {
        access.EndOperations(true);
        return nullptr;
    }
    GR_DrawingAccess::GR_LayerListener listener(*cutting);
    access.AddListener(&listener);
    GR_Box2d area = stroke->GetBox();
    area.Enlarge(1.0);
    for (GR_Layer* const layer : before)
        if (layer != cutting && !layer->GetBox().IsEmpty() && layer->GetBox().IsIntersecting(area))
            access.Copy(stroke, layer);
    UT_SharedPtr<GR_Color> const mark(new GR_Color(CM_ColorId_t(-1)));
    access.SetColor(stroke, mark, GR_StrokeAttributes::FirstSide);
    access.SetLineStyle(stroke, GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    access.EndOperations(true);
    GR_Layer* layer =
        listener.GetLastKind() == GR_DrawingAccess::GR_Listener::eErased ? nullptr : listener.GetLayer();
    // The mark belongs inside the path: when the first side of the path faces out, it goes to the other.
    bool markedInside = false;
    if (layer)
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                markedInside = markedInside || inside->GetInsideColor();
    if (layer && !markedInside)
    {
        access.BeginOperations(GR_DrawingAccess::eContourEditorFill);
        std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* const s : strokes)
        {
            access.SetColor(s, mark, GR_StrokeAttributes::SecondSide);
            access.SetColor(s, UT_SharedPtr<GR_Color>(), GR_StrokeAttributes::FirstSide);
        }
        access.EndOperations(true);
        layer =
            listener.GetLastKind() == GR_DrawingAccess::GR_Listener::eErased ? nullptr : listener.GetLayer();
    }
    access.RemoveListener(&listener);
    return layer;
}

namespace
{
// The stroke of the cutting layer the stroke is a piece of: its middle lies on it.
GR_VectorStroke const* CuttingEdge(GR_Layer const& cutting, GR_VectorStroke const& stroke)
{
    if (GR_VectorStroke const* const same = cutting.FindStroke(&stroke))
        return same;
    GR_BezierPath2d const& path = stroke.GetBezierPath();
    if (path.IsEmpty())
        return nullptr;
    int const anchors = path.GetNumPointsOnCurve();
    GR_Point2d const middle = path.Evaluate(anchors > 1 ? 0.5 * double(anchors - 1) : 0.0);
    for (GR_VectorStroke const* const edge : cutting.GetStrokes())
    {
        double best = 1.0 / (1024.0 * 1024.0);
        double parameter = 0.0;
        if (edge->GetBezierPath().GetClosestPoint(middle, best, parameter))
            return edge;
    }
    return nullptr;
}
} // namespace

void DT_CutterTool::SplitDrawingIn2WithCuttingLayer(GR_DrawingAccess& access, GR_Layer* cutting)
{
    GR_VectorDrawingObj* const drawing = access.GetCurrentDrawing();
    if (!drawing || !cutting)
        return;
    std::vector<GR_Layer*> crossed;
    for (GR_Layer* const layer : drawing->GetLayers())
        if (layer != cutting && !layer->GetBox().IsEmpty() &&
            layer->GetBox().IsIntersecting(cutting->GetBox()))
            crossed.push_back(layer);
    GR_LineStyle const boundary(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
    // The fills follow the sides the split gives the cut's lines: the hole left in a layer has none.
    access.BeginOperations(GR_DrawingAccess::eContourEditorFill);
    for (GR_Layer* const layer : crossed)
    {
        GR_Layer* const inside =
            access.CreateLayerAbove(layer->GetLayerType(), DT_DrawingSelection::PrimaryNode(*layer));
        if (!inside)
            continue;
        std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* const stroke : strokes)
        {
            if (GR_VectorStroke const* const edge = CuttingEdge(*cutting, *stroke))
            {
                GR_VectorStroke* const copy = access.Copy(stroke, inside);
                for (GR_StrokeAttributes::StrokeSide const side :
                     {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
                {
                    GR_VectorStroke* const cleared = edge->GetColor(side) ? stroke : copy;
                    if (cleared && cleared->GetColor(side))
                        access.SetColor(cleared, UT_SharedPtr<GR_Color>(), side);
                }
                // The cut's own lines go back to being invisible boundaries.
                if (stroke->GetLineStyle().GetLineType() == GR_LineStyle::Hairline &&
                    stroke->GetLineStyle().GetColorID() == CM_ColorId_t(0))
                {
                    access.SetLineStyle(stroke, boundary);
                    if (copy)
                        access.SetLineStyle(copy, boundary);
                }
                continue;
            }
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            if (path.IsEmpty())
                continue;
            int const anchors = path.GetNumPointsOnCurve();
            GR_Point2d const middle = path.Evaluate(anchors > 1 ? 0.5 * double(anchors - 1) : 0.0);
            GR_Contour const* const contour = cutting->FindContainingContour(middle);
            if (contour && contour->GetInsideColor())
                access.Move(stroke, inside);
        }
    }
    access.EndOperations(true);
}

void DT_CutterTool::UpdateSelection()
{
    m_selection.Clear();
    if (!m_copy)
        return;
    for (UT_NodePosition const& position : m_positions)
        if (GR_Layer* const layer = m_copy->GetLayerAt(position))
            m_selection.AddToSelection(*layer);
}

GR_Box2d DT_CutterTool::GetSelectionBoundingBox() const
{
    if (m_box.IsEmpty() && HasPiece())
        for (UT_NodePosition const& position : m_positions)
            if (GR_Layer* const layer = m_copy->GetLayerAt(position))
                if (!layer->GetBox().IsEmpty())
                    m_box.Add(layer->GetBox());
    return m_box;
}

void DT_CutterTool::TransformCuttingPaths(GR_Matrix2x3 const& matrix)
{
    m_path *= matrix;
    for (GR_BezierPath2d& path : m_paths)
        path *= matrix;
}

void DT_CutterTool::RewriteDrawing()
{
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(GetCurrentToolContext());
    if (!access || !access->GetCurrentDrawing() || !m_copy)
        return;
    access->Clear();
    access->Paste(m_copy.get());
}

// --- writing ---

void DT_CutterTool::ModifySelectionPermenantly(GR_Matrix2x3 const& matrix, bool)
{
    if (!m_copy)
        return;
    DT_ToolContext& context = GetCurrentToolContext();
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(UT_String(QObject::tr("Cutter Tool")));
    GR_DrawingAccess access(GetCurrentGrOps());
    access.SetCurrentDrawing(m_copy.get());
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    if (IsTranslationMatrixOnly(matrix) && !m_box.IsEmpty())
    {
        GR_Box2d moved;
        moved.Add(matrix.Transform(m_box.GetMin()), GR_Constants::Closed);
        moved.Add(matrix.Transform(m_box.GetMax()), GR_Constants::Closed);
        m_box = moved;
    }
    else
        m_box.SetEmpty();
    for (UT_NodePosition const& position : m_positions)
    {
        GR_Layer* const layer = m_copy->GetLayerAt(position);
        if (!layer)
            continue;
        // Gradients and textures follow the piece.
        std::vector<GR_Contour*> filled;
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor())
                    filled.push_back(inside.get());
        for (GR_Contour* const contour : filled)
        {
            UT_SharedPtr<GR_Color> const& colour = contour->GetInsideColor();
            access.SetContourAndChildrenColor(
                contour,
                UT_SharedPtr<GR_Color>(new GR_Color(colour->GetColorID(), colour->GetMatrix() * matrix)));
        }
        std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* const stroke : strokes)
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            data.SetPath(data.GetPath() * matrix);
            access.Erase(stroke);
            access.Insert(data, layer);
        }
    }
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    TransformCuttingPaths(matrix);
    GR_Vector2d const pivot = m_objectManipulator.GetPivotOffset();
    m_objectManipulator.ResetManipulator();
    m_objectManipulator.SetPivotOffset(pivot);
    UpdateSelection();
    RewriteDrawing();
    if (recorder)
        recorder->EndUndo();
}

void DT_CutterTool::ModifyLatticeSelectionPermenantly(DT_DrawingSelection&)
{
    // The piece takes no perspective lattice (PerspectiveMode is off).
}

void DT_CutterTool::DeleteSelection(UT_String const&)
{
    if (!HasPiece())
        return;
    GR_DrawingAccess access(GetCurrentGrOps());
    access.SetCurrentDrawing(m_copy.get());
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto it = m_positions.rbegin(); it != m_positions.rend(); ++it)
        if (GR_Layer* const layer = m_copy->GetLayerAt(*it))
            access.Erase(layer);
    access.EndOperations(true);
    access.SetCurrentDrawing(nullptr);
    m_box.SetEmpty();
    DT_UndoRedo* const recorder = SafeUndoRedo(GetCurrentToolContext());
    if (recorder)
        recorder->BeginUndo(UT_String(QObject::tr("Cutter Tool")));
    RewriteDrawing();
    if (recorder)
        recorder->EndUndo();
    ResetTool();
    if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
}

bool DT_CutterTool::SelectAll()
{
    GR_VectorDrawingObj* const drawing = CurrentVector(GetCurrentToolContext());
    if (!drawing)
        return false;
    ResetTool();
    GR_Box2d box;
    for (GR_Layer* const layer : drawing->GetLayers())
        if (!layer->GetBox().IsEmpty())
            box.Add(layer->GetBox());
    if (!box.IsEmpty())
    {
        box.Enlarge(1.0);
        GR_Point2d const a = box.GetMin();
        GR_Point2d const b = box.GetMax();
        for (GR_Point2d const& p : {a, GR_Point2d(b.x, a.y), b, GR_Point2d(a.x, b.y), a})
            m_path.Append(p, true);
        CutCurrentDrawing();
    }
    m_box.SetEmpty();
    UpdateSelection();
    if (HasPiece())
        m_latticeState = eCut;
    if (CCanvas* const canvas = GetCurrentToolContext().GetCanvas())
        canvas->Invalidate();
    return true;
}

// --- the clipboard ---

void DT_CutterTool::SerializeToStore(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    std::unique_ptr<GR_VectorDrawingObj> work;
    std::set<UT_NodePosition> positions;
    if ((m_latticeState == eWritten || m_latticeState == eCut) && m_copy)
    {
        GR_VectorDrawingObj* copy = nullptr;
        DB_CopyObject<GR_VectorDrawingObj>(m_copy.get(), copy, nullptr, AS_DopeSheetId(-1));
        work.reset(copy);
        positions = m_positions;
    }
    else if (!m_path.IsEmpty())
        CutCurrentDrawing(work, positions);
    if (!work || positions.empty())
        return;

    // Only the piece: every other top-level node goes, each position carried through the erasures before.
    if (UT_Node const* const root = work->GetRootnode())
    {
        std::vector<UT_NodePosition> others;
        unsigned int index = 0;
        for (UT_Node const* child = root->GetFirstChild(); child; child = child->GetNext(), ++index)
        {
            UT_NodePosition position;
            position.Append(0);
            position.Append(index);
            if (!positions.count(position))
                others.push_back(position);
        }
        GR_DrawingAccess access(GetCurrentGrOps());
        access.SetCurrentDrawing(work.get());
        GR_DrawingAccess::GR_ChangeListener listener;
        access.AddListener(&listener);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        for (UT_NodePosition const& position : others)
        {
            UT_NodePosition const now = listener.GetTranslatedLayerPosition(position);
            if (!now.empty())
                access.EraseNodeAt(now);
        }
        access.EndOperations(true);
        access.RemoveListener(&listener);
        access.SetCurrentDrawing(nullptr);
    }

    UT_Id const id;
    store << static_cast<long long>(id.AsInt64());
    if (auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context))
    {
        vector->ClearPasteOffsetMap();
        vector->SetPasteID(id);
        vector->SetPasteOffsetMap(context.GetCurrentDrawingId(),
                                  DT_SelectToolClipboard::OffsetPair(GR_Vector2d(0, 0), GR_Vector2d(0, 0)));
    }
    store << DT_SelectToolClipboard::GetToolHeader();
    store << context.GetCurrentDrawingId();
    CM_RecoverColors colours;
    if (auto const* const palettes = dynamic_cast<CM_PaletteList const*>(store.GetPalettes()))
        DT_SelectToolClipboard::BuilSelectionColorMap(*work, colours, *palettes, store.GetDopeSheetId());
    CM_RecoverColors::StoreMap(store, colours.GetMap());
    DT_DrawingSelection all;
    if (UT_Node const* const root = work->GetRootnode())
        for (UT_Node const* child = root->GetFirstChild(); child; child = child->GetNext())
            all.AddToSelection(*child);
    DT_SelectionManipulator::StrokeMap strokes;
    DT_SelectionManipulator().GetOriginalStrokes(all, strokes);
    DT_SelectToolClipboard::SerializeDrawingSelectionToStore(strokes, work.get(), store);
    DT_SelectionManipulator::ClearContainer(strokes);
    if (store.GetFileVersion() > 51)
        store << static_cast<unsigned int>(0);
    if (store.GetFileVersion() > 58)
        store << static_cast<unsigned int>(0);
}

bool DT_CutterTool::AddFromStore(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    auto* const vector = dynamic_cast<DT_VectorToolContext*>(&context);
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!vector || !ops)
        return false;
    // Everything is read before anything changes: bytes that fail halfway paste nothing.
    DT_SelectToolClipboard::Payload payload;
    if (!DT_SelectToolClipboard::ReadPayload(store, payload) || payload.strokes.empty())
        return false;
    AS_DopeSheetDrawingObj const* const cell = context.GetDopeSheetDrawingObj();
    if (cell && !CurrentVector(context))
        return false;
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    if (auto* const palettes = dynamic_cast<CM_PaletteList*>(store.GetPalettes()))
        CM_PaletteListCmd::RecoverPalette(palettes, payload.colours, store.GetDopeSheetId());
    ResetTool();
    if (DT_Selection* const selection = vector->GetSelection())
        selection->Clear();
    bool existed = false;
    context.LoadDrawingObj(&existed);
    GR_VectorDrawingObj* const drawing = CurrentVector(context);
    GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context);
    if (!drawing || !access)
    {
        if (undo)
            undo->CancelUndoMark();
        return false;
    }
    UT_String const label(QObject::tr("P&aste"));
    DT_UndoRedo* const recorder = existed ? SafeUndoRedo(context) : nullptr;
    if (recorder)
        recorder->BeginUndo(label);
    GR_Vector2d const offset = DT_SelectToolClipboard::OffsetForPastedObjects(
        *vector, *ops, ops->GetWindowCoord(), payload.strokes, payload.textLayers);

    // The select tool's reinsertion, the top-level positions of the new layers becoming the piece.
    DT_SelectToolClipboard::InsertAboveTheDrawing(*drawing, *access, payload, offset,
                                                  [this](GR_Layer&, unsigned int top)
                                                  {
                                                      UT_NodePosition position;
                                                      position.Append(0);
                                                      position.Append(top);
                                                      m_positions.insert(position);
                                                  });
    m_box.SetEmpty();
    GR_VectorDrawingObj* copy = nullptr;
    DB_CopyObject<GR_VectorDrawingObj>(drawing, copy, nullptr, AS_DopeSheetId(-1));
    m_copy.reset(copy);
    for (auto it = m_positions.begin(); it != m_positions.end();)
        it = m_copy && m_copy->GetLayerAt(*it) ? std::next(it) : m_positions.erase(it);
    UpdateSelection();
    m_latticeState = eCut;
    if (recorder)
        recorder->EndUndo();
    if (undo)
        undo->CloseUndoMark(existed ? label : UT_String(QObject::tr("Create Drawing")));
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
    return true;
}

// --- the tool state ---

bool DT_CutterTool::StoreSelection(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    store << context.GetCurrentDrawingId();
    GR_StorePath(store, m_path);
    bool const written = m_latticeState == eWritten;
    store << written;
    if (written)
    {
        store << static_cast<unsigned int>(m_positions.size());
        for (UT_NodePosition const& position : m_positions)
        {
            store << static_cast<unsigned int>(position.size());
            for (unsigned int const index : position.GetIndices())
                store << index;
        }
        store << static_cast<unsigned int>(m_paths.size());
        for (GR_BezierPath2d const& path : m_paths)
            GR_StorePath(store, path);
    }
    GR_Vector2d const& pivot = m_objectManipulator.GetPivotOffset();
    store << static_cast<float>(pivot.x) << static_cast<float>(pivot.y);
    return false;
}

bool DT_CutterTool::RestoreSelection(CPersistentStore& store)
{
    DT_ToolContext& context = GetCurrentToolContext();
    AS_DrawingKey key;
    store >> key;
    bool const same = key == context.GetCurrentDrawingId();
    GR_BezierPath2d path;
    GR_LoadPath(store, path);
    bool written = false;
    store >> written;
    m_path = path;
    if (written)
    {
        m_positions.clear();
        m_box.SetEmpty();
        // A position is at least its count; a path at least its counts.
        unsigned int const count = store.ReadCount(4);
        for (unsigned int i = 0; i < count; ++i)
        {
            unsigned int const depth = store.ReadCount(4);
            UT_NodePosition position;
            for (unsigned int k = 0; k < depth; ++k)
            {
                unsigned int index = 0;
                store >> index;
                position.Append(index);
            }
            m_positions.insert(position);
        }
        m_paths.clear();
        unsigned int const paths = store.ReadCount(8);
        for (unsigned int i = 0; i < paths; ++i)
        {
            GR_BezierPath2d piece;
            GR_LoadPath(store, piece);
            m_paths.push_back(piece);
        }
        m_copy.reset();
        GR_VectorDrawingObj* const drawing = CurrentVector(context);
        if (drawing && same)
        {
            GR_VectorDrawingObj* copy = nullptr;
            DB_CopyObject<GR_VectorDrawingObj>(drawing, copy, nullptr, AS_DopeSheetId(-1));
            m_copy.reset(copy);
            m_latticeState = eWritten;
        }
        else
            ResetTool();
    }
    else if (!same)
        ResetTool();
    else
    {
        if (!m_path.IsEmpty())
        {
            m_box.SetEmpty();
            CutCurrentDrawing();
        }
        if (m_copy && !m_paths.empty() && SelectionExist())
            m_latticeState = eCut;
    }
    float x = 0.0f;
    float y = 0.0f;
    store >> x >> y;
    m_objectManipulator.SetPivotOffset(GR_Vector2d(x, y));
    m_recorder.reset();
    UpdateSelection();
    return false;
}

// --- pointer ---

bool DT_CutterTool::IsOnPiece(UT_Point const& point) const
{
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (!HasPiece() || !ops)
        return false;
    GR_Point2d p;
    ops->DeviceToModel(point, p);
    double const near = ops->DeviceToModel(3.0);
    for (UT_NodePosition const& position : m_positions)
    {
        GR_Layer const* const layer = m_copy->GetLayerAt(position);
        if (!layer)
            continue;
        GR_Contour const* const contour = layer->FindContainingContour(p);
        if (contour && contour->GetInsideColor() && !contour->IsOutlineContour())
            return true;
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
        {
            double best = near * near;
            double parameter = 0.0;
            if (stroke->GetLineStyle().IsLine() &&
                stroke->GetBezierPath().GetClosestPoint(p, best, parameter))
                return true;
        }
    }
    return false;
}

void DT_CutterTool::OnLButtonDown(PL_Keyboard::Flags, UT_Point const& point, float)
{
    m_recorder.reset();
    SetPressPoint(point);
    m_lastPress = point;
    DT_ToolContext& context = GetCurrentToolContext();
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = context.GetCanvas();
    bool picked =
        ops && HasPiece() && m_objectManipulator.GeometricPicking(point, *ops, GetSelectionBoundingBox());
    if (!picked && (m_latticeState == eWritten || m_latticeState == eCut))
        picked = IsOnPiece(point);
    if (!picked)
    {
        m_objectManipulator.ResetManipulator();
        m_objectManipulator.SetOperation(Manip::eRubberBand);
        if (PL_Keyboard::Flags(true).IsLassoKeyPressed())
            m_recorder = std::make_unique<DT_LassoRecorder>();
        else
            m_recorder = std::make_unique<DT_RectRecorder>();
        m_recorder->OnLButtonDown(point);
        m_latticeState = eNoPiece;
    }
    else
    {
        if (canvas && ops)
            m_objectManipulator.OnButtonDown(point, *canvas, *ops, IsSelectionEmpty());
        if (m_objectManipulator.GetOperation() == Manip::eNone ||
            m_objectManipulator.GetOperation() == Manip::eRubberBand)
            m_objectManipulator.SetOperation(Manip::eMove);
        if (context.IsLocked())
            m_objectManipulator.SetOperation(Manip::eNone);
        if (canvas)
            canvas->Invalidate();
        if (m_latticeState == eCut)
            m_latticeState = ePressedOnPiece;
    }
    m_objectManipulator.FlushPicking();
    if (canvas)
        canvas->BeginOverlay();
}

void DT_CutterTool::OnMouseMove(PL_Keyboard::Flags flags, UT_Point const* points, float const*,
                                unsigned count)
{
    if (!points || count == 0)
        return;
    UT_Point const& p = points[count - 1];
    if (m_recorder)
    {
        if (TestDelta(p))
        {
            m_recorder->OnMouseMove(points, count);
            CCanvasViewInterface* const view = GetCurrentToolContext().GetManager().GetDrawingView();
            DT_OverlayWindow* const overlay = view ? view->CreateTemporaryOverlayWindow() : nullptr;
            if (overlay && GetCurrentGrOps())
                m_recorder->Draw(*GetCurrentGrOps(), *overlay);
        }
        return;
    }
    CGraphicOps* const ops = GetCurrentGrOps();
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (!ops || !canvas || m_objectManipulator.GetOperation() == Manip::eNone ||
        GetCurrentToolContext().IsLocked())
        return;
    SetPressPoint(points[0]);
    CGraphicOps copy(*ops);
    bool const constrain = m_objectManipulator.GetConstrain();
    m_objectManipulator.SetConstrain(flags.IsShiftPressed());
    m_objectManipulator.OnMouseMove(p, *canvas, *ops, GetSelectionBoundingBox(), GetClientRect(), copy);
    m_objectManipulator.SetConstrain(constrain);
    canvas->Invalidate();
    if (m_latticeState == ePressedOnPiece)
        m_latticeState = eTransforming;
}

void DT_CutterTool::OnLButtonUp(PL_Keyboard::Flags, UT_Point const& point)
{
    DT_ToolContext& context = GetCurrentToolContext();
    CCanvas* const canvas = context.GetCanvas();
    if (!canvas)
        return;
    canvas->EndOverlay();
    CGraphicOps const* const ops = GetCurrentGrOps();
    if (m_objectManipulator.GetOperation() == Manip::eRubberBand && m_recorder)
    {
        m_recorder->OnLButtonUp(point);
        m_path.Clear();
        if (ops && !(point == m_lastPress))
            m_recorder->GetPath(*ops, m_path);
        m_recorder.reset();
        if (!m_path.IsEmpty())
        {
            CutCurrentDrawing();
            m_box.SetEmpty();
            UpdateSelection();
            if (HasPiece())
                m_latticeState = eCut;
        }
    }
    else if (m_latticeState == eTransforming || m_latticeState == eWritten)
    {
        DT_DrawingToolManager& manager = context.GetManager();
        if (!manager.GetSelection().Empty())
            manager.FlushSelection();
        if (!m_objectManipulator.GetMatrix().IsIdentity())
        {
            ModifySelectionPermenantly(m_objectManipulator.GetMatrix(), true);
            m_latticeState = eWritten;
        }
        else if (m_objectManipulator.GetOperation() == Manip::ePivot)
            m_latticeState = eWritten;
        m_objectManipulator.OnButtonUp(GetSelectionBoundingBox());
    }
    else if (m_objectManipulator.GetOperation() == Manip::ePivot)
        m_latticeState = eWritten;
    if (!HasPiece())
        ResetTool();
    UpdateSelection();
    m_objectManipulator.SetOperation(Manip::eNone);
    canvas->Invalidate();
}

bool DT_CutterTool::OnKeyDown(PL_Keyboard::Key key, bool repeat)
{
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone && canvas)
        canvas->Invalidate();
    return DT_BaseSelectionTool::OnKeyDown(key, repeat);
}

bool DT_CutterTool::OnKeyUp(PL_Keyboard::Key key)
{
    CCanvas* const canvas = GetCurrentToolContext().GetCanvas();
    if (key.modifierKey() && m_objectManipulator.GetOperation() == Manip::eNone && canvas)
        canvas->Invalidate();
    return DT_BaseSelectionTool::OnKeyUp(key);
}

RM_CursorManagerInterface::Cursor DT_CutterTool::GetCursor(UT_Point const& point)
{
    using Cursor = RM_CursorManagerInterface::Cursor;
    Cursor const c = HasPiece() ? DT_BaseSelectionTool::GetCursor(point) : Cursor(0);
    if (c != Cursor(0) && c != Cursor(2))
        return c == Cursor(4) ? Cursor(3) : c;
    if (dynamic_cast<DT_LassoRecorder*>(m_recorder.get()))
        return Cursor(48);
    if (m_recorder)
        return Cursor(27);
    return Cursor(PL_Keyboard::Flags(true).IsLassoKeyPressed() ? 48 : 27);
}

// --- drawing ---

void DT_CutterTool::Draw(CGraphicOps& ops)
{
    if (!HasPiece())
        return;
    m_objectManipulator.Draw(ops, GetSelectionBoundingBox(), false);
}

void DT_CutterTool::DrawSelectionOutline(CGraphicOps& ops)
{
    Draw(ops);
}

void DT_CutterTool::DrawPerspectiveTransform(CGraphicOps&) {}

bool DT_CutterTool::DrawCurrentDrawing(CGraphicOps& ops)
{
    if (!HasPiece())
        return false;
    VS_Matrix const m = ops.GetModelMatrix();
    int const operation = m_objectManipulator.GetOperation();
    bool const scaling = operation >= Manip::eScaleX && operation <= Manip::eScaleXY;
    VS_Matrix const mt = ToVS(m_objectManipulator.GetMatrix()) * m;
    GR_LayerRenderer renderer;
    auto isPiece = [&](GR_Layer const* layer)
    {
        for (UT_NodePosition const& position : m_positions)
            if (m_copy->GetLayerAt(position) == layer)
                return true;
        return false;
    };
    bool const picking = ops.GetPickMode() == CGraphicOps::ePicking;
    for (GR_Layer* const layer : m_copy->GetLayers())
    {
        bool const piece = isPiece(layer);
        if (picking && !piece)
            continue;
        if (!piece)
        {
            renderer.DrawVector(ops, layer);
            continue;
        }
        ops.SetModelMatrix(scaling && !picking ? m : mt);
        if (picking)
            renderer.DrawVector(ops, layer);
        else
        {
            GR_GraphicOpsWashColorTransform wash(0.65f);
            GR_GraphicOpsColorTransform* const previous = ops.SetColorTransform(&wash);
            renderer.DrawVector(ops, layer);
            ops.SetColorTransform(previous);
            ops.SetModelMatrix(mt);
            for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
                for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                    renderer.DrawContourOutline(ops, inside.get(), VS_RGBA(64, 128, 255, 255));
        }
        ops.SetModelMatrix(m);
    }
    if (!picking)
        for (GR_TextNode* node = m_copy->TextLayerBegin(); node; node = node->GetNextTextNode())
            renderer.DrawString(ops, node->GetTextLayer());
    return true;
}

// The tool of this file, for the registry the manager builds its tools from.
void DT_RegisterCutterTool()
{
    DT_AddTool({.id = DT_DrawingToolManager::eCutterTool,
                .action = "scissorTool",
                .slot = "OnScissorTool()",
                .cursor = RM_CursorManagerInterface::ePerspective,
                .factory = &DT_MakeTool<DT_CutterTool>,
                .group = eEraserToolGroup,
                .placeInGroup = 2});
}
