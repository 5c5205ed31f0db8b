// Composing scenes: visibility, transforms, colour transforms, effect groups, staging levels and media
// links, on a real scene.

#include "AS_DopeSheetCompositor.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CInterpolation.h"
#include "FX_Effects.h"
#include "RendTestSupport.h"
#include "SP_Cube.h"

#include <gtest/gtest.h>

#include <vector>

namespace as_dope_sheet_compositor_test
{

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

class CompositorTest : public ::testing::Test
{
protected:
    AS_SPCompositionOrder* Order() { return m_fixture.m_scene->GetSPCompositionOrder(); }

    void Compose(int frame = 0, DopeSheetLevelId const& edited = DopeSheetLevelId(-1),
                 bool scenePlanning = true, bool allPegs = false, AS_CameraLevelObj* camera = nullptr)
    {
        m_compositor.Compose(&m_data, Order(), frame, edited, camera, scenePlanning, allPegs, false, true,
                             VL_ViewType::eCameraView);
    }

    LevelInfo const* Find(AS_DopeSheetRenderData const& data, AS_DopeSheetLevelObj const* level) const
    {
        for (LevelInfo const& entry : data.GetRenderingList())
            if (entry.m_level == level)
                return &entry;
        return nullptr;
    }
    LevelInfo const* Find(AS_DopeSheetLevelObj const* level) const { return Find(m_data, level); }

    void Hide(AS_DopeSheetLevelObj const* level)
    {
        Order()->SetSceneVisible(m_fixture.IndexOf(level), false);
    }

    AS_EffectLevel* AddEffect(char const* name, FX_Base* effect, AS_DopeSheetLevelObj* parent = nullptr)
    {
        return m_fixture.Add(static_cast<AS_EffectLevel*>(
                                 AS_EffectLevel::BuildLevel(UT_String(name), m_fixture.NextId(), effect)),
                             parent);
    }

    static FX_ColorTransform* HalfRedPlusTenth()
    {
        auto* transform = new FX_ColorTransform();
        transform->UpdateRedMultiplicative(new CInterpolation(0.0f, 0, 0.5, 19, 0.5));
        transform->UpdateRedAdditive(new CInterpolation(0.0f, 0, 0.1, 19, 0.1));
        return transform;
    }

    rend_test::SceneFixture m_fixture;
    AS_DopeSheetCompositor m_compositor;
    AS_DopeSheetRenderData m_data;
};
} // namespace

TEST_F(CompositorTest, AnEmptySceneGivesNoEntriesAnEmptyCubeAndTheFrame)
{
    m_data.UpdateBoundingCube(VS_Vector(1.0f, 1.0f, 1.0f), VS_Vector(2.0f, 2.0f, 2.0f));
    Compose(7);
    EXPECT_TRUE(m_data.GetRenderingList().empty());
    SP_Cube cube;
    m_data.GetBoundingCube(cube);
    EXPECT_TRUE(cube.IsEmpty());
    EXPECT_EQ(m_data.m_frame, 7);
}

TEST_F(CompositorTest, EntriesCarryIndexFrameMatrixAndTheirRenderData)
{
    auto* parent = m_fixture.AddDrawing("Parent");
    parent->SetElementOffsetEW(10.0);
    auto* child = m_fixture.AddDrawing("Child", parent);
    child->SetElementOffsetEW(5.0);
    Compose(3);

    LevelInfo const* parentEntry = Find(parent);
    LevelInfo const* childEntry = Find(child);
    ASSERT_TRUE(parentEntry && childEntry);
    EXPECT_EQ(parentEntry->m_index, m_fixture.IndexOf(parent));
    EXPECT_EQ(childEntry->m_index, m_fixture.IndexOf(child));
    EXPECT_EQ(childEntry->m_frame, 3);
    EXPECT_EQ(childEntry->m_nestedData, &m_data);
    VS_Matrix own;
    parent->GetMatrix(own, 3);
    VS_Matrix childOwn;
    child->GetMatrix(childOwn, 3);
    VS_Matrix const expected = childOwn * own;
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(childEntry->m_matrix.m[i], expected.m[i]) << i;
    EXPECT_NE(childEntry->m_matrix.m[12], parentEntry->m_matrix.m[12]);
}

TEST_F(CompositorTest, AHiddenLevelIsComposedOnlyWhenEditedAndItsChildrenKeepItsTransform)
{
    auto* parent = m_fixture.AddDrawing("Parent");
    parent->SetElementOffsetEW(10.0);
    auto* child = m_fixture.AddDrawing("Child", parent);
    Hide(parent);

    Compose();
    EXPECT_EQ(Find(parent), nullptr);
    ASSERT_NE(Find(child), nullptr);
    VS_Matrix own;
    parent->GetMatrix(own, 0);
    EXPECT_FLOAT_EQ(Find(child)->m_matrix.m[12], own.m[12]);
    EXPECT_NE(own.m[12], 0.0f);

    Compose(0, parent->GetLevelId());
    EXPECT_NE(Find(parent), nullptr);
}

TEST_F(CompositorTest, PegsAndCamerasAreComposedOnlyForTheStagingViews)
{
    auto* peg = m_fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("Peg"), m_fixture.NextId(), 10));
    auto* hiddenPeg = m_fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("Hidden"), m_fixture.NextId(), 10));
    auto* camera =
        m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_fixture.NextId(), 10, 640, 480));
    Hide(hiddenPeg);

    Compose();
    EXPECT_NE(Find(peg), nullptr);
    EXPECT_EQ(Find(hiddenPeg), nullptr);
    EXPECT_NE(Find(camera), nullptr);

    Compose(0, DopeSheetLevelId(-1), true, true);
    EXPECT_NE(Find(hiddenPeg), nullptr);

    // An onion-skin composition has no staging levels at all.
    Compose(0, DopeSheetLevelId(-1), false, true);
    EXPECT_EQ(Find(peg), nullptr);
    EXPECT_EQ(Find(hiddenPeg), nullptr);
    EXPECT_EQ(Find(camera), nullptr);
}

TEST_F(CompositorTest, NestedColourTransformsApplyTheOuterFirst)
{
    auto* outer = AddEffect("Outer", HalfRedPlusTenth());
    auto* inner = AddEffect("Inner", HalfRedPlusTenth(), outer);
    auto* drawing = m_fixture.AddDrawing("D", inner);
    auto* beside = m_fixture.AddDrawing("Beside");
    Compose();

    LevelInfo const* entry = Find(drawing);
    ASSERT_NE(entry, nullptr);
    EXPECT_FLOAT_EQ(entry->m_multColor[0], 0.25f);
    EXPECT_FLOAT_EQ(entry->m_addColor[0], 0.15f);
    EXPECT_FLOAT_EQ(entry->m_multColor[1], 1.0f);
    EXPECT_FLOAT_EQ(entry->m_addColor[1], 0.0f);
    // Without the flatten flag the effects have no entry of their own, and the levels beside are untouched.
    EXPECT_EQ(Find(outer), nullptr);
    ASSERT_NE(Find(beside), nullptr);
    EXPECT_FLOAT_EQ(Find(beside)->m_multColor[0], 1.0f);
}

TEST_F(CompositorTest, AFlattenedColourTransformCollectsItsSubtreeInAGroup)
{
    FX_ColorTransform* transform = HalfRedPlusTenth();
    transform->SetFlag(true);
    auto* effect = AddEffect("Flat", transform);
    auto* drawing = m_fixture.AddDrawing("D", effect);
    drawing->SetElementType(static_cast<AS_BaseLevelElement::enElementType_t>(2));
    Compose();

    LevelInfo const* group = Find(effect);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(Find(drawing), nullptr);
    ASSERT_NE(group->m_nestedData, nullptr);
    LevelInfo const* member = Find(*group->m_nestedData, drawing);
    ASSERT_NE(member, nullptr);
    // The group carries its parent's colours, its members the folded ones; a leading drawing of element type
    // 2 puts the group before ordinary drawings.
    EXPECT_FLOAT_EQ(group->m_multColor[0], 1.0f);
    EXPECT_FLOAT_EQ(member->m_multColor[0], 0.5f);
    EXPECT_EQ(group->CalculatePrimeOrder(), 0u);
}

TEST_F(CompositorTest, AClipCollectsItsMaskFirstWithKeyOne)
{
    auto* clip = AddEffect("Clip", new FX_ClipEffect());
    auto* content = m_fixture.AddDrawing("Content", clip);
    auto* maskGroup = m_fixture.Add(AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), m_fixture.NextId(),
                                                                   AS_ParamGroupLevel::eEffectParameter),
                                    clip);
    auto* mask = m_fixture.AddDrawing("MaskDrawing", maskGroup);
    Compose();

    LevelInfo const* group = Find(clip);
    ASSERT_TRUE(group && group->m_nestedData);
    EXPECT_EQ(Find(content), nullptr);
    std::vector<LevelInfo> const members(group->m_nestedData->GetRenderingList().begin(),
                                         group->m_nestedData->GetRenderingList().end());
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0].m_level, mask);
    EXPECT_EQ(members[0].m_groupKey, 1);
    EXPECT_EQ(members[1].m_level, content);
    EXPECT_EQ(members[1].m_groupKey, 0);
}

TEST_F(CompositorTest, ADropShadowThatIsOffOpensNoGroup)
{
    auto* shadow = new FX_DropShadow();
    shadow->m_flagA = false;
    auto* effect = AddEffect("Shadow", shadow);
    auto* drawing = m_fixture.AddDrawing("D", effect);
    Compose();
    EXPECT_EQ(Find(effect), nullptr);
    EXPECT_NE(Find(drawing), nullptr);

    shadow->m_flagA = true;
    Compose();
    ASSERT_NE(Find(effect), nullptr);
    EXPECT_EQ(Find(drawing), nullptr);
    EXPECT_NE(Find(*Find(effect)->m_nestedData, drawing), nullptr);
}

TEST_F(CompositorTest, AnEmptyMediaLinkIsKeptOnlyWhenAskedWithA200Square)
{
    auto* link = m_fixture.Add(AS_MediaLinkLevelObj::BuildLevel(UT_String("Link"), m_fixture.NextId()));
    Compose();
    EXPECT_EQ(Find(link), nullptr);

    m_compositor.m_keepEmptyMediaLinks = true;
    Compose();
    LevelInfo const* entry = Find(link);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_nestedData, nullptr);
    SP_Cube cube;
    m_data.GetBoundingCube(cube);
    VS_Vector low;
    VS_Vector high;
    cube.GetMinCorner(low);
    cube.GetMaxCorner(high);
    EXPECT_LE(low.x, -100.0f);
    EXPECT_LE(low.y, -100.0f);
    EXPECT_GE(high.x, 100.0f);
    EXPECT_GE(high.y, 100.0f);
}

TEST_F(CompositorTest, ASkeletonsBonesFormChainsAndDeformItsSkin)
{
    auto* skeleton =
        m_fixture.Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), m_fixture.NextId(), 10));
    auto* bones = m_fixture.Add(AS_ParamGroupLevel::BuildLevel(UT_String("Bones"), m_fixture.NextId(),
                                                               AS_ParamGroupLevel::eBoneGroup),
                                skeleton);
    auto bone = [&](char const* name, double length, AS_DopeSheetLevelObj* parent)
    {
        auto* level =
            m_fixture.Add(AS_BoneLevelObj::BuildBone(UT_String(name), m_fixture.NextId(), 10), parent);
        level->SetRestingLenght(length);
        return level;
    };
    auto* upper = bone("Upper", 100.0, bones);
    auto* lowerA = bone("LowerA", 50.0, upper);
    auto* tip = bone("Tip", 20.0, lowerA);
    auto* lowerB = bone("LowerB", 50.0, upper);
    auto* skin = m_fixture.Add(
        AS_ParamGroupLevel::BuildLevel(UT_String("Skin"), m_fixture.NextId(), AS_ParamGroupLevel::eSkinGroup),
        skeleton);
    auto* drawing = m_fixture.AddDrawing("Skin drawing", skin);
    Compose();

    LevelInfo const* root = Find(skeleton);
    ASSERT_TRUE(root && root->m_deformation);
    GR_Deform::Deformation const& deformation = root->m_deformation->first;
    // Upper starts a chain; it has two child bones, so each of them starts one too; Tip continues LowerA's.
    EXPECT_EQ(deformation.getRestingNetwork().size(), 3u);
    EXPECT_TRUE(deformation.isFinalized());
    EXPECT_EQ(m_data.m_boneCol->m_bones.size(), 4u);
    for (AS_DopeSheetLevelObj const* level :
         std::vector<AS_DopeSheetLevelObj const*>{upper, lowerA, tip, lowerB})
    {
        LevelInfo const* entry = Find(level);
        ASSERT_NE(entry, nullptr) << rend_test::NameOf(level);
        EXPECT_EQ(entry->m_boneCol.get(), m_data.m_boneCol.get());
        EXPECT_EQ(entry->m_deformation, root->m_deformation);
    }
    // The tip hangs from the end of LowerA, which hangs from the end of Upper.
    auto const& tipRecord = m_data.m_boneCol->m_bones.at(tip);
    EXPECT_NEAR(tipRecord.m_restingAttachX, 150.0, 1e-6);
    EXPECT_NEAR(tipRecord.m_restingBone.m_vector.x, 20.0, 1e-6);
    ASSERT_NE(Find(drawing), nullptr);
    EXPECT_EQ(Find(drawing)->m_deformation, root->m_deformation);

    // At rest the skin is not deformed.
    m_compositor.m_disableBoneTransforms = true;
    Compose();
    ASSERT_NE(Find(drawing), nullptr);
    EXPECT_EQ(Find(drawing)->m_deformation, nullptr);
    ASSERT_NE(Find(tip), nullptr);
    EXPECT_TRUE(Find(tip)->m_boneAtRest);
}

TEST_F(CompositorTest, ComposeDMTakesTheIteratorsDrawingsWithoutTransforms)
{
    auto* drawing = m_fixture.AddDrawing("D");
    drawing->SetElementOffsetEW(10.0);
    auto* peg = m_fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("Peg"), m_fixture.NextId(), 10));
    struct Case
    {
        AS_DopeSheetLevelObj* level;
        bool composed;
    };
    for (Case const c : {Case{drawing, true}, Case{peg, false}})
    {
        AS_CellIterator iterator(m_fixture.m_scene, Order());
        iterator.SetSelection(c.level);
        m_compositor.ComposeDM(&m_data, &iterator, 4);
        EXPECT_EQ(m_data.m_frame, 4);
        ASSERT_EQ(m_data.GetRenderingList().size(), c.composed ? 1u : 0u) << rend_test::NameOf(c.level);
        if (!c.composed)
            continue;
        LevelInfo const& entry = *m_data.GetRenderingList().begin();
        EXPECT_EQ(entry.m_level, c.level);
        EXPECT_EQ(entry.m_index, 1);
        EXPECT_EQ(entry.m_nestedData, &m_data);
        EXPECT_EQ(entry.m_matrix, VS_Matrix::CreateIdentity());
    }
    m_compositor.ComposeDM(&m_data, nullptr, 9);
    EXPECT_EQ(m_data.m_frame, 4);
}

TEST_F(CompositorTest, OnlyCamerasOtherThanTheViewsExtendTheCubeByTheirFrustum)
{
    auto* camera =
        m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_fixture.NextId(), 10, 640, 480));
    Compose(0, DopeSheetLevelId(-1), true, false, camera);
    SP_Cube cube;
    m_data.GetBoundingCube(cube);
    EXPECT_TRUE(cube.IsEmpty());

    Compose(0, DopeSheetLevelId(-1), true, false, nullptr);
    m_data.GetBoundingCube(cube);
    ASSERT_FALSE(cube.IsEmpty());
    VS_Vector low;
    VS_Vector high;
    cube.GetMinCorner(low);
    cube.GetMaxCorner(high);
    EXPECT_NEAR(high.x - low.x, 800.0f, 1e-2f);
}

} // namespace as_dope_sheet_compositor_test
