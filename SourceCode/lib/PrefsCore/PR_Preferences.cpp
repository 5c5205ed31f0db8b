#include "PR_Preferences.h"

#include "PR_PasswordStore.h"
#include "RM_CoreResource.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UserSettings.h"

#include <QCoreApplication>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <unistd.h>

std::unique_ptr<PR_Preferences> PR_Preferences::m_pInstance;

namespace
{

constexpr int kUser = UserSettings::kUserScope;

UT_String S(char const* text)
{
    return UT_String(text);
}

int CoreInt(UT_ConfigCore::IntConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

bool CoreBool(UT_ConfigCore::BoolConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

// The two boolean reading rules of the store: any non-zero integer, or exactly 1.
bool LoadFlag(char const* section, char const* key, bool defaultValue)
{
    return PR_Preferences::LoadUserPref(S(section), S(key), defaultValue ? 1 : 0) != 0;
}

bool LoadStrictFlag(char const* section, char const* key, bool defaultValue)
{
    return PR_Preferences::LoadUserPref(S(section), S(key), defaultValue ? 1 : 0) == 1;
}

void StoreFlag(char const* section, char const* key, bool value)
{
    PR_Preferences::StoreUserPref(S(section), S(key), value ? 1 : 0);
}

int LoadInt(char const* section, char const* key, int defaultValue)
{
    return PR_Preferences::LoadUserPref(S(section), S(key), defaultValue);
}

void StoreInt(char const* section, char const* key, int value)
{
    PR_Preferences::StoreUserPref(S(section), S(key), value);
}

PR_Preferences::Color LoadColor(char const* section, char const* key, PR_Preferences::Color defaultValue)
{
    return static_cast<PR_Preferences::Color>(LoadInt(section, key, static_cast<int>(defaultValue)));
}

void StoreColor(char const* section, char const* key, PR_Preferences::Color value)
{
    StoreInt(section, key, static_cast<int>(value));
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

UT_String LoadTextFlagText(char const* section, char const* key, char const* defaultText)
{
    return PR_Preferences::LoadUserPref(S(section), S(key), S(defaultText));
}

// The keys of the level-type colours, in the order they are read.
struct LevelColorKey
{
    AS_DopeSheetLevelType::LevelTypes type;
    char const* key;
    PR_Preferences::Color defaultColor;
};

LevelColorKey const kLevelColorKeys[] = {
    {AS_DopeSheetLevelType::ePeg, "pegColor", 0xFF8080},
    {AS_DopeSheetLevelType::eSkeleton, "skeletonColor", 0xFFFF3E},
    {AS_DopeSheetLevelType::eBone, "boneColor", 0xFFFF3E},
    {AS_DopeSheetLevelType::eEffect, "effectColor", 0x3480C4},
    {AS_DopeSheetLevelType::eParamGroup, "paramGroupColor", 0x003480},
    {AS_DopeSheetLevelType::eCamera, "cameraColor", 0x8080FF},
    {AS_DopeSheetLevelType::eMedia, "mediaColor", 0x348080},
    {AS_DopeSheetLevelType::eVectorDrawing, "drawingColor", 0xA3FFA3},
    {AS_DopeSheetLevelType::eBitmapDrawing, "imageColor", 0xA3FFA3},
    {AS_DopeSheetLevelType::eSound, "soundColor", 0xD6A9B9},
    {AS_DopeSheetLevelType::ePage, "pageColor", 0xAF4678},
};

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

    m_defaultFrameRate = CoreInt(UT_ConfigCore::DefaultFrameRate);
    m_defaultCameraWidth = CoreInt(UT_ConfigCore::DefaultCameraWidth);
    m_defaultCameraHeight = CoreInt(UT_ConfigCore::DefaultCameraHeight);
    for (LevelColorKey const& entry : kLevelColorKeys)
        m_defaultLevelTypeColors[entry.type] = entry.defaultColor;
    m_enableOSShade = CoreBool(UT_ConfigCore::OnionSkinShadeDefault);
    m_rendererType = CoreInt(UT_ConfigCore::RendererTypeDefault);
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

    m_preferredLanguage = GetPreferredLanguage();
    m_skin =
        LoadUserPref(S("skin"), UT_String(), UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::DefaultSkin));
    m_pageFormat = LoadUserPref(S("PageFormat"), UT_String(), 1);
    m_pageOrientation = LoadUserPref(S("PageOrientation"), UT_String(), 0);

    m_oldTimelineSelection = LoadFlag("General", "OldTimelineSelection", false);
    m_outlineOnSelection = LoadFlag("General", "OutlineOnSelection", false);
    m_outlineOnOnionSkin = LoadFlag("General", "OutlineOnOnionSkin", false);
    m_startupBehavior = LoadInt("General", "StartupBehavior", CoreInt(UT_ConfigCore::StartupBehaviorDefault));
    m_showWebMessage = LoadFlag("General", "ShowWebMessage", true);
    m_tabletHandledByQt = LoadFlag("Tablet", "HandledByQt", false);
    m_tabletIgnored = LoadFlag("Tablet", "Ignored", false);
    m_tabletWintabSupport = LoadFlag("Tablet", "WintabSupport", true);
    m_advancedMode = LoadFlag("General", "AdvancedMode", false);
    m_rememberYTLogin = LoadFlag("Web", "RememberYTLogin", false);
    m_ytLogin = LoadUserPref(S("Web"), S("YTLogin"), UT_String());
    LoadPassword();
    m_layoutMode = LoadInt("General", "LayoutMode", 0);
    m_toolBarMode = LoadInt("General", "MacToolBarMode", 0);
    m_startingLayout = LoadInt("General", "StartingLayout", 0);
    m_inverseTabletPCPortraitCoordinates = LoadFlag("General", "InverseTabletPCPortraitCoordinates", false);
    m_exportID = LoadInt("General", "exportID", CoreInt(UT_ConfigCore::ExportIdDefault));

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

    StoreUserPref(S("lang"), UT_String(), m_preferredLanguage);
    StoreUserPref(S("skin"), UT_String(), m_skin);
    StoreUserPref(S("PageFormat"), UT_String(), m_pageFormat);
    StoreUserPref(S("PageOrientation"), UT_String(), m_pageOrientation);

    StoreFlag("General", "OldTimelineSelection", m_oldTimelineSelection);
    StoreFlag("General", "OutlineOnSelection", m_outlineOnSelection);
    StoreFlag("General", "OutlineOnOnionSkin", m_outlineOnOnionSkin);
    StoreInt("General", "StartupBehavior", m_startupBehavior);
    StoreFlag("General", "AdvancedMode", m_advancedMode);
    StoreFlag("Web", "RememberYTLogin", m_rememberYTLogin);
    StoreUserPref(S("Web"), S("YTLogin"), m_ytLogin);
    StorePassword();
    StoreFlag("General", "ShowWebMessage", m_showWebMessage);
    StoreInt("General", "LayoutMode", m_layoutMode);
    StoreInt("General", "MacToolBarMode", m_toolBarMode);
    StoreInt("General", "StartingLayout", m_startingLayout);
    StoreFlag("General", "InverseTabletPCPortraitCoordinates", m_inverseTabletPCPortraitCoordinates);
    StoreInt("General", "exportID", m_exportID);
    StoreFlag("Tablet", "HandledByQt", m_tabletHandledByQt);
    StoreFlag("Tablet", "Ignored", m_tabletIgnored);
    StoreFlag("Tablet", "WintabSupport", m_tabletWintabSupport);
    return UserSettings::EndBatch() ? 1 : 0;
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
    return LoadUserPref(S("lang"), UT_String(), S("en"));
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
    return LoadUserPref(S("FirstRun"), UT_String(), S("true")) == S("true");
}

bool PR_Preferences::DefaultTemplatesLoaded() const
{
    return LoadTextFlagText("Template", "DefaultTemplatesLoaded", "false") == S("true");
}

bool PR_Preferences::StoreDefaultTemplatesLoaded(bool loaded)
{
    return StoreUserPref(S("Template"), S("DefaultTemplatesLoaded"), S(loaded ? "true" : "false"));
}

// ---------------------------------------------------------------- groups

void PR_Preferences::LoadAnimSettings()
{
    m_frameRate = LoadInt("Animation", "frameRate", m_defaultFrameRate);
    m_cameraWidth = LoadInt("Animation", "cameraWidth", m_defaultCameraWidth);
    m_cameraHeight = LoadInt("Animation", "cameraHeight", m_defaultCameraHeight);
}

void PR_Preferences::StoreAnimSettings()
{
    StoreInt("Animation", "frameRate", m_frameRate);
    StoreInt("Animation", "cameraWidth", m_cameraWidth);
    StoreInt("Animation", "cameraHeight", m_cameraHeight);
}

void PR_Preferences::LoadRenderingSettings()
{
    m_rendererType = LoadInt("Renderer", "Type", CoreInt(UT_ConfigCore::RendererTypeDefault));
    // Renderer 13 is gone; its users get the OpenGL renderer.
    if (m_rendererType == 13)
        m_rendererType = 14;
    m_openGLFSAA =
        LoadStrictFlag("Renderer", "OpenGLFSAA", CoreBool(UT_ConfigCore::FullSceneAntialiasDefault));
    m_hardwareShaders = LoadStrictFlag("Renderer", "HardwareShaders", false);
    m_smoothPegs = LoadStrictFlag("Renderer", "smoothPegs", true);
    m_smoothDrawings = false; // written at exit, deliberately never read back
    m_smoothTools = LoadStrictFlag("Renderer", "smoothTools", true);
    m_smoothTextures = LoadStrictFlag("Renderer", "smoothTextures", true);
    m_bitmapResolutionSliderValue = LoadInt("Renderer", "bitmapMaximumResolutionSliderValue", 1);
    m_conservativeTextureManagement =
        LoadStrictFlag("Renderer", "conservativeTextureManagement", m_conservativeTextureManagement);
    m_polygonCacheMemory = LoadInt("Renderer", "polygonCacheMemory", 64);
    m_bitmapRAMPercent = LoadInt("Renderer", "bitmapRAMPercent", 20);
    m_useStencilForPencils = LoadStrictFlag("Renderer", "useStencilForPencils", true);
}

void PR_Preferences::StoreRenderingSettings()
{
    StoreInt("Renderer", "Type", m_rendererType);
    StoreFlag("Renderer", "OpenGLFSAA", m_openGLFSAA);
    StoreFlag("Renderer", "HardwareShaders", m_hardwareShaders);
    StoreFlag("Renderer", "smoothPegs", m_smoothPegs);
    StoreFlag("Renderer", "smoothDrawings", m_smoothDrawings);
    StoreFlag("Renderer", "smoothTools", m_smoothTools);
    StoreFlag("Renderer", "smoothTextures", m_smoothTextures);
    StoreInt("Renderer", "bitmapMaximumResolutionSliderValue", m_bitmapResolutionSliderValue);
    StoreFlag("Renderer", "conservativeTextureManagement", m_conservativeTextureManagement);
    StoreInt("Renderer", "polygonCacheMemory", m_polygonCacheMemory);
    StoreInt("Renderer", "bitmapRAMPercent", m_bitmapRAMPercent);
    StoreFlag("Renderer", "useStencilForPencils", m_useStencilForPencils);
}

void PR_Preferences::LoadSceneSettings()
{
    // A missing value keeps what the member holds.
    int const tension = LoadInt("Scene", "Tension", ToHundredths(m_tension));
    int const continuity = LoadInt("Scene", "Continuity", ToHundredths(m_continuity));
    int const bias = LoadInt("Scene", "Bias", ToHundredths(m_bias));
    m_createConstantKeyFrame = LoadFlag("Scene", "CreateConstantKeyFrame", m_createConstantKeyFrame);
    m_shouldSnapLastFrame = LoadFlag("Scene", "ShouldSnapLastFrame", m_shouldSnapLastFrame);
    m_tension = static_cast<float>(tension) / 100.0f;
    m_continuity = static_cast<float>(continuity) / 100.0f;
    m_bias = static_cast<float>(bias) / 100.0f;
    m_angleUnit = LoadInt("UIUnits", "angleUnit", m_angleUnit);
    m_coordinateUnit = LoadInt("UIUnits", "coordinateUnit", m_coordinateUnit);
    m_showUnits = LoadFlag("UIUnits", "showUnits", true);
    m_useBoxHiliting = LoadFlag("Scene", "useBoxHiliting", true);
    m_useLinearSpline = LoadFlag("Scene", "useLinearSpline", true);
    m_selectionAlwaysVisible = LoadFlag("Scene", "selectionAlwaysVisible", true);
}

void PR_Preferences::StoreSceneSettings()
{
    StoreInt("Scene", "Tension", ToHundredths(m_tension));
    StoreInt("Scene", "Continuity", ToHundredths(m_continuity));
    StoreInt("Scene", "Bias", ToHundredths(m_bias));
    StoreFlag("Scene", "CreateConstantKeyFrame", m_createConstantKeyFrame);
    StoreFlag("Scene", "ShouldSnapLastFrame", m_shouldSnapLastFrame);
    StoreInt("UIUnits", "angleUnit", m_angleUnit);
    StoreInt("UIUnits", "coordinateUnit", m_coordinateUnit);
    StoreFlag("UIUnits", "showUnits", m_showUnits);
    StoreFlag("Scene", "useBoxHiliting", m_useBoxHiliting);
    StoreFlag("Scene", "useLinearSpline", m_useLinearSpline);
    StoreFlag("Scene", "selectionAlwaysVisible", m_selectionAlwaysVisible);
}

void PR_Preferences::LoadColorSettings()
{
    for (LevelColorKey const& entry : kLevelColorKeys)
    {
        auto const found = m_defaultLevelTypeColors.find(entry.type);
        Color const fallback = found == m_defaultLevelTypeColors.end() ? entry.defaultColor : found->second;
        m_levelTypeColors[entry.type] = LoadColor("UIColors", entry.key, fallback);
    }
    m_timelineBGColor = LoadColor("UIColors", "timelineBGColor", m_defaultTimelineBGColor);
    m_drawingViewBGColor = LoadColor("UIColors", "drawingViewBGColor", m_defaultDrawingViewBGColor);
    m_useSceneBGColor = LoadFlag("UIColors", "useSceneBGColor", true);
    m_useSceneBGColorInSV = LoadFlag("UIColors", "useSceneBGColorInSV", false);
    m_timeMeasurementUnit = LoadInt("UIColors", "timeMeasurementUnit", 1);
}

void PR_Preferences::StoreColorSettings()
{
    for (LevelColorKey const& entry : kLevelColorKeys)
    {
        StoreColor("UIColors", entry.key, static_cast<Color>(GetLevelTypeColor(entry.type)));
        if (entry.type == AS_DopeSheetLevelType::eMedia)
            StoreColor("UIColors", "timelineBGColor", m_timelineBGColor);
    }
    StoreColor("UIColors", "drawingViewBGColor", m_drawingViewBGColor);
    StoreFlag("UIColors", "useSceneBGColor", m_useSceneBGColor);
    StoreFlag("UIColors", "useSceneBGColorInSV", m_useSceneBGColorInSV);
    StoreInt("UIColors", "timeMeasurementUnit", m_timeMeasurementUnit);
}

void PR_Preferences::LoadOnionSkinSettings()
{
    m_onionSkinColorBefore = LoadColor("OnionSkinColor", "colorBefore", m_defaultOnionSkinColorBefore);
    m_onionSkinColorAfter = LoadColor("OnionSkinColor", "colorAfter", m_defaultOnionSkinColorAfter);
    m_enableOSShade =
        LoadFlag("OnionSkinColor", "enableOSShade", CoreBool(UT_ConfigCore::OnionSkinShadeDefault));
    m_enableOSTransparency = LoadFlag("OnionSkinColor", "enableOSTransparency", true);
    m_enableSLTShade = LoadFlag("OnionSkinColor", "enableSLTShade", true);
    m_enableALTShade = LoadFlag("OnionSkinColor", "enableALTShade", true);
}

void PR_Preferences::StoreOnionSkinSettings()
{
    StoreColor("OnionSkinColor", "colorBefore", m_onionSkinColorBefore);
    StoreColor("OnionSkinColor", "colorAfter", m_onionSkinColorAfter);
    StoreFlag("OnionSkinColor", "enableOSShade", m_enableOSShade);
    StoreFlag("OnionSkinColor", "enableOSTransparency", m_enableOSTransparency);
    StoreFlag("OnionSkinColor", "enableSLTShade", m_enableSLTShade);
    StoreFlag("OnionSkinColor", "enableALTShade", m_enableALTShade);
}

void PR_Preferences::LoadTemplateSettings()
{
    m_templateAuthorName = LoadUserPref(S("Template"), S("name"), UT_String());
    if (m_templateAuthorName.empty())
        m_templateAuthorName = LoadUserPref(S("UserName"), UT_String(), m_defaultAuthorName);
    m_templateCopyright = LoadUserPref(S("Template"), S("copyright"), UT_String());
    if (m_templateCopyright.empty())
        m_templateCopyright = LoadUserPref(S("CompanyName"), UT_String(), m_defaultCopyright);
    // The untranslated placeholders show in the user's language.
    if (m_templateAuthorName == S("No Name"))
        m_templateAuthorName = m_defaultAuthorName;
    if (m_templateCopyright == S("No Copyright"))
        m_templateCopyright = m_defaultCopyright;

    struct Folder
    {
        char const* key;
        PL_FileSpec& member;
        PL_FileSpec const& fallback;
    };
    Folder const folders[] = {{"globaltemplatepath", m_globalTemplatePath, m_defaultGlobalTemplatePath},
                              {"ExportDir", m_exportDir, m_defaultExportDir},
                              {"ProjectDir", m_projectDir, m_defaultProjectDir}};
    for (Folder const& folder : folders)
    {
        folder.member = LoadUserPathPref(S("Template"), S(folder.key), PL_FileSpec());
        if (!folder.member.IsValid())
            folder.member = LoadUserPathPref(S(folder.key), UT_String(), folder.fallback);
        // An old top-level reference whose folder has gone gives the default
        // folder too, never no folder at all.
        if (!folder.member.IsValid())
            folder.member = folder.fallback;
    }
}

void PR_Preferences::StoreTemplateSettings()
{
    StoreUserPref(S("Template"), S("name"), m_templateAuthorName);
    StoreUserPref(S("Template"), S("copyright"), m_templateCopyright);
    StoreUserPathPref(S("Template"), S("globaltemplatepath"), m_globalTemplatePath);
    StoreUserPathPref(S("Template"), S("ExportDir"), m_exportDir);
    StoreUserPathPref(S("Template"), S("ProjectDir"), m_projectDir);
}

void PR_Preferences::LoadSoftwareRendererSettings()
{
    m_textureMemory = LoadInt("SoftRender", "TextureMemory", GetDefaultTextureMemoryBufferSize());
}

void PR_Preferences::StoreSoftwareRendererSettings()
{
    StoreInt("SoftRender", "TextureMemory", m_textureMemory);
}

void PR_Preferences::LoadFirstRunSettings()
{
    // Read for completeness; whatever it says, this run is no longer the first.
    (void)LoadUserPref(S("FirstRun"), UT_String(), S("true"));
    m_firstRun = false;
}

void PR_Preferences::StoreFirstRunSettings()
{
    StoreUserPref(S("FirstRun"), UT_String(), S(m_firstRun ? "true" : "false"));
}

void PR_Preferences::LoadProjectPresetSetting()
{
    m_lastPresetName = LoadUserPref(S("Animation"), S("LastUsedPresetName"), UT_String());
    m_lastPresetDesc = LoadUserPref(S("Animation"), S("LastUsedPresetDesc"), UT_String());
    m_lastPresetFrameRate = LoadInt("Animation", "LastUsedPresetFrameRate", 0);
    m_lastPresetCamWidth = LoadInt("Animation", "LastUsedPresetCamWidth", 0);
    m_lastPresetCamHeight = LoadInt("Animation", "LastUsedPresetCamHeight", 0);
}

void PR_Preferences::StoreProjectPresetSetting()
{
    StoreUserPref(S("Animation"), S("LastUsedPresetName"), m_lastPresetName);
    StoreUserPref(S("Animation"), S("LastUsedPresetDesc"), m_lastPresetDesc);
    StoreInt("Animation", "LastUsedPresetFrameRate", m_lastPresetFrameRate);
    StoreInt("Animation", "LastUsedPresetCamWidth", m_lastPresetCamWidth);
    StoreInt("Animation", "LastUsedPresetCamHeight", m_lastPresetCamHeight);
}
