#include "IMA_Device.h"

#include "IMA_DeviceManager.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_ParametersImpl.h"
#include "IMA_Session.h"

#include <algorithm>

QVariant IMA_QueryProperty(IMA_ObjectInterface const* object, QString const& name)
{
    if (!object)
        return QVariant();
    IMA_ParametersImpl request, answer;
    request.setValue(QStringLiteral("properties"), QVariant(QStringList{name}), 0);
    object->queryProperties(&request, &answer);
    return answer.getValue(name);
}

QStringList IMA_QueryPropertyList(IMA_ObjectInterface const* object)
{
    IMA_ParametersImpl list;
    if (!object || !object->queryPropertyList(&list))
        return {};
    QStringList names;
    unsigned const count = list.getVectorSize("properties");
    for (unsigned i = 0; i < count; ++i)
        names.append(list.getValue("properties", i).toString());
    return names;
}

IMA_DeviceDriver::IMA_DeviceDriver(IMA_DeviceManager* manager, IMA_DeviceDriverInterface* driver)
    : QObject(manager), m_manager(manager), m_driver(driver)
{
}

IMA_DeviceDriver::~IMA_DeviceDriver()
{
    // No driver object goes while one of its devices still exists.
    qDeleteAll(findChildren<IMA_Device*>(Qt::FindDirectChildrenOnly));
    delete m_driver;
}

QVariant IMA_DeviceDriver::driverProperty(QString const& name) const
{
    return IMA_QueryProperty(m_driver, name);
}

void IMA_DeviceDriver::setDriverProperty(QString const& /*name*/, QVariant const& /*value*/) {}

QStringList IMA_DeviceDriver::driverPropertyList() const
{
    return IMA_QueryPropertyList(m_driver);
}

QString IMA_DeviceDriver::driverName() const
{
    return driverProperty(QStringLiteral("driverName")).toString();
}

IMA_Device::DeviceType IMA_Device::typeFromText(QString const& text)
{
    if (text == QLatin1String("motionCamera"))
        return MotionCamera;
    if (text == QLatin1String("photoCamera"))
        return PhotoCamera;
    if (text == QLatin1String("scanner"))
        return Scanner;
    return Unknown;
}

IMA_Device::IMA_Device(IMA_DeviceDriver* driver, IMA_DeviceInterface* device)
    : QObject(driver), m_driver(driver), m_device(device)
{
    IMA_ParametersImpl request, answer;
    request.setValue(QStringLiteral("properties"),
                     QVariant(QStringList{QStringLiteral("deviceID"), QStringLiteral("deviceName"),
                                          QStringLiteral("deviceType")}),
                     0);
    if (m_device)
        m_device->queryProperties(&request, &answer);
    m_id = answer.getValue(QStringLiteral("deviceID")).toString();
    m_name = answer.getValue(QStringLiteral("deviceName")).toString();
    m_type = typeFromText(answer.getValue(QStringLiteral("deviceType")).toString());
}

IMA_Device::~IMA_Device()
{
    // The sessions' objects go before the device object they were opened on.
    std::vector<IMA_Session*> const sessions = m_sessions;
    for (IMA_Session* session : sessions)
        delete session;
    delete m_device;
}

QVariant IMA_Device::deviceProperty(QString const& name) const
{
    return IMA_QueryProperty(m_device, name);
}

void IMA_Device::setDeviceProperty(QString const& /*name*/, QVariant const& /*value*/) {}

QStringList IMA_Device::devicePropertyList() const
{
    return IMA_QueryPropertyList(m_device);
}

QString IMA_Device::deviceNativeName() const
{
    return deviceProperty(QStringLiteral("deviceNativeName")).toString();
}

QString IMA_Device::protocolID() const
{
    return deviceProperty(QStringLiteral("protocolID")).toString();
}

QString IMA_Device::protocolName() const
{
    return deviceProperty(QStringLiteral("protocolName")).toString();
}

IMA_Session* IMA_Device::openSession(IMA_Parameters const* request, IMA_Parameters* answer)
{
    if (!m_device)
        return nullptr;
    IMA_SessionInterface* sessionInterface = m_device->openSession(request, answer);
    if (!sessionInterface)
        return nullptr;
    auto* session = new IMA_Session(m_driver, this, sessionInterface);
    m_sessions.push_back(session);
    connect(session, &QObject::destroyed, this, &IMA_Device::sessionDestroyed);
    emit sessionOpened(session);
    return session;
}

IMA_Session* IMA_Device::openSession(IMA_Parameters const* request)
{
    return openSession(request, nullptr);
}

IMA_Session* IMA_Device::openSession()
{
    return openSession(nullptr, nullptr);
}

void IMA_Device::sessionDestroyed(QObject* session)
{
    auto found = std::find(m_sessions.begin(), m_sessions.end(), session);
    if (found == m_sessions.end())
        return;
    m_sessions.erase(found);
    // The session is no longer an IMA_Session here (its QObject part is being destroyed): only its address
    // travels, which is the same for both as QObject is its first base.
    emit sessionClosed(reinterpret_cast<IMA_Session*>(session));
}
