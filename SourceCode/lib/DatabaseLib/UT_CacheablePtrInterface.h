#pragma once
// How the object cache sees a cacheable pointer (UT_CacheablePtr): the
// pointer's identity, size and change count, and the operations that move its
// object between memory and files.

#include "UT_Id.h"
#include "UT_String.h"

#include <cstdint>

class DB_File;
class UT_CacheablePtrRefBase;

class UT_CacheablePtrInterface
{
public:
    // A new counted reference that keeps the object loaded (reloads it first
    // when needed). The caller owns it.
    virtual UT_CacheablePtrRefBase* CreateRef() const = 0;
    virtual UT_Id Id() const = 0;
    // Seconds since 1970 of the last assignment or reset.
    virtual unsigned int timestamp() const = 0;
    // The kind of object (UT_Cache::eType).
    virtual int Type() const = 0;
    virtual void Reset() = 0;
    virtual unsigned int Size() const = 0;
    // Writes the data to path and frees the memory; may change path.
    virtual unsigned int StoreToCache(UT_String& path) = 0;
    virtual unsigned int DeferredStoreToCache() = 0;
    virtual void LoadFromCache(UT_String const& path, unsigned int number) = 0;
    virtual void LoadSingleFileFromCache(DB_File* file) = 0;
    // Writes the data to path and keeps it in memory; may change path.
    virtual unsigned int WriteFileWithoutFreeing(UT_String& path) = 0;
    virtual unsigned int WriteUsingSingleFileWithoutFreeing(DB_File* file) = 0;
    virtual void RemovedFromCache(UT_String const& path) = 0;
    virtual void SetCacheFilePath(UT_String const& path, bool isTemporary) = 0;
    virtual bool MoveCachedFile(UT_String const& path) = 0;
    virtual bool IsCachedInFile() const = 0;
    virtual bool IsUsingSingleFile() const = 0;
    virtual UT_String GetCachedFilePath() const = 0;
    virtual UT_String GetProjectFilePath() const = 0;
    virtual UT_String GetTemporaryFilePath() const = 0;
    virtual void SetPersistent(bool persistent) = 0;
    virtual void FreeUpRAM() const = 0;
    virtual UT_String GetFilePath(UT_String const& base) const = 0;
    // Grows whenever the object may have changed (assignment, reset, every
    // writable access). A file written at one count holds the latest data
    // only while the count stays the same; whole-second times cannot tell two
    // changes within one second apart.
    virtual std::uint64_t ChangeCount() const = 0;

protected:
    // Never deleted through this interface.
    ~UT_CacheablePtrInterface() = default;
};
