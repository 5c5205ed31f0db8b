#pragma once
// Tints a whole palette in one of two modes: offset (signed amounts of red, green and blue, or of hue,
// saturation and value, plus alpha, scaled by a strength) or blend (toward one tint colour by a percentage).
// Every change of a control is sent at once to the receiver, which re-tints the palette from the untinted
// copy this dialog keeps; OK sends the final values, Cancel a neutral tint that restores the palette.

#include "UI_DialogController.h"

#include <memory>

class CM_Palette;
class CUI_TintBlendDlgInterface;
class CUI_TintOffsetDlgInterface;
class QLabel;
class QLineEdit;
class QSlider;
struct CM_TintHsvParam;
struct CM_TintOffsetParam;
struct CM_TintRgbParam;

class CUI_TintOffsetDlg : public UI_DialogController
{
    Q_OBJECT

public:
    CUI_TintOffsetDlg(QWidget* parent, CUI_TintOffsetDlgInterface* receiver, CM_Palette* palette);
    CUI_TintOffsetDlg(QWidget* parent, CUI_TintBlendDlgInterface* receiver, CM_Palette* palette);
    ~CUI_TintOffsetDlg() override;

    void SetPalette(CM_Palette* palette);
    void SetCurrentParam(CM_TintOffsetParam& param) const;
    void UpdateColor(CM_TintOffsetParam const& param);
    void NotifyParent(CM_TintOffsetParam& param, bool final);
    void Reset();
    void OnRgbChange(CM_TintRgbParam const& rgb);
    void OnHsvChange(CM_TintHsvParam const& hsv);

    bool IsOffset() const { return m_offset != nullptr; }
    bool IsRgbMode() const { return m_rgbMode; }

public slots:
    void Accept() override;
    void Reject() override;
    void OnRGBRedSlider(int value);
    void OnRGBGreenSlider(int value);
    void OnRGBBlueSlider(int value);
    void OnRGBRedLineEdit(QString const& text);
    void OnRGBGreenLineEdit(QString const& text);
    void OnRGBBlueLineEdit(QString const& text);
    void OnHSVHSlider(int value);
    void OnHSVSSlider(int value);
    void OnHSVVSlider(int value);
    void OnHSVHLineEdit(QString const& text);
    void OnHSVSLineEdit(QString const& text);
    void OnHSVVLineEdit(QString const& text);
    void OnAlphaSlider(int value);
    void OnAlphaLineEdit(QString const& text);
    void OnBlendingSlider(int value);
    void OnBlendingLineEdit(QString const& text);
    void OnRGBHSVSwitch(int id);

private:
    enum Control
    {
        eAlpha,
        eBlending,
        eRed,
        eGreen,
        eBlue,
        eHue,
        eSaturation,
        eValue,
        eControlCount
    };
    void InitInterface(QWidget* parent);
    void SetControl(int control, int value);
    void SliderMoved(int control, int value);
    void EditChanged(int control, QString const& text);

    QLabel* m_colorBox = nullptr;
    QSlider* m_sliders[eControlCount] = {};
    QLineEdit* m_edits[eControlCount] = {};
    std::unique_ptr<CM_Palette> m_untinted;
    CUI_TintOffsetDlgInterface* m_offset = nullptr;
    CUI_TintBlendDlgInterface* m_blend = nullptr;
    unsigned char m_tint[4] = {0, 0, 0, 255};
    bool m_rgbMode = true;
};
