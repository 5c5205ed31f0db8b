#include "DB_SaveLog.h"

#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SaveRecord.h"
#include "PL_FileChange.h"
#include "PL_LastError.h"
#include "UT_CacheablePtrInterface.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Entry = DB_SaveLog::Entries::Entry;

// How many numbered names are tried before the last one is used as it is.
constexpr int kMaxNumberedNames = 10000;

// Test seam state: the attempts that fail and the attempts counted so far.
std::set<int>& FailingAttempts()
{
    static std::set<int> attempts;
    return attempts;
}
int s_attempt = 0;

PL_FileSpec UniqueNameWhere(PL_FileSpec const& path, UT_String const& extension,
                            std::function<bool(PL_FileSpec const&)> const& taken)
{
    PL_FileSpec candidate(path);
    candidate.AddExtension(extension);
    for (int number = 1; number <= kMaxNumberedNames && taken(candidate); ++number)
    {
        candidate = path;
        candidate.AddExtension(UT_String(std::to_string(number).c_str()));
        candidate.AddExtension(extension);
    }
    return candidate;
}

// The item renamed to another name in its own folder: the folder of `item` and the last component of `name`.
PL_FileSpec Sibling(PL_FileSpec const& item, PL_FileSpec const& name)
{
    PL_FileSpec sibling(item);
    if (sibling.Up() != 0)
        return PL_FileSpec();
    UT_String const component = name.GetName(true);
    if (component.empty())
        return PL_FileSpec();
    return PL_FileSpec(sibling.GetFilePath() + UT_String("/") + component);
}

// A rename that never replaces what is at the target: a step must not destroy a file that the transaction
// did not put there, whatever happened in the folder since the step was recorded. A missing source fails.
int RenameNoReplace(PL_FileSpec const& from, PL_FileSpec const& to)
{
    std::string const source = from.GetUTF8Path();
    std::string const target = to.GetUTF8Path();
    if (source.empty() || target.empty())
        return -1;
    // The name the step gives is one the save made, as much as a file it wrote.
    if (int const refused = PL_BeforeCreating(target))
        return refused;
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eRename, target))
        return injected;
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int const error = PL_LastError();
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the flag: test first, then rename.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0)
        return EEXIST;
    if (::rename(source.c_str(), target.c_str()) != 0)
        return PL_LastError();
    return 0;
}

// Removes a file or folder: 0 (a missing one counts as removed) or the error number.
int Remove(PL_FileSpec const& item)
{
    if (!item.EntryExists())
        return 0;
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eRemove))
        return injected;
    return item.Delete();
}

// Copies a file so that the target name never holds a part of it: the bytes go to a temporary name beside
// the target, are flushed to the disk and are then renamed to the target, which must not exist.
int CopyInto(PL_FileSpec const& from, PL_FileSpec const& to)
{
    PL_FileSpec const temporary = DB_SaveLog::UniqueName(to, UT_String("new"));
    int error = PL_BeforeFileChange(PL_FileCall::eCopy);
    if (error == 0)
        error = from.Copy(temporary);
    if (error == 0)
        error = PL_SyncToDisk(temporary);
    if (error == 0)
        error = RenameNoReplace(temporary, to);
    if (error != 0)
        Remove(temporary);
    return error;
}

// The cache folder may lie on another file system than the project: a move there is a copy and a removal.
int MoveFile(PL_FileSpec const& from, PL_FileSpec const& to)
{
    std::string const source = from.GetUTF8Path();
    std::string const target = to.GetUTF8Path();
    if (source.empty() || target.empty())
        return -1;
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eRename))
        return injected;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return 0;
    int const error = PL_LastError();
    if (error != EXDEV)
        return error;
    int const copied = CopyInto(from, to);
    if (copied != 0)
        return copied;
    int removeError = PL_BeforeFileChange(PL_FileCall::eRemove);
    if (removeError == 0 && ::unlink(source.c_str()) != 0)
        removeError = PL_LastError();
    if (removeError != 0)
        ::unlink(target.c_str());
    return removeError;
}

Entry::Operation InverseOf(Entry::Operation operation)
{
    switch (operation)
    {
    case Entry::eNewFile:
        return Entry::eWithdrawNew;
    case Entry::eRename:
        return Entry::eRename;
    case Entry::eRestoreRemoved:
        return Entry::eRemoveAgain;
    case Entry::eRemoveAgain:
        return Entry::eRestoreRemoved;
    case Entry::eRecreateNew:
        return Entry::eWithdrawNew;
    case Entry::eWithdrawNew:
        return Entry::eRecreateNew;
    case Entry::eRemoveFile:
    case Entry::eRemoveFolder:
        return Entry::eRestoreRemoved;
    case Entry::eMoveCachedFile:
        return Entry::eDeleteCachedFile;
    case Entry::eDeleteCachedFile:
        return Entry::eMoveCachedFile;
    }
    return operation;
}

bool LeavesUnwantedFile(Entry::Operation operation)
{
    return operation == Entry::eNewFile || operation == Entry::eRestoreRemoved ||
           operation == Entry::eRecreateNew;
}

enum class StepResult
{
    eChanged,   // done; the inverse undoes it
    eUnchanged, // counts as done, but nothing on disk changed, so there is nothing to undo
    eFailed
};

// Where a step's file goes: `taken` answers whether a name is in use.
PL_FileSpec TargetOf(Entry const& entry, std::function<bool(PL_FileSpec const&)> const& taken)
{
    switch (entry.GetOperation())
    {
    case Entry::eNewFile:
    case Entry::eRename:
    case Entry::eRestoreRemoved:
    case Entry::eRecreateNew:
        return Sibling(entry.GetFirstPath(), entry.GetSecondPath());
    case Entry::eRemoveAgain:
    case Entry::eRemoveFile:
    case Entry::eRemoveFolder:
        return UniqueNameWhere(entry.GetFirstPath(), UT_String("deleted"), taken);
    case Entry::eWithdrawNew:
        return UniqueNameWhere(entry.GetFirstPath(), UT_String("new"), taken);
    case Entry::eMoveCachedFile:
    case Entry::eDeleteCachedFile:
        break;
    }
    return entry.GetSecondPath();
}

// Performs one step; `target` receives the path the step's file went to.
StepResult PerformStep(Entry const& entry, PL_FileSpec& target)
{
    bool const injected = !FailingAttempts().empty() && FailingAttempts().count(s_attempt++) != 0;
    PL_FileSpec const& first = entry.GetFirstPath();
    PL_FileSpec const& second = entry.GetSecondPath();
    int error = 0;
    PL_FileSpec const planned = entry.GetTargetPath();
    switch (entry.GetOperation())
    {
    case Entry::eNewFile:
    case Entry::eRename:
    case Entry::eRestoreRemoved:
    case Entry::eRecreateNew:
        target = planned.IsValid() ? planned : Sibling(first, second);
        error = injected ? EIO : (target.IsValid() ? RenameNoReplace(first, target) : -1);
        break;
    case Entry::eRemoveAgain:
    case Entry::eRemoveFile:
    case Entry::eRemoveFolder:
        target = planned.IsValid() ? planned : DB_SaveLog::UniqueName(first, UT_String("deleted"));
        error = injected ? EIO : RenameNoReplace(first, target);
        if (error != 0 && entry.GetOperation() == Entry::eRemoveFolder)
            // A folder that cannot be removed stays where it is; there is then nothing to undo.
            return StepResult::eUnchanged;
        break;
    case Entry::eWithdrawNew:
        target = planned.IsValid() ? planned : DB_SaveLog::UniqueName(first, UT_String("new"));
        error = injected ? EIO : RenameNoReplace(first, target);
        break;
    case Entry::eMoveCachedFile:
        target = second;
        if (injected)
            error = EIO;
        else if (second.EntryExists())
            // The file is there already (an earlier save put it there): nothing is copied, and undoing must
            // not take away a file this save did not make.
            return StepResult::eUnchanged;
        else
            error = CopyInto(first, second);
        break;
    case Entry::eDeleteCachedFile:
        target = second;
        error = injected ? EIO : MoveFile(first, second);
        break;
    }
    return error == 0 ? StepResult::eChanged : StepResult::eFailed;
}

// The journal: a signature, the save's id (its record's, which alone lets a recovery carry the journal
// out), the number of steps, then per step its operation and its two paths; a path inside the project folder
// is kept relative to it.
constexpr char kJournalSignature[] = "Zorvane Studio save journal 2";
constexpr int kJournalEnd = 0x21444E45;
// The stream version whose text form the journal uses (units, not bytes).
constexpr int kJournalStreamVersion = 68;

// A journal step of its own: the file (target) is no longer wanted. Once every rename is done, the journal
// holds only these, so that finishing it can never rename anything again.
constexpr int kDiscard = 0;

struct JournalStep
{
    int operation;
    PL_FileSpec first;
    PL_FileSpec target;
};

UT_String RelativeTo(PL_FileSpec const& folder, PL_FileSpec const& path)
{
    UT_String const& root = folder.GetFilePath();
    UT_String const& text = path.GetFilePath();
    if (text.size() > root.size() + 1 && text.compare(0, root.size(), root) == 0 && text[root.size()] == u'/')
        return text.substr(root.size() + 1);
    return text;
}

PL_FileSpec Resolve(PL_FileSpec const& folder, UT_String const& text)
{
    if (text.empty())
        return PL_FileSpec();
    if (text[0] == u'/')
        return PL_FileSpec(text);
    return PL_FileSpec(folder.GetFilePath() + UT_String("/") + text);
}

// The entries in the order Execute performs them.
std::vector<Entry const*> ExecutionOrder(DB_SaveLog::Entries const& entries)
{
    std::vector<Entry const*> order;
    for (Entry const& entry : entries.GetList())
        if (entry.GetOperation() == Entry::eDeleteCachedFile)
            order.push_back(&entry);
    for (Entry const& entry : entries.GetList())
        if (entry.GetOperation() != Entry::eDeleteCachedFile)
            order.push_back(&entry);
    return order;
}

// Journal steps in the order Execute performs the entries.
std::vector<JournalStep> StepsOf(DB_SaveLog::Entries const& entries)
{
    std::vector<JournalStep> steps;
    for (Entry const* entry : ExecutionOrder(entries))
        steps.push_back({entry->GetOperation(), entry->GetFirstPath(), entry->GetTargetPath()});
    return steps;
}

// The steps that discard what `entries` leave unwanted once performed: the files they renamed away.
std::vector<JournalStep> DiscardsOf(DB_SaveLog::Entries const& inverses)
{
    std::vector<JournalStep> steps;
    for (Entry const& entry : inverses.GetList())
        if (LeavesUnwantedFile(entry.GetOperation()) && entry.GetFirstPath().EntryExists())
            steps.push_back({kDiscard, PL_FileSpec(), entry.GetFirstPath()});
    return steps;
}

// How far writing a journal went.
enum class JournalWrite
{
    eFailed,     // the journal's name holds what it held before; nothing of this journal is left
    eNotLasting, // the journal is in place, but the folder's entries could not be flushed: it may not last
    eLasting     // the journal is in place on the disk
};

// Writes the journal whole under a temporary name, flushes it and renames it into place, so that the
// journal's name only ever holds a complete journal.
JournalWrite WriteJournal(PL_FileSpec const& journal, PL_FileSpec const& folder, std::string const& saveId,
                          std::vector<JournalStep> const& steps)
{
    PL_FileSpec temporary(journal);
    temporary.AddExtension(UT_String("new"));
    try
    {
        DB_File file;
        if (!file.CreateForOutput(temporary))
            return JournalWrite::eFailed;
        CPersistentStore store(&file, false);
        store.SetFileVersion(kJournalStreamVersion);
        store.WriteStringNull(kJournalSignature);
        store.WriteStringNull(saveId.c_str());
        store << static_cast<int>(steps.size());
        for (JournalStep const& step : steps)
            store << step.operation << RelativeTo(folder, step.first) << RelativeTo(folder, step.target);
        store << kJournalEnd;
        file.Finish();
    }
    catch (DB_Exception const&)
    {
        Remove(temporary);
        return JournalWrite::eFailed;
    }
    // Replaces the journal of the same save, when there is one.
    int error = PL_BeforeCreating(journal.GetUTF8Path());
    if (error == 0)
        error = PL_BeforeFileChange(PL_FileCall::eRename, journal.GetUTF8Path());
    if (error == 0 && std::rename(temporary.GetUTF8Path().c_str(), journal.GetUTF8Path().c_str()) != 0)
        error = PL_LastError();
    if (error != 0)
    {
        Remove(temporary);
        return JournalWrite::eFailed;
    }
    return PL_SyncToDisk(folder) == 0 ? JournalWrite::eLasting : JournalWrite::eNotLasting;
}

// False when the journal is missing, cut short or damaged: such a journal was never complete, so no step
// of its save was performed.
bool ReadJournal(PL_FileSpec const& journal, PL_FileSpec const& folder, std::string& saveId,
                 std::vector<JournalStep>& steps)
{
    try
    {
        DB_File file;
        if (!file.OpenForInput(journal))
            return false;
        CPersistentStore store(&file, false);
        store.SetFileVersion(kJournalStreamVersion);
        char signature[sizeof kJournalSignature];
        if (!store.ReadStringNull(signature, sizeof signature) ||
            std::strcmp(signature, kJournalSignature) != 0)
            return false;
        char id[33];
        if (!store.ReadStringNull(id, sizeof id))
            return false;
        saveId = id;
        int count = -1;
        store >> count;
        // Every step takes at least its operation and two lengths.
        if (count < 0 || static_cast<unsigned long long>(count) > file.BytesLeft() / 12)
            return false;
        for (int i = 0; i < count; ++i)
        {
            int operation = 0;
            UT_String first;
            UT_String target;
            store >> operation >> first >> target;
            steps.push_back({operation, Resolve(folder, first), Resolve(folder, target)});
        }
        int end = 0;
        store >> end;
        return end == kJournalEnd && file.BytesLeft() == 0;
    }
    catch (DB_Exception const&)
    {
        steps.clear();
        return false;
    }
}

// Flushes the entries of every folder the steps renamed into or out of; false when any flush failed.
bool SyncFolders(DB_SaveLog::Entries const& entries)
{
    std::set<PL_FileSpec> folders;
    for (Entry const& entry : entries.GetList())
        for (PL_FileSpec path : {entry.GetFirstPath(), entry.GetTargetPath()})
            if (path.IsValid() && path.Up() == 0)
                folders.insert(path);
    bool lasting = true;
    for (PL_FileSpec const& folder : folders)
        if (folder.IsFolder() && PL_SyncToDisk(folder) != 0)
            lasting = false;
    return lasting;
}

// True when no component of `path` below `folder` is a link: a step of a journal is carried out only on
// names inside the folder itself, never through a link to somewhere else.
bool NoLinkBelow(PL_FileSpec const& folder, PL_FileSpec const& path)
{
    std::string const root = folder.GetUTF8Path();
    std::string const text = path.GetUTF8Path();
    if (root.empty() || text.size() <= root.size() + 1 || text.compare(0, root.size(), root) != 0 ||
        text[root.size()] != '/')
        return false;
    std::size_t next = root.size() + 1;
    while ((next = text.find('/', next)) != std::string::npos)
    {
        struct stat info;
        if (::lstat(text.substr(0, next).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        ++next;
    }
    struct stat info;
    return ::lstat(text.c_str(), &info) != 0 || !S_ISLNK(info.st_mode);
}

} // namespace

// ---------------------------------------------------------------- Entry

DB_SaveLog::Entries::Entry::Entry(Operation operation, PL_FileSpec const& first, PL_FileSpec const& second,
                                  UT_CacheablePtrInterface* object)
    : m_operation(operation), m_first(first), m_second(second), m_object(object)
{
}

bool DB_SaveLog::Entries::Entry::operator==(Entry const& other) const
{
    return m_first == other.m_first && m_operation == other.m_operation && m_object == other.m_object;
}

// ---------------------------------------------------------------- Entries

bool DB_SaveLog::Entries::CheckAccess(UT_String& error) const
{
    for (Entry const& entry : m_list)
    {
        if (!CanDeleteFile(entry.GetFirstPath(), true, nullptr))
        {
            error = UT_FormatMessage(
                QCoreApplication::translate("QObject", "Unable to access file %1$S.\n[E1020]"),
                entry.GetFirstPath().GetName(true));
            return false;
        }
    }
    return true;
}

bool DB_SaveLog::Entries::Execute(Entries& inverses, UT_String& error)
{
    auto perform = [&](Entry& entry)
    {
        PL_FileSpec target;
        StepResult const result = PerformStep(entry, target);
        if (result == StepResult::eFailed)
        {
            error = UT_FormatMessage(
                QCoreApplication::translate("QObject", "Unable to rename %1$S to %2$S.\n[E1019]"),
                entry.GetFirstPath().GetName(true), target.GetName(true));
            return false;
        }
        entry.m_done = true;
        if (result == StepResult::eChanged)
            inverses.Prepend(Entry(InverseOf(entry.GetOperation()), target, entry.GetFirstPath(),
                                   entry.GetCacheableObject()));
        if (UT_CacheablePtrInterface* object = entry.GetCacheableObject())
            object->SetCacheFilePath(target.GetFilePath(), entry.GetOperation() == Entry::eDeleteCachedFile);
        return true;
    };

    for (Entry& entry : m_list)
        if (entry.GetOperation() == Entry::eDeleteCachedFile && !perform(entry))
            return false;
    for (Entry& entry : m_list)
        if (entry.GetOperation() != Entry::eDeleteCachedFile && !perform(entry))
            return false;
    return true;
}

bool DB_SaveLog::Entries::DeleteTemporaryFile(unsigned int skip)
{
    bool removed = true;
    unsigned int index = 0;
    for (Entry const& entry : m_list)
    {
        if (index++ < skip)
            continue;
        if (LeavesUnwantedFile(entry.GetOperation()) && !entry.IsDone() && Remove(entry.GetFirstPath()) != 0)
            removed = false;
    }
    return removed;
}

void DB_SaveLog::Entries::PlanTargets()
{
    // A name planned for an earlier step is taken as well, although nothing is there yet.
    std::set<PL_FileSpec> planned;
    auto taken = [&planned](PL_FileSpec const& path)
    { return planned.count(path) != 0 || path.EntryExists(); };
    for (Entry const* step : ExecutionOrder(*this))
    {
        Entry& entry = const_cast<Entry&>(*step);
        entry.m_target = TargetOf(entry, taken);
        planned.insert(entry.m_target);
    }
}

// ---------------------------------------------------------------- DB_SaveLog

DB_SaveLog::DB_SaveLog() = default;

DB_SaveLog::~DB_SaveLog()
{
    if (!m_entries.IsEmpty())
        Execute();
    // A save given its folder that wrote nothing there leaves nothing for a recovery.
    CloseRecord();
}

bool DB_SaveLog::Refuse()
{
    m_failed = true;
    return false;
}

bool DB_SaveLog::IsInsideRootFolder(PL_FileSpec const& path) const
{
    if (!m_root.IsValid())
        return true;
    UT_String const& root = m_root.GetFilePath();
    UT_String const& text = path.GetFilePath();
    // The root "/" keeps no trailing separator of its own.
    std::size_t const start = root.size() == 1 ? 1 : root.size() + 1;
    if (text.size() <= start || text.compare(0, root.size(), root) != 0 || text[start - 1] != u'/')
        return false;
    std::size_t begin = start;
    while (begin <= text.size())
    {
        std::size_t end = text.find(u'/', begin);
        if (end == UT_String::npos)
            end = text.size();
        UT_String const component = text.substr(begin, end - begin);
        if (component.empty() || component == UT_String(".") || component == UT_String("..") ||
            component.find(static_cast<unsigned short>(0)) != UT_String::npos)
            return false;
        begin = end + 1;
    }
    return true;
}

std::size_t DB_SaveLog::PathHash::operator()(UT_String const& path) const
{
    // FNV-1a over the UTF-16 units.
    std::size_t hash = 14695981039346656037ull;
    for (unsigned short const unit : path)
    {
        hash ^= unit;
        hash *= 1099511628211ull;
    }
    return hash;
}

void DB_SaveLog::AddCreatedFolders(std::vector<std::string> const& folders)
{
    for (std::string const& folder : folders)
        m_createdFolders.insert(PL_FileSpec(UT_String(folder.c_str())));
}

void DB_SaveLog::ClearEntries()
{
    m_createdFolders.clear();
    m_entries.Clear();
    m_newFileByFinal.clear();
    m_newFileTemporaries.clear();
    m_removedFiles.clear();
    m_removedFolders.clear();
}

bool DB_SaveLog::IsTakenTemporaryName(PL_FileSpec const& path) const
{
    if (path.EntryExists())
        return true;
    // A temporary name handed out earlier may not have been written yet.
    return m_newFileTemporaries.count(path.GetFilePath()) != 0;
}

PL_FileSpec DB_SaveLog::AddNewFileEntry(PL_FileSpec const& final)
{
    if (!final.IsValid() || !IsInsideRootFolder(final))
    {
        Refuse();
        return PL_FileSpec();
    }
    if (auto const listed = m_newFileByFinal.find(final.GetFilePath()); listed != m_newFileByFinal.end())
        return listed->second;
    PL_FileSpec const temporary = UniqueNameWhere(
        final, UT_String("new"), [this](PL_FileSpec const& p) { return IsTakenTemporaryName(p); });
    // Writing to a name that is still taken would overwrite a file that is not ours.
    if (IsTakenTemporaryName(temporary))
    {
        Refuse();
        return PL_FileSpec();
    }
    if (final.EntryExists())
        AddDeleteFileEntry(final);
    m_entries.Append(Entry(Entry::eNewFile, temporary, final, nullptr));
    m_newFileByFinal.emplace(final.GetFilePath(), temporary);
    m_newFileTemporaries.insert(temporary.GetFilePath());
    return temporary;
}

int DB_SaveLog::AddRenameFileEntry(PL_FileSpec const& from, PL_FileSpec const& to)
{
    if (!from.IsValid() || !to.IsValid() || !IsInsideRootFolder(from) || !IsInsideRootFolder(to))
    {
        Refuse();
        return -1;
    }
    int result = 0;
    if (to.EntryExists())
        AddDeleteFileEntry(to);
    else
        result = ENOENT;
    m_entries.Append(Entry(Entry::eRename, from, to, nullptr));
    return result;
}

bool DB_SaveLog::AddDeleteFileEntry(PL_FileSpec const& path)
{
    if (!path.IsValid() || !IsInsideRootFolder(path))
        return Refuse();
    // Listed once: the entries' equality is the path's for removals, which never carry an object.
    if (m_removedFiles.insert(path.GetFilePath()).second)
        m_entries.Append(Entry(Entry::eRemoveFile, path, PL_FileSpec(), nullptr));
    return true;
}

bool DB_SaveLog::AddDeleteDirectoryEntry(PL_FileSpec const& path)
{
    if (!path.IsValid() || !IsInsideRootFolder(path))
        return Refuse();
    if (m_removedFolders.insert(path.GetFilePath()).second)
        m_entries.Append(Entry(Entry::eRemoveFolder, path, PL_FileSpec(), nullptr));
    return true;
}

bool DB_SaveLog::AddMoveCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to,
                                        UT_CacheablePtrInterface* object)
{
    if (!from.IsValid() || !to.IsValid() || !IsInsideRootFolder(to))
        return Refuse();
    m_entries.Append(Entry(Entry::eMoveCachedFile, from, to, object));
    return true;
}

bool DB_SaveLog::AddDeleteCachedFileEntry(PL_FileSpec const& from, PL_FileSpec const& to)
{
    if (!from.IsValid() || !to.IsValid() || !IsInsideRootFolder(from))
        return Refuse();
    m_entries.Append(Entry(Entry::eDeleteCachedFile, from, to, nullptr));
    return true;
}

bool DB_SaveLog::Execute()
{
    struct Disarm
    {
        ~Disarm() { DB_SaveLog::FailStepsForTesting({}); }
    } const disarm;

    m_error.clear();
    auto abandon = [this]()
    {
        m_entries.DeleteTemporaryFile(0);
        ClearEntries();
        return false;
    };
    if (m_failed || !m_entries.CheckAccess(m_error))
    {
        m_journalFolder = PL_FileSpec();
        abandon();
        CloseRecord();
        return false;
    }
    bool const done = ExecuteSteps();
    CloseRecord();
    return done;
}

void DB_SaveLog::SetJournalFolder(PL_FileSpec const& folder)
{
    m_journalFolder = folder;
    if (!folder.IsValid())
        return;
    // A journal already there is one that recovery did not carry out: an earlier version's, another
    // program's copy, or one of ours that could not be finished. Written over, it would be lost with the
    // only account of which files hold that save; the save fails instead and the journal stays.
    struct stat info;
    if (::lstat(JournalPath(folder).GetUTF8Path().c_str(), &info) == 0 || errno != ENOENT)
    {
        m_journalFolder = PL_FileSpec();
        Refuse();
        return;
    }
    if (DB_SaveRecord* const standing = DB_SaveRecord::StandingFor(folder))
    {
        m_record = standing;
        return;
    }
    int error = 0;
    m_ownRecord = DB_SaveRecord::BeginInPlace(folder, error);
    m_record = m_ownRecord.get();
    if (!m_record)
    {
        // Unrecorded, a cut-off save could never be finished, nor told from a user's files: no save then.
        m_journalFolder = PL_FileSpec();
        Refuse();
    }
}

void DB_SaveLog::CloseRecord()
{
    if (m_ownRecord && !JournalPath(m_ownRecord->GetFolder()).EntryExists())
        m_ownRecord->Remove();
    m_ownRecord.reset();
    m_record = nullptr;
}

bool DB_SaveLog::ExecuteSteps()
{
    // Given up before any step: the temporary files go, and the folder holds the project as it was.
    auto giveUp = [this](PL_FileSpec const& path, bool removeTemporaryFiles)
    {
        m_error =
            UT_FormatMessage(QCoreApplication::translate("QObject", "Unable to access file %1$S.\n[E1020]"),
                             path.GetName(true));
        if (removeTemporaryFiles)
            m_entries.DeleteTemporaryFile(0);
        ClearEntries();
        return false;
    };

    // Every new file is complete on the disk before the first rename can make it the project's.
    std::set<PL_FileSpec> received;
    for (Entry const& entry : m_entries.GetList())
        if (entry.GetOperation() == Entry::eNewFile && entry.GetFirstPath().EntryExists())
        {
            if (PL_SyncToDisk(entry.GetFirstPath()) != 0)
                return giveUp(entry.GetFirstPath(), true);
            PL_FileSpec folder(entry.GetFirstPath());
            if (folder.Up() == 0)
                received.insert(folder);
        }
    // And so is its name, in every folder that received one, before the journal that names them is
    // committed: as a database's log, the journal's record may only last once what it relies on does.
    for (PL_FileSpec const& folder : received)
        if (folder.IsFolder() && PL_SyncToDisk(folder) != 0)
            return giveUp(folder, true);
    // A folder the save made is itself a name in its parent: without that flush a power loss after the
    // commit could lose the folder with every file written into it (a new project's "Scene-001" in the
    // project folder, the project folder in the one the user chose).
    std::set<PL_FileSpec> holders;
    for (PL_FileSpec const& created : m_createdFolders)
    {
        PL_FileSpec parent(created);
        if (parent.Up() == 0 && received.count(parent) == 0)
            holders.insert(parent);
    }
    for (PL_FileSpec const& folder : holders)
        if (folder.IsFolder() && PL_SyncToDisk(folder) != 0)
            return giveUp(folder, true);

    m_entries.PlanTargets();
    PL_FileSpec const folder = m_journalFolder;
    m_journalFolder = PL_FileSpec();
    PL_FileSpec const journal = folder.IsValid() && m_record ? JournalPath(folder) : PL_FileSpec();
    if (journal.IsValid())
    {
        switch (WriteJournal(journal, folder, m_record->GetSaveId(), StepsOf(m_entries)))
        {
        case JournalWrite::eFailed:
            return giveUp(journal, true);
        case JournalWrite::eNotLasting:
            // A complete journal in the folder makes the next open finish the save: it is taken back, or,
            // when it cannot be, the save goes on and finishes itself.
            if (Remove(journal) == 0)
                // When even its removal may not last, a crash could bring the journal back: the temporary
                // files it names then stay, and the next open, finding no journal, clears what the save's
                // record lists.
                return giveUp(journal, PL_SyncToDisk(folder) == 0);
            break;
        case JournalWrite::eLasting:
            break;
        }
        // From here on the save is the new project's: a crash leaves it for recovery to finish. Once the
        // journal is gone only this note tells recovery so; without it the files the save renamed into
        // place would be taken for temporary files of a save that never committed. Unnoted, the save is
        // taken back as a journal that cannot last is.
        if (m_record->NoteCommitted() != 0 && Remove(journal) == 0)
            return giveUp(DB_SaveRecord::RecordFolder(), PL_SyncToDisk(folder) == 0);
    }

    Entries inverses;
    if (m_entries.Execute(inverses, m_error))
    {
        // The inverses of removals name the files renamed away to "deleted" names.
        Close(journal, folder, m_entries, inverses);
        ClearEntries();
        return true;
    }

    // Undoing is journalled in turn: cut off now, the next open finishes undoing instead of redoing.
    inverses.PlanTargets();
    bool const undoJournalled = journal.IsValid() && WriteJournal(journal, folder, m_record->GetSaveId(),
                                                                  StepsOf(inverses)) != JournalWrite::eFailed;
    Entries undoInverses;
    UT_String undoError;
    bool const undone = inverses.Execute(undoInverses, undoError);
    if (!undone)
        m_error = undoError;
    // Temporary files of steps never performed.
    m_entries.DeleteTemporaryFile(0);
    if (!undone && undoJournalled)
    {
        // The journal of undoing stays, and with it everything it names: the next open finishes undoing.
        SyncFolders(inverses);
        ClearEntries();
        return false;
    }
    if (!undone)
    {
        // Nothing can finish the undoing: the files renamed away to "deleted" names are the user's only
        // copies of what the folder held, so they stay; only the withdrawn new files go.
        SyncFolders(inverses);
        undoInverses.DeleteTemporaryFile(0);
        ClearEntries();
        return false;
    }
    // The withdrawn new files, now under "new" names.
    Close(journal, folder, inverses, undoInverses);
    ClearEntries();
    return false;
}

void DB_SaveLog::Close(PL_FileSpec const& journal, PL_FileSpec const& folder, Entries const& performed,
                       Entries& inverses)
{
    bool const lasting = SyncFolders(performed);
    if (!journal.IsValid())
    {
        inverses.DeleteTemporaryFile(0);
        return;
    }
    // A journal of renames finds its steps done by the files they renamed away (a replaced project file's
    // old version among them): while it stands, those files stay, or finishing it again would rename the
    // new files away. While the renames may not last, it stays, and the next open finishes from it.
    if (!lasting)
        return;
    // Every rename is done: from now on the journal only discards.
    if (WriteJournal(journal, folder, m_record->GetSaveId(), DiscardsOf(inverses)) != JournalWrite::eLasting)
    {
        // The journal of renames may still stand: it goes first, and the files after it.
        if (Remove(journal) == 0 && PL_SyncToDisk(folder) == 0)
            inverses.DeleteTemporaryFile(0);
        return;
    }
    bool const discarded = inverses.DeleteTemporaryFile(0);
    // The journal goes last, and only once all of the above lasts; otherwise the next open finishes from it.
    if (discarded && PL_SyncToDisk(folder) == 0 && Remove(journal) == 0)
        PL_SyncToDisk(folder);
}

PL_FileSpec DB_SaveLog::JournalPath(PL_FileSpec const& folder)
{
    return PL_FileSpec(folder.GetFilePath() + UT_String("/.zvs-save-journal"));
}

bool DB_SaveLog::RecoverInterruptedSave(PL_FileSpec const& folder)
{
    if (!folder.IsValid())
        return true;
    return DB_SaveRecord::SettleInterruptedSaves(folder);
}

DB_SaveLog::JournalState DB_SaveLog::FinishJournal(PL_FileSpec const& folder, std::string const& saveId)
{
    PL_FileSpec const journal = JournalPath(folder);
    struct stat info;
    if (::lstat(journal.GetUTF8Path().c_str(), &info) != 0)
        return errno == ENOENT ? JournalState::eNone : JournalState::eUnfinished;
    // A link, or anything but a whole journal of this very save, is not this save's to carry out.
    std::vector<JournalStep> steps;
    std::string id;
    if (!S_ISREG(info.st_mode) || !ReadJournal(journal, folder, id, steps) || id != saveId)
        return JournalState::eForeign;

    // The journal is a file in the folder like any other: a step leaving the folder is not performed.
    DB_SaveLog confine;
    confine.SetRootFolder(folder);
    auto inside = [&confine, &folder](PL_FileSpec const& path)
    { return path.IsValid() && confine.IsInsideRootFolder(path) && NoLinkBelow(folder, path); };
    bool finished = true;
    for (JournalStep const& step : steps)
    {
        if (step.operation == kDiscard)
            continue;
        if (!inside(step.target) || (step.operation != Entry::eMoveCachedFile && !inside(step.first)))
            continue;
        // Done already: the file left its first name, or its target is taken.
        if (!step.first.EntryExists() || step.target.EntryExists())
            continue;
        int error = 0;
        switch (step.operation)
        {
        case Entry::eMoveCachedFile:
            error = CopyInto(step.first, step.target);
            break;
        case Entry::eDeleteCachedFile:
            // Its target is the cache, outside the folder: never reached here.
            break;
        default:
            error = RenameNoReplace(step.first, step.target);
            break;
        }
        finished = finished && error == 0;
    }
    // What is left undone stays with its journal, temporary files included, for the next open to finish.
    if (!finished)
        return JournalState::eUnfinished;
    PL_SyncToDisk(folder);
    // The files the save renamed away, and the new files an undoing withdrew. They tell the journal that
    // its renames are done: before the first goes, the journal becomes one that only discards.
    std::vector<JournalStep> discards;
    bool onlyDiscards = true;
    for (JournalStep const& step : steps)
    {
        onlyDiscards = onlyDiscards && step.operation == kDiscard;
        if (inside(step.target) && step.target.EntryExists() &&
            (step.operation == kDiscard || step.operation == Entry::eRemoveFile ||
             step.operation == Entry::eRemoveFolder || step.operation == Entry::eRemoveAgain ||
             step.operation == Entry::eWithdrawNew))
            discards.push_back({kDiscard, PL_FileSpec(), step.target});
    }
    if (!onlyDiscards && !discards.empty() &&
        WriteJournal(journal, folder, saveId, discards) != JournalWrite::eLasting)
        return JournalState::eUnfinished;
    for (JournalStep const& step : discards)
        if (Remove(step.target) != 0)
            finished = false;
    if (!finished)
        return JournalState::eUnfinished;
    PL_SyncToDisk(folder);
    if (Remove(journal) != 0)
        return JournalState::eUnfinished;
    PL_SyncToDisk(folder);
    return JournalState::eFinished;
}

void DB_SaveLog::FailStepForTesting(int step)
{
    FailStepsForTesting(step >= 0 ? std::set<int>{step} : std::set<int>());
}

void DB_SaveLog::FailStepsForTesting(std::set<int> const& steps)
{
    FailingAttempts() = steps;
    s_attempt = 0;
}

PL_FileSpec DB_SaveLog::UniqueName(PL_FileSpec const& path, UT_String const& extension)
{
    return UniqueNameWhere(path, extension, &PL_FileSpec::EntryExists);
}
