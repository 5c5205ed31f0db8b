#include "DB_File.h"

#include "DB_Exception.h"
#include "PL_FileChange.h"

#include <QCoreApplication>

#include <cerrno>

#include <sys/stat.h>

namespace
{

DB_Exception TranslatedError(char const* text)
{
    return DB_Exception(UT_String(QCoreApplication::translate("QObject", text)));
}

} // namespace

DB_File::DB_File() = default;

DB_File::~DB_File()
{
    if (m_file)
        std::fclose(m_file);
}

bool DB_File::Open(PL_FileSpec const& path, char const* mode)
{
    // A handle left from an earlier open would leak otherwise.
    if (m_file)
        Close();
    std::string const systemPath = path.GetUTF8Path();
    if (systemPath.empty())
        return false;
    bool const writing = mode[0] != 'r';
    if (writing)
    {
        if (int const injected = PL_BeforeFileChange(PL_FileCall::eCreate))
        {
            errno = injected;
            return false;
        }
        if (int const refused = PL_BeforeCreating(systemPath))
        {
            errno = refused;
            return false;
        }
    }
    std::FILE* file = std::fopen(systemPath.c_str(), mode);
    if (!file)
        return false;
    m_file = file;
    m_writing = writing;
    m_wrote = false;
    m_path = path;
    return true;
}

bool DB_File::OpenForInput(PL_FileSpec const& path)
{
    return Open(path, "rb");
}

bool DB_File::CreateForOutput(PL_FileSpec const& path)
{
    return Open(path, "w+b");
}

bool DB_File::OpenForAppend(PL_FileSpec const& path)
{
    return Open(path, "a+b");
}

bool DB_File::Close()
{
    if (!m_file)
        return true;
    // A close refused by the file system still gives the handle up.
    int const injected = m_writing ? PL_BeforeFileChange(PL_FileCall::eClose) : 0;
    bool const closed = std::fclose(m_file) == 0 && injected == 0;
    m_file = nullptr;
    m_writing = false;
    return closed;
}

void DB_File::Flush()
{
    if (!m_file)
        return;
    if (m_writing && PL_BeforeFileChange(PL_FileCall::eFlush) != 0)
        throw DB_Exception("Unable to write to file");
    if (std::fflush(m_file) != 0)
        throw DB_Exception("Unable to write to file");
}

void DB_File::Finish()
{
    if (!m_file)
        throw DB_Exception("Unable to write to file");
    Flush();
    if (PL_SyncToDisk(::fileno(m_file)) != 0)
    {
        Close();
        throw DB_Exception("Unable to write to file");
    }
    if (!Close())
        throw DB_Exception("Unable to write to file");
}

void DB_File::Read(void* dst, unsigned long n)
{
    if (!m_file)
        throw TranslatedError("Error reading from file.\n[E1018]");
    if (n == 0)
        return;
    std::size_t const got = std::fread(dst, 1, n, m_file);
    if (got < n)
    {
        if (std::feof(m_file))
            throw TranslatedError("Error Reading - Truncated file.\n[E1017]");
        throw TranslatedError("Error reading from file.\n[E1018]");
    }
}

void DB_File::Write(void const* src, unsigned long n)
{
    if (!m_file)
        throw DB_Exception("Unable to write to file");
    if (n == 0)
        return;
    // Bytes reach the disk in buffered blocks; the first write of a file stands for them all.
    if (m_writing && !m_wrote)
    {
        m_wrote = true;
        if (PL_BeforeFileChange(PL_FileCall::eWrite) != 0)
            throw DB_Exception("Unable to write to file");
    }
    if (std::fwrite(src, 1, n, m_file) < n)
        throw DB_Exception("Unable to write to file");
}

void DB_File::Seek(long delta)
{
    if (m_file)
        std::fseek(m_file, delta, SEEK_CUR);
}

unsigned int DB_File::Pos()
{
    return GetPos();
}

unsigned int DB_File::GetPos()
{
    if (!m_file)
        return 0;
    long const pos = std::ftell(m_file);
    return pos < 0 ? 0u : static_cast<unsigned int>(pos);
}

unsigned int DB_File::Size()
{
    return m_path.IsValid() ? m_path.GetFileLength() : 0u;
}

UT_String DB_File::GetStreamName() const
{
    return m_path.GetName(true);
}

void DB_File::Reset()
{
    if (m_file)
        std::rewind(m_file);
}

unsigned long long DB_File::BytesLeft()
{
    if (!m_file)
        return 0;
    // The open handle's own length: the kept path may have been renamed or replaced since the open.
    struct stat info;
    off_t const pos = ftello(m_file);
    if (pos < 0 || fstat(fileno(m_file), &info) != 0 || !S_ISREG(info.st_mode))
        return kUnknownLength;
    return info.st_size > pos ? static_cast<unsigned long long>(info.st_size - pos) : 0ULL;
}

void DB_File::GetStreamPos(long long& pos)
{
    if (!m_file)
        return;
    off_t const current = ftello(m_file);
    if (current >= 0)
        pos = static_cast<long long>(current);
}

void DB_File::SetStreamPos(long long const& pos)
{
    if (m_file)
        fseeko(m_file, static_cast<off_t>(pos), SEEK_SET);
}

void DB_File::EndOfFile()
{
    if (m_file)
        std::fseek(m_file, 0, SEEK_END);
}
