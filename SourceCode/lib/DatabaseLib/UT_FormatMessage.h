#pragma once
// printf-like formatting of user-visible texts into a UT_String.
//
// The format language is printf's with these additions: "%S" takes a UTF-16
// text (a UT_String, a QString, or a zero-terminated unsigned short array such
// as UT_String::c_str()), "%C" one UTF-16 unit, "%q" is the 64-bit length, and
// every conversion may name its argument by position ("%2$S", "%1$d",
// "%.*2$f"), so that a translation can reorder the arguments. "%s" takes UTF-8
// text. Numbers are always written with the C locale's decimal point.
//
// The arguments are typed, so a conversion that does not match its argument
// cannot read stray memory: a number is converted to the conversion's type, a
// text given to a numeric conversion reads as 0, a number given to a text
// conversion gives nothing, and a missing argument gives nothing. "%n" writes
// nothing and produces nothing.

#include "UT_String.h"

#include <cstddef>
#include <initializer_list>
#include <string>

class QString;

class UT_FormatArg
{
public:
    enum Kind
    {
        eSigned,
        eUnsigned,
        eDouble,
        eText8,    // zero-terminated UTF-8 bytes
        eText16,   // zero-terminated UTF-16 units
        eUTString, // a UT_String
        eQString,  // a QString
        ePointer
    };

    UT_FormatArg(int v) : m_kind(eSigned), m_signed(v) {}
    UT_FormatArg(long v) : m_kind(eSigned), m_signed(v) {}
    UT_FormatArg(long long v) : m_kind(eSigned), m_signed(v) {}
    UT_FormatArg(unsigned v) : m_kind(eUnsigned), m_unsigned(v) {}
    UT_FormatArg(unsigned short v) : m_kind(eUnsigned), m_unsigned(v) {}
    UT_FormatArg(unsigned long v) : m_kind(eUnsigned), m_unsigned(v) {}
    UT_FormatArg(unsigned long long v) : m_kind(eUnsigned), m_unsigned(v) {}
    UT_FormatArg(char v) : m_kind(eSigned), m_signed(v) {}
    UT_FormatArg(bool v) : m_kind(eSigned), m_signed(v ? 1 : 0) {}
    UT_FormatArg(double v) : m_kind(eDouble), m_double(v) {}
    UT_FormatArg(long double v) : m_kind(eDouble), m_double(static_cast<double>(v)) {}
    UT_FormatArg(char const* v) : m_kind(eText8), m_text8(v) {}
    UT_FormatArg(std::string const& v) : m_kind(eText8), m_text8(v.c_str()) {}
    UT_FormatArg(unsigned short const* v) : m_kind(eText16), m_text16(v) {}
    UT_FormatArg(UT_String const& v) : m_kind(eUTString), m_string(&v) {}
    UT_FormatArg(QString const& v) : m_kind(eQString), m_qstring(&v) {}
    UT_FormatArg(void const* v) : m_kind(ePointer), m_pointer(v) {}
    UT_FormatArg(std::nullptr_t) : m_kind(ePointer), m_pointer(nullptr) {}

    Kind GetKind() const { return m_kind; }
    long long AsSigned() const;
    unsigned long long AsUnsigned() const;
    double AsDouble() const;
    // The text of a text argument; false for any other kind.
    bool AsText(UT_String& out) const;
    void const* AsPointer() const { return m_kind == ePointer ? m_pointer : nullptr; }

private:
    Kind m_kind;
    union
    {
        long long m_signed;
        unsigned long long m_unsigned;
        double m_double;
        char const* m_text8;
        unsigned short const* m_text16;
        UT_String const* m_string;
        QString const* m_qstring;
        void const* m_pointer;
    };
};

// The formatter behind every UT_FormatMessage form.
UT_String UT_FormatMessageArgs(UT_String const& format, std::initializer_list<UT_FormatArg> args);

template <typename... Args> UT_String UT_FormatMessage(unsigned short const* format, Args const&... args)
{
    return UT_FormatMessageArgs(UT_String(format), {UT_FormatArg(args)...});
}

// The format is decoded as UTF-8.
template <typename... Args> UT_String UT_FormatMessage(char const* format, Args const&... args)
{
    return UT_FormatMessageArgs(UT_String(format), {UT_FormatArg(args)...});
}

template <typename... Args> UT_String UT_FormatMessage(UT_String const& format, Args const&... args)
{
    return UT_FormatMessageArgs(format, {UT_FormatArg(args)...});
}

// For translated formats, which arrive as QString.
template <typename... Args> UT_String UT_FormatMessage(QString const& format, Args const&... args)
{
    return UT_FormatMessageArgs(UT_String(format), {UT_FormatArg(args)...});
}
