// The commands that create, open and close the one working document, and the main window's title.
#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetNotif.h"
#include "CAnimationSetObj.h"
#include "CUI_ColorPickerCtrl.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_FileDialog.h"
#include "GUT_IdleTimeValidator.h"
#include "GUT_NullTarget.h"
#include "MainApplication.h"
#include "PR_Preferences.h"
#include "SU_ProjectWizard.h"
#include "ShellGUILogging.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_TemplateMgr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_ConfigStrings.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "ZVSDocument.h"
#include "ZVS_DesktopOpener.h"
#include "ZVS_NewProjectDlg.h"
#include "ZVS_RecentFileList.h"
#include "ZVS_WebAddress.h"

#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <exception>
#include <memory>

namespace
{
bool ModalOrPopupActive()
{
    return QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

} // namespace

void MainApplication::BusyCursor(bool busy)
{
    if (m_mainWindow)
        m_mainWindow->setCursor(busy ? Qt::WaitCursor : Qt::ArrowCursor);
}

void MainApplication::HideStartPage()
{
    if (!m_startPage)
        return;
    m_startPage->hide();
    m_startPage->setParent(nullptr);
    // Nothing shows a hidden start page again: the next one is made anew. Its pictures, widgets and window
    // surface go once the event that hid it (often one of the page's own signals) has ended.
    m_startPage->deleteLater();
    if (m_welcomeScreen)
        m_welcomeScreen->deleteLater();
    // A page shown again comes after a project: its picture is decoded then rather than kept all along.
    SU_ProjectWizard::DropKeptPicture();
}

void MainApplication::DeleteDocument(WUI_DocumentInterface* document)
{
    // The document's destructor detaches the views through OnCloseDocument while its project still exists.
    delete document;
    if (m_workingDoc == document)
        m_workingDoc = nullptr;
    GUT_NullTarget::SetActiveDocument(nullptr);
    ClearStatusBar();
}

void MainApplication::MakeNewDocument(UT_String const& name, int frameRate, int width, int height)
{
    m_workingDoc = CreateDocument(this);
    m_workingDoc->InitDocument();
    if (CAnimationSetObj* const project = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr)
    {
        project->SettingsChanged(frameRate, width, height);
        project->Set_AnimationSet_Name(name);
    }
    SetupMainWindowTitle();
}

void MainApplication::DropFailedNewDocument(std::exception const& error)
{
    qCWarning(lcShellGUI) << "the new project failed:" << error.what();
    if (m_workingDoc)
        DeleteDocument(m_workingDoc);
    m_workingDoc = nullptr;
    SetupMainWindowTitle();
}

bool MainApplication::CloseWorkingDoc(bool quitting)
{
    if (!m_workingDoc)
        return true;
    if (!m_workingDoc->CanCloseDocument(quitting))
        return false;
    DeleteDocument(m_workingDoc);
    m_workingDoc = nullptr;
    SetupMainWindowTitle();
    return true;
}

void MainApplication::OnCloseDocument()
{
    if (!m_workingDoc)
        return;
    m_keptLightTable.clear();
    // The arrangement of the windows is kept while they still show it.
    if (m_layoutManager)
        m_layoutManager->KeepActualArrangement();
    // The capture dialog observes the project that goes.
    m_imageAcquisition.reset();
    // The colour picker edits colours of the document that goes.
    CUI_ColorPickerCtrl::GetInstance()->Hide();
    CloseEditors();
    if (m_layoutManager)
    {
        m_layoutManager->ClosingApplication();
        m_layoutManager->DeleteToolBars();
    }
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
    if (CAnimationSetObj* const project = m_workingDoc->GetAnimationSet())
        if (AS_DopeSheetNotifProxy* const proxy = project->GetDopeSheetNotifProxy())
            proxy->RemoveObserver(this);
    m_workingDoc = nullptr;
    GUT_NullTarget::SetActiveDocument(nullptr);
}

void MainApplication::InitFor(PL_FileSpec const& /*file*/) {}

void MainApplication::KeepLightTableOf(WUI_DocumentInterface const* document)
{
    m_keptLightTable.clear();
    auto const* const project = dynamic_cast<ZVSDocument const*>(document);
    if (!project || !project->GetProjectFolder().IsValid())
        return;
    QString const folder = project->GetProjectFolder().GetFilePath().ToQString();
    // A damaged file leaves the light table empty, as a project without one has it.
    if (!DS_LightTableFile::Read(folder, m_keptLightTable))
        qCWarning(lcShellGUI) << "the light table of" << folder << "cannot be read; it starts empty";
}

ZVS_NewProjectDlgInterface* MainApplication::CreateNewProjectDlg(QWidget* parent)
{
    return new ZVS_NewProjectDlg(parent);
}

// ---- New
// ---------------------------------------------------------------------------------------------------

void MainApplication::OnFileNew()
{
    QTimer::singleShot(0, this, &MainApplication::OnFileNewIndirect);
}

void MainApplication::OnFileNewIndirect()
{
    try
    {
        if (!CloseWorkingDoc(false))
            return;
        m_workingDoc = CreateDocument(this);
        m_workingDoc->InitDocument();
    }
    catch (std::exception const& error)
    {
        qCWarning(lcShellGUI) << "the new project failed:" << error.what();
        if (m_workingDoc)
            DeleteDocument(m_workingDoc);
        m_workingDoc = nullptr;
        SetupMainWindowTitle();
    }
}

void MainApplication::OnFileNewWizard()
{
    QTimer::singleShot(0, this, &MainApplication::OnFileNewWizardIndirect);
}

void MainApplication::OnStartingFileNewWizard()
{
    BuildMenus();
    QTimer::singleShot(0, this, &MainApplication::OnFileNewWizardIndirect);
}

void MainApplication::OnFileNewWizardIndirect()
{
    if (ModalOrPopupActive())
        return;
    try
    {
        std::unique_ptr<ZVS_NewProjectDlgInterface> dialog;
        if (UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::NewProjectDialog))
        {
            dialog.reset(CreateNewProjectDlg(m_mainWindow));
            if (!dialog || dialog->Execute() != 1)
                return;
        }
        if (!CloseWorkingDoc(false))
            return;
        BusyCursor(true);
        UT_String name;
        int frameRate = 0;
        int width = 0;
        int height = 0;
        if (dialog)
            dialog->GetNewProjectParams(name, frameRate, width, height);
        else
        {
            PR_Preferences const* const preferences = PR_Preferences::GetInstance();
            name = UT_String(tr("Untitled"));
            frameRate = static_cast<int>(preferences->GetAnimFrameRate());
            width = preferences->GetAnimCameraWidth();
            height = preferences->GetAnimCameraHeight();
        }
        dialog.reset();
        MakeNewDocument(name, frameRate, width, height);
    }
    catch (std::exception const& error)
    {
        DropFailedNewDocument(error);
    }
    BusyCursor(false);
}

// ---- Open
// --------------------------------------------------------------------------------------------------

void MainApplication::OnFileOpen()
{
    QTimer::singleShot(0, this, &MainApplication::OnFileOpenIndirect);
}

void MainApplication::OnFileOpenIndirect()
{
    UT_String const filter = UT_FormatMessage(
        UT_String(QCoreApplication::translate(
            "UT_ConfigStrings",
            UT_Config<UT_ConfigStrings>::GetConfig(UT_ConfigStrings::OpenDocumentsFilter).utf8().c_str())),
        GetTitle());
    PL_FileSpec const documents(
        UT_String(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));
    std::vector<PL_FileSpec> const chosen =
        GUT_FileDialog::GetOpenFileName(false, documents, filter, m_mainWindow, "OpenSaveDoc", UT_String());
    if (chosen.empty() || !chosen.front().IsValid())
        return;
    InitFor(chosen.front());
    m_fileToOpen = chosen.front();
    HideStartPage();
    BusyCursor(true);
    QTimer::singleShot(0, this, &MainApplication::OnFileOpenRegistered);
}

void MainApplication::OnFileOpenRegistered()
{
    HideStartPage();
    PL_FileSpec const file = m_fileToOpen;
    m_fileToOpen = PL_FileSpec();
    if (file.IsValid())
        fileOpen(file);
}

void MainApplication::fileOpen(PL_FileSpec const& file)
{
    // A file that cannot be opened leaves the open project as it is: it is read aside first.
    PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(file);
    // The project that is open already is only brought forward: opening it again would ask to save it and
    // read it anew, and nothing of its folder is for another open to change.
    if (IsTheOpenProject(toLoad))
    {
        if (m_mainWindow)
        {
            m_mainWindow->raise();
            m_mainWindow->activateWindow();
        }
        BusyCursor(false);
        return;
    }
    if (!ZVSDocument::CheckProjectFile(toLoad))
    {
        if (m_recentFiles)
            if (long const index = m_recentFiles->GetFileSpecIndex(file); index >= 0)
                m_recentFiles->Remove(static_cast<unsigned long>(index));
        if (!m_workingDoc)
            QTimer::singleShot(0, this, &MainApplication::OnOpenProjectWizard);
        BusyCursor(false);
        return;
    }
    bool closed = false;
    try
    {
        closed = CloseWorkingDoc(false);
    }
    catch (std::exception const& error)
    {
        qCWarning(lcShellGUI) << "closing the document failed:" << error.what();
    }
    if (closed)
    {
        WUI_DocumentInterface* document = nullptr;
        try
        {
            document = CreateDocument(this);
            document->InitDocument(toLoad);
            m_workingDoc = document;
            KeepLightTableOf(document);
            OnNewDocument();
            if (m_recentFiles)
                m_recentFiles->Add(toLoad);
        }
        catch (std::exception const& error)
        {
            qCWarning(lcShellGUI) << "opening" << file.GetFilePath().ToQString() << "failed:" << error.what();
            if (m_recentFiles)
            {
                long const index = m_recentFiles->GetFileSpecIndex(file);
                if (index >= 0)
                    m_recentFiles->Remove(static_cast<unsigned long>(index));
            }
            m_workingDoc = document;
            if (document)
                DeleteDocument(document);
            m_workingDoc = nullptr;
            SetupMainWindowTitle();
            QTimer::singleShot(0, this, &MainApplication::OnOpenProjectWizard);
        }
    }
    BusyCursor(false);
}

bool MainApplication::IsTheOpenProject(PL_FileSpec const& file) const
{
    CAnimationSetObj const* const project = m_workingDoc ? m_workingDoc->GetAnimationSet() : nullptr;
    if (!project || !file.IsValid())
        return false;
    PL_FileSpec const root = project->GetRootDirectory();
    if (!root.IsValid())
        return false;
    // A project folder holds one project: a project file in the open project's folder is that project.
    QFileInfo const chosen(file.GetFilePath().ToQString());
    QString const folder = QFileInfo(chosen.absolutePath()).canonicalFilePath();
    return chosen.isFile() && !folder.isEmpty() &&
           folder == QFileInfo(root.GetFilePath().ToQString()).canonicalFilePath();
}

void MainApplication::OpenRecent(int index)
{
    if (!m_recentFiles || index < 0)
        return;
    // A project whose first save was cut off is found under its name once the storage has finished that save.
    PL_FileSpec const chosen = m_recentFiles->GetFileSpec(static_cast<unsigned long>(index));
    if (!chosen.IsValid())
        return;
    PL_FileSpec const file = ZVSDocument::ProjectToOpen(chosen);
    QFileInfo const info(file.GetFilePath().ToQString());
    if (!file.IsValid() || !info.exists() || !info.isReadable())
        return;
    // The project is closed (or kept) when the file has been read aside.
    m_fileToOpen = file;
    HideStartPage();
    BusyCursor(true);
    QTimer::singleShot(0, this, &MainApplication::OnFileOpenRegistered);
}

void MainApplication::OpenLastDocuement()
{
    OpenRecent(0);
}

// ---- Close
// -------------------------------------------------------------------------------------------------

void MainApplication::OnFileClose()
{
    if (!m_workingDoc)
        return;
    if (!CloseWorkingDoc(false))
        return;
    WriteRecentFiles();
    QTimer::singleShot(0, this, &MainApplication::OnOpenProjectWizard);
}

void MainApplication::OnUpdateFileClose(GUT_CmdUI* state)
{
    if (state)
        state->SetEnabled(m_workingDoc != nullptr);
}

void MainApplication::OnSwitchFileFormat() {}

// ---- Template libraries
// ------------------------------------------------------------------------------------

void MainApplication::OnSaveGlobalTemplates()
{
    if (GetTemplateBrowserPtr() && m_workingDoc)
        (void)m_workingDoc->DoFileSave(true, false, false);
}

void MainApplication::OnUpdateSaveGlobalTemplates(GUT_CmdUI* state)
{
    if (state)
        state->SetEnabled(GetTemplateBrowserPtr() != nullptr &&
                          TB_TemplateMgr::GetInstance()->AreGlobalsTemplateModified());
}

void MainApplication::OnReloadZVSTemplates()
{
    // The library panel reloads its built-in templates itself.
    QWidget* const frame = GetTemplateBrowserPtr();
    if (!frame)
        return;
    PL_FileSpec const file{TB_LeftTreeCtrl::DefaultLibraryPath()};
    QMetaObject::invokeMethod(frame, "ReloadZVSTemplates");
    if (TB_TemplateMgr::GetInstance()->IsRootNodeLoaded(file))
        ShowStatusBarHint(UT_String(
            tr("The built-in templates were opened again from %1.").arg(file.GetFilePath().ToQString())));
    else
        ShowStatusBarHint(UT_String(
            tr("The built-in templates could not be opened from %1.").arg(file.GetFilePath().ToQString())));
}

void MainApplication::OnUpdateReloadZVSTemplates(GUT_CmdUI* state)
{
    // Without the library panel there is nothing to reload into, and while the built-in library is open (it
    // is read-only, so it holds what its files hold) there is nothing to reload: the command is not shown as
    // if it worked.
    if (state)
        state->SetEnabled(GetTemplateBrowserPtr() != nullptr &&
                          !TB_TemplateMgr::GetInstance()->IsRootNodeLoaded(
                              PL_FileSpec(TB_LeftTreeCtrl::DefaultLibraryPath())));
}

// ---- Title and outside files
// -------------------------------------------------------------------------------

UT_String MainApplication::GetTitle() const
{
    UT_ConfigCore const* const core = UT_Config<UT_ConfigCore>::GetInstance();
    return core ? core->BuildProductNameTextForDisplay() : UT_String();
}

void MainApplication::SetupMainWindowTitle()
{
    UT_String name;
    if (m_workingDoc)
        if (CAnimationSetObj const* const project = m_workingDoc->GetAnimationSet())
            name = project->Get_AnimationSet_Name();
    if (!m_mainWindow)
        return;
    if (!m_layoutManager || m_layoutManager->IsDockingMode())
    {
        QString title = GetTitle().ToQString();
        if (!name.empty())
            title += QStringLiteral(" - ") + name.ToQString();
        m_mainWindow->setWindowTitle(title);
    }
}

void MainApplication::ShowURL(UT_String const& url, bool localFile)
{
    // The opener reports in the status bar what became of the address.
    (void)OpenURL(url, localFile);
}

bool MainApplication::OpenURL(UT_String const& url, bool localFile)
{
    QString address = url.ToQString();
    if (!localFile)
        return ZVS_WebAddress::Open(address);
    return ZVS_DesktopOpener::Open(QUrl::fromLocalFile(address), address);
}

void MainApplication::OpenExternFile(PL_FileSpec const& file)
{
    QString const path = file.GetFilePath().ToQString();
    (void)ZVS_DesktopOpener::Open(QUrl::fromLocalFile(path), path);
}

void MainApplication::resetPageFormat() {}
