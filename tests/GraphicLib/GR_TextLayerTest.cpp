// Text layers set in DejaVu Sans: layout, caret, selection, edits, style runs, glyph drawings, fonts and the
// stream form. Expected positions come from the font file itself (read with the GUI library's raw font at
// one pixel per design unit), so a size of s points puts s * 5000 / 864 drawing units on an em of 2048
// design units.

#include "GR_TextLayer.h"

#include "CM_ColorId.h"
#include "CPersistentStore.h"
#include "DrawingTestSupport.h"
#include "FontManager.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_LineStyle.h"
#include "GR_StrokeData.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorDrawingObjFriend.h"
#include "GR_VectorStroke.h"
#include "LayerTopologyFixture.h"
#include "PageTestSupport.h"
#include "TextTestSupport.h"

#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace gr_text_layer_test
{

namespace
{

using pagetest::Bytes;
using State = GR_TextLayer::TextCursorState;

constexpr unsigned short kEol = GR_TextLayer::usEol;
constexpr double kPoint = 5000.0 / 864.0;
// Advances and kerning are whole outline units: each within 0.03 drawing units at 36 points.
constexpr double kTolerance = 0.1;

CM_ColorId_t const kRed(1001);

CM_ColorId_t const kBlue(1002);

UT_String U(char16_t const* text)
{
    UT_String out;
    for (; *text; ++text)
        out.push_back(static_cast<unsigned short>(*text));
    return out;
}

class GR_TextLayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(texttest::Application(), nullptr) << "another test made a console application first";
        int const font = texttest::TestFontIndex();
        ASSERT_GE(font, 0) << "DejaVu Sans cannot be loaded from " << texttest::TestFontPath();
        m_font = unsigned(font);
        m_raw = QRawFont(QString::fromUtf8(texttest::TestFontPath()), 2048, QFont::PreferNoHinting);
        ASSERT_TRUE(m_raw.isValid());
    }

    // An empty layer whose caret style is the test font at the size.
    std::unique_ptr<GR_TextLayer> NewLayer(unsigned int size = 36)
    {
        auto layer = std::make_unique<GR_TextLayer>();
        layer->setFont(m_font);
        layer->setSize(size);
        return layer;
    }

    static void Type(GR_TextLayer& layer, char const* text)
    {
        for (char const* p = text; *p; ++p)
            layer.insertCharacter(*p == '\n' ? kEol : static_cast<unsigned short>(*p));
    }

    // Drawing units per design unit at the size.
    static double Unit(double size) { return size * kPoint / 2048.0; }

    double Advance(char c) const
    {
        quint32 const glyph = m_raw.glyphIndexesForString(QString(QChar(c))).front();
        return m_raw.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics).front().x();
    }

    double Kern(char a, char b) const
    {
        QList<quint32> const pair{m_raw.glyphIndexesForString(QString(QChar(a))).front(),
                                  m_raw.glyphIndexesForString(QString(QChar(b))).front()};
        double const kerned =
            m_raw
                .advancesForGlyphIndexes(
                    pair, QRawFont::LayoutFlags(QRawFont::UseDesignMetrics | QRawFont::KernedAdvances))
                .front()
                .x();
        return kerned - Advance(a);
    }

    // Ascent plus descent of DejaVu Sans (no line gap).
    static double LineHeight(double size) { return (1901.0 + 483.0) * Unit(size); }

    static std::vector<GR_Point2d> Positions(GR_TextLayer const& layer)
    {
        std::vector<GR_Point2d> positions;
        EXPECT_TRUE(layer.compCharPos(&positions));
        return positions;
    }

    struct RunView
    {
        UT_String text;
        State state;
        unsigned int start;
    };
    static std::vector<RunView> Runs(GR_TextLayer const& layer)
    {
        std::vector<RunView> runs;
        GR_TextLayer::TextCursor cursor = layer.getTraversalCursor();
        RunView run;
        while (layer.getData(cursor, run.text, run.state, run.start))
            runs.push_back(run);
        return runs;
    }

    static Bytes Stored(GR_TextLayer const& layer)
    {
        return drawing_test::Written([&layer](CPersistentStore& store) { layer.Store(store); });
    }

    unsigned int m_font = 0;
    QRawFont m_raw;
};

TEST(GR_TextLayerConstantsTest, UnitsPerPointAndOutlineScale)
{
    EXPECT_DOUBLE_EQ(GR_TextLayer::dWorldUnitsPerFontPoint, 5.787037037037037);
    EXPECT_DOUBLE_EQ(GR_TextLayer::dFontScaleFactor, 0.0012558674125514402);
    EXPECT_EQ(GR_TextLayer::usEol, 13);
}

// --- layout ---

TEST_F(GR_TextLayerTest, TwoLinesLayOutAlongTheirBaselinesOneLineSpacingApart)
{
    auto layer = NewLayer();
    Type(*layer, "Hi\nthere");
    ASSERT_EQ(layer->GetText(), U(u"Hi\rthere"));

    std::vector<GR_Point2d> const pos = Positions(*layer);
    ASSERT_EQ(pos.size(), 8u);
    double const u = Unit(36);
    // First line on baseline 0, from the origin.
    EXPECT_NEAR(pos[0].x, 0.0, kTolerance);
    EXPECT_NEAR(pos[1].x, (Advance('H') + Kern('H', 'i')) * u, kTolerance);
    EXPECT_NEAR(pos[2].x, pos[1].x + Advance('i') * u, kTolerance) << "end of line after the last character";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(pos[i].y, 0.0);
    // Second line one line spacing lower, again from x 0, rising character by character.
    char const* second = "there";
    double x = 0;
    for (int i = 3; i < 8; ++i)
    {
        EXPECT_NEAR(pos[i].y, -LineHeight(36), 1e-9);
        if (i > 3)
        {
            x += (Advance(second[i - 4]) + Kern(second[i - 4], second[i - 3])) * u;
            EXPECT_GT(pos[i].x, pos[i - 1].x);
        }
        EXPECT_NEAR(pos[i].x, x, kTolerance) << i;
    }

    // The caret: rising along each line, back to the start on the next one, as tall as the line.
    double lastX = -1;
    for (unsigned int c = 0; c <= 8; ++c)
    {
        layer->setSelection(c, c);
        GR_Point2d top, bottom;
        layer->compCursor(top, bottom);
        EXPECT_EQ(top.x, bottom.x);
        double const baseline = c <= 2 ? 0.0 : -LineHeight(36);
        EXPECT_NEAR(top.y, baseline + 1901 * u, 1e-9) << c;
        EXPECT_NEAR(bottom.y, baseline - 483 * u, 1e-9) << c;
        if (c == 3)
        {
            EXPECT_NEAR(top.x, 0.0, 1e-9);
        }
        else
        {
            EXPECT_GT(top.x, lastX) << c;
        }
        lastX = top.x;
    }

    // The box: from the first line's ascent down to the second line's descent, as wide as "there".
    GR_Box2d const box = layer->getPlainBox();
    EXPECT_NEAR(box.GetMin().x, 0.0, 1e-9);
    EXPECT_NEAR(box.GetMax().y, 1901 * u, 1e-9);
    EXPECT_NEAR(box.GetMin().y, -LineHeight(36) - 483 * u, 1e-9);
    layer->goToLastChar();
    GR_Point2d top, bottom;
    layer->compCursor(top, bottom);
    EXPECT_NEAR(box.GetMax().x, top.x, 1e-9);
}

TEST_F(GR_TextLayerTest, EmptyTextHasOneLineOfTheCaretStyle)
{
    auto layer = NewLayer(20);
    GR_Box2d const box = layer->getPlainBox();
    EXPECT_NEAR(box.GetMax().y, 1901 * Unit(20), 1e-9);
    EXPECT_NEAR(box.GetMin().y, -483 * Unit(20), 1e-9);
    EXPECT_EQ(box.GetWidth(), 0.0);
    GR_Point2d top, bottom;
    layer->compCursor(top, bottom);
    EXPECT_NEAR(top.x, 0.0, 1e-9);
    EXPECT_NEAR(top.y, 1901 * Unit(20), 1e-9);
    std::vector<GR_Point2d> pos;
    EXPECT_TRUE(layer->compCharPos(&pos));
    EXPECT_TRUE(pos.empty());
    EXPECT_FALSE(layer->compCharPos(nullptr));
    // A text ending with an end of line has an empty last line.
    Type(*layer, "a\n");
    EXPECT_NEAR(layer->getPlainBox().GetMin().y, -LineHeight(20) - 483 * Unit(20), 1e-9);
    layer->compCursor(top, bottom);
    EXPECT_NEAR(top.x, 0.0, 1e-9);
    EXPECT_NEAR(bottom.y, -LineHeight(20) - 483 * Unit(20), 1e-9);
}

TEST_F(GR_TextLayerTest, KerningLetterSpacingAndScriptsMoveTheCharacters)
{
    double const u = Unit(36);
    auto layer = NewLayer();
    Type(*layer, "AV");
    EXPECT_NEAR(Positions(*layer)[1].x, (Advance('A') + Kern('A', 'V')) * u, kTolerance);
    ASSERT_LT(Kern('A', 'V'), 0.0);

    layer->selectAll();
    layer->setKerning(false);
    EXPECT_NEAR(Positions(*layer)[1].x, Advance('A') * u, kTolerance);
    // Two points of letter spacing after each character.
    layer->setKerning(2u);
    EXPECT_NEAR(Positions(*layer)[1].x, Advance('A') * u + 2 * kPoint, kTolerance);

    // A superscript is set at two thirds of the size, a third of the em above the baseline.
    auto scripted = NewLayer();
    Type(*scripted, "x2y");
    scripted->setSelection(1, 2);
    scripted->setSuperscript(true);
    std::vector<GR_Point2d> const pos = Positions(*scripted);
    EXPECT_NEAR(pos[2].x - pos[1].x, Advance('2') * u * 2 / 3, kTolerance);
    // The 2 alone (the selection's glyphs) stands on a raised baseline, then on a lowered one.
    std::unique_ptr<GR_VectorDrawingObj> raised(scripted->createSelectionDrawing(nullptr));
    EXPECT_NEAR(raised->GetBox().GetMin().y, 0.33 * 36 * kPoint, 0.5);
    scripted->setSubscript(true);
    EXPECT_FALSE(scripted->getState().superscript);
    EXPECT_TRUE(scripted->getState().subscript);
    std::unique_ptr<GR_VectorDrawingObj> lowered(scripted->createSelectionDrawing(nullptr));
    EXPECT_NEAR(lowered->GetBox().GetMin().y, -0.15 * 36 * kPoint, 0.5);
}

TEST_F(GR_TextLayerTest, FixedWidthWrapsAfterBlanksAndInsideLongWords)
{
    double const u = Unit(36);
    auto layer = NewLayer();
    Type(*layer, "aaa bbb ccc");
    double const aaa = 3 * Advance('a') * u;
    double const bbb = 3 * Advance('b') * u;
    double const space = Advance(' ') * u;
    layer->setFixedWidth(true);
    // Room for "aaa bbb" but not for " ccc".
    layer->setTextWidth(aaa + space + bbb + 1.0);
    std::vector<GR_Point2d> pos = Positions(*layer);
    EXPECT_EQ(pos[4].y, 0.0) << "b on the first line";
    EXPECT_NEAR(pos[8].y, -LineHeight(36), 1e-9) << "c wraps";
    EXPECT_NEAR(pos[8].x, 0.0, 1e-9);
    EXPECT_NEAR(layer->getPlainBox().GetWidth(), aaa + space + bbb + 1.0, 1e-9);

    // The caret after the wrapping blank shows at the start of the second line.
    layer->setSelection(8, 8);
    GR_Point2d top, bottom;
    layer->compCursor(top, bottom);
    EXPECT_NEAR(top.x, 0.0, 1e-9);
    EXPECT_NEAR(top.y, -LineHeight(36) + 1901 * u, 1e-9);

    // A word longer than the width breaks where it no longer fits.
    auto lng = NewLayer();
    Type(*lng, "mmmmmm");
    lng->setFixedWidth(true);
    lng->setTextWidth(2.5 * Advance('m') * u);
    pos = Positions(*lng);
    std::vector<double> baselines;
    for (GR_Point2d const& p : pos)
        baselines.push_back(p.y);
    EXPECT_EQ(baselines[0], baselines[1]);
    EXPECT_LT(baselines[2], baselines[1]);
    EXPECT_EQ(baselines[2], baselines[3]);
    EXPECT_LT(baselines[4], baselines[3]);

    // Narrower than one character: one per line, never an empty line.
    lng->setTextWidth(1.0);
    pos = Positions(*lng);
    for (std::size_t i = 1; i < pos.size(); ++i)
        EXPECT_LT(pos[i].y, pos[i - 1].y);

    // Back to free width: one line again.
    layer->setFixedWidth(false);
    EXPECT_EQ(Positions(*layer)[8].y, 0.0);
}

TEST_F(GR_TextLayerTest, AlignmentIndentMarginsAndLineSpacing)
{
    double const u = Unit(36);
    double const width = 1000.0;
    auto layer = NewLayer();
    Type(*layer, "ab cd ef\nx");
    layer->setFixedWidth(true);
    layer->setTextWidth(width);
    double const lineAB = (Advance('a') + Advance('b')) * u;
    double const lineX = Advance('x') * u;
    double const firstLine = Positions(*layer)[7].x + Advance('f') * u;

    struct Case
    {
        unsigned int alignment;
        double xOfX;       // where the second paragraph's x starts
        double lastInkEnd; // where the first line's ink ends
    };
    Case const cases[] = {
        {GR_TextLayer::eLeft, 0.0, firstLine},
        {GR_TextLayer::eCenter, (width - lineX) / 2, (width + firstLine) / 2},
        {GR_TextLayer::eRight, width - lineX, width},
        // Justify stretches lines that wrap; here nothing wraps, so both lines stay at the left.
        {GR_TextLayer::eJustify, 0.0, firstLine},
    };
    for (Case const& c : cases)
    {
        layer->setAlignment(c.alignment);
        std::vector<GR_Point2d> const pos = Positions(*layer);
        EXPECT_NEAR(pos[9].x, c.xOfX, kTolerance) << c.alignment;
        EXPECT_NEAR(pos[7].x + Advance('f') * u, c.lastInkEnd, kTolerance) << c.alignment;
    }
    layer->setAlignment(7);
    EXPECT_EQ(layer->getAlignment(), GR_TextLayer::eJustify) << "an unknown alignment is ignored";

    // Justified and wrapped: the first line's ink reaches the right edge, the last line stays left.
    layer->setTextWidth(lineAB + Advance(' ') * u + (Advance('c') + Advance('d')) * u + 5.0);
    std::vector<GR_Point2d> pos = Positions(*layer);
    ASSERT_LT(pos[6].y, 0.0) << "ef wraps";
    EXPECT_NEAR(pos[4].x + Advance('d') * u, layer->getTextWidth(), kTolerance);
    EXPECT_NEAR(pos[6].x, 0.0, 1e-9);

    // Indent on each paragraph's first line only; margins widen the box around the origin; line spacing in
    // points between lines.
    layer->setAlignment(GR_TextLayer::eLeft);
    layer->setFixedWidth(false);
    layer->setIndent(10);
    layer->setLeftMargin(3);
    layer->setRightMargin(4);
    layer->setLineSpacing(6);
    pos = Positions(*layer);
    EXPECT_NEAR(pos[0].x, 10 * kPoint, 1e-9);
    EXPECT_NEAR(pos[9].x, 10 * kPoint, 1e-9);
    EXPECT_NEAR(pos[9].y, -LineHeight(36) - 6 * kPoint, 1e-9);
    GR_Box2d const box = layer->getPlainBox();
    EXPECT_NEAR(box.GetMin().x, -3 * kPoint, 1e-9);
    EXPECT_NEAR(box.GetMax().x, pos[7].x + Advance('f') * u + 4 * kPoint, kTolerance);
    EXPECT_EQ(layer->getIndent(), 10u);
    EXPECT_EQ(layer->getLeftMargin(), 3u);
    EXPECT_EQ(layer->getRightMargin(), 4u);
    EXPECT_EQ(layer->getLineSpacing(), 6u);
}

TEST_F(GR_TextLayerTest, TransformPlacesTheBoxAndTheCaret)
{
    auto layer = NewLayer();
    Type(*layer, "Hi");
    GR_Box2d const plain = layer->getPlainBox();
    // A quarter turn, then a move.
    layer->setTransform(GR_Matrix2x3(0, 1, -1, 0, 100, 50));
    GR_Point2d corners[4];
    layer->getTransfoBox(corners);
    auto place = [](double x, double y) { return GR_Point2d(100 - y, 50 + x); };
    GR_Point2d const expected[4] = {
        place(plain.GetMin().x, plain.GetMax().y), place(plain.GetMax().x, plain.GetMax().y),
        place(plain.GetMax().x, plain.GetMin().y), place(plain.GetMin().x, plain.GetMin().y)};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(corners[k].x, expected[k].x, 1e-9) << k;
        EXPECT_NEAR(corners[k].y, expected[k].y, 1e-9) << k;
    }
    GR_Point2d top, bottom;
    layer->compCursor(top, bottom);
    EXPECT_NEAR(top.y, bottom.y, 1e-9) << "the caret turned with the text";
    EXPECT_LT(top.x, bottom.x);

    layer->translate(GR_Vector2d(5, -5));
    EXPECT_EQ(layer->getTransform().tx, 105.0);
    layer->applyTransform(GR_Matrix2x3::CreateScale(GR_Vector2d(2, 2)));
    EXPECT_EQ(layer->getTransform().tx, 210.0);
    EXPECT_EQ(layer->getTransform().m01, 2.0);
    // The text itself did not change.
    EXPECT_EQ(layer->getPlainBox().GetMax(), plain.GetMax());
}

TEST_F(GR_TextLayerTest, ClickingPlacesTheCaretAndDraggingSelects)
{
    auto layer = NewLayer();
    Type(*layer, "Hi\nthere");
    layer->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(1000, 2000)));
    std::vector<GR_Point2d> const pos = Positions(*layer);
    double const u = Unit(36);
    auto at = [&](double x, double y) { return GR_Point2d(1000 + x, 2000 + y); };

    // Just right of the middle of "e" (unit 5) on the second line: after it.
    layer->setCursorUnderMouse(at(pos[5].x + 0.6 * Advance('e') * u, pos[5].y + 10), true);
    EXPECT_EQ(layer->getCursorPos(), 6u);
    EXPECT_EQ(layer->getSelectionCnt(), 0u);
    // Dragging up to the first line's start selects back to it.
    layer->setCursorUnderMouse(at(-50, 30), false);
    EXPECT_EQ(layer->getCursorPos(), 0u);
    EXPECT_EQ(layer->getSelectedText(), U(u"Hi\rthe"));
    // Far right of the first line: before its end of line, not after it.
    layer->setCursorUnderMouse(at(5000, 0), true);
    EXPECT_EQ(layer->getCursorPos(), 2u);
    // Far below everything: the end of the text.
    layer->setCursorUnderMouse(at(5000, -5000), true);
    EXPECT_EQ(layer->getCursorPos(), 8u);
}

// Splitting a text into one layer per character: a copy holding character i alone, unindented, left aligned
// and placed by the translation to i's position followed by the text's transform, shows the glyph where it
// was.
TEST_F(GR_TextLayerTest, ACharacterSetAloneAtItsPositionLandsWhereItWas)
{
    auto text = NewLayer();
    Type(*text, "Ab\nxyz");
    text->setSelection(5, 6);
    text->setSize(50);
    text->setIndent(12);
    text->setLeftMargin(5);
    text->setAlignment(GR_TextLayer::eCenter);
    GR_Matrix2x3 const m =
        GR_Matrix2x3::CreateRotate(0.3) * GR_Matrix2x3::CreateTranslate(GR_Vector2d(40, -7));
    text->setTransform(m);
    std::vector<GR_Point2d> const pos = Positions(*text);
    for (unsigned int i : {0u, 1u, 3u, 4u, 5u})
    {
        GR_TextLayer piece(*text);
        piece.selectAll();
        piece.insertCharacter(text->GetText()[i]);
        piece.setFixedWidth(false);
        piece.setAlignment(GR_TextLayer::eLeft);
        piece.setIndent(0);
        piece.selectAll();
        piece.setSize(text->getCharState(i).size);
        piece.setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(pos[i].x, pos[i].y)) * m);

        text->setSelection(i, i + 1);
        std::unique_ptr<GR_VectorDrawingObj> const original(text->createSelectionDrawing(nullptr));
        std::unique_ptr<GR_VectorDrawingObj> const alone(piece.createDrawing());
        GR_Box2d const a = original->GetBox();
        GR_Box2d const b = alone->GetBox();
        // Both in their layers' frames: map through the transforms and compare the corners.
        GR_Point2d const a0 = text->getTransform().Transform(a.GetMin());
        GR_Point2d const a1 = text->getTransform().Transform(a.GetMax());
        GR_Point2d const b0 = piece.getTransform().Transform(b.GetMin());
        GR_Point2d const b1 = piece.getTransform().Transform(b.GetMax());
        EXPECT_NEAR(a0.x, b0.x, 1e-3) << i;
        EXPECT_NEAR(a0.y, b0.y, 1e-3) << i;
        EXPECT_NEAR(a1.x, b1.x, 1e-3) << i;
        EXPECT_NEAR(a1.y, b1.y, 1e-3) << i;
    }
}

// --- editing ---

TEST_F(GR_TextLayerTest, CaretMovesAndEditsAsTable)
{
    struct Step
    {
        char const* what;
        std::function<void(GR_TextLayer&)> action;
        char16_t const* text;
        unsigned int caret;
        unsigned int anchor;
    };
    Step const steps[] = {
        {"type", [](GR_TextLayer& l) { Type(l, "Hello"); }, u"Hello", 5, 5},
        {"back one", [](GR_TextLayer& l) { l.goToPrevChar(); }, u"Hello", 4, 4},
        {"select one back", [](GR_TextLayer& l) { l.decrementSelection(); }, u"Hello", 3, 4},
        {"delete the selection", [](GR_TextLayer& l) { l.deleteChar(); }, u"Helo", 3, 3},
        {"backspace", [](GR_TextLayer& l) { l.backSpace(); }, u"Heo", 2, 2},
        {"delete forward", [](GR_TextLayer& l) { l.deleteChar(); }, u"He", 2, 2},
        {"delete at the end", [](GR_TextLayer& l) { l.deleteChar(); }, u"He", 2, 2},
        {"to the start", [](GR_TextLayer& l) { l.goToFirstChar(); }, u"He", 0, 0},
        {"backspace at the start", [](GR_TextLayer& l) { l.backSpace(); }, u"He", 0, 0},
        {"back at the start", [](GR_TextLayer& l) { l.goToPrevChar(); }, u"He", 0, 0},
        {"insert a string with line ends", [](GR_TextLayer& l) { l.insertString(U(u"a\r\nb\nc\r")); },
         u"a\rb\rc\rHe", 6, 6},
        {"a line feed goes in as end of line", [](GR_TextLayer& l) { l.insertCharacter(10); },
         u"a\rb\rc\r\rHe", 7, 7},
        {"select to the end", [](GR_TextLayer& l) { l.selectToLastChar(); }, u"a\rb\rc\r\rHe", 9, 7},
        {"step forward with a selection stops at its end", [](GR_TextLayer& l) { l.goToNextChar(); },
         u"a\rb\rc\r\rHe", 9, 9},
        {"next at the end", [](GR_TextLayer& l) { l.goToNextChar(); }, u"a\rb\rc\r\rHe", 9, 9},
        {"select to the start", [](GR_TextLayer& l) { l.selectToFirstChar(); }, u"a\rb\rc\r\rHe", 0, 9},
        {"step back with a selection stops at its start", [](GR_TextLayer& l) { l.goToPrevChar(); },
         u"a\rb\rc\r\rHe", 0, 0},
        {"grow the selection", [](GR_TextLayer& l) { l.incrementSelection(), l.incrementSelection(); },
         u"a\rb\rc\r\rHe", 2, 0},
        {"typing replaces it", [](GR_TextLayer& l) { l.insertCharacter('Z'); }, u"Zb\rc\r\rHe", 1, 1},
        {"select all", [](GR_TextLayer& l) { l.selectAll(); }, u"Zb\rc\r\rHe", 8, 0},
        {"backspace empties it", [](GR_TextLayer& l) { l.backSpace(); }, u"", 0, 0},
        {"set text", [](GR_TextLayer& l) { l.SetText(U(u"xyz")); }, u"xyz", 3, 3},
        {"selection kept in the text", [](GR_TextLayer& l) { l.setSelection(99, 1); }, u"xyz", 1, 3},
        {"to the end", [](GR_TextLayer& l) { l.goToLastChar(); }, u"xyz", 3, 3},
        {"empty string changes nothing", [](GR_TextLayer& l) { l.insertString(UT_String()); }, u"xyz", 3, 3},
    };
    auto layer = NewLayer();
    for (Step const& step : steps)
    {
        step.action(*layer);
        EXPECT_EQ(layer->GetText(), U(step.text)) << step.what;
        EXPECT_EQ(layer->getCursorPos(), step.caret) << step.what;
        EXPECT_EQ(layer->getSelectionAnchor(), step.anchor) << step.what;
        EXPECT_EQ(layer->getLength(), layer->GetText().size());
    }
}

TEST_F(GR_TextLayerTest, StyleRunsFollowTypingAndSelections)
{
    auto layer = NewLayer();
    layer->setFillColor(kRed);
    Type(*layer, "ab");
    // Nothing selected: the caret style alone changes, and the next characters take it.
    layer->setBold(true);
    EXPECT_EQ(Runs(*layer).size(), 1u);
    EXPECT_TRUE(layer->getState().bold);
    Type(*layer, "cd");
    std::vector<RunView> runs = Runs(*layer);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, U(u"ab"));
    EXPECT_FALSE(runs[0].state.bold);
    EXPECT_EQ(runs[0].state.colorId, kRed);
    EXPECT_EQ(runs[1].text, U(u"cd"));
    EXPECT_EQ(runs[1].start, 2u);
    EXPECT_TRUE(runs[1].state.bold);

    // The run data stays where it is while the text does not change.
    GR_TextLayer::TextCursor first = layer->getTraversalCursor(), second = layer->getTraversalCursor();
    UT_String text;
    State state;
    unsigned int start = 0;
    layer->getData(first, text, state, start);
    layer->getData(second, text, state, start);
    EXPECT_NE(first.getHerAddress(), nullptr);
    EXPECT_EQ(first.getHerAddress(), second.getHerAddress());
    layer->getData(second, text, state, start);
    EXPECT_NE(first.getHerAddress(), second.getHerAddress());
    EXPECT_FALSE(layer->getData(second, text, state, start));

    // A selection across both runs: its characters change, the state shown is its first character's.
    layer->setSelection(1, 3);
    EXPECT_FALSE(layer->getState().bold);
    layer->setItalic(true);
    layer->setSize(50);
    runs = Runs(*layer);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[1].text, U(u"b"));
    EXPECT_TRUE(runs[1].state.italic && !runs[1].state.bold && runs[1].state.size == 50);
    EXPECT_EQ(runs[2].text, U(u"c"));
    EXPECT_TRUE(runs[2].state.italic && runs[2].state.bold);
    EXPECT_EQ(runs[3].state.size, 36u);
    EXPECT_EQ(layer->getCharState(1).size, 50u);

    // Undoing the changes merges the runs again.
    layer->setItalic(false);
    layer->setSize(36);
    EXPECT_EQ(Runs(*layer).size(), 2u);

    // What replaces a selection takes its first character's format.
    layer->setSelection(2, 4);
    layer->insertCharacter('X');
    runs = Runs(*layer);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].text, U(u"X"));
    EXPECT_TRUE(runs[1].state.bold);

    // Moving the caret takes the format of the character before it.
    layer->goToFirstChar();
    layer->goToNextChar();
    EXPECT_FALSE(layer->getState().bold);
    layer->goToLastChar();
    EXPECT_TRUE(layer->getState().bold);

    // Erasing everything keeps the last format for what is typed next.
    layer->selectAll();
    layer->setFillColor(kBlue);
    layer->backSpace();
    EXPECT_EQ(layer->getState().colorId, kBlue);
    Type(*layer, "q");
    EXPECT_EQ(Runs(*layer).front().state.colorId, kBlue);
}

TEST_F(GR_TextLayerTest, FormatSettersKeepTheirValuesInRange)
{
    auto layer = NewLayer();
    layer->setSize(0);
    EXPECT_EQ(layer->getState().size, 1u);
    layer->setSize(100000);
    EXPECT_EQ(layer->getState().size, GR_TextLayer::kMaxFontSize);
    layer->setKerning(-4);
    EXPECT_EQ(layer->getState().spacing, 0u);
    layer->setKerning(3);
    EXPECT_EQ(layer->getState().spacing, 3u);
    layer->setKerning(false);
    EXPECT_FALSE(layer->getState().kerning);
    layer->setSuperscript(true);
    layer->setSubscript(true);
    EXPECT_FALSE(layer->getState().superscript);
    layer->setSuperscript(true);
    EXPECT_FALSE(layer->getState().subscript);
    layer->setTextWidth(-5);
    EXPECT_EQ(layer->getTextWidth(), 0.0);
    layer->setTextWidth(std::nan(""));
    EXPECT_EQ(layer->getTextWidth(), 0.0);
    layer->setTextWidth(HUGE_VAL);
    EXPECT_EQ(layer->getTextWidth(), 0.0);
    // A block going to fixed width keeps the width it had.
    Type(*layer, "wide");
    double const free = layer->getPlainBox().GetWidth();
    layer->setFixedWidth(true);
    EXPECT_DOUBLE_EQ(layer->getTextWidth(), free);
    EXPECT_TRUE(layer->isFixedWidth());
}

TEST_F(GR_TextLayerTest, ChangedFlagFollowsWhatTheGlyphsShow)
{
    auto layer = NewLayer();
    EXPECT_TRUE(layer->isChanged());
    layer->setChanged(false);
    Type(*layer, "ab");
    EXPECT_TRUE(layer->isChanged());
    layer->setChanged(false);
    layer->goToFirstChar();
    layer->selectAll();
    layer->setTransform(GR_Matrix2x3::CreateTranslate(GR_Vector2d(3, 4)));
    EXPECT_FALSE(layer->isChanged()) << "moves of the caret and of the block change no glyph";
    layer->setBold(true);
    EXPECT_TRUE(layer->isChanged());
    layer->setChanged(false);
    layer->setAlignment(GR_TextLayer::eRight);
    EXPECT_TRUE(layer->isChanged());
}

// --- drawings ---

TEST_F(GR_TextLayerTest, GlyphDrawingsAreFilledContoursWithTheColourOnSideOne)
{
    auto layer = NewLayer();
    layer->setFillColor(kRed);
    Type(*layer, "Ho");
    layer->setSelection(1, 2);
    layer->setFillColor(kBlue);

    GR_VectorDrawingObj* drawing = layer->getDrawing();
    ASSERT_NE(drawing, nullptr);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* glyphs = drawing->GetTopLayer();
    // H is one contour, o a ring of two.
    ASSERT_EQ(glyphs->GetStrokeCount(), 3u);
    std::vector<GR_VectorStroke*> const strokes(glyphs->StrokeBegin(), glyphs->StrokeEnd());
    std::vector<GR_Point2d> const pos = Positions(*layer);
    for (std::size_t k = 0; k < strokes.size(); ++k)
    {
        GR_VectorStroke const* stroke = strokes[k];
        CM_ColorId_t const expected = k == 0 ? kRed : kBlue;
        ASSERT_TRUE(stroke->GetColor(GR_StrokeData::SecondSide)) << k;
        EXPECT_EQ(stroke->GetColor(GR_StrokeData::SecondSide)->GetColorID(), expected) << k;
        EXPECT_FALSE(stroke->GetColor(GR_StrokeData::FirstSide)) << k;
        EXPECT_EQ(stroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
        EXPECT_TRUE(stroke->GetBezierPath().IsClosed()) << k;
        // Each glyph lies at its pen position.
        GR_Box2d const box = stroke->GetBezierPath().GetBox();
        EXPECT_GE(box.GetMin().x, pos[k == 0 ? 0 : 1].x - 1.0) << k;
    }
    // Side 1 lies to the left of a path: the outer contours run counter-clockwise, the hole of o clockwise.
    EXPECT_GT(strokes[0]->GetBezierPath().GetPolygonArea(), 0.0);
    double const a1 = strokes[1]->GetBezierPath().GetPolygonArea();
    double const a2 = strokes[2]->GetBezierPath().GetPolygonArea();
    EXPECT_LT(std::min(a1, a2), 0.0);
    EXPECT_GT(std::max(a1, a2), 0.0);
    EXPECT_GT(std::max(a1, a2), -std::min(a1, a2)) << "the outer contour of o is the larger";
    // The two contours of o share one colour reference.
    EXPECT_EQ(strokes[1]->GetColor(GR_StrokeData::SecondSide).get(),
              strokes[2]->GetColor(GR_StrokeData::SecondSide).get());
    // The cap of H is 1493 design units high.
    EXPECT_NEAR(strokes[0]->GetBezierPath().GetBox().GetMax().y, 1493 * Unit(36), 1e-3);

    // Kept until the text changes; the copies are the caller's and show the same glyphs.
    EXPECT_EQ(layer->getDrawing(), drawing);
    std::unique_ptr<GR_VectorDrawingObj> const copy(layer->createDrawing());
    std::unique_ptr<GR_VectorDrawingObj> const placed(layer->getTransfoDrawing());
    ASSERT_NE(copy.get(), drawing);
    EXPECT_EQ(copy->GetBox().GetMin(), drawing->GetBox().GetMin());
    EXPECT_EQ(copy->GetBox().GetMax(), drawing->GetBox().GetMax());
    EXPECT_EQ(placed->GetBox().GetMax(), drawing->GetBox().GetMax());
    layer->goToLastChar();
    layer->insertCharacter('!');
    GR_VectorDrawingObj* rebuilt = layer->getDrawing();
    EXPECT_EQ(rebuilt->GetTopLayer()->GetStrokeCount(), 5u) << "! adds its stroke and its dot";

    // Blanks and ends of line draw nothing.
    auto blank = NewLayer();
    Type(*blank, " \n\t");
    EXPECT_EQ(blank->getDrawing()->GetTopLayer()->GetStrokeCount(), 0u);
}

// With a topology that walks closed strokes (the test stand-in: the region on side e of a stroke reached at
// extremity e), the ring of an o is a region filled with the text's colour and its counter an unfilled hole.
TEST_F(GR_TextLayerTest, GlyphOutlinesBoundRegionsFilledInTheTextColour)
{
    drawing_test::ScopedSimpleTopology topology;
    auto layer = NewLayer();
    layer->setFillColor(kRed);
    Type(*layer, "xo");
    double const u = Unit(36);
    double const o = Positions(*layer)[1].x;
    GR_VectorDrawingObj* drawing = layer->getDrawing();
    GR_Layer const* glyphs = drawing->GetTopLayer();

    // DejaVu's o: outer left edge at 113 design units, counter from 307 to 946, middle height 559.
    struct Probe
    {
        char const* where;
        double x;
        bool filled;
    };
    for (Probe const& p :
         {Probe{"in the ring", o + 200 * u, true}, Probe{"in the counter", o + 627 * u, false},
          Probe{"in the ring's right side", o + 1040 * u, true}})
    {
        GR_Contour const* contour = glyphs->FindContainingContour(GR_Point2d(p.x, 559 * u));
        ASSERT_NE(contour, nullptr) << p.where;
        UT_SharedPtr<GR_Color> const fill = contour->GetInsideColor();
        EXPECT_EQ(bool(fill), p.filled) << p.where;
        if (fill)
        {
            EXPECT_EQ(fill->GetColorID(), kRed) << p.where;
        }
    }
    // Between the letters lies no region.
    EXPECT_EQ(glyphs->FindContainingContour(GR_Point2d(o + 40 * u, 559 * u)), nullptr);
    EXPECT_TRUE(GR_VectorDrawingObjFriend::IsDrawingColorCoherent(drawing));
}

// A program that never chose a topology builder gets the engine: glyph outlines become filled regions, with
// their counters left open.
TEST_F(GR_TextLayerTest, WithoutAChosenBuilderTheEngineFillsGlyphsAndLeavesTheirCounters)
{
    EXPECT_NE(GR_Layer::GetTopologyBuilder(), nullptr);
    auto layer = NewLayer();
    layer->setFillColor(kRed);
    Type(*layer, "oA");
    double const u = Unit(36);
    std::vector<GR_Point2d> const pos = Positions(*layer);
    GR_Layer const* glyphs = layer->getDrawing()->GetTopLayer();
    struct Probe
    {
        char const* where;
        GR_Point2d at;
        bool filled;
    };
    // DejaVu's o as above; its A has its crossbar at about 500 units and its counter above it.
    for (Probe const& p : {Probe{"in the ring of o", {pos[0].x + 200 * u, 559 * u}, true},
                           Probe{"in the counter of o", {pos[0].x + 627 * u, 559 * u}, false},
                           Probe{"in the crossbar of A", {pos[1].x + 700 * u, 500 * u}, true},
                           Probe{"in the counter of A", {pos[1].x + 700 * u, 800 * u}, false}})
    {
        GR_Contour const* contour = glyphs->FindContainingContour(p.at);
        ASSERT_NE(contour, nullptr) << p.where;
        EXPECT_EQ(bool(contour->GetInsideColor()), p.filled) << p.where;
    }

    // A b starts its outline on the stem, left of the counter: the counter is found inside the bowl, and
    // the stem, the bowl and the counter keep their regions.
    auto b = NewLayer();
    b->setFillColor(kRed);
    Type(*b, "b");
    GR_Layer const* strokes = b->getDrawing()->GetTopLayer();
    ASSERT_EQ(strokes->GetStrokeCount(), 2u);
    GR_Box2d const whole = b->getDrawing()->GetBox();
    GR_Box2d counter;
    for (auto it = strokes->StrokeBegin(); it != strokes->StrokeEnd(); ++it)
        if ((*it)->GetBezierPath().GetPolygonArea() < 0.0)
            counter = (*it)->GetBezierPath().GetBox();
    ASSERT_FALSE(counter.IsEmpty());
    GR_Point2d const middle = counter.GetCenter();
    for (Probe const& p :
         {Probe{"in the stem of b", {whole.GetMin().x + 2.0, whole.GetMax().y - 2.0}, true},
          Probe{"in the counter of b", middle, false},
          Probe{"in the bowl of b", {(counter.GetMax().x + whole.GetMax().x) / 2.0, middle.y}, true}})
    {
        GR_Contour const* contour = strokes->FindContainingContour(p.at);
        ASSERT_NE(contour, nullptr) << p.where;
        EXPECT_EQ(bool(contour->GetInsideColor()), p.filled) << p.where;
    }
}

TEST_F(GR_TextLayerTest, SelectionDrawingShowsTheSelectedGlyphsInWhiteOverOneBoxPerLine)
{
    auto layer = NewLayer();
    Type(*layer, "Hi\nthere");
    std::vector<GR_Box2d> boxes;
    EXPECT_EQ(layer->createSelectionDrawing(&boxes), nullptr);
    EXPECT_TRUE(boxes.empty());

    layer->setSelection(1, 5);
    std::unique_ptr<GR_VectorDrawingObj> const selection(layer->createSelectionDrawing(&boxes));
    ASSERT_NE(selection, nullptr);
    // i (two contours), t and h (one each).
    ASSERT_EQ(selection->GetTopLayer()->GetStrokeCount(), 4u);
    for (GR_VectorStroke const* stroke : selection->GetTopLayer()->GetStrokes())
        EXPECT_EQ(stroke->GetColor(GR_StrokeData::SecondSide)->GetColorID(),
                  CM_ColorId_t(CM_BuiltInColorId::kEraser));
    ASSERT_EQ(boxes.size(), 2u);
    std::vector<GR_Point2d> const pos = Positions(*layer);
    double const u = Unit(36);
    EXPECT_NEAR(boxes[0].GetMin().x, pos[1].x, 1e-9);
    EXPECT_NEAR(boxes[0].GetMax().x, pos[2].x, 1e-9);
    EXPECT_NEAR(boxes[0].GetMax().y, 1901 * u, 1e-9);
    EXPECT_NEAR(boxes[0].GetMin().y, -483 * u, 1e-9);
    EXPECT_NEAR(boxes[1].GetMin().x, 0.0, 1e-9);
    EXPECT_NEAR(boxes[1].GetMax().x, pos[5].x, 1e-9);
    EXPECT_NEAR(boxes[1].GetMax().y, -LineHeight(36) + 1901 * u, 1e-9);
}

// --- fonts, copies ---

TEST_F(GR_TextLayerTest, UsedFontsAndTheirReplacement)
{
    auto layer = NewLayer();
    Type(*layer, "abc");
    layer->setSelection(1, 2);
    layer->setFont(m_font + 1);
    layer->goToLastChar();
    layer->setFont(m_font + 2);
    std::set<unsigned int> used;
    layer->getUsedFonts(used);
    EXPECT_EQ(used, (std::set<unsigned int>{m_font, m_font + 1, m_font + 2}));

    bool changed = false;
    layer->swapFonts({{m_font + 1, m_font}, {m_font + 7, m_font + 8}}, &changed);
    EXPECT_TRUE(changed);
    std::vector<RunView> const runs = Runs(*layer);
    ASSERT_EQ(runs.size(), 1u) << "runs that became alike are merged";
    EXPECT_EQ(runs[0].state.fontIndex, m_font);
    used.clear();
    layer->getUsedFonts(used);
    EXPECT_EQ(used, (std::set<unsigned int>{m_font, m_font + 2}));
    layer->swapFonts({{m_font + 5, m_font}}, &changed);
    EXPECT_FALSE(changed);
}

TEST_F(GR_TextLayerTest, AssignmentCopiesEverythingButTheNode)
{
    auto source = NewLayer();
    Type(*source, "ab\ncd");
    source->setSelection(1, 4);
    source->setBold(true);
    source->setAlignment(GR_TextLayer::eCenter);
    source->setFixedWidth(true);
    source->setTextWidth(400);
    source->setTransform(GR_Matrix2x3(2, 0, 0, 2, 7, 8));

    GR_TextNode node(new GR_TextLayer());
    GR_TextLayer* target = node.GetTextLayer();
    *target = *source;
    EXPECT_EQ(target->GetTextNode(), &node);
    EXPECT_EQ(Stored(*target), Stored(*source));
    EXPECT_EQ(target->getSelectedText(), U(u"b\rc"));
    GR_TextLayer const copy(*source);
    EXPECT_EQ(copy.GetTextNode(), nullptr);
    EXPECT_EQ(Stored(copy), Stored(*source));
    // The copies are independent.
    target->insertCharacter('x');
    EXPECT_EQ(source->GetText(), U(u"ab\rcd"));
}

// --- stream form ---

TEST_F(GR_TextLayerTest, StreamFormOfASmallLayer)
{
    GR_TextLayer layer;
    layer.SetText(U(u"A"));
    layer.setTransform(GR_Matrix2x3(1, 0, 0, 1, 2, 0));
    Bytes const golden = pagetest::Hex(
        // text: 1 unit, "A"
        "01 00 00 00 41 00 |"
        // transform m00 m01 m10 m11 tx ty
        "00 00 00 00 00 00 F0 3F | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 |"
        "00 00 00 00 00 00 F0 3F | 00 00 00 00 00 00 00 40 | 00 00 00 00 00 00 00 00 |"
        // one run of 1 unit: font 0, size 36, bold italic sub super no, kerning on, spacing 0, colour 2
        "01 00 00 00 | 01 00 00 00 | 00 00 00 00 24 00 00 00 00 00 00 00 01 00 00 00 00 02 00 00 00 00 00 00 "
        "00 |"
        // caret style, the same
        "00 00 00 00 24 00 00 00 00 00 00 00 01 00 00 00 00 02 00 00 00 00 00 00 00 |"
        // alignment, indent, line spacing, margins, fixed width, width 0, caret 1, anchor 1
        "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 00 | 00 00 00 00 00 00 00 00 |"
        "01 00 00 00 01 00 00 00");
    EXPECT_EQ(pagetest::ToHex(Stored(layer)), pagetest::ToHex(golden));
}

TEST_F(GR_TextLayerTest, StreamFormRoundTrips)
{
    auto layer = NewLayer();
    Type(*layer, "Hi\nthere");
    layer->setSelection(3, 8);
    layer->setItalic(true);
    layer->setFillColor(kRed);
    layer->setSize(20);
    layer->setSelection(5, 1);
    layer->setAlignment(GR_TextLayer::eRight);
    layer->setIndent(4);
    layer->setLineSpacing(2);
    layer->setLeftMargin(1);
    layer->setRightMargin(3);
    layer->setFixedWidth(true);
    layer->setTextWidth(321.5);
    layer->setTransform(GR_Matrix2x3(0.5, 0.25, -0.25, 0.5, 10, -20));
    Bytes const bytes = Stored(*layer);

    GR_TextLayer back;
    pagetest::ReadFrom(
        bytes, [&](CPersistentStore& s) { back.Load(s); }, true);
    EXPECT_EQ(back.GetText(), layer->GetText());
    std::vector<RunView> const a = Runs(*layer), b = Runs(back);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k)
    {
        EXPECT_EQ(a[k].text, b[k].text);
        EXPECT_EQ(a[k].start, b[k].start);
        EXPECT_TRUE(a[k].state == b[k].state) << k;
    }
    EXPECT_EQ(back.getCursorPos(), 1u);
    EXPECT_EQ(back.getSelectionAnchor(), 5u);
    EXPECT_EQ(back.getAlignment(), GR_TextLayer::eRight);
    EXPECT_EQ(back.getTextWidth(), 321.5);
    EXPECT_TRUE(back.getTransform() == layer->getTransform());
    EXPECT_EQ(back.getPlainBox().GetMin(), layer->getPlainBox().GetMin());
    EXPECT_EQ(back.getPlainBox().GetMax(), layer->getPlainBox().GetMax());
    EXPECT_EQ(Positions(back), Positions(*layer));
    EXPECT_EQ(Stored(back), bytes);
    EXPECT_TRUE(back.isChanged()) << "a loaded layer builds its glyphs anew";
}

TEST_F(GR_TextLayerTest, DamagedStreamFormsFailWithTheStoreMessageAndLeaveTheLayerAlone)
{
    GR_TextLayer sample;
    sample.SetText(U(u"ab"));
    sample.setSelection(0, 1);
    sample.setBold(true);
    Bytes const good = Stored(sample);
    // Offsets: text 8, transform 48, run count 4, each run 4 + 25, caret style 25, paragraph 20, fixed-width
    // byte, width 8, caret 4, anchor 4.
    std::size_t const runCount = 8 + 48;
    std::size_t const firstRun = runCount + 4;
    std::size_t const caretStyle = firstRun + 2 * 29;
    std::size_t const paragraph = caretStyle + 25;
    ASSERT_EQ(good.size(), paragraph + 20 + 1 + 8 + 8);

    auto with = [&](std::size_t at, Bytes const& patch)
    {
        Bytes b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + std::ptrdiff_t(at));
        return b;
    };
    using pagetest::Hex;
    struct Case
    {
        char const* what;
        Bytes bytes;
    };
    Case const cases[] = {
        {"a transform that is not a number", with(8, Hex("00 00 00 00 00 00 F8 7F"))},
        {"an infinite move", with(8 + 32, Hex("00 00 00 00 00 00 F0 7F"))},
        {"more runs than units", with(runCount, Hex("03 00 00 00"))},
        {"a run count beyond the bytes", with(runCount, Hex("FF FF FF 7F"))},
        {"no run for the text", with(runCount, Hex("00 00 00 00"))},
        {"an empty run", with(firstRun, Hex("00 00 00 00"))},
        {"runs longer than the text", with(firstRun, Hex("02 00 00 00"))},
        {"a run of 4 billion units", with(firstRun, Hex("FF FF FF FF"))},
        {"size 0", with(firstRun + 8, Hex("00 00 00 00"))},
        {"size beyond the largest", with(firstRun + 8, Hex("00 80 00 00"))},
        {"a flag byte of 2", with(firstRun + 12, Hex("02"))},
        {"subscript and superscript", with(firstRun + 14, Hex("01 01"))},
        {"caret style of size 0", with(caretStyle + 4, Hex("00 00 00 00"))},
        {"alignment 4", with(paragraph, Hex("04 00 00 00"))},
        {"fixed-width byte 7", with(paragraph + 20, Hex("07"))},
        {"a negative width", with(paragraph + 21, Hex("00 00 00 00 00 00 F0 BF"))},
        {"caret beyond the text", with(paragraph + 29, Hex("03 00 00 00"))},
        {"anchor beyond the text", with(paragraph + 33, Hex("FF FF FF FF"))},
        {"text length beyond the bytes", with(0, Hex("FF FF FF 7F"))},
    };
    auto layer = NewLayer();
    Type(*layer, "keep");
    Bytes const before = Stored(*layer);
    for (Case const& c : cases)
    {
        std::string const failure = pagetest::FailureOf(
            [&]
            {
                pagetest::ReadFrom(
                    c.bytes, [&](CPersistentStore& s) { layer->Load(s); }, true);
            });
        // A value out of place, or a count that runs past the end of the bytes.
        bool const storeMessage = failure.rfind("Unexpected data found while reading", 0) == 0 ||
                                  failure == "Read paste end of file";
        EXPECT_TRUE(storeMessage) << c.what << ": " << failure;
        EXPECT_EQ(Stored(*layer), before) << c.what;
    }

    // Every cut fails; every one-byte change either reads or fails the same way, never worse.
    GR_TextLayer target;
    int const read = pagetest::SweepDamage(
        good, [&](CPersistentStore& s) { target.Load(s); }, true);
    EXPECT_GT(read, 0) << "some changes (a colour id, a font index) still make a layer";
    // Whatever was read lays out and draws.
    target.getPlainBox();
    delete target.createDrawing();
}

} // namespace

} // namespace gr_text_layer_test
