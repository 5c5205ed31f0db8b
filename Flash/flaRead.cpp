#include "flaRead.h"

#include "DB_Exception.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <zlib.h>

char const* flaRead::dekompressError::what() const noexcept
{
    return "Compressed SWF could not be decompressed";
}

flaRead::flaRead(int length, void const* bytes)
{
    std::size_t const n = length > 0 ? static_cast<std::size_t>(length) : 0;
    if (n > kMaxImageLength)
        throw DB_Exception("SWF file too large");
    m_data.resize(n);
    if (bytes && n)
        std::memcpy(m_data.data(), bytes, n);
    m_containerEnd = static_cast<unsigned int>(m_data.size());
    SetLimit(m_containerEnd);
    if (bytes)
        Decompress();
}

flaRead::flaRead(std::istream& stream)
{
    stream.seekg(0, std::ios::end);
    std::streamoff const size = stream.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxImageLength)
        throw DB_Exception("SWF file too large");
    stream.seekg(0, std::ios::beg);
    m_data.resize(static_cast<std::size_t>(size));
    if (size > 0 && !stream.read(reinterpret_cast<char*>(m_data.data()), size))
        throw DB_Exception("Read paste end of file");
    m_containerEnd = static_cast<unsigned int>(m_data.size());
    SetLimit(m_containerEnd);
    Decompress();
}

flaRead::flaRead(void const* bytes, unsigned int length, float scale) : translationScale(scale)
{
    m_data.resize(length);
    if (length)
        std::memcpy(m_data.data(), bytes, length);
    m_containerEnd = length;
    SetLimit(length);
}

void flaRead::Decompress()
{
    if (m_data.size() < 9 || m_data[0] != 'C')
        return;
    std::uint32_t const announced =
        static_cast<std::uint32_t>(m_data[4]) | (static_cast<std::uint32_t>(m_data[5]) << 8) |
        (static_cast<std::uint32_t>(m_data[6]) << 16) | (static_cast<std::uint32_t>(m_data[7]) << 24);
    std::uint64_t const packed = m_data.size() - 8;
    if (announced < 8 || announced > kMaxImageLength || announced - 8u > kMaxInflateRatio * packed)
        throw dekompressError();
    Inflate(announced);
}

void flaRead::Inflate(std::uint32_t announced)
{
    // Inflated in steps into a buffer that grows with what zlib actually gives, never sized by the header
    // alone; more or less than announced is an error.
    std::vector<unsigned char> image;
    image.reserve(std::min<std::size_t>(announced, 1u << 20));
    image.insert(image.end(), {'F', 'W', 'S'});
    image.insert(image.end(), m_data.begin() + 3, m_data.begin() + 8);
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        throw dekompressError();
    z.next_in = m_data.data() + 8;
    z.avail_in = static_cast<uInt>(m_data.size() - 8);
    unsigned char chunk[65536];
    int status = Z_OK;
    bool failed = false;
    while (status != Z_STREAM_END)
    {
        z.next_out = chunk;
        z.avail_out = sizeof chunk;
        status = inflate(&z, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
        {
            failed = true;
            break;
        }
        std::size_t const got = sizeof chunk - z.avail_out;
        if (image.size() + got > announced)
        {
            failed = true;
            break;
        }
        image.insert(image.end(), chunk, chunk + got);
        if (status == Z_OK && got == 0 && z.avail_in == 0)
        {
            failed = true;
            break;
        }
    }
    inflateEnd(&z);
    if (failed || image.size() != announced)
        throw dekompressError();
    m_data.swap(image);
    m_containerEnd = static_cast<unsigned int>(m_data.size());
    SetLimit(m_containerEnd);
    SetPosition(0);
}

void flaRead::SetLimit(std::uint64_t limit)
{
    m_limit = static_cast<unsigned int>(std::min<std::uint64_t>(limit, m_data.size()));
    m_stream.SetBuffer(m_data.data(), m_limit, false);
}

void flaRead::SetPosition(std::uint64_t position)
{
    m_pos = static_cast<unsigned int>(std::min<std::uint64_t>(position, m_data.size()));
    m_bitsLeft = 0;
    m_stream.Reset();
    m_stream.Seek(static_cast<long>(m_pos));
}

void flaRead::Require(std::uint64_t count) const
{
    if (count > BytesLeftInTag())
        throw DB_Exception("Read paste end of file");
}

void flaRead::ReadRaw(void* destination, unsigned int count)
{
    m_stream.ReadDirect(destination, count);
    m_pos += count;
}

void flaRead::GetHeader(unsigned char* out)
{
    m_bitsLeft = 0;
    ReadRaw(out, 8);
}

unsigned char flaRead::GetByte()
{
    m_bitsLeft = 0;
    unsigned char b;
    ReadRaw(&b, 1);
    return b;
}

unsigned short flaRead::GetWord()
{
    m_bitsLeft = 0;
    unsigned char b[2];
    ReadRaw(b, 2);
    return static_cast<unsigned short>(b[0] | (b[1] << 8));
}

short flaRead::GetSWord()
{
    return static_cast<short>(GetWord());
}

unsigned int flaRead::GetDWord()
{
    m_bitsLeft = 0;
    unsigned char b[4];
    ReadRaw(b, 4);
    return static_cast<unsigned int>(b[0]) | (static_cast<unsigned int>(b[1]) << 8) |
           (static_cast<unsigned int>(b[2]) << 16) | (static_cast<unsigned int>(b[3]) << 24);
}

std::string flaRead::GetString()
{
    m_bitsLeft = 0;
    std::string text;
    for (;;)
    {
        unsigned char c;
        ReadRaw(&c, 1);
        if (c == 0)
            return text;
        text.push_back(static_cast<char>(c));
    }
}

void flaRead::GetNBytes(unsigned int count, void* destination)
{
    m_bitsLeft = 0;
    ReadRaw(destination, count);
}

unsigned int flaRead::GetColor(bool withAlpha)
{
    m_bitsLeft = 0;
    unsigned char c[4] = {0, 0, 0, 255};
    ReadRaw(c, withAlpha ? 4 : 3);
    return static_cast<unsigned int>(c[0]) | (static_cast<unsigned int>(c[1]) << 8) |
           (static_cast<unsigned int>(c[2]) << 16) | (static_cast<unsigned int>(c[3]) << 24);
}

int flaRead::GetTag()
{
    SetLimit(m_containerEnd);
    m_tagStart = m_pos;
    unsigned short const word = GetWord();
    int const code = word >> 6;
    std::uint64_t length = word & 0x3F;
    if (length == 0x3F)
        length = GetDWord();
    m_tagLength = static_cast<unsigned int>(length);
    m_tagEnd = m_pos + length;
    SetLimit(std::min<std::uint64_t>(m_tagEnd, m_containerEnd));
    return code;
}

void flaRead::ReadRestOfTagData(void* destination)
{
    GetNBytes(BytesLeftInTag(), destination);
}

unsigned int flaRead::GetBits(long count)
{
    unsigned int value = 0;
    while (count > 0)
    {
        if (m_bitsLeft == 0)
        {
            unsigned char b;
            ReadRaw(&b, 1);
            m_bitBuffer = b;
            m_bitsLeft = 8;
        }
        int const take = count < m_bitsLeft ? static_cast<int>(count) : m_bitsLeft;
        unsigned int const chunk = (m_bitBuffer >> (m_bitsLeft - take)) & ((1u << take) - 1u);
        value = take >= 32 ? chunk : ((value << take) | chunk);
        m_bitsLeft -= take;
        count -= take;
    }
    return value;
}

int flaRead::GetSBits(long count)
{
    if (count <= 0)
        return 0;
    unsigned int const value = GetBits(count);
    if (count >= 32)
        return static_cast<int>(value);
    unsigned int const sign = 1u << (count - 1);
    return static_cast<int>((value ^ sign) - sign);
}

void flaRead::GetRect(SRECT* rect)
{
    m_bitsLeft = 0;
    int const n = static_cast<int>(GetBits(5));
    rect->Xmin = GetSBits(n);
    rect->Xmax = GetSBits(n);
    rect->Ymin = GetSBits(n);
    rect->Ymax = GetSBits(n);
}

void flaRead::GetMatrix(MATRIX* matrix)
{
    m_bitsLeft = 0;
    *matrix = MATRIX();
    if (GetBits(1))
    {
        int const n = static_cast<int>(GetBits(5));
        matrix->ScaleX = GetSBits(n);
        matrix->ScaleY = GetSBits(n);
    }
    if (GetBits(1))
    {
        int const n = static_cast<int>(GetBits(5));
        matrix->RotateSkew0 = GetSBits(n);
        matrix->RotateSkew1 = GetSBits(n);
    }
    int const n = static_cast<int>(GetBits(5));
    matrix->TranslateX = GetSBits(n);
    matrix->TranslateY = GetSBits(n);
}

void flaRead::GetCxform(CXFORM* cxform, bool withAlpha, bool& hasMultiply, bool& hasAdd)
{
    m_bitsLeft = 0;
    *cxform = CXFORM();
    hasAdd = GetBits(1) != 0;
    hasMultiply = GetBits(1) != 0;
    int const n = static_cast<int>(GetBits(4));
    if (hasMultiply)
    {
        cxform->ra = static_cast<short>(GetSBits(n));
        cxform->ga = static_cast<short>(GetSBits(n));
        cxform->ba = static_cast<short>(GetSBits(n));
        if (withAlpha)
            cxform->aa = static_cast<short>(GetSBits(n));
    }
    if (hasAdd)
    {
        cxform->rb = static_cast<short>(GetSBits(n));
        cxform->gb = static_cast<short>(GetSBits(n));
        cxform->bb = static_cast<short>(GetSBits(n));
        if (withAlpha)
            cxform->ab = static_cast<short>(GetSBits(n));
    }
}

flaRead::ContainerScope::ContainerScope(flaRead& reader, std::uint64_t end)
    : m_reader(reader), m_savedEnd(reader.m_containerEnd)
{
    reader.m_containerEnd = static_cast<unsigned int>(std::min<std::uint64_t>(end, reader.m_containerEnd));
}

flaRead::ContainerScope::~ContainerScope()
{
    m_reader.m_containerEnd = m_savedEnd;
}

std::uint64_t flaRead::FrameBudget(std::uint64_t imageBytes)
{
    return std::min(kMaxFrames, std::max(kMinFrames, imageBytes / 2));
}

void flaRead::ChargeFrames(std::uint64_t count)
{
    m_frames += count;
    if (m_frames > FrameBudget(GetLength()))
        throw DB_Exception("Too many frames in SWF");
}

std::uint64_t flaRead::PlacementBudget(std::uint64_t imageBytes)
{
    return std::min(kMaxPlacements, std::max(kMinPlacements, kPlacementsPerByte * imageBytes));
}

std::uint64_t flaRead::ShownAtOnceBudget(std::uint64_t imageBytes)
{
    return std::min(kMaxShownAtOnce, kPlacementsPerByte * imageBytes);
}

void flaRead::ChargePlacements(std::uint64_t count)
{
    m_placements += count;
    if (m_placements > PlacementBudget(GetLength()))
        throw DB_Exception("Too many placements in SWF");
}

void flaRead::ChargeWork(std::uint64_t steps)
{
    m_work += steps;
    if (m_work > kMaxWork)
        throw DB_Exception("SWF display list too large");
}

std::uint64_t flaRead::TakeSoundPadding(std::uint64_t wanted)
{
    std::uint64_t const room = kMaxSoundPadding > m_padding ? kMaxSoundPadding - m_padding : 0;
    std::uint64_t const taken = std::min(wanted, room);
    m_padding += taken;
    return taken;
}
