#include "IMAIC_DeviceDriver.h"

#include "IMAIC_BackendThreads.h"
#include "IMAIC_Session.h"

#include <QFileSystemWatcher>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <sane/sane.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace
{
std::mutex s_saneLock;
int s_saneUsers = 0;
std::string s_deviceFolder = "/dev/bus/usb";

char const* orEmpty(char const* text)
{
    return text ? text : "";
}

// The names a request lists under "properties".
template <class Each> void forEachRequested(IMA_Parameters const* request, Each each)
{
    if (!request)
        return;
    unsigned const count = request->getVectorSize("properties");
    for (unsigned index = 0; index < count; ++index)
        if (char const* name = request->getString("properties", index))
            each(std::string(name));
}

void appendNames(IMA_Parameters* list, std::initializer_list<char const*> names)
{
    unsigned index = list->getVectorSize("properties");
    for (char const* name : names)
        list->setString("properties", name, index++);
}
} // namespace

namespace IMAIC_Sane
{
void acquire()
{
    std::lock_guard<std::mutex> guard(s_saneLock);
    if (s_saneUsers++ == 0)
    {
        IMAIC_BackendThreads::PrepareThreadEnds();
        SANE_Int version = 0;
        sane_init(&version, nullptr);
    }
}

void release()
{
    std::lock_guard<std::mutex> guard(s_saneLock);
    if (--s_saneUsers == 0)
        sane_exit();
}
} // namespace IMAIC_Sane

// Driver.

IMAIC_DeviceDriver::IMAIC_DeviceDriver()
{
    IMAIC_Sane::acquire();
}

IMAIC_DeviceDriver::~IMAIC_DeviceDriver()
{
    // The search's answer, posted to the context, is dropped with it; SANE stops only once the search ended.
    if (m_search.joinable())
        m_search.join();
    m_context.reset();
    m_watcher.reset();
    // The devices are the host's; the ones still here only forget their driver.
    m_devices.clear();
    IMAIC_Sane::release();
}

void IMAIC_DeviceDriver::SetDeviceFolder(std::string const& folder)
{
    s_deviceFolder = folder;
}

bool IMAIC_DeviceDriver::queryPropertyList(IMA_Parameters*) const
{
    return false;
}

bool IMAIC_DeviceDriver::queryProperties(IMA_Parameters const*, IMA_Parameters*) const
{
    return false;
}

void IMAIC_DeviceDriver::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

void IMAIC_DeviceDriver::init(IMA_DeviceSocket* socket)
{
    m_socket = socket;
}

void IMAIC_DeviceDriver::start()
{
    if (m_started || !m_socket)
        return;
    m_started = true;
    // The first search runs on a thread of its own, so that the window that asked for the devices goes on
    // answering meanwhile; its answer is announced on this thread. No session can use SANE before it, since
    // no device is announced before it.
    m_context = std::make_unique<QObject>();
    m_searching = true;
    QObject* const context = m_context.get();
    m_search = std::thread(
        [this, context]
        {
            std::vector<Found> found = search();
            QMetaObject::invokeMethod(
                context,
                [this, found = std::move(found)]
                {
                    m_searching = false;
                    apply(found);
                    watchDeviceFolder();
                },
                Qt::QueuedConnection);
        });
}

void IMAIC_DeviceDriver::watchDeviceFolder()
{
    // Scanners come and go with the USB bus; SANE itself sends no notification.
    m_watcher = std::make_unique<QFileSystemWatcher>();
    if (!s_deviceFolder.empty())
        m_watcher->addPath(QString::fromStdString(s_deviceFolder));
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, [this] { rescanDevices(); });
}

void IMAIC_DeviceDriver::pool() {}

IMA_DeviceInterface* IMAIC_DeviceDriver::findDevice(char const*) const
{
    return nullptr;
}

std::vector<IMAIC_DeviceDriver::Found> IMAIC_DeviceDriver::search()
{
    std::vector<Found> found;
    SANE_Device const** list = nullptr;
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return found;
    for (SANE_Device const** entry = list; *entry; ++entry)
        found.push_back({orEmpty((*entry)->name), orEmpty((*entry)->vendor), orEmpty((*entry)->model),
                         orEmpty((*entry)->type)});
    return found;
}

void IMAIC_DeviceDriver::rescanDevices()
{
    if (!m_socket || m_searching)
        return;
    apply(search());
}

void IMAIC_DeviceDriver::apply(std::vector<Found> const& found)
{
    if (!m_socket)
        return;
    std::vector<IMAIC_Device*> gone = m_devices;
    std::vector<IMAIC_Device*> added;
    for (Found const& entry : found)
    {
        std::string const& name = entry.name;
        if (name.empty())
            continue;
        auto known = std::find_if(gone.begin(), gone.end(),
                                  [&](IMAIC_Device* device) { return device->saneName() == name; });
        if (known != gone.end())
        {
            gone.erase(known);
            continue;
        }
        added.push_back(new IMAIC_Device(this, m_socket, name, entry.vendor, entry.model, entry.type));
    }
    for (IMAIC_Device* device : gone)
    {
        m_devices.erase(std::find(m_devices.begin(), m_devices.end(), device));
        m_socket->deviceDisconnected(this, device);
    }
    m_devices.insert(m_devices.end(), added.begin(), added.end());
    // Two devices of one vendor and model are told apart by their SANE names.
    for (IMAIC_Device* device : m_devices)
        device->setShared(std::count_if(m_devices.begin(), m_devices.end(),
                                        [device](IMAIC_Device* other) {
                                            return other->vendor() == device->vendor() &&
                                                   other->model() == device->model();
                                        }) > 1);
    for (IMAIC_Device* device : added)
        m_socket->deviceAdded(this, device);
}

void IMAIC_DeviceDriver::deviceDestroyed(IMAIC_Device* device)
{
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
}

// Device.

IMAIC_Device::IMAIC_Device(IMAIC_DeviceDriver* driver, IMA_DeviceSocket* socket, std::string name,
                           std::string vendor, std::string model, std::string type)
    : m_driver(driver), m_socket(socket), m_name(std::move(name)), m_vendor(std::move(vendor)),
      m_model(std::move(model)), m_type(std::move(type))
{
}

IMAIC_Device::~IMAIC_Device()
{
    if (m_session)
        m_session->deviceGone();
    if (m_driver)
        m_driver->deviceDestroyed(this);
}

std::string IMAIC_Device::displayName() const
{
    std::string name = m_vendor;
    if (!m_model.empty())
        name += (name.empty() ? "" : " ") + m_model;
    if (name.empty())
        return m_name;
    return m_shared ? name + " (" + m_name + ")" : name;
}

bool IMAIC_Device::queryPropertyList(IMA_Parameters* list) const
{
    if (!list)
        return false;
    appendNames(list,
                {"deviceID", "deviceName", "deviceType", "deviceNativeName", "protocolID", "protocolName"});
    return true;
}

bool IMAIC_Device::queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const
{
    if (!answer)
        return false;
    forEachRequested(request,
                     [&](std::string const& name)
                     {
                         if (name == "deviceID")
                             answer->setString("deviceID", m_name.c_str());
                         else if (name == "deviceName")
                             answer->setString("deviceName", displayName().c_str());
                         else if (name == "deviceType")
                             answer->setString("deviceType", "scanner");
                         else if (name == "protocolID")
                             answer->setString("protocolID", "SANE");
                         else if (name == "protocolName")
                             answer->setString("protocolName", "SANE");
                     });
    return true;
}

void IMAIC_Device::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

IMA_SessionInterface* IMAIC_Device::openSession(IMA_Parameters const*, IMA_Parameters*)
{
    if (m_session)
        return nullptr;
    auto session = std::make_unique<IMAIC_Session>(m_socket, this);
    if (!session->isOpen())
        return nullptr;
    m_session = session.release();
    return m_session;
}

void IMAIC_Device::sessionClosed(IMAIC_Session* session)
{
    if (m_session == session)
        m_session = nullptr;
}
