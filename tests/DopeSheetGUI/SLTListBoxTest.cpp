// The light-table strip over a real scene and light table: drawings come from the exposure-sheet selection
// once each, tile clicks toggle the flags by zone, scene notifications drop and rename tiles, and a drawing
// gone without notice loses its tile at the next check.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "DS_SLTListBox.h"
#include "DS_StaticLightTableControl.h"
#include "GUT_CmdUI.h"
#include "SheetFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace slt_list_box_test
{

using sheet_test::Sheet;

class StripTest : public ::testing::Test
{
protected:
    StripTest() : sheet(2)
    {
        Sheet::SetCells(*sheet.levels[0], "a a b c");
        Sheet::SetCells(*sheet.levels[1], "x");
        strip = std::make_unique<DS_SLTListBox>(nullptr);
        strip->SetLightTableCtrl(&control);
        strip->SetAnimationSet(sheet.project.get());
        strip->resize(400, 140);
        strip->show();
    }
    ~StripTest() override { strip->SetAnimationSet(nullptr); }

    DS_StaticLightTableElement* Element(int row) const
    {
        DS_SLTListBoxItem* const tile = strip->Tile(row);
        return tile ? tile->GetElement() : nullptr;
    }
    void Click(int row, int x, int y)
    {
        QRect const rect = strip->visualItemRect(strip->item(row));
        strip->OnClicked(1, row, rect.topLeft() + QPoint(x, y));
    }

    Sheet sheet;
    DS_StaticLightTableControl control;
    std::unique_ptr<DS_SLTListBox> strip;
};

TEST_F(StripTest, TheSameSelectionTwiceAddsEachDrawingOnceAndStartsTheCheck)
{
    EXPECT_EQ(strip->objectName(), QStringLiteral("SLTListBox"));
    sheet.Select(0, 0, 3);
    EXPECT_TRUE(strip->OnAddDopeSheetSelection());
    ASSERT_EQ(strip->count(), 3);
    EXPECT_EQ(Element(0)->GetName().ToQString(), QStringLiteral("L0-a"));
    EXPECT_TRUE(strip->GetTimer().isActive());
    EXPECT_EQ(strip->GetTimer().interval(), 5000);
    strip->GetTimer().stop();
    EXPECT_TRUE(strip->OnAddDopeSheetSelection());
    EXPECT_EQ(strip->count(), 3);
    EXPECT_EQ(control.GetElements().size(), 3u);
    EXPECT_TRUE(strip->GetTimer().isActive());

    // An empty cell meets no drawing.
    sheet.Select(1, 2, 3);
    EXPECT_FALSE(strip->OnAddDopeSheetSelection());
}

TEST_F(StripTest, ATileClickTogglesVisibilityOrLayerByZone)
{
    sheet.Select(1, 0, 0);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    DS_StaticLightTableElement* const element = Element(0);
    ASSERT_NE(element, nullptr);
    EXPECT_TRUE(element->IsVisible());
    EXPECT_EQ(element->GetOverlay(), 0);
    Click(0, 10, 10);
    EXPECT_FALSE(element->IsVisible());
    Click(0, 50, 10);
    EXPECT_EQ(element->GetOverlay(), 1);
    Click(0, 30, 60);
    EXPECT_FALSE(element->IsVisible());
    EXPECT_EQ(element->GetOverlay(), 1);
    strip->grab();
}

TEST_F(StripTest, MenuCommandsWorkOnTheTileTheMenuWasOpenedOn)
{
    sheet.Select(0, 0, 3);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    GUT_CmdUI ui;
    strip->OnUpdateRemove(&ui);
    EXPECT_TRUE(ui.m_enabled);
    // Outside the tiles nothing is current: the tile commands do nothing.
    strip->OnContextMenuRequested(-1, QPoint());
    EXPECT_EQ(control.GetCurrentItem(), -1);
    strip->OnRemove();
    strip->OnHideAllOthers();
    EXPECT_EQ(strip->count(), 3);
    strip->OnContextMenuRequested(1, QPoint());
    EXPECT_EQ(control.GetCurrentItem(), 1);
    strip->OnHideAllOthers();
    EXPECT_FALSE(Element(0)->IsVisible());
    EXPECT_TRUE(Element(1)->IsVisible());
    strip->OnRemove();
    EXPECT_EQ(strip->count(), 2);
    EXPECT_EQ(control.GetElements().size(), 2u);
    strip->OnOverLayAll();
    EXPECT_EQ(Element(0)->GetOverlay(), 1);
    strip->OnRemoveAll();
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(control.GetElements().empty());
    strip->OnUpdateRemove(&ui);
    EXPECT_FALSE(ui.m_enabled);
}

TEST_F(StripTest, SceneNotificationsRenameAndDropTiles)
{
    sheet.Select(0, 0, 3);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    sheet.Select(1, 0, 0);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    ASSERT_EQ(strip->count(), 4);
    AS_DopeSheetObservable& proxy = *sheet.project->GetDopeSheetNotifProxy();

    AS_DrawingLevelObj& level = *sheet.levels[0];
    AS_DopeSheetDrawingObj* const b = level.GetDrawing(2);
    AS_DrawingKey const key = Element(1)->GetKey();
    b->SetNameSuffix(UT_String("bee"));
    proxy.NotifyDrawingLevel(nullptr, AS_DopeSheetUpdateData::eDrawingName, key, *sheet.scene, &level, b);
    EXPECT_EQ(Element(1)->GetName(), b->GetName());

    proxy.NotifyLevelList(nullptr, AS_DopeSheetUpdateData::eLevelsRemoved, *sheet.scene,
                          {sheet.levels[1]->GetLevelId()}, {sheet.levels[1]->GetCommonLevelId()});
    EXPECT_EQ(strip->count(), 3);
    proxy.NotifyDopeSheet(nullptr, AS_DopeSheetUpdateData::eSceneAboutToBeDeleted, *sheet.scene);
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(control.GetElements().empty());
    // The list is empty: the check stops.
    EXPECT_FALSE(strip->GetTimer().isActive());
}

TEST_F(StripTest, ADrawingGoneWithoutNoticeLosesItsTileAtTheNextCheck)
{
    sheet.Select(1, 0, 0);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    sheet.Select(0, 0, 0);
    ASSERT_TRUE(strip->OnAddDopeSheetSelection());
    ASSERT_EQ(strip->count(), 2);
    std::unique_ptr<AS_DopeSheetLevelObj> const taken = sheet.scene->TakeLevel(sheet.levels[1]->GetLevelId());
    strip->OnTimer();
    ASSERT_EQ(strip->count(), 1);
    EXPECT_EQ(Element(0)->GetName().ToQString(), QStringLiteral("L0-a"));
}

} // namespace slt_list_box_test
