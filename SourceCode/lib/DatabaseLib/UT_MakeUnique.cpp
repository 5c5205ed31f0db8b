#include "UT_MakeUnique.h"

#include "UT_FormatMessage.h"

#include <climits>

namespace
{
// A whole integer, with an optional sign, that an int holds; 0 for anything else (which the rule treats as
// no number).
long long WholeInteger(UT_String const& text)
{
    std::size_t i = 0;
    bool const negative = !text.empty() && text[0] == u'-';
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+'))
        i = 1;
    if (i == text.size())
        return 0;
    long long value = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < u'0' || text[i] > u'9')
            return 0;
        value = value * 10 + (text[i] - u'0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return 0;
    }
    value = negative ? -value : value;
    return value < INT_MIN || value > INT_MAX ? 0 : value;
}
} // namespace

UT_NumberedNames::UT_NumberedNames(UT_String const& name, UT_UniqueNameForm const& form)
    : m_stem(name), m_fileFormat(form.fileFormat)
{
    if (!m_fileFormat.empty())
    {
        std::size_t const dot = name.rfind(u'.');
        if (dot != UT_String::npos && dot != 0)
        {
            m_stem = name.substr(0, dot);
            m_extension = name.substr(dot);
        }
        m_next = 1;
        return;
    }
    std::size_t const blank = name.rfind(u' ');
    if (blank == UT_String::npos)
    {
        if (name == UT_String("1"))
        {
            m_numberOnly = true;
            m_next = 1;
        }
        return;
    }
    long long const number = WholeInteger(name.substr(blank + 1));
    if (number != 0)
    {
        m_stem = name.substr(0, blank);
        m_next = number + 1;
    }
}

UT_String UT_NumberedNames::Next()
{
    long long const n = m_next++;
    if (!m_fileFormat.empty())
        return UT_FormatMessage(m_fileFormat, m_stem, static_cast<int>(n), m_extension);
    if (m_numberOnly)
        return UT_FormatMessage("%lld", n);
    return UT_FormatMessage("%S %lld", m_stem, n);
}
