#include "UT_LocaleManager.h"

#include "PrefsCoreLogging.h"
#include "RM_CoreResource.h"
#include "UT_DescriptionFile.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>

namespace
{

char const* const kLocaleInfoFile = "localeInfo.xml";

} // namespace

UT_LocaleManager* UT_LocaleManager::_instance = nullptr;
std::list<UT_LocaleManager::LocaleFileInfo> UT_LocaleManager::_localeinfoList;
UT_LocaleManager::LocaleFileInfo UT_LocaleManager::_currentLocale;

UT_LocaleManager* UT_LocaleManager::GetInstance()
{
    if (!_instance)
        _instance = new UT_LocaleManager();
    return _instance;
}

UT_LocaleManager::UT_LocaleManager()
{
    Rescan();
}

void UT_LocaleManager::Rescan()
{
    QString const folder = RM_CoreResource::RM_GetResourceFolderPath().ToQString();
    QStringList const localizations =
        QDir(folder).entryList(QStringList(QStringLiteral("*.lproj")), QDir::Dirs | QDir::NoDotAndDotDot,
                               QDir::Name | QDir::IgnoreCase);
    _localeinfoList.clear();
    for (QString const& name : localizations)
    {
        LocaleFileInfo info;
        QString const path =
            folder + QLatin1Char('/') + name + QLatin1Char('/') + QLatin1String(kLocaleInfoFile);
        if (!LoadLocaleInfo(UT_String(path), info))
            continue;
        info.m_folder = UT_String(name);
        _localeinfoList.push_back(info);
    }
    _currentLocale = _localeinfoList.empty() ? LocaleFileInfo() : _localeinfoList.front();
}

bool UT_LocaleManager::LoadLocaleInfo(UT_String const& path, LocaleFileInfo& info)
{
    QDomDocument document;
    QDomElement const root = UT_ReadDescriptionFile(path.ToQString(), QStringLiteral("locale-def"), document);
    if (root.isNull())
        return false;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
    {
        if (child.tagName() == QLatin1String("localizedName"))
        {
            info.m_localizedName = UT_String(child.attribute(QStringLiteral("value")));
            qCDebug(lcPrefsCore).noquote() << "Locale:" << info.m_localizedName.ToQString();
        }
        else if (child.tagName() == QLatin1String("shortName"))
        {
            info.m_shortName = UT_String(child.attribute(QStringLiteral("value")));
        }
    }
    return true;
}

void UT_LocaleManager::SetCurrentLocale(UT_String shortName)
{
    for (LocaleFileInfo const& info : _localeinfoList)
    {
        if (info.m_shortName.compare_nocase(shortName) == 0)
        {
            _currentLocale = info;
            return;
        }
    }
}
