#pragma once
// The contract between the application and its image-acquisition driver plug-ins: the interfaces a plug-in
// implements, the host's callback interface and the one exported entry point. Host and plug-ins are built
// separately and meet only through these tables of virtual functions, so the order of every operation is
// binding. Header only; a plug-in adds this folder to its include path and links nothing of the application.
#include "IMA_Parameters.h"
#include "IMA_PixelData.h"

class IMA_DeviceSocket;
class IMA_DeviceInterface;
class IMA_SessionInterface;

// The property protocol shared by drivers, devices and sessions: a request lists names under "properties"
// and the answer holds each value under its own name.
class IMA_ObjectInterface
{
public:
    virtual ~IMA_ObjectInterface() = default;
    virtual bool queryPropertyList(IMA_Parameters* list) const = 0;
    virtual bool queryProperties(IMA_Parameters const* request, IMA_Parameters* answer) const = 0;
    // A negative number written under a name in the answer refuses that change.
    virtual void changeProperties(IMA_Parameters const* request, IMA_Parameters* answer) = 0;
};

class IMA_DeviceDriverInterface : public IMA_ObjectInterface
{
public:
    virtual void init(IMA_DeviceSocket* socket) = 0;
    // Begins the driver's work, announcing the devices present.
    virtual void start() = 0;
    // Rescans the devices.
    virtual void pool() = 0;
    virtual int loopType() const = 0;
    virtual int threadType() const = 0;
    // 1, 2 or 3: the host polls the driver; 0: the driver watches its devices itself.
    virtual int poolType() const = 0;
    virtual IMA_DeviceInterface* findDevice(char const* id) const = 0;
};

class IMA_DeviceInterface : public IMA_ObjectInterface
{
public:
    // A new session owned by the caller, or null; either argument may be null.
    virtual IMA_SessionInterface* openSession(IMA_Parameters const* request, IMA_Parameters* answer) = 0;
};

class IMA_SessionInterface : public IMA_ObjectInterface
{
public:
    enum eMediaStatus
    {
        eMediaUnknown = 0,
        eMediaStarted = 1,
        eMediaFailed = 2,
    };

    // The driver's own list of format codes, ending with 0, in its order of preference.
    virtual unsigned long long const* supportedPixelFormats() const = 0;
    virtual void preview(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) = 0;
    virtual void capture(IMA_Parameters const* request, IMA_Parameters* answer, IMA_PixelData* pixels) = 0;
    virtual bool cancelCapture(IMA_Parameters const* request, IMA_Parameters* answer) = 0;
    virtual void startPreviewing(IMA_Parameters const* request, IMA_Parameters* answer,
                                 IMA_PixelData* pixels) = 0;
    virtual void stopPreviewing(IMA_Parameters const* request, IMA_Parameters* answer) = 0;
    virtual void close(IMA_Parameters* answer) = 0;
    virtual void showProperties(void* window) = 0;
    virtual eMediaStatus mediaStarded() = 0;
    virtual void setMediaStarted(eMediaStatus status) = 0;
};

// The host's callback object, handed to the driver by init. Any thread may call it.
class IMA_DeviceSocket
{
public:
    virtual ~IMA_DeviceSocket() = default;
    // A new empty bag that the caller deletes.
    virtual IMA_Parameters* createParameters() = 0;
    virtual void reportDebugMessage(IMA_ObjectInterface* source, char const* text, char const* details,
                                    bool async) = 0;
    virtual void reportError(IMA_ObjectInterface* source, char const* text, char const* details,
                             bool async) = 0;
    virtual void reportWarning(IMA_ObjectInterface* source, char const* text, char const* details,
                               bool async) = 0;
    virtual void propertyChanged(IMA_ObjectInterface* source, char const* name) = 0;
    // Ownership of the device passes to the host.
    virtual void deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) = 0;
    virtual void deviceDisconnected(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device) = 0;
    virtual void sessionCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status) = 0;
    virtual void sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result,
                                IMA_PixelData* pixels, bool async) = 0;
};

// The one function every plug-in exports: a new driver object that belongs to the caller.
extern "C" typedef IMA_DeviceDriverInterface* (*IMA_DriverCreateFunction)();
#define IMA_DRIVER_ENTRY_POINT "ImageAcquisitionDriverCreate"
