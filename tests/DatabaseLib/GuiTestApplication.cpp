#include "GuiTestApplication.h"

#include <QGuiApplication>

QGuiApplication* GuiTestApplication()
{
    if (!QCoreApplication::instance())
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "DatabaseLibTest";
        static char* argv[] = {name, nullptr};
        static QGuiApplication application(argc, argv);
    }
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}
