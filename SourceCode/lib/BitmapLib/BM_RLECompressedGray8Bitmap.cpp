#include "BM_RLECompressedGray8Bitmap.h"

#include "BM_Messages.h"
#include "BM_PixelMap.h"
#include "DB_Exception.h"

#include <cstring>
#include <memory>

BM_RLECompressedGray8Bitmap::BM_RLECompressedGray8Bitmap(OwnerPersData data) : BM_Bitmap(eBM_FormatRLEGray8)
{
    InstallBuffer(nullptr, OwnerPersData(true, data.m_persistent));
}

BM_RLECompressedGray8Bitmap::BM_RLECompressedGray8Bitmap(BM_PixelMap<BM_PixelGray8> const& source,
                                                         OwnerPersData data)
    : BM_Bitmap(eBM_FormatRLEGray8)
{
    InstallBuffer(nullptr, OwnerPersData(true, data.m_persistent));
    Encode(source);
}

void BM_RLECompressedGray8Bitmap::Encode(BM_PixelMap<BM_PixelGray8> const& source)
{
    unsigned const w = source.GetWidth();
    unsigned const h = source.GetHeight();
    std::vector<unsigned char> runs;
    std::vector<unsigned int> starts;
    {
        PixelLock const lock(source);
        unsigned char const* data = lock.ReadData();
        starts.reserve(h);
        for (unsigned y = 0; y < h && data; ++y)
        {
            if (runs.size() > kMaxBufferBytes)
                throw DB_Exception(BM_Messages::kTooBig);
            starts.push_back(static_cast<unsigned int>(runs.size()));
            unsigned char const* row = data + static_cast<std::size_t>(y) * source.GetStride();
            unsigned x = 0;
            while (x < w)
            {
                unsigned char const value = row[x];
                unsigned count = 1;
                while (x + count < w && count < 255 && row[x + count] == value)
                    ++count;
                runs.push_back(static_cast<unsigned char>(count));
                runs.push_back(value);
                x += count;
            }
        }
    }
    BM_CacheableBitmapBuffer* buffer = NewBuffer(runs.size());
    if (!runs.empty())
        std::memcpy(buffer->GetData(), runs.data(), runs.size());
    bool const persistent = IsPersistent();
    m_rowStarts = std::move(starts);
    if (m_rowStarts.size() != h)
        m_rowStarts.assign(h, 0);
    SetGeometry(w, h, 0, static_cast<unsigned int>(runs.size()));
    InstallBuffer(buffer, OwnerPersData(true, persistent));
}

bool BM_RLECompressedGray8Bitmap::DecodeRow(unsigned int y, unsigned char* out) const
{
    unsigned const w = m_width;
    if (y >= m_height || y >= m_rowStarts.size())
        return false;
    PixelLock const lock(*this);
    unsigned char const* data = lock.ReadData();
    unsigned x = 0;
    bool ok = data != nullptr;
    if (ok)
    {
        // Runs are read only within the pixel bytes, and never fill past the width.
        std::size_t at = m_rowStarts[y];
        while (x < w)
        {
            if (at + 2 > m_pixelDataSize)
            {
                ok = false;
                break;
            }
            unsigned const count = data[at];
            unsigned char const value = data[at + 1];
            at += 2;
            if (count == 0 || count > w - x)
            {
                ok = false;
                break;
            }
            std::memset(out + x, value, count);
            x += count;
        }
    }
    if (x < w)
        std::memset(out + x, 0, w - x);
    return ok;
}

bool BM_RLECompressedGray8Bitmap::Decode(unsigned char* out, unsigned int stride) const
{
    bool ok = true;
    for (unsigned y = 0; y < m_height; ++y)
        ok = DecodeRow(y, out + static_cast<std::size_t>(y) * stride) && ok;
    return ok;
}

void BM_RLECompressedGray8Bitmap::InvertValues()
{
    PixelLock const lock(*this);
    unsigned char* data = lock.Data();
    if (!data)
        return;
    for (std::size_t at = 1; at < m_pixelDataSize; at += 2)
        data[at] = static_cast<unsigned char>(~data[at]);
}

BM_RLECompressedGray8Bitmap* BM_RLECompressedGray8Bitmap::Duplicate() const
{
    auto copy = std::make_unique<BM_RLECompressedGray8Bitmap>(OwnerPersData(true, IsPersistent()));
    copy->CopyFrom(*this);
    copy->m_rowStarts = m_rowStarts;
    return copy.release();
}
