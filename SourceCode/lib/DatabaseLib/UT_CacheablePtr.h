#pragma once
// The holder of every large object that may leave memory (bitmap pixel
// buffers, renderer shaders). Code that needs the object takes a counted
// reference (UT_CacheablePtrRef); while one exists the object stays loaded.
// When the last reference goes, a non-persistent object is handed to the disk
// cache (UT_Cache), which writes it out and frees it; the next access reloads
// it transparently. The memory cache (UT_SimpleCacheMgr) keeps references to
// recently used objects within a budget per kind.
//
// Every writable access (p(), a reference's get() or operator->, and the
// release of a reference through which the object was reached that way)
// counts as a change, so the cache rewrites the object's file before freeing it again.
// Code that edits the object through a pointer it kept must hold a reference
// across its edits, or call MarkModified afterwards.
//
// GUI thread only; counts are plain.

#include "UT_CacheableObj.h"
#include "UT_CacheablePtrInterface.h"
#include "UT_Id.h"
#include "UT_String.h"

#include <cstdint>

class DB_File;
template <class T> class UT_CacheablePtrRef;

// The common base of all references, so that the memory cache can hold
// references to objects of every kind.
class UT_CacheablePtrRefBase
{
public:
    virtual ~UT_CacheablePtrRefBase();
};

// A pointer that counts the references to it.
class UT_ReferencedPtrBase
{
public:
    virtual ~UT_ReferencedPtrBase();
    virtual UT_CacheableObj const* p() const = 0;
    virtual UT_CacheableObj* p() = 0;
    virtual void BeingModified() const = 0;
    virtual void BeingUsed() const = 0;
    // Called when the last reference goes.
    virtual void NoMoreRef() const = 0;

    int GetRefCount() const { return m_refCount; }
    void AddRef() const { ++m_refCount; }
    // Calls NoMoreRef when the count falls from 1 to 0.
    void ReleaseRef() const;

protected:
    mutable int m_refCount = 0;
};

// Everything of the cacheable pointer that does not depend on the object's
// class; UT_CacheablePtr<T> adds the typed access.
class UT_CacheablePtrBase : public UT_ReferencedPtrBase, public UT_CacheablePtrInterface
{
public:
    UT_CacheablePtrBase(UT_CacheablePtrBase const&) = delete;
    UT_CacheablePtrBase& operator=(UT_CacheablePtrBase const&) = delete;
    // Forgets the object (see Reset).
    ~UT_CacheablePtrBase() override;

    // Restores the object when it is out of memory and returns it.
    UT_CacheableObj const* p() const override;
    // The same, counted as a change.
    UT_CacheableObj* p() override;
    void BeingModified() const override;
    void BeingUsed() const override;
    void NoMoreRef() const override;

    UT_Id Id() const override { return m_id; }
    unsigned int timestamp() const override { return m_timestamp; }
    unsigned int Size() const override { return m_size; }
    std::uint64_t ChangeCount() const override { return m_changeCount; }
    UT_CacheablePtrRefBase* CreateRef() const override;
    // Tells both caches that the object is gone, deletes it when owned and
    // holds nothing afterwards.
    void Reset() override;
    unsigned int StoreToCache(UT_String& path) override;
    unsigned int DeferredStoreToCache() override;
    void LoadFromCache(UT_String const& path, unsigned int number) override;
    void LoadSingleFileFromCache(DB_File* file) override;
    unsigned int WriteFileWithoutFreeing(UT_String& path) override;
    unsigned int WriteUsingSingleFileWithoutFreeing(DB_File* file) override;
    void RemovedFromCache(UT_String const& path) override;
    void SetCacheFilePath(UT_String const& path, bool isTemporary) override;
    bool MoveCachedFile(UT_String const& path) override;
    bool IsCachedInFile() const override;
    bool IsUsingSingleFile() const override { return m_usesSingleFile; }
    UT_String GetCachedFilePath() const override;
    UT_String GetProjectFilePath() const override;
    UT_String GetTemporaryFilePath() const override;
    // A pointer that does not own its object stays persistent.
    void SetPersistent(bool persistent) override;
    void FreeUpRAM() const override;
    UT_String GetFilePath(UT_String const& base) const override;
    // Hands the object to the disk cache (unless persistent).
    virtual void ReleaseMemory() const;
    // Reloads the object when it is out of memory (unless persistent).
    virtual void Restore() const;

    bool IsPersistent() const { return m_persistent; }
    bool IsOwned() const { return m_owned; }
    bool HasObject() const { return m_object != nullptr; }
    // Counts an edit made through a pointer kept from an earlier access.
    void MarkModified() { ++m_changeCount; }

protected:
    UT_CacheablePtrBase(UT_CacheableObj* object, unsigned int size, bool owned, bool persistent);

    // Reset, then hold the new object as the constructor does.
    void AssignObject(UT_CacheableObj* object, unsigned int size, bool owned, bool persistent);
    // Restores when needed and lets ref refer to this pointer; a use of a
    // non-persistent object is reported to the memory cache when asked.
    void GetRefBase(UT_CacheablePtrRef<UT_CacheableObj>& ref, bool registerUse) const;
    UT_CacheableObj* Object() const { return m_object; }

private:
    void Take(UT_CacheableObj* object, unsigned int size, bool owned, bool persistent);
    // A load makes a store that has not happened yet needless.
    void CancelPendingStore();

    mutable bool m_persistent = false;
    bool m_owned = true;
    bool m_usesSingleFile = false;
    UT_CacheableObj* m_object = nullptr;
    unsigned int m_size = 0;
    unsigned int m_timestamp = 0;
    UT_Id m_id;
    bool m_storePending = false;
    UT_String m_pendingPath;
    mutable std::uint64_t m_changeCount = 0;
};

// A counted reference: the object stays in memory while it lives.
template <class T> class UT_CacheablePtrRef : public UT_CacheablePtrRefBase
{
public:
    UT_CacheablePtrRef() = default;
    explicit UT_CacheablePtrRef(UT_ReferencedPtrBase const* ptr) { Take(ptr); }
    UT_CacheablePtrRef(UT_CacheablePtrRef const& other) : UT_CacheablePtrRefBase() { Take(other.m_ptr); }
    UT_CacheablePtrRef& operator=(UT_CacheablePtrRef const& other)
    {
        if (this != &other)
            *this = static_cast<UT_ReferencedPtrBase const*>(other.m_ptr);
        return *this;
    }
    UT_CacheablePtrRef& operator=(UT_ReferencedPtrBase const* ptr)
    {
        UT_ReferencedPtrBase* const keep = const_cast<UT_ReferencedPtrBase*>(ptr);
        if (keep)
            keep->AddRef();
        Release();
        m_ptr = keep;
        m_handedOut = false;
        return *this;
    }
    ~UT_CacheablePtrRef() override { Release(); }

    // The object, or null without a pointer; counted as a change.
    T* get() const
    {
        if (!m_ptr)
            return nullptr;
        m_ptr->BeingUsed();
        m_ptr->BeingModified();
        m_handedOut = true;
        return static_cast<T*>(m_ptr->p());
    }
    T* operator->() const { return get(); }
    // The object for reading only: not counted as a change, so letting the
    // reference go does not make the cache write the object again.
    T const* Read() const
    {
        if (!m_ptr)
            return nullptr;
        m_ptr->BeingUsed();
        return static_cast<T const*>(static_cast<UT_ReferencedPtrBase const*>(m_ptr)->p());
    }
    bool IsNull() const { return m_ptr == nullptr; }
    UT_ReferencedPtrBase const* GetPointer() const { return m_ptr; }

private:
    void Take(UT_ReferencedPtrBase const* ptr)
    {
        m_ptr = const_cast<UT_ReferencedPtrBase*>(ptr);
        if (m_ptr)
            m_ptr->AddRef();
    }
    void Release()
    {
        UT_ReferencedPtrBase* const ptr = m_ptr;
        m_ptr = nullptr;
        if (!ptr)
            return;
        // Edits made through the object reached from this reference are over
        // now, after any write made while it lived.
        if (m_handedOut)
            ptr->BeingModified();
        m_handedOut = false;
        ptr->ReleaseRef();
    }

    UT_ReferencedPtrBase* m_ptr = nullptr;
    mutable bool m_handedOut = false;
};

// The cacheable pointer to an object of class T (derived from
// UT_CacheableObj). s_type is the kind of T's objects, set at start-up before
// any budget is given (1 bitmap buffers, 2 shaders, 3 Core Graphics images).
template <class T> class UT_CacheablePtr : public UT_CacheablePtrBase
{
public:
    inline static int s_type = 0;

    // A non-owning pointer is always persistent: it never writes, frees or
    // reloads an object it does not own.
    explicit UT_CacheablePtr(T* object = nullptr, unsigned int size = 0, bool owned = true,
                             bool persistent = false)
        : UT_CacheablePtrBase(object, size, owned, persistent)
    {
    }
    // Forgets the object while the kind is still known.
    ~UT_CacheablePtr() override { UT_CacheablePtrBase::Reset(); }

    void Assign(T* object, unsigned int size, bool owned, bool persistent)
    {
        AssignObject(object, size, owned, persistent);
    }

    T const* p() const override { return static_cast<T const*>(UT_CacheablePtrBase::p()); }
    T* p() override { return static_cast<T*>(UT_CacheablePtrBase::p()); }
    int Type() const override { return s_type; }

    void GetRef(UT_CacheablePtrRef<T>& ref, bool registerUse) const
    {
        UT_CacheablePtrRef<UT_CacheableObj> base;
        GetRefBase(base, registerUse);
        ref = base.GetPointer();
    }
};
