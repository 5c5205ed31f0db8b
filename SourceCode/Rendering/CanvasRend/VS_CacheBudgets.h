#pragma once
// The memory budgets of the cached objects, set once at start-up: the kinds of the cacheable pointers
// (1 bitmap buffers, 2 shaders, 3 Core Graphics images), then `totalBytes` shared evenly over them. Without a
// budget no object of a kind stays in memory after its use: it goes to the disk cache and back.

void VS_SetCacheBudgets(long totalBytes);
