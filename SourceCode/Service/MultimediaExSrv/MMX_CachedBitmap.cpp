#include "MMX_CachedBitmap.h"

#include "DB_Exception.h"
#include "DB_File.h"
#include "MultimediaExSrvLogging.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"

#include <QDebug>
#include <QUuid>

#include <cstring>
#include <iterator>
#include <new>
#include <system_error>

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
    StopWriter();
    m_positions.clear();
    if (m_file)
    {
        m_file->Close();
        m_file.reset();
        PL_FileSpec const file(GetFilePath());
        if (file.TestAccess(false) == 0 && file.Delete() != 0)
            qCWarning(lcMultimediaExSrv) << "Error deleting temporary cached bitmaps file for export!";
    }
    if (!m_folderId.empty())
    {
        PL_FileSpec const folder(GetCacheFolder());
        if (folder.TestAccess(false) == 0 && folder.Delete() != 0)
            qCWarning(lcMultimediaExSrv) << "Error deleting temporary cached bitmaps folder for export!";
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
            qCWarning(lcMultimediaExSrv) << "Error! Cannot create the folder : " << folder.ToQString();
            return false;
        }
        auto file = std::make_unique<DB_File>();
        if (!file->OpenForAppend(PL_FileSpec(GetFilePath())))
        {
            qCWarning(lcMultimediaExSrv) << "Error! Cannot open file for append : " << m_fileName.ToQString();
            return false;
        }
        m_file = std::move(file);
    }
    PL_FileSpec const path(GetFilePath());
    if (path.TestAccess(true) != 0 || path.TestAccess(false) != 0)
    {
        qCWarning(lcMultimediaExSrv) << "Error! File test access failed : " << path.GetFilePath().ToQString();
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
        qCWarning(lcMultimediaExSrv) << "Error! " << UT_String(error.GetMessage()).ToQString();
        return false;
    }
}

bool MMX_CachedBitmap::SetBitmap(unsigned frame, void const* bytes)
{
    if (!bytes || m_frameSize == 0)
        return false;
    if (!ValidateFileForAppend())
        return false;
    if (m_frameSize >= kWrittenAsideFrom)
        return WriteAside(frame, bytes);
    return WriteUsingSingleFile(frame, bytes);
}

bool MMX_CachedBitmap::WriteAside(unsigned frame, void const* bytes)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_positions.count(frame))
        return true;
    if (!m_writer.joinable())
    {
        // The writer appends where the file ends now.
        try
        {
            m_file->EndOfFile();
            m_file->GetStreamPos(m_end);
        }
        catch (DB_Exception const& error)
        {
            qCWarning(lcMultimediaExSrv) << "Error! " << UT_String(error.GetMessage()).ToQString();
            return false;
        }
        try
        {
            m_writer = std::thread(&MMX_CachedBitmap::Write, this);
        }
        catch (std::system_error const&)
        {
            lock.unlock();
            return WriteUsingSingleFile(frame, bytes);
        }
    }
    // Two frames wait at most: the caller renders ahead by no more than that.
    m_changed.wait(lock, [&] { return m_failed || m_jobs.size() < 2; });
    if (m_failed)
        return false;
    Job job;
    job.frame = frame;
    job.position = m_end;
    if (!m_spare.empty())
    {
        job.bytes = std::move(m_spare.back());
        m_spare.pop_back();
    }
    try
    {
        job.bytes.resize(m_frameSize);
    }
    catch (std::bad_alloc const&)
    {
        qCWarning(lcMultimediaExSrv) << "Error! Not enough memory to cache the frame.";
        return false;
    }
    std::memcpy(job.bytes.data(), bytes, m_frameSize);
    m_end += static_cast<long long>(m_frameSize);
    m_positions[frame] = job.position;
    m_jobs.push_back(std::move(job));
    m_changed.notify_all();
    return true;
}

void MMX_CachedBitmap::Write()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;)
    {
        m_changed.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        lock.unlock();
        // Only this thread touches the file while it writes: a read waits until it is done.
        bool written = false;
        try
        {
            m_file->EndOfFile();
            long long position = 0;
            m_file->GetStreamPos(position);
            if (position == job.position)
            {
                m_file->Write(job.bytes.data(), static_cast<unsigned long>(job.bytes.size()));
                m_file->Flush();
                written = true;
            }
            else
                qCWarning(lcMultimediaExSrv)
                    << "Error! The cached bitmaps file for export does not end where expected.";
        }
        catch (DB_Exception const& error)
        {
            qCWarning(lcMultimediaExSrv) << "Error! " << UT_String(error.GetMessage()).ToQString();
        }
        lock.lock();
        m_writing = false;
        if (!written)
        {
            // This frame and every one queued after it are not in the file.
            m_failed = true;
            for (auto it = m_positions.begin(); it != m_positions.end();)
                it = it->second >= job.position ? m_positions.erase(it) : std::next(it);
            for (Job& waiting : m_jobs)
                m_spare.push_back(std::move(waiting.bytes));
            m_jobs.clear();
        }
        m_spare.push_back(std::move(job.bytes));
        m_changed.notify_all();
    }
}

void MMX_CachedBitmap::WaitForWrites()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [&] { return WritesSettled(); });
}

void MMX_CachedBitmap::StopWriter()
{
    if (!m_writer.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

bool MMX_CachedBitmap::HasBitmap(unsigned frame) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_positions.count(frame) != 0;
}

bool MMX_CachedBitmap::ShareBitmap(unsigned frame, unsigned kept)
{
    std::lock_guard<std::mutex> lock(m_mutex);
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
    long long position = 0;
    {
        // A frame the cache has never been given is answered at once: waiting for the writer here would
        // hold every new frame's render until the last picture is on disk.
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_positions.count(frame) == 0)
            return nullptr;
        m_changed.wait(lock, [&] { return WritesSettled(); });
        // A failed write takes its frame (and those queued after it) out again.
        auto const found = m_positions.find(frame);
        if (found == m_positions.end())
            return nullptr;
        position = found->second;
    }
    PL_FileSpec const path(GetFilePath());
    if (path.TestAccess(true) != 0 || path.TestAccess(false) != 0)
    {
        qCWarning(lcMultimediaExSrv) << "Error! File test access failed : " << path.GetFilePath().ToQString();
        return nullptr;
    }
    try
    {
        m_buffer.resize(m_frameSize);
        m_file->SetStreamPos(position);
        m_file->Read(m_buffer.data(), m_frameSize);
    }
    catch (DB_Exception const& error)
    {
        qCWarning(lcMultimediaExSrv) << "Error! " << UT_String(error.GetMessage()).ToQString();
        return nullptr;
    }
    return m_buffer.data();
}
