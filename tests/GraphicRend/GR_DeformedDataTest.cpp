// Drawings bent by bones on the canvases: the bones brought into the drawing's model space, the bone texture
// of the vertex shader path, and the processor path from the queued first sight of a drawing to its bent
// geometry, frame after frame.

#include "GR_DeformedData.h"
#include "AS_CellIteratorObservable.h"
#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "GR_DrawingObjDecorator.h"
#include "GR_LayerRenderer.h"
#include "GR_QueuedCanvasOperationManager.h"
#include "GR_RendererAdaptor.h"
#include "RenderTestSupport.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"
#include "VS_CanvasObjManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>

using namespace render_test;
using namespace GR_Deform;

namespace
{
InfluenceInfo Infinite()
{
    InfluenceInfo zone;
    zone.m_influenceType = eInfinite;
    return zone;
}

Bone MakeBone(double x, double y, double dx, double dy)
{
    return Bone(GR_Point2d(x, y), GR_Vector2d(dx, dy));
}

// Two bones along x, 1000 units each from the origin; the second posed as given.
Deformation Arm(Bone const& posedSecond)
{
    Deformation d;
    Bone const upper = MakeBone(0, 0, 1000, 0);
    d.addBone(upper, upper, Infinite(), true);
    d.addBone(MakeBone(1000, 0, 1000, 0), posedSecond, Infinite(), false);
    d.finalize();
    return d;
}

VS_Matrix Translation(float x, float y, float z)
{
    VS_Matrix m = VS_Matrix::CreateIdentity();
    m.TranslateMatrix(x, y, z);
    return m;
}
} // namespace

TEST(DeformedDrawingRendererTest, BonesComeIntoModelSpaceProjectedOnlyBeyondFiftyUnitsOfDepth)
{
    TracingCanvas canvas;
    RenderContext context(&canvas);
    CGraphicOps& ops = context.Ops();
    // Model space: scaled by 2 and moved by (10, 20); the camera 1000 units away.
    VS_Matrix model = VS_Matrix::CreateIdentity();
    model.ScaleMatrix(2.0f, 2.0f, 1.0f);
    model.Translate(10.0f, 20.0f, 0.0f);
    ops.SetModelMatrix(model);
    ops.SetViewMatrix(Translation(0.0f, 0.0f, -1000.0f));
    struct Case
    {
        float skeletonZ;
        double scale;
    } const cases[] = {
        {0.0f, 1.0},
        {50.0f, 1.0},
        {-50.0f, 1.0},
        {-51.0f, 1000.0 / 1051.0},
        {60.0f, 1000.0 / 940.0},
        // A skeleton depth of 0 gives no ratio.
        {1000.0f, 1.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.skeletonZ);
        GR_DeformedData::DeformedDrawingRenderer renderer(ops);
        renderer.setupDeformationMatrix(Translation(30.0f, 40.0f, c.skeletonZ));
        // A^-1(s B(p)) with B(p) = p + (30, 40) and A(p) = 2p + (10, 20).
        for (GR_Point2d const p : {GR_Point2d(0, 0), GR_Point2d(1, 0), GR_Point2d(0, 1), GR_Point2d(-7, 3)})
        {
            GR_Point2d const q = renderer.convertPoint(p);
            EXPECT_NEAR(q.x, (c.scale * (p.x + 30.0) - 10.0) / 2.0, 1e-4);
            EXPECT_NEAR(q.y, (c.scale * (p.y + 40.0) - 20.0) / 2.0, 1e-4);
        }
    }
}

TEST(DeformedDrawingRendererTest, ConvertingADeformationMovesItsRestingAndPosedFrames)
{
    TracingCanvas canvas;
    RenderContext context(&canvas);
    CGraphicOps::DeformationRecord record{Arm(MakeBone(1000, 0, 0, 1000)), Translation(5.0f, 0.0f, 0.0f)};
    Deformation converted;
    GR_DrawingObjDecoratorFactory::convertDeformationReferential(context.Ops(), &record, converted);
    ASSERT_EQ(converted.getPosedNetwork().size(), 1u);
    ASSERT_EQ(converted.getPosedNetwork()[0].size(), 3u);
    EXPECT_NEAR(converted.getPosedNetwork()[0][2].m_origin.x, 1005.0, 1e-9);
    EXPECT_NEAR(converted.getPosedNetwork()[0][2].m_origin.y, 1000.0, 1e-9);
    EXPECT_NEAR(converted.getRestingNetwork()[0][2].m_origin.x, 2005.0, 1e-9);
}

TEST(BoneTextureTest, RowsAreAPowerOfTwoHoldingTwoTexelsAFrame)
{
    struct Case
    {
        int frames;
        int rows;
    } const cases[] = {{1, 1}, {512, 1}, {513, 2}, {1024, 2}, {1025, 4}, {1536, 4}, {2048, 4}, {2049, 8}};
    for (Case const& c : cases)
        EXPECT_EQ(GR_DeformedData::BoneTextureRows(c.frames), c.rows) << c.frames;
}

TEST(BoneTextureTest, FramesAreUploadedInPathOrderSixFloatsEachThenZeros)
{
    TracingCanvas canvas;
    GR_DeformedData::CachedData data;
    ReferenceFrameNetwork posed;
    posed.m_paths.resize(2);
    for (int i = 0; i < 3; ++i)
        posed.m_paths[0].push_back(ReferenceFrame(GR_Point2d(i, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    for (int i = 0; i < 2; ++i)
        posed.m_paths[1].push_back(ReferenceFrame(GR_Point2d(7, i), GR_Vector2d(0, 1), GR_Vector2d(-1, 0)));
    data.computeDeformerTexture(&canvas, posed);

    ASSERT_EQ(data.m_textureData.size(), 3u * 1024u);
    EXPECT_EQ(data.m_textureRows, 1);
    EXPECT_EQ(data.FrameNumber(0, 2), 2);
    EXPECT_EQ(data.FrameNumber(1, 1), 4);
    std::vector<float> const frame4(data.m_textureData.begin() + 24, data.m_textureData.begin() + 30);
    EXPECT_EQ(frame4, (std::vector<float>{7, 1, 0, 1, -1, 0}));
    EXPECT_TRUE(std::all_of(data.m_textureData.begin() + 30, data.m_textureData.end(),
                            [](float v) { return v == 0.0f; }));
    // The uploaded network ends with one path of all frames in upload order.
    ASSERT_EQ(data.m_uploadedNetwork.size(), 3u);
    EXPECT_EQ(data.m_uploadedNetwork[2].size(), 5u);
    EXPECT_EQ(data.m_uploadedNetwork[2][3], posed[1][0]);
    EXPECT_EQ(canvas.Calls("CreateTexture"), std::vector<std::string>{"CreateTexture(1, 1024, 1)"});
    ASSERT_NE(data.m_textureObject, nullptr);

    // A pose without frames leaves the texture as it was.
    VS_CanvasTextureObj* const texture = data.m_textureObject;
    data.computeDeformerTexture(&canvas, ReferenceFrameNetwork());
    EXPECT_EQ(data.m_textureObject, texture);
    EXPECT_TRUE(data.m_frameIndexMap.empty());
    // A pair that was never uploaded reads as frame 0.
    EXPECT_EQ(data.FrameNumber(3, 9), 0);
}

TEST(BoneTextureTest, FiveHundredAndThirteenFramesTakeTwoRows)
{
    TracingCanvas canvas;
    GR_DeformedData::CachedData data;
    ReferenceFrameNetwork posed;
    posed.m_paths.resize(1);
    posed.m_paths[0].resize(513, ReferenceFrame(GR_Point2d(1, 2), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
    data.computeDeformerTexture(&canvas, posed);
    EXPECT_EQ(data.m_textureRows, 2);
    EXPECT_EQ(data.m_textureData.size(), 2u * 3u * 1024u);
    // Frame 512 starts the second row.
    EXPECT_EQ(data.m_textureData[3u * 1024u], 1.0f);
    EXPECT_EQ(data.m_textureData[3u * 1024u + 6u], 0.0f);
}

TEST(BoneTextureTest, ANewPoseIsWrittenIntoTheSameTextureUntilItNeedsOtherRows)
{
    TracingCanvas canvas;
    GR_DeformedData::CachedData data;
    auto pose = [](int frames, double x)
    {
        ReferenceFrameNetwork posed;
        posed.m_paths.resize(1);
        posed.m_paths[0].resize(static_cast<std::size_t>(frames),
                                ReferenceFrame(GR_Point2d(x, 0), GR_Vector2d(1, 0), GR_Vector2d(0, 1)));
        return posed;
    };
    data.computeDeformerTexture(&canvas, pose(3, 1.0));
    VS_CanvasTextureObj* const first = data.m_textureObject;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->GetName(), 0u);
    std::string const name = std::to_string(first->GetName());

    // The same rows: the texels are written into the texture the shader already has.
    data.computeDeformerTexture(&canvas, pose(512, 2.0));
    EXPECT_EQ(data.m_textureObject, first);
    EXPECT_EQ(data.m_textureData[0], 2.0f);
    EXPECT_EQ(canvas.Calls("CreateTexture").size(), 1u);
    EXPECT_EQ(canvas.Calls("UpdateTexture"),
              std::vector<std::string>{"UpdateTexture(1, 1024, 1, " + name + ")"});

    // Two rows: a texture of the new height.
    data.computeDeformerTexture(&canvas, pose(513, 3.0));
    EXPECT_EQ(data.m_textureRows, 2);
    ASSERT_NE(data.m_textureObject, nullptr);
    EXPECT_EQ(canvas.Calls("CreateTexture"),
              (std::vector<std::string>{"CreateTexture(1, 1024, 1)", "CreateTexture(1, 1024, 2)"}));
    EXPECT_EQ(canvas.Calls("UpdateTexture").size(), 1u);

    // Another canvas gets a texture of its own.
    TracingCanvas other;
    data.computeDeformerTexture(&other, pose(513, 4.0));
    EXPECT_EQ(other.Calls("CreateTexture").size(), 1u);
    EXPECT_TRUE(other.Calls("UpdateTexture").empty());
}

namespace
{
// A 2000 x 200 bar along the two bones, bent up by 90 degrees at the second bone.
class BentDrawingTest : public ::testing::Test
{
protected:
    BentDrawingTest()
        : context(&canvas, 400, 400), record{Arm(MakeBone(1000, 0, 0, 1000)), VS_Matrix::CreateIdentity()}
    {
        palettes.AttachTo(context.Ops());
        drawing.AddSquare(0, -100, 2000, 100);
        drawing.PaintStrokes(kRedId);
        context.Ops().m_deformation = &record;
        context.Ops().m_deformationCache = &cache;
        AS_GlobalCellIteratorObservable.SetCurrentFrame(0);
    }
    ~BentDrawingTest() override
    {
        GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&drawing.Drawing());
        cache.clear();
        AS_GlobalCellIteratorObservable.SetCurrentFrame(0);
    }

    void Draw()
    {
        canvas.Clear();
        GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing())->Draw(context.Ops());
    }

    // Builds the drawing as a redraw after the queue's processing does.
    void DrawUntilBuilt()
    {
        Draw();
        GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
        Draw();
    }

    GR_DeformedData::CachedData* Data()
    {
        return dynamic_cast<GR_DeformedData::CachedData*>(cache.data(
            &drawing.Drawing(), GR_DeformedData::DefaultSettings(), Converted().getRestingNetwork()));
    }

    Deformation Converted()
    {
        Deformation converted;
        GR_DrawingObjDecoratorFactory::convertDeformationReferential(context.Ops(), &record, converted);
        return converted;
    }

    struct Extent
    {
        double minX = std::numeric_limits<double>::max();
        double maxX = std::numeric_limits<double>::lowest();
        double maxY = std::numeric_limits<double>::lowest();
        void Add(VS_Vector const& v)
        {
            minX = std::min(minX, static_cast<double>(v.x));
            maxX = std::max(maxX, static_cast<double>(v.x));
            maxY = std::max(maxY, static_cast<double>(v.y));
        }
    };

    // Whether a drawn triangle covers the point.
    bool Covered(double x, double y) const
    {
        auto side = [](VS_Vector const& a, VS_Vector const& b, double px, double py)
        { return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x); };
        for (auto const& draw : canvas.m_draws)
            for (std::size_t i = 0; i + 2 < draw.vertices.size(); i += 3)
            {
                double const s0 = side(draw.vertices[i], draw.vertices[i + 1], x, y);
                double const s1 = side(draw.vertices[i + 1], draw.vertices[i + 2], x, y);
                double const s2 = side(draw.vertices[i + 2], draw.vertices[i], x, y);
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0))
                    return true;
            }
        return false;
    }

    // The bar bent: its first half in place, its second half standing up at x = 1000.
    void ExpectBent() const
    {
        EXPECT_TRUE(Covered(500, 0));
        EXPECT_TRUE(Covered(1000, 600));
        EXPECT_TRUE(Covered(950, 900));
        EXPECT_FALSE(Covered(1500, 0));
        EXPECT_FALSE(Covered(500, 500));
        EXPECT_FALSE(Covered(1400, 600));
    }

    Extent Drawn() const
    {
        Extent extent;
        for (auto const& draw : canvas.m_draws)
            for (VS_Vector const& v : draw.vertices)
                extent.Add(v);
        return extent;
    }

    TracingCanvas canvas;
    RenderContext context;
    Palettes palettes;
    TestDrawing drawing;
    CGraphicOps::DeformationRecord record;
    GR_DeformedDrawingInfoCache cache;
};
} // namespace

TEST_F(BentDrawingTest, ADrawingIsQueuedFirstThenBuiltOnceAndDrawnBent)
{
    Draw();
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(drawing.Drawing().IsQueued());
    EXPECT_EQ(cache.empty(), true);

    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    Draw();
    ASSERT_FALSE(canvas.m_draws.empty());
    EXPECT_FALSE(drawing.Drawing().IsBuildNow());
    // The bar's far end stands up at (1000, 1000) instead of lying at x = 2000.
    Extent const bent = Drawn();
    EXPECT_NEAR(bent.maxY, 1000.0, 1.0);
    EXPECT_NEAR(bent.maxX, 1100.0, 1.0);
    EXPECT_NEAR(bent.minX, 0.0, 1.0);
    ExpectBent();
    for (auto const& draw : canvas.m_draws)
        for (VS_RGBA const& colour : draw.colours)
            EXPECT_EQ(colour, VS_RGBA(255, 0, 0, 255));

    // The built object keeps its rest positions between draws, and the bindings are kept.
    GR_DeformedData::CachedData* const data = Data();
    ASSERT_NE(data, nullptr);
    auto* const object = dynamic_cast<VS_CanvasObj*>(data->m_shader.get());
    ASSERT_NE(object, nullptr);
    Extent rest;
    for (VS_Vector const& v : object->m_vertices)
        rest.Add(v);
    EXPECT_NEAR(rest.maxX, 2000.0, 1e-3);
    EXPECT_EQ(data->m_vertexBindings.size(), object->m_vertices.size());

    // Drawn again: the same geometry, not rebuilt.
    SmPtr<VS_Shader> const built = data->m_shader;
    Draw();
    EXPECT_EQ(Data()->m_shader.get(), built.get());
    EXPECT_NEAR(Drawn().maxY, bent.maxY, 1e-4);
}

// A drawing that goes while it waits in the queue (its project closed before the queue came to it) leaves
// the queue, which builds the next one instead of the one gone.
TEST(GR_QueuedCanvasOperationManager, ADrawingThatGoesWhileQueuedLeavesTheQueue)
{
    GR_QueuedCanvasOperationManager& queue = *GR_QueuedCanvasOperationManager::GetInstance();
    std::size_t const before = queue.GetQueueLength();
    auto gone = std::make_unique<TestDrawing>();
    TestDrawing stays;
    queue.AddDrawingObjToBeBuild(&gone->Drawing());
    queue.AddDrawingObjToBeBuild(&stays.Drawing());
    ASSERT_EQ(queue.GetQueueLength(), before + 2);
    gone.reset();
    EXPECT_EQ(queue.GetQueueLength(), before + 1);
    while (queue.GetQueueLength() > 0)
        queue.OnProcessQueuedCanvasOperations();
    EXPECT_FALSE(stays.Drawing().IsQueued());
    EXPECT_TRUE(stays.Drawing().IsBuildNow());
}

TEST_F(BentDrawingTest, ANewPoseMovesTheSameGeometry)
{
    DrawUntilBuilt();
    ASSERT_NE(Data(), nullptr);
    SmPtr<VS_Shader> const built = Data()->m_shader;
    // The second bone straight again: the bar lies at rest.
    record.first = Arm(MakeBone(1000, 0, 1000, 0));
    Draw();
    EXPECT_EQ(Data()->m_shader.get(), built.get());
    Extent const straight = Drawn();
    EXPECT_NEAR(straight.maxX, 2000.0, 1e-3);
    EXPECT_NEAR(straight.maxY, 100.0, 1e-3);
    EXPECT_TRUE(Covered(1500, 0));
}

TEST_F(BentDrawingTest, ADirtyObjectIsRebuiltOnlyAfterTheNextQueueProcessing)
{
    DrawUntilBuilt();
    ASSERT_NE(Data(), nullptr);
    Data()->m_shader->SetDirty(true);
    Draw();
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(drawing.Drawing().IsQueued());
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    Draw();
    EXPECT_FALSE(canvas.m_draws.empty());
}

TEST_F(BentDrawingTest, PositionsAreKeptPerFrameUpToFourHundredFrames)
{
    DrawUntilBuilt();
    for (int frame = 1; frame < 400; ++frame)
    {
        AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
        Draw();
    }
    ASSERT_NE(Data(), nullptr);
    EXPECT_EQ(Data()->m_framePositions.size(), 400u);
    // Back to a frame seen: nothing added.
    AS_GlobalCellIteratorObservable.SetCurrentFrame(7);
    Draw();
    EXPECT_EQ(Data()->m_framePositions.size(), 400u);
    ExpectBent();
    // The 401st frame number empties the map before its positions are stored.
    AS_GlobalCellIteratorObservable.SetCurrentFrame(400);
    Draw();
    EXPECT_EQ(Data()->m_framePositions.size(), 1u);
    ExpectBent();
}

TEST_F(BentDrawingTest, BonesWithoutInfluenceDrawNothingOnTheCanvas)
{
    Deformation far;
    InfluenceInfo zone;
    zone.m_influenceType = eElliptical;
    Bone const bone = MakeBone(5000, 5000, 10, 0);
    far.addBone(bone, bone, zone, true);
    record.first = far;
    DrawUntilBuilt();
    EXPECT_TRUE(canvas.m_draws.empty());
    EXPECT_TRUE(cache.empty());
}

namespace
{
// Notes, for each layer that reaches the back end, which drawing it belongs to and where the installed
// drawing interface takes a point of the bar's far end.
class InterfaceNotingAdaptor : public GR_RendererAdaptor
{
public:
    void DrawVector(CGraphicOps& ops, GR_Layer const* layer) override
    {
        layers.push_back(layer);
        GR_DiscretizeAndShadeDrawingInterface* const installed = ops.m_drawingInterface;
        interfaces.push_back(installed);
        if (installed)
        {
            GR_Point2d p(2000, 0);
            installed->deformPoints(&p, 1);
            farEnd.push_back(p);
        }
    }
    void DrawImage(CGraphicOps&, BM_ZVTBitmap*) override {}
    void DrawImageBoundingBox(CGraphicOps&, BM_ZVTBitmap*, VS_RGBA) override {}
    void DrawText(CGraphicOps&, GR_TextLayer const*) override {}

    std::vector<GR_Layer const*> layers;
    std::vector<GR_DiscretizeAndShadeDrawingInterface*> interfaces;
    std::vector<GR_Point2d> farEnd;
};
} // namespace

TEST_F(BentDrawingTest, AFrameRendererDrawsTheBoundCopyThroughAnInterfaceThatBendsPoints)
{
    InterfaceNotingAdaptor adaptor;
    GR_RendererAdaptor* const previous = context.Part()->m_renderer;
    context.Part()->m_renderer = &adaptor;
    context.Part()->m_frameRendering = true;
    Draw();
    ASSERT_EQ(adaptor.layers.size(), 1u);
    // Not the drawing's own layer, but its bound copy, with the interface installed while drawn.
    EXPECT_NE(adaptor.layers.front(), &drawing.Layer());
    ASSERT_NE(adaptor.interfaces.front(), nullptr);
    EXPECT_NEAR(adaptor.farEnd.front().x, 1000.0, 1e-3);
    EXPECT_NEAR(adaptor.farEnd.front().y, 1000.0, 1e-3);
    EXPECT_EQ(context.Ops().m_drawingInterface, nullptr);

    // Bones that bind nothing: the drawing itself, without interface.
    Deformation far;
    InfluenceInfo zone;
    zone.m_influenceType = eElliptical;
    Bone const bone = MakeBone(50000, 50000, 10, 0);
    far.addBone(bone, bone, zone, true);
    record.first = far;
    adaptor.layers.clear();
    adaptor.interfaces.clear();
    Draw();
    ASSERT_EQ(adaptor.layers.size(), 1u);
    EXPECT_EQ(adaptor.layers.front(), &drawing.Layer());
    EXPECT_EQ(context.Ops().m_drawingInterface, nullptr);

    context.Part()->m_frameRendering = false;
    context.Part()->m_renderer = previous;
}

TEST(DeformedTriangleOrderTest, TrianglesNoBoneMovesComeFirst)
{
    TracingCanvas canvas;
    RenderContext context(&canvas, 400, 400);
    Palettes palettes;
    palettes.AttachTo(context.Ops());
    TestDrawing drawing;
    drawing.AddSquare(0, 0, 200, 200);
    // A gradient is refined into many triangles under bones.
    drawing.PaintAll(kGradientId);
    // One bone along the square's right half whose zone reaches 50 units on either side.
    Deformation deformation;
    InfluenceInfo zone;
    zone.m_influenceType = eElliptical;
    zone.m_radiusHeight = 50;
    zone.m_radiusWidth = 10;
    Bone const bone = MakeBone(120, 100, 60, 0);
    deformation.addBone(bone, bone, zone, true);
    CGraphicOps::DeformationRecord record{deformation, VS_Matrix::CreateIdentity()};
    context.Ops().m_deformation = &record;

    GR_LayerRenderer renderer;
    GR_LayerRenderer::LayerFunctor const functor(&drawing.Layer(), nullptr, nullptr, true, true);
    GR_Renderer::LayerInfos records;
    functor.populate(records);
    std::unique_ptr<VS_CanvasObj> const object(renderer.buildCanvasObj(context.Ops(), records, 2.0));
    context.Ops().m_deformation = nullptr;
    ASSERT_NE(object, nullptr);

    Engine engine;
    engine.init(deformation, GR_DeformedData::DefaultSettings(), nullptr);
    auto bound = [&](VS_Vector const& v)
    { return engine.computePointInfo(GR_Point2d(v.x, v.y)).m_pathIndex >= 0; };
    std::vector<bool> free;
    for (std::size_t pos = 0; pos < object->PrimitiveEnd(); pos = object->NextPrimitive(pos))
    {
        if (object->KindAt(pos) != 23)
            continue;
        auto const shape = object->ReadPrimitive<VS_CanvasObj::IndexedShapePrim>(pos);
        for (std::uint32_t i = 0; i + 2 < shape.indexCount; i += 3)
        {
            VS_Vector const& a = object->m_vertices[object->m_indices[shape.firstIndex + i]];
            VS_Vector const& b = object->m_vertices[object->m_indices[shape.firstIndex + i + 1]];
            VS_Vector const& c = object->m_vertices[object->m_indices[shape.firstIndex + i + 2]];
            VS_Vector const centroid((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, 0);
            free.push_back(!bound(centroid) && !bound(a) && !bound(b) && !bound(c));
        }
    }
    ASSERT_GT(free.size(), 10u);
    EXPECT_TRUE(free.front());
    EXPECT_FALSE(free.back());
    // Once a triangle a bone moves comes, every following one is moved too.
    EXPECT_TRUE(std::is_partitioned(free.begin(), free.end(), [](bool f) { return f; }));
}

namespace
{
// Notes the polygon modes asked for and the draws made in line mode.
class PolygonModeCanvas : public TracingCanvas
{
public:
    PolygonMode_t setPolygonMode(PolygonMode_t mode) override
    {
        PolygonMode_t const previous = m_mode;
        m_mode = mode;
        m_modes.push_back(mode);
        return previous;
    }
    void RenderIndexVertices(unsigned kind, unsigned count, unsigned long const* indices) override
    {
        TracingCanvas::RenderIndexVertices(kind, count, indices);
        if (m_mode == ePolygonLines)
            ++m_lineDraws;
    }

    PolygonMode_t m_mode = ePolygonFill;
    std::vector<PolygonMode_t> m_modes;
    int m_lineDraws = 0;
};
} // namespace

TEST(DeformedOutlineTest, AnOutlineDrawsTheBentTrianglesAsLinesAndPutsTheFillBack)
{
    PolygonModeCanvas canvas;
    RenderContext context(&canvas, 400, 400);
    Palettes palettes;
    palettes.AttachTo(context.Ops());
    TestDrawing drawing;
    drawing.AddSquare(0, -100, 2000, 100);
    drawing.PaintStrokes(kRedId);
    CGraphicOps::DeformationRecord record{Arm(MakeBone(1000, 0, 0, 1000)), VS_Matrix::CreateIdentity()};
    GR_DeformedDrawingInfoCache cache;
    context.Ops().m_deformation = &record;
    context.Ops().m_deformationCache = &cache;
    GR_DrawingObjDecoratorBase* decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing());
    decorator->DrawOutline(context.Ops(), VS_RGBA(0, 0, 255, 255));
    GR_QueuedCanvasOperationManager::GetInstance()->OnProcessQueuedCanvasOperations();
    canvas.Clear();
    decorator = GR_DrawingObjDecoratorFactory::GetDecorator(&drawing.Drawing());
    decorator->DrawOutline(context.Ops(), VS_RGBA(0, 0, 255, 255));
    EXPECT_EQ(canvas.m_modes,
              (std::vector<VS_Canvas::PolygonMode_t>{VS_Canvas::ePolygonLines, VS_Canvas::ePolygonFill}));
    EXPECT_GT(canvas.m_lineDraws, 0);
    // In the drawing's own colours.
    for (auto const& draw : canvas.m_draws)
        for (VS_RGBA const& colour : draw.colours)
            EXPECT_EQ(colour, VS_RGBA(255, 0, 0, 255));
    GR_QueuedCanvasOperationManager::GetInstance()->RemoveDrawingObj(&drawing.Drawing());
    cache.clear();
}
