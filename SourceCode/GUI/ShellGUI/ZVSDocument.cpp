#include "ZVSDocument.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "DB_ErrorLog.h"
#include "DB_SaveLog.h"
#include "DB_SaveRecord.h"
#include "GUT_AdvancedProgress.h"
#include "GUT_CmdUI.h"
#include "GUT_ConfigGUI.h"
#include "GUT_FileDialog.h"
#include "PL_FileChange.h"
#include "RM_CoreResource.h"
#include "RM_CursorManager.h"
#include "SPO_SettingsMgr.h"
#include "SP_ScenePlanningHooks.h"
#include "ShellGUILogging.h"
#include "TB_NodeRegistry.h"
#include "TB_TemplateMgr.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_ProgressLogger.h"
#include "UT_Translate.h"
#include "UT_UndoRedoManager.h"
#include "UT_UnzipMgr.h"
#include "UT_ZipUnzipUtils.h"
#include "ZVS_DocumentHost.h"
#include "ZVS_RecentFileList.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "ZVSDocument";

UT_String CoreString(UT_ConfigCore::StringConfig_t id)
{
    return UT_Config<UT_ConfigCore>::GetConfig(id);
}

UT_String ProjectExtension()
{
    return CoreString(UT_ConfigCore::ProjectExtension);
}

UT_String FolderExtension()
{
    return CoreString(UT_ConfigCore::ProjectFolderExtension);
}

// Save always behaves as Save As (off in this product).
bool SaveIsAlwaysSaveAs()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::SaveAlwaysSaveAs);
}

// The template libraries are opened all at once (off in this product).
bool LoadAllGlobals()
{
    return UT_Config<GUT_ConfigGUI>::GetConfig(GUT_ConfigGUI::LoadAllGlobalTemplates);
}

// The files directly in the folder whose extension is the given one, in the order the file system lists them.
std::vector<PL_FileSpec> FilesWithExtension(PL_FileSpec const& folder, UT_String const& extension)
{
    std::vector<PL_FileSpec> files;
    if (!folder.IsFolder())
        return files;
    for (auto it = folder.begin(); it != folder.end(); ++it)
        if (it->IsFile() && it->HasExtension(extension))
            files.push_back(*it);
    return files;
}

// A project folder stands for the project file inside it: the one named after the folder, else the only
// project file there. False, with the file named after the folder in `given`, when there is neither; a path
// that is no folder is left as it is.
bool ResolveProjectFolder(PL_FileSpec& given, UT_String const& extension)
{
    if (!given.IsFolder())
        return true;
    PL_FileSpec named(given);
    named.Add(given.GetName(false) + UT_String(".") + extension);
    std::vector<PL_FileSpec> const files = FilesWithExtension(given, extension);
    if (named.IsFile())
        given = named;
    else if (files.size() == 1)
        given = files.front();
    else
    {
        given = named;
        return false;
    }
    return true;
}

long ModificationTime(PL_FileSpec const& file)
{
    long changed = 0;
    long modified = 0;
    if (file.GetFileTime(changed, modified) != 0)
        return -1;
    return modified;
}

// True when `inner` is `outer` or lies below it.
bool IsSameOrInside(PL_FileSpec const& inner, PL_FileSpec const& outer)
{
    if (!inner.IsValid() || !outer.IsValid())
        return false;
    UT_String const& path = inner.GetFilePath();
    UT_String const& base = outer.GetFilePath();
    if (path == base)
        return true;
    return path.size() > base.size() && path.compare(0, base.size(), base) == 0 && path[base.size()] == u'/';
}

bool IsEmptyFolder(PL_FileSpec const& folder)
{
    return folder.IsFolder() && folder.begin() == folder.end();
}

// A sibling of `target` that does not exist yet, named after it with a marker and a number.
PL_FileSpec FreeSibling(PL_FileSpec const& target, char const* marker)
{
    PL_FileSpec parent(target);
    parent.Up();
    UT_String const base = target.GetName(false);
    for (int i = 1; i < 10000; ++i)
    {
        PL_FileSpec candidate(parent);
        if (candidate.Add(UT_FormatMessage("%S %s %d", base, marker, i)) != 0)
            return PL_FileSpec();
        candidate.AddExtension(FolderExtension());
        if (!candidate.EntryExists())
            return candidate;
    }
    return PL_FileSpec();
}

// Flushes every file and folder of a copied tree, the files first and each folder after what it holds,
// so that the copy lasts before anything relies on it. 0, or the first error.
int FlushTree(PL_FileSpec const& folder)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> files;
    std::vector<fs::path> folders{fs::path(folder.GetUTF8Path())};
    fs::recursive_directory_iterator it(folders.front(), error);
    for (fs::recursive_directory_iterator const end; !error && it != end; it.increment(error))
    {
        fs::file_type const type = it->symlink_status(error).type();
        if (type == fs::file_type::directory)
            folders.push_back(it->path());
        else if (type == fs::file_type::regular)
            files.push_back(it->path());
    }
    if (error)
        return error.value() != 0 ? error.value() : EIO;
    for (fs::path const& file : files)
        if (int const failed = PL_SyncToDisk(PL_FileSpec(UT_String(QString::fromStdString(file.string())))))
            return failed;
    for (auto inner = folders.rbegin(); inner != folders.rend(); ++inner)
        if (int const failed = PL_SyncToDisk(PL_FileSpec(UT_String(QString::fromStdString(inner->string())))))
            return failed;
    return 0;
}

class ProgressWindow
{
public:
    ProgressWindow(char const* picture, char const* title, char const* text)
    {
        m_progress.Show(QPixmap(RM_CoreResource::RM_GetResourcePath(UT_String(picture)).ToQString()),
                        UT_Translate(title, kTranslationContext), UT_Translate(text, kTranslationContext),
                        UT_Translate("Completed...", kTranslationContext), false);
    }

private:
    GUT_AdvancedProgress m_progress;
};
} // namespace

ZVSDocument::ZVSDocument(QObject* parent, ZVS_DocumentHost* host)
    : WUI_DocumentInterface(parent), m_host(host ? host : dynamic_cast<ZVS_DocumentHost*>(parent))
{
}

ZVSDocument::~ZVSDocument()
{
    if (m_animationSet && m_host)
        m_host->OnCloseDocument();
    AS_GlobalCellIteratorObservable = AS_CellIterator();
    if (CAnimationSetObj::s_pAS == m_animationSet.get())
        CAnimationSetObj::s_pAS = nullptr;
    m_settings.reset();
    m_animationSet.reset();
    TB_TemplateMgr::Clear();
    TB_TemplateMgr::GetInstance()->SetProject(PL_FileSpec(), nullptr);
}

UT_String ZVSDocument::GetProjectName() const
{
    return m_animationSet ? m_animationSet->Get_AnimationSet_Name() : UT_String();
}

void ZVSDocument::CreateModel()
{
    m_settings.reset();
    m_animationSet = std::make_unique<CAnimationSetObj>();
    CAnimationSetObj::s_pAS = m_animationSet.get();
    m_settings = std::make_unique<SPO_SettingsMgr>(m_animationSet.get());
}

void ZVSDocument::InitCellIterator()
{
    // The staging selection follows the project's current scene from now on, and element levels find the
    // pivots of the drawings below them.
    SP_ScenePlanningHooks::Global().Connect(*m_animationSet);
    CDopeSheetObj* const scene = m_animationSet->GetCurrentDopeSheet();
    AS_GlobalCellIteratorObservable =
        AS_CellIterator(scene, scene ? scene->GetSPCompositionOrder() : nullptr);
}

void ZVSDocument::InitDocument()
{
    CreateModel();
    m_animationSet->InitializeEmptyAnim(UT_String(""));
    m_animationSet->Set_AnimationSet_Name(UT_Translate("Untitled", kTranslationContext));
    m_projectFolder = PL_FileSpec();
    m_projectFileName = UT_String();
    m_converted = false;
    m_animationSet->CreateDefaultPalette();
    m_animationSet->CreateDefaultPenStyles();
    InitTemplateManager();
    InitCellIterator();
    if (m_host)
        m_host->OnNewDocument();
}

void ZVSDocument::InitTemplateManager()
{
    // The libraries belong to this project: its folder holds the local one and its undo manager records
    // their changes. Nodes are found through the built-in registry.
    TB_NodeRegistry::SetCurrent(nullptr);
    TB_TemplateMgr::GetInstance()->SetProject(
        m_projectFolder, m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr);
    if (LoadAllGlobals())
    {
        TB_TemplateMgr::GetInstance()->LoadGlobals();
        return;
    }
    TB_TemplateMgr::SetRootNode(UT_Translate("Local", kTranslationContext), true);
    TB_TemplateMgr::SetRootNode(UT_Translate("Global", kTranslationContext), false);
    TB_TemplateMgr::GetInstance()->LoadPreferedGlobals();
}

void ZVSDocument::InitDocument(PL_FileSpec const& file)
{
    ProgressWindow const progress("icons/progress_load.png", "Opening Project",
                                  "Initializing the load process...");

    PL_FileSpec given(file);
    if (!ResolveProjectFolder(given, ProjectExtension()))
    {
        UT_ErrorMessage(
            UT_FormatMessage(UT_Translate("%S could not be found.\nThis file may have been moved, "
                                          "renamed or deleted.\n[E1111]",
                                          kTranslationContext),
                             given.GetFilePath()));
        throw std::runtime_error("cannot open file");
    }

    PL_FileSpec copy(given);
    UT_String const givenExtension = copy.GetExtension();
    if (!ExtractProjectFromConsumerProductFile(copy))
        throw std::runtime_error("invalid consumer application project");
    m_converted = copy != given;

    CreateModel();
    PL_FileSpec parent(copy);
    parent.Up();
    m_animationSet->SetRootDirectory(parent);
    m_animationSet->SetSourceExtension(givenExtension);

    // Only a real project folder becomes the project folder: a bundle of this program's extension, or a
    // folder named after the project file (Walk holding Walk.zvp). A project file lying loose among other
    // files is saved elsewhere on its first save, so that saving never renames or empties a folder the
    // user keeps other things in.
    bool const isBundle = parent.HasExtension(FolderExtension());
    bool const namedAfterFile = parent.GetName(true) == copy.GetName(false);
    if (m_converted)
        m_animationSet->Set_AnimationSet_Name(copy.GetName(false));
    else if (isBundle || namedAfterFile)
        m_animationSet->Set_AnimationSet_Name(parent.GetName(false));
    else
        m_animationSet->Set_AnimationSet_Name(copy.GetName(false));
    m_projectFolder = (!m_converted && (isBundle || namedAfterFile)) ? parent : PL_FileSpec();

    if (!copy.HasExtension(ProjectExtension()))
        copy.SetExtension(ProjectExtension());
    m_projectFileName = m_projectFolder.IsValid() ? copy.GetName(true) : UT_String();

    if (!copy.IsFile())
    {
        UT_ErrorMessage(UT_FormatMessage(
            UT_Translate(
                "%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]",
                kTranslationContext),
            file.GetFilePath()));
        throw std::runtime_error("cannot open file");
    }

    InitTemplateManager();
    UT_UndoRedoManager* const undo = m_animationSet->GetUndoRedoManager();
    undo->OpenUndoMark();
    if (!CDatabaseManager::LoadAnimationSet(copy, m_animationSet.get()))
    {
        undo->CancelUndoMark();
        throw std::runtime_error("cannot open file");
    }
    undo->CloseUndoMark(UT_Translate("color recovery", kTranslationContext));
    undo->ClearAll();
    undo->SetGlobalTemplatesUnmodifiedMarker();
    undo->SetAnimationSetUnmodifiedMarker();
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep,
                               UT_Translate("Finalization and Cleanup...", kTranslationContext));
    if (m_converted)
        m_animationSet->AddDefaultColor();
    InitCellIterator();
}

PL_FileSpec ZVSDocument::ProjectToOpen(PL_FileSpec const& chosen)
{
    // A save of this program cut off in the chosen project folder, or meant to become it, is settled by the
    // storage first; only what the save's own record proves to be its is touched.
    PL_FileSpec projectFolder(chosen);
    bool const fileChosen =
        chosen.HasExtension(ProjectExtension()) && !chosen.HasExtension(FolderExtension());
    if (fileChosen)
        projectFolder.Up();
    PL_FileSpec file(chosen);
    PL_FileSpec finishedAt;
    if (projectFolder.IsValid())
        DB_SaveRecord::SettleInterruptedSaves(
            PL_FileSpec(UT_String(QDir::cleanPath(projectFolder.GetFilePath().ToQString()))), &finishedAt);
    // The folder chosen was a save's, finished now under the project's name: that is where the project is.
    if (finishedAt.IsValid())
    {
        file = finishedAt;
        if (fileChosen)
            file.Add(chosen.GetName(true));
    }
    QFileInfo const info(file.GetFilePath().ToQString());
    if (!info.isDir() || info.suffix() != QStringLiteral("zvpd"))
        return file;
    QDir const folder(info.absoluteFilePath());
    QString const named = folder.filePath(info.completeBaseName() + QStringLiteral(".zvp"));
    if (QFileInfo(named).isFile())
        return PL_FileSpec(UT_String(named));
    QStringList const projects =
        folder.entryList(QStringList(QStringLiteral("*.zvp")), QDir::Files | QDir::Hidden, QDir::Unsorted);
    if (!projects.isEmpty())
        return PL_FileSpec(UT_String(folder.filePath(projects.front())));
    return file;
}

bool ZVSDocument::CheckProjectFile(PL_FileSpec const& file)
{
    PL_FileSpec given(file);
    auto const missing = [](PL_FileSpec const& path)
    {
        UT_ErrorMessage(UT_FormatMessage(
            UT_Translate(
                "%S could not be found.\nThis file may have been moved, renamed or deleted.\n[E1111]",
                kTranslationContext),
            path.GetFilePath()));
        return false;
    };
    if (!ResolveProjectFolder(given, ProjectExtension()))
        return missing(given);
    // Another product's project is unpacked when it is opened; that step reports its own failures.
    if (ItIsConsumerProductProjectFile(given))
        return true;
    PL_FileSpec project(given);
    if (!project.HasExtension(ProjectExtension()))
        project.SetExtension(ProjectExtension());
    if (!project.IsFile())
        return missing(file);
    PL_FileSpec folder(project);
    folder.Up();

    UT_String message;
    bool readable = false;
    CAnimationSetObj* const open = CAnimationSetObj::s_pAS;
    try
    {
        CAnimationSetObj aside;
        aside.SetRootDirectory(folder);
        aside.SetSourceExtension(given.GetExtension());
        // What the reader asks of "the project" while it reads is asked of the one being read.
        CAnimationSetObj::s_pAS = &aside;
        readable = CDatabaseManager::CheckAnimationSet(project, &aside, message);
        CAnimationSetObj::s_pAS = open;
    }
    catch (std::exception const&)
    {
        readable = false;
        message = CDatabaseManager::NamingTheFile(
            UT_Translate("Error reading from file.\n[E1018]", kTranslationContext), project);
    }
    CAnimationSetObj::s_pAS = open;
    if (!readable)
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), message);
    return readable;
}

bool ZVSDocument::ExtractProjectFromConsumerProductFile(PL_FileSpec& file)
{
    if (!ItIsConsumerProductProjectFile(file))
        return true;
    UT_String folderPath;
    try
    {
        folderPath = UT_UnzipMgr::GetInstance()->GetUnzipDir(file.GetFilePath(), true);
    }
    catch (std::exception const& e)
    {
        qCWarning(lcShellGUI) << "Cannot unpack" << file.GetFilePath().ToQString() << e.what();
        return false;
    }
    while (!folderPath.empty() && folderPath.back() == u'/')
        folderPath.pop_back();
    if (folderPath.empty())
        return false;
    PL_FileSpec const folder(folderPath);
    UT_String const extension = file.GetExtension();

    // The unpacker keeps its working copy of the archive in the folder under a name of the archive's kind;
    // it is the container, not a project, and never a candidate.
    UT_String const workingCopy(UT_ZipUnzipUtils::kWorkingCopyName);
    std::vector<PL_FileSpec> candidates;
    for (PL_FileSpec const& candidate : FilesWithExtension(folder, extension))
        if (candidate.GetName(true) != workingCopy)
            candidates.push_back(candidate);

    PL_FileSpec kept;
    long keptTime = -1;
    for (PL_FileSpec const& candidate : candidates)
    {
        long const time = ModificationTime(candidate);
        if (!kept.IsFile() || keptTime < time)
        {
            kept = candidate;
            keptTime = time;
        }
    }
    for (PL_FileSpec const& candidate : candidates)
        if (candidate != kept)
            candidate.Delete();

    if (!kept.IsValid() || !kept.IsFile() || kept.TestAccess(false) != 0)
        return false;
    PL_FileSpec target(kept);
    target.SetExtension(ProjectExtension());
    if (!target.IsFile() || target.TestAccess(false) != 0)
    {
        if (kept.Rename(target.GetName(true)) != 0)
            return false;
    }
    file = target;
    return true;
}

bool ZVSDocument::IsDocumentDirty() const
{
    return m_animationSet && m_animationSet->IsSomethingModified();
}

bool ZVSDocument::save()
{
    if (m_projectFolder.IsValid() && !SaveIsAlwaysSaveAs())
        return DoFileSave(true, true, false);
    // The real result: a cancelled or failed Save As leaves the project unsaved, and whoever closes the
    // project after this must know.
    return saveAs();
}

void ZVSDocument::updateSave(GUT_CmdUI* cmdUI) const
{
    if (cmdUI)
        cmdUI->SetEnabled(IsDocumentDirty());
}

bool ZVSDocument::DoFileSave(bool saveGlobalLibrary, bool saveProject, bool force)
{
    TB_TemplateMgr* const templates = TB_TemplateMgr::GetInstance();
    bool const hasBrowser = m_host && m_host->HasTemplateBrowser();
    bool const projectPart =
        saveProject && (force || (m_animationSet && m_animationSet->IsSomethingModified()));
    bool const templatesPart = hasBrowser && saveProject && (force || templates->IsSomethingModified());
    UT_UndoRedoManager* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    bool const globalPart =
        hasBrowser && saveGlobalLibrary &&
        (force || templates->AreGlobalsTemplateModified() || (undo && undo->IsModified(true)));

    if (!m_holdMarks)
        m_marks = SavedMarks();
    std::list<UT_String> projectMessages;
    std::list<UT_String> globalMessages;
    bool projectResult = true;
    bool templatesResult = true;
    bool globalResult = true;
    {
        ProgressWindow const progress("icons/progress_save.png", "Saving Project",
                                      "Initializing the save process...");
        GUT_WaitCursor const busy;
        SmPtr<DB_ErrorLog> errorLog = CDatabaseManager::GetErrorLog();
        if (errorLog->GetTitle().empty())
            errorLog->SetTitle(UT_Translate("Error while saving.", kTranslationContext));

        if (projectPart)
        {
            projectResult = SaveAnimationSet(force);
            // What the project file's writing reported belongs to the project's messages.
            for (UT_String const& message : errorLog->GetMessageList())
                projectMessages.push_back(message);
            errorLog->Clear();
        }
        UT_ProgressLogger::LogStep(UT_ProgressLogger::eMainStep,
                                   UT_Translate("Finalization and Cleanup...", kTranslationContext));

        {
            SmPtr<DB_SaveLog> saveLog = CDatabaseManager::GetSaveLog();
            if (templatesPart)
            {
                templatesResult = SaveProjectTemplates(saveLog, errorLog);
                for (UT_String const& message : errorLog->GetMessageList())
                    projectMessages.push_back(message);
                errorLog->Clear();
            }
        }
        {
            SmPtr<DB_SaveLog> saveLog = CDatabaseManager::GetSaveLog();
            if (globalPart)
            {
                globalResult = SaveGlobalTemplates(saveLog, errorLog);
                for (UT_String const& message : errorLog->GetMessageList())
                    globalMessages.push_back(message);
                errorLog->Clear();
            }
        }
    }
    qCDebug(lcShellGUI) << "===========Animation Set Saved: " << projectResult;
    qCDebug(lcShellGUI) << "===========Project Templates Saved: " << templatesResult;
    qCDebug(lcShellGUI) << "===========Global Library Saved: " << globalResult;

    bool success = false;
    if (saveProject && !saveGlobalLibrary)
        success = projectResult && templatesResult;
    else if (saveProject && saveGlobalLibrary)
        success = projectResult && templatesResult && globalResult;
    else if (saveGlobalLibrary)
        success = globalResult;

    bool const projectSaved = projectResult && templatesResult;
    // A project whose file or libraries could not be written is not saved: it stays modified, so that
    // nothing tells the user it is kept and the next save writes it all again.
    m_marks.project = m_marks.project && projectSaved;
    if (success)
    {
        qCDebug(lcShellGUI) << "===========Save Operation Succeeded!";
        m_marks.global = globalPart;
        m_marks.local = saveProject && (projectPart || templatesPart);
        // Both marks follow a successful save. Without this, a project saved with no global library part (a
        // Save As, or no library browser) still counted as changed and asked again before closing; changes of
        // the global library itself stay known to the library's own flags.
        m_marks.templatesMarker = saveProject && undo;
    }
    if (!m_holdMarks)
        ApplySavedMarks();
    if (success)
        return true;
    qCDebug(lcShellGUI) << "===========Save Operation Failed!";

    UT_String headline;
    if (saveProject && !saveGlobalLibrary)
        headline = UT_Translate("There was an error while saving the project.\nThe project was not saved.",
                                kTranslationContext);
    else if (saveProject && saveGlobalLibrary)
    {
        if (projectSaved && !globalResult)
            headline = UT_Translate(
                "The project was saved successfully,\nbut there was an error while saving the global "
                "library.\nThe global library was not saved.",
                kTranslationContext);
        else if (!projectSaved && globalResult)
            headline = UT_Translate(
                "The global library was saved successfully,\nbut there was an error while saving the "
                "project.\nThe project was not saved.",
                kTranslationContext);
        else
            headline = UT_Translate("There was an error while saving the project and the glogal library.",
                                    kTranslationContext);
    }
    else if (saveGlobalLibrary)
        headline = UT_Translate(
            "There was an error while saving the global library.\nThe global library was not saved.",
            kTranslationContext);
    else
        headline = UT_Translate("There was an error while saving.", kTranslationContext);

    UT_String text = headline;
    if (projectMessages.empty() || globalMessages.empty())
    {
        UT_String details;
        for (auto const* list : {&projectMessages, &globalMessages})
            for (UT_String const& message : *list)
                details = UT_FormatMessage("%S \n%S", details, message);
        if (!details.empty())
            text = UT_FormatMessage("%S \n%S", headline, details);
    }
    UT_MessageBox(UT_MessageHandler::eError, UT_Translate("Error while saving", kTranslationContext), text);
    return false;
}

bool ZVSDocument::SaveAnimationSet(bool force)
{
    if (!m_animationSet)
        return false;
    if (force || m_animationSet->IsSomethingModified())
    {
        if (!m_projectFolder.IsValid())
            return false;
        UT_String const folderExtension = FolderExtension();
        if (!m_projectFolder.HasExtension(folderExtension))
        {
            UT_String const newName = m_projectFolder.GetName(true) + UT_String(".") + folderExtension;
            PL_FileSpec renamed(m_projectFolder);
            renamed.Up();
            renamed.Add(newName);
            if (renamed.EntryExists() || m_projectFolder.Rename(newName) != 0)
            {
                CDatabaseManager::GetErrorLog()->AddErrorMessage(UT_FormatMessage(
                    UT_Translate("The folder \"%S\" could not be renamed to \"%S\".", kTranslationContext),
                    m_projectFolder.GetDisplayFilePath(false), newName));
                return false;
            }
            m_projectFolder = renamed;
            TB_TemplateMgr::GetInstance()->SetProject(m_projectFolder, m_animationSet->GetUndoRedoManager());
            // The new name lasts only once the folder holding it does; the project's file is not written
            // into a folder whose name a power loss could take back.
            PL_FileSpec holder(renamed);
            if (holder.Up() != 0 || PL_SyncToDisk(holder) != 0)
            {
                CDatabaseManager::GetErrorLog()->AddErrorMessage(UT_FormatMessage(
                    QCoreApplication::translate("QObject", "Unable to access file %1$S.\n[E1020]"),
                    holder.GetName(true)));
                return false;
            }
        }
        if (!m_projectFolder.IsBundle())
            m_projectFolder.MakeBundle();
        if (!force && !UpgradeWantedOrNotNeeded())
            return false;
        if (!CDatabaseManager::StoreAnimationSet(m_projectFolder, m_animationSet.get()))
            return false;
        // A project renamed (its folder renamed by the user, say) is written under its new name; the file it
        // was read from goes, and no other: a second project file beside it is a copy the user keeps.
        PL_FileSpec const written =
            CDatabaseManager::GetProjectFilePath(m_projectFolder, m_animationSet.get());
        if (!m_projectFileName.empty() && m_projectFileName != written.GetName(true))
        {
            PL_FileSpec previous(m_projectFolder);
            previous.Add(m_projectFileName);
            if (previous.IsFile())
                previous.Delete();
        }
        m_projectFileName = written.GetName(true);
    }
    // Marked saved once the whole save is known to have kept it (DoFileSave, or a Save As once its folder
    // has its name).
    m_marks.project = true;
    // The views' part of the project is saved with every save, changed or not: a light table changes
    // nothing the project file holds.
    if (m_host && m_projectFolder.IsValid())
        m_host->SaveProjectViewState(m_projectFolder);
    return true;
}

bool ZVSDocument::SaveProjectTemplates(SmPtr<DB_SaveLog>& saveLog, SmPtr<DB_ErrorLog>& errorLog)
{
    TB_TemplateMgr::SaveTemplates(false, true, true);
    if (saveLog->Execute() && errorLog->IsEmpty())
    {
        ZVS_RecentFileList* const recent = m_host ? m_host->GetRecentFileList() : nullptr;
        // A folder a Save As writes into is listed under its final name once it has it, never under the
        // name it has meanwhile: cut off there, the list would keep a name the finished save no longer has.
        if (recent && m_animationSet && !DB_SaveRecord::StandingFor(m_projectFolder))
        {
            PL_FileSpec projectFile(m_projectFolder);
            projectFile.Add(m_animationSet->Get_AnimationSet_Name() + UT_String(".") + ProjectExtension());
            recent->Add(projectFile);
        }
        m_converted = false;
        return true;
    }
    if (!saveLog->GetErrorText().empty())
        errorLog->AddErrorMessage(saveLog->GetErrorText());
    return false;
}

bool ZVSDocument::SaveGlobalTemplates(SmPtr<DB_SaveLog>& saveLog, SmPtr<DB_ErrorLog>& errorLog)
{
    TB_TemplateMgr::SaveTemplates(true, false, true);
    if (saveLog->Execute() && errorLog->IsEmpty())
        return true;
    if (!saveLog->GetErrorText().empty())
        errorLog->AddErrorMessage(saveLog->GetErrorText());
    return false;
}

bool ZVSDocument::UpgradeWantedOrNotNeeded() const
{
    UT_String const version = UT_Config<UT_ConfigCore>::GetInstance()
                                  ? UT_Config<UT_ConfigCore>::GetInstance()->GetVersionText()
                                  : UT_String();
    if (m_converted)
    {
        UT_MessageBox(
            UT_MessageHandler::eInfo, UT_String(),
            UT_FormatMessage(
                UT_Translate("Saving the project will convert the animation to version %S of Zorvane "
                             "Studio.\nThe original file will remain unchanged.",
                             kTranslationContext),
                version));
        return true;
    }
    if (m_animationSet && m_animationSet->GetLoadedVersion() <= 67)
    {
        int const answer = UT_MessageBox(
            UT_MessageHandler::eInfo, UT_String(),
            UT_FormatMessage(
                UT_Translate("Saving the project will convert the animation to version %S of "
                             "Zorvane Studio.\nOnce converted, you will not be able to open this "
                             "project in a previous version of Zorvane Studio.\nDo you want to "
                             "continue?",
                             kTranslationContext),
                version),
            UT_Translate("Yes", kTranslationContext), UT_Translate("No", kTranslationContext));
        return answer == 1;
    }
    return true;
}

PL_FileSpec ZVSDocument::AskSaveAsDestination()
{
    QWidget* const window = m_host ? m_host->GetMainWindowWidget() : nullptr;
    if (window)
        window->setEnabled(false);
    PL_FileSpec documents;
    documents.InitUserDocumentsFolder();
    PL_FileSpec const chosen = GUT_FileDialog::GetSaveAsFileName(
        documents, GetProjectName(), UT_Translate("All Files (*.*)", kTranslationContext), UT_String(),
        nullptr, "OpenSaveDoc", UT_Translate("Save As", kTranslationContext));
    if (window)
        window->setEnabled(true);
    return chosen;
}

bool ZVSDocument::saveAs()
{
    if (!m_animationSet)
        return false;
    // Declining the conversion is a cancel: nothing is written, so the project is not saved.
    if (!UpgradeWantedOrNotNeeded())
        return false;
    PL_FileSpec const destination = AskSaveAsDestination();
    if (!destination.IsValid())
        return false;
    return SaveAsTo(destination);
}

bool ZVSDocument::SaveAsTo(PL_FileSpec destination)
{
    if (!m_animationSet || !destination.IsValid())
        return false;
    GUT_WaitCursor const busy;
    UT_String const folderExtension = FolderExtension();
    if (!destination.HasExtension(folderExtension))
        destination.AddExtension(folderExtension);
    UT_String const title = UT_Translate("Save As", kTranslationContext);
    PL_FileSpec const currentRoot = m_animationSet->GetRootDirectory();

    bool const exists = destination.EntryExists();
    // Saving onto the project's own folder is a save in place, once confirmed below.
    if (destination != m_projectFolder)
    {
        // A destination that holds the project would be replaced by a copy of itself; one inside the
        // project's folder would be copied into itself.
        if (IsSameOrInside(currentRoot, destination) || IsSameOrInside(m_projectFolder, destination))
        {
            UT_MessageBox(
                UT_MessageHandler::eInfo, title,
                UT_FormatMessage(
                    UT_Translate("The destination \"%S\" holds the current project.\nChoose another place "
                                 "to save the project.",
                                 kTranslationContext),
                    destination.GetDisplayFilePath(false)));
            return false;
        }
        if (IsSameOrInside(destination, currentRoot) ||
            (m_projectFolder.IsValid() && IsSameOrInside(destination, m_projectFolder)))
        {
            UT_MessageBox(
                UT_MessageHandler::eInfo, title,
                UT_FormatMessage(
                    UT_Translate("The destination \"%S\" lies inside the folder of the current project.\n"
                                 "Choose a place outside it to save the project.",
                                 kTranslationContext),
                    destination.GetDisplayFilePath(false)));
            return false;
        }
    }
    if (exists && destination.IsFolder() && !IsEmptyFolder(destination))
    {
        int const answer = UT_MessageBox(
            UT_MessageHandler::eWarning, title,
            UT_FormatMessage(
                UT_Translate("Destination \"%S\" already exists.\n\nDo you want to overwrite it?",
                             kTranslationContext),
                destination.GetDisplayFilePath(false)),
            UT_Translate("Yes", kTranslationContext), UT_Translate("No", kTranslationContext));
        if (answer != 1)
        {
            UT_MessageBox(UT_MessageHandler::eInfo, title,
                          UT_Translate("Save As operation cancelled.", kTranslationContext));
            return false;
        }
        if (destination == m_projectFolder)
            return DoFileSave(true, true, true);
    }

    // Everything is written into a new sibling first; the destination is replaced only after the whole save
    // succeeded, so a failure leaves both the destination and the current project as they were.
    // The folders made for it, the sibling itself among them, are the save's as those it makes: each is a
    // name in its parent, flushed before the save's journal is committed.
    PL_FolderCreationRecord const made;
    // The staging folder is recorded by the storage before it is made: only that record lets a recovery
    // finish or clear it after a crash.
    int stagingError = 0;
    std::unique_ptr<DB_SaveRecord> const record =
        (exists && !destination.IsFolder()) ? nullptr
                                            : DB_SaveRecord::MakeStagingFolder(destination, stagingError);
    PL_FileSpec const staging = record ? record->GetFolder() : PL_FileSpec();
    if (!record)
    {
        UT_MessageBox(UT_MessageHandler::eInfo, title,
                      UT_FormatMessage(UT_Translate("Could not create destination directory \"%S\".\n[E1117]",
                                                    kTranslationContext),
                                       destination.GetDisplayFilePath(false)));
        return false;
    }
    UT_String const name = destination.GetName(false);
    Place const before = CurrentPlace();
    // Saved there only once the folder has its name: until then nothing is marked saved.
    m_marks = SavedMarks();
    m_holdMarks = true;
    bool const staged = SaveIntoStagingFolder(staging, name);
    m_holdMarks = false;
    if (!staged)
    {
        m_marks = SavedMarks();
        record->Abandon();
        return false;
    }

    ZVS_RecentFileList* const recent = m_host ? m_host->GetRecentFileList() : nullptr;

    // Swap the saved folder in. Until its new name lasts the project is not saved there: a failed step gives
    // back what was, as every other step of the save does, and the user reads the storage's words.
    PL_FileSpec backup;
    bool swapped = false;
    if (destination.EntryExists())
    {
        backup = FreeSibling(destination, "replaced");
        if (backup.IsValid() && destination.Rename(backup.GetName(true)) == 0)
        {
            swapped = staging.Rename(destination.GetName(true)) == 0;
            if (!swapped)
                backup.Rename(destination.GetName(true));
        }
    }
    else
        swapped = staging.Rename(destination.GetName(true)) == 0;

    UT_String failure;
    bool stagingLeft = !swapped;
    if (!swapped)
        failure = UT_FormatMessage(
            QCoreApplication::translate("QObject", "Unable to rename %1$S to %2$S.\n[E1019]"),
            staging.GetName(true), destination.GetName(true));
    else
    {
        // The new name lasts only once the folder holding it does.
        PL_FileSpec holder(destination);
        if (holder.Up() != 0 || PL_SyncToDisk(holder) != 0)
        {
            failure = UT_FormatMessage(
                QCoreApplication::translate("QObject", "Unable to access file %1$S.\n[E1020]"),
                holder.GetName(true));
            // Given back as it was: the destination's former content under its name.
            stagingLeft =
                destination.Rename(staging.GetName(true)) == 0 &&
                (!backup.IsValid() || !backup.EntryExists() || backup.Rename(destination.GetName(true)) == 0);
        }
    }
    if (!failure.empty())
    {
        m_marks = SavedMarks();
        if (stagingLeft)
            record->Abandon();
        else
            record->Remove();
        ReturnTo(before);
        UT_MessageBox(
            UT_MessageHandler::eError, UT_Translate("Error while saving", kTranslationContext),
            UT_FormatMessage("%S \n%S",
                             UT_Translate("There was an error while saving the project.\nThe project "
                                          "was not saved.",
                                          kTranslationContext),
                             failure));
        return false;
    }
    // The folder has its name: nothing is left for a recovery to do.
    record->Remove();
    ApplySavedMarks();
    if (backup.IsValid())
        backup.Delete();
    m_projectFolder = destination;
    m_animationSet->SetRootDirectory(destination);
    TB_TemplateMgr::GetInstance()->SetProject(destination, m_animationSet->GetUndoRedoManager());
    if (recent)
    {
        PL_FileSpec projectFile(destination);
        projectFile.Add(name + UT_String(".") + ProjectExtension());
        recent->Add(projectFile);
    }
    if (m_host)
        m_host->SetupMainWindowTitle();
    return true;
}

void ZVSDocument::ApplySavedMarks()
{
    SavedMarks const marks = m_marks;
    m_marks = SavedMarks();
    TB_TemplateMgr* const templates = TB_TemplateMgr::GetInstance();
    if (marks.project && m_animationSet)
        m_animationSet->SaveWasSuccessfull();
    if (marks.global)
        templates->SaveWasSuccessfull(true, false);
    if (marks.local)
        templates->SaveWasSuccessfull(false, true);
    if (marks.templatesMarker && m_animationSet)
        m_animationSet->GetUndoRedoManager()->SetGlobalTemplatesUnmodifiedMarker();
}

ZVSDocument::Place ZVSDocument::CurrentPlace() const
{
    return Place{m_projectFolder, m_animationSet->GetRootDirectory(), m_animationSet->Get_AnimationSet_Name(),
                 m_converted, m_projectFileName};
}

void ZVSDocument::ReturnTo(Place const& place)
{
    m_projectFolder = place.folder;
    m_animationSet->Set_AnimationSet_Name(place.name);
    m_animationSet->SetRootDirectory(place.root);
    m_converted = place.converted;
    m_projectFileName = place.fileName;
    TB_TemplateMgr::GetInstance()->SetProject(place.folder, m_animationSet->GetUndoRedoManager());
}

bool ZVSDocument::SaveIntoStagingFolder(PL_FileSpec const& staging, UT_String const& name)
{
    Place const before = CurrentPlace();
    PL_FileSpec const oldRoot = before.root;

    if (oldRoot.IsValid() && oldRoot.IsFolder())
    {
        if (!PL_FileSpec::copyDirectoryContent(oldRoot, staging, nullptr))
        {
            UT_MessageBox(UT_MessageHandler::eWarning, UT_Translate("Save As", kTranslationContext),
                          UT_FormatMessage(
                              UT_Translate("The project could not be copied to \"%S\".\nThe project was not "
                                           "saved.",
                                           kTranslationContext),
                              staging.GetDisplayFilePath(false)));
            return false;
        }
        // The project file is written anew under the new name; the copies of project files are not the
        // project's.
        for (PL_FileSpec const& copied : FilesWithExtension(staging, ProjectExtension()))
            copied.Delete();
        // The copy is the new project's as much as what the save writes: it lasts before the save's journal
        // is committed, as the save's own files do.
        if (FlushTree(staging) != 0)
        {
            UT_MessageBox(UT_MessageHandler::eWarning, UT_Translate("Save As", kTranslationContext),
                          UT_FormatMessage(
                              UT_Translate("The project could not be copied to \"%S\".\nThe project was not "
                                           "saved.",
                                           kTranslationContext),
                              staging.GetDisplayFilePath(false)));
            return false;
        }
    }

    m_projectFolder = staging;
    // Nothing in the new folder is a project file this document wrote yet.
    m_projectFileName = UT_String();
    m_animationSet->Set_AnimationSet_Name(name);
    TB_TemplateMgr::GetInstance()->SetProject(staging, m_animationSet->GetUndoRedoManager());
    if (DoFileSave(true, true, true))
        return true;
    ReturnTo(before);
    return false;
}

bool ZVSDocument::CanCloseDocument(bool quitting)
{
    TB_TemplateMgr* const templates = TB_TemplateMgr::GetInstance();
    if (!IsDocumentDirty() && !templates->AreGlobalsTemplateModified())
        return true;
    UT_String const name = GetProjectName();
    int const answer = UT_AskSaveChange(quitting, name, UT_String(""));
    if (answer == 1)
        return m_projectFolder.IsValid() ? DoFileSave(true, true, false) : saveAs();
    if (answer != 2)
        return false;
    if (!templates->AreGlobalsTemplateModified())
        return true;
    int const again = UT_AskSaveChange(quitting, name,
                                       UT_Translate("Save changes to global library ?", kTranslationContext));
    if (again == 0)
        return false;
    if (again == 1 && templates->IsSomethingModified())
        return DoFileSave(true, false, false);
    return true;
}

void ZVSDocument::undo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Undo();
}

void ZVSDocument::redo()
{
    if (m_animationSet)
        m_animationSet->GetUndoRedoManager()->Redo();
}

void ZVSDocument::updateUndo(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    UT_UndoRedoManager const* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsUndoListEmpty())
    {
        cmdUI->SetText(UT_Translate("&Undo", kTranslationContext));
        cmdUI->SetEnabled(false);
        return;
    }
    cmdUI->SetText(UT_FormatMessage(UT_Translate("&Undo %S", kTranslationContext), undo->GetUndoLabel()));
}

void ZVSDocument::updateRedo(GUT_CmdUI* cmdUI) const
{
    if (!cmdUI)
        return;
    UT_UndoRedoManager const* const undo = m_animationSet ? m_animationSet->GetUndoRedoManager() : nullptr;
    if (!undo || undo->IsRedoListEmpty())
    {
        cmdUI->SetText(UT_Translate("&Redo", kTranslationContext));
        cmdUI->SetEnabled(false);
        return;
    }
    cmdUI->SetText(UT_FormatMessage(UT_Translate("&Redo %S", kTranslationContext), undo->GetRedoLabel()));
}
