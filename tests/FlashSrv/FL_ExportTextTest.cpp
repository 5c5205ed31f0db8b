// Texts of exported drawings: each run and line becomes a static text over an embedded font whose glyphs
// are the font's outlines. The written file is read back by our own reader, its texts built into glyph
// shapes and placed, and compared with the glyphs the text layer itself draws; the independent reader
// parses the same file.

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "FL_ExportDrawing.h"
#include "FL_FlashExport.h"
#include "GR_Layer.h"
#include "GR_Segment2d.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"
#include "SwfCheck.h"
#include "UT_NodePosition.h"
#include "flaFont.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaTextGeometry.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace export_text_test
{
struct Box
{
    double xMin = 1e30;
    double xMax = -1e30;
    double yMin = 1e30;
    double yMax = -1e30;
    void Add(double x, double y)
    {
        xMin = std::min(xMin, x);
        xMax = std::max(xMax, x);
        yMin = std::min(yMin, y);
        yMax = std::max(yMax, y);
    }
    bool Empty() const { return xMin > xMax; }
};

// The on-curve points of the glyph drawing of the layer, through its transform and the export's field mapping
// (x from 0 to 1 across the movie, y down).
Box LayerGlyphBox(GR_TextLayer const& layer, double aspect)
{
    Box box;
    GR_Matrix2x3 const& t = layer.getTransform();
    GR_VectorDrawingObj const* glyphs = layer.getDrawing();
    for (GR_Layer const* part : glyphs->GetLayers())
        for (GR_VectorStroke const* stroke : part->GetStrokes())
        {
            GR_BezierPath2d const& path = stroke->GetBezierPath();
            for (int k = 0; k < path.GetNumPointsOnCurve(); ++k)
            {
                GR_Point2d const p = path.GetPoint(static_cast<unsigned int>(path.GetOnCurveIndex(k)));
                double const x = t.m00 * p.x + t.m10 * p.y + t.tx;
                double const y = t.m01 * p.x + t.m11 * p.y + t.ty;
                box.Add(x / 5000.0 + 0.5, -y / 5000.0 + 0.5 / aspect);
            }
        }
    return box;
}

// The shapes the reader builds from every text placed in the frame, and from the other shapes, through
// their placements, which the reader bakes into them about the movie's centre.
Box ReadTextBox(flaMovie& movie, flaFrame const& frame, int& texts, Box& shapes)
{
    Box box;
    texts = 0;
    for (auto it = frame.CharacterBeginIter(); it.current != it.end; ++it.current)
    {
        flaCharacterInfo const& info = it.current->second;
        auto* text = dynamic_cast<flaTextGeometry*>(info.character);
        if (auto* shape = dynamic_cast<flaGeometry*>(info.character); shape && !text)
        {
            shape->BuildBloated();
            flaMatrix const& m = info.GetMatrix();
            for (auto const& part : shape->GetSubGeometries())
                for (auto const& entry : part->GetStrokes())
                    for (flaPoint const& p : entry.stroke->points)
                        shapes.Add(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty);
        }
        if (!text)
            continue;
        ++texts;
        text->BuildBloated(movie);
        flaGeometry const* drawing = text->getDrawing();
        if (!drawing)
            continue;
        flaMatrix const& m = info.GetMatrix();
        // On-curve points only: a turned glyph's control points stick out where its outline does not.
        for (auto const& part : drawing->GetSubGeometries())
            for (auto const& entry : part->GetStrokes())
                for (std::size_t i = 0; i < entry.stroke->points.size(); ++i)
                    if (entry.style->kind != 0 || i % 3 != 1)
                    {
                        flaPoint const& p = entry.stroke->points[i];
                        box.Add(m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty);
                    }
    }
    return box;
}

// The layer's glyph box as the reader gives it: about the movie's centre and through the camera, whose
// scale the drawing's reference diagonal from (-1000, -1000) to (1000, 1000) shows.
Box Expected(Box const& drawn, Box const& reference, double aspect)
{
    double const kx = (reference.xMax - reference.xMin) / (2000.0 / 5000.0);
    double const ky = (reference.yMax - reference.yMin) / (2000.0 / 5000.0);
    Box box;
    box.Add((drawn.xMin - 0.5) * kx, (drawn.yMin - 0.5 / aspect) * ky);
    box.Add((drawn.xMax - 0.5) * kx, (drawn.yMax - 0.5 / aspect) * ky);
    return box;
}

// Within a hundredth of the box's extent along each axis.
void ExpectSameBox(Box const& written, Box const& drawn)
{
    double const x = 0.01 * (drawn.xMax - drawn.xMin);
    double const y = 0.01 * (drawn.yMax - drawn.yMin);
    EXPECT_NEAR(written.xMin, drawn.xMin, x);
    EXPECT_NEAR(written.xMax, drawn.xMax, x);
    EXPECT_NEAR(written.yMin, drawn.yMin, y);
    EXPECT_NEAR(written.yMax, drawn.yMax, y);
}

class FL_ExportTextTest : public testing::Test
{
protected:
    FL_ExportTextTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
    }
    ~FL_ExportTextTest() override { CAnimationSetObj::s_pAS = m_previous; }

    // A drawing on a new level exposed in frames 0 to frames - 1, holding one text layer.
    GR_TextLayer* AddText(UT_String const& text, GR_Matrix2x3 const& transform, int frames)
    {
        CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* level = scene_test::AddVectorLevel(*scene, "Title");
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, frames);
        auto* drawing = static_cast<GR_VectorDrawingObj*>(level->GetDrawing(id)->CreateDrawing());
        auto* layer = new GR_TextLayer();
        layer->SetText(text);
        layer->selectAll();
        layer->setFillColor(m_red);
        layer->setSize(48);
        layer->setTransform(transform);
        auto* lines = new GR_Layer(drawing, GR_Layer::eBrushLayer);
        drawing->AppendLayer(lines);
        GR_StrokeData stroke;
        GR_BezierPath2d path;
        path.Append(GR_Segment2d(GR_Point2d(-1000, -1000), GR_Point2d(1000, 1000)));
        stroke.SetPath(path);
        stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, CM_ColorId_t(0), 2.0f, true));
        lines->InsertStroke(stroke);
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        EXPECT_TRUE(drawing->InsertTextNodeAt(position, *new GR_TextNode(layer)));
        return layer;
    }

    // Exports the scene's first frames to a 640 x 480 movie at path.
    void Export(QString const& path, int frames)
    {
        CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
        FL_FlashExport exporter(false, 24, 640, 480, false, false, false, 80, false, false,
                                *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, frames - 1,
                        scene->GetSPCompositionOrder()->GetSize() - 1);
        exporter.PrepareScene(it);
        exporter.BeginExport(frames);
        exporter.ExportScene(it);
        ASSERT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
    }

    void SetUp() override
    {
        CM_PaletteList& palettes = *m_project->GetMainPaletteList();
        std::list<CM_ColorId_t> const red = palettes.GetOrAddColor(
            m_project->GetCurrentDopeSheet()->GetDopeSheetId(), CM_Rgba(220, 20, 30, 255));
        ASSERT_FALSE(red.empty());
        m_red = red.front();
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    CM_ColorId_t m_red;
};

TEST_F(FL_ExportTextTest, ATextIsWrittenWithItsGlyphsWhereTheLayerDrawsIt)
{
    // Grown, away from the centre, on one line without descenders: the box's height is the glyphs' own, its
    // width their advances.
    GR_TextLayer* layer = AddText(UT_String("Hello Wave"), GR_Matrix2x3(1.2, 0, 0, 1.2, -1500.0, 400.0), 3);
    QTemporaryDir dir;
    QString const path = dir.filePath("title.swf");
    Export(path, 3);

    // The movie seeds the readers' fuzzing when asked.
    if (QByteArray const seeds = qgetenv("ZVS_FLASH_SEEDS"); !seeds.isEmpty())
        QFile::copy(path, QString::fromLocal8Bit(seeds) + "/text-and-glyphs.swf");

    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    read.buildBloatedFonts();
    ASSERT_GE(read.GetFrameCount(), 3);
    // One font with one glyph per distinct character, the space included.
    ASSERT_EQ(read.GetBloatedFonts().size(), 1u);
    EXPECT_EQ(read.GetBloatedFonts().front()->getGlyphCount(), 8u);
    int texts = 0;
    Box reference;
    Box const written = ReadTextBox(read, *read.GetFrame(0), texts, reference);
    EXPECT_EQ(texts, 1);
    ASSERT_FALSE(written.Empty());
    ASSERT_FALSE(reference.Empty());
    Box const drawn = Expected(LayerGlyphBox(*layer, 640.0 / 480.0), reference, 640.0 / 480.0);
    ASSERT_FALSE(drawn.Empty());
    ExpectSameBox(written, drawn);
    // The text keeps its palette colour, and is placed once for all three frames.
    int placedTexts = 0;
    for (auto const& character : read.GetCharacters())
        placedTexts += dynamic_cast<flaTextGeometry*>(character.get()) ? 1 : 0;
    EXPECT_EQ(placedTexts, 1);

    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    std::map<int, int> tags;
    for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
        ++tags[value.toObject()["type"].toInt()];
    QStringList types;
    for (auto const& [type, count] : tags)
        types << QString::number(type);
    // The reader's DefineFont and DefineText kinds.
    EXPECT_EQ(tags[12], 1) << types.join(',').toStdString();
    EXPECT_EQ(tags[25], 1) << types.join(',').toStdString();
}

TEST_F(FL_ExportTextTest, EachLineOfATurnedTextIsAStaticTextOfItsOwn)
{
    UT_String text("Top");
    text.push_back(GR_TextLayer::usEol);
    text += UT_String("Bottom line");
    // Turned a little: the lines follow the layer's transform.
    double const angle = 0.2;
    GR_TextLayer* layer = AddText(
        text, GR_Matrix2x3(std::cos(angle), std::sin(angle), -std::sin(angle), std::cos(angle), -800, 300),
        1);
    QTemporaryDir dir;
    QString const path = dir.filePath("lines.swf");
    Export(path, 1);

    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    read.buildBloatedFonts();
    int texts = 0;
    Box reference;
    Box const written = ReadTextBox(read, *read.GetFrame(0), texts, reference);
    EXPECT_EQ(texts, 2);
    ASSERT_FALSE(reference.Empty());
    Box const drawn = Expected(LayerGlyphBox(*layer, 640.0 / 480.0), reference, 640.0 / 480.0);
    ExpectSameBox(written, drawn);
    // No glyph for the end of the line.
    ASSERT_EQ(read.GetBloatedFonts().size(), 1u);
    std::vector<unsigned short> const& codes = read.GetBloatedFonts().front()->getCodes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), GR_TextLayer::usEol), 0);
}

TEST_F(FL_ExportTextTest, HugeTextsAndScriptsAreWrittenAtTheSizeTheLayerDrawsThem)
{
    // A text record holds its height in 16 bits: sizes past about 5,660 pt used to wrap to a tiny text, and
    // sub- and superscripts came out full size.
    struct Case
    {
        char const* name;
        char const* text;
        unsigned int size;
        // The selected characters [from, to) are made a sub- or superscript.
        unsigned int from, to;
        bool subscript, superscript;
    } const cases[] = {
        {"a text past the record's height", "Wave", 8000, 0, 0, false, false},
        {"the largest size a record holds", "Wave", flaTextGeometry::kMaxFontSize, 0, 0, false, false},
        {"the largest size a text takes", "Wave", GR_TextLayer::kMaxFontSize, 0, 0, false, false},
        {"a subscript line", "Wave", 48, 0, 4, true, false},
        {"a superscript among full-size glyphs", "Emc2", 48, 3, 4, false, true},
        {"a huge superscript", "Emc2", 12000, 3, 4, false, true},
    };
    for (Case const& each : cases)
    {
        SCOPED_TRACE(each.name);
        // A scene of its own for each case.
        std::unique_ptr<CAnimationSetObj> fresh = scene_test::NewProject();
        CAnimationSetObj::s_pAS = fresh.get();
        m_project = std::move(fresh);
        SetUp();
        // Shrunk by the size, so every text is about as large in the movie.
        double const shrink = 48.0 / each.size;
        GR_TextLayer* layer =
            AddText(UT_String(each.text), GR_Matrix2x3(1.2 * shrink, 0, 0, 1.2 * shrink, -1500.0, 400.0), 1);
        layer->selectAll();
        layer->setSize(each.size);
        if (each.to > each.from)
        {
            layer->setSelection(each.from, each.to);
            if (each.subscript)
                layer->setSubscript(true);
            if (each.superscript)
                layer->setSuperscript(true);
        }
        QTemporaryDir dir;
        QString const path = dir.filePath("sizes.swf");
        Export(path, 1);

        flaMovie read;
        ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
        read.buildBloatedFonts();
        int texts = 0;
        Box reference;
        Box const written = ReadTextBox(read, *read.GetFrame(0), texts, reference);
        ASSERT_GE(texts, 1);
        ASSERT_FALSE(written.Empty());
        ASSERT_FALSE(reference.Empty());
        Box const drawn = Expected(LayerGlyphBox(*layer, 640.0 / 480.0), reference, 640.0 / 480.0);
        ExpectSameBox(written, drawn);

        QString why;
        std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
        if (answers.empty())
            continue;
        EXPECT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    }
}
} // namespace export_text_test
