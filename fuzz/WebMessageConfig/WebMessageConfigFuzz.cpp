// Feeds arbitrary bytes to the reader of the web-message configuration. A damaged file must leave a
// configuration whose context ids are unique, never a crash or a hang.
//
// Links: WebMessage (QtXml). Needs no display.
#include "WM_Config.h"

#include <QByteArray>
#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>

namespace
{
struct World
{
    World()
    {
        static int argc = 1;
        static char name[] = "WebMessageConfigFuzz";
        static char* argv[] = {name, nullptr};
        application = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // The diagnostics go to standard output; a replay of many inputs need not show them.
        std::freopen("/dev/null", "w", stdout);
    }

    std::unique_ptr<QCoreApplication> application;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static World world;
    WM_Config config;
    config.ReadDocument(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    std::set<int> ids;
    for (WM_Context const& context : config.contexts())
        if (!ids.insert(context.id).second)
            std::abort();
    return 0;
}
