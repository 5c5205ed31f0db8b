// The static light table's underlays on a real OpenGL canvas (Mesa's software rasteriser on a private Xvfb
// display) are kept as one picture: shown again while nothing they depend on changes, drawn again when a
// drawing (while one is edited, that drawing alone), an element's visibility or side, the wash, the view's
// pan or size or a colour changes, and always
// the same pixels as the drawings drawn one by one (a draw under a scissor box, as a dirty region's, draws
// them so), translucent colours over a grey background included. The rest of this binary runs on the
// offscreen platform, which has no OpenGL, so these run in a second run of the binary on the X server.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_PaletteList.h"
#include "CM_Rgba.h"
#include "DS_LightTablePicture.h"
#include "DS_StaticLightTableControl.h"
#include "EventWait.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_GraphicOpsCanvas.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "PR_Preferences.h"
#include "UT_Rect.h"
#include "VS_CanvasGLQt.h"
#include "VS_CanvasObjManager.h"
#include "VS_FrameworkGL.h"
#include "ZVSCanvasGL.h"
#include "ZvsXvfb.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace light_table_picture_test
{
namespace
{

char const* const kChildVariable = "ZVS_LIGHT_TABLE_PICTURE_CHILD";
constexpr int kWidth = 200;
constexpr int kHeight = 150;

bool IsChild()
{
    return qgetenv(kChildVariable) == "1";
}

struct PrepareOpenGLInTheChild
{
    PrepareOpenGLInTheChild()
    {
        if (IsChild())
            VS_FrameworkGL::PrepareApplication();
    }
} const g_prepareOpenGL;

void AddStroke(GR_Layer& layer, std::vector<GR_Point2d> const& points, GR_LineStyle const& style)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& point : points)
        path.Append(point, true);
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    layer.InsertStroke(data);
}

// A painted square from (x, y) with that side, in a layer of its own.
void PaintSquare(GR_VectorDrawingObj& drawing, double x, double y, double side, CM_ColorId_t const& colour)
{
    auto* const layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(layer);
    GR_Point2d const corners[] = {GR_Point2d(x, y), GR_Point2d(x + side, y), GR_Point2d(x + side, y + side),
                                  GR_Point2d(x, y + side)};
    for (int i = 0; i < 4; ++i)
        AddStroke(*layer, {corners[i], corners[(i + 1) % 4]},
                  GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    layer->UpdateTopology();
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(GR_Color::CreateWith(colour));
}

void PaintLine(GR_VectorDrawingObj& drawing, double y, CM_ColorId_t const& colour)
{
    auto* const layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(layer);
    AddStroke(*layer, {GR_Point2d(-80, y - 20), GR_Point2d(0, y + 20), GR_Point2d(80, y - 20)},
              GR_LineStyle(GR_LineStyle::Thick, colour, 3.0f, true));
    layer->UpdateTopology();
}

// The largest difference of a colour channel between two pictures.
int LargestDifference(std::vector<unsigned char> const& a, std::vector<unsigned char> const& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (i % 4 != 3)
            largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
    return a.size() == b.size() ? largest : 256;
}

// A scene of one vector element with three drawings on the light table (an opaque square, a half
// transparent square over it, a thick line), under a view of the OpenGL canvas widget, one unit a pixel.
class LightTablePictureOnTheDisplay : public ::testing::Test
{
protected:
    static void ClearTo(QOpenGLFunctions_2_1* gl, float grey)
    {
        gl->glClearColor(grey, grey, grey, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }

    // The view's pixels as the canvas reads them back.
    std::vector<unsigned char> ReadView(QOpenGLFunctions_2_1* gl) const
    {
        std::vector<unsigned char> pixels(4u * kWidth * kHeight);
        gl->glFinish();
        canvas->GetBuffer(0, 0, kWidth, kHeight, true, pixels.data());
        return pixels;
    }

    void SetUp() override
    {
        if (!IsChild())
            GTEST_SKIP() << "runs in the second run of the binary, on the X server";
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        VS_FrameworkGL::GetInstance();
        widget = std::make_unique<ZVSCanvasGL>();
        widget->resize(kWidth, kHeight);
        widget->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget.get()));
        ASSERT_TRUE(test_support::WaitUntil([&] { return widget->isValid(); }));

        project = std::make_unique<CAnimationSetObj>();
        scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("Scene"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        CAnimationSetObj::s_pAS = project.get();
        level = static_cast<AS_VectorGraphicLevelObj*>(
            AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene->GetNextLevelId()));
        scene->AddLevel(level, false);
        CM_PaletteList& palettes = *project->GetMainPaletteList();
        red = palettes.GetOrAddColor(id, CM_Rgba(220, 30, 30, 255)).front();
        CM_ColorId_t const blue = palettes.GetOrAddColor(id, CM_Rgba(20, 40, 230, 128)).front();
        CM_ColorId_t const ink = palettes.GetOrAddColor(id, CM_Rgba(10, 90, 20, 255)).front();
        for (int d = 0; d < 3; ++d)
        {
            DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(std::to_string(d + 1).c_str()));
            level->SetCellDrawingId(drawing, d);
            AS_DopeSheetDrawingObj* const record = level->GetDrawing(drawing);
            record->CreateDrawing();
            auto* const vector = dynamic_cast<GR_VectorDrawingObj*>(record->GetDrawingObj());
            ASSERT_NE(vector, nullptr);
            if (d == 0)
                PaintSquare(*vector, -70, -50, 80, red);
            else if (d == 1)
                PaintSquare(*vector, -30, -20, 70.5, blue);
            else
                PaintLine(*vector, 10, ink);
            keys.push_back(AS_DrawingKey(id, level->GetLevelId(), drawing));
            ASSERT_NE(control.Add_Element(keys.back(), 0xffffff), nullptr);
        }
        shade = PR_Preferences::GetInstance()->m_enableSLTShade;
        PR_Preferences::GetInstance()->m_enableSLTShade = true;

        canvas = std::make_unique<VS_CanvasGLQt>();
        canvas->Create(widget.get());
        canvas->SetWindowPos(0, 0, kWidth, kHeight);
        canvas->SetBackground(VS_RGBA(128, 128, 128, 255));
        ops = std::make_unique<CGraphicOps>();
        ops->SetWindowCoord(UT_Rect(0, 0, kWidth, kHeight));
        Pan(0);
        ops->SetRenderMode(false);
        ops->AttachPalettes(scene->GetPalList(), id);
        binding = std::make_unique<GR_GraphicOpsCanvas>(*ops, canvas.get());
    }

    void TearDown() override
    {
        if (!IsChild())
            return;
        PR_Preferences::GetInstance()->m_enableSLTShade = shade;
        binding.reset();
        ops.reset();
        canvas.reset();
        CAnimationSetObj::s_pAS = nullptr;
    }

    // The world's origin dx pixels right of the window's middle.
    void Pan(float dx)
    {
        VS_Matrix projection;
        projection.ScaleMatrix(2.0f / kWidth, 2.0f / kHeight, 1.0f);
        projection.Translate(2.0f * dx / kWidth, 0.0f, 0.0f);
        ops->SetProjectionMatrix(projection);
    }

    // One picture of the underlays; direct draws them under a scissor box of the whole window, which keeps
    // them from the kept picture.
    // under draws first, as what lies under the light table.
    std::vector<unsigned char> Frame(bool direct, std::function<void()> const& under = {})
    {
        std::vector<unsigned char> pixels(4u * kWidth * kHeight);
        widget->makeCurrent();
        if (!canvas->BeginDraw(true, true, false))
            return {};
        QOpenGLFunctions* const gl = widget->context()->functions();
        if (under)
            under();
        if (direct)
        {
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(0, 0, kWidth, kHeight);
        }
        control.DrawUnderlay(*ops);
        if (direct)
            gl->glDisable(GL_SCISSOR_TEST);
        gl->glFinish();
        canvas->GetBuffer(0, 0, kWidth, kHeight, true, pixels.data());
        canvas->EndDraw(false);
        return pixels;
    }

    // Draws through the kept picture and directly; the kept picture must match, and be drawn again or not.
    void ExpectSameAsDirect(bool rebuilt, char const* what)
    {
        unsigned const before = control.GetUnderlayPictureBuilds();
        std::vector<unsigned char> const kept = Frame(false);
        EXPECT_EQ(control.GetUnderlayPictureBuilds(), before + (rebuilt ? 1u : 0u)) << what;
        std::vector<unsigned char> const direct = Frame(true);
        EXPECT_EQ(control.GetUnderlayPictureBuilds(), before + (rebuilt ? 1u : 0u))
            << what << ": a draw under a scissor box does not touch the kept picture";
        ASSERT_FALSE(kept.empty()) << what;
        EXPECT_LE(LargestDifference(kept, direct), 1) << what;
        bool drawn = false;
        for (std::size_t i = 0; i + 3 < kept.size() && !drawn; i += 4)
            drawn = kept[i] != 128 || kept[i + 1] != 128 || kept[i + 2] != 128;
        EXPECT_TRUE(drawn) << what << ": something is drawn over the grey background";
    }

    std::unique_ptr<ZVSCanvasGL> widget;
    std::unique_ptr<CAnimationSetObj> project;
    CDopeSheetObj* scene = nullptr;
    AS_VectorGraphicLevelObj* level = nullptr;
    CM_ColorId_t red = CM_ColorId_t(0);
    std::vector<AS_DrawingKey> keys;
    DS_StaticLightTableControl control;
    GraphicOpsRendFactory factory;
    std::unique_ptr<VS_CanvasGLQt> canvas;
    std::unique_ptr<CGraphicOps> ops;
    std::unique_ptr<GR_GraphicOpsCanvas> binding;
    bool shade = true;
};

} // namespace

TEST_F(LightTablePictureOnTheDisplay, IsKeptAndDrawnAgainOnEveryChangeThatShows)
{
    ExpectSameAsDirect(true, "the first draw");
    ExpectSameAsDirect(false, "nothing changed");

    control.ShowHideCurrent(keys[1]);
    ExpectSameAsDirect(true, "the translucent square hidden");
    control.ShowHideCurrent(keys[1]);
    ExpectSameAsDirect(true, "shown again");

    Pan(17);
    ExpectSameAsDirect(true, "the view panned");
    ExpectSameAsDirect(false, "nothing changed after the pan");

    PR_Preferences::GetInstance()->m_enableSLTShade = false;
    ExpectSameAsDirect(true, "the wash turned off");
    PR_Preferences::GetInstance()->m_enableSLTShade = true;
    ExpectSameAsDirect(true, "the wash turned on");

    auto* const first =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[0].m_drawing)->GetDrawingObj());
    ASSERT_NE(first, nullptr);
    PaintSquare(*first, 40, 30, 30, red);
    first->UpdateModificationFlags();
    ExpectSameAsDirect(true, "a drawing changed");

    control.HideAllOthers(keys[2]);
    ExpectSameAsDirect(true, "all but the line hidden");
    control.ShowHideAll(true);
    ExpectSameAsDirect(true, "all shown");

    control.CheckColorUpdate(UT_Id());
    ExpectSameAsDirect(true, "a colour changed");

    ASSERT_TRUE(control.Remove_Element(keys[0]));
    ExpectSameAsDirect(true, "the opaque square taken off the table");

    control.OverUnderLayAll(true);
    std::vector<unsigned char> const over = Frame(false);
    EXPECT_EQ(LargestDifference(over, Frame(true)), 0) << "nothing is under the drawing any more";

    control.OverUnderLayAll(false);
    ExpectSameAsDirect(true, "under the drawing again");

    // A smaller window: the viewport changes with it.
    canvas->SetWindowPos(0, 0, kWidth / 2, kHeight / 2);
    ops->SetWindowCoord(UT_Rect(0, 0, kWidth / 2, kHeight / 2));
    ExpectSameAsDirect(true, "the window made smaller");
}

// An edit of one drawing puts it apart, between a kept picture of those under it and one of those over it:
// its further edits draw only it again, nothing else; shown unedited for two frames, all are one picture
// again.
TEST_F(LightTablePictureOnTheDisplay, AnEditDrawsOnlyTheEditedDrawingAgain)
{
    ExpectSameAsDirect(true, "the first draw");
    auto* const second =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[1].m_drawing)->GetDrawingObj());
    auto* const third =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[2].m_drawing)->GetDrawingObj());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    double y = -60;
    auto const edit = [&](GR_VectorDrawingObj* drawing)
    {
        return [&, drawing]
        {
            PaintSquare(*drawing, 60, y, 10, red);
            y += 12;
            drawing->UpdateModificationFlags();
        };
    };
    struct Case
    {
        char const* what;
        std::function<void()> change;
        // Pictures drawn again, and drawings drawn (each picture draws its drawings once).
        unsigned builds;
        unsigned draws;
    };
    Case const cases[] = {
        {"nothing changed", [] {}, 0, 0},
        {"the translucent square edited: the others are kept apart", edit(second), 2, 1 + 1 + 1},
        {"edited again", edit(second), 0, 1},
        {"and again", edit(second), 0, 1},
        {"one frame unedited: the view it left is copied back", [] {}, 0, 0},
        {"a second: all are one picture again", [] {}, 1, 3},
        {"unedited", [] {}, 0, 0},
        {"the line, on top, edited: nothing is over it", edit(third), 1, 2 + 1},
        {"edited again", edit(third), 0, 1},
        {"another drawing edited meanwhile: one picture", edit(second), 1, 3},
        {"the translucent square hidden", [&] { control.ShowHideCurrent(keys[1]); }, 1, 2},
        {"shown again", [&] { control.ShowHideCurrent(keys[1]); }, 1, 3},
    };
    for (Case const& c : cases)
    {
        c.change();
        unsigned const builds = control.GetUnderlayPictureBuilds();
        unsigned const draws = control.GetUnderlayDrawingDraws();
        std::vector<unsigned char> const kept = Frame(false);
        EXPECT_EQ(control.GetUnderlayPictureBuilds() - builds, c.builds) << c.what;
        EXPECT_EQ(control.GetUnderlayDrawingDraws() - draws, c.draws) << c.what;
        ASSERT_FALSE(kept.empty()) << c.what;
        EXPECT_LE(LargestDifference(kept, Frame(true)), 1) << c.what;
    }
}

// While a drawing is drawn apart, each further edit of it draws it again only in the box the edit changed
// (the view round the box copied back from the frame before), whatever the edit: a line added, moved,
// recoloured, drawn across a painted region (which splits it) or erased, a region painted, and also while
// something under the light table changed elsewhere, whose tiles the box then takes in. A change of the
// drawing's layers draws the whole view; every frame is the same pixels as the drawings drawn directly.
TEST_F(LightTablePictureOnTheDisplay, AFurtherEditRedrawsOnlyTheBoxItChanged)
{
    QOpenGLFunctions* const gl = widget->context()->functions();
    auto* const second =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[1].m_drawing)->GetDrawingObj());
    auto* const third =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[2].m_drawing)->GetDrawingObj());
    auto* const first =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetDrawing(keys[0].m_drawing)->GetDrawingObj());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(first, nullptr);
    CM_ColorId_t const ink = project->GetMainPaletteList()
                                 ->GetOrAddColor(scene->GetDopeSheetId(), CM_Rgba(10, 90, 20, 255))
                                 .front();
    // Edits as the drawing tools make them: the layer's built geometry dropped, its topology brought up to
    // date, the drawing's stamp renewed.
    auto const edited = [](GR_VectorDrawingObj* drawing, GR_Layer* layer)
    {
        VS_CanvasObjManager::Instance()->RemoveCanvasObj(layer->GetCanvasObjId());
        layer->UpdateTopology();
        drawing->UpdateModificationFlags();
    };
    GR_Layer* const squareLayer = second->GetLayerAt(0);
    ASSERT_NE(squareLayer, nullptr);
    GR_VectorStroke* line = nullptr;
    GR_VectorStroke* early = nullptr;
    auto const addLine = [&](GR_VectorDrawingObj* drawing, double x, double y)
    {
        return [&, drawing, x, y]
        {
            GR_Layer* const layer = drawing->GetLayerAt(drawing->GetLayerCount() - 1);
            AddStroke(*layer, {GR_Point2d(x, y), GR_Point2d(x + 8, y + 6), GR_Point2d(x + 16, y)},
                      GR_LineStyle(GR_LineStyle::Thick, ink, 1.5f, true));
            line = layer->GetStrokes().empty() ? nullptr : *std::prev(layer->GetStrokes().end());
            edited(drawing, layer);
        };
    };
    auto const paintSquare = [&](UT_SharedPtr<GR_Color> const& colour)
    {
        return [&, colour]
        {
            for (GR_Contour* contour = squareLayer->GetContourBegin(); contour;
                 contour = squareLayer->GetNextContour(contour, false))
                if (!contour->IsOutlineContour())
                    contour->SetInsideColor(colour);
            edited(second, squareLayer);
        };
    };
    auto const underBox = [gl]
    {
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(150, 100, 30, 30);
        gl->glClearColor(0.9f, 0.5f, 0.1f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glDisable(GL_SCISSOR_TEST);
    };
    struct Case
    {
        char const* what;
        std::function<void()> change;
        std::function<void()> under;
        // Whether only a box is drawn again, and the most pixels it may hold.
        bool boxed;
        long most;
    };
    long const all = long(kWidth) * kHeight;
    Case const cases[] = {
        {"the first draw", [] {}, {}, false, all},
        {"the translucent square's layer edited: it is drawn apart",
         addLine(second, -90, 50),
         {},
         false,
         all},
        {"a line added",
         [&]
         {
             addLine(second, -90, 30)();
             early = line;
         },
         {},
         true,
         40 * 30},
        {"another, elsewhere", addLine(second, 60, -60), {}, true, 40 * 30},
        {"the last line moved",
         [&]
         {
             GR_BezierPath2d path;
             path.Append(GR_Point2d(70, 40), true);
             path.Append(GR_Point2d(85, 50), true);
             line->SetPath(path);
             edited(second, squareLayer);
         },
         {},
         true,
         40 * 130},
        {"the square painted red", paintSquare(GR_Color::CreateWith(red)), {}, true, 90 * 90},
        {"a line across the square, splitting its region", addLine(second, -45, 10), {}, true, 90 * 90},
        {"the line across erased",
         [&]
         {
             ASSERT_TRUE(squareLayer->EraseStroke(line));
             line = nullptr;
             edited(second, squareLayer);
         },
         {},
         true,
         90 * 90},
        // The lines after it in the layer are drawn in the same order still: only the two lines' box is drawn
        // again.
        {"the first line added, amid the others, erased and drawn again at the end",
         [&]
         {
             ASSERT_TRUE(squareLayer->EraseStroke(early));
             early = nullptr;
             addLine(second, -90, 30)();
         },
         {},
         true,
         40 * 30},
        // The box takes in the tiles of the box under the light table too.
        {"a box drawn under the light table meanwhile", addLine(second, -90, -60), underBox, true, 192 * 150},
        {"the box under it still there", addLine(second, -60, -60), underBox, true, 40 * 30},
        {"a layer added: all of it drawn again",
         [&]
         {
             PaintSquare(*second, 60, 20, 10, red);
             second->UpdateModificationFlags();
         },
         {},
         false,
         all},
        // Painted only through its region, the new square loses its paint when the layer's topology is built
        // again: the box takes in the square too.
        {"and the new layer edited", addLine(second, 20, -60), {}, true, 70 * 110},
        {"the line on top edited: all are one picture again", addLine(third, -90, 60), {}, false, all},
        {"edited again: drawn apart", addLine(third, -60, 60), {}, false, all},
        {"and again: nothing is over it", addLine(third, 40, 60), {}, true, 40 * 30},
        {"the bottom drawing edited: one picture", addLine(first, -90, -70), {}, false, all},
        {"edited again: drawn apart", addLine(first, -60, -70), {}, false, all},
        {"and again: nothing is under it", addLine(first, 40, -70), {}, true, 40 * 30},
        {"and again, a box drawn under the light table meanwhile", addLine(first, 60, -70), underBox, true,
         192 * 150},
    };
    for (Case const& c : cases)
    {
        c.change();
        unsigned const boxed = control.GetUnderlayBoxedFrames();
        std::vector<unsigned char> const kept = Frame(false, c.under);
        ASSERT_FALSE(kept.empty()) << c.what;
        EXPECT_EQ(control.GetUnderlayBoxedFrames() - boxed, c.boxed ? 1u : 0u) << c.what;
        if (c.boxed)
        {
            EXPECT_GT(control.GetUnderlayRedrawnArea(), 0) << c.what;
            EXPECT_LE(control.GetUnderlayRedrawnArea(), c.most) << c.what;
        }
        EXPECT_LE(LargestDifference(kept, Frame(true, c.under)), 1) << c.what;
    }
}

// A still picture over the same pixels (a cleared view) copies back the view it made the first time instead
// of blending it again, the same bytes; over other pixels it is blended again, as the drawings drawn directly
// would be: all of it for another background, only the tiles of a box drawn under it. The first frame draws
// the drawings straight into the view; the picture itself is made the first time it is shown over other
// pixels, and only then.
TEST_F(LightTablePictureOnTheDisplay, AStillPictureOverTheSamePixelsIsCopiedBack)
{
    QOpenGLFunctions* const gl = widget->context()->functions();
    // A box of another colour under the light table, partly under the opaque square.
    auto const box = [&](float tint)
    {
        return [gl, tint]
        {
            gl->glEnable(GL_SCISSOR_TEST);
            gl->glScissor(5, 5, 60, 40);
            gl->glClearColor(tint, 0.5f, 1.0f - tint, 1.0f);
            gl->glClear(GL_COLOR_BUFFER_BIT);
            gl->glDisable(GL_SCISSOR_TEST);
        };
    };
    struct Case
    {
        char const* what;
        VS_RGBA background;
        std::function<void()> under;
        // Whether the picture is blended (where the pixels under it changed), whether the kept view is copied
        // back (where they did not), and whether the frame is the first's.
        bool blended;
        bool copied;
        bool asFirst;
        // Whether the drawings are drawn in this frame (into the view, or into the picture).
        bool drawn = false;
    };
    VS_RGBA const grey(128, 128, 128, 255);
    VS_RGBA const cream(250, 240, 200, 255);
    Case const cases[] = {
        {"the first draw", grey, {}, true, false, true, true},
        {"nothing changed", grey, {}, false, true, true},
        {"and again", grey, {}, false, true, true},
        {"another background: all of it is blended", cream, {}, true, false, false, true},
        {"that background again", cream, {}, false, true, false},
        {"the first background", grey, {}, true, false, true},
        {"a box drawn under the light table: its tiles alone are blended", grey, box(0.2f), true, true,
         false},
        {"the same box", grey, box(0.2f), false, true, false},
        {"the box in another colour", grey, box(0.9f), true, true, false},
        {"nothing under it", grey, {}, true, true, true},
        {"and again, unchanged", grey, {}, false, true, true},
    };
    std::vector<unsigned char> first;
    unsigned const directBuilds = control.GetUnderlayPictureDirectBuilds();
    for (Case const& c : cases)
    {
        canvas->SetBackground(c.background);
        unsigned const blends = control.GetUnderlayPictureBlends();
        unsigned const copies = control.GetUnderlayPictureCopies();
        unsigned const builds = control.GetUnderlayPictureBuilds();
        std::vector<unsigned char> const kept = Frame(false, c.under);
        ASSERT_FALSE(kept.empty()) << c.what;
        EXPECT_EQ(control.GetUnderlayPictureBlends() - blends, c.blended ? 1u : 0u) << c.what;
        EXPECT_EQ(control.GetUnderlayPictureCopies() - copies, c.copied ? 1u : 0u) << c.what;
        EXPECT_EQ(control.GetUnderlayPictureBuilds() - builds, c.drawn ? 1u : 0u) << c.what;
        if (first.empty())
            first = kept;
        // Every byte, the untouched alpha included.
        EXPECT_EQ(kept == first, c.asFirst) << c.what;
        EXPECT_LE(LargestDifference(kept, Frame(true, c.under)), 1) << c.what;
    }
    EXPECT_EQ(control.GetUnderlayPictureDirectBuilds() - directBuilds, 1u)
        << "the first frame alone draws the drawings straight into the view";
}

// A picture drawn through the canvas is drawn once, straight into its texture, the canvas gathering in alpha
// how much of each pixel is covered, and shows over any pixels as the things drawn over them do, translucent
// ones included; one whose drawing blends otherwise (a destination-alpha blend) is drawn over black and over
// white instead, and shows the same.
TEST_F(LightTablePictureOnTheDisplay, APictureDrawnThroughTheCanvasIsDrawnOnceUnlessItBlendsOtherwise)
{
    widget->makeCurrent();
    auto* const gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(widget->context());
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(canvas->BeginDraw(true, true, false));
    canvas->SetTransparency(true);
    int draws = 0;
    auto const squares = [&]
    {
        ++draws;
        gl->glColor4f(0.8f, 0.1f, 0.1f, 1.0f);
        gl->glRectf(-0.6f, -0.6f, 0.2f, 0.2f);
        gl->glColor4f(0.1f, 0.2f, 0.9f, 0.5f);
        gl->glRectf(-0.2f, -0.3f, 0.6f, 0.5f);
        gl->glColor4f(0.2f, 0.7f, 0.1f, 0.25f);
        gl->glRectf(-0.4f, 0.0f, 0.8f, 0.8f);
    };
    auto const direct = [&](float grey)
    {
        ClearTo(gl, grey);
        squares();
        return ReadView(gl);
    };
    std::vector<std::uint64_t> const key{11};

    DS_LightTablePicture once;
    std::vector<unsigned char> const overGrey = direct(0.5f);
    draws = 0;
    ClearTo(gl, 0.5f);
    ASSERT_TRUE(once.Show(key, squares, canvas.get()));
    EXPECT_EQ(draws, 1) << "drawn once";
    EXPECT_EQ(once.GetBuilds(), 1u);
    EXPECT_EQ(once.GetOnePassBuilds(), 1u);
    EXPECT_LE(LargestDifference(ReadView(gl), overGrey), 1);
    // Over other pixels the kept picture is blended again, not drawn.
    std::vector<unsigned char> const overDark = direct(0.2f);
    draws = 0;
    ClearTo(gl, 0.2f);
    ASSERT_TRUE(once.Show(key, squares, canvas.get()));
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(once.GetBuilds(), 1u);
    EXPECT_LE(LargestDifference(ReadView(gl), overDark), 1);
    EXPECT_GT(LargestDifference(overDark, overGrey), 10) << "the picture shows what lies under it";

    DS_LightTablePicture twice;
    auto const otherwise = [&]
    {
        canvas->SetBlendMode(VS_CanvasObjBuilder::eDestinationAlphaBlend);
        canvas->SetBlendMode(VS_CanvasObjBuilder::eNormalBlend);
        squares();
    };
    draws = 0;
    ClearTo(gl, 0.5f);
    ASSERT_TRUE(twice.Show(key, otherwise, canvas.get()));
    EXPECT_EQ(draws, 3) << "once through the canvas, then over black and over white";
    EXPECT_EQ(twice.GetBuilds(), 1u);
    EXPECT_EQ(twice.GetOnePassBuilds(), 0u);
    EXPECT_LE(LargestDifference(ReadView(gl), overGrey), 1);
    canvas->EndDraw(false);
}

// Shown for a new key with direct drawing asked for, the things are drawn straight into the view, the same
// pixels as drawing them there; over the same pixels the view they made comes back without drawing them, and
// the picture is made only when it is first shown over other pixels, then blended over any others without
// drawing them again.
TEST_F(LightTablePictureOnTheDisplay, AShowingAfterAChangeDrawsStraightIntoTheView)
{
    widget->makeCurrent();
    auto* const gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(widget->context());
    ASSERT_NE(gl, nullptr);
    ASSERT_TRUE(canvas->BeginDraw(true, true, false));
    canvas->SetTransparency(true);
    int draws = 0;
    auto const squares = [&]
    {
        ++draws;
        gl->glColor4f(0.8f, 0.1f, 0.1f, 1.0f);
        gl->glRectf(-0.6f, -0.6f, 0.2f, 0.2f);
        gl->glColor4f(0.1f, 0.2f, 0.9f, 0.5f);
        gl->glRectf(-0.2f, -0.3f, 0.6f, 0.5f);
    };
    auto const direct = [&](float grey)
    {
        ClearTo(gl, grey);
        squares();
        return ReadView(gl);
    };
    struct Case
    {
        char const* what;
        std::vector<std::uint64_t> key;
        float grey;
        // Whether the things are drawn, and how many builds there were, and of them straight into the view.
        int draws;
        unsigned builds;
        unsigned directBuilds;
        unsigned copies;
    };
    Case const cases[] = {
        {"a new key: drawn into the view", {21}, 0.5f, 1, 1, 1, 0},
        {"the same pixels under it: the view comes back", {21}, 0.5f, 0, 1, 1, 1},
        {"other pixels: the picture is made now", {21}, 0.2f, 1, 2, 1, 1},
        {"yet other pixels: the picture is blended", {21}, 0.35f, 0, 2, 1, 1},
        {"the same again: the view comes back", {21}, 0.35f, 0, 2, 1, 2},
        {"another key: drawn into the view again", {22}, 0.35f, 1, 3, 2, 2},
    };
    DS_LightTablePicture picture;
    for (Case const& c : cases)
    {
        std::vector<unsigned char> const expected = direct(c.grey);
        draws = 0;
        ClearTo(gl, c.grey);
        ASSERT_TRUE(picture.Show(c.key, squares, canvas.get(), true)) << c.what;
        EXPECT_EQ(draws, c.draws) << c.what;
        EXPECT_EQ(picture.GetBuilds(), c.builds) << c.what;
        EXPECT_EQ(picture.GetDirectBuilds(), c.directBuilds) << c.what;
        EXPECT_EQ(picture.GetCopies(), c.copies) << c.what;
        EXPECT_LE(LargestDifference(ReadView(gl), expected), 1) << c.what;
    }
    canvas->EndDraw(false);
}

namespace
{
// What a showing of the picture may change of OpenGL's state, read without changing any of it.
std::vector<std::pair<std::string, std::vector<double>>> StateOfCompose(QOpenGLFunctions_2_1* gl)
{
    std::vector<std::pair<std::string, std::vector<double>>> state;
    auto const integers = [&](char const* name, GLenum what, int count)
    {
        GLint values[4] = {};
        gl->glGetIntegerv(what, values);
        state.emplace_back(name, std::vector<double>(values, values + count));
    };
    auto const floats = [&](char const* name, GLenum what, int count)
    {
        GLfloat values[4] = {};
        gl->glGetFloatv(what, values);
        state.emplace_back(name, std::vector<double>(values, values + count));
    };
    GLint active = 0;
    gl->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    state.emplace_back("active texture unit", std::vector<double>{double(active)});
    integers("program", GL_CURRENT_PROGRAM, 1);
    gl->glActiveTexture(GL_TEXTURE0);
    for (auto const& [name, what] :
         {std::pair{"lighting", GL_LIGHTING}, std::pair{"alpha test", GL_ALPHA_TEST},
          std::pair{"cull face", GL_CULL_FACE}, std::pair{"texture 1D", GL_TEXTURE_1D},
          std::pair{"texture 2D", GL_TEXTURE_2D}, std::pair{"texture gen S", GL_TEXTURE_GEN_S},
          std::pair{"texture gen T", GL_TEXTURE_GEN_T}, std::pair{"logic op", GL_COLOR_LOGIC_OP},
          std::pair{"polygon smooth", GL_POLYGON_SMOOTH}, std::pair{"blend", GL_BLEND}})
        state.emplace_back(name, std::vector<double>{double(gl->glIsEnabled(what))});
    integers("polygon mode", GL_POLYGON_MODE, 2);
    integers("texture bound", GL_TEXTURE_BINDING_2D, 1);
    GLint mode = 0;
    gl->glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    state.emplace_back("texture env mode", std::vector<double>{double(mode)});
    integers("blend source", GL_BLEND_SRC_RGB, 1);
    integers("blend destination", GL_BLEND_DST_RGB, 1);
    integers("blend source alpha", GL_BLEND_SRC_ALPHA, 1);
    integers("blend destination alpha", GL_BLEND_DST_ALPHA, 1);
    integers("blend equation", GL_BLEND_EQUATION_RGB, 1);
    integers("blend equation alpha", GL_BLEND_EQUATION_ALPHA, 1);
    integers("colour mask", GL_COLOR_WRITEMASK, 4);
    floats("texture coordinates", GL_CURRENT_TEXTURE_COORDS, 4);
    integers("matrix mode", GL_MATRIX_MODE, 1);
    gl->glActiveTexture(static_cast<GLenum>(active));
    integers("attribute stack depth", GL_ATTRIB_STACK_DEPTH, 1);
    return state;
}
} // namespace

// Showing the kept picture gives OpenGL's state back as it found it, and without OpenGL's attribute stack,
// whose every depth costs the driver megabytes kept with the context: with that stack full, a push there
// would fail, and its pop would take the caller's entry.
TEST_F(LightTablePictureOnTheDisplay, AShowingPutsTheStateBackWithoutTheAttributeStack)
{
    widget->makeCurrent();
    auto* const gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(widget->context());
    ASSERT_NE(gl, nullptr);
    widget->context()->functions()->glBindFramebuffer(GL_FRAMEBUFFER, widget->defaultFramebufferObject());
    gl->glViewport(0, 0, kWidth, kHeight);
    auto const draw = [gl]
    {
        gl->glColor4f(0.8f, 0.1f, 0.1f, 1.0f);
        gl->glRectf(-0.5f, -0.5f, 0.5f, 0.5f);
    };
    std::vector<std::uint64_t> const key{7};
    DS_LightTablePicture picture;
    ClearTo(gl, 0.5f);
    ASSERT_TRUE(picture.Show(key, draw));
    ASSERT_EQ(picture.GetBuilds(), 1u);

    // Other pixels under it, so that it is blended again, under state that is none of what a compose sets.
    ClearTo(gl, 0.3f);
    GLuint texture = 0;
    gl->glGenTextures(1, &texture);
    gl->glActiveTexture(GL_TEXTURE0);
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    for (GLenum const on : {GL_LIGHTING, GL_ALPHA_TEST, GL_CULL_FACE, GL_TEXTURE_1D, GL_TEXTURE_GEN_S,
                            GL_TEXTURE_GEN_T, GL_COLOR_LOGIC_OP, GL_POLYGON_SMOOTH})
        gl->glEnable(on);
    gl->glAlphaFunc(GL_ALWAYS, 0.0f);
    gl->glLogicOp(GL_COPY);
    gl->glPolygonMode(GL_FRONT, GL_LINE);
    gl->glPolygonMode(GL_BACK, GL_POINT);
    gl->glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ONE, GL_ONE_MINUS_DST_ALPHA);
    gl->glBlendEquationSeparate(GL_FUNC_SUBTRACT, GL_MAX);
    gl->glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
    gl->glTexCoord4f(0.25f, 0.5f, 0.75f, 2.0f);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glActiveTexture(GL_TEXTURE1);
    GLint depth = 0;
    gl->glGetIntegerv(GL_MAX_ATTRIB_STACK_DEPTH, &depth);
    for (GLint i = 0; i < depth; ++i)
        gl->glPushAttrib(GL_CURRENT_BIT);
    while (gl->glGetError() != GL_NO_ERROR)
    {
    }
    auto const before = StateOfCompose(gl);

    unsigned const blends = picture.GetBlends();
    ASSERT_TRUE(picture.Show(key, draw));
    EXPECT_EQ(picture.GetBuilds(), 1u);
    EXPECT_GT(picture.GetBlends(), blends) << "the picture was blended again";
    EXPECT_EQ(gl->glGetError(), GLenum(GL_NO_ERROR)) << "nothing pushed on the full attribute stack";
    auto const after = StateOfCompose(gl);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].second, before[i].second) << before[i].first;

    for (GLint i = 0; i < depth; ++i)
        gl->glPopAttrib();
    gl->glDeleteTextures(1, &texture);
}

TEST(LightTablePicture, IsKeptAndDrawnAgainOnEveryChangeThatShows)
{
    if (IsChild())
        GTEST_SKIP() << "the second run itself";
    QByteArray const platform = qgetenv("QT_QPA_PLATFORM");
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    qputenv("QT_QPA_PLATFORM", platform);
    if (!server.Installed())
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_TRUE(server.Running()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kChildVariable, "LightTablePictureOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 7 tests"), std::string::npos) << run.output;
}

} // namespace light_table_picture_test
