#include "PL_FileChange.h"

#include "PL_FileSpec.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace
{

struct Watch
{
    std::function<void(unsigned long)> watcher;
    unsigned long count = 0;
};

Watch& TheWatch()
{
    static Watch watch;
    return watch;
}

} // namespace

void PL_BeforeFileChange()
{
    Watch& watch = TheWatch();
    if (watch.watcher)
        watch.watcher(++watch.count);
}

void PL_SetFileChangeWatcherForTesting(std::function<void(unsigned long)> watcher)
{
    TheWatch().watcher = std::move(watcher);
    TheWatch().count = 0;
}

int PL_SyncToDisk(int descriptor)
{
    PL_BeforeFileChange();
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

int PL_SyncToDisk(PL_FileSpec const& item)
{
    std::string const path = item.GetUTF8Path();
    if (path.empty())
        return EINVAL;
    int const descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return errno != 0 ? errno : EIO;
    int const error = PL_SyncToDisk(descriptor);
    ::close(descriptor);
    return error;
}
