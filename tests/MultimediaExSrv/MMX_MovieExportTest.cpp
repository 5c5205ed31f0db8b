// Scenes exported as movies: the bitmap exporter's frame numbering across scenes, the video, panning and
// sound sources as the export component asks them, the panning strip's layout pixel by pixel, and real
// movies written by the export component on FFmpeg and read back by ffprobe and ffmpeg.

#include "SoundFixtures.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_EffectLevel.h"
#include "AS_SceneExportIterator.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_Pixel.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CInterpolation.h"
#include "CM_PaletteList.h"
#include "DC_LevelCreation.h"
#include "FX_Effects.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_CachedBitmap.h"
#include "MMX_MovieExport.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_SoundTrackExporter.h"
#include "MMX_TrackSource.h"
#include "PL_FileChange.h"
#include "PL_FileSpec.h"
#include "SR_BitMapRenderer.h"
#include "SceneTestSupport.h"
#include "UT_Cache.h"
#include "UT_Progress.h"
#include "VL_View.h"

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

using namespace sound_test;

namespace mmx_movie_export_test
{
namespace
{
constexpr OSType kVideo = MMX_FourCC("vide");
constexpr OSType kSound = MMX_FourCC("soun");

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(Rgb const& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, Rgb const& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The colour of frame f of scene s: every frame its own.
Rgb ColourOf(int scene, int frame)
{
    return {20 + 100 * scene, 10 + 12 * frame, 200 - 9 * frame};
}

// A bitmap level whose cell f shows a picture of one colour over the whole canvas (a bitmap drawing spans
// the drawing view's world width); drawings[f] names which picture, so that cells can hold a picture.
AS_BitmapLevelObj* AddColourLevel(CDopeSheetObj& scene, int sceneIndex, std::vector<int> const& drawings,
                                  int width, int height)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    auto* level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
        &scene, 1, UT_String("Colours"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing),
        static_cast<int>(drawings.size()), ids, shared));
    if (!level)
        return nullptr;
    level->CreateCells(0, false, static_cast<int>(drawings.size()));
    std::map<int, DopeSheetDrawingId> made;
    for (std::size_t f = 0; f < drawings.size(); ++f)
    {
        int const picture = drawings[f];
        if (!made.count(picture))
        {
            DopeSheetDrawingId const id = level->CreateDrawing();
            Rgb const c = ColourOf(sceneIndex, picture);
            unsigned const stride = static_cast<unsigned>(width) * 3u;
            auto* bits = new unsigned char[static_cast<std::size_t>(stride) * static_cast<unsigned>(height)];
            for (int i = 0; i < width * height; ++i)
            {
                bits[i * 3] = static_cast<unsigned char>(c.r);
                bits[i * 3 + 1] = static_cast<unsigned char>(c.g);
                bits[i * 3 + 2] = static_cast<unsigned char>(c.b);
            }
            auto* bitmap = new BM_PixelMap<BM_PixelRgb24>(bits, static_cast<unsigned>(width),
                                                          static_cast<unsigned>(height), stride, true);
            level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(bitmap)));
            made[picture] = id;
        }
        level->SetCellDrawingId(made[picture], static_cast<int>(f));
    }
    return level;
}

std::vector<int> Each(int count)
{
    std::vector<int> frames;
    for (int f = 0; f < count; ++f)
        frames.push_back(f);
    return frames;
}

Rgb PixelAt(MMX_QuickTimeCanvas const& canvas, int x, int y)
{
    QT_GWorld* world = canvas.GetGWorld();
    int bytes = 4, r = 0, g = 1, b = 2, a = 3;
    world->GetPixelFormat(bytes, r, g, b, a);
    unsigned char const* p = world->GetPixelLine(y) + x * bytes;
    return {p[r], p[g], p[b]};
}

// The exposure sheet's view of the current scene: its current level, frames first…last (1-based; -1 all).
AS_SceneExportIterator SheetExport(CAnimationSetObj& project,
                                   int dataType = AS_SceneExportIterator::eAllFrames, int first = -1,
                                   int last = -1, bool currentLevel = true)
{
    AS_SceneExportIterator scenes;
    scenes.InitIterator(&project, dataType, currentLevel, first, last);
    return scenes;
}

class CountingProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override { ++m_steps; }
    bool Cancelled() const override { return m_cancel; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const& message) override { m_message = message; }
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
    bool m_cancel = false;
    int m_steps = 0;
    UT_String m_message;
};

class MovieExportTest : public testing::Test
{
protected:
    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    CDopeSheetObj& m_scene = *m_project->GetCurrentDopeSheet();
};

// A camera over the scene, so that the whole-project export (as the camera sees each scene) shows it.
void AddCamera(CDopeSheetObj& scene, int range)
{
    AS_CameraLevelObj* camera =
        AS_CameraLevelObj::BuildCamera(UT_String("Cam"), scene.GetNextLevelId(), range, 640, 480);
    scene.AddLevel(camera, false);
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(camera->GetLevelId()) < 0)
        order->AddLevel(camera->GetLevelId(), true);
    scene.SetCurrentCamera(camera);
}

struct Rendered
{
    int answer = 0;
    Rgb centre;
};

Rendered Render(MMX_BitmapExporter& exporter, MMX_QuickTimeCanvas& canvas, int index,
                UT_Progress* progress = nullptr)
{
    Rendered rendered;
    rendered.answer = exporter.RenderFrame(index, progress);
    auto const [w, h] = canvas.GetDimension();
    rendered.centre = PixelAt(canvas, static_cast<int>(w / 2), static_cast<int>(h / 2));
    return rendered;
}

TEST_F(MovieExportTest, FrameNumbersRunAcrossTheExportedScenesAndEndPastTheLastOne)
{
    // As the camera sees each scene in turn; the scenes are told apart by their backgrounds.
    ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(10), 64, 48));
    AddCamera(m_scene, 10);
    m_scene.SetBackgroundColor(VS_RGBA(30, 60, 90, 255));
    CDopeSheetObj* second = scene_test::AddScene(*m_project, "Second");
    ASSERT_TRUE(AddColourLevel(*second, 1, Each(5), 64, 48));
    AddCamera(*second, 5);
    second->SetBackgroundColor(VS_RGBA(150, 120, 90, 255));
    AS_SceneExportIterator scenes;
    scenes.InitIterator(m_project.get(), AS_SceneExportIterator::eAllFrames);
    ASSERT_EQ(scenes.GetTotalNbOfFrames(), 15);

    MMX_QuickTimeCanvas canvas;
    ASSERT_TRUE(canvas.Create(64, 48, 32));
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    VL_DrawingView passed;
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, &passed);
    // Its own camera view, whatever is passed.
    EXPECT_EQ(exporter.GetView()->GetViewType(), VL_ViewType::eCameraView);
    // Each frame's picture fills the camera's frame, edge to edge, as the camera view frames it; the end
    // leaves the last picture.
    std::vector<std::tuple<int, int, Rgb>> const cases = {
        {0, 0, ColourOf(0, 0)},
        {9, 0, ColourOf(0, 9)},
        {10, 0, ColourOf(1, 0)},
        {14, 0, ColourOf(1, 4)},
        {15, MMX_BitmapExporter::kEndOfFile, ColourOf(1, 4)},
    };
    for (auto const& [index, answer, colour] : cases)
    {
        Rendered const rendered = Render(exporter, canvas, index);
        EXPECT_EQ(rendered.answer, answer) << "index " << index;
        EXPECT_EQ(rendered.centre, colour) << "index " << index;
        EXPECT_EQ(PixelAt(canvas, 1, 1), colour) << "index " << index;
    }
}

// Two overlapping squares of two levels under a colour effect that fades them to a fifth: flattened, the
// group is one layer and its overlap shows only the front square, in the movie's frames as in the software
// renderer's own picture of the scene; not flattened, each square shows through the other.
TEST_F(MovieExportTest, AFlattenedEffectGroupShowsOnlyItsFrontMemberWhereMembersOverlap)
{
    for (bool flatten : {true, false})
    {
        SCOPED_TRACE(flatten ? "flattened" : "not flattened");
        std::unique_ptr<CAnimationSetObj> project = scene_test::NewProject();
        CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
        scene.SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        auto* fade = new FX_ColorTransform();
        fade->UpdateAlphaMultiplicative(new CInterpolation(0.2f, 0, 0.2, 10, 0.2));
        fade->SetFlag(flatten);
        auto* effect = static_cast<AS_EffectLevel*>(
            AS_EffectLevel::BuildLevel(UT_String("Fade"), scene.GetNextLevelId(), fade));
        ASSERT_TRUE(scene.AddLevel(effect, false));
        if (order->GetIdxFromLevelId(effect->GetLevelId()) < 0)
            order->AddLevel(effect->GetLevelId(), true);
        // The squares share the middle fifth of the frame's width, each reaching out to one side.
        auto square = [&](char const* name, double x0, double x1, CM_Rgba const& rgba)
        {
            AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(scene, name);
            if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
                order->AddLevel(level->GetLevelId(), true);
            order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                                order->GetIdxFromLevelId(effect->GetLevelId()));
            DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
            level->SetCellDrawingId(id, 0, 2);
            auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
            auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
            drawing->AppendLayer(layer);
            GR_BezierPath2d path;
            std::vector<GR_Point2d> const corners{{x0, -800}, {x1, -800}, {x1, 800}, {x0, 800}};
            for (std::size_t k = 0; k < corners.size(); ++k)
                path.Append(GR_Segment2d(corners[k], corners[(k + 1) % corners.size()]));
            GR_StrokeData stroke;
            stroke.SetPath(path);
            layer->InsertStroke(stroke);
            layer->UpdateTopology();
            std::list<CM_ColorId_t> const ids =
                project->GetMainPaletteList()->GetOrAddColor(scene.GetDopeSheetId(), rgba);
            ASSERT_FALSE(ids.empty());
            for (GR_Contour* contour = layer->GetContourBegin(); contour;
                 contour = layer->GetNextContour(contour, false))
                if (!contour->IsOutlineContour())
                    contour->SetInsideColor(GR_Color::CreateWith(ids.front()));
        };
        square("Left", -1500, 300, CM_Rgba(0, 0, 255, 255));
        square("Right", -300, 1500, CM_Rgba(255, 0, 0, 255));
        AddCamera(scene, 2);

        AS_SceneExportIterator scenes;
        scenes.InitIterator(project.get(), AS_SceneExportIterator::eAllFrames);
        SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
        MMX_QuickTimeCanvas movie;
        ASSERT_TRUE(movie.Create(160, 120, 32));
        VL_DrawingView passed;
        MMX_BitmapExporter exporter(&renderer, &movie, scenes, &passed);
        ASSERT_EQ(exporter.RenderFrame(1, nullptr), 0);
        MMX_QuickTimeCanvas sample;
        ASSERT_TRUE(sample.Create(160, 120, 32));
        MMX_BitmapExporter::GetSampleImage(scenes, &renderer, &sample);

        for (MMX_QuickTimeCanvas const* canvas : {&movie, &sample})
        {
            SCOPED_TRACE(canvas == &movie ? "movie frame" : "sample image");
            // The squares' span along the middle row gives where each shows alone, whatever the framing.
            int const y = 60;
            int left = -1;
            int right = -1;
            for (int x = 0; x < 160; ++x)
                if (!(PixelAt(*canvas, x, y) == Rgb{255, 255, 255}))
                {
                    left = left < 0 ? x : left;
                    right = x;
                }
            ASSERT_GE(left, 0);
            ASSERT_GT(right - left, 20);
            int const middle = (left + right) / 2;
            int const reach = (right - left) * 3 / 10; // 900 of the span's 3000 units
            Rgb const leftAlone = PixelAt(*canvas, middle - reach, y);
            Rgb const rightAlone = PixelAt(*canvas, middle + reach, y);
            Rgb const both = PixelAt(*canvas, middle, y);
            // Each alone is its colour at a fifth over white.
            auto near = [](Rgb const& a, Rgb const& b, int tolerance)
            {
                return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
                       std::abs(a.b - b.b) <= tolerance;
            };
            EXPECT_TRUE(near(leftAlone, Rgb{204, 204, 255}, 2)) << leftAlone;
            EXPECT_TRUE(near(rightAlone, Rgb{255, 204, 204}, 2)) << rightAlone;
            if (flatten)
                EXPECT_TRUE(near(both, leftAlone, 2) || near(both, rightAlone, 2))
                    << both << " between " << leftAlone << " and " << rightAlone;
            else
                EXPECT_TRUE(!near(both, leftAlone, 10) && !near(both, rightAlone, 10))
                    << both << " between " << leftAlone << " and " << rightAlone;
        }
    }
}

// A clip effect in a movie frame: its content shows only inside the mask drawing, and the mask itself not.
TEST_F(MovieExportTest, AClipEffectShowsItsContentOnlyInsideItsMask)
{
    CDopeSheetObj& scene = m_scene;
    scene.SetBackgroundColor(VS_RGBA(255, 255, 255, 255));
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    auto add = [&](AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent)
    {
        if (!scene.GetLevelPtr(level->GetLevelId()))
        {
            EXPECT_TRUE(scene.AddLevel(level, false));
        }
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
        order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()),
                            parent ? order->GetIdxFromLevelId(parent->GetLevelId()) : -1);
    };
    auto square = [&](char const* name, AS_DopeSheetLevelObj* parent, double half, CM_Rgba const& rgba)
    {
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(scene, name);
        add(level, parent);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, 2);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        auto* layer = new GR_Layer(drawing, GR_Layer::eBrushLayer);
        drawing->AppendLayer(layer);
        std::list<CM_ColorId_t> const ids =
            m_project->GetMainPaletteList()->GetOrAddColor(scene.GetDopeSheetId(), rgba);
        ASSERT_FALSE(ids.empty());
        GR_BezierPath2d path;
        std::vector<GR_Point2d> const corners{{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        for (std::size_t k = 0; k < corners.size(); ++k)
            path.Append(GR_Segment2d(corners[k], corners[(k + 1) % corners.size()]));
        // Counter-clockwise: the second side is inside.
        GR_StrokeData stroke;
        stroke.SetPath(path);
        stroke.SetColor(GR_StrokeData::SecondSide, GR_Color::CreateWith(ids.front()));
        layer->InsertStroke(stroke);
    };
    auto* clip = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(UT_String("Clip"), scene.GetNextLevelId(), new FX_ClipEffect()));
    add(clip, nullptr);
    square("Content", clip, 1500, CM_Rgba(0, 0, 255, 255));
    auto* maskGroup = AS_ParamGroupLevel::BuildLevel(UT_String("Mask"), scene.GetNextLevelId(),
                                                     AS_ParamGroupLevel::eEffectParameter);
    add(maskGroup, clip);
    square("MaskDrawing", maskGroup, 500, CM_Rgba(255, 0, 0, 255));
    AddCamera(scene, 2);

    AS_SceneExportIterator scenes;
    scenes.InitIterator(m_project.get(), AS_SceneExportIterator::eAllFrames);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_QuickTimeCanvas canvas;
    ASSERT_TRUE(canvas.Create(160, 120, 32));
    VL_DrawingView passed;
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, &passed);
    ASSERT_EQ(exporter.RenderFrame(0, nullptr), 0);
    // Along the middle row: blue where the mask lies (a third of the content's width), white elsewhere, and
    // never the mask's red.
    int left = -1;
    int right = -1;
    for (int x = 0; x < 160; ++x)
    {
        Rgb const c = PixelAt(canvas, x, 60);
        EXPECT_FALSE(c.r > 128 && c.b < 128) << x << " " << c;
        if (c == Rgb{0, 0, 255})
        {
            left = left < 0 ? x : left;
            right = x;
        }
    }
    ASSERT_GT(right - left, 5);
    EXPECT_EQ(PixelAt(canvas, 80, 60), (Rgb{0, 0, 255}));
    EXPECT_EQ(PixelAt(canvas, 80 - 2 * (right - left), 60), (Rgb{255, 255, 255}));
    EXPECT_EQ(PixelAt(canvas, 80 + 2 * (right - left), 60), (Rgb{255, 255, 255}));
}

TEST_F(MovieExportTest, TheSampleImageIsFrameZeroOfTheCurrentSceneAsTheCameraSeesIt)
{
    ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(3), 64, 48));
    AddCamera(m_scene, 3);
    m_scene.SetBackgroundColor(VS_RGBA(30, 60, 90, 255));
    CDopeSheetObj* second = scene_test::AddScene(*m_project, "Second");
    second->SetBackgroundColor(VS_RGBA(150, 120, 90, 255));
    AS_SceneExportIterator scenes;
    scenes.InitIterator(m_project.get(), AS_SceneExportIterator::eAllFrames);
    MMX_QuickTimeCanvas canvas;
    ASSERT_TRUE(canvas.Create(32, 24, 32));
    canvas.SetBackground(VS_RGBA(0, 0, 0, 255));
    canvas.BeginDraw(false, true, false);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter::GetSampleImage(scenes, &renderer, &canvas);
    // Frame 0's picture over the camera's whole frame.
    EXPECT_EQ(PixelAt(canvas, 16, 12), ColourOf(0, 0));
    EXPECT_EQ(PixelAt(canvas, 1, 1), ColourOf(0, 0));
}

TEST_F(MovieExportTest, AnExportRangeRendersItsFramesOnlyAndACancelAnswersUserCancelled)
{
    // New drawings begin on frames 0, 3, 4 and 8; frames 4 to 10 (1-based) keep 3, 4 and 8.
    ASSERT_TRUE(AddColourLevel(m_scene, 0, {0, 0, 0, 3, 4, 4, 4, 4, 8, 8}, 64, 48));
    AS_SceneExportIterator scenes = SheetExport(*m_project, AS_SceneExportIterator::eNewDrawings, 4, 10);
    MMX_QuickTimeCanvas canvas;
    ASSERT_TRUE(canvas.Create(64, 48, 32));
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
    EXPECT_EQ(exporter.GetView()->GetViewType(), VL_ViewType::eDrawingView);
    std::vector<std::pair<int, Rgb>> const expected = {
        {0, ColourOf(0, 3)}, {1, ColourOf(0, 4)}, {2, ColourOf(0, 8)}};
    for (auto const& [index, colour] : expected)
    {
        Rendered const rendered = Render(exporter, canvas, index);
        EXPECT_EQ(rendered.answer, 0);
        EXPECT_EQ(rendered.centre, colour) << "index " << index;
    }
    EXPECT_EQ(exporter.RenderFrame(3, nullptr), MMX_BitmapExporter::kEndOfFile);

    CountingProgress cancelled;
    cancelled.m_cancel = true;
    EXPECT_EQ(exporter.RenderFrame(0, &cancelled), MMX_BitmapExporter::kUserCanceled);
}

// The component's procedures reach the source by its reference: what the component asks is what a test asks.
int Ask(MMX_TrackSource& source, OSType property, void* value)
{
    return MMX_TrackSource::GetPropertyProc(&source, source.GetTrackID(), property, value);
}

struct Component
{
    explicit Component(OSType subtype) : instance(OpenMovieExportComponent(subtype)) {}
    ~Component() { CloseComponent(instance); }
    ComponentInstance instance;
};

TEST_F(MovieExportTest, TheVideoSourceAnswersItsDurationAndSettingsAndServesASecondPassFromItsCache)
{
    m_project->SettingsChanged(24, 640, 480);
    ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(48), 64, 48));
    AS_SceneExportIterator scenes = SheetExport(*m_project);
    Component movie(MMX_FourCC("MooV"));
    ASSERT_TRUE(movie.instance);
    MMX_VideoTrackSource source(movie.instance, 64, 48, 24, scenes, nullptr);

    MMX_TimeRecord duration;
    ASSERT_EQ(Ask(source, MMX_FourCC("dura"), &duration), 0);
    EXPECT_EQ(duration.value, 4799);
    EXPECT_EQ(duration.scale, 2400);
    bool configured = false;
    EXPECT_EQ(Ask(source, MMX_FourCC("ucfg"), &configured), 0);
    EXPECT_TRUE(configured);
    std::int32_t width = 0;
    EXPECT_EQ(Ask(source, MMX_FourCC("wdth"), &width), 0);
    EXPECT_EQ(width, 64 << 16);
    // The spatial settings in host order: codec type at 0, depth at 8, quality at 10.
    unsigned char spatial[14] = {};
    ASSERT_EQ(Ask(source, MMX_FourCC("sptl"), spatial), 0);
    std::uint32_t codec = 0;
    std::uint16_t depth = 0;
    std::memcpy(&codec, spatial, 4);
    std::memcpy(&depth, spatial + 8, 2);
    EXPECT_EQ(codec, MMX_FourCC("rle "));
    EXPECT_EQ(depth, 24);
    int unknown = 0;
    EXPECT_EQ(Ask(source, MMX_FourCC("zzzz"), &unknown), MMX_TrackSource::kParameterError);
    EXPECT_EQ(Ask(source, MMX_FourCC("ssrt"), &unknown), MMX_TrackSource::kParameterError);

    CountingProgress progress;
    source.SetProgress(&progress);
    std::vector<unsigned char> first;
    for (int f = 0; f < 8; ++f)
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
        EXPECT_EQ(params.actualTime, f * 100);
        EXPECT_EQ(params.durationPerSample, 100);
        EXPECT_EQ(params.descType, kVideo);
        if (f == 5)
            first.assign(static_cast<unsigned char const*>(params.dataPtr),
                         static_cast<unsigned char const*>(params.dataPtr) + params.dataSize);
    }
    EXPECT_EQ(source.GetRenderedFrames(), 8);
    for (UT_Progress* second : {static_cast<UT_Progress*>(&progress), static_cast<UT_Progress*>(nullptr)})
    {
        source.SetProgress(second);
        MovieExportGetDataParams params;
        params.requestedTime = 500;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
        EXPECT_EQ(source.GetRenderedFrames(), 8);
        ASSERT_EQ(params.dataSize, static_cast<long>(first.size()));
        EXPECT_EQ(std::memcmp(params.dataPtr, first.data(), first.size()), 0);
        EXPECT_NE(params.dataPtr, source.GetCanvas()->GetPixMap()->constBits());
        // Another frame between, so that frame 5 is asked anew.
        params.requestedTime = 600;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
    }
    EXPECT_EQ(progress.m_message.ToQString(), QString("Applying multi-pass encoding..."));
    progress.m_cancel = true;
    source.SetProgress(&progress);
    MovieExportGetDataParams cancelled;
    EXPECT_EQ(MMX_TrackSource::GetDataProc(&source, &cancelled), MMX_TrackSource::kUserCanceled);
}

// Every debug line written while it lives.
class DebugLines
{
public:
    DebugLines()
    {
        QLoggingCategory::setFilterRules("default.debug=true");
        s_lines = &m_lines;
        m_previous = qInstallMessageHandler(&Record);
    }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList All() const { return m_lines; }
    bool Has(QString const& start) const
    {
        return std::any_of(m_lines.begin(), m_lines.end(),
                           [&](QString const& l) { return l.startsWith(start); });
    }

private:
    static void Record(QtMsgType, QMessageLogContext const&, QString const& text)
    {
        if (s_lines)
            s_lines->push_back(text);
    }
    static inline QStringList* s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(MovieExportTest, AnUnwritableFrameCacheIsLoggedAndTheExportGoesOn)
{
    ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(3), 64, 48));
    AS_SceneExportIterator scenes = SheetExport(*m_project);
    // A temporary folder that cannot be made.
    test_support::ScopedTempRoot::SetTempFolder(UT_String("/proc/no-such-folder/"));
    Component movie(MMX_FourCC("MooV"));
    MMX_VideoTrackSource source(movie.instance, 64, 48, 24, scenes, nullptr);
    DebugLines const lines;
    for (int f = 0; f < 3; ++f)
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        EXPECT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
        EXPECT_EQ(params.dataPtr, source.GetCanvas()->GetPixMap()->constBits());
    }
    EXPECT_TRUE(lines.Has("Error! Cannot create the folder"));
    EXPECT_TRUE(lines.Has("Error! Cached bitmap for export was not written in file."));
    test_support::ScopedTempRoot::SetTempFolder(m_fixture.m_temp.Root());
}

TEST_F(MovieExportTest, TheCacheFolderIsPrivateAndGoesWithTheCache)
{
    QString folder;
    {
        MMX_CachedBitmap cache(16);
        unsigned char const bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
        ASSERT_TRUE(cache.SetBitmap(3, bytes));
        ASSERT_TRUE(cache.SetBitmap(3, bytes));
        folder = cache.GetCacheFolder().ToQString();
        EXPECT_EQ(QFile(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther), 0);
        EXPECT_EQ(QFile(cache.GetFilePath().ToQString()).size(), 16);
        unsigned char const* back = cache.GetBitmap(3);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::memcmp(back, bytes, 16), 0);
        EXPECT_EQ(cache.GetBitmap(4), nullptr);
    }
    EXPECT_FALSE(QFile::exists(folder));
}

// Frames of a movie's size go to the file on the cache's own thread: read back, shared or asked again, each
// gives its own bytes, and the file holds each written frame once.
TEST_F(MovieExportTest, LargeFramesWrittenAsideComeBackAsTheyWere)
{
    unsigned long const size = MMX_CachedBitmap::kWrittenAsideFrom + 4099;
    std::vector<std::vector<unsigned char>> frames(7, std::vector<unsigned char>(size));
    std::uint32_t state = 17;
    for (auto& frame : frames)
        for (unsigned char& byte : frame)
        {
            state = state * 1664525u + 1013904223u;
            byte = static_cast<unsigned char>(state >> 24);
        }
    QString file;
    {
        MMX_CachedBitmap cache(size);
        for (unsigned f = 0; f < 5; ++f)
            ASSERT_TRUE(cache.SetBitmap(f, frames[f].data())) << f;
        // Kept already: not written again, whatever the bytes.
        ASSERT_TRUE(cache.SetBitmap(3, frames[6].data()));
        ASSERT_TRUE(cache.ShareBitmap(5, 2));
        // A read in the middle of the writes, then more writes.
        unsigned char const* back = cache.GetBitmap(1);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::memcmp(back, frames[1].data(), size), 0);
        ASSERT_TRUE(cache.SetBitmap(6, frames[6].data()));
        for (unsigned f : {6u, 0u, 2u, 3u, 4u, 5u})
        {
            back = cache.GetBitmap(f);
            ASSERT_TRUE(back) << f;
            EXPECT_EQ(std::memcmp(back, frames[f == 5 ? 2 : f].data(), size), 0) << f;
        }
        EXPECT_EQ(cache.GetBitmap(9), nullptr);
        file = cache.GetFilePath().ToQString();
        EXPECT_EQ(QFile(file).size(), static_cast<qint64>(6 * size));
    }
    EXPECT_FALSE(QFile::exists(file));
}

// A frame the cache was never given is answered at once, even while the cache's thread is still writing
// another: a new frame's render does not wait for the last picture to reach the disk. The writer is held
// inside its write until the answer has come.
TEST_F(MovieExportTest, AFrameNeverKeptIsAnsweredWhileAWriteAsideIsUnderWay)
{
    unsigned long const size = MMX_CachedBitmap::kWrittenAsideFrom;
    std::vector<unsigned char> const bytes(size, 33);
    std::promise<void> entered;
    std::future<void> writing = entered.get_future();
    std::promise<void> release;
    std::shared_future<void> const released = release.get_future().share();
    std::atomic<bool> held{false};
    std::atomic<bool> stillHeld{false};
    struct Unwatch
    {
        ~Unwatch() { PL_SetFileChangeWatcherForTesting({}); }
    } const unwatch;
    PL_SetFileChangeWatcherForTesting(
        [&](unsigned long, PL_FileCall call)
        {
            if (call == PL_FileCall::eFlush && !held.exchange(true))
            {
                stillHeld = true;
                entered.set_value();
                released.wait_for(std::chrono::seconds(20));
                stillHeld = false;
            }
            return 0;
        });
    bool answeredWhileHeld = false;
    {
        MMX_CachedBitmap cache(size);
        ASSERT_TRUE(cache.SetBitmap(0, bytes.data()));
        ASSERT_EQ(writing.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(cache.GetBitmap(5), nullptr);
        answeredWhileHeld = stillHeld;
        release.set_value();
        // A frame that is kept waits for its write, then comes back whole.
        unsigned char const* back = cache.GetBitmap(0);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::memcmp(back, bytes.data(), size), 0);
    }
    EXPECT_TRUE(answeredWhileHeld) << "the answer waited for the write of another frame";
}

// A write that fails on the cache's thread (the file may not grow past two and a half frames) is logged;
// that frame and the ones after it are not kept, those before it still are, and nothing more is queued.
TEST_F(MovieExportTest, AFailedWriteAsideDropsThatFrameAndTheOnesAfterIt)
{
    unsigned long const size = MMX_CachedBitmap::kWrittenAsideFrom;
    std::vector<unsigned char> const first(size, 11);
    std::vector<unsigned char> const other(size, 22);
    DebugLines const lines;
    MMX_CachedBitmap cache(size);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = size * 5 / 2;
    auto const previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ASSERT_TRUE(cache.SetBitmap(0, first.data()));
    for (unsigned f = 1; f < 5; ++f)
        cache.SetBitmap(f, other.data());
    cache.WaitForWrites();
    bool const afterFailure = cache.SetBitmap(7, other.data());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(afterFailure);
    EXPECT_TRUE(cache.HasBitmap(0));
    EXPECT_TRUE(cache.HasBitmap(1));
    for (unsigned f : {2u, 3u, 4u, 7u})
        EXPECT_FALSE(cache.HasBitmap(f)) << f;
    EXPECT_EQ(cache.GetBitmap(2), nullptr);
    unsigned char const* back = cache.GetBitmap(0);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::memcmp(back, first.data(), size), 0);
    EXPECT_TRUE(lines.Has("Error! ")) << lines.All().join('\n').toStdString();
}

TEST_F(MovieExportTest, TheSoundSourceServesItsWholeDurationTheLastFramesSoundIncluded)
{
    SoundFolder const folder;
    ASSERT_TRUE(folder.IsValid());
    QString const tone = folder.Tone("tone.wav", 3.0, 44100, 16, 2);
    ASSERT_FALSE(tone.isEmpty());
    AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), m_scene.GetNextLevelId());
    ASSERT_GE(level->Import(Imported(tone, "tone.wav"), 0), 0);
    ASSERT_TRUE(m_scene.AddLevel(level, false));
    AS_SoundCol track;
    level->CollectSound(track, true, 0);
    ASSERT_FALSE(track.empty());

    Component movie(MMX_FourCC("MooV"));
    MMX_AudioTrackSource source(movie.instance, track, 47, 24);
    MMX_TimeRecord duration;
    ASSERT_EQ(Ask(source, MMX_FourCC("dura"), &duration), 0);
    EXPECT_EQ(duration.value, 88200);
    EXPECT_EQ(duration.scale, 44100);
    std::uint32_t rate = 0;
    ASSERT_EQ(Ask(source, MMX_FourCC("ssrt"), &rate), 0);
    EXPECT_EQ(rate, 44100u << 16);
    int unknown = 0;
    EXPECT_EQ(Ask(source, MMX_FourCC("sptl"), &unknown), MMX_TrackSource::kParameterError);

    // Pulled as the component pulls it: every sample up to 88199, then the end.
    std::int64_t t = 0;
    std::int64_t nonSilentTail = 0;
    for (;;)
    {
        MovieExportGetDataParams params;
        params.requestedTime = t;
        int const answer = MMX_TrackSource::GetDataProc(&source, &params);
        if (answer == MMX_TrackSource::kEndOfData)
            break;
        ASSERT_EQ(answer, 0);
        ASSERT_EQ(params.descType, kSound);
        ASSERT_GT(params.actualSampleCount, 0);
        auto const* samples = static_cast<short const*>(params.dataPtr);
        for (long i = 0; i < params.actualSampleCount; ++i)
            if (t + i >= 86362 && samples[i * 2] != 0)
                ++nonSilentTail;
        t += params.actualSampleCount;
    }
    EXPECT_EQ(t, 88200);
    // The tone plays through the last frame.
    EXPECT_GT(nonSilentTail, 1500);
    MovieExportGetDataParams last;
    last.requestedTime = 88199;
    EXPECT_EQ(MMX_TrackSource::GetDataProc(&source, &last), 0);
    EXPECT_EQ(last.actualSampleCount, 1);
}

TEST_F(MovieExportTest, ThePanningSourceStepsAcrossTheStripAndComposesWhatItsWindowNeeds)
{
    ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(100), 64, 48));
    AS_SceneExportIterator scenes = SheetExport(*m_project);
    Component movie(MMX_FourCC("MooV"));
    // 640 × 315 / 480 − 20 = 400 wide pictures, 315 − 60 high.
    MMX_PanningVideoTrackSource source(movie.instance, 640, 480, 640, 315, 24, 240, scenes, nullptr);
    EXPECT_EQ(source.GetPictureWidth(), 400);
    EXPECT_EQ(source.GetPictureHeight(), 255);
    EXPECT_EQ(source.GetPeriod(), 470);
    EXPECT_DOUBLE_EQ(source.GetPanStep(), (47000.0 - 640.0) / 240.0);
    EXPECT_EQ(source.NeededImages(0), (std::vector<int>{0, 1}));
    MMX_TimeRecord duration;
    ASSERT_EQ(Ask(source, MMX_FourCC("dura"), &duration), 0);
    EXPECT_EQ(duration.value, 23999);
    EXPECT_EQ(duration.scale, 2400);

    MovieExportGetDataParams params;
    ASSERT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
    EXPECT_EQ(source.LoadedImages(), (std::vector<int>{0, 1}));
    MMX_QuickTimeCanvas* composed = source.GetComposedImage()->GetCanvas();
    ASSERT_TRUE(composed);
    // Offset 0: the first picture's border starts at the left edge, its picture 10 pixels in.
    EXPECT_EQ(PixelAt(*composed, 5, 100), (Rgb{0, 0, 0}));
    EXPECT_EQ(PixelAt(*composed, 200, 157), ColourOf(0, 0));
    EXPECT_EQ(PixelAt(*composed, 470 + 100, 157), ColourOf(0, 1));
    params.requestedTime = 100 * 100;
    ASSERT_EQ(MMX_TrackSource::GetDataProc(&source, &params), 0);
    EXPECT_EQ(source.LoadedImages().front(), static_cast<int>(100 * source.GetPanStep()) / 470);
    params.requestedTime = 240 * 100;
    EXPECT_EQ(MMX_TrackSource::GetDataProc(&source, &params), MMX_TrackSource::kEndOfData);
}

// Pictures of one colour each, as the strip takes them.
std::unique_ptr<MMX_QuickTimeCanvas> Plain(int width, int height, Rgb colour)
{
    auto canvas = std::make_unique<MMX_QuickTimeCanvas>();
    canvas->Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 32);
    canvas->SetBackground(VS_RGBA(colour.r, colour.g, colour.b, 255));
    canvas->BeginDraw(false, true, false);
    return canvas;
}

TEST(MMX_QuickTimeCanvas, TheStripHasWhiteMarginsBlackBordersWhiteGapsAndBlackAfterTheLastPicture)
{
    // Pictures 6 × 4 with margin 2, border 1 and gap 3: period 11; the canvas 30 × 10 starts 4 pixels
    // into the first period.
    Rgb const red{200, 0, 0};
    Rgb const green{0, 200, 0};
    auto first = Plain(6, 4, red);
    auto second = Plain(6, 4, green);
    QMap<int, SR_BitMapCanvas*> images;
    images.insert(0, first.get());
    images.insert(1, second.get());
    MMX_QuickTimeCanvas strip;
    ASSERT_TRUE(strip.Create(30, 10, 32));
    strip.ComposePanningImage(images, 4, 3, 2, 1);
    Rgb const white{255, 255, 255};
    Rgb const black{0, 0, 0};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
        {
            Rgb expected;
            int const w = (x + 4) % 11;
            int const image = (x + 4) / 11;
            if (y < 2 || y >= 8)
                expected = white;
            else if (image >= 2)
                expected = black;
            else if (w >= 8)
                expected = white;
            else if (w < 1 || w >= 7 || y < 3 || y >= 7)
                expected = black;
            else
                expected = image == 0 ? red : green;
            ASSERT_EQ(PixelAt(strip, x, y), expected) << x << ", " << y;
        }
}

// ---- real movies -----------------------------------------------------------------------------------------

QString Run(QString const& program, QStringList const& arguments, QByteArray* out = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return "timeout";
    if (out)
        *out = process.readAllStandardOutput();
    return process.exitCode() == 0 ? QString() : QString::fromUtf8(process.readAllStandardError());
}

// ffprobe's answer for one stream, as key=value lines.
std::map<QString, QString> Probe(QString const& file, char const* stream, bool countFrames)
{
    QStringList arguments = {"-v",
                             "error",
                             "-select_streams",
                             stream,
                             "-show_entries",
                             "stream=codec_name,width,height,nb_read_frames,duration,sample_rate,duration_ts,"
                             "nb_frames:format=duration",
                             "-of",
                             "default=noprint_wrappers=1"};
    if (countFrames)
        arguments.prepend("-count_frames");
    arguments << file;
    QByteArray out;
    std::map<QString, QString> values;
    if (!Run("ffprobe", arguments, &out).isEmpty())
        return values;
    for (QString const& line : QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts))
        if (int const at = line.indexOf('='); at > 0)
            values[line.left(at)] = line.mid(at + 1);
    return values;
}

// What ffmpeg decodes a movie's pictures to, as RGB bytes.
QByteArray DecodedPictures(QString const& file)
{
    QByteArray out;
    if (!Run("ffmpeg", {"-v", "error", "-i", file, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &out)
             .isEmpty())
        return {};
    return out;
}

QByteArray DecodedSound(QString const& file)
{
    QByteArray out;
    if (!Run("ffmpeg", {"-v", "error", "-i", file, "-vn", "-f", "s16le", "-ac", "2", "-ar", "44100", "-"},
             &out)
             .isEmpty())
        return {};
    return out;
}

class RealMovieTest : public MovieExportTest
{
protected:
    static constexpr int kW = 640;
    static constexpr int kH = 480;

    void SetUp() override
    {
        m_project->SettingsChanged(24, 640, 480);
        ASSERT_TRUE(AddColourLevel(m_scene, 0, Each(48), kW, kH));
        m_tone = m_folder.Tone("tone.wav", 2.0, 44100, 16, 2);
        ASSERT_FALSE(m_tone.isEmpty());
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), m_scene.GetNextLevelId());
        ASSERT_GE(level->Import(Imported(m_tone, "tone.wav"), 0), 0);
        ASSERT_TRUE(m_scene.AddLevel(level, false));
        level->CollectSound(m_track, true, 0);
    }

    // Exports the scene through the component as the exporter does, with the codec type and depth.
    int Export(OSType subtype, OSType codec, int depth, QString const& file)
    {
        Component component(subtype);
        QT_AtomContainer settings;
        MovieExportGetSettingsAsAtomContainer(component.instance, settings);
        if (std::vector<unsigned char>* spatial = settings.Find(kVideo, MMX_FourCC("sptl")))
        {
            MMX_WriteBig32(spatial->data(), codec);
            MMX_WriteBig16(spatial->data() + 8, static_cast<std::uint16_t>(depth));
        }
        MovieExportSetSettingsFromAtomContainer(component.instance, settings);
        AS_SceneExportIterator scenes =
            SheetExport(*m_project, AS_SceneExportIterator::eAllFrames, -1, -1, false);
        MMX_VideoTrackSource video(component.instance, kW, kH, depth, scenes, nullptr);
        MMX_AudioTrackSource sound(component.instance, m_track, scenes.GetTotalNbOfFrames() - 1, 24);
        int error = MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                             &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc,
                                             &video);
        if (error)
            return error;
        error = MovieExportAddDataSource(component.instance, kSound, 44100, &sound.GetTrackID(),
                                         &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc,
                                         &sound);
        if (error)
            return error;
        return MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file)));
    }

    // Our own render of every frame, as RGB bytes.
    QByteArray OurPictures()
    {
        AS_SceneExportIterator scenes =
            SheetExport(*m_project, AS_SceneExportIterator::eAllFrames, -1, -1, false);
        MMX_QuickTimeCanvas canvas;
        canvas.Create(kW, kH, 32);
        SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
        MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
        QByteArray rgb;
        for (int f = 0; exporter.RenderFrame(f, nullptr) == 0; ++f)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                {
                    Rgb const c = PixelAt(canvas, x, y);
                    rgb.append(static_cast<char>(c.r))
                        .append(static_cast<char>(c.g))
                        .append(static_cast<char>(c.b));
                }
        return rgb;
    }

    SoundFolder m_folder;
    QString m_tone;
    AS_SoundCol m_track;
};

double Psnr(QByteArray const& a, QByteArray const& b)
{
    double error = 0.0;
    for (qsizetype i = 0; i < a.size(); ++i)
    {
        double const d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
        error += d * d;
    }
    error /= static_cast<double>(a.size());
    return error == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / error);
}

TEST_F(RealMovieTest, AnAnimationMovieHoldsEveryFrameExactlyAndTheWholeSound)
{
    QString const file = m_folder.Path("scene with 'quotes' $(x).mov");
    ASSERT_EQ(Export(MMX_FourCC("MooV"), MMX_FourCC("rle "), 24, file), 0);
    std::map<QString, QString> video = Probe(file, "v:0", true);
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["nb_read_frames"], "48");
    EXPECT_EQ(video["width"], "640");
    EXPECT_EQ(video["height"], "480");
    EXPECT_NEAR(video["duration"].toDouble(), 2.0, 1e-3);
    std::map<QString, QString> sound = Probe(file, "a:0", false);
    EXPECT_EQ(sound["codec_name"], "pcm_s16be");
    EXPECT_EQ(sound["sample_rate"], "44100");
    EXPECT_EQ(sound["duration_ts"], "88200");
    EXPECT_EQ(DecodedSound(file).size(), 88200 * 4);
    QByteArray const decoded = DecodedPictures(file);
    QByteArray const ours = OurPictures();
    ASSERT_EQ(ours.size(), 48 * kW * kH * 3);
    // The same bytes as ffmpeg's own frame digests would show, compared whole.
    EXPECT_TRUE(decoded == ours);
}

TEST_F(RealMovieTest, AnH264MovieIsCloseToTheRendersAndCarriesItsSoundAsAac)
{
    QString const file = m_folder.Path("scene.m4v");
    ASSERT_EQ(Export(MMX_FourCC("M4V "), MMX_FourCC("avc1"), 24, file), 0);
    std::map<QString, QString> video = Probe(file, "v:0", true);
    EXPECT_EQ(video["codec_name"], "h264");
    EXPECT_EQ(video["nb_read_frames"], "48");
    EXPECT_EQ(video["width"], "640");
    EXPECT_EQ(video["height"], "480");
    EXPECT_NEAR(video["duration"].toDouble(), 2.0, 1e-3);
    EXPECT_EQ(Probe(file, "a:0", false)["codec_name"], "aac");
    QByteArray const decoded = DecodedPictures(file);
    QByteArray const ours = OurPictures();
    ASSERT_EQ(decoded.size(), ours.size());
    EXPECT_GE(Psnr(decoded, ours), 35.0);
}

TEST_F(RealMovieTest, TheOtherFileTypesAreWrittenAndAFailedExportLeavesNoFile)
{
    struct Case
    {
        OSType subtype;
        OSType codec;
        char const* name;
        char const* codecName;
    };
    std::vector<Case> const cases = {
        {MMX_FourCC("VfW "), MMX_FourCC("cvid"), "scene.avi", "cinepak"},
        {MMX_FourCC("MooV"), MMX_FourCC("jpeg"), "jpeg.mov", "mjpeg"},
        {MMX_FourCC("MooV"), MMX_FourCC("png "), "png.mov", "png"},
        {MMX_FourCC("dvc!"), MMX_FourCC("dvc "), "scene.dv", "dvvideo"},
    };
    for (Case const& c : cases)
    {
        QString const file = m_folder.Path(c.name);
        ASSERT_EQ(Export(c.subtype, c.codec, 24, file), 0) << c.name;
        EXPECT_EQ(Probe(file, "v:0", false)["codec_name"], c.codecName) << c.name;
    }
    ASSERT_EQ(Export(MMX_FourCC("grex"), MMX_FourCC("png "), 24, m_folder.Path("frames.png")), 0);
    EXPECT_TRUE(QFile::exists(m_folder.Path("frames0001.png")));
    EXPECT_TRUE(QFile::exists(m_folder.Path("frames0048.png")));
    EXPECT_FALSE(QFile::exists(m_folder.Path("frames0049.png")));
    // A folder that does not exist: nothing is written, and the answer says so.
    QString const nowhere = m_folder.Path("missing/scene.mov");
    EXPECT_NE(Export(MMX_FourCC("MooV"), MMX_FourCC("rle "), 24, nowhere), 0);
    EXPECT_FALSE(QFile::exists(nowhere));
}

// Exports encode on a thread of their own unless a test says otherwise; this puts the default back.
struct EncodingAside
{
    explicit EncodingAside(bool aside) { MMX_SetMovieExportEncodesAside(aside); }
    ~EncodingAside() { MMX_SetMovieExportEncodesAside(true); }
};

QByteArray Contents(QString const& file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Held pictures, as animation is mostly drawn: a level of gradients whose cells hold each picture a few
// frames, under a level that shows a picture of its own on two frames only (its other cells are empty).
class HeldPicturesTest : public MovieExportTest
{
protected:
    static constexpr int kW = 160;
    static constexpr int kH = 120;

    void SetUp() override
    {
        m_project->SettingsChanged(24, kW, kH);
        ASSERT_TRUE(AddGradientLevel({0, 0, 0, 1, 1, 1, 1, 1, 2, 3, 3, 3, 3, 4, 4, 4}, 0));
        ASSERT_TRUE(AddGradientLevel({-1, -1, -1, -1, -1, -1, 7, 7, -1, -1, -1, -1, -1, -1, -1, -1}, 1));
    }

    // pictures[f] names frame f's picture, -1 an empty cell; gradients that differ from picture to picture
    // and from level to level, so that a stale picture shows in every row.
    AS_BitmapLevelObj* AddGradientLevel(std::vector<int> const& pictures, int seed)
    {
        std::vector<DopeSheetLevelId> ids;
        std::vector<AS_CommonLevelId> shared;
        auto* level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
            &m_scene, 1, UT_String("Gradients"), AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing),
            static_cast<int>(pictures.size()), ids, shared));
        if (!level)
            return nullptr;
        level->CreateCells(0, false, static_cast<int>(pictures.size()));
        std::map<int, DopeSheetDrawingId> made;
        for (std::size_t f = 0; f < pictures.size(); ++f)
        {
            int const picture = pictures[f];
            if (picture < 0)
                continue;
            if (!made.count(picture))
            {
                unsigned const stride = kW * 3u;
                auto* bits = new unsigned char[static_cast<std::size_t>(stride) * kH];
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x)
                    {
                        unsigned char* p = bits + static_cast<std::size_t>(y) * stride + x * 3u;
                        p[0] = static_cast<unsigned char>(x + 40 * picture);
                        p[1] = static_cast<unsigned char>(2 * y + 90 * seed);
                        p[2] = static_cast<unsigned char>((x + y) / 2 + 25 * picture);
                    }
                DopeSheetDrawingId const id = level->CreateDrawing();
                level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(
                    new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(bits, kW, kH, stride, true))));
                made[picture] = id;
            }
            level->SetCellDrawingId(made[picture], static_cast<int>(f));
        }
        return level;
    }

    AS_SceneExportIterator Scenes()
    {
        return SheetExport(*m_project, AS_SceneExportIterator::eAllFrames, -1, -1, false);
    }

    // Frame f rendered on its own, by an exporter that has rendered nothing before: the canvas's bytes.
    std::vector<unsigned char> RenderedAlone(int f)
    {
        AS_SceneExportIterator const scenes = Scenes();
        MMX_QuickTimeCanvas canvas;
        canvas.Create(kW, kH, 32);
        SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
        MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
        if (exporter.RenderFrame(f, nullptr) != 0)
            return {};
        QImage const* image = canvas.GetPixMap();
        return {image->constBits(), image->constBits() + image->sizeInBytes()};
    }

    // Every frame rendered on its own, as RGB bytes.
    QByteArray EachRenderedAlone()
    {
        QByteArray rgb;
        for (int f = 0; f < 16; ++f)
        {
            std::vector<unsigned char> const bytes = RenderedAlone(f);
            MMX_QuickTimeCanvas canvas;
            canvas.Create(kW, kH, 32);
            QImage const* image = canvas.GetPixMap();
            std::memcpy(const_cast<uchar*>(image->constBits()), bytes.data(),
                        std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(image->sizeInBytes())));
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                {
                    Rgb const c = PixelAt(canvas, x, y);
                    rgb.append(static_cast<char>(c.r))
                        .append(static_cast<char>(c.g))
                        .append(static_cast<char>(c.b));
                }
        }
        return rgb;
    }

    SoundFolder m_folder;
};

TEST_F(HeldPicturesTest, AnAnimationMovieOfHeldPicturesHasEveryFrameAsItsOwnRenderShowsIt)
{
    QString const file = m_folder.Path("held.mov");
    AS_SceneExportIterator scenes = Scenes();
    ASSERT_EQ(scenes.GetTotalNbOfFrames(), 16);
    Component component(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
    ASSERT_EQ(MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                       &MMX_TrackSource::GetPropertyProc, &MMX_TrackSource::GetDataProc,
                                       &video),
              0);
    ASSERT_EQ(MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file))), 0);

    // One render for each run of frames that show the same drawings.
    EXPECT_EQ(video.GetRenderedFrames(), 6);

    // The frame digests of this very movie as it was written when every frame was rendered.
    QByteArray digests;
    ASSERT_EQ(
        mmx_movie_export_test::Run("ffmpeg", {"-v", "error", "-i", file, "-f", "framemd5", "-"}, &digests),
        QString());
    QFile reference(QStringLiteral(ZVS_TEST_DATA_DIR "/held.framemd5"));
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    // The muxer's version line aside.
    auto const lines = [](QByteArray const& text)
    {
        QStringList kept = QString::fromUtf8(text).split('\n');
        kept.removeIf([](QString const& line) { return line.startsWith("#software"); });
        return kept;
    };
    EXPECT_EQ(lines(digests), lines(reference.readAll()));
    EXPECT_TRUE(DecodedPictures(file) == EachRenderedAlone());

    // A pass after the export gets each frame's own bytes, the held frames' too, and a frame asked twice in
    // a row its own bytes again.
    for (int f : {2, 6, 6, 7, 8, 15})
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&video, &params), 0);
        std::vector<unsigned char> const alone = RenderedAlone(f);
        ASSERT_EQ(params.dataSize, static_cast<long>(alone.size()));
        EXPECT_EQ(std::memcmp(params.dataPtr, alone.data(), alone.size()), 0) << "frame " << f;
    }
}

// The frame caches' files there are now, in the cache folder and the folders under it.
int FrameCacheFiles()
{
    int files = 0;
    QDirIterator found(UT_Cache::GetGeneralCacheFolder().ToQString(), {"*.bit"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (found.hasNext())
    {
        found.next();
        ++files;
    }
    return files;
}

int g_singlePassRequests = 0;
int g_mostCacheFiles = 0;

// The video source's answers, with what the component said of each request and the cache files seen.
int GetDataWatchingTheCache(void* source, MovieExportGetDataParams* params)
{
    if (params->requestFlags & kMMX_RequestSinglePass)
        ++g_singlePassRequests;
    int const answer = MMX_TrackSource::GetDataProc(source, params);
    g_mostCacheFiles = std::max(g_mostCacheFiles, FrameCacheFiles());
    return answer;
}

TEST_F(HeldPicturesTest, TheComponentsSinglePassWritesNoFrameCacheWhileAPassThatMayComeBackKeepsOne)
{
    g_singlePassRequests = 0;
    g_mostCacheFiles = 0;
    ASSERT_EQ(FrameCacheFiles(), 0);
    AS_SceneExportIterator scenes = Scenes();
    Component component(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
    ASSERT_EQ(MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                       &MMX_TrackSource::GetPropertyProc, &GetDataWatchingTheCache, &video),
              0);
    ASSERT_EQ(MovieExportFromProceduresToDataRef(component.instance,
                                                 PL_FileSpec(UT_String(m_folder.Path("once.mov")))),
              0);
    // Each of the 16 frames asked once, as the single pass it is: no frame went to a file.
    EXPECT_EQ(g_singlePassRequests, 16);
    EXPECT_EQ(g_mostCacheFiles, 0);
    EXPECT_EQ(video.GetCache(), nullptr);
    EXPECT_EQ(video.GetRenderedFrames(), 6);

    // A requester that says nothing may come back: its frames are kept, and a frame asked again (with
    // another between, so that the canvas holds another picture) comes from the cache unrendered.
    std::vector<unsigned char> first;
    for (int f : {2, 9, 2})
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&video, &params), 0);
        auto const* bytes = static_cast<unsigned char const*>(params.dataPtr);
        if (first.empty())
            first.assign(bytes, bytes + params.dataSize);
        else if (f == 2)
        {
            ASSERT_EQ(params.dataSize, static_cast<long>(first.size()));
            EXPECT_EQ(std::memcmp(bytes, first.data(), first.size()), 0);
            EXPECT_NE(params.dataPtr, video.GetCanvas()->GetPixMap()->constBits());
        }
    }
    EXPECT_EQ(video.GetRenderedFrames(), 8);
    ASSERT_NE(video.GetCache(), nullptr);
    EXPECT_TRUE(video.GetCache()->HasBitmap(2));
    EXPECT_EQ(FrameCacheFiles(), 1);
}

int g_repeats = 0;

// The video source's answers, the repeated ones counted.
int GetDataCountingRepeats(void* source, MovieExportGetDataParams* params)
{
    int const answer = MMX_TrackSource::GetDataProc(source, params);
    if (params->sampleFlags & kMMX_SampleRepeatsLast)
        ++g_repeats;
    return answer;
}

// The video source's answers with the repeat flag hidden: the component converts every sample anew.
int GetDataWithoutRepeats(void* source, MovieExportGetDataParams* params)
{
    int const answer = MMX_TrackSource::GetDataProc(source, params);
    params->sampleFlags &= ~kMMX_SampleRepeatsLast;
    return answer;
}

TEST_F(HeldPicturesTest, HeldPicturesConvertedOnceGiveTheSameFileAsEveryPictureConverted)
{
    struct Case
    {
        OSType subtype;
        OSType codec;
        char const* name;
    };
    std::vector<Case> const cases = {
        {MMX_FourCC("MooV"), MMX_FourCC("rle "), "held.mov"},
        {MMX_FourCC("M4V "), MMX_FourCC("avc1"), "held.m4v"},
        // DV repeats pictures to its own rate and size.
        {MMX_FourCC("dvc!"), MMX_FourCC("dvc "), "held.dv"},
    };
    for (Case const& c : cases)
    {
        std::vector<QByteArray> files;
        g_repeats = 0;
        for (MovieExportGetDataProc const proc : {&GetDataCountingRepeats, &GetDataWithoutRepeats})
        {
            Component component(c.subtype);
            QT_AtomContainer settings;
            MovieExportGetSettingsAsAtomContainer(component.instance, settings);
            if (std::vector<unsigned char>* spatial = settings.Find(kVideo, MMX_FourCC("sptl")))
                MMX_WriteBig32(spatial->data(), c.codec);
            MovieExportSetSettingsFromAtomContainer(component.instance, settings);
            AS_SceneExportIterator scenes = Scenes();
            MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
            ASSERT_EQ(MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                               &MMX_TrackSource::GetPropertyProc, proc, &video),
                      0);
            QString const file = m_folder.Path(c.name);
            ASSERT_EQ(MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file))), 0)
                << c.name;
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            files.push_back(written.readAll());
            written.close();
            QFile::remove(file);
        }
        // 16 frames in 6 runs: 10 of them repeat the frame before.
        EXPECT_EQ(g_repeats, 10) << c.name;
        EXPECT_FALSE(files[0].isEmpty()) << c.name;
        EXPECT_TRUE(files[0] == files[1]) << c.name;
    }
}

// The video source's answers until frame 9, where it runs out of memory.
int GetDataFailingAtFrame9(void* source, MovieExportGetDataParams* params)
{
    if (params->requestedTime >= 900)
        return MMX_TrackSource::kMemoryFull;
    return MMX_TrackSource::GetDataProc(source, params);
}

TEST_F(HeldPicturesTest, ASourceFailingMidwayEndsTheExportWithItsAnswerAndNoFile)
{
    QString const file = m_folder.Path("failed.mov");
    AS_SceneExportIterator scenes = Scenes();
    Component component(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
    ASSERT_EQ(MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                       &MMX_TrackSource::GetPropertyProc, &GetDataFailingAtFrame9, &video),
              0);
    EXPECT_EQ(MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file))),
              MMX_TrackSource::kMemoryFull);
    EXPECT_FALSE(QFile::exists(file));
}

// A 44.1 kHz 16-bit stereo sine of the given length as a WAV file, written here rather than by a program
// (a child process would hide this test's threads from the thread checker).
QString WriteTone(QString const& file, double seconds)
{
    auto const frames = static_cast<std::uint32_t>(seconds * 44100.0);
    QByteArray wav;
    auto const put32 = [&](std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            wav.append(static_cast<char>(v >> (8 * i)));
    };
    auto const put16 = [&](std::uint16_t v)
    {
        wav.append(static_cast<char>(v));
        wav.append(static_cast<char>(v >> 8));
    };
    wav.append("RIFF");
    put32(36 + frames * 4);
    wav.append("WAVEfmt ");
    put32(16);
    put16(1);
    put16(2);
    put32(44100);
    put32(44100 * 4);
    put16(4);
    put16(16);
    wav.append("data");
    put32(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i)
    {
        auto const v =
            static_cast<std::int16_t>(std::lround(12000.0 * std::sin(i * 2.0 * M_PI * 440.0 / 44100.0)));
        put16(static_cast<std::uint16_t>(v));
        put16(static_cast<std::uint16_t>(-v));
    }
    QFile out(file);
    return out.open(QIODevice::WriteOnly) && out.write(wav) == wav.size() ? file : QString();
}

TEST_F(HeldPicturesTest, EncodingBesideTheRendersWritesTheSameFilesAsEncodingInTurn)
{
    QString const tone = WriteTone(m_folder.Path("tone.wav"), 16.0 / 24.0);
    ASSERT_FALSE(tone.isEmpty());
    AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), m_scene.GetNextLevelId());
    ASSERT_GE(level->Import(Imported(tone, "tone.wav"), 0), 0);
    ASSERT_TRUE(m_scene.AddLevel(level, false));
    AS_SoundCol track;
    level->CollectSound(track, true, 0);

    struct Case
    {
        OSType subtype;
        OSType codec;
        char const* name;
    };
    std::vector<Case> const cases = {
        {MMX_FourCC("MooV"), MMX_FourCC("rle "), "held.mov"},
        {MMX_FourCC("M4V "), MMX_FourCC("avc1"), "held.m4v"},
        {MMX_FourCC("grex"), MMX_FourCC("png "), "held.png"},
    };
    for (Case const& c : cases)
    {
        QByteArray written[2];
        for (bool const aside : {true, false})
        {
            EncodingAside const encoding(aside);
            Component component(c.subtype);
            QT_AtomContainer settings;
            MovieExportGetSettingsAsAtomContainer(component.instance, settings);
            if (std::vector<unsigned char>* spatial = settings.Find(kVideo, MMX_FourCC("sptl")))
                MMX_WriteBig32(spatial->data(), c.codec);
            MovieExportSetSettingsFromAtomContainer(component.instance, settings);
            AS_SceneExportIterator scenes = Scenes();
            MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
            MMX_AudioTrackSource sound(component.instance, track, scenes.GetTotalNbOfFrames() - 1, 24);
            ASSERT_EQ(MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                               &MMX_TrackSource::GetPropertyProc,
                                               &MMX_TrackSource::GetDataProc, &video),
                      0);
            ASSERT_EQ(MovieExportAddDataSource(component.instance, kSound, 44100, &sound.GetTrackID(),
                                               &MMX_TrackSource::GetPropertyProc,
                                               &MMX_TrackSource::GetDataProc, &sound),
                      0);
            QString const file = m_folder.Path(c.name);
            ASSERT_EQ(MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file))), 0)
                << c.name;
            QByteArray& bytes = written[aside ? 0 : 1];
            if (c.subtype == MMX_FourCC("grex"))
                for (int f = 1; f <= 16; ++f)
                {
                    QString const image = m_folder.Path(QString("held%1.png").arg(f, 4, 10, QChar('0')));
                    bytes += Contents(image);
                    QFile::remove(image);
                }
            else
                bytes = Contents(file);
            QFile::remove(file);
        }
        EXPECT_GT(written[0].size(), 16 * 1000) << c.name;
        EXPECT_TRUE(written[0] == written[1]) << c.name;
    }
}

// The video source's answers until frame 9, where the user cancels.
int GetDataCancelledAtFrame9(void* source, MovieExportGetDataParams* params)
{
    if (params->requestedTime >= 900)
        return -128;
    return MMX_TrackSource::GetDataProc(source, params);
}

TEST_F(HeldPicturesTest, AFailedWriteOrACancelMidwayEndsTheExportWithItsAnswerAndNoFile)
{
    QString const file = m_folder.Path("stopped.mov");
    auto const exportMovie = [&](MovieExportGetDataProc proc)
    {
        AS_SceneExportIterator scenes = Scenes();
        Component component(MMX_FourCC("MooV"));
        MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
        if (int const error = MovieExportAddDataSource(component.instance, kVideo, 2400, &video.GetTrackID(),
                                                       &MMX_TrackSource::GetPropertyProc, proc, &video))
            return error;
        return MovieExportFromProceduresToDataRef(component.instance, PL_FileSpec(UT_String(file)));
    };
    for (bool const aside : {true, false})
    {
        EncodingAside const encoding(aside);
        // The file may not grow past 16 KiB (the movie is some 200 KiB): the muxer's writes fail midway.
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 16 * 1024;
        auto const previous = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        int const failed = exportMovie(&MMX_TrackSource::GetDataProc);
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_EQ(failed, -36) << "aside " << aside;
        EXPECT_FALSE(QFile::exists(file)) << "aside " << aside;

        EXPECT_EQ(exportMovie(&GetDataCancelledAtFrame9), -128) << "aside " << aside;
        EXPECT_FALSE(QFile::exists(file)) << "aside " << aside;
        // Nothing of either stays in the way of the next export.
        EXPECT_EQ(exportMovie(&MMX_TrackSource::GetDataProc), 0) << "aside " << aside;
        EXPECT_GT(QFile(file).size(), 16 * 1024) << "aside " << aside;
        QFile::remove(file);
    }
}

TEST_F(HeldPicturesTest, AtAMoviesSizeASecondPassGetsEachFramesBytesFromTheCache)
{
    // 640 x 480 frames go to the cache on its own thread while the next picture renders.
    constexpr int kMovieW = 640;
    constexpr int kMovieH = 480;
    ASSERT_GE(static_cast<unsigned long>(kMovieW) * kMovieH * 4, MMX_CachedBitmap::kWrittenAsideFrom);
    AS_SceneExportIterator scenes = Scenes();
    Component component(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component.instance, kMovieW, kMovieH, 24, scenes, nullptr);
    std::vector<std::vector<unsigned char>> firstPass;
    for (int f = 0; f < 16; ++f)
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&video, &params), 0);
        auto const* bytes = static_cast<unsigned char const*>(params.dataPtr);
        firstPass.emplace_back(bytes, bytes + params.dataSize);
    }
    EXPECT_EQ(video.GetRenderedFrames(), 6);
    // Frame 15, asked again right after the first pass, would come from the canvas still showing it.
    for (int f : {0, 15, 6, 7, 8, 2, 2})
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&video, &params), 0);
        ASSERT_EQ(params.dataSize, static_cast<long>(firstPass[static_cast<std::size_t>(f)].size()));
        EXPECT_EQ(std::memcmp(params.dataPtr, firstPass[static_cast<std::size_t>(f)].data(),
                              firstPass[static_cast<std::size_t>(f)].size()),
                  0)
            << "frame " << f;
        EXPECT_NE(params.dataPtr, video.GetCanvas()->GetPixMap()->constBits()) << "frame " << f;
    }
    EXPECT_EQ(video.GetRenderedFrames(), 6);
}

TEST_F(HeldPicturesTest, AsTheCameraSeesTheSceneEveryFrameIsRendered)
{
    // The camera's view may move from frame to frame whatever the cells hold: no frame is taken for the last.
    AddCamera(m_scene, 16);
    AS_SceneExportIterator scenes;
    scenes.InitIterator(m_project.get(), AS_SceneExportIterator::eAllFrames);
    ASSERT_TRUE(scenes.InScenePlanning());
    Component component(MMX_FourCC("MooV"));
    MMX_VideoTrackSource video(component.instance, kW, kH, 24, scenes, nullptr);
    for (int f = 0; f < 16; ++f)
    {
        MovieExportGetDataParams params;
        params.requestedTime = f * 100;
        ASSERT_EQ(MMX_TrackSource::GetDataProc(&video, &params), 0);
        EXPECT_FALSE(params.sampleFlags & kMMX_SampleRepeatsLast) << "frame " << f;
    }
    EXPECT_EQ(video.GetRenderedFrames(), 16);
}

} // namespace
} // namespace mmx_movie_export_test
