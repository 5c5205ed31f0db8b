#include "AS_DrawingKey.h"

#include "CPersistentStore.h"

bool operator<(AS_DrawingKey const& a, AS_DrawingKey const& b)
{
    if (a.m_scene != b.m_scene)
        return a.m_scene < b.m_scene;
    if (a.m_level != b.m_level)
        return a.m_level < b.m_level;
    return a.m_drawing < b.m_drawing;
}

bool operator==(AS_DrawingKey const& a, AS_DrawingKey const& b)
{
    return a.m_scene == b.m_scene && a.m_level == b.m_level && a.m_drawing == b.m_drawing && a.m_id == b.m_id;
}

CPersistentStore& operator<<(CPersistentStore& store, AS_DrawingKey const& key)
{
    // Written as the store's version reads it back: the id from version 59 on, then from version 64 on a
    // reserved word that is always 0.
    store << key.m_scene << key.m_level << key.m_drawing;
    if (store.GetFileVersion() > 58)
        store << key.m_id;
    if (store.GetFileVersion() >= 64)
        store << 0;
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, AS_DrawingKey& key)
{
    store >> key.m_scene >> key.m_level >> key.m_drawing;
    if (store.GetFileVersion() > 58)
        store >> key.m_id;
    if (store.GetFileVersion() >= 64)
    {
        int reserved = 0;
        store >> reserved;
    }
    return store;
}
