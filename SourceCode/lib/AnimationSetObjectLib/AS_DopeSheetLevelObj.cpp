#include "AS_DopeSheetLevelObj.h"

#include "CPersistentStore.h"

namespace
{
// The scene-planning lock is stored from this version on.
constexpr int kLockVersion = 57;
} // namespace

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(AS_DopeSheetLevelType type) : m_type(type) {}

AS_DopeSheetLevelObj::AS_DopeSheetLevelObj(DopeSheetLevelId const& id, AS_DopeSheetLevelType type)
    : m_id(id), m_type(type)
{
}

AS_DopeSheetLevelObj::~AS_DopeSheetLevelObj() = default;

void AS_DopeSheetLevelObj::Load(CPersistentStore& store)
{
    store >> m_id >> m_annotation;
    m_locked = false;
    if (store.GetFileVersion() >= kLockVersion)
        store >> m_locked;
}

void AS_DopeSheetLevelObj::Store(CPersistentStore& store) const
{
    store << m_id << m_annotation;
    if (store.GetFileVersion() >= kLockVersion)
        store << m_locked;
}

void AS_DopeSheetLevelObj::Accept(BaseVisitor& visitor)
{
    if (auto* own = dynamic_cast<Visitor<AS_DopeSheetLevelObj, void>*>(&visitor))
        own->Visit(*this);
}

bool AS_DopeSheetLevelObj::IsEditable(long, long)
{
    return true;
}

bool AS_DopeSheetLevelObj::IsEmpty(long, long)
{
    return false;
}

int AS_DopeSheetLevelObj::LastDrawableFrame() const
{
    return -1;
}

void AS_DopeSheetLevelObj::SetRootDir(PL_FileSpec const& folder)
{
    m_root = folder;
}

PL_FileSpec AS_DopeSheetLevelObj::GetRootDir() const
{
    return m_root;
}

UT_String AS_DopeSheetLevelObj::GetExtension() const
{
    return UT_String();
}

UT_String AS_DopeSheetLevelObj::GetSubDir() const
{
    return UT_String();
}

void AS_DopeSheetLevelObj::PurgeForDelete() {}

void AS_DopeSheetLevelObj::DeleteAllFiles() {}

bool AS_DopeSheetLevelObj::CanBeSelectedParent()
{
    switch (m_type.GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::ePeg:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::eSkeleton:
        return true;
    default:
        return false;
    }
}

void AS_DopeSheetLevelObj::CloneCore(AS_DopeSheetLevelObj* target) const
{
    if (!target)
        return;
    target->m_annotation = m_annotation;
    target->m_root = m_root;
}
