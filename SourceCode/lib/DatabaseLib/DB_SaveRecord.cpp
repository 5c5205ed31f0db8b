#include "DB_SaveRecord.h"

#include "DB_SaveLog.h"
#include "PL_FileChange.h"
#include "PL_LastError.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "UT_FormatMessage.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace save_record
{
namespace
{

constexpr char kSignature[] = "Zorvane Studio save record 1";
constexpr char kRecordExtension[] = ".record";

PL_FileSpec& RecordFolderOverride()
{
    static PL_FileSpec folder;
    return folder;
}

std::vector<DB_SaveRecord*>& Standing()
{
    static std::vector<DB_SaveRecord*> records;
    return records;
}

std::string NewSaveId()
{
    std::random_device device;
    std::string id;
    char const* const digits = "0123456789abcdef";
    for (int i = 0; i < 4; ++i)
    {
        unsigned int const word = device();
        for (int shift = 28; shift >= 0; shift -= 4)
            id.push_back(digits[(word >> shift) & 0xF]);
    }
    return id;
}

bool IsSaveId(std::string const& text)
{
    return text.size() == 32 &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// A path as one line of the record: percent-encoded, so that no name can add a line.
std::string Encode(std::string const& path)
{
    return QByteArray::fromStdString(path).toPercentEncoding("/").toStdString();
}

std::string Decode(std::string const& text)
{
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(text)).toStdString();
}

// A relative path of plain components: nothing empty, ".", ".." or outside.
bool IsPlainRelative(std::string const& path)
{
    if (path.empty() || path.front() == '/')
        return false;
    std::size_t begin = 0;
    while (begin <= path.size())
    {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        std::string const component = path.substr(begin, end - begin);
        if (component.empty() || component == "." || component == ".." ||
            component.find('\0') != std::string::npos)
            return false;
        begin = end + 1;
    }
    return true;
}

std::string ParentOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string NameOf(std::string const& path)
{
    std::size_t const slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int WriteAll(int descriptor, std::string const& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        ssize_t const written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written < 0)
        {
            if (errno == EINTR)
                continue;
            return PL_LastError();
        }
        done += static_cast<std::size_t>(written);
    }
    return 0;
}

struct Parsed
{
    std::string id;
    DB_SaveRecord::Kind kind = DB_SaveRecord::Kind::eInPlace;
    std::string folder;
    std::string destination;
    bool hasIdentity = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::vector<std::string> made;
    bool committed = false;
};

// False for anything that is not a whole record of ours. A line cut short by a crash (the last one, without
// its line feed) is dropped: a made note is written whole before its creation, so a cut one was never
// followed by it, and read as given it could name another file (a prefix of the name meant).
bool Parse(std::string const& text, Parsed& record)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kSignature)
        return false;
    bool folderSeen = false;
    bool kindSeen = false;
    std::size_t consumed = line.size() + 1;
    while (std::getline(in, line))
    {
        bool const whole = consumed + line.size() < text.size() && text[consumed + line.size()] == '\n';
        consumed += line.size() + 1;
        std::size_t const space = line.find(' ');
        std::string const key = line.substr(0, space);
        std::string const value = space == std::string::npos ? std::string() : line.substr(space + 1);
        if (!whole)
            break;
        if (key == "id" && IsSaveId(value))
            record.id = value;
        else if (key == "kind" && (value == "staging" || value == "in-place"))
        {
            record.kind = value == "staging" ? DB_SaveRecord::Kind::eStaging : DB_SaveRecord::Kind::eInPlace;
            kindSeen = true;
        }
        else if (key == "folder" && !value.empty())
        {
            record.folder = Decode(value);
            folderSeen = !record.folder.empty() && record.folder.front() == '/';
        }
        else if (key == "destination")
            record.destination = Decode(value);
        else if (key == "identity")
        {
            std::istringstream numbers(value);
            numbers >> record.device >> record.inode;
            record.hasIdentity = !numbers.fail();
        }
        else if (key == "made")
        {
            std::string const made = Decode(value);
            if (!IsPlainRelative(made))
                return false;
            record.made.push_back(made);
        }
        else if (key == "committed" && value.empty())
            record.committed = true;
        else
            return false;
    }
    return !record.id.empty() && folderSeen && kindSeen;
}

bool ReadWhole(int descriptor, std::string& text)
{
    text.clear();
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return false;
    char buffer[4096];
    for (;;)
    {
        ssize_t const got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        text.append(buffer, static_cast<std::size_t>(got));
        // A record lists what one save made; far more than any save makes is not a record of ours.
        if (text.size() > (64u << 20))
            return false;
    }
}

// Opens the folder below `directory` named by `relative`'s components, none followed through a link; -1
// when a component is missing or no folder.
int OpenBelow(int directory, std::string const& relative)
{
    int current = ::dup(directory);
    std::size_t begin = 0;
    while (current >= 0 && begin < relative.size())
    {
        std::size_t end = relative.find('/', begin);
        if (end == std::string::npos)
            end = relative.size();
        std::string const component = relative.substr(begin, end - begin);
        int const next =
            ::openat(current, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(current);
        current = next;
        begin = end + 1;
    }
    return current;
}

bool SameIdentity(struct stat const& info, unsigned long long device, unsigned long long inode)
{
    return static_cast<unsigned long long>(info.st_dev) == device &&
           static_cast<unsigned long long>(info.st_ino) == inode;
}

bool IsEmptyFolder(int directory)
{
    int const copy = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0)
        return false;
    DIR* const stream = ::fdopendir(copy);
    if (!stream)
    {
        ::close(copy);
        return false;
    }
    bool empty = true;
    while (dirent const* entry = ::readdir(stream))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
        {
            empty = false;
            break;
        }
    ::closedir(stream);
    return empty;
}

// Removes what a save made below the folder open as `directory`: files as files, folders only when empty,
// the deepest first, and never anything reached through a link. What is not there, or is something else
// now, stays. True when every entry is gone.
bool RemoveMade(int directory, std::vector<std::string> made)
{
    std::sort(made.begin(), made.end(),
              [](std::string const& a, std::string const& b)
              {
                  auto const depth = [](std::string const& path)
                  { return std::count(path.begin(), path.end(), '/'); };
                  return depth(a) != depth(b) ? depth(a) > depth(b) : a > b;
              });
    made.erase(std::unique(made.begin(), made.end()), made.end());
    bool gone = true;
    for (std::string const& path : made)
    {
        int const holder =
            OpenBelow(directory, path.find('/') == std::string::npos ? std::string() : ParentOf(path));
        if (holder < 0)
            continue;
        std::string const name = NameOf(path);
        struct stat info;
        if (::fstatat(holder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0)
        {
            int flags = -1;
            if (S_ISREG(info.st_mode))
                flags = 0;
            else if (S_ISDIR(info.st_mode))
                flags = AT_REMOVEDIR;
            if (flags < 0 || PL_BeforeFileChange(PL_FileCall::eRemove) != 0 ||
                ::unlinkat(holder, name.c_str(), flags) != 0)
                gone = false;
        }
        ::close(holder);
    }
    return gone;
}

// The folder of the records, when it is a folder of this user's and no link: records are only written
// there and read from there, as a record read tells what may be removed or renamed. 0, or the error number.
int CheckRecordFolder(std::string const& path)
{
    int const folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return errno == ELOOP ? ENOTDIR : PL_LastError();
    struct stat info;
    int error = ::fstat(folder, &info) == 0 ? 0 : PL_LastError();
    if (error == 0 && info.st_uid != ::geteuid())
        error = EACCES;
    // Private to the user: it names where the user's projects are.
    if (error == 0 && (info.st_mode & 077) != 0 && ::fchmod(folder, 0700) != 0)
        error = PL_LastError();
    ::close(folder);
    return error;
}

int SyncDescriptor(int descriptor, std::string const& path)
{
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eSyncFolder, path))
        return injected;
    while (::fsync(descriptor) != 0)
    {
        if (errno == EINVAL || errno == EROFS)
            return 0;
        if (errno != EINTR)
            return PL_LastError();
    }
    return 0;
}

UT_String ProjectExtension()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectExtension);
}

UT_String FolderExtension()
{
    return UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ProjectFolderExtension);
}

// A record file found in the record folder, open and locked by this process (its saver is gone).
struct Found
{
    std::string path;
    int descriptor = -1;
    Parsed record;
};

enum class Outcome
{
    eSettled,  // done: the record goes
    eRenamed,  // done, and the staging folder took its destination's name
    eUnsettled // what the save left could not all be settled: the record stays for the next try
};

// Brings what one interrupted save left to the old project or the new one; see SettleInterruptedSaves.
Outcome Settle(Parsed const& record)
{
    std::string const parentPath = ParentOf(record.folder);
    std::string const name = NameOf(record.folder);
    int const parent = ::open(parentPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return errno == ENOENT ? Outcome::eSettled : Outcome::eUnsettled;
    struct ParentCloser
    {
        int descriptor;
        ~ParentCloser() { ::close(descriptor); }
    } const closeParent{parent};

    struct stat info;
    if (::fstatat(parent, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        // Nothing there (the folder took its name, or was never made): nothing to do.
        return errno == ENOENT ? Outcome::eSettled : Outcome::eUnsettled;
    if (!record.hasIdentity)
    {
        // Cut off between making the folder and noting what it is: only an empty folder is known to be the
        // one the save made, and only that one goes.
        if (record.kind == DB_SaveRecord::Kind::eStaging && S_ISDIR(info.st_mode))
        {
            int const folder =
                ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            bool const empty = folder >= 0 && IsEmptyFolder(folder);
            if (folder >= 0)
                ::close(folder);
            if (empty && PL_BeforeFileChange(PL_FileCall::eRemove) == 0 &&
                ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0)
                (void)SyncDescriptor(parent, parentPath);
        }
        return Outcome::eSettled;
    }
    // Another folder under the name (a link, one the user made or moved there): not the save's.
    if (!S_ISDIR(info.st_mode) || !SameIdentity(info, record.device, record.inode))
        return Outcome::eSettled;
    int const folder = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return Outcome::eUnsettled;
    struct FolderCloser
    {
        int descriptor;
        ~FolderCloser() { ::close(descriptor); }
    } const closeFolder{folder};
    if (::fstat(folder, &info) != 0 || !SameIdentity(info, record.device, record.inode))
        return Outcome::eSettled;

    PL_FileSpec const folderSpec(UT_String(QString::fromStdString(record.folder)));
    DB_SaveLog::JournalState const journal = DB_SaveLog::FinishJournal(folderSpec, record.id);
    if (journal == DB_SaveLog::JournalState::eUnfinished)
        return Outcome::eUnsettled;
    bool const committed = record.committed || journal == DB_SaveLog::JournalState::eFinished;

    std::string const partialJournal = NameOf(DB_SaveLog::JournalPath(folderSpec).GetUTF8Path()) + ".new";
    if (committed)
    {
        // The journal's own temporary file, when this save left one.
        std::vector<std::string> partial;
        for (std::string const& made : record.made)
            if (made == partialJournal)
                partial.push_back(made);
        RemoveMade(folder, partial);
    }
    if (record.kind == DB_SaveRecord::Kind::eInPlace)
    {
        // Saved in place: a committed save is the project as its journal left it; one that never committed
        // loses its temporary files and the folders it made, when empty.
        if (!committed)
            RemoveMade(folder, record.made);
        (void)SyncDescriptor(folder, record.folder);
        return Outcome::eSettled;
    }

    std::string const destinationName = NameOf(record.destination);
    std::string projectName = destinationName;
    std::string const folderSuffix = "." + FolderExtension().utf8();
    if (projectName.size() > folderSuffix.size() &&
        projectName.compare(projectName.size() - folderSuffix.size(), folderSuffix.size(), folderSuffix) == 0)
        projectName.resize(projectName.size() - folderSuffix.size());
    std::string const projectFile = projectName + "." + ProjectExtension().utf8();
    struct stat project;
    bool const whole = committed &&
                       ::fstatat(folder, projectFile.c_str(), &project, AT_SYMLINK_NOFOLLOW) == 0 &&
                       S_ISREG(project.st_mode);
    if (!whole)
    {
        // Never committed (or undone): what the save made goes, and the folder when nothing else is in it.
        RemoveMade(folder, record.made);
        (void)SyncDescriptor(folder, record.folder);
        if (IsEmptyFolder(folder) && PL_BeforeFileChange(PL_FileCall::eRemove) == 0)
            ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        (void)SyncDescriptor(parent, parentPath);
        return Outcome::eSettled;
    }
    // The save's last step: the name, when it is still free and in the same folder. Taken meanwhile, it stays
    // another's and the project stays where it is, whole.
    bool renamed = false;
    if (ParentOf(record.destination) == parentPath && !destinationName.empty() &&
        PL_BeforeFileChange(PL_FileCall::eRename, record.destination) == 0)
    {
        renamed = ::renameat2(parent, name.c_str(), parent, destinationName.c_str(), RENAME_NOREPLACE) == 0;
        if (!renamed && (errno == EINVAL || errno == ENOSYS))
        {
            struct stat taken;
            if (::fstatat(parent, destinationName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) != 0 &&
                errno == ENOENT)
                renamed = ::renameat(parent, name.c_str(), parent, destinationName.c_str()) == 0;
        }
    }
    if (renamed)
    {
        // The name is renamed, not the folder held open: another folder put in its place since it was checked
        // took the project's name. It goes back under the name it had, as it was.
        struct stat now;
        bool const exists = ::fstatat(parent, destinationName.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
        if (!exists || !SameIdentity(now, record.device, record.inode))
        {
            if (exists)
                (void)::renameat2(parent, destinationName.c_str(), parent, name.c_str(), RENAME_NOREPLACE);
            renamed = false;
        }
    }
    (void)SyncDescriptor(parent, parentPath);
    return renamed ? Outcome::eRenamed : Outcome::eSettled;
}

} // namespace
} // namespace save_record

using namespace save_record;

DB_SaveRecord::DB_SaveRecord(Kind kind, PL_FileSpec const& folder, PL_FileSpec const& destination)
    : m_kind(kind), m_folder(folder), m_destination(destination), m_id(NewSaveId())
{
}

DB_SaveRecord::~DB_SaveRecord()
{
    auto& standing = Standing();
    standing.erase(std::remove(standing.begin(), standing.end(), this), standing.end());
    if (standing.empty())
        PL_SetCreationListener({});
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

PL_FileSpec DB_SaveRecord::RecordFolder()
{
    if (RecordFolderOverride().IsValid())
        return RecordFolderOverride();
    QString const data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (data.isEmpty())
        return PL_FileSpec();
    return PL_FileSpec(UT_String(QDir(data).filePath(QStringLiteral("Interrupted Saves"))));
}

void DB_SaveRecord::SetRecordFolderForTesting(PL_FileSpec const& folder)
{
    RecordFolderOverride() = folder;
}

int DB_SaveRecord::OnCreating(std::string const& path)
{
    // Only a name that is free is made: a file opened for writing over an existing one was not made by the
    // save, and clearing the save must never take it.
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 || errno != ENOENT)
        return 0;
    for (DB_SaveRecord* const record : Standing())
    {
        std::string const folder = record->m_folder.GetUTF8Path();
        if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
            path[folder.size()] == '/')
            // A note that cannot be written (a full disk) does not stop the save: a crash could then only
            // leave that file behind, never take another.
            (void)record->NoteMade(path.substr(folder.size() + 1));
    }
    return 0;
}

int DB_SaveRecord::Write()
{
    PL_FileSpec const records = RecordFolder();
    std::string const recordsPath = records.GetUTF8Path();
    if (recordsPath.empty())
        return ENOENT;
    if (!QDir().mkpath(QString::fromStdString(recordsPath)))
        return EACCES;
    if (int const error = CheckRecordFolder(recordsPath))
        return error;
    m_recordPath = recordsPath + "/" + m_id + kRecordExtension;
    std::string const temporary = m_recordPath + ".new";
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eCreate, temporary))
        return injected;
    int const descriptor =
        ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return PL_LastError();
    // Locked before the record has its name: no other copy of the program ever sees it unlocked while this
    // one runs.
    int error = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0 ? 0 : PL_LastError();
    std::string header(kSignature);
    header.append("\nid ").append(m_id);
    header.append("\nkind ").append(m_kind == Kind::eStaging ? "staging" : "in-place");
    header.append("\nfolder ").append(Encode(m_folder.GetUTF8Path())).append("\n");
    if (m_kind == Kind::eStaging)
        header.append("destination ").append(Encode(m_destination.GetUTF8Path())).append("\n");
    if (error == 0)
        error = PL_BeforeFileChange(PL_FileCall::eWrite, temporary);
    if (error == 0)
        error = WriteAll(descriptor, header);
    if (error == 0)
        error = PL_SyncToDisk(descriptor);
    if (error == 0)
        error = PL_BeforeFileChange(PL_FileCall::eRename, m_recordPath);
    if (error == 0 && ::rename(temporary.c_str(), m_recordPath.c_str()) != 0)
        error = PL_LastError();
    if (error == 0)
        error = PL_SyncToDisk(records);
    if (error != 0)
    {
        ::unlink(temporary.c_str());
        ::unlink(m_recordPath.c_str());
        ::close(descriptor);
        return error;
    }
    m_descriptor = descriptor;
    Standing().push_back(this);
    PL_SetCreationListener(&DB_SaveRecord::OnCreating);
    return 0;
}

int DB_SaveRecord::Append(std::string const& line, bool lasting)
{
    if (m_descriptor < 0)
        return EBADF;
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eWrite, m_recordPath))
        return injected;
    if (int const error = WriteAll(m_descriptor, line + "\n"))
        return error;
    return lasting ? PL_SyncToDisk(m_descriptor) : 0;
}

int DB_SaveRecord::NoteIdentity()
{
    struct stat info;
    if (::lstat(m_folder.GetUTF8Path().c_str(), &info) != 0)
        return PL_LastError();
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    return Append("identity " + std::to_string(static_cast<unsigned long long>(info.st_dev)) + " " +
                      std::to_string(static_cast<unsigned long long>(info.st_ino)),
                  true);
}

int DB_SaveRecord::NoteMade(std::string const& path)
{
    if (!IsPlainRelative(path))
        return EINVAL;
    // Listed before it is made; a crash before the creation leaves a name that is not there, which clearing
    // passes over. Not flushed: a kill keeps what was written, and a power loss can only leave a file behind.
    if (int const error = Append("made " + Encode(path), false))
        return error;
    m_made.push_back(path);
    return 0;
}

int DB_SaveRecord::NoteCommitted()
{
    return Append("committed", true);
}

std::unique_ptr<DB_SaveRecord> DB_SaveRecord::BeginInPlace(PL_FileSpec const& folder, int& error)
{
    error = 0;
    std::unique_ptr<DB_SaveRecord> record(new DB_SaveRecord(Kind::eInPlace, folder, PL_FileSpec()));
    if (!folder.IsValid() || folder.GetUTF8Path().empty())
        error = EINVAL;
    if (error == 0)
        error = record->Write();
    if (error == 0)
        error = record->NoteIdentity();
    if (error != 0)
    {
        record->Remove();
        return nullptr;
    }
    return record;
}

std::unique_ptr<DB_SaveRecord> DB_SaveRecord::MakeStagingFolder(PL_FileSpec const& destination, int& error)
{
    error = EEXIST;
    PL_FileSpec parent(destination);
    if (!destination.IsValid() || parent.Up() != 0)
        return nullptr;
    // The folders the user named to hold the project are the user's: made when missing, kept whatever the
    // save does.
    if (!parent.IsFolder() && (error = parent.CreateFolder()) != 0)
        return nullptr;
    error = EEXIST;
    UT_String const base = destination.GetName(false);
    PL_FileSpec staging;
    for (int i = 1; i < 10000 && !staging.IsValid(); ++i)
    {
        PL_FileSpec candidate(parent);
        if (candidate.Add(UT_FormatMessage("%S saving %d", base, i)) != 0)
            return nullptr;
        candidate.AddExtension(FolderExtension());
        if (!candidate.EntryExists())
            staging = candidate;
    }
    if (!staging.IsValid())
        return nullptr;
    std::unique_ptr<DB_SaveRecord> record(new DB_SaveRecord(Kind::eStaging, staging, destination));
    error = record->Write();
    if (error != 0)
        return nullptr;
    std::string const path = staging.GetUTF8Path();
    error = PL_BeforeFileChange(PL_FileCall::eCreateFolder, path);
    // The folder is made here, not with its parents: it must be new, never one that appeared meanwhile.
    if (error == 0 && ::mkdir(path.c_str(), 0777) != 0)
        error = PL_LastError();
    if (error == 0)
    {
        PL_FolderCreationRecord::Note(path);
        error = record->NoteIdentity();
        if (error != 0)
        {
            // Made a moment ago and still empty: it goes with the record.
            ::rmdir(path.c_str());
        }
    }
    if (error != 0)
    {
        record->Remove();
        return nullptr;
    }
    return record;
}

void DB_SaveRecord::Remove()
{
    if (m_removed)
        return;
    m_removed = true;
    // Not one of the save's file calls: a record left behind names a folder that is no longer there, or is
    // another now, and the next recovery drops it.
    if (!m_recordPath.empty())
        ::unlink(m_recordPath.c_str());
    auto& standing = Standing();
    standing.erase(std::remove(standing.begin(), standing.end(), this), standing.end());
    if (standing.empty())
        PL_SetCreationListener({});
}

void DB_SaveRecord::Abandon()
{
    std::string const path = m_folder.GetUTF8Path();
    int const folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0)
    {
        RemoveMade(folder, m_made);
        bool const empty = IsEmptyFolder(folder);
        ::close(folder);
        if (m_kind == Kind::eStaging && empty && PL_BeforeFileChange(PL_FileCall::eRemove) == 0)
            ::rmdir(path.c_str());
    }
    Remove();
}

DB_SaveRecord* DB_SaveRecord::StandingFor(PL_FileSpec const& folder)
{
    for (DB_SaveRecord* const record : Standing())
        if (record->m_folder == folder)
            return record;
    return nullptr;
}

bool DB_SaveRecord::SettleInterruptedSaves(PL_FileSpec const& only, PL_FileSpec* finishedAt)
{
    std::string const recordsPath = RecordFolder().GetUTF8Path();
    if (recordsPath.empty() || CheckRecordFolder(recordsPath) != 0)
        return true;
    DIR* const stream = ::opendir(recordsPath.c_str());
    if (!stream)
        return true;
    std::vector<std::string> names;
    while (dirent const* entry = ::readdir(stream))
    {
        std::string const name = entry->d_name;
        std::string const unfinished = std::string(kRecordExtension) + ".new";
        if (name.size() > unfinished.size() &&
            name.compare(name.size() - unfinished.size(), std::string::npos, unfinished) == 0)
        {
            // A record cut off before it had its name: its save never began. Gone once no process holds it.
            std::string const path = recordsPath + "/" + name;
            int const descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
            if (descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0)
                ::unlink(path.c_str());
            if (descriptor >= 0)
                ::close(descriptor);
            continue;
        }
        if (name.size() > std::strlen(kRecordExtension) &&
            name.compare(name.size() - std::strlen(kRecordExtension), std::string::npos, kRecordExtension) ==
                0)
            names.push_back(name);
    }
    ::closedir(stream);
    std::sort(names.begin(), names.end());

    std::string const wanted = only.GetUTF8Path();
    std::vector<Found> found;
    // The folders some running copy of the program is saving into: none of their records is settled, as
    // settling one could take what the running save has just made.
    std::set<std::string> busy;
    bool settled = true;
    for (std::string const& name : names)
    {
        std::string const path = recordsPath + "/" + name;
        int const descriptor = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        Found entry{path, descriptor, Parsed()};
        std::string text;
        struct stat info;
        bool const readable = ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
                              info.st_uid == ::geteuid() && ReadWhole(descriptor, text) &&
                              Parse(text, entry.record);
        bool const locked = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
        if (!readable)
        {
            // Not a record of ours: left as it is.
            ::close(descriptor);
            continue;
        }
        // Read again under the lock: the saver may have added to it before it went.
        if (locked && !(ReadWhole(descriptor, text) && Parse(text, entry.record)))
        {
            ::close(descriptor);
            continue;
        }
        if (!locked)
        {
            busy.insert(entry.record.folder);
            if (!entry.record.destination.empty())
                busy.insert(entry.record.destination);
            if (!wanted.empty() && (entry.record.folder == wanted || entry.record.destination == wanted))
                settled = false;
            ::close(descriptor);
            continue;
        }
        found.push_back(entry);
    }
    for (Found const& entry : found)
    {
        Parsed const& record = entry.record;
        bool const chosen = wanted.empty() || record.folder == wanted || record.destination == wanted;
        if (chosen && busy.count(record.folder) == 0 &&
            (record.destination.empty() || busy.count(record.destination) == 0))
        {
            Outcome const outcome = Settle(record);
            if (outcome != Outcome::eUnsettled)
                ::unlink(entry.path.c_str());
            if (outcome == Outcome::eRenamed && finishedAt && record.folder == wanted)
                *finishedAt = PL_FileSpec(UT_String(QString::fromStdString(record.destination)));
            if (outcome == Outcome::eUnsettled)
                settled = false;
        }
        else if (chosen)
            settled = false;
        ::close(entry.descriptor);
    }
    return settled;
}
