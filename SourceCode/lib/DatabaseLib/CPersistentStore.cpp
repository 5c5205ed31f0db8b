#include "CPersistentStore.h"

#include "CPersistentObjBase.h"
#include "CPersistentType.h"
#include "CTypeInfoRepository.h"
#include "DB_Exception.h"
#include "DB_RegisterObjList.h"
#include "DB_Stream.h"
#include "UT_Id.h"
#include "UT_Translate.h"

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace
{

// Strings of files up to this version are 8-bit text with a byte count.
constexpr int kLastByteStringVersion = 40;
// The one version whose 8-bit strings are UTF-8; the other old ones are Mac OS Roman.
constexpr int kUtf8StringVersion = 31;

// Counted data is read in slices of this many bytes, so that a stream that cannot tell its length still makes
// us allocate no more than it actually delivers (plus one slice).
constexpr unsigned int kSliceBytes = 64 * 1024;

// How deeply objects may nest inside objects while loading. Real documents stay far below it; corrupt or
// crafted data could otherwise recurse until the stack runs out.
constexpr int kMaxNesting = 1024;
thread_local int t_nesting = 0;

// Mac OS Roman: the characters of the bytes 0x80 to 0xFF (the lower half is ASCII).
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

UT_String DecodeMacRoman(std::string const& bytes)
{
    UT_String out;
    out.reserve(bytes.size());
    for (char c : bytes)
    {
        auto const b = static_cast<unsigned char>(c);
        out.push_back(b < 0x80 ? b : static_cast<unsigned short>(kMacRomanHigh[b - 0x80]));
    }
    return out;
}

UT_String DecodeUtf8(std::string const& bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString const text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // Text that is not valid UTF-8 yields no string rather than a guess.
    if (decoder.hasError())
        return UT_String();
    return UT_String(text);
}

// "Unexpected data found while reading <stream>.\n<code>".
UT_String UnexpectedDataText(CPersistentStore const& store, char const* code)
{
    return UT_Translate("Unexpected data found while reading") + UT_String(" ") + store.GetStreamName() +
           UT_String(".\n") + UT_String(code);
}

// Read and write attempts on a store that has no stream fail like the streams' own failures.
[[noreturn]] void ThrowNoStreamRead()
{
    throw DB_Exception(UT_Translate("Error reading from file.\n[E1018]"));
}

[[noreturn]] void ThrowNoStreamWrite()
{
    throw DB_Exception("Unable to write to file");
}

class NestingGuard
{
public:
    explicit NestingGuard(CPersistentStore const& store)
    {
        if (t_nesting >= kMaxNesting)
            store.ThrowUnexpectedData();
        ++t_nesting;
    }
    NestingGuard(NestingGuard const&) = delete;
    NestingGuard& operator=(NestingGuard const&) = delete;
    ~NestingGuard() { --t_nesting; }
};

} // namespace

CPersistentStore::CPersistentStore(DB_Stream* stream, bool selfContained)
    : m_stream(stream), m_selfContained(selfContained), m_registered(std::make_unique<DB_RegisterObjList>())
{
}

CPersistentStore::CPersistentStore(CPersistentStore const& other)
    : m_stream(other.m_stream), m_version(other.m_stream ? other.m_version : kCurrentVersion),
      m_selfContained(other.m_stream ? other.m_selfContained : false), m_compatibility(other.m_compatibility),
      m_palettes(other.m_palettes), m_scene(other.m_scene),
      m_registered(std::make_unique<DB_RegisterObjList>())
{
    m_bigEndian = other.m_bigEndian;
}

CPersistentStore::~CPersistentStore() = default;

void CPersistentStore::KeepUntilDone(std::unique_ptr<CPersistentObjBase> refused)
{
    if (refused)
        m_refused.push_back(std::move(refused));
}

// --- raw values: little-endian, or big-endian when the store reads that order ---

void CPersistentStore::WriteLittleEndian(unsigned long long value, unsigned int bytes)
{
    if (!m_stream)
        ThrowNoStreamWrite();
    unsigned char buffer[8];
    for (unsigned int i = 0; i < bytes; ++i)
        buffer[i] = static_cast<unsigned char>(value >> (8 * i));
    m_stream->WriteDirect(buffer, bytes);
}

template <unsigned int Bytes> unsigned long long CPersistentStore::ReadOrderedSlow()
{
    if (!m_stream)
        ThrowNoStreamRead();
    // Bytes in memory are read where they lie; any other stream, and any failure, through the stream's Read.
    unsigned char buffer[Bytes];
    unsigned char const* bytes = m_stream->TakeInMemory(Bytes);
    if (!bytes)
    {
        m_stream->Read(buffer, Bytes);
        bytes = buffer;
    }
    if (m_bigEndian)
    {
        unsigned long long value = 0;
        for (unsigned int i = 0; i < Bytes; ++i)
            value = value << 8 | bytes[i];
        return value;
    }
    if constexpr (std::endian::native == std::endian::little)
    {
        // One load of the value's own width.
        DB_UnsignedOfBytes<Bytes> value;
        static_assert(sizeof value == Bytes);
        std::memcpy(&value, bytes, Bytes);
        return value;
    }
    else
    {
        unsigned long long value = 0;
        for (unsigned int i = 0; i < Bytes; ++i)
            value |= static_cast<unsigned long long>(bytes[i]) << (8 * i);
        return value;
    }
}

template unsigned long long CPersistentStore::ReadOrderedSlow<1>();
template unsigned long long CPersistentStore::ReadOrderedSlow<2>();
template unsigned long long CPersistentStore::ReadOrderedSlow<4>();
template unsigned long long CPersistentStore::ReadOrderedSlow<8>();

CPersistentStore& CPersistentStore::operator<<(bool value)
{
    WriteLittleEndian(value ? 1 : 0, 1);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(char value)
{
    WriteLittleEndian(static_cast<unsigned char>(value), 1);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(unsigned char value)
{
    WriteLittleEndian(value, 1);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(short value)
{
    WriteLittleEndian(static_cast<std::uint16_t>(value), 2);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(unsigned short value)
{
    WriteLittleEndian(value, 2);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(int value)
{
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(unsigned int value)
{
    WriteLittleEndian(value, 4);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(long value)
{
    WriteLittleEndian(static_cast<std::uint32_t>(static_cast<std::int32_t>(value)), 4);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(unsigned long value)
{
    WriteLittleEndian(static_cast<std::uint32_t>(value), 4);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(long long value)
{
    WriteLittleEndian(static_cast<unsigned long long>(value), 8);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(float value)
{
    WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(double value)
{
    WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8);
    return *this;
}

CPersistentStore& CPersistentStore::operator<<(UT_String const& value)
{
    if (!m_stream)
        ThrowNoStreamWrite();
    // One block: the 32-bit unit count, then the units.
    std::vector<unsigned char> bytes(4 + 2 * value.size());
    auto const count = static_cast<std::uint32_t>(value.size());
    for (unsigned int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(count >> (8 * i));
    for (std::size_t i = 0; i < value.size(); ++i)
    {
        bytes[4 + 2 * i] = static_cast<unsigned char>(value[i] & 0xFF);
        bytes[5 + 2 * i] = static_cast<unsigned char>(value[i] >> 8);
    }
    m_stream->Write(bytes.data(), bytes.size());
    return *this;
}

CPersistentStore& CPersistentStore::operator>>(UT_String& value)
{
    value.clear();
    int count = 0;
    *this >> count;
    if (m_version <= kLastByteStringVersion)
    {
        ReadOldString(value, count);
        return *this;
    }
    if (count < 0)
        FailPastEnd();
    ReadUnits(value, static_cast<unsigned int>(count));
    return *this;
}

void CPersistentStore::ReadUnits(UT_String& value, unsigned int count)
{
    if (count == 0)
        return;
    // Bytes in memory go straight into the string: the units are stored as the little-endian host holds them.
    if (unsigned char const* bytes = m_stream ? m_stream->TakeInMemory(2UL * count) : nullptr)
    {
        value.resize(count);
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(value.data(), bytes, 2UL * count);
        else
            for (unsigned int i = 0; i < count; ++i)
                value[i] = static_cast<unsigned short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return;
    }
    RequireBytes(2ULL * count);
    // Most strings are short names: they are read through a buffer on the stack, without an allocation. The
    // string still grows one slice at a time, since a stream of unknown length may end before the count.
    unsigned char local[256];
    std::vector<unsigned char> large;
    unsigned char* slice = local;
    unsigned int sliceBytes = sizeof local;
    if (2ULL * count > sizeof local)
    {
        large.resize(std::min<std::size_t>(2ULL * count, kSliceBytes));
        slice = large.data();
        sliceBytes = static_cast<unsigned int>(large.size());
    }
    unsigned int done = 0;
    while (done < count)
    {
        unsigned int const units = std::min(count - done, sliceBytes / 2);
        m_stream->Read(slice, 2UL * units);
        value.resize(done + units);
        for (unsigned int i = 0; i < units; ++i)
            value[done + i] = static_cast<unsigned short>(slice[2 * i] | (slice[2 * i + 1] << 8));
        done += units;
    }
}

void CPersistentStore::ReadOldString(UT_String& value, int byteCount)
{
    if (byteCount < 0)
        FailPastEnd();
    auto const count = static_cast<unsigned int>(byteCount);
    RequireBytes(count);
    std::string bytes;
    std::vector<unsigned char> slice(std::min<unsigned int>(count, kSliceBytes));
    while (bytes.size() < count)
    {
        unsigned int const n =
            std::min<unsigned int>(count - static_cast<unsigned int>(bytes.size()), kSliceBytes);
        m_stream->Read(slice.data(), n);
        bytes.append(reinterpret_cast<char const*>(slice.data()), n);
    }
    // The text ends at its first zero byte, if any.
    std::string::size_type const end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    value = m_version == kUtf8StringVersion ? DecodeUtf8(bytes) : DecodeMacRoman(bytes);
}

void CPersistentStore::WriteStringNull(char const* text)
{
    if (!m_stream)
        ThrowNoStreamWrite();
    std::string const bytes = text ? std::string(text) : std::string();
    m_stream->Write(bytes.c_str(), bytes.size() + 1);
}

char* CPersistentStore::ReadStringNull()
{
    // Grows only by the bytes actually read, one at a time, so its size is bounded by the stream's.
    std::string bytes;
    for (;;)
    {
        auto const c = static_cast<char>(ReadOrdered<1>());
        if (c == '\0')
            break;
        bytes.push_back(c);
    }
    char* text = new char[bytes.size() + 1];
    std::copy(bytes.begin(), bytes.end(), text);
    text[bytes.size()] = '\0';
    return text;
}

bool CPersistentStore::ReadStringNull(char* buf, unsigned int max)
{
    for (unsigned int i = 0; i < max; ++i)
    {
        buf[i] = static_cast<char>(ReadOrdered<1>());
        if (buf[i] == '\0')
            return true;
    }
    return false;
}

void CPersistentStore::StoreBuffer(unsigned char const* data, unsigned int n)
{
    if (!m_stream)
        ThrowNoStreamWrite();
    m_stream->Write(data, n);
}

void CPersistentStore::LoadBuffer(unsigned char* data, unsigned int n)
{
    if (!m_stream)
        ThrowNoStreamRead();
    m_stream->ReadDirect(data, n);
}

bool CPersistentStore::TakeFloats(float* values, std::size_t count)
{
    if (count == 0)
        return true;
    // Paths carry thousands of coordinates: one bound check for a run of them instead of one per value.
    unsigned char const* bytes = m_stream && count <= ULONG_MAX / 4
                                     ? m_stream->TakeInMemory(static_cast<unsigned long>(4 * count))
                                     : nullptr;
    if (!bytes)
        return false;
    if (std::endian::native == std::endian::little && !m_bigEndian)
    {
        std::memcpy(values, bytes, 4 * count);
        return true;
    }
    for (std::size_t i = 0; i < count; ++i, bytes += 4)
    {
        std::uint32_t value = 0;
        for (unsigned int k = 0; k < 4; ++k)
            value |= static_cast<std::uint32_t>(bytes[k]) << (m_bigEndian ? 8 * (3 - k) : 8 * k);
        values[i] = std::bit_cast<float>(value);
    }
    return true;
}

void CPersistentStore::StoreFloats(float const* values, std::size_t count)
{
    if (count == 0)
        return;
    if (!m_stream)
        ThrowNoStreamWrite();
    // Paths carry thousands of coordinates: their bytes go in runs through a buffer on the stack.
    constexpr std::size_t kRun = 256;
    unsigned char run[4 * kRun];
    for (std::size_t done = 0; done < count;)
    {
        std::size_t const m = std::min(count - done, kRun);
        if constexpr (std::endian::native == std::endian::little)
            std::memcpy(run, values + done, 4 * m);
        else
            for (std::size_t i = 0; i < m; ++i)
            {
                std::uint32_t const value = std::bit_cast<std::uint32_t>(values[done + i]);
                for (unsigned int k = 0; k < 4; ++k)
                    run[4 * i + k] = static_cast<unsigned char>(value >> (8 * k));
            }
        m_stream->WriteDirect(run, static_cast<unsigned long>(4 * m));
        done += m;
    }
}

void CPersistentStore::RequireBytesOfStream(unsigned long long n)
{
    if (!m_stream)
        ThrowNoStreamRead();
    unsigned long long const left = m_stream->BytesLeft();
    if (left != DB_Stream::kUnknownLength && n > left)
        FailPastEnd();
}

double CPersistentStore::ReadFinite()
{
    double value = 0.0;
    *this >> value;
    if (!std::isfinite(value))
        ThrowUnexpectedData();
    return value;
}

void CPersistentStore::ThrowUnexpectedData() const
{
    throw DB_Exception(UnexpectedDataText(*this, "[E1026]"));
}

void CPersistentStore::FailPastEnd()
{
    if (!m_stream)
        ThrowNoStreamRead();
    // Move to the end (by seeking where the stream can, else by reading and discarding) and read one byte
    // more: the stream then reports its end in its own words.
    unsigned long long left = m_stream->BytesLeft();
    if (left != DB_Stream::kUnknownLength && left > 0 && left <= static_cast<unsigned long long>(LONG_MAX))
    {
        m_stream->Seek(static_cast<long>(left));
        left = m_stream->BytesLeft();
    }
    unsigned char slice[4096];
    while (left != DB_Stream::kUnknownLength && left > 0)
    {
        auto const n = static_cast<unsigned long>(std::min<unsigned long long>(left, sizeof slice));
        m_stream->Read(slice, n);
        left -= n;
    }
    m_stream->Read(slice, 1);
    // Only a stream that misjudged its own length gets here.
    throw DB_Exception(UT_Translate("Error Reading - Truncated file.\n[E1017]"));
}

// --- objects ---

void CPersistentStore::StoreObject(CPersistentObjBase const* object)
{
    if (!object)
        return;
    if (CTypeInfoRepository::MarkInstance(*this, object))
        object->Store(*this);
}

CPersistentObjBase* CPersistentStore::LoadDynamic()
{
    NestingGuard const guard(*this);
    CPersistentTypeBase* type = CTypeInfoRepository::GetPersistentType(*this);
    if (!type)
        ThrowUnexpectedData();
    CPersistentObjBase* object = type->CreateObject();
    try
    {
        object->Load(*this);
    }
    catch (...)
    {
        delete object;
        throw;
    }
    return object;
}

void CPersistentStore::LoadObject(CPersistentObjBase* object)
{
    NestingGuard const guard(*this);
    if (!CTypeInfoRepository::VerifyInstance(*this, object))
        throw DB_Exception(UnexpectedDataText(*this, "[E1025]"));
    object->Load(*this);
}

void CPersistentStore::StoreRegisteredObj(CPersistentObjBase* object)
{
    m_registered->StoreRegisteredObj(object, *this);
}

CPersistentObjBase* CPersistentStore::LoadRegisteredObj()
{
    return m_registered->LoadRegisteredObj(*this);
}

bool CPersistentStore::BeginStoreShared(CPersistentObjBase const* object)
{
    return m_registered->BeginStoreShared(object, *this);
}

void CPersistentStore::EndStoreShared(CPersistentObjBase const* object)
{
    m_registered->RegisterStore(const_cast<CPersistentObjBase*>(object));
}

void CPersistentStore::Rewind()
{
    if (m_stream)
        m_stream->Reset();
    m_registered->Clear();
}

// --- context ---

DB_ColorContext* CPersistentStore::SetColorContext(DB_ColorContext* palettes, AS_DopeSheetId const& scene)
{
    DB_ColorContext* const previous = m_palettes;
    m_palettes = palettes;
    m_scene = scene;
    return previous;
}

UT_String CPersistentStore::GetStreamName() const
{
    return m_stream ? m_stream->GetStreamName() : UT_String();
}

void CPersistentStore::AddBitmapPathToList(UT_String const& key, UT_String const& value)
{
    m_bitmapPaths[key] = value;
}

void CPersistentStore::AddBitmapPathToList(std::map<UT_String, UT_String> const& paths)
{
    m_bitmapPaths.insert(paths.begin(), paths.end());
}

// --- identifiers ---

CPersistentStore& operator<<(CPersistentStore& store, UT_Id const& id)
{
    return store << static_cast<long long>(id.AsInt64());
}

CPersistentStore& operator>>(CPersistentStore& store, UT_Id& id)
{
    long long value = 0;
    store >> value;
    id = UT_Id::FromInt64(value);
    return store;
}
