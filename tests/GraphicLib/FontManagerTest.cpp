// The font list, metrics, advances, kerning and outlines, read from the real DejaVu Sans file through the
// GUI library's font engine. DejaVu Sans has 2048 design units to the em, so outline units (4608 to the em)
// are design units times 2.25 exactly.

#include "FontManager.h"
#include "TextTestSupport.h"

#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace font_manager_test
{

namespace
{

using Element = FontManager::OutlineElement;

constexpr double kScale = 2.25;

class FontManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(texttest::Application(), nullptr) << "another test made a console application first";
        m_font = texttest::TestFontIndex();
        ASSERT_GE(m_font, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
    }

    FontManager::Outline OutlineOf(unsigned short code, FontManager::FontStyle_ style = FontManager::eRegular)
    {
        FontManager::OutlineIterator begin, end;
        EXPECT_EQ(FontManager::getChar(unsigned(m_font), style, code, begin, end), FontManager::kNoError);
        return FontManager::Outline(begin, end);
    }

    unsigned int m_font = 0;
};

// Contours of an outline, each from its move to before the next move.
std::vector<FontManager::Outline> Contours(FontManager::Outline const& outline)
{
    std::vector<FontManager::Outline> contours;
    for (Element const& e : outline)
    {
        if (e.kind == Element::MoveTo)
            contours.emplace_back();
        if (!contours.empty())
            contours.back().push_back(e);
    }
    return contours;
}

// The contour's area with its curves sampled finely; positive counter-clockwise.
double AreaOf(FontManager::Outline const& contour)
{
    std::vector<GR_Point2d> polygon;
    GR_Point2d from = contour.front().points[0];
    for (Element const& e : contour)
    {
        int const steps = e.kind == Element::QuadTo || e.kind == Element::CubicTo ? 32 : 1;
        for (int k = 1; k <= steps; ++k)
        {
            double const t = double(k) / steps, u = 1 - t;
            if (e.kind == Element::QuadTo)
                polygon.emplace_back(u * u * from.x + 2 * u * t * e.points[0].x + t * t * e.points[1].x,
                                     u * u * from.y + 2 * u * t * e.points[0].y + t * t * e.points[1].y);
            else if (e.kind == Element::CubicTo)
                polygon.emplace_back(u * u * u * from.x + 3 * u * u * t * e.points[0].x +
                                         3 * u * t * t * e.points[1].x + t * t * t * e.points[2].x,
                                     u * u * u * from.y + 3 * u * u * t * e.points[0].y +
                                         3 * u * t * t * e.points[1].y + t * t * t * e.points[2].y);
            else
                polygon.push_back(e.points[0]);
        }
        from = e.End();
    }
    double area = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i)
    {
        GR_Point2d const& a = polygon[i];
        GR_Point2d const& b = polygon[(i + 1) % polygon.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2;
}

TEST_F(FontManagerTest, ListHasTheTestFamilyWithItsFourFacesAndNamesByPosition)
{
    FontManager::FontList const* fonts = nullptr;
    ASSERT_EQ(FontManager::getAvailableFonts(fonts), FontManager::kNoError);
    ASSERT_NE(fonts, nullptr);
    ASSERT_LT(m_font, fonts->size());
    EXPECT_EQ((*fonts)[m_font].first, UT_String("DejaVu Sans"));
    // Book, Bold, Oblique (serving as italic) and Bold Oblique.
    EXPECT_EQ((*fonts)[m_font].second, 15U);

    EXPECT_EQ(FontManager::getFontCount(), fonts->size());
    for (unsigned int i = 0; i < fonts->size(); ++i)
    {
        UT_String name;
        ASSERT_EQ(FontManager::getFontName(i, name), FontManager::kNoError);
        EXPECT_EQ(name, (*fonts)[i].first);
    }
    // A second call gives the same list.
    FontManager::FontList const* again = nullptr;
    FontManager::getAvailableFonts(again);
    EXPECT_EQ(again, fonts);
}

TEST_F(FontManagerTest, UnknownIndexOrStyleFailsAndLeavesOutputsAlone)
{
    unsigned int const beyond = FontManager::getFontCount() + 5;
    UT_String name("unchanged");
    EXPECT_EQ(FontManager::getFontName(beyond, name), FontManager::kNoSuchFont);
    EXPECT_EQ(name, UT_String("unchanged"));

    FontManager::SizeMetrics const* size = nullptr;
    FontManager::GenMetrix const* gen = nullptr;
    EXPECT_EQ(FontManager::getFontInfo(beyond, FontManager::eRegular, size, gen), FontManager::kNoSuchFont);
    EXPECT_EQ(FontManager::getFontInfo(m_font, FontManager::FontStyle_(3), size, gen),
              FontManager::kBadStyle);
    EXPECT_EQ(FontManager::getFontInfo(m_font, FontManager::FontStyle_(0), size, gen),
              FontManager::kBadStyle);
    EXPECT_EQ(size, nullptr);
    EXPECT_EQ(gen, nullptr);

    FontManager::GlyphInfo info;
    info.advance = 77;
    EXPECT_EQ(FontManager::getGlyphInfo(beyond, FontManager::eRegular, 'A', info), FontManager::kNoSuchFont);
    EXPECT_EQ(info.advance, 77);
    int x = 5, y = 6;
    EXPECT_EQ(FontManager::getKerning(beyond, FontManager::eRegular, 'A', 'V', 12, x, y),
              FontManager::kNoSuchFont);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
    FontManager::OutlineIterator begin, end;
    EXPECT_EQ(FontManager::getChar(beyond, FontManager::eRegular, 'A', begin, end), FontManager::kNoSuchFont);
    FontManager::FontStyle_ style = FontManager::eBold;
    EXPECT_EQ(FontManager::fixFontStyle(beyond, style), FontManager::kNoSuchFont);
    EXPECT_EQ(style, FontManager::eBold);
}

TEST_F(FontManagerTest, MetricsGiveTheEmAndTheScalesBackToDesignUnits)
{
    FontManager::SizeMetrics const* size = nullptr;
    FontManager::GenMetrix const* gen = nullptr;
    ASSERT_EQ(FontManager::getFontInfo(m_font, FontManager::eRegular, size, gen), FontManager::kNoError);
    EXPECT_EQ(size->emSize, 2048);
    EXPECT_EQ(size->ascent, 1901);
    EXPECT_EQ(size->descent, 483);
    EXPECT_EQ(size->leading, 0);
    // 1.125 in 16.16: half an outline unit over 1.125 is one design unit.
    EXPECT_EQ(gen->xScale, 73728);
    EXPECT_EQ(gen->yScale, 73728);
    EXPECT_DOUBLE_EQ(gen->ascent, 1901 * kScale);
    EXPECT_DOUBLE_EQ(gen->descent, 483 * kScale);
    EXPECT_DOUBLE_EQ(gen->leading, 0.0);

    // The same records on the next call.
    FontManager::SizeMetrics const* size2 = nullptr;
    FontManager::GenMetrix const* gen2 = nullptr;
    FontManager::getFontInfo(m_font, FontManager::eRegular, size2, gen2);
    EXPECT_EQ(size2, size);
    EXPECT_EQ(gen2, gen);
}

TEST_F(FontManagerTest, AdvancesAreInOutlineUnitsAndMissingCodesUseTheMissingGlyph)
{
    struct Case
    {
        unsigned short code;
        int designAdvance;
    };
    for (Case const& c : {Case{'A', 1401}, Case{'V', 1401}, Case{'T', 1251}, Case{' ', 651}, Case{'i', 569}})
    {
        FontManager::GlyphInfo info;
        ASSERT_EQ(FontManager::getGlyphInfo(m_font, FontManager::eRegular, c.code, info),
                  FontManager::kNoError);
        EXPECT_EQ(info.advance, int(std::lround(c.designAdvance * kScale))) << char(c.code);
        EXPECT_TRUE(info.present) << char(c.code);
    }
    // A CJK ideograph is not in DejaVu Sans.
    FontManager::GlyphInfo missing;
    ASSERT_EQ(FontManager::getGlyphInfo(m_font, FontManager::eRegular, 0x4E00, missing),
              FontManager::kNoError);
    EXPECT_FALSE(missing.present);
    EXPECT_GT(missing.advance, 0);
    EXPECT_FALSE(OutlineOf(0x4E00).empty());

    // Bold is wider.
    FontManager::GlyphInfo regular, bold;
    FontManager::getGlyphInfo(m_font, FontManager::eRegular, 'a', regular);
    FontManager::getGlyphInfo(m_font, FontManager::eBold, 'a', bold);
    EXPECT_GT(bold.advance, regular.advance);
}

TEST_F(FontManagerTest, KerningOfPairs)
{
    struct Case
    {
        unsigned short previous;
        unsigned short code;
        int expected;
    };
    // DejaVu Sans kerns "AV" by -131 and "To" by -348 design units; "oo" not at all.
    for (Case const& c :
         {Case{'A', 'V', int(std::lround(-131 * kScale))}, Case{'T', 'o', int(std::lround(-348 * kScale))},
          Case{'o', 'o', 0}, Case{0, 'V', 0}})
    {
        int x = 99, y = 99;
        ASSERT_EQ(FontManager::getKerning(m_font, FontManager::eRegular, c.previous, c.code, 36, x, y),
                  FontManager::kNoError);
        EXPECT_EQ(x, c.expected) << c.previous << " " << c.code;
        EXPECT_EQ(y, 0);
    }
    // The answer does not depend on the size.
    int x12 = 0, x96 = 0, y = 0;
    FontManager::getKerning(m_font, FontManager::eRegular, 'A', 'V', 12, x12, y);
    FontManager::getKerning(m_font, FontManager::eRegular, 'A', 'V', 96, x96, y);
    EXPECT_EQ(x12, x96);
}

TEST_F(FontManagerTest, OutlinesAreClosedQuadraticContoursWithTheFillOnTheLeft)
{
    // 'l' is one rectangle, 'o' a ring, 'B' an outline with two holes.
    struct Case
    {
        unsigned short code;
        int outer;
        int holes;
    };
    for (Case const& c :
         {Case{'l', 1, 0}, Case{'o', 1, 1}, Case{'B', 1, 2}, Case{'8', 1, 2}, Case{'i', 2, 0}})
    {
        FontManager::Outline const outline = OutlineOf(c.code);
        std::vector<FontManager::Outline> const contours = Contours(outline);
        ASSERT_EQ(int(contours.size()), c.outer + c.holes) << char(c.code);
        ASSERT_EQ(outline.front().kind, Element::MoveTo);
        int outer = 0, holes = 0;
        for (FontManager::Outline const& contour : contours)
        {
            EXPECT_EQ(contour.back().End(), contour.front().points[0])
                << "contour not closed in " << char(c.code);
            for (std::size_t i = 1; i < contour.size(); ++i)
            {
                // TrueType outlines have no cubic pieces, and no piece stays in place.
                EXPECT_TRUE(contour[i].kind == Element::LineTo || contour[i].kind == Element::QuadTo);
                EXPECT_FALSE(contour[i].End() == contour[i - 1].End());
            }
            (AreaOf(contour) > 0 ? outer : holes) += 1;
        }
        EXPECT_EQ(outer, c.outer) << char(c.code);
        EXPECT_EQ(holes, c.holes) << char(c.code);
    }
}

TEST_F(FontManagerTest, OutlineMatchesTheFontEnginesShape)
{
    QRawFont const raw(QString::fromUtf8(texttest::TestFontPath()), 2048, QFont::PreferNoHinting);
    ASSERT_TRUE(raw.isValid());
    for (unsigned short code : {u'o', u'B', u'g', u'&'})
    {
        quint32 const glyph = raw.glyphIndexesForString(QString(QChar(code))).front();
        QPainterPath const reference = raw.pathForGlyph(glyph);

        // The same region: same box, same total area (holes subtract), same on-curve points.
        FontManager::Outline const outline = OutlineOf(code);
        double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9, area = 0;
        std::set<std::pair<double, double>> ends;
        for (Element const& e : outline)
        {
            GR_Point2d const p = e.End();
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            ends.emplace(p.x / kScale, -p.y / kScale);
        }
        for (FontManager::Outline const& contour : Contours(outline))
            area += AreaOf(contour);

        std::set<std::pair<double, double>> referenceEnds;
        for (int i = 0; i < reference.elementCount(); ++i)
        {
            QPainterPath::Element const e = reference.elementAt(i);
            bool const endPoint = e.type != QPainterPath::CurveToElement &&
                                  (i + 1 == reference.elementCount() ||
                                   reference.elementAt(i + 1).type != QPainterPath::CurveToDataElement);
            if (endPoint)
                referenceEnds.emplace(e.x, e.y);
        }
        EXPECT_EQ(ends, referenceEnds) << char(code);

        QRectF const box = reference.controlPointRect();
        EXPECT_NEAR(minX, box.left() * kScale, 1e-6) << char(code);
        EXPECT_NEAR(maxX, box.right() * kScale, 1e-6) << char(code);
        EXPECT_NEAR(maxY, -box.top() * kScale, 1e-6) << char(code);
        EXPECT_NEAR(minY, -box.bottom() * kScale, 1e-6) << char(code);

        // The engine fills by winding; sampling its fill gives the area within a percent.
        QRectF const bounds = reference.boundingRect();
        int inside = 0, samples = 0;
        for (double y = bounds.top() + 2; y < bounds.bottom(); y += 4)
            for (double x = bounds.left() + 2; x < bounds.right(); x += 4, ++samples)
                inside += reference.contains(QPointF(x, y)) ? 1 : 0;
        double const sampledArea = inside * 16.0 * kScale * kScale;
        EXPECT_NEAR(area, sampledArea, 0.01 * sampledArea) << char(code);
    }
}

TEST_F(FontManagerTest, OutlinesStayPutAndDifferByStyle)
{
    FontManager::OutlineIterator b1, e1, b2, e2;
    FontManager::getChar(m_font, FontManager::eRegular, 'R', b1, e1);
    FontManager::getChar(m_font, FontManager::eRegular, 'R', b2, e2);
    EXPECT_TRUE(b1 == b2);
    EXPECT_TRUE(e1 == e2);

    FontManager::Outline const italic = OutlineOf('l', FontManager::eItalic);
    FontManager::Outline const upright = OutlineOf('l');
    // The oblique stem leans: its top lies further right than its bottom.
    auto topX = [](FontManager::Outline const& o)
    {
        return std::max_element(o.begin(), o.end(),
                                [](Element const& a, Element const& b) { return a.End().y < b.End().y; })
            ->End()
            .x;
    };
    auto bottomX = [](FontManager::Outline const& o)
    {
        return std::min_element(o.begin(), o.end(),
                                [](Element const& a, Element const& b) { return a.End().y < b.End().y; })
            ->End()
            .x;
    };
    EXPECT_NEAR(topX(upright), bottomX(upright), 200.0 * kScale);
    EXPECT_GT(topX(italic) - bottomX(italic), 100.0);

    // A space has no contour.
    EXPECT_TRUE(OutlineOf(' ').empty());
}

TEST_F(FontManagerTest, AddedFontsAppendAndMissingFacesAreReplaced)
{
    unsigned int const count = FontManager::getFontCount();
    unsigned int const regularOnly = FontManager::addFont(UT_String("Zorvane Missing Regular"), 4);
    unsigned int const boldAndRegular = FontManager::addFont(UT_String("Zorvane Missing Bold"), 1 | 4);
    unsigned int const italicAndRegular = FontManager::addFont(UT_String("Zorvane Missing Italic"), 2 | 4);
    unsigned int const boldOnly = FontManager::addFont(UT_String("Zorvane Missing Heavy"), 1);
    unsigned int const all = FontManager::addFont(UT_String("Zorvane Missing All"), 15);
    EXPECT_EQ(regularOnly, count);
    EXPECT_EQ(all, count + 4);
    EXPECT_EQ(FontManager::getFontCount(), count + 5);
    UT_String name;
    ASSERT_EQ(FontManager::getFontName(boldOnly, name), FontManager::kNoError);
    EXPECT_EQ(name, UT_String("Zorvane Missing Heavy"));

    struct Case
    {
        unsigned int font;
        FontManager::FontStyle_ asked;
        FontManager::FontStyle_ given;
        int answer;
    };
    using FM = FontManager;
    Case const cases[] = {
        {regularOnly, FM::eRegular, FM::eRegular, FM::kNoError},
        {regularOnly, FM::eBold, FM::eRegular, FM::kStyleReplaced},
        {regularOnly, FM::eBoldItalic, FM::eRegular, FM::kStyleReplaced},
        {boldAndRegular, FM::eBoldItalic, FM::eBold, FM::kStyleReplaced},
        {boldAndRegular, FM::eItalic, FM::eRegular, FM::kStyleReplaced},
        {italicAndRegular, FM::eBoldItalic, FM::eItalic, FM::kStyleReplaced},
        {italicAndRegular, FM::eBold, FM::eRegular, FM::kStyleReplaced},
        {boldOnly, FM::eRegular, FM::eBold, FM::kStyleReplaced},
        {boldOnly, FM::eItalic, FM::eBold, FM::kStyleReplaced},
        {all, FM::eBoldItalic, FM::eBoldItalic, FM::kNoError},
        {m_font, FM::eItalic, FM::eItalic, FM::kNoError},
    };
    for (Case const& c : cases)
    {
        FontManager::FontStyle_ style = c.asked;
        EXPECT_EQ(FontManager::fixFontStyle(c.font, style), c.answer) << c.font << " " << c.asked;
        EXPECT_EQ(style, c.given) << c.font << " " << c.asked;
    }
    FontManager::FontStyle_ bad = FontManager::FontStyle_(6);
    EXPECT_EQ(FontManager::fixFontStyle(all, bad), FontManager::kBadStyle);

    // A family the machine lacks is set in the engine's substitute.
    FontManager::SizeMetrics const* size = nullptr;
    FontManager::GenMetrix const* gen = nullptr;
    EXPECT_EQ(FontManager::getFontInfo(all, FontManager::eRegular, size, gen), FontManager::kNoError);
    ASSERT_NE(size, nullptr);
    EXPECT_GT(size->emSize, 0);
    FontManager::OutlineIterator begin, end;
    ASSERT_EQ(FontManager::getChar(all, FontManager::eRegular, 'x', begin, end), FontManager::kNoError);
    EXPECT_NE(begin, end);
}

TEST(FontManagerStyleTest, BoldAndItalicFlagsPickTheFace)
{
    EXPECT_EQ(FontManager::styleOf(false, false), FontManager::eRegular);
    EXPECT_EQ(FontManager::styleOf(true, false), FontManager::eBold);
    EXPECT_EQ(FontManager::styleOf(false, true), FontManager::eItalic);
    EXPECT_EQ(FontManager::styleOf(true, true), FontManager::eBoldItalic);
}

} // namespace

} // namespace font_manager_test
