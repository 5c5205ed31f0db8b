#include "DB_Stream.h"

DB_Stream::~DB_Stream() = default;

void DB_Stream::Seek(long) {}

unsigned int DB_Stream::Pos()
{
    return 0;
}

unsigned int DB_Stream::Size()
{
    return 0;
}

unsigned long long DB_Stream::BytesLeft()
{
    // A stream that keeps no count is trusted to throw at its end; its readers grow their buffers as the
    // bytes actually arrive.
    return kUnknownLength;
}
