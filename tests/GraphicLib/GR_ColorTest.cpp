#include "GR_Color.h"

#include "CM_Color.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "DrawingTestSupport.h"
#include "GR_Box2d.h"

#include <gtest/gtest.h>

#include <memory>

namespace gr_color_test
{

using namespace drawing_test;

namespace
{

void ExpectPoint(GR_Point2d const& actual, GR_Point2d const& expected, char const* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
}

std::unique_ptr<GR_Color> ReadTyped(std::vector<unsigned char> const& bytes)
{
    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* colour = dynamic_cast<GR_Color*>(object.get());
    if (colour)
        object.release();
    return std::unique_ptr<GR_Color>(colour);
}

} // namespace

// Type id 205, the id as a signed 64-bit number, the placement flag and, when set, six doubles.
TEST(GR_ColorTest, StoredFormIsIdFlagAndOptionalMatrix)
{
    CM_ColorId_t const id = UT_Id::FromInt64(0x0102030405060708LL);
    GR_Color const plain(id);
    EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { s.StoreObject(&plain); })),
              ToHex(Hex("CD 00 | 08 07 06 05 04 03 02 01 | 00")));

    GR_Color const placed(id, GR_Matrix2x3(2.0, 0.0, 0.0, 0.5, -1.0, 0.0));
    std::vector<unsigned char> const bytes = Written([&](CPersistentStore& s) { s.StoreObject(&placed); });
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("CD 00 | 08 07 06 05 04 03 02 01 | 01 |"
                                      "00 00 00 00 00 00 00 40 | 00 00 00 00 00 00 00 00 |"
                                      "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 E0 3F |"
                                      "00 00 00 00 00 00 F0 BF | 00 00 00 00 00 00 00 00")));

    std::unique_ptr<GR_Color> back = ReadTyped(bytes);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == placed);
    EXPECT_TRUE(back->IsMatrixInitialized());
    back = ReadTyped(Hex("CD 00 | 08 07 06 05 04 03 02 01 | 00"));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->IsMatrixInitialized());
    EXPECT_EQ(back->GetColorID(), id);
}

TEST(GR_ColorTest, PlacementFromTwoPointsMapsTheUnitAxisOntoTheSegment)
{
    struct Case
    {
        char const* what;
        GR_Point2d start;
        GR_Point2d end;
    };
    Case const cases[] = {
        {"along x", {1.0, 2.0}, {4.0, 2.0}},
        {"straight up", {1.0, 1.0}, {1.0, 3.0}},
        {"diagonal backwards", {5.0, 5.0}, {2.0, 1.0}},
        {"zero length", {3.0, 3.0}, {3.0, 3.0}},
    };
    for (Case const& c : cases)
    {
        GR_Matrix2x3 const m = GR_Color::CalculateMatrixFrom2Point(c.start, c.end);
        ExpectPoint(m.Transform(GR_Point2d(0.0, 0.0)), c.start, c.what);
        ExpectPoint(m.Transform(GR_Point2d(1.0, 0.0)), c.end, c.what);
        // Scaled uniformly by the length and turned, not sheared: the y axis is the segment turned a quarter.
        GR_Vector2d const d = c.end - c.start;
        ExpectPoint(m.Transform(GR_Point2d(0.0, 1.0)), c.start + GR_Vector2d(-d.y, d.x), c.what);
    }
}

TEST(GR_ColorTest, DefaultPlacementDependsOnTheGradientType)
{
    GR_Box2d box;
    box.SetPoints(GR_Point2d(2.0, 4.0), GR_Point2d(12.0, 8.0));
    // Radial: half width and half height around the centre.
    GR_Matrix2x3 const radial = GR_Color::GetDefaultMatrix(box, CM_Color::eRadialGradient);
    ExpectPoint(radial.Transform(GR_Point2d(0.0, 0.0)), GR_Point2d(7.0, 6.0), "radial centre");
    ExpectPoint(radial.Transform(GR_Point2d(1.0, 0.0)), GR_Point2d(12.0, 6.0), "radial x");
    ExpectPoint(radial.Transform(GR_Point2d(0.0, 1.0)), GR_Point2d(7.0, 8.0), "radial y");
    // Anything else: the width in both directions, from the middle of the left side.
    for (CM_Color::enColorType type : {CM_Color::eLinearGradient, CM_Color::eSolidColor})
    {
        GR_Matrix2x3 const m = GR_Color::GetDefaultMatrix(box, type);
        ExpectPoint(m.Transform(GR_Point2d(0.0, 0.0)), GR_Point2d(2.0, 6.0), "linear origin");
        ExpectPoint(m.Transform(GR_Point2d(1.0, 0.0)), GR_Point2d(12.0, 6.0), "linear x");
        ExpectPoint(m.Transform(GR_Point2d(0.0, 1.0)), GR_Point2d(2.0, 16.0), "linear y");
    }
}

TEST(GR_ColorTest, MovedCopiesFollowTheMoveOnlyWhenPlaced)
{
    GR_Matrix2x3 const move = GR_Matrix2x3::CreateTranslate(GR_Vector2d(10.0, -3.0));
    GR_Color const placed(CM_ColorId_t(42), GR_Matrix2x3(2.0, 0.0, 0.0, 2.0, 1.0, 1.0));
    UT_SharedPtr<GR_Color> const moved = GR_Color::CopyMovedVersion(placed, move);
    ASSERT_TRUE(moved);
    EXPECT_NE(moved.get(), &placed);
    EXPECT_EQ(moved->GetColorID(), CM_ColorId_t(42));
    EXPECT_TRUE(moved->IsMatrixInitialized());
    ExpectPoint(moved->GetMatrix().Transform(GR_Point2d(0.5, 0.5)), GR_Point2d(12.0, -1.0),
                "placed, then moved");
    EXPECT_FALSE(placed.GetMatrix() != GR_Matrix2x3(2.0, 0.0, 0.0, 2.0, 1.0, 1.0)) << "the source stays";

    GR_Color const flat(CM_ColorId_t(7));
    UT_SharedPtr<GR_Color> const copy = GR_Color::CopyMovedVersion(flat, move);
    EXPECT_FALSE(copy->IsMatrixInitialized());
    EXPECT_TRUE(copy->GetMatrix().IsIdentity());
}

// Shared colours: written once, then referred to; a reference must name a colour that was read.
TEST(GR_ColorTest, SharedReferencesComeBackAsOneObjectAndBadOnesFail)
{
    UT_SharedPtr<GR_Color> const colour = GR_Color::CreateWith(CM_ColorId_t(9));
    std::vector<unsigned char> const bytes = Written(
        [&](CPersistentStore& s)
        {
            GR_Color::StoreShared(s, colour);
            GR_Color::StoreShared(s, colour);
            GR_Color::StoreShared(s, UT_SharedPtr<GR_Color>());
        });
    // Full object, reference to index 1, the null reference.
    EXPECT_EQ(ToHex(bytes), ToHex(Hex("01 00 | CD 00 09 00 00 00 00 00 00 00 00 | 00 00 01 00 00 00 |"
                                      "00 00 00 00 00 00")));
    {
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        UT_SharedPtr<GR_Color> const first = GR_Color::LoadShared(store);
        UT_SharedPtr<GR_Color> const second = GR_Color::LoadShared(store);
        UT_SharedPtr<GR_Color> const none = GR_Color::LoadShared(store);
        ASSERT_TRUE(first);
        EXPECT_EQ(first.get(), second.get());
        EXPECT_EQ(first->GetShareCount(), 2);
        EXPECT_FALSE(none);
    }

    CPenStyle pen;
    std::vector<unsigned char> const penBytes =
        Written([&](CPersistentStore& s) { s.StoreRegisteredObj(&pen); });
    std::vector<unsigned char> penThenReference = penBytes;
    for (unsigned char b : Hex("00 00 01 00 00 00"))
        penThenReference.push_back(b);
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        bool skipFirst;
    };
    Case const bad[] = {
        {"reference to an index never read", Hex("00 00 05 00 00 00"), false},
        {"unknown marker", Hex("02 00"), false},
        {"an object of another class", penBytes, false},
        {"a reference to an object of another class", penThenReference, true},
    };
    for (Case const& c : bad)
    {
        DB_MemFile memory;
        Fill(memory, c.bytes);
        CPersistentStore store(&memory, true);
        std::unique_ptr<CPersistentObjBase> first;
        if (c.skipFirst)
            first.reset(store.LoadRegisteredObj());
        EXPECT_EQ(FailureOf([&] { GR_Color::LoadShared(store); }),
                  "Unexpected data found while reading " + memory.GetStreamName().utf8() + ".\n[E1026]")
            << c.what;
    }
}

} // namespace gr_color_test
