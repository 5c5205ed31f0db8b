#include "DrawingTestSupport.h"

namespace drawing_test
{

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

} // namespace drawing_test
