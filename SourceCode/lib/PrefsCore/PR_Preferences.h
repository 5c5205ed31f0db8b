#pragma once
// The user's application preferences for the whole run: settings of new
// scenes, renderer and memory settings, scene-editing defaults, interface and
// onion-skin colours, template and project folders, language and skin,
// start-up and layout choices, tablet options and the remembered video-site
// login. Filled once at start-up, written back once at exit.
//
// Besides its own settings it offers generic operations by section and key,
// written at once, through which every other part of the program keeps its own
// settings. The stores answer whether the value reached the settings file.
//
// The members are public: the preferences dialog and other parts read and
// change them directly. Colours are 0x00BBGGRR (red in the lowest byte).

#include "AS_DopeSheetLevelType.h"
#include "PL_FileSpec.h"
#include "PR_PasswordStore.h"
#include "UT_String.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <variant>

struct PR_PreferenceSetting;

class PR_Preferences
{
public:
    using Color = std::uint32_t;

    // Largest device resolution offered by capture devices.
    static constexpr int MAXIMUM_DEVICE_DPI = 400;

    // passwords: where the remembered password is kept; null means the
    // desktop's secret service.
    explicit PR_Preferences(std::unique_ptr<PR_PasswordStore> passwords = nullptr);
    PR_Preferences(PR_Preferences const&) = delete;
    PR_Preferences& operator=(PR_Preferences const&) = delete;
    virtual ~PR_Preferences();

    // The instance of the run; the first call creates it and loads the
    // settings of new scenes at once.
    static PR_Preferences* GetInstance();
    static std::unique_ptr<PR_Preferences> m_pInstance;

    void SetPasswordStore(std::unique_ptr<PR_PasswordStore> passwords);

    // Loads every group once; later calls do nothing. Always 1.
    int LoadAllPreferences();
    // Writes every group back; nothing before a load. 1, or 0 when the
    // settings file could not be written.
    int StoreAllPreferences();

    // Generic operations, in the user's scope.
    static int LoadUserPref(UT_String const& section, UT_String const& key, int defaultValue);
    static UT_String LoadUserPref(UT_String const& section, UT_String const& key,
                                  UT_String const& defaultValue);
    static PL_FileSpec LoadUserPathPref(UT_String const& section, UT_String const& key,
                                        PL_FileSpec const& defaultValue);
    // A new buffer (release it with std::free) and its length, or both
    // unchanged when nothing is stored.
    static void LoadUserBinaryDataPref(UT_String const& section, UT_String const& key, char*& data,
                                       int& length);
    // The stored hexadecimal text as bytes, or an empty string.
    static std::string LoadUserBinaryPref(UT_String const& section, UT_String const& key);
    static bool StoreUserPref(UT_String const& section, UT_String const& key, int const& value);
    static bool StoreUserPref(UT_String const& section, UT_String const& key, UT_String const& value);
    static bool StoreUserPathPref(UT_String const& section, UT_String const& key, PL_FileSpec const& path);
    static bool StoreUserBinaryPref(UT_String const& section, UT_String const& key, std::string const& bytes);
    static bool StoreUserBinaryPref(UT_String const& section, UT_String const& key, char const* data,
                                    unsigned long length);
    static bool DeleteUserPref(UT_String const& section, UT_String const& key);
    static bool DeleteUserPref(UT_String const& section);

    // Accessors and derived values.
    unsigned GetAnimFrameRate() const;
    // Whether the reduced sound editor shows its advanced options.
    bool GetAdvancedMode() const { return m_advancedMode; }
    void SetAdvancedMode(bool on) { m_advancedMode = on; }
    void SetAnimFrameRate(unsigned frameRate);
    int GetAnimCameraWidth() const { return m_cameraWidth; }
    int GetAnimCameraHeight() const { return m_cameraHeight; }
    int RendererType() const { return m_rendererType; }
    void SetRendererType(int type) { m_rendererType = type; }
    int GetTextureMemoryBufferSize() const { return m_textureMemory; }
    static int GetDefaultTextureMemoryBufferSize();
    int PreferredStartup() const { return m_startupBehavior; }
    void SetPreferredStartup(int behavior) { m_startupBehavior = behavior; }
    bool ShowWebMessage() const { return true; }
    void SetShowWebMessage(bool show) { m_showWebMessage = show; }
    int LayoutMode() const { return m_layoutMode; }
    void SetLayoutMode(int mode) { m_layoutMode = mode; }
    int GetSartingLayoutID() const { return m_startingLayout; }
    // The folder the template library's new libraries and exported templates are first offered in.
    PL_FileSpec const& GetTemplateExportDir() const { return m_exportDir; }
    void SetTemplateExportDir(PL_FileSpec const& folder) { m_exportDir = folder; }
    void SetSartingLayoutID(int layout) { m_startingLayout = layout; }
    bool EditSystemLayoutMode() const { return m_editLayoutMode; }
    void SetEditLayoutMode(bool edit) { m_editLayoutMode = edit; }
    bool InverseTabletPCPortraitCoordinates() const { return m_inverseTabletPCPortraitCoordinates; }
    void SetInverseTabletPCPortraitCoordinates(bool inverse)
    {
        m_inverseTabletPCPortraitCoordinates = inverse;
    }
    int GetMaximumBitmapMemoryPercent() const { return m_bitmapRAMPercent; }
    void SetMaximumBitmapMemoryPercent(int percent) { m_bitmapRAMPercent = percent; }
    // The bitmap cache's total budget in bytes for a percentage of the
    // physical memory, counted as at most 1,024,000,000 bytes.
    static long GetMaximumBitmapMemory(int percent);
    long GetMaximumBitmapMemory() const;
    // Square sizes for slider positions 0 to 8; -1 x -1 (no limit) otherwise.
    static void GetMaxBmpResFromSliderValue(int slider, int& width, int& height);
    void GetMaximumBitmapResolution(int& width, int& height) const;
    // The byte limit of one imported bitmap (one more than 9000 x 9000).
    static unsigned long GetMaximumSingleBitmapSize() { return 81000001UL; }
    // The colour of a level type, or red for a type without one.
    unsigned long GetLevelTypeColor(AS_DopeSheetLevelType const& type) const;
    void SetStartupDisplaySettings();
    static UT_String GetPreferredLanguage();
    UT_String PreferredLanguage();
    // The style sheet of the current skin.
    UT_String CurrentStyleSheetFile() const;
    // The same in a given style sheet folder: "<skin>/<skin>_mac.qss" when that
    // is a readable file, otherwise "<skin>/<skin>.qss", untested.
    static UT_String StyleSheetFileIn(UT_String const& folder, UT_String const& skin);
    static bool CheckForFirstRun();
    bool DefaultTemplatesLoaded() const;
    bool StoreDefaultTemplatesLoaded(bool loaded);
    bool SetDefaultTemplatesLoaded() { return StoreDefaultTemplatesLoaded(true); }

    // The physical memory in bytes (0 when the system does not say), and the
    // figures derived from it; 64-bit throughout.
    static long long GetPhysicalMemory();
    // 40 percent of the memory, truncated, at most the largest int.
    static int TextureMemoryForPhysicalMemory(long long bytes);
    static long BitmapMemoryForPhysicalMemory(long long bytes, int percent);

    // The stored settings, one row each in the order they are written: section, key, kind, the member
    // fed and the default. Loading, storing and resetting walk this one list.
    static std::span<PR_PreferenceSetting const> Settings();
    // A setting as it is stored: an integer, a string or a path.
    using SettingValue = std::variant<int, UT_String, PL_FileSpec>;
    // The member of a row in its stored form, and the value loading gives the row when nothing is stored.
    SettingValue StoredValue(PR_PreferenceSetting const& setting) const;
    SettingValue DefaultValue(PR_PreferenceSetting const& setting) const;
    // Every stored setting back to what loading an empty settings file gives; the remembered password and
    // whether the preferences were loaded stay as they are. Nothing is written.
    void ResetToDefaults();

    // The groups.
    void LoadAnimSettings();
    void StoreAnimSettings();
    void LoadRenderingSettings();
    void StoreRenderingSettings();
    void LoadSceneSettings();
    void StoreSceneSettings();
    void LoadColorSettings();
    void StoreColorSettings();
    void LoadOnionSkinSettings();
    void StoreOnionSkinSettings();
    void LoadTemplateSettings();
    void StoreTemplateSettings();
    void LoadSoftwareRendererSettings();
    void StoreSoftwareRendererSettings();
    void LoadFirstRunSettings();
    void StoreFirstRunSettings();
    void LoadProjectPresetSetting();
    void StoreProjectPresetSetting();

    // The members. Where each stored one is kept, its kind and its default are in Settings(); the others
    // are the constructor's copies of defaults and the values taken at start-up.
    bool m_loaded = false;
    bool m_tabletHandledByQt = false;
    bool m_tabletIgnored = false;
    bool m_tabletWintabSupport = true;
    int m_frameRate = 0;
    int m_cameraWidth = 0;
    int m_cameraHeight = 0;
    int m_defaultFrameRate = 0;
    int m_defaultCameraWidth = 0;
    int m_defaultCameraHeight = 0;
    Color m_timelineBGColor = 0;
    Color m_drawingViewBGColor = 0;
    std::map<AS_DopeSheetLevelType, Color> m_levelTypeColors;
    std::map<AS_DopeSheetLevelType, Color> m_defaultLevelTypeColors;
    bool m_useSceneBGColor = true;
    bool m_useSceneBGColorInSV = false;
    bool m_outlineOnSelection = true;
    bool m_outlineOnOnionSkin = true;
    int m_timeMeasurementUnit = 1;
    Color m_defaultTimelineBGColor = 0xFFFFFF;
    Color m_defaultDrawingViewBGColor = 0xFFFFFF;
    Color m_defaultOnionSkinColorBefore = 0x0000FF;
    Color m_defaultOnionSkinColorAfter = 0x00FF00;
    Color m_onionSkinColorBefore = 0;
    Color m_onionSkinColorAfter = 0;
    bool m_enableOSShade = true;
    bool m_enableOSTransparency = true;
    bool m_enableSLTShade = true;
    bool m_enableALTShade = true;
    int m_rendererType = 0;
    bool m_openGLFSAA = false;
    bool m_hardwareShaders = true;
    bool m_smoothPegs = true;
    bool m_smoothDrawings = false;
    bool m_smoothTools = true;
    bool m_smoothTextures = false;
    int m_bitmapResolutionSliderValue = 9;
    bool m_conservativeTextureManagement = false;
    int m_polygonCacheMemory = 0;
    bool m_useStencilForPencils = true;
    float m_tension = 1.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
    bool m_createConstantKeyFrame = false;
    bool m_shouldSnapLastFrame = false;
    int m_pageFormat = 0;
    int m_pageOrientation = 0;
    int m_coordinateUnit = 3;
    int m_angleUnit = 0;
    UT_String m_preferredLanguage;
    UT_String m_skin;
    bool m_showUnits = false;
    bool m_useBoxHiliting = true;
    bool m_useLinearSpline = true;
    bool m_selectionAlwaysVisible = false;
    bool m_firstRun = true;
    bool m_oldTimelineSelection = false;
    bool m_advancedMode = false;
    bool m_rememberYTLogin = false;
    UT_String m_ytPassword; // the password store, never the settings file
    UT_String m_ytLogin;
    UT_String m_templateAuthorName;
    UT_String m_templateCopyright;
    PL_FileSpec m_globalTemplatePath;
    PL_FileSpec m_exportDir;
    PL_FileSpec m_projectDir;
    int m_startupBehavior = 0;
    bool m_showWebMessage = false;
    int m_layoutMode = 0;
    int m_startingLayout = 0;
    int m_toolBarMode = 0;
    bool m_editLayoutMode = false; // not stored
    bool m_inverseTabletPCPortraitCoordinates = false;
    int m_exportID = 0;
    UT_String m_defaultAuthorName;
    UT_String m_defaultCopyright;
    PL_FileSpec m_defaultGlobalTemplatePath;
    PL_FileSpec m_defaultExportDir;
    PL_FileSpec m_defaultProjectDir;
    int m_textureMemory = 0;
    int m_bitmapRAMPercent = 20;
    UT_String m_lastPresetName;
    UT_String m_lastPresetDesc;
    int m_lastPresetFrameRate = 0;
    int m_lastPresetCamWidth = 0;
    int m_lastPresetCamHeight = 0;
    bool m_startupFSAA = false;
    bool m_startupHardwareShaders = false;
    int m_startupRendererType = 0;

private:
    void LoadSetting(PR_PreferenceSetting const& setting);
    void Assign(PR_PreferenceSetting const& setting, SettingValue const& value);
    void LoadGroup(int group);
    void StoreGroup(int group);
    void LoadPassword();
    void StorePassword();

    std::unique_ptr<PR_PasswordStore> m_passwords;
    // What the password store held at load, so that an item that could not be
    // read is not overwritten with nothing at exit.
    UT_String m_loadedLogin;
    UT_String m_loadedPassword;
};
