#include "SR_ContourFill.h"

#include "BM_PixelMap.h"
#include "CM_Color.h"
#include "CM_GradientData.h"
#include "CM_Palette.h"
#include "CM_Texture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_VectorStroke.h"
#include "RenderTestSupport.h"
#include "SR_Matrix.h"
#include "SR_Polygon.h"
#include "SR_Shader.h"
#include "SR_Texture.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

using namespace render_test;

namespace
{
constexpr int kPlainId = 600;
constexpr int kTwoStopsId = 601;
constexpr int kThreeStopsId = 602;
constexpr int kTextureId = 603;
constexpr int kOneStopId = 604;

// A palette of a plain colour, gradients of one, two and three markers, and a texture.
struct FillPalettes
{
    FillPalettes()
    {
        CM_Palette* const palette = list.CreateNewPalette(UT_String("Fills"), UT_String("Day"));
        CM_StyleId const day = palette->GetStyleFromNdx(0);
        auto* plain = new CM_Color(day, UT_String("plain"), CM_Color::eSolidColor, kPlainId, true);
        plain->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(200, 100, 50, 255)));
        palette->AddColor(plain);
        auto* two = new CM_Color(day, UT_String("two"), CM_Color::eLinearGradient, kTwoStopsId, true);
        two->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 0, 255, 255)));
        two->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(255, 255, 255, 255)));
        palette->AddColor(two);
        auto* three = new CM_Color(day, UT_String("three"), CM_Color::eRadialGradient, kThreeStopsId, true);
        three->AddColorMarker(day, CM_GradientData(0.0, CM_Rgba(0, 255, 0, 255)));
        three->AddColorMarker(day, CM_GradientData(0.5, CM_Rgba(0, 0, 255, 255)));
        three->AddColorMarker(day, CM_GradientData(1.0, CM_Rgba(255, 0, 0, 255)));
        palette->AddColor(three);
        auto* one = new CM_Color(day, UT_String("one"), CM_Color::eLinearGradient, kOneStopId, true);
        one->AddColorMarker(day, CM_GradientData(0.3, CM_Rgba(10, 20, 30, 255)));
        palette->AddColor(one);
        auto* bitmap = new BM_PixelMap<BM_PixelBgra32>(4, 4);
        palette->AddColor(new CM_Texture(day, UT_String("texture"), bitmap, true, kTextureId));
        palette->SetCurrentType(0);
        list.AddNewScene(AS_DopeSheetId(7));
    }
    CM_PaletteList list;
};

struct Fixture
{
    Fixture() : context(nullptr)
    {
        context.Ops().AttachPalettes(&palettes.list, AS_DopeSheetId(7));
        drawing.AddSquare(10, 10, 30, 30);
        drawing.AddSquare(15, 15, 20, 20);
    }

    // Every stroke of the layer flattened into one point vector.
    void Flatten()
    {
        points.clear();
        infos.clear();
        for (GR_VectorStroke* stroke : drawing.Layer().GetStrokes())
        {
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            SR_DiscretizedVectorStrokeInfo info;
            info.m_first = int(points.size());
            for (unsigned i = 0; i < path.GetNumPoints(); ++i)
                points.push_back(path.GetPoint(i));
            info.m_count = int(points.size()) - info.m_first;
            infos[stroke] = info;
        }
    }

    // The filled contour that contains the point.
    GR_Contour* ContourAt(GR_Point2d const& p)
    {
        GR_Contour* found = nullptr;
        for (GR_Contour* c = drawing.Layer().GetContourBegin(); c;
             c = drawing.Layer().GetNextContour(c, false))
            if (!c->IsOutlineContour() && c->IsContaining(p, GR_Constants::EvenOdd))
                found = c;
        return found;
    }

    std::unique_ptr<SR_ShadedObject> Create(int colourId, bool texturedFills = true)
    {
        drawing.PaintAll(colourId);
        Flatten();
        SR_Matrix const identity;
        return std::unique_ptr<SR_ShadedObject>(CreatePolygon(context.Ops(), ContourAt(GR_Point2d(12, 12)),
                                                              infos, points, identity, identity, false,
                                                              &textures, false, false, texturedFills));
    }

    FillPalettes palettes;
    SR_TextureManager textures;
    RenderContext context;
    TestDrawing drawing;
    std::vector<GR_Point2d> points;
    SR_StrokeInfoMap infos;
};

SR_Colour ConstantColour(SR_ShadedObject const& object)
{
    auto const* shader = dynamic_cast<SR_ConstantShader const*>(object.GetShader());
    EXPECT_NE(shader, nullptr);
    SR_Colour colour;
    if (shader)
        shader->Shade(GR_Point2d(0, 0), colour);
    return colour;
}
} // namespace

TEST(SR_ContourFillTest, TheInsideColourChoosesTheShader)
{
    struct Case
    {
        char const* name;
        int colourId;
        bool texturedFills;
        std::type_info const* shader;
        SR_Colour constant; // for constant shaders
    };
    Case const cases[] = {
        {"plain colour", kPlainId, true, &typeid(SR_ConstantShader), SR_Colour(50, 100, 200, 1)},
        {"two markers", kTwoStopsId, true, &typeid(SR_GradientShaderDual), {}},
        {"three markers", kThreeStopsId, true, &typeid(SR_GradientShaderMultiple), {}},
        // One marker gives the dual shader, which shades it as a constant.
        {"one marker", kOneStopId, true, &typeid(SR_GradientShaderDual), {}},
        {"texture", kTextureId, true, &typeid(SR_BitMapShader), {}},
        // Without textured fills a texture is opaque black and a gradient takes its first marker.
        {"texture without textured fills", kTextureId, false, &typeid(SR_ConstantShader),
         SR_Colour(0, 0, 0, 1)},
        {"gradient without textured fills", kTwoStopsId, false, &typeid(SR_ConstantShader),
         SR_Colour(255, 0, 0, 1)},
        {"three markers without textured fills", kThreeStopsId, false, &typeid(SR_ConstantShader),
         SR_Colour(0, 255, 0, 1)},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fixture f;
        auto object = f.Create(c.colourId, c.texturedFills);
        ASSERT_NE(object, nullptr);
        ASSERT_NE(object->GetShader(), nullptr);
        EXPECT_EQ(typeid(*object->GetShader()), *c.shader);
        if (*c.shader == typeid(SR_ConstantShader))
        {
            EXPECT_EQ(ConstantColour(*object), c.constant);
        }
        // A polygon of the region with its hole.
        auto const* polygon = dynamic_cast<SR_Polygon const*>(object.get());
        ASSERT_NE(polygon, nullptr);
        EXPECT_EQ(polygon->GetOutlines().size(), 2u);
    }
    // The context's own switch turns textured fills off as well.
    Fixture f;
    f.context.Ops().m_texturedFills = false;
    auto object = f.Create(kTwoStopsId, true);
    EXPECT_EQ(ConstantColour(*object), SR_Colour(255, 0, 0, 1));
}

TEST(SR_ContourFillTest, RegionsWithoutFillGiveNoObject)
{
    Fixture f;
    EXPECT_EQ(f.Create(-1), nullptr); // the colour id -1
    f.drawing.Layer().UpdateTopology();
    for (GR_Contour* c = f.drawing.Layer().GetContourBegin(); c;
         c = f.drawing.Layer().GetNextContour(c, false))
        c->SetInsideColor(UT_SharedPtr<GR_Color>());
    f.Flatten();
    SR_Matrix const identity;
    EXPECT_EQ(CreatePolygon(f.context.Ops(), f.ContourAt(GR_Point2d(12, 12)), f.infos, f.points, identity,
                            identity, false, nullptr, false, false, true),
              nullptr);
    // An outline contour is never filled.
    f.drawing.PaintAll(kPlainId);
    GR_Contour* outline = f.drawing.Layer().GetContourBegin();
    ASSERT_TRUE(outline && outline->IsOutlineContour());
    EXPECT_EQ(CreatePolygon(f.context.Ops(), outline, f.infos, f.points, identity, identity, false, nullptr,
                            false, false, true),
              nullptr);
}

TEST(SR_ContourFillTest, OnlyThePlainColourTakesTheContextsColourTransform)
{
    Fixture f;
    GR_GraphicNormalColorTransform half;
    half.m_factors[0] = 0.5f;
    f.context.Ops().SetColorTransform(&half);
    auto plain = f.Create(kPlainId);
    EXPECT_EQ(ConstantColour(*plain), SR_Colour(50, 100, 100, 1));
    // The fallback of a gradient without textured fills is the colour object's own.
    auto gradient = f.Create(kTwoStopsId, false);
    EXPECT_EQ(ConstantColour(*gradient), SR_Colour(255, 0, 0, 1));
    f.context.Ops().SetColorTransform(nullptr);
}

TEST(SR_ContourFillTest, TheOutlineFollowsTheRingMappedToPixels)
{
    Fixture f;
    f.drawing.PaintAll(kPlainId);
    f.Flatten();
    SR_Matrix scale(SR_Matrix::eScale, 2, 3, 1);
    SR_Polygon polygon(false, nullptr, nullptr);
    FeedContourPointsToPolygon(f.ContourAt(GR_Point2d(12, 12)), f.infos, f.points, polygon, scale);
    ASSERT_EQ(polygon.GetOutlines().size(), 1u);
    std::vector<SR_Point> const& outline = polygon.GetOutlines()[0];
    ASSERT_EQ(outline.size(), 4u);
    // Every corner of the outer square, scaled, once.
    for (SR_Point const& corner : {SR_Point(20, 30), SR_Point(60, 30), SR_Point(60, 90), SR_Point(20, 90)})
        EXPECT_EQ(std::count(outline.begin(), outline.end(), corner), 1);

    // Strokes too short to enclose anything add no outline.
    SR_StrokeInfoMap shortInfos = f.infos;
    for (auto& entry : shortInfos)
        entry.second.m_count = 1;
    SR_Polygon empty(false, nullptr, nullptr);
    FeedContourPointsToPolygon(f.ContourAt(GR_Point2d(12, 12)), shortInfos, f.points, empty, scale);
    EXPECT_TRUE(empty.GetOutlines().empty());
}

// Every stroke of a dense layer finds its points' place, however many strokes the table grew to hold; a
// stroke it was not given finds none; entries keep the order they came in, and a cleared table starts again.
TEST(SR_ContourFillTest, TheStrokeTableFindsEveryStrokeItWasGiven)
{
    std::vector<std::unique_ptr<GR_VectorStroke>> made;
    std::vector<GR_VectorStroke const*> strokes;
    for (int i = 0; i < 1000; ++i)
    {
        made.push_back(std::make_unique<GR_VectorStroke>(GR_StrokeData()));
        strokes.push_back(made.back().get());
    }
    SR_StrokeInfoMap infos;
    for (std::size_t i = 0; i < strokes.size(); i += 2)
        infos[strokes[i]] = SR_DiscretizedVectorStrokeInfo{int(i), int(i % 7) + 1};
    ASSERT_EQ(infos.size(), strokes.size() / 2);
    for (std::size_t i = 0; i < strokes.size(); ++i)
    {
        auto const it = infos.find(strokes[i]);
        if (i % 2)
        {
            EXPECT_EQ(it, infos.end()) << i;
            continue;
        }
        ASSERT_NE(it, infos.end()) << i;
        EXPECT_EQ(it->first, strokes[i]);
        EXPECT_EQ(it->second.m_first, int(i));
        EXPECT_EQ(it->second.m_count, int(i % 7) + 1);
    }
    // Asked again, an entry is the one it was, not a new one.
    infos[strokes[10]].m_count = 42;
    EXPECT_EQ(infos.size(), strokes.size() / 2);
    EXPECT_EQ(infos.find(strokes[10])->second.m_count, 42);
    std::size_t n = 0;
    for (auto const& [stroke, info] : infos)
        EXPECT_EQ(stroke, strokes[2 * n++]);

    infos.clear();
    EXPECT_TRUE(infos.empty());
    EXPECT_EQ(infos.find(strokes[0]), infos.end());
    infos.reserve(3);
    infos[strokes[1]].m_first = 5;
    EXPECT_EQ(infos.find(strokes[1])->second.m_first, 5);
    EXPECT_EQ(infos.find(strokes[0]), infos.end());
}
