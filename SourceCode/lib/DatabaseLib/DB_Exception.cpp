#include "DB_Exception.h"

#include <string>

DB_Exception::DB_Exception(UT_String const& message) : m_message(message) {}

DB_Exception::DB_Exception(char const* message)
{
    // Plain ASCII texts only: each byte widens to one unit.
    for (char const* p = message; p && *p; ++p)
        m_message.push_back(static_cast<unsigned char>(*p));
}

DB_Exception::~DB_Exception() = default;

char const* DB_Exception::what() const noexcept
{
    // One buffer shared by every exception, valid until the next call.
    static thread_local std::string buffer;
    try
    {
        buffer = UT_W2S(m_message);
    }
    catch (...)
    {
        buffer = "DB_Exception";
    }
    return buffer.c_str();
}
