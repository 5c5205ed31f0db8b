// The application's panel windows: the shell's rows of the panel table, the side panels built from the rows
// for a document, their workspace windows, and the Window-menu housekeeping (show/hide, minimise, bring to
// front).
#include "CPenStyleEditorDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "GUT_BasePanelDlg.h"
#include "GUT_CmdUI.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "SQ_SceneListDlg.h"
#include "SUI_FunctionEditorWnd.h"
#include "TB_ArtLibrary.h"
#include "TB_Frame.h"
#include "TB_RightListCtrl.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVS_DopeSheetPanel.h"
#include "ZVS_EditorWindows.h"
#include "ZVS_PanelWindows.h"
#include "ZVS_TimelinePanel.h"
#include "ZVS_Window.h"

#include <QCoreApplication>

bool MainApplication::IsDockingWorkspace() const
{
    return m_layoutManager && m_layoutManager->IsDockingMode();
}

void MainApplication::RegisterPanels(WUI_PanelTable& table)
{
    using Row = WUI_PanelTable::Row;
    using Context = WUI_PanelTable::Context;
    ZVS_AddEditorRows(table);
    table.Add(Row(ZVS_Window::kFunctionEditorWindow, "FonctionEditorWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Function Editor"))
                  .WithCreate(
                      [](Row const&, Context const&) -> QWidget*
                      {
                          SUI_FunctionEditorWnd* window = nullptr;
                          if (MainApplication* const application = MainApplication::Instance())
                              application->CreateFctEditor(window);
                          return window;
                      })
                  .WithAttach(
                      [](QWidget* panel, WUI_DocumentInterface* document)
                      {
                          // Detached before the panel goes: the editor stops watching the model.
                          if (auto* const window = qobject_cast<SUI_FunctionEditorWnd*>(panel);
                              window && !document)
                              window->editor()->RemoveObservers();
                      }));
    ZVS_AddDopeSheetRow(table);
    // The library comes first in the document set-up.
    table.Add(Row(ZVS_Window::kTemplateBrowserWindow, "TemplateBrowserWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Library"))
                  .WithCreate(
                      [](Row const&, Context const&) -> QWidget*
                      {
                          TB_Frame* frame = nullptr;
                          if (MainApplication* const application = MainApplication::Instance())
                              application->CreateTemplateBrowser(frame, false, UT_String(),
                                                                 QStringLiteral("forms/TemplateBrowser.ui"),
                                                                 false, true);
                          return frame;
                      })
                  .WithAttach(
                      [](QWidget* panel, WUI_DocumentInterface* document)
                      {
                          if (auto* const frame = qobject_cast<TB_Frame*>(panel))
                              frame->ConnectToAnimationSet(document ? document->GetAnimationSet() : nullptr);
                      }));
    ZVS_AddTimelineRow(table);
    // In the document set-up's order. The properties bar (docking) and the property tabs window (floating)
    // never exist together and share their name, under which the stored dock states find either.
    table.Add(Row(ZVS_Window::kPropertyTabsWindow, "ElementPropertiesWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Properties"))
                  .WithWorkspaces(WUI_PanelTable::kFloatingOnly)
                  .WithCreate([](Row const& row, Context const& context) -> QWidget*
                              { return new CPropertyTabsWindow(context.mainWindow, row.name); })
                  .WithAttach(
                      [](QWidget* panel, WUI_DocumentInterface* document)
                      {
                          if (auto* const window = qobject_cast<CPropertyTabsWindow*>(panel))
                              window->SetWorkingDoc(document);
                      }));
    table.Add(Row(ZVS_Window::kPropertiesBarWindow, "ElementPropertiesWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Properties"))
                  .WithWorkspaces(WUI_PanelTable::kDockingOnly)
                  .WithCreate([](Row const& row, Context const& context) -> QWidget*
                              { return new CPropertyBar(context.mainWindow, row.name); })
                  .WithAttach(ZVS_PanelWindows::AttachPropertyPanel));
    // The text panel follows the text tool, not the document.
    table.Add(Row(ZVS_Window::kFontWindow, "FontWindow", QT_TRANSLATE_NOOP("MainApplication", "Text"))
                  .WithForm("forms/FUI_FontDlgForm.ui")
                  .WithWorkspaces(WUI_PanelTable::kDockingOnly));
    table.Add(
        Row(ZVS_Window::kColorWindow, "ColorWindow", QT_TRANSLATE_NOOP("MainApplication", "Colour Palette"))
            .WithForm("forms/CUI_PaletteEditor.ui")
            .WithWorkspaces(WUI_PanelTable::kDockingOnly)
            .WithAttach(ZVS_PanelWindows::AttachPropertyPanel));
    table.Add(Row(ZVS_Window::kCellsWindow, "CellsWindow", QT_TRANSLATE_NOOP("MainApplication", "Cells"))
                  .WithForm("forms/DS_ElementInfoTabDlg.ui")
                  .WithWorkspaces(WUI_PanelTable::kDockingOnly)
                  .WithAttach(ZVS_PanelWindows::AttachPropertyPanel));
    table.Add(Row(ZVS_Window::kPenWindow, "PenWindow", QT_TRANSLATE_NOOP("MainApplication", "Pen"))
                  .WithForm("forms/DUI_PenStyleEditor.ui")
                  .WithWorkspaces(WUI_PanelTable::kDockingOnly)
                  .WithAttach(ZVS_PanelWindows::AttachPropertyPanel));
    // The scene manager comes after the pen panel in the document set-up.
    table.Add(Row(ZVS_Window::kSceneListWindow, "SceneListWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Scene Manager"))
                  .WithCreate(
                      [](Row const&, Context const&) -> QWidget*
                      {
                          SQ_SceneListDlg* panel = nullptr;
                          if (MainApplication* const application = MainApplication::Instance())
                              application->CreateSceneListDlg(panel);
                          return panel;
                      })
                  .WithAttach(
                      [](QWidget* panel, WUI_DocumentInterface* document)
                      {
                          if (auto* const scenes = qobject_cast<SQ_SceneListDlg*>(panel))
                              scenes->SetAnimationSet(document ? document->GetAnimationSet() : nullptr);
                      }));
    // The art library is no part of the document set-up: Window > Art Library makes it the first time it is
    // shown, as a tool window of the main window, the tool palettes' kind, which stays above it and goes
    // with it.
    table.Add(Row(ZVS_Window::kArtLibraryWindow, "ArtLibraryWindow",
                  QT_TRANSLATE_NOOP("MainApplication", "Art Library"))
                  .MadeWhenFirstShown()
                  .WithCreate(
                      [](Row const& row, Context const& context) -> QWidget*
                      {
                          MainApplication* const application = MainApplication::Instance();
                          if (!application)
                              return nullptr;
                          application->CreateArtLibrary(application->m_artLibrary);
                          TB_ArtLibrary* const panel = application->m_artLibrary;
                          if (!panel)
                              return nullptr;
                          panel->setParent(context.mainWindow, Qt::Tool);
                          panel->setWindowTitle(WUI_PanelTable::Title(row));
                          panel->resize(280, 420);
                          if (context.mainWindow)
                          {
                              QRect const frame = context.mainWindow->frameGeometry();
                              panel->move(frame.right() - 300, frame.top() + 120);
                          }
                          return panel;
                      })
                  .WithAttach(
                      [](QWidget* panel, WUI_DocumentInterface* document)
                      {
                          if (auto* const library = qobject_cast<TB_ArtLibrary*>(panel))
                              library->ConnectToAnimationSet(document ? document->GetAnimationSet()
                                                                      : nullptr);
                      }));
}

void MainApplication::CreatePanelWindows()
{
    bool const docking = IsDockingWorkspace();
    WUI_PanelTable::Context const context{m_mainWindow, m_workingDoc};
    // Rows added after the actions were loaded are listed in the Window menu too.
    ZVS_PanelWindows::AddShowHideActions(m_panelTable, m_accelerators, m_menuBar);
    for (WUI_PanelTable::Row const& row : m_panelTable.Rows())
    {
        if (row.editor || row.onDemand || !WUI_PanelTable::BuiltIn(row, docking) || GetPanel(row.id))
            continue;
        QWidget* const panel = row.create ? row.create(row, context)
                                          : ZVS_PanelWindows::LoadPanel(row.form, m_workingDoc, false);
        if (!panel)
            continue;
        if (row.attach)
            row.attach(panel, m_workingDoc);
        m_panels[row.id] = panel;
        if (m_layoutManager && !m_layoutManager->HasWindow(row.id))
            m_layoutManager->AddWindows(new ZVS_Window(
                UT_String(row.name), UT_String(WUI_PanelTable::Title(row)), panel, row.type, row.id));
    }
}

void MainApplication::DeletePanelWindows()
{
    DeleteArtLibrary(m_artLibrary);
    // The workspace windows give their panels back before the panels go.
    for (auto const& [id, panel] : m_panels)
        RemoveWindow(id, true);
    for (WUI_PanelTable::Row const& row : m_panelTable.Rows())
    {
        auto const built = m_panels.find(row.id);
        if (built == m_panels.end())
            continue;
        if (QWidget* const panel = built->second.data())
        {
            if (row.attach)
                row.attach(panel, nullptr);
            delete panel;
        }
        m_panels.erase(built);
    }
    m_panels.clear();
}

QWidget* MainApplication::GetPanel(int id) const
{
    auto const built = m_panels.find(id);
    return built == m_panels.end() ? nullptr : built->second.data();
}

GUT_BasePanelDlg* MainApplication::GetFontWnd() const
{
    return qobject_cast<GUT_BasePanelDlg*>(GetPanel(ZVS_Window::kFontWindow));
}

CPenStyleEditorDlg* MainApplication::GetPenWnd() const
{
    return qobject_cast<CPenStyleEditorDlg*>(GetPanel(ZVS_Window::kPenWindow));
}

CPropertyTabsWindow* MainApplication::GetPropertyTabsWindow() const
{
    return qobject_cast<CPropertyTabsWindow*>(GetPanel(ZVS_Window::kPropertyTabsWindow));
}

CPropertyBar* MainApplication::GetPropertiesWnd() const
{
    return qobject_cast<CPropertyBar*>(GetPanel(ZVS_Window::kPropertiesBarWindow));
}

QWidget* MainApplication::GetTemplateBrowserPtr() const
{
    return qobject_cast<TB_Frame*>(GetPanel(ZVS_Window::kTemplateBrowserWindow));
}

void MainApplication::CreateTemplateBrowser(TB_Frame*& frame, bool flag, UT_String const& catalogName,
                                            QString const& formPath, bool listOption1, bool listOption2)
{
    DeleteTemplateBrowser(frame);
    frame = new TB_Frame(nullptr, flag, catalogName, formPath, listOption1, listOption2);
    frame->setCaption(QCoreApplication::translate("MainApplication", "Library"));
    frame->ConnectToAnimationSet(m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr);
    PR_Preferences* const preferences = PR_Preferences::GetInstance();
    if (preferences && !preferences->DefaultTemplatesLoaded())
    {
        frame->ReloadZVSTemplates();
        preferences->StoreDefaultTemplatesLoaded(true);
    }
}

void MainApplication::DeleteTemplateBrowser(TB_Frame*& frame)
{
    if (!frame)
        return;
    if (TB_RightListCtrl* const list = frame->GetRightList())
        list->ClearListCtrl();
    frame->ConnectToAnimationSet(nullptr);
    delete frame;
    frame = nullptr;
}

void MainApplication::CreateArtLibrary(TB_ArtLibrary*& panel)
{
    DeleteArtLibrary(panel);
    panel = new TB_ArtLibrary(GetDrawingToolManager(), nullptr);
    // The panel goes with the document's panels, after the document's close asked whether the libraries
    // are saved: that answer stands, and nothing is written behind it.
    panel->SetSaveOnDestruction(false);
    panel->hide();
    panel->ConnectToAnimationSet(m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr);
}

void MainApplication::DeleteArtLibrary(TB_ArtLibrary*& panel)
{
    if (!panel)
        return;
    panel->ConnectToAnimationSet(nullptr);
    delete panel;
    panel = nullptr;
}

void MainApplication::OnShowHideArtLibrary()
{
    if (!m_workingDoc)
        return;
    QWidget* panel = GetPanel(ZVS_Window::kArtLibraryWindow);
    if (!panel)
    {
        WUI_PanelTable::Row const* const row = m_panelTable.Find(ZVS_Window::kArtLibraryWindow);
        if (!row || !row->create)
            return;
        panel = row->create(*row, WUI_PanelTable::Context{m_mainWindow, m_workingDoc});
        if (!panel)
            return;
        if (row->attach)
            row->attach(panel, m_workingDoc);
        m_panels[row->id] = panel;
    }
    if (panel->isVisible())
        panel->hide();
    else
    {
        panel->show();
        panel->raise();
    }
}

void MainApplication::OnUpdateShowHideArtLibrary(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc != nullptr);
}

SQ_SceneListDlg* MainApplication::GetSceneListDlg() const
{
    return qobject_cast<SQ_SceneListDlg*>(GetPanel(ZVS_Window::kSceneListWindow));
}

void MainApplication::CreateSceneListDlg(SQ_SceneListDlg*& panel)
{
    if (!panel)
    {
        panel = new SQ_SceneListDlg(m_mainWindow);
        panel->FinishCreate();
    }
    panel->SetAnimationSet(m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr);
}

void MainApplication::DeleteSceneListDlg(SQ_SceneListDlg*& panel)
{
    if (!panel)
        return;
    panel->SetAnimationSet(nullptr);
    delete panel;
    panel = nullptr;
}

void MainApplication::CreateFctEditor(SUI_FunctionEditorWnd*& window)
{
    if (window || !m_workingDoc)
        return;
    window =
        new SUI_FunctionEditorWnd(m_workingDoc->GetAnimationSet(), m_workingDoc->GetSPOSettingMgr(), nullptr);
    window->editor()->AddObservers();
}

void MainApplication::DeleteFctEditor(SUI_FunctionEditorWnd*& window)
{
    if (!window)
        return;
    window->editor()->RemoveObservers();
    delete window;
    window = nullptr;
}

SUI_FunctionEditorWnd* MainApplication::GetFctEditor() const
{
    return qobject_cast<SUI_FunctionEditorWnd*>(GetPanel(ZVS_Window::kFunctionEditorWindow));
}

void MainApplication::OnNewScene()
{
    if (SQ_SceneListDlg* const scenes = GetSceneListDlg())
        scenes->OnNewScene();
}

void MainApplication::OnUpdateNewScene(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(m_workingDoc && GetSceneListDlg());
}

void MainApplication::RemoveWindow(int id, bool destroy)
{
    if (m_layoutManager && m_layoutManager->HasWindow(id))
        m_layoutManager->RemoveWindows(id, destroy);
}

void MainApplication::ShowHide(QWidget* widget)
{
    ZVS_PanelWindows::ShowHide(widget);
}

void MainApplication::OnMinimizeWindow()
{
    if (QWidget* const active = QApplication::activeWindow())
        if (!QApplication::activePopupWidget())
            active->showMinimized();
}

void MainApplication::OnUpdateMinimizeWindow(GUT_CmdUI* cmdUI)
{
    if (cmdUI)
        cmdUI->SetEnabled(QApplication::activeWindow() && !QApplication::activePopupWidget());
}

void MainApplication::OnBringAllToFront()
{
    // Linux has no process to bring forward: the program's visible windows are raised, the main window last
    // so that it ends up active.
    int raised = 0;
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != m_mainWindow && !(window->windowFlags() & Qt::Popup))
        {
            window->raise();
            ++raised;
        }
    if (m_mainWindow)
    {
        if (m_mainWindow->isMinimized())
            m_mainWindow->showNormal();
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
        ++raised;
    }
    // Windows already in front do not move: the count says the command was carried out.
    ShowStatusBarHint(
        UT_String(raised == 1 ? tr("The main window was brought to the front.")
                              : tr("%1 windows of the program were brought to the front.").arg(raised)));
}
