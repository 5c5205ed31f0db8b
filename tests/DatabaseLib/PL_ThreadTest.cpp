#include "PL_Thread.h"
#include "AutoReleasePool.h"
#include "PL_Mutex.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace pl_thread_test
{

namespace
{

struct Counter
{
    PL_Mutex mutex;
    long value = 0;
};

void AddMany(void* data)
{
    auto* counter = static_cast<Counter*>(data);
    for (int i = 0; i < 100000; ++i)
    {
        counter->mutex.Lock();
        ++counter->value;
        counter->mutex.Unlock();
    }
}

class RecordingThread : public PL_Thread
{
public:
    Qt::HANDLE ranOn = nullptr;

protected:
    void Run() override { ranOn = QThread::currentThreadId(); }
};

} // namespace

TEST(PL_Thread, RunExecutesOnANewThread)
{
    RecordingThread thread;
    thread.Start();
    ASSERT_TRUE(thread.wait(10000));
    EXPECT_NE(thread.ranOn, nullptr);
    EXPECT_NE(thread.ranOn, QThread::currentThreadId());
    EXPECT_EQ(thread.parent(), nullptr);
}

TEST(PL_Thread, SimpleThreadsShareAMutexWithoutLosingUpdates)
{
    Counter counter;
    PL_SimpleThread first(&AddMany, &counter);
    PL_SimpleThread second(&AddMany, &counter);
    first.Start();
    second.Start();
    ASSERT_TRUE(first.wait(30000));
    ASSERT_TRUE(second.wait(30000));
    EXPECT_EQ(counter.value, 200000);
}

TEST(PL_Thread, MutexAndSnoozeReportTheSystemsResults)
{
    PL_Mutex mutex;
    EXPECT_EQ(mutex.Lock(), 0);
    EXPECT_EQ(mutex.Unlock(), 0);

    QElapsedTimer timer;
    timer.start();
    PL_Thread::Snooze(20);
    EXPECT_GE(timer.elapsed(), 19);

    AutoReleasePool pool; // a scope that has nothing to collect here
    (void)pool;
}

} // namespace pl_thread_test
