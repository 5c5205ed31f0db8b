#include "IMAIC_Session.h"
#include "AcqTestSupport.h"
#include "IMAIC_DeviceDriver.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_Session.h"
#include "SaneTestConfig.h"
#include "XAPP_Application.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

namespace IMAIC_SessionTest
{

using acq_test_support::deviceNamed;
using acq_test_support::pump;
using acq_test_support::waitFor;
using sane_test::SaneTestConfig;

QString const kTester = QStringLiteral("Noname frontend-tester");

// The scanner plug-in alone in a plug-in folder, loaded by the host's own loader, on SANE's test backend.
class ScannerPlugIn
{
public:
    explicit ScannerPlugIn(int devices = 1, char const* readStatus = "Default") : m_sane(devices, readStatus)
    {
        QFile::copy(QStringLiteral(ZVS_ACQ_SCANNER_PLUGIN),
                    m_folder.filePath(QString::fromLatin1(IMA_DeviceManager::kScannerPlugIn)));
        IMA_DeviceManager::SetPlugInFolder(m_folder.path());
        XAPP_Application::setupMainThread();
        manager = std::make_unique<IMA_DeviceManager>(false, nullptr);
    }
    ~ScannerPlugIn()
    {
        manager.reset();
        IMA_DeviceManager::SetPlugInFolder(QString());
    }
    // Once the driver's search has answered (on a thread of its own) and its announcements came.
    std::vector<IMA_Device*> devices()
    {
        std::vector<IMA_Device*> list;
        waitFor(
            [&]
            {
                manager->devices(list);
                return !list.empty();
            },
            5000);
        pump(50);
        manager->devices(list);
        return list;
    }

    SaneTestConfig m_sane;
    QTemporaryDir m_folder;
    std::unique_ptr<IMA_DeviceManager> manager;
};

TEST(IMAIC_DeviceDriverTest, TheTestBackendsDevicesAreAnnouncedByVendorAndModel)
{
    {
        ScannerPlugIn plugIn;
        std::vector<IMA_Device*> const devices = plugIn.devices();
        ASSERT_EQ(devices.size(), 1u);
        EXPECT_EQ(devices[0]->deviceName(), kTester);
        EXPECT_EQ(devices[0]->deviceID(), QStringLiteral("test:0"));
        EXPECT_EQ(devices[0]->deviceProperty(QStringLiteral("deviceType")).toString(),
                  QStringLiteral("scanner"));
        EXPECT_EQ(devices[0]->deviceProperty(QStringLiteral("protocolID")).toString(),
                  QStringLiteral("SANE"));
        EXPECT_EQ(devices[0]->deviceProperty(QStringLiteral("protocolName")).toString(),
                  QStringLiteral("SANE"));
    }
    {
        // Two devices of one vendor and model are told apart by their SANE names.
        ScannerPlugIn plugIn(2);
        std::vector<IMA_Device*> const devices = plugIn.devices();
        ASSERT_EQ(devices.size(), 2u);
        EXPECT_EQ(devices[0]->deviceName(), kTester + QStringLiteral(" (test:0)"));
        EXPECT_EQ(devices[1]->deviceName(), kTester + QStringLiteral(" (test:1)"));
    }
}

// What a driver tells its host.
class RecordingSocket : public IMA_DeviceSocket
{
public:
    ~RecordingSocket() override { forget(); }
    // The host deletes its devices before their driver.
    void forget()
    {
        for (IMA_DeviceInterface* device : added)
            delete device;
        added.clear();
    }
    IMA_Parameters* createParameters() override { return nullptr; }
    void reportDebugMessage(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportError(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void reportWarning(IMA_ObjectInterface*, char const*, char const*, bool) override {}
    void propertyChanged(IMA_ObjectInterface*, char const*) override {}
    void deviceAdded(IMA_DeviceDriverInterface*, IMA_DeviceInterface* device) override
    {
        added.push_back(device);
    }
    void deviceDisconnected(IMA_DeviceDriverInterface*, IMA_DeviceInterface*) override {}
    void sessionCaptureStatus(IMA_SessionInterface*, IMA_Parameters const*) override {}
    void sessionCapture(IMA_SessionInterface*, IMA_Parameters const*, IMA_PixelData*, bool) override {}
    std::vector<IMA_DeviceInterface*> added;
};

// The search for scanners, which SANE may take seconds to answer, does not hold the thread that started the
// driver (the window's): start() returns before any device is announced, and the devices come on that
// thread's event loop once SANE has answered. A driver deleted while its search runs waits for it.
TEST(IMAIC_DeviceDriverTest, TheSearchForDevicesRunsBesideTheWindow)
{
    SaneTestConfig const sane(2);
    {
        RecordingSocket socket;
        auto driver = std::make_unique<IMAIC_DeviceDriver>();
        driver->init(&socket);
        driver->start();
        EXPECT_TRUE(socket.added.empty()) << "the devices were searched for on the window's thread";
        ASSERT_TRUE(waitFor([&] { return socket.added.size() == 2; }, 10000));
        EXPECT_EQ(driver->devices().size(), 2u);
        socket.forget();
        driver.reset();
    }
    {
        RecordingSocket socket;
        auto driver = std::make_unique<IMAIC_DeviceDriver>();
        driver->init(&socket);
        driver->start();
        driver.reset();
        pump(50);
        EXPECT_TRUE(socket.added.empty());
    }
}

class IMAIC_SessionTest : public ::testing::Test
{
protected:
    void open(char const* readStatus = "Default")
    {
        m_plugIn = std::make_unique<ScannerPlugIn>(1, readStatus);
        m_device = deviceNamed(*m_plugIn->manager, kTester);
        ASSERT_TRUE(m_device);
        m_session = m_device->openSession();
        ASSERT_TRUE(m_session);
    }
    void TearDown() override
    {
        if (m_session)
            m_session->close();
        m_plugIn.reset();
    }

    std::unique_ptr<ScannerPlugIn> m_plugIn;
    IMA_Device* m_device = nullptr;
    IMA_Session* m_session = nullptr;
};

TEST_F(IMAIC_SessionTest, ResolutionsAndSourcesComeFromTheDevicesOptions)
{
    open();
    EXPECT_EQ(m_session->resolutions(), (std::vector<double>{1, 50, 72, 100, 150, 200, 250, 300, 600, 1200}));
    EXPECT_EQ(m_session->resolution(), 50.0);
    EXPECT_EQ(m_session->resolutionScale(), QStringLiteral("dpi"));
    EXPECT_EQ(m_session->sources(), (QStringList{QStringLiteral("Flatbed"), QStringLiteral("Feeder")}));
    EXPECT_EQ(m_session->source(), QStringLiteral("Flatbed"));
    EXPECT_FALSE(m_session->sourceIsFeeder());

    m_session->setSource(QStringLiteral("Feeder"));
    EXPECT_EQ(m_session->source(), QStringLiteral("Feeder"));
    EXPECT_TRUE(m_session->sourceIsFeeder());
    m_session->setSource(QStringLiteral("Flatbed"));
    EXPECT_FALSE(m_session->sourceIsFeeder());

    m_session->setResolution(100);
    EXPECT_EQ(m_session->resolution(), 100.0);
    // A name the scanner does not know is refused.
    EXPECT_FALSE(m_session->setSessionProperty(QStringLiteral("brightness"), 3));
    EXPECT_TRUE(m_session->setSessionProperty(QStringLiteral("resolution"), 72.0));
}

TEST_F(IMAIC_SessionTest, ASecondSessionOpensOnlyAfterTheFirstCloses)
{
    open();
    EXPECT_EQ(m_device->openSession(), nullptr);
    m_session->close();
    delete m_session;
    m_session = m_device->openSession();
    EXPECT_TRUE(m_session);
}

TEST_F(IMAIC_SessionTest, AColourCaptureEqualsScanimagesPicture)
{
    open();
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    QSignalSpy status(m_session, &IMA_Session::captureStatus);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }, 20000));
    ASSERT_EQ(captured.count(), 1);
    QImage const image = captured.at(0).at(0).value<QImage>().convertToFormat(QImage::Format_RGB888);
    QImage const reference = m_plugIn->m_sane.scanimage(
        QStringLiteral("test:0"), {QStringLiteral("--mode"), QStringLiteral("Color"),
                                   QStringLiteral("--test-picture"), QStringLiteral("Color pattern")});
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(image.size(), QSize(157, 196));
    EXPECT_EQ(image, reference.convertToFormat(QImage::Format_RGB888));
    // Completion grows to 1 as the lines arrive.
    ASSERT_GT(status.count(), 0);
    EXPECT_DOUBLE_EQ(status.last().at(0).toDouble(), 1.0);
}

TEST_F(IMAIC_SessionTest, TheResolutionChosenIsTheOneScanned)
{
    open();
    m_session->setResolution(100);
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }, 20000));
    ASSERT_EQ(captured.count(), 1);
    QImage const reference = m_plugIn->m_sane.scanimage(
        QStringLiteral("test:0"), {QStringLiteral("--mode"), QStringLiteral("Color"),
                                   QStringLiteral("--resolution"), QStringLiteral("100")});
    ASSERT_FALSE(reference.isNull());
    EXPECT_EQ(captured.at(0).at(0).value<QImage>().convertToFormat(QImage::Format_RGB888),
              reference.convertToFormat(QImage::Format_RGB888));
}

TEST_F(IMAIC_SessionTest, TheFeederSendsTenPagesThenTheEnd)
{
    open();
    m_session->setSource(QStringLiteral("Feeder"));
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }, 60000));
    // Every page said more would come; only the end, without pixels, closed the capture.
    EXPECT_EQ(captured.count(), 10);
    EXPECT_EQ(ended.count(), 1);
    for (QList<QVariant> const& page : captured)
        EXPECT_EQ(page.at(0).value<QImage>().size(), QSize(157, 196));
}

TEST_F(IMAIC_SessionTest, AJammedScannerReportsTheErrorBeforeAnyPage)
{
    open("SANE_STATUS_JAMMED");
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy errors(m_session, &IMA_Session::errorMessage);
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return ended.count() > 0; }, 20000));
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Error during scanning."));
    EXPECT_EQ(captured.count(), 0);
}

TEST_F(IMAIC_SessionTest, APreviewDuringAPendingCaptureIsIgnoredAndASecondCaptureWaits)
{
    open();
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy previewed(m_session, qOverload<QImage const&>(&IMA_Session::previewed));
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    m_session->setResolution(600);
    m_session->capture(true, true);
    m_session->preview(true, true);
    // The second capture runs the events until the first has ended, then scans again.
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return captured.count() == 2; }, 60000));
    pump(100);
    // The ignored preview scanned nothing: the host saw at most its own empty answer.
    for (QList<QVariant> const& shown : previewed)
        EXPECT_TRUE(shown.at(0).value<QImage>().isNull());
    EXPECT_EQ(captured.count(), 2);
}

TEST_F(IMAIC_SessionTest, TheScannerIsFreeForOthersOnceEachCaptureHasEnded)
{
    open();
    QSignalSpy captured(m_session, qOverload<QImage const&>(&IMA_Session::captured));
    QSignalSpy ended(m_session, &IMA_Session::captureEnd);
    for (int scan = 1; scan <= 3; ++scan)
    {
        SCOPED_TRACE(testing::Message() << "scan " << scan);
        m_session->capture(true, true);
        // The page without more to come and then the end of the scan each end the capture.
        ASSERT_TRUE(waitFor([&] { return ended.count() == 2 * scan; }, 20000));
        ASSERT_EQ(captured.count(), scan);
        EXPECT_EQ(captured.last().at(0).value<QImage>().size(), QSize(157, 196));
        // The test backend lets one frontend of a process open a device at a time: this open succeeds only
        // when the session has closed the device, with the session itself still open.
        SANE_Handle other = nullptr;
        ASSERT_EQ(sane_open("test:0", &other), SANE_STATUS_GOOD);
        sane_close(other);
    }
    // The pages were scanned apart: the first still holds its pixels.
    EXPECT_EQ(captured.first().at(0).value<QImage>(), captured.last().at(0).value<QImage>());
}

TEST_F(IMAIC_SessionTest, ASessionDeletedInTheMiddleOfAScanEndsAtOnce)
{
    // A hang here is the fault itself: a watchdog fails the program rather than leaving it to the runner's
    // time limit.
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread watchdog(
        [&]
        {
            std::unique_lock<std::mutex> guard(lock);
            if (!changed.wait_for(guard, std::chrono::seconds(10), [&] { return done; }))
            {
                std::fprintf(stderr, "Deleting a scanning session hung\n");
                std::_Exit(1);
            }
        });
    open();
    QSignalSpy status(m_session, &IMA_Session::captureStatus);
    // A page of many lines: the backend's reader is still filling its pipe when the session goes.
    m_session->setResolution(1200);
    m_session->capture(true, true);
    ASSERT_TRUE(waitFor([&] { return status.count() > 0; }, 20000));
    auto const start = std::chrono::steady_clock::now();
    m_session->close();
    delete m_session;
    m_session = nullptr;
    auto const took = std::chrono::steady_clock::now() - start;
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    changed.notify_all();
    watchdog.join();
    // The reader blocks in its write as soon as the pipe is full; nothing waits for a fixed time.
    EXPECT_LT(took, std::chrono::milliseconds(2500));
    // The device is free for others.
    SANE_Handle other = nullptr;
    ASSERT_EQ(sane_open("test:0", &other), SANE_STATUS_GOOD);
    sane_close(other);
}

TEST_F(IMAIC_SessionTest, ASynchronousCaptureScansInPlace)
{
    open();
    QImage const image = m_session->capture(false, false);
    EXPECT_EQ(image.size(), QSize(157, 196));
}

TEST(IMAIC_ResolutionsTest, ARangeOrAListGivesTheResolutionsOffered)
{
    using Kind = IMAIC_Resolution::Kind;
    struct Case
    {
        IMAIC_Resolution resolution;
        std::vector<unsigned> expected;
    } const cases[] = {
        {{Kind::Range, 50, 1200, 300, 150, {}}, {50, 72, 100, 150, 200, 250, 300, 600, 1200}},
        {{Kind::Range, 1, 1200, 50, 50, {}}, {1, 50, 72, 100, 150, 200, 250, 300, 600, 1200}},
        {{Kind::Range, 75, 400, 75, 75, {}}, {75, 100, 150, 200, 250, 300, 400}},
        {{Kind::Enumeration, 0, 0, 0, 0, {0, 300, 150, 300}}, {300, 150}},
        {{Kind::Enumeration, 0, 0, 0, 0, {0, 0}}, {}},
        {{Kind::None, 0, 0, 300, 300, {}}, {}},
    };
    for (Case const& test : cases)
        EXPECT_EQ(IMAIC_Session::resolutionsToArray(test.resolution), test.expected);
}

} // namespace IMAIC_SessionTest
