// The order of render entries, merging onion frames and flattening linked scenes.

#include "AS_DopeSheetRenderData.h"
#include "AS_CameraLevelObj.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace as_dope_sheet_render_data_test
{

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// Stand-alone levels of each kind an entry can point at.
struct Levels
{
    std::unique_ptr<AS_VectorGraphicLevelObj> Drawing(int elementType)
    {
        std::unique_ptr<AS_VectorGraphicLevelObj> level(static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("D"), DopeSheetLevelId(++m_id))));
        level->SetElementType(static_cast<AS_BaseLevelElement::enElementType_t>(elementType));
        return level;
    }
    int m_id = 0;
};

LevelInfo Entry(AS_DopeSheetLevelObj* level, int index, float z = 0.0f)
{
    LevelInfo entry;
    entry.m_level = level;
    entry.m_index = index;
    entry.m_matrix.m[14] = z;
    return entry;
}

std::vector<int> Indices(AS_DopeSheetRenderData const& data)
{
    std::vector<int> indices;
    for (LevelInfo const& entry : data.GetRenderingList())
        indices.push_back(entry.m_index);
    return indices;
}
} // namespace

TEST(AS_DopeSheetRenderDataTest, DrawingsSortFarToNearByDepthRoundedTo1024thsThenByDescendingIndex)
{
    Levels levels;
    auto a = levels.Drawing(0);
    auto b = levels.Drawing(0);
    struct Case
    {
        float zFirst;
        float zSecond;
        std::vector<int> expected;
    };
    // Index 1 at zFirst, index 2 at zSecond.
    Case const cases[] = {
        {0.3f, 0.3002f, {2, 1}}, // both round to 307/1024: the later level first
        {0.3f, 0.3004f, {1, 2}}, // apart: far (small z) first
        {0.3004f, 0.3f, {2, 1}},
        {-5.0f, 5.0f, {1, 2}},
    };
    for (Case const& c : cases)
    {
        AS_DopeSheetRenderData data;
        data.Insert(Entry(a.get(), 1, c.zFirst));
        data.Insert(Entry(b.get(), 2, c.zSecond));
        EXPECT_EQ(Indices(data), c.expected) << c.zFirst << " / " << c.zSecond;
    }
}

TEST(AS_DopeSheetRenderDataTest, LevelTypesSortInTheirPrimeOrder)
{
    Levels levels;
    auto background = levels.Drawing(2);
    auto drawing = levels.Drawing(0);
    auto overlay = levels.Drawing(1);
    std::unique_ptr<AS_PegLevelObj> peg(AS_PegLevelObj::BuildPeg(UT_String("P"), DopeSheetLevelId(50), 4));
    std::unique_ptr<AS_CameraLevelObj> camera(
        AS_CameraLevelObj::BuildCamera(UT_String("C"), DopeSheetLevelId(51), 4, 640, 480));
    std::unique_ptr<AS_SkeletonLevelObj> skeleton(
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), DopeSheetLevelId(52), 4));

    EXPECT_EQ(Entry(background.get(), 0).CalculatePrimeOrder(), 0u);
    EXPECT_EQ(Entry(drawing.get(), 0).CalculatePrimeOrder(), 1u);
    EXPECT_EQ(Entry(overlay.get(), 0).CalculatePrimeOrder(), 4u);
    EXPECT_EQ(Entry(peg.get(), 0).CalculatePrimeOrder(), 2u);
    EXPECT_EQ(Entry(camera.get(), 0).CalculatePrimeOrder(), 3u);
    EXPECT_EQ(Entry(skeleton.get(), 0).CalculatePrimeOrder(), 5u);

    // Inserted in an order unlike the result; indices name the kinds.
    AS_DopeSheetRenderData data;
    data.Insert(Entry(skeleton.get(), 6));
    data.Insert(Entry(overlay.get(), 5));
    data.Insert(Entry(camera.get(), 4));
    data.Insert(Entry(peg.get(), 3));
    data.Insert(Entry(drawing.get(), 2, -100.0f));
    data.Insert(Entry(background.get(), 1, 100.0f));
    EXPECT_EQ(Indices(data), (std::vector<int>{1, 2, 3, 4, 5, 6}));

    // Depth clipping only for the staging levels that are not drawings.
    EXPECT_FALSE(Entry(drawing.get(), 0).NeedDepthClipping());
    EXPECT_FALSE(Entry(skeleton.get(), 0).NeedDepthClipping());
    EXPECT_TRUE(Entry(peg.get(), 0).NeedDepthClipping());
    EXPECT_TRUE(Entry(camera.get(), 0).NeedDepthClipping());
    EXPECT_FALSE(Entry(nullptr, 0).NeedDepthClipping());
}

TEST(AS_DopeSheetRenderDataTest, KeyedEntriesComeFirstInAscendingKeyThenIndex)
{
    Levels levels;
    auto background = levels.Drawing(2);
    auto drawing = levels.Drawing(0);
    AS_DopeSheetRenderData data;
    LevelInfo keyed = Entry(drawing.get(), 9, 50.0f);
    keyed.m_groupKey = 1;
    data.Insert(keyed);
    keyed.m_index = 7;
    data.Insert(keyed);
    keyed.m_groupKey = 2;
    keyed.m_index = 3;
    data.Insert(keyed);
    data.Insert(Entry(background.get(), 1));
    EXPECT_EQ(Indices(data), (std::vector<int>{7, 9, 3, 1}));
}

TEST(AS_DopeSheetRenderDataTest, AnEntryWithoutFiniteDepthIsNotDrawnAndLosesNoOther)
{
    Levels levels;
    std::vector<std::unique_ptr<AS_VectorGraphicLevelObj>> drawings;
    AS_DopeSheetRenderData data;
    float const nan = std::numeric_limits<float>::quiet_NaN();
    float const depths[] = {1.0f, nan, 2.0f, std::numeric_limits<float>::infinity(), 0.5f, nan, 3.0f};
    for (int i = 0; i < 7; ++i)
    {
        drawings.push_back(levels.Drawing(0));
        data.Insert(Entry(drawings.back().get(), i, depths[i]));
    }
    EXPECT_EQ(Indices(data), (std::vector<int>{4, 0, 2, 6}));
}

TEST(AS_DopeSheetRenderDataTest, MergeShiftsIndicesAndTakesOverNestedDataRecordsAndBones)
{
    Levels levels;
    auto current = levels.Drawing(0);
    auto onionLevel = levels.Drawing(0);
    auto bone = levels.Drawing(0);
    auto onlyOnion = levels.Drawing(0);

    AS_DopeSheetRenderData data;
    data.Insert(Entry(current.get(), 4, 1.0f));
    data.m_boneCol->m_bones[bone.get()].m_restingAttachX = 1.0;

    AS_DopeSheetRenderData onion;
    AS_DopeSheetRenderData* nested = onion.CreateNestedRenderData();
    AS_DopeSheetRenderData::DeformationRecord* record = onion.createDeformation();
    LevelInfo entry = Entry(onionLevel.get(), 4, 1.0f);
    entry.m_nestedData = nested;
    entry.m_deformation = record;
    onion.Insert(entry);
    onion.m_boneCol->m_bones[bone.get()].m_restingAttachX = 2.0;
    onion.m_boneCol->m_bones[onlyOnion.get()].m_restingAttachX = 3.0;

    data.Merge(onion, 10);
    EXPECT_EQ(Indices(data), (std::vector<int>{14, 4}));
    ASSERT_EQ(data.m_nestedDataList.size(), 1u);
    EXPECT_EQ(data.m_nestedDataList[0].get(), nested);
    ASSERT_EQ(data.m_deformations.size(), 1u);
    EXPECT_EQ(data.m_deformations[0].get(), record);
    EXPECT_EQ(data.m_boneCol->m_bones[bone.get()].m_restingAttachX, 1.0);
    EXPECT_EQ(data.m_boneCol->m_bones[onlyOnion.get()].m_restingAttachX, 3.0);
    EXPECT_TRUE(onion.GetRenderingList().empty());
    EXPECT_TRUE(onion.m_nestedDataList.empty());
    EXPECT_TRUE(onion.m_boneCol->m_bones.empty());
}

TEST(AS_DopeSheetRenderDataTest, ClearEmptiesEverythingButKeepsTheBoneCollection)
{
    Levels levels;
    auto drawing = levels.Drawing(0);
    AS_DopeSheetRenderData data;
    auto* collection = data.m_boneCol.get();
    data.Insert(Entry(drawing.get(), 1));
    data.CreateNestedRenderData();
    data.createDeformation();
    data.m_boneCol->m_bones[drawing.get()];
    data.UpdateBoundingCube(VS_Vector(1.0f, 2.0f, 3.0f), VS_Vector(4.0f, 5.0f, 6.0f));
    data.Clear();
    SP_Cube cube;
    data.GetBoundingCube(cube);
    EXPECT_TRUE(cube.IsEmpty());
    EXPECT_TRUE(data.GetRenderingList().empty());
    EXPECT_TRUE(data.m_nestedDataList.empty());
    EXPECT_TRUE(data.m_deformations.empty());
    EXPECT_EQ(data.m_boneCol.get(), collection);
    EXPECT_TRUE(collection->m_bones.empty());
}

TEST(AS_DopeSheetRenderDataTest, NestedRenderDataInheritsPalettesSceneAndFrame)
{
    AS_DopeSheetRenderData data;
    data.m_sceneId = AS_DopeSheetId(7);
    data.m_frame = 12;
    AS_DopeSheetRenderData* nested = data.CreateNestedRenderData();
    EXPECT_EQ(nested->m_sceneId, AS_DopeSheetId(7));
    EXPECT_EQ(nested->m_frame, 12);
    EXPECT_EQ(nested->m_paletteList, nullptr);
}

TEST(AS_DopeSheetRenderDataTest, FlattenDropsWhatLiesAtOrBehindTheCameraAndRenumbersFromTheLast)
{
    float const distance = AS_DopeSheetCompositor::CameraDistance();
    EXPECT_NEAR(distance, 9330.127f, 0.001f);

    Levels levels;
    std::vector<std::unique_ptr<AS_VectorGraphicLevelObj>> drawings;
    AS_DopeSheetRenderData data;
    AS_DopeSheetRenderData nested;
    struct Placed
    {
        float z;
        float x;
    };
    // Sorted far to near: -100, 0, 500, distance, 20000.
    Placed const placed[] = {
        {0.0f, 10.0f}, {distance, 1.0f}, {-100.0f, 3.0f}, {20000.0f, 1.0f}, {500.0f, 2.0f}};
    for (int i = 0; i < 5; ++i)
    {
        drawings.push_back(levels.Drawing(0));
        LevelInfo entry = Entry(drawings.back().get(), i + 1, placed[i].z);
        entry.m_matrix.m[12] = placed[i].x;
        entry.m_nestedData = i == 4 ? &nested : &data;
        data.Insert(entry);
    }
    LevelInfo inside = Entry(drawings[0].get(), 1, 0.0f);
    inside.m_matrix.m[14] = distance + 1.0f;
    nested.Insert(inside);

    AS_DopeSheetCompositor().FlattenAndClipMediaList(&data);

    std::vector<LevelInfo> kept(data.GetRenderingList().begin(), data.GetRenderingList().end());
    ASSERT_EQ(kept.size(), 3u);
    // Renumbered from the last kept entry backwards: the nearest gets 0.
    EXPECT_EQ(Indices(data), (std::vector<int>{2, 1, 0}));
    for (LevelInfo const& entry : kept)
        EXPECT_EQ(entry.m_matrix.m[14], 0.0f);
    // Depth 0 is scaled by exactly 1.
    EXPECT_EQ(kept[1].m_matrix.m[0], 1.0f);
    EXPECT_EQ(kept[1].m_matrix.m[12], 10.0f);
    EXPECT_FLOAT_EQ(kept[0].m_matrix.m[0], distance / (distance + 100.0f));
    EXPECT_FLOAT_EQ(kept[2].m_matrix.m[12], 2.0f * distance / (distance - 500.0f));
    // The linked data of an entry is flattened too.
    EXPECT_TRUE(nested.GetRenderingList().empty());

    AS_DopeSheetCompositor().FlattenAndClipMediaList(nullptr);
}

} // namespace as_dope_sheet_render_data_test
