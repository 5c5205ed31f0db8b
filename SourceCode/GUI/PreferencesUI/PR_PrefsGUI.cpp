#include "PR_PrefsGUI.h"

#include "GUT_ConfigGUI.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"

#include <QDir>
#include <QFrame>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

std::unique_ptr<PR_PrefsGUI> PR_PrefsGUI::m_pInstance;

namespace
{
UT_String const& General()
{
    static UT_String const section("General");
    return section;
}

UT_String FavoriteKey(int position)
{
    return UT_String(QStringLiteral("File%1").arg(position));
}

// The switch of the GUI configuration that makes a picture the default background.
constexpr auto kPictureBackgroundSwitch = static_cast<GUT_ConfigGUI::BoolConfig_t>(28);
} // namespace

PR_PrefsGUI::PR_PrefsGUI() = default;

PR_PrefsGUI::~PR_PrefsGUI() = default;

UT_String const& PR_PrefsGUI::FavoritesSection()
{
    static UT_String const section("Favorite Prj List");
    return section;
}

PR_PrefsGUI* PR_PrefsGUI::GetInstance()
{
    if (!m_pInstance)
    {
        m_pInstance.reset(new PR_PrefsGUI);
        m_pInstance->LoadThemes();
        m_pInstance->LoadIconSizes();
    }
    return m_pInstance.get();
}

void PR_PrefsGUI::LoadAllPreferences()
{
    m_loaded = true;
    LoadFavPrjList();
    m_advancedOptionsEnabled =
        PR_Preferences::LoadUserPref(General(), UT_String("advancedOptionsEnabled"), 1) != 0;
}

void PR_PrefsGUI::LoadThemeSettings()
{
    m_iconSize = PR_Preferences::LoadUserPref(General(), UT_String("iconSize"), 48);

    QDir const folder(RM_CoreResource::RM_AppBGPixFolderPath().ToQString());
    QStringList const pictures =
        folder.entryList(QStringList{QStringLiteral("*.png")}, QDir::Files | QDir::Hidden, QDir::Name);
    PL_FileSpec const defaultPicture(UT_String(pictures.isEmpty()
                                                   ? folder.absoluteFilePath(QStringLiteral("invalid"))
                                                   : folder.absoluteFilePath(pictures.first())));

    m_appBGColor = static_cast<unsigned>(
        PR_Preferences::LoadUserPref(General(), UT_String("appBGColor"), static_cast<int>(0xFFFFFF)));
    m_appBGImage = PR_Preferences::LoadUserPathPref(General(), UT_String("appBGImage"), defaultPicture);

    m_useAppBGImage = false;
    if (m_appBGImage.IsValid() && m_appBGImage.TestAccess(false) == 0)
    {
        int const fallback = UT_Config<GUT_ConfigGUI>::GetConfig(kPictureBackgroundSwitch) ? 1 : 0;
        m_useAppBGImage = PR_Preferences::LoadUserPref(General(), UT_String("useAppBGImage"), fallback) == 1;
    }
}

void PR_PrefsGUI::StoreAllPreferences()
{
    if (!m_loaded)
        return;
    StoreThemeSettings();
    StoreFavPrjList();
    PR_Preferences::StoreUserPref(General(), UT_String("advancedOptionsEnabled"),
                                  m_advancedOptionsEnabled ? 1 : 0);
}

void PR_PrefsGUI::StoreThemeSettings()
{
    PR_Preferences::StoreUserPref(General(), UT_String("iconSize"), m_iconSize);
    PR_Preferences::StoreUserPref(General(), UT_String("appBGColor"), static_cast<int>(m_appBGColor));
    PR_Preferences::StoreUserPathPref(General(), UT_String("appBGImage"), m_appBGImage);
    PR_Preferences::StoreUserPref(General(), UT_String("useAppBGImage"), m_useAppBGImage ? 1 : 0);
}

void PR_PrefsGUI::LoadFavPrjList()
{
    m_favoriteProjects.clear();
    for (int position = 0;; ++position)
    {
        UT_String const path =
            PR_Preferences::LoadUserPref(FavoritesSection(), FavoriteKey(position), UT_String());
        if (path.empty())
            break;
        m_favoriteProjects.push_back(path);
    }
}

void PR_PrefsGUI::StoreFavPrjList()
{
    PR_Preferences::DeleteUserPref(FavoritesSection());
    int stored = 0;
    for (UT_String const& path : m_favoriteProjects)
        if (!path.empty())
            PR_Preferences::StoreUserPref(FavoritesSection(), FavoriteKey(stored++), path);
}

void PR_PrefsGUI::LoadThemes()
{
    m_themes.clear();
    QDir const styles(RM_CoreResource::RM_StyleSheetPath().ToQString());
    for (QFileInfo const& entry :
         styles.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted))
    {
        QString const name = entry.fileName();
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('.')))
            m_themes.emplace_back(name);
    }
}

void PR_PrefsGUI::LoadIconSizes()
{
    m_iconSizes = {UT_String("24"), UT_String("32"), UT_String("48")};
}

void PR_PrefsGUI::ApplyBackground(QWidget* widget) const
{
    if (!widget)
        return;
    auto* const frame = widget->findChild<QFrame*>(QStringLiteral("backgroundFrame"));
    if (!frame)
        return;
    QPalette palette = frame->palette();
    if (m_useAppBGImage)
        palette.setBrush(QPalette::Window, QBrush(QPixmap(m_appBGImage.GetFilePath().ToQString())));
    else
        palette.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(m_appBGColor | 0xFF000000u)));
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
}
