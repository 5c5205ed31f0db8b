#include "CColorList.h"

#include "CGraphicOps.h"
#include "CM_Color.h"
#include "CM_StylizedColor.h"

#include <gtest/gtest.h>

namespace c_color_list_test
{

TEST(CColorList, ColoursDrawnThroughItAreListedOnceAndDrawnAsTheirNumber)
{
    CColorList list;
    EXPECT_EQ(list.GetColorObj(0), nullptr);
    EXPECT_EQ(list.GetColorObj(1), nullptr);

    EXPECT_EQ(list.ApplyColorTransform(VS_RGBA(9, 9, 9, 9), CM_ColorId_t(500)), VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(list.ApplyColorTransform(VS_RGBA(), CM_ColorId_t(600)), VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(list.ApplyColorTransform(VS_RGBA(), CM_ColorId_t(500)), VS_RGBA(1, 0, 0, 255));
    ASSERT_EQ(list.size(), 2u);
    ASSERT_NE(list.GetColorObj(1), nullptr);
    EXPECT_EQ(list.GetColorObj(1)->GetColorID(), CM_ColorId_t(500));
    EXPECT_FALSE(list.GetColorObj(1)->IsMatrixInitialized());
    EXPECT_EQ(list.GetColorObj(2)->GetColorID(), CM_ColorId_t(600));
    EXPECT_EQ(list.GetColorObj(3), nullptr);

    // Colours that carry no palette id pass as they are.
    EXPECT_EQ(list.ApplyColorTransform(VS_RGBA(7, 8, 9, 10)), VS_RGBA(7, 8, 9, 10));
    EXPECT_EQ(list.size(), 2u);

    // The shared colour outlives the list's entry.
    UT_SharedPtr<GR_Color> kept = list.GetColorObj(2);
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_EQ(list.GetColorObj(1), nullptr);
    EXPECT_EQ(kept->GetColorID(), CM_ColorId_t(600));
}

TEST(CColorList, PaletteColoursAndPlacedTexturesAreSeparateEntries)
{
    CM_StyleId const style(7);
    CM_Color colour(style, UT_String("ink"), CM_Color::eSolidColor, 700, true);
    CColorList list;
    EXPECT_EQ(list.GetColor(CM_StylizedColor()), VS_RGBA(0, 0, 0, 255));
    EXPECT_EQ(list.size(), 0u);

    CM_StylizedColor const stylized(&colour, style);
    EXPECT_EQ(list.GetColor(stylized), VS_RGBA(1, 0, 0, 255));
    GR_Matrix2x3 const placement(2, 0, 0, 2, 10, 20);
    EXPECT_EQ(list.GetTexture(stylized, placement), VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(list.GetTexture(stylized, placement), VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(list.GetTexture(stylized, GR_Matrix2x3()), VS_RGBA(3, 0, 0, 255));
    EXPECT_EQ(list.GetColor(stylized), VS_RGBA(1, 0, 0, 255));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_TRUE(list.GetColorObj(2)->IsMatrixInitialized());
    EXPECT_EQ(list.GetColorObj(2)->GetMatrix(), placement);
    EXPECT_EQ(list.GetColorObj(2)->GetColorID(), CM_ColorId_t(700));
}

TEST(CColorList, ACanvasDrawingAColourIdThroughAContextDrawsItsNumber)
{
    CGraphicOps ops;
    CColorList list;
    EXPECT_TRUE(list.NeedColorId());
    EXPECT_FALSE(list.DrawTextures());
    ops.SetColorTransform(&list);
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(42)), VS_RGBA(1, 0, 0, 255));
    EXPECT_EQ(ops.ApplyColor(CM_ColorId_t(43)), VS_RGBA(2, 0, 0, 255));
    EXPECT_EQ(list.GetColorObj(1)->GetColorID(), CM_ColorId_t(42));
    EXPECT_EQ(ops.GetPickingTransform(), nullptr);
}

} // namespace c_color_list_test
