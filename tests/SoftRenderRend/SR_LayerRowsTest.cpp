// Render-layer containers skip the layers a row lies outside of: the rows each layer reports after Prepare
// decide which layers a row reaches, and a layer that reports none, or joins after Prepare, meets every row.

#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "SR_DrawingObject.h"
#include "SR_Layer.h"
#include "SR_PolyLine.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace sr_layer_rows_test
{
namespace
{
// Notes the rows it is asked to shade; reports the rows it was given, or none.
class RowNotingLayer : public SR_Layer
{
public:
    RowNotingLayer(bool known, int first, int last, std::vector<RowNotingLayer const*>* visits)
        : m_known(known), m_first(first), m_last(last), m_visits(visits)
    {
    }
    void Shade(SR_Sampling& sampling) override
    {
        rows.push_back(sampling.GetRow());
        if (sampling.GetRow() == 4)
            m_visits->push_back(this);
    }
    void Shade(SR_MaskLine& line, SR_Sampling*) const override { maskRows.push_back(line.GetRow()); }
    void Prepare(SR_BitMapCanvas*, SR_Options const&) override {}
    bool GetRows(int& first, int& last) const override
    {
        first = m_first;
        last = m_last;
        return m_known;
    }

    std::vector<int> rows;
    mutable std::vector<int> maskRows;

private:
    bool m_known;
    int m_first;
    int m_last;
    std::vector<RowNotingLayer const*>* m_visits;
};
} // namespace

TEST(SR_LayerRowsTest, ARowReachesOnlyTheLayersWhoseRowsHoldIt)
{
    struct Case
    {
        char const* name;
        bool known;
        int first, last;
        std::vector<int> expected;
    };
    Case const cases[] = {
        {"rows 3 to 5", true, 3, 5, {3, 4, 5}},
        {"one row", true, 0, 0, {0}},
        {"no rows", true, 1, 0, {}},
        {"rows beyond the image", true, 8, 40, {8, 9}},
        {"unknown rows", false, 4, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    SR_LayerContainer container;
    std::vector<RowNotingLayer*> layers;
    std::vector<RowNotingLayer const*> visits; // of row 4, in order
    for (Case const& c : cases)
    {
        layers.push_back(new RowNotingLayer(c.known, c.first, c.last, &visits));
        container.Add(layers.back());
    }
    container.Prepare(nullptr, SR_Options());
    // Added after Prepare: not known, so every row.
    auto* late = new RowNotingLayer(true, 2, 2, &visits);
    container.Add(late);

    SR_Sampling sampling(4, 0, false, true, nullptr);
    SR_MaskLine line(4, 0);
    // Twice top down: the second pass starts over.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 10; ++row)
        {
            sampling.Reset(row);
            container.Shade(sampling);
            line.Reset(row);
            container.Shade(line, &sampling);
        }
    for (std::size_t i = 0; i < layers.size(); ++i)
    {
        std::vector<int> twice = cases[i].expected;
        twice.insert(twice.end(), cases[i].expected.begin(), cases[i].expected.end());
        EXPECT_EQ(layers[i]->rows, twice) << cases[i].name;
        EXPECT_EQ(layers[i]->maskRows, twice) << cases[i].name;
    }
    EXPECT_EQ(late->rows.size(), 20u);
    // Front to back, the last added first, in both passes.
    std::vector<RowNotingLayer const*> const front = {late, layers[4], layers[0], late, layers[4], layers[0]};
    EXPECT_EQ(visits, front);
}

namespace
{
// Wants only some rows: after each it names the next one.
class SleepingLayer : public SR_Layer
{
public:
    explicit SleepingLayer(std::vector<int> wanted) : m_wanted(std::move(wanted)) {}
    void Shade(SR_Sampling& sampling) override { rows.push_back(sampling.GetRow()); }
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}
    void Prepare(SR_BitMapCanvas*, SR_Options const&) override {}
    bool GetRows(int& first, int& last) const override
    {
        first = m_wanted.front();
        last = m_wanted.back();
        return true;
    }
    int GetNextRow(int row) const override
    {
        auto const next = std::upper_bound(m_wanted.begin(), m_wanted.end(), row);
        return next == m_wanted.end() ? std::numeric_limits<int>::max() : *next;
    }

    std::vector<int> rows;

private:
    std::vector<int> m_wanted;
};

// A fill of one colour with the given corners.
SR_Polygon* PlainFill(SR_Colour const& colour, std::vector<SR_Point> const& corners)
{
    auto* fill = new SR_Polygon(false, new SR_ConstantShader(colour), nullptr);
    for (SR_Point const& p : corners)
        fill->Add(p.x, p.y);
    fill->CloseOutline();
    return fill;
}

// Pixel x of two samplings of one row resolve to the same colour.
void ExpectSamePixel(SR_Sampling const& got, SR_Sampling const& expected, int x)
{
    SR_Colour const a = got.ResolvedColour(x);
    SR_Colour const b = expected.ResolvedColour(x);
    EXPECT_EQ(a.r, b.r) << "row " << got.GetRow() << " pixel " << x;
    EXPECT_EQ(a.g, b.g) << "row " << got.GetRow() << " pixel " << x;
    EXPECT_EQ(a.b, b.b) << "row " << got.GetRow() << " pixel " << x;
    EXPECT_EQ(a.a, b.a) << "row " << got.GetRow() << " pixel " << x;
}

// Two lines of their own colours far apart and a fill below them, all in one drawing call.
SR_DrawingLayer* SpreadCall()
{
    auto* layer = new SR_DrawingLayer;
    auto line = [&](VS_RGBA const& colour, SR_Point a, SR_Point b)
    {
        auto* stroke = new SR_PolyLine(1.5f, nullptr, true);
        stroke->Add(a);
        stroke->Add(b);
        layer->Lines(colour).Add(stroke);
    };
    line(VS_RGBA(255, 0, 0, 255), SR_Point(3.2f, 4.6f), SR_Point(17.1f, 6.3f));
    line(VS_RGBA(0, 0, 255, 160), SR_Point(2.7f, 21.2f), SR_Point(16.4f, 19.9f));
    layer->Polygons().Add(
        PlainFill(SR_Colour(0, 200, 0, 1), {{4.5f, 30.2f}, {15.5f, 31.7f}, {9.25f, 36.4f}}));
    return layer;
}
} // namespace

TEST(SR_LayerRowsTest, ALayerPassesByTheRowsBeforeItsNextOne)
{
    SR_LayerContainer container;
    auto* sleeping = new SleepingLayer({1, 2, 6, 9});
    container.Add(sleeping);
    container.Prepare(nullptr, SR_Options());
    SR_Sampling sampling(4, 0, false, true, nullptr);
    auto shade = [&](int row)
    {
        sampling.Reset(row);
        container.Shade(sampling);
    };
    // Two passes top down, then row 6 again: a pass, and a row shaded again, start over.
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < 12; ++row)
            shade(row);
    shade(6);
    shade(6);
    EXPECT_EQ(sleeping->rows, (std::vector<int>{1, 2, 6, 9, 1, 2, 6, 9, 6, 6}));
}

TEST(SR_LayerRowsTest, ADrawingCallSleepsOnlyBetweenItsShapes)
{
    // The same call shaded through a container, which lets it sleep, and on every row: the same picture.
    int const width = 20, height = 40;
    SR_BitMapCanvasQImage canvas;
    ASSERT_TRUE(canvas.Create(width, height, 32));
    SR_LayerContainer container;
    SR_DrawingLayer* slept = SpreadCall();
    container.Add(slept);
    container.Prepare(&canvas, SR_Options());
    std::unique_ptr<SR_DrawingLayer> const everyRow(SpreadCall());
    everyRow->Prepare(&canvas, SR_Options());

    // Transparency lists, as exports take: the translucent line is not dithered, so the order of the calls
    // into the two samplings does not matter.
    std::unique_ptr<SR_TSP_MemoryPool> const poolA(SR_Sampling::CreatePool(256));
    std::unique_ptr<SR_TSP_MemoryPool> const poolB(SR_Sampling::CreatePool(256));
    SR_Sampling a(width, 0, true, true, poolA.get());
    SR_Sampling b(width, 0, true, true, poolB.get());
    int sleptRows = 0, painted = 0;
    for (int row = 0; row < height; ++row)
    {
        a.Reset(row);
        container.Shade(a);
        b.Reset(row);
        everyRow->Shade(b);
        if (everyRow->GetNextRow(row) > row + 1)
            ++sleptRows;
        for (int x = 0; x < width; ++x)
        {
            ExpectSamePixel(a, b, x);
            painted += b.ResolvedColour(x).a > 0.0f;
        }
    }
    // Both lines and the fill are there, and the rows between them were slept through.
    EXPECT_GT(painted, 3 * 20);
    EXPECT_GE(sleptRows, 2);
}

TEST(SR_LayerRowsTest, ADrawingCallShadesItsLinesAgainOnASecondPass)
{
    // Rows starting over from the top, with no Prepare between: the call must take its lines in again, so
    // that both passes give the same picture, lines included.
    int const width = 20, height = 40;
    SR_BitMapCanvasQImage canvas;
    ASSERT_TRUE(canvas.Create(width, height, 32));
    SR_LayerContainer container;
    container.Add(SpreadCall());
    container.Prepare(&canvas, SR_Options());
    std::unique_ptr<SR_TSP_MemoryPool> const pool(SR_Sampling::CreatePool(256));
    SR_Sampling sampling(width, 0, true, true, pool.get());
    std::vector<SR_Colour> first;
    for (int pass = 0; pass < 2; ++pass)
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            container.Shade(sampling);
            for (int x = 0; x < width; ++x)
            {
                SR_Colour const got = sampling.ResolvedColour(x);
                if (pass == 0)
                {
                    first.push_back(got);
                    continue;
                }
                SR_Colour const& expected = first[static_cast<std::size_t>(row * width + x)];
                EXPECT_EQ(got.r, expected.r) << "row " << row << " pixel " << x;
                EXPECT_EQ(got.g, expected.g) << "row " << row << " pixel " << x;
                EXPECT_EQ(got.b, expected.b) << "row " << row << " pixel " << x;
                EXPECT_EQ(got.a, expected.a) << "row " << row << " pixel " << x;
            }
        }
    // The red line's rows are painted in the first pass.
    EXPECT_GT(first[static_cast<std::size_t>(5 * width + 10)].a, 0.0f);
}

} // namespace sr_layer_rows_test

namespace sr_layer_rows_test
{
namespace
{
// A drawing call of overlapping fills and lines, some translucent, made the same way twice.
struct CallShape
{
    bool line;
    VS_RGBA colour;
    std::vector<SR_Point> points;
};

std::vector<std::vector<CallShape>> OverlappingCalls(int count, int width, int height)
{
    std::mt19937 random(7);
    auto uniform = [&](float from, float to)
    { return from + (to - from) * float(random() % 10000) / 10000.0f; };
    std::vector<std::vector<CallShape>> calls;
    for (int c = 0; c < count; ++c)
    {
        std::vector<CallShape> shapes;
        for (int s = 0; s < 6; ++s)
        {
            CallShape shape;
            shape.line = s % 2 == 1;
            shape.colour = VS_RGBA(static_cast<unsigned char>(random() % 256),
                                   static_cast<unsigned char>(random() % 256),
                                   static_cast<unsigned char>(random() % 256), s % 3 == 0 ? 255 : 140);
            float const x = uniform(0.0f, float(width)), y = uniform(0.0f, float(height));
            for (int k = 0; k < (shape.line ? 3 : 4); ++k)
                shape.points.emplace_back(x + uniform(-9.0f, 9.0f), y + uniform(-9.0f, 9.0f));
            shapes.push_back(shape);
        }
        calls.push_back(shapes);
    }
    return calls;
}

SR_DrawingLayer* MakeCall(std::vector<CallShape> const& shapes)
{
    auto* layer = new SR_DrawingLayer;
    for (CallShape const& shape : shapes)
    {
        if (shape.line)
        {
            auto* stroke = new SR_PolyLine(1.2f, nullptr, true);
            for (SR_Point const& p : shape.points)
                stroke->Add(p);
            layer->Lines(shape.colour).Add(stroke);
            continue;
        }
        layer->Polygons().Add(PlainFill(SR_Colour(shape.colour), shape.points));
    }
    return layer;
}
} // namespace

TEST(SR_LayerRowsTest, EachRowMeetsTheLayersPiecesInTheLayersOrder)
{
    // Many overlapping calls, a flattened group and a layer that shades itself whole, through a container
    // and, as the reference, each layer shaded by itself front to back: every pixel must be equal. With
    // transparency lists a pixel's colour depends on the order its shapes arrive in.
    int const width = 40, height = 30;
    SR_BitMapCanvasQImage canvas;
    ASSERT_TRUE(canvas.Create(width, height, 32));
    auto const calls = OverlappingCalls(8, width, height);
    auto build = [&](auto&& add)
    {
        for (std::size_t c = 0; c < calls.size(); ++c)
        {
            if (c == 3)
            {
                auto* group = new SR_FlattenLayer;
                group->Add(MakeCall(calls[c]));
                group->Add(MakeCall(calls[c + 1]));
                add(group);
                ++c;
                continue;
            }
            if (c == 5)
                add(new SleepingLayer({2, 3, 17}));
            add(MakeCall(calls[c]));
        }
    };
    SR_LayerContainer container;
    build([&](SR_Layer* layer) { container.Add(layer); });
    container.Prepare(&canvas, SR_Options());
    std::vector<std::unique_ptr<SR_Layer>> reference;
    build([&](SR_Layer* layer) { reference.emplace_back(layer); });
    for (auto const& layer : reference)
        layer->Prepare(&canvas, SR_Options());

    std::unique_ptr<SR_TSP_MemoryPool> const poolA(SR_Sampling::CreatePool(256));
    std::unique_ptr<SR_TSP_MemoryPool> const poolB(SR_Sampling::CreatePool(256));
    SR_Sampling a(width, 0, true, true, poolA.get());
    SR_Sampling b(width, 0, true, true, poolB.get());
    int translucent = 0;
    for (int row = 0; row < height; ++row)
    {
        a.Reset(row);
        container.Shade(a);
        b.Reset(row);
        for (std::size_t i = reference.size(); i-- > 0 && !b.Full();)
            reference[i]->Shade(b);
        for (int x = 0; x < width; ++x)
        {
            ExpectSamePixel(a, b, x);
            translucent += b.GetFragments(x) != nullptr;
        }
    }
    // The shapes overlap and lie over translucent ones, so that the order shows.
    EXPECT_GT(translucent, 100);
}
} // namespace sr_layer_rows_test
