#pragma once
// The abstract byte stream beneath every stored byte: files, memory streams and read-only buffers.

#include "UT_String.h"

class DB_Stream
{
public:
    // Answer of BytesLeft() for a stream that cannot tell how much remains.
    static constexpr unsigned long long kUnknownLength = ~0ULL;

    virtual ~DB_Stream();

    // Copies exactly n bytes into dst or throws DB_Exception.
    virtual void Read(void* dst, unsigned long n) = 0;
    // Writes exactly n bytes or throws DB_Exception.
    virtual void Write(void const* src, unsigned long n) = 0;
    // Moves the position by delta bytes relative to the current position.
    virtual void Seek(long delta);
    virtual unsigned int Pos();
    virtual unsigned int Size();
    virtual UT_String GetStreamName() const = 0;
    // Back to the start for reading.
    virtual void Reset() = 0;

    // How many bytes a reader can still take from the current position. Counts read from untrusted bytes
    // (string lengths, block sizes, element counts) are checked against it before anything is allocated.
    virtual unsigned long long BytesLeft();
};
