#include "RM_CoreResource.h"

#include "UnprivilegedUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include <unistd.h>

namespace rm_core_resource_test
{

namespace
{

using Paths = std::list<UT_String>;

class RM_CoreResourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_resources = m_dir.path() + "/App/Resources";
        ASSERT_TRUE(QDir().mkpath(m_resources));
        RM_CoreResource::SetResourceFolder(UT_String(m_resources));
        RM_CoreResource::SetPreferredLanguages({UT_String("en")});
    }

    void TearDown() override
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        RM_CoreResource::SetPreferredLanguages({});
        RM_CoreResource::SetSkinResourceResolver(nullptr);
    }

    // Creates a file (and its folders) below the resource folder.
    void Touch(QString const& relative)
    {
        QString const path = m_resources + "/" + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    }

    void MakeFolder(QString const& relative) { ASSERT_TRUE(QDir().mkpath(m_resources + "/" + relative)); }

    UT_String At(QString const& relative) const { return UT_String(m_resources + "/" + relative); }

    // The paths relative to the resource folder, for readable expectations.
    std::vector<std::string> Relative(Paths const& paths) const
    {
        std::vector<std::string> out;
        for (UT_String const& path : paths)
            out.push_back(QDir(m_resources).relativeFilePath(path.ToQString()).toStdString());
        return out;
    }

    QTemporaryDir m_dir;
    QString m_resources;
};

UT_String ResolveInTest(UT_String const& name)
{
    return UT_String("/skins/current/") + name;
}

} // namespace

TEST_F(RM_CoreResourceTest, FolderPathsFollowTheResourceFolder)
{
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(m_resources));
    EXPECT_EQ(RM_CoreResource::RM_StyleSheetPath(), UT_String(m_resources + "/Styles/"));
    EXPECT_EQ(RM_CoreResource::RM_TemplatePath(), UT_String(m_resources + "/Templates/"));
    // the tutorials lie beside the resource folder, as beside an installed application
    EXPECT_EQ(RM_CoreResource::RM_TutorialPath(), UT_String(m_dir.path() + "/App/Tutorials/"));

    RM_CoreResource::SetResourceFolder(UT_String(m_resources + "/"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(m_resources))
        << "never a trailing slash";
}

TEST_F(RM_CoreResourceTest, DefaultLayoutIsResourcesBesideTheExecutableUnlessTheEnvironmentNamesOne)
{
    QByteArray const saved = qgetenv("ZVS_RESOURCES_DIR");
    RM_CoreResource::SetResourceFolder(UT_String());

    qunsetenv("ZVS_RESOURCES_DIR");
    QString const executable = RM_CoreResource::RM_GetExecutablePath().ToQString();
    ASSERT_TRUE(QFileInfo(executable).isFile());
    QString const beside = QFileInfo(executable).absolutePath() + "/Resources";
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(beside));

    qputenv("ZVS_RESOURCES_DIR", m_resources.toLocal8Bit());
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(m_resources));
    // relative or missing folders are not taken
    qputenv("ZVS_RESOURCES_DIR", "App/Resources");
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(beside));
    qputenv("ZVS_RESOURCES_DIR", (m_dir.path() + "/missing").toLocal8Bit());
    EXPECT_EQ(RM_CoreResource::RM_GetResourceFolderPath(), UT_String(beside));

    if (saved.isNull())
        qunsetenv("ZVS_RESOURCES_DIR");
    else
        qputenv("ZVS_RESOURCES_DIR", saved);
}

TEST_F(RM_CoreResourceTest, ResourceLookupPrefersTheFolderItselfThenThePreferredLanguages)
{
    Touch("shared.xml");
    Touch("English.lproj/shared.xml");
    Touch("English.lproj/localeInfo.xml");
    Touch("French.lproj/localeInfo.xml");
    Touch("de.lproj/localeInfo.xml");
    Touch("forms/Dialog.ui");
    Touch("English.lproj/help/Guide.pdf");

    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("shared.xml")), At("shared.xml"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("localeInfo.xml")),
              At("English.lproj/localeInfo.xml"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("forms/Dialog.ui")), At("forms/Dialog.ui"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("help/Guide.pdf")),
              At("English.lproj/help/Guide.pdf"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("forms")), At("forms"))
        << "folders are resources too";
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("forms/")), At("forms"));
    EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String("missing.png")).empty());
    EXPECT_TRUE(RM_CoreResource::RM_GetResourcePath(UT_String()).empty());

    // a French user gets the French description, then English ones for the rest
    RM_CoreResource::SetPreferredLanguages({UT_String("fr-CA")});
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("localeInfo.xml")),
              At("French.lproj/localeInfo.xml"));
    EXPECT_EQ(RM_CoreResource::RM_GetResourcePath(UT_String("help/Guide.pdf")),
              At("English.lproj/help/Guide.pdf"));
}

TEST_F(RM_CoreResourceTest, PreferredLocalizationsMatchCodesAndLanguageNames)
{
    for (char const* folder : {"de.lproj", "English.lproj", "French.lproj", "pt_BR.lproj", "Japanese.lproj"})
        MakeFolder(folder);
    MakeFolder("Spanish"); // not a localisation folder
    struct Case
    {
        std::vector<UT_String> languages;
        std::vector<UT_String> expected;
    } const cases[] = {
        {{UT_String("fr-FR")}, {UT_String("French.lproj"), UT_String("English.lproj")}},
        {{UT_String("de")}, {UT_String("de.lproj"), UT_String("English.lproj")}},
        {{UT_String("pt-BR")}, {UT_String("pt_BR.lproj"), UT_String("English.lproj")}},
        {{UT_String("ja"), UT_String("fr")},
         {UT_String("Japanese.lproj"), UT_String("French.lproj"), UT_String("English.lproj")}},
        {{UT_String("es")}, {UT_String("English.lproj")}},
        {{UT_String("en-GB")}, {UT_String("English.lproj")}},
    };
    for (Case const& c : cases)
    {
        RM_CoreResource::SetPreferredLanguages(c.languages);
        EXPECT_EQ(RM_CoreResource::RM_GetPreferredLocalizations(), c.expected) << c.languages.front().utf8();
    }
}

TEST_F(RM_CoreResourceTest, WithoutEnglishTheFirstLocalizationStillServes)
{
    MakeFolder("German.lproj");
    MakeFolder("Dutch.lproj");
    RM_CoreResource::SetPreferredLanguages({UT_String("es")});
    EXPECT_EQ(RM_CoreResource::RM_GetPreferredLocalizations(),
              std::vector<UT_String>{UT_String("Dutch.lproj")});
}

TEST_F(RM_CoreResourceTest, GoodiesAreTheReadableXmlFilesOfAddOns)
{
    // The super-user reads every file: the case runs as a user whom an unreadable file keeps out.
    test_support::UnprivilegedUser user;
    ASSERT_TRUE(user.IsValid()) << user.Error().toStdString();
    m_resources = user.Folder() + "/App/Resources";
    RM_CoreResource::SetResourceFolder(UT_String(m_resources));
    bool const ran = user.Run(
        [&]
        {
            ASSERT_TRUE(QDir().mkpath(m_resources));
            Touch("add-ons/beta.xml");
            Touch("add-ons/Alpha.xml");
            Touch("add-ons/readme.txt");
            MakeFolder("add-ons/folder.xml");
            EXPECT_EQ(Relative(RM_CoreResource::RM_GoodiesFilesList()),
                      (std::vector<std::string>{"add-ons/Alpha.xml", "add-ons/beta.xml"}));

            Touch("add-ons/locked.xml");
            ASSERT_TRUE(
                QFile::setPermissions(m_resources + "/add-ons/locked.xml", QFileDevice::Permissions()));
            EXPECT_EQ(Relative(RM_CoreResource::RM_GoodiesFilesList()),
                      (std::vector<std::string>{"add-ons/Alpha.xml", "add-ons/beta.xml"}));
        });
    EXPECT_TRUE(ran) << user.Error().toStdString();
}

TEST_F(RM_CoreResourceTest, NoAddOnsFolderGivesNoGoodies)
{
    EXPECT_TRUE(RM_CoreResource::RM_GoodiesFilesList().empty());
}

TEST_F(RM_CoreResourceTest, CatalogsAreGroupedByFolderNameInCodeUnitOrder)
{
    Touch("Templates/a/a2.zvc");
    Touch("Templates/a/a1.zvc");
    Touch("Templates/B/b.zvc");
    Touch("Templates/B/notes.txt");
    Touch("Templates/loose.zvc"); // not in a group
    Touch("Templates/Hidden/h/h.zvc");
    Touch("Templates/Hidden/Hidden/hh.zvc");
    Touch("Templates/Hidden/top.zvc");
    Touch("English.lproj/LocalizedTemplates/Animals/cat.zvc");
    Touch("English.lproj/LocalizedTemplates/B/b2.zvc");

    Paths catalogs{UT_String(m_dir.path() + "/Other/Z/z.zvc")};
    Paths hidden;
    RM_CoreResource::RM_TemplateCatalogFilesLists(catalogs, hidden);
    // upper case sorts before lower case; one folder's files keep their order
    EXPECT_EQ(Relative(catalogs), (std::vector<std::string>{
                                      "English.lproj/LocalizedTemplates/Animals/cat.zvc",
                                      "Templates/B/b.zvc",
                                      "English.lproj/LocalizedTemplates/B/b2.zvc",
                                      "../../Other/Z/z.zvc",
                                      "Templates/a/a1.zvc",
                                      "Templates/a/a2.zvc",
                                  }));
    EXPECT_EQ(Relative(hidden),
              (std::vector<std::string>{"Templates/Hidden/Hidden/hh.zvc", "Templates/Hidden/h/h.zvc"}));
}

TEST_F(RM_CoreResourceTest, WithoutCatalogFoldersTheListsStayAsTheyWere)
{
    Paths catalogs{UT_String("/x/b/1.zvc"), UT_String("/x/a/2.zvc")};
    Paths hidden{UT_String("/x/h/3.zvc")};
    Paths const before = catalogs;
    RM_CoreResource::RM_TemplateCatalogFilesLists(catalogs, hidden);
    EXPECT_EQ(catalogs, before);
    EXPECT_EQ(hidden, Paths{UT_String("/x/h/3.zvc")});
}

TEST_F(RM_CoreResourceTest, BackgroundsComeFromTheSkinResolver)
{
    EXPECT_TRUE(RM_CoreResource::RM_AppBGPixFolderPath().empty()) << "no skins known";
    RM_CoreResource::SetSkinResourceResolver(&ResolveInTest);
    EXPECT_EQ(RM_CoreResource::RM_AppBGPixFolderPath(), UT_String("/skins/current/backgrounds/"));
}

TEST_F(RM_CoreResourceTest, ShippedResourcesHoldTheEnglishLocalization)
{
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
    UT_String const info = RM_CoreResource::RM_GetResourcePath(UT_String("localeInfo.xml"));
    EXPECT_EQ(info, UT_String(ZVS_SOURCE_DIR "/Resources/English.lproj/localeInfo.xml"));
    EXPECT_TRUE(
        QFileInfo(RM_CoreResource::RM_StyleSheetPath().ToQString() + "Default_mac/info.xml").isFile());
}

} // namespace rm_core_resource_test
