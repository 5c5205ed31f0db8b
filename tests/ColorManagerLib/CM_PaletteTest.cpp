#include "CM_Palette.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_PaletteList.h"
#include "CM_TintFunc.h"
#include "ColorTestSupport.h"
#include "DB_Exception.h"
#include "DB_StoreTemplates.h"

#include <gtest/gtest.h>

#include <vector>

namespace cm_palette_test
{

using namespace color_test;

namespace
{

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kGreen(0, 255, 0, 255);

std::vector<UT_String> Names(CM_Palette const& palette)
{
    std::vector<UT_String> names;
    for (auto it = palette.Begin(); it != palette.End(); ++it)
        names.push_back((*it)->GetName());
    return names;
}

std::vector<UT_String> Strings(std::initializer_list<char const*> texts)
{
    std::vector<UT_String> strings;
    for (char const* text : texts)
        strings.emplace_back(text);
    return strings;
}

} // namespace

TEST(CM_Palette, ColoursInOrder)
{
    CM_Palette palette(UT_String("P"), UT_String("Day"));
    CM_Color* a = AddSolid(palette, "a", kRed);
    CM_Color* b = AddSolid(palette, "b", kGreen);
    palette.AddColor(nullptr);
    EXPECT_EQ(palette.GetNumberOfColors(), 2);
    EXPECT_EQ(palette.GetColor(b->GetColorId()), b);
    EXPECT_EQ(palette.GetColor(CM_ColorId_t(12345)), nullptr);
    EXPECT_EQ(palette.Find(CM_ColorId_t(12345)), palette.End());
    EXPECT_EQ(palette.Find(a->GetColorId())->get(), a);
    EXPECT_EQ(palette.GetColorIndex(b->GetColorId()), 1);
    EXPECT_EQ(palette.GetColorAt(2), nullptr);
    EXPECT_EQ(palette.GetColorAt(-1), nullptr);

    palette.InsertColor(
        99, new CM_Color(palette.GetCurrentStyleId(), UT_String("end"), CM_Color::eSolidColor, -1, false));
    palette.InsertColor(
        -5, new CM_Color(palette.GetCurrentStyleId(), UT_String("front"), CM_Color::eSolidColor, -1, false));
    EXPECT_EQ(Names(palette), Strings({"front", "a", "b", "end"}));

    std::unique_ptr<CM_BaseColorObj> taken(palette.TakeColor(a->GetColorId()));
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(palette.TakeColor(a->GetColorId()), nullptr);
    CM_ColorId_t const removed = b->GetColorId();
    EXPECT_TRUE(palette.RemoveColor(removed));
    EXPECT_FALSE(palette.RemoveColor(removed));
    EXPECT_EQ(Names(palette), Strings({"front", "end"}));
}

TEST(CM_Palette, DroppingMovesAColourBeforeAnotherOrToTheEnd)
{
    struct Case
    {
        char const* moved;
        char const* before;
        std::vector<UT_String> expected;
    };
    for (Case const& c :
         {Case{"c", "a", Strings({"c", "a", "b", "d"})}, Case{"a", "c", Strings({"b", "a", "c", "d"})},
          Case{"b", "none", Strings({"a", "c", "d", "b"})}, Case{"b", "b", Strings({"a", "b", "c", "d"})},
          Case{"none", "a", Strings({"a", "b", "c", "d"})}, Case{"d", "a", Strings({"d", "a", "b", "c"})}})
    {
        CM_Palette palette(UT_String("P"), UT_String("Day"));
        std::map<std::string, CM_ColorId_t> ids{{"none", CM_ColorId_t(7)}};
        for (char const* name : {"a", "b", "c", "d"})
            ids.emplace(name, AddSolid(palette, name, kRed)->GetColorId());
        palette.Dropped(ids.at(c.moved), ids.at(c.before));
        EXPECT_EQ(Names(palette), c.expected) << c.moved << " before " << c.before;
    }
}

TEST(CM_Palette, StylesAreNamedVariantsOfEveryColour)
{
    CM_Palette palette(UT_String("P"), UT_String("Day"));
    CM_Color* red = AddSolid(palette, "red", kRed);
    CM_StyleId const day = palette.GetCurrentStyleId();
    EXPECT_EQ(palette.GetNumberOfStyles(), 1);
    EXPECT_EQ(palette.GetStyleNdx(day), 0);
    EXPECT_EQ(palette.GetStyleNdx(CM_StyleId(5)), -1);
    EXPECT_EQ(palette.GetStyleFromNdx(3), CM_StyleId(0));
    EXPECT_TRUE(palette.GetStyleName(3).empty());

    CM_StyleId const night = palette.Clone(UT_String("Night"));
    EXPECT_NE(night, day);
    EXPECT_EQ(palette.GetCurrentStyleId(), night);
    EXPECT_EQ(palette.GetCurrentType(), 1);
    EXPECT_EQ(red->GetColor(night), kRed) << "the clone starts as a copy of the current style";
    CM_GradientData marker = *red->Begin(night);
    marker.m_rgba = kGreen;
    red->ModifyColorMarker(night, marker, false);
    EXPECT_EQ(red->GetColor(day), kRed);
    EXPECT_EQ(red->GetColor(night), kGreen);

    // Names compare exactly.
    EXPECT_TRUE(palette.DoesStyleExist(UT_String("Night")));
    EXPECT_FALSE(palette.DoesStyleExist(UT_String("night")));
    palette.SetStyleName(UT_String("Dusk"));
    EXPECT_EQ(palette.GetStyleName(1), UT_String("Dusk"));

    palette.SetCurrentType(7);
    EXPECT_EQ(palette.GetCurrentType(), 1) << "an index out of range changes nothing";
    palette.SetCurrentType(0);

    // Removing a style drops it from every colour; the last style stays.
    EXPECT_TRUE(palette.RemoveStyle(night));
    EXPECT_FALSE(red->HasVersion(night));
    EXPECT_EQ(palette.GetCurrentStyleId(), day);
    EXPECT_FALSE(palette.RemoveStyle(day));
    EXPECT_FALSE(palette.RemoveStyle(CM_StyleId(5)));
    EXPECT_EQ(palette.GetNumberOfStyles(), 1);
}

TEST(CM_Palette, RemovingTheCurrentStyleMakesTheFirstCurrent)
{
    CM_Palette palette(UT_String("P"), UT_String("A"));
    palette.Clone(UT_String("B"));
    CM_StyleId const c = palette.Clone(UT_String("C"));
    ASSERT_EQ(palette.GetCurrentType(), 2);
    EXPECT_TRUE(palette.RemoveStyle(c));
    EXPECT_EQ(palette.GetCurrentType(), 0);

    // Removing a style before the current one keeps the same style current.
    CM_StyleId const b = palette.GetStyleFromNdx(1);
    palette.SetCurrentType(1);
    EXPECT_TRUE(palette.RemoveStyle(palette.GetStyleFromNdx(0)));
    EXPECT_EQ(palette.GetCurrentStyleId(), b);

    // A restored style goes back to its place, as a copy of the style named.
    palette.AddStyle(0, CM_StyleId(44), UT_String("again"), b);
    EXPECT_EQ(palette.GetStyleFromNdx(0), CM_StyleId(44));
    EXPECT_EQ(palette.GetCurrentStyleId(), b);
    palette.AddStyle(0, CM_StyleId(44), UT_String("twice"), b);
    EXPECT_EQ(palette.GetNumberOfStyles(), 2) << "a style id is never added twice";
}

TEST(CM_Palette, TintingWritesTransformedColoursOfTheSourceStyleByStyle)
{
    CM_Palette palette(UT_String("P"), UT_String("Day"));
    CM_Color* red = AddSolid(palette, "red", kRed);
    CM_StyleId const night = palette.Clone(UT_String("Night"));
    auto* gradient = new CM_Color(night, UT_String("g"), CM_Color::eLinearGradient, -1, false);
    gradient->AddColorMarker(night, CM_GradientData(0.0, kRed));
    gradient->AddColorMarker(night, CM_GradientData(1.0, kGreen));
    palette.AddColor(gradient);

    CM_Palette* untinted = nullptr;
    DB_CopyObject<CM_Palette>(&palette, untinted, nullptr, AS_DopeSheetId());
    std::unique_ptr<CM_Palette> owned(untinted);
    ASSERT_NE(untinted, nullptr);

    // The blended sum is truncated once: two opaque alphas stay opaque.
    CM_TintBlendFunc half(CM_Rgba(0, 0, 255, 255), 50, false);
    palette.Tint(untinted, &half);
    EXPECT_EQ(red->GetColor(palette.GetStyleFromNdx(0)), CM_Rgba(127, 0, 127, 255));
    EXPECT_EQ(red->GetColor(night), CM_Rgba(127, 0, 127, 255));
    EXPECT_EQ(gradient->GetColor(night, 1.0), CM_Rgba(0, 127, 127, 255));
    std::vector<int> ids;
    for (auto it = gradient->Begin(night); it != gradient->End(night); ++it)
        ids.push_back(it->m_id);
    EXPECT_EQ(ids.size(), 2u) << "markers keep their ids and number";

    // Tinting again starts from the untinted copy: nothing accumulates, and a neutral tint restores.
    palette.Tint(untinted, &half);
    EXPECT_EQ(red->GetColor(night), CM_Rgba(127, 0, 127, 255));
    CM_TintBlendFunc neutral(CM_Rgba(0, 0, 255, 255), 0, false);
    palette.Tint(untinted, &neutral);
    EXPECT_EQ(red->GetColor(night), kRed);
    EXPECT_EQ(gradient->GetColor(night, 1.0), kGreen);

    // A colour the source lacks is left alone; a null source or function does nothing.
    CM_Color* fresh = AddSolid(palette, "fresh", kGreen);
    palette.Tint(untinted, &half);
    EXPECT_EQ(fresh->GetColor(night), kGreen);
    palette.Tint<CM_TintBlendFunc>(nullptr, &half);
    palette.Tint<CM_TintBlendFunc>(untinted, nullptr);
}

TEST(CM_Palette, RenewedIdsKeepCorrectionsWithTheirColours)
{
    CM_PaletteList list;
    CM_Palette* palette = list.CreateNewPalette(UT_String("P"), UT_String("Day"));
    CM_Color* base = AddSolid(*palette, "base", kRed);
    auto* faded = new CM_CorrectedColor(1, 1, 1, 0.5f, CM_StyleId(0), &list, base->GetColorId());
    palette->AddColor(faded);
    base->AddCorrection(0.5f, faded->GetColorId());
    base->AddCorrection(0.25f, CM_ColorId_t(999));

    CM_ColorId_t const oldPalette = palette->GetId();
    CM_ColorId_t const oldBase = base->GetColorId();
    CM_ColorId_t const oldFaded = faded->GetColorId();
    palette->RenewIds();
    EXPECT_NE(palette->GetId(), oldPalette);
    EXPECT_NE(base->GetColorId(), oldBase);
    EXPECT_NE(faded->GetColorId(), oldFaded);
    EXPECT_EQ(faded->GetOriginalColorId(), base->GetColorId());
    CM_ColorId_t found(0);
    ASSERT_TRUE(base->FindCorrection(0.5f, found));
    EXPECT_EQ(found, faded->GetColorId());
    ASSERT_TRUE(base->FindCorrection(0.25f, found));
    EXPECT_EQ(found, CM_ColorId_t(999)) << "an id from outside the palette stays";
}

TEST(CM_Palette, StoredFormRoundTripsAndDropsForeignObjects)
{
    CM_Palette palette(UT_String("Skin"), UT_String("Day"));
    palette.SetHidden(true);
    AddSolid(palette, "red", kRed);
    palette.Clone(UT_String("Night"));
    AddSolid(palette, "green", kGreen);
    palette.SetCurrentType(0);

    auto const loaded = LoadTyped<CM_Palette>(StoreTyped(palette));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetId(), palette.GetId());
    EXPECT_EQ(loaded->GetName(), UT_String("Skin"));
    EXPECT_TRUE(loaded->IsHidden());
    EXPECT_EQ(loaded->GetNumberOfStyles(), 2);
    EXPECT_EQ(loaded->GetStyleName(1), UT_String("Night"));
    EXPECT_EQ(loaded->GetCurrentType(), 0);
    EXPECT_EQ(Names(*loaded), Strings({"red", "green"}));

    // The golden head of the form: id, name, hidden flag, styles, current index, colour count.
    CM_Palette small(UT_String("P"), UT_String("S"));
    small.SetId(CM_ColorId_t(5));
    std::vector<unsigned char> const bytes = StoreTyped(small);
    std::vector<unsigned char> head(bytes.begin(), bytes.begin() + 2 + 8 + 6 + 1 + 4);
    EXPECT_EQ(ToHex(head),
              ToHex(Hex("7a 00 | 05 00 00 00 00 00 00 00 | 01 00 00 00 50 00 | 00 | 01 00 00 00")));
    std::vector<unsigned char> tail(bytes.end() - 14, bytes.end());
    EXPECT_EQ(ToHex(tail), ToHex(Hex("01 00 00 00 53 00 | 00 00 00 00 | 00 00 00 00")));

    // A palette stored with a current index out of range and without styles still has a current style.
    std::vector<unsigned char> bare = Hex("7a 00 | 05 00 00 00 00 00 00 00 | 00 00 00 00 | 00 | 00 00 00 00"
                                          "| 09 00 00 00 | 00 00 00 00");
    auto const repaired = LoadTyped<CM_Palette>(bare);
    ASSERT_NE(repaired, nullptr);
    EXPECT_EQ(repaired->GetNumberOfStyles(), 1);
    EXPECT_EQ(repaired->GetCurrentType(), 0);
}

TEST(CM_Palette, DamagedStreamsFailCleanly)
{
    CM_Palette palette(UT_String("P"), UT_String("Day"));
    AddSolid(palette, "red", kRed);
    palette.Clone(UT_String("Night"));
    std::vector<unsigned char> const good = StoreTyped(palette);
    for (std::size_t length = 2; length < good.size(); ++length)
    {
        std::vector<unsigned char> const cut(good.begin(), good.begin() + static_cast<long>(length));
        EXPECT_THROW(LoadTyped<CM_Palette>(cut), DB_Exception) << length;
    }
    // A style count that the rest of the stream cannot hold fails before anything is read for it.
    std::vector<unsigned char> huge = good;
    std::size_t const styles = 2 + 8 + 4 + 2 + 1;
    huge[styles + 3] = 0x7f;
    EXPECT_THROW(LoadTyped<CM_Palette>(huge), DB_Exception);
}

} // namespace cm_palette_test
