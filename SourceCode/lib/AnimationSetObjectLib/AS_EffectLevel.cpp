#include "AS_EffectLevel.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CPersistentStore.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

#include <algorithm>
#include <cmath>

template <> unsigned short const CPersistentType<AS_EffectLevel>::s_id = 18;
template <> unsigned short const CPersistentType<AS_CommonEffect>::s_id = 19;
template <> unsigned short const CPersistentType<AS_ParamGroupLevel>::s_id = 20;
template <> unsigned short const CPersistentType<AS_CommonParamGroupLevel>::s_id = 21;
static CPersistentType<AS_EffectLevel> s_effectLevelType("AS_EffectLevel");
static CPersistentType<AS_CommonEffect> s_commonEffectType("AS_CommonEffect");
static CPersistentType<AS_ParamGroupLevel> s_paramGroupType("AS_ParamGroupLevel");
static CPersistentType<AS_CommonParamGroupLevel> s_commonParamGroupType("AS_CommonParamGroupLevel");
static AS_LevelBuilderRegistration s_effectBuilder(AS_DopeSheetLevelType::eEffect,
                                                   [](UT_String const& name, DopeSheetLevelId const& id, int,
                                                      int, int)
                                                   { return AS_EffectLevel::BuildLevel(name, id, nullptr); });
static AS_LevelBuilderRegistration
    s_paramGroupBuilder(AS_DopeSheetLevelType::eParamGroup,
                        [](UT_String const& name, DopeSheetLevelId const& id, int, int, int)
                        { return AS_ParamGroupLevel::BuildLevel(name, id, AS_ParamGroupLevel::eNoGroup); });

namespace
{
// Rows of files before this version carry no group type: they were all effect parameters.
constexpr int kGroupTypeVersion = 65;

// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "AS_EffectLevel";

} // namespace

// --- shared effect data ---

AS_CommonEffect::AS_CommonEffect(UT_String const& name, AS_CommonLevelId const& id, FX_Base* effect)
    : AS_CommonLevel(name, id), m_effect(effect)
{
}

void AS_CommonEffect::PropertyStore(CPersistentStore& store) const
{
    store << m_duration;
    // Levels without an effect come only from damaged files; they keep the stream readable as none.
    store.StoreObject(m_effect.get());
}

void AS_CommonEffect::PropertyLoad(CPersistentStore& store)
{
    store >> m_duration;
    m_effect.reset();
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    if (auto* effect = dynamic_cast<FX_Base*>(object.get()))
    {
        object.release();
        m_effect.reset(effect);
    }
}

void AS_CommonEffect::Store(CPersistentStore& store) const
{
    AS_CommonLevel::Store(store);
    PropertyStore(store);
}

void AS_CommonEffect::Load(CPersistentStore& store)
{
    AS_CommonLevel::Load(store);
    PropertyLoad(store);
}

// --- effect level ---

AS_EffectLevel::AS_EffectLevel() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::eEffect) {}

AS_EffectLevel::AS_EffectLevel(DopeSheetLevelId const& id, AS_CommonEffect* common)
    : AS_ClonableLevel(common, id, AS_DopeSheetLevelType::eEffect)
{
}

AS_DopeSheetLevelObj* AS_EffectLevel::BuildLevel(UT_String const& name, DopeSheetLevelId const& id,
                                                 FX_Base* effect)
{
    return new AS_EffectLevel(id, new AS_CommonEffect(name, id, effect));
}

AS_CommonEffect* AS_EffectLevel::GetCommonEffect() const
{
    return dynamic_cast<AS_CommonEffect*>(GetCommon());
}

FX_Base* AS_EffectLevel::GetEffect() const
{
    AS_CommonEffect const* common = GetCommonEffect();
    return common ? common->GetEffect() : nullptr;
}

bool AS_EffectLevel::HasParameters() const
{
    FX_Base const* effect = GetEffect();
    return effect && !effect->GetParamList().empty();
}

bool AS_EffectLevel::IsEffectDynamic() const
{
    AS_CommonEffect const* common = GetCommonEffect();
    return common && common->IsEffectDynamic();
}

int AS_EffectLevel::GetFunctionDuration() const
{
    return IsEffectDynamic() ? GetCommonEffect()->GetEffectDuration() : 0;
}

void AS_EffectLevel::SetFunctionDuration(int duration)
{
    if (AS_CommonEffect* common = GetCommonEffect())
        common->SetEffectDuration(duration);
}

int AS_EffectLevel::Range() const
{
    if (!IsEffectDynamic())
        return 0;
    int const duration = GetCommonEffect()->GetEffectDuration();
    return m_lengthOverride == 0 ? duration : std::max(m_lengthOverride, duration);
}

void AS_EffectLevel::SetRange(int range)
{
    int const duration = GetFunctionDuration();
    if (range > duration)
        m_lengthOverride = range;
    else if (range == duration)
        m_lengthOverride = 0;
}

int AS_EffectLevel::LastFrame() const
{
    int const range = Range();
    return range == 0 ? m_startFrame : m_startFrame + range - 1;
}

bool AS_EffectLevel::IsKeyFrame(int frame) const
{
    AS_CommonEffect const* common = GetCommonEffect();
    return common && common->IsKeyFrame(frame - m_startFrame);
}

int AS_EffectLevel::GetControlledFrameNumber(int frame) const
{
    return std::min(frame, Range() - 1);
}

int AS_EffectLevel::GetEffectiveFrameNumber(int frame) const
{
    int const f = GetControlledFrameNumber(frame - FirstFrame());
    AS_CommonEffect const* common = GetCommonEffect();
    int const duration = common ? common->GetEffectDuration() : 0;
    // A stored duration of 0 (or less) has nothing to repeat: the frame stands as it is.
    if (duration <= 0 || f <= duration - 1)
        return f;
    return static_cast<int>(std::fmod(static_cast<double>(f), static_cast<double>(duration)));
}

UT_String AS_EffectLevel::GetLevelName() const
{
    return GetCommon() ? GetCommon()->GetLevelName() : UT_String();
}

UT_String AS_EffectLevel::GetDecoratedLevelName() const
{
    FX_Base const* effect = GetEffect();
    UT_String const effectName = effect ? effect->GetEffectName() : UT_String();
    return UT_FormatMessage(UT_Translate("%1$S-%2$S", kTranslationContext).utf8().c_str(), effectName,
                            AS_ClonableLevel::GetDecoratedLevelName());
}

bool AS_EffectLevel::IsClonable() const
{
    FX_Base const* effect = GetEffect();
    return effect && effect->IsClonable();
}

AS_DopeSheetLevelObj* AS_EffectLevel::Clone(DopeSheetLevelId const& id, bool)
{
    AS_CommonEffect* common = GetCommonEffect();
    if (!common)
        return nullptr;
    auto* clone = new AS_EffectLevel(id, common);
    CloneCore(clone);
    return clone;
}

bool AS_EffectLevel::CanBeSelectedParent() const
{
    FX_Base const* effect = GetEffect();
    return effect && effect->GetEffectType() == 5;
}

void AS_EffectLevel::DropStartOffset(long from, bool hasOffset, int offset)
{
    long long const start = static_cast<long long>(from) + (hasOffset ? offset : m_startFrame);
    m_startFrame = start < 0 ? 0 : static_cast<int>(std::min<long long>(start, 2147483647LL));
}

void AS_EffectLevel::PropertyStore(CPersistentStore& store) const
{
    store << m_startFrame << m_lengthOverride;
}

void AS_EffectLevel::PropertyLoad(CPersistentStore& store)
{
    store >> m_startFrame >> m_lengthOverride;
}

void AS_EffectLevel::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    PropertyStore(store);
}

void AS_EffectLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    PropertyLoad(store);
}

void AS_EffectLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_ClonableLevel::StoreWithoutCommon(store);
    PropertyStore(store);
}

void AS_EffectLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_ClonableLevel::LoadWithoutCommon(store);
    PropertyLoad(store);
}

// --- parameter group rows ---

AS_ParamGroupLevel::AS_ParamGroupLevel() : AS_ClonableLevel(nullptr, AS_DopeSheetLevelType::eParamGroup) {}

AS_ParamGroupLevel::AS_ParamGroupLevel(DopeSheetLevelId const& id, AS_CommonParamGroupLevel* common,
                                       GroupType type)
    : AS_ClonableLevel(common, id, AS_DopeSheetLevelType::eParamGroup), m_groupType(type)
{
}

AS_DopeSheetLevelObj* AS_ParamGroupLevel::BuildLevel(UT_String const& name, DopeSheetLevelId const& id,
                                                     GroupType type)
{
    return new AS_ParamGroupLevel(id, new AS_CommonParamGroupLevel(name, id), type);
}

void AS_ParamGroupLevel::GroupTypeStore(CPersistentStore& store) const
{
    store << static_cast<int>(m_groupType);
}

void AS_ParamGroupLevel::GroupTypeLoad(CPersistentStore& store)
{
    int type = eEffectParameter;
    if (store.GetFileVersion() >= kGroupTypeVersion)
        store >> type;
    m_groupType = static_cast<GroupType>(type);
}

void AS_ParamGroupLevel::Store(CPersistentStore& store) const
{
    AS_ClonableLevel::Store(store);
    GroupTypeStore(store);
}

void AS_ParamGroupLevel::Load(CPersistentStore& store)
{
    AS_ClonableLevel::Load(store);
    GroupTypeLoad(store);
}
