// The file importer: its kind tables and file-dialog filters, element creation, and the imports of images,
// sounds and movies made by ImageMagick, sox and ffmpeg into a real project, with their undo and their
// error texts.

#include "IM_GeneralFileImporter.h"
#include "AS_BaseLevelElement.h"
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelType.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_PixelMap.h"
#include "BM_Util.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "CommandTestProject.h"
#include "GR_BitmapDrawingObj.h"
#include "PL_FileSpec.h"
#include "UT_ComplexCommand.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>

namespace im_general_file_importer_test
{
using namespace command_test_project;

bool RunTool(QString const& program, QStringList const& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Records every message and answers questions as told.
class Answering : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const& title, UT_String const& text, UT_String const& button1,
                      UT_String const&, UT_String const&) override
    {
        if (!button1.empty())
            questions.push_back(title);
        else
            shown.push_back(text);
        return answer;
    }
    int answer = 1;
    std::vector<UT_String> questions;
    std::vector<UT_String> shown;
};

IM_GeneralFileImporter& Importer()
{
    return *static_cast<IM_GeneralFileImporter*>(DC_AbstractFileImporter::_instance);
}

std::string Filter(int kinds)
{
    UT_String filter;
    Importer().GetAllFilterForImport(filter, kinds);
    return filter.utf8();
}

class ImporterTest : public ::testing::Test
{
protected:
    ImporterTest() : m_setter(&m_answers)
    {
        m_folder = m_t.Folder("media").ToQString();
        Importer().ClearError();
    }
    ~ImporterTest() override { Importer().ClearError(); }

    QString Path(char const* name) const { return m_folder + "/" + name; }
    PL_FileSpec Spec(char const* name) const { return PL_FileSpec(UT_String(Path(name))); }

    // A new bitmap level made through the importer, current in the application's cell at frame 0.
    AS_BitmapLevelObj* NewBitmapLevel(char const* name, UT_ComplexCommand& group)
    {
        AS_CellIterator cell = m_t.Cell();
        if (!Importer().AddBitmapElement(1, UT_String(name), 10, cell, true, &group, true))
            return nullptr;
        return dynamic_cast<AS_BitmapLevelObj*>(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr());
    }

    TestProject m_t;
    Answering m_answers;
    UT_MsgHandlerSetter m_setter;
    QString m_folder;
};

// ---------------------------------------------------------------- tables and filters

TEST(ImporterTablesTest, ExtensionsAnswerPerKindAndTheBitmapImporterKeyIsATableOfItsOwn)
{
    struct Case
    {
        char const* extension;
        int kinds;
        bool supported;
    };
    Case const cases[] = {
        {"WAV", 256, true},       {"wav", 256, true},    {"wav", 16, false},    {"psd", 16, false},
        {"psd", 50, true},        {"PSD", 50, true},     {"png", 50, false},    {"ai", 4096, true},
        {"png", 16, true},        {"png", 69905, true},  {"psd", 69905, false}, {"swf", 1, true},
        {"mov", 65536, true},     {"moov", 65536, true}, {"mov", 256, false},   {"wave", 69905, true},
        {"aifc", 256 | 16, true}, {"", 69905, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Importer().IsFormatSupported(UT_String(c.extension), c.kinds), c.supported)
            << c.extension << " in " << c.kinds;
}

TEST(ImporterTablesTest, FiltersListEachPatternOnceUnderItsFirstDescription)
{
    EXPECT_EQ(Filter(256), "All Supported Files (*.aif *.aifc *.aiff *.mp3 *.au *.wav *.wave *.m4a );;"
                           "Supported Sound Formats (*.aif *.aifc *.aiff *.mp3 *.au *.wav *.wave *.m4a );;"
                           "AIFF (*.aif *.aifc *.aiff );;MP3 - mpeg1 layer3 (*.mp3 );;SUN uLaw (*.au );;"
                           "Wave (*.wav *.wave );;m4a (*.m4a )");
    EXPECT_EQ(Filter(1), "All Supported Files (*.swf );;Flash (*.swf )");
    EXPECT_EQ(Filter(4096), "All Supported Files (*.ai );;Illustrator Files (*.ai )");
    // The containers FFmpeg reads as well as QuickTime's, in the movie group.
    EXPECT_EQ(
        Filter(65536),
        "All Supported Files (*.avi *.mpg *.mp4 *.mkv *.moov *.mov *.webm *.m4v );;"
        "Supported Movie Formats (*.avi *.mpg *.mp4 *.mkv *.moov *.mov *.webm *.m4v );;"
        "AVI (*.avi );;MPEG (*.mpg );;MPEG-4 (*.mp4 );;Matroska (*.mkv );;QuickTime movie (*.moov *.mov );;"
        "WebM (*.webm );;iPod (*.m4v )");
    // Every kind at once: the kinds follow in ascending order, the images' group among them.
    std::string const all = Filter(69905);
    EXPECT_EQ(all.rfind("All Supported Files (*.swf ", 0), 0u) << all;
    EXPECT_NE(all.find("Supported Image Formats ("), std::string::npos);
    EXPECT_LT(all.find("Supported Sound Formats ("), all.find("Supported Movie Formats ("));
    // Photoshop files, which the bitmap importers read, are among the supported files and have their own
    // entry, in every filter of images; a filter without images leaves them out.
    std::string const supported = all.substr(0, all.find(";;"));
    EXPECT_NE(supported.find("*.psd "), std::string::npos) << all;
    EXPECT_NE(all.find(";;PSD File (*.psd )"), std::string::npos) << all;
    std::string const images = Filter(16);
    EXPECT_NE(images.substr(0, images.find(";;")).find("*.psd "), std::string::npos) << images;
    EXPECT_NE(images.find(";;PSD File (*.psd )"), std::string::npos) << images;
    EXPECT_EQ(Filter(256).find("*.psd"), std::string::npos);
    EXPECT_NE(all.substr(all.size() - 2), ";;");
}

// ---------------------------------------------------------------- levels

TEST_F(ImporterTest, ElementsOfEachKindAreMadeAtTheCellAndTheirGroupTakesThemAway)
{
    std::size_t const before = m_t.scene->GetSPCompositionOrder()->GetSize();
    UT_ComplexCommand group;
    AS_CellIterator cell = m_t.Cell();
    ASSERT_TRUE(Importer().AddElement(2, UT_String("Pencil"), AS_DopeSheetLevelType::eVectorDrawing, false,
                                      10, cell, true, &group, true));
    EXPECT_EQ(Importer().NumberOfAddedLevels(), 1);
    ASSERT_TRUE(Importer().AddElement(1, UT_String("Peg"), AS_DopeSheetLevelType::ePeg, false, 10, cell, true,
                                      &group, true));
    ASSERT_TRUE(Importer().AddBitmapElement(1, UT_String("Paper"), 10, cell, true, &group, true));
    AS_DopeSheetLevelObj* current = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetLevelName().utf8(), "Paper") << "the new level is the application's current one";
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), static_cast<int>(before) + 4);

    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), static_cast<int>(before));
}

TEST_F(ImporterTest, WithoutAGroupTheCreationIsOneUndoStepUnderItsLabel)
{
    AS_CellIterator cell = m_t.Cell();
    ASSERT_TRUE(Importer().AddVectorElement(1, UT_String("Ink"), 10, cell, true, nullptr, true));
    EXPECT_EQ(m_t.Undo().GetUndoLabel().utf8(), "Add new Elements");
    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), 0);
}

// ---------------------------------------------------------------- images

TEST_F(ImporterTest, ThreeImagesFillThreeFramesAndScaleTheLevelOnceFromTheFirst)
{
    ASSERT_TRUE(RunTool("convert", {"-size", "320x240", "xc:red", Path("a.png")}));
    ASSERT_TRUE(RunTool("convert", {"-size", "640x480", "gradient:blue-white", Path("b.jpg")}));
    ASSERT_TRUE(RunTool("convert", {"-size", "160x120", "xc:green", Path("c.bmp")}));
    UT_ComplexCommand levelGroup;
    AS_BitmapLevelObj* level = NewBitmapLevel("Pictures", levelGroup);
    ASSERT_NE(level, nullptr);
    bool const proportional = level->GetProportionalScaling();
    double const scale = level->GetPegStaticScaleEW();
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    ASSERT_TRUE(Importer().ImportImageFile({Spec("a.png"), Spec("b.jpg"), Spec("c.bmp")}, cell, &group, true,
                                           nullptr, true));
    EXPECT_TRUE(Importer().GetErrors().empty());
    unsigned const widths[] = {320, 640, 160};
    for (int frame = 0; frame < 3; ++frame)
    {
        AS_DopeSheetDrawingObj* drawing = level->GetDrawing(frame);
        ASSERT_NE(drawing, nullptr) << frame;
        auto* content = dynamic_cast<GR_BitmapDrawingObj*>(drawing->GetDrawingObj());
        ASSERT_NE(content, nullptr) << frame;
        EXPECT_EQ(content->GetBitmap()->GetWidth(), widths[frame]) << frame;
    }
    // The camera is 640 pixels wide: the first image's 320 pixels give one half, once.
    EXPECT_FALSE(level->GetProportionalScaling());
    EXPECT_DOUBLE_EQ(level->GetPegStaticScaleEW(), 0.5);
    EXPECT_DOUBLE_EQ(level->GetPegStaticScaleNS(), 0.5);
    EXPECT_EQ(group.GetCommandCount(), 4u) << "one scaling group and three imports";

    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(level->GetCellCount(), 0) << "undo takes every image out";
    EXPECT_DOUBLE_EQ(level->GetPegStaticScaleEW(), scale);
    EXPECT_EQ(level->GetProportionalScaling(), proportional);
}

TEST_F(ImporterTest, AnUnreadableImageIsListedAndTheOthersStillFillConsecutiveFrames)
{
    ASSERT_TRUE(RunTool("convert", {"-size", "8x8", "xc:white", Path("good.png")}));
    QFile bad(Path("broken.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not an image");
    bad.close();
    UT_ComplexCommand levelGroup;
    AS_BitmapLevelObj* level = NewBitmapLevel("Mixed", levelGroup);
    ASSERT_NE(level, nullptr);
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_TRUE(Importer().ImportImageFile({Spec("broken.png"), Spec("good.png"), Spec("missing.png")}, cell,
                                           &group, true, nullptr, false));
    EXPECT_EQ(level->GetCellCount(), 1);
    ASSERT_EQ(Importer().GetErrors().size(), 2u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "Cannot import file broken.png.\n[E1215]");
    EXPECT_EQ(Importer().GetErrors()[1].utf8(), "Cannot import file missing.png.\n[E1215]");
}

TEST_F(ImporterTest, ACapturedBitmapGoesIntoTheCurrentCellAsOneUndoStepOrIsListed)
{
    AS_BitmapLevelObj* level = m_t.AddBitmap("Capture");
    m_t.Select(*level, 0);
    BM_PixelMap<BM_PixelRgba32> captured(12, 9);
    EXPECT_TRUE(Importer().ImportImageFromBuffer(&captured, m_t.Cell(), true, nullptr));
    EXPECT_EQ(level->GetCellCount(), 1);
    EXPECT_EQ(m_t.Undo().GetUndoLabel().utf8(), "Camera Capture Import");
    EXPECT_TRUE(Importer().GetErrors().empty());
    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(level->GetCellCount(), 0);

    // A vector level takes no bitmap: the import answers true all the same and keeps the failure.
    m_t.Select(
        *static_cast<AS_DopeSheetLevelObj*>(m_t.AddOfType(AS_DopeSheetLevelType::eVectorDrawing, "Ink")), 0);
    EXPECT_TRUE(Importer().ImportImageFromBuffer(&captured, m_t.Cell(), true, nullptr));
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "Camera Capture Import Failed");
}

// ---------------------------------------------------------------- sounds

TEST_F(ImporterTest, ASoundOfThirtyMillionBytesImportsWithoutAQuestionAndOneByteMoreAsks)
{
    ASSERT_TRUE(RunTool(
        "sox", {"-n", "-r", "8000", "-b", "16", "-c", "1", Path("tone.wav"), "synth", "0.5", "sine", "440"}));
    // The same sound with silence after its data up to the size that matters.
    for (auto [name, size] : {std::pair{"limit.wav", 30000000LL}, std::pair{"over.wav", 30000001LL}})
    {
        ASSERT_TRUE(QFile::copy(Path("tone.wav"), Path(name)));
        QFile file(Path(name));
        ASSERT_TRUE(file.resize(size));
    }
    AS_SoundLevel* level = m_t.AddSound("Voice");
    m_t.Select(*level, 0);
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    ASSERT_TRUE(Importer().ImportSoundFile({Spec("limit.wav")}, cell, &group, true, nullptr));
    EXPECT_TRUE(m_answers.questions.empty());
    EXPECT_NE(level->GetSoundCellAt(0), nullptr);

    m_answers.answer = 0;
    m_t.Select(*level, 40);
    cell = m_t.Cell();
    EXPECT_FALSE(Importer().ImportSoundFile({Spec("over.wav")}, cell, &group, true, nullptr));
    ASSERT_EQ(m_answers.questions.size(), 1u);
    EXPECT_EQ(m_answers.questions[0].utf8(), "Import");
    EXPECT_EQ(level->GetSoundCellAt(40), nullptr) << "No skips the file";
    EXPECT_TRUE(Importer().GetErrors().empty()) << "a skipped file is no error";

    m_answers.answer = 1;
    EXPECT_TRUE(Importer().ImportSoundFile({Spec("over.wav")}, cell, &group, true, nullptr));
    EXPECT_EQ(m_answers.questions.size(), 2u);
    EXPECT_NE(level->GetSoundCellAt(40), nullptr) << "Yes imports it anyway";
}

TEST_F(ImporterTest, ANonSoundIsListedUnderItsCode)
{
    QFile bad(Path("noise.wav"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("RIFF....WAVEjunk");
    bad.close();
    AS_SoundLevel* level = m_t.AddSound("Voice");
    m_t.Select(*level, 0);
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_FALSE(Importer().ImportSoundFile({Spec("noise.wav")}, cell, &group, true, nullptr));
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "Cannot import file noise.wav.\n[E1218]");
}

// ---------------------------------------------------------------- movies and Flash

TEST_F(ImporterTest, AMovieBecomesALevelOfItsOwnAndABrokenOneIsListed)
{
    ASSERT_TRUE(RunTool("ffmpeg",
                        {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=24:duration=0.25",
                         "-pix_fmt", "yuv420p", Path("clip.mov")}));
    QFile bad(Path("broken.avi"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("RIFF0000AVI junk");
    bad.close();
    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_TRUE(Importer().ImportMovieFile({Spec("clip.mov"), Spec("broken.avi")}, cell, &group, 100.0f,
                                           false, nullptr, true, true));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels + 1);
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "Cannot import file broken.avi.\n[E1216]");
    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
}

TEST_F(ImporterTest, MoviesOfTodaysContainersAreOfferedAndComeInAsLevels)
{
    struct Case
    {
        char const* name;
        char const* codec;
    };
    for (Case const& c :
         {Case{"phone.mp4", "mpeg4"}, Case{"camera.mkv", "mpeg4"}, Case{"site.webm", "libvpx"}})
    {
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                       "testsrc=size=64x48:rate=24:duration=0.25", "-c:v", c.codec,
                                       "-pix_fmt", "yuv420p", Path(c.name)}))
            << c.name;
        EXPECT_TRUE(
            Importer().IsFormatSupported(Spec(c.name).GetExtension(), DC_AbstractFileImporter::eMovie))
            << c.name;
        int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
        AS_CellIterator cell = m_t.Cell();
        UT_ComplexCommand group;
        EXPECT_TRUE(
            Importer().ImportMovieFile({Spec(c.name)}, cell, &group, 100.0f, false, nullptr, true, true))
            << c.name;
        EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels + 1) << c.name;
        EXPECT_TRUE(Importer().GetErrors().empty()) << c.name;
        std::unique_ptr<UT_Command> redo(group.Execute());
        EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels) << c.name;
    }
}

TEST_F(ImporterTest, AFlashMovieBecomesLevelsNamedAfterItAndAnUnreadableOneIsListed)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZVS_SOURCE_DIR "/fuzz/SwfImport/corpus/vector-drawing.swf"),
                            Path("Intro.SWF")));
    QFile bad(Path("broken.swf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("FWS\x06junk");
    bad.close();
    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_TRUE(Importer().ImportFlashFile({Spec("Intro.SWF"), Spec("broken.swf"), Spec("intro.swf")}, cell,
                                           &group, true, nullptr));
    int const imported = m_t.scene->GetSPCompositionOrder()->GetSize();
    EXPECT_GT(imported, levels);
    for (int i = levels; i < imported; ++i)
    {
        AS_DopeSheetLevelObj const* level =
            m_t.scene->GetLevelPtr(m_t.scene->GetSPCompositionOrder()->GetLevelId(i));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->GetLevelName().utf8().rfind("Intro", 0), 0u) << level->GetLevelName().utf8();
    }
    ASSERT_EQ(Importer().GetErrors().size(), 2u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(),
              "The file broken.swf is an invalid Flash file or it is protected.\n[E1217]");
    EXPECT_EQ(Importer().GetErrors()[1].utf8(),
              "The file intro.swf is an invalid Flash file or it is protected.\n[E1217]");
    // The group undoes the import.
    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
}

// Movies ffmpeg writes: a video stream alone is a valid movie the import cannot take, and the text says what
// it holds; JPEG frames (one bitmap id defined again for every frame, and no frame count in the header) come
// in as pictures, each frame its own; random bytes keep the text of a file that is no Flash movie.
TEST_F(ImporterTest, FfmpegMoviesSayWhatTheyHoldOrComeInFrameByFrame)
{
    for (auto const& [codec, name] : {std::pair{"flv1", "video.swf"}, std::pair{"mjpeg", "frames.swf"}})
        ASSERT_TRUE(RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i",
                                       "color=c=red:size=64x48:rate=4:duration=0.5,"
                                       "drawbox=x=0:y=0:w=32:h=48:c=blue@1:t=fill:enable='gte(n,1)'",
                                       "-c:v", codec, Path(name)}))
            << codec;
    QFile noise(Path("noise.swf"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    std::mt19937 random(7);
    QByteArray bytes(600, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    noise.write(bytes);
    noise.close();

    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_TRUE(Importer().ImportFlashFile({Spec("video.swf"), Spec("frames.swf"), Spec("noise.swf")}, cell,
                                           &group, true, nullptr));
    ASSERT_EQ(Importer().GetErrors().size(), 2u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(),
              "The file video.swf is a Flash movie, but it holds nothing that can be imported.\nIt holds:\n"
              "\t-(SWF tag DefineVideoStream)\n\t-(SWF tag VideoFrame)\n");
    EXPECT_EQ(Importer().GetErrors()[1].utf8(),
              "The file noise.swf is an invalid Flash file or it is protected.\n[E1217]");

    // The JPEG frames: the first shows red alone, the next ones red and blue halves.
    std::vector<AS_VectorGraphicLevelObj*> pictures;
    for (int i = 0; i < m_t.scene->GetSPCompositionOrder()->GetSize(); ++i)
        if (auto* level =
                dynamic_cast<AS_VectorGraphicLevelObj*>(m_t.scene->GetSPCompositionOrder()->GetLevelPtr(i)))
            if (level->GetLevelName().utf8().rfind("frames", 0) == 0)
                pictures.push_back(level);
    ASSERT_EQ(pictures.size(), 1u);
    // The movie's frames, four a second, each held for its time at the scene's rate.
    std::set<AS_DopeSheetDrawingObj*> shown;
    for (int f = 0; f < 2; ++f)
        if (AS_DopeSheetDrawingObj* drawing = pictures[0]->GetDrawing(f * m_t.project->GetFrameRate() / 4))
            shown.insert(drawing);
    EXPECT_EQ(shown.size(), 2u) << "every frame shows its own picture";
    CM_PaletteList& palettes = *m_t.project->GetMainPaletteList();
    CM_Palette const* own = palettes.GetPaletteByName(UT_String("frames"));
    ASSERT_NE(own, nullptr);
    std::vector<std::pair<int, int>> blueness;
    for (auto it = own->Begin(); it != own->End(); ++it)
        if (auto const* texture = dynamic_cast<CM_Texture const*>(it->get()))
            if (BM_Bitmap const* bitmap = texture->GetBitmap(texture->GetFirstStyle()))
            {
                BM_PixelMap<BM_PixelRgba32> left;
                ASSERT_TRUE(BM_Util::Convert(left, *bitmap));
                BM_PixelRgba32 const* p = left.GetPixelAt(8, 24);
                blueness.emplace_back(p->r, p->b);
            }
    ASSERT_GE(blueness.size(), 2u);
    EXPECT_GT(blueness[0].first, 200);
    EXPECT_GT(blueness[1].second, 200) << "the second frame's picture is the second JPEG";

    std::unique_ptr<UT_Command> redo(group.Execute());
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
}

TEST_F(ImporterTest, DrawingFilesWithoutAnImporterAreListedTogetherAsOfAnUnsupportedFormat)
{
    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    // Illustrator and PDF files that cannot be opened are passed over; the others have no importer.
    EXPECT_FALSE(Importer().ImportIllustratorFile({Spec("logo.ai"), Spec("plan.dwg"), Spec("map.xyz")},
                                                  m_t.Cell(), true, false, nullptr));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "\nThe file " + Path("plan.dwg").toStdString() +
                                                    " is of an unsupported file format.\n[E1213]\n" +
                                                    "The file " + Path("map.xyz").toStdString() +
                                                    " is of an unsupported file format.\n[E1213]\n");
}

// ---------------------------------------------------------------- errors

TEST_F(ImporterTest, ShowErrorNumbersTheEntriesUnderTheHeaderOnceAndEmptiesTheList)
{
    Importer().ShowError(UT_String("Nothing:"));
    EXPECT_TRUE(m_answers.shown.empty()) << "an empty list shows nothing";

    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    Importer().ImportFlashFile({Spec("one.swf"), Spec("two.swf")}, cell, &group, true, nullptr);
    Importer().ShowError(UT_String("Following errors occurred during insertion:"));
    ASSERT_EQ(m_answers.shown.size(), 1u);
    EXPECT_EQ(m_answers.shown[0].utf8(),
              "Following errors occurred during insertion:"
              "\n1- The file one.swf is an invalid Flash file or it is protected.\n[E1217]"
              "\n2- The file two.swf is an invalid Flash file or it is protected.\n[E1217]");
    EXPECT_TRUE(Importer().GetErrors().empty());
    Importer().ShowError(UT_String("Again:"));
    EXPECT_EQ(m_answers.shown.size(), 1u);
}

TEST_F(ImporterTest, AFileOfTheWrongKindForNewLevelsIsListedAndChangesNothing)
{
    ASSERT_TRUE(RunTool("convert", {"-size", "8x8", "xc:white", Path("flat.png")}));
    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    UT_ComplexCommand group;
    EXPECT_FALSE(Importer().AddAndInsertIllustratorFile(50, {Spec("flat.png")}, true, &group, m_t.Cell(),
                                                        true, nullptr, true, false, true, false));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8(), "Cannot import file flat.png.\n[E1219]");
}

// Import Movie of Flash movies: the program's own reader takes them. A movie of 12 frames a second keeps its
// time in a scene of 24, each picture held two frames beside a sound as long as the movie's, as a movie clip
// of that rate does; one of 24 frames a second comes in a cell a frame. A movie of video frames alone, which
// the Flash import refuses, leaves the scene as it was and says what it held.
TEST_F(ImporterTest, FlashMoviesImportedAsMoviesKeepTheirTimeOrLeaveNothing)
{
    m_t.project->SettingsChanged(24, 640, 480);
    ASSERT_EQ(m_t.project->GetFrameRate(), 24);
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZVS_TEST_DATA_DIR "/flash/twelve-fps-with-sound.swf"),
                            Path("twelve.swf")));
    ASSERT_TRUE(
        RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=24:duration=1",
                           "-c:v", "mjpeg", Path("film.swf")}));
    ASSERT_TRUE(
        RunTool("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=12:duration=1",
                           "-c:v", "flv1", Path("video.swf")}));
    // The sound's length as ffprobe reads it: the end of its last packet.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                            "packet=pts_time,duration_time", "-of", "csv=p=0", Path("twelve.swf")});
    ASSERT_TRUE(probe.waitForFinished(30000) && probe.exitCode() == 0);
    QStringList const packets =
        QString::fromLatin1(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QStringList const last = packets.last().split(QLatin1Char(','));
    ASSERT_EQ(last.size(), 2);
    double const seconds = last[0].toDouble() + last[1].toDouble();
    ASSERT_GT(seconds, 1.9);

    struct Case
    {
        char const* file;
        char const* levelPrefix;
        int cells;
        bool sound;
    };
    for (Case const& c : {Case{"twelve.swf", "twelve", 48, true}, Case{"film.swf", "film", 24, false}})
    {
        SCOPED_TRACE(c.file);
        Importer().ClearError();
        int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
        AS_CellIterator cell = m_t.Cell();
        UT_ComplexCommand group;
        ASSERT_TRUE(
            Importer().ImportMovieFile({Spec(c.file)}, cell, &group, 100.0f, false, nullptr, true, false));
        EXPECT_TRUE(Importer().GetErrors().empty()) << Importer().GetErrors().front().utf8();
        int pictureCells = 0;
        int soundFrames = -1;
        for (int i = levels; i < m_t.scene->GetSPCompositionOrder()->GetSize(); ++i)
        {
            AS_DopeSheetLevelObj* const level = m_t.scene->GetSPCompositionOrder()->GetLevelPtr(i);
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->GetLevelName().utf8().rfind(c.levelPrefix, 0), 0u)
                << level->GetLevelName().utf8();
            if (auto const* pictures = dynamic_cast<AS_VectorGraphicLevelObj*>(level))
                pictureCells = std::max(pictureCells, pictures->GetCellCount());
            else if (auto* const sound = dynamic_cast<AS_SoundLevel*>(level))
                soundFrames = sound->Range();
        }
        EXPECT_EQ(pictureCells, c.cells);
        if (c.sound)
        {
            EXPECT_NEAR(soundFrames, seconds * 24 + 1, 1.0);
        }
        std::unique_ptr<UT_Command> redo(group.Execute());
        EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
    }

    Importer().ClearError();
    int const levels = m_t.scene->GetSPCompositionOrder()->GetSize();
    AS_CellIterator cell = m_t.Cell();
    UT_ComplexCommand group;
    EXPECT_FALSE(
        Importer().ImportMovieFile({Spec("video.swf")}, cell, &group, 100.0f, false, nullptr, true, false));
    EXPECT_EQ(m_t.scene->GetSPCompositionOrder()->GetSize(), levels);
    EXPECT_TRUE(group.IsEmpty());
    ASSERT_EQ(Importer().GetErrors().size(), 1u);
    EXPECT_EQ(Importer().GetErrors()[0].utf8().rfind(
                  "The file video.swf is a Flash movie, but it holds nothing", 0),
              0u)
        << Importer().GetErrors()[0].utf8();
}

} // namespace im_general_file_importer_test
