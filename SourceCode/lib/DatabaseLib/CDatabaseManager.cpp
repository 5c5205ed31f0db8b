#include "CDatabaseManager.h"

#include "DB_BitmapInterface.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "DB_ProjectBody.h"
#include "DB_SaveLog.h"
#include "DB_SaveRecord.h"
#include "DatabaseLibLogging.h"
#include "PL_FileChange.h"
#include "PL_FileSpec.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"
#include "UT_MessageHandler.h"
#include "UT_Translate.h"

#include <QCoreApplication>

#include <cstdio>

namespace
{

// The version written into drawing and page files.
constexpr int kStoredVersion = 68;

SmPtr<DB_SaveLog>& CurrentSaveLog()
{
    static SmPtr<DB_SaveLog> current;
    return current;
}

SmPtr<DB_ErrorLog>& CurrentErrorLog()
{
    static SmPtr<DB_ErrorLog> current;
    return current;
}

// An owning reference to the object of a non-owning one, or a new object that the non-owning one follows.
template <class T> SmPtr<T> Share(SmPtr<T>& current)
{
    SmPtr<T> owner;
    if (current.get())
        owner.Assign(current, true);
    else
    {
        owner = SmPtr<T>(new T);
        current.Assign(owner, false);
    }
    return owner;
}

DB_Exception NamedError(char const* text, PL_FileSpec const& path)
{
    return DB_Exception(UT_FormatMessage(QCoreApplication::translate("QObject", text), path.GetName(true)));
}

DB_Exception AccessError(PL_FileSpec const& path)
{
    return NamedError("Unable to access file %1$S.\n[E1020]", path);
}

void LogRefused(PL_FileSpec const& path)
{
    CDatabaseManager::GetErrorLog()->AddErrorMessage(AccessError(path));
}

// One name of a file directly in its folder: nothing that a path could be made of, no control characters.
bool IsPlainFileName(UT_String const& name)
{
    if (name.empty() || name == UT_String(".") || name == UT_String("..") || !ValidateFileName(name))
        return false;
    for (unsigned short unit : name)
        if (unit < 0x20 || unit == 0x7F)
            return false;
    return true;
}

// Writes a drawing or page file as a new file of the current save log.
void StoreTagged(PL_FileSpec const& path, CPersistentObjBase* object, DB_FileIO::FileType type,
                 DB_ColorContext* palettes, AS_DopeSheetId const& scene)
{
    SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
    try
    {
        PL_FileSpec const temporary = saveLog->AddNewFileEntry(path);
        if (!temporary.IsValid())
            throw AccessError(path);
        DB_FileIO::StoreTaggedFile(temporary, object, type, scene, palettes, kStoredVersion);
    }
    catch (DB_Exception const& e)
    {
        saveLog->SetFailed(true);
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        throw;
    }
    catch (...)
    {
        saveLog->SetFailed(true);
        throw;
    }
}

void LoadTagged(PL_FileSpec const& path, CPersistentObjBase* object, DB_FileIO::FileType type,
                DB_ColorContext* palettes)
{
    try
    {
        DB_FileIO::LoadTaggedFile(path, object, type, palettes);
    }
    catch (DB_Exception const& e)
    {
        CDatabaseManager::GetErrorLog()->AddErrorMessage(e);
        throw;
    }
}

DB_BitmapInterface* BitmapOf(DB_BitmapDrawingInterface* drawing)
{
    return drawing ? drawing->GetStoredBitmap() : nullptr;
}

[[noreturn]] void FailBitmap(char const* text, PL_FileSpec const& path, bool saving)
{
    DB_Exception const error = NamedError(text, path);
    if (saving)
        CDatabaseManager::GetSaveLog()->SetFailed(true);
    CDatabaseManager::GetErrorLog()->AddErrorMessage(error);
    throw error;
}

// Confines the shared save log to the project folder for the time of one project save.
class RootFolderScope
{
public:
    RootFolderScope(DB_SaveLog& log, PL_FileSpec const& folder) : m_log(log), m_previous(log.GetRootFolder())
    {
        m_log.SetRootFolder(folder);
    }
    ~RootFolderScope() { m_log.SetRootFolder(m_previous); }
    RootFolderScope(RootFolderScope const&) = delete;
    RootFolderScope& operator=(RootFolderScope const&) = delete;

private:
    DB_SaveLog& m_log;
    PL_FileSpec m_previous;
};

} // namespace

bool CDatabaseManager::FileExists(PL_FileSpec const& path)
{
    return path.IsValid() && path.TestAccess(false) == 0;
}

SmPtr<DB_SaveLog> CDatabaseManager::GetSaveLog()
{
    return Share(CurrentSaveLog());
}

SmPtr<DB_ErrorLog> CDatabaseManager::GetErrorLog()
{
    return Share(CurrentErrorLog());
}

void CDatabaseManager::AddDeleteFileEntry(PL_FileSpec const& path)
{
    if (!GetSaveLog()->AddDeleteFileEntry(path))
        LogRefused(path);
}

void CDatabaseManager::AddDeleteDirectoryEntry(PL_FileSpec const& path)
{
    if (!GetSaveLog()->AddDeleteDirectoryEntry(path))
        LogRefused(path);
}

void CDatabaseManager::AddDeleteCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to)
{
    if (!GetSaveLog()->AddDeleteCachedFileEntry(from, to))
        LogRefused(from);
}

void CDatabaseManager::AddMoveCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to,
                                              UT_CacheablePtrInterface* object)
{
    if (!GetSaveLog()->AddMoveCachedFileEntry(from, to, object))
        LogRefused(to);
}

void CDatabaseManager::AddRenameEntry(PL_FileSpec const& from, PL_FileSpec const& to)
{
    if (GetSaveLog()->AddRenameFileEntry(from, to) == -1)
        LogRefused(to);
}

bool CDatabaseManager::StoreNewFile(PL_FileSpec const& path, void const* bytes, unsigned long size)
{
    SmPtr<DB_SaveLog> const saveLog = GetSaveLog();
    PL_FileSpec const temporary = saveLog->AddNewFileEntry(path);
    if (!temporary.IsValid())
    {
        LogRefused(path);
        return false;
    }
    try
    {
        DB_File file;
        if (!file.CreateForOutput(temporary))
            throw DB_Exception("Unable to write to file");
        file.Write(bytes, size);
        file.Finish();
        return true;
    }
    catch (DB_Exception const&)
    {
        // The save removes what was written of the file.
        saveLog->SetFailed(true);
        return false;
    }
}

void CDatabaseManager::StoreVectorObj(PL_FileSpec const& path, CPersistentObjBase* drawing,
                                      DB_ColorContext* palettes, AS_DopeSheetId const& scene)
{
    StoreTagged(path, drawing, DB_FileIO::eDrawingFile, palettes, scene);
}

void CDatabaseManager::StorePageObj(PL_FileSpec const& path, CPersistentObjBase* page,
                                    DB_ColorContext* palettes, AS_DopeSheetId const& scene)
{
    StoreTagged(path, page, DB_FileIO::ePageFile, palettes, scene);
}

void CDatabaseManager::LoadVectorObj(PL_FileSpec const& path, CPersistentObjBase* drawing,
                                     DB_ColorContext* palettes)
{
    LoadTagged(path, drawing, DB_FileIO::eDrawingFile, palettes);
}

void CDatabaseManager::LoadPageObj(PL_FileSpec const& path, CPersistentObjBase* page,
                                   DB_ColorContext* palettes)
{
    LoadTagged(path, page, DB_FileIO::ePageFile, palettes);
}

bool CDatabaseManager::StoreBitmapObj(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing)
{
    qCDebug(lcDatabaseLib).noquote() << "CDatabaseManager::StoreBitmapObj" << path.GetFilePath().ToQString();
    DB_BitmapInterface* bitmap = BitmapOf(drawing);
    if (!bitmap || !bitmap->Save(path))
        FailBitmap("Unable to save the image file : %S.\n[E1013]", path, true);
    return true;
}

bool CDatabaseManager::UpdateBitmapPath(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing,
                                        bool flag)
{
    qCDebug(lcDatabaseLib).noquote() << "CDatabaseManager::UpdateBitmapPath"
                                     << path.GetFilePath().ToQString();
    DB_BitmapInterface* bitmap = BitmapOf(drawing);
    if (!bitmap || !bitmap->UpdatePath(path, flag))
        FailBitmap("Unable to save the image file : %S.\n[E1014]", path, true);
    return true;
}

bool CDatabaseManager::LoadBitmapObj(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing)
{
    DB_BitmapInterface* bitmap = BitmapOf(drawing);
    if (!bitmap || !bitmap->Load(path, true, false, UT_String()))
        FailBitmap("Unable to load the image file %S.\n[E1010]", path, false);
    return true;
}

void CDatabaseManager::StoreTemplateRoot(PL_FileSpec const& path, CPersistentObjBase* root)
{
    // A log of its own: the library file is replaced now, and only by a complete file.
    DB_SaveLog log;
    PL_FileSpec const temporary = log.AddNewFileEntry(path);
    if (!temporary.IsValid())
        throw AccessError(path);
    try
    {
        DB_FileIO::StoreDynamicFile(temporary, root, DB_FileIO::eTemplateLibraryFile);
    }
    catch (...)
    {
        log.SetFailed(true);
        log.Execute();
        throw;
    }
    if (!log.Execute())
        throw DB_Exception(log.GetErrorText());
}

CPersistentObjBase* CDatabaseManager::LoadTemplateRootObject(PL_FileSpec const& path)
{
    try
    {
        return DB_FileIO::LoadDynamicFile(path, DB_FileIO::eTemplateLibraryFile);
    }
    catch (DB_Exception const& e)
    {
        GetErrorLog()->AddErrorMessage(e);
        throw;
    }
}

bool CDatabaseManager::LoadAnimationSet(PL_FileSpec const& path, DB_ProjectBody* project)
{
    PL_FileSpec file(path);
    UT_String const extension = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectExtension);
    if (!file.HasExtension(extension))
        file.SetExtension(extension);
    // A save cut off by a crash is finished or undone before anything of the folder is read.
    PL_FileSpec folder(file);
    if (folder.Up() == 0)
        DB_SaveLog::RecoverInterruptedSave(folder);
    try
    {
        DB_FileIO::LoadFile(file, project, DB_FileIO::eProjectFile, nullptr);
    }
    catch (DB_Exception const& e)
    {
        UT_MessageBox(UT_MessageHandler::eError, UT_String(), NamingTheFile(e.GetMessage(), file));
        return false;
    }
    return true;
}

bool CDatabaseManager::CheckAnimationSet(PL_FileSpec const& path, DB_ProjectBody* project, UT_String& message)
{
    PL_FileSpec file(path);
    UT_String const extension = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectExtension);
    if (!file.HasExtension(extension))
        file.SetExtension(extension);
    try
    {
        DB_FileIO::LoadFile(file, project, DB_FileIO::eProjectFile, nullptr);
    }
    catch (DB_Exception const& e)
    {
        message = NamingTheFile(e.GetMessage(), file);
        return false;
    }
    catch (std::exception const&)
    {
        message = NamingTheFile(UT_Translate("Error reading from file.\n[E1018]"), file);
        return false;
    }
    return true;
}

UT_String CDatabaseManager::NamingTheFile(UT_String const& message, PL_FileSpec const& file)
{
    UT_String const path = file.GetFilePath();
    if (path.empty() || message.find(path) != UT_String::npos)
        return message;
    std::size_t const code = message.rfind(UT_String("\n[E"));
    if (code == UT_String::npos)
        return message + UT_String("\n") + path;
    return message.substr(0, code) + UT_String("\n") + path + message.substr(code);
}

PL_FileSpec CDatabaseManager::GetProjectFilePath(PL_FileSpec const& folder, DB_ProjectBody const* project)
{
    UT_String const extension = UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectExtension);
    auto nameWith = [&extension](UT_String const& base)
    { return extension.empty() ? base : base + UT_String(".") + extension; };
    UT_String name = nameWith(UT_String("project"));
    if (project && UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectFileNamedAfterProject))
    {
        // The name comes from the project, which may come from a file: it must stay one name in the folder.
        UT_String const projectName = project->Get_AnimationSet_Name();
        UT_String const named = nameWith(projectName);
        if (!projectName.empty() && IsPlainFileName(named))
            name = named;
    }
    return PL_FileSpec(folder.GetFilePath() + UT_String("/") + name);
}

bool CDatabaseManager::StoreAnimationSet(PL_FileSpec const& folder, DB_ProjectBody* project)
{
    SmPtr<DB_ErrorLog> errorLog = GetErrorLog();
    if (errorLog->GetTitle().empty())
    {
        errorLog->SetTitle(UT_Translate("Error while saving the animation set.\n[E1011]"));
        errorLog->SetShowOnRelease(true);
    }

    // The folders this save makes, from the project folder down, for the save log to flush their parents.
    PL_FolderCreationRecord const created;
    auto readable = [&folder]() { return folder.TestAccess(false) == 0 && folder.IsFolder(); };
    if (!folder.IsValid() || (!readable() && (folder.CreateFolder() != 0 || !readable())))
    {
        errorLog->AddErrorMessage(UT_Translate("Unable to create the project folder.\n[E1012]"));
        return false;
    }

    project->SetRootDirectory(folder);
    SmPtr<DB_SaveLog> saveLog = GetSaveLog();
    // What an earlier save cut off by a crash left goes first, unless this save has begun to write files.
    if (saveLog->GetEntries().IsEmpty())
        DB_SaveLog::RecoverInterruptedSave(folder);
    saveLog->SetJournalFolder(folder);
    if (saveLog->IsFailed())
    {
        // Refused for a journal the save may not replace, or for a record it could not write.
        PL_FileSpec const journal = DB_SaveLog::JournalPath(folder);
        errorLog->AddErrorMessage(UT_FormatMessage(
            QCoreApplication::translate("QObject", "Unable to access file %1$S.\n[E1020]"),
            (journal.EntryExists() ? journal : DB_SaveRecord::RecordFolder()).GetName(true)));
    }
    bool written = true;
    {
        RootFolderScope const confine(*saveLog, folder);
        PL_FileSpec const path = GetProjectFilePath(folder, project);
        try
        {
            PL_FileSpec const temporary = saveLog->AddNewFileEntry(path);
            if (!temporary.IsValid())
                throw AccessError(path);
            DB_FileIO::StoreFile(temporary, project, DB_FileIO::eProjectFile, nullptr);
        }
        catch (DB_Exception const& e)
        {
            saveLog->SetFailed(true);
            errorLog->AddErrorMessage(e);
            written = false;
        }
        catch (...)
        {
            // Whatever stopped the write, the half-written file must never be renamed into place.
            saveLog->SetFailed(true);
            throw;
        }
    }

    // With those its caller made for it: the project folder a Save As made to be filled here.
    saveLog->AddCreatedFolders(PL_FolderCreationRecord::StandingFolders());
    bool result = written && !saveLog->IsFailed();
    // Without another owner the log would execute unseen when released here: execute it now so that its
    // failure reaches the error log and the result.
    if (saveLog.GetOwningCount() == 1 && !saveLog->GetEntries().IsEmpty())
    {
        if (!saveLog->Execute())
        {
            result = false;
            if (!saveLog->GetErrorText().empty())
                errorLog->AddErrorMessage(saveLog->GetErrorText());
        }
    }
    result = result && errorLog->IsEmpty();
    saveLog.Dec();
    errorLog.Dec();
    return result;
}
