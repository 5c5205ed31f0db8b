#pragma once

#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_Point2d.h"
#include "GR_StrokeData.h"
#include "UT_NodePosition.h"
#include "UT_SharedPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_BezierPath2d;
class GR_Contour;
class GR_DrawingObj;
class GR_TextLayer;
class GR_TextNode;
class GR_VectorDrawingObj;
class GR_VectorStroke;
class UT_Node;

// The one way tools change a vector drawing. Edits are grouped in batches
// (BeginOperations ... EndOperations); every change to a node of the layer tree is told
// to the listeners, which is what lets undo snapshot exactly what a batch touches.
class GR_DrawingAccess
{
public:
    enum FillType : int
    {
        eNormalFill = 1,       // fills come from the old faces and the bounding strokes
        eContourEditorFill = 3 // fills follow the side colours of the new records
    };

    class GR_Listener
    {
    public:
        enum Kind : int
        {
            eInserted = 0, // told after the node went in; pos1 = where it is
            eErased = 1,   // told before the node goes; pos1 = where it is
            eModified = 2, // told before a layer's first change in a batch; pos1 = the layer
            eMoved = 3     // told after; pos1 = old position, pos2 = new position
        };

        struct Event
        {
            Event(int k, UT_NodePosition const& first) : kind(k), pos1(first) {}
            Event(int k, UT_NodePosition const& first, UT_NodePosition const& second)
                : kind(k), pos1(first), pos2(second)
            {
            }

            int kind;
            UT_NodePosition pos1;
            UT_NodePosition pos2;
        };

        virtual ~GR_Listener();
        virtual void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) = 0;
        // Every stroke of `from` went into `into` (a merge); `from` is erased next.
        virtual void Follow(GR_Layer* from, GR_Layer* into);
    };

    // Keeps every event but "modified", so that positions can be carried through them.
    class GR_ChangeListener : public GR_Listener
    {
    public:
        void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;

        std::vector<Event> const& GetEvents() const { return m_events; }
        void Clear() { m_events.clear(); }
        // Where a layer at `position` (before the first event) is now; empty when erased.
        UT_NodePosition GetTranslatedLayerPosition(UT_NodePosition const& position) const;
        void GetAllNewLayerPosition(std::set<UT_NodePosition>& positions) const;
        void GetAllNewLayers(GR_VectorDrawingObj const* drawing, std::vector<GR_Layer*>& layers) const;

    private:
        std::vector<Event> m_events;
    };

    // Follows one layer through batches: the last kind seen (1 means gone) and the layer it became.
    class GR_LayerListener : public GR_Listener
    {
    public:
        explicit GR_LayerListener(GR_Layer& layer);

        void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;
        void Follow(GR_Layer* from, GR_Layer* into) override;

        int GetLastKind() const { return m_kind; }
        GR_Layer* GetLayer() const { return m_layer; }

    private:
        GR_Layer* m_layer;
        UT_Node const* m_node;
        int m_kind = -1;
    };

    explicit GR_DrawingAccess(CGraphicOps* ops);
    GR_DrawingAccess(GR_DrawingAccess const&) = delete;
    GR_DrawingAccess& operator=(GR_DrawingAccess const&) = delete;
    ~GR_DrawingAccess();

    void SetGrOps(CGraphicOps* ops) { m_ops = ops; }
    CGraphicOps* GetGrOps() const { return m_ops; }
    // A non-vector drawing (or null) leaves the access without one.
    void SetCurrentDrawing(GR_DrawingObj* drawing);
    GR_VectorDrawingObj* GetCurrentDrawing() const { return m_drawing; }

    void AddListener(GR_Listener* listener);
    void RemoveListener(GR_Listener* listener);

    // --- batches ---
    void BeginOperations(FillType fill);
    void EndOperations(bool apply);
    bool IsInOperations() const { return m_inBatch; }
    FillType GetFillType() const { return m_fill; }

    // --- strokes ---
    // Every call that takes a vector of records (Insert, Erase, CreateLayerAbove) takes the records
    // themselves: it deletes each one and empties the vector, whether it succeeds or not. The caller
    // deletes none of them afterwards (that would free them twice) and keeps no pointer to them.
    GR_VectorStroke* Insert(GR_StrokeData const& data, GR_Layer* layer);
    void Insert(std::vector<GR_StrokeData*>& records, GR_Layer* layer);
    GR_VectorStroke* Copy(GR_VectorStroke const* stroke, GR_Layer* layer);
    void Move(GR_VectorStroke* stroke, GR_Layer* layer);
    void Erase(GR_VectorStroke* stroke);
    void Erase(GR_Layer* layer);
    void Erase(std::vector<GR_StrokeData*>& records);
    void SetColor(GR_VectorStroke* stroke, UT_SharedPtr<GR_Color> const& colour,
                  GR_StrokeData::StrokeSide side);
    void SetLineStyle(GR_VectorStroke* stroke, GR_LineStyle const& style);
    void SetContourAndChildrenColor(GR_Contour* contour, UT_SharedPtr<GR_Color> const& colour);

    // --- structure ---
    GR_Layer* CreateLayerAbove(GR_Layer::LayerType type, UT_Node const* node);
    GR_Layer* CreateLayerUnder(GR_Layer::LayerType type, UT_Node const* node);
    GR_Layer* CreateLayerAbove(std::vector<GR_StrokeData*>& records, GR_Layer::LayerType type,
                               GR_Layer const* layer);
    GR_LayerNode* CreateLayerNodeAt(GR_Layer::LayerType type, UT_NodePosition const& position);
    UT_Node* CreateGroupNodeAt(UT_NodePosition const& position);
    bool EraseNodeAt(UT_NodePosition const& position);
    bool MoveNode(UT_NodePosition const& to, UT_NodePosition const& from);
    // Text objects: the drawing changes (its stamp moves) but listeners are not told. Text edits are undone
    // by commands that keep the text node itself, and a text-tree position would name a layer to them.
    GR_TextNode* CreateTextNodeAt(UT_NodePosition const& position);
    GR_TextLayer* CreateTextLayerAbove(GR_TextLayer const* layer);
    bool EraseTextNodeAt(UT_NodePosition const& position);
    bool MoveTextNode(UT_NodePosition const& to, UT_NodePosition const& from, UT_NodePosition& result);
    GR_Layer* Merge(std::set<GR_Layer*>& layers);
    void Merge();
    void Paste(GR_VectorDrawingObj const* other);
    void Clear();

    // --- queries ---
    bool GetClosestPoint(GR_Point2d const& point, double maxDistanceSquared,
                         std::pair<GR_VectorStroke*, double>& result) const;
    void GetIntersectingVectorStroke(GR_BezierPath2d const& path, std::set<GR_VectorStroke*>& strokes,
                                     bool withEnds) const;
    static void FindConnectedLineStyles(GR_VectorStroke* stroke, std::set<GR_VectorStroke*>& strokes);
    static GR_Layer::LayerType GetLayerType(std::set<GR_Layer*> const& layers);

    // Tells the listeners that every stroke of `from` now lives in `into` (merges).
    void Follow(GR_Layer* from, GR_Layer* into);

private:
    void Notify(UT_Node* node, GR_Listener::Event const& event, GR_Listener* sender = nullptr);
    void Touch(GR_Layer* layer);
    // Tells the listeners the layer is about to change (a layer in no tree is not told).
    void NotifyModified(GR_Layer const& layer);
    void Changed();
    // Clears what the access knows of the current batch.
    void ForgetBatch();
    // Puts the node into the layer tree and tells the listeners; null (the node deleted) when it cannot go
    // there.
    UT_Node* InsertNode(std::unique_ptr<UT_Node> node, UT_NodePosition const& position);
    GR_Layer* InsertLayerNode(GR_Layer::LayerType type, UT_NodePosition const& position);
    void EraseNode(UT_Node* node);
    void ForgetLayersUnder(UT_Node const* node);
    void AddBatchStroke(GR_VectorStroke* stroke);
    void DropBatchStroke(GR_VectorStroke* stroke);
    // Empties the layer within the batch; the layer itself stays until the batch ends.
    void EraseStrokesOf(GR_Layer* layer);
    GR_VectorStroke* FindSharableStroke(GR_BezierPath2d const& path, GR_Layer const* layer);
    // Records a stroke inserted in this batch, and forgets one.
    void NoteInserted(GR_VectorStroke* stroke);
    void ForgetInserted(GR_VectorStroke* stroke);
    void CopyNodeInto(UT_Node const* source, UT_NodePosition const& position);
    GR_Layer* MergeInto(std::vector<GR_Layer*> const& layers, GR_Layer::LayerType type);
    void RunPendingSelfMerge();

    CGraphicOps* m_ops;
    GR_VectorDrawingObj* m_drawing = nullptr;
    std::vector<GR_Listener*> m_listeners;
    bool m_inBatch = false;
    FillType m_fill = eNormalFill;
    std::vector<GR_Layer*> m_touched; // in order of their first change
    std::set<GR_Layer*> m_touchedSet;
    std::vector<GR_VectorStroke*> m_batchStrokes;    // inserted or changed in this batch
    std::unordered_set<GR_VectorStroke*> m_batchSet; // the same strokes, to look them up
    std::set<GR_VectorStroke*> m_insertedStrokes;    // inserted in this batch (an erase drops them)
    // The same strokes by a hash of their paths: a batch inserting thousands of strokes looks each path up
    // among them. Trusted while no path changed since it was brought up to date (GR_SharedPath's edit
    // count); made again from the set otherwise.
    std::unordered_map<std::size_t, std::vector<GR_VectorStroke*>> m_insertedByPath;
    std::uint64_t m_insertedByPathEdits = 0;
    std::vector<GR_Layer*> m_temporaryLayers; // erasing layers to drop when the batch ends
};
