#include "DC_InteractiveScaleCommands.h"

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "AS_PegLevelBase.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CFunctionBase.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "PL_Keyboard.h"
#include "SP_FunctionPrefs.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <cmath>
#include <memory>
#include <numbers>

DC_InteractiveScaleCommand::DC_InteractiveScaleCommand(SPO_SettingsMgr* settings)
    : DC_InteractiveCommand(settings)
{
}

void DC_InteractiveScaleCommand::Scale(double, double, int) {}

void DC_InteractiveScaleCommand::MovePivot(VS_Vector&, int) {}

AS_DopeSheetLevelObj* DC_InteractiveScaleCommand::GetLevelObj()
{
    return nullptr;
}

DC_InteractiveScalePegCommand::DC_InteractiveScalePegCommand(SPO_SettingsMgr* settings,
                                                             AS_DopeSheetLevelObj* level)
    : DC_InteractiveScaleCommand(settings), m_level(level)
{
}

DC_InteractiveScalePegCommand::~DC_InteractiveScalePegCommand()
{
    DropBackups();
    delete m_group;
}

void DC_InteractiveScalePegCommand::DropBackups()
{
    delete m_backupEW;
    delete m_backupNS;
    delete m_backupPivot;
    m_backupEW = nullptr;
    m_backupNS = nullptr;
    m_backupPivot = nullptr;
}

void DC_InteractiveScalePegCommand::Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level)
{
    DC_InteractiveScaleCommand::Initialize(animationSet, level);
    m_animationSet = animationSet;
    m_level = level;
    m_lastFrame = false;
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(level))
    {
        C3DPoint const& pivot = element->GetScalingPivot();
        m_savedElementPivot = VS_Vector(pivot.x, pivot.y, pivot.z);
    }
}

void DC_InteractiveScalePegCommand::Begin(AS_PegLevelBase& peg, bool extend)
{
    m_group = new UT_ComplexCommand();
    if (extend)
        m_group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(
            &peg, AS_GlobalCellIteratorObservable.GetCurrentFrame() - peg.GetFirstKeyframe(),
            m_animationSet));
    DropBackups();
    if (CFunctionBase* f = peg.GetPegScaleEW())
        m_backupEW = f->Duplicate(true);
    if (CFunctionBase* f = peg.GetPegScaleNS())
        m_backupNS = f->Duplicate(true);
    if (C3DFunction* f = peg.GetPegPivotPoint())
        m_backupPivot = f->Duplicate(true);
}

void DC_InteractiveScalePegCommand::Scale(double northSouth, double eastWest, int frame)
{
    auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    if (!peg)
        return;
    if (!m_group)
        Begin(*peg, true);
    int const offset = frame - peg->GetFirstKeyframe();
    if (offset == peg->GetKeyframeDuration() - 1)
        m_lastFrame = true;
    auto const key = [&](CFunctionBase* function, CFunctionBase* backup, enSPFunctionType kind, double value)
    {
        if (!function)
            return;
        if (backup)
            function->MakeCopy(backup, true);
        bool const snap = peg->ShouldSnapLastFrame(kind);
        function->MakeKeyPoint(offset, value, false, 0.0, true);
        if (snap && !m_lastFrame)
            peg->SnapLastFrame(kind);
    };
    key(peg->GetPegScaleEW(), m_backupEW, SPFunctionScaleEW, eastWest);
    key(peg->GetPegScaleNS(), m_backupNS, SPFunctionScaleNS, northSouth);
    DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::ePegChanged);
}

void DC_InteractiveScalePegCommand::MovePivot(VS_Vector& point, int frame)
{
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level))
    {
        C3DPoint pivot = element->GetScalingPivot();
        pivot.x = point.x;
        pivot.y = point.y;
        element->SetScalingPivot(pivot);
        if (!m_group)
            m_group = new UT_ComplexCommand();
        DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::eElementPosition);
        return;
    }
    auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    C3DFunction* pivot = peg ? peg->GetPegPivotPoint() : nullptr;
    if (!pivot)
        return;
    bool const shift = PL_Keyboard::Flags(true).IsShiftPressed();
    if (!m_group)
        Begin(*peg, shift || pivot->GetPointList().empty());
    int const offset = frame - peg->GetFirstKeyframe();
    if (m_backupPivot)
        pivot->MakeCopy(m_backupPivot);
    C3DPoint const target(point.x, point.y, 0.0f);
    if (pivot->GetPointList().empty() || shift)
    {
        if (pivot->IsKeyPoint(offset))
        {
            double frameOut = 0.0;
            pivot->MovePoint(pivot->GetKeyPointNumber(offset), target, frameOut);
        }
        else
        {
            short index = -1;
            pivot->AddPoint(SP_FunctionPrefs::Current().createConstantKeyFrame, target, offset, index, false,
                            false, 0.0);
        }
    }
    else
    {
        C3DPoint const p = peg->GetPegPivotPointValueAt(frame, false);
        double const r = peg->GetPegRotationAngleValueAt(frame) + peg->GetPegStaticRotation();
        double const a = std::fmod(-r, 360.0) * std::numbers::pi / 180.0;
        double const x = point.x * std::cos(a) - point.y * std::sin(a);
        double const y = point.x * std::sin(a) + point.y * std::cos(a);
        pivot->OffsetFunction(C3DPoint(static_cast<float>(x - p.x), static_cast<float>(y - p.y), -p.z));
    }
    DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::ePegChanged);
}

void DC_InteractiveScalePegCommand::Finalize(SP_ToolContext& context)
{
    if (!m_group)
    {
        DC_InteractiveScaleCommand::Finalize(context);
        return;
    }
    UT_ComplexCommand* group = m_group;
    m_group = nullptr;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(m_level);
    auto* element = dynamic_cast<AS_BaseLevelElement*>(m_level);
    UT_UndoRedoManager* undo = context.m_undoRedoManager;
    AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(m_animationSet);
    CFunctionBase* draggedEW = nullptr;
    CFunctionBase* draggedNS = nullptr;
    C3DFunction* draggedPivot = nullptr;
    if (peg)
    {
        if (m_backupEW && peg->GetPegScaleEW())
        {
            draggedEW = peg->GetPegScaleEW()->Duplicate(true);
            peg->GetPegScaleEW()->MakeCopy(m_backupEW, true);
        }
        if (m_backupNS && peg->GetPegScaleNS())
        {
            draggedNS = peg->GetPegScaleNS()->Duplicate(true);
            peg->GetPegScaleNS()->MakeCopy(m_backupNS, true);
        }
        if (m_backupPivot && peg->GetPegPivotPoint())
        {
            draggedPivot = peg->GetPegPivotPoint()->Duplicate(true);
            peg->GetPegPivotPoint()->MakeCopy(m_backupPivot);
        }
    }
    bool recorded = false;
    if (peg && undo && m_handle >= 0 && m_handle <= 2 && draggedEW && draggedNS)
    {
        undo->OpenUndoMark();
        DC_UpdatePegCommand::stPegData_t data;
        data.function = draggedNS;
        data.noSnap = m_lastFrame;
        DC_UpdatePegCommand ns(m_animationSet, peg->GetLevelId(), DC_UpdatePegCommand::PEG_SCALE_NS_FN, data,
                               scene);
        UT_String const label = ns.GetLabel();
        group->AddCommand(ns.Execute());
        undo->AddUndo(group, label);
        data.function = draggedEW;
        DC_UpdatePegCommand ew(m_animationSet, peg->GetLevelId(), DC_UpdatePegCommand::PEG_SCALE_EW_FN, data,
                               scene);
        undo->ExecuteCommand(&ew, ew.GetLabel());
        undo->CloseUndoMark(label, nullptr);
        draggedEW = draggedNS = nullptr;
        recorded = true;
    }
    else if (m_handle == 3 && element && undo)
    {
        C3DPoint const current = element->GetScalingPivot();
        element->SetScalingPivot(
            C3DPoint(m_savedElementPivot.x, m_savedElementPivot.y, m_savedElementPivot.z));
        DC_UpdateElementCommand::stElementData_t data;
        data.offsetEW = current.x;
        data.offsetNS = current.y;
        data.offsetFB = current.z;
        DC_UpdateElementCommand command(m_animationSet, element->GetLevelId(),
                                        DC_UpdateElementCommand::ELEMENT_SCALING_PIVOT, data, scene);
        group->AddCommand(command.Execute());
        undo->AddUndo(group, command.GetLabel());
        recorded = true;
    }
    else if (m_handle == 3 && peg && undo && draggedPivot)
    {
        DC_UpdatePegCommand::stPegData_t data;
        data.pathFunction = draggedPivot;
        data.noSnap = m_lastFrame;
        DC_UpdatePegCommand command(m_animationSet, peg->GetLevelId(), DC_UpdatePegCommand::PEG_PIVOT_FN,
                                    data, scene);
        group->AddCommand(command.Execute());
        undo->AddUndo(group, command.GetLabel());
        draggedPivot = nullptr;
        recorded = true;
    }
    if (!recorded)
    {
        // Nothing is recorded: the extension the first change made is put back as well.
        std::unique_ptr<UT_Command> redo(group->Execute());
        delete group;
    }
    delete draggedEW;
    delete draggedNS;
    delete draggedPivot;
    DropBackups();
    m_level = nullptr;
    DC_InteractiveScaleCommand::Finalize(context);
}
