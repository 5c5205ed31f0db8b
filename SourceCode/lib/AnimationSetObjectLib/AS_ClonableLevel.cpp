#include "AS_ClonableLevel.h"

#include "CPersistentStore.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"

#include <QCoreApplication>

namespace
{
// In files of these versions every clone wrote its own id as the common id: the last one read wins.
constexpr int kFirstSharedIdVersion = 30;
constexpr int kLastSharedIdVersion = 31;
} // namespace

AS_ClonableLevel::AS_ClonableLevel(AS_CommonLevel* common, AS_DopeSheetLevelType const& type)
    : AS_DopeSheetLevelObj(type), m_common(common)
{
    if (m_common)
        m_cloneNumber = m_common->GetNextCloneId();
}

AS_ClonableLevel::AS_ClonableLevel(AS_CommonLevel* common, DopeSheetLevelId const& id,
                                   AS_DopeSheetLevelType const& type)
    : AS_DopeSheetLevelObj(id, type), m_common(common)
{
    if (m_common)
        m_cloneNumber = m_common->GetNextCloneId();
}

AS_ClonableLevel::~AS_ClonableLevel() = default;

void AS_ClonableLevel::Load(CPersistentStore& store)
{
    AS_DopeSheetLevelObj::Load(store);
    store >> m_cloneNumber;
    // Strictly a common level or nothing: an object of another class is corrupt data, refused before it can
    // be lost here.
    m_common = store.LoadRegisteredObjAs<AS_CommonLevel>();
    if (!m_common)
        return;
    int const version = store.GetFileVersion();
    if ((version >= kFirstSharedIdVersion && version <= kLastSharedIdVersion) || !m_common->GetId().IsValid())
        m_common->SetId(GetLevelId());
}

void AS_ClonableLevel::Store(CPersistentStore& store) const
{
    AS_DopeSheetLevelObj::Store(store);
    store << m_cloneNumber;
    store.StoreRegisteredObj(m_common.get());
}

AS_CommonLevelId AS_ClonableLevel::GetCommonLevelId() const
{
    return m_common ? m_common->GetId() : AS_CommonLevelId();
}

UT_String AS_ClonableLevel::GetLevelName() const
{
    return m_common ? m_common->GetLevelName() : UT_String();
}

UT_String AS_ClonableLevel::GetDecoratedLevelName() const
{
    if (m_common && m_common->GetShareCount() >= 2)
        return UT_FormatMessage("%S(%d)", m_common->GetLevelName(), m_cloneNumber);
    return GetLevelName();
}

void AS_ClonableLevel::SetLevelName(UT_String const& name)
{
    if (m_common)
        m_common->SetLevelName(name);
}

bool AS_ClonableLevel::IsLastClone()
{
    return !m_common || m_common->GetShareCount() < 2;
}

void AS_ClonableLevel::StoreWithoutCommon(CPersistentStore& store) const
{
    AS_DopeSheetLevelObj::Store(store);
    store << m_cloneNumber;
}

void AS_ClonableLevel::LoadWithoutCommon(CPersistentStore& store)
{
    AS_DopeSheetLevelObj::Load(store);
    store >> m_cloneNumber;
}

bool AS_ClonableLevel::IsCloneBrotherLevel(AS_DopeSheetLevelObj const* other)
{
    return other && other->GetCommonLevelId() == GetCommonLevelId();
}

void AS_ClonableLevel::SetCloneBrother(AS_ClonableLevel* brother)
{
    if (!m_common && brother)
        m_common = brother->m_common;
}

AS_DopeSheetLevelObj* AS_ClonableLevel::Duplicate(UT_String const&, DopeSheetLevelId const&, bool)
{
    return nullptr;
}

bool AS_ClonableLevel::IsDuplicatable() const
{
    return false;
}

AS_DopeSheetLevelObj* AS_ClonableLevel::Clone(DopeSheetLevelId const&, bool)
{
    return nullptr;
}

bool AS_ClonableLevel::IsClonable() const
{
    return false;
}

bool AS_IsUsableLevelName(UT_String const& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String("..") || !ValidateZVSName(name))
        return false;
    for (UT_Char const unit : name)
        if (unit < 0x20)
            return false;
    return true;
}

UT_String AS_UnusableLevelNameMessage()
{
    return UT_String(QCoreApplication::translate(
        "AS_ClonableLevel", "Unable to create the level(s) using the given name.\n[E1027]"));
}

bool AS_RenameLevel(AS_DopeSheetLevelObj& level, UT_String const& name)
{
    if (!AS_IsUsableLevelName(name))
    {
        UT_ErrorMessage(AS_UnusableLevelNameMessage());
        return false;
    }
    level.SetLevelName(name);
    return true;
}
