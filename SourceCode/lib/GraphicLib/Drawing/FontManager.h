#pragma once
// The fonts text layers are set in. A font is named by its index, its position in the list of available
// font families; the list is built once per run (the families the font database knows, in its order) and
// only grows afterwards, through addFont, so indexes stay valid while the program runs. A project keeps the
// names of the fonts it uses and maps its stored indexes onto this list when it is read.
//
// Every query answers 0 (kNoError) on success and a negative error code otherwise, leaving its outputs
// alone on failure. Fonts are read through the GUI library's font engine, so the queries fail with
// kNoFontSystem while no GUI application object exists.
//
// Units. Outlines, advances, kerning and line metrics are given in outline units, 4608 to the em: a glyph
// set at s points spans s * GR_TextLayer::dFontScaleFactor world units per outline unit. The general
// metrics also carry the scales that take outline units back to the font's own design units: half an
// outline coordinate divided by the scale (16.16 fixed point) is in design units, whose em is the em size
// of the size metrics.
//
// Outlines. getChar gives a glyph's contours as the font engine decomposes them, one element per move,
// line, quadratic or cubic piece, in outline units with y up. Every contour starts with a move, ends where
// it started, and runs with the filled area on its left: outer contours counter-clockwise, holes
// clockwise, whatever the font's own convention. A code the font lacks gets the font's missing-glyph shape.

#include "GR_Point2d.h"
#include "UT_String.h"

#include <cstdint>
#include <utility>
#include <vector>

class FontManager
{
public:
    // A face of a family; the values are also the bits of a family's style mask.
    enum FontStyle_ : unsigned int
    {
        eBold = 1,
        eItalic = 2,
        eRegular = 4,
        eBoldItalic = 8
    };

    enum Error : int
    {
        kNoError = 0,
        // The index names no font of the list.
        kNoSuchFont = -1,
        // The style is not one of the four faces.
        kBadStyle = -2,
        // No GUI application object: fonts cannot be read.
        kNoFontSystem = -3,
        // The font engine could not open the face.
        kNoFace = -4
    };

    // fixFontStyle's answer when it replaced the style.
    static constexpr int kStyleReplaced = 1;

    // Outline units per em.
    static constexpr int kOutlineUnitsPerEm = 4608;

    using FontList = std::vector<std::pair<UT_String, unsigned int>>;

    // Line metrics of a face in its design units.
    struct SizeMetrics
    {
        // Design units per em.
        std::uint16_t emSize = 0;
        std::int16_t ascent = 0;
        std::int16_t descent = 0;
        std::int16_t leading = 0;
    };

    // Metrics of a face in outline units, after the two design-unit scales.
    struct GenMetrix
    {
        // 16.16 fixed point: design unit = outline unit * 0.5 / scale.
        std::int32_t xScale = 0;
        std::int32_t yScale = 0;
        // Height above and depth below the baseline (both positive) and the gap between lines.
        double ascent = 0.0;
        double descent = 0.0;
        double leading = 0.0;
    };

    struct GlyphInfo
    {
        // Pen advance in outline units.
        int advance = 0;
        // Whether the font has a glyph of its own for the code (otherwise the missing-glyph shape is used).
        bool present = false;
    };

    struct OutlineElement
    {
        enum Kind : int
        {
            MoveTo = 0,
            LineTo = 1,
            QuadTo = 2,
            CubicTo = 3
        };
        Kind kind = MoveTo;
        // MoveTo, LineTo: the point reached. QuadTo: control, end. CubicTo: two controls, end.
        GR_Point2d points[3];

        GR_Point2d const& End() const { return points[kind == QuadTo ? 1 : kind == CubicTo ? 2 : 0]; }
    };
    using Outline = std::vector<OutlineElement>;
    using OutlineIterator = Outline::const_iterator;

    // Walks an outline into a Bezier path, each point placed by `place`: a move-to first calls `flush` (which
    // takes the contour so far and clears the path), then starts the next contour; the controls of
    // quadratic and cubic pieces go in as off-curve points. The last contour stays in the path.
    template <class Path, class Place, class Flush>
    static void AppendOutline(OutlineIterator begin, OutlineIterator end, Path& path, Place const& place,
                              Flush const& flush)
    {
        for (auto e = begin; e != end; ++e)
        {
            switch (e->kind)
            {
            case OutlineElement::MoveTo:
                flush();
                path.Append(place(e->points[0]), true);
                break;
            case OutlineElement::LineTo:
                path.Append(place(e->points[0]), true);
                break;
            case OutlineElement::QuadTo:
                path.Append(place(e->points[0]), false);
                path.Append(place(e->points[1]), true);
                break;
            case OutlineElement::CubicTo:
                path.Append(place(e->points[0]), false);
                path.Append(place(e->points[1]), false);
                path.Append(place(e->points[2]), true);
                break;
            }
        }
    }

    // The families (name, style mask) in index order. The list lives as long as the program.
    static int getAvailableFonts(FontList const*& fonts);
    // Appends a family that the machine may lack (a project's font) with the given style mask and answers
    // its index. Its faces are the font engine's substitutes while the family is missing.
    static unsigned int addFont(UT_String const& name, unsigned int flags);
    // The number of fonts of the list (0 without a font system).
    static unsigned int getFontCount();

    static int getFontName(unsigned int index, UT_String& name);
    // The metrics records live as long as the GUI application.
    static int getFontInfo(unsigned int index, FontStyle_ style, SizeMetrics const*& sizeMetrics,
                           GenMetrix const*& genMetrics);
    static int getGlyphInfo(unsigned int index, FontStyle_ style, unsigned short code, GlyphInfo& info);
    // The correction of the pen advance between two codes, in outline units (y is always 0). Kerning scales
    // with the font size, so the size does not change the answer. No previous code (0) gives no kerning.
    static int getKerning(unsigned int index, FontStyle_ style, unsigned short previous, unsigned short code,
                          unsigned int size, int& x, int& y);
    // The glyph's outline; the range stays valid as long as the GUI application.
    static int getChar(unsigned int index, FontStyle_ style, unsigned short code, OutlineIterator& begin,
                       OutlineIterator& end);
    // A style the family lacks is replaced by the nearest face it has (weight kept before slant): answers
    // kStyleReplaced then, kNoError when the family has the style.
    static int fixFontStyle(unsigned int index, FontStyle_& style);

    // The style of the bold and italic flags.
    static FontStyle_ styleOf(bool bold, bool italic);
};
