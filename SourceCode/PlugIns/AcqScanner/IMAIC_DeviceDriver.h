#pragma once
// The scanner driver on SANE: the devices SANE lists (rescanned when the USB device folder changes), each one
// a device of the host that opens at most one session at a time.
#include "IMA_DriverInterfaces.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class IMAIC_Device;
class IMAIC_Session;
class QFileSystemWatcher;
class QObject;

// SANE is started while a driver or a session needs it and stopped after the last one.
namespace IMAIC_Sane
{
void acquire();
void release();
} // namespace IMAIC_Sane

class IMAIC_DeviceDriver : public IMA_DeviceDriverInterface
{
public:
    IMAIC_DeviceDriver();
    ~IMAIC_DeviceDriver() override;

    bool queryPropertyList(IMA_Parameters* list) const override;
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override;
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override;
    void init(IMA_DeviceSocket* socket) override;
    void start() override;
    void pool() override;
    int loopType() const override { return 2; }
    int threadType() const override { return 1; }
    int poolType() const override { return 0; }
    IMA_DeviceInterface* findDevice(char const* id) const override;

    // Announces the devices SANE lists now and not yet announced, and disconnects the announced ones it no
    // longer lists.
    void rescanDevices();
    // Takes a device the host deletes off the list.
    void deviceDestroyed(IMAIC_Device* device);
    std::vector<IMAIC_Device*> const& devices() const { return m_devices; }

    // The folder whose changes start a rescan; tests point it elsewhere.
    static void SetDeviceFolder(std::string const& folder);

    // What SANE says of one device.
    struct Found
    {
        std::string name;
        std::string vendor;
        std::string model;
        std::string type;
    };

private:
    // The devices SANE lists now; SANE may take seconds to answer (it asks every kind of scanner it knows,
    // on the USB bus and the network).
    static std::vector<Found> search();
    void apply(std::vector<Found> const& found);
    void watchDeviceFolder();

    IMA_DeviceSocket* m_socket = nullptr;
    std::vector<IMAIC_Device*> m_devices;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    // Receives the first search's answer on the thread the driver lives on; gone with the driver.
    std::unique_ptr<QObject> m_context;
    std::thread m_search;
    std::atomic<bool> m_searching{false};
    bool m_started = false;
};

class IMAIC_Device : public IMA_DeviceInterface
{
public:
    IMAIC_Device(IMAIC_DeviceDriver* driver, IMA_DeviceSocket* socket, std::string name, std::string vendor,
                 std::string model, std::string type);
    ~IMAIC_Device() override;

    bool queryPropertyList(IMA_Parameters* list) const override;
    bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const override;
    void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) override;
    IMA_SessionInterface* openSession(IMA_Parameters const* request, IMA_Parameters* answer) override;

    // Forgets the session when it is the open one.
    void sessionClosed(IMAIC_Session* session);

    std::string const& saneName() const { return m_name; }
    std::string const& vendor() const { return m_vendor; }
    std::string const& model() const { return m_model; }
    std::string const& type() const { return m_type; }
    // Vendor and model, with the SANE name added when another device shares them.
    std::string displayName() const;
    void setShared(bool shared) { m_shared = shared; }

private:
    IMAIC_DeviceDriver* m_driver;
    IMA_DeviceSocket* m_socket;
    std::string m_name, m_vendor, m_model, m_type;
    bool m_shared = false;
    IMAIC_Session* m_session = nullptr;
};
