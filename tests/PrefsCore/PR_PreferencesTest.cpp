#include "PR_Preferences.h"

#include "PR_PasswordStore.h"
#include "PR_PreferenceSetting.h"
#include "PrefsTestStore.h"
#include "RM_CoreResource.h"
#include "UserSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace pr_preferences_test
{

namespace
{

UT_String U(char const* text)
{
    return UT_String(text);
}

// The desktop's secret service cannot run here: a store in memory that counts
// what it is asked and can be made to fail.
class MemoryPasswordStore : public PR_PasswordStore
{
public:
    struct State
    {
        std::map<UT_String, std::string> items;
        bool reachable = true;
        int reads = 0;
        int writes = 0;
        int deletes = 0;
    };

    explicit MemoryPasswordStore(State& state) : m_state(state) {}

    bool ReadPassword(UT_String const& account, std::string& password) override
    {
        ++m_state.reads;
        auto const found = m_state.items.find(account);
        if (!m_state.reachable || found == m_state.items.end())
            return false;
        password = found->second;
        return true;
    }
    bool WritePassword(UT_String const& account, std::string const& password) override
    {
        ++m_state.writes;
        if (!m_state.reachable)
            return false;
        m_state.items[account] = password;
        return true;
    }
    bool DeletePassword(UT_String const& account) override
    {
        ++m_state.deletes;
        if (!m_state.reachable)
            return false;
        m_state.items.erase(account);
        return true;
    }

private:
    State& m_state;
};

class PR_PreferencesTest : public ::testing::Test
{
protected:
    std::unique_ptr<PR_Preferences> Make()
    {
        return std::make_unique<PR_Preferences>(std::make_unique<MemoryPasswordStore>(m_passwords));
    }

    // Every section and key of the user's file with its value.
    std::map<std::pair<QString, QString>, QVariant> StoredEntries() const
    {
        std::map<std::pair<QString, QString>, QVariant> entries;
        QSettings const settings(m_store.UserFile(), QSettings::NativeFormat);
        for (QString const& section : settings.allKeys())
        {
            QVariant const value = UserSettings::CFPrefGetObjectRef(UserSettings::kUserScope,
                                                                    UT_String(section), UT_String(), false);
            if (value.typeId() == QMetaType::QVariantMap)
            {
                QVariantMap const dictionary = value.toMap();
                for (auto it = dictionary.begin(); it != dictionary.end(); ++it)
                    entries[{section, it.key()}] = it.value();
            }
            else
                entries[{section, QString()}] = value;
        }
        return entries;
    }

    QByteArray FileBytes() const
    {
        QFile file(m_store.UserFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static PL_FileSpec Documents()
    {
        PL_FileSpec documents;
        documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
        return documents;
    }

    PrefsTestStore m_store;
    MemoryPasswordStore::State m_passwords;
};

// An empty store, loaded then stored, holds exactly the defaults.
TEST_F(PR_PreferencesTest, EmptyStoreLoadedThenStoredHoldsExactlyTheDefaults)
{
    auto prefs = Make();
    EXPECT_EQ(prefs->LoadAllPreferences(), 1);
    EXPECT_EQ(prefs->StoreAllPreferences(), 1);

    QByteArray const documents(Documents().GetUTF8Path().c_str());
    ASSERT_FALSE(documents.isEmpty());
    QVariant const textureMemory(PR_Preferences::GetDefaultTextureMemoryBufferSize());
    std::map<std::pair<QString, QString>, QVariant> const expected = {
        {{"Animation", "frameRate"}, 12},
        {{"Animation", "cameraWidth"}, 640},
        {{"Animation", "cameraHeight"}, 480},
        {{"Animation", "LastUsedPresetName"}, QString()},
        {{"Animation", "LastUsedPresetDesc"}, QString()},
        {{"Animation", "LastUsedPresetFrameRate"}, 0},
        {{"Animation", "LastUsedPresetCamWidth"}, 0},
        {{"Animation", "LastUsedPresetCamHeight"}, 0},
        {{"Renderer", "Type"}, 14},
        {{"Renderer", "OpenGLFSAA"}, 0},
        {{"Renderer", "HardwareShaders"}, 0},
        {{"Renderer", "smoothPegs"}, 1},
        {{"Renderer", "smoothDrawings"}, 0},
        {{"Renderer", "smoothTools"}, 1},
        {{"Renderer", "smoothTextures"}, 1},
        {{"Renderer", "bitmapMaximumResolutionSliderValue"}, 1},
        {{"Renderer", "conservativeTextureManagement"}, 0},
        {{"Renderer", "polygonCacheMemory"}, 64},
        {{"Renderer", "bitmapRAMPercent"}, 20},
        {{"Renderer", "useStencilForPencils"}, 1},
        {{"Scene", "Tension"}, 100},
        {{"Scene", "Continuity"}, 0},
        {{"Scene", "Bias"}, 0},
        {{"Scene", "CreateConstantKeyFrame"}, 0},
        {{"Scene", "ShouldSnapLastFrame"}, 0},
        {{"Scene", "useBoxHiliting"}, 1},
        {{"Scene", "useLinearSpline"}, 1},
        {{"Scene", "selectionAlwaysVisible"}, 1},
        {{"UIUnits", "angleUnit"}, 0},
        {{"UIUnits", "coordinateUnit"}, 3},
        {{"UIUnits", "showUnits"}, 1},
        {{"UIColors", "pegColor"}, 0xFF8080},
        {{"UIColors", "skeletonColor"}, 0xFFFF3E},
        {{"UIColors", "boneColor"}, 0xFFFF3E},
        {{"UIColors", "effectColor"}, 0x3480C4},
        {{"UIColors", "paramGroupColor"}, 0x003480},
        {{"UIColors", "cameraColor"}, 0x8080FF},
        {{"UIColors", "mediaColor"}, 0x348080},
        {{"UIColors", "drawingColor"}, 0xA3FFA3},
        {{"UIColors", "imageColor"}, 0xA3FFA3},
        {{"UIColors", "soundColor"}, 0xD6A9B9},
        {{"UIColors", "pageColor"}, 0xAF4678},
        {{"UIColors", "timelineBGColor"}, 0xFFFFFF},
        {{"UIColors", "drawingViewBGColor"}, 0xFFFFFF},
        {{"UIColors", "useSceneBGColor"}, 1},
        {{"UIColors", "useSceneBGColorInSV"}, 0},
        {{"UIColors", "timeMeasurementUnit"}, 1},
        {{"OnionSkinColor", "colorBefore"}, 0x0000FF},
        {{"OnionSkinColor", "colorAfter"}, 0x00FF00},
        {{"OnionSkinColor", "enableOSShade"}, 1},
        {{"OnionSkinColor", "enableOSTransparency"}, 1},
        {{"OnionSkinColor", "enableSLTShade"}, 1},
        {{"OnionSkinColor", "enableALTShade"}, 1},
        {{"Template", "name"}, QString("No Name")},
        {{"Template", "copyright"}, QString("No Copyright")},
        {{"Template", "globaltemplatepath"}, documents},
        {{"Template", "ExportDir"}, documents},
        {{"Template", "ProjectDir"}, documents},
        {{"SoftRender", "TextureMemory"}, textureMemory},
        {{"FirstRun", ""}, QString("false")},
        {{"lang", ""}, QString("en")},
        {{"skin", ""}, QString("Default_mac")},
        {{"PageFormat", ""}, 1},
        {{"PageOrientation", ""}, 0},
        {{"General", "OldTimelineSelection"}, 0},
        {{"General", "OutlineOnSelection"}, 0},
        {{"General", "OutlineOnOnionSkin"}, 0},
        {{"General", "StartupBehavior"}, 0},
        {{"General", "AdvancedMode"}, 0},
        {{"General", "ShowWebMessage"}, 1},
        {{"General", "LayoutMode"}, 0},
        {{"General", "MacToolBarMode"}, 0},
        {{"General", "StartingLayout"}, 0},
        {{"General", "InverseTabletPCPortraitCoordinates"}, 0},
        {{"General", "exportID"}, 0},
        {{"Web", "RememberYTLogin"}, 0},
        {{"Web", "YTLogin"}, QString()},
        {{"Tablet", "HandledByQt"}, 0},
        {{"Tablet", "Ignored"}, 0},
        {{"Tablet", "WintabSupport"}, 1},
    };
    auto const stored = StoredEntries();
    for (auto const& [address, value] : expected)
    {
        SCOPED_TRACE((address.first + "/" + address.second).toStdString());
        auto const found = stored.find(address);
        ASSERT_NE(found, stored.end());
        EXPECT_EQ(found->second, value);
        EXPECT_EQ(found->second.typeId(), value.typeId());
    }
    for (auto const& [address, value] : stored)
        EXPECT_TRUE(expected.count(address))
            << "unexpected " << (address.first + "/" + address.second).toStdString();

    // Nothing touched the password store without a remembered login.
    EXPECT_EQ(m_passwords.reads + m_passwords.writes + m_passwords.deletes, 0);
    EXPECT_FALSE(PR_Preferences::CheckForFirstRun());
}

TEST_F(PR_PreferencesTest, MembersAfterLoadingAnEmptyStore)
{
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_TRUE(prefs->m_loaded);
    EXPECT_EQ(prefs->GetAnimFrameRate(), 12u);
    EXPECT_EQ(prefs->GetAnimCameraWidth(), 640);
    EXPECT_EQ(prefs->GetAnimCameraHeight(), 480);
    EXPECT_EQ(prefs->RendererType(), 14);
    EXPECT_FLOAT_EQ(prefs->m_tension, 1.0f);
    EXPECT_FLOAT_EQ(prefs->m_continuity, 0.0f);
    EXPECT_FLOAT_EQ(prefs->m_bias, 0.0f);
    EXPECT_EQ(prefs->PreferredLanguage(), U("en"));
    EXPECT_EQ(prefs->m_skin, U("Default_mac"));
    EXPECT_EQ(prefs->m_templateAuthorName, U("No Name"));
    EXPECT_EQ(prefs->m_templateCopyright, U("No Copyright"));
    EXPECT_EQ(prefs->m_exportDir, Documents());
    EXPECT_FALSE(prefs->m_firstRun);
    EXPECT_FALSE(prefs->m_outlineOnSelection);
    EXPECT_TRUE(prefs->ShowWebMessage());
    EXPECT_EQ(prefs->m_startupRendererType, 14);
    EXPECT_TRUE(prefs->m_startupHardwareShaders == prefs->m_hardwareShaders);
    int width = 0, height = 0;
    prefs->GetMaximumBitmapResolution(width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 400);

    struct ColorCase
    {
        AS_DopeSheetLevelType::LevelTypes type;
        unsigned long color;
    };
    ColorCase const colors[] = {{AS_DopeSheetLevelType::eVectorDrawing, 0xA3FFA3},
                                {AS_DopeSheetLevelType::ePeg, 0xFF8080},
                                {AS_DopeSheetLevelType::eSound, 0xD6A9B9},
                                {AS_DopeSheetLevelType::eUnused6, 0x0000FF},
                                {AS_DopeSheetLevelType::eBone, 0xFFFF3E}};
    for (ColorCase const& c : colors)
        EXPECT_EQ(prefs->GetLevelTypeColor(c.type), c.color) << c.type;
    EXPECT_EQ(prefs->GetLevelTypeColor(AS_DopeSheetLevelType(42)), 0x0000FFu);
}

TEST_F(PR_PreferencesTest, EveryStoredMemberRoundTrips)
{
    {
        auto prefs = Make();
        prefs->LoadAllPreferences();
        prefs->m_frameRate = 25;
        prefs->m_cameraWidth = 1920;
        prefs->m_cameraHeight = 1080;
        prefs->m_rendererType = 15;
        prefs->m_openGLFSAA = true;
        prefs->m_hardwareShaders = true;
        prefs->m_smoothPegs = false;
        prefs->m_smoothTools = false;
        prefs->m_smoothTextures = false;
        prefs->m_bitmapResolutionSliderValue = 7;
        prefs->m_conservativeTextureManagement = true;
        prefs->m_polygonCacheMemory = 256;
        prefs->m_bitmapRAMPercent = 35;
        prefs->m_useStencilForPencils = false;
        prefs->m_tension = 0.25f;
        prefs->m_continuity = -0.5f;
        prefs->m_bias = 0.75f;
        prefs->m_createConstantKeyFrame = true;
        prefs->m_shouldSnapLastFrame = true;
        prefs->m_angleUnit = 1;
        prefs->m_coordinateUnit = 0;
        prefs->m_showUnits = false;
        prefs->m_useBoxHiliting = false;
        prefs->m_useLinearSpline = false;
        prefs->m_selectionAlwaysVisible = false;
        prefs->m_levelTypeColors[AS_DopeSheetLevelType::eCamera] = 0x123456;
        prefs->m_levelTypeColors[AS_DopeSheetLevelType::ePage] = 0x654321;
        prefs->m_timelineBGColor = 0x010203;
        prefs->m_drawingViewBGColor = 0x040506;
        prefs->m_useSceneBGColor = false;
        prefs->m_useSceneBGColorInSV = true;
        prefs->m_timeMeasurementUnit = 2;
        prefs->m_onionSkinColorBefore = 0x111111;
        prefs->m_onionSkinColorAfter = 0x222222;
        prefs->m_enableOSShade = false;
        prefs->m_enableOSTransparency = false;
        prefs->m_enableSLTShade = false;
        prefs->m_enableALTShade = false;
        prefs->m_templateAuthorName = U("Ada");
        prefs->m_templateCopyright = U("(c) Ada");
        QDir(m_store.Folder()).mkpath("export");
        prefs->m_exportDir = PL_FileSpec(UT_String(m_store.Folder() + "/export"));
        prefs->m_textureMemory = 123456789;
        prefs->m_lastPresetName = U("HD");
        prefs->m_lastPresetDesc = U("1080p / 25");
        prefs->m_lastPresetFrameRate = 25;
        prefs->m_lastPresetCamWidth = 1920;
        prefs->m_lastPresetCamHeight = 1080;
        prefs->m_preferredLanguage = U("fr");
        prefs->m_skin = U("Dark");
        prefs->m_pageFormat = 4;
        prefs->m_pageOrientation = 1;
        prefs->m_oldTimelineSelection = true;
        prefs->m_outlineOnSelection = true;
        prefs->m_outlineOnOnionSkin = true;
        prefs->m_startupBehavior = 3;
        prefs->m_showWebMessage = false;
        prefs->m_tabletHandledByQt = true;
        prefs->m_tabletIgnored = true;
        prefs->m_tabletWintabSupport = false;
        prefs->m_advancedMode = true;
        prefs->m_rememberYTLogin = true;
        prefs->m_ytLogin = U("ada@example.org");
        prefs->m_layoutMode = 1;
        prefs->m_toolBarMode = 2;
        prefs->m_startingLayout = 5;
        prefs->m_inverseTabletPCPortraitCoordinates = true;
        prefs->m_exportID = 9;
        prefs->StoreAllPreferences();
    }
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_frameRate, 25);
    EXPECT_EQ(prefs->m_cameraWidth, 1920);
    EXPECT_EQ(prefs->m_cameraHeight, 1080);
    EXPECT_EQ(prefs->m_rendererType, 15);
    EXPECT_TRUE(prefs->m_openGLFSAA);
    EXPECT_TRUE(prefs->m_hardwareShaders);
    EXPECT_FALSE(prefs->m_smoothPegs);
    EXPECT_FALSE(prefs->m_smoothTools);
    EXPECT_FALSE(prefs->m_smoothTextures);
    EXPECT_EQ(prefs->m_bitmapResolutionSliderValue, 7);
    EXPECT_TRUE(prefs->m_conservativeTextureManagement);
    EXPECT_EQ(prefs->m_polygonCacheMemory, 256);
    EXPECT_EQ(prefs->m_bitmapRAMPercent, 35);
    EXPECT_FALSE(prefs->m_useStencilForPencils);
    EXPECT_FLOAT_EQ(prefs->m_tension, 0.25f);
    EXPECT_FLOAT_EQ(prefs->m_continuity, -0.5f);
    EXPECT_FLOAT_EQ(prefs->m_bias, 0.75f);
    EXPECT_TRUE(prefs->m_createConstantKeyFrame);
    EXPECT_TRUE(prefs->m_shouldSnapLastFrame);
    EXPECT_EQ(prefs->m_angleUnit, 1);
    EXPECT_EQ(prefs->m_coordinateUnit, 0);
    EXPECT_FALSE(prefs->m_showUnits);
    EXPECT_FALSE(prefs->m_useBoxHiliting);
    EXPECT_FALSE(prefs->m_useLinearSpline);
    EXPECT_FALSE(prefs->m_selectionAlwaysVisible);
    EXPECT_EQ(prefs->GetLevelTypeColor(AS_DopeSheetLevelType::eCamera), 0x123456u);
    EXPECT_EQ(prefs->GetLevelTypeColor(AS_DopeSheetLevelType::ePage), 0x654321u);
    EXPECT_EQ(prefs->GetLevelTypeColor(AS_DopeSheetLevelType::eMedia), 0x348080u);
    EXPECT_EQ(prefs->m_timelineBGColor, 0x010203u);
    EXPECT_EQ(prefs->m_drawingViewBGColor, 0x040506u);
    EXPECT_FALSE(prefs->m_useSceneBGColor);
    EXPECT_TRUE(prefs->m_useSceneBGColorInSV);
    EXPECT_EQ(prefs->m_timeMeasurementUnit, 2);
    EXPECT_EQ(prefs->m_onionSkinColorBefore, 0x111111u);
    EXPECT_EQ(prefs->m_onionSkinColorAfter, 0x222222u);
    EXPECT_FALSE(prefs->m_enableOSShade);
    EXPECT_FALSE(prefs->m_enableOSTransparency);
    EXPECT_FALSE(prefs->m_enableSLTShade);
    EXPECT_FALSE(prefs->m_enableALTShade);
    EXPECT_EQ(prefs->m_templateAuthorName, U("Ada"));
    EXPECT_EQ(prefs->m_templateCopyright, U("(c) Ada"));
    EXPECT_EQ(prefs->m_exportDir.GetFilePath(), UT_String(m_store.Folder() + "/export"));
    EXPECT_EQ(prefs->m_projectDir, Documents());
    EXPECT_EQ(prefs->m_textureMemory, 123456789);
    EXPECT_EQ(prefs->m_lastPresetName, U("HD"));
    EXPECT_EQ(prefs->m_lastPresetDesc, U("1080p / 25"));
    EXPECT_EQ(prefs->m_lastPresetFrameRate, 25);
    EXPECT_EQ(prefs->m_lastPresetCamWidth, 1920);
    EXPECT_EQ(prefs->m_lastPresetCamHeight, 1080);
    EXPECT_EQ(prefs->PreferredLanguage(), U("fr"));
    EXPECT_EQ(PR_Preferences::GetPreferredLanguage(), U("fr"));
    EXPECT_EQ(prefs->m_skin, U("Dark"));
    EXPECT_EQ(prefs->m_pageFormat, 4);
    EXPECT_EQ(prefs->m_pageOrientation, 1);
    EXPECT_TRUE(prefs->m_oldTimelineSelection);
    EXPECT_TRUE(prefs->m_outlineOnSelection);
    EXPECT_TRUE(prefs->m_outlineOnOnionSkin);
    EXPECT_EQ(prefs->PreferredStartup(), 3);
    EXPECT_FALSE(prefs->m_showWebMessage);
    EXPECT_TRUE(prefs->ShowWebMessage());
    EXPECT_TRUE(prefs->m_tabletHandledByQt);
    EXPECT_TRUE(prefs->m_tabletIgnored);
    EXPECT_FALSE(prefs->m_tabletWintabSupport);
    EXPECT_TRUE(prefs->m_advancedMode);
    EXPECT_TRUE(prefs->m_rememberYTLogin);
    EXPECT_EQ(prefs->m_ytLogin, U("ada@example.org"));
    EXPECT_EQ(prefs->LayoutMode(), 1);
    EXPECT_EQ(prefs->m_toolBarMode, 2);
    EXPECT_EQ(prefs->GetSartingLayoutID(), 5);
    EXPECT_TRUE(prefs->InverseTabletPCPortraitCoordinates());
    EXPECT_EQ(prefs->m_exportID, 9);
}

// Each row: raw values written first, then what loading makes of them.
TEST_F(PR_PreferencesTest, LoadingRulesOfStoredValues)
{
    UserSettings::PL_WriteUserSetting(1, U("Renderer"), U("Type"), 13);
    UserSettings::PL_WriteUserSetting(1, U("Renderer"), U("OpenGLFSAA"), 2);
    UserSettings::PL_WriteUserSetting(1, U("Renderer"), U("smoothDrawings"), 1);
    UserSettings::PL_WriteUserSetting(1, U("General"), U("AdvancedMode"), 2);
    UserSettings::PL_WriteUserSetting(1, U("Scene"), U("Tension"), 150);
    UserSettings::PL_WriteUserSetting(1, U("Scene"), U("Bias"), -25);
    UserSettings::PL_WriteUserSetting(1, U("Animation"), U("frameRate"), 0);
    // Of another kind: the default applies.
    UserSettings::PL_WriteUserSetting(1, U("UIColors"), U("pegColor"), U("red"));
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->RendererType(), 14);
    EXPECT_FALSE(prefs->m_openGLFSAA);
    EXPECT_FALSE(prefs->m_smoothDrawings);
    EXPECT_TRUE(prefs->m_advancedMode);
    EXPECT_FLOAT_EQ(prefs->m_tension, 1.5f);
    EXPECT_FLOAT_EQ(prefs->m_continuity, 0.0f);
    EXPECT_FLOAT_EQ(prefs->m_bias, -0.25f);
    EXPECT_EQ(prefs->m_frameRate, 0);
    EXPECT_EQ(prefs->GetAnimFrameRate(), 1u);
    EXPECT_EQ(prefs->GetLevelTypeColor(AS_DopeSheetLevelType::ePeg), 0xFF8080u);

    prefs->m_tension = 0.125f;
    prefs->m_continuity = -0.125f;
    prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Scene"), U("Tension"), 0), 13);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Scene"), U("Continuity"), 0), -13);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Scene"), U("Bias"), 0), -25);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Renderer"), U("smoothDrawings"), -1), 0);
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Renderer"), U("Type"), 0), 14);

    // Software renderer type stays as stored.
    UserSettings::PL_WriteUserSetting(1, U("Renderer"), U("Type"), 15);
    auto again = Make();
    again->LoadAllPreferences();
    EXPECT_EQ(again->RendererType(), 15);
}

// Group loads called again still treat a missing value as "keep the member".
TEST_F(PR_PreferencesTest, SceneGroupLoadedTwiceKeepsItsValues)
{
    auto prefs = Make();
    prefs->LoadSceneSettings();
    prefs->LoadSceneSettings();
    EXPECT_FLOAT_EQ(prefs->m_tension, 1.0f);
    prefs->m_tension = 0.4f;
    prefs->LoadSceneSettings();
    EXPECT_FLOAT_EQ(prefs->m_tension, 0.4f);
}

TEST_F(PR_PreferencesTest, FrameRateAccessors)
{
    auto prefs = Make();
    struct Case
    {
        unsigned set;
        unsigned got;
    };
    Case const cases[] = {{0, 1}, {1, 1}, {24, 24}, {0xFFFFFFFFu, static_cast<unsigned>(INT_MAX)}};
    for (Case const& c : cases)
    {
        prefs->SetAnimFrameRate(c.set);
        EXPECT_EQ(prefs->GetAnimFrameRate(), c.got) << c.set;
    }
    // A negative rate from an edited file is no usable rate either.
    prefs->m_frameRate = -5;
    EXPECT_EQ(prefs->GetAnimFrameRate(), 1u);
}

TEST_F(PR_PreferencesTest, LoadOnceAndStoreOnlyAfterLoad)
{
    auto prefs = Make();
    prefs->StoreAllPreferences();
    EXPECT_TRUE(StoredEntries().empty());

    prefs->LoadAllPreferences();
    prefs->m_frameRate = 30;
    prefs->m_skin = U("Changed");
    UserSettings::PL_WriteUserSetting(1, U("Animation"), U("cameraWidth"), 800);
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_frameRate, 30);
    EXPECT_EQ(prefs->m_skin, U("Changed"));
    EXPECT_EQ(prefs->m_cameraWidth, 640);
}

TEST_F(PR_PreferencesTest, InstanceLoadsNewSceneSettingsAtOnce)
{
    UserSettings::PL_WriteUserSetting(1, U("Animation"), U("frameRate"), 30);
    UserSettings::PL_WriteUserSetting(1, U("Renderer"), U("Type"), 15);
    PR_Preferences::m_pInstance.reset();
    PR_Preferences* prefs = PR_Preferences::GetInstance();
    ASSERT_NE(prefs, nullptr);
    EXPECT_EQ(PR_Preferences::GetInstance(), prefs);
    EXPECT_EQ(prefs->m_frameRate, 30);
    EXPECT_EQ(prefs->RendererType(), 14); // other groups wait for the full load
    EXPECT_FALSE(prefs->m_loaded);
    // Before the full load nothing is written.
    prefs->StoreAllPreferences();
    EXPECT_EQ(StoredEntries().size(), 2u);
    PR_Preferences::m_pInstance.reset();
}

TEST_F(PR_PreferencesTest, FirstRunAndDefaultTemplatesFlags)
{
    EXPECT_TRUE(PR_Preferences::CheckForFirstRun());
    UserSettings::PL_WriteUserSetting(1, U("FirstRun"), U(""), U("true"));
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_FALSE(prefs->m_firstRun);
    EXPECT_TRUE(PR_Preferences::CheckForFirstRun());
    prefs->StoreAllPreferences();
    EXPECT_FALSE(PR_Preferences::CheckForFirstRun());

    EXPECT_FALSE(prefs->DefaultTemplatesLoaded());
    EXPECT_TRUE(prefs->SetDefaultTemplatesLoaded());
    EXPECT_TRUE(prefs->DefaultTemplatesLoaded());
    EXPECT_TRUE(prefs->StoreDefaultTemplatesLoaded(false));
    EXPECT_FALSE(prefs->DefaultTemplatesLoaded());
    // Only the exact text counts.
    UserSettings::PL_WriteUserSetting(1, U("Template"), U("DefaultTemplatesLoaded"), U("TRUE"));
    EXPECT_FALSE(prefs->DefaultTemplatesLoaded());
}

TEST_F(PR_PreferencesTest, TemplateNamesAndFoldersFallBack)
{
    QDir(m_store.Folder()).mkpath("old/global");
    QDir(m_store.Folder()).mkpath("gone");
    PL_FileSpec const oldGlobal(UT_String(m_store.Folder() + "/old/global"));
    PL_FileSpec const gone(UT_String(m_store.Folder() + "/gone"));
    ASSERT_TRUE(PR_Preferences::StoreUserPathPref(U("Template"), U("globaltemplatepath"), gone));
    ASSERT_TRUE(PR_Preferences::StoreUserPathPref(U("globaltemplatepath"), U(""), oldGlobal));
    ASSERT_TRUE(PR_Preferences::StoreUserPathPref(U("Template"), U("ExportDir"), gone));
    ASSERT_TRUE(PR_Preferences::StoreUserPathPref(U("ExportDir"), U(""), gone));
    ASSERT_TRUE(QDir(m_store.Folder() + "/gone").removeRecursively());
    PR_Preferences::StoreUserPref(U("Template"), U("name"), U(""));
    PR_Preferences::StoreUserPref(U("UserName"), U(""), U("Grace"));
    PR_Preferences::StoreUserPref(U("Template"), U("copyright"), U("No Copyright"));

    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_templateAuthorName, U("Grace"));
    EXPECT_EQ(prefs->m_templateCopyright, prefs->m_defaultCopyright);
    // Gone at its own key: the old top-level folder.
    EXPECT_EQ(prefs->m_globalTemplatePath, oldGlobal);
    // Gone at both: the Documents folder.
    EXPECT_EQ(prefs->m_exportDir, Documents());
    // Missing at both: the Documents folder.
    EXPECT_EQ(prefs->m_projectDir, Documents());

    // The store writes the Template section only; a folder that is gone keeps
    // the earlier value.
    prefs->StoreAllPreferences();
    prefs->m_projectDir = gone;
    prefs->StoreAllPreferences();
    EXPECT_EQ(PR_Preferences::LoadUserPathPref(U("Template"), U("ProjectDir"), PL_FileSpec()), Documents());
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("UserName"), U(""), U("")), U("Grace"));
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Template"), U("name"), U("")), U("Grace"));
}

TEST_F(PR_PreferencesTest, StoredPlaceholderNameIsReplacedByTheDefault)
{
    PR_Preferences::StoreUserPref(U("Template"), U("name"), U("No Name"));
    auto prefs = Make();
    prefs->m_defaultAuthorName = U("Sans nom"); // as a translation would give
    prefs->LoadTemplateSettings();
    EXPECT_EQ(prefs->m_templateAuthorName, U("Sans nom"));
}

// Memory of machines beyond what 32 bits count must not wrap.
TEST(PR_PreferencesMemoryTest, TextureMemoryIsFortyPercentWithoutOverflow)
{
    constexpr long long GiB = 1024LL * 1024 * 1024;
    struct Case
    {
        long long memory;
        int texture;
    };
    Case const cases[] = {
        {2000000000LL, 800000000},
        {512000000LL, 204800000},
        {4 * GiB, 1717986918},
        {5 * GiB, INT_MAX},
        {5 * GiB - 5, 2147483646},
        {16 * GiB, INT_MAX},
        {1024LL * GiB, INT_MAX},
        {7, 2},
        {0, 0},
        {-1, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(PR_Preferences::TextureMemoryForPhysicalMemory(c.memory), c.texture) << c.memory;
}

TEST(PR_PreferencesMemoryTest, BitmapMemoryCountsAtMostAGigabyteOfMemory)
{
    constexpr long long GiB = 1024LL * 1024 * 1024;
    struct Case
    {
        long long memory;
        int percent;
        long budget;
    };
    Case const cases[] = {
        {2000000000LL, 20, 204800000},
        {512000000LL, 20, 102400000},
        // Sizes whose low 32 bits would read as a small or negative memory.
        {GiB * 9 / 2, 20, 204800000},
        {6 * GiB, 20, 204800000},
        {64 * GiB, 50, 512000000},
        {1023999999LL, 100, 1024000000},
        {2000000000LL, 100, 1024000000},
        {2000000000LL, 0, 0},
        {2000000000LL, -5, 0},
        {0, 20, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(PR_Preferences::BitmapMemoryForPhysicalMemory(c.memory, c.percent), c.budget)
            << c.memory << " " << c.percent;
}

TEST(PR_PreferencesMemoryTest, FiguresOfThisMachine)
{
    long long const memory = PR_Preferences::GetPhysicalMemory();
    EXPECT_GT(memory, 0);
    EXPECT_EQ(PR_Preferences::GetDefaultTextureMemoryBufferSize(),
              PR_Preferences::TextureMemoryForPhysicalMemory(memory));
    EXPECT_EQ(PR_Preferences::GetMaximumBitmapMemory(20),
              PR_Preferences::BitmapMemoryForPhysicalMemory(memory, 20));
    EXPECT_GT(PR_Preferences::GetDefaultTextureMemoryBufferSize(), 0);
    EXPECT_EQ(PR_Preferences::GetMaximumSingleBitmapSize(), 81000001UL);
}

TEST(PR_PreferencesSizesTest, SliderPositionsGiveSquareSizes)
{
    int const expected[] = {256, 400, 512, 600, 800, 1024, 1200, 1500, 2000};
    for (int slider = 0; slider < 9; ++slider)
    {
        int width = 0, height = 0;
        PR_Preferences::GetMaxBmpResFromSliderValue(slider, width, height);
        EXPECT_EQ(width, expected[slider]);
        EXPECT_EQ(height, expected[slider]);
    }
    for (int slider : {-1, 9, INT_MAX})
    {
        int width = 0, height = 0;
        PR_Preferences::GetMaxBmpResFromSliderValue(slider, width, height);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
}

TEST_F(PR_PreferencesTest, StyleSheetOfTheSkin)
{
    QString const styles = m_store.Folder() + "/Resources/Styles";
    QDir().mkpath(styles + "/Plain");
    QDir().mkpath(styles + "/Both");
    QFile(styles + "/Plain/Plain.qss").open(QIODevice::WriteOnly);
    QFile(styles + "/Both/Both.qss").open(QIODevice::WriteOnly);
    QFile(styles + "/Both/Both_mac.qss").open(QIODevice::WriteOnly);
    UT_String const folder(styles + "/");

    EXPECT_EQ(PR_Preferences::StyleSheetFileIn(folder, U("Plain")), UT_String(styles + "/Plain/Plain.qss"));
    EXPECT_EQ(PR_Preferences::StyleSheetFileIn(folder, U("Both")), UT_String(styles + "/Both/Both_mac.qss"));
    EXPECT_EQ(PR_Preferences::StyleSheetFileIn(folder, U("None")), UT_String(styles + "/None/None.qss"));

    RM_CoreResource::SetResourceFolder(UT_String(m_store.Folder() + "/Resources"));
    auto prefs = Make();
    prefs->m_skin = U("Both");
    EXPECT_EQ(prefs->CurrentStyleSheetFile(), UT_String(styles + "/Both/Both_mac.qss"));
    RM_CoreResource::SetResourceFolder(UT_String());
}

TEST_F(PR_PreferencesTest, GenericOperations)
{
    EXPECT_EQ(PR_Preferences::LoadUserBinaryPref(U("Layouts"), U("absent")), std::string());
    std::string const record("\x00\x01\xA0\xB0", 4);
    ASSERT_TRUE(PR_Preferences::StoreUserBinaryPref(U("Layouts"), U("one"), record));
    EXPECT_EQ(PR_Preferences::LoadUserBinaryPref(U("Layouts"), U("one")), record);
    ASSERT_TRUE(PR_Preferences::StoreUserBinaryPref(U("Layouts"), U("raw"), record.data(), record.size()));
    char* data = nullptr;
    int length = 0;
    PR_Preferences::LoadUserBinaryDataPref(U("Layouts"), U("raw"), data, length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, length), record);
    std::free(data);

    ASSERT_TRUE(PR_Preferences::StoreUserPref(U("Other"), U("k"), 1));
    EXPECT_TRUE(PR_Preferences::DeleteUserPref(U("Layouts"), U("one")));
    EXPECT_EQ(PR_Preferences::LoadUserBinaryPref(U("Layouts"), U("one")), std::string());
    EXPECT_TRUE(PR_Preferences::DeleteUserPref(U("Layouts")));
    data = nullptr;
    PR_Preferences::LoadUserBinaryDataPref(U("Layouts"), U("raw"), data, length);
    EXPECT_EQ(data, nullptr);
    // No section named is no section: nothing is erased.
    EXPECT_FALSE(PR_Preferences::DeleteUserPref(UT_String()));
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Other"), U("k"), 0), 1);
}

// The remembered password lives in the password store, never in the file.
TEST_F(PR_PreferencesTest, PasswordIsKeptInThePasswordStoreOnly)
{
    m_passwords.items[U("ada")] = "s3cret\xC3\xA9";
    PR_Preferences::StoreUserPref(U("Web"), U("YTLogin"), U("ada"));
    PR_Preferences::StoreUserPref(U("Web"), U("RememberYTLogin"), 1);
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_ytPassword, U("s3cret\xC3\xA9"));
    EXPECT_EQ(m_passwords.reads, 1);

    // Unchanged: nothing to write. Changed: the item is replaced.
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.writes, 0);
    prefs->m_ytPassword = U("n3w pass");
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.items[U("ada")], "n3w pass");
    QByteArray const file = FileBytes();
    EXPECT_FALSE(file.contains("n3w")) << file.toStdString();
    EXPECT_FALSE(file.contains(ToHex("n3w").ToQString().toLatin1()));
    EXPECT_FALSE(file.contains("s3cret"));

    // Cleared: the item goes.
    prefs->m_ytPassword.clear();
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.items.count(U("ada")), 0u);
}

TEST_F(PR_PreferencesTest, UnreadablePasswordStoreIsNotOverwrittenAtExit)
{
    m_passwords.items[U("ada")] = "kept";
    m_passwords.reachable = false;
    PR_Preferences::StoreUserPref(U("Web"), U("YTLogin"), U("ada"));
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_ytPassword, UT_String());
    m_passwords.reachable = true;
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.writes + m_passwords.deletes, 0);
    EXPECT_EQ(m_passwords.items[U("ada")], "kept");
}

TEST_F(PR_PreferencesTest, NoLoginNoPasswordStore)
{
    auto prefs = Make();
    prefs->LoadAllPreferences();
    prefs->m_ytPassword = U("typed but no login");
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.reads + m_passwords.writes + m_passwords.deletes, 0);
    EXPECT_FALSE(FileBytes().contains("typed"));
}

TEST_F(PR_PreferencesTest, PasswordOfEarlierVersionsMovesOutOfTheFile)
{
    PR_Preferences::StoreUserPref(U("Web"), U("YTLogin"), U("ada"));
    PR_Preferences::StoreUserBinaryPref(U("Web"), U("YTPasswd"), std::string("old\xE2\x82\xAC"));
    PR_Preferences::StoreUserPref(U("Web"), U("Other"), 7);
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_ytPassword, U("old\xE2\x82\xAC"));
    EXPECT_EQ(m_passwords.items[U("ada")], "old\xE2\x82\xAC");
    EXPECT_FALSE(UserSettings::CFPrefGetObjectRef(1, U("Web"), U("YTPasswd"), false).isValid());
    EXPECT_EQ(PR_Preferences::LoadUserPref(U("Web"), U("Other"), 0), 7);
    EXPECT_FALSE(FileBytes().contains(ToHex("old").ToQString().toLatin1()));
    // Already in the store: nothing more to write at exit.
    int const writes = m_passwords.writes;
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.writes, writes);
}

TEST_F(PR_PreferencesTest, PasswordOfEarlierVersionsLeavesTheFileEvenWhenTheStoreFails)
{
    m_passwords.reachable = false;
    PR_Preferences::StoreUserPref(U("Web"), U("YTLogin"), U("ada"));
    PR_Preferences::StoreUserBinaryPref(U("Web"), U("YTPasswd"), std::string("old"));
    auto prefs = Make();
    prefs->LoadAllPreferences();
    EXPECT_EQ(prefs->m_ytPassword, U("old"));
    EXPECT_FALSE(UserSettings::CFPrefGetObjectRef(1, U("Web"), U("YTPasswd"), false).isValid());
    // The store is tried again at exit.
    m_passwords.reachable = true;
    prefs->StoreAllPreferences();
    EXPECT_EQ(m_passwords.items[U("ada")], "old");
}

} // namespace

// ---------------------------------------------------------------- the table of stored settings

namespace
{

using SettingValue = PR_Preferences::SettingValue;

std::string Address(PR_PreferenceSetting const& setting)
{
    return std::string(setting.section) + "/" + setting.key;
}

// The stored value at a row's address, read as the kind of `like`.
SettingValue ReadStored(PR_PreferenceSetting const& setting, SettingValue const& like)
{
    UT_String const section(setting.section);
    UT_String const key = *setting.key ? UT_String(setting.key) : UT_String();
    if (std::holds_alternative<UT_String>(like))
        return PR_Preferences::LoadUserPref(section, key, U("(missing)"));
    if (std::holds_alternative<PL_FileSpec>(like))
        return PR_Preferences::LoadUserPathPref(section, key, PL_FileSpec());
    return PR_Preferences::LoadUserPref(section, key, INT_MIN);
}

void WriteStored(PR_PreferenceSetting const& setting, SettingValue const& value)
{
    UT_String const section(setting.section);
    UT_String const key = *setting.key ? UT_String(setting.key) : UT_String();
    if (auto const* number = std::get_if<int>(&value))
        ASSERT_TRUE(PR_Preferences::StoreUserPref(section, key, *number));
    else if (auto const* text = std::get_if<UT_String>(&value))
        ASSERT_TRUE(PR_Preferences::StoreUserPref(section, key, *text));
    else
        ASSERT_TRUE(PR_Preferences::StoreUserPathPref(section, key, std::get<PL_FileSpec>(value)));
}

// A stored value other than the default, which loading keeps as it is.
SettingValue Changed(PR_PreferenceSetting const& setting, SettingValue const& defaultValue,
                     PL_FileSpec const& folder)
{
    switch (setting.kind)
    {
    case PR_PreferenceSetting::Flag:
    case PR_PreferenceSetting::StrictFlag:
        return 1 - std::get<int>(defaultValue);
    case PR_PreferenceSetting::Hundredths:
        return std::get<int>(defaultValue) - 37;
    case PR_PreferenceSetting::Integer:
    {
        // The texture memory of a large machine is the largest int.
        int const number = std::get<int>(defaultValue);
        return number == INT_MAX ? number - 1 : number + 1;
    }
    case PR_PreferenceSetting::Text:
        return std::get<UT_String>(defaultValue) + U("-changed");
    case PR_PreferenceSetting::Path:
        return folder;
    case PR_PreferenceSetting::TextFlag:
        return U(std::get<UT_String>(defaultValue) == U("true") ? "false" : "true");
    }
    return defaultValue;
}

bool IsCleared(SettingValue const& value)
{
    return value == SettingValue(0) || value == SettingValue(U("false"));
}

} // namespace

// Each address is described once, and what the constructor sets agrees with the defaults that the table
// gives for the rows whose default is the member's value before loading.
TEST_F(PR_PreferencesTest, TableHasOneRowPerAddressAndAgreesWithTheConstructor)
{
    auto prefs = Make();
    std::set<std::string> addresses;
    for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
    {
        SCOPED_TRACE(Address(setting));
        EXPECT_TRUE(addresses.insert(Address(setting)).second);
        if (setting.rule == PR_PreferenceSetting::KeepsMember)
        {
            EXPECT_EQ(prefs->StoredValue(setting), prefs->DefaultValue(setting));
        }
    }
    EXPECT_EQ(addresses.size(), 80u);
}

TEST_F(PR_PreferencesTest, EveryRowLoadsItsDefaultFromAnEmptyStoreAndWritesIt)
{
    auto prefs = Make();
    prefs->LoadAllPreferences();
    prefs->StoreAllPreferences();
    for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
    {
        SCOPED_TRACE(Address(setting));
        SettingValue const value = prefs->StoredValue(setting);
        if (setting.rule == PR_PreferenceSetting::ClearedOnLoad)
            EXPECT_TRUE(IsCleared(value));
        else
            EXPECT_EQ(value, prefs->DefaultValue(setting));
        EXPECT_EQ(ReadStored(setting, value), value);
    }
}

// Every row is read from its own address into its own member, and written back from it: a value other than
// the default at each address survives a load and a store into an emptied file.
TEST_F(PR_PreferencesTest, EveryRowIsReadFromItsAddressAndWrittenBack)
{
    QDir(m_store.Folder()).mkpath("folder");
    PL_FileSpec const folder(UT_String(m_store.Folder() + "/folder"));
    std::vector<std::pair<PR_PreferenceSetting const*, SettingValue>> written;
    {
        auto defaults = Make();
        for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
        {
            if (setting.rule == PR_PreferenceSetting::ClearedOnLoad)
                continue;
            SettingValue const value = Changed(setting, defaults->DefaultValue(setting), folder);
            WriteStored(setting, value);
            written.emplace_back(&setting, value);
        }
    }
    auto prefs = Make();
    prefs->LoadAllPreferences();
    for (auto const& [setting, value] : written)
        EXPECT_EQ(prefs->StoredValue(*setting), value) << Address(*setting);

    std::set<std::string> sections;
    for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
        sections.insert(setting.section);
    for (std::string const& section : sections)
        ASSERT_TRUE(PR_Preferences::DeleteUserPref(U(section.c_str())));
    ASSERT_TRUE(StoredEntries().empty());
    ASSERT_EQ(prefs->StoreAllPreferences(), 1);
    for (auto const& [setting, value] : written)
        EXPECT_EQ(ReadStored(*setting, value), value) << Address(*setting);
}

TEST_F(PR_PreferencesTest, ResetGivesWhatAnEmptyStoreLoadsAndLeavesThePasswordAlone)
{
    std::vector<SettingValue> expected;
    {
        auto fresh = Make();
        fresh->LoadAllPreferences();
        for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
            expected.push_back(fresh->StoredValue(setting));
    }
    QDir(m_store.Folder()).mkpath("folder");
    PL_FileSpec const folder(UT_String(m_store.Folder() + "/folder"));
    for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
        WriteStored(setting, Changed(setting, Make()->DefaultValue(setting), folder));
    auto prefs = Make();
    prefs->LoadAllPreferences();
    prefs->m_ytPassword = U("kept");
    prefs->ResetToDefaults();
    std::size_t row = 0;
    for (PR_PreferenceSetting const& setting : PR_Preferences::Settings())
        EXPECT_EQ(prefs->StoredValue(setting), expected[row++]) << Address(setting);
    EXPECT_EQ(prefs->m_ytPassword, U("kept"));
    EXPECT_TRUE(prefs->m_loaded);
}

} // namespace pr_preferences_test
