#pragma once
// An error of the multimedia layer: a numeric code in the classic sound and movie error space, or the
// four-character code 'nilp' for a missing resource, with a readable text.

#include <cstdint>
#include <exception>
#include <string>

// "QT" names QuickTime, whose error codes it keeps; the errors here come from FFmpeg and Qt.
class QT_Exception : public std::exception
{
public:
    // 'nilp': a null pointer where a resource was expected.
    static constexpr std::int32_t kNilPointer = 0x6E696C70;
    static constexpr std::int32_t kFileNotFound = -43;
    static constexpr std::int32_t kMemoryFull = -108;

    explicit QT_Exception(std::int32_t code);

    std::int32_t GetCode() const { return m_code; }
    // "NULL pointer exception" for 'nilp'; otherwise the code's name followed by "(code)".
    char const* what() const noexcept override;

private:
    std::int32_t m_code;
    std::string m_text;
};
