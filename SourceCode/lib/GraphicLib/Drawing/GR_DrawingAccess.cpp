#include "GR_DrawingAccess.h"

#include "GR_Contour.h"
#include "GR_LayerNode.h"
#include "GR_Merge.h"
#include "GR_SharedPath.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_TopologyEngine.h"
#include "GR_Utilities.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_ProgressLogger.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>

namespace
{

// Strokes and layers of another drawing are not this access's to change: their positions mean
// nothing to its listeners.
bool IsIn(GR_Layer const* layer, GR_VectorDrawingObj const* drawing)
{
    return drawing && layer && layer->GetDrawing() == drawing && layer->GetNode();
}

bool IsLayerNode(UT_Node const* node)
{
    return dynamic_cast<GR_LayerNode const*>(node) != nullptr;
}

// Position of the slot right after `node` among its siblings.
UT_NodePosition After(UT_Node const& node)
{
    UT_NodePosition position(&node);
    std::vector<unsigned int> indices = position.GetIndices();
    UT_NodePosition result;
    for (std::size_t i = 0; i + 1 < indices.size(); ++i)
        result.Append(indices[i]);
    result.Append(indices.back() + 1);
    return result;
}

// Records handed to the access are its to free.
void DeleteRecords(std::vector<GR_StrokeData*>& records)
{
    for (GR_StrokeData* record : records)
        delete record;
    records.clear();
}

// Equal paths (GR_BezierPath2d's ==) hash alike: their stored points are equal, and -0 and +0 are taken as
// one.
std::size_t PathHash(GR_BezierPath2d const& path)
{
    std::uint64_t hash = path.GetNumPoints();
    for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
    {
        GR_BezierPath2d::Point const& point = path.GetStoredPoint(i);
        std::uint64_t const x = std::bit_cast<std::uint32_t>(point.x + 0.0f);
        std::uint64_t const y = std::bit_cast<std::uint32_t>(point.y + 0.0f);
        hash = (hash ^ (x << 32 | y)) * 0x9E3779B97F4A7C15ull;
        hash ^= hash >> 29;
    }
    return static_cast<std::size_t>(hash);
}

UT_NodePosition TopLevel(unsigned int index)
{
    UT_NodePosition position;
    position.Append(0);
    position.Append(index);
    return position;
}

// Moves a node between two positions of a tree, `to` read before the node is taken out.
// Returns the node's new position, or an empty one when nothing moved.
template <typename Insert>
bool MoveInTree(UT_Node* node, UT_NodePosition const& to, UT_NodePosition const& from, Insert insert,
                UT_NodePosition& result)
{
    if (to == from)
    {
        result = from;
        return true;
    }
    UT_NodePosition target = GR_Utilities::TransformForwardWithEvent(
        GR_DrawingAccess::GR_Listener::Event(GR_DrawingAccess::GR_Listener::eErased, from), to);
    // A target inside the moved subtree has no meaning.
    if (target.empty())
        return false;
    node->DetachFromGraph();
    if (!insert(target, *node))
    {
        insert(from, *node);
        return false;
    }
    result = UT_NodePosition(node);
    return true;
}

} // namespace

// --- listeners ---

GR_DrawingAccess::GR_Listener::~GR_Listener() = default;

void GR_DrawingAccess::GR_Listener::Follow(GR_Layer*, GR_Layer*) {}

void GR_DrawingAccess::GR_ChangeListener::Notify(GR_VectorDrawingObj*, UT_Node*, Event const& event)
{
    if (event.kind != eModified)
        m_events.push_back(event);
}

UT_NodePosition
GR_DrawingAccess::GR_ChangeListener::GetTranslatedLayerPosition(UT_NodePosition const& position) const
{
    UT_NodePosition result = position;
    for (Event const& event : m_events)
    {
        if (result.empty())
            break;
        result = GR_Utilities::TransformForwardWithEvent(event, result);
    }
    return result;
}

void GR_DrawingAccess::GR_ChangeListener::GetAllNewLayerPosition(std::set<UT_NodePosition>& positions) const
{
    for (std::size_t i = 0; i < m_events.size(); ++i)
    {
        if (m_events[i].kind != eInserted)
            continue;
        UT_NodePosition position = m_events[i].pos1;
        for (std::size_t j = i + 1; j < m_events.size() && !position.empty(); ++j)
            position = GR_Utilities::TransformForwardWithEvent(m_events[j], position);
        if (!position.empty())
            positions.insert(position);
    }
}

void GR_DrawingAccess::GR_ChangeListener::GetAllNewLayers(GR_VectorDrawingObj const* drawing,
                                                          std::vector<GR_Layer*>& layers) const
{
    if (!drawing)
        return;
    std::set<UT_NodePosition> positions;
    GetAllNewLayerPosition(positions);
    for (UT_NodePosition const& position : positions)
        if (GR_Layer* layer = drawing->GetLayerAt(position))
            layers.push_back(layer);
}

GR_DrawingAccess::GR_LayerListener::GR_LayerListener(GR_Layer& layer)
    : m_layer(&layer), m_node(layer.GetNode())
{
}

void GR_DrawingAccess::GR_LayerListener::Notify(GR_VectorDrawingObj*, UT_Node* node, Event const& event)
{
    if (!m_node || node != m_node)
        return;
    m_kind = event.kind;
    if (event.kind == eErased)
    {
        // The node is about to go: keep nothing that would dangle.
        m_layer = nullptr;
        m_node = nullptr;
    }
}

void GR_DrawingAccess::GR_LayerListener::Follow(GR_Layer* from, GR_Layer* into)
{
    if (!m_layer || from != m_layer || !into)
        return;
    m_layer = into;
    m_node = into->GetNode();
    m_kind = eModified;
}

// --- access ---

GR_DrawingAccess::GR_DrawingAccess(CGraphicOps* ops) : m_ops(ops) {}

GR_DrawingAccess::~GR_DrawingAccess() = default;

void GR_DrawingAccess::SetCurrentDrawing(GR_DrawingObj* drawing)
{
    if (m_inBatch)
        EndOperations(true);
    m_drawing = dynamic_cast<GR_VectorDrawingObj*>(drawing);
    RunPendingSelfMerge();
}

void GR_DrawingAccess::RunPendingSelfMerge()
{
    if (!m_drawing || !m_drawing->IsImportedFileMergePending())
        return;
    m_drawing->SetImportedFileMergePending(false);
    GR_Merge(*this).Merge(nullptr);
}

void GR_DrawingAccess::AddListener(GR_Listener* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void GR_DrawingAccess::RemoveListener(GR_Listener* listener)
{
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void GR_DrawingAccess::Notify(UT_Node* node, GR_Listener::Event const& event, GR_Listener* sender)
{
    // A copy: a listener may remove itself while it is told.
    std::vector<GR_Listener*> const listeners = m_listeners;
    for (GR_Listener* listener : listeners)
        if (listener != sender &&
            std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end())
            listener->Notify(m_drawing, node, event);
}

void GR_DrawingAccess::Changed()
{
    if (m_drawing)
        m_drawing->UpdateModificationFlags();
}

void GR_DrawingAccess::Touch(GR_Layer* layer)
{
    if (!layer || !m_touchedSet.insert(layer).second)
        return;
    m_touched.push_back(layer);
    NotifyModified(*layer);
}

void GR_DrawingAccess::NotifyModified(GR_Layer const& layer)
{
    if (GR_LayerNode* node = layer.GetNode())
        Notify(node, GR_Listener::Event(GR_Listener::eModified, UT_NodePosition(node)));
}

void GR_DrawingAccess::AddBatchStroke(GR_VectorStroke* stroke)
{
    // A set beside the ordered list: a batch changing a whole selection adds each of its strokes once, and
    // a search of the list for each would make it quadratic.
    if (stroke && m_batchSet.insert(stroke).second)
        m_batchStrokes.push_back(stroke);
}

void GR_DrawingAccess::DropBatchStroke(GR_VectorStroke* stroke)
{
    if (m_batchSet.erase(stroke))
        m_batchStrokes.erase(std::remove(m_batchStrokes.begin(), m_batchStrokes.end(), stroke),
                             m_batchStrokes.end());
    ForgetInserted(stroke);
}

void GR_DrawingAccess::EraseStrokesOf(GR_Layer* layer)
{
    Touch(layer);
    for (GR_VectorStroke* stroke : layer->GetStrokes())
        DropBatchStroke(stroke);
    layer->EraseAllStrokes();
}

// --- batches ---

void GR_DrawingAccess::BeginOperations(FillType fill)
{
    if (m_inBatch)
        EndOperations(true);
    m_inBatch = true;
    m_fill = fill;
    ForgetBatch();
}

void GR_DrawingAccess::ForgetBatch()
{
    m_touched.clear();
    m_touchedSet.clear();
    m_batchStrokes.clear();
    m_batchSet.clear();
    m_insertedStrokes.clear();
    m_insertedByPath.clear();
    m_insertedByPathEdits = GR_SharedPath::GetEditCount();
}

void GR_DrawingAccess::EndOperations(bool apply)
{
    if (!m_inBatch)
        return;
    std::vector<GR_Layer*> const touched = m_touched;
    std::vector<GR_VectorStroke*> const batch = m_batchStrokes;
    if (apply && m_drawing)
    {
        // Split the batch by layer before any layer ends it: ending one layer may erase strokes (merged
        // duplicates), and a freed stroke must never be asked for its layer afterwards.
        std::vector<std::vector<GR_VectorStroke*>> layerBatches(touched.size());
        for (GR_VectorStroke* stroke : batch)
        {
            auto const it = std::find(touched.begin(), touched.end(), stroke->GetLayer());
            if (it != touched.end())
                layerBatches[static_cast<size_t>(it - touched.begin())].push_back(stroke);
        }
        // A layer the batch never touched still changes when a stroke sharing its path is split: it is told
        // as modified (once) before that, so that undo can give it back.
        auto const announce = [this](GR_Layer& other)
        {
            if (m_touchedSet.insert(&other).second)
                NotifyModified(other);
        };
        // A long batch (an import, a whole-level edit) can be stopped by the user: the layers not yet
        // rebuilt keep their strokes as they are and rebuild their contours on first use. What the engine
        // kept of their last batch no longer describes their colours: the next batch builds them in full.
        for (size_t i = 0; i < touched.size(); ++i)
        {
            if (UT_ProgressLogger::Canceled())
            {
                for (size_t j = i; j < touched.size(); ++j)
                    touched[j]->SetKeptTopology(nullptr);
                break;
            }
            GR_TopologyEngine::EndBatch(*touched[i], layerBatches[i], m_fill, announce);
        }
        Changed();
    }
    // Layers the batch left without strokes go, through the listeners like any erasure, and so do the
    // layers that only held erasing strokes.
    for (GR_Layer* layer : touched)
        if (layer->GetStrokeCount() == 0 && layer->GetNode())
            EraseNode(layer->GetNode());
    std::vector<GR_Layer*> const temporaries = std::move(m_temporaryLayers);
    m_temporaryLayers.clear();
    for (GR_Layer* layer : temporaries)
        if (layer->GetNode())
            EraseNode(layer->GetNode());
    m_inBatch = false;
    ForgetBatch();
}

// --- strokes ---

void GR_DrawingAccess::NoteInserted(GR_VectorStroke* stroke)
{
    if (!m_insertedStrokes.insert(stroke).second)
        return;
    if (m_insertedByPathEdits == GR_SharedPath::GetEditCount())
        m_insertedByPath[PathHash(stroke->GetBezierPath())].push_back(stroke);
}

void GR_DrawingAccess::ForgetInserted(GR_VectorStroke* stroke)
{
    if (!m_insertedStrokes.erase(stroke) || m_insertedByPathEdits != GR_SharedPath::GetEditCount())
        return;
    auto const bucket = m_insertedByPath.find(PathHash(stroke->GetBezierPath()));
    if (bucket != m_insertedByPath.end())
        std::erase(bucket->second, stroke);
}

GR_VectorStroke* GR_DrawingAccess::FindSharableStroke(GR_BezierPath2d const& path, GR_Layer const* layer)
{
    // A path changed since the record was made may have moved between its hashes: the record is made again.
    std::uint64_t const edits = GR_SharedPath::GetEditCount();
    if (m_insertedByPathEdits != edits)
    {
        m_insertedByPath.clear();
        for (GR_VectorStroke* stroke : m_insertedStrokes)
            m_insertedByPath[PathHash(stroke->GetBezierPath())].push_back(stroke);
        m_insertedByPathEdits = edits;
    }
    auto const bucket = m_insertedByPath.find(PathHash(path));
    if (bucket == m_insertedByPath.end())
        return nullptr;
    // The first of the set's order that qualifies, as a walk of the set would find it.
    GR_VectorStroke* found = nullptr;
    for (GR_VectorStroke* stroke : bucket->second)
        if ((!found || std::less<GR_VectorStroke*>()(stroke, found)) && stroke->GetLayer() != layer &&
            stroke->GetBezierPath() == path)
            found = stroke;
    return found;
}

GR_VectorStroke* GR_DrawingAccess::Insert(GR_StrokeData const& data, GR_Layer* layer)
{
    if (!IsIn(layer, m_drawing))
        return nullptr;
    Touch(layer);
    GR_VectorStroke* stroke = nullptr;
    // The same path put into two layers in one batch stays one path: the contour editor relies on it.
    if (GR_VectorStroke const* twin = FindSharableStroke(data.GetPath(), layer))
        stroke = layer->InsertStroke(std::make_unique<GR_VectorStroke>(twin->GetSharedPath(), data));
    else
        stroke = layer->InsertStroke(data);
    NoteInserted(stroke);
    AddBatchStroke(stroke);
    Changed();
    return stroke;
}

void GR_DrawingAccess::Insert(std::vector<GR_StrokeData*>& records, GR_Layer* layer)
{
    for (GR_StrokeData const* record : records)
        if (record)
            Insert(*record, layer);
    DeleteRecords(records);
}

GR_VectorStroke* GR_DrawingAccess::Copy(GR_VectorStroke const* stroke, GR_Layer* layer)
{
    if (!stroke || !IsIn(layer, m_drawing))
        return nullptr;
    Touch(layer);
    // The copy stands on the stroke's own path data: only the attributes are taken over.
    GR_StrokeData attributes;
    stroke->CopyAttributes(attributes);
    GR_VectorStroke* copy =
        layer->InsertStroke(std::make_unique<GR_VectorStroke>(stroke->GetSharedPath(), attributes));
    NoteInserted(copy);
    AddBatchStroke(copy);
    Changed();
    return copy;
}

void GR_DrawingAccess::Move(GR_VectorStroke* stroke, GR_Layer* layer)
{
    if (!stroke || !IsIn(stroke->GetLayer(), m_drawing) || !IsIn(layer, m_drawing) ||
        stroke->GetLayer() == layer)
        return;
    GR_Layer* from = stroke->GetLayer();
    Touch(from);
    Touch(layer);
    layer->InsertStroke(from->TakeStroke(stroke));
    AddBatchStroke(stroke);
    Changed();
}

void GR_DrawingAccess::Erase(GR_VectorStroke* stroke)
{
    if (!stroke || !IsIn(stroke->GetLayer(), m_drawing))
        return;
    GR_Layer* layer = stroke->GetLayer();
    Touch(layer);
    DropBatchStroke(stroke);
    layer->EraseStroke(stroke);
    Changed();
}

void GR_DrawingAccess::Erase(GR_Layer* layer)
{
    if (!IsIn(layer, m_drawing))
        return;
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    EraseStrokesOf(layer);
    Changed();
    if (own)
        EndOperations(true);
}

void GR_DrawingAccess::Erase(std::vector<GR_StrokeData*>& records)
{
    if (!m_drawing || records.empty())
    {
        DeleteRecords(records);
        return;
    }
    GR_Box2d box;
    for (GR_StrokeData const* record : records)
        if (record && !record->GetPath().IsEmpty())
            box.Add(record->GetPath().GetBox());
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    std::vector<GR_Layer*> met;
    for (GR_Layer* layer : m_drawing->GetLayers())
        if (layer->GetStrokeCount() && !box.IsEmpty() && layer->GetBox().IsIntersecting(box))
            met.push_back(layer);
    GR_Layer* temporary = CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    for (GR_StrokeData const* record : records)
    {
        if (!record)
            continue;
        Insert(*record, temporary);
        for (GR_Layer* layer : met)
            Insert(*record, layer);
    }
    DeleteRecords(records);
    // The erasing strokes act when the batch ends (the caller's, inside one); the layer holding them goes
    // right after, whatever they are (visible lines would otherwise keep it).
    if (temporary)
        m_temporaryLayers.push_back(temporary);
    if (own)
        EndOperations(true);
}

void GR_DrawingAccess::SetColor(GR_VectorStroke* stroke, UT_SharedPtr<GR_Color> const& colour,
                                GR_StrokeData::StrokeSide side)
{
    if (!stroke || !IsIn(stroke->GetLayer(), m_drawing))
        return;
    Touch(stroke->GetLayer());
    stroke->SetColor(side, colour);
    AddBatchStroke(stroke);
    Changed();
}

void GR_DrawingAccess::SetLineStyle(GR_VectorStroke* stroke, GR_LineStyle const& style)
{
    if (!stroke || !IsIn(stroke->GetLayer(), m_drawing))
        return;
    Touch(stroke->GetLayer());
    stroke->SetLineStyle(style);
    AddBatchStroke(stroke);
    Changed();
}

void GR_DrawingAccess::SetContourAndChildrenColor(GR_Contour* contour, UT_SharedPtr<GR_Color> const& colour)
{
    if (!contour || !IsIn(contour->GetLayer(), m_drawing))
        return;
    // The side of each boundary stroke facing the region carries its fill. Holes are the child
    // components: their outline walk has the region on the side it reaches each stroke at, too.
    std::vector<GR_StrokeAccess> boundary;
    contour->GetBoundary(boundary);
    for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
        if (child)
            child->GetBoundary(boundary);
    Touch(contour->GetLayer());
    for (GR_StrokeAccess const& access : boundary)
        if (access.GetStroke())
        {
            access.GetStroke()->SetColor(static_cast<GR_StrokeData::StrokeSide>(access.GetExtremity()),
                                         colour);
            AddBatchStroke(access.GetStroke());
        }
    contour->SetInsideColor(colour);
    Changed();
}

// --- structure ---

UT_Node* GR_DrawingAccess::InsertNode(std::unique_ptr<UT_Node> node, UT_NodePosition const& position)
{
    if (!m_drawing || !m_drawing->InsertNodeAt(position, *node))
        return nullptr;
    UT_Node* inserted = node.release();
    Notify(inserted, GR_Listener::Event(GR_Listener::eInserted, UT_NodePosition(inserted)));
    return inserted;
}

GR_Layer* GR_DrawingAccess::InsertLayerNode(GR_Layer::LayerType type, UT_NodePosition const& position)
{
    if (!m_drawing)
        return nullptr;
    auto* inserted = static_cast<GR_LayerNode*>(
        InsertNode(std::make_unique<GR_LayerNode>(new GR_Layer(m_drawing, type)), position));
    return inserted ? inserted->GetLayer() : nullptr;
}

GR_Layer* GR_DrawingAccess::CreateLayerAbove(GR_Layer::LayerType type, UT_Node const* node)
{
    if (!m_drawing)
        return nullptr;
    if (node && node->GetParent())
        return InsertLayerNode(type, After(*node));
    UT_Node const* root = m_drawing->GetRootnode();
    return InsertLayerNode(type, TopLevel(root ? root->CountImmediateChildren() : 0));
}

GR_Layer* GR_DrawingAccess::CreateLayerUnder(GR_Layer::LayerType type, UT_Node const* node)
{
    if (!m_drawing)
        return nullptr;
    if (node && node->GetParent())
        return InsertLayerNode(type, UT_NodePosition(node));
    return InsertLayerNode(type, TopLevel(0));
}

GR_Layer* GR_DrawingAccess::CreateLayerAbove(std::vector<GR_StrokeData*>& records, GR_Layer::LayerType type,
                                             GR_Layer const* layer)
{
    if (!m_drawing)
    {
        DeleteRecords(records);
        return nullptr;
    }
    bool const wasInBatch = m_inBatch;
    FillType const fill = m_fill;
    if (wasInBatch)
        EndOperations(true);
    BeginOperations(eNormalFill);
    GR_Layer* created = CreateLayerAbove(type, layer ? layer->GetNode() : nullptr);
    if (!created)
    {
        EndOperations(true);
        DeleteRecords(records);
        if (wasInBatch)
            BeginOperations(fill);
        return nullptr;
    }
    GR_LayerListener follower(*created);
    AddListener(&follower);
    // The layer is part of the batch even with nothing to hold, so that an empty one goes.
    Touch(created);
    Insert(records, created);
    EndOperations(true);
    RemoveListener(&follower);
    if (wasInBatch)
        BeginOperations(fill);
    return follower.GetLayer();
}

GR_LayerNode* GR_DrawingAccess::CreateLayerNodeAt(GR_Layer::LayerType type, UT_NodePosition const& position)
{
    GR_Layer* layer = InsertLayerNode(type, position);
    return layer ? layer->GetNode() : nullptr;
}

UT_Node* GR_DrawingAccess::CreateGroupNodeAt(UT_NodePosition const& position)
{
    return InsertNode(std::make_unique<UT_Node>(), position);
}

void GR_DrawingAccess::ForgetLayersUnder(UT_Node const* node)
{
    std::vector<UT_Node const*> todo{node};
    while (!todo.empty())
    {
        UT_Node const* n = todo.back();
        todo.pop_back();
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(n); layerNode && layerNode->GetLayer())
        {
            GR_Layer* layer = layerNode->GetLayer();
            m_touched.erase(std::remove(m_touched.begin(), m_touched.end(), layer), m_touched.end());
            m_touchedSet.erase(layer);
            m_temporaryLayers.erase(std::remove(m_temporaryLayers.begin(), m_temporaryLayers.end(), layer),
                                    m_temporaryLayers.end());
            for (GR_VectorStroke* stroke : layer->GetStrokes())
                DropBatchStroke(stroke);
        }
        for (UT_Node const* child = n->GetFirstChild(); child; child = child->GetNext())
            todo.push_back(child);
    }
}

void GR_DrawingAccess::EraseNode(UT_Node* node)
{
    if (!m_drawing || !node)
        return;
    Notify(node, GR_Listener::Event(GR_Listener::eErased, UT_NodePosition(node)));
    ForgetLayersUnder(node);
    m_drawing->Erase(node);
}

bool GR_DrawingAccess::EraseNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing || position.size() < 2)
        return false;
    UT_Node* node = m_drawing->GetNodeAt(position);
    if (!node)
        return false;
    bool const layer = IsLayerNode(node);
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    EraseNode(node);
    if (own)
        EndOperations(true);
    return layer;
}

bool GR_DrawingAccess::MoveNode(UT_NodePosition const& to, UT_NodePosition const& from)
{
    if (!m_drawing || from.size() < 2 || to.size() < 2)
        return false;
    UT_Node* node = m_drawing->GetNodeAt(from);
    if (!node)
        return false;
    UT_NodePosition result;
    GR_VectorDrawingObj* drawing = m_drawing;
    auto insert = [drawing](UT_NodePosition const& at, UT_Node& n) { return drawing->InsertNodeAt(at, n); };
    if (!MoveInTree(node, to, from, insert, result))
        return false;
    if (result != from)
    {
        Changed();
        Notify(node, GR_Listener::Event(GR_Listener::eMoved, from, result));
    }
    return true;
}

GR_TextNode* GR_DrawingAccess::CreateTextNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing)
        return nullptr;
    auto node = std::make_unique<GR_TextNode>(new GR_TextLayer());
    if (!m_drawing->InsertTextNodeAt(position, *node))
        return nullptr;
    return node.release();
}

GR_TextLayer* GR_DrawingAccess::CreateTextLayerAbove(GR_TextLayer const* layer)
{
    if (!m_drawing)
        return nullptr;
    UT_NodePosition position;
    GR_TextNode const* under = nullptr;
    for (GR_TextNode* node = m_drawing->GetBottomTextNode(); node && layer; node = node->GetNextTextNode())
        if (node->GetTextLayer() == layer)
            under = node;
    if (under)
        position = After(*under);
    else
    {
        UT_Node const* root = m_drawing->GetTextRootnode();
        position = TopLevel(root ? root->CountImmediateChildren() : 0);
    }
    GR_TextNode* node = CreateTextNodeAt(position);
    return node ? node->GetTextLayer() : nullptr;
}

bool GR_DrawingAccess::EraseTextNodeAt(UT_NodePosition const& position)
{
    if (!m_drawing || position.size() < 2)
        return false;
    UT_Node* node = m_drawing->GetTextNodeAt(position);
    if (!node)
        return false;
    m_drawing->Erase(node);
    return true;
}

bool GR_DrawingAccess::MoveTextNode(UT_NodePosition const& to, UT_NodePosition const& from,
                                    UT_NodePosition& result)
{
    if (!m_drawing || from.size() < 2 || to.size() < 2)
        return false;
    UT_Node* node = m_drawing->GetTextNodeAt(from);
    if (!node)
        return false;
    GR_VectorDrawingObj* drawing = m_drawing;
    auto insert = [drawing](UT_NodePosition const& at, UT_Node& n)
    { return drawing->InsertTextNodeAt(at, n); };
    if (!MoveInTree(node, to, from, insert, result))
        return false;
    Changed();
    return true;
}

GR_Layer* GR_DrawingAccess::MergeInto(std::vector<GR_Layer*> const& layers, GR_Layer::LayerType type)
{
    // The new layer goes above the highest of the set; strokes move lowest layer first so that
    // where regions overlap the later stroke still wins, as it did across the layers.
    GR_Layer* top = layers.back();
    GR_Layer* into = CreateLayerAbove(type, top->GetNode());
    if (!into)
        return nullptr;
    for (GR_Layer* layer : layers)
    {
        std::vector<GR_VectorStroke*> const strokes(layer->GetStrokes().begin(), layer->GetStrokes().end());
        for (GR_VectorStroke* stroke : strokes)
            Move(stroke, into);
        Follow(layer, into);
    }
    return into;
}

void GR_DrawingAccess::Follow(GR_Layer* from, GR_Layer* into)
{
    std::vector<GR_Listener*> const listeners = m_listeners;
    for (GR_Listener* listener : listeners)
        listener->Follow(from, into);
}

GR_Layer* GR_DrawingAccess::Merge(std::set<GR_Layer*>& layers)
{
    if (!m_drawing)
        return nullptr;
    std::vector<GR_Layer*> ordered;
    for (GR_Layer* layer : m_drawing->GetLayers())
        if (layers.count(layer))
            ordered.push_back(layer);
    if (ordered.empty())
        return nullptr;
    GR_Layer::LayerType const type = GetLayerType(layers);
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    GR_Layer* into = MergeInto(ordered, type);
    if (!into)
    {
        if (own)
            EndOperations(true);
        return nullptr;
    }
    GR_LayerListener follower(*into);
    AddListener(&follower);
    if (own)
        EndOperations(true);
    RemoveListener(&follower);
    layers.clear();
    if (follower.GetLayer())
        layers.insert(follower.GetLayer());
    return follower.GetLayer();
}

void GR_DrawingAccess::Merge()
{
    if (!m_drawing)
        return;
    std::vector<GR_Layer*> const layers = m_drawing->GetLayers();
    std::set<GR_Layer*> all(layers.begin(), layers.end());
    Merge(all);
}

void GR_DrawingAccess::CopyNodeInto(UT_Node const* source, UT_NodePosition const& position)
{
    if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(source))
    {
        GR_Layer const* layer = layerNode->GetLayer();
        GR_Layer* copy = InsertLayerNode(layer ? layer->GetLayerType() : GR_Layer::eGenericLayer, position);
        if (!copy || !layer)
            return;
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            Insert(data, copy);
        }
        return;
    }
    if (!CreateGroupNodeAt(position))
        return;
    unsigned int index = 0;
    for (UT_Node const* child = source->GetFirstChild(); child; child = child->GetNext())
    {
        UT_NodePosition inside = position;
        inside.Append(index++);
        CopyNodeInto(child, inside);
    }
}

void GR_DrawingAccess::Paste(GR_VectorDrawingObj const* other)
{
    if (!m_drawing || !other || other == m_drawing || !other->GetRootnode())
        return;
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    for (UT_Node const* child = other->GetRootnode()->GetFirstChild(); child; child = child->GetNext())
    {
        UT_Node const* root = m_drawing->GetRootnode();
        CopyNodeInto(child, TopLevel(root ? root->CountImmediateChildren() : 0));
    }
    if (own)
        EndOperations(true);
}

void GR_DrawingAccess::Clear()
{
    if (!m_drawing)
        return;
    bool const own = !m_inBatch;
    if (own)
        BeginOperations(eNormalFill);
    for (GR_Layer* layer : m_drawing->GetLayers())
        if (layer->GetStrokeCount())
            EraseStrokesOf(layer);
    Changed();
    if (own)
        EndOperations(true);
}

// --- queries ---

bool GR_DrawingAccess::GetClosestPoint(GR_Point2d const& point, double maxDistanceSquared,
                                       std::pair<GR_VectorStroke*, double>& result) const
{
    if (!m_drawing)
        return false;
    double best = maxDistanceSquared;
    bool found = false;
    for (GR_Layer const* layer : m_drawing->GetLayers())
    {
        for (GR_VectorStroke* stroke : layer->GetStrokes())
        {
            double distance = best;
            double parameter = 0.0;
            if (stroke->GetBezierPath().GetClosestPoint(point, distance, parameter) && distance <= best)
            {
                best = distance;
                GR_VectorStroke* first = stroke->GetFirstSharingStroke();
                result = {first ? first : stroke, parameter};
                found = true;
            }
        }
    }
    return found;
}

void GR_DrawingAccess::GetIntersectingVectorStroke(GR_BezierPath2d const& path,
                                                   std::set<GR_VectorStroke*>& strokes, bool withEnds) const
{
    strokes.clear();
    if (!m_drawing || path.IsEmpty())
        return;
    GR_Box2d const box = path.GetBox();
    GR_BezierPath2d closed = path;
    if (!closed.IsClosed())
        closed.Append(path.Evaluate(0.0), true);
    for (GR_Layer const* layer : m_drawing->GetLayers())
    {
        for (GR_VectorStroke* stroke : layer->GetStrokes())
        {
            if (stroke->GetBezierPath().IsEmpty() || !stroke->GetBox().IsIntersecting(box))
                continue;
            if (stroke->GetBezierPath().IsIntersecting(closed, withEnds))
            {
                strokes.insert(stroke);
                continue;
            }
            GR_BezierPath2d head;
            head.Append(stroke->Head(), true);
            GR_BezierPath2d tail;
            tail.Append(stroke->Tail(), true);
            if (head.IsInside(closed, GR_Constants::FillType(0)) ||
                tail.IsInside(closed, GR_Constants::FillType(0)))
                strokes.insert(stroke);
        }
    }
}

void GR_DrawingAccess::FindConnectedLineStyles(GR_VectorStroke* stroke, std::set<GR_VectorStroke*>& strokes)
{
    if (!stroke)
        return;
    if (stroke->GetLayer())
        stroke->GetLayer()->UpdateTopology();
    std::vector<GR_VectorStroke*> todo{stroke};
    strokes.insert(stroke);
    GR_LineStyle const style = stroke->GetLineStyle();
    while (!todo.empty())
    {
        GR_VectorStroke* current = todo.back();
        todo.pop_back();
        for (int e = 0; e < 2; ++e)
        {
            GR_StrokeAccess const start(current, static_cast<GR_StrokeAccess::StrokeExtremity>(e));
            if (!start.GetJoint())
                continue;
            // Walk the joint ring once around.
            GR_StrokeAccess access = start.GetRightTurn();
            for (int guard = start.GetJointDegree(); access != start && guard > 0; --guard)
            {
                GR_VectorStroke* other = access.GetStroke();
                if (other && other->GetLineStyle() == style && strokes.insert(other).second)
                    todo.push_back(other);
                access = access.GetRightTurn();
            }
        }
    }
}

GR_Layer::LayerType GR_DrawingAccess::GetLayerType(std::set<GR_Layer*> const& layers)
{
    if (layers.empty())
        return GR_Layer::eGenericLayer;
    GR_Layer::LayerType type = (*layers.begin())->GetLayerType();
    for (GR_Layer const* layer : layers)
        if (!layer || layer->GetLayerType() != type)
            return GR_Layer::eGenericLayer;
    return type;
}
