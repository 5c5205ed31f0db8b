#include "PR_Preferences.h"

#include "PR_CoreConfig.h"
#include "PR_PasswordStore.h"
#include "PR_PreferenceSetting.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UserSettings.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <unistd.h>
#include <variant>

std::unique_ptr<PR_Preferences> PR_Preferences::m_pInstance;

namespace
{

constexpr int kUser = UserSettings::kUserScope;

UT_String S(char const* text)
{
    return UT_String(text);
}

bool CoreBool(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

// Scene values are kept as whole hundredths, rounded half away from zero.
int ToHundredths(float value)
{
    double const scaled = std::round(static_cast<double>(value) * 100.0);
    if (std::isnan(scaled))
        return 0;
    if (scaled <= INT_MIN)
        return INT_MIN;
    if (scaled >= INT_MAX)
        return INT_MAX;
    return static_cast<int>(scaled);
}

using P = PR_Preferences;
using Setting = PR_PreferenceSetting;
using Core = UT_ConfigCore;
using Level = AS_DopeSheetLevelType;

// Every stored setting, in the order the groups and their keys are written. Loading reads each with its
// default and rule; what is more than reading a key (renderer 13, the template placeholders, the password)
// follows the rows in the group's load operation.
Setting const kSettings[] = {
    {Setting::Animation, "Animation", "frameRate", Setting::Integer, &P::m_frameRate, &P::m_defaultFrameRate},
    {Setting::Animation, "Animation", "cameraWidth", Setting::Integer, &P::m_cameraWidth,
     &P::m_defaultCameraWidth},
    {Setting::Animation, "Animation", "cameraHeight", Setting::Integer, &P::m_cameraHeight,
     &P::m_defaultCameraHeight},

    {Setting::Rendering, "Renderer", "Type", Setting::Integer, &P::m_rendererType, Core::RendererTypeDefault},
    {Setting::Rendering, "Renderer", "OpenGLFSAA", Setting::StrictFlag, &P::m_openGLFSAA,
     Core::FullSceneAntialiasDefault},
    {Setting::Rendering, "Renderer", "HardwareShaders", Setting::StrictFlag, &P::m_hardwareShaders, 0},
    {Setting::Rendering, "Renderer", "smoothPegs", Setting::StrictFlag, &P::m_smoothPegs, 1},
    // Written at exit, deliberately never read back.
    {Setting::Rendering, "Renderer", "smoothDrawings", Setting::StrictFlag, &P::m_smoothDrawings, 0,
     Setting::ClearedOnLoad},
    {Setting::Rendering, "Renderer", "smoothTools", Setting::StrictFlag, &P::m_smoothTools, 1},
    {Setting::Rendering, "Renderer", "smoothTextures", Setting::StrictFlag, &P::m_smoothTextures, 1},
    {Setting::Rendering, "Renderer", "bitmapMaximumResolutionSliderValue", Setting::Integer,
     &P::m_bitmapResolutionSliderValue, 1},
    {Setting::Rendering, "Renderer", "conservativeTextureManagement", Setting::StrictFlag,
     &P::m_conservativeTextureManagement, 0, Setting::KeepsMember},
    {Setting::Rendering, "Renderer", "polygonCacheMemory", Setting::Integer, &P::m_polygonCacheMemory, 64},
    {Setting::Rendering, "Renderer", "bitmapRAMPercent", Setting::Integer, &P::m_bitmapRAMPercent, 20},
    {Setting::Rendering, "Renderer", "useStencilForPencils", Setting::StrictFlag, &P::m_useStencilForPencils,
     1},

    {Setting::Scene, "Scene", "Tension", Setting::Hundredths, &P::m_tension, 100, Setting::KeepsMember},
    {Setting::Scene, "Scene", "Continuity", Setting::Hundredths, &P::m_continuity, 0, Setting::KeepsMember},
    {Setting::Scene, "Scene", "Bias", Setting::Hundredths, &P::m_bias, 0, Setting::KeepsMember},
    {Setting::Scene, "Scene", "CreateConstantKeyFrame", Setting::Flag, &P::m_createConstantKeyFrame, 0,
     Setting::KeepsMember},
    {Setting::Scene, "Scene", "ShouldSnapLastFrame", Setting::Flag, &P::m_shouldSnapLastFrame, 0,
     Setting::KeepsMember},
    {Setting::Scene, "UIUnits", "angleUnit", Setting::Integer, &P::m_angleUnit, 0, Setting::KeepsMember},
    {Setting::Scene, "UIUnits", "coordinateUnit", Setting::Integer, &P::m_coordinateUnit, 3,
     Setting::KeepsMember},
    {Setting::Scene, "UIUnits", "showUnits", Setting::Flag, &P::m_showUnits, 1},
    {Setting::Scene, "Scene", "useBoxHiliting", Setting::Flag, &P::m_useBoxHiliting, 1},
    {Setting::Scene, "Scene", "useLinearSpline", Setting::Flag, &P::m_useLinearSpline, 1},
    {Setting::Scene, "Scene", "selectionAlwaysVisible", Setting::Flag, &P::m_selectionAlwaysVisible, 1},

    // The level-type colours; their numbers are also the default colours the constructor sets.
    {Setting::Colors, "UIColors", "pegColor", Setting::Integer, Level::ePeg, 0xFF8080},
    {Setting::Colors, "UIColors", "skeletonColor", Setting::Integer, Level::eSkeleton, 0xFFFF3E},
    {Setting::Colors, "UIColors", "boneColor", Setting::Integer, Level::eBone, 0xFFFF3E},
    {Setting::Colors, "UIColors", "effectColor", Setting::Integer, Level::eEffect, 0x3480C4},
    {Setting::Colors, "UIColors", "paramGroupColor", Setting::Integer, Level::eParamGroup, 0x003480},
    {Setting::Colors, "UIColors", "cameraColor", Setting::Integer, Level::eCamera, 0x8080FF},
    {Setting::Colors, "UIColors", "mediaColor", Setting::Integer, Level::eMedia, 0x348080},
    {Setting::Colors, "UIColors", "timelineBGColor", Setting::Integer, &P::m_timelineBGColor,
     &P::m_defaultTimelineBGColor},
    {Setting::Colors, "UIColors", "drawingColor", Setting::Integer, Level::eVectorDrawing, 0xA3FFA3},
    {Setting::Colors, "UIColors", "imageColor", Setting::Integer, Level::eBitmapDrawing, 0xA3FFA3},
    {Setting::Colors, "UIColors", "soundColor", Setting::Integer, Level::eSound, 0xD6A9B9},
    {Setting::Colors, "UIColors", "pageColor", Setting::Integer, Level::ePage, 0xAF4678},
    {Setting::Colors, "UIColors", "drawingViewBGColor", Setting::Integer, &P::m_drawingViewBGColor,
     &P::m_defaultDrawingViewBGColor},
    {Setting::Colors, "UIColors", "useSceneBGColor", Setting::Flag, &P::m_useSceneBGColor, 1},
    {Setting::Colors, "UIColors", "useSceneBGColorInSV", Setting::Flag, &P::m_useSceneBGColorInSV, 0},
    {Setting::Colors, "UIColors", "timeMeasurementUnit", Setting::Integer, &P::m_timeMeasurementUnit, 1},

    {Setting::OnionSkin, "OnionSkinColor", "colorBefore", Setting::Integer, &P::m_onionSkinColorBefore,
     &P::m_defaultOnionSkinColorBefore},
    {Setting::OnionSkin, "OnionSkinColor", "colorAfter", Setting::Integer, &P::m_onionSkinColorAfter,
     &P::m_defaultOnionSkinColorAfter},
    {Setting::OnionSkin, "OnionSkinColor", "enableOSShade", Setting::Flag, &P::m_enableOSShade,
     Core::OnionSkinShadeDefault},
    {Setting::OnionSkin, "OnionSkinColor", "enableOSTransparency", Setting::Flag, &P::m_enableOSTransparency,
     1},
    {Setting::OnionSkin, "OnionSkinColor", "enableSLTShade", Setting::Flag, &P::m_enableSLTShade, 1},
    {Setting::OnionSkin, "OnionSkinColor", "enableALTShade", Setting::Flag, &P::m_enableALTShade, 1},

    {Setting::Templates, "Template", "name", Setting::Text, &P::m_templateAuthorName, &P::m_defaultAuthorName,
     Setting::Plain, "UserName"},
    {Setting::Templates, "Template", "copyright", Setting::Text, &P::m_templateCopyright,
     &P::m_defaultCopyright, Setting::Plain, "CompanyName"},
    {Setting::Templates, "Template", "globaltemplatepath", Setting::Path, &P::m_globalTemplatePath,
     &P::m_defaultGlobalTemplatePath, Setting::Plain, "globaltemplatepath"},
    {Setting::Templates, "Template", "ExportDir", Setting::Path, &P::m_exportDir, &P::m_defaultExportDir,
     Setting::Plain, "ExportDir"},
    {Setting::Templates, "Template", "ProjectDir", Setting::Path, &P::m_projectDir, &P::m_defaultProjectDir,
     Setting::Plain, "ProjectDir"},

    {Setting::SoftwareRenderer, "SoftRender", "TextureMemory", Setting::Integer, &P::m_textureMemory,
     &P::GetDefaultTextureMemoryBufferSize},

    // A missing value means a first run; whatever it says, a run that loaded is no longer the first.
    {Setting::FirstRun, "FirstRun", "", Setting::TextFlag, &P::m_firstRun, "true", Setting::ClearedOnLoad},

    {Setting::ProjectPreset, "Animation", "LastUsedPresetName", Setting::Text, &P::m_lastPresetName, ""},
    {Setting::ProjectPreset, "Animation", "LastUsedPresetDesc", Setting::Text, &P::m_lastPresetDesc, ""},
    {Setting::ProjectPreset, "Animation", "LastUsedPresetFrameRate", Setting::Integer,
     &P::m_lastPresetFrameRate, 0},
    {Setting::ProjectPreset, "Animation", "LastUsedPresetCamWidth", Setting::Integer,
     &P::m_lastPresetCamWidth, 0},
    {Setting::ProjectPreset, "Animation", "LastUsedPresetCamHeight", Setting::Integer,
     &P::m_lastPresetCamHeight, 0},

    {Setting::Application, "lang", "", Setting::Text, &P::m_preferredLanguage, "en"},
    {Setting::Application, "skin", "", Setting::Text, &P::m_skin, Core::DefaultSkin},
    {Setting::Application, "PageFormat", "", Setting::Integer, &P::m_pageFormat, 1},
    {Setting::Application, "PageOrientation", "", Setting::Integer, &P::m_pageOrientation, 0},
    {Setting::Application, "General", "OldTimelineSelection", Setting::Flag, &P::m_oldTimelineSelection, 0},
    {Setting::Application, "General", "OutlineOnSelection", Setting::Flag, &P::m_outlineOnSelection, 0},
    {Setting::Application, "General", "OutlineOnOnionSkin", Setting::Flag, &P::m_outlineOnOnionSkin, 0},
    {Setting::Application, "General", "StartupBehavior", Setting::Integer, &P::m_startupBehavior,
     Core::StartupBehaviorDefault},
    {Setting::Application, "General", "AdvancedMode", Setting::Flag, &P::m_advancedMode, 0},
    {Setting::Application, "Web", "RememberYTLogin", Setting::Flag, &P::m_rememberYTLogin, 0},
    {Setting::Application, "Web", "YTLogin", Setting::Text, &P::m_ytLogin, ""},
    {Setting::Application, "General", "ShowWebMessage", Setting::Flag, &P::m_showWebMessage, 1},
    {Setting::Application, "General", "LayoutMode", Setting::Integer, &P::m_layoutMode, 0},
    {Setting::Application, "General", "MacToolBarMode", Setting::Integer, &P::m_toolBarMode, 0},
    {Setting::Application, "General", "StartingLayout", Setting::Integer, &P::m_startingLayout, 0},
    {Setting::Application, "General", "InverseTabletPCPortraitCoordinates", Setting::Flag,
     &P::m_inverseTabletPCPortraitCoordinates, 0},
    {Setting::Application, "General", "exportID", Setting::Integer, &P::m_exportID, Core::ExportIdDefault},
    {Setting::Application, "Tablet", "HandledByQt", Setting::Flag, &P::m_tabletHandledByQt, 0},
    {Setting::Application, "Tablet", "Ignored", Setting::Flag, &P::m_tabletIgnored, 0},
    {Setting::Application, "Tablet", "WintabSupport", Setting::Flag, &P::m_tabletWintabSupport, 1},
};

template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
template <class... F> Overloaded(F...) -> Overloaded<F...>;

Setting const& FindSetting(char const* section, char const* key)
{
    for (Setting const& setting : kSettings)
        if (std::strcmp(setting.section, section) == 0 && std::strcmp(setting.key, key) == 0)
            return setting;
    std::abort(); // asked only for rows of the table above
}

UT_String KeyOf(Setting const& setting)
{
    return *setting.key ? UT_String(setting.key) : UT_String();
}

// The default of a row in its stored form; defaults taken from members need the object.
P::SettingValue DefaultOf(Setting const& setting, P const* prefs)
{
    return std::visit(
        Overloaded{
            [](int value) -> P::SettingValue { return value; },
            [](char const* text) -> P::SettingValue { return UT_String(text); },
            [](Core::IntConfig_t id) -> P::SettingValue { return PR_CoreInt(id); },
            [](Core::BoolConfig_t id) -> P::SettingValue { return CoreBool(id) ? 1 : 0; },
            [](Core::StringConfig_t id) -> P::SettingValue
            { return UT_Config<UT_ConfigCore>::GetConfig(id); },
            [prefs](int P::*member) -> P::SettingValue { return prefs->*member; },
            [prefs](P::Color P::*member) -> P::SettingValue { return static_cast<int>(prefs->*member); },
            [prefs](UT_String P::*member) -> P::SettingValue { return prefs->*member; },
            [prefs](PL_FileSpec P::*member) -> P::SettingValue { return prefs->*member; },
            [](int (*compute)()) -> P::SettingValue { return compute(); },
        },
        setting.fallback);
}

// The stored value at an address, read as the kind of the default.
P::SettingValue Read(UT_String const& section, UT_String const& key, P::SettingValue const& defaultValue)
{
    return std::visit(
        Overloaded{
            [&](int number) -> P::SettingValue { return P::LoadUserPref(section, key, number); },
            [&](UT_String const& text) -> P::SettingValue { return P::LoadUserPref(section, key, text); },
            [&](PL_FileSpec const& path) -> P::SettingValue
            { return P::LoadUserPathPref(section, key, path); },
        },
        defaultValue);
}

void Write(Setting const& setting, P::SettingValue const& value)
{
    UT_String const section(setting.section);
    UT_String const key = KeyOf(setting);
    std::visit(
        Overloaded{
            [&](int number) { P::StoreUserPref(section, key, number); },
            [&](UT_String const& text) { P::StoreUserPref(section, key, text); },
            [&](PL_FileSpec const& path) { P::StoreUserPathPref(section, key, path); },
        },
        value);
}

// What a row's stored value is when nothing is stored at its own address (before a former one is read).
P::SettingValue Nothing(P::SettingValue const& like)
{
    return std::visit(
        Overloaded{
            [](int) -> P::SettingValue { return 0; },
            [](UT_String const&) -> P::SettingValue { return UT_String(); },
            [](PL_FileSpec const&) -> P::SettingValue { return PL_FileSpec(); },
        },
        like);
}

bool IsNothing(P::SettingValue const& value)
{
    if (auto const* text = std::get_if<UT_String>(&value))
        return text->empty();
    if (auto const* path = std::get_if<PL_FileSpec>(&value))
        return !path->IsValid();
    return false;
}

// Colour of a level type without an entry.
constexpr PR_Preferences::Color kNoLevelTypeColor = 0x0000FF;

long long PhysicalMemoryFromMeminfo()
{
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file)
        return 0;
    char line[256];
    long long bytes = 0;
    while (std::fgets(line, sizeof line, file))
    {
        unsigned long long kilobytes = 0;
        if (std::sscanf(line, "MemTotal: %llu kB", &kilobytes) == 1)
        {
            if (kilobytes <= static_cast<unsigned long long>(LLONG_MAX / 1024))
                bytes = static_cast<long long>(kilobytes) * 1024;
            break;
        }
    }
    std::fclose(file);
    return bytes;
}

} // namespace

// ---------------------------------------------------------------- instance

PR_Preferences::PR_Preferences(std::unique_ptr<PR_PasswordStore> passwords)
    : m_passwords(std::move(passwords))
{
    if (!m_passwords)
        m_passwords = PR_PasswordStore::CreateDefault();

    m_defaultFrameRate = PR_CoreInt(UT_ConfigCore::DefaultFrameRate);
    m_defaultCameraWidth = PR_CoreInt(UT_ConfigCore::DefaultCameraWidth);
    m_defaultCameraHeight = PR_CoreInt(UT_ConfigCore::DefaultCameraHeight);
    for (Setting const& setting : kSettings)
        if (auto const* type = std::get_if<Level::LevelTypes>(&setting.member))
            m_defaultLevelTypeColors[*type] = static_cast<Color>(std::get<int>(setting.fallback));
    m_enableOSShade = CoreBool(UT_ConfigCore::OnionSkinShadeDefault);
    m_rendererType = PR_CoreInt(UT_ConfigCore::RendererTypeDefault);
    m_openGLFSAA = CoreBool(UT_ConfigCore::FullSceneAntialiasDefault);

    m_defaultAuthorName = UT_String(QCoreApplication::translate("PR_Preferences", "No Name"));
    m_defaultCopyright = UT_String(QCoreApplication::translate("PR_Preferences", "No Copyright"));
    m_templateAuthorName = m_defaultAuthorName;
    m_templateCopyright = m_defaultCopyright;
    PL_FileSpec documents;
    documents.IFileSpec(PL_FileSpec::kUserDocumentsFolder);
    m_defaultGlobalTemplatePath = documents;
    m_defaultExportDir = documents;
    m_defaultProjectDir = documents;
    m_globalTemplatePath = documents;
    m_exportDir = documents;
    m_projectDir = documents;
    m_textureMemory = GetDefaultTextureMemoryBufferSize();
}

PR_Preferences::~PR_Preferences() = default;

PR_Preferences* PR_Preferences::GetInstance()
{
    if (!m_pInstance)
    {
        m_pInstance = std::make_unique<PR_Preferences>();
        m_pInstance->LoadAnimSettings();
    }
    return m_pInstance.get();
}

void PR_Preferences::SetPasswordStore(std::unique_ptr<PR_PasswordStore> passwords)
{
    m_passwords = passwords ? std::move(passwords) : PR_PasswordStore::CreateDefault();
}

int PR_Preferences::LoadAllPreferences()
{
    if (m_loaded)
        return 1;
    m_loaded = true;

    LoadAnimSettings();
    LoadRenderingSettings();
    LoadSceneSettings();
    LoadColorSettings();
    LoadOnionSkinSettings();
    LoadTemplateSettings();
    LoadSoftwareRendererSettings();
    LoadFirstRunSettings();
    LoadProjectPresetSetting();
    LoadGroup(PR_PreferenceSetting::Application);
    LoadPassword();

    SetStartupDisplaySettings();
    return 1;
}

int PR_Preferences::StoreAllPreferences()
{
    if (!m_loaded)
        return 1;

    // Some ninety values: one write of the file rather than one each.
    UserSettings::BeginBatch();
    StoreAnimSettings();
    StoreRenderingSettings();
    StoreSceneSettings();
    StoreColorSettings();
    StoreOnionSkinSettings();
    StoreTemplateSettings();
    StoreSoftwareRendererSettings();
    StoreFirstRunSettings();
    StoreProjectPresetSetting();
    StoreGroup(PR_PreferenceSetting::Application);
    StorePassword();
    return UserSettings::EndBatch() ? 1 : 0;
}

// ---------------------------------------------------------------- the stored settings

std::span<PR_PreferenceSetting const> PR_Preferences::Settings()
{
    return kSettings;
}

PR_Preferences::SettingValue PR_Preferences::DefaultValue(PR_PreferenceSetting const& setting) const
{
    if (auto const* type = std::get_if<Level::LevelTypes>(&setting.member))
    {
        auto const found = m_defaultLevelTypeColors.find(*type);
        if (found != m_defaultLevelTypeColors.end())
            return static_cast<int>(found->second);
    }
    return DefaultOf(setting, this);
}

PR_Preferences::SettingValue PR_Preferences::StoredValue(PR_PreferenceSetting const& setting) const
{
    return std::visit(
        Overloaded{
            [this](int P::*member) -> SettingValue { return this->*member; },
            [this, &setting](bool P::*member) -> SettingValue
            {
                if (setting.kind == Setting::TextFlag)
                    return UT_String(this->*member ? "true" : "false");
                return this->*member ? 1 : 0;
            },
            [this](Color P::*member) -> SettingValue { return static_cast<int>(this->*member); },
            [this](float P::*member) -> SettingValue { return ToHundredths(this->*member); },
            [this](UT_String P::*member) -> SettingValue { return this->*member; },
            [this](PL_FileSpec P::*member) -> SettingValue { return this->*member; },
            [this](Level::LevelTypes type) -> SettingValue
            { return static_cast<int>(static_cast<Color>(GetLevelTypeColor(type))); },
        },
        setting.member);
}

void PR_Preferences::Assign(PR_PreferenceSetting const& setting, SettingValue const& value)
{
    std::visit(
        Overloaded{
            [&](int P::*member) { this->*member = std::get<int>(value); },
            [&](bool P::*member)
            {
                if (setting.kind == Setting::TextFlag)
                    this->*member = std::get<UT_String>(value) == S("true");
                else if (setting.kind == Setting::StrictFlag)
                    this->*member = std::get<int>(value) == 1;
                else
                    this->*member = std::get<int>(value) != 0;
            },
            [&](Color P::*member) { this->*member = static_cast<Color>(std::get<int>(value)); },
            [&](float P::*member) { this->*member = static_cast<float>(std::get<int>(value)) / 100.0f; },
            [&](UT_String P::*member) { this->*member = std::get<UT_String>(value); },
            [&](PL_FileSpec P::*member) { this->*member = std::get<PL_FileSpec>(value); },
            [&](Level::LevelTypes type)
            { m_levelTypeColors[type] = static_cast<Color>(std::get<int>(value)); },
        },
        setting.member);
}

void PR_Preferences::LoadSetting(PR_PreferenceSetting const& setting)
{
    if (setting.rule == Setting::ClearedOnLoad)
    {
        this->*std::get<bool P::*>(setting.member) = false;
        return;
    }
    SettingValue const fallback =
        setting.rule == Setting::KeepsMember ? StoredValue(setting) : DefaultValue(setting);
    UT_String const section(setting.section);
    if (!setting.formerTopLevel)
    {
        Assign(setting, Read(section, KeyOf(setting), fallback));
        return;
    }
    // Earlier versions kept the value at the top level: read there when this address holds nothing usable.
    SettingValue value = Read(section, KeyOf(setting), Nothing(fallback));
    if (IsNothing(value))
        value = Read(UT_String(setting.formerTopLevel), UT_String(), fallback);
    // A former path whose item has gone gives the default too, never no path at all.
    if (std::holds_alternative<PL_FileSpec>(value) && IsNothing(value))
        value = fallback;
    Assign(setting, value);
}

void PR_Preferences::LoadGroup(int group)
{
    for (Setting const& setting : kSettings)
        if (setting.group == group)
            LoadSetting(setting);
}

void PR_Preferences::StoreGroup(int group)
{
    for (Setting const& setting : kSettings)
        if (setting.group == group)
            Write(setting, StoredValue(setting));
}

void PR_Preferences::ResetToDefaults()
{
    for (Setting const& setting : kSettings)
    {
        if (setting.rule == Setting::ClearedOnLoad)
            LoadSetting(setting);
        else
            Assign(setting, DefaultValue(setting));
    }
}

// ---------------------------------------------------------------- remembered password

void PR_Preferences::LoadPassword()
{
    m_ytPassword.clear();
    std::string bytes;
    if (!m_ytLogin.empty() && m_passwords->ReadPassword(m_ytLogin, bytes))
        m_ytPassword = UT_String(QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())));
    m_loadedLogin = m_ytLogin;
    m_loadedPassword = m_ytPassword;

    // Earlier versions kept the password as hexadecimal text in the settings
    // file. Move it to the password store and take it out of the file, whether
    // or not the store takes it now: the next exit tries the store again.
    UT_String legacyText;
    if (UserSettings::CFPrefRead(kUser, S("Web"), S("YTPasswd"), legacyText))
    {
        std::string const legacy = FromHex(legacyText);
        m_ytPassword = UT_String(QString::fromUtf8(legacy.data(), static_cast<qsizetype>(legacy.size())));
        if (!m_ytLogin.empty() && m_passwords->WritePassword(m_ytLogin, legacy))
            m_loadedPassword = m_ytPassword;
        DeleteUserPref(S("Web"), S("YTPasswd"));
    }
}

void PR_Preferences::StorePassword()
{
    if (m_ytLogin.empty())
        return;
    // Unchanged since load: the store already holds it, or could not be read,
    // in which case writing an empty password would destroy the item.
    if (m_ytLogin == m_loadedLogin && m_ytPassword == m_loadedPassword)
        return;
    bool const stored = m_ytPassword.empty() ? m_passwords->DeletePassword(m_ytLogin)
                                             : m_passwords->WritePassword(m_ytLogin, m_ytPassword.utf8());
    if (stored)
    {
        m_loadedLogin = m_ytLogin;
        m_loadedPassword = m_ytPassword;
    }
}

// ---------------------------------------------------------------- generic operations

int PR_Preferences::LoadUserPref(UT_String const& section, UT_String const& key, int defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, section, key, defaultValue);
}

UT_String PR_Preferences::LoadUserPref(UT_String const& section, UT_String const& key,
                                       UT_String const& defaultValue)
{
    return UserSettings::PL_ReadUserSetting(kUser, section, key, defaultValue);
}

PL_FileSpec PR_Preferences::LoadUserPathPref(UT_String const& section, UT_String const& key,
                                             PL_FileSpec const& defaultValue)
{
    return UserSettings::PL_ReadUserPathSetting(kUser, section, key, defaultValue);
}

void PR_Preferences::LoadUserBinaryDataPref(UT_String const& section, UT_String const& key, char*& data,
                                            int& length)
{
    UserSettings::PL_ReadUserBinaryDataSetting(kUser, section, key, data, length);
}

std::string PR_Preferences::LoadUserBinaryPref(UT_String const& section, UT_String const& key)
{
    return UserSettings::PL_ReadUserBinarySetting(kUser, section, key, std::string());
}

bool PR_Preferences::StoreUserPref(UT_String const& section, UT_String const& key, int const& value)
{
    return UserSettings::PL_WriteUserSetting(kUser, section, key, value);
}

bool PR_Preferences::StoreUserPref(UT_String const& section, UT_String const& key, UT_String const& value)
{
    return UserSettings::PL_WriteUserSetting(kUser, section, key, value);
}

bool PR_Preferences::StoreUserPathPref(UT_String const& section, UT_String const& key,
                                       PL_FileSpec const& path)
{
    return UserSettings::PL_WriteUserPathSetting(kUser, section, key, path);
}

bool PR_Preferences::StoreUserBinaryPref(UT_String const& section, UT_String const& key,
                                         std::string const& bytes)
{
    return UserSettings::PL_WriteUserBinarySetting(kUser, section, key, bytes);
}

bool PR_Preferences::StoreUserBinaryPref(UT_String const& section, UT_String const& key, char const* data,
                                         unsigned long length)
{
    return UserSettings::PL_WriteUserBinarySetting(kUser, section, key, data, length);
}

bool PR_Preferences::DeleteUserPref(UT_String const& section, UT_String const& key)
{
    // An empty section would erase every preference of the application.
    if (section.empty())
        return false;
    return UserSettings::PL_DeleteUserSetting(kUser, section, key);
}

bool PR_Preferences::DeleteUserPref(UT_String const& section)
{
    return DeleteUserPref(section, UT_String());
}

// ---------------------------------------------------------------- accessors

unsigned PR_Preferences::GetAnimFrameRate() const
{
    // A rate below 1 (from an edited file) would make every new scene unusable.
    return m_frameRate <= 0 ? 1u : static_cast<unsigned>(m_frameRate);
}

void PR_Preferences::SetAnimFrameRate(unsigned frameRate)
{
    if (frameRate == 0)
        frameRate = 1;
    m_frameRate = frameRate > static_cast<unsigned>(INT_MAX) ? INT_MAX : static_cast<int>(frameRate);
}

long long PR_Preferences::GetPhysicalMemory()
{
    long const pages = ::sysconf(_SC_PHYS_PAGES);
    long const pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0 && pages <= LLONG_MAX / pageSize)
        return static_cast<long long>(pages) * pageSize;
    return PhysicalMemoryFromMeminfo();
}

int PR_Preferences::TextureMemoryForPhysicalMemory(long long bytes)
{
    if (bytes <= 0)
        return 0;
    // 40 percent, truncated, without an intermediate product that could overflow.
    long long const share = bytes / 5 * 2 + bytes % 5 * 2 / 5;
    return share > INT_MAX ? INT_MAX : static_cast<int>(share);
}

long PR_Preferences::BitmapMemoryForPhysicalMemory(long long bytes, int percent)
{
    // Memory beyond this is not counted: the bitmap cache never needs more.
    constexpr long long kCountedMemory = 1024000000;
    long long const counted = bytes > kCountedMemory ? kCountedMemory : (bytes < 0 ? 0 : bytes);
    float const budget = static_cast<float>(counted) * (static_cast<float>(percent) / 100.0f);
    if (!(budget > 0.0f))
        return 0;
    return static_cast<long>(budget);
}

int PR_Preferences::GetDefaultTextureMemoryBufferSize()
{
    return TextureMemoryForPhysicalMemory(GetPhysicalMemory());
}

long PR_Preferences::GetMaximumBitmapMemory(int percent)
{
    return BitmapMemoryForPhysicalMemory(GetPhysicalMemory(), percent);
}

long PR_Preferences::GetMaximumBitmapMemory() const
{
    return GetMaximumBitmapMemory(m_bitmapRAMPercent);
}

void PR_Preferences::GetMaxBmpResFromSliderValue(int slider, int& width, int& height)
{
    static int const sizes[] = {256, 400, 512, 600, 800, 1024, 1200, 1500, 2000};
    if (slider >= 0 && slider < static_cast<int>(std::size(sizes)))
        width = height = sizes[slider];
    else
        width = height = -1;
}

void PR_Preferences::GetMaximumBitmapResolution(int& width, int& height) const
{
    GetMaxBmpResFromSliderValue(m_bitmapResolutionSliderValue, width, height);
}

unsigned long PR_Preferences::GetLevelTypeColor(AS_DopeSheetLevelType const& type) const
{
    auto const found = m_levelTypeColors.find(type);
    return found == m_levelTypeColors.end() ? kNoLevelTypeColor : found->second;
}

void PR_Preferences::SetStartupDisplaySettings()
{
    m_startupFSAA = m_openGLFSAA;
    m_startupHardwareShaders = m_hardwareShaders;
    m_startupRendererType = m_rendererType;
}

UT_String PR_Preferences::GetPreferredLanguage()
{
    Setting const& language = FindSetting("lang", "");
    return std::get<UT_String>(Read(UT_String(language.section), UT_String(), DefaultOf(language, nullptr)));
}

UT_String PR_Preferences::PreferredLanguage()
{
    if (m_preferredLanguage.empty())
        m_preferredLanguage = GetPreferredLanguage();
    return m_preferredLanguage;
}

UT_String PR_Preferences::StyleSheetFileIn(UT_String const& folder, UT_String const& skin)
{
    UT_String base = folder;
    while (!base.empty() && base.back() == u'/')
        base.pop_back();
    base += S("/") + skin + S("/") + skin;
    PL_FileSpec const candidate(base + S("_mac.qss"));
    if (candidate.IsValid() && candidate.IsFile() && candidate.TestAccess(false) == 0)
        return candidate.GetFilePath();
    return base + S(".qss");
}

UT_String PR_Preferences::CurrentStyleSheetFile() const
{
    return StyleSheetFileIn(RM_CoreResource::RM_StyleSheetPath(), m_skin);
}

bool PR_Preferences::CheckForFirstRun()
{
    Setting const& firstRun = FindSetting("FirstRun", "");
    return Read(UT_String(firstRun.section), UT_String(), DefaultOf(firstRun, nullptr)) ==
           P::SettingValue(UT_String("true"));
}

bool PR_Preferences::DefaultTemplatesLoaded() const
{
    return LoadUserPref(S("Template"), S("DefaultTemplatesLoaded"), S("false")) == S("true");
}

bool PR_Preferences::StoreDefaultTemplatesLoaded(bool loaded)
{
    return StoreUserPref(S("Template"), S("DefaultTemplatesLoaded"), S(loaded ? "true" : "false"));
}

// ---------------------------------------------------------------- groups

void PR_Preferences::LoadAnimSettings()
{
    LoadGroup(PR_PreferenceSetting::Animation);
}

void PR_Preferences::StoreAnimSettings()
{
    StoreGroup(PR_PreferenceSetting::Animation);
}

void PR_Preferences::LoadRenderingSettings()
{
    LoadGroup(PR_PreferenceSetting::Rendering);
    // Renderer 13 is gone; its users get the OpenGL renderer.
    if (m_rendererType == 13)
        m_rendererType = 14;
}

void PR_Preferences::StoreRenderingSettings()
{
    StoreGroup(PR_PreferenceSetting::Rendering);
}

void PR_Preferences::LoadSceneSettings()
{
    LoadGroup(PR_PreferenceSetting::Scene);
}

void PR_Preferences::StoreSceneSettings()
{
    StoreGroup(PR_PreferenceSetting::Scene);
}

void PR_Preferences::LoadColorSettings()
{
    LoadGroup(PR_PreferenceSetting::Colors);
}

void PR_Preferences::StoreColorSettings()
{
    StoreGroup(PR_PreferenceSetting::Colors);
}

void PR_Preferences::LoadOnionSkinSettings()
{
    LoadGroup(PR_PreferenceSetting::OnionSkin);
}

void PR_Preferences::StoreOnionSkinSettings()
{
    StoreGroup(PR_PreferenceSetting::OnionSkin);
}

void PR_Preferences::LoadTemplateSettings()
{
    LoadGroup(PR_PreferenceSetting::Templates);
    // The untranslated placeholders show in the user's language.
    if (m_templateAuthorName == S("No Name"))
        m_templateAuthorName = m_defaultAuthorName;
    if (m_templateCopyright == S("No Copyright"))
        m_templateCopyright = m_defaultCopyright;
}

void PR_Preferences::StoreTemplateSettings()
{
    StoreGroup(PR_PreferenceSetting::Templates);
}

void PR_Preferences::LoadSoftwareRendererSettings()
{
    LoadGroup(PR_PreferenceSetting::SoftwareRenderer);
}

void PR_Preferences::StoreSoftwareRendererSettings()
{
    StoreGroup(PR_PreferenceSetting::SoftwareRenderer);
}

void PR_Preferences::LoadFirstRunSettings()
{
    LoadGroup(PR_PreferenceSetting::FirstRun);
}

void PR_Preferences::StoreFirstRunSettings()
{
    StoreGroup(PR_PreferenceSetting::FirstRun);
}

void PR_Preferences::LoadProjectPresetSetting()
{
    LoadGroup(PR_PreferenceSetting::ProjectPreset);
}

void PR_Preferences::StoreProjectPresetSetting()
{
    StoreGroup(PR_PreferenceSetting::ProjectPreset);
}
