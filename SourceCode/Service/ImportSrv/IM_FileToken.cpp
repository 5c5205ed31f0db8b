#include "IM_FileToken.h"

#include "IM_IllustratorAi.h"

#include <cstring>

IM_FileToken::IM_FileToken(FILE* stream) : m_bufferLength(512), m_buffer(new char[512]()), m_stream(stream)
{
    long long found = 0;
    long long const start = 0;
    IM_IllustratorAi::g_cEOLtoken = GetTokenPosition("\n", &found, &start) ? '\n' : '\r';
    if (m_stream)
        std::fseek(m_stream, 0, SEEK_SET);
}

IM_FileToken::~IM_FileToken()
{
    delete[] m_buffer;
}

std::string& IM_FileToken::GetLine(long long const* position, std::string& line, long long* next)
{
    line.clear();
    long long const from = position ? *position : 0;
    if (next)
        *next = from;
    if (!m_stream || from < 0 || fseeko(m_stream, static_cast<off_t>(from), SEEK_SET) != 0)
        return line;
    // The line end is found first; then at most 511 bytes of the line are read through the buffer.
    for (;;)
    {
        int const c = std::fgetc(m_stream);
        if (c == EOF || c == '\n')
            break;
        if (c == '\r')
        {
            int const after = std::fgetc(m_stream);
            if (after != '\n' && after != EOF)
                std::ungetc(after, m_stream);
            break;
        }
    }
    long long end = static_cast<long long>(ftello(m_stream));
    if (end < from)
        end = from;
    if (end - from >= m_bufferLength)
        end = from + m_bufferLength - 1;
    if (next)
        *next = end;
    std::memset(m_buffer, 0, static_cast<size_t>(m_bufferLength));
    if (fseeko(m_stream, static_cast<off_t>(from), SEEK_SET) != 0)
        return line;
    size_t const got = std::fread(m_buffer, 1, static_cast<size_t>(end - from), m_stream);
    m_buffer[got < static_cast<size_t>(m_bufferLength) ? got : m_bufferLength - 1] = '\0';
    line.assign(m_buffer, std::strlen(m_buffer));
    fseeko(m_stream, static_cast<off_t>(from), SEEK_SET);
    return line;
}

bool IM_FileToken::GetTokenPosition(std::string const& token, long long* found, long long const* start)
{
    long long position = start ? *start : 0;
    std::string line;
    for (;;)
    {
        long long next = position;
        GetLine(&position, line, &next);
        if (next <= position)
            return false;
        std::string::size_type const at = line.find(token);
        if (at != std::string::npos)
        {
            if (found)
                *found = next - static_cast<long long>(line.size() - at);
            return true;
        }
        position = next;
    }
}

bool IM_FileToken::GetFloatFromString(std::string const& line, unsigned count, float* values, char open,
                                      char close)
{
    if (!values)
        return false;
    unsigned stored = 0;
    std::string::size_type i = 0;
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    while (stored < count)
    {
        while (i < line.size() && !isDigit(line[i]) && line[i] != open)
            ++i;
        if (i >= line.size())
            break;
        if (line[i] == open)
        {
            std::string::size_type const closing = line.find(close, i + 1);
            if (closing == std::string::npos)
                break;
            i = closing + 1;
            continue;
        }
        std::string::size_type begin = i;
        std::string::size_type end = i;
        while (end < line.size() && std::strchr("0123456789.eE+-", line[end]) && line[end] != '\0')
            ++end;
        if (begin > 0 && line[begin - 1] == '-')
            --begin;
        std::string text = line.substr(begin, end - begin);
        while (!text.empty() && (text.back() == '+' || text.back() == '-'))
            text.pop_back();
        float value = 0.0f;
        if (std::sscanf(text.c_str(), "%f", &value) != 1)
            break;
        values[stored++] = value;
        i = end;
    }
    return stored == count;
}
