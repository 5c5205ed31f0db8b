#include "UT_ZipUnzipUtils.h"

#include "PL_FileSpec.h"

#include <zip.h>

#include <cerrno>
#include <cstring>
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
constexpr std::size_t kCopyBlock = 65536;
// Unix file-type bits as zip tools keep them in the upper half of a member's
// external attributes.
constexpr unsigned kUnixModeShift = 16;

[[noreturn]] void Fail()
{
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
        Fail();
    std::vector<Member> members;
    std::uint64_t total = 0;
    for (zip_int64_t i = 0; i < count; ++i)
    {
        zip_uint64_t const index = static_cast<zip_uint64_t>(i);
        zip_stat_t info;
        zip_stat_init(&info);
        if (zip_stat_index(zip, index, 0, &info) != 0 || !(info.valid & ZIP_STAT_NAME) || !info.name)
            Fail();
        std::string const name(info.name);
        Member member;
        member.index = index;
        if (!SplitName(name, member.components))
            Fail();
        member.folder = name.back() == '/';

        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0)
            Fail();
        if (system == ZIP_OPSYS_UNIX)
        {
            unsigned const type = (attributes >> kUnixModeShift) & S_IFMT;
            // Links, devices and pipes are never made: only plain files and
            // folders (type 0 when the tool kept no type).
            if (type == S_IFDIR)
                member.folder = true;
            else if (type != 0 && type != S_IFREG)
                Fail();
        }
        if (member.components.empty())
        {
            if (!member.folder)
                Fail();
            continue;
        }
        if (!member.folder)
        {
            if (!(info.valid & ZIP_STAT_SIZE))
                Fail();
            if ((info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE)
                Fail();
            member.size = info.size;
            if (member.size > maxBytes || total > maxBytes - member.size)
                Fail();
            total += member.size;
        }
        member.modified = (info.valid & ZIP_STAT_MTIME) ? info.mtime : 0;
        members.push_back(std::move(member));
    }
    return members;
}

// Enters (making when missing) one folder below parent, never through a link.
Descriptor EnterFolder(int parent, std::string const& name)
{
    Descriptor folder(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (folder.IsOpen())
        return folder;
    if (errno != ENOENT || ::mkdirat(parent, name.c_str(), 0755) != 0)
        Fail();
    folder = Descriptor(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.IsOpen())
        Fail();
    return folder;
}

void Extract(zip_t* zip, Member const& member, int parent, std::string const& leaf, std::uint64_t& total,
             std::uint64_t maxBytes)
{
    struct stat existing;
    if (::fstatat(parent, leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0)
    {
        if (S_ISDIR(existing.st_mode))
            Fail();
        // Only new and newer members replace a file already there.
        if (S_ISREG(existing.st_mode) && member.modified != 0 && existing.st_mtime >= member.modified)
            return;
        // Replaced by a new file rather than written through: whatever sat
        // under the name (a link above all) is never followed.
        if (::unlinkat(parent, leaf.c_str(), 0) != 0)
            Fail();
    }
    Descriptor out(
        ::openat(parent, leaf.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!out.IsOpen())
        Fail();
    MemberFile in(zip, member.index);
    if (!in.Get())
        Fail();
    std::vector<char> buffer(kCopyBlock);
    zip_uint64_t written = 0;
    for (;;)
    {
        zip_int64_t const got = zip_fread(in.Get(), buffer.data(), buffer.size());
        if (got < 0)
            Fail();
        if (got == 0)
            break;
        zip_uint64_t const bytes = static_cast<zip_uint64_t>(got);
        // A member may not unpack to more than it declared, nor the whole
        // archive beyond its bound.
        written += bytes;
        total += bytes;
        if (written > member.size || total > maxBytes)
            Fail();
        char const* data = buffer.data();
        std::size_t left = static_cast<std::size_t>(bytes);
        while (left > 0)
        {
            ssize_t const put = ::write(out.Get(), data, left);
            if (put < 0)
            {
                if (errno == EINTR)
                    continue;
                Fail();
            }
            data += put;
            left -= static_cast<std::size_t>(put);
        }
    }
    if (written != member.size || !in.Close())
        Fail();
    if (member.modified != 0)
    {
        struct timespec const times[2] = {{member.modified, 0}, {member.modified, 0}};
        ::futimens(out.Get(), times);
    }
    // A failed close may be a write that never reached the disk.
    if (::close(out.Release()) != 0)
        Fail();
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
        Fail();

    Descriptor root(::open(target.GetUTF8Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.IsOpen())
        Fail();
    Archive zip(working.GetUTF8Path());
    if (!zip.Get())
        Fail();
    std::vector<Member> const members = CheckMembers(zip.Get(), maxBytes);

    std::uint64_t total = 0;
    bool replacedWorkingCopy = false;
    for (Member const& member : members)
    {
        std::size_t const folders = member.folder ? member.components.size() : member.components.size() - 1;
        std::vector<Descriptor> path;
        int parent = root.Get();
        for (std::size_t i = 0; i < folders; ++i)
        {
            path.push_back(EnterFolder(parent, member.components[i]));
            parent = path.back().Get();
        }
        if (member.folder)
            continue;
        std::string const& leaf = member.components.back();
        bool const isWorkingCopy = folders == 0 && leaf == kWorkingCopyName;
        if (isWorkingCopy && !replacedWorkingCopy)
        {
            // The archive is read from its working copy: unlinking keeps the
            // open copy readable while the member takes the name.
            if (::unlinkat(root.Get(), leaf.c_str(), 0) != 0)
                Fail();
            replacedWorkingCopy = true;
        }
        Extract(zip.Get(), member, parent, leaf, total, maxBytes);
    }
    if (!replacedWorkingCopy)
        working.Delete();
    return true;
}
