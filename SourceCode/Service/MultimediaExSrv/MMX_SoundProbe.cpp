#include "MMX_SoundProbe.h"

#include "MultimediaExSrvLogging.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
// What a probe keeps of the back end's words: enough to tell what went wrong, never the whole of a back end
// that goes on writing (the memory file cannot grow beyond it either).
constexpr std::size_t kKept = 4096;
constexpr std::size_t kWrittenKept = 4 * kKept;

std::recursive_mutex& ProbeMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

// Guarded by the probe mutex.
int s_depth = 0;
bool s_traced = false;
std::string& Written()
{
    static std::string written;
    return written;
}

// The real standard error while a probe stands, -1 otherwise. Read in a forked child, where no lock may be
// taken.
std::atomic<int> s_realError{-1};

// A child forked while a probe stands (a sound server the back end starts, say) must not write its errors
// into our memory file for its whole life: it gets the real standard error back before it runs anything.
void GiveTheChildTheRealError()
{
    int const real = s_realError.load();
    if (real < 0)
        return;
    // dup2 leaves the copy open across exec, unlike the probe's own descriptor 2.
    if (::dup2(real, STDERR_FILENO) < 0)
    {
        int const null = ::open("/dev/null", O_WRONLY);
        if (null >= 0 && null != STDERR_FILENO)
        {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
}

void WatchForks()
{
    static std::once_flag once;
    std::call_once(once, [] { ::pthread_atfork(nullptr, nullptr, &GiveTheChildTheRealError); });
}
} // namespace

MMX_SoundProbe::MMX_SoundProbe()
{
    ProbeMutex().lock();
    m_outer = s_depth++ == 0;
    if (!m_outer)
        return;
    WatchForks();
    m_buffer = ::memfd_create("zvs-sound-probe", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (m_buffer < 0)
        return;
    // Its size is fixed: what the back end writes beyond it is refused, not kept.
    if (::ftruncate(m_buffer, static_cast<off_t>(kKept)) != 0 ||
        ::fcntl(m_buffer, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
    {
        ::close(m_buffer);
        m_buffer = -1;
        return;
    }
    std::fflush(stderr);
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved < 0)
        return;
    s_realError.store(m_saved);
    // Closed on exec: a program started meanwhile never inherits the memory file as its standard error.
    if (::dup3(m_buffer, STDERR_FILENO, O_CLOEXEC) < 0)
    {
        s_realError.store(-1);
        ::close(m_saved);
        m_saved = -1;
    }
}

MMX_SoundProbe::~MMX_SoundProbe()
{
    if (m_outer && m_buffer >= 0)
    {
        if (m_saved >= 0)
        {
            std::fflush(stderr);
            // Open across exec again, as the standard error was.
            ::dup2(m_saved, STDERR_FILENO);
            s_realError.store(-1);
            ::close(m_saved);
            // A write the full memory file refused must not leave the stream marked as failed.
            std::clearerr(stderr);
            off_t const end = ::lseek(m_buffer, 0, SEEK_CUR);
            std::size_t const length = end > 0 ? std::min(static_cast<std::size_t>(end), kKept) : 0;
            std::string text(length, '\0');
            std::size_t got = 0;
            while (got < length)
            {
                ssize_t const n = ::pread(m_buffer, text.data() + got, length - got, static_cast<off_t>(got));
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
            text.resize(got);
            // The latest probes' words, for the tests to read; bounded as the rest.
            std::string& written = Written();
            written += text;
            if (written.size() > kWrittenKept)
                written.erase(0, written.size() - kWrittenKept);
            if (!text.empty() && !s_traced)
            {
                s_traced = true;
                qCDebug(lcMultimediaExSrv).noquote()
                    << "The sound system's probe wrote:" << QString::fromLocal8Bit(text.data(), text.size());
            }
        }
        ::close(m_buffer);
    }
    --s_depth;
    ProbeMutex().unlock();
}

std::string MMX_SoundProbe::WrittenForTesting()
{
    std::lock_guard<std::recursive_mutex> const lock(ProbeMutex());
    return Written();
}
