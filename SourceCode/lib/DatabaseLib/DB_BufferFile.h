#pragma once
// A read-only stream over bytes already in memory, which it may own.

#include "DB_Stream.h"

#include <memory>
#include <utility>

class DB_BufferFile : public DB_Stream
{
public:
    DB_BufferFile();
    DB_BufferFile(DB_BufferFile const&) = delete;
    DB_BufferFile& operator=(DB_BufferFile const&) = delete;
    ~DB_BufferFile() override;

    // Releases a previously owned buffer; an owned buffer is released with delete[]. The position stays, and
    // a keeper set before is dropped.
    void SetBuffer(unsigned char* data, unsigned int size, bool owns);
    // For a buffer the stream does not own: the shared owner that keeps its bytes, unchanged, for as long as
    // anyone holds a share (see GetMemKeeper).
    void SetKeeper(std::shared_ptr<void const> keeper) { m_memKeeper = std::move(keeper); }

    void Read(void* dst, unsigned long n) override;
    // Read-only: writing does nothing.
    void Write(void const* src, unsigned long n) override;
    // Moves without any check; the next read checks the bounds.
    void Seek(long delta) override;
    void Reset() override;
    unsigned int Pos() override { return m_memPos; }
    unsigned int Size() override { return m_memSize; }
    UT_String GetStreamName() const override;
    unsigned long long BytesLeft() override { return m_memPos < m_memSize ? m_memSize - m_memPos : 0; }

private:
    // The bytes, their length and the read position are the stream's memory fields.
    bool m_owns = false;
};
