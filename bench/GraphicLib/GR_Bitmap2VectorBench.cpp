// The bitmap tracer on a 4000 x 4000 one-bit picture (discs of many sizes, holes and scattered single
// pixels, a clear 2-pixel border) beside potrace on the same bits, traced polygonally (no turd removal,
// set pixels joined across corners, corners kept, no curve optimisation). Our row reports "ratio" = our
// time / potrace's best time, and both path counts, which must agree.

#include "BM_PixelMap.h"
#include "CColorList.h"
#include "GR_Bitmap2Vector.h"
#include "GR_StrokeData.h"

#include <benchmark/benchmark.h>

#include <potracelib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
constexpr int kSize = 4000;

// Pixel (x, y) set or not, row by row.
std::vector<unsigned char> const& Picture()
{
    static std::vector<unsigned char> const picture = []
    {
        std::vector<unsigned char> p(std::size_t(kSize) * kSize, 0);
        std::mt19937 random(11);
        std::uniform_int_distribution<int> centre(0, kSize - 1);
        std::uniform_int_distribution<int> radius(2, 60);
        for (int i = 0; i < 4000; ++i)
        {
            int const cx = centre(random), cy = centre(random), r = radius(random);
            // Every third disc is a ring: a hole inside.
            int const inner = i % 3 == 0 ? r / 2 : -1;
            for (int y = std::max(2, cy - r); y <= std::min(kSize - 3, cy + r); ++y)
                for (int x = std::max(2, cx - r); x <= std::min(kSize - 3, cx + r); ++x)
                {
                    int const d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
                    if (d <= r * r)
                        p[std::size_t(y) * kSize + x] = d > inner * inner ? 1 : 0;
                }
        }
        std::bernoulli_distribution speck(0.002);
        for (int y = 2; y < kSize - 2; ++y)
            for (int x = 2; x < kSize - 2; ++x)
                if (speck(random))
                    p[std::size_t(y) * kSize + x] ^= 1;
        return p;
    }();
    return picture;
}

std::unique_ptr<BM_PixelMap<BM_Pixel1>> OurBitmap()
{
    auto bitmap = std::make_unique<BM_PixelMap<BM_Pixel1>>(kSize, kSize);
    std::vector<unsigned char> const& p = Picture();
    for (int y = 0; y < kSize; ++y)
    {
        unsigned char* row = bitmap->GetRowAddress(unsigned(y));
        for (int x = 0; x < kSize; ++x)
            if (p[std::size_t(y) * kSize + x])
                row[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
    }
    return bitmap;
}

// potrace's bitmap: words, the leftmost pixel in the most significant bit.
struct PotraceBitmap
{
    PotraceBitmap()
    {
        int const bits = int(8 * sizeof(potrace_word));
        bitmap.w = kSize;
        bitmap.h = kSize;
        bitmap.dy = (kSize + bits - 1) / bits;
        words.assign(std::size_t(bitmap.dy) * kSize, 0);
        std::vector<unsigned char> const& p = Picture();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (p[std::size_t(y) * kSize + x])
                    words[std::size_t(y) * bitmap.dy + x / bits] |= potrace_word(1) << (bits - 1 - x % bits);
        bitmap.map = words.data();
    }
    std::vector<potrace_word> words;
    potrace_bitmap_t bitmap{};
};

int PotracePaths(PotraceBitmap const& in)
{
    potrace_param_t* param = potrace_param_default();
    param->turdsize = 0;
    param->turnpolicy = POTRACE_TURNPOLICY_BLACK;
    param->alphamax = 0.0;
    param->opticurve = 0;
    potrace_state_t* state = potrace_trace(param, &in.bitmap);
    int paths = 0;
    if (state && state->status == POTRACE_STATUS_OK)
        for (potrace_path_t* p = state->plist; p; p = p->next)
            ++paths;
    potrace_state_free(state);
    potrace_param_free(param);
    return paths;
}

void BM_Bitmap2Vector_BesidePotrace(benchmark::State& state)
{
    PotraceBitmap const reference;
    double direct = 1e30;
    int potracePaths = 0;
    for (int i = 0; i < 3; ++i)
    {
        auto const start = std::chrono::steady_clock::now();
        potracePaths = PotracePaths(reference);
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        direct = std::min(direct, elapsed.count());
    }

    auto bitmap = OurBitmap();
    GR_Bitmap2Vector<BM_Pixel1> tracer(*bitmap);
    CColorList colours;
    double best = 1e30;
    std::size_t ours = 0;
    for (auto _ : state)
    {
        std::vector<GR_StrokeData*> strokes;
        auto const start = std::chrono::steady_clock::now();
        tracer.Vectorize(strokes, colours, false);
        std::chrono::duration<double> const elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
        ours = strokes.size();
        for (GR_StrokeData* s : strokes)
            delete s;
    }
    state.counters["paths"] = double(ours);
    state.counters["potrace_paths"] = double(potracePaths);
    state.counters["potrace_ms"] = direct * 1000.0;
    state.counters["ratio"] = best / direct;
}
} // namespace

BENCHMARK(BM_Bitmap2Vector_BesidePotrace)->MinTime(1.0)->Unit(benchmark::kMillisecond);
