// The application's panel windows: the side panels built for a document, their workspace windows, and the
// Window-menu housekeeping (show/hide, minimise, bring to front).
#include "CPenStyleEditorDlg.h"
#include "CPropertyBar.h"
#include "CPropertyTabsWindow.h"
#include "GUT_CmdUI.h"
#include "MainApplication.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVS_PanelWindows.h"
#include "ZVS_Window.h"

#include <QCoreApplication>

namespace
{
// Workspace windows of the side panels: object name, id and untranslated title.
struct PanelWindow
{
    char const* name;
    int id;
    char const* title;
};
// The properties bar (docking) and the property tabs window (floating) never exist together; each keeps its
// id.
constexpr PanelWindow kPropertiesBarWindow{"ElementPropertiesWindow", 11,
                                           QT_TRANSLATE_NOOP("MainApplication", "Properties")};
constexpr PanelWindow kPropertyTabsWindow{"ElementPropertiesWindow", 16,
                                          QT_TRANSLATE_NOOP("MainApplication", "Properties")};
constexpr PanelWindow kFontWindow{"FontWindow", 12, QT_TRANSLATE_NOOP("MainApplication", "Text")};
constexpr PanelWindow kPenWindow{"PenWindow", 14, QT_TRANSLATE_NOOP("MainApplication", "Pen")};

char const* const kFontForm = "forms/FUI_FontDlgForm.ui";
char const* const kPenForm = "forms/DUI_PenStyleEditor.ui";
} // namespace

bool MainApplication::IsDockingWorkspace() const
{
    return m_layoutManager && m_layoutManager->IsDockingMode();
}

void MainApplication::CreatePropertyTabsWindow(CPropertyTabsWindow*& window)
{
    if (IsDockingWorkspace())
    {
        window = nullptr;
        return;
    }
    window = new CPropertyTabsWindow(m_mainWindow, kPropertyTabsWindow.name);
    window->SetWorkingDoc(m_workingDoc);
}

void MainApplication::CreatePropertiesWnd(CPropertyBar*& bar)
{
    if (!IsDockingWorkspace())
    {
        bar = nullptr;
        return;
    }
    bar = new CPropertyBar(m_mainWindow, kPropertiesBarWindow.name);
    bar->Initialize(m_workingDoc);
}

void MainApplication::DeletePropertyTabsWindow(CPropertyTabsWindow*& window)
{
    if (window)
    {
        window->SetWorkingDoc(nullptr);
        delete window;
    }
    window = nullptr;
}

void MainApplication::DeletePropertiesWnd(CPropertyBar*& bar)
{
    if (bar)
    {
        bar->Initialize(nullptr);
        delete bar;
    }
    bar = nullptr;
}

void MainApplication::CreateFontWnd(GUT_BasePanelDlg*& panel)
{
    if (!IsDockingWorkspace())
    {
        panel = nullptr;
        return;
    }
    // The text panel follows the text tool, not the document.
    panel = ZVS_PanelWindows::LoadPanel(kFontForm, m_workingDoc, false);
}

void MainApplication::CreatePenWnd(CPenStyleEditorDlg*& panel)
{
    if (!IsDockingWorkspace())
    {
        panel = nullptr;
        return;
    }
    GUT_BasePanelDlg* const loaded = ZVS_PanelWindows::LoadPanel(kPenForm, m_workingDoc, true);
    panel = qobject_cast<CPenStyleEditorDlg*>(loaded);
    if (!panel)
        ZVS_PanelWindows::DeletePanel(loaded);
}

void MainApplication::DeleteFontWnd(GUT_BasePanelDlg*& panel)
{
    delete panel;
    panel = nullptr;
}

void MainApplication::DeletePenWnd(CPenStyleEditorDlg*& panel)
{
    ZVS_PanelWindows::DeletePanel(panel);
    panel = nullptr;
}

void MainApplication::CreatePanelWindows()
{
    CreatePropertyTabsWindow(m_propertyTabsWnd);
    CreatePropertiesWnd(m_propertiesWnd);
    CreateFontWnd(m_fontWnd);
    CreatePenWnd(m_penWnd);
    if (!m_layoutManager)
        return;
    for (auto const& [window, panel] :
         {std::pair<PanelWindow, QWidget*>{kPropertyTabsWindow, m_propertyTabsWnd},
          {kPropertiesBarWindow, m_propertiesWnd},
          {kFontWindow, m_fontWnd},
          {kPenWindow, m_penWnd}})
        if (panel && !m_layoutManager->HasWindow(window.id))
            m_layoutManager->AddWindows(
                new ZVS_Window(UT_String(window.name),
                               UT_String(QCoreApplication::translate("MainApplication", window.title)), panel,
                               WUI_Window::kStandard, window.id));
}

void MainApplication::DeletePanelWindows()
{
    // The workspace windows give their panels back before the panels go.
    RemoveWindow(kPropertyTabsWindow.id, true);
    RemoveWindow(kPropertiesBarWindow.id, true);
    RemoveWindow(kFontWindow.id, true);
    RemoveWindow(kPenWindow.id, true);
    DeletePropertyTabsWindow(m_propertyTabsWnd);
    DeletePropertiesWnd(m_propertiesWnd);
    DeleteFontWnd(m_fontWnd);
    DeletePenWnd(m_penWnd);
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
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (window->isVisible() && window != m_mainWindow)
            window->raise();
    if (m_mainWindow)
    {
        m_mainWindow->raise();
        m_mainWindow->activateWindow();
    }
}
