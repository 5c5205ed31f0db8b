#pragma once
// The camera driver: the capture devices of its frame source, one per bus, rescanned when the device folder
// changes; each opens sessions that stream from it.
#include "IMAQT_FrameSource.h"
#include "IMA_DriverInterfaces.h"

#include <memory>
#include <vector>

class IMAQT_Device;
class QFileSystemWatcher;

class IMAQT_DeviceDriver : public IMA_DeviceDriverInterface
{
public:
    explicit IMAQT_DeviceDriver(std::unique_ptr<IMAQT_FrameSource> source);
    ~IMAQT_DeviceDriver() override;

    bool queryPropertyList(IMA_Parameters* list) const override;
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override;
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override;
    void init(IMA_DeviceSocket* socket) override;
    void start() override;
    // Announces the devices that appeared and disconnects the ones that went.
    void pool() override;
    int loopType() const override { return 1; }
    int threadType() const override { return 1; }
    int poolType() const override { return 0; }
    IMA_DeviceInterface* findDevice(char const* id) const override;

    void deviceDestroyed(IMAQT_Device* device);
    IMAQT_FrameSource& source() { return *m_source; }

private:
    IMA_DeviceSocket* m_socket = nullptr;
    std::unique_ptr<IMAQT_FrameSource> m_source;
    std::vector<IMAQT_Device*> m_devices;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
};

class IMAQT_Device : public IMA_DeviceInterface
{
public:
    IMAQT_Device(IMAQT_DeviceDriver* driver, IMA_DeviceSocket* socket, IMAQT_CaptureDevice device);
    ~IMAQT_Device() override;

    bool queryPropertyList(IMA_Parameters* list) const override;
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override;
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override;
    IMA_SessionInterface* openSession(IMA_Parameters const* request, IMA_Parameters* answer) override;

    std::string const& uniqueID() const { return m_device.uniqueID; }
    // The device went: its driver is no longer asked for anything.
    void forgetDriver() { m_driver = nullptr; }

private:
    IMAQT_DeviceDriver* m_driver;
    IMA_DeviceSocket* m_socket;
    IMAQT_CaptureDevice m_device;
};
