#pragma once
// The process-wide list of levels that the drawing-level lists leave out. Nothing fills it in this program,
// so every drawing level is listed; its stored form is two flags, a count and the level ids.

#include "AS_DopeSheetId.h"
#include "CPersistentObjBase.h"

#include <list>

class AS_BkgAutoExtention : public CPersistentObjBase
{
public:
    static AS_BkgAutoExtention* GetInstance();

    void Load(CPersistentStore& store) override;
    void Store(CPersistentStore& store) const override;

    bool Contains(DopeSheetLevelId const& id) const;
    std::list<DopeSheetLevelId> const& GetLevels() const { return m_levels; }

private:
    AS_BkgAutoExtention() = default;

    bool m_first = false;
    bool m_second = true;
    std::list<DopeSheetLevelId> m_levels;
    int m_value = 0;
};
