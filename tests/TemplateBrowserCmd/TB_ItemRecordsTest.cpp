// The browser's shared records: identifiers, the shared empty record, the kinds of record and the lookups
// the panes make over a real project and real library nodes.

#include "TB_ItemRecords.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "TB_CatalogRootNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace tb_item_records_test
{

TEST(TB_ItemCol, IdentifiersStartAtTwoAndAreNeverReused)
{
    TB_ItemCol items;
    EXPECT_EQ(items.Add(TB_ItemElem()), 2);
    EXPECT_EQ(items.Add(TB_ItemElem()), 3);
    items.RemoveItem(2);
    EXPECT_EQ(items.Add(TB_ItemElem()), 4);
    items.RemoveItem(99); // not held: ignored
    EXPECT_EQ(items.Size(), 2u);
}

TEST(TB_ItemCol, MissingIdentifiersGiveTheSharedEmptyRecord)
{
    TB_ItemCol items;
    TB_CatalogRootNode root(UT_String("Root"));
    TB_ItemId const id = items.Add(TB_ItemElem(&root));
    items.RemoveItem(id);
    for (TB_ItemId const missing : {0, id, 77})
    {
        TB_ItemElem const& empty = items.At(missing);
        EXPECT_EQ(&empty, &TB_ItemCol::Empty()) << missing;
        EXPECT_EQ(empty.GetNode(), nullptr);
        EXPECT_EQ(empty.GetAnimationSet(), nullptr);
        EXPECT_EQ(empty.GetSceneId().GetId(), -1);
        EXPECT_EQ(empty.GetLevelId().GetId(), -1);
        EXPECT_EQ(empty.GetDrawingId().GetId(), -1);
        EXPECT_TRUE(empty.IsLocked());
        EXPECT_FALSE(empty.IsProjectRoot());
    }
}

class ProjectRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* scene = new CDopeSheetObj();
        m_sceneId = m_set.GetNextDopeSheetId();
        scene->Initialize(m_sceneId, UT_String("S1"), m_set.GetMainPaletteList());
        m_set.AddDopeSheet(scene, -1);
        m_set.GetMainPaletteList()->AddNewScene(m_sceneId);
        m_level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene->GetNextLevelId()));
        scene->AddLevel(m_level, false);
        m_drawing = m_level->CreateDopeSheetDrawingObj(UT_String("1"));
    }

    CAnimationSetObj m_set;
    AS_DopeSheetId m_sceneId;
    AS_VectorGraphicLevelObj* m_level = nullptr;
    AS_DopeSheetDrawingObj* m_drawing = nullptr;
};

TEST_F(ProjectRecords, KindsAndLookupsFollowTheFields)
{
    AS_CommonLevelId const none;
    TB_ItemElem const project(&m_set, AS_DopeSheetId(), none);
    TB_ItemElem const scene(&m_set, m_sceneId, none);
    TB_ItemElem const level(&m_set, m_sceneId, m_level->GetLevelId());
    TB_ItemElem const drawing(level, m_drawing->GetDrawingId());
    TB_ItemElem const media(&m_set, AS_DopeSheetId(5), UT_Id(12345));

    struct Row
    {
        char const* name;
        TB_ItemElem const& record;
        bool projectRoot, dopeSheet, isLevel, isDrawing, isMedia;
    } const rows[] = {
        {"project", project, true, false, false, false, false},
        {"scene", scene, false, true, false, false, false},
        {"level", level, false, false, true, false, false},
        {"drawing", drawing, false, false, false, true, false},
        {"media", media, false, false, false, false, true},
    };
    for (Row const& row : rows)
    {
        EXPECT_EQ(row.record.IsProjectRoot(), row.projectRoot) << row.name;
        EXPECT_EQ(row.record.IsDopeSheet(), row.dopeSheet) << row.name;
        EXPECT_EQ(row.record.IsLevel(), row.isLevel) << row.name;
        EXPECT_EQ(row.record.IsDrawing(), row.isDrawing) << row.name;
        EXPECT_EQ(row.record.IsMedia(), row.isMedia) << row.name;
        EXPECT_TRUE(row.record.IsLocked()) << row.name << ": project records are locked";
        EXPECT_FALSE(row.record.IsLibrary()) << row.name;
    }
    EXPECT_EQ(scene.GetDopeSheet(), m_set.GetDopeSheet(m_sceneId));
    EXPECT_EQ(level.GetLevel(), m_level);
    EXPECT_EQ(level.GetDrawingLevel(), m_level);
    EXPECT_EQ(drawing.GetDrawingObj(), m_drawing);
    EXPECT_EQ(scene.GetLevel(), nullptr);
    // A media object the manager does not hold carries no scene.
    EXPECT_EQ(media.GetMediaObj(), nullptr);
    EXPECT_EQ(media.GetDopeSheet(), nullptr);
    // The drawing record copies the level's project, scene and level; equality ignores nothing else.
    EXPECT_FALSE(drawing.Equal(level));
    EXPECT_TRUE(TB_ItemElem(level, m_drawing->GetDrawingId()).Equal(drawing));
}

TEST_F(ProjectRecords, PredicatesMatchTheirPairs)
{
    TB_ItemCol items;
    AS_CommonLevelId const none;
    TB_ItemId const media = items.Add(TB_ItemElem(&m_set, AS_DopeSheetId(5), UT_Id(77)));
    TB_ItemId const scene = items.Add(TB_ItemElem(&m_set, m_sceneId, none));
    TB_ItemId const level = items.Add(TB_ItemElem(&m_set, m_sceneId, m_level->GetLevelId()));

    // The media record of scene 5 is that scene's record, though it is no scene record itself.
    EXPECT_EQ(items.FindIf(TB_EqualSceneId(AS_DopeSheetId(5))), media);
    EXPECT_FALSE(items.At(media).IsDopeSheet());
    EXPECT_EQ(items.FindIf(TB_EqualSceneId(m_sceneId)), scene);
    EXPECT_EQ(items.FindIf(TB_EqualLevelId(m_sceneId, m_level->GetLevelId())), level);
    // With level -1 the level predicate finds the scene's own record.
    EXPECT_EQ(items.FindIf(TB_EqualLevelId(m_sceneId, none)), scene);
    EXPECT_EQ(items.FindIf(TB_EqualAllId(TB_ItemElem(&m_set, m_sceneId, m_level->GetLevelId()))), level);
}

TEST(TB_ItemCol, FindGivesTheSmallestIdentifierOfANodeShownTwice)
{
    TB_ItemCol items;
    TB_CatalogRootNode root(UT_String("Root"));
    TB_CatalogRootNode other(UT_String("Other"));
    items.Add(TB_ItemElem(&other));
    TB_ItemId const first = items.Add(TB_ItemElem(&root));
    items.Add(TB_ItemElem(&root));
    EXPECT_EQ(items.Find(root.GetId()), first);
    EXPECT_EQ(items.FindIf(TB_EqualGUID(root.GetId())), first);
    EXPECT_EQ(items.Find(UT_Id(0)), 0);
    EXPECT_EQ(items.At(first).GetCatalogNode(), &root);
    EXPECT_EQ(items.At(first).GetGuid(), root.GetId());
    EXPECT_FALSE(items.At(first).IsLocked());
}

} // namespace tb_item_records_test
