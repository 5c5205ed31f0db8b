#include "TL_PasteSpecialDlg.h"

#include <QCheckBox>
#include <QDialog>

namespace
{
char const* const kBoxNames[] = {
    "m_chMotion",       "m_chRotation",       "m_chScaling", "m_chPivotPath",     "m_chVelocity",
    "m_chSkew",         "m_chCreateKeyframe", "m_chDrawing", "m_chDrawingTiming", "m_chAutoExtendExposure",
    "m_chKeyFrameMode", "m_chUpdateColors"};
} // namespace

TL_PasteSpecialDlg::TL_PasteSpecialDlg(Config config, QWidget* parent)
    : UI_DialogController(parent, "TL_PasteSpecialDlg"), m_config(config)
{
    LoadDialog(kForm, parent, true);
    QDialog* dialog = GetDialog();
    if (dialog != nullptr)
    {
        char const* const titles[] = {
            QT_TR_NOOP("Timeline Cut Special Preferences"), QT_TR_NOOP("Timeline Drag & Drop Preferences"),
            QT_TR_NOOP("Timeline Paste Special Preferences"), QT_TR_NOOP("Add Default Keyframe")};
        dialog->setWindowTitle(tr(titles[config >= 0 && config <= 3 ? config : ePasteSpecial]));
        for (int i = 0; i < eBoxCount; ++i)
            m_boxes[static_cast<std::size_t>(i)] =
                dialog->findChild<QCheckBox*>(QString::fromLatin1(kBoxNames[i]));
    }
    for (Box box : {eDrawingTiming, eAutoExtendExposure, eMotion, eRotation, eScaling})
        if (QCheckBox* check = m_boxes[box])
            connect(check, &QCheckBox::toggled, this, &TL_PasteSpecialDlg::EnabledCheckboxes);
    EnabledCheckboxes();
    InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
}

bool TL_PasteSpecialDlg::Checked(Box box) const
{
    return m_boxes[box] != nullptr && m_boxes[box]->isChecked();
}

void TL_PasteSpecialDlg::Check(Box box, bool checked)
{
    if (QCheckBox* check = m_boxes[box])
    {
        QSignalBlocker const quiet(check);
        check->setChecked(checked);
    }
}

void TL_PasteSpecialDlg::Enable(Box box, bool enabled)
{
    if (m_boxes[box] != nullptr)
        m_boxes[box]->setEnabled(enabled);
}

void TL_PasteSpecialDlg::EnabledCheckboxes()
{
    bool const timing = Checked(eDrawingTiming);
    Enable(eDrawing, timing);
    Enable(eAutoExtendExposure, timing);
    if (!timing)
        Check(eAutoExtendExposure, false);
    bool const keyFrames = timing && Checked(eAutoExtendExposure);
    Enable(eKeyFrameMode, keyFrames);
    if (!keyFrames)
        Check(eKeyFrameMode, false);
    Enable(eUpdateColors, timing);
    if (m_config == eCutSpecial || m_config == eDragAndDrop)
    {
        // Velocity and pivot path travel only with the whole transform.
        bool const whole = Checked(eMotion) && Checked(eRotation) && Checked(eScaling);
        Check(ePivotPath, whole);
        Check(eVelocity, whole);
        Enable(ePivotPath, !whole);
        Enable(eVelocity, !whole);
    }
    if (m_config == eAddDefaultKeyframe)
    {
        for (Box box : {eMotion, eRotation, eScaling, ePivotPath, eVelocity, eSkew})
            Enable(box, true);
        for (Box box :
             {eCreateKeyframe, eDrawing, eDrawingTiming, eAutoExtendExposure, eKeyFrameMode, eUpdateColors})
            Enable(box, false);
    }
}

void TL_PasteSpecialDlg::SetDropMode(DD_DropMode const& mode)
{
    Check(eMotion, mode.m_motion);
    Check(eRotation, mode.m_rotation);
    Check(eScaling, mode.m_scaling);
    Check(ePivotPath, mode.m_pivotPath);
    Check(eVelocity, mode.m_velocity);
    Check(eSkew, mode.m_skew);
    Check(eCreateKeyframe, mode.m_createKeyframe);
    Check(eDrawing, mode.m_drawingMode == 1);
    Check(eDrawingTiming, mode.m_drawingTiming);
    Check(eAutoExtendExposure, mode.m_autoExtendExposure);
    Check(eKeyFrameMode, mode.m_keyFrameMode);
    Check(eUpdateColors, mode.m_updateColors);
    EnabledCheckboxes();
}

DD_DropMode TL_PasteSpecialDlg::GetDropMode() const
{
    DD_DropMode mode;
    mode.m_motion = Checked(eMotion);
    mode.m_rotation = Checked(eRotation);
    mode.m_scaling = Checked(eScaling);
    mode.m_pivotPath = Checked(ePivotPath);
    mode.m_velocity = Checked(eVelocity);
    mode.m_skew = Checked(eSkew);
    mode.m_createKeyframe = Checked(eCreateKeyframe);
    mode.m_drawingMode = Checked(eDrawing) ? 1 : 2;
    mode.m_drawingTiming = Checked(eDrawingTiming);
    mode.m_autoExtendExposure = Checked(eAutoExtendExposure);
    mode.m_keyFrameMode = Checked(eKeyFrameMode);
    mode.m_updateColors = Checked(eUpdateColors);
    return mode;
}
