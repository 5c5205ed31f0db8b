#pragma once
// What the in-application web messages need to know of the application: the identity sent to the message
// server, the language, the folders the messages are kept in, and a way to open a web page.
#include <QString>

class WM_AppContext
{
public:
    virtual ~WM_AppContext() = default;

    virtual QString getWebAppID() const = 0;
    virtual QString getAppVersion() const = 0;
    virtual QString getAppBuildNumber() const = 0;
    virtual QString getLanguage() const = 0;
    // The shipped message resources.
    virtual QString getWMResourcesFolder() const = 0;
    // The per-product, per-language folder name under which messages are kept.
    virtual QString getWMResourcesSubFolder() const = 0;
    // Where the messages already seen are remembered between runs.
    virtual QString getPersistentPrefFolder() const = 0;
    // Opens a page the message server names; false when it was not opened.
    virtual bool openWebSite(QString const& url) const = 0;
    // The message server ("host" or "host:port") when the application's settings name one; empty for the
    // server of the web-message configuration.
    virtual QString getMessageServerHost() const { return QString(); }
};
