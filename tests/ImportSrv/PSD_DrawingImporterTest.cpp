// The Photoshop reader: PackBits rows and opacity, documents built byte by byte (placements, visibility,
// transparency, group dividers, merged images, refused modes, hostile rectangles and counts), and documents
// written by ImageMagick whose layers must equal ImageMagick's own extraction and placement.

#include "PSD_DrawingImporter.h"
#include "IM_FrameworkImpl.h"
#include "PsdTestDocuments.h"
#include "ScopedTempRoot.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace psd_drawing_importer_test
{

using namespace psd_test_documents;

class PsdTest : public ::testing::Test
{
protected:
    // The bytes as a file, and its spec.
    SDK_FileSpec& File(Bytes const& bytes, char const* name = "doc.psd")
    {
        m_path = m_root.Outside() + "/" + name;
        QFile file(m_path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        EXPECT_TRUE(IM_MakeFileSpec(UT_String(m_path), m_spec));
        return m_spec;
    }

    test_support::ScopedTempRoot m_root;
    QString m_path;
    SDK_FileSpec m_spec = {};
};

psd::Image Row(Bytes const& packed, int width = 8)
{
    psd::Image image(width, 1);
    psd::decompressLine(packed.data(), static_cast<unsigned long>(packed.size()), image, 0, psd::eRed);
    return image;
}

std::vector<int> Reds(psd::Image& image, int count)
{
    std::vector<int> reds;
    for (int x = 0; x < count; ++x)
        reds.push_back(image.At(0, x).red);
    return reds;
}

// ---------------------------------------------------------------- PackBits and opacity

TEST(PackBitsTest, RunsLiteralsAndTheNoOperationHeaderDecodeAsTheFormatSays)
{
    struct Case
    {
        Bytes packed;
        std::vector<int> reds; // of the first four pixels
    };
    Case const cases[] = {
        {{0xFE, 0x07}, {7, 7, 7, 0}},
        {{0x02, 0x01, 0x02, 0x03}, {1, 2, 3, 0}},
        {{0x80}, {0, 0, 0, 0}},
        {{0x80, 0x00, 0x09}, {9, 0, 0, 0}},
        {{0x00, 0x05, 0xFF, 0x06, 0x03}, {5, 6, 6, 0}}, // a header that is the row's last byte does nothing
        {{0x03, 0x01, 0x02}, {1, 2, 0, 0}},             // a literal cut by the row's end
    };
    for (Case const& c : cases)
    {
        psd::Image image = Row(c.packed);
        EXPECT_EQ(Reds(image, 4), c.reds);
    }
    // Samples past the row's width are dropped.
    psd::Image narrow = Row({0x81, 0x04}, 3);
    EXPECT_EQ(Reds(narrow, 3), (std::vector<int>{4, 4, 4}));
}

TEST(PackBitsTest, OpacityScalesEveryAlphaDownToItsIntegerPart)
{
    psd::Image image(3, 1);
    image.At(0, 0).alpha = 255;
    image.At(0, 1).alpha = 200;
    image.At(0, 2).alpha = 1;
    psd::SetOpacity(0, &image, 128);
    EXPECT_EQ(image.At(0, 0).alpha, 128);
    EXPECT_EQ(image.At(0, 1).alpha, 200 * 128 / 255);
    EXPECT_EQ(image.At(0, 2).alpha, 0);
    psd::SetOpacity(0, &image, 255);
    EXPECT_EQ(image.At(0, 0).alpha, 128);
    psd::SetOpacity(0, nullptr, 0);
}

// ---------------------------------------------------------------- documents built byte by byte

TEST_F(PsdTest, ALayerIsPlacedRelativeToTheDocumentCentreAndScaledByItsWidth)
{
    TestLayer layer{
        0, 0, 50, 100, {{0, Raw(Bytes(5000, 10))}, {1, Raw(Bytes(5000, 20))}, {2, Raw(Bytes(5000, 30))}}};
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(File(Document(400, 300, 3, 3, 8, {layer}, Bytes(3 * 400 * 300, 0))), true));
    ASSERT_EQ(importer.GetImages().size(), 1u);
    auto const& [image, placement] = importer.GetImages()[0];
    EXPECT_EQ(image->GetWidth(), 100);
    EXPECT_EQ(image->GetHeight(), 50);
    EXPECT_DOUBLE_EQ(placement.first[0], -0.5);
    EXPECT_NEAR(placement.first[1], -0.41667, 1e-5);
    EXPECT_DOUBLE_EQ(placement.first[2], 0.25);
    EXPECT_DOUBLE_EQ(placement.first[3], 0.25);
    EXPECT_TRUE(placement.second);
    SDK_RGBA_Base<unsigned char> const& pixel = image->At(49, 99);
    EXPECT_EQ((std::vector<int>{pixel.red, pixel.green, pixel.blue, pixel.alpha}),
              (std::vector<int>{10, 20, 30, 255}));
}

// zlib channel data, plain (2) and with each row kept as differences from the sample before (3); a solid
// layer far larger than its few bytes of zlib data is still read.
TEST_F(PsdTest, ZlibChannelsWithAndWithoutPredictionDecodeToTheirSamples)
{
    auto zipped = [](unsigned compression, Bytes const& samples)
    {
        QByteArray const packed = qCompress(QByteArray(reinterpret_cast<char const*>(samples.data()),
                                                       static_cast<qsizetype>(samples.size())))
                                      .mid(4);
        Bytes out;
        U16(out, compression);
        out.insert(out.end(), packed.begin(), packed.end());
        return out;
    };
    // A 4 x 2 ramp per channel: as differences, 10 then +5 each step.
    Bytes const ramp = {10, 15, 20, 25, 30, 35, 40, 45};
    Bytes const deltas = {10, 5, 5, 5, 30, 5, 5, 5};
    TestLayer const plain{0, 0, 2, 4, {{0, zipped(2, ramp)}, {1, zipped(2, ramp)}, {2, zipped(2, ramp)}}};
    TestLayer const predicted{
        0, 0, 2, 4, {{0, zipped(3, deltas)}, {1, zipped(3, deltas)}, {2, zipped(3, deltas)}}};
    TestLayer const large{0,
                          0,
                          600,
                          800,
                          {{0, zipped(2, Bytes(480000, 7))},
                           {1, zipped(2, Bytes(480000, 8))},
                           {2, zipped(2, Bytes(480000, 9))}}};
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(
        File(Document(800, 600, 3, 3, 8, {plain, predicted, large}, Bytes(3 * 800 * 600, 0))), true));
    ASSERT_EQ(importer.GetImages().size(), 3u);
    for (std::size_t n = 0; n < 2; ++n)
        for (int i = 0; i < 8; ++i)
        {
            SDK_RGBA_Base<unsigned char> const& pixel = importer.GetImages()[n].first->At(i / 4, i % 4);
            EXPECT_EQ((std::vector<int>{pixel.red, pixel.green, pixel.blue, pixel.alpha}),
                      (std::vector<int>{ramp[i], ramp[i], ramp[i], 255}))
                << n << " " << i;
        }
    SDK_RGBA_Base<unsigned char> const& pixel = importer.GetImages()[2].first->At(599, 799);
    EXPECT_EQ((std::vector<int>{pixel.red, pixel.green, pixel.blue}), (std::vector<int>{7, 8, 9}));
    EXPECT_EQ(importer.GetUnsupportedFeature(), "");
}

TEST_F(PsdTest, TransparencyOpacityVisibilityAndDividersShapeTheLayerImages)
{
    Bytes alpha(4, 200);
    TestLayer faded{
        0, 0, 2, 2, {{-1, Raw(alpha)}, {0, Raw(Bytes(4, 1))}, {1, Raw(Bytes(4, 2))}, {2, Raw(Bytes(4, 3))}}};
    faded.opacity = 128;
    TestLayer divider{0, 0, 0, 0, {{0, Raw({})}}};
    TestLayer hidden{1, 1, 2, 3, {{0, Raw(Bytes(2, 9))}, {1, Raw(Bytes(2, 9))}, {2, Raw(Bytes(2, 9))}}};
    hidden.flags = 2;
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(File(Document(4, 4, 3, 3, 8, {faded, divider, hidden}, Bytes(48, 0))), true));
    ASSERT_EQ(importer.GetImages().size(), 2u) << "the divider gives no image";
    psd::Image& first = *importer.GetImages()[0].first;
    EXPECT_EQ(first.At(1, 1).alpha, 200 * 128 / 255);
    EXPECT_EQ(first.At(1, 1).blue, 3);
    EXPECT_TRUE(importer.GetImages()[0].second.second);
    EXPECT_FALSE(importer.GetImages()[1].second.second) << "flag bit 1 hides the layer";
    EXPECT_EQ(importer.GetImages()[1].first->At(0, 1).red, 9);
}

TEST_F(PsdTest, WithoutLayersOrWithoutKeepingThemTheMergedImageStandsForTheDocument)
{
    Bytes grey = {0, 50, 100, 150, 200, 250};
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(File(Document(3, 2, 1, 1, 8, {}, grey)), true));
    ASSERT_EQ(importer.GetImages().size(), 1u);
    psd::Image& image = *importer.GetImages()[0].first;
    SDK_RGBA_Base<unsigned char> const& pixel = image.At(1, 2);
    EXPECT_EQ((std::vector<int>{pixel.red, pixel.green, pixel.blue, pixel.alpha}),
              (std::vector<int>{250, 250, 250, 255}));
    EXPECT_EQ(importer.GetImages()[0].second.first, (std::vector<double>{0, 0, 1, 1}));

    // Layers present but not kept: the merged image only.
    TestLayer layer{0, 0, 1, 1, {{0, Raw({7})}}};
    PSD_DrawingImporter flat(81000001);
    ASSERT_TRUE(flat.read(File(Document(3, 2, 1, 1, 8, {layer}, grey), "flat.psd"), false));
    ASSERT_EQ(flat.GetImages().size(), 1u);
    EXPECT_EQ(flat.GetImages()[0].first->GetWidth(), 3);
}

TEST_F(PsdTest, AColourDataLengthOf768SkipsAFullPaletteOf3072Bytes)
{
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(File(Document(2, 1, 1, 1, 8, {}, {42, 43}, 768)), true));
    ASSERT_EQ(importer.GetImages().size(), 1u);
    EXPECT_EQ(importer.GetImages()[0].first->At(0, 1).red, 43);
}

TEST_F(PsdTest, ModesDepthsAndSizesDecideWhetherAFileIsTaken)
{
    struct Case
    {
        unsigned mode, depth, width, height;
        unsigned long limit;
        bool ok, modeOk;
    };
    Case const cases[] = {
        {3, 8, 10, 10, 81000001, true, true},
        {1, 8, 10, 10, 81000001, true, true},
        {7, 8, 10, 10, 81000001, true, true},
        {3, 16, 10, 10, 81000001, false, false},
        {4, 8, 10, 10, 81000001, false, false},
        {2, 8, 10, 10, 81000001, false, false},
        {3, 8, 10, 10, 400, false, true},
        {3, 8, 10, 10, 401, true, true},
        {3, 8, 0xFFFFFFFF, 0xFFFFFFFF, 81000001, false, true},
        // 4 x 2^31 x 2^31 is 2^64: a product taken modulo 2^64 would call it empty.
        {3, 8, 0x80000000, 0x80000000, 81000001, false, true},
        {3, 8, 0, 0xFFFFFFFF, 81000001, false, true},
        {3, 8, 0xFFFFFFF0, 0, 81000001, false, true},
    };
    for (Case const& c : cases)
    {
        PSD_DrawingImporter importer(c.limit);
        bool modeOk = true;
        EXPECT_EQ(importer.IsSizeOkAndSupportedMode(
                      File(Document(c.width, c.height, 3, c.mode, c.depth, {}, {})), modeOk),
                  c.ok)
            << c.mode << "/" << c.depth << " " << c.width;
        EXPECT_EQ(modeOk, c.modeOk) << c.mode << "/" << c.depth;
    }
    bool untouched = true;
    PSD_DrawingImporter importer(81000001);
    SDK_FileSpec missing;
    ASSERT_TRUE(IM_MakeFileSpec(UT_String(m_root.Outside() + "/none.psd"), missing));
    EXPECT_FALSE(importer.IsSizeOkAndSupportedMode(missing, untouched));
    EXPECT_TRUE(untouched);
    EXPECT_FALSE(importer.read(File(Document(4, 4, 3, 3, 16, {}, Bytes(96, 0))), true)) << "16-bit RGB";
    EXPECT_STREQ(importer.GetExtension(5), "psd");
    EXPECT_STREQ(importer.GetFileDescription(), "PSD File");
}

TEST_F(PsdTest, HostileRectanglesAndCountsMakeNoImageAndNoLargeAllocation)
{
    TestLayer turned{10, 10, 0, 0, {{0, Raw({})}}};
    TestLayer huge{0, 0, 0x40000000, 0x40000000, {{0, Raw({})}}};
    TestLayer wide{-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, {{0, Raw({})}}};
    TestLayer fine{0, 0, 1, 1, {{0, Raw({5})}}};
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(File(Document(4, 4, 1, 1, 8, {turned, huge, wide, fine}, Bytes(16, 0))), true));
    ASSERT_EQ(importer.GetImages().size(), 1u);
    EXPECT_EQ(importer.GetImages()[0].first->At(0, 0).red, 5);

    // A layer count far beyond the bytes left, and a channel length beyond the file, end the read cleanly.
    Bytes counted = Document(4, 4, 1, 1, 8, {fine}, Bytes(16, 0));
    std::size_t const countAt = 26 + 4 + 4 + 4 + 4;
    counted[countAt] = 0x7F;
    counted[countAt + 1] = 0xFF;
    PSD_DrawingImporter many(81000001);
    EXPECT_FALSE(many.read(File(counted, "many.psd"), true));
    EXPECT_TRUE(many.GetImages().empty());
    // The merged image of a header claiming 65535 x 65535 is refused before it is made.
    PSD_DrawingImporter merged(81000001);
    EXPECT_FALSE(merged.read(File(Document(65535, 65535, 3, 3, 8, {}, {}), "big.psd"), true));
    EXPECT_TRUE(merged.GetImages().empty());
    // A path too long for the boundary names no file.
    SDK_FileSpec cut;
    EXPECT_FALSE(IM_MakeFileSpec(UT_String(std::string(1024, 'a').c_str()), cut));
    EXPECT_EQ(cut[1023], 0);
    EXPECT_EQ(cut[1022], u'a');
    EXPECT_TRUE(IM_MakeFileSpec(UT_String(std::string(1023, 'a').c_str()), cut));
}

// The peak resident size of the process so far, in kilobytes.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A side of zero let the other side be anything up to 2^32: a merged image of 2^32 - 16 columns and no rows
// made a row buffer of 4 GB (and a width of -16 on the way), one of no columns and 2^32 - 1 rows read
// nothing 2^32 times, and a layer of no width and 2^31 rows did the same. Each document of 70 bytes or so
// must be refused at once, in little memory, with no image.
TEST_F(PsdTest, ADimensionBeyondTheLimitIsRefusedEvenWhenTheOtherIsZero)
{
    TestLayer tall{0, 0, 0x7FFFFFFF, 0, {{0, Raw({7})}}};
    TestLayer wide{0, 0, 0, 0x7FFFFFFF, {{0, Raw({7})}}};
    struct Case
    {
        char const* name;
        Bytes document;
        bool keepLayers;
    };
    Case const cases[] = {
        {"wide-merged.psd", Document(0xFFFFFFF0, 0, 1, 1, 8, {}, {}), false},
        {"wide-merged-rgb.psd", Document(0xFFFFFFFF, 0, 3, 3, 8, {}, {}), true},
        {"tall-merged.psd", Document(0, 0xFFFFFFFF, 1, 1, 8, {}, {}), true},
        {"tall-layer.psd", Document(1, 1, 1, 1, 8, {tall}, Bytes(1, 0)), true},
        {"wide-layer.psd", Document(1, 1, 1, 1, 8, {wide}, Bytes(1, 0)), true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        long const peak = PeakKilobytes();
        auto const start = std::chrono::steady_clock::now();
        PSD_DrawingImporter importer(81000001);
        EXPECT_FALSE(importer.read(File(c.document, c.name), c.keepLayers));
        EXPECT_TRUE(importer.GetImages().empty());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_LT(PeakKilobytes() - peak, 100 * 1024);
    }
}

// ---------------------------------------------------------------- documents written by ImageMagick

// The tool's standard output; ok tells whether it ran and succeeded.
QByteArray Tool(QString const& program, QStringList const& arguments, bool* ok = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    bool const done = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                      process.exitCode() == 0;
    if (ok)
        *ok = done;
    return done ? process.readAllStandardOutput() : QByteArray();
}

bool Make(QStringList const& arguments)
{
    bool ok = false;
    Tool("convert", arguments, &ok);
    return ok;
}

TEST_F(PsdTest, ImageMagickLayersArrivePixelForPixelWhereImageMagickPlacesThem)
{
    // ImageMagick's default (no -compress) is zlib.
    for (char const* compression : {"RLE", "None", "Zip", ""})
    {
        QString const path =
            m_root.Outside() + "/magick-" + (*compression ? compression : "default") + ".psd";
        QStringList arguments =
            QStringLiteral(
                "-size 400x300 xc:rgb(250,240,230) ( -size 100x50 xc:red -repage +0+0 ) ( -size 60x40 "
                "plasma:fractal -repage +200+100 ) ( -size 30x30 gradient:green-yellow -alpha set -channel A "
                "-evaluate set 50% +channel -repage +350+250 ) -depth 8")
                .split(QLatin1Char(' '));
        if (*compression)
            arguments << "-compress" << compression;
        arguments << path;
        ASSERT_TRUE(Make(arguments) && QFile::exists(path));
        SDK_FileSpec spec;
        ASSERT_TRUE(IM_MakeFileSpec(UT_String(path), spec));
        PSD_DrawingImporter importer(81000001);
        bool modeOk = false;
        ASSERT_TRUE(importer.IsSizeOkAndSupportedMode(spec, modeOk));
        ASSERT_TRUE(importer.read(spec, true)) << compression;
        ASSERT_EQ(importer.GetImages().size(), 3u);
        for (int n = 1; n <= 3; ++n)
        {
            QString const layer = path + "[" + QString::number(n) + "]";
            QByteArray const expected = Tool("convert", {layer, "-depth", "8", "rgba:-"});
            QList<QByteArray> const geometry = Tool("identify", {"-format", "%w %h %X %Y", layer}).split(' ');
            ASSERT_EQ(geometry.size(), 4);
            psd::Image const& image = *importer.GetImages()[static_cast<std::size_t>(n - 1)].first;
            ASSERT_EQ(image.GetWidth(), geometry[0].toInt());
            ASSERT_EQ(image.GetHeight(), geometry[1].toInt());
            QByteArray const actual(reinterpret_cast<char const*>(image.GetPixels()),
                                    static_cast<qsizetype>(image.GetWidth()) * image.GetHeight() * 4);
            EXPECT_EQ(actual, expected) << compression << " layer " << n;
            std::vector<double> const& values =
                importer.GetImages()[static_cast<std::size_t>(n - 1)].second.first;
            double const w = image.GetWidth();
            double const h = image.GetHeight();
            EXPECT_DOUBLE_EQ(values[0], (geometry[2].toDouble() + (w - 400) / 2) / 300);
            EXPECT_DOUBLE_EQ(values[1], (geometry[3].toDouble() + (h - 300) / 2) / 300);
            EXPECT_DOUBLE_EQ(values[2], w / 400);
        }
    }
}

TEST_F(PsdTest, ImageMagickGreyDocumentsReadAndItsDeepAndCmykOnesAreRefusedByMode)
{
    QString const grey = m_root.Outside() + "/grey.psd";
    ASSERT_TRUE(Make({"-size", "40x20", "gradient:black-white", "-depth", "8", grey}));
    SDK_FileSpec spec;
    ASSERT_TRUE(IM_MakeFileSpec(UT_String(grey), spec));
    PSD_DrawingImporter importer(81000001);
    ASSERT_TRUE(importer.read(spec, false));
    ASSERT_EQ(importer.GetImages().size(), 1u);
    QByteArray const expected = Tool("convert", {grey + "[0]", "-depth", "8", "rgba:-"});
    psd::Image const& image = *importer.GetImages()[0].first;
    EXPECT_EQ(QByteArray(reinterpret_cast<char const*>(image.GetPixels()), 40 * 20 * 4), expected);

    for (QStringList const& arguments :
         {QStringList{"-size", "40x20", "xc:red", "-depth", "16"},
          QStringList{"-size", "40x20", "xc:red", "-colorspace", "CMYK", "-depth", "8"}})
    {
        QString const path = m_root.Outside() + "/refused.psd";
        ASSERT_TRUE(Make(QStringList(arguments) << path));
        ASSERT_TRUE(IM_MakeFileSpec(UT_String(path), spec));
        PSD_DrawingImporter refusing(81000001);
        bool modeOk = true;
        EXPECT_FALSE(refusing.IsSizeOkAndSupportedMode(spec, modeOk));
        EXPECT_FALSE(modeOk) << arguments.join(' ').toStdString();
    }
}

} // namespace psd_drawing_importer_test
