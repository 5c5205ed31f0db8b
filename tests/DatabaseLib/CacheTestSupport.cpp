#include "CacheTestSupport.h"

#include "DB_Exception.h"
#include "DB_File.h"
#include "PL_FileSpec.h"
#include "UT_FormatMessage.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <cstdio>

void WriteForeignHeartbeat(UT_String const& folder, QString const& id, long long ageSeconds)
{
    QFile file(folder.ToQString() + id + QStringLiteral(".ins"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QDataStream stream(&file);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << QDateTime::currentDateTime().addSecs(-ageSeconds);
}

std::vector<QString> FilesBelow(QString const& folder)
{
    std::vector<QString> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.push_back(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// ---------------------------------------------------------------- pixel buffer

TestPixelBuffer::TestPixelBuffer(std::vector<unsigned char> bytes)
    : m_bytes(std::move(bytes)), m_count(static_cast<unsigned int>(m_bytes.size()))
{
}

unsigned int TestPixelBuffer::FreeMemoryToFile(UT_String& path)
{
    unsigned int const number = WriteFile(path);
    FreeMemory();
    return number;
}

unsigned int TestPixelBuffer::WriteFile(UT_String& path)
{
    PL_FileSpec file(path);
    file.SetExtension(UT_String("rdc"));
    std::FILE* out = file.IsValid() ? std::fopen(file.GetUTF8Path().c_str(), "wb") : nullptr;
    if (!out)
        throw DB_Exception(
            UT_FormatMessage("Unable to save reduced bitmap file %S.\n[E1008]", file.GetName(true)));
    std::fwrite(m_bytes.data(), 1, m_bytes.size(), out);
    std::fclose(out);
    path = file.GetFilePath();
    ++m_fileWrites;
    return m_count;
}

unsigned int TestPixelBuffer::WriteUsingSingleFile(DB_File* file)
{
    file->EndOfFile();
    file->GetStreamPos(m_singleStart);
    file->Write(m_bytes.data(), m_bytes.size());
    ++m_singleWrites;
    return m_count;
}

unsigned int TestPixelBuffer::FreeMemory()
{
    if (m_inMemory)
    {
        m_bytes.clear();
        m_bytes.shrink_to_fit();
        m_inMemory = false;
    }
    return 0;
}

void TestPixelBuffer::Load(UT_String const& path, unsigned int number)
{
    PL_FileSpec const file(path);
    if (!file.IsFile() || file.GetFileLength() != number || number != m_count)
        throw DB_Exception("Bitmap image file was not found.\n[E1009]");
    std::FILE* in = std::fopen(file.GetUTF8Path().c_str(), "rb");
    if (!in)
        throw DB_Exception("Bitmap image file was not found.\n[E1009]");
    m_bytes.resize(number);
    std::size_t const got = std::fread(m_bytes.data(), 1, number, in);
    std::fclose(in);
    if (got != number)
        throw DB_Exception("Bitmap image file was not found.\n[E1009]");
    m_inMemory = true;
    ++m_loads;
}

void TestPixelBuffer::LoadUsingSingleFile(DB_File* file)
{
    FreeMemory();
    file->SetStreamPos(m_singleStart);
    m_bytes.resize(m_count);
    file->Read(m_bytes.data(), m_count);
    m_inMemory = true;
    ++m_loads;
}

UT_String TestPixelBuffer::GetFilePath(UT_String const& base) const
{
    if (base.empty())
        return base;
    PL_FileSpec file(base);
    file.SetExtension(UT_String("tga"));
    return file.GetFilePath();
}
