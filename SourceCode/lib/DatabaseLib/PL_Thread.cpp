#include "PL_Thread.h"

#include <sched.h>

#include <algorithm>
#include <thread>

PL_Thread::PL_Thread() : QThread(nullptr) {}

void PL_Thread::Start()
{
    start(QThread::InheritPriority);
}

void PL_Thread::Snooze(unsigned long milliseconds)
{
    QThread::msleep(milliseconds);
}

std::size_t PL_Thread::UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

void PL_Thread::run()
{
    Run();
}

PL_SimpleThread::PL_SimpleThread(void (*function)(void*), void* data) : m_function(function), m_data(data) {}

void PL_SimpleThread::Run()
{
    if (m_function)
        m_function(m_data);
}
