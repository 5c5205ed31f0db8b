#pragma once
// The frames a movie export rendered, kept in one temporary file so that a second encoding pass gets the
// same frames back without rendering them again. The file lies in a folder of its own inside the program's
// private cache folder; file and folder go with the cache. Failures are logged and never stop an export.
//
// Large frames (a movie's pictures) are written by a thread of the cache's own while the caller renders the
// next one: each is copied and queued, at most two at a time, and a read waits until every frame queued
// before it is in the file. After a failed write no frame is queued any more: the failed frame and those
// after it are not kept, as if never written.

#include "UT_String.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class DB_File;

class MMX_CachedBitmap
{
public:
    MMX_CachedBitmap();
    explicit MMX_CachedBitmap(unsigned long frameSize);
    MMX_CachedBitmap(MMX_CachedBitmap const&) = delete;
    MMX_CachedBitmap& operator=(MMX_CachedBitmap const&) = delete;
    ~MMX_CachedBitmap();

    void SetFrameSize(unsigned long size) { m_frameSize = size; }
    unsigned long GetFrameSize() const { return m_frameSize; }

    // Appends the frame's bytes (frame-size of them) unless the frame is kept already; false, logged, when
    // the cache cannot be written.
    bool SetBitmap(unsigned frame, void const* bytes);
    // Keeps frame as the very bytes of frame kept, which is kept already, without writing them again;
    // false when kept is not.
    bool ShareBitmap(unsigned frame, unsigned kept);
    // The frame's bytes, valid until the next read; null when the frame is not kept or cannot be read.
    unsigned char const* GetBitmap(unsigned frame);
    bool HasBitmap(unsigned frame) const;
    // Waits until every queued frame is written (or has failed).
    void WaitForWrites();

    // Frames of at least this many bytes are written on the cache's own thread.
    static constexpr unsigned long kWrittenAsideFrom = 1ul << 20;

    // The cache's own folder, "CurrentProjectCache/<id>/" of the program's temporary folder.
    UT_String GetCacheFolder();
    UT_String GetFilePath();

private:
    // Under the mutex: nothing queued and nothing being written.
    bool WritesSettled() const { return m_jobs.empty() && !m_writing; }

    struct Job
    {
        unsigned frame = 0;
        long long position = 0;
        std::vector<unsigned char> bytes;
    };

    bool ValidateFileForAppend();
    bool WriteUsingSingleFile(unsigned frame, void const* bytes);
    bool WriteAside(unsigned frame, void const* bytes);
    // The writer thread's loop.
    void Write();
    void StopWriter();

    UT_String m_fileName;
    UT_String m_folderId;
    std::unique_ptr<DB_File> m_file;
    // Guarded by m_mutex while the writer runs, as is everything below it.
    std::map<unsigned, long long> m_positions;
    unsigned long m_frameSize = 0;
    std::vector<unsigned char> m_buffer;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Job> m_jobs;
    // Buffers of written jobs, for the next ones.
    std::vector<std::vector<unsigned char>> m_spare;
    // Where the next queued frame goes: the file's end once every queued frame is in.
    long long m_end = 0;
    bool m_writing = false;
    bool m_failed = false;
    bool m_stop = false;
    std::thread m_writer;
};
