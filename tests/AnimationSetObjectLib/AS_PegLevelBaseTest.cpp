// The transform part of movable levels bound into a level: the keyframe interface on the level's shared
// duration, the forwarders to the shared peg data that clones hold in common, the matrices composed from it
// and the placement record read back with and without shared data.

#include "AS_PegLevelBase.h"

#include "AS_ClonableLevel.h"
#include "AS_CommonLevel.h"
#include "AS_CompositionOrder.h"
#include "ByteTestSupport.h"
#include "C3DInterpolation.h"
#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "SP_Cube.h"
#include "VS_Matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace as_peg_level_base_test
{

namespace
{

// The shared peg data of the test level's clones.
class TestCommonPeg : public AS_CommonLevel, public AS_CommonPegSource
{
public:
    TestCommonPeg() : AS_CommonLevel(UT_String("Peg"), AS_CommonLevelId(7)) {}

    int GetPegDuration() const override { return duration; }
    void SetPegDuration(int d) override { duration = d; }
    CFunctionBox* GetPegVelocityBox() override { return &velocity; }
    CFunctionBox* GetPegRotationAngleBox() override { return &rotation; }
    CFunctionBox* GetPegScaleNSBox() override { return &scaleNS; }
    CFunctionBox* GetPegScaleEWBox() override { return &scaleEW; }
    CFunctionBox* GetPegSkewingAngleBox() override { return &skew; }
    C3DFunctionBox* GetPegPivotPointBox() override { return &pivot; }
    C3DFunctionBox* GetPegMotionPathBox() override { return &path; }
    double GetPegStaticRotation() const override { return staticRotation; }
    double GetPegStaticScaleNS() const override { return staticScaleNS; }
    double GetPegStaticScaleEW() const override { return staticScaleEW; }
    double GetPegStaticSkewing() const override { return staticSkew; }
    bool GetPivotAppliesToScaling() const override { return pivotScales; }
    bool IsRotationOrientedToPath() const override { return orientToPath; }

    bool IsVelocityScalingLinked() const override { return velocityLinked; }
    void SetVelocityScalingLink(bool linked) override { velocityLinked = linked; }
    void SetPegVelocity(CFunctionBase* f) override { velocity.Replace(f); }
    void SetPegRotationAngle(CFunctionBase* f) override { rotation.Replace(f); }
    void SetPegScaleNS(CFunctionBase* f) override { scaleNS.Replace(f); }
    void SetPegScaleEW(CFunctionBase* f) override { scaleEW.Replace(f); }
    void SetPegSkewingAngle(CFunctionBase* f) override { skew.Replace(f); }
    void SetPegPivotPoint(C3DFunction* f) override { pivot.Replace(f); }
    void SetPegMotionPath(C3DFunction* f) override { path.Replace(f); }
    bool GetProportionalScaling() const override { return proportional; }
    void SetProportionalScaling(bool p) override { proportional = p; }
    void SetPegStaticRotation(double v) override { staticRotation = v; }
    void SetPegStaticScaleNS(double v) override { staticScaleNS = v; }
    void SetPegStaticScaleEW(double v) override { staticScaleEW = v; }
    void SetPegStaticSkewing(double v) override { staticSkew = v; }
    void SetPivotAppliesToScaling(bool a) override { pivotScales = a; }
    void SetRotationOrientedToPath(bool o) override { orientToPath = o; }
    void SetConstantPivot(C3DPoint const& p) override
    {
        auto* f = new C3DInterpolation();
        short n = -1;
        f->AddPoint(false, p, 0, n, true, false, 0.0);
        pivot.Replace(f);
    }
    void RecalcBoundingCube(VS_Matrix const&) override { ++cubeRecalculations; }
    // The bounds of the path's keys under m.
    void GetBoundingCube(SP_Cube& cube, VS_Matrix const& m) override
    {
        if (C3DFunction* f = path.Get())
            for (auto const& point : f->GetPointList())
            {
                C3DPoint const& p = point->m_position;
                cube.ExtendToInclude(m.TransformVector(VS_Vector(p.x, p.y, p.z)));
            }
    }

    int duration = 1;
    CFunctionBox velocity;
    CFunctionBox rotation;
    CFunctionBox scaleNS;
    CFunctionBox scaleEW;
    CFunctionBox skew;
    C3DFunctionBox pivot;
    C3DFunctionBox path;
    double staticRotation = 0.0;
    double staticScaleNS = 1.0;
    double staticScaleEW = 1.0;
    double staticSkew = 0.0;
    bool pivotScales = false;
    bool orientToPath = false;
    bool velocityLinked = false;
    bool proportional = false;
    int cubeRecalculations = 0;
};

// A peg-like level: a clonable level whose common data is the shared peg data; its matrix is the peg
// composition.
class TestPegLevel : public AS_ClonableLevel, public AS_PegLevelBase
{
public:
    TestPegLevel(AS_CommonLevel* common, int id)
        : AS_ClonableLevel(common, DopeSheetLevelId(id), AS_DopeSheetLevelType::ePeg)
    {
    }
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return GetKeyframeRange(); }
    int FirstFrame() const override { return GetFirstKeyframe(); }
    int LastFrame() const override { return GetLastKeyframeWithLoops(); }

    DopeSheetLevelId const& GetLevelId() const override { return AS_ClonableLevel::GetLevelId(); }
    UT_String GetDecoratedLevelName() const override { return AS_ClonableLevel::GetDecoratedLevelName(); }
    AS_CommonPegSource* GetCommonPegLevel() const override
    {
        return dynamic_cast<TestCommonPeg*>(GetCommon());
    }

    void GetMatrix(VS_Matrix& m, double frame, bool withOrientRotation) override
    {
        GetPegMatrix(m, frame, withOrientRotation);
    }
    void GetMatrix(VS_Matrix& m, double frame) override { GetPegMatrix(m, frame, true); }
    void GetMatrixWithoutOrientRotation(VS_Matrix& m, double frame) override
    {
        GetPegMatrix(m, frame, false);
    }
    void GetTranslationRotationMatrix(VS_Matrix& m, double frame) override { GetTranslationMatrix(m, frame); }
    void GetInvTranslationRotationMatrix(VS_Matrix& m, double frame) override
    {
        VS_Matrix t;
        GetTranslationMatrix(t, frame);
        m.MatrixInverse(t);
    }
};

CFunctionBase* Linear(std::vector<std::pair<double, double>> const& keys)
{
    auto* f = new CInterpolation();
    for (auto const& [frame, value] : keys)
        f->AddPoint(true, false, frame, value, false);
    f->Resequence();
    return f;
}

C3DFunction* Path(std::vector<std::pair<short, C3DPoint>> const& keys)
{
    auto* f = new C3DInterpolation();
    for (auto const& [frame, position] : keys)
    {
        short n = -1;
        f->AddPoint(false, position, frame, n, true, false, 0.0);
    }
    return f;
}

void Apply(VS_Matrix const& m, double x, double y, double& ox, double& oy)
{
    ox = x * m.m[0] + y * m.m[4] + m.m[12];
    oy = x * m.m[1] + y * m.m[5] + m.m[13];
}

void ExpectSameMatrix(VS_Matrix const& a, VS_Matrix const& b)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], 1e-5) << i;
}

} // namespace

TEST(AS_PegLevelBaseTest, KeyframeInterfaceLoopsOverTheSharedDuration)
{
    auto* common = new TestCommonPeg();
    TestPegLevel level(common, 1);
    AS_LevelKeyframeInterface& keys = level;
    level.SetPegRotationAngle(Linear({{0, 0}, {4, 90}}));
    keys.SetKeyframeDuration(5);
    EXPECT_EQ(common->duration, 5);
    keys.SetFirstkeyframe(10);
    keys.SetLoopFlag(true);
    keys.SetLoopType(Keyframe::LoopCount);
    keys.SetLoopValue(3);
    EXPECT_EQ(keys.GetKeyframeRange(), 13);
    EXPECT_EQ(keys.GetLastKeyframe(), 14);
    EXPECT_EQ(keys.GetLastKeyframeWithLoops(), 22);
    EXPECT_EQ(level.Extension(), 13);
    // Relative frame 11 of a cumulative loop over a 4-frame span.
    CFunctionBase* f = level.GetPegRotationAngle();
    ASSERT_NE(f, nullptr);
    EXPECT_DOUBLE_EQ(level.GetPegRotationAngleValueAt(21),
                     f->ValueAt(std::fmod(11.0, 4.0)) + 2 * (f->ValueAt(5) - f->ValueAt(0)));

    // Until a frame: a value before the end of the first pass is raised to it.
    keys.SetLoopType(Keyframe::LoopUntilFrame);
    keys.SetLoopValue(11);
    EXPECT_EQ(keys.GetLoopValue(), 14);
    keys.SetLoopValue(30);
    EXPECT_EQ(keys.GetKeyframeRange(), 21);
    level.ChangeLoopTypeToFixedLength();
    EXPECT_EQ(keys.GetLoopType(), Keyframe::LoopFixedLength);
    EXPECT_EQ(keys.GetKeyframeRange(), 21);

    // A level of one frame cannot loop; an emptied level starts at 0.
    keys.SetKeyframeDuration(1);
    EXPECT_FALSE(keys.GetLoopFlag());
    EXPECT_EQ(keys.GetKeyframeRange(), 1);
    keys.SetKeyframeDuration(0);
    EXPECT_EQ(keys.GetFirstKeyframe(), 0);
}

TEST(AS_PegLevelBaseTest, ClonesShareTheFunctionsAndKeepTheirOwnPlacement)
{
    auto* common = new TestCommonPeg();
    TestPegLevel a(common, 1);
    TestPegLevel b(common, 2);
    a.SetKeyframeDuration(11);
    a.SetPegMotionPath(Path({{0, {0, 0, 0}}, {10, {100, 0, 0}}}));
    a.SetPegStaticRotation(30);
    a.SetVelocityScalingLink(true);
    a.SetProportionalScaling(true);
    a.SetConstantPivot(C3DPoint(4, 5, 0));
    a.SetUseDrawingPivot(true);
    AS_SPCompositionOrder order;
    a.SetCompositionOrder(&order);
    EXPECT_EQ(a.GetCompositionOrder(), &order);
    EXPECT_EQ(b.GetCompositionOrder(), nullptr);
    VS_Matrix identity;
    identity.IdentityMatrix();
    b.RecalcBoundingCube(identity);
    EXPECT_EQ(common->cubeRecalculations, 1);

    // What one clone sets in the shared data the other sees.
    EXPECT_EQ(b.GetKeyframeDuration(), 11);
    EXPECT_EQ(b.GetPegMotionPath(), a.GetPegMotionPath());
    EXPECT_EQ(b.GetPegStaticRotation(), 30.0);
    EXPECT_TRUE(b.IsVelocityScalingLinked());
    EXPECT_TRUE(b.GetProportionalScaling());
    EXPECT_EQ(b.GetPegPivotPointValueAt(3, true), C3DPoint(4, 5, 0));
    // No drawing pivot can be found yet, so asking for it changes nothing.
    EXPECT_EQ(a.GetPegPivotPointValueAt(3, false), C3DPoint(4, 5, 0));

    // The placement is each level's own: b starts later and sits higher.
    b.SetFirstkeyframe(5);
    b.SetOffsetNS(7);
    EXPECT_EQ(a.GetPegMotionPathValueAt(5), C3DPoint(50, 0, 0));
    EXPECT_EQ(b.GetPegMotionPathValueAt(5), C3DPoint(0, 0, 0));
    VS_Matrix m;
    double x = 0, y = 0;
    b.GetTranslationMatrix(m, 10);
    Apply(m, 0, 0, x, y);
    EXPECT_NEAR(x, 50.0, 1e-5);
    EXPECT_NEAR(y, 7.0, 1e-5);
    b.GetStaticTranslationMatrix(m, 10);
    Apply(m, 0, 0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-5);
    EXPECT_NEAR(y, 7.0, 1e-5);

    // Cloning the placement copies it through the getters, the loop value as the source reads it.
    b.SetLoopType(Keyframe::LoopUntilFrame);
    b.SetLoopFlag(true);
    b.SetSplineOffsetEW(-3);
    b.SetGroupOnExport(true);
    a.ClonePegCore(&b);
    EXPECT_EQ(a.GetFirstKeyframe(), 5);
    EXPECT_EQ(a.GetOffsetNS(), 7.0);
    EXPECT_EQ(a.GetSplineOffsetEW(), -3.0);
    EXPECT_EQ(a.GetLoopType(), Keyframe::LoopUntilFrame);
    EXPECT_TRUE(a.GetLoopFlag());
    EXPECT_EQ(a.GetProperties().m_loopValue, 15);
    EXPECT_TRUE(a.GetGroupOnExport());
    EXPECT_FALSE(a.GetUseDrawingPivot());
}

TEST(AS_PegLevelBaseTest, MatricesComposeFromTheSharedValues)
{
    auto* common = new TestCommonPeg();
    TestPegLevel level(common, 1);
    level.SetKeyframeDuration(11);
    VS_Matrix m;
    VS_Matrix other;
    double x = 0, y = 0;

    // Whole turns are dropped; a scale of exactly 0 keeps the matrix invertible.
    level.SetPegStaticRotation(370);
    level.GetMatrix(m, 0);
    level.SetPegStaticRotation(10);
    level.GetMatrix(other, 0);
    ExpectSameMatrix(m, other);
    level.SetPegStaticRotation(0);
    level.SetPegStaticScaleEW(0);
    level.GetMatrix(m, 0);
    EXPECT_NEAR(m.m[0], 0.001, 1e-9);
    EXPECT_TRUE(other.MatrixInverse(m));
    level.SetPegStaticScaleEW(1);

    // The pivot is the rotation pivot, or the scaling pivot when it applies to scaling.
    level.SetConstantPivot(C3DPoint(10, 0, 0));
    level.SetPegStaticScaleEW(2);
    level.SetPegStaticRotation(90);
    level.GetMatrix(m, 0);
    Apply(m, 10, 0, x, y);
    EXPECT_NEAR(x, 10.0, 1e-5);
    EXPECT_NEAR(y, -10.0, 1e-5);
    level.SetPivotAppliesToScaling(true);
    EXPECT_TRUE(level.GetPivotAppliesToScaling());
    level.GetMatrix(m, 0);
    Apply(m, 10, 0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-5);
    EXPECT_NEAR(y, -10.0, 1e-5);
    level.SetPegStaticRotation(0);
    level.SetPegStaticScaleEW(1);
    level.SetConstantPivot(C3DPoint(0, 0, 0));

    // Following the path turns the level onto its heading only when asked for.
    struct Case
    {
        C3DPoint end;
        double heading;
    } const cases[] = {{{0, 100, 0}, -90.0}, {{-100, 0, 0}, 180.0}};
    for (Case const& c : cases)
    {
        level.SetPegMotionPath(Path({{0, {0, 0, 0}}, {10, c.end}}));
        level.SetRotationOrientedToPath(false);
        EXPECT_EQ(level.GetPegOrientPathRotation(5), 0.0);
        level.SetRotationOrientedToPath(true);
        EXPECT_TRUE(level.IsRotationOrientedToPath());
        EXPECT_NEAR(level.GetPegOrientPathRotation(5), c.heading, 1e-9);
        level.GetMatrix(m, 5);
        level.GetMatrixWithoutOrientRotation(other, 5);
        level.SetPegStaticRotation(c.heading);
        VS_Matrix turned;
        level.GetMatrixWithoutOrientRotation(turned, 5);
        level.SetPegStaticRotation(0);
        ExpectSameMatrix(m, turned);
        EXPECT_NEAR(other.m[0], 1.0, 1e-6);
    }
}

TEST(AS_PegLevelBaseTest, LoadedLoopBecomesItsFixedLengthOnlyWithSharedData)
{
    auto* common = new TestCommonPeg();
    TestPegLevel source(common, 1);
    source.SetKeyframeDuration(5);
    source.SetFirstkeyframe(2);
    source.SetLoopFlag(true);
    source.SetLoopType(Keyframe::LoopCount);
    source.SetLoopValue(3);
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    source.PegPropertyStore(out);
    std::vector<unsigned char> const bytes = test_support::Bytes(memory);

    struct Case
    {
        AS_CommonLevel* common;
        Keyframe::LoopTypes_t type;
        int value;
    } const cases[] = {{common, Keyframe::LoopFixedLength, 13},
                       {new AS_CommonLevel(UT_String("Plain"), AS_CommonLevelId(8)), Keyframe::LoopCount, 3}};
    for (Case const& c : cases)
    {
        TestPegLevel loaded(c.common, 2);
        DB_MemFile in;
        test_support::Fill(in, bytes);
        CPersistentStore store(&in, true);
        loaded.PegPropertyLoad(store, false, true);
        EXPECT_EQ(loaded.GetFirstKeyframe(), 2);
        EXPECT_EQ(loaded.GetLoopType(), c.type);
        EXPECT_EQ(loaded.GetProperties().m_loopValue, c.value);
    }
}

TEST(AS_PegLevelBaseTest, WithoutSharedDataTheLevelStaysStill)
{
    TestPegLevel level(new AS_CommonLevel(UT_String("Plain"), AS_CommonLevelId(8)), 1);
    level.SetPegRotationAngle(nullptr);
    level.SetPegStaticRotation(45);
    level.SetRotationOrientedToPath(true);
    level.SetConstantPivot(C3DPoint(1, 2, 3));
    VS_Matrix identity;
    identity.IdentityMatrix();
    level.RecalcBoundingCube(identity);
    EXPECT_EQ(level.GetPegRotationAngle(), nullptr);
    EXPECT_EQ(level.GetPegMotionPath(), nullptr);
    EXPECT_EQ(level.GetPegStaticRotation(), 0.0);
    EXPECT_EQ(level.GetPegStaticScaleNS(), 1.0);
    EXPECT_FALSE(level.IsRotationOrientedToPath());
    EXPECT_EQ(level.GetKeyframeDuration(), 0);
    VS_Matrix m;
    level.GetMatrix(m, 3);
    ExpectSameMatrix(m, identity);
}

TEST(AS_PegLevelBaseTest, BoundingCubeCoversEveryLoopPass)
{
    auto* common = new TestCommonPeg();
    TestPegLevel level(common, 1);
    level.SetKeyframeDuration(11);
    level.SetPegMotionPath(Path({{0, {0, 0, 0}}, {5, {4, 6, 0}}, {10, {10, -2, 0}}}));
    VS_Matrix identity;
    identity.IdentityMatrix();
    VS_Vector low;
    VS_Vector high;

    struct Case
    {
        bool loop;
        Keyframe::LoopTypes_t type;
        int value;
        int firstKeyframe;
        float maxX;
        float minY;
    } const cases[] = {
        {false, Keyframe::LoopCount, 3, 0, 10, -2},
        // Three extra passes, each 10 right and 2 down.
        {true, Keyframe::LoopCount, 3, 0, 40, -8},
        // Until frame 30 from frame 8: (30 - 8) / 11 = 2 passes.
        {true, Keyframe::LoopUntilFrame, 30, 8, 30, -6},
        // 21 frames: 21 / 11 = 1 pass.
        {true, Keyframe::LoopFixedLength, 21, 0, 20, -4},
        // A loop too short for a second pass adds nothing.
        {true, Keyframe::LoopFixedLength, 10, 0, 10, -2},
    };
    for (Case const& c : cases)
    {
        level.SetFirstkeyframe(c.firstKeyframe);
        level.SetLoopFlag(c.loop);
        level.SetLoopType(c.type);
        level.SetLoopValue(c.value);
        SP_Cube cube;
        level.GetBoundingCube(cube, identity);
        cube.GetMinCorner(low);
        cube.GetMaxCorner(high);
        EXPECT_EQ(low.x, 0.0f) << c.type << " " << c.value;
        EXPECT_EQ(high.x, c.maxX) << c.type << " " << c.value;
        EXPECT_EQ(low.y, c.minY) << c.type << " " << c.value;
        EXPECT_EQ(high.y, 6.0f) << c.type << " " << c.value;
    }

    // Without path points there is nothing to widen.
    level.SetPegMotionPath(nullptr);
    SP_Cube cube;
    level.GetBoundingCube(cube, identity);
    EXPECT_TRUE(cube.IsEmpty());
}

} // namespace as_peg_level_base_test
