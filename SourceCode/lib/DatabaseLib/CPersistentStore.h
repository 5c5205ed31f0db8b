#pragma once
// The typed object stream: numbers, strings, raw blocks and polymorphic objects on any byte stream, in
// little-endian order without padding or tags. It carries the file version of what is read, the colour
// context through which colour-using classes resolve colour ids, and the table of shared objects.

#include "AS_DopeSheetId.h"
#include "DB_RegisterObjList.h"
#include "DB_Stream.h"
#include "UT_String.h"

#include <bit>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <type_traits>
#include <vector>

class DB_ColorContext;
class CPersistentObjBase;
class DB_RegisterObjList;

// The unsigned integer of a stored number's width (1, 2, 4 or 8 bytes).
template <unsigned int Bytes>
using DB_UnsignedOfBytes =
    std::conditional_t<Bytes == 1, std::uint8_t,
                       std::conditional_t<Bytes == 2, std::uint16_t,
                                          std::conditional_t<Bytes == 4, std::uint32_t, std::uint64_t>>>;

class CPersistentStore
{
public:
    // The version of everything written now.
    static constexpr int kCurrentVersion = 68;

    // selfContained: set for undo snapshots, clipboard and drag-and-drop payloads, deep copies and palette
    // files, whose objects travel whole inside the stream; clear for project, drawing and library files.
    CPersistentStore(DB_Stream* stream, bool selfContained);
    // A store on the same stream for a nested section: same version, flags and colour context, but its own,
    // empty shared-object numbering and tables, and a clear rewrite flag.
    CPersistentStore(CPersistentStore const& other);
    CPersistentStore& operator=(CPersistentStore const&) = delete;
    ~CPersistentStore();

    // Values.
    CPersistentStore& operator<<(bool value);
    CPersistentStore& operator<<(char value);
    CPersistentStore& operator<<(unsigned char value);
    CPersistentStore& operator<<(short value);
    CPersistentStore& operator<<(unsigned short value);
    CPersistentStore& operator<<(int value);
    CPersistentStore& operator<<(unsigned int value);
    // long and unsigned long keep their stored width of 4 bytes whatever the machine's long is.
    CPersistentStore& operator<<(long value);
    CPersistentStore& operator<<(unsigned long value);
    CPersistentStore& operator<<(long long value);
    CPersistentStore& operator<<(float value);
    CPersistentStore& operator<<(double value);
    CPersistentStore& operator<<(UT_String const& value);

    // Numbers are read where they are most often read from, a stream in memory, without a call; long and
    // unsigned long read 4 bytes.
    CPersistentStore& operator>>(bool& value)
    {
        value = ReadOrdered<1>() != 0;
        return *this;
    }
    CPersistentStore& operator>>(char& value)
    {
        value = static_cast<char>(ReadOrdered<1>());
        return *this;
    }
    CPersistentStore& operator>>(unsigned char& value)
    {
        value = static_cast<unsigned char>(ReadOrdered<1>());
        return *this;
    }
    CPersistentStore& operator>>(short& value)
    {
        value = static_cast<short>(static_cast<std::uint16_t>(ReadOrdered<2>()));
        return *this;
    }
    CPersistentStore& operator>>(unsigned short& value)
    {
        value = static_cast<unsigned short>(ReadOrdered<2>());
        return *this;
    }
    CPersistentStore& operator>>(int& value)
    {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadOrdered<4>()));
        return *this;
    }
    CPersistentStore& operator>>(unsigned int& value)
    {
        value = static_cast<std::uint32_t>(ReadOrdered<4>());
        return *this;
    }
    CPersistentStore& operator>>(long& value)
    {
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(ReadOrdered<4>()));
        return *this;
    }
    CPersistentStore& operator>>(unsigned long& value)
    {
        value = static_cast<std::uint32_t>(ReadOrdered<4>());
        return *this;
    }
    CPersistentStore& operator>>(long long& value)
    {
        value = static_cast<long long>(ReadOrdered<8>());
        return *this;
    }
    CPersistentStore& operator>>(float& value)
    {
        value = std::bit_cast<float>(static_cast<std::uint32_t>(ReadOrdered<4>()));
        return *this;
    }
    CPersistentStore& operator>>(double& value)
    {
        value = std::bit_cast<double>(static_cast<std::uint64_t>(ReadOrdered<8>()));
        return *this;
    }
    CPersistentStore& operator>>(UT_String& value);

    // The bytes of a C text and its terminating zero byte.
    void WriteStringNull(char const* text);
    // Bytes up to and including the first zero byte, as a new C text the caller releases with delete[].
    char* ReadStringNull();
    // At most max bytes into buf; true once a zero byte was stored, false after max bytes without one (buf is
    // then not terminated).
    bool ReadStringNull(char* buf, unsigned int max);
    void StoreBuffer(unsigned char const* data, unsigned int n);
    void LoadBuffer(unsigned char* data, unsigned int n);
    // count floats as operator>> reads them one by one, taken in one step, when the stream keeps its bytes in
    // memory and all of them remain; false, with nothing read, otherwise (the caller then reads them singly).
    bool TakeFloats(float* values, std::size_t count);
    // count floats, the bytes operator<< writes for each in turn, written in runs rather than one by one.
    void StoreFloats(float const* values, std::size_t count);

    // Objects.
    void StoreObject(CPersistentObjBase const* object);
    CPersistentObjBase* LoadDynamic();
    void LoadObject(CPersistentObjBase* object);
    // Objects several owners share: written once, referenced by index afterwards (DB_RegisterObjList).
    // Storing an object whose class has no stored form fails with a DB_Exception before anything is written.
    void StoreRegisteredObj(CPersistentObjBase* object);
    CPersistentObjBase* LoadRegisteredObj();
    // A loaded object the reader refuses (a duplicate, an object of the wrong class) may own shared objects
    // that later references in the stream name by index: it is kept until this store goes, not deleted now.
    void KeepUntilDone(std::unique_ptr<CPersistentObjBase> refused);
    // The strict reading of StoreRegisteredObj's form: null for the null reference; an unknown marker, an
    // index that names nothing loaded or an object of another class than T fails with the unexpected-data
    // error (a new object of the wrong class is deleted first).
    template <class T> T* LoadRegisteredObjAs();
    // The same markers and numbering for shared objects without a type id of their own (their fields follow
    // the marker directly). BeginStoreShared answers true when the caller must now write the fields, then
    // call EndStoreShared. BeginLoadShared answers true when the fields of a new object follow (read them,
    // then EndLoadShared); false for a reference, answered in `existing` (null for the null index).
    bool BeginStoreShared(CPersistentObjBase const* object);
    void EndStoreShared(CPersistentObjBase const* object);
    // A drawing reads one or more of these per stroke: the marker and the index are read in place, and only a
    // reference that names nothing loaded leaves this function to fail.
    bool BeginLoadShared(CPersistentObjBase*& existing)
    {
        existing = nullptr;
        unsigned short marker = 0;
        *this >> marker;
        if (marker == DB_RegisterObjList::kFullObject)
            return true;
        if (marker != DB_RegisterObjList::kReference)
            ThrowUnexpectedData();
        unsigned int index = 0;
        *this >> index;
        // Every entry of the load side is a stored object (typed or not).
        existing = static_cast<CPersistentObjBase*>(m_registered->GetRegisteredObj(index));
        if (index != 0 && !existing)
            ThrowUnexpectedData();
        return false;
    }
    void EndLoadShared(CPersistentObjBase* object) { m_registered->RegisterLoad(object); }
    DB_RegisterObjList& GetRegisteredObjList() { return *m_registered; }
    // The stream's Reset, and a fresh shared-object numbering.
    void Rewind();

    // Guards for counts read from untrusted bytes: unless n more bytes can be read, fail as a read past the
    // end of the stream does, with the stream's own exception, before anything is allocated for them.
    void RequireBytes(unsigned long long n)
    {
        unsigned long long const left = m_stream ? m_stream->BytesLeftInMemory() : DB_Stream::kUnknownLength;
        if (left == DB_Stream::kUnknownLength)
            RequireBytesOfStream(n);
        else if (n > left)
            FailPastEnd();
    }
    [[noreturn]] void FailPastEnd();
    // A 32-bit count of items of at least minBytesPerItem bytes each; fails like a read past the end unless
    // the items can still be read and the count fits a signed 32-bit number.
    unsigned int ReadCount(unsigned long long minBytesPerItem)
    {
        unsigned int count = 0;
        *this >> count;
        if (count > static_cast<unsigned int>(INT_MAX))
            FailPastEnd();
        RequireBytes(static_cast<unsigned long long>(count) * minBytesPerItem);
        return count;
    }
    // A double that must be a finite number (a placement or size that is not one would carry into every box
    // and hit test); anything else fails with the unexpected-data error.
    double ReadFinite();
    // The DB_Exception "Unexpected data found while reading <stream>.\n[E1026]" for a value out of its range.
    [[noreturn]] void ThrowUnexpectedData() const;

    // State and context.
    DB_Stream* GetStream() const { return m_stream; }
    int GetFileVersion() const { return m_version; }
    void SetFileVersion(int version) { m_version = version; }
    bool IsStream1File() const { return m_selfContained; }
    void SetSystem(bool system) { m_system = system; }
    // Numbers read in big-endian order, for outside formats that store them so (the acquisition drivers'
    // parameter bags); writing and the store's own formats stay little-endian.
    void SetBigEndianReading(bool bigEndian) { m_bigEndian = bigEndian; }
    bool IsBigEndianReading() const { return m_bigEndian; }
    bool IsSystem() const { return m_system; }
    // Set when a project read from an older version is written, so that unchanged drawings are written again.
    void SetForceRewrite(bool rewrite) { m_forceRewrite = rewrite; }
    bool IsForceRewrite() const { return m_forceRewrite; }
    // Set from a project's origin while loading; colour classes consult it for files of version 58.
    void SetCompatibility(bool compatibility) { m_compatibility = compatibility; }
    bool IsCompatibility() const { return m_compatibility; }
    // The colour context (the palette list) and the scene colours resolve in; answers the previous context.
    DB_ColorContext* SetColorContext(DB_ColorContext* palettes, AS_DopeSheetId const& scene);
    DB_ColorContext* GetPalettes() const { return m_palettes; }
    AS_DopeSheetId const& GetDopeSheetId() const { return m_scene; }
    UT_String GetStreamName() const;

    void AddBitmapPathToList(UT_String const& key, UT_String const& value);
    // Keys already present keep their value.
    void AddBitmapPathToList(std::map<UT_String, UT_String> const& paths);
    std::map<UT_String, UT_String> const& GetBitmapPathList() const { return m_bitmapPaths; }

    // Messages collected while loading, each once; whoever drives the load decides where they are shown.
    void AddLoadMessage(UT_String const& message) { m_loadMessages.insert(message); }
    std::set<UT_String> const& GetLoadMessages() const { return m_loadMessages; }

private:
    void WriteLittleEndian(unsigned long long value, unsigned int bytes);
    // A value of Bytes bytes in the store's order: the little-endian value lying in memory at once, anything
    // else (another order, another stream, a failure) through ReadOrderedSlow.
    template <unsigned int Bytes> unsigned long long ReadOrdered()
    {
        if constexpr (std::endian::native == std::endian::little)
            if (m_stream && !m_bigEndian)
                if (unsigned char const* bytes = m_stream->TakeInMemory(Bytes))
                {
                    DB_UnsignedOfBytes<Bytes> value;
                    static_assert(sizeof value == Bytes);
                    std::memcpy(&value, bytes, Bytes);
                    return value;
                }
        return ReadOrderedSlow<Bytes>();
    }
    template <unsigned int Bytes> unsigned long long ReadOrderedSlow();
    // RequireBytes asking the stream, or failing for want of one.
    void RequireBytesOfStream(unsigned long long n);
    void ReadUnits(UT_String& value, unsigned int count);
    void ReadOldString(UT_String& value, int byteCount);

    DB_Stream* m_stream;
    int m_version = kCurrentVersion;
    bool m_selfContained;
    bool m_forceRewrite = false;
    bool m_compatibility = false;
    bool m_system = false;
    bool m_bigEndian = false;
    DB_ColorContext* m_palettes = nullptr;
    AS_DopeSheetId m_scene;
    std::unique_ptr<DB_RegisterObjList> m_registered;
    std::map<UT_String, UT_String> m_bitmapPaths;
    std::set<UT_String> m_loadMessages;
    std::vector<std::unique_ptr<CPersistentObjBase>> m_refused;
};

template <class T> T* CPersistentStore::LoadRegisteredObjAs()
{
    CPersistentObjBase* existing = nullptr;
    if (!BeginLoadShared(existing))
    {
        if (!existing)
            return nullptr;
        auto* typed = dynamic_cast<T*>(existing);
        if (!typed)
            ThrowUnexpectedData();
        return typed;
    }
    std::unique_ptr<CPersistentObjBase> object(LoadDynamic());
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed)
        ThrowUnexpectedData();
    object.release();
    EndLoadShared(typed);
    return typed;
}
