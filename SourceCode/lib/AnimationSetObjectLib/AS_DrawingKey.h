#pragma once
// Names one drawing of one level of one scene across the program. Ordered by scene, level and drawing; the
// template id takes part in equality only.

#include "AS_LevelIds.h"
#include "UT_Id.h"

class CPersistentStore;

class AS_DrawingKey
{
public:
    AS_DrawingKey() = default;
    AS_DrawingKey(AS_DopeSheetId const& scene, DopeSheetLevelId const& level,
                  DopeSheetDrawingId const& drawing, UT_Id const& id = UT_Id(-1))
        : m_scene(scene), m_level(level), m_drawing(drawing), m_id(id)
    {
    }

    AS_DopeSheetId m_scene;
    DopeSheetLevelId m_level;
    DopeSheetDrawingId m_drawing;
    UT_Id m_id = UT_Id(-1);

    friend bool operator<(AS_DrawingKey const& a, AS_DrawingKey const& b);
    friend bool operator==(AS_DrawingKey const& a, AS_DrawingKey const& b);
};

CPersistentStore& operator<<(CPersistentStore& store, AS_DrawingKey const& key);
CPersistentStore& operator>>(CPersistentStore& store, AS_DrawingKey& key);
