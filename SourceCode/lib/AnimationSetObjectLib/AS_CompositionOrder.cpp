#include "AS_CompositionOrder.h"

#include "AS_BkgAutoExtention.h"
#include "AS_DopeSheetLevelObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"

#include <algorithm>
#include <climits>

template <> unsigned short const CPersistentType<AS_SPCompositionOrder>::s_id = 4;
template <> unsigned short const CPersistentType<AS_DSCompositionOrder>::s_id = 5;
static CPersistentType<AS_SPCompositionOrder> s_spOrderType("AS_SPCompositionOrder");
static CPersistentType<AS_DSCompositionOrder> s_dsOrderType("AS_DSCompositionOrder");

namespace
{
// Versions from which a node stores its show-child-elements and note flags.
constexpr int kShowChildVersion = 53;
constexpr int kNoteVersion = 63;
// A stored node is at least its id, depth and three flags.
constexpr unsigned long long kMinNodeBytes = 4 + 1 + 4 + 1 + 1;
} // namespace

AS_CompositionOrder::AS_CompositionOrder(CDopeSheetObj* scene) : m_scene(scene) {}

AS_CompositionOrder::~AS_CompositionOrder() = default;

void AS_CompositionOrder::Load(CPersistentStore& store)
{
    int const version = store.GetFileVersion();
    int count = 0;
    store >> count;
    if (count < 0)
        store.FailPastEnd();
    unsigned long long const perNode =
        kMinNodeBytes + (version >= kShowChildVersion ? 1 : 0) + (version >= kNoteVersion ? 1 : 0);
    store.RequireBytes(static_cast<unsigned long long>(count) * perNode);
    std::vector<Node> nodes(static_cast<std::size_t>(count));
    for (Node& node : nodes)
    {
        node = Node(DopeSheetLevelId(), false, 0, false, true, false, true, true, false);
        store >> node.m_id >> node.m_levelVisible >> node.m_depth >> node.m_collapsed;
        if (version >= kShowChildVersion)
            store >> node.m_showChildElements;
        store >> node.m_sceneVisible;
        if (version >= kNoteVersion)
            store >> node.m_noteLevel;
    }
    m_nodes = std::move(nodes);
    m_rangeStale = true;
    if (m_scene)
        UpdateVisibleLevels();
}

void AS_CompositionOrder::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_nodes.size());
    for (Node const& node : m_nodes)
    {
        store << node.m_id << node.m_levelVisible << node.m_depth << node.m_collapsed;
        if (store.GetFileVersion() >= kShowChildVersion)
            store << node.m_showChildElements;
        store << node.m_sceneVisible;
        if (store.GetFileVersion() >= kNoteVersion)
            store << node.m_noteLevel;
    }
}

void AS_CompositionOrder::AddLevel(DopeSheetLevelId const& id, bool levelVisible)
{
    m_nodes.insert(m_nodes.begin(), Node(id, levelVisible, 1, false, true, true, true, true, false));
    UpdateVisibleLevels();
}

// --- node fields ---

DopeSheetLevelId AS_CompositionOrder::GetLevelId(int i) const
{
    return IsValidIdx(i) ? m_nodes[i].m_id : DopeSheetLevelId();
}

int AS_CompositionOrder::GetLevelDepth(int i) const
{
    return IsValidIdx(i) ? m_nodes[i].m_depth : 0;
}

#define ZVS_NODE_FLAG(getter, setter, member)                                                                \
    bool AS_CompositionOrder::getter(int i) const                                                            \
    {                                                                                                        \
        return IsValidIdx(i) && m_nodes[i].member;                                                           \
    }                                                                                                        \
    void AS_CompositionOrder::setter(int i, bool value)                                                      \
    {                                                                                                        \
        if (IsValidIdx(i))                                                                                   \
            m_nodes[i].member = value;                                                                       \
    }

ZVS_NODE_FLAG(IsTimelineVisible, SetTimelineVisible, m_timelineVisible)
ZVS_NODE_FLAG(IsCollapsed, SetCollapsed, m_collapsed)
ZVS_NODE_FLAG(IsSceneVisible, SetSceneVisible, m_sceneVisible)
ZVS_NODE_FLAG(IsConsidered, SetConsidered, m_considered)
ZVS_NODE_FLAG(IncludeChildGroups, SetIncludeChildGroups, m_includeChildGroups)
ZVS_NODE_FLAG(IsNoteLevel, SetNoteLevel, m_noteLevel)
ZVS_NODE_FLAG(IsShowChildElements, SetShowChildElements, m_showChildElements)
#undef ZVS_NODE_FLAG

bool AS_CompositionOrder::IsLevelVisible(int i) const
{
    return IsValidIdx(i) && m_nodes[i].m_levelVisible;
}

void AS_CompositionOrder::SetLevelVisible(int i, bool value)
{
    if (!IsValidIdx(i))
        return;
    m_nodes[i].m_levelVisible = value;
    UpdateVisibleLevels();
}

void AS_CompositionOrder::SetVisible(AS_COVisIdx::eVisGroup group, int i, bool value)
{
    if (group == AS_COVisIdx::eSceneGroup)
        SetSceneVisible(i, value);
    else if (group == AS_COVisIdx::eExposureGroup)
        SetLevelVisible(i, value);
}

// --- tree ---

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelPtr(unsigned int i) const
{
    if (!m_scene || i >= m_nodes.size())
        return nullptr;
    return m_scene->GetLevelPtr(m_nodes[i].m_id);
}

int AS_CompositionOrder::GetIdxFromLevelId(DopeSheetLevelId const& id) const
{
    for (int i = 0; i < GetSize(); ++i)
        if (m_nodes[i].m_id == id)
            return i;
    return -1;
}

int AS_CompositionOrder::GetParentIdx(int i) const
{
    if (!IsValidIdx(i))
        return -1;
    for (int p = i - 1; p >= 0; --p)
        if (m_nodes[p].m_depth < m_nodes[i].m_depth)
            return p;
    return -1;
}

int AS_CompositionOrder::GetParentIdx(DopeSheetLevelId const& id) const
{
    return GetParentIdx(GetIdxFromLevelId(id));
}

bool AS_CompositionOrder::IsParentOf(int parent, int child) const
{
    return GetParentIdx(child) == parent;
}

bool AS_CompositionOrder::IsAncestorOf(int ancestor, int descendant) const
{
    // Walked as a loop: a damaged tree must not recurse without bound.
    while (true)
    {
        if (ancestor == -1 || ancestor == descendant)
            return true;
        if (descendant == -1)
            return false;
        int const parent = GetParentIdx(descendant);
        if (parent == -1)
            return false;
        descendant = parent;
    }
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetParent(AS_DopeSheetLevelObj const* level) const
{
    if (!level)
        return nullptr;
    int const parent = GetParentIdx(level->GetLevelId());
    return parent < 0 ? nullptr : GetLevelPtr(static_cast<unsigned int>(parent));
}

int AS_CompositionOrder::GetChildIndex(int parent, int n, bool immediate) const
{
    int const parentDepth = parent == -1 ? 0 : GetLevelDepth(parent);
    if (parent != -1 && !IsValidIdx(parent))
        return -2;
    int counted = 0;
    for (int i = parent + 1; i < GetSize() && m_nodes[i].m_depth > parentDepth; ++i)
    {
        if (immediate && m_nodes[i].m_depth != parentDepth + 1)
            continue;
        if (counted == n)
            return i;
        ++counted;
    }
    return -2;
}

int AS_CompositionOrder::GetChildIndex(DopeSheetLevelId const& parent, int n, bool immediate) const
{
    int const index = GetIdxFromLevelId(parent);
    return index < 0 ? -2 : GetChildIndex(index, n, immediate);
}

int AS_CompositionOrder::BranchEnd(int i) const
{
    int end = i + 1;
    while (end < GetSize() && m_nodes[end].m_depth > m_nodes[i].m_depth)
        ++end;
    return end;
}

// --- visible indexes ---

int AS_CompositionOrder::GetVisibleSize(AS_COVisIdx::eVisGroup group) const
{
    switch (group)
    {
    case AS_COVisIdx::eSceneGroup:
    case AS_COVisIdx::eAllGroup:
        return GetSize();
    case AS_COVisIdx::eDrawingGroup:
        return static_cast<int>(m_drawingList.size());
    case AS_COVisIdx::eExposureGroup:
        return static_cast<int>(m_exposureList.size());
    }
    return 0;
}

bool AS_CompositionOrder::checkVisibilityIndex(AS_COVisIdx const& index, bool strict) const
{
    if (index.m_group < AS_COVisIdx::eSceneGroup || index.m_group > AS_COVisIdx::eExposureGroup)
        return false;
    return index.m_index < GetVisibleSize(index.m_group) && index.m_index >= (strict ? 0 : -1);
}

int AS_CompositionOrder::GetIdxFromVisIdx(AS_COVisIdx const& index) const
{
    if (!checkVisibilityIndex(index, true))
        return -1;
    if (index.m_group == AS_COVisIdx::eDrawingGroup)
        return m_drawingList[index.m_index];
    if (index.m_group == AS_COVisIdx::eExposureGroup)
        return m_exposureList[index.m_index];
    return index.m_index;
}

int AS_CompositionOrder::GetVisIdxFromIdx(AS_COVisIdx::eVisGroup group, int i) const
{
    std::vector<int> const* list = nullptr;
    if (group == AS_COVisIdx::eSceneGroup || group == AS_COVisIdx::eAllGroup)
        return i;
    if (group == AS_COVisIdx::eDrawingGroup)
        list = &m_drawingList;
    else if (group == AS_COVisIdx::eExposureGroup)
        list = &m_exposureList;
    else
        return 0;
    for (std::size_t k = 0; k < list->size(); ++k)
    {
        if ((*list)[k] == i)
            return static_cast<int>(k);
        if ((*list)[k] > i)
            break;
    }
    return -1;
}

AS_COVisIdx AS_CompositionOrder::GetVisIdxFromLevelId(AS_COVisIdx::eVisGroup group,
                                                      DopeSheetLevelId const& id) const
{
    if (group == AS_COVisIdx::eSceneGroup || group == AS_COVisIdx::eAllGroup)
        return AS_COVisIdx(AS_COVisIdx::eAllGroup, GetIdxFromLevelId(id));
    std::vector<int> const* list = group == AS_COVisIdx::eDrawingGroup    ? &m_drawingList
                                   : group == AS_COVisIdx::eExposureGroup ? &m_exposureList
                                                                          : nullptr;
    if (list)
        for (std::size_t k = 0; k < list->size(); ++k)
            if (m_nodes[(*list)[k]].m_id == id)
                return AS_COVisIdx(group, static_cast<int>(k));
    return AS_COVisIdx(group, -1);
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelVisiblePtr(AS_COVisIdx const& index) const
{
    int const i = GetIdxFromVisIdx(index);
    return i < 0 ? nullptr : GetLevelPtr(static_cast<unsigned int>(i));
}

AS_DopeSheetLevelObj* AS_CompositionOrder::GetLevelVisiblePtr(AS_COVisIdx::eVisGroup group, int index) const
{
    return GetLevelVisiblePtr(AS_COVisIdx(group, index));
}

DopeSheetLevelId AS_CompositionOrder::GetVisibleLevelId(AS_COVisIdx const& index) const
{
    return GetLevelId(GetIdxFromVisIdx(index));
}

bool AS_CompositionOrder::IsNoteVisLevel(AS_COVisIdx::eVisGroup group, int index) const
{
    return IsNoteLevel(GetIdxFromVisIdx(AS_COVisIdx(group, index)));
}

bool AS_CompositionOrder::IsCollapsedVisible(AS_COVisIdx const& index) const
{
    return IsCollapsed(GetIdxFromVisIdx(index));
}

void AS_CompositionOrder::SetCollapsedVisible(AS_COVisIdx const& index, bool value)
{
    SetCollapsed(GetIdxFromVisIdx(index), value);
}

bool AS_CompositionOrder::IsVisibleSceneVisible(AS_COVisIdx const& index) const
{
    return IsSceneVisible(GetIdxFromVisIdx(index));
}

bool AS_CompositionOrder::IsAncestorOfVisible(AS_COVisIdx const& ancestor,
                                              AS_COVisIdx const& descendant) const
{
    int const a = ancestor.m_index == -1 ? -1 : GetIdxFromVisIdx(ancestor);
    return IsAncestorOf(a, GetIdxFromVisIdx(descendant));
}

int AS_CompositionOrder::KindBit(AS_DopeSheetLevelObj const& level)
{
    switch (level.GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePage:
        return eSupportDrawing;
    case AS_DopeSheetLevelType::eCamera:
        return eSupportCamera;
    case AS_DopeSheetLevelType::ePeg:
        return eSupportPeg;
    case AS_DopeSheetLevelType::eSound:
        return eSupportSound;
    case AS_DopeSheetLevelType::eMedia:
        return eSupportMedia;
    case AS_DopeSheetLevelType::eEffect:
        return eSupportEffect;
    case AS_DopeSheetLevelType::eParamGroup:
        return eSupportParamGroup;
    case AS_DopeSheetLevelType::eBone:
        return eSupportBone;
    case AS_DopeSheetLevelType::eSkeleton:
        return eSupportSkeleton;
    default:
        return 0;
    }
}

bool AS_CompositionOrder::IsSupportVisible(AS_COVisIdx::eVisGroup group, DopeSheetLevelId const& id) const
{
    if (group < AS_COVisIdx::eSceneGroup || group > AS_COVisIdx::eExposureGroup || !m_scene)
        return false;
    AS_DopeSheetLevelObj const* level = m_scene->GetLevelPtr(id);
    if (!level || (KindBit(*level) & m_supportMasks[group]) == 0)
        return false;
    return group != AS_COVisIdx::eDrawingGroup || !AS_BkgAutoExtention::GetInstance()->Contains(id);
}

// --- structural edits ---

void AS_CompositionOrder::DeleteLevel(int i, bool withDescendants)
{
    if (!IsValidIdx(i))
        return;
    int const end = BranchEnd(i);
    if (withDescendants)
        m_nodes.erase(m_nodes.begin() + i, m_nodes.begin() + end);
    else
    {
        for (int k = i + 1; k < end; ++k)
            --m_nodes[k].m_depth;
        m_nodes.erase(m_nodes.begin() + i);
    }
    UpdateVisibleLevels();
}

void AS_CompositionOrder::DeleteLevel(DopeSheetLevelId const& id)
{
    int const i = GetIdxFromLevelId(id);
    if (i >= 0)
        DeleteLevel(i, true);
}

void AS_CompositionOrder::ReorderLevel(int i, int target, bool before)
{
    if (!IsValidIdx(i) || (target != -1 && !IsValidIdx(target)))
        return;
    int const end = BranchEnd(i);
    int const size = end - i;
    // A branch cannot move inside itself.
    if (target >= i && target < end)
        return;
    std::vector<Node> branch(m_nodes.begin() + i, m_nodes.begin() + end);
    int const rootDepth = branch.front().m_depth;
    m_nodes.erase(m_nodes.begin() + i, m_nodes.begin() + end);
    int insertAt = 0;
    if (target != -1)
    {
        int const base = i < target ? target - size : target;
        if (before)
            insertAt = base;
        else
        {
            insertAt = base + 1;
            while (insertAt < GetSize() && m_nodes[insertAt].m_depth > rootDepth)
                ++insertAt;
        }
    }
    m_nodes.insert(m_nodes.begin() + insertAt, branch.begin(), branch.end());
    UpdateVisibleLevels();
}

void AS_CompositionOrder::ReorderVisibleLevel(AS_COVisIdx const& index, int targetIndex, bool before)
{
    int const i = GetIdxFromVisIdx(index);
    int const target = targetIndex == -1 ? -1 : GetIdxFromVisIdx(AS_COVisIdx(index.m_group, targetIndex));
    if (i < 0 || (targetIndex != -1 && target < 0))
        return;
    ReorderLevel(i, target, before);
}

bool AS_CompositionOrder::ChangeParent(int child, int parent)
{
    if (!IsValidIdx(child) || (parent != -1 && !IsValidIdx(parent)))
        return true;
    int const end = BranchEnd(child);
    if (parent >= child && parent < end)
        return true;
    int const size = end - child;
    std::vector<Node> branch(m_nodes.begin() + child, m_nodes.begin() + end);
    m_nodes.erase(m_nodes.begin() + child, m_nodes.begin() + end);
    int insertAt = GetSize();
    int parentDepth = 0;
    if (parent != -1)
    {
        int const base = child < parent ? parent - size : parent;
        parentDepth = m_nodes[base].m_depth;
        insertAt = base + 1;
        while (insertAt < GetSize() && m_nodes[insertAt].m_depth > parentDepth)
            ++insertAt;
    }
    int const shift = parentDepth + 1 - branch.front().m_depth;
    for (Node& node : branch)
        node.m_depth += shift;
    m_nodes.insert(m_nodes.begin() + insertAt, branch.begin(), branch.end());
    UpdateVisibleLevels();
    return true;
}

bool AS_CompositionOrder::ChangeVisibleParent(AS_COVisIdx const& child, AS_COVisIdx const& parent)
{
    if (child.m_group != AS_COVisIdx::eAllGroup)
        return false;
    int const c = GetIdxFromVisIdx(child);
    if (c < 0)
        return false;
    int const p = parent.m_index == -1 ? -1 : GetIdxFromVisIdx(parent);
    return ChangeParent(c, p);
}

void AS_CompositionOrder::SetDopeSheet(CDopeSheetObj* scene)
{
    m_scene = scene;
    UpdateVisibleLevels();
}

void AS_CompositionOrder::UpdateVisibleLevels()
{
    m_exposureList.clear();
    m_drawingList.clear();
    std::vector<Node> kept;
    kept.reserve(m_nodes.size());
    for (Node const& node : m_nodes)
    {
        AS_DopeSheetLevelObj const* level = m_scene ? m_scene->GetLevelPtr(node.m_id) : nullptr;
        if (!level)
            continue;
        int const index = static_cast<int>(kept.size());
        kept.push_back(node);
        if (!node.m_levelVisible)
            continue;
        if (KindBit(*level) & m_supportMasks[AS_COVisIdx::eExposureGroup])
            m_exposureList.push_back(index);
        if (IsSupportVisible(AS_COVisIdx::eDrawingGroup, node.m_id))
            m_drawingList.push_back(index);
    }
    m_nodes = std::move(kept);
}

void AS_CompositionOrder::GetFrameRange(int& first, int& last)
{
    if (m_rangeStale)
    {
        RecalculateFrameRange();
        m_rangeStale = false;
    }
    first = m_firstFrame;
    last = m_lastFrame;
}

void AS_CompositionOrder::RecalculateFrameRange()
{
    int first = INT_MAX;
    int last = -1;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (!m_nodes[i].m_sceneVisible)
            continue;
        AS_DopeSheetLevelObj const* level = GetLevelPtr(static_cast<unsigned int>(i));
        if (!level || level->Range() <= 0 || level->LastDrawableFrame() == -1)
            continue;
        first = std::min(first, level->FirstFrame());
        last = std::max(last, level->LastFrame());
    }
    if (last == -1)
        first = -1;
    m_firstFrame = first;
    m_lastFrame = last;
}

int AS_CompositionOrder::CalculateCellRange() const
{
    int result = -1;
    for (int i = 0; i < GetSize(); ++i)
    {
        if (!m_nodes[i].m_sceneVisible)
            continue;
        AS_DopeSheetLevelObj const* level = GetLevelPtr(static_cast<unsigned int>(i));
        if (level && level->LastFrame() != -1)
            result = std::max(result, level->LastFrame());
    }
    return result == -1 ? 0 : result;
}

void AS_CompositionOrder::Update(CPersistentStore& store)
{
    m_nodes.clear();
    Load(store);
}

int AS_CompositionOrder::GetNextChild(ChildScannerBase& scanner) const
{
    while (true)
    {
        scanner.NextChild();
        if (scanner.IsScanComplete())
            return scanner.GetCurrent();
        int current = scanner.GetCurrent();
        if (current > 0 && m_nodes[current].m_depth > scanner.GetMinimumDepth() &&
            m_nodes[current - 1].m_depth < m_nodes[current].m_depth && !scanner.ShouldScanInside(current - 1))
        {
            int const skipDepth = m_nodes[current - 1].m_depth;
            while (!scanner.IsScanComplete() && m_nodes[scanner.GetCurrent()].m_depth > skipDepth)
                scanner.NextChild();
            if (scanner.IsScanComplete())
                return scanner.GetCurrent();
            current = scanner.GetCurrent();
        }
        if (m_nodes[current].m_depth < scanner.GetMinimumDepth())
        {
            scanner.Complete();
            return scanner.GetCurrent();
        }
        if (scanner.ShouldReturnChild())
            return current;
    }
}

// --- child scanners ---

ChildScannerBase::ChildScannerBase(AS_CompositionOrder const* order, int parent)
    : m_order(order), m_parent(parent)
{
    Reset();
}

ChildScannerBase::~ChildScannerBase() = default;

bool ChildScannerBase::ShouldScanInside(int)
{
    return true;
}

bool ChildScannerBase::ShouldReturnChild()
{
    return true;
}

void ChildScannerBase::Reset()
{
    m_complete = false;
    int const size = m_order ? m_order->GetSize() : 0;
    if (m_parent == -1)
    {
        m_minDepth = 0;
        m_current = -1;
    }
    else if (m_parent < -1 || m_parent >= size)
    {
        m_parent = -1;
        m_minDepth = 9999;
        m_current = -1;
    }
    else
    {
        m_minDepth = m_order->GetLevelDepth(m_parent) + 1;
        m_current = m_parent;
    }
}

void ChildScannerBase::Complete()
{
    m_current = -1;
    m_complete = true;
}

void ChildScannerBase::NextChild()
{
    if (m_complete)
        return;
    ++m_current;
    if (!m_order || m_current >= m_order->GetSize())
    {
        m_current = -1;
        m_complete = true;
    }
}

bool ImmediateChildScanner::ShouldScanInside(int)
{
    return false;
}

bool NoPegRecursionChildScanner::ShouldScanInside(int nodeIndex)
{
    AS_DopeSheetLevelObj const* level = m_order->GetLevelPtr(static_cast<unsigned int>(nodeIndex));
    if (!level)
        return true;
    auto const type = level->GetLevelType().GetType();
    return type != AS_DopeSheetLevelType::ePeg && type != AS_DopeSheetLevelType::eParamGroup;
}
