#include "BM_CacheableBitmapBuffer.h"

#include "BM_Messages.h"
#include "BM_PixelFormats.h"
#include "BM_Tga.h"
#include "BM_UncompressedBitmap.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"
#include "UT_CacheablePtr.h"

#include <cstring>
#include <new>
#include <vector>

namespace
{

// Pixel buffers are cache kind 1; fixed here as well as at start-up, so that a buffer made before start-up
// (or in a test) is never filed under another kind.
bool const s_kindSet = (UT_CacheablePtr<BM_CacheableBitmapBuffer>::s_type = UT_Cache::eBitmapBuffer, true);

// The widest and tallest image the image form can describe (16-bit fields).
constexpr unsigned kMaxImageSide = 65535;

} // namespace

BM_CacheableBitmapBuffer::BM_CacheableBitmapBuffer(unsigned int byteCount)
    : m_data(byteCount > 0 ? new unsigned char[byteCount]() : nullptr), m_byteCount(byteCount)
{
    (void)s_kindSet;
}

BM_CacheableBitmapBuffer::BM_CacheableBitmapBuffer(unsigned char* bytes, unsigned int byteCount, bool owned)
    : m_data(bytes), m_byteCount(byteCount), m_owned(owned)
{
}

BM_CacheableBitmapBuffer::~BM_CacheableBitmapBuffer()
{
    if (m_owned)
        delete[] m_data;
}

bool BM_CacheableBitmapBuffer::IsImageFormat(unsigned int format)
{
    switch (format)
    {
    case eBM_FormatGray8:
    case eBM_Format8:
    case eBM_FormatRgb24:
    case eBM_FormatBgr24:
    case eBM_FormatRgba32:
    case eBM_FormatBgra32:
    case eBM_FormatArgb32:
    case eBM_FormatGbar32:
        return true;
    default:
        return false;
    }
}

bool BM_CacheableBitmapBuffer::SetImageLayout(ImageLayout const& layout)
{
    if (!IsImageFormat(layout.format) || layout.width == 0 || layout.height == 0 ||
        layout.width > kMaxImageSide || layout.height > kMaxImageSide ||
        layout.stride < BM_UncompressedBitmap::StrideFor(layout.width, BM_DepthOfFormat(layout.format)) ||
        static_cast<unsigned long long>(layout.stride) * layout.height > m_byteCount)
        return false;
    m_layout = layout;
    m_imageMode = true;
    return true;
}

// ---------------------------------------------------------------- writing

unsigned int BM_CacheableBitmapBuffer::FreeMemoryToFile(UT_String& path)
{
    unsigned int const number = WriteFile(path);
    FreeMemory();
    return number;
}

namespace
{
// A row of one of the commonest formats in the stored order (blue, green, red, and alpha for four bytes a
// pixel) straight from its bytes, without reading it as colours and writing them back: the very bytes of
// that. False for any other format.
bool StoreRowBytes(unsigned format, unsigned char const* row, unsigned width, unsigned char* stored)
{
    std::size_t const n = width;
    switch (format)
    {
    case eBM_FormatBgr24:
        std::memcpy(stored, row, n * 3);
        return true;
    case eBM_FormatBgra32:
        std::memcpy(stored, row, n * 4);
        return true;
    case eBM_FormatRgb24:
        BM_SwapFirstAndThirdBytes(row, stored, width);
        return true;
    case eBM_FormatRgba32:
        for (std::size_t x = 0; x < n; ++x, row += 4, stored += 4)
        {
            stored[0] = row[2];
            stored[1] = row[1];
            stored[2] = row[0];
            stored[3] = row[3];
        }
        return true;
    default:
        return false;
    }
}
} // namespace

unsigned int BM_CacheableBitmapBuffer::WriteFile(UT_String& path)
{
    PL_FileSpec file(path);
    file.SetExtension(UT_String(m_imageMode ? "tga" : "rdc"));
    if (!file.IsValid() || (!m_data && m_byteCount > 0))
        BM_Messages::ThrowSaveFailed(file);
    DB_File out;
    if (!out.CreateForOutput(file))
        BM_Messages::ThrowSaveFailed(file);
    try
    {
        if (m_imageMode)
        {
            unsigned const depth = BM_DepthOfFormat(m_layout.format);
            BM_FormatOps const* ops = BM_FindFormatOps(m_layout.format);
            std::vector<BM_Color8> colours(m_layout.width);
            BM_TgaWriter::Write(out, m_layout.width, m_layout.height, depth,
                                [&](unsigned y, unsigned char* stored)
                                {
                                    unsigned char const* row =
                                        m_data + static_cast<std::size_t>(y) * m_layout.stride;
                                    if (depth == 8)
                                    {
                                        std::memcpy(stored, row, m_layout.width);
                                        return;
                                    }
                                    if (StoreRowBytes(m_layout.format, row, m_layout.width, stored))
                                        return;
                                    ops->readRow(row, 0, m_layout.width, colours.data());
                                    unsigned const step = depth / 8;
                                    for (unsigned x = 0; x < m_layout.width; ++x)
                                    {
                                        unsigned char* p = stored + static_cast<std::size_t>(x) * step;
                                        p[0] = colours[x].b;
                                        p[1] = colours[x].g;
                                        p[2] = colours[x].r;
                                        if (step == 4)
                                            p[3] = colours[x].a;
                                    }
                                });
            // The bytes after the pixels (annotations) follow the image.
            std::size_t const pixels = static_cast<std::size_t>(m_layout.stride) * m_layout.height;
            out.Write(m_data + pixels, m_byteCount - pixels);
            BM_TgaWriter::WriteFooter(out);
        }
        else
            out.Write(m_data, m_byteCount);
        out.Flush();
        out.Close();
    }
    catch (DB_Exception const&)
    {
        out.Close();
        file.Delete();
        BM_Messages::ThrowSaveFailed(file);
    }
    path = file.GetFilePath();
    return m_byteCount;
}

unsigned int BM_CacheableBitmapBuffer::WriteUsingSingleFile(DB_File* file)
{
    if (!file || (!m_data && m_byteCount > 0))
        BM_Messages::ThrowSaveFailed(file ? file->GetStreamSpec() : PL_FileSpec());
    file->EndOfFile();
    long long start = -1;
    file->GetStreamPos(start);
    file->Write(m_data, m_byteCount);
    m_singleFileStart = start;
    return m_byteCount;
}

unsigned int BM_CacheableBitmapBuffer::FreeMemory()
{
    if (m_data && m_owned)
    {
        delete[] m_data;
        m_data = nullptr;
    }
    return 0;
}

// ---------------------------------------------------------------- reading

void BM_CacheableBitmapBuffer::AllocateForLoad(bool cleared)
{
    m_data = cleared ? new (std::nothrow) unsigned char[m_byteCount]()
                     : new (std::nothrow) unsigned char[m_byteCount];
    if (!m_data)
        BM_Messages::ThrowReadError();
}

void BM_CacheableBitmapBuffer::Load(UT_String const& path, unsigned int number)
{
    // Memory the buffer does not own is never replaced.
    if (!m_owned)
        return;
    FreeMemory();
    if (m_byteCount == 0)
        return;
    if (number != m_byteCount)
        BM_Messages::ThrowReadError();
    try
    {
        if (m_imageMode)
            LoadImage(path);
        else
            LoadRaw(path);
    }
    catch (...)
    {
        delete[] m_data;
        m_data = nullptr;
        throw;
    }
}

void BM_CacheableBitmapBuffer::LoadRaw(UT_String const& path)
{
    PL_FileSpec const file(path);
    DB_File in;
    if (!file.IsValid() || !in.OpenForInput(file))
        BM_Messages::ThrowReadError();
    unsigned long long const length = in.BytesLeft();
    if (length < m_byteCount)
        BM_Messages::ThrowTruncated();
    if (length != DB_Stream::kUnknownLength && length > m_byteCount)
        BM_Messages::ThrowReadError();
    AllocateForLoad();
    in.Read(m_data, m_byteCount);
}

void BM_CacheableBitmapBuffer::LoadImage(UT_String const& path)
{
    PL_FileSpec const file(path);
    DB_File in;
    if (!file.IsValid() || !in.OpenForInput(file))
        BM_Messages::ThrowReadError();
    BM_TgaReader reader(in);
    unsigned const depth = BM_DepthOfFormat(m_layout.format);
    // Only the image this buffer wrote will do: same size, same kind of pixels.
    if (!reader.ReadHeader() || reader.Width() != m_layout.width || reader.Height() != m_layout.height ||
        reader.IsRunLengthCoded() || reader.IsGrey() != (depth == 8) ||
        (depth != 8 && reader.StoredBits() != depth))
        BM_Messages::ThrowReadError();
    std::size_t const imageBytes = static_cast<std::size_t>(m_layout.stride) * m_layout.height;
    // The two commonest layouts take the reader's colours straight into their rows; every byte of the block
    // is written then, the rows' padding cleared here.
    bool const direct =
        reader.CanReadInto() && (m_layout.format == eBM_FormatBgra32 || m_layout.format == eBM_FormatRgb24);
    if (direct)
    {
        AllocateForLoad(false);
        std::size_t const used = static_cast<std::size_t>(m_layout.width) * (depth / 8);
        if (used < m_layout.stride)
            for (unsigned y = 0; y < m_layout.height; ++y)
                std::memset(m_data + static_cast<std::size_t>(y) * m_layout.stride + used, 0,
                            m_layout.stride - used);
        reader.ReadInto(m_data, m_layout.stride,
                        m_layout.format == eBM_FormatRgb24 ? BM_TgaReader::Layout::eRgb
                                                           : BM_TgaReader::Layout::eBgra);
        in.Read(m_data + imageBytes, m_byteCount - imageBytes);
        return;
    }
    AllocateForLoad();
    BM_FormatOps const* ops = BM_FindFormatOps(m_layout.format);
    std::vector<BM_Color8> colours(m_layout.width);
    reader.ReadPixels(
        [&](unsigned y, unsigned char const* pixels)
        {
            unsigned char* row = m_data + static_cast<std::size_t>(y) * m_layout.stride;
            if (depth == 8)
            {
                std::memcpy(row, pixels, m_layout.width);
                return;
            }
            // The reader's blue, green, red, alpha straight into the two commonest layouts.
            if (m_layout.format == eBM_FormatBgra32)
            {
                std::memcpy(row, pixels, static_cast<std::size_t>(m_layout.width) * 4);
                return;
            }
            if (m_layout.format == eBM_FormatRgb24)
            {
                unsigned const width = m_layout.width;
                for (unsigned x = 0; x < width; ++x)
                {
                    row[3 * x] = pixels[4 * x + 2];
                    row[3 * x + 1] = pixels[4 * x + 1];
                    row[3 * x + 2] = pixels[4 * x];
                }
                return;
            }
            for (unsigned x = 0; x < m_layout.width; ++x)
            {
                unsigned char const* p = pixels + static_cast<std::size_t>(x) * 4;
                colours[x] = BM_Color8{p[2], p[1], p[0], p[3]};
            }
            ops->writeRow(row, 0, m_layout.width, colours.data());
        });
    in.Read(m_data + imageBytes, m_byteCount - imageBytes);
}

void BM_CacheableBitmapBuffer::LoadUsingSingleFile(DB_File* file)
{
    if (!m_owned)
        return;
    FreeMemory();
    if (m_byteCount == 0)
        return;
    if (!file || m_singleFileStart < 0)
        BM_Messages::ThrowReadError();
    AllocateForLoad();
    try
    {
        file->SetStreamPos(m_singleFileStart);
        file->Read(m_data, m_byteCount);
    }
    catch (...)
    {
        delete[] m_data;
        m_data = nullptr;
        throw;
    }
}

void BM_CacheableBitmapBuffer::RemovedFromCache(UT_String const&) const {}

UT_String BM_CacheableBitmapBuffer::GetFilePath(UT_String const& base) const
{
    PL_FileSpec file(base);
    file.SetExtension(UT_String("tga"));
    return file.GetFilePath();
}
