#include "ZVS_WebAddress.h"

#include "ShellGUILogging.h"
#include "ZVS_DesktopOpener.h"

#include <QDebug>
#include <QUrl>

namespace ZVS_WebAddress
{
bool IsAllowed(QUrl const& url)
{
    if (!url.isValid())
        return false;
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool Open(QString const& address, QString const& what)
{
    QUrl const url(address.trimmed(), QUrl::StrictMode);
    if (!IsAllowed(url))
    {
        qCWarning(lcShellGUI).noquote()
            << QStringLiteral("Refused to open \"%1\": only http, https and mailto addresses "
                              "are opened.")
                   .arg(address);
        return false;
    }
    return ZVS_DesktopOpener::Open(url, url.toString(), what);
}
} // namespace ZVS_WebAddress
