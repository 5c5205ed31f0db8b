#include "UT_LocaleManager.h"

#include "RM_CoreResource.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ut_locale_manager_test
{

namespace
{

using Info = UT_LocaleManager::LocaleFileInfo;

Info Make(char const* folder, char const* localized, char const* shortName)
{
    return Info{UT_String(folder), UT_String(localized), UT_String(shortName)};
}

class UT_LocaleManagerTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        RM_CoreResource::SetResourceFolder(UT_String());
        UT_LocaleManager::Rescan();
    }

    static void Scan(QString const& resources)
    {
        RM_CoreResource::SetResourceFolder(UT_String(resources));
        UT_LocaleManager::GetInstance();
        UT_LocaleManager::Rescan();
    }

    static UT_String Fixture(char const* relative)
    {
        return UT_String(QStringLiteral(ZVS_TEST_DATA_DIR "/locales/") + QString::fromUtf8(relative));
    }
};

} // namespace

TEST_F(UT_LocaleManagerTest, ListsTheValidLocalizationsInNameOrder)
{
    Scan(QStringLiteral(ZVS_TEST_DATA_DIR "/locales"));
    std::vector<Info> const list(UT_LocaleManager::GetLocaleList().begin(),
                                 UT_LocaleManager::GetLocaleList().end());
    // Broken, Empty and WrongRoot are skipped; NotALocale is no localisation folder
    std::vector<Info> const expected{
        Make("Deutsch.lproj", "Deutsch", ""),
        Make("English.lproj", "English", "en"),
        Make("french.lproj", "Français", "fr"),
    };
    EXPECT_EQ(list, expected);
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale(), expected.front());
    EXPECT_EQ(UT_LocaleManager::_currentLocale, expected.front());
}

TEST_F(UT_LocaleManagerTest, SetCurrentLocaleMatchesShortNamesIgnoringCase)
{
    Scan(QStringLiteral(ZVS_TEST_DATA_DIR "/locales"));
    UT_LocaleManager::SetCurrentLocale(UT_String("EN"));
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale().m_folder, UT_String("English.lproj"));
    UT_LocaleManager::SetCurrentLocale(UT_String("nl"));
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale().m_folder, UT_String("English.lproj"))
        << "no match: unchanged";
    UT_LocaleManager::SetCurrentLocale(UT_String());
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale().m_folder, UT_String("Deutsch.lproj"))
        << "an empty short name matches the description that has none";
}

TEST_F(UT_LocaleManagerTest, LoadLocaleInfoAcceptsOnlyLocaleDescriptions)
{
    struct Case
    {
        char const* file;
        bool accepted;
        char const* localized;
        char const* shortName;
    } const cases[] = {
        {"English.lproj/localeInfo.xml", true, "English", "en"},
        {"french.lproj/localeInfo.xml", true, "Français", "fr"},
        // a missing element leaves its field as it was
        {"Deutsch.lproj/localeInfo.xml", true, "Deutsch", "kept"},
        {"Broken.lproj/localeInfo.xml", false, "kept", "kept"},
        {"WrongRoot.lproj/localeInfo.xml", false, "kept", "kept"},
        {"Empty.lproj/notes.txt", false, "kept", "kept"},
        {"Empty.lproj/localeInfo.xml", false, "kept", "kept"},
        {"Empty.lproj", false, "kept", "kept"},
    };
    for (Case const& c : cases)
    {
        Info info = Make("folder stays", "kept", "kept");
        EXPECT_EQ(UT_LocaleManager::LoadLocaleInfo(Fixture(c.file), info), c.accepted) << c.file;
        EXPECT_EQ(info, Make("folder stays", c.localized, c.shortName)) << c.file;
    }
}

TEST_F(UT_LocaleManagerTest, AnEmptyResourceFolderGivesNoLocale)
{
    QTemporaryDir empty;
    Scan(empty.path());
    EXPECT_TRUE(UT_LocaleManager::GetLocaleList().empty());
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale(), Info());
    UT_LocaleManager::SetCurrentLocale(UT_String("en"));
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale(), Info());
}

TEST_F(UT_LocaleManagerTest, ShippedResourcesAreEnglish)
{
    Scan(QStringLiteral(ZVS_SOURCE_DIR "/Resources"));
    ASSERT_FALSE(UT_LocaleManager::GetLocaleList().empty());
    EXPECT_EQ(UT_LocaleManager::GetCurrentLocale(), Make("English.lproj", "English", "en"));
    for (Info const& info : UT_LocaleManager::GetLocaleList())
        EXPECT_FALSE(info.m_shortName.empty()) << info.m_folder.utf8();
}

} // namespace ut_locale_manager_test
