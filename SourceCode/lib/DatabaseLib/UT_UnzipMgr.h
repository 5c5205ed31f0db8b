#pragma once
// The unzip cache: before the document layer opens a zipped project of a
// sibling product it asks here for a folder holding the unpacked contents.
// Each archive is unpacked once into its own folder "UnzipCache/<uuid>/" of
// the program's temporary folder and the folder is handed out again while
// the archive is unchanged; the cache is removed when the application quits.
//
// "Unchanged" means the same modification time to the nanosecond, the same
// size and the same file: an archive replaced within one second is unpacked
// again. GUI thread only.

#include "UT_String.h"

#include <QObject>

#include <cstdint>
#include <map>
#include <vector>

class UT_UnzipMgr : public QObject
{
public:
    // What identifies one state of an archive on disk; all zero when it
    // cannot be read.
    struct FileStamp
    {
        long long seconds = 0;
        long long nanoseconds = 0;
        long long size = 0;
        unsigned long long device = 0;
        unsigned long long node = 0;

        bool operator==(FileStamp const&) const = default;
    };

    struct CacheEntry
    {
        // Seconds since 1970 (UTC) of the archive's modification when it was
        // unpacked; 0 when it could not be read.
        std::uint32_t modificationTime = 0;
        FileStamp stamp;
        // The cache folder, ending in "/".
        UT_String folder;
    };

    // Made on first use, which clears the cache (see ClearCache).
    static UT_UnzipMgr* GetInstance();
    // The manager when it exists, else null; never makes one.
    static UT_UnzipMgr* Existing();

    // The folder holding the unpacked archive, ending in "/", or the empty
    // string after a line on the debug stream. A changed archive, or
    // refresh, unpacks anew into a new folder. An archive that does not exist
    // gives an empty new folder. Throws std::runtime_error from UnZip.
    UT_String GetUnzipDir(UT_String const& archive, bool refresh);

    // Seconds since 1970 (UTC) of a readable regular file's modification; 0
    // otherwise.
    static std::uint32_t GetLastModificationUTCTime(UT_String const& path);
    // The program's temporary folder and "UnzipCache/".
    static UT_String GetCacheRoot();
    // A new folder path in the cache root (not created).
    static UT_String GetNextCacheFolder();

    // Deletes the archive's folder and forgets it.
    void ClearCacheEntry(UT_String const& archive);
    // Deletes the whole cache root when no other copy of the program runs,
    // otherwise only this run's folders; then forgets every entry. Links
    // inside are removed as links, never followed.
    void ClearCache();
    // At quitting: clears and deletes the manager.
    void OnAppClosing();

    // The entry of an archive, or null.
    CacheEntry const* FindEntry(UT_String const& archive) const;

private:
    UT_UnzipMgr();
    ~UT_UnzipMgr() override;

    static FileStamp StampOf(UT_String const& path);

    std::map<UT_String, CacheEntry> m_entries;
    // Folders made for archives whose unpacking failed: this run's too.
    std::vector<UT_String> m_orphans;
};
