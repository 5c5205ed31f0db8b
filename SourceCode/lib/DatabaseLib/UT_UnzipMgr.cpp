#include "UT_UnzipMgr.h"

#include "DatabaseLibLogging.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_MultipleInstancesUtil.h"
#include "UT_ZipUnzipUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

char const* const kCacheRootName = "UnzipCache/";

UT_UnzipMgr*& UnzipMgrSingleton()
{
    static UT_UnzipMgr* instance = nullptr;
    return instance;
}

// The archive's state when it is a readable regular file.
bool StatReadableFile(UT_String const& path, struct stat& info)
{
    PL_FileSpec const file(path);
    if (!file.IsValid())
        return false;
    std::string const system = file.GetUTF8Path();
    return !system.empty() && ::stat(system.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(system.c_str(), R_OK) == 0;
}

} // namespace

UT_UnzipMgr* UT_UnzipMgr::GetInstance()
{
    UT_UnzipMgr*& instance = UnzipMgrSingleton();
    if (!instance)
    {
        instance = new UT_UnzipMgr();
        instance->ClearCache();
    }
    return instance;
}

UT_UnzipMgr* UT_UnzipMgr::Existing()
{
    return UnzipMgrSingleton();
}

UT_UnzipMgr::UT_UnzipMgr()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &UT_UnzipMgr::OnAppClosing);
}

UT_UnzipMgr::~UT_UnzipMgr() = default;

UT_String UT_UnzipMgr::GetCacheRoot()
{
    UT_String const root = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder);
    if (root.empty())
        return UT_String();
    return root + UT_String(kCacheRootName);
}

UT_String UT_UnzipMgr::GetNextCacheFolder()
{
    UT_String const root = GetCacheRoot();
    if (root.empty())
        return UT_String();
    return root + UT_String(QUuid::createUuid().toString()) + UT_String("/");
}

std::uint32_t UT_UnzipMgr::GetLastModificationUTCTime(UT_String const& path)
{
    struct stat info;
    if (!StatReadableFile(path, info))
        return 0;
    return static_cast<std::uint32_t>(info.st_mtim.tv_sec);
}

UT_UnzipMgr::FileStamp UT_UnzipMgr::StampOf(UT_String const& path)
{
    FileStamp stamp;
    struct stat info;
    if (!StatReadableFile(path, info))
        return stamp;
    stamp.seconds = static_cast<long long>(info.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
    stamp.size = static_cast<long long>(info.st_size);
    stamp.device = static_cast<unsigned long long>(info.st_dev);
    stamp.node = static_cast<unsigned long long>(info.st_ino);
    return stamp;
}

UT_String UT_UnzipMgr::GetUnzipDir(UT_String const& archive, bool refresh)
{
    // Read before unpacking: a change made meanwhile is then seen next time.
    FileStamp const stamp = StampOf(archive);
    auto const found = m_entries.find(archive);
    if (found != m_entries.end())
    {
        if (!refresh && found->second.stamp == stamp)
            return found->second.folder;
        ClearCacheEntry(archive);
    }

    UT_String const folder = GetNextCacheFolder();
    UT_String const root = GetCacheRoot();
    // Both made for this user alone, and refused when something other than
    // our own real folder sits under the name.
    if (folder.empty() || PL_FileSpec::CreatePrivateFolder(PL_FileSpec(root)) != 0 ||
        PL_FileSpec::CreatePrivateFolder(PL_FileSpec(folder)) != 0)
    {
        qCWarning(lcDatabaseLib).noquote() << "ERROR:`Cannot create the folder " + folder.ToQString();
        return UT_String();
    }

    if (PL_FileSpec(archive).IsFile())
    {
        bool unpacked = false;
        try
        {
            unpacked = UT_ZipUnzipUtils::UnZip(archive, folder);
        }
        catch (...)
        {
            // The folder stays for the caller to look at, and goes with this
            // run's other folders.
            m_orphans.push_back(folder);
            throw;
        }
        if (!unpacked)
        {
            m_orphans.push_back(folder);
            qCWarning(lcDatabaseLib).noquote() << "ERROR: Cannot unzip the file " + archive.ToQString() +
                                                      " to the path " + folder.ToQString();
            return UT_String();
        }
    }

    CacheEntry entry;
    entry.modificationTime = static_cast<std::uint32_t>(stamp.seconds);
    entry.stamp = stamp;
    entry.folder = folder;
    m_entries[archive] = entry;
    return folder;
}

void UT_UnzipMgr::ClearCacheEntry(UT_String const& archive)
{
    auto const found = m_entries.find(archive);
    if (found == m_entries.end())
        return;
    PL_FileSpec(found->second.folder).Delete();
    m_entries.erase(found);
}

void UT_UnzipMgr::ClearCache()
{
    UT_MultipleInstancesUtil::FolderLock const lock;
    if (UT_MultipleInstancesUtil::IsAloneUnder(lock))
    {
        PL_FileSpec(GetCacheRoot()).Delete();
    }
    else
    {
        // The other folders may belong to the other copy.
        for (auto const& [archive, entry] : m_entries)
            PL_FileSpec(entry.folder).Delete();
        for (UT_String const& folder : m_orphans)
            PL_FileSpec(folder).Delete();
    }
    m_entries.clear();
    m_orphans.clear();
}

void UT_UnzipMgr::OnAppClosing()
{
    ClearCache();
    if (UnzipMgrSingleton() == this)
        UnzipMgrSingleton() = nullptr;
    delete this;
}

UT_UnzipMgr::CacheEntry const* UT_UnzipMgr::FindEntry(UT_String const& archive) const
{
    auto const found = m_entries.find(archive);
    return found != m_entries.end() ? &found->second : nullptr;
}
