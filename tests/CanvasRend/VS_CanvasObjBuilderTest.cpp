// The canvas front end on a tracing canvas: immediate drawing, recording, groups, graphic states and the
// canvas's own stencil masks, flattening and two-colour points.

#include "CanvasTestSupport.h"
#include "GR_Point2d.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"

#include <gtest/gtest.h>

#include <memory>

namespace vs_canvas_obj_builder_test
{

namespace
{
using Strings = std::vector<std::string>;

std::unique_ptr<VS_CanvasObj> RecordPolyline(TracingCanvas& canvas, bool colourPerVertex)
{
    canvas.Begin(colourPerVertex);
    canvas.BeginPolyline();
    canvas.AddVertice(VS_Vector(0, 0, 0));
    canvas.AddVertice(VS_Vector(1, 0, 0));
    canvas.AddColor(VS_RGBA(1, 2, 3, 4));
    canvas.AddVertice(VS_Vector(1, 1, 0));
    canvas.EndObject();
    return std::unique_ptr<VS_CanvasObj>(canvas.End());
}

std::vector<VS_CanvasObj::ShapePrim> Shapes(VS_CanvasObj const& object)
{
    std::vector<VS_CanvasObj::ShapePrim> shapes;
    for (std::size_t pos = 0; pos < object.PrimitiveEnd(); pos = object.NextPrimitive(pos))
    {
        int const kind = object.KindAt(pos);
        if (kind >= 28 && kind <= 33)
            shapes.push_back(object.ReadPrimitive<VS_CanvasObj::ShapePrim>(pos));
    }
    return shapes;
}
} // namespace

TEST(VS_CanvasStencilTest, MasksFollowTheStackOfLevels)
{
    using M = VS_Canvas::tStencilMode;
    struct Case
    {
        std::vector<M> stack; // bottom first
        int write;
        int value;
        int functionMask;
    };
    Case const cases[] = {
        {{M::eStencilWriteVisible}, 1, 0, 1},
        {{M::eStencilTest, M::eStencilWriteVisible}, 2, 1, 3},
        // The topmost invisible level hides the visible level below it.
        {{M::eStencilWriteVisible, M::eStencilWriteInvisible, M::eStencilWriteVisible}, 6, 0, 6},
        {{M::eStencilTest, M::eStencilTest}, 0, 3, 3},
        {{}, 0, 0, 0},
    };
    for (Case const& c : cases)
    {
        TracingCanvas canvas;
        canvas.StencilModes().assign(c.stack.begin(), c.stack.end());
        EXPECT_EQ(canvas.GetStencilWriteMask(), c.write) << c.stack.size();
        EXPECT_EQ(canvas.GetStencilFunctionValue(), c.value) << c.stack.size();
        EXPECT_EQ(canvas.GetStencilFunctionMask(), c.functionMask) << c.stack.size();
    }
}

TEST(VS_CanvasObjBuilderTest, ImmediateShapeBindsDrawsAndClears)
{
    TracingCanvas canvas;
    canvas.BeginPolyline();
    canvas.AddVertice(VS_Vector(0, 0, 0));
    canvas.AddVertice(VS_Vector(1, 0, 0));
    canvas.AddColor(VS_RGBA(10, 20, 30, 255));
    canvas.AddVertice(VS_Vector(1, 1, 0));
    canvas.EndObject();
    EXPECT_EQ(canvas.m_log, (Strings{"SetArray(3, (10, 20, 30, 255))", "RenderVertices(32, 3, 0, null, null)",
                                     "ClearArrays()"}));
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 3u);

    // The arrays were emptied: the next shape starts from nothing and, without a colour, takes the current
    // one.
    canvas.Clear();
    canvas.BeginTriangleList();
    canvas.AddVertice(VS_Vector(0, 0, 0));
    canvas.EndObject();
    EXPECT_EQ(canvas.m_log.front(), "SetArray(1, (10, 20, 30, 255))");
}

TEST(VS_CanvasObjBuilderTest, ShapesWithSeveralColoursBindAColourArray)
{
    TracingCanvas canvas;
    canvas.BeginTriangleFan();
    for (int i = 0; i < 3; ++i)
    {
        canvas.AddColor(VS_RGBA(static_cast<unsigned char>(i), 0, 0, 255));
        canvas.AddVertice(VS_Vector(static_cast<float>(i), 0, 0));
    }
    canvas.EndObject();
    EXPECT_EQ(canvas.m_log.front(), "SetArrays(ptr, ptr)");
    EXPECT_EQ(canvas.m_draws[0].colours[2], VS_RGBA(2, 0, 0, 255));
}

TEST(VS_CanvasObjBuilderTest, RecordingAppendsShapesAndDrawsNothing)
{
    TracingCanvas canvas;
    std::unique_ptr<VS_CanvasObj> const object = RecordPolyline(canvas, false);
    EXPECT_TRUE(canvas.m_log.empty());
    ASSERT_TRUE(object);
    auto const shapes = Shapes(*object);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].kind, 32);
    EXPECT_EQ(shapes[0].vertexCount, 3u);
    EXPECT_EQ(shapes[0].firstVertex, 0u);
    EXPECT_EQ(shapes[0].firstTexCoord, 0u);
    EXPECT_EQ(shapes[0].textureIndex, 0u);
    EXPECT_EQ(shapes[0].firstColor, 0u);
    EXPECT_EQ(shapes[0].colorCount, 1u);
    EXPECT_EQ(object->m_vertices.size(), 3u);
    EXPECT_FALSE(canvas.IsRecording());
}

TEST(VS_CanvasObjBuilderTest, ColourPerVertexFillsEveryVertexWithTheCurrentColour)
{
    TracingCanvas canvas;
    std::unique_ptr<VS_CanvasObj> const object = RecordPolyline(canvas, true);
    auto const shapes = Shapes(*object);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes[0].colorCount, 3u);
    ASSERT_EQ(object->m_colors.size(), 3u);
    EXPECT_EQ(object->m_colors[2], VS_RGBA(1, 2, 3, 4));
}

TEST(VS_CanvasObjBuilderTest, ColoursAndIndicesAreStoredAsTheCanvasNeedsThem)
{
    TracingCanvas canvas;
    // A colour outside a shape only changes the current colour.
    canvas.Begin(false);
    canvas.AddColor(VS_RGBA(9, 9, 9, 9));
    canvas.SetSwapRB(true);
    canvas.BeginTriangleList();
    canvas.AddColor(VS_RGBA(10, 20, 30, 40));
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    std::unique_ptr<VS_CanvasObj> swapped(canvas.End());
    ASSERT_EQ(swapped->m_colors.size(), 1u);
    EXPECT_EQ(swapped->m_colors[0], VS_RGBA(30, 20, 10, 40));
    canvas.SetSwapRB(false);

    struct Case
    {
        int verticesBefore;
        bool group;
        std::vector<unsigned long> expected;
    };
    Case const cases[] = {{100, true, {100, 101, 102}}, {7, false, {7, 8, 9}}, {0, true, {0, 1, 2}}};
    for (Case const& c : cases)
    {
        canvas.Begin(false);
        for (int i = 0; i < c.verticesBefore; ++i)
            canvas.AddVertice(VS_Vector());
        if (c.group)
            canvas.BeginGroupOfIndexedPrimitives();
        canvas.BeginIndexedTriangleSet();
        canvas.AddIndex(0);
        canvas.AddIndex(1);
        canvas.AddIndex(2);
        canvas.EndObject();
        if (c.group)
            canvas.EndGroupOfIndexedPrimitives();
        std::unique_ptr<VS_CanvasObj> object(canvas.End());
        EXPECT_EQ(std::vector<unsigned long>(object->m_indices.begin(), object->m_indices.end()), c.expected)
            << c.verticesBefore;
    }
}

TEST(VS_CanvasObjBuilderTest, ImmediateGroupsAreTestedAgainstTheView)
{
    TracingCanvas canvas;
    struct Case
    {
        VS_Vector boxMin;
        VS_Vector boxMax;
        unsigned flags;
        bool visible;
    };
    Case const cases[] = {
        {VS_Vector(-3, -0.5f, 0), VS_Vector(-2, 0.5f, 0), 1, false}, // wholly left
        {VS_Vector(2, 2, 0), VS_Vector(3, 3, 0), 1, false},          // wholly right and above
        {VS_Vector(0.5f, 0.5f, 0), VS_Vector(5, 5, 0), 1, true},     // one corner inside
        {VS_Vector(-5, -5, 0), VS_Vector(5, 5, 0), 1, true},         // larger than the view
        {VS_Vector(-3, -0.5f, 0), VS_Vector(-2, 0.5f, 0), 0x20, true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(canvas.BeginFlatObject(c.boxMin, c.boxMax, 7, c.flags), c.visible) << c.boxMin.x << c.flags;

    // The test follows the matrices: moved right by 2.5, the left box comes into view.
    VS_Matrix move;
    move.TranslateMatrix(2.5f, 0, 0);
    canvas.SetModelMatrix(move);
    EXPECT_TRUE(canvas.BeginFlatObject(VS_Vector(-3, -0.5f, 0), VS_Vector(-2, 0.5f, 0), 7, 1));
}

TEST(VS_CanvasObjBuilderTest, RecordedGroupKnowsWhereItEnds)
{
    TracingCanvas canvas;
    canvas.Begin(false);
    canvas.SetLineWidth(2);
    EXPECT_TRUE(canvas.BeginFlatObject(VS_Vector(), VS_Vector(1, 1, 0), 42, 3));
    for (int shape = 0; shape < 2; ++shape)
    {
        canvas.BeginPolyline();
        canvas.AddVertice(VS_Vector());
        canvas.AddVertice(VS_Vector(1, 1, 0));
        canvas.EndObject();
    }
    canvas.EndFlatObject();
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    std::size_t const groupAt = 12; // after the 12-byte line-width primitive
    ASSERT_EQ(object->KindAt(groupAt), 1);
    auto const group = object->ReadPrimitive<VS_CanvasObj::BeginFlatObjectPrim>(groupAt);
    EXPECT_EQ(group.value, 42u);
    EXPECT_EQ(group.flags, 3u);
    EXPECT_EQ(group.skipOffset, 12u + 40u + 28u + 28u);
    EXPECT_EQ(object->KindAt(group.skipOffset), 2);
    EXPECT_EQ(object->NextPrimitive(group.skipOffset), object->PrimitiveEnd());
}

TEST(VS_CanvasObjBuilderTest, GraphicStatesRestoreWhatTheyHoldAndNothingElse)
{
    TracingCanvas canvas;
    VS_Matrix moved;
    moved.TranslateMatrix(5, 6, 0);
    canvas.SaveGraphicState();
    canvas.SetTransparency(false);
    canvas.SetLineWidth(3);
    canvas.SetModelMatrix(moved);
    canvas.RestoreGraphicState();
    EXPECT_TRUE(canvas.GetTransparency());
    EXPECT_EQ(canvas.m_lineWidth, 3.0f);
    EXPECT_EQ(canvas.m_model.m[12], 0.0f);

    // PushMatrix keeps only the matrices.
    canvas.PushMatrix();
    canvas.SetTransparency(false);
    canvas.AddModelMatrix(moved);
    canvas.AddModelMatrix(moved);
    EXPECT_EQ(canvas.m_model.m[12], 10.0f);
    canvas.PopMatrix();
    EXPECT_FALSE(canvas.GetTransparency());
    EXPECT_EQ(canvas.m_model.m[12], 0.0f);

    // Unbalanced pops do nothing.
    canvas.Clear();
    canvas.PopMatrix();
    canvas.RestoreGraphicState();
    EXPECT_TRUE(canvas.m_log.empty());
}

TEST(VS_CanvasObjBuilderTest, StateCallsAreRecordedWhileRecording)
{
    TracingCanvas canvas;
    canvas.Begin(false);
    canvas.SetTransparency(false);
    canvas.SetBlendMode(VS_CanvasObjBuilder::eCopyAlpha);
    canvas.PushMatrix();
    canvas.PopMatrix();
    canvas.BeginClippingMask(true, 4);
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    EXPECT_TRUE(canvas.m_log.empty());
    std::vector<int> kinds;
    for (std::size_t pos = 0; pos < object->PrimitiveEnd(); pos = object->NextPrimitive(pos))
        kinds.push_back(object->KindAt(pos));
    EXPECT_EQ(kinds, (std::vector<int>{12, 17, 3, 4, 18}));
    auto const mask = object->ReadPrimitive<VS_CanvasObj::MonadicPrim>(32);
    EXPECT_EQ(mask.mask, 4u);
}

TEST(VS_CanvasObjBuilderTest, BeginningTwiceStartsANewRecording)
{
    TracingCanvas canvas;
    canvas.Begin(false);
    canvas.BeginPolyline();
    canvas.AddVertice(VS_Vector());
    canvas.EndObject();
    canvas.Begin(true);
    std::unique_ptr<VS_CanvasObj> object(canvas.End());
    EXPECT_TRUE(object->IsColorPerVertex());
    EXPECT_EQ(object->PrimitiveEnd(), 0u);
    EXPECT_EQ(canvas.End(), nullptr);
}

TEST(VS_CanvasTest, FlatteningLeavesTheStackAndTheFlagAsTheyWere)
{
    TracingCanvas canvas;
    CanvasContext context(&canvas);
    canvas.BeginFlatten(context.Ops(), false);
    EXPECT_TRUE(context.Ops().m_flatten);
    EXPECT_EQ(canvas.GetStencilModeStack().size(), 1u);
    EXPECT_EQ(canvas.GetStencilWriteMask(), 1);
    canvas.EndFlatten(context.Ops(), false, VS_RGBA(0ul));
    EXPECT_FALSE(context.Ops().m_flatten);
    EXPECT_TRUE(canvas.GetStencilModeStack().empty());
}

TEST(VS_CanvasTest, TwoColourPointsAreBuiltInDeviceCoordinates)
{
    TracingCanvas canvas(100, 50);
    VS_Matrix model;
    model.TranslateMatrix(0.5f, 0, 0);
    canvas.SetModelMatrix(model);
    canvas.SetPointSize(4);
    VS_Vector const points[3] = {VS_Vector(0, 0, 0), VS_Vector(0, 0, 1), VS_Vector(0, 0, -1)};
    VS_RGBA const colours[6] = {VS_RGBA(1, 0, 0, 255), VS_RGBA(2, 0, 0, 255), VS_RGBA(3, 0, 0, 255),
                                VS_RGBA(4, 0, 0, 255), VS_RGBA(5, 0, 0, 255), VS_RGBA(6, 0, 0, 255)};
    canvas.Clear();
    canvas.Points2Colors(3, points, colours);
    // Only the first point lies strictly between the near and the far plane: two fans, outer first.
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[0].vertices[0].x, 0.5f - 4.0f / 100.0f);
    EXPECT_EQ(canvas.m_draws[0].vertices[0].y, -4.0f / 50.0f);
    EXPECT_EQ(canvas.m_draws[0].colours[0], colours[0]);
    EXPECT_EQ(canvas.m_draws[1].vertices[2].x, 0.5f + 2.0f / 100.0f);
    EXPECT_EQ(canvas.m_draws[1].colours[0], colours[1]);
    EXPECT_EQ(canvas.m_model.m[12], 0.5f);

    // At 2 pixels the inner square collapses onto the point.
    canvas.SetPointSize(2);
    canvas.Clear();
    canvas.Points2Colors(1, points, colours);
    ASSERT_EQ(canvas.m_draws.size(), 2u);
    EXPECT_EQ(canvas.m_draws[1].vertices[0].x, 0.5f);
}

TEST(VS_CanvasObjBuilderTest, PointsFromGeometryPoints)
{
    TracingCanvas canvas;
    GR_Point2d const points[2] = {GR_Point2d(1.5, 2.5), GR_Point2d(-1, 0)};
    canvas.BeginPointList();
    canvas.AddVertices(points, 2);
    canvas.EndObject();
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_log[1], "Points(2, 1)");
    EXPECT_EQ(canvas.m_draws[0].vertices[0], VS_Vector(1.5f, 2.5f, 0));
}

} // namespace vs_canvas_obj_builder_test
