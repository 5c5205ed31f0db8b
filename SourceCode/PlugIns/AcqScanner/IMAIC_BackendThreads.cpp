#include "IMAIC_BackendThreads.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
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

// The scheduler's one-letter state of a thread of this process; 0 once it has ended.
char threadState(pid_t thread)
{
    std::ifstream stat(std::string(kTaskFolder) + '/' + std::to_string(thread) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // "tid (name) S ...": the name may itself hold spaces and parentheses, so the state follows the last ')'.
    std::string::size_type const close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size())
        return 0;
    return line[close + 2];
}

// Asleep in the kernel, or stopped: not running the program's code. Running, runnable and uninterruptible
// waits (a page fault, a memory map) are not.
bool asleep(char state)
{
    return state == 'S' || state == 'T' || state == 't' || state == 'Z' || state == 'X' || state == 0;
}
} // namespace

namespace IMAIC_BackendThreads
{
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

bool WaitUntilAsleep(std::vector<pid_t> const& before, std::chrono::milliseconds limit)
{
    auto const deadline = std::chrono::steady_clock::now() + limit;
    pid_t const self = gettid();
    bool seenAsleep = false;
    for (;;)
    {
        bool allAsleep = true;
        for (pid_t thread : Current())
            if (thread != self && !std::binary_search(before.begin(), before.end(), thread) &&
                !asleep(threadState(thread)))
            {
                allAsleep = false;
                break;
            }
        // A thread may sleep only a moment, on a lock it is about to take: only a second look that agrees
        // counts.
        if (allAsleep && seenAsleep)
            return true;
        seenAsleep = allAsleep;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
} // namespace IMAIC_BackendThreads
