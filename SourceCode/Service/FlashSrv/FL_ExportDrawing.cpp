#include "FL_ExportDrawing.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "FL_ExportBitmap.h"
#include "FL_SizeReporter.h"
#include "GR_Bezier2d.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VL_View.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"

#include <algorithm>
#include <cmath>
#include <memory>

FL_ExportDrawing::FL_ExportDrawing(flaMovie& movie, FL_ExportBitmap& bitmaps, CM_PaletteList const& palettes,
                                   VS_Matrix const& fieldMatrix, FL_SizeReporter& reporter,
                                   AS_DopeSheetId const& id)
    : m_bitmaps(bitmaps), m_palettes(&palettes), m_id(id), m_movie(movie),
      m_optimizer(std::make_unique<FL_DrawingOptimizer>(palettes, id)), m_fieldMatrix(fieldMatrix),
      m_reporter(reporter)
{
}

FL_ExportDrawing::~FL_ExportDrawing() = default;

void FL_ExportDrawing::SetColorContext(CM_PaletteList const& palettes, AS_DopeSheetId const& id)
{
    m_palettes = &palettes;
    m_id = id;
    m_optimizer->SetPaletteList(palettes, id);
}

double FL_ExportDrawing::ScaleBack(int movieWidth, double boxWidth, double boxHeight)
{
    double const b = static_cast<double>(movieWidth / 250) * std::max(boxWidth, boxHeight);
    return b > 32000.0 ? b / 32000.0 : 1.0;
}

bool FL_ExportDrawing::ExportLevel(flaFrame& frame, unsigned int& depth, unsigned int frameIndex,
                                   flaMatrix* placement, AS_DrawingLevelObj& level, unsigned int costCode,
                                   flaColorXForm const& colour, int clipCount, float tolerance, bool merge)
{
    AS_DopeSheetDrawingObj* const drawing = level.GetDrawing(static_cast<int>(frameIndex));
    if (!drawing)
        return false;
    return ExportDrawing(frame, depth, drawing->GetName(), drawing, placement, costCode, colour, clipCount,
                         tolerance, merge);
}

flaColor* FL_ExportDrawing::GetContourColor(flaSubGeometry& sub, GR_Color const* colour)
{
    if (!colour)
        return nullptr;
    auto const known = m_contourColours.find(colour);
    if (known != m_contourColours.end())
        return known->second;
    flaRGBA rgba;
    CM_StylizedColor const found =
        m_palettes ? m_palettes->GetColor(m_id, colour->GetColorID()) : CM_StylizedColor();
    if (auto const* paletteColour = dynamic_cast<CM_Color const*>(found.GetColor()))
    {
        // A gradient is written as its first step's colour; gradient and texture fills are not written yet.
        CM_Rgba const c = paletteColour->IsGradient() ? paletteColour->GetColor(found.GetStyle(), 0.0)
                                                      : paletteColour->GetColor(found.GetStyle());
        rgba.r = c.r;
        rgba.g = c.g;
        rgba.b = c.b;
        rgba.a = c.a;
    }
    flaColor* const made = sub.CreateSolidColour(rgba, colour->GetColorID().AsInt64());
    m_contourColours[colour] = made;
    return made;
}

flaColor* FL_ExportDrawing::GetLineColor(flaSubGeometry& sub, GR_LineStyle const& style, double scale)
{
    if (style.GetLineType() != GR_LineStyle::Hairline && style.GetLineType() != GR_LineStyle::Thick)
        return nullptr;
    // A hairline is one pixel wide whatever the scale; a thick line is measured in field units.
    float const width = style.GetLineType() == GR_LineStyle::Hairline
                            ? 0.0f
                            : static_cast<float>(style.GetThickness() * scale / UT_COORDINATE_24_FIELD_SIZE);
    auto const key = std::make_tuple(static_cast<long long>(style.GetColorID().AsInt64()), width);
    auto const known = m_lineColours.find(key);
    if (known != m_lineColours.end())
        return known->second;
    flaRGBA rgba;
    CM_StylizedColor const found =
        m_palettes ? m_palettes->GetColor(m_id, style.GetColorID()) : CM_StylizedColor();
    auto const* paletteColour = dynamic_cast<CM_Color const*>(found.GetColor());
    // A texture used as a line colour gives an opaque black line.
    if (paletteColour)
    {
        CM_Rgba const c = paletteColour->IsGradient() ? paletteColour->GetColor(found.GetStyle(), 0.0)
                                                      : paletteColour->GetColor(found.GetStyle());
        rgba.r = c.r;
        rgba.g = c.g;
        rgba.b = c.b;
        rgba.a = c.a;
    }
    flaColor* const made = sub.CreateLineColour(width, rgba, style.GetColorID().AsInt64());
    m_lineColours[key] = made;
    return made;
}

bool FL_ExportDrawing::ExportLayer(flaGeometry& shape, GR_Layer const& layer, double scale)
{
    flaSubGeometry* const sub = shape.AddChildGeometry();
    bool any = false;
    FL_DrawingOptimizer::StrokeMap const& simplified = m_optimizer->GetSimplifiedMap();
    for (GR_VectorStroke const* stroke : layer.GetStrokes())
    {
        auto const found = simplified.find(stroke);
        if (found == simplified.end())
            continue;
        GR_StrokeData const& data = found->second;
        GR_BezierPath2d const& path = data.GetPath();
        flaColor* const first = GetContourColor(*sub, data.GetColor(GR_StrokeAttributes::FirstSide).get());
        flaColor* const second = GetContourColor(*sub, data.GetColor(GR_StrokeAttributes::SecondSide).get());
        flaColor* const line = GetLineColor(*sub, data.GetLineStyle(), scale);
        std::unique_ptr<flaStroke> current;
        std::unique_ptr<flaStyle> style;
        auto point = [this](GR_Point2d const& p, flaStroke& out)
        {
            double x = 0.0;
            double y = 0.0;
            m_fieldMatrix.TransformVector2D(p.x, p.y, x, y);
            out.AddPoint(static_cast<float>(x), static_cast<float>(y));
        };
        auto close = [&]()
        {
            if (current && !current->points.empty())
            {
                sub->AddStroke(current.release(), style.release());
                any = true;
            }
            current.reset();
            style.reset();
        };
        for (int k = 0; k < path.GetNumPieces(); ++k)
        {
            GR_Bezier2d piece;
            path.GetBezier(k, piece);
            int const kind = piece.GetDegree() == 2 ? 0 : 1;
            if (!style || style->kind != kind)
            {
                close();
                current = std::make_unique<flaStroke>();
                style = std::make_unique<flaStyle>();
                style->kind = kind;
                style->firstFill = first;
                style->secondFill = second;
                style->line = line;
                if (kind == 1)
                    point(piece.GetPoint(0), *current);
            }
            if (kind == 1)
                point(piece.GetPoint(piece.GetDegree()), *current);
            else
                for (unsigned int i = 0; i < 3; ++i)
                    point(piece.GetPoint(i), *current);
        }
        close();
    }
    m_lineColours.clear();
    m_contourColours.clear();
    return any;
}

bool FL_ExportDrawing::ExportDrawing(flaFrame& frame, unsigned int& depth, UT_String const& name,
                                     AS_DopeSheetDrawingObj* drawing, flaMatrix* placement,
                                     unsigned int costCode, flaColorXForm const& colour, int clipCount,
                                     float tolerance, bool)
{
    auto* const vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    if (!vector || !vector->HasAnyLayer())
        return false;
    flaGeometry* shape = nullptr;
    double f = 1.0;
    auto const cached = m_drawings.find(drawing);
    if (cached != m_drawings.end())
    {
        shape = cached->second;
        auto const known = m_scales.find(drawing);
        f = known != m_scales.end() ? known->second : 1.0;
    }
    else
    {
        auto made = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
        m_costCode = m_reporter.AddItem(name, costCode);
        made->SetCostCode(m_costCode);
        int width = 0;
        int height = 0;
        m_movie.GetFrameSize(width, height);
        double const s = std::fabs(tolerance) > 0.0f ? std::fabs(tolerance) : 1.0;
        m_optimizer->SetCurrentDrawing(vector, s);
        m_optimizer->SetFrameSize(width, height);
        m_optimizer->ReduceDegreeAndCopyToSimplifiedMap(2, false);
        m_optimizer->CleanUpInvisibleStrokes();
        m_optimizer->SetTolerances(0.0002, 0.0002);
        m_optimizer->FilterLinearBeziers();
        m_optimizer->FilterColinearities();

        // The shape writer's coordinates stay within range: a very large drawing is shrunk and its
        // placement grown by as much.
        GR_Box2d box = vector->GetBox();
        box.AddClosed(GR_Point2d(0.0, 0.0));
        f = ScaleBack(width, box.GetWidth(), box.GetHeight());
        if (f != 1.0)
        {
            double const shrink = 1.0 / f;
            for (auto& [stroke, data] : m_optimizer->GetSimplifiedMap())
            {
                GR_BezierPath2d path = data.GetPath();
                for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
                {
                    GR_Point2d const p = path.GetPoint(i);
                    path.SetPoint(i, GR_Point2d(p.x * shrink, p.y * shrink));
                }
                data.SetPath(path);
                GR_LineStyle line = data.GetLineStyle();
                line.SetThickness(static_cast<float>(line.GetThickness() * shrink));
                data.SetLineStyle(line);
            }
            m_scales[drawing] = f;
        }
        bool any = false;
        for (GR_Layer const* layer : vector->GetLayers())
            any = ExportLayer(*made, *layer, 1.0) || any;
        m_costCode = 0;
        if (any)
        {
            shape = made.get();
            m_movie.AddNewCharacter(made.release());
        }
        m_drawings[drawing] = shape;
    }
    if (!shape)
        return false;

    flaMatrix placed = placement ? *placement : flaMatrix();
    if (f != 1.0)
    {
        // The field point under the origin keeps its place: V = F^-1 x scale(f) x F.
        double ox = 0.0;
        double oy = 0.0;
        m_fieldMatrix.TransformVector2D(0.0, 0.0, ox, oy);
        flaMatrix const grow(static_cast<float>(f), 0.0f, 0.0f, static_cast<float>(f),
                             static_cast<float>(ox - f * ox), static_cast<float>(oy - f * oy));
        flaMatrix combined;
        combined.Multiply(grow, placed);
        placed = combined;
    }
    flaCharacterInfo info(shape, static_cast<int>(depth), placed, -1);
    info.SetColorTransform(colour);
    if (clipCount != 0)
        info.clipDepth = static_cast<int>(depth) + clipCount - 1;
    frame.PlaceNewCharacterInFrame(info);
    ++depth;
    return true;
}
