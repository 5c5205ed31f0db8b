#include "DC_InteractiveTransformCommands.h"

#include "AS_BaseLevelElement.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CGraphicOps.h"
#include "DC_UpdateCameraCommand.h"
#include "DC_UpdatePegCommand.h"
#include "SP_LevelUtils.h"
#include "SP_ToolContext.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <cmath>
#include <memory>

namespace
{

struct Selected
{
    AS_DopeSheetLevelObj* level;
    AS_PegLevelBase* peg;
    AS_CameraLevelObj* camera;
};

// The selection of the global cell iterator in its order: for the dynamic command each level's peg (the level
// itself, else its parent); for the static one pegs and cameras. Levels without one do not count.
std::vector<Selected> Walk(bool dynamic)
{
    std::vector<Selected> found;
    AS_CellIterator it(AS_GlobalCellIteratorObservable);
    AS_SPCompositionOrder* order = it.GetDopeSheet() ? it.GetDopeSheet()->GetSPCompositionOrder() : nullptr;
    for (bool more = it.FirstLevel(); more; more = it.NextLevel())
    {
        AS_DopeSheetLevelObj* level = it.GetCurrentLevelPtr();
        if (!level)
            continue;
        if (auto* peg = dynamic_cast<AS_PegLevelBase*>(level))
            found.push_back({level, peg, nullptr});
        else if (dynamic)
        {
            AS_DopeSheetLevelObj* parent = order ? order->GetParent(level) : nullptr;
            if (auto* parentPeg = dynamic_cast<AS_PegLevelBase*>(parent))
                found.push_back({level, parentPeg, nullptr});
        }
        else if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
            found.push_back({level, nullptr, camera});
    }
    return found;
}

VS_Vector Vector(C3DPoint const& p)
{
    return VS_Vector(p.x, p.y, p.z);
}

// The pivot the peg turns about and the one it scales about at the frame.
void Pivots(AS_PegLevelBase& peg, int frame, VS_Vector& pivot, VS_Vector& scalingPivot)
{
    pivot = VS_Vector(0, 0, 0);
    scalingPivot = VS_Vector(0, 0, 0);
    if (auto* element = dynamic_cast<AS_BaseLevelElement*>(&peg))
    {
        pivot = Vector(element->GetRotationPivot());
        scalingPivot = Vector(element->GetScalingPivot());
    }
    else if (dynamic_cast<AS_PegLevelObj*>(&peg))
        (peg.GetPivotAppliesToScaling() ? scalingPivot : pivot) =
            Vector(peg.GetPegPivotPointValueAt(frame, false));
}

void Matrices(AS_PegLevelBase& peg, AS_DopeSheetLevelObj* selected, int frame, VS_Matrix& local,
              VS_Matrix& world)
{
    peg.GetMatrix(local, frame, false);
    VS_Matrix parent;
    SP_Utils::GetParentMatrix(parent, frame, selected);
    world.MatrixMult(local, parent);
}

AS_PegLevelBase* FindPeg(CAnimationSetObj* project, int id)
{
    return dynamic_cast<AS_PegLevelBase*>(DC_ScenePlanning::FindLevel(project, DopeSheetLevelId(id)));
}

double Value(CFunctionBase* f, double frame, double fallback)
{
    return f ? f->ValueAt(frame) : fallback;
}

int CurrentFrame()
{
    return AS_GlobalCellIteratorObservable.GetCurrentFrame();
}

// A drag that ends where it began (the identity, nothing mirrored) changes nothing: it is not a step.
bool ChangesNothing(VS_Matrix const& matrix, bool mirrorX, bool mirrorY)
{
    if (mirrorX || mirrorY)
        return false;
    VS_Matrix const identity = VS_Matrix::CreateIdentity();
    for (int i = 0; i < 16; ++i)
        if (std::fabs(matrix.m[i] - identity.m[i]) > 1e-6f)
            return false;
    return true;
}

// Puts the function the record kept back on the peg, and drops the one the drag changed live.
template <typename Get, typename Set> void PutBack(CFunctionBase*& kept, Get get, Set set)
{
    CFunctionBase* const live = get();
    set(kept);
    kept = nullptr;
    if (live != get())
        delete live;
}

} // namespace

// ---------------------------------------------------------------------------------------------- dynamic

DC_InteractiveDynamicTransformCommand::DC_InteractiveDynamicTransformCommand() = default;

DC_InteractiveDynamicTransformCommand::~DC_InteractiveDynamicTransformCommand()
{
    ClearRecords();
    delete m_group;
}

void DC_InteractiveDynamicTransformCommand::ClearRecords()
{
    for (pegProperties& r : m_records)
    {
        delete r.motionPath;
        delete r.rotation;
        delete r.skew;
        delete r.scaleEW;
        delete r.scaleNS;
    }
    m_records.clear();
}

void DC_InteractiveDynamicTransformCommand::Initialize()
{
    m_moved = false;
    delete m_group;
    m_group = new UT_ComplexCommand();
    m_interactive = true;
}

void DC_InteractiveDynamicTransformCommand::Capture(SP_ToolContext& context)
{
    int const frame = CurrentFrame();
    for (Selected const& s : Walk(true))
    {
        AS_PegLevelBase& peg = *s.peg;
        if (m_group)
            m_group->AddCommand(DC_UpdatePegCommand::fixPegStartNDuration(
                &peg, frame - peg.GetFirstKeyframe(), context.m_animationSet));
        pegProperties r;
        r.levelId = peg.GetLevelId().GetId();
        r.proportional = peg.GetProportionalScaling();
        if (frame - peg.GetFirstKeyframe() != peg.GetKeyframeDuration() - 1)
        {
            enSPFunctionType const kinds[] = {SPFunctionMotionPath, SPFunctionRotation, SPFunctionSkew,
                                              SPFunctionScaleNS, SPFunctionScaleEW};
            for (int i = 0; i < 5; ++i)
                r.snap[i] = peg.ShouldSnapLastFrame(kinds[i]);
        }
        Matrices(peg, s.level, frame, r.local, r.world);
        r.motionPath = peg.GetPegMotionPath() ? peg.GetPegMotionPath()->Duplicate(true) : nullptr;
        r.rotation = peg.GetPegRotationAngle() ? peg.GetPegRotationAngle()->Duplicate(true) : nullptr;
        r.skew = peg.GetPegSkewingAngle() ? peg.GetPegSkewingAngle()->Duplicate(true) : nullptr;
        r.scaleEW = peg.GetPegScaleEW() ? peg.GetPegScaleEW()->Duplicate(true) : nullptr;
        r.scaleNS = peg.GetPegScaleNS() ? peg.GetPegScaleNS()->Duplicate(true) : nullptr;
        C3DPoint const path = peg.GetPegMotionPathValueAt(frame);
        r.position = VS_Vector(static_cast<float>(path.x + peg.GetOffsetEW()),
                               static_cast<float>(path.y + peg.GetOffsetNS()),
                               static_cast<float>(path.z + peg.GetOffsetFB()));
        Pivots(peg, frame, r.pivot, r.scalingPivot);
        r.rotationValue = peg.GetPegRotationAngleValueAt(frame) + peg.GetPegStaticRotation();
        r.skewValue = peg.GetPegSkewingAngleValueAt(frame) + peg.GetPegStaticSkewing();
        r.scale =
            VS_Vector(static_cast<float>(peg.GetPegScaleEWValueAt(frame) * peg.GetPegStaticScaleEW()),
                      static_cast<float>(peg.GetPegScaleNSValueAt(frame) * peg.GetPegStaticScaleNS()), 1.0f);
        m_records.push_back(std::move(r));
    }
    m_moved = true;
}

void DC_InteractiveDynamicTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix,
                                                           bool mirrorX, bool mirrorY, bool allowDepth,
                                                           bool skewOnly)
{
    ApplyTransform(context, matrix, mirrorX, mirrorY, allowDepth, nullptr, skewOnly);
}

void DC_InteractiveDynamicTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix,
                                                           bool mirrorX, bool mirrorY, bool allowDepth,
                                                           UT_ComplexCommand* group, bool skewOnly)
{
    if (!m_moved && !group)
        Capture(context);
    int const frame = CurrentFrame();
    AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(context.m_animationSet);
    for (pegProperties& r : m_records)
    {
        AS_PegLevelBase* peg = FindPeg(context.m_animationSet, r.levelId);
        if (!peg)
            continue;
        int const offset = frame - peg->GetFirstKeyframe();
        if (group)
        {
            DC_UpdatePegCommand::stPegData_t data;
            data.noSnap = offset == peg->GetKeyframeDuration() - 1;
            auto const swap1 = [](CFunctionBase*& copy, CFunctionBase* live, auto set) -> CFunctionBase*
            {
                set(copy);
                CFunctionBase* taken = live;
                copy = nullptr;
                return taken;
            };
            data.skewFn = swap1(r.skew, peg->GetPegSkewingAngle(),
                                [&](CFunctionBase* f) { peg->SetPegSkewingAngle(f); });
            if (!skewOnly)
            {
                data.scaleEWFn =
                    swap1(r.scaleEW, peg->GetPegScaleEW(), [&](CFunctionBase* f) { peg->SetPegScaleEW(f); });
                data.scaleNSFn =
                    swap1(r.scaleNS, peg->GetPegScaleNS(), [&](CFunctionBase* f) { peg->SetPegScaleNS(f); });
                data.motionPathFn = peg->GetPegMotionPath();
                peg->SetPegMotionPath(r.motionPath);
                r.motionPath = nullptr;
                data.rotationFn = swap1(r.rotation, peg->GetPegRotationAngle(),
                                        [&](CFunctionBase* f) { peg->SetPegRotationAngle(f); });
            }
            else
            {
                // Unchanged functions go through the step as they are: the record's copy replaces nothing.
                data.scaleEWFn = peg->GetPegScaleEW() ? peg->GetPegScaleEW()->Duplicate(true) : nullptr;
                data.scaleNSFn = peg->GetPegScaleNS() ? peg->GetPegScaleNS()->Duplicate(true) : nullptr;
                data.motionPathFn =
                    peg->GetPegMotionPath() ? peg->GetPegMotionPath()->Duplicate(true) : nullptr;
                data.rotationFn =
                    peg->GetPegRotationAngle() ? peg->GetPegRotationAngle()->Duplicate(true) : nullptr;
            }
            data.flag = peg->GetProportionalScaling();
            DC_UpdatePegCommand command(context.m_animationSet, peg->GetLevelId(),
                                        DC_UpdatePegCommand::PEG_TRANSFORM_FNS, data, scene);
            group->AddCommand(command.Execute());
            continue;
        }
        if (!context.m_graphicOps)
            continue;
        bool const mx = mirrorX ? r.scale.x > 0 : r.scale.x < 0;
        bool const my = mirrorY ? r.scale.y > 0 : r.scale.y < 0;
        VS_Vector translation = r.position;
        double rotation = r.rotationValue;
        double skew = r.skewValue;
        VS_Vector scale = r.scale;
        SP_RendUtils::GetEquivalentTransform(*context.m_graphicOps, r.world, r.local, r.position,
                                             r.scalingPivot, r.pivot, mx, my, matrix, translation, rotation,
                                             skew, scale);
        if (m_keepScales)
            scale = VS_Vector(1.0f, 1.0f, 1.0f);
        C3DPoint point = r.motionPath ? r.motionPath->ValueAt(offset) : C3DPoint();
        point.x += translation.x;
        point.y += translation.y;
        if (allowDepth)
            point.z += translation.z;
        peg->SetProportionalScaling(false);
        if (CFunctionBase* f = peg->GetPegSkewingAngle())
            f->MakeKeyPoint(offset, Value(r.skew, offset, 0.0) + skew, false, 0, true);
        if (!skewOnly)
        {
            if (CFunctionBase* f = peg->GetPegScaleEW())
                f->MakeKeyPoint(offset, scale.x * Value(r.scaleEW, offset, 1.0), false, 0, true);
            if (CFunctionBase* f = peg->GetPegScaleNS())
                f->MakeKeyPoint(offset, scale.y * Value(r.scaleNS, offset, 1.0), false, 0, true);
            if (CFunctionBase* f = peg->GetPegRotationAngle())
                f->MakeKeyPoint(offset, Value(r.rotation, offset, 0.0) + rotation, false, 0, true);
            if (C3DFunction* f = peg->GetPegMotionPath())
            {
                short index = -1;
                f->MakeKeyPoint(point, offset, index, true, false, 0);
            }
        }
        enSPFunctionType const kinds[] = {SPFunctionMotionPath, SPFunctionRotation, SPFunctionSkew,
                                          SPFunctionScaleNS, SPFunctionScaleEW};
        for (int i = 0; i < 5; ++i)
            if (r.snap[i])
                peg->SnapLastFrame(kinds[i]);
    }
}

void DC_InteractiveDynamicTransformCommand::Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX,
                                                     bool mirrorY, bool allowDepth)
{
    UT_ComplexCommand* group = m_group;
    m_group = nullptr;
    if (m_moved && group && ChangesNothing(matrix, mirrorX, mirrorY))
    {
        // The functions go back as they were before the drag, and so do the pegs' timings.
        for (pegProperties& r : m_records)
            if (AS_PegLevelBase* peg = FindPeg(context.m_animationSet, r.levelId))
            {
                peg->SetProportionalScaling(r.proportional);
                PutBack(
                    r.skew, [peg] { return peg->GetPegSkewingAngle(); },
                    [peg](CFunctionBase* f) { peg->SetPegSkewingAngle(f); });
                PutBack(
                    r.scaleEW, [peg] { return peg->GetPegScaleEW(); },
                    [peg](CFunctionBase* f) { peg->SetPegScaleEW(f); });
                PutBack(
                    r.scaleNS, [peg] { return peg->GetPegScaleNS(); },
                    [peg](CFunctionBase* f) { peg->SetPegScaleNS(f); });
                PutBack(
                    r.rotation, [peg] { return peg->GetPegRotationAngle(); },
                    [peg](CFunctionBase* f) { peg->SetPegRotationAngle(f); });
                C3DFunction* const livePath = peg->GetPegMotionPath();
                peg->SetPegMotionPath(r.motionPath);
                r.motionPath = nullptr;
                if (livePath != peg->GetPegMotionPath())
                    delete livePath;
            }
        if (!group->IsEmpty())
            delete group->Execute();
        delete group;
    }
    else if (m_moved && group)
    {
        for (pegProperties const& r : m_records)
            if (AS_PegLevelBase* peg = FindPeg(context.m_animationSet, r.levelId))
                peg->SetProportionalScaling(r.proportional);
        ApplyTransform(context, matrix, mirrorX, mirrorY, allowDepth, group, false);
        if (context.m_undoRedoManager)
            context.m_undoRedoManager->AddUndo(group, DC_ScenePlanning::Label("Transform"));
        else
            delete group;
    }
    else
        delete group;
    ClearRecords();
    m_moved = false;
    m_interactive = false;
}

// ----------------------------------------------------------------------------------------------- static

void DC_InteractiveStaticTransformCommand::Initialize()
{
    m_interactive = true;
    m_records.clear();
    int const frame = CurrentFrame();
    for (Selected const& s : Walk(false))
    {
        staticProperties r;
        if (s.peg)
        {
            AS_PegLevelBase& peg = *s.peg;
            r.levelId = peg.GetLevelId().GetId();
            r.proportional = peg.GetProportionalScaling();
            Matrices(peg, s.level, frame, r.local, r.world);
            r.offset = VS_Vector(static_cast<float>(peg.GetOffsetEW()), static_cast<float>(peg.GetOffsetNS()),
                                 static_cast<float>(peg.GetOffsetFB()));
            r.exactOffset[0] = peg.GetOffsetEW();
            r.exactOffset[1] = peg.GetOffsetNS();
            r.exactOffset[2] = peg.GetOffsetFB();
            r.rotation = peg.GetPegStaticRotation();
            r.skew = peg.GetPegStaticSkewing();
            r.scaleEW = peg.GetPegStaticScaleEW();
            r.scaleNS = peg.GetPegStaticScaleNS();
            Pivots(peg, frame, r.pivot, r.scalingPivot);
        }
        else
        {
            r.levelId = s.camera->GetLevelId().GetId();
            r.local.IdentityMatrix();
            SP_Utils::GetParentMatrix(r.world, frame, s.camera);
            r.offset = VS_Vector(static_cast<float>(s.camera->GetPositionEW()),
                                 static_cast<float>(s.camera->GetPositionNS()),
                                 static_cast<float>(s.camera->GetPositionFB()));
            r.exactOffset[0] = s.camera->GetPositionEW();
            r.exactOffset[1] = s.camera->GetPositionNS();
            r.exactOffset[2] = s.camera->GetPositionFB();
        }
        m_records.push_back(r);
    }
}

void DC_InteractiveStaticTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix,
                                                          bool mirrorX, bool mirrorY, bool allowDepth,
                                                          bool skewOnly)
{
    ApplyTransform(context, matrix, mirrorX, mirrorY, allowDepth, nullptr, skewOnly);
}

void DC_InteractiveStaticTransformCommand::ApplyTransform(SP_ToolContext& context, VS_Matrix& matrix,
                                                          bool mirrorX, bool mirrorY, bool allowDepth,
                                                          UT_ComplexCommand* group, bool skewOnly)
{
    int const frame = CurrentFrame();
    CAnimationSetObj* project = context.m_animationSet;
    AS_DopeSheetId const scene = DC_ScenePlanning::CurrentSceneId(project);
    CDopeSheetObj* currentScene = project ? project->GetCurrentDopeSheet() : nullptr;
    for (staticProperties const& r : m_records)
    {
        AS_DopeSheetLevelObj* level = DC_ScenePlanning::FindLevel(project, DopeSheetLevelId(r.levelId));
        if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
        {
            if (group)
            {
                DC_UpdateCameraCommand::stCAMERA_DATA_t data;
                data.offsetEW = camera->GetPositionEW();
                data.offsetNS = camera->GetPositionNS();
                data.offsetFB = camera->GetPositionFB();
                camera->SetPositionEW(r.exactOffset[0]);
                camera->SetPositionNS(r.exactOffset[1]);
                camera->SetPositionFB(r.exactOffset[2]);
                group->AddCommand(new DC_UpdateCameraCommand(project, camera->GetLevelId(),
                                                             DC_UpdateCameraCommand::CAMERA_POSITION,
                                                             std::move(data), scene));
                continue;
            }
            auto const* rend =
                context.m_graphicOps ? context.m_graphicOps->RendPart<VS_GraphicOpsRend>() : nullptr;
            bool const cameraView = rend && rend->CurrentViewType() == 1;
            if (currentScene && currentScene->GetCurrentCamera() == camera && cameraView)
            {
                VS_Vector const t = matrix.GetTranslation();
                camera->SetPositionEW(camera->GetPositionEW() + t.x);
                camera->SetPositionNS(camera->GetPositionNS() + t.y);
                if (allowDepth)
                    camera->SetPositionFB(camera->GetPositionFB() + t.z);
                continue;
            }
            if (!context.m_graphicOps)
                continue;
            VS_Vector translation = r.offset;
            double rotation = 0.0;
            double skew = 0.0;
            VS_Vector scale(1, 1, 1);
            VS_Vector const zero(0, 0, 0);
            SP_RendUtils::GetEquivalentTransform(*context.m_graphicOps, r.world, r.local, r.offset, zero,
                                                 zero, mirrorX, mirrorY, matrix, translation, rotation, skew,
                                                 scale);
            camera->SetPositionEW(r.offset.x + (r.offset.x + translation.x));
            camera->SetPositionNS(r.offset.y + (r.offset.y + translation.y));
            if (allowDepth)
                camera->SetPositionFB(r.offset.z + (r.offset.z + translation.z));
            continue;
        }
        auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
        if (!peg)
            continue;
        int const offset = frame - peg->GetFirstKeyframe();
        if (group)
        {
            using P = DC_UpdatePegCommand;
            P::stPegData_t data;
            data.offsetEW = peg->GetOffsetEW();
            data.offsetNS = peg->GetOffsetNS();
            data.offsetFB = peg->GetOffsetFB();
            peg->SetOffsetEW(r.exactOffset[0]);
            peg->SetOffsetNS(r.exactOffset[1]);
            peg->SetOffsetFB(r.exactOffset[2]);
            group->AddCommand(new P(project, peg->GetLevelId(), P::PEG_OFFSET, data, scene));
            data.value = std::fmod(peg->GetPegStaticRotation(), 360.0);
            peg->SetPegStaticRotation(r.rotation);
            group->AddCommand(new P(project, peg->GetLevelId(), P::PEG_STATIC_ROTATION, data, scene));
            data.value = peg->GetPegStaticSkewing();
            peg->SetPegStaticSkewing(r.skew);
            group->AddCommand(new P(project, peg->GetLevelId(), P::PEG_STATIC_SKEW, data, scene));
            data.value = peg->GetPegStaticScaleNS();
            peg->SetPegStaticScaleNS(r.scaleNS);
            group->AddCommand(new P(project, peg->GetLevelId(), P::PEG_STATIC_SCALE_NS, data, scene));
            data.value = peg->GetPegStaticScaleEW();
            peg->SetPegStaticScaleEW(r.scaleEW);
            group->AddCommand(new P(project, peg->GetLevelId(), P::PEG_STATIC_SCALE_EW, data, scene));
            continue;
        }
        if (!context.m_graphicOps)
            continue;
        double const ew = Value(peg->GetPegScaleEW(), offset, 1.0);
        double const ns = Value(peg->GetPegScaleNS(), offset, 1.0);
        bool const mx = mirrorX ? ew * r.scaleEW > 0 : ew * r.scaleEW < 0;
        bool const my = mirrorY ? ns * r.scaleNS > 0 : ns * r.scaleNS < 0;
        VS_Vector translation = r.offset;
        double rotation = r.rotation;
        double skew = r.skew;
        VS_Vector scale(static_cast<float>(r.scaleEW), static_cast<float>(r.scaleNS), 1.0f);
        SP_RendUtils::GetEquivalentTransform(*context.m_graphicOps, r.world, r.local, r.offset,
                                             r.scalingPivot, r.pivot, mx, my, matrix, translation, rotation,
                                             skew, scale);
        if (m_keepScales)
            scale = VS_Vector(1.0f, 1.0f, 1.0f);
        peg->SetProportionalScaling(false);
        peg->SetPegStaticSkewing(r.skew + skew - Value(peg->GetPegSkewingAngle(), offset, 0.0));
        if (skewOnly)
            continue;
        peg->SetPegStaticScaleEW(scale.x * r.scaleEW / ew);
        peg->SetPegStaticScaleNS(scale.y * r.scaleNS / ns);
        peg->SetPegStaticRotation(r.rotation + rotation - Value(peg->GetPegRotationAngle(), offset, 0.0));
        C3DPoint const path = peg->GetPegMotionPath() ? peg->GetPegMotionPath()->ValueAt(offset) : C3DPoint();
        peg->SetOffsetEW(r.offset.x + translation.x - path.x);
        peg->SetOffsetNS(r.offset.y + translation.y - path.y);
        peg->SetOffsetFB(allowDepth ? r.offset.z + translation.z - path.z : r.exactOffset[2]);
    }
}

void DC_InteractiveStaticTransformCommand::Finalize(SP_ToolContext& context, VS_Matrix& matrix, bool mirrorX,
                                                    bool mirrorY, bool allowDepth)
{
    for (staticProperties const& r : m_records)
        if (AS_PegLevelBase* peg = FindPeg(context.m_animationSet, r.levelId))
            peg->SetProportionalScaling(r.proportional);
    UT_ComplexCommand group;
    ApplyTransform(context, matrix, mirrorX, mirrorY, allowDepth, &group, false);
    if (context.m_undoRedoManager && !ChangesNothing(matrix, mirrorX, mirrorY))
        context.m_undoRedoManager->ExecuteCommand(&group, DC_ScenePlanning::Label("Transform"));
    m_records.clear();
    m_interactive = false;
}
