// The Illustrator/PostScript page reader: line reader, scanner and parser, each through the real generated
// code and a real importer on a test project.
#include "IM_AiReader.h"
#include "CAnimationSetObj.h"
#include "CM_PaletteList.h"
#include "CommandTestProject.h"
#include "GR_Color.h"
#include "GR_StrokeData.h"
#include "IM_ColorPalette.h"
#include "IM_FileToken.h"
#include "IM_IllustratorAi.h"
#include "IllustratorTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace im_ai_reader_test
{
using namespace command_test_project;
using namespace illustrator_test;

constexpr int kFloat = 258;
constexpr int kPchar = 259;
constexpr int kLineWidth = 270;
constexpr int kBeginLayerTag = 261;
constexpr int kPageTrailer = 266;
constexpr int kGroup = 288;
constexpr int kUngroup = 289;

// The tokens of a text read in the line-end mode a line reader decides for it.
std::vector<int> Tokens(std::string const& text)
{
    FILE* stream = StreamOf(text);
    IM_FileToken decide(stream);
    std::vector<int> const tokens = IM_AiReader::Tokenize(stream);
    std::fclose(stream);
    return tokens;
}

class ReaderTest : public ::testing::Test
{
protected:
    ReaderTest() : m_importer(m_t.Cell(), {}, m_t.project.get()) {}

    int Parse(std::string const& body)
    {
        FILE* stream = StreamOf(body);
        IM_FileToken decide(stream);
        int const result = m_importer.ParseBody(stream, static_cast<long long>(body.size()));
        std::fclose(stream);
        return result;
    }

    TestProject m_t;
    IM_IllustratorAi m_importer;
};

TEST(FileTokenTest, LinesComeWithTheirEndsInPiecesOf511BytesAndEndEmpty)
{
    std::string const longLine(600, 'a');
    FILE* stream = StreamOf("one\r\ntwo\rthree\n" + longLine + "\n");
    IM_FileToken reader(stream);
    std::string line;
    long long position = 0;
    long long next = 0;
    EXPECT_EQ(reader.GetLine(&position, line, &next), "one\r\n");
    EXPECT_EQ(next, 5);
    position = next;
    EXPECT_EQ(reader.GetLine(&position, line, &next), "two\r");
    position = next;
    EXPECT_EQ(reader.GetLine(&position, line, &next), "three\n");
    position = next;
    EXPECT_EQ(reader.GetLine(&position, line, &next).size(), 511u);
    EXPECT_EQ(next, position + 511);
    position = 10000;
    EXPECT_EQ(reader.GetLine(&position, line, &next), "");
    EXPECT_EQ(next, position);

    long long found = 0;
    long long const start = 0;
    EXPECT_TRUE(reader.GetTokenPosition("ree", &found, &start));
    EXPECT_EQ(found, 11);
    EXPECT_FALSE(reader.GetTokenPosition("absent", &found, &start));
    std::fclose(stream);
}

TEST(FileTokenTest, NumbersSkipParenthesisedSpans)
{
    struct Case
    {
        char const* line;
        unsigned count;
        bool ok;
        std::vector<float> values;
    };
    Case const cases[] = {
        {"%%Creator: Adobe Illustrator(TM) 8.0\n", 1, true, {8.0f}},
        {"%%Creator: Adobe Illustrator(R 7) 5.5\n", 1, true, {5.5f}},
        {"0 0 0 1 1 50 100 %_Bs\n", 7, true, {0, 0, 0, 1, 1, 50, 100}},
        {"-2.5 .5\n", 2, true, {-2.5f, 5.0f}},
        {"(unclosed 1 2\n", 1, false, {}},
        {"1 2\n", 3, false, {}},
    };
    for (Case const& c : cases)
    {
        float values[10] = {};
        EXPECT_EQ(IM_FileToken::GetFloatFromString(c.line, c.count, values, '(', ')'), c.ok) << c.line;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            EXPECT_FLOAT_EQ(values[i], c.values[i]) << c.line << " #" << i;
    }
}

TEST(ScannerTest, TokensFollowTheLongestMatch)
{
    struct Case
    {
        char const* text;
        std::vector<int> tokens;
    };
    Case const cases[] = {
        {"0 J 0 j 1 w 4 M []0 d", {kFloat, kLineWidth}},
        {"(a) (b)", {kPchar}},
        {"%AI5_BeginLayer\n", {kBeginLayerTag}},
        {"%AI5_BeginLayer x\n", {}},
        {"%%PageTrailer\n", {kPageTrailer}},
        {"%%PageTrailer \n", {}},
        {"* skipped 1 w *1 w", {kFloat, kLineWidth}},
        {"*u *U", {kGroup, kUngroup}},
        {"1 2 3 4 5 6 7 8 Bm", {kFloat}},
        {"Bd", {280}},
        {"(Swatch) 0 [1 2 ] p\n", {}},
        {"/_Anything 1 2 3\n", {}},
        {"12 Tz\n", {kFloat}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ScannerTest, LineEndModeFollowsEachFile)
{
    // A CR-only file: its CRs end lines, so the comment stops and the width reads.
    EXPECT_EQ(Tokens("%comment\r1 w\r"), (std::vector<int>{kFloat, kLineWidth}));
    EXPECT_EQ(IM_IllustratorAi::g_cEOLtoken, '\r');
    // Then a file with line feeds: a lone CR is no line end any more.
    EXPECT_EQ(Tokens("%comment\r1 w\n2 w\n"), (std::vector<int>{kFloat, kLineWidth}));
    EXPECT_EQ(IM_IllustratorAi::g_cEOLtoken, '\n');
}

TEST_F(ReaderTest, ColourSettingsMakePaletteColours)
{
    struct Case
    {
        char const* body;
        bool cmyk;
        IM_CMYK value;
        CM_Rgba rgba;
    };
    Case const cases[] = {
        {"0 0 0 1 k\n", true, IM_CMYK(0, 0, 0, 255), CM_Rgba(0, 0, 0, 255)},
        {"0.5 g\n", true, IM_CMYK(0, 0, 0, 127), CM_Rgba(128, 128, 128, 255)},
        {"1 g\n", true, IM_CMYK(0, 0, 0, 0), CM_Rgba(255, 255, 255, 255)},
        {"0 0 0 1 (Black) 0.5 x\n", true, IM_CMYK(0, 0, 0, 127), CM_Rgba(128, 128, 128, 255)},
        {"1 0 0 Xa\n", false, IM_CMYK(0, 0, 0, 0), CM_Rgba(255, 0, 0, 255)},
        {"0 1 0 0 1 0 0 Xa\n", true, IM_CMYK(0, 255, 0, 0), CM_Rgba(255, 0, 0, 255)},
    };
    for (Case const& c : cases)
    {
        TestProject t;
        IM_IllustratorAi importer(t.Cell(), {}, t.project.get());
        std::string const body = std::string(c.body) + "%%PageTrailer\n";
        FILE* stream = StreamOf(body);
        IM_FileToken decide(stream);
        EXPECT_EQ(importer.ParseBody(stream, static_cast<long long>(body.size())), 0) << c.body;
        std::fclose(stream);
        auto const& map = importer.GetColorPalette()->GetColorMap();
        ASSERT_EQ(map.size(), 1u) << c.body;
        IM_ColorContainer const* colour = map.front();
        EXPECT_EQ(colour->m_cmyk != nullptr, c.cmyk) << c.body;
        if (c.cmyk && colour->m_cmyk)
        {
            EXPECT_TRUE(*colour->m_cmyk == c.value) << c.body;
        }
        EXPECT_EQ(colour->m_rgba->r, c.rgba.r) << c.body;
        EXPECT_EQ(colour->m_rgba->g, c.rgba.g) << c.body;
        EXPECT_EQ(colour->m_rgba->b, c.rgba.b) << c.body;
        ASSERT_TRUE(importer.GetCurrentFillColor()) << c.body;
        EXPECT_EQ(importer.GetCurrentFillColor()->GetColorID(), colour->m_color->GetColorID()) << c.body;
    }
}

TEST_F(ReaderTest, AFilledPathGetsItsPointsAndAClosingStroke)
{
    EXPECT_EQ(Parse("0 0 0 1 k\n100 200 m 150 250 L 200 200 l f\n%%PageTrailer\n"), 0);
    ASSERT_EQ(m_importer.GetPathRecords().size(), 1u);
    IM_IllustratorAi::PathRecord const& record = m_importer.GetPathRecords().front();
    GR_BezierPath2d const& path = record.strokeData->GetPath();
    ASSERT_EQ(path.GetNumPoints(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(path.IsOnCurve(i));
    EXPECT_FLOAT_EQ(float(path.GetPoint(0).x), float((100 - 308.5) * 4.8));
    EXPECT_FLOAT_EQ(float(path.GetPoint(0).y), float((200 - 394.5) * 4.8));
    EXPECT_EQ(record.strokeData->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
    EXPECT_TRUE(record.strokeData->GetColor(GR_StrokeData::FirstSide));
    ASSERT_NE(record.closingStroke, nullptr);
    GR_BezierPath2d const& closing = record.closingStroke->GetPath();
    ASSERT_EQ(closing.GetNumPoints(), 2u);
    EXPECT_DOUBLE_EQ(closing.GetPoint(0).x, path.GetPoint(2).x);
    EXPECT_DOUBLE_EQ(closing.GetPoint(1).x, path.GetPoint(0).x);
}

TEST_F(ReaderTest, CurveSegmentsStrokesAndDroppedPaths)
{
    EXPECT_EQ(Parse("10 10 m 20 20 30 30 v S\n5 5 m 6 6 l n\n2 w\n%%PageTrailer\n"), 0);
    ASSERT_EQ(m_importer.GetPathRecords().size(), 1u) << "the path ended by n adds nothing";
    IM_IllustratorAi::PathRecord const& record = m_importer.GetPathRecords().front();
    GR_BezierPath2d const& path = record.strokeData->GetPath();
    ASSERT_EQ(path.GetNumPoints(), 4u);
    EXPECT_TRUE(path.IsOnCurve(0));
    EXPECT_FALSE(path.IsOnCurve(1));
    EXPECT_DOUBLE_EQ(path.GetPoint(1).x, path.GetPoint(0).x) << "v repeats the current point";
    EXPECT_FALSE(path.IsOnCurve(2));
    EXPECT_TRUE(path.IsOnCurve(3));
    EXPECT_EQ(record.strokeData->GetLineStyle().GetLineType(), GR_LineStyle::Thick);
    EXPECT_FALSE(record.strokeData->GetColor(GR_StrokeData::FirstSide));
    ASSERT_NE(record.closingStroke, nullptr);
    EXPECT_EQ(record.closingStroke->GetLineStyle().GetLineType(), GR_LineStyle::NoLine);
    EXPECT_FLOAT_EQ(m_importer.GetCurrentLineStyle().GetThickness(), 9.0f);
}

TEST_F(ReaderTest, WhatTheGrammarRefuses)
{
    struct Case
    {
        char const* body;
        int result;
    };
    Case const cases[] = {
        {"", 0},
        {"1 w\n%%PageTrailer\n", 0},
        {"1 w\n%%PageTrailer \n", 1},
        {"%%PageTrailer\n", 1},
        {"1 w\n", 1},
        {"0 0 m 0 0 0 1 k 1 1 l f\n%%PageTrailer\n", 1},
        {"0 0 m 1 1 m f\n%%PageTrailer\n", 1},
        {"1 2 w\n%%PageTrailer\n", 1},
        {"(junk) 1 w\n%%PageTrailer\n1 w", 0},
    };
    for (Case const& c : cases)
    {
        TestProject t;
        IM_IllustratorAi importer(t.Cell(), {}, t.project.get());
        FILE* stream = StreamOf(c.body);
        IM_FileToken decide(stream);
        EXPECT_EQ(importer.ParseBody(stream, static_cast<long long>(std::strlen(c.body))), c.result)
            << c.body;
        std::fclose(stream);
    }
}

TEST_F(ReaderTest, PathsBetweenTwoRastersStayAndTheRasterIsNotedOnce)
{
    std::string const raster = "%AI5_BeginRaster\n0 0 m 1 1 l f\n(binary) Xh\n%AI5_EndRaster\n";
    EXPECT_EQ(Parse(raster + "100 200 m 150 250 L 200 200 l f\n" + raster + "%%PageTrailer\n"), 0);
    EXPECT_EQ(m_importer.GetPathRecords().size(), 1u);
    ASSERT_EQ(m_importer.GetMessages().size(), 1u);
    EXPECT_EQ(m_importer.GetMessages()[0].utf8(), "Raster Objects");
}

TEST_F(ReaderTest, APageOfMoreThanTenThousandItemsIsReadWhole)
{
    std::string body;
    for (int i = 0; i < 10050; ++i)
        body += "0 0 m 1 1 l S\n";
    body += "%%PageTrailer\n";
    EXPECT_EQ(Parse(body), 0);
    EXPECT_EQ(m_importer.GetPathRecords().size(), 10050u);
}

// A stream whose reads give the text, then fail.
struct FailingSource
{
    std::string text;
    std::size_t offset = 0;
};

ssize_t ReadOrFail(void* cookie, char* buffer, size_t size)
{
    auto* source = static_cast<FailingSource*>(cookie);
    if (source->offset >= source->text.size())
    {
        errno = EIO;
        return -1;
    }
    size_t const n = std::min(size, source->text.size() - source->offset);
    std::memcpy(buffer, source->text.data() + source->offset, n);
    source->offset += n;
    return static_cast<ssize_t>(n);
}

TEST_F(ReaderTest, AReadErrorEndsTheParseAsASyntaxErrorAndTheNextParseWorks)
{
    FailingSource source{"1 w\n0 0 0 1 (Black) ", 0};
    cookie_io_functions_t functions{ReadOrFail, nullptr, nullptr, nullptr};
    FILE* failing = fopencookie(&source, "r", functions);
    ASSERT_NE(failing, nullptr);
    IM_IllustratorAi::g_cEOLtoken = '\n';
    EXPECT_EQ(m_importer.ParseBody(failing, 100), 1);
    std::fclose(failing);
    EXPECT_EQ(IM_IllustratorAi::g_pIMAiObj, nullptr);
    EXPECT_EQ(Parse("2 w\n%%PageTrailer\n"), 0);
    EXPECT_FLOAT_EQ(m_importer.GetCurrentLineStyle().GetThickness(), 9.0f);
}

TEST_F(ReaderTest, NotesAreKeptOnceEach)
{
    EXPECT_EQ(Parse("(Hello) Tx\n(Again) Tx\n(Gold) 0 [1 2 ] p\n%%PageTrailer\n"), 0);
    std::vector<std::string> notes;
    for (UT_String const& note : m_importer.GetMessages())
        notes.push_back(note.utf8());
    EXPECT_EQ(notes, (std::vector<std::string>{"Text", "Swatch"}));
}

} // namespace im_ai_reader_test
