// A 300 dpi colour page of SANE's test backend scanned through the scanner plug-in, loaded by the host and
// delivered to its session as an image, beside a bare sane_start / sane_read loop of the same page: the price
// of the plug-in, its worker thread and the host's delivery. The two scans take turns within each iteration,
// so that the load of a shared machine falls on both alike; the counters give the median time of each in
// milliseconds and "ratio", the plug-in's median over the bare loop's.
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_Session.h"
#include "SaneTestConfig.h"
#include "XAPP_Application.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

sane_test::SaneTestConfig& Sane()
{
    static sane_test::SaneTestConfig config;
    return config;
}

QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "AcqScannerBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    return *application;
}

// The plug-in reads in pieces of this size; the bare loop reads the same.
constexpr SANE_Int kReadBytes = 64 * 1024;
constexpr double kResolution = 300;

void setOption(SANE_Handle handle, char const* name, void* value)
{
    SANE_Int count = 0;
    sane_control_option(handle, 0, SANE_ACTION_GET_VALUE, &count, nullptr);
    for (SANE_Int option = 1; option < count; ++option)
    {
        SANE_Option_Descriptor const* about = sane_get_option_descriptor(handle, option);
        if (about && about->name && std::strcmp(about->name, name) == 0)
            sane_control_option(handle, option, SANE_ACTION_SET_VALUE, value, nullptr);
    }
}

// One scan as a bare frontend makes it: open the device, send the options the plug-in sends (colour, 8 bits,
// the resolution, the flatbed), read the page in pieces of the plug-in's size into a buffer of its own, as
// the plug-in keeps each page, and close the device again. SANE is already started by the plug-in.
bool BareScan(size_t& pageBytes)
{
    static std::vector<unsigned char> buffer(kReadBytes);
    SANE_Handle handle = nullptr;
    if (sane_open("test:0", &handle) != SANE_STATUS_GOOD)
        return false;
    char mode[] = SANE_VALUE_SCAN_MODE_COLOR;
    setOption(handle, SANE_NAME_SCAN_MODE, mode);
    SANE_Int depth = 8;
    setOption(handle, SANE_NAME_BIT_DEPTH, &depth);
    SANE_Word resolution = SANE_FIX(kResolution);
    setOption(handle, SANE_NAME_SCAN_RESOLUTION, &resolution);
    char source[] = "Flatbed";
    setOption(handle, SANE_NAME_SCAN_SOURCE, source);
    SANE_Parameters parameters{};
    if (sane_start(handle) != SANE_STATUS_GOOD ||
        sane_get_parameters(handle, &parameters) != SANE_STATUS_GOOD)
    {
        sane_cancel(handle);
        sane_close(handle);
        return false;
    }
    pageBytes = static_cast<size_t>(parameters.bytes_per_line) * static_cast<size_t>(parameters.lines);
    std::unique_ptr<unsigned char[]> page(new unsigned char[pageBytes]);
    size_t filled = 0;
    SANE_Int length = 0;
    while (sane_read(handle, buffer.data(), kReadBytes, &length) == SANE_STATUS_GOOD)
    {
        size_t const take = std::min(static_cast<size_t>(std::max<SANE_Int>(0, length)), pageBytes - filled);
        std::memcpy(page.get() + filled, buffer.data(), take);
        filled += take;
    }
    sane_cancel(handle);
    sane_close(handle);
    benchmark::DoNotOptimize(page.get());
    return filled == pageBytes;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

void PlugInAgainstBareLoop(benchmark::State& state)
{
    Sane();
    Application();
    QTemporaryDir folder;
    QFile::copy(QStringLiteral(ZVS_ACQ_SCANNER_PLUGIN),
                folder.filePath(QString::fromLatin1(IMA_DeviceManager::kScannerPlugIn)));
    IMA_DeviceManager::SetPlugInFolder(folder.path());
    XAPP_Application::setupMainThread();
    {
        IMA_DeviceManager manager(false, nullptr);
        std::vector<IMA_Device*> devices;
        // The search for scanners answers on a thread of its own: its devices come through the event loop.
        QDeadlineTimer const patience(10000);
        for (manager.devices(devices); devices.empty() && !patience.hasExpired(); manager.devices(devices))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents();
        manager.devices(devices);
        IMA_Session* session = devices.empty() ? nullptr : devices.front()->openSession();
        if (!session)
        {
            state.SkipWithError("test backend missing");
            IMA_DeviceManager::SetPlugInFolder(QString());
            return;
        }
        session->setResolution(kResolution);
        int ended = 0, wanted = 0;
        QImage last;
        QEventLoop loop;
        // The page and then the end of the scan each end the capture.
        QObject::connect(session, &IMA_Session::captureEnd,
                         [&]
                         {
                             if (++ended >= wanted)
                                 loop.quit();
                         });
        QObject::connect(session, qOverload<QImage const&>(&IMA_Session::captured),
                         [&](QImage const& image) { last = image; });
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        auto capture = [&]
        {
            wanted = ended + 2;
            session->capture(true, true);
            limit.start(10000);
            if (ended < wanted)
                loop.exec();
            limit.stop();
            benchmark::DoNotOptimize(last.constBits());
            return ended >= wanted;
        };
        size_t pageBytes = 0;
        using Clock = std::chrono::steady_clock;
        auto milliseconds = [](Clock::duration span)
        { return std::chrono::duration<double, std::milli>(span).count(); };
        // Warm-up: the first scans load the backend's pages and the host's allocations.
        for (int turn = 0; turn < 5; ++turn)
            if (!BareScan(pageBytes) || !capture())
            {
                state.SkipWithError("the test backend does not scan");
                break;
            }
        std::vector<double> bare, plugIn;
        bool plugInFirst = false;
        for (auto _ : state)
        {
            if (!state.error_occurred())
            {
                // Each goes first every other time, so that neither always follows the other.
                plugInFirst = !plugInFirst;
                bool scanned = true;
                for (int turn = 0; turn < 2; ++turn)
                {
                    Clock::time_point const start = Clock::now();
                    bool const viaPlugIn = (turn == 0) == plugInFirst;
                    scanned = (viaPlugIn ? capture() : BareScan(pageBytes)) && scanned;
                    (viaPlugIn ? plugIn : bare).push_back(milliseconds(Clock::now() - start));
                }
                if (!scanned)
                    state.SkipWithError("a scan failed");
            }
        }
        double const bareMedian = Median(bare), plugInMedian = Median(plugIn);
        state.counters["bare_ms"] = bareMedian;
        state.counters["plugin_ms"] = plugInMedian;
        state.counters["ratio"] = bareMedian > 0 ? plugInMedian / bareMedian : 0;
        state.counters["width"] = last.width();
        state.counters["height"] = last.height();
        state.counters["bytes"] = static_cast<double>(pageBytes);
        session->close();
    }
    IMA_DeviceManager::SetPlugInFolder(QString());
}
// The work runs on SANE's reader thread and the plug-in's worker: wall time is what counts.
BENCHMARK(PlugInAgainstBareLoop)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.5)->Repetitions(3);

} // namespace
