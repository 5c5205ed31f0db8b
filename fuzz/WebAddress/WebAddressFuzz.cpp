// Feeds arbitrary text to the check that decides which addresses from outside (the web-message server) may
// be handed to the desktop: it must never crash, and must pass nothing but web and mail addresses.
//
// Links: ShellGUI (and through it the GUI and model libraries below it). Needs no display; opens nothing.
#include "FuzzSupport.h"
#include "ZVS_WebAddress.h"

#include <QString>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_support::Init();
    QString const text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (QUrl const& url : {QUrl(text), QUrl(text.trimmed(), QUrl::StrictMode)})
    {
        if (!ZVS_WebAddress::IsAllowed(url))
            continue;
        QString const scheme = url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
            scheme != QLatin1String("mailto"))
            std::abort();
    }
    return 0;
}
