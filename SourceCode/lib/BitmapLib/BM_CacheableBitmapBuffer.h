#pragma once
// The pixel bytes of one bitmap as the object cache moves them between memory and files (cache kind 1).
// A bitmap reaches them through its UT_CacheablePtr<BM_CacheableBitmapBuffer>; while a reference lives they
// stay in memory.
//
// Two ways of writing them out:
// - raw: the bytes as they are, in a file with the extension "rdc" (reduced copies, masks, work maps);
// - image: the pixels as an uncompressed TGA image, followed by the bytes that lie after the pixels (the
//   bitmap's annotations) and the format's footer. A project bitmap is kept this way, so that its cache file
//   is at once the "tga" file that a save copies into the project and that a later load reads as an image.
// Either way a buffer that went out and came back holds exactly the bytes it held before; the padding at
// the end of each row, which the image form does not carry, comes back as zero, as pixel maps keep it.

#include "UT_CacheableObj.h"
#include "UT_String.h"

class DB_File;

class BM_CacheableBitmapBuffer : public UT_CacheableObj
{
public:
    // What the image form needs to know of the bytes: a pixel format (BM_PixelFormat) of depth 8, 24 or 32
    // with one byte per channel, and the rows.
    struct ImageLayout
    {
        unsigned int format = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int stride = 0;
    };

    // byteCount zero bytes, owned. Throws std::bad_alloc when they cannot be had.
    explicit BM_CacheableBitmapBuffer(unsigned int byteCount);
    // Over existing bytes. Owned bytes come from new[]; the buffer deletes them and may write them out.
    // Bytes not owned are never freed or written by the buffer.
    BM_CacheableBitmapBuffer(unsigned char* bytes, unsigned int byteCount, bool owned);
    BM_CacheableBitmapBuffer(BM_CacheableBitmapBuffer const&) = delete;
    BM_CacheableBitmapBuffer& operator=(BM_CacheableBitmapBuffer const&) = delete;
    ~BM_CacheableBitmapBuffer() override;

    // Null while the bytes are out of memory (or when there are none).
    unsigned char* GetData() { return m_data; }
    unsigned char const* GetData() const { return m_data; }
    unsigned int GetByteCount() const { return m_byteCount; }
    bool OwnsData() const { return m_owned; }

    // Switches to the image form for this layout (see above); false, leaving the raw form, when the layout
    // is not one the image form can carry exactly or does not fit in the bytes.
    bool SetImageLayout(ImageLayout const& layout);
    void ClearImageLayout() { m_imageMode = false; }
    bool IsImageMode() const { return m_imageMode; }
    ImageLayout const& GetImageLayout() const { return m_layout; }
    // Whether the image form can carry pixels of this format exactly.
    static bool IsImageFormat(unsigned int format);

    // UT_CacheableObj.
    unsigned int FreeMemoryToFile(UT_String& path) override;
    // Raw form: "<path without extension>.rdc"; image form: "<path without extension>.tga". Sets path to
    // the file written and returns the byte count. Throws DB_Exception "Unable to save reduced bitmap file
    // %S.\n[E1008]" when the file cannot be written (or the bytes are out of memory).
    unsigned int WriteFile(UT_String& path) override;
    // Appends the raw bytes to the kind's shared file, remembering where they start.
    unsigned int WriteUsingSingleFile(DB_File* file) override;
    unsigned int Size() const override { return m_byteCount; }
    // Frees owned bytes; returns 0.
    unsigned int FreeMemory() override;
    // Reads the bytes back from a file WriteFile wrote. A file that is missing, short, damaged or of
    // another image throws DB_Exception with the file messages ("Error Reading - Truncated file.\n[E1017]",
    // "Error reading from file.\n[E1018]"); the buffer then stays without bytes.
    void Load(UT_String const& path, unsigned int number) override;
    void LoadUsingSingleFile(DB_File* file) override;
    // True while owned bytes are out of memory; a buffer of no bytes never needs restoring.
    bool NeedsRestore() const override { return m_data == nullptr && m_byteCount > 0; }
    void RemovedFromCache(UT_String const& path) const override;
    // base with the extension "tga".
    UT_String GetFilePath(UT_String const& base) const override;

private:
    // An owned block of m_byteCount bytes, zero unless the caller writes every byte itself, or a DB_Exception
    // when memory is short.
    void AllocateForLoad(bool cleared = true);
    void LoadRaw(UT_String const& path);
    void LoadImage(UT_String const& path);

    unsigned char* m_data = nullptr;
    unsigned int m_byteCount = 0;
    bool m_owned = true;
    bool m_imageMode = false;
    ImageLayout m_layout;
    // Where the bytes start in the shared file; -1 before they were appended.
    long long m_singleFileStart = -1;
};
