#pragma once
// Room made ahead for the large arrays of a recording. A layer's recording reserves its arrays once, at their
// final size. Memory the system has not handed out yet costs a fault for every page first written, which on
// a large layer weighs more than drawing it (much more on virtual machines). So:
// - the arrays of a recording that is dropped (its layer changed, it is rebuilt) are kept as spares, and the
//   next recording takes the smallest spare that holds what it needs without wasting more than half of it;
//   at most kSpareBytes are kept, arrays under kLeastSpareBytes are freed as usual;
// - memory newly reserved is backed in one call instead of page by page, where the system can.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

inline constexpr std::size_t kLeastSpareBytes = 256 * 1024;
inline constexpr std::size_t kSpareBytes = 48 * 1024 * 1024;

// Backs [data, data + bytes) with memory now; the content is left as it is. The kernel holds the process's
// map of its memory while it backs a range, and a thread that maps memory meanwhile (as a large allocation
// does) waits for it: so the range is backed in pieces of 128 KiB, and beforeEachPiece, when given, runs
// before each (to let such a thread go first).
void VS_BackMemory(void* data, std::size_t bytes, std::function<void()> const& beforeEachPiece = {});

// The lock and the byte count of the spares of every element type.
std::mutex& VS_SpareLock();
std::size_t& VS_SpareBytesKept();

// The spares of one element type, guarded by VS_SpareLock(). Never destroyed: recordings still alive at exit
// hand their arrays in after static destruction has begun.
template <class T> std::vector<std::vector<T>>& VS_SpareArrays()
{
    static auto* const spares = new std::vector<std::vector<T>>();
    return *spares;
}

// Keeps the array's memory as a spare when it is large and there is room; the array is left empty.
template <class T> void VS_GiveSpare(std::vector<T>& array)
{
    std::size_t const bytes = array.capacity() * sizeof(T);
    if (bytes >= kLeastSpareBytes)
    {
        std::lock_guard<std::mutex> const lock(VS_SpareLock());
        if (VS_SpareBytesKept() + bytes <= kSpareBytes)
        {
            array.clear();
            VS_SpareArrays<T>().push_back(std::move(array));
            VS_SpareBytesKept() += bytes;
        }
    }
    std::vector<T>().swap(array);
}

// Swaps in a spare of room for at least capacity elements holding the array's elements; false when none fits.
template <class T> bool VS_TakeSpare(std::vector<T>& array, std::size_t capacity)
{
    if (capacity * sizeof(T) < kLeastSpareBytes)
        return false;
    std::vector<T> spare;
    {
        std::lock_guard<std::mutex> const lock(VS_SpareLock());
        std::vector<std::vector<T>>& spares = VS_SpareArrays<T>();
        auto best = spares.end();
        for (auto it = spares.begin(); it != spares.end(); ++it)
            if (it->capacity() >= capacity && it->capacity() <= 2 * capacity &&
                (best == spares.end() || it->capacity() < best->capacity()))
                best = it;
        if (best == spares.end())
            return false;
        spare.swap(*best);
        spares.erase(best);
        VS_SpareBytesKept() -= spare.capacity() * sizeof(T);
    }
    spare.insert(spare.end(), array.begin(), array.end());
    array.swap(spare);
    return true;
}

// Room for count more elements in the vector: a spare when one fits, else new memory backed at once.
template <class T> void VS_ReserveBacked(std::vector<T>& array, std::size_t count)
{
    std::size_t const needed = array.size() + count;
    if (needed <= array.capacity() || VS_TakeSpare(array, needed))
        return;
    array.reserve(needed);
    VS_BackMemory(array.data() + array.size(), (array.capacity() - array.size()) * sizeof(T));
}
