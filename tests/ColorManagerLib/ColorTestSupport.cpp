#include "ColorTestSupport.h"

#include "CM_Palette.h"

#include <QFile>

#include <cctype>
#include <cstdio>

namespace color_test
{

std::vector<unsigned char> Hex(char const* text)
{
    std::vector<unsigned char> bytes;
    int high = -1;
    for (char const* p = text; *p; ++p)
    {
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
            continue;
        int const digit =
            std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
        if (high < 0)
            high = digit;
        else
        {
            bytes.push_back(static_cast<unsigned char>(high * 16 + digit));
            high = -1;
        }
    }
    return bytes;
}

std::string ToHex(std::vector<unsigned char> const& bytes)
{
    std::string text;
    char pair[4];
    for (unsigned char byte : bytes)
    {
        std::snprintf(pair, sizeof pair, "%02x ", byte);
        text += pair;
    }
    return text;
}

std::vector<unsigned char> Bytes(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

void Fill(DB_MemFile& memory, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty())
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
}

std::vector<unsigned char> FileBytes(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray const data = file.readAll();
    return std::vector<unsigned char>(data.begin(), data.end());
}

std::vector<unsigned char> StoreTyped(CPersistentObjBase const& object, int version, bool compatibility)
{
    DB_MemFile memory;
    CPersistentStore out(&memory, true);
    out.SetFileVersion(version);
    out.SetCompatibility(compatibility);
    out.StoreObject(&object);
    return Bytes(memory);
}

CM_Color* AddSolid(CM_Palette& palette, char const* name, CM_Rgba const& value, long long id)
{
    CM_StyleId const first = palette.GetStyleFromNdx(0);
    auto* colour = new CM_Color(first, UT_String(name), CM_Color::eSolidColor, id, id != -1);
    colour->AddColorMarker(first, CM_GradientData(0.0, value));
    for (int i = 1; i < palette.GetNumberOfStyles(); ++i)
        colour->DuplicateStyle(first, palette.GetStyleFromNdx(i));
    palette.AddColor(colour);
    return colour;
}

} // namespace color_test
