#include "IMAIC_BackendThreads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace IMAIC_BackendThreadsTest
{

using namespace std::chrono_literals;

// A thread started after the snapshot that runs, sleeps or ends as the test says.
class NewThread
{
public:
    enum class Does
    {
        Spin,
        Sleep,
        ReadPipe,
        End
    };
    explicit NewThread(Does does) : m_does(does)
    {
        if (pipe(m_pipe) != 0)
            m_pipe[0] = m_pipe[1] = -1;
        m_thread = std::thread(
            [this]
            {
                m_started = true;
                if (m_does == Does::Spin)
                    while (!m_stop.load())
                    {
                    }
                else if (m_does == Does::Sleep)
                {
                    std::unique_lock<std::mutex> guard(m_lock);
                    m_wake.wait(guard, [this] { return m_stop.load(); });
                }
                else if (m_does == Does::ReadPipe)
                {
                    // Blocked in the kernel's read as a backend's reader is in its write to a full pipe.
                    char byte = 0;
                    [[maybe_unused]] ssize_t const got = read(m_pipe[0], &byte, 1);
                }
            });
        while (!m_started.load())
            std::this_thread::yield();
        if (m_does == Does::End)
            m_thread.join();
    }
    ~NewThread()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_pipe[1] >= 0)
        {
            char const byte = 0;
            [[maybe_unused]] ssize_t const put = write(m_pipe[1], &byte, 1);
        }
        if (m_thread.joinable())
            m_thread.join();
        for (int end : m_pipe)
            if (end >= 0)
                close(end);
    }

private:
    Does m_does;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    int m_pipe[2] = {-1, -1};
    std::atomic<bool> m_started{false}, m_stop{false};
};

TEST(IMAIC_BackendThreadsTest, OnlyNewThreadsOutsideACancellationPointCallAreWaitedFor)
{
    IMAIC_BackendThreads::PrepareThreadEnds();
    struct Case
    {
        char const* name;
        NewThread::Does does;
        bool settles;
    };
    Case const cases[] = {
        {"a thread blocked in a read", NewThread::Does::ReadPipe, true},
        {"a thread that has ended", NewThread::Does::End, true},
        {"a thread still running", NewThread::Does::Spin, false},
        // Asleep, but on a futex: the lock it waits for may be one of the C library's, taken while it holds
        // another, so a cancel there is not safe.
        {"a thread asleep on a condition", NewThread::Does::Sleep, false},
    };
    for (Case const& each : cases)
    {
        SCOPED_TRACE(each.name);
        std::vector<pid_t> const before = IMAIC_BackendThreads::Current();
        ASSERT_FALSE(before.empty());
        NewThread thread(each.does);
        // The threads that settle do so at once; a loaded machine only delays the looks.
        auto const limit = each.settles ? 20000ms : 600ms;
        auto const start = std::chrono::steady_clock::now();
        EXPECT_EQ(IMAIC_BackendThreads::WaitUntilSafe(before, limit), each.settles);
        if (!each.settles)
        {
            EXPECT_GE(std::chrono::steady_clock::now() - start, limit);
        }
    }
    {
        // A thread running from before the snapshot is not the scan's: it is not waited for.
        NewThread running(NewThread::Does::Spin);
        EXPECT_TRUE(IMAIC_BackendThreads::WaitUntilSafe(IMAIC_BackendThreads::Current(), 20000ms));
    }
}

} // namespace IMAIC_BackendThreadsTest
