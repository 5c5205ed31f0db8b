// The machinery that edits a document: the two tool managers, the four editor environments (drawing, camera,
// top and side), the editor windows that show them, the playback control and the drop-down menus; switching
// an editor window between environments; and which tool manager receives tool commands.
#include "AS_CameraLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CCanvasView.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CDrawingView.h"
#include "CInteractivePlaybackControl.h"
#include "CSceneView.h"
#include "CScrollDrawView.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_SLTListBox.h"
#include "DS_StaticLightTableControl.h"
#include "DT_DrawingToolManager.h"
#include "DT_ToolManager.h"
#include "FAN_Style.h"
#include "GR_PenStyleManager.h"
#include "GTL_SceneDropDownhandler.h"
#include "GUT_ActionTarget.h"
#include "GUT_ConfigGUI.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "PL_Memory.h"
#include "PR_Preferences.h"
#include "RM_GuiResource.h"
#include "SP_ScenePlanningToolManager.h"
#include "ShellGUILogging.h"
#include "UI_DropDownMenu.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VL_View.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_EditorWindows.h"
#include "ZVS_RecentFileList.h"
#include "ZVS_Window.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

namespace
{
constexpr auto kCameraDropDown = GUT_ConfigGUI::CameraDropDown;
constexpr auto kSceneDropDown = GUT_ConfigGUI::SceneDropDown;
constexpr auto kWorkspaceDropDown = GUT_ConfigGUI::WorkspaceDropDown;
// Editor windows never carry a tool bar of their own.
constexpr auto kNoEditorToolBars = UT_ConfigCore::NoDrawingViewToolBar;
// Drop-down handler kinds.
constexpr int kWorkspaceHandler = 1;
constexpr int kCameraHandler = 2;
constexpr int kSceneHandler = 3;

char const* const kCanvasPopupMenus = "canvas_popup_menus.xml";

void Say(char const* step)
{
    qCDebug(lcShellGUI).noquote() << step;
}

} // namespace

// What the application holds for the open document.
struct MainApplication::Editors : public CInteractivePlaybackHost
{
    explicit Editors(MainApplication& application) : m_application(application) {}

    // The tools stop or resume their editing; the application's titles and status bar follow.
    void OnInteractivePlaybackStart() override { m_application.InteractivePlaybackChanged(true); }
    void OnInteractivePlaybackStop() override { m_application.InteractivePlaybackChanged(false); }
    CAnimationSetObj* GetPlaybackProject() const override
    {
        WUI_DocumentInterface* const document = m_application.GetWorkingDoc();
        return document ? document->GetAnimationSet() : nullptr;
    }
    ZVSEditorEnvironment* EnvironmentOf(int editorId) const
    {
        switch (editorId)
        {
        case CScrollDrawView::eDrawingEditor:
            return m_drawing.get();
        case CScrollDrawView::eCameraEditor:
            return m_camera.get();
        case CScrollDrawView::eTopEditor:
            return m_top.get();
        case CScrollDrawView::eSideEditor:
            return m_side.get();
        default:
            return nullptr;
        }
    }
    int IdOf(ZVSEditorEnvironment const* environment) const
    {
        if (environment == m_drawing.get())
            return CScrollDrawView::eDrawingEditor;
        if (environment == m_camera.get())
            return CScrollDrawView::eCameraEditor;
        if (environment == m_top.get())
            return CScrollDrawView::eTopEditor;
        return CScrollDrawView::eSideEditor;
    }
    WUI_Window* WindowOf(CScrollDrawView const* editor) const
    {
        for (auto const& [window, shown] : m_windows)
            if (shown == editor)
                return window;
        return nullptr;
    }

    MainApplication& m_application;
    std::unique_ptr<CInteractivePlaybackControl> m_playback;
    std::unique_ptr<ZVSEditorEnvironment> m_drawing;
    std::unique_ptr<ZVSEditorEnvironment> m_camera;
    std::unique_ptr<ZVSEditorEnvironment> m_top;
    std::unique_ptr<ZVSEditorEnvironment> m_side;
    std::list<CScrollDrawView*> m_editorList;
    EditorWindowMap m_windows;
    std::list<UI_DropDownMenu*> m_dropDowns;
};

// ---- Set-up
// --------------------------------------------------------------------------------------------------------

namespace
{
// How long after a document's set-up its windows have shown their first pictures.
constexpr int kSettleBeforeTrim = 1000;
} // namespace

void MainApplication::OnNewDocument()
{
    if (!m_workingDoc)
        return;
    if (!m_editors)
        m_editors = std::make_shared<Editors>(*this);
    CAnimationSetObj* const project = m_workingDoc->GetAnimationSet();

    if (m_recentFiles)
        WriteRecentFiles();
    FAN_StyleFactory::Reset();

    Say("Set Active doc");
    GUT_NullTarget::SetActiveDocument(m_workingDoc);
    SetupMainWindowTitle();

    Say("Hide Wizard");
    if (m_startPage)
        PR_Preferences::GetInstance()->SetShowWebMessage(PR_Preferences::GetInstance()->ShowWebMessage());
    HideStartPage();

    GR_PenStyleManager::Instance().InitPenStyles();

    // A project opened without the start page (given on the command line) finds no sheet applied yet: it is
    // applied before the windows are built, as the start page does, so that each is styled as it is made.
    // Restyling the whole set of built windows at the end keeps several MiB more for the same look.
    if (styleSheet().isEmpty())
        ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());

    Say("Create and init drawing tools");
    Say("new DT_DrawingToolManager");
    SmPtr<DT_DrawingToolManager> drawingTools(new DT_DrawingToolManager(project));
    Say("new SP_ScenePlanningToolManager");
    SmPtr<DT_ToolManager> sceneTools(
        new SP_ScenePlanningToolManager(project, m_workingDoc->GetSPOSettingMgr()));
    Say("drawingToolManager->SetTwinToolManager");
    drawingTools->SetTwinToolManager(sceneTools.get());
    Say("spToolManager->SetTwinToolManager");
    sceneTools->SetTwinToolManager(drawingTools.get());
    Say("drawingToolManager->SetCurrentToolManager");
    drawingTools->SetCurrentToolManager(true);

    Say("CreateCommonCtrl");
    CreateCommonCtrl(drawingTools, sceneTools);
    Say("CreateApplicationCrtl");
    CreateApplicationCrtl(drawingTools, sceneTools);
    Say("Create Windows");
    CreateWindows();
    if (m_layoutManager)
        m_layoutManager->LoadToolBars();

    Say("Setup observers");
    // The current cell starts on the project's current scene, on a valid position.
    if (project && !AS_GlobalCellIteratorObservable.GetDopeSheet())
        if (CDopeSheetObj* const scene = project->GetCurrentDopeSheet())
            AS_GlobalCellIteratorObservable.Initialize(scene, scene->GetSPCompositionOrder());
    AS_GlobalCellIteratorObservable.ValidateGlobalCellIterator();
    for (auto const state :
         {AS_CellIteratorObserverData::eSceneChanged, AS_CellIteratorObserverData::eSelectionChanged})
    {
        AS_CellIteratorObserverData data(state);
        data.m_value = -1;
        AS_GlobalCellIteratorObservable.UpdateAllObserver(this, data);
    }

    auto addDropDown = [this](char const* name, int kind, GUT_DropDownButtonHandler* handler)
    {
        auto* const menu = new UI_DropDownMenu(m_mainWindow, QString::fromLatin1(name));
        if (handler)
            menu->SetHandler(kind, handler);
        m_editors->m_dropDowns.push_back(menu);
    };
    // The camera list's handler comes with the scene-planning tools; the menu is there for it.
    if (UT_Config<GUT_ConfigGUI>::GetConfig(kCameraDropDown))
        addDropDown("cameraDropDown", kCameraHandler, nullptr);
    if (UT_Config<GUT_ConfigGUI>::GetConfig(kSceneDropDown))
        addDropDown("sceneDropDown", kSceneHandler, new GTL_SceneDropDownhandler(m_mainWindow, project));
    if (UT_Config<GUT_ConfigGUI>::GetConfig(kWorkspaceDropDown))
        addDropDown("workspaceDropDown", kWorkspaceHandler, m_layoutManager);

    UpdateOnionSkinSettings();
    Say("Update Layout");
    if (m_layoutManager)
        m_layoutManager->UpdateLayout();
    ApplyStyleSheet(PR_Preferences::GetInstance()->CurrentStyleSheetFile());
    Say("Build Menus");
    BuildMenus();
    Say("Done new document");
    // The set-up has freed much more than it keeps (windows built and placed again, the first pictures of
    // every window, the start page's): once the windows have drawn, the heap gives those pages back rather
    // than keeping them for blocks that may never come.
    QTimer::singleShot(kSettleBeforeTrim, this, [] { PL_ReturnFreedMemory(); });
}

void MainApplication::CreateCommonCtrl(SmPtr<DT_DrawingToolManager>& drawingTools,
                                       SmPtr<DT_ToolManager>& sceneTools)
{
    CAnimationSetObj* const project = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    SPO_SettingsMgr* const settings = m_workingDoc ? m_workingDoc->GetSPOSettingMgr() : nullptr;
    m_editors->m_playback = std::make_unique<CInteractivePlaybackControl>(this, m_editors.get(), settings);

    if (project)
        if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
            proxy->AddObserver(this);
    AS_GlobalCellIteratorObservable.AddObserver(this);

    auto drawingView = std::make_unique<VL_DrawingView>();
    VL_DrawingView* const drawingParameters = drawingView.get();
    auto drawingCanvas = std::make_unique<CDrawingView>(project, "DrawingView");
    CDrawingView* const drawingCanvasView = drawingCanvas.get();
    auto cameraCanvas = std::make_unique<CMainSceneView>(project, settings, true, "CameraView");
    CMainSceneView* const cameraCanvasView = cameraCanvas.get();
    auto topCanvas = std::make_unique<CSceneView>(project, settings, false, "TopView");
    auto sideCanvas = std::make_unique<CSceneView>(project, settings, false, "SideView");
    auto cameraView = std::make_unique<VL_CameraView>();
    auto topView = std::make_unique<VL_TopView>();
    auto sideView = std::make_unique<VL_SideView>();
    AS_CameraLevelObj* const camera =
        project && project->GetCurrentDopeSheet()
            ? dynamic_cast<AS_CameraLevelObj*>(project->GetCurrentDopeSheet()->GetCurrentCamera())
            : nullptr;
    for (VL_View* const view : {static_cast<VL_View*>(cameraView.get()), static_cast<VL_View*>(topView.get()),
                                static_cast<VL_View*>(sideView.get())})
        view->SetCamera(camera);

    // Each environment binds its canvas view to itself, in the order drawing, camera, top, side.
    m_editors->m_drawing = std::make_unique<ZVSEditorEnvironment>(
        ZVSEditorEnvironment::DrawingViewName(), drawingTools, SmPtr<DT_ToolManager>(),
        std::move(drawingView), std::move(drawingCanvas));
    m_editors->m_camera =
        std::make_unique<ZVSEditorEnvironment>(ZVSEditorEnvironment::CameraViewName(), drawingTools,
                                               sceneTools, std::move(cameraView), std::move(cameraCanvas));
    m_editors->m_top =
        std::make_unique<ZVSEditorEnvironment>(ZVSEditorEnvironment::TopViewName(), drawingTools, sceneTools,
                                               std::move(topView), std::move(topCanvas));
    m_editors->m_side =
        std::make_unique<ZVSEditorEnvironment>(ZVSEditorEnvironment::SideViewName(), drawingTools, sceneTools,
                                               std::move(sideView), std::move(sideCanvas));

    GivePopupMenus(*drawingCanvasView, *cameraCanvasView);

    drawingParameters->SetWorldSize(static_cast<int>(UT_COORDINATE_WORLD_SIZE));
    GUT_ActionTargetList::RegisterTarget(drawingCanvasView);
    drawingTools->SetDrawingView(drawingCanvasView);

    for (ZVSEditorEnvironment* const environment : {m_editors->m_drawing.get(), m_editors->m_top.get(),
                                                    m_editors->m_side.get(), m_editors->m_camera.get()})
        CreateEditorsView(environment);
    GiveDopeSheetLightTable();

    if (auto* const stagingTools = dynamic_cast<SP_ScenePlanningToolManager*>(sceneTools.get()))
    {
        stagingTools->SetCameraView(cameraCanvasView);
        stagingTools->SetTopView(dynamic_cast<CSceneView*>(m_editors->m_top->GetCanvasView()));
        stagingTools->SetSideView(dynamic_cast<CSceneView*>(m_editors->m_side->GetCanvasView()));
    }
}

void MainApplication::CreateApplicationCrtl(SmPtr<DT_DrawingToolManager>& /*drawingTools*/,
                                            SmPtr<DT_ToolManager>& /*sceneTools*/)
{
    // The panels this library has: the property windows and the form panels, registered as workspace windows.
    CreatePanelWindows();
}

void MainApplication::DeleteApplicationCrtl()
{
    DeletePanelWindows();
}

void MainApplication::GivePopupMenus(CDrawingView& drawing, CMainSceneView& camera)
{
    // The drawing view shows the menu over a drawing; the camera view shows it over a drawing and the camera
    // menu elsewhere. Each view owns its menus, so they have no parent that could delete them first.
    auto load = [this](QString const& wanted) -> QMenu*
    {
        RM_GuiResource::MenuMap menus;
        RM_GuiResource::RM_LoadMenus(UT_String(kCanvasPopupMenus), m_accelerators, nullptr, &menus);
        QMenu* kept = nullptr;
        for (auto const& [name, entry] : menus)
        {
            if (name.ToQString() == wanted)
                kept = entry.menu;
            else
                delete entry.menu;
        }
        return kept;
    };
    QString const drawingName = QCoreApplication::translate("Menu", "drawing");
    QString const cameraName = QCoreApplication::translate("Menu", "camera");
    try
    {
        drawing.SetPopupMenu(load(drawingName));
        camera.SetPopupMenus(load(cameraName), load(drawingName));
    }
    catch (std::runtime_error const& error)
    {
        // A damaged menu file leaves the views without context menus; the document still opens.
        qCWarning(lcShellGUI) << kCanvasPopupMenus << error.what();
    }
}

// ---- Editor windows
// ------------------------------------------------------------------------------------------------

void MainApplication::CreateEditorsView(ZVSEditorEnvironment* environment)
{
    if (!m_workingDoc || !environment || !m_editors)
        return;
    auto* const editor = new CScrollDrawView(nullptr, EditorWindowName(m_editors->IdOf(environment)));
    editor->SetEditorEnvironment(environment);
    editor->SetDropAdapter(&m_canvasDropAdapter);
    connect(editor, &CScrollDrawView::SwitchToEditorRequested, this,
            &MainApplication::OnSwitchToEditorRequested);
    m_editors->m_editorList.push_back(editor);
}

void MainApplication::DeleteEditorsView(ZVSEditorEnvironment* environment)
{
    if (!m_editors || !environment)
        return;
    auto& windows = m_editors->m_windows;
    auto const entry = std::find_if(windows.begin(), windows.end(),
                                    [environment](auto const& item)
                                    { return item.second->GetEditorEnvironment() == environment; });
    CScrollDrawView* editor = nullptr;
    if (entry != windows.end())
    {
        WUI_Window* const window = entry->first;
        editor = entry->second;
        if (m_layoutManager)
            m_layoutManager->RemoveWindows(window->windowId(), false);
        windows.erase(entry);
        delete window;
    }
    else
    {
        // An editor not wrapped in a workspace window yet (none is without a product's windows) goes too.
        auto const listed = std::find_if(m_editors->m_editorList.begin(), m_editors->m_editorList.end(),
                                         [environment](CScrollDrawView* shown)
                                         { return shown->GetEditorEnvironment() == environment; });
        if (listed == m_editors->m_editorList.end())
            return;
        editor = *listed;
    }
    m_editors->m_editorList.remove(editor);
    delete editor;
}

char const* MainApplication::EditorWindowName(int editorId) const
{
    WUI_PanelTable::Row const* const row = m_panelTable.Find(editorId);
    return row && row->editor ? row->name : "";
}

void MainApplication::CreateWindows()
{
    if (!m_editors)
        return;
    // In the order the editors were made, each in the window of its environment's row.
    for (CScrollDrawView* const editor : m_editors->m_editorList)
    {
        ZVSEditorEnvironment* const environment = editor->GetEditorEnvironment();
        WUI_PanelTable::Row const* const row =
            environment ? m_panelTable.Find(m_editors->IdOf(environment)) : nullptr;
        if (!row || !row->editor || m_editors->WindowOf(editor))
            continue;
        auto* const window = new ZVS_Window(UT_String(row->name), UT_String(environment->GetName()), editor,
                                            row->type, row->id);
        m_editors->m_windows[window] = editor;
        if (m_layoutManager)
            m_layoutManager->AddWindows(window);
    }
}

CScrollDrawView* MainApplication::EditorShowing(ZVSEditorEnvironment const* environment)
{
    return environment ? environment->GetCurrentWindow() : nullptr;
}

void MainApplication::OnSwitchToEditor(CScrollDrawView* editor, ZVSEditorEnvironment* environment)
{
    if (!m_workingDoc || !m_editors || !editor || !environment)
        return;
    CScrollDrawView* const showing = EditorShowing(environment);
    if (!showing)
    {
        editor->SetEditorEnvironment(environment);
        UpdateEditorWindowID();
        return;
    }
    WUI_Window* const mine = m_editors->WindowOf(editor);
    WUI_Window* const other = m_editors->WindowOf(showing);
    if (!other || mine == other)
        return;
    QWidget* const otherWidget = other->window();
    if (otherWidget && otherWidget->isVisible())
    {
        // The environment is reached where it already is.
        if (otherWidget->isMinimized())
            otherWidget->showNormal();
        otherWidget->raise();
        return;
    }
    ZVSEditorEnvironment* const previous = editor->GetEditorEnvironment();
    showing->SetEditorEnvironment(nullptr);
    editor->SetEditorEnvironment(environment);
    showing->SetEditorEnvironment(previous);
    UpdateEditorWindowID();
    editor->giveFocus2ChildWidget();
}

void MainApplication::UpdateEditorWindowID()
{
    if (!m_editors)
        return;
    auto const shownBy = [this](QWidget* widget) -> QString
    {
        for (auto const& [window, editor] : m_editors->m_windows)
            if (window->internalWidget() == widget && editor->GetEditorEnvironment())
                return editor->GetEditorEnvironment()->GetName();
        return QString();
    };
    if (m_layoutManager)
        ZVS_UpdateEditorWindowIDs(*m_layoutManager, m_panelTable, shownBy);
    for (auto const& [window, editor] : m_editors->m_windows)
    {
        ZVSEditorEnvironment* const environment = editor->GetEditorEnvironment();
        if (!environment)
            continue;
        int const id = m_editors->IdOf(environment);
        // Windows outside a workspace have no table to keep in step.
        if (!m_layoutManager)
        {
            window->SetWindowId(id);
            window->SetInternalName(UT_String(EditorWindowName(id)));
            window->SetWindowTitle(UT_String(environment->GetName()));
        }
        editor->setObjectName(QString::fromLatin1(EditorWindowName(id)));
    }
}

void MainApplication::switchToDrawing(CScrollDrawView* editor)
{
    OnSwitchToEditor(editor, GetDrawingEnvironment());
}

void MainApplication::switchToCamera(CScrollDrawView* editor)
{
    OnSwitchToEditor(editor, GetCameraEnvironment());
}

void MainApplication::switchToTop(CScrollDrawView* editor)
{
    OnSwitchToEditor(editor, GetTopEnvironment());
}

void MainApplication::switchToSide(CScrollDrawView* editor)
{
    OnSwitchToEditor(editor, GetSideEnvironment());
}

void MainApplication::OnSwitchToEditorRequested(CScrollDrawView* editor, int editorId)
{
    if (m_editors)
        OnSwitchToEditor(editor, m_editors->EnvironmentOf(editorId));
}

// ---- Take-down
// -----------------------------------------------------------------------------------------------------

void MainApplication::GiveDopeSheetLightTable(bool drawingViewStays)
{
    auto* const sheet = qobject_cast<CDopeSheetView*>(GetPanel(ZVS_Window::kDopeSheetWindow));
    if (!sheet)
        return;
    auto const* const drawing = drawingViewStays && m_editors && m_editors->m_drawing
                                    ? dynamic_cast<CDrawingView*>(m_editors->m_drawing->GetCanvasView())
                                    : nullptr;
    DS_StaticLightTableControl* const control = drawing ? drawing->GetStaticLightTableControl() : nullptr;
    sheet->SetLightTableCtrl(control);
    if (!control || m_keptLightTable.empty())
        return;
    // The opened project's light table, as it was saved; drawings the project no longer has are left out.
    for (DS_LightTableEntry const& entry : m_keptLightTable)
    {
        sheet->Add2Slt(entry.m_key);
        if (DS_StaticLightTableElement* const element = control->Find(entry.m_key))
        {
            element->SetVisible(entry.m_visible);
            element->SetOverlay(entry.m_overlay);
        }
    }
    m_keptLightTable.clear();
    control->Refresh_Canvas();
    if (QWidget* const strip = sheet->GetController() ? sheet->GetController()->GetLightTable() : nullptr)
        strip->update();
}

void MainApplication::SaveProjectViewState(PL_FileSpec const& projectFolder)
{
    auto const* const drawing = m_editors && m_editors->m_drawing
                                    ? dynamic_cast<CDrawingView*>(m_editors->m_drawing->GetCanvasView())
                                    : nullptr;
    DS_StaticLightTableControl const* const control =
        drawing ? drawing->GetStaticLightTableControl() : nullptr;
    if (!control)
        return;
    QString const folder = projectFolder.GetFilePath().ToQString();
    // The project itself is saved; a light table that could not be written is said in the log.
    if (!DS_LightTableFile::Write(folder, DS_LightTableFile::Entries(*control)))
        qCWarning(lcShellGUI) << "the light table could not be written into" << folder;
}

void MainApplication::CloseEditors()
{
    if (!m_editors)
        return;
    // The light table goes with the drawing view.
    GiveDopeSheetLightTable(false);
    if (m_editors->m_playback && m_editors->m_playback->IsPlaying())
        m_editors->m_playback->OnStop();
    ClearWindows();
    for (ZVSEditorEnvironment* const environment : {m_editors->m_drawing.get(), m_editors->m_camera.get(),
                                                    m_editors->m_top.get(), m_editors->m_side.get()})
        DeleteEditorsView(environment);
    // Editors a product switched to environments of its own are still listed.
    for (CScrollDrawView* const editor : m_editors->m_editorList)
        delete editor;
    m_editors->m_editorList.clear();
    for (auto const& [window, editor] : m_editors->m_windows)
        delete window;
    m_editors->m_windows.clear();
    DeleteApplicationCrtl();
    for (UI_DropDownMenu* const menu : m_editors->m_dropDowns)
        delete menu;
    m_editors->m_dropDowns.clear();
    m_editors->m_playback.reset();
    if (m_editors->m_drawing)
        if (CCanvasView* const view = m_editors->m_drawing->GetCanvasView())
            GUT_ActionTargetList::UnregisterTarget(view);
    if (DT_DrawingToolManager* const tools = GetDrawingToolManager())
        tools->SetDrawingView(nullptr);
    m_editors->m_camera.reset();
    m_editors->m_top.reset();
    m_editors->m_side.reset();
    m_editors->m_drawing.reset();
}

// ---- Queries
// -------------------------------------------------------------------------------------------------------

DT_ToolManager* MainApplication::GetCurrentToolManager() const
{
    if (!m_editors)
        return nullptr;
    if (DrawingViewInFocus())
        return GetDrawingToolManager();
    ZVSEditorEnvironment* const camera = m_editors->m_camera.get();
    if (!camera)
        return nullptr;
    DT_DrawingToolManager* const drawingTools = camera->GetDrawingToolManager();
    if (drawingTools && drawingTools->IsCurrentToolManager() && drawingTools->GetDrawingToolID() != 0)
        return drawingTools;
    return camera->GetScenePlanningToolManager();
}

DT_ToolManager* MainApplication::GetScenePlanningToolManager() const
{
    ZVSEditorEnvironment* const camera = m_editors ? m_editors->m_camera.get() : nullptr;
    return camera ? camera->GetScenePlanningToolManager() : nullptr;
}

void MainApplication::TellToolsOfPlayback(bool started)
{
    for (DT_ToolManager* const tools :
         {static_cast<DT_ToolManager*>(GetDrawingToolManager()), GetScenePlanningToolManager()})
    {
        if (!tools)
            continue;
        if (started)
            tools->OnInteractivePlaybackStart();
        else
            tools->OnInteractivePlaybackStop();
    }
}

DT_DrawingToolManager* MainApplication::GetDrawingToolManager() const
{
    return m_editors && m_editors->m_drawing ? m_editors->m_drawing->GetDrawingToolManager() : nullptr;
}

bool MainApplication::DoScrollDrawViewHaveToolBar() const
{
    if (UT_Config<UT_ConfigCore>::GetConfig(kNoEditorToolBars))
        return false;
    return m_layoutManager && !m_layoutManager->IsDockingMode();
}

bool MainApplication::InPlayback() const
{
    return m_editors && m_editors->m_playback && m_editors->m_playback->IsPlaying();
}

std::vector<CCanvasView*> MainApplication::GetShownEditorCanvases() const
{
    std::vector<CCanvasView*> canvases;
    for (ZVSEditorEnvironment* const environment :
         {GetDrawingEnvironment(), GetCameraEnvironment(), GetTopEnvironment(), GetSideEnvironment()})
        if (environment && environment->GetCurrentWindow() && environment->GetCanvasView())
            canvases.push_back(environment->GetCanvasView());
    return canvases;
}

void MainApplication::InvalidateEditorCanvas(CCanvasView* canvas)
{
    if (canvas)
        canvas->InvalidateCanvas();
}

ZVSEditorEnvironment* MainApplication::GetDrawingEnvironment() const
{
    return m_editors ? m_editors->m_drawing.get() : nullptr;
}

ZVSEditorEnvironment* MainApplication::GetCameraEnvironment() const
{
    return m_editors ? m_editors->m_camera.get() : nullptr;
}

ZVSEditorEnvironment* MainApplication::GetTopEnvironment() const
{
    return m_editors ? m_editors->m_top.get() : nullptr;
}

ZVSEditorEnvironment* MainApplication::GetSideEnvironment() const
{
    return m_editors ? m_editors->m_side.get() : nullptr;
}

std::list<CScrollDrawView*> const& MainApplication::GetEditors() const
{
    static std::list<CScrollDrawView*> const none;
    return m_editors ? m_editors->m_editorList : none;
}

MainApplication::EditorWindowMap& MainApplication::GetEditorWindows()
{
    if (!m_editors)
        m_editors = std::make_shared<Editors>(*this);
    return m_editors->m_windows;
}

std::list<UI_DropDownMenu*> const& MainApplication::GetDropDownMenus() const
{
    static std::list<UI_DropDownMenu*> const none;
    return m_editors ? m_editors->m_dropDowns : none;
}

CInteractivePlaybackControl* MainApplication::GetInteractivePlaybackControl() const
{
    return m_editors ? m_editors->m_playback.get() : nullptr;
}
