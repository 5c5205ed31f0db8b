#pragma once
// Memory for the tables objects build when an image is prepared and drop when it is finished: handed out
// from large chunks, never given back one by one, all released at once. Tens of thousands of small tables an
// image then cost a few allocations instead of one each, and an arena reset for the next image reuses its
// chunks, so that their pages are not mapped afresh for every frame of a movie.

#include <cstddef>
#include <memory>
#include <vector>

class SR_ImageArena
{
public:
    SR_ImageArena() = default;
    SR_ImageArena(SR_ImageArena const&) = delete;
    SR_ImageArena& operator=(SR_ImageArena const&) = delete;
    ~SR_ImageArena();

    // size bytes aligned for any fundamental type; valid until the next Reset or the arena's end.
    std::byte* Allocate(std::size_t size);
    // Takes back everything handed out; the chunks of the common size are kept for reuse.
    void Reset();
    // The bytes handed out since the last reset.
    std::size_t GetUsed() const { return m_used; }

private:
    std::vector<std::unique_ptr<std::byte[]>> m_chunks; // of the common size; those before m_current are full
    std::vector<std::unique_ptr<std::byte[]>> m_large;  // one request each
    std::size_t m_current = 0;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
    std::size_t m_used = 0;
};
