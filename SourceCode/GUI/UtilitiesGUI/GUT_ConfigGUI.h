#pragma once
// The product-wide switches and sizes of the user interface, read by id with
// UT_Config<GUT_ConfigGUI>::GetConfig. The product's own table derives from
// this one and replaces some values after Init.
#include "UT_String.h"

#include <list>
#include <map>

class GUT_ConfigGUI
{
public:
    // Ids 0 to 77. The ids the program reads carry names; the others keep their base values unread.
    enum BoolConfig_t : int
    {
        // Actions show their help texts as tool tips.
        ShowActionHelpTexts = 0,
        // A new drawing view shows its grid.
        GridShownInNewView = 5,
        // Every drop on the exposure sheet inserts, whatever the Shift key.
        ExposureSheetDropsInsert = 12,
        // The exposure-sheet grid keeps a fixed height.
        ExposureSheetFixedHeight = 25,
        // Save always behaves as Save As.
        SaveAlwaysSaveAs = 27,
        // Inserting a blank cell from the timeline also makes a new drawing for it.
        BlankCellMakesDrawing = 30,
        // The global template libraries are opened all at once, without the Local and Global roots.
        LoadAllGlobalTemplates = 31,
        // A drop on a drawing view merges into the current drawing, and the template list previews it.
        DropIntoCurrentDrawing = 32,
        // A drop on a drawing view may copy.
        DropMayCopy = 33,
        // A new current colour also goes to the selected page elements' colour and line width.
        ColorChangeToPageElements = 34,
        WidthChangeToPageElements = 35,
        // The categories strip draws its libraries as book pictures with a thumbnail inset.
        BookPictures = 38,
        // Icon views of lists show the items' texts.
        IconViewItemTexts = 40,
        // A template thumbnail rendered for the template list is also saved beside the template.
        SaveRenderedTemplateThumbnails = 45,
        // A thumbnail saved beside a template is shown while it is newer than the template.
        StoredTemplateThumbnails = 46,
        // Interactive playback is allowed at all.
        InteractivePlayback = 52,
        // The floating drawing, scene and bone tool bars exist.
        DrawingToolBar = 56,
        SceneToolBar = 57,
        BoneToolBar = 58,
        // The camera, scene and workspace drop-down menus of the main tool bar.
        CameraDropDown = 61,
        SceneDropDown = 62,
        WorkspaceDropDown = 63,
        // The pen panel shows its list of pens.
        PenListShown = 64,
        // The Window menu offers the default workspace alone instead of the Workspaces submenu.
        DefaultLayoutAlone = 65,
        // The pen panel's preview is drawn in the current pen's colour rather than black.
        PenPreviewInPenColor = 70,
        // The main window has a status bar.
        MainWindowStatusBar = 71,
        // The sound editors work in their reduced form: one clip, scaled to fit, with a fit button.
        SimpleSoundEditor = 72,
        // File > New first asks with the new-project dialog.
        NewProjectDialog = 75,
        // Template lists after the second get their instance number in their name.
        NumberedTemplateLists = 76,
        // Action texts in the resources are string-table ids.
        ActionTextIsStringId = 77,
        LastBoolConfig = 77
    };
    // Ids 0 to 28.
    enum IntConfig_t : int
    {
        ProductNumber = 0,
        ProductNumberMac = 1,
        VersionNumber = 2,
        // The size of large icons in icon views.
        LargeIconWidth = 8,
        LargeIconHeight = 9,
        // Up to this many books of the categories strip keep their order; more wrap around the selected one.
        StripBooksInOrder = 7,
        // The frame of a book picture that a library's thumbnail is painted into.
        BookThumbnailTop = 10,
        BookThumbnailLeft = 11,
        BookThumbnailHeight = 12,
        BookThumbnailWidth = 13,
        // Sizes no part of the program reads; the product still sets its own values.
        ReservedInt19 = 19,
        ReservedInt20 = 20,
        ReservedInt23 = 23,
        // The pen panel: the list pen the eraser copies, and the lowest maximum and minimum thickness.
        EraserPenIndex = 24,
        LowestPenMaximum = 26,
        LowestPenMinimum = 27,
        LastIntConfig = 28
    };
    // Ids 0 to 5.
    enum StringConfig_t : int
    {
        HelpStringsTable = 0,
        HelpDocument = 1,
        HelpPDF = 2,
        TutorialProjectExtensions = 3,
        OpenProjectFolder = 4,
        SampleProject2 = 5,
        LastStringConfig = 5
    };

    GUT_ConfigGUI() = default;
    GUT_ConfigGUI(GUT_ConfigGUI const&) = delete;
    GUT_ConfigGUI& operator=(GUT_ConfigGUI const&) = delete;
    virtual ~GUT_ConfigGUI() = default;

    virtual void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                      std::map<StringConfig_t, UT_String>& strings);
    virtual void GetWindowsMenuOrder(std::list<int>& order);
    virtual void GetToolBarsMenuOrder(std::list<UT_String>& order);
};
