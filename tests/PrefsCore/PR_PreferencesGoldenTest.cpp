// The settings file that the preferences write, byte for byte, against files checked in beside the tests:
// once with every value at its default and once with every stored value changed. Folders and the texture
// memory depend on the machine; they are checked against their defaults and then set to fixed values
// before the file is written, so that the files are the same everywhere.

#include "PR_Preferences.h"

#include "PR_PasswordStore.h"
#include "PrefsTestStore.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace pr_preferences_golden_test
{

namespace
{

UT_String U(char const* text)
{
    return UT_String(text);
}

class NoPasswordStore : public PR_PasswordStore
{
public:
    bool ReadPassword(UT_String const&, std::string&) override { return false; }
    bool WritePassword(UT_String const&, std::string const&) override { return true; }
    bool DeletePassword(UT_String const&) override { return true; }
};

QByteArray ReadAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString Fixture(char const* name)
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/preferences/") + QString::fromUtf8(name);
}

class PR_PreferencesGoldenTest : public ::testing::Test
{
protected:
    std::unique_ptr<PR_Preferences> Make()
    {
        return std::make_unique<PR_Preferences>(std::make_unique<NoPasswordStore>());
    }

    // The written file equals the checked-in one; when it does not, what was written is kept in the working
    // folder so that the difference can be looked at.
    void ExpectFileIs(char const* fixture)
    {
        QByteArray const written = ReadAll(m_store.UserFile());
        QByteArray const expected = ReadAll(Fixture(fixture));
        EXPECT_FALSE(written.isEmpty());
        if (written != expected)
        {
            QString const kept = QDir::current().filePath(QString::fromUtf8(fixture) + ".written");
            QFile out(kept);
            if (out.open(QIODevice::WriteOnly))
                out.write(written);
            ADD_FAILURE() << "written file differs from " << fixture << "; written kept as "
                          << kept.toStdString();
        }
    }

    // Folders that exist on every machine, in place of the user's Documents folder.
    static PL_FileSpec Fixed(char const* path) { return PL_FileSpec(U(path)); }

    static void SetMachineValues(PR_Preferences& prefs, int textureMemory, char const* templates,
                                 char const* exports, char const* projects)
    {
        prefs.m_textureMemory = textureMemory;
        prefs.m_globalTemplatePath = Fixed(templates);
        prefs.m_exportDir = Fixed(exports);
        prefs.m_projectDir = Fixed(projects);
    }

    // Every stored value away from its default.
    static void ChangeEverything(PR_Preferences& p)
    {
        p.m_frameRate = 25;
        p.m_cameraWidth = 1920;
        p.m_cameraHeight = 1080;
        p.m_rendererType = 15;
        p.m_openGLFSAA = true;
        p.m_hardwareShaders = true;
        p.m_smoothPegs = false;
        p.m_smoothDrawings = true;
        p.m_smoothTools = false;
        p.m_smoothTextures = false;
        p.m_bitmapResolutionSliderValue = 7;
        p.m_conservativeTextureManagement = true;
        p.m_polygonCacheMemory = 256;
        p.m_bitmapRAMPercent = 35;
        p.m_useStencilForPencils = false;
        p.m_tension = 0.25f;
        p.m_continuity = -0.5f;
        p.m_bias = 0.755f;
        p.m_createConstantKeyFrame = true;
        p.m_shouldSnapLastFrame = true;
        p.m_angleUnit = 1;
        p.m_coordinateUnit = 0;
        p.m_showUnits = false;
        p.m_useBoxHiliting = false;
        p.m_useLinearSpline = false;
        p.m_selectionAlwaysVisible = false;
        PR_Preferences::Color colour = 0x010101;
        for (auto& [type, value] : p.m_levelTypeColors)
        {
            value = colour;
            colour += 0x020202;
        }
        p.m_timelineBGColor = 0x010203;
        p.m_drawingViewBGColor = 0x040506;
        p.m_useSceneBGColor = false;
        p.m_useSceneBGColorInSV = true;
        p.m_timeMeasurementUnit = 2;
        p.m_onionSkinColorBefore = 0x111111;
        p.m_onionSkinColorAfter = 0x222222;
        p.m_enableOSShade = false;
        p.m_enableOSTransparency = false;
        p.m_enableSLTShade = false;
        p.m_enableALTShade = false;
        p.m_templateAuthorName = U("Ada");
        p.m_templateCopyright = U("(c) Ada \xC3\xA9");
        SetMachineValues(p, 123456789, "/usr", "/etc", "/usr/share");
        p.m_firstRun = true;
        p.m_lastPresetName = U("HD");
        p.m_lastPresetDesc = U("1080p / 25");
        p.m_lastPresetFrameRate = 25;
        p.m_lastPresetCamWidth = 1920;
        p.m_lastPresetCamHeight = 1080;
        p.m_preferredLanguage = U("fr");
        p.m_skin = U("Dark");
        p.m_pageFormat = 4;
        p.m_pageOrientation = 1;
        p.m_oldTimelineSelection = true;
        p.m_outlineOnSelection = true;
        p.m_outlineOnOnionSkin = true;
        p.m_startupBehavior = 3;
        p.m_showWebMessage = false;
        p.m_tabletHandledByQt = true;
        p.m_tabletIgnored = true;
        p.m_tabletWintabSupport = false;
        p.m_advancedMode = true;
        p.m_rememberYTLogin = true;
        p.m_ytLogin = U("ada@example.org");
        p.m_ytPassword = U("never in the file");
        p.m_layoutMode = 1;
        p.m_toolBarMode = 2;
        p.m_startingLayout = 5;
        p.m_inverseTabletPCPortraitCoordinates = true;
        p.m_exportID = 9;
    }

    PrefsTestStore m_store;
};

TEST_F(PR_PreferencesGoldenTest, DefaultsWriteTheCheckedInFile)
{
    auto prefs = Make();
    prefs->LoadAllPreferences();
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    EXPECT_EQ(prefs->m_textureMemory, PR_Preferences::GetDefaultTextureMemoryBufferSize());
    EXPECT_EQ(prefs->m_globalTemplatePath, documents);
    EXPECT_EQ(prefs->m_exportDir, documents);
    EXPECT_EQ(prefs->m_projectDir, documents);
    SetMachineValues(*prefs, 1000000, "/usr", "/usr", "/usr");
    ASSERT_EQ(prefs->StoreAllPreferences(), 1);
    ExpectFileIs("defaults.conf");
}

TEST_F(PR_PreferencesGoldenTest, ChangedValuesWriteTheCheckedInFileAndReadBackToIt)
{
    {
        auto prefs = Make();
        prefs->LoadAllPreferences();
        ChangeEverything(*prefs);
        ASSERT_EQ(prefs->StoreAllPreferences(), 1);
        ExpectFileIs("changed.conf");
    }
    // Read back and written again, the file stays the same; loading never takes the two values below.
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_FALSE(prefs->m_smoothDrawings);
    EXPECT_FALSE(prefs->m_firstRun);
    prefs->m_smoothDrawings = true;
    prefs->m_firstRun = true;
    ASSERT_EQ(prefs->StoreAllPreferences(), 1);
    ExpectFileIs("changed.conf");
}

// A reset after every value changed writes the defaults' file again.
TEST_F(PR_PreferencesGoldenTest, ResetAfterEveryChangeWritesTheDefaultsFile)
{
    auto prefs = Make();
    prefs->LoadAllPreferences();
    ChangeEverything(*prefs);
    prefs->ResetToDefaults();
    SetMachineValues(*prefs, 1000000, "/usr", "/usr", "/usr");
    ASSERT_EQ(prefs->StoreAllPreferences(), 1);
    ExpectFileIs("defaults.conf");
}

} // namespace

} // namespace pr_preferences_golden_test
