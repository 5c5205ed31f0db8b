// The bitmap vectoriser and its filters on real pixel maps, into a test project's vector level.
#include "IM_BmpVectorize.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CommandTestProject.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "IM_Filter.h"
#include "IM_ImportProvider.h"
#include "UT_ComplexCommand.h"
#include "UT_Progress.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"

#include <QColor>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

namespace im_bmp_vectorize_test
{
using namespace command_test_project;

std::unique_ptr<BM_PixelMap<BM_PixelGray8>> Grey(unsigned width, unsigned height, unsigned char value)
{
    auto map = std::make_unique<BM_PixelMap<BM_PixelGray8>>(width, height);
    BM_Bitmap::BufferRef ref;
    map->GetRef(ref);
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            map->SetPixelAt(x, y, BM_PixelGray8{value});
    return map;
}

unsigned char At(BM_PixelMap<BM_PixelGray8>& map, unsigned x, unsigned y)
{
    BM_Bitmap::BufferRef ref;
    map.GetRef(ref);
    return map.GetPixelAt(x, y)->value;
}

class CancelledProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override {}
    bool Cancelled() const override { return true; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
};

TEST(FilterTest, FlagsGiveFiltersInBitOrder)
{
    struct Case
    {
        unsigned flags;
        std::list<IM_FilterContainer::eFilter> filters;
    };
    Case const cases[] = {
        {4 | 2, {IM_FilterContainer::Mean5, IM_FilterContainer::Mean9}},
        {0, {}},
        {8, {}},
        {16 | 64, {}},
        {1 | 128, {IM_FilterContainer::Sharpening, IM_FilterContainer::NoFilter}},
    };
    for (Case const& c : cases)
    {
        std::list<IM_FilterContainer::eFilter> list;
        IM_BmpVectorize::CreateFilterList(c.flags, list);
        EXPECT_EQ(list, c.filters) << c.flags;
    }
    IM_Filter table;
    EXPECT_EQ(table.GetFilter(IM_FilterContainer::NoFilter), nullptr);
    ASSERT_NE(table.GetFilter(IM_FilterContainer::Highpass), nullptr);
    EXPECT_FLOAT_EQ(table.GetFilter(IM_FilterContainer::Highpass)->GetValues()[4], 5.0f);
}

TEST(FilterTest, HighpassWritesAtTheNeighbourhoodsCorner)
{
    IM_Filter table;
    auto source = Grey(7, 7, 0);
    {
        BM_Bitmap::BufferRef ref;
        source->GetRef(ref);
        source->SetPixelAt(3, 3, BM_PixelGray8{255});
    }
    auto target = Grey(7, 7, 77);
    IM_BmpVectorize::Convolution(table.GetFilter(IM_FilterContainer::Highpass), source.get(), target.get());
    EXPECT_EQ(At(*target, 2, 2), 255) << "the neighbourhood centred on the pixel";
    EXPECT_EQ(At(*target, 1, 2), 0) << "centred on its left neighbour";
    EXPECT_EQ(At(*target, 3, 2), 0);
    EXPECT_EQ(At(*target, 2, 1), 0);
    EXPECT_EQ(At(*target, 2, 3), 0);
    EXPECT_EQ(At(*target, 5, 5), 77) << "the last two rows and columns keep what they held";
    EXPECT_EQ(At(*target, 6, 0), 77);

    // Every kernel keeps a uniform grey, up to truncation; NoFilter changes nothing.
    for (auto id : {IM_FilterContainer::Mean5, IM_FilterContainer::Mean9, IM_FilterContainer::Highpass,
                    IM_FilterContainer::Sharpening})
    {
        auto flat = Grey(4, 4, 100);
        auto out = Grey(4, 4, 0);
        IM_BmpVectorize::Convolution(table.GetFilter(id), flat.get(), out.get());
        EXPECT_NEAR(At(*out, 0, 0), 100, 1) << id;
        EXPECT_NEAR(At(*out, 1, 1), 100, 1) << id;
    }
    auto small = Grey(2, 5, 9);
    auto untouched = Grey(2, 5, 1);
    IM_BmpVectorize::Convolution(table.GetFilter(IM_FilterContainer::Mean9), small.get(), untouched.get());
    EXPECT_EQ(At(*untouched, 0, 0), 1) << "narrower than 3 pixels: nothing is computed";
}

class VectorizeTest : public ::testing::Test
{
protected:
    VectorizeTest()
    {
        m_level = m_t.AddVector("Ink");
        m_t.Select(*m_level, 0);
    }

    int Palettes() const { return m_t.project->GetCurrentPaletteList()->GetNumberOfPalettes(); }

    TestProject m_t;
    AS_VectorGraphicLevelObj* m_level = nullptr;
};

TEST_F(VectorizeTest, ABlackAndWhiteImageSpansTheWorldWidthCentred)
{
    auto image = Grey(1000, 500, 0);
    IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get(), std::vector<BM_Bitmap*>{image.get()}, 127, 0,
                               BM_BmpVectorizeBase::eBlackAndWhite);
    std::unique_ptr<UT_ComplexCommand> command(vectorizer.VectorizeBmpCommand(nullptr, false, true));
    ASSERT_NE(command, nullptr);
    EXPECT_DOUBLE_EQ(vectorizer.GetScale(), 5.0);
    EXPECT_DOUBLE_EQ(vectorizer.GetOffsetX(), 2500.0);
    EXPECT_DOUBLE_EQ(vectorizer.GetOffsetY(), 1250.0);
    ASSERT_FALSE(vectorizer.GetStrokes().empty());
    GR_Box2d box = vectorizer.GetStrokes().front()->GetPath().GetBox();
    EXPECT_NEAR(box.GetMin().x, -2500.0, 30.0);
    EXPECT_NEAR(box.GetMax().x, 2500.0, 30.0);
    EXPECT_NEAR(box.GetMin().y, -1250.0, 30.0);
    EXPECT_NEAR(box.GetMax().y, 1250.0, 30.0);
    EXPECT_EQ(m_level->GetCellCount(), 1);
    // The black was added with its fixed id, as the palette's only colour.
    CM_Palette* palette = vectorizer.GetColorPalette()->GetPalette();
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->GetNumberOfColors(), 1);
    EXPECT_EQ(palette->GetColorAt(0)->GetColorId(), CM_ColorId_t(3));
}

TEST_F(VectorizeTest, ThresholdsFollowTheConstructor)
{
    auto image = Grey(8, 8, 0);
    IM_BmpVectorize list(m_t.Cell(), m_t.project.get(), std::vector<BM_Bitmap*>{image.get()}, 10, 0,
                         BM_BmpVectorizeBase::eWithTexture);
    EXPECT_EQ(list.GetThreshold(), 254);
    IM_BmpVectorize level(m_t.Cell(), m_t.project.get(), BM_BmpVectorizeBase::eWithTexture, false);
    EXPECT_EQ(level.GetThreshold(), 127);
    IM_BmpVectorize plain(m_t.Cell(), m_t.project.get(), std::vector<BM_Bitmap*>{image.get()}, 10, 0,
                          BM_BmpVectorizeBase::eBlackAndWhite);
    EXPECT_EQ(plain.GetThreshold(), 10);
}

TEST_F(VectorizeTest, AnOpaqueImageWithTextureGivesOneUnsmoothedOutline)
{
    auto image = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(40, 20);
    {
        BM_Bitmap::BufferRef ref;
        image->GetRef(ref);
        for (unsigned y = 0; y < 20; ++y)
            for (unsigned x = 0; x < 40; ++x)
                image->SetPixelAt(x, y, BM_PixelRgba32{200, 10, 10, 255});
    }
    IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get(), BM_BmpVectorizeBase::eWithTexture, true);
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(image.get()));
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(vectorizer.GetNoAlpha(), 1);
    ASSERT_EQ(vectorizer.GetStrokes().size(), 1u);
    EXPECT_LE(vectorizer.GetStrokes().front()->GetPath().GetNumPoints(), 8u) << "a plain outline, not fitted";
    CM_Palette* palette = vectorizer.GetColorPalette()->GetPalette();
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetNumberOfColors(), 1) << "the image as a texture";
    EXPECT_TRUE(palette->IsHidden());
}

TEST_F(VectorizeTest, AnExistingColourThreeIsUsedAsTheBlack)
{
    {
        IM_ColorPalette other(UT_String("Mine"), m_t.project->GetCurrentPaletteList(), &m_t.Undo(), nullptr);
        other.InsertIntoPalette(CM_Rgba(0, 0, 0, 255), 3, true);
        ASSERT_EQ(other.GetPalette()->GetColorAt(0)->GetColorId(), CM_ColorId_t(3));
    }
    auto image = Grey(16, 16, 0);
    IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get());
    std::unique_ptr<GR_VectorDrawingObj> drawing(vectorizer.VectorizeBitmap(image.get()));
    ASSERT_NE(drawing, nullptr);
    ASSERT_NE(vectorizer.GetColorPalette()->GetPalette(), nullptr);
    EXPECT_EQ(vectorizer.GetColorPalette()->GetPalette()->GetNumberOfColors(), 0);
}

TEST_F(VectorizeTest, ACancelBeforeTheFirstBitmapLeavesNothing)
{
    int const palettes = Palettes();
    auto image = Grey(16, 16, 0);
    CancelledProgress progress;
    {
        IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get(), std::vector<BM_Bitmap*>{image.get()}, 127,
                                   0, BM_BmpVectorizeBase::eBlackAndWhite);
        EXPECT_EQ(vectorizer.VectorizeBmpCommand(&progress, false, true), nullptr);
    }
    EXPECT_EQ(Palettes(), palettes);
    EXPECT_EQ(m_level->GetCellCount(), 0);
}

TEST(ImportProviderTest, ProvidesAVectoriserAndTellsMovies)
{
    TestProject t;
    IM_ImportProvider provider;
    SmPtr<BM_BmpVectorizeBase> vectorizer =
        provider.GetBitmapVectorizer(t.Cell(), t.project.get(), BM_BmpVectorizeBase::eWithTexture, false);
    EXPECT_NE(dynamic_cast<IM_BmpVectorize*>(vectorizer.get()), nullptr);
    EXPECT_TRUE(provider.IsMovieFormatSupported(UT_String("MOV")));
    EXPECT_FALSE(provider.IsMovieFormatSupported(UT_String("wav")));
    unsigned char const junk[] = {'F', 'W', 'S', 1, 2, 3};
    EXPECT_FALSE(provider.ImportFromBuffer(UT_String("Junk"), *t.scene, nullptr, junk, sizeof junk));
    EXPECT_EQ(provider.ExecuteFlashImportCommand(junk, sizeof junk, UT_String("Junk"), *t.scene,
                                                 t.project.get(), nullptr),
              nullptr);
}

} // namespace im_bmp_vectorize_test

namespace im_bmp_vectorize_preview_test
{
using namespace command_test_project;
using im_bmp_vectorize_test::CancelledProgress;
using im_bmp_vectorize_test::Grey;

// A white picture with a black square in its middle.
std::unique_ptr<BM_PixelMap<BM_PixelGray8>> SquareOnWhite()
{
    auto image = Grey(100, 100, 255);
    BM_Bitmap::BufferRef ref;
    image->GetRef(ref);
    for (unsigned y = 30; y < 70; ++y)
        for (unsigned x = 30; x < 70; ++x)
            image->SetPixelAt(x, y, BM_PixelGray8{0});
    return image;
}

class PreviewTest : public ::testing::Test
{
protected:
    PreviewTest() { m_t.Select(*m_t.AddVector("Ink"), 0); }
    int Palettes() const { return m_t.project->GetCurrentPaletteList()->GetNumberOfPalettes(); }

    TestProject m_t;
};

TEST_F(PreviewTest, ShowsTheTracedShapesOnWhiteAndLeavesNoPaletteBehind)
{
    int const palettes = Palettes();
    auto image = SquareOnWhite();
    IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get());
    vectorizer.Init(image.get());
    QPixmap pixmap;
    ASSERT_TRUE(vectorizer.GetPreview(pixmap, UT_Rect(0, 0, 200, 160), 127, 1,
                                      BM_BmpVectorizeBase::eBlackAndWhite, nullptr));
    ASSERT_FALSE(pixmap.isNull());
    ASSERT_FALSE(vectorizer.GetStrokes().empty());
    EXPECT_EQ(pixmap.size(), QSize(200, 160));
    QImage const picture = pixmap.toImage();
    EXPECT_EQ(QColor(picture.pixel(100, 80)), QColor(Qt::black)) << "the square, traced and filled";
    EXPECT_EQ(QColor(picture.pixel(2, 2)), QColor(Qt::white)) << "the white paper is no shape";
    EXPECT_EQ(vectorizer.GetThreshold(), 127);
    EXPECT_EQ(Palettes(), palettes);
    EXPECT_EQ(m_t.Undo().GetUndoCount(), 0u) << "a preview records nothing";
}

TEST_F(PreviewTest, WithTextureShowsThePictureItselfAtTheTextureThreshold)
{
    auto image = std::make_unique<BM_PixelMap<BM_PixelRgba32>>(40, 40);
    {
        BM_Bitmap::BufferRef ref;
        image->GetRef(ref);
        for (unsigned y = 0; y < 40; ++y)
            for (unsigned x = 0; x < 40; ++x)
                image->SetPixelAt(x, y, BM_PixelRgba32{200, 10, 10, 255});
    }
    int const palettes = Palettes();
    IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get());
    vectorizer.Init(image.get());
    QPixmap pixmap;
    ASSERT_TRUE(vectorizer.GetPreview(pixmap, UT_Rect(0, 0, 64, 64), 10, 0, BM_BmpVectorizeBase::eWithTexture,
                                      nullptr));
    EXPECT_EQ(vectorizer.GetThreshold(), 254);
    ASSERT_FALSE(pixmap.isNull());
    QColor const centre(pixmap.toImage().pixel(32, 32));
    EXPECT_NEAR(centre.red(), 200, 8);
    EXPECT_NEAR(centre.green(), 10, 8);
    EXPECT_NEAR(centre.blue(), 10, 8);
    EXPECT_EQ(Palettes(), palettes);
}

TEST_F(PreviewTest, WithoutABitmapOrWhenCancelledThePixmapIsUntouched)
{
    IM_BmpVectorize empty(m_t.Cell(), m_t.project.get());
    QPixmap pixmap;
    EXPECT_FALSE(empty.GetPreview(pixmap, UT_Rect(0, 0, 10, 10), 127, 0, BM_BmpVectorizeBase::eBlackAndWhite,
                                  nullptr));
    EXPECT_TRUE(pixmap.isNull());

    int const palettes = Palettes();
    auto image = SquareOnWhite();
    {
        IM_BmpVectorize vectorizer(m_t.Cell(), m_t.project.get());
        vectorizer.Init(image.get());
        CancelledProgress progress;
        EXPECT_TRUE(vectorizer.GetPreview(pixmap, UT_Rect(0, 0, 10, 10), 127, 0,
                                          BM_BmpVectorizeBase::eBlackAndWhite, &progress));
        EXPECT_TRUE(pixmap.isNull());
    }
    EXPECT_EQ(Palettes(), palettes) << "the vectoriser's empty palette goes with it";
}

} // namespace im_bmp_vectorize_preview_test
