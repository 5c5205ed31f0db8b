#pragma once
// The program's one string type: a sequence of UTF-16 code units.

#include <string>

class QString;

using UT_Char = unsigned short;

class UT_String : public std::basic_string<unsigned short>
{
public:
    using Base = std::basic_string<unsigned short>;
    using Base::Base;

    UT_String() = default;
    UT_String(Base const& other) : Base(other) {}
    UT_String(Base&& other) noexcept : Base(std::move(other)) {}
    UT_String(UT_String const& other, unsigned long pos, unsigned long n) : Base(other, pos, n) {}
    UT_String(unsigned short const* units);
    UT_String(char const* utf8);
    UT_String(QString const& text);

    QString ToQString() const;
    std::string utf8() const;
    UT_String upper() const;
    UT_String lower() const;

    int compare_nocase(UT_String const& other) const;

    UT_String& TrimLeft(unsigned short const* set);
    UT_String& TrimLeft(UT_String const& set);
    UT_String& TrimLeft();
    UT_String& TrimRight(unsigned short const* set);
    UT_String& TrimRight(UT_String const& set);
    UT_String& TrimRight();

    UT_String substr(unsigned long pos = 0, unsigned long n = npos) const;
};

UT_String operator+(UT_String const& a, UT_String const& b);

int UT_CompareNoCase(UT_String const& a, UT_String const& b);

void UT_W2S(UT_String const& text, std::string& out);
std::string UT_W2S(UT_String const& text);
void UT_A2W(char const* text, UT_String& out);
UT_String UT_A2W(char const* text);
void UT_S2W(std::string const& text, UT_String& out);
UT_String UT_S2W(std::string const& text);
int UT_W2Int(UT_String const& text);
double UT_W2Float(UT_String const& text);

// Results of the UTF converters.
enum UT_ConversionResult
{
    UT_ConversionOK = 0,
    UT_SourceExhausted = 1,
    UT_TargetExhausted = 2
};

int ConvertUTF16toUTF8(unsigned short const** source, unsigned short const* sourceEnd, unsigned char** target,
                       unsigned char* targetEnd);
int ConvertUTF8toUTF16(unsigned char const** source, unsigned char const* sourceEnd, unsigned short** target,
                       unsigned short* targetEnd);
