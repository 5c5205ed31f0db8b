// Peg levels and their shared peg data: the channels a new peg starts with, the stream forms of every
// version the reader takes, copies, cells, matrices and the drag payload.

#include "AS_PegLevelObj.h"

#include "AS_BaseLevelElement.h"
#include "AS_VectorGraphicLevelObj.h"
#include "ByteTestSupport.h"
#include "C3DInterpolation.h"
#include "CCatmullCurve.h"
#include "CSpline.h"
#include "CVelocityBased.h"
#include "DD_DropMode.h"
#include "FunctionTestSupport.h"
#include "LevelTestSupport.h"
#include "SP_LevelDrag.h"
#include "VS_Matrix.h"
#include "VS_Vector.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace peg_level_test
{

using fn_test::Frames;
using fn_test::Values;

namespace
{

std::unique_ptr<AS_PegLevelObj> Peg(int duration)
{
    return std::unique_ptr<AS_PegLevelObj>(
        AS_PegLevelObj::BuildPeg(UT_String("Peg"), DopeSheetLevelId(2001), duration));
}

std::vector<double> PathFrames(C3DFunction* f)
{
    return f ? Frames(*f) : std::vector<double>{};
}

} // namespace

TEST(PegLevel, BuildPegMakesTheChannelsOfItsDuration)
{
    struct Case
    {
        int duration;
        std::vector<double> frames;
        std::vector<double> velocity;
    };
    Case const cases[] = {{10, {0, 9}, {0, 100}}, {1, {0}, {0}}, {0, {}, {}}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.duration);
        auto peg = Peg(c.duration);
        AS_CommonPegLevel* common = peg->GetCommonPegLevel();
        ASSERT_NE(common, nullptr);
        EXPECT_EQ(peg->GetLevelType().GetType(), AS_DopeSheetLevelType::ePeg);
        EXPECT_EQ(common->IsEmpty(), c.duration == 0);
        for (CFunctionBase* f : {common->GetPegRotationAngle(), common->GetPegSkewingAngle(),
                                 common->GetPegScaleNS(), common->GetPegScaleEW(), common->GetPegVelocity()})
        {
            ASSERT_NE(dynamic_cast<CSpline*>(f), nullptr);
            EXPECT_EQ(Frames(*f), c.frames);
        }
        std::vector<double> const zeros(c.frames.size(), 0.0);
        std::vector<double> const ones(c.frames.size(), 1.0);
        EXPECT_EQ(Values(*common->GetPegRotationAngle()), zeros);
        EXPECT_EQ(Values(*common->GetPegSkewingAngle()), zeros);
        EXPECT_EQ(Values(*common->GetPegScaleNS()), ones);
        EXPECT_EQ(Values(*common->GetPegScaleEW()), ones);
        EXPECT_EQ(Values(*common->GetPegVelocity()), c.velocity);
        EXPECT_NE(dynamic_cast<CCatmullCurve*>(common->GetPegMotionPath()), nullptr);
        EXPECT_NE(dynamic_cast<C3DInterpolation*>(common->GetPegPivotPoint()), nullptr);
        EXPECT_EQ(PathFrames(common->GetPegMotionPath()), c.frames);
        EXPECT_EQ(PathFrames(common->GetPegPivotPoint()), c.frames);
        // Without keys the channels answer their defaults.
        EXPECT_DOUBLE_EQ(common->GetPegRotationAngle()->ValueAt(3), 0.0);
        EXPECT_DOUBLE_EQ(common->GetPegScaleEW()->ValueAt(3), 1.0);
        // The path is timed by the velocity of the same peg data.
        EXPECT_EQ(static_cast<CCatmullCurve*>(common->GetPegMotionPath())->GetVelocityBox(),
                  common->GetPegVelocityBox());
    }
}

TEST(PegLevel, InsertingCellsBeforeThePegMovesItInsideItLengthensIt)
{
    auto peg = Peg(10);
    peg->SetFirstkeyframe(5);
    peg->CreateCells(2, true, 3);
    EXPECT_EQ(peg->GetFirstKeyframe(), 8);
    EXPECT_EQ(Frames(*peg->GetCommonPegLevel()->GetPegRotationAngle()), (std::vector<double>{0, 9}));

    peg->CreateCells(10, true, 2);
    EXPECT_EQ(peg->GetKeyframeDuration(), 12);
    EXPECT_EQ(Frames(*peg->GetCommonPegLevel()->GetPegRotationAngle()), (std::vector<double>{0, 11}));
    EXPECT_EQ(peg->LastFrame(), 8 + 12 - 1);

    // At or after the end, or without insert, nothing moves.
    peg->CreateCells(20, true, 4);
    peg->CreateCells(0, false, 4);
    EXPECT_EQ(peg->GetFirstKeyframe(), 8);
    EXPECT_EQ(peg->GetKeyframeDuration(), 12);
}

TEST(PegLevel, StreamRoundTripsByteForByteAtEveryWrittenVersion)
{
    auto peg = Peg(10);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    common->SetPegStaticRotation(30);
    common->SetPegStaticScaleEW(2);
    common->SetPegStaticSkewing(5);
    common->SetRotationOrientedToPath(true);
    common->SetPivotAppliesToScaling(true);
    peg->SetOffsetEW(12.5);
    peg->SetFirstkeyframe(4);
    peg->SetLoopFlag(true);
    peg->SetLoopType(Keyframe::LoopFixedLength);
    peg->SetLoopValue(25);
    for (int version : {CPersistentStore::kCurrentVersion, 62, 57, 56, 54})
    {
        SCOPED_TRACE(version);
        std::vector<unsigned char> const bytes = level_test::StoredObject(*peg, version);
        std::unique_ptr<CPersistentObjBase> loaded;
        level_test::Read(
            bytes, [&](CPersistentStore& store) { loaded.reset(store.LoadDynamic()); }, version);
        auto* back = dynamic_cast<AS_PegLevelObj*>(loaded.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(level_test::StoredObject(*back, version), bytes);
        EXPECT_EQ(back->GetFirstKeyframe(), 4);
        EXPECT_DOUBLE_EQ(back->GetOffsetEW(), 12.5);
        EXPECT_DOUBLE_EQ(back->GetCommonPegLevel()->GetPegStaticScaleEW(), 2.0);
        EXPECT_EQ(back->GetCommonPegLevel()->IsRotationOrientedToPath(), version >= 57);
    }
}

namespace
{
// Functions without keys in the form files of older versions hold them: a keyframed function (type 300) is
// its key count, then its default value from 54 on; a 3D path (301 smooth, 302 polyline) is its point count,
// the depth lock and the resolution, the default point from 54 on and the constant-depth flag of the smooth
// kind from 52 on.
void OldSpline(CPersistentStore& store, int version, float defaultValue)
{
    store << (unsigned short)300 << 0u;
    if (version >= 54)
        store << defaultValue;
}

void OldPath(CPersistentStore& store, int version, unsigned short type)
{
    store << type << 0u << false << short(40);
    if (version >= 54)
        store << 0.0f << 0.0f << 0.0f;
    if (type == 301 && version >= 52)
        store << false;
}

// The shared peg data as files of older versions hold it, written field by field. skew: written as it is
// (files from 54 on), or, when null, as an empty function when the version holds one.
std::vector<unsigned char> LegacyCommonPeg(int version, int duration, CFunctionBase* skew)
{
    return level_test::Write(
        [&](CPersistentStore& store)
        {
            store << UT_String("Old") << int(0) << DopeSheetLevelId(7);
            store << duration;
            OldSpline(store, version, 0.0f);
            OldSpline(store, version, 1.0f);
            OldSpline(store, version, 1.0f);
            if (version > 51)
            {
                if (skew)
                    store.StoreObject(skew);
                else
                    OldSpline(store, version, 0.0f);
            }
            OldSpline(store, version, 0.0f);
            OldPath(store, version, 301);
            OldPath(store, version, 302);
            store << false << 1.0f << 1.0f << 15.0;
            if (version > 51)
                store << 3.0;
            store << true << false;
            if (version >= 57)
                store << true;
        },
        version);
}
} // namespace

TEST(PegLevel, OlderFilesGetASkewOfThePegsDurationAndNoOrientation)
{
    CSpline storedSkew(0.0f, 0, 7.0, 9, 7.0, true);
    CSpline shortSkew(0.0f, 0, 7.0, 4, 7.0, true);
    struct Case
    {
        int version;
        CFunctionBase* skew;
        double skewValue; // at frame 2
        double staticSkew;
    };
    Case const cases[] = {
        {51, nullptr, 0.0, 0.0},     // no skew in the file: a flat one over the duration
        {53, nullptr, 0.0, 3.0},     // a skew of another length is replaced
        {54, &storedSkew, 7.0, 3.0}, // kept
        {56, &shortSkew, 7.0, 3.0},  // kept from 54 on, whatever its length
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.version);
        AS_CommonPegLevel common;
        ASSERT_NO_THROW(level_test::Read(
            LegacyCommonPeg(c.version, 10, c.skew), [&](CPersistentStore& store) { common.Load(store); },
            c.version));
        ASSERT_NE(common.GetPegSkewingAngle(), nullptr);
        EXPECT_DOUBLE_EQ(common.GetPegSkewingAngle()->ValueAt(2), c.skewValue);
        if (c.skewValue == 0.0)
        {
            EXPECT_EQ(Frames(*common.GetPegSkewingAngle()), (std::vector<double>{0, 9}));
        }
        EXPECT_DOUBLE_EQ(common.GetPegStaticSkewing(), c.staticSkew);
        EXPECT_DOUBLE_EQ(common.GetPegStaticRotation(), 15.0);
        EXPECT_TRUE(common.GetProportionalScaling());
        EXPECT_FALSE(common.IsRotationOrientedToPath());
        EXPECT_EQ(common.GetPegDuration(), 10);
    }
}

TEST(PegLevel, AStreamThatEndsEarlyFailsWithTheStreamError)
{
    auto peg = Peg(5);
    std::vector<unsigned char> const bytes = level_test::StoredObject(*peg);
    for (size_t cut : {size_t(3), bytes.size() / 2, bytes.size() - 1})
    {
        std::vector<unsigned char> const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        std::string const failure = test_support::FailureOf(
            [&] { level_test::Read(part, [&](CPersistentStore& store) { delete store.LoadDynamic(); }); });
        EXPECT_NE(failure, "(no exception)") << cut;
    }
}

TEST(PegLevel, CopiesShareOrCopyThePegData)
{
    auto peg = Peg(10);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    common->SetProportionalScaling(true);
    common->SetPegStaticRotation(45);
    peg->SetOffsetNS(3);

    std::unique_ptr<AS_PegLevelObj> clone(
        static_cast<AS_PegLevelObj*>(peg->Clone(DopeSheetLevelId(2002), true)));
    EXPECT_EQ(clone->GetCommonPegLevel(), common);
    EXPECT_DOUBLE_EQ(clone->GetOffsetNS(), 3.0);

    std::unique_ptr<AS_PegLevelObj> copy(
        static_cast<AS_PegLevelObj*>(peg->Duplicate(UT_String("Copy"), DopeSheetLevelId(2003), true)));
    ASSERT_NE(copy->GetCommonPegLevel(), common);
    EXPECT_EQ(copy->GetLevelName(), UT_String("Copy"));
    EXPECT_DOUBLE_EQ(copy->GetCommonPegLevel()->GetPegStaticRotation(), 45.0);
    // The copying constructor leaves proportional scaling off.
    EXPECT_FALSE(copy->GetCommonPegLevel()->GetProportionalScaling());
    EXPECT_NE(copy->GetCommonPegLevel()->GetPegRotationAngle(), common->GetPegRotationAngle());
    EXPECT_EQ(Frames(*copy->GetCommonPegLevel()->GetPegVelocity()), (std::vector<double>{0, 9}));
}

TEST(PegLevel, InverseTranslationRotationUndoesTheForwardOne)
{
    auto peg = Peg(10);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    common->SetPegStaticRotation(30);
    common->SetConstantPivot(C3DPoint(10, 5, 0));
    peg->SetOffsetEW(100);
    peg->SetOffsetNS(-20);
    for (bool scalingPivot : {false, true})
    {
        common->SetPivotAppliesToScaling(scalingPivot);
        VS_Matrix forward, inverse;
        peg->GetTranslationRotationMatrix(forward, 3);
        peg->GetInvTranslationRotationMatrix(inverse, 3);
        VS_Vector const p(7, -3, 0);
        VS_Vector const back = inverse.TransformVector(forward.TransformVector(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST(PegLevel, DragPayloadCarriesThePegIntoTheDroppedRecord)
{
    auto source = Peg(10);
    source->GetCommonPegLevel()->SetPegStaticScaleNS(3);
    source->GetCommonPegLevel()->SetProportionalScaling(true);
    source->GetCommonPegLevel()->SetPivotAppliesToScaling(true);
    source->SetFirstkeyframe(6);
    source->SetAnnotation(UT_String("note"));
    std::vector<unsigned char> const payload =
        level_test::Write([&](CPersistentStore& store) { source->CreateLevelProperties(store); });

    auto target = Peg(4);
    level_test::Read(payload,
                     [&](CPersistentStore& store)
                     {
                         SP_SkipDragHeader(store);
                         target->DropProperties(store, false);
                     });
    // Read into the dropped records only.
    EXPECT_EQ(target->GetAnnotation(), UT_String());
    EXPECT_EQ(target->GetFirstKeyframe(), 0);
    EXPECT_EQ(target->GetDroppedProperties().m_droppedFirstKeyframe, 6);
    EXPECT_DOUBLE_EQ(target->GetCommonPegLevel()->GetPegStaticScaleNS(), 1.0);
    EXPECT_TRUE(target->GetCommonPegLevel()->GetDroppedAttributes().m_valid);

    // Applying it takes the flags from their own dropped flags.
    target->GetCommonPegLevel()->CopyDroppedPeg();
    EXPECT_DOUBLE_EQ(target->GetCommonPegLevel()->GetPegStaticScaleNS(), 3.0);
    EXPECT_TRUE(target->GetCommonPegLevel()->GetProportionalScaling());
    EXPECT_TRUE(target->GetCommonPegLevel()->GetPivotAppliesToScaling());
    EXPECT_EQ(target->GetKeyframeDuration(), 10);
    // The moved path is timed by the live velocity.
    EXPECT_EQ(static_cast<CCatmullCurve*>(target->GetCommonPegLevel()->GetPegMotionPath())->GetVelocityBox(),
              target->GetCommonPegLevel()->GetPegVelocityBox());
}

TEST(PegLevel, VelocityBasedScalesAreTimedByThePegsVelocity)
{
    auto peg = Peg(10);
    AS_CommonPegLevel* common = peg->GetCommonPegLevel();
    auto* scale = new CVelocityBased();
    CFunctionBase* old = common->GetPegScaleEW();
    common->SetPegScaleEW(scale);
    delete old;
    EXPECT_EQ(scale->GetReferenceFunction(), common->GetPegVelocityBox());
}

TEST(PegLevel, ElementLevelsCarryTheirOwnPegDataAndCopyIt)
{
    std::unique_ptr<AS_DopeSheetLevelObj> level(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Drawing"), DopeSheetLevelId(2001)));
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level.get());
    ASSERT_NE(element, nullptr);
    auto* own = dynamic_cast<AS_CommonPegLevel*>(element->GetCommonPegLevel());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->GetLevelName(), UT_String("Animated Element Peg"));
    EXPECT_EQ(own->GetPegDuration(), 0);

    own->SetPegStaticScaleEW(2);
    own->SetProportionalScaling(true);
    std::unique_ptr<AS_CommonPegSource> copy(own->CopyPegData());
    auto* copied = dynamic_cast<AS_CommonPegLevel*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_DOUBLE_EQ(copied->GetPegStaticScaleEW(), 2.0);
    EXPECT_FALSE(copied->GetProportionalScaling());
    EXPECT_NE(copied->GetPegRotationAngle(), own->GetPegRotationAngle());
}

} // namespace peg_level_test
