#include "AS_LevelIds.h"

#include "CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, DopeSheetDrawingId const& id)
{
    return store << id.GetId();
}

CPersistentStore& operator>>(CPersistentStore& store, DopeSheetDrawingId& id)
{
    int value = -1;
    store >> value;
    id.SetId(value);
    return store;
}
