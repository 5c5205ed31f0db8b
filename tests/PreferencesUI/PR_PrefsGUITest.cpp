// The GUI preferences against the real settings store and scratch skin and style folders: the default
// background picture, when a picture is used, the favourites' keys and the theme list.
#include "PR_PrefsGUI.h"

#include "PR_Preferences.h"
#include "RM_CoreResource.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace PR_PrefsGUITest
{

QString s_backgrounds;

UT_String Backgrounds(UT_String const&)
{
    return UT_String(s_backgrounds);
}

UT_String const kGeneral("General");

class PR_PrefsGUITest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath(QStringLiteral("Resources/Styles"));
        QDir(m_root.path()).mkpath(QStringLiteral("skin/backgrounds"));
        s_backgrounds = m_root.filePath(QStringLiteral("skin/backgrounds/"));
        RM_CoreResource::SetResourceFolder(UT_String(m_root.filePath(QStringLiteral("Resources"))));
        RM_CoreResource::SetSkinResourceResolver(&Backgrounds);
        PR_Preferences::DeleteUserPref(kGeneral);
        PR_Preferences::DeleteUserPref(PR_PrefsGUI::FavoritesSection());
        m_prefs = PR_PrefsGUI::GetInstance();
        m_prefs->m_loaded = false;
    }
    void TearDown() override
    {
        RM_CoreResource::SetSkinResourceResolver(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    QString Picture(QString const& name)
    {
        QString const path = QDir(s_backgrounds).absoluteFilePath(name);
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::green);
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QTemporaryDir m_root;
    PR_PrefsGUI* m_prefs = nullptr;
};

TEST_F(PR_PrefsGUITest, WithoutPicturesTheColourIsUsed)
{
    m_prefs->LoadThemeSettings();
    EXPECT_EQ(m_prefs->m_appBGImage.GetFilePath().ToQString(),
              QDir(s_backgrounds).absoluteFilePath("invalid"));
    EXPECT_FALSE(m_prefs->m_useAppBGImage);
    EXPECT_EQ(m_prefs->m_appBGColor, 0xFFFFFFu);
    EXPECT_EQ(m_prefs->m_iconSize, 48);
}

TEST_F(PR_PrefsGUITest, TheFirstPictureByNameIsTheDefault)
{
    Picture(QStringLiteral("b.png"));
    QString const first = Picture(QStringLiteral("A.png"));
    Picture(QStringLiteral("a.png"));
    m_prefs->LoadThemeSettings();
    EXPECT_EQ(m_prefs->m_appBGImage.GetFilePath().ToQString(), first);
    EXPECT_FALSE(m_prefs->m_useAppBGImage);
}

TEST_F(PR_PrefsGUITest, UsePictureOnlyForExactlyOneAndAReadablePicture)
{
    QString const picture = Picture(QStringLiteral("back.png"));
    struct Case
    {
        QString stored;
        int use;
        bool deleted;
        bool expected;
    };
    Case const cases[] = {{picture, 1, false, true},
                          {picture, 2, false, false},
                          {picture, 0, false, false},
                          {Picture(QStringLiteral("deleted.png")), 1, true, false}};
    for (Case const& c : cases)
    {
        ASSERT_TRUE(PR_Preferences::StoreUserPathPref(kGeneral, UT_String("appBGImage"),
                                                      PL_FileSpec(UT_String(c.stored))));
        PR_Preferences::StoreUserPref(kGeneral, UT_String("useAppBGImage"), c.use);
        if (c.deleted)
        {
            ASSERT_TRUE(QFile::remove(c.stored));
        }
        m_prefs->LoadThemeSettings();
        EXPECT_EQ(m_prefs->m_useAppBGImage, c.expected) << c.stored.toStdString() << " " << c.use;
    }
    // The deleted picture reads as off, and off is what goes back.
    m_prefs->LoadAllPreferences();
    m_prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPref(kGeneral, UT_String("useAppBGImage"), 7), 0);
}

TEST_F(PR_PrefsGUITest, FavouritesStopAtTheFirstGapAndAreStoredWithoutGaps)
{
    UT_String const& section = PR_PrefsGUI::FavoritesSection();
    PR_Preferences::StoreUserPref(section, UT_String("File0"), UT_String("/p/one.zvp"));
    PR_Preferences::StoreUserPref(section, UT_String("File2"), UT_String("/p/three.zvp"));
    m_prefs->LoadAllPreferences();
    ASSERT_EQ(m_prefs->m_favoriteProjects.size(), 1u);
    m_prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPref(section, UT_String("File0"), UT_String()),
              UT_String("/p/one.zvp"));
    EXPECT_TRUE(PR_Preferences::LoadUserPref(section, UT_String("File2"), UT_String()).empty());

    m_prefs->m_favoriteProjects = {UT_String("/a"), UT_String(), UT_String("/c")};
    m_prefs->StoreFavPrjList();
    EXPECT_EQ(PR_Preferences::LoadUserPref(section, UT_String("File1"), UT_String()), UT_String("/c"));
    m_prefs->LoadFavPrjList();
    EXPECT_EQ(m_prefs->m_favoriteProjects, (std::vector<UT_String>{UT_String("/a"), UT_String("/c")}));
}

TEST_F(PR_PrefsGUITest, NothingIsStoredBeforeLoading)
{
    m_prefs->m_iconSize = 24;
    m_prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPref(kGeneral, UT_String("iconSize"), -1), -1);
    EXPECT_EQ(PR_Preferences::LoadUserPref(kGeneral, UT_String("advancedOptionsEnabled"), -1), -1);
    m_prefs->LoadAllPreferences();
    m_prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPref(kGeneral, UT_String("iconSize"), -1), 24);
    EXPECT_EQ(PR_Preferences::LoadUserPref(kGeneral, UT_String("advancedOptionsEnabled"), -1), 1);
}

TEST_F(PR_PrefsGUITest, ThemesAreTheVisibleFoldersAndIconSizesAreFixed)
{
    QDir styles(m_root.filePath(QStringLiteral("Resources/Styles")));
    styles.mkdir(QStringLiteral("Dark"));
    styles.mkdir(QStringLiteral(".hidden"));
    QFile file(styles.filePath(QStringLiteral("plain.qss")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_prefs->LoadThemes();
    EXPECT_EQ(m_prefs->m_themes, std::vector<UT_String>{UT_String("Dark")});
    m_prefs->LoadIconSizes();
    EXPECT_EQ(m_prefs->m_iconSizes,
              (std::vector<UT_String>{UT_String("24"), UT_String("32"), UT_String("48")}));
}

TEST_F(PR_PrefsGUITest, TheBackgroundFrameGetsTheColourOrThePicture)
{
    QWidget window;
    auto* const frame = new QFrame(&window);
    frame->setObjectName(QStringLiteral("backgroundFrame"));
    frame->resize(20, 20);
    m_prefs->m_useAppBGImage = false;
    m_prefs->m_appBGColor = 0x336699;
    m_prefs->ApplyBackground(&window);
    EXPECT_TRUE(frame->autoFillBackground());
    EXPECT_EQ(frame->palette().color(QPalette::Window), QColor(0x33, 0x66, 0x99));
    EXPECT_EQ(frame->grab().toImage().pixelColor(10, 10), QColor(0x33, 0x66, 0x99));

    m_prefs->m_appBGImage = PL_FileSpec(UT_String(Picture(QStringLiteral("green.png"))));
    m_prefs->m_useAppBGImage = true;
    m_prefs->ApplyBackground(&window);
    EXPECT_EQ(frame->grab().toImage().pixelColor(4, 4), QColor(Qt::green));
}

} // namespace PR_PrefsGUITest
