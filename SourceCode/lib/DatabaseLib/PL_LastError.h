#pragma once
// The error number of a failed system call, for messages and logs.

#include <cerrno>

// errno, or EIO when the call failed without setting it, so that a failure never reads as success.
inline int PL_LastError()
{
    return errno != 0 ? errno : EIO;
}
