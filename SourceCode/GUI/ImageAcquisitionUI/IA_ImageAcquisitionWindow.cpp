#include "IA_ImageAcquisitionWindow.h"

#include "CUI_EyeDropper.h"
#include "IA_CaptureInterface.h"
#include "IA_ImageAcquisitionControler.h"
#include "IA_PreviewWidget.h"
#include "IMA_Device.h"
#include "IMA_DeviceManager.h"
#include "IMA_DriverInterfaces.h"
#include "IMA_Session.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "UI_ColorLabel.h"
#include "UI_WidgetFactory.h"
#include "UT_MessageHandler.h"
#include "XAPP_Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
QString resourcePath(char const* name)
{
    return RM_CoreResource::RM_GetResourcePath(UT_String(name)).ToQString();
}
} // namespace

IA_ImageAcquisitionWindow::IA_ImageAcquisitionWindow(QWidget* parent) : IA_CaptureWidget(parent) {}

IA_ImageAcquisitionWindow::~IA_ImageAcquisitionWindow()
{
    DisconnectEyeDropper();
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));
    if (m_session)
    {
        m_session->close();
        delete m_session;
        m_session = nullptr;
    }
    delete m_deviceManager;
    m_deviceManager = nullptr;
    delete m_captureInterface;
    m_captureInterface = nullptr;
}

void IA_ImageAcquisitionWindow::RegisterWithFormLoader()
{
    UI_WidgetFactory::RegisterCreator(QStringLiteral("IA_ImageAcquisitionWindow"),
                                      [](QWidget* parent, QString const& name)
                                      {
                                          auto* window = new IA_ImageAcquisitionWindow(parent);
                                          window->setObjectName(name);
                                          return window;
                                      });
}

IA_ImageAcquisitionWindow* IA_ImageAcquisitionWindow::Load(QWidget* parent)
{
    QFile file(resourcePath("forms/IA_ImageAcquisitionWindow.ui"));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    UI_WidgetFactory factory;
    QWidget* top = factory.load(&file, parent);
    auto* window = qobject_cast<IA_ImageAcquisitionWindow*>(top);
    if (!window)
    {
        delete top;
        return nullptr;
    }
    file.close();
    window->FinishCreate();
    return window;
}

template <class T> T* IA_ImageAcquisitionWindow::bind(char const* name)
{
    return findChild<T*>(QString::fromLatin1(name));
}

void IA_ImageAcquisitionWindow::FinishCreate()
{
    m_imageFrame = bind<QFrame>("_imageWidget");
    if (!m_imageFrame)
        return;
    m_lockIconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    XAPP_Application::setupMainThread();
    m_deviceManager = new IMA_DeviceManager(false, QCoreApplication::instance());
    m_captureInterface = new IA_ImageAcquisitionControler;
    m_optionsShown = true;
    setCurrentDevice(static_cast<IMA_Device*>(nullptr));

    fillLists();
    m_preview = new IA_PreviewWidget(this, "Preview");
    auto* frameLayout = new QVBoxLayout(m_imageFrame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_preview);
    m_imageSizeLabel = new QLabel(tr("Image Size:"), this);
    m_imageSizeLabel->hide();
    m_imageSizeList = new QComboBox(this);
    m_imageSizeList->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_imageSizeList->hide();

    if (m_showTabButton)
    {
        QPixmap const arrow(resourcePath("icons/rightArrow.png"));
        m_showTabButton->setIcon(QIcon(arrow));
        m_showTabButton->setIconSize(arrow.size());
        m_showTabButton->setAutoRaise(true);
        m_showTabButton->setFixedSize(arrow.size() + QSize(15, 15));
        m_showTabButton->setToolTip(tr("Show Capture Options"));
    }
    if (auto* lock = qobject_cast<QToolButton*>(m_lockCaptureButton))
    {
        lock->setAutoRaise(false);
        lock->setIcon(RM_GuiResource::RM_LoadIconSet(UT_String("icons/ImageAcquisitionUI/mouseLock_on.png")));
        lock->setIconSize(QSize(m_lockIconSize, m_lockIconSize));
        lock->setFixedSize(m_lockIconSize, m_lockIconSize);
        lock->setCheckable(true);
        lock->setToolTip(tr("Lock Mouse for Auto-Capture"));
        lock->setChecked(false);
    }

    std::vector<IMA_Device*> known;
    m_deviceManager->devices(known);
    for (IMA_Device* device : known)
        deviceAdded(device);
    connectControls();

    refDopeSheetChanged();
    refDrawingChanged();
    if (m_keyingTypeList)
        m_keyingTypeList->setCurrentIndex(0);
    EnableControls(false);
}

void IA_ImageAcquisitionWindow::fillLists()
{
    m_deviceList = bind<QComboBox>("_deviceList");
    if (m_deviceList)
    {
        m_deviceList->clear();
        m_deviceList->addItem(tr("None"));
    }
    m_sourceList = bind<QComboBox>("_source");
    m_resolutionList = bind<QComboBox>("_resolution");
    m_closeButton = bind<QPushButton>("_closeCaptureButton");
    if (m_closeButton)
        m_closeButton->setEnabled(true);
    m_updatePreviewButton = bind<QPushButton>("_updatePreview");
    if (!m_updatePreviewButton)
        m_updatePreviewButton = new QPushButton(tr("Update"), this);
    m_updatePreviewButton->hide();
    m_captureButton = bind<QPushButton>("_scanButton");
    m_deviceParamsButton = bind<QPushButton>("_deviceParamsButton");
    m_lockCaptureButton = bind<QToolButton>("_lockCaptureToolButton");
    m_tabWidget = bind<QTabWidget>("_tabWidget");
    if (m_tabWidget)
        m_tabWidget->setCurrentIndex(0);
    m_optionsFrame = bind<QFrame>("_optionsFrame");
    m_noiseReductionBox = bind<QCheckBox>("_noiseReductionCheckBox");
    if (m_noiseReductionBox)
    {
        m_noiseReductionBox->setChecked(false);
        m_noiseReductionBox->setEnabled(false);
    }
    auto fill = [](QComboBox* list, std::initializer_list<QString> texts, bool withData)
    {
        if (!list)
            return;
        list->clear();
        int number = 0;
        for (QString const& text : texts)
            withData ? list->addItem(text, number++) : list->addItem(text);
        list->setCurrentIndex(0);
    };
    m_onionSkinList = bind<QComboBox>("_onionSkinComboBox");
    fill(m_onionSkinList, {tr("Disabled")}, false);
    m_aspectRatioList = bind<QComboBox>("_aspectRatioComboBox");
    fill(m_aspectRatioList,
         {tr("Keep Aspect Ratio"), tr("Keep Aspect Ratio by Expanding"), tr("Ignore Aspect Ratio")}, true);
    m_showTabButton = bind<QToolButton>("_showTabToolButton");
    m_keyingTypeList = bind<QComboBox>("_keyingTypeComboBox");
    fill(m_keyingTypeList,
         {tr("None"), tr("Chroma Keying (YUV)"), tr("Chroma Keying (RGB)"), tr("Luma Keying (YUV)")}, true);
    m_keyingGroup = bind<QGroupBox>("_keyingGroupBox");
    m_lightTableGroup = bind<QGroupBox>("_lightTableGroupBox");
    m_effectList = bind<QComboBox>("_effectComboBox");
    fill(m_effectList, {tr("None"), tr("Gaussian"), tr("Mean"), tr("Erode"), tr("Dilate"), tr("Distance")},
         true);
    m_matteBox = bind<QCheckBox>("_matteCheckBox");
    if (m_matteBox)
        m_matteBox->setCheckable(true);
    m_lumaCorrectionBox = bind<QCheckBox>("_lumaCorrection");
    if (m_lumaCorrectionBox)
    {
        m_lumaCorrectionBox->setCheckable(true);
        m_lumaCorrectionBox->setChecked(false);
    }
    m_hideBackgroundBox = bind<QCheckBox>("_hideBgCheckBox");
    if (m_hideBackgroundBox)
    {
        m_hideBackgroundBox->setCheckable(true);
        m_hideBackgroundBox->setChecked(true);
    }
    m_keyColourLabel = bind<UI_ColorLabel>("_pickedColour");
    m_eyeDropperButton = bind<QToolButton>("_pickColourToolButton");
    if (m_eyeDropperButton)
        m_eyeDropperButton->setCheckable(true);
    m_intensityList = bind<QComboBox>("_effectFilterIntensityCB");
    fill(m_intensityList, {tr("Low"), tr("High")}, true);
    m_blendSlider = bind<QSlider>("_blendSlider");
    if (m_blendSlider)
    {
        m_blendSlider->setRange(0, 100);
        m_blendSlider->setValue(50);
    }
    m_minimumSlider = bind<QSlider>("_minimumSlider");
    if (m_minimumSlider)
    {
        m_minimumSlider->setRange(0, 255);
        m_minimumSlider->setValue(5);
    }
    m_maximumSlider = bind<QSlider>("_maximumSlider");
    if (m_maximumSlider)
    {
        m_maximumSlider->setRange(0, 255);
        m_maximumSlider->setValue(20);
    }
    m_captureInterval = bind<QSpinBox>("_captureInterval");
    if (m_captureInterval)
        m_captureInterval->setRange(1, 999);
    m_intervalUnit = bind<QComboBox>("_intervalUnit");
    fill(m_intervalUnit, {tr("msec"), tr("sec"), tr("min"), tr("hour"), tr("day")}, false);
    if (m_intervalUnit)
        m_intervalUnit->setCurrentIndex(1);
    m_autoCaptureButton = bind<QPushButton>("_autoScanButton");
    m_autoCaptureGroup = bind<QGroupBox>("_autoCaptureGroupBox");
}

void IA_ImageAcquisitionWindow::connectControls()
{
    connect(m_preview, &IA_PreviewWidget::RemoveQueuedCaptureEvent, this,
            &IA_ImageAcquisitionWindow::RemoveQueuedCaptureEvent);
    connect(m_deviceManager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceAdded), this,
            &IA_ImageAcquisitionWindow::deviceAdded);
    connect(m_deviceManager, qOverload<IMA_Device*>(&IMA_DeviceManager::deviceDisconnected), this,
            &IA_ImageAcquisitionWindow::deviceDisconnected);
    if (m_deviceList)
    {
        connect(m_deviceList, &QComboBox::textActivated, this,
                qOverload<QString const&>(&IA_ImageAcquisitionWindow::setCurrentDevice));
        connect(m_deviceList, &QComboBox::currentIndexChanged, this,
                &IA_ImageAcquisitionWindow::OnCurrentDeviceChanged);
    }
    connect(this, &IA_ImageAcquisitionWindow::FirstImageReceived, this,
            &IA_ImageAcquisitionWindow::OnFirstImageReceived);
    connect(m_imageSizeList, &QComboBox::activated, this, &IA_ImageAcquisitionWindow::imageSizeChanged);
    for (QComboBox* list : {m_sourceList, m_resolutionList})
        if (list)
            connect(list, &QComboBox::activated, this, &IA_ImageAcquisitionWindow::currentParamsChanged);
    if (m_keyColourLabel)
        connect(m_keyColourLabel, &UI_ColorLabel::ColorChanged, this,
                qOverload<QColor const&>(&IA_ImageAcquisitionWindow::OnColorChanged));
    if (m_closeButton)
        connect(m_closeButton, &QAbstractButton::clicked, this, &IA_ImageAcquisitionWindow::OnCloseCapture);
    if (m_eyeDropperButton)
        connect(m_eyeDropperButton, &QAbstractButton::clicked, this,
                &IA_ImageAcquisitionWindow::ManageColorPicking);
    if (m_showTabButton)
        connect(m_showTabButton, &QAbstractButton::clicked, this, &IA_ImageAcquisitionWindow::ShowTab);
    auto onActivated = [this](QComboBox* list, void (IA_ImageAcquisitionWindow::*slot)())
    {
        if (list)
            connect(list, &QComboBox::activated, this, slot);
    };
    onActivated(m_intensityList, &IA_ImageAcquisitionWindow::EffectFilterIntensityChanged);
    onActivated(m_keyingTypeList, &IA_ImageAcquisitionWindow::OnKeyingTypeChanged);
    onActivated(m_effectList, &IA_ImageAcquisitionWindow::OnEffectChange);
    onActivated(m_onionSkinList, &IA_ImageAcquisitionWindow::OnOnionSkinChange);
    onActivated(m_aspectRatioList, &IA_ImageAcquisitionWindow::OnAspectRatioChange);
    auto onClicked = [this](QAbstractButton* button, void (IA_ImageAcquisitionWindow::*slot)())
    {
        if (button)
            connect(button, &QAbstractButton::clicked, this, slot);
    };
    onClicked(m_matteBox, &IA_ImageAcquisitionWindow::OnUseMatte);
    onClicked(m_lumaCorrectionBox, &IA_ImageAcquisitionWindow::OnLumaCorrection);
    onClicked(m_hideBackgroundBox, &IA_ImageAcquisitionWindow::OnHideBackground);
    onClicked(m_captureButton, &IA_ImageAcquisitionWindow::capture);
    onClicked(m_updatePreviewButton, &IA_ImageAcquisitionWindow::updatePreview);
    onClicked(m_lockCaptureButton, &IA_ImageAcquisitionWindow::OnLockCapture);
    onClicked(m_deviceParamsButton, &IA_ImageAcquisitionWindow::showDeviceParamDlg);
    onClicked(m_autoCaptureButton, &IA_ImageAcquisitionWindow::OnStartAutoCapture);
    if (m_blendSlider)
        connect(m_blendSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::blendChanged);
    for (QSlider* slider : {m_minimumSlider, m_maximumSlider})
        if (slider)
        {
            connect(slider, &QSlider::sliderPressed, this, &IA_ImageAcquisitionWindow::SliderPressed);
            connect(slider, &QSlider::sliderReleased, this, &IA_ImageAcquisitionWindow::SliderReleased);
        }
    if (m_minimumSlider)
        connect(m_minimumSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::minimumChanged);
    if (m_maximumSlider)
        connect(m_maximumSlider, &QSlider::valueChanged, this, &IA_ImageAcquisitionWindow::maximumChanged);
    connect(m_captureInterface, &IA_CaptureInterface::refDrawingChanged, this,
            &IA_ImageAcquisitionWindow::refDrawingChanged);
    connect(m_captureInterface, &IA_CaptureInterface::NoConnection, this,
            &IA_ImageAcquisitionWindow::OnNoConnection);
    connect(m_captureInterface, &IA_CaptureInterface::refDopeSheetChanged, this,
            &IA_ImageAcquisitionWindow::refDopeSheetChanged);
    connect(m_captureInterface, &IA_CaptureInterface::playbackStarted, this,
            &IA_ImageAcquisitionWindow::pauseSession);
    connect(m_captureInterface, &IA_CaptureInterface::playbackStopped, this,
            &IA_ImageAcquisitionWindow::resumeSession);
}

bool IA_ImageAcquisitionWindow::setSource(QString const& source)
{
    if (!m_sourceList || !m_sourceList->isEnabled())
        return false;
    int const index = m_sourceList->findText(source, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    m_sourceList->setCurrentIndex(index);
    return true;
}

QString IA_ImageAcquisitionWindow::currentSource() const
{
    return m_sourceList && m_sourceList->isEnabled() ? m_sourceList->currentText() : QString();
}

bool IA_ImageAcquisitionWindow::setResolution(double resolution)
{
    if (!m_resolutionList || !m_resolutionList->isEnabled() || m_resolutionList->count() == 0)
        return false;
    int const index = m_resolutionList->findText(resolutionText(resolution));
    if (index < 0)
        return false;
    m_resolutionList->setCurrentIndex(index);
    return true;
}

double IA_ImageAcquisitionWindow::currentResolution() const
{
    if (!m_resolutionList || !m_resolutionList->isEnabled() || !m_session)
        return -1;
    for (double value : m_session->resolutions())
        if (resolutionText(value) == m_resolutionList->currentText())
            return value;
    return -1;
}

void IA_ImageAcquisitionWindow::ReconnectDevice()
{
    if (m_onionSkinList && m_onionSkinList->currentText().isEmpty())
        m_onionSkinList->setCurrentIndex(0);
    if (m_deviceList)
        setCurrentDevice(m_deviceList->currentText());
}

void IA_ImageAcquisitionWindow::OnFirstImageReceived()
{
    EnableControls(true);
}

void IA_ImageAcquisitionWindow::OnCurrentDeviceChanged(int /*index*/)
{
    StopAutoCapture();
    if (!m_deviceList || m_deviceList->currentText() == tr("None"))
    {
        EnableControls(false);
        return;
    }
    IMA_Device* device = nullptr;
    std::vector<IMA_Device*> devices;
    if (m_deviceManager)
        m_deviceManager->devices(devices);
    for (IMA_Device* candidate : devices)
        if (candidate->deviceName() == m_deviceList->currentText())
            device = candidate;
    if (device && device->deviceType() != IMA_Device::MotionCamera)
        QTimer::singleShot(kStillDeviceEnableMs, this, [this] { EnableControls(true); });
}

void IA_ImageAcquisitionWindow::EnableControls(bool on)
{
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_captureButton, m_autoCaptureButton, m_autoCaptureGroup, m_lockCaptureButton, m_lightTableGroup,
             m_onionSkinList, m_keyingTypeList, m_keyingGroup})
        if (control)
            control->setEnabled(on);
    if (m_deviceParamsButton)
        m_deviceParamsButton->setEnabled(on && m_session && m_session->hasPropertiesDialog());
    if (m_noiseReductionBox)
        m_noiseReductionBox->setEnabled(on && m_currentDevice &&
                                        m_currentDevice->deviceType() == IMA_Device::MotionCamera);
    OnKeyingTypeChanged();
    OnOnionSkinChange();
}

void IA_ImageAcquisitionWindow::OnKeyingTypeChanged()
{
    int const index = m_keyingTypeList ? m_keyingTypeList->currentIndex() : 0;
    bool const keying = index >= 1 && index <= 3;
    if (m_preview)
        m_preview->setColorSpace(keying ? IMA_Filters::t_ColorSpace(index) : IMA_Filters::eNone);
    EnableKeying(keying);
}

void IA_ImageAcquisitionWindow::EnableKeying(bool on)
{
    bool const luma = on && m_keyingTypeList && m_keyingTypeList->currentIndex() == 3;
    bool const enabled = on && (!m_keyingTypeList || m_keyingTypeList->isEnabled());
    if (m_lumaCorrectionBox)
        m_lumaCorrectionBox->setEnabled(enabled && luma);
    if (m_eyeDropperButton)
        m_eyeDropperButton->setEnabled(enabled && !luma);
    if (m_keyColourLabel)
        m_keyColourLabel->setEnabled(enabled && !luma);
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_minimumSlider, m_maximumSlider, bind<QLabel>("labelMinimum"), bind<QLabel>("lblMaximum"),
             m_matteBox, m_hideBackgroundBox, m_effectList})
        if (control)
            control->setEnabled(enabled);
    OnEffectChange();
}

void IA_ImageAcquisitionWindow::OnEffectChange()
{
    int const index = m_effectList ? m_effectList->currentIndex() : 0;
    bool const effect = index >= 1 && index <= 5;
    if (m_preview)
        m_preview->setEffectFilter(effect ? IMA_Filters::t_EffectFilter(index) : IMA_Filters::eNoEffect);
    bool const keying =
        m_keyingTypeList && m_keyingTypeList->currentIndex() != 0 && m_keyingTypeList->isEnabled();
    if (m_intensityList)
        m_intensityList->setEnabled(effect && keying);
    if (QLabel* label = bind<QLabel>("labelIntensity"))
        label->setEnabled(effect && keying);
}

void IA_ImageAcquisitionWindow::EffectFilterIntensityChanged()
{
    if (!m_intensityList || !m_preview)
        return;
    double const intensity = m_intensityList->currentText() == tr("High") ? 2.0 : 1.0;
    if (intensity != m_preview->effectFilterIntensity())
        m_preview->setEffectFilterIntensity(intensity);
}

void IA_ImageAcquisitionWindow::blendChanged(int value)
{
    if (m_preview && value / 100.0 != m_preview->blend())
        m_preview->setBlend(value / 100.0);
}

void IA_ImageAcquisitionWindow::minimumChanged(int value)
{
    if (!m_preview)
        return;
    if (value >= m_preview->maximum())
    {
        if (m_minimumSlider && m_maximumSlider)
            m_minimumSlider->setValue(m_maximumSlider->value() - 1);
        return;
    }
    if (value != m_preview->minimum())
        m_preview->setMinimum(value);
}

void IA_ImageAcquisitionWindow::maximumChanged(int value)
{
    if (!m_preview)
        return;
    if (value <= m_preview->minimum())
    {
        if (m_minimumSlider && m_maximumSlider)
            m_maximumSlider->setValue(m_minimumSlider->value() + 1);
        return;
    }
    if (value != m_preview->maximum())
        m_preview->setMaximum(value);
}

void IA_ImageAcquisitionWindow::SliderPressed()
{
    if (m_preview)
        m_preview->SetForceStopEffectFilter(true);
}

void IA_ImageAcquisitionWindow::SliderReleased()
{
    if (m_preview)
        m_preview->SetForceStopEffectFilter(false);
}

void IA_ImageAcquisitionWindow::OnUseMatte()
{
    if (m_preview && m_matteBox)
        m_preview->setMatte(m_matteBox->isChecked());
}

void IA_ImageAcquisitionWindow::OnLumaCorrection()
{
    if (m_preview && m_lumaCorrectionBox)
        m_preview->setLumaCorrection(m_lumaCorrectionBox->isChecked());
}

void IA_ImageAcquisitionWindow::OnHideBackground()
{
    if (m_preview && m_hideBackgroundBox)
        m_preview->setBackground(m_hideBackgroundBox->isChecked());
}

void IA_ImageAcquisitionWindow::ManageColorPicking()
{
    bool const picking = m_eyeDropperButton && m_eyeDropperButton->isChecked();
    if (m_preview)
        m_preview->setColorPicking(picking);
    if (picking)
        ConnectEyeDropper();
    else
        DisconnectEyeDropper();
}

void IA_ImageAcquisitionWindow::ConnectEyeDropper()
{
    if (m_eyeDropper || !m_preview)
        return;
    m_eyeDropper = new CUI_EyeDropper(m_preview, m_preview->displayPixmap().toImage(),
                                      m_preview->displayOrigin(), m_preview->displaySize());
    connect(m_eyeDropper, &CUI_EyeDropper::ColorChanged, this,
            qOverload<QRgb>(&IA_ImageAcquisitionWindow::OnColorChanged));
    connect(m_eyeDropper, &CUI_EyeDropper::ColorSelected, this, &IA_ImageAcquisitionWindow::OnColorSelected);
    connect(m_preview, &IA_PreviewWidget::ImageChanged, m_eyeDropper, &CUI_EyeDropper::OnImageChanged);
}

void IA_ImageAcquisitionWindow::DisconnectEyeDropper()
{
    delete m_eyeDropper;
    m_eyeDropper = nullptr;
}

void IA_ImageAcquisitionWindow::ColorPicked()
{
    if (m_preview && m_keyColourLabel)
        m_preview->setChromaKeyColor(m_keyColourLabel->GetColor());
}

void IA_ImageAcquisitionWindow::OnColorChanged(QRgb colour)
{
    if (sender() != m_eyeDropper.data() || !m_keyColourLabel)
        return;
    m_keyColourLabel->SetColor(QColor::fromRgb(colour));
}

void IA_ImageAcquisitionWindow::OnColorSelected(QRgb colour)
{
    if (sender() != m_eyeDropper.data() || !m_keyColourLabel)
        return;
    m_keyColourLabel->SetColor(QColor::fromRgb(colour));
    ColorPicked();
    if (m_eyeDropperButton)
        m_eyeDropperButton->setChecked(false);
    QTimer::singleShot(1, this, &IA_ImageAcquisitionWindow::ManageColorPicking);
}

void IA_ImageAcquisitionWindow::OnColorChanged(QColor const& colour)
{
    if (sender() != m_keyColourLabel || !m_keyColourLabel)
        return;
    m_keyColourLabel->SetColor(colour);
    ColorPicked();
}

void IA_ImageAcquisitionWindow::refDopeSheetChanged()
{
    VerifyOnionSkinOptions();
    if (!m_onionSkinList)
        return;
    QString const current = m_onionSkinList->currentText();
    m_onionSkinList->clear();
    m_onionSkinList->addItem(tr("Disabled"));
    if (auto* controler = qobject_cast<IA_ImageAcquisitionControler*>(m_captureInterface))
        for (UT_String const& name : controler->bitmapLevelNames())
            m_onionSkinList->addItem(name.ToQString());
    m_onionSkinList->setCurrentIndex(
        m_onionSkinList->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void IA_ImageAcquisitionWindow::OnOnionSkinChange()
{
    VerifyOnionSkinOptions();
    if (!m_preview || !m_onionSkinList)
        return;
    if (m_onionSkinList->currentText() == tr("Disabled"))
    {
        m_preview->setShowOnionSkin(false);
        return;
    }
    m_preview->setShowOnionSkin(true);
    if (m_captureInterface)
        m_captureInterface->SetCurrentDecoratedLevelName(UT_String(m_onionSkinList->currentText()));
    refDrawingChanged();
}

void IA_ImageAcquisitionWindow::refDrawingChanged()
{
    VerifyOnionSkinOptions();
    if (m_preview && m_captureInterface)
        m_preview->setBackgroundImage(m_captureInterface->getReferenceDrawing());
}

void IA_ImageAcquisitionWindow::OnAspectRatioChange()
{
    if (!m_preview || !m_aspectRatioList)
        return;
    int const index = m_aspectRatioList->currentIndex();
    m_preview->setOnionSkinAspectRatio(index == 1 || index == 2 ? IA_PreviewWidget::t_aspectRatio(index)
                                                                : IA_PreviewWidget::eKeepAspectRatio);
    m_preview->setShowOnionSkin(m_preview->showsOnionSkin());
}

void IA_ImageAcquisitionWindow::pauseSession()
{
    if (m_session && m_currentDevice && m_currentDevice->deviceType() == IMA_Device::MotionCamera)
        m_session->stopPreviewing();
}

void IA_ImageAcquisitionWindow::resumeSession()
{
    if (m_session && m_currentDevice && m_currentDevice->deviceType() == IMA_Device::MotionCamera)
        QTimer::singleShot(10, m_session, qOverload<>(&IMA_Session::startPreviewing));
}

void IA_ImageAcquisitionWindow::currentParamsChanged()
{
    if (!m_session)
        return;
    if (m_resolutionList && m_resolutionList->isEnabled())
    {
        m_session->setResolution(currentResolution());
        setResolution(m_session->resolution());
    }
    if (m_sourceList && m_sourceList->isEnabled())
    {
        m_session->setSource(currentSource());
        setSource(m_session->source());
    }
}

void IA_ImageAcquisitionWindow::ShowTab()
{
    if (m_optionsFrame && m_showTabButton)
    {
        if (m_optionsShown)
        {
            m_optionsFrame->hide();
            m_showTabButton->setIcon(QIcon(QPixmap(resourcePath("icons/leftArrow.png"))));
        }
        else
        {
            m_optionsFrame->show();
            m_showTabButton->setIcon(QIcon(QPixmap(resourcePath("icons/rightArrow.png"))));
        }
    }
    m_optionsShown = !m_optionsShown;
}

void IA_ImageAcquisitionWindow::OnLockCapture()
{
    if (!m_lockCaptureButton)
        return;
    if (m_lockCaptureButton->isChecked())
    {
        window()->setCursor(RM_GuiResource::RM_LoadCursor(UT_String("cc_cursor.png"), 0, 0));
        m_captureButton ? m_captureButton->grabMouse() : void();
    }
    else
    {
        window()->unsetCursor();
        if (m_captureButton)
            m_captureButton->releaseMouse();
    }
}

bool IA_ImageAcquisitionWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_lockCaptureButton && m_lockCaptureButton->isChecked())
    {
        if (event->type() == QEvent::KeyPress)
        {
            m_lockCaptureButton->setChecked(false);
            OnLockCapture();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress)
        {
            capture();
            return true;
        }
    }
    return IA_CaptureWidget::eventFilter(watched, event);
}

void IA_ImageAcquisitionWindow::OnNoConnection()
{
    if (m_session)
        m_session->interfacePtr()->setMediaStarted(IMA_SessionInterface::eMediaFailed);
    UT_MessageBox(
        UT_MessageHandler::eError, UT_String(tr("Error")),
        UT_String(tr("No image received. Your device might be in use by another application.\nPlease close "
                     "that application and select your capture device again.\n[E1247]")));
    StopAutoCapture();
    if (m_deviceList)
        m_deviceList->setCurrentIndex(0);
    OnCurrentDeviceChanged(0);
    if (m_preview)
        m_preview->ClearPreview(QImage());
}

void IA_ImageAcquisitionWindow::RemoveQueuedCaptureEvent()
{
    if (m_deviceManager)
        m_deviceManager->RemoveQueuedCaptureEvent();
}

IA_ImageAcquisitionDialog::IA_ImageAcquisitionDialog(QString const& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint)
{
    setWindowTitle(title.isEmpty() ? tr("Capture") : title);
    m_window = IA_ImageAcquisitionWindow::Load(this);
    if (!m_window)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_window);
    resize(m_window->size());
    setSizePolicy(m_window->sizePolicy());
    connect(m_window, &IA_ImageAcquisitionWindow::OnCloseCapture, this, &QDialog::accept);
}

bool IA_ImageAcquisitionDialog::ShowDialog(bool insertLevel)
{
    if (m_window && m_window->captureInterface())
        m_window->captureInterface()->SetInsertLevel(insertLevel);
    if (m_window)
        m_window->ReconnectDevice();
    bool const accepted = exec() == QDialog::Accepted;
    if (m_window)
    {
        m_window->StopAutoCapture();
        m_window->EnableControls(false);
        m_window->SetFirstImageReceived(false);
        m_window->setCurrentDevice(static_cast<IMA_Device*>(nullptr));
    }
    return accepted;
}
