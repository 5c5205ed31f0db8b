#include "IA_CaptureWidget.h"

#include "IA_CaptureInterface.h"
#include "IA_PreviewWidget.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_Session.h"
#include "UT_MessageHandler.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSlider>
#include <QSpinBox>
#include <QWindow>

namespace
{
// The resolutions the list offers for a dots-per-inch scale.
constexpr double kMaximumDeviceDpi = 400.0;
} // namespace

IA_CaptureWidget::IA_CaptureWidget(QWidget* parent) : QWidget(parent)
{
    m_mediaCheck.setSingleShot(true);
    connect(&m_mediaCheck, &QTimer::timeout, this, &IA_CaptureWidget::CheckMediaStatus);
}

IA_CaptureWidget::~IA_CaptureWidget()
{
    if (m_session)
    {
        disconnect(m_session, nullptr, this, nullptr);
        m_session->close();
    }
}

void IA_CaptureWidget::deviceAdded(IMA_Device* device)
{
    if (m_deviceList && device)
        m_deviceList->addItem(device->deviceName());
}

void IA_CaptureWidget::deviceDisconnected(IMA_Device* device)
{
    if (!device)
        return;
    if (m_deviceList)
    {
        int const index =
            m_deviceList->findText(device->deviceName(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (index >= 0)
            m_deviceList->removeItem(index);
    }
    if (device == m_currentDevice)
        setCurrentDevice(static_cast<IMA_Device*>(nullptr));
}

void IA_CaptureWidget::currentDeviceDisconnected()
{
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));
}

void IA_CaptureWidget::setCurrentDevice(QString const& name)
{
    std::vector<IMA_Device*> devices;
    if (m_deviceManager)
        m_deviceManager->devices(devices);
    for (IMA_Device* device : devices)
        if (device->deviceName() == name)
        {
            setCurrentDevice(device);
            return;
        }
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));
}

void IA_CaptureWidget::setCurrentDevice(IMA_Device* device)
{
    if (device != m_currentDevice || (device && !m_session))
    {
        if (m_currentDevice)
            disconnect(m_currentDevice, nullptr, this, nullptr);
        m_currentDevice = nullptr;
        if (m_session)
        {
            disconnect(m_session, nullptr, this, nullptr);
            if (m_preview)
                disconnect(m_session, nullptr, m_preview, nullptr);
            IMA_Session* old = m_session;
            m_session = nullptr;
            old->close();
            delete old;
        }
        if (!device)
        {
            m_mediaCheck.stop();
            if (m_preview)
                m_preview->ClearPreview(QImage());
            return;
        }
        m_firstImage = false;
        if (m_keyingTypeList)
            m_keyingTypeList->setEnabled(true);
        m_session = device->openSession(nullptr, nullptr);
        if (!m_session)
        {
            QMessageBox::warning(this, tr("Error"),
                                 tr("Cannot open a session on device %1.\n[E1245]").arg(device->deviceName()),
                                 QMessageBox::Ok);
            setCurrentDevice(static_cast<IMA_Device*>(nullptr));
            if (m_deviceList)
                m_deviceList->setCurrentIndex(0);
            return;
        }
        m_currentDevice = device;
        connect(device, &IMA_Device::disconnected, this, &IA_CaptureWidget::currentDeviceDisconnected);
        connect(m_session, qOverload<QImage const&>(&IMA_Session::previewed), this,
                &IA_CaptureWidget::previewed);
        if (m_preview)
        {
            connect(m_session, &IMA_Session::captureBegin, m_preview, &IA_PreviewWidget::captureBegin);
            connect(m_session, &IMA_Session::captureEnd, m_preview, &IA_PreviewWidget::captureEnd);
        }
        connect(m_session, qOverload<QImage const&>(&IMA_Session::captured), this,
                &IA_CaptureWidget::captured);
        connect(m_session, &IMA_Session::captureStatus, this, &IA_CaptureWidget::updateCaptureProgressDialog);
        connect(m_session, &IMA_Session::captureEnd, this, &IA_CaptureWidget::closeCaptureProgressDialog);
        updateSources();
        updateResolutions();
        updateImageSizes();
        bool const motionCamera = device->deviceType() == IMA_Device::MotionCamera;
        if (motionCamera)
        {
            m_session->startPreviewing(8.0);
            if (m_noiseReductionBox)
                m_noiseReductionBox->show();
            if (m_updatePreviewButton)
                m_updatePreviewButton->hide();
        }
        else
        {
            if (m_updatePreviewButton)
                m_updatePreviewButton->show();
            if (m_noiseReductionBox)
                m_noiseReductionBox->hide();
            updatePreview();
        }
    }
    m_mediaCheck.start(kMediaCheckMs);
}

void IA_CaptureWidget::CheckMediaStatus()
{
    if (!m_session)
        return;
    switch (m_session->interfacePtr()->mediaStarded())
    {
    case IMA_SessionInterface::eMediaUnknown:
        m_mediaCheck.start(kMediaCheckMs);
        break;
    case IMA_SessionInterface::eMediaStarted:
        break;
    case IMA_SessionInterface::eMediaFailed:
    {
        QString const name = m_deviceList ? m_deviceList->currentText() : QString();
        QString const text = QStringLiteral("%1 %2").arg(
            tr("Cannot open a session on device %1.").arg(name),
            tr("Your device might be in use by another application. Please close that application and "
               "select your capture device again.\n[E1246]"));
        UT_MessageBox(UT_MessageHandler::eError, UT_String(tr("Error")), UT_String(text));
        setCurrentDevice(static_cast<IMA_Device*>(nullptr));
        if (m_deviceList)
            m_deviceList->setCurrentIndex(0);
        break;
    }
    }
}

void IA_CaptureWidget::updatePreview()
{
    if (m_session)
        m_session->preview(true, true);
}

void IA_CaptureWidget::previewed(QImage const& image)
{
    if (!image.isNull() && !m_firstImage)
    {
        m_firstImage = true;
        emit FirstImageReceived();
    }
    if (m_preview)
        m_preview->setImage(image);
}

bool IA_CaptureWidget::noiseReductionOn() const
{
    return m_noiseReductionBox && m_noiseReductionBox->isEnabled() && m_noiseReductionBox->isChecked();
}

void IA_CaptureWidget::capture()
{
    if (!m_session)
        return;
    if (!m_progressDialog && !m_session->captureTriggerUI())
    {
        auto* dialog = new QProgressDialog(tr("Capturing..."), tr("Cancel"), 0, kProgressMaximum, this);
        dialog->setWindowTitle(tr("Capture"));
        dialog->setAutoClose(false);
        dialog->setAutoReset(false);
        dialog->show();
        disconnect(dialog, &QProgressDialog::canceled, dialog, nullptr);
        connect(dialog, &QProgressDialog::canceled, this, &IA_CaptureWidget::cancelCapture);
        m_progressDialog = dialog;
    }
    bool const noiseReduction = noiseReductionOn();
    m_session->capture(true, !noiseReduction, noiseReduction);
}

void IA_CaptureWidget::cancelCapture()
{
    if (m_session)
        m_session->cancelCapture();
    if (m_progressDialog)
    {
        m_progressDialog->setCancelButtonText(QString());
        m_progressDialog->setLabelText(tr("Cancelling Capture..."));
    }
}

void IA_CaptureWidget::captured(QImage const& image)
{
    auto cancelled = [this] { return m_session && m_session->isCaptureCancelled(); };
    if (cancelled())
    {
        closeCaptureProgressDialog();
        return;
    }
    if (m_progressDialog)
    {
        m_progressDialog->setLabelText(tr("Applying filters..."));
        m_progressDialog->setValue(210);
        m_progressDialog->repaint();
    }
    if (cancelled())
    {
        closeCaptureProgressDialog();
        return;
    }
    QImage filtered = image;
    if (m_preview)
    {
        m_preview->setImage(image);
        filtered = m_preview->FilterCapturedImage(image);
    }
    if (cancelled())
    {
        closeCaptureProgressDialog();
        return;
    }
    if (m_progressDialog)
    {
        m_progressDialog->setLabelText(tr("Importing..."));
        m_progressDialog->setValue(220);
        m_progressDialog->repaint();
    }
    if (m_captureInterface)
        m_captureInterface->captured(filtered);
}

void IA_CaptureWidget::showDeviceParamDlg()
{
    if (m_session && m_session->hasPropertiesDialog())
        m_session->showPropertiesDialog(window()->windowHandle());
}

void IA_CaptureWidget::imageSizeChanged(int index)
{
    if (!m_session || !m_imageSizeList)
        return;
    QVariant const item = m_imageSizeList->itemData(index);
    if (item.typeId() == QMetaType::QSize)
        m_session->setImageSize(item.toSize());
}

QString IA_CaptureWidget::resolutionText(double value) const
{
    return QStringLiteral("%1 %2").arg(QString::number(value, 'g', 6),
                                       m_session ? m_session->resolutionScale() : QString());
}

void IA_CaptureWidget::updateSources()
{
    if (!m_sourceList)
        return;
    m_sourceList->clear();
    QStringList const sources = m_session ? m_session->sources() : QStringList();
    if (sources.isEmpty())
    {
        m_sourceList->setEnabled(false);
        return;
    }
    for (QString const& source : sources)
        m_sourceList->addItem(source);
    m_sourceList->setCurrentIndex(
        m_sourceList->findText(m_session->source(), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_sourceList->setEnabled(true);
}

void IA_CaptureWidget::updateResolutions()
{
    if (!m_resolutionList)
        return;
    m_resolutionList->clear();
    std::vector<double> const values = m_session ? m_session->resolutions() : std::vector<double>();
    // A dots-per-inch device lists what the program can use, up to the largest resolution it imports at.
    bool const dpi =
        m_session && m_session->resolutionScale().compare(QLatin1String("DPI"), Qt::CaseInsensitive) == 0;
    for (double value : values)
        if (!dpi || value <= kMaximumDeviceDpi)
            m_resolutionList->addItem(resolutionText(value), value);
    if (m_resolutionList->count() == 0)
    {
        m_resolutionList->setEnabled(false);
        return;
    }
    m_resolutionList->setCurrentIndex(m_resolutionList->findText(resolutionText(m_session->resolution())));
    m_resolutionList->setEnabled(true);
}

void IA_CaptureWidget::updateImageSizes()
{
    if (!m_imageSizeList)
        return;
    m_imageSizeList->clear();
    QList<QSize> const sizes = m_session ? m_session->imageSizes() : QList<QSize>();
    if (sizes.isEmpty())
    {
        m_imageSizeList->setEnabled(false);
        return;
    }
    auto text = [](QSize const& size)
    { return QStringLiteral("%1 X %2").arg(size.width()).arg(size.height()); };
    for (QSize const& size : sizes)
        m_imageSizeList->addItem(text(size), size);
    m_imageSizeList->setCurrentIndex(m_imageSizeList->findText(text(m_session->imageSize())));
    m_imageSizeList->setEnabled(true);
}

void IA_CaptureWidget::OnStartAutoCapture()
{
    if (!m_timerConnected)
    {
        m_autoCaptureTimer.setSingleShot(false);
        connect(&m_autoCaptureTimer, &QTimer::timeout, this, &IA_CaptureWidget::capture);
        m_timerConnected = true;
    }
    if (m_autoCapturing)
    {
        StopAutoCapture();
        return;
    }
    QString const unit = m_intervalUnit ? m_intervalUnit->currentText() : QString();
    long long factor = 1;
    if (unit == tr("sec"))
        factor = 1000;
    else if (unit == tr("min"))
        factor = 60000;
    else if (unit == tr("hour"))
        factor = 3600000;
    else if (unit == tr("day"))
        factor = 86400000;
    long long const interval = (m_captureInterval ? m_captureInterval->value() : 1) * factor;
    m_autoCaptureTimer.start(int(std::min<long long>(interval, std::numeric_limits<int>::max())));
    if (m_autoCaptureButton)
        m_autoCaptureButton->setText(tr("Stop"));
    EnableAutoCaptureControls(false);
    m_autoCapturing = true;
}

void IA_CaptureWidget::StopAutoCapture()
{
    if (!m_autoCapturing)
        return;
    m_autoCaptureTimer.stop();
    if (m_autoCaptureButton)
        m_autoCaptureButton->setText(tr("Start"));
    EnableAutoCaptureControls(true);
    m_autoCapturing = false;
}

void IA_CaptureWidget::EnableAutoCaptureControls(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_lockCaptureButton, m_captureButton, m_keyingTypeList, m_captureInterval, m_intervalUnit})
        if (control)
            control->setEnabled(on);
    if (m_deviceParamsButton)
        m_deviceParamsButton->setEnabled(on && m_session && m_session->hasPropertiesDialog());
    if (m_noiseReductionBox)
        m_noiseReductionBox->setEnabled(m_currentDevice &&
                                        m_currentDevice->deviceType() == IMA_Device::MotionCamera &&
                                        m_deviceList && m_deviceList->currentText() != tr("None"));
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_lightTableGroup, m_onionSkinList, m_keyingGroup})
        if (control)
            control->setEnabled(on);
    VerifyOnionSkinOptions();
}

void IA_CaptureWidget::VerifyOnionSkinOptions()
{
    bool const on =
        m_onionSkinList && m_onionSkinList->isEnabled() && m_onionSkinList->currentText() != tr("Disabled");
    if (m_aspectRatioList)
        m_aspectRatioList->setEnabled(on);
    if (m_blendSlider)
        m_blendSlider->setEnabled(on);
}

void IA_CaptureWidget::updateCaptureProgressDialog(double status)
{
    if (!m_progressDialog)
        return;
    m_progressDialog->setLabelText(tr("Capturing..."));
    m_progressDialog->setValue(int(status * 200));
    m_progressDialog->show();
}

void IA_CaptureWidget::closeCaptureProgressDialog()
{
    if (m_progressDialog)
    {
        m_progressDialog->deleteLater();
        m_progressDialog = nullptr;
    }
    raise();
    setFocus();
}
