#pragma once
// The program's one string type: a sequence of UTF-16 code units. Lengths,
// positions and substrings count units, never characters; nothing is
// normalised. Order and equality are those of the standard string.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class QCollator;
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
    // A zero-terminated array of units; a null pointer gives the empty string.
    UT_String(unsigned short const* units);
    // A zero-terminated C string decoded as UTF-8; a null pointer gives the empty string.
    UT_String(char const* utf8);
    UT_String(QString const& text);

    UT_String(UT_String const&) = default;
    UT_String(UT_String&&) noexcept = default;
    UT_String& operator=(UT_String const&) = default;
    UT_String& operator=(UT_String&&) noexcept = default;

    QString ToQString() const;
    // The UTF-8 form; unpaired surrogates are written as three-byte sequences.
    std::string utf8() const;
    // Locale-independent full case mapping: the length may change.
    UT_String upper() const;
    UT_String lower() const;

    // Case-insensitive, not localised: -1, 0 or 1.
    int compare_nocase(UT_String const& other) const;

    UT_String& TrimLeft(unsigned short const* set);
    UT_String& TrimLeft(UT_String const& set);
    UT_String& TrimLeft();
    UT_String& TrimRight(unsigned short const* set);
    UT_String& TrimRight(UT_String const& set);
    UT_String& TrimRight();

    // Throws std::out_of_range when pos is beyond the length.
    UT_String substr(unsigned long pos = 0, unsigned long n = npos) const;
};

UT_String operator+(UT_String const& a, UT_String const& b);

// Case-insensitive in the user's locale's collation: -1, 0 or 1.
int UT_CompareNoCase(UT_String const& a, UT_String const& b);
// The collator UT_CompareNoCase goes through (the user's locale, case ignored), so that a list sorting many
// texts can take each one's sort key once instead of comparing through it again and again.
QCollator const& UT_NoCaseCollator();

// 8-bit text in the system encoding; characters it cannot hold become "?".
void UT_W2S(UT_String const& text, std::string& out);
std::string UT_W2S(UT_String const& text);
// Decodes 8-bit text in the system encoding; undecodable bytes give the empty string.
void UT_A2W(char const* text, UT_String& out);
UT_String UT_A2W(char const* text);
void UT_S2W(std::string const& text, UT_String& out);
UT_String UT_S2W(std::string const& text);
// Never fail: text that is not a number gives 0.
int UT_W2Int(UT_String const& text);
double UT_W2Float(UT_String const& text);

// Results of the UTF converters.
enum UT_ConversionResult
{
    UT_ConversionOK = 0,
    UT_SourceExhausted = 1,
    UT_TargetExhausted = 2
};

// Both converters advance the in/out pointers past the last character fully
// converted and written, so that a caller can continue with a fresh target.
int ConvertUTF16toUTF8(unsigned short const** source, unsigned short const* sourceEnd, unsigned char** target,
                       unsigned char* targetEnd);
int ConvertUTF8toUTF16(unsigned char const** source, unsigned char const* sourceEnd, unsigned short** target,
                       unsigned short* targetEnd);

template <> struct std::hash<UT_String>
{
    std::size_t operator()(UT_String const& s) const noexcept
    {
        // Hash the units' bytes: equal strings have equal bytes.
        return std::hash<std::string_view>()(
            std::string_view(reinterpret_cast<char const*>(s.data()), s.size() * sizeof(unsigned short)));
    }
};
