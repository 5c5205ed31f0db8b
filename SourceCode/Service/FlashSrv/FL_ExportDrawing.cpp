#include "FL_ExportDrawing.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "DB_StoreTemplates.h"
#include "FL_ExportBitmap.h"
#include "FL_SizeReporter.h"
#include "FlashSrvLogging.h"
#include "FontManager.h"
#include "GR_Bezier2d.h"
#include "GR_BezierDiscretizer.h"
#include "GR_Layer.h"
#include "GR_Matrix2x3.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "VL_View.h"
#include "flaFont.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaPalette.h"
#include "flaTextGeometry.h"
#include "flaUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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

FL_ExportDrawingKey::KeyType FL_ExportDrawingKey::Internal::NewType()
{
    static KeyType next = 0;
    return next++;
}

FL_ExportDrawingKey::FL_ExportDrawingKey(FL_ExportDrawingKey const& other)
    : m_drawing(other.m_drawing), m_internal(other.m_internal ? other.m_internal->clone() : nullptr)
{
}

FL_ExportDrawingKey& FL_ExportDrawingKey::operator=(FL_ExportDrawingKey const& other)
{
    if (this != &other)
    {
        m_drawing = other.m_drawing;
        m_internal.reset(other.m_internal ? other.m_internal->clone() : nullptr);
    }
    return *this;
}

bool FL_ExportDrawingKey::operator<(FL_ExportDrawingKey const& other) const
{
    if (m_drawing != other.m_drawing)
        return std::less<AS_DopeSheetDrawingObj const*>()(m_drawing, other.m_drawing);
    if (!m_internal || !other.m_internal)
        return !m_internal && other.m_internal;
    if (m_internal->type() != other.m_internal->type())
        return m_internal->type() < other.m_internal->type();
    return *m_internal < *other.m_internal;
}

FL_ExportDrawingKey FL_ExportDrawingKey::buildKey(AS_DopeSheetDrawingObj const* drawing,
                                                  FL_ExportDrawingInterface const* interface)
{
    return FL_ExportDrawingKey(drawing, interface ? interface->buildKey() : nullptr);
}

double FL_ExportDrawing::ScaleBack(int movieWidth, double boxWidth, double boxHeight)
{
    double const b = static_cast<double>(movieWidth / 250) * std::max(boxWidth, boxHeight);
    return b > 32000.0 ? b / 32000.0 : 1.0;
}

bool FL_ExportDrawing::ExportLevel(flaFrame& frame, unsigned int& depth, unsigned int frameIndex,
                                   flaMatrix* placement, AS_DrawingLevelObj& level, unsigned int costCode,
                                   flaColorXForm const& colour, int clipCount, float tolerance, bool merge,
                                   FL_ExportDrawingInterface* interface)
{
    m_interface.reset(interface);
    AS_DopeSheetDrawingObj* const drawing = level.GetDrawing(static_cast<int>(frameIndex));
    bool const placed = drawing && ExportDrawing(frame, depth, drawing->GetName(), drawing, placement,
                                                 costCode, colour, clipCount, tolerance, merge);
    m_interface.reset();
    return placed;
}

flaMatrix FL_ExportDrawing::GetMatrix(GR_Matrix2x3 const& base, GR_Matrix2x3 const& placement) const
{
    // The affine part of the field matrix.
    GR_Matrix2x3 const field(GR_Vector2d(m_fieldMatrix.m[0], m_fieldMatrix.m[1]),
                             GR_Vector2d(m_fieldMatrix.m[4], m_fieldMatrix.m[5]),
                             GR_Point2d(m_fieldMatrix.m[12], m_fieldMatrix.m[13]));
    GR_Matrix2x3 const result = (base * placement) * field;
    return flaMatrix(static_cast<float>(result.m00), static_cast<float>(result.m01),
                     static_cast<float>(result.m10), static_cast<float>(result.m11),
                     static_cast<float>(result.tx), static_cast<float>(result.ty));
}

flaColor* FL_ExportDrawing::ConvertColor(flaSubGeometry& sub, CM_ColorId_t const& id, GR_Color const* colour,
                                         float width)
{
    m_failed = false;
    CM_StylizedColor const found = m_palettes ? m_palettes->GetColor(m_id, id) : CM_StylizedColor();
    CM_BaseColorObj const* object = found.GetColor();
    if (!object)
        return nullptr;
    int width0 = 0;
    int height0 = 0;
    m_movie.GetFrameSize(width0, height0);
    double const w = width0;
    long long const key = id.AsInt64();
    if (object->GetKindOfColor() == CM_BaseColorObj::eTexture)
    {
        // A texture used as a line colour: an opaque black line.
        if (!colour)
            return sub.CreateLineColour(width, flaRGBA(), 0);
        auto const* texture = dynamic_cast<CM_Texture const*>(object);
        BM_Bitmap const* bitmap = texture ? texture->GetBitmap(found.GetStyle()) : nullptr;
        int const bitmapId = bitmap ? m_bitmaps.AddBitmapToMovie(*bitmap, m_costCode) : -1;
        if (bitmapId == -1)
        {
            m_failed = true;
            return nullptr;
        }
        GR_Matrix2x3 const base(GR_Vector2d(20.0 * w / bitmap->GetWidth(), 0.0),
                                GR_Vector2d(0.0, -20.0 * w / bitmap->GetHeight()), GR_Point2d(0.0, 1.0));
        return sub.CreateBitmapColour(true, bitmapId, GetMatrix(base, colour->GetMatrix()), key);
    }
    auto const* paletteColour = dynamic_cast<CM_Color const*>(object);
    if (!paletteColour)
        return nullptr;
    auto rgbaOf = [](CM_Rgba const& c)
    {
        flaRGBA rgba;
        rgba.r = c.r;
        rgba.g = c.g;
        rgba.b = c.b;
        rgba.a = c.a;
        return rgba;
    };
    if (!colour)
        return sub.CreateLineColour(width, rgbaOf(paletteColour->GetColor(found.GetStyle())), key);
    if (paletteColour->GetColorType() == CM_Color::eSolidColor)
        return sub.CreateSolidColour(rgbaOf(paletteColour->GetColor(found.GetStyle())), key);
    flaGradientSteps steps;
    for (auto it = paletteColour->Begin(found.GetStyle());
         it != paletteColour->End(found.GetStyle()) && steps.count < flaGradientSteps::kMaxSteps; ++it)
    {
        steps.ratios[steps.count] = static_cast<unsigned char>(static_cast<int>(it->m_pos * 255.9999) & 0xFF);
        steps.colours[steps.count] = rgbaOf(it->m_rgba);
        ++steps.count;
    }
    bool const linear = paletteColour->GetColorType() == CM_Color::eLinearGradient;
    double const unit = linear ? w / 1638.4 : w / 819.2;
    GR_Matrix2x3 const base(GR_Vector2d(unit, 0.0), GR_Vector2d(0.0, -unit),
                            linear ? GR_Point2d(0.5, 0.5) : GR_Point2d(0.0, 0.0));
    return sub.CreateGradientColour(linear ? flaColor::kLinearGradient : flaColor::kRadialGradient,
                                    GetMatrix(base, colour->GetMatrix()), steps, key);
}

void FL_ExportDrawing::AddColourToPaletteInformation(flaColor const* colour)
{
    flaPalette* const information = m_movie.GetPaletteInformation();
    if (!colour || colour->colourId == 0 || !information || !m_palettes ||
        information->IsColourPresent(colour->key))
        return;
    CM_ColorId_t const id = CM_ColorId_t::FromInt64(colour->colourId);
    for (int i = 0; i < m_palettes->GetNumberOfPalettes(); ++i)
    {
        CM_Palette const* palette = m_palettes->GetPalette(static_cast<unsigned int>(i));
        if (!palette)
            continue;
        auto const found = palette->Find(id);
        if (found != palette->End())
        {
            information->AddColourIndex(colour->key, colour->colourId, (*found)->GetName(),
                                        palette->GetName());
            return;
        }
    }
}

flaColor* FL_ExportDrawing::GetContourColor(flaSubGeometry& sub, GR_Color const* colour)
{
    if (!colour)
        return nullptr;
    auto const known = m_contourColours.find(colour);
    if (known != m_contourColours.end())
        return known->second;
    flaColor* const made = ConvertColor(sub, colour->GetColorID(), colour, 0.0f);
    m_contourColours[colour] = made;
    AddColourToPaletteInformation(made);
    return made;
}

flaColor* FL_ExportDrawing::GetLineColor(flaSubGeometry& sub, GR_LineStyle const& style)
{
    GR_LineStyle::LineType const type = style.GetLineType();
    if (type <= GR_LineStyle::Unpainted)
        return nullptr;
    VS_Vector const scaling = m_fieldMatrix.GetScaling();
    float const width = type == GR_LineStyle::Thick
                            ? static_cast<float>(2.0 * std::sqrt(std::fabs(double(scaling.x) * scaling.y)) *
                                                 style.GetThickness())
                            : 0.0f;
    auto const key = std::make_tuple(static_cast<long long>(style.GetColorID().AsInt64()), width);
    auto const known = m_lineColours.find(key);
    if (known != m_lineColours.end())
        return known->second;
    flaColor* made = ConvertColor(sub, style.GetColorID(), nullptr, width);
    // Lines of solid palette colours are recorded for the palette tag.
    CM_StylizedColor const found =
        m_palettes ? m_palettes->GetColor(m_id, style.GetColorID()) : CM_StylizedColor();
    if (auto const* solid = dynamic_cast<CM_Color const*>(found.GetColor());
        made && solid && solid->GetColorType() == CM_Color::eSolidColor)
        AddColourToPaletteInformation(made);
    // A colour the palettes do not hold draws as an opaque black line.
    if (!made)
        made = sub.CreateLineColour(width, flaRGBA(), style.GetColorID().AsInt64());
    m_lineColours[key] = made;
    return made;
}

void FL_ExportDrawing::ClosePen(flaSubGeometry& sub, Pen& pen)
{
    if (pen.stroke && !pen.stroke->points.empty())
    {
        sub.AddStroke(pen.stroke.release(), pen.style.release());
        pen.any = true;
    }
    pen.stroke.reset();
    pen.style.reset();
}

void FL_ExportDrawing::WritePath(flaSubGeometry& sub, Pen& pen, GR_BezierPath2d const& path, flaColor* first,
                                 flaColor* second, flaColor* line, bool brk, VS_Matrix const& matrix)
{
    auto point = [&matrix](GR_Point2d const& p, flaStroke& out)
    {
        double x = 0.0;
        double y = 0.0;
        matrix.TransformVector2D(p.x, p.y, x, y);
        out.AddPoint(static_cast<float>(x), static_cast<float>(y));
    };
    for (int k = 0; k < path.GetNumPieces(); ++k)
    {
        GR_Bezier2d piece;
        path.GetBezier(k, piece);
        int const kind = piece.GetDegree() == 2 ? 0 : 1;
        if (brk || !pen.style || pen.style->kind != kind || pen.style->firstFill != first ||
            pen.style->secondFill != second || pen.style->line != line)
        {
            ClosePen(sub, pen);
            pen.stroke = std::make_unique<flaStroke>();
            pen.style = std::make_unique<flaStyle>();
            pen.style->kind = kind;
            pen.style->firstFill = first;
            pen.style->secondFill = second;
            pen.style->line = line;
            if (kind == 1)
                point(piece.GetPoint(0), *pen.stroke);
            brk = false;
        }
        if (kind == 1 && piece.GetDegree() == 3)
        {
            // Flattened at the movie's resolution: every point after the first.
            VS_Vector const scaling = m_fieldMatrix.GetScaling();
            int w = 0;
            int h = 0;
            m_movie.GetFrameSize(w, h);
            double const resolution = std::sqrt(double(w) * h * std::fabs(double(scaling.x) * scaling.y));
            std::vector<GR_Point2d> points;
            GR_BezierDiscretizer(resolution, nullptr).Discretize(piece, points);
            for (std::size_t i = 1; i < points.size(); ++i)
                point(points[i], *pen.stroke);
            point(piece.GetPoint(3), *pen.stroke);
        }
        else if (kind == 1)
            point(piece.GetPoint(piece.GetDegree()), *pen.stroke);
        else
            for (unsigned int i = 0; i < 3; ++i)
                point(piece.GetPoint(i), *pen.stroke);
    }
}

bool FL_ExportDrawing::ExportLayer(flaGeometry& shape, GR_Layer const& layer)
{
    flaSubGeometry* const sub = shape.AddChildGeometry();
    std::vector<GR_StrokeAccess> order;
    m_optimizer->FindOptimalTraversalOrder(&layer, order);
    FL_DrawingOptimizer::StrokeMap const& simplified = m_optimizer->GetSimplifiedMap();
    Pen pen;
    GR_Point2d last;
    for (GR_StrokeAccess const& access : order)
    {
        GR_StrokeData data;
        GR_BezierPath2d path;
        if (m_writeTransformed)
        {
            // A prepared drawing's strokes keep their styles; their paths are the interface's.
            GR_VectorStroke* const stroke = access.GetStroke();
            stroke->GetStrokeData(data);
            path = stroke->GetBezierPath();
            m_interface->getTransformedStroke(stroke, path);
            // The interface's paths are shrunk with a very large drawing; the lines go with them.
            if (m_transformedShrink != 1.0)
            {
                GR_LineStyle line = data.GetLineStyle();
                line.SetThickness(static_cast<float>(line.GetThickness() * m_transformedShrink));
                data.SetLineStyle(line);
            }
        }
        else
        {
            auto const found = simplified.find(access.GetStroke());
            if (found == simplified.end())
                continue;
            data = found->second;
            path = data.GetPath();
        }
        if (path.GetNumPointsOnCurve() < 2)
            continue;
        // Written towards the access's extremity: its inside region is side e, the outside the other.
        int const e = static_cast<int>(access.GetExtremity());
        if (e == 0)
            path.Reverse();
        auto const inside = static_cast<GR_StrokeAttributes::StrokeSide>(e);
        auto const outside = static_cast<GR_StrokeAttributes::StrokeSide>(1 - e);
        flaColor* const first = GetContourColor(*sub, data.GetColor(outside).get());
        if (m_failed)
            return pen.any;
        flaColor* const second = GetContourColor(*sub, data.GetColor(inside).get());
        if (m_failed)
            return pen.any;
        flaColor* const line = GetLineColor(*sub, data.GetLineStyle());
        if (m_failed)
            return pen.any;
        GR_Point2d const begin = path.GetPoint(0);
        bool const brk = !pen.stroke || pen.stroke->points.empty() || begin.x != last.x || begin.y != last.y;
        WritePath(*sub, pen, path, first, second, line, brk, m_fieldMatrix);
        last = path.GetPoint(path.GetNumPoints() - 1);
    }
    ClosePen(*sub, pen);
    m_lineColours.clear();
    m_contourColours.clear();
    return pen.any;
}

double FL_ExportDrawing::GlyphScale()
{
    double const twipsPerPoint = 0.5785 * 20.0;
    return (UT_COORDINATE_24_FIELD_SIZE / 250.0) * GR_TextLayer::dWorldUnitsPerFontPoint /
           (twipsPerPoint * 20.0);
}

std::shared_ptr<flaGlyphGeometry> FL_ExportDrawing::CreateGlyph(unsigned short code, unsigned int fontIndex,
                                                                bool bold, bool italic)
{
    FontManager::FontStyle_ style = FontManager::styleOf(bold, italic);
    FontManager::fixFontStyle(fontIndex, style);
    FontManager::OutlineIterator begin;
    FontManager::OutlineIterator end;
    bool const outline = FontManager::getChar(fontIndex, style, code, begin, end) == FontManager::kNoError;
    // Outline units to the font's 1024 units to the em, through the face's own design units when its
    // metrics tell them.
    double sx = 1024.0 / FontManager::kOutlineUnitsPerEm;
    double sy = sx;
    FontManager::SizeMetrics const* size = nullptr;
    FontManager::GenMetrix const* general = nullptr;
    if (FontManager::getFontInfo(fontIndex, style, size, general) == FontManager::kNoError && size && general)
    {
        if (general->xScale > 0 && general->yScale > 0)
        {
            sx = 0.5 / (general->xScale / 65536.0);
            sy = 0.5 / (general->yScale / 65536.0);
            if (size->emSize > 0)
            {
                sx *= 1024.0 / size->emSize;
                sy *= 1024.0 / size->emSize;
            }
        }
        else
            qCDebug(lcFlashSrv) << "glyph size without an em size";
    }
    else
        qCDebug(lcFlashSrv) << "glyph of a font without sizes";
    double const k = GlyphScale();
    sx *= k;
    sy *= k;

    auto glyph = std::make_shared<flaGlyphGeometry>();
    flaSubGeometry* const sub = glyph->AddChildGeometry();
    // The text's own colour is given by the text record; the glyph's fill only marks its inside.
    flaColor* const fill = sub->CreateSolidColour(flaRGBA{0, 0, 0, 255}, 0);
    // The field matrix without its translation: glyphs sit at the pen position of the text record.
    VS_Matrix linear = m_fieldMatrix;
    linear.m[12] = 0.0f;
    linear.m[13] = 0.0f;
    linear.m[14] = 0.0f;
    Pen pen;
    GR_BezierPath2d path;
    auto flush = [&]()
    {
        // A font's glyph shapes name their one fill as fill style 0; players fill glyphs by their winding.
        if (path.GetNumPoints() > 1)
            WritePath(*sub, pen, path, fill, nullptr, nullptr, true, linear);
        path.Clear();
    };
    auto place = [sx, sy](GR_Point2d const& q) { return GR_Point2d(q.x * sx, q.y * sy); };
    if (outline)
        FontManager::AppendOutline(begin, end, path, place, flush);
    flush();
    ClosePen(*sub, pen);
    return glyph;
}

bool FL_ExportDrawing::ExportText(GR_TextLayer const& layer, UT_String const& name, unsigned int costCode,
                                  std::vector<std::pair<flaTextGeometry*, flaMatrix>>& placed)
{
    GR_Matrix2x3 const& t = layer.getTransform();
    GR_Box2d const plain = layer.getPlainBox();
    double const top = plain.IsEmpty() ? 0.0 : plain.GetMax().y;
    // The text's own space has its origin at the top of the block, y down: the layer's frame moved up to
    // the block's top.
    flaMatrix const up(1.0f, 0.0f, 0.0f, 1.0f, 0.0f, static_cast<float>(top));
    flaMatrix const transform(static_cast<float>(t.m00), static_cast<float>(t.m01), static_cast<float>(t.m10),
                              static_cast<float>(t.m11), static_cast<float>(t.tx), static_cast<float>(t.ty));
    flaMatrix layerMatrix;
    layerMatrix.Multiply(up, transform);
    double const field = UT_COORDINATE_24_FIELD_SIZE;
    flaMatrix const matrix(layerMatrix.a, -layerMatrix.b, -layerMatrix.c, layerMatrix.d,
                           static_cast<float>(layerMatrix.tx / field + 0.5),
                           static_cast<float>(-layerMatrix.ty / field + 0.5 / m_movie.GetAspect()));

    std::vector<GR_Point2d> positions;
    if (!layer.compCharPos(&positions))
        qCDebug(lcFlashSrv) << "text layer without character positions";
    GR_TextLayer::TextCursor cursor = layer.getTraversalCursor();
    UT_String run;
    GR_TextLayer::TextCursorState state;
    unsigned int start = 0;
    while (layer.getData(cursor, run, state, start))
    {
        auto known = m_texts.find(cursor.getHerAddress());
        if (known == m_texts.end())
        {
            std::vector<std::pair<flaTextGeometry*, float>> made;
            UT_String fontName;
            if (FontManager::getFontName(state.fontIndex, fontName) != FontManager::kNoError)
            {
                qCDebug(lcFlashSrv) << "font index without a name, exported as arial";
                fontName = UT_String("arial");
            }
            FontManager::FontStyle_ style = FontManager::styleOf(state.bold, state.italic);
            FontManager::FontStyle_ const asked = style;
            if (FontManager::fixFontStyle(state.fontIndex, style) == FontManager::kStyleReplaced)
                qCDebug(lcFlashSrv).noquote() << "Font" << fontName.ToQString() << ", style"
                                              << static_cast<int>(asked) << "not available";
            fontInfo info;
            info.name = fontName;
            info.bold = state.bold;
            info.italic = state.italic;
            flaFont* const font = m_movie.getFont(info);

            flaRGBA colour{0, 0, 0, 255};
            CM_StylizedColor const found =
                m_palettes ? m_palettes->GetColor(m_id, state.colorId) : CM_StylizedColor();
            if (auto const* c = dynamic_cast<CM_Color const*>(found.GetColor()))
            {
                CM_Rgba rgba = c->GetColor(found.GetStyle());
                if (c->GetColorType() != CM_Color::eSolidColor &&
                    c->Begin(found.GetStyle()) != c->End(found.GetStyle()))
                    rgba = c->Begin(found.GetStyle())->m_rgba;
                colour = flaRGBA{rgba.r, rgba.g, rgba.b, rgba.a};
            }

            // The size the run's glyphs are drawn at: sub- and superscripts smaller. A text record holds its
            // height and its offsets in 16 bits and its size is whole points, so a text too large for them
            // is written in its own space shrunk by `grow`, which its placement scales back: the glyphs keep
            // their sizes relative to each other and to the drawing.
            double const drawnSize = static_cast<double>(state.size) * GR_TextLayer::ScriptScale(state);
            double const shift = GR_TextLayer::BaselineShift(state);
            double reach = plain.IsEmpty()
                               ? 0.0
                               : std::max({std::abs(plain.GetMin().x), std::abs(plain.GetMax().x),
                                           std::abs(plain.GetMin().y), std::abs(plain.GetMax().y)});
            for (unsigned int k = 0; k < run.size() && start + k < positions.size(); ++k)
                reach = std::max({reach, std::abs(positions[start + k].x),
                                  std::abs(positions[start + k].y + shift) + std::abs(top)});
            int movieWidth = 0;
            int movieHeight = 0;
            m_movie.GetFrameSize(movieWidth, movieHeight);
            // Twips of the record's offsets at full size, kept below the 16 bits' 32767 with room to spare.
            double const reachTwips = reach / field * flaTwipsPerPixel * std::max(movieWidth, 1);
            double const needed = std::max(drawnSize / flaTextGeometry::kMaxFontSize, reachTwips / 30000.0);
            unsigned int const writtenSize =
                static_cast<unsigned int>(std::clamp(std::lround(drawnSize / std::max(needed, 1.0)), 1l,
                                                     static_cast<long>(flaTextGeometry::kMaxFontSize)));
            double const grow = drawnSize / writtenSize;

            // One text per line the run spans: a static text record runs along one baseline.
            unsigned int const n = static_cast<unsigned int>(run.size());
            unsigned int i = 0;
            while (i < n)
            {
                auto const at = [&](unsigned int k) { return start + k; };
                if (run[i] == GR_TextLayer::usEol)
                {
                    ++i;
                    continue;
                }
                unsigned int j = i + 1;
                while (j < n && run[j] != GR_TextLayer::usEol &&
                       (at(j) >= positions.size() || at(i) >= positions.size() ||
                        positions[at(j)].y == positions[at(i)].y))
                    ++j;
                UT_String const piece = run.substr(i, j - i);
                for (unsigned short const code : piece)
                {
                    if (font->getGlyph(code))
                        continue;
                    std::shared_ptr<flaGlyphGeometry> glyph =
                        CreateGlyph(code, state.fontIndex, state.bold, state.italic);
                    if (!glyph)
                        continue;
                    FontManager::GlyphInfo metrics;
                    float advance = 0.0f;
                    if (FontManager::getGlyphInfo(state.fontIndex, style, code, metrics) ==
                        FontManager::kNoError)
                        advance = static_cast<float>(metrics.advance) * 0.0025130208f;
                    font->addCode(code, std::move(glyph), advance);
                }

                auto text = std::make_unique<flaTextGeometry>(m_movie.GetNewCharacterId());
                text->setText(piece);
                text->setFontId(font->getId());
                text->setFontSize(writtenSize);
                text->setColor(colour.r, colour.g, colour.b, colour.a);
                unsigned int const cost = m_reporter.AddItem(name + UT_String("Text"), costCode);
                text->SetCostCode(cost);
                double const unit = field * grow;
                if (!plain.IsEmpty())
                {
                    text->UpdateBBox(plain.GetMin().x / unit, plain.GetMin().y / unit);
                    text->UpdateBBox(plain.GetMax().x / unit, plain.GetMax().y / unit);
                }
                if (at(i) < positions.size())
                {
                    GR_Point2d const p(positions[at(i)].x, positions[at(i)].y + shift);
                    text->setRecordOffset(
                        flaPoint{static_cast<float>(p.x / unit), static_cast<float>(-p.y / unit)},
                        flaPoint{static_cast<float>(p.x), static_cast<float>(p.y)});
                    // Each glyph's advance corrected to where the layout puts the next character: letter
                    // spacing, pair kerning and justification alike, in the text writer's units (two to a
                    // field unit).
                    for (unsigned int k = i + 1; k < j && at(k) < positions.size(); ++k)
                    {
                        float advance = 0.0f;
                        font->getAdvance(run[k - 1], advance, static_cast<float>(writtenSize));
                        double const wanted = 2.0 * (positions[at(k)].x - positions[at(k - 1)].x) / grow;
                        text->setKerning(k - i, static_cast<int>(wanted - advance));
                    }
                }
                made.emplace_back(text.get(), static_cast<float>(grow));
                m_movie.AddNewCharacter(text.release());
                i = j;
            }
            known = m_texts.emplace(cursor.getHerAddress(), std::move(made)).first;
        }
        for (auto const& [text, grow] : known->second)
            placed.emplace_back(text, flaMatrix(matrix.a * grow, matrix.b * grow, matrix.c * grow,
                                                matrix.d * grow, matrix.tx, matrix.ty));
    }
    return true;
}

bool FL_ExportDrawing::ExportDrawing(flaFrame& frame, unsigned int& depth, UT_String const& name,
                                     AS_DopeSheetDrawingObj* drawing, flaMatrix* placement,
                                     unsigned int costCode, flaColorXForm const& colour, int clipCount,
                                     float tolerance, bool merge)
{
    auto* const vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    // A drawing of text alone still has something to show.
    if (!vector || (!vector->HasAnyLayer() && !vector->GetBottomTextNode()))
        return false;
    flaGeometry* shape = nullptr;
    double f = 1.0;
    FL_ExportDrawingKey const key = FL_ExportDrawingKey::buildKey(drawing, m_interface.get());
    auto const cached = m_drawings.find(key);
    if (cached != m_drawings.end())
    {
        shape = cached->second;
        auto const known = m_scales.find(drawing);
        f = known != m_scales.end() ? known->second : 1.0;
    }
    else if (vector->HasAnyLayer())
    {
        auto made = std::make_unique<flaGeometry>(m_movie.GetNewCharacterId());
        m_costCode = m_reporter.AddItem(name, costCode);
        made->SetCostCode(m_costCode);
        int width = 0;
        int height = 0;
        m_movie.GetFrameSize(width, height);
        double const s = std::fabs(tolerance) > 0.0f ? std::fabs(tolerance) : 1.0;
        // The export works on a copy: the optimiser's merge changes the drawing.
        GR_VectorDrawingObj* copy = nullptr;
        DB_CopyObject(static_cast<GR_VectorDrawingObj const*>(vector), copy, nullptr, AS_DopeSheetId(-1));
        std::unique_ptr<GR_VectorDrawingObj> const owned(copy);
        if (!copy)
            return false;
        m_optimizer->SetCurrentDrawing(copy, s);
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
        // A deformed drawing is written as the interface prepares it; one the bones leave alone (or that
        // cannot be prepared) as it is.
        GR_VectorDrawingObj* exported = copy;
        m_writeTransformed = false;
        if (m_interface)
        {
            m_transformedShrink = 1.0 / f;
            GR_Matrix2x3 m = GR_Matrix2x3::CreateScale(GR_Vector2d(m_transformedShrink, m_transformedShrink));
            if (m_interface->initWithDrawing(copy, m))
                if (GR_VectorDrawingObj* prepared = m_interface->getSoftRenderVectorDrawing())
                {
                    exported = prepared;
                    m_writeTransformed = true;
                }
        }
        if (!m_writeTransformed)
            m_optimizer->Merge(merge);
        bool any = false;
        for (GR_Layer const* layer : exported->GetLayers())
        {
            // A layer a merge emptied would still cost a style change.
            if (layer->GetStrokeCount() == 0)
                continue;
            any = ExportLayer(*made, *layer) || any;
            if (m_failed)
                break;
        }
        m_writeTransformed = false;
        m_costCode = 0;
        // A texture whose bitmap could not be added abandons the shape: later exposures place nothing.
        if (m_failed)
        {
            m_drawings[key] = nullptr;
            return false;
        }
        if (any)
        {
            shape = made.get();
            m_movie.AddNewCharacter(made.release());
        }
        m_drawings[key] = shape;
    }

    // The texts, bottom first; those made for an earlier exposure are placed again.
    std::vector<std::pair<flaTextGeometry*, flaMatrix>> texts;
    for (GR_TextNode const* node = vector->GetBottomTextNode(); node; node = node->GetNextTextNode())
        if (GR_TextLayer const* layer = node->GetTextLayer())
            if (!ExportText(*layer, name, costCode, texts))
                return false;
    if (!shape && texts.empty())
        return false;

    flaMatrix const given = placement ? *placement : flaMatrix();
    flaMatrix placed = given;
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
    auto place = [&](flaCharacter* character, flaMatrix const& matrix)
    {
        flaCharacterInfo info(character, static_cast<int>(depth), matrix, -1);
        info.SetColorTransform(colour);
        if (clipCount != 0)
            info.clipDepth = static_cast<int>(depth) + clipCount - 1;
        frame.PlaceNewCharacterInFrame(info);
        ++depth;
    };
    if (shape)
        place(shape, placed);
    // Texts are never shrunk: they take the drawing's placement as it is given.
    for (auto const& [text, matrix] : texts)
    {
        flaMatrix combined;
        combined.Multiply(matrix, given);
        place(text, combined);
    }
    return true;
}
