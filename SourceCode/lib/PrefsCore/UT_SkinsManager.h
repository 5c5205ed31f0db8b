#pragma once
// The application's skins: folders named "*.skin" in the "Styles" resource
// folder, each holding images, style sheets and other resources, optionally in
// per-language subfolders, and described by an "info.xml":
//
//     <def-skin>
//       <local>                          one per language
//         <lang value="en"/>             the language code
//         <folder value="English"/>      its subfolder in the skin
//         <localized value="Classic"/>   the skin's name in that language
//       </local>
//     </def-skin>
//
// A resource name resolves in the current skin (its language subfolder first)
// and then in the default skin folder named by the core configuration.

#include <QString>
#include <QVector>

class QImage;
class QPixmap;

class UT_SkinsManager
{
public:
    struct LanguageFolders
    {
        QString lang;
        QString folder;
    };

    struct SkinsLocalizedName
    {
        QString name;
        QString lang;
    };

    struct LocaleSkinsInfo
    {
        QString name;        // the skin's folder name, "Classic.skin"
        unsigned int id = 0; // 1 for the first skin found, 2 for the next...
        QVector<SkinsLocalizedName> localizedNames;
        QVector<LanguageFolders> languageFolders;
    };

    static UT_SkinsManager* GetInstance();

    // Scans the skins; the first one becomes current (none when there are none).
    void Initialize();
    // Scans the skins folder again.
    void GetLocalizedSkins();
    // Reads one description into skin (its name and id untouched); false when
    // the file cannot be read or parsed or its root is not def-skin.
    bool LoadSkinInfo(QString const& path, LocaleSkinsInfo& skin);
    // The language becomes GetLang(language); the skin of that name, ignoring
    // case, becomes current when there is one.
    void SetCurrentLocale(QString skin, QString language);
    bool GetSkin(QString name, LocaleSkinsInfo& out);
    QString GetSkinName(unsigned long id);
    // The language code that the skins list for a code or folder name, "en"
    // when none does.
    QString GetLang(QString language);
    // The current skin's subfolder for the language; empty when it has none.
    QString GetCurrentLangFolder(QString const& language);
    // The path of a resource; the skins folder itself when none is found.
    QString GetResource(QString const& name);
    QPixmap LoadPixmap(QString const& name);
    QImage LoadImage(QString const& name);

    LocaleSkinsInfo const& GetCurrentSkin() const { return m_currentSkin; }
    QVector<LocaleSkinsInfo> const& GetSkins() const { return m_skins; }
    QString const& GetCurrentLanguage() const { return m_currentLanguage; }

private:
    UT_SkinsManager();
    UT_SkinsManager(UT_SkinsManager const&) = delete;
    UT_SkinsManager& operator=(UT_SkinsManager const&) = delete;

    LocaleSkinsInfo m_currentSkin;
    QVector<LocaleSkinsInfo> m_skins;
    QString m_currentLanguage;
};
