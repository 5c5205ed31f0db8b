#include "GR_VectorDrawingObj.h"

#include "CM_PaletteList.h"
#include "CM_PaletteListCmd.h"
#include "CPersistentStore.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LineStyleStream.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <algorithm>
#include <set>
#include <utility>

template <> unsigned short const CPersistentType<GR_VectorDrawingObj>::s_id = 202;
static CPersistentType<GR_VectorDrawingObj> s_vectorDrawingType("VectorDrawingObj");

namespace
{
// Node kinds of the node form.
constexpr int kGroupNode = 1;
constexpr int kLayerNode = 2;
constexpr int kTextNode = 3;

// Smallest stored node: kind, presence byte, child count.
constexpr unsigned long long kMinNodeBytes = 4 + 1 + 4;

// Groups may nest this deep in stored data. Far beyond what anybody draws, and shallow enough that the
// recursive destruction of a tree cannot exhaust the stack.
constexpr std::size_t kMaxNodeDepth = 1024;

int KindOf(UT_Node const& node)
{
    if (dynamic_cast<GR_LayerNode const*>(&node))
        return kLayerNode;
    if (dynamic_cast<GR_TextNode const*>(&node))
        return kTextNode;
    return kGroupNode;
}

bool IsGroup(UT_Node const& node)
{
    return KindOf(node) == kGroupNode;
}

template <class Node> Node* FirstOfKind(UT_Node* root)
{
    if (!root)
        return nullptr;
    for (UT_Node* n = root->GetFirstChild() ? root->GetNextLeaf() : nullptr; n; n = n->GetNextLeaf())
        if (auto* node = dynamic_cast<Node*>(n))
            return node;
    return nullptr;
}

template <class Node> Node* LastOfKind(UT_Node* root)
{
    if (!root)
        return nullptr;
    for (UT_Node* n = root->GetFirstChild() ? root->GetPreviousLeaf() : nullptr; n; n = n->GetPreviousLeaf())
        if (auto* node = dynamic_cast<Node*>(n))
            return node;
    return nullptr;
}

template <class Node> int CountOfKind(UT_Node* root)
{
    int count = 0;
    for (Node* node = FirstOfKind<Node>(root); node; node = node->GetNextOfKind())
        ++count;
    return count;
}

// The node of the kind at an index counted from the bottom; null out of range.
template <class Node> Node* NthOfKind(UT_Node* root, int index)
{
    if (index < 0)
        return nullptr;
    Node* node = FirstOfKind<Node>(root);
    for (; node && index > 0; --index)
        node = node->GetNextOfKind();
    return node;
}

bool IsInTree(UT_Node const* root, UT_Node const* node)
{
    return root && node && node->GetRootnode() == root;
}

} // namespace

GR_VectorDrawingObj::GR_VectorDrawingObj() = default;

GR_VectorDrawingObj::~GR_VectorDrawingObj() = default;

// --- layer tree ---

GR_LayerNode* GR_VectorDrawingObj::GetBottomLayerNode() const
{
    return FirstOfKind<GR_LayerNode>(m_layerRoot.get());
}

GR_LayerNode* GR_VectorDrawingObj::GetTopLayerNode() const
{
    return LastOfKind<GR_LayerNode>(m_layerRoot.get());
}

GR_Layer* GR_VectorDrawingObj::GetBottomLayer() const
{
    GR_LayerNode* node = GetBottomLayerNode();
    return node ? node->GetLayer() : nullptr;
}

GR_Layer* GR_VectorDrawingObj::GetTopLayer() const
{
    GR_LayerNode* node = GetTopLayerNode();
    return node ? node->GetLayer() : nullptr;
}

std::vector<GR_Layer*> GR_VectorDrawingObj::GetLayers() const
{
    std::vector<GR_Layer*> layers;
    for (GR_LayerNode* node = GetBottomLayerNode(); node; node = node->GetNextLayerNode())
        if (node->GetLayer())
            layers.push_back(node->GetLayer());
    return layers;
}

int GR_VectorDrawingObj::GetLayerCount() const
{
    return CountOfKind<GR_LayerNode>(m_layerRoot.get());
}

GR_Layer* GR_VectorDrawingObj::GetLayerAt(int index) const
{
    GR_LayerNode* node = NthOfKind<GR_LayerNode>(m_layerRoot.get(), index);
    return node ? node->GetLayer() : nullptr;
}

GR_Layer* GR_VectorDrawingObj::GetLayerAt(UT_NodePosition const& position) const
{
    auto* node = dynamic_cast<GR_LayerNode*>(GetNodeAt(position));
    return node ? node->GetLayer() : nullptr;
}

UT_Node* GR_VectorDrawingObj::GetNodeAt(UT_NodePosition const& position) const
{
    return m_layerRoot ? position.GetNode(*m_layerRoot) : nullptr;
}

bool GR_VectorDrawingObj::InsertNodeAt(UT_NodePosition const& position, UT_Node& node)
{
    if (!InsertInTree(m_layerRoot, position, node))
        return false;
    AdoptLayers(node);
    UpdateModificationFlags();
    return true;
}

void GR_VectorDrawingObj::AppendLayer(GR_Layer* layer)
{
    if (!m_layerRoot)
        m_layerRoot = std::make_unique<UT_Node>();
    auto* node = new GR_LayerNode(layer);
    m_layerRoot->AppendChild(*node);
    AdoptLayers(*node);
    UpdateModificationFlags();
}

// --- text tree ---

GR_TextNode* GR_VectorDrawingObj::GetBottomTextNode() const
{
    return FirstOfKind<GR_TextNode>(m_textRoot.get());
}

GR_TextNode* GR_VectorDrawingObj::GetTopTextNode() const
{
    return LastOfKind<GR_TextNode>(m_textRoot.get());
}

int GR_VectorDrawingObj::GetTextLayerCount() const
{
    return CountOfKind<GR_TextNode>(m_textRoot.get());
}

GR_TextLayer* GR_VectorDrawingObj::GetTextLayerAt(int index) const
{
    GR_TextNode* node = NthOfKind<GR_TextNode>(m_textRoot.get(), index);
    return node ? node->GetTextLayer() : nullptr;
}

UT_Node* GR_VectorDrawingObj::GetTextNodeAt(UT_NodePosition const& position) const
{
    return m_textRoot ? position.GetNode(*m_textRoot) : nullptr;
}

bool GR_VectorDrawingObj::InsertTextNodeAt(UT_NodePosition const& position, UT_Node& node)
{
    if (!InsertInTree(m_textRoot, position, node))
        return false;
    UpdateModificationFlags();
    return true;
}

// --- both trees ---

bool GR_VectorDrawingObj::InsertInTree(std::unique_ptr<UT_Node>& root, UT_NodePosition const& position,
                                       UT_Node& node)
{
    // A node of this drawing's trees (or one of its roots) cannot be inserted again.
    if (position.size() < 2 || &node == m_layerRoot.get() || &node == m_textRoot.get() ||
        IsInTree(m_layerRoot.get(), &node) || IsInTree(m_textRoot.get(), &node))
        return false;
    bool const createRoot = !root;
    if (createRoot)
    {
        if (position.size() != 2 || position[1] != 0)
            return false;
        root = std::make_unique<UT_Node>();
    }
    UT_NodePosition parentPosition;
    for (std::size_t level = 0; level + 1 < position.size(); ++level)
        parentPosition.Append(position[level]);
    UT_Node* parent = parentPosition.GetNode(*root);
    unsigned int const index = position[position.size() - 1];
    if (!parent || !IsGroup(*parent) || index > parent->CountImmediateChildren())
    {
        if (createRoot)
            root.reset();
        return false;
    }
    if (index == parent->CountImmediateChildren())
        parent->AppendChild(node);
    else
        parent->GetChildAt(index)->AddBefore(node);
    return true;
}

void GR_VectorDrawingObj::AdoptLayers(UT_Node& node)
{
    // Walk the subtree without recursion: stored trees may be deep.
    std::vector<UT_Node*> todo{&node};
    while (!todo.empty())
    {
        UT_Node* n = todo.back();
        todo.pop_back();
        if (auto* layerNode = dynamic_cast<GR_LayerNode*>(n); layerNode && layerNode->GetLayer())
            layerNode->GetLayer()->SetDrawing(this);
        for (UT_Node* child = n->GetFirstChild(); child; child = child->GetNext())
            todo.push_back(child);
    }
}

void GR_VectorDrawingObj::Erase(UT_Node* node)
{
    if (!node)
        return;
    if (node == m_layerRoot.get())
        m_layerRoot.reset();
    else if (node == m_textRoot.get())
        m_textRoot.reset();
    else if (IsInTree(m_layerRoot.get(), node) || IsInTree(m_textRoot.get(), node))
    {
        std::unique_ptr<UT_Node>& root = IsInTree(m_layerRoot.get(), node) ? m_layerRoot : m_textRoot;
        delete node;
        // The tree left empty goes with its last node, as it came with the first: a drawing whose only layer
        // was added and taken away again is the drawing it was, byte for byte. The other tree is not this
        // erasure's to touch, even empty (as a stored drawing may hold it).
        if (!root->GetFirstChild())
            root.reset();
    }
    else
        return;
    UpdateModificationFlags();
}

// --- contents ---

GR_Box2d GR_VectorDrawingObj::GetBox() const
{
    GR_Box2d box;
    for (GR_Layer const* layer : GetLayers())
        box.Add(layer->GetBox());
    return box;
}

void GR_VectorDrawingObj::GetAllDataStrokes(std::vector<GR_StrokeData*>& strokes) const
{
    for (GR_Layer const* layer : GetLayers())
    {
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            auto data = std::make_unique<GR_StrokeData>();
            stroke->GetStrokeData(*data);
            strokes.push_back(data.release());
        }
    }
}

bool GR_VectorDrawingObj::IsColorUsed(CM_ColorId_t const& id) const
{
    for (GR_Layer const* layer : GetLayers())
    {
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            for (int side = 0; side < 2; ++side)
            {
                GR_Color const* colour = stroke->GetColor(static_cast<GR_StrokeData::StrokeSide>(side));
                if (colour && colour->GetColorID() == id)
                    return true;
            }
            if (stroke->GetLineStyle().IsLine() && stroke->GetLineStyle().GetColorID() == id)
                return true;
        }
    }
    return false;
}

void GR_VectorDrawingObj::SetPivot(GR_Point2d const& pivot)
{
    m_hasPivot = true;
    m_pivotX = pivot.x;
    m_pivotY = pivot.y;
}

void GR_VectorDrawingObj::CollectUsedColors(std::set<CM_ColorId_t>& ids) const
{
    for (GR_Layer const* layer : GetLayers())
    {
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            for (int side = 0; side < 2; ++side)
                if (GR_Color const* colour = stroke->GetColor(static_cast<GR_StrokeData::StrokeSide>(side)))
                    ids.insert(colour->GetColorID());
            GR_LineStyle::LineType const type = stroke->GetLineStyle().GetLineType();
            if (type == GR_LineStyle::Hairline || type == GR_LineStyle::Thick)
                ids.insert(stroke->GetLineStyle().GetColorID());
        }
    }
}

void GR_VectorDrawingObj::UpdateColorRecoveryMap(CM_PaletteList const& palettes,
                                                 AS_DopeSheetId const& scene) const
{
    std::set<CM_ColorId_t> used;
    CollectUsedColors(used);
    CM_RecoverColors rebuilt;
    for (CM_ColorId_t const& id : used)
    {
        if (rebuilt.AddFromList(palettes, scene, id))
            continue;
        // A colour the list lacks keeps what the drawing brought along.
        if (CM_ColorRecoveryInfo const* known = m_recovery.Find(id))
            rebuilt.Add(id, *known);
    }
    m_recovery = std::move(rebuilt);
}

// --- node form ---

void GR_VectorDrawingObj::StoreNode(CPersistentStore& store, UT_Node const* node) const
{
    if (!node)
        return;
    // Pre-order without recursion: each node, then its children from the first.
    std::vector<UT_Node const*> todo{node};
    while (!todo.empty())
    {
        UT_Node const* n = todo.back();
        todo.pop_back();
        int const kind = KindOf(*n);
        store << kind;
        if (kind == kLayerNode)
        {
            GR_Layer const* layer = static_cast<GR_LayerNode const*>(n)->GetLayer();
            store << static_cast<unsigned char>(layer ? 1 : 0);
            if (layer)
                layer->Store(store);
        }
        else if (kind == kTextNode)
        {
            GR_TextLayer const* text = static_cast<GR_TextNode const*>(n)->GetTextLayer();
            store << static_cast<unsigned char>(text ? 1 : 0);
            if (text)
                text->Store(store);
        }
        else
            store << static_cast<unsigned char>(0);
        unsigned int const children = n->CountImmediateChildren();
        store << children;
        std::size_t const at = todo.size();
        for (UT_Node const* child = n->GetFirstChild(); child; child = child->GetNext())
            todo.push_back(child);
        std::reverse(todo.begin() + static_cast<std::ptrdiff_t>(at), todo.end());
    }
}

UT_Node* GR_VectorDrawingObj::LoadNode(CPersistentStore& store, std::vector<GR_VectorStroke*>& leftovers)
{
    (void)leftovers;
    auto readOne = [&](unsigned int& children) -> std::unique_ptr<UT_Node>
    {
        int kind = 0;
        unsigned char present = 0;
        store >> kind >> present;
        if (present > 1 || (kind == kGroupNode && present))
            store.ThrowUnexpectedData();
        std::unique_ptr<UT_Node> node;
        if (kind == kGroupNode)
            node = std::make_unique<UT_Node>();
        else if (kind == kLayerNode)
        {
            std::unique_ptr<GR_Layer> layer;
            if (present)
            {
                layer = std::make_unique<GR_Layer>(this, GR_Layer::eGenericLayer);
                layer->Load(store);
            }
            node = std::make_unique<GR_LayerNode>(layer.release());
        }
        else if (kind == kTextNode)
        {
            std::unique_ptr<GR_TextLayer> text;
            if (present)
            {
                text = std::make_unique<GR_TextLayer>();
                text->Load(store);
            }
            node = std::make_unique<GR_TextNode>(text.release());
        }
        else
            store.ThrowUnexpectedData();
        children = store.ReadCount(kMinNodeBytes);
        // Only groups have children.
        if (children > 0 && kind != kGroupNode)
            store.ThrowUnexpectedData();
        return node;
    };

    struct Frame
    {
        UT_Node* node;
        UT_Node* lastChild;
        unsigned int remaining;
    };
    unsigned int children = 0;
    std::unique_ptr<UT_Node> top = readOne(children);
    std::vector<Frame> open;
    if (children > 0)
        open.push_back({top.get(), nullptr, children});
    while (!open.empty())
    {
        Frame& frame = open.back();
        if (frame.remaining == 0)
        {
            open.pop_back();
            continue;
        }
        --frame.remaining;
        std::unique_ptr<UT_Node> child = readOne(children);
        UT_Node* added = child.release();
        // Appending after the last child keeps long sibling lists linear.
        if (frame.lastChild)
            frame.lastChild->AddAfter(*added);
        else
            frame.node->AppendChild(*added);
        frame.lastChild = added;
        if (children > 0)
        {
            if (open.size() >= kMaxNodeDepth)
                store.ThrowUnexpectedData();
            open.push_back({added, nullptr, children});
        }
    }
    return top.release();
}

// --- stored form ---

void GR_VectorDrawingObj::Store(CPersistentStore& outer) const
{
    // Shared colours and paths are numbered within the drawing.
    CPersistentStore store(outer);
    store << m_hasPivot << m_pivotX << m_pivotY << m_importMergePending;
    if (CM_PaletteList const* palettes = CM_PaletteList::FromContext(store.GetPalettes()))
        UpdateColorRecoveryMap(*palettes, store.GetDopeSheetId());
    CM_RecoverColors::StoreMap(store, m_recovery.GetMap());
    store << static_cast<bool>(m_layerRoot);
    if (m_layerRoot)
        StoreNode(store, m_layerRoot.get());
    store << static_cast<bool>(m_textRoot);
    if (m_textRoot)
        StoreNode(store, m_textRoot.get());
}

void GR_VectorDrawingObj::Load(CPersistentStore& outer)
{
    CPersistentStore store(outer);
    bool hasPivot = false;
    double pivotX = 0.0;
    double pivotY = 0.0;
    bool importMergePending = false;
    store >> hasPivot >> pivotX >> pivotY >> importMergePending;

    CM_RecoverColors recovery;
    CM_RecoverColors::LoadMap(store, recovery.GetMap());

    std::vector<GR_VectorStroke*> leftovers;
    std::unique_ptr<UT_Node> layerRoot;
    std::unique_ptr<UT_Node> textRoot;
    bool present = false;
    store >> present;
    if (present)
        layerRoot.reset(LoadNode(store, leftovers));
    store >> present;
    if (present)
        textRoot.reset(LoadNode(store, leftovers));
    // A root is a group.
    if ((layerRoot && !IsGroup(*layerRoot)) || (textRoot && !IsGroup(*textRoot)))
        store.ThrowUnexpectedData();

    m_hasPivot = hasPivot;
    m_pivotX = pivotX;
    m_pivotY = pivotY;
    m_importMergePending = importMergePending;
    m_recovery = std::move(recovery);
    m_layerRoot = std::move(layerRoot);
    m_textRoot = std::move(textRoot);

    // A drawing read into a palette list that lacks some of its colours brings them back, unless whoever
    // reads it switched that off (previews, for one).
    CM_PaletteList* palettes = CM_PaletteList::FromContext(store.GetPalettes());
    if (palettes && palettes->IsAutomaticColorUpdate() && !m_recovery.IsEmpty())
        CM_PaletteListCmd::RecoverPalette(palettes, m_recovery, store.GetDopeSheetId());
}
