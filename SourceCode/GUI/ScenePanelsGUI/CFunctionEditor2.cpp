#include "CFunctionEditor2.h"

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "C3DFunctionAdapter.h"
#include "CAnimationSetObj.h"
#include "CCurvePickerDlg.h"
#include "CFunctionAdapter.h"
#include "CReshapeDlg.h"
#include "CRuler.h"
#include "CViewArea.h"
#include "GUT_NullTarget.h"
#include "PR_Preferences.h"
#include "RM_RenderResource.h"
#include "SUI_FunctionEditorWnd.h"
#include "ScenePanelsTr.h"
#include "UT_FormatMessage.h"
#include "ZVSAppCommandInterface.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

namespace
{
char const* const kSection = "Scene";
char const* const kSyncFrame = "SyncFrame";
constexpr double kTwoPi = 6.283185307179586;
} // namespace

CFunctionBase* GetDuplicateFunctionFromLevel(AS_BoneLevelObj* bone, enSPFunctionType kind)
{
    CFunctionBase* function = nullptr;
    switch (static_cast<int>(kind))
    {
    case SPFunctionRotation:
        function = bone->GetRotationAngle();
        break;
    case SPFunctionPositionX:
        function = bone->GetPositionX();
        break;
    case SPFunctionPositionY:
        function = bone->GetPositionY();
        break;
    case SPFunctionLength:
        function = bone->GetLength();
        break;
    default:
        return nullptr;
    }
    return function ? function->Duplicate(true) : nullptr;
}

CFunctionEditor2::CFunctionEditor2(CAnimationSetObj* project, SPO_SettingsMgr* settings, QWidget* parent,
                                   CToolsDlg* tools, CCurvePickerDlg* curvePicker, CCurveTypeDlg* curveType,
                                   CReshapeDlg* reshape, CProjectionDlg* projection, QCheckBox* syncBox,
                                   QCheckBox* constantBox, CValuesDlg* values, C1DValuesDlg* values1D)
    : QWidget(parent), m_animationSet(project), m_settingsMgr(settings),
      m_window(dynamic_cast<SUI_FunctionEditorWnd*>(parent)), m_toolsDlg(tools), m_curvePicker(curvePicker),
      m_constantCheckBox(constantBox), m_syncCheckBox(syncBox), m_reshapeDlg(reshape), m_valuesDlg(values),
      m_curveTypeDlg(curveType), m_projectionDlg(projection), m_values1DDlg(values1D),
      m_prefs(PR_Preferences::GetInstance())
{
    setFocusPolicy(Qt::StrongFocus);
    m_selectionFrame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    m_syncFrame = PR_Preferences::LoadUserPref(UT_String(kSection), UT_String(kSyncFrame), 1) != 0;
    if (m_syncCheckBox)
        m_syncCheckBox->setChecked(m_syncFrame);
    if (m_toolsDlg)
        connect(m_toolsDlg, &CToolsDlg::ToolBtnClicked, this, &CFunctionEditor2::OnToolBtnClicked);
    if (m_curvePicker)
        connect(m_curvePicker, &CCurvePickerDlg::CurveSelected, this, &CFunctionEditor2::OnCurveChanged);
    if (m_curveTypeDlg)
    {
        connect(m_curveTypeDlg, qOverload<int>(&QComboBox::activated), this,
                &CFunctionEditor2::OnCurveTypeChanged);
        m_curveTypeDlg->setWhatsThis(FunctionEditor::HelpText("IDS_WHATSTHIS_F1DE_CURVETYPE"));
    }
    if (m_reshapeDlg)
    {
        connect(m_reshapeDlg, &CReshapeDlg::ReshapeClicked, this, &CFunctionEditor2::OnReshapeClicked);
        m_reshapeDlg->setWhatsThis(FunctionEditor::HelpText("IDS_WHATSTHIS_F1DE_RESHAPE"));
    }
    if (m_projectionDlg)
        connect(m_projectionDlg, &CProjectionDlg::pressed, this, &CFunctionEditor2::OnProjectionChanged);
    if (m_valuesDlg)
        connect(m_valuesDlg, &CValuesDlg::ValuesChanged, this, &CFunctionEditor2::OnValuesChanged);
    if (m_values1DDlg)
        connect(m_values1DDlg, &C1DValuesDlg::ValuesChanged, this, &CFunctionEditor2::On1DValuesChanged);
    if (m_syncCheckBox)
        connect(m_syncCheckBox, &QCheckBox::clicked, this, &CFunctionEditor2::OnCheckBoxSyncFrame);
    if (m_constantCheckBox)
        connect(m_constantCheckBox, &QCheckBox::clicked, this, &CFunctionEditor2::OnCheckBoxConstantKeyframe);
    InitLayout();
    m_viewArea->SetWindowPosition(0, 0, 10, 10);
    m_viewArea->AdjustWindowPosition();
    InitForLevel(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

CFunctionEditor2::~CFunctionEditor2()
{
    m_viewArea->SetAdapter(nullptr);
    delete m_spec.adapter;
    m_spec.adapter = nullptr;
    m_adapter = nullptr;
    DeleteBackups();
    m_animationSet = nullptr;
    m_prefs = nullptr;
    PR_Preferences::StoreUserPref(UT_String(kSection), UT_String(kSyncFrame), m_syncFrame ? 1 : 0);
}

void CFunctionEditor2::AddObservers()
{
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->AddObserver(this);
    AS_GlobalCellIteratorObservable.AddObserver(this);
}

void CFunctionEditor2::RemoveObservers()
{
    if (m_animationSet && m_animationSet->GetDopeSheetNotifProxy())
        m_animationSet->GetDopeSheetNotifProxy()->RemoveObserver(this);
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
}

bool CFunctionEditor2::IsPegLike() const
{
    if (!m_spec.level)
        return false;
    switch (m_spec.level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::eSkeleton:
        return true;
    default:
        return false;
    }
}

bool CFunctionEditor2::IsCamera() const
{
    return m_spec.level && m_spec.level->GetLevelType().GetType() == AS_DopeSheetLevelType::eCamera;
}

bool CFunctionEditor2::IsBone() const
{
    return m_spec.level && m_spec.level->GetLevelType().GetType() == AS_DopeSheetLevelType::eBone;
}

int CFunctionEditor2::AngleUnit() const
{
    return m_prefs ? m_prefs->m_angleUnit : 0;
}

int CFunctionEditor2::CoordinateUnit() const
{
    return m_prefs ? m_prefs->m_coordinateUnit : 3;
}

UT_String CFunctionEditor2::AngleTitle() const
{
    return AngleUnit() == 1 ? UT_String(ScenePanelsTr::CFunctionEditor2::tr("Radians"))
                            : UT_String(ScenePanelsTr::CFunctionEditor2::tr("Degrees"));
}

void CFunctionEditor2::GetPrefCoordinateString(UT_String& name) const
{
    switch (CoordinateUnit())
    {
    case 0:
        name = UT_String(ScenePanelsTr::CFunctionEditor2::tr("CM"));
        break;
    case 1:
        name = UT_String(ScenePanelsTr::CFunctionEditor2::tr("Inch"));
        break;
    case 2:
        name = UT_String(ScenePanelsTr::CFunctionEditor2::tr("WU"));
        break;
    default:
        name = UT_String(ScenePanelsTr::CFunctionEditor2::tr("Fields"));
        break;
    }
}

void CFunctionEditor2::InitForLevel(AS_DopeSheetLevelObj* level)
{
    bool const changed = level != m_spec.level;
    m_spec.level = level;
    if (IsPegLike())
    {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        bool const proportional = peg && peg->GetProportionalScaling();
        if (m_curvePicker)
            m_curvePicker->EnableCurvePicker(true,
                                             level->GetLevelType().GetType() == AS_DopeSheetLevelType::ePeg
                                                 ? CCurvePickerDlg::ePeg
                                                 : CCurvePickerDlg::eElement,
                                             proportional);
        m_startFrame = peg ? peg->GetFirstKeyframe() : 0;
        m_defaultDuration = 0;
        if (proportional && m_lastType == SPFunctionScaleNS)
        {
            InitForScaling(true);
            m_lastType = SPFunctionScaleEW;
        }
        else if (changed)
        {
            switch (static_cast<int>(m_lastType))
            {
            case SPFunctionScaleNS:
                InitForScaling(false);
                break;
            case SPFunctionScaleEW:
                InitForScaling(true);
                break;
            case SPFunctionRotation:
                InitForRotation();
                break;
            case SPFunctionSkew:
                InitForSkewing();
                break;
            case SPFunctionVelocity:
                InitForVelocity();
                break;
            case SPFunctionPivot:
                InitForPivotPath();
                break;
            default:
                InitForMotion();
                break;
            }
        }
    }
    else if (IsCamera())
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(level);
        if (m_curvePicker)
            m_curvePicker->EnableCurvePicker(true, CCurvePickerDlg::eCamera, false);
        m_startFrame = camera ? camera->FirstFrame() : 0;
        m_defaultDuration = camera && !camera->IsConstantFOV() ? camera->Range() : 0;
        InitForFOV();
    }
    else if (IsBone())
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
        if (m_curvePicker)
            m_curvePicker->EnableCurvePicker(true, CCurvePickerDlg::eBone, false);
        m_startFrame = bone ? bone->GetFirstKeyframe() : 0;
        m_defaultDuration = 0;
        if (changed)
        {
            switch (static_cast<int>(m_lastType))
            {
            case SPFunctionPositionX:
                InitFor2DPos(true);
                break;
            case SPFunctionPositionY:
                InitFor2DPos(false);
                break;
            case SPFunctionLength:
                InitForScaling(true);
                break;
            default:
                InitForRotation();
                break;
            }
        }
    }
    else
    {
        if (m_curvePicker)
            m_curvePicker->EnableCurvePicker(false, 0, false);
        m_startFrame = 0;
        m_defaultDuration = 10;
        InitForEmpty();
    }
    ResetForCurrent(changed, changed);
}

void CFunctionEditor2::DeleteBackups()
{
    delete m_backupFunction;
    m_backupFunction = nullptr;
    delete m_backup3DFunction;
    m_backup3DFunction = nullptr;
}

void CFunctionEditor2::StartInit(enSPFunctionType kind, int notificationKind)
{
    m_viewArea->SetAdapter(nullptr);
    delete m_spec.adapter;
    m_spec.adapter = nullptr;
    m_adapter = nullptr;
    m_spec.type = kind;
    m_spec.notification = AS_DopeSheetUpdateData();
    m_spec.notification.m_category = AS_DopeSheetUpdateData::eScenePlanning;
    m_spec.notification.m_kind = notificationKind;
    m_spec.notification.m_level = m_spec.level;
    m_spec.notification.m_scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    m_spec.pegOffsets = C3DPoint();
    m_spec.hLabel = UT_String(ScenePanelsTr::CFunctionEditor2::tr("Frames"));
}

void CFunctionEditor2::SetCurveTypeFlags(bool enabled, bool interpolation, bool spline, bool velocity)
{
    m_curveTypeFlags[0] = enabled;
    m_curveTypeFlags[1] = interpolation;
    m_curveTypeFlags[2] = spline;
    m_curveTypeFlags[3] = velocity;
}

void CFunctionEditor2::TakeBackup()
{
    DeleteBackups();
    BackupFunction(false);
}

void CFunctionEditor2::InitForEmpty()
{
    m_viewArea->SetAdapter(nullptr);
    delete m_spec.adapter;
    m_spec.adapter = nullptr;
    m_adapter = nullptr;
    m_spec.type = SPFunctionNone;
    m_spec.pegOffsets = C3DPoint();
    m_spec.hLabel = UT_String(ScenePanelsTr::CFunctionEditor2::tr("Frames"));
    m_spec.vLabel = UT_String();
    m_is1DEditor = false;
    m_hideLockInTime = false;
    SetCurveTypeFlags(false, false, true, false);
    DeleteBackups();
}

void CFunctionEditor2::InitForScaling(bool horizontal)
{
    if (IsBone())
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(m_spec.level);
        if (!bone || !bone->GetCommonBone())
            return;
        StartInit(SPFunctionLength, AS_DopeSheetUpdateData::eFunctionKeys);
        m_spec.adapter = new CScaleFunctionAdapter(&bone->GetCommonBone()->GetAttributes().m_length, nullptr);
        SetCurveTypeFlags(false, false, true, false);
    }
    else
    {
        auto* peg = IsPegLike() ? dynamic_cast<AS_PegLevelBase*>(m_spec.level) : nullptr;
        if (!peg)
            return;
        bool const ew = horizontal || peg->GetProportionalScaling();
        StartInit(ew ? SPFunctionScaleEW : SPFunctionScaleNS, AS_DopeSheetUpdateData::ePegChanged);
        m_spec.adapter = new CScaleFunctionAdapter(ew ? peg->GetPegScaleEWBox() : peg->GetPegScaleNSBox(),
                                                   peg->GetPegVelocityBox());
        SetCurveTypeFlags(true, false, true, true);
    }
    m_adapter = m_spec.adapter;
    m_spec.vLabel = UT_String(ScenePanelsTr::CFunctionEditor2::tr(" S"));
    m_is1DEditor = false;
    m_hideLockInTime = true;
    TakeBackup();
}

void CFunctionEditor2::InitForRotation()
{
    CFunctionBox* box = nullptr;
    bool const bone = IsBone();
    if (bone)
    {
        auto* b = dynamic_cast<AS_BoneLevelObj*>(m_spec.level);
        if (b && b->GetCommonBone())
            box = &b->GetCommonBone()->GetAttributes().m_rotationAngle;
    }
    else if (IsPegLike())
    {
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_spec.level))
            box = peg->GetPegRotationAngleBox();
    }
    else
        return;
    int const notification =
        bone ? AS_DopeSheetUpdateData::eFunctionKeys : AS_DopeSheetUpdateData::ePegChanged;
    if (!box || !box->Get())
    {
        m_spec.notification.m_kind = notification;
        return;
    }
    StartInit(SPFunctionRotation, notification);
    m_spec.adapter = new CRotationFunctionAdapter(box);
    m_adapter = m_spec.adapter;
    m_spec.vLabel = AngleTitle();
    m_is1DEditor = false;
    m_hideLockInTime = true;
    SetCurveTypeFlags(false, false, true, false);
    TakeBackup();
}

void CFunctionEditor2::InitForSkewing()
{
    auto* peg = IsPegLike() ? dynamic_cast<AS_PegLevelBase*>(m_spec.level) : nullptr;
    if (!peg)
        return;
    StartInit(SPFunctionSkew, AS_DopeSheetUpdateData::ePegChanged);
    m_spec.adapter = new CShearingFunctionAdapter(peg->GetPegSkewingAngleBox());
    m_adapter = m_spec.adapter;
    m_spec.vLabel = AngleTitle();
    m_is1DEditor = false;
    m_hideLockInTime = true;
    SetCurveTypeFlags(false, false, true, false);
    TakeBackup();
}

void CFunctionEditor2::InitForVelocity()
{
    auto* peg = IsPegLike() ? dynamic_cast<AS_PegLevelBase*>(m_spec.level) : nullptr;
    if (!peg)
        return;
    StartInit(SPFunctionVelocity, AS_DopeSheetUpdateData::eSplinePoint);
    m_spec.adapter = new CVelocityFunctionAdapter(peg->GetPegVelocityBox());
    m_adapter = m_spec.adapter;
    m_spec.vLabel = UT_String("%");
    m_is1DEditor = false;
    m_hideLockInTime = true;
    SetCurveTypeFlags(false, false, true, false);
    TakeBackup();
}

void CFunctionEditor2::InitForFOV()
{
    auto* camera = IsCamera() ? dynamic_cast<AS_CameraLevelObj*>(m_spec.level) : nullptr;
    if (!camera)
        return;
    if (camera->IsConstantFOV())
    {
        InitForEmpty();
        return;
    }
    StartInit(SPFunctionFOV, AS_DopeSheetUpdateData::eCameraFieldOfView);
    m_spec.adapter = new CFOVFunctionAdapter(camera->GetFOVFunctionBox());
    m_adapter = m_spec.adapter;
    m_spec.vLabel = AngleTitle();
    m_is1DEditor = false;
    m_hideLockInTime = true;
    SetCurveTypeFlags(false, false, true, false);
    TakeBackup();
}

void CFunctionEditor2::InitForMotion()
{
    InitForPegPath(SPFunctionMotionPath, &AS_PegLevelBase::GetPegMotionPathBox, false);
}

void CFunctionEditor2::InitForPivotPath()
{
    InitForPegPath(SPFunctionPivot, &AS_PegLevelBase::GetPegPivotPointBox, true);
}

// A peg's motion path and its pivot path are edited alike, one axis at a time, shown with the peg's offsets.
void CFunctionEditor2::InitForPegPath(enSPFunctionType kind, C3DFunctionBox* (AS_PegLevelBase::*box)(),
                                      bool hideLockInTime)
{
    auto* peg = IsPegLike() ? dynamic_cast<AS_PegLevelBase*>(m_spec.level) : nullptr;
    if (!peg)
        return;
    StartInit(kind, AS_DopeSheetUpdateData::ePegChanged);
    m_spec.adapter = new C3DFunctionAdapter((peg->*box)(), false, C3DFunctionAdapter::AxisX);
    m_adapter = m_spec.adapter;
    m_spec.pegOffsets =
        C3DPoint(static_cast<float>(peg->GetOffsetEW()), static_cast<float>(peg->GetOffsetNS()),
                 static_cast<float>(peg->GetOffsetFB()));
    GetPrefCoordinateString(m_spec.vLabel);
    m_is1DEditor = true;
    m_hideLockInTime = hideLockInTime;
    SetCurveTypeFlags(false, false, false, false);
    TakeBackup();
}

void CFunctionEditor2::InitFor2DPos(bool x)
{
    auto* bone = IsBone() ? dynamic_cast<AS_BoneLevelObj*>(m_spec.level) : nullptr;
    if (!bone || !bone->GetCommonBone())
        return;
    StartInit(x ? SPFunctionPositionX : SPFunctionPositionY, AS_DopeSheetUpdateData::eFunctionKeys);
    auto& attributes = bone->GetCommonBone()->GetAttributes();
    m_spec.adapter = new C2DPositionFunctionAdapter(x ? &attributes.m_positionX : &attributes.m_positionY);
    m_adapter = m_spec.adapter;
    GetPrefCoordinateString(m_spec.vLabel);
    // A bone position is an ordinary function: not one axis of a path, and it has no lock in time.
    m_is1DEditor = false;
    m_hideLockInTime = true;
    m_projection = x ? 1 : 0;
    SetCurveTypeFlags(false, false, true, false);
    TakeBackup();
}

void CFunctionEditor2::OnCurveChanged(enSPFunctionType kind)
{
    if (kind == m_spec.type)
        return;
    switch (static_cast<int>(kind))
    {
    case SPFunctionNone:
        InitForEmpty();
        break;
    case SPFunctionScaleNS:
        InitForScaling(false);
        break;
    case SPFunctionScaleEW:
    case SPFunctionLength:
        InitForScaling(true);
        break;
    case SPFunctionRotation:
        InitForRotation();
        break;
    case SPFunctionSkew:
        InitForSkewing();
        break;
    case SPFunctionVelocity:
        InitForVelocity();
        break;
    case SPFunctionMotionPath:
        InitForMotion();
        break;
    case SPFunctionPivot:
        InitForPivotPath();
        break;
    case SPFunctionPositionX:
        InitFor2DPos(true);
        break;
    case SPFunctionPositionY:
        InitFor2DPos(false);
        break;
    default:
        break;
    }
    ResetForCurrent(false, true);
    if (QLayout* l = layout())
    {
        l->invalidate();
        l->update();
        l->activate();
    }
    if (width() < minimumSizeHint().width())
        resize(minimumSizeHint().width(), height());
}

void CFunctionEditor2::ResetForCurrent(bool resetHorizontal, bool resetVertical)
{
    if (m_spec.type != SPFunctionNone)
        m_lastType = m_spec.type;
    m_angleConversion = false;
    m_conversionOn = false;
    m_unitsFrom = m_unitsTo = 0;
    m_pegOffset = 0.0f;
    m_selectionFrame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    m_adapter = m_spec.adapter;
    RefreshWindowName();

    bool const some = m_spec.type != SPFunctionNone;
    for (QWidget* w : {static_cast<QWidget*>(m_hScrollBar), static_cast<QWidget*>(m_vScrollBar),
                       static_cast<QWidget*>(m_hSlider), static_cast<QWidget*>(m_vSlider)})
        w->setEnabled(some);
    if (m_toolsDlg)
    {
        using T = SUI_FECommon;
        m_toolsDlg->EnableButton(T::eSelect, true);
        m_toolsDlg->EnableButton(T::eGrid, true);
        for (T::enFEDTools_t tool : {T::eZoom, T::eGrabber, T::eFit, T::eLockInTime})
            m_toolsDlg->EnableButton(tool, some);
        m_toolsDlg->EnableButton(T::eAdd, false);
        m_toolsDlg->EnableButton(T::eDelete, false);
    }
    if (m_firstReset || !some)
    {
        m_firstReset = false;
        m_currentTool = 0;
    }
    if (m_toolsDlg)
        m_toolsDlg->ToggleButton(static_cast<SUI_FECommon::enFEDTools_t>(m_currentTool), true);
    m_viewArea->SetTool(static_cast<SUI_FECommon::enFEDTools_t>(m_currentTool));

    m_viewArea->InitArea(false);
    m_viewArea->ActivateHRuler(m_spec.hLabel);
    m_viewArea->ActivateVRuler(m_spec.vLabel);
    m_viewArea->computeMatrices();
    m_viewArea->SetNegPosLabel(false, UT_String(), UT_String());
    m_viewArea->SetPegOffset(0.0);
    m_viewArea->SetStartFrame(m_startFrame);
    m_viewArea->Set1DEditor(m_is1DEditor);
    m_viewArea->SetAdapter(m_adapter);
    if (m_toolsDlg)
        m_toolsDlg->ShowButton(SUI_FECommon::eLockInTime, !m_hideLockInTime);

    if (m_is1DEditor)
        OnInitDialog1DEditor();
    else
        OnInitDialogFunctionEditor();
    if (m_spec.type == SPFunctionPositionX || m_spec.type == SPFunctionPositionY)
    {
        if (m_projectionDlg)
            m_projectionDlg->SelectProjection(m_projection);
        ReflectProjection(m_projection);
    }
    if (m_curvePicker)
        m_curvePicker->SelectCurve(m_spec.type);

    double left = 0.0, bottom = 0.0, width = 0.0, height = 0.0, tx = 0.0, ty = 0.0;
    m_viewArea->GetWindowPosition(left, bottom, width, height);
    m_viewArea->GetTranslate(tx, ty);
    if (resetHorizontal)
    {
        tx = 0.0;
        left = m_startFrame;
        if (m_adapter)
        {
            CFunctionBase::PointList* points = m_adapter->GetPointList();
            if (points && !points->empty())
                width = points->back()->Frame() + 1.0;
        }
        else
            width = m_defaultDuration;
        width = std::max(width, 10.0);
    }
    if (resetVertical)
    {
        ty = 0.0;
        bottom = 0.0;
        bool const radians = AngleUnit() == 1;
        switch (static_cast<int>(m_spec.type))
        {
        case SPFunctionNone:
            height = 10.0;
            break;
        case SPFunctionScaleNS:
        case SPFunctionScaleEW:
        case SPFunctionLength:
            height = 5.0;
            break;
        case SPFunctionRotation:
        case SPFunctionSkew:
            height = radians ? kTwoPi : 360.0;
            break;
        case SPFunctionVelocity:
            height = 100.0;
            break;
        case SPFunctionFOV:
            height = radians ? 2.0 : 150.0;
            break;
        default:
            height = 6.0;
            break;
        }
        if (!radians && (m_spec.type == SPFunctionRotation || m_spec.type == SPFunctionSkew ||
                         m_spec.type == SPFunctionFOV))
            m_viewArea->m_angleSteps = true;
    }
    if (resetHorizontal || resetVertical)
    {
        m_viewArea->SetTranslate(tx, ty);
        if (resetHorizontal && resetVertical)
        {
            m_viewArea->SetWindowPosition(left, bottom, width, height);
            m_viewArea->AdjustWindowPosition();
            InitSliders();
            InitScrollbars();
        }
        else
            m_viewArea->SetWindowPosition(left, bottom, width, height);
    }
    m_viewArea->SetSelection(m_selectionFrame, 0.0, false);
    OnViewAreaExpand();
    RefreshControls();
}

void CFunctionEditor2::RefreshWindowName()
{
    // Marked for the catalogue in the context they are translated in below.
    static char const* const kTitles[] = {
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Vertical Scale (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Horizontal Scale (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Rotation (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Skewing (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Velocity (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - FOV (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "1D Editor - Motion Path (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "1D Editor - Pivot Point (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Position X  (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Position Y  (%S)"),
        QT_TRANSLATE_NOOP("CFunctionEditor2", "Function Editor - Length  (%S)")};
    int const kind = static_cast<int>(m_spec.type);
    if (kind <= 0 || kind > 11 || !m_spec.level)
        m_spec.title = UT_String(ScenePanelsTr::CFunctionEditor2::tr(kTitles[0]));
    else
        m_spec.title =
            UT_FormatMessage(ScenePanelsTr::CFunctionEditor2::tr(kTitles[kind]).toUtf8().constData(),
                             m_spec.level->GetLevelName());
    setWindowTitle(m_spec.title.ToQString());
}

void CFunctionEditor2::UpdateFunctionObservers()
{
    if (!m_animationSet || !m_animationSet->GetDopeSheetNotifProxy())
        return;
    m_spec.notification.m_level = m_spec.level;
    m_spec.notification.m_scene = m_animationSet->GetCurrentDopeSheet();
    m_animationSet->GetDopeSheetNotifProxy()->UpdateAllObserver(this, m_spec.notification);
}

void CFunctionEditor2::SyncFrame()
{
    if (!m_syncFrame || !m_adapter)
        return;
    if (ZVSAppCommandInterface::_instance && ZVSAppCommandInterface::_instance->InPlayback())
        return;
    int const frame = m_viewArea->GetAbsoluteFrameNumber();
    if (frame < 0 || frame == AS_GlobalCellIteratorObservable.GetCurrentFrame())
        return;
    AS_GlobalCellIteratorObservable.SetCurrentFrame(frame);
    AS_GlobalCellIteratorObservable.SetSelectionToCurrentPos();
    AS_CellIteratorObserverData notice(AS_CellIteratorObserverData::eSelectionChanged);
    notice.m_value = -1;
    AS_GlobalCellIteratorObservable.UpdateAllObserver(this, notice);
}

void CFunctionEditor2::OnCheckBoxSyncFrame()
{
    if (m_syncCheckBox)
        m_syncFrame = m_syncCheckBox->isChecked();
    SyncFrame();
}

void CFunctionEditor2::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& notice)
{
    if (m_busy || m_spec.type == SPFunctionFOV)
        return;
    auto const reinitialise = [this]
    {
        InitForLevel(m_spec.level);
        BackupFunction(true);
        m_viewArea->Refresh();
        RefreshControls();
    };
    switch (notice.m_category)
    {
    case AS_DopeSheetUpdateData::eScene:
        if (notice.m_kind == AS_DopeSheetUpdateData::eSceneAboutToBeDeleted ||
            notice.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            InitForLevel(nullptr);
        break;
    case AS_DopeSheetUpdateData::eLevel:
        if (notice.m_kind == AS_DopeSheetUpdateData::eLevelName)
            RefreshWindowName();
        else if (notice.m_kind == AS_DopeSheetUpdateData::eLevelRemoved ||
                 notice.m_kind == AS_DopeSheetUpdateData::eLevelsAdded ||
                 notice.m_kind == AS_DopeSheetUpdateData::eLevelsCreated)
            InitForLevel(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
        break;
    case AS_DopeSheetUpdateData::eTimingCategory:
        reinitialise();
        break;
    case AS_DopeSheetUpdateData::eScenePlanning:
        if (notice.m_level != m_spec.level)
            break;
        switch (notice.m_kind)
        {
        case 30:
        case 31:
        case 33:
        case 34:
        case 35:
        case 36:
            reinitialise();
            break;
        case 32:
            InitForLevel(m_spec.level);
            break;
        default:
            break;
        }
        break;
    case AS_DopeSheetUpdateData::ePreferences:
        m_viewArea->Refresh();
        break;
    default:
        break;
    }
}

void CFunctionEditor2::OnUpdateCellIterator(AS_CellIteratorObserverData const& notice)
{
    if (m_busy || notice.m_state != AS_CellIteratorObserverData::eSelectionChanged)
        return;
    InitForLevel(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

// ---------------------------------------------------------------- navigation

void CFunctionEditor2::InitLayout()
{
    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->setSizeConstraint(QLayout::SetNoConstraint);
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_ruler = new CRuler(CRuler::eBoth, this, "ruler");
    m_viewArea = new CViewArea(m_ruler, this, "viewArea");
    m_ruler->setParent(m_viewArea);
    auto* inside = new QVBoxLayout(m_viewArea);
    inside->setSpacing(0);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->addWidget(m_ruler);
    grid->addWidget(m_viewArea, 0, 0);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_hScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_hScrollBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_hSlider = new QSlider(Qt::Horizontal, this);
    m_hSlider->setFixedWidth(100);
    bottom->addWidget(m_hScrollBar);
    bottom->addWidget(m_hSlider);
    grid->addLayout(bottom, 1, 0);

    auto* side = new QVBoxLayout;
    side->setSpacing(0);
    side->setContentsMargins(0, 0, 0, 0);
    m_vScrollBar = new QScrollBar(Qt::Vertical, this);
    m_vScrollBar->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_vSlider = new QSlider(Qt::Vertical, this);
    m_vSlider->setFixedHeight(100);
    side->addWidget(m_vScrollBar);
    side->addWidget(m_vSlider);
    grid->addLayout(side, 0, 1);

    auto* magnifier = new QLabel(this);
    magnifier->setPixmap(RM_RenderResource::RM_LoadPixmap(UT_String("icons/magnifier.png")));
    grid->addWidget(magnifier, 1, 1);
    m_mainLayout->addLayout(grid);
    m_mainLayout->addSpacing(0);

    connect(m_viewArea, &CViewArea::ViewAreaSelChanged, this, &CFunctionEditor2::OnViewAreaSelChanged);
    connect(m_viewArea, &CViewArea::ViewAreaExpand, this, &CFunctionEditor2::OnViewAreaExpand);
    connect(m_hScrollBar, &QScrollBar::valueChanged, this, &CFunctionEditor2::OnHScrollBarValueChanged);
    connect(m_vScrollBar, &QScrollBar::valueChanged, this, &CFunctionEditor2::OnVScrollBarValueChanged);
    connect(m_hSlider, &QSlider::valueChanged, this, &CFunctionEditor2::OnHSliderValueChanged);
    connect(m_vSlider, &QSlider::valueChanged, this, &CFunctionEditor2::OnVSliderValueChanged);
    InitSliders();
}

void CFunctionEditor2::InitScrollbars()
{
    double left = 0.0, bottom = 0.0, w = 0.0, h = 0.0;
    m_viewArea->GetWindowPosition(left, bottom, w, h);
    int pw = 0, ph = 0;
    double worldW = 0.0, worldH = 0.0;
    m_viewArea->GetPixelStats(pw, ph, worldW, worldH);
    QSignalBlocker const hBlock(m_hScrollBar);
    QSignalBlocker const vBlock(m_vScrollBar);
    m_hScrollBar->setRange(-1000, 1000);
    m_vScrollBar->setRange(-1000, 1000);
    auto const steps = [](QScrollBar* bar, double world, double extent)
    {
        double const ratio = extent != 0.0 ? world / extent : 0.0;
        bar->setSingleStep(std::max(1, static_cast<int>(62.5 * ratio)));
        bar->setPageStep(std::max(1, static_cast<int>(125.0 * ratio)));
        bar->setValue(0);
    };
    steps(m_hScrollBar, worldW, w);
    steps(m_vScrollBar, worldH, h);
}

void CFunctionEditor2::InitSliders()
{
    for (QSlider* slider : {m_hSlider, m_vSlider})
    {
        QSignalBlocker const block(slider);
        slider->setRange(100, 2000);
        slider->setValue(1000);
    }
}

void CFunctionEditor2::OnHScrollBarValueChanged(int value)
{
    double left = 0.0, bottom = 0.0, w = 0.0, h = 0.0, tx = 0.0, ty = 0.0;
    m_viewArea->GetWindowPosition(left, bottom, w, h);
    m_viewArea->GetTranslate(tx, ty);
    m_viewArea->SetTranslate(-0.001 * w * value, ty);
}

void CFunctionEditor2::OnVScrollBarValueChanged(int value)
{
    double left = 0.0, bottom = 0.0, w = 0.0, h = 0.0, tx = 0.0, ty = 0.0;
    m_viewArea->GetWindowPosition(left, bottom, w, h);
    m_viewArea->GetTranslate(tx, ty);
    m_viewArea->SetTranslate(tx, 0.001 * h * value);
}

void CFunctionEditor2::OnHSliderValueChanged(int value)
{
    if (value <= 0)
        return;
    double sx = 0.0, sy = 0.0;
    m_viewArea->GetScale(sx, sy);
    m_viewArea->SetScale(value * 0.001, sy);
}

void CFunctionEditor2::OnVSliderValueChanged(int value)
{
    if (value <= 0)
        return;
    double sx = 0.0, sy = 0.0;
    m_viewArea->GetScale(sx, sy);
    m_viewArea->SetScale(sx, value * 0.001);
}

void CFunctionEditor2::OnViewAreaExpand()
{
    double sx = 0.0, sy = 0.0, tx = 0.0, ty = 0.0, left = 0.0, bottom = 0.0, w = 0.0, h = 0.0;
    m_viewArea->GetScale(sx, sy);
    m_viewArea->GetTranslate(tx, ty);
    m_viewArea->GetWindowPosition(left, bottom, w, h);
    auto const set = [](QAbstractSlider* control, double value)
    {
        QSignalBlocker const block(control);
        control->setValue(static_cast<int>(value));
    };
    set(m_vScrollBar, h != 0.0 ? 1000.0 * ty / h : 0.0);
    set(m_hScrollBar, w != 0.0 ? -1000.0 * tx / w : 0.0);
    set(m_vSlider, 1000.0 * sy);
    set(m_hSlider, 1000.0 * sx);
}

void CFunctionEditor2::OnViewAreaTab()
{
    if (m_viewArea->GetSelectionType() != 1)
        return;
    QLineEdit* edit = m_is1DEditor
                          ? (m_values1DDlg ? m_values1DDlg->GetLineEdit(C1DValuesDlg::eValue) : nullptr)
                          : (m_valuesDlg ? m_valuesDlg->GetLineEdit(CValuesDlg::eValue) : nullptr);
    if (!edit)
        return;
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

void CFunctionEditor2::OnResetCanvasCenter()
{
    if (m_spec.type != SPFunctionNone)
        m_viewArea->ResetCenter();
}

void CFunctionEditor2::OnResetCanvasZoom()
{
    if (m_spec.type != SPFunctionNone)
        m_viewArea->ResetZoom();
}

void CFunctionEditor2::OnCenterOnMouse()
{
    if (m_spec.type != SPFunctionNone)
        m_viewArea->CenterOnMouse();
}

void CFunctionEditor2::OnCanvasZoomIn()
{
    if (m_spec.type != SPFunctionNone)
        m_viewArea->Zoom(false, true);
}

void CFunctionEditor2::OnCanvasZoomOut()
{
    if (m_spec.type != SPFunctionNone)
        m_viewArea->Zoom(true, true);
}

void CFunctionEditor2::OnResetCanvasTransform()
{
    if (m_spec.type != SPFunctionNone)
        OnToolBtnClicked(SUI_FECommon::eFit);
}

void CFunctionEditor2::OnShowHideGrid()
{
    OnToolBtnClicked(SUI_FECommon::eGrid);
}

void CFunctionEditor2::OnToolBtnClicked(SUI_FECommon::enFEDTools_t tool)
{
    switch (tool)
    {
    case SUI_FECommon::eSelect:
    case SUI_FECommon::eZoom:
    case SUI_FECommon::eGrabber:
        m_currentTool = tool;
        m_viewArea->SetTool(tool);
        break;
    case SUI_FECommon::eGrid:
        m_viewArea->SetGrid(!m_viewArea->GridOn());
        break;
    case SUI_FECommon::eFit:
        InitSliders();
        InitScrollbars();
        m_viewArea->ResetTransform();
        break;
    case SUI_FECommon::eAdd:
        AddKeyPoint();
        break;
    case SUI_FECommon::eDelete:
        DeleteKeyPoint();
        break;
    case SUI_FECommon::eLockInTime:
    {
        bool locked = false;
        LockInTime(locked);
        break;
    }
    default:
        break;
    }
}

void CFunctionEditor2::wheelEvent(QWheelEvent* event)
{
    QPoint const delta = event->angleDelta();
    if (event->modifiers() == Qt::ControlModifier)
    {
        int const d = delta.y() != 0 ? delta.y() : delta.x();
        char const* slot = d > 0 ? "1OnCanvasZoomIn()" : d < 0 ? "1OnCanvasZoomOut()" : nullptr;
        if (slot && GUT_NullTarget::RespondsToSlot(this, slot))
            GUT_NullTarget::PerformSlot(this, slot);
        event->accept();
        return;
    }
    if (delta.y() != 0)
        m_vScrollBar->setValue(m_vScrollBar->value() - delta.y());
    else
        m_hScrollBar->setValue(m_hScrollBar->value() - delta.x());
    event->accept();
}

void CFunctionEditor2::keyPressEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() || m_spec.type == SPFunctionNone)
    {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space && !m_spaceHeld)
    {
        m_toolBeforeSpace = m_currentTool;
        m_spaceHeld = true;
        m_viewArea->SetTool(SUI_FECommon::eGrabber);
        if (m_toolsDlg)
            m_toolsDlg->ToggleButton(SUI_FECommon::eGrabber, true);
    }
    event->ignore();
}

void CFunctionEditor2::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat() && m_swallowRepeatedKeys)
    {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space)
    {
        if (m_spaceHeld)
        {
            m_spaceHeld = false;
            auto const tool = static_cast<SUI_FECommon::enFEDTools_t>(m_toolBeforeSpace);
            m_viewArea->SetTool(tool);
            if (m_toolsDlg)
                m_toolsDlg->ToggleButton(tool, true);
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Tab)
    {
        OnViewAreaTab();
        event->accept();
        return;
    }
    event->ignore();
}
