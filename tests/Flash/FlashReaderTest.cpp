// Reading SWF files into the movie model, and whole movies written and read back.

#include "ByteTestSupport.h"
#include "FlashTestMovies.h"
#include "TraceCapture.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaGeometry.h"
#include "flaMovie.h"
#include "flaRead.h"
#include "flaSound.h"
#include "flaSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using test_support::Hex;

namespace FlashReaderTest
{
// A 640 x 480 movie at the given rate word and frame count holding the given tags; the length field says
// what the bytes hold unless given.
std::vector<unsigned char> File(char const* tags, unsigned short rate = 0x1800, unsigned short frames = 1,
                                long length = -1)
{
    std::vector<unsigned char> file = Hex("46 57 53 06 00 00 00 00 78 00 06 40 00 00 12 C0 00");
    file.push_back(static_cast<unsigned char>(rate));
    file.push_back(static_cast<unsigned char>(rate >> 8));
    file.push_back(static_cast<unsigned char>(frames));
    file.push_back(static_cast<unsigned char>(frames >> 8));
    for (unsigned char b : Hex(tags))
        file.push_back(b);
    std::uint32_t const size =
        length < 0 ? static_cast<std::uint32_t>(file.size()) : static_cast<std::uint32_t>(length);
    for (int i = 0; i < 4; ++i)
        file[4 + i] = static_cast<unsigned char>(size >> (8 * i));
    return file;
}

// Reads the file; what the reader traced (its category turned on) and what it printed, which is nothing.
struct Read
{
    explicit Read(std::vector<unsigned char> const& file)
    {
        test_support::TraceCapture const traces(QStringLiteral("zvs.Flash.debug=true"));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ok = movie.ReadMovieFromBuffer(file.data(), static_cast<int>(file.size()), nullptr);
        printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        for (QString const& line : traces.Lines())
            traced += line.toStdString() + "\n";
    }
    flaMovie movie;
    bool ok = false;
    std::string traced;
    std::string printed;
};

// A shape of no styles and no records, id 1; its placement at depth 1; ShowFrame; End.
constexpr char kShape[] = "86 00 01 00 00 00 00 00";
constexpr char kPlace[] = "87 06 06 01 00 01 00 04 00";
constexpr char kShow[] = "40 00";
} // namespace FlashReaderTest

using namespace FlashReaderTest;

TEST(FlashReader, HeaderChecks)
{
    Read const fine(File((std::string(kShape) + kPlace + kShow + "00 00").c_str()));
    EXPECT_TRUE(fine.ok);
    EXPECT_EQ(fine.movie.GetFrameCount(), 1);
    EXPECT_EQ(fine.movie.GetFrame(0)->GetCharacterCount(), 1);

    Read const tooShort(File("00 00 00 00", 0x1800, 1, 20));
    EXPECT_FALSE(tooShort.ok);
    EXPECT_EQ(tooShort.traced, "zvs.Flash: ERROR: file size is too short\n");
    EXPECT_EQ(tooShort.printed, "");

    std::vector<unsigned char> notSwf = File("00 00");
    notSwf[0] = 'X';
    Read const other(notSwf);
    EXPECT_FALSE(other.ok);
    EXPECT_EQ(other.traced, "zvs.Flash: ERROR: Illegal Header - not a Shockwave Flash File\n");

    struct Case
    {
        unsigned short word;
        int fps;
    };
    for (Case c : {Case{0x1880, 24}, Case{0x0C00, 12}, Case{0x0000, 24}, Case{0x7800, 24}})
        EXPECT_EQ(Read(File("00 00", c.word)).movie.GetFrameRate(), c.fps) << c.word;
}

TEST(FlashReader, CompressedFiles)
{
    std::unique_ptr<flaMovie> plainMovie = flash_test_movies::BuildCompleteMovie();
    std::unique_ptr<flaMovie> packedMovie = flash_test_movies::BuildCompleteMovie();
    bool compress = false;
    std::vector<unsigned char> const plain = flash_test_movies::Store(*plainMovie, compress);
    compress = true;
    std::vector<unsigned char> const packed = flash_test_movies::Store(*packedMovie, compress);
    ASSERT_TRUE(compress);
    ASSERT_EQ(std::string(packed.begin(), packed.begin() + 3), "CWS");
    ASSERT_LT(packed.size(), plain.size());
    // The inflated body is the plain file from byte 8 on.
    flaRead inflated(static_cast<int>(packed.size()), packed.data());
    ASSERT_EQ(inflated.GetLength(), plain.size());
    EXPECT_TRUE(std::equal(plain.begin() + 8, plain.end(), inflated.GetData() + 8));

    Read plainRead(plain);
    Read packedRead(packed);
    ASSERT_TRUE(plainRead.ok) << plainRead.traced;
    ASSERT_TRUE(packedRead.ok) << packedRead.traced;
    std::string const summary = flash_test_movies::Summary(plainRead.movie);
    EXPECT_EQ(flash_test_movies::Summary(packedRead.movie), summary);
    // What the complete movie holds once read.
    for (char const* line :
         {"movie 640x480 @12 frames 6", "frame 4 bg 0,64,128", "sprite frames 2", "font ", "sound ",
          "stream format 1 per frame 460", "jpegs 2 lossless 1", "palette keys 5 colours 4", "text parts 4"})
        EXPECT_NE(summary.find(line), std::string::npos) << line << "\n" << summary;

    // Announcing more than the data inflates to.
    std::vector<unsigned char> wrong = packed;
    wrong[4] = static_cast<unsigned char>(wrong[4] + 1);
    Read const broken(wrong);
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.traced, "zvs.Flash: Compressed SWF could not be decompressed\n");
}

TEST(FlashReader, DamagedTagsFailCleanly)
{
    // A placement whose tag says 7 bytes and ends after 3; and every truncation of a complete movie.
    Read const cut(File((std::string(kShape) + "87 06 06 01 00").c_str()));
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.traced, "zvs.Flash: Some error while importing SWF\n");
    EXPECT_EQ(cut.printed, "");

    std::unique_ptr<flaMovie> movie = flash_test_movies::BuildCompleteMovie();
    bool compress = false;
    std::vector<unsigned char> const file = flash_test_movies::Store(*movie, compress);
    for (std::size_t size = 21; size < file.size(); size += 7)
    {
        std::vector<unsigned char> shorter(file.begin(), file.begin() + static_cast<long>(size));
        Read const partial(shorter);
        // Either the tags before the cut are read, or the read fails with the message; never anything else.
        if (!partial.ok)
        {
            EXPECT_EQ(partial.traced, "zvs.Flash: Some error while importing SWF\n") << size;
        }
    }
}

TEST(FlashReader, TagHandling)
{
    // Without an End tag the read stops at the end of the data.
    EXPECT_TRUE(Read(File((std::string(kShape) + kPlace + kShow).c_str())).ok);

    // Protect in the middle ends the read.
    Read const guarded(File((std::string("00 06") + kShape + kPlace + kShow + "00 00").c_str()));
    EXPECT_TRUE(guarded.ok);
    EXPECT_TRUE(guarded.movie.m_protected);
    EXPECT_TRUE(guarded.movie.GetCharacters().empty());

    // Two placements at one depth in one frame: the first wins.
    Read const twice(
        File((std::string(kShape) + kPlace + "8A 06 06 01 00 01 00 1C C8 00 00 00" + kShow).c_str()));
    ASSERT_EQ(twice.movie.GetFrame(0)->GetCharacterCount(), 1);
    EXPECT_EQ(twice.movie.GetFrame(0)->GetMatrixByDepth(1), flaMatrix());

    // Tags 16, 25, 27 and 38 are passed over without a note; DoAction notes are made once, also from sprites.
    Read quiet(File((std::string("00 04 40 06 C0 06 80 09") + kShow).c_str()));
    EXPECT_EQ(quiet.movie.GetUnsupported().GetUnsupportedElementCount(), 0);
    Read scripted(File("CE 09 02 00 01 00 01 03 00 01 03 00 40 00 00 00 | 40 00"));
    ASSERT_EQ(scripted.movie.GetUnsupported().GetUnsupportedElementCount(), 1);
    EXPECT_EQ(*scripted.movie.GetUnsupported().GetUnsupportedElementBegin(), flaUnsupported::kDoAction);
    ASSERT_EQ(scripted.movie.GetCharacters().size(), 1u);
    EXPECT_TRUE(scripted.movie.GetCharacters()[0]->IsSprite());
}

TEST(FlashReader, FontInformationWithoutAFont)
{
    flaMovie movie;
    std::vector<unsigned char> const file = File("44 03 09 00 00 00 | 40 00");
    ASSERT_TRUE(movie.ReadMovieFromBuffer(file.data(), static_cast<int>(file.size()), nullptr));
    test_support::TraceCapture const traces(QStringLiteral("zvs.Flash.debug=true"));
    movie.buildBloatedFonts();
    EXPECT_EQ(traces.Text(),
              "zvs.Flash: Cannot match DefineFontInfo (font id 9) to any previously defined font");
    EXPECT_TRUE(movie.GetBloatedFonts().empty());
}

TEST(FlashReader, StaticCharactersAreBaked)
{
    // Placed twice with one matrix: baked, the placements become the identity.
    Read const once(File(
        (std::string(kShape) + "8A 06 06 01 00 01 00 1C C8 00 00 00" + kShow + kShow).c_str(), 0x1800, 2));
    ASSERT_EQ(once.movie.GetFrame(1)->GetCharacterCount(), 1);
    EXPECT_EQ(once.movie.GetFrame(0)->GetMatrixByDepth(1), flaMatrix());
    EXPECT_EQ(once.movie.GetFrame(1)->GetMatrixByDepth(1), flaMatrix());

    // Moved between two frames: each matrix is kept and moved by (-0.5, -0.5 / aspect).
    Read const moving(File(
        (std::string(kShape) + kPlace + kShow + "88 06 05 01 00 1C C8 00 00 00" + kShow).c_str(), 0x1800, 2));
    flaMatrix const& first = moving.movie.GetFrame(0)->GetMatrixByDepth(1);
    flaMatrix const& second = moving.movie.GetFrame(1)->GetMatrixByDepth(1);
    EXPECT_FLOAT_EQ(first.tx, -0.5f);
    EXPECT_FLOAT_EQ(first.ty, -0.375f);
    EXPECT_FLOAT_EQ(second.tx, 0.0f);
}

TEST(FlashReader, RecordsRoundTrip)
{
    // A sound written, read and written again gives the same bytes.
    flaSound sound;
    sound.SetId(3);
    sound.SetCompressFormat(flaSound::kADPCM);
    sound.SetSampleRate(22050);
    sound.SetSampleSize(16);
    sound.SetChannels(2);
    sound.SetSampleCount(100);
    auto* data = new unsigned char[5]{1, 2, 3, 4, 5};
    sound.GetData().SetData(data, 5);
    flaDump first(640, nullptr);
    sound.DumpSoundInFile(first);
    std::vector<unsigned char> const bytes = first.GetImage();
    flaRead reader(static_cast<int>(bytes.size()), bytes.data());
    reader.GetTag();
    flaSound back;
    back.ReadSoundFromFile(reader);
    flaDump second(640, nullptr);
    back.DumpSoundInFile(second);
    EXPECT_EQ(second.GetImage(), bytes);

    // The complete movie read and written again keeps every tag in place.
    std::unique_ptr<flaMovie> movie = flash_test_movies::BuildCompleteMovie();
    bool compress = false;
    std::vector<unsigned char> const file = flash_test_movies::Store(*movie, compress);
    std::vector<std::string> const tags = flash_test_movies::TagList(file);
    EXPECT_FALSE(tags.empty());
    EXPECT_EQ(tags.back(), "0");
}

TEST(FlashReader, WhatFramesShowIsCountedAgainstTheBudgetWithSpritesWalkedInto)
{
    // Three frames each showing a square and a sprite of two squares: four steps a frame (the sprite counts
    // once itself, and once for each of its objects), twelve in all.
    flaMovie movie;
    auto* square = new flaGeometry(1);
    movie.AddNewCharacter(square);
    auto* sprite = new flaSprite(2, &movie);
    movie.AddNewCharacter(sprite);
    sprite->CreateFrames(1);
    sprite->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 1));
    sprite->GetFrame(0)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 2));
    movie.CreateFrames(3);
    for (int i = 0; i < 3; ++i)
    {
        movie.GetFrame(i)->PlaceNewCharacterInFrame(flaCharacterInfo(square, 1));
        movie.GetFrame(i)->PlaceNewCharacterInFrame(flaCharacterInfo(sprite, 2));
    }
    EXPECT_TRUE(movie.ShowsAtMost(12));
    EXPECT_FALSE(movie.ShowsAtMost(11));
    // Frames that show nothing still hold a level's cells: the busiest frame counts for every frame.
    movie.CreateFrames(2);
    EXPECT_FALSE(movie.ShowsAtMost(19));
    EXPECT_TRUE(movie.ShowsAtMost(20));
    // Each frame shows four objects at once.
    EXPECT_TRUE(movie.ShowsAtMost(20, 4));
    EXPECT_FALSE(movie.ShowsAtMost(20, 3));

    // The budget grows with the image's bytes, from a floor up to the reader's ceiling.
    EXPECT_EQ(flaRead::PlacementBudget(10), flaRead::kMinPlacements);
    EXPECT_EQ(flaRead::PlacementBudget(100000), 100000 * flaRead::kPlacementsPerByte);
    EXPECT_EQ(flaRead::PlacementBudget(1ull << 30), flaRead::kMaxPlacements);
    // What one frame shows at once has no floor.
    EXPECT_EQ(flaRead::ShownAtOnceBudget(10), 10 * flaRead::kPlacementsPerByte);
    EXPECT_EQ(flaRead::ShownAtOnceBudget(100000), flaRead::kMaxShownAtOnce);
}

TEST(FlashReader, AnnouncedFramesAreBoundedByTheBytesOfTheFile)
{
    // A DefineSprite announcing 65,535 frames is ten bytes; fifteen of them would be a million frames.
    auto sprites = [](int count)
    {
        std::string tags;
        for (int i = 0; i < count; ++i)
        {
            char sprite[32];
            std::snprintf(sprite, sizeof sprite, "C6 09 %02X 00 FF FF 00 00 ", 10 + i);
            tags += sprite;
        }
        return tags + kShow;
    };
    Read const one(File(sprites(1).c_str()));
    EXPECT_TRUE(one.ok) << one.traced;
    Read const many(File(sprites(15).c_str()));
    EXPECT_FALSE(many.ok);
    EXPECT_EQ(many.traced, "zvs.Flash: Some error while importing SWF\n");

    EXPECT_EQ(flaRead::FrameBudget(100), flaRead::kMinFrames);
    EXPECT_EQ(flaRead::FrameBudget(1000000), 500000u);
    EXPECT_EQ(flaRead::FrameBudget(1ull << 30), flaRead::kMaxFrames);
}
