#include "PL_Thread.h"

PL_Thread::PL_Thread() : QThread(nullptr) {}

void PL_Thread::Start()
{
    start(QThread::InheritPriority);
}

void PL_Thread::Snooze(unsigned long milliseconds)
{
    QThread::msleep(milliseconds);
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
