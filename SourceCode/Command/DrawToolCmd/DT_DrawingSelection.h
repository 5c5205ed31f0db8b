#pragma once
// The selection inside one drawing: filled contours and strokes of layers, text layers and the page elements
// of a comic page. It holds plain pointers into the drawing and is only valid while the drawing is unchanged;
// whatever changes the drawing stores the selection by geometry first (Store, StoreStrokes), then rebuilds it
// from that record (Restore, RestoreStrokes), naming strokes by their paths and regions by the strokes
// around them. Groups of layers are selected whole: a layer below the top level stands for its top-level
// group.

#include "GR_Box2d.h"
#include "GR_DrawingAccess.h"
#include "UT_NodePosition.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CGraphicOps;
class CPersistentStore;
class DT_ToolContext;
class GR_Contour;
class GR_Layer;
class GR_ManipulableObj;
class GR_PageElementObj;
class GR_PageObj;
class GR_StrokeData;
class GR_TextLayer;
class GR_VectorStroke;
class UT_Node;

class DT_DrawingSelection
{
public:
    using ContourSet = std::set<GR_Contour*>;
    using StrokeSet = std::set<GR_VectorStroke*>;
    // One layer's share: its selected contours and its selected strokes.
    using LayerSelection = std::pair<ContourSet, StrokeSet>;
    using LayerMap = std::map<GR_Layer*, LayerSelection>;
    using TextLayerList = std::vector<GR_TextLayer*>;

    // Selected page elements by stacking order and back; owns none of them.
    class PageElementContainer
    {
    public:
        // Nothing when the element is there already. The z-order is the page's for the element; without a
        // page it goes above every element held.
        void insert(GR_PageObj* page, GR_PageElementObj* element);
        bool remove(GR_PageElementObj* element);
        // The other's pairs win for elements held by both; of two elements on one z-order the one later in
        // element order keeps it.
        void add(PageElementContainer const& other);
        bool containsElement(GR_PageElementObj* element) const;
        void clear();
        bool empty() const { return m_byElement.empty(); }
        std::size_t size() const { return m_byElement.size(); }

        std::map<std::uint32_t, GR_PageElementObj*> m_byZOrder;
        std::map<GR_PageElementObj*, std::uint32_t> m_byElement;
    };

    // A selected stroke (kind true, one index) or a filled contour (kind false, the indices of the strokes
    // along its outer boundary); indices name strokes of the container holding the region.
    struct Region
    {
        std::set<std::uint32_t> indices;
        bool stroke = false;

        bool operator<(Region const& other) const
        {
            if (stroke != other.stroke)
                return !stroke;
            return indices < other.indices;
        }
        bool operator==(Region const& other) const = default;
    };

    // Strokes as records: whoever fills one frees the records or hands them to the drawing access.
    struct StrokeDataContainer
    {
        std::vector<GR_StrokeData*> strokes;
        std::set<Region> regions;
    };

    // Strokes of the drawing; while restoring, a null entry stands for a stroke that was not found.
    struct ConstStrokeDataContainer
    {
        std::vector<GR_VectorStroke*> strokes;
        std::set<Region> regions;
    };

    using StrokeDataMap = std::map<UT_NodePosition, StrokeDataContainer>;
    using ConstStrokeDataMap = std::map<UT_NodePosition, ConstStrokeDataContainer>;

    // Where a layer recorded at a position is now; empty when it is gone.
    class LayerTranslate
    {
    public:
        virtual ~LayerTranslate() = default;
        virtual UT_NodePosition operator()(UT_NodePosition const& position) const = 0;
    };

    // Attached to the drawing access around an edit, it carries recorded layer positions through the edit.
    class ChangeListener : public GR_DrawingAccess::GR_ChangeListener, public LayerTranslate
    {
    public:
        UT_NodePosition operator()(UT_NodePosition const& position) const override
        {
            return GetTranslatedLayerPosition(position);
        }
    };

    // True when a stroke's path equals the one held.
    class CompareStrokePts
    {
    public:
        explicit CompareStrokePts(GR_BezierPath2d const& path) : m_path(&path) {}
        bool operator()(GR_VectorStroke const* stroke) const;

    private:
        GR_BezierPath2d const* m_path;
    };

    DT_DrawingSelection() = default;
    DT_DrawingSelection(DT_DrawingSelection const&) = default;
    DT_DrawingSelection& operator=(DT_DrawingSelection const&) = default;
    virtual ~DT_DrawingSelection();

    void Clear();

    // --- terms ---
    // The ancestor of the layer's node that is a direct child of its tree's root (the node itself when it is
    // one); null for a layer without node.
    static UT_Node const* PrimaryNode(GR_Layer const& layer);
    static UT_Node const* PrimaryNode(GR_TextLayer const& textLayer);
    static bool IsGrouped(GR_Layer const& layer);
    static bool IsGrouped(GR_TextLayer const& textLayer);
    // A picked contour, stroke, text layer or page element.
    static bool IsSelectable(GR_ManipulableObj* object);

    // --- adding: true when something is, or already was, selected ---
    bool AddToSelection(GR_DrawingAccess const& access, GR_ManipulableObj* object);
    bool AddToSelection(GR_Layer const& layer);
    bool AddToSelection(GR_TextLayer const& textLayer);
    bool AddToSelection(UT_Node const& node);
    bool AddToSelection(GR_PageElementObj* element);
    bool AddToSelection(PageElementContainer const& elements);
    // Strokes a rectangle or lasso touched, with the painted regions beside each of them.
    void AddStrokesToSelection(GR_DrawingAccess const& access, std::set<GR_VectorStroke*> const& strokes);
    // The strokes and regions of a stored selection, found again in the access's drawing.
    void AddStrokesToSelection(GR_DrawingAccess const& access, ConstStrokeDataMap const& map);
    void LowLevelAddLayer(GR_Layer const& layer);
    void LowLevelAddStroke(GR_DrawingAccess const& access, LayerSelection& entry,
                           GR_VectorStroke* stroke) const;
    void LowLevelAddStrokes(GR_Layer const& layer, LayerSelection& entry,
                            ConstStrokeDataContainer const& container) const;

    // --- removing: true when something was removed ---
    bool RemoveFromSelection(GR_DrawingAccess const& access, GR_ManipulableObj* object);
    bool RemoveFromSelection(GR_TextLayer const& textLayer);
    // Keeps the contours of ungrouped layers, drops everything else of the layers.
    void RemoveStyledStrokeFromSelection();

    // --- queries ---
    bool IsEmpty() const { return m_layerMap.empty() && m_textLayers.empty() && m_pageElements.empty(); }
    bool HasObjects() const { return !m_layerMap.empty(); }
    bool HasText() const { return !m_textLayers.empty(); }
    bool HasPageElements() const { return !m_pageElements.empty(); }
    bool HasContour() const;
    bool HasLineStyle() const;
    bool DetermineIfHasGroups() const;
    // Top-level objects: each contour and stroke of an ungrouped layer, each group once.
    unsigned int CountPrimaryObjects() const;
    unsigned int CountPrimaryTextObjects() const;
    // Adds to the set without emptying it first.
    void GetSelectedPrimaryNodes(std::set<UT_Node const*>& nodes) const;
    LayerMap::iterator FindLayer(GR_Layer const& layer);
    LayerMap::const_iterator FindLayer(GR_Layer const& layer) const;
    LayerMap const& GetLayerMap() const { return m_layerMap; }
    TextLayerList::const_iterator FindTextLayer(GR_TextLayer const& textLayer) const;
    bool IsInSelection(GR_ManipulableObj* object) const;
    // Also true for a stroke on the boundary of a selected contour or of anything below it.
    bool IsInSelection(GR_VectorStroke* stroke) const;
    // The thickness of the selected thick lines (0 for the thin ones), the last layer deciding; false, with
    // width unchanged, when no drawn line is selected.
    bool GetLineWidth(unsigned int& width) const;
    GR_Box2d GetBoundingBox() const;

    // The selection outline: the strokes and regions and text layers in orange, page elements in green.
    void Draw(CGraphicOps& ops);

    // --- stored form ---
    // The selection record: version, the stroke block (drawing key, layer records), the text layers' node
    // positions and the page elements' ids. True when something was written.
    virtual bool Store(DT_ToolContext& context, CPersistentStore& store) const;
    // Clears the selection and selects what of the record can be found in the context's drawing. False,
    // with the record read through and the selection unchanged, when the context has neither a vector
    // drawing nor a page.
    virtual bool Restore(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate);
    // The stroke block alone, as tools keep it around an edit; RestoreStrokes adds to what is selected.
    static bool StoreStrokes(DT_ToolContext& context, CPersistentStore& store, StrokeDataMap const& map);
    static bool StoreStrokes(DT_ToolContext& context, CPersistentStore& store, ConstStrokeDataMap const& map);
    bool RestoreStrokes(DT_ToolContext& context, CPersistentStore& store, LayerTranslate const* translate);
    static void StoreTopography(CPersistentStore& store, std::set<Region> const& regions);
    static void RestoreTopography(CPersistentStore& store, std::set<Region>& regions);
    // Drops the strokes not found and every region naming one, renumbering the rest.
    static void RemoveUnrestoredStrokes(ConstStrokeDataContainer& container);

    // The selection as stroke containers, one per layer by the position of its node.
    bool GetSelection(ConstStrokeDataMap& map) const;
    bool GetSelection(GR_Layer const& layer, ConstStrokeDataContainer& container) const;
    void GetContourStrokes(GR_Contour const& contour, ConstStrokeDataContainer& container) const;

    // Read directly by the operations working on the selection.
    LayerMap m_layerMap;
    TextLayerList m_textLayers;
    PageElementContainer m_pageElements;

private:
    // What every move of a drag asks again of the same selection: each layer's strokes' box and their
    // flattened centre lines; kept while no drawing changed, the same strokes are selected and (for the
    // lines) the flattening scale is the same. Copies start without it.
    struct StrokeCache;
    struct StrokeCacheSlot
    {
        StrokeCacheSlot() = default;
        StrokeCacheSlot(StrokeCacheSlot const&) {}
        StrokeCacheSlot& operator=(StrokeCacheSlot const&)
        {
            cache.reset();
            return *this;
        }
        std::shared_ptr<StrokeCache> cache;
    };
    // The cache, emptied first when it is not the current selection's.
    StrokeCache& CurrentStrokeCache() const;

    mutable StrokeCacheSlot m_strokeCache;

    LayerSelection& Entry(GR_Layer const& layer);
    void AppendTextLayer(GR_TextLayer* textLayer);
    // Reads one stroke block's layer records (after the key) into the map.
    void ReadLayerRecords(CPersistentStore& store, GR_VectorDrawingObj const* drawing, bool sameDrawing,
                          LayerTranslate const* translate, ConstStrokeDataMap& map) const;
};
