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
    unsigned int Pos() override { return m_pos; }
    unsigned int Size() override { return m_size; }
    UT_String GetStreamName() const override;
    unsigned long long BytesLeft() override { return m_pos < m_size ? m_size - m_pos : 0; }

private:
    unsigned char* m_data = nullptr;
    bool m_owns = false;
    unsigned int m_size = 0;
    unsigned int m_pos = 0;
};
