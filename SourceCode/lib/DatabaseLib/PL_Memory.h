#pragma once
// How the process takes memory from the system. The program holds many pictures of one to a few megabytes
// (the images of a bitmap level, frames being rendered or exported), made and freed in runs. The C library
// would map each such block on its own until the first is freed, and later hand freed memory back to the
// system in small steps, so that the next run pays the system for it again, page by page.

// Blocks up to 32 MB come from the heap, which grows 64 MB at a time and keeps up to 128 MB of what was freed
// for the next blocks. Called once, at start-up, before the program's threads start.
void PL_SetMemoryPolicy();
