#pragma once
// The base of every large object that a cacheable pointer may move out of
// memory and back: bitmap pixel buffers, renderer shaders and textures. What
// an object writes into its files is its own format; the cache only decides
// when and where.

#include "UT_String.h"

class DB_File;

class UT_CacheableObj
{
public:
    virtual ~UT_CacheableObj();

    // Writes the data to path (see WriteFile), then frees the memory. Returns
    // the number handed back to Load.
    virtual unsigned int FreeMemoryToFile(UT_String& path) = 0;
    // Writes the data to path and keeps it in memory. The object may change
    // path (for example its extension) to the file it really wrote. Returns a
    // number the object wants back when it loads.
    virtual unsigned int WriteFile(UT_String& path) = 0;
    // Appends the data at the end of the kind's shared file, remembering
    // where it starts. Returns a number as WriteFile.
    virtual unsigned int WriteUsingSingleFile(DB_File* file) = 0;
    // Bytes held in memory, for the memory budget.
    virtual unsigned int Size() const = 0;
    // Drops the data from memory.
    virtual unsigned int FreeMemory() = 0;
    // Reads the data back from a file that WriteFile wrote.
    virtual void Load(UT_String const& path, unsigned int number) = 0;
    // Reads the data back from the shared file at the remembered place.
    virtual void LoadUsingSingleFile(DB_File* file) = 0;
    // True while the data is out of memory.
    virtual bool NeedsRestore() const = 0;
    // The cache forgot the object whose data was at path.
    virtual void RemovedFromCache(UT_String const& path) const = 0;
    // The object's own file name derived from a base name; the base itself
    // unless the object prefers another.
    virtual UT_String GetFilePath(UT_String const& base) const;
};
