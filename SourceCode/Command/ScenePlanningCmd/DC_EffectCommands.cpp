#include "DC_EffectCommands.h"

#include "AS_DopeSheetNotif.h"
#include "AS_EffectLevel.h"
#include "CAnimationSetObj.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "FX_Effects.h"
#include "SPO_SettingsMgr.h"

namespace DC_ScenePlanning
{

AS_EffectLevel* FindEffectLevel(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    return dynamic_cast<AS_EffectLevel*>(FindLevel(project, id));
}

FX_ColorTransform* FindColorTransform(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    AS_EffectLevel* level = FindEffectLevel(project, id);
    return level ? dynamic_cast<FX_ColorTransform*>(level->GetEffect()) : nullptr;
}

FX_DropShadow* FindDropShadow(CAnimationSetObj* project, DopeSheetLevelId const& id)
{
    AS_EffectLevel* level = FindEffectLevel(project, id);
    return level ? dynamic_cast<FX_DropShadow*>(level->GetEffect()) : nullptr;
}

} // namespace DC_ScenePlanning

namespace
{

using DC_ScenePlanning::FindColorTransform;

CFunctionBase* Duplicate(CFunctionBase* f)
{
    return f ? f->Duplicate(true) : nullptr;
}

// Hands a function to the channel; one the effect does not take is destroyed here.
void Give(FX_ColorTransform& effect, int channel, CFunctionBase* function)
{
    if (!function)
        return;
    if (!dynamic_cast<CInterpolation*>(function))
    {
        delete function;
        return;
    }
    effect.UpdateFunction(FX_ColorTransform::Channel(channel), function);
}

// What the two keyframe commands tell: the settings observers (a plain refresh: kind 0 is neither a playback
// bound nor ignored by the views) and the scene, naming the effect level.
void NotifyKeyframes(CAnimationSetObj* project, SPO_SettingsMgr* settings, DopeSheetLevelId const& id)
{
    if (settings)
        settings->UpdateAllObserver(nullptr, SPO_SettingsUpdateData(0));
    DC_ScenePlanning::Notify(project, DC_ScenePlanning::FindLevel(project, id),
                             AS_DopeSheetUpdateData::eColorTransformPoint, AS_DopeSheetUpdateData::eEffects);
}

} // namespace

// ----------------------------------------------------------------------------------------- keys snapshot

DC_ColorTransformKeysCommand::DC_ColorTransformKeysCommand(CAnimationSetObj* project,
                                                           SPO_SettingsMgr* settings,
                                                           DopeSheetLevelId const& level,
                                                           AS_DopeSheetId const& scene)
    : m_settings(settings), m_levelId(level), m_project(project), m_context(scene)
{
    if (FX_ColorTransform* effect = FindColorTransform(project, level))
        for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
            m_functions[static_cast<std::size_t>(i)] =
                Duplicate(effect->GetFunction(FX_ColorTransform::Channel(i)));
}

DC_ColorTransformKeysCommand::~DC_ColorTransformKeysCommand()
{
    for (CFunctionBase* f : m_functions)
        delete f;
}

int DC_ColorTransformKeysCommand::GetSize()
{
    int size = static_cast<int>(sizeof(*this));
    for (CFunctionBase* f : m_functions)
        if (f)
            size += f->GetSize();
    return size;
}

void DC_ColorTransformKeysCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_Command* DC_ColorTransformKeysCommand::Execute()
{
    auto* inverse =
        new DC_ColorTransformKeysCommand(m_project, m_settings, m_levelId, m_context.GetSceneId());
    if (FX_ColorTransform* effect = FindColorTransform(m_project, m_levelId))
        for (std::size_t i = 0; i < m_functions.size(); ++i)
        {
            Give(*effect, static_cast<int>(i), m_functions[i]);
            m_functions[i] = nullptr;
        }
    NotifyKeyframes(m_project, m_settings, m_levelId);
    return inverse;
}

// ----------------------------------------------------------------------------------------- keyframes

DC_AddColorTransformPointCommand::DC_AddColorTransformPointCommand(CAnimationSetObj* project,
                                                                   SPO_SettingsMgr* settings,
                                                                   DopeSheetLevelId const& level, int frame,
                                                                   AS_DopeSheetId const& scene)
    : m_frame(frame), m_levelId(level), m_project(project), m_context(scene), m_settings(settings)
{
}

void DC_AddColorTransformPointCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_Command* DC_AddColorTransformPointCommand::GetReverseCommand()
{
    return new DC_ColorTransformKeysCommand(m_project, m_settings, m_levelId, m_context.GetSceneId());
}

UT_Command* DC_AddColorTransformPointCommand::Execute()
{
    UT_Command* inverse = GetReverseCommand();
    if (FX_ColorTransform* effect = FindColorTransform(m_project, m_levelId))
        effect->AddKeyFrame(m_frame);
    NotifyKeyframes(m_project, m_settings, m_levelId);
    return inverse;
}

DC_DeleteColorTransformPointCommand::DC_DeleteColorTransformPointCommand(CAnimationSetObj* project,
                                                                         SPO_SettingsMgr* settings,
                                                                         DopeSheetLevelId const& level,
                                                                         int frame,
                                                                         AS_DopeSheetId const& scene)
    : m_frame(frame), m_levelId(level), m_project(project), m_context(scene), m_settings(settings)
{
}

void DC_DeleteColorTransformPointCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

UT_Command* DC_DeleteColorTransformPointCommand::GetReverseCommand()
{
    return new DC_ColorTransformKeysCommand(m_project, m_settings, m_levelId, m_context.GetSceneId());
}

bool DC_DeleteColorTransformPointCommand::CanExecute() const
{
    FX_ColorTransform* effect = FindColorTransform(m_project, m_levelId);
    return effect && effect->IsKeyFrame(m_frame);
}

UT_Command* DC_DeleteColorTransformPointCommand::Execute()
{
    if (!CanExecute())
        return nullptr;
    UT_Command* inverse = GetReverseCommand();
    FindColorTransform(m_project, m_levelId)->RemoveKeyFrame(m_frame);
    NotifyKeyframes(m_project, m_settings, m_levelId);
    return inverse;
}

// -------------------------------------------------------------------------------------------- timing

DC_GeneralEffectCommand::DC_GeneralEffectCommand(CAnimationSetObj* project, DopeSheetLevelId const& level,
                                                 enCTDataType type, stCTData_t data,
                                                 AS_DopeSheetId const& scene)
    : m_type(type), m_data(data), m_levelId(level), m_project(project), m_context(scene)
{
}

DC_GeneralEffectCommand::~DC_GeneralEffectCommand()
{
    if (m_executed || m_type != CT_TIMING_AND_FUNCTIONS)
        return;
    for (CFunctionBase* f : {m_data.redMultiplicative, m_data.greenMultiplicative, m_data.blueMultiplicative,
                             m_data.alphaMultiplicative, m_data.redAdditive, m_data.greenAdditive,
                             m_data.blueAdditive, m_data.alphaAdditive})
        delete f;
}

void DC_GeneralEffectCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

DC_GeneralEffectCommand* DC_GeneralEffectCommand::GetReverseCommand()
{
    stCTData_t data;
    enCTDataType type = CT_NONE;
    AS_EffectLevel* level = DC_ScenePlanning::FindEffectLevel(m_project, m_levelId);
    if (m_type == CT_NONE || !level)
        data.start = -1;
    else
    {
        type = m_type == CT_TIMING ? CT_TIMING_AND_FUNCTIONS : CT_TIMING;
        data.start = level->GetStartFrame();
        data.range = level->Range();
        data.functionDuration = level->GetFunctionDuration();
        if (m_type == CT_TIMING)
            if (auto* effect = dynamic_cast<FX_ColorTransform*>(level->GetEffect()))
            {
                CFunctionBase** fields[] = {&data.redMultiplicative,  &data.greenMultiplicative,
                                            &data.blueMultiplicative, &data.alphaMultiplicative,
                                            &data.redAdditive,        &data.greenAdditive,
                                            &data.blueAdditive,       &data.alphaAdditive};
                for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
                    *fields[i] = Duplicate(effect->GetFunction(FX_ColorTransform::Channel(i)));
            }
    }
    return new DC_GeneralEffectCommand(m_project, m_levelId, type, data, m_context.GetSceneId());
}

UT_Command* DC_GeneralEffectCommand::Execute()
{
    DC_GeneralEffectCommand* inverse = GetReverseCommand();
    AS_EffectLevel* level = DC_ScenePlanning::FindEffectLevel(m_project, m_levelId);
    auto* effect = level ? dynamic_cast<FX_ColorTransform*>(level->GetEffect()) : nullptr;
    int kind = AS_DopeSheetUpdateData::eNone;
    if (level && (m_type == CT_TIMING || m_type == CT_TIMING_AND_FUNCTIONS))
    {
        level->SetStartFrame(std::max(static_cast<int>(m_data.start), 0));
        if (m_type == CT_TIMING)
        {
            if (effect)
                effect->SetAllFunctionDuration(m_data.functionDuration);
        }
        else
        {
            CFunctionBase* functions[] = {m_data.redMultiplicative,  m_data.greenMultiplicative,
                                          m_data.blueMultiplicative, m_data.alphaMultiplicative,
                                          m_data.redAdditive,        m_data.greenAdditive,
                                          m_data.blueAdditive,       m_data.alphaAdditive};
            for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
            {
                if (effect)
                    Give(*effect, i, functions[i]);
                else
                    delete functions[i];
            }
        }
        level->SetFunctionDuration(m_data.functionDuration);
        level->SetRange(m_data.range);
        kind = AS_DopeSheetUpdateData::eEffect;
        // The functions went to the effect (or were destroyed): no longer this command's.
        m_executed = true;
    }
    DC_ScenePlanning::Notify(m_project, nullptr, kind, AS_DopeSheetUpdateData::eEffects);
    return inverse;
}

// ------------------------------------------------------------------------------------ one channel

DC_UpdateColorTransformCommand::FunctionWithInfo::FunctionWithInfo(int f, double v, CFunctionBase& source)
    : frame(f), value(v), function(source.Duplicate(true))
{
}

DC_UpdateColorTransformCommand::FunctionWithInfo::~FunctionWithInfo()
{
    delete function;
}

DC_UpdateColorTransformCommand::DC_UpdateColorTransformCommand(CAnimationSetObj* project,
                                                               DopeSheetLevelId const& level,
                                                               enCTDataType channel,
                                                               FunctionWithInfo const& info,
                                                               AS_DopeSheetId const& scene)
    : m_type(channel), m_frame(info.frame), m_value(info.value), m_function(Duplicate(info.function)),
      m_levelId(level), m_project(project), m_context(scene)
{
}

DC_UpdateColorTransformCommand::~DC_UpdateColorTransformCommand()
{
    delete m_function;
}

void DC_UpdateColorTransformCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

DC_UpdateColorTransformCommand* DC_UpdateColorTransformCommand::GetReverseCommand()
{
    FX_ColorTransform* effect = FindColorTransform(m_project, m_levelId);
    CFunctionBase* current = effect ? effect->GetFunction(FX_ColorTransform::Channel(m_type)) : nullptr;
    if (!current)
        return nullptr;
    FunctionWithInfo const info(-1, m_value, *current);
    return new DC_UpdateColorTransformCommand(m_project, m_levelId, m_type, info, m_context.GetSceneId());
}

UT_Command* DC_UpdateColorTransformCommand::Execute()
{
    DC_UpdateColorTransformCommand* inverse = GetReverseCommand();
    AS_EffectLevel* level = DC_ScenePlanning::FindEffectLevel(m_project, m_levelId);
    FX_ColorTransform* effect = FindColorTransform(m_project, m_levelId);
    if (effect && m_function)
    {
        CFunctionBase* copy = m_function->Duplicate(true);
        if (m_frame >= 0)
        {
            short const n = copy->GetKeyPointNumber(m_frame - level->GetStartFrame());
            if (n >= 0)
            {
                double value = m_value;
                double frameOut = 0.0;
                copy->MovePoint(n, value, frameOut);
            }
        }
        Give(*effect, m_type, copy);
    }
    DC_ScenePlanning::Notify(m_project, nullptr, AS_DopeSheetUpdateData::eColorTransform,
                             AS_DopeSheetUpdateData::eEffects);
    return inverse;
}

// ------------------------------------------------------------------------------------- drop shadow

FX_UpdateDropShadowCommand::FX_UpdateDropShadowCommand(CAnimationSetObj* project,
                                                       DopeSheetLevelId const& level, enDSDataType type,
                                                       DropShadowData const& data,
                                                       AS_DopeSheetId const& scene)
    : m_type(type), m_data(data), m_levelId(level), m_project(project), m_context(scene)
{
}

void FX_UpdateDropShadowCommand::RestoreContext()
{
    DC_ScenePlanning::RestoreScene(m_project, m_context);
}

FX_UpdateDropShadowCommand::DropShadowData FX_UpdateDropShadowCommand::Read(FX_DropShadow const& shadow)
{
    DropShadowData data;
    data.originX = shadow.m_p.x;
    data.originY = shadow.m_p.y;
    data.xAxisX = shadow.m_u.x;
    data.xAxisY = shadow.m_u.y;
    data.yAxisX = shadow.m_v.x;
    data.yAxisY = shadow.m_v.y;
    data.alpha = static_cast<int>(255.0f * shadow.m_alpha);
    data.exactAlpha = shadow.m_alpha;
    data.color = shadow.m_colour;
    data.hideElements = shadow.m_flagB;
    return data;
}

FX_UpdateDropShadowCommand* FX_UpdateDropShadowCommand::GetReverseCommand()
{
    FX_DropShadow* shadow = DC_ScenePlanning::FindDropShadow(m_project, m_levelId);
    DropShadowData const data = shadow ? Read(*shadow) : m_data;
    return new FX_UpdateDropShadowCommand(m_project, m_levelId, m_type, data, m_context.GetSceneId());
}

UT_Command* FX_UpdateDropShadowCommand::Execute()
{
    FX_UpdateDropShadowCommand* inverse = GetReverseCommand();
    if (FX_DropShadow* shadow = DC_ScenePlanning::FindDropShadow(m_project, m_levelId))
    {
        DropShadowData const& d = m_data;
        float const alpha = d.exactAlpha ? *d.exactAlpha : static_cast<float>(d.alpha) / 255.0f;
        switch (m_type)
        {
        case DS_XAXIS_X:
            shadow->m_u.x = d.xAxisX;
            break;
        case DS_XAXIS_Y:
            shadow->m_u.y = d.xAxisY;
            break;
        case DS_YAXIS_X:
            shadow->m_v.x = d.yAxisX;
            break;
        case DS_YAXIS_Y:
            shadow->m_v.y = d.yAxisY;
            break;
        case DS_ORIGIN_X:
            shadow->m_p.x = d.originX;
            break;
        case DS_ORIGIN_Y:
            shadow->m_p.y = d.originY;
            break;
        case DS_ALL:
            shadow->m_u = {d.xAxisX, d.xAxisY};
            shadow->m_v = {d.yAxisX, d.yAxisY};
            shadow->m_p = {d.originX, d.originY};
            shadow->m_alpha = alpha;
            shadow->m_colour = d.color;
            shadow->m_flagB = d.hideElements;
            break;
        case DS_ALPHA:
            shadow->m_alpha = alpha;
            break;
        case DS_COLOR:
            shadow->m_colour = d.color;
            break;
        case DS_HIDE_ELEMENTS:
            shadow->m_flagB = d.hideElements;
            break;
        }
    }
    DC_ScenePlanning::Notify(m_project, nullptr, AS_DopeSheetUpdateData::eNone,
                             AS_DopeSheetUpdateData::eScenePlanning);
    return inverse;
}
