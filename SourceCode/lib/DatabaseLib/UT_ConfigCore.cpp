#include "UT_ConfigCore.h"

#include "CM_Rgba.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UT_FormatMessage.h"
#include "UT_Translate.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{

// The folder for caches, unzipped projects and the instance log. The system
// temporary folder is shared by every user, so the folder is made private to
// this user (mode 0700, owned, not a link). Its name stays the same from run to
// run so that a run finds the leftovers of earlier ones; when another user
// already holds that name, a fresh private folder is made instead.
UT_String PrivateTempFolder(UT_String const& productName)
{
    UT_String const base = UT_String(QDir::tempPath());
    UT_String const stable = base + UT_String("/") + productName + UT_String("-") +
                             UT_String(std::to_string(static_cast<unsigned long>(::geteuid())).c_str());
    if (PL_FileSpec::CreatePrivateFolder(PL_FileSpec(stable)) == 0)
        return stable + UT_String("/");
    std::string pattern = (stable + UT_String("-XXXXXX")).utf8();
    if (::mkdtemp(pattern.data()) != nullptr)
        return UT_String(pattern.c_str()) + UT_String("/");
    return UT_String();
}

} // namespace

UT_String UT_ConfigCore::GetDefaultDrawingLevelName(int index) const
{
    if (index == 0)
        return UT_Translate("Foreground");
    if (index == 1)
        return UT_Translate("Background");
    return UT_Translate("Drawing") + UT_String(" ") + UT_String(std::to_string(index + 1).c_str());
}

void UT_ConfigCore::GetDefaultColors(std::vector<CM_Rgba>& colors) const
{
    colors.emplace_back(0, 0, 0, 255);
    colors.emplace_back(0, 129, 199, 255);
    colors.emplace_back(0, 178, 239, 255);
    colors.emplace_back(0, 172, 81, 255);
    colors.emplace_back(237, 24, 141, 255);
    colors.emplace_back(235, 42, 46, 255);
    colors.emplace_back(247, 175, 38, 255);
    colors.emplace_back(253, 234, 41, 255);
}

bool UT_ConfigCore::IsProjectFile(UT_String const& path) const
{
    return PL_FileSpec(path).HasExtension(UT_Config<UT_ConfigCore>::GetConfig(ProjectExtension));
}

std::list<UT_String> UT_ConfigCore::GetTemplateBrowserFilter() const
{
    return {UT_Config<UT_ConfigCore>::GetConfig(ProjectFilter)};
}

int UT_ConfigCore::GetDopeSheetBkgColor()
{
    return -1;
}

std::list<UT_String> UT_ConfigCore::GetListOfPrjFoldersToCreate()
{
    return {UT_String("Bitmap"), UT_String("Drawing")};
}

std::list<UT_DefaultPenStyle> UT_ConfigCore::GetDefaultPenStyleLst()
{
    struct Row
    {
        unsigned int minimum, maximum, smoothing;
        int shape;
    };
    static Row const rows[] = {{5, 20, 2, 0}, {1, 5, 2, 0}, {3, 12, 2, 0}, {10, 10, 2, 0}, {10, 25, 2, 3}};
    std::list<UT_DefaultPenStyle> styles;
    int number = 1;
    for (Row const& row : rows)
    {
        UT_String const name = UT_FormatMessage(QCoreApplication::translate("QObject", "Pen %1$d"), number++);
        styles.push_back({row.minimum, row.maximum, row.smoothing, row.shape, name});
    }
    return styles;
}

void UT_ConfigCore::Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                         std::map<StringConfig_t, UT_String>& strings)
{
    // The drawing tools' reduced tool set (0), their availability while the template library shows (36) and
    // the picker key from every tool (53) are off unless a product turns them on.
    bools[static_cast<BoolConfig_t>(0)] = false;
    bools[PaintWithoutGapClosing] = false;
    bools[static_cast<BoolConfig_t>(36)] = false;
    bools[static_cast<BoolConfig_t>(53)] = false;
    bools[SPTransformShiftSelect] = false;
    bools[SPDropDefaultFlag] = false;
    bools[PasteInsertMode] = false;
    bools[PickerOverrideKey] = false;
    bools[PaintShiftOptionMode] = false;
    bools[NoViewNavigationCommands] = false;
    bools[CanvasRotation] = true;
    bools[DragDropSpecialKey] = true;
    bools[OnionSkinShadeDefault] = true;
    bools[NewSceneCameraLevel] = false;
    bools[FullDefaultPalette] = false;
    bools[FixedOnionSkinCounts] = false;
    bools[OnionSkinEnabledDefault] = false;
    bools[TimelineOptionDefault] = false;
    bools[ElementTransform] = true;
    bools[NoOnionSkinInPlayback] = true;
    bools[ConfiguredThumbnailSize] = false;
    bools[FullSceneAntialiasDefault] = false;
    bools[ProjectFileNamedAfterProject] = false;
    bools[CheckFirstRun] = false;
    bools[TemplatesSavedOnClose] = true;
    bools[NoDrawingViewToolBar] = false;
    bools[SelectionHoverFlag] = false;
    bools[ColorChangeFlagA] = true;
    bools[ColorChangeFlagB] = true;
    bools[PreferencesMenuItem] = true;
    bools[DrawOnTopDefault] = true;
    bools[GrabberTool] = false;
    bools[ExposureSheetNoExtraRow] = false;
    bools[NoDropFocusRect] = false;
    bools[PrintFullPage] = false;
    bools[PrintSceneBackground] = false;
    bools[NewCellAfterSelection] = false;
    bools[CarbonToolBar] = true;
    bools[DropExternalFilesOnView] = true;
    bools[CompositionOrderOption] = false;
    bools[RectToolOption] = true;
    bools[UserGlobalLibraries] = true;
    bools[SkipLockedLibraryPaths] = false;
    bools[ShippedLibraryDepth] = true;
    bools[TemplateThumbnails] = false;
    bools[BoundedFrameNavigation] = false;
    bools[DrawCameraFrame] = true;
    bools[FirstSoundLevelCurrent] = false;
    bools[MissingDrawingMessage] = true;
    bools[CellCommandTexts] = true;
    bools[QuickTimeFixedSize] = false;

    ints[DefaultLevelLength] = 1;
    ints[ExposureSheetExtraFrames] = 100;
    ints[MaxFrames] = 100000;
    ints[DefaultDrawingLevels] = 1;
    ints[DefaultLevelsB] = 0;
    ints[DefaultLevelsC] = 0;
    ints[DefaultPageLevels] = 0;
    ints[OnionSkinPrevDefault] = 1;
    ints[OnionSkinNextDefault] = 1;
    ints[StartupBehaviorDefault] = 0;
    ints[RendererTypeDefault] = 14;
    ints[DefaultCameraWidth] = 640;
    ints[DefaultFrameRate] = 12;
    ints[DefaultCameraHeight] = 480;
    ints[ExposureColumnWidth] = 100;
    ints[ExposureRowHeight] = 100;
    ints[ExposureHeaderHeight] = 125;
    ints[QuickTimeWidth] = 640;
    ints[QuickTimeHeight] = 480;
    ints[PanningFrames] = 480;
    ints[ExportIdDefault] = 0;
    ints[VersionTextColor] = 2; // Qt's global colour number for black
    ints[CreditsTextColor] = 2;
    ints[SoundRowIndex] = 0;

    strings[TempFolder] = PrivateTempFolder(BuildProductName());
    strings[ProjectExtension] = UT_String("zvp");
    strings[ProjectFilter] = UT_String("*.zvp");
    strings[ProjectFolderExtension] = UT_String("zvpd");
    strings[DrawingExtension] = UT_String("zvd");
    strings[PageExtension] = UT_String("viz");
    strings[TemplateExtension] = UT_String("zvt");
    strings[ApplicationName] = BuildProductName();
    strings[AppIconSmall] = UT_String("AppIconPng_small.png");
    strings[VersionText] = GetVersionText();
    strings[AboutImage] = GetAboutImageFilePath();
    strings[DragDropMimeType] = Build_DD_MimeType();
    strings[GlobalLibrariesFolder] =
        BuildProductNameText() + UT_String(" - Global Libraries ") + GetVersionText();
    strings[DefaultSkin] = UT_String("Default_mac");
    strings[MenuBarFile] = UT_String("default_menu_bar.xml");
    strings[MenuBarFile2] = UT_String("default_menu_bar.xml");
    strings[CreditsBackground] = UT_String("255,255,255");
}

int UT_ConfigCore::GetProductNumberMac() const
{
    return GetProductNumber();
}

UT_String UT_ConfigCore::BuildProductName() const
{
    return BuildProductNameText() + UT_String(" ") + GetVersionText();
}

UT_String UT_ConfigCore::BuildProductNameTextForDisplay() const
{
    return BuildProductName();
}

UT_String UT_ConfigCore::GetAboutImageFilePath() const
{
    return UT_String("about.png");
}
