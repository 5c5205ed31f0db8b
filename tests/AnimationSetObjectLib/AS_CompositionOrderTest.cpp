#include "AS_CompositionOrder.h"

#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "SceneTestSupport.h"
#include "StandInCamera.h"

#include <gtest/gtest.h>

#include <string>

namespace as_composition_order_test
{

using namespace scene_test;

namespace
{
// A scene whose levels are named by one letter each; the order is set from a text such as "A a1 B" where the
// depth is the name's length.
class OrderFixture
{
public:
    explicit OrderFixture(std::vector<std::string> const& names)
    {
        m_scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
        // Added in reverse: each new level goes to the top.
        for (auto it = names.rbegin(); it != names.rend(); ++it)
            AddVectorLevel(m_scene, it->c_str());
        AS_SPCompositionOrder& order = Order();
        for (int i = 0; i < order.GetSize(); ++i)
        {
            int const depth = static_cast<int>(names[static_cast<std::size_t>(i)].size());
            if (depth > 1)
                order.ChangeParent(i, FindParent(i, depth));
        }
    }

    AS_SPCompositionOrder& Order() { return *m_scene.GetSPCompositionOrder(); }

    // Names with their depths as "name:depth", in order.
    std::string Shape()
    {
        std::string shape;
        for (int i = 0; i < Order().GetSize(); ++i)
        {
            if (!shape.empty())
                shape += ' ';
            shape += Order().GetLevelPtr(static_cast<unsigned int>(i))->GetLevelName().utf8();
            shape += ':' + std::to_string(Order().GetLevelDepth(i));
        }
        return shape;
    }

    int Index(char const* name)
    {
        for (int i = 0; i < Order().GetSize(); ++i)
            if (Order().GetLevelPtr(static_cast<unsigned int>(i))->GetLevelName() == UT_String(name))
                return i;
        return -1;
    }

    CDopeSheetObj m_scene;

private:
    int FindParent(int i, int depth)
    {
        for (int p = i - 1; p >= 0; --p)
            if (Order().GetLevelDepth(p) == depth - 1)
                return p;
        return -1;
    }
};
} // namespace

TEST(AS_CompositionOrderTest, ReorderMovesBranchesBeforeOrAfterTheTarget)
{
    struct Case
    {
        std::vector<std::string> start;
        char const* moved;
        char const* target;
        bool before;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {{"A", "B", "C"}, "A", "C", true, "B:1 A:1 C:1"},
        {{"A", "B", "C"}, "A", "C", false, "B:1 C:1 A:1"},
        {{"A", "B", "C"}, "C", "A", true, "C:1 A:1 B:1"},
        {{"A", "aa", "B"}, "A", "B", false, "B:1 A:1 aa:2"},
        {{"A", "B", "bb", "C"}, "A", "B", false, "B:1 bb:2 A:1 C:1"},
        {{"A", "B", "C"}, "A", "A", true, "A:1 B:1 C:1"},
    };
    for (Case const& c : cases)
    {
        OrderFixture fixture(c.start);
        fixture.Order().ReorderLevel(fixture.Index(c.moved), fixture.Index(c.target), c.before);
        EXPECT_EQ(fixture.Shape(), c.expected) << c.moved << " to " << c.target;
    }
}

TEST(AS_CompositionOrderTest, ParentingAndDeletingBranches)
{
    {
        OrderFixture fixture({"A", "aa", "B"});
        EXPECT_EQ(fixture.Shape(), "A:1 aa:2 B:1");
        EXPECT_EQ(fixture.Order().GetParentIdx(1), 0);
        fixture.Order().ChangeParent(fixture.Index("B"), fixture.Index("A"));
        EXPECT_EQ(fixture.Shape(), "A:1 aa:2 B:2");
        fixture.Order().ChangeParent(fixture.Index("aa"), -1);
        EXPECT_EQ(fixture.Shape(), "A:1 B:2 aa:1");
        // A parent inside the moved branch changes nothing.
        fixture.Order().ChangeParent(fixture.Index("A"), fixture.Index("B"));
        EXPECT_EQ(fixture.Shape(), "A:1 B:2 aa:1");
    }
    {
        OrderFixture fixture({"P", "pa", "pb", "Q"});
        fixture.Order().DeleteLevel(fixture.Index("P"), false);
        EXPECT_EQ(fixture.Shape(), "pa:1 pb:1 Q:1");
    }
    {
        OrderFixture fixture({"P", "pa", "pb", "Q"});
        fixture.Order().DeleteLevel(fixture.m_scene.GetLevelPtr(fixture.Order().GetLevelId(0))->GetLevelId());
        EXPECT_EQ(fixture.Shape(), "Q:1");
    }
}

TEST(AS_CompositionOrderTest, ChildScannersAndAncestry)
{
    OrderFixture fixture({"P", "pa", "paa", "pb", "Q"});
    AS_SPCompositionOrder& order = fixture.Order();
    auto scan = [&order](ChildScannerBase& scanner)
    {
        std::vector<int> found;
        for (int i = order.GetNextChild(scanner); !scanner.IsScanComplete(); i = order.GetNextChild(scanner))
            found.push_back(i);
        return found;
    };
    ImmediateChildScanner immediate(&order, 0);
    EXPECT_EQ(scan(immediate), (std::vector<int>{1, 3}));
    AllChildScanner all(&order, 0);
    EXPECT_EQ(scan(all), (std::vector<int>{1, 2, 3}));
    ImmediateChildScanner top(&order, -1);
    EXPECT_EQ(scan(top), (std::vector<int>{0, 4}));
    AllChildScanner outside(&order, 99);
    EXPECT_TRUE(scan(outside).empty());

    EXPECT_EQ(order.GetChildIndex(0, 1, true), 3);
    EXPECT_EQ(order.GetChildIndex(0, 1, false), 2);
    EXPECT_EQ(order.GetChildIndex(0, 3, false), -2);
    EXPECT_TRUE(order.IsAncestorOf(0, 2));
    EXPECT_TRUE(order.IsAncestorOf(-1, 4));
    EXPECT_FALSE(order.IsAncestorOf(4, 2));
    EXPECT_EQ(order.GetParentIdx(99), -1);
}

TEST(AS_CompositionOrderTest, FrameRangeOfEmptyAndFilledLevels)
{
    OrderFixture fixture({"A", "B"});
    AS_SPCompositionOrder& order = fixture.Order();
    int first = 0;
    int last = 0;
    order.GetFrameRange(first, last);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(order.CalculateCellRange(), 0);

    auto* a = static_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(0));
    auto* b = static_cast<AS_DrawingLevelObj*>(order.GetLevelPtr(1));
    a->SetCellDrawingId(a->CreateDrawing(), 3, 2);
    b->SetCellDrawingId(b->CreateDrawing(), 7, 1);
    // Cached until marked stale.
    order.GetFrameRange(first, last);
    EXPECT_EQ(last, -1);
    fixture.m_scene.InvalidateFrameRange();
    order.GetFrameRange(first, last);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(last, 7);
    // A level that takes no part in the scene does not count.
    order.SetSceneVisible(1, false);
    order.InvalidateFrameRange();
    order.GetFrameRange(first, last);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(order.CalculateCellRange(), 4);
}

TEST(AS_CompositionOrderTest, VisibleGroupsListTheLevelsTheyAccept)
{
    SceneFixture fixture;
    StandInCameraScope cameras;
    CDopeSheetObj scene;
    scene.Initialize(AS_DopeSheetId(1), UT_String("S"), nullptr);
    AddVectorLevel(scene, "Draw");
    scene.AddLevel(new StandInCamera(UT_String("Cam"), scene.GetNextLevelId(), 0, 0, 0), false);
    AddVectorLevel(scene, "Hidden");
    AS_SPCompositionOrder& order = *scene.GetSPCompositionOrder();
    order.SetLevelVisible(0, false);
    // Order: Hidden, Cam, Draw.
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eAllGroup), 3);
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eExposureGroup), 1);
    EXPECT_EQ(order.GetVisibleSize(AS_COVisIdx::eDrawingGroup), 1);
    EXPECT_EQ(order.GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eExposureGroup, 0)), 2);
    EXPECT_EQ(order.GetVisIdxFromIdx(AS_COVisIdx::eExposureGroup, 1), -1);
    EXPECT_EQ(order.GetVisIdxFromLevelId(AS_COVisIdx::eDrawingGroup, order.GetLevelId(2)).m_index, 0);
    EXPECT_EQ(order.GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, 1), nullptr);
    EXPECT_EQ(order.GetIdxFromVisIdx(AS_COVisIdx(AS_COVisIdx::eExposureGroup, -1)), -1);
    EXPECT_TRUE(order.checkVisibilityIndex(AS_COVisIdx(AS_COVisIdx::eExposureGroup, -1), false));
    EXPECT_FALSE(order.checkVisibilityIndex(AS_COVisIdx(static_cast<AS_COVisIdx::eVisGroup>(7), 0), false));
    EXPECT_TRUE(order.IsSupportVisible(AS_COVisIdx::eAllGroup, order.GetLevelId(1)));
    EXPECT_FALSE(order.IsSupportVisible(AS_COVisIdx::eExposureGroup, order.GetLevelId(1)));
}

TEST(AS_CompositionOrderTest, NodesRoundTripAndOldNodesTakeDefaults)
{
    OrderFixture fixture({"A", "aa", "B"});
    AS_SPCompositionOrder& order = fixture.Order();
    order.SetNoteLevel(2, true);
    order.SetShowChildElements(0, false);
    order.SetCollapsed(0, true);
    for (int version : {52, 62, 68})
    {
        DB_MemFile memory;
        {
            CPersistentStore store(&memory, true);
            store.SetFileVersion(version);
            order.Store(store);
        }
        memory.Reset();
        CPersistentStore store(&memory, true);
        store.SetFileVersion(version);
        AS_SPCompositionOrder read(&fixture.m_scene);
        read.Load(store);
        EXPECT_EQ(memory.BytesLeft(), 0u) << version;
        ASSERT_EQ(read.GetSize(), 3) << version;
        EXPECT_EQ(read.GetLevelDepth(1), 2);
        EXPECT_TRUE(read.IsCollapsed(0));
        EXPECT_EQ(read.IsShowChildElements(0), version < 53) << version;
        EXPECT_EQ(read.IsNoteLevel(2), version >= 63) << version;
    }
}

TEST(AS_CompositionOrderTest, CellCoordinatesCompareFrameAndIndexOnly)
{
    EXPECT_EQ(CSelection(5, AS_COVisIdx(AS_COVisIdx::eAllGroup, 3)),
              CSelection(5, AS_COVisIdx(AS_COVisIdx::eExposureGroup, 3)));
    EXPECT_NE(CSelection(5, AS_COVisIdx(AS_COVisIdx::eAllGroup, 3)),
              CSelection(6, AS_COVisIdx(AS_COVisIdx::eAllGroup, 3)));
    CSelection const origin;
    EXPECT_EQ(origin.m_frame, 0);
    EXPECT_EQ(origin.m_idx.m_group, AS_COVisIdx::eAllGroup);
    EXPECT_EQ(origin.m_idx.m_index, 0);
}

TEST(AS_CompositionOrderTest, CountsBeyondTheBytesFailBeforeAllocating)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        store << 0x7FFFFFFF;
    }
    memory.Reset();
    CPersistentStore store(&memory, true);
    AS_SPCompositionOrder order;
    EXPECT_THROW(order.Load(store), DB_Exception);
    EXPECT_EQ(order.GetSize(), 0);
}

} // namespace as_composition_order_test
