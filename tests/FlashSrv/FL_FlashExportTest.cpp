// The Flash export driver over real scenes: scenes follow one another (after the preloader's two frames when
// there is one), depths follow the levels, the report header names the file, and a file that cannot be
// written is reported and leaves nothing behind. The written movies are read back by our reader and by the
// independent reader.

#include "FL_FlashExport.h"
#include "AS_BitmapLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundLevel.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "GR_BitmapDrawingObj.h"
#include "GuiTestApplication.h"
#include "MMX_SoundWriter.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"
#include "SoundFixtures.h"
#include "SwfCheck.h"
#include "flaFrame.h"
#include "flaMovie.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

#include <cmath>
#include <string>

namespace
{
BM_PixelMap<BM_PixelRgb24>* Pixels(unsigned char shade)
{
    auto* map = new BM_PixelMap<BM_PixelRgb24>(40, 30);
    for (unsigned int y = 0; y < 30; ++y)
        for (unsigned int x = 0; x < 40; ++x)
        {
            BM_PixelRgb24* p = map->GetPixelAt(x, y);
            p->r = shade;
            p->g = static_cast<unsigned char>(x * 6);
            p->b = static_cast<unsigned char>(y * 8);
        }
    return map;
}

unsigned int Le32(QByteArray const& bytes, int at)
{
    auto const* b = reinterpret_cast<unsigned char const*>(bytes.constData()) + at;
    return b[0] | (b[1] << 8) | (b[2] << 16) | (unsigned(b[3]) << 24);
}
} // namespace

class FL_FlashExportTest : public testing::Test
{
protected:
    FL_FlashExportTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 640, 480);
    }
    ~FL_FlashExportTest() override { CAnimationSetObj::s_pAS = m_previous; }

    void Add(CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
    {
        ASSERT_TRUE(scene.AddLevel(level, false));
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
            order->AddLevel(level->GetLevelId(), true);
    }

    // A bitmap level exposing one bitmap drawing on frames 0 to frames - 1.
    AS_BitmapLevelObj* Bitmap(CDopeSheetObj& scene, char const* name, int frames, unsigned char shade)
    {
        auto* level =
            static_cast<AS_BitmapLevelObj*>(AS_BitmapLevelObj::BuildLevel(name, scene.GetNextLevelId()));
        Add(scene, level);
        DopeSheetDrawingId const id = level->CreateDrawing(UT_String("1"));
        level->SetCellDrawingId(id, 0, frames);
        level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(Pixels(shade))));
        return level;
    }

    AS_SoundLevel* Sound(CDopeSheetObj& scene, char const* name, int frames, bool streamed = false)
    {
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String(name), scene.GetNextLevelId());
        SE_SoundBufferDesc desc;
        desc.m_stopFrame = static_cast<std::uint32_t>(frames);
        desc.m_stopTime = frames / 24.0f;
        level->AddSoundCell(AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(
            sound_test::WrittenWav(name, 22050, 22050 * 2,
                                   [](unsigned long i)
                                   { return short(std::lround(8000 * std::sin(i * 0.03))); }),
            desc)));
        level->SetStreamed(streamed);
        Add(scene, level);
        return level;
    }

    static AS_CellIterator Whole(CDopeSheetObj& scene, int frames)
    {
        AS_CellIterator it(&scene, scene.GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, frames - 1,
                        scene.GetSPCompositionOrder()->GetSize() - 1);
        return it;
    }

    // Runs the export as the export services call it; the movie stays readable through the driver until
    // written.
    std::unique_ptr<FL_FlashExport> Export(std::vector<std::pair<CDopeSheetObj*, int>> const& scenes,
                                           bool preloader, bool planning = false)
    {
        auto exporter = std::make_unique<FL_FlashExport>(
            planning, 24, 640, 480, false, false, false, 80, false, preloader,
            *m_project->GetMainPaletteList(), scenes.front().first->GetDopeSheetId(), nullptr, nullptr);
        if (preloader)
            exporter->ExportPreloader();
        int total = 0;
        for (auto const& [scene, frames] : scenes)
        {
            exporter->PrepareScene(Whole(*scene, frames));
            total += frames;
        }
        exporter->BeginExport(total);
        for (auto const& [scene, frames] : scenes)
            exporter->ExportScene(Whole(*scene, frames));
        return exporter;
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(FL_FlashExportTest, ScenesFollowOneAnotherAfterThePreloader)
{
    CDopeSheetObj* first = m_project->GetCurrentDopeSheet();
    CDopeSheetObj* second = scene_test::AddScene(*m_project, "Second");
    Bitmap(*first, "Back", 30, 200);
    Bitmap(*second, "Other", 10, 90);

    for (bool const preloader : {false, true})
    {
        std::unique_ptr<FL_FlashExport> exporter = Export({{first, 30}, {second, 10}}, preloader);
        flaMovie const& movie = *exporter->GetMovie();
        int const start = preloader ? 2 : 0;
        ASSERT_EQ(movie.GetFrameCount(), 40 + start) << preloader;
        // Scene frame 0 is a movie frame of its own, never a preloader frame.
        for (int f = 0; f < start; ++f)
            EXPECT_EQ(movie.GetFrame(f)->GetCharacterCount(), 0) << f;
        for (int f = start; f < 40 + start; ++f)
            EXPECT_NE(movie.GetFrame(f)->GetCharacterByDepth(1), nullptr) << preloader << " " << f;

        QString const path = m_dir.filePath(preloader ? "preloaded.swf" : "plain.swf");
        ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
        flaMovie read;
        ASSERT_TRUE(read.ReadMovieFromFile(PL_FileSpec(UT_String(path)), nullptr));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        // The header counts the preloader's frames and every scene frame.
        auto const* b = reinterpret_cast<unsigned char const*>(bytes.constData());
        int const rectBits = b[8] >> 3;
        int const frameCountAt = 8 + (5 + 4 * rectBits + 7) / 8 + 2;
        EXPECT_EQ(b[frameCountAt] | (b[frameCountAt + 1] << 8), 40 + start);

        QString why;
        std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
        if (answers.empty())
            continue;
        ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        QJsonObject const header = answers[0]["movie"].toObject()["header"].toObject();
        EXPECT_EQ(header["frameCount"].toInt(), 40 + start);
        int shows = 0;
        for (QJsonValue const& tag : answers[0]["movie"].toObject()["tags"].toArray())
            shows += tag.toObject()["type"].toInt() == 58 ? 1 : 0;
        EXPECT_EQ(shows, 40 + start);
    }
}

TEST_F(FL_FlashExportTest, AfterThePreloaderTheEventSoundStartsAndEveryFrameHasItsStreamBlock)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    Bitmap(*scene, "Back", 24, 120);
    // The event sound comes from a mono file as an import reads it.
    std::vector<short> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<short>(std::lround(8000 * std::sin(i * 0.05)));
    MMX_SoundWriter writer(false, 22050, 16, 1);
    writer.AddSamples(tone.data(), static_cast<unsigned long>(tone.size()));
    unsigned long size = 0;
    char const* bytes = writer.GetData(size);
    QFile wav(m_dir.filePath("voice.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(bytes, static_cast<qint64>(size));
    wav.close();
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    Add(*scene, voice);
    ASSERT_GT(voice->Import(PL_FileSpec(UT_String(m_dir.filePath("voice.wav"))), 0), 0);
    voice->SetStreamed(false);
    Sound(*scene, "music.wav", 24, true);
    // Also through the camera view, which composes only what is seen.
    for (auto const& [preloader, planning] :
         {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}})
    {
        std::unique_ptr<FL_FlashExport> exporter = Export({{scene, 24}}, preloader, planning);
        int const start = preloader ? 2 : 0;
        flaMovie const& movie = *exporter->GetMovie();
        ASSERT_EQ(movie.GetFrameCount(), 24 + start);
        EXPECT_EQ(movie.GetFrame(start)->GetSoundCount(), 1u) << preloader << planning;
        QString const path = m_dir.filePath(QString("sounds-%1-%2.swf").arg(preloader).arg(planning));
        ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
        QString why;
        std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
        if (answers.empty())
            GTEST_SKIP() << why.toStdString();
        ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
        std::map<int, int> tags;
        for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
            ++tags[value.toObject()["type"].toInt()];
        EXPECT_EQ(tags[23], 1) << preloader << ": the reader's DefineSound";
        EXPECT_EQ(tags[61], 1) << preloader << ": its StartSound";
        EXPECT_EQ(tags[60], 1) << preloader << ": its SoundStreamHead";
        EXPECT_EQ(tags[59], 24) << preloader << ": a SoundStreamBlock in every scene frame";
    }
}

// The independent reader finds the scene's sounds as they are: the event sound of a one-second mono file at
// 22050 Hz as ADPCM of its 22050 samples at the SWF rate 22000 (the reader's name for 22050), and the
// streamed track as 16-bit stereo ADPCM at 22050 Hz in blocks of a frame's 918 samples (22050 / 24,
// truncated), one block in every frame.
TEST_F(FL_FlashExportTest, TheReaderFindsTheScenesSoundsFormatRateAndLength)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    Bitmap(*scene, "Back", 24, 120);
    std::vector<short> tone(22050);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<short>(std::lround(8000 * std::sin(i * 0.05)));
    MMX_SoundWriter writer(false, 22050, 16, 1);
    writer.AddSamples(tone.data(), static_cast<unsigned long>(tone.size()));
    unsigned long size = 0;
    char const* bytes = writer.GetData(size);
    QFile wav(m_dir.filePath("voice.wav"));
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write(bytes, static_cast<qint64>(size));
    wav.close();
    AS_SoundLevel* voice = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
    Add(*scene, voice);
    ASSERT_GT(voice->Import(PL_FileSpec(UT_String(m_dir.filePath("voice.wav"))), 0), 0);
    voice->SetStreamed(false);
    Sound(*scene, "music.wav", 24, true);

    std::unique_ptr<FL_FlashExport> exporter = Export({{scene, 24}}, false);
    QString const path = m_dir.filePath("sounds.swf");
    ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    int defined = 0;
    int heads = 0;
    int blocks = 0;
    for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
    {
        QJsonObject const tag = value.toObject();
        switch (tag["type"].toInt())
        {
        case 23: // the reader's DefineSound
            ++defined;
            EXPECT_EQ(tag["format"].toInt(), 1) << "ADPCM";
            EXPECT_EQ(tag["soundRate"].toInt(), 22000);
            EXPECT_EQ(tag["soundType"].toInt(), 0) << "mono";
            EXPECT_EQ(tag["soundSize"].toInt(), 16);
            EXPECT_EQ(tag["sampleCount"].toInt(), 22050);
            break;
        case 60: // its SoundStreamHead
            ++heads;
            EXPECT_EQ(tag["streamFormat"].toInt(), 1) << "ADPCM";
            EXPECT_EQ(tag["streamSoundRate"].toInt(), 22000);
            EXPECT_EQ(tag["streamSoundType"].toInt(), 1) << "stereo";
            EXPECT_EQ(tag["streamSoundSize"].toInt(), 16);
            EXPECT_EQ(tag["streamSampleCount"].toInt(), 918);
            break;
        case 59: // its SoundStreamBlock
            ++blocks;
            break;
        default:
            break;
        }
    }
    EXPECT_EQ(defined, 1);
    EXPECT_EQ(heads, 1);
    EXPECT_EQ(blocks, 24);
}

TEST_F(FL_FlashExportTest, TheReportHeaderNamesTheFileItsSizeCameraAndRate)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    Bitmap(*scene, "Back", 5, 120);
    std::unique_ptr<FL_FlashExport> exporter = Export({{scene, 5}}, false);
    QString const path = m_dir.filePath("report.swf");
    ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    unsigned int const length = Le32(file.readAll(), 4);
    EXPECT_EQ(
        exporter->GetSizeReporter().GetHeader().ToQString(),
        QString("Export report for %1\nTotal size: %2 bytes\nCamera size: 640 x 480 pixels\nFrame rate: 24 "
                "fps\r\n")
            .arg(path)
            .arg(length));
    EXPECT_TRUE(exporter->GetWarnings().empty());
    // The items: the scene, its five frames, the level and the drawing, with the bitmap charged to the
    // drawing and so to its level and scene.
    FL_SizeReporter report = exporter->GetSizeReporter();
    report.SortItems();
    std::vector<std::string> names;
    for (auto it = report.BeginItems(); it != report.EndItems(); ++it)
        names.push_back(it->GetName().utf8() + "@" + std::to_string(report.GetItemLevel(it)));
    EXPECT_EQ(names, (std::vector<std::string>{"Other@1", "Scene@1", "Back@2", "Back-1@3", "Frame # 1@2",
                                               "Frame # 2@2", "Frame # 3@2", "Frame # 4@2", "Frame # 5@2"}));
}

TEST_F(FL_FlashExportTest, DepthsFollowTheLevelsAndTheBackground)
{
    CDopeSheetObj* first = m_project->GetCurrentDopeSheet();
    CDopeSheetObj* second = scene_test::AddScene(*m_project, "Second");
    second->SetBackgroundColor(VS_RGBA(10, 20, 30, 255));
    AS_BitmapLevelObj* lower = Bitmap(*first, "Lower", 4, 10);
    Sound(*first, "voice.wav", 4);
    AS_BitmapLevelObj* upper = Bitmap(*first, "Upper", 4, 250);
    Bitmap(*second, "Alone", 3, 50);
    std::unique_ptr<FL_FlashExport> exporter = Export({{first, 4}, {second, 3}}, false);
    flaMovie const& movie = *exporter->GetMovie();
    ASSERT_EQ(movie.GetFrameCount(), 7);
    // The sound between the two bitmaps takes no depth.
    for (int f = 0; f < 4; ++f)
    {
        flaFrame const& frame = *movie.GetFrame(f);
        EXPECT_EQ(frame.GetCharacterCount(), 2) << f;
        EXPECT_NE(frame.GetCharacterByDepth(1), nullptr);
        EXPECT_NE(frame.GetCharacterByDepth(2), nullptr);
    }
    // Bitmap levels are placed far to near: their two shapes are different characters.
    EXPECT_NE(movie.GetFrame(0)->GetCharacterByDepth(1)->character,
              movie.GetFrame(0)->GetCharacterByDepth(2)->character);
    (void)lower;
    (void)upper;
    // The sound starts once, in the first frame.
    EXPECT_EQ(movie.GetFrame(0)->GetSoundCount(), 1u);
    EXPECT_EQ(movie.GetSounds().size(), 1u);
    // The second scene's other background: the background shape at depth 1, its bitmap from depth 2.
    for (int f = 4; f < 7; ++f)
    {
        flaFrame const& frame = *movie.GetFrame(f);
        ASSERT_NE(frame.GetCharacterByDepth(1), nullptr);
        EXPECT_EQ(frame.GetCharacterByDepth(1)->colorTransform.add[0], 10);
        EXPECT_NE(frame.GetCharacterByDepth(2), nullptr) << f;
    }

    QString const path = m_dir.filePath("depths.swf");
    ASSERT_TRUE(exporter->EndExport(PL_FileSpec(UT_String(path))));
    QString why;
    std::vector<QJsonObject> const answers = test_support::SwfCheck({path}, why);
    if (answers.empty())
        GTEST_SKIP() << why.toStdString();
    ASSERT_FALSE(answers[0].contains("error")) << answers[0]["error"].toString().toStdString();
    int sounds = 0;
    int starts = 0;
    for (QJsonValue const& value : answers[0]["movie"].toObject()["tags"].toArray())
    {
        int const type = value.toObject()["type"].toInt();
        sounds += type == 23 ? 1 : 0; // the reader's DefineSound
        starts += type == 61 ? 1 : 0; // its StartSound
    }
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(starts, 1);
}

TEST_F(FL_FlashExportTest, AFileThatCannotBeWrittenIsReportedAndGetsNoHeader)
{
    CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
    Bitmap(*scene, "Back", 3, 120);
    std::unique_ptr<FL_FlashExport> exporter = Export({{scene, 3}}, false);
    QString const path = m_dir.filePath("missing/folder/movie.swf");
    EXPECT_FALSE(exporter->EndExport(PL_FileSpec(UT_String(path))));
    EXPECT_EQ(exporter->GetSizeReporter().GetHeader().ToQString(), "No Header");
    EXPECT_FALSE(exporter->IsCompressed());
    EXPECT_FALSE(QFileInfo::exists(path));
    ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 1u);
    EXPECT_EQ(m_fixture.m_recorder.m_messages[0].ToQString(),
              QString("Unable to save file %1.\n[E1048]").arg(path));
}
