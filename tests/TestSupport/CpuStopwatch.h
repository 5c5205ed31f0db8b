#pragma once

#include <chrono>
#include <ctime>

namespace test_support
{

// Processor time of the calling thread since construction. Complexity tests compare against it instead of
// the wall clock, so a machine busy with other work does not make them fail; the sanitizers' slowdown is
// allowed for, since those builds run the same tests.
class CpuStopwatch
{
public:
    CpuStopwatch() : m_start(Now()) {}

    std::chrono::nanoseconds Elapsed() const
    {
        return std::chrono::nanoseconds((Now() - m_start) / kSlowdown);
    }
    double ElapsedSeconds() const { return std::chrono::duration<double>(Elapsed()).count(); }

private:
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr long long kSlowdown = 5;
#else
    static constexpr long long kSlowdown = 1;
#endif

    static long long Now()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
    }

    long long m_start;
};

} // namespace test_support
