#pragma once
// The frames a movie export rendered, kept in one temporary file so that a second encoding pass gets the
// same frames back without rendering them again. The file lies in a folder of its own inside the program's
// private cache folder; file and folder go with the cache. Failures are logged and never stop an export.

#include "UT_String.h"

#include <map>
#include <memory>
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
    bool HasBitmap(unsigned frame) const { return m_positions.count(frame) != 0; }

    // The cache's own folder, "CurrentProjectCache/<id>/" of the program's temporary folder.
    UT_String GetCacheFolder();
    UT_String GetFilePath();

private:
    bool ValidateFileForAppend();
    bool WriteUsingSingleFile(unsigned frame, void const* bytes);

    UT_String m_fileName;
    UT_String m_folderId;
    std::unique_ptr<DB_File> m_file;
    std::map<unsigned, long long> m_positions;
    unsigned long m_frameSize = 0;
    std::vector<unsigned char> m_buffer;
};
