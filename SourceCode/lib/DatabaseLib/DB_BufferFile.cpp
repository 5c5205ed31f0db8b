#include "DB_BufferFile.h"

#include "DB_Exception.h"

#include <cstring>

DB_BufferFile::DB_BufferFile() = default;

DB_BufferFile::~DB_BufferFile()
{
    if (m_owns)
        delete[] m_memBytes;
}

void DB_BufferFile::SetBuffer(unsigned char* data, unsigned int size, bool owns)
{
    if (m_owns && m_memBytes != data)
        delete[] m_memBytes;
    m_memBytes = data;
    m_memSize = size;
    m_owns = owns;
    m_memKeeper.reset();
}

void DB_BufferFile::Read(void* dst, unsigned long n)
{
    // A position moved past the end by Seek, or an n that would wrap round, both fail here.
    if (m_memPos > m_memSize || n > static_cast<unsigned long>(m_memSize - m_memPos))
        throw DB_Exception("Read paste end of file");
    if (n == 0)
        return;
    std::memcpy(dst, m_memBytes + m_memPos, n);
    m_memPos += static_cast<unsigned int>(n);
}

void DB_BufferFile::Write(void const*, unsigned long) {}

void DB_BufferFile::Seek(long delta)
{
    m_memPos += static_cast<unsigned int>(delta);
}

void DB_BufferFile::Reset()
{
    m_memPos = 0;
}

UT_String DB_BufferFile::GetStreamName() const
{
    return UT_String("<buffer file>");
}
