#include "UT_String.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

namespace
{

// Number of trailing bytes announced by a UTF-8 lead byte. Bytes that cannot
// lead a sequence (0x80 to 0xBF) stand alone; 0xF8 and above announce the
// historical five- and six-byte forms, which are decoded and then replaced.
int TrailingBytes(unsigned char lead)
{
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the accumulation of a sequence's marker bits alone adds up to: the
// smallest lead byte of each length followed by 0x80 trailing bytes.
constexpr std::uint32_t kUtf8Offsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                           0x03C82080u, 0xFA082080u, 0x82082080u};

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

bool IsHighSurrogate(std::uint32_t u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(std::uint32_t u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

UT_String::size_type UnitCount(unsigned short const* units)
{
    UT_String::size_type n = 0;
    while (units[n])
        ++n;
    return n;
}

// The system encoding for 8-bit text. Qt takes it as UTF-8 on Linux.
QStringConverter::Encoding SystemEncoding()
{
    return QStringConverter::System;
}

} // namespace

int ConvertUTF8toUTF16(unsigned char const** source, unsigned char const* sourceEnd, unsigned short** target,
                       unsigned short* targetEnd)
{
    unsigned char const* s = *source;
    unsigned short* t = *target;
    int result = UT_ConversionOK;
    while (s < sourceEnd)
    {
        int const extra = TrailingBytes(*s);
        if (sourceEnd - s <= extra)
        {
            result = UT_SourceExhausted;
            break;
        }
        unsigned char const* p = s;
        std::uint32_t value = *p++;
        for (int i = 0; i < extra; ++i)
            value = value * 64u + *p++;
        value -= kUtf8Offsets[extra];

        int const units = (value > 0xFFFF && value <= kMaxCodePoint) ? 2 : 1;
        if (targetEnd - t < units)
        {
            result = UT_TargetExhausted;
            break;
        }
        if (value <= 0xFFFF)
            *t++ = static_cast<unsigned short>(value);
        else if (value > kMaxCodePoint)
            *t++ = static_cast<unsigned short>(kReplacementCharacter);
        else
        {
            value -= 0x10000;
            *t++ = static_cast<unsigned short>(0xD800 + (value >> 10));
            *t++ = static_cast<unsigned short>(0xDC00 + (value & 0x3FF));
        }
        s = p;
    }
    *source = s;
    *target = t;
    return result;
}

int ConvertUTF16toUTF8(unsigned short const** source, unsigned short const* sourceEnd, unsigned char** target,
                       unsigned char* targetEnd)
{
    unsigned short const* s = *source;
    unsigned char* t = *target;
    int result = UT_ConversionOK;
    while (s < sourceEnd)
    {
        unsigned short const* p = s;
        std::uint32_t ch = *p++;
        if (IsHighSurrogate(ch) && p < sourceEnd && IsLowSurrogate(*p))
        {
            ch = 0x10000 + ((ch - 0xD800) << 10) + (*p - 0xDC00u);
            ++p;
        }
        int const bytes = ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
        if (targetEnd - t < bytes)
        {
            result = UT_TargetExhausted;
            break;
        }
        switch (bytes)
        {
        case 1:
            *t++ = static_cast<unsigned char>(ch);
            break;
        case 2:
            *t++ = static_cast<unsigned char>(0xC0 | (ch >> 6));
            *t++ = static_cast<unsigned char>(0x80 | (ch & 0x3F));
            break;
        case 3:
            *t++ = static_cast<unsigned char>(0xE0 | (ch >> 12));
            *t++ = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
            *t++ = static_cast<unsigned char>(0x80 | (ch & 0x3F));
            break;
        default:
            *t++ = static_cast<unsigned char>(0xF0 | (ch >> 18));
            *t++ = static_cast<unsigned char>(0x80 | ((ch >> 12) & 0x3F));
            *t++ = static_cast<unsigned char>(0x80 | ((ch >> 6) & 0x3F));
            *t++ = static_cast<unsigned char>(0x80 | (ch & 0x3F));
            break;
        }
        s = p;
    }
    *source = s;
    *target = t;
    return result;
}

UT_String::UT_String(unsigned short const* units)
{
    if (units)
        assign(units, UnitCount(units));
}

UT_String::UT_String(char const* utf8)
{
    if (!utf8)
        return;
    auto const* src = reinterpret_cast<unsigned char const*>(utf8);
    unsigned char const* const end = src + std::char_traits<char>::length(utf8);
    reserve(static_cast<size_type>(end - src));
    // A fixed buffer refilled until the source is done: texts of any length convert whole.
    unsigned short buffer[256];
    int result;
    do
    {
        unsigned short* out = buffer;
        result = ConvertUTF8toUTF16(&src, end, &out, buffer + 256);
        append(buffer, static_cast<size_type>(out - buffer));
    } while (result == UT_TargetExhausted);
    // An incomplete sequence at the end of a C string is dropped.
}

UT_String::UT_String(QString const& text) : Base(text.utf16(), static_cast<size_type>(text.size())) {}

QString UT_String::ToQString() const
{
    return QString(reinterpret_cast<QChar const*>(data()), static_cast<qsizetype>(size()));
}

std::string UT_String::utf8() const
{
    std::string out;
    out.reserve(size());
    unsigned short const* src = data();
    unsigned short const* const end = src + size();
    unsigned char buffer[512];
    int result;
    do
    {
        unsigned char* dst = buffer;
        result = ConvertUTF16toUTF8(&src, end, &dst, buffer + sizeof buffer);
        out.append(reinterpret_cast<char const*>(buffer), static_cast<size_t>(dst - buffer));
    } while (result == UT_TargetExhausted);
    return out;
}

UT_String UT_String::upper() const
{
    return UT_String(ToQString().toUpper());
}

UT_String UT_String::lower() const
{
    return UT_String(ToQString().toLower());
}

int UT_String::compare_nocase(UT_String const& other) const
{
    int const r = ToQString().compare(other.ToQString(), Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

UT_String& UT_String::TrimLeft(unsigned short const* set)
{
    return TrimLeft(UT_String(set));
}

UT_String& UT_String::TrimLeft(UT_String const& set)
{
    size_type const keep = find_first_not_of(set);
    if (keep == npos)
        clear();
    else
        erase(0, keep);
    return *this;
}

UT_String& UT_String::TrimLeft()
{
    // A carriage return is deliberately kept.
    static UT_String const whitespace(" \t\n");
    return TrimLeft(whitespace);
}

UT_String& UT_String::TrimRight(unsigned short const* set)
{
    return TrimRight(UT_String(set));
}

UT_String& UT_String::TrimRight(UT_String const& set)
{
    size_type const last = find_last_not_of(set);
    if (last == npos)
        clear();
    else
        erase(last + 1);
    return *this;
}

UT_String& UT_String::TrimRight()
{
    static UT_String const whitespace(" \t\n");
    return TrimRight(whitespace);
}

UT_String UT_String::substr(unsigned long pos, unsigned long n) const
{
    if (pos > size())
        throw std::out_of_range("UT_String::substr pos out of range");
    return UT_String(Base::substr(pos, n));
}

UT_String operator+(UT_String const& a, UT_String const& b)
{
    UT_String r;
    r.reserve(a.size() + b.size());
    r.append(a);
    r.append(b);
    return r;
}

QCollator const& UT_NoCaseCollator()
{
    // Building a collator is costly; keep one per thread while the locale stays.
    thread_local bool collatorMade = false;
    thread_local QLocale collatorLocale;
    thread_local QCollator collator;
    QLocale const locale;
    if (!collatorMade || collatorLocale != locale)
    {
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collatorLocale = locale;
        collatorMade = true;
    }
    return collator;
}

int UT_CompareNoCase(UT_String const& a, UT_String const& b)
{
    // Views on the texts, not copies: lists sort with this, many times over.
    QStringView const qa(reinterpret_cast<QChar const*>(a.data()), static_cast<qsizetype>(a.size()));
    QStringView const qb(reinterpret_cast<QChar const*>(b.data()), static_cast<qsizetype>(b.size()));
    // Equal ignoring case is equal whatever the collation says.
    int const plain = qa.compare(qb, Qt::CaseInsensitive);
    if (plain == 0)
        return 0;
    int r = UT_NoCaseCollator().compare(qa, qb);
    // A collation that finds different texts equal falls back on the plain order, so the result stays a total
    // order.
    if (r == 0)
        r = plain;
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void UT_W2S(UT_String const& text, std::string& out)
{
    // Unpaired surrogates cannot be encoded: they become the loss byte.
    QString q = text.ToQString();
    for (qsizetype i = 0; i < q.size(); ++i)
    {
        QChar const c = q.at(i);
        if (c.isHighSurrogate() && i + 1 < q.size() && q.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            q[i] = QLatin1Char('?');
    }
    QStringEncoder encoder(SystemEncoding());
    QByteArray const bytes = encoder.encode(q);
    out.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
}

std::string UT_W2S(UT_String const& text)
{
    std::string out;
    UT_W2S(text, out);
    return out;
}

void UT_A2W(char const* text, UT_String& out)
{
    out.clear();
    if (!text)
        return;
    QStringDecoder decoder(SystemEncoding());
    QString const decoded =
        decoder.decode(QByteArrayView(text, static_cast<qsizetype>(std::char_traits<char>::length(text))));
    // Bytes the encoding cannot decode make no string at all.
    if (decoder.hasError())
        return;
    out = UT_String(decoded);
}

UT_String UT_A2W(char const* text)
{
    UT_String out;
    UT_A2W(text, out);
    return out;
}

void UT_S2W(std::string const& text, UT_String& out)
{
    UT_A2W(text.c_str(), out);
}

UT_String UT_S2W(std::string const& text)
{
    UT_String out;
    UT_S2W(text, out);
    return out;
}

int UT_W2Int(UT_String const& text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (unsigned short u : text)
        bytes.push_back(static_cast<char>(u & 0xFF));
    // strtol rather than atoi: same result, but defined for out-of-range numbers.
    return static_cast<int>(std::strtol(bytes.c_str(), nullptr, 10));
}

double UT_W2Float(UT_String const& text)
{
    QStringList const pieces = text.ToQString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return 0.0;
    bool ok = false;
    double const value = pieces.front().toDouble(&ok);
    return ok ? value : 0.0;
}
