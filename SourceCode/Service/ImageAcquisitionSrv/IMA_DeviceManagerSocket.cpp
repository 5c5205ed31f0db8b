#include "IMA_DeviceManagerSocket.h"

#include "IMA_DeviceManager.h"
#include "IMA_ParametersImpl.h"
#include "IMA_Session.h"
#include "XAPP_Application.h"

#include <QCoreApplication>

namespace
{
// A copy the GUI thread can keep after the driver drops its bag, with bytes of its own.
IMA_Parameters* copyOf(IMA_Parameters const* parameters)
{
    if (!parameters)
        return new IMA_ParametersImpl;
    if (auto const* impl = dynamic_cast<IMA_ParametersImpl const*>(parameters))
        return impl->cloneDetached();
    return parameters->clone(false);
}

QString fromUtf8(char const* text)
{
    return text ? QString::fromUtf8(text) : QString();
}
} // namespace

IMA_DeviceManagerSocketEvent::IMA_DeviceManagerSocketEvent(Number number) : QEvent(QEvent::Type(number)) {}

IMA_DeviceManagerSocketEvent::~IMA_DeviceManagerSocketEvent()
{
    delete parameters;
}

IMA_DeviceManagerSocket::IMA_DeviceManagerSocket(IMA_DeviceManager* manager) : m_manager(manager) {}

IMA_DeviceManagerSocket::~IMA_DeviceManagerSocket() = default;

IMA_Parameters* IMA_DeviceManagerSocket::createParameters()
{
    return new IMA_ParametersImpl;
}

void IMA_DeviceManagerSocket::report(IMA_DeviceManagerSocketEvent::Number number, IMA_ObjectInterface* source,
                                     char const* text, char const* details, bool async)
{
    if (XAPP_Application::isMainThread() && !async)
    {
        if (number == IMA_DeviceManagerSocketEvent::eReportError)
            m_manager->reportError(source, fromUtf8(text), fromUtf8(details));
        else if (number == IMA_DeviceManagerSocketEvent::eReportWarning)
            m_manager->reportWarning(source, fromUtf8(text), fromUtf8(details));
        else
            m_manager->reportDebugMessage(source, fromUtf8(text), fromUtf8(details));
        return;
    }
    auto* event = new IMA_DeviceManagerSocketEvent(number);
    event->source = source;
    event->first = fromUtf8(text);
    event->second = fromUtf8(details);
    QCoreApplication::postEvent(this, event);
}

void IMA_DeviceManagerSocket::reportDebugMessage(IMA_ObjectInterface* source, char const* text,
                                                 char const* details, bool async)
{
    report(IMA_DeviceManagerSocketEvent::eReportDebugMessage, source, text, details, async);
}

void IMA_DeviceManagerSocket::reportError(IMA_ObjectInterface* source, char const* text, char const* details,
                                          bool async)
{
    report(IMA_DeviceManagerSocketEvent::eReportError, source, text, details, async);
}

void IMA_DeviceManagerSocket::reportWarning(IMA_ObjectInterface* source, char const* text,
                                            char const* details, bool async)
{
    report(IMA_DeviceManagerSocketEvent::eReportWarning, source, text, details, async);
}

void IMA_DeviceManagerSocket::propertyChanged(IMA_ObjectInterface* /*source*/, char const* /*name*/) {}

void IMA_DeviceManagerSocket::deviceAdded(IMA_DeviceDriverInterface* driver, IMA_DeviceInterface* device)
{
    if (XAPP_Application::isMainThread())
    {
        m_manager->attachDevice(driver, device);
        return;
    }
    auto* event = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eDeviceAdded);
    event->driver = driver;
    event->device = device;
    QCoreApplication::postEvent(this, event);
}

void IMA_DeviceManagerSocket::deviceDisconnected(IMA_DeviceDriverInterface* driver,
                                                 IMA_DeviceInterface* device)
{
    if (XAPP_Application::isMainThread())
    {
        m_manager->detachDevice(driver, device);
        return;
    }
    auto* event = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eDeviceDisconnected);
    event->driver = driver;
    event->device = device;
    QCoreApplication::postEvent(this, event);
}

void IMA_DeviceManagerSocket::directCaptureStatus(IMA_SessionInterface* session, IMA_Parameters const* status)
{
    auto* wrapper = qobject_cast<IMA_Session*>(m_manager->wrapperOf(session));
    if (!wrapper || !status)
        return;
    double const completion = status->getDouble("completion");
    if (status->getInteger("type") == 1)
        emit wrapper->previewStatus(completion);
    else if (!wrapper->isDelivering() && !wrapper->hasPendingCaptures())
        emit wrapper->captureStatus(completion);
}

void IMA_DeviceManagerSocket::sessionCaptureStatus(IMA_SessionInterface* session,
                                                   IMA_Parameters const* status)
{
    if (XAPP_Application::isMainThread())
    {
        directCaptureStatus(session, status);
        return;
    }
    auto* event = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eSessionCaptureStatus);
    event->session = session;
    event->parameters = copyOf(status);
    QCoreApplication::postEvent(this, event);
}

void IMA_DeviceManagerSocket::directCapture(IMA_SessionInterface* session, IMA_Parameters const* result,
                                            IMA_PixelData* pixels)
{
    if (auto* wrapper = qobject_cast<IMA_Session*>(m_manager->wrapperOf(session)))
        wrapper->sessionCapture(result, pixels, false);
}

void IMA_DeviceManagerSocket::sessionCapture(IMA_SessionInterface* session, IMA_Parameters const* result,
                                             IMA_PixelData* pixels, bool async)
{
    if (XAPP_Application::isMainThread() && !async)
    {
        directCapture(session, result, pixels);
        return;
    }
    bool const preview = result && result->getInteger("type") != 0;
    if (preview)
    {
        QMutexLocker locker(&m_pendingLock);
        if (m_pendingCount > kMaxPendingFrames)
            return;
    }
    auto* event = new IMA_DeviceManagerSocketEvent(IMA_DeviceManagerSocketEvent::eSessionCapture);
    event->session = session;
    event->parameters = copyOf(result);
    event->pixels = pixels;
    event->counted = preview;
    if (preview)
    {
        QMutexLocker locker(&m_pendingLock);
        ++m_pendingCount;
        event->sequence = ++m_lastSequence;
    }
    QCoreApplication::postEvent(this, event);
}

void IMA_DeviceManagerSocket::RemoveQueuedCaptureEvent()
{
    QMutexLocker locker(&m_pendingLock);
    m_droppedUpTo = m_lastSequence;
    m_pendingCount = 0;
}

int IMA_DeviceManagerSocket::pendingCount() const
{
    QMutexLocker locker(&m_pendingLock);
    return m_pendingCount;
}

bool IMA_DeviceManagerSocket::event(QEvent* event)
{
    int const type = int(event->type());
    if (type < IMA_DeviceManagerSocketEvent::eDeviceAdded ||
        type > IMA_DeviceManagerSocketEvent::eReportDebugMessage)
        return true;
    auto* socketEvent = dynamic_cast<IMA_DeviceManagerSocketEvent*>(event);
    if (!socketEvent)
        return true;
    switch (type)
    {
    case IMA_DeviceManagerSocketEvent::eDeviceAdded:
        m_manager->attachDevice(socketEvent->driver, socketEvent->device);
        break;
    case IMA_DeviceManagerSocketEvent::eDeviceDisconnected:
        m_manager->detachDevice(socketEvent->driver, socketEvent->device);
        break;
    case IMA_DeviceManagerSocketEvent::eSessionCapture:
    {
        if (socketEvent->counted)
        {
            QMutexLocker locker(&m_pendingLock);
            // A frame a reset dropped is no longer counted and is not shown.
            if (socketEvent->sequence <= m_droppedUpTo)
                break;
            --m_pendingCount;
        }
        directCapture(socketEvent->session, socketEvent->parameters, socketEvent->pixels.get());
        break;
    }
    case IMA_DeviceManagerSocketEvent::eSessionCaptureStatus:
        directCaptureStatus(socketEvent->session, socketEvent->parameters);
        break;
    case IMA_DeviceManagerSocketEvent::eReportError:
        m_manager->reportError(socketEvent->source, socketEvent->first, socketEvent->second);
        break;
    case IMA_DeviceManagerSocketEvent::eReportWarning:
        m_manager->reportWarning(socketEvent->source, socketEvent->first, socketEvent->second);
        break;
    case IMA_DeviceManagerSocketEvent::eReportDebugMessage:
        m_manager->reportDebugMessage(socketEvent->source, socketEvent->first, socketEvent->second);
        break;
    default:
        break;
    }
    return true;
}
