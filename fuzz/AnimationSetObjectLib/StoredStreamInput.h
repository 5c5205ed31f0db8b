#pragma once
// The input form the harnesses of stored project data share: the first byte chooses the stream (odd: a
// self-contained stream, as undo snapshots and payloads carry it; even: a project file), the rest are the
// stored bytes.

#include "DB_MemFile.h"

#include <cstddef>
#include <cstdint>

// Copies the stored bytes into memory, rewound for reading, and answers whether the stream is self-contained.
// The input must hold at least the choosing byte.
inline bool LoadStoredStreamInput(std::uint8_t const* data, std::size_t size, DB_MemFile& memory)
{
    if (size > 1)
        memory.Write(data + 1, static_cast<unsigned long>(size - 1));
    memory.Reset();
    return (data[0] & 1) != 0;
}
