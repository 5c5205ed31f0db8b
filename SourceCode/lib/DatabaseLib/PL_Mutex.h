#pragma once
// The program's lock between the GUI thread and worker threads (sound players,
// movie data iterators). Not recursive: a thread never locks it twice.

#include <pthread.h>

class PL_Mutex
{
public:
    // Throws std::runtime_error("can't create mutex") when the system refuses.
    PL_Mutex();
    PL_Mutex(PL_Mutex const&) = delete;
    PL_Mutex& operator=(PL_Mutex const&) = delete;
    ~PL_Mutex();

    // The system's result: 0 on success.
    int Lock();
    int Unlock();

private:
    pthread_mutex_t m_mutex;
};
