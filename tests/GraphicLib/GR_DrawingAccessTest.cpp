#include "GR_DrawingAccess.h"

#include "DrawingTestSupport.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Contour.h"
#include "GR_LayerNode.h"
#include "GR_Merge.h"
#include "GR_SharedPath.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_Utilities.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "LayerTopologyFixture.h"
#include "UT_ProgressLogger.h"
#include "VectorEditTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace gr_drawing_access_test
{

using namespace drawing_test;
// The positions' text sits beside this file's text of an event.
using drawing_test::Text;

namespace
{

using Listener = GR_DrawingAccess::GR_Listener;
using Event = Listener::Event;

std::string Text(Event const& event)
{
    std::string text = std::to_string(event.kind) + drawing_test::Text(event.pos1);
    if (!event.pos2.empty())
        text += "->" + drawing_test::Text(event.pos2);
    return text;
}

// Drawn strokes: plain type-0 strokes without colours are what a batch may clean away.
GR_StrokeData Line(GR_Point2d a, GR_Point2d b)
{
    return Stroke(Polyline({a, b}), GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(7), 1.0f, true));
}

struct EventLog : Listener
{
    void Notify(GR_VectorDrawingObj*, UT_Node*, Event const& event) override
    {
        events.push_back(Text(event));
    }
    std::vector<std::string> events;
};

GR_Layer* AddLayer(GR_VectorDrawingObj& drawing, GR_Layer::LayerType type, int strokes, double y = 0.0)
{
    auto* node = new GR_LayerNode(new GR_Layer(&drawing, type));
    UT_Node const* root = drawing.GetRootnode();
    EXPECT_TRUE(drawing.InsertNodeAt(P({0, root ? root->CountImmediateChildren() : 0u}), *node));
    for (int i = 0; i < strokes; ++i)
        node->GetLayer()->InsertStroke(Line(GR_Point2d(0, y + 10 * i), GR_Point2d(100, y + 10 * i)));
    return node->GetLayer();
}

class DrawingAccessTest : public ::testing::Test
{
protected:
    GR_VectorDrawingObj drawing;
    GR_DrawingAccess access{nullptr};

    void SetUp() override { access.SetCurrentDrawing(&drawing); }
};

} // namespace

// --- listener events ---

TEST_F(DrawingAccessTest, EventsHaveTheirKindsOrderAndPositions)
{
    struct Case
    {
        char const* name;
        int layers; // layers of two strokes made straight on the drawing first
        std::function<void(GR_DrawingAccess&, GR_VectorDrawingObj&)> edit;
        std::vector<std::string> events;
    };
    auto layer = [](GR_VectorDrawingObj& d, int i) { return d.GetLayerAt(i); };
    auto first = [](GR_Layer* l) { return l->GetStrokes().front(); };
    std::vector<Case> const cases = {
        {"a layer created on an empty drawing and drawn in",
         0,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             GR_Layer* l = a.CreateLayerAbove(GR_Layer::eBrushLayer, nullptr);
             a.Insert(Line({0, 0}, {10, 10}), l);
         },
         {"0[0,0]", "2[0,0]"}},
        {"several edits of one layer tell one modification, before the first",
         2,
         [&](GR_DrawingAccess& a, GR_VectorDrawingObj& d)
         {
             a.Insert(Line({0, 5}, {50, 5}), layer(d, 1));
             a.SetLineStyle(first(layer(d, 1)),
                            GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(7), 3.0f, true));
             a.SetColor(first(layer(d, 1)), GR_Color::CreateWith(CM_ColorId_t(9)), GR_StrokeData::SecondSide);
         },
         {"2[0,1]"}},
        {"a layer the batch empties is erased after its modification",
         2,
         [&](GR_DrawingAccess& a, GR_VectorDrawingObj& d)
         {
             a.Erase(first(layer(d, 0)));
             a.Erase(first(layer(d, 0)));
         },
         {"2[0,0]", "1[0,0]"}},
        {"a layer created above a node goes right above it",
         2,
         [&](GR_DrawingAccess& a, GR_VectorDrawingObj& d)
         {
             GR_Layer* l = a.CreateLayerAbove(GR_Layer::eGenericLayer, layer(d, 0)->GetNode());
             a.Insert(Line({0, 0}, {10, 10}), l);
         },
         {"0[0,1]", "2[0,1]"}},
        {"a layer created under nothing goes to the bottom",
         2,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             GR_Layer* l = a.CreateLayerUnder(GR_Layer::eGenericLayer, nullptr);
             a.Insert(Line({0, 0}, {10, 10}), l);
         },
         {"0[0,0]", "2[0,0]"}},
        {"a stroke moved out of a layer empties it",
         2,
         [&](GR_DrawingAccess& a, GR_VectorDrawingObj& d)
         {
             GR_Layer* from = layer(d, 0);
             GR_Layer* to = layer(d, 1);
             a.Move(first(from), to);
             a.Move(first(from), to);
         },
         {"2[0,0]", "2[0,1]", "1[0,0]"}},
        {"a stroke inserted and erased in one batch leaves an empty layer that goes",
         1,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             GR_Layer* l = a.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
             a.Erase(a.Insert(Line({0, 0}, {10, 10}), l));
         },
         {"0[0,1]", "2[0,1]", "1[0,1]"}},
        {"an untouched empty layer stays",
         1,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         { a.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr); },
         {"0[0,1]"}},
        {"node moves tell old and new positions",
         3,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             EXPECT_TRUE(a.MoveNode(P({0, 3}), P({0, 0})));
             EXPECT_TRUE(a.MoveNode(P({0, 0}), P({0, 1})));
             EXPECT_TRUE(a.MoveNode(P({0, 1}), P({0, 1}))); // onto itself: nothing to tell
         },
         {"3[0,0]->[0,2]", "3[0,1]->[0,0]"}},
        {"groups and layers inside them",
         1,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             ASSERT_NE(a.CreateGroupNodeAt(P({0, 0})), nullptr);
             GR_LayerNode* n = a.CreateLayerNodeAt(GR_Layer::ePencilLayer, P({0, 0, 0}));
             ASSERT_NE(n, nullptr);
             a.Insert(Line({0, 0}, {10, 10}), n->GetLayer());
             EXPECT_TRUE(a.MoveNode(P({0, 2}), P({0, 0, 0})));
         },
         {"0[0,0]", "0[0,0,0]", "2[0,0,0]", "3[0,0,0]->[0,2]"}},
        {"erasing a group at once, a layer through the batch",
         3,
         [](GR_DrawingAccess& a, GR_VectorDrawingObj&)
         {
             a.CreateGroupNodeAt(P({0, 1}));
             EXPECT_FALSE(a.EraseNodeAt(P({0, 1})));
             EXPECT_TRUE(a.EraseNodeAt(P({0, 2})));
             EXPECT_FALSE(a.EraseNodeAt(P({0, 7})));
         },
         {"0[0,1]", "1[0,1]", "1[0,2]"}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj d;
        for (int i = 0; i < c.layers; ++i)
            AddLayer(d, GR_Layer::eBrushLayer, 2, 100.0 * i);
        GR_DrawingAccess a(nullptr);
        a.SetCurrentDrawing(&d);
        EventLog log;
        a.AddListener(&log);
        a.BeginOperations(GR_DrawingAccess::eNormalFill);
        c.edit(a, d);
        a.EndOperations(true);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST_F(DrawingAccessTest, EditsStraightOnTheDrawingTellNothingAndEveryAccessChangeBumpsTheStamp)
{
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 2);
    EventLog log;
    access.AddListener(&log);
    layer->InsertStroke(Line({0, 0}, {5, 5}));
    drawing.Erase(drawing.GetNodeAt(P({0, 0})));
    EXPECT_TRUE(log.events.empty());

    layer = AddLayer(drawing, GR_Layer::eBrushLayer, 2);
    std::vector<std::pair<char const*, std::function<void()>>> const edits = {
        {"insert",
         [&] {
             access.Insert(Line({1, 1}, {9, 9}), layer);
         }},
        {"line style", [&] { access.SetLineStyle(layer->GetStrokes().front(), GR_LineStyle()); }},
        {"colour", [&] { access.SetColor(layer->GetStrokes().front(), nullptr, GR_StrokeData::FirstSide); }},
        {"erase", [&] { access.Erase(layer->GetStrokes().back()); }},
        {"new layer", [&] { access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr); }},
        {"move node",
         [&] {
             access.MoveNode(P({0, 0}), P({0, 1}));
         }},
    };
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (auto const& [name, edit] : edits)
    {
        SCOPED_TRACE(name);
        std::uint64_t const before = drawing.GetModificationStamp();
        edit();
        EXPECT_NE(drawing.GetModificationStamp(), before);
    }
    access.EndOperations(true);
}

TEST_F(DrawingAccessTest, ListenersAreToldInRegistrationOrderAndCanBeRemoved)
{
    std::vector<int> order;
    struct Tagged : Listener
    {
        Tagged(std::vector<int>& o, int t) : order(o), tag(t) {}
        void Notify(GR_VectorDrawingObj*, UT_Node*, Event const&) override { order.push_back(tag); }
        std::vector<int>& order;
        int tag;
    } a(order, 1), b(order, 2), c(order, 3);
    access.AddListener(&b);
    access.AddListener(&a);
    access.AddListener(&c);
    access.AddListener(&a); // once is enough
    access.RemoveListener(&c);
    access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// --- undo through node snapshots ---

namespace
{

} // namespace

TEST_F(DrawingAccessTest, ReplayingABatchBackwardsRestoresTheDrawingByteForByte)
{
    // Each layer gets colours of its own: snapshots are per node, so only sharing inside one node
    // comes back as sharing.
    GR_Layer* bottom = AddLayer(drawing, GR_Layer::eBrushLayer, 3);
    GR_Layer* middle = AddLayer(drawing, GR_Layer::ePencilLayer, 2, 200);
    AddLayer(drawing, GR_Layer::eRectangleLayer, 1, 400);
    bottom->GetStrokes().front()->SetColor(GR_StrokeData::FirstSide, GR_Color::CreateWith(CM_ColorId_t(21)));
    middle->GetStrokes().back()->SetColor(GR_StrokeData::SecondSide, GR_Color::CreateWith(CM_ColorId_t(22)));
    std::vector<unsigned char> const before = BytesOfDrawing(drawing);

    EditRecorder recorder;
    access.AddListener(&recorder);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Insert(Line({-50, 50}, {150, 50}), bottom);
    access.Erase(middle->GetStrokes().front());
    access.Move(middle->GetStrokes().front(), bottom); // empties the middle layer
    GR_Layer* fresh = access.CreateLayerAbove(GR_Layer::eLineLayer, bottom->GetNode());
    access.Insert(Line({5, 5}, {6, 6}), fresh);
    access.SetLineStyle(bottom->GetStrokes().back(),
                        GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(3), 4.0f, true));
    access.CreateGroupNodeAt(P({0, 0}));
    access.MoveNode(P({0, 0, 0}), P({0, 3}));
    access.EndOperations(true);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.EraseNodeAt(P({0, 1}));
    access.EndOperations(true);
    ASSERT_GE(recorder.Size(), 8u);
    ASSERT_NE(BytesOfDrawing(drawing), before);

    ASSERT_TRUE(recorder.Undo(drawing));
    EXPECT_EQ(ToHex(BytesOfDrawing(drawing)), ToHex(before));
}

TEST_F(DrawingAccessTest, ReplayUndoesWhatTheEndOfABatchDidToo)
{
    // With the real engine the batch splits strokes at their crossings: all of it happens after the
    // layer's snapshot, so undo still gives back the drawing as it was.
    ScopedEngine engine;
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    GR_Point2d const c[] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; ++i)
        layer->InsertStroke(Stroke(Polyline({c[i], c[(i + 1) % 4]}), GR_LineStyle(), nullptr,
                                   GR_Color::CreateWith(CM_ColorId_t(61))));
    AddLayer(drawing, GR_Layer::ePencilLayer, 1, 300);
    std::vector<unsigned char> const before = BytesOfDrawing(drawing);

    EditRecorder recorder;
    access.AddListener(&recorder);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Insert(Stroke(Polyline({{50, -20}, {50, 120}})), layer);
    access.Insert(Line({-10, 30}, {110, 30}), drawing.GetLayerAt(1));
    access.EndOperations(true);
    EXPECT_GT(layer->GetStrokeCount(), 5u); // the cut and the sides it crosses were split
    ASSERT_NE(BytesOfDrawing(drawing), before);

    ASSERT_TRUE(recorder.Undo(drawing));
    EXPECT_EQ(ToHex(BytesOfDrawing(drawing)), ToHex(before));
}

TEST_F(DrawingAccessTest, ReplayUndoesTheSplitOfAStrokeSharingItsPathWithAnotherLayer)
{
    // A copy shares its original's path, and the end of the batch splits both where the copy is crossed:
    // the original's layer changes too, so it must be told as modified before, and undo gives it back.
    ScopedEngine engine;
    GR_Layer* original = AddLayer(drawing, GR_Layer::ePencilLayer, 1);
    GR_Layer* copies = AddLayer(drawing, GR_Layer::eBrushLayer, 1, 300);
    std::vector<unsigned char> const before = BytesOfDrawing(drawing);

    EditRecorder recorder;
    EventLog log;
    access.AddListener(&recorder);
    access.AddListener(&log);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Copy(original->GetStrokes().front(), copies);
    access.Insert(Line({50, -20}, {50, 20}), copies);
    access.EndOperations(true);
    EXPECT_EQ(original->GetStrokeCount(), 2u); // split with its copy
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "2[0,0]"), log.events.end());

    ASSERT_TRUE(recorder.Undo(drawing));
    EXPECT_EQ(ToHex(BytesOfDrawing(drawing)), ToHex(before));
}

TEST_F(DrawingAccessTest, TwoStrokesOfOneLayerOnOnePathAreCutOnceWhereTheyAreCrossed)
{
    // A stroke copied into its own layer stands on the same path as the stroke; a crossing cuts that path
    // once, at its crossing, and the two copies of each piece become one.
    ScopedEngine engine;
    GR_Layer* layer = AddLayer(drawing, GR_Layer::ePencilLayer, 1);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Copy(layer->GetStrokes().front(), layer);
    access.Insert(Line({30, -20}, {30, 20}), layer);
    access.Insert(Line({60, -20}, {60, 20}), layer);
    access.EndOperations(true);
    std::multiset<std::pair<double, double>> spans;
    for (GR_VectorStroke const* stroke : layer->GetStrokes())
        if (stroke->Head().y == stroke->Tail().y)
            spans.insert(std::minmax(stroke->Head().x, stroke->Tail().x));
    EXPECT_EQ(spans, (std::multiset<std::pair<double, double>>{{0, 30}, {30, 60}, {60, 100}}));
}

// --- structure ---

TEST_F(DrawingAccessTest, CreateLayerAboveWithRecordsRunsItsOwnBatch)
{
    GR_Layer* base = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    std::vector<GR_StrokeData*> records{new GR_StrokeData(Line({0, 0}, {10, 0})),
                                        new GR_StrokeData(Line({0, 5}, {10, 5}))};
    GR_Layer* made = access.CreateLayerAbove(records, GR_Layer::eStrokeToolLayer, base);
    EXPECT_TRUE(records.empty());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLayerType(), GR_Layer::eStrokeToolLayer);
    EXPECT_EQ(made->GetStrokeCount(), 2u);
    EXPECT_EQ(drawing.GetLayerAt(1), made);
    EXPECT_FALSE(access.IsInOperations());

    // Nothing to put in it: the layer does not survive the batch.
    std::vector<GR_StrokeData*> none;
    EventLog log;
    access.AddListener(&log);
    EXPECT_EQ(access.CreateLayerAbove(none, GR_Layer::eStrokeToolLayer, nullptr), nullptr);
    EXPECT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"0[0,2]", "2[0,2]", "1[0,2]"}));

    // A touched layer the batch empties: the layer listener ends at kind 1.
    GR_DrawingAccess::GR_LayerListener follower(*base);
    access.AddListener(&follower);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Erase(base->GetStrokes().front());
    access.EndOperations(true);
    EXPECT_EQ(follower.GetLastKind(), Listener::eErased);
    EXPECT_EQ(follower.GetLayer(), nullptr);
    EXPECT_EQ(drawing.GetLayerCount(), 1);
}

TEST_F(DrawingAccessTest, MoveNodeReadsTheTargetBeforeTheNodeIsTakenOut)
{
    struct Case
    {
        UT_NodePosition to, from;
        bool moved;
        std::vector<int> order; // layer types bottom to top after the move
    };
    std::vector<Case> const cases = {
        {P({0, 3}), P({0, 0}), true, {3, 4, 2}},  {P({0, 0}), P({0, 2}), true, {4, 2, 3}},
        {P({0, 2}), P({0, 0}), true, {3, 2, 4}},  {P({0, 1}), P({0, 0}), true, {2, 3, 4}},
        {P({0, 5}), P({0, 0}), false, {2, 3, 4}}, {P({0, 0}), P({0, 9}), false, {2, 3, 4}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(Text(c.from) + " to " + Text(c.to));
        GR_VectorDrawingObj d;
        AddLayer(d, GR_Layer::eBrushLayer, 1);
        AddLayer(d, GR_Layer::ePencilLayer, 1);
        AddLayer(d, GR_Layer::eRectangleLayer, 1);
        GR_DrawingAccess a(nullptr);
        a.SetCurrentDrawing(&d);
        EXPECT_EQ(a.MoveNode(c.to, c.from), c.moved);
        std::vector<int> order;
        for (GR_LayerNode* n = d.GetBottomLayerNode(); n; n = n->GetNextLayerNode())
            order.push_back(n->GetLayer()->GetLayerType());
        EXPECT_EQ(order, c.order);
    }
}

TEST_F(DrawingAccessTest, TextNodesAreCreatedMovedAndErased)
{
    // Text objects are undone by commands of their own, and their positions count in the text tree, where
    // they would name layers if they were told: listeners hear nothing of them, though the drawing changes.
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    EventLog log;
    access.AddListener(&log);
    std::uint64_t const before = drawing.GetModificationStamp();
    GR_TextLayer* a = access.CreateTextLayerAbove(nullptr);
    GR_TextLayer* b = access.CreateTextLayerAbove(nullptr);
    GR_TextLayer* c = access.CreateTextLayerAbove(a);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(drawing.GetTextLayerAt(0), a);
    EXPECT_EQ(drawing.GetTextLayerAt(1), c);
    EXPECT_EQ(drawing.GetTextLayerAt(2), b);
    UT_NodePosition result;
    EXPECT_TRUE(access.MoveTextNode(P({0, 0}), P({0, 2}), result));
    EXPECT_EQ(result, P({0, 0}));
    EXPECT_EQ(drawing.GetTextLayerAt(0), b);
    EXPECT_TRUE(access.EraseTextNodeAt(P({0, 1})));
    EXPECT_FALSE(access.EraseTextNodeAt(P({0, 5})));
    EXPECT_EQ(drawing.GetTextLayerCount(), 2);
    EXPECT_EQ(drawing.GetTextLayerAt(1), c);
    EXPECT_TRUE(log.events.empty());
    EXPECT_NE(drawing.GetModificationStamp(), before);
    EXPECT_EQ(drawing.GetLayerAt(0), layer);
    access.RemoveListener(&log);
}

TEST_F(DrawingAccessTest, WithoutAVectorDrawingNothingHappens)
{
    GR_BitmapDrawingObj bitmap;
    access.SetCurrentDrawing(&bitmap);
    EXPECT_EQ(access.GetCurrentDrawing(), nullptr);
    EXPECT_EQ(access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr), nullptr);
    std::pair<GR_VectorStroke*, double> hit{nullptr, 0};
    EXPECT_FALSE(access.GetClosestPoint({0, 0}, 100, hit));
    std::set<GR_VectorStroke*> strokes{nullptr};
    access.GetIntersectingVectorStroke(Polyline({{0, 0}, {1, 0}, {1, 1}}), strokes, false);
    EXPECT_TRUE(strokes.empty());
    std::vector<GR_StrokeData*> records{new GR_StrokeData(Line({0, 0}, {1, 1}))};
    EXPECT_EQ(access.CreateLayerAbove(records, GR_Layer::eGenericLayer, nullptr), nullptr);
    EXPECT_TRUE(records.empty());
}

namespace
{

// Answers "not cancelled" to the first polls it is allowed, then "cancelled" for good.
struct CancellingLogger : UT_ProgressLogger
{
    explicit CancellingLogger(int allowedPolls, int* pollCount) : allowed(allowedPolls), polls(pollCount) {}
    void ProcessLogStep(eStepType, UT_String const&) override {}
    bool ProcessIsCanceled() override { return ++*polls > allowed; }
    void ProcessUpdate() override {}
    int allowed;
    int* polls;
};

struct LoggerGuard
{
    ~LoggerGuard() { UT_ProgressLogger::SetImpl(nullptr); }
};

} // namespace

TEST_F(DrawingAccessTest, ACancelledProgressLoggerStopsTheEndOfABatch)
{
    // Two layers, each given a cross in one batch: a finished batch splits each cross into four pieces;
    // the end of the batch asks the logger before each layer.
    struct Case
    {
        int allowedPolls;
        std::size_t firstCount, secondCount;
    };
    for (Case const c : {Case{-1, 4, 4}, Case{0, 2, 2}, Case{1, 4, 2}, Case{100, 4, 4}})
    {
        SCOPED_TRACE(c.allowedPolls);
        GR_VectorDrawingObj crosses;
        GR_DrawingAccess work{nullptr};
        work.SetCurrentDrawing(&crosses);
        GR_Layer* first = AddLayer(crosses, GR_Layer::eGenericLayer, 0);
        GR_Layer* second = AddLayer(crosses, GR_Layer::eGenericLayer, 0);
        LoggerGuard guard;
        int polls = 0;
        if (c.allowedPolls >= 0)
            UT_ProgressLogger::SetImpl(new CancellingLogger(c.allowedPolls, &polls));
        work.BeginOperations(GR_DrawingAccess::eNormalFill);
        // Crosses of different paths: a path shared between layers would be split with either.
        for (GR_Layer* layer : {first, second})
        {
            double const at = layer == first ? 50 : 60;
            work.Insert(Line({0, at}, {100, at}), layer);
            work.Insert(Line({at, 0}, {at, 100}), layer);
        }
        work.EndOperations(true);
        EXPECT_EQ(first->GetStrokeCount(), c.firstCount);
        EXPECT_EQ(second->GetStrokeCount(), c.secondCount);
        // A stopped batch still ends: the next one starts clean and works once the user stops cancelling.
        UT_ProgressLogger::SetImpl(nullptr);
        work.BeginOperations(GR_DrawingAccess::eNormalFill);
        work.Insert(Line({0, 20}, {100, 20}), second);
        work.EndOperations(true);
        EXPECT_GT(second->GetStrokeCount(), c.secondCount);
    }
}

TEST_F(DrawingAccessTest, StrokesAndLayersOfAnotherDrawingAreLeftAlone)
{
    GR_VectorDrawingObj other;
    GR_Layer* foreign = AddLayer(other, GR_Layer::eBrushLayer, 2);
    GR_Layer* own = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    EventLog log;
    access.AddListener(&log);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Erase(foreign->GetStrokes().front());
    access.SetLineStyle(foreign->GetStrokes().front(), GR_LineStyle());
    access.Move(foreign->GetStrokes().front(), own);
    access.Move(own->GetStrokes().front(), foreign);
    EXPECT_EQ(access.Insert(Line({0, 0}, {1, 1}), foreign), nullptr);
    EXPECT_EQ(access.Copy(own->GetStrokes().front(), foreign), nullptr);
    access.Erase(foreign);
    access.EndOperations(true);
    EXPECT_EQ(foreign->GetStrokeCount(), 2u);
    EXPECT_EQ(own->GetStrokeCount(), 1u);
    EXPECT_TRUE(log.events.empty());
}

// --- strokes ---

TEST_F(DrawingAccessTest, CopiesAndSamePathInsertsShareTheirPath)
{
    GR_Layer* one = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    GR_Layer* two = AddLayer(drawing, GR_Layer::eBrushLayer, 1, 100);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_VectorStroke* copy = access.Copy(one->GetStrokes().front(), two);
    GR_VectorStroke* first = access.Insert(Line({3, 3}, {40, 40}), one);
    GR_VectorStroke* second = access.Insert(Line({3, 3}, {40, 40}), two);
    GR_VectorStroke* other = access.Insert(Line({3, 3}, {40, 41}), two);
    access.EndOperations(true);
    EXPECT_EQ(copy->GetSharedPath().get(), one->GetStrokes().front()->GetSharedPath().get());
    EXPECT_EQ(first->GetSharedPath().get(), second->GetSharedPath().get());
    EXPECT_NE(other->GetSharedPath().get(), first->GetSharedPath().get());
}

TEST_F(DrawingAccessTest, AnInsertSharesOnlyWithAStrokeOfThisBatchInAnotherLayerOnTheSamePathNow)
{
    // Each case inserts into layer one, may change that stroke, then inserts the probe into layer two (or
    // one), and says whether the probe stands on the first stroke's path data, as seen before the batch ends.
    struct Case
    {
        char const* name;
        GR_BezierPath2d first;
        std::function<void(GR_DrawingAccess&, GR_VectorStroke*)> between;
        bool probeInFirstLayer;
        GR_BezierPath2d probe;
        bool shares;
    };
    GR_LineStyle const drawn(GR_LineStyle::Hairline, CM_ColorId_t(7), 1.0f, true);
    GR_BezierPath2d const path = Polyline({{3, 3}, {40, 40}, {70, 20}});
    auto const nothing = [](GR_DrawingAccess&, GR_VectorStroke*) {};
    std::vector<Case> const cases = {
        {"the same path", path, nothing, false, path, true},
        {"minus zero is zero", Polyline({{-0.0, 3}, {40, 40}}), nothing, false,
         Polyline({{0.0, 3}, {40, 40}}), true},
        {"one point differs", path, nothing, false, Polyline({{3, 3}, {40, 40}, {70, 21}}), false},
        {"one point more", path, nothing, false, Polyline({{3, 3}, {40, 40}, {70, 20}, {80, 20}}), false},
        {"the same layer", path, nothing, true, path, false},
        {"the first erased", path, [](GR_DrawingAccess& a, GR_VectorStroke* s) { a.Erase(s); }, false, path,
         false},
        {"the first given another path", path,
         [](GR_DrawingAccess&, GR_VectorStroke* s) {
             s->SetPath(Polyline({{5, 5}, {9, 9}}));
         },
         false, path, false},
        {"the probe on the path the first was given", path,
         [](GR_DrawingAccess&, GR_VectorStroke* s) {
             s->SetPath(Polyline({{5, 5}, {9, 9}}));
         },
         false, Polyline({{5, 5}, {9, 9}}), true},
        {"the first's path data changed in place", path,
         [](GR_DrawingAccess&, GR_VectorStroke* s) {
             s->GetSharedPath()->EditPath().SetPoint(1, {41, 40});
         },
         false, Polyline({{3, 3}, {41, 40}, {70, 20}}), true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj fresh;
        GR_DrawingAccess batch(nullptr);
        batch.SetCurrentDrawing(&fresh);
        GR_Layer* one = AddLayer(fresh, GR_Layer::eBrushLayer, 0);
        GR_Layer* two = AddLayer(fresh, GR_Layer::eBrushLayer, 0);
        batch.BeginOperations(GR_DrawingAccess::eNormalFill);
        // Strokes of other paths around it, in both layers.
        for (int i = 0; i < 20; ++i)
            batch.Insert(Line({double(i), 100}, {double(i), 200}), i % 2 ? one : two);
        GR_VectorStroke* first = batch.Insert(Stroke(c.first, drawn), one);
        ASSERT_NE(first, nullptr);
        std::size_t const before = one->GetStrokeCount();
        c.between(batch, first);
        bool const erased = one->GetStrokeCount() < before;
        GR_VectorStroke* probe = batch.Insert(Stroke(c.probe, drawn), c.probeInFirstLayer ? one : two);
        ASSERT_NE(probe, nullptr);
        if (erased)
            EXPECT_EQ(probe->GetSharedPath()->GetSharingStrokes().size(), 1u);
        else
            EXPECT_EQ(probe->GetSharedPath().get() == first->GetSharedPath().get(), c.shares);
        batch.EndOperations(true);
    }
    // A stroke of an earlier batch is not shared with.
    GR_Layer* one = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    GR_Layer* two = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.Insert(Stroke(path, drawn), one);
    access.EndOperations(true);
    ASSERT_EQ(one->GetStrokeCount(), 1u);
    GR_VectorStroke* earlier = one->GetStrokes().front();
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_VectorStroke* later = access.Insert(Stroke(path, drawn), two);
    EXPECT_NE(earlier->GetSharedPath().get(), later->GetSharedPath().get());
    access.EndOperations(true);
}

TEST_F(DrawingAccessTest, InsertsAndReadsOfPathsAreNoEditsOfThem)
{
    // The batch's record of its strokes by path is made again after every edit of a path: reads counted as
    // edits would make each insert walk every stroke of the batch again.
    GR_Layer* one = AddLayer(drawing, GR_Layer::eBrushLayer, 2);
    GR_Layer* two = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    std::uint64_t const before = GR_SharedPath::GetEditCount();
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    for (int i = 0; i < 30; ++i)
        access.Insert(Line({double(i), 300}, {double(i), 400}), i % 2 ? one : two);
    access.Copy(one->GetStrokes().front(), two);
    double length = 0.0;
    for (GR_VectorStroke const* stroke : two->GetStrokes())
        length += stroke->GetBezierPath().GetPoint(1).y - stroke->GetSharedPath()->GetPath().GetPoint(0).y;
    EXPECT_GT(length, 0.0);
    EXPECT_EQ(GR_SharedPath::GetEditCount(), before);
    access.EndOperations(true);
}

TEST_F(DrawingAccessTest, QueriesFindStrokesNearAndInside)
{
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 3); // y = 0, 10, 20 from x 0 to 100
    std::pair<GR_VectorStroke*, double> hit{nullptr, -1};
    EXPECT_TRUE(access.GetClosestPoint({50, 12}, 25, hit));
    EXPECT_EQ(hit.first, *std::next(layer->GetStrokes().begin()));
    EXPECT_FALSE(access.GetClosestPoint({50, 40}, 25, hit));

    struct Case
    {
        char const* name;
        GR_BezierPath2d lasso;
        std::size_t found;
    };
    std::vector<Case> const cases = {
        {"crossing the first two", Polyline({{40, -5}, {60, -5}, {60, 15}, {40, 15}, {40, -5}}), 2},
        {"holding the left end of all", Polyline({{-5, -5}, {5, -5}, {5, 25}, {-5, 25}, {-5, -5}}), 3},
        {"an open lasso is closed", Polyline({{90, 5}, {110, 5}, {110, 25}, {90, 25}}), 2},
        {"far away", Polyline({{500, 500}, {510, 500}, {510, 510}, {500, 500}}), 0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::set<GR_VectorStroke*> strokes;
        access.GetIntersectingVectorStroke(c.lasso, strokes, false);
        EXPECT_EQ(strokes.size(), c.found);
    }
}

TEST_F(DrawingAccessTest, LayerTypeOfASetIsCommonOrGeneric)
{
    GR_Layer* a = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    GR_Layer* b = AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    GR_Layer* c = AddLayer(drawing, GR_Layer::ePencilLayer, 1);
    EXPECT_EQ(GR_DrawingAccess::GetLayerType({}), GR_Layer::eGenericLayer);
    EXPECT_EQ(GR_DrawingAccess::GetLayerType({a, b}), GR_Layer::eBrushLayer);
    EXPECT_EQ(GR_DrawingAccess::GetLayerType({a, b, c}), GR_Layer::eGenericLayer);
}

TEST_F(DrawingAccessTest, ConnectedLineStylesFollowJointsOfTheSameStyle)
{
    ScopedSimpleTopology topology;
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    GR_LineStyle const thick(GR_LineStyle::Thick, CM_ColorId_t(7), 3.0f, true);
    GR_VectorStroke* a = layer->InsertStroke(Stroke(Polyline({{0, 0}, {10, 0}}), thick));
    GR_VectorStroke* b = layer->InsertStroke(Stroke(Polyline({{10, 0}, {20, 0}}), thick));
    GR_VectorStroke* c = layer->InsertStroke(Stroke(Polyline({{20, 0}, {30, 5}}), GR_LineStyle()));
    GR_VectorStroke* d = layer->InsertStroke(Stroke(Polyline({{30, 5}, {40, 5}}), thick));
    std::set<GR_VectorStroke*> found;
    GR_DrawingAccess::FindConnectedLineStyles(a, found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{a, b}));
    found.clear();
    GR_DrawingAccess::FindConnectedLineStyles(c, found);
    EXPECT_EQ(found, (std::set<GR_VectorStroke*>{c}));
    (void)d;
}

TEST_F(DrawingAccessTest, ErasingWithRecordsCutsOnlyTheLayersTheyMeetAndDropsItsWorkLayer)
{
    AddLayer(drawing, GR_Layer::eBrushLayer, 2, 0);    // y 0 and 10, x 0 to 100
    AddLayer(drawing, GR_Layer::ePencilLayer, 1, 500); // far above the eraser
    EventLog log;
    access.AddListener(&log);
    std::vector<GR_StrokeData*> records{new GR_StrokeData(Line({50, -5}, {50, 15}))};
    access.Erase(records);
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(access.IsInOperations());
    EXPECT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"0[0,2]", "2[0,2]", "2[0,0]", "1[0,2]"}));

    // Inside a batch of the caller's, the work layer goes when that batch ends, even holding a drawn line.
    log.events.clear();
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    std::vector<GR_StrokeData*> inside{new GR_StrokeData(Line({20, -5}, {20, 15}))};
    access.Erase(inside);
    EXPECT_TRUE(access.IsInOperations());
    EXPECT_EQ(drawing.GetLayerCount(), 3);
    access.EndOperations(true);
    EXPECT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"0[0,2]", "2[0,2]", "2[0,0]", "1[0,2]"}));
}

TEST_F(DrawingAccessTest, ContourAndChildrenColourGoesOnTheSidesFacingTheRegion)
{
    ScopedSimpleTopology topology;
    GR_Layer* layer = AddLayer(drawing, GR_Layer::eBrushLayer, 0);
    // A square with a square hole, both counter-clockwise (y up): side 1 is left of each stroke.
    auto square = [&](double lo, double hi)
    {
        GR_Point2d const c[] = {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}};
        std::vector<GR_VectorStroke*> sides;
        for (int i = 0; i < 4; ++i)
            sides.push_back(layer->InsertStroke(Line(c[i], c[(i + 1) % 4])));
        return sides;
    };
    std::vector<GR_VectorStroke*> const outer = square(0, 100);
    std::vector<GR_VectorStroke*> const hole = square(40, 60);
    GR_Contour* ring = layer->FindContainingContour({20, 20});
    ASSERT_NE(ring, nullptr);
    UT_SharedPtr<GR_Color> const paint = GR_Color::CreateWith(CM_ColorId_t(44));
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(ring, paint);
    for (GR_VectorStroke const* s : outer)
    {
        EXPECT_EQ(s->GetColor(GR_StrokeData::SecondSide), paint);
        EXPECT_FALSE(s->GetColor(GR_StrokeData::FirstSide));
    }
    for (GR_VectorStroke const* s : hole)
    {
        EXPECT_EQ(s->GetColor(GR_StrokeData::FirstSide), paint);
        EXPECT_FALSE(s->GetColor(GR_StrokeData::SecondSide));
    }
    access.EndOperations(true);
}

// --- whole-drawing edits ---

TEST_F(DrawingAccessTest, PasteCopiesTheOtherDrawingsTreeAndClearEmptiesThisOne)
{
    GR_VectorDrawingObj other;
    AddLayer(other, GR_Layer::eBrushLayer, 2);
    auto* group = new UT_Node;
    ASSERT_TRUE(other.InsertNodeAt(P({0, 1}), *group));
    auto* inner = new GR_LayerNode(new GR_Layer(&other, GR_Layer::ePencilLayer));
    ASSERT_TRUE(other.InsertNodeAt(P({0, 1, 0}), *inner));
    inner->GetLayer()->InsertStroke(Line({0, 0}, {1, 1}));

    AddLayer(drawing, GR_Layer::eRectangleLayer, 1);
    access.Paste(&other);
    ASSERT_EQ(drawing.GetLayerCount(), 3);
    EXPECT_EQ(drawing.GetLayerAt(1)->GetLayerType(), GR_Layer::eBrushLayer);
    EXPECT_EQ(drawing.GetLayerAt(1)->GetStrokeCount(), 2u);
    GR_Layer* pasted = drawing.GetLayerAt(P({0, 2, 0}));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetLayerType(), GR_Layer::ePencilLayer);
    EXPECT_EQ(other.GetLayerCount(), 2);

    access.Clear();
    EXPECT_FALSE(drawing.HasAnyLayer());
}

TEST_F(DrawingAccessTest, MergeKeepsTheStackingAndFollowsMergedLayers)
{
    // Two brush layers apart with a pencil layer between that meets neither: one brush group.
    GR_Layer* low = AddLayer(drawing, GR_Layer::eBrushLayer, 1, 0);
    AddLayer(drawing, GR_Layer::ePencilLayer, 1, 100);
    AddLayer(drawing, GR_Layer::eBrushLayer, 1, 200);
    GR_DrawingAccess::GR_LayerListener follower(*low);
    access.AddListener(&follower);
    EXPECT_EQ(GR_Merge(access).Merge(nullptr), 2);
    ASSERT_EQ(drawing.GetLayerCount(), 2);
    EXPECT_EQ(drawing.GetLayerAt(0)->GetLayerType(), GR_Layer::eBrushLayer);
    EXPECT_EQ(drawing.GetLayerAt(0)->GetStrokeCount(), 2u);
    EXPECT_EQ(follower.GetLayer(), drawing.GetLayerAt(0));
    EXPECT_NE(follower.GetLastKind(), Listener::eErased);

    // A pencil layer that meets the upper brush layer keeps them apart.
    GR_VectorDrawingObj d;
    AddLayer(d, GR_Layer::eBrushLayer, 1, 0);
    AddLayer(d, GR_Layer::ePencilLayer, 1, 200);
    AddLayer(d, GR_Layer::eBrushLayer, 1, 200);
    GR_DrawingAccess a(nullptr);
    a.SetCurrentDrawing(&d);
    EXPECT_EQ(GR_Merge(a).Merge(nullptr), 3);
    EXPECT_EQ(d.GetLayerCount(), 3);

    // Merging a chosen set: one layer of their common type above the highest.
    std::set<GR_Layer*> set{d.GetLayerAt(0), d.GetLayerAt(2)};
    GR_Layer* merged = a.Merge(set);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(d.GetLayerCount(), 2);
    EXPECT_EQ(d.GetLayerAt(1), merged);
    EXPECT_EQ(merged->GetStrokeCount(), 2u);
}

TEST_F(DrawingAccessTest, MergingAllPassesOverLayerNodesWithoutALayer)
{
    // Stored drawings may hold layer nodes without a layer, below and above the layers.
    ASSERT_TRUE(drawing.InsertNodeAt(P({0, 0}), *new GR_LayerNode(nullptr)));
    AddLayer(drawing, GR_Layer::eBrushLayer, 1, 0);
    AddLayer(drawing, GR_Layer::eBrushLayer, 1, 100);
    ASSERT_TRUE(drawing.InsertNodeAt(P({0, 3}), *new GR_LayerNode(nullptr)));
    access.Merge();
    ASSERT_EQ(drawing.GetLayerCount(), 3);
    GR_Layer const* merged = drawing.GetLayerAt(1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->GetLayerType(), GR_Layer::eBrushLayer);
    EXPECT_EQ(merged->GetStrokeCount(), 2u);
    EXPECT_EQ(drawing.GetLayerAt(0), nullptr);
    EXPECT_EQ(drawing.GetLayerAt(2), nullptr);
}

TEST_F(DrawingAccessTest, MergeKeepsLinesOverWhichALaterLayerFills)
{
    // Two pencil layers: a drawn line below, a red square above. In one layer the square would be drawn
    // under the line; so they merge only when the square does not reach the line.
    struct Case
    {
        char const* name;
        double lineY;
        int groups;
    };
    GR_LineStyle const drawn(GR_LineStyle::Hairline, CM_ColorId_t(5), 1.0f, true);
    ScopedEngine engine;
    for (Case const c : {Case{"the square covers the line", 50, 2}, Case{"the line is far below", -500, 1}})
    {
        SCOPED_TRACE(c.name);
        GR_VectorDrawingObj d;
        GR_DrawingAccess a(nullptr);
        a.SetCurrentDrawing(&d);
        a.BeginOperations(GR_DrawingAccess::eNormalFill);
        GR_Layer* below = a.CreateLayerAbove(GR_Layer::ePencilLayer, nullptr);
        a.Insert(Stroke(Polyline({{-10, c.lineY}, {110, c.lineY}}), drawn), below);
        GR_Layer* above = a.CreateLayerAbove(GR_Layer::ePencilLayer, nullptr);
        // Counter-clockwise, so its inside is on side 1.
        a.Insert(Stroke(Polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}), GR_LineStyle(),
                        UT_SharedPtr<GR_Color>(), UT_SharedPtr<GR_Color>(new GR_Color(CM_ColorId_t(7)))),
                 above);
        a.EndOperations(true);
        ASSERT_EQ(d.GetLayerCount(), 2);
        ASSERT_TRUE(above->FindContainingContour(GR_Point2d(50, 20)));
        ASSERT_TRUE(above->FindContainingContour(GR_Point2d(50, 20))->GetInsideColor());
        EXPECT_EQ(GR_Merge(a).Merge(nullptr), c.groups);
        EXPECT_EQ(d.GetLayerCount(), c.groups);
    }
}

TEST_F(DrawingAccessTest, MergeAppliesTheStrokeMapFirst)
{
    AddLayer(drawing, GR_Layer::eBrushLayer, 2);
    struct Shift : GR_Merge::StrokeMap
    {
        GR_StrokeData Convert(GR_VectorStroke* stroke) override
        {
            GR_StrokeData data;
            stroke->GetStrokeData(data);
            data.SetPath(
                Polyline({stroke->Head() + GR_Vector2d(0, 1000), stroke->Tail() + GR_Vector2d(0, 1000)}));
            return data;
        }
    } map;
    GR_Merge(access).Merge(&map);
    ASSERT_EQ(drawing.GetLayerCount(), 1);
    for (GR_VectorStroke const* stroke : drawing.GetLayerAt(0)->GetStrokes())
        EXPECT_GE(stroke->Head().y, 1000.0);
}

TEST_F(DrawingAccessTest, SettingADrawingRunsItsPendingSelfMerge)
{
    GR_VectorDrawingObj imported;
    AddLayer(imported, GR_Layer::eSwfImportLayer, 1, 0);
    AddLayer(imported, GR_Layer::eSwfImportLayer, 1, 100);
    imported.SetImportedFileMergePending(true);
    access.SetCurrentDrawing(&imported);
    EXPECT_FALSE(imported.IsImportedFileMergePending());
    EXPECT_EQ(imported.GetLayerCount(), 1);
}

// --- positions carried through events ---

TEST(GR_UtilitiesTest, PositionsFollowEventsBothWays)
{
    struct Case
    {
        Event event;
        UT_NodePosition before, after; // empty: gone (forward) or new (backward)
    };
    std::vector<Case> const cases = {
        {Event(0, P({0, 1})), P({0, 0}), P({0, 0})},
        {Event(0, P({0, 1})), P({0, 1}), P({0, 2})},
        {Event(0, P({0, 1})), P({0, 1, 4}), P({0, 2, 4})},
        {Event(0, P({0, 1, 0})), P({0, 1}), P({0, 1})},
        {Event(0, P({0, 1, 0})), P({0, 2, 0}), P({0, 2, 0})},
        {Event(1, P({0, 1})), P({0, 0}), P({0, 0})},
        {Event(1, P({0, 1})), P({0, 3}), P({0, 2})},
        {Event(1, P({0, 1})), P({0, 3, 1}), P({0, 2, 1})},
        {Event(2, P({0, 1})), P({0, 1}), P({0, 1})},
        {Event(3, P({0, 0}), P({0, 2})), P({0, 0}), P({0, 2})},
        {Event(3, P({0, 0}), P({0, 2})), P({0, 0, 3}), P({0, 2, 3})},
        {Event(3, P({0, 0}), P({0, 2})), P({0, 1}), P({0, 0})},
        {Event(3, P({0, 0}), P({0, 2})), P({0, 3}), P({0, 3})},
        {Event(3, P({0, 3}), P({0, 0, 1})), P({0, 0, 1}), P({0, 0, 2})},
        {Event(3, P({0, 3}), P({0, 0, 1})), P({0, 4}), P({0, 3})},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(Text(c.event) + " " + Text(c.before));
        EXPECT_EQ(GR_Utilities::TransformForwardWithEvent(c.event, c.before), c.after);
        EXPECT_EQ(GR_Utilities::TransformBackwardWithEvent(c.event, c.after), c.before);
    }
    // What an erasure removes and an insertion creates has no counterpart.
    EXPECT_TRUE(GR_Utilities::TransformForwardWithEvent(Event(1, P({0, 1})), P({0, 1})).empty());
    EXPECT_TRUE(GR_Utilities::TransformForwardWithEvent(Event(1, P({0, 1})), P({0, 1, 0})).empty());
    EXPECT_TRUE(GR_Utilities::TransformBackwardWithEvent(Event(0, P({0, 1})), P({0, 1, 2})).empty());
}

TEST_F(DrawingAccessTest, ChangeListenerTranslatesPositionsAndFindsNewLayers)
{
    AddLayer(drawing, GR_Layer::eBrushLayer, 1);
    AddLayer(drawing, GR_Layer::eBrushLayer, 1, 100);
    GR_DrawingAccess::GR_ChangeListener changes;
    access.AddListener(&changes);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* bottom = access.CreateLayerUnder(GR_Layer::eGenericLayer, nullptr);
    access.Insert(Line({0, 0}, {1, 1}), bottom);
    GR_Layer* top =
        access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr); // left untouched: stays though empty
    access.EndOperations(true);
    access.EraseNodeAt(P({0, 1}));
    access.MoveNode(P({0, 0}), P({0, 2}));

    for (Event const& e : changes.GetEvents())
        EXPECT_NE(e.kind, Listener::eModified);
    EXPECT_TRUE(changes.GetTranslatedLayerPosition(P({0, 0})).empty());
    EXPECT_EQ(changes.GetTranslatedLayerPosition(P({0, 1})), P({0, 2}));
    std::vector<GR_Layer*> fresh;
    changes.GetAllNewLayers(&drawing, fresh);
    EXPECT_EQ(fresh, (std::vector<GR_Layer*>{top, bottom}));
}

} // namespace gr_drawing_access_test
