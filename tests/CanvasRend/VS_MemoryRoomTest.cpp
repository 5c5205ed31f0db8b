// Room for the large arrays of recordings: spares kept from dropped recordings and taken by the next one
// (which ones fit, the bound on what is kept), and a layer recorded again into the memory of the recording it
// replaces, with the content it records.

#include "VS_MemoryRoom.h"
#include "TracingCanvas.h"
#include "VS_CanvasObj.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vs_memory_room_test
{

namespace
{
// Element types of their own, so that each test sees only the spares it gives (the byte bound is shared).
template <int Tag> struct Cell
{
    std::uint64_t value[4] = {};
};
constexpr std::size_t kCellBytes = sizeof(Cell<0>);
constexpr std::size_t kLeastCells = kLeastSpareBytes / kCellBytes;

template <int Tag> std::vector<Cell<Tag>> WithRoom(std::size_t capacity, bool used = true)
{
    std::vector<Cell<Tag>> array;
    array.reserve(capacity);
    if (used)
        array.resize(capacity / 2);
    return array;
}

// Takes back every spare of the type, so that the kept bytes count them no more.
template <int Tag> void DropSpares()
{
    while (!VS_SpareArrays<Cell<Tag>>().empty())
    {
        std::vector<Cell<Tag>> taken;
        ASSERT_TRUE(VS_TakeSpare(taken, VS_SpareArrays<Cell<Tag>>().back().capacity()));
    }
}
} // namespace

TEST(SpareArrays, AreTakenWhenTheyHoldWhatIsAskedWithoutWastingMoreThanHalf)
{
    struct Case
    {
        char const* name;
        std::size_t given;
        std::size_t asked;
        bool taken;
    };
    Case const cases[] = {
        {"the same room", 4 * kLeastCells, 4 * kLeastCells, true},
        {"twice the room asked", 4 * kLeastCells, 2 * kLeastCells, true},
        {"more than twice", 4 * kLeastCells + 1, 2 * kLeastCells, false},
        {"too little", 4 * kLeastCells, 4 * kLeastCells + 1, false},
        {"too small to be kept", kLeastCells - 1, kLeastCells - 1, false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Cell<1>> given = WithRoom<1>(c.given);
        Cell<1> const* const memory = given.data();
        VS_GiveSpare(given);
        EXPECT_TRUE(given.empty());
        EXPECT_EQ(given.capacity(), 0u);

        // What the array held before stays, in front.
        std::vector<Cell<1>> array(3);
        array[2].value[1] = 42;
        EXPECT_EQ(VS_TakeSpare(array, c.asked), c.taken);
        ASSERT_EQ(array.size(), 3u);
        EXPECT_EQ(array[2].value[1], 42u);
        if (c.taken)
        {
            EXPECT_EQ(array.data(), memory);
            EXPECT_GE(array.capacity(), c.asked);
        }
        else
            EXPECT_LT(array.capacity(), c.asked);
        // Nothing is left for the next case.
        DropSpares<1>();
    }
}

TEST(SpareArrays, TheSmallestThatFitsIsTakenAndTheKeptBytesStayBounded)
{
    std::size_t const keptBefore = VS_SpareBytesKept();
    std::vector<Cell<2>> large = WithRoom<2>(6 * kLeastCells);
    std::vector<Cell<2>> fitting = WithRoom<2>(4 * kLeastCells);
    Cell<2> const* const fittingMemory = fitting.data();
    VS_GiveSpare(large);
    VS_GiveSpare(fitting);
    EXPECT_EQ(VS_SpareBytesKept(), keptBefore + 10 * kLeastCells * kCellBytes);

    std::vector<Cell<2>> array;
    ASSERT_TRUE(VS_TakeSpare(array, 3 * kLeastCells));
    EXPECT_EQ(array.data(), fittingMemory);
    EXPECT_EQ(VS_SpareBytesKept(), keptBefore + 6 * kLeastCells * kCellBytes);

    // An array that would pass the bound is freed, not kept.
    std::size_t const room = (kSpareBytes - VS_SpareBytesKept()) / kCellBytes + 1;
    std::vector<Cell<2>> tooMuch = WithRoom<2>(room, false);
    VS_GiveSpare(tooMuch);
    EXPECT_EQ(tooMuch.capacity(), 0u);
    EXPECT_EQ(VS_SpareBytesKept(), keptBefore + 6 * kLeastCells * kCellBytes);
    EXPECT_FALSE(VS_TakeSpare(array, room));

    std::vector<Cell<2>> rest;
    ASSERT_TRUE(VS_TakeSpare(rest, 6 * kLeastCells));
    EXPECT_EQ(VS_SpareBytesKept(), keptBefore);
}

TEST(SpareArrays, ALayerRecordedAgainUsesTheMemoryOfTheRecordingItReplacesAndRecordsItsOwnContent)
{
    TracingCanvas canvas;
    // Enough vertices for their array to be kept.
    std::size_t const count = 2 * kLeastSpareBytes / sizeof(VS_Vector);
    auto record = [&](float offset)
    {
        canvas.Begin(false);
        canvas.ReserveVerticeSpace(static_cast<int>(count));
        canvas.BeginTriangleList();
        for (std::size_t i = 0; i < count; ++i)
            canvas.AddVertice(VS_Vector(static_cast<float>(i) + offset, offset, 0.0f));
        canvas.EndObject();
        return std::unique_ptr<VS_CanvasObj>(canvas.End());
    };
    for (bool dirty : {false, true})
    {
        SCOPED_TRACE(dirty ? "marked dirty" : "destroyed");
        std::unique_ptr<VS_CanvasObj> first = record(0.0f);
        ASSERT_EQ(first->m_vertices.size(), count);
        VS_Vector const* const memory = first->m_vertices.data();
        if (dirty)
        {
            first->SetDirty(true);
            EXPECT_TRUE(first->m_vertices.empty());
        }
        else
            first.reset();
        std::unique_ptr<VS_CanvasObj> second = record(0.5f);
        ASSERT_EQ(second->m_vertices.size(), count);
        EXPECT_EQ(second->m_vertices.data(), memory);
        for (std::size_t i = 0; i < count; i += 997)
            EXPECT_EQ(second->m_vertices[i], VS_Vector(static_cast<float>(i) + 0.5f, 0.5f, 0.0f));
    }
}

TEST(BackMemory, BacksEveryWholePageAndKeepsWhatTheRangeHeld)
{
    std::size_t const page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t const pages = 64;
    struct Case
    {
        char const* name;
        // Pages written before (every `step`-th from `first`), and where the range starts in the first page.
        std::size_t first;
        std::size_t step;
        std::size_t offset;
    };
    Case const cases[] = {
        {"memory never written", pages, 1, 0},
        {"every other page written", 0, 2, 0},
        {"only the last page written", pages - 1, 1, 0},
        {"every page written", 0, 1, 0},
        {"every page written, the range starting inside a page", 0, 1, 100},
        {"no page written, the range starting inside a page", pages, 1, 100},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* mapped =
            mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* bytes = static_cast<unsigned char*>(mapped);
        std::vector<unsigned char> expected(pages * page, 0);
        for (std::size_t p = c.first; p < pages; p += c.step)
            for (std::size_t i = 0; i < page; i += 97)
            {
                bytes[p * page + i] = static_cast<unsigned char>(p + i + 1);
                expected[p * page + i] = static_cast<unsigned char>(p + i + 1);
            }
        int pieces = 0;
        VS_BackMemory(bytes + c.offset, pages * page - c.offset, [&] { ++pieces; });
        std::vector<unsigned char> resident(pages);
        ASSERT_EQ(mincore(mapped, pages * page, resident.data()), 0);
        // The pages wholly inside the range are backed; the first one, shared with whatever lies before the
        // range, only when the range starts with it.
        for (std::size_t p = c.offset == 0 ? 0 : 1; p < pages; ++p)
            EXPECT_TRUE(resident[p] & 1) << "page " << p;
        EXPECT_EQ(std::memcmp(bytes, expected.data(), pages * page), 0);
        // Memory backed already is left alone; otherwise the hook runs before each piece of 128 KiB.
        std::size_t const whole = (pages * page - (c.offset == 0 ? 0 : page));
        std::size_t const piece = std::max<std::size_t>(page, 128 * 1024);
        bool const allWritten = c.first == 0 && c.step == 1;
        EXPECT_EQ(pieces, allWritten ? 0 : static_cast<int>((whole + piece - 1) / piece));
        munmap(mapped, pages * page);
    }
}

} // namespace vs_memory_room_test
