// Movie clips imported into scenes, and movie files of the template library dropped into scenes, with real
// movies made by ffmpeg; their images are checked against what ffmpeg itself decodes.

#include "SoundFixtures.h"

#include "AS_BitmapLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundLevel.h"
#include "BM_Bitmap.h"
#include "BM_PixelMap.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DC_LevelCreation.h"
#include "DD_DragFileDescriptor.h"
#include "DD_DropMode.h"
#include "DD_DropTemplateNodeUtil.h"
#include "GR_BitmapDrawingObj.h"
#include "IM_ImportProvider.h"
#include "MMX_MovieClipImportCommand.h"
#include "MMX_MovieReader.h"
#include "PL_FileSpec.h"
#include "SceneTestSupport.h"
#include "TB_FileNodes.h"
#include "UT_Command.h"
#include "UT_Progress.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sched.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

using namespace sound_test;

namespace
{

constexpr int kWidth = 32;
constexpr int kHeight = 24;

// The drawing a cell shows and its pixels as RGBA bytes, with the bitmap's own depth.
struct Shown
{
    DopeSheetDrawingId id;
    unsigned int depth = 0;
    std::vector<unsigned char> rgba;
};

Shown ShownAt(AS_BitmapLevelObj& level, int frame)
{
    Shown shown;
    shown.id = level.GetCellDrawingId(frame);
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(frame);
    auto* object = drawing ? dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    BM_Bitmap* bitmap = object && object->GetBitmap() ? object->GetBitmap()->GetBitmap() : nullptr;
    if (!bitmap)
        return shown;
    shown.depth = bitmap->GetDepth();
    BM_PixelMap<BM_PixelRgba32> rgba;
    if (!BM_Util::Convert(rgba, *bitmap))
        return shown;
    BM_Bitmap::PixelLock const lock(rgba);
    for (unsigned int y = 0; y < rgba.GetHeight(); ++y)
        for (unsigned int x = 0; x < rgba.GetWidth(); ++x)
        {
            BM_PixelRgba32 const* pixel = rgba.GetPixelAt(x, y);
            shown.rgba.insert(shown.rgba.end(), {pixel->r, pixel->g, pixel->b, pixel->a});
        }
    return shown;
}

class MovieClipImportTest : public testing::Test
{
protected:
    MovieClipImportTest() : m_project(scene_test::NewProject())
    {
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_scene = scene_test::AddScene(*m_project, "Scene");
    }
    ~MovieClipImportTest() override { CAnimationSetObj::s_pAS = m_previous; }

    // Two seconds of ten distinct images a second (ffmpeg's test pattern with its running counter), with or
    // without a tone, losslessly encoded.
    QString Movie(QString const& name, bool withSound, QString const& pixels = "rgb24")
    {
        QStringList arguments{"-f", "lavfi", "-i",
                              QString("testsrc=size=%1x%2:rate=10:duration=2").arg(kWidth).arg(kHeight)};
        if (withSound)
            arguments << "-f"
                      << "lavfi"
                      << "-i"
                      << "sine=frequency=440:sample_rate=22050:duration=2"
                      << "-c:a"
                      << "pcm_s16le";
        arguments << "-c:v"
                  << "png"
                  << "-pix_fmt" << pixels << name;
        EXPECT_TRUE(m_folder.Ffmpeg(arguments));
        return m_folder.Path(name);
    }

    // What ffmpeg decodes the movie's images to, as RGBA bytes, one entry an image.
    std::vector<std::vector<unsigned char>> Reference(QString const& movie)
    {
        EXPECT_TRUE(m_folder.Ffmpeg({"-i", movie, "-f", "rawvideo", "-pix_fmt", "rgba", "reference.rgba"}));
        QFile file(m_folder.Path("reference.rgba"));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        std::vector<std::vector<unsigned char>> images;
        qsizetype const size = kWidth * kHeight * 4;
        for (qsizetype at = 0; at + size <= bytes.size(); at += size)
            images.emplace_back(bytes.begin() + at, bytes.begin() + at + size);
        return images;
    }

    // The scene's bitmap and sound levels in the order they were made.
    std::vector<AS_DopeSheetLevelObj*> Levels() const
    {
        std::vector<AS_DopeSheetLevelObj*> levels;
        for (CDopeSheetObj::LevelListElem const& entry : m_scene->GetLevelList())
            if (!entry.IsDeleted() &&
                (entry.GetLevel()->GetLevelType() == AS_DopeSheetLevelType::eBitmapDrawing ||
                 entry.GetLevel()->GetLevelType() == AS_DopeSheetLevelType::eSound))
                levels.push_back(entry.GetLevel());
        return levels;
    }

    SoundFolder m_folder;
    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    CDopeSheetObj* m_scene = nullptr;
};

} // namespace

// Images every 0.1 s taken at 24 frames a second: each image is captured once, at the first frame at or after
// it begins, and held until the next; the sound goes into a level of the same name; the inverse removes both.
TEST_F(MovieClipImportTest, EachImageBecomesOneDrawingHeldAtTheProjectRate)
{
    ASSERT_TRUE(m_folder.IsValid());
    QString const movie = Movie("walk.mov", true);
    std::vector<std::vector<unsigned char>> const reference = Reference(movie);
    ASSERT_EQ(reference.size(), 20u);

    MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(movie)), UT_String("walk"), 24, 100.0, *m_scene,
                                       m_project.get(), nullptr);
    std::unique_ptr<UT_Command> inverse(command.Execute());
    ASSERT_TRUE(inverse);
    EXPECT_EQ(command.GetMessage(), UT_String());

    std::vector<AS_DopeSheetLevelObj*> const levels = Levels();
    ASSERT_EQ(levels.size(), 2u);
    auto* images = dynamic_cast<AS_BitmapLevelObj*>(levels[0]);
    auto* sound = dynamic_cast<AS_SoundLevel*>(levels[1]);
    ASSERT_TRUE(images && sound);
    EXPECT_EQ(images->GetLevelName(), UT_String("walk"));
    EXPECT_EQ(sound->GetLevelName().utf8().rfind("walk", 0), 0u);
    EXPECT_GT(sound->Range(), 0);
    ASSERT_EQ(images->GetCellCount(), 48);

    std::set<DopeSheetDrawingId> drawings;
    for (int frame = 0; frame < 48; ++frame)
    {
        SCOPED_TRACE(frame);
        Shown const shown = ShownAt(*images, frame);
        drawings.insert(shown.id);
        // Frame f (at f / 24 s) shows the image that began at or before it.
        std::size_t const image = static_cast<std::size_t>(frame * 10 / 24);
        ASSERT_EQ(shown.rgba.size(), reference[image].size());
        EXPECT_TRUE(shown.rgba == reference[image]);
        EXPECT_EQ(shown.depth, 24u); // an ordinary movie gives opaque images
        if (frame > 0 && frame * 10 / 24 == (frame - 1) * 10 / 24)
        {
            EXPECT_EQ(shown.id, images->GetCellDrawingId(frame - 1));
        }
    }
    EXPECT_EQ(drawings.size(), 20u);

    std::unique_ptr<UT_Command> const redo(inverse->Execute());
    EXPECT_TRUE(redo);
    EXPECT_TRUE(Levels().empty());
}

// A clip at the scene's rate comes in one cell a frame, one drawing a frame; a clip at half the scene's rate
// holds each image two frames; one at twice the rate keeps every other image. Its sound beside it is as long
// as the clip.
TEST_F(MovieClipImportTest, AClipComesInAtTheScenesRateWithItsSoundAsLong)
{
    ASSERT_TRUE(m_folder.IsValid());
    struct Case
    {
        char const* name;
        int clipRate;
        int sceneRate;
        int cells;
        int drawings;
    };
    Case const cases[] = {
        {"film.mov", 24, 24, 48, 48},
        {"half.mov", 12, 24, 48, 24},
        {"twice.mov", 24, 12, 24, 24},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Two seconds of images with a tone of the same length.
        ASSERT_TRUE(m_folder.Ffmpeg(
            {"-f", "lavfi", "-i",
             QString("testsrc=size=%1x%2:rate=%3:duration=2").arg(kWidth).arg(kHeight).arg(c.clipRate), "-f",
             "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=2", "-c:v", "png", "-pix_fmt",
             "rgb24", "-c:a", "pcm_s16le", c.name}));
        m_project->SettingsChanged(c.sceneRate, m_project->GetCameraWidth(), m_project->GetCameraHeight());
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(m_folder.Path(c.name))), UT_String("clip"),
                                           c.sceneRate, 100.0, *m_scene, m_project.get(), nullptr);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        ASSERT_TRUE(inverse);
        std::vector<AS_DopeSheetLevelObj*> const levels = Levels();
        ASSERT_EQ(levels.size(), 2u);
        auto* images = dynamic_cast<AS_BitmapLevelObj*>(levels[0]);
        auto* sound = dynamic_cast<AS_SoundLevel*>(levels[1]);
        ASSERT_TRUE(images && sound);
        EXPECT_EQ(images->GetCellCount(), c.cells);
        std::set<DopeSheetDrawingId> drawings;
        for (int frame = 0; frame < images->GetCellCount(); ++frame)
            drawings.insert(images->GetCellDrawingId(frame));
        EXPECT_EQ(static_cast<int>(drawings.size()), c.drawings);
        EXPECT_NEAR(sound->Range(), c.cells, 1);
        std::unique_ptr<UT_Command> const redo(inverse->Execute());
        ASSERT_TRUE(Levels().empty());
    }
}

// The opacity, strictly between 0 and 100, is the alpha of every pixel; otherwise a movie with alpha keeps
// its own and one without gives opaque images.
TEST_F(MovieClipImportTest, TheOpacityOrTheMoviesOwnAlphaGivesTheImagesAlpha)
{
    ASSERT_TRUE(m_folder.IsValid());
    QString const opaque = Movie("opaque.mov", false);
    QString const clear = m_folder.Path("clear.mov");
    // The test pattern with its alpha made a quarter.
    ASSERT_TRUE(m_folder.Ffmpeg(
        {"-f", "lavfi", "-i", QString("testsrc=size=%1x%2:rate=10:duration=1").arg(kWidth).arg(kHeight),
         "-vf", "format=rgba,colorchannelmixer=aa=0.25", "-c:v", "png", "-pix_fmt", "rgba", "clear.mov"}));
    struct Case
    {
        QString movie;
        double opacity;
        unsigned int depth;
        int alpha; // -1: as the movie has it
    };
    for (Case const& c : {Case{opaque, 50.0, 32, 128}, Case{opaque, 99.9, 32, 255},
                          Case{opaque, 0.0, 24, 255}, Case{clear, 100.0, 32, -1}, Case{clear, 50.0, 32, 128}})
    {
        SCOPED_TRACE(c.movie.toStdString() + " " + std::to_string(c.opacity));
        std::vector<std::vector<unsigned char>> const reference = Reference(c.movie);
        ASSERT_FALSE(reference.empty());
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(c.movie)), UT_String("clip"), 10, c.opacity,
                                           *m_scene, m_project.get(), nullptr);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        ASSERT_TRUE(inverse);
        auto* images = dynamic_cast<AS_BitmapLevelObj*>(Levels().at(0));
        ASSERT_TRUE(images);
        Shown const shown = ShownAt(*images, 0);
        EXPECT_EQ(shown.depth, c.depth);
        ASSERT_EQ(shown.rgba.size(), reference[0].size());
        for (std::size_t i = 0; i < shown.rgba.size(); ++i)
        {
            int const alpha = c.alpha < 0 ? reference[0][i | 3] : c.alpha;
            ASSERT_EQ(shown.rgba[i], (i & 3) == 3 ? alpha : reference[0][i]) << i;
        }
        std::unique_ptr<UT_Command> const redo(inverse->Execute());
        ASSERT_TRUE(Levels().empty());
    }
}

// The images kept are the reader's own images of the movie, byte for byte, whatever path their pixels take:
// converted straight into the kept memory (rows of whole blocks, even or odd in number), through the scaler's
// buffer (rows that end inside a block), as opaque RGB or as RGBA with the opacity's alpha; and an image
// passed over (a movie faster than the project) leaves nothing of itself in the next one.
TEST_F(MovieClipImportTest, TheImagesAreTheReadersImagesOfTheMovie)
{
    ASSERT_TRUE(m_folder.IsValid());
    struct Case
    {
        char const* name;
        char const* size;
        int rate;
        char const* codec;
        char const* pixels;
        double opacity;
    };
    Case const cases[] = {
        {"plain.mov", "640x480", 24, "mpeg4", "yuv420p", 100.0},
        {"plain.mov", "640x480", 24, "mpeg4", "yuv420p", 50.0},
        {"narrow.avi", "36x30", 10, "ffv1", "yuv420p", 100.0},
        {"narrow.avi", "36x30", 10, "ffv1", "yuv420p", 50.0},
        {"odd.avi", "48x35", 10, "ffv1", "yuv444p", 100.0},
        {"odd.avi", "48x35", 10, "ffv1", "yuv444p", 50.0},
        {"fast.mov", "32x24", 60, "mpeg4", "yuv420p", 100.0},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.opacity));
        QString const movie = m_folder.Path(c.name);
        if (!QFile::exists(movie))
        {
            ASSERT_TRUE(m_folder.Ffmpeg(
                {"-f", "lavfi", "-i", QString("testsrc=size=%1:rate=%2:duration=0.5").arg(c.size).arg(c.rate),
                 "-c:v", c.codec, "-pix_fmt", c.pixels, c.name}));
        }
        QFile file(movie);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const bytes = file.readAll();
        MMX_MovieReader reader(reinterpret_cast<unsigned char const*>(bytes.constData()),
                               static_cast<std::size_t>(bytes.size()), c.name);
        std::vector<std::vector<unsigned char>> reference;
        double time = 0.0;
        for (std::vector<unsigned char> rgba; reader.NextImage(time, rgba);)
        {
            int const alpha = c.opacity < 100.0 ? 128 : 255;
            for (std::size_t i = 3; i < rgba.size(); i += 4)
                rgba[i] = static_cast<unsigned char>(alpha);
            reference.push_back(rgba);
        }
        ASSERT_EQ(reference.size(), static_cast<std::size_t>(c.rate / 2));

        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(movie)), UT_String("clip"), 24, c.opacity,
                                           *m_scene, m_project.get(), nullptr);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        ASSERT_TRUE(inverse);
        auto* images = dynamic_cast<AS_BitmapLevelObj*>(Levels().at(0));
        ASSERT_TRUE(images);
        ASSERT_EQ(images->GetCellCount(), 12);
        for (int frame = 0; frame < 12; ++frame)
        {
            Shown const shown = ShownAt(*images, frame);
            EXPECT_EQ(shown.depth, c.opacity < 100.0 ? 32u : 24u);
            // Frame f (at f / 24 s) shows the image that began at or before it.
            std::size_t const image = static_cast<std::size_t>(frame * c.rate / 24);
            ASSERT_LT(image, reference.size());
            EXPECT_TRUE(shown.rgba == reference[image]) << frame;
        }
        std::unique_ptr<UT_Command> const redo(inverse->Execute());
        ASSERT_TRUE(Levels().empty());
    }
}

// Bytes that are no movie import nothing; a movie of sound only makes only its sound level; and without a
// project the import is made but leaves no inverse.
TEST_F(MovieClipImportTest, WhatAMovieHoldsIsWhatArrives)
{
    ASSERT_TRUE(m_folder.IsValid());
    QFile text(m_folder.Path("notes.mov"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a movie at all");
    text.close();
    ASSERT_TRUE(m_folder.Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1",
                                 "-c:a", "pcm_s16le", "voice.mov"}));
    QString const movie = Movie("walk.mov", false);

    for (char const* name : {"notes.mov", "missing.mov"})
    {
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(m_folder.Path(name))), UT_String("x"), 24,
                                           100.0, *m_scene, m_project.get(), nullptr);
        EXPECT_EQ(command.Execute(), nullptr) << name;
        EXPECT_TRUE(Levels().empty()) << name;
    }

    MMX_MovieClipImportCommand voice(PL_FileSpec(UT_String(m_folder.Path("voice.mov"))), UT_String("voice"),
                                     24, 100.0, *m_scene, m_project.get(), nullptr);
    std::unique_ptr<UT_Command> inverse(voice.Execute());
    ASSERT_TRUE(inverse);
    ASSERT_EQ(Levels().size(), 1u);
    auto const* sound = dynamic_cast<AS_SoundLevel*>(Levels()[0]);
    ASSERT_TRUE(sound);
    EXPECT_GT(sound->Range(), 0);
    std::unique_ptr<UT_Command> const redo(inverse->Execute());

    MMX_MovieClipImportCommand walk(PL_FileSpec(UT_String(movie)), UT_String("walk"), 12, 100.0, *m_scene,
                                    nullptr, nullptr);
    EXPECT_EQ(walk.Execute(), nullptr);
    ASSERT_EQ(Levels().size(), 1u);
    auto* images = dynamic_cast<AS_BitmapLevelObj*>(Levels()[0]);
    ASSERT_TRUE(images);
    EXPECT_EQ(images->GetCellCount(), 24);
}

// A movie of the library dropped into a scene is imported as a clip named after its file, at the project's
// frame rate; without an importer, or for a Flash movie (which this program does not read), nothing arrives.
TEST_F(MovieClipImportTest, AMovieOfTheLibraryDropsAsAClip)
{
    ASSERT_TRUE(m_folder.IsValid());
    QString const movie = Movie("run.mov", false);
    m_project->SettingsChanged(12, m_project->GetCameraWidth(), m_project->GetCameraHeight());
    TB_MovieFileNode node(nullptr, UT_String("Run Cycle"), PL_FileSpec(UT_String(movie)), false);
    QByteArray const flashBytes("FWS\x08 not really a flash movie");
    TB_MovieFileNode flash(nullptr, UT_String("intro.swf"),
                           TB_TemplateNode::Bytes(flashBytes.begin(), flashBytes.end()), false);
    IM_ImportProvider importer;
    AS_SPCompositionOrder& order = *m_scene->GetSPCompositionOrder();
    auto const drop = [&](TB_Node& dropped, UT_ImportProviderAbstract* provider)
    {
        return DD_DropTemplateNodeUtil::DropTemplateToDopeSheet(
            dropped, *m_scene, order, m_project.get(), DD_DragMovieFileDescriptor(),
            DD_DropMode(DD_DropMode::eOverwrite), AS_COVisIdx(AS_COVisIdx::eAllGroup, -1), 0, false,
            provider);
    };

    EXPECT_FALSE(drop(node, nullptr));
    EXPECT_FALSE(drop(flash, &importer));
    EXPECT_TRUE(Levels().empty());

    ASSERT_TRUE(drop(node, &importer));
    ASSERT_EQ(Levels().size(), 1u);
    auto* images = dynamic_cast<AS_BitmapLevelObj*>(Levels()[0]);
    ASSERT_TRUE(images);
    EXPECT_EQ(images->GetLevelName(), UT_String("run"));
    EXPECT_EQ(images->GetCellCount(), 24);
    EXPECT_TRUE(importer.IsMovieFormatSupported(UT_String("MOV")));
    EXPECT_FALSE(importer.IsMovieFormatSupported(UT_String("wav")));
}

// The import's undo takes its levels out of the scene and its redo puts the very same levels back (names,
// cells, drawings and their images, the sound), however often the two alternate and even when the project
// was saved in between; the scene never holds a level twice nor keeps one that was taken out.
TEST_F(MovieClipImportTest, RedoAfterUndoBringsBackTheSameLevels)
{
    ASSERT_TRUE(m_folder.IsValid());
    QString const movie = Movie("walk.mov", true);
    scene_test::AddVectorLevel(*m_scene, "before");
    std::size_t const listBefore = m_scene->GetLevelList().size();
    int const orderBefore = m_scene->GetSPCompositionOrder()->GetSize();

    IM_ImportProvider importer;
    std::unique_ptr<UT_Command> undo = importer.ExecuteMovieClipImportCmd(
        PL_FileSpec(UT_String(movie)), UT_String("walk"), 24, 100.0, *m_scene, m_project.get(), nullptr);
    ASSERT_TRUE(undo);

    // What the scene shows of the import: each level's id, name, place and content.
    auto const describe = [this]
    {
        std::vector<std::string> lines;
        AS_SPCompositionOrder const& order = *m_scene->GetSPCompositionOrder();
        for (AS_DopeSheetLevelObj* level : Levels())
        {
            std::string line = std::to_string(level->GetLevelId().GetId()) + " " +
                               level->GetLevelName().utf8() + " at " +
                               std::to_string(order.GetIdxFromLevelId(level->GetLevelId()));
            if (auto* images = dynamic_cast<AS_BitmapLevelObj*>(level))
                for (int frame = 0; frame < images->GetCellCount(); ++frame)
                {
                    Shown const shown = ShownAt(*images, frame);
                    line += " " + std::to_string(shown.id.GetId()) + ":" + std::to_string(shown.depth) + ":" +
                            std::to_string(
                                std::hash<std::string>()(std::string(shown.rgba.begin(), shown.rgba.end())));
                }
            if (auto* sound = dynamic_cast<AS_SoundLevel*>(level))
                line += " sound " + std::to_string(sound->Range()) + " in " +
                        std::to_string(sound->GetSoundCells().size()) + " cells";
            lines.push_back(line);
        }
        return lines;
    };
    std::vector<std::string> const imported = describe();
    ASSERT_EQ(imported.size(), 2u);
    ASSERT_EQ(m_scene->GetLevelList().size(), listBefore + 2);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        SCOPED_TRACE(cycle);
        std::unique_ptr<UT_Command> redo(undo->Execute());
        ASSERT_TRUE(redo);
        EXPECT_TRUE(Levels().empty());
        EXPECT_EQ(m_scene->GetLevelList().size(), listBefore);
        EXPECT_EQ(m_scene->GetSPCompositionOrder()->GetSize(), orderBefore);
        // A project save drops what the scene marked deleted; the levels the undo keeps are not the scene's
        // to drop.
        if (cycle == 1)
        {
            DB_MemFile saved;
            CPersistentStore store(&saved, false);
            m_scene->Store(store);
            EXPECT_GT(saved.GetLength(), 0u);
        }

        undo.reset(redo->Execute());
        ASSERT_TRUE(undo);
        EXPECT_EQ(describe(), imported);
        EXPECT_EQ(m_scene->GetLevelList().size(), listBefore + 2);
        EXPECT_EQ(m_scene->GetSPCompositionOrder()->GetSize(), orderBefore + 2);
        // A redo that has run holds nothing more: running it again puts nothing in twice.
        EXPECT_EQ(std::unique_ptr<UT_Command>(redo->Execute()), nullptr);
        EXPECT_EQ(m_scene->GetLevelList().size(), listBefore + 2);
    }
}

namespace
{
// Cancels once it has been stepped `steps` times.
class CancelAfter : public UT_Progress
{
public:
    explicit CancelAfter(int steps) : m_left(steps) {}
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 1; }
    void NextStep() override { --m_left; }
    bool Cancelled() const override { return m_left < 0; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

private:
    int m_left;
};

// The drawing every cell of a level shows, and how many drawings the level holds.
struct LevelState
{
    std::vector<DopeSheetDrawingId> cells;
    std::set<DopeSheetDrawingId> drawings;
    bool operator==(LevelState const& other) const
    {
        return cells == other.cells && drawings == other.drawings;
    }
};

LevelState StateOf(AS_BitmapLevelObj& level)
{
    LevelState state;
    for (int f = 0; f < level.GetCellCount(); ++f)
        state.cells.push_back(level.GetCellDrawingId(f));
    for (DopeSheetDrawingId const& id : state.cells)
        if (level.GetDrawing(id))
            state.drawings.insert(id);
    return state;
}
} // namespace

class MovieIntoALevelTest : public MovieClipImportTest
{
protected:
    // A bitmap level of 20 cells, each its own drawing, and the position at its frame 10.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.IsValid());
        std::vector<DopeSheetLevelId> ids;
        std::vector<AS_CommonLevelId> shared;
        m_level = dynamic_cast<AS_BitmapLevelObj*>(
            DC_CreateLevel(m_scene, 1, UT_String("Paint"),
                           AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), 20, ids, shared));
        ASSERT_TRUE(m_level);
        m_level->CreateCells(0, false, 20);
        for (int f = 0; f < 20; ++f)
            m_level->SetCellDrawingId(m_level->CreateDrawing(), f);
        m_position = AS_CellIterator(m_scene, m_scene->GetSPCompositionOrder());
        m_position.SetSelection(m_level);
        m_position.SetCurrentPos(10, m_position.GetLeftIdx());
        m_before = StateOf(*m_level);
        m_movie = Movie("walk.mov", true);
    }

    std::unique_ptr<UT_Command> Import(UT_Progress* progress = nullptr, bool sound = false)
    {
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(m_movie)), UT_String("walk"), 24, 100.0,
                                           *m_scene, m_project.get(), progress, m_position, false, sound);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        m_selection = command.GetPosition();
        return inverse;
    }

    AS_BitmapLevelObj* m_level = nullptr;
    AS_CellIterator m_position;
    AS_CellIterator m_selection;
    LevelState m_before;
    QString m_movie;
};

TEST_F(MovieIntoALevelTest, TheImagesAreInsertedAtTheFrameAndTheLaterCellsMoveDown)
{
    std::unique_ptr<UT_Command> inverse = Import();
    ASSERT_TRUE(inverse);
    ASSERT_EQ(m_level->GetCellCount(), 68);
    LevelState const after = StateOf(*m_level);
    for (int f = 0; f < 10; ++f)
        EXPECT_EQ(after.cells[static_cast<std::size_t>(f)], m_before.cells[static_cast<std::size_t>(f)]) << f;
    for (int f = 10; f < 20; ++f)
        EXPECT_EQ(after.cells[static_cast<std::size_t>(f + 48)], m_before.cells[static_cast<std::size_t>(f)])
            << f;
    std::set<DopeSheetDrawingId> imported(after.cells.begin() + 10, after.cells.begin() + 58);
    EXPECT_EQ(imported.size(), 20u);
    for (DopeSheetDrawingId const& id : imported)
        EXPECT_EQ(m_before.drawings.count(id), 0u);
    EXPECT_EQ(after.drawings.size(), 40u);
    // The first inserted cell shows the movie's first image; the cells that got images are selected.
    std::vector<std::vector<unsigned char>> const reference = Reference(m_movie);
    EXPECT_TRUE(ShownAt(*m_level, 10).rgba == reference[0]);
    EXPECT_EQ(m_selection.GetTopFrame(), 10);
    EXPECT_EQ(m_selection.GetBottomFrame(), 57);
    // Without sound asked for, no sound level.
    EXPECT_EQ(Levels().size(), 1u);

    // One undo takes exactly the imported cells and drawings away; its redo brings them back.
    std::unique_ptr<UT_Command> redo(inverse->Execute());
    ASSERT_TRUE(redo);
    EXPECT_EQ(StateOf(*m_level), m_before);
    std::unique_ptr<UT_Command> undo(redo->Execute());
    ASSERT_TRUE(undo);
    EXPECT_EQ(StateOf(*m_level), after);
    EXPECT_TRUE(ShownAt(*m_level, 10).rgba == reference[0]);
    std::unique_ptr<UT_Command> again(undo->Execute());
    EXPECT_EQ(StateOf(*m_level), m_before);
}

TEST_F(MovieIntoALevelTest, WithItsSoundASoundLevelComesBesideAndLeavesWithTheUndo)
{
    std::unique_ptr<UT_Command> inverse = Import(nullptr, true);
    ASSERT_TRUE(inverse);
    EXPECT_EQ(Levels().size(), 2u);
    EXPECT_EQ(m_level->GetCellCount(), 68);
    std::unique_ptr<UT_Command> const redo(inverse->Execute());
    EXPECT_EQ(Levels().size(), 1u);
    EXPECT_EQ(StateOf(*m_level).cells, m_before.cells);
    EXPECT_EQ(StateOf(*m_level).drawings.size(), m_before.drawings.size());
}

TEST_F(MovieIntoALevelTest, ACancelWhileTheLevelIsFilledLeavesItAsItWas)
{
    // 20 steps capture the images, then every cell takes one.
    for (int steps : {20, 25, 60})
    {
        CancelAfter progress(steps);
        EXPECT_EQ(Import(&progress), nullptr) << steps;
        EXPECT_EQ(StateOf(*m_level), m_before) << steps;
        EXPECT_EQ(Levels().size(), 1u) << steps;
    }
    CancelAfter capturing(5);
    EXPECT_EQ(Import(&capturing), nullptr);
    EXPECT_EQ(StateOf(*m_level), m_before);
}

TEST_F(MovieIntoALevelTest, TheInsertedImagesAreSavedAndReadBack)
{
    std::unique_ptr<UT_Command> inverse = Import();
    ASSERT_TRUE(inverse);
    std::vector<unsigned char> const bytes = scene_test::StoreProject(*m_project, true);
    std::unique_ptr<CAnimationSetObj> reopened = scene_test::LoadProject(bytes, true);
    ASSERT_TRUE(reopened);
    CDopeSheetObj* scene = nullptr;
    for (CDopeSheetObj* candidate : reopened->GetDopeSheetOrder())
        if (candidate->GetDopeSheetId() == m_scene->GetDopeSheetId())
            scene = candidate;
    ASSERT_TRUE(scene);
    AS_BitmapLevelObj* level = nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (!entry.IsDeleted() && entry.GetLevel()->GetLevelId() == m_level->GetLevelId())
            level = dynamic_cast<AS_BitmapLevelObj*>(entry.GetLevel());
    ASSERT_TRUE(level);
    EXPECT_EQ(StateOf(*level).cells, StateOf(*m_level).cells);
    std::vector<std::vector<unsigned char>> const reference = Reference(m_movie);
    EXPECT_TRUE(ShownAt(*level, 10).rgba == reference[0]);
    EXPECT_TRUE(ShownAt(*level, 57).rgba == reference[19]);
}

TEST_F(MovieClipImportTest, ASoundOnlyMovieWithoutItsSoundImportsNothing)
{
    ASSERT_TRUE(m_folder.IsValid());
    ASSERT_TRUE(m_folder.Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=22050:duration=1",
                                 "-c:a", "pcm_s16le", "voice.mov"}));
    AS_CellIterator position(m_scene, m_scene->GetSPCompositionOrder());
    MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(m_folder.Path("voice.mov"))), UT_String("voice"),
                                       24, 100.0, *m_scene, m_project.get(), nullptr, position, true, false);
    EXPECT_EQ(command.Execute(), nullptr);
    EXPECT_TRUE(Levels().empty());
}

namespace
{
// Limits the process's threads made from here on, and this one, to the first processor it may use, while it
// lives.
class OneCore
{
public:
    OneCore()
    {
        CPU_ZERO(&m_before);
        m_limited = sched_getaffinity(0, sizeof m_before, &m_before) == 0;
        if (!m_limited)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &m_before))
            {
                CPU_SET(cpu, &one);
                break;
            }
        m_limited = sched_setaffinity(0, sizeof one, &one) == 0;
    }
    OneCore(OneCore const&) = delete;
    OneCore& operator=(OneCore const&) = delete;
    ~OneCore()
    {
        if (m_limited)
            sched_setaffinity(0, sizeof m_before, &m_before);
    }
    bool Limited() const { return m_limited; }

private:
    cpu_set_t m_before;
    bool m_limited = false;
};
} // namespace

// A clip large enough for threads to back its memory ahead, where the process has cores for them, gives the
// reader's images on one core and on all; cancelled while they run, it leaves nothing behind.
TEST_F(MovieClipImportTest, ALongClipGivesTheSameImagesOnOneCoreAndOnAll)
{
    ASSERT_TRUE(m_folder.IsValid());
    // 48 images of 640 x 480 (44 MB kept).
    ASSERT_TRUE(m_folder.Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=24:duration=2", "-c:v",
                                 "mpeg4", "-q:v", "3", "long.mov"}));
    QString const movie = m_folder.Path("long.mov");
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray const bytes = file.readAll();
    MMX_MovieReader reader(reinterpret_cast<unsigned char const*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()), "long.mov");
    std::vector<std::vector<unsigned char>> reference;
    double time = 0.0;
    for (std::vector<unsigned char> rgba; reader.NextImage(time, rgba);)
        reference.push_back(rgba);
    ASSERT_EQ(reference.size(), 48u);

    for (bool const oneCore : {true, false})
    {
        SCOPED_TRACE(oneCore ? "one core" : "all cores");
        std::optional<OneCore> limit;
        if (oneCore)
        {
            limit.emplace();
            ASSERT_TRUE(limit->Limited());
        }
        MMX_MovieClipImportCommand command(PL_FileSpec(UT_String(movie)), UT_String("long"), 24, 100.0,
                                           *m_scene, m_project.get(), nullptr);
        std::unique_ptr<UT_Command> inverse(command.Execute());
        ASSERT_TRUE(inverse);
        auto* images = dynamic_cast<AS_BitmapLevelObj*>(Levels().at(0));
        ASSERT_TRUE(images);
        ASSERT_EQ(images->GetCellCount(), 48);
        for (int frame = 0; frame < 48; ++frame)
            EXPECT_TRUE(ShownAt(*images, frame).rgba == reference[static_cast<std::size_t>(frame)]) << frame;
        std::unique_ptr<UT_Command> const redo(inverse->Execute());
        ASSERT_TRUE(Levels().empty());

        for (int steps : {3, 30})
        {
            CancelAfter progress(steps);
            MMX_MovieClipImportCommand cancelled(PL_FileSpec(UT_String(movie)), UT_String("long"), 24, 100.0,
                                                 *m_scene, m_project.get(), &progress);
            EXPECT_EQ(cancelled.Execute(), nullptr) << steps;
            EXPECT_TRUE(Levels().empty()) << steps;
        }
    }
}
