#pragma once
// The number fields of the function-curve editor: the validator that cuts a typed number to a number of
// decimals, the frame-and-value panel of the one-dimensional editor and the six-field panel (frame, value and
// the length and angle of both handles of a key) of the function editor. The panels only report edits.
#include "UI_MultipleDirectionWidgetInterface.h"

#include <QDoubleValidator>
#include <array>

class GUT_LineEdit;
class QBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;

class DoubleRoundUp : public QDoubleValidator
{
    Q_OBJECT
public:
    DoubleRoundUp(QObject* parent, int decimals);
    // Cuts the number of the text toward zero to the decimals and writes it with exactly that many; a
    // negative number of decimals leaves the text alone.
    void roundDouble(QString& text) const;
    int Decimals() const { return m_decimals; }

private:
    int m_decimals;
};

class C1DValuesDlg : public UI_MultipleDirectionWidgetInterface
{
    Q_OBJECT
public:
    enum enFields_t : int
    {
        eFrame = 0,
        eValue = 1
    };
    static constexpr int _iDecimals = 4;

    explicit C1DValuesDlg(QWidget* parent);

    void SetField(enFields_t field, double value, bool several);
    double GetField(enFields_t field) const;
    QLineEdit* GetLineEdit(enFields_t field) const;
    void EnableField(enFields_t field, bool enabled);
    // The panel keeps its first layout whatever its direction.
    void UpdateLayout() override {}

signals:
    void ValuesChanged(C1DValuesDlg::enFields_t field, double value);

public slots:
    void OnFrameReturnPressed();
    void OnValueReturnPressed();
    void OnFrameLostFocus();
    void OnValueLostFocus();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    GUT_LineEdit* m_frameEdit = nullptr;
    GUT_LineEdit* m_valueEdit = nullptr;
    double m_frame = 0.0;
    bool m_frameSeveral = false;
    double m_value = 0.0;
    bool m_valueSeveral = false;
};

class CValuesDlg : public UI_MultipleDirectionWidgetInterface
{
    Q_OBJECT
public:
    enum enFields_t : int
    {
        eFrame = 0,
        eValue = 1,
        eLeftDistance = 2,
        eLeftAngle = 3,
        eRightDistance = 4,
        eRightAngle = 5
    };
    static constexpr int kFieldCount = 6;

    explicit CValuesDlg(QWidget* parent);

    void SetField(enFields_t field, double value, bool undefined);
    double GetField(enFields_t field) const;
    void EnableField(enFields_t field, bool enabled);
    void EnableBezierFields(bool enabled);
    QLineEdit* GetLineEdit(enFields_t field) const;
    void UpdateLayout() override;

signals:
    void ValuesChanged(CValuesDlg::enFields_t field, double value);

public slots:
    void OnFrameReturnPressed() { ReturnPressed(eFrame); }
    void OnValueReturnPressed() { ReturnPressed(eValue); }
    void OnDist1ReturnPressed() { ReturnPressed(eLeftDistance); }
    void OnAngle1ReturnPressed() { ReturnPressed(eLeftAngle); }
    void OnDist2ReturnPressed() { ReturnPressed(eRightDistance); }
    void OnAngle2ReturnPressed() { ReturnPressed(eRightAngle); }
    void OnFrameLostFocus() { LostFocus(eFrame); }
    void OnValueLostFocus() { LostFocus(eValue); }
    void OnDist1LostFocus() { LostFocus(eLeftDistance); }
    void OnAngle1LostFocus() { LostFocus(eLeftAngle); }
    void OnDist2LostFocus() { LostFocus(eRightDistance); }
    void OnAngle2LostFocus() { LostFocus(eRightAngle); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setField(double& remembered, bool& undefined, enFields_t field);
    void ReturnPressed(enFields_t field);
    void LostFocus(enFields_t field);

    QLabel* m_title = nullptr;
    QLabel* m_left = nullptr;
    QLabel* m_right = nullptr;
    std::array<QLabel*, kFieldCount> m_icons{};
    std::array<GUT_LineEdit*, kFieldCount> m_edits{};
    std::array<double, kFieldCount> m_values{};
    std::array<bool, kFieldCount> m_undefined{};
    QBoxLayout* m_layout = nullptr;
};

namespace FunctionEditor
{
// A field's text for a value: the integer when it has no fractional part, else four decimals.
QString FieldText(double value);
} // namespace FunctionEditor
