#pragma once
// The host's wrappers of a driver and of a device it announced: QObjects the capture window connects to.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class IMA_DeviceDriverInterface;
class IMA_DeviceInterface;
class IMA_DeviceManager;
class IMA_ObjectInterface;
class IMA_Parameters;
class IMA_Session;

// The property protocol on any interface object: one value, or the names it lists (empty unless it answers
// true).
QVariant IMA_QueryProperty(IMA_ObjectInterface const* object, QString const& name);
QStringList IMA_QueryPropertyList(IMA_ObjectInterface const* object);

class IMA_DeviceDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString driverName READ driverName)

public:
    // Owns the driver object; deleting the wrapper deletes its device wrappers first, then the driver.
    IMA_DeviceDriver(IMA_DeviceManager* manager, IMA_DeviceDriverInterface* driver);
    ~IMA_DeviceDriver() override;

    IMA_DeviceDriverInterface* interfacePtr() const { return m_driver; }
    IMA_DeviceManager* manager() const { return m_manager; }
    QVariant driverProperty(QString const& name) const;
    void setDriverProperty(QString const& name, QVariant const& value);
    QStringList driverPropertyList() const;
    QString driverName() const;

signals:
    void errorMessage(QString const& text, QString const& details);
    void warningMessage(QString const& text, QString const& details);
    void debugMessage(QString const& text, QString const& details);

private:
    IMA_DeviceManager* m_manager;
    IMA_DeviceDriverInterface* m_driver;
};

class IMA_Device : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString deviceID READ deviceID)
    Q_PROPERTY(int deviceType READ deviceType)
    Q_PROPERTY(QString deviceName READ deviceName)
    Q_PROPERTY(QString deviceNativeName READ deviceNativeName)
    Q_PROPERTY(QString protocolID READ protocolID)
    Q_PROPERTY(QString protocolName READ protocolName)
    Q_PROPERTY(int sessionCount READ sessionCount)

public:
    enum DeviceType
    {
        Unknown = 0,
        Scanner = 1,
        MotionCamera = 2,
        PhotoCamera = 3,
    };
    Q_ENUM(DeviceType)

    // Owns the device object; asks it once for its id, name and type.
    IMA_Device(IMA_DeviceDriver* driver, IMA_DeviceInterface* device);
    ~IMA_Device() override;

    IMA_DeviceInterface* interfacePtr() const { return m_device; }
    IMA_DeviceDriver* driver() const { return m_driver; }
    QVariant deviceProperty(QString const& name) const;
    void setDeviceProperty(QString const& name, QVariant const& value);
    QStringList devicePropertyList() const;
    QString deviceID() const { return m_id; }
    QString deviceName() const { return m_name; }
    int deviceType() const { return m_type; }
    QString deviceNativeName() const;
    QString protocolID() const;
    QString protocolName() const;
    int sessionCount() const { return int(m_sessions.size()); }
    // Null when the device opens no session.
    IMA_Session* openSession(IMA_Parameters const* request, IMA_Parameters* answer);

    static DeviceType typeFromText(QString const& text);

public slots:
    IMA_Session* openSession(IMA_Parameters const* request);
    IMA_Session* openSession();
    void sessionDestroyed(QObject* session);

signals:
    void disconnected();
    void sessionOpened(IMA_Session* session);
    void sessionClosed(IMA_Session* session);
    void errorMessage(QString const& text, QString const& details);
    void warningMessage(QString const& text, QString const& details);
    void debugMessage(QString const& text, QString const& details);

private:
    IMA_DeviceDriver* m_driver;
    IMA_DeviceInterface* m_device;
    QString m_id;
    QString m_name;
    DeviceType m_type = Unknown;
    std::vector<IMA_Session*> m_sessions;
};
