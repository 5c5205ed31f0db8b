#include "IMAQT_DeviceDriver.h"

#include "IMAQT_Session.h"

#include <QFileSystemWatcher>
#include <QString>

#include <algorithm>

namespace
{
template <class Each> void forEachRequested(IMA_Parameters const* request, Each each)
{
    if (!request)
        return;
    unsigned const count = request->getVectorSize("properties");
    for (unsigned index = 0; index < count; ++index)
        if (char const* name = request->getString("properties", index))
            each(std::string(name));
}
} // namespace

IMAQT_DeviceDriver::IMAQT_DeviceDriver(std::unique_ptr<IMAQT_FrameSource> source)
    : m_source(std::move(source))
{
}

IMAQT_DeviceDriver::~IMAQT_DeviceDriver()
{
    m_watcher.reset();
    // The devices are the host's; the ones still listed only forget their driver.
    for (IMAQT_Device* device : m_devices)
        device->forgetDriver();
}

bool IMAQT_DeviceDriver::queryPropertyList(IMA_Parameters*) const
{
    return false;
}

bool IMAQT_DeviceDriver::queryProperties(IMA_Parameters const*, IMA_Parameters*) const
{
    return false;
}

void IMAQT_DeviceDriver::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

void IMAQT_DeviceDriver::init(IMA_DeviceSocket* socket)
{
    m_socket = socket;
}

void IMAQT_DeviceDriver::start()
{
    if (!m_socket || !m_source || m_watcher)
        return;
    pool();
    // Device nodes appear and vanish in the device folder as cameras are plugged in and out.
    m_watcher = std::make_unique<QFileSystemWatcher>();
    std::string const folder = m_source->deviceFolder();
    if (!folder.empty())
        m_watcher->addPath(QString::fromStdString(folder));
    QObject::connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, [this] { pool(); });
}

void IMAQT_DeviceDriver::pool()
{
    if (!m_socket || !m_source)
        return;
    std::vector<IMAQT_Device*> candidates = m_devices;
    for (IMAQT_CaptureDevice const& listed : m_source->devices())
    {
        auto known =
            std::find_if(candidates.begin(), candidates.end(),
                         [&](IMAQT_Device* device) { return device->uniqueID() == listed.uniqueID; });
        if (known != candidates.end())
        {
            candidates.erase(known);
            continue;
        }
        if (std::any_of(m_devices.begin(), m_devices.end(),
                        [&](IMAQT_Device* device) { return device->uniqueID() == listed.uniqueID; }))
            continue;
        auto* device = new IMAQT_Device(this, m_socket, listed);
        m_devices.push_back(device);
        m_socket->deviceAdded(this, device);
    }
    // A device that went is taken off the list at once, so a second scan before the host deletes it does not
    // disconnect it again.
    for (IMAQT_Device* device : candidates)
    {
        m_devices.erase(std::find(m_devices.begin(), m_devices.end(), device));
        device->forgetDriver();
        m_socket->deviceDisconnected(this, device);
    }
}

IMA_DeviceInterface* IMAQT_DeviceDriver::findDevice(char const*) const
{
    return nullptr;
}

void IMAQT_DeviceDriver::deviceDestroyed(IMAQT_Device* device)
{
    m_devices.erase(std::remove(m_devices.begin(), m_devices.end(), device), m_devices.end());
}

IMAQT_Device::IMAQT_Device(IMAQT_DeviceDriver* driver, IMA_DeviceSocket* socket, IMAQT_CaptureDevice device)
    : m_driver(driver), m_socket(socket), m_device(std::move(device))
{
}

IMAQT_Device::~IMAQT_Device()
{
    if (m_driver)
        m_driver->deviceDestroyed(this);
}

bool IMAQT_Device::queryPropertyList(IMA_Parameters* list) const
{
    if (!list)
        return false;
    unsigned index = list->getVectorSize("properties");
    for (char const* name :
         {"deviceID", "deviceName", "deviceType", "deviceNativeName", "protocolID", "protocolName"})
        list->setString("properties", name, index++);
    return true;
}

bool IMAQT_Device::queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const
{
    if (!answer)
        return false;
    forEachRequested(request,
                     [&](std::string const& name)
                     {
                         if (name == "deviceID")
                             answer->setString("deviceID", m_device.uniqueID.c_str());
                         else if (name == "deviceName")
                             answer->setString("deviceName", m_device.name.c_str());
                         else if (name == "deviceType")
                             answer->setString("deviceType", "motionCamera");
                         else if (name == "protocolID")
                             answer->setString("protocolID", "V4L2");
                         else if (name == "protocolName")
                             answer->setString("protocolName", "Video4Linux2");
                     });
    return true;
}

void IMAQT_Device::changeProperties(IMA_Parameters const*, IMA_Parameters*) {}

IMA_SessionInterface* IMAQT_Device::openSession(IMA_Parameters const*, IMA_Parameters* answer)
{
    std::string error;
    std::unique_ptr<IMAQT_FrameStream> stream = m_driver ? m_driver->source().open(m_device, error) : nullptr;
    if (stream)
    {
        auto session = std::make_unique<IMAQT_Session>(m_socket, std::move(stream));
        if (session->start(error))
            return session.release();
    }
    if (answer && !error.empty())
        answer->setString("errorInfo", error.c_str());
    return nullptr;
}
