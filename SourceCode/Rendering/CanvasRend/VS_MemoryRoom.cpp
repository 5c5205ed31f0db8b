#include "VS_MemoryRoom.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#ifdef MADV_POPULATE_WRITE
namespace
{

constexpr std::uintptr_t kPieceBytes = 128 * 1024;

// Whether every page of [begin, end) (whole pages) is backed already. Asking the kernel to back memory that
// is backed costs a walk of its pages, a fifth of what clearing them costs; this look costs a hundredth and
// stops at the first page that is not backed.
bool AllBacked(std::uintptr_t begin, std::uintptr_t end, std::uintptr_t page)
{
    unsigned char resident[256];
    for (std::uintptr_t at = begin; at < end;)
    {
        std::size_t const pages = std::min<std::size_t>((end - at) / page, sizeof resident);
        if (mincore(reinterpret_cast<void*>(at), pages * page, resident) != 0)
            return false;
        if (!std::all_of(resident, resident + pages, [](unsigned char flags) { return (flags & 1) != 0; }))
            return false;
        at += pages * page;
    }
    return true;
}

} // namespace
#endif

void VS_BackMemory(void* data, std::size_t bytes, std::function<void()> const& beforeEachPiece)
{
#ifdef MADV_POPULATE_WRITE
    static std::uintptr_t const page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Small ranges are not worth a call; the first and last pages, shared with other allocations, are left to
    // the first write.
    if (!data || page == 0 || bytes < 16 * page)
        return;
    std::uintptr_t const begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    std::uintptr_t const end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end <= begin || AllBacked(begin, end, page))
        return;
    std::uintptr_t const piece = std::max<std::uintptr_t>(page, kPieceBytes);
    for (std::uintptr_t at = begin; at < end; at += std::min(piece, end - at))
    {
        if (beforeEachPiece)
            beforeEachPiece();
        // Advice only: where the kernel refuses it, the pages are faulted in as they are written.
        (void)madvise(reinterpret_cast<void*>(at), std::min(piece, end - at), MADV_POPULATE_WRITE);
    }
#else
    (void)data;
    (void)bytes;
    (void)beforeEachPiece;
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
