#pragma once
// The property panel of a colour-transform effect level: the eight channels (red, green, blue and alpha
// multipliers 0 to 2, and offsets -255 to 255) at the current frame, each as a field and a slider, the
// key-frame buttons and the flatten box. Values change only at key frames, each change one undoable command;
// a field commits when it loses the focus or on Return, a slider once when it is released.

#include "GUT_Number.h"
#include "GUT_PropertyPanel.h"

#include <array>

class AS_EffectLevel;
class FX_ColorTransform;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QSlider;
class SPO_SettingsMgr;

class FXUI_ColorTransform : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    static constexpr int kChannels = 8;

    FXUI_ColorTransform(QWidget* parent, char const* name);
    ~FXUI_ColorTransform() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface* doc) override;

    void UpdateData(bool fromFields);
    void SetRedMult(double value) { SetMult(0, value); }
    void SetGreenMult(double value) { SetMult(1, value); }
    void SetBlueMult(double value) { SetMult(2, value); }
    void SetAlphaMult(double value) { SetMult(3, value); }
    void SetRedAdd(int value) { SetAdd(4, value); }
    void SetGreenAdd(int value) { SetAdd(5, value); }
    void SetBlueAdd(int value) { SetAdd(6, value); }
    void SetAlphaAdd(int value) { SetAdd(7, value); }
    double GetRedMult() { return GetValue(0); }
    double GetGreenMult() { return GetValue(1); }
    double GetBlueMult() { return GetValue(2); }
    double GetAlphaMult() { return GetValue(3); }
    int GetRedAdd() { return static_cast<int>(GetValue(4)); }
    int GetGreenAdd() { return static_cast<int>(GetValue(5)); }
    int GetBlueAdd() { return static_cast<int>(GetValue(6)); }
    int GetAlphaAdd() { return static_cast<int>(GetValue(7)); }
    bool IsDataChanged(char const* fieldName);
    // Both bounds inclusive; outside them a warning names the bound and the answer is false.
    static bool IsValidEntry(double value, double minimum, double maximum);

    // The range a channel's typed value must lie in.
    static double Minimum(int channel) { return channel < 4 ? 0.0 : -255.0; }
    static double Maximum(int channel) { return channel < 4 ? 2.0 : 255.0; }

public slots:
    void OnAddKeyFrame();
    void OnRemoveKeyFrame();
    void OnSliderChange(int position);
    void OnSliderPressed();
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void OnFlattenStateChanged(int state);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void SetMult(int channel, double value);
    void SetAdd(int channel, int value);
    double GetValue(int channel);
    // The channel's value at a slider position, and back.
    static double SliderValue(int channel, int position);
    static int SliderPosition(int channel, double value);
    int ChannelOfSlider(QObject const* slider) const;
    int ChannelOfField(char const* name) const;
    FX_ColorTransform* Effect() const;
    CAnimationSetObj* Project() const;
    void NotifyEffect();
    void RunChannelCommand(int channel);
    // The current frame lies within the level's functions.
    bool FrameInLevel() const;

    bool m_sliderPressed = false;
    SPO_SettingsMgr* m_settings = nullptr;
    AS_EffectLevel* m_level = nullptr;
    bool m_hasDoc = false;
    std::array<GUT_Number, kChannels> m_numbers;
    std::array<double, kChannels> m_current{};
    std::array<double, kChannels> m_accepted{};
    std::array<QLineEdit*, kChannels> m_edits{};
    std::array<QSlider*, kChannels> m_sliders{};
    QAbstractButton* m_addPoint = nullptr;
    QAbstractButton* m_removePoint = nullptr;
    QCheckBox* m_flatten = nullptr;
    // The field whose focus loss or Return is being handled.
    QLineEdit* m_sendingField = nullptr;
};
