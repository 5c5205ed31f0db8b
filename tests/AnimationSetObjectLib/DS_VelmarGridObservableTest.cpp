#include "DS_VelmarGridObservable.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ds_velmar_grid_observable_test
{

namespace
{
class Recorder : public DS_VelmarGridObserverInterface
{
public:
    void OnUpdateVelmarGrid(DS_VelmarGridUpdateData const& data) override { m_records.push_back(data); }
    std::vector<DS_VelmarGridUpdateData> m_records;
};

class Drag : public DS_GridDragObject
{
};

class DropMode : public DS_GridDropMode
{
public:
    std::unique_ptr<DS_GridDropMode> Clone() const override { return std::make_unique<DropMode>(*this); }
    int m_writeMode = 1;
    int m_readMode = 1;
    bool m_copy = false;
    bool m_pegFunctions[6] = {true, true, true, true, true, true};
};

AS_COVisIdx Sheet(int index)
{
    return AS_COVisIdx(AS_COVisIdx::eExposureGroup, index);
}

void ExpectSame(DS_VelmarGridUpdateData const& got, DS_VelmarGridUpdateData const& want)
{
    EXPECT_EQ(got.m_dragObject, want.m_dragObject);
    EXPECT_EQ(got.m_kind, want.m_kind);
    EXPECT_EQ(got.m_text, want.m_text);
    EXPECT_EQ(got.m_first, want.m_first);
    EXPECT_EQ(got.m_second, want.m_second);
    EXPECT_EQ(got.m_firstPos, want.m_firstPos);
    EXPECT_EQ(got.m_secondPos, want.m_secondPos);
    EXPECT_EQ(got.m_thirdPos, want.m_thirdPos);
    EXPECT_EQ(got.m_thirdPosValue, want.m_thirdPosValue);
    EXPECT_EQ(got.m_dropMode != nullptr, want.m_dropMode != nullptr);
    EXPECT_EQ(got.m_target, want.m_target);
    EXPECT_EQ(got.m_targetValue, want.m_targetValue);
    EXPECT_EQ(got.m_firstFlag, want.m_firstFlag);
    EXPECT_EQ(got.m_secondFlag, want.m_secondFlag);
    EXPECT_EQ(got.m_thirdFlag, want.m_thirdFlag);
}
} // namespace

TEST(DS_VelmarGridObservableTest, EachActionReachesEveryObserverButItsSender)
{
    Drag drag;
    DropMode mode;
    using Send = std::function<void(DS_VelmarGridObservable&, DS_VelmarGridObserverInterface*)>;
    using Expect = std::function<void(DS_VelmarGridUpdateData&)>;
    struct Case
    {
        char const* name;
        Send send;
        Expect expect;
    };
    using D = DS_VelmarGridUpdateData;
    Case const cases[] = {
        {"grid reorder", [](auto& o, auto* s) { o.VMGGridReOrder(s, 3, 1); },
         [](D& d) { d.m_kind = D::eGridReOrder, d.m_first = 3, d.m_second = 1; }},
        {"selection", [](auto& o, auto* s) { o.VMGSelectionChange(s); },
         [](D& d) { d.m_kind = D::eSelectionChange; }},
        {"rename", [](auto& o, auto* s) { o.VMGRenameCell(s, UT_String("12"), true); },
         [](D& d) { d.m_kind = D::eRenameCell, d.m_text = UT_String("12"), d.m_thirdFlag = true; }},
        {"refresh", [](auto& o, auto* s) { o.VMGRefreshList(s); }, [](D& d) { d.m_kind = D::eRefreshList; }},
        {"visible", [](auto& o, auto* s) { o.VMLevelVisible(s, 4); },
         [](D& d) { d.m_kind = D::eLevelVisible, d.m_first = 4, d.m_second = 4; }},
        {"list reorder", [](auto& o, auto* s) { o.VMListReOrder(s, 0, 2); },
         [](D& d) { d.m_kind = D::eListReOrder, d.m_first = 0, d.m_second = 2; }},
        {"hide", [](auto& o, auto* s) { o.VMLevelHide(s, 5); },
         [](D& d) { d.m_kind = D::eLevelHide, d.m_first = 5, d.m_second = 5; }},
        {"start drag", [](auto& o, auto* s) { o.VMStartDrag(s); },
         [](D& d) { d.m_kind = D::eStartDrag, d.m_firstPos = Sheet(9), d.m_secondPos = Sheet(-1); }},
        {"drop", [&](auto& o, auto* s) { o.VMDropDrag(s, &drag, mode, true, false, Sheet(2), 17L); },
         [&](D& d)
         {
             d.m_kind = D::eDropDrag, d.m_dragObject = &drag, d.m_dropMode = mode.Clone();
             d.m_target = Sheet(2), d.m_targetValue = 17, d.m_firstFlag = true;
         }},
        {"drag exposure", [](auto& o, auto* s) { o.VMGUpdateDragExposure(s, Sheet(1), 4, Sheet(3), 8); },
         [](D& d)
         {
             d.m_kind = D::eUpdateDragExposure, d.m_thirdPos = Sheet(1), d.m_thirdPosValue = 4;
             d.m_target = Sheet(3), d.m_targetValue = 8;
         }},
        {"column size", [](auto& o, auto* s) { o.VMGChangeColumnSize(s, Sheet(0), 120); },
         [](D& d) { d.m_kind = D::eChangeColumnSize, d.m_target = Sheet(0), d.m_targetValue = 120; }},
        {"scroll", [](auto& o, auto* s) { o.VMScrollToLevel(s, 6); },
         [](D& d) { d.m_kind = D::eScrollToLevel, d.m_first = 6, d.m_second = 6; }},
        {"sound", [](auto& o, auto* s) { o.VMGImportSound(s, UT_String("/tmp/a b.wav")); },
         [](D& d) { d.m_kind = D::eImportSound, d.m_text = UT_String("/tmp/a b.wav"); }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        DS_VelmarGridObservable grid;
        // Nobody listening: nothing happens.
        c.send(grid, nullptr);

        Recorder controller;
        Recorder list;
        Recorder cells;
        grid.AddObserver(&list);
        grid.AddObserver(&controller);
        grid.AddObserver(&cells);
        c.send(grid, &controller);
        EXPECT_TRUE(controller.m_records.empty());
        DS_VelmarGridUpdateData want;
        c.expect(want);
        for (Recorder* observer : {&list, &cells})
        {
            ASSERT_EQ(observer->m_records.size(), 1u);
            ExpectSame(observer->m_records.front(), want);
        }
        // Without a sender everyone hears it.
        c.send(grid, nullptr);
        EXPECT_EQ(controller.m_records.size(), 1u);
        EXPECT_EQ(list.m_records.size(), 2u);
    }
}

TEST(DS_VelmarGridObservableTest, DropCarriesItsOwnCopyOfTheDropMode)
{
    DropMode mode;
    mode.m_writeMode = 3;
    mode.m_readMode = 0;
    mode.m_copy = true;
    mode.m_pegFunctions[4] = false;
    DS_VelmarGridObservable grid;
    Recorder observer;
    grid.AddObserver(&observer);
    grid.VMDropDrag(nullptr, nullptr, mode, false, true, AS_COVisIdx(), -1);
    mode.m_writeMode = 2;
    ASSERT_EQ(observer.m_records.size(), 1u);
    auto const* got = dynamic_cast<DropMode const*>(observer.m_records.front().m_dropMode.get());
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->m_writeMode, 3);
    EXPECT_EQ(got->m_readMode, 0);
    EXPECT_TRUE(got->m_copy);
    EXPECT_EQ(std::vector<bool>(got->m_pegFunctions, got->m_pegFunctions + 6),
              (std::vector<bool>{true, true, true, true, false, true}));
    EXPECT_EQ(observer.m_records.front().m_target, AS_COVisIdx());
    EXPECT_EQ(observer.m_records.front().m_targetValue, -1);

    // A record's copy has its own drop mode; other actions carry none (the default).
    DS_VelmarGridUpdateData copy = observer.m_records.front();
    EXPECT_NE(copy.m_dropMode.get(), got);
    EXPECT_EQ(dynamic_cast<DropMode const&>(*copy.m_dropMode).m_writeMode, 3);
    grid.VMGSelectionChange(nullptr);
    EXPECT_EQ(observer.m_records.back().m_dropMode, nullptr);
}

} // namespace ds_velmar_grid_observable_test
