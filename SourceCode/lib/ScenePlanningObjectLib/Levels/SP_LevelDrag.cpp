#include "SP_LevelDrag.h"

#include "AS_DopeSheetLevelObj.h"
#include "CPersistentStore.h"

namespace
{
// The lock travels from this version on.
constexpr int kLockVersion = 57;
} // namespace

void SP_StoreDragProperties(AS_DopeSheetLevelObj const& level, CPersistentStore& store)
{
    store << level.GetLevelId() << level.GetLevelName() << level.GetCommonLevelId() << level.GetAnnotation();
    if (store.GetFileVersion() >= kLockVersion)
        store << level.IsScenePlanningLocked();
}

void SP_SkipDragHeader(CPersistentStore& store)
{
    DopeSheetLevelId id;
    UT_String name;
    AS_CommonLevelId common;
    store >> id >> name >> common;
}

void SP_DropDragProperties(AS_DopeSheetLevelObj& level, CPersistentStore& store, bool apply)
{
    UT_String annotation;
    store >> annotation;
    if (apply)
        level.SetAnnotation(annotation);
    if (store.GetFileVersion() >= kLockVersion)
    {
        bool locked = false;
        store >> locked;
        if (apply)
            level.SetScenePlanningLock(locked);
    }
}
