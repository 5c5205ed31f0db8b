#include "UT_SkinsManager.h"

#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_DescriptionFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QThread>

namespace
{

char const* const kSkinsFolder = "Styles";
char const* const kSkinPattern = "*.skin";
char const* const kSkinInfoFile = "info.xml";
char const* const kDefaultLanguage = "en";

QString SkinsFolder()
{
    return RM_CoreResource::RM_GetResourceFolderPath().ToQString() + QLatin1Char('/') +
           QLatin1String(kSkinsFolder);
}

QString ValueOf(QDomElement const& element)
{
    return element.attribute(QStringLiteral("value"));
}

UT_String ResolveSkinResource(UT_String const& name)
{
    return UT_String(UT_SkinsManager::GetInstance()->GetResource(name.ToQString()));
}

// Lets the resource layer below us ask for the current skin's resources.
struct ResolverRegistration
{
    ResolverRegistration() { RM_CoreResource::SetSkinResourceResolver(&ResolveSkinResource); }
} const g_resolverRegistration;

} // namespace

UT_SkinsManager::UT_SkinsManager() : m_currentLanguage(QLatin1String(kDefaultLanguage)) {}

UT_SkinsManager* UT_SkinsManager::GetInstance()
{
    static UT_SkinsManager* instance = new UT_SkinsManager();
    return instance;
}

void UT_SkinsManager::Initialize()
{
    GetLocalizedSkins();
    // Without skins nothing is current: a skin kept from an earlier scan may
    // no longer exist.
    m_currentSkin = m_skins.isEmpty() ? LocaleSkinsInfo() : m_skins.front();
}

void UT_SkinsManager::GetLocalizedSkins()
{
    QString const folder = SkinsFolder();
    // The default skin, on which every other falls back, is a skin too when it is described, though its
    // folder's name does not end in ".skin": the program ships it so.
    QStringList const patterns{QLatin1String(kSkinPattern),
                               UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DefaultSkin).ToQString()};
    QStringList const names =
        QDir(folder).entryList(patterns, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    m_skins.clear();
    unsigned int nextId = 1;
    for (QString const& name : names)
    {
        LocaleSkinsInfo skin;
        if (!LoadSkinInfo(folder + QLatin1Char('/') + name + QLatin1Char('/') + QLatin1String(kSkinInfoFile),
                          skin))
            continue;
        skin.name = name;
        skin.id = nextId++;
        m_skins.push_back(skin);
    }
}

bool UT_SkinsManager::LoadSkinInfo(QString const& path, LocaleSkinsInfo& skin)
{
    QDomDocument document;
    QDomElement const root = UT_ReadDescriptionFile(path, QStringLiteral("def-skin"), document);
    if (root.isNull())
        return false;
    for (QDomElement local = root.firstChildElement(QStringLiteral("local")); !local.isNull();
         local = local.nextSiblingElement(QStringLiteral("local")))
    {
        QString lang;
        QString folder;
        QString localized;
        for (QDomElement child = local.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
        {
            if (child.tagName() == QLatin1String("lang"))
                lang = ValueOf(child);
            else if (child.tagName() == QLatin1String("folder"))
                folder = ValueOf(child);
            else if (child.tagName() == QLatin1String("localized"))
                localized = ValueOf(child);
        }
        skin.languageFolders.push_back(LanguageFolders{lang, folder});
        skin.localizedNames.push_back(SkinsLocalizedName{localized, lang});
    }
    return true;
}

void UT_SkinsManager::SetCurrentLocale(QString skin, QString language)
{
    m_currentLanguage = GetLang(language);
    GetSkin(skin, m_currentSkin);
}

bool UT_SkinsManager::GetSkin(QString name, LocaleSkinsInfo& out)
{
    for (LocaleSkinsInfo const& skin : m_skins)
    {
        if (skin.name.compare(name, Qt::CaseInsensitive) == 0)
        {
            out = skin;
            return true;
        }
    }
    return false;
}

QString UT_SkinsManager::GetSkinName(unsigned long id)
{
    for (LocaleSkinsInfo const& skin : m_skins)
        if (skin.id == id)
            return skin.name;
    return QString();
}

QString UT_SkinsManager::GetLang(QString language)
{
    QString result = QLatin1String(kDefaultLanguage);
    for (LocaleSkinsInfo const& skin : m_skins)
        for (LanguageFolders const& entry : skin.languageFolders)
            if (language.compare(entry.lang, Qt::CaseInsensitive) == 0 ||
                language.compare(entry.folder, Qt::CaseInsensitive) == 0)
                result = entry.lang;
    return result;
}

QString UT_SkinsManager::GetCurrentLangFolder(QString const& language)
{
    for (LanguageFolders const& entry : m_currentSkin.languageFolders)
        if (entry.lang.compare(language, Qt::CaseInsensitive) == 0)
            return entry.folder;
    return QString();
}

QString UT_SkinsManager::GetResource(QString const& name)
{
    QString const skins = SkinsFolder();
    QString result = skins;
    if (!name.isEmpty())
    {
        QChar const slash = QLatin1Char('/');
        QString const skin = skins + slash + m_currentSkin.name + slash;
        QString const fallback = skins + slash +
                                 UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DefaultSkin).ToQString() +
                                 slash;
        QString const language = GetCurrentLangFolder(m_currentLanguage);

        QStringList candidates;
        candidates << skin + language + slash + name << skin + name;
        for (LanguageFolders const& entry : m_currentSkin.languageFolders)
            candidates << skin + GetCurrentLangFolder(entry.lang) + slash + name;
        candidates << fallback + language + slash + name << fallback + name;
        for (QString const& candidate : candidates)
        {
            if (QFileInfo::exists(candidate))
            {
                result = candidate;
                break;
            }
        }
    }
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QPixmap UT_SkinsManager::LoadPixmap(QString const& name)
{
    // Pixmaps live on the display: only a GUI application on its own thread
    // can make them (Qt aborts otherwise).
    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application) || QThread::currentThread() != application->thread())
        return QPixmap();
    return QPixmap(GetResource(name));
}

QImage UT_SkinsManager::LoadImage(QString const& name)
{
    return QImage(GetResource(name));
}
