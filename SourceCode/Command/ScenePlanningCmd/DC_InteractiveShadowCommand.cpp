#include "DC_InteractiveShadowCommand.h"

#include "AS_DopeSheetNotif.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "DC_EffectCommands.h"
#include "FX_Effects.h"
#include "SP_ToolContext.h"
#include "UT_UndoRedoManager.h"

namespace
{

FX_DropShadow* Shadow(AS_EffectLevel* level)
{
    return level ? dynamic_cast<FX_DropShadow*>(level->GetEffect()) : nullptr;
}

} // namespace

DC_InteractiveShadowCommand::DC_InteractiveShadowCommand(SPO_SettingsMgr* settings, AS_EffectLevel* level)
    : DC_InteractiveCommand(settings), m_level(level)
{
}

void DC_InteractiveShadowCommand::Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level)
{
    auto* effectLevel = dynamic_cast<AS_EffectLevel*>(level);
    FX_DropShadow* shadow = Shadow(effectLevel);
    if (!shadow)
        return;
    m_level = effectLevel;
    m_animationSet = animationSet;
    m_savedXAxis = GR_Vector2d(shadow->m_u.x, shadow->m_u.y);
    m_savedYAxis = GR_Vector2d(shadow->m_v.x, shadow->m_v.y);
    m_savedOrigin = GR_Point2d(shadow->m_p.x, shadow->m_p.y);
    m_interactive = true;
}

void DC_InteractiveShadowCommand::Transform(GR_Vector2d const& xAxis, GR_Vector2d const& yAxis,
                                            GR_Point2d const& origin)
{
    FX_DropShadow* shadow = Shadow(m_level);
    if (!shadow)
        return;
    shadow->m_u = {xAxis.x, xAxis.y};
    shadow->m_v = {yAxis.x, yAxis.y};
    shadow->m_p = {origin.x, origin.y};
    DC_ScenePlanning::Notify(m_animationSet, m_level, AS_DopeSheetUpdateData::eEffect);
}

void DC_InteractiveShadowCommand::Finalize(SP_ToolContext& context)
{
    FX_DropShadow* shadow = Shadow(m_level);
    if (!shadow)
        return;
    FX_UpdateDropShadowCommand::DropShadowData const data = FX_UpdateDropShadowCommand::Read(*shadow);
    shadow->m_u = {m_savedXAxis.x, m_savedXAxis.y};
    shadow->m_v = {m_savedYAxis.x, m_savedYAxis.y};
    shadow->m_p = {m_savedOrigin.x, m_savedOrigin.y};
    // The project is the context's: the one this drag happens in, not whichever project is open globally.
    CAnimationSetObj* project = context.m_animationSet ? context.m_animationSet : m_animationSet;
    FX_UpdateDropShadowCommand command(project, m_level->GetLevelId(), FX_UpdateDropShadowCommand::DS_ALL,
                                       data, DC_ScenePlanning::CurrentSceneId(project));
    if (context.m_undoRedoManager)
        context.m_undoRedoManager->ExecuteCommand(&command, DC_ScenePlanning::Label("Change Drop Shadow"));
    m_level = nullptr;
    m_interactive = false;
}
