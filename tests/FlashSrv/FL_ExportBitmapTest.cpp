// Bitmaps of a Flash export: records made once per bitmap and shapes once per drawing, written to a real SWF
// file that our reader, the independent reader (tools/swf-check) and libjpeg's djpeg read back.

#include "FL_ExportBitmap.h"
#include "AS_DopeSheetDrawingObj.h"
#include "BM_PixelMap.h"
#include "BM_System.h"
#include "BM_ZVTBitmap.h"
#include "FL_SizeReporter.h"
#include "GR_BitmapDrawingObj.h"
#include "PL_FileSpec.h"
#include "SwfCheck.h"
#include "flaBitsBase.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
// Field coordinates (y up, 5000 across) to the movie's normalised ones, as the export driver builds it.
VS_Matrix FieldMatrix(double aspect)
{
    VS_Matrix scale;
    scale.ScaleMatrix(1.0f / 5000.0f, -1.0f / 5000.0f, 1.0f);
    VS_Matrix move;
    move.TranslateMatrix(0.5f, static_cast<float>(0.5 / aspect), 0.0f);
    return scale * move;
}

// A 30 x 16 BGRA bitmap: left half opaque (200, 100, 50), right half transparent with colour 200.
BM_PixelMap<BM_PixelBgra32>* HalfTransparent()
{
    auto* map = new BM_PixelMap<BM_PixelBgra32>(30, 16);
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 30; ++x)
        {
            BM_PixelBgra32* p = map->GetPixelAt(x, y);
            bool const opaque = x < 16;
            p->b = opaque ? 50 : 200;
            p->g = opaque ? 100 : 200;
            p->r = 200;
            p->a = opaque ? 255 : 0;
        }
    return map;
}

std::vector<unsigned char> Inflate(unsigned char const* data, unsigned int size, std::size_t expected)
{
    std::vector<unsigned char> out(expected + 16);
    uLongf length = static_cast<uLongf>(out.size());
    if (uncompress(out.data(), &length, data, size) != Z_OK)
        return {};
    out.resize(length);
    return out;
}

// libjpeg's own decoding of a stream, or a null image when djpeg is not installed (why says so).
QImage Djpeg(QTemporaryDir const& dir, unsigned char const* jpeg, unsigned int size, QString& why)
{
    QString const djpeg = QStandardPaths::findExecutable("djpeg");
    if (djpeg.isEmpty())
    {
        why = "djpeg (libjpeg-turbo-progs) is not installed";
        return {};
    }
    QFile in(dir.filePath("stream.jpg"));
    in.open(QIODevice::WriteOnly);
    in.write(reinterpret_cast<char const*>(jpeg), size);
    in.close();
    QProcess process;
    process.start(djpeg, {"-pnm", "-outfile", dir.filePath("stream.pnm"), in.fileName()});
    process.waitForFinished(30000);
    why = QString::fromUtf8(process.readAllStandardError());
    if (process.exitCode() != 0)
        return {};
    return QImage(dir.filePath("stream.pnm"));
}

bool Near(QRgb pixel, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(pixel) - r) <= tolerance && std::abs(qGreen(pixel) - g) <= tolerance &&
           std::abs(qBlue(pixel) - b) <= tolerance;
}
} // namespace

class FL_ExportBitmapTest : public testing::Test
{
protected:
    FL_ExportBitmapTest() : m_export(m_movie, 80, FieldMatrix(640.0 / 480.0), m_reporter)
    {
        BM_System::InstallDefault();
        m_movie.SetFrameSize(640, 480);
        m_movie.CreateFrames(1);
    }

    // A drawing cell holding a bitmap drawing that owns the map.
    static std::unique_ptr<AS_DopeSheetDrawingObj> BitmapDrawing(BM_Bitmap* map)
    {
        auto drawing = std::make_unique<AS_DopeSheetDrawingObj>();
        drawing->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(map)));
        return drawing;
    }

    QString Write(QString const& name)
    {
        QString const path = m_dir.filePath(name);
        flaDump dump(640, &m_reporter);
        bool compress = false;
        EXPECT_TRUE(m_movie.DumpMovieToFile(PL_FileSpec(UT_String(path)), dump, compress));
        return path;
    }

    QTemporaryDir m_dir;
    flaMovie m_movie;
    FL_SizeReporter m_reporter;
    FL_ExportBitmap m_export;
};

TEST_F(FL_ExportBitmapTest, TransparentBitmapBecomesOneDecodableJpeg3WithPaddedAlpha)
{
    std::unique_ptr<AS_DopeSheetDrawingObj> drawing = BitmapDrawing(HalfTransparent());
    unsigned int const item = m_reporter.AddItem("Level", 0);
    flaColorXForm const colour;
    ASSERT_TRUE(m_export.ExportBitmap(*m_movie.GetFrame(0), 10, "Drawing 1", drawing.get(), nullptr, item,
                                      colour, 3));
    ASSERT_EQ(m_movie.GetJPEGs().size(), 1u);
    flaBitsJpegBase const& record = *m_movie.GetJPEGs().front();
    ASSERT_NE(dynamic_cast<flaBitsJpeg3 const*>(&record), nullptr);

    // One start marker: the codec's stream is complete and gets no second one; the length names it.
    unsigned char const* data = record.GetData();
    unsigned int const jpeg = data[0] | (data[1] << 8) | (data[2] << 16) | (unsigned(data[3]) << 24);
    ASSERT_LT(jpeg + 4, record.GetDataLength());
    EXPECT_EQ(data[4], 0xFF);
    EXPECT_EQ(data[5], 0xD8);
    EXPECT_FALSE(data[6] == 0xFF && data[7] == 0xD8);
    EXPECT_EQ(data[4 + jpeg - 2], 0xFF);
    EXPECT_EQ(data[4 + jpeg - 1], 0xD9);

    // The placement clips the next three depths.
    flaCharacterInfo const* placed = m_movie.GetFrame(0)->GetCharacterByDepth(10);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->clipDepth, 12);

    QString const path = Write("bitmap.swf");
    // The file's length field is what the size report counted.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    auto const* header = reinterpret_cast<unsigned char const*>(bytes.constData());
    unsigned int const length =
        header[4] | (header[5] << 8) | (header[6] << 16) | (unsigned(header[7]) << 24);
    EXPECT_EQ(length, static_cast<unsigned int>(bytes.size()));
    EXPECT_EQ(m_reporter.GetTotalSize() / 8, length);
    // The bitmap's bytes went to the drawing's item and, through it, to its level.
    EXPECT_GT((m_reporter.BeginItems() + 2)->GetBitCount(), jpeg * 8);
    EXPECT_EQ((m_reporter.BeginItems() + 1)->GetBitCount(), (m_reporter.BeginItems() + 2)->GetBitCount());

    // Read back by our reader: the stream decodes with libjpeg, the alpha plane inflates to 32 x 16.
    flaMovie read;
    ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
    ASSERT_EQ(read.GetJPEGs().size(), 1u);
    flaBitsJpegBase::JPEGData stream;
    read.GetJPEGs().front()->InitJpegData(stream);
    ASSERT_EQ(stream.jpegSize, jpeg);
    std::vector<unsigned char> const alpha = Inflate(stream.alpha, stream.alphaSize, 32 * 16);
    ASSERT_EQ(alpha.size(), 32u * 16u);
    for (unsigned int y = 0; y < 16; ++y)
        for (unsigned int x = 0; x < 32; ++x)
            ASSERT_EQ(alpha[y * 32 + x], x < 16 ? 255 : 0) << x << "," << y;

    QString why;
    QImage const decoded = Djpeg(m_dir, stream.jpeg, stream.jpegSize, why);
    if (stream.owned)
        delete[] stream.jpeg;
    if (decoded.isNull() && why.contains("not installed"))
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(decoded.isNull()) << why.toStdString();
    EXPECT_EQ(decoded.width(), 32);
    EXPECT_EQ(decoded.height(), 16);
    // Opaque colours stay; transparent ones are premultiplied to (200 + 128) >> 8 = 1.
    EXPECT_TRUE(Near(decoded.pixel(4, 8), 200, 100, 50, 8));
    EXPECT_TRUE(Near(decoded.pixel(27, 8), 1, 1, 1, 8));

    // The independent reader sees the bitmap, the shape and the clipping placement.
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    int jpeg3 = 0;
    int clip = 0;
    for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
    {
        QJsonObject const tag = value.toObject();
        if (tag["type"].toInt() == 5 && tag["mediaType"].toString() == "image/x-swf-jpeg3")
            ++jpeg3;
        if (tag["clipDepth"].toInt() == 12 && tag["depth"].toInt() == 10)
            ++clip;
    }
    EXPECT_EQ(jpeg3, 1);
    EXPECT_EQ(clip, 1);
}

TEST_F(FL_ExportBitmapTest, OpaqueBitmapsBecomeJpeg2AndEveryBitmapIsStoredOnce)
{
    struct Case
    {
        char const* what;
        BM_Bitmap* map;
    };
    auto* grey = new BM_PixelMap<BM_PixelGray8>(20, 12);
    auto* rgb = new BM_PixelMap<BM_PixelRgb24>(21, 9);
    for (Case const& c : {Case{"8-bit", grey}, Case{"24-bit", rgb}})
    {
        std::unique_ptr<BM_Bitmap> owned(c.map);
        std::size_t const before = m_movie.GetJPEGs().size();
        int const id = m_export.AddBitmapToMovie(*c.map, 0);
        ASSERT_GT(id, 0) << c.what;
        EXPECT_EQ(m_export.AddBitmapToMovie(*c.map, 0), id) << c.what;
        ASSERT_EQ(m_movie.GetJPEGs().size(), before + 1) << c.what;
        flaBitsJpegBase const& record = *m_movie.GetJPEGs().back();
        ASSERT_NE(dynamic_cast<flaBitsJpeg2 const*>(&record), nullptr) << c.what;
        unsigned char const* data = record.GetData();
        unsigned int const n = record.GetDataLength();
        // The erroneous header every reader skips, then the one complete stream.
        EXPECT_EQ(std::vector<unsigned char>(data, data + 6),
                  (std::vector<unsigned char>{0xFF, 0xD9, 0xFF, 0xD8, 0xFF, 0xD8}))
            << c.what;
        EXPECT_NE(data[6], 0xD8);
        EXPECT_EQ(data[n - 2], 0xFF);
        EXPECT_EQ(data[n - 1], 0xD9);

        flaBitsJpegBase::JPEGData stream;
        record.InitJpegData(stream);
        QString why;
        QImage const decoded = Djpeg(m_dir, stream.jpeg, stream.jpegSize, why);
        if (decoded.isNull() && why.contains("not installed"))
            continue;
        ASSERT_FALSE(decoded.isNull()) << c.what << ": " << why.toStdString();
        EXPECT_EQ(decoded.width(), static_cast<int>(c.map->GetWidth()));
        EXPECT_EQ(decoded.height(), static_cast<int>(c.map->GetHeight()));
    }
}

TEST_F(FL_ExportBitmapTest, OneShapePerDrawingOneRecordPerBitmap)
{
    std::unique_ptr<AS_DopeSheetDrawingObj> first = BitmapDrawing(HalfTransparent());
    m_movie.CreateFrames(99);
    flaColorXForm const colour;
    for (int f = 0; f < 100; ++f)
        ASSERT_TRUE(
            m_export.ExportBitmap(*m_movie.GetFrame(f), 1, "Drawing 1", first.get(), nullptr, 0, colour, 0));
    EXPECT_EQ(m_movie.GetCharacters().size(), 1u);
    EXPECT_EQ(m_movie.GetJPEGs().size(), 1u);
    for (int f = 0; f < 100; ++f)
    {
        flaCharacterInfo const* placed = m_movie.GetFrame(f)->GetCharacterByDepth(1);
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->clipDepth, 0);
    }

    // A second drawing of the same bitmap object: a second shape over the same record.
    auto* pixels = static_cast<GR_BitmapDrawingObj*>(first->GetDrawingObj())->GetBitmap()->GetBitmap();
    int const id = m_export.AddBitmapToMovie(*pixels, 0);
    EXPECT_EQ(m_movie.GetJPEGs().size(), 1u);
    EXPECT_EQ(m_movie.GetJPEGs().front()->characterId, id);

    // The shape's rectangle spans the drawing's field box: 5000 units are the frame's width.
    auto const* shape = dynamic_cast<flaGeometry const*>(m_movie.GetCharacters().front().get());
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->GetSubGeometries().size(), 1u);
    auto const& strokes = shape->GetSubGeometries().front()->GetStrokes();
    ASSERT_EQ(strokes.size(), 1u);
    ASSERT_EQ(strokes.front().stroke->points.size(), 5u);
    EXPECT_NEAR(strokes.front().stroke->points[0].x, 1.0f, 1e-5);
    EXPECT_NEAR(strokes.front().stroke->points[2].x, 0.0f, 1e-5);
    EXPECT_EQ(strokes.front().style->secondFill, shape->GetSubGeometries().front()->FillAt(1));
}
