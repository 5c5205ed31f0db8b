#pragma once
// The host's registry of acquisition drivers and devices: loads the driver plug-ins, wraps drivers and
// devices, routes the drivers' callbacks through its object map, and polls drivers that cannot watch their
// devices. GUI thread only.
#include <QMutex>
#include <QObject>
#include <QString>

#include <map>
#include <vector>

class IMA_Device;
class IMA_DeviceDriver;
class IMA_DeviceDriverInterface;
class IMA_DeviceInterface;
class IMA_DeviceManagerSocket;
class IMA_ObjectInterface;
class IMA_Session;
class QTimer;

class IMA_DeviceManager : public QObject
{
    Q_OBJECT

public:
    // The plug-ins' file names; the camera plug-in is loaded first.
    static constexpr char const* kCameraPlugIn = "libAcqCamera.so";
    static constexpr char const* kScannerPlugIn = "libAcqScanner.so";
    // How often drivers that ask for it are polled.
    static constexpr int kPollingInterval = 4096;

    // Schedules init() for the next turn of the event loop.
    explicit IMA_DeviceManager(bool loaded = false, QObject* parent = nullptr);
    ~IMA_DeviceManager() override;

    // The first manager constructed; made (not loaded yet) when there is none.
    static IMA_DeviceManager* instance();
    // The folder the plug-ins are loaded from: the executable's folder unless a test names another. Code is
    // loaded from there (and the executable's folder) only, by absolute path.
    static void SetPlugInFolder(QString const& folder);
    static QString PlugInFolder();

    void devices(std::vector<IMA_Device*>& devices);
    bool addDriver(QString const& path);
    bool addDriver(IMA_DeviceDriverInterface* driver);
    bool addDriver(IMA_DeviceDriver* driver);
    // Drops the preview frames still waiting as posted events; finished captures stay.
    void RemoveQueuedCaptureEvent();
    void reportError(IMA_ObjectInterface* source, QString const& text, QString const& details);
    void reportWarning(IMA_ObjectInterface* source, QString const& text, QString const& details);
    void reportDebugMessage(IMA_ObjectInterface* source, QString const& text, QString const& details);
    void removeFromMap(IMA_ObjectInterface* object);
    void removeFromMap(QObject* wrapper);
    // The wrapper of an interface object, null when unknown.
    QObject* wrapperOf(IMA_ObjectInterface* object) const;
    IMA_DeviceManagerSocket* socket() const { return m_socket; }
    bool isPolling() const { return m_pollingTimer != nullptr; }
    std::vector<IMA_DeviceDriver*> const& drivers() const { return m_drivers; }
    std::vector<IMA_Device*> const& disconnectedDevices() const { return m_disconnected; }

    // The socket's direct paths, on the GUI thread.
    void attachDevice(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device);
    void detachDevice(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device);

public slots:
    IMA_Device* deviceForID(QString const& id);
    void startPooling();
    void stopPooling();
    void sessionCreated(IMA_Session* session);
    void sessionDestroyed(QObject* session);
    void driverDeleted(QObject* driver);
    void poolTimer();

protected slots:
    virtual void init();

signals:
    void deviceAdded(QString const& id);
    void deviceAdded(IMA_Device* device);
    void deviceDisconnected(QString const& id);
    void deviceDisconnected(IMA_Device* device);
    void errorMessage(QObject* source, QString const& text, QString const& details);
    void warningMessage(QObject* source, QString const& text, QString const& details);
    void debugMessage(QObject* source, QString const& text, QString const& details);

private:
    enum class Report
    {
        Error,
        Warning,
        Debug
    };
    void report(Report kind, IMA_ObjectInterface* source, QString const& text, QString const& details);

    bool m_loaded;
    QMutex m_driverListLock;
    std::vector<IMA_Device*> m_devices;
    std::vector<IMA_Device*> m_disconnected;
    std::vector<IMA_DeviceDriver*> m_drivers;
    std::map<IMA_ObjectInterface*, QObject*> m_objects;
    IMA_DeviceManagerSocket* m_socket;
    QTimer* m_pollingTimer = nullptr;
    int m_pollingCount = 0;
    bool m_destroying = false;
};
