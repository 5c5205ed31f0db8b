#pragma once
// Helpers for tests of vector edits: a listener that records what undo of vector edits keeps and replays it
// backwards, and region counts of a layer beside those of the arrangement library on the same segments.

#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Point2d.h"
#include "UT_NodePosition.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

class GR_VectorDrawingObj;

namespace drawing_test
{

// Installs the topology engine as the layers' builder for a test and puts back what was there.
class ScopedEngine
{
public:
    ScopedEngine();
    ~ScopedEngine();
    ScopedEngine(ScopedEngine const&) = delete;
    ScopedEngine& operator=(ScopedEngine const&) = delete;

private:
    GR_Layer::TopologyBuilder m_previous;
};

UT_NodePosition P(std::initializer_list<unsigned int> indices);
// "[0,2]"
std::string Text(UT_NodePosition const& position);
// The drawing's stored form.
std::vector<unsigned char> BytesOfDrawing(GR_VectorDrawingObj const& drawing);

// What undo of vector edits keeps: the stored form of every layer before its first change and of every node
// before it goes, and the positions of insertions and moves; replayed backwards straight on the drawing.
class EditRecorder : public GR_DrawingAccess::GR_Listener
{
public:
    void Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event) override;
    // False when a recorded position names no node or a snapshot cannot be put back.
    bool Undo(GR_VectorDrawingObj& drawing) const;
    std::size_t Size() const { return m_steps.size(); }
    std::vector<Event> Events() const;

private:
    struct Step
    {
        Event event;
        std::vector<unsigned char> snapshot;
    };
    std::vector<Step> m_steps;
};

// Reads a node written by the drawing's StoreNode (not inserted; the caller owns it).
UT_Node* LoadStoredNode(GR_VectorDrawingObj& drawing, std::vector<unsigned char> const& bytes);

// Inside contours, components and components nested in an inside contour.
struct RegionCounts
{
    int insides = 0;
    int components = 0;
    int nested = 0;
};

RegionCounts CountRegions(GR_Layer const& layer);
// The same from the arrangement library on the segments: bounded faces, holes, holes in bounded faces.
RegionCounts CountArrangementRegions(std::vector<std::pair<GR_Point2d, GR_Point2d>> const& segments);

} // namespace drawing_test
