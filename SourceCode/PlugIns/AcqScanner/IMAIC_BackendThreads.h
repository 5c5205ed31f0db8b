#pragma once
// The threads a SANE backend starts inside this process, seen from outside.
//
// Several backends read the device on a thread of their own and end it, on cancel, with an asynchronous
// thread cancel. Landing while that thread is inside the allocator, the cancel leaves the allocator's lock
// taken and the whole program hangs at the thread's exit. A scan that ends before the device's data has run
// out therefore first waits until each of the backend's new threads is blocked in a system call that is a
// cancellation point (its write to the pipe, a read, a poll), where it holds no lock of the C library and a
// cancel is harmless, or has ended. Merely sleeping is not enough: a thread sleeping on a lock inside the
// C library may hold another one.
#include <sys/types.h>

#include <chrono>
#include <vector>

namespace IMAIC_BackendThreads
{
// Readies, once a process, what ending a thread needs. The C library loads its unwinder the first time a
// thread of the process ends or is cancelled; a backend's reader ending of itself while the scan's cancel
// arrives would otherwise be cancelled in the middle of that load, holding the loader's lock for good.
void PrepareThreadEnds();
// The ids of this process's threads, in ascending order.
std::vector<pid_t> Current();
// Whether `thread` of this process has ended or is blocked in a system call that is a cancellation point.
bool AtSafePoint(pid_t thread);
// Waits until every thread of this process that is not in `before` (ascending, as Current gives) has been
// seen at a safe point twice in a row. Returns as soon as they are; false when `limit` ran out first.
bool WaitUntilSafe(std::vector<pid_t> const& before, std::chrono::milliseconds limit);
} // namespace IMAIC_BackendThreads
