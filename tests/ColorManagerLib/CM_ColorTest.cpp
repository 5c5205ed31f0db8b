#include "CM_Color.h"
#include "CM_SingleVersionColor.h"
#include "ColorTestSupport.h"
#include "DB_Exception.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace cm_color_test
{

using namespace color_test;

namespace
{

CM_StyleId const kStyle(7);
CM_StyleId const kOther(8);

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlueHalf(0, 0, 255, 128);

// A linear gradient "A" of id 42: red at 0, half-transparent blue at 1 (marker ids 1 and 2).
CM_Color MakeGradient()
{
    CM_Color colour(kStyle, UT_String("A"), CM_Color::eLinearGradient, 42, true);
    colour.AddColorMarker(kStyle, CM_GradientData(0.0, kRed));
    colour.AddColorMarker(kStyle, CM_GradientData(1.0, kBlueHalf));
    return colour;
}

std::vector<double> Positions(CM_Color const& colour, CM_StyleId const& style)
{
    std::vector<double> positions;
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
        positions.push_back(it->m_pos);
    return positions;
}

std::vector<int> Ids(CM_Color const& colour, CM_StyleId const& style)
{
    std::vector<int> ids;
    for (auto it = colour.Begin(style); it != colour.End(style); ++it)
        ids.push_back(it->m_id);
    return ids;
}

std::string Message(DB_Exception const& e)
{
    return e.GetMessage().utf8();
}

} // namespace

TEST(CM_Color, IdRulesOfTheConstructor)
{
    struct Case
    {
        long long id;
        bool keep;
        bool kept;
    };
    for (Case const c :
         {Case{42, true, true}, Case{42, false, false}, Case{-1, true, false}, Case{0, true, true}})
    {
        CM_Color const colour(kStyle, UT_String("x"), CM_Color::eSolidColor, c.id, c.keep);
        EXPECT_EQ(colour.GetColorId() == CM_ColorId_t::FromInt64(c.id), c.kept) << c.id << " " << c.keep;
        EXPECT_NE(colour.GetColorId(), CM_ColorId_t(-1));
    }
    CM_Color const a(kStyle, UT_String("a"), CM_Color::eSolidColor, -1, false);
    CM_Color const b(kStyle, UT_String("b"), CM_Color::eSolidColor, -1, false);
    EXPECT_NE(a.GetColorId(), b.GetColorId());
    EXPECT_EQ(a.GetKindOfColor(), 0);
    EXPECT_FALSE(a.IsCorrection());
    EXPECT_TRUE(a.IsDeformable());
    EXPECT_EQ(a.Size(kStyle), 0u);
}

TEST(CM_Color, SolidColoursAppendAMarkerAndItsCopyAtTheEnd)
{
    CM_Color colour(kStyle, UT_String("s"), CM_Color::eSolidColor, -1, false);
    int const second = colour.AddColorMarker(kStyle, CM_GradientData(0.3, kRed));
    EXPECT_EQ(Positions(colour, kStyle), (std::vector<double>{0.3, 1.0}));
    EXPECT_EQ(Ids(colour, kStyle), (std::vector<int>{second - 1, second}));
    EXPECT_EQ(colour.GetColorMarker(kStyle, second).m_rgba, kRed);
    EXPECT_EQ(colour.GetColor(kStyle), kRed);

    // A second marker on a solid colour still appends, out of position order.
    colour.AddColorMarker(kStyle, CM_GradientData(0.1, kBlueHalf));
    EXPECT_EQ(Positions(colour, kStyle), (std::vector<double>{0.3, 1.0, 0.1, 1.0}));
    EXPECT_EQ(colour.GetColor(kStyle), kRed);
}

TEST(CM_Color, GradientsInsertAfterMarkersOfEqualPosition)
{
    CM_Color colour(kStyle, UT_String("g"), CM_Color::eRadialGradient, -1, false);
    int const a = colour.AddColorMarker(kStyle, CM_GradientData(0.5, kRed));
    int const b = colour.AddColorMarker(kStyle, CM_GradientData(0.0, kRed));
    int const c = colour.AddColorMarker(kStyle, CM_GradientData(0.5, kBlueHalf));
    int const d = colour.AddColorMarker(kStyle, CM_GradientData(1.0, kRed));
    EXPECT_EQ(Ids(colour, kStyle), (std::vector<int>{b, a, c, d}));
    EXPECT_EQ(colour.Size(kStyle), 4u);
    EXPECT_TRUE(a < b && b < c && c < d) << "ids come from one running counter";

    // Reverse iteration sees the same list backwards.
    std::vector<int> reversed;
    for (auto it = colour.RBegin(kStyle); it != colour.REnd(kStyle); ++it)
        reversed.push_back(it->m_id);
    EXPECT_EQ(reversed, (std::vector<int>{d, c, a, b}));
}

TEST(CM_Color, GradientColourAtAPosition)
{
    CM_Color const colour = MakeGradient();
    struct Case
    {
        double position;
        CM_Rgba expected;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (Case const c : {Case{-1.0, kRed}, Case{0.0, kRed}, Case{0.5, CM_Rgba(128, 0, 128, 192)},
                         Case{0.25, CM_Rgba(191, 0, 64, 223)}, Case{1.0, kBlueHalf}, Case{7.0, kBlueHalf},
                         Case{nan, kBlueHalf}})
        EXPECT_EQ(colour.GetColor(kStyle, c.position), c.expected) << c.position;

    // A solid colour answers its first marker wherever it is asked.
    CM_Color solid = MakeGradient();
    solid.ChangeColorType(CM_Color::eSolidColor);
    EXPECT_EQ(solid.GetColor(kStyle, 0.9), kRed);
    EXPECT_EQ(solid.Size(kStyle), 2u) << "changing the type keeps the markers";
}

TEST(CM_Color, MarkersEqualInPositionMakeAHardEdge)
{
    CM_Color colour(kStyle, UT_String("g"), CM_Color::eLinearGradient, -1, false);
    colour.AddColorMarker(kStyle, CM_GradientData(0.0, kRed));
    colour.AddColorMarker(kStyle, CM_GradientData(0.5, kRed));
    colour.AddColorMarker(kStyle, CM_GradientData(0.5, kBlueHalf));
    colour.AddColorMarker(kStyle, CM_GradientData(1.0, kBlueHalf));
    EXPECT_EQ(colour.GetColor(kStyle, 0.4999), kRed);
    EXPECT_EQ(colour.GetColor(kStyle, 0.5), kBlueHalf);
}

TEST(CM_Color, ModifyingAMarkerKeepsThePositionOrder)
{
    CM_Color colour = MakeGradient();
    int const middle = colour.AddColorMarker(kStyle, CM_GradientData(0.5, kRed));
    CM_GradientData moved = colour.GetColorMarker(kStyle, middle);
    moved.m_pos = 1.5;
    moved.m_rgba = CM_Rgba(1, 2, 3, 4);
    EXPECT_TRUE(colour.ModifyColorMarker(kStyle, moved, false));
    EXPECT_EQ(Positions(colour, kStyle), (std::vector<double>{0.0, 1.0, 1.5}));
    EXPECT_EQ(colour.GetColorMarker(kStyle, middle).m_rgba, CM_Rgba(1, 2, 3, 4));

    CM_GradientData unknown(0.2, kRed);
    unknown.m_id = 999;
    EXPECT_FALSE(colour.ModifyColorMarker(kStyle, unknown, false));
    EXPECT_FALSE(colour.ModifyColorMarker(kOther, moved, false)) << "a style the colour lacks";
    // A missing marker reads as the default marker.
    EXPECT_EQ(colour.GetColorMarker(kStyle, 999), CM_GradientData());
    EXPECT_EQ(CM_GradientData().m_rgba, CM_Rgba(0, 0, 0, 255));
}

TEST(CM_Color, RemovingAMarkerAnswersTheOneThatFollowed)
{
    CM_Color colour = MakeGradient();
    int const middle = colour.AddColorMarker(kStyle, CM_GradientData(0.5, kRed));
    auto next = colour.RemoveColorMarker(kStyle, middle);
    ASSERT_NE(next, colour.End(kStyle));
    EXPECT_EQ(next->m_pos, 1.0);
    auto const unknown = colour.RemoveColorMarker(kStyle, 12345);
    EXPECT_EQ(unknown, colour.End(kStyle));
    int const last = Ids(colour, kStyle).back();
    auto const afterLast = colour.RemoveColorMarker(kStyle, last);
    EXPECT_EQ(afterLast, colour.End(kStyle));
    EXPECT_EQ(colour.Size(kStyle), 1u);
}

TEST(CM_Color, OpacityOfAStyle)
{
    struct Case
    {
        CM_Color::enColorType type;
        std::vector<CM_Rgba> markers;
        bool opaque;
    };
    for (Case const& c :
         {Case{CM_Color::eSolidColor, {kRed}, true}, Case{CM_Color::eSolidColor, {kBlueHalf}, false},
          Case{CM_Color::eLinearGradient, {kRed, kRed}, true},
          Case{CM_Color::eLinearGradient, {kRed, kBlueHalf}, false},
          Case{CM_Color::eLinearGradient, {}, true}})
    {
        CM_Color colour(kStyle, UT_String("o"), c.type, -1, false);
        double position = 0.0;
        for (CM_Rgba const& value : c.markers)
            colour.AddColorMarker(kStyle, CM_GradientData(position += 0.25, value));
        EXPECT_EQ(colour.IsOpaque(kStyle), c.opaque) << c.type << " " << c.markers.size();
    }
}

TEST(CM_Color, AStyleTheColourLacksShowsItsFirstStyle)
{
    CM_Color colour = MakeGradient();
    EXPECT_EQ(colour.GetColor(kOther), kRed);
    EXPECT_EQ(colour.Size(kOther), 2u);
    EXPECT_EQ(colour.GetFirstStyle(), kStyle);

    CM_Color empty;
    EXPECT_EQ(empty.GetColor(kStyle), CM_Rgba(0, 0, 0, 255));
    EXPECT_EQ(empty.GetColor(kStyle, 0.5), CM_Rgba(0, 0, 0, 255));
    EXPECT_EQ(empty.Begin(kStyle), empty.End(kStyle));
    EXPECT_EQ(empty.RemoveColorMarker(kStyle, 1), empty.End(kStyle));
    EXPECT_EQ(empty.GetFirstStyle(), CM_StyleId(0));
}

TEST(CM_Color, StylesAreCopiedAndRemovedOneByOne)
{
    CM_Color colour = MakeGradient();
    colour.DuplicateStyle(kStyle, kOther);
    colour.AddColorMarker(kOther, CM_GradientData(0.5, CM_Rgba(9, 9, 9, 9)));
    EXPECT_EQ(colour.Size(kStyle), 2u);
    EXPECT_EQ(colour.Size(kOther), 3u);

    CM_Color target(kOther, UT_String("t"), CM_Color::eSolidColor, -1, false);
    target.ModifyColor(kOther, kStyle, colour);
    EXPECT_EQ(target.Size(kOther), 2u);
    EXPECT_EQ(target.GetColorType(), CM_Color::eSolidColor) << "ModifyColor takes markers only";
    // Marker ids taken over never collide with the ones the colour gives next.
    target.AddColorMarker(kOther, CM_GradientData(0.7, kRed));
    std::vector<int> ids = Ids(target, kOther);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    EXPECT_TRUE(colour.RemoveStyle(kOther));
    EXPECT_FALSE(colour.RemoveStyle(kOther));
    EXPECT_EQ(colour.GetNumberOfVersions(), 1u);
}

TEST(CM_Color, CorrectionTable)
{
    CM_Color colour = MakeGradient();
    CM_ColorId_t found(0);
    EXPECT_FALSE(colour.FindCorrection(0.5f, found));
    colour.AddCorrection(0.5f, CM_ColorId_t(100));
    colour.AddCorrection(0.25f, CM_ColorId_t(101));
    colour.AddCorrection(std::numeric_limits<float>::quiet_NaN(), CM_ColorId_t(102));
    EXPECT_EQ(colour.GetCorrections().size(), 2u);
    ASSERT_TRUE(colour.FindCorrection(0.5f, found));
    EXPECT_EQ(found, CM_ColorId_t(100));
    EXPECT_TRUE(colour.RemoveCorrection(CM_ColorId_t(100)));
    EXPECT_FALSE(colour.RemoveCorrection(CM_ColorId_t(100)));
    EXPECT_FALSE(colour.FindCorrection(0.5f, found));
    colour.ClearCorrections();
    EXPECT_TRUE(colour.GetCorrections().empty());
}

TEST(CM_Color, CopiesAreEqualButRegisterTheirOwnGradient)
{
    RecordingCanvasRegistry registry;
    auto const count = [&registry](CanvasCall::Kind kind, VS_CanvasObjId id, void const* object)
    {
        int n = 0;
        for (CanvasCall const& call : registry.calls)
            n += call.kind == kind && call.id == id && (!object || call.object == object);
        return n;
    };
    VS_CanvasObjId firstId;
    VS_CanvasObjId copyId;
    {
        auto const colour =
            std::make_unique<CM_Color>(kStyle, UT_String("A"), CM_Color::eLinearGradient, 42, true);
        colour->AddColorMarker(kStyle, CM_GradientData(0.0, kRed));
        firstId = colour->GetCanvasObjId();
        EXPECT_EQ(count(CanvasCall::eGradient, firstId, colour.get()), 1);

        std::unique_ptr<CM_BaseColorObj> copy(colour->Clone());
        auto const* copied = dynamic_cast<CM_Color const*>(copy.get());
        ASSERT_NE(copied, nullptr);
        copyId = copied->GetCanvasObjId();
        EXPECT_NE(copyId, firstId);
        EXPECT_EQ(count(CanvasCall::eGradient, copyId, copied), 1);
        EXPECT_EQ(copied->GetColorId(), colour->GetColorId());
        EXPECT_EQ(Ids(*copied, kStyle), Ids(*colour, kStyle));
        EXPECT_EQ(count(CanvasCall::eDestroy, firstId, nullptr), 0);
    }
    // Each colour removed exactly its own registration when it went.
    EXPECT_EQ(count(CanvasCall::eDestroy, firstId, nullptr), 1);
    EXPECT_EQ(count(CanvasCall::eDestroy, copyId, nullptr), 1);
}

TEST(CM_Color, WithoutCanvasColoursStillWork)
{
    ASSERT_EQ(VS_CanvasObjRegisterIntrf::_instance, nullptr);
    CM_Color colour = MakeGradient();
    CM_GradientData marker = colour.GetColorMarker(kStyle, 1);
    marker.m_rgba = kBlueHalf;
    EXPECT_TRUE(colour.ModifyColorMarker(kStyle, marker, true));
    EXPECT_TRUE(colour.GetCanvasObjId().IsValid());
}

TEST(CM_SingleVersionColor, StagingColoursCarryOneStyle)
{
    CM_SingleVersionColor empty(UT_String("pick"), CM_Color::eLinearGradient, 77, false);
    EXPECT_EQ(empty.GetColor().GetColorId(), CM_ColorId_t(77));
    EXPECT_EQ(empty.GetColor().Size(empty.GetStyle()), 0u);
    EXPECT_FALSE(empty.GetColor().IsDeformable());
    CM_SingleVersionColor other(UT_String("other"), CM_Color::eSolidColor, -1, true);
    EXPECT_NE(other.GetStyle(), empty.GetStyle()) << "each staging colour has a style of its own";

    CM_Color palette = MakeGradient();
    palette.DuplicateStyle(kStyle, kOther);
    palette.AddColorMarker(kOther, CM_GradientData(0.5, CM_Rgba(1, 1, 1, 1)));
    palette.SetDeformable(false);
    CM_SingleVersionColor const inOther(palette, kOther);
    EXPECT_EQ(inOther.GetStyle(), kOther);
    EXPECT_EQ(inOther.GetColor().GetColorId(), palette.GetColorId());
    EXPECT_EQ(inOther.GetColor().GetName(), UT_String("A"));
    EXPECT_EQ(inOther.GetColor().Size(kOther), 3u);
    EXPECT_EQ(inOther.GetColor().GetNumberOfVersions(), 1u);
    EXPECT_EQ(inOther.GetRgba(), kRed);

    // ModifyColor takes markers, type and flag, not the name.
    other.ModifyColor(inOther);
    EXPECT_EQ(other.GetColor().GetName(), UT_String("other"));
    EXPECT_EQ(other.GetColor().GetColorType(), CM_Color::eLinearGradient);
    EXPECT_FALSE(other.GetColor().IsDeformable());
    EXPECT_EQ(other.GetColor().Size(other.GetStyle()), 3u);
    EXPECT_EQ(other.GetColor().GetColor(other.GetStyle(), 0.5), CM_Rgba(1, 1, 1, 1));
}

TEST(CM_SingleVersionColor, CopyValuesFillsEveryStyleOfTheColour)
{
    CM_SingleVersionColor staged(UT_String("s"), CM_Color::eRadialGradient, -1, true);
    staged.GetColor().AddColorMarker(staged.GetStyle(), CM_GradientData(0.0, kRed));
    staged.GetColor().AddColorMarker(staged.GetStyle(), CM_GradientData(1.0, kBlueHalf));

    CM_Color colour(kStyle, UT_String("c"), CM_Color::eSolidColor, -1, false);
    colour.DuplicateStyle(kStyle, kOther);
    colour.CopyValues(staged);
    EXPECT_EQ(colour.GetColorType(), CM_Color::eRadialGradient);
    for (CM_StyleId const& style : {kStyle, kOther})
    {
        ASSERT_TRUE(colour.HasVersion(style));
        EXPECT_EQ(colour.GetColor(style, 1.0), kBlueHalf);
    }

    // A colour without styles takes the staged style.
    CM_Color bare;
    bare.CopyValues(staged);
    EXPECT_TRUE(bare.HasVersion(staged.GetStyle()));

    // CopyValues of a colour takes every style, not the id or name.
    CM_Color whole;
    whole.CopyValues(colour);
    EXPECT_EQ(whole.GetNumberOfVersions(), 2u);
    EXPECT_NE(whole.GetColorId(), colour.GetColorId());
    EXPECT_TRUE(whole.GetName().empty());
}

// The stored form of MakeGradient(), written at the current version.
static char const* const kGradientBytes = "79 00 | 2a 00 00 00 00 00 00 00 | 01 00 00 00 41 00 | 01"
                                          "| 01 00 00 00 | 03 00 00 00 | 01 00 00 00"
                                          "| 07 00 00 00 00 00 00 00 | 02 00 00 00"
                                          "| 00 00 00 00 00 00 00 00 ff 00 00 ff 01 00 00 00"
                                          "| 00 00 00 00 00 00 f0 3f 00 00 ff 80 02 00 00 00"
                                          "| 00 00 00 00";

TEST(CM_Color, StoredFormAsGoldenBytes)
{
    EXPECT_EQ(ToHex(StoreTyped(MakeGradient())), ToHex(Hex(kGradientBytes)));
    // Before version 65 there is no deformable flag.
    EXPECT_EQ(ToHex(StoreTyped(MakeGradient(), 64)),
              ToHex(Hex("79 00 | 2a 00 00 00 00 00 00 00 | 01 00 00 00 41 00"
                        "| 01 00 00 00 | 03 00 00 00 | 01 00 00 00 | 07 00 00 00 00 00 00 00 | 02 00 00 00"
                        "| 00 00 00 00 00 00 00 00 ff 00 00 ff 01 00 00 00"
                        "| 00 00 00 00 00 00 f0 3f 00 00 ff 80 02 00 00 00 | 00 00 00 00")));
    // Converted version-58 files carry no marker ids.
    EXPECT_EQ(ToHex(StoreTyped(MakeGradient(), 58, true)),
              ToHex(Hex("79 00 | 2a 00 00 00 00 00 00 00 | 01 00 00 00 41 00"
                        "| 01 00 00 00 | 03 00 00 00 | 01 00 00 00 | 07 00 00 00 00 00 00 00 | 02 00 00 00"
                        "| 00 00 00 00 00 00 00 00 ff 00 00 ff | 00 00 00 00 00 00 f0 3f 00 00 ff 80"
                        "| 00 00 00 00")));
}

TEST(CM_Color, ReadsEachStoredFormBack)
{
    struct Case
    {
        int version;
        bool compatibility;
    };
    for (Case const c : {Case{68, false}, Case{65, true}, Case{64, false}, Case{58, true}, Case{58, false}})
    {
        CM_Color original = MakeGradient();
        original.SetDeformable(false);
        original.DuplicateStyle(kStyle, kOther);
        original.AddCorrection(0.5f, CM_ColorId_t(9));
        auto const loaded =
            LoadTyped<CM_Color>(StoreTyped(original, c.version, c.compatibility), c.version, c.compatibility);
        ASSERT_NE(loaded, nullptr) << c.version;
        EXPECT_EQ(loaded->GetColorId(), CM_ColorId_t(42));
        EXPECT_EQ(loaded->GetName(), UT_String("A"));
        EXPECT_EQ(loaded->GetColorType(), CM_Color::eLinearGradient);
        EXPECT_EQ(loaded->IsDeformable(), c.version < 65) << "older files read as deformable";
        EXPECT_EQ(loaded->GetNumberOfVersions(), 2u);
        EXPECT_EQ(loaded->GetColor(kOther, 0.5), original.GetColor(kOther, 0.5));
        std::vector<int> const ids = Ids(*loaded, kStyle);
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_NE(ids[0], ids[1]);
        if (!(c.version == 58 && c.compatibility))
        {
            EXPECT_EQ(ids, (std::vector<int>{1, 2}));
        }
        // Markers numbered on reading never clash with the next new one.
        int const next = loaded->AddColorMarker(kOther, CM_GradientData(0.5, kRed));
        for (int id : Ids(*loaded, kStyle))
        {
            EXPECT_NE(id, next);
        }
        CM_ColorId_t correction(0);
        EXPECT_TRUE(loaded->FindCorrection(0.5f, correction));
        EXPECT_EQ(correction, CM_ColorId_t(9));
    }
}

TEST(CM_Color, MarkersOutOfOrderInTheStreamAreSortedOnReading)
{
    std::vector<unsigned char> bytes = Hex(kGradientBytes);
    // Swap the positions of the two markers: 0.0 <-> 1.0.
    std::size_t const first = 2 + 8 + 6 + 1 + 4 + 4 + 4 + 8 + 4;
    std::swap_ranges(bytes.begin() + static_cast<long>(first), bytes.begin() + static_cast<long>(first) + 8,
                     bytes.begin() + static_cast<long>(first) + 16);
    auto const loaded = LoadTyped<CM_Color>(bytes);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(Positions(*loaded, kStyle), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(loaded->GetColor(kStyle, 0.0), kBlueHalf);
}

TEST(CM_Color, DamagedStreamsFailWithTheStreamsMessage)
{
    std::vector<unsigned char> const good = Hex(kGradientBytes);
    // Every truncation fails cleanly.
    for (std::size_t length = 2; length < good.size(); ++length)
    {
        std::vector<unsigned char> const cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_THROW(LoadTyped<CM_Color>(cut), DB_Exception) << length;
    }

    struct Case
    {
        std::size_t offset;
        std::vector<unsigned char> patch;
        char const* what;
    };
    std::size_t const type = 2 + 8 + 6 + 1;
    std::size_t const styles = type + 8;
    std::size_t const markers = styles + 4 + 8;
    std::size_t const position = markers + 4;
    for (Case const& c : {Case{type, {0x03, 0, 0, 0}, "colour type 3"},
                          Case{type, {0xff, 0xff, 0xff, 0xff}, "colour type -1"},
                          Case{styles, {0xff, 0xff, 0xff, 0x7f}, "style count beyond the stream"},
                          Case{styles, {0xff, 0xff, 0xff, 0xff}, "negative style count"},
                          Case{markers, {0x00, 0x00, 0x00, 0x10}, "marker count beyond the stream"},
                          Case{position, {0, 0, 0, 0, 0, 0, 0xf8, 0x7f}, "marker position not a number"}})
    {
        std::vector<unsigned char> bytes = good;
        std::copy(c.patch.begin(), c.patch.end(), bytes.begin() + static_cast<long>(c.offset));
        EXPECT_THROW(LoadTyped<CM_Color>(bytes), DB_Exception) << c.what;
    }

    std::vector<unsigned char> bad = good;
    bad[type] = 5;
    try
    {
        LoadTyped<CM_Color>(bad);
        FAIL() << "a colour type of 5 was accepted";
    }
    catch (DB_Exception const& e)
    {
        EXPECT_NE(Message(e).find("Unexpected data found while reading"), std::string::npos) << Message(e);
        EXPECT_NE(Message(e).find("[E1026]"), std::string::npos) << Message(e);
    }
}

} // namespace cm_color_test
