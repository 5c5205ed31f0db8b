#include "QT_Exception.h"

namespace
{

struct CodeText
{
    std::int32_t code;
    char const* text;
};

constexpr CodeText kTexts[] = {
    {-8961, "No codec error"},
    {-2048, "No movie found"},
    {-2015, "Invalid time error"},
    {-2014, "Invalid duration error"},
    {-2010, "Invalid movie error"},
    {-2009, "Invalid track error"},
    {-2008, "Invalid media error"},
    {-223, "Invalid compression type"},
    {-157, "Invalid pixel depth error"},
    {-117, "Block is locked error"},
    {-109, "NIL master pointer error"},
    {-108, "Memory full error"},
    {-50, "Parameter error"},
    {-43, "File not found error"},
    {-39, "End of file error"},
};

} // namespace

QT_Exception::QT_Exception(std::int32_t code) : m_code(code)
{
    if (code == kNilPointer)
    {
        m_text = "NULL pointer exception";
        return;
    }
    char const* name = "unknown";
    for (CodeText const& entry : kTexts)
        if (entry.code == code)
            name = entry.text;
    m_text = std::string(name) + "(" + std::to_string(code) + ")";
}

char const* QT_Exception::what() const noexcept
{
    return m_text.c_str();
}
