#pragma once
// The level tree of a scene: one flat list of nodes in pre-order, each with a depth (a node's descendants
// follow it and are deeper), per-level display flags, four visible-index groups mapping the indexes of the
// different views onto nodes, and the scene's cached frame range.

#include "AS_COVisIdx.h"
#include "AS_DopeSheetId.h"
#include "CPersistentObjBase.h"
#include "CPersistentType.h"

#include <vector>

class AS_DopeSheetLevelObj;
class CDopeSheetObj;
class ChildScannerBase;

class AS_CompositionOrder : public CPersistentObjBase
{
public:
    struct Node
    {
        Node() = default;
        Node(DopeSheetLevelId const& id, bool levelVisible, int depth, bool collapsed, bool showChildElements,
             bool sceneVisible, bool considered, bool includeChildGroups, bool noteLevel)
            : m_id(id), m_levelVisible(levelVisible), m_depth(depth), m_collapsed(collapsed),
              m_showChildElements(showChildElements), m_sceneVisible(sceneVisible), m_considered(considered),
              m_includeChildGroups(includeChildGroups), m_noteLevel(noteLevel)
        {
        }

        DopeSheetLevelId m_id;
        bool m_levelVisible = false;
        bool m_timelineVisible = true;
        int m_depth = 0;
        bool m_collapsed = false;
        bool m_showChildElements = true;
        bool m_sceneVisible = false;
        bool m_considered = true;
        bool m_includeChildGroups = true;
        bool m_noteLevel = false;
    };

    // Level kinds accepted by a group, as bits of its support mask.
    enum SupportBits : int
    {
        eSupportDrawing = 0x1,
        eSupportCamera = 0x4,
        eSupportPeg = 0x8,
        eSupportSound = 0x10,
        eSupportMedia = 0x20,
        eSupportEffect = 0x40,
        eSupportParamGroup = 0x80,
        eSupportBone = 0x100,
        eSupportSkeleton = 0x200
    };

    explicit AS_CompositionOrder(CDopeSheetObj* scene = nullptr);
    AS_CompositionOrder(AS_CompositionOrder const& other) = default;
    AS_CompositionOrder& operator=(AS_CompositionOrder const& other) = default;
    ~AS_CompositionOrder() override;

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;
    // A new top node (index 0), scene visible.
    virtual void AddLevel(DopeSheetLevelId const& id, bool levelVisible);

    // By node index.
    int GetSize() const { return static_cast<int>(m_nodes.size()); }
    DopeSheetLevelId GetLevelId(int i) const;
    int GetLevelDepth(int i) const;
    bool IsLevelVisible(int i) const;
    bool IsTimelineVisible(int i) const;
    bool IsCollapsed(int i) const;
    bool IsSceneVisible(int i) const;
    bool IsConsidered(int i) const;
    bool IncludeChildGroups(int i) const;
    bool IsNoteLevel(int i) const;
    bool IsShowChildElements(int i) const;
    void SetIncludeChildGroups(int i, bool value);
    void SetNoteLevel(int i, bool value);
    void SetConsidered(int i, bool value);
    void SetShowChildElements(int i, bool value);
    void SetCollapsed(int i, bool value);
    void SetTimelineVisible(int i, bool value);
    void SetSceneVisible(int i, bool value);
    void SetLevelVisible(int i, bool value);
    void SetVisible(AS_COVisIdx::eVisGroup group, int i, bool value);

    AS_DopeSheetLevelObj* GetLevelPtr(unsigned int i) const;
    int GetIdxFromLevelId(DopeSheetLevelId const& id) const;
    int GetParentIdx(int i) const;
    int GetParentIdx(DopeSheetLevelId const& id) const;
    bool IsParentOf(int parent, int child) const;
    bool IsAncestorOf(int ancestor, int descendant) const;
    AS_DopeSheetLevelObj* GetParent(AS_DopeSheetLevelObj const* level) const;
    // The node index of the n-th child (from 0), -2 when there are fewer.
    int GetChildIndex(int parent, int n, bool immediate) const;
    int GetChildIndex(DopeSheetLevelId const& parent, int n, bool immediate) const;

    // Visible indexes.
    int GetVisibleSize(AS_COVisIdx::eVisGroup group) const;
    bool checkVisibilityIndex(AS_COVisIdx const& index, bool strict) const;
    int GetIdxFromVisIdx(AS_COVisIdx const& index) const;
    int GetVisIdxFromIdx(AS_COVisIdx::eVisGroup group, int i) const;
    AS_COVisIdx GetVisIdxFromLevelId(AS_COVisIdx::eVisGroup group, DopeSheetLevelId const& id) const;
    AS_DopeSheetLevelObj* GetLevelVisiblePtr(AS_COVisIdx const& index) const;
    AS_DopeSheetLevelObj* GetLevelVisiblePtr(AS_COVisIdx::eVisGroup group, int index) const;
    DopeSheetLevelId GetVisibleLevelId(AS_COVisIdx const& index) const;
    bool IsNoteVisLevel(AS_COVisIdx::eVisGroup group, int index) const;
    bool IsCollapsedVisible(AS_COVisIdx const& index) const;
    void SetCollapsedVisible(AS_COVisIdx const& index, bool value);
    bool IsVisibleSceneVisible(AS_COVisIdx const& index) const;
    bool IsAncestorOfVisible(AS_COVisIdx const& ancestor, AS_COVisIdx const& descendant) const;
    bool IsSupportVisible(AS_COVisIdx::eVisGroup group, DopeSheetLevelId const& id) const;

    // Structural edits; each rebuilds the visible lists.
    void DeleteLevel(int i, bool withDescendants);
    void DeleteLevel(DopeSheetLevelId const& id);
    void ReorderLevel(int i, int target, bool before);
    void ReorderVisibleLevel(AS_COVisIdx const& index, int targetIndex, bool before);
    bool ChangeParent(int child, int parent);
    bool ChangeVisibleParent(AS_COVisIdx const& child, AS_COVisIdx const& parent);

    void SetDopeSheet(CDopeSheetObj* scene);
    CDopeSheetObj* GetDopeSheet() const { return m_scene; }
    void UpdateVisibleLevels();
    void GetFrameRange(int& first, int& last);
    void InvalidateFrameRange() { m_rangeStale = true; }
    bool IsFrameRangeStale() const { return m_rangeStale; }
    void RecalculateFrameRange();
    int CalculateCellRange() const;
    // Clears the nodes and reads them again.
    void Update(CPersistentStore& store);

    // The next node of a child scan (see ChildScannerBase); callers test IsScanComplete after each call.
    int GetNextChild(ChildScannerBase& scanner) const;

protected:
    bool IsValidIdx(int i) const { return i >= 0 && i < GetSize(); }
    // The end of the branch of node i (one past its last descendant).
    int BranchEnd(int i) const;
    static int KindBit(AS_DopeSheetLevelObj const& level);

private:
    CDopeSheetObj* m_scene;
    std::vector<Node> m_nodes;
    std::vector<int> m_exposureList;
    std::vector<int> m_drawingList;
    int m_supportMasks[4] = {1021, 1021, 1, 49};
    bool m_rangeStale = true;
    int m_firstFrame = -1;
    int m_lastFrame = -1;
};

// The scene's order.
class AS_SPCompositionOrder : public AS_CompositionOrder
{
public:
    explicit AS_SPCompositionOrder(CDopeSheetObj* scene = nullptr) : AS_CompositionOrder(scene) {}
    virtual bool ChangeParent(int child, int parent)
    {
        return AS_CompositionOrder::ChangeParent(child, parent);
    }
};

// The exposure-sheet order of old files, read and discarded.
class AS_DSCompositionOrder : public AS_CompositionOrder
{
public:
    explicit AS_DSCompositionOrder(CDopeSheetObj* scene = nullptr) : AS_CompositionOrder(scene) {}
};

// Walks the children of one node.
class ChildScannerBase
{
public:
    ChildScannerBase(AS_CompositionOrder const* order, int parent);
    virtual ~ChildScannerBase();
    virtual bool ShouldScanInside(int nodeIndex);
    virtual bool ShouldReturnChild();

    void Reset();
    void NextChild();
    void Complete();
    bool IsScanComplete() const { return m_complete; }
    int GetCurrent() const { return m_current; }
    int GetMinimumDepth() const { return m_minDepth; }

protected:
    AS_CompositionOrder const* m_order;

private:
    int m_current = -1;
    int m_parent;
    int m_minDepth = 0;
    bool m_complete = false;
};

// Every descendant in pre-order.
class AllChildScanner : public ChildScannerBase
{
public:
    using ChildScannerBase::ChildScannerBase;
};

// The direct children only.
class ImmediateChildScanner : public ChildScannerBase
{
public:
    using ChildScannerBase::ChildScannerBase;
    bool ShouldScanInside(int nodeIndex) override;
};

// Descendants, without entering pegs and parameter groups (their own node is returned).
class NoPegRecursionChildScanner : public ChildScannerBase
{
public:
    using ChildScannerBase::ChildScannerBase;
    bool ShouldScanInside(int nodeIndex) override;
};

template <> unsigned short const CPersistentType<AS_SPCompositionOrder>::s_id;
template <> unsigned short const CPersistentType<AS_DSCompositionOrder>::s_id;
