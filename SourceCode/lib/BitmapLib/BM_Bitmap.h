#pragma once
// The base of every bitmap: a width and a height in pixels, a pixel format whose low byte is the depth in
// bits per pixel, and the pixel bytes in a cacheable buffer that may leave memory while nobody holds a
// reference to it. Code that touches the bytes takes a reference first:
//
//     UT_CacheablePtrRef<BM_CacheableBitmapBuffer> ref;
//     bitmap.GetPixelBuffer().GetRef(ref, true);
//     unsigned char* bytes = ref->GetData();
//
// The exact class of a bitmap (BM_PixelMap<BM_PixelRgba32>, BM_RLECompressedGray8Bitmap, ...) tells its
// pixel format as GetPixelFormat does. Compare depths with GetDepth(), never the whole format code.
//
// Annotations: records stored in the buffer after the pixel bytes, each an 8-byte header (kind and size,
// the size counting the header) followed by its data. Kinds 1 and 2 hold the grey levels that show as
// black and white, kind 4 the tile list of a grey bitmap (BM_Quadtree). The walk stops at the first
// record whose size does not fit, so a damaged buffer never leads a reader outside it.

#include "BM_CacheableBitmapBuffer.h"
#include "BM_Pixel.h"
#include "UT_CacheablePtr.h"

#include <cstdint>

class BM_Bitmap
{
public:
    enum AnnotationType_t : std::uint32_t
    {
        eAnnotationBlackLevel = 1,
        eAnnotationWhiteLevel = 2,
        eAnnotationQuadtree = 4
    };

    // Ownership and persistence of a bitmap's pixel memory, packed as callers pass them: the low byte set
    // means the bitmap owns its pixel memory, the next byte set means the memory never leaves memory (the
    // bitmap cache neither writes nor frees it). 0x101 is owned and persistent, 0x001 owned and cacheable.
    struct OwnerPersData
    {
        constexpr OwnerPersData(unsigned int packed = 0x101)
            : m_owner((packed & 0xFFu) != 0), m_persistent(((packed >> 8) & 0xFFu) != 0)
        {
        }
        constexpr OwnerPersData(bool owner, bool persistent) : m_owner(owner), m_persistent(persistent) {}

        bool m_owner;
        bool m_persistent;
    };

    // The header of one annotation record; its data follows it in the buffer. Both fields are 32-bit in
    // the machine's order. Read and written byte-wise, so that a record may start at any offset.
    class AnnotationDataHeader_t
    {
    public:
        AnnotationDataHeader_t() = default;
        AnnotationDataHeader_t(std::uint32_t type, std::uint32_t size);

        std::uint32_t getType() const;
        void setType(std::uint32_t type);
        // The record's size including these 8 bytes.
        std::uint32_t getSize() const;
        void setSize(std::uint32_t size);
        // The bytes after the header.
        unsigned char* data() { return m_bytes + sizeof(m_bytes); }
        unsigned char const* data() const { return m_bytes + sizeof(m_bytes); }

    private:
        unsigned char m_bytes[8] = {};
    };
    static_assert(sizeof(AnnotationDataHeader_t) == 8);

    using BufferPtr = UT_CacheablePtr<BM_CacheableBitmapBuffer>;
    using BufferRef = UT_CacheablePtrRef<BM_CacheableBitmapBuffer>;

    BM_Bitmap(BM_Bitmap const&) = delete;
    BM_Bitmap& operator=(BM_Bitmap const&) = delete;
    virtual ~BM_Bitmap();

    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }
    unsigned int GetPixelFormat() const { return m_pixelFormat; }
    // Bits per pixel: the low byte of the pixel format.
    virtual unsigned int GetDepth() const { return BM_DepthOfFormat(m_pixelFormat); }
    // Bytes from one row to the next; 0 for a bitmap whose rows are not all alike (run-length coded).
    unsigned int GetStride() const { return m_stride; }
    unsigned int GetBytesPerRow() const { return m_stride; }
    // The bytes of the pixel buffer, annotations included.
    unsigned int GetSize() const { return m_pixelBuffer.Size(); }
    // The bytes of the pixels alone; the annotations follow them.
    unsigned int GetPixelDataSize() const { return m_pixelDataSize; }
    bool IsEmpty() const { return m_width == 0 || m_height == 0; }
    // A number given to each bitmap at construction, never to two bitmaps alive at once (it wraps after
    // 2^32 bitmaps and skips 0): caches key their copies of a bitmap's pixels by it rather than by its
    // address, which a new bitmap may take over once the old one is freed.
    std::uint32_t GetSerialNumber() const { return m_serialNumber; }

    // A new copy of the bitmap, of the same class, owning its pixels; the caller owns it.
    virtual BM_Bitmap* Duplicate() const = 0;

    BufferPtr& GetPixelBuffer() { return m_pixelBuffer; }
    BufferPtr const& GetPixelBuffer() const { return m_pixelBuffer; }
    // The same as GetPixelBuffer().GetRef(ref, registerUse).
    void GetRef(BufferRef& ref, bool registerUse = true) const { m_pixelBuffer.GetRef(ref, registerUse); }
    // The pixel bytes while they are in memory, else null. Reloads them first when they went out; the
    // caller holds a reference while it uses them.
    unsigned char* GetData();
    unsigned char const* GetData() const;

    bool OwnsPixels() const { return m_owner; }
    bool IsPersistent() const { return m_pixelBuffer.IsPersistent(); }
    // Bitmaps over memory they do not own stay persistent.
    void SetPersistent(bool persistent);

    // Annotation walk over a buffer the caller holds (ref refers to this bitmap's buffer). Begin is End
    // when there is no (intact) record; Next of the last record is End.
    AnnotationDataHeader_t* AnnotationBegin(BufferRef const& ref) const;
    AnnotationDataHeader_t* AnnotationNext(AnnotationDataHeader_t const* record, BufferRef const& ref) const;
    AnnotationDataHeader_t* AnnotationEnd(BufferRef const& ref) const;
    // The first record of a kind, or null.
    AnnotationDataHeader_t const* FindAnnotation(std::uint32_t type, BufferRef const& ref) const;
    // Appends a copy of a record (record.getSize() bytes starting at the header, at least 8). False when the
    // size is below 8 or the buffer would outgrow 32 bits.
    bool AddAnnotation(AnnotationDataHeader_t const& record);
    // Appends a record of a kind with a copy of length data bytes.
    bool AddAnnotation(std::uint32_t type, void const* data, std::uint32_t length);
    // Drops every record after the pixels.
    void RemoveAnnotations();

    // Keeps a bitmap's pixels in memory for a scope: reloads them when they went out and holds them as
    // persistent until the scope ends, so that short work on them neither registers with the memory cache
    // nor has them written out when it ends. The flag in force before comes back at the end, also for a
    // buffer that replaced the first one meanwhile, unless the bitmap was made cacheable meanwhile.
    class PixelLock
    {
    public:
        explicit PixelLock(BM_Bitmap const& bitmap);
        PixelLock(PixelLock const&) = delete;
        PixelLock& operator=(PixelLock const&) = delete;
        ~PixelLock();

        // The pixel bytes to change, or null without any; asking counts as a change, so that the cache
        // never takes an older file for current.
        unsigned char* Data() const;
        // The pixel bytes to read only; asking is no change.
        unsigned char const* ReadData() const;
        unsigned int Size() const { return m_bitmap.GetSize(); }
        bool WasPersistent() const { return m_wasPersistent; }

    private:
        BM_Bitmap& m_bitmap;
        bool m_wasPersistent;
    };

    // The largest pixel buffer a bitmap makes: sizes are 32-bit in the cache and in files.
    static constexpr unsigned long long kMaxBufferBytes = 0x7FFFFFFFull;

protected:
    explicit BM_Bitmap(unsigned int pixelFormat);

    // A new owned buffer of byteCount zero bytes. Throws DB_Exception "Too big" over kMaxBufferBytes or when
    // memory is short.
    static BM_CacheableBitmapBuffer* NewBuffer(unsigned long long byteCount);
    // Gives the bitmap a new buffer: its size, geometry and flags. The buffer may be null (no pixels).
    void InstallBuffer(BM_CacheableBitmapBuffer* buffer, OwnerPersData data);
    void SetGeometry(unsigned int width, unsigned int height, unsigned int stride,
                     unsigned int pixelDataSize);
    // Copies the other bitmap's geometry and bytes (annotations included) into a new owned buffer, keeping
    // the other's persistence. Throws DB_Exception "Too big" when memory is short.
    void CopyFrom(BM_Bitmap const& other);
    // Replaces the buffer by one of newSize bytes holding the first min(old, new) bytes of the old one.
    bool ResizeBuffer(unsigned long long newSize);

    unsigned int m_width = 0;
    unsigned int m_height = 0;
    unsigned int m_stride = 0;
    unsigned int m_pixelFormat = 0;
    unsigned int m_pixelDataSize = 0;
    bool m_owner = true;
    BufferPtr m_pixelBuffer;

private:
    std::uint32_t m_serialNumber;
};
