// The tool manager's edit actions on a selected motion-path point: copy the peg's state at the point to the
// clipboard, cut it, and paste a copied point's state onto the selected point.

#include "AS_BaseLevelElement.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelBase.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CCanvas.h"
#include "CCatmullCurve.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CPasteSpecialDlgIntr.h"
#include "DB_MemFile.h"
#include "DC_LevelCommands.h"
#include "DC_SplineCommands.h"
#include "DC_UpdateElementCommand.h"
#include "DC_UpdatePegCommand.h"
#include "GUT_CmdUI.h"
#include "PL_Clipboard.h"
#include "RM_CursorManagerInterface.h"
#include "SP_CanvasControlPointTool.h"
#include "SP_CanvasTool.h"
#include "SP_CanvasTransformTool.h"
#include "SP_CopyPaste.h"
#include "SP_FunctionPrefs.h"
#include "SP_ScenePlanningToolManager.h"
#include "SP_SplinePointClipboard.h"
#include "TL_PasteSpecialDlgIntr.h"
#include "TL_TimelineCommHandlerQTIntr.h"
#include "UT_ComplexCommand.h"
#include "UT_Config.h"
#include "UT_ConfigStrings.h"
#include "UT_UndoRedoManager.h"

#include <memory>
#include <vector>

namespace
{
AS_PegLevelBase* CurrentPeg()
{
    return dynamic_cast<AS_PegLevelBase*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
}

AS_DopeSheetId SceneId(CAnimationSetObj* project)
{
    CDopeSheetObj* const scene = project ? project->GetCurrentDopeSheet() : nullptr;
    return scene ? scene->GetDopeSheetId() : AS_DopeSheetId();
}

// The key number of a function at the point's frame, -1 when it has no key there.
short KeyAt(CFunctionBase* function, double frame)
{
    return function ? function->GetKeyPointNumber(frame) : short(-1);
}

// The cell texts of the edit actions as the product names them.
UT_String CellText(UT_ConfigStrings::StringConfig_t id, char const* fallback)
{
    UT_ConfigStrings* const strings = UT_Config<UT_ConfigStrings>::GetInstance();
    return strings ? strings->GetTranslatedConfigString(id)
                   : UT_String(SP_ScenePlanningToolManager::tr(fallback));
}

std::unique_ptr<GUT_WaitCursorInterface> WaitCursor()
{
    if (RM_CursorManagerInterface* const cursors = RM_CursorManagerInterface::m_instance)
        return cursors->SetWaitCursor();
    return nullptr;
}
} // namespace

bool SP_ScenePlanningToolManager::HasPointSelection() const
{
    return AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eSplinePoint &&
           CurrentPeg();
}

SP_CanvasTool* SP_ScenePlanningToolManager::ChosenTool() const
{
    return m_overriding && m_overriddenTool ? m_overriddenTool : m_currentTool;
}

bool SP_ScenePlanningToolManager::CanPastePoint() const
{
    SP_CanvasTool* const tool = ChosenTool();
    return tool && tool->CanPerformPastePoint();
}

void SP_ScenePlanningToolManager::RunOrAdd(UT_ComplexCommand* group, UT_Command* command)
{
    if (group)
    {
        group->AddCommand(command);
        return;
    }
    std::unique_ptr<UT_Command> const owned(command);
    if (UT_UndoRedoManager* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr)
        undo->ExecuteCommand(owned.get(), UT_String(SP_ScenePlanningToolManager::tr("&Paste Point")));
}

bool SP_ScenePlanningToolManager::CopyPoint()
{
    AS_PegLevelBase* const peg = CurrentPeg();
    C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint();
    if (!peg || !point)
        return false;
    auto const wait = WaitCursor();
    double const f = point->m_frame + peg->GetFirstKeyframe();
    SP_SplinePointClipboardInfo info;
    C3DPoint const position = peg->GetPegMotionPathValueAt(f);
    info.m_motion = C3DPoint(float(position.x + peg->GetOffsetEW()), float(position.y + peg->GetOffsetNS()),
                             float(position.z + peg->GetOffsetFB()));
    // The path counts its frames from the first keyframe: the point's own frame finds its key.
    if (C3DFunction* const path = peg->GetPegMotionPath())
    {
        short const number = path->GetKeyPointNumber(point->m_frame);
        if (auto* const catmull =
                dynamic_cast<CCatmullPoint*>(number >= 0 ? path->GetFunctionPoint(number) : nullptr))
        {
            info.m_tension = catmull->GetTension();
            info.m_continuity = catmull->GetContinuity();
            info.m_bias = catmull->GetBias();
        }
    }
    C3DPoint const pivot = peg->GetPegPivotPointValueAt(f, false);
    info.m_pivot = pivot;
    info.m_rotation = float(peg->GetPegRotationAngleValueAt(f));
    info.m_scaleX = float(peg->GetPegScaleEWValueAt(f));
    info.m_scaleY = float(peg->GetPegScaleNSValueAt(f));
    DB_MemFile stream;
    SP_WriteSplinePointInfo(info, stream);
    stream.Reset();
    return PL_Clipboard::SetData(stream, PL_Clipboard::GetSplinePointClipboardFormat());
}

bool SP_ScenePlanningToolManager::PerformPastePoint(CPasteSpecialDlgIntr* dialog)
{
    SP_CanvasTool* const tool = ChosenTool();
    if (!tool)
        return false;
    SP_SplinePointPasteSpec spec;
    if (dialog)
    {
        C3DFunctionPoint* const point = AS_GlobalCellIteratorObservable.GetSelectedSplinePoint();
        dialog->SetPars(&spec, CurrentPeg(), point && point->GetLockedInTime());
        if (dialog->Exec() != 1)
            return false;
    }
    else
    {
        tool->GetPasteSpecs(spec);
    }
    DB_MemFile stream;
    if (!PL_Clipboard::GetData(stream, PL_Clipboard::GetSplinePointClipboardFormat()))
        return false;
    // Any program may offer bytes under the format: only a well-formed point is pasted.
    SP_SplinePointClipboardInfo info;
    if (!SP_ReadSplinePointInfo(stream, info))
        return false;
    return tool->PerformPastePoint(*m_toolData.context, info, dialog != nullptr, spec);
}

void SP_ScenePlanningToolManager::PerformDelete(bool cut)
{
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    if (kind == AS_CellIterator::eSplinePoint)
    {
        if (auto* const motion = dynamic_cast<SP_CanvasControlPointTool*>(GetTool(eMotionTool)))
            motion->DeleteControlPoint(*m_toolData.context, cut);
        InvalidateAllViews();
        return;
    }
    if (kind == AS_CellIterator::eBone)
    {
        PerformRemoveLevelCommand();
        return;
    }
    // Whole levels are not removed from a scene view; cells are the timeline's to delete.
    if (!AS_GlobalCellIteratorObservable.IsByLevel() && m_timeline)
        m_timeline->OnDelete();
}

void SP_ScenePlanningToolManager::PerformRemoveLevelCommand()
{
    std::vector<DopeSheetLevelId> ids;
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
        if (AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr())
            ids.push_back(level->GetLevelId());
    UT_UndoRedoManager* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (ids.empty() || !undo)
        return;
    DC_RemoveLevelCommand command(m_animationSet, true, SceneId(m_animationSet), ids);
    undo->ExecuteCommand(&command, UT_String(SP_ScenePlanningToolManager::tr("Delete Element")));
}

void SP_ScenePlanningToolManager::OnDeleteSplinePoint()
{
    if (AS_GlobalCellIteratorObservable.GetSelectionKind() == AS_CellIterator::eSplinePoint)
        PerformDelete(false);
}

void SP_ScenePlanningToolManager::OnClear()
{
    PerformDelete(false);
}

void SP_ScenePlanningToolManager::OnUpdateClear(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    int const kind = AS_GlobalCellIteratorObservable.GetSelectionKind();
    if (kind == AS_CellIterator::eSplinePoint)
    {
        bool const possible = IsDeletePossible();
        ui->SetEnabled(possible);
        ui->SetText(UT_String(possible ? SP_ScenePlanningToolManager::tr("&Delete Point")
                                       : SP_ScenePlanningToolManager::tr("&Delete")));
        return;
    }
    ui->SetText(UT_String(SP_ScenePlanningToolManager::tr("&Delete")));
    if (kind == AS_CellIterator::eBone)
        ui->SetEnabled(true);
    else
        ui->SetEnabled(!AS_GlobalCellIteratorObservable.IsByLevel() && m_timeline &&
                       m_timeline->IsDeletePossible());
}

void SP_ScenePlanningToolManager::OnEditPasteSpecialAgain()
{
    m_copyPaste->Paste(true, nullptr, true);
}

void SP_ScenePlanningToolManager::OnUpdateEditPasteSpecialAgain(GUT_CmdUI* ui)
{
    if (ui)
        ui->SetEnabled(m_copyPaste->CanPaste());
}

void SP_ScenePlanningToolManager::Flip(bool vertical)
{
    SP_ToolContext& context = *m_toolData.context;
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (auto* const element = dynamic_cast<AS_BaseLevelElement*>(current))
    {
        DC_UpdateElementCommand command(m_animationSet, element->GetLevelId(),
                                        vertical ? DC_UpdateElementCommand::ELEMENT_FLIP_VERTICAL
                                                 : DC_UpdateElementCommand::ELEMENT_FLIP_HORIZONTAL,
                                        DC_UpdateElementCommand::stElementData_t(), SceneId(m_animationSet));
        if (context.m_undoRedoManager)
            context.m_undoRedoManager->ExecuteCommand(&command, command.GetLabel());
        return;
    }
    AS_SPCompositionOrder* const order = AS_GlobalCellIteratorObservable.GetCompOrder();
    bool qualifies = order != nullptr;
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    for (bool more = it.FirstLevel(); more && qualifies; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* const level = it.GetCurrentLevelPtr();
        qualifies = level && (dynamic_cast<AS_PegLevelObj*>(level) ||
                              (dynamic_cast<AS_BaseLevelElement*>(level) &&
                               dynamic_cast<AS_PegLevelObj*>(order->GetParent(level))));
    }
    bool const transformTool = m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool;
    if (transformTool && qualifies)
        if (auto* const transform = dynamic_cast<SP_CanvasTransformTool*>(m_currentTool))
        {
            transform->FlipSelection(context, !vertical, vertical);
            return;
        }
    auto* const peg = dynamic_cast<AS_PegLevelBase*>(current);
    UT_UndoRedoManager* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!peg || !undo)
        return;
    int const frame = AS_GlobalCellIteratorObservable.GetCurrentFrame();
    double const v = vertical ? peg->GetPegScaleNSValueAt(frame) : peg->GetPegScaleEWValueAt(frame);
    int const k = frame - peg->GetFirstKeyframe();
    CFunctionBase* const source = vertical ? peg->GetPegScaleNS() : peg->GetPegScaleEW();
    if (!source)
        return;
    CFunctionBase* const copy = source->Duplicate(true);
    short const number = copy->GetKeyPointNumber(k);
    double value = -v;
    if (number >= 0)
    {
        double x = k;
        copy->MovePoint(number, value, x);
    }
    else
    {
        SP_FunctionPrefs const prefs = SP_FunctionPrefs::Current();
        copy->AddPoint(prefs.useLinearSpline, prefs.createConstantKeyFrame, k, value, true);
    }
    DC_UpdatePegCommand::stPegData_t data;
    data.function = copy;
    data.flag = false;
    data.noSnap = peg->GetKeyframeDuration() == k + 1;
    DC_UpdatePegCommand command(m_animationSet, current->GetLevelId(),
                                vertical ? DC_UpdatePegCommand::PEG_SCALE_NS_FN
                                         : DC_UpdatePegCommand::PEG_SCALE_EW_FN,
                                data, SceneId(m_animationSet));
    auto group = std::make_unique<UT_ComplexCommand>();
    group->AddCommand(command.Execute());
    group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(peg, k, m_animationSet));
    undo->AddUndo(group.release(), UT_String(vertical ? SP_ScenePlanningToolManager::tr("Flip Vertical")
                                                      : SP_ScenePlanningToolManager::tr("Flip Horizontal")));
}

void SP_ScenePlanningToolManager::OnElementFlipVertical()
{
    Flip(true);
}

void SP_ScenePlanningToolManager::OnElementFlipHorizontal()
{
    Flip(false);
}

void SP_ScenePlanningToolManager::OnUpdateElementFlipVertical(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    AS_DopeSheetLevelObj* const current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    if (!current)
    {
        ui->SetEnabled(false);
        return;
    }
    switch (current->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        ui->SetEnabled(true);
        return;
    default:
        break;
    }
    bool const transformTool = m_currentToolId == eTransformTool || m_currentToolId == eStaticTransformTool;
    ui->SetEnabled(CurrentPeg() && (!transformTool || (m_toolData.context->m_canvas &&
                                                       m_toolData.context->m_canvas->GetCanvas())));
}

void SP_ScenePlanningToolManager::PastePointMotion(UT_ComplexCommand* group, C3DPoint motion,
                                                   SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                   C3DFunctionPoint* point)
{
    if (!peg || !point || !(spec.m_motionX || spec.m_motionY || spec.m_motionZ))
        return;
    DC_UpdateSplinePointCommand::splinePointData_t data;
    data.pointIndex = point->GetPointNumber();
    data.position = point->m_position;
    if (spec.m_motionX)
        data.position.x = float(motion.x - peg->GetOffsetEW());
    if (spec.m_motionY)
        data.position.y = float(motion.y - peg->GetOffsetNS());
    if (spec.m_motionZ)
        data.position.z = float(motion.z - peg->GetOffsetFB());
    RunOrAdd(group, new DC_UpdateSplinePointCommand(m_animationSet, peg->GetLevelId(),
                                                    DC_UpdateSplinePointCommand::SPLINE_POINT_MOVE, false,
                                                    data, SceneId(m_animationSet)));
}

void SP_ScenePlanningToolManager::PastePointMotionProperties(UT_ComplexCommand* group,
                                                             SP_SplinePointClipboardInfo info,
                                                             SP_SplinePointPasteSpec& spec,
                                                             AS_PegLevelBase* peg, C3DFunctionPoint* point)
{
    if (!peg || !point)
        return;
    auto const add = [&](bool chosen, DC_UpdateSplinePointCommand::enSplinePointDataType type, float value)
    {
        if (!chosen)
            return;
        DC_UpdateSplinePointCommand::splinePointData_t data;
        data.pointIndex = point->GetPointNumber();
        data.position = point->m_position;
        data.value = value;
        RunOrAdd(group, new DC_UpdateSplinePointCommand(m_animationSet, peg->GetLevelId(), type, false, data,
                                                        SceneId(m_animationSet)));
    };
    add(spec.m_tension, DC_UpdateSplinePointCommand::SPLINE_POINT_TENSION, info.m_tension);
    add(spec.m_continuity, DC_UpdateSplinePointCommand::SPLINE_POINT_CONTINUITY, info.m_continuity);
    add(spec.m_bias, DC_UpdateSplinePointCommand::SPLINE_POINT_BIAS, info.m_bias);
}

void SP_ScenePlanningToolManager::PastePointPivot(UT_ComplexCommand* group, C3DPoint pivot,
                                                  SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                  C3DFunctionPoint* point)
{
    if (!peg || !point || !spec.m_pivot)
        return;
    DC_UpdateSplineCommand::unSplineData_t data;
    C3DFunction* const pivotFunction = peg->GetPegPivotPoint();
    data.pointId = pivotFunction ? pivotFunction->GetKeyPointNumber(point->m_frame) : short(-1);
    data.frame = int(point->m_frame) + peg->GetFirstKeyframe();
    data.remove = false;
    data.position = pivot;
    RunOrAdd(group,
             new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(),
                                        DC_UpdateSplineCommand::SPLINE_PIVOT, data, SceneId(m_animationSet)));
}

void SP_ScenePlanningToolManager::PastePointRotation(UT_ComplexCommand* group, float angle,
                                                     SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                     C3DFunctionPoint* point)
{
    if (!peg || !point || !spec.m_rotation)
        return;
    DC_UpdateSplineCommand::unSplineData_t data;
    data.pointId = KeyAt(peg->GetPegRotationAngle(), point->m_frame);
    data.frame = int(point->m_frame) + peg->GetFirstKeyframe();
    data.value = angle;
    RunOrAdd(group, new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(),
                                               DC_UpdateSplineCommand::SPLINE_ROTATION, data,
                                               SceneId(m_animationSet)));
}

void SP_ScenePlanningToolManager::PastePointScale(UT_ComplexCommand* group, float scaleX, float scaleY,
                                                  SP_SplinePointPasteSpec& spec, AS_PegLevelBase* peg,
                                                  C3DFunctionPoint* point)
{
    if (!peg || !point || !(spec.m_scaleX || spec.m_scaleY))
        return;
    DC_UpdateSplineCommand::unSplineData_t data;
    data.frame = int(point->m_frame + peg->GetFirstKeyframe());
    if (spec.m_scaleX)
        data.ewValue = scaleX;
    if (spec.m_scaleY)
        data.nsValue = scaleY;
    data.nsPointId = KeyAt(peg->GetPegScaleNS(), point->m_frame);
    data.ewPointId = KeyAt(peg->GetPegScaleEW(), point->m_frame);
    DC_UpdateSplineCommand::enSplineDataType const type =
        spec.m_scaleX && spec.m_scaleY ? DC_UpdateSplineCommand::SPLINE_SCALE
        : spec.m_scaleX                ? DC_UpdateSplineCommand::SPLINE_SCALE_EW
                                       : DC_UpdateSplineCommand::SPLINE_SCALE_NS;
    RunOrAdd(group, new DC_UpdateSplineCommand(m_animationSet, peg->GetLevelId(), type, data,
                                               SceneId(m_animationSet)));
}

// ---- The edit actions
// --------------------------------------------------------------------------------------------------------

void SP_ScenePlanningToolManager::copy()
{
    if (HasPointSelection())
        CopyPoint();
    else
        m_copyPaste->Copy();
}

void SP_ScenePlanningToolManager::updateCopy(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (HasPointSelection())
    {
        ui->SetEnabled(true);
        ui->SetText(UT_String(SP_ScenePlanningToolManager::tr("&Copy Point")));
        return;
    }
    bool const can = m_copyPaste->CanCopy();
    ui->SetEnabled(can);
    ui->SetText(can ? CellText(UT_ConfigStrings::CopyCell, "&Copy Cell")
                    : UT_String(SP_ScenePlanningToolManager::tr("&Copy")));
}

bool SP_ScenePlanningToolManager::IsInnerPointSelected() const
{
    if (!HasPointSelection())
        return false;
    C3DFunction* const path = CurrentPeg()->GetPegMotionPath();
    int const n = AS_GlobalCellIteratorObservable.GetSelectedSplinePointIndex();
    // The first and the last points hold the path's ends and are never removed.
    return path && n > 0 && n < static_cast<int>(path->GetPointList().size()) - 1;
}

void SP_ScenePlanningToolManager::cut()
{
    if (!HasPointSelection())
    {
        m_copyPaste->Cut();
        return;
    }
    if (!IsInnerPointSelected())
        return;
    auto const wait = WaitCursor();
    if (CopyPoint())
        PerformDelete(true);
}

void SP_ScenePlanningToolManager::updateCut(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    // With a point selected, Cut concerns the point alone: never the layer's cells behind it.
    if (HasPointSelection())
    {
        ui->SetEnabled(IsInnerPointSelected());
        ui->SetText(UT_String(SP_ScenePlanningToolManager::tr("Cu&t Point")));
        return;
    }
    bool const can = m_copyPaste->CanCut();
    ui->SetEnabled(can);
    ui->SetText(can ? CellText(UT_ConfigStrings::CutCell, "Cu&t Cell")
                    : UT_String(SP_ScenePlanningToolManager::tr("Cu&t")));
}

void SP_ScenePlanningToolManager::paste()
{
    if (PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat()))
        PerformPastePoint(nullptr);
    else
        m_copyPaste->Paste(false, nullptr, true);
}

void SP_ScenePlanningToolManager::updatePaste(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat()))
    {
        bool const point = CanPastePoint();
        ui->SetEnabled(point);
        ui->SetText(point ? UT_String(SP_ScenePlanningToolManager::tr("&Paste Point"))
                          : UT_String(SP_ScenePlanningToolManager::tr("&Paste")));
        return;
    }
    bool const can = m_copyPaste->CanPaste();
    ui->SetEnabled(can);
    ui->SetText(can ? CellText(UT_ConfigStrings::PasteCell, "&Paste Cell")
                    : UT_String(SP_ScenePlanningToolManager::tr("&Paste")));
}

void SP_ScenePlanningToolManager::OnEditPasteSpecial(UT_Dialog* dialog)
{
    if (!dialog)
    {
        if (PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat()))
            PerformPastePoint(nullptr);
        else
            m_copyPaste->Paste(true, nullptr, true);
        return;
    }
    if (auto* const timeline = dynamic_cast<TL_PasteSpecialDlgIntr*>(dialog))
    {
        m_copyPaste->Paste(true, timeline, true);
        return;
    }
    PerformPastePoint(dynamic_cast<CPasteSpecialDlgIntr*>(dialog));
}

void SP_ScenePlanningToolManager::OnUpdateEditPasteSpecial(GUT_CmdUI* ui)
{
    if (!ui)
        return;
    if (PL_Clipboard::IsDataAvailable(PL_Clipboard::GetSplinePointClipboardFormat()))
        ui->SetEnabled(CanPastePoint());
    else
        ui->SetEnabled(m_copyPaste->CanPaste());
}
