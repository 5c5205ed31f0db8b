// The Flash import: names, scale and the unsupported-feature text; unreadable and protected movies refused
// with the system's messages; and movies our own export writes imported back into a project as one undo
// step, undone, redone, saved and reopened.

#include "FL_FlashImport.h"
#include "AS_BitmapLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "CpuStopwatch.h"
#include "FL_ExportSound.h"
#include "FL_FlashExport.h"
#include "FL_FlashImportCommand.h"
#include "FL_FlashUtil.h"
#include "FL_ImportLevelSound.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_Layer.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "GuiTestApplication.h"
#include "PL_FileSpec.h"
#include "SE_SoundBufferIntrf.h"
#include "SceneTestSupport.h"
#include "ScopedTempRoot.h"
#include "SoundFixtures.h"
#include "UT_Progress.h"
#include "flaDump.h"
#include "flaFrame.h"
#include "flaMovie.h"
#include "flaSound.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>
#include <string>

namespace
{
QByteArray Bytes(QString const& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class SilentProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return false; }
    void SetPos(unsigned pos) override
    {
        m_pos = pos;
        m_highest = std::max(m_highest, pos);
    }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

    unsigned m_lower = 0;
    unsigned m_upper = 0;
    unsigned m_step = 1;
    unsigned m_pos = 0;
    unsigned m_highest = 0;
};
// Bits written most significant first, as SWF records hold them.
class SwfBits
{
public:
    void Put(long value, int count)
    {
        for (int i = count - 1; i >= 0; --i)
            m_bits.push_back(((static_cast<unsigned long>(value) >> i) & 1u) != 0);
    }
    std::string Bytes() const
    {
        std::string out((m_bits.size() + 7) / 8, '\0');
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            if (m_bits[i])
                out[i / 8] = static_cast<char>(out[i / 8] | (0x80 >> (i % 8)));
        return out;
    }

private:
    std::vector<bool> m_bits;
};

std::string Word(unsigned int value)
{
    return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

std::string Tag(unsigned int code, std::string const& body)
{
    if (body.size() < 63)
        return Word(code << 6 | static_cast<unsigned int>(body.size())) + body;
    std::string const length = Word(body.size() & 0xFFFF) + Word(body.size() >> 16);
    return Word(code << 6 | 63) + length + body;
}

// A red square of 100 x 100 pixels, character 1.
std::string RedSquare()
{
    SwfBits bounds;
    bounds.Put(14, 5);
    for (long v : {0L, 2000L, 0L, 2000L})
        bounds.Put(v, 14);
    std::string body = Word(1) + bounds.Bytes() + std::string("\x01\x00\xFF\x00\x00\x00\x10", 7);
    SwfBits records;
    records.Put(0b000011, 6);
    records.Put(2, 5);
    records.Put(0, 2);
    records.Put(0, 2);
    records.Put(1, 1);
    for (auto [dx, dy] : {std::pair{2000L, 0L}, {0L, 2000L}, {-2000L, 0L}, {0L, -2000L}})
    {
        records.Put(0b11, 2);
        records.Put(11, 4);
        records.Put(1, 1);
        records.Put(dx, 13);
        records.Put(dy, 13);
    }
    records.Put(0, 6);
    return Tag(2, body + records.Bytes());
}

// PlaceObject2 of a character at a depth, moved along with the depth.
std::string Place(unsigned int character, unsigned int depth)
{
    SwfBits matrix;
    matrix.Put(0, 2);
    matrix.Put(14, 5);
    matrix.Put(static_cast<long>(depth * 97 % 4000), 14);
    matrix.Put(static_cast<long>(depth * 61 % 4000), 14);
    return Tag(26, "\x06" + Word(depth) + Word(character) + matrix.Bytes());
}

// The red square placed at depths 1 to objects, or a sprite (character 2) of the square placed at depths 1
// to objects and itself placed at depths 1 to objects, then held over shows ShowFrame tags in a movie whose
// header counts frames.
QByteArray HeldObjects(unsigned int objects, unsigned int frames, bool sprite, unsigned int shows)
{
    std::string tags = RedSquare();
    if (sprite)
    {
        std::string inner = Word(2) + Word(1);
        for (unsigned int d = 1; d <= objects; ++d)
            inner += Place(1, d);
        tags += Tag(39, inner + Tag(1, "") + Tag(0, ""));
    }
    for (unsigned int d = 1; d <= objects; ++d)
        tags += Place(sprite ? 2 : 1, d);
    for (unsigned int f = 0; f < shows; ++f)
        tags += Tag(1, "");
    tags += Tag(0, "");
    SwfBits rect;
    rect.Put(15, 5);
    for (long v : {0L, 11000L, 0L, 8000L})
        rect.Put(v, 15);
    std::string const header = rect.Bytes() + Word(12 << 8) + Word(frames);
    std::uint32_t const size = static_cast<std::uint32_t>(8 + header.size() + tags.size());
    std::string const file =
        std::string("FWS\x06", 4) + Word(size & 0xFFFF) + Word(size >> 16) + header + tags;
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}
// The red square placed once and moved every frame (along a path that repeats every 200 frames) over shows
// ShowFrame tags, in a movie whose header counts frames.
QByteArray MovingSquare(unsigned int shows, unsigned int frames)
{
    std::string tags = RedSquare() + Place(1, 1);
    for (unsigned int f = 0; f < shows; ++f)
    {
        SwfBits matrix;
        matrix.Put(0, 2);
        matrix.Put(14, 5);
        matrix.Put(static_cast<long>(f % 200 * 20), 14);
        matrix.Put(static_cast<long>(f % 100 * 10), 14);
        // PlaceObject2 moving depth 1 to a new matrix.
        tags += Tag(26, "\x05" + Word(1) + matrix.Bytes()) + Tag(1, "");
    }
    tags += Tag(0, "");
    SwfBits rect;
    rect.Put(15, 5);
    for (long v : {0L, 11000L, 0L, 8000L})
        rect.Put(v, 15);
    std::string const header = rect.Bytes() + Word(12 << 8) + Word(frames);
    std::uint32_t const size = static_cast<std::uint32_t>(8 + header.size() + tags.size());
    std::string const file =
        std::string("FWS\x06", 4) + Word(size & 0xFFFF) + Word(size >> 16) + header + tags;
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}

// Sprites nested levels deep, each placing the one below (the innermost places the red square) at depths 1
// to copies, the outermost placed once in a movie of one frame: copies^levels squares shown at once from a
// few hundred bytes.
QByteArray NestedSprites(unsigned int levels, unsigned int copies)
{
    std::string tags = RedSquare();
    for (unsigned int k = 0; k < levels; ++k)
    {
        std::string inner = Word(2 + k) + Word(1);
        for (unsigned int d = 1; d <= copies; ++d)
            inner += Place(1 + k, d);
        tags += Tag(39, inner + Tag(1, "") + Tag(0, ""));
    }
    tags += Place(1 + levels, 1) + Tag(1, "") + Tag(0, "");
    SwfBits rect;
    rect.Put(15, 5);
    for (long v : {0L, 11000L, 0L, 8000L})
        rect.Put(v, 15);
    std::string const header = rect.Bytes() + Word(12 << 8) + Word(1);
    std::uint32_t const size = static_cast<std::uint32_t>(8 + header.size() + tags.size());
    std::string const file =
        std::string("FWS\x06", 4) + Word(size & 0xFFFF) + Word(size >> 16) + header + tags;
    return QByteArray(file.data(), static_cast<qsizetype>(file.size()));
}
} // namespace

TEST(FL_FlashImportNames, TheSwfExtensionIsDroppedFromTheName)
{
    scene_test::SceneFixture const fixture;
    CDopeSheetObj scene;
    struct Case
    {
        char const* given;
        char const* kept;
    };
    for (Case const c :
         {Case{"Intro.SWF", "Intro"}, Case{"Intro.swf", "Intro"}, Case{"Intro.swf.bak", "Intro.swf.bak"},
          Case{".swf", ".swf"}, Case{"Intro", "Intro"}})
        EXPECT_EQ(FL_FlashImport(c.given, scene, nullptr).GetName().utf8(), c.kept) << c.given;
}

TEST(FL_FlashImportNames, WideMoviesSpanTheFieldAndNarrowOnesItsHeight)
{
    EXPECT_FLOAT_EQ(FL_FlashImport::ImportScale(550.0 / 400.0), 5000.0f);
    EXPECT_FLOAT_EQ(FL_FlashImport::ImportScale(1.0), 3750.0f);
    EXPECT_FLOAT_EQ(FL_FlashImport::ImportScale(640.0 / 480.0), 5000.0f);
    EXPECT_FLOAT_EQ(FL_FlashImport::ImportScale(std::nan("")), 5000.0f);
}

TEST(FL_FlashImportNames, UnsupportedFeaturesAreListedOnceEachInTheOrderMet)
{
    flaUnsupported unsupported;
    EXPECT_EQ(FL_FlashImport::UnsupportedMessage(unsupported, false).utf8(), "");
    unsupported.AddUnsupportedElement(flaUnsupported::kFrameLabel);
    EXPECT_EQ(FL_FlashImport::UnsupportedMessage(unsupported, false).utf8(),
              "The following features in the swf file are not supported:\n");
    unsupported.AddUnsupportedElement(flaUnsupported::kDoAction);
    EXPECT_EQ(
        FL_FlashImport::UnsupportedMessage(unsupported, false).utf8(),
        "The following features in the swf file are not supported:\n\t-Action tag (SWF tag DoAction)\n");
    EXPECT_EQ(FL_FlashImport::UnsupportedMessage(flaUnsupported(), true).utf8(),
              "Limit exceeded: could not create all pegs required to import this movie correctly. The movie "
              "will be "
              "imported only partially");
}

TEST(FL_FlashUtilTest, OnlyReadableUnprotectedSwfFilesAreOpen)
{
    EXPECT_TRUE(FL_FlashUtil::IsFormatSupported("swf"));
    EXPECT_FALSE(FL_FlashUtil::IsFormatSupported("SWF"));
    EXPECT_FALSE(FL_FlashUtil::IsFormatSupported("fla"));
    FL_FlashUtil::FormatMap table{{"Other", {"abc"}}};
    EXPECT_TRUE(FL_FlashUtil::GetFlashFilter(table));
    EXPECT_EQ(table, (FL_FlashUtil::FormatMap{{"Flash", {"swf"}}}));

    QTemporaryDir dir;
    auto write = [&](QString const& name, bool protect)
    {
        flaMovie movie;
        movie.m_protected = protect;
        movie.CreateFrames(1);
        flaDump dump(640, nullptr);
        bool compress = true;
        QString const path = dir.filePath(name);
        EXPECT_TRUE(movie.DumpMovieToFile(PL_FileSpec(UT_String(path)), dump, compress));
        return PL_FileSpec(UT_String(path));
    };
    EXPECT_FALSE(FL_FlashUtil::isProtected(write("open.swf", false)));
    EXPECT_TRUE(FL_FlashUtil::isProtected(write("closed.swf", true)));
    EXPECT_TRUE(FL_FlashUtil::isProtected(write("capitals.SWF", false)));
    QFile junk(dir.filePath("junk.swf"));
    junk.open(QIODevice::WriteOnly);
    junk.write("FWS\x06not a movie");
    junk.close();
    EXPECT_TRUE(FL_FlashUtil::isProtected(PL_FileSpec(UT_String(dir.filePath("junk.swf")))));
}

class FL_FlashImportTest : public testing::Test
{
protected:
    FL_FlashImportTest() : m_project(scene_test::NewProject())
    {
        test_support::GuiTestApplication();
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 640, 480);
    }
    ~FL_FlashImportTest() override { CAnimationSetObj::s_pAS = m_previous; }

    // A scene whose one sound level plays a tone from frame 0 and again from frame 50, exported by our own
    // writer.
    QString ExportedSounds(bool protect)
    {
        CDopeSheetObj* scene = m_project->GetCurrentDopeSheet();
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene->GetNextLevelId());
        UT_SharedPtr<SE_SoundData> const data = sound_test::WrittenWav(
            "tone.wav", 22050, 22050,
            [](unsigned long i) { return short(std::lround(7000 * std::sin(i * 0.04))); });
        for (unsigned int start : {0u, 50u})
        {
            SE_SoundBufferDesc desc;
            desc.m_startFrame = start;
            desc.m_stopFrame = start + 24;
            desc.m_stopTime = 1.0f;
            level->AddSoundCell(
                AS_DopeSheetSoundCell(SE_SoundBufferFactoryAbstract::m_impl->Create(data, desc)));
        }
        level->SetStreamed(false);
        EXPECT_TRUE(scene->AddLevel(level, false));
        // A picture over the 80 frames: the scene lasts as long as what it draws.
        auto* picture =
            static_cast<AS_BitmapLevelObj*>(AS_BitmapLevelObj::BuildLevel("Back", scene->GetNextLevelId()));
        EXPECT_TRUE(scene->AddLevel(picture, false));
        DopeSheetDrawingId const id = picture->CreateDrawing(UT_String("1"));
        picture->SetCellDrawingId(id, 0, 80);
        picture->GetDrawing(id)->SetDrawingObj(
            new GR_BitmapDrawingObj(new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(16, 12))));
        FL_FlashExport exporter(false, 24, 550, 400, protect, false, false, 80, true, false,
                                *m_project->GetMainPaletteList(), scene->GetDopeSheetId(), nullptr, nullptr);
        AS_CellIterator it(scene, scene->GetSPCompositionOrder());
        it.SetSelection(AS_COVisIdx::eAllGroup, 0, 0, 79, scene->GetSPCompositionOrder()->GetSize() - 1);
        exporter.PrepareScene(it);
        exporter.BeginExport(80);
        exporter.ExportScene(it);
        QString const path = m_dir.filePath(protect ? "Closed.swf" : "Intro.SWF");
        EXPECT_TRUE(exporter.EndExport(PL_FileSpec(UT_String(path))));
        return path;
    }

    std::vector<AS_SoundLevel*> SoundLevels(CDopeSheetObj& scene, char const* prefix) const
    {
        std::vector<AS_SoundLevel*> levels;
        AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
        for (int i = 0; i < order->GetSize(); ++i)
            if (auto* level = dynamic_cast<AS_SoundLevel*>(order->GetLevelPtr(i)))
                if (level->GetLevelName().utf8().rfind(prefix, 0) == 0)
                    levels.push_back(level);
        return levels;
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CAnimationSetObj* m_previous = nullptr;
    QTemporaryDir m_dir;
};

TEST_F(FL_FlashImportTest, UnreadableAndProtectedMoviesAreRefusedWithTheirMessages)
{
    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    SilentProgress progress;
    QByteArray const junk("FWS\x06\x10\x00\x00\x00garbage", 16);
    EXPECT_EQ(FL_FlashImportCommand(junk.constData(), junk.size(), "junk.swf", scene, *m_project, progress)
                  .Execute(),
              nullptr);
    QString const closed = ExportedSounds(true);
    QByteArray const bytes = Bytes(closed);
    EXPECT_EQ(
        FL_FlashImportCommand(bytes.constData(), bytes.size(), "Closed.swf", scene, *m_project, progress)
            .Execute(),
        nullptr);
    ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 2u);
    EXPECT_EQ(m_fixture.m_recorder.m_messages[0].utf8(), "Invalid flash movie.\n[E1182]");
    EXPECT_EQ(m_fixture.m_recorder.m_messages[1].utf8(),
              "Protected Flash movies cannot be imported.\n[E1183]");
    // From a file without reporting: nothing is shown, the caller reports the file.
    EXPECT_EQ(FL_FlashImportCommand(PL_FileSpec(UT_String(closed)), "Closed.swf", scene, *m_project, progress,
                                    false)
                  .Execute(),
              nullptr);
    EXPECT_EQ(m_fixture.m_recorder.m_messages.size(), 2u);
    FL_FlashImport silent("junk", scene, nullptr);
    EXPECT_FALSE(silent.ImportFromBuffer(junk.constData(), static_cast<unsigned int>(junk.size())));
}

TEST_F(FL_FlashImportTest, ObjectsHeldOverMoreFramesThanTheFileHasBytesForAreRefusedAsInvalid)
{
    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    int const before = scene.GetSPCompositionOrder()->GetSize();
    SilentProgress progress;
    struct Case
    {
        unsigned int objects;
        unsigned int frames;
        bool sprite;
        bool imports;
        // ShowFrame tags, when fewer than the header's frames.
        unsigned int shows = 0;
    };
    // 60 squares over 65,535 frames are 3.9 million placements from 131 KB; 40 sprites of 40 squares over 600
    // frames are a million from 2 KB. The same over fewer frames import, and so do 200 squares shown once in
    // a movie whose header counts 65,535 frames: the movie has the one frame its tags hold.
    for (Case const c :
         {Case{60, 65535, false, false}, Case{40, 600, true, false}, Case{200, 65535, false, true, 1},
          Case{3, 2000, false, true}, Case{3, 40, true, true}, Case{20, 200, false, true, 1}})
    {
        SCOPED_TRACE(testing::Message() << c.objects << " objects, " << c.frames << " frames, " << c.shows
                                        << " shown" << (c.sprite ? " in sprites" : ""));
        QByteArray const bytes = HeldObjects(c.objects, c.frames, c.sprite, c.shows ? c.shows : c.frames);
        QString const path = m_dir.filePath("Held.swf");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        m_fixture.m_recorder.m_messages.clear();
        std::unique_ptr<UT_Command> undo(
            FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "Held.swf", scene, *m_project, progress, true)
                .Execute());
        EXPECT_EQ(undo != nullptr, c.imports);
        std::unique_ptr<UT_Command> fromBuffer(FL_FlashImportCommand(bytes.constData(),
                                                                     static_cast<int>(bytes.size()),
                                                                     "Held.swf", scene, *m_project, progress)
                                                   .Execute());
        EXPECT_EQ(fromBuffer != nullptr, c.imports);
        if (c.imports)
        {
            EXPECT_GT(scene.GetSPCompositionOrder()->GetSize(), before);
            EXPECT_TRUE(m_fixture.m_recorder.m_messages.empty());
            fromBuffer.reset(fromBuffer->Execute());
            undo.reset(undo->Execute());
        }
        else
        {
            ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 2u);
            for (UT_String const& message : m_fixture.m_recorder.m_messages)
                EXPECT_EQ(message.utf8(), "Invalid flash movie.\n[E1182]");
        }
        EXPECT_EQ(scene.GetSPCompositionOrder()->GetSize(), before);
    }
}

namespace
{
// A movie of one square moving in every frame, imported into a new project: the seconds it took, the keys of
// each peg's X scale function, and the messages.
struct TimedImport
{
    double seconds = 0.0;
    std::vector<std::size_t> pegKeys;
    std::vector<std::string> messages;
};

TimedImport ImportIntoNewProject(QByteArray const& bytes, std::vector<UT_String>& messages)
{
    TimedImport result;
    CAnimationSetObj* const previous = CAnimationSetObj::s_pAS;
    std::unique_ptr<CAnimationSetObj> project = scene_test::NewProject();
    CAnimationSetObj::s_pAS = project.get();
    project->SettingsChanged(24, 640, 480);
    CDopeSheetObj& scene = *project->GetCurrentDopeSheet();
    messages.clear();
    SilentProgress progress;
    // Every import starts with the processor's caches holding none of it, as a user's import does: a small
    // movie would otherwise run from the cache its last import left and a large one from memory, and the
    // times would compare the two memories rather than the work.
    static std::vector<unsigned char> evict(64u << 20);
    for (std::size_t i = 0; i < evict.size(); i += 64)
        evict[i] = static_cast<unsigned char>(evict[i] + 1);
    // Processor time: a machine busy with other work does not make an import look slower than it is.
    test_support::CpuStopwatch const stopwatch;
    std::unique_ptr<UT_Command> undo(FL_FlashImportCommand(bytes.constData(), static_cast<int>(bytes.size()),
                                                           "Moving.swf", scene, *project, progress)
                                         .Execute());
    result.seconds = stopwatch.ElapsedSeconds();
    EXPECT_NE(undo, nullptr);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* peg = dynamic_cast<AS_PegLevelObj*>(order->GetLevelPtr(i)))
            result.pegKeys.push_back(peg->GetPegScaleEW()->Points().size());
    for (UT_String const& message : messages)
        result.messages.push_back(message.utf8());
    undo.reset();
    CAnimationSetObj::s_pAS = previous;
    return result;
}
} // namespace

// A peg is built with one key per frame; reshaping its functions looked every key up again from the start,
// 15 s for a header of 65,535 frames. The time now grows with the frames as the frames do.
TEST_F(FL_FlashImportTest, TheImportTimeGrowsLinearlyWithTheFrames)
{
    std::vector<std::pair<unsigned int, double>> times;
    for (unsigned int frames : {1000u, 8000u, 16000u, 32000u})
    {
        SCOPED_TRACE(testing::Message() << frames << " frames");
        QByteArray const bytes = MovingSquare(frames, frames);
        // The best of three, as a millisecond's import is easily slowed by whatever else the machine does.
        double best = std::numeric_limits<double>::infinity();
        for (int run = 0; run < 3; ++run)
        {
            TimedImport const imported = ImportIntoNewProject(bytes, m_fixture.m_recorder.m_messages);
            EXPECT_EQ(imported.pegKeys, std::vector<std::size_t>{frames});
            EXPECT_TRUE(imported.messages.empty());
            best = std::min(best, imported.seconds);
        }
        times.emplace_back(frames, best);
        std::printf("[   TIME   ] %u frames: %.4f s\n", frames, best);
    }
    EXPECT_LT(times.back().second / times.front().second, 40.0);
}

// A valid small movie whose header alone claims 65,535 frames is read by the 12 frames its tags hold; a
// valid movie of 20,000 frames imports as quickly. One longer than a function's keys can number gets no peg,
// and the import says so, rather than keys whose numbers wrap.
TEST_F(FL_FlashImportTest, AMovieIsReadByTheFramesItsTagsHold)
{
    struct Case
    {
        unsigned int shows;
        unsigned int header;
        std::vector<std::size_t> pegKeys;
        bool limited;
    };
    for (Case const& c : {Case{12, 65535, {12}, false}, Case{20000, 20000, {20000}, false},
                          Case{12, 0, {12}, false}, Case{40000, 40000, {}, true}})
    {
        SCOPED_TRACE(testing::Message() << c.shows << " frames shown, header " << c.header);
        TimedImport const imported =
            ImportIntoNewProject(MovingSquare(c.shows, c.header), m_fixture.m_recorder.m_messages);
        std::printf("[   TIME   ] %u frames shown, header %u: %.3f s\n", c.shows, c.header, imported.seconds);
        if (c.shows <= 20000)
        {
            EXPECT_LT(imported.seconds, 1.0);
        }
        EXPECT_EQ(imported.pegKeys, c.pegKeys);
        if (c.limited)
        {
            ASSERT_EQ(imported.messages.size(), 1u);
            EXPECT_EQ(imported.messages[0].rfind("Limit exceeded: could not create all pegs", 0), 0u);
        }
        else
        {
            EXPECT_TRUE(imported.messages.empty());
        }
    }
}

// Sprites placed twice in sprites placed twice, 14 deep, show 16,384 squares at once from 500 bytes: each
// would become a level of its own, and the import took 21 seconds. What a frame shows at once is bounded by
// the file's bytes and by the levels an import can make in a moment; beyond it the movie is refused as
// invalid at once. The same nesting a few levels deep imports.
TEST_F(FL_FlashImportTest, SpritesNestedIntoMoreObjectsThanTheBytesAllowAreRefusedAtOnce)
{
    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    int const before = scene.GetSPCompositionOrder()->GetSize();
    SilentProgress progress;
    for (auto const& [levels, copies] : {std::pair{14u, 2u}, std::pair{7u, 4u}, std::pair{4u, 3u}})
    {
        SCOPED_TRACE(testing::Message() << levels << " levels of " << copies);
        QByteArray const bytes = NestedSprites(levels, copies);
        bool const imports = levels == 4;
        m_fixture.m_recorder.m_messages.clear();
        auto const start = std::chrono::steady_clock::now();
        std::unique_ptr<UT_Command> undo(FL_FlashImportCommand(bytes.constData(),
                                                               static_cast<int>(bytes.size()), "Nested.swf",
                                                               scene, *m_project, progress)
                                             .Execute());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(undo != nullptr, imports);
        if (imports)
        {
            EXPECT_GT(scene.GetSPCompositionOrder()->GetSize(), before);
            undo.reset(undo->Execute());
        }
        else
        {
            ASSERT_EQ(m_fixture.m_recorder.m_messages.size(), 1u);
            EXPECT_EQ(m_fixture.m_recorder.m_messages[0].utf8(), "Invalid flash movie.\n[E1182]");
        }
        EXPECT_EQ(scene.GetSPCompositionOrder()->GetSize(), before);
    }
}

TEST_F(FL_FlashImportTest, OurMovieImportsAsOneUndoStepThatSurvivesSaveAndReopen)
{
    QString const path = ExportedSounds(false);
    CDopeSheetObj* target = scene_test::AddScene(*m_project, "Imported");
    SilentProgress progress;
    std::unique_ptr<UT_Command> undo(
        FL_FlashImportCommand(PL_FileSpec(UT_String(path)), "Intro.SWF", *target, *m_project, progress, true)
            .Execute());
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.empty());
    EXPECT_LE(progress.m_highest, 1000u);
    EXPECT_GE(progress.m_highest, 800u);

    // One sound file, placed twice on one level named after the movie (the picture's drawing level, made
    // first, has the plain name).
    std::vector<AS_SoundLevel*> levels = SoundLevels(*target, "Intro");
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0]->GetLevelName().utf8(), "Intro 2");
    std::vector<AS_DopeSheetSoundCell> const& cells = levels[0]->GetSoundCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].GetStartFrame(), 0u);
    EXPECT_EQ(cells[1].GetStartFrame(), 50u);
    EXPECT_EQ(cells[0].GetSoundData().get(), cells[1].GetSoundData().get());
    EXPECT_EQ(cells[0].GetSoundData()->GetName().utf8(), "Intro-1.aiff");
    // Our export wrote the out point of one second: the cells end there.
    EXPECT_EQ(cells[0].GetStopFrame(), 24u);

    // One undo removes everything the import made; redo brings it back.
    std::unique_ptr<UT_Command> redo(undo->Execute());
    ASSERT_NE(redo, nullptr);
    EXPECT_TRUE(SoundLevels(*target, "Intro").empty());
    std::unique_ptr<UT_Command> again(redo->Execute());
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(SoundLevels(*target, "Intro").size(), 1u);

    // Saved, closed and opened again: the imported level keeps its two cells over the sound file.
    test_support::ScopedTempRoot temp;
    QString const folder = temp.Outside() + "/Project";
    ASSERT_TRUE(QDir().mkpath(folder));
    m_project->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(UT_String(folder)), m_project.get()));
    m_project->SaveWasSuccessfull();
    EXPECT_TRUE(QFile::exists(folder + "/Sound/Intro-1.aiff"));
    again.reset();
    redo.reset();
    undo.reset();
    CAnimationSetObj::s_pAS = nullptr;
    m_project.reset();

    auto reopened = std::make_unique<CAnimationSetObj>();
    CAnimationSetObj::s_pAS = reopened.get();
    reopened->SetRootDirectory(PL_FileSpec(UT_String(folder)));
    PL_FileSpec const file =
        CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(folder)), reopened.get());
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(file, reopened.get()));
    CDopeSheetObj* scene = nullptr;
    for (CDopeSheetObj* candidate : reopened->GetDopeSheetOrder())
        if (candidate->GetName().utf8() == "Imported")
            scene = candidate;
    ASSERT_NE(scene, nullptr);
    std::vector<AS_SoundLevel*> const kept = SoundLevels(*scene, "Intro");
    ASSERT_EQ(kept.size(), 1u);
    ASSERT_EQ(kept[0]->GetSoundCells().size(), 2u);
    UT_SharedPtr<SE_SoundData> const sound = kept[0]->GetSoundData(50);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetName().utf8(), "Intro-1.aiff");
    CAnimationSetObj::s_pAS = nullptr;
}

TEST_F(FL_FlashImportTest, AMovieFfmpegWroteImportsItsStreamedMp3AsItsOwnBytes)
{
    sound_test::SoundFolder folder;
    ASSERT_TRUE(folder.IsValid());
    if (!folder.Ffmpeg({"-f", "lavfi", "-i", "testsrc=d=1:r=12:s=160x120", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=22050:duration=1", "-c:v", "mjpeg", "-c:a",
                        "libmp3lame", "-ar", "22050", "clip.swf"}))
        GTEST_SKIP() << "ffmpeg cannot write an SWF with MP3 sound here";
    QByteArray const original = Bytes(folder.Path("clip.swf"));
    ASSERT_GT(original.size(), 21);
    // ffmpeg leaves the frame count 0; the import reads the movie's 12 ShowFrame tags as its frames. The
    // reference decode reads a copy whose header counts them.
    QByteArray patchedBytes = original;
    int const rectBits = static_cast<unsigned char>(patchedBytes[8]) >> 3;
    int const at = 8 + (5 + 4 * rectBits + 7) / 8 + 2;
    ASSERT_EQ(patchedBytes[at], 0);
    patchedBytes[at] = 12;
    patchedBytes[at + 1] = 0;
    QFile patched(folder.Path("patched.swf"));
    ASSERT_TRUE(patched.open(QIODevice::WriteOnly));
    patched.write(patchedBytes);
    patched.close();
    QByteArray bytes = original;

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    SilentProgress progress;
    std::unique_ptr<UT_Command> undo(
        FL_FlashImportCommand(bytes.constData(), bytes.size(), "clip.swf", scene, *m_project, progress)
            .Execute());
    ASSERT_NE(undo, nullptr);
    std::vector<AS_SoundLevel*> const levels = SoundLevels(scene, "clip");
    ASSERT_EQ(levels.size(), 1u);
    ASSERT_EQ(levels[0]->GetSoundCells().size(), 1u);
    UT_SharedPtr<SE_SoundData> const sound = levels[0]->GetSoundCells()[0].GetSoundData();
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetName().utf8(), "clip-1.mp3");

    // The sound is the stream's own MP3 bytes: ffmpeg decodes it as it decodes the movie's stream.
    unsigned long size = 0;
    char const* data = sound->GetSoundDataPtr(size);
    QFile mp3(folder.Path("imported.mp3"));
    ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
    mp3.write(data, static_cast<qint64>(size));
    mp3.close();
    std::vector<short> const ours = folder.Reference(folder.Path("imported.mp3"), 22050, 1);
    std::vector<short> const theirs = folder.Reference(folder.Path("patched.swf"), 22050, 1);
    ASSERT_FALSE(ours.empty());
    ASSERT_FALSE(theirs.empty());
    EXPECT_LT(sound_test::AlignedRms(ours, theirs, 2000), 50.0);

    // Its pictures arrive frame by frame: ffmpeg defines every frame's JPEG again under one id (after
    // freeing it) and places its one shape filled with that id, so each of the movie's 12 frames shows a
    // drawing of its own with a texture colour, held for the two frames it lasts in the 24 frames a second
    // of the project, beside the second of sound.
    std::vector<AS_VectorGraphicLevelObj*> pictures;
    AS_SPCompositionOrder* order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetSize(); ++i)
        if (auto* level = dynamic_cast<AS_VectorGraphicLevelObj*>(order->GetLevelPtr(i)))
            pictures.push_back(level);
    ASSERT_EQ(pictures.size(), 1u);
    AS_DopeSheetDrawingObj* const shown = pictures[0]->GetDrawing(0);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(m_project->GetFrameRate(), 24);
    EXPECT_EQ(pictures[0]->GetCellCount(), 24);
    std::set<AS_DopeSheetDrawingObj*> frames;
    for (int f = 0; f < 12; ++f)
    {
        frames.insert(pictures[0]->GetDrawing(2 * f));
        EXPECT_EQ(pictures[0]->GetDrawing(2 * f + 1), pictures[0]->GetDrawing(2 * f)) << f;
    }
    EXPECT_EQ(frames.size(), 12u);
    EXPECT_EQ(frames.count(nullptr), 0u);
    auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(shown->GetDrawingObj());
    ASSERT_NE(drawing, nullptr);
    bool textured = false;
    for (GR_Layer const* layer : drawing->GetLayers())
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
        {
            GR_StrokeData record;
            stroke->GetStrokeData(record);
            for (auto side : {GR_StrokeAttributes::FirstSide, GR_StrokeAttributes::SecondSide})
                if (UT_SharedPtr<GR_Color> const& colour = record.GetColor(side))
                {
                    CM_StylizedColor const found = m_project->GetMainPaletteList()->GetColor(
                        scene.GetDopeSheetId(), colour->GetColorID());
                    if (auto const* texture = dynamic_cast<CM_Texture const*>(found.GetColor()))
                        textured = texture->GetBitmap(found.GetStyle()) != nullptr;
                }
        }
    EXPECT_TRUE(textured);

    // Freeing a character and defining it again is followed: nothing is left out to report.
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.empty())
        << (m_fixture.m_recorder.m_messages.empty() ? std::string()
                                                    : m_fixture.m_recorder.m_messages[0].utf8());
}

TEST_F(FL_FlashImportTest, AnEventsLoopsAndOutPointEndItsCell)
{
    // A movie made in memory: one ADPCM sound started at frame 10 with out point 44100 and two loops.
    flaMovie movie;
    movie.SetFrameRate(24);
    movie.CreateFrames(80);
    flaSound* sound = FL_ExportSound::ConvertSoundADPCM(sound_test::WrittenWav(
        "long.wav", 22050, 22050 * 4,
        [](unsigned long i) { return short(std::lround(6000 * std::sin(i * 0.02))); }));
    ASSERT_NE(sound, nullptr);
    movie.AddSound(sound);
    flaSoundInfo start;
    start.soundId = sound->GetId();
    start.SetOutPoint(44100);
    start.SetLoopCount(2);
    movie.GetFrame(10)->PlaceSoundInFrame(start);

    CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
    FL_ImportLevelSound sounds(scene, "Name", movie);
    for (int i = 0; i < movie.GetFrameCount(); ++i)
        sounds.ImportFrame(*movie.GetFrame(i), i > 0 ? movie.GetFrame(i - 1) : nullptr,
                           static_cast<unsigned int>(i));
    std::vector<DopeSheetLevelId> levels;
    sounds.GetCreatedLevels(levels);
    ASSERT_EQ(levels.size(), 1u);
    auto* level = dynamic_cast<AS_SoundLevel*>(scene.GetLevelPtr(levels[0]));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetSoundCells().size(), 1u);
    AS_DopeSheetSoundCell const& cell = level->GetSoundCells()[0];
    EXPECT_EQ(cell.GetStartFrame(), 10u);
    // Two loops of one second at 24 fps from frame 10: over by frame 58.
    EXPECT_LE(cell.GetStopFrame(), 58u);
    SE_SoundBufferDesc desc;
    ASSERT_TRUE(level->GetSoundDesc(10, &desc));
    EXPECT_EQ(desc.m_loopCount, 2u);
    EXPECT_FLOAT_EQ(desc.m_stopTime, 1.0f);
    EXPECT_EQ(cell.GetSoundData()->GetName().utf8(), "Name-1.aiff");
}
