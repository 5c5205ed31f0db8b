#include "IMA_DeviceManager.h"

#include "IMA_Device.h"
#include "IMA_DeviceManagerSocket.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_Session.h"
#include "ImageAcquisitionSrvLogging.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QTimer>

#include <algorithm>

namespace
{
IMA_DeviceManager* s_instance = nullptr;
QString s_plugInFolder;

template <class T> void eraseValue(std::vector<T*>& list, QObject* object)
{
    list.erase(std::remove_if(list.begin(), list.end(), [object](T* item) { return item == object; }),
               list.end());
}
} // namespace

IMA_DeviceManager::IMA_DeviceManager(bool loaded, QObject* parent)
    : QObject(parent), m_loaded(loaded), m_socket(new IMA_DeviceManagerSocket(this))
{
    if (!s_instance)
        s_instance = this;
    setObjectName(QStringLiteral("imageAcquisitionDeviceManager"));
    QTimer::singleShot(0, this, &IMA_DeviceManager::init);
}

IMA_DeviceManager::~IMA_DeviceManager()
{
    // The drivers (with their devices and sessions) go while the map and lists their signals reach still
    // exist, and before the socket they call.
    m_destroying = true;
    m_devices.clear();
    m_disconnected.clear();
    std::vector<IMA_DeviceDriver*> const drivers = m_drivers;
    for (IMA_DeviceDriver* driver : drivers)
        delete driver;
    m_drivers.clear();
    delete m_socket;
    if (s_instance == this)
        s_instance = nullptr;
}

IMA_DeviceManager* IMA_DeviceManager::instance()
{
    if (!s_instance)
        new IMA_DeviceManager(false, QCoreApplication::instance());
    return s_instance;
}

void IMA_DeviceManager::SetPlugInFolder(QString const& folder)
{
    s_plugInFolder = folder;
}

QString IMA_DeviceManager::PlugInFolder()
{
    return s_plugInFolder.isEmpty() ? QCoreApplication::applicationDirPath() : s_plugInFolder;
}

void IMA_DeviceManager::init()
{
    if (m_loaded)
        return;
    m_loaded = true;
    QString const executableFolder = QCoreApplication::applicationDirPath();
    QString const first = PlugInFolder();
    qCDebug(lcImageAcquisitionSrv).noquote() << executableFolder + QLatin1Char('\n') + first;
    if (!QDir(first).exists())
        return;
    for (char const* name : {kCameraPlugIn, kScannerPlugIn})
    {
        QString const fileName = QString::fromLatin1(name);
        if (!addDriver(QDir(first).absoluteFilePath(fileName)))
            addDriver(QDir(executableFolder).absoluteFilePath(fileName));
    }
}

void IMA_DeviceManager::devices(std::vector<IMA_Device*>& devices)
{
    if (!m_loaded)
        init();
    devices = m_devices;
}

IMA_Device* IMA_DeviceManager::deviceForID(QString const& id)
{
    for (IMA_Device* device : m_devices)
        if (device->deviceID() == id)
            return device;
    return nullptr;
}

bool IMA_DeviceManager::addDriver(QString const& path)
{
    // Only the named file is tried: no search path, no guessed prefixes or suffixes.
    if (!QFileInfo(path).isAbsolute() || !QFileInfo(path).isFile())
    {
        qCDebug(lcImageAcquisitionSrv).noquote()
            << QStringLiteral("Cannot load library %1: no such file").arg(path);
        return false;
    }
    auto* library = new QLibrary(path, this);
    if (!library->load())
    {
        qCDebug(lcImageAcquisitionSrv).noquote() << library->errorString();
        delete library;
        return false;
    }
    auto create = reinterpret_cast<IMA_DriverCreateFunction>(library->resolve(IMA_DRIVER_ENTRY_POINT));
    if (!create)
    {
        qCDebug(lcImageAcquisitionSrv).noquote() << library->errorString();
        return false;
    }
    return addDriver(create());
}

bool IMA_DeviceManager::addDriver(IMA_DeviceDriverInterface* driver)
{
    if (!driver)
        return false;
    driver->init(m_socket);
    auto* wrapper = new IMA_DeviceDriver(this, driver);
    m_objects[driver] = wrapper;
    if (!addDriver(wrapper))
    {
        m_objects.erase(driver);
        delete wrapper;
        return false;
    }
    driver->start();
    return true;
}

bool IMA_DeviceManager::addDriver(IMA_DeviceDriver* driver)
{
    if (!driver)
        return false;
    QMutexLocker locker(&m_driverListLock);
    m_drivers.push_back(driver);
    return true;
}

void IMA_DeviceManager::RemoveQueuedCaptureEvent()
{
    m_socket->RemoveQueuedCaptureEvent();
}

QObject* IMA_DeviceManager::wrapperOf(IMA_ObjectInterface* object) const
{
    auto found = m_objects.find(object);
    return found == m_objects.end() ? nullptr : found->second;
}

void IMA_DeviceManager::report(Report kind, IMA_ObjectInterface* source, QString const& text,
                               QString const& details)
{
    QObject* wrapper = wrapperOf(source);
    if (!wrapper)
        return;
    auto own = [&](auto* object)
    {
        if (!object)
            return false;
        if (kind == Report::Error)
            emit object->errorMessage(text, details);
        else if (kind == Report::Warning)
            emit object->warningMessage(text, details);
        else
            emit object->debugMessage(text, details);
        return true;
    };
    own(qobject_cast<IMA_DeviceDriver*>(wrapper)) || own(qobject_cast<IMA_Device*>(wrapper)) ||
        own(qobject_cast<IMA_Session*>(wrapper));
    if (kind == Report::Error)
        emit errorMessage(wrapper, text, details);
    else if (kind == Report::Warning)
        emit warningMessage(wrapper, text, details);
    else
        emit debugMessage(wrapper, text, details);
}

void IMA_DeviceManager::reportError(IMA_ObjectInterface* source, QString const& text, QString const& details)
{
    report(Report::Error, source, text, details);
}

void IMA_DeviceManager::reportWarning(IMA_ObjectInterface* source, QString const& text,
                                      QString const& details)
{
    report(Report::Warning, source, text, details);
}

void IMA_DeviceManager::reportDebugMessage(IMA_ObjectInterface* source, QString const& text,
                                           QString const& details)
{
    report(Report::Debug, source, text, details);
}

void IMA_DeviceManager::removeFromMap(IMA_ObjectInterface* object)
{
    m_objects.erase(object);
}

void IMA_DeviceManager::removeFromMap(QObject* wrapper)
{
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it)
        if (it->second == wrapper)
        {
            m_objects.erase(it);
            return;
        }
}

void IMA_DeviceManager::attachDevice(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device)
{
    auto* driverWrapper = qobject_cast<IMA_DeviceDriver*>(wrapperOf(driver));
    if (!driverWrapper)
    {
        delete device;
        return;
    }
    auto* wrapper = new IMA_Device(driverWrapper, device);
    m_devices.push_back(wrapper);
    m_objects[device] = wrapper;
    connect(wrapper, &IMA_Device::sessionOpened, this, &IMA_DeviceManager::sessionCreated);
    emit deviceAdded(wrapper->deviceID());
    emit deviceAdded(wrapper);
}

void IMA_DeviceManager::detachDevice(IMA_DeviceDriverInterface* /*driver*/, IMA_DeviceInterface* device)
{
    auto* wrapper = qobject_cast<IMA_Device*>(wrapperOf(device));
    if (!wrapper)
    {
        delete device;
        return;
    }
    emit wrapper->disconnected();
    emit deviceDisconnected(wrapper->deviceID());
    emit deviceDisconnected(wrapper);
    m_objects.erase(device);
    eraseValue(m_devices, wrapper);
    if (wrapper->sessionCount() == 0)
        delete wrapper;
    else
        m_disconnected.push_back(wrapper);
}

void IMA_DeviceManager::sessionCreated(IMA_Session* session)
{
    m_objects[session->interfacePtr()] = session;
    connect(session, &QObject::destroyed, this, &IMA_DeviceManager::sessionDestroyed);
}

void IMA_DeviceManager::sessionDestroyed(QObject* session)
{
    removeFromMap(session);
    if (m_destroying)
        return;
    for (auto it = m_disconnected.begin(); it != m_disconnected.end();)
        if ((*it)->sessionCount() == 0)
        {
            (*it)->deleteLater();
            it = m_disconnected.erase(it);
        }
        else
            ++it;
}

void IMA_DeviceManager::driverDeleted(QObject* driver)
{
    eraseValue(m_drivers, driver);
    removeFromMap(driver);
}

void IMA_DeviceManager::startPooling()
{
    if (m_pollingCount == 0 && !m_pollingTimer)
    {
        m_pollingTimer = new QTimer(this);
        connect(m_pollingTimer, &QTimer::timeout, this, &IMA_DeviceManager::poolTimer);
        m_pollingTimer->start(kPollingInterval);
    }
    ++m_pollingCount;
}

void IMA_DeviceManager::stopPooling()
{
    if (m_pollingCount == 0)
        return;
    if (m_pollingCount-- == 1)
    {
        delete m_pollingTimer;
        m_pollingTimer = nullptr;
    }
}

void IMA_DeviceManager::poolTimer()
{
    for (IMA_DeviceDriver* driver : m_drivers)
    {
        int const type = driver->interfacePtr()->poolType();
        if (type >= 1 && type <= 3)
            driver->interfacePtr()->pool();
    }
}
