// Reading a 4000 x 4000 Photoshop document of four RLE layers with our reader beside Magick++ reading the
// same file in this binary: each layer to 8-bit RGBA pixels.

#include "IM_FrameworkImpl.h"
#include "PSD_DrawingImporter.h"

#include <Magick++.h>
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

#include <list>
#include <vector>

namespace
{

// The document, made once with ImageMagick.
QString const& LargeDocument()
{
    static QTemporaryDir folder;
    static QString const path = []
    {
        QString const file = folder.filePath("large.psd");
        QProcess::execute(
            "convert",
            QStringLiteral(
                "-size 4000x4000 xc:rgb(250,240,230) ( -size 4000x4000 plasma:fractal ) ( "
                "-size 4000x4000 gradient:red-blue ) ( -size 4000x4000 radial-gradient:white-black "
                "-alpha set -channel A -evaluate set 60% +channel ) ( -size 4000x4000 "
                "pattern:checkerboard ) -depth 8 -compress RLE")
                    .split(QLatin1Char(' '))
                << file);
        return file;
    }();
    return path;
}

void BM_OurReader(benchmark::State& state)
{
    SDK_FileSpec spec;
    IM_MakeFileSpec(UT_String(LargeDocument()), spec);
    for (auto _ : state)
    {
        PSD_DrawingImporter importer(~0UL);
        bool const read = importer.read(spec, true);
        benchmark::DoNotOptimize(read);
        if (!read || importer.GetImages().size() != 4)
            state.SkipWithError("the document was not read");
    }
}

void BM_MagickReader(benchmark::State& state)
{
    Magick::InitializeMagick(nullptr);
    std::string const path = LargeDocument().toStdString();
    std::vector<unsigned char> pixels(4000ULL * 4000ULL * 4ULL);
    for (auto _ : state)
    {
        std::list<Magick::Image> images;
        Magick::readImages(&images, path);
        // The composite comes first; the layers follow.
        for (auto image = std::next(images.begin()); image != images.end(); ++image)
            image->write(0, 0, image->columns(), image->rows(), "RGBA", Magick::CharPixel, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
        if (images.size() != 5)
            state.SkipWithError("ImageMagick did not read the document");
    }
}

} // namespace

BENCHMARK(BM_OurReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MagickReader)->Unit(benchmark::kMillisecond)->UseRealTime();
