// The handlers of the Goodies, Language, Skins and Page format menus, filled through the real menus and
// answering through the application's services.
#include "DocumentTestSupport.h"
#include "GUT_MenuItemId.h"
#include "GUT_SpecialMenuHandlers.h"
#include "PR_Preferences.h"
#include "RM_CoreResource.h"
#include "UT_LocaleManager.h"
#include "UT_PageFormat.h"
#include "UT_SkinsManager.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>

namespace special_menu_handlers_test
{

using doc_test::ShellTest;

namespace
{
std::vector<QString> Texts(QMenu const& menu)
{
    std::vector<QString> texts;
    for (QAction const* action : menu.actions())
        texts.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
    return texts;
}

std::vector<QString> Checked(QMenu const& menu)
{
    std::vector<QString> texts;
    for (QAction const* action : menu.actions())
        if (action->isChecked())
            texts.push_back(action->text());
    return texts;
}

class SpecialMenusTest : public ShellTest
{
};
} // namespace

TEST_F(SpecialMenusTest, GoodiesWithoutFilesOfferOnlyTheOnlinePage)
{
    GUT_TutorialsMenuHandler handler(m_host.get());
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_TutorialsMenuHandler::kType, &menu);
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("Get Goodies online...")}));
    GUT_FindMenuItem(&menu, GUT_TutorialsMenuHandler::kGetMoreId)->trigger();
    ASSERT_EQ(m_host->urls.size(), 1u);
    EXPECT_TRUE(m_host->urls[0].startsWith(QStringLiteral("https://")));
}

TEST_F(SpecialMenusTest, GoodiesOfOneGroupShareASubmenu)
{
    auto source = []
    {
        return std::vector<GUT_GoodiesList>{
            {UT_String(""), {{UT_String("Readme"), 7, UT_String("/goodies/readme.pdf"), false}}},
            {UT_String("Tutorials"), {{UT_String("Walk"), 8, UT_String("https://example.org/walk"), true}}},
            {UT_String("Empty"), {}},
            {UT_String("Tutorials"), {{UT_String("Run"), 9, UT_String("/goodies/run.zvpd"), false}}},
        };
    };
    GUT_TutorialsMenuHandler handler(m_host.get(), source);
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_TutorialsMenuHandler::kType, &menu);
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu),
              (std::vector<QString>{QStringLiteral("Readme"), QStringLiteral("Tutorials"),
                                    QStringLiteral("--"), QStringLiteral("Get more Goodies online...")}));
    QMenu* const group = menu.actions()[1]->menu();
    ASSERT_TRUE(group);
    EXPECT_EQ(Texts(*group),
              (std::vector<QString>{QStringLiteral("Walk"), QStringLiteral("--"), QStringLiteral("Run")}));

    // Choosing: a link is shown, anything else opened as a file; a second filling does not double the list.
    emit menu.aboutToShow();
    EXPECT_EQ(handler.GetEntries().size(), 3u);
    GUT_FindMenuItem(group, 8)->trigger();
    GUT_FindMenuItem(group, 9)->trigger();
    EXPECT_EQ(m_host->urls, (std::vector<QString>{QStringLiteral("https://example.org/walk")}));
    EXPECT_EQ(m_host->files, (std::vector<QString>{QStringLiteral("/goodies/run.zvpd")}));
}

TEST_F(SpecialMenusTest, PageFormatsAreListedOncePerOrientation)
{
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_pageFormat = UT_PageFormat::eA4;
    preferences->m_pageOrientation = UT_PageFormat::eLandscape;
    GUT_PageFormatMenuHandler handler(m_host.get());
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_PageFormatMenuHandler::kType, &menu);
    emit menu.aboutToShow();

    std::vector<QString> expected;
    for (UT_PageFormat::eFormat const format : UT_PageFormat::getList())
        for (UT_PageFormat::eOrientation const orientation :
             {UT_PageFormat::ePortrait, UT_PageFormat::eLandscape})
            expected.push_back(UT_PageFormat::getPageFormatText(format, orientation).ToQString());
    EXPECT_EQ(Texts(menu), expected);
    EXPECT_EQ(
        Checked(menu),
        (std::vector<QString>{
            UT_PageFormat::getPageFormatText(UT_PageFormat::eA4, UT_PageFormat::eLandscape).ToQString()}));

    // The current format changes nothing; another one is stored and applied.
    GUT_FindMenuItem(&menu, 3)->trigger();
    EXPECT_EQ(m_host->pageFormatResets, 0);
    GUT_FindMenuItem(&menu, 0)->trigger();
    EXPECT_EQ(m_host->pageFormatResets, 1);
    EXPECT_EQ(preferences->m_pageFormat, UT_PageFormat::getList()[0]);
    EXPECT_EQ(preferences->m_pageOrientation, UT_PageFormat::ePortrait);
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu).size(), expected.size());
    EXPECT_EQ(Checked(menu), (std::vector<QString>{expected[0]}));
}

TEST_F(SpecialMenusTest, SkinsAreListedInTheCurrentLanguageAndApplied)
{
    QTemporaryDir resources;
    auto writeSkin = [&resources](QString const& folder, QString const& english, QString const& french)
    {
        QString const path = resources.filePath(QStringLiteral("Styles/") + folder);
        QDir().mkpath(path);
        QFile info(path + QStringLiteral("/info.xml"));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QStringLiteral("<def-skin><local><lang value=\"en\"/><folder value=\"English\"/>"
                                  "<localized value=\"%1\"/></local><local><lang value=\"fr\"/>"
                                  "<folder value=\"French\"/><localized value=\"%2\"/></local></def-skin>")
                       .arg(english, french)
                       .toUtf8());
    };
    writeSkin(QStringLiteral("Classic.skin"), QStringLiteral("Classic"), QStringLiteral("Classique"));
    writeSkin(QStringLiteral("Night.skin"), QStringLiteral("Night"), QStringLiteral("Nuit"));
    RM_CoreResource::SetResourceFolder(UT_String(resources.path()));
    UT_SkinsManager* const skins = UT_SkinsManager::GetInstance();
    skins->Initialize();
    skins->SetCurrentLocale(QStringLiteral("Classic.skin"), QStringLiteral("en"));
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_skin = UT_String("Classic.skin");

    GUT_SkinMenuHandler handler(m_host.get());
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_SkinMenuHandler::kType, &menu);
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("Classic"), QStringLiteral("Night")}));
    EXPECT_EQ(Checked(menu), (std::vector<QString>{QStringLiteral("Classic")}));

    // The checked skin is not applied again.
    menu.actions()[0]->trigger();
    EXPECT_TRUE(m_host->styleSheets.empty());
    menu.actions()[1]->trigger();
    EXPECT_EQ(preferences->m_skin.ToQString(), QStringLiteral("Night.skin"));
    EXPECT_EQ(skins->GetCurrentSkin().name, QStringLiteral("Night.skin"));
    ASSERT_EQ(m_host->styleSheets.size(), 1u);
    EXPECT_TRUE(m_host->styleSheets[0].contains(QStringLiteral("Night.skin")));
    emit menu.aboutToShow();
    EXPECT_EQ(Checked(menu), (std::vector<QString>{QStringLiteral("Night")}));

    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
    skins->Initialize();
}

TEST_F(SpecialMenusTest, TheShippedSkinIsListedByItsNameAndChecked)
{
    // The program's own resources: the default skin's folder has no ".skin" in its name.
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
    UT_SkinsManager* const skins = UT_SkinsManager::GetInstance();
    skins->Initialize();
    skins->SetCurrentLocale(QStringLiteral("Default_mac"), QStringLiteral("English"));
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    preferences->m_skin = UT_String("Default_mac");
    GUT_SkinMenuHandler handler(m_host.get());
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_SkinMenuHandler::kType, &menu);
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("Default")}));
    EXPECT_EQ(Checked(menu), (std::vector<QString>{QStringLiteral("Default")}));
    // Choosing the current skin applies nothing again.
    menu.actions().front()->trigger();
    EXPECT_TRUE(m_host->styleSheets.empty());
}

TEST_F(SpecialMenusTest, TheLanguageMenuListsTheShippedLocalisations)
{
    QTemporaryDir resources;
    auto const writeLocale = [&resources](QString const& folder, QString const& name, QString const& code)
    {
        ASSERT_TRUE(QDir(resources.path()).mkpath(folder));
        QFile info(resources.filePath(folder + QStringLiteral("/localeInfo.xml")));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QStringLiteral("<locale-def><localizedName value=\"%1\"/><shortName value=\"%2\"/>"
                                  "</locale-def>")
                       .arg(name, code)
                       .toUtf8());
    };
    writeLocale(QStringLiteral("English.lproj"), QStringLiteral("English"), QStringLiteral("en"));
    writeLocale(QStringLiteral("French.lproj"), QStringLiteral("Fran\u00e7ais"), QStringLiteral("fr"));
    ASSERT_TRUE(QDir(resources.path()).mkpath(QStringLiteral("Broken.lproj")));
    RM_CoreResource::SetResourceFolder(UT_String(resources.path()));
    UT_LocaleManager::GetInstance();
    UT_LocaleManager::Rescan();
    UT_LocaleManager::SetCurrentLocale(UT_String("FR"));

    GUT_LanguageMenuHandler handler(m_host.get());
    QMenu menu;
    handler.ConnectToDropDownMenu(GUT_LanguageMenuHandler::kType, &menu);
    emit menu.aboutToShow();
    // Each by its name in itself, in the folders' order; a folder without a description is none.
    EXPECT_EQ(Texts(menu),
              (std::vector<QString>{QStringLiteral("English"), QStringLiteral("Fran\u00e7ais")}));
    EXPECT_EQ(Checked(menu), (std::vector<QString>{QStringLiteral("Fran\u00e7ais")}));
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu).size(), 2u) << "filled anew, not twice";

    // The program's own resources ship English.
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_RESOURCES));
    UT_LocaleManager::Rescan();
    emit menu.aboutToShow();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("English")}));
    EXPECT_EQ(Checked(menu), (std::vector<QString>{QStringLiteral("English")}));
}

} // namespace special_menu_handlers_test
