// Feeds arbitrary bytes to the readers of the video sites' replies: the category document, the login reply,
// and the REST documents (text of the document element, its children by name). A damaged reply must read as
// nothing or as values that cannot reach a request head or an address unchecked, never end in a crash or a
// hang.
//
// Links: ExportSrv. Needs no display.
#include "EX_FacebookExporter.h"
#include "EX_WebSiteSettings.h"
#include "EX_YouTubeExporter.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray const bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    auto const categories = EX_YouTubeExporter::ReadCategories(bytes);
    // Every category is an element of its own: never more of them than the bytes could hold.
    if (categories.size() > size / 8)
        std::abort();

    QByteArray token;
    QString userName;
    if (EX_YouTubeExporter::ReadLoginReply(bytes, token, userName))
    {
        // The token goes into a request head and the user name into the upload address: no line breaks and
        // no other control characters.
        if (token.isEmpty() || userName.isEmpty())
            std::abort();
        for (char const c : token)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
        for (QChar const c : userName)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                std::abort();
    }

    QString const text = EX_FacebookExporter::DocumentText(bytes);
    QHash<QString, QString> const children = EX_FacebookExporter::DocumentChildren(bytes);
    if (text.size() > bytes.size() || children.size() > bytes.size())
        std::abort();

    EX_WebSiteSettings const settings = EX_WebSiteSettings::Read(bytes);
    for (QString const& host :
         {settings.youTubeDataHost, settings.youTubeLoginHost, settings.youTubeUploadHost,
          settings.facebookRestHost, settings.facebookVideoHost, settings.facebookWebHost})
        if (host.contains(u'/') || host.contains(u'@'))
            std::abort();
    return 0;
}
