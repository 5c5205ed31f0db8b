#include "MMX_SoundWriter.h"
#include "MMX_SoundTrackExporter.h"
#include "SoundFixtures.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace mmx_sound_writer_test
{

namespace
{

std::uint32_t Big32(char const* at)
{
    auto const* b = reinterpret_cast<unsigned char const*>(at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

std::uint32_t Little32(char const* at)
{
    auto const* b = reinterpret_cast<unsigned char const*>(at);
    return std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
}

// What soxi reads as the number of frames of a file.
long SoxFrames(QString const& path)
{
    QProcess soxi;
    soxi.start("soxi", {"-s", path});
    if (!soxi.waitForFinished(20000) || soxi.exitCode() != 0)
        return -1;
    return soxi.readAllStandardOutput().trimmed().toLong();
}

TEST(MMX_SoundWriter, BothFormsCarryTheirHeaderAndReadBackInSox)
{
    sound_test::SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    std::vector<short> samples(2000);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<short>(i * 31 - 20000);

    struct Case
    {
        bool aiff;
        unsigned long size;
        int sizeAt;
        std::uint32_t sizeValue;
        int dataAt;
        std::uint32_t dataValue;
        char const* file;
    } const cases[] = {
        {true, 4072, 4, 4064, 60, 4008, "written.aifc"},
        {false, 4044, 4, 4036, 40, 4000, "written.wav"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.file);
        MMX_SoundWriter writer(c.aiff, 22050, 16, 2);
        unsigned long size = 99;
        EXPECT_EQ(writer.GetData(size), nullptr);
        EXPECT_EQ(size, 0u);
        writer.AddSamples(samples.data(), 400);
        writer.AddSamples(samples.data() + 800, 600);
        char const* bytes = writer.GetData(size);
        ASSERT_EQ(size, c.size);
        auto const read = c.aiff ? &Big32 : &Little32;
        EXPECT_EQ(read(bytes + c.sizeAt), c.sizeValue);
        EXPECT_EQ(read(bytes + c.dataAt), c.dataValue);
        std::size_t const header = c.aiff ? 72 : 44;
        auto const* data = reinterpret_cast<unsigned char const*>(bytes + header);
        for (std::size_t i : {0UL, 1UL, 799UL, 800UL, 1999UL})
        {
            std::uint16_t const sample = static_cast<std::uint16_t>(samples[i]);
            std::uint16_t const stored = c.aiff ? std::uint16_t(data[2 * i] << 8 | data[2 * i + 1])
                                                : std::uint16_t(data[2 * i + 1] << 8 | data[2 * i]);
            EXPECT_EQ(stored, sample) << i;
        }
        if (c.aiff)
        {
            EXPECT_EQ(std::string(bytes, 4) + std::string(bytes + 8, 4), "FORMAIFC");
            EXPECT_EQ(Big32(bytes + 34), 1000u);
            EXPECT_EQ(std::string(bytes + 50, 4), "twos");
            // 22050 as an 80-bit extended number.
            unsigned char const rate[10] = {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0};
            EXPECT_EQ(std::memcmp(bytes + 40, rate, 10), 0);
        }
        QFile out(folder.Path(c.file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes, static_cast<qint64>(size));
        out.close();
        EXPECT_EQ(SoxFrames(folder.Path(c.file)), 1000);
    }
}

TEST(MMX_SoundWriter, EightBitSamplesAreCopiedAsTheyAre)
{
    MMX_SoundWriter writer(true, 11025, 8, 1);
    unsigned char const samples[3] = {0, 128, 255};
    writer.AddSamples(samples, 3);
    unsigned long size = 0;
    char const* bytes = writer.GetData(size);
    ASSERT_EQ(size, 75u);
    EXPECT_EQ(std::string(bytes + 50, 4), "raw ");
    EXPECT_EQ(std::memcmp(bytes + 72, samples, 3), 0);
}

TEST(MMX_SoundTrackExporter, ScenesFollowOneAnotherAndKeepOnlyClipsTouchingTheirRange)
{
    auto clip = [](int start, int end) { return MMX_SoundClip{0, 0, start, end, nullptr}; };
    std::vector<MMX_SoundTrackExporter::Scene> const scenes{
        {10, 19, {clip(12, 15), clip(0, 10), clip(5, 25), clip(19, 30), clip(20, 30)}},
        {0, 29, {clip(0, 5), clip(28, 40)}},
    };
    MMX_SoundClips track{clip(1, 2)};
    MMX_SoundTrackExporter::DoExport(scenes, track);
    std::vector<std::pair<int, int>> placed;
    for (MMX_SoundClip const& c : track)
        placed.emplace_back(c.TrackStart(), c.TrackEnd());
    // The first scene shifts by -10: a clip ending on its top frame is left out, one spanning it kept, and so
    // is neither clip starting at or after its bottom frame. The second scene shifts by +10, right after the
    // first scene's ten frames.
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{2, 5}, {-5, 15}, {10, 15}, {38, 50}}));
}

} // namespace

} // namespace mmx_sound_writer_test
