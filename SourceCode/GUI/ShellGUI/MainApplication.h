#pragma once
// The application object: start-up and shutdown, the main window, the actions and the menu bar, the event
// filter that turns the system's quit request into the application's own decision, the style sheet and
// skins, and the commands that create, open and close the one working document. It is the last link of the
// chain of command, so its slots answer every action that nothing nearer the focus handles.
//
// A product derives from it and supplies the document and the other product-specific objects.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "DS_LightTableFile.h"
#include "GUT_MenuHandlerHost.h"
#include "PL_FileSpec.h"
#include "RM_GuiResource.h"
#include "SmPtr.h"
#include "UI_Accelerators.h"
#include "UT_String.h"
#include "WUI_PanelTable.h"
#include "ZVS_CanvasDropAdapter.h"
#include "ZVS_DocumentHost.h"
#include "ZVS_EditorWindows.h"
#include "ZVS_ExportCommands.h"
#include "ZVS_ImageAcquisition.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>
#include <exception>
#include <list>
#include <map>
#include <memory>
#include <vector>

class CAnimationSetObj;
class CPenStyleEditorDlg;
class CPropertyBar;
class CPropertyTabsWindow;
class SQ_SceneListDlg;
class TB_ArtLibrary;
class TB_Frame;
class SUI_FunctionEditorWnd;
struct CM_Rgba;
class DT_DrawingToolManager;
class DT_ToolManager;
class GUT_BasePanelDlg;
class CCanvasView;
class CDrawingView;
class CInteractivePlaybackControl;
class CMainSceneView;
class CScrollDrawView;
class GUT_CmdUI;
class GUT_LanguageMenuHandler;
class GUT_PageFormatMenuHandler;
class GUT_SkinMenuHandler;
class GUT_TutorialsMenuHandler;
class SU_ProjectWizard;
class SU_Tutorial;
class QDialog;
class QKeyEvent;
class QSplashScreen;
class QStatusBar;
class QTimer;
class UI_DropDownMenu;
class WUI_DocumentInterface;
class WUI_LayoutManagerInterface;
class WUI_Window;
class ZVS_AcceleratorHandler;
class AS_SceneExportIterator;
class ZVS_NavigationCommands;
class ZVS_NewProjectDlgInterface;
class ZVS_OnionSkinCommands;
class ZVS_StatusBar;
class ZVS_ZoomCommands;
class ZVS_RecentFileList;
class ZVSAppCommandImplement;
class ZVSAppRenderImplement;
class ZVSEditorEnvironment;

class MainApplication : public QApplication,
                        public AS_CellIteratorObserverInterface,
                        public AS_DopeSheetObserverInterface,
                        public ZVS_DocumentHost,
                        public GUT_MenuHandlerHost
{
    Q_OBJECT

public:
    // The thirteen top-level menus in menu-bar order, untranslated (context "Menu").
    static char const* const kMenuTitles[13];

    MainApplication(int& argc, char** argv);
    ~MainApplication() override;

    // The destruction's own work, done once, at the latest by the destructor: the preferences, shortcuts,
    // recent files and window layout written, a document still open closed, the windows and the main window
    // deleted. A process that ends once its loop has ended calls it first: what is left afterwards only gives
    // back memory and connections, which the system takes back at the process's end anyway.
    void ShutDown();

    // The application object, or null when the running application is not one.
    static MainApplication* Instance();

    // Start-up: splash, preferences, main window, actions, shortcuts, the first document action. Throws
    // std::runtime_error when a resource is malformed.
    virtual void ManageStartup();
    void InitMacApplication();
    virtual QWidget* CreateMainWindow();
    // The workspace manager of the product; none by default, and every use is guarded.
    virtual WUI_LayoutManagerInterface* CreateLayoutManager(QWidget* mainWindow);

    UI_Accelerators& GetAccelerators() { return m_accelerators; }
    UI_Accelerators const& GetAccelerators() const { return m_accelerators; }
    QWidget* GetMainWindow() const { return m_mainWindow; }
    QMenuBar* GetMenuBar() const { return m_menuBar; }
    RM_GuiResource::MenuMap const& GetMenus() const { return m_menus; }
    WUI_LayoutManagerInterface* GetLayoutManager() const { return m_layoutManager; }
    WUI_DocumentInterface* GetWorkingDoc() const { return m_workingDoc; }
    ZVS_RecentFileList* GetRecentFileList() const override { return m_recentFiles; }
    QWidget* GetMainWindowWidget() const override { return m_mainWindow; }
    void SaveProjectViewState(PL_FileSpec const& projectFolder) override;
    // Reads the light table an opened project kept, for the table to take once it is there.
    void KeepLightTableOf(WUI_DocumentInterface const* document);
    // The template library browser, window 7; null before the workspace builds it.
    QWidget* GetTemplateBrowserPtr() const;
    bool HasTemplateBrowser() const override { return GetTemplateBrowserPtr() != nullptr; }
    bool IsEditLayoutMode() const { return m_editLayout; }
    bool IsStartupFinished() const { return m_startupFinished; }
    UT_String const& GetPreferredLocalization() const { return m_preferredLocalization; }
    PL_FileSpec const& GetFileToOpen() const { return m_fileToOpen; }
    void SetFileToOpen(PL_FileSpec const& file) { m_fileToOpen = file; }

    // Actions and menus.
    void LoadActions(UT_String const& fileName);
    void BuildMenus();
    ZVS_AcceleratorHandler* GetAcceleratorHandler() const { return m_acceleratorHandler; }
    // The handlers of the self-filling menus (goodies 4, language 5, skins 6, page format 7) of the last
    // build.
    static int SpecialMenuHandlerCount();
    static bool HasSpecialMenuHandler(int kind);

    // Style sheets and skins.
    void ApplyStyleSheet(UT_String const& file) override;
    // The choice of ApplyStyleSheet, for any application: the requested sheet, else "Default_mac", else the
    // first sheet, else no style sheet at all. An empty name changes nothing.
    static void ApplyStyleSheetTo(QApplication* application, UT_String const& file);
    static void GetStyleList(std::list<UT_String>& names);

    // Events.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // True while single-key shortcuts must not fire (text being typed, a modal dialog, a popup, ...).
    static bool GetPreventShortcuts();
    static bool ShouldHideFloatingWindow();
    // Linux has no sheet windows: nothing to hide, and no window has any.
    static void HideWidgetSheets(QWidget* widget);
    static bool DoesWidgetHaveSheets(QWidget const* widget);

    // The open-documents request of the system (a file named on the command line or a QFileOpenEvent):
    // stores the file and, once start-up has finished, posts its opening. Dropped while a modal dialog or
    // a popup is up.
    void DoOpenDocument(PL_FileSpec const& file);

    // The document.
    virtual bool CloseWorkingDoc(bool quitting);
    void OnNewDocument() override;
    void OnCloseDocument() override;
    virtual void InitFor(PL_FileSpec const& file);
    virtual WUI_DocumentInterface* CreateDocument(QObject* parent) = 0;
    virtual ZVS_NewProjectDlgInterface* CreateNewProjectDlg(QWidget* parent);
    void fileOpen(PL_FileSpec const& file);
    // Whether `file` is a project file in the folder of the project open now.
    bool IsTheOpenProject(PL_FileSpec const& file) const;
    void SetupMainWindowTitle() override;
    UT_String GetTitle() const;
    // Opens an address with the system's handler; a local file path gets the "file:///" prefix.
    static bool OpenURL(UT_String const& url, bool localFile);
    void ShowURL(UT_String const& url, bool localFile) override;
    // Opens a file with its default application.
    void OpenExternFile(PL_FileSpec const& file) override;
    // The page views come with the editors; nothing shows a page format yet.
    void resetPageFormat() override;

    // Model notifications; the views that follow them come with the editors.
    void OnUpdateCellIterator(AS_CellIteratorObserverData const& data) override;
    void OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data) override;

    // The status bar (built once at start-up when the main window has one).
    void SetupStatusBar();
    ZVS_StatusBar* GetStatusBarItems() const { return m_statusBarItems.get(); }
    void SetStatusBarLongMessage(UT_String const& text);
    // A passing note in the status bar (a tool's reason for doing nothing, a device that is missing), shown
    // whole; it stays for a few seconds, whatever the status bar's own messages do meanwhile.
    void ShowStatusBarHint(UT_String const& text);
    void SetStatusBarFirstShortMessage(UT_String const& text);
    void SetStatusBarSecondShortMessage(UT_String const& text);
    void SetStatusBarFrameRateMessage(UT_String const& text);
    void ClearStatusBar();
    void RefreshStatusBar();

    // Onion skin and light table.
    ZVS_OnionSkinCommands& GetOnionSkin();
    void UpdateOnionSkinSettings();

    // Moving the current position.
    ZVS_NavigationCommands& GetNavigation();
    // The timeline's title follows the current frame; the timeline comes with its own library.
    virtual void UpdateTimelineTitle();
    // The exposure sheet's title names the current scene; the exposure sheet comes with its own library.
    virtual void UpdateExposureSheetTitle();
    // Hands the exposure sheet's light-table strip the static light table of the drawing view, or none
    // while no drawing view exists or before it goes.
    void GiveDopeSheetLightTable(bool drawingViewStays = true);
    // Asks for the status bar and camera view to follow a render within 100 ms; a pending request keeps
    // its moment.
    void RefreshAllViewsFromRenderer();
    // Asks for a redraw of every editor canvas, but `except` (null: all), one second after the last
    // request; requests sparing different canvases redraw them all.
    void RefreshAllEditors(CCanvasView* except);
    // Redraws every editor canvas now, the pending request's excluded one but; `source`, the view whose
    // tools changed the drawing (null: none), is only asked to repaint: its tools tell its canvas what they
    // changed where, and a change they did not tell makes its next picture a whole one anyway.
    void RefreshAllEditorsNow(CCanvasView* source);
    // The canvases of the drawing, camera, top and side environments that an editor window shows, in that
    // order, and their redraw.
    virtual std::vector<CCanvasView*> GetShownEditorCanvases() const;
    virtual void InvalidateEditorCanvas(CCanvasView* canvas);

    // Repaints the main window's background from the GUI preferences.
    void UpdateUI();
    // After the preferences changed, with the library folder that was in force before.
    virtual void OnPreferencesChanged(PL_FileSpec const& previousLibraryFolder);

    // Export, print and preview.
    ZVS_ExportCommands& GetExportCommands();
    // The product's exporters and players; none by default, which leaves the export commands disabled.
    virtual ZVS_ExportCommands::Services* GetExportServices() { return nullptr; }
    // The capture dialog, made by the product for the open document; none by default, which leaves the
    // acquisition commands disabled.
    virtual bool HasImageAcquisition() const { return false; }
    virtual std::unique_ptr<ZVS_ImageAcquisitionDialogInterface>
    CreateImageAcquisitionDialog(QWidget* /*parent*/)
    {
        return nullptr;
    }
    void PlayWithQuickTime(AS_SceneExportIterator const& frames);
    PL_FileSpec ExportWithQuickTime(int fileType, QString const& extension);
    void ShowPlayback(PL_FileSpec const& file, UT_String const* title);

    // Panel windows. Docking workspaces get the form panels; floating ones the one property tabs window.
    bool IsDockingWorkspace() const;
    // The panels and editor windows of the workspace, one row each, filled once at start-up.
    WUI_PanelTable& GetPanelTable() { return m_panelTable; }
    WUI_PanelTable const& GetPanelTable() const { return m_panelTable; }
    // The shell's rows: the four editor windows, the property windows, text and pen. A product adds its
    // own rows, and those of the libraries it builds its panels from, after these.
    virtual void RegisterPanels(WUI_PanelTable& table);
    // The panels of the rows for this workspace, built in table order, attached to the document and
    // registered as workspace windows; and back, each detached before it goes.
    void CreatePanelWindows();
    void DeletePanelWindows();
    // The panel built for the row with this id, or null.
    QWidget* GetPanel(int id) const;
    GUT_BasePanelDlg* GetFontWnd() const;
    CPenStyleEditorDlg* GetPenWnd() const;
    CPropertyTabsWindow* GetPropertyTabsWindow() const;
    CPropertyBar* GetPropertiesWnd() const;
    SQ_SceneListDlg* GetSceneListDlg() const;
    // The template library browser: made without parent and captioned "Library", connected to the project
    // and, once per user, given the built-in templates; and emptied, taken off the project and deleted.
    virtual void CreateTemplateBrowser(TB_Frame*& frame, bool, UT_String const& catalogName,
                                       QString const& formPath, bool listOption1, bool listOption2);
    virtual void DeleteTemplateBrowser(TB_Frame*& frame);
    // The scene manager: made with the main window as parent when there is none, then given the project;
    // and taken off the project and deleted.
    virtual void CreateSceneListDlg(SQ_SceneListDlg*& panel);
    virtual void DeleteSceneListDlg(SQ_SceneListDlg*& panel);
    // The compact art library for the drawing editor's tools: an existing one is taken off the project and
    // deleted first; the new one is made without parent and connected to the project. And taken off the
    // project and deleted. The document set-up does not make it: Window > Art Library does.
    virtual void CreateArtLibrary(TB_ArtLibrary*& panel);
    virtual void DeleteArtLibrary(TB_ArtLibrary*& panel);
    TB_ArtLibrary* GetArtLibrary() const { return m_artLibrary; }
    // The function editor window: made without parent for the document's project and scene-planning
    // settings when there is none, its editor then watching the model; and back, unwatched before it goes.
    virtual void CreateFctEditor(SUI_FunctionEditorWnd*& window);
    virtual void DeleteFctEditor(SUI_FunctionEditorWnd*& window);
    SUI_FunctionEditorWnd* GetFctEditor() const;
    // Removes a registered workspace window; nothing when there is none with that id.
    void RemoveWindow(int id, bool destroy);
    static void ShowHide(QWidget* widget);
    virtual bool LibraryIsVisible() const { return false; }
    virtual void DynamicToolProperties(bool /*show*/, int /*tool*/) {}

    // Help documents shipped in the resource folder, opened with the desktop's viewer; false when the
    // document is missing or no viewer could start. `what` names the document in the user's report.
    static bool OpenResourceDocument(UT_String const& name, QString const& what);
    // Whether the resource folder holds that document as a readable file.
    static bool HasResourceDocument(UT_String const& name);
    // The page of extra clip art in the resource folder.
    static UT_String MoreClipArtPage();
    // The product's home page on the maker's web site.
    static UT_String ProductHomePage();
    // The getting-started guide in the resource folder.
    static UT_String GettingStartedGuide();
    // The about box of the product; none until the product supplies one.
    virtual QDialog* CreateAboutDialog();

    // The scene-planning tool manager of the camera, top and side editors, or null before a document.
    DT_ToolManager* GetScenePlanningToolManager() const;
    ZVS_ZoomCommands& GetZoomCommands();

    // The current drawing colour: the colour of that value in the current scene's palettes (added to the
    // current palette when none has it) becomes the current pen's colour. True when the pen changed.
    static bool ChangeCurrentColorOf(CAnimationSetObj* project, CM_Rgba const& rgba);
    virtual void ChangeCurrentColor(CM_Rgba const& rgba);
    // Colour hooks this product leaves empty.
    virtual void OnEditCurrentColor();
    virtual bool SaveFavoriteColorPots(UT_String const& name);
    virtual bool RestoreFavoriteColorPots(UT_String const& name);

    // ---- The document's editors (MainApplicationEditors.cpp): tool managers, the four editor environments,
    // their editor windows, the workspace windows around them and the panels.
    using EditorWindowMap = std::map<WUI_Window*, CScrollDrawView*>;
    // Builds the playback control, follows the project and the current cell, makes the four environments and
    // their editor windows.
    virtual void CreateCommonCtrl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                  SmPtr<DT_ToolManager>& sceneTools);
    // The panels and workspace windows: the panels of the table's rows. Not pure: a document closed while the
    // application object is being destroyed reaches these after the product's part is gone.
    virtual void CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                       SmPtr<DT_ToolManager>& sceneTools);
    // The workspace windows around the editor windows, from the table's editor rows.
    virtual void CreateWindows();
    virtual void ClearWindows() {}
    virtual void DeleteApplicationCrtl();
    virtual void CreateEditorsView(ZVSEditorEnvironment* environment);
    virtual void DeleteEditorsView(ZVSEditorEnvironment* environment);
    virtual void OnSwitchToEditor(CScrollDrawView* editor, ZVSEditorEnvironment* environment);
    // Gives every workspace window around an editor window the id, name and title of the environment shown.
    void UpdateEditorWindowID();
    // The tool manager receiving tool commands, or null.
    DT_ToolManager* GetCurrentToolManager() const;
    DT_DrawingToolManager* GetDrawingToolManager() const;
    bool DoScrollDrawViewHaveToolBar() const;
    bool InPlayback() const;
    virtual bool XSheetInFocus() const { return false; }
    virtual bool DrawingViewInFocus() const { return false; }
    ZVSEditorEnvironment* GetDrawingEnvironment() const;
    ZVSEditorEnvironment* GetCameraEnvironment() const;
    ZVSEditorEnvironment* GetTopEnvironment() const;
    ZVSEditorEnvironment* GetSideEnvironment() const;
    std::list<CScrollDrawView*> const& GetEditors() const;
    EditorWindowMap& GetEditorWindows();
    std::list<UI_DropDownMenu*> const& GetDropDownMenus() const;
    CInteractivePlaybackControl* GetInteractivePlaybackControl() const;
    // The editor window showing the environment, or null.
    static CScrollDrawView* EditorShowing(ZVSEditorEnvironment const* environment);
    // The workspace window name of an editor (one of CScrollDrawView::EditorId), from its row.
    char const* EditorWindowName(int editorId) const;

public slots:
    void switchToDrawing(CScrollDrawView* editor);
    void switchToCamera(CScrollDrawView* editor);
    void switchToTop(CScrollDrawView* editor);
    void switchToSide(CScrollDrawView* editor);
    // An editor window's request to show another editor (one of CScrollDrawView::EditorId).
    void OnSwitchToEditorRequested(CScrollDrawView* editor, int editorId);

    void OnQuit();
    void OnLastWindowClosed();
    void CloseActiveWindow();
    void OnLoadSkinsManager();

    void OnFileNew();
    void OnFileNewIndirect();
    void OnFileNewWizard();
    void OnFileNewWizardIndirect();
    void OnStartingFileNewWizard();
    void OnFileOpen();
    void OnFileOpenIndirect();
    virtual void OnFileOpenRegistered();
    void OpenRecent(int index);
    void OpenLastDocuement();
    void OnFileClose();
    void OnUpdateFileClose(GUT_CmdUI* state);
    void OnOpenProjectWizard();
    // The start page's three choices.
    void OnWelcomeCreateNewProject();
    void OnWelcomeProjectFileSelected();
    void OnWelcomeTutorialSelected();
    void OnSwitchFileFormat();
    // The template-library commands of the File menu; they need the library panel.
    void OnSaveGlobalTemplates();
    void OnUpdateSaveGlobalTemplates(GUT_CmdUI* state);
    void OnReloadZVSTemplates();
    void OnUpdateReloadZVSTemplates(GUT_CmdUI* state);

    // The editors come later: the refresh timers run these and nothing is redrawn yet.
    void RefreshAllEditorsDelayed();
    void RefreshAllViewsFromRendererDelayed();

    void OnShowStatusBar();
    void OnUpdateShowStatusBar(GUT_CmdUI* cmdUI);

    void OnTurnOnOffOnion();
    void OnTurnOnOffOnionMenu();
    void OnUpdateTurnOnOffOnion(GUT_CmdUI* cmdUI);
    void OnUpdateTurnOnOffOnionMenu(GUT_CmdUI* cmdUI);
    void OnPreviousDrawingNone();
    void OnPreviousDrawingOne();
    void OnPreviousDrawingTwo();
    void OnPreviousDrawingThree();
    void OnNextDrawingNone();
    void OnNextDrawingOne();
    void OnNextDrawingTwo();
    void OnNextDrawingThree();
    void OnPreviousDrawingCycle();
    void OnNextDrawingCycle();
    void OnUpdatePreviousDrawingNone(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingOne(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingTwo(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingThree(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingNone(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingOne(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingTwo(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingThree(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousDrawingCycle(GUT_CmdUI* cmdUI);
    void OnUpdateNextDrawingCycle(GUT_CmdUI* cmdUI);
    void OnAutoLightTable();
    void OnAutoLightTableMenu();
    void OnUpdateAutoLightTable(GUT_CmdUI* cmdUI);
    void OnUpdateAutoLightTableMenu(GUT_CmdUI* cmdUI);
    void OnShowOutlineOnSelection();
    void OnShowOutlineOnOnionSkin();
    void OnSnapLastKeyFrame();
    void OnUpdateShowOutlineOnSelection(GUT_CmdUI* cmdUI);
    void OnUpdateShowOutlineOnOnionSkin(GUT_CmdUI* cmdUI);
    void OnUpdateSnapLastKeyFrame(GUT_CmdUI* cmdUI);

    void OnFirstFrame();
    void OnLastFrame();
    void OnNextFrameBigStep();
    void OnPreviousFrameBigStep();
    void OnUpdateNextFrameBigStep(GUT_CmdUI* cmdUI);
    void OnUpdatePreviousFrameBigStep(GUT_CmdUI* cmdUI);
    void OnUpdateFirstFrame(GUT_CmdUI* cmdUI);
    void OnUpdateLastFrame(GUT_CmdUI* cmdUI);
    virtual void OnGlobalNextFrame();
    virtual void OnGlobalPrevFrame();
    virtual void OnUpdateGlobalNextFrame(GUT_CmdUI* cmdUI);
    virtual void OnUpdateGlobalPrevFrame(GUT_CmdUI* cmdUI);
    void OnGlobalNextDrawing();
    void OnGlobalPrevDrawing();
    void OnUpdateGlobalNextDrawing(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevDrawing(GUT_CmdUI* cmdUI);
    // The exposure sheet's next and previous column (ZVS_DopeSheetPanel.cpp).
    void OnGlobalNextDopeSheetLevel();
    void OnGlobalPrevDopeSheetLevel();
    void OnUpdateGlobalNextDopeSheetLevel(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevDopeSheetLevel(GUT_CmdUI* cmdUI);
    // The timeline's next and previous level and the bone group of a skeleton (ZVS_TimelinePanel.cpp).
    void OnGlobalNextLevel();
    void OnGlobalPrevLevel();
    void OnSelectSkeletonBoneGroup();
    void OnUpdateGlobalNextLevel(GUT_CmdUI* cmdUI);
    void OnUpdateGlobalPrevLevel(GUT_CmdUI* cmdUI);
    void OnUpdateSelectSkeletonBoneGroup(GUT_CmdUI* cmdUI);

    void OnZoomTool();
    void OnGrabberTool();
    void OnCycleZoom();
    void OnUpdateZoomTool(GUT_CmdUI* cmdUI);
    void OnUpdateGrabberTool(GUT_CmdUI* cmdUI);

    void OnStartImageAcquisition();
    void OnMenuStartImageAcquisition();
    void OnUpdateStartImageAcquisition(GUT_CmdUI* cmdUI);
    void OnUpdateMenuStartImageAcquisition(GUT_CmdUI* cmdUI);
    // Shows the open document's capture dialog, made on first use; false when there is none.
    bool ShowImageAcquisition(bool insertLevel);

    void OnMinimizeWindow();
    void OnUpdateMinimizeWindow(GUT_CmdUI* cmdUI);
    void OnBringAllToFront();
    // A new scene after the last one, as the scene manager adds it.
    void OnNewScene();
    void OnUpdateNewScene(GUT_CmdUI* cmdUI);

    void OnContextHelp();
    void OnAppAbout();
    void OnUpdateAppAbout(GUT_CmdUI* cmdUI);
    void OnShowAnimProperties();
    void OnUpdateShowAnimProperties(GUT_CmdUI* cmdUI);
    void OnShowPreferences();
    virtual void OnHelp();
    void OnUpdateHelp(GUT_CmdUI* cmdUI);
    virtual void OnHelpPDF();
    void OnUpdateHelpPDF(GUT_CmdUI* cmdUI);
    void OnGettingStarted();
    void OnUpdateGettingStarted(GUT_CmdUI* cmdUI);
    void ShowQuickStartVideo();
    void OnMoreClipArtPage();
    void OnUpdateMoreClipArtPage(GUT_CmdUI* cmdUI);
    void OnProductHomePage();
    virtual void OnAppExport();
    virtual void OnAppExportPrintComicStrip();
    void OnSnapshotExport();
    virtual void OnJpgExport();
    void OnPdfDrawingExport();
    void OnPrinterExport();
    void OnPrintCurrentFrame();
    void OnDefaultPrintCurrentFrame();
    void OnQuickFlashExport();
    void OnPlayMovie();
    void OnDMPlaySceneAll();
    void OnDMPlaySceneSelection();
    void OnSPPlayScene();
    void OnFlipLoopPlayStop();
    // Play, Stop and Stop Movie of the Play menu and the tool bar: the playback of the scene in the views.
    void OnPlayForward();
    void OnPlayStop();
    void OnStopPlayback();
    // Interactive Playback and Stop Interactive Playback of the Playback menu: the scene plays in the views
    // (or stops), and the timeline's title and sound, the drawing and camera tools and the status bar follow.
    void OnInteractivePlaybackStart();
    void OnInteractivePlaybackStop();
    void OnUpdateInteractivePlaybackStart(GUT_CmdUI* cmdUI);
    void OnUpdateInteractivePlaybackStop(GUT_CmdUI* cmdUI);
    void OnUpdatePlayMovie(GUT_CmdUI* cmdUI);
    void OnUpdateSPPlayScene(GUT_CmdUI* cmdUI);
    void OnUpdateDMPlaySceneAll(GUT_CmdUI* cmdUI);
    void OnUpdateSnapshotExport(GUT_CmdUI* cmdUI);
    void OnUpdatePrinterExport(GUT_CmdUI* cmdUI);
    void OnUpdateAppExport(GUT_CmdUI* cmdUI);
    void OnUpdatePdfDrawingExport(GUT_CmdUI* cmdUI);
    void OnUpdatePrintCurrentFrame(GUT_CmdUI* cmdUI);
    void OnUpdateDefaultPrintCurrentFrame(GUT_CmdUI* cmdUI);
    void OnUpdateDMPlaySceneSelection(GUT_CmdUI* cmdUI);
    void OnUpdateQuickFlashExport(GUT_CmdUI* cmdUI);
    void OnUpdateJpgExport(GUT_CmdUI* cmdUI);
    void OnUpdateAppExportPrintComicStrip(GUT_CmdUI* cmdUI);
    void OnUpdateFlipLoopPlayStop(GUT_CmdUI* cmdUI);
    void OnUpdatePlayForward(GUT_CmdUI* cmdUI);
    void OnUpdatePlayStop(GUT_CmdUI* cmdUI);
    void OnUpdateStopPlayback(GUT_CmdUI* cmdUI);
    // Window > Art Library: the art library shows or hides, made through its row of the panel table the first
    // time it is asked for.
    void OnShowHideArtLibrary();
    void OnUpdateShowHideArtLibrary(GUT_CmdUI* cmdUI);

protected:
    bool event(QEvent* event) override;

private:
    // The steps of ManageStartup, in its order.
    void ShowSplash();
    void LoadPreferences();
    // Throws std::runtime_error after telling the user when the bitmap system does not start.
    void StartBitmapSystem();
    // The fonts shipped beside the style sheets.
    void AddApplicationFonts();
    void StartRenderer();
    void SetTimeUnits();
    void LoadActionsAndShortcuts();
    void RegisterWidgetBuilders();
    void SetCacheBudgets();
    void CreateRefreshTimers();
    // The file handed over by the system, else the start-up preference's action; posted, never run here.
    void PostFirstDocumentAction();
    void CloseSplash();

    // The what's-this popup closed: the widget that had the focus before gets it back.
    void RestoreWhatsThisFocus();
    // Takes down what OnNewDocument built, when the document closes.
    void CloseEditors();
    // What a start or a stop of the interactive playback changes around the views, however it came: the
    // timeline's title and sound, the tools of the drawing and camera views, and the status bar, which shows
    // the frame rate in place of its two short messages while the scene plays.
    void InteractivePlaybackChanged(bool started);
    // The drawing and camera views' tool managers stop or resume their editing.
    void TellToolsOfPlayback(bool started);
    void GivePopupMenus(CDrawingView& drawing, CMainSceneView& camera);
    void HideStartPage();
    // The quit shortcut pressed over the start page: the page goes and the program quits.
    bool QuitFromStartPage(QObject* watched, QKeyEvent* event);
    // Opens a project file chosen on the start page; false, with the user told, for another kind of file.
    bool OpenStartPageEntry(SU_Tutorial const& entry);
    // The web-message service: started after the preferences, closed (after the quit message) when quitting.
    void StartWebMessages();
    // The message of the quitting context, in a modal dialog, when that context is configured.
    void ShowQuitMessage();
    // Centres the start page on the main window, inside the main window's screen.
    void PlaceStartPage();
    void CloseWebMessages();
    void BusyCursor(bool busy);
    void DeleteMenuHandlers();
    void WriteRecentFiles();
    void DeleteDocument(WUI_DocumentInterface* document);
    // Makes the working document a new project with these settings, and the window title its name.
    void MakeNewDocument(UT_String const& name, int frameRate, int width, int height);
    // After a new project failed part way: no working document is left, and the title says so.
    void DropFailedNewDocument(std::exception const& error);

    UI_Accelerators m_accelerators;
    ZVS_AcceleratorHandler* m_acceleratorHandler = nullptr;
    WUI_LayoutManagerInterface* m_layoutManager = nullptr;
    QPointer<QWidget> m_mainWindow;
    QPointer<QMenuBar> m_menuBar;
    QStatusBar* m_statusBar = nullptr;
    QSplashScreen* m_splash = nullptr;
    UT_String m_preferredLocalization;
    bool m_editLayout = false;
    bool m_startupFinished = false;
    PL_FileSpec m_fileToOpen;
    QPointer<QWidget> m_lastClosedWindow;
    QPointer<QWidget> m_startPage;
    QPointer<SU_ProjectWizard> m_welcomeScreen;
    // A start page was made in this run: closing the last window comes back to one instead of quitting. The
    // page itself goes once hidden; the next one is made anew.
    bool m_startPageMade = false;
    QTimer* m_editorRefreshTimer = nullptr;
    QTimer* m_rendererRefreshTimer = nullptr;
    std::unique_ptr<ZVS_EditorRefresh<CCanvasView>> m_editorRefresh;
    RM_GuiResource::MenuMap m_menus;
    ZVS_RecentFileList* m_recentFiles = nullptr;
    WUI_DocumentInterface* m_workingDoc = nullptr;
    bool m_firstMenuLoad = true;
    bool m_aboutToQuitConnected = false;
    bool m_shutDown = false;
    std::unique_ptr<ZVS_StatusBar> m_statusBarItems;
    class OnionSkinHost;
    std::unique_ptr<OnionSkinHost> m_onionSkinHost;
    std::unique_ptr<ZVS_OnionSkinCommands> m_onionSkin;
    // The drawings an opened project had on its light table, handed to the table once the exposure sheet
    // and the drawing view are there; emptied when a document opens or closes.
    std::vector<DS_LightTableEntry> m_keptLightTable;
    class NavigationHost;
    std::unique_ptr<NavigationHost> m_navigationHost;
    std::unique_ptr<ZVS_NavigationCommands> m_navigation;
    WUI_PanelTable m_panelTable;
    // The panels built for the open document, by row id.
    std::map<int, QPointer<QWidget>> m_panels;
    std::unique_ptr<ZVS_ZoomCommands> m_zoomCommands;
    std::unique_ptr<ZVSAppCommandImplement> m_commandInterface;
    std::unique_ptr<ZVSAppRenderImplement> m_renderInterface;
    class ExportHost;
    // Shared so that the host class can stay in the export commands' source file.
    std::shared_ptr<ExportHost> m_exportHost;
    std::unique_ptr<ZVS_ExportCommands> m_export;
    // The capture dialog of the open document; it observes the project, so it goes when the document closes.
    std::unique_ptr<ZVS_ImageAcquisitionDialogInterface> m_imageAcquisition;
    TB_ArtLibrary* m_artLibrary = nullptr;
    // What a drop on any editor window imports.
    ZVS_CanvasDropAdapter m_canvasDropAdapter;
    // What OnNewDocument builds for the document (defined with the editors' code).
    struct Editors;
    std::shared_ptr<Editors> m_editors;
};
