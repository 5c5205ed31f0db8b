#pragma once
// The product's identity and folders for the in-application web messages. Pages the message server names
// are opened only when they are web or mail addresses.
#include "WM_AppContext.h"

class ZVS_WebMessageContext : public WM_AppContext
{
public:
    QString getWebAppID() const override;
    QString getAppVersion() const override;
    QString getAppBuildNumber() const override;
    QString getLanguage() const override;
    QString getWMResourcesFolder() const override;
    QString getWMResourcesSubFolder() const override;
    QString getPersistentPrefFolder() const override;
    bool openWebSite(QString const& url) const override;
    // The setting "WebMessages"/"server"; without it, the server of the shipped configuration.
    QString getMessageServerHost() const override;
};
