#include "RM_CoreResource.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace
{

char const* const kInstalledShare = "share/zorvane-studio";
char const* const kInstalledLib = "lib/zorvane-studio";
char const* const kLocalizationPattern = "*.lproj";
// The language the program's texts are written in.
char const* const kDevelopmentLocalizations[] = {"English", "en"};

struct Layout
{
    QMutex mutex;
    UT_String resourceOverride;
    UT_String frameworksOverride;
    std::vector<UT_String> languages;
    RM_CoreResource::SkinResourceResolver skinResolver = nullptr;

    // The preferred localisations, computed once per resource folder.
    QString cachedFolder;
    bool cacheValid = false;
    std::vector<UT_String> cachedLocalizations;
};

Layout& TheLayout()
{
    static Layout layout;
    return layout;
}

QString WithoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool IsFolder(QString const& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString ExecutablePath()
{
    // The running program does not move: read once, as every resource lookup starts from it (the start-up
    // looks up thousands of icons and texts). An answer only the application object can give waits for it.
    static QString const fromSystem = []
    {
        std::error_code error;
        std::filesystem::path const self = std::filesystem::read_symlink("/proc/self/exe", error);
        return !error && self.is_absolute() ? QString::fromStdString(self.string()) : QString();
    }();
    if (!fromSystem.isEmpty())
        return fromSystem;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QString();
}

QString ExecutableFolder()
{
    static QString const folder = []
    {
        QString const executable = ExecutablePath();
        return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
    }();
    if (!folder.isEmpty())
        return folder;
    QString const executable = ExecutablePath();
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}

QString ResourceFolder()
{
    Layout& layout = TheLayout();
    {
        QMutexLocker lock(&layout.mutex);
        if (!layout.resourceOverride.empty())
            return WithoutTrailingSlash(layout.resourceOverride.ToQString());
    }
    QString const fromEnvironment = QString::fromLocal8Bit(qgetenv("ZVS_RESOURCES_DIR"));
    if (fromEnvironment.startsWith(QLatin1Char('/')) && IsFolder(fromEnvironment))
        return WithoutTrailingSlash(QDir::cleanPath(fromEnvironment));

    // The folder found beside the program or where it is installed stays where it is while the program runs.
    static QString const found = []
    {
        QString const executableFolder = ExecutableFolder();
        QString const beside = executableFolder + QStringLiteral("/Resources");
        if (IsFolder(beside))
            return beside;
        QString const installed =
            QDir::cleanPath(executableFolder + QStringLiteral("/../") + QLatin1String(kInstalledShare) +
                            QStringLiteral("/Resources"));
        return IsFolder(installed) ? installed : QString();
    }();
    if (!found.isEmpty())
        return found;
    // Nothing there: every lookup below it will simply find nothing.
    return ExecutableFolder() + QStringLiteral("/Resources");
}

QStringList PreferredLanguageTags()
{
    Layout& layout = TheLayout();
    QStringList tags;
    {
        QMutexLocker lock(&layout.mutex);
        for (UT_String const& language : layout.languages)
            tags << language.ToQString();
    }
    if (tags.isEmpty())
        tags = QLocale::system().uiLanguages();
    return tags;
}

// The names under which a language's localisation folder may be found: the
// tag itself, its underscore form, its language part and the language's
// English name ("French").
QStringList FolderNamesFor(QString const& tag)
{
    QStringList names;
    names << tag;
    QString underscore = tag;
    underscore.replace(QLatin1Char('-'), QLatin1Char('_'));
    names << underscore;
    names << underscore.section(QLatin1Char('_'), 0, 0);
    QLocale const locale(tag);
    if (locale.language() != QLocale::C && locale.language() != QLocale::AnyLanguage)
        names << QLocale::languageToString(locale.language());
    return names;
}

std::vector<UT_String> ComputeLocalizations(QString const& folder)
{
    QStringList const present =
        QDir(folder).entryList(QStringList(QLatin1String(kLocalizationPattern)),
                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QStringList wanted;
    for (QString const& tag : PreferredLanguageTags())
        wanted << FolderNamesFor(tag);
    for (char const* development : kDevelopmentLocalizations)
        wanted << QLatin1String(development);

    std::vector<UT_String> result;
    auto add = [&result](QString const& name)
    {
        UT_String const entry(name);
        for (UT_String const& known : result)
            if (known == entry)
                return;
        result.push_back(entry);
    };
    for (QString const& name : wanted)
    {
        if (name.isEmpty())
            continue;
        for (QString const& folderName : present)
        {
            QString const base = folderName.left(folderName.size() - 6); // without ".lproj"
            if (base.compare(name, Qt::CaseInsensitive) == 0)
                add(folderName);
        }
    }
    // A program shipped without English still shows one of its languages.
    if (result.empty() && !present.isEmpty())
        add(present.front());
    return result;
}

UT_String ToPath(QString const& path)
{
    return UT_String(path);
}

// The file name of the folder that holds `path`.
UT_String HoldingFolderName(UT_String const& path)
{
    QString const text = path.ToQString();
    int const slash = text.lastIndexOf(QLatin1Char('/'));
    QString const folder = slash > 0 ? text.left(slash) : QString();
    return UT_String(folder.section(QLatin1Char('/'), -1));
}

void AppendCatalogs(QString const& group, std::list<UT_String>& out)
{
    QStringList const files = QDir(group).entryList(QStringList(QStringLiteral("*.zvc")), QDir::Files,
                                                    QDir::Name | QDir::IgnoreCase);
    for (QString const& file : files)
        out.push_back(ToPath(group + QLatin1Char('/') + file));
}

QStringList SubFolders(QString const& folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

void SortByHoldingFolder(std::list<UT_String>& list)
{
    // Stable: the files of one folder keep their order.
    list.sort([](UT_String const& a, UT_String const& b)
              { return HoldingFolderName(a) < HoldingFolderName(b); });
}

} // namespace

UT_String RM_CoreResource::RM_GetResourceFolderPath()
{
    return ToPath(ResourceFolder());
}

UT_String RM_CoreResource::RM_StyleSheetPath()
{
    return ToPath(ResourceFolder() + QStringLiteral("/Styles/"));
}

UT_String RM_CoreResource::RM_TemplatePath()
{
    return ToPath(ResourceFolder() + QStringLiteral("/Templates/"));
}

UT_String RM_CoreResource::RM_TutorialPath()
{
    QString const resources = ResourceFolder();
    QString const parent = QFileInfo(resources).absolutePath();
    return ToPath(WithoutTrailingSlash(parent) + QStringLiteral("/Tutorials/"));
}

UT_String RM_CoreResource::RM_GetResourcePath(UT_String const& name)
{
    QString const relative = WithoutTrailingSlash(name.ToQString());
    if (relative.isEmpty() || relative == QLatin1String("/"))
        return UT_String();
    QString const folder = ResourceFolder();
    QString const direct = folder + QLatin1Char('/') + relative;
    if (QFileInfo::exists(direct))
        return ToPath(direct);
    for (UT_String const& localization : RM_GetPreferredLocalizations())
    {
        QString const localized =
            folder + QLatin1Char('/') + localization.ToQString() + QLatin1Char('/') + relative;
        if (QFileInfo::exists(localized))
            return ToPath(localized);
    }
    return UT_String();
}

UT_String RM_CoreResource::RM_AppBGPixFolderPath()
{
    SkinResourceResolver resolver = nullptr;
    {
        Layout& layout = TheLayout();
        QMutexLocker lock(&layout.mutex);
        resolver = layout.skinResolver;
    }
    return resolver ? resolver(UT_String("backgrounds/")) : UT_String();
}

std::list<UT_String> RM_CoreResource::RM_GoodiesFilesList()
{
    std::list<UT_String> files;
    UT_String const folder = RM_GetResourcePath(UT_String("add-ons"));
    if (folder.empty())
        return files;
    QDir const dir(folder.ToQString());
    QFileInfoList const entries = dir.entryInfoList(
        QStringList(QStringLiteral("*.xml")), QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (QFileInfo const& entry : entries)
        files.push_back(ToPath(entry.absoluteFilePath()));
    return files;
}

void RM_CoreResource::RM_TemplateCatalogFilesLists(std::list<UT_String>& catalogs,
                                                   std::list<UT_String>& hiddenCatalogs)
{
    static char const* const kCatalogFolders[] = {"Templates", "LocalizedTemplates"};
    QString const hidden = QStringLiteral("Hidden");
    bool anyFolder = false;
    for (char const* name : kCatalogFolders)
    {
        UT_String const found = RM_GetResourcePath(UT_String(name));
        if (found.empty())
            continue;
        anyFolder = true;
        QString const root = found.ToQString();
        for (QString const& group : SubFolders(root))
            if (group != hidden)
                AppendCatalogs(root + QLatin1Char('/') + group, catalogs);
        QString const hiddenRoot = root + QLatin1Char('/') + hidden;
        if (IsFolder(hiddenRoot))
            for (QString const& group : SubFolders(hiddenRoot))
                AppendCatalogs(hiddenRoot + QLatin1Char('/') + group, hiddenCatalogs);
    }
    // Lists handed in are left exactly as they were when there is nothing to add.
    if (!anyFolder)
        return;
    SortByHoldingFolder(catalogs);
    SortByHoldingFolder(hiddenCatalogs);
}

UT_String RM_CoreResource::RM_GetExecutablePath()
{
    return ToPath(ExecutablePath());
}

UT_String RM_CoreResource::RM_GetPrivateFrameworksPath()
{
    Layout& layout = TheLayout();
    {
        QMutexLocker lock(&layout.mutex);
        if (!layout.frameworksOverride.empty())
            return ToPath(WithoutTrailingSlash(layout.frameworksOverride.ToQString()));
    }
    QString const executableFolder = ExecutableFolder();
    if (executableFolder.isEmpty())
        return UT_String();
    QString const beside = executableFolder + QStringLiteral("/Frameworks");
    if (IsFolder(beside))
        return ToPath(beside);
    QString const installed =
        QDir::cleanPath(executableFolder + QStringLiteral("/../") + QLatin1String(kInstalledLib));
    if (IsFolder(installed))
        return ToPath(installed);
    return UT_String();
}

std::vector<UT_String> RM_CoreResource::RM_GetPreferredLocalizations()
{
    QString const folder = ResourceFolder();
    Layout& layout = TheLayout();
    {
        QMutexLocker lock(&layout.mutex);
        if (layout.cacheValid && layout.cachedFolder == folder)
            return layout.cachedLocalizations;
    }
    std::vector<UT_String> computed = ComputeLocalizations(folder);
    QMutexLocker lock(&layout.mutex);
    layout.cachedFolder = folder;
    layout.cachedLocalizations = computed;
    layout.cacheValid = true;
    return computed;
}

void RM_CoreResource::SetResourceFolder(UT_String const& folder)
{
    Layout& layout = TheLayout();
    QMutexLocker lock(&layout.mutex);
    layout.resourceOverride = folder;
    layout.cacheValid = false;
}

void RM_CoreResource::SetPrivateFrameworksFolder(UT_String const& folder)
{
    Layout& layout = TheLayout();
    QMutexLocker lock(&layout.mutex);
    layout.frameworksOverride = folder;
}

void RM_CoreResource::SetPreferredLanguages(std::vector<UT_String> const& languages)
{
    Layout& layout = TheLayout();
    QMutexLocker lock(&layout.mutex);
    layout.languages = languages;
    layout.cacheValid = false;
}

void RM_CoreResource::SetSkinResourceResolver(SkinResourceResolver resolver)
{
    Layout& layout = TheLayout();
    QMutexLocker lock(&layout.mutex);
    layout.skinResolver = resolver;
}
