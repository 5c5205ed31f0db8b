#include "DB_SaveLog.h"

#include "UT_CacheablePtrInterface.h"
#include "UT_FormatMessage.h"

#include <QCoreApplication>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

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

int LastError()
{
    return errno != 0 ? errno : EIO;
}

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
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int const error = LastError();
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the flag: test first, then rename.
    struct stat info;
    if (::lstat(target.c_str(), &info) == 0)
        return EEXIST;
    if (::rename(source.c_str(), target.c_str()) != 0)
        return LastError();
    return 0;
}

// The cache folder may lie on another file system than the project: a move there is a copy and a removal.
int MoveFile(PL_FileSpec const& from, PL_FileSpec const& to)
{
    std::string const source = from.GetUTF8Path();
    std::string const target = to.GetUTF8Path();
    if (source.empty() || target.empty())
        return -1;
    if (::rename(source.c_str(), target.c_str()) == 0)
        return 0;
    int const error = LastError();
    if (error != EXDEV)
        return error;
    int const copied = from.Copy(to);
    if (copied != 0)
        return copied;
    if (::unlink(source.c_str()) != 0)
    {
        int const removeError = LastError();
        ::unlink(target.c_str());
        return removeError;
    }
    return 0;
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

// Performs one step; `target` receives the path the step's file went to.
StepResult PerformStep(Entry const& entry, PL_FileSpec& target)
{
    bool const injected = !FailingAttempts().empty() && FailingAttempts().count(s_attempt++) != 0;
    PL_FileSpec const& first = entry.GetFirstPath();
    PL_FileSpec const& second = entry.GetSecondPath();
    int error = 0;
    switch (entry.GetOperation())
    {
    case Entry::eNewFile:
    case Entry::eRename:
    case Entry::eRestoreRemoved:
    case Entry::eRecreateNew:
        target = Sibling(first, second);
        error = injected ? EIO : (target.IsValid() ? RenameNoReplace(first, target) : -1);
        break;
    case Entry::eRemoveAgain:
    case Entry::eRemoveFile:
    case Entry::eRemoveFolder:
        target = DB_SaveLog::UniqueName(first, UT_String("deleted"));
        error = injected ? EIO : RenameNoReplace(first, target);
        if (error != 0 && entry.GetOperation() == Entry::eRemoveFolder)
            // A folder that cannot be removed stays where it is; there is then nothing to undo.
            return StepResult::eUnchanged;
        break;
    case Entry::eWithdrawNew:
        target = DB_SaveLog::UniqueName(first, UT_String("new"));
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
            error = first.Copy(second);
        break;
    case Entry::eDeleteCachedFile:
        target = second;
        error = injected ? EIO : MoveFile(first, second);
        break;
    }
    return error == 0 ? StepResult::eChanged : StepResult::eFailed;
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

bool DB_SaveLog::Entries::Contains(Entry const& entry) const
{
    for (Entry const& listed : m_list)
        if (listed == entry)
            return true;
    return false;
}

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

void DB_SaveLog::Entries::DeleteTemporaryFile(unsigned int skip)
{
    unsigned int index = 0;
    for (Entry const& entry : m_list)
    {
        if (index++ < skip)
            continue;
        if (LeavesUnwantedFile(entry.GetOperation()) && !entry.IsDone())
            entry.GetFirstPath().Delete();
    }
}

// ---------------------------------------------------------------- DB_SaveLog

DB_SaveLog::DB_SaveLog() = default;

DB_SaveLog::~DB_SaveLog()
{
    if (!m_entries.IsEmpty())
        Execute();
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

bool DB_SaveLog::IsTakenTemporaryName(PL_FileSpec const& path) const
{
    if (path.EntryExists())
        return true;
    // A temporary name handed out earlier may not have been written yet.
    for (Entry const& entry : m_entries.GetList())
        if (entry.GetOperation() == Entry::eNewFile && entry.GetFirstPath() == path)
            return true;
    return false;
}

PL_FileSpec DB_SaveLog::AddNewFileEntry(PL_FileSpec const& final)
{
    if (!final.IsValid() || !IsInsideRootFolder(final))
    {
        Refuse();
        return PL_FileSpec();
    }
    for (Entry const& entry : m_entries.GetList())
        if (entry.GetOperation() == Entry::eNewFile && entry.GetSecondPath() == final)
            return entry.GetFirstPath();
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
    Entry const entry(Entry::eRemoveFile, path, PL_FileSpec(), nullptr);
    if (!m_entries.Contains(entry))
        m_entries.Append(entry);
    return true;
}

bool DB_SaveLog::AddDeleteDirectoryEntry(PL_FileSpec const& path)
{
    if (!path.IsValid() || !IsInsideRootFolder(path))
        return Refuse();
    Entry const entry(Entry::eRemoveFolder, path, PL_FileSpec(), nullptr);
    if (!m_entries.Contains(entry))
        m_entries.Append(entry);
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
        m_entries.Clear();
        return false;
    };
    if (m_failed || !m_entries.CheckAccess(m_error))
        return abandon();

    Entries inverses;
    if (m_entries.Execute(inverses, m_error))
    {
        // The inverses of removals name the files renamed away to "deleted" names.
        inverses.DeleteTemporaryFile(0);
        m_entries.Clear();
        return true;
    }

    Entries undoInverses;
    UT_String undoError;
    if (!inverses.Execute(undoInverses, undoError))
        m_error = undoError;
    // The withdrawn new files, now under "new" names.
    undoInverses.DeleteTemporaryFile(0);
    // When undoing stopped early, the files renamed away to "deleted" names are the user's only copies of
    // what the folder held: they stay. Temporary files of steps never performed are removed.
    m_entries.DeleteTemporaryFile(0);
    m_entries.Clear();
    return false;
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
