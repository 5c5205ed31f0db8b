#include "GuiTestApplication.h"

#include <QGuiApplication>
#include <QTimer>

#include <cerrno>

namespace test_support
{

QGuiApplication* GuiTestApplication()
{
    if (!QCoreApplication::instance())
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char* argv[] = {program_invocation_short_name, nullptr};
        // Never destroyed: at exit the font cache it would clear is already gone.
        new QGuiApplication(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

void RepeatOnTheEventLoop(int intervalMs, int maxRounds, std::function<bool()> step)
{
    auto* const timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(intervalMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, maxRounds, rounds = 0, step = std::move(step)]() mutable
                     {
                         if (++rounds <= maxRounds && step())
                             return;
                         timer->stop();
                         timer->deleteLater();
                     });
    timer->start();
}

} // namespace test_support
