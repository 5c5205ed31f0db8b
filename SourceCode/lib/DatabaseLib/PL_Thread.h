#pragma once
// Worker threads. Objects are created, started and destroyed on the GUI
// thread; only Run executes on the new thread, and an object is destroyed only
// after its Run has returned.

#include <QThread>

#include <cstddef>

class PL_Thread : public QThread
{
public:
    PL_Thread();

    // Starts the thread with the caller's priority.
    void Start();
    // Puts the calling thread to sleep.
    static void Snooze(unsigned long milliseconds);
    // The processors this process may run on (fewer than the machine's when its affinity is limited).
    static std::size_t UsableCores();

protected:
    void run() override;
    virtual void Run() = 0;
};

// A thread that calls one function with one pointer.
class PL_SimpleThread : public PL_Thread
{
public:
    PL_SimpleThread(void (*function)(void*), void* data);

protected:
    void Run() override;

private:
    void (*m_function)(void*);
    void* m_data;
};
