#pragma once
// The abstract byte stream beneath every stored byte: files, memory streams and read-only buffers.

#include "UT_String.h"

#include <cstring>
#include <memory>

class DB_File;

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
    // The file the bytes come from or go to, through any stream this one reads ahead of or wraps; null for
    // bytes in memory. Readers that keep files beside the stream's own (texture images) find their folder so.
    virtual DB_File const* GetFile() const { return nullptr; }
    // Back to the start for reading.
    virtual void Reset() = 0;

    // How many bytes a reader can still take from the current position. Counts read from untrusted bytes
    // (string lengths, block sizes, element counts) are checked against it before anything is allocated.
    virtual unsigned long long BytesLeft();

    // Copies exactly n bytes into dst or throws, as Read does. A stream that keeps its bytes in memory serves
    // this without a virtual call (readers take millions of small values); whatever it cannot serve, a read
    // past its end included, goes to Read, so that failures are the stream's own.
    void ReadDirect(void* dst, unsigned long n)
    {
        if (n != 0)
            if (unsigned char const* bytes = TakeInMemory(n))
            {
                std::memcpy(dst, bytes, n);
                return;
            }
        Read(dst, n);
    }

    // Writes exactly n bytes or throws, as Write does. A stream that appends to a block of its own in memory
    // serves this without a virtual call while the block has room (writers give millions of small values,
    // every undo snapshot among them); whatever does not fit goes to Write, which grows the block.
    void WriteDirect(void const* src, unsigned long n)
    {
        if (n != 0 && n <= m_memRoom)
        {
            std::memcpy(m_memBytes + m_memSize, src, n);
            m_memSize += static_cast<unsigned int>(n);
            m_memRoom -= static_cast<unsigned int>(n);
            return;
        }
        Write(src, n);
    }

    // The next n bytes where they lie, and the position moved past them, when the stream keeps its bytes in
    // memory and n more remain; null, with nothing moved, otherwise.
    unsigned char const* TakeInMemory(unsigned long n)
    {
        if (m_memPos > m_memSize || n > static_cast<unsigned long>(m_memSize - m_memPos))
            return nullptr;
        unsigned char const* bytes = m_memBytes + m_memPos;
        m_memPos += static_cast<unsigned int>(n);
        return bytes;
    }

    // BytesLeft() of a stream that keeps its bytes in memory, answered without a virtual call; kUnknownLength
    // for any other stream (and for a position past the end), which the caller then asks through BytesLeft().
    unsigned long long BytesLeftInMemory() const
    {
        return m_memBytes && m_memPos <= m_memSize ? m_memSize - m_memPos : kUnknownLength;
    }

    // The owner of the bytes in memory when a shared owner keeps them, unchanged, for as long as anyone holds
    // a share: a reader may then go on viewing bytes it took (holding a share) instead of copying them. Null
    // for every other stream.
    std::shared_ptr<void const> const& GetMemKeeper() const { return m_memKeeper; }

protected:
    // A stream over bytes in memory keeps them, their length and its read position here; the others leave
    // them empty, so that nothing is ever taken in memory from them. Such a stream's BytesLeft() is the
    // length less the position.
    unsigned char* m_memBytes = nullptr;
    unsigned int m_memSize = 0;
    unsigned int m_memPos = 0;
    // How many bytes may still be appended after the length without growing the block: only a stream that
    // appends to a block of its own has any room; every other stream keeps 0, and nothing is written
    // directly.
    unsigned int m_memRoom = 0;
    std::shared_ptr<void const> m_memKeeper;
};
