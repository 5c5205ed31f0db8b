// The outlines the brush traces on release, kept as they were recorded: the mask drawing, the tracer and the
// fitting behind them are free to get faster, never to move a point. Each case draws one stroke with the
// real tools and compares every traced path, point for point, with a recorded file in data/. The files were
// recorded with the mask filled one segment after the other; the long strokes here fill it on several
// threads wherever the machine has the processors.

#include "DrawToolFixture.h"

#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "GR_BezierPath2d.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace dt_brush_tracing_test
{

using namespace draw_tool_fixture;

namespace
{
struct Sample
{
    UT_Point point;
    float pressure;
};

// Every path of every layer, one line a path: its point count, then each point as x, y and whether it lies
// on the curve, the coordinates written exactly.
std::string Outlines(GR_VectorDrawingObj const& drawing)
{
    std::string text;
    char buffer[96];
    for (GR_Layer* const layer : drawing.GetLayers())
        for (GR_VectorStroke const* const stroke : layer->GetStrokes())
        {
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            std::snprintf(buffer, sizeof buffer, "%u", path.GetNumPoints());
            text += buffer;
            for (unsigned i = 0; i < path.GetNumPoints(); ++i)
            {
                GR_Point2d const p = path.GetPoint(i);
                std::snprintf(buffer, sizeof buffer, " %.17g %.17g %d", p.x, p.y,
                              path.IsOnCurve(int(i)) ? 1 : 0);
                text += buffer;
            }
            text += '\n';
        }
    return text;
}

std::vector<Sample> Wave(int x0, int y0, int length, int amplitude, int count, float low, float high)
{
    std::vector<Sample> samples;
    for (int i = 0; i < count; ++i)
    {
        double const t = double(i) / (count - 1);
        samples.push_back({UT_Point(x0 + static_cast<int>(length * t),
                                    y0 + static_cast<int>(amplitude * std::sin(t * 12.0))),
                           low + (high - low) * float(t)});
    }
    return samples;
}

// A loop crossing itself, so that the traced shape has a hole.
std::vector<Sample> Loop()
{
    std::vector<Sample> samples;
    for (int i = 0; i <= 90; ++i)
    {
        double const t = 2.0 * M_PI * 1.2 * i / 90.0;
        samples.push_back({UT_Point(300 + static_cast<int>(120 * std::cos(t) + 40 * t),
                                    250 + static_cast<int>(90 * std::sin(t))),
                           0.6f});
    }
    return samples;
}

class BrushTracingTest : public DrawToolTest
{
protected:
    void Draw(CPenStyle const& pen, std::vector<Sample> const& samples)
    {
        tools->OnBrushTool();
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->GetDrawingTool()->SetToolContext();
        Down(samples.front().point.x, samples.front().point.y, samples.front().pressure);
        for (std::size_t i = 1; i < samples.size(); ++i)
            Move({samples[i].point}, samples[i].pressure);
        Up(samples.back().point.x, samples.back().point.y);
    }
};

CPenStyle Pen(CPenStyle::PenStyleEnum shape, unsigned minimum, unsigned maximum, unsigned smoothing)
{
    CPenStyle pen;
    pen.SetShape(shape);
    pen.SetMinThickness(minimum);
    pen.SetMaxThickness(maximum);
    pen.SetSmoothing(smoothing);
    pen.SetPressureFlag(minimum != maximum);
    pen.SetColorID(UT_Id(3));
    return pen;
}
} // namespace

TEST_F(BrushTracingTest, TheTracedOutlinesAreTheRecordedOnes)
{
    struct Case
    {
        char const* name;
        CPenStyle pen;
        std::vector<Sample> samples;
    };
    // Round, oval, flat and square tips; rising pressure; a hole; a click's dot; a stroke wide enough to be
    // traced at half scale and one small enough for three times.
    Case const cases[] = {
        {"wave", Pen(CPenStyle::eRound, 2, 8, 2), Wave(150, 300, 500, 40, 200, 0.2f, 1.0f)},
        {"loop", Pen(CPenStyle::eRound, 6, 6, 1), Loop()},
        {"oval", Pen(CPenStyle::eOval45, 3, 14, 3), Wave(100, 200, 400, 60, 80, 1.0f, 0.3f)},
        {"flat", Pen(CPenStyle::eFlat135, 10, 10, 0), Wave(100, 400, 300, 80, 60, 1.0f, 1.0f)},
        {"square", Pen(CPenStyle::eSquare, 4, 9, 2), Wave(200, 100, 250, 30, 50, 0.5f, 0.9f)},
        {"dot", Pen(CPenStyle::eRound, 12, 12, 2), {{UT_Point(400, 300), 1.0f}}},
        {"wide", Pen(CPenStyle::eRound, 5, 20, 2), Wave(-1500, 300, 5200, 200, 150, 0.3f, 1.0f)},
        {"small", Pen(CPenStyle::eRound, 1, 3, 1), Wave(500, 500, 60, 8, 30, 0.4f, 1.0f)},
    };
    int frame = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each stroke on a cell of its own.
        GR_VectorDrawingObj* const drawing = MakeDrawing(frame++);
        ASSERT_NE(drawing, nullptr);
        Draw(c.pen, c.samples);
        std::string const outlines = Outlines(*drawing);
        ASSERT_FALSE(outlines.empty());

        QFile recorded(QStringLiteral(ZVS_TEST_DATA_DIR "/brush-outlines-%1.txt").arg(QLatin1String(c.name)));
        ASSERT_TRUE(recorded.open(QIODevice::ReadOnly)) << recorded.fileName().toStdString();
        EXPECT_EQ(recorded.readAll().toStdString(), outlines);
    }
}

} // namespace dt_brush_tracing_test
