// Provisional implementation; the exact converters follow.
#include "UT_String.h"

#include <QString>
#include <stdexcept>

UT_String::UT_String(unsigned short const* units) : Base(units) {}
UT_String::UT_String(char const* utf8) : UT_String(QString::fromUtf8(utf8)) {}
UT_String::UT_String(QString const& text)
    : Base(reinterpret_cast<unsigned short const*>(text.utf16()), static_cast<size_t>(text.size()))
{
}
QString UT_String::ToQString() const
{
    return QString::fromUtf16(reinterpret_cast<char16_t const*>(data()), static_cast<qsizetype>(size()));
}
std::string UT_String::utf8() const { return ToQString().toStdString(); }
UT_String UT_String::upper() const { return UT_String(ToQString().toUpper()); }
UT_String UT_String::lower() const { return UT_String(ToQString().toLower()); }
int UT_String::compare_nocase(UT_String const& other) const
{
    int r = ToQString().compare(other.ToQString(), Qt::CaseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}
UT_String UT_String::substr(unsigned long pos, unsigned long n) const
{
    if (pos > size())
        throw std::out_of_range("UT_String::substr pos out of range");
    return UT_String(Base::substr(pos, n));
}
UT_String operator+(UT_String const& a, UT_String const& b)
{
    UT_String r(a);
    r.append(b);
    return r;
}
void UT_W2S(UT_String const& text, std::string& out) { out = text.ToQString().toLocal8Bit().toStdString(); }
std::string UT_W2S(UT_String const& text)
{
    std::string out;
    UT_W2S(text, out);
    return out;
}
