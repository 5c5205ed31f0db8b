#pragma once
// A stream that reads another one ahead in large blocks. A project body is read as millions of small values,
// and a file stream answers every read and every check of the bytes left with calls to the system; through
// this one the project costs about what reading its file costs. It reads no further than the bytes the other
// stream says it has left, and gives back what it did not use when done.

#include "DB_Stream.h"

#include <vector>

class AS_ReadAheadStream : public DB_Stream
{
public:
    explicit AS_ReadAheadStream(DB_Stream& inner);
    AS_ReadAheadStream(AS_ReadAheadStream const&) = delete;
    AS_ReadAheadStream& operator=(AS_ReadAheadStream const&) = delete;
    ~AS_ReadAheadStream() override;

    void Read(void* dst, unsigned long n) override;
    void Write(void const* src, unsigned long n) override;
    UT_String GetStreamName() const override;
    DB_File const* GetFile() const override { return m_inner.GetFile(); }
    void Reset() override;
    unsigned long long BytesLeft() override;

    // Moves the other stream back over the bytes read ahead and not used.
    void GiveBack();

private:
    DB_Stream& m_inner;
    // The other stream's bytes left when this one was made; unknown turns reading ahead off.
    unsigned long long m_innerLeft;
    std::vector<unsigned char> m_block;
    std::size_t m_at = 0;
    unsigned long long m_fetched = 0;
};
