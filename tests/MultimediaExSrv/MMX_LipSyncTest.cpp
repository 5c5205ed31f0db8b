// Lip-sync of sound cells whose sound FFmpeg decodes: the cells' codes come from the same recogniser fed the
// samples ffmpeg itself makes of the file at 8000 Hz, 16 bits, one channel.

#include "AS_SoundLevel.h"
#include "RecognisedCodes.h"
#include "SoundFixtures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>

namespace mmx_lip_sync_test
{

using namespace sound_test;

namespace
{
std::vector<int> CellCodes(UT_SharedPtr<SE_SoundData> const& data, int start)
{
    std::unique_ptr<AS_SoundLevel> level(AS_SoundLevel::BuildLevel(UT_String("Voice"), DopeSheetLevelId(3)));
    EXPECT_GT(level->Import(data, start), 0);
    level->ComputeLipSync(start, nullptr);
    AS_DopeSheetSoundCell const* cell = level->GetSoundCellAt(start);
    EXPECT_NE(cell, nullptr);
    if (!cell)
        return {};
    EXPECT_TRUE(cell->LipSyncIsValid());
    return std::vector<int>(cell->GetMouths().begin(), cell->GetMouths().end());
}
} // namespace

TEST(MMX_LipSync, CellsAreDecodedAtEightKilohertzMonoForTheRecogniser)
{
    SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    // A copy: the references ffmpeg makes are written beside the file.
    QString const speech = folder.Path("u01.wav");
    ASSERT_TRUE(QFile::copy(QString(ZVS_SOURCE_DIR) + "/tests/LipSyncLib/data/heldout/u01.wav", speech));
    std::vector<int> const expected = lipsync_test::Recognised(folder.Reference(speech, 8000, 1), 24.0);
    ASSERT_GT(expected.size(), 40u);

    auto voice = Imported(speech, "u01.wav");
    ASSERT_NE(voice, nullptr);
    std::vector<int> const codes = CellCodes(voice, 7);
    // The cell's last frames, which the sound's end lost to the recogniser, keep the last shape.
    ASSERT_GE(codes.size(), expected.size());
    EXPECT_LE(codes.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + static_cast<long>(expected.size())), expected);
    for (std::size_t k = expected.size(); k < codes.size(); ++k)
        EXPECT_EQ(codes[k], expected.back());

    // The same speech at 44100 Hz in stereo and as MP3: the decoder resamples and mixes it down, and the
    // shapes hardly change.
    ASSERT_TRUE(folder.Sox({speech, "-r", "44100", "-c", "2", "wide.wav"}));
    ASSERT_TRUE(folder.Ffmpeg({"-i", "wide.wav", "-c:a", "libmp3lame", "-b:a", "192k", "wide.mp3"}));
    for (char const* name : {"wide.wav", "wide.mp3"})
    {
        SCOPED_TRACE(name);
        auto converted = Imported(folder.Path(name), name);
        ASSERT_NE(converted, nullptr);
        std::vector<int> const other = CellCodes(converted, 0);
        ASSERT_GE(other.size() + 1, expected.size());
        std::size_t same = 0;
        for (std::size_t k = 0; k < expected.size() && k < other.size(); ++k)
            same += other[k] == expected[k];
        EXPECT_GE(static_cast<double>(same) / static_cast<double>(expected.size()), 0.8);
    }
}

} // namespace mmx_lip_sync_test
