#include "DrawingTestSupport.h"

#include "DB_Exception.h"

#include <cctype>
#include <cstdio>

namespace drawing_test
{

std::vector<unsigned char> Hex(std::string const& text)
{
    std::vector<unsigned char> bytes;
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        bytes.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string ToHex(std::vector<unsigned char> const& bytes)
{
    std::string out;
    char buffer[4];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        std::snprintf(buffer, sizeof buffer, "%02X", bytes[i]);
        if (i)
            out.push_back(' ');
        out += buffer;
    }
    return out;
}

std::vector<unsigned char> BytesOf(DB_MemFile const& memory)
{
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

void Fill(DB_MemFile& memory, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty())
        memory.Write(bytes.data(), static_cast<unsigned long>(bytes.size()));
    memory.Reset();
}

GR_Box2d Box(double x0, double y0, double x1, double y1)
{
    GR_Box2d box;
    box.AddClosed(GR_Point2d(x0, y0));
    box.AddClosed(GR_Point2d(x1, y1));
    return box;
}

GR_BezierPath2d Polyline(std::initializer_list<GR_Point2d> points)
{
    GR_BezierPath2d path;
    for (GR_Point2d const& p : points)
        path.Append(p, true);
    return path;
}

GR_StrokeData Stroke(GR_BezierPath2d const& path, GR_LineStyle const& style,
                     UT_SharedPtr<GR_Color> const& first, UT_SharedPtr<GR_Color> const& second)
{
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    data.SetColor(GR_StrokeData::FirstSide, first);
    data.SetColor(GR_StrokeData::SecondSide, second);
    return data;
}

std::vector<unsigned char> Written(std::function<void(CPersistentStore&)> const& write, bool selfContained,
                                   int version)
{
    DB_MemFile memory;
    CPersistentStore store(&memory, selfContained);
    store.SetFileVersion(version);
    write(store);
    return BytesOf(memory);
}

std::string FailureOf(std::function<void()> const& action)
{
    try
    {
        action();
    }
    catch (DB_Exception const& e)
    {
        return e.what();
    }
    return "(no exception)";
}

} // namespace drawing_test
