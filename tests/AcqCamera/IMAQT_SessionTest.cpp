#include "IMAQT_Session.h"
#include "AcqTestSupport.h"
#include "IMAQT_ImageConverter.h"
#include "IMAQT_V4L2Source.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_PixelData_QImage.h"
#include "IMA_Session.h"
#include "XAPP_Application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <linux/videodev2.h>

extern "C"
{
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

namespace IMAQT_SessionTest
{

using acq_test_support::deviceNamed;
using acq_test_support::pump;
using acq_test_support::waitFor;

int const kWidth = 320, kHeight = 240;

// Ten YUYV frames of FFmpeg's test picture, made once a test program.
QByteArray const& testFrames()
{
    static QByteArray const frames = []
    {
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"),
                      QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=320x240:rate=30000/1001"), QStringLiteral("-frames:v"),
                      QStringLiteral("10"), QStringLiteral("-pix_fmt"), QStringLiteral("yuyv422"),
                      QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
        ffmpeg.waitForFinished(60000);
        return ffmpeg.readAllStandardOutput();
    }();
    return frames;
}

// The camera plug-in built over replayed files, alone in a plug-in folder and loaded by the host's loader;
// its cameras are the files of a folder of the test.
class CameraPlugIn
{
public:
    CameraPlugIn()
    {
        qputenv("ZVS_CAMERA_FRAME_FOLDER", m_cameras.path().toLocal8Bit());
        QFile::copy(QStringLiteral(ZVS_ACQ_CAMERA_FILE_PLUGIN),
                    m_folder.filePath(QString::fromLatin1(IMA_DeviceManager::kCameraPlugIn)));
        IMA_DeviceManager::SetPlugInFolder(m_folder.path());
        XAPP_Application::setupMainThread();
    }
    ~CameraPlugIn()
    {
        manager.reset();
        IMA_DeviceManager::SetPlugInFolder(QString());
    }
    // A node of a camera on a bus.
    void plug(QString const& bus, QString const& node)
    {
        QFile file(nodePath(bus, node));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testFrames());
    }
    void unplug(QString const& bus, QString const& node) { QFile::remove(nodePath(bus, node)); }
    void load() { manager = std::make_unique<IMA_DeviceManager>(false, nullptr); }

    std::unique_ptr<IMA_DeviceManager> manager;

private:
    QString nodePath(QString const& bus, QString const& node) const
    {
        return m_cameras.filePath(QStringLiteral("%1@%2.%3x%4.yuyv").arg(bus, node).arg(kWidth).arg(kHeight));
    }

    QTemporaryDir m_cameras, m_folder;
};

class IMAQT_SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(testFrames().size(), kWidth * kHeight * 2 * 10);
        m_plugIn.plug(QStringLiteral("usb-1"), QStringLiteral("video0"));
        m_plugIn.load();
        IMA_Device* device = deviceNamed(*m_plugIn.manager, QStringLiteral("usb-1"));
        ASSERT_TRUE(device);
        m_opened.start();
        m_session = device->openSession();
        ASSERT_TRUE(m_session);
    }
    void TearDown() override
    {
        if (m_session)
            m_session->close();
    }

    CameraPlugIn m_plugIn;
    IMA_Session* m_session = nullptr;
    QElapsedTimer m_opened;
};

TEST(IMAQT_RateTest, TheRequestedFrequenceGivesThePreviewRateAndPeriod)
{
    struct Case
    {
        double frequence, rate;
        long long periodNs;
    } const cases[] = {
        {0.5, 1, 1000000000}, {45, 30, 33333333}, {0, 8, 125000000}, {-3, 1, 1000000000}, {12, 12, 83333333}};
    for (Case const& test : cases)
    {
        EXPECT_EQ(IMAQT_Session::previewRate(test.frequence), test.rate) << test.frequence;
        EXPECT_EQ(IMAQT_Session::period(IMAQT_Session::previewRate(test.frequence)).count(), test.periodNs)
            << test.frequence;
    }
    // Not previewing, the capture thread still wakes every tenth of a second for the queues.
    EXPECT_EQ(IMAQT_Session::period(0).count(), 100000000);
}

TEST_F(IMAQT_SessionTest, PreviewsArriveAtTheRequestedRate)
{
    struct Case
    {
        double frequence;
        int perSecond;
    } const cases[] = {{0.5, 1}, {45, 30}, {0, 8}};
    waitFor([&] { return m_session->maxWidthPixel() > 0; });
    for (Case const& test : cases)
    {
        QSignalSpy previewed(m_session, qOverload<QImage const&>(&IMA_Session::previewed));
        m_session->startPreviewing(test.frequence);
        pump(2000);
        m_session->stopPreviewing();
        // Two seconds at the rate, give or take a frame at either end (the machine is shared and loaded).
        EXPECT_GE(previewed.count(), 2 * test.perSecond - 2) << test.frequence;
        EXPECT_LE(previewed.count(), 2 * test.perSecond + 2) << test.frequence;
        pump(200);
    }
}

TEST_F(IMAQT_SessionTest, TheFirstFrameGivesTheSizeAndTheFrameRate)
{
    EXPECT_EQ(m_session->maxWidthPixel(), kWidth);
    EXPECT_EQ(m_session->maxHeightPixel(), kHeight);
    EXPECT_NEAR(m_session->maxFps(), 29.97, 0.001);
    EXPECT_EQ(m_session->maxDepth(), 32);
    EXPECT_FALSE(m_session->hasPropertiesDialog());
}

TEST_F(IMAQT_SessionTest, ACaptureQueuedBeforeAnyFrameComesWithTheFirstCapturesBeforePreviews)
{
    QStringList order;
    QObject::connect(m_session, qOverload<QImage const&>(&IMA_Session::captured),
                     [&](QImage const& image) { order << (image.isNull() ? "empty capture" : "capture"); });
    QObject::connect(m_session, qOverload<QImage const&>(&IMA_Session::previewed),
                     [&](QImage const& image) { order << (image.isNull() ? "empty preview" : "preview"); });
    m_session->preview(true, true);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return order.size() >= 2; }));
    qint64 const arrived = m_opened.elapsed();
    // The first frame comes 300 ms after opening, not before. How soon after it depends on how busy the
    // machine is: the order of the two is what the session promises.
    EXPECT_GE(arrived, 300);
    EXPECT_EQ(order.mid(0, 2), (QStringList{"capture", "preview"}));
}

TEST_F(IMAQT_SessionTest, ASynchronousCaptureWaitsForTheFirstFrame)
{
    QImage const image = m_session->capture(false, false);
    EXPECT_EQ(image.size(), QSize(kWidth, kHeight));
}

TEST_F(IMAQT_SessionTest, DeletingASessionRightAfterCloseReturnsWithinAPeriod)
{
    IMA_Device* const device = deviceNamed(*m_plugIn.manager, QStringLiteral("usb-1"));
    ASSERT_TRUE(device);
    // A machine busy with other work may hold up any one try on the wall clock; a session whose close waits
    // out its preview period (a second here) does so on every try. The quickest of three counts.
    qint64 quickest = std::numeric_limits<qint64>::max();
    for (int attempt = 0; attempt < 3 && quickest >= 150; ++attempt)
    {
        if (!m_session)
            m_session = device->openSession();
        ASSERT_TRUE(m_session);
        waitFor([&] { return m_session->maxWidthPixel() > 0; });
        m_session->startPreviewing(1);
        pump(50);
        QElapsedTimer timer;
        timer.start();
        m_session->close();
        delete m_session;
        m_session = nullptr;
        quickest = std::min(quickest, timer.elapsed());
    }
    EXPECT_LT(quickest, 150);
}

TEST(IMAQT_DeviceDriverTest, ACameraOnTwoNodesIsAnnouncedOnceAndUnpluggedOnce)
{
    CameraPlugIn plugIn;
    plugIn.plug(QStringLiteral("usb-2"), QStringLiteral("video0"));
    plugIn.plug(QStringLiteral("usb-2"), QStringLiteral("video1"));
    plugIn.load();
    QSignalSpy added(plugIn.manager.get(), qOverload<IMA_Device*>(&IMA_DeviceManager::deviceAdded));
    QSignalSpy gone(plugIn.manager.get(), qOverload<IMA_Device*>(&IMA_DeviceManager::deviceDisconnected));
    std::vector<IMA_Device*> devices;
    plugIn.manager->devices(devices);
    ASSERT_TRUE(deviceNamed(*plugIn.manager, QStringLiteral("usb-2")));
    plugIn.manager->devices(devices);
    EXPECT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->deviceID(), QStringLiteral("usb-2"));

    // Plugging a second camera announces it alone; unplugging the first one's nodes disconnects it once.
    plugIn.plug(QStringLiteral("usb-3"), QStringLiteral("video2"));
    EXPECT_TRUE(waitFor([&] { return added.count() >= 2; }));
    plugIn.unplug(QStringLiteral("usb-2"), QStringLiteral("video0"));
    plugIn.unplug(QStringLiteral("usb-2"), QStringLiteral("video1"));
    EXPECT_TRUE(waitFor([&] { return gone.count() >= 1; }));
    pump(300);
    EXPECT_EQ(gone.count(), 1);
    plugIn.manager->devices(devices);
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0]->deviceID(), QStringLiteral("usb-3"));
}

// A frame of the test picture as the converter gets it.
IMAQT_Frame yuyvFrame()
{
    IMAQT_Frame frame;
    frame.fourcc = V4L2_PIX_FMT_YUYV;
    frame.width = kWidth;
    frame.height = kHeight;
    frame.bytesPerLine = kWidth * 2;
    QByteArray const& bytes = testFrames();
    frame.bytes.assign(bytes.begin(), bytes.begin() + kWidth * kHeight * 2);
    return frame;
}

TEST(IMAQT_ImageConverterTest, AYuyvFrameReachesTheSinkAsSwscaleConvertsIt)
{
    IMAQT_Frame const frame = yuyvFrame();
    IMA_PixelData_QImage sink(IMA_PixelFormatRGB32);
    IMAQT_ImageConverter converter;
    ASSERT_TRUE(converter.process(frame, &sink));
    QImage const image = sink.image();
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));

    std::vector<uint8_t> expected(kWidth * kHeight * 4);
    SwsContext* scaler = sws_getContext(kWidth, kHeight, AV_PIX_FMT_YUYV422, kWidth, kHeight, AV_PIX_FMT_BGRA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t const* planes[4] = {frame.bytes.data(), nullptr, nullptr, nullptr};
    int const strides[4] = {kWidth * 2, 0, 0, 0};
    uint8_t* destination[4] = {expected.data(), nullptr, nullptr, nullptr};
    int const destinationStrides[4] = {kWidth * 4, 0, 0, 0};
    sws_scale(scaler, planes, strides, 0, kHeight, destination, destinationStrides);
    sws_freeContext(scaler);
    for (int y = 0; y < kHeight; ++y)
        ASSERT_EQ(std::memcmp(image.constScanLine(y), expected.data() + y * kWidth * 4, kWidth * 4), 0) << y;
    // The test picture's colour bars came through: the conversion did write.
    QSet<QRgb> colours;
    for (int x = 0; x < kWidth; x += 8)
        colours.insert(image.pixel(x, kHeight / 2));
    EXPECT_GT(colours.size(), 5);
}

TEST(IMAQT_ImageConverterTest, OversizedOrShortFramesAreRefused)
{
    struct Case
    {
        char const* what;
        unsigned width, height, bytesPerLine;
        size_t bytes;
        uint32_t fourcc;
    } const cases[] = {
        {"a side above 8192", 8193, 2, 8193 * 2, 8193 * 2 * 2, V4L2_PIX_FMT_YUYV},
        {"one byte short", 4, 4, 8, 31, V4L2_PIX_FMT_YUYV},
        {"lines shorter than their pixels", 4, 4, 7, 28, V4L2_PIX_FMT_YUYV},
        {"a planar frame without its chroma", 4, 4, 4, 16, V4L2_PIX_FMT_YUV420},
        {"no size", 0, 4, 0, 16, V4L2_PIX_FMT_GREY},
        {"an unknown format", 4, 4, 16, 64, V4L2_PIX_FMT_SBGGR8},
        {"an empty JPEG", 4, 4, 0, 0, V4L2_PIX_FMT_MJPEG},
    };
    IMAQT_ImageConverter converter;
    for (Case const& test : cases)
    {
        IMAQT_Frame frame;
        frame.fourcc = test.fourcc;
        frame.width = test.width;
        frame.height = test.height;
        frame.bytesPerLine = test.bytesPerLine;
        frame.bytes.assign(test.bytes, 0x80);
        IMA_PixelData_QImage sink(IMA_PixelFormatRGB32);
        EXPECT_FALSE(converter.process(frame, &sink)) << test.what;
        EXPECT_TRUE(sink.image().isNull()) << test.what;
    }
    // A sink asking for the driver's own objects gets nothing.
    IMA_PixelData_QImage objects(IMA_PixelFormatDriverObject);
    EXPECT_FALSE(converter.process(yuyvFrame(), &objects));
}

TEST(IMAQT_V4L2SourceTest, NodesOfOneBusAreOneCameraAndTheBestFormatIsChosen)
{
    std::vector<IMAQT_CaptureDevice> const devices = IMAQT_V4L2Source::groupNodes({
        {"/dev/video2", "HD Webcam", "usb-0000:00:14.0-2"},
        {"/dev/video0", "HD Webcam", "usb-0000:00:14.0-2"},
        {"/dev/video4", "Capture Card", "pci-0000:03:00.0"},
    });
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].uniqueID, "usb-0000:00:14.0-2 HD Webcam");
    EXPECT_EQ(devices[0].name, "HD Webcam");
    EXPECT_EQ(devices[0].nodes, (std::vector<std::string>{"/dev/video0", "/dev/video2"}));
    EXPECT_EQ(devices[1].nodes, (std::vector<std::string>{"/dev/video4"}));

    struct Case
    {
        std::vector<uint32_t> offered;
        uint32_t chosen;
    } const cases[] = {
        {{V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV}, V4L2_PIX_FMT_YUYV},
        {{V4L2_PIX_FMT_H264, V4L2_PIX_FMT_MJPEG}, V4L2_PIX_FMT_MJPEG},
        {{V4L2_PIX_FMT_NV12, V4L2_PIX_FMT_GREY}, V4L2_PIX_FMT_NV12},
        {{V4L2_PIX_FMT_H264}, 0},
    };
    for (Case const& test : cases)
        EXPECT_EQ(IMAQT_V4L2Source::chooseFormat(test.offered), test.chosen);
}

TEST(IMAQT_V4L2SourceTest, TheMachinesCaptureDevicesStream)
{
    IMAQT_V4L2Source source;
    std::vector<IMAQT_CaptureDevice> const devices = source.devices();
    if (devices.empty())
        GTEST_SKIP() << "no Video4Linux2 capture device on this machine";
    std::string error;
    std::unique_ptr<IMAQT_FrameStream> stream = source.open(devices.front(), error);
    ASSERT_TRUE(stream) << error;
    std::atomic<int> frames{0};
    std::atomic<bool> converted{false};
    IMAQT_ImageConverter converter;
    IMA_PixelData_QImage sink(IMA_PixelFormatRGB32);
    ASSERT_TRUE(stream->start(
        [&](IMAQT_FramePtr frame)
        {
            if (frames++ == 0)
                converted = converter.process(*frame, &sink);
        },
        error))
        << error;
    waitFor([&] { return frames > 3; }, 5000);
    stream->stop();
    EXPECT_GT(frames.load(), 3);
    EXPECT_TRUE(converted.load());
}

} // namespace IMAQT_SessionTest
