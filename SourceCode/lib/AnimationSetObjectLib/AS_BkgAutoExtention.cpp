#include "AS_BkgAutoExtention.h"

#include "CPersistentStore.h"

#include <algorithm>

AS_BkgAutoExtention* AS_BkgAutoExtention::GetInstance()
{
    // Never destroyed: it may be asked during the destruction of other static objects.
    static AS_BkgAutoExtention* const instance = new AS_BkgAutoExtention();
    return instance;
}

void AS_BkgAutoExtention::Load(CPersistentStore& store)
{
    bool first = false;
    bool second = true;
    unsigned int count = 0;
    store >> first >> second >> count;
    store.RequireBytes(static_cast<unsigned long long>(count) * 4);
    std::list<DopeSheetLevelId> levels;
    for (unsigned int i = 0; i < count; ++i)
    {
        DopeSheetLevelId id;
        store >> id;
        levels.push_back(id);
    }
    m_first = first;
    m_second = second;
    m_levels = std::move(levels);
}

void AS_BkgAutoExtention::Store(CPersistentStore& store) const
{
    store << m_first << m_second << static_cast<unsigned int>(m_levels.size());
    for (DopeSheetLevelId const& id : m_levels)
        store << id;
}

bool AS_BkgAutoExtention::Contains(DopeSheetLevelId const& id) const
{
    return std::find(m_levels.begin(), m_levels.end(), id) != m_levels.end();
}
