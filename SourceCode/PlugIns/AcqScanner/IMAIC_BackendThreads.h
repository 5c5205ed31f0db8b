#pragma once
// The threads a SANE backend starts inside this process, seen from outside.
//
// Several backends read the device on a thread of their own and end it, on cancel, with an asynchronous
// thread cancel. Landing while that thread is inside the allocator, the cancel leaves the allocator's lock
// taken and the whole program hangs at the thread's exit. A scan that ends before the device's data has run
// out therefore first waits until the backend's new threads sleep in the kernel (blocked on their writes,
// where a cancel is harmless) or have ended.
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
// Waits until every thread of this process that is not in `before` (ascending, as Current gives) has been
// seen asleep twice in a row or has ended. False when `limit` ran out first; true at once where threads
// cannot be seen.
bool WaitUntilAsleep(std::vector<pid_t> const& before, std::chrono::milliseconds limit);
} // namespace IMAIC_BackendThreads
