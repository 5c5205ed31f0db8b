// Skeleton levels: the display and deformation settings of a new skeleton and their stream form across the
// versions that added fields.

#include "AS_SkeletonLevelObj.h"

#include "LevelTestSupport.h"
#include "PR_Preferences.h"

#include <gtest/gtest.h>

#include <memory>

namespace skeleton_level_test
{

namespace
{
std::unique_ptr<AS_SkeletonLevelObj> Skeleton()
{
    return std::unique_ptr<AS_SkeletonLevelObj>(
        AS_SkeletonLevelObj::BuildSkeleton(UT_String("Skeleton"), DopeSheetLevelId(2001), 10));
}
} // namespace

TEST(SkeletonLevel, NewSkeletonShowsItselfAndItsInfluencesOnly)
{
    auto skeleton = Skeleton();
    AS_SkeletonLevelObj::Attributes a;
    skeleton->GetRestingData(a);
    EXPECT_EQ(skeleton->GetLevelType().GetType(), AS_DopeSheetLevelType::eSkeleton);
    EXPECT_EQ(a.m_vectorQuality, 7);
    EXPECT_FALSE(a.m_deformationDisabled);
    EXPECT_FALSE(a.m_skeletonHidden);
    EXPECT_TRUE(a.m_pegCurvesHidden);
    EXPECT_TRUE(a.m_rootHidden);
    EXPECT_TRUE(a.m_influenceShown);
    VS_RGBA const expected(PR_Preferences::GetInstance()->GetLevelTypeColor(
        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton)));
    EXPECT_EQ(a.m_color.r, expected.r);
    EXPECT_EQ(a.m_color.g, expected.g);
    EXPECT_EQ(a.m_color.b, expected.b);
    EXPECT_EQ(a.m_color.a, 255);
    EXPECT_FALSE(skeleton->IsClonable());
    EXPECT_FALSE(skeleton->IsDuplicatable());
    EXPECT_EQ(skeleton->Clone(DopeSheetLevelId(2002), true), nullptr);
    EXPECT_EQ(AS_SkeletonLevelObj::GetGroupListTypes(), (std::vector<int>{1, 0}));
    EXPECT_EQ(AS_SkeletonLevelObj::GetGroupList().size(), 2u);
}

TEST(SkeletonLevel, StreamKeepsTheSettingsAndForcesAnOpaqueColour)
{
    auto skeleton = Skeleton();
    AS_SkeletonLevelObj::Attributes& a = skeleton->GetAttributes();
    a.m_color = VS_RGBA(10, 20, 30, 0);
    a.m_vectorQuality = 3;
    a.m_deformationDisabled = true;
    a.m_rootHidden = false;
    a.m_influenceShown = false;
    struct Case
    {
        int version;
        bool rootHidden;
        bool influenceShown;
    } const cases[] = {{68, false, false}, {66, false, true}, {65, true, true}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.version);
        std::unique_ptr<CPersistentObjBase> loaded = level_test::RoundTrip(*skeleton, c.version);
        auto* back = dynamic_cast<AS_SkeletonLevelObj*>(loaded.get());
        ASSERT_NE(back, nullptr);
        AS_SkeletonLevelObj::Attributes const& b = back->GetAttributes();
        EXPECT_EQ(b.m_color.r, 10);
        EXPECT_EQ(b.m_color.g, 20);
        EXPECT_EQ(b.m_color.b, 30);
        EXPECT_EQ(b.m_color.a, 255);
        EXPECT_EQ(b.m_vectorQuality, 3);
        EXPECT_TRUE(b.m_deformationDisabled);
        EXPECT_EQ(b.m_rootHidden, c.rootHidden);
        EXPECT_EQ(b.m_influenceShown, c.influenceShown);
        EXPECT_EQ(back->GetLevelType().GetType(), AS_DopeSheetLevelType::eSkeleton);
        EXPECT_EQ(back->GetKeyframeDuration(), 10);
    }
}

TEST(SkeletonLevel, ColourIsStoredRedBlueGreenAlpha)
{
    auto skeleton = Skeleton();
    skeleton->GetAttributes().m_color = VS_RGBA(1, 2, 3, 4);
    std::vector<unsigned char> const bytes = level_test::StoredObject(*skeleton);
    // Colour, quality 7, then five flags follow the peg's stream.
    std::vector<unsigned char> const tail(bytes.end() - 13, bytes.end());
    EXPECT_EQ(tail, (std::vector<unsigned char>{1, 3, 2, 4, 7, 0, 0, 0, 0, 0, 1, 1, 1}));
}

} // namespace skeleton_level_test
