// The sound of a Flash export from real sound levels: event sounds (converted to ADPCM or carried as MP3)
// with their in and out points, loops and envelopes, and the streamed track of one ADPCM block per frame,
// which FFmpeg decodes from the written file exactly as our decoder does.

#include "FL_ExportSound.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "FL_Adpcm.h"
#include "FL_FlashExport.h"
#include "FL_SizeReporter.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"
#include "SoundFixtures.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaMovie.h"
#include "flaSound.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
short Sine(unsigned long i)
{
    return static_cast<short>(std::lround(9000.0 * std::sin(i * 0.05)));
}
} // namespace

class FL_ExportSoundTest : public testing::Test
{
protected:
    // The sound export runs alone here, on a movie of its own, beside the driver that owns it.
    FL_ExportSoundTest()
        : m_project(scene_test::NewProject()),
          m_owner(false, 24, 320, 240, false, false, false, 80, false, false,
                  *m_project->GetMainPaletteList(), m_project->GetCurrentDopeSheet()->GetDopeSheetId(),
                  nullptr, nullptr),
          m_sound(m_owner, m_movie, m_reporter)
    {
        test_support::GuiTestApplication();
        m_scene = m_project->GetCurrentDopeSheet();
        m_movie.SetFrameSize(320, 240);
        // The project whose frame rate the sound cells are measured in.
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
    }
    ~FL_ExportSoundTest() override { CAnimationSetObj::s_pAS = m_previous; }

    void FrameRate(int fps)
    {
        m_project->SettingsChanged(fps, 320, 240);
        m_movie.SetFrameRate(fps);
    }

    AS_SoundLevel* Level(UT_SharedPtr<SE_SoundData> const& data, SE_SoundBufferDesc const& desc,
                         bool streamed = false)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(data->GetName(), m_scene->GetNextLevelId());
        level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc)));
        level->SetStreamed(streamed);
        EXPECT_TRUE(m_scene->AddLevel(level, false));
        return level;
    }

    static SE_SoundBufferDesc Cell(unsigned int start, unsigned int stop, float stopTime,
                                   unsigned int loops = 1)
    {
        SE_SoundBufferDesc desc;
        desc.m_startFrame = start;
        desc.m_stopFrame = stop;
        desc.m_stopTime = stopTime;
        desc.m_loopCount = loops;
        return desc;
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
    CAnimationSetObj* m_previous = nullptr;
    flaMovie m_movie;
    FL_SizeReporter m_reporter;
    FL_FlashExport m_owner;
    FL_ExportSound m_sound;
};

TEST(FL_ExportSoundRates, BlocksAndConvertedRates)
{
    EXPECT_EQ(FL_ExportSound::SamplesPerFrame(12), 1837u);
    EXPECT_EQ(FL_ExportSound::SamplesPerFrame(24), 918u);
    EXPECT_EQ(FL_ExportSound::SamplesPerFrame(30), 735u);
    struct Rate
    {
        unsigned long from;
        unsigned int to;
    };
    for (Rate const r :
         {Rate{48000, 44100}, Rate{8000, 5500}, Rate{32000, 22050}, Rate{8250, 5500}, Rate{8251, 11025},
          Rate{16537, 11025}, Rate{16538, 22050}, Rate{33075, 22050}, Rate{33076, 44100}})
        EXPECT_EQ(FL_ExportSound::NearestRate(r.from), r.to) << r.from;
}

TEST_F(FL_ExportSoundTest, WavSoundsBecomeAdpcmAtTheNearestSwfRate)
{
    struct Case
    {
        unsigned long rate;
        unsigned int swf;
    };
    for (Case const c : {Case{48000, 44100}, Case{8000, 5500}, Case{32000, 22050}})
    {
        UT_SharedPtr<SE_SoundData> const data = sound_test::WrittenWav("tone.wav", c.rate, c.rate / 2, Sine);
        std::unique_ptr<flaSound> sound(FL_ExportSound::ConvertSoundADPCM(data));
        ASSERT_TRUE(sound) << c.rate;
        EXPECT_EQ(sound->GetCompressFormat(), flaSound::kADPCM);
        EXPECT_EQ(sound->GetSampleRate(), c.swf);
        EXPECT_EQ(sound->GetChannels(), 2);
        // Half a second at the new rate, within the resampler's edge.
        EXPECT_NEAR(double(sound->GetSampleCount()), c.swf / 2.0, c.swf / 100.0) << c.rate;
        // The coded samples decode back to the tone.
        std::vector<short> decoded(std::size_t{sound->GetSampleCount()} * 2);
        FL_Adpcm decoder(true, 0);
        decoder.Decompress(sound->GetSamplePtr(), sound->GetSize(), decoded.data(), sound->GetSampleCount());
        double peak = 0.0;
        for (short s : decoded)
            peak = std::max(peak, std::fabs(double(s)));
        EXPECT_NEAR(peak, 9000.0, 900.0) << c.rate;
    }
}

TEST_F(FL_ExportSoundTest, EventSoundsStartWithTheirPointsLoopsAndEnvelope)
{
    FrameRate(12);
    UT_SharedPtr<SE_SoundData> const data = sound_test::WrittenWav("event.wav", 22050, 22050 * 3, Sine);
    SE_SoundBufferDesc looped = Cell(0, 51, 2.0f, 3);
    looped.m_startTime = 0.5f;
    looped.m_volume = 0.5f;
    AS_SoundLevel* const level = Level(data, looped);
    m_movie.CreateFrames(60);
    unsigned int const item = m_reporter.AddItem("Scene", 0);
    for (unsigned int f = 0; f < 60; ++f)
        m_sound.ExportLevel(*m_movie.GetFrame(static_cast<int>(f)), f, level, item);

    // One sound for the file, started at frame 0 and stopped at frame 50, where the loops outlast the cell.
    ASSERT_EQ(m_movie.GetSounds().size(), 1u);
    ASSERT_EQ(m_movie.GetFrame(0)->GetSoundCount(), 1u);
    flaSoundInfo const& start = m_movie.GetFrame(0)->GetSound(0);
    EXPECT_EQ(start.soundId, m_movie.GetSounds().front()->GetId());
    EXPECT_TRUE(start.hasInPoint);
    EXPECT_EQ(start.GetInPoint(), 22050u);
    EXPECT_EQ(start.GetOutPoint(), 88200u);
    EXPECT_EQ(start.GetLoopCount(), 3);
    ASSERT_EQ(start.GetEnvelopePointCount(), 1u);
    EXPECT_EQ(start.GetEnvelopePoint(0).position, 0u);
    EXPECT_EQ(start.GetEnvelopePoint(0).left, 16383);
    EXPECT_EQ(start.GetEnvelopePoint(0).right, 16383);
    EXPECT_FALSE(start.StopsSound());
    for (int f = 1; f < 60; ++f)
        EXPECT_EQ(m_movie.GetFrame(f)->GetSoundCount(), f == 50 ? 1u : 0u) << f;
    EXPECT_TRUE(m_movie.GetFrame(50)->GetSound(0).StopsSound());
    // The sound's bytes are charged to an item named after it, under the scene.
    EXPECT_EQ(m_reporter.GetItemCount(), 3u);
    EXPECT_EQ((m_reporter.BeginItems() + 2)->GetName().ToQString(), "event.wav");
}

TEST_F(FL_ExportSoundTest, APlayedOnceOrOpenEndedCellGetsNoStop)
{
    FrameRate(12);
    UT_SharedPtr<SE_SoundData> const data = sound_test::WrittenWav("once.wav", 22050, 22050 * 3, Sine);
    AS_SoundLevel* const once = Level(data, Cell(0, 51, 2.0f, 1));
    AS_SoundLevel* const open = Level(data, Cell(0, 51, 0.0f, 3));
    m_movie.CreateFrames(51);
    for (AS_SoundLevel* level : {once, open})
        for (unsigned int f = 0; f < 51; ++f)
            m_sound.ExportLevel(*m_movie.GetFrame(static_cast<int>(f)), f, level, 0);
    EXPECT_EQ(m_movie.GetFrame(0)->GetSoundCount(), 2u);
    EXPECT_EQ(m_movie.GetFrame(50)->GetSoundCount(), 0u);
    // One sound file, one DefineSound.
    EXPECT_EQ(m_movie.GetSounds().size(), 1u);
    // Played once, the out point is the cell's length (51 frames at 12 fps), but no more than its out time.
    EXPECT_EQ(m_movie.GetFrame(0)->GetSound(0).GetOutPoint(), 88200u);
    EXPECT_FALSE(m_movie.GetFrame(0)->GetSound(0).hasInPoint);
    EXPECT_EQ(m_movie.GetFrame(0)->GetSound(1).GetOutPoint(),
              static_cast<unsigned int>(51.0f / 12.0f * 44100));
    EXPECT_FALSE(m_movie.GetFrame(0)->GetSound(1).hasEnvelope);
}

TEST_F(FL_ExportSoundTest, AnMp3TheFormatCarriesGoesInWithItsOwnBytes)
{
    sound_test::SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    QString const mp3 = folder.Encoded("voice.mp3", 1.0, 22050, "libmp3lame");
    QString const other = folder.Encoded("fast.mp3", 1.0, 24000, "libmp3lame");
    if (mp3.isEmpty() || other.isEmpty())
        GTEST_SKIP() << "ffmpeg cannot encode MP3 here";
    UT_SharedPtr<SE_SoundData> const carried = sound_test::Imported(mp3, "VOICE.MP3");
    UT_SharedPtr<SE_SoundData> const converted = sound_test::Imported(other, "fast.mp3");
    AS_SoundLevel* const a = Level(carried, Cell(0, 12, 1.0f));
    AS_SoundLevel* const b = Level(converted, Cell(0, 12, 1.0f));
    m_movie.CreateFrames(1);
    m_sound.ExportLevel(*m_movie.GetFrame(0), 0, a, 0);
    m_sound.ExportLevel(*m_movie.GetFrame(0), 0, b, 0);
    ASSERT_EQ(m_movie.GetSounds().size(), 2u);
    flaSound const& first = *m_movie.GetSounds()[0];
    EXPECT_EQ(first.GetCompressFormat(), flaSound::kMP3);
    EXPECT_EQ(first.GetSampleRate(), 22050u);
    flaSound const& second = *m_movie.GetSounds()[1];
    EXPECT_EQ(second.GetCompressFormat(), flaSound::kADPCM);
    EXPECT_EQ(second.GetSampleRate(), 22050u);
}

TEST_F(FL_ExportSoundTest, TheStreamedTrackIsOneBlockPerFrameThatFFmpegDecodesAsWeDo)
{
    FrameRate(24);
    UT_SharedPtr<SE_SoundData> const data = sound_test::WrittenWav("stream.wav", 22050, 22050, Sine);
    // One second of sound on frames 0 to 23 of a 40-frame scene; frames after it get no block.
    Level(data, Cell(0, 24, 1.0f), true);
    AS_CellIterator iterator(m_scene, m_scene->GetSPCompositionOrder());
    iterator.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 39, m_scene->GetSPCompositionOrder()->GetSize() - 1);
    m_sound.CollectStreamedSounds(iterator, 0, true);
    ASSERT_EQ(m_sound.GetStreamColumn().size(), 1u);
    EXPECT_TRUE(m_sound.AlreadyExportAsStream(m_sound.GetStreamColumn().front().m_buffer));
    m_sound.ExportAllStreams(40);
    ASSERT_EQ(m_movie.GetFrameCount(), 40);
    EXPECT_EQ(m_movie.GetStreamedSound().GetSamplesPerFrame(), 918);
    int blocks = 0;
    std::vector<short> ours;
    for (int f = 0; f < 40; ++f)
        if (flaBuffer const* block = m_movie.GetFrame(f)->GetStreamedSound())
        {
            ++blocks;
            EXPECT_EQ(block->sampleCount, 918u);
            std::vector<short> samples(918 * 2);
            FL_Adpcm decoder(true, 0);
            decoder.Decompress(block->data, block->size, samples.data(), 918);
            ours.insert(ours.end(), samples.begin(), samples.end());
        }
    // 22050 samples fill 24 blocks of 918 and a part of a 25th, padded with silence.
    EXPECT_EQ(blocks, 25);

    QTemporaryDir dir;
    QString const path = dir.filePath("stream.swf");
    flaDump dump(320, &m_reporter);
    bool compress = false;
    ASSERT_TRUE(m_movie.DumpMovieToFile(PL_FileSpec(UT_String(path)), dump, compress));
    sound_test::SoundFolder folder;
    std::vector<short> const theirs = folder.Reference(path, 22050, 2);
    ASSERT_FALSE(theirs.empty()) << "ffmpeg could not decode the movie's stream";
    ASSERT_EQ(theirs.size(), ours.size());
    EXPECT_EQ(theirs, ours);
}
