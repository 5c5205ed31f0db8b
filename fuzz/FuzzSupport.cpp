#include "FuzzSupport.h"

#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "ZVSCoreConfig.h"

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace fuzz_support
{

void Init()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program's temporary folders go below our private folder.
    qputenv("TMPDIR", PrivateFolder().c_str());
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
    UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
}

std::string PrivateFolder()
{
    // Kept for the whole run: the folder is removed at exit, after every static object may be gone.
    static std::string const* const folder = []
    {
        char const* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/zvs-fuzz-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("no private folder");
        auto const* made = new std::string(pattern);
        std::atexit(
            []
            {
                std::error_code error;
                std::filesystem::remove_all(*folder, error);
            });
        return made;
    }();
    return *folder;
}

std::string WriteFile(std::uint8_t const* data, std::size_t size, std::string const& name)
{
    std::string const path = PrivateFolder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}

} // namespace fuzz_support
