// Feeds arbitrary bytes to the Designer form loader as a ".ui" file. A malformed form must end in a null
// widget or a widget tree, never in a crash, a hang or a huge allocation.
//
// Links: FormsGUI (and through it UtilitiesGUI, FancyGUI, DatabaseLib, QtWidgets, QtUiTools). Runs on the
// offscreen platform.
#include "UI_WidgetFactory.h"

#include <QApplication>
#include <QBuffer>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{
struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "DesignerFormFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    std::unique_ptr<QApplication> application;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    UI_WidgetFactory factory;
    std::unique_ptr<QWidget> const top(factory.load(&buffer));
    return 0;
}
