#include "ZVS_WebMessageContext.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_LocaleManager.h"
#include "ZVS_WebAddress.h"

#include <QDir>
#include <QStandardPaths>

QString ZVS_WebMessageContext::getWebAppID() const
{
    // The application's identifier at the web-message server.
    return QStringLiteral("14133");
}

QString ZVS_WebMessageContext::getAppVersion() const
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    return QString::number(core ? core->GetVersionNumber() : 0);
}

QString ZVS_WebMessageContext::getAppBuildNumber() const
{
    return QStringLiteral("15191");
}

QString ZVS_WebMessageContext::getLanguage() const
{
    return UT_LocaleManager::GetCurrentLocale().m_shortName.ToQString();
}

QString ZVS_WebMessageContext::getWMResourcesFolder() const
{
    return RM_CoreResource::RM_GetResourcePath(UT_String("wmessage")).ToQString();
}

QString ZVS_WebMessageContext::getWMResourcesSubFolder() const
{
    return QStringLiteral("zvs-") + getLanguage();
}

QString ZVS_WebMessageContext::getPersistentPrefFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QDir::separator() +
           getWMResourcesSubFolder();
}

bool ZVS_WebMessageContext::openWebSite(QString const& url) const
{
    return ZVS_WebAddress::Open(url);
}

QString ZVS_WebMessageContext::getMessageServerHost() const
{
    return PR_Preferences::LoadUserPref(UT_String("WebMessages"), UT_String("server"), UT_String())
        .ToQString()
        .trimmed();
}
