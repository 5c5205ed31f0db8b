#include "BM_Bitmap.h"

#include <atomic>

#include "BM_Messages.h"
#include "DB_Exception.h"

#include <algorithm>
#include <cstring>
#include <new>

BM_Bitmap::AnnotationDataHeader_t::AnnotationDataHeader_t(std::uint32_t type, std::uint32_t size)
{
    setType(type);
    setSize(size);
}

std::uint32_t BM_Bitmap::AnnotationDataHeader_t::getType() const
{
    std::uint32_t value;
    std::memcpy(&value, m_bytes, 4);
    return value;
}

void BM_Bitmap::AnnotationDataHeader_t::setType(std::uint32_t type)
{
    std::memcpy(m_bytes, &type, 4);
}

std::uint32_t BM_Bitmap::AnnotationDataHeader_t::getSize() const
{
    std::uint32_t value;
    std::memcpy(&value, m_bytes + 4, 4);
    return value;
}

void BM_Bitmap::AnnotationDataHeader_t::setSize(std::uint32_t size)
{
    std::memcpy(m_bytes + 4, &size, 4);
}

// ---------------------------------------------------------------- life

namespace
{
std::uint32_t NextSerialNumber()
{
    // Bitmaps are made on the GUI thread and on loader threads alike.
    static std::atomic<std::uint32_t> counter{0};
    std::uint32_t serial = ++counter;
    while (serial == 0)
        serial = ++counter;
    return serial;
}
} // namespace

BM_Bitmap::BM_Bitmap(unsigned int pixelFormat)
    : m_pixelFormat(pixelFormat), m_serialNumber(NextSerialNumber())
{
}

BM_Bitmap::~BM_Bitmap() = default;

void BM_Bitmap::InstallBuffer(BM_CacheableBitmapBuffer* buffer, OwnerPersData data)
{
    m_owner = buffer ? buffer->OwnsData() : data.m_owner;
    // Memory the bitmap does not own must never be freed or written by the cache.
    bool const persistent = m_owner ? data.m_persistent : true;
    m_pixelBuffer.Assign(buffer, buffer ? buffer->GetByteCount() : 0u, true, persistent);
}

void BM_Bitmap::SetGeometry(unsigned int width, unsigned int height, unsigned int stride,
                            unsigned int pixelDataSize)
{
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_pixelDataSize = pixelDataSize;
}

void BM_Bitmap::SetPersistent(bool persistent)
{
    m_pixelBuffer.SetPersistent(m_owner ? persistent : true);
}

unsigned char* BM_Bitmap::GetData()
{
    BM_CacheableBitmapBuffer* buffer = m_pixelBuffer.p();
    return buffer ? buffer->GetData() : nullptr;
}

unsigned char const* BM_Bitmap::GetData() const
{
    BM_CacheableBitmapBuffer const* buffer = m_pixelBuffer.p();
    return buffer ? buffer->GetData() : nullptr;
}

BM_Bitmap::PixelLock::PixelLock(BM_Bitmap const& bitmap)
    : m_bitmap(const_cast<BM_Bitmap&>(bitmap)), m_wasPersistent(bitmap.IsPersistent())
{
    // Restored first: a persistent buffer is never reloaded.
    static_cast<BufferPtr const&>(m_bitmap.m_pixelBuffer).p();
    m_bitmap.m_pixelBuffer.SetPersistent(true);
}

BM_Bitmap::PixelLock::~PixelLock()
{
    // A flag set to cacheable meanwhile was set on purpose and stays.
    if (m_bitmap.IsPersistent())
        m_bitmap.SetPersistent(m_wasPersistent);
}

unsigned char* BM_Bitmap::PixelLock::Data() const
{
    BM_CacheableBitmapBuffer* buffer = m_bitmap.m_pixelBuffer.p();
    return buffer ? buffer->GetData() : nullptr;
}

unsigned char const* BM_Bitmap::PixelLock::ReadData() const
{
    BM_CacheableBitmapBuffer const* buffer = static_cast<BufferPtr const&>(m_bitmap.m_pixelBuffer).p();
    return buffer ? buffer->GetData() : nullptr;
}

BM_CacheableBitmapBuffer* BM_Bitmap::NewBuffer(unsigned long long byteCount)
{
    if (byteCount > kMaxBufferBytes)
        throw DB_Exception(BM_Messages::kTooBig);
    try
    {
        return new BM_CacheableBitmapBuffer(static_cast<unsigned int>(byteCount));
    }
    catch (std::bad_alloc const&)
    {
        throw DB_Exception(BM_Messages::kTooBig);
    }
}

void BM_Bitmap::CopyFrom(BM_Bitmap const& other)
{
    PixelLock const lock(other);
    BM_CacheableBitmapBuffer const* source = static_cast<BufferPtr const&>(other.m_pixelBuffer).p();
    unsigned int const bytes = source ? source->GetByteCount() : 0u;
    BM_CacheableBitmapBuffer* copy = NewBuffer(bytes);
    if (bytes > 0 && source->GetData())
        std::memcpy(copy->GetData(), source->GetData(), bytes);
    if (source && source->IsImageMode())
        copy->SetImageLayout(source->GetImageLayout());
    m_pixelFormat = other.m_pixelFormat;
    SetGeometry(other.m_width, other.m_height, other.m_stride, other.m_pixelDataSize);
    InstallBuffer(copy, OwnerPersData(true, lock.WasPersistent()));
}

bool BM_Bitmap::ResizeBuffer(unsigned long long newSize)
{
    if (newSize > kMaxBufferBytes)
        return false;
    PixelLock const lock(*this);
    BM_CacheableBitmapBuffer const* old = static_cast<BufferPtr const&>(m_pixelBuffer).p();
    BM_CacheableBitmapBuffer* fresh = nullptr;
    try
    {
        fresh = new BM_CacheableBitmapBuffer(static_cast<unsigned int>(newSize));
    }
    catch (std::bad_alloc const&)
    {
        return false;
    }
    if (old && old->GetData())
        std::memcpy(fresh->GetData(), old->GetData(),
                    static_cast<std::size_t>(std::min<unsigned long long>(old->GetByteCount(), newSize)));
    if (old && old->IsImageMode())
        fresh->SetImageLayout(old->GetImageLayout());
    // Persistent while locked; the lock gives the buffer its flag back.
    InstallBuffer(fresh, OwnerPersData(true, true));
    return true;
}

// ---------------------------------------------------------------- annotations

namespace
{

// The record at offset, when one fits wholly inside total bytes; else null.
BM_Bitmap::AnnotationDataHeader_t* RecordAt(unsigned char* data, unsigned long long total,
                                            unsigned long long offset)
{
    if (!data || offset > total || total - offset < sizeof(BM_Bitmap::AnnotationDataHeader_t))
        return nullptr;
    auto* record = reinterpret_cast<BM_Bitmap::AnnotationDataHeader_t*>(data + offset);
    std::uint32_t const size = record->getSize();
    if (size < sizeof(BM_Bitmap::AnnotationDataHeader_t) || size > total - offset)
        return nullptr;
    return record;
}

} // namespace

// The buffer behind a reference to this bitmap's buffer, without counting an access as a change.
static BM_CacheableBitmapBuffer const* BufferOf(BM_Bitmap::BufferPtr const& own,
                                                BM_Bitmap::BufferRef const& ref)
{
    if (ref.GetPointer() != &own)
        return nullptr;
    return own.p();
}

BM_Bitmap::AnnotationDataHeader_t* BM_Bitmap::AnnotationEnd(BufferRef const& ref) const
{
    BM_CacheableBitmapBuffer const* buffer = BufferOf(m_pixelBuffer, ref);
    if (!buffer || !buffer->GetData())
        return nullptr;
    return reinterpret_cast<AnnotationDataHeader_t*>(const_cast<unsigned char*>(buffer->GetData()) +
                                                     buffer->GetByteCount());
}

BM_Bitmap::AnnotationDataHeader_t* BM_Bitmap::AnnotationBegin(BufferRef const& ref) const
{
    BM_CacheableBitmapBuffer const* buffer = BufferOf(m_pixelBuffer, ref);
    if (!buffer || !buffer->GetData())
        return nullptr;
    AnnotationDataHeader_t* record =
        RecordAt(const_cast<unsigned char*>(buffer->GetData()), buffer->GetByteCount(), m_pixelDataSize);
    return record ? record : AnnotationEnd(ref);
}

BM_Bitmap::AnnotationDataHeader_t* BM_Bitmap::AnnotationNext(AnnotationDataHeader_t const* record,
                                                             BufferRef const& ref) const
{
    BM_CacheableBitmapBuffer const* buffer = BufferOf(m_pixelBuffer, ref);
    AnnotationDataHeader_t* const end = AnnotationEnd(ref);
    if (!buffer || !record || record == end)
        return end;
    unsigned char const* start = buffer->GetData();
    auto const* at = reinterpret_cast<unsigned char const*>(record);
    if (at < start + m_pixelDataSize || at >= start + buffer->GetByteCount())
        return end;
    unsigned long long const offset = static_cast<unsigned long long>(at - start) + record->getSize();
    AnnotationDataHeader_t* next =
        RecordAt(const_cast<unsigned char*>(start), buffer->GetByteCount(), offset);
    return next ? next : end;
}

BM_Bitmap::AnnotationDataHeader_t const* BM_Bitmap::FindAnnotation(std::uint32_t type,
                                                                   BufferRef const& ref) const
{
    AnnotationDataHeader_t const* const end = AnnotationEnd(ref);
    for (AnnotationDataHeader_t const* record = AnnotationBegin(ref); record != end;
         record = AnnotationNext(record, ref))
        if (record->getType() == type)
            return record;
    return nullptr;
}

bool BM_Bitmap::AddAnnotation(AnnotationDataHeader_t const& record)
{
    std::uint32_t const size = record.getSize();
    if (size < sizeof(AnnotationDataHeader_t))
        return false;
    unsigned long long const oldSize = GetSize();
    PixelLock const lock(*this);
    if (!ResizeBuffer(oldSize + size))
        return false;
    unsigned char* data = lock.Data();
    if (!data)
        return false;
    std::memcpy(data + oldSize, &record, size);
    return true;
}

bool BM_Bitmap::AddAnnotation(std::uint32_t type, void const* data, std::uint32_t length)
{
    unsigned long long const size = sizeof(AnnotationDataHeader_t) + static_cast<unsigned long long>(length);
    if (size > 0xFFFFFFFFull)
        return false;
    unsigned long long const oldSize = GetSize();
    PixelLock const lock(*this);
    if (!ResizeBuffer(oldSize + size))
        return false;
    unsigned char* bytes = lock.Data();
    if (!bytes)
        return false;
    AnnotationDataHeader_t const header(type, static_cast<std::uint32_t>(size));
    std::memcpy(bytes + oldSize, &header, sizeof(header));
    if (length > 0)
        std::memcpy(bytes + oldSize + sizeof(header), data, length);
    return true;
}

void BM_Bitmap::RemoveAnnotations()
{
    if (GetSize() > m_pixelDataSize)
        ResizeBuffer(m_pixelDataSize);
}
