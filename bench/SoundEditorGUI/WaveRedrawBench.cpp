// The wave strip of a ten-minute stereo clip, 1440 pixels wide, drawn from its waveform summary through the
// view tree and its cached pixmap; beside it QPainter draws the same column extremes of the same summary as
// vertical lines into a 1440-wide image. A move of the playback pointer redraws the pointer only.
#include "AS_SoundLevel.h"
#include "GUT_ConfigGUI.h"
#include "SE_ScrollerQt.h"
#include "SE_SingleWaveView.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelDlgData.h"
#include "UT_Config.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kWidth = 1440;
constexpr float kSeconds = 600.0f;
// Summary entries per second of sound, as the multimedia layer makes them.
constexpr int kSummaryRate = 1500;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "SoundEditorGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

// A clip whose summary is made here: two lanes of a slowly swelling tone.
class SummaryBuffer : public SE_SoundBufferIntrf
{
public:
    SummaryBuffer() : SE_SoundBufferIntrf(UT_SharedPtr<SE_SoundData>(new SE_SoundData))
    {
        SE_SoundData::SoundFormat format;
        format.sampleRate = 44100;
        format.bitsPerSample = 16;
        format.channels = 2;
        format.playTime = kSeconds;
        format.sampleCount = static_cast<std::uint32_t>(44100 * kSeconds);
        m_data->SetSoundFormat(format);
        auto* summary = new SE_WaveForm(static_cast<std::size_t>(kSummaryRate * kSeconds));
        for (std::size_t i = 0; i < summary->size(); ++i)
        {
            double const swell = 0.5 + 0.5 * std::sin(static_cast<double>(i) / 90000.0);
            double const wave = std::sin(static_cast<double>(i) * 0.9);
            (*summary)[i] = {static_cast<char>(120 * swell * wave), static_cast<char>(-110 * swell * wave)};
        }
        m_data->SetWFFData(summary);
        SE_SoundBufferDesc desc;
        desc.m_stopTime = kSeconds;
        desc.m_stopFrame = static_cast<std::uint32_t>(kSeconds * 24 + 1);
        SetProperties(desc);
    }
    bool ComputeWaveForm(UT_Progress*) override { return true; }
    bool ComputeFormat() override { return true; }
    bool IsDisplayable() const override { return true; }
    bool GetWaveFormAmplitude(std::pair<WaveFormIterator, WaveFormIterator>& range, float from, float to,
                              float& duration, bool& stereo) const override
    {
        SE_WaveForm const* summary = m_data->GetWFFData();
        auto const at = [&](float t)
        { return std::min(static_cast<std::size_t>(std::max(t, 0.0f) * kSummaryRate), summary->size()); };
        range = {summary->begin() + static_cast<long>(at(from)),
                 summary->begin() + static_cast<long>(at(to))};
        duration = std::min(to, kSeconds) - from;
        stereo = true;
        return true;
    }
    int GetSize() const override { return 0; }
};

// The reduced editor's scale fits the whole sound into the strip.
class FitConfig : public GUT_ConfigGUI
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        GUT_ConfigGUI::Init(bools, ints, strings);
        bools[SimpleSoundEditor] = true;
    }
};

// Made before any widget of the strip.
struct WithApplication
{
    WithApplication() { Application(); }
};

struct Strip : WithApplication
{
    Strip()
    {
        UT_Config<GUT_ConfigGUI>::Register(new FitConfig);
        cells.emplace_back(new SummaryBuffer);
        data.SetPars(&cells, &streamed, 24, 0xC0C0FF);
        data.SetSecondsAcross(kSeconds * 760.0f / kWidth);
        data.SetZoomFactor(0.0f);
        data.SetSelection(0);
        host.resize(kWidth, SE_ScrollerQt::kFixedHeight);
        host.Init(nullptr, nullptr);
        view = new SE_SingleWaveView(host.height() + 1);
        view->CreateInit();
        host.InstallView(view);
        view->SetDisplayData(&data);
        host.show();
        host.grab();
    }
    ~Strip()
    {
        for (AS_DopeSheetSoundCell& cell : cells)
            delete cell.GetSoundBuffer();
    }

    std::vector<AS_DopeSheetSoundCell> cells;
    bool streamed = false;
    SE_SoundLevelDlgData data;
    SE_ScrollerQt host{nullptr, "bufferScroller"};
    SE_SingleWaveView* view = nullptr;
};

void BM_WaveStripFullRedraw(benchmark::State& state)
{
    Strip strip;
    for (auto _ : state)
    {
        strip.host.Refresh(true);
        strip.host.grab();
    }
}
BENCHMARK(BM_WaveStripFullRedraw)->Unit(benchmark::kMillisecond);

void BM_QPainterColumnExtremes(benchmark::State& state)
{
    Application();
    SummaryBuffer buffer;
    SE_WaveForm const& summary = *buffer.GetSoundData()->GetWFFData();
    QImage image(kWidth, SE_ScrollerQt::kFixedHeight, QImage::Format_RGB32);
    for (auto _ : state)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(Qt::black);
        double const perColumn = static_cast<double>(summary.size()) / kWidth;
        for (int x = 0; x < kWidth; ++x)
        {
            auto const first = static_cast<std::size_t>(x * perColumn);
            auto const last = std::min(static_cast<std::size_t>((x + 1) * perColumn), summary.size());
            int low1 = 127, high1 = -128, low2 = 127, high2 = -128;
            for (std::size_t i = first; i < last; ++i)
            {
                low1 = std::min<int>(low1, summary[i].first);
                high1 = std::max<int>(high1, summary[i].first);
                low2 = std::min<int>(low2, summary[i].second);
                high2 = std::max<int>(high2, summary[i].second);
            }
            painter.drawLine(x, 32 + low1 / 4, x, 32 + high1 / 4);
            painter.drawLine(x, 96 + low2 / 4, x, 96 + high2 / 4);
        }
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QPainterColumnExtremes)->Unit(benchmark::kMillisecond);

void BM_PointerMove(benchmark::State& state)
{
    Strip strip;
    float time = 0.0f;
    for (auto _ : state)
    {
        time = time > 500.0f ? 0.0f : time + 0.5f;
        strip.view->SetPlaybackPointer(time, SE_SingleWaveView::eShowAtRight);
        strip.host.grab();
    }
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond);

} // namespace
