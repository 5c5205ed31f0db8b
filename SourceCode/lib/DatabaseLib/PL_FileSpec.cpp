#include "PL_FileSpec.h"

#include "PL_FileChange.h"
#include "PL_LastError.h"
#include "UT_Progress.h"
#include "UT_ProgressLogger.h"

#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <new>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace
{

// Largest system form of a path, terminating zero included.
constexpr std::size_t kMaxSystemPath = 2048;
// Longest component that Add and Rename accept, in code units.
constexpr std::size_t kMaxComponent = 255;
// Bytes moved per read and write while copying.
constexpr std::size_t kFileCopyBlock = 4096;
// Longest component name of the classic file record, in bytes.
constexpr std::size_t kMaxClassicName = 63;
// How many names InitTempFile tries before it gives up.
constexpr int kMaxTempAttempts = 100000;

// Extended attribute that marks a folder as a package (one document).
char const* const kBundleAttribute = "user.zvs.bundle";
char const* const kTempFolderName = "ZorvaneStudioTempDir";

bool HasUnit(UT_String const& text, char16_t unit)
{
    return text.find(static_cast<unsigned short>(unit)) != UT_String::npos;
}

bool HasAnyOf(UT_String const& text, char16_t const* units)
{
    for (; *units; ++units)
        if (HasUnit(text, *units))
            return true;
    return false;
}

bool IsDotName(UT_String const& name)
{
    return name == UT_String(".") || name == UT_String("..");
}

// A component that Add and Rename refuse: empty, too long, holding one of the
// separators the program never allows in a name, a zero unit, or a name that
// would leave the folder.
bool IsRefusedComponent(UT_String const& name)
{
    return name.empty() || name.size() > kMaxComponent || HasAnyOf(name, u"?*:/\\") || HasUnit(name, u'\0') ||
           IsDotName(name);
}

void LogStep(char const* what, PL_FileSpec const& item)
{
    UT_ProgressLogger::LogStep(UT_ProgressLogger::eDetailStep,
                               UT_String(what) + UT_String(" ") + item.GetDisplayName());
}

// Copies the bytes of an open source into the file at `target`. On any
// failure the partial target is removed, so that a failed copy never leaves
// a file that looks complete.
int CopyOpenFile(FILE* source, std::string const& target)
{
    if (int const refused = PL_BeforeCreating(target))
        return refused;
    FILE* out = std::fopen(target.c_str(), "wb");
    if (!out)
        return PL_LastError();
    // Only a regular file is ours to remove again; a device such as a disk
    // node stays whatever happens.
    struct stat info;
    bool const removable = ::fstat(::fileno(out), &info) == 0 && S_ISREG(info.st_mode);
    int error = 0;
    std::vector<char> block(kFileCopyBlock);
    for (;;)
    {
        std::size_t const got = std::fread(block.data(), 1, block.size(), source);
        if (got > 0 && std::fwrite(block.data(), 1, got, out) != got)
        {
            error = PL_LastError();
            break;
        }
        if (got < block.size())
        {
            if (std::ferror(source))
                error = PL_LastError();
            break;
        }
    }
    if (std::fclose(out) != 0 && error == 0)
        error = PL_LastError();
    if (error != 0 && removable)
        ::unlink(target.c_str());
    return error;
}

bool SameItem(struct stat const& a, struct stat const& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Copies one file; refuses a copy onto the source itself, which would
// truncate it before a byte was read.
int CopyFileBytes(std::string const& source, std::string const& target)
{
    FILE* in = std::fopen(source.c_str(), "rb");
    if (!in)
        return PL_LastError();
    struct stat sourceInfo;
    struct stat targetInfo;
    if (::fstat(::fileno(in), &sourceInfo) == 0 && ::stat(target.c_str(), &targetInfo) == 0 &&
        SameItem(sourceInfo, targetInfo))
    {
        std::fclose(in);
        return -1;
    }
    int const error = CopyOpenFile(in, target);
    std::fclose(in);
    return error;
}

int UserLocation(QStandardPaths::StandardLocation location, PL_FileSpec& out)
{
    out.IFileSpec();
    QString const path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || out.IFileSpec(UT_String(path)) != 0 || !out.IsValid())
    {
        out.IFileSpec();
        return ENOENT;
    }
    int const error = out.CreateFolder();
    if (error != 0)
        out.IFileSpec();
    return error;
}

// The per-run temporary folder and its name counter; GUI thread only.
PL_FileSpec& TempFolder()
{
    static PL_FileSpec folder;
    return folder;
}
int s_tempCounter = 0;

bool InSupplementaryGroups(gid_t group)
{
    int const count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    int const got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == group)
            return true;
    return false;
}

// Whether the effective user may add and remove entries in a folder: write
// and search permission of the class (owner, group, others) that applies.
bool MayChangeEntries(struct stat const& folder)
{
    uid_t const user = ::geteuid();
    if (folder.st_uid == user)
        return (folder.st_mode & S_IWUSR) && (folder.st_mode & S_IXUSR);
    if (folder.st_gid == ::getegid() || InSupplementaryGroups(folder.st_gid))
        return (folder.st_mode & S_IWGRP) && (folder.st_mode & S_IXGRP);
    return (folder.st_mode & S_IWOTH) && (folder.st_mode & S_IXOTH);
}

// The platform's locked item: immutable or append-only. Only regular files and
// folders are opened to ask; anything that cannot be asked counts as unlocked,
// the deletion itself then reports the truth.
bool IsLocked(std::string const& path, struct stat const& info)
{
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode))
        return false;
    int const fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool locked = false;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0)
        locked = (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
    ::close(fd);
    return locked;
}

} // namespace

// ---------------------------------------------------------------- SavableID

PL_FileSpec::SavableID::SavableID() : m_bytes(static_cast<unsigned char*>(std::calloc(1, 1))), m_length(0)
{
    if (!m_bytes)
        throw std::bad_alloc();
}

PL_FileSpec::SavableID::SavableID(SavableID const& other) : SavableID()
{
    assign(other.m_bytes, other.m_length);
}

PL_FileSpec::SavableID& PL_FileSpec::SavableID::operator=(SavableID const& other)
{
    if (this != &other)
        assign(other.m_bytes, other.m_length);
    return *this;
}

PL_FileSpec::SavableID::~SavableID()
{
    std::free(m_bytes);
}

void PL_FileSpec::SavableID::resize(std::uint32_t n)
{
    std::size_t const bytes = static_cast<std::size_t>(n) + 1;
    auto* grown = static_cast<unsigned char*>(std::realloc(m_bytes, bytes));
    if (!grown)
        throw std::bad_alloc();
    m_bytes = grown;
    if (n > m_length)
        std::memset(m_bytes + m_length, 0, n - m_length);
    m_bytes[n] = 0;
    m_length = n;
}

void PL_FileSpec::SavableID::assign(void const* bytes, std::uint32_t n)
{
    resize(n);
    if (n > 0)
        std::memmove(m_bytes, bytes, n);
}

bool PL_FileSpec::SavableID::operator==(SavableID const& other) const
{
    return m_length == other.m_length && std::memcmp(m_bytes, other.m_bytes, m_length) == 0;
}

// ---------------------------------------------------------------- building

PL_FileSpec::PL_FileSpec(UT_String const& path)
{
    IFileSpec(path);
}

PL_FileSpec::PL_FileSpec(PL_FSRef const& ref)
{
    IFileSpec(ref);
}

int PL_FileSpec::IFileSpec()
{
    m_path.clear();
    return 0;
}

int PL_FileSpec::IFileSpec(UT_String const& path)
{
    m_path.clear();
    if (path.empty() || path[0] != u'/')
        return -1;
    m_path = path;
    while (!m_path.empty() && m_path.back() == u'/')
        m_path.pop_back();
    return 0;
}

int PL_FileSpec::IFileSpec(PL_FileSpec const& other)
{
    m_path = other.m_path;
    return 0;
}

int PL_FileSpec::IFileSpec(PL_FSRef const& ref)
{
    m_path.clear();
    PL_FileSpec const candidate(ref.path);
    struct stat info;
    if (!candidate.IsValid() || ::stat(candidate.GetUTF8Path().c_str(), &info) != 0)
        return candidate.IsValid() ? PL_LastError() : -1;
    // The reference names one item: a different item at the same path is not it.
    if ((ref.device != 0 || ref.node != 0) && (info.st_dev != ref.device || info.st_ino != ref.node))
        return ENOENT;
    m_path = ref.path;
    return 0;
}

int PL_FileSpec::IFileSpec(SpecialFolderType type)
{
    m_path.clear();
    int result = -1;
    switch (type)
    {
    case kTempFile:
        result = InitTempFile();
        break;
    case kUserFolder:
        result = InitUserFolder();
        break;
    case kUserDocumentsFolder:
        result = InitUserDocumentsFolder();
        break;
    case kUserPicturesFolder:
        result = InitUserPicturesFolder();
        break;
    case kUserMusicFolder:
        result = InitUserMusicFolder();
        break;
    case kUserMoviesFolder:
        result = InitUserMoviesFolder();
        break;
    }
    if (result != 0)
        m_path.clear();
    return result;
}

int PL_FileSpec::IFileSpec(SavableID const& id, PL_FileSpec const* base)
{
    m_path.clear();
    if (id.empty())
        return -1;
    // The saved bytes come from the preferences: a text without zero bytes.
    auto const* bytes = reinterpret_cast<char const*>(id.data());
    if (std::memchr(bytes, 0, id.size()) != nullptr)
        return -1;
    UT_String const text(std::string(bytes, id.size()).c_str());
    PL_FileSpec resolved;
    if (!text.empty() && text[0] == u'/')
        resolved.IFileSpec(text);
    else
    {
        if (!base || !base->IsValid() || base->TestAccess(false) != 0)
            return -1;
        // A relative reference stays below its base folder.
        std::size_t start = 0;
        while (start <= text.size())
        {
            std::size_t end = text.find(u'/', start);
            if (end == UT_String::npos)
                end = text.size();
            UT_String const part = text.substr(start, end - start);
            if (part.empty() || IsDotName(part))
                return -1;
            start = end + 1;
        }
        resolved.IFileSpec(base->GetFilePath() + UT_String("/") + text);
    }
    if (!resolved.IsValid())
        return -1;
    struct stat info;
    if (::lstat(resolved.GetUTF8Path().c_str(), &info) != 0)
        return PL_LastError();
    m_path = resolved.m_path;
    return 0;
}

int PL_FileSpec::InitUserFolder()
{
    return UserLocation(QStandardPaths::DesktopLocation, *this);
}

int PL_FileSpec::InitUserDocumentsFolder()
{
    return UserLocation(QStandardPaths::DocumentsLocation, *this);
}

int PL_FileSpec::InitUserPicturesFolder()
{
    return UserLocation(QStandardPaths::PicturesLocation, *this);
}

int PL_FileSpec::InitUserMusicFolder()
{
    return UserLocation(QStandardPaths::MusicLocation, *this);
}

int PL_FileSpec::InitUserMoviesFolder()
{
    return UserLocation(QStandardPaths::MoviesLocation, *this);
}

int PL_FileSpec::InitTempFile()
{
    m_path.clear();
    PL_FileSpec& folder = TempFolder();
    if (!folder.IsValid())
    {
        PL_FileSpec support;
        int error = UserLocation(QStandardPaths::AppDataLocation, support);
        if (error != 0)
            return error;
        PL_FileSpec fresh(support);
        if (fresh.Add(UT_String(kTempFolderName)) != 0)
            return -1;
        // Each run starts with an empty folder: leftovers of earlier runs go.
        fresh.Delete();
        error = CreatePrivateFolder(fresh);
        if (error != 0)
            return error;
        folder = fresh;
    }
    // The name is taken by creating the file exclusively, so no other process
    // can slip in between choosing a free name and using it.
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt)
    {
        ++s_tempCounter;
        PL_FileSpec candidate(folder.GetFilePath() + UT_String("/tmpfs_") +
                              UT_String(std::to_string(s_tempCounter).c_str()) + UT_String(".tmp"));
        int const fd = ::open(candidate.GetUTF8Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            m_path = candidate.m_path;
            return 0;
        }
        if (errno != EEXIST)
            return PL_LastError();
    }
    return EEXIST;
}

void PL_FileSpec::ResetTempFolder()
{
    TempFolder().IFileSpec();
}

int PL_FileSpec::CreatePrivateFolder(PL_FileSpec const& folder)
{
    if (!folder.IsValid())
        return -1;
    PL_FileSpec parent(folder);
    if (parent.Up() == 0 && !parent.IsFolder())
    {
        int const error = parent.CreateFolder();
        if (error != 0)
            return error;
    }
    std::string const path = folder.GetUTF8Path();
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return PL_LastError();
    // An existing entry must be our own real folder, not a link or another
    // user's folder planted under the expected name.
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return PL_LastError();
    if (!S_ISDIR(info.st_mode))
        return ENOTDIR;
    if (info.st_uid != ::geteuid())
        return EACCES;
    if ((info.st_mode & 07777) != 0700 && ::chmod(path.c_str(), 0700) != 0)
        return PL_LastError();
    return 0;
}

// ---------------------------------------------------------------- reading

UT_String PL_FileSpec::GetName(bool withExtension) const
{
    if (m_path.empty())
        return UT_String();
    std::size_t slash = m_path.rfind(u'/');
    if (m_path.size() > 1 && slash == m_path.size() - 1)
        slash = slash > 0 ? m_path.rfind(u'/', slash - 1) : UT_String::npos;
    std::size_t const start = slash == UT_String::npos ? 0 : slash + 1;
    UT_String name;
    if (withExtension)
        name = m_path.substr(start);
    else
    {
        std::size_t const mark = m_path.find_last_of(UT_String("./"));
        if (mark != UT_String::npos && m_path[mark] == u'.' && mark > start)
            name = m_path.substr(start, mark - start);
        else
            name = m_path.substr(start);
    }
    if (name.size() > 1 && name.back() == u'/')
        name.pop_back();
    return name;
}

UT_String PL_FileSpec::GetExtension() const
{
    UT_String const name = GetName(true);
    std::size_t const dot = name.rfind(u'.');
    if (dot == UT_String::npos || dot == 0)
        return UT_String();
    return name.substr(dot + 1);
}

bool PL_FileSpec::HasExtension(UT_String const& extension) const
{
    return GetExtension() == extension;
}

bool PL_FileSpec::HasExtensionInList(UT_String const& list) const
{
    UT_String const extension = GetExtension();
    std::size_t start = 0;
    for (;;)
    {
        std::size_t const end = list.find(u';', start);
        UT_String const item = list.substr(start, end == UT_String::npos ? UT_String::npos : end - start);
        if (UT_CompareNoCase(item, extension) == 0)
            return true;
        if (end == UT_String::npos)
            return false;
        start = end + 1;
    }
}

std::string PL_FileSpec::GetUTF8Path() const
{
    if (m_path.empty() || HasUnit(m_path, u'\0'))
        return std::string();
    std::string path = m_path.utf8();
    if (path.size() + 1 > kMaxSystemPath)
        return std::string();
    return path;
}

QUrl PL_FileSpec::GetCFURL() const
{
    return QUrl::fromLocalFile(m_path.ToQString());
}

int PL_FileSpec::GetFSRef(PL_FSRef& ref) const
{
    if (m_path.empty())
        return -1;
    struct stat info;
    if (::stat(GetUTF8Path().c_str(), &info) != 0)
        return PL_LastError();
    ref.path = m_path;
    ref.device = info.st_dev;
    ref.node = info.st_ino;
    return 0;
}

int PL_FileSpec::GetFSRef(PL_FSRef& parent, UT_String& name) const
{
    if (m_path.empty())
        return -1;
    PL_FileSpec folder(*this);
    if (folder.Up() != 0)
        return -1;
    int const error = folder.GetFSRef(parent);
    if (error != 0)
        return error;
    name = GetName(true);
    return 0;
}

PL_FSSpec& PL_FileSpec::GetFSSpec(PL_FSSpec& spec) const
{
    spec = PL_FSSpec();
    PL_FileSpec folder(*this);
    if (folder.Up() != 0)
        return spec;
    std::string const name = GetName(true).utf8();
    if (name.empty() || name.size() > kMaxClassicName)
        return spec;
    struct stat item;
    struct stat parent;
    int const found = ::stat(GetUTF8Path().c_str(), &item);
    if (found != 0 && errno != ENOENT)
        return spec;
    if (::stat(folder.GetUTF8Path().c_str(), &parent) != 0 || !S_ISDIR(parent.st_mode))
        return spec;
    spec.volume = static_cast<long long>(found == 0 ? item.st_dev : parent.st_dev);
    spec.parentId = static_cast<long long>(parent.st_ino);
    spec.name = name;
    return spec;
}

UT_String PL_FileSpec::GetDisplayName() const
{
    // Linux has no localised names for folders and shows extensions.
    return GetName(true);
}

UT_String PL_FileSpec::GetDisplayFilePath(bool /*displayNames*/) const
{
    // On this platform the user reads the POSIX path itself. As with a missing
    // item in a present folder, the path is shown when its folder exists.
    if (m_path.empty())
        return UT_String();
    if (EntryExists())
        return m_path;
    PL_FileSpec folder(*this);
    if (folder.Up() == 0 && folder.IsFolder())
        return m_path;
    return UT_String();
}

// ---------------------------------------------------------------- queries

bool PL_FileSpec::EntryExists() const
{
    std::string const path = GetUTF8Path();
    struct stat info;
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

bool PL_FileSpec::IsFile() const
{
    struct stat info;
    return !m_path.empty() && ::stat(GetUTF8Path().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PL_FileSpec::IsFolder() const
{
    struct stat info;
    return !m_path.empty() && ::stat(GetUTF8Path().c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool PL_FileSpec::IsBundle() const
{
    if (!IsFolder())
        return false;
    char value = 0;
    return ::getxattr(GetUTF8Path().c_str(), kBundleAttribute, &value, 1) >= 0;
}

int PL_FileSpec::TestAccess(bool write) const
{
    if (::access(GetUTF8Path().c_str(), write ? (R_OK | W_OK) : R_OK) != 0)
        return PL_LastError();
    return 0;
}

std::uint32_t PL_FileSpec::GetFileLength() const
{
    struct stat info;
    if (m_path.empty() || ::stat(GetUTF8Path().c_str(), &info) != 0)
        return 0;
    return static_cast<std::uint32_t>(static_cast<unsigned long long>(info.st_size) & 0xFFFFFFFFull);
}

int PL_FileSpec::GetFileTime(long& changeTime, long& modificationTime) const
{
    struct stat info;
    if (::stat(GetUTF8Path().c_str(), &info) != 0)
        return PL_LastError();
    changeTime = static_cast<long>(info.st_ctime);
    modificationTime = static_cast<long>(info.st_mtime);
    return 0;
}

// ---------------------------------------------------------------- path text

int PL_FileSpec::Up()
{
    std::size_t const slash = m_path.rfind(u'/');
    if (slash == UT_String::npos || slash == 0)
        return -1;
    m_path.erase(slash);
    return 0;
}

int PL_FileSpec::Add(UT_String const& name)
{
    // A refused name asks nothing of the file system.
    if (IsRefusedComponent(name) || !IsFolder())
        return -1;
    return AddInCheckedFolder(name);
}

int PL_FileSpec::AddInCheckedFolder(UT_String const& name)
{
    if (IsRefusedComponent(name) || m_path.empty())
        return -1;
    if (m_path.back() != u'/')
        m_path.push_back(u'/');
    m_path += name;
    return 0;
}

void PL_FileSpec::AddExtension(UT_String const& extension)
{
    if (m_path.empty() || extension.empty())
        return;
    m_path.push_back(u'.');
    m_path += extension;
}

void PL_FileSpec::SetExtension(UT_String const& extension)
{
    if (m_path.empty())
        return;
    std::size_t const mark = m_path.find_last_of(UT_String("./"));
    bool const hasExtension =
        mark != UT_String::npos && m_path[mark] == u'.' && (mark <= 1 || m_path[mark - 1] != u'/');
    if (hasExtension)
    {
        if (extension.empty())
            m_path.erase(mark);
        else
            m_path = m_path.substr(0, mark + 1) + extension;
    }
    else if (!extension.empty())
    {
        m_path.push_back(u'.');
        m_path += extension;
    }
}

// ---------------------------------------------------------------- files

int PL_FileSpec::CreateFolder() const
{
    if (m_path.empty() || GetUTF8Path().empty())
        return -1;
    if (IsFolder())
        return 0;
    PL_FileSpec parent(*this);
    if (parent.Up() == 0 && !parent.IsFolder())
    {
        int const error = parent.CreateFolder();
        if (error != 0)
            return error;
    }
    std::string const path = GetUTF8Path();
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eCreateFolder, path))
        return injected;
    if (int const refused = PL_BeforeCreating(path))
        return refused;
    // The user's umask decides who else may read the folder.
    if (::mkdir(path.c_str(), 0777) != 0)
        return PL_LastError();
    PL_FolderCreationRecord::Note(path);
    return 0;
}

int PL_FileSpec::Delete() const
{
    if (m_path.empty())
        return 0;
    std::string const path = GetUTF8Path();
    if (path.empty())
        return -1;
    LogStep("Deleting file", *this);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return (errno == ENOENT || errno == ENOTDIR) ? 0 : PL_LastError();
    // lstat: a link is removed as a link, a folder is never entered through one.
    if (S_ISDIR(info.st_mode))
    {
        std::vector<PL_FileSpec> entries;
        for (PL_FileSpec_iterator it(*this), end; it != end; ++it)
            entries.push_back(*it);
        for (PL_FileSpec const& entry : entries)
        {
            int const error = entry.Delete();
            if (error != 0)
                return error;
        }
        if (::rmdir(path.c_str()) != 0)
            return PL_LastError();
        return 0;
    }
    if (::unlink(path.c_str()) != 0)
        return PL_LastError();
    return 0;
}

int PL_FileSpec::Rename(UT_String const& newName) const
{
    if (m_path.empty() || IsRefusedComponent(newName))
        return -1;
    PL_FileSpec sibling(*this);
    int error = sibling.Up();
    if (error != 0)
        return error;
    error = sibling.Add(newName);
    if (error != 0)
        return error;
    struct stat info;
    if (::lstat(GetUTF8Path().c_str(), &info) != 0)
        return 0;
    if (int const injected = PL_BeforeFileChange(PL_FileCall::eRename, sibling.GetUTF8Path()))
        return injected;
    if (::rename(GetUTF8Path().c_str(), sibling.GetUTF8Path().c_str()) != 0)
        return PL_LastError();
    return 0;
}

int PL_FileSpec::Move(PL_FileSpec const& target) const
{
    LogStep("Moving file", target);
    if (::rename(GetUTF8Path().c_str(), target.GetUTF8Path().c_str()) != 0)
        return PL_LastError();
    return 0;
}

int PL_FileSpec::Copy(PL_FileSpec const& target) const
{
    LogStep("Copying file", target);
    return CopyFileBytes(GetUTF8Path(), target.GetUTF8Path());
}

bool PL_FileSpec::copyDirectoryContent(PL_FileSpec const& source, PL_FileSpec const& target,
                                       UT_Progress* progress)
{
    bool complete = true;
    std::set<std::pair<dev_t, ino_t>> entered;
    auto identity = [](PL_FileSpec const& folder)
    {
        struct stat info;
        if (::stat(folder.GetUTF8Path().c_str(), &info) != 0)
            return std::pair<dev_t, ino_t>(0, 0);
        return std::pair<dev_t, ino_t>(info.st_dev, info.st_ino);
    };
    auto enter = [&](PL_FileSpec const& folder) { entered.insert(identity(folder)); };
    // The target counts as entered: copying a folder into one of its own
    // subfolders must not copy the copy again.
    enter(source);
    enter(target);

    std::deque<std::pair<PL_FileSpec, PL_FileSpec>> folders{{source, target}};
    std::vector<std::pair<PL_FileSpec, PL_FileSpec>> files;
    while (!folders.empty())
    {
        auto const [from, to] = folders.front();
        folders.pop_front();
        for (PL_FileSpec_iterator it(from), end; it != end; ++it)
        {
            UT_String const name = it->GetName(true);
            PL_FileSpec destination(to);
            if (destination.Add(name) != 0)
            {
                complete = false;
                continue;
            }
            if (it->IsFolder())
            {
                if (entered.count(identity(*it)) != 0)
                    continue;
                if (!destination.IsFolder() && destination.CreateFolder() != 0)
                    return false;
                enter(*it);
                enter(destination);
                folders.emplace_back(*it, destination);
            }
            else if (!name.empty() && name[0] != u'.')
                files.emplace_back(*it, destination);
        }
    }
    if (progress)
        progress->SetRange(0, static_cast<unsigned>(files.size()), 1);
    for (auto const& [from, to] : files)
    {
        if (CopyFileBytes(from.GetUTF8Path(), to.GetUTF8Path()) != 0)
            complete = false;
        if (progress)
            progress->NextStep();
    }
    return complete;
}

bool PL_FileSpec::MakeBundle() const
{
    if (!IsFolder())
        return false;
    char const marker = '1';
    return ::setxattr(GetUTF8Path().c_str(), kBundleAttribute, &marker, 1, 0) == 0;
}

int PL_FileSpec::GetSavableID(SavableID& id, PL_FileSpec const* base) const
{
    if (m_path.empty() || TestAccess(false) != 0)
        return -1;
    std::string bytes = GetUTF8Path();
    if (bytes.empty())
        return -1;
    // Below a readable base the reference is kept relative, so that it still
    // finds the item after the base folder has moved.
    if (base && base->IsValid() && base->TestAccess(false) == 0)
    {
        std::string const prefix = base->GetUTF8Path() + "/";
        if (prefix.size() > 1 && bytes.size() > prefix.size() && bytes.compare(0, prefix.size(), prefix) == 0)
            bytes.erase(0, prefix.size());
    }
    id.assign(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return 0;
}

FILE* PL_FileSpec::get_fs(char const* mode) const
{
    return std::fopen(GetUTF8Path().c_str(), mode);
}

bool PL_FileSpec::get_fstream(std::ifstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
    return stream.is_open();
}

bool PL_FileSpec::get_fstream(std::ofstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
    return stream.is_open();
}

bool PL_FileSpec::get_fstream(std::fstream& stream, std::ios_base::openmode mode) const
{
    stream.open(GetUTF8Path(), mode);
    return stream.is_open();
}

PL_FileSpec_iterator PL_FileSpec::begin() const
{
    return PL_FileSpec_iterator(*this);
}

PL_FileSpec_iterator PL_FileSpec::end() const
{
    return PL_FileSpec_iterator();
}

// ---------------------------------------------------------------- iterator

PL_FileSpec_iterator::PL_FileSpec_iterator() = default;

PL_FileSpec_iterator::PL_FileSpec_iterator(PL_FileSpec const& folder)
{
    if (!folder.IsValid())
        return;
    m_folder = folder.GetFilePath();
    if (m_folder.back() != u'/')
        m_folder.push_back(u'/');
    m_dir = ::opendir(folder.GetUTF8Path().c_str());
    if (!m_dir)
    {
        m_folder.clear();
        return;
    }
    Next();
}

PL_FileSpec_iterator::PL_FileSpec_iterator(PL_FileSpec_iterator const& other) : PL_FileSpec(other)
{
    if (!other.m_dir)
        return;
    m_folder = other.m_folder;
    PL_FileSpec const folder(m_folder);
    m_dir = ::opendir(folder.GetUTF8Path().c_str());
    // The second stream walks up to the entry the other one stands on.
    std::string const current = GetName(true).utf8();
    while (m_dir)
    {
        dirent const* entry = ::readdir(m_dir);
        if (!entry)
            CloseStream();
        else if (current == entry->d_name)
            return;
    }
    IFileSpec();
    m_folder.clear();
}

PL_FileSpec_iterator& PL_FileSpec_iterator::operator=(PL_FileSpec_iterator const& other)
{
    if (this != &other)
    {
        PL_FileSpec_iterator copy(other);
        std::swap(m_dir, copy.m_dir);
        std::swap(m_folder, copy.m_folder);
        PL_FileSpec::operator=(copy);
    }
    return *this;
}

PL_FileSpec_iterator::~PL_FileSpec_iterator()
{
    CloseStream();
}

PL_FileSpec_iterator& PL_FileSpec_iterator::operator++()
{
    Next();
    return *this;
}

PL_FileSpec_iterator PL_FileSpec_iterator::operator++(int)
{
    PL_FileSpec_iterator before(*this);
    Next();
    return before;
}

bool PL_FileSpec_iterator::operator==(PL_FileSpec_iterator const& other) const
{
    return m_dir == nullptr && other.m_dir == nullptr;
}

void PL_FileSpec_iterator::Next()
{
    while (m_dir)
    {
        dirent const* entry = ::readdir(m_dir);
        if (!entry)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        IFileSpec(m_folder + UT_String(entry->d_name));
        return;
    }
    CloseStream();
    IFileSpec();
    m_folder.clear();
}

void PL_FileSpec_iterator::CloseStream()
{
    if (m_dir)
        ::closedir(m_dir);
    m_dir = nullptr;
}

// ---------------------------------------------------------------- free functions

bool CanDeleteFile(PL_FileSpec const& item, bool recursive, std::set<PL_FileSpec>* refused)
{
    auto refuse = [&]()
    {
        if (refused)
            refused->insert(item);
        return false;
    };
    std::string const path = item.GetUTF8Path();
    struct stat info;
    if (path.empty() || ::lstat(path.c_str(), &info) != 0)
        return refuse();
    // A link is one item, as Delete treats it.
    if (S_ISDIR(info.st_mode))
    {
        if (recursive)
        {
            for (PL_FileSpec_iterator it(item), end; it != end; ++it)
                if (!CanDeleteFile(*it, true, refused))
                    return false;
        }
        else if (item.begin() != item.end())
            return refuse();
    }
    PL_FileSpec folder(item);
    if (folder.Up() != 0 || !folder.IsFolder())
        return refuse();
    std::string const folderPath = folder.GetUTF8Path();
    struct stat folderInfo;
    if (::stat(folderPath.c_str(), &folderInfo) != 0)
        return refuse();
    uid_t const user = ::geteuid();
    if (user != 0)
    {
        if (!MayChangeEntries(folderInfo))
            return refuse();
        if ((folderInfo.st_mode & S_ISVTX) && folderInfo.st_uid != user && info.st_uid != user)
            return refuse();
    }
    // Locked items and locked folders hold even against the super-user.
    if (IsLocked(path, info) || IsLocked(folderPath, folderInfo))
        return refuse();
    struct statvfs volume;
    if (::statvfs(folderPath.c_str(), &volume) != 0 || (volume.f_flag & ST_RDONLY))
        return refuse();
    return true;
}

bool ValidateZVSName(UT_String const& name)
{
    return name.size() < 256 && !HasAnyOf(name, u"\\/:*?\"<>|");
}

bool ValidateFileName(UT_String const& name)
{
    return ValidateZVSName(name);
}
