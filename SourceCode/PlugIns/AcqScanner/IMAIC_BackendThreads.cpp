#include "IMAIC_BackendThreads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace
{
void* endAtOnce(void*)
{
    pthread_exit(nullptr);
}

char const* const kTaskFolder = "/proc/self/task";

// The system calls in which a thread is a cancellation point and holds none of the C library's locks: the C
// library enters them only outside its own locked sections. Futex waits are left out on purpose: a thread
// waiting for one of the allocator's or a stream's locks may be holding another.
bool safeCall(long call)
{
    static long const calls[] = {
        SYS_read,
        SYS_write,
        SYS_readv,
        SYS_writev,
        SYS_pread64,
        SYS_pwrite64,
        SYS_ppoll,
        SYS_pselect6,
        SYS_nanosleep,
        SYS_clock_nanosleep,
        SYS_epoll_pwait,
        SYS_recvfrom,
        SYS_recvmsg,
        SYS_sendto,
        SYS_sendmsg,
        SYS_accept4,
        SYS_connect,
        SYS_wait4,
        SYS_waitid,
        SYS_rt_sigsuspend,
        SYS_rt_sigtimedwait,
#ifdef SYS_poll
        SYS_poll,
#endif
#ifdef SYS_select
        SYS_select,
#endif
#ifdef SYS_epoll_wait
        SYS_epoll_wait,
#endif
#ifdef SYS_accept
        SYS_accept,
#endif
#ifdef SYS_pause
        SYS_pause,
#endif
    };
    return std::find(std::begin(calls), std::end(calls), call) != std::end(calls);
}
} // namespace

namespace IMAIC_BackendThreads
{
bool AtSafePoint(pid_t thread)
{
    // The kernel tells, for a thread blocked in a system call, the call's number first; "running" for one
    // running; -1 for one blocked outside any call (a page fault). A thread whose folder is gone has ended.
    std::string const folder = std::string(kTaskFolder) + '/' + std::to_string(thread);
    std::ifstream syscall(folder + "/syscall");
    std::string first;
    if (!(syscall >> first))
    {
        std::error_code error;
        return !std::filesystem::exists(folder, error);
    }
    char* stop = nullptr;
    errno = 0;
    long const call = std::strtol(first.c_str(), &stop, 10);
    if (errno != 0 || stop == first.c_str() || *stop != 0)
        return false;
    return safeCall(call);
}

void PrepareThreadEnds()
{
    static std::once_flag once;
    std::call_once(once,
                   []
                   {
                       pthread_t thread;
                       if (pthread_create(&thread, nullptr, endAtOnce, nullptr) == 0)
                           pthread_join(thread, nullptr);
                   });
}

std::vector<pid_t> Current()
{
    std::vector<pid_t> threads;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(kTaskFolder, error), end; !error && entry != end;
         entry.increment(error))
    {
        std::string const name = entry->path().filename().string();
        char* stop = nullptr;
        long const id = std::strtol(name.c_str(), &stop, 10);
        if (stop && *stop == 0 && id > 0)
            threads.push_back(static_cast<pid_t>(id));
    }
    std::sort(threads.begin(), threads.end());
    return threads;
}

bool WaitUntilSafe(std::vector<pid_t> const& before, std::chrono::milliseconds limit)
{
    auto const deadline = std::chrono::steady_clock::now() + limit;
    pid_t const self = gettid();
    bool seenSafe = false;
    for (;;)
    {
        bool allSafe = true;
        for (pid_t thread : Current())
            if (thread != self && !std::binary_search(before.begin(), before.end(), thread) &&
                !AtSafePoint(thread))
            {
                allSafe = false;
                break;
            }
        // A thread may be in a write only a moment, between two blocks it makes: only a second look that
        // agrees counts.
        if (allSafe && seenSafe)
            return true;
        seenSafe = allSafe;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
} // namespace IMAIC_BackendThreads
