#pragma once
// Which thread is the GUI thread, as the host socket asks it before handling a driver callback in place.
class XAPP_Application
{
public:
    // Records the calling thread.
    static void setupMainThread();
    // False for every thread while nothing is recorded.
    static bool isMainThread();
    // Forgets the recorded thread, so that a test can see the program as it is before the capture window
    // exists.
    static void clearMainThread();
};
