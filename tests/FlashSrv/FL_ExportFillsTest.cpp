// Filled regions of a Flash export as a player shows them: the movie is read by the independent reader, the
// shape's fills are sampled from its edges (a point is inside a fill where a ray from it crosses that fill's
// boundary an odd number of times) and composited part over part on white, as a player draws them.

#include "AS_CellIterator.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "FL_FlashExport.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_VectorDrawingObj.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"
#include "SwfCheck.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace
{
using Rgb = std::array<double, 3>;

struct Point
{
    double x = 0.0;
    double y = 0.0;
};

struct Box
{
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    void Add(Point const& p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    Point At(double u, double v) const { return {x0 + u * (x1 - x0), y0 + v * (y1 - y0)}; }
};

// One part of a shape (the records between two sets of new styles): its fills and its edges, flattened.
struct Part
{
    QJsonArray fills;
    struct Edge
    {
        Point a, b;
        int left = 0, right = 0;
    };
    std::vector<Edge> edges;

    bool Inside(int fill, Point const& p) const
    {
        bool inside = false;
        for (Edge const& e : edges)
        {
            if ((e.left == fill) == (e.right == fill))
                continue;
            if ((e.a.y > p.y) != (e.b.y > p.y))
            {
                double const x = e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y);
                if (x > p.x)
                    inside = !inside;
            }
        }
        return inside;
    }
    // The signed area enclosed by a fill's boundary (its magnitude is the area).
    double Area(int fill) const
    {
        double twice = 0.0;
        for (Edge const& e : edges)
        {
            double const cross = e.a.x * e.b.y - e.b.x * e.a.y;
            if (e.left == fill)
                twice += cross;
            if (e.right == fill)
                twice -= cross;
        }
        return std::fabs(twice) / 2.0;
    }
    Box Extent(int fill) const
    {
        Box box;
        for (Edge const& e : edges)
            if (e.left == fill || e.right == fill)
            {
                box.Add(e.a);
                box.Add(e.b);
            }
        return box;
    }
};

std::vector<Part> PartsOf(QJsonObject const& shape)
{
    std::vector<Part> parts(1);
    parts.back().fills = shape["initialStyles"].toObject()["fill"].toArray();
    Point pen;
    int left = 0;
    int right = 0;
    for (QJsonValue const& value : shape["records"].toArray())
    {
        QJsonObject const record = value.toObject();
        if (record["type"].toInt() == 1)
        {
            if (record.contains("newStyles"))
            {
                parts.emplace_back();
                parts.back().fills = record["newStyles"].toObject()["fill"].toArray();
                left = right = 0;
            }
            if (record.contains("moveTo"))
                pen = {record["moveTo"].toObject()["x"].toDouble(),
                       record["moveTo"].toObject()["y"].toDouble()};
            if (record.contains("leftFill"))
                left = record["leftFill"].toInt();
            if (record.contains("rightFill"))
                right = record["rightFill"].toInt();
            continue;
        }
        Point const end{pen.x + record["delta"].toObject()["x"].toDouble(),
                        pen.y + record["delta"].toObject()["y"].toDouble()};
        if (record.contains("controlDelta"))
        {
            Point const c{pen.x + record["controlDelta"].toObject()["x"].toDouble(),
                          pen.y + record["controlDelta"].toObject()["y"].toDouble()};
            Point previous = pen;
            for (int k = 1; k <= 16; ++k)
            {
                double const t = k / 16.0;
                Point const q{(1 - t) * (1 - t) * pen.x + 2 * t * (1 - t) * c.x + t * t * end.x,
                              (1 - t) * (1 - t) * pen.y + 2 * t * (1 - t) * c.y + t * t * end.y};
                parts.back().edges.push_back({previous, q, left, right});
                previous = q;
            }
        }
        else
            parts.back().edges.push_back({pen, end, left, right});
        pen = end;
    }
    return parts;
}

double Fixed(QJsonValue const& value)
{
    return value.toObject()["epsilons"].toDouble() / 65536.0;
}

// A fill's colour and alpha (0 to 1) at a point of the shape.
std::pair<Rgb, double> ColourAt(QJsonObject const& fill, Point const& p)
{
    auto rgba = [](QJsonObject const& c)
    {
        return std::pair<Rgb, double>(Rgb{c["r"].toDouble(), c["g"].toDouble(), c["b"].toDouble()},
                                      c["a"].toDouble() / 255.0);
    };
    if (fill["type"].toInt() == 4)
        return rgba(fill["color"].toObject());
    if (fill["type"].toInt() != 2)
        return {Rgb{0, 0, 0}, 0.0};
    // A linear gradient runs from -16384 to 16384 along the x axis of its matrix's space.
    QJsonObject const m = fill["matrix"].toObject();
    double const a = Fixed(m["scaleX"]), b = Fixed(m["rotateSkew0"]), c = Fixed(m["rotateSkew1"]),
                 d = Fixed(m["scaleY"]);
    double const dx = p.x - m["translateX"].toDouble();
    double const dy = p.y - m["translateY"].toDouble();
    double const x = (d * dx - c * dy) / (a * d - b * c);
    double const ratio = std::clamp((x + 16384.0) / 32768.0 * 255.0, 0.0, 255.0);
    QJsonArray const stops = fill["gradient"].toObject()["colors"].toArray();
    auto before = rgba(stops.first().toObject()["color"].toObject());
    double beforeRatio = stops.first().toObject()["ratio"].toDouble();
    for (QJsonValue const& value : stops)
    {
        QJsonObject const stop = value.toObject();
        auto const here = rgba(stop["color"].toObject());
        double const hereRatio = stop["ratio"].toDouble();
        if (hereRatio >= ratio)
        {
            double const t =
                hereRatio > beforeRatio ? (ratio - beforeRatio) / (hereRatio - beforeRatio) : 1.0;
            Rgb mixed;
            for (int k = 0; k < 3; ++k)
                mixed[k] = before.first[k] + t * (here.first[k] - before.first[k]);
            return {mixed, before.second + t * (here.second - before.second)};
        }
        before = here;
        beforeRatio = hereRatio;
    }
    return before;
}

// What a player shows at a point of the shape: its parts in order over white.
Rgb Composite(std::vector<Part> const& parts, Point const& p)
{
    Rgb colour{255, 255, 255};
    for (Part const& part : parts)
        for (int fill = 1; fill <= part.fills.size(); ++fill)
            if (part.Inside(fill, p))
            {
                auto const [rgb, alpha] = ColourAt(part.fills[fill - 1].toObject(), p);
                for (int k = 0; k < 3; ++k)
                    colour[k] = rgb[k] * alpha + colour[k] * (1.0 - alpha);
            }
    return colour;
}

// The part and fill whose colour is that opaque colour.
std::pair<Part const*, int> FindSolid(std::vector<Part> const& parts, Rgb const& rgb)
{
    for (Part const& part : parts)
        for (int fill = 1; fill <= part.fills.size(); ++fill)
        {
            QJsonObject const style = part.fills[fill - 1].toObject();
            if (style["type"].toInt() != 4)
                continue;
            auto const [colour, alpha] = ColourAt(style, Point());
            if (colour == rgb && alpha == 1.0)
                return {&part, fill};
        }
    return {nullptr, 0};
}

std::string Show(Rgb const& c)
{
    return "(" + std::to_string(std::lround(c[0])) + ", " + std::to_string(std::lround(c[1])) + ", " +
           std::to_string(std::lround(c[2])) + ")";
}

GR_BezierPath2d Closed(std::vector<GR_Point2d> const& points)
{
    GR_BezierPath2d path;
    for (std::size_t i = 0; i < points.size(); ++i)
        path.Append(GR_Segment2d(points[i], points[(i + 1) % points.size()]));
    return path;
}

std::vector<GR_Point2d> Rectangle(double x0, double y0, double x1, double y1)
{
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

std::vector<GR_Point2d> Disc(double cx, double cy, double r)
{
    std::vector<GR_Point2d> points;
    for (int k = 0; k < 64; ++k)
        points.emplace_back(cx + r * std::cos(k * std::numbers::pi / 32.0),
                            cy + r * std::sin(k * std::numbers::pi / 32.0));
    return points;
}

class FL_ExportFillsTest : public testing::Test
{
protected:
    FL_ExportFillsTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
    }
    ~FL_ExportFillsTest() override { CAnimationSetObj::s_pAS = m_previous; }

    CM_ColorId_t Colour(CM_Rgba const& rgba)
    {
        std::list<CM_ColorId_t> const ids = m_project->GetMainPaletteList()->GetOrAddColor(
            m_project->GetCurrentDopeSheet()->GetDopeSheetId(), rgba);
        EXPECT_FALSE(ids.empty());
        return ids.empty() ? CM_ColorId_t(0) : ids.front();
    }

    // One filled outline in a layer of its own above the drawing's others.
    struct Fill
    {
        GR_Layer::LayerType type;
        std::vector<GR_Point2d> outline;
        std::function<UT_SharedPtr<GR_Color>()> colour;
    };

    // The first shape of a one-frame movie of a drawing made of these fills, as the reader gives it, or an
    // empty object when the reader cannot run here (why says why).
    QJsonObject ExportedShape(std::vector<Fill> const& fills, QString& why)
    {
        CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Fills");
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 1);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        for (Fill const& fill : fills)
        {
            auto* layer = new GR_Layer(drawing, fill.type);
            drawing->AppendLayer(layer);
            // The outlines run counter-clockwise: the region on their left (the second side) is inside.
            GR_StrokeData stroke;
            stroke.SetPath(Closed(fill.outline));
            stroke.SetColor(GR_StrokeData::SecondSide, fill.colour());
            layer->InsertStroke(stroke);
        }
        FL_FlashExport exporter(false, 24, 640, 480, false, false, false, 80, false, false,
                                *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 0, scene->GetSPCompositionOrder()->GetSize() - 1);
        exporter.PrepareScene(it);
        exporter.BeginExport(1);
        exporter.ExportScene(it);
        QString const path = m_dir.filePath("fills.swf");
        EXPECT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
        std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
        if (answers.empty())
            return {};
        EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
            if (value.toObject()["type"].toInt() == 22)
                return value.toObject()["shape"].toObject();
        why = "no shape in the movie";
        return {};
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    QTemporaryDir m_dir;
};
} // namespace

// A half-transparent disc over a square of another layer: the square stays whole under the disc, which shows
// it through, whether the two layers are of one type (which the export may join into one) or not.
TEST_F(FL_ExportFillsTest, AHalfTransparentFillShowsTheFillUnderIt)
{
    Rgb const lower{219, 120, 28};
    CM_ColorId_t const square = Colour(CM_Rgba(219, 120, 28, 255));
    CM_ColorId_t const disc = Colour(CM_Rgba(0, 0, 255, 128));
    struct Case
    {
        GR_Layer::LayerType under;
        GR_Layer::LayerType over;
    };
    for (Case const& c : {Case{GR_Layer::eBrushLayer, GR_Layer::eBrushLayer},
                          Case{GR_Layer::eGenericLayer, GR_Layer::eGenericLayer},
                          Case{GR_Layer::eRectangleLayer, GR_Layer::eEllipseLayer}})
    {
        SCOPED_TRACE(std::to_string(c.under) + " under " + std::to_string(c.over));
        QString why;
        QJsonObject const shape = ExportedShape(
            {{c.under, Rectangle(-1000, -1000, 1000, 1000), [&] { return GR_Color::CreateWith(square); }},
             {c.over, Disc(1000, 0, 600), [&] { return GR_Color::CreateWith(disc); }}},
            why);
        if (shape.isEmpty())
            GTEST_SKIP() << why.toStdString();
        std::vector<Part> const parts = PartsOf(shape);
        auto const [part, fill] = FindSolid(parts, lower);
        ASSERT_NE(part, nullptr);
        // The square's fill encloses its whole box: nothing was cut away where the disc lies over it.
        Box const box = part->Extent(fill);
        EXPECT_NEAR(part->Area(fill) / ((box.x1 - box.x0) * (box.y1 - box.y0)), 1.0, 0.01);
        // The disc reaches the square's right half: 1000 - 600 is 4/5 of the way along it.
        Point const overlap = box.At(0.9, 0.5);
        Point const alone = box.At(0.1, 0.5);
        Rgb const blended = Composite(parts, overlap);
        EXPECT_NEAR(blended[0], 109, 3) << Show(blended);
        EXPECT_NEAR(blended[1], 60, 3) << Show(blended);
        EXPECT_NEAR(blended[2], 142, 3) << Show(blended);
        EXPECT_EQ(Show(Composite(parts, alone)), Show(lower));
    }
}

// A green gradient fading to transparent, over a black bar: the bar shows through the faded end.
TEST_F(FL_ExportFillsTest, AGradientFadingOutShowsTheFillUnderIt)
{
    CM_ColorId_t const bar = Colour(CM_Rgba(0, 0, 0, 255));
    CM_ColorId_t const ramp = Colour(CM_Rgba(0, 200, 0, 255));
    CM_StylizedColor const found =
        m_project->GetMainPaletteList()->GetColor(m_project->GetCurrentDopeSheet()->GetDopeSheetId(), ramp);
    auto* gradient = dynamic_cast<CM_Color*>(found.GetColor());
    ASSERT_NE(gradient, nullptr);
    gradient->ChangeColorType(CM_Color::eLinearGradient);
    gradient->SetColorMarkers(found.GetStyle(), CM_GradientList{CM_GradientData(0.0, CM_Rgba(0, 200, 0, 255)),
                                                                CM_GradientData(1.0, CM_Rgba(0, 200, 0, 0))});
    ASSERT_FALSE(gradient->IsOpaque(found.GetStyle()));

    for (GR_Layer::LayerType type : {GR_Layer::eBrushLayer, GR_Layer::eGenericLayer})
    {
        SCOPED_TRACE(std::to_string(type));
        QString why;
        QJsonObject const shape = ExportedShape(
            {{type, Rectangle(-1500, -200, 1500, 200), [&] { return GR_Color::CreateWith(bar); }},
             {type, Rectangle(-1000, -1000, 1000, 1000),
              [&]
              {
                  return GR_Color::CreateWith(
                      ramp, GR_Color::CalculateMatrixFrom2Point(GR_Point2d(-1000, 0), GR_Point2d(1000, 0)));
              }}},
            why);
        if (shape.isEmpty())
            GTEST_SKIP() << why.toStdString();
        std::vector<Part> const parts = PartsOf(shape);
        auto const [part, fill] = FindSolid(parts, Rgb{0, 0, 0});
        ASSERT_NE(part, nullptr);
        // The bar is whole: 3000 x 400 units.
        Box const box = part->Extent(fill);
        EXPECT_NEAR(part->Area(fill) / ((box.x1 - box.x0) * (box.y1 - box.y0)), 1.0, 0.01);
        // Three quarters along the gradient (the square spans the bar's middle 2/3), a quarter of the green
        // lies over the black; above the bar, over white.
        double const u = (1.0 / 6.0) + 0.75 * (2.0 / 3.0);
        Rgb const overBar = Composite(parts, box.At(u, 0.5));
        EXPECT_NEAR(overBar[0], 0, 3) << Show(overBar);
        EXPECT_NEAR(overBar[1], 200 * 0.25, 4) << Show(overBar);
        EXPECT_NEAR(overBar[2], 0, 3) << Show(overBar);
        Point above = box.At(u, 0.5);
        above.y += 2.0 * (box.y1 - box.y0);
        Rgb const overWhite = Composite(parts, above);
        EXPECT_NEAR(overWhite[0], 255 * 0.75, 4) << Show(overWhite);
        EXPECT_NEAR(overWhite[1], 200 * 0.25 + 255 * 0.75, 4) << Show(overWhite);
    }
}
