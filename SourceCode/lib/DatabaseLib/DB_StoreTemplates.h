#pragma once
// Containers of stored objects and deep copies through a memory stream.

#include "AS_DopeSheetId.h"
#include "CPersistentObjBase.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class DB_ColorContext;

// Each element read back takes at least its 16-bit type id, which bounds a stored element count.
inline constexpr unsigned long long kDB_MinTypedObjectBytes = 2;

// The count as a 32-bit number, then each element as a typed object (type id and data).
template <class T> void DB_StoreDynamicVector(CPersistentStore& store, std::vector<T*> const& elements)
{
    store << static_cast<unsigned int>(elements.size());
    for (T* element : elements)
        store.StoreObject(element);
}

// Appends each stored element, null where it is of another class than T.
template <class T> void DB_LoadDynamicVector(CPersistentStore& store, std::vector<T*>& elements)
{
    int count = 0;
    store >> count;
    if (count < 0)
        store.FailPastEnd();
    store.RequireBytes(static_cast<unsigned long long>(count) * kDB_MinTypedObjectBytes);
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        T* element = dynamic_cast<T*>(object.get());
        if (element)
            object.release();
        elements.push_back(element);
    }
}

// The count as a 32-bit number, then each element's own fields without a type id: the reader knows the class.
template <class T> void DB_StoreVector(CPersistentStore& store, std::vector<T*> const& elements)
{
    store << static_cast<unsigned int>(elements.size());
    for (T* element : elements)
        element->Store(store);
}

// For each stored entry, its key by the key's own stream operator and a typed object; the entry is set when
// the object is a V and discarded otherwise.
template <class K, class V, class C, class A>
void DB_LoadDynamicMap(CPersistentStore& store, std::map<K, V*, C, A>& map)
{
    int count = 0;
    store >> count;
    if (count < 0)
        store.FailPastEnd();
    store.RequireBytes(static_cast<unsigned long long>(count) * kDB_MinTypedObjectBytes);
    // A key repeated in the stream replaces the value loaded for it here; that earlier value is ours to
    // release.
    std::set<K, C> loadedKeys;
    for (int i = 0; i < count; ++i)
    {
        K key{};
        store >> key;
        std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
        V* value = dynamic_cast<V*>(object.get());
        if (!value)
            continue;
        object.release();
        auto const it = map.find(key);
        if (it != map.end() && loadedKeys.count(key))
            delete it->second;
        map[key] = value;
        loadedKeys.insert(key);
    }
}

// A deep copy: the source is written to a memory stream by a self-contained store with the given colour
// context and read back by a second one; copy is null when the source is null or the object read is of
// another class.
template <class T>
void DB_CopyObject(T const* source, T*& copy, DB_ColorContext* palettes, AS_DopeSheetId const& scene)
{
    copy = nullptr;
    if (!source)
        return;
    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out.SetColorContext(palettes, scene);
        out.StoreObject(source);
    }
    memory.Reset();
    CPersistentStore in(&memory, true);
    in.SetColorContext(palettes, scene);
    std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
    copy = dynamic_cast<T*>(object.get());
    if (copy)
        object.release();
}
