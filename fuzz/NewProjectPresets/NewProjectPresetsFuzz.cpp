// Feeds arbitrary bytes to the reader of new-project preset files. Damaged files must end in the reader's
// std::runtime_error or in presets whose id, text, width and height are not empty, never in a crash or a
// hang.
//
// Links: ShellGUI (and through it the GUI and model libraries, QtXml). Needs no display.
#include "SU_NewProjectWidget.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "NewProjectPresetsFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }

    std::unique_ptr<QCoreApplication> application;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    SAniPreset scratch{UT_String("default"), UT_String("Default"), UT_String("24"),
                       UT_String("640"),     UT_String("480"),     UT_String("Default")};
    std::vector<SAniPreset> presets;
    try
    {
        SU_NewProjectWidget::ReadPresets(
            QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), scratch, presets);
    }
    catch (std::runtime_error const&)
    {
    }
    for (SAniPreset const& preset : presets)
        if (preset.id.empty() || preset.text.empty() || preset.width.empty() || preset.height.empty())
            std::abort();
    return 0;
}
