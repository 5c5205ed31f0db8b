#include "UT_ZipUnzipUtils.h"

#include "DatabaseLibLogging.h"
#include "PL_FileSpec.h"

#include <QDebug>
#include <QString>

#include <zip.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

char const* const kFailure = "Cannot open file!";
// Longest name component the file system takes, in bytes.
constexpr std::size_t kMaxComponentBytes = 255;
// Bytes moved per read while extracting.
constexpr std::size_t kZipCopyBlock = 65536;
// Unix file-type bits as zip tools keep them in the upper half of a member's
// external attributes.
constexpr unsigned kUnixModeShift = 16;

// Every refusal: the user's message, and in the error log the member and why.
[[noreturn]] void Refuse(std::string const& member, char const* why)
{
    if (member.empty())
        qCWarning(lcDatabaseLib).noquote() << "ERROR: Cannot unpack the archive:" << why;
    else
        qCWarning(lcDatabaseLib).noquote()
            << "ERROR: Refused the archive member" << QString::fromUtf8(member.c_str()) << ":" << why;
    throw std::runtime_error(kFailure);
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor const&) = delete;
    Descriptor& operator=(Descriptor const&) = delete;
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }
    ~Descriptor() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Hands the descriptor to the caller, who closes it.
    int Release()
    {
        int const fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void Reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd;
};

class Archive
{
public:
    explicit Archive(std::string const& path)
    {
        int error = 0;
        m_zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    }
    Archive(Archive const&) = delete;
    Archive& operator=(Archive const&) = delete;
    ~Archive()
    {
        if (m_zip)
            zip_discard(m_zip);
    }
    zip_t* Get() const { return m_zip; }

private:
    zip_t* m_zip = nullptr;
};

class MemberFile
{
public:
    MemberFile(zip_t* zip, zip_uint64_t index) : m_file(zip_fopen_index(zip, index, 0)) {}
    MemberFile(MemberFile const&) = delete;
    MemberFile& operator=(MemberFile const&) = delete;
    ~MemberFile()
    {
        if (m_file)
            zip_fclose(m_file);
    }
    zip_file_t* Get() const { return m_file; }
    // Closing checks the member's checksum; false when it does not match.
    bool Close()
    {
        zip_file_t* const file = m_file;
        m_file = nullptr;
        return file && zip_fclose(file) == 0;
    }

private:
    zip_file_t* m_file;
};

// One member that passed the checks.
struct Member
{
    zip_uint64_t index = 0;
    std::string name;
    std::vector<std::string> components;
    bool folder = false;
    zip_uint64_t size = 0;
    time_t modified = 0;
};

// Splits a member name into the components below the target folder, or
// refuses it: an absolute name or a ".." component would leave the folder.
bool SplitName(std::string const& name, std::vector<std::string>& components)
{
    if (name.empty() || name[0] == '/')
        return false;
    std::size_t start = 0;
    while (start <= name.size())
    {
        std::size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        std::string const part = name.substr(start, end - start);
        if (part == "..")
            return false;
        if (part.size() > kMaxComponentBytes)
            return false;
        if (!part.empty() && part != ".")
            components.push_back(part);
        start = end + 1;
    }
    return true;
}

// Checks every member before anything is written, so that a refused archive
// leaves nothing behind but the working copy.
std::vector<Member> CheckMembers(zip_t* zip, std::uint64_t maxBytes)
{
    zip_int64_t const count = zip_get_num_entries(zip, 0);
    if (count < 0)
        Refuse("", "its list of members cannot be read");
    std::vector<Member> members;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_uint64_t const index = static_cast<zip_uint64_t>(i);
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(zip, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME) || !info.name)
            Refuse("#" + std::to_string(i), "its name cannot be read");
        std::string const name(info.name);
        Member member;
        member.index = index;
        member.name = name;
        if (!SplitName(name, member.components))
            Refuse(name, "an absolute name, a \"..\" component or an overlong name would leave the folder");
        member.folder = name.back() == '/';

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
            Refuse(name, "its attributes cannot be read");
        if (system == ZIP_OPSYS_UNIX)
        {
            unsigned const type = (attributes >> kUnixModeShift) & S_IFMT;
            // Links, devices and pipes are never made: only plain files and
            // folders (type 0 when the tool kept no type).
            if (type == S_IFDIR)
                member.folder = true;
            else if (type != 0 && type != S_IFREG)
                Refuse(name, "a link, device or pipe, not a plain file or folder");
        }
        if (member.components.empty())
        {
            if (!member.folder)
                Refuse(name, "a file without a name");
            continue;
        }
        if (!member.folder)
        {
            if (!(info.valid & ZIP_STAT_SIZE))
                Refuse(name, "its size is unknown");
            if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
                Refuse(name, "it is encrypted");
            member.size = info.size;
            if (member.size > maxBytes || total > maxBytes - member.size)
                Refuse(name, "the archive would unpack to more than its bound");
            total += member.size;
        }
        member.modified = (info.valid & ZIP_STAT_MTIME) ? info.mtime : 0;
        members.push_back(std::move(member));
    }
    return members;
}

// Two members may not land on one name, nor one inside a file that another makes; and no member may take
// the name of the working copy, which the folder keeps.
void CheckCollisions(std::vector<Member> const& members)
{
    // Every path the archive makes, folders included, with whether it is a folder.
    std::map<std::string, bool> made;
    for (Member const& member : members)
    {
        if (member.components.size() == 1 && member.components[0] == UT_ZipUnzipUtils::kWorkingCopyName)
            Refuse(member.name, "named like the working copy of the archive");
        std::string path;
        for (std::size_t i = 0; i < member.components.size(); ++i)
        {
            path += (i == 0 ? "" : "/") + member.components[i];
            bool const folder = member.folder || i + 1 < member.components.size();
            auto const [at, added] = made.emplace(path, folder);
            if (added)
                continue;
            if (!folder || !at->second)
                Refuse(member.name, "another member has the same name");
        }
    }
}

// Enters (making when missing) one folder below parent, never through a link.
Descriptor EnterFolder(int parent, std::string const& name, std::string const& member)
{
    Descriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.IsOpen())
        return folder;
    if (errno != ENOENT || ::mkdirat(parent, name.c_str(), 0755) != 0)
        Refuse(member, "its folder cannot be made");
    folder = Descriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen())
        Refuse(member, "its folder cannot be entered");
    return folder;
}

// What the folder already holds must not stand in a member's way: a file (or link) where the member needs a
// folder, or a folder where it makes a file.
void CheckAgainstFolder(int root, std::vector<Member> const& members)
{
    for (Member const& member : members)
    {
        Descriptor current;
        int parent = root;
        for (std::size_t i = 0; i < member.components.size(); ++i)
        {
            std::string const& name = member.components[i];
            bool const folder = member.folder || i + 1 < member.components.size();
            struct stat existing;
            if (::fstatat(parent, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0)
                break;
            if (!folder)
            {
                if (S_ISDIR(existing.st_mode))
                    Refuse(member.name, "a folder of that name is in the way");
                break;
            }
            if (!S_ISDIR(existing.st_mode))
                Refuse(member.name, "a file or link stands where its folder goes");
            current =
                Descriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!current.IsOpen())
                Refuse(member.name, "its folder cannot be entered");
            parent = current.Get();
        }
    }
}

// Writes one member's bytes into a new file under `leaf` in `parent`.
void Extract(zip_t* zip, Member const& member, int parent, std::string const& leaf, std::uint64_t& total,
             std::uint64_t maxBytes)
{
    Descriptor out(
        ::openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.IsOpen())
        Refuse(member.name, "its file cannot be made");
    MemberFile in(zip, member.index);
    if (!in.Get())
        Refuse(member.name, "it cannot be read");
    std::vector<char> buffer(kZipCopyBlock);
    zip_uint64_t written = 0;
    for (;;)
    {
        zip_int64_t const got = zip_fread(in.Get(), buffer.data(), buffer.size());
        if (got < 0)
            Refuse(member.name, "its bytes are damaged");
        if (got == 0)
            break;
        zip_uint64_t const bytes = static_cast<zip_uint64_t>(got);
        // A member may not unpack to more than it declared, nor the whole
        // archive beyond its bound.
        written += bytes;
        total += bytes;
        if (written > member.size || total > maxBytes)
            Refuse(member.name, "it unpacks to more than it declares");
        char const* data = buffer.data();
        std::size_t left = static_cast<std::size_t>(bytes);
        while (left > 0)
        {
            ssize_t const put = ::write(out.Get(), data, left);
            if (put < 0)
            {
                if (errno == EINTR)
                    continue;
                Refuse(member.name, "its bytes cannot be written");
            }
            data += put;
            left -= static_cast<std::size_t>(put);
        }
    }
    if (written != member.size)
        Refuse(member.name, "it unpacks to less than it declares");
    if (!in.Close())
        Refuse(member.name, "its checksum does not match");
    if (member.modified != 0)
    {
        struct timespec const times[2] = {{member.modified, 0}, {member.modified, 0}};
        ::futimens(out.Get(), times);
    }
    // A failed close may be a write that never reached the disk.
    if (::close(out.Release()) != 0)
        Refuse(member.name, "its bytes cannot be written");
}

// Removes the staging folder whatever happens, unless told it is gone.
class Staging
{
public:
    explicit Staging(PL_FileSpec const& target)
    {
        std::string pattern = target.GetUTF8Path() + "/.unpacking-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            Refuse("", "no private folder can be made beside the working copy");
        m_path = pattern;
        m_fd = Descriptor(::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!m_fd.IsOpen())
            Refuse("", "the private folder cannot be entered");
    }
    Staging(Staging const&) = delete;
    Staging& operator=(Staging const&) = delete;
    ~Staging()
    {
        m_fd.Reset();
        PL_FileSpec(UT_String(m_path.c_str())).Delete();
    }
    int Get() const { return m_fd.Get(); }

private:
    std::string m_path;
    Descriptor m_fd;
};

// The folders of a member below `root`, entered (and made when `make`) without following links.
int EnterFolders(int root, Member const& member, std::vector<Descriptor>& path)
{
    std::size_t const folders = member.folder ? member.components.size() : member.components.size() - 1;
    int parent = root;
    for (std::size_t i = 0; i < folders; ++i)
    {
        path.push_back(EnterFolder(parent, member.components[i], member.name));
        parent = path.back().Get();
    }
    return parent;
}

} // namespace

bool UT_ZipUnzipUtils::UnZip(UT_String const& archive, UT_String const& folder)
{
    return UnZip(archive, folder, kMaxExtractedBytes);
}

bool UT_ZipUnzipUtils::UnZip(UT_String const& archive, UT_String const& folder, std::uint64_t maxBytes)
{
    PL_FileSpec const target(folder);
    if (folder.empty() || !target.IsFolder())
        return false;
    PL_FileSpec const working(target.GetFilePath() + UT_String("/") + UT_String(kWorkingCopyName));
    if (working.Delete() != 0 || PL_FileSpec(archive).Copy(working) != 0)
        Refuse("", "the working copy cannot be made");

    Descriptor root(::open(target.GetUTF8Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen())
        Refuse("", "the folder cannot be entered");
    Archive zip(working.GetUTF8Path());
    if (!zip.Get())
        Refuse("", "it is not a zip archive we can read");
    std::vector<Member> const members = CheckMembers(zip.Get(), maxBytes);
    CheckCollisions(members);
    CheckAgainstFolder(root.Get(), members);

    // Everything is unpacked into a private folder first and moved into place only once every member has
    // come out whole: a refused archive leaves the folder as it was.
    Staging staging(target);
    std::uint64_t total = 0;
    for (Member const& member : members)
    {
        std::vector<Descriptor> path;
        int const parent = EnterFolders(staging.Get(), member, path);
        if (!member.folder)
            Extract(zip.Get(), member, parent, member.components.back(), total, maxBytes);
    }
    for (Member const& member : members)
    {
        std::vector<Descriptor> from;
        std::vector<Descriptor> to;
        int const source = EnterFolders(staging.Get(), member, from);
        int const destination = EnterFolders(root.Get(), member, to);
        if (member.folder)
            continue;
        std::string const& leaf = member.components.back();
        struct stat existing;
        // Only new and newer members replace a file already there.
        if (::fstatat(destination, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(existing.st_mode) && member.modified != 0 && existing.st_mtime >= member.modified)
            continue;
        // The rename replaces whatever sat under the name (a link above all) without following it.
        if (::renameat(source, leaf.c_str(), destination, leaf.c_str()) != 0)
            Refuse(member.name, "it cannot be moved into the folder");
    }
    working.Delete();
    return true;
}
