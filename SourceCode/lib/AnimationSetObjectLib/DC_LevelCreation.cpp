#include "DC_LevelCreation.h"

#include "AS_ClonableLevel.h"
#include "AS_DopeSheetLevelObjFactory.h"
#include "CDopeSheetObj.h"
#include "UT_MessageHandler.h"

#include <algorithm>

AS_DopeSheetLevelObj* DC_CreateLevel(CDopeSheetObj* scene, unsigned int count, UT_String const& name,
                                     AS_DopeSheetLevelType const& type, int value,
                                     std::vector<DopeSheetLevelId>& ids,
                                     std::vector<AS_CommonLevelId>& sharedIds)
{
    if (!scene)
        return nullptr;
    ids.reserve(ids.size() + count);
    sharedIds.reserve(sharedIds.size() + count);
    AS_DopeSheetLevelObj* first = nullptr;
    for (unsigned int i = 0; i < count; ++i)
    {
        UT_String const unique = scene->UniqLevelName(name);
        // A name that cannot name the level's files is refused as an empty one is.
        if (unique.empty() || !AS_IsUsableLevelName(unique))
        {
            UT_ErrorMessage(AS_UnusableLevelNameMessage());
            return nullptr;
        }
        DopeSheetLevelId const id = scene->GetNextLevelId();
        AS_DopeSheetLevelObj* level =
            AS_DopeSheetLevelObjFactory::_instance.CreateLevel(type, unique, id, value, 0, 0);
        if (!level)
            return nullptr;
        ids.push_back(id);
        sharedIds.push_back(level->GetCommonLevelId());
        scene->AddLevel(level, false);
        if (type == AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg) && scene->GetSPCompositionOrder())
            scene->GetSPCompositionOrder()->SetSceneVisible(
                scene->GetSPCompositionOrder()->GetIdxFromLevelId(id), false);
        if (!first)
            first = level;
    }
    return first;
}

bool DC_CloneLevel(CDopeSheetObj* scene, DopeSheetLevelId const& source, DopeSheetLevelId& clone,
                   bool withData)
{
    clone = scene ? scene->CloneLevel(source, DopeSheetLevelId(), withData) : DopeSheetLevelId();
    return clone.IsValid();
}

void DC_BuildCommonLevelIds(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& ids,
                            std::vector<AS_CommonLevelId>& sharedIds)
{
    for (DopeSheetLevelId const& id : ids)
        if (AS_DopeSheetLevelObj const* level = scene.GetLevelPtr(id))
            if (std::find(sharedIds.begin(), sharedIds.end(), level->GetCommonLevelId()) == sharedIds.end())
                sharedIds.push_back(level->GetCommonLevelId());
}
