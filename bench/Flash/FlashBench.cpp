// Writing 20,000 DefineShape3 records through the shape model and the bit writer with its size report, beside
// a plain writer of the same records on a 64-bit accumulator (the bytes are checked equal once); and storing
// a movie compressed beside zlib's one-call compress of the same body.

#include "flaDump.h"
#include "flaGeometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>
#include <zlib.h>

namespace
{
constexpr int kShapes = 20000;
constexpr int kWidth = 640;

// What each shape is made of: one solid fill, one line, a closed polyline of straight edges.
struct Plain
{
    int id;
    unsigned char rgba[4];
    unsigned short lineTwips;
    std::vector<std::pair<int, int>> points;
};

std::vector<Plain> const& Shapes()
{
    static std::vector<Plain> const shapes = []
    {
        std::vector<Plain> out;
        std::uint32_t seed = 7;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < kShapes; ++i)
        {
            Plain shape;
            shape.id = 1 + i;
            for (unsigned char& c : shape.rgba)
                c = static_cast<unsigned char>(next() >> 24);
            shape.rgba[3] = 255;
            shape.lineTwips = 40;
            int const n = 8 + static_cast<int>(next() % 8);
            for (int k = 0; k < n; ++k)
                shape.points.emplace_back(static_cast<int>(next() % 12800), static_cast<int>(next() % 9600));
            shape.points.push_back(shape.points.front());
            out.push_back(std::move(shape));
        }
        return out;
    }();
    return shapes;
}

std::vector<std::unique_ptr<flaGeometry>> const& Model()
{
    static std::vector<std::unique_ptr<flaGeometry>> const model = []
    {
        std::vector<std::unique_ptr<flaGeometry>> out;
        float const unit = 1.0f / (20.0f * kWidth);
        for (Plain const& plain : Shapes())
        {
            auto shape = std::make_unique<flaGeometry>(plain.id);
            flaSubGeometry* sub = shape->AddChildGeometry();
            flaRGBA const colour{plain.rgba[0], plain.rgba[1], plain.rgba[2], plain.rgba[3]};
            flaColor* fill = sub->CreateSolidColour(colour, 0);
            flaColor* line = sub->CreateLineColour(plain.lineTwips * unit, colour, 0);
            auto* stroke = new flaStroke;
            for (auto [x, y] : plain.points)
                stroke->AddPoint(static_cast<float>(x) * unit, static_cast<float>(y) * unit);
            sub->AddStroke(stroke, new flaStyle{1, fill, nullptr, line});
            out.push_back(std::move(shape));
        }
        return out;
    }();
    return model;
}

struct Counter : flaDump::SizeCallback
{
    void ReportBits(unsigned int, unsigned int bits) override { total += bits; }
    unsigned long long total = 0;
};

std::vector<unsigned char> WriteModel()
{
    Counter counter;
    flaDump dump(kWidth, &counter);
    for (auto const& shape : Model())
    {
        dump.m_currentCostCode = static_cast<unsigned int>(shape->GetId());
        shape->DumpCharacterInFile(dump);
    }
    benchmark::DoNotOptimize(counter.total);
    return dump.GetImage();
}

// The reference: the same records written straight from the plain shapes on a 64-bit accumulator.
class Bits
{
public:
    void U(std::uint64_t value, int n)
    {
        m_acc = (m_acc << n) | (value & ((1ull << n) - 1));
        m_count += n;
        while (m_count >= 8)
        {
            m_count -= 8;
            m_out.push_back(static_cast<unsigned char>(m_acc >> m_count));
        }
    }
    void Align()
    {
        if (m_count)
            U(0, 8 - m_count);
    }
    void Byte(unsigned v)
    {
        Align();
        m_out.push_back(static_cast<unsigned char>(v));
    }
    void Word(unsigned v)
    {
        Byte(v & 0xFF);
        Byte((v >> 8) & 0xFF);
    }
    void DWord(std::uint32_t v)
    {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    std::vector<unsigned char>& Out() { return m_out; }

private:
    std::uint64_t m_acc = 0;
    int m_count = 0;
    std::vector<unsigned char> m_out;
};

int Width(int magnitude)
{
    int n = 0;
    for (unsigned v = static_cast<unsigned>(magnitude); v; v >>= 1)
        ++n;
    return std::max(n, 1);
}

std::vector<unsigned char> WritePlain()
{
    Bits bits;
    for (Plain const& shape : Shapes())
    {
        std::size_t const start = bits.Out().size();
        bits.Word(0x083F);
        bits.DWord(0);
        bits.Word(static_cast<unsigned>(shape.id));
        int xMin = 1 << 30, xMax = -(1 << 30), yMin = 1 << 30, yMax = -(1 << 30);
        for (auto [x, y] : shape.points)
        {
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
        int const half = shape.lineTwips / 2;
        // Rounded half away from the box coordinate's sign, which is never negative here.
        auto round = [](int v) { return v < 0 ? v + 1 : v; };
        int const bounds[4] = {round(xMin - half), xMax + half, round(yMin - half), yMax + half};
        int nb = 0;
        for (int b : bounds)
            nb = std::max(nb, Width(std::abs(b)));
        bits.U(static_cast<unsigned>(nb + 1), 5);
        for (int b : bounds)
            bits.U(static_cast<std::uint32_t>(b), nb + 1);
        bits.Byte(1);
        bits.Byte(0);
        for (unsigned char c : shape.rgba)
            bits.Byte(c);
        bits.Byte(1);
        bits.Word(shape.lineTwips);
        for (unsigned char c : shape.rgba)
            bits.Byte(c);
        bits.U(1, 4);
        bits.U(1, 4);
        auto [px, py] = shape.points.front();
        // Line and fill 0 selected, a move to the first point.
        bits.U(0b001011, 6);
        int const mb = Width(std::max(std::abs(px), std::abs(py))) + 1;
        bits.U(static_cast<unsigned>(mb), 5);
        bits.U(static_cast<std::uint32_t>(px), mb);
        bits.U(static_cast<std::uint32_t>(py), mb);
        bits.U(1, 1);
        bits.U(1, 1);
        for (std::size_t i = 1; i < shape.points.size(); ++i)
        {
            int const dx = shape.points[i].first - px;
            int const dy = shape.points[i].second - py;
            if (!dx && !dy)
                continue;
            int const n = Width(std::max(std::abs(dx), std::abs(dy))) + 1;
            bits.U(0b11, 2);
            bits.U(static_cast<unsigned>(n - 2), 4);
            if (dx && dy)
            {
                bits.U(1, 1);
                bits.U(static_cast<std::uint32_t>(dx), n);
                bits.U(static_cast<std::uint32_t>(dy), n);
            }
            else if (!dx)
            {
                bits.U(0b01, 2);
                bits.U(static_cast<std::uint32_t>(dy), n);
            }
            else
            {
                bits.U(0b00, 2);
                bits.U(static_cast<std::uint32_t>(dx), n);
            }
            px = shape.points[i].first;
            py = shape.points[i].second;
        }
        bits.U(0, 6);
        bits.Align();
        std::uint32_t const length = static_cast<std::uint32_t>(bits.Out().size() - start - 6);
        for (int k = 0; k < 4; ++k)
            bits.Out()[start + 2 + k] = static_cast<unsigned char>(length >> (8 * k));
    }
    return bits.Out();
}

// The mean time of one write in the last run of each writer; whichever of the two runs later reports
// "ratio" = the model's time / the plain writer's time (repetitions interleave the two).
double gModelSeconds = 0.0;
double gPlainSeconds = 0.0;

template <typename Write> void TimeWrites(benchmark::State& state, Write&& write, double& seconds)
{
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
        benchmark::DoNotOptimize(write().size());
    if (state.iterations() > 0)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    if (gModelSeconds > 0.0 && gPlainSeconds > 0.0)
        state.counters["ratio"] = gModelSeconds / gPlainSeconds;
}

void BM_ShapesThroughModel(benchmark::State& state)
{
    static bool const checked = []
    {
        if (WriteModel() != WritePlain())
            std::fprintf(stderr, "the two writers disagree\n");
        return true;
    }();
    benchmark::DoNotOptimize(checked);
    TimeWrites(state, WriteModel, gModelSeconds);
}
BENCHMARK(BM_ShapesThroughModel)->Unit(benchmark::kMillisecond);

void BM_ShapesPlainAccumulator(benchmark::State& state)
{
    TimeWrites(state, WritePlain, gPlainSeconds);
}
BENCHMARK(BM_ShapesPlainAccumulator)->Unit(benchmark::kMillisecond);

flaDump const& Movie()
{
    static std::unique_ptr<flaDump> const dump = []
    {
        auto out = std::make_unique<flaDump>(kWidth, nullptr);
        for (char c : {'F', 'W', 'S', '\x06'})
            out->DataU8(static_cast<unsigned char>(c));
        out->DataU32(0);
        for (auto const& shape : Model())
            shape->DumpCharacterInFile(*out);
        return out;
    }();
    return *dump;
}

void BM_StoreCompressed(benchmark::State& state)
{
    for (auto _ : state)
    {
        bool compress = true;
        benchmark::DoNotOptimize(Movie().FileBytes(compress).size());
    }
}
BENCHMARK(BM_StoreCompressed)->Unit(benchmark::kMillisecond);

void BM_ZlibCompress(benchmark::State& state)
{
    std::vector<unsigned char> const& image = Movie().GetImage();
    uLong const body = static_cast<uLong>(image.size() - 8);
    std::vector<unsigned char> out(compressBound(body));
    for (auto _ : state)
    {
        uLongf size = static_cast<uLongf>(out.size());
        compress(out.data(), &size, image.data() + 8, body);
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_ZlibCompress)->Unit(benchmark::kMillisecond);
} // namespace
