#include "UT_CacheablePtr.h"

#include "DB_Exception.h"
#include "DB_File.h"
#include "DatabaseLibLogging.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"
#include "UT_CacheClock.h"
#include "UT_MessageHandler.h"
#include "UT_SimpleCacheMgr.h"

#include <QDateTime>
#include <QDebug>

#include <exception>

namespace
{

// Marks the pointer persistent while it lives, so that nothing reached from
// a write or a load hands the same object to the cache again; the flag is
// restored even when the object throws.
class PersistentScope
{
public:
    explicit PersistentScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    PersistentScope(PersistentScope const&) = delete;
    PersistentScope& operator=(PersistentScope const&) = delete;
    ~PersistentScope() { m_flag = m_saved; }

private:
    bool& m_flag;
    bool m_saved;
};

} // namespace

UT_CacheablePtrRefBase::~UT_CacheablePtrRefBase() = default;

UT_ReferencedPtrBase::~UT_ReferencedPtrBase() = default;

void UT_ReferencedPtrBase::ReleaseRef() const
{
    if (m_refCount <= 0)
        return;
    if (--m_refCount == 0)
        NoMoreRef();
}

// ---------------------------------------------------------------- life

UT_CacheablePtrBase::UT_CacheablePtrBase(UT_CacheableObj* object, unsigned int size, bool owned,
                                         bool persistent)
{
    Take(object, size, owned, persistent);
    m_timestamp = UT_CacheNow();
}

UT_CacheablePtrBase::~UT_CacheablePtrBase()
{
    UT_CacheablePtrBase::Reset();
}

void UT_CacheablePtrBase::Take(UT_CacheableObj* object, unsigned int size, bool owned, bool persistent)
{
    m_object = object;
    m_size = size;
    m_owned = owned;
    m_persistent = owned ? persistent : true;
    m_usesSingleFile = false;
    m_storePending = false;
    m_pendingPath.clear();
    ++m_changeCount;
}

void UT_CacheablePtrBase::AssignObject(UT_CacheableObj* object, unsigned int size, bool owned,
                                       bool persistent)
{
    Reset();
    Take(object, size, owned, persistent);
    m_timestamp = UT_CacheNow();
}

void UT_CacheablePtrBase::Reset()
{
    {
        // Dropping the memory cache's reference must not write out an object
        // that is about to go.
        PersistentScope const quiet(m_persistent);
        if (UT_Cache* cache = UT_Cache::Existing())
            cache->Removed(this);
        UT_SimpleCacheMgr::Instance()->Removed(m_id);
    }
    if (m_owned)
        delete m_object;
    m_object = nullptr;
    m_size = 0;
    m_storePending = false;
    m_pendingPath.clear();
    m_usesSingleFile = false;
    m_timestamp = UT_CacheNow();
    ++m_changeCount;
}

// ---------------------------------------------------------------- access

UT_CacheableObj const* UT_CacheablePtrBase::p() const
{
    Restore();
    BeingUsed();
    return m_object;
}

UT_CacheableObj* UT_CacheablePtrBase::p()
{
    Restore();
    BeingUsed();
    BeingModified();
    return m_object;
}

void UT_CacheablePtrBase::BeingModified() const
{
    ++m_changeCount;
}

void UT_CacheablePtrBase::BeingUsed() const {}

void UT_CacheablePtrBase::NoMoreRef() const
{
    if (m_persistent || !m_object)
        return;
    // Called from a reference's destructor, which cannot throw: a failed
    // write is reported, and the object keeps its data in memory.
    try
    {
        ReleaseMemory();
    }
    catch (DB_Exception const& error)
    {
        UT_ErrorMessage(error.GetMessage());
    }
    catch (std::exception const& error)
    {
        UT_ErrorMessage(UT_String(error.what()));
    }
}

UT_CacheablePtrRefBase* UT_CacheablePtrBase::CreateRef() const
{
    Restore();
    return new UT_CacheablePtrRef<UT_CacheableObj>(this);
}

void UT_CacheablePtrBase::GetRefBase(UT_CacheablePtrRef<UT_CacheableObj>& ref, bool registerUse) const
{
    Restore();
    ref = this;
    if (!m_persistent && registerUse)
        UT_SimpleCacheMgr::Instance()->ReferenceIsUsed(Type(), this);
}

void UT_CacheablePtrBase::ReleaseMemory() const
{
    if (!m_persistent)
        UT_Cache::Instance()->StoreInCache(const_cast<UT_CacheablePtrBase*>(this));
}

void UT_CacheablePtrBase::Restore() const
{
    if (!m_persistent && m_object && m_object->NeedsRestore())
        UT_Cache::Instance()->LoadFromCache(const_cast<UT_CacheablePtrBase*>(this));
}

void UT_CacheablePtrBase::FreeUpRAM() const
{
    if (!m_persistent && m_object)
        m_object->FreeMemory();
}

// ---------------------------------------------------------------- files

unsigned int UT_CacheablePtrBase::StoreToCache(UT_String& path)
{
    m_storePending = true;
    m_pendingPath = path;
    unsigned int const result = DeferredStoreToCache();
    path = m_pendingPath;
    return result;
}

unsigned int UT_CacheablePtrBase::DeferredStoreToCache()
{
    if (!m_storePending)
    {
        qCDebug(lcDatabaseLib) << "No need to delete, object was reloaded";
        return 0;
    }
    m_storePending = false;
    unsigned int result = 0;
    {
        PersistentScope const busy(m_persistent);
        qCDebug(lcDatabaseLib) << "DeferredStoreToCache: Starting free" << static_cast<void const*>(this)
                               << m_pendingPath.ToQString();
        if (m_object && !m_pendingPath.empty())
            result = m_object->FreeMemoryToFile(m_pendingPath);
        qCDebug(lcDatabaseLib) << "DeferredStoreToCache: Done free" << static_cast<void const*>(this);
    }
    return result;
}

void UT_CacheablePtrBase::CancelPendingStore()
{
    if (m_storePending)
        qCDebug(lcDatabaseLib) << "LoadFromCache: Cancel deletion";
    m_storePending = false;
    m_pendingPath.clear();
}

void UT_CacheablePtrBase::LoadFromCache(UT_String const& path, unsigned int number)
{
    CancelPendingStore();
    PersistentScope const busy(m_persistent);
    qCDebug(lcDatabaseLib) << "LoadFromCache: Loading from disk";
    if (m_object)
        m_object->Load(path, number);
    qCDebug(lcDatabaseLib) << "LoadFromCache: Done load";
}

void UT_CacheablePtrBase::LoadSingleFileFromCache(DB_File* file)
{
    if (!m_usesSingleFile)
        return;
    CancelPendingStore();
    PersistentScope const busy(m_persistent);
    qCDebug(lcDatabaseLib) << "LoadFromCache: Loading from disk";
    if (m_object)
        m_object->LoadUsingSingleFile(file);
    qCDebug(lcDatabaseLib) << "LoadFromCache: Done load";
}

unsigned int UT_CacheablePtrBase::WriteFileWithoutFreeing(UT_String& path)
{
    if (!m_object || path.empty())
        return 0;
    return m_object->WriteFile(path);
}

unsigned int UT_CacheablePtrBase::WriteUsingSingleFileWithoutFreeing(DB_File* file)
{
    if (!m_object || !file || !file->GetStreamSpec().IsFile())
        return 0;
    m_usesSingleFile = true;
    return m_object->WriteUsingSingleFile(file);
}

void UT_CacheablePtrBase::RemovedFromCache(UT_String const& path)
{
    if (m_object)
        m_object->RemovedFromCache(path);
}

// ---------------------------------------------------------------- locations

void UT_CacheablePtrBase::SetCacheFilePath(UT_String const& path, bool isTemporary)
{
    if (!m_persistent)
        UT_Cache::Instance()->SetPathForCacheObject(this, path, isTemporary);
}

bool UT_CacheablePtrBase::MoveCachedFile(UT_String const& path)
{
    if (m_persistent)
        return false;
    return UT_Cache::Instance()->MoveCacheObjectFile(this, path);
}

bool UT_CacheablePtrBase::IsCachedInFile() const
{
    return UT_Cache::Instance()->CachedFileExists(this);
}

UT_String UT_CacheablePtrBase::GetCachedFilePath() const
{
    return UT_Cache::Instance()->GetCachedFilePath(this);
}

UT_String UT_CacheablePtrBase::GetProjectFilePath() const
{
    return UT_Cache::Instance()->GetProjectFilePath(this);
}

UT_String UT_CacheablePtrBase::GetTemporaryFilePath() const
{
    return UT_Cache::Instance()->GetTemporaryFilePath(this);
}

void UT_CacheablePtrBase::SetPersistent(bool persistent)
{
    m_persistent = m_owned ? persistent : true;
}

UT_String UT_CacheablePtrBase::GetFilePath(UT_String const& base) const
{
    return m_object ? m_object->GetFilePath(base) : UT_String();
}
