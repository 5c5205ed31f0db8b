// The outlines the brush traces on release, held against outlines and masks recorded from the real tools:
// the mask drawing, the tracer and the fitting behind them are free to get faster, never to change what a
// user gets. Each case draws one stroke with the real tools and compares every traced path with a recorded
// file in data/, and the mask it was traced from with the recorded mask.
//
// The recordings were made while the stroke was cut into the mask hundreds of times finer than the mask's
// pixels (its context mapped the mask to the view's window a second time). Cut at the mask's own resolution,
// a few per cent of the mask's edge pixels come out otherwise and the fitted points move within the fitting
// tolerance, so the comparison holds what a user sees: every mask pixel that changed lies on the recorded
// mask's edge, the same number of outlines, and each outline within twice the fitting tolerance plus a mask
// pixel of its recording (measured: at most 3.1 mask pixels for a tolerance of 2). The long strokes here fill
// the mask on several threads wherever the machine has the processors.

#include "DrawToolFixture.h"

#include "CPenStyle.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "GR_BezierPath2d.h"
#include "GR_BezierPathDiscretizer.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VS_VectorizationCanvas.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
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

// The paths of a text written by Outlines.
std::vector<GR_BezierPath2d> ParseOutlines(std::string const& text)
{
    std::vector<GR_BezierPath2d> paths;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        unsigned count = 0;
        fields >> count;
        GR_BezierPath2d path;
        for (unsigned i = 0; i < count; ++i)
        {
            double x = 0.0;
            double y = 0.0;
            int onCurve = 0;
            fields >> x >> y >> onCurve;
            path.Append(GR_Point2d(x, y), onCurve != 0);
        }
        paths.push_back(path);
    }
    return paths;
}

// The path flattened far finer than any mask pixel, in mask pixels (model units scaled by the mask's scale
// along each axis).
std::vector<GR_Point2d> MaskPolyline(GR_BezierPath2d const& path, double sx, double sy)
{
    std::vector<GR_Point2d> points;
    GR_BezierPathDiscretizer(200.0 * std::max(sx, sy), nullptr).Discretize(path, points);
    for (GR_Point2d& p : points)
        p = GR_Point2d(p.x * sx, p.y * sy);
    return points;
}

double DistanceToPolyline(GR_Point2d const& p, std::vector<GR_Point2d> const& polyline)
{
    double best = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i + 1 < polyline.size(); ++i)
    {
        GR_Point2d const& a = polyline[i];
        GR_Point2d const& b = polyline[i + 1];
        double const dx = b.x - a.x;
        double const dy = b.y - a.y;
        double const lengthSq = dx * dx + dy * dy;
        double const t =
            lengthSq > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSq, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
    }
    if (polyline.size() == 1)
        best = std::hypot(p.x - polyline[0].x, p.y - polyline[0].y);
    return best;
}

// The Hausdorff distance of two polylines, measured from the points of each to the other.
double Hausdorff(std::vector<GR_Point2d> const& a, std::vector<GR_Point2d> const& b)
{
    double worst = 0.0;
    for (GR_Point2d const& p : a)
        worst = std::max(worst, DistanceToPolyline(p, b));
    for (GR_Point2d const& p : b)
        worst = std::max(worst, DistanceToPolyline(p, a));
    return worst;
}

// A recorded mask: the bytes of the rows it set, x0 (a multiple of 8) and y0 their first pixel and row.
struct RecordedMask
{
    int x0 = 0;
    int y0 = 0;
    int bytesPerRow = 0;
    int rows = 0;
    QByteArray bits;

    bool Get(int x, int y) const
    {
        int const col = x - x0;
        int const row = y - y0;
        if (col < 0 || row < 0 || col >= 8 * bytesPerRow || row >= rows)
            return false;
        auto const byte = static_cast<unsigned char>(bits[row * bytesPerRow + col / 8]);
        return (byte & (0x80u >> (col % 8))) != 0;
    }
};

// qCompress'ed: four big-endian int32 (x0, y0, bytes per row, rows), then the rows.
bool ReadMask(QString const& name, RecordedMask& mask)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray const data = qUncompress(file.readAll());
    if (data.size() < 16)
        return false;
    auto const field = [&data](int k) { return qFromBigEndian<qint32>(data.constData() + 4 * k); };
    mask.x0 = field(0);
    mask.y0 = field(1);
    mask.bytesPerRow = field(2);
    mask.rows = field(3);
    mask.bits = data.mid(16);
    return mask.bytesPerRow > 0 && mask.rows > 0 &&
           mask.bits.size() == qsizetype(mask.bytesPerRow) * mask.rows;
}

bool MaskBit(BM_PixelMap<BM_Pixel1> const& mask, int x, int y)
{
    if (x < 0 || y < 0 || x >= int(mask.GetWidth()) || y >= int(mask.GetHeight()))
        return false;
    return (mask.GetRowAddress(unsigned(y))[x / 8] & (0x80u >> (x % 8))) != 0;
}

struct MaskChange
{
    int changed = 0;
    // Changed pixels with no neighbour of the other value in the recorded mask: away from its edge.
    int offEdge = 0;
    int edge = 0;
};

MaskChange CompareMask(RecordedMask const& recorded, BM_PixelMap<BM_Pixel1> const& mask)
{
    MaskChange change;
    for (int y = 0; y < int(mask.GetHeight()); ++y)
        for (int x = 0; x < int(mask.GetWidth()); ++x)
        {
            bool const was = recorded.Get(x, y);
            bool onEdge = false;
            for (int dy = -1; dy <= 1 && !onEdge; ++dy)
                for (int dx = -1; dx <= 1 && !onEdge; ++dx)
                    onEdge = recorded.Get(x + dx, y + dy) != was;
            change.edge += onEdge && was ? 1 : 0;
            if (MaskBit(mask, x, y) != was)
            {
                ++change.changed;
                change.offEdge += onEdge ? 0 : 1;
            }
        }
    return change;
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
        // Mask pixels per view pixel along x and y, as the trace is made for the stroke's extent.
        double sx = 3.0;
        double sy = 3.0;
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
        {"wide", Pen(CPenStyle::eRound, 5, 20, 2), Wave(-1500, 300, 5200, 200, 150, 0.3f, 1.0f), 0.5},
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
        std::vector<GR_BezierPath2d> const expected = ParseOutlines(recorded.readAll().toStdString());
        std::vector<GR_BezierPath2d> const traced = ParseOutlines(outlines);
        ASSERT_EQ(expected.size(), traced.size());
        // In mask pixels, as the release fits the traced outlines.
        double const smoothing = double(c.pen.GetSmoothing());
        double const fitTolerance = smoothing <= 0.7 ? 0.7 : std::min(smoothing, 4.0);
        for (std::size_t i = 0; i < traced.size(); ++i)
        {
            double const distance =
                Hausdorff(MaskPolyline(expected[i], c.sx, c.sy), MaskPolyline(traced[i], c.sx, c.sy));
            EXPECT_LE(distance, 2.0 * fitTolerance + 1.0) << "outline " << i;
        }

        RecordedMask recordedMask;
        ASSERT_TRUE(ReadMask(
            QStringLiteral(ZVS_TEST_DATA_DIR "/brush-mask-%1.bin").arg(QLatin1String(c.name)), recordedMask));
        BM_PixelMap<BM_Pixel1> const* const mask =
            tools->GetVectorToolContext()->GetVectCanvas()->GetBitmap();
        ASSERT_NE(mask, nullptr);
        MaskChange const change = CompareMask(recordedMask, *mask);
        EXPECT_EQ(change.offEdge, 0);
        // Measured: at most a fifth of the recorded edge's pixels.
        EXPECT_LE(change.changed, change.edge / 4) << change.edge;
    }
}

} // namespace dt_brush_tracing_test
