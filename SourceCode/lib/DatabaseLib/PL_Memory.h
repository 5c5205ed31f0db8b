#pragma once
#include <cstddef>

// How the process takes memory from the system. The program holds many pictures of one to a few megabytes
// (the images of a bitmap level, frames being rendered or exported), made and freed in runs. The C library
// would map each such block on its own until the first is freed, and later hand freed memory back to the
// system in small steps, so that the next run pays the system for it again, page by page.

// Blocks up to 32 MB come from the heap, which grows 64 MB at a time and keeps up to 128 MB of what was freed
// for the next blocks. Called once, at start-up, before the program's threads start.
void PL_SetMemoryPolicy();

// Gives back to the system the pages of the heap that hold only freed blocks, once, where the heap would
// otherwise keep them (the policy above keeps up to 128 MB). For the end of a burst whose memory is not
// wanted again soon: the set-up of a document's windows frees tens of megabytes of first pictures and
// windows rebuilt on the way. Returns whether anything went back.
bool PL_ReturnFreedMemory();

// The program also makes and deletes its model in runs of thousands of small objects: a drawing read for a
// thumbnail, its strokes, joints and regions, a scene deleted again. The C library keeps only a few freed
// blocks of each size at hand for its thread and sorts the rest back into its heap, to take them out again a
// moment later. So every thread keeps the small blocks it deletes (up to 504 bytes, at most 128 KB of each
// size) for its next objects of that size, and gives them back to the C library when it ends. This is the
// program's `operator new` and `operator delete`; builds with a sanitizer keep the sanitizer's, which must
// see every block.
namespace PL_SmallBlocks
{
// Whether deleted small blocks are kept (false in sanitizer builds and on other C libraries).
bool Enabled();
// The blocks this thread keeps now.
std::size_t KeptOnThisThread();
} // namespace PL_SmallBlocks
