#include "DT_SelectionUtil.h"

#include "CCanvas.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_SelectionManipulator.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DT_VectorDrawingCommand.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_TextLayer.h"
#include "GR_VectorDrawingObj.h"
#include "UT_UndoRedoManager.h"

#include "DT_SwapTextLayerCommand.h"
#include "GR_Merge.h"
#include "GR_TextNode.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <QObject>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace
{
enum class ZOrder
{
    eFront,
    eForward,
    eBackward,
    eBack
};

UT_NodePosition TopLevel(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

unsigned int ChildCount(UT_Node const* root)
{
    return root ? root->CountImmediateChildren() : 0;
}

// Records a swap of a text node for the open undo mark.
void RecordText(DT_VectorToolContext& context, UT_Node const* node, UT_NodePosition const& position,
                GR_VectorDrawingObj* drawing, int type, UT_NodePosition const& other, char const* label)
{
    if (UT_UndoRedoManager* const undo = context.GetUndoRedoManager())
        undo->AddUndo(std::make_unique<DT_SwapTextLayerCommand>(
                          node, position, drawing, type,
                          DT_VectorDrawingCommand::StoreCurrentToolSelection(&context.GetManager()), other),
                      UT_String(label));
}

// Moves runs of consecutive top-level nodes one place up (or down) past their neighbour, keeping their order.
template <class Move>
void MoveRuns(std::vector<unsigned int> indices, unsigned int count, bool forward, Move move)
{
    if (indices.empty())
        return;
    std::sort(indices.begin(), indices.end());
    if (!forward)
        std::reverse(indices.begin(), indices.end());
    std::size_t i = 0;
    while (i < indices.size())
    {
        std::size_t j = i + 1;
        while (j < indices.size() && indices[j] == (forward ? indices[j - 1] + 1 : indices[j - 1] - 1))
            ++j;
        unsigned int const first = indices[i];
        unsigned int const last = indices[j - 1];
        unsigned int const runSize = static_cast<unsigned int>(j - i);
        if (forward)
        {
            if (last + 1 < count)
                for (unsigned int k = 0; k < runSize; ++k)
                    move(TopLevel(last + 2), TopLevel(first));
        }
        else
        {
            if (last == 0)
                return;
            for (unsigned int k = 0; k < runSize; ++k)
                move(TopLevel(last - 1), TopLevel(first));
        }
        i = j;
    }
}

DT_ChangePageElementZOrderCommand::ZOrderAction PageAction(ZOrder order)
{
    using Z = DT_ChangePageElementZOrderCommand;
    switch (order)
    {
    case ZOrder::eFront:
        return Z::eBringToFront;
    case ZOrder::eForward:
        return Z::eBringForward;
    case ZOrder::eBackward:
        return Z::eSendBackward;
    case ZOrder::eBack:
        break;
    }
    return Z::eSendToBack;
}

void ChangeZOrder(DT_VectorToolContext& context, DT_Selection& selection, ZOrder order,
                  UT_String const& label)
{
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    if (context.IsLocked() || copy.IsEmpty())
        return;
    // Panels and bubbles, when selected, are the only thing restacked.
    if (DT_SelectionUtil::ChangeZOrderOfPageElements(context, copy, PageAction(order), label))
        return;
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing)
        return;
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (recorder)
        recorder->BeginUndo(label);

    std::set<UT_Node const*> primaries;
    copy.GetSelectedPrimaryNodes(primaries);
    std::vector<UT_Node*> layerNodes;
    std::vector<GR_TextNode*> textNodes;
    for (UT_Node const* const node : primaries)
    {
        if (auto* const text = dynamic_cast<GR_TextNode*>(const_cast<UT_Node*>(node)))
            textNodes.push_back(text);
        else
            layerNodes.push_back(const_cast<UT_Node*>(node));
    }
    auto const byPosition = [](UT_Node const* a, UT_Node const* b)
    { return UT_NodePosition(b) < UT_NodePosition(a); };
    std::sort(layerNodes.begin(), layerNodes.end(), byPosition);
    std::sort(textNodes.begin(), textNodes.end(), byPosition);

    std::vector<UT_Node const*> results;
    std::vector<GR_LayerNode*> newLayers;
    std::vector<GR_TextNode*> newTexts;
    std::vector<GR_Layer*> sourceLayers;
    std::vector<GR_TextLayer*> sourceTexts;
    bool const whole = order == ZOrder::eFront || order == ZOrder::eBack;
    unsigned int layerTarget = order == ZOrder::eFront ? ChildCount(drawing->GetRootnode()) : 0;
    unsigned int const textTarget = order == ZOrder::eFront ? ChildCount(drawing->GetTextRootnode()) : 0;

    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    for (UT_Node* const node : layerNodes)
    {
        UT_NodePosition const own(node);
        if (own.size() < 2)
            continue;
        auto* const layerNode = dynamic_cast<GR_LayerNode*>(node);
        UT_NodePosition target =
            whole ? TopLevel(layerTarget) : TopLevel(own[1] + (order == ZOrder::eForward ? 1 : 0));
        if (layerNode && layerNode->GetLayer())
        {
            if (GR_LayerNode* const created =
                    DT_SelectionManipulator::CreateLayerNodeAt(target, *layerNode->GetLayer(), copy, *access))
            {
                newLayers.push_back(created);
                results.push_back(created);
            }
            sourceLayers.push_back(layerNode->GetLayer());
        }
        else
        {
            // A group moves whole; one-step orders leave it where it is.
            if (whole && access->MoveNode(target, own) && order == ZOrder::eFront && layerTarget > 0)
                --layerTarget;
            results.push_back(node);
        }
    }
    for (GR_TextNode* const node : textNodes)
    {
        UT_NodePosition const own(node);
        if (own.size() < 2 || !node->GetTextLayer())
            continue;
        UT_NodePosition const target =
            whole ? TopLevel(textTarget) : TopLevel(own[1] + (order == ZOrder::eForward ? 1 : 0));
        if (GR_TextNode* const created =
                DT_SelectionManipulator::CreateTextLayerNodeAt(target, *node->GetTextLayer(), copy, *access))
        {
            RecordText(context, created, UT_NodePosition(created), drawing, DT_SwapTextLayerCommand::eErase,
                       UT_NodePosition(), "Delete Text");
            newTexts.push_back(created);
            results.push_back(created);
        }
        sourceTexts.push_back(node->GetTextLayer());
    }
    for (GR_Layer* const layer : sourceLayers)
        DT_SelectionManipulator::DeleteSelection(*access, copy, *layer);
    for (GR_TextLayer* const text : sourceTexts)
    {
        RecordText(context, text->GetTextNode(), UT_NodePosition(text->GetTextNode()), drawing,
                   DT_SwapTextLayerCommand::eInsert, UT_NodePosition(), "Delete Text");
        DT_SelectionManipulator::DeleteSelection(*access, copy, *text);
    }
    access->EndOperations(true);

    if (!whole)
    {
        bool const forward = order == ZOrder::eForward;
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        std::vector<unsigned int> layerIndices;
        for (GR_LayerNode* const node : newLayers)
            if (UT_NodePosition const at(node); at.size() == 2)
                layerIndices.push_back(at[1]);
        MoveRuns(layerIndices, ChildCount(drawing->GetRootnode()), forward,
                 [access](UT_NodePosition const& to, UT_NodePosition const& from)
                 { access->MoveNode(to, from); });
        std::vector<unsigned int> textIndices;
        for (GR_TextNode* const node : newTexts)
            if (UT_NodePosition const at(node); at.size() == 2)
                textIndices.push_back(at[1]);
        MoveRuns(textIndices, ChildCount(drawing->GetTextRootnode()), forward,
                 [&](UT_NodePosition const& to, UT_NodePosition const& from)
                 {
                     UT_NodePosition moved;
                     if (access->MoveTextNode(to, from, moved) && !moved.empty())
                         RecordText(context, drawing->GetTextNodeAt(moved), moved, drawing,
                                    DT_SwapTextLayerCommand::eReorder, from, "Move Text Layer");
                 });
        access->EndOperations(true);
    }

    if (recorder)
        recorder->EndUndo();
    if (undo)
        undo->CloseUndoMark(label);
    DT_DrawingSelection& painted = selection.GetPaintedZoneSelection();
    painted.Clear();
    for (UT_Node const* const node : results)
        if (node)
            painted.AddToSelection(*node);
    selection.Backup(context);
    if (CCanvas* const canvas = context.GetCanvas())
        canvas->Invalidate();
}

// A turn by a multiple of a quarter turn with the sines and cosines it has exactly (0 and 1, where the
// floating-point ones leave 6e-17): the turned geometry lands on exact coordinates, and the inverse that an
// undo of a panel's turn applies gives the panel's box back exactly.
GR_Matrix2x3 QuarterTurns(GR_Matrix2x3 m)
{
    for (double* const entry : {&m.m00, &m.m01, &m.m10, &m.m11})
        *entry = std::round(*entry);
    return m;
}
} // namespace

bool DT_SelectionUtil::ChangeZOrderOfPageElements(DT_VectorToolContext& context,
                                                  DT_DrawingSelection const& selection,
                                                  DT_ChangePageElementZOrderCommand::ZOrderAction action,
                                                  UT_String const& label)
{
    if (selection.m_pageElements.empty())
        return false;
    DT_PageElementCommand::Elements const elements = DT_PageElementCommand::SelectedElements(selection);
    DT_ChangePageElementZOrderCommand command(DT_PageElementCommand::CurrentSceneId(), elements,
                                              &context.GetManager(), action);
    if (UT_UndoRedoManager* const undo = context.GetUndoRedoManager())
        undo->ExecuteCommand(&command, label);
    return true;
}

void DT_SelectionUtil::SendToFront(DT_VectorToolContext& context, DT_Selection& selection)
{
    ChangeZOrder(context, selection, ZOrder::eFront, UT_String(QObject::tr("Bring to Front")));
}

void DT_SelectionUtil::SendToBack(DT_VectorToolContext& context, DT_Selection& selection)
{
    ChangeZOrder(context, selection, ZOrder::eBack, UT_String(QObject::tr("Send to Back")));
}

void DT_SelectionUtil::UpOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    ChangeZOrder(context, selection, ZOrder::eForward, UT_String(QObject::tr("Bring Forward")));
}

void DT_SelectionUtil::DownOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    ChangeZOrder(context, selection, ZOrder::eBackward, UT_String(QObject::tr("Send Backward")));
}

GR_Matrix2x3 DT_SelectionUtil::BuildSelectionTransformationMatrix(DT_Selection& selection,
                                                                  GR_Matrix2x3 const& m)
{
    GR_Point2d const c = selection.GetPaintedZoneSelection().GetBoundingBox().GetCenter();
    GR_Vector2d const toCentre(c.x, c.y);
    return GR_Matrix2x3::CreateTranslate(-toCentre) * m * GR_Matrix2x3::CreateTranslate(toCentre);
}

GR_Matrix2x3 DT_SelectionUtil::GetTransformMatrix(SelectionTransform transform)
{
    switch (transform)
    {
    case eFlipHorizontal:
        return GR_Matrix2x3::CreateScale(GR_Vector2d(-1, 1));
    case eFlipVertical:
        return GR_Matrix2x3::CreateScale(GR_Vector2d(1, -1));
    case eRotate90CCW:
        return QuarterTurns(GR_Matrix2x3::CreateRotate(std::numbers::pi / 2));
    case eRotate180:
        return QuarterTurns(GR_Matrix2x3::CreateRotate(std::numbers::pi));
    default:
        return QuarterTurns(GR_Matrix2x3::CreateRotate(3 * std::numbers::pi / 2));
    }
}

UT_String DT_SelectionUtil::GetTransformLabel(SelectionTransform transform)
{
    switch (transform)
    {
    case eFlipHorizontal:
        return UT_String(QObject::tr("Flip Horizontal"));
    case eFlipVertical:
        return UT_String(QObject::tr("Flip Vertical"));
    case eRotate90CCW:
        return UT_String(QObject::tr("Rotate 90° CCW"));
    case eRotate180:
        return UT_String(QObject::tr("Rotate 180°"));
    default:
        return UT_String(QObject::tr("Rotate 90° CW"));
    }
}

void DT_SelectionUtil::ApplyTransform(DT_VectorToolContext& context, DT_Selection& selection,
                                      SelectionTransform transform)
{
    GR_Matrix2x3 const m = BuildSelectionTransformationMatrix(selection, GetTransformMatrix(transform));
    TransformSelection(context, selection, m, true, GetTransformLabel(transform));
}

void DT_SelectionUtil::TransformSelection(DT_VectorToolContext& context, DT_Selection& selection,
                                          GR_Matrix2x3 const& m, bool removeOriginal, UT_String const& label)
{
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    if (copy.IsEmpty())
        return;
    // The text, stroke and panel steps of one call are one undo step, unless the caller gathers them already.
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    bool const ownMark = undo && !undo->IsUndoMarkOpen();
    if (ownMark)
        undo->OpenUndoMark();

    DT_SelectionManipulator manipulator;
    DT_SelectionManipulator::StrokeMap transformed;
    manipulator.GetTransformedStrokes(copy, transformed, m);

    std::vector<GR_TextLayer*> texts;
    DT_UndoRedo* const recorder = SafeUndoRedo(context);
    if (copy.HasText())
    {
        if (recorder)
            recorder->BeginUndo(label);
        manipulator.TransformTextLayers(copy, m, context, texts);
        if (recorder)
            recorder->EndUndo();
    }

    // A pure move always carries the panels' contents along; a scale or turn does so when the user asks.
    DT_DrawingSelection::PageElementContainer elements;
    bool const linearIdentity = m.m00 == 1.0 && m.m11 == 1.0 && m.m01 == 0.0 && m.m10 == 0.0;
    bool const contents = linearIdentity || context.GetSettings().GetTransformPanelContent();
    manipulator.TransformPageElements(context, copy, elements, m, !removeOriginal, contents);

    bool const strokes = !transformed.empty();
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    if (strokes && access)
    {
        if (recorder)
            recorder->BeginUndo(label);
        GR_DrawingAccess::GR_ChangeListener listener;
        access->AddListener(&listener);
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_VectorDrawingObj* const drawing = access->GetCurrentDrawing();
        // The batch's first change empties the tools' selection, keeping a copy of it to restore, and that
        // copy is replaced by one of the moved strokes when the batch ends: when the selection moved is the
        // tools' own, it is let go without a copy that nothing would read.
        bool ownSelection = &context.GetManager().GetSelection() == &selection;
        if (drawing)
        {
            for (auto it = transformed.rbegin(); it != transformed.rend(); ++it)
            {
                GR_Layer* const source = drawing->GetLayerAt(it->first);
                if (!source)
                    continue;
                if (ownSelection)
                {
                    context.GetManager().FlushSelection();
                    ownSelection = false;
                }
                GR_Layer* const layer = access->CreateLayerAbove(source->GetLayerType(), source->GetNode());
                if (layer)
                {
                    access->Insert(it->second.strokes, layer);
                    it->second.strokes.clear();
                }
            }
            if (removeOriginal)
                DT_SelectionManipulator::DeleteSelection(*access, copy);
        }
        access->EndOperations(true);
        selection.GetPaintedZoneSelection().Clear();
        access->RemoveListener(&listener);
        if (recorder)
            recorder->EndUndo();
        std::vector<GR_Layer*> layers;
        listener.GetAllNewLayers(drawing, layers);
        for (GR_Layer* const layer : layers)
            if (layer)
                selection.GetPaintedZoneSelection().AddToSelection(*layer);
        if (texts.empty())
        {
            selection.Backup(context);
            if (CCanvas* const canvas = context.GetCanvas())
                canvas->Invalidate();
        }
    }
    DT_SelectionManipulator::ClearContainer(transformed);

    if (!texts.empty())
    {
        if (!strokes)
            selection.GetPaintedZoneSelection().Clear();
        for (GR_TextLayer* const text : texts)
            selection.GetPaintedZoneSelection().AddToSelection(*text);
        selection.Backup(context);
        if (CCanvas* const canvas = context.GetCanvas())
            canvas->Invalidate();
        if (access && access->GetCurrentDrawing())
            access->GetCurrentDrawing()->UpdateModificationFlags();
    }
    if (!elements.empty())
    {
        selection.GetPaintedZoneSelection().Clear();
        selection.GetPaintedZoneSelection().AddToSelection(elements);
        selection.Backup(context);
    }
    if (ownMark)
        undo->CloseUndoMark(label);
}

namespace
{
// The top-level positions holding selected layers.
std::set<UT_NodePosition> PrimaryPositions(DT_DrawingSelection const& selection)
{
    std::set<UT_NodePosition> positions;
    for (auto const& [layer, entry] : selection.m_layerMap)
    {
        UT_NodePosition const at(layer ? layer->GetNode() : nullptr);
        if (at.size() >= 2)
            positions.insert(TopLevel(at[1]));
    }
    return positions;
}

UT_NodePosition Child(UT_NodePosition position, unsigned int index)
{
    position.Append(index);
    return position;
}

void Recorded(DT_VectorToolContext& context, UT_String const& label, bool begin)
{
    if (DT_UndoRedo* const recorder = SafeUndoRedo(context))
    {
        if (begin)
            recorder->BeginUndo(label);
        else
            recorder->EndUndo();
    }
}
} // namespace

bool DT_SelectionUtil::Group(GR_DrawingAccess& access, DT_DrawingSelection& selection, UT_Node*& group)
{
    group = nullptr;
    GR_VectorDrawingObj* const drawing = access.GetCurrentDrawing();
    if (!drawing || selection.CountPrimaryObjects() < 2)
        return false;
    std::set<UT_NodePosition> const positions = PrimaryPositions(selection);
    if (positions.empty())
        return false;
    UT_NodePosition const at = TopLevel(positions.rbegin()->operator[](1) + 1);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    group = access.CreateGroupNodeAt(at);
    if (!group)
    {
        access.EndOperations(true);
        return false;
    }
    std::vector<GR_Layer*> sources;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    {
        UT_Node* const node = drawing->GetNodeAt(*it);
        UT_NodePosition const groupAt(group);
        if (auto* const layerNode = dynamic_cast<GR_LayerNode*>(node); layerNode && layerNode->GetLayer())
        {
            DT_SelectionManipulator::CreateLayerNodeAt(Child(groupAt, 0), *layerNode->GetLayer(), selection,
                                                       access);
            sources.push_back(layerNode->GetLayer());
        }
        else if (node)
            access.MoveNode(Child(groupAt, 0), *it);
    }
    for (GR_Layer* const layer : sources)
        DT_SelectionManipulator::DeleteSelection(access, selection, *layer);
    access.EndOperations(true);
    return true;
}

bool DT_SelectionUtil::Group(DT_VectorToolContext& context, DT_Selection& selection)
{
    DT_DrawingSelection copy = selection.GetPaintedZoneSelection();
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    if (copy.CountPrimaryObjects() < 2 || !access)
        return false;
    UT_String const label(QObject::tr("Group Selection"));
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    Recorded(context, label, true);
    UT_Node* group = nullptr;
    bool const grouped = Group(*access, copy, group);
    Recorded(context, label, false);
    if (undo)
        undo->CloseUndoMark(label);
    DT_DrawingSelection& painted = selection.GetPaintedZoneSelection();
    painted.Clear();
    if (group)
        painted.AddToSelection(*group);
    selection.Backup(context);
    return grouped;
}

bool DT_SelectionUtil::Ungroup(DT_VectorToolContext& context, DT_Selection& selection)
{
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (!drawing || !copy.DetermineIfHasGroups())
        return false;
    std::set<UT_NodePosition> const positions = PrimaryPositions(copy);
    UT_String const label(QObject::tr("UnGroup Selection"));
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    Recorded(context, label, true);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<UT_Node const*> gathered;
    bool dissolved = false;
    for (auto it = positions.rbegin(); it != positions.rend(); ++it)
    {
        UT_Node* const node = drawing->GetNodeAt(*it);
        if (!node)
            continue;
        if (dynamic_cast<GR_LayerNode*>(node))
        {
            gathered.push_back(node);
            continue;
        }
        std::vector<UT_Node*> children;
        for (UT_Node* child = node->GetFirstChild(); child; child = child->GetNext())
            children.push_back(child);
        gathered.insert(gathered.end(), children.begin(), children.end());
        for (auto child = children.rbegin(); child != children.rend(); ++child)
        {
            UT_NodePosition const groupAt(node);
            access->MoveNode(TopLevel(groupAt[1] + 1), UT_NodePosition(*child));
        }
        access->EndOperations(true);
        access->EraseNodeAt(UT_NodePosition(node));
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        dissolved = true;
    }
    access->EndOperations(true);
    Recorded(context, label, false);
    if (undo)
        undo->CloseUndoMark(label);
    DT_DrawingSelection& painted = selection.GetPaintedZoneSelection();
    painted.Clear();
    for (UT_Node const* const node : gathered)
        painted.AddToSelection(*node);
    selection.Backup(context);
    return dissolved;
}

void DT_SelectionUtil::MergeSelectionIntoOneLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    std::set<UT_NodePosition> const positions = PrimaryPositions(selection.GetPaintedZoneSelection());
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    GR_VectorDrawingObj* const drawing = access ? access->GetCurrentDrawing() : nullptr;
    if (positions.empty() || !drawing)
        return;
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    unsigned int work = positions.rbegin()->operator[](1) + 1;
    UT_String const label(QObject::tr("Flatten Drawing"));
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    Recorded(context, label, true);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    DT_SelectionManipulator::StrokeMap copies;
    DT_SelectionManipulator().GetOriginalStrokes(copy, copies);
    std::set<GR_Layer*> sources;
    std::vector<GR_VectorStroke*> kept;
    for (auto& [position, container] : copies)
    {
        if (GR_Layer* const source = drawing->GetLayerAt(position))
            sources.insert(source);
        GR_LayerNode* const temporary = access->CreateLayerNodeAt(GR_Layer::eGenericLayer, TopLevel(work));
        ++work;
        if (!temporary || !temporary->GetLayer())
            continue;
        for (GR_StrokeData const* const data : container.strokes)
            if (data)
                if (GR_VectorStroke* const stroke = access->Insert(*data, temporary->GetLayer()))
                    kept.push_back(stroke);
    }
    DT_SelectionManipulator::ClearContainer(copies);
    GR_LayerNode* const merged =
        access->CreateLayerNodeAt(GR_DrawingAccess::GetLayerType(sources), TopLevel(work));
    if (merged && merged->GetLayer())
        for (GR_VectorStroke* const stroke : kept)
            access->Move(stroke, merged->GetLayer());
    DT_SelectionManipulator::DeleteSelection(*access, copy);
    access->EndOperations(true);
    Recorded(context, label, false);
    if (undo)
        undo->CloseUndoMark(label);
    DT_DrawingSelection& painted = selection.GetPaintedZoneSelection();
    painted.Clear();
    if (merged)
        painted.AddToSelection(*static_cast<UT_Node const*>(merged));
    selection.Backup(context);
}

void DT_SelectionUtil::MergeSelectionIntoNLayer(DT_VectorToolContext& context, DT_Selection& selection)
{
    GR_DrawingAccess* const access = context.GetCurrentDrawingAccess();
    if (!access || !access->GetCurrentDrawing())
        return;
    DT_SelectionManipulator::StrokeMap copies;
    DT_SelectionManipulator().GetOriginalStrokes(selection.GetPaintedZoneSelection(), copies);
    GR_VectorDrawingObj temporary;
    GR_DrawingAccess building(context.GetGrOps());
    building.SetCurrentDrawing(&temporary);
    building.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto& [position, container] : copies)
    {
        GR_Layer const* const source = access->GetCurrentDrawing()->GetLayerAt(position);
        GR_Layer* const layer =
            building.CreateLayerAbove(source ? source->GetLayerType() : GR_Layer::eGenericLayer, nullptr);
        if (layer)
        {
            building.Insert(container.strokes, layer);
            container.strokes.clear();
        }
    }
    building.EndOperations(true);
    DT_SelectionManipulator::ClearContainer(copies);
    GR_Merge(building).Merge(nullptr);

    GR_DrawingAccess::GR_ChangeListener listener;
    access->AddListener(&listener);
    DT_DrawingSelection const copy = selection.GetPaintedZoneSelection();
    UT_String const label(QObject::tr("Optimize Drawing"));
    UT_UndoRedoManager* const undo = context.GetUndoRedoManager();
    if (undo)
        undo->OpenUndoMark();
    Recorded(context, label, true);
    access->Paste(&temporary);
    access->BeginOperations(GR_DrawingAccess::eNormalFill);
    DT_SelectionManipulator::DeleteSelection(*access, copy);
    access->EndOperations(true);
    Recorded(context, label, false);
    if (undo)
        undo->CloseUndoMark(label);
    DT_DrawingSelection& painted = selection.GetPaintedZoneSelection();
    painted.Clear();
    std::vector<GR_Layer*> layers;
    listener.GetAllNewLayers(access->GetCurrentDrawing(), layers);
    for (GR_Layer* const layer : layers)
        if (layer)
            painted.AddToSelection(*layer);
    selection.Backup(context);
    access->RemoveListener(&listener);
    building.SetCurrentDrawing(nullptr);
}
