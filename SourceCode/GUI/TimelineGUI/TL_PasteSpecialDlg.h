#pragma once
// The dialog that chooses which parts of cells travel in a special cut, paste or drag: drawings and their
// timing, and the peg functions. Its check boxes show and set the fields of a drop mode.

#include "TL_PasteSpecialDlgIntr.h"
#include "UI_DialogController.h"

#include <array>

class QCheckBox;

class TL_PasteSpecialDlg : public UI_DialogController, public TL_PasteSpecialDlgIntr
{
    Q_OBJECT
public:
    enum Config : int
    {
        eCutSpecial = 0,
        eDragAndDrop = 1,
        ePasteSpecial = 2,
        eAddDefaultKeyframe = 3
    };
    static constexpr char const* kForm = "forms/TL_PasteSpecialDlg.ui";

    TL_PasteSpecialDlg(Config config, QWidget* parent);

    int Exec() override { return UI_DialogController::Exec(); }
    int Result() const override { return UI_DialogController::Result(); }
    void Show() override { UI_DialogController::Show(); }
    void Hide() override { UI_DialogController::Hide(); }
    bool IsVisible() const override { return UI_DialogController::IsVisible(); }
    void SetDropMode(DD_DropMode const& mode) override;
    DD_DropMode GetDropMode() const override;

public slots:
    void EnabledCheckboxes();

private:
    enum Box : int
    {
        eMotion,
        eRotation,
        eScaling,
        ePivotPath,
        eVelocity,
        eSkew,
        eCreateKeyframe,
        eDrawing,
        eDrawingTiming,
        eAutoExtendExposure,
        eKeyFrameMode,
        eUpdateColors,
        eBoxCount
    };
    bool Checked(Box box) const;
    void Check(Box box, bool checked);
    void Enable(Box box, bool enabled);

    Config m_config;
    std::array<QCheckBox*, eBoxCount> m_boxes{};
};
