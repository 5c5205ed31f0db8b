// The brush's release on a dense drawing in a 1440 x 900 OpenGL view: from the button-up of a 200-point
// stroke to its new layer drawn (glFinish), beside its two references run on the same stroke: the same new
// layer's batch alone (the drawing access's CreateLayerAbove of the traced outlines) and potrace tracing the
// same mask. The drawing is the 10,000-stroke one of the vector-edit benchmark: short brush arcs over
// 1920 x 1080 in one layer, every fourth filled. The goal is a release of at most twice the two references
// together; the counters give the three mean times in milliseconds, that ratio and the number of traced
// outlines. Each iteration first traces the stroke as its release does, for the references' outlines and
// mask, releases and undoes it untimed, then draws the same stroke again and times its release. The release
// draws again only the new layer's box, from the view's kept artwork (partial_draws counts the releases that
// did); top_layer_draws counts those that drew in that box only the new layer over the kept artwork, not the
// dense layer's strokes under it. Needs a display: run under xvfb-run (with LIBGL_ALWAYS_SOFTWARE=1 the view
// is drawn by llvmpipe).

#include "DT_DenseDrawingSession.h"

#include "CAnimationSetObj.h"
#include "CPenStyle.h"
#include "DT_BrushTool.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolContext.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_LayerNode.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "UT_Node.h"
#include "UT_UndoRedoManager.h"
#include "VS_VectorizationCanvas.h"

#include <benchmark/benchmark.h>
#include <potracelib.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <vector>

namespace
{
using namespace dense_drawing;
using Clock = std::chrono::steady_clock;
constexpr int kSamples = 200;

// The shared session with the brush current and a pressure pen, set up once.
Session* BrushSession()
{
    Session* const session = TheSession();
    static bool brush = false;
    if (session && !brush)
    {
        brush = true;
        session->tools->OnBrushTool();
        CPenStyle pen;
        pen.SetMaxThickness(8);
        pen.SetMinThickness(2);
        pen.SetColorID(UT_Id(3));
        session->tools->GetVectorToolContext()->SetPenStyle(pen);
        session->tools->GetDrawingTool()->SetToolContext();
    }
    return session;
}

// A 200-point wave across the middle of the view, pressure rising.
std::vector<UT_Point> StrokePoints()
{
    std::vector<UT_Point> points;
    for (int i = 0; i < kSamples; ++i)
    {
        double const t = double(i) / (kSamples - 1);
        points.emplace_back(static_cast<int>(kViewWidth * (0.2 + 0.6 * t)),
                            static_cast<int>(kViewHeight * (0.5 + 0.1 * std::sin(t * 12.0))));
    }
    return points;
}

// Button down and the moves, untimed.
void StrokeWithoutRelease(Session& session)
{
    std::vector<UT_Point> const points = StrokePoints();
    std::vector<float> pressures(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        pressures[i] = 0.2f + 0.8f * float(i) / float(points.size() - 1);
    session.tools->HandleToolMessage(DT_ToolManager::eButtonDown, PL_Keyboard::Flags(), points.data(),
                                     pressures.data(), 1, PL_Window());
    session.tools->HandleToolMessage(DT_ToolManager::eMove, PL_Keyboard::Flags(), points.data() + 1,
                                     pressures.data() + 1, int(points.size()) - 1, PL_Window());
}

void Release(Session& session)
{
    UT_Point const last = StrokePoints().back();
    float pressure = 0.0f;
    session.tools->HandleToolMessage(DT_ToolManager::eButtonUp, PL_Keyboard::Flags(), &last, &pressure, 1,
                                     PL_Window());
}

// The traced outlines of the last gesture, and the mask they came from, for the references.
std::vector<GR_StrokeData> TracedOutlines(Session& session)
{
    auto* const brush = dynamic_cast<DT_BrushTool*>(session.tools->GetDrawingTool());
    std::vector<GR_StrokeData*> traced;
    std::vector<GR_StrokeData> copies;
    if (brush && brush->Vectorize(traced, brush->GetToolPenStyle().GetSmoothing(), true))
        for (GR_StrokeData* const data : traced)
        {
            data->SetPenAttributes(brush->GetToolPenStyle());
            copies.push_back(*data);
            delete data;
        }
    return copies;
}

struct PotraceBitmap
{
    explicit PotraceBitmap(BM_PixelMap<BM_Pixel1>& mask)
    {
        // The part of the mask the stroke set, as potrace reads bitmaps: words, leftmost pixel highest.
        int left = int(mask.GetWidth());
        int top = int(mask.GetHeight());
        int right = -1;
        int bottom = -1;
        for (int y = 0; y < int(mask.GetHeight()); ++y)
        {
            unsigned char const* const row = mask.GetRowAddress(unsigned(y));
            for (int x = 0; x < int(mask.GetWidth()); ++x)
                if (row[x >> 3] & (0x80u >> (x & 7)))
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        }
        int const bits = int(8 * sizeof(potrace_word));
        bitmap.w = right >= left ? right - left + 3 : 1;
        bitmap.h = bottom >= top ? bottom - top + 3 : 1;
        bitmap.dy = (bitmap.w + bits - 1) / bits;
        words.assign(std::size_t(bitmap.dy) * bitmap.h, 0);
        for (int y = top; y <= bottom; ++y)
        {
            unsigned char const* const row = mask.GetRowAddress(unsigned(y));
            for (int x = left; x <= right; ++x)
                if (row[x >> 3] & (0x80u >> (x & 7)))
                {
                    int const bx = x - left + 1;
                    words[std::size_t(y - top + 1) * bitmap.dy + bx / bits] |= potrace_word(1)
                                                                               << (bits - 1 - bx % bits);
                }
        }
        bitmap.map = words.data();
    }
    std::vector<potrace_word> words;
    potrace_bitmap_t bitmap{};
};

void BM_BrushReleaseBesideBatchAndPotrace(benchmark::State& state)
{
    Session* const session = BrushSession();
    if (!session)
    {
        state.SkipWithError("no display");
        return;
    }
    UT_UndoRedoManager& undo = *session->project->GetUndoRedoManager();
    double releaseSeconds = 0.0;
    double batchSeconds = 0.0;
    double potraceSeconds = 0.0;
    long runs = 0;
    long partialDraws = 0;
    long topLayerDraws = 0;
    std::size_t outlineCount = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The references, on the stroke's own outlines and mask: the gesture is traced as its release traces
        // it, then released and undone untimed.
        StrokeWithoutRelease(*session);
        std::vector<GR_StrokeData> const outlines = TracedOutlines(*session);
        outlineCount = outlines.size();
        BM_PixelMap<BM_Pixel1>* const mask =
            session->tools->GetVectorToolContext()->GetVectCanvas()->GetBitmap();
        std::optional<PotraceBitmap> traceInput;
        if (mask)
            traceInput.emplace(*mask);
        Release(*session);
        undo.Undo();
        // The tools hold the drawing only during a gesture: the reference batch gets an access of its own.
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(session->drawing);
        std::vector<GR_StrokeData*> records;
        for (GR_StrokeData const& outline : outlines)
            records.push_back(new GR_StrokeData(outline));
        auto const batchStart = Clock::now();
        GR_Layer* const layer = access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        batchSeconds += std::chrono::duration<double>(Clock::now() - batchStart).count();
        for (GR_StrokeData* const record : records)
            delete record;
        if (layer && layer->GetNode())
        {
            access.BeginOperations(GR_DrawingAccess::eNormalFill);
            access.EraseNodeAt(UT_NodePosition(layer->GetNode()));
            access.EndOperations(true);
        }
        if (traceInput)
        {
            potrace_param_t* const param = potrace_param_default();
            auto const traceStart = Clock::now();
            potrace_state_t* const traced = potrace_trace(param, &traceInput->bitmap);
            potraceSeconds += std::chrono::duration<double>(Clock::now() - traceStart).count();
            potrace_state_free(traced);
            potrace_param_free(param);
        }

        // The timed release, of the same stroke drawn again, in a view that shows the drawing as it is (the
        // repaint the undo asks for).
        session->view->canvas.Draw(session->view->ops);
        StrokeWithoutRelease(*session);
        session->Finish();
        state.ResumeTiming();
        auto const start = Clock::now();
        Release(*session);
        session->Finish();
        releaseSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        state.PauseTiming();
        int const kind = session->view->canvas.GetLastDrawKind();
        partialDraws += kind == 3 || kind == 4 ? 1 : 0;
        topLayerDraws += kind == 4 ? 1 : 0;
        undo.Undo();
        ++runs;
        state.ResumeTiming();
    }
    if (runs > 0)
    {
        double const release = releaseSeconds * 1000.0 / double(runs);
        double const batch = batchSeconds * 1000.0 / double(runs);
        double const potrace = potraceSeconds * 1000.0 / double(runs);
        state.counters["release_ms"] = release;
        state.counters["batch_ms"] = batch;
        state.counters["potrace_ms"] = potrace;
        state.counters["ratio_to_references"] = batch + potrace > 0.0 ? release / (batch + potrace) : 0.0;
        state.counters["outlines"] = double(outlineCount);
        state.counters["layers"] = double(session->drawing->GetLayerCount());
        // Releases whose view drew only the new layer's box again.
        state.counters["partial_draws"] = double(partialDraws);
        // Of those, the releases that drew only the new layer there.
        state.counters["top_layer_draws"] = double(topLayerDraws);
    }
}
BENCHMARK(BM_BrushReleaseBesideBatchAndPotrace)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
