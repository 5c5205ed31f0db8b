#include "GR_PenStyleManager.h"
#include "GR_GlobalElementStyleObservable.h"
#include "GR_GlobalPenStyleObservable.h"

#include <gtest/gtest.h>

#include <vector>

namespace gr_pen_style_manager_test
{

namespace
{

class PenObserver : public GR_PenStyleObserverInterface
{
public:
    void OnUpdatePenstyleEditor(OB_PenStyleUpdateData const& data) override { updates.push_back(data); }
    std::vector<OB_PenStyleUpdateData> updates;
};

class StyleObserver : public GR_ElementStyleObserverInterface
{
public:
    void OnUpdateElementStyleEditor(OB_ElementStyleUpdateData const& data) override
    {
        updates.push_back(data);
    }
    std::vector<OB_ElementStyleUpdateData> updates;
};

CPenStyle Named(char const* name, unsigned int maximum)
{
    return CPenStyle(1, maximum, 2, CPenStyle::eRound, UT_String(name));
}

} // namespace

TEST(GR_PenStyleManagerTest, TheBrushIsCurrentFromTheStart)
{
    GR_GlobalPenStyleObservable subject;
    PenObserver observer;
    subject.AddObserver(&observer);
    GR_PenStyleManager manager(subject);
    EXPECT_EQ(subject.GetCurrentPenStyle(), &manager.GetBrushStyle());
    EXPECT_FALSE(manager.IsEraserCurrent());
    EXPECT_TRUE(observer.updates.empty());
    EXPECT_TRUE(manager.GetBrushStyle() == CPenStyle());
}

TEST(GR_PenStyleManagerTest, SwitchingNotifiesOnceWithTheSwitchKindAndNoApplyFlag)
{
    GR_GlobalPenStyleObservable subject;
    GR_PenStyleManager manager(subject);
    PenObserver first;
    PenObserver second;
    subject.AddObserver(&first);
    subject.AddObserver(&second);

    manager.switchToEraserStyle();
    EXPECT_EQ(subject.GetCurrentPenStyle(), &manager.GetEraserStyle());
    manager.switchToEraserStyle();
    manager.switchToBrushStyle();
    manager.switchToBrushStyle();
    EXPECT_EQ(subject.GetCurrentPenStyle(), &manager.GetBrushStyle());

    ASSERT_EQ(first.updates.size(), 2u) << "switching to the style in use tells nobody";
    EXPECT_EQ(second.updates.size(), 2u);
    for (OB_PenStyleUpdateData const& data : first.updates)
    {
        EXPECT_EQ(data.m_kind, OB_PenStyleUpdateData::eBrushEraserSwitch);
        for (bool apply : data.m_apply)
            EXPECT_FALSE(apply) << "a switch restyles nothing";
        EXPECT_EQ(data.m_status, OB_PenStyleUpdateData::eSingleChange);
    }
}

TEST(GR_PenStyleManagerTest, InitPenStylesGoesBackToDefaultsWithTheBrushCurrent)
{
    GR_GlobalPenStyleObservable subject;
    GR_PenStyleManager manager(subject);
    manager.GetBrushStyle() = Named("Ink", 30);
    manager.switchToEraserStyle();
    PenObserver observer;
    subject.AddObserver(&observer);
    manager.InitPenStyles();
    EXPECT_EQ(subject.GetCurrentPenStyle(), &manager.GetBrushStyle());
    EXPECT_FALSE(manager.IsEraserCurrent());
    EXPECT_TRUE(manager.GetBrushStyle() == CPenStyle());
    EXPECT_TRUE(observer.updates.empty());
}

TEST(GR_PenStyleManagerTest, NameTestsAreExact)
{
    GR_GlobalPenStyleObservable subject;
    GR_PenStyleManager manager(subject);
    manager.GetBrushStyle() = Named("Pen 1", 5);
    manager.GetEraserStyle() = Named("Pen 3", 12);
    EXPECT_TRUE(manager.isBrushPenStyle(Named("Pen 1", 99)));
    EXPECT_FALSE(manager.isBrushPenStyle(Named("pen 1", 5)));
    EXPECT_TRUE(manager.isEraserPenStyle(Named("Pen 3", 1)));
    EXPECT_FALSE(manager.isEraserPenStyle(Named("Pen 1", 5)));
}

TEST(GR_PenStyleManagerTest, DeletingAStylesPenSwapsInTheOtherStyle)
{
    struct Case
    {
        char const* deleted;
        unsigned int brushMax;
        unsigned int eraserMax;
    };
    Case const cases[] = {
        {"Brush", 40, 40},  // the brush takes the eraser's values
        {"Eraser", 10, 10}, // the eraser takes the brush's values
        {"Other", 10, 40},  // nothing changes
    };
    for (Case const& c : cases)
    {
        GR_GlobalPenStyleObservable subject;
        GR_PenStyleManager manager(subject);
        manager.GetBrushStyle() = Named("Brush", 10);
        manager.GetEraserStyle() = Named("Eraser", 40);
        manager.styleWasDelete(Named(c.deleted, 1));
        EXPECT_EQ(manager.GetBrushStyle().GetMaxThickness(), c.brushMax) << c.deleted;
        EXPECT_EQ(manager.GetEraserStyle().GetMaxThickness(), c.eraserMax) << c.deleted;
    }

    // The deleted pen may be the brush style itself.
    GR_GlobalPenStyleObservable subject;
    GR_PenStyleManager manager(subject);
    manager.GetBrushStyle() = Named("Brush", 10);
    manager.GetEraserStyle() = Named("Eraser", 40);
    manager.styleWasDelete(manager.GetBrushStyle());
    EXPECT_EQ(manager.GetBrushStyle().GetName(), UT_String("Eraser"));
    EXPECT_EQ(manager.GetEraserStyle().GetName(), UT_String("Eraser"));
}

TEST(GR_PenStyleManagerTest, AGoneManagerLeavesNoCurrentPenBehind)
{
    GR_GlobalPenStyleObservable subject;
    {
        GR_PenStyleManager manager(subject);
    }
    EXPECT_EQ(subject.GetCurrentPenStyle(), nullptr);

    CPenStyle foreign;
    {
        GR_PenStyleManager manager(subject);
        subject.SetCurrentPenStyle(&foreign);
    }
    EXPECT_EQ(subject.GetCurrentPenStyle(), &foreign) << "a pen set by someone else stays";
}

TEST(GR_PenStyleManagerTest, TheProgramsManagerWorksOnTheProgramsSubject)
{
    GR_PenStyleManager& manager = GR_GlobalPenStyleManager::Instance();
    EXPECT_EQ(&manager, &GR_PenStyleManager::Instance());
    manager.InitPenStyles();
    EXPECT_EQ(GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle(), &manager.GetBrushStyle());
}

TEST(GR_PenStyleObservableTest, SenderIsSkippedAndRecordsCarryEveryField)
{
    GR_GlobalPenStyleObservable subject;
    PenObserver a;
    PenObserver b;
    subject.AddObserver(&a);
    subject.AddObserver(&b);
    OB_PenStyleUpdateData const data(OB_PenStyleUpdateData::eColorChanged, true, false, true, false,
                                     OB_PenStyleUpdateData::eMiddleOfSeries, 0);
    subject.UpdateAllObserver(&a, data);
    EXPECT_TRUE(a.updates.empty());
    ASSERT_EQ(b.updates.size(), 1u);
    EXPECT_EQ(b.updates[0].m_kind, 2);
    EXPECT_TRUE(b.updates[0].m_apply[0]);
    EXPECT_FALSE(b.updates[0].m_apply[1]);
    EXPECT_TRUE(b.updates[0].m_apply[2]);
    EXPECT_FALSE(b.updates[0].m_apply[3]);
    EXPECT_EQ(b.updates[0].m_status, 2);
    EXPECT_EQ(b.updates[0].m_listFlag, 0);
}

TEST(GR_ElementStyleObservableTest, StyleIdsPerKindAndTheCurrentKind)
{
    GR_GlobalElementStyleObservable subject;
    EXPECT_EQ(subject.GetCurrentType(), 0);
    EXPECT_EQ(subject.GetCurrentStyleId(), UT_Id(-1));
    subject.SetStyleId(0, UT_Id(100));
    subject.SetStyleId(1, UT_Id(200));
    EXPECT_EQ(subject.GetCurrentStyleId(), UT_Id(100));
    subject.SetCurrentType(1);
    EXPECT_EQ(subject.GetCurrentStyleId(), UT_Id(200));
    EXPECT_EQ(subject.GetStyleId(7), UT_Id(-1));

    StyleObserver tools;
    StyleObserver editor;
    subject.AddObserver(&tools);
    subject.AddObserver(&editor);
    subject.UpdateAllObserver(&tools, OB_ElementStyleUpdateData(UT_Id(200), true));
    EXPECT_TRUE(tools.updates.empty());
    ASSERT_EQ(editor.updates.size(), 1u);
    EXPECT_EQ(editor.updates[0].m_styleId, UT_Id(200));
    EXPECT_TRUE(editor.updates[0].m_reportOnly);
    EXPECT_EQ(&GR_GlobalElementStyleObservable::Instance(), &GR_GlobalElementStyleObservable::Instance());
}

} // namespace gr_pen_style_manager_test
