#include "VS_MemoryRoom.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

void VS_BackMemory(void* data, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static std::uintptr_t const page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Small ranges are not worth a call; the first and last pages, shared with other allocations, are left to
    // the first write.
    if (!data || page == 0 || bytes < 16 * page)
        return;
    std::uintptr_t const begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    std::uintptr_t const end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin)
        // Advice only: where the kernel refuses it, the pages are faulted in as they are written.
        (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)data;
    (void)bytes;
#endif
}

std::mutex& VS_SpareLock()
{
    static auto* const lock = new std::mutex();
    return *lock;
}

std::size_t& VS_SpareBytesKept()
{
    static auto* const bytes = new std::size_t(0);
    return *bytes;
}
