#include "XAPP_Application.h"

#include <QThread>

#include <atomic>

namespace
{
std::atomic<Qt::HANDLE> s_mainThread{nullptr};
}

void XAPP_Application::setupMainThread()
{
    s_mainThread = QThread::currentThreadId();
}

bool XAPP_Application::isMainThread()
{
    Qt::HANDLE const main = s_mainThread;
    return main != nullptr && main == QThread::currentThreadId();
}

void XAPP_Application::clearMainThread()
{
    s_mainThread = nullptr;
}
