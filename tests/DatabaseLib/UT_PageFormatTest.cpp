#include "UT_PageFormat.h"

#include <gtest/gtest.h>

namespace ut_page_format_test
{

TEST(UT_PageFormat, SizesFollowFormatAndOrientation)
{
    UT_PageFormat page(UT_PageFormat::eA4, UT_PageFormat::eLandscape);
    EXPECT_EQ(page.size(), QSize(297, 210));
    page.setOrientation(UT_PageFormat::ePortrait);
    EXPECT_EQ(page.size(), QSize(210, 297));
    page.setFormat(UT_PageFormat::eA0);
    EXPECT_EQ(page.size(), QSize(841, 1189));
    EXPECT_EQ(page.getQTformat(), QPageSize::A0);

    struct Case
    {
        int format;
        QSize portrait;
        QPageSize::PageSizeId printer;
    };
    Case const cases[] = {
        {0, {216, 356}, QPageSize::Legal}, {1, {216, 279}, QPageSize::Letter},
        {2, {841, 1189}, QPageSize::A0},   {3, {594, 841}, QPageSize::A1},
        {4, {420, 594}, QPageSize::A2},    {5, {297, 420}, QPageSize::A3},
        {6, {210, 297}, QPageSize::A4},    {7, {148, 210}, QPageSize::A5},
        {8, {200, 75}, QPageSize::Custom}, {9, {0, 0}, QPageSize::Letter},
        {-1, {0, 0}, QPageSize::Letter},
    };
    for (Case const& c : cases)
    {
        auto const format = static_cast<UT_PageFormat::eFormat>(c.format);
        EXPECT_EQ(UT_PageFormat::sizeFor(format, UT_PageFormat::ePortrait), c.portrait) << c.format;
        EXPECT_EQ(UT_PageFormat::sizeFor(format, UT_PageFormat::eLandscape), c.portrait.transposed())
            << c.format;
        EXPECT_EQ(UT_PageFormat(format, UT_PageFormat::ePortrait).getQTformat(), c.printer) << c.format;
    }
    // Only orientation 1 swaps the size.
    EXPECT_EQ(UT_PageFormat::sizeFor(UT_PageFormat::eA4, static_cast<UT_PageFormat::eOrientation>(2)),
              QSize(210, 297));
}

TEST(UT_PageFormat, CameraViewSizes)
{
    EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eA4, UT_PageFormat::ePortrait),
              QSize(622, 888));
    EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eLetter, UT_PageFormat::eLandscape),
              QSize(823, 640));
    EXPECT_EQ(UT_PageFormat::sizeForCameraView(UT_PageFormat::eCustom, UT_PageFormat::ePortrait),
              QSize(640, 823));
    EXPECT_EQ(
        UT_PageFormat::sizeForCameraView(static_cast<UT_PageFormat::eFormat>(9), UT_PageFormat::ePortrait),
        QSize(0, 0));
}

TEST(UT_PageFormat, TextsListAndTemplates)
{
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eA4), UT_String("A4"));
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eLetter), UT_String("Letter"));
    EXPECT_TRUE(UT_PageFormat::getPageFormatText(UT_PageFormat::eA3).empty());
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eLegal, UT_PageFormat::ePortrait),
              UT_String(" - Portrait"));
    EXPECT_EQ(UT_PageFormat::getPageFormatText(UT_PageFormat::eA4, UT_PageFormat::eLandscape),
              UT_String("A4 - Landscape"));
    EXPECT_EQ(
        UT_PageFormat::getPageFormatText(UT_PageFormat::eLetter, static_cast<UT_PageFormat::eOrientation>(5)),
        UT_String("Letter - Landscape"));

    auto const& list = UT_PageFormat::getList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], UT_PageFormat::eLetter);
    EXPECT_EQ(list[1], UT_PageFormat::eA4);

    struct Case
    {
        int format;
        int orientation;
        char const* path;
    };
    Case const cases[] = {
        {1, 0, "Templates/Pages/LetterPortrait.viz"},
        {1, 1, "Templates/Pages/LetterLandscape.viz"},
        {6, 0, "Templates/Pages/A4Portrait.viz"},
        {6, 1, "Templates/Pages/A4Landscape.viz"},
        {6, 3, "Templates/Pages/A4Landscape.viz"},
        {5, 0, ""},
        {0, 1, ""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(UT_PageFormat(static_cast<UT_PageFormat::eFormat>(c.format),
                                static_cast<UT_PageFormat::eOrientation>(c.orientation))
                      .getDefaultPagePath(),
                  UT_String(c.path));
}

} // namespace ut_page_format_test
