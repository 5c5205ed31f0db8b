#include "PL_FileChange.h"

#include "PL_FileSpec.h"

#include <cerrno>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

struct Watch
{
    PL_FileChangeWatcher watcher;
    unsigned long count = 0;
    std::string path;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

PL_CreationListener& TheCreationListener()
{
    static PL_CreationListener listener;
    return listener;
}

PL_FolderCreationRecord*& InnermostRecord()
{
    static PL_FolderCreationRecord* record = nullptr;
    return record;
}

int Sync(int descriptor, PL_FileCall call, std::string const& path)
{
    if (int const injected = PL_BeforeFileChange(call, path))
        return injected;
    while (::fsync(descriptor) != 0)
    {
        // Some file systems cannot flush a folder; there is nothing more to make last there.
        if (errno == EINVAL || errno == EROFS)
            return 0;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

} // namespace

int PL_BeforeFileChange(PL_FileCall call)
{
    return PL_BeforeFileChange(call, std::string());
}

int PL_BeforeFileChange(PL_FileCall call, std::string const& path)
{
    Watch& watch = TheWatch();
    if (!watch.watcher)
        return 0;
    watch.path = path;
    int const answer = watch.watcher(++watch.count, call);
    watch.path.clear();
    return answer;
}

void PL_SetCreationListener(PL_CreationListener listener)
{
    TheCreationListener() = std::move(listener);
}

int PL_BeforeCreating(std::string const& path)
{
    PL_CreationListener const& listener = TheCreationListener();
    return listener ? listener(path) : 0;
}

std::string const& PL_AnnouncedPathForTesting()
{
    return TheWatch().path;
}

char const* PL_FileCallName(PL_FileCall call)
{
    switch (call)
    {
    case PL_FileCall::eCreate:
        return "create";
    case PL_FileCall::eCreateFolder:
        return "create folder";
    case PL_FileCall::eWrite:
        return "write";
    case PL_FileCall::eFlush:
        return "flush";
    case PL_FileCall::eSyncFile:
        return "sync file";
    case PL_FileCall::eSyncFolder:
        return "sync folder";
    case PL_FileCall::eClose:
        return "close";
    case PL_FileCall::eRename:
        return "rename";
    case PL_FileCall::eCopy:
        return "copy";
    case PL_FileCall::eRemove:
        return "remove";
    }
    return "?";
}

PL_FolderCreationRecord::PL_FolderCreationRecord() : m_outer(InnermostRecord())
{
    InnermostRecord() = this;
}

PL_FolderCreationRecord::~PL_FolderCreationRecord()
{
    InnermostRecord() = m_outer;
}

void PL_FolderCreationRecord::Note(std::string const& path)
{
    for (PL_FolderCreationRecord* record = InnermostRecord(); record; record = record->m_outer)
        record->m_folders.push_back(path);
}

std::vector<std::string> const& PL_FolderCreationRecord::StandingFolders()
{
    static std::vector<std::string> const none;
    PL_FolderCreationRecord const* outermost = InnermostRecord();
    if (!outermost)
        return none;
    while (outermost->m_outer)
        outermost = outermost->m_outer;
    return outermost->m_folders;
}

void PL_SetFileChangeWatcherForTesting(PL_FileChangeWatcher watcher)
{
    TheWatch().watcher = std::move(watcher);
    TheWatch().count = 0;
}

int PL_SyncToDisk(int descriptor)
{
    return Sync(descriptor, PL_FileCall::eSyncFile, std::string());
}

int PL_SyncToDisk(PL_FileSpec const& item)
{
    std::string const path = item.GetUTF8Path();
    if (path.empty())
        return EINVAL;
    int const descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno != 0 ? errno : EIO;
    struct stat info;
    bool const folder = ::fstat(descriptor, &info) == 0 && S_ISDIR(info.st_mode);
    int const error = Sync(descriptor, folder ? PL_FileCall::eSyncFolder : PL_FileCall::eSyncFile, path);
    ::close(descriptor);
    return error;
}
