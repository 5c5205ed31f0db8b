#pragma once
// The paste-special dialog for a copied motion-path point: which of its motion components, tension,
// continuity and bias, and (onto a key frame) pivot, rotation and scales are pasted. The choices are kept
// for the rest of the run, also when the dialog is cancelled; they are never saved.
#include "CPasteSpecialDlgIntr.h"
#include "UI_DialogController.h"

class QCheckBox;
class UI_OKCancelButtons;

class CPasteSpecialDlg : public UI_DialogController, public CPasteSpecialDlgIntr
{
    Q_OBJECT
public:
    explicit CPasteSpecialDlg(QWidget* parent);
    ~CPasteSpecialDlg() override;

    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }

    void SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* peg, bool isKeyFrame) override;

    bool IsDataValid() const;
    void AdjustControls();

    // The remembered choices.
    static bool m_shouldPasteMotionX;
    static bool m_shouldPasteMotionY;
    static bool m_shouldPasteMotionZ;
    static bool m_shouldPasteTension;
    static bool m_shouldPasteContinuity;
    static bool m_shouldPasteBias;
    static bool m_shouldPastePivotPoint;
    static bool m_shouldPasteRotation;
    static bool m_shouldPasteScaleX;
    static bool m_shouldPasteScaleY;
    // Back to the choices a run starts with.
    static void ResetChoices();

public slots:
    void Accept() override;
    void Reject() override;
    void onChClicked();

private:
    void Init();
    void SetIsKeyFrame();
    void SaveChoices();
    bool PivotAppliesToScaling() const;

    QCheckBox* m_chMotionNS = nullptr;
    QCheckBox* m_chMotionEW = nullptr;
    QCheckBox* m_chMotionFB = nullptr;
    QCheckBox* m_chMotionTension = nullptr;
    QCheckBox* m_chMotionContinuity = nullptr;
    QCheckBox* m_chMotionBias = nullptr;
    QCheckBox* m_chRotationAngle = nullptr;
    QCheckBox* m_chRotationPivot = nullptr;
    QCheckBox* m_chScaleNS = nullptr;
    QCheckBox* m_chScaleEW = nullptr;
    QCheckBox* m_chScalePivot = nullptr;
    UI_OKCancelButtons* m_OKCancelButtons = nullptr;
    bool m_keyFrameConnected = false;
};
