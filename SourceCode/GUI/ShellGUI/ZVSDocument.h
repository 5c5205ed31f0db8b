#pragma once
// The open project: owns the project model and its scene-planning settings, knows the project folder on
// disk, and builds, opens, saves (with the template libraries), saves as, and asks before closing. Projects
// of the sibling products are zip containers; they are unpacked into the per-user temporary folder and count
// as converted until they are first saved as a project folder of this program.

#include "PL_FileSpec.h"
#include "SmPtr.h"
#include "UT_String.h"
#include "WUI_DocumentInterface.h"

#include <memory>

class DB_ErrorLog;
class DB_SaveLog;
class ZVS_DocumentHost;

class ZVSDocument : public WUI_DocumentInterface
{
    Q_OBJECT
public:
    // The host is the parent when that implements ZVS_DocumentHost, unless one is given.
    explicit ZVSDocument(QObject* parent, ZVS_DocumentHost* host = nullptr);
    ~ZVSDocument() override;

    void InitDocument() override;
    // Throws std::runtime_error when the project cannot be opened.
    void InitDocument(PL_FileSpec const& file) override;
    CAnimationSetObj* GetAnimationSet() override { return m_animationSet.get(); }
    CAnimationSetObj const* GetAnimationSet() const override { return m_animationSet.get(); }
    SPO_SettingsMgr* GetSPOSettingMgr() override { return m_settings.get(); }
    bool DoFileSave(bool saveGlobalLibrary, bool saveProject, bool force) override;
    bool CanCloseDocument(bool quitting) override;
    bool IsDocumentDirty() const override;

    // A consumer-product file is replaced by the project file unpacked from it; other files stay. False when
    // the archive cannot be unpacked or holds no usable file of its extension.
    static bool ExtractProjectFromConsumerProductFile(PL_FileSpec& file);
    // Whether `file` (a project file or a project folder) can be opened: it is read aside, nothing of the
    // open project or of the file's folder changes. False after telling the user why, naming the file.
    static bool CheckProjectFile(PL_FileSpec const& file);
    // The file to open for a path the user chose (from the recent files, the Open dialog, the start page or
    // the command line): a project folder stands for the project file inside it, the one named after the
    // folder first, else the first project file found; anything else is itself. A save of this program cut
    // off in that folder, or meant to become it, is settled by the storage first (DB_SaveRecord): the
    // document never renames, sweeps or removes anything itself.
    static PL_FileSpec ProjectToOpen(PL_FileSpec const& chosen);

    bool SaveAnimationSet(bool force);
    bool SaveProjectTemplates(SmPtr<DB_SaveLog>& saveLog, SmPtr<DB_ErrorLog>& errorLog);
    bool SaveGlobalTemplates(SmPtr<DB_SaveLog>& saveLog, SmPtr<DB_ErrorLog>& errorLog);
    // False only when the user declines converting the project.
    bool UpgradeWantedOrNotNeeded() const;
    void InitTemplateManager();

    // Everything of Save As after the destination was chosen.
    bool SaveAsTo(PL_FileSpec destination);

    // Empty for a project never saved here, a converted project and a project file opened from a folder
    // that is not its project folder.
    PL_FileSpec const& GetProjectFolder() const { return m_projectFolder; }
    bool IsConverted() const { return m_converted; }
    UT_String GetProjectName() const;
    void SetHost(ZVS_DocumentHost* host) { m_host = host; }

public slots:
    bool save() override;
    void updateSave(GUT_CmdUI* cmdUI) const override;
    bool saveAs() override;
    void undo() override;
    void updateUndo(GUT_CmdUI* cmdUI) const override;
    void redo() override;
    void updateRedo(GUT_CmdUI* cmdUI) const override;

protected:
    // Asks the user where to save; an empty file spec when cancelled.
    virtual PL_FileSpec AskSaveAsDestination();

private:
    void CreateModel();
    void InitCellIterator();
    bool SaveIntoStagingFolder(PL_FileSpec const& staging, UT_String const& name);
    // Where the project is saved and under which name, to go back to when a Save As fails.
    struct Place
    {
        PL_FileSpec folder;
        PL_FileSpec root;
        UT_String name;
        bool converted = false;
        UT_String fileName;
    };
    Place CurrentPlace() const;
    void ReturnTo(Place const& place);
    // What the save under way has kept, to be marked saved once the save is done: at the end of a save, or,
    // for a Save As, once its folder has its name.
    struct SavedMarks
    {
        bool project = false;
        bool global = false;
        bool local = false;
        bool templatesMarker = false;
    };
    void ApplySavedMarks();
    SavedMarks m_marks;
    bool m_holdMarks = false;

    std::unique_ptr<CAnimationSetObj> m_animationSet;
    std::unique_ptr<SPO_SettingsMgr> m_settings;
    PL_FileSpec m_projectFolder;
    // The project file in the project folder that this document was read from or last wrote: the one file a
    // save may replace when the project's name changed. Any other project file beside it is the user's.
    UT_String m_projectFileName;
    bool m_converted = false;
    ZVS_DocumentHost* m_host = nullptr;
};
