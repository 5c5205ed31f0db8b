#include "AcqTestSupport.h"

#include "IMA_Device.h"
#include "IMA_DeviceManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QThread>

#include <vector>

namespace acq_test_support
{

PlugInFolder::PlugInFolder(bool camera, bool scanner)
{
    QString const driver = QStringLiteral(ZVS_ACQ_TEST_DRIVER);
    if (camera)
        QFile::copy(driver, m_dir.filePath(QString::fromLatin1(IMA_DeviceManager::kCameraPlugIn)));
    if (scanner)
        QFile::copy(driver, m_dir.filePath(QString::fromLatin1(IMA_DeviceManager::kScannerPlugIn)));
    IMA_DeviceManager::SetPlugInFolder(m_dir.path());
}

PlugInFolder::~PlugInFolder()
{
    IMA_DeviceManager::SetPlugInFolder(QString());
}

bool waitFor(std::function<bool()> const& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition())
    {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Objects deleted later go when control is back in an event loop, which a test never returns to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

void pump(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
    {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
}

IMA_Device* deviceNamed(IMA_DeviceManager& manager, QString const& name)
{
    IMA_Device* found = nullptr;
    waitFor(
        [&]
        {
            std::vector<IMA_Device*> devices;
            manager.devices(devices);
            for (IMA_Device* device : devices)
                if (device->deviceName() == name)
                    found = device;
            return found != nullptr;
        });
    return found;
}

namespace
{
QStringList s_lines;
QtMessageHandler s_previous = nullptr;

void collect(QtMsgType type, QMessageLogContext const&, QString const& message)
{
    if (type == QtDebugMsg)
        s_lines.append(message);
}
} // namespace

DebugCapture::DebugCapture()
{
    s_lines.clear();
    // The host's traces go to its library's logging category, which is off unless asked for.
    QLoggingCategory::setFilterRules(QStringLiteral("zvs.ImageAcquisitionSrv.debug=true"));
    s_previous = qInstallMessageHandler(collect);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(s_previous);
    QLoggingCategory::setFilterRules(QString());
}

QStringList const& DebugCapture::lines() const
{
    return s_lines;
}

} // namespace acq_test_support
