#pragma once
// The picker's window: one non-modal tool window holding a QColorDialog as a widget and, below it, our
// accessory (gradient box, linear/radial choice, gradient swatch, marker editor, the colour's name and the
// deformable box). The accessory, and the dialog's alpha channel, show only while the client accepts
// gradients.

// moc cannot read <compare>, which the model's id types use: it is kept from the model headers, which
// declare nothing it needs.
#ifndef Q_MOC_RUN
#include "CUI_ColorPickerCtrl.h"
#endif

#include <QPointer>
#include <QWidget>

class CUI_ColorRectView;
class CUI_GradientView;
class QButtonGroup;
class QCheckBox;
class QColorDialog;
class QLineEdit;
class QRadioButton;

class CUI_ColorPickerWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CUI_ColorPickerWindow(class CUI_ColorPickerQt* owner);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CUI_ColorPickerQt* m_owner;
};

class CUI_ColorPickerQt : public QObject, public CUI_ColorPickerInterf
{
    Q_OBJECT

public:
    explicit CUI_ColorPickerQt(CUI_ColorPickerCtrl* controller);
    ~CUI_ColorPickerQt() override;

    void ControllerDeleted() override { m_ctrl = nullptr; }
    void SetCurrentColor(CM_SingleVersionColor const& colour, bool gradient) override;
    void Enable(bool enable) override;
    void EnableGradientAndName(bool want) override;
    void Show() override;
    void Hide() override;
    void SetWindowModality(bool) override {}
    void RedrawGradient() override;

    // Forwarded to the picker service for the views.
    void OnGradient(bool on);
    void OnDeformable(bool on);
    bool GetDeformable() const;
    CM_SingleVersionColor* GetGrad() const;
    CM_Color::enColorType GetColorType() const;
    int GetSelectedMarkerID() const;
    void SetSelectedMarker(int id);
    void GetSelectedGradientData(CM_GradientData& marker) const;
    // Reports the dialog's colour to the picker service unless the program itself is setting it.
    void NotifyCtrl();

    // The parts of the window, for the views and for tests.
    CUI_ColorPickerWindow* Window() const { return m_window; }
    QColorDialog* ColorDialog() const { return m_dialog; }
    QWidget* Accessory() const { return m_extraPanel; }
    QCheckBox* GradientBox() const { return m_colorType; }
    QButtonGroup* GradientTypes() const { return m_gradientType; }
    CUI_GradientView* GradientView() const { return m_gradientView; }
    CUI_ColorRectView* ColorRectView() const { return m_colorRectView; }
    QLineEdit* NameField() const { return m_colorName; }
    QCheckBox* DeformableBox() const { return m_deformable; }
    bool WantsGradient() const { return m_wantGradient; }

    // The window is closing (by the user or by Hide).
    void WindowClosing();

public slots:
    void onColorChange(QColor const& colour);
    void onGradientChange(bool on);
    void onGradientTypeChange();
    void onDeformableChange(bool on);

private:
    CUI_ColorPickerCtrl* m_ctrl;
    bool m_updating = false;
    CM_Rgba m_color{0, 0, 0, 255};
    UT_String m_name;

    CUI_ColorPickerWindow* m_window = nullptr;
    QColorDialog* m_dialog = nullptr;
    QWidget* m_extraPanel = nullptr;
    CUI_ColorRectView* m_colorRectView = nullptr;
    CUI_GradientView* m_gradientView = nullptr;
    QButtonGroup* m_gradientType = nullptr;
    QCheckBox* m_colorType = nullptr;
    QLineEdit* m_colorName = nullptr;
    QCheckBox* m_deformable = nullptr;
    bool m_wantGradient = false;
};
