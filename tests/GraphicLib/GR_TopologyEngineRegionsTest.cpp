// The regions the engine finds in drawings read back from their stored form (where every layer's topology
// is built lazily from its strokes) must stay what they were when the digests under data/ were written: the
// number of contours, their nesting, fills, boxes and boundary walks, stroke end by stroke end. Speed-ups of
// the build are checked here against the results of the plain build they replace.
#include "GR_TopologyEngine.h"

#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "TestShapes.h"
#include "VectorEditTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace gr_topology_regions_test
{

using namespace drawing_test;

namespace
{

UT_SharedPtr<GR_Color> Colour(int id)
{
    return id < 0 ? UT_SharedPtr<GR_Color>() : GR_Color::CreateWith(CM_ColorId_t(id));
}

struct Drawn
{
    Points points;
    int right = -1; // colour id of side 0
    int left = -1;  // colour id of side 1
};

// The strokes inserted into a new layer in one batch, which splits them where they cross and fills the
// regions from their sides.
void AddBatch(GR_DrawingAccess& access, std::vector<Drawn> const& strokes)
{
    GR_LineStyle const line(GR_LineStyle::Thick, CM_ColorId_t(5), 1.0f, true);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    for (Drawn const& s : strokes)
        access.Insert(Stroke(PathOf(s.points), line, Colour(s.right), Colour(s.left)), layer);
    access.EndOperations(true);
}

// Many lines and curves crossing each other in a small square: many small regions, split strokes, joints of
// four and more ends.
void Dense(GR_DrawingAccess& access)
{
    std::mt19937 random(20261219u);
    auto coordinate = [&random] { return static_cast<double>(random() % 100000u) / 1000.0; };
    std::vector<Drawn> strokes;
    for (int i = 0; i < 40; ++i)
    {
        GR_Point2d const a(coordinate(), coordinate());
        GR_Point2d const b(coordinate(), coordinate());
        if (i % 3 == 0)
        {
            GR_Point2d const c1(coordinate(), coordinate());
            GR_Point2d const c2(coordinate(), coordinate());
            strokes.push_back({Cubic(a, c1, c2, b), 2 + i % 5, 3 + i % 4});
        }
        else
            strokes.push_back({Line({a, b}), i % 2 ? 7 : -1, 2 + i % 6});
    }
    strokes.push_back({Square(0, 0, 100, 100), -1, 9});
    AddBatch(access, strokes);
}

// Rings with holes, islands in the holes, a bowl beside a stem (a "b") and circles in squares.
void Holes(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes = {
        {Square(0, 0, 300, 300), -1, 2},      {Square(20, 20, 140, 140), -1, 3},
        {Circle({80, 80}, 40), -1, 4},        {Square(70, 70, 90, 90), -1, 5},
        {Circle({220, 80}, 50), -1, 6},       {Circle({220, 80}, 30), -1, 7},
        {Circle({220, 80}, 10), -1, 8},       {Line({{170, 170}, {170, 280}}), -1, -1},
        {Circle({210, 210}, 40), 2, 3},       {Square(400, 0, 500, 100), -1, 4},
        {Square(420, 20, 440, 40), -1, 5},    {Square(460, 60, 480, 80), -1, 6},
        {Line({{430, 30}, {470, 70}}), 7, 8},
    };
    AddBatch(access, strokes);
    // A second layer over the first: each layer has topology of its own.
    AddBatch(access, {{Circle({150, 150}, 120), -1, 9}, {Square(140, 140, 160, 160), -1, 2}});
}

// A square with an opening narrower than the gap setting, painted: the paint layer's region is closed by
// the bridge the setting allows.
void GapClosed(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes = {{Line({{0, 0}, {100, 0}})},
                                  {Line({{100, 0}, {100, 100}})},
                                  {Line({{0, 0}, {0, 100}})},
                                  {Line({{0, 100}, {97, 100}})},
                                  {Line({{30, 30}, {70, 30}, {70, 70}, {30, 70}, {30, 30}})}};
    AddBatch(access, strokes);
    GR_Paint(access, false, 4, 100).Paint({10, 10}, nullptr);
}

// The shapes of the template of the library's thumbnail figure: fifty squares with bulging sides, each
// side one stroke, in ten columns.
void Bulging(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes;
    for (int i = 0; i < 50; ++i)
    {
        double const cx = (i % 10) * 60.0, cy = (i / 10) * 60.0;
        double const half = 12.0 + 4.0 * (i % 3), bulge = 6.0 + 2.0 * (i % 4);
        GR_Point2d const c[4] = {
            {cx - half, cy - half}, {cx + half, cy - half}, {cx + half, cy + half}, {cx - half, cy + half}};
        for (int k = 0; k < 4; ++k)
        {
            GR_Point2d const a = c[k], b = c[(k + 1) % 4];
            double const nx = (b.y - a.y) / (2 * half), ny = -(b.x - a.x) / (2 * half);
            GR_Point2d const c1(a.x + (b.x - a.x) / 3 + nx * bulge, a.y + (b.y - a.y) / 3 + ny * bulge);
            GR_Point2d const c2(a.x + 2 * (b.x - a.x) / 3 + nx * bulge,
                                a.y + 2 * (b.y - a.y) / 3 + ny * bulge);
            strokes.push_back({Cubic(a, c1, c2, b), -1, 2 + i % 3});
        }
    }
    AddBatch(access, strokes);
}

// Shapes whose boxes hold others that they do not enclose, beside ones that do: a closed "C" with a square in
// its mouth, an open "U" round a circle, a ring round a square round a circle, and a square crossing the
// ring's side from outside.
void Mouths(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes = {
        {Line({{100, 0}, {0, 0}, {0, 100}, {100, 100}, {100, 80}, {20, 80}, {20, 20}, {100, 20}, {100, 0}}),
         -1, 2},
        {Square(50, 40, 90, 60), -1, 3},
        {Line({{200, 100}, {200, 0}, {300, 0}, {300, 100}}), -1, -1},
        {Circle({250, 60}, 20), -1, 4},
        {Square(400, 0, 520, 120), -1, 5},
        {Square(420, 20, 500, 100), -1, 6},
        {Circle({460, 60}, 20), -1, 7},
        {Square(515, 50, 560, 70), -1, 8},
        {Circle({700, 60}, 30), -1, 9},
        {Circle({640, 60}, 10), -1, 2},
    };
    AddBatch(access, strokes);
}

// Rings and squares at random places and of random sizes, some crossing others: components nested several
// deep and side by side, where the nesting rays meet other components first.
void Scattered(GR_DrawingAccess& access)
{
    std::mt19937 random(20261220u);
    auto uniform = [&random](double lo, double hi)
    { return lo + (hi - lo) * static_cast<double>(random() % 100000u) / 100000.0; };
    std::vector<Drawn> strokes;
    for (int i = 0; i < 60; ++i)
    {
        GR_Point2d const c(uniform(0, 400), uniform(0, 400));
        double const r = uniform(3, 60);
        if (i % 2)
            strokes.push_back({Circle(c, r), -1, 2 + i % 7});
        else
            strokes.push_back({Square(c.x - r, c.y - r, c.x + r, c.y + r), -1, 2 + i % 7});
    }
    AddBatch(access, strokes);
}

// Rows of squares of one height, three deep one in another, with lines along the rows: many components whose
// rays start at the same heights and run along strokes and through the joints of others.
void Aligned(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
        {
            double const x = column * 50.0, y = row * 50.0;
            strokes.push_back({Square(x, y, x + 40, y + 40), -1, 2 + (row + column) % 5});
            strokes.push_back({Square(x + 10, y + 10, x + 30, y + 30), -1, 3 + column % 4});
            strokes.push_back({Square(x + 15, y + 15, x + 25, y + 25), -1, 4 + row % 3});
        }
    for (int row = 0; row < 4; ++row)
        strokes.push_back({Line({{-20, row * 50.0 + 20}, {320, row * 50.0 + 20}}), -1, -1});
    AddBatch(access, strokes);
}

// Long upright lines across a few level ones, over rows of small rings: strokes that stand through much of
// the layer's height beside many short ones.
void Hatched(GR_DrawingAccess& access)
{
    std::vector<Drawn> strokes;
    for (int i = 0; i < 30; ++i)
        strokes.push_back({Line({{i * 10.0 + 5, -10}, {i * 10.0 + 5, 310}}), -1, -1});
    for (int j = 0; j < 3; ++j)
        strokes.push_back({Line({{0, j * 100.0 + 50}, {300, j * 100.0 + 50}}), -1, -1});
    strokes.push_back({Square(0, 0, 300, 300), -1, 2});
    for (int row = 0; row < 12; ++row)
        for (int column = 0; column < 12; ++column)
            strokes.push_back(
                {Circle({column * 25.0 + 12, row * 25.0 + 12}, 2.5), -1, 3 + (row + column) % 4});
    AddBatch(access, strokes);
}

std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// Every contour of the layer in the layer's order: depth, kind, fill, box and the boundary walk as stroke
// indices and ends.
std::string Digest(GR_Layer const& layer)
{
    std::map<GR_VectorStroke const*, int> index;
    int n = 0;
    for (GR_VectorStroke const* s : layer.GetStrokes())
        index[s] = n++;
    std::ostringstream out;
    out << "layer strokes " << n << " contours " << layer.GetContourCount() << "\n";
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
    {
        int depth = 0;
        for (GR_Contour const* p = c->GetParent(); p; p = p->GetParent())
            ++depth;
        GR_Box2d const& box = c->GetBox();
        out << depth << (c->IsOutlineContour() ? " outline" : " inside") << " fill "
            << (c->GetInsideColor() ? static_cast<int>(c->GetInsideColor()->GetColorID().GetLowWord()) : -1)
            << " box " << Number(box.GetMin().x) << " " << Number(box.GetMin().y) << " "
            << Number(box.GetMax().x) << " " << Number(box.GetMax().y) << " walk";
        std::vector<GR_StrokeAccess> walk;
        c->GetBoundary(walk);
        for (GR_StrokeAccess const& a : walk)
            out << " " << index[a.GetStroke()] << (a.GetExtremity() == GR_StrokeEnd::Start ? "s" : "e");
        out << "\n";
    }
    return out.str();
}

// The drawing written and read into a fresh one, whose layers then build their topology from the strokes.
std::string DigestOfReadBack(GR_VectorDrawingObj const& drawing)
{
    std::vector<unsigned char> const bytes = BytesOfDrawing(drawing);
    DB_MemFile memory;
    Fill(memory, bytes);
    CPersistentStore store(&memory, true);
    GR_VectorDrawingObj read;
    read.Load(store);
    std::string digest;
    for (int i = 0; i < read.GetLayerCount(); ++i)
        digest += Digest(*read.GetLayerAt(i));
    return digest;
}

std::string Expected(std::string const& name)
{
    std::string path = ZVS_TEST_DATA_DIR "/regions/";
    path += name;
    path += ".txt";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A named drawing made by the tests' own strokes.
struct DrawingCase
{
    char const* name;
    std::function<void(GR_DrawingAccess&)> draw;
};

} // namespace

TEST(GR_TopologyEngineRegionsTest, ReadDrawingsFindTheRegionsTheyAlwaysFound)
{
    ScopedEngine engine;
    std::vector<DrawingCase> const cases = {
        {"dense", Dense}, {"holes", Holes}, {"gap-closed", GapClosed}, {"bulging", Bulging}};
    for (DrawingCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj drawing;
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(&drawing);
        c.draw(access);
        // What the drawing's batches built, and what its layers build from their strokes once read back.
        std::string digest = "drawn\n";
        for (int i = 0; i < drawing.GetLayerCount(); ++i)
            digest += Digest(*drawing.GetLayerAt(i));
        digest += "read back\n";
        digest += DigestOfReadBack(drawing);
        EXPECT_NE(digest.find(" inside "), std::string::npos);
        // Regenerating the digests is a deliberate act: only with the variable set, on a build whose
        // results are known to be right.
        if (char const* folder = std::getenv("ZVS_WRITE_REGION_DIGESTS"))
            std::ofstream(std::string(folder) + "/" + c.name + ".txt") << digest;
        EXPECT_EQ(digest, Expected(c.name));
    }
}

} // namespace gr_topology_regions_test

namespace gr_topology_regions_test
{

// A drawing read only to be drawn once (a library template's thumbnail) keeps nothing for a later edit, and
// its layers find their regions without the index such an edit asks again: the regions a layer that keeps
// its build finds, contour for contour. Edited after all, such a layer gives what the other gives.
TEST(GR_TopologyEngineRegionsTest, ALayerDrawnOnceFindsTheRegionsOfALayerThatKeepsItsBuild)
{
    ScopedEngine engine;
    std::vector<DrawingCase> const cases = {
        {"dense", Dense},         {"holes", Holes},     {"gap-closed", GapClosed}, {"bulging", Bulging},
        {"scattered", Scattered}, {"aligned", Aligned}, {"hatched", Hatched},      {"mouths", Mouths}};
    for (DrawingCase const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj drawing;
        {
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(&drawing);
            c.draw(access);
        }
        std::vector<unsigned char> const bytes = BytesOfDrawing(drawing);
        auto read = [&bytes](GR_VectorDrawingObj& into)
        {
            DB_MemFile memory;
            Fill(memory, bytes);
            CPersistentStore store(&memory, true);
            into.Load(store);
        };
        GR_VectorDrawingObj keeping;
        GR_VectorDrawingObj once;
        read(keeping);
        read(once);
        ASSERT_EQ(once.GetLayerCount(), keeping.GetLayerCount());
        std::string keptDigest;
        for (int i = 0; i < keeping.GetLayerCount(); ++i)
            keptDigest += Digest(*keeping.GetLayerAt(i));
        std::string onceDigest;
        {
            GR_TopologyEngine::DrawOnceScope const scope;
            for (int i = 0; i < once.GetLayerCount(); ++i)
                onceDigest += Digest(*once.GetLayerAt(i));
        }
        EXPECT_NE(onceDigest.find(" inside "), std::string::npos);
        EXPECT_EQ(onceDigest, keptDigest);
        for (int i = 0; i < once.GetLayerCount(); ++i)
        {
            EXPECT_EQ(once.GetLayerAt(i)->GetKeptTopology(), nullptr) << "layer " << i;
            EXPECT_NE(keeping.GetLayerAt(i)->GetKeptTopology(), nullptr) << "layer " << i;
        }

        // The same stroke drawn across the first layer of each, in a batch of its own.
        for (GR_VectorDrawingObj* edited : {&keeping, &once})
        {
            GR_DrawingAccess access(nullptr);
            access.SetCurrentDrawing(edited);
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.Insert(Stroke(PathOf(Line({{-5, 13.5}, {520, 61.25}})),
                                 GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(5), 1.0f, true), Colour(6),
                                 Colour(7)),
                          edited->GetLayerAt(0));
            access.EndOperations(true);
        }
        EXPECT_EQ(Digest(*once.GetLayerAt(0)), Digest(*keeping.GetLayerAt(0)));
    }
}

} // namespace gr_topology_regions_test
