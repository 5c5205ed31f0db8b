#include "CPasteSpecialDlg.h"

#include "AS_PegLevelBase.h"
#include "GUT_ConfigGUI.h"
#include "SP_SplinePointPasteSpec.h"
#include "UI_OKCancelButtons.h"
#include "UT_Config.h"
#include "UT_LoadString.h"

#include <QCheckBox>
#include <QPushButton>

bool CPasteSpecialDlg::m_shouldPasteMotionX = true;
bool CPasteSpecialDlg::m_shouldPasteMotionY = true;
bool CPasteSpecialDlg::m_shouldPasteMotionZ = true;
bool CPasteSpecialDlg::m_shouldPasteTension = false;
bool CPasteSpecialDlg::m_shouldPasteContinuity = false;
bool CPasteSpecialDlg::m_shouldPasteBias = false;
bool CPasteSpecialDlg::m_shouldPastePivotPoint = false;
bool CPasteSpecialDlg::m_shouldPasteRotation = true;
bool CPasteSpecialDlg::m_shouldPasteScaleX = true;
bool CPasteSpecialDlg::m_shouldPasteScaleY = true;

namespace
{
void SetHelp(QCheckBox* box, char const* id)
{
    if (!box)
        return;
    std::string const table = UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::HelpStringsTable).utf8();
    box->setWhatsThis(UT_LoadString(UT_String(id), table.empty() ? nullptr : table.c_str()).ToQString());
}

void Check(QCheckBox* box, bool checked)
{
    if (box)
        box->setChecked(checked);
}

bool Checked(QCheckBox const* box)
{
    return box && box->isChecked();
}
} // namespace

CPasteSpecialDlg::CPasteSpecialDlg(QWidget* parent)
    : UI_DialogController(parent, "CPasteSpecialDlg"), CPasteSpecialDlgIntr(nullptr)
{
    LoadDialog("forms/SUI_PasteSpecialDlg.ui", parent, true);
    Init();
}

CPasteSpecialDlg::~CPasteSpecialDlg() = default;

void CPasteSpecialDlg::ResetChoices()
{
    m_shouldPasteMotionX = m_shouldPasteMotionY = m_shouldPasteMotionZ = true;
    m_shouldPasteTension = m_shouldPasteContinuity = m_shouldPasteBias = false;
    m_shouldPastePivotPoint = false;
    m_shouldPasteRotation = m_shouldPasteScaleX = m_shouldPasteScaleY = true;
}

void CPasteSpecialDlg::Init()
{
    QDialog* dialog = GetDialog();
    if (!dialog)
        return;
    auto const find = [dialog](char const* name)
    { return dialog->findChild<QCheckBox*>(QLatin1String(name)); };
    m_chMotionNS = find("m_chMotionNS");
    m_chMotionEW = find("m_chMotionEW");
    m_chMotionFB = find("m_chMotionFB");
    m_chMotionTension = find("m_chMotionTension");
    m_chMotionContinuity = find("m_chMotionContinuity");
    m_chMotionBias = find("m_chMotionBias");
    Check(m_chMotionEW, m_shouldPasteMotionX);
    Check(m_chMotionNS, m_shouldPasteMotionY);
    Check(m_chMotionFB, m_shouldPasteMotionZ);
    Check(m_chMotionTension, m_shouldPasteTension);
    Check(m_chMotionContinuity, m_shouldPasteContinuity);
    Check(m_chMotionBias, m_shouldPasteBias);
    SetHelp(m_chMotionEW, "IDS_WHATSTHIS_PASTESPECIAL_EW");
    SetHelp(m_chMotionNS, "IDS_WHATSTHIS_PASTESPECIAL_NS");
    SetHelp(m_chMotionFB, "IDS_WHATSTHIS_PASTESPECIAL_FB");
    SetHelp(m_chMotionTension, "IDS_WHATSTHIS_PASTESPECIAL_TENSION");
    SetHelp(m_chMotionContinuity, "IDS_WHATSTHIS_PASTESPECIAL_CONTINUITY");
    SetHelp(m_chMotionBias, "IDS_WHATSTHIS_PASTESPECIAL_BIAS");
    for (QCheckBox* box :
         {m_chMotionNS, m_chMotionEW, m_chMotionFB, m_chMotionTension, m_chMotionContinuity, m_chMotionBias})
        if (box)
            connect(box, &QCheckBox::clicked, this, &CPasteSpecialDlg::onChClicked);
    m_chRotationAngle = find("m_chRotationAngle");
    m_chRotationPivot = find("m_chRotationPivot");
    m_chScaleNS = find("m_chScaleNS");
    m_chScaleEW = find("m_chScaleEW");
    m_chScalePivot = find("m_chScalePivot");
    SetHelp(m_chRotationAngle, "IDS_WHATSTHIS_PASTESPECIAL_ANGLE");
    SetHelp(m_chRotationPivot, "IDS_WHATSTHIS_PASTESPECIAL_ROTATIONPIVOT");
    SetHelp(m_chScaleNS, "IDS_WHATSTHIS_PASTESPECIAL_SCALENS");
    SetHelp(m_chScaleEW, "IDS_WHATSTHIS_PASTESPECIAL_SCALEEW");
    SetHelp(m_chScalePivot, "IDS_WHATSTHIS_PASTESPECIAL_SCALEPIVOT");
    m_OKCancelButtons = InstallOKCancelButtons(UT_String("m_OKCancelButtons"));
    AdjustControls();
}

bool CPasteSpecialDlg::PivotAppliesToScaling() const
{
    return m_peg && m_peg->GetPivotAppliesToScaling();
}

void CPasteSpecialDlg::SetPars(SP_SplinePointPasteSpec* spec, AS_PegLevelBase* peg, bool isKeyFrame)
{
    CPasteSpecialDlgIntr::SetPars(spec, peg, isKeyFrame);
    SetIsKeyFrame();
}

void CPasteSpecialDlg::SetIsKeyFrame()
{
    if (m_isKeyFrame)
    {
        bool const scaling = PivotAppliesToScaling();
        QCheckBox* unused = scaling ? m_chRotationPivot : m_chScalePivot;
        QCheckBox* used = scaling ? m_chScalePivot : m_chRotationPivot;
        if (unused)
            unused->setEnabled(false);
        if (used)
            used->setEnabled(true);
        Check(used, m_shouldPastePivotPoint);
        Check(m_chRotationAngle, m_shouldPasteRotation);
        Check(m_chScaleEW, m_shouldPasteScaleX);
        Check(m_chScaleNS, m_shouldPasteScaleY);
        for (QCheckBox* box : {m_chRotationAngle, m_chScaleNS, m_chScaleEW})
            if (box)
                box->setEnabled(true);
        if (!m_keyFrameConnected)
        {
            for (QCheckBox* box :
                 {m_chRotationAngle, m_chRotationPivot, m_chScaleNS, m_chScaleEW, m_chScalePivot})
                if (box)
                    connect(box, &QCheckBox::clicked, this, &CPasteSpecialDlg::onChClicked);
            m_keyFrameConnected = true;
        }
    }
    else
    {
        for (QCheckBox* box :
             {m_chRotationAngle, m_chRotationPivot, m_chScaleNS, m_chScaleEW, m_chScalePivot})
            if (box)
                box->setEnabled(false);
        m_shouldPastePivotPoint = false;
        m_shouldPasteRotation = false;
        m_shouldPasteScaleX = false;
        m_shouldPasteScaleY = false;
    }
    AdjustControls();
}

bool CPasteSpecialDlg::IsDataValid() const
{
    for (QCheckBox const* box :
         {m_chMotionNS, m_chMotionEW, m_chMotionFB, m_chMotionTension, m_chMotionContinuity, m_chMotionBias,
          m_chRotationAngle, m_chRotationPivot, m_chScaleNS, m_chScaleEW, m_chScalePivot})
        if (Checked(box))
            return true;
    return false;
}

void CPasteSpecialDlg::AdjustControls()
{
    if (m_OKCancelButtons)
        m_OKCancelButtons->EnableBtnOK(IsDataValid());
}

void CPasteSpecialDlg::onChClicked()
{
    AdjustControls();
}

void CPasteSpecialDlg::SaveChoices()
{
    m_shouldPasteMotionX = Checked(m_chMotionEW);
    m_shouldPasteMotionY = Checked(m_chMotionNS);
    m_shouldPasteMotionZ = Checked(m_chMotionFB);
    m_shouldPasteTension = Checked(m_chMotionTension);
    m_shouldPasteContinuity = Checked(m_chMotionContinuity);
    m_shouldPasteBias = Checked(m_chMotionBias);
    // A point that is not a key frame takes none of these: their boxes are disabled and the choices cleared.
    if (m_isKeyFrame)
    {
        m_shouldPastePivotPoint = Checked(PivotAppliesToScaling() ? m_chScalePivot : m_chRotationPivot);
        m_shouldPasteRotation = Checked(m_chRotationAngle);
        m_shouldPasteScaleX = Checked(m_chScaleEW);
        m_shouldPasteScaleY = Checked(m_chScaleNS);
    }
}

void CPasteSpecialDlg::Accept()
{
    if (!IsDataValid())
        return;
    SaveChoices();
    if (m_spec)
    {
        m_spec->m_motionX = m_shouldPasteMotionX;
        m_spec->m_motionY = m_shouldPasteMotionY;
        m_spec->m_motionZ = m_shouldPasteMotionZ;
        m_spec->m_tension = m_shouldPasteTension;
        m_spec->m_continuity = m_shouldPasteContinuity;
        m_spec->m_bias = m_shouldPasteBias;
        m_spec->m_pivot = m_isKeyFrame && m_shouldPastePivotPoint;
        m_spec->m_rotation = m_isKeyFrame && m_shouldPasteRotation;
        m_spec->m_scaleX = m_isKeyFrame && m_shouldPasteScaleX;
        m_spec->m_scaleY = m_isKeyFrame && m_shouldPasteScaleY;
    }
    UI_DialogController::Accept();
}

void CPasteSpecialDlg::Reject()
{
    SaveChoices();
    UI_DialogController::Reject();
}
