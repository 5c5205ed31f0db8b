#include "VectorEditTestSupport.h"

#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Node.h"

#include <CGAL/Arr_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <iterator>
#include <sstream>

namespace drawing_test
{

ScopedEngine::ScopedEngine() : m_previous(GR_Layer::GetTopologyBuilder())
{
    GR_TopologyEngine::Install();
}

ScopedEngine::~ScopedEngine()
{
    GR_Layer::SetTopologyBuilder(m_previous);
}

UT_NodePosition P(std::initializer_list<unsigned int> indices)
{
    UT_NodePosition position;
    for (unsigned int i : indices)
        position.Append(i);
    return position;
}

std::string Text(UT_NodePosition const& position)
{
    std::ostringstream out;
    out << '[';
    for (std::size_t i = 0; i < position.size(); ++i)
        out << (i ? "," : "") << position[i];
    out << ']';
    return out.str();
}

std::vector<unsigned char> BytesOfDrawing(GR_VectorDrawingObj const& drawing)
{
    return Written([&](CPersistentStore& s) { drawing.Store(s); });
}

UT_Node* LoadStoredNode(GR_VectorDrawingObj& drawing, std::vector<unsigned char> const& bytes)
{
    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    std::vector<GR_VectorStroke*> leftovers;
    return drawing.LoadNode(store, leftovers);
}

void EditRecorder::Notify(GR_VectorDrawingObj* drawing, UT_Node* node, Event const& event)
{
    Step step{event, {}};
    if (event.kind == eErased || event.kind == eModified)
        step.snapshot = Written([&](CPersistentStore& s) { drawing->StoreNode(s, node); });
    m_steps.push_back(step);
}

std::vector<GR_DrawingAccess::GR_Listener::Event> EditRecorder::Events() const
{
    std::vector<Event> events;
    for (Step const& step : m_steps)
        events.push_back(step.event);
    return events;
}

bool EditRecorder::Undo(GR_VectorDrawingObj& drawing) const
{
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it)
    {
        Event const& e = it->event;
        switch (e.kind)
        {
        case eInserted:
            if (!drawing.GetNodeAt(e.pos1))
                return false;
            drawing.Erase(drawing.GetNodeAt(e.pos1));
            break;
        case eErased:
            if (!drawing.InsertNodeAt(e.pos1, *LoadStoredNode(drawing, it->snapshot)))
                return false;
            break;
        case eModified:
            if (!drawing.GetNodeAt(e.pos1))
                return false;
            drawing.Erase(drawing.GetNodeAt(e.pos1));
            if (!drawing.InsertNodeAt(e.pos1, *LoadStoredNode(drawing, it->snapshot)))
                return false;
            break;
        case eMoved:
        {
            UT_Node* node = drawing.GetNodeAt(e.pos2);
            if (!node)
                return false;
            node->DetachFromGraph();
            if (!drawing.InsertNodeAt(e.pos1, *node))
                return false;
            break;
        }
        default:
            return false;
        }
    }
    return true;
}

RegionCounts CountRegions(GR_Layer const& layer)
{
    RegionCounts counts;
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
        if (!c->IsOutlineContour())
            ++counts.insides;
    for (auto it = layer.GetComponentBegin(); it != layer.GetComponentEnd(); it.Increment())
    {
        ++counts.components;
        if (it->GetParent())
            ++counts.nested;
    }
    return counts;
}

RegionCounts CountArrangementRegions(std::vector<std::pair<GR_Point2d, GR_Point2d>> const& segments)
{
    using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
    using Traits = CGAL::Arr_segment_traits_2<Kernel>;
    CGAL::Arrangement_2<Traits> arrangement;
    for (auto const& [a, b] : segments)
        if (a != b)
            CGAL::insert(arrangement,
                         Traits::Segment_2(Kernel::Point_2(a.x, a.y), Kernel::Point_2(b.x, b.y)));
    RegionCounts counts;
    for (auto f = arrangement.faces_begin(); f != arrangement.faces_end(); ++f)
    {
        int const holes = static_cast<int>(std::distance(f->holes_begin(), f->holes_end()));
        counts.components += holes;
        if (!f->is_unbounded())
        {
            ++counts.insides;
            counts.nested += holes;
        }
    }
    return counts;
}

} // namespace drawing_test
