#pragma once
// An exclusive lock between running copies of the program, taken by creating
// a file: the template library marks a catalog as in use this way.

#include "PL_FileSpec.h"

#include <cstdio>

class PL_LockFile
{
public:
    PL_LockFile() = default;
    PL_LockFile(PL_LockFile const&) = delete;
    PL_LockFile& operator=(PL_LockFile const&) = delete;
    ~PL_LockFile();

    // True when this holder now has the lock file of `path`: it created the
    // file, or it already holds that very file. An existing file that is not
    // ours refuses the lock and is left untouched.
    bool Lock(PL_FileSpec const& path);
    // Closes and deletes the lock file; the deletion's result, or 0 when
    // nothing was held.
    int Unlock();

    bool IsLocked() const { return m_stream != nullptr; }
    PL_FileSpec const& GetPath() const { return m_path; }

private:
    std::FILE* m_stream = nullptr;
    PL_FileSpec m_path;
};
