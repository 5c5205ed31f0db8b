#include "UT_Cache.h"

#include "DB_Exception.h"
#include "DB_File.h"
#include "DatabaseLibLogging.h"
#include "PL_FileSpec.h"
#include "UT_CacheClock.h"
#include "UT_CacheablePtrInterface.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MultipleInstancesUtil.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QUuid>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

char const* const kGeneralFolderName = "CurrentProjectCache/";
char const* const kCacheFileExtension = ".cc";
// The shared file of a kind carries this extension instead.
char const* const kSingleFileExtension = "rdc";

UT_Cache*& CacheSingleton()
{
    static UT_Cache* instance = nullptr;
    return instance;
}

bool FileExists(UT_String const& path)
{
    PL_FileSpec const file(path);
    return file.IsValid() && file.TestAccess(false) == 0;
}

bool SameFile(std::string const& a, std::string const& b)
{
    struct stat first;
    struct stat second;
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::int64_t Key(UT_CacheablePtrInterface const* obj)
{
    return obj->Id().AsInt64();
}

} // namespace

UT_Cache* UT_Cache::Instance()
{
    UT_Cache*& instance = CacheSingleton();
    if (!instance)
    {
        instance = new UT_Cache();
        // Cleared once the singleton is in place, so that nothing reached
        // from clearing makes a second cache.
        instance->ClearCache();
    }
    return instance;
}

UT_Cache* UT_Cache::Existing()
{
    return CacheSingleton();
}

UT_Cache::UT_Cache() : m_privateFolderName(QUuid::createUuid().toString())
{
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &UT_Cache::OnAppClosing);
}

UT_Cache::~UT_Cache() = default;

UT_String UT_Cache::GetGeneralCacheFolder()
{
    UT_String const root = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder);
    if (root.empty())
        return UT_String();
    return root + UT_String(kGeneralFolderName);
}

UT_String UT_Cache::GetPrivateCacheFolder() const
{
    UT_String const general = GetGeneralCacheFolder();
    if (general.empty())
        return UT_String();
    return general + m_privateFolderName + UT_String("/");
}

UT_String UT_Cache::GetNextCacheFileName()
{
    // Both folders only this user may enter, refused when something other
    // than our own real folder sits under the name.
    if (PL_FileSpec::CreatePrivateFolder(PL_FileSpec(GetGeneralCacheFolder())) != 0)
        return UT_String();
    UT_String const folder = GetPrivateCacheFolder();
    if (PL_FileSpec::CreatePrivateFolder(PL_FileSpec(folder)) != 0)
        return UT_String();
    return folder + UT_String(QUuid::createUuid().toString()) + UT_String(kCacheFileExtension);
}

void UT_Cache::ClearCache()
{
    UT_MultipleInstancesUtil::FolderLock const lock;
    if (UT_MultipleInstancesUtil::IsAloneUnder(lock))
        PL_FileSpec(GetGeneralCacheFolder()).Delete();
    else
        PL_FileSpec(GetPrivateCacheFolder()).Delete();
}

void UT_Cache::OnAppClosing()
{
    for (auto& [type, single] : m_singleFiles)
        single.file.reset();
    ClearCache();
    if (CacheSingleton() == this)
        CacheSingleton() = nullptr;
    delete this;
}

// ---------------------------------------------------------------- writing

bool UT_Cache::IsCurrent(UT_CacheablePtrInterface const* obj, UT_CachedObjInfo const& info) const
{
    return info.written && info.writtenChange == obj->ChangeCount() && FileExists(info.currentPath);
}

bool UT_Cache::IsSingleFileCurrent(UT_CacheablePtrInterface const* obj) const
{
    auto const single = m_singleFiles.find(obj->Type());
    if (single == m_singleFiles.end() || !single->second.file || !FileExists(single->second.info.currentPath))
        return false;
    auto const write = m_singleFileWrites.find(Key(obj));
    return write != m_singleFileWrites.end() && write->second.change == obj->ChangeCount() &&
           write->second.path == single->second.info.currentPath;
}

UT_String UT_Cache::WritePathFor(UT_CacheablePtrInterface const* obj, UT_CachedObjInfo& info)
{
    if (!info.temporaryPath.empty())
        return info.temporaryPath;
    UT_String const base = GetNextCacheFileName();
    if (base.empty())
        return UT_String();
    info.temporaryPath = obj->GetFilePath(base);
    return info.temporaryPath;
}

void UT_Cache::StoreInCache(UT_CacheablePtrInterface* obj)
{
    if (!obj)
        return;
    if (obj->IsUsingSingleFile())
    {
        if (IsSingleFileCurrent(obj))
        {
            obj->FreeUpRAM();
            return;
        }
        // Changed since its last append, or the shared file vanished: append
        // again before freeing. Without a shared file of its kind the object
        // stays in memory.
        if (m_singleFiles.count(obj->Type()) == 0)
            return;
        WriteUsingSingleFileInCacheWithoutFreeing(obj);
        if (IsSingleFileCurrent(obj))
            obj->FreeUpRAM();
        return;
    }

    WriteOwnFile(obj, true);
}

void UT_Cache::WriteOwnFile(UT_CacheablePtrInterface* obj, bool freeing)
{
    auto const found = m_objects.find(Key(obj));
    if (found != m_objects.end() && IsCurrent(obj, found->second))
    {
        if (freeing)
            obj->FreeUpRAM();
        return;
    }
    UT_CachedObjInfo info = found != m_objects.end() ? found->second : UT_CachedObjInfo();
    UT_String path = WritePathFor(obj, info);
    // Without a folder nothing can be written, and the object keeps its data.
    if (path.empty())
        return;
    // Read before writing: a change made during the write is a later one.
    std::uint64_t const change = obj->ChangeCount();
    unsigned int const number = freeing ? obj->StoreToCache(path) : obj->WriteFileWithoutFreeing(path);
    info.number = number;
    info.currentPath = path;
    info.time = UT_CacheNow();
    info.written = FileExists(path);
    info.writtenChange = change;
    m_objects[Key(obj)] = info;
}

void UT_Cache::WriteFileInCacheWithoutFreeing(UT_CacheablePtrInterface* obj, bool useSingleFile)
{
    if (!obj)
        return;
    if (useSingleFile)
    {
        WriteUsingSingleFileInCacheWithoutFreeing(obj);
        return;
    }
    WriteOwnFile(obj, false);
}

void UT_Cache::WriteUsingSingleFileInCacheWithoutFreeing(UT_CacheablePtrInterface* obj)
{
    if (!obj)
        return;
    int const type = obj->Type();
    auto single = m_singleFiles.find(type);
    if (single == m_singleFiles.end() || !single->second.file ||
        !FileExists(single->second.file->GetStreamSpec().GetFilePath()))
    {
        PL_FileSpec name(obj->GetFilePath(GetNextCacheFileName()));
        name.SetExtension(UT_String(kSingleFileExtension));
        auto file = std::make_unique<DB_File>();
        if (!file->OpenForAppend(name))
        {
            UT_String const shown = name.IsValid() ? name.GetName(true) : UT_String();
            throw DB_Exception(UT_FormatMessage(
                QCoreApplication::translate("QObject", "Unable to save in single file %S.\n[E1047]"), shown));
        }
        UT_SingleFileObj& entry = m_singleFiles[type];
        entry.file = std::move(file);
        entry.info = UT_CachedObjInfo();
        entry.info.currentPath = name.GetFilePath();
        single = m_singleFiles.find(type);
    }
    UT_SingleFileObj& entry = single->second;
    std::uint64_t const change = obj->ChangeCount();
    unsigned int const number = obj->WriteUsingSingleFileWithoutFreeing(entry.file.get());
    // The shared file is read back through the same handle, so the appended
    // bytes must reach it now.
    entry.file->Flush();
    UT_CachedObjInfo info;
    info.number = number;
    info.currentPath = entry.file->GetStreamSpec().GetFilePath();
    info.time = UT_CacheNow();
    info.written = obj->IsUsingSingleFile();
    info.writtenChange = change;
    entry.info = info;
    if (obj->IsUsingSingleFile())
        m_singleFileWrites[Key(obj)] = SingleFileWrite{change, info.currentPath};
}

// ---------------------------------------------------------------- reading

void UT_Cache::LoadFromCache(UT_CacheablePtrInterface* obj)
{
    if (!obj)
        return;
    if (obj->IsUsingSingleFile())
    {
        auto const single = m_singleFiles.find(obj->Type());
        if (single != m_singleFiles.end() && single->second.file)
            obj->LoadSingleFileFromCache(single->second.file.get());
        else
            qCDebug(lcDatabaseLib) << "No single file for this type";
        return;
    }
    auto const found = m_objects.find(Key(obj));
    if (found == m_objects.end())
    {
        qCWarning(lcDatabaseLib) << "Id not found";
        return;
    }
    // Copied: loading may call back into the cache.
    UT_CachedObjInfo const info = found->second;
    obj->LoadFromCache(info.currentPath, info.number);
}

// ---------------------------------------------------------------- locations

void UT_Cache::SetPathForCacheObject(UT_CacheablePtrInterface* obj, UT_String const& path, bool isTemporary)
{
    if (!obj || obj->IsUsingSingleFile())
        return;
    auto const found = m_objects.find(Key(obj));
    UT_CachedObjInfo info;
    if (found != m_objects.end())
        info = found->second;
    else if (!isTemporary)
    {
        UT_String const base = GetNextCacheFileName();
        if (!base.empty())
            info.temporaryPath = obj->GetFilePath(base);
    }
    // The file moved or was copied with its bytes, so whether it holds the
    // latest data is unchanged; a first record knows nothing of the file.
    info.currentPath = path;
    if (isTemporary)
        info.temporaryPath = path;
    else
        info.projectPath = path;
    m_objects[Key(obj)] = info;
}

bool UT_Cache::MoveCacheObjectFile(UT_CacheablePtrInterface* obj, UT_String const& path)
{
    if (!obj || obj->IsUsingSingleFile())
        return false;
    auto const found = m_objects.find(Key(obj));
    if (found == m_objects.end() || !FileExists(found->second.currentPath))
        return false;
    PL_FileSpec const target(path);
    if (!target.IsValid())
        return false;
    UT_CachedObjInfo& info = found->second;
    PL_FileSpec const current(info.currentPath);
    std::string const currentPath = current.GetUTF8Path();
    std::string const targetPath = target.GetUTF8Path();
    bool const same = path == info.temporaryPath;
    if (target.EntryExists())
    {
        if (same)
        {
            // Back to the private file: the current file holds the latest
            // data, so it replaces the older private copy rather than being
            // deleted in its favour. Never delete the target itself.
            if (!SameFile(currentPath, targetPath) && ::rename(currentPath.c_str(), targetPath.c_str()) != 0)
                return false;
        }
        else
        {
            // Nothing is copied over an existing file; what it holds is not
            // known to be the object's latest data.
            info.written = false;
        }
    }
    else
    {
        int const error = same ? current.Move(target) : current.Copy(target);
        if (error != 0)
            return false;
    }
    info.currentPath = target.GetFilePath();
    return true;
}

bool UT_Cache::CachedFileExists(UT_CacheablePtrInterface const* obj) const
{
    if (!obj)
        return false;
    if (obj->IsUsingSingleFile())
    {
        auto const single = m_singleFiles.find(obj->Type());
        if (single == m_singleFiles.end())
            return false;
        qCDebug(lcDatabaseLib).noquote()
            << "UT_Cache::CachedFileExists at" << single->second.info.currentPath.ToQString();
        return FileExists(single->second.info.currentPath);
    }
    auto const found = m_objects.find(Key(obj));
    return found != m_objects.end() && FileExists(found->second.currentPath);
}

UT_String UT_Cache::GetCachedFilePath(UT_CacheablePtrInterface const* obj) const
{
    UT_CachedObjInfo const* info = FindRecord(obj);
    return info && FileExists(info->currentPath) ? info->currentPath : UT_String();
}

UT_String UT_Cache::GetProjectFilePath(UT_CacheablePtrInterface const* obj) const
{
    UT_CachedObjInfo const* info = FindRecord(obj);
    return info ? info->projectPath : UT_String();
}

UT_String UT_Cache::GetTemporaryFilePath(UT_CacheablePtrInterface const* obj)
{
    if (!obj || obj->IsUsingSingleFile())
        return UT_String();
    auto found = m_objects.find(Key(obj));
    if (found == m_objects.end())
    {
        UT_CachedObjInfo info;
        UT_String const base = GetNextCacheFileName();
        if (!base.empty())
            info.temporaryPath = obj->GetFilePath(base);
        found = m_objects.emplace(Key(obj), info).first;
    }
    return found->second.temporaryPath;
}

UT_Cache::UT_CachedObjInfo const* UT_Cache::FindRecord(UT_CacheablePtrInterface const* obj) const
{
    if (!obj)
        return nullptr;
    if (obj->IsUsingSingleFile())
    {
        auto const single = m_singleFiles.find(obj->Type());
        return single != m_singleFiles.end() ? &single->second.info : nullptr;
    }
    auto const found = m_objects.find(Key(obj));
    return found != m_objects.end() ? &found->second : nullptr;
}

// ---------------------------------------------------------------- forgetting

void UT_Cache::Removed(UT_CacheablePtrInterface* obj)
{
    if (!obj)
        return;
    if (obj->IsUsingSingleFile())
    {
        m_singleFileWrites.erase(Key(obj));
        return;
    }
    auto const found = m_objects.find(Key(obj));
    if (found == m_objects.end())
        return;
    UT_CachedObjInfo const info = found->second;
    m_objects.erase(found);
    m_deletedEntries[info.currentPath] = info.temporaryPath;
    obj->RemovedFromCache(info.currentPath);
}

void UT_Cache::RemoveSingleFile(eType type)
{
    auto const single = m_singleFiles.find(type);
    if (single == m_singleFiles.end() || !single->second.file)
        return;
    PL_FileSpec const path = single->second.file->GetStreamSpec();
    single->second.file->Close();
    path.Delete();
    m_singleFiles.erase(single);
}

UT_String UT_Cache::GetDeletedEntryTempPath(UT_String const& path) const
{
    auto const found = m_deletedEntries.find(path);
    return found != m_deletedEntries.end() ? found->second : path;
}

bool UT_Cache::ClearDeletedEntryTempPath(UT_String const& path)
{
    return m_deletedEntries.erase(path) != 0;
}
