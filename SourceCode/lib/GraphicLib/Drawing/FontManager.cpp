#include "FontManager.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{

struct Glyph
{
    FontManager::GlyphInfo info;
    FontManager::Outline outline;
};

struct Face
{
    QRawFont raw;
    // Outline units per design unit.
    double scale = 1.0;
    FontManager::SizeMetrics sizeMetrics;
    FontManager::GenMetrix genMetrics;
    std::map<unsigned short, Glyph> glyphs;
    std::map<std::uint32_t, int> kerning;
};

struct State
{
    bool listBuilt = false;
    FontManager::FontList fonts;
    std::map<std::pair<unsigned int, unsigned int>, std::unique_ptr<Face>> faces;
    bool releaseRegistered = false;
};

State& TheState()
{
    // Never destroyed: the GUI application may outlive static objects and releases the faces itself.
    static State* const state = new State;
    return *state;
}

// The faces hold font-engine objects, which must go before the GUI application that made them.
void ReleaseFaces()
{
    TheState().faces.clear();
    TheState().releaseRegistered = false;
}

bool HasFontSystem()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Weights from demi-bold up read as bold faces.
constexpr int kBoldWeight = 600;

unsigned int StyleMaskOf(QString const& family)
{
    unsigned int mask = 0;
    for (QString const& styleName : QFontDatabase::styles(family))
    {
        QFont const font = QFontDatabase::font(family, styleName, 12);
        bool const bold = font.weight() >= kBoldWeight;
        // Oblique faces serve as italics.
        bool const italic = font.style() != QFont::StyleNormal;
        mask |= FontManager::styleOf(bold, italic);
    }
    return mask ? mask : unsigned(FontManager::eRegular);
}

void BuildList(State& state)
{
    if (state.listBuilt || !HasFontSystem())
        return;
    state.listBuilt = true;
    // Fonts the project registered before the machine's list was read stay after it.
    FontManager::FontList added = std::move(state.fonts);
    state.fonts.clear();
    for (QString const& family : QFontDatabase::families())
    {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        state.fonts.emplace_back(UT_String(family), StyleMaskOf(family));
    }
    state.fonts.insert(state.fonts.end(), added.begin(), added.end());
}

bool IsStyle(unsigned int style)
{
    return style == FontManager::eBold || style == FontManager::eItalic || style == FontManager::eRegular ||
           style == FontManager::eBoldItalic;
}

std::int16_t Clamp16(double v)
{
    return std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
}

// The listed font at the index, the list read first.
int FindFont(unsigned int index, FontManager::FontList::value_type const*& font)
{
    State& state = TheState();
    BuildList(state);
    if (!state.listBuilt)
        return FontManager::kNoFontSystem;
    if (index >= state.fonts.size())
        return FontManager::kNoSuchFont;
    font = &state.fonts[index];
    return FontManager::kNoError;
}

// The same for one of its four faces.
int FindFont(unsigned int index, unsigned int style, FontManager::FontList::value_type const*& font)
{
    int const error = FindFont(index, font);
    if (error != FontManager::kNoError)
        return error;
    return IsStyle(style) ? FontManager::kNoError : FontManager::kBadStyle;
}

// The face of a listed font, opened on first use.
int FindFace(unsigned int index, unsigned int style, Face*& face)
{
    // A list read earlier does not make the engine available again.
    if (!HasFontSystem())
        return FontManager::kNoFontSystem;
    FontManager::FontList::value_type const* listed = nullptr;
    if (int const error = FindFont(index, style, listed); error != FontManager::kNoError)
        return error;
    State& state = TheState();
    auto const key = std::make_pair(index, style);
    auto found = state.faces.find(key);
    if (found != state.faces.end())
    {
        face = found->second.get();
        return face ? FontManager::kNoError : FontManager::kNoFace;
    }

    QFont font(listed->first.ToQString());
    bool const bold = style == FontManager::eBold || style == FontManager::eBoldItalic;
    bool const italic = style == FontManager::eItalic || style == FontManager::eBoldItalic;
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
    font.setStretch(QFont::Unstretched);
    // Outlines and metrics as designed: no grid fitting.
    font.setHintingPreference(QFont::PreferNoHinting);
    QRawFont raw = QRawFont::fromFont(font);
    double const em = raw.isValid() ? raw.unitsPerEm() : 0.0;
    if (!raw.isValid() || !(em >= 1.0 && em <= 65535.0))
    {
        state.faces[key] = nullptr;
        return FontManager::kNoFace;
    }
    // At one pixel per design unit the engine's coordinates are design units.
    raw.setPixelSize(em);

    if (!state.releaseRegistered)
    {
        qAddPostRoutine(&ReleaseFaces);
        state.releaseRegistered = true;
    }
    auto made = std::make_unique<Face>();
    made->raw = raw;
    made->scale = FontManager::kOutlineUnitsPerEm / em;
    made->sizeMetrics.emSize = std::uint16_t(em);
    made->sizeMetrics.ascent = Clamp16(raw.ascent());
    made->sizeMetrics.descent = Clamp16(raw.descent());
    made->sizeMetrics.leading = Clamp16(raw.leading());
    // Half the outline units per design unit, in 16.16.
    std::int32_t const fixedScale = std::int32_t(std::lround(65536.0 * 0.5 * made->scale));
    made->genMetrics.xScale = fixedScale;
    made->genMetrics.yScale = fixedScale;
    made->genMetrics.ascent = raw.ascent() * made->scale;
    made->genMetrics.descent = raw.descent() * made->scale;
    made->genMetrics.leading = raw.leading() * made->scale;
    face = made.get();
    state.faces[key] = std::move(made);
    return FontManager::kNoError;
}

quint32 GlyphIndexOf(Face const& face, unsigned short code)
{
    QChar const unit(code);
    QList<quint32> const indexes = face.raw.glyphIndexesForString(QString(&unit, 1));
    return indexes.isEmpty() ? 0 : indexes.front();
}

// --- outlines ---

using Element = FontManager::OutlineElement;
using Contour = std::vector<Element>;

GR_Point2d StartOfElement(Contour const& contour, std::size_t i)
{
    return i == 0 ? contour[0].points[0] : contour[i - 1].End();
}

// The contour as a polygon, curves sampled, for orientation and nesting tests.
std::vector<GR_Point2d> Flatten(Contour const& contour)
{
    constexpr int kSteps = 8;
    std::vector<GR_Point2d> polygon;
    for (std::size_t i = 0; i < contour.size(); ++i)
    {
        Element const& e = contour[i];
        GR_Point2d const p0 = StartOfElement(contour, i);
        switch (e.kind)
        {
        case Element::MoveTo:
        case Element::LineTo:
            polygon.push_back(e.points[0]);
            break;
        case Element::QuadTo:
            for (int k = 1; k <= kSteps; ++k)
            {
                double const t = double(k) / kSteps, u = 1.0 - t;
                polygon.emplace_back(u * u * p0.x + 2 * u * t * e.points[0].x + t * t * e.points[1].x,
                                     u * u * p0.y + 2 * u * t * e.points[0].y + t * t * e.points[1].y);
            }
            break;
        case Element::CubicTo:
            for (int k = 1; k <= kSteps; ++k)
            {
                double const t = double(k) / kSteps, u = 1.0 - t;
                double const a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                polygon.emplace_back(a * p0.x + b * e.points[0].x + c * e.points[1].x + d * e.points[2].x,
                                     a * p0.y + b * e.points[0].y + c * e.points[1].y + d * e.points[2].y);
            }
            break;
        }
    }
    return polygon;
}

double SignedArea(std::vector<GR_Point2d> const& polygon)
{
    double area = 0.0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i)
    {
        GR_Point2d const& a = polygon[i];
        GR_Point2d const& b = polygon[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    return 0.5 * area;
}

bool Contains(std::vector<GR_Point2d> const& polygon, GR_Point2d const& p)
{
    bool inside = false;
    for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++)
    {
        GR_Point2d const& a = polygon[i];
        GR_Point2d const& b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The same contour walked the other way round, from the same start.
Contour Reversed(Contour const& contour)
{
    Contour out;
    out.reserve(contour.size());
    Element move;
    move.kind = Element::MoveTo;
    move.points[0] = contour.back().End();
    out.push_back(move);
    for (std::size_t i = contour.size() - 1; i >= 1; --i)
    {
        Element const& e = contour[i];
        Element r;
        r.kind = e.kind;
        GR_Point2d const start = StartOfElement(contour, i);
        switch (e.kind)
        {
        case Element::MoveTo:
        case Element::LineTo:
            r.points[0] = start;
            break;
        case Element::QuadTo:
            r.points[0] = e.points[0];
            r.points[1] = start;
            break;
        case Element::CubicTo:
            r.points[0] = e.points[1];
            r.points[1] = e.points[0];
            r.points[2] = start;
            break;
        }
        out.push_back(r);
    }
    return out;
}

// Outer contours (even nesting depth) counter-clockwise, holes clockwise.
void NormaliseOrientation(std::vector<Contour>& contours)
{
    std::vector<std::vector<GR_Point2d>> polygons;
    polygons.reserve(contours.size());
    for (Contour const& c : contours)
        polygons.push_back(Flatten(c));
    for (std::size_t i = 0; i < contours.size(); ++i)
    {
        double const area = SignedArea(polygons[i]);
        if (area == 0.0)
            continue;
        int depth = 0;
        GR_Point2d const probe = contours[i][0].points[0];
        for (std::size_t j = 0; j < contours.size(); ++j)
            if (j != i && Contains(polygons[j], probe))
                ++depth;
        bool const wantCounterClockwise = depth % 2 == 0;
        if ((area > 0.0) != wantCounterClockwise)
            contours[i] = Reversed(contours[i]);
    }
}

// Whether the cubic from p0 is a quadratic raised to degree 3 (the engine hands quadratic pieces over in
// that form); q receives the quadratic's control point.
bool IsRaisedQuadratic(GR_Point2d const& p0, GR_Point2d const& c1, GR_Point2d const& c2, GR_Point2d const& p3,
                       GR_Point2d& q)
{
    GR_Point2d const q1(1.5 * c1.x - 0.5 * p0.x, 1.5 * c1.y - 0.5 * p0.y);
    GR_Point2d const q2(1.5 * c2.x - 0.5 * p3.x, 1.5 * c2.y - 0.5 * p3.y);
    double const tolerance =
        1e-9 * std::max({1.0, std::abs(q1.x), std::abs(q1.y), std::abs(q2.x), std::abs(q2.y)});
    if (std::abs(q1.x - q2.x) > tolerance || std::abs(q1.y - q2.y) > tolerance)
        return false;
    q = GR_Point2d(0.5 * (q1.x + q2.x), 0.5 * (q1.y + q2.y));
    return true;
}

FontManager::Outline BuildOutline(Face const& face, quint32 glyphIndex)
{
    QPainterPath const path = face.raw.pathForGlyph(glyphIndex);
    double const s = face.scale;
    // The engine's y grows downwards.
    auto toOutline = [s](QPainterPath::Element const& e) { return GR_Point2d(e.x * s, -e.y * s); };

    std::vector<Contour> contours;
    auto closeContour = [&contours]()
    {
        if (contours.empty())
            return;
        Contour& c = contours.back();
        if (c.size() < 2)
        {
            contours.pop_back();
            return;
        }
        if (!(c.back().End() == c.front().points[0]))
        {
            Element line;
            line.kind = Element::LineTo;
            line.points[0] = c.front().points[0];
            c.push_back(line);
        }
    };

    for (int i = 0, n = path.elementCount(); i < n; ++i)
    {
        QPainterPath::Element const& e = path.elementAt(i);
        Element out;
        if (e.type == QPainterPath::MoveToElement)
        {
            closeContour();
            contours.emplace_back();
            out.kind = Element::MoveTo;
            out.points[0] = toOutline(e);
            contours.back().push_back(out);
            continue;
        }
        if (contours.empty())
            continue;
        Contour& c = contours.back();
        GR_Point2d const from = c.back().End();
        if (e.type == QPainterPath::LineToElement)
        {
            out.kind = Element::LineTo;
            out.points[0] = toOutline(e);
            // A line to where the pen already is draws nothing.
            if (out.points[0] == from)
                continue;
            c.push_back(out);
        }
        else if (e.type == QPainterPath::CurveToElement && i + 2 < n)
        {
            GR_Point2d const c1 = toOutline(e);
            GR_Point2d const c2 = toOutline(path.elementAt(i + 1));
            GR_Point2d const to = toOutline(path.elementAt(i + 2));
            i += 2;
            GR_Point2d q;
            if (IsRaisedQuadratic(from, c1, c2, to, q))
            {
                out.kind = Element::QuadTo;
                out.points[0] = q;
                out.points[1] = to;
            }
            else
            {
                out.kind = Element::CubicTo;
                out.points[0] = c1;
                out.points[1] = c2;
                out.points[2] = to;
            }
            c.push_back(out);
        }
    }
    closeContour();
    NormaliseOrientation(contours);

    FontManager::Outline outline;
    for (Contour const& c : contours)
        outline.insert(outline.end(), c.begin(), c.end());
    return outline;
}

Glyph& GlyphOf(Face& face, unsigned short code)
{
    auto found = face.glyphs.find(code);
    if (found != face.glyphs.end())
        return found->second;
    Glyph glyph;
    quint32 const index = GlyphIndexOf(face, code);
    glyph.info.present = index != 0;
    QList<QPointF> const advances =
        face.raw.advancesForGlyphIndexes(QList<quint32>{index}, QRawFont::UseDesignMetrics);
    glyph.info.advance = advances.isEmpty() ? 0 : int(std::lround(advances.front().x() * face.scale));
    glyph.outline = BuildOutline(face, index);
    return face.glyphs.emplace(code, std::move(glyph)).first->second;
}

} // namespace

FontManager::FontStyle_ FontManager::styleOf(bool bold, bool italic)
{
    static FontStyle_ const styles[4] = {eRegular, eBold, eItalic, eBoldItalic};
    return styles[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

int FontManager::getAvailableFonts(FontList const*& fonts)
{
    State& state = TheState();
    BuildList(state);
    if (!state.listBuilt)
        return kNoFontSystem;
    fonts = &state.fonts;
    return kNoError;
}

unsigned int FontManager::addFont(UT_String const& name, unsigned int flags)
{
    State& state = TheState();
    BuildList(state);
    state.fonts.emplace_back(name, flags);
    return unsigned(state.fonts.size() - 1);
}

unsigned int FontManager::getFontCount()
{
    State& state = TheState();
    BuildList(state);
    return state.listBuilt ? unsigned(state.fonts.size()) : 0U;
}

int FontManager::getFontName(unsigned int index, UT_String& name)
{
    FontList::value_type const* font = nullptr;
    int const error = FindFont(index, font);
    if (error != kNoError)
        return error;
    name = font->first;
    return kNoError;
}

int FontManager::getFontInfo(unsigned int index, FontStyle_ style, SizeMetrics const*& sizeMetrics,
                             GenMetrix const*& genMetrics)
{
    Face* face = nullptr;
    int const error = FindFace(index, style, face);
    if (error != kNoError)
        return error;
    sizeMetrics = &face->sizeMetrics;
    genMetrics = &face->genMetrics;
    return kNoError;
}

int FontManager::getGlyphInfo(unsigned int index, FontStyle_ style, unsigned short code, GlyphInfo& info)
{
    Face* face = nullptr;
    int const error = FindFace(index, style, face);
    if (error != kNoError)
        return error;
    info = GlyphOf(*face, code).info;
    return kNoError;
}

int FontManager::getKerning(unsigned int index, FontStyle_ style, unsigned short previous,
                            unsigned short code, unsigned int size, int& x, int& y)
{
    (void)size;
    Face* face = nullptr;
    int const error = FindFace(index, style, face);
    if (error != kNoError)
        return error;
    if (previous == 0)
    {
        x = 0;
        y = 0;
        return kNoError;
    }
    std::uint32_t const key = (std::uint32_t(previous) << 16) | code;
    auto found = face->kerning.find(key);
    if (found == face->kerning.end())
    {
        QList<quint32> const pair{GlyphIndexOf(*face, previous), GlyphIndexOf(*face, code)};
        QList<QPointF> const plain = face->raw.advancesForGlyphIndexes(pair, QRawFont::UseDesignMetrics);
        QList<QPointF> const kerned = face->raw.advancesForGlyphIndexes(
            pair, QRawFont::LayoutFlags(QRawFont::UseDesignMetrics | QRawFont::KernedAdvances));
        int value = 0;
        if (!plain.isEmpty() && !kerned.isEmpty())
            value = int(std::lround((kerned.front().x() - plain.front().x()) * face->scale));
        found = face->kerning.emplace(key, value).first;
    }
    x = found->second;
    y = 0;
    return kNoError;
}

int FontManager::getChar(unsigned int index, FontStyle_ style, unsigned short code, OutlineIterator& begin,
                         OutlineIterator& end)
{
    Face* face = nullptr;
    int const error = FindFace(index, style, face);
    if (error != kNoError)
        return error;
    Glyph const& glyph = GlyphOf(*face, code);
    begin = glyph.outline.begin();
    end = glyph.outline.end();
    return kNoError;
}

int FontManager::fixFontStyle(unsigned int index, FontStyle_& style)
{
    FontList::value_type const* font = nullptr;
    int const error = FindFont(index, style, font);
    if (error != kNoError)
        return error;
    unsigned int const mask = font->second;
    if (mask & style)
        return kNoError;
    // Nearest faces first: the weight matters more than the slant.
    static std::map<unsigned int, std::vector<FontStyle_>> const preferences = {
        {eRegular, {eItalic, eBold, eBoldItalic}},
        {eBold, {eBoldItalic, eRegular, eItalic}},
        {eItalic, {eRegular, eBoldItalic, eBold}},
        {eBoldItalic, {eBold, eItalic, eRegular}}};
    for (FontStyle_ candidate : preferences.at(style))
        if (mask & candidate)
        {
            style = candidate;
            return kStyleReplaced;
        }
    // A family without any face bit keeps what was asked; the engine substitutes.
    return kNoError;
}
