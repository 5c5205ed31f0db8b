#pragma once
// The calls that make a save last: flushing a file's or a folder's entries to the disk, and one place that
// every call of ours changing a file during a save passes first. A test counts those calls there and stops
// the process before any one of them, to show that a save cut off at any point leaves the old project or the
// new one.

#include <functional>

class PL_FileSpec;

// Announces a change to a file or folder about to be made.
void PL_BeforeFileChange();

// Test seam: called with the number (from 1) of every change announced from now on; empty stops it.
void PL_SetFileChangeWatcherForTesting(std::function<void(unsigned long)> watcher);

// Pushes the file's bytes (or a folder's entries) to the disk: 0 or the error number.
int PL_SyncToDisk(PL_FileSpec const& item);
// The same for an open descriptor.
int PL_SyncToDisk(int descriptor);
