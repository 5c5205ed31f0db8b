#include "IMA_Session.h"
#include "AcqTestSupport.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_Filters.h"
#include "XAPP_Application.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <memory>

namespace IMA_SessionTest
{

using acq_test_support::deviceNamed;
using acq_test_support::PlugInFolder;
using acq_test_support::pump;
using acq_test_support::waitFor;

// A session on the test driver's camera or scanner.
class IMA_SessionTest : public ::testing::Test
{
protected:
    void open(QString const& name)
    {
        XAPP_Application::setupMainThread();
        m_manager = std::make_unique<IMA_DeviceManager>(false, nullptr);
        IMA_Device* device = deviceNamed(*m_manager, name);
        ASSERT_TRUE(device);
        m_session = device->openSession();
        ASSERT_TRUE(m_session);
    }
    void TearDown() override
    {
        if (m_session)
            m_session->close();
        m_manager.reset();
    }

    PlugInFolder m_folder;
    std::unique_ptr<IMA_DeviceManager> m_manager;
    IMA_Session* m_session = nullptr;
};

TEST_F(IMA_SessionTest, PropertiesOfTheSession)
{
    open(QStringLiteral("Test Scanner"));
    EXPECT_EQ(m_session->resolutions(), (std::vector<double>{75, 150, 300}));
    EXPECT_EQ(m_session->resolution(), 150.0);
    EXPECT_EQ(m_session->resolutionScale(), QStringLiteral("DPI"));
    EXPECT_EQ(m_session->sources(), (QStringList{QStringLiteral("Flatbed"), QStringLiteral("Feeder")}));
    EXPECT_EQ(m_session->imageSize(), QSize(64, 48));
    EXPECT_EQ(m_session->imageSizes(), (QList<QSize>{QSize(64, 48)}));
    EXPECT_TRUE(m_session->hasPropertiesDialog());
    EXPECT_FALSE(m_session->captureTriggerUI());
    EXPECT_EQ(m_session->maxFps(), 0.0);
    m_session->setResolution(300);
    EXPECT_EQ(m_session->resolution(), 300.0);
    m_session->setImageSize(QSize(32, 16));
    EXPECT_EQ(m_session->imageSize(), QSize(32, 16));
    EXPECT_TRUE(m_session->sessionPropertyList().contains(QStringLiteral("sources")));
    EXPECT_TRUE(m_session->setSessionProperty(QStringLiteral("source"), QStringLiteral("Feeder")));
    m_session->setSessionProperty(QStringLiteral("refuse_all"), 1);
    EXPECT_FALSE(m_session->setSessionProperty(QStringLiteral("source"), QStringLiteral("Flatbed")));
}

TEST_F(IMA_SessionTest, ASynchronousCaptureSignalsItsImage)
{
    open(QStringLiteral("Test Scanner"));
    m_session->setSessionProperty(QStringLiteral("frame_colour"), 0xFF336699u);
    QStringList order;
    QObject::connect(m_session, &IMA_Session::captureBegin, [&] { order << QStringLiteral("begin"); });
    QObject::connect(m_session, qOverload<IMA_PixelData*>(&IMA_Session::captured),
                     [&] { order << QStringLiteral("sink"); });
    QObject::connect(m_session, qOverload<QImage const&>(&IMA_Session::captured),
                     [&] { order << QStringLiteral("image"); });
    QObject::connect(m_session, &IMA_Session::captureEnd, [&] { order << QStringLiteral("end"); });
    QImage const image = m_session->capture();
    EXPECT_EQ(order, (QStringList{QStringLiteral("begin"), QStringLiteral("sink"), QStringLiteral("image"),
                                  QStringLiteral("end")}));
    ASSERT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(image.pixel(10, 10), qRgb(0x33, 0x66, 0x99));
}

TEST_F(IMA_SessionTest, FeederSheetsAreCapturedUntilTheDriverStops)
{
    open(QStringLiteral("Test Scanner"));
    m_session->setSessionProperty(QStringLiteral("feeder_sequence"), QVariantList{1, 1, 0});
    QSignalSpy images(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy status(m_session, &IMA_Session::captureStatus);
    QSignalSpy ends(m_session, &IMA_Session::captureEnd);
    m_session->capture();
    EXPECT_EQ(images.count(), 3);
    ASSERT_EQ(status.count(), 2);
    EXPECT_EQ(status.at(0).at(0).toDouble(), 0.01);
    EXPECT_EQ(ends.count(), 1);
}

TEST_F(IMA_SessionTest, NoiseReductionAveragesTheFramesThatCame)
{
    open(QStringLiteral("Test Camera"));
    m_session->setSessionProperty(QStringLiteral("frame_colour"), 0xFF787878u);
    QImage const plain = m_session->capture(false, false, true);
    ASSERT_FALSE(plain.isNull());
    EXPECT_EQ(plain.pixel(20, 20), qRgb(0x78, 0x78, 0x78));

    // Two of the five frames come without an image: the image keeps the brightness of the three.
    m_session->setSessionProperty(QStringLiteral("null_frames"), QVariantList{6, 8});
    QImage const reduced = m_session->capture(false, false, true);
    ASSERT_FALSE(reduced.isNull());
    EXPECT_EQ(reduced.pixel(20, 20), qRgb(0x78, 0x78, 0x78));

    m_session->setSessionProperty(QStringLiteral("null_frames"), QVariantList{10, 11, 12, 13, 14});
    EXPECT_TRUE(m_session->capture(false, false, true).isNull());
}

TEST_F(IMA_SessionTest, AsynchronousCapturesArriveLaterAndWaitForEachOther)
{
    open(QStringLiteral("Test Scanner"));
    m_session->setSessionProperty(QStringLiteral("async_capture"), 1);
    QSignalSpy ends(m_session, &IMA_Session::captureEnd);
    QElapsedTimer clock;
    std::vector<qint64> arrivals;
    int images = 0;
    QObject::connect(m_session, qOverload<QImage const&>(&IMA_Session::captured),
                     [&](QImage const& image)
                     {
                         EXPECT_FALSE(image.isNull());
                         arrivals.push_back(clock.elapsed());
                         // The first delivery's slot runs the event loop while the next capture comes in.
                         if (++images == 1)
                         {
                             m_session->capture(true, true);
                             pump(30);
                             arrivals.push_back(clock.elapsed());
                         }
                     });
    clock.start();
    EXPECT_TRUE(m_session->capture(true, true).isNull());
    EXPECT_EQ(ends.count(), 0);
    ASSERT_TRUE(waitFor([&] { return images == 2; }));
    ASSERT_EQ(arrivals.size(), 3u);
    // The second waited for the first's slots to end, and then 55 ms more.
    EXPECT_GE(arrivals[2] - arrivals[1], IMA_Session::kDelayedDeliveryMs - 5);
    EXPECT_EQ(ends.count(), 2);
}

TEST_F(IMA_SessionTest, PreviewsAtEightFramesASecond)
{
    open(QStringLiteral("Test Camera"));
    QSignalSpy frames(m_session, qOverload<QImage const&>(&IMA_Session::previewed));
    m_session->startPreviewing();
    EXPECT_EQ(m_session->sessionProperty(QStringLiteral("last_frequence")).toDouble(), 8.0);
    EXPECT_TRUE(waitFor([&] { return frames.count() >= 2; }));
    m_session->stopPreviewing();
    EXPECT_EQ(frames.at(0).at(0).value<QImage>().size(), QSize(64, 48));

    QSignalSpy direct(m_session, qOverload<QImage const&>(&IMA_Session::previewed));
    QImage const image = m_session->preview();
    EXPECT_EQ(image.size(), QSize(64, 48));
    EXPECT_EQ(direct.count(), 1);
}

TEST_F(IMA_SessionTest, StatusIsHeldBackWhileCapturesWait)
{
    open(QStringLiteral("Test Scanner"));
    QSignalSpy status(m_session, &IMA_Session::captureStatus);
    m_session->setSessionProperty(QStringLiteral("send_status"), 1);
    EXPECT_TRUE(waitFor([&] { return status.count() == 1; }));
    EXPECT_EQ(status.at(0).at(0).toDouble(), 0.5);
}

TEST_F(IMA_SessionTest, CancellingEndsTheCapture)
{
    open(QStringLiteral("Test Scanner"));
    QSignalSpy cancelled(m_session, &IMA_Session::captureCancelled);
    QSignalSpy ends(m_session, &IMA_Session::captureEnd);
    QObject::connect(m_session, &IMA_Session::captureBegin, [&] { m_session->cancelCapture(); });
    EXPECT_TRUE(m_session->capture().isNull());
    EXPECT_TRUE(m_session->isCaptureCancelled());
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(ends.count(), 1);
}

} // namespace IMA_SessionTest
