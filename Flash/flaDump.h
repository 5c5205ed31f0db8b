#pragma once
// The one output channel of the SWF library: an in-memory image of the whole file that every record writer
// appends to in SWF's mixed bit and byte encoding (bit fields most significant bit first, multi-byte values
// little-endian), with back-patching of lengths known only afterwards and an optional per-bit size report.

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class PL_FileSpec;
class flaRead;

class flaDump
{
public:
    // Receives every written bit under the cost code current at the time of writing.
    class SizeCallback
    {
    public:
        virtual ~SizeCallback();
        virtual void ReportBits(unsigned int costCode, unsigned int bitCount) = 0;
    };

    flaDump(int pixelWidth, SizeCallback* callback);
    flaDump(flaDump const&) = delete;
    flaDump& operator=(flaDump const&) = delete;

    // value addresses an 8-, 16- or 32-bit quantity (width) in host memory order. In bit mode
    // (continueBits) the low bitCount bits are appended most significant first; otherwise the partial byte
    // is completed first and the value's bytes go out in memory order (little-endian).
    bool WriteBits(char const* value, int bitCount, int width, bool continueBits);
    void WriteZeroToAlignBlock()
    {
        if (m_bitCount != 0)
            PadPartialByte();
    }
    void PadLastByte() { WriteZeroToAlignBlock(); }

    // Inline, as the bit fields are: every record writes its bytes through these.
    [[gnu::always_inline]] void DataU8(unsigned char value)
    {
        Report(8);
        WriteZeroToAlignBlock();
        PutBits(value, 8);
    }
    [[gnu::always_inline]] void DataU16(unsigned short value)
    {
        Report(16);
        WriteZeroToAlignBlock();
        PutBits(value & 0xFFu, 8);
        PutBits(value >> 8, 8);
    }
    [[gnu::always_inline]] void DataU32(unsigned long value)
    {
        Report(32);
        WriteZeroToAlignBlock();
        for (int i = 0; i < 4; ++i)
            PutBits(static_cast<std::uint32_t>(value >> (8 * i)) & 0xFFu, 8);
    }
    void DataU8(char const* value, int bits, bool continueBits) { WriteBits(value, bits, 8, continueBits); }
    void DataU16(char const* value, int bits, bool continueBits) { WriteBits(value, bits, 16, continueBits); }
    void DataU32(char const* value, int bits, bool continueBits) { WriteBits(value, bits, 32, continueBits); }
    void DataU64(char const* value, int bits, bool continueBits);
    void Bit(bool flag) { UBits(flag ? 1u : 0u, 1); }
    // Bit-mode fields of up to 32 bits; a signed one is two's complement in its width.
    void UBits(std::uint32_t value, int bits)
    {
        Report(bits);
        if (bits > 0)
            PutBits(bits >= 32 ? value : value & ((1u << bits) - 1u), bits);
    }
    void SBits(std::int32_t value, int bits) { UBits(static_cast<std::uint32_t>(value), bits); }
    // Bit-mode fields written as one: `value` holds them side by side, the first in the highest bits, `bits`
    // wide in all (1 to 56). Each field is reported as UBits reports it, in order, so that the bytes and the
    // size report are those of the fields written one by one.
    [[gnu::always_inline]] void UFields(std::uint64_t value, int bits, std::initializer_list<int> widths)
    {
        if (SizeCallback* const callback = m_callback)
        {
            unsigned int const costCode = m_currentCostCode;
            for (int width : widths)
                callback->ReportBits(costCode, static_cast<unsigned int>(width));
        }
        PutBits(value, bits);
    }
    void StringPrint(std::string const& text);
    void ChunkDump(void const* data, unsigned int length);
    // Overwrites bytes already written at position; never counted by the size callback.
    void FixData(int position, char const* value, int width, int bits, bool continueBits);
    // The common patch: a 32-bit little-endian value at position.
    void FixU32(unsigned int position, std::uint32_t value);
    void FixU16(unsigned int position, std::uint16_t value);

    unsigned int GetCurrentPosition() const { return m_position; }
    int GetPixelWidth() const { return m_pixelWidth; }
    std::vector<unsigned char> const& GetImage() const
    {
        if (m_image.size() != m_end)
            m_image.resize(m_end);
        return m_image;
    }

    // The field width a magnitude needs: 1 for 0, the number of significant bits of a positive value (at
    // most 31), 0 for a negative one. Writers add one bit for the sign.
    static unsigned char GetBitNumber(int value)
    {
        if (value < 0)
            return 0;
        if (value == 0)
            return 1;
        return static_cast<unsigned char>(std::bit_width(static_cast<unsigned int>(value)));
    }
    // Peg-side mode 2, the only one in use, keeps the coordinates as they are.
    void TransformCoordFromPegSide(int&, int&) const {}

    // Stores the image, zlib-compressed ("CWS") when compress is asked for and that makes it smaller; on
    // return compress tells which. The file is written beside the target and renamed over it only once
    // every byte is on disk, so a failed write keeps the old file and answers false.
    bool WriteFileOnDisk(PL_FileSpec const& file, bool& compress);
    // The bytes WriteFileOnDisk would store.
    std::vector<unsigned char> FileBytes(bool& compress) const;

    // The size-report item charged for the bits written now; 0 is the catch-all.
    unsigned int m_currentCostCode = 0;

private:
    void Report(int bits)
    {
        if (m_callback)
            m_callback->ReportBits(m_currentCostCode, static_cast<unsigned int>(bits));
    }
    void PadPartialByte();
    // Inline: every field of every record passes here.
    // Up to 56 bits: with at most 7 pending the accumulator holds them all.
    [[gnu::always_inline]] void PutBits(std::uint64_t bits, int count)
    {
        // The pending bits sit at the bottom of a 64-bit accumulator; whole bytes leave from its top. Worked
        // on in locals: a byte stored through the image could alias the members.
        std::uint64_t const acc = (m_acc << count) | bits;
        int const pending = m_bitCount + count;
        m_acc = acc;
        m_bitCount = pending & 7;
        if (pending >= 8)
            StoreBytes(acc >> (pending & 7), pending >> 3);
    }
    // The low `count` bytes of value (1 to 7), the most significant first.
    [[gnu::always_inline]] void StoreBytes(std::uint64_t value, int count)
    {
        if (m_position >= m_end)
        {
            // Appended: all eight bytes of the word go into the room beyond the end, the wanted ones first.
            if (m_image.size() < static_cast<std::size_t>(m_position) + 8)
                MakeRoom(static_cast<std::size_t>(m_position) + 8);
            std::uint64_t const shifted = value << (64 - 8 * count);
            std::uint64_t const bigEndian =
                std::endian::native == std::endian::little ? __builtin_bswap64(shifted) : shifted;
            std::memcpy(m_image.data() + m_position, &bigEndian, 8);
            m_position += static_cast<unsigned int>(count);
            m_end = m_position;
            return;
        }
        for (int i = count - 1; i >= 0; --i)
            StoreByte(static_cast<unsigned char>(value >> (8 * i)));
    }
    void StoreByte(unsigned char byte)
    {
        if (m_image.size() <= m_position)
            MakeRoom(static_cast<std::size_t>(m_position) + 8);
        m_image[m_position] = byte;
        ++m_position;
        if (m_position > m_end)
            m_end = m_position;
    }
    // Grows the image to at least size bytes, its end unchanged.
    void MakeRoom(std::size_t size);

    // The bytes written are the first m_end; the rest is room for the next ones, cut off when the image is
    // asked for.
    mutable std::vector<unsigned char> m_image;
    unsigned int m_end = 0;
    // The bits of the byte being filled, in the low bit count bits.
    std::uint64_t m_acc = 0;
    int m_bitCount = 0;
    unsigned int m_position = 0;
    int m_pixelWidth;
    SizeCallback* m_callback;
};

// A small owned byte block: streamed-sound data travelling between the sound code and the movie.
class flaBuffer
{
public:
    flaBuffer() = default;
    flaBuffer(flaBuffer const& other);
    flaBuffer& operator=(flaBuffer const& other);
    ~flaBuffer();

    // Takes size bytes from the reader's position; the read is bounded by the tag end.
    void Read(flaRead& reader, unsigned int size);
    // Adopts an array made with new[].
    void SetData(unsigned char* data, unsigned int size);

    unsigned char* data = nullptr;
    unsigned int size = 0;
    unsigned int sampleCount = 0;
    unsigned int seekSamples = 0;
};
