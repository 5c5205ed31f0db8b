#pragma once
// The core configuration table: switches, numbers and names shared by every
// product built from this code base. A product derives from it, lets Init write
// these defaults and then overwrites the entries in which it differs.

#include "UT_String.h"

#include <list>
#include <map>
#include <vector>

struct CM_Rgba;

// The values of a default pen style, from which the drawing model builds its
// pen styles: thicknesses, smoothing, brush-shape kind and display name.
struct UT_DefaultPenStyle
{
    unsigned int minimum = 0;
    unsigned int maximum = 0;
    unsigned int smoothing = 0;
    int shape = 0;
    UT_String name;

    bool operator==(UT_DefaultPenStyle const& other) const = default;
};

class UT_ConfigCore
{
public:
    enum BoolConfig_t : int
    {
        PaintWithoutGapClosing = 1,
        SPTransformShiftSelect = 2,
        SPDropDefaultFlag = 3,
        PasteInsertMode = 4,
        PickerOverrideKey = 5,
        PaintShiftOptionMode = 6,
        NoViewNavigationCommands = 7,
        CanvasRotation = 8,
        DragDropSpecialKey = 9,
        OnionSkinShadeDefault = 10,
        NewSceneCameraLevel = 12,
        FullDefaultPalette = 13,
        FixedOnionSkinCounts = 14,
        OnionSkinEnabledDefault = 15,
        TimelineOptionDefault = 16,
        ElementTransform = 17,
        NoOnionSkinInPlayback = 21,
        ConfiguredThumbnailSize = 22,
        FullSceneAntialiasDefault = 23,
        ProjectFileNamedAfterProject = 24,
        CheckFirstRun = 25,
        ReservedFlag26 = 26,
        TemplatesSavedOnClose = 27,
        NoDrawingViewToolBar = 28,
        SelectionHoverFlag = 30,
        ColorChangeFlagA = 31,
        ColorChangeFlagB = 32,
        PreferencesMenuItem = 33,
        DrawOnTopDefault = 34,
        GrabberTool = 37,
        ExposureSheetNoExtraRow = 38,
        NoDropFocusRect = 39,
        PrintFullPage = 40,
        PrintSceneBackground = 41,
        NewCellAfterSelection = 42,
        CarbonToolBar = 43,
        DropExternalFilesOnView = 44,
        CompositionOrderOption = 45,
        PredefinedToolOption = 46,
        RectToolOption = 47,
        UserGlobalLibraries = 48,
        SkipLockedLibraryPaths = 49,
        ShippedLibraryDepth = 50,
        TemplateThumbnails = 51,
        // Frame navigation stops a set number of frames past the last exposure.
        BoundedFrameNavigation = 52,
        DrawCameraFrame = 55,
        FirstSoundLevelCurrent = 57,
        MissingDrawingMessage = 58,
        CellCommandTexts = 59,
        QuickTimeFixedSize = 60
    };

    enum IntConfig_t : int
    {
        DefaultLevelLength = 0,
        ExposureSheetExtraFrames = 1,
        MaxFrames = 2,
        DefaultDrawingLevels = 3,
        DefaultLevelsB = 4,
        DefaultLevelsC = 5,
        DefaultPageLevels = 6,
        OnionSkinPrevDefault = 7,
        OnionSkinNextDefault = 8,
        StartupBehaviorDefault = 9,
        RendererTypeDefault = 11,
        DefaultCameraWidth = 12,
        DefaultFrameRate = 13,
        DefaultCameraHeight = 14,
        ExposureColumnWidth = 15,
        ExposureRowHeight = 16,
        ExposureHeaderHeight = 17,
        QuickTimeWidth = 18,
        QuickTimeHeight = 19,
        PanningFrames = 20,
        ExportIdDefault = 21,
        VersionTextColor = 22,
        CreditsTextColor = 23,
        SoundRowIndex = 24
    };

    enum StringConfig_t : int
    {
        TempFolder = 2,
        ProjectExtension = 3,
        ProjectFilter = 4,
        ProjectFolderExtension = 5,
        DrawingExtension = 6,
        PageExtension = 7,
        TemplateExtension = 8,
        ApplicationName = 10,
        ReservedImage = 12,
        AppIconSmall = 13,
        VersionText = 15,
        AboutImage = 16,
        DragDropMimeType = 19,
        GlobalLibrariesFolder = 20,
        DefaultSkin = 22,
        MenuBarFile = 23,
        MenuBarFile2 = 24,
        CreditsBackground = 25
    };

    UT_ConfigCore() = default;
    UT_ConfigCore(UT_ConfigCore const&) = delete;
    UT_ConfigCore& operator=(UT_ConfigCore const&) = delete;

    virtual UT_String GetDefaultDrawingLevelName(int index) const;
    // Appends the eight opaque default colours; the vector is not cleared.
    virtual void GetDefaultColors(std::vector<CM_Rgba>& colors) const;
    virtual bool IsProjectFile(UT_String const& path) const;
    virtual std::list<UT_String> GetTemplateBrowserFilter() const;
    virtual int GetDopeSheetBkgColor();
    virtual std::list<UT_String> GetListOfPrjFoldersToCreate();
    virtual std::list<UT_DefaultPenStyle> GetDefaultPenStyleLst();
    virtual void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                      std::map<StringConfig_t, UT_String>& strings);
    // The product name without version.
    virtual UT_String BuildProductNameText() const = 0;
    virtual int GetProductNumber() const = 0;
    virtual int GetProductNumberMac() const;
    virtual int GetVersionNumber() const = 0;
    virtual UT_String GetVersionText() const = 0;
    // The internal drag-and-drop mime type.
    virtual UT_String Build_DD_MimeType() const = 0;
    // The registry owns the table through a base pointer.
    virtual ~UT_ConfigCore() = default;

    UT_String BuildProductName() const;
    UT_String BuildProductNameTextForDisplay() const;
    UT_String GetAboutImageFilePath() const;
};
