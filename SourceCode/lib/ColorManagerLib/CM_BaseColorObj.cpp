#include "CM_BaseColorObj.h"

#include "CPersistentStore.h"

namespace
{
// The first file version that stores the deformable flag.
constexpr int kDeformableVersion = 65;
} // namespace

CM_BaseColorObj::CM_BaseColorObj() = default;

CM_BaseColorObj::CM_BaseColorObj(CM_ColorId_t const& id) : m_id(id) {}

CM_BaseColorObj::~CM_BaseColorObj() = default;

void CM_BaseColorObj::DuplicateStyle(CM_StyleId const&, CM_StyleId const&) {}

bool CM_BaseColorObj::RemoveStyle(CM_StyleId const&)
{
    return false;
}

void CM_BaseColorObj::initBaseColorId()
{
    m_id = CM_ColorId_t();
}

void CM_BaseColorObj::StoreBase(CPersistentStore& store) const
{
    store << m_id << m_name;
    if (store.GetFileVersion() >= kDeformableVersion)
        store << m_deformable;
}

void CM_BaseColorObj::LoadBase(CPersistentStore& store)
{
    store >> m_id >> m_name;
    m_deformable = true;
    if (store.GetFileVersion() >= kDeformableVersion)
        store >> m_deformable;
}
