#include "MMX_SoundProbe.h"

#include "MultimediaExSrvLogging.h"

#include <QString>

#include <cstdio>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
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
} // namespace

MMX_SoundProbe::MMX_SoundProbe()
{
    ProbeMutex().lock();
    m_outer = s_depth++ == 0;
    if (!m_outer)
        return;
    m_buffer = ::memfd_create("zvs-sound-probe", MFD_CLOEXEC);
    if (m_buffer < 0)
        return;
    std::fflush(stderr);
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_saved < 0 || ::dup2(m_buffer, STDERR_FILENO) < 0)
    {
        if (m_saved >= 0)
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
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            std::string text;
            char chunk[4096];
            ::lseek(m_buffer, 0, SEEK_SET);
            for (ssize_t n; (n = ::read(m_buffer, chunk, sizeof chunk)) > 0;)
                text.append(chunk, static_cast<std::size_t>(n));
            Written() += text;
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
