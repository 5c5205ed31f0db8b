// The importer plug-in folder as the host finds it: entries whose names, permissions and link targets come
// from the input, scanned by the plug-in host. Nothing there is a library, so nothing may load; links that
// lead out of the folder, folders and files others may write are never opened; every entry's path either
// fits a plug-in's file name whole or is refused.
//
// Input: byte 0 gives the folder's mode (bit 0: group-writable, bit 1: writable by others), then up to 16
// entries of [kind][mode][name length][name][target length][target] (a target for links only). Kinds: 0 a
// file, 1 a link, 2 a folder.

#include "FuzzSupport.h"
#include "IM_FrameworkImpl.h"
#include "IM_MessageHandlerImpl.h"
#include "IM_PaletteManagerImpl.h"
#include "PL_FileSpec.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace
{

// Reads bytes off the front of the input; an input that ends early ends the folder there.
class Input
{
public:
    Input(std::uint8_t const* data, std::size_t size) : m_data(data), m_size(size) {}
    bool Byte(std::uint8_t& value)
    {
        if (m_at >= m_size)
            return false;
        value = m_data[m_at++];
        return true;
    }
    bool Text(std::string& text)
    {
        std::uint8_t length = 0;
        if (!Byte(length) || length > m_size - m_at)
            return false;
        text.assign(reinterpret_cast<char const*>(m_data + m_at), length);
        m_at += length;
        return true;
    }

private:
    std::uint8_t const* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// The harness makes only entries of the folder itself: one path component each.
bool IsOneComponent(std::string const& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

void Write(std::string const& path, char const* text)
{
    QFile file(QFile::decodeName(path.c_str()));
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    std::string const root = fuzz_support::PrivateFolder() + "/plugin-scan";
    std::string const folder = root + "/PlugIns";
    ::chmod(root.c_str(), 0700);
    ::chmod(folder.c_str(), 0700);
    QDir(QFile::decodeName(root.c_str())).removeRecursively();
    if (!QDir().mkpath(QFile::decodeName(folder.c_str())))
        __builtin_trap();
    ::chmod(root.c_str(), 0700);
    // A library-looking file beside the folder, where links may lead.
    Write(root + "/outside.so", "not a library");

    Input input(data, size);
    std::uint8_t folderMode = 0;
    input.Byte(folderMode);
    std::vector<std::string> names;
    for (int entry = 0; entry < 16; ++entry)
    {
        std::uint8_t kind = 0;
        std::uint8_t mode = 0;
        std::string name;
        if (!input.Byte(kind) || !input.Byte(mode) || !input.Text(name))
            break;
        std::string target;
        if (kind % 3 == 1 && !input.Text(target))
            break;
        if (!IsOneComponent(name))
            continue;
        std::string const path = folder + "/" + name;
        switch (kind % 3)
        {
        case 0:
            Write(path, "not a library either");
            // The owner reads and writes; group and others get the input's bits.
            ::chmod(path.c_str(), static_cast<mode_t>((mode & 077) | 0600));
            break;
        case 1:
            if (!target.empty() && target.find('\0') == std::string::npos)
                (void)::symlink(target.c_str(), path.c_str());
            break;
        default:
            QDir().mkpath(QFile::decodeName(path.c_str()));
            break;
        }
        names.push_back(name);
    }
    ::chmod(folder.c_str(), 0700 | ((folderMode & 1) ? 020 : 0) | ((folderMode & 2) ? 002 : 0));

    IM_PaletteManagerImpl palettes;
    IM_MessageHandlerImpl messages;
    IM_FrameworkImpl framework(&palettes, &messages);
    framework.ScanPlugins(QFile::decodeName(folder.c_str()));
    if (framework.GetLoadedModuleCount() != 0)
        __builtin_trap();
    // A relative path is never searched for.
    for (std::string const& name : names)
        if (IM_FrameworkImpl::LoadModule(PL_FileSpec(UT_String(QFile::decodeName(name.c_str())))))
            __builtin_trap();

    // Every entry's path, and the same made longer than a plug-in's file name holds, as a plug-in would be
    // handed it.
    for (std::string const& name : names)
    {
        UT_String const path(QFile::decodeName((folder + "/" + name).c_str()));
        if (framework.GetDrawingImporterFor(PL_FileSpec(path)))
            __builtin_trap();
        for (UT_String const& candidate :
             {path, UT_String(path.ToQString() + QString(1100, QLatin1Char('x')))})
        {
            SDK_FileSpec spec;
            bool const fits = IM_MakeFileSpec(candidate, spec);
            constexpr std::size_t units = sizeof(SDK_FileSpec) / sizeof(char16_t);
            if (fits != (candidate.size() < units))
                __builtin_trap();
            std::size_t length = 0;
            while (length < units && spec[length] != 0)
                ++length;
            if (length == units || (fits && length != candidate.size()))
                __builtin_trap();
        }
    }
    ::chmod(folder.c_str(), 0700);
    return 0;
}
