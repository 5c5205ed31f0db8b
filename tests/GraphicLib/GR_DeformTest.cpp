#include "GR_Deform.h"

#include <gtest/gtest.h>

namespace gr_deform_test
{

using namespace GR_Deform;

TEST(GR_Deform, TheLargestMeshTriangleFollowsTheVectorQuality)
{
    struct Case
    {
        VectorQuality quality;
        double area;
    };
    Case const cases[] = {
        {-3, 2e15},
        {0, 2e15},
        {1, 4096.0 * 4096.0 / 5},
        {2, 2048.0 * 2048.0 / 5},
        {4, 52428.8},
        {6, 128.0 * 128.0 / 5},
        {7, 819.2},
        {8, 819.2},
        {1000, 819.2},
    };
    for (Case const& c : cases)
        EXPECT_DOUBLE_EQ(Settings(c.quality).getDelaunayMaxArea(), c.area) << c.quality;
}

TEST(GR_Deform, DefaultsOfTheDataTypes)
{
    Bone const bone;
    EXPECT_EQ(bone.m_origin, GR_Point2d(0, 0));
    EXPECT_EQ(bone.m_vector, GR_Vector2d(0, 0));
    EXPECT_EQ(Bone(GR_Point2d(1, 2), GR_Vector2d(3, 4)).GetEnd(), GR_Point2d(4, 6));

    InfluenceInfo const influence;
    EXPECT_EQ(influence.m_influenceType, eElliptical);
    EXPECT_EQ(int(eInfinite), 1);
    EXPECT_EQ(int(eElliptical), 2);
    EXPECT_EQ(int(eRegion), 3);

    ModelPointInfo const info;
    EXPECT_LT(info.m_pathIndex, 0);
    EXPECT_LE(info.m_restLength, -1.0);

    Settings const settings;
    EXPECT_EQ(settings.getVectorQuality(), 4);
    EXPECT_TRUE(settings.m_flag);
    EXPECT_EQ(Settings(4), settings);
    EXPECT_NE(Settings(5), settings);
    Settings other(4);
    other.m_flag = false;
    EXPECT_NE(other, settings);

    Deformation const empty;
    EXPECT_TRUE(empty.empty());
}

TEST(GR_Deform, BonesBecomeChainsOfReferenceFrames)
{
    Deformation d;
    InfluenceInfo wide;
    wide.m_radiusWidth = 208.33;
    Bone const upper(GR_Point2d(0, 0), GR_Vector2d(10, 0));
    Bone const lower(GR_Point2d(10, 0), GR_Vector2d(0, 10));
    d.addBone(upper, Bone(GR_Point2d(0, 0), GR_Vector2d(0, 10)), wide, true);
    EXPECT_FALSE(d.empty());
    EXPECT_TRUE(d.IsRestingConnected(lower));
    EXPECT_FALSE(d.IsDeformedConnected(lower));
    EXPECT_TRUE(d.IsDeformedConnected(Bone(GR_Point2d(0, 10), GR_Vector2d(1, 0))));
    d.addBone(lower, Bone(GR_Point2d(0, 10), GR_Vector2d(-10, 0)), InfluenceInfo(), false);

    // Each bone's start frame turns with the bone; the chain's end frame keeps the last bone's direction.
    ReferenceFrameRestingNetwork const& rest = d.getRestingNetwork();
    ASSERT_EQ(rest.size(), 1u);
    ASSERT_EQ(rest[0].size(), 3u);
    EXPECT_EQ(rest[0][0], ReferenceFrame(GR_Point2d(0, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    EXPECT_EQ(rest[0][1], ReferenceFrame(GR_Point2d(10, 0), GR_Vector2d(0, 1), GR_Vector2d(-1, 0)));
    EXPECT_EQ(rest[0][2], ReferenceFrame(GR_Point2d(10, 10), GR_Vector2d(0, 1), GR_Vector2d(-1, 0)));
    ASSERT_EQ(d.getPosedNetwork().size(), 1u);
    EXPECT_EQ(d.getPosedNetwork()[0][1],
              ReferenceFrame(GR_Point2d(0, 10), GR_Vector2d(-1, 0), GR_Vector2d(0, -1)));
    EXPECT_EQ(d.getPosedNetwork()[0][2].m_origin, GR_Point2d(-10, 10));
    ASSERT_EQ(rest.m_influences.size(), 1u);
    ASSERT_EQ(rest.m_influences[0].size(), 2u);
    EXPECT_EQ(rest.m_influences[0][0].m_radiusWidth, 208.33);

    // A new chain is a new path. A bone of no length has no direction: at a chain's start its frames take
    // the x axis, further on they keep the axes of the frame before them.
    d.addBone(Bone(GR_Point2d(50, 50), GR_Vector2d()), Bone(GR_Point2d(50, 50), GR_Vector2d()),
              InfluenceInfo(), true);
    ASSERT_EQ(d.getRestingNetwork().size(), 2u);
    EXPECT_EQ(d.getRestingNetwork()[1][0],
              ReferenceFrame(GR_Point2d(50, 50), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    EXPECT_EQ(d.getRestingNetwork()[1][1],
              ReferenceFrame(GR_Point2d(50, 50), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    EXPECT_EQ(d.getRestingNetwork().m_influences.size(), 2u);
    d.addBone(Bone(GR_Point2d(50, 50), GR_Vector2d(0, -5)), Bone(GR_Point2d(50, 50), GR_Vector2d(0, -5)),
              InfluenceInfo(), false);
    d.addBone(Bone(GR_Point2d(50, 45), GR_Vector2d()), Bone(GR_Point2d(50, 45), GR_Vector2d()),
              InfluenceInfo(), false);
    ASSERT_EQ(d.getRestingNetwork()[1].size(), 4u);
    EXPECT_EQ(d.getRestingNetwork()[1][3],
              ReferenceFrame(GR_Point2d(50, 45), GR_Vector2d(0, -1), GR_Vector2d(1, 0)));

    // A bone that does not start where the chain ends, at rest or posed, starts a chain of its own even when
    // asked to continue.
    d.addBone(Bone(GR_Point2d(50, 45), GR_Vector2d(1, 0)), Bone(GR_Point2d(0, 0), GR_Vector2d(1, 0)),
              InfluenceInfo(), false);
    EXPECT_EQ(d.getRestingNetwork().size(), 3u);
    EXPECT_EQ(d.getPosedNetwork().size(), 3u);
    EXPECT_EQ(d.getRestingNetwork().m_influences.size(), 3u);

    // Bones after finalize start the deformation over.
    d.finalize();
    EXPECT_TRUE(d.isFinalized());
    d.addBone(upper, upper, InfluenceInfo(), false);
    EXPECT_EQ(d.getRestingNetwork().size(), 1u);
    EXPECT_EQ(d.getRestingNetwork()[0].size(), 2u);
}

namespace
{
// Twice as large, then moved by (100, 0).
struct DoubleAndShift : ReferentialAdapter
{
    GR_Matrix2x3 getTransformMatrix() const override { return GR_Matrix2x3(2, 0, 0, 2, 100, 0); }
    GR_Point2d convertPoint(GR_Point2d const& p) const override { return getTransformMatrix().Transform(p); }
};
} // namespace

TEST(GR_Deform, ATransformedCopyHasEveryPointConverted)
{
    Deformation source;
    InfluenceInfo influence;
    influence.m_regionPath.Append(GR_Point2d(1, 1), true);
    influence.m_regionPath.Append(GR_Point2d(2, 1), true);
    influence.m_bone = Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0));
    source.addBone(Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)), Bone(GR_Point2d(0, 0), GR_Vector2d(0, 10)),
                   influence, true);
    source.setSettings(Settings(6));
    source.m_displayMode = 3;

    Deformation copy;
    copy.transformCopy(source, DoubleAndShift());
    ReferenceFrame const& frame = copy.getRestingNetwork()[0][1];
    EXPECT_EQ(frame.m_origin, GR_Point2d(120, 0));
    EXPECT_EQ(frame.m_tangent, GR_Vector2d(2, 0));
    EXPECT_EQ(frame.m_normal, GR_Vector2d(0, 2));
    EXPECT_EQ(copy.getPosedNetwork()[0][1].m_origin, GR_Point2d(100, 20));
    EXPECT_EQ(copy.getPosedNetwork()[0][0].m_normal, GR_Vector2d(-2, 0));
    InfluenceInfo const& moved = copy.getRestingNetwork().m_influences[0][0];
    // A region is given in its bone's own coordinates, which the conversion does not change.
    EXPECT_EQ(moved.m_regionPath.GetPoint(1), GR_Point2d(2, 1));
    EXPECT_EQ(moved.m_bone, Bone(GR_Point2d(100, 0), GR_Vector2d(20, 0)));
    EXPECT_EQ(moved.m_matrix, GR_Matrix2x3(2, 0, 0, 2, 100, 0));
    EXPECT_EQ(copy.getSettings(), Settings(6));
    EXPECT_EQ(copy.m_displayMode, 3);

    // Onto itself.
    Deformation self(source);
    self.transformCopy(self, DoubleAndShift());
    EXPECT_EQ(self, copy);
}

TEST(GR_Deform, NetworksCompareFrameByFrameAndInfluenceByInfluence)
{
    Deformation a;
    a.addBone(Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)), Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)),
              InfluenceInfo(), true);
    Deformation b(a);
    EXPECT_EQ(a, b);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);

    // Only the posed network differs.
    Deformation posed;
    posed.addBone(Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)), Bone(GR_Point2d(0, 0), GR_Vector2d(0, 10)),
                  InfluenceInfo(), true);
    EXPECT_EQ(posed.getRestingNetwork(), a.getRestingNetwork());
    EXPECT_NE(posed, a);
    EXPECT_TRUE((posed < a) != (a < posed));

    // Only an influence radius differs: the resting networks differ, so caches built at rest do not match.
    InfluenceInfo wider;
    wider.m_radiusHeight = 1.0;
    Deformation c;
    c.addBone(Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)), Bone(GR_Point2d(0, 0), GR_Vector2d(10, 0)), wider,
              true);
    EXPECT_NE(c.getRestingNetwork(), a.getRestingNetwork());
    EXPECT_EQ(static_cast<ReferenceFrameNetwork const&>(c), static_cast<ReferenceFrameNetwork const&>(a));
    EXPECT_TRUE((c.getRestingNetwork() < a.getRestingNetwork()) !=
                (a.getRestingNetwork() < c.getRestingNetwork()));

    // A network with fewer frames orders first.
    ReferenceFrameNetwork shorter;
    EXPECT_TRUE(shorter < a.getPosedNetwork());
    EXPECT_FALSE(a.getPosedNetwork() < shorter);
}

} // namespace gr_deform_test
