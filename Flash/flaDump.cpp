#include "flaDump.h"

#include "FlashLogging.h"
#include "PL_FileChange.h"
#include "PL_FileSpec.h"
#include "UT_String.h"
#include "flaRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

flaDump::SizeCallback::~SizeCallback() = default;

flaDump::flaDump(int pixelWidth, SizeCallback* callback) : m_pixelWidth(pixelWidth), m_callback(callback) {}

bool flaDump::WriteBits(char const* value, int bitCount, int width, bool continueBits)
{
    if (m_callback)
        m_callback->ReportBits(m_currentCostCode, static_cast<unsigned int>(bitCount));
    if (!continueBits)
        WriteZeroToAlignBlock();
    std::uint32_t v = 0;
    if (width == 8)
    {
        std::uint8_t b;
        std::memcpy(&b, value, 1);
        v = b;
    }
    else if (width == 16)
    {
        std::uint16_t w;
        std::memcpy(&w, value, 2);
        v = w;
    }
    else
        std::memcpy(&v, value, 4);
    if (bitCount <= 0)
        return true;
    if (continueBits)
    {
        PutBits(bitCount >= 32 ? v : (v & ((1u << bitCount) - 1u)), bitCount);
        return true;
    }
    // Byte mode: the value shifted so the wanted bits are on top, then its bytes in memory order.
    std::uint32_t const shifted = (width - bitCount) >= 32 ? 0 : (v << (width - bitCount));
    int left = bitCount;
    for (int i = 0; i < width / 8 && left > 0; ++i)
    {
        int const take = left < 8 ? left : 8;
        std::uint32_t const byte = (shifted >> (8 * i)) & 0xFFu;
        PutBits(byte >> (8 - take), take);
        left -= take;
    }
    return true;
}

void flaDump::PadPartialByte()
{
    if (m_callback)
        m_callback->ReportBits(m_currentCostCode, static_cast<unsigned int>(8 - m_bitCount));
    StoreByte(static_cast<unsigned char>(m_acc << (8 - m_bitCount)));
    m_acc = 0;
    m_bitCount = 0;
}

void flaDump::MakeRoom(std::size_t size)
{
    // Up to the room already held when that is enough, else at least twice it: appending stays linear.
    std::size_t const held = m_image.capacity();
    m_image.resize(held >= size ? held : std::max({size, 2 * held, std::size_t{4096}}));
}

void flaDump::DataU64(char const* value, int, bool)
{
    for (int i = 0; i < 8; ++i)
        WriteBits(value + i, 8, 8, false);
}

void flaDump::StringPrint(std::string const& text)
{
    for (char c : text)
        DataU8(static_cast<unsigned char>(c));
    DataU8(0);
}

void flaDump::ChunkDump(void const* data, unsigned int length)
{
    if (!data)
        return;
    WriteZeroToAlignBlock();
    if (m_image.size() < static_cast<std::size_t>(m_position) + length)
        MakeRoom(static_cast<std::size_t>(m_position) + length);
    if (length != 0)
        std::memcpy(m_image.data() + m_position, data, length);
    m_position += length;
    if (m_position > m_end)
        m_end = m_position;
    if (m_callback)
        m_callback->ReportBits(m_currentCostCode, length * 8u);
}

void flaDump::FixData(int position, char const* value, int width, int bits, bool continueBits)
{
    if (continueBits)
    {
        qCDebug(lcFlash) << "Error: Can't fix a not align byte";
        return;
    }
    SizeCallback* const callback = m_callback;
    unsigned int const saved = m_position;
    m_callback = nullptr;
    m_position = static_cast<unsigned int>(position);
    WriteBits(value, bits, width, false);
    m_position = saved;
    m_callback = callback;
}

void flaDump::FixU32(unsigned int position, std::uint32_t value)
{
    // The common patch of a length inside the image with no bits pending: its bytes, little-endian, in place.
    if (m_bitCount == 0 && static_cast<std::size_t>(position) + 4 <= m_end)
    {
        for (int i = 0; i < 4; ++i)
            m_image[position + static_cast<unsigned int>(i)] = static_cast<unsigned char>(value >> (8 * i));
        return;
    }
    FixData(static_cast<int>(position), reinterpret_cast<char const*>(&value), 32, 32, false);
}

void flaDump::FixU16(unsigned int position, std::uint16_t value)
{
    FixData(static_cast<int>(position), reinterpret_cast<char const*>(&value), 16, 16, false);
}

std::vector<unsigned char> flaDump::FileBytes(bool& compress) const
{
    std::vector<unsigned char> const& image = GetImage();
    if (compress && image.size() > 8)
    {
        uLong const body = static_cast<uLong>(image.size() - 8);
        // The room zlib is given: body + 0.1 % + 12, in single precision; a body that does not fit (or does
        // not shrink) is stored plain.
        uLong const capacity =
            static_cast<uLong>(static_cast<float>(body) + static_cast<float>(body) * 0.001f + 12.0f);
        std::vector<unsigned char> out(8 + capacity);
        uLongf packed = capacity;
        if (::compress(out.data() + 8, &packed, image.data() + 8, body) == Z_OK && packed < body)
        {
            out.resize(8 + packed);
            out[0] = 'C';
            out[1] = 'W';
            out[2] = 'S';
            out[3] = static_cast<signed char>(image[3]) > 5 ? image[3] : 6;
            std::memcpy(out.data() + 4, image.data() + 4, 4);
            return out;
        }
    }
    compress = false;
    return image;
}

bool flaDump::WriteFileOnDisk(PL_FileSpec const& file, bool& compress)
{
    std::string const path = file.GetFilePath().utf8();
    // Written beside the target under a temporary name and renamed over it only once every byte is on the
    // disk: a failed write leaves the old file as it was.
    std::string temporary = path + ".XXXXXX";
    int const fd = mkstemp(temporary.data());
    if (fd < 0)
    {
        qCDebug(lcFlash).noquote() << "Cannot open file for write:" << QString::fromStdString(path);
        compress = false;
        return false;
    }
    mode_t const mask = umask(0);
    umask(mask);
    bool ok = fchmod(fd, 0666 & ~mask) == 0;
    m_acc = 0;
    m_bitCount = 0;
    m_position = 0;
    std::vector<unsigned char> const bytes = FileBytes(compress);
    std::size_t written = 0;
    while (ok && written < bytes.size())
    {
        ssize_t const n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    ok = ok && PL_SyncToDisk(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

flaBuffer::flaBuffer(flaBuffer const& other)
    : size(other.size), sampleCount(other.sampleCount), seekSamples(other.seekSamples)
{
    if (other.data)
    {
        data = new unsigned char[other.size ? other.size : 1];
        std::memcpy(data, other.data, other.size);
    }
}

flaBuffer& flaBuffer::operator=(flaBuffer const& other)
{
    if (this != &other)
    {
        flaBuffer copy(other);
        std::swap(data, copy.data);
        std::swap(size, copy.size);
        sampleCount = other.sampleCount;
        seekSamples = other.seekSamples;
    }
    return *this;
}

flaBuffer::~flaBuffer()
{
    delete[] data;
}

void flaBuffer::Read(flaRead& reader, unsigned int count)
{
    delete[] data;
    data = nullptr;
    size = 0;
    reader.Require(count);
    unsigned char* bytes = new unsigned char[count ? count : 1];
    try
    {
        reader.GetNBytes(count, bytes);
    }
    catch (...)
    {
        delete[] bytes;
        throw;
    }
    data = bytes;
    size = count;
}

void flaBuffer::SetData(unsigned char* bytes, unsigned int count)
{
    if (data != bytes)
        delete[] data;
    data = bytes;
    size = count;
}
