#pragma once
// The preferences only the user interface needs: the application background (a picture or a plain colour),
// the icon size, the available themes and icon sizes, the favourite projects and the advanced-options flag.
// One instance per process; loaded in two steps at start-up, stored once at exit.
#include "PL_FileSpec.h"
#include "UT_String.h"

#include <QRgb>

#include <memory>
#include <vector>

class QWidget;

class PR_PrefsGUI
{
public:
    virtual ~PR_PrefsGUI();
    PR_PrefsGUI(PR_PrefsGUI const&) = delete;
    PR_PrefsGUI& operator=(PR_PrefsGUI const&) = delete;

    // The first call creates the instance and fills the theme and icon-size lists.
    static PR_PrefsGUI* GetInstance();

    void LoadAllPreferences();
    // The icon size and the background; once the skin, which owns the background pictures, is known.
    void LoadThemeSettings();
    // Nothing before LoadAllPreferences.
    void StoreAllPreferences();
    void StoreThemeSettings();
    void LoadFavPrjList();
    void StoreFavPrjList();
    void LoadThemes();
    void LoadIconSizes();

    // Paints `widget`'s "backgroundFrame" with the background picture or colour; nothing without that frame.
    void ApplyBackground(QWidget* widget) const;

    std::vector<UT_String> m_themes;
    std::vector<UT_String> m_iconSizes;
    int m_iconSize = 48;
    std::vector<UT_String> m_favoriteProjects;
    // 0xRRGGBB, handed to Qt as a QRgb.
    unsigned m_appBGColor = 0xFFFFFF;
    bool m_useAppBGImage = false;
    PL_FileSpec m_appBGImage;
    bool m_advancedOptionsEnabled = true;
    bool m_loaded = false;

    static UT_String const& FavoritesSection();

private:
    PR_PrefsGUI();
    static std::unique_ptr<PR_PrefsGUI> m_pInstance;
};
