#pragma once
// One save of a project as one transaction. While the project is written, every new file goes to a temporary
// name beside its final name and every removal, rename and cache-file move is only recorded. Execute then
// carries out the recorded steps in order; when one fails, the steps already done are undone in reverse order
// and the temporary files are removed, so the project folder is left as it was before the save.
//
// A save into a project folder (a journal folder is set) also survives being cut off, by a crash or a kill:
// before the first rename every new file is complete on the disk and the steps are written, flushed, to a
// journal in the folder; the renames follow, then the folder's entries are flushed, and the journal goes
// last. The save is recorded outside the folder (DB_SaveRecord) and its journal carries the record's id:
// RecoverInterruptedSave, called before a project is opened or saved again, finishes the steps of a journal
// that its record proves to be this program's, or without one removes what the record lists as made by
// the cut-off save. A folder without such a record is left exactly as it is.
//
// A save that the file system refuses (a full disk, an I/O error) follows one rule: what is on the disk,
// plus what the next open's recovery does, is exactly the old project or exactly the new one, and Execute's
// answer names which. Before its journal lasts on the disk, a failure takes the journal back and removes
// the temporary files (the old project). From then on nothing that recovery needs is removed: the save
// finishes, or undoes its steps under a journal of the undoing; what it cannot finish (a file renamed away
// that cannot be removed, the journal itself) stays with the journal for the next open.
//
// Shared through SmPtr so that every participant of one save adds to the same log (see CDatabaseManager).
// GUI thread only.

#include "PL_FileSpec.h"
#include "UT_String.h"

#include <cstddef>
#include <list>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class DB_SaveRecord;
class UT_CacheablePtrInterface;

class DB_SaveLog
{
public:
    class Entries
    {
    public:
        class Entry
        {
        public:
            // Only ever held in memory.
            enum Operation : int
            {
                eNewFile = 1,          // temporary file (first) to its final name (second)
                eRename = 3,           // first to the name of second
                eRestoreRemoved = 4,   // renamed-away file (first) back to its former name (second)
                eRemoveAgain = 5,      // first away to a unique "deleted" name
                eRecreateNew = 6,      // withdrawn new file (first) back to the final name (second)
                eWithdrawNew = 7,      // first away to a unique "new" name
                eRemoveFile = 8,       // first away to a unique "deleted" name
                eRemoveFolder = 9,     // as eRemoveFile; a failure leaves the folder and counts as done
                eMoveCachedFile = 10,  // copy first to second unless second exists
                eDeleteCachedFile = 11 // move first to second
            };

            Entry(Operation operation, PL_FileSpec const& first, PL_FileSpec const& second,
                  UT_CacheablePtrInterface* object);

            Operation GetOperation() const { return m_operation; }
            PL_FileSpec const& GetFirstPath() const { return m_first; }
            PL_FileSpec const& GetSecondPath() const { return m_second; }
            UT_CacheablePtrInterface* GetCacheableObject() const { return m_object; }
            bool IsDone() const { return m_done; }
            // Where the step's file goes, once the steps are planned.
            PL_FileSpec const& GetTargetPath() const { return m_target; }

            // Same first path, operation and cacheable object; the second path does not count.
            bool operator==(Entry const& other) const;

        private:
            friend class Entries;

            Operation m_operation;
            PL_FileSpec m_first;
            PL_FileSpec m_second;
            UT_CacheablePtrInterface* m_object;
            PL_FileSpec m_target;
            bool m_done = false;
        };

        using List = std::list<Entry>;

        // False at the first entry whose file this user may not change or remove; the error then names it.
        bool CheckAccess(UT_String& error) const;
        // Performs the steps: every delete-cached-file step first, then, when they all succeeded, the others
        // in order, stopping at the first failure. The inverse of each step that changed something goes to
        // the front of `inverses`, so that list undoes the latest step first. True when every step was done;
        // the error then stays as it was.
        bool Execute(Entries& inverses, UT_String& error);
        // Chooses where every step's file goes, in the order Execute performs them, so that the steps can be
        // written down before any is performed.
        void PlanTargets();
        // Removes the first path of every entry after the first `skip` whose operation leaves a file that is
        // not wanted afterwards (new, restore-removed, re-create-new) and that was not itself performed.
        // A missing file is skipped. False when a file could not be removed (the others still are).
        bool DeleteTemporaryFile(unsigned int skip);

        void Append(Entry const& entry) { m_list.push_back(entry); }
        void Prepend(Entry const& entry) { m_list.push_front(entry); }
        List const& GetList() const { return m_list; }
        bool IsEmpty() const { return m_list.empty(); }
        std::size_t Size() const { return m_list.size(); }
        void Clear() { m_list.clear(); }
        List& GetList() { return m_list; }

    private:
        List m_list;
    };

    DB_SaveLog();
    DB_SaveLog(DB_SaveLog const&) = delete;
    DB_SaveLog& operator=(DB_SaveLog const&) = delete;
    // Performs the steps still listed.
    ~DB_SaveLog();

    // Records the removal of an existing final file, then a new file, and answers the temporary path to which
    // the caller writes it. Asked again for the same final file, answers the same temporary path, so that the
    // last writer wins as with a direct write. An empty path when the final path is refused (see
    // SetRootFolder) or no free temporary name exists; the log is then marked failed.
    PL_FileSpec AddNewFileEntry(PL_FileSpec const& final);
    // When the target exists: records its removal, then the rename, and answers 0. Otherwise records the
    // rename and answers the error number of the existence test. -1 when a path is refused; nothing is
    // recorded then.
    int AddRenameFileEntry(PL_FileSpec const& from, PL_FileSpec const& to);
    // Each records its step unless an equal entry is listed already. False when the path is refused.
    bool AddDeleteFileEntry(PL_FileSpec const& path);
    bool AddDeleteDirectoryEntry(PL_FileSpec const& path);
    // `to` lies in the project; `from` is the cache's own file.
    bool AddMoveCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to,
                                UT_CacheablePtrInterface* object);
    // `from` lies in the project; `to` is the cache's own file.
    bool AddDeleteCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to);

    // Carries out the list; true when every step was done. The list is empty afterwards in every case.
    bool Execute();

    // The message of the step that failed; empty after a successful Execute.
    UT_String const& GetErrorText() const { return m_error; }
    // Set by a participant whose write failed: Execute then only removes the temporary files.
    void SetFailed(bool failed) { m_failed = failed; }
    bool IsFailed() const { return m_failed; }

    // While a root folder is set, every project-side path recorded must lie inside it, given without empty,
    // "." or ".." components; other paths are refused and mark the log failed. Paths reach the log from the
    // scene model, whose names may come from a file: this keeps a save inside its project folder.
    void SetRootFolder(PL_FileSpec const& folder) { m_root = folder; }
    PL_FileSpec const& GetRootFolder() const { return m_root; }
    // True when the path lies inside the root folder as described above (always true without one).
    bool IsInsideRootFolder(PL_FileSpec const& path) const;

    // The project folder whose journal records the steps of the next Execute (none: no journal). Execute
    // forgets it. The save is recorded from now on (the staging folder's record when one stands for the
    // folder); a record that cannot be written fails the save, and so does a journal already in the folder
    // (one recovery did not carry out), which the save never writes over.
    void SetJournalFolder(PL_FileSpec const& folder);

    Entries const& GetEntries() const { return m_entries; }

    // Folders the save made (the project folder, a scene's folders): before the journal is committed, the
    // folder holding each is flushed, so that the new folder, and what is written into it, is found after a
    // power loss. Execute forgets them.
    void AddCreatedFolders(std::vector<std::string> const& folders);

    // Test seam: the step'th step attempted by the next Execute of any log (forward and undoing steps counted
    // together from 0) fails without touching the disk. -1 disarms it; every Execute disarms it when it ends.
    static void FailStepForTesting(int step);
    // The same for several steps, so that undoing can be made to fail as well.
    static void FailStepsForTesting(std::set<int> const& steps);

    // The unique names of temporary, withdrawn and removed files: the path with the extension added, or when
    // that is taken, the path with a number and the extension added ("project.zvp.1.new"). A name is taken
    // when anything (a dangling link included) is there.
    static PL_FileSpec UniqueName(PL_FileSpec const& path, UT_String const& extension);

    // The journal of a save in progress, in the project folder.
    static PL_FileSpec JournalPath(PL_FileSpec const& folder);
    // Finds a save of the project in `folder` that was cut off (or could not finish) and that this program's
    // record names, and brings the folder back to one whole project: with the save's journal the remaining
    // steps are performed, without one what the record lists as made by the save is removed. Files renamed
    // away ("deleted") are never put back. Every step stays inside the folder and follows no link. True when
    // the folder needed nothing or was brought back entirely; otherwise the journal and what it names stay
    // for the next try.
    static bool RecoverInterruptedSave(PL_FileSpec const& folder);

    enum class JournalState
    {
        eNone,      // no journal in the folder
        eForeign,   // a journal that is not this save's (another id, damaged, a link): left as it is
        eFinished,  // the save's journal was carried out and is gone
        eUnfinished // the save's journal could not be carried out entirely: it stays
    };
    // Carries out the journal in `folder` when it is the journal of the save `saveId`.
    static JournalState FinishJournal(PL_FileSpec const& folder, std::string const& saveId);

private:
    bool Refuse();
    // After Execute: a record of its own goes once its journal is gone; kept for recovery otherwise.
    void CloseRecord();
    bool ExecuteSteps();
    // After the steps `performed` (the save's, or their undoing): the files they left unwanted (named by
    // their `inverses`) go, and the journal goes last, once all of that lasts on the disk.
    void Close(PL_FileSpec const& journal, PL_FileSpec const& folder, Entries const& performed,
               Entries& inverses);
    bool IsTakenTemporaryName(PL_FileSpec const& path) const;
    void ClearEntries();

    struct PathHash
    {
        std::size_t operator()(UT_String const& path) const;
    };

    Entries m_entries;
    // The new-file steps by final path (with their temporary paths), the temporary paths they hold and the
    // removal steps' paths, kept with the entries so that a save of thousands of files does not go through
    // the whole list for each one. Only this class appends to the entries and clears them.
    std::unordered_map<UT_String, PL_FileSpec, PathHash> m_newFileByFinal;
    std::unordered_set<UT_String, PathHash> m_newFileTemporaries;
    std::unordered_set<UT_String, PathHash> m_removedFiles;
    std::unordered_set<UT_String, PathHash> m_removedFolders;
    UT_String m_error;
    bool m_failed = false;
    PL_FileSpec m_root;
    PL_FileSpec m_journalFolder;
    std::set<PL_FileSpec> m_createdFolders;
    // The record of the save into the journal folder: its own, or the staging folder's.
    std::unique_ptr<DB_SaveRecord> m_ownRecord;
    DB_SaveRecord* m_record = nullptr;
};
