#pragma once
// The element list of the payload containers: each element with the flag whether the list deletes it, in
// order of addition, and the stored form "count, then per element an absent byte and the typed object".

#include "CPersistentObjBase.h"

#include <memory>
#include <vector>

class CPersistentStore;

// Loads one typed object of the drag payload classes; anything else fails with the unexpected-data error,
// so that bytes from another process can only ever build payload objects.
CPersistentObjBase* DD_LoadPayloadObject(CPersistentStore& store);

// Loads one typed object that must be of class T; anything else fails with the unexpected-data error.
template <class T> T* DD_LoadTypedObject(CPersistentStore& store);

template <class T> class DD_OwnedList
{
public:
    DD_OwnedList() = default;
    DD_OwnedList(DD_OwnedList const&) = delete;
    DD_OwnedList& operator=(DD_OwnedList const&) = delete;
    ~DD_OwnedList() { Clear(); }

    void Add(T* element, bool owned) { m_entries.push_back({element, owned}); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    T* Get(unsigned int index) const { return index < m_entries.size() ? m_entries[index].element : nullptr; }
    // Sets the flag of one element (of a null element only when nullOwnable) and answers the element.
    T* ChangeOwnership(unsigned int index, bool owned, bool nullOwnable)
    {
        if (index >= m_entries.size())
            return nullptr;
        Entry& entry = m_entries[index];
        if (entry.element || nullOwnable)
            entry.owned = owned;
        return entry.element;
    }
    void Clear()
    {
        for (Entry const& entry : m_entries)
            if (entry.owned)
                delete entry.element;
        m_entries.clear();
    }

    void Store(CPersistentStore& store) const;
    // Appends the elements read; loaded elements are owned. Read whole before any is kept.
    template <class Loader> void Load(CPersistentStore& store, Loader load);

private:
    struct Entry
    {
        T* element;
        bool owned;
    };
    std::vector<Entry> m_entries;
};

#include "CPersistentStore.h"

template <class T> T* DD_LoadTypedObject(CPersistentStore& store)
{
    std::unique_ptr<CPersistentObjBase> object(store.LoadDynamic());
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        store.ThrowUnexpectedData();
    object.release();
    return typed;
}

template <class T> void DD_OwnedList<T>::Store(CPersistentStore& store) const
{
    store << static_cast<unsigned int>(m_entries.size());
    for (Entry const& entry : m_entries)
    {
        store << (entry.element == nullptr);
        if (entry.element)
            store.StoreObject(entry.element);
    }
}

template <class T> template <class Loader> void DD_OwnedList<T>::Load(CPersistentStore& store, Loader load)
{
    // Every element is at least its absent byte.
    unsigned int const count = store.ReadCount(1);
    std::vector<std::unique_ptr<T>> read;
    read.reserve(count);
    for (unsigned int i = 0; i < count; ++i)
    {
        bool absent = false;
        store >> absent;
        read.emplace_back(absent ? nullptr : load(store));
    }
    for (auto& element : read)
    {
        bool const present = element != nullptr;
        m_entries.push_back({element.release(), present});
    }
}
