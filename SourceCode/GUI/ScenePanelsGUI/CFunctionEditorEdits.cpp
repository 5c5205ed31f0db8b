// The function editor's edits: the backup, the update commands that make each edit one undo step, the
// key-point operations, and the values, units and projections the panels show and take.
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "C3DFunctionAdapter.h"
#include "CAnimationSetObj.h"
#include "CCurvePickerDlg.h"
#include "CDopeSheetObj.h"
#include "CFunctionAdapter.h"
#include "CFunctionEditor2.h"
#include "CReshapeDlg.h"
#include "CViewArea.h"
#include "DC_UpdateBoneCommand.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdatePegCommand.h"
#include "PR_Preferences.h"
#include "SP_Keyframe.h"
#include "SUI_FunctionEditorWnd.h"
#include "UT_Angle.h"
#include "UT_ComplexCommand.h"
#include "UT_Coordinate.h"
#include "UT_UndoRedoManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <cmath>
#include <map>

namespace
{
constexpr double kPi = 3.14159265358979323846;

CFunctionBox* PegBox(AS_PegLevelBase* peg, enSPFunctionType kind)
{
    switch (static_cast<int>(kind))
    {
    case SPFunctionScaleNS:
        return peg->GetPegScaleNSBox();
    case SPFunctionScaleEW:
        return peg->GetPegScaleEWBox();
    case SPFunctionRotation:
        return peg->GetPegRotationAngleBox();
    case SPFunctionSkew:
        return peg->GetPegSkewingAngleBox();
    case SPFunctionVelocity:
        return peg->GetPegVelocityBox();
    default:
        return nullptr;
    }
}

C3DFunctionBox* PegPathBox(AS_PegLevelBase* peg, enSPFunctionType kind)
{
    if (kind == SPFunctionMotionPath)
        return peg->GetPegMotionPathBox();
    if (kind == SPFunctionPivot)
        return peg->GetPegPivotPointBox();
    return nullptr;
}

CFunctionBox* BoneBox(AS_BoneLevelObj* bone, enSPFunctionType kind)
{
    if (!bone->GetCommonBone())
        return nullptr;
    auto& a = bone->GetCommonBone()->GetAttributes();
    switch (static_cast<int>(kind))
    {
    case SPFunctionRotation:
        return &a.m_rotationAngle;
    case SPFunctionPositionX:
        return &a.m_positionX;
    case SPFunctionPositionY:
        return &a.m_positionY;
    case SPFunctionLength:
        return &a.m_length;
    default:
        return nullptr;
    }
}

DC_UpdatePegCommand::enPegDataType PegDataType(enSPFunctionType kind)
{
    switch (static_cast<int>(kind))
    {
    case SPFunctionScaleNS:
        return DC_UpdatePegCommand::PEG_SCALE_NS_FN;
    case SPFunctionScaleEW:
        return DC_UpdatePegCommand::PEG_SCALE_EW_FN;
    case SPFunctionRotation:
        return DC_UpdatePegCommand::PEG_ROTATION_FN;
    case SPFunctionSkew:
        return DC_UpdatePegCommand::PEG_SKEW_FN;
    case SPFunctionVelocity:
        return DC_UpdatePegCommand::PEG_VELOCITY_FN;
    case SPFunctionMotionPath:
        return DC_UpdatePegCommand::PEG_MOTION_FN;
    case SPFunctionPivot:
        return DC_UpdatePegCommand::PEG_PIVOT_FN;
    default:
        return DC_UpdatePegCommand::PEG_NOTHING;
    }
}

DC_UpdateBoneCommand::enBoneDataType BoneDataType(enSPFunctionType kind)
{
    switch (static_cast<int>(kind))
    {
    case SPFunctionPositionX:
        return DC_UpdateBoneCommand::BONE_POSITION_X_FN;
    case SPFunctionPositionY:
        return DC_UpdateBoneCommand::BONE_POSITION_Y_FN;
    case SPFunctionLength:
        return DC_UpdateBoneCommand::BONE_LENGTH_FN;
    default:
        return DC_UpdateBoneCommand::BONE_ROTATION_FN;
    }
}

bool IsPegKind(enSPFunctionType kind)
{
    int const k = static_cast<int>(kind);
    return (k >= 1 && k <= 5) || k == 7 || k == 8;
}

struct KindFlags
{
    bool motion = false, rotation = false, scale = false, skew = false, velocity = false, pivot = false;
};

KindFlags FlagsOf(enSPFunctionType kind)
{
    KindFlags f;
    switch (static_cast<int>(kind))
    {
    case SPFunctionMotionPath:
        f.motion = true;
        break;
    case SPFunctionRotation:
        f.rotation = true;
        break;
    case SPFunctionScaleNS:
    case SPFunctionScaleEW:
        f.scale = true;
        break;
    case SPFunctionSkew:
        f.skew = true;
        break;
    case SPFunctionVelocity:
        f.velocity = true;
        break;
    case SPFunctionPivot:
        f.pivot = true;
        break;
    default:
        break;
    }
    return f;
}

int KeyCount(CFunctionBase* adapter)
{
    CFunctionBase::PointList* points = adapter ? adapter->GetPointList() : nullptr;
    return points ? static_cast<int>(points->size()) : 0;
}
} // namespace

// ---------------------------------------------------------------- commands

bool CFunctionEditor2::IsLastPointSelected() const
{
    int const count = KeyCount(m_adapter);
    return count > 0 && m_viewArea->GetPointNumber() == count - 1;
}

void CFunctionEditor2::BackupFunction(bool discardOld)
{
    bool const path = m_spec.type == SPFunctionMotionPath || m_spec.type == SPFunctionPivot;
    if (discardOld)
    {
        if (path)
        {
            delete m_backup3DFunction;
            m_backup3DFunction = nullptr;
        }
        else
        {
            delete m_backupFunction;
            m_backupFunction = nullptr;
        }
    }
    if (!m_spec.level)
        return;
    if (IsPegLike() && IsPegKind(m_spec.type))
    {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(m_spec.level);
        if (!peg)
            return;
        if (path)
        {
            C3DFunctionBox* box = PegPathBox(peg, m_spec.type);
            m_backup3DFunction = box && box->Get() ? box->Get()->Duplicate(true) : nullptr;
        }
        else
        {
            CFunctionBox* box = PegBox(peg, m_spec.type);
            m_backupFunction = box && box->Get() ? box->Get()->Duplicate(true) : nullptr;
        }
    }
    else if (IsCamera() && m_spec.type == SPFunctionFOV)
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(m_spec.level);
        m_backupFunction =
            camera && camera->GetFOVFunction() ? camera->GetFOVFunction()->Duplicate(true) : nullptr;
    }
    else if (IsBone())
    {
        if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(m_spec.level))
            m_backupFunction = GetDuplicateFunctionFromLevel(bone, m_spec.type);
    }
}

void CFunctionEditor2::ApplyChanges(bool keyPointEdit)
{
    CDopeSheetObj* scene = m_animationSet ? m_animationSet->GetCurrentDopeSheet() : nullptr;
    if (m_spec.level && scene && IsPegLike() && IsPegKind(m_spec.type))
    {
        auto* peg = dynamic_cast<AS_PegLevelBase*>(m_spec.level);
        if (!peg)
            return;
        // A channel the peg has no function for has nothing to record.
        bool const held = m_spec.type == SPFunctionMotionPath || m_spec.type == SPFunctionPivot
                              ? PegPathBox(peg, m_spec.type) && PegPathBox(peg, m_spec.type)->Get()
                              : PegBox(peg, m_spec.type) && PegBox(peg, m_spec.type)->Get();
        if (!held)
        {
            BackupFunction(true);
            m_viewArea->Refresh();
            return;
        }
        DC_UpdatePegCommand::stPegData_t record;
        bool const path = m_spec.type == SPFunctionMotionPath || m_spec.type == SPFunctionPivot;
        if (path)
        {
            C3DFunctionBox* box = PegPathBox(peg, m_spec.type);
            C3DFunction* edited = box->Release();
            box->Replace(m_backup3DFunction);
            m_backup3DFunction = edited;
            record.pathFunction = edited;
        }
        else
        {
            CFunctionBox* box = PegBox(peg, m_spec.type);
            CFunctionBase* edited = box->Release();
            box->Replace(m_backupFunction);
            m_backupFunction = edited;
            record.function = edited;
        }
        if (m_spec.type == SPFunctionScaleEW)
            record.flag = peg->GetProportionalScaling();
        record.noSnap = !keyPointEdit || IsLastPointSelected();
        auto* complex = new UT_ComplexCommand;
        UT_String label;
        {
            DC_UpdatePegCommand command(m_animationSet, peg->GetLevelId(), PegDataType(m_spec.type), record,
                                        scene->GetDopeSheetId());
            label = command.GetLabel();
            m_busy = true;
            UT_Command* inverse = command.Execute();
            m_busy = false;
            if (inverse)
                complex->AddCommand(inverse);
        }
        m_busy = true;
        DC_UpdatePegCommand* fix = DC_UpdatePegCommand::fixPegStartNDuration(
            peg, m_viewArea->GetRelativeFrameNumber(), m_animationSet);
        m_busy = false;
        if (fix)
            complex->AddCommand(fix);
        m_animationSet->GetUndoRedoManager()->AddUndo(complex, label);
        if (auto* pathAdapter = dynamic_cast<C3DFunctionAdapter*>(m_adapter))
        {
            int const point = m_viewArea->GetPointNumber();
            if (point < 0 || pathAdapter->GetLockedInTime(static_cast<short>(point)))
            {
                int const frame = m_viewArea->GetAbsoluteFrameNumber();
                InitForLevel(m_spec.level);
                m_viewArea->SetSelection(frame, 0.0, false);
            }
        }
        if (C3DFunction* motion = peg->GetPegMotionPath())
            motion->MakeDirty();
    }
    else if (m_spec.level && scene && IsCamera())
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(m_spec.level);
        if (!camera)
            return;
        if (m_spec.type == SPFunctionFOV)
        {
            CFunctionBox* box = camera->GetFOVFunctionBox();
            CFunctionBase* edited = box->Release();
            CFunctionBase::PointList const* editedPoints = edited ? edited->GetPointList() : nullptr;
            bool const hasKeys = editedPoints && !editedPoints->empty();
            double const first = hasKeys ? editedPoints->front()->Frame() : 0.0;
            double const last = hasKeys ? editedPoints->back()->Frame() : 0.0;
            int const backupKeys = KeyCount(m_backupFunction);
            bool const retime = !hasKeys || first != 0.0;
            bool const movedEnd = hasKeys && first == 0.0 && backupKeys > 0 &&
                                  last != m_backupFunction->GetPointList()->back()->Frame();
            box->Replace(m_backupFunction);
            m_backupFunction = edited;
            DopeSheetLevelId const id = camera->GetLevelId();
            UT_UndoRedoManager* undo = m_animationSet->GetUndoRedoManager();
            DC_UpdateCameraCommand::stCAMERA_DATA_t values;
            values.value = camera->GetFixedFOV();
            values.flag = camera->IsConstantFOV();
            if (!retime && !movedEnd)
            {
                values.function = edited;
                DC_UpdateCameraCommand command(m_animationSet, id, DC_UpdateCameraCommand::CAMERA_FOV, values,
                                               scene->GetDopeSheetId());
                m_busy = true;
                undo->ExecuteCommand(&command, command.GetLabel());
                m_busy = false;
            }
            else
            {
                // The retiming and the edited values form one step: the start-and-length change first, then
                // the edited keys moved to start at the camera's new first frame, so a dragged value is kept.
                DC_UpdateCameraCommand::stCAMERA_DATA_t labelRecord;
                DC_UpdateCameraCommand labelCommand(nullptr, DopeSheetLevelId(),
                                                    DC_UpdateCameraCommand::CAMERA_FOV, labelRecord,
                                                    AS_DopeSheetId());
                UT_String const label = labelCommand.GetLabel();
                DC_UpdateCameraCommand::stCAMERA_DATA_t timing;
                timing.duration = hasKeys ? static_cast<int>(last - first + 1.0) : 0;
                timing.start = hasKeys ? static_cast<int>(first) + camera->FirstFrame() : 0;
                timing.flag = false;
                timing.flag2 = retime;
                auto* complex = new UT_ComplexCommand;
                m_busy = true;
                {
                    DC_UpdateCameraCommand command(m_animationSet, id,
                                                   DC_UpdateCameraCommand::CAMERA_START_DURATION, timing,
                                                   scene->GetDopeSheetId());
                    if (UT_Command* inverse = command.Execute())
                        complex->AddCommand(inverse);
                }
                if (hasKeys && edited)
                {
                    edited->OffsetFunction(-first);
                    values.function = edited;
                    DC_UpdateCameraCommand command(m_animationSet, id, DC_UpdateCameraCommand::CAMERA_FOV,
                                                   values, scene->GetDopeSheetId());
                    if (UT_Command* inverse = command.Execute())
                        complex->AddCommand(inverse);
                }
                else
                    delete edited;
                m_busy = false;
                undo->AddUndo(complex, label);
            }
        }
    }
    else if (m_spec.level && scene && IsBone())
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(m_spec.level);
        if (!bone)
            return;
        DC_UpdateBoneCommand::stBoneData_t record;
        if (CFunctionBox* box = BoneBox(bone, m_spec.type))
        {
            CFunctionBase* edited = box->Release();
            box->Replace(m_backupFunction);
            m_backupFunction = edited;
            switch (static_cast<int>(m_spec.type))
            {
            case SPFunctionRotation:
                record.rotationFn = edited;
                break;
            case SPFunctionPositionX:
                record.positionXFn = edited;
                break;
            case SPFunctionPositionY:
                record.positionYFn = edited;
                break;
            default:
                record.lengthFn = edited;
                break;
            }
        }
        auto* complex = new UT_ComplexCommand;
        UT_String label;
        {
            DC_UpdateBoneCommand command(m_animationSet, bone->GetLevelId(), BoneDataType(m_spec.type),
                                         record, scene->GetDopeSheetId());
            label = command.GetLabel();
            m_busy = true;
            if (UT_Command* inverse = command.Execute())
                complex->AddCommand(inverse);
            m_busy = false;
        }
        m_animationSet->GetUndoRedoManager()->AddUndo(complex, label);
    }
    // The level's function now is the edited one the command put back; the next edit starts from it.
    BackupFunction(false);
    UpdateFunctionObservers();
    m_viewArea->Refresh();
}

void CFunctionEditor2::ViewAreaSelectionWillMove(bool flag)
{
    m_snapPending = false;
    if (!flag || !IsPegLike())
        return;
    int const count = KeyCount(m_adapter);
    if (count > 0 && !IsLastPointSelected())
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_spec.level))
            m_snapPending = peg->ShouldSnapLastFrame(m_spec.type);
}

void CFunctionEditor2::ViewAreaSelectionHasMoved(bool flag)
{
    if (!flag)
        return;
    if (IsPegLike() && m_snapPending)
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(m_spec.level))
            peg->SnapLastFrame(m_spec.type);
    RefreshControls();
}

void CFunctionEditor2::ViewAreaSelectionEndMove(bool flag)
{
    ApplyChanges(flag);
}

void CFunctionEditor2::OnUndo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Undo();
    m_viewArea->Refresh();
    BackupFunction(true);
}

void CFunctionEditor2::OnRedo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Redo();
    m_viewArea->Refresh();
    BackupFunction(true);
}

// ---------------------------------------------------------------- key-point operations

int CFunctionEditor2::LayerOf(AS_DopeSheetLevelObj* level) const
{
    // The keyframe operations find the level by its column among all the scene's levels.
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    return order && level ? order->GetVisIdxFromLevelId(AS_COVisIdx::eAllGroup, level->GetLevelId()).m_index
                          : -1;
}

namespace
{
// The removing and bone operations find the level by its place in the composition order.
int CompositionIndexOf(AS_DopeSheetLevelObj* level)
{
    AS_SPCompositionOrder* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    return order && level ? order->GetIdxFromLevelId(level->GetLevelId()) : -1;
}
} // namespace

void CFunctionEditor2::SelectOnCurve()
{
    m_viewArea->SetSelection(m_viewArea->GetAbsoluteFrameNumber(), 0.0, false);
}

void CFunctionEditor2::AddKeyPoint()
{
    if (!m_adapter || m_viewArea->GetSelectionType() != 2)
        return;
    bool const constant = m_prefs && m_prefs->m_createConstantKeyFrame;
    if (IsCamera())
    {
        int const r = m_viewArea->GetRelativeFrameNumber();
        double const v = m_adapter->ValueAt(r);
        m_adapter->AddPoint(m_prefs && m_prefs->m_useLinearSpline, constant, r, v, true);
        ApplyChanges(true);
        m_viewArea->SetSelection(m_viewArea->GetStartFrame() + r, FtoD(v), true);
        m_viewArea->Refresh();
        return;
    }
    if (!m_animationSet || !(IsPegLike() || IsBone()) || !IsPegKind(m_spec.type))
    {
        if (!IsBone() || !m_animationSet)
            return;
    }
    int const f = m_viewArea->GetAbsoluteFrameNumber();
    UT_ComplexCommand* command = nullptr;
    if (IsPegLike())
    {
        KindFlags const k = FlagsOf(m_spec.type);
        command = SP_Keyframe::AddKeyFrame(f, LayerOf(m_spec.level), true, false, false, k.motion, k.rotation,
                                           k.scale, k.skew, k.velocity, k.pivot, constant);
    }
    else
    {
        // Bones: the shown function alone, on a copy the operation hands to the bone.
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(m_spec.level);
        CFunctionBase* function = bone ? GetDuplicateFunctionFromLevel(bone, m_spec.type) : nullptr;
        if (!function)
            return;
        std::map<enSPFunctionType, CFunctionBase*> functions{{m_spec.type, function}};
        command = SP_Keyframe::AddKeyFrame(f, f, CompositionIndexOf(m_spec.level), true, false, false,
                                           functions, constant);
        if (!command)
            delete function;
    }
    if (command)
        m_animationSet->GetUndoRedoManager()->AddUndo(
            command, UT_String(QCoreApplication::translate("QObject", "Add Keyframe")));
    m_viewArea->SetSelection(f, 0.0, false);
}

void CFunctionEditor2::DeleteKeyPoint()
{
    if (!m_adapter || m_viewArea->GetSelectionType() != 1)
        return;
    CFunctionPoint* point = m_adapter->GetKeyPoint(static_cast<short>(m_viewArea->GetPointNumber()));
    if (!point)
        return;
    double const x = point->Frame();
    int const f = static_cast<int>(m_viewArea->GetStartFrame() + x);
    if (m_animationSet && IsBone())
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(m_spec.level);
        CFunctionBase* function = bone ? GetDuplicateFunctionFromLevel(bone, m_spec.type) : nullptr;
        if (function)
        {
            std::map<enSPFunctionType, CFunctionBase*> functions{{m_spec.type, function}};
            if (UT_ComplexCommand* command =
                    SP_Keyframe::DeleteKeyframe(f, f, CompositionIndexOf(m_spec.level), functions))
                m_animationSet->GetUndoRedoManager()->AddUndo(command, UT_String("Remove Keyframe"));
            else
                delete function;
            m_viewArea->SetSelection(f, 0.0, false);
            m_viewArea->Refresh();
            return;
        }
    }
    if (m_animationSet && IsPegLike() && IsPegKind(m_spec.type))
    {
        // Through the keyframe operation, so the level's range follows when its first or last key goes.
        int const index = CompositionIndexOf(m_spec.level);
        KindFlags const k = FlagsOf(m_spec.type);
        if (UT_ComplexCommand* command = SP_Keyframe::DeleteKeyframe(f, index, k.motion, k.rotation, k.scale,
                                                                     k.skew, k.velocity, k.pivot))
            m_animationSet->GetUndoRedoManager()->AddUndo(command, UT_String("Remove Keyframe"));
        m_viewArea->SetSelection(f, 0.0, false);
        m_viewArea->Refresh();
        return;
    }
    // Bones and cameras: the key goes in place and the level's update command records it as one step.
    m_adapter->RemovePoint(static_cast<short>(m_viewArea->GetPointNumber()));
    ApplyChanges(true);
    m_viewArea->SetSelection(m_viewArea->GetStartFrame() + x, 0.0, false);
    m_viewArea->Refresh();
}

void CFunctionEditor2::AddKeyFrame(bool left, bool right)
{
    if (!m_adapter)
        return;
    bool const constant = m_prefs && m_prefs->m_createConstantKeyFrame;
    int const r = m_viewArea->GetRelativeFrameNumber();
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter))
    {
        if (path->Box() && path->Box()->Get())
            SP_Keyframe::AddKeyframeToFunction(path->Box()->Get(), r, left, right, constant);
        path->RebuildPointList();
    }
    else if (auto* adapter = dynamic_cast<CFunctionAdapter*>(m_adapter))
    {
        if (adapter->Function())
            SP_Keyframe::AddKeyframeToFunction(adapter->Function(), r, left, right, constant);
    }
    m_viewArea->Refresh();
    ApplyChanges(true);
}

void CFunctionEditor2::UniformKeyFrame(bool left, bool right)
{
    if (!m_adapter)
        return;
    int const r = m_viewArea->GetRelativeFrameNumber();
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter))
    {
        if (path->Box() && path->Box()->Get())
            SP_Keyframe::UniformKeyframeTo3DFunction(path->Box()->Get(), r, left, right);
        path->RebuildPointList();
    }
    else if (auto* adapter = dynamic_cast<CFunctionAdapter*>(m_adapter))
    {
        if (adapter->Function())
            SP_Keyframe::UniformKeyframeToFunction(adapter->Function(), r, left, right);
    }
    m_viewArea->Refresh();
    ApplyChanges(true);
}

void CFunctionEditor2::OnAddBothKeyframe()
{
    if (m_spec.type != SPFunctionNone)
        AddKeyFrame(true, true);
}

void CFunctionEditor2::OnAddLeftKeyframe()
{
    if (m_spec.type != SPFunctionNone)
        AddKeyFrame(true, false);
}

void CFunctionEditor2::OnAddRightKeyframe()
{
    if (m_spec.type != SPFunctionNone)
        AddKeyFrame(false, true);
}

void CFunctionEditor2::OnUniformLeftKeyframe()
{
    if (m_spec.type != SPFunctionNone)
        UniformKeyFrame(true, false);
}

void CFunctionEditor2::OnUniformRightKeyframe()
{
    if (m_spec.type != SPFunctionNone)
        UniformKeyFrame(false, true);
}

void CFunctionEditor2::LockInTime(bool& locked)
{
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter);
    if (!path)
        return;
    short const p = static_cast<short>(m_viewArea->GetPointNumber());
    CFunctionPoint* point = path->GetKeyPoint(p);
    if (!point)
        return;
    double const x = point->Frame();
    locked = path->GetLockedInTime(p);
    int const count = KeyCount(path);
    if (locked && (p == 0 || p == count - 1))
        return;
    if (locked)
    {
        path->SetLockedInTime(p, x, false);
        ApplyChanges(true);
        locked = false;
    }
    else
    {
        double const lower = std::floor(x);
        double const n = x - lower >= 0.5 ? lower + 1.0 : lower;
        double const m = n == lower ? lower + 1.0 : lower;
        double frame = -1.0;
        if (path->GetKeyPointNumber(n) < 0)
            frame = n;
        else if (path->GetKeyPointNumber(m) < 0)
            frame = m;
        if (frame < 0.0)
            QApplication::beep();
        else
        {
            path->SetLockedInTime(p, frame, true);
            ApplyChanges(true);
            locked = true;
        }
    }
    m_viewArea->Refresh();
    OnSelChanged1DEditor(m_viewArea->GetSelectionType());
}

void CFunctionEditor2::OnCheckBoxConstantKeyframe()
{
    int const point = m_viewArea->GetPointNumber();
    if (!m_adapter || point < 0 || !m_constantCheckBox)
        return;
    m_adapter->SetConstantKeyFrame(static_cast<short>(point), m_constantCheckBox->isChecked());
    ApplyChanges(true);
}

void CFunctionEditor2::OnCurveTypeChanged(int index)
{
    if (!m_curveTypeDlg)
        return;
    CFunctionBase::enSPCurveType const type = m_curveTypeDlg->GetCurveType(index);
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    if (adapter)
    {
        adapter->ChangeCurveType(type);
        ApplyChanges(true);
    }
    if (m_valuesDlg && adapter)
    {
        if (m_constantCheckBox)
            m_constantCheckBox->setEnabled(adapter->AllowConstantKeyFrame());
        m_valuesDlg->EnableBezierFields(adapter->AllowReshape());
    }
    RefreshReshapeButtons();
    SelectOnCurve();
    m_viewArea->ResetTransform();
}

bool CFunctionEditor2::GetSegRightMostKeyPointId(short& segment)
{
    if (!m_adapter)
        return false;
    segment = -1;
    int const count = KeyCount(m_adapter);
    int const last = count - 1;
    if (count == 0)
        return false;
    switch (m_viewArea->GetSelectionType())
    {
    case 1:
    case 3:
    {
        if (count == 1)
            return false;
        int s = m_viewArea->GetPointNumber();
        if (s == last)
            --s;
        segment = static_cast<short>(s);
        return s >= 0;
    }
    case 2:
    {
        CFunctionBase::PointList* points = m_adapter->GetPointList();
        double const r = m_viewArea->GetRelativeFrameNumber();
        for (int i = 0; i < last; ++i)
            if ((*points)[static_cast<std::size_t>(i)]->Frame() <= r &&
                (*points)[static_cast<std::size_t>(i + 1)]->Frame() >= r)
            {
                segment = static_cast<short>(i);
                return true;
            }
        return false;
    }
    default:
        return false;
    }
}

bool CFunctionEditor2::GetReshapeConstantValue(double& value)
{
    if (!m_adapter)
        return false;
    bool found = false;
    switch (m_viewArea->GetSelectionType())
    {
    case 2:
        value = m_adapter->ValueAt(m_viewArea->GetRelativeFrameNumber());
        found = true;
        break;
    case 1:
        if (CFunctionPoint* p = m_adapter->GetKeyPoint(static_cast<short>(m_viewArea->GetPointNumber())))
        {
            value = p->Value();
            found = true;
        }
        break;
    case 3:
        if (CUIControlPoint* h =
                m_adapter->GetControlPoint(static_cast<short>(m_viewArea->GetControlPointNumber())))
        {
            value = h->m_position.y;
            found = true;
        }
        break;
    default:
        break;
    }
    update();
    return found;
}

void CFunctionEditor2::OnReshapeClicked(int preset, bool allSegments)
{
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    if (!adapter || preset < 0 || preset > 7)
        return;
    static short const kForms[8] = {-1, 1, 2, 0, 5, 6, 4, 3};
    bool reshaped = false;
    short segment = -1;
    if (preset == CReshapeDlg::eConstant)
    {
        double value = 0.0;
        if (GetReshapeConstantValue(value))
        {
            if (allSegments)
            {
                adapter->ReshapeConstant(value);
                reshaped = true;
            }
            else if (GetSegRightMostKeyPointId(segment))
            {
                adapter->ReshapeConstantOneSegment(segment, value);
                reshaped = true;
            }
        }
    }
    else if (allSegments)
    {
        adapter->Reshape(kForms[preset]);
        reshaped = true;
    }
    else if (GetSegRightMostKeyPointId(segment))
    {
        adapter->ReshapeOneSegment(segment, kForms[preset]);
        reshaped = true;
    }
    if (reshaped)
    {
        ApplyChanges(true);
        m_viewArea->Refresh();
    }
    else
        QApplication::beep();
    SelectOnCurve();
}

void CFunctionEditor2::RefreshReshapeButtons()
{
    if (!m_reshapeDlg)
        return;
    m_reshapeDlg->setEnabled(m_spec.type != SPFunctionNone);
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    bool reshape = adapter && adapter->AllowReshape();
    bool constant = adapter && adapter->AllowReshapeConstant();
    short segment = -1;
    if (!GetSegRightMostKeyPointId(segment))
    {
        m_reshapeDlg->setEnabled(false);
        reshape = constant = false;
    }
    bool const same = reshape == constant;
    m_reshapeDlg->EnableReshape(CReshapeDlg::eConstant, constant, same);
    for (int preset : {3, 1, 2, 4, 5, 6, 7})
        m_reshapeDlg->EnableReshape(static_cast<CReshapeDlg::enReshape_t>(preset), reshape, same);
}

// ---------------------------------------------------------------- values and units

namespace
{
double ConvertValue(double x, bool angle, short from, short to)
{
    if (angle)
    {
        UT_Angle a;
        a.SetValue(x, static_cast<UT_Angle::Units>(from));
        return a.GetValue(static_cast<UT_Angle::Units>(to));
    }
    UT_Coordinate c;
    c.SetValue(x, static_cast<UT_Coordinate::Units>(from));
    return c.GetValue(static_cast<UT_Coordinate::Units>(to));
}
} // namespace

double CFunctionEditor2::FtoD(double value) const
{
    return m_conversionOn ? ConvertValue(value, m_angleConversion, m_unitsFrom, m_unitsTo) : value;
}

double CFunctionEditor2::DtoF(double value) const
{
    return m_conversionOn ? ConvertValue(value, m_angleConversion, m_unitsTo, m_unitsFrom) : value;
}

void CFunctionEditor2::ClipValue(double& value)
{
    value = std::clamp(value, -100000.0, 100000.0);
}

double CFunctionEditor2::Distance(C2DPoint const* key, C2DPoint const* handle) const
{
    double const dx = handle->x - key->x;
    double const dy = FtoD(handle->y) - FtoD(key->y);
    return std::sqrt(dx * dx + dy * dy);
}

double CFunctionEditor2::Angle(C2DPoint const* key, C2DPoint const* handle) const
{
    double const a = std::atan2(FtoD(handle->y) - FtoD(key->y), handle->x - key->x);
    return AngleUnit() == 1 ? -a : -a * 180.0 / kPi;
}

void CFunctionEditor2::MoveControlPoint(int handleId, C2DPoint const* key, double& length, double& angle,
                                        bool leftHandle)
{
    if (!m_adapter)
        return;
    double b = AngleUnit() == 1 ? -angle : -std::fmod(angle, 360.0) * kPi / 180.0;
    // Brought into [0, 2 pi) first, so that the side rule below sees every direction and a typed angle never
    // puts a handle on the other side of its key.
    b = std::fmod(b, 2.0 * kPi);
    if (b < 0.0)
        b += 2.0 * kPi;
    if (leftHandle)
    {
        if (b >= 0.0 && b < kPi / 2.0)
            b = kPi / 2.0;
        else if (b > 3.0 * kPi / 2.0)
            b = 3.0 * kPi / 2.0;
    }
    else
    {
        if (b > kPi / 2.0 && b <= kPi)
            b = kPi / 2.0;
        else if (b > kPi && b <= 3.0 * kPi / 2.0)
            b = 3.0 * kPi / 2.0;
    }
    double const frame = key->x + length * std::cos(b);
    double value = DtoF(FtoD(key->y) + length * std::sin(b));
    ClipValue(value);
    m_adapter->MoveControlPoint(static_cast<short>(handleId), CFunctionBase::PointModeG0, frame, value);
    if (CUIControlPoint* handle = m_adapter->GetControlPoint(static_cast<short>(handleId)))
    {
        double const dx = handle->m_position.x - key->x;
        double const dy = FtoD(handle->m_position.y) - FtoD(key->y);
        length = std::sqrt(dx * dx + dy * dy);
        double const a = std::atan2(dy, dx);
        double const direction = std::fabs(a) > 0.0001 ? a : b;
        angle = AngleUnit() == 1 ? -direction : -direction * 180.0 / kPi;
    }
}

void CFunctionEditor2::ShowTool(enToolsGroup group, bool show)
{
    if (m_window)
        m_window->ShowTool(group, show);
}

void CFunctionEditor2::ShowFrameValue(double frame, double value)
{
    if (m_window)
        m_window->UpdateFrameValue(frame, value);
}

void CFunctionEditor2::SetConversion()
{
    if (!m_is1DEditor && m_spec.type != SPFunctionPositionX && m_spec.type != SPFunctionPositionY)
    {
        m_conversionOn = false;
        m_angleConversion = false;
        m_unitsFrom = m_unitsTo = 0;
        m_viewArea->SetConversionParameter(false, 0, 0);
        m_viewArea->SetUseAngleForConversion(false);
        bool const angleKind = m_spec.type == SPFunctionRotation || m_spec.type == SPFunctionSkew ||
                               m_spec.type == SPFunctionFOV;
        if (angleKind && AngleUnit() == 1)
        {
            m_conversionOn = true;
            m_angleConversion = true;
            m_unitsFrom = 0;
            m_unitsTo = 1;
            m_viewArea->SetConversionParameter(true, 0, 1);
            m_viewArea->SetUseAngleForConversion(true);
        }
        return;
    }
    static short const kFieldUnits[3] = {4, 3, 5};
    int const preference = CoordinateUnit();
    short const unit = preference >= 0 && preference <= 2 ? static_cast<short>(preference)
                                                          : kFieldUnits[std::clamp(m_projection, 0, 2)];
    m_conversionOn = true;
    m_angleConversion = false;
    m_unitsFrom = 2;
    m_unitsTo = unit;
    m_viewArea->SetConversionParameter(true, 2, unit);
    m_viewArea->SetUseAngleForConversion(false);
}

void CFunctionEditor2::OnInitDialogFunctionEditor()
{
    if (m_toolsDlg)
        m_toolsDlg->SetIs1DEditor(false);
    ShowTool(eToolsGroup, true);
    ShowTool(eCurvePickerGroup, true);
    ShowTool(eReshapeGroup, true);
    ShowTool(eCurveTypeGroup, true);
    ShowTool(eProjectionGroup, false);
    if (m_values1DDlg)
        m_values1DDlg->hide();
    if (m_valuesDlg)
        m_valuesDlg->show();
    RefreshReshapeButtons();
    if (m_valuesDlg)
    {
        for (int field = 0; field < CValuesDlg::kFieldCount; ++field)
        {
            auto const f = static_cast<CValuesDlg::enFields_t>(field);
            if (field > 0)
                m_valuesDlg->EnableField(f, false);
            m_valuesDlg->SetField(f, 0.0, true);
        }
    }
    if (m_constantCheckBox)
        m_constantCheckBox->setChecked(false);
    ShowFrameValue(0.0, 0.0);
    if (m_curveTypeDlg)
    {
        m_curveTypeDlg->EnableCurveType(m_curveTypeFlags[0], m_curveTypeFlags[1], m_curveTypeFlags[2],
                                        m_curveTypeFlags[3]);
        if (m_curveTypeFlags[0])
            if (auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter))
                m_curveTypeDlg->SelectCurveType(adapter->GetCurveType());
    }
    SetConversion();
}

void CFunctionEditor2::OnInitDialog1DEditor()
{
    if (m_toolsDlg)
        m_toolsDlg->SetIs1DEditor(true);
    ShowTool(eToolsGroup, true);
    ShowTool(eCurvePickerGroup, true);
    ShowTool(eReshapeGroup, false);
    ShowTool(eCurveTypeGroup, false);
    ShowTool(eProjectionGroup, true);
    if (m_valuesDlg)
        m_valuesDlg->hide();
    if (m_values1DDlg)
        m_values1DDlg->show();
    if (m_projectionDlg)
    {
        if (m_spec.type == SPFunctionMotionPath)
            m_projectionDlg->EnableProjection(CProjectionDlg::eForwardBack, true);
        else
        {
            m_projectionDlg->EnableProjection(CProjectionDlg::eForwardBack, false);
            if (m_projection == 2)
                m_projection = 0;
        }
        m_projectionDlg->SelectProjection(m_projection);
    }
    ReflectProjection(m_projection);
}

void CFunctionEditor2::OnProjectionChanged(int projection)
{
    ReflectProjection(projection);
}

void CFunctionEditor2::ReflectProjection(int projection)
{
    if (!m_adapter)
        return;
    if (m_spec.type == SPFunctionMotionPath)
        m_viewArea->RemovePegOffset();
    m_projection = std::clamp(projection, 0, 2);
    static C3DFunctionAdapter::eAxis const kAxes[3] = {C3DFunctionAdapter::AxisY, C3DFunctionAdapter::AxisX,
                                                       C3DFunctionAdapter::AxisZ};
    static char const* const kNegative[3] = {" S", " W", " B"};
    static char const* const kPositive[3] = {" N", " E", " F"};
    if (auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter))
    {
        path->m_axis = kAxes[m_projection];
        path->RebuildPointList();
    }
    m_viewArea->SetNegPosLabel(
        true, UT_String(QCoreApplication::translate("CFunctionEditor2", kNegative[m_projection])),
        UT_String(QCoreApplication::translate("CFunctionEditor2", kPositive[m_projection])));
    if (m_spec.type == SPFunctionMotionPath)
    {
        float const offsets[3] = {m_spec.pegOffsets.y, m_spec.pegOffsets.x, m_spec.pegOffsets.z};
        m_pegOffset = offsets[m_projection];
    }
    SetConversion();
    if (m_spec.type == SPFunctionMotionPath)
    {
        m_viewArea->SetPegOffset(m_pegOffset);
        m_viewArea->computeMatrices();
        m_viewArea->AddPegOffset();
    }
    SelectOnCurve();
    OnSelChanged1DEditor(m_viewArea->GetSelectionType());
    m_viewArea->Refresh();
}

void CFunctionEditor2::OnViewAreaSelChanged(unsigned int selectionType)
{
    SyncFrame();
    if (m_is1DEditor)
        OnSelChanged1DEditor(selectionType);
    else
        OnSelChangedFunctionEditor(selectionType);
}

void CFunctionEditor2::OnSelChangedFunctionEditor(unsigned int type)
{
    if (!m_adapter || !m_valuesDlg)
        return;
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    using F = CValuesDlg;
    if (type == 1 || type == 3)
    {
        int const index = m_viewArea->GetPointNumber();
        CFunctionPoint* p = m_adapter->GetKeyPoint(static_cast<short>(index));
        if (!p)
            return;
        m_valuesDlg->EnableField(F::eValue, true);
        if (m_constantCheckBox)
            m_constantCheckBox->setEnabled(adapter && adapter->AllowConstantKeyFrame());
        m_valuesDlg->EnableBezierFields(m_adapter->AllowReshape());
        if (m_toolsDlg)
        {
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, index >= 0 && index < KeyCount(m_adapter));
        }
        DisplayFunctionEditorValues(index, p);
    }
    else if (type == 2)
    {
        m_valuesDlg->EnableField(F::eValue, false);
        m_valuesDlg->EnableBezierFields(false);
        int const r = m_viewArea->GetRelativeFrameNumber();
        double const frame = m_startFrame + r + 1;
        double const value = FtoD(m_adapter->ValueAt(r));
        ShowFrameValue(frame, value);
        m_valuesDlg->SetField(F::eFrame, frame, false);
        m_valuesDlg->SetField(F::eValue, value, false);
        for (int field = F::eLeftDistance; field <= F::eRightAngle; ++field)
            m_valuesDlg->SetField(static_cast<F::enFields_t>(field), 0.0, true);
        if (m_constantCheckBox)
        {
            m_constantCheckBox->setChecked(false);
            m_constantCheckBox->setEnabled(false);
        }
        if (m_toolsDlg)
        {
            bool add = m_viewArea->GetAbsoluteFrameNumber() >= 0;
            if (m_spec.type == SPFunctionVelocity)
                add = add && r >= 0 && r < m_adapter->GetDuration();
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, add);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, false);
        }
    }
    else
    {
        for (int field = F::eLeftDistance; field <= F::eRightAngle; ++field)
            m_valuesDlg->SetField(static_cast<F::enFields_t>(field), 0.0, true);
        if (m_constantCheckBox)
        {
            m_constantCheckBox->setChecked(false);
            m_constantCheckBox->setEnabled(false);
        }
        m_valuesDlg->EnableField(F::eValue, false);
        m_valuesDlg->EnableBezierFields(false);
        if (m_toolsDlg)
        {
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, false);
        }
    }
    RefreshReshapeButtons();
}

void CFunctionEditor2::DisplayFunctionEditorValues(int index, CFunctionPoint* p)
{
    if (!m_valuesDlg || !p)
        return;
    using F = CValuesDlg;
    double const frame = m_startFrame + p->Frame() + 1;
    double const value = FtoD(p->Value());
    ShowFrameValue(frame, value);
    m_valuesDlg->SetField(F::eFrame, frame, false);
    m_valuesDlg->SetField(F::eValue, value, false);
    int const last = KeyCount(m_adapter) - 1;
    CUIControlPoint* left = p->GetLeftControlPoint();
    if (left && index > 0)
    {
        m_valuesDlg->SetField(F::eLeftDistance, Distance(&p->m_position, &left->m_position), false);
        m_valuesDlg->SetField(F::eLeftAngle, Angle(&p->m_position, &left->m_position), false);
    }
    else
    {
        m_valuesDlg->SetField(F::eLeftDistance, 0.0, true);
        m_valuesDlg->SetField(F::eLeftAngle, 0.0, true);
    }
    CUIControlPoint* right = p->GetRightControlPoint();
    if (right && m_adapter && index < last)
    {
        m_valuesDlg->SetField(F::eRightDistance, Distance(&p->m_position, &right->m_position), false);
        m_valuesDlg->SetField(F::eRightAngle, Angle(&p->m_position, &right->m_position), false);
        if (m_constantCheckBox)
            m_constantCheckBox->setChecked(p->m_constant);
    }
    else
    {
        m_valuesDlg->SetField(F::eRightDistance, 0.0, true);
        m_valuesDlg->SetField(F::eRightAngle, 0.0, true);
        if (m_constantCheckBox)
            m_constantCheckBox->setChecked(false);
    }
}

void CFunctionEditor2::OnSelChanged1DEditor(unsigned int type)
{
    if (!m_adapter || !m_values1DDlg)
        return;
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter);
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    using F = C1DValuesDlg;
    if (type == 1)
    {
        int const index = m_viewArea->GetPointNumber();
        CFunctionPoint* p = m_adapter->GetKeyPoint(static_cast<short>(index));
        if (!p)
            return;
        bool const locked = !path || path->GetLockedInTime(static_cast<short>(index));
        m_values1DDlg->EnableField(F::eValue, true);
        if (m_constantCheckBox)
        {
            if (adapter && adapter->AllowConstantKeyFrame())
            {
                m_constantCheckBox->setEnabled(locked);
                m_constantCheckBox->setChecked(locked && p->m_constant);
            }
            else
            {
                m_constantCheckBox->setEnabled(false);
                m_constantCheckBox->setChecked(false);
            }
        }
        double const frame = m_startFrame + p->Frame() + 1;
        double const value = FtoD(m_pegOffset + p->Value());
        ShowFrameValue(frame, value);
        m_values1DDlg->SetField(F::eFrame, frame, false);
        m_values1DDlg->SetField(F::eValue, value, false);
        if (m_toolsDlg)
        {
            int const last = KeyCount(m_adapter) - 1;
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, true);
            m_toolsDlg->EnableButton(SUI_FECommon::eLockInTime, index != 0 && index != last);
            m_toolsDlg->ToggleButton(SUI_FECommon::eLockInTime, locked);
        }
    }
    else if (type == 2)
    {
        m_values1DDlg->EnableField(F::eValue, false);
        int const r = m_viewArea->GetRelativeFrameNumber();
        double const frame = m_startFrame + r + 1;
        double const value = FtoD(m_pegOffset + m_adapter->ValueAt(r));
        ShowFrameValue(frame, value);
        m_values1DDlg->SetField(F::eFrame, frame, false);
        m_values1DDlg->SetField(F::eValue, value, false);
        if (m_constantCheckBox)
        {
            m_constantCheckBox->setEnabled(false);
            m_constantCheckBox->setChecked(false);
        }
        if (m_toolsDlg)
        {
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, m_viewArea->GetAbsoluteFrameNumber() >= 0);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eLockInTime, false);
        }
    }
    else
    {
        m_values1DDlg->EnableField(F::eValue, false);
        if (m_constantCheckBox)
        {
            m_constantCheckBox->setEnabled(false);
            m_constantCheckBox->setChecked(false);
        }
        if (m_toolsDlg)
        {
            m_toolsDlg->EnableButton(SUI_FECommon::eAdd, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eDelete, false);
            m_toolsDlg->EnableButton(SUI_FECommon::eLockInTime, false);
        }
    }
    RefreshReshapeButtons();
}

void CFunctionEditor2::RefreshControls()
{
    RefreshReshapeButtons();
    auto* adapter = dynamic_cast<CFunctionAdapterBase*>(m_adapter);
    int const index = m_viewArea->GetPointNumber();
    CFunctionPoint* p = m_adapter ? m_adapter->GetKeyPoint(static_cast<short>(index)) : nullptr;
    if (!adapter || !p)
    {
        if (m_constantCheckBox)
        {
            m_constantCheckBox->setEnabled(false);
            m_constantCheckBox->setChecked(false);
        }
        return;
    }
    if (m_constantCheckBox)
        m_constantCheckBox->setEnabled(adapter->AllowConstantKeyFrame());
    if (!m_is1DEditor)
    {
        DisplayFunctionEditorValues(index, p);
        return;
    }
    double const frame = m_startFrame + p->Frame() + 1;
    double const value = FtoD(m_pegOffset + p->Value());
    ShowFrameValue(frame, value);
    if (m_values1DDlg)
    {
        m_values1DDlg->SetField(C1DValuesDlg::eFrame, frame, false);
        m_values1DDlg->SetField(C1DValuesDlg::eValue, value, false);
    }
    auto* path = dynamic_cast<C3DFunctionAdapter*>(m_adapter);
    if (m_constantCheckBox)
        m_constantCheckBox->setChecked(
            path && !path->GetLockedInTime(static_cast<short>(index)) ? false : p->m_constant);
}

void CFunctionEditor2::OnValuesChanged(CValuesDlg::enFields_t field, double v)
{
    if (!m_adapter || !m_valuesDlg)
        return;
    using F = CValuesDlg;
    int const index = m_viewArea->GetPointNumber();
    int const last = KeyCount(m_adapter) - 1;
    double frameOut = 0.0;
    switch (field)
    {
    case F::eFrame:
    {
        double const x = v - m_startFrame - 1;
        int r = static_cast<int>(x > 0.0 ? x + 0.5 : x - 0.5);
        r = std::max(r, 0);
        m_viewArea->SetSelection(m_startFrame + r, FtoD(m_adapter->ValueAt(r)), true);
        m_valuesDlg->SetField(F::eFrame, m_startFrame + r + 1, false);
        break;
    }
    case F::eValue:
    {
        double y = DtoF(v);
        ClipValue(y);
        m_adapter->MovePoint(static_cast<short>(index), y, frameOut);
        ApplyChanges(true);
        m_valuesDlg->SetField(F::eValue, FtoD(y), false);
        break;
    }
    case F::eLeftDistance:
    case F::eLeftAngle:
    case F::eRightDistance:
    case F::eRightAngle:
    {
        bool const left = field == F::eLeftDistance || field == F::eLeftAngle;
        CFunctionPoint* p = m_adapter->GetKeyPoint(static_cast<short>(index));
        bool const allowed = p && (left ? index > 0 : index < last);
        CUIControlPoint* handle = p ? (left ? p->GetLeftControlPoint() : p->GetRightControlPoint()) : nullptr;
        if (!allowed || !handle)
        {
            m_valuesDlg->SetField(field, 0.0, true);
            break;
        }
        F::enFields_t const lengthField = left ? F::eLeftDistance : F::eRightDistance;
        F::enFields_t const angleField = left ? F::eLeftAngle : F::eRightAngle;
        double length = field == lengthField ? v : m_valuesDlg->GetField(lengthField);
        double angle = field == angleField ? v : m_valuesDlg->GetField(angleField);
        C2DPoint const key = p->m_position;
        MoveControlPoint(handle->GetControlPointID(), &key, length, angle, left);
        ApplyChanges(true);
        m_valuesDlg->SetField(field, field == lengthField ? length : angle, false);
        break;
    }
    }
    m_viewArea->Refresh();
}

void CFunctionEditor2::On1DValuesChanged(C1DValuesDlg::enFields_t field, double v)
{
    if (!m_adapter || !m_values1DDlg)
        return;
    double frameOut = 0.0;
    if (field == C1DValuesDlg::eFrame)
    {
        double const x = v - m_startFrame - 1;
        int r = static_cast<int>(x > 0.0 ? x + 0.5 : x - 0.5);
        r = std::max(r, 0);
        m_viewArea->SetSelection(m_startFrame + r, FtoD(m_adapter->ValueAt(r)), true);
        m_values1DDlg->SetField(C1DValuesDlg::eFrame, m_startFrame + r + 1, false);
    }
    else if (field == C1DValuesDlg::eValue)
    {
        double y = DtoF(v) - m_pegOffset;
        ClipValue(y);
        m_adapter->MovePoint(static_cast<short>(m_viewArea->GetPointNumber()), y, frameOut);
        ApplyChanges(true);
        m_values1DDlg->SetField(C1DValuesDlg::eValue, FtoD(m_pegOffset + y), false);
    }
    else
        m_values1DDlg->SetField(field, v, false);
    m_viewArea->Refresh();
}
