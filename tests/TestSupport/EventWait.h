#pragma once
// Waiting in a test for what the event loop brings about. QtTest's QTRY_ macros report a time-out to QtTest's
// own log and return from the test function: under GoogleTest the test would then pass, its later checks
// never made. WaitUntil answers whether the condition came, for an ASSERT_TRUE.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

namespace test_support
{

// Runs the event loop until `done` holds or the time is up; false on time-out.
inline bool WaitUntil(std::function<bool()> const& done, int milliseconds = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done())
    {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace test_support
