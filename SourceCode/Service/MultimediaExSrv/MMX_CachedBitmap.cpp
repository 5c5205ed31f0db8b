#include "MMX_CachedBitmap.h"

#include "DB_Exception.h"
#include "DB_File.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"

#include <QDebug>
#include <QUuid>

namespace
{
constexpr char const* kExtension = "bit";

UT_String NewId()
{
    return UT_String(QUuid::createUuid().toString(QUuid::WithoutBraces));
}

// Both the general cache folder and ours only this user may enter; a link or a stranger's folder under
// either name is refused rather than written through.
bool MakeFolder(UT_String const& folder)
{
    return PL_FileSpec::CreatePrivateFolder(PL_FileSpec(UT_Cache::GetGeneralCacheFolder())) == 0 &&
           PL_FileSpec::CreatePrivateFolder(PL_FileSpec(folder)) == 0;
}
} // namespace

MMX_CachedBitmap::MMX_CachedBitmap() = default;

MMX_CachedBitmap::MMX_CachedBitmap(unsigned long frameSize) : m_frameSize(frameSize) {}

MMX_CachedBitmap::~MMX_CachedBitmap()
{
    m_positions.clear();
    if (m_file)
    {
        m_file->Close();
        m_file.reset();
        PL_FileSpec const file(GetFilePath());
        if (file.TestAccess(false) == 0 && file.Delete() != 0)
            qDebug() << "Error deleting temporary cached bitmaps file for export!";
    }
    if (!m_folderId.empty())
    {
        PL_FileSpec const folder(GetCacheFolder());
        if (folder.TestAccess(false) == 0 && folder.Delete() != 0)
            qDebug() << "Error deleting temporary cached bitmaps folder for export!";
    }
}

UT_String MMX_CachedBitmap::GetCacheFolder()
{
    if (m_folderId.empty())
        m_folderId = NewId();
    return UT_Cache::GetGeneralCacheFolder() + m_folderId + UT_String("/");
}

UT_String MMX_CachedBitmap::GetFilePath()
{
    return GetCacheFolder() + m_fileName + UT_String(".") + UT_String(kExtension);
}

bool MMX_CachedBitmap::ValidateFileForAppend()
{
    if (!m_file)
    {
        if (m_fileName.empty())
            m_fileName = NewId();
        UT_String const folder = GetCacheFolder();
        if (!MakeFolder(folder))
        {
            qDebug() << "Error! Cannot create the folder : " << folder.ToQString();
            return false;
        }
        auto file = std::make_unique<DB_File>();
        if (!file->OpenForAppend(PL_FileSpec(GetFilePath())))
        {
            qDebug() << "Error! Cannot open file for append : " << m_fileName.ToQString();
            return false;
        }
        m_file = std::move(file);
    }
    PL_FileSpec const path(GetFilePath());
    if (path.TestAccess(true) != 0 || path.TestAccess(false) != 0)
    {
        qDebug() << "Error! File test access failed : " << path.GetFilePath().ToQString();
        return false;
    }
    return true;
}

bool MMX_CachedBitmap::WriteUsingSingleFile(unsigned frame, void const* bytes)
{
    if (m_positions.count(frame))
        return true;
    try
    {
        m_file->EndOfFile();
        long long position = 0;
        m_file->GetStreamPos(position);
        m_file->Write(bytes, m_frameSize);
        m_file->Flush();
        m_positions[frame] = position;
        return true;
    }
    catch (DB_Exception const& error)
    {
        qDebug() << "Error! " << UT_String(error.GetMessage()).ToQString();
        return false;
    }
}

bool MMX_CachedBitmap::SetBitmap(unsigned frame, void const* bytes)
{
    if (!bytes || m_frameSize == 0)
        return false;
    if (!ValidateFileForAppend())
        return false;
    return WriteUsingSingleFile(frame, bytes);
}

bool MMX_CachedBitmap::ShareBitmap(unsigned frame, unsigned kept)
{
    auto const found = m_positions.find(kept);
    if (found == m_positions.end())
        return false;
    m_positions.emplace(frame, found->second);
    return true;
}

unsigned char const* MMX_CachedBitmap::GetBitmap(unsigned frame)
{
    if (m_fileName.empty() || !m_file)
        return nullptr;
    auto const found = m_positions.find(frame);
    if (found == m_positions.end())
        return nullptr;
    PL_FileSpec const path(GetFilePath());
    if (path.TestAccess(true) != 0 || path.TestAccess(false) != 0)
    {
        qDebug() << "Error! File test access failed : " << path.GetFilePath().ToQString();
        return nullptr;
    }
    try
    {
        m_buffer.resize(m_frameSize);
        m_file->SetStreamPos(found->second);
        m_file->Read(m_buffer.data(), m_frameSize);
    }
    catch (DB_Exception const& error)
    {
        qDebug() << "Error! " << UT_String(error.GetMessage()).ToQString();
        return nullptr;
    }
    return m_buffer.data();
}
