#pragma once
// The one door through which the rest of the program reads and writes its stored files: the project file in
// the project folder, the drawing, page and bitmap files that the levels keep beside it, and the template
// library root file. It hands out the shared save log and error log of the save or load in progress.
//
// The classes that are stored here (the project, drawings, pages, bitmaps, template roots) live in libraries
// above this one; they are seen through CPersistentObjBase and the small interfaces DB_ProjectBody and
// DB_BitmapDrawingInterface. GUI thread only.

#include "AS_DopeSheetId.h"
#include "CPersistentObjBase.h"
#include "SmPtr.h"
#include "UT_String.h"

#include <memory>

class DB_ColorContext;
class DB_BitmapDrawingInterface;
class DB_ErrorLog;
class DB_ProjectBody;
class DB_SaveLog;
class PL_FileSpec;
class UT_CacheablePtrInterface;

class CDatabaseManager
{
public:
    CDatabaseManager() = delete;

    // True when the file can be opened for reading.
    static bool FileExists(PL_FileSpec const& path);

    // Owning references to the current logs. When nobody holds one, a new empty log is made; the manager's
    // own reference does not own, so a log lives exactly as long as its callers hold it.
    static SmPtr<DB_SaveLog> GetSaveLog();
    static SmPtr<DB_ErrorLog> GetErrorLog();

    // Forwarded to the current save log. A path the log refuses (outside the project folder being saved) is
    // reported in the current error log and marks the save failed.
    static void AddDeleteFileEntry(PL_FileSpec const& path);
    static void AddDeleteDirectoryEntry(PL_FileSpec const& path);
    static void AddDeleteCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to);
    static void AddMoveCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to,
                                       UT_CacheablePtrInterface* object);
    static void AddRenameEntry(PL_FileSpec const& from, PL_FileSpec const& to);
    // Writes the bytes as a new file of the current save log, complete on the disk: the save puts it in
    // place of the path when it is carried out. False when the path is refused (reported in the error log)
    // or the writing failed; the save is then marked failed, so that no part of the file is ever put in
    // place.
    static bool StoreNewFile(PL_FileSpec const& path, void const* bytes, unsigned long size);

    // Drawing and page files, written as new files of the current save log. A failure is added to the error
    // log, marks the save log failed (so that no half-written file replaces a good one) and is thrown on.
    static void StoreVectorObj(PL_FileSpec const& path, CPersistentObjBase* drawing,
                               DB_ColorContext* palettes, AS_DopeSheetId const& scene);
    static void StorePageObj(PL_FileSpec const& path, CPersistentObjBase* page, DB_ColorContext* palettes,
                             AS_DopeSheetId const& scene);
    // A failure is added to the error log and thrown on.
    static void LoadVectorObj(PL_FileSpec const& path, CPersistentObjBase* drawing,
                              DB_ColorContext* palettes);
    static void LoadPageObj(PL_FileSpec const& path, CPersistentObjBase* page, DB_ColorContext* palettes);

    // The drawing's bitmap saved for, moved to or loaded from the path. True, or a DB_Exception that is also
    // added to the error log (saving failures also mark the save log failed).
    static bool StoreBitmapObj(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing);
    static bool UpdateBitmapPath(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing, bool flag);
    static bool LoadBitmapObj(PL_FileSpec const& path, DB_BitmapDrawingInterface* drawing);

    // Writes a template library file. The file is written under a temporary name and renamed into place only
    // once complete, so a failed write leaves the library file as it was. A DB_Exception is thrown on, not
    // logged.
    static void StoreTemplateRoot(PL_FileSpec const& path, CPersistentObjBase* root);
    // Reads a template library file; the caller owns the object. A DB_Exception is added to the error log and
    // thrown on.
    static CPersistentObjBase* LoadTemplateRootObject(PL_FileSpec const& path);
    // The same, answering null (and discarding the object) when it is not a Root.
    template <class Root> static Root* LoadTemplateRoot(PL_FileSpec const& path)
    {
        std::unique_ptr<CPersistentObjBase> object(LoadTemplateRootObject(path));
        Root* root = dynamic_cast<Root*>(object.get());
        if (root)
            object.release();
        return root;
    }

    // Opens a project file (the project extension is set when missing); a failure is shown in an error box
    // and answers false.
    static bool LoadAnimationSet(PL_FileSpec const& path, DB_ProjectBody* project);
    // Reads a project file into `project` as opening it does, without finishing an interrupted save and
    // without writing anything: false, with the reader's message naming the file, when it cannot be read.
    static bool CheckAnimationSet(PL_FileSpec const& path, DB_ProjectBody* project, UT_String& message);
    // A reader's message with the file it was reading: the path goes before the message's code line.
    static UT_String NamingTheFile(UT_String const& message, PL_FileSpec const& file);
    // Writes the project file into the folder (created when missing) through the current save log. True only
    // when nothing failed and the error log is empty.
    static bool StoreAnimationSet(PL_FileSpec const& folder, DB_ProjectBody* project);
    // The project file of a folder: "project", or the project's name when the configuration says so, with the
    // project extension. A name that is not one plain file name falls back to "project".
    static PL_FileSpec GetProjectFilePath(PL_FileSpec const& folder, DB_ProjectBody const* project);
};
