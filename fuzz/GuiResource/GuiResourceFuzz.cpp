// Feeds arbitrary bytes to the readers of the action, menu and tool-bar
// definition files. Every malformed file must end in std::runtime_error with
// one of the loaders' texts, never in a crash or a hang.
//
// Links: ResourceManagerGUI (and through it UtilitiesGUI, PrefsCore,
// DatabaseLib, QtWidgets, QtXml). Runs on the offscreen platform.
#include "GUT_ConfigGUI.h"
#include "GUT_ToolBar.h"
#include "RM_CoreResource.h"
#include "RM_GuiResource.h"
#include "UI_Accelerators.h"
#include "UI_CarbonFloatingToolBar.h"
#include "UI_CarbonToolBar.h"
#include "UT_Config.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

namespace
{
// A few actions for the menu and tool-bar files to name.
char const kActions[] = "<action-def><mode id=\"global\"><category text=\"Edit\">"
                        "<action id=\"cut\" text=\"Cut\" slot=\"cut()\"/>"
                        "<action id=\"copy\" text=\"Copy\" slot=\"copy()\" toggle=\"true\"/>"
                        "<action id=\"paste\" text=\"Paste\" slot=\"paste()\"/>"
                        "</category></mode></action-def>";

struct World
{
    World()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "GuiResourceFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QApplication>(argc, argv);
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI);
        RM_CoreResource::SetResourceFolder(UT_String(folder.path()));
        Write("known.xml", QByteArray(kActions));
        RM_GuiResource::RM_LoadActions(UT_String("known.xml"), registry, &owner);
    }

    void Write(char const* name, QByteArray const& bytes)
    {
        QFile file(folder.path() + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
    }

    std::unique_ptr<QApplication> application;
    QTemporaryDir folder;
    QObject owner;
    UI_Accelerators registry;
};

template <class Call> void Expecting(Call call)
{
    try
    {
        call();
    }
    catch (std::runtime_error const&)
    {
        // The loaders' own report of a malformed file.
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static World* const world = new World;
    world->Write("input.xml", QByteArray(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size)));
    UT_String const input("input.xml");

    {
        QObject owner;
        UI_Accelerators registry;
        Expecting([&] { RM_GuiResource::RM_LoadActions(input, registry, &owner); });
    }
    {
        QMenuBar bar;
        RM_GuiResource::MenuMap menus;
        Expecting([&] { RM_GuiResource::RM_LoadMenus(input, world->registry, &bar, &menus); });
    }
    {
        QMainWindow window;
        Expecting([&] { delete RM_GuiResource::RM_LoadNotFloatingToolBar(&window, world->registry, input); });
        Expecting([&] { delete RM_GuiResource::RM_LoadFloatingToolBar(&window, world->registry, input); });
        UI_CarbonToolBar system(nullptr, "fuzz");
        Expecting([&] { RM_GuiResource::RM_LoadToolBars(&system, input, world->registry); });
    }
    return 0;
}
