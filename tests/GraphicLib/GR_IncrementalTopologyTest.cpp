// The end of a batch that works on what the layer's previous batch left must be indistinguishable from the
// one that rebuilds the layer from its strokes: two drawings take the same random edits through the drawing
// access, one with each engine, and after every batch their stored bytes, the events their listeners heard
// and their contours (boundaries, nesting, colours) are the same, and those contours are also the ones a
// rebuild from the stored strokes finds. Seeds are fixed, so a failure names the seed and batch.

#include "GR_DrawingAccess.h"

#include "DrawingTestSupport.h"
#include "GR_Contour.h"
#include "GR_LayerNode.h"
#include "GR_Paint.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VectorEditTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gr_incremental_topology_test
{

using namespace drawing_test;

namespace
{

using Event = GR_DrawingAccess::GR_Listener::Event;

std::vector<GR_Layer*> Layers(GR_VectorDrawingObj const& drawing)
{
    std::vector<GR_Layer*> layers;
    for (GR_LayerNode* n = drawing.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
        layers.push_back(n->GetLayer());
    return layers;
}

// Each contour depth first: its depth, kind, fill colour and boundary as stroke indexes in layer order with
// the side walked.
std::string Contours(GR_Layer const& layer)
{
    std::map<GR_VectorStroke const*, int> index;
    for (GR_VectorStroke const* s : layer.GetStrokes())
        index.emplace(s, static_cast<int>(index.size()));
    std::ostringstream out;
    for (GR_Contour* c = layer.GetContourBegin(); c; c = layer.GetNextContour(c, false))
    {
        int depth = 0;
        for (GR_Contour const* p = c->GetParent(); p; p = p->GetParent())
            ++depth;
        out << depth << (c->IsOutlineContour() ? "o" : "i");
        if (c->GetInsideColor())
            out << "#" << c->GetInsideColor()->GetColorID().AsInt64();
        std::vector<GR_StrokeAccess> boundary;
        c->GetBoundary(boundary);
        for (GR_StrokeAccess const& a : boundary)
            out << ' ' << index[a.stroke] << (a.extremity == GR_StrokeEnd::Start ? 's' : 'e');
        out << '\n';
    }
    return out.str();
}

std::string ContoursOf(GR_VectorDrawingObj const& drawing)
{
    std::string text;
    for (GR_Layer const* layer : Layers(drawing))
        text += "layer\n" + Contours(*layer);
    return text;
}

std::string EventsText(std::vector<Event> const& events)
{
    std::string text;
    for (Event const& e : events)
        text += std::to_string(e.kind) + Text(e.pos1) + Text(e.pos2) + ' ';
    return text;
}

class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_engine); }
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < p; }

private:
    std::mt19937 m_engine;
};

// Points on a coarse grid make shared ends, overlaps, strokes through joints and closed regions common; one
// stroke in four is curved.
GR_BezierPath2d RandomPath(Random& random, int span)
{
    GR_BezierPath2d path;
    int const count = random.Int(2, 5);
    bool const curved = random.Chance(0.25);
    for (int i = 0; i < count; ++i)
    {
        if (curved && i > 0)
            path.Append(GR_Point2d(random.Int(0, span) + 0.5, random.Int(0, span) + 0.25), false);
        path.Append(GR_Point2d(random.Int(0, span), random.Int(0, span)), true);
    }
    return path;
}

UT_SharedPtr<GR_Color> RandomColour(Random& random)
{
    int const id = random.Int(0, 5);
    if (id == 0)
        return UT_SharedPtr<GR_Color>();
    return GR_Color::CreateWith(CM_ColorId_t(id == 1 ? 1 : 20 + id));
}

GR_LineStyle RandomStyle(Random& random)
{
    static GR_LineStyle::LineType const types[] = {GR_LineStyle::NoLine,   GR_LineStyle::BoundaryCopy,
                                                   GR_LineStyle::Hairline, GR_LineStyle::Thick,
                                                   GR_LineStyle::Thick,    GR_LineStyle::Thick};
    return GR_LineStyle(types[random.Int(0, 5)], CM_ColorId_t(random.Int(2, 4)), 1.0f, true);
}

GR_StrokeData RandomStroke(Random& random, int span)
{
    return Stroke(RandomPath(random, span), RandomStyle(random), RandomColour(random), RandomColour(random));
}

template <typename T> T Pick(Random& random, std::vector<T> const& items)
{
    return items[static_cast<std::size_t>(random.Int(0, static_cast<int>(items.size()) - 1))];
}

// One side of the comparison: a drawing, its access and a listener that hears every event.
struct Side
{
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};
    EditRecorder recorder;
    bool incremental;

    explicit Side(bool on) : incremental(on)
    {
        access.SetCurrentDrawing(&drawing);
        access.AddListener(&recorder);
    }
    ~Side() { access.RemoveListener(&recorder); }
};

// Runs one random step on the side: a batch of edits, a paint fill, a merge or an undo of the last batch
// replayed backwards from the recorder. `undo` holds the recorder of the last batch. Answers what it did.
std::string RandomStep(Random& random, Side& side, EditRecorder& last)
{
    GR_TopologyEngine::SetIncremental(side.incremental);
    GR_DrawingAccess& access = side.access;
    GR_VectorDrawingObj& drawing = side.drawing;
    std::vector<GR_Layer*> layers = Layers(drawing);
    int const step = random.Int(0, 9);
    last = EditRecorder();
    access.AddListener(&last);
    std::string what;
    if (step == 0 && !layers.empty())
    {
        GR_Point2d const at(random.Int(0, 31) + 0.375, random.Int(0, 31) + 0.625);
        GR_Layer* hint = random.Chance(0.7) ? Pick(random, layers) : nullptr;
        GR_Contour* region = GR_Paint(access, false, random.Chance(0.5) ? 0.0 : 4.0, 0.0).Paint(at, hint);
        if (region && random.Chance(0.8))
        {
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.SetContourAndChildrenColor(region, RandomColour(random));
            access.EndOperations(true);
        }
        what = "paint";
    }
    else if (step == 1 && layers.size() >= 2)
    {
        std::set<GR_Layer*> merged{layers[0], layers[1]};
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        access.Merge(merged);
        access.EndOperations(true);
        what = "merge";
    }
    else
    {
        access.BeginOperations(random.Chance(0.85) ? GR_DrawingAccess::eNormalFill
                                                   : GR_DrawingAccess::eContourEditorFill);
        for (int n = random.Int(1, 5); n > 0; --n)
        {
            layers = Layers(drawing);
            std::vector<GR_VectorStroke*> strokes;
            for (GR_Layer* layer : layers)
                strokes.insert(strokes.end(), layer->GetStrokes().begin(), layer->GetStrokes().end());
            int const kind = random.Int(0, 10);
            if (layers.empty() || kind == 0)
            {
                access.Insert(RandomStroke(random, 32),
                              access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr));
                what += "layer+insert ";
                continue;
            }
            GR_Layer* layer = Pick(random, layers);
            if (kind <= 2)
            {
                // A small stroke, often closed, away from the others (or next to one of its own kind).
                GR_Point2d const at(random.Int(4, 40) * 4, random.Int(0, 6) * 4);
                GR_BezierPath2d path;
                GR_BezierPath2d const shape = RandomPath(random, 3);
                for (int i = 0; i < static_cast<int>(shape.GetNumPoints()); ++i)
                    path.Append(shape.GetPoint(static_cast<unsigned>(i)) + GR_Vector2d(at.x, at.y),
                                shape.IsOnCurve(i));
                if (random.Chance(0.6))
                    path.Append(path.GetPoint(0), true);
                access.Insert(Stroke(path, RandomStyle(random), RandomColour(random), RandomColour(random)),
                              layer);
                what += "insert apart ";
            }
            else if (kind <= 5 || strokes.empty())
            {
                access.Insert(RandomStroke(random, 32), layer);
                what += "insert ";
            }
            else if (kind == 6)
            {
                access.Erase(Pick(random, strokes));
                what += "erase ";
            }
            else if (kind == 7)
            {
                access.Move(Pick(random, strokes), layer);
                what += "move ";
            }
            else if (kind == 8)
            {
                access.SetColor(Pick(random, strokes), RandomColour(random),
                                random.Chance(0.5) ? GR_StrokeData::FirstSide : GR_StrokeData::SecondSide);
                what += "colour ";
            }
            else if (kind == 9)
            {
                access.SetLineStyle(Pick(random, strokes), RandomStyle(random));
                what += "style ";
            }
            else
            {
                std::vector<GR_Contour*> insides;
                for (GR_Contour* c = layer->GetContourBegin(); c; c = layer->GetNextContour(c, false))
                    if (!c->IsOutlineContour())
                        insides.push_back(c);
                if (!insides.empty())
                    access.SetContourAndChildrenColor(Pick(random, insides), RandomColour(random));
                what += "contour colour ";
            }
        }
        access.EndOperations(true);
    }
    access.RemoveListener(&last);
    GR_TopologyEngine::SetIncremental(true);
    return what;
}

} // namespace

TEST(GR_IncrementalTopologyTest, RandomEditsEndAsTheFullRebuildEndsThem)
{
    ScopedEngine engine;
    for (unsigned seed = 1; seed <= 24; ++seed)
    {
        Side kept(true);
        Side rebuilt(false);
        Random forKept(seed);
        Random forRebuilt(seed);
        EditRecorder lastKept;
        EditRecorder lastRebuilt;
        for (int step = 0; step < 24; ++step)
        {
            std::string what;
            // An undo replays the last step backwards, as the edit history does, on both sides.
            if (step > 0 && forKept.Chance(0.1))
            {
                forRebuilt.Chance(0.1);
                GR_TopologyEngine::SetIncremental(true);
                ASSERT_TRUE(lastKept.Undo(kept.drawing));
                GR_TopologyEngine::SetIncremental(false);
                ASSERT_TRUE(lastRebuilt.Undo(rebuilt.drawing));
                GR_TopologyEngine::SetIncremental(true);
                lastKept = EditRecorder();
                lastRebuilt = EditRecorder();
                what = "undo";
            }
            else
            {
                if (step > 0)
                    forRebuilt.Chance(0.1);
                what = RandomStep(forKept, kept, lastKept);
                RandomStep(forRebuilt, rebuilt, lastRebuilt);
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what);
            ASSERT_EQ(EventsText(lastKept.Events()), EventsText(lastRebuilt.Events()));
            std::vector<unsigned char> const bytes = BytesOfDrawing(kept.drawing);
            ASSERT_EQ(ToHex(bytes), ToHex(BytesOfDrawing(rebuilt.drawing)));
            std::string const contours = ContoursOf(kept.drawing);
            ASSERT_EQ(contours, ContoursOf(rebuilt.drawing));
            // And the contours are those of the strokes as stored, built afresh.
            GR_VectorDrawingObj fresh;
            DB_MemFile memory;
            Fill(memory, bytes);
            CPersistentStore store(&memory, true);
            fresh.Load(store);
            ASSERT_EQ(contours, ContoursOf(fresh));
        }
    }
}

// The paint bucket asks the engine which region of a big layer holds its point, and the engine looks only at
// the contours of the strokes its index finds along the ray from the point: the answer must be the contour
// the layer's walk of every contour finds, wherever the point lies (on grid points, where rays pass through
// joints and along strokes, off them, in nested components, outside everything).
TEST(GR_IncrementalTopologyTest, ContainingContourThroughTheKeptIndexIsTheOneTheWalkFinds)
{
    ScopedEngine engine;
    int asked = 0;
    int nested = 0;
    for (unsigned seed = 1; seed <= 10; ++seed)
    {
        Side side(true);
        Random random(seed);
        Random points(seed + 100);
        // Rings in rings apart from the random strokes, each with a stroke across it or a dot in it.
        side.access.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* const rings = side.access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
        for (int ring = 0; ring < 4; ++ring)
        {
            double const lo = 40.0 + 4.0 * ring;
            double const hi = 80.0 - 4.0 * ring;
            side.access.Insert(Stroke(Polyline({{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}, {lo, lo}}),
                                      GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.0f, true)),
                               rings);
        }
        side.access.Insert(Stroke(Polyline({{44, 60}, {48, 60}}), GR_LineStyle()), rings);
        side.access.Insert(Stroke(Polyline({{60, 52}, {60, 56}}), GR_LineStyle()), rings);
        side.access.Insert(Stroke(Polyline({{62, 62}, {63, 63}, {62, 62}}), GR_LineStyle()), rings);
        // Round everything, a ring of short strokes: only the strokes along a ray from its middle tell that
        // the middle lies in it.
        GR_Point2d const corners[] = {{-100, -100}, {300, -100}, {300, 300}, {-100, 300}};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 10; ++k)
            {
                GR_Vector2d const along = (corners[(c + 1) % 4] - corners[c]) * 0.1;
                GR_Point2d const from = corners[c] + along * double(k);
                side.access.Insert(Stroke(Polyline({from, from + along}), GR_LineStyle()), rings);
            }
        side.access.EndOperations(true);
        // Two squares overlapping without being split where they cross, as a loaded drawing may hold them: a
        // point in both lies in two inside contours of one level, and the first in the walk answers.
        for (double const lo : {200.0, 220.0})
            rings->InsertStroke(
                Stroke(Polyline({{lo, lo}, {lo + 40, lo}, {lo + 40, lo + 40}, {lo, lo + 40}, {lo, lo}}),
                       GR_LineStyle()));
        side.access.BeginOperations(GR_DrawingAccess::eNormalFill);
        side.access.SetLineStyle(rings->GetStrokes().front(), GR_LineStyle());
        side.access.EndOperations(true);
        {
            std::vector<GR_VectorStroke*> near;
            GR_Box2d all;
            rings->UpdateTopology();
            ASSERT_TRUE(GR_TopologyEngine::FindStrokesNear(*rings, GR_Box2d(), near, all));
            ASSERT_EQ(GR_TopologyEngine::FindContainingContour(*rings, GR_Point2d(230.5, 230.5)),
                      rings->FindContainingContour(GR_Point2d(230.5, 230.5)));
        }
        EditRecorder last;
        for (int step = 0; step < 20; ++step)
        {
            std::string const what = RandomStep(random, side, last);
            for (GR_Layer* layer : Layers(side.drawing))
            {
                std::vector<GR_VectorStroke*> near;
                GR_Box2d all;
                layer->UpdateTopology();
                if (!GR_TopologyEngine::FindStrokesNear(*layer, GR_Box2d(), near, all))
                    continue;
                for (int k = 0; k < 300; ++k)
                {
                    // Mostly among the small strokes and the nested rings, else anywhere in the layer.
                    GR_Box2d const area = points.Chance(0.7) ? Box(0, 0, 80, 80) : all;
                    int const x0 = static_cast<int>(std::floor(area.GetMin().x)) - 2;
                    int const y0 = static_cast<int>(std::floor(area.GetMin().y)) - 2;
                    int const x1 = static_cast<int>(std::ceil(area.GetMax().x)) + 2;
                    int const y1 = static_cast<int>(std::ceil(area.GetMax().y)) + 2;
                    // Grid points half the time, else points a fraction off them; some beyond the strokes.
                    double const dx = points.Chance(0.5) ? 0.0 : points.Int(1, 7) / 8.0;
                    double const dy = points.Chance(0.5) ? 0.0 : points.Int(1, 7) / 8.0;
                    GR_Point2d const at(points.Int(x0, x1) + dx, points.Int(y0, y1) + dy);
                    GR_Contour* const walked = layer->FindContainingContour(at);
                    ASSERT_EQ(GR_TopologyEngine::FindContainingContour(*layer, at), walked)
                        << "seed " << seed << " step " << step << " (" << what << ") at " << at.x << ", "
                        << at.y;
                    ++asked;
                    if (walked && walked->GetParent()->GetParent())
                        ++nested;
                }
            }
        }
    }
    // The index answered, and for points in nested components too.
    EXPECT_GT(asked, 50000);
    EXPECT_GT(nested, 1000);
}

namespace
{

UT_SharedPtr<GR_Color> Colour(int id)
{
    return GR_Color::CreateWith(CM_ColorId_t(id));
}

GR_LineStyle Line(GR_LineStyle::LineType type)
{
    return GR_LineStyle(type, CM_ColorId_t(2), 1.0f, true);
}

// Two squares side by side whose shared edge is an invisible line: the left region red (21), the right one
// blue (22); a third square apart, unpainted; and, put straight into the layer as a loaded drawing has
// them, two strokes crossing without being split at their crossing.
GR_Layer* TwoRoomsAndACross(Side& side)
{
    GR_DrawingAccess& access = side.access;
    GR_Layer* layer = nullptr;
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    layer = access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    GR_LineStyle const thick = Line(GR_LineStyle::Thick);
    // The rooms' walls are walked clockwise (y up): their first side, on the right, is inside; the shared
    // edge goes up, with the left room on its second side.
    access.Insert(Stroke(Polyline({{10, 0}, {0, 0}, {0, 10}, {10, 10}}), thick, Colour(21)), layer);
    access.Insert(Stroke(Polyline({{10, 10}, {20, 10}, {20, 0}, {10, 0}}), thick, Colour(22)), layer);
    access.Insert(Stroke(Polyline({{10, 0}, {10, 10}}), Line(GR_LineStyle::NoLine), Colour(22), Colour(21)),
                  layer);
    access.Insert(Stroke(Polyline({{40, 0}, {50, 0}, {50, 10}, {40, 10}, {40, 0}}), thick), layer);
    access.EndOperations(true);
    layer->InsertStroke(Stroke(Polyline({{60, 5}, {80, 5}}), thick));
    layer->InsertStroke(Stroke(Polyline({{70, -5}, {70, 15}}), thick));
    // A batch that touches the layer but not the crossing strokes leaves them crossing.
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetLineStyle(layer->GetStrokes().front(), thick);
    access.EndOperations(true);
    return layer;
}

// The rooms and the cross on a side that keeps its topology and on one that rebuilds it, `prepare` run on
// each, then `edit` as one batch of that fill: both end with the same contours and bytes and told the same
// events.
void ExpectOneBatchOnTwoRoomsToEndAsTheRebuild(GR_DrawingAccess::FillType fill,
                                               std::function<void(Side&, GR_Layer&)> const& prepare,
                                               std::function<void(GR_DrawingAccess&, GR_Layer&)> const& edit)
{
    Side kept(true);
    Side rebuilt(false);
    std::string text[2];
    std::vector<unsigned char> bytes[2];
    std::string events[2];
    for (Side* side : {&kept, &rebuilt})
    {
        GR_TopologyEngine::SetIncremental(side->incremental);
        GR_Layer* layer = TwoRoomsAndACross(*side);
        prepare(*side, *layer);
        EditRecorder recorder;
        side->access.AddListener(&recorder);
        side->access.BeginOperations(fill);
        edit(side->access, *layer);
        side->access.EndOperations(true);
        side->access.RemoveListener(&recorder);
        int const i = side == &kept ? 0 : 1;
        text[i] = ContoursOf(side->drawing);
        bytes[i] = BytesOfDrawing(side->drawing);
        events[i] = EventsText(recorder.Events());
        GR_TopologyEngine::SetIncremental(true);
    }
    EXPECT_EQ(text[0], text[1]);
    EXPECT_EQ(ToHex(bytes[0]), ToHex(bytes[1]));
    EXPECT_EQ(events[0], events[1]);
}

// The layer's stroke with these ends; with `straight` one of a single segment.
GR_VectorStroke* StrokeThrough(GR_Layer& layer, GR_Point2d const& head, GR_Point2d const& tail,
                               bool straight = true)
{
    for (GR_VectorStroke* s : layer.GetStrokes())
        if (((s->Head() == head && s->Tail() == tail) || (s->Head() == tail && s->Tail() == head)) &&
            (!straight || s->GetBezierPath().GetNumPoints() == 2))
            return s;
    return nullptr;
}

} // namespace

// Batches that change colours and line styles only, each beside the full rebuild of the same batch: the
// regions they touch take their new colours, invisible lines left between two regions of one colour go,
// boundary copies become invisible lines, and a stroke still crossing another that it was never split at is
// split as the full rebuild splits it.
TEST(GR_IncrementalTopologyTest, RecolouringBatchesEndAsTheFullRebuildEndsThem)
{
    ScopedEngine engine;
    struct Case
    {
        char const* name;
        int fill;
        std::function<void(GR_DrawingAccess&, GR_Layer&)> edit;
    };
    GR_Point2d const left(5, 5);
    Case const cases[] = {
        {"fill a room", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l)
         { a.SetContourAndChildrenColor(l.FindContainingContour(left), Colour(23)); }},
        {"fill a room as its neighbour, the invisible line between goes", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l)
         { a.SetContourAndChildrenColor(l.FindContainingContour(left), Colour(22)); }},
        {"erase a room's fill", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetContourAndChildrenColor(l.FindContainingContour(left),
                                          Colour(GR_TopologyEngine::kEraserColorId));
         }},
        {"one side of a stroke, fill type 1", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetColor(StrokeThrough(l, {40, 0}, {40, 0}, false), Colour(24), GR_StrokeData::SecondSide);
         }},
        {"no colour on one side, fill type 3", 3,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetColor(StrokeThrough(l, {10, 0}, {10, 10}), {}, GR_StrokeData::SecondSide);
         }},
        {"no colour on one side, fill type 1", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetColor(StrokeThrough(l, {10, 0}, {10, 10}), {}, GR_StrokeData::SecondSide);
         }},
        {"invisible line made a boundary copy", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetLineStyle(StrokeThrough(l, {10, 0}, {10, 10}), Line(GR_LineStyle::BoundaryCopy));
         }},
        {"outline of the lone square made invisible", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetLineStyle(StrokeThrough(l, {40, 0}, {40, 0}, false), Line(GR_LineStyle::NoLine));
         }},
        {"a stroke still crossing another", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l) {
             a.SetColor(StrokeThrough(l, {60, 5}, {80, 5}), Colour(25), GR_StrokeData::FirstSide);
         }},
        {"two rooms in one batch, latest stroke wins", 1,
         [&](GR_DrawingAccess& a, GR_Layer& l)
         {
             a.SetColor(StrokeThrough(l, {10, 0}, {10, 10}), Colour(26), GR_StrokeData::SecondSide);
             a.SetColor(StrokeThrough(l, {10, 0}, {10, 10}), Colour(27), GR_StrokeData::FirstSide);
             a.SetContourAndChildrenColor(l.FindContainingContour(GR_Point2d(15, 5)), Colour(28));
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectOneBatchOnTwoRoomsToEndAsTheRebuild(
            c.fill == 3 ? GR_DrawingAccess::eContourEditorFill : GR_DrawingAccess::eNormalFill,
            [](Side&, GR_Layer&) {}, c.edit);
    }
}

// Deleting a selection makes its lines invisible and clears its regions in one batch, several changes per
// stroke at times, some strokes erased after they were changed; each batch beside the full rebuild of the
// same batch: the same bytes, events and contours, and a layer left with nothing goes.
TEST(GR_IncrementalTopologyTest, DeletingManyStrokesInOneBatchEndsAsTheFullRebuildEndsIt)
{
    ScopedEngine engine;
    auto const invisibleAll = [](GR_DrawingAccess& a, GR_Layer& l)
    {
        std::vector<GR_VectorStroke*> const strokes(l.GetStrokes().begin(), l.GetStrokes().end());
        for (GR_VectorStroke* s : strokes)
            a.SetLineStyle(s, Line(GR_LineStyle::NoLine));
    };
    auto const clearRooms = [](GR_DrawingAccess& a, GR_Layer& l)
    {
        for (GR_Point2d const p : {GR_Point2d(5, 5), GR_Point2d(15, 5), GR_Point2d(45, 5)})
            if (GR_Contour* const room = l.FindContainingContour(p))
                a.SetContourAndChildrenColor(room, {});
    };
    struct Case
    {
        char const* name;
        std::function<void(GR_DrawingAccess&, GR_Layer&)> edit;
    };
    Case const cases[] = {
        {"every stroke and region of the layer",
         [&](GR_DrawingAccess& a, GR_Layer& l)
         {
             clearRooms(a, l);
             invisibleAll(a, l);
         }},
        {"every stroke, the rooms keeping their fills", invisibleAll},
        {"the walls of both rooms, each changed twice",
         [&](GR_DrawingAccess& a, GR_Layer& l)
         {
             std::vector<GR_VectorStroke*> walls;
             for (GR_VectorStroke* s : l.GetStrokes())
                 if (s->Head().x == 10 && s->Tail().x == 10)
                     walls.push_back(s);
             ASSERT_EQ(walls.size(), 3u);
             for (int round = 0; round < 2; ++round)
                 for (GR_VectorStroke* s : walls)
                 {
                     a.SetColor(s, {}, GR_StrokeData::FirstSide);
                     a.SetLineStyle(s, Line(GR_LineStyle::NoLine));
                 }
         }},
        {"strokes changed, then some of them erased",
         [&](GR_DrawingAccess& a, GR_Layer& l)
         {
             invisibleAll(a, l);
             GR_VectorStroke* const piece = StrokeThrough(l, {60, 5}, {70, 5});
             GR_VectorStroke* const square = StrokeThrough(l, {40, 0}, {40, 0}, false);
             ASSERT_TRUE(piece && square);
             a.Erase(piece);
             a.Erase(square);
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectOneBatchOnTwoRoomsToEndAsTheRebuild(
            GR_DrawingAccess::eNormalFill,
            [](Side& side, GR_Layer& layer)
            {
                // One batch after the set-up leaves the crossing strokes split: what the layer keeps then
                // answers for all of it.
                side.access.BeginOperations(GR_DrawingAccess::eNormalFill);
                side.access.SetLineStyle(StrokeThrough(layer, {60, 5}, {80, 5}), Line(GR_LineStyle::Thick));
                side.access.EndOperations(true);
            },
            c.edit);
    }
}

// Layers grown stroke by stroke, as a user draws: most batches insert one or two strokes that cross, meet
// or run along what is there (coarse grid points make shared ends and strokes through joints common), some
// fill a region. After every batch both sides hold the same bytes, heard the same events and have the same
// contours, which are also those of the stored strokes built afresh.
TEST(GR_IncrementalTopologyTest, StrokeByStrokeDrawingEndsAsTheFullRebuildEndsIt)
{
    ScopedEngine engine;
    for (unsigned seed = 1; seed <= 40; ++seed)
    {
        Side kept(true);
        Side rebuilt(false);
        Random forKept(seed);
        Random forRebuilt(seed);
        for (int step = 0; step < 30; ++step)
        {
            std::string what;
            for (Side* side : {&kept, &rebuilt})
            {
                Random& random = side == &kept ? forKept : forRebuilt;
                GR_TopologyEngine::SetIncremental(side->incremental);
                EditRecorder& recorder = side->recorder;
                recorder = EditRecorder();
                GR_DrawingAccess& access = side->access;
                std::vector<GR_Layer*> const layers = Layers(side->drawing);
                access.BeginOperations(random.Chance(0.9) ? GR_DrawingAccess::eNormalFill
                                                          : GR_DrawingAccess::eContourEditorFill);
                if (layers.empty())
                {
                    access.Insert(RandomStroke(random, 12),
                                  access.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr));
                    what = "first";
                }
                else if (random.Chance(0.15))
                {
                    std::vector<GR_Contour*> insides;
                    for (GR_Contour* c = layers[0]->GetContourBegin(); c;
                         c = layers[0]->GetNextContour(c, false))
                        if (!c->IsOutlineContour())
                            insides.push_back(c);
                    if (!insides.empty())
                        access.SetContourAndChildrenColor(Pick(random, insides), RandomColour(random));
                    what = "fill";
                }
                else
                {
                    for (int n = random.Chance(0.7) ? 1 : 2; n > 0; --n)
                    {
                        GR_StrokeData data = RandomStroke(random, 12);
                        data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.0f, true));
                        access.Insert(data, layers[0]);
                    }
                    what = "insert";
                }
                access.EndOperations(true);
                GR_TopologyEngine::SetIncremental(true);
            }
            SCOPED_TRACE("seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what);
            ASSERT_EQ(EventsText(kept.recorder.Events()), EventsText(rebuilt.recorder.Events()));
            std::vector<unsigned char> const bytes = BytesOfDrawing(kept.drawing);
            ASSERT_EQ(ToHex(bytes), ToHex(BytesOfDrawing(rebuilt.drawing)));
            std::string const contours = ContoursOf(kept.drawing);
            ASSERT_EQ(contours, ContoursOf(rebuilt.drawing));
            GR_VectorDrawingObj fresh;
            DB_MemFile memory;
            Fill(memory, bytes);
            CPersistentStore store(&memory, true);
            fresh.Load(store);
            ASSERT_EQ(contours, ContoursOf(fresh));
        }
    }
}

namespace
{
// A drawing to store: made through the engine by random steps (so as its batches left it), or put straight
// into its layers stroke by stroke as a drawing read from elsewhere may hold them: strokes crossing without
// being split, sides of one region in several colours, repeated strokes, boundary copies, eraser colours.
std::vector<unsigned char> RandomStoredDrawing(Random& random, bool throughBatches)
{
    Side made(true);
    if (throughBatches)
    {
        EditRecorder last;
        for (int step = random.Int(2, 10); step > 0; --step)
            RandomStep(random, made, last);
    }
    else
        for (int layers = random.Int(1, 2); layers > 0; --layers)
        {
            auto* node = new GR_LayerNode(new GR_Layer(&made.drawing, GR_Layer::eBrushLayer));
            UT_Node const* root = made.drawing.GetRootnode();
            EXPECT_TRUE(made.drawing.InsertNodeAt(P({0, root ? root->CountImmediateChildren() : 0u}), *node));
            std::vector<GR_StrokeData> strokes;
            for (int n = random.Int(1, 12); n > 0; --n)
            {
                strokes.push_back(RandomStroke(random, 32));
                if (random.Chance(0.1))
                    strokes.push_back(strokes.back());
            }
            for (GR_StrokeData const& stroke : strokes)
                node->GetLayer()->InsertStroke(stroke);
        }
    return BytesOfDrawing(made.drawing);
}

// One visible stroke drawn into the first layer in a batch of its own, as the brush draws it.
std::string DrawOneStroke(Random& random, Side& side, EditRecorder& last)
{
    GR_TopologyEngine::SetIncremental(side.incremental);
    last = EditRecorder();
    side.access.AddListener(&last);
    side.access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_StrokeData data = RandomStroke(random, 32);
    data.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(2), 1.0f, true));
    side.access.Insert(data, Layers(side.drawing).front());
    side.access.EndOperations(true);
    side.access.RemoveListener(&last);
    GR_TopologyEngine::SetIncremental(true);
    return "one stroke";
}
} // namespace

// A drawing read back from its stored form and drawn (every layer's contours built, as the first draw of an
// opened drawing builds them) takes its first edit, of any kind, as the full rebuild takes it: the same
// bytes, events and contours. A drawn layer keeps what was built, so a stroke drawn into it builds no layer
// again.
TEST(GR_IncrementalTopologyTest, FirstEditAfterLoadEndsAsTheFullRebuildEndsIt)
{
    ScopedEngine engine;
    int strokes = 0;
    int keptAtEdit = 0;
    int withoutBuild = 0;
    for (unsigned seed = 1; seed <= 120; ++seed)
    {
        Random forDrawing(seed);
        bool const throughBatches = seed % 3 != 0;
        std::vector<unsigned char> const stored = RandomStoredDrawing(forDrawing, throughBatches);
        Side kept(true);
        Side rebuilt(false);
        for (Side* side : {&kept, &rebuilt})
        {
            GR_TopologyEngine::SetIncremental(side->incremental);
            DB_MemFile memory;
            Fill(memory, stored);
            CPersistentStore store(&memory, true);
            side->drawing.Load(store);
            // Drawn once: only some drawings are, so that an edit also meets layers never built.
            if (seed % 5 != 0)
                for (GR_Layer* layer : Layers(side->drawing))
                    layer->UpdateTopology();
            GR_TopologyEngine::SetIncremental(true);
        }
        Random forKept(seed * 31u + 1u);
        Random forRebuilt(seed * 31u + 1u);
        EditRecorder lastKept;
        EditRecorder lastRebuilt;
        // Half the edits are a stroke drawn into a drawn layer, the others anything.
        bool const oneStroke = seed % 2 == 0 && !Layers(kept.drawing).empty();
        bool const hadKept = !Layers(kept.drawing).empty() && Layers(kept.drawing).front()->GetKeptTopology();
        std::uint64_t const builds = GR_TopologyEngine::GetBuildCount();
        std::string const what =
            oneStroke ? DrawOneStroke(forKept, kept, lastKept) : RandomStep(forKept, kept, lastKept);
        if (oneStroke && seed % 5 != 0 && throughBatches)
        {
            ++strokes;
            keptAtEdit += hadKept;
            withoutBuild += GR_TopologyEngine::GetBuildCount() == builds;
        }
        if (oneStroke)
            DrawOneStroke(forRebuilt, rebuilt, lastRebuilt);
        else
            RandomStep(forRebuilt, rebuilt, lastRebuilt);
        SCOPED_TRACE("seed " + std::to_string(seed) + (throughBatches ? " (batches)" : " (raw)") + ": " +
                     what);
        ASSERT_EQ(EventsText(lastKept.Events()), EventsText(lastRebuilt.Events()));
        std::vector<unsigned char> const bytes = BytesOfDrawing(kept.drawing);
        ASSERT_EQ(ToHex(bytes), ToHex(BytesOfDrawing(rebuilt.drawing)));
        std::string const contours = ContoursOf(kept.drawing);
        ASSERT_EQ(contours, ContoursOf(rebuilt.drawing));
        GR_VectorDrawingObj fresh;
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        fresh.Load(store);
        ASSERT_EQ(contours, ContoursOf(fresh));
    }
    // Every drawn layer of a drawing its batches left kept what its draw built. Some strokes still end in a
    // full build, as they would as a second edit: a stroke that leaves an invisible line parting nothing, or
    // crosses a stroke whose path another layer shares.
    EXPECT_EQ(keptAtEdit, strokes);
    EXPECT_GT(strokes, 20);
    EXPECT_GE(withoutBuild, strokes / 2);
}
} // namespace gr_incremental_topology_test

namespace gr_incremental_topology_test
{
namespace
{

// A drawing larger than the reach of one search: short strokes spread below, a square with a gap of two
// units and a closed one beside it inside a wide ring (its box holds them, its path is 200 units off), and a
// small L whose box reaches over the squares while its path stays 20 units off. All in one layer, from one
// batch.
GR_Layer* SpreadDrawing(Side& side)
{
    GR_DrawingAccess& a = side.access;
    a.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* layer = a.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
    Random random(11);
    for (int i = 0; i < 300; ++i)
    {
        GR_Point2d const from(random.Int(0, 1000), random.Int(20, 250));
        GR_Point2d const to(from.x + random.Int(-20, 20), from.y + random.Int(-20, 20));
        if (from != to)
            a.Insert(Stroke(Polyline({from, to}), Line(GR_LineStyle::Thick)), layer);
    }
    a.Insert(Stroke(Polyline({{500, 500}, {520, 500}, {520, 520}, {500, 520}, {500, 502}}),
                    Line(GR_LineStyle::Thick)),
             layer);
    a.Insert(Stroke(Polyline({{540, 500}, {560, 500}, {560, 520}, {540, 520}, {540, 500}}),
                    Line(GR_LineStyle::Thick)),
             layer);
    a.Insert(Stroke(Polyline({{300, 300}, {720, 300}, {720, 720}, {300, 720}, {300, 300}}),
                    Line(GR_LineStyle::Thick)),
             layer);
    a.Insert(Stroke(Polyline({{478, 532}, {478, 478}, {532, 478}}), Line(GR_LineStyle::Thick)), layer);
    a.EndOperations(true);
    return layer;
}

} // namespace

// The paint bucket asks a layer the engine keeps for the strokes near its search through the layer's hash
// table; what it finds, bridges and copies must be what looking at every stroke finds: same contours, bytes
// and events after the fill and its colouring.
TEST(GR_IncrementalTopologyTest, PaintFillThroughTheKeptIndexEndsAsTheFullSearchEndsIt)
{
    ScopedEngine engine;
    struct Case
    {
        char const* name;
        GR_Point2d at;
        double gap;
        bool hint;
    };
    Case const cases[] = {
        {"in the square with a gap, bridged", {510.375, 510.625}, 4.0, true},
        {"in the square with a gap, not bridged", {510.375, 510.625}, 0.0, true},
        {"in the square with a gap, bridged, no hint", {510.375, 510.625}, 4.0, false},
        {"in the closed square, no hint", {550.375, 510.625}, 0.0, false},
        {"inside the ring, beside the squares", {450.375, 560.625}, 4.0, true},
        {"far from everything", {-50.375, -50.625}, 4.0, true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Side kept(true);
        Side rebuilt(false);
        std::string text[2];
        std::vector<unsigned char> bytes[2];
        std::string events[2];
        bool found[2] = {false, false};
        for (Side* side : {&kept, &rebuilt})
        {
            int const i = side == &kept ? 0 : 1;
            GR_TopologyEngine::SetIncremental(side->incremental);
            GR_Layer* layer = SpreadDrawing(*side);
            if (side == &kept)
            {
                std::vector<GR_VectorStroke*> near;
                GR_Box2d all;
                ASSERT_TRUE(GR_TopologyEngine::FindStrokesNear(*layer, Box(0, 0, 1, 1), near, all));
            }
            EditRecorder recorder;
            side->access.AddListener(&recorder);
            GR_Contour* region =
                GR_Paint(side->access, false, c.gap, 0.0).Paint(c.at, c.hint ? layer : nullptr);
            found[i] = region != nullptr;
            if (region)
            {
                side->access.BeginOperations(GR_DrawingAccess::eNormalFill);
                side->access.SetContourAndChildrenColor(region, Colour(23));
                side->access.EndOperations(true);
            }
            side->access.RemoveListener(&recorder);
            text[i] = ContoursOf(side->drawing);
            bytes[i] = BytesOfDrawing(side->drawing);
            events[i] = EventsText(recorder.Events());
            GR_TopologyEngine::SetIncremental(true);
        }
        EXPECT_EQ(found[0], found[1]);
        EXPECT_EQ(text[0], text[1]);
        EXPECT_EQ(ToHex(bytes[0]), ToHex(bytes[1]));
        EXPECT_EQ(events[0], events[1]);
    }
}

// Strokes that join components drawn before (each with rooms of its own, one nested in another's room),
// each in a batch of its own: the joined component's outline, inside contours, nesting and colours must be
// those of the full rebuild.
TEST(GR_IncrementalTopologyTest, StrokesJoiningComponentsEndAsTheFullRebuildEndsThem)
{
    ScopedEngine engine;
    using Path = std::vector<GR_Point2d>;
    auto const square = [](double x, double y, double side) {
        return Path{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}};
    };
    struct Case
    {
        char const* name;
        std::vector<Path> joins;
    };
    Case const cases[] = {
        {"a bridge between two rows of rooms", {{{30, 5}, {40, 5}}}},
        {"a line through both rows", {{{-5, 5}, {75, 5}}}},
        {"into the room holding a square, then to that square", {{{70, 15}, {85, 15}}, {{85, 15}, {90, 15}}}},
        {"from the lone stroke to both rows", {{{35, -10}, {35, 2}, {25, 2}}, {{35, 2}, {45, 2}}}},
        {"a square round the lone stroke, then joined to a row", {square(32, -14, 6), {{35, -4}, {30, 0}}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        Side kept(true);
        Side rebuilt(false);
        for (Side* side : {&kept, &rebuilt})
        {
            GR_TopologyEngine::SetIncremental(side->incremental);
            GR_DrawingAccess& a = side->access;
            a.BeginOperations(GR_DrawingAccess::eNormalFill);
            GR_Layer* layer = a.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
            // Two rows of three rooms, a big square holding a small one, and a lone stroke.
            for (double x : {0.0, 40.0})
            {
                a.Insert(Stroke(Polyline({{x, 0}, {x + 30, 0}, {x + 30, 10}, {x, 10}, {x, 0}}),
                                Line(GR_LineStyle::Thick), {}, Colour(21)),
                         layer);
                a.Insert(Stroke(Polyline({{x + 10, 0}, {x + 10, 10}}), Line(GR_LineStyle::Thick), Colour(22)),
                         layer);
                a.Insert(
                    Stroke(Polyline({{x + 20, 0}, {x + 20, 10}}), Line(GR_LineStyle::Thick), {}, Colour(23)),
                    layer);
            }
            a.Insert(Stroke(Polyline({{80, 0}, {100, 0}, {100, 20}, {80, 20}, {80, 0}}),
                            Line(GR_LineStyle::Thick), {}, Colour(24)),
                     layer);
            a.Insert(Stroke(Polyline({{90, 12}, {96, 12}, {96, 18}, {90, 18}, {90, 12}}),
                            Line(GR_LineStyle::Thick), {}, Colour(25)),
                     layer);
            a.Insert(Stroke(Polyline({{35, -10}, {35, -4}}), Line(GR_LineStyle::Thick)), layer);
            a.EndOperations(true);
            GR_TopologyEngine::SetIncremental(true);
        }
        for (std::size_t step = 0; step < c.joins.size(); ++step)
        {
            SCOPED_TRACE(step);
            std::string text[2];
            std::vector<unsigned char> bytes[2];
            std::string events[2];
            for (Side* side : {&kept, &rebuilt})
            {
                int const i = side == &kept ? 0 : 1;
                GR_TopologyEngine::SetIncremental(side->incremental);
                GR_Layer* layer = Layers(side->drawing).front();
                EditRecorder recorder;
                side->access.AddListener(&recorder);
                side->access.BeginOperations(GR_DrawingAccess::eNormalFill);
                GR_BezierPath2d path;
                for (GR_Point2d const& p : c.joins[step])
                    path.Append(p, true);
                side->access.Insert(Stroke(path, Line(GR_LineStyle::Thick), Colour(26)), layer);
                side->access.EndOperations(true);
                side->access.RemoveListener(&recorder);
                text[i] = ContoursOf(side->drawing);
                bytes[i] = BytesOfDrawing(side->drawing);
                events[i] = EventsText(recorder.Events());
                GR_TopologyEngine::SetIncremental(true);
            }
            EXPECT_EQ(text[0], text[1]);
            EXPECT_EQ(ToHex(bytes[0]), ToHex(bytes[1]));
            EXPECT_EQ(events[0], events[1]);
        }
    }
}

} // namespace gr_incremental_topology_test
