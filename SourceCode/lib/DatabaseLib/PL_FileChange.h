#pragma once
// The calls that make a save last: flushing a file's or a folder's entries to the disk, and one place that
// every call of ours changing a file during a save passes first. A test counts those calls there, and either
// stops the process before any one of them (to show that a save cut off at any point leaves the old project
// or the new one) or makes one of them fail as a full or failing disk would (to show that a save the file
// system refuses does the same and answers which of the two it left).

#include <functional>
#include <string>
#include <vector>

class PL_FileSpec;

// What a save is about to do to a file or folder.
enum class PL_FileCall
{
    eCreate,       // a file opened for writing
    eCreateFolder, // a folder made
    eWrite,        // the first bytes written to a file opened for writing
    eFlush,        // a file's buffered bytes handed to the file system
    eSyncFile,     // a file's bytes made to last on the disk
    eSyncFolder,   // a folder's entries made to last on the disk
    eClose,        // a written file closed
    eRename,
    eCopy,
    eRemove
};

// Announces a call about to be made. 0, or the error number a test asks the call to fail with: the caller
// then fails as the system call would have, without making it.
[[nodiscard]] int PL_BeforeFileChange(PL_FileCall call);
// The same, naming the file or folder the call is about (its target, for a rename).
[[nodiscard]] int PL_BeforeFileChange(PL_FileCall call, std::string const& path);

// "create", "create folder", "write", "flush", "sync file", "sync folder", "close", "rename", "copy",
// "remove".
char const* PL_FileCallName(PL_FileCall call);

// Test seam: called with the number (from 1) and the kind of every call announced from now on; its answer is
// what PL_BeforeFileChange answers. Empty stops it.
using PL_FileChangeWatcher = std::function<int(unsigned long number, PL_FileCall call)>;
void PL_SetFileChangeWatcherForTesting(PL_FileChangeWatcher watcher);
// While the watcher runs: the path the announced call names, or an empty text when its caller named none.
std::string const& PL_AnnouncedPathForTesting();

// The folders made (by PL_FileSpec::CreateFolder) while a record stands, in the order made, for a save to
// flush the folders that hold them: a new folder's name lasts only once the entries of its parent do. Records
// may nest; each sees the folders made in its lifetime. GUI thread only, as saves are.
class PL_FolderCreationRecord
{
public:
    PL_FolderCreationRecord();
    ~PL_FolderCreationRecord();
    PL_FolderCreationRecord(PL_FolderCreationRecord const&) = delete;
    PL_FolderCreationRecord& operator=(PL_FolderCreationRecord const&) = delete;

    std::vector<std::string> const& Folders() const { return m_folders; }
    // The folders made while the outermost standing record stands (it sees those of every record inside it),
    // empty when none stands. A save takes these: the folders its caller made for it to fill, such as a new
    // project's folder, must last with those the save made itself.
    static std::vector<std::string> const& StandingFolders();
    // Called by the folder maker for every folder it made.
    static void Note(std::string const& path);

private:
    PL_FolderCreationRecord* m_outer;
    std::vector<std::string> m_folders;
};

// Test seam and record hook: told the path of every file or folder our calls are about to create (a file
// opened for writing, a copy's target, a folder made), before it is created. A non-zero answer is the error
// the creation then fails with, without being made. A save's record lists what the save makes this way, so
// that clearing a save that never finished takes what it made and nothing else. Empty stops it.
using PL_CreationListener = std::function<int(std::string const& path)>;
void PL_SetCreationListener(PL_CreationListener listener);
// 0, or the listener's answer.
[[nodiscard]] int PL_BeforeCreating(std::string const& path);

// Pushes the file's bytes (or a folder's entries) to the disk: 0 or the error number.
int PL_SyncToDisk(PL_FileSpec const& item);
// The same for an open descriptor of a file.
int PL_SyncToDisk(int descriptor);
