#include "DT_DrawingSelection.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingKey.h"
#include "CGraphicOps.h"
#include "CPersistentStore.h"
#include "DT_ToolContext.h"
#include "GR_BezierPath2d.h"
#include "GR_Contour.h"
#include "GR_DrawingObj.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_LayerRenderer.h"
#include "GR_PageElementObj.h"
#include "GR_PageObj.h"
#include "GR_PickableObj.h"
#include "GR_SharedPath.h"
#include "GR_StrokeData.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>

namespace
{
// The colours of the selection outline, red, green, blue, alpha.
VS_RGBA const kSelectionColour(255, 128, 0, 255);
VS_RGBA const kPageElementColour(128, 255, 0, 255);

// Stored form of a layer record's parts, counted for the reader's bounds: a position is a count and its
// indices, a path at least its two counts, a region its kind byte and its count.
constexpr unsigned long long kMinLayerRecordBytes = 12;
constexpr unsigned long long kMinPathBytes = 8;
constexpr unsigned long long kMinRegionBytes = 5;
constexpr unsigned long long kIdBytes = 8;

void WritePosition(CPersistentStore& store, UT_NodePosition const& position)
{
    store << static_cast<unsigned int>(position.size());
    for (unsigned int index : position.GetIndices())
        store << index;
}

UT_NodePosition ReadPosition(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(4);
    UT_NodePosition position;
    for (unsigned int i = 0; i < count; ++i)
    {
        unsigned int index = 0;
        store >> index;
        position.Append(index);
    }
    return position;
}

GR_BezierPath2d const& PathOf(GR_StrokeData const* data)
{
    return data->GetPath();
}

GR_BezierPath2d const& PathOf(GR_VectorStroke const* stroke)
{
    return stroke->GetBezierPath();
}

bool IsDrawnLine(GR_VectorStroke const* stroke)
{
    return stroke && stroke->GetLineStyle().IsLine();
}

bool IsFilledContour(GR_Contour const* contour)
{
    return contour && contour->GetInsideColor().get() != nullptr && !contour->IsOutlineContour();
}

GR_Layer* Mutable(GR_Layer const& layer)
{
    // The selection names layers it never changes itself; the operations reading it change them through
    // the drawing access.
    return const_cast<GR_Layer*>(&layer);
}

// The index of the stroke in the container's vector, appending it when absent.
std::uint32_t IndexOf(DT_DrawingSelection::ConstStrokeDataContainer& container,
                      std::unordered_map<GR_VectorStroke*, std::uint32_t>& indices, GR_VectorStroke* stroke)
{
    auto const found = indices.find(stroke);
    if (found != indices.end())
        return found->second;
    auto const index = static_cast<std::uint32_t>(container.strokes.size());
    container.strokes.push_back(stroke);
    indices.emplace(stroke, index);
    return index;
}

std::unordered_map<GR_VectorStroke*, std::uint32_t>
IndexStrokes(DT_DrawingSelection::ConstStrokeDataContainer const& container)
{
    std::unordered_map<GR_VectorStroke*, std::uint32_t> indices;
    for (std::size_t i = 0; i < container.strokes.size(); ++i)
        indices.emplace(container.strokes[i], static_cast<std::uint32_t>(i));
    return indices;
}

void AddContourRegion(GR_Contour const& contour, DT_DrawingSelection::ConstStrokeDataContainer& container,
                      std::unordered_map<GR_VectorStroke*, std::uint32_t>& indices)
{
    // The walk round the boundary, right turns taken at each stroke's other end; it stops by itself on a
    // boundary that does not close.
    std::vector<GR_StrokeAccess> boundary;
    contour.GetBoundary(boundary);
    DT_DrawingSelection::Region region;
    region.stroke = false;
    for (GR_StrokeAccess const& access : boundary)
        if (GR_VectorStroke* const stroke = access.GetStroke())
            region.indices.insert(IndexOf(container, indices, stroke));
    if (!region.indices.empty())
        container.regions.insert(region);
}

// A layer record's position and its strokes' paths, which its regions then name by index.
template <class Strokes>
void StoreLayerPaths(CPersistentStore& store, UT_NodePosition const& position, Strokes const& strokes)
{
    WritePosition(store, position);
    store << static_cast<unsigned int>(strokes.size());
    for (auto const* stroke : strokes)
        GR_StorePath(store, PathOf(stroke));
}

// One region of a layer record: a stroke's or a filled contour's, and the indices of its strokes.
template <class Indices> void StoreRegion(CPersistentStore& store, bool stroke, Indices const& indices)
{
    store << stroke;
    store << static_cast<unsigned int>(indices.size());
    for (std::uint32_t const index : indices)
        store << static_cast<unsigned int>(index);
}

// The stroke block: the drawing key, the layer count and each layer record. False for an empty map.
template <class Map> bool SG_StoreStrokes(CPersistentStore& store, Map const& map, AS_DrawingKey const& key)
{
    store << key;
    store << static_cast<unsigned int>(map.size());
    if (map.empty())
        return false;
    for (auto const& [position, container] : map)
    {
        StoreLayerPaths(store, position, container.strokes);
        DT_DrawingSelection::StoreTopography(store, container.regions);
    }
    return true;
}

// The stroke block of what the selection holds, written from its layers as they stand: the same bytes as the
// records GetSelection makes stored by SG_StoreStrokes, without a region object (a set within a set) for each
// selected stroke. A drag's release stores its selection twice (the step's selection and the backup), and
// those objects, one per stroke, cost it more than all the rest of the writing.
bool StoreSelectedStrokes(CPersistentStore& store, DT_DrawingSelection::LayerMap const& layers,
                          AS_DrawingKey const& key)
{
    // Ordered by position as the records are; of two layers at one position the later one stands.
    std::map<UT_NodePosition, DT_DrawingSelection::LayerMap::value_type const*> byPosition;
    for (auto const& entry : layers)
        byPosition[UT_NodePosition(entry.first->GetNode())] = &entry;
    store << key;
    store << static_cast<unsigned int>(byPosition.size());
    if (byPosition.empty())
        return false;
    std::vector<std::uint32_t> strokeIndices;
    for (auto const& [position, entry] : byPosition)
    {
        DT_DrawingSelection::ConstStrokeDataContainer container;
        std::unordered_map<GR_VectorStroke*, std::uint32_t> indices;
        for (GR_Contour const* const contour : entry->second.first)
            AddContourRegion(*contour, container, indices);
        strokeIndices.clear();
        for (GR_VectorStroke* const stroke : entry->second.second)
            strokeIndices.push_back(IndexOf(container, indices, stroke));
        std::sort(strokeIndices.begin(), strokeIndices.end());
        strokeIndices.erase(std::unique(strokeIndices.begin(), strokeIndices.end()), strokeIndices.end());

        StoreLayerPaths(store, position, container.strokes);
        // As the set of regions orders them: the filled contours first, then one region a stroke by index.
        store << static_cast<unsigned int>(container.regions.size() + strokeIndices.size());
        for (DT_DrawingSelection::Region const& region : container.regions)
            StoreRegion(store, region.stroke, region.indices);
        for (std::uint32_t const index : strokeIndices)
            StoreRegion(store, true, std::array<std::uint32_t, 1>{index});
    }
    return true;
}

std::vector<GR_PageElementObj*> InZOrder(DT_DrawingSelection::PageElementContainer const& elements)
{
    // From the by-element map, so that every element held is named once whatever the z-orders are.
    std::vector<std::pair<std::uint32_t, GR_PageElementObj*>> pairs;
    pairs.reserve(elements.m_byElement.size());
    for (auto const& [element, z] : elements.m_byElement)
        pairs.emplace_back(z, element);
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    std::vector<GR_PageElementObj*> result;
    result.reserve(pairs.size());
    for (auto const& pair : pairs)
        result.push_back(pair.second);
    return result;
}

// Whether the node lies in the subtree of root (root itself included).
bool IsUnder(UT_Node const* node, UT_Node const& root)
{
    for (; node; node = node->GetParent())
        if (node == &root)
            return true;
    return false;
}

UT_Node const* TopLevelAncestor(UT_Node const* node)
{
    if (!node)
        return nullptr;
    while (node->GetParent() && node->GetParent()->GetParent())
        node = node->GetParent();
    return node;
}

GR_VectorDrawingObj* VectorDrawingOf(DT_ToolContext& context)
{
    return dynamic_cast<GR_VectorDrawingObj*>(context.GetDrawingObj());
}

GR_PageObj* PageOf(DT_ToolContext& context)
{
    if (auto* const page = dynamic_cast<GR_PageObj*>(context.GetDrawingObj()))
        return page;
    AS_DopeSheetDrawingObj* const cell = context.GetDopeSheetDrawingObj();
    return cell ? dynamic_cast<GR_PageObj*>(cell->GetDrawingObj()) : nullptr;
}
} // namespace

// --- page elements ---

void DT_DrawingSelection::PageElementContainer::insert(GR_PageObj* page, GR_PageElementObj* element)
{
    if (m_byElement.count(element))
        return;
    std::uint32_t z = 0;
    if (page)
        z = page->GetPageElementZOrder(element);
    else if (!m_byZOrder.empty())
        z = m_byZOrder.rbegin()->first + 1;
    m_byZOrder[z] = element;
    m_byElement[element] = z;
}

bool DT_DrawingSelection::PageElementContainer::remove(GR_PageElementObj* element)
{
    auto const found = m_byElement.find(element);
    if (found == m_byElement.end())
        return false;
    auto const z = m_byZOrder.find(found->second);
    if (z != m_byZOrder.end() && z->second == element)
        m_byZOrder.erase(z);
    m_byElement.erase(found);
    return true;
}

void DT_DrawingSelection::PageElementContainer::add(PageElementContainer const& other)
{
    for (auto const& [element, z] : other.m_byElement)
        m_byElement[element] = z;
    // Rebuilt whole: an element that took the other's z-order must not stay listed at its old one.
    m_byZOrder.clear();
    for (auto const& [element, z] : m_byElement)
        m_byZOrder[z] = element;
}

bool DT_DrawingSelection::PageElementContainer::containsElement(GR_PageElementObj* element) const
{
    return m_byElement.count(element) != 0;
}

void DT_DrawingSelection::PageElementContainer::clear()
{
    m_byZOrder.clear();
    m_byElement.clear();
}

// --- terms ---

bool DT_DrawingSelection::CompareStrokePts::operator()(GR_VectorStroke const* stroke) const
{
    return stroke && stroke->GetBezierPath() == *m_path;
}

DT_DrawingSelection::~DT_DrawingSelection() = default;

void DT_DrawingSelection::Clear()
{
    m_layerMap.clear();
    m_textLayers.clear();
    m_pageElements.clear();
}

UT_Node const* DT_DrawingSelection::PrimaryNode(GR_Layer const& layer)
{
    return TopLevelAncestor(layer.GetNode());
}

UT_Node const* DT_DrawingSelection::PrimaryNode(GR_TextLayer const& textLayer)
{
    return TopLevelAncestor(textLayer.GetTextNode());
}

bool DT_DrawingSelection::IsGrouped(GR_Layer const& layer)
{
    return PrimaryNode(layer) != layer.GetNode();
}

bool DT_DrawingSelection::IsGrouped(GR_TextLayer const& textLayer)
{
    return PrimaryNode(textLayer) != textLayer.GetTextNode();
}

bool DT_DrawingSelection::IsSelectable(GR_ManipulableObj* object)
{
    return dynamic_cast<GR_SolidContourData*>(object) || dynamic_cast<GR_StyledStrokeData*>(object) ||
           dynamic_cast<GR_TextLayerData*>(object) || dynamic_cast<GR_PageElementData*>(object);
}

DT_DrawingSelection::LayerSelection& DT_DrawingSelection::Entry(GR_Layer const& layer)
{
    return m_layerMap[Mutable(layer)];
}

void DT_DrawingSelection::AppendTextLayer(GR_TextLayer* textLayer)
{
    if (std::find(m_textLayers.begin(), m_textLayers.end(), textLayer) == m_textLayers.end())
        m_textLayers.push_back(textLayer);
}

// --- adding ---

bool DT_DrawingSelection::AddToSelection(GR_DrawingAccess const&, GR_ManipulableObj* object)
{
    auto* const contour = dynamic_cast<GR_SolidContourData*>(object);
    auto* const stroke = dynamic_cast<GR_StyledStrokeData*>(object);
    auto* const text = dynamic_cast<GR_TextLayerData*>(object);
    auto* const element = dynamic_cast<GR_PageElementData*>(object);
    // Page elements and drawing objects are never selected together.
    if ((contour || stroke || text) && HasPageElements())
        return false;
    if (element && (HasObjects() || HasText()))
        return false;

    GR_Layer* const layer = contour ? contour->GetLayer() : stroke ? stroke->GetLayer() : nullptr;
    if (layer)
    {
        if (IsGrouped(*layer))
            return AddToSelection(*PrimaryNode(*layer));
        if (contour && !contour->GetContour())
            return false;
        if (stroke && !stroke->GetStroke())
            return false;
        LayerSelection& entry = Entry(*layer);
        if (contour)
            entry.first.insert(contour->GetContour());
        else
            GR_DrawingAccess::FindConnectedLineStyles(stroke->GetStroke(), entry.second);
        return true;
    }
    if (text && text->GetTextLayer())
        return AddToSelection(*text->GetTextLayer());
    if (element && element->GetPageElement())
        return AddToSelection(element->GetPageElement());
    return false;
}

bool DT_DrawingSelection::AddToSelection(GR_Layer const& layer)
{
    if (IsGrouped(layer))
        return AddToSelection(*PrimaryNode(layer));
    LowLevelAddLayer(layer);
    return true;
}

bool DT_DrawingSelection::AddToSelection(GR_TextLayer const& textLayer)
{
    if (IsGrouped(textLayer))
        return AddToSelection(*PrimaryNode(textLayer));
    AppendTextLayer(const_cast<GR_TextLayer*>(&textLayer));
    return true;
}

bool DT_DrawingSelection::AddToSelection(UT_Node const& node)
{
    UT_Node const* leaf = &node;
    while (leaf->GetFirstChild())
        leaf = leaf->GetFirstChild();
    bool found = false;
    for (; leaf && IsUnder(leaf, node); leaf = leaf->GetNextLeaf())
    {
        if (auto const* layerNode = dynamic_cast<GR_LayerNode const*>(leaf))
        {
            found = true;
            if (GR_Layer const* const layer = layerNode->GetLayer())
                LowLevelAddLayer(*layer);
        }
        else if (auto const* textNode = dynamic_cast<GR_TextNode const*>(leaf))
        {
            found = true;
            if (GR_TextLayer* const textLayer = textNode->GetTextLayer())
                AppendTextLayer(textLayer);
        }
    }
    return found;
}

bool DT_DrawingSelection::AddToSelection(GR_PageElementObj* element)
{
    if (element)
        m_pageElements.insert(element->GetOwner(), element);
    return true;
}

bool DT_DrawingSelection::AddToSelection(PageElementContainer const& elements)
{
    m_pageElements.add(elements);
    return true;
}

void DT_DrawingSelection::LowLevelAddLayer(GR_Layer const& layer)
{
    LayerSelection& entry = Entry(layer);
    for (GR_VectorStroke* const stroke : layer.GetStrokes())
        if (IsDrawnLine(stroke))
            entry.second.insert(stroke);
    for (GR_Contour* contour = layer.GetContourBegin(); contour != layer.GetContourEnd();
         contour = layer.GetNextContour(contour, false))
        if (IsFilledContour(contour))
            entry.first.insert(contour);
    if (entry.first.empty() && entry.second.empty())
        m_layerMap.erase(Mutable(layer));
}

void DT_DrawingSelection::AddStrokesToSelection(GR_DrawingAccess const& access,
                                                std::set<GR_VectorStroke*> const& strokes)
{
    std::set<UT_Node const*> groups;
    for (GR_VectorStroke* const stroke : strokes)
    {
        GR_Layer* const layer = stroke ? stroke->GetLayer() : nullptr;
        if (!layer)
            continue;
        if (IsGrouped(*layer))
        {
            groups.insert(PrimaryNode(*layer));
            continue;
        }
        LayerSelection& entry = Entry(*layer);
        LowLevelAddStroke(access, entry, stroke);
        if (entry.first.empty() && entry.second.empty())
            m_layerMap.erase(layer);
    }
    for (UT_Node const* const group : groups)
        AddToSelection(*group);
}

void DT_DrawingSelection::LowLevelAddStroke(GR_DrawingAccess const&, LayerSelection& entry,
                                            GR_VectorStroke* stroke) const
{
    if (IsDrawnLine(stroke))
        GR_DrawingAccess::FindConnectedLineStyles(stroke, entry.second);
    GR_Layer* const layer = stroke->GetLayer();
    if (!layer)
        return;
    for (auto const extremity : {GR_StrokeAccess::StrokeExtremity(0), GR_StrokeAccess::StrokeExtremity(1)})
    {
        GR_Contour* contour = layer->FindContour(GR_StrokeAccess(stroke, extremity));
        if (!contour || !contour->GetInsideColor().get())
            continue;
        // The region outside a connected group of strokes is the painted region the group lies in.
        if (contour->IsOutlineContour())
            contour = contour->GetParent();
        if (IsFilledContour(contour))
            entry.first.insert(contour);
    }
}

void DT_DrawingSelection::AddStrokesToSelection(GR_DrawingAccess const& access, ConstStrokeDataMap const& map)
{
    GR_VectorDrawingObj const* const drawing = access.GetCurrentDrawing();
    if (!drawing)
        return;
    std::set<UT_Node const*> groups;
    for (auto const& [position, container] : map)
    {
        GR_Layer* const layer = drawing->GetLayerAt(position);
        if (!layer)
            continue;
        if (IsGrouped(*layer))
        {
            groups.insert(PrimaryNode(*layer));
            continue;
        }
        LayerSelection& entry = Entry(*layer);
        LowLevelAddStrokes(*layer, entry, container);
        if (entry.first.empty() && entry.second.empty())
            m_layerMap.erase(layer);
    }
    for (UT_Node const* const group : groups)
        AddToSelection(*group);
}

void DT_DrawingSelection::LowLevelAddStrokes(GR_Layer const& layer, LayerSelection& entry,
                                             ConstStrokeDataContainer const& container) const
{
    std::map<std::set<GR_VectorStroke*>, GR_Contour*> byBoundary;
    for (GR_Contour* contour = layer.GetContourBegin(); contour != layer.GetContourEnd();
         contour = layer.GetNextContour(contour, false))
    {
        if (!IsFilledContour(contour))
            continue;
        std::set<GR_VectorStroke*> boundary;
        contour->GetContourStrokes(boundary);
        byBoundary.emplace(std::move(boundary), contour);
    }
    for (Region const& region : container.regions)
    {
        std::set<GR_VectorStroke*> strokes;
        for (std::uint32_t const index : region.indices)
            if (index < container.strokes.size() && container.strokes[index])
                strokes.insert(container.strokes[index]);
        if (region.stroke)
        {
            for (GR_VectorStroke* const stroke : strokes)
                if (IsDrawnLine(stroke))
                    entry.second.insert(stroke);
            continue;
        }
        auto const found = byBoundary.find(strokes);
        if (found != byBoundary.end())
            entry.first.insert(found->second);
    }
}

// --- removing ---

bool DT_DrawingSelection::RemoveFromSelection(GR_DrawingAccess const&, GR_ManipulableObj* object)
{
    auto* const contour = dynamic_cast<GR_SolidContourData*>(object);
    auto* const stroke = dynamic_cast<GR_StyledStrokeData*>(object);
    if (contour || stroke)
    {
        GR_Layer* const layer = contour ? contour->GetLayer() : stroke->GetLayer();
        if (!layer)
            return false;
        auto const entry = m_layerMap.find(layer);
        if (entry == m_layerMap.end())
            return false;
        if (IsGrouped(*layer))
        {
            // The group leaves as a whole.
            UT_Node const* const group = PrimaryNode(*layer);
            bool removed = false;
            for (auto it = m_layerMap.begin(); it != m_layerMap.end();)
            {
                if (PrimaryNode(*it->first) == group)
                {
                    it = m_layerMap.erase(it);
                    removed = true;
                }
                else
                    ++it;
            }
            return removed;
        }
        bool removed = false;
        if (contour)
            removed = entry->second.first.erase(contour->GetContour()) != 0;
        else
        {
            std::set<GR_VectorStroke*> joined;
            GR_DrawingAccess::FindConnectedLineStyles(stroke->GetStroke(), joined);
            for (GR_VectorStroke* const piece : joined)
                removed = entry->second.second.erase(piece) != 0 || removed;
        }
        if (entry->second.first.empty() && entry->second.second.empty())
            m_layerMap.erase(entry);
        return removed;
    }
    if (auto* const text = dynamic_cast<GR_TextLayerData*>(object))
        return text->GetTextLayer() && RemoveFromSelection(*text->GetTextLayer());
    if (auto* const element = dynamic_cast<GR_PageElementData*>(object))
        return element->GetPageElement() && m_pageElements.remove(element->GetPageElement());
    return false;
}

bool DT_DrawingSelection::RemoveFromSelection(GR_TextLayer const& textLayer)
{
    auto const found = std::find(m_textLayers.begin(), m_textLayers.end(), &textLayer);
    if (found == m_textLayers.end())
        return false;
    m_textLayers.erase(found);
    return true;
}

void DT_DrawingSelection::RemoveStyledStrokeFromSelection()
{
    for (auto it = m_layerMap.begin(); it != m_layerMap.end();)
    {
        if (IsGrouped(*it->first) || it->second.first.empty())
            it = m_layerMap.erase(it);
        else
        {
            it->second.second.clear();
            ++it;
        }
    }
}

// --- queries ---

bool DT_DrawingSelection::HasContour() const
{
    return std::any_of(m_layerMap.begin(), m_layerMap.end(),
                       [](auto const& entry) { return !entry.second.first.empty(); });
}

bool DT_DrawingSelection::HasLineStyle() const
{
    return std::any_of(m_layerMap.begin(), m_layerMap.end(),
                       [](auto const& entry) { return !entry.second.second.empty(); });
}

bool DT_DrawingSelection::DetermineIfHasGroups() const
{
    return std::any_of(m_layerMap.begin(), m_layerMap.end(),
                       [](auto const& entry) { return IsGrouped(*entry.first); });
}

unsigned int DT_DrawingSelection::CountPrimaryObjects() const
{
    unsigned int count = 0;
    std::set<UT_Node const*> groups;
    for (auto const& [layer, entry] : m_layerMap)
    {
        if (IsGrouped(*layer))
            groups.insert(PrimaryNode(*layer));
        else
            count += static_cast<unsigned int>(entry.first.size() + entry.second.size());
    }
    return count + static_cast<unsigned int>(groups.size());
}

unsigned int DT_DrawingSelection::CountPrimaryTextObjects() const
{
    unsigned int count = 0;
    std::set<UT_Node const*> groups;
    for (GR_TextLayer const* const textLayer : m_textLayers)
    {
        if (!textLayer->GetTextNode())
            continue;
        if (IsGrouped(*textLayer))
            groups.insert(PrimaryNode(*textLayer));
        else
            ++count;
    }
    return count + static_cast<unsigned int>(groups.size());
}

void DT_DrawingSelection::GetSelectedPrimaryNodes(std::set<UT_Node const*>& nodes) const
{
    for (auto const& entry : m_layerMap)
        nodes.insert(PrimaryNode(*entry.first));
    for (GR_TextLayer const* const textLayer : m_textLayers)
        nodes.insert(PrimaryNode(*textLayer));
}

DT_DrawingSelection::LayerMap::iterator DT_DrawingSelection::FindLayer(GR_Layer const& layer)
{
    return m_layerMap.find(Mutable(layer));
}

DT_DrawingSelection::LayerMap::const_iterator DT_DrawingSelection::FindLayer(GR_Layer const& layer) const
{
    return m_layerMap.find(Mutable(layer));
}

DT_DrawingSelection::TextLayerList::const_iterator
DT_DrawingSelection::FindTextLayer(GR_TextLayer const& textLayer) const
{
    return std::find(m_textLayers.begin(), m_textLayers.end(), &textLayer);
}

bool DT_DrawingSelection::IsInSelection(GR_ManipulableObj* object) const
{
    if (auto* const contour = dynamic_cast<GR_SolidContourData*>(object))
        return std::any_of(m_layerMap.begin(), m_layerMap.end(),
                           [contour](auto const& entry)
                           { return entry.second.first.count(contour->GetContour()) != 0; });
    if (auto* const stroke = dynamic_cast<GR_StyledStrokeData*>(object))
        return std::any_of(m_layerMap.begin(), m_layerMap.end(),
                           [stroke](auto const& entry)
                           { return entry.second.second.count(stroke->GetStroke()) != 0; });
    if (auto* const text = dynamic_cast<GR_TextLayerData*>(object))
        return std::find(m_textLayers.begin(), m_textLayers.end(), text->GetTextLayer()) !=
               m_textLayers.end();
    if (auto* const element = dynamic_cast<GR_PageElementData*>(object))
        return element->GetPageElement() && m_pageElements.containsElement(element->GetPageElement());
    return false;
}

bool DT_DrawingSelection::IsInSelection(GR_VectorStroke* stroke) const
{
    for (auto const& [layer, entry] : m_layerMap)
    {
        if (entry.second.count(stroke))
            return true;
        for (GR_Contour const* const contour : entry.first)
        {
            std::set<GR_VectorStroke*> boundary;
            contour->GetContourAndChildrenStrokes(boundary);
            if (boundary.count(stroke))
                return true;
        }
    }
    return false;
}

bool DT_DrawingSelection::GetLineWidth(unsigned int& width) const
{
    bool found = false;
    for (auto const& entry : m_layerMap)
    {
        for (GR_VectorStroke const* const stroke : entry.second.second)
        {
            GR_LineStyle const& style = stroke->GetLineStyle();
            if (!style.IsLine())
                continue;
            if (style.GetLineType() == GR_LineStyle::Thick)
            {
                double const thickness = style.GetThickness();
                if (!(thickness > 0.0))
                    width = 0;
                else if (thickness >= 4294967296.0)
                    width = std::numeric_limits<unsigned int>::max();
                else
                    width = static_cast<unsigned int>(thickness);
            }
            else
                width = 0;
            found = true;
            break;
        }
    }
    return found;
}

struct DT_DrawingSelection::StrokeCache
{
    // What it was made for: the drawings' stamp, then for each selected layer the layer, its change stamp
    // when strokes of it are selected (a stroke's path set anew touches it), those strokes and a zero.
    std::uint64_t stamp = 0;
    std::vector<std::uintptr_t> key;
    std::vector<std::uintptr_t> probe;
    // One per entry of the layer map, in its order.
    bool boxesValid = false;
    std::vector<GR_Box2d> boxes;
    bool linesValid = false;
    std::vector<GR_LayerRenderer::CenterLines> lines;
};

DT_DrawingSelection::StrokeCache& DT_DrawingSelection::CurrentStrokeCache() const
{
    if (!m_strokeCache.cache)
        m_strokeCache.cache = std::make_shared<StrokeCache>();
    StrokeCache& cache = *m_strokeCache.cache;
    cache.probe.clear();
    for (auto const& entry : m_layerMap)
    {
        cache.probe.push_back(reinterpret_cast<std::uintptr_t>(entry.first));
        // Only a layer with selected strokes is asked: what the cache keeps of the others is nothing.
        if (!entry.second.second.empty())
            cache.probe.push_back(static_cast<std::uintptr_t>(entry.first->GetChangeStamp()));
        for (GR_VectorStroke const* const stroke : entry.second.second)
            cache.probe.push_back(reinterpret_cast<std::uintptr_t>(stroke));
        cache.probe.push_back(0);
    }
    std::uint64_t const stamp = GR_DrawingObjModif::m_globalVal;
    if (cache.stamp != stamp || cache.key != cache.probe)
    {
        cache.key.swap(cache.probe);
        cache.stamp = stamp;
        cache.boxesValid = false;
        cache.linesValid = false;
    }
    return cache;
}

GR_Box2d DT_DrawingSelection::GetBoundingBox() const
{
    StrokeCache& cache = CurrentStrokeCache();
    if (!cache.boxesValid)
    {
        cache.boxes.clear();
        for (auto const& entry : m_layerMap)
        {
            GR_Box2d strokes;
            for (GR_VectorStroke const* const stroke : entry.second.second)
                strokes.Add(stroke->GetBox());
            cache.boxes.push_back(strokes);
        }
        cache.boxesValid = true;
    }
    GR_Box2d box;
    std::size_t index = 0;
    for (auto const& entry : m_layerMap)
    {
        for (GR_Contour const* const contour : entry.second.first)
            box.Add(contour->GetBox());
        box.Add(cache.boxes[index++]);
    }
    for (GR_TextLayer const* const textLayer : m_textLayers)
    {
        GR_Point2d corners[4];
        textLayer->getTransfoBox(corners);
        for (GR_Point2d const& corner : corners)
            box.AddClosed(corner);
    }
    for (GR_PageElementObj const* const element : InZOrder(m_pageElements))
        box.Add(element->GetWorldBBox());
    return box;
}

void DT_DrawingSelection::Draw(CGraphicOps& ops)
{
    GR_LayerRenderer renderer;
    StrokeCache& cache = CurrentStrokeCache();
    // A move only translates the view's operations: the scale, and so the flattened lines, stay.
    if (cache.linesValid &&
        (cache.lines.empty() || cache.lines.front().scale != renderer.getDiscretizationScale(ops)))
        cache.linesValid = false;
    if (!cache.linesValid)
        cache.lines.assign(m_layerMap.size(), GR_LayerRenderer::CenterLines());
    std::size_t index = 0;
    for (auto const& entry : m_layerMap)
    {
        for (GR_Contour const* const contour : entry.second.first)
            renderer.DrawContourOutline(ops, contour, kSelectionColour);
        GR_LayerRenderer::CenterLines& lines = cache.lines[index++];
        if (!cache.linesValid)
        {
            std::vector<GR_VectorStroke const*> const strokes(entry.second.second.begin(),
                                                              entry.second.second.end());
            renderer.FlattenVectorStrokeCenterLines(ops, strokes, lines);
        }
        // A selection of many strokes is drawn at every move of a drag: one call for all of them.
        renderer.DrawCenterLines(ops, lines, kSelectionColour, 1.0f);
    }
    cache.linesValid = true;
    for (GR_TextLayer const* const textLayer : m_textLayers)
    {
        GR_Point2d corners[4];
        textLayer->getTransfoBox(corners);
        GR_BezierPath2d outline;
        for (int i = 0; i < 4; ++i)
            outline.Append(GR_Segment2d(corners[i], corners[(i + 1) % 4]));
        renderer.DrawBezierPath(ops, outline, kSelectionColour, true, 1.0f, 1.0f);
    }
    for (GR_PageElementObj* const element : InZOrder(m_pageElements))
        if (GR_DrawingObjDecoratorBase* const decorator =
                GR_DrawingObjDecoratorFactory::GetDecorator(element))
            decorator->DrawOutline(ops, kPageElementColour);
}

// --- stored form ---

bool DT_DrawingSelection::GetSelection(GR_Layer const& layer, ConstStrokeDataContainer& container) const
{
    container = ConstStrokeDataContainer();
    auto const entry = FindLayer(layer);
    if (entry == m_layerMap.end())
        return false;
    std::unordered_map<GR_VectorStroke*, std::uint32_t> indices;
    for (GR_Contour const* const contour : entry->second.first)
        AddContourRegion(*contour, container, indices);
    for (GR_VectorStroke* const stroke : entry->second.second)
    {
        Region region;
        region.stroke = true;
        region.indices.insert(IndexOf(container, indices, stroke));
        // Strokes not on a selected region's boundary come in index order, after every region before them.
        container.regions.insert(container.regions.end(), std::move(region));
    }
    return !container.strokes.empty();
}

bool DT_DrawingSelection::GetSelection(ConstStrokeDataMap& map) const
{
    bool any = false;
    for (auto const& entry : m_layerMap)
        any = GetSelection(*entry.first, map[UT_NodePosition(entry.first->GetNode())]) || any;
    return any;
}

void DT_DrawingSelection::GetContourStrokes(GR_Contour const& contour,
                                            ConstStrokeDataContainer& container) const
{
    auto indices = IndexStrokes(container);
    AddContourRegion(contour, container, indices);
}

bool DT_DrawingSelection::StoreStrokes(DT_ToolContext& context, CPersistentStore& store,
                                       StrokeDataMap const& map)
{
    return SG_StoreStrokes(store, map, context.GetCurrentDrawingId());
}

bool DT_DrawingSelection::StoreStrokes(DT_ToolContext& context, CPersistentStore& store,
                                       ConstStrokeDataMap const& map)
{
    return SG_StoreStrokes(store, map, context.GetCurrentDrawingId());
}

void DT_DrawingSelection::StoreTopography(CPersistentStore& store, std::set<Region> const& regions)
{
    store << static_cast<unsigned int>(regions.size());
    for (Region const& region : regions)
        StoreRegion(store, region.stroke, region.indices);
}

void DT_DrawingSelection::RestoreTopography(CPersistentStore& store, std::set<Region>& regions)
{
    regions.clear();
    unsigned int const count = store.ReadCount(kMinRegionBytes);
    for (unsigned int i = 0; i < count; ++i)
    {
        Region region;
        store >> region.stroke;
        unsigned int const size = store.ReadCount(4);
        for (unsigned int k = 0; k < size; ++k)
        {
            unsigned int index = 0;
            store >> index;
            region.indices.insert(index);
        }
        if (!region.indices.empty())
            regions.insert(std::move(region));
    }
}

void DT_DrawingSelection::RemoveUnrestoredStrokes(ConstStrokeDataContainer& container)
{
    std::vector<std::uint32_t> renumbered(container.strokes.size());
    std::vector<GR_VectorStroke*> kept;
    for (std::size_t i = 0; i < container.strokes.size(); ++i)
    {
        renumbered[i] = static_cast<std::uint32_t>(kept.size());
        if (container.strokes[i])
            kept.push_back(container.strokes[i]);
    }
    std::set<Region> regions;
    for (Region const& region : container.regions)
    {
        Region moved;
        moved.stroke = region.stroke;
        bool whole = true;
        for (std::uint32_t const index : region.indices)
        {
            // An index past the strokes read names nothing, as a stroke not found does.
            if (index >= container.strokes.size() || !container.strokes[index])
            {
                whole = false;
                break;
            }
            moved.indices.insert(renumbered[index]);
        }
        if (whole)
            regions.insert(std::move(moved));
    }
    container.strokes = std::move(kept);
    container.regions = std::move(regions);
}

void DT_DrawingSelection::ReadLayerRecords(CPersistentStore& store, GR_VectorDrawingObj const* drawing,
                                           bool sameDrawing, LayerTranslate const* translate,
                                           ConstStrokeDataMap& map) const
{
    unsigned int const layers = store.ReadCount(kMinLayerRecordBytes);
    for (unsigned int i = 0; i < layers; ++i)
    {
        UT_NodePosition position = ReadPosition(store);
        if (translate)
            position = (*translate)(position);
        GR_Layer* const layer = drawing && !position.empty() ? drawing->GetLayerAt(position) : nullptr;
        ConstStrokeDataContainer container;
        unsigned int const strokes = store.ReadCount(kMinPathBytes);
        for (unsigned int k = 0; k < strokes; ++k)
        {
            GR_BezierPath2d path;
            GR_LoadPath(store, path);
            GR_VectorStroke* stroke = nullptr;
            if (layer && sameDrawing)
            {
                auto const found =
                    std::find_if(layer->StrokeBegin(), layer->StrokeEnd(), CompareStrokePts(path));
                if (found != layer->StrokeEnd())
                    stroke = *found;
            }
            container.strokes.push_back(stroke);
        }
        RestoreTopography(store, container.regions);
        RemoveUnrestoredStrokes(container);
        if (layer && !container.strokes.empty())
            map[position] = std::move(container);
    }
}

bool DT_DrawingSelection::Store(DT_ToolContext& context, CPersistentStore& store) const
{
    if (store.GetFileVersion() >= 64)
        store << int(0);
    bool const layers = StoreSelectedStrokes(store, m_layerMap, context.GetCurrentDrawingId());

    store << static_cast<unsigned int>(m_textLayers.size());
    for (GR_TextLayer const* const textLayer : m_textLayers)
        WritePosition(store, UT_NodePosition(textLayer->GetTextNode()));

    std::vector<GR_PageElementObj*> const elements = InZOrder(m_pageElements);
    store << static_cast<unsigned int>(elements.size());
    for (GR_PageElementObj const* const element : elements)
        store << element->GetID();
    return layers || !m_textLayers.empty() || !elements.empty();
}

bool DT_DrawingSelection::Restore(DT_ToolContext& context, CPersistentStore& store,
                                  LayerTranslate const* translate)
{
    GR_VectorDrawingObj* const drawing = VectorDrawingOf(context);
    GR_PageObj* const page = PageOf(context);
    // Without a drawing to select in, the record is still read through: it sits in the middle of the tool
    // manager's snapshot, whose next fields must be read where they are.
    bool const target = drawing || page;
    if (store.GetFileVersion() >= 64)
    {
        int version = 0;
        store >> version;
    }
    AS_DrawingKey key;
    store >> key;
    bool const sameDrawing = key == context.GetCurrentDrawingId();
    ConstStrokeDataMap map;
    ReadLayerRecords(store, drawing, sameDrawing, translate, map);

    if (target)
        Clear();
    if (drawing)
        if (GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context))
            AddStrokesToSelection(*access, map);

    unsigned int const texts = store.ReadCount(4);
    for (unsigned int i = 0; i < texts; ++i)
    {
        // Text nodes are not layers: the layer events a translator carries positions through say nothing
        // of where a text node went, so text positions are taken as written.
        UT_NodePosition const position = ReadPosition(store);
        if (!drawing || !sameDrawing || position.empty())
            continue;
        if (auto const* const textNode = dynamic_cast<GR_TextNode const*>(drawing->GetTextNodeAt(position)))
            AddToSelection(*static_cast<UT_Node const*>(textNode));
    }

    unsigned int const elements = store.ReadCount(kIdBytes);
    for (unsigned int i = 0; i < elements; ++i)
    {
        UT_Id id;
        store >> id;
        if (page)
            if (GR_PageElementObj* const element = page->GetPageElementByID(id))
                AddToSelection(element);
    }
    return target;
}

bool DT_DrawingSelection::RestoreStrokes(DT_ToolContext& context, CPersistentStore& store,
                                         LayerTranslate const* translate)
{
    GR_VectorDrawingObj* const drawing = VectorDrawingOf(context);
    AS_DrawingKey key;
    store >> key;
    ConstStrokeDataMap map;
    ReadLayerRecords(store, drawing, key == context.GetCurrentDrawingId(), translate, map);
    if (!drawing)
        return false;
    if (GR_DrawingAccess* const access = SafeCurrentDrawingAccess(context))
        AddStrokesToSelection(*access, map);
    return true;
}
