#include "UT_Config.h"
#include "CM_Rgba.h"
#include "ConfigTestSupport.h"
#include "PL_FileSpec.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace ut_config_test
{

namespace
{

// A table of its own so that these tests never disturb the registered core
// table that other tests may read.
struct ConfigTestTable
{
    enum BoolConfig_t : int
    {
        FlagA = 1,
        FlagB = 2,
        Unset = 9
    };
    enum IntConfig_t : int
    {
        NumberA = 1,
        NumberB = 2
    };
    enum StringConfig_t : int
    {
        TextA = 1,
        TextB = 2
    };

    explicit ConfigTestTable(bool full, int* destroyed) : m_full(full), m_destroyed(destroyed) {}
    ~ConfigTestTable() { ++*m_destroyed; }

    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings)
    {
        bools[FlagA] = false;
        ints[NumberA] = m_full ? 7 : 8;
        strings[TextA] = UT_String(m_full ? "first" : "second");
        if (m_full)
        {
            bools[FlagB] = false;
            ints[NumberB] = 42;
            strings[TextB] = UT_String("kept");
        }
    }

    bool m_full;
    int* m_destroyed;
};

using TestConfig = UT_Config<ConfigTestTable>;

} // namespace

TEST(UT_Config, AbsentIdsReadTrueZeroAndEmpty)
{
    EXPECT_TRUE(UT_Config<UT_ConfigStrings>::GetConfig(static_cast<UT_ConfigStrings::BoolConfig_t>(3)));
    EXPECT_EQ(UT_Config<UT_ConfigStrings>::GetConfig(static_cast<UT_ConfigStrings::IntConfig_t>(3)), 0);
    EXPECT_TRUE(TestConfig::GetConfig(ConfigTestTable::Unset));
    EXPECT_EQ(TestConfig::GetConfig(static_cast<ConfigTestTable::IntConfig_t>(99)), 0);
    EXPECT_EQ(TestConfig::GetConfig(static_cast<ConfigTestTable::StringConfig_t>(99)), UT_String());
}

TEST(UT_Config, SecondRegistrationDeletesFirstAndKeepsEntriesItDoesNotSet)
{
    int destroyedFirst = 0;
    int destroyedSecond = 0;
    auto* first = new ConfigTestTable(true, &destroyedFirst);
    TestConfig::Register(first);
    EXPECT_EQ(TestConfig::GetInstance(), first);
    EXPECT_FALSE(TestConfig::GetConfig(ConfigTestTable::FlagB));
    EXPECT_EQ(TestConfig::GetConfig(ConfigTestTable::NumberA), 7);

    TestConfig::Register(new ConfigTestTable(false, &destroyedSecond));
    EXPECT_EQ(destroyedFirst, 1);
    EXPECT_EQ(TestConfig::GetConfig(ConfigTestTable::NumberA), 8);
    EXPECT_EQ(TestConfig::GetConfig(ConfigTestTable::TextA), UT_String("second"));
    // Entries only the first table set survive the second registration.
    EXPECT_FALSE(TestConfig::GetConfig(ConfigTestTable::FlagB));
    EXPECT_EQ(TestConfig::GetConfig(ConfigTestTable::NumberB), 42);
    EXPECT_EQ(TestConfig::GetConfig(ConfigTestTable::TextB), UT_String("kept"));

    TestConfig::Register(nullptr);
    EXPECT_EQ(destroyedSecond, 1);
}

class ZVSCoreConfigTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The private temporary folder is made under TMPDIR, in a folder that
        // lives until the process ends, since later tests may still use it.
        RegisterConfigUnder(TmpDir().path(), new ZVSCoreConfig());
        UT_Config<UT_ConfigStrings>::Register(new UT_ConfigStrings());
    }
    static QTemporaryDir& TmpDir()
    {
        static QTemporaryDir dir;
        return dir;
    }
    static UT_ConfigCore& Core() { return *UT_Config<UT_ConfigCore>::GetInstance(); }
};

TEST_F(ZVSCoreConfigTest, ProductTextsAndDerivedStrings)
{
    using C = UT_Config<UT_ConfigCore>;
    struct Case
    {
        UT_ConfigCore::StringConfig_t id;
        char const* value;
    } const cases[] = {
        {UT_ConfigCore::ProjectExtension, "zvp"},
        {UT_ConfigCore::ProjectFilter, "*.zvp"},
        {UT_ConfigCore::ProjectFolderExtension, "zvpd"},
        {UT_ConfigCore::DrawingExtension, "zvd"},
        {UT_ConfigCore::PageExtension, "viz"},
        {UT_ConfigCore::TemplateExtension, "zvt"},
        {UT_ConfigCore::ApplicationName, "Zorvane Studio 6.0"},
        {UT_ConfigCore::VersionText, "6.0"},
        {UT_ConfigCore::DragDropMimeType, "application/zvs.dd"},
        {UT_ConfigCore::GlobalLibrariesFolder, "Zorvane Studio - Global Libraries 6.0"},
        {UT_ConfigCore::DefaultSkin, "Default_mac"},
        {UT_ConfigCore::MenuBarFile, "default_menu_bar.xml"},
        {UT_ConfigCore::MenuBarFile2, "default_menu_bar.xml"},
        {UT_ConfigCore::CreditsBackground, "255,255,255"},
        {UT_ConfigCore::ReservedImage, "ZVS.png"},
        {UT_ConfigCore::AppIconSmall, "ZVS.png"},
    };
    for (Case const& c : cases)
        EXPECT_EQ(C::GetConfig(c.id), UT_String(c.value)) << "string id " << c.id;
    EXPECT_EQ(Core().GetVersionNumber(), 60);
    EXPECT_EQ(Core().GetProductNumber(), 0);
    EXPECT_EQ(Core().GetProductNumberMac(), 1);
    EXPECT_EQ(Core().BuildProductNameTextForDisplay(), UT_String("Zorvane Studio 6.0"));
}

TEST_F(ZVSCoreConfigTest, ProductOverridesLayOverCoreDefaults)
{
    using C = UT_Config<UT_ConfigCore>;
    struct BoolCase
    {
        UT_ConfigCore::BoolConfig_t id;
        bool value;
    } const bools[] = {
        // overwritten by the product
        {UT_ConfigCore::SPTransformShiftSelect, true},
        {UT_ConfigCore::FullDefaultPalette, true},
        {UT_ConfigCore::ElementTransform, false},
        {UT_ConfigCore::ProjectFileNamedAfterProject, true},
        {UT_ConfigCore::TemplatesSavedOnClose, false},
        {UT_ConfigCore::PredefinedToolOption, false},
        {UT_ConfigCore::ReservedFlag26, false},
        // core defaults left alone
        {UT_ConfigCore::PaintWithoutGapClosing, false},
        {UT_ConfigCore::NoOnionSkinInPlayback, true},
        {UT_ConfigCore::QuickTimeFixedSize, false},
        // set by no table
        {static_cast<UT_ConfigCore::BoolConfig_t>(11), true},
    };
    for (BoolCase const& c : bools)
        EXPECT_EQ(C::GetConfig(c.id), c.value) << "bool id " << c.id;

    struct IntCase
    {
        UT_ConfigCore::IntConfig_t id;
        int value;
    } const ints[] = {
        {UT_ConfigCore::DefaultLevelLength, 10},  {UT_ConfigCore::ExposureColumnWidth, 100},
        {UT_ConfigCore::ExposureRowHeight, 60},   {UT_ConfigCore::MaxFrames, 100000},
        {UT_ConfigCore::RendererTypeDefault, 14}, {static_cast<UT_ConfigCore::IntConfig_t>(10), 0},
    };
    for (IntCase const& c : ints)
        EXPECT_EQ(C::GetConfig(c.id), c.value) << "int id " << c.id;
}

TEST_F(ZVSCoreConfigTest, TempFolderIsPrivateToTheUser)
{
    UT_String const folder = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), u'/');
    EXPECT_EQ(folder.find(UT_String(TmpDir().path())), 0u);
    EXPECT_NE(folder.find(UT_String("Zorvane Studio 6.0")), UT_String::npos);
    struct stat info;
    ASSERT_EQ(::lstat(PL_FileSpec(folder).GetUTF8Path().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

// The folder name under the shared temporary folder is predictable, so whatever
// already stands there is trusted only when it is our own real folder: a planted
// link or another user's folder makes us take a fresh private folder instead,
// and nothing is written through the link.
TEST_F(ZVSCoreConfigTest, TempFolderNeverTrustsWhatOthersPlantedUnderItsName)
{
    auto registerUnder = [](QString const& tmp)
    {
        RegisterConfigUnder(tmp, new ZVSCoreConfig());
        return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::TempFolder).utf8();
    };
    auto isPrivateFolder = [](std::string const& path)
    {
        struct stat info;
        return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700 &&
               info.st_uid == ::geteuid();
    };
    struct Case
    {
        char const* what;
        // Puts something at the predictable name; false when it cannot be staged here.
        bool (*plant)(std::string const& stable, std::string const& outside);
        bool reused; // whether the predictable name is taken as it stands
    };
    Case const cases[] = {
        {"nothing there", [](std::string const&, std::string const&) { return true; }, true},
        {"our own folder left too open is tightened",
         [](std::string const& stable, std::string const&) { return ::mkdir(stable.c_str(), 0755) == 0; },
         true},
        {"a link to another folder",
         [](std::string const& stable, std::string const& outside)
         { return ::symlink(outside.c_str(), stable.c_str()) == 0; },
         false},
        {"a link to nowhere",
         [](std::string const& stable, std::string const&)
         { return ::symlink("missing", stable.c_str()) == 0; },
         false},
        {"a plain file",
         [](std::string const& stable, std::string const&)
         { return QFile(QString::fromStdString(stable)).open(QIODevice::WriteOnly); },
         false},
        {"another user's folder",
         [](std::string const& stable, std::string const&)
         {
             return ::geteuid() == 0 && ::mkdir(stable.c_str(), 0700) == 0 &&
                    ::chown(stable.c_str(), 65534, 65534) == 0;
         },
         false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        QTemporaryDir tmp;
        ASSERT_TRUE(tmp.isValid());
        std::string const outside = (tmp.path() + "/outside").toStdString();
        ASSERT_EQ(::mkdir(outside.c_str(), 0755), 0);
        std::string const stable =
            tmp.path().toStdString() + "/Zorvane Studio 6.0-" + std::to_string(::geteuid());
        if (!c.plant(stable, outside))
            continue;
        std::string const folder = registerUnder(tmp.path());
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '/');
        std::string const path = folder.substr(0, folder.size() - 1);
        EXPECT_EQ(path == stable, c.reused) << path;
        EXPECT_EQ(path.rfind(tmp.path().toStdString() + "/", 0), 0u) << path;
        EXPECT_TRUE(isPrivateFolder(path)) << path;
        // The folder the link pointed at is neither tightened nor written into.
        struct stat info;
        ASSERT_EQ(::stat(outside.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0755u);
        EXPECT_TRUE(QDir(QString::fromStdString(outside)).isEmpty());
    }
    // Later tests read the table this suite registered.
    registerUnder(TmpDir().path());
}

TEST_F(ZVSCoreConfigTest, DefaultValuesOfTheTable)
{
    std::vector<CM_Rgba> colors{CM_Rgba(1, 2, 3, 4), CM_Rgba(5, 6, 7, 8)};
    Core().GetDefaultColors(colors);
    ASSERT_EQ(colors.size(), 10u);
    EXPECT_EQ(colors[0], CM_Rgba(1, 2, 3, 4));
    EXPECT_EQ(colors[2], CM_Rgba(0, 0, 0, 255));
    EXPECT_EQ(colors[3], CM_Rgba(0, 129, 199, 255));
    EXPECT_EQ(colors[9], CM_Rgba(253, 234, 41, 255));

    auto const pens = Core().GetDefaultPenStyleLst();
    std::vector<UT_DefaultPenStyle> const expected{{5, 20, 2, 0, UT_String("Pen 1")},
                                                   {1, 5, 2, 0, UT_String("Pen 2")},
                                                   {3, 12, 2, 0, UT_String("Pen 3")},
                                                   {10, 10, 2, 0, UT_String("Pen 4")},
                                                   {10, 25, 2, 3, UT_String("Pen 5")}};
    EXPECT_EQ(std::vector<UT_DefaultPenStyle>(pens.begin(), pens.end()), expected);

    EXPECT_EQ(Core().GetListOfPrjFoldersToCreate(),
              (std::list<UT_String>{UT_String("Bitmap"), UT_String("Drawing")}));
    EXPECT_EQ(Core().GetTemplateBrowserFilter(), std::list<UT_String>{UT_String("*.zvp")});
    EXPECT_EQ(Core().GetDopeSheetBkgColor(), -1);
}

TEST_F(ZVSCoreConfigTest, LevelNamesOfCoreAndProduct)
{
    struct CoreOnly : UT_ConfigCore
    {
        UT_String BuildProductNameText() const override { return UT_String("P"); }
        int GetProductNumber() const override { return 0; }
        int GetVersionNumber() const override { return 1; }
        UT_String GetVersionText() const override { return UT_String("1"); }
        UT_String Build_DD_MimeType() const override { return UT_String("x/y"); }
    } const core;
    EXPECT_EQ(core.GetDefaultDrawingLevelName(0), UT_String("Foreground"));
    EXPECT_EQ(core.GetDefaultDrawingLevelName(1), UT_String("Background"));
    EXPECT_EQ(core.GetDefaultDrawingLevelName(2), UT_String("Drawing 3"));
    EXPECT_EQ(core.GetProductNumberMac(), 0);
    EXPECT_EQ(Core().GetDefaultDrawingLevelName(0), UT_String("Drawing"));
    EXPECT_EQ(Core().GetDefaultDrawingLevelName(5), UT_String("Drawing"));
}

TEST_F(ZVSCoreConfigTest, ProjectFileIsRecognisedByItsExtension)
{
    EXPECT_TRUE(Core().IsProjectFile(UT_String("/a/b/Film.zvp")));
    EXPECT_FALSE(Core().IsProjectFile(UT_String("/a/b/Film.zvpd")));
    EXPECT_FALSE(Core().IsProjectFile(UT_String("/a/b/Film.ZVP")));
    EXPECT_FALSE(Core().IsProjectFile(UT_String("/a/b/Film")));
}

TEST_F(ZVSCoreConfigTest, StringTableTextsAndTranslation)
{
    using S = UT_Config<UT_ConfigStrings>;
    EXPECT_EQ(S::GetConfig(UT_ConfigStrings::CutCell), UT_String("Cu&t Cell"));
    EXPECT_EQ(S::GetConfig(UT_ConfigStrings::ProductName), UT_String("Zorvane Studio"));
    EXPECT_EQ(
        S::GetConfig(UT_ConfigStrings::ITunesNotFound),
        UT_String(
            "Itunes could not be found on this machine.  Please make sure iTunes is installed correctly."));
    UT_String const filter = S::GetConfig(UT_ConfigStrings::OpenDocumentsFilter);
    EXPECT_NE(filter.find(UT_String(";;Panelon Documents(*.plp *.plpd);;")), UT_String::npos);
    EXPECT_EQ(filter.rfind(UT_String(";;All files (*)")), filter.size() - 15);
    EXPECT_EQ(S::GetConfig(static_cast<UT_ConfigStrings::StringConfig_t>(12)), UT_String());
    // Without an installed translation the text comes back unchanged.
    EXPECT_EQ(S::GetInstance()->GetTranslatedConfigString(UT_ConfigStrings::Strokes), UT_String("Stro&kes"));
}

} // namespace ut_config_test
