#include "GR_Layer.h"

#include "CPersistentStore.h"
#include "DB_RegisterObjList.h"
#include "GR_Contour.h"
#include "GR_Joint.h"
#include "GR_SharedPath.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorStroke.h"
#include "GraphicLibLogging.h"
#include "VS_CanvasObjRegisterIntrf.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>

namespace
{
GR_Layer::TopologyBuilder g_topologyBuilder = nullptr;
bool g_topologyBuilderChosen = false;

// Until a builder is chosen, every layer gets the topology engine: a program that never chose one would
// otherwise show no filled regions at all. Tests choose their stand-ins (or none) before a first use.
void ChooseDefaultTopologyBuilder()
{
    static bool const chosen = []
    {
        if (!g_topologyBuilderChosen)
            GR_TopologyEngine::Install();
        return true;
    }();
    (void)chosen;
}

// Stamps of all layers: one counter, so that a layer made where another one was never meets its stamp.
std::atomic<std::uint64_t> g_changeStamps{0};
// Guards the boxes the layers keep.
std::mutex g_boxMutex;

// Smallest stored stroke: a path reference (marker and index), a line style (type, colour id, thickness,
// round flag), two null colours (marker and index each), two flags and four pen numbers.
constexpr unsigned long long kMinStrokeBytes = (2 + 4) + (4 + 8 + 4) + 2 * (2 + 4) + 2 + 4 * 4;
} // namespace

// --- component iterator ---

GR_Layer::ComponentConstIterator::ComponentConstIterator(GR_Contour* current, GR_Layer const* layer,
                                                         bool wholeLayer)
    : m_current(current), m_layer(layer), m_wholeLayer(wholeLayer)
{
}

GR_Contour* GR_Layer::ComponentConstIterator::Increment()
{
    if (!m_current)
    {
        qCDebug(lcGraphicLib) << "Error in ComponentConstIterator::Increment";
        return nullptr;
    }
    GR_Contour* next = m_current;
    do
    {
        if (m_wholeLayer)
            next = m_layer ? m_layer->GetNextContour(next, false) : nullptr;
        else
        {
            auto const& siblings = next->GetSiblings();
            unsigned int const index = next->m_index + 1;
            next = index < siblings.size() ? siblings[index].get() : nullptr;
        }
    } while (next && !next->IsOutlineContour());
    m_current = next;
    return m_current;
}

// --- layer ---

GR_Layer::GR_Layer(GR_VectorDrawingObj* drawing, LayerType type)
    : m_drawing(drawing), m_type(type), m_canvasId(VS_CanvasObjIdFriend::GetUniqueId())
{
}

GR_Layer::~GR_Layer()
{
    TearDown();
    if (VS_CanvasObjRegisterIntrf::_instance)
        VS_CanvasObjRegisterIntrf::_instance->DestroyAllCanvasObj(m_canvasId);
}

std::uint64_t GR_Layer::GetChangeStamp() const
{
    if (!m_stampTaken)
    {
        m_changeStamp = g_changeStamps.fetch_add(1, std::memory_order_relaxed) + 1;
        m_stampTaken = true;
    }
    return m_changeStamp;
}

bool GR_Layer::HasStroke(GR_VectorStroke const* stroke) const
{
    return stroke && stroke->m_layer == this;
}

GR_VectorStroke* GR_Layer::InsertStroke(GR_StrokeData const& data)
{
    return InsertStroke(std::make_unique<GR_VectorStroke>(data));
}

GR_VectorStroke* GR_Layer::InsertStroke(std::unique_ptr<GR_VectorStroke> stroke)
{
    if (!stroke)
        return nullptr;
    if (stroke->m_layer)
        stroke->m_layer->TakeStroke(stroke.get()).release();
    GR_VectorStroke* added = stroke.release();
    added->m_layer = this;
    added->m_orderKey = m_nextOrderKey++;
    m_strokes.PushBack(added->m_link, added);
    Touch();
    // The others' joints and contours stay for the engine to extend; queries still rebuild them first.
    if (m_kept)
        m_topologyValid = false;
    else
        StrokesChanged();
    return added;
}

std::unique_ptr<GR_VectorStroke> GR_Layer::TakeStroke(GR_VectorStroke* stroke)
{
    if (!HasStroke(stroke))
        return nullptr;
    // Joints and contours still point at the stroke: they go first.
    StrokesChanged();
    m_strokes.Unlink(stroke->m_link);
    stroke->m_layer = nullptr;
    return std::unique_ptr<GR_VectorStroke>(stroke);
}

bool GR_Layer::EraseStroke(GR_VectorStroke* stroke)
{
    return TakeStroke(stroke) != nullptr;
}

std::size_t GR_Layer::EraseStrokes(std::vector<GR_VectorStroke*> const& strokes)
{
    std::unordered_set<GR_VectorStroke*> doomed;
    for (GR_VectorStroke* stroke : strokes)
        if (HasStroke(stroke))
            doomed.insert(stroke);
    if (doomed.empty())
        return 0;
    // Joints and contours still point at the strokes: they go first.
    StrokesChanged();
    for (GR_VectorStroke* stroke : doomed)
        m_strokes.Unlink(stroke->m_link);
    for (GR_VectorStroke* stroke : doomed)
    {
        stroke->m_layer = nullptr;
        delete stroke;
    }
    return doomed.size();
}

void GR_Layer::EraseAllStrokes()
{
    StrokesChanged();
    // The layer is empty while its strokes go, as after taking each of them.
    GR_StrokeLink const* const end = &m_strokes.m_end;
    for (GR_StrokeLink* link = m_strokes.Release(); link != end;)
    {
        GR_VectorStroke* const stroke = link->stroke;
        link = link->next;
        stroke->m_layer = nullptr;
        delete stroke;
    }
}

// A layer that goes takes its strokes, joints and contours with it. A stroke end, a joint's ring or a contour
// of the tree is seen by nothing outside the layer but the contours someone else still holds: those are
// detached as when the topology is dropped (with every contour under them), and the rest goes as it is, the
// joints without unlinking the stroke ends one by one, the tree without detaching each of its contours.
void GR_Layer::TearDown()
{
    m_kept.reset();
    if (m_hasTopology)
    {
        m_hasTopology = false;
        std::vector<UT_SharedPtr<GR_Contour>> components;
        components.swap(m_components);
        for (UT_SharedPtr<GR_Contour> const& component : components)
            LetContourGo(*component);
        components.clear();
        // The ends the rings name are cleared with their strokes below, before any stroke's destructor looks
        // for its joints: an empty ring unlinks nothing.
        for (JointPtr const& joint : m_joints)
            joint->m_count = 0;
        m_joints.clear();
    }
    GR_StrokeLink const* const end = &m_strokes.m_end;
    for (GR_StrokeLink* link = m_strokes.Release(); link != end;)
    {
        GR_VectorStroke* const stroke = link->stroke;
        link = link->next;
        stroke->m_ends[0] = stroke->m_ends[1] = GR_VectorStroke::End();
        stroke->m_contours[0] = stroke->m_contours[1] = nullptr;
        stroke->m_layer = nullptr;
        delete stroke;
    }
}

void GR_Layer::LetContourGo(GR_Contour& contour)
{
    // Held by someone besides its list: it stays, belonging to no layer, as a dropped topology leaves it.
    if (contour.GetShareCount() > 1)
    {
        contour.Detach();
        return;
    }
    for (UT_SharedPtr<GR_Contour> const& child : contour.m_children)
        LetContourGo(*child);
}

GR_Box2d GR_Layer::GetBox() const
{
    // The box kept is found again only after a change of the strokes (a new change stamp); the renderer's
    // threads may ask too.
    std::lock_guard<std::mutex> const lock(g_boxMutex);
    std::uint64_t const stamp = GetChangeStamp();
    if (stamp == m_boxStamp)
        return m_box;
    GR_Box2d box;
    for (GR_VectorStroke const* stroke : m_strokes)
        if (!stroke->GetBezierPath().IsEmpty())
            box.Add(stroke->GetBox());
    m_box = box;
    m_boxStamp = stamp;
    return box;
}

GR_VectorStroke* GR_Layer::FindStroke(GR_VectorStroke const* stroke) const
{
    if (!stroke)
        return nullptr;
    GR_BezierPath2d const& path = stroke->GetBezierPath();
    GR_Point2d const head = stroke->Head();
    for (GR_VectorStroke* candidate : m_strokes)
        if (candidate->Head() == head && candidate->GetBezierPath() == path)
            return candidate;
    return nullptr;
}

// --- topology ---

void GR_Layer::SetTopologyBuilder(TopologyBuilder builder)
{
    g_topologyBuilderChosen = true;
    g_topologyBuilder = builder;
}

GR_Layer::TopologyBuilder GR_Layer::GetTopologyBuilder()
{
    ChooseDefaultTopologyBuilder();
    return g_topologyBuilder;
}

void GR_Layer::StrokesChanged()
{
    ClearTopology();
    m_topologyValid = false;
    Touch();
}

void GR_Layer::UpdateTopology() const
{
    if (m_topologyValid)
        return;
    // Topology is a cache of the strokes: building it changes nothing a caller of a const query can see.
    auto* self = const_cast<GR_Layer*>(this);
    self->ClearTopology();
    ChooseDefaultTopologyBuilder();
    if (g_topologyBuilder)
        g_topologyBuilder(*self);
    self->m_topologyValid = true;
    self->Touch();
}

void GR_Layer::ClearTopology()
{
    m_kept.reset();
    // Strokes are added one by one while a layer is read or built: dropping nothing must cost nothing.
    if (!m_hasTopology)
        return;
    m_hasTopology = false;
    Touch();
    for (GR_VectorStroke* stroke : m_strokes)
        stroke->m_contours[0] = stroke->m_contours[1] = nullptr;
    std::vector<UT_SharedPtr<GR_Contour>> components;
    components.swap(m_components);
    for (UT_SharedPtr<GR_Contour> const& component : components)
        component->Detach();
    // Joint destructors unlink the stroke ends.
    m_joints.clear();
    m_jointBlock.Release();
}

void GR_Layer::JointDelete::operator()(GR_Joint* joint) const
{
    if (m_inBlock)
        joint->~GR_Joint();
    else
        delete joint;
}

void GR_Layer::JointBlock::Reset(std::size_t count)
{
    Release();
    m_data = std::allocator<GR_Joint>().allocate(count);
    m_size = count;
}

void GR_Layer::JointBlock::Release()
{
    if (m_data)
        std::allocator<GR_Joint>().deallocate(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
    m_used = 0;
}

inline GR_Joint* GR_Layer::JointBlock::Take()
{
    return m_used < m_size ? m_data + m_used++ : nullptr;
}

GR_Joint* GR_Layer::CreateJoint(GR_Point2d const& position)
{
    Touch();
    m_hasTopology = true;
    JointPtr made;
    if (GR_Joint* const room = m_jointBlock.Take())
        made = JointPtr(::new (static_cast<void*>(room)) GR_Joint(position), JointDelete(true));
    else
        made = JointPtr(new GR_Joint(position), JointDelete(false));
    made->m_slot = m_joints.size();
    m_joints.push_back(std::move(made));
    return m_joints.back().get();
}

namespace
{
template <class T> void MakeRoom(std::vector<T>& list, std::size_t count)
{
    if (list.size() + count > list.capacity())
        list.reserve(std::max(list.size() + count, 2 * list.capacity()));
}
} // namespace

void GR_Layer::ReserveJoints(std::size_t count)
{
    MakeRoom(m_joints, count);
    // A build on a layer without joints makes all of them in one block; no joint stands in the old one.
    if (m_joints.empty() && count > 1)
        m_jointBlock.Reset(count);
}

void GR_Layer::ReserveComponents(std::size_t count)
{
    MakeRoom(m_components, count);
}

void GR_Layer::EraseJoints(std::vector<GR_Joint*> const& joints)
{
    Touch();
    // Each joint goes by its slot, the last joint taking its place: the list's order means nothing, and a
    // few joints going must not cost a pass over every joint of a dense layer.
    std::vector<GR_Joint*> doomed(joints);
    std::sort(doomed.begin(), doomed.end());
    doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
    for (GR_Joint* joint : doomed)
    {
        std::size_t const slot = joint ? joint->m_slot : m_joints.size();
        if (slot >= m_joints.size() || m_joints[slot].get() != joint)
            continue; // not a joint of this layer
        // The joint's destructor unlinks its stroke ends.
        JointPtr gone = std::move(m_joints[slot]);
        if (slot + 1 != m_joints.size())
        {
            m_joints[slot] = std::move(m_joints.back());
            m_joints[slot]->m_slot = slot;
        }
        m_joints.pop_back();
    }
    // The last joint of a build gone, its block goes too.
    if (m_joints.empty())
        m_jointBlock.Release();
}

void GR_Layer::UnlinkContourTree()
{
    Touch();
    std::vector<UT_SharedPtr<GR_Contour>> pending;
    pending.swap(m_components);
    while (!pending.empty())
    {
        UT_SharedPtr<GR_Contour> const contour = pending.back();
        pending.pop_back();
        for (UT_SharedPtr<GR_Contour>& child : contour->m_children)
            pending.push_back(std::move(child));
        contour->m_children.clear();
        contour->m_parent = nullptr;
        contour->m_index = 0;
    }
}

void GR_Layer::RelinkContour(UT_SharedPtr<GR_Contour> const& contour, GR_Contour* parent)
{
    Touch();
    if (!contour || contour->m_layer != this || (parent && parent->m_layer != this))
        return;
    std::vector<UT_SharedPtr<GR_Contour>>& siblings = parent ? parent->m_children : m_components;
    contour->m_parent = parent;
    contour->m_index = static_cast<unsigned int>(siblings.size());
    siblings.push_back(contour);
}

void GR_Layer::AdoptContour(UT_SharedPtr<GR_Contour> const& contour)
{
    if (!contour)
        return;
    std::vector<UT_SharedPtr<GR_Contour>> none;
    BindContour(contour, nullptr, none);
}

void GR_Layer::AdoptContour(UT_SharedPtr<GR_Contour> const& contour,
                            std::vector<GR_StrokeAccess> const& boundary)
{
    Touch();
    if (!contour)
        return;
    contour->m_parent = nullptr;
    contour->m_index = 0;
    m_hasTopology = true;
    contour->m_layer = this;
    // The region lies on side e of a stroke reached at extremity e.
    for (GR_StrokeAccess const& access : boundary)
        if (HasStroke(access.stroke))
            access.stroke->m_contours[access.extremity & 1] = contour.get();
    // The box of its strokes, as ComputeBox finds it: every stroke box is closed, so neither order nor a
    // stroke met on both sides changes the union.
    contour->m_box.SetEmpty();
    for (GR_StrokeAccess const& access : boundary)
        if (access.stroke && !access.stroke->GetBezierPath().IsEmpty())
            contour->m_box.Add(access.stroke->GetBox());
}

void GR_Layer::SetContourChildren(GR_Contour* parent, std::vector<UT_SharedPtr<GR_Contour>> const& children)
{
    Touch();
    if (parent && parent->m_layer != this)
        return;
    std::vector<UT_SharedPtr<GR_Contour>>& list = parent ? parent->m_children : m_components;
    list.clear();
    for (UT_SharedPtr<GR_Contour> const& child : children)
    {
        if (!child || child->m_layer != this)
            continue;
        child->m_parent = parent;
        child->m_index = static_cast<unsigned int>(list.size());
        list.push_back(child);
    }
}

void GR_Layer::TakeOutContours(std::vector<GR_Contour*> const& contours)
{
    Touch();
    // Held here until every list has closed up: a list may hold the last reference.
    std::vector<UT_SharedPtr<GR_Contour>> leaving;
    std::unordered_map<std::vector<UT_SharedPtr<GR_Contour>>*, std::vector<std::size_t>> gaps;
    for (GR_Contour* contour : contours)
    {
        if (!contour || contour->m_layer != this)
            continue;
        std::vector<UT_SharedPtr<GR_Contour>>& list =
            contour->m_parent ? contour->m_parent->m_children : m_components;
        if (contour->m_index >= list.size() || list[contour->m_index].get() != contour)
            continue; // in no list
        leaving.push_back(list[contour->m_index]);
        gaps[&list].push_back(contour->m_index);
    }
    for (auto& [list, at] : gaps)
    {
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
        std::size_t write = at.front();
        std::size_t next = 0;
        for (std::size_t read = at.front(); read < list->size(); ++read)
        {
            if (next < at.size() && at[next] == read)
            {
                ++next;
                continue;
            }
            (*list)[write] = (*list)[read];
            (*list)[write]->m_index = static_cast<unsigned int>(write);
            ++write;
        }
        list->resize(write);
    }
    for (UT_SharedPtr<GR_Contour> const& contour : leaving)
    {
        contour->m_parent = nullptr;
        contour->m_index = 0;
    }
}

void GR_Layer::InsertContourChildren(
    GR_Contour* parent, std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>> const& arriving)
{
    Touch();
    if (parent && parent->m_layer != this)
        return;
    std::vector<UT_SharedPtr<GR_Contour>>& list = parent ? parent->m_children : m_components;
    std::size_t const old = list.size();
    std::vector<std::pair<std::size_t, UT_SharedPtr<GR_Contour>>> coming;
    for (auto const& entry : arriving)
        if (entry.second && entry.second->m_layer == this)
            coming.emplace_back(std::min(entry.first, old), entry.second);
    std::stable_sort(coming.begin(), coming.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    if (coming.empty())
        return;
    list.resize(old + coming.size());
    // From the back, so that every child moves once.
    std::size_t read = old;
    std::size_t write = list.size();
    for (std::size_t j = coming.size(); j-- > 0;)
    {
        while (read > coming[j].first)
        {
            --read;
            --write;
            list[write] = list[read];
            list[write]->m_index = static_cast<unsigned int>(write);
        }
        --write;
        list[write] = coming[j].second;
        list[write]->m_parent = parent;
        list[write]->m_index = static_cast<unsigned int>(write);
    }
}

void GR_Layer::DetachContour(GR_Contour& contour)
{
    Touch();
    if (contour.m_layer == this)
        contour.Detach();
}

void GR_Layer::AddComponent(UT_SharedPtr<GR_Contour> const& component, GR_Contour* parent,
                            KnownStrokeBoxes const* boxes)
{
    if (!component || (parent && (parent->m_layer != this || parent->IsOutlineContour())))
        return;
    BindContour(component, parent, parent ? parent->m_children : m_components, boxes);
}

void GR_Layer::AddInsideContour(GR_Contour* component, UT_SharedPtr<GR_Contour> const& contour,
                                KnownStrokeBoxes const* boxes)
{
    if (!component || !contour || component->m_layer != this || !component->IsOutlineContour())
        return;
    BindContour(contour, component, component->m_children, boxes);
}

void GR_Layer::BindContour(UT_SharedPtr<GR_Contour> const& contour, GR_Contour* parent,
                           std::vector<UT_SharedPtr<GR_Contour>>& siblings, KnownStrokeBoxes const* boxes)
{
    Touch();
    contour->m_parent = parent;
    contour->m_index = static_cast<unsigned int>(siblings.size());
    siblings.push_back(contour);
    m_hasTopology = true;
    contour->m_layer = this;
    // The walk the caller took already where it holds one; else room for the usual region at once, rather
    // than growing the list stroke by stroke.
    std::vector<GR_StrokeAccess> walked;
    std::vector<GR_StrokeAccess> const* known = boxes ? boxes->Boundary(*contour) : nullptr;
    if (!known)
    {
        walked.reserve(16);
        contour->GetBoundary(walked);
    }
    std::vector<GR_StrokeAccess> const& boundary = known ? *known : walked;
    // The region lies on side e of a stroke reached at extremity e.
    for (GR_StrokeAccess const& access : boundary)
        if (HasStroke(access.stroke))
            access.stroke->m_contours[access.extremity & 1] = contour.get();
    // ComputeBox's union, from the walk just taken rather than a second walk into a set: stroke boxes are
    // closed, so neither order nor a stroke met twice changes it.
    if (GR_Box2d const* const united = known ? boxes->BoundaryBox(*contour) : nullptr)
    {
        contour->m_box = *united;
        return;
    }
    contour->m_box.SetEmpty();
    for (GR_StrokeAccess const& access : boundary)
        if (!access.stroke->GetBezierPath().IsEmpty())
        {
            GR_Box2d const* const box = boxes ? boxes->Find(access.stroke) : nullptr;
            contour->m_box.Add(box ? *box : access.stroke->GetBox());
        }
}

GR_Contour* GR_Layer::GetContourBegin() const
{
    UpdateTopology();
    return m_components.empty() ? nullptr : m_components.front().get();
}

GR_Contour* GR_Layer::GetNextContour(GR_Contour* contour, bool skipChildren) const
{
    if (!contour || contour->m_layer != this)
        return nullptr;
    if (!skipChildren && !contour->m_children.empty())
        return contour->m_children.front().get();
    for (GR_Contour const* c = contour; c; c = c->m_parent)
    {
        auto const& siblings = c->GetSiblings();
        if (c->m_index + 1 < siblings.size())
            return siblings[c->m_index + 1].get();
    }
    return nullptr;
}

int GR_Layer::GetContourCount() const
{
    int count = 0;
    for (GR_Contour* c = GetContourBegin(); c; c = GetNextContour(c, false))
        ++count;
    return count;
}

GR_Layer::ComponentConstIterator GR_Layer::GetComponentBegin() const
{
    return ComponentConstIterator(GetContourBegin(), this, true);
}

GR_Contour* GR_Layer::FindComponent(GR_VectorStroke const* stroke) const
{
    if (!HasStroke(stroke))
        return nullptr;
    UpdateTopology();
    for (GR_Contour const* side : stroke->m_contours)
        if (side)
            return side->GetParentComponent();
    return nullptr;
}

GR_Contour* GR_Layer::FindContour(GR_StrokeAccess const& access) const
{
    if (!HasStroke(access.stroke))
        return nullptr;
    UpdateTopology();
    return access.stroke->m_contours[access.extremity & 1];
}

GR_Contour* GR_Layer::FindContainingContour(GR_Point2d const& point) const
{
    UpdateTopology();
    // No layer box is asked first: it walks every stroke, and a point outside it lies outside the box of
    // every contour, which is the union of its strokes' boxes.
    // Down the tree: among the components of one level, the inside contour holding the point; then among the
    // components nested in it.
    GR_Contour* found = nullptr;
    std::vector<UT_SharedPtr<GR_Contour>> const* components = &m_components;
    while (components)
    {
        GR_Contour* deeper = nullptr;
        for (UT_SharedPtr<GR_Contour> const& component : *components)
        {
            for (UT_SharedPtr<GR_Contour> const& inside : component->m_children)
                if (inside->m_box.IsContaining(point) && inside->IsContaining(point, GR_Constants::EvenOdd))
                {
                    deeper = inside.get();
                    break;
                }
            if (deeper)
                break;
        }
        if (!deeper)
            break;
        found = deeper;
        components = &deeper->m_children;
    }
    return found;
}

GR_Contour* GR_Layer::FindContainingContour(GR_Point2d const& point,
                                            std::vector<GR_VectorStroke*> const& alongRay) const
{
    UpdateTopology();
    // The inside contours on the strokes' sides, each with the contour its component lies in (null at the
    // top) and its place in the walk above: first by its component's place among its siblings, then by its
    // own.
    struct Candidate
    {
        GR_Contour* contour;
        GR_Contour* level;
        unsigned int component;
        unsigned int index;
    };
    auto const inItsList = [](GR_Contour const* contour)
    {
        auto const& siblings = contour->GetSiblings();
        return contour->m_index < siblings.size() && siblings[contour->m_index].get() == contour;
    };
    std::vector<Candidate> candidates;
    for (GR_VectorStroke const* stroke : alongRay)
    {
        if (!stroke || stroke->m_layer != this)
            continue;
        for (GR_Contour* contour : stroke->m_contours)
        {
            if (!contour || contour->m_outline || contour->m_layer != this)
                continue;
            GR_Contour const* component = contour->m_parent;
            // A contour out of the tree would be found by no walk: the whole walk answers instead.
            if (!component || !inItsList(contour) || !inItsList(component))
                return FindContainingContour(point);
            candidates.push_back(
                Candidate{contour, component->m_parent, component->m_index, contour->m_index});
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](Candidate const& a, Candidate const& b)
              { return a.component != b.component ? a.component < b.component : a.index < b.index; });
    GR_Contour* found = nullptr;
    for (;;)
    {
        GR_Contour* deeper = nullptr;
        for (Candidate const& candidate : candidates)
            if (candidate.level == found && candidate.contour->m_box.IsContaining(point) &&
                candidate.contour->IsContaining(point, GR_Constants::EvenOdd))
            {
                deeper = candidate.contour;
                break;
            }
        if (!deeper)
            break;
        found = deeper;
    }
    return found;
}

// --- stream form ---

void GR_Layer::Store(CPersistentStore& store) const
{
    store << static_cast<short>(m_type) << static_cast<unsigned int>(m_strokes.size());
    GR_StrokeData attributes;
    for (GR_VectorStroke const* stroke : m_strokes)
    {
        GR_SharedPath const* path = stroke->GetSharedPath().get();
        if (store.BeginStoreShared(path))
        {
            path->Store(store);
            store.EndStoreShared(path);
        }
        stroke->CopyAttributes(attributes);
        attributes.StoreAttributes(store);
    }
}

bool GR_Layer::IsKnownType(int type)
{
    switch (type)
    {
    case eGenericLayer:
    case ePaintLayer:
    case eBrushLayer:
    case ePencilLayer:
    case eRectangleLayer:
    case eEllipseLayer:
    case ePolylineLayer:
    case eStrokeToolLayer:
    case eCloseGapLayer:
    case eCenterLineLayer:
    case eLineLayer:
    case eSwfImportLayer:
    case eIllustratorImportLayer:
    case eVectorizerLayer:
        return true;
    default:
        return false;
    }
}

void GR_Layer::Load(CPersistentStore& store)
{
    short type = 0;
    store >> type;
    if (!IsKnownType(type))
        store.ThrowUnexpectedData();
    unsigned int const count = store.ReadCount(kMinStrokeBytes);
    std::vector<std::unique_ptr<GR_VectorStroke>> strokes;
    strokes.reserve(count);
    // Each stroke may bring a path of its own: the table of loaded objects makes room for them all at once
    // (the count is bounded by the bytes left) instead of growing path by path.
    store.GetRegisteredObjList().ReserveLoads(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        CPersistentObjBase* existing = nullptr;
        UT_SharedPtr<GR_SharedPath> path;
        if (store.BeginLoadShared(existing))
        {
            // Default-initialised: every member has its initialiser, and the path's form is read straight in.
            path = new GR_SharedPath;
            GR_LoadPath(store, path->EditPath());
            store.EndLoadShared(path.get());
        }
        else
        {
            path = dynamic_cast<GR_SharedPath*>(existing);
            if (!path)
                store.ThrowUnexpectedData();
        }
        // The attributes are read into the stroke itself (whole or not at all), rather than into a record
        // that the stroke then copies.
        auto stroke = std::make_unique<GR_VectorStroke>(path);
        stroke->LoadAttributes(store);
        strokes.push_back(std::move(stroke));
    }
    EraseAllStrokes();
    m_type = static_cast<LayerType>(type);
    // Appended as InsertStroke appends them, the change noted once for all of them: the emptied layer keeps
    // no topology to extend.
    for (std::unique_ptr<GR_VectorStroke>& stroke : strokes)
    {
        GR_VectorStroke* const added = stroke.release();
        added->m_layer = this;
        added->m_orderKey = m_nextOrderKey++;
        m_strokes.PushBack(added->m_link, added);
    }
    StrokesChanged();
}
