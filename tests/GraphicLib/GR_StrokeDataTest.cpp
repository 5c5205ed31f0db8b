#include "GR_StrokeData.h"

#include "CPenStyle.h"
#include "DB_Exception.h"
#include "DrawingTestSupport.h"
#include "GR_Layer.h"
#include "GR_LineStyleStream.h"
#include "GR_SharedPath.h"
#include "GR_VectorStroke.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace gr_stroke_data_test
{

using namespace drawing_test;

namespace
{

GR_BezierPath2d CurveAndLine()
{
    // A cubic piece, then a straight one.
    GR_BezierPath2d path;
    path.Append(GR_Point2d(0.0, 0.0), true);
    path.Append(GR_Point2d(1.0, 2.0), false);
    path.Append(GR_Point2d(3.0, 2.0), false);
    path.Append(GR_Point2d(4.0, 0.0), true);
    path.Append(GR_Point2d(6.5, -1.25), true);
    return path;
}

std::string Unexpected(DB_MemFile const& memory)
{
    return "Unexpected data found while reading " + memory.GetStreamName().utf8() + ".\n[E1026]";
}

// A stream that knows how many bytes are left but keeps none of them where a reader could take them in place:
// the store reads every value from it one by one.
class CopyingStream : public DB_Stream
{
public:
    explicit CopyingStream(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    void Read(void* dst, unsigned long n) override
    {
        if (n > m_bytes.size() - m_pos)
            throw DB_Exception("end of copying stream");
        std::copy_n(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos), n,
                    static_cast<unsigned char*>(dst));
        m_pos += n;
    }
    void Write(void const*, unsigned long) override {}
    UT_String GetStreamName() const override { return UT_String("<copying>"); }
    void Reset() override { m_pos = 0; }
    unsigned long long BytesLeft() override { return m_bytes.size() - m_pos; }
    std::size_t Position() const { return m_pos; }

private:
    std::vector<unsigned char> m_bytes;
    std::size_t m_pos = 0;
};

// What a layer read from bytes holds, comparable across two readings: per stroke its path, inner form and
// attributes, and which strokes share a path and which share a colour (by order of first use).
struct LayerContent
{
    bool failed = false;
    std::size_t consumed = 0;
    int type = 0;
    std::vector<GR_BezierPath2d> paths;
    std::vector<int> degrees;
    std::vector<int> pathIds;
    std::vector<int> colourIds;
    std::vector<bool> sameAttributes; // against the stroke of the other reading, filled when comparing
    std::vector<GR_StrokeData> attributes;

    void Take(GR_Layer const& layer)
    {
        type = static_cast<int>(layer.GetLayerType());
        std::map<void const*, int> pathIndex;
        std::map<void const*, int> colourIndex;
        auto idOf = [](std::map<void const*, int>& table, void const* p)
        { return p ? table.emplace(p, static_cast<int>(table.size()) + 1).first->second : 0; };
        for (GR_VectorStroke const* stroke : layer.GetStrokes())
        {
            paths.push_back(stroke->GetBezierPath());
            degrees.push_back(stroke->GetBezierPath().GetFixedDegree());
            pathIds.push_back(idOf(pathIndex, stroke->GetSharedPath().get()));
            for (int side = 0; side < 2; ++side)
                colourIds.push_back(
                    idOf(colourIndex, stroke->GetColor(GR_StrokeAttributes::StrokeSide(side)).get()));
            GR_StrokeData record;
            record.SetAttributes(stroke->GetAttributes());
            attributes.push_back(record);
        }
    }
};

template <class Stream> LayerContent ReadLayer(Stream& stream, int version)
{
    LayerContent content;
    CPersistentStore store(&stream, true);
    store.SetFileVersion(version);
    GR_Layer layer(nullptr, GR_Layer::eGenericLayer);
    try
    {
        layer.Load(store);
        content.Take(layer);
    }
    catch (DB_Exception const&)
    {
        content.failed = true;
    }
    content.consumed = stream.Position();
    return content;
}

class PositionedMemFile : public DB_MemFile
{
public:
    std::size_t Position() { return Pos(); }
};

std::vector<unsigned char> FloatBytes(float value)
{
    unsigned char b[4];
    std::memcpy(b, &value, 4);
    return std::vector<unsigned char>(b, b + 4);
}

} // namespace

TEST(GR_StrokeDataTest, LineStylesFromAThicknessFollowTheThinLineRule)
{
    struct Case
    {
        GR_LineStyle::LineType type;
        float thickness;
        GR_LineStyle::LineType expectedType;
        float expectedThickness;
    };
    Case const cases[] = {
        {GR_LineStyle::Thick, 0.3f, GR_LineStyle::Unpainted, 0.0f},
        {GR_LineStyle::Thick, 0.5f, GR_LineStyle::Unpainted, 0.0f},
        {GR_LineStyle::Thick, 0.51f, GR_LineStyle::Thick, 1.0f},
        {GR_LineStyle::NoLine, 0.9f, GR_LineStyle::NoLine, 1.0f},
        {GR_LineStyle::Hairline, 0.0f, GR_LineStyle::Hairline, 0.0f},
        {GR_LineStyle::Thick, 1.0f, GR_LineStyle::Thick, 1.0f},
        {GR_LineStyle::Thick, 7.5f, GR_LineStyle::Thick, 7.5f},
    };
    for (Case const& c : cases)
    {
        GR_LineStyle const style = GR_LineStyle::Make(c.type, CM_ColorId_t(5), c.thickness, false);
        EXPECT_EQ(style.GetLineType(), c.expectedType) << c.thickness;
        EXPECT_EQ(style.GetThickness(), c.expectedThickness) << c.thickness;
        EXPECT_EQ(style.GetColorID(), CM_ColorId_t(5));
        EXPECT_FALSE(style.GetFlag());
    }
    GR_LineStyle const usual = GR_LineStyle::Default();
    EXPECT_EQ(usual, GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    EXPECT_FALSE(usual.IsLine());
    for (GR_LineStyle::LineType type : {GR_LineStyle::Unpainted, GR_LineStyle::Hairline, GR_LineStyle::Thick})
        EXPECT_TRUE(GR_LineStyle(type, CM_ColorId_t(0), 1.0f, true).IsLine()) << type;
    EXPECT_FALSE(GR_LineStyle(GR_LineStyle::BoundaryCopy, CM_ColorId_t(0), 1.0f, true).IsLine());
}

// The round flag is stored from version 60 on; older streams read it as true.
TEST(GR_StrokeDataTest, LineStyleFormCarriesTheRoundFlagFromVersion60)
{
    GR_LineStyle const style(GR_LineStyle::Thick, CM_ColorId_t(3), 2.0f, false);
    struct Case
    {
        int version;
        char const* bytes;
        bool roundRead;
    };
    Case const cases[] = {
        {68, "04 00 00 00 | 03 00 00 00 00 00 00 00 | 00 00 00 40 | 00", false},
        {60, "04 00 00 00 | 03 00 00 00 00 00 00 00 | 00 00 00 40 | 00", false},
        {59, "04 00 00 00 | 03 00 00 00 00 00 00 00 | 00 00 00 40", true},
    };
    for (Case const& c : cases)
    {
        std::vector<unsigned char> const bytes =
            Written([&](CPersistentStore& s) { s << style; }, false, c.version);
        EXPECT_EQ(ToHex(bytes), ToHex(Hex(c.bytes))) << c.version;
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, false);
        store.SetFileVersion(c.version);
        GR_LineStyle back;
        store >> back;
        EXPECT_EQ(back.GetLineType(), GR_LineStyle::Thick);
        EXPECT_EQ(back.GetThickness(), 2.0f);
        EXPECT_EQ(back.GetFlag(), c.roundRead) << c.version;
        EXPECT_EQ(memory.BytesLeft(), 0u);
    }
}

TEST(GR_StrokeDataTest, FullFormRoundTripsAndKeepsColoursShared)
{
    UT_SharedPtr<GR_Color> const fill =
        GR_Color::CreateWith(CM_ColorId_t(77), GR_Matrix2x3(3, 0, 0, 3, 1, 1));
    GR_StrokeData data =
        Stroke(CurveAndLine(), GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(8), 4.0f, true), fill, fill);
    data.SetFlag(1, true);
    data.SetPenAttributes(GR_PenAttributes{2, 9, 3, 5});

    for (bool full : {true, false})
    {
        std::vector<unsigned char> const bytes = Written([&](CPersistentStore& s) { data.Store(s, full); });
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        GR_StrokeData back;
        back.Load(store, full);
        EXPECT_EQ(memory.BytesLeft(), 0u);
        if (full)
            EXPECT_TRUE(back == data);
        else
            EXPECT_TRUE(back.GetPath().IsEmpty()) << "without the path, the record keeps its own";
        EXPECT_EQ(back.GetLineStyle(), data.GetLineStyle());
        EXPECT_EQ(back.GetPenAttributes(), data.GetPenAttributes());
        EXPECT_FALSE(back.GetFlag(0));
        EXPECT_TRUE(back.GetFlag(1));
        ASSERT_TRUE(back.GetColor(GR_StrokeData::FirstSide));
        EXPECT_EQ(back.GetColor(GR_StrokeData::FirstSide).get(),
                  back.GetColor(GR_StrokeData::SecondSide).get());
        EXPECT_TRUE(*back.GetColor(GR_StrokeData::FirstSide) == *fill);
    }
}

TEST(GR_StrokeDataTest, RecordsTakeTheirAttributesFromPensAndOtherRecords)
{
    CPenStyle pen(3, 12, 4, CPenStyle::eOval45, UT_String("Pen"));
    GR_StrokeData data;
    data.SetPenAttributes(pen);
    EXPECT_EQ(data.GetPenAttributes(), (GR_PenAttributes{3, 12, 4, CPenStyle::eOval45}));
    // Without pressure both ends of the range are the maximum.
    pen.SetPressureFlag(false);
    data.SetPenAttributes(pen);
    EXPECT_EQ(data.GetPenAttributes(), (GR_PenAttributes{12, 12, 4, CPenStyle::eOval45}));

    data.SetColor(GR_StrokeData::SecondSide, GR_Color::CreateWith(CM_ColorId_t(1)));
    GR_StrokeData const copy(Polyline({{0, 0}, {1, 1}}), data);
    EXPECT_EQ(copy.GetPath(), Polyline({{0, 0}, {1, 1}}));
    EXPECT_EQ(copy.GetPenAttributes(), data.GetPenAttributes());
    EXPECT_EQ(copy.GetColor(GR_StrokeData::SecondSide).get(), data.GetColor(GR_StrokeData::SecondSide).get());
    EXPECT_FALSE(copy.GetColor(GR_StrokeData::FirstSide));
}

TEST(GR_StrokeDataTest, PathFormIsCanonicalWhateverThePathsInnerForm)
{
    GR_BezierPath2d uniform = Polyline({{0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(uniform.OptimizeMemory(), 1);
    GR_BezierPath2d listed = Polyline({{0, 0}, {1, 0}, {1, 1}});
    listed.RecomputeIndices();
    char const* expected = "03 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00 |"
                           "00 00 80 3F 00 00 80 3F | 03 00 00 00 | 00 00 01 00 02 00";
    EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { GR_StorePath(s, uniform); })), ToHex(Hex(expected)));
    EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { GR_StorePath(s, listed); })), ToHex(Hex(expected)));
}

// A path of more points than one run of stored coordinates holds is written as its points one by one would
// be: each x then y, little-endian, then its count of points on the curve and their indices.
TEST(GR_StrokeDataTest, ALongPathFormIsItsPointsInOrder)
{
    for (int const n : {127, 128, 129, 300})
    {
        std::vector<GR_Point2d> points;
        for (int i = 0; i < n; ++i)
            points.emplace_back(0.5 * i - 7.25, 1000.0 / (i + 1));
        GR_BezierPath2d const path = Polyline(points);
        std::vector<unsigned char> expected;
        auto const add = [&expected](unsigned long long value, int bytes)
        {
            for (int k = 0; k < bytes; ++k)
                expected.push_back(static_cast<unsigned char>(value >> (8 * k)));
        };
        add(static_cast<unsigned int>(path.GetNumPoints()), 4);
        for (unsigned int i = 0; i < path.GetNumPoints(); ++i)
        {
            GR_BezierPath2d::Point const& p = path.GetStoredPoint(i);
            for (float const c : {p.x, p.y})
                for (unsigned char const b : FloatBytes(c))
                    expected.push_back(b);
        }
        add(static_cast<unsigned int>(path.GetNumPointsOnCurve()), 4);
        for (int i = 0; i < path.GetNumPointsOnCurve(); ++i)
            add(static_cast<unsigned short>(path.GetOnCurveIndex(i)), 2);
        EXPECT_EQ(ToHex(Written([&](CPersistentStore& s) { GR_StorePath(s, path); })), ToHex(expected)) << n;
    }
}

// What a damaged path form gives: a clean failure, and the path it was read into unchanged.
TEST(GR_StrokeDataTest, DamagedPathFormsFailWithoutTouchingThePath)
{
    std::vector<unsigned char> const nan = FloatBytes(std::numeric_limits<float>::quiet_NaN());
    std::vector<unsigned char> const inf = FloatBytes(std::numeric_limits<float>::infinity());
    auto join = [](std::initializer_list<std::vector<unsigned char>> parts)
    {
        std::vector<unsigned char> out;
        for (auto const& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<unsigned char> const twoPoints =
        Hex("02 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 80 3F 00 00 00 00");
    std::vector<unsigned char> const fivePoints =
        Hex("05 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00 |"
            "00 00 00 00 00 00 00 00 | 00 00 00 00 00 00 00 00");
    // 65536 points: one more than the indices can name.
    std::vector<unsigned char> tooMany = Hex("00 00 01 00");
    tooMany.resize(4 + 65536 * 8, 0);
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        bool unexpected; // else the end of the stream is met
    };
    Case const cases[] = {
        {"no on-curve point", join({twoPoints, Hex("00 00 00 00")}), true},
        {"more on-curve points than points", join({twoPoints, Hex("03 00 00 00 00 00 01 00 01 00")}), true},
        {"first point off the curve", join({twoPoints, Hex("01 00 00 00 01 00")}), true},
        {"last point off the curve", join({twoPoints, Hex("01 00 00 00 00 00")}), true},
        {"indices going back", join({twoPoints, Hex("02 00 00 00 01 00 00 00")}), true},
        {"repeated index", join({twoPoints, Hex("03 00 00 00 00 00 00 00 01 00")}), true},
        {"piece of degree 4", join({fivePoints, Hex("02 00 00 00 00 00 04 00")}), true},
        {"index beyond the points", join({twoPoints, Hex("02 00 00 00 00 00 07 00")}), true},
        {"NaN coordinate", join({Hex("01 00 00 00"), nan, Hex("00 00 00 00 | 01 00 00 00 00 00")}), true},
        {"infinite coordinate", join({Hex("01 00 00 00 00 00 00 00"), inf, Hex("01 00 00 00 00 00")}), true},
        {"more points than indices can name", tooMany, true},
        {"point count beyond the stream", Hex("FF FF FF FF 00 00 00 00"), false},
        {"index count beyond the stream", join({twoPoints, Hex("00 00 00 40 00 00")}), false},
        {"cut inside the points", Hex("02 00 00 00 | 00 00 00 00 00 00"), false},
    };
    GR_BezierPath2d const original = CurveAndLine();
    for (Case const& c : cases)
    {
        DB_MemFile memory;
        Fill(memory, c.bytes);
        CPersistentStore store(&memory, true);
        GR_BezierPath2d path = original;
        std::string const failure = FailureOf([&] { GR_LoadPath(store, path); });
        if (c.unexpected)
            EXPECT_EQ(failure, Unexpected(memory)) << c.what;
        else
            EXPECT_EQ(failure, "End of file on mem file") << c.what;
        EXPECT_EQ(path, original) << c.what;
    }
}

TEST(GR_StrokeDataTest, ValidPathFormsOfEveryShapeComeBack)
{
    GR_BezierPath2d quadratic;
    quadratic.Append(GR_Point2d(0, 0), true);
    quadratic.Append(GR_Point2d(1, 1), false);
    quadratic.Append(GR_Point2d(2, 0), true);
    GR_BezierPath2d single;
    single.Append(GR_Point2d(2.5, -3.0), true);
    for (GR_BezierPath2d const& path : {GR_BezierPath2d(), single, quadratic, CurveAndLine()})
    {
        std::vector<unsigned char> const bytes = Written([&](CPersistentStore& s) { GR_StorePath(s, path); });
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        GR_BezierPath2d back = Polyline({{9, 9}, {8, 8}});
        GR_LoadPath(store, back);
        EXPECT_EQ(back, path);
        EXPECT_EQ(back.GetNumPieces(), path.GetNumPieces());
    }
}

// A path read back is the path its points make appended one by one and compacted: the same points, the same
// on-curve points and the same inner form (a fixed degree where every piece has one), whatever the shape.
TEST(GR_StrokeDataTest, PathsReadBackHaveTheInnerFormOfTheirPointsAppended)
{
    using Points = std::vector<std::pair<GR_Point2d, bool>>;
    Points const cubics = {{{0, 0}, true},   {{1, 2}, false},  {{3, 2}, false},    {{4, 0}, true},
                           {{5, -2}, false}, {{7, -2}, false}, {{8, 0.125f}, true}};
    Points const polyline = {{{0, 0}, true}, {{1, 0}, true}, {{1, 1}, true}, {{-2.5, 1e6}, true}};
    Points const quadratics = {
        {{0, 0}, true}, {{1, 1}, false}, {{2, 0}, true}, {{3, -1}, false}, {{4, 0}, true}};
    Points const mixed = {{{0, 0}, true},       {{1, 2}, false}, {{3, 2}, false}, {{4, 0}, true},
                          {{6.5, -1.25}, true}, {{7, 1}, false}, {{8, 0}, true}};
    Points const single = {{{2.5, -3.0}, true}};
    // Pieces of one degree until the last: the step differs only at the end.
    Points const lateLine = [&cubics]
    {
        Points points = cubics;
        points.push_back({{9, 1}, true});
        return points;
    }();
    for (Points const* points : {&cubics, &polyline, &quadratics, &mixed, &single, &lateLine})
    {
        GR_BezierPath2d appended;
        for (auto const& [p, onCurve] : *points)
            appended.Append(p, onCurve);
        appended.OptimizeMemory();
        std::vector<unsigned char> const bytes =
            Written([&](CPersistentStore& s) { GR_StorePath(s, appended); });
        DB_MemFile memory;
        Fill(memory, bytes);
        CPersistentStore store(&memory, true);
        GR_BezierPath2d back = CurveAndLine();
        GR_LoadPath(store, back);
        SCOPED_TRACE(points->size());
        EXPECT_EQ(back, appended);
        EXPECT_EQ(back.GetFixedDegree(), appended.GetFixedDegree());
        ASSERT_EQ(back.GetNumPoints(), appended.GetNumPoints());
        ASSERT_EQ(back.GetNumPointsOnCurve(), appended.GetNumPointsOnCurve());
        for (unsigned int i = 0; i < back.GetNumPoints(); ++i)
        {
            EXPECT_EQ(back.GetStoredPoint(i), appended.GetStoredPoint(i)) << i;
            EXPECT_EQ(back.IsOnCurve(int(i)), appended.IsOnCurve(int(i))) << i;
        }
        for (int k = 0; k < back.GetNumPointsOnCurve(); ++k)
            EXPECT_EQ(back.GetOnCurveIndex(k), appended.GetOnCurveIndex(k)) << k;
    }
}

// Every prefix of a record's bytes fails cleanly; every damaged byte either loads or fails cleanly.
TEST(GR_StrokeDataTest, TruncatedAndDamagedRecordsFailCleanly)
{
    GR_StrokeData const data =
        Stroke(CurveAndLine(), GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(2), 1, true),
               GR_Color::CreateWith(CM_ColorId_t(4)), GR_Color::CreateWith(CM_ColorId_t(6)));
    std::vector<unsigned char> const bytes = Written([&](CPersistentStore& s) { data.Store(s, true); });
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        DB_MemFile memory;
        Fill(memory,
             std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
        CPersistentStore store(&memory, true);
        GR_StrokeData back;
        EXPECT_NE(FailureOf([&] { back.Load(store, true); }), "(no exception)") << n;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (unsigned char flip : {0xFF, 0x80, 0x01})
        {
            std::vector<unsigned char> damaged = bytes;
            damaged[i] ^= flip;
            DB_MemFile memory;
            Fill(memory, damaged);
            CPersistentStore store(&memory, true);
            GR_StrokeData back;
            try
            {
                back.Load(store, true);
            }
            catch (DB_Exception const&)
            {
            }
        }
}

// Stroke records in memory are read where their bytes lie; from any other stream value by value. Both
// readings of the same bytes, whole, cut short or with a byte damaged, must agree: both fail, or both give
// the same strokes and leave the stream at the same place.
TEST(GR_StrokeDataTest, StrokeRecordsReadInPlaceAsFromAnyOtherStream)
{
    GR_BezierPath2d quadratic;
    quadratic.Append(GR_Point2d(0, 0), true);
    quadratic.Append(GR_Point2d(1, 1), false);
    quadratic.Append(GR_Point2d(2, 0), true);
    quadratic.Append(GR_Point2d(3, -1), false);
    quadratic.Append(GR_Point2d(4, 0), true);
    GR_BezierPath2d cubic;
    cubic.Append(GR_Point2d(0, 0), true);
    cubic.Append(GR_Point2d(1, 2), false);
    cubic.Append(GR_Point2d(3, 2), false);
    cubic.Append(GR_Point2d(4, 0), true);
    GR_BezierPath2d single;
    single.Append(GR_Point2d(2.5, -3.0), true);
    UT_SharedPtr<GR_Color> const red = GR_Color::CreateWith(CM_ColorId_t(4));
    UT_SharedPtr<GR_Color> const placed = GR_Color::CreateWith(
        CM_ColorId_t(9), GR_Matrix2x3(GR_Vector2d(2, 0), GR_Vector2d(0, 3), GR_Point2d(1, -1)));
    GR_Layer source(nullptr, GR_Layer::ePaintLayer);
    source.InsertStroke(Stroke(cubic, GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(7), 2.5f, false), red));
    GR_VectorStroke* const shared = source.InsertStroke(
        Stroke(Polyline({{0, 0}, {1, 0}, {1, 1}, {-2.5, 1e6}}), GR_LineStyle(), nullptr, red));
    source.InsertStroke(
        Stroke(quadratic, GR_LineStyle(GR_LineStyle::Hairline, CM_ColorId_t(-1), 1, true), placed, placed));
    source.InsertStroke(Stroke(CurveAndLine(), GR_LineStyle(), red, placed));
    source.InsertStroke(Stroke(single));
    source.InsertStroke(
        Stroke(GR_BezierPath2d(), GR_LineStyle(GR_LineStyle::Unpainted, CM_ColorId_t(3), 0, true)));
    // A second stroke on the first one's path.
    GR_StrokeData sharingAttributes = Stroke(GR_BezierPath2d());
    sharingAttributes.SetColor(GR_StrokeAttributes::SecondSide, placed);
    source.InsertStroke(std::make_unique<GR_VectorStroke>(shared->GetSharedPath(), sharingAttributes));
    {
        GR_StrokeData flagged = Stroke(cubic);
        flagged.SetFlag(1, true);
        flagged.SetPenAttributes(GR_PenAttributes{3, 17, 2, -4});
        source.InsertStroke(flagged);
    }

    int loaded = 0;
    int compared = 0;
    for (int version : {59, CPersistentStore::kCurrentVersion})
    {
        std::vector<unsigned char> const bytes =
            Written([&](CPersistentStore& s) { source.Store(s); }, true, version);
        auto check = [&](std::vector<unsigned char> const& variant, std::string const& what)
        {
            PositionedMemFile memory;
            Fill(memory, variant);
            CopyingStream copying(variant);
            LayerContent const inPlace = ReadLayer(memory, version);
            LayerContent const byValue = ReadLayer(copying, version);
            ++compared;
            ASSERT_EQ(inPlace.failed, byValue.failed) << what;
            if (inPlace.failed)
                return;
            ++loaded;
            EXPECT_EQ(inPlace.consumed, byValue.consumed) << what;
            EXPECT_EQ(inPlace.type, byValue.type) << what;
            EXPECT_EQ(inPlace.paths, byValue.paths) << what;
            EXPECT_EQ(inPlace.degrees, byValue.degrees) << what;
            EXPECT_EQ(inPlace.pathIds, byValue.pathIds) << what;
            EXPECT_EQ(inPlace.colourIds, byValue.colourIds) << what;
            ASSERT_EQ(inPlace.attributes.size(), byValue.attributes.size()) << what;
            for (std::size_t i = 0; i < inPlace.attributes.size(); ++i)
                EXPECT_TRUE(inPlace.attributes[i].SameAttributes(byValue.attributes[i]))
                    << what << " stroke " << i;
        };
        // The whole layer reads back as it was written.
        {
            PositionedMemFile memory;
            Fill(memory, bytes);
            LayerContent const whole = ReadLayer(memory, version);
            ASSERT_FALSE(whole.failed);
            EXPECT_EQ(whole.consumed, bytes.size());
            LayerContent expected;
            expected.Take(source);
            EXPECT_EQ(whole.paths, expected.paths);
            EXPECT_EQ(whole.pathIds, expected.pathIds);
            EXPECT_EQ(whole.colourIds, expected.colourIds);
            // Files before version 60 keep no round flag: their strokes read back round.
            if (version == CPersistentStore::kCurrentVersion)
            {
                for (std::size_t i = 0; i < whole.attributes.size(); ++i)
                    EXPECT_TRUE(whole.attributes[i].SameAttributes(expected.attributes[i])) << i;
            }
        }
        check(bytes, "whole");
        for (std::size_t n = 0; n < bytes.size(); ++n)
            check(std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)),
                  "cut at " + std::to_string(n));
        for (std::size_t i = 0; i < bytes.size(); ++i)
            for (unsigned char flip : {0xFF, 0x80, 0x01, 0x02, 0x04})
            {
                std::vector<unsigned char> damaged = bytes;
                damaged[i] ^= flip;
                check(damaged, "byte " + std::to_string(i) + " ^ " + std::to_string(flip));
            }
    }
    // The damage reached both kinds of outcome.
    EXPECT_GT(loaded, 100);
    EXPECT_LT(loaded, compared);
}

} // namespace gr_stroke_data_test
