#pragma once
// A layer of a vector drawing: an ordered list of strokes (which it owns) and their topology: the joints
// where stroke ends meet and the tree of components and contours (see GR_Contour). The topology is derived
// data: any change to the strokes drops it, and the first query that needs it rebuilds it through the
// topology builder that the drawing model's engine installs; without a builder a layer has no joints and no
// contours.
//
// Stream form: the layer type (int16), the number of strokes (uint32) and each stroke as its path data
// (shared: the 16-bit 1 and the path the first time, the 16-bit 0 and an index afterwards) followed by its
// attributes (GR_StrokeData::StoreAttributes).

#include "GR_Box2d.h"
#include "GR_Constants.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeLink.h"
#include "UT_SharedPtr.h"
#include "VS_CanvasObjId.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <list>
#include <memory>
#include <utility>
#include <vector>

class CPersistentStore;
class GR_Contour;
class GR_Joint;
class GR_LayerNode;
template <class Self, class Item> class GR_OwningLeafNode;
class GR_StrokeData;
class GR_VectorDrawingObj;
class GR_VectorStroke;

class GR_Layer
{
public:
    // What made the layer, as the tools and importers mark it.
    enum LayerType : short
    {
        eGenericLayer = 0, // cutting, mixed or unknown
        ePaintLayer = 1,   // copy of the outline a paint fill made
        eBrushLayer = 2,
        ePencilLayer = 3,
        eRectangleLayer = 4,
        eEllipseLayer = 5,
        ePolylineLayer = 6,
        eStrokeToolLayer = 7,
        eCloseGapLayer = 8,
        eCenterLineLayer = 9,
        eLineLayer = 10,
        eSwfImportLayer = 100,
        eIllustratorImportLayer = 101,
        eVectorizerLayer = 102
    };
    // Whether the type is one of the above: the only types the program makes, and the only ones a drawing
    // file or a payload may hold.
    static bool IsKnownType(int type);

    // The strokes in drawing order, linked through the strokes themselves. It reads as a list of stroke
    // pointers does, and its iterators stay valid while other strokes come and go.
    class StrokeList
    {
    public:
        class const_iterator
        {
        public:
            using iterator_category = std::bidirectional_iterator_tag;
            using value_type = GR_VectorStroke*;
            using difference_type = std::ptrdiff_t;
            using pointer = GR_VectorStroke* const*;
            using reference = GR_VectorStroke* const&;

            const_iterator() = default;
            explicit const_iterator(GR_StrokeLink const* link) : m_link(link) {}
            reference operator*() const { return m_link->stroke; }
            pointer operator->() const { return &m_link->stroke; }
            const_iterator& operator++()
            {
                m_link = m_link->next;
                return *this;
            }
            const_iterator operator++(int)
            {
                const_iterator const before = *this;
                m_link = m_link->next;
                return before;
            }
            const_iterator& operator--()
            {
                m_link = m_link->prev;
                return *this;
            }
            const_iterator operator--(int)
            {
                const_iterator const before = *this;
                m_link = m_link->prev;
                return before;
            }
            bool operator==(const_iterator const& other) const { return m_link == other.m_link; }

        private:
            GR_StrokeLink const* m_link = nullptr;
        };
        using iterator = const_iterator;
        using value_type = GR_VectorStroke*;
        using size_type = std::size_t;
        using difference_type = std::ptrdiff_t;
        using reference = GR_VectorStroke* const&;
        using const_reference = GR_VectorStroke* const&;

        StrokeList() { m_end.prev = m_end.next = &m_end; }
        StrokeList(StrokeList const&) = delete;
        StrokeList& operator=(StrokeList const&) = delete;

        const_iterator begin() const { return const_iterator(m_end.next); }
        const_iterator end() const { return const_iterator(&m_end); }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        GR_VectorStroke* const& front() const { return m_end.next->stroke; }
        GR_VectorStroke* const& back() const { return m_end.prev->stroke; }

    private:
        friend class GR_Layer;
        void PushBack(GR_StrokeLink& link, GR_VectorStroke* stroke)
        {
            link.stroke = stroke;
            link.prev = m_end.prev;
            link.next = &m_end;
            m_end.prev->next = &link;
            m_end.prev = &link;
            ++m_size;
        }
        void Unlink(GR_StrokeLink& link)
        {
            link.prev->next = link.next;
            link.next->prev = link.prev;
            link.prev = link.next = nullptr;
            link.stroke = nullptr;
            --m_size;
        }
        // Empties the list and answers its first link; the links that were in it still lead from one to the
        // next up to end().
        GR_StrokeLink* Release()
        {
            GR_StrokeLink* const first = m_end.next;
            m_end.prev = m_end.next = &m_end;
            m_size = 0;
            return first;
        }

        // The link before the first and after the last stroke; it holds no stroke.
        GR_StrokeLink m_end;
        std::size_t m_size = 0;
    };
    using TopologyBuilder = void (*)(GR_Layer& layer);

    // Walks components: either the components nested directly in one contour (GR_Contour::
    // GetChildrenComponentBegin) or every component of the layer in depth-first order (GetComponentBegin).
    class ComponentConstIterator
    {
    public:
        ComponentConstIterator() = default;
        ComponentConstIterator(GR_Contour* current, GR_Layer const* layer, bool wholeLayer);

        // Null at the end.
        GR_Contour* GetContour() const { return m_current; }
        GR_Contour* operator*() const { return m_current; }
        GR_Contour* operator->() const { return m_current; }
        GR_Layer const* GetLayer() const { return m_layer; }
        // The next outline contour, skipping the contours that are not; past the end it prints
        // "Error in ComponentConstIterator::Increment" on standard output and stays at the end.
        GR_Contour* Increment();

        bool operator==(ComponentConstIterator const& other) const { return m_current == other.m_current; }
        bool operator!=(ComponentConstIterator const& other) const { return m_current != other.m_current; }

    private:
        GR_Contour* m_current = nullptr;
        GR_Layer const* m_layer = nullptr;
        bool m_wholeLayer = false;
    };

    GR_Layer(GR_VectorDrawingObj* drawing, LayerType type);
    GR_Layer(GR_Layer const&) = delete;
    GR_Layer& operator=(GR_Layer const&) = delete;
    // Deletes the strokes and drops the canvas objects recorded under the layer's id.
    ~GR_Layer();

    GR_VectorDrawingObj* GetDrawing() const { return m_drawing; }
    void SetDrawing(GR_VectorDrawingObj* drawing) { m_drawing = drawing; }
    GR_LayerNode* GetNode() const { return m_node; }
    LayerType GetLayerType() const { return m_type; }
    void SetLayerType(LayerType type) { m_type = type; }
    // The id under which the renderer records the layer's drawables.
    VS_CanvasObjId GetCanvasObjId() const { return m_canvasId; }
    // A number no layer had before, taken anew after any change of the strokes, their paths or line styles,
    // the topology or the regions' fills: while it stays the same, so does all of that, and what a renderer
    // derived from it still holds (no stroke or contour it points at is gone).
    std::uint64_t GetChangeStamp() const;

    // Strokes, first to last.
    StrokeList const& GetStrokes() const { return m_strokes; }
    StrokeList::const_iterator StrokeBegin() const { return m_strokes.begin(); }
    StrokeList::const_iterator StrokeEnd() const { return m_strokes.end(); }
    std::size_t GetStrokeCount() const { return m_strokes.size(); }
    bool HasStroke(GR_VectorStroke const* stroke) const;
    // A new last stroke made from a copy of the record.
    GR_VectorStroke* InsertStroke(GR_StrokeData const& data);
    // Takes the stroke (out of the layer it was in) as the new last stroke.
    GR_VectorStroke* InsertStroke(std::unique_ptr<GR_VectorStroke> stroke);
    // Takes the stroke out of the layer and hands it over; null when the layer does not hold it.
    std::unique_ptr<GR_VectorStroke> TakeStroke(GR_VectorStroke* stroke);
    // Takes the stroke out and deletes it; false when the layer does not hold it.
    bool EraseStroke(GR_VectorStroke* stroke);
    // Erases every listed stroke the layer holds in one pass over the layer (erasing them one by one would
    // walk the layer once per stroke); others and repeats are skipped. Returns how many were erased.
    std::size_t EraseStrokes(std::vector<GR_VectorStroke*> const& strokes);
    void EraseAllStrokes();
    // The union of the strokes' boxes; empty for a layer without strokes.
    GR_Box2d GetBox() const;
    // The layer's stroke whose path equals the given stroke's path; null when none does.
    GR_VectorStroke* FindStroke(GR_VectorStroke const* stroke) const;

    // Topology queries; each builds the topology first when it was dropped.
    void UpdateTopology() const;
    bool IsTopologyValid() const { return m_topologyValid; }
    // The first contour depth first; null when there is none.
    GR_Contour* GetContourBegin() const;
    GR_Contour* GetContourEnd() const { return nullptr; }
    // The next contour depth first: into the contour's children unless skipChildren, else its next sibling
    // or the next sibling of the nearest ancestor that has one.
    GR_Contour* GetNextContour(GR_Contour* contour, bool skipChildren) const;
    int GetContourCount() const;
    ComponentConstIterator GetComponentBegin() const;
    ComponentConstIterator GetComponentEnd() const { return ComponentConstIterator(nullptr, this, true); }
    // The component bounded by the stroke; null when the stroke is not in this layer.
    GR_Contour* FindComponent(GR_VectorStroke const* stroke) const;
    // The contour on the side of the stroke that the access's extremity selects; null when the stroke is not
    // in this layer.
    GR_Contour* FindContour(GR_StrokeAccess const& access) const;
    // The innermost inside contour containing the point; null outside the layer's box or every contour.
    GR_Contour* FindContainingContour(GR_Point2d const& point) const;
    // The same answer, looking only at the contours on either side of the strokes given, which must hold
    // every stroke of this layer that the ray from the point to the right crosses (a contour holds the point
    // only if its boundary crosses that ray): for a big layer whose caller can find those strokes quickly.
    GR_Contour* FindContainingContour(GR_Point2d const& point,
                                      std::vector<GR_VectorStroke*> const& alongRay) const;
    // The joints of a whole build stand side by side in one block the layer holds, rather than each in an
    // allocation of its own; a joint made alone is allocated alone. The deleter knows which it is.
    class JointDelete
    {
    public:
        JointDelete() = default;
        explicit JointDelete(bool inBlock) : m_inBlock(inBlock) {}
        void operator()(GR_Joint* joint) const;

    private:
        bool m_inBlock = false;
    };
    using JointPtr = std::unique_ptr<GR_Joint, JointDelete>;
    std::vector<JointPtr> const& GetJoints() const { return m_joints; }

    // Topology building, for the engine installed with SetTopologyBuilder (and for tests).
    static void SetTopologyBuilder(TopologyBuilder builder);
    static TopologyBuilder GetTopologyBuilder();
    // Drops joints and contours; contours still held elsewhere are detached from the layer.
    void ClearTopology();
    GR_Joint* CreateJoint(GR_Point2d const& position);
    // Room for that many more joints, and for that many components at the top of the layer, that a build is
    // about to add: the lists take their room once instead of growing joint by joint. A list short of room
    // at least doubles, so that many small additions still grow it only now and then.
    void ReserveJoints(std::size_t count);
    void ReserveComponents(std::size_t count);
    // The boxes of strokes that a caller binding many contours holds already, each what the stroke's GetBox
    // gives: binding a contour takes the box of every stroke round it.
    class KnownStrokeBoxes
    {
    public:
        // The stroke's box; null when it is not known.
        virtual GR_Box2d const* Find(GR_VectorStroke const* stroke) const = 0;
        // The contour's boundary, each access what GR_Contour::GetBoundary would give in its order, where the
        // caller has walked it already; null when it is not known.
        virtual std::vector<GR_StrokeAccess> const* Boundary(GR_Contour const& contour) const
        {
            (void)contour;
            return nullptr;
        }
        // Where Boundary gives the contour's boundary: the union of its strokes' boxes, each added in the
        // boundary's order to an empty box, where the caller has it; else null.
        virtual GR_Box2d const* BoundaryBox(GR_Contour const& contour) const
        {
            (void)contour;
            return nullptr;
        }

    protected:
        ~KnownStrokeBoxes() = default;
    };
    // Adds a component at the top of the layer (parent null) or nested in an inside contour of this layer.
    void AddComponent(UT_SharedPtr<GR_Contour> const& component, GR_Contour* parent,
                      KnownStrokeBoxes const* boxes = nullptr);
    // Adds an inside contour to a component of this layer.
    void AddInsideContour(GR_Contour* component, UT_SharedPtr<GR_Contour> const& contour,
                          KnownStrokeBoxes const* boxes = nullptr);
    // Marks the topology as built, so that queries use it as it is.
    void SetTopologyValid()
    {
        m_topologyValid = true;
        Touch();
    }
    // For an engine that updates the topology in place: takes the joints out (their stroke ends unlinked)...
    void EraseJoints(std::vector<GR_Joint*> const& joints);
    // ...empties the tree of contours (the components and each contour's children) while every contour stays
    // bound to the strokes of its boundary...
    void UnlinkContourTree();
    // ...and puts a contour bound earlier back, last among the children of parent (an inside contour, or null
    // for the top, for a component; the component, for an inside contour) without walking its boundary again.
    void RelinkContour(UT_SharedPtr<GR_Contour> const& contour, GR_Contour* parent);
    // ...or binds a new contour to the strokes of its boundary without putting it in the tree, and sets the
    // children of a contour (null: the components at the top) to the list given, in that order...
    void AdoptContour(UT_SharedPtr<GR_Contour> const& contour);
    // (the same, for a caller that has walked the contour's boundary already: that walk, from the contour's
    // first stroke access round to it)
    void AdoptContour(UT_SharedPtr<GR_Contour> const& contour, std::vector<GR_StrokeAccess> const& boundary);
    void SetContourChildren(GR_Contour* parent, std::vector<UT_SharedPtr<GR_Contour>> const& children);
    // ...or, for long lists where a few contours come and go, takes contours of this layer out of the list
    // they are in (each list closes up once, from its first gap on)...
    void TakeOutContours(std::vector<GR_Contour*> const& contours);
    // ...and puts contours of this layer into the children of a contour (null: the components at the top),
    // each before the child at the index given in the list as it was (its size: at the end); indices do not
    // decrease, contours at one index go in the order given...
    void InsertContourChildren(GR_Contour* parent,
                               std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>> const& arriving);
    // Lets go of a contour of this layer that bounds no region any more (those who still hold it see it
    // belong to no layer).
    void DetachContour(GR_Contour& contour);
    // What the engine keeps beside the topology it built, to update both in place at the next end of a batch.
    // While a layer holds it, a stroke appended to the layer leaves the joints and contours of the others in
    // place (the topology still counts as dropped for queries); every other change drops it with them.
    class KeptTopology
    {
    public:
        virtual ~KeptTopology() = default;
    };
    void SetKeptTopology(std::unique_ptr<KeptTopology> kept) { m_kept = std::move(kept); }
    KeptTopology* GetKeptTopology() const { return m_kept.get(); }

    void Store(CPersistentStore& store) const;
    // Replaces the strokes; on damaged data throws the persistence layer's exception.
    void Load(CPersistentStore& store);

private:
    friend class GR_OwningLeafNode<GR_LayerNode, GR_Layer>;
    friend class GR_VectorStroke;
    friend class GR_Contour;

    // Drops the topology after a change of the strokes.
    void StrokesChanged();
    // What the destructor lets go: the strokes, and the joints and contours without unlinking them first.
    void TearDown();
    void LetContourGo(GR_Contour& contour);
    // Notes a change for GetChangeStamp; cheap, as topology building calls it for every joint.
    void Touch() { m_stampTaken = false; }
    // Puts the contour last among its siblings (the list of the parent's children, or of the components),
    // under the parent, and links it and its boundary strokes to the layer.
    void BindContour(UT_SharedPtr<GR_Contour> const& contour, GR_Contour* parent,
                     std::vector<UT_SharedPtr<GR_Contour>>& siblings,
                     KnownStrokeBoxes const* boxes = nullptr);
    std::vector<UT_SharedPtr<GR_Contour>> const& GetComponents() const { return m_components; }

    GR_VectorDrawingObj* m_drawing;
    GR_LayerNode* m_node = nullptr;
    LayerType m_type;
    VS_CanvasObjId m_canvasId;
    StrokeList m_strokes;
    // The order key of the next stroke appended (strokes join only at the end).
    std::uint64_t m_nextOrderKey = 0;
    // Storage for the joints of a build (see JointDelete): made by ReserveJoints while the layer has no
    // joints, given back once none is left. It goes after the joints standing in it.
    class JointBlock
    {
    public:
        JointBlock() = default;
        JointBlock(JointBlock const&) = delete;
        JointBlock& operator=(JointBlock const&) = delete;
        ~JointBlock() { Release(); }
        // Room for `count` joints, none made in it yet.
        void Reset(std::size_t count);
        void Release();
        // Where the next joint stands; null when the block is full.
        GR_Joint* Take();

    private:
        GR_Joint* m_data = nullptr;
        std::size_t m_size = 0;
        std::size_t m_used = 0;
    };
    JointBlock m_jointBlock;
    std::vector<JointPtr> m_joints;
    std::vector<UT_SharedPtr<GR_Contour>> m_components;
    bool m_topologyValid = false;
    std::unique_ptr<KeptTopology> m_kept;
    // Whether joints, contours or contour links of strokes may exist.
    bool m_hasTopology = false;
    // The stamp, taken from the one counter of all layers when asked for after a change.
    mutable std::uint64_t m_changeStamp = 0;
    mutable bool m_stampTaken = false;
    // The box of the strokes, as of the change stamp it was found at (0: none yet): a scene's composition
    // asks every drawing for it at every picture.
    mutable GR_Box2d m_box;
    mutable std::uint64_t m_boxStamp = 0;
};
