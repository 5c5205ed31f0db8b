#pragma once
// The capture window: the capture widget with its controls from the form
// "forms/IA_ImageAcquisitionWindow.ui", the preview's settings (keying, effect filter, light table with onion
// skin), the eye dropper for the key colour, the mouse lock for auto capture, a collapsible options frame,
// and the dialog that hosts it.
#include "CUI_EyeDropper.h"
#include "IA_CaptureWidget.h"

#include <QDialog>
#include <QPointer>
#include <QRgb>

class QCheckBox;
class QFrame;
class QToolButton;
class UI_ColorLabel;

class IA_ImageAcquisitionWindow : public IA_CaptureWidget
{
    Q_OBJECT

public:
    // A scanner or photo camera sends no continuous preview: its controls come on after this long.
    static constexpr int kStillDeviceEnableMs = 3000;

    explicit IA_ImageAcquisitionWindow(QWidget* parent = nullptr);
    ~IA_ImageAcquisitionWindow() override;

    // The window built from its form, or null when the form cannot be loaded or is not this window.
    static IA_ImageAcquisitionWindow* Load(QWidget* parent);
    // The form's class name registered with the form loader; called once at start-up.
    static void RegisterWithFormLoader();
    void FinishCreate();

    bool setSource(QString const& source);
    QString currentSource() const;
    bool setResolution(double resolution);
    double currentResolution() const;
    void ReconnectDevice();
    bool optionsShown() const { return m_optionsShown; }
    CUI_EyeDropper* eyeDropper() const { return m_eyeDropper; }

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void OnFirstImageReceived();
    void OnCurrentDeviceChanged(int index);
    void EnableControls(bool on);
    void ManageColorPicking();
    void ShowTab();
    void ColorPicked();
    void OnColorChanged(QColor const& colour);
    void OnColorChanged(QRgb colour);
    void OnColorSelected(QRgb colour);
    void blendChanged(int value);
    void minimumChanged(int value);
    void maximumChanged(int value);
    void SliderPressed();
    void SliderReleased();
    void EffectFilterIntensityChanged();
    void OnKeyingTypeChanged();
    void OnEffectChange();
    void OnUseMatte();
    void OnLumaCorrection();
    void OnHideBackground();
    void OnAspectRatioChange();
    void OnOnionSkinChange();
    void refDrawingChanged();
    void OnNoConnection();
    void refDopeSheetChanged();
    void pauseSession();
    void resumeSession();
    void currentParamsChanged();
    void OnLockCapture();
    void RemoveQueuedCaptureEvent();

signals:
    void OnCloseCapture();

private:
    void EnableKeying(bool on);
    void ConnectEyeDropper();
    void DisconnectEyeDropper();
    template <class T> T* bind(char const* name);
    void fillLists();
    void connectControls();

    bool m_optionsShown = false;
    QFrame* m_imageFrame = nullptr;
    QToolButton* m_showTabButton = nullptr;
    QComboBox* m_effectList = nullptr;
    QCheckBox* m_matteBox = nullptr;
    QCheckBox* m_lumaCorrectionBox = nullptr;
    QCheckBox* m_hideBackgroundBox = nullptr;
    UI_ColorLabel* m_keyColourLabel = nullptr;
    QToolButton* m_eyeDropperButton = nullptr;
    QComboBox* m_intensityList = nullptr;
    QSlider* m_minimumSlider = nullptr;
    QSlider* m_maximumSlider = nullptr;
    QPointer<CUI_EyeDropper> m_eyeDropper;
    int m_lockIconSize = 32;
};

class IA_ImageAcquisitionDialog : public QDialog
{
    Q_OBJECT

public:
    IA_ImageAcquisitionDialog(QString const& title, QWidget* parent);
    IA_ImageAcquisitionWindow* acquisitionWindow() const { return m_window; }
    // Runs the dialog modally; insertLevel makes the first capture create a new level. True when accepted.
    bool ShowDialog(bool insertLevel);

private:
    IA_ImageAcquisitionWindow* m_window = nullptr;
};
