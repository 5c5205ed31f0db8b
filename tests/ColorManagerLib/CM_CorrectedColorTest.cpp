#include "CM_CorrectedColor.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "ColorTestSupport.h"
#include "DB_Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace cm_corrected_color_test
{

using namespace color_test;

namespace
{

struct Fixture
{
    Fixture()
    {
        palette = list.CreateNewPalette(UT_String("P"), UT_String("Day"));
        day = palette->GetCurrentStyleId();
        base = new CM_Color(day, UT_String("base"), CM_Color::eLinearGradient, 300, true);
        base->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(200, 100, 50, 255)));
        base->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(0, 0, 0, 0)));
        palette->AddColor(base);
        night = palette->Clone(UT_String("Night"));
        for (auto it = base->Begin(night); it != base->End(night); ++it)
            it->m_rgba = CM_Rgba(10, 20, 30, 40);
        palette->SetCurrentType(0);
    }

    CM_PaletteList list;
    CM_Palette* palette;
    CM_Color* base;
    CM_StyleId day;
    CM_StyleId night;
};

} // namespace

TEST(CM_CorrectedColor, FollowsItsOriginalInEveryStyle)
{
    Fixture f;
    CM_CorrectedColor const faded(0.5f, 1.0f, 2.0f, 0.25f, CM_StyleId(0), &f.list, f.base->GetColorId());
    EXPECT_TRUE(faded.IsCorrection());
    EXPECT_EQ(faded.GetKindOfColor(), 0);
    EXPECT_NE(faded.GetColorId(), f.base->GetColorId());
    EXPECT_EQ(faded.GetColor(f.day), CM_Rgba(100, 100, 100, 63));
    EXPECT_EQ(faded.GetColor(f.night), CM_Rgba(5, 20, 60, 10));
    EXPECT_EQ(faded.GetColor(f.day, 1.0), CM_Rgba(0, 0, 0, 0));

    // The original changes, the corrected colour follows.
    for (auto it = f.base->Begin(f.day); it != f.base->End(f.day); ++it)
        it->m_rgba = CM_Rgba(255, 255, 255, 255);
    EXPECT_EQ(faded.GetColor(f.day), CM_Rgba(127, 255, 255, 63));

    // Factors that are not numbers, or too large, stay within a byte.
    float const nan = std::numeric_limits<float>::quiet_NaN();
    CM_CorrectedColor const odd(nan, 1e30f, -3.0f, 1.0f, CM_StyleId(0), &f.list, f.base->GetColorId());
    EXPECT_EQ(odd.GetColor(f.day), CM_Rgba(255, 255, 0, 255));
}

TEST(CM_CorrectedColor, FindsItsOriginalThroughThePaletteList)
{
    Fixture f;
    CM_StyleId style(0);
    bool found = false;

    CM_CorrectedColor const anyStyle(1, 1, 1, 0.5f, CM_StyleId(0), &f.list, f.base->GetColorId());
    EXPECT_EQ(anyStyle.GetOriginalColor(found, style), f.base);
    EXPECT_TRUE(found);
    EXPECT_EQ(style, f.day) << "the current style of the original's palette";

    CM_CorrectedColor const ofNight(1, 1, 1, 0.5f, f.night, &f.list, f.base->GetColorId());
    EXPECT_EQ(ofNight.GetOriginalColor(found, style), f.base);
    EXPECT_EQ(style, f.night);

    struct Case
    {
        CM_PaletteList* list;
        CM_ColorId_t original;
        char const* what;
    };
    for (Case const c : {Case{nullptr, f.base->GetColorId(), "no palette list"},
                         Case{&f.list, CM_ColorId_t(404), "an id no palette holds"},
                         Case{&f.list, CM_ColorId_t(0), "the null id"}})
    {
        CM_CorrectedColor const orphan(1, 1, 1, 0.5f, CM_StyleId(0), c.list, c.original);
        style = CM_StyleId(77);
        EXPECT_EQ(orphan.GetOriginalColor(found, style), nullptr) << c.what;
        EXPECT_FALSE(found) << c.what;
        EXPECT_EQ(style, CM_StyleId(77)) << c.what;
        EXPECT_EQ(orphan.GetKindOfColor(), 0) << c.what;
        EXPECT_EQ(orphan.GetColor(f.day), CM_Rgba(0, 0, 0, 127)) << c.what;
    }

    // A corrected colour naming another corrected colour (damaged data) is not a colour's correction.
    auto* first = new CM_CorrectedColor(1, 1, 1, 0.5f, CM_StyleId(0), &f.list, f.base->GetColorId());
    f.palette->AddColor(first);
    CM_CorrectedColor const chained(1, 1, 1, 0.5f, CM_StyleId(0), &f.list, first->GetColorId());
    EXPECT_EQ(chained.GetOriginalColor(found, style), nullptr);
    EXPECT_FALSE(found);
    EXPECT_EQ(chained.GetKindOfColor(), 0);
}

TEST(CM_CorrectedColor, StoredFormAndReading)
{
    Fixture f;
    CM_CorrectedColor faded(1.0f, 1.0f, 1.0f, 0.5f, CM_StyleId(3), &f.list, CM_ColorId_t(300));
    faded.SetColorId(CM_ColorId_t(301));
    faded.SetName(UT_String("f"));
    EXPECT_EQ(ToHex(StoreTyped(faded)), ToHex(Hex("7e 00 | 2d 01 00 00 00 00 00 00 | 01 00 00 00 66 00 | 01"
                                                  "| 00 00 80 3f 00 00 80 3f 00 00 80 3f 00 00 00 3f"
                                                  "| 03 00 00 00 00 00 00 00 | 2c 01 00 00 00 00 00 00")));

    // Read with a colour context, it resolves its original through that list.
    DB_MemFile memory;
    Fill(memory, StoreTyped(faded));
    CPersistentStore in(&memory, true);
    in.SetColorContext(&f.list, AS_DopeSheetId(1));
    std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
    auto const* loaded = dynamic_cast<CM_CorrectedColor const*>(object.get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetPaletteList(), &f.list);
    EXPECT_EQ(loaded->GetOriginalColorId(), CM_ColorId_t(300));
    EXPECT_EQ(loaded->GetCorrection(3), 0.5f);
    EXPECT_EQ(loaded->GetStyle(), CM_StyleId(3));
    EXPECT_EQ(loaded->GetColor(f.day), CM_Rgba(200, 100, 50, 127));

    std::vector<unsigned char> const good = StoreTyped(faded);
    for (std::size_t length = 2; length < good.size(); ++length)
        EXPECT_THROW(LoadTyped<CM_CorrectedColor>(
                         std::vector<unsigned char>(good.begin(), good.begin() + long(length))),
                     DB_Exception)
            << length;
}

} // namespace cm_corrected_color_test
