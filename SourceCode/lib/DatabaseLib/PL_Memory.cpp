#include "PL_Memory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>
#include <pthread.h>

void PL_SetMemoryPolicy()
{
#if defined(__GLIBC__)
    // Advice only: a C library that refuses a setting keeps its own.
    (void)mallopt(M_MMAP_THRESHOLD, 32 << 20);
    (void)mallopt(M_TOP_PAD, 64 << 20);
    (void)mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

bool PL_ReturnFreedMemory()
{
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define PL_MEMORY_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PL_MEMORY_SANITIZED 1
#endif

// The shelves rely on how the GNU C library on 64-bit systems cuts its heap: a block of n bytes lies in a
// chunk of max(32, n + 8 rounded up to 16) bytes, of which all but 8 can be used. Every block of one chunk
// size can therefore hold any request of that size, wherever it came from.
#if defined(__GLIBC__) && __SIZEOF_POINTER__ == 8 && !defined(PL_MEMORY_SANITIZED)
#define PL_MEMORY_SHELVES 1
#endif

#if defined(PL_MEMORY_SHELVES)
namespace
{
constexpr std::size_t kGrain = 16; // the C library's chunk sizes step by this
constexpr std::size_t kHeader = 8; // bytes of a chunk the block cannot use
constexpr std::size_t kLargestChunk = 512;
constexpr std::size_t kLargestKept = kLargestChunk - kHeader;
constexpr std::size_t kShelves = kLargestChunk / kGrain + 1; // indexed by chunk size / 16; 0 and 1 unused
constexpr std::size_t kBytesPerShelf = 128 << 10;

struct KeptBlock
{
    KeptBlock* next;
};

struct Shelf
{
    KeptBlock* top;
    std::uint32_t count;
    std::uint32_t room; // how many it may hold: none until the thread is watched, and none once it ends
};

// Trivially destructible, so that it can still be read while the thread's other objects are destroyed.
struct ThreadShelves
{
    Shelf shelves[kShelves];
    bool watched; // the thread's key is set, so that its shelves are emptied when it ends
    bool closed;  // the thread is ending: deleted blocks go straight back to the C library
};

constinit thread_local ThreadShelves t_shelves{};

// A thread's shelves are emptied by the destructor of a thread key, not of a thread_local object: registering
// one of those takes the dynamic loader's lock, which a delete must never wait for.
pthread_key_t g_shelfKey;
pthread_once_t g_shelfKeyOnce = PTHREAD_ONCE_INIT;

void CloseShelves(void*)
{
    ThreadShelves& mine = t_shelves;
    mine.closed = true;
    for (Shelf& shelf : mine.shelves)
    {
        shelf.room = 0;
        while (KeptBlock* const block = shelf.top)
        {
            shelf.top = block->next;
            std::free(block);
        }
        shelf.count = 0;
    }
}

void MakeShelfKey()
{
    (void)pthread_key_create(&g_shelfKey, &CloseShelves);
}

constexpr std::size_t ShelfOf(std::size_t bytes)
{
    std::size_t const chunk = (bytes + kHeader + kGrain - 1) / kGrain;
    return chunk < 2 ? 2 : chunk;
}

[[gnu::noinline]] void* FromLibrary(std::size_t bytes)
{
    for (;;)
    {
        if (void* const block = std::malloc(bytes))
            return block;
        std::new_handler const handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

inline void* Take(std::size_t bytes)
{
    if (bytes > kLargestKept)
        return FromLibrary(bytes);
    std::size_t const index = ShelfOf(bytes);
    Shelf& shelf = t_shelves.shelves[index];
    if (KeptBlock* const block = shelf.top)
    {
        shelf.top = block->next;
        --shelf.count;
        return block;
    }
    // Asked for as the whole usable part of its chunk, so that its size tells its shelf again.
    return FromLibrary(index * kGrain - kHeader);
}

inline void Push(Shelf& shelf, void* block)
{
    auto* const kept = static_cast<KeptBlock*>(block);
    kept->next = shelf.top;
    shelf.top = kept;
    ++shelf.count;
}

// A thread's first kept block sets its key, to empty its shelves at its end, and gives them their room; a
// full shelf, or a thread that is ending, gives the block back.
[[gnu::noinline]] void KeepOrFree(void* block, std::size_t index)
{
    ThreadShelves& mine = t_shelves;
    if (!mine.watched && !mine.closed)
    {
        mine.watched = true;
        // Without the key the thread keeps nothing: its blocks would outlive it.
        if (pthread_once(&g_shelfKeyOnce, &MakeShelfKey) == 0 && pthread_setspecific(g_shelfKey, &mine) == 0)
            for (std::size_t shelf = 2; shelf < kShelves; ++shelf)
                mine.shelves[shelf].room = static_cast<std::uint32_t>(kBytesPerShelf / (shelf * kGrain));
    }
    Shelf& shelf = mine.shelves[index];
    if (shelf.count < shelf.room)
        Push(shelf, block);
    else
        std::free(block);
}

inline void Keep(void* block, std::size_t index)
{
    Shelf& shelf = t_shelves.shelves[index];
    if (shelf.count < shelf.room) [[likely]]
    {
        Push(shelf, block);
        return;
    }
    KeepOrFree(block, index);
}

inline void Give(void* block)
{
    if (!block)
        return;
    std::size_t const usable = malloc_usable_size(block);
    if (usable > kLargestKept || (usable + kHeader) % kGrain != 0)
    {
        std::free(block);
        return;
    }
    Keep(block, (usable + kHeader) / kGrain);
}

inline void GiveSized(void* block, std::size_t bytes)
{
    if (!block)
        return;
    if (bytes > kLargestKept)
    {
        std::free(block);
        return;
    }
    Keep(block, ShelfOf(bytes));
}
} // namespace

bool PL_SmallBlocks::Enabled()
{
    return true;
}

std::size_t PL_SmallBlocks::KeptOnThisThread()
{
    std::size_t kept = 0;
    for (Shelf const& shelf : t_shelves.shelves)
        kept += shelf.count;
    return kept;
}

// The replaceable allocation functions. Aligned forms stay the library's: their blocks never reach these.
void* operator new(std::size_t bytes)
{
    return Take(bytes);
}

void* operator new[](std::size_t bytes)
{
    return Take(bytes);
}

void* operator new(std::size_t bytes, std::nothrow_t const&) noexcept
{
    try
    {
        return Take(bytes);
    }
    catch (...)
    {
        return nullptr;
    }
}

void* operator new[](std::size_t bytes, std::nothrow_t const&) noexcept
{
    try
    {
        return Take(bytes);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    Give(block);
}

void operator delete[](void* block) noexcept
{
    Give(block);
}

void operator delete(void* block, std::size_t bytes) noexcept
{
    GiveSized(block, bytes);
}

void operator delete[](void* block, std::size_t bytes) noexcept
{
    GiveSized(block, bytes);
}

void operator delete(void* block, std::nothrow_t const&) noexcept
{
    Give(block);
}

void operator delete[](void* block, std::nothrow_t const&) noexcept
{
    Give(block);
}

#else

bool PL_SmallBlocks::Enabled()
{
    return false;
}

std::size_t PL_SmallBlocks::KeptOnThisThread()
{
    return 0;
}

#endif
