#pragma once
// The disk side of the object cache. When a large object's memory is released
// its data is written to a cache file in this run's private folder
// "CurrentProjectCache/<uuid>/" of the program's temporary folder, and read
// back on the next use. The cache remembers for every object where its data
// lies (the temporary file or a file inside the project) and removes its
// folder when the application quits.
//
// An object's file counts as current only when it was written at the object's
// present change count and still exists, so an object is never freed while
// its latest edits are only in memory, and a changed object is never handed
// out (to a save) with an old file. Edits always go to the private folder:
// a file inside the project changes only when the project is saved.
//
// GUI thread only.

#include "UT_String.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <memory>

class DB_File;
class UT_CacheablePtrInterface;

class UT_Cache : public QObject
{
public:
    // Kinds of cached object (32-bit).
    enum eType : std::int32_t
    {
        eBitmapBuffer = 1,
        eShader = 2,
        eCGImage = 3
    };

    // What the cache knows about one stored object.
    struct UT_CachedObjInfo
    {
        // The value returned by the object's last write, handed back when it loads.
        unsigned int number = 0;
        // The file that holds the object's data now.
        UT_String currentPath;
        // The file inside the project folder, once one was set.
        UT_String projectPath;
        // The object's file in the private cache folder.
        UT_String temporaryPath;
        // Seconds since 1970 of the last write; 0 while never written.
        unsigned int time = 0;
        // Whether the current file holds the object's data as of writtenChange.
        bool written = false;
        std::uint64_t writtenChange = 0;
    };

    // The open shared file of one kind and the last write into it.
    struct UT_SingleFileObj
    {
        std::unique_ptr<DB_File> file;
        UT_CachedObjInfo info;
    };

    // The cache, made on first use (which clears the folders, see ClearCache).
    static UT_Cache* Instance();
    // The cache when it exists, else null; never makes one.
    static UT_Cache* Existing();

    // The program's temporary folder and "CurrentProjectCache/".
    static UT_String GetGeneralCacheFolder();
    // The general folder, this run's folder name and "/".
    UT_String GetPrivateCacheFolder() const;
    // A new file name "<private folder><uuid>.cc", creating the folders (mode
    // 0700) when needed; empty when they cannot be made.
    UT_String GetNextCacheFileName();
    // Deletes this run's folder when another copy runs, else the whole
    // general folder with the leftovers of earlier runs. Links inside are
    // removed as links, never followed.
    void ClearCache();
    // At quitting: closes the shared files, clears, and deletes the cache.
    void OnAppClosing();

    // The object's memory is being released: writes it unless its file is
    // current, then frees it. An object whose data cannot be written stays
    // in memory.
    void StoreInCache(UT_CacheablePtrInterface* obj);
    // Writes the object's data to its cache file (or appends it to the kind's
    // shared file) and keeps it in memory; a current file is not rewritten.
    void WriteFileInCacheWithoutFreeing(UT_CacheablePtrInterface* obj, bool useSingleFile);
    // Appends the object's data to the kind's shared file, starting a new
    // file when there is none or it vanished; throws DB_Exception (E1047)
    // when that file cannot be opened.
    void WriteUsingSingleFileInCacheWithoutFreeing(UT_CacheablePtrInterface* obj);
    void LoadFromCache(UT_CacheablePtrInterface* obj);
    // Records a new location of the object's data: a temporary file or a file
    // inside the project.
    void SetPathForCacheObject(UT_CacheablePtrInterface* obj, UT_String const& path, bool isTemporary);
    // Moves or copies the object's current file to path; true on success.
    bool MoveCacheObjectFile(UT_CacheablePtrInterface* obj, UT_String const& path);
    bool CachedFileExists(UT_CacheablePtrInterface const* obj) const;
    UT_String GetCachedFilePath(UT_CacheablePtrInterface const* obj) const;
    UT_String GetProjectFilePath(UT_CacheablePtrInterface const* obj) const;
    // Made (as a new name) when the object has none yet.
    UT_String GetTemporaryFilePath(UT_CacheablePtrInterface const* obj);
    // Forgets the object; its file stays on disk.
    void Removed(UT_CacheablePtrInterface* obj);
    // Closes and deletes the kind's shared file.
    void RemoveSingleFile(eType type);
    // The temporary path recorded for the current path of a forgotten object,
    // or path itself.
    UT_String GetDeletedEntryTempPath(UT_String const& path) const;
    // Drops that record; true when there was one.
    bool ClearDeletedEntryTempPath(UT_String const& path);

    // The record of an object (by kind for objects in a shared file), or null.
    UT_CachedObjInfo const* FindRecord(UT_CacheablePtrInterface const* obj) const;

private:
    UT_Cache();
    ~UT_Cache() override;

    // Where a write of a changed object goes: its private file, never a file
    // inside the project.
    UT_String WritePathFor(UT_CacheablePtrInterface const* obj, UT_CachedObjInfo& info);
    // Writes the object to its private file unless that file already holds
    // its current data; `freeing` also lets the object give up its memory.
    void WriteOwnFile(UT_CacheablePtrInterface* obj, bool freeing);
    bool IsCurrent(UT_CacheablePtrInterface const* obj, UT_CachedObjInfo const& info) const;
    bool IsSingleFileCurrent(UT_CacheablePtrInterface const* obj) const;

    UT_String m_privateFolderName;
    std::map<int, UT_SingleFileObj> m_singleFiles;
    std::map<std::int64_t, UT_CachedObjInfo> m_objects;
    // The change count at which each object last appended to a shared file,
    // and that file: a shared file made anew no longer holds older appends.
    struct SingleFileWrite
    {
        std::uint64_t change = 0;
        UT_String path;
    };
    std::map<std::int64_t, SingleFileWrite> m_singleFileWrites;
    std::map<UT_String, UT_String> m_deletedEntries;
};
