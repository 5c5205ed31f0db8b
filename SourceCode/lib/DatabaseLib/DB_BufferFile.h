#pragma once
// A read-only stream over bytes already in memory, which it may own.

#include "DB_Stream.h"

class DB_BufferFile : public DB_Stream
{
public:
    DB_BufferFile();
    DB_BufferFile(DB_BufferFile const&) = delete;
    DB_BufferFile& operator=(DB_BufferFile const&) = delete;
    ~DB_BufferFile() override;

    // Releases a previously owned buffer; an owned buffer is released with delete[]. The position stays.
    void SetBuffer(unsigned char* data, unsigned int size, bool owns);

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
