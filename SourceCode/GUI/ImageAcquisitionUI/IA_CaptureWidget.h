#pragma once
// The device side of the capture window: one open session on the chosen device, its previews, its sources,
// resolutions and image sizes, single and timed captures with a progress dialog, and the hand-over of each
// accepted image to the document side. The window derives from it and binds its controls.
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

class IA_CaptureInterface;
class IA_PreviewWidget;
class IMA_Device;
class IMA_DeviceManager;
class IMA_Session;
class QAbstractButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QSlider;
class QSpinBox;
class QTabWidget;

class IA_CaptureWidget : public QWidget
{
    Q_OBJECT

public:
    // How long a device change waits before asking whether its media started, and again while undecided.
    static constexpr int kMediaCheckMs = 5000;
    // The progress dialog's range; a capture runs to 200, filtering shows 210 and importing 220.
    static constexpr int kProgressMaximum = 400;

    explicit IA_CaptureWidget(QWidget* parent = nullptr);
    ~IA_CaptureWidget() override;

    IMA_Session* session() const { return m_session; }
    IMA_DeviceManager* deviceManager() const { return m_deviceManager; }
    IA_CaptureInterface* captureInterface() const { return m_captureInterface; }
    IA_PreviewWidget* preview() const { return m_preview; }
    QProgressDialog* progressDialog() const { return m_progressDialog; }
    QTimer const& autoCaptureTimer() const { return m_autoCaptureTimer; }
    bool isAutoCapturing() const { return m_autoCapturing; }
    bool firstImageReceived() const { return m_firstImage; }
    bool isMediaCheckArmed() const { return m_mediaCheck.isActive(); }

    void StopAutoCapture();
    void EnableAutoCaptureControls(bool on);

public slots:
    IMA_Device* currentDevice() const { return m_currentDevice; }
    void setCurrentDevice(IMA_Device* device);
    void setCurrentDevice(QString const& name);
    void CheckMediaStatus();
    void updatePreview();
    void updateResolutions();
    void updateSources();
    void updateImageSizes();
    void capture();
    void cancelCapture();
    void SetFirstImageReceived(bool received) { m_firstImage = received; }

signals:
    void close();
    void FirstImageReceived();

protected slots:
    void deviceAdded(IMA_Device* device);
    void deviceDisconnected(IMA_Device* device);
    void currentDeviceDisconnected();
    void previewed(QImage const& image);
    void captured(QImage const& image);
    void showDeviceParamDlg();
    void imageSizeChanged(int index);
    void OnStartAutoCapture();
    void VerifyOnionSkinOptions();
    void updateCaptureProgressDialog(double status);
    void closeCaptureProgressDialog();

protected:
    // The text a resolution gets in the list.
    QString resolutionText(double value) const;
    bool noiseReductionOn() const;

    IMA_DeviceManager* m_deviceManager = nullptr;
    IA_CaptureInterface* m_captureInterface = nullptr;
    IMA_Device* m_currentDevice = nullptr;
    IMA_Session* m_session = nullptr;
    QWidget* m_optionsFrame = nullptr;
    QTabWidget* m_tabWidget = nullptr;
    QComboBox* m_deviceList = nullptr;
    IA_PreviewWidget* m_preview = nullptr;
    QAbstractButton* m_updatePreviewButton = nullptr;
    QAbstractButton* m_captureButton = nullptr;
    QAbstractButton* m_lockCaptureButton = nullptr;
    QAbstractButton* m_closeButton = nullptr;
    QAbstractButton* m_noiseReductionBox = nullptr;
    QComboBox* m_sourceList = nullptr;
    QComboBox* m_resolutionList = nullptr;
    QLabel* m_imageSizeLabel = nullptr;
    QComboBox* m_imageSizeList = nullptr;
    QAbstractButton* m_deviceParamsButton = nullptr;
    QPointer<QProgressDialog> m_progressDialog;
    QComboBox* m_keyingTypeList = nullptr;
    QGroupBox* m_keyingGroup = nullptr;
    QGroupBox* m_lightTableGroup = nullptr;
    QComboBox* m_onionSkinList = nullptr;
    QComboBox* m_aspectRatioList = nullptr;
    QSlider* m_blendSlider = nullptr;
    QSpinBox* m_captureInterval = nullptr;
    QComboBox* m_intervalUnit = nullptr;
    QAbstractButton* m_autoCaptureButton = nullptr;
    QGroupBox* m_autoCaptureGroup = nullptr;
    bool m_firstImage = false;
    bool m_timerConnected = false;
    bool m_autoCapturing = false;
    QTimer m_autoCaptureTimer;
    QTimer m_mediaCheck;
};
