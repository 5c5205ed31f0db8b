// Drawing composed frames: depth-buffer handling, the view's camera, the current level, onion-skin washes,
// linked-scene strategies and effect groups, on a tracing canvas.

#include "AS_DopeSheetRenderer.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "C3DInterpolation.h"
#include "CDopeSheetObj.h"
#include "FX_Effects.h"
#include "GR_GraphicOpsColorTransform.h"
#include "PR_Preferences.h"
#include "RendTestSupport.h"
#include "UR_Factory.h"
#include "UT_Rect.h"
#include "VL_View.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace as_dope_sheet_renderer_test
{

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
using rend_test::Lines;

class RendererTest : public ::testing::Test
{
protected:
    RendererTest() : m_context(&m_canvas), m_drawer(m_canvas), m_gizmos(m_canvas)
    {
        m_renderer.m_drawingDrawer = &m_drawer;
        Ops().SetRenderMode(false);
    }

    CGraphicOps& Ops() { return m_context.Ops(); }

    LevelInfo Entry(AS_DopeSheetLevelObj* level, int index, float z = 0.0f, int frame = 0)
    {
        LevelInfo entry;
        entry.m_level = level;
        entry.m_index = index;
        entry.m_matrix.m[14] = z;
        entry.m_frame = frame;
        entry.m_nestedData = &m_data;
        return entry;
    }

    AS_VectorGraphicLevelObj* Drawing(char const* name, int elementType = 0)
    {
        AS_VectorGraphicLevelObj* level = m_fixture.AddDrawing(name);
        level->SetElementType(static_cast<AS_BaseLevelElement::enElementType_t>(elementType));
        return level;
    }

    std::vector<std::string> Drawn() const { return Lines(m_canvas, {"Draw", "ClearDepthBuffer"}); }

    rend_test::SceneFixture m_fixture;
    rend_test::DepthTracingCanvas m_canvas;
    rend_test::CanvasContext m_context;
    rend_test::LoggingDrawer m_drawer;
    rend_test::LoggingGizmos m_gizmos;
    AS_DopeSheetRenderer m_renderer;
    AS_DopeSheetRenderData m_data;
};
} // namespace

TEST_F(RendererTest, TheDepthBufferIsClearedOnceBeforeTheFirstSortedEntryAndNeverInDrawingMode)
{
    auto* peg = m_fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("P"), m_fixture.NextId(), 10));
    m_data.Insert(Entry(Drawing("Back", 2), 1));
    m_data.Insert(Entry(Drawing("Front"), 2));
    m_data.Insert(Entry(Drawing("Near"), 3, 10.0f));
    m_data.Insert(Entry(peg, 4));

    m_renderer.Draw(Ops(), m_data, nullptr);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Draw", "ClearDepthBuffer", "Draw", "Draw", "DrawPeg P"}));

    m_canvas.Clear();
    Ops().SetRenderMode(true);
    m_renderer.Draw(Ops(), m_data, nullptr);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"Draw", "Draw", "Draw", "DrawPeg P"}));
}

TEST_F(RendererTest, DepthClippingFollowsTheEntriesAndTheStateIsRestored)
{
    auto* peg = m_fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("P"), m_fixture.NextId(), 10));
    m_data.Insert(Entry(Drawing("D"), 1));
    m_data.Insert(Entry(peg, 2));
    m_renderer.Draw(Ops(), m_data, nullptr);
    // Depth mode on without clipping for the drawing, then clipping for the peg; the canvas's own state back
    // at the end.
    std::vector<std::string> const modes = Lines(m_canvas, {"SetDepthMode", "DrawPeg"});
    ASSERT_GE(modes.size(), 4u);
    EXPECT_EQ(modes.front(), "SetDepthMode(true, false)");
    auto const drawn = std::find(modes.begin(), modes.end(), "DrawPeg P");
    ASSERT_NE(drawn, modes.end());
    ASSERT_NE(drawn, modes.begin());
    EXPECT_EQ(*(drawn - 1), "SetDepthMode(true, true)");
    EXPECT_EQ(modes.back(), "SetDepthMode(false, false)");
    EXPECT_EQ(Lines(m_canvas, {"SetDepthTestImpl"}).back(), "SetDepthTestImpl(1)");
}

TEST_F(RendererTest, TheViewsCameraIsNotDrawnButReturnedPending)
{
    auto* camera =
        m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), m_fixture.NextId(), 10, 640, 480));
    auto* other =
        m_fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Other"), m_fixture.NextId(), 10, 640, 480));
    m_data.Insert(Entry(camera, 1));
    m_data.Insert(Entry(other, 2));
    m_renderer.m_viewCamera = camera;
    m_renderer.Draw(Ops(), m_data, nullptr);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"ClearDepthBuffer", "DrawCamera Other"}));
    EXPECT_EQ(m_renderer.m_pending.m_level, camera);
    EXPECT_EQ(m_renderer.m_pending.m_index, 1);

    m_renderer.m_viewCamera = nullptr;
    m_renderer.Draw(Ops(), m_data, nullptr);
    EXPECT_EQ(m_renderer.m_pending.m_level, nullptr);
}

TEST_F(RendererTest, TheCurrentLevelGivesItsMatrixAndIsDrawnAsAsked)
{
    auto* current = Drawing("Current");
    LevelInfo entry = Entry(current, 1, 3.0f);
    entry.m_matrix.m[12] = 42.0f;
    m_data.Insert(entry);
    m_renderer.m_currentLevel = current;

    struct Case
    {
        bool withMatrix;
        bool drawCurrent;
        int mode;
        std::size_t draws;
    };
    Case const cases[] = {
        {true, false, 1, 0u},  // matrix returned, level not drawn
        {false, false, 1, 1u}, // without a matrix the flag does not apply
        {true, true, 1, 1u},
        {true, true, 0, 0u}, // a drawing tool draws it
        // Replayed from the drawing view's canvas; without one to replay the level is drawn itself, so that
        // it does not vanish from the camera view during playback.
        {true, true, 2, 1u},
    };
    for (Case const& c : cases)
    {
        m_canvas.Clear();
        m_renderer.m_drawCurrentLevel = c.drawCurrent;
        m_renderer.m_currentLevelMode = c.mode;
        VS_Matrix matrix = VS_Matrix::CreateIdentity();
        m_renderer.Draw(Ops(), m_data, c.withMatrix ? &matrix : nullptr);
        EXPECT_EQ(Lines(m_canvas, {"Draw"}).size(), c.draws) << c.withMatrix << c.drawCurrent << c.mode;
        EXPECT_EQ(matrix.m[12], c.withMatrix ? 42.0f : 0.0f);
    }
}

TEST_F(RendererTest, OnionWashesFollowTheFrameDistanceAndThePreferences)
{
    EXPECT_NEAR(AS_DopeSheetRenderer::ComputeOnionWash(-2, true, false, 1, 2).m_wash, 0.76667f, 1e-5f);
    EXPECT_NEAR(AS_DopeSheetRenderer::ComputeOnionWash(-2, true, true, 1, 2).m_wash, 0.61667f, 1e-5f);
    EXPECT_NEAR(AS_DopeSheetRenderer::ComputeOnionWash(-2, true, true, 1, 2).m_alpha, 0.63333f, 1e-5f);
    EXPECT_EQ(AS_DopeSheetRenderer::ComputeOnionWash(-2, true, true, 1, 2).m_colour, 1u);
    EXPECT_EQ(AS_DopeSheetRenderer::ComputeOnionWash(3, true, true, 1, 2).m_colour, 2u);
    EXPECT_EQ(AS_DopeSheetRenderer::ComputeOnionWash(-9, false, false, 1, 2).m_wash, 1.0f);
    EXPECT_EQ(AS_DopeSheetRenderer::ComputeOnionWash(-9, false, false, 1, 2).m_alpha, 0.0f);

    PR_Preferences& prefs = *PR_Preferences::GetInstance();
    struct Restore
    {
        PR_Preferences& prefs;
        PR_Preferences::Color before = prefs.m_onionSkinColorBefore;
        PR_Preferences::Color after = prefs.m_onionSkinColorAfter;
        bool outline = prefs.m_outlineOnOnionSkin;
        bool shade = prefs.m_enableOSShade;
        bool transparency = prefs.m_enableOSTransparency;
        ~Restore()
        {
            prefs.m_onionSkinColorBefore = before;
            prefs.m_onionSkinColorAfter = after;
            prefs.m_outlineOnOnionSkin = outline;
            prefs.m_enableOSShade = shade;
            prefs.m_enableOSTransparency = transparency;
        }
    } const restore{prefs};
    prefs.m_onionSkinColorBefore = 0x0000FF;
    prefs.m_onionSkinColorAfter = 0x00FF00;
    prefs.m_outlineOnOnionSkin = true;

    auto* level = Drawing("D");
    m_data.m_frame = 5;
    m_data.Insert(Entry(level, 1, 0.0f, 3));
    std::map<unsigned, AS_DopeSheetRenderer::RenderFrameInfo> frames;
    frames[3].m_projection.ScaleMatrix(2.0f, 2.0f, 1.0f);

    struct Case
    {
        bool shade;
        bool transparency;
        char const* kind;
        float wash;
        float alpha;
    };
    Case const cases[] = {
        {true, false, "colourWash", 0.76667f, 1.0f},
        {true, true, "colourWash", 0.61667f, 0.63333f},
        {false, true, "alphaWash", -1.0f, 0.33333f},
        {false, false, "wash", 0.61667f, 1.0f},
    };
    for (Case const& c : cases)
    {
        prefs.m_enableOSShade = c.shade;
        prefs.m_enableOSTransparency = c.transparency;
        m_drawer.m_seen.clear();
        m_renderer.Draw(Ops(), m_data, frames, nullptr);
        ASSERT_EQ(m_drawer.m_seen.size(), 1u);
        auto const& seen = m_drawer.m_seen[0];
        EXPECT_EQ(seen.m_kind, c.kind) << c.shade << c.transparency;
        EXPECT_NEAR(seen.m_wash, c.wash, 1e-5f) << c.shade << c.transparency;
        EXPECT_NEAR(seen.m_alpha, c.alpha, 1e-5f) << c.shade << c.transparency;
        EXPECT_TRUE(seen.m_outline);
        if (c.shade)
        {
            EXPECT_EQ(seen.m_blend,
                      GR_GraphicOpsColorWashColorTransform(c.wash, 0x0000FF, 1.0f).BlendColor());
        }
        EXPECT_TRUE(Ops().IsDefaultColorTransform());
        EXPECT_FALSE(Ops().m_outline);
    }
    // The onion frame's own projection was set.
    EXPECT_EQ(Ops().GetProjectionMatrix().m[0], 2.0f);
}

TEST_F(RendererTest, EntryColoursGoThroughTheContextsTransformAndAreResetAfter)
{
    auto* level = Drawing("D");
    LevelInfo entry = Entry(level, 1);
    entry.m_multColor[0] = 0.5f;
    entry.m_addColor[2] = 0.25f;
    m_data.Insert(entry);
    m_renderer.Draw(Ops(), m_data, nullptr);
    ASSERT_EQ(m_drawer.m_seen.size(), 1u);
    EXPECT_EQ(m_drawer.m_seen[0].m_factors[0], 0.5f);
    EXPECT_EQ(m_drawer.m_seen[0].m_offsets[2], 0.25f);
    EXPECT_TRUE(Ops().GetColorTransform()->IsIdentityColorTransform());
}

TEST(UR_FactoryTest, ALinkedSceneDrawsOnlyDrawingsEffectsAndSkeletons)
{
    UR_Factory& factory = UR_Factory::GetInstance();
    AS_DopeSheetRenderer renderer;
    AS_DopeSheetLevelType const linked(AS_DopeSheetLevelType::eMedia);
    AS_DopeSheetLevelType const plain(-1);
    for (int type = 0; type <= 12; ++type)
    {
        AS_DopeSheetLevelType const kind(type);
        bool const exists = type != 6 && type != 12;
        bool const inLink = type == 0 || type == 1 || type == 7 || type == 10 || type == 11;
        AS_DSDrawLevelAbstract* strategy = factory.DrawStrategy(kind, &renderer, plain);
        EXPECT_EQ(strategy != nullptr, exists) << type;
        if (strategy)
        {
            EXPECT_EQ(strategy->m_renderer, &renderer);
        }
        EXPECT_EQ(factory.DrawStrategy(kind, &renderer, linked) != nullptr, inLink) << type;
        EXPECT_EQ(factory.ComposeStrategy(kind, nullptr) != nullptr, exists) << type;
    }
    // One strategy per type.
    EXPECT_EQ(factory.DrawStrategy(AS_DopeSheetLevelType(0), &renderer, plain),
              factory.DrawStrategy(AS_DopeSheetLevelType(0), nullptr, linked));
}

namespace
{
class EffectDrawTest : public RendererTest
{
protected:
    AS_EffectLevel* AddEffect(char const* name, FX_Base* effect, AS_DopeSheetLevelObj* parent = nullptr)
    {
        return m_fixture.Add(static_cast<AS_EffectLevel*>(
                                 AS_EffectLevel::BuildLevel(UT_String(name), m_fixture.NextId(), effect)),
                             parent);
    }

    void ComposeAndDraw()
    {
        AS_DopeSheetCompositor compositor;
        compositor.Compose(&m_data, m_fixture.m_scene->GetSPCompositionOrder(), 0, DopeSheetLevelId(-1),
                           nullptr, true, false, false, true, VL_ViewType::eCameraView);
        m_canvas.Clear();
        m_renderer.Draw(Ops(), m_data, nullptr);
    }
};
} // namespace

TEST_F(EffectDrawTest, AClipDrawsItsMaskIntoAStencilAndItsContentClipped)
{
    auto* clip = AddEffect("Clip", new FX_ClipEffect());
    m_fixture.AddDrawing("Content", clip);
    auto* maskGroup = m_fixture.Add(AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), m_fixture.NextId(),
                                                                   AS_ParamGroupLevel::eEffectParameter),
                                    clip);
    m_fixture.AddDrawing("MaskDrawing", maskGroup);
    ComposeAndDraw();
    EXPECT_EQ(Lines(m_canvas, {"Draw", "BeginStencil", "EndStencil", "ClearStencil"}),
              (std::vector<std::string>{"BeginStencil(true, null)", "Draw", "EndStencil()", "Draw",
                                        "ClearStencil()"}));
}

TEST_F(EffectDrawTest, AClipWithoutMaskDrawingDrawsItsContentUnclipped)
{
    auto* clip = AddEffect("Clip", new FX_ClipEffect());
    m_fixture.AddDrawing("Content", clip);
    m_fixture.Add(AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), m_fixture.NextId(),
                                                 AS_ParamGroupLevel::eEffectParameter),
                  clip);
    ComposeAndDraw();
    EXPECT_EQ(Lines(m_canvas, {"Draw", "BeginStencil", "ClearStencil"}), (std::vector<std::string>{"Draw"}));
}

TEST_F(EffectDrawTest, ADropShadowDrawsTheShadowThenTheContentUnlessHidden)
{
    auto* shadow = new FX_DropShadow();
    shadow->m_colour = 0x0000FF;
    auto* effect = AddEffect("Shadow", shadow);
    m_fixture.AddDrawing("D", effect);
    ComposeAndDraw();
    ASSERT_EQ(m_drawer.m_seen.size(), 2u);
    // The shadow pass paints in the shadow colour: multipliers 0, red offset 255.
    EXPECT_EQ(m_drawer.m_seen[0].m_factors[0], 0.0f);
    EXPECT_EQ(m_drawer.m_seen[0].m_offsets[0], 255.0f);
    EXPECT_EQ(m_drawer.m_seen[1].m_factors[0], 1.0f);
    EXPECT_FALSE(Ops().m_shadow);

    shadow->m_flagB = true;
    m_drawer.m_seen.clear();
    ComposeAndDraw();
    EXPECT_EQ(m_drawer.m_seen.size(), 1u);
}

TEST(BuiltInGizmosTest, OtherCamerasAreDrawnSmoothedAndTranslucentInTheCameraView)
{
    rend_test::SceneFixture fixture;
    auto* camera =
        fixture.Add(AS_CameraLevelObj::BuildCamera(UT_String("Cam"), fixture.NextId(), 10, 640, 480));
    rend_test::DepthTracingCanvas canvas;
    rend_test::CanvasContext context(&canvas);
    VL_CameraView view;
    VS_GetRendPart(context.Ops())->SetView(&view);
    context.Ops().SetRenderMode(false);
    AS_DopeSheetRenderData data;
    LevelInfo entry;
    entry.m_level = camera;
    data.Insert(entry);

    AS_DopeSheetRenderer renderer;
    renderer.Draw(context.Ops(), data, nullptr);
    // An unselected camera with no view camera is its 10-pixel point, drawn smoothed and translucent.
    ASSERT_EQ(canvas.m_draws.size(), 1u);
    EXPECT_EQ(canvas.m_draws[0].kind, 33u);
    EXPECT_FALSE(Lines(canvas, {"SetSmoothingImpl(true)"}).empty());

    // The current level is drawn selected: its pyramid too.
    canvas.Clear();
    renderer.m_currentLevel = camera;
    renderer.Draw(context.Ops(), data, nullptr);
    EXPECT_EQ(canvas.m_draws.size(), 5u);
}

TEST(BuiltInGizmosTest, BonesAreDrawnFromTheirRecordInTheSkeletonsColour)
{
    rend_test::SceneFixture fixture;
    auto* bone = fixture.Add(AS_BoneLevelObj::BuildBone(UT_String("Bone"), fixture.NextId(), 10));
    rend_test::DepthTracingCanvas canvas;
    rend_test::CanvasContext context(&canvas);
    context.Ops().SetRenderMode(false);
    AS_DopeSheetRenderData data;
    LevelInfo entry;
    entry.m_level = bone;
    entry.m_boneCol = data.m_boneCol;
    AS_DopeSheetRenderData::DeformationRecord* record = data.createDeformation();
    record->first.m_displayColor = 0x00FF00;
    entry.m_deformation = record;
    data.Insert(entry);

    AS_DopeSheetRenderer renderer;
    renderer.Draw(context.Ops(), data, nullptr);
    EXPECT_TRUE(canvas.m_draws.empty()); // no record for the bone yet

    data.m_boneCol->m_bones[bone].m_deformedBone =
        GR_Deform::Bone(GR_Point2d(0.0, 0.0), GR_Vector2d(50.0, 0.0));
    renderer.Draw(context.Ops(), data, nullptr);
    ASSERT_EQ(canvas.m_draws.size(), 2u); // the diamond, then the axis
    EXPECT_EQ(canvas.m_draws[0].vertices.size(), 10u);
    EXPECT_EQ(canvas.m_draws[0].colours.at(0), VS_RGBA(0, 255, 0, 255));
}

TEST(BuiltInGizmosTest, ASkeletonShowsItsRootOnlyWhenItDoesNotHideIt)
{
    rend_test::SceneFixture fixture;
    auto* skeleton = fixture.Add(AS_SkeletonLevelObj::BuildSkeleton(UT_String("S"), fixture.NextId(), 10));
    skeleton->GetAttributes().m_color = VS_RGBA(0, 0, 255, 255);
    rend_test::DepthTracingCanvas canvas;
    rend_test::CanvasContext context(&canvas);
    context.Ops().SetWindowCoord(UT_Rect(0, 0, 100, 100));
    context.Ops().SetProjectionMatrix(VS_Matrix::CreateIdentity());
    context.Ops().SetViewMatrix(VS_Matrix::CreateIdentity());
    AS_DopeSheetRenderData data;
    LevelInfo entry;
    entry.m_level = skeleton;
    data.Insert(entry);

    AS_DopeSheetRenderer renderer;
    skeleton->GetAttributes().m_rootHidden = true;
    renderer.Draw(context.Ops(), data, nullptr);
    EXPECT_TRUE(canvas.m_draws.empty());

    skeleton->GetAttributes().m_rootHidden = false;
    renderer.Draw(context.Ops(), data, nullptr);
    ASSERT_EQ(canvas.m_draws.size(), 2u); // ring and cross
    EXPECT_EQ(canvas.m_draws[0].colours.at(0), VS_RGBA(0, 0, 255, 255));
}

TEST(BuiltInGizmosTest, PegsDrawTheirPathHighlightedWhenCurrentUnlessAPointOfItIsSelected)
{
    rend_test::SceneFixture fixture;
    auto* peg = fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("P"), fixture.NextId(), 10));
    auto* path = new C3DInterpolation();
    for (auto const& [frame, x] : {std::pair<short, float>(0, 0.0f), std::pair<short, float>(9, 0.9f)})
    {
        short number = -1;
        path->AddPoint(false, C3DPoint(x, 0.0f, 0.0f), frame, number, true, false, 0.0);
    }
    // The setter hands the previous path back to its caller, as an undo step keeps it.
    std::unique_ptr<C3DFunction> const previous(peg->GetPegMotionPath());
    peg->SetPegMotionPath(path);
    rend_test::DepthTracingCanvas canvas;
    rend_test::CanvasContext context(&canvas);
    VL_CameraView view;
    VS_GetRendPart(context.Ops())->SetView(&view);
    context.Ops().SetWindowCoord(UT_Rect(0, 0, 100, 100));
    context.Ops().SetRenderMode(false);
    AS_DopeSheetRenderData data;
    LevelInfo entry;
    entry.m_level = peg;
    data.Insert(entry);
    AS_DopeSheetRenderer renderer;
    auto pathColour = [&]
    {
        canvas.Clear();
        renderer.Draw(context.Ops(), data, nullptr);
        return canvas.m_draws.empty() ? VS_RGBA() : canvas.m_draws.front().colours.at(0);
    };

    EXPECT_EQ(pathColour(), VS_RGBA(100, 75, 40, 255));
    // Drawn translucent and depth-tested, a little nearer than what lies in its plane.
    EXPECT_FALSE(Lines(canvas, {"SetSmoothingImpl(true)"}).empty());
    EXPECT_FALSE(Lines(canvas, {"SetDepthMode(true, true)"}).empty());

    renderer.m_currentLevel = peg;
    EXPECT_EQ(pathColour(), VS_RGBA(190, 150, 80, 255));

    // A selected point of the path takes the highlight from the path.
    AS_GlobalCellIteratorObservable =
        AS_CellIterator(fixture.m_scene, fixture.m_scene->GetSPCompositionOrder());
    AS_GlobalCellIteratorObservable.SelectSplinePoint(peg, path->GetPointList().front()->GetPointNumber());
    EXPECT_EQ(pathColour(), VS_RGBA(100, 75, 40, 255));
    AS_GlobalCellIteratorObservable = AS_CellIterator();
}

TEST(BuiltInGizmosTest, TheCurrentPegShowsTheGhostPathsOfItsElementsWhenAsked)
{
    rend_test::SceneFixture fixture;
    auto* peg = fixture.Add(AS_PegLevelObj::BuildPeg(UT_String("P"), fixture.NextId(), 10));
    auto* path = new C3DInterpolation();
    for (auto const& [frame, x] : {std::pair<short, float>(0, 0.0f), std::pair<short, float>(9, 0.9f)})
    {
        short number = -1;
        path->AddPoint(false, C3DPoint(x, 0.0f, 0.0f), frame, number, true, false, 0.0);
    }
    // The setter hands the previous path back to its caller, as an undo step keeps it.
    std::unique_ptr<C3DFunction> const previous(peg->GetPegMotionPath());
    peg->SetPegMotionPath(path);
    AS_VectorGraphicLevelObj* element = fixture.AddDrawing("E", peg);
    element->SetPegGhost(C3DPoint(0.25f, 0.5f, 0.0f));
    rend_test::DepthTracingCanvas canvas;
    rend_test::CanvasContext context(&canvas);
    VL_CameraView view;
    VS_GetRendPart(context.Ops())->SetView(&view);
    context.Ops().SetWindowCoord(UT_Rect(0, 0, 100, 100));
    context.Ops().SetRenderMode(false);
    AS_DopeSheetRenderData data;
    LevelInfo entry;
    entry.m_level = peg;
    data.Insert(entry);
    AS_DopeSheetRenderer renderer;
    AS_GlobalCellIteratorObservable =
        AS_CellIterator(fixture.m_scene, fixture.m_scene->GetSPCompositionOrder());
    AS_GlobalCellIteratorObservable.SetSelection(peg);
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr(), peg);
    auto ghosts = [&]
    {
        canvas.Clear();
        renderer.Draw(context.Ops(), data, nullptr);
        std::vector<TracingCanvas::Draw> found;
        for (TracingCanvas::Draw const& draw : canvas.m_draws)
            if (!draw.colours.empty() && draw.colours.front() == VS_RGBA(160, 120, 65, 255))
                found.push_back(draw);
        return found;
    };

    EXPECT_TRUE(ghosts().empty());

    // The pivot path of the current peg, when asked: the path moved by the pivot, frame by tenth of a frame.
    renderer.m_displayPivotPath = true;
    canvas.Clear();
    renderer.Draw(context.Ops(), data, nullptr);
    auto const pivot =
        std::find_if(canvas.m_draws.begin(), canvas.m_draws.end(),
                     [](TracingCanvas::Draw const& draw)
                     { return draw.colours.at(0) == VS_RGBA(0, 0, 128, 255) && draw.vertices.size() > 2; });
    ASSERT_NE(pivot, canvas.m_draws.end());
    EXPECT_EQ(pivot->vertices.size(), 90u);
    EXPECT_NEAR(pivot->vertices.back().x, 0.9f, 1e-3f);
    renderer.m_displayPivotPath = false;

    renderer.m_displayPegGhosts = true;
    std::vector<TracingCanvas::Draw> const drawn = ghosts();
    // The ghost path, and a second current-frame ring (triangles) on it.
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(std::count_if(canvas.m_draws.begin(), canvas.m_draws.end(),
                            [](TracingCanvas::Draw const& draw) { return draw.kind == 28u; }),
              2);
    // The path is moved so that it passes through the element's ghost point at the current frame (frame 0,
    // where the path is at its start): the model matrix is that translation while the ghost is drawn.
    std::vector<std::string> const models = Lines(canvas, {"SetModelMatrixImpl"});
    EXPECT_NE(std::find(models.begin(), models.end(), "SetModelMatrixImpl(0.25, 0.5, 0)"), models.end());
    // The ghost point is the element's again afterwards.
    EXPECT_EQ(element->GetPegGhost().x, 0.25f);
    // Hidden elements have no ghost.
    fixture.m_scene->GetSPCompositionOrder()->SetSceneVisible(fixture.IndexOf(element), false);
    EXPECT_TRUE(ghosts().empty());
    AS_GlobalCellIteratorObservable = AS_CellIterator();
}
} // namespace as_dope_sheet_renderer_test
