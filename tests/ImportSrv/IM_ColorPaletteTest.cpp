// The import colour palette on a test project's palette list.
#include "IM_ColorPalette.h"
#include "CAnimationSetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListObserverInterface.h"
#include "CommandTestProject.h"
#include "GR_Color.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

namespace im_color_palette_test
{
using namespace command_test_project;

class PaletteListener : public CM_PaletteListObserverInterface
{
public:
    void OnUpdatePaletteList(CM_PaletteListData const& data) override { kinds.push_back(int(data.m_kind)); }
    std::vector<int> kinds;
};

TEST(CmykTest, InksTakeWhatIsLeftOfWhite)
{
    struct Case
    {
        IM_CMYK cmyk;
        CM_Rgba rgba;
    };
    Case const cases[] = {
        {IM_CMYK(0, 128, 255, 64), CM_Rgba(191, 63, 0, 255)},
        {IM_CMYK(0, 0, 0, 0), CM_Rgba(255, 255, 255, 255)},
        {IM_CMYK(0, 0, 0, 255), CM_Rgba(0, 0, 0, 255)},
        {IM_CMYK(255, 0, 0, 0), CM_Rgba(0, 255, 255, 255)},
        {IM_CMYK(200, 0, 0, 100), CM_Rgba(0, 155, 155, 255)},
    };
    for (Case const& c : cases)
    {
        CM_Rgba const rgba = c.cmyk.CmykToRgba();
        EXPECT_EQ(rgba.r, c.rgba.r);
        EXPECT_EQ(rgba.g, c.rgba.g);
        EXPECT_EQ(rgba.b, c.rgba.b);
        EXPECT_EQ(rgba.a, 255);
    }
}

class ColorPaletteTest : public ::testing::Test
{
protected:
    CM_PaletteList& List() const { return *m_t.project->GetCurrentPaletteList(); }

    TestProject m_t;
};

TEST_F(ColorPaletteTest, ColoursAreNamedByARunningNumberAndGradientsTakeTwo)
{
    IM_ColorPalette palette(UT_String("Illustrator"), &List(), &m_t.Undo(), nullptr);
    ASSERT_NE(palette.GetPalette(), nullptr);
    IM_CMYK const first(10, 20, 30, 40);
    CM_Rgba const second(1, 2, 3, 255);
    EXPECT_FALSE(palette.InsertIntoMapAndPalette(UT_String(), nullptr, nullptr));
    EXPECT_TRUE(palette.InsertIntoMapAndPalette(UT_String(), &first, nullptr));
    EXPECT_TRUE(palette.InsertIntoMapAndPalette(UT_String(), nullptr, &second));
    auto* gradient = new IM_GradientContainer;
    gradient->m_colorType = CM_Color::eLinearGradient;
    for (int i = 0; i < 10; ++i)
        gradient->m_markers.push_back(new CM_GradientData(i / 10.0, CM_Rgba(i, i, i, 255)));
    palette.InsertIntoGradMap(UT_String("(G)"), gradient);
    EXPECT_EQ(gradient->m_markers.size(), 8u);
    EXPECT_DOUBLE_EQ(gradient->m_markers.back()->m_pos, 0.7) << "the first eight stay";
    UT_SharedPtr<GR_Color> colour;
    EXPECT_FALSE(palette.InsertGradientIntoPalette(GR_Matrix2x3(), UT_String("(none)"), colour));
    EXPECT_TRUE(palette.InsertGradientIntoPalette(GR_Matrix2x3(), UT_String("(G)"), colour));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->GetColorID(), palette.GetLastColorId());
    CM_Palette* made = palette.GetPalette();
    ASSERT_EQ(made->GetNumberOfColors(), 3);
    EXPECT_EQ(made->GetColorAt(0)->GetName().utf8(), "1");
    EXPECT_EQ(made->GetColorAt(1)->GetName().utf8(), "2");
    EXPECT_EQ(made->GetColorAt(2)->GetName().utf8(), "4");
}

TEST_F(ColorPaletteTest, LookupsTellCmykValuesApartThatShareAnRgbaValue)
{
    IM_ColorPalette palette(UT_String("Illustrator"), &List(), &m_t.Undo(), nullptr);
    IM_CMYK const a(100, 0, 0, 155);
    IM_CMYK const b(150, 0, 0, 155);
    ASSERT_EQ(a.CmykToRgba().r, b.CmykToRgba().r);
    ASSERT_EQ(a.CmykToRgba().g, b.CmykToRgba().g);
    palette.InsertIntoMapAndPalette(UT_String(), &a, nullptr);
    EXPECT_TRUE(palette.IsInMap(&a));
    EXPECT_FALSE(palette.IsInMap(&b));
    CM_Rgba const same = b.CmykToRgba();
    EXPECT_TRUE(palette.IsInMap(&same));
    EXPECT_FALSE(palette.GetSmartPtrFromMap(static_cast<IM_CMYK const*>(nullptr)));
}

TEST_F(ColorPaletteTest, TheListIsToldOnceAndAnEmptyCreatedPaletteGoesAtTheEnd)
{
    PaletteListener listener;
    List().AddObserver(&listener);
    int const palettes = List().GetNumberOfPalettes();
    {
        IM_ColorPalette palette(UT_String("Illustrator"), &List(), &m_t.Undo(), nullptr);
        EXPECT_EQ(List().GetNumberOfPalettes(), palettes + 1);
        listener.kinds.clear();
        EXPECT_FALSE(palette.UpdatePaletteList()) << "an empty palette is not announced";
        CM_Rgba const red(255, 0, 0, 255);
        palette.InsertIntoMapAndPalette(UT_String(), nullptr, &red);
        EXPECT_TRUE(palette.UpdatePaletteList());
        EXPECT_FALSE(palette.UpdatePaletteList());
        EXPECT_EQ(listener.kinds, std::vector<int>{CM_PaletteListData::ePaletteAdded});
        palette.AddUndoCommand(nullptr);
    }
    EXPECT_EQ(List().GetNumberOfPalettes(), palettes + 1) << "a palette with a colour stays";
    m_t.Undo().Undo();
    EXPECT_EQ(List().GetNumberOfPalettes(), palettes) << "undo removes it";
    {
        IM_ColorPalette palette(UT_String("Illustrator"), &List(), &m_t.Undo(), nullptr);
        EXPECT_EQ(List().GetNumberOfPalettes(), palettes + 1);
    }
    EXPECT_EQ(List().GetNumberOfPalettes(), palettes) << "an empty palette goes";
    List().RemoveObserver(&listener);
}

TEST_F(ColorPaletteTest, AnAdoptedPaletteIsCopiedAndNeverRemoved)
{
    CM_Palette* existing = List().CreateNewPalette(UT_String("Mine"), UT_String("Default"));
    int const palettes = List().GetNumberOfPalettes();
    {
        IM_ColorPalette palette(UT_String("Other"), &List(), &m_t.Undo(), existing);
        EXPECT_TRUE(palette.GetColorMap().empty());
        palette.DeletePalette();
    }
    EXPECT_EQ(List().GetNumberOfPalettes(), palettes);
}

} // namespace im_color_palette_test
