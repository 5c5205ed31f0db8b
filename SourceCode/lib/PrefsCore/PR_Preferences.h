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
#include <string>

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

    // The members, each fed by the section/key named beside it.
    bool m_loaded = false;
    bool m_tabletHandledByQt = false;  // Tablet/HandledByQt
    bool m_tabletIgnored = false;      // Tablet/Ignored
    bool m_tabletWintabSupport = true; // Tablet/WintabSupport
    int m_frameRate = 0;               // Animation/frameRate
    int m_cameraWidth = 0;             // Animation/cameraWidth
    int m_cameraHeight = 0;            // Animation/cameraHeight
    int m_defaultFrameRate = 0;
    int m_defaultCameraWidth = 0;
    int m_defaultCameraHeight = 0;
    Color m_timelineBGColor = 0;                              // UIColors/timelineBGColor
    Color m_drawingViewBGColor = 0;                           // UIColors/drawingViewBGColor
    std::map<AS_DopeSheetLevelType, Color> m_levelTypeColors; // UIColors, one key per level type
    std::map<AS_DopeSheetLevelType, Color> m_defaultLevelTypeColors;
    bool m_useSceneBGColor = true;      // UIColors/useSceneBGColor
    bool m_useSceneBGColorInSV = false; // UIColors/useSceneBGColorInSV
    bool m_outlineOnSelection = true;   // General/OutlineOnSelection
    bool m_outlineOnOnionSkin = true;   // General/OutlineOnOnionSkin
    int m_timeMeasurementUnit = 1;      // UIColors/timeMeasurementUnit
    Color m_defaultTimelineBGColor = 0xFFFFFF;
    Color m_defaultDrawingViewBGColor = 0xFFFFFF;
    Color m_defaultOnionSkinColorBefore = 0x0000FF;
    Color m_defaultOnionSkinColorAfter = 0x00FF00;
    Color m_onionSkinColorBefore = 0;             // OnionSkinColor/colorBefore
    Color m_onionSkinColorAfter = 0;              // OnionSkinColor/colorAfter
    bool m_enableOSShade = true;                  // OnionSkinColor/enableOSShade
    bool m_enableOSTransparency = true;           // OnionSkinColor/enableOSTransparency
    bool m_enableSLTShade = true;                 // OnionSkinColor/enableSLTShade
    bool m_enableALTShade = true;                 // OnionSkinColor/enableALTShade
    int m_rendererType = 0;                       // Renderer/Type
    bool m_openGLFSAA = false;                    // Renderer/OpenGLFSAA
    bool m_hardwareShaders = true;                // Renderer/HardwareShaders
    bool m_smoothPegs = true;                     // Renderer/smoothPegs
    bool m_smoothDrawings = false;                // Renderer/smoothDrawings (written, never read)
    bool m_smoothTools = true;                    // Renderer/smoothTools
    bool m_smoothTextures = false;                // Renderer/smoothTextures
    int m_bitmapResolutionSliderValue = 9;        // Renderer/bitmapMaximumResolutionSliderValue
    bool m_conservativeTextureManagement = false; // Renderer/conservativeTextureManagement
    int m_polygonCacheMemory = 0;                 // Renderer/polygonCacheMemory
    bool m_useStencilForPencils = true;           // Renderer/useStencilForPencils
    // Scene/Tension, Continuity, Bias: stored as whole hundredths.
    float m_tension = 1.0f;
    float m_continuity = 0.0f;
    float m_bias = 0.0f;
    bool m_createConstantKeyFrame = false;             // Scene/CreateConstantKeyFrame
    bool m_shouldSnapLastFrame = false;                // Scene/ShouldSnapLastFrame
    int m_pageFormat = 0;                              // PageFormat (top level)
    int m_pageOrientation = 0;                         // PageOrientation (top level)
    int m_coordinateUnit = 3;                          // UIUnits/coordinateUnit
    int m_angleUnit = 0;                               // UIUnits/angleUnit
    UT_String m_preferredLanguage;                     // lang (top level)
    UT_String m_skin;                                  // skin (top level)
    bool m_showUnits = false;                          // UIUnits/showUnits
    bool m_useBoxHiliting = true;                      // Scene/useBoxHiliting
    bool m_useLinearSpline = true;                     // Scene/useLinearSpline
    bool m_selectionAlwaysVisible = false;             // Scene/selectionAlwaysVisible
    bool m_firstRun = true;                            // written to FirstRun (top level)
    bool m_oldTimelineSelection = false;               // General/OldTimelineSelection
    bool m_advancedMode = false;                       // General/AdvancedMode
    bool m_rememberYTLogin = false;                    // Web/RememberYTLogin
    UT_String m_ytPassword;                            // the password store, never the settings file
    UT_String m_ytLogin;                               // Web/YTLogin
    UT_String m_templateAuthorName;                    // Template/name
    UT_String m_templateCopyright;                     // Template/copyright
    PL_FileSpec m_globalTemplatePath;                  // Template/globaltemplatepath
    PL_FileSpec m_exportDir;                           // Template/ExportDir
    PL_FileSpec m_projectDir;                          // Template/ProjectDir
    int m_startupBehavior = 0;                         // General/StartupBehavior
    bool m_showWebMessage = false;                     // General/ShowWebMessage
    int m_layoutMode = 0;                              // General/LayoutMode
    int m_startingLayout = 0;                          // General/StartingLayout
    int m_toolBarMode = 0;                             // General/MacToolBarMode
    bool m_editLayoutMode = false;                     // not stored
    bool m_inverseTabletPCPortraitCoordinates = false; // General/InverseTabletPCPortraitCoordinates
    int m_exportID = 0;                                // General/exportID
    UT_String m_defaultAuthorName;
    UT_String m_defaultCopyright;
    PL_FileSpec m_defaultGlobalTemplatePath;
    PL_FileSpec m_defaultExportDir;
    PL_FileSpec m_defaultProjectDir;
    int m_textureMemory = 0;       // SoftRender/TextureMemory
    int m_bitmapRAMPercent = 20;   // Renderer/bitmapRAMPercent
    UT_String m_lastPresetName;    // Animation/LastUsedPresetName
    UT_String m_lastPresetDesc;    // Animation/LastUsedPresetDesc
    int m_lastPresetFrameRate = 0; // Animation/LastUsedPresetFrameRate
    int m_lastPresetCamWidth = 0;  // Animation/LastUsedPresetCamWidth
    int m_lastPresetCamHeight = 0; // Animation/LastUsedPresetCamHeight
    bool m_startupFSAA = false;
    bool m_startupHardwareShaders = false;
    int m_startupRendererType = 0;

private:
    void LoadPassword();
    void StorePassword();

    std::unique_ptr<PR_PasswordStore> m_passwords;
    // What the password store held at load, so that an item that could not be
    // read is not overwritten with nothing at exit.
    UT_String m_loadedLogin;
    UT_String m_loadedPassword;
};
