// The level-independent transform of movable levels: looping evaluation, pivots, path orientation, the
// standard matrix and the per-instance record's stream.

#include "SP_PegTransform.h"
#include "ByteTestSupport.h"
#include "C3DInterpolation.h"
#include "CCatmullCurve.h"
#include "CInterpolation.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "FunctionTestSupport.h"
#include "SP_Utils.h"
#include "VS_Matrix.h"

#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>

namespace sp_peg_transform_test
{

using fn_test::Make;

namespace
{

constexpr double kPi = 3.141592653589793;

// A level as the scene model will carry the transform: its own shared data and no drawing below it.
class TestLevel : public SP_PegTransform, public SP_PegFunctionSource
{
public:
    SP_PegFunctionSource* GetPegFunctionSource() const override { return const_cast<TestLevel*>(this); }
    bool GetDrawingPivot(int frame, C3DPoint& pivot) const override
    {
        if (!drawingPivot)
            return false;
        pivot = C3DPoint(float(frame), 100, 0);
        return true;
    }

    int GetPegDuration() const override { return duration; }
    void SetPegDuration(int d) override { duration = d; }
    CFunctionBox* GetPegVelocityBox() override { return &velocity; }
    CFunctionBox* GetPegRotationAngleBox() override { return &rotation; }
    CFunctionBox* GetPegScaleNSBox() override { return &scaleNS; }
    CFunctionBox* GetPegScaleEWBox() override { return &scaleEW; }
    CFunctionBox* GetPegSkewingAngleBox() override { return &skew; }
    C3DFunctionBox* GetPegPivotPointBox() override { return &pivotPath; }
    C3DFunctionBox* GetPegMotionPathBox() override { return &motionPath; }
    double GetPegStaticRotation() const override { return staticRotation; }
    double GetPegStaticScaleNS() const override { return 1.0; }
    double GetPegStaticScaleEW() const override { return staticScaleEW; }
    double GetPegStaticSkewing() const override { return 0.0; }
    bool GetPivotAppliesToScaling() const override { return pivotScales; }
    bool IsRotationOrientedToPath() const override { return orientToPath; }

    int duration = 5;
    CFunctionBox velocity;
    CFunctionBox rotation;
    CFunctionBox scaleNS;
    CFunctionBox scaleEW;
    CFunctionBox skew;
    C3DFunctionBox pivotPath;
    C3DFunctionBox motionPath;
    double staticRotation = 0.0;
    double staticScaleEW = 1.0;
    bool pivotScales = false;
    bool orientToPath = false;
    bool drawingPivot = false;
};

C3DInterpolation* Path(std::vector<std::pair<short, C3DPoint>> const& keys)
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

} // namespace

TEST(SP_PegTransform, LoopCountRepeatsTheSpanCumulatively)
{
    TestLevel level;
    level.rotation.Replace(Make<CInterpolation>({{0, 0}, {4, 90}}).release());
    level.SetFirstkeyframe(10);
    level.SetLoopFlag(true);
    level.SetLoopType(Keyframe::LoopCount);
    level.SetLoopValue(3);
    EXPECT_EQ(level.GetKeyframeRange(), 13);
    EXPECT_EQ(level.GetLastKeyframe(), 14);
    EXPECT_EQ(level.GetLastKeyframeWithLoops(), 22);
    CFunctionBase* f = level.rotation.Get();
    double const expected = f->ValueAt(std::fmod(11.0, 4.0)) + 2 * (f->ValueAt(5) - f->ValueAt(0));
    EXPECT_DOUBLE_EQ(level.GetPegRotationAngleValueAt(21), expected);
    EXPECT_DOUBLE_EQ(expected, 247.5);
    // Before the first keyframe: relative frame 0; past the looped range: the last usable frame.
    EXPECT_EQ(level.GetPegRotationAngleValueAt(3), 0.0);
    EXPECT_EQ(level.GetClippedFrameNumber(100, true, Keyframe::LoopCount), 13.0);
    EXPECT_EQ(level.GetClippedFrameNumber(100, false, Keyframe::LoopCount), 90.0);
}

TEST(SP_PegTransform, LoopTypesGiveTheirRangesAndLimits)
{
    TestLevel level;
    level.SetFirstkeyframe(-4);
    EXPECT_EQ(level.GetFirstKeyframe(), 0);
    level.SetFirstkeyframe(6);
    level.SetLoopFlag(true);
    level.SetLoopType(Keyframe::LoopUntilFrame);
    level.SetLoopValue(2);
    EXPECT_EQ(level.GetLoopValue(), 10);
    EXPECT_EQ(level.GetKeyframeRange(), 5);
    level.SetLoopValue(30);
    EXPECT_EQ(level.GetKeyframeRange(), 25);
    EXPECT_EQ(level.GetClippedFrameNumber(100, true, Keyframe::LoopUntilFrame), 24.0);
    level.ChangeLoopTypeToFixedLength();
    EXPECT_EQ(level.GetLoopType(), Keyframe::LoopFixedLength);
    EXPECT_EQ(level.GetKeyframeRange(), 25);
    EXPECT_EQ(level.GetClippedFrameNumber(100, true, Keyframe::LoopFixedLength), 24.0);
    // A loop of a one-frame level switches itself off.
    level.duration = 1;
    EXPECT_FALSE(level.GetLoopFlag());
    EXPECT_EQ(level.GetKeyframeRange(), 1);
    level.SetKeyframeDuration(0);
    EXPECT_EQ(level.GetFirstKeyframe(), 0);
}

TEST(SP_PegTransform, LoopedPathAndPivotAddOnePassPerLoop)
{
    TestLevel level;
    level.motionPath.Replace(Path({{0, {0, 0, 0}}, {4, {10, 0, 0}}}));
    level.pivotPath.Replace(Path({{0, {1, 1, 0}}}));
    level.SetLoopFlag(true);
    level.SetLoopValue(3);
    EXPECT_EQ(level.GetPegMotionPathValueAt(6), C3DPoint(15, 0, 0));
    // The frame table of a smooth path (travelled evenly without a velocity) answers the bracketed query.
    auto* smooth = new CCatmullCurve(C3DPoint(), 0, C3DPoint(0, 0, 0), 4, C3DPoint(10, 0, 0), nullptr, false);
    for (C3DFunctionPoint* p : smooth->GetPointList())
        static_cast<CCatmullPoint*>(p)->SetTension(0.0f);
    level.motionPath.Replace(smooth);
    C3DPoint point, before, after;
    level.GetPegMotionPathBracketedFramePoint(6, point, before, after);
    EXPECT_NEAR(point.x, 15.0f, 1e-4);
    EXPECT_LE(before.x, point.x);
    EXPECT_GE(after.x, point.x);
    VS_Matrix m;
    level.GetTranslationMatrix(m, 6);
    level.SetOffsetEW(1);
    level.SetOffsetNS(2);
    level.SetOffsetFB(3);
    level.GetTranslationMatrix(m, 6);
    EXPECT_EQ(m.GetTranslation(), VS_Vector(16, 2, 3));
    level.GetStaticTranslationMatrix(m, 6);
    EXPECT_EQ(m.GetTranslation(), VS_Vector(1, 2, 3));

    EXPECT_EQ(level.GetPegPivotPointValueAt(2, false), C3DPoint(1, 1, 0));
    level.drawingPivot = true;
    EXPECT_EQ(level.GetPegPivotPointValueAt(2, false), C3DPoint(1, 1, 0));
    level.SetUseDrawingPivot(true);
    EXPECT_EQ(level.GetPegPivotPointValueAt(2.7, false), C3DPoint(3, 101, 0));
    EXPECT_EQ(level.GetPegPivotPointValueAt(2.7, true), C3DPoint(1, 1, 0));
}

TEST(SP_PegTransform, OrientationFollowsThePathDirection)
{
    struct Case
    {
        double dx, dy, expected;
    } const cases[] = {{0, 1, -90}, {0, -1, 90},   {-1, 0, 180},  {1, 0, 0},  {0, 0, 0},
                       {1, 1, -45}, {-1, 1, -135}, {-1, -1, 135}, {1, -1, 45}};
    for (Case const& c : cases)
        EXPECT_NEAR(SP_PegTransform::OrientationOfDirection(c.dx, c.dy), c.expected, 1e-9)
            << c.dx << " " << c.dy;

    TestLevel level;
    level.motionPath.Replace(Path({{0, {0, 0, 0}}, {4, {0, 40, 0}}}));
    EXPECT_EQ(level.GetPegOrientPathRotation(2), 0.0);
    level.orientToPath = true;
    EXPECT_EQ(level.GetPegOrientPathRotation(2), -90.0);
}

TEST(SP_PegTransform, PivotIsTheScalingOrTheRotationPivot)
{
    TestLevel level;
    level.pivotPath.Replace(Path({{0, {10, 0, 0}}}));
    level.staticScaleEW = 2.0;
    level.staticRotation = 90.0;
    VS_Matrix m;
    double x = 0, y = 0;
    // Scaling about the origin, rotation about the pivot.
    level.GetPegMatrix(m, 0, false);
    Apply(m, 10, 0, x, y);
    EXPECT_NEAR(x, 10.0, 1e-5);
    EXPECT_NEAR(y, -10.0, 1e-5);
    // Scaling about the pivot, rotation about the origin.
    level.pivotScales = true;
    level.GetPegMatrix(m, 0, false);
    Apply(m, 10, 0, x, y);
    EXPECT_NEAR(x, 0.0, 1e-5);
    EXPECT_NEAR(y, -10.0, 1e-5);
}

TEST(SP_Utils, StandardMatrixIsTheStepByStepProduct)
{
    struct Case
    {
        C3DPoint t;
        double rotation;
        double skew;
        C3DPoint s;
        C3DPoint p;
        C3DPoint q;
    } const cases[] = {{{0, 0, 0}, 0, 0, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
                       {{12, -7, 3}, 33, 0, {2, 0.5f, 1}, {4, 5, 0}, {-3, 2, 0}},
                       {{-1, 8, 0}, -410, 25, {-1.5f, 3, 1}, {0, 0, 0}, {6, -6, 0}},
                       {{100, 200, -50}, 725, -400, {0.25f, 0.75f, 1}, {-20, 10, 0}, {20, 10, 0}}};
    for (Case const& c : cases)
    {
        VS_Matrix m;
        SP_Utils::ComposeStandardMatrix(m, c.t, c.rotation, c.skew, c.s, c.p, c.q);
        double const k = std::fmod(c.skew, 360.0) * kPi / 180.0;
        double const r = std::fmod(c.rotation, 360.0) * kPi / 180.0;
        QTransform const steps = QTransform::fromTranslate(-c.p.x, -c.p.y) *
                                 QTransform::fromScale(c.s.x, c.s.y) *
                                 QTransform::fromTranslate(c.p.x - c.q.x, c.p.y - c.q.y) *
                                 QTransform(1, 0, std::sin(k), std::cos(k), 0, 0) *
                                 QTransform(std::cos(r), -std::sin(r), std::sin(r), std::cos(r), 0, 0) *
                                 QTransform::fromTranslate(c.t.x + c.q.x, c.t.y + c.q.y);
        double const expected[6] = {steps.m11(), steps.m12(), steps.m21(),
                                    steps.m22(), steps.dx(),  steps.dy()};
        double const actual[6] = {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]};
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR(actual[i], expected[i], 1e-5 * std::max(1.0, std::fabs(expected[i]))) << i;
        EXPECT_EQ(m.m[14], c.t.z);
        EXPECT_EQ(m.m[10], 1.0f);

        VS_Matrix inverse;
        ASSERT_TRUE(inverse.MatrixInverse(m));
        VS_Matrix const identity = inverse * m;
        // Single precision: the translation row carries the rounding of the translation's own size.
        double const size =
            1.0 + std::fabs(double(m.m[12])) + std::fabs(double(m.m[13])) + std::fabs(double(m.m[14]));
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(identity.m[i], (i % 5 == 0) ? 1.0 : 0.0, i >= 12 ? 1e-5 * size : 1e-5) << i;
    }
}

TEST(SP_Utils, ZeroScaleAndFullTurns)
{
    VS_Matrix zero;
    SP_Utils::ComposeStandardMatrix(zero, {}, 0, 0, {0, 0, 1}, {}, {});
    EXPECT_EQ(zero.m[0], 0.001f);
    EXPECT_EQ(zero.m[5], 0.001f);
    VS_Matrix inverse;
    EXPECT_TRUE(inverse.MatrixInverse(zero));

    VS_Matrix a, b;
    SP_Utils::ComposeStandardMatrix(a, {1, 2, 3}, 370, 375, {2, 3, 1}, {1, 1, 0}, {2, 2, 0});
    SP_Utils::ComposeStandardMatrix(b, {1, 2, 3}, 10, 15, {2, 3, 1}, {1, 1, 0}, {2, 2, 0});
    EXPECT_EQ(a, b);
}

TEST(SP_PegTransform, SnappingNeedsThePreferenceAndEqualLastKeys)
{
    TestLevel level;
    level.rotation.Replace(Make<CInterpolation>({{0, 0}, {3, 45}, {4, 45.00001}}).release());
    level.motionPath.Replace(Path({{0, {0, 0, 0}}, {4, {1, 1, 1}}}));
    for (auto kind : {SPFunctionRotation, SPFunctionMotionPath, SPFunctionScaleNS})
        EXPECT_FALSE(level.ShouldSnapLastFrame(kind));
    fn_test::ScopedScenePref snap("ShouldSnapLastFrame", 1);
    EXPECT_TRUE(level.ShouldSnapLastFrame(SPFunctionRotation));
    EXPECT_FALSE(level.ShouldSnapLastFrame(SPFunctionMotionPath));
    EXPECT_FALSE(level.ShouldSnapLastFrame(SPFunctionScaleNS));
    level.SnapLastFrame(SPFunctionRotation);
    EXPECT_EQ(level.rotation.Get()->ValueAt(4), 45.0);
    level.SnapLastFrame(SPFunctionMotionPath);
    EXPECT_EQ(level.motionPath.Get()->ValueAt(4), C3DPoint(0, 0, 0));
}

TEST(SP_PegTransform, DuplicateFramePropertiesCopiesEveryChannel)
{
    TestLevel level;
    level.duration = 10;
    level.rotation.Replace(Make<CInterpolation>({{0, 0}, {9, 90}}).release());
    level.motionPath.Replace(Path({{0, {0, 0, 0}}, {9, {9, 0, 0}}}));
    level.SetFirstkeyframe(5);
    level.DuplicateFrameProperties(7, 12, false, false);
    EXPECT_DOUBLE_EQ(level.rotation.Get()->ValueAt(7), 20.0);
    EXPECT_FALSE(level.motionPath.Get()->IsKeyPoint(7));
    level.DuplicateFrameProperties(7, 12, false, true);
    EXPECT_EQ(level.motionPath.Get()->ValueAt(7).x, 2.0f);
    // Outside the level's frames nothing happens.
    level.DuplicateFrameProperties(2, 12, false, true);
    level.DuplicateFrameProperties(7, 15, false, true);
    EXPECT_EQ(level.rotation.Get()->Points().size(), 3u);
}

TEST(SP_PegTransform, RecordRoundTripsAndOlderLayoutsTakeTheirDefaults)
{
    TestLevel level;
    level.SetFirstkeyframe(12);
    level.SetOffsetNS(1.5);
    level.SetSplineOffsetFB(-2.25);
    level.SetLoopFlag(true);
    level.SetLoopType(Keyframe::LoopFixedLength);
    level.SetLoopValue(40);
    level.SetGroupOnExport(true);
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    level.PegPropertyStore(out);
    std::vector<unsigned char> const bytes = test_support::Bytes(memory);
    // First keyframe, six doubles, loop flag, type, value, reserved value.
    EXPECT_EQ(bytes.size(), 4u + 48u + 1u + 12u);

    TestLevel copy;
    DB_MemFile in;
    test_support::Fill(in, bytes);
    CPersistentStore store(&in, true);
    copy.PegPropertyLoad(store, false, true);
    EXPECT_EQ(copy.GetFirstKeyframe(), 12);
    EXPECT_EQ(copy.GetOffsetNS(), 1.5);
    EXPECT_EQ(copy.GetSplineOffsetFB(), -2.25);
    EXPECT_EQ(copy.GetLoopValue(), 40);
    // The export flags are not in files of this version: applying resets them.
    EXPECT_FALSE(copy.GetGroupOnExport());
    EXPECT_TRUE(copy.GetAddCompositeForGroup());
    DB_MemFile again;
    CPersistentStore rewritten(&again, true);
    copy.PegPropertyStore(rewritten);
    EXPECT_EQ(test_support::ToHex(test_support::Bytes(again)), test_support::ToHex(bytes));

    struct Case
    {
        int version;
        bool hasExportFlags;
        bool hasDrawingPivot;
    } const cases[] = {{10000, false, false}, {10004, true, false}, {10005, true, true}, {30, false, false}};
    for (Case const& c : cases)
    {
        DB_MemFile old;
        CPersistentStore writer(&old, true);
        writer << 2000000 << 1.0 << 2.0 << 3.0 << 4.0 << 5.0 << 6.0 << true << 0;
        if (c.version == 30)
            writer << 3.75;
        else
            writer << 3;
        writer << 9;
        if (c.hasExportFlags)
            writer << true << false;
        if (c.hasDrawingPivot)
            writer << true;
        TestLevel loaded;
        CPersistentStore reader(&old, true);
        reader.SetFileVersion(c.version);
        old.Reset();
        loaded.PegPropertyLoad(reader, false, true, false);
        EXPECT_EQ(old.BytesLeft(), 0u) << c.version;
        EXPECT_EQ(loaded.GetFirstKeyframe(), 0) << c.version;
        EXPECT_EQ(loaded.GetOffsetFB(), 3.0);
        EXPECT_EQ(loaded.GetLoopValue(), 3) << c.version;
        EXPECT_EQ(loaded.GetGroupOnExport(), c.hasExportFlags) << c.version;
        EXPECT_EQ(loaded.GetAddCompositeForGroup(), !c.hasExportFlags) << c.version;
        EXPECT_EQ(loaded.GetUseDrawingPivot(), c.hasDrawingPivot) << c.version;
        EXPECT_EQ(loaded.GetProperties().m_reservedValue, 9);
    }
}

TEST(SP_PegTransform, ADroppedRecordIsKeptBesideTheLiveOne)
{
    TestLevel source;
    source.SetFirstkeyframe(7);
    source.SetOffsetEW(4.0);
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    source.PegPropertyStore(out);

    TestLevel target;
    target.SetFirstkeyframe(3);
    memory.Reset();
    CPersistentStore in(&memory, true);
    target.PegPropertyLoad(in, true, false);
    EXPECT_EQ(target.GetFirstKeyframe(), 3);
    EXPECT_EQ(target.GetOffsetEW(), 0.0);
    EXPECT_EQ(target.GetDroppedProperties().m_droppedFirstKeyframe, 7);
    EXPECT_EQ(target.GetDroppedProperties().m_offsetEW, 4.0);

    TestLevel clone;
    clone.ClonePegCore(source);
    EXPECT_EQ(clone.GetFirstKeyframe(), 7);
    EXPECT_EQ(clone.GetOffsetEW(), 4.0);
}

} // namespace sp_peg_transform_test
