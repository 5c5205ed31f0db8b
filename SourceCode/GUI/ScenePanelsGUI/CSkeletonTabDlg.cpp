#include "CSkeletonTabDlg.h"

#include "AS_SkeletonLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "ScenePanelsTr.h"
#include "UI_ColorLabel.h"
#include "VS_RGBA.h"

#include <QCheckBox>
#include <QComboBox>

namespace
{
void SetChecked(QCheckBox* box, bool checked)
{
    if (box)
    {
        QSignalBlocker const blocker(box);
        box->setChecked(checked);
    }
}
} // namespace

CSkeletonTabDlg::CSkeletonTabDlg(QWidget* parent, char const* name) : CPegTabDlg(parent, name) {}

CSkeletonTabDlg::~CSkeletonTabDlg() = default;

void CSkeletonTabDlg::FinishCreate()
{
    CPegTabDlg::FinishCreate();
    m_color = findChild<UI_ColorLabel*>(QStringLiteral("m_skeletonColor"));
    if (m_color)
    {
        m_color->SetColor(Qt::black);
        connect(m_color, &UI_ColorLabel::ColorChanged, this, &CSkeletonTabDlg::OnColorChanged);
    }
    m_vectorQuality = findChild<QComboBox*>(QStringLiteral("m_vectorQuality"));
    if (m_vectorQuality)
    {
        m_vectorQuality->clear();
        m_vectorQuality->addItem(ScenePanelsTr::CSkeletonTabDlg::tr("Low"), 1);
        m_vectorQuality->addItem(ScenePanelsTr::CSkeletonTabDlg::tr("Medium"), 4);
        m_vectorQuality->addItem(ScenePanelsTr::CSkeletonTabDlg::tr("High"), 6);
        m_vectorQuality->addItem(ScenePanelsTr::CSkeletonTabDlg::tr("Highest"), 7);
        connect(m_vectorQuality, &QComboBox::activated, this, &CSkeletonTabDlg::OnVectorQualityChanged);
    }
    auto const box = [this](char const* name, bool checked, void (CSkeletonTabDlg::*slot)(bool))
    {
        auto* found = findChild<QCheckBox*>(QLatin1String(name));
        if (found)
        {
            found->setChecked(checked);
            connect(found, &QCheckBox::toggled, this, slot);
        }
        return found;
    };
    m_disableDeformation = box("m_disableDeformation", false, &CSkeletonTabDlg::OnDisableDeformation);
    m_hideSkeleton = box("m_hideSkeleton", false, &CSkeletonTabDlg::OnHideSkeleton);
    m_hideCatmullCurves = box("m_hideCatmullCurves", false, &CSkeletonTabDlg::OnHideCatmullCurves);
    m_hideSkeletonRoot = box("m_hideSkeletonRoot", false, &CSkeletonTabDlg::OnHideSkeletonRoot);
    m_showInfluence = box("m_showInfluence", true, &CSkeletonTabDlg::OnShowInfluence);
}

void CSkeletonTabDlg::Refresh()
{
    CPegTabDlg::Refresh();
    auto const* skeleton = dynamic_cast<AS_SkeletonLevelObj const*>(m_peg);
    if (!skeleton || skeleton != dynamic_cast<AS_SkeletonLevelObj const*>(PegFromCurrentCell()))
        return;
    AS_SkeletonLevelObj::Attributes attributes;
    skeleton->GetRestingData(attributes);
    SetChecked(m_disableDeformation, attributes.m_deformationDisabled);
    SetChecked(m_hideSkeleton, attributes.m_skeletonHidden);
    SetChecked(m_hideCatmullCurves, attributes.m_pegCurvesHidden);
    SetChecked(m_hideSkeletonRoot, attributes.m_rootHidden);
    SetChecked(m_showInfluence, attributes.m_influenceShown);
    if (m_vectorQuality)
    {
        QSignalBlocker const blocker(m_vectorQuality);
        m_vectorQuality->setCurrentIndex(m_vectorQuality->findData(attributes.m_vectorQuality));
    }
    if (m_color)
    {
        QSignalBlocker const blocker(m_color);
        m_color->SetColor(QColor(attributes.m_color.r, attributes.m_color.g, attributes.m_color.b, 255));
    }
}

void CSkeletonTabDlg::RunSkeleton(int type, DC_UpdateSkeletonCommand::stSkeletonData_t const& record)
{
    UpdateData(true);
    if (!m_project || !m_peg || !m_project->GetCurrentDopeSheet() ||
        !dynamic_cast<AS_SkeletonLevelObj*>(m_peg))
        return;
    DC_UpdateSkeletonCommand command(m_project, m_peg->GetLevelId(),
                                     static_cast<DC_UpdateSkeletonCommand::enSkeletonDataType>(type), record,
                                     m_project->GetCurrentDopeSheet()->GetDopeSheetId());
    ScenePanels::Run(m_project, command, command.GetLabel());
}

void CSkeletonTabDlg::OnColorChanged(QColor const& colour)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.color = VS_RGBA::QColorToVS_RGBA(colour);
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_COLOR, record);
}

void CSkeletonTabDlg::OnVectorQualityChanged(int index)
{
    if (!m_vectorQuality || index < 0)
        return;
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.vectorQuality = m_vectorQuality->itemData(index).toInt();
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_VECTOR_QUALITY, record);
}

void CSkeletonTabDlg::OnDisableDeformation(bool checked)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.disableDeformation = checked;
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_DISABLE_DEFORMATION, record);
}

void CSkeletonTabDlg::OnHideSkeleton(bool checked)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.hideSkeleton = checked;
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_SHOW, record);
}

void CSkeletonTabDlg::OnHideCatmullCurves(bool checked)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.showPegCurve = !checked;
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_SHOW_PEG_CURVE, record);
}

void CSkeletonTabDlg::OnHideSkeletonRoot(bool checked)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.showRoot = !checked;
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_SHOW_ROOT, record);
}

void CSkeletonTabDlg::OnShowInfluence(bool checked)
{
    DC_UpdateSkeletonCommand::stSkeletonData_t record;
    record.showBoneInfluences = checked;
    RunSkeleton(DC_UpdateSkeletonCommand::SKELETON_SHOW_BONE_INFLUENCES, record);
}
