#pragma once
// Hands out the compose strategy (composition) and the draw strategy (drawing) of each level type. One
// strategy object per type serves every composition and draw of the run; it is made on first request.

#include "AS_DopeSheetLevelType.h"

#include <map>

class AS_DSComposeLevelAbstract;
class AS_DSDrawLevelAbstract;
class AS_DopeSheetCompositor;
class AS_DopeSheetRenderer;

class UR_Factory
{
public:
    static UR_Factory& GetInstance();
    ~UR_Factory();

    // Null for a type without strategy; otherwise the type's strategy, now working for compositor.
    AS_DSComposeLevelAbstract* ComposeStrategy(AS_DopeSheetLevelType const& type,
                                               AS_DopeSheetCompositor* compositor);
    // context is -1, or the media-link type while a linked scene is drawn: then only vector, bitmap,
    // effect, skeleton and bone entries have a strategy.
    AS_DSDrawLevelAbstract* DrawStrategy(AS_DopeSheetLevelType const& type, AS_DopeSheetRenderer* renderer,
                                         AS_DopeSheetLevelType const& context);

private:
    UR_Factory() = default;

    static std::map<AS_DopeSheetLevelType, AS_DSComposeLevelAbstract*> m_composeStrategies;
    static std::map<AS_DopeSheetLevelType, AS_DSDrawLevelAbstract*> m_drawStrategies;
};
