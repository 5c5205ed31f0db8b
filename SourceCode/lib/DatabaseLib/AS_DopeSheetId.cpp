#include "AS_DopeSheetId.h"

#include "CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, AS_DopeSheetId const& id)
{
    return store << id.GetId();
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DopeSheetId& id)
{
    int value = -1;
    store >> value;
    id.SetId(value);
    return store;
}

CPersistentStore& operator<<(CPersistentStore& store, DopeSheetLevelId const& id)
{
    return store << id.GetId();
}

CPersistentStore& operator>>(CPersistentStore& store, DopeSheetLevelId& id)
{
    int value = -1;
    store >> value;
    id.SetId(value);
    return store;
}
