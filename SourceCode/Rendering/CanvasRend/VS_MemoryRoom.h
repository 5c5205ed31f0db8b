#pragma once
// Room made ahead for the large arrays of a recording. A layer's recording reserves its arrays once, at their
// final size, from memory the system has not handed out yet; touched page by page, every page would then
// cost a fault of its own, which on a large layer weighs more than drawing it. The reserved range is backed
// in one call instead. Where the system cannot do that, the pages come as they are first written.

#include <cstddef>
#include <vector>

// Backs [data, data + bytes) with memory now; the content is left as it is.
void VS_BackMemory(void* data, std::size_t bytes);

// Room for count more elements in the vector, backed at once.
template <class T> void VS_ReserveBacked(std::vector<T>& array, std::size_t count)
{
    std::size_t const needed = array.size() + count;
    if (needed <= array.capacity())
        return;
    array.reserve(needed);
    VS_BackMemory(array.data() + array.size(), (array.capacity() - array.size()) * sizeof(T));
}
