// A 300 dpi colour page of SANE's test backend scanned through the scanner plug-in, loaded by the host and
// delivered to its session as an image, beside a bare sane_start / sane_read loop of the same page: the price
// of the plug-in, its worker thread and the host's delivery.
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_Session.h"
#include "SaneTestConfig.h"
#include "XAPP_Application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <benchmark/benchmark.h>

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

// Runs first: SANE is started and stopped around it, before the plug-in starts it again.
void BareSaneLoop(benchmark::State& state)
{
    Sane();
    SANE_Int version = 0;
    sane_init(&version, nullptr);
    std::vector<unsigned char> page;
    std::vector<unsigned char> buffer(64 * 1024);
    for (auto _ : state)
    {
        SANE_Handle handle = nullptr;
        if (sane_open("test:0", &handle) != SANE_STATUS_GOOD)
        {
            state.SkipWithError("test backend missing");
            break;
        }
        char mode[] = SANE_VALUE_SCAN_MODE_COLOR;
        setOption(handle, SANE_NAME_SCAN_MODE, mode);
        SANE_Word resolution = SANE_FIX(300);
        setOption(handle, SANE_NAME_SCAN_RESOLUTION, &resolution);
        sane_start(handle);
        page.clear();
        SANE_Int length = 0;
        while (sane_read(handle, buffer.data(), static_cast<SANE_Int>(buffer.size()), &length) ==
               SANE_STATUS_GOOD)
            page.insert(page.end(), buffer.begin(), buffer.begin() + length);
        sane_cancel(handle);
        sane_close(handle);
        benchmark::DoNotOptimize(page.data());
    }
    sane_exit();
}
BENCHMARK(BareSaneLoop)->Unit(benchmark::kMillisecond);

void PlugInCapture(benchmark::State& state)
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
        manager.devices(devices);
        QCoreApplication::processEvents();
        manager.devices(devices);
        IMA_Session* session = devices.empty() ? nullptr : devices.front()->openSession();
        if (!session)
        {
            state.SkipWithError("test backend missing");
            return;
        }
        session->setResolution(300);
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
        for (auto _ : state)
        {
            wanted = ended + 2;
            session->capture(true, true);
            if (ended < wanted)
                loop.exec();
            benchmark::DoNotOptimize(last.constBits());
        }
        state.counters["width"] = last.width();
        state.counters["height"] = last.height();
        session->close();
    }
    IMA_DeviceManager::SetPlugInFolder(QString());
}
BENCHMARK(PlugInCapture)->Unit(benchmark::kMillisecond);

} // namespace
