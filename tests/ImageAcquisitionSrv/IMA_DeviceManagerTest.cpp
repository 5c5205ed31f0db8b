#include "IMA_DeviceManager.h"
#include "AcqTestSupport.h"
#include "IMA_Device.h"
#include "IMA_DeviceManagerSocket.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_ParametersImpl.h"
#include "IMA_PixelData_QImage.h"
#include "IMA_Session.h"
#include "XAPP_Application.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QSignalSpy>

#include <thread>

namespace IMA_DeviceManagerTest
{

using acq_test_support::deviceNamed;
using acq_test_support::PlugInFolder;
using acq_test_support::pump;
using acq_test_support::waitFor;

void changeDriver(IMA_DeviceManager& manager, char const* name, char const* value)
{
    IMA_ParametersImpl request, answer;
    request.setString("properties", name);
    request.setString(name, value);
    manager.drivers().front()->interfacePtr()->changeProperties(&request, &answer);
}

class IMA_DeviceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override { XAPP_Application::setupMainThread(); }
};

TEST_F(IMA_DeviceManagerTest, DevicesLoadAtOnceAndTheScheduledInitDoesNothing)
{
    PlugInFolder folder;
    IMA_DeviceManager manager(false, nullptr);
    std::vector<IMA_Device*> devices;
    manager.devices(devices);
    ASSERT_EQ(manager.drivers().size(), 2u);
    EXPECT_EQ(manager.drivers()[0]->driverName(), QStringLiteral("Test Camera Driver"));
    EXPECT_EQ(manager.drivers()[1]->driverName(), QStringLiteral("Test Scanner Driver"));
    // Announced from the drivers' own threads: they arrive with the events.
    IMA_Device* camera = deviceNamed(manager, QStringLiteral("Test Camera"));
    IMA_Device* scanner = deviceNamed(manager, QStringLiteral("Test Scanner"));
    ASSERT_TRUE(camera && scanner);
    EXPECT_EQ(camera->deviceType(), IMA_Device::MotionCamera);
    EXPECT_EQ(scanner->deviceType(), IMA_Device::Scanner);
    EXPECT_EQ(camera->deviceID(), QStringLiteral("test-camera"));
    EXPECT_EQ(manager.deviceForID(QStringLiteral("test-scanner")), scanner);
    EXPECT_EQ(scanner->protocolName(), QStringLiteral("Test"));
    pump(20);
    EXPECT_EQ(manager.drivers().size(), 2u);
    EXPECT_EQ(IMA_DeviceManager::instance(), &manager);
}

TEST_F(IMA_DeviceManagerTest, MissingPlugInsAreLoggedTwiceEach)
{
    PlugInFolder folder(false, false);
    acq_test_support::DebugCapture debug;
    IMA_DeviceManager manager(false, nullptr);
    std::vector<IMA_Device*> devices;
    manager.devices(devices);
    EXPECT_TRUE(devices.empty());
    int camera = 0, scanner = 0;
    for (QString const& line : debug.lines())
    {
        camera += line.contains(QLatin1String("libAcqCamera.so")) ? 1 : 0;
        scanner += line.contains(QLatin1String("libAcqScanner.so")) ? 1 : 0;
    }
    EXPECT_EQ(camera, 2);
    EXPECT_EQ(scanner, 2);
}

TEST_F(IMA_DeviceManagerTest, PollingIsCounted)
{
    IMA_DeviceManager manager(true, nullptr);
    manager.startPooling();
    manager.startPooling();
    manager.stopPooling();
    EXPECT_TRUE(manager.isPolling());
    manager.stopPooling();
    EXPECT_FALSE(manager.isPolling());
}

TEST_F(IMA_DeviceManagerTest, AnUnpluggedDeviceLivesUntilItsSessionGoes)
{
    PlugInFolder folder(true, false);
    IMA_DeviceManager manager(false, nullptr);
    IMA_Device* camera = deviceNamed(manager, QStringLiteral("Test Camera"));
    ASSERT_TRUE(camera);
    QPointer<IMA_Device> watched(camera);
    IMA_Session* session = camera->openSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(camera->sessionCount(), 1);
    QSignalSpy gone(&manager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceDisconnected));

    changeDriver(manager, "disconnect_device", "test-camera");
    ASSERT_TRUE(waitFor([&] { return gone.count() == 1; }));
    std::vector<IMA_Device*> devices;
    manager.devices(devices);
    EXPECT_TRUE(devices.empty());
    pump(20);
    ASSERT_FALSE(watched.isNull());
    EXPECT_EQ(manager.disconnectedDevices().size(), 1u);

    delete session;
    EXPECT_EQ(camera->sessionCount(), 0);
    EXPECT_TRUE(manager.disconnectedDevices().empty());
    EXPECT_TRUE(waitFor([&] { return watched.isNull(); }));
}

TEST_F(IMA_DeviceManagerTest, UnknownTypesAndUnknownDrivers)
{
    PlugInFolder folder(true, false);
    IMA_DeviceManager manager(false, nullptr);
    ASSERT_TRUE(deviceNamed(manager, QStringLiteral("Test Camera")));
    changeDriver(manager, "add_device", "webcam:Odd Device:odd");
    IMA_Device* odd = deviceNamed(manager, QStringLiteral("Odd Device"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->deviceType(), IMA_Device::Unknown);
    EXPECT_EQ(IMA_Device::typeFromText(QStringLiteral("photoCamera")), IMA_Device::PhotoCamera);

    // A device of a driver the host does not know is deleted and never shown.
    struct Device : IMA_DeviceInterface
    {
        bool* deleted;
        ~Device() override { *deleted = true; }
        bool queryPropertyList(IMA_Parameters*) const override { return false; }
        bool queryProperties(IMA_Parameters const*, IMA_Parameters*) const override { return false; }
        void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
        IMA_SessionInterface* openSession(IMA_Parameters const*, IMA_Parameters*) override { return nullptr; }
    };
    bool deleted = false;
    auto* stray = new Device;
    stray->deleted = &deleted;
    manager.socket()->deviceAdded(reinterpret_cast<IMA_DeviceDriverInterface*>(&deleted), stray);
    EXPECT_TRUE(deleted);
}

TEST_F(IMA_DeviceManagerTest, ErrorsReachTheWrapperAndTheManager)
{
    PlugInFolder folder(true, false);
    IMA_DeviceManager manager(false, nullptr);
    ASSERT_TRUE(deviceNamed(manager, QStringLiteral("Test Camera")));
    QSignalSpy own(manager.drivers().front(), &IMA_DeviceDriver::errorMessage);
    QSignalSpy all(&manager, &IMA_DeviceManager::errorMessage);
    changeDriver(manager, "report_error", "lamp failed");
    ASSERT_TRUE(waitFor([&] { return all.count() == 1; }));
    ASSERT_EQ(own.count(), 1);
    EXPECT_EQ(own.at(0).at(0).toString(), QStringLiteral("lamp failed"));
    EXPECT_EQ(all.at(0).at(0).value<QObject*>(), manager.drivers().front());
}

TEST_F(IMA_DeviceManagerTest, CallbacksArePostedUntilTheMainThreadIsKnown)
{
    PlugInFolder folder(true, false);
    IMA_DeviceManager manager(false, nullptr);
    ASSERT_TRUE(deviceNamed(manager, QStringLiteral("Test Camera")));
    XAPP_Application::clearMainThread();
    QSignalSpy added(&manager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceAdded));
    changeDriver(manager, "add_device", "scanner:Later:later");
    // Even a call made on the GUI thread waits for the event loop.
    struct Device : IMA_DeviceInterface
    {
        bool queryPropertyList(IMA_Parameters*) const override { return false; }
        bool queryProperties(IMA_Parameters const*, IMA_Parameters* answer) const override
        {
            answer->setString("deviceName", "Direct");
            return true;
        }
        void changeProperties(IMA_Parameters const*, IMA_Parameters*) override {}
        IMA_SessionInterface* openSession(IMA_Parameters const*, IMA_Parameters*) override { return nullptr; }
    };
    manager.socket()->deviceAdded(manager.drivers().front()->interfacePtr(), new Device);
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(waitFor([&] { return added.count() == 2; }));
    XAPP_Application::setupMainThread();
}

TEST_F(IMA_DeviceManagerTest, PreviewFramesAreCountedAndDropped)
{
    IMA_DeviceManager manager(true, nullptr);
    IMA_DeviceManagerSocket& socket = *manager.socket();
    auto* sink = new IMA_PixelData_QImage(0x200103);
    IMA_PixelDataPtr held(sink);
    IMA_ParametersImpl frame;
    frame.setInteger("type", 1);
    // From another thread, as a camera's capture thread posts them.
    std::thread(
        [&]
        {
            for (int i = 0; i < 12; ++i)
                socket.sessionCapture(nullptr, &frame, sink, false);
        })
        .join();
    EXPECT_EQ(socket.pendingCount(), 9);
    EXPECT_EQ(sink->refCount(), 10);
    IMA_ParametersImpl finished;
    finished.setInteger("type", 0);
    socket.sessionCapture(nullptr, &finished, sink, true);
    EXPECT_EQ(socket.pendingCount(), 9);
    EXPECT_EQ(sink->refCount(), 11);

    socket.RemoveQueuedCaptureEvent();
    EXPECT_EQ(socket.pendingCount(), 0);
    // A frame posted after the reset is counted again and delivered.
    socket.sessionCapture(nullptr, &frame, sink, true);
    EXPECT_EQ(socket.pendingCount(), 1);
    EXPECT_TRUE(waitFor([&] { return sink->refCount() == 1; }));
    EXPECT_EQ(socket.pendingCount(), 0);

    // Events of other kinds are accepted and ignored.
    QEvent other(QEvent::User);
    EXPECT_TRUE(socket.event(&other));
}

} // namespace IMA_DeviceManagerTest
