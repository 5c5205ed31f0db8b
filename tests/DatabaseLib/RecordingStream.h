#pragma once
// A stream of its own kind that keeps nothing in memory for a store to write into: every byte written goes
// through Write, which records it. Tests compare what a store's shortcuts write with what it gives here.

#include "DB_Exception.h"
#include "DB_Stream.h"
#include "UT_String.h"

#include <vector>

class RecordingStream : public DB_Stream
{
public:
    void Read(void*, unsigned long) override { throw DB_Exception("nothing to read"); }
    void Write(void const* src, unsigned long n) override
    {
        auto const* const bytes = static_cast<unsigned char const*>(src);
        written.insert(written.end(), bytes, bytes + n);
    }
    UT_String GetStreamName() const override { return UT_String("<recording>"); }
    void Reset() override {}

    std::vector<unsigned char> written;
};
