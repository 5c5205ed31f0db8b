// Reads untrusted bytes as a "text/uri-list" drop from the system, as the drop receiver does: the non-empty
// lines become an external-file descriptor, which must keep only local files of readable image formats.
// Nothing may crash, hang or throw.
//
// Seeds: uri-lists written by DD_DragPayloadTest when ZVS_DRAGDROP_SEEDS names a folder.

#include "BM_System.h"
#include "DD_DragFileDescriptor.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    static bool const installed = []
    {
        BM_System::InstallDefault();
        return true;
    }();
    (void)installed;
    QString const text = QString::fromUtf8(reinterpret_cast<char const*>(data), static_cast<qsizetype>(size));
    std::list<UT_String> lines;
    for (QString const& line : text.split(QLatin1Char('\n')))
        if (!line.isEmpty())
            lines.push_back(UT_String(line));
    DD_DragExternalFileDescriptor const descriptor(lines, true);
    for (UT_String const& path : descriptor.GetFilePaths())
        if (path.empty() || path[0] != '/')
            std::abort();
    return 0;
}
