#pragma once
// The line reader of Illustrator and FreeHand files: lines of at most 511 bytes (longer ones come in pieces),
// the file offset of a token, and the numbers of a header or definition line. Making one decides the file's
// line-end mode (LF when the file holds a line feed anywhere, CR otherwise).

#include <cstdio>
#include <string>

class IM_FileToken
{
public:
    explicit IM_FileToken(FILE* stream);
    ~IM_FileToken();
    IM_FileToken(IM_FileToken const&) = delete;
    IM_FileToken& operator=(IM_FileToken const&) = delete;

    // The line from `position` with its line end; `next` the offset after it. Empty at the end of the file.
    std::string& GetLine(long long const* position, std::string& line, long long* next);
    // The offset of the first occurrence of `token` in a line from `start` on; false when there is none.
    bool GetTokenPosition(std::string const& token, long long* found, long long const* start);
    // Up to `count` numbers from the start of the line, spans between `open` and `close` skipped; true when
    // all `count` were found.
    static bool GetFloatFromString(std::string const& line, unsigned count, float* values, char open,
                                   char close);

private:
    int m_bufferLength;
    char* m_buffer; // owned
    FILE* m_stream; // not owned
};
