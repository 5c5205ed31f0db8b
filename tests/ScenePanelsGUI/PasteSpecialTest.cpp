// The paste-special dialog of a motion-path point: the boxes it starts with, what a key frame and a plain
// point enable, the OK button following the boxes, and the choices it keeps for the run, written into the
// point's paste choices only on acceptance.

#include "AS_PegLevelObj.h"
#include "CPasteSpecialDlg.h"
#include "SP_SplinePointPasteSpec.h"
#include "ScenePanelsTestSupport.h"
#include "UI_OKCancelButtons.h"

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <memory>

namespace PasteSpecialTest
{
using namespace scene_panels_test;

class PasteSpecial : public SceneFixture
{
protected:
    PasteSpecial() { CPasteSpecialDlg::ResetChoices(); }
    ~PasteSpecial() override { CPasteSpecialDlg::ResetChoices(); }

    static QCheckBox* Box(CPasteSpecialDlg& dialog, char const* name)
    {
        return dialog.GetDialog()->findChild<QCheckBox*>(QLatin1String(name));
    }
    static QPushButton* Ok(CPasteSpecialDlg& dialog)
    {
        return dialog.GetDialog()
            ->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
            ->getOKButton();
    }
};

TEST_F(PasteSpecial, FirstUseOnAKeyFrame)
{
    CPasteSpecialDlg dialog(nullptr);
    ASSERT_NE(dialog.GetDialog(), nullptr);
    SP_SplinePointPasteSpec spec;
    m_peg->SetPivotAppliesToScaling(false);
    dialog.SetPars(&spec, m_peg, true);
    for (char const* checked :
         {"m_chMotionEW", "m_chMotionNS", "m_chMotionFB", "m_chRotationAngle", "m_chScaleEW", "m_chScaleNS"})
        EXPECT_TRUE(Box(dialog, checked)->isChecked()) << checked;
    for (char const* unchecked :
         {"m_chMotionTension", "m_chMotionContinuity", "m_chMotionBias", "m_chRotationPivot"})
        EXPECT_FALSE(Box(dialog, unchecked)->isChecked()) << unchecked;
    // The pivot that does not apply to scaling is the rotation pivot.
    EXPECT_TRUE(Box(dialog, "m_chRotationPivot")->isEnabled());
    EXPECT_FALSE(Box(dialog, "m_chScalePivot")->isEnabled());
    EXPECT_TRUE(Ok(dialog)->isEnabled());
    EXPECT_FALSE(Box(dialog, "m_chMotionEW")->whatsThis().isEmpty());
}

TEST_F(PasteSpecial, PivotAppliedToScalingMovesThePivotChoice)
{
    CPasteSpecialDlg dialog(nullptr);
    SP_SplinePointPasteSpec spec;
    m_peg->SetPivotAppliesToScaling(true);
    CPasteSpecialDlg::m_shouldPastePivotPoint = true;
    dialog.SetPars(&spec, m_peg, true);
    EXPECT_FALSE(Box(dialog, "m_chRotationPivot")->isEnabled());
    EXPECT_TRUE(Box(dialog, "m_chScalePivot")->isEnabled());
    EXPECT_TRUE(Box(dialog, "m_chScalePivot")->isChecked());
    dialog.Accept();
    EXPECT_TRUE(spec.m_pivot);
}

TEST_F(PasteSpecial, APlainPointDisablesAndClearsTheKeyFrameChoices)
{
    {
        CPasteSpecialDlg dialog(nullptr);
        SP_SplinePointPasteSpec spec;
        dialog.SetPars(&spec, m_peg, false);
        for (char const* name :
             {"m_chRotationAngle", "m_chRotationPivot", "m_chScaleNS", "m_chScaleEW", "m_chScalePivot"})
            EXPECT_FALSE(Box(dialog, name)->isEnabled()) << name;
        dialog.Accept();
        EXPECT_EQ(dialog.Result(), 1);
        EXPECT_TRUE(spec.m_motionX && spec.m_motionY && spec.m_motionZ);
        EXPECT_FALSE(spec.m_pivot || spec.m_rotation || spec.m_scaleX || spec.m_scaleY);
    }
    // The cleared choices stay cleared for a later key frame.
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPasteRotation);
    CPasteSpecialDlg later(nullptr);
    SP_SplinePointPasteSpec spec;
    later.SetPars(&spec, m_peg, true);
    EXPECT_FALSE(Box(later, "m_chRotationAngle")->isChecked());
    EXPECT_FALSE(Box(later, "m_chScaleEW")->isChecked());
}

TEST_F(PasteSpecial, NoBoxCheckedDisablesOkAndCancelStillRemembers)
{
    CPasteSpecialDlg dialog(nullptr);
    SP_SplinePointPasteSpec spec;
    dialog.SetPars(&spec, m_peg, true);
    for (char const* name :
         {"m_chMotionEW", "m_chMotionNS", "m_chMotionFB", "m_chRotationAngle", "m_chScaleEW", "m_chScaleNS"})
        Box(dialog, name)->click();
    EXPECT_FALSE(dialog.IsDataValid());
    EXPECT_FALSE(Ok(dialog)->isEnabled());
    dialog.Accept();
    EXPECT_NE(dialog.Result(), 1);
    EXPECT_FALSE(spec.m_motionX || spec.m_motionY || spec.m_motionZ);
    Box(dialog, "m_chMotionBias")->click();
    EXPECT_TRUE(Ok(dialog)->isEnabled());
    dialog.Reject();
    EXPECT_EQ(dialog.Result(), 0);
    // Cancelled: the caller pastes nothing, but the next dialog starts from these boxes.
    EXPECT_FALSE(spec.m_bias);
    EXPECT_TRUE(CPasteSpecialDlg::m_shouldPasteBias);
    EXPECT_FALSE(CPasteSpecialDlg::m_shouldPasteMotionX);
    CPasteSpecialDlg next(nullptr);
    EXPECT_TRUE(Box(next, "m_chMotionBias")->isChecked());
    EXPECT_FALSE(Box(next, "m_chMotionEW")->isChecked());
}

TEST_F(PasteSpecial, TheToolsReachItThroughItsInterface)
{
    std::unique_ptr<UT_Dialog> dialog = std::make_unique<CPasteSpecialDlg>(nullptr);
    auto* paste = dynamic_cast<CPasteSpecialDlgIntr*>(dialog.get());
    ASSERT_NE(paste, nullptr);
    SP_SplinePointPasteSpec spec;
    paste->SetPars(&spec, m_peg, true);
    static_cast<CPasteSpecialDlg*>(paste)->Accept();
    EXPECT_EQ(dialog->Result(), 1);
    EXPECT_TRUE(spec.m_rotation && spec.m_scaleX && spec.m_scaleY);
}
} // namespace PasteSpecialTest
