// Shapes: the DefineShape3 writer and the parser of DefineShape, DefineShape2 and DefineShape3.

#include "ByteTestSupport.h"
#include "flaDump.h"
#include "flaGeometry.h"
#include "flaRead.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using test_support::Hex;

namespace FlashShapesTest
{
constexpr int kWidth = 640;
// One normalised unit is 640 pixels: 12800 twips.
constexpr float kTwip = 1.0f / 12800.0f;

std::vector<unsigned char> ShapeBytes(flaCharacter const& shape)
{
    flaDump dump(kWidth, nullptr);
    shape.DumpCharacterInFile(dump);
    return dump.GetImage();
}

// Parses a written DefineShape-family tag back into a shape.
std::unique_ptr<flaGeometry> Parse(std::vector<unsigned char> const& tag, bool alpha = true)
{
    flaRead reader(static_cast<int>(tag.size()), tag.data());
    reader.translationScale = kTwip;
    reader.GetTag();
    int const id = reader.GetWord();
    auto shape = std::make_unique<flaGeometry>(id, reader, alpha);
    shape->BuildBloated();
    return shape;
}

flaStroke* Line(std::vector<flaPoint> const& points)
{
    auto* stroke = new flaStroke;
    for (flaPoint p : points)
        stroke->AddPoint(p.x, p.y);
    return stroke;
}

flaStyle* Style(int kind, flaColor* first, flaColor* second, flaColor* line)
{
    return new flaStyle{kind, first, second, line};
}
} // namespace FlashShapesTest

using namespace FlashShapesTest;

TEST(FlashShapes, HairlineShape)
{
    flaGeometry shape(3);
    flaSubGeometry* sub = shape.AddChildGeometry();
    flaColor* line = sub->CreateLineColour(0.0f, flaRGBA{0, 0, 0, 255}, 0);
    sub->AddStroke(Line({{0, 0}, {1280 * kTwip, 0}}), Style(1, nullptr, nullptr, line));
    // Bounds 0..1280 x 0..0 in 12 bits; no fills (NumFillBits 1), one hairline of width 1 (NumLineBits 1); a
    // style change selecting line 1; a horizontal edge of 1280 in 12 bits; the end record.
    std::vector<unsigned char> const tag = ShapeBytes(shape);
    EXPECT_EQ(tag, Hex("3F 08 17 00 00 00 | 03 00 | 60 00 28 00 00 00 00 | 00 | 01 01 00 00 00 00 FF | 11 |"
                       "23 D0 A0 00 00"));
    std::unique_ptr<flaGeometry> back = Parse(tag);
    ASSERT_EQ(back->GetSubGeometries().size(), 1u);
    EXPECT_TRUE(back->GetSubGeometries()[0]->GetLines()[0]->IsHairLine());
    EXPECT_EQ(ShapeBytes(*back), tag);
}

TEST(FlashShapes, StyleArrayCounts)
{
    struct Case
    {
        int fills;
        char const* prefix;
    };
    for (Case c : {Case{254, "FE"}, Case{255, "FF FF 00"}, Case{0, "00"}})
    {
        flaGeometry shape(1);
        flaSubGeometry* sub = shape.AddChildGeometry();
        for (int i = 0; i < c.fills; ++i)
            sub->CreateSolidColour(flaRGBA{static_cast<unsigned char>(i), 0, 0, 255}, i);
        flaDump dump(kWidth, nullptr);
        int fillBits = 0;
        int lineBits = 0;
        sub->DumpFillStyleArray(dump, fillBits, lineBits);
        std::vector<unsigned char> const prefix = Hex(c.prefix);
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), dump.GetImage().begin())) << c.fills;
        EXPECT_EQ(fillBits, flaDump::GetBitNumber(c.fills));
        EXPECT_EQ(lineBits, 1);
    }
}

TEST(FlashShapes, EdgesAndStyleChanges)
{
    flaGeometry shape(2);
    flaSubGeometry* sub = shape.AddChildGeometry();
    flaColor* red = sub->CreateSolidColour(flaRGBA{255, 0, 0, 255}, 0);
    flaColor* again = sub->CreateSolidColour(flaRGBA{255, 0, 0, 255}, 0);
    EXPECT_EQ(red, again);
    // Same fill both sides and no line: not written at all.
    sub->AddStroke(Line({{0, 0}, {0, 50 * kTwip}}), Style(1, red, red, nullptr));
    // A vertical edge; a point rounding to the pen adds nothing; a curve whose control is its start is a
    // line.
    sub->AddStroke(Line({{0, 0}, {0, 100 * kTwip}, {0.1f * kTwip, 100 * kTwip}}),
                   Style(1, red, nullptr, nullptr));
    sub->AddStroke(Line({{0, 100 * kTwip}, {0, 100 * kTwip}, {50 * kTwip, 100 * kTwip}}),
                   Style(0, red, nullptr, nullptr));
    std::vector<unsigned char> const tag = ShapeBytes(shape);
    std::unique_ptr<flaGeometry> back = Parse(tag);
    ASSERT_EQ(back->GetSubGeometries().size(), 1u);
    auto const& strokes = back->GetSubGeometries()[0]->GetStrokes();
    // Both written strokes continue from the pen with the same style: one style change, one polyline.
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].style->kind, 1);
    ASSERT_EQ(strokes[0].stroke->points.size(), 3u);
    EXPECT_FLOAT_EQ(strokes[0].stroke->points[1].y, 100 * kTwip);
    EXPECT_FLOAT_EQ(strokes[0].stroke->points[2].x, 50 * kTwip);
    EXPECT_EQ(strokes[0].style->firstFill, back->GetSubGeometries()[0]->GetFills()[0].get());
    EXPECT_EQ(ShapeBytes(*back), tag);
}

TEST(FlashShapes, LongEdgesAreSplit)
{
    // 10 frame widths is 128000 twips: two straight pieces of 64000 and a curve halved until it fits.
    flaGeometry shape(4);
    flaSubGeometry* sub = shape.AddChildGeometry();
    flaColor* fill = sub->CreateSolidColour(flaRGBA{1, 2, 3, 255}, 0);
    sub->AddStroke(Line({{0, 0}, {10, 0}}), Style(1, fill, nullptr, nullptr));
    sub->AddStroke(Line({{10, 0}, {10, 10}, {0, 10}}), Style(0, fill, nullptr, nullptr));
    std::unique_ptr<flaGeometry> back = Parse(ShapeBytes(shape));
    auto const& strokes = back->GetSubGeometries()[0]->GetStrokes();
    ASSERT_EQ(strokes.size(), 2u);
    auto const& line = strokes[0].stroke->points;
    ASSERT_EQ(line.size(), 3u);
    EXPECT_FLOAT_EQ(line[1].x, 5.0f);
    EXPECT_FLOAT_EQ(line[2].x, 10.0f);
    auto const& curve = strokes[1].stroke->points;
    ASSERT_GT(curve.size(), 3u);
    EXPECT_EQ(curve.size() % 3, 0u);
    EXPECT_NEAR(curve.back().x, 0.0f, kTwip);
    EXPECT_NEAR(curve.back().y, 10.0f, kTwip);
}

TEST(FlashShapes, LayersAndStyleKindsRoundTrip)
{
    flaGeometry shape(6);
    flaSubGeometry* base = shape.AddChildGeometry();
    flaGradientSteps steps;
    steps.count = 2;
    steps.ratios[1] = 255;
    steps.colours[1] = flaRGBA{0, 255, 0, 128};
    flaColor* gradient = base->CreateGradientColour(
        flaColor::kRadialGradient, flaMatrix(0.0625f, 0, 0, 0.0625f, 0.25f, 0.125f), steps, 3);
    flaColor* line = base->CreateLineColour(25 * kTwip, flaRGBA{0, 0, 255, 255}, 4);
    base->AddStroke(Line({{0.1f, 0.1f}, {0.2f, 0.1f}, {0.2f, 0.2f}}), Style(1, gradient, nullptr, line));
    flaSubGeometry* top = shape.AddChildGeometry();
    EXPECT_EQ(top->GetFillOffset(), 1);
    EXPECT_EQ(top->GetLineOffset(), 1);
    flaColor* clipped = top->CreateBitmapColour(false, 9, flaMatrix(20, 0, 0, 20, 0, 0), 0);
    flaColor* tiled = top->CreateBitmapColour(true, 10, flaMatrix(20, 0, 0, 20, 0, 0), 0);
    top->AddStroke(Line({{0.3f, 0.3f}, {0.4f, 0.3f}}), Style(1, clipped, tiled, nullptr));
    std::vector<unsigned char> const tag = ShapeBytes(shape);
    std::unique_ptr<flaGeometry> back = Parse(tag);
    ASSERT_EQ(back->GetSubGeometries().size(), 2u);
    flaSubGeometry const& second = *back->GetSubGeometries()[1];
    ASSERT_EQ(second.GetFills().size(), 2u);
    EXPECT_FALSE(second.GetFills()[0]->repeat);
    EXPECT_TRUE(second.GetFills()[1]->repeat);
    EXPECT_EQ(second.GetFills()[1]->bitmapId, 10);
    EXPECT_EQ(second.GetFills()[0]->key, (1u << 17) | 6u);
    flaColor const& readGradient = *back->GetSubGeometries()[0]->GetFills()[0];
    EXPECT_EQ(readGradient.type, flaColor::kRadialGradient);
    EXPECT_EQ(readGradient.gradient.colours[1].a, 128);
    EXPECT_FLOAT_EQ(back->GetSubGeometries()[0]->GetLines()[0]->width, 25 * kTwip);
    EXPECT_EQ(ShapeBytes(*back), tag);
}

TEST(FlashShapes, ParsedStylesAreCheckedAgainstTheirArrays)
{
    // DefineShape (RGB): bounds 0; fills: solid 10 20 30 and a gradient of 10 steps; one line of width 1
    // twip; a style change selecting fill 1 on the left, fill 200 on the right (there are 2) and line 1; an
    // edge.
    std::vector<unsigned char> body = Hex("01 00 | 00 | 02 00 0A 14 1E | 10 04 00 0A");
    for (int i = 0; i < 10; ++i)
    {
        body.push_back(static_cast<unsigned char>(i * 20));
        body.push_back(static_cast<unsigned char>(i));
        body.push_back(0);
        body.push_back(0);
    }
    for (unsigned char b : Hex("01 01 00 05 06 07 | 81"))
        body.push_back(b);
    // NumFillBits 8, NumLineBits 1: 0 01110, fill0 = 1, fill1 = 200, line = 1; a horizontal edge of 8 twips
    // in 5 bits; the end: 001110 00000001 11001000 1 | 11 0011 0 0 01000 | 000000.
    std::vector<unsigned char> const records = Hex("38 07 23 98 80 00");
    body.insert(body.end(), records.begin(), records.end());
    std::vector<unsigned char> tag = {static_cast<unsigned char>(0xBF), 0x00};
    std::uint32_t const length = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        tag.push_back(static_cast<unsigned char>(length >> (8 * i)));
    tag.insert(tag.end(), body.begin(), body.end());
    std::unique_ptr<flaGeometry> shape = Parse(tag, false);
    flaSubGeometry const& sub = *shape->GetSubGeometries()[0];
    ASSERT_EQ(sub.GetFills().size(), 2u);
    EXPECT_EQ(sub.GetFills()[0]->colour.a, 255);
    EXPECT_EQ(sub.GetFills()[1]->gradient.count, 8u);
    EXPECT_EQ(sub.GetFills()[1]->gradient.ratios[7], 140);
    EXPECT_TRUE(sub.GetLines()[0]->IsHairLine());
    ASSERT_EQ(sub.GetStrokes().size(), 1u);
    EXPECT_EQ(sub.GetStrokes()[0].style->firstFill, sub.GetFills()[0].get());
    EXPECT_EQ(sub.GetStrokes()[0].style->secondFill, nullptr);
    EXPECT_EQ(sub.GetStrokes()[0].style->line, sub.GetLines()[0].get());

    // Cut short anywhere, the tag fails cleanly and leaves the shape unbuilt.
    for (std::size_t cut = 8; cut < tag.size(); ++cut)
    {
        std::vector<unsigned char> shorter(tag.begin(), tag.begin() + static_cast<long>(cut));
        flaRead reader(static_cast<int>(shorter.size()), shorter.data());
        reader.GetTag();
        int const id = reader.GetWord();
        flaGeometry broken(id, reader, false);
        EXPECT_ANY_THROW(broken.BuildBloated()) << cut;
        EXPECT_TRUE(broken.GetSubGeometries().empty());
    }
}

TEST(FlashShapes, BackgroundAndTransforms)
{
    flaGeometryBackground background(8);
    ASSERT_EQ(background.GetSubGeometries().size(), 1u);
    EXPECT_EQ(background.GetSubGeometries()[0]->GetFills()[0]->colour.a, 0);
    EXPECT_EQ(background.GetSubGeometries()[0]->CountPoints(), 4u);
    flaGeometry shape(1);
    flaSubGeometry* sub = shape.AddChildGeometry();
    flaColor* line = sub->CreateLineColour(1.0f, flaRGBA{}, 0);
    sub->AddStroke(Line({{1, 0}, {0, 1}}), Style(1, nullptr, nullptr, line));
    shape.Transform(flaMatrix(2, 0, 0, 2, 1, 0));
    EXPECT_FLOAT_EQ(line->width, 2.0f);
    EXPECT_FLOAT_EQ(sub->GetStrokes()[0].stroke->points[0].x, 3.0f);
    EXPECT_FLOAT_EQ(shape.GetMaxLineWidth(), 2.0f);
}
