#include "SR_TestScene.h"

#include "SR_BitMapCanvas.h"
#include "SR_Layer.h"
#include "SR_PolyLine.h"
#include "SR_Polygon.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// The rows an object's vertical limits reach, rounded outwards; none for an object without points.
bool RowsOf(SR_DrawingObject const& object, int& first, int& last)
{
    if (!(object.GetTop() <= object.GetBottom()))
    {
        first = 1;
        last = 0;
        return true;
    }
    first = static_cast<int>(std::max(std::floor(object.GetTop()), -2147483520.0f));
    last = static_cast<int>(std::min(std::ceil(object.GetBottom()), 2147483520.0f));
    return true;
}

struct Random
{
    unsigned state;
    float Next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
};

class FillLayer : public SR_Layer
{
public:
    FillLayer(SR_TestShape const& shape, int width, int height)
        : m_polygon(false, new SR_ConstantShader(SR_Colour(shape.colour)), nullptr), m_width(width),
          m_height(height)
    {
        for (SR_Point const& p : shape.points)
            m_polygon.Add(p.x, p.y);
        m_polygon.CloseOutline();
    }
    void Shade(SR_Sampling& sampling) override
    {
        float const row = static_cast<float>(sampling.GetRow());
        if (row >= m_polygon.GetTop() && row <= m_polygon.GetBottom())
            m_polygon.Shade(sampling);
    }
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override { m_polygon.Shade(line, sampling); }
    void Prepare(SR_BitMapCanvas*, SR_Options const& options) override
    {
        m_polygon.Prepare(m_height, m_width, options);
    }
    bool GetRows(int& first, int& last) const override { return RowsOf(m_polygon, first, last); }
    void Prefetch(int row) const override { m_polygon.Prefetch(row); }

private:
    SR_Polygon m_polygon;
    int m_width;
    int m_height;
};

// One stroke: the union of its outline polygons' coverage filled with its colour.
class StrokeLayer : public SR_Layer
{
public:
    StrokeLayer(SR_TestShape const& shape, int width, int height)
        : m_line(shape.halfWidth, nullptr, true), m_colour(shape.colour), m_width(width), m_height(height)
    {
        for (SR_Point const& p : shape.points)
            m_line.Add(p);
    }
    void Shade(SR_Sampling& sampling) override
    {
        // As a drawing layer's container does: rows outside the line cost nothing.
        float const row = static_cast<float>(sampling.GetRow());
        if (row < m_line.GetTop() || row > m_line.GetBottom())
            return;
        SR_MaskLine& line = sampling.GetSecondLineMask();
        line.Reset(sampling.GetRow());
        m_line.CalcCoverage(line, &sampling);
        if (!line.IsTouched())
            return;
        // The line touches only pixels it gives a sub-sample; they take the colour in one pass.
        sampling.AddLine(line, std::max(line.GetFirst(), 0), std::min(line.GetLast(), m_width - 1), m_colour,
                         m_colour.a < 1.0f);
    }
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override
    {
        m_line.CalcCoverage(line, sampling);
    }
    void Prepare(SR_BitMapCanvas*, SR_Options const& options) override
    {
        m_line.Prepare(m_height, m_width, options);
    }
    bool GetRows(int& first, int& last) const override { return RowsOf(m_line, first, last); }
    void Prefetch(int) const override { m_line.GetRows().Prefetch(); }

private:
    SR_PolyLine m_line;
    SR_Colour m_colour;
    int m_width;
    int m_height;
};

void Path(cairo_t* cr, SR_TestShape const& shape, double scale)
{
    cairo_new_path(cr);
    for (SR_Point const& p : shape.points)
        cairo_line_to(cr, p.x * scale, p.y * scale);
    if (shape.halfWidth == 0.0f)
        cairo_close_path(cr);
}
} // namespace

std::vector<SR_TestShape> SR_MakeTestScene(int width, int height, int fills, int strokes, unsigned seed)
{
    Random random{seed};
    std::vector<SR_TestShape> shapes;
    auto colour = [&]
    {
        auto channel = [&] { return static_cast<unsigned char>(random.Next() * 255.0f); };
        unsigned char const alpha =
            random.Next() < 0.5f ? 255 : static_cast<unsigned char>(64 + random.Next() * 160.0f);
        return VS_RGBA(channel(), channel(), channel(), alpha);
    };
    float const size =
        std::sqrt(static_cast<float>(width * height) / static_cast<float>(std::max(fills, 1))) * 2.0f;
    for (int i = 0; i < fills + strokes; ++i)
    {
        SR_TestShape shape;
        shape.colour = colour();
        float const cx = random.Next() * static_cast<float>(width);
        float const cy = random.Next() * static_cast<float>(height);
        bool const stroke = i % (fills + strokes) >= fills;
        if (stroke)
        {
            shape.halfWidth = 0.5f + random.Next() * 2.0f;
            float x = cx, y = cy;
            for (int k = 0; k < 4; ++k)
            {
                shape.points.emplace_back(x, y);
                x += (random.Next() - 0.5f) * size;
                y += (random.Next() - 0.5f) * size;
            }
        }
        else
        {
            // A convex polygon, its corners at increasing angles: clockwise on the screen.
            int const corners = 3 + static_cast<int>(random.Next() * 4.0f);
            float const radius = size * (0.2f + random.Next() * 0.5f);
            float angle = random.Next() * 6.2831853f;
            for (int k = 0; k < corners; ++k)
            {
                shape.points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
                angle += 6.2831853f / static_cast<float>(corners) * (0.6f + 0.8f * random.Next());
                if (k == corners - 1)
                    break;
            }
        }
        shapes.push_back(shape);
    }
    return shapes;
}

QImage SR_RenderWithRasteriser(std::vector<SR_TestShape> const& shapes, int width, int height)
{
    SR_BitMapCanvasQImage canvas;
    canvas.Create(static_cast<unsigned>(width), static_cast<unsigned>(height), 32);
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    canvas.BeginDraw(false, true, false);
    SR_LayerContainer root;
    for (SR_TestShape const& shape : shapes)
    {
        if (shape.halfWidth > 0.0f)
            root.Add(new StrokeLayer(shape, width, height));
        else
            root.Add(new FillLayer(shape, width, height));
    }
    SR_Options const options;
    root.Prepare(&canvas, options);
    SR_TSP_MemoryPool* const pool = SR_Sampling::CreatePool(width);
    {
        SR_Sampling sampling(width, 0, true, true, pool);
        for (int row = 0; row < height; ++row)
        {
            sampling.Reset(row);
            root.Shade(sampling);
            canvas.Compose(options, row, sampling);
        }
    }
    SR_Sampling::DeletePool(pool);
    return canvas.GetImage()->convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage SR_RenderWithCairo(std::vector<SR_TestShape> const& shapes, int width, int height, bool antialias,
                          int scale)
{
    int const w = width * scale, h = height * scale;
    cairo_surface_t* const surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* const cr = cairo_create(surface);
    cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (SR_TestShape const& shape : shapes)
    {
        VS_RGBA const& c = shape.colour;
        cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
        Path(cr, shape, scale);
        if (shape.halfWidth > 0.0f)
        {
            cairo_set_line_width(cr, 2.0 * shape.halfWidth * scale);
            cairo_stroke(cr);
        }
        else
        {
            cairo_fill(cr);
        }
    }
    cairo_surface_flush(surface);
    QImage big(cairo_image_surface_get_data(surface), w, h, cairo_image_surface_get_stride(surface),
               QImage::Format_ARGB32_Premultiplied);
    if (scale == 1)
    {
        QImage copy = big.copy();
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return copy;
    }
    QImage result(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < scale; ++dy)
                for (int dx = 0; dx < scale; ++dx)
                {
                    unsigned char const* p = big.constScanLine(y * scale + dy) + 4 * (x * scale + dx);
                    for (int k = 0; k < 4; ++k)
                        sum[k] += p[k];
                }
            unsigned char* q = result.scanLine(y) + 4 * x;
            for (int k = 0; k < 4; ++k)
                q[k] = static_cast<unsigned char>((sum[k] + scale * scale / 2) / (scale * scale));
        }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return result;
}
