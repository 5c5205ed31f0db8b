#pragma once
// The program's own record of a save under way, kept outside the project in the program's data folder. A
// recovery after a crash acts only on what such a record proves to be this program's: a folder whose record,
// identity (device and inode, never through a link) and journal (which carries the record's save id) agree.
// Any other folder, whatever its name or what it holds, is the user's and is never touched.
//
// Two kinds of save are recorded:
// - a save into an existing folder (a project saved in place): recorded by the save log from the moment it is
//   given its journal folder until its journal is gone;
// - a save into a staging folder: a new folder "<name> saving <n>.<extension>" beside the destination, which
//   takes the destination's name once the project is saved in it (a first save, Save As). It is recorded
//   before the folder is made, and the record goes once the folder has its name.
// While a record stands, every file and folder created inside its folder is listed in it before it is made,
// so that clearing a save that never committed removes what it made and nothing else. The saving process
// holds the record locked (flock) as long as it runs: another running copy of the program never finishes or
// clears a save that is still being made.
//
// GUI thread only, as saves are.

#include "PL_FileSpec.h"
#include "UT_String.h"

#include <memory>
#include <string>
#include <vector>

class DB_SaveRecord
{
public:
    enum class Kind
    {
        eInPlace,
        eStaging
    };

    DB_SaveRecord(DB_SaveRecord const&) = delete;
    DB_SaveRecord& operator=(DB_SaveRecord const&) = delete;
    // Unlocks. The record stays on the disk unless Remove was called: a save that is not over is for the next
    // recovery.
    ~DB_SaveRecord();

    // Records a save into an existing folder (not a link); null, with the error number, when that fails.
    static std::unique_ptr<DB_SaveRecord> BeginInPlace(PL_FileSpec const& folder, int& error);
    // Makes a staging folder for a save meant to become `destination` (a folder path with the extension):
    // a free sibling "<name> saving <n>.<extension>", recorded before it is made. Null, with the error number
    // (refused record, folder that cannot be made), when that fails: nothing is left then.
    static std::unique_ptr<DB_SaveRecord> MakeStagingFolder(PL_FileSpec const& destination, int& error);

    Kind GetKind() const { return m_kind; }
    PL_FileSpec const& GetFolder() const { return m_folder; }
    PL_FileSpec const& GetDestination() const { return m_destination; }
    // 32 hexadecimal digits, random, written into every journal of the save.
    std::string const& GetSaveId() const { return m_id; }

    // The save's journal lasts on the disk: from now on the save is the new project's, finished by recovery.
    int NoteCommitted();
    // The save is over (its folder took its name, or its journal is gone): the record goes.
    void Remove();
    // A save that failed: what it made in its folder goes (deepest first, folders only when empty, nothing
    // followed through a link), the staging folder itself when empty, then the record.
    void Abandon();

    // The record standing in this process for a save into `folder`, or null.
    static DB_SaveRecord* StandingFor(PL_FileSpec const& folder);

    // Finishes or clears every interrupted save recorded whose process is gone; given a path, only the saves
    // into that folder or meant to become it. A committed staging folder is finished and takes its
    // destination's name when that is free (it stays where it is, a whole project, otherwise); one that never
    // committed loses what its save made. Returns false when a save of that path could not be settled
    // (its record stays for the next try) or is still being made by a running process. `finishedAt`, when
    // given, receives the destination a staging folder given as `only` was renamed to.
    static bool SettleInterruptedSaves(PL_FileSpec const& only = PL_FileSpec(),
                                       PL_FileSpec* finishedAt = nullptr);

    // Where the records are kept.
    static PL_FileSpec RecordFolder();
    // Test seam: another folder for the records (empty: the program's own again).
    static void SetRecordFolderForTesting(PL_FileSpec const& folder);

private:
    DB_SaveRecord(Kind kind, PL_FileSpec const& folder, PL_FileSpec const& destination);
    int Write();
    int Append(std::string const& line, bool lasting);
    int NoteIdentity();
    int NoteMade(std::string const& path);
    static int OnCreating(std::string const& path);

    Kind m_kind;
    PL_FileSpec m_folder;
    PL_FileSpec m_destination;
    std::string m_id;
    std::string m_recordPath;
    int m_descriptor = -1;
    std::vector<std::string> m_made;
    bool m_removed = false;
};
