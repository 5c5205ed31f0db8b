#include "BM_Tga.h"

#include "BM_Messages.h"
#include "BM_Pixel.h"
#include "BM_PixelFormats.h"
#include "DB_Stream.h"

#include <algorithm>
#include <cstring>

namespace
{

// Image types of the format.
constexpr unsigned kMapped = 1;
constexpr unsigned kTrueColour = 2;
constexpr unsigned kGrey = 3;
// Run-length-coded forms add 8.
constexpr unsigned kRunLengthFlag = 8;
constexpr unsigned kHeaderBytes = 18;

unsigned LittleEndianWord(unsigned char const* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

// One stored colour of 15, 16, 24 or 32 bits as blue, green, red, alpha.
void ExpandColour(unsigned char const* p, unsigned bits, unsigned alphaBits, unsigned char* out)
{
    if (bits == 15 || bits == 16)
    {
        unsigned const w = LittleEndianWord(p);
        out[0] = BM_PixelDetail::Widen5(w);
        out[1] = BM_PixelDetail::Widen5(w >> 5);
        out[2] = BM_PixelDetail::Widen5(w >> 10);
        out[3] = (alphaBits > 0 && !(w & 0x8000u)) ? 0 : 255;
        return;
    }
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
    out[3] = (bits == 32 && alphaBits > 0) ? p[3] : 255;
}

// Reads through a buffer of at most 64 KiB, never asking the stream for more than it says it holds.
class BufferedSource
{
public:
    explicit BufferedSource(DB_Stream& stream) : m_stream(stream) {}

    void Read(unsigned char* dst, unsigned n)
    {
        while (n > 0)
        {
            if (m_pos == m_buffer.size())
                Refill(n);
            unsigned const take = std::min<unsigned>(n, static_cast<unsigned>(m_buffer.size() - m_pos));
            std::memcpy(dst, m_buffer.data() + m_pos, take);
            m_pos += take;
            dst += take;
            n -= take;
        }
    }

private:
    void Refill(unsigned wanted)
    {
        unsigned long long const left = m_stream.BytesLeft();
        unsigned long long chunk = 65536;
        if (left == DB_Stream::kUnknownLength)
            chunk = wanted;
        else if (left < chunk)
            chunk = left;
        if (chunk == 0)
            BM_Messages::ThrowTruncated();
        m_buffer.resize(static_cast<std::size_t>(chunk));
        m_stream.Read(m_buffer.data(), static_cast<unsigned long>(chunk));
        m_pos = 0;
    }

    DB_Stream& m_stream;
    std::vector<unsigned char> m_buffer;
    std::size_t m_pos = 0;
};

} // namespace

bool BM_TgaReader::ReadHeader()
{
    unsigned char h[kHeaderBytes];
    m_stream.Read(h, kHeaderBytes);
    unsigned const idLength = h[0];
    unsigned const mapType = h[1];
    unsigned const imageType = h[2];
    unsigned const mapFirst = LittleEndianWord(h + 3);
    unsigned const mapLength = LittleEndianWord(h + 5);
    unsigned const mapBits = h[7];
    unsigned const width = LittleEndianWord(h + 12);
    unsigned const height = LittleEndianWord(h + 14);
    unsigned const bits = h[16];
    unsigned const descriptor = h[17];

    unsigned const base = imageType & ~kRunLengthFlag;
    if (mapType > 1 || (base != kMapped && base != kTrueColour && base != kGrey) || (imageType & 0xF0u))
        return false;
    if (width == 0 || height == 0)
        return false;
    bool const mapBitsKnown = mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32;
    if (mapType == 1 && (mapLength == 0 || !mapBitsKnown))
        return false;
    switch (base)
    {
    case kMapped:
        if (mapType != 1 || (bits != 8 && bits != 16))
            return false;
        break;
    case kTrueColour:
        if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
            return false;
        break;
    default:
        if (bits != 8)
            return false;
        break;
    }

    m_width = width;
    m_height = height;
    m_imageType = imageType;
    m_rle = (imageType & kRunLengthFlag) != 0;
    m_mapped = base == kMapped;
    m_grey = base == kGrey;
    m_pixelBytes = (bits + 7) / 8;
    m_bits = m_mapped ? mapBits : bits;
    m_topDown = (descriptor & 0x20u) != 0;
    m_rightToLeft = (descriptor & 0x10u) != 0;
    // Only 16-bit and 32-bit colours have room for alpha.
    m_alphaBits = (m_bits == 16 || m_bits == 32) && !m_grey ? (descriptor & 0x0Fu) : 0;

    unsigned char skip[255];
    m_stream.Read(skip, idLength);

    if (mapType == 1)
    {
        unsigned const entryBytes = (mapBits + 7) / 8;
        std::vector<unsigned char> stored(static_cast<std::size_t>(mapLength) * entryBytes);
        unsigned long long const left = m_stream.BytesLeft();
        if (left != DB_Stream::kUnknownLength && left < stored.size())
            BM_Messages::ThrowTruncated();
        m_stream.Read(stored.data(), static_cast<unsigned long>(stored.size()));
        if (m_mapped)
        {
            m_map.resize(static_cast<std::size_t>(mapLength) * 4);
            for (unsigned i = 0; i < mapLength; ++i)
                ExpandColour(stored.data() + static_cast<std::size_t>(i) * entryBytes, mapBits, m_alphaBits,
                             m_map.data() + static_cast<std::size_t>(i) * 4);
            m_mapFirst = mapFirst;
        }
    }
    return true;
}

void BM_TgaReader::ExpandPixel(unsigned char const* stored, unsigned char* out) const
{
    if (m_grey)
    {
        out[0] = stored[0];
        return;
    }
    if (m_mapped)
    {
        unsigned const index = m_pixelBytes == 1 ? stored[0] : LittleEndianWord(stored);
        std::size_t const entry = index - static_cast<std::size_t>(m_mapFirst);
        // An index outside the colour map is damage.
        if (index < m_mapFirst || entry >= m_map.size() / 4)
            BM_Messages::ThrowReadError();
        std::memcpy(out, m_map.data() + entry * 4, 4);
        return;
    }
    ExpandColour(stored, m_bits, m_alphaBits, out);
}

void BM_TgaReader::ReadPixels(std::function<void(unsigned int, unsigned char const*)> const& row)
{
    if (m_width == 0 || m_height == 0)
        return;
    if (m_rle)
    {
        ReadRunLengthCoded(row);
        return;
    }
    unsigned long long const need =
        static_cast<unsigned long long>(m_width) * m_height * static_cast<unsigned long long>(m_pixelBytes);
    unsigned long long const left = m_stream.BytesLeft();
    if (left != DB_Stream::kUnknownLength && left < need)
        BM_Messages::ThrowTruncated();

    unsigned const outBytes = m_grey ? 1 : 4;
    std::vector<unsigned char> stored(static_cast<std::size_t>(m_width) * m_pixelBytes);
    std::vector<unsigned char> out(static_cast<std::size_t>(m_width) * outBytes);
    // True colour of 24 or 32 bits, the kind every cached bitmap is: the pixels are copied as they stand.
    bool const direct = !m_grey && !m_mapped && (m_bits == 24 || m_bits == 32);
    bool const alpha = m_bits == 32 && m_alphaBits > 0;
    for (unsigned r = 0; r < m_height; ++r)
    {
        m_stream.Read(stored.data(), static_cast<unsigned long>(stored.size()));
        if (direct)
        {
            // Locals, so that the byte stores cannot be taken to change them.
            unsigned const width = m_width;
            unsigned const step = m_pixelBytes;
            bool const mirrored = m_rightToLeft;
            unsigned char const* in = stored.data();
            unsigned char* const first = out.data();
            for (unsigned i = 0; i < width; ++i, in += step)
            {
                unsigned const x = mirrored ? width - 1 - i : i;
                unsigned char* o = first + static_cast<std::size_t>(x) * 4;
                o[0] = in[0];
                o[1] = in[1];
                o[2] = in[2];
                o[3] = alpha ? in[3] : 255;
            }
            row(m_topDown ? r : m_height - 1 - r, out.data());
            continue;
        }
        for (unsigned i = 0; i < m_width; ++i)
        {
            unsigned const x = m_rightToLeft ? m_width - 1 - i : i;
            ExpandPixel(stored.data() + static_cast<std::size_t>(i) * m_pixelBytes,
                        out.data() + static_cast<std::size_t>(x) * outBytes);
        }
        row(m_topDown ? r : m_height - 1 - r, out.data());
    }
}

namespace
{
// One stored pixel of In bytes (blue, green, red, alpha) written as Out.
template <unsigned In, BM_TgaReader::Layout Out>
inline void ConvertPixel(unsigned char const* __restrict in, unsigned char* __restrict out, bool alpha)
{
    if constexpr (Out == BM_TgaReader::Layout::eRgb)
    {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
    }
    else
    {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = In == 4 && alpha ? in[3] : 255;
    }
}

// One stored row of In bytes a pixel written as Out.
template <unsigned In, BM_TgaReader::Layout Out>
void ConvertRow(unsigned char const* __restrict in, unsigned char* __restrict out, unsigned width, bool alpha,
                bool mirrored)
{
    constexpr bool kRgb = Out == BM_TgaReader::Layout::eRgb;
    constexpr unsigned kOutBytes = kRgb ? 3 : 4;
    if (!mirrored)
    {
        if constexpr (In == 3 && kRgb)
        {
            BM_SwapFirstAndThirdBytes(in, out, width);
            return;
        }
        if constexpr (In == 4 && !kRgb)
        {
            if (alpha)
            {
                std::memcpy(out, in, static_cast<std::size_t>(width) * 4);
                return;
            }
        }
        for (unsigned x = 0; x < width; ++x, in += In, out += kOutBytes)
            ConvertPixel<In, Out>(in, out, alpha);
        return;
    }
    for (unsigned i = 0; i < width; ++i, in += In)
        ConvertPixel<In, Out>(in, out + static_cast<std::size_t>(width - 1 - i) * kOutBytes, alpha);
}

// The largest block of stored rows ReadInto reads at once.
constexpr std::size_t kReadIntoBlock = 256 * 1024;
} // namespace

bool BM_TgaReader::CanReadInto() const
{
    return m_width > 0 && m_height > 0 && !m_rle && !m_grey && !m_mapped && (m_bits == 24 || m_bits == 32);
}

void BM_TgaReader::ReadInto(unsigned char* rows, std::size_t stride, Layout layout)
{
    if (!CanReadInto())
        BM_Messages::ThrowReadError();
    std::size_t const rowBytes = static_cast<std::size_t>(m_width) * m_pixelBytes;
    unsigned long long const need = static_cast<unsigned long long>(rowBytes) * m_height;
    unsigned long long const left = m_stream.BytesLeft();
    if (left != DB_Stream::kUnknownLength && left < need)
        BM_Messages::ThrowTruncated();
    auto const convert = [&]() -> void (*)(unsigned char const*, unsigned char*, unsigned, bool, bool)
    {
        bool const rgb = layout == Layout::eRgb;
        if (m_pixelBytes == 3)
            return rgb ? &ConvertRow<3, Layout::eRgb> : &ConvertRow<3, Layout::eBgra>;
        return rgb ? &ConvertRow<4, Layout::eRgb> : &ConvertRow<4, Layout::eBgra>;
    }();
    bool const alpha = m_bits == 32 && m_alphaBits > 0;
    unsigned const perBlock = static_cast<unsigned>(std::max<std::size_t>(1, kReadIntoBlock / rowBytes));
    std::vector<unsigned char> block(static_cast<std::size_t>(std::min(perBlock, m_height)) * rowBytes);
    for (unsigned r = 0; r < m_height;)
    {
        unsigned const count = std::min(perBlock, m_height - r);
        m_stream.Read(block.data(), static_cast<unsigned long>(count * rowBytes));
        for (unsigned k = 0; k < count; ++k, ++r)
        {
            unsigned const y = m_topDown ? r : m_height - 1 - r;
            convert(block.data() + k * rowBytes, rows + static_cast<std::size_t>(y) * stride, m_width, alpha,
                    m_rightToLeft);
        }
    }
}

void BM_TgaReader::ReadRunLengthCoded(std::function<void(unsigned int, unsigned char const*)> const& row)
{
    BufferedSource source(m_stream);
    unsigned const outBytes = m_grey ? 1 : 4;
    std::vector<unsigned char> out(static_cast<std::size_t>(m_width) * outBytes);
    unsigned char stored[4] = {};
    unsigned char expanded[4] = {};
    unsigned r = 0;
    unsigned i = 0;

    // Puts one pixel at the next place; a full row is handed over. False once the image is complete.
    auto put = [&](unsigned char const* pixel)
    {
        unsigned const x = m_rightToLeft ? m_width - 1 - i : i;
        std::memcpy(out.data() + static_cast<std::size_t>(x) * outBytes, pixel, outBytes);
        if (++i == m_width)
        {
            row(m_topDown ? r : m_height - 1 - r, out.data());
            i = 0;
            ++r;
        }
        return r < m_height;
    };

    while (r < m_height)
    {
        unsigned char header;
        source.Read(&header, 1);
        unsigned const count = (header & 0x7Fu) + 1;
        if (header & 0x80u)
        {
            source.Read(stored, m_pixelBytes);
            ExpandPixel(stored, expanded);
            for (unsigned k = 0; k < count; ++k)
                if (!put(expanded))
                    break;
        }
        else
        {
            for (unsigned k = 0; k < count && r < m_height; ++k)
            {
                source.Read(stored, m_pixelBytes);
                ExpandPixel(stored, expanded);
                put(expanded);
            }
        }
    }
}

void BM_TgaWriter::Write(DB_Stream& stream, unsigned int width, unsigned int height, unsigned int bits,
                         std::function<void(unsigned int, unsigned char*)> const& row)
{
    unsigned char h[kHeaderBytes] = {};
    h[2] = static_cast<unsigned char>(bits == 8 ? kGrey : kTrueColour);
    h[12] = static_cast<unsigned char>(width & 0xFFu);
    h[13] = static_cast<unsigned char>(width >> 8);
    h[14] = static_cast<unsigned char>(height & 0xFFu);
    h[15] = static_cast<unsigned char>(height >> 8);
    h[16] = static_cast<unsigned char>(bits);
    // Eight bits of alpha for 32-bit pixels; origin bottom left.
    h[17] = static_cast<unsigned char>(bits == 32 ? 8 : 0);
    stream.Write(h, kHeaderBytes);
    std::vector<unsigned char> stored(static_cast<std::size_t>(width) * (bits / 8));
    for (unsigned r = height; r-- > 0;)
    {
        row(r, stored.data());
        stream.Write(stored.data(), static_cast<unsigned long>(stored.size()));
    }
}

void BM_TgaWriter::WriteFooter(DB_Stream& stream)
{
    // No extension area, no developer area, then the signature with its full stop and zero byte.
    static char const footer[26] = {0,   0,   0,   0,   0,   0,   0,   0,   'T', 'R', 'U', 'E', 'V',
                                    'I', 'S', 'I', 'O', 'N', '-', 'X', 'F', 'I', 'L', 'E', '.', '\0'};
    stream.Write(footer, sizeof(footer));
}
