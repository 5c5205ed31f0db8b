// Writes the seed corpus of the SWF fuzz harness (fuzz/SwfMovie) when ZVS_FLASH_FUZZ_SEEDS names its folder:
//   ZVS_FLASH_FUZZ_SEEDS=fuzz/SwfMovie/corpus build/tests/Flash/FlashTest --gtest_filter='FlashFuzzSeeds.*'
// Otherwise it checks that every seed still reads without failing in any other way than the reader's own.

#include "ByteTestSupport.h"
#include "FlashTestMovies.h"
#include "TraceCapture.h"
#include "flaMovie.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using test_support::Hex;

namespace FlashFuzzSeedsTest
{
std::vector<unsigned char> Swf(std::vector<unsigned char> const& tags, unsigned short frames)
{
    std::vector<unsigned char> file = Hex("46 57 53 06 00 00 00 00 78 00 06 40 00 00 12 C0 00 00 18");
    file.push_back(static_cast<unsigned char>(frames));
    file.push_back(static_cast<unsigned char>(frames >> 8));
    file.insert(file.end(), tags.begin(), tags.end());
    std::uint32_t const size = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<unsigned char>(size >> (8 * i));
    return file;
}

std::vector<std::pair<std::string, std::vector<unsigned char>>> Seeds()
{
    std::vector<std::pair<std::string, std::vector<unsigned char>>> seeds;
    bool compress = false;
    std::unique_ptr<flaMovie> plain = flash_test_movies::BuildCompleteMovie();
    std::vector<unsigned char> const complete = flash_test_movies::Store(*plain, compress);
    seeds.emplace_back("complete.swf", complete);
    compress = true;
    std::unique_ptr<flaMovie> packed = flash_test_movies::BuildCompleteMovie();
    seeds.emplace_back("complete-cws.swf", flash_test_movies::Store(*packed, compress));
    seeds.emplace_back("truncated.swf", std::vector<unsigned char>(
                                            complete.begin(), complete.begin() + complete.size() * 3 / 5));
    // Announces 4 GiB; the zlib stream holds one byte.
    seeds.emplace_back("cws-4gib.swf", Hex("43 57 53 06 FF FF FF FF 78 9C 63 00 00 00 01 00 01"));
    // A DefineShape whose right fill is style 200 of 2, placed and shown.
    std::vector<unsigned char> shape =
        Hex("BF 00 00 00 00 00 01 00 00 02 00 0A 14 1E 00 1E 14 0A 01 01 00 05 06 07 81 "
            "38 07 23 98 80 00");
    shape[2] = static_cast<unsigned char>(shape.size() - 6);
    for (unsigned char b : Hex("87 06 06 01 00 01 00 04 00 40 00 00 00"))
        shape.push_back(b);
    seeds.emplace_back("style-200.swf", Swf(shape, 1));
    // DefineFont with one glyph, its DefineFontInfo, and a DefineText using it.
    seeds.emplace_back(
        "font-info-text.swf",
        Swf(Hex("86 02 01 00 02 00 10 00 | 46 03 01 00 01 46 00 41 |"
                "CF 02 02 00 00 00 01 08 88 01 00 00 02 01 20 00 00 | 87 06 06 01 00 02 00 04 00 |"
                "40 00 00 00"),
            1));
    return seeds;
}
} // namespace FlashFuzzSeedsTest

using namespace FlashFuzzSeedsTest;

TEST(FlashFuzzSeeds, SeedsReadCleanly)
{
    char const* folder = std::getenv("ZVS_FLASH_FUZZ_SEEDS");
    for (auto const& [name, bytes] : Seeds())
    {
        if (folder)
        {
            QFile out(QDir(folder).filePath(QString::fromStdString(name)));
            ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << name;
            out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        flaMovie movie;
        test_support::TraceCapture const traces(QStringLiteral("zvs.Flash.debug=true"));
        bool const ok = movie.ReadMovieFromBuffer(bytes.data(), static_cast<int>(bytes.size()), nullptr);
        std::string const err = traces.Text().toStdString();
        if (!ok)
        {
            EXPECT_TRUE(err == "zvs.Flash: Some error while importing SWF" ||
                        err == "zvs.Flash: Compressed SWF could not be decompressed")
                << name << ": " << err;
        }
        else
        {
            std::string const summary = flash_test_movies::Summary(movie);
            EXPECT_TRUE(name != "style-200.swf" ||
                        summary.find("fills 2 lines 1 strokes 1") != std::string::npos)
                << summary;
            EXPECT_TRUE(name != "font-info-text.swf" || summary.find("text parts 1") != std::string::npos)
                << summary;
        }
        EXPECT_EQ(ok, name != "cws-4gib.swf") << name;
    }
}
