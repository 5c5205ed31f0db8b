#include "GuiTestApplication.h"

#include <QGuiApplication>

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

} // namespace test_support
