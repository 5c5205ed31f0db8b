#pragma once
// The property panel of a drop-shadow effect level: the shadow's two axis vectors and origin, its opacity
// (field and slider, 0 to 255), its colour, whether the elements themselves are hidden, and a reset of the
// geometry. Every change is one undoable command; a field commits on focus loss or Return, the slider once
// on release.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "DC_EffectCommands.h"
#endif
#include "GUT_Coordinate.h"
#include "GUT_Number.h"
#include "GUT_PropertyPanel.h"

#include <QColor>
#include <array>

class AS_EffectLevel;
class FX_DropShadow;
class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QSlider;
class UI_ColorLabel;

class FXUI_DropShadow : public GUT_PropertyPanel
{
    Q_OBJECT

public:
    FXUI_DropShadow(QWidget* parent, char const* name);
    ~FXUI_DropShadow() override;

    void FinishCreate() override;
    void Refresh() override;
    void OnEditLostFocus() override;
    void SetWorkingDoc(WUI_DocumentInterface*) override {}

    void UpdateData(bool fromFields);
    void UpdateFieldUnits();
    void SetAlpha(int alpha);
    bool IsDataChanged(char const* fieldName);

public slots:
    void OnSliderChange(int position);
    void OnSliderPressed();
    void OnSliderMoved(int position);
    void OnSliderReleased();
    void OnHideElementsStateChanged(int state);
    void OnColorChanged(QColor colour);
    void OnReset();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    enum Field
    {
        eXAxisX,
        eXAxisY,
        eYAxisX,
        eYAxisY,
        eOriginX,
        eOriginY,
        eAlpha,
        eFieldCount
    };
    FX_DropShadow* Effect() const;
    CAnimationSetObj* Project() const;
    void Run(FX_UpdateDropShadowCommand::enDSDataType kind,
             FX_UpdateDropShadowCommand::DropShadowData const& data);
    void NotifyEffect();
    // The field's value as the numbers and coordinates hold it.
    double FieldValue(int field) const;
    bool HasGeometry() const { return m_edits[eXAxisX] != nullptr; }

    AS_EffectLevel* m_level = nullptr;
    // x axis y, x axis x, y axis y, y axis x.
    std::array<GUT_Number, 4> m_axes;
    // origin y, origin x.
    std::array<GUT_Coordinate, 2> m_origin;
    GUT_Number m_alphaNumber;
    std::array<QLineEdit*, eFieldCount> m_edits{};
    QSlider* m_slider = nullptr;
    QCheckBox* m_hideElements = nullptr;
    UI_ColorLabel* m_colorLabel = nullptr;
    QAbstractButton* m_reset = nullptr;
    int m_currentAlpha = -1;
    bool m_sliderPressed = false;
    QLineEdit* m_sendingField = nullptr;
};
