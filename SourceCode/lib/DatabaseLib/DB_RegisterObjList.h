#pragma once
// The per-stream table through which an object shared by several owners is written once and referenced
// afterwards. Index 0 stands for the null pointer on both sides; real objects get 1, 2, 3 ... in the order in
// which their storing (or loading) completes, so writer and reader agree as long as they walk the same
// sequence.

#include <algorithm>
#include <cstddef>
#include <map>
#include <vector>

class CPersistentObjBase;
class CPersistentStore;

class DB_RegisterObjList
{
public:
    // The markers before a shared object: only the index of an earlier copy follows, or its full form.
    static constexpr unsigned short kReference = 0;
    static constexpr unsigned short kFullObject = 1;

    DB_RegisterObjList();

    // First time: the 16-bit 1, the typed object, then registration. Afterwards (and for null): the 16-bit 0
    // and the 32-bit index. An object whose class has no stored form fails with a DB_Exception before
    // anything is written: a marker without the object after it could not be read back.
    void StoreRegisteredObj(CPersistentObjBase* object, CPersistentStore& store);
    // Reads what StoreRegisteredObj wrote; answers the new or already loaded object, null for index 0 or an
    // index that names nothing loaded.
    CPersistentObjBase* LoadRegisteredObj(CPersistentStore& store);
    CPersistentObjBase* LoadRegisteredObjReference(CPersistentStore& store);

    // The marker half of the first, for callers that write the object themselves (see
    // CPersistentStore::BeginStoreShared); the store reads the markers itself
    // (CPersistentStore::BeginLoadShared).
    bool BeginStoreShared(CPersistentObjBase const* object, CPersistentStore& store);

    // Answers the new number of entries minus one; an address already present keeps its index.
    unsigned int RegisterStore(void* object);
    // Answers the new entry's index.
    unsigned int RegisterLoad(void* object)
    {
        m_loaded.push_back(object);
        return static_cast<unsigned int>(m_loaded.size() - 1);
    }
    // Room for `more` loads to come (a reader that knows how many shared objects may follow), grown at least
    // twofold so that many small reservations still copy the table only a few times.
    void ReserveLoads(std::size_t more)
    {
        std::size_t const needed = m_loaded.size() + more;
        if (needed > m_loaded.capacity())
            m_loaded.reserve(std::max(needed, 2 * m_loaded.capacity()));
    }
    void* GetRegisteredObj(unsigned int index) const
    {
        return index < m_loaded.size() ? m_loaded[index] : nullptr;
    }
    bool ReplaceRegisteredObject(unsigned int index, void* object);
    bool GetRegisteredIdStore(void* object, unsigned int& index) const;
    bool GetRegisteredIdLoad(void* object, unsigned int& index) const;
    bool IsRegistered(void* object) const;
    void Clear();

private:
    std::map<void*, unsigned int> m_stored;
    std::vector<void*> m_loaded;
};
