#include "AS_CommonLevel.h"

#include "CPersistentStore.h"

namespace
{
// The common level id is stored from this version on; older files hold an unused number in its place.
constexpr int kIdVersion = 32;
} // namespace

AS_CommonLevel::AS_CommonLevel(UT_String const& name, AS_CommonLevelId const& id) : m_name(name), m_id(id) {}

AS_CommonLevel::~AS_CommonLevel() = default;

void AS_CommonLevel::Load(CPersistentStore& store)
{
    store >> m_name >> m_lastClone;
    if (store.GetFileVersion() >= kIdVersion)
        store >> m_id;
    else
    {
        int unused = 0;
        store >> unused;
    }
}

void AS_CommonLevel::Store(CPersistentStore& store) const
{
    store << m_name << m_lastClone << m_id;
}

void AS_CommonLevel::SetLevelName(UT_String const& name)
{
    m_name = name;
}

UT_String const& AS_CommonLevel::GetLevelName() const
{
    return m_name;
}

void AS_CommonLevel::ClearModifiedFlag(bool) {}

void AS_CommonLevel::LoadLevelProperties(CPersistentStore& store)
{
    AS_CommonLevel discarded;
    discarded.Load(store);
}
