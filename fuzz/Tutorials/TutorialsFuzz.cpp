// Feeds arbitrary bytes to the reader of tutorials and goodies files. A damaged file must give fewer entries,
// never a crash or a hang; every entry kept has a target that is a web address or exists.
//
// Links: StartUpDialogsUI (QtXml, QtWidgets). Runs on the offscreen platform.
#include "GUT_ConfigGUI.h"
#include "SU_Tutorial.h"
#include "UT_Config.h"

#include <QApplication>
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "TutorialsFuzz";
        static char* argv[] = {name, nullptr};
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
    }

    std::unique_ptr<QApplication> application;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    SU_Tutorials list{UT_String()};
    list.ReadDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (int i = 0; i < list.count(); ++i)
        if (!list.tutorial(i) || !list.tutorial(i)->isValid())
            std::abort();
    return 0;
}
