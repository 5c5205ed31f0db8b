#pragma once
// The host's side of the drivers' callback interface. A callback on the GUI thread that is not flagged
// asynchronous is handled at once; every other one becomes an event posted to the socket and handled by the
// GUI thread's event loop. Preview frames are counted and dropped while too many wait.
#include "IMA_DriverInterfaces.h"

#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QString>

class IMA_DeviceManager;

class IMA_DeviceManagerSocketEvent : public QEvent
{
public:
    enum Number
    {
        eDeviceAdded = 1001,
        eDeviceDisconnected = 1002,
        eSessionCapture = 1003,
        eSessionCaptureStatus = 1004,
        eReportError = 1005,
        eReportWarning = 1006,
        eReportDebugMessage = 1007,
    };

    explicit IMA_DeviceManagerSocketEvent(Number number);
    ~IMA_DeviceManagerSocketEvent() override;
    IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent const&) = delete;
    IMA_DeviceManagerSocketEvent& operator=(IMA_DeviceManagerSocketEvent const&) = delete;

    QString first;
    QString second;
    bool counted = false;
    // Which counted frame this is, so that a reset can tell the frames it drops from later ones.
    unsigned long long sequence = 0;
    IMA_ObjectInterface* source = nullptr;
    IMA_DeviceDriverInterface* driver = nullptr;
    IMA_DeviceInterface* device = nullptr;
    IMA_SessionInterface* session = nullptr;
    // A copy of the driver's bag, owned by the event.
    IMA_Parameters* parameters = nullptr;
    IMA_PixelDataPtr pixels;
};

class IMA_DeviceManagerSocket : public QObject, public IMA_DeviceSocket
{
    Q_OBJECT

public:
    // Preview frames posted while more than this many wait are dropped.
    static constexpr int kMaxPendingFrames = 8;

    explicit IMA_DeviceManagerSocket(IMA_DeviceManager* manager);
    ~IMA_DeviceManagerSocket() override;

    IMA_Parameters* createParameters() override;
    void reportDebugMessage(IMA_ObjectInterface* source, char const* text, char const* details,
                            bool async) override;
    void reportError(IMA_ObjectInterface* source, char const* text, char const* details, bool async) override;
    void reportWarning(IMA_ObjectInterface* source, char const* text, char const* details,
                       bool async) override;
    void propertyChanged(IMA_ObjectInterface* source, char const* name) override;
    void deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) override;
    void deviceDisconnected(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) override;
    void sessionCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status) override;
    void sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result, IMA_PixelData* pixels,
                        bool async) override;

    // Drops every preview frame still waiting and sets the count to 0. Finished captures still waiting are
    // delivered: a capture is never lost.
    void RemoveQueuedCaptureEvent();
    int pendingCount() const;

    bool event(QEvent* event) override;

private:
    void report(IMA_DeviceManagerSocketEvent::Number number, IMA_ObjectInterface* source, char const* text,
                char const* details, bool async);
    void directCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status);
    void directCapture(IMA_SessionInterface* session, IMA_Parameters const* result, IMA_PixelData* pixels);

    IMA_DeviceManager* m_manager;
    mutable QMutex m_pendingLock;
    int m_pendingCount = 0;
    unsigned long long m_lastSequence = 0;
    // Counted frames up to this sequence were dropped by a reset.
    unsigned long long m_droppedUpTo = 0;
};
