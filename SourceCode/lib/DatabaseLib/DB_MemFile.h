#pragma once
// A growable stream in memory for undo snapshots, clipboard and drag-and-drop payloads. It is itself a stored
// object (its length and bytes) and can be shared through counted pointers.
//
// Loaded from a stream whose bytes a shared owner keeps (DB_Stream::GetMemKeeper), it views its bytes where
// they lie, holding a share of their owner, instead of copying them; its first write copies them into a block
// of its own.

#include "CPersistentObjBase.h"
#include "DB_Stream.h"
#include "UT_ShareBase.h"

class DB_MemFile : public DB_Stream, public CPersistentObjBase, public UT_ShareBase
{
public:
    DB_MemFile();
    DB_MemFile(DB_MemFile const&) = delete;
    DB_MemFile& operator=(DB_MemFile const&) = delete;
    ~DB_MemFile() override;

    // Appends at the end, whatever the read position.
    void Write(void const* src, unsigned long n) override;
    // Reads from the read position; throws before copying anything when fewer than n bytes remain.
    void Read(void* dst, unsigned long n) override;
    void Reset() override;
    unsigned int Pos() override { return m_memPos; }
    unsigned int Size() override { return m_memSize; }
    UT_String GetStreamName() const override;
    unsigned long long BytesLeft() override { return m_memSize - m_memPos; }

    unsigned int GetPos() const { return m_memPos; }
    unsigned int GetLength() const { return m_memSize; }
    unsigned int GetCapacity() const { return m_capacity; }
    unsigned char const* GetBuffer() const { return m_memBytes; }

    // The length as a 32-bit number, then the bytes.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

    // Exchanges the bytes, length, capacity and read position with other's.
    void Swap(DB_MemFile& other) noexcept;

private:
    // Viewed bytes become a block of its own, before anything is written.
    void OwnBytes();

    // The bytes, their length and the read position are the stream's memory fields; viewed bytes have their
    // keeper there too, and a block of its own has none.
    unsigned int m_capacity = 0;
};
