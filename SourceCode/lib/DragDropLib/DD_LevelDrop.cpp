#include "DD_LevelDrop.h"

#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SoundLevel.h"
#include "DB_RegisterObjList.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_LevelKindDrops.h"
#include "GR_DrawingObj.h"
#include "SP_LevelDrag.h"

DD_DropContext::DD_DropContext()
    : m_registers(std::make_unique<DB_RegisterObjList>()), m_pegs(std::make_unique<SP_DropRegister>())
{
}

DD_DropContext::~DD_DropContext()
{
    for (GR_DrawingObj* object : m_held)
        delete object;
}

void DD_DropContext::Hold(GR_DrawingObj* object)
{
    // An object a drawing took already is named again by a later frame: the drawing keeps it.
    if (object && !m_given.contains(object))
        m_held.insert(object);
}

void DD_DropContext::Release(GR_DrawingObj* object)
{
    m_held.erase(object);
    m_given.insert(object);
}

bool DD_DropContext::WasGiven(GR_DrawingObj const* object) const
{
    return m_given.contains(const_cast<GR_DrawingObj*>(object));
}

void DD_DropContext::HoldOther(CPersistentObjBase* object)
{
    for (auto const& held : m_others)
        if (held.get() == object)
            return;
    m_others.emplace(object);
}

DD_LevelDropInterface::~DD_LevelDropInterface() = default;

DD_DrawingMerger::~DD_DrawingMerger() = default;

DD_DrawingMerger* DD_DrawingMerger::_instance = nullptr;

std::unique_ptr<DD_LevelDropInterface, void (*)(DD_LevelDropInterface*)>
DD_GetLevelDrop(AS_DopeSheetLevelObj* level)
{
    auto const keep = [](DD_LevelDropInterface*) {};
    auto const destroy = [](DD_LevelDropInterface* drop) { delete drop; };
    if (auto* own = dynamic_cast<DD_LevelDropInterface*>(level))
        return {own, keep};
    if (auto* drawing = dynamic_cast<AS_DrawingLevelObj*>(level))
        return {new DD_DrawingLevelDrop(*drawing), destroy};
    if (auto* sound = dynamic_cast<AS_SoundLevel*>(level))
        return {new DD_SoundLevelDrop(*sound), destroy};
    if (auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(level))
        return {new DD_MediaLinkLevelDrop(*link), destroy};
    // Pegs and skeletons, which move as pegs do and travel as pegs.
    if (auto* peg = dynamic_cast<AS_PegLevelObj*>(level);
        peg && (level->GetLevelType() == AS_DopeSheetLevelType::ePeg ||
                level->GetLevelType() == AS_DopeSheetLevelType::eSkeleton))
        return {new DD_PegLevelDrop(*peg), destroy};
    if (auto* effect = dynamic_cast<AS_EffectLevel*>(level))
        return {new DD_EffectLevelDrop(*effect), destroy};
    if (auto* camera = dynamic_cast<AS_CameraLevelObj*>(level))
        return {new DD_CameraLevelDrop(*camera), destroy};
    if (auto* bone = dynamic_cast<AS_BoneLevelObj*>(level))
        return {new DD_BoneLevelDrop(*bone), destroy};
    if (auto* group = dynamic_cast<AS_ParamGroupLevel*>(level))
        return {new DD_ParamGroupLevelDrop(*group), destroy};
    return {nullptr, keep};
}
