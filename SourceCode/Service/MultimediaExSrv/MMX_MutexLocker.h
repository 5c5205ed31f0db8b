#pragma once
// Holds a PL_Mutex for the length of a scope, so that no early return or exception leaves it locked.

#include "PL_Mutex.h"

class MMX_MutexLocker
{
public:
    explicit MMX_MutexLocker(PL_Mutex& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    ~MMX_MutexLocker() { m_mutex.Unlock(); }
    MMX_MutexLocker(MMX_MutexLocker const&) = delete;
    MMX_MutexLocker& operator=(MMX_MutexLocker const&) = delete;

private:
    PL_Mutex& m_mutex;
};
