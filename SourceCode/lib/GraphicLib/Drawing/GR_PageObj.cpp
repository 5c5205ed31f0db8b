#include "GR_PageObj.h"

#include "CPersistentStore.h"
#include "GR_BezierPath2d.h"
#include "GR_PageElementObj.h"
#include "GR_SnapData.h"
#include "GR_VectorDrawingObj.h"

#include <algorithm>
#include <limits>

template <> unsigned short const CPersistentType<GR_PageObj>::s_id = 206;
static CPersistentType<GR_PageObj> s_type("GR_PageObj");

namespace
{
// The least a stored element takes: type id, element and style ids, the pen style (type id, colour id,
// colour, width), the six matrix values and the drawing's presence flag.
constexpr unsigned long long kMinStoredElementBytes = 2 + 8 + 8 + (2 + 8 + 4 + 4) + 6 * 8 + 1;
constexpr unsigned long long kStoredIdBytes = 8;

UT_Id NoElement()
{
    return UT_Id(-1);
}
} // namespace

GR_PageObj::GR_PageObj() : m_frame(std::make_unique<GR_PageElementObj>()), m_current(NoElement())
{
    m_frame->SetOwner(this, false);
}

GR_PageObj::~GR_PageObj() = default;

GR_PageElementObj* GR_PageObj::GetPageElementByID(UT_Id const& id) const
{
    auto const found = m_elements.find(id);
    return found == m_elements.end() ? nullptr : found->second.get();
}

GR_PageElementObj* GR_PageObj::CreatePageElement(GR_VectorDrawingObj* drawing)
{
    auto element = std::make_unique<GR_PageElementObj>(drawing);
    GR_PageElementObj* created = element.get();
    // A new element has a new id: it always finds its place.
    if (AddPageElement(created, true))
        element.release();
    return created;
}

bool GR_PageObj::AddPageElement(GR_PageElementObj* element, bool front)
{
    if (!element)
        return false;
    auto const found = m_elements.find(element->GetID());
    if (found != m_elements.end())
    {
        if (found->second.get() != element)
            return false;
        // Mapped but not yet listed (restored before its order list): listing it now is what was asked.
        if (front && std::find(m_order.begin(), m_order.end(), element->GetID()) == m_order.end())
        {
            m_order.insert(m_order.begin(), element->GetID());
            UpdateModificationFlags();
        }
        return true;
    }
    m_elements.emplace(element->GetID(), std::unique_ptr<GR_PageElementObj>(element));
    element->SetOwner(this, false);
    if (front)
        m_order.insert(m_order.begin(), element->GetID());
    UpdateModificationFlags();
    return true;
}

bool GR_PageObj::DeletePageElement(GR_PageElementObj* element)
{
    if (!element)
        return false;
    auto const found = m_elements.find(element->GetID());
    if (found == m_elements.end() || found->second.get() != element)
        return false;
    UT_Id const id = element->GetID();
    std::erase(m_order, id);
    if (m_current == id)
        m_current = NoElement();
    m_elements.erase(found);
    UpdateModificationFlags();
    return true;
}

std::vector<UT_Id>::iterator GR_PageObj::FindInOrder(GR_PageElementObj const* element)
{
    if (!element || GetPageElementByID(element->GetID()) != element)
        return m_order.end();
    return std::find(m_order.begin(), m_order.end(), element->GetID());
}

unsigned int GR_PageObj::GetPageElementZOrder(GR_PageElementObj const* element) const
{
    if (!element || GetPageElementByID(element->GetID()) != element)
        return std::numeric_limits<unsigned int>::max();
    auto const found = std::find(m_order.begin(), m_order.end(), element->GetID());
    if (found == m_order.end())
        return std::numeric_limits<unsigned int>::max();
    return static_cast<unsigned int>(m_order.end() - found - 1);
}

void GR_PageObj::MoveInOrder(std::vector<UT_Id>::iterator from, std::size_t to)
{
    UT_Id const id = *from;
    m_order.erase(from);
    m_order.insert(m_order.begin() + static_cast<std::ptrdiff_t>(to), id);
    UpdateModificationFlags();
}

bool GR_PageObj::BringToFront(GR_PageElementObj const* element)
{
    auto const it = FindInOrder(element);
    if (it == m_order.end() || it == m_order.begin())
        return false;
    MoveInOrder(it, 0);
    return true;
}

bool GR_PageObj::BringForward(GR_PageElementObj const* element)
{
    auto const it = FindInOrder(element);
    if (it == m_order.end() || it == m_order.begin())
        return false;
    MoveInOrder(it, static_cast<std::size_t>(it - m_order.begin()) - 1);
    return true;
}

bool GR_PageObj::SendBackward(GR_PageElementObj const* element)
{
    auto const it = FindInOrder(element);
    if (it == m_order.end() || it + 1 == m_order.end())
        return false;
    MoveInOrder(it, static_cast<std::size_t>(it - m_order.begin()) + 1);
    return true;
}

bool GR_PageObj::SendToBack(GR_PageElementObj const* element)
{
    auto const it = FindInOrder(element);
    if (it == m_order.end() || it + 1 == m_order.end())
        return false;
    MoveInOrder(it, m_order.size() - 1);
    return true;
}

void GR_PageObj::GetIntersectingPageElements(GR_BezierPath2d const& path,
                                             std::vector<GR_PageElementObj*>& elements) const
{
    for (UT_Id const& id : m_order)
    {
        GR_PageElementObj* element = GetPageElementByID(id);
        if (element && element->IsIntersecting(path))
            elements.push_back(element);
    }
}

bool GR_PageObj::ContainsDrawing(GR_DrawingObj const* drawing) const
{
    if (!drawing)
        return false;
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [drawing](auto const& entry) { return entry.second->GetDrawing() == drawing; });
}

bool GR_PageObj::SetCurrentPageElement(GR_PageElementObj const* element)
{
    if (!element)
    {
        m_current = NoElement();
        return true;
    }
    if (GetPageElementByID(element->GetID()) != element)
        return false;
    m_current = element->GetID();
    return true;
}

bool GR_PageObj::SetCurrentPageElementByID(UT_Id const& id)
{
    if (id == NoElement())
        return SetCurrentPageElement(nullptr);
    // An id the page does not know is refused like a foreign element, not taken as "none".
    GR_PageElementObj const* element = GetPageElementByID(id);
    return element && SetCurrentPageElement(element);
}

GR_PageElementObj* GR_PageObj::GetCurrentPageElement() const
{
    return GetPageElementByID(m_current);
}

void GR_PageObj::StoreOrderList(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_order.size());
    for (UT_Id const& id : m_order)
        store << id;
}

void GR_PageObj::UpdateOrderList(CPersistentStore& store)
{
    unsigned int const count = store.ReadCount(kStoredIdBytes);
    std::vector<UT_Id> read;
    read.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        UT_Id id(-1);
        store >> id;
        read.push_back(id);
    }
    std::vector<UT_Id> order;
    std::set<UT_Id> listed;
    for (UT_Id const& id : read)
        if (m_elements.count(id) && listed.insert(id).second)
            order.push_back(id);
    for (UT_Id const& id : m_order)
        if (listed.insert(id).second)
            order.push_back(id);
    for (auto const& entry : m_elements)
        if (listed.insert(entry.first).second)
            order.push_back(entry.first);
    m_order = std::move(order);
    UpdateModificationFlags();
}

void GR_PageObj::FillSnapData(GR_SnapData& data, std::set<GR_PageElementObj const*> const& moved) const
{
    data.Clear();
    data.AddTarget(m_frame->GetWorldBBox());
    for (UT_Id const& id : m_order)
    {
        GR_PageElementObj const* element = GetPageElementByID(id);
        if (element && !moved.count(element))
            data.AddTarget(element->GetWorldBBox());
    }
}

GR_Box2d GR_PageObj::GetWorldBBox() const
{
    GR_Box2d box = m_frame->GetWorldBBox();
    for (auto const& entry : m_elements)
    {
        GR_Box2d const element = entry.second->GetWorldBBox();
        if (!element.IsEmpty())
            box.Add(element);
    }
    return box;
}

bool GR_PageObj::IsIntersecting(GR_BezierPath2d const& path) const
{
    return std::any_of(m_elements.begin(), m_elements.end(),
                       [&path](auto const& entry) { return entry.second->IsIntersecting(path); });
}

void GR_PageObj::Store(CPersistentStore& store) const
{
    store.StoreObject(&m_pageStyle);
    store.StoreObject(m_frame.get());
    // Elements not (yet) listed go after the listed ones, so that nothing the page holds is lost.
    std::vector<GR_PageElementObj const*> elements;
    for (UT_Id const& id : m_order)
        if (GR_PageElementObj const* element = GetPageElementByID(id))
            elements.push_back(element);
    for (auto const& entry : m_elements)
        if (std::find(m_order.begin(), m_order.end(), entry.first) == m_order.end())
            elements.push_back(entry.second.get());
    store << static_cast<unsigned int>(elements.size());
    for (GR_PageElementObj const* element : elements)
        store.StoreObject(element);
    store << m_current;
}

void GR_PageObj::Load(CPersistentStore& store)
{
    GR_PageStyle style;
    store.LoadObject(&style);
    auto frame = std::make_unique<GR_PageElementObj>();
    store.LoadObject(frame.get());
    unsigned int const count = store.ReadCount(kMinStoredElementBytes);
    std::map<UT_Id, std::unique_ptr<GR_PageElementObj>> elements;
    std::vector<UT_Id> order;
    order.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        auto element = std::make_unique<GR_PageElementObj>();
        store.LoadObject(element.get());
        UT_Id const id = element->GetID();
        // Two elements of one id would make the order list ambiguous.
        if (!elements.emplace(id, std::move(element)).second)
            store.ThrowUnexpectedData();
        order.push_back(id);
    }
    UT_Id current(-1);
    store >> current;

    m_pageStyle = style;
    m_frame = std::move(frame);
    m_frame->SetOwner(this, false);
    m_elements = std::move(elements);
    for (auto const& entry : m_elements)
        entry.second->SetOwner(this, false);
    m_order = std::move(order);
    m_current = m_elements.count(current) ? current : NoElement();
}
