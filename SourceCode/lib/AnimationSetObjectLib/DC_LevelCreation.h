#pragma once
// Creating and cloning levels by name for the commands.

#include "AS_DopeSheetLevelType.h"
#include "AS_LevelIds.h"
#include "UT_String.h"

#include <vector>

class AS_DopeSheetLevelObj;
class CDopeSheetObj;

// Creates count levels of one kind under unique names derived from name. The first level made, or null when a
// name is refused (with the system's message) or a level cannot be made; levels made before stay.
AS_DopeSheetLevelObj* DC_CreateLevel(CDopeSheetObj* scene, unsigned int count, UT_String const& name,
                                     AS_DopeSheetLevelType const& type, int value,
                                     std::vector<DopeSheetLevelId>& ids,
                                     std::vector<AS_CommonLevelId>& sharedIds);
bool DC_CloneLevel(CDopeSheetObj* scene, DopeSheetLevelId const& source, DopeSheetLevelId& clone,
                   bool withData);
void DC_BuildCommonLevelIds(CDopeSheetObj& scene, std::vector<DopeSheetLevelId> const& ids,
                            std::vector<AS_CommonLevelId>& sharedIds);
