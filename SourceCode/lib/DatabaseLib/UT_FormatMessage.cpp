#include "UT_FormatMessage.h"

#include <QString>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>
#include <vector>

namespace
{

// Widths and precisions beyond this are taken as this; it keeps the digit
// parsing free of overflow and is far above any text the program shows.
constexpr int kMaxFieldSize = 1 << 20;

enum class Length
{
    eNone,
    eChar,     // hh
    eShort,    // h
    eLong,     // l
    eLongLong, // ll, q, j
    eSize,     // z, t
    eLongDouble
};

// Numbers are written with the C locale whatever the user's locale says, so
// that "%.2f" always gives a point.
locale_t CLocale()
{
    static locale_t const c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

template <typename T> std::string CFormat(std::string const& spec, T value)
{
    locale_t const c = CLocale();
    locale_t const previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    std::string out;
    int const needed = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (needed > 0)
    {
        std::vector<char> buffer(static_cast<size_t>(needed) + 1);
        std::snprintf(buffer.data(), buffer.size(), spec.c_str(), value);
        out.assign(buffer.data(), static_cast<size_t>(needed));
    }
    if (c)
        uselocale(previous);
    return out;
}

void AppendAscii(UT_String& out, std::string const& bytes)
{
    for (char b : bytes)
        out.push_back(static_cast<unsigned char>(b));
}

void AppendPadded(UT_String& out, UT_String const& text, int width, bool left)
{
    size_t const pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
    if (!left)
        out.append(pad, ' ');
    out.append(text);
    if (left)
        out.append(pad, ' ');
}

bool IsDigit(unsigned short u)
{
    return u >= '0' && u <= '9';
}

// Reads decimal digits at i; saturates instead of overflowing.
int ReadNumber(UT_String const& f, size_t& i)
{
    int n = 0;
    while (i < f.size() && IsDigit(f[i]))
    {
        if (n < kMaxFieldSize)
            n = n * 10 + (f[i] - '0');
        ++i;
    }
    return n < kMaxFieldSize ? n : kMaxFieldSize;
}

// Reads "n$" at i when present; returns the zero-based argument index or -1.
int ReadPosition(UT_String const& f, size_t& i)
{
    size_t j = i;
    int const n = ReadNumber(f, j);
    if (j > i && j < f.size() && f[j] == '$' && n > 0)
    {
        i = j + 1;
        return n - 1;
    }
    return -1;
}

long long TruncateSigned(long long v, Length length)
{
    switch (length)
    {
    case Length::eChar:
        return static_cast<signed char>(v);
    case Length::eShort:
        return static_cast<short>(v);
    case Length::eNone:
        return static_cast<int>(v);
    case Length::eLong:
    case Length::eSize:
        return static_cast<long>(v);
    default:
        return v;
    }
}

unsigned long long TruncateUnsigned(unsigned long long v, Length length)
{
    switch (length)
    {
    case Length::eChar:
        return static_cast<unsigned char>(v);
    case Length::eShort:
        return static_cast<unsigned short>(v);
    case Length::eNone:
        return static_cast<unsigned int>(v);
    case Length::eLong:
    case Length::eSize:
        return static_cast<unsigned long>(v);
    default:
        return v;
    }
}

} // namespace

long long UT_FormatArg::AsSigned() const
{
    switch (m_kind)
    {
    case eSigned:
        return m_signed;
    case eUnsigned:
        return static_cast<long long>(m_unsigned);
    case eDouble:
        // Out-of-range doubles have no integer value; avoid the undefined conversion.
        if (std::isfinite(m_double) && std::fabs(m_double) < 9.2e18)
            return static_cast<long long>(m_double);
        return 0;
    default:
        return 0;
    }
}

unsigned long long UT_FormatArg::AsUnsigned() const
{
    if (m_kind == eUnsigned)
        return m_unsigned;
    return static_cast<unsigned long long>(AsSigned());
}

double UT_FormatArg::AsDouble() const
{
    switch (m_kind)
    {
    case eSigned:
        return static_cast<double>(m_signed);
    case eUnsigned:
        return static_cast<double>(m_unsigned);
    case eDouble:
        return m_double;
    default:
        return 0.0;
    }
}

bool UT_FormatArg::AsText(UT_String& out) const
{
    switch (m_kind)
    {
    case eText8:
        out = m_text8 ? UT_String(m_text8) : UT_String("(null)");
        return true;
    case eText16:
        out = m_text16 ? UT_String(m_text16) : UT_String("(null)");
        return true;
    case eUTString:
        out = *m_string;
        return true;
    case eQString:
        out = UT_String(*m_qstring);
        return true;
    default:
        return false;
    }
}

UT_String UT_FormatMessageArgs(UT_String const& f, std::initializer_list<UT_FormatArg> args)
{
    std::vector<UT_FormatArg const*> argv;
    argv.reserve(args.size());
    for (UT_FormatArg const& a : args)
        argv.push_back(&a);
    auto argAt = [&argv](int index) -> UT_FormatArg const*
    {
        return index >= 0 && static_cast<size_t>(index) < argv.size() ? argv[static_cast<size_t>(index)]
                                                                      : nullptr;
    };
    int nextArg = 0;

    UT_String out;
    out.reserve(f.size());
    size_t i = 0;
    while (i < f.size())
    {
        unsigned short const c = f[i];
        if (c != '%')
        {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t const start = i++;
        if (i >= f.size())
        {
            out.push_back('%');
            break;
        }
        if (f[i] == '%')
        {
            out.push_back('%');
            ++i;
            continue;
        }

        int const position = ReadPosition(f, i);

        std::string flags;
        bool left = false;
        while (i < f.size() &&
               (f[i] == '-' || f[i] == '+' || f[i] == ' ' || f[i] == '#' || f[i] == '0' || f[i] == '\''))
        {
            if (f[i] == '-')
                left = true;
            flags.push_back(static_cast<char>(f[i]));
            ++i;
        }

        int width = -1;
        if (i < f.size() && f[i] == '*')
        {
            ++i;
            int const p = ReadPosition(f, i);
            UT_FormatArg const* a = argAt(p >= 0 ? p : nextArg++);
            long long w = a ? a->AsSigned() : 0;
            if (w < 0)
            {
                left = true;
                flags.push_back('-');
                w = -w;
            }
            width = static_cast<int>(w < kMaxFieldSize ? w : kMaxFieldSize);
        }
        else if (i < f.size() && IsDigit(f[i]))
            width = ReadNumber(f, i);

        int precision = -1;
        if (i < f.size() && f[i] == '.')
        {
            ++i;
            if (i < f.size() && f[i] == '*')
            {
                ++i;
                int const p = ReadPosition(f, i);
                UT_FormatArg const* a = argAt(p >= 0 ? p : nextArg++);
                long long const pr = a ? a->AsSigned() : 0;
                // A negative precision counts as none.
                precision = pr < 0 ? -1 : static_cast<int>(pr < kMaxFieldSize ? pr : kMaxFieldSize);
            }
            else
                precision = ReadNumber(f, i);
        }

        Length length = Length::eNone;
        if (i < f.size())
        {
            switch (f[i])
            {
            case 'h':
                ++i;
                length = Length::eShort;
                if (i < f.size() && f[i] == 'h')
                {
                    ++i;
                    length = Length::eChar;
                }
                break;
            case 'l':
                ++i;
                length = Length::eLong;
                if (i < f.size() && f[i] == 'l')
                {
                    ++i;
                    length = Length::eLongLong;
                }
                break;
            case 'q':
            case 'j':
                ++i;
                length = Length::eLongLong;
                break;
            case 'z':
            case 't':
                ++i;
                length = Length::eSize;
                break;
            case 'L':
                ++i;
                length = Length::eLongDouble;
                break;
            default:
                break;
            }
        }

        if (i >= f.size())
        {
            // An unfinished conversion is kept as written.
            out.append(f, start, UT_String::npos);
            break;
        }
        unsigned short const conv = f[i++];

        std::string spec = "%" + flags;
        if (width >= 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);

        auto takeArg = [&]() { return argAt(position >= 0 ? position : nextArg++); };

        switch (conv)
        {
        case 'd':
        case 'i':
        case 'D':
        {
            UT_FormatArg const* a = takeArg();
            long long const v = TruncateSigned(a ? a->AsSigned() : 0, conv == 'D' ? Length::eLong : length);
            AppendAscii(out, CFormat(spec + "lld", v));
            break;
        }
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'U':
        case 'O':
        {
            UT_FormatArg const* a = takeArg();
            bool const wide = conv == 'U' || conv == 'O';
            unsigned long long const v =
                TruncateUnsigned(a ? a->AsUnsigned() : 0, wide ? Length::eLong : length);
            char const lower = static_cast<char>(conv == 'U' ? 'u' : conv == 'O' ? 'o' : conv);
            AppendAscii(out, CFormat(spec + "ll" + lower, v));
            break;
        }
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
        {
            UT_FormatArg const* a = takeArg();
            AppendAscii(out, CFormat(spec + static_cast<char>(conv), a ? a->AsDouble() : 0.0));
            break;
        }
        case 'c':
        case 'C':
        {
            UT_FormatArg const* a = takeArg();
            UT_String text;
            if (a)
            {
                unsigned long long const v = a->AsUnsigned();
                text.push_back(static_cast<unsigned short>(conv == 'c' ? (v & 0xFF) : (v & 0xFFFF)));
            }
            AppendPadded(out, text, width, left);
            break;
        }
        case 's':
        case 'S':
        case '@':
        {
            UT_FormatArg const* a = takeArg();
            UT_String text;
            if (a && a->AsText(text) && precision >= 0 && text.size() > static_cast<size_t>(precision))
                text.resize(static_cast<size_t>(precision));
            AppendPadded(out, text, width, left);
            break;
        }
        case 'p':
        {
            UT_FormatArg const* a = takeArg();
            AppendAscii(out, CFormat(spec + "p", a ? a->AsPointer() : nullptr));
            break;
        }
        case 'n':
            // Never writes through an argument.
            (void)takeArg();
            break;
        default:
            out.append(f, start, i - start);
            break;
        }
    }
    return out;
}
