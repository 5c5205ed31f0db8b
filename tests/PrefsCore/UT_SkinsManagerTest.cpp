#include "UT_SkinsManager.h"

#include "GuiTestApplication.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace ut_skins_manager_test
{

namespace
{

QString const kFixture = QStringLiteral(ZVS_TEST_DATA_DIR "/skins");
QString const kStyles = kFixture + "/Styles";

class UT_SkinsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        Use(kFixture);
    }

    void TearDown() override { RM_CoreResource::SetResourceFolder(UT_String()); }

    void Use(QString const& resources)
    {
        RM_CoreResource::SetResourceFolder(UT_String(resources));
        m_skins = UT_SkinsManager::GetInstance();
        m_skins->SetCurrentLocale(QString(), QStringLiteral("en"));
        m_skins->Initialize();
    }

    // The resource's path below the skins folder, for readable expectations;
    // doubled separators (an empty skin or language folder) are folded.
    std::string Resource(QString const& name) const
    {
        QString const path = m_skins->GetResource(name);
        return QDir(kStyles).relativeFilePath(QDir::cleanPath(path)).toStdString();
    }

    UT_SkinsManager* m_skins = nullptr;
};

} // namespace

TEST_F(UT_SkinsManagerTest, ScansDescribedSkinFoldersInNameOrder)
{
    QVector<UT_SkinsManager::LocaleSkinsInfo> const& skins = m_skins->GetSkins();
    // Broken, NoInfo and WrongRoot take no number; NotASkin is no skin folder; the default skin's folder
    // (Default_mac) is one only with a description, which this one lacks
    ASSERT_EQ(skins.size(), 2);
    EXPECT_EQ(skins[0].name, QStringLiteral("apple.skin"));
    EXPECT_EQ(skins[0].id, 1u);
    EXPECT_EQ(skins[1].name, QStringLiteral("Classic.skin"));
    EXPECT_EQ(skins[1].id, 2u);
    EXPECT_EQ(m_skins->GetCurrentSkin().name, QStringLiteral("apple.skin")) << "the first skin is current";

    EXPECT_EQ(m_skins->GetSkinName(2), QStringLiteral("Classic.skin"));
    EXPECT_EQ(m_skins->GetSkinName(0), QString());
    EXPECT_EQ(m_skins->GetSkinName(3), QString());

    // every "local" gives one entry of each kind, missing values read empty
    UT_SkinsManager::LocaleSkinsInfo const& apple = skins[0];
    ASSERT_EQ(apple.languageFolders.size(), 2);
    EXPECT_EQ(apple.languageFolders[0].lang, QStringLiteral("pt"));
    EXPECT_EQ(apple.languageFolders[0].folder, QStringLiteral("Portugues"));
    EXPECT_EQ(apple.languageFolders[1].lang, QStringLiteral("nl")) << "the last of a repeated element counts";
    EXPECT_EQ(apple.languageFolders[1].folder, QString());
    ASSERT_EQ(apple.localizedNames.size(), 2);
    EXPECT_EQ(apple.localizedNames[0].name, QStringLiteral("Maçã"));
    EXPECT_EQ(apple.localizedNames[0].lang, QStringLiteral("pt"));
    EXPECT_EQ(apple.localizedNames[1].name, QString());
}

TEST_F(UT_SkinsManagerTest, LoadSkinInfoRefusesWhatIsNoSkinDescription)
{
    struct Case
    {
        char const* file;
        bool accepted;
    } const cases[] = {
        {"Classic.skin/info.xml", true}, {"Broken.skin/info.xml", false}, {"WrongRoot.skin/info.xml", false},
        {"NoInfo.skin/info.xml", false}, {"NoInfo.skin", false},
    };
    for (Case const& c : cases)
    {
        UT_SkinsManager::LocaleSkinsInfo skin;
        EXPECT_EQ(m_skins->LoadSkinInfo(kStyles + "/" + c.file, skin), c.accepted) << c.file;
        EXPECT_EQ(skin.languageFolders.size(), c.accepted ? 4 : 0) << c.file;
    }
}

TEST_F(UT_SkinsManagerTest, LanguagesTurnFolderNamesIntoCodesAndFallBackOnEnglish)
{
    struct Case
    {
        char const* language;
        char const* expected;
    } const cases[] = {
        {"fr", "fr"},
        {"french", "fr"},
        {"FRENCH", "fr"},
        {"de", "de"},
        {"es", "en"},
        {"Italian", "en"},
        // two skins list the folder: the last match wins
        {"portugues", "pt-BR"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(m_skins->GetLang(QString::fromUtf8(c.language)), QString::fromUtf8(c.expected))
            << c.language;
}

TEST_F(UT_SkinsManagerTest, SkinNamesMatchIgnoringCase)
{
    m_skins->SetCurrentLocale(QStringLiteral("classic.SKIN"), QStringLiteral("French"));
    EXPECT_EQ(m_skins->GetCurrentSkin().name, QStringLiteral("Classic.skin"));
    EXPECT_EQ(m_skins->GetCurrentLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(m_skins->GetCurrentLangFolder(QStringLiteral("FR")), QStringLiteral("French"));
    EXPECT_EQ(m_skins->GetCurrentLangFolder(QStringLiteral("it")), QString());

    // an unknown skin keeps the current one; the language still changes
    m_skins->SetCurrentLocale(QStringLiteral("Missing.skin"), QStringLiteral("de"));
    EXPECT_EQ(m_skins->GetCurrentSkin().name, QStringLiteral("Classic.skin"));
    EXPECT_EQ(m_skins->GetCurrentLanguage(), QStringLiteral("de"));

    UT_SkinsManager::LocaleSkinsInfo found;
    EXPECT_FALSE(m_skins->GetSkin(QStringLiteral("Classic"), found));
    EXPECT_TRUE(m_skins->GetSkin(QStringLiteral("APPLE.skin"), found));
    EXPECT_EQ(found.id, 1u);
}

TEST_F(UT_SkinsManagerTest, ResourcesResolveThroughTheFallbackChain)
{
    struct Case
    {
        char const* language;
        char const* name;
        char const* expected; // below the skins folder; "." is the skins folder itself
    } const cases[] = {
        // the language subfolder wins over the skin's top level
        {"fr", "both.txt", "Classic.skin/French/both.txt"},
        {"en", "both.txt", "Classic.skin/both.txt"},
        {"fr", "only_top.txt", "Classic.skin/only_top.txt"},
        // then the skin's other language folders, in the description's order
        {"fr", "only_german.txt", "Classic.skin/Deutsch/only_german.txt"},
        {"fr", "icon.png", "Classic.skin/English/icon.png"},
        // then the default skin, its language subfolder first
        {"en", "default_english.txt", "Default_mac/English/default_english.txt"},
        {"fr", "default_english.txt", "Default_mac/default_english.txt"},
        {"fr", "only_default.txt", "Default_mac/only_default.txt"},
        {"fr", "missing.png", "."},
        {"fr", "", "."},
        {"fr", "backgrounds/", "Classic.skin/backgrounds"},
    };
    for (Case const& c : cases)
    {
        m_skins->SetCurrentLocale(QStringLiteral("Classic.skin"), QString::fromUtf8(c.language));
        EXPECT_EQ(Resource(QString::fromUtf8(c.name)), c.expected) << c.language << " " << c.name;
    }
    EXPECT_EQ(m_skins->GetResource(QString()), kStyles) << "exactly the skins folder";
    EXPECT_EQ(m_skins->GetResource(QStringLiteral("missing.png")), kStyles);
}

TEST_F(UT_SkinsManagerTest, WithoutSkinsOnlyTheDefaultSkinServes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("Styles/Default_mac")));
    QFile file(dir.filePath("Styles/Default_mac/x.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    m_skins->SetCurrentLocale(QStringLiteral("Classic.skin"), QStringLiteral("fr"));
    Use(dir.path());

    EXPECT_TRUE(m_skins->GetSkins().isEmpty());
    EXPECT_EQ(m_skins->GetCurrentSkin().name, QString()) << "no skin kept from an earlier scan";
    QString const found = m_skins->GetResource(QStringLiteral("x.png"));
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(m_skins->GetResource(QStringLiteral("y.png")), dir.path() + "/Styles");
}

TEST_F(UT_SkinsManagerTest, ImagesLoadFromTheResolvedPath)
{
    m_skins->SetCurrentLocale(QStringLiteral("Classic.skin"), QStringLiteral("en"));
    EXPECT_EQ(m_skins->LoadImage(QStringLiteral("icon.png")).size(), QSize(2, 2));
    EXPECT_TRUE(m_skins->LoadImage(QStringLiteral("missing.png")).isNull());
    if (!test_support::GuiTestApplication())
        GTEST_SKIP() << "another test made a console application first";
    EXPECT_EQ(m_skins->LoadPixmap(QStringLiteral("icon.png")).size(), QSize(2, 2));
    EXPECT_TRUE(m_skins->LoadPixmap(QStringLiteral("missing.png")).isNull());
}

TEST_F(UT_SkinsManagerTest, BackgroundPicturesFolderComesFromTheCurrentSkin)
{
    m_skins->SetCurrentLocale(QStringLiteral("Classic.skin"), QStringLiteral("en"));
    QString const folder = RM_CoreResource::RM_AppBGPixFolderPath().ToQString();
    EXPECT_TRUE(QFileInfo(folder + "paper.png").isFile()) << folder.toStdString();
}

TEST_F(UT_SkinsManagerTest, ShippedResourcesFallBackOnTheDefaultSkin)
{
    Use(QStringLiteral(ZVS_SOURCE_DIR "/Resources"));
    // The shipped default skin is the one skin, though its folder's name has no ".skin".
    ASSERT_EQ(m_skins->GetSkins().size(), 1);
    EXPECT_EQ(m_skins->GetSkins().front().name, QStringLiteral("Default_mac"));
    EXPECT_EQ(m_skins->GetSkinName(1), QStringLiteral("Default_mac"));
    EXPECT_EQ(m_skins->GetCurrentSkin().name, QStringLiteral("Default_mac"));
    QString const info = m_skins->GetResource(QStringLiteral("info.xml"));
    EXPECT_EQ(QFileInfo(info).canonicalFilePath(),
              QFileInfo(QStringLiteral(ZVS_SOURCE_DIR "/Resources/Styles/Default_mac/info.xml"))
                  .canonicalFilePath());
    UT_SkinsManager::LocaleSkinsInfo description;
    EXPECT_TRUE(m_skins->LoadSkinInfo(info, description));
    ASSERT_FALSE(description.languageFolders.isEmpty());
    EXPECT_EQ(description.languageFolders.front().lang, QStringLiteral("en"));
}

} // namespace ut_skins_manager_test
