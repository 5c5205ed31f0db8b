// The movie exporter over the export component catalogue: the formats it lists, the settings it settles and
// keeps under "ExportQuickTime", the sources it registers, its failures, the settings window, the hand-off to
// the media application, and real movies read back by ffprobe and ffmpeg.

#include "EX_QuickTimeExporter.h"

#include "EX_MovieSettingsDialog.h"
#include "ExportTestSupport.h"

#include "AS_SoundLevel.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "MMX_TrackSource.h"
#include "PR_Preferences.h"
#include "QT_GWorld.h"
#include "SR_BitMapRenderer.h"
#include "UT_Progress.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QSlider>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace quicktime_exporter_test
{
namespace
{
using export_test::ExportFixture;

constexpr OSType kVideo = MMX_FourCC("vide");
constexpr unsigned long kMovie = MMX_FourCC("MooV");
constexpr unsigned long kDv = MMX_FourCC("dvc!");
constexpr unsigned long kImages = MMX_FourCC("grex");
constexpr unsigned long kAvi = MMX_FourCC("VfW ");
constexpr unsigned long kMpeg4 = MMX_FourCC("M4V ");

QT_AtomContainer SettingsOf(EX_QuickTimeExporter const& exporter)
{
    QT_AtomContainer settings;
    EXPECT_EQ(MovieExportGetSettingsAsAtomContainer(exporter.GetComponent(), settings), 0);
    return settings;
}

std::uint32_t Read32(QT_AtomContainer const& settings, OSType child, std::size_t at, OSType parent = kVideo)
{
    std::vector<unsigned char> const* data = settings.Find(parent, child);
    return data && data->size() >= at + 4 ? MMX_ReadBig32(data->data() + at) : 0xFFFFFFFFu;
}

std::string Code(std::uint32_t code)
{
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

std::vector<unsigned char> Spatial(OSType codec, int depth, std::uint32_t quality)
{
    std::vector<unsigned char> bytes(14, 0);
    MMX_WriteBig32(bytes.data(), codec);
    MMX_WriteBig16(bytes.data() + 8, static_cast<std::uint16_t>(depth));
    MMX_WriteBig32(bytes.data() + 10, quality);
    return bytes;
}

std::vector<unsigned char> Temporal(std::uint32_t quality, int fps, std::uint32_t keyFrames)
{
    std::vector<unsigned char> bytes(12, 0);
    MMX_WriteBig32(bytes.data(), quality);
    MMX_WriteBig32(bytes.data() + 4, static_cast<std::uint32_t>(fps) << 16);
    MMX_WriteBig32(bytes.data() + 8, keyFrames);
    return bytes;
}

std::string Stored(unsigned long format)
{
    return PR_Preferences::LoadUserBinaryPref(UT_String("ExportQuickTime"),
                                              EX_QuickTimeExporter::SettingsKey(format));
}

void Store(unsigned long format, QT_AtomContainer const& settings)
{
    std::vector<unsigned char> const bytes = settings.ToBytes();
    ASSERT_TRUE(PR_Preferences::StoreUserBinaryPref(UT_String("ExportQuickTime"),
                                                    EX_QuickTimeExporter::SettingsKey(format),
                                                    std::string(bytes.begin(), bytes.end())));
}

// A component's own settings, as it opens.
QT_AtomContainer ComponentDefaults(OSType format)
{
    ComponentInstance component = OpenMovieExportComponent(format);
    QT_AtomContainer settings;
    MovieExportGetSettingsAsAtomContainer(component, settings);
    CloseComponent(component);
    return settings;
}

class QuickTimeExporterTest : public testing::Test
{
protected:
    QuickTimeExporterTest()
    {
        m_project->SettingsChanged(24, kW, kH);
        EXPECT_TRUE(export_test::AddColourLevel(m_scene, 48, kW, kH));
    }
    ~QuickTimeExporterTest() override { EX_MovieSettingsDialog::SetRunner(nullptr); }

    void AddTone(double seconds)
    {
        QString const tone = m_sounds.Tone("tone.wav", seconds, 44100, 16, 2);
        ASSERT_FALSE(tone.isEmpty());
        AS_SoundLevel* level = AS_SoundLevel::BuildLevel(UT_String("tone"), m_scene.GetNextLevelId());
        ASSERT_GE(level->Import(sound_test::Imported(tone, "tone.wav"), 0), 0);
        ASSERT_TRUE(m_scene.AddLevel(level, false));
    }

    bool Prepare(EX_QuickTimeExporter& exporter, unsigned long format, EX_ExporterBase::Settings settings,
                 int operations = 0, QString const& name = "walk.mov")
    {
        return exporter.PrepareExport(format, PL_FileSpec(UT_String(m_fixture.Path(name))),
                                      export_test::WholeScene(*m_project), nullptr, settings, nullptr,
                                      operations, EX_ExporterBase::OrdinaryVideo);
    }

    static constexpr int kW = 320;
    static constexpr int kH = 240;
    ExportFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    CDopeSheetObj& m_scene = *m_project->GetCurrentDopeSheet();
    sound_test::SoundFolder m_sounds;
};

TEST_F(QuickTimeExporterTest, TheFormatsAreTheCataloguesInItsOrderAllListed)
{
    EX_QuickTimeExporter exporter;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    exporter.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 5u);
    struct Expected
    {
        unsigned long id;
        char const* extension;
        bool listed;
        bool launchable;
    };
    Expected const expected[] = {{kMovie, "mov", true, true},
                                 {kDv, "dv", true, true},
                                 {kImages, "png", true, false},
                                 {kAvi, "avi", true, true},
                                 {kMpeg4, "m4v", true, true}};
    for (std::size_t i = 0; i < formats.size(); ++i)
    {
        EXPECT_EQ(formats[i].formatId, expected[i].id) << i;
        EXPECT_EQ(formats[i].fileExtension, UT_String(expected[i].extension)) << i;
        EXPECT_EQ(formats[i].listed, expected[i].listed) << i;
        EXPECT_EQ(formats[i].launchable, expected[i].launchable) << i;
        EXPECT_TRUE(formats[i].hasSettingsWindow) << i;
        EXPECT_FALSE(formats[i].displayName.empty()) << i;
    }
    EXPECT_EQ(formats[0].displayName, UT_String("QuickTime Movie"));
    EXPECT_EQ(formats[0].formatId, 0x4D6F6F56u);
    EXPECT_EQ(exporter.GetSpportedPostExportOperations(), 3);
    EXPECT_EQ(EX_QuickTimeExporter::SettingsKey(kMovie), UT_String("VooM"));
    EXPECT_EQ(EX_QuickTimeExporter::SettingsKey(kImages), UT_String("xerg"));
    // The image sequence writes no sound; the others take both media.
    ComponentDescription looking;
    looking.componentType = kMovieExportType;
    looking.componentSubType = MMX_FourCC("grex");
    Component const images = FindNextComponent(nullptr, looking);
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(FindNextComponent(images, looking), nullptr);
    auto_handle resource;
    ASSERT_EQ(GetComponentPublicResource(images, MMX_FourCC("src#"), 1, resource), 0);
    ASSERT_EQ(resource.size(), 20u);
    EXPECT_EQ(GetComponentPublicResource(images, MMX_FourCC("src#"), 2, resource), resNotFound);
}

TEST_F(QuickTimeExporterTest, DefaultSettingsPickTheCodecFromTheFormatAndTheUpload)
{
    struct Case
    {
        unsigned long format;
        int operations;
        char const* codec;
        std::uint32_t keyFrames;
    };
    Case const cases[] = {
        {kMovie, 0, "rle ", 0},
        {kMovie, EX_ExporterBase::PostExportYouTube, "avc1", 0},
        {kMovie, EX_ExporterBase::PostExportFacebook, "avc1", 0},
        {kMovie, 1, "rle ", 0},
        // An AVI is MPEG-4 Part 2, which FFmpeg encodes fast and well; Cinepak stays on offer.
        {kAvi, 0, "mp4v", 0},
        {kAvi, EX_ExporterBase::PostExportYouTube, "mp4v", 0},
        {kDv, 0, "rle ", 0},
        {kMpeg4, EX_ExporterBase::PostExportYouTube, "avc1", 0},
        // An MPEG-4 movie is H.264, as its name says.
        {kMpeg4, 0, "avc1", 0},
    };
    for (Case const& c : cases)
    {
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, c.format, EX_ExporterBase::DefaultSettings, c.operations))
            << Code(std::uint32_t(c.format));
        QT_AtomContainer const settings = SettingsOf(exporter);
        std::string const label = Code(std::uint32_t(c.format)) + " " + std::to_string(c.operations);
        EXPECT_EQ(Code(Read32(settings, MMX_FourCC("sptl"), 0)), c.codec) << label;
        EXPECT_EQ(MMX_ReadBig16(settings.Find(kVideo, MMX_FourCC("sptl"))->data() + 8), 24) << label;
        EXPECT_EQ(Read32(settings, MMX_FourCC("sptl"), 10), 0x400u) << label;
        EXPECT_EQ(Read32(settings, MMX_FourCC("tprl"), 4), 24u << 16) << label;
        EXPECT_EQ(Read32(settings, MMX_FourCC("tprl"), 8), c.keyFrames) << label;
        EXPECT_EQ(Read32(settings, MMX_FourCC("wdth"), 0), std::uint32_t(kW) << 16) << label;
        EXPECT_EQ(Read32(settings, MMX_FourCC("hegt"), 0), std::uint32_t(kH) << 16) << label;
        EXPECT_EQ(exporter.GetVideoDepth(), 24) << label;
    }
    // Default settings are not stored.
    EXPECT_TRUE(Stored(kMovie).empty());
    // The image sequence keeps the PNG settings its component has.
    EX_QuickTimeExporter images;
    ASSERT_TRUE(Prepare(images, kImages, EX_ExporterBase::DefaultSettings, 0, "frames.png"));
    EXPECT_EQ(Code(Read32(SettingsOf(images), MMX_FourCC("sptl"), 0)), "png ");
    EXPECT_EQ(images.GetSoundSource(), nullptr);
    // ... at the camera's size, as its settings window then shows.
    EXPECT_EQ(Read32(SettingsOf(images), MMX_FourCC("wdth"), 0), std::uint32_t(kW) << 16);
    EXPECT_EQ(Read32(SettingsOf(images), MMX_FourCC("hegt"), 0), std::uint32_t(kH) << 16);
}

TEST_F(QuickTimeExporterTest, TheFrameRateSetsKeyFramesForCinepakAndKeepsAnotherCodecsZeros)
{
    struct Case
    {
        OSType codec;
        std::uint32_t quality;
        std::uint32_t keyFrames;
        std::uint32_t wantQuality;
        std::uint32_t wantKeyFrames;
    };
    Case const cases[] = {
        {MMX_FourCC("cvid"), 0, 0, 0x200, 48},
        {MMX_FourCC("rle "), 0, 0, 0, 0},
        {MMX_FourCC("rle "), 0x100, 7, 0x200, 48},
    };
    for (Case const& c : cases)
    {
        QT_AtomContainer settings;
        settings.InsertAtom(kVideo, MMX_FourCC("sptl"), Spatial(c.codec, 24, 0x400));
        settings.InsertAtom(kVideo, MMX_FourCC("tprl"), Temporal(c.quality, 12, c.keyFrames));
        EX_QuickTimeExporter::TrySetFrameRate(settings, 24);
        EXPECT_EQ(Read32(settings, MMX_FourCC("tprl"), 0), c.wantQuality) << Code(c.codec);
        EXPECT_EQ(Read32(settings, MMX_FourCC("tprl"), 4), 24u << 16) << Code(c.codec);
        EXPECT_EQ(Read32(settings, MMX_FourCC("tprl"), 8), c.wantKeyFrames) << Code(c.codec);
    }
    // Without the atoms nothing is made, and short atoms are not read.
    QT_AtomContainer none;
    EX_QuickTimeExporter::TrySetFrameRate(none, 24);
    EX_QuickTimeExporter::TrySetDepth(none, 32);
    EXPECT_FALSE(none.HasParent(kVideo));
    EXPECT_EQ(EX_QuickTimeExporter::TryGetDepth(none, 17), 17);
    QT_AtomContainer shortAtoms;
    shortAtoms.InsertAtom(kVideo, MMX_FourCC("sptl"), {1, 2, 3});
    shortAtoms.InsertAtom(kVideo, MMX_FourCC("wdth"), {1});
    shortAtoms.InsertAtom(kVideo, MMX_FourCC("hegt"), {1, 0, 0, 0});
    EXPECT_EQ(EX_QuickTimeExporter::TryGetCodecType(shortAtoms), 0u);
    EXPECT_EQ(EX_QuickTimeExporter::TryGetDepth(shortAtoms, 24), 24);
    EX_QuickTimeExporter exporter;
    EXPECT_EQ(exporter.TryGetVideoSize(shortAtoms, UT_Size(5, 6)), UT_Size(5, 6));
}

TEST_F(QuickTimeExporterTest, StoredSettingsRoundTripUnderTheReversedCodeAndBestDepthFollowsTheCodec)
{
    {
        // Stored settings with none stored: the defaults, then saved.
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::StoredSettings));
        std::vector<unsigned char> const bytes = SettingsOf(exporter).ToBytes();
        EXPECT_EQ(Stored(kMovie), std::string(bytes.begin(), bytes.end()));
    }
    struct Case
    {
        OSType codec;
        int depth;
    };
    for (Case const c : {Case{MMX_FourCC("jpeg"), 24}, Case{MMX_FourCC("WRLE"), 24},
                         Case{MMX_FourCC("png "), 32}, Case{MMX_FourCC("rle "), 32}})
    {
        QT_AtomContainer settings = ComponentDefaults(kMovie);
        *settings.Find(kVideo, MMX_FourCC("sptl")) = Spatial(c.codec, 0, 0x200);
        *settings.Find(kVideo, MMX_FourCC("tprl")) = Temporal(0, 12, 0);
        Store(kMovie, settings);
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::StoredSettings));
        EXPECT_EQ(exporter.GetVideoDepth(), c.depth) << Code(c.codec);
        // The component works on the stored settings unchanged; they are stored again as they were.
        EXPECT_EQ(SettingsOf(exporter).ToBytes(), settings.ToBytes()) << Code(c.codec);
        std::vector<unsigned char> const bytes = settings.ToBytes();
        EXPECT_EQ(Stored(kMovie), std::string(bytes.begin(), bytes.end()));
    }
    // Damaged stored bytes are as none: the defaults apply and replace them.
    ASSERT_TRUE(PR_Preferences::StoreUserBinaryPref(UT_String("ExportQuickTime"), UT_String("VooM"),
                                                    std::string("\x01\x02garbage", 9)));
    EX_QuickTimeExporter exporter;
    EXPECT_FALSE(exporter.LoadSettings(kMovie));
    ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::StoredSettings));
    EXPECT_EQ(Code(Read32(SettingsOf(exporter), MMX_FourCC("sptl"), 0)), "rle ");
    EXPECT_TRUE(m_fixture.Messages().empty());
}

TEST_F(QuickTimeExporterTest, AForcedSizeNeedsBothPartsAndTheVideoSourceRendersAtTheSettledSize)
{
    struct Case
    {
        UT_Size forced;
        UT_Size movie;
    };
    for (Case const& c : {Case{UT_Size(640, 0), UT_Size(kW, kH)}, Case{UT_Size(0, 480), UT_Size(kW, kH)},
                          Case{UT_Size(200, 100), UT_Size(200, 100)}})
    {
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(exporter.PrepareExport(
            kMovie, PL_FileSpec(UT_String(m_fixture.Path("walk.mov"))), export_test::WholeScene(*m_project),
            nullptr, EX_ExporterBase::DefaultSettings, 0, EX_ExporterBase::OrdinaryVideo, c.forced));
        QT_AtomContainer const settings = SettingsOf(exporter);
        EXPECT_EQ(Read32(settings, MMX_FourCC("wdth"), 0) >> 16, std::uint32_t(c.movie.width));
        EXPECT_EQ(Read32(settings, MMX_FourCC("hegt"), 0) >> 16, std::uint32_t(c.movie.height));
        ASSERT_NE(exporter.GetVideoSource(), nullptr);
        std::int32_t width = 0;
        ASSERT_EQ(exporter.GetVideoSource()->GetProperty(MMX_FourCC("wdth"), &width), 0);
        EXPECT_EQ(width >> 16, c.movie.width);
    }
}

TEST_F(QuickTimeExporterTest, ASceneWithoutSoundSwitchesSoundOffAndRegistersNoSoundSource)
{
    {
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::DefaultSettings));
        EXPECT_EQ(exporter.GetSoundSource(), nullptr);
        EXPECT_NE(exporter.GetVideoSource(), nullptr);
        EXPECT_EQ((*SettingsOf(exporter).Find(0, MMX_FourCC("enso")))[0], 0);
    }
    AddTone(1.0);
    EX_QuickTimeExporter exporter;
    ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::DefaultSettings));
    EXPECT_NE(exporter.GetSoundSource(), nullptr);
    EXPECT_EQ((*SettingsOf(exporter).Find(0, MMX_FourCC("enso")))[0], 1);
    // A second preparation replaces the first one's sources.
    ASSERT_TRUE(Prepare(exporter, kAvi, EX_ExporterBase::DefaultSettings, 0, "walk.avi"));
    EXPECT_EQ(exporter.GetFormat(), kAvi);
    EXPECT_NE(exporter.GetSoundSource(), nullptr);
}

class CancellingProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override { ++m_steps; }
    bool Cancelled() const override { return m_steps >= m_cancelAfter; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
    int m_steps = 0;
    int m_cancelAfter = 0;
};

TEST_F(QuickTimeExporterTest, ACancelledOrImpossibleExportLeavesNoMovieAndALinkOfItsNameIsNotFollowed)
{
    // Cancelled while the frames are rendered: no file, no page and no message.
    CancellingProgress progress;
    progress.m_cancelAfter = 3 * kH;
    EX_QuickTimeExporter cancelled;
    ASSERT_TRUE(Prepare(cancelled, kMovie, EX_ExporterBase::DefaultSettings));
    EXPECT_FALSE(cancelled.DoExport(&progress, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_GT(progress.m_steps, 0);
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.mov")));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.html")));
    EXPECT_TRUE(m_fixture.Messages().empty());

    // A link of the movie's name, even one that leads nowhere, is replaced and never written through.
    QString const elsewhere = m_fixture.m_settings.filePath("elsewhere.mov");
    ASSERT_TRUE(QFile::link(elsewhere, m_fixture.Path("linked.mov")));
    EX_QuickTimeExporter linked;
    ASSERT_TRUE(Prepare(linked, kMovie, EX_ExporterBase::DefaultSettings, 0, "linked.mov"));
    EXPECT_TRUE(linked.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_FALSE(QFileInfo(m_fixture.Path("linked.mov")).isSymLink());
    EXPECT_TRUE(QFileInfo(m_fixture.Path("linked.mov")).isFile());
    EXPECT_FALSE(QFileInfo::exists(elsewhere));

    // A folder that is not there: the failure is told, nothing is written.
    EX_QuickTimeExporter nowhere;
    ASSERT_TRUE(Prepare(nowhere, kMovie, EX_ExporterBase::DefaultSettings, 0, "missing/walk.mov"));
    EXPECT_FALSE(nowhere.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0], UT_String("Unknown error.\n[E1236]"));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("missing/walk.mov")));
}

TEST_F(QuickTimeExporterTest, APanningVideoPansAFixedNumberOfFramesOverTheCamera)
{
    EX_QuickTimeExporter exporter;
    ASSERT_TRUE(exporter.PrepareExport(
        kMovie, PL_FileSpec(UT_String(m_fixture.Path("pan.mov"))), export_test::WholeScene(*m_project),
        nullptr, EX_ExporterBase::DefaultSettings, nullptr, 0, EX_ExporterBase::PanningVideo));
    auto* panning = dynamic_cast<MMX_PanningVideoTrackSource*>(exporter.GetVideoSource());
    ASSERT_NE(panning, nullptr);
    MMX_TimeRecord duration;
    ASSERT_EQ(panning->GetProperty(MMX_FourCC("dura"), &duration), 0);
    // The product pans 480 frames, whatever the scene's length, at 24 frames per second.
    EXPECT_EQ(duration.value / 100 + 1, 480);
    EXPECT_EQ(duration.scale, 2400);
}

TEST_F(QuickTimeExporterTest, FailuresShowTheirMessageAndAFileThatCannotGoStays)
{
    EX_QuickTimeExporter unknown;
    EXPECT_FALSE(Prepare(unknown, MMX_FourCC("abcd"), EX_ExporterBase::DefaultSettings));
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0], UT_String("Unknown error.\n[E1236]"));
    m_fixture.ClearMessages();

    // A folder of the movie's name is never deleted for the movie.
    QString const folder = m_fixture.Path("walk.mov");
    ASSERT_TRUE(QDir().mkpath(folder + "/inside"));
    EX_QuickTimeExporter exporter;
    ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::DefaultSettings));
    EXPECT_FALSE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0],
              UT_String("Export failed, the file might be in use by another application.\n[E1088]"));
    EXPECT_TRUE(QFileInfo(folder + "/inside").isDir());
    m_fixture.ClearMessages();

    // A file that cannot be deleted (immutable, where the file system has the flag) stays as it was.
    QString const locked = m_fixture.Path("locked.mov");
    {
        QFile file(locked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old movie");
    }
    if (!export_test::Run("chattr", {"+i", locked}).isEmpty())
        GTEST_SKIP() << "no immutable files here";
    EX_QuickTimeExporter lockedExporter;
    ASSERT_TRUE(Prepare(lockedExporter, kMovie, EX_ExporterBase::DefaultSettings, 0, "locked.mov"));
    bool const exported = lockedExporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo);
    export_test::Run("chattr", {"-i", locked});
    EXPECT_FALSE(exported);
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0],
              UT_String("Export failed, the file might be in use by another application.\n[E1088]"));
    QFile file(locked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("old movie"));
}

TEST_F(QuickTimeExporterTest, TheSettingsWindowRunsOverASampleFrameAndItsChoicesAreKept)
{
    QSize shown;
    int runs = 0;
    EX_MovieSettingsDialog::SetRunner(
        [&](EX_MovieSettingsDialog& dialog)
        {
            ++runs;
            shown = dialog.Preview()->pixmap().size();
            return int(QDialog::Rejected);
        });
    EX_QuickTimeExporter cancelled;
    EXPECT_FALSE(Prepare(cancelled, kMovie, EX_ExporterBase::CustomSettings));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(shown, QSize(kW, kH));
    EXPECT_TRUE(m_fixture.Messages().empty());
    EXPECT_TRUE(Stored(kMovie).empty());

    EX_MovieSettingsDialog::SetRunner(
        [&](EX_MovieSettingsDialog& dialog)
        {
            ++runs;
            dialog.Codec()->setCurrentIndex(dialog.Codec()->findData(uint(MMX_FourCC("png "))));
            dialog.Quality()->setValue(2);
            return int(QDialog::Accepted);
        });
    EX_QuickTimeExporter customised;
    ASSERT_TRUE(Prepare(customised, kMovie, EX_ExporterBase::CustomSettings));
    EXPECT_EQ(runs, 2);
    QT_AtomContainer kept;
    std::string const stored = Stored(kMovie);
    kept.FromBytes(std::vector<unsigned char>(stored.begin(), stored.end()));
    EXPECT_EQ(Code(Read32(kept, MMX_FourCC("sptl"), 0)), "png ");
    EXPECT_EQ(Read32(kept, MMX_FourCC("sptl"), 10), 0x200u);

    // The export dialog's customise button: the window, the settings kept, the component closed again.
    EX_QuickTimeExporter button;
    ASSERT_TRUE(button.configureExport(kAvi, PL_FileSpec(UT_String(m_fixture.Path("walk.avi"))),
                                       export_test::WholeScene(*m_project), nullptr,
                                       EX_ExporterBase::CustomSettings, 0));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(button.GetComponent(), nullptr);
    EXPECT_FALSE(Stored(kAvi).empty());
}

TEST_F(QuickTimeExporterTest, OnlyTheMediaLibraryAloneHandsTheMovieOn)
{
    export_test::OpenedFiles opened;
    QDesktopServices::setUrlHandler("file", &opened, "Open");
    // Whatever happens below, no later test hands a file to the real desktop.
    std::unique_ptr<void, void (*)(void*)> const restore(&opened, [](void*)
                                                         { QDesktopServices::unsetUrlHandler("file"); });
    for (int operations : {3, 1})
    {
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::DefaultSettings, operations));
        EXPECT_TRUE(exporter.DoExport(nullptr, nullptr, operations, EX_ExporterBase::OrdinaryVideo));
    }
    ASSERT_EQ(opened.m_opened.size(), 1);
    EXPECT_EQ(opened.m_opened[0].toLocalFile(), m_fixture.Path("walk.mov"));
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0], UT_String("Your animation has been successfully saved to your iTunes "
                                                 "library.  Use iTunes to copy the animation to your iPod."));
}

// Our own render of every frame, as the digests ffmpeg gives of its decoded RGB pictures.
QStringList RenderedDigests(CAnimationSetObj& project, int width, int height)
{
    AS_SceneExportIterator scenes = export_test::WholeScene(project);
    MMX_QuickTimeCanvas canvas;
    canvas.Create(unsigned(width), unsigned(height), 32);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
    QStringList digests;
    for (int f = 0; exporter.RenderFrame(f, nullptr) == 0; ++f)
    {
        QT_GWorld* world = canvas.GetGWorld();
        int bytes = 4, r = 0, g = 1, b = 2, a = 3;
        world->GetPixelFormat(bytes, r, g, b, a);
        QByteArray rgb;
        rgb.reserve(width * height * 3);
        for (int y = 0; y < height; ++y)
        {
            unsigned char const* line = world->GetPixelLine(y);
            for (int x = 0; x < width; ++x)
                rgb.append(char(line[x * bytes + r]))
                    .append(char(line[x * bytes + g]))
                    .append(char(line[x * bytes + b]));
        }
        digests << QString::fromLatin1(QCryptographicHash::hash(rgb, QCryptographicHash::Md5).toHex());
    }
    return digests;
}

QStringList FileDigests(QString const& file)
{
    QByteArray out;
    if (!export_test::Run(
             "ffmpeg", {"-v", "error", "-i", file, "-map", "0:v", "-pix_fmt", "rgb24", "-f", "framemd5", "-"},
             &out)
             .isEmpty())
        return {};
    QStringList digests;
    for (QString const& line : QString::fromLatin1(out).split('\n', Qt::SkipEmptyParts))
        if (!line.startsWith('#'))
            digests << line.section(',', -1).trimmed();
    return digests;
}

TEST_F(QuickTimeExporterTest, ADefaultMovieHoldsTheRenderedFramesAndTheSoundAndGetsItsPage)
{
    AddTone(2.0);
    EX_QuickTimeExporter exporter;
    ASSERT_TRUE(Prepare(exporter, kMovie, EX_ExporterBase::DefaultSettings));
    ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    QString const movie = m_fixture.Path("walk.mov");
    std::map<QString, QString> video = export_test::Probe(movie, "v:0", true);
    EXPECT_EQ(video["codec_name"], "qtrle");
    EXPECT_EQ(video["width"], QString::number(kW));
    EXPECT_EQ(video["height"], QString::number(kH));
    EXPECT_EQ(video["r_frame_rate"], "24/1");
    EXPECT_EQ(video["nb_read_frames"], "48");
    std::map<QString, QString> sound = export_test::Probe(movie, "a:0", false);
    EXPECT_EQ(sound["codec_name"], "pcm_s16be");
    EXPECT_EQ(sound["sample_rate"], "44100");
    EXPECT_EQ(sound["channels"], "2");
    QStringList const ours = RenderedDigests(*m_project, kW, kH);
    ASSERT_EQ(ours.size(), 48);
    EXPECT_EQ(FileDigests(movie), ours);
    QString const page = m_fixture.Path("walk.html");
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_EQ(export_test::XmlLint(page).toStdString(), "");
    EXPECT_TRUE(m_fixture.Messages().empty());
}

TEST_F(QuickTimeExporterTest, AnUploadMovieIsH264AndAnAviIsMpeg4WithEveryFrame)
{
    struct Case
    {
        unsigned long format;
        int operations;
        char const* name;
        char const* codec;
    };
    for (Case const c : {Case{kMovie, EX_ExporterBase::PostExportYouTube, "upload.mov", "h264"},
                         Case{kAvi, 0, "walk.avi", "mpeg4"}, Case{kMpeg4, 0, "walk.m4v", "h264"}})
    {
        EX_QuickTimeExporter exporter;
        ASSERT_TRUE(Prepare(exporter, c.format, EX_ExporterBase::DefaultSettings, c.operations, c.name));
        ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, c.operations, EX_ExporterBase::OrdinaryVideo));
        std::map<QString, QString> video = export_test::Probe(m_fixture.Path(c.name), "v:0", true);
        EXPECT_EQ(video["codec_name"], c.codec) << c.name;
        EXPECT_EQ(video["width"], QString::number(kW)) << c.name;
        EXPECT_EQ(video["height"], QString::number(kH)) << c.name;
        EXPECT_EQ(video["nb_read_frames"], "48") << c.name;
    }
    // The .m4v is an MPEG-4 file, not a QuickTime movie under another name.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format_tags=major_brand", "-of", "csv=p=0",
                            m_fixture.Path("walk.m4v")});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toStdString(), "isom");
    EXPECT_TRUE(QFile::exists(m_fixture.Path("upload.html")));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.html")));
}

TEST_F(QuickTimeExporterTest, TheMovieTakesTheSettingsFrameRateAndKeepsTheScenesTiming)
{
    // 48 frames at 12 frames per second last four seconds, whatever the movie's rate.
    m_project->SettingsChanged(12, kW, kH);
    struct Case
    {
        int fps;
        char const* rate;
        char const* frames;
    };
    for (Case const c : {Case{0, "24/1", "96"}, Case{8, "8/1", "32"}, Case{12, "12/1", "48"}})
    {
        EX_QuickTimeExporter exporter;
        EX_ExporterBase::Settings settings = EX_ExporterBase::DefaultSettings;
        if (c.fps != 0)
        {
            QT_AtomContainer stored = ComponentDefaults(kMovie);
            *stored.Find(kVideo, MMX_FourCC("tprl")) = Temporal(0, c.fps, 0);
            MMX_WriteBig32(stored.Find(kVideo, MMX_FourCC("wdth"))->data(), std::uint32_t(kW) << 16);
            MMX_WriteBig32(stored.Find(kVideo, MMX_FourCC("hegt"))->data(), std::uint32_t(kH) << 16);
            Store(kMovie, stored);
            settings = EX_ExporterBase::StoredSettings;
        }
        QString const name = QString("rate%1.mov").arg(c.fps);
        ASSERT_TRUE(Prepare(exporter, kMovie, settings, 0, name));
        ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
        std::map<QString, QString> video = export_test::Probe(m_fixture.Path(name), "v:0", true);
        EXPECT_EQ(video["r_frame_rate"], c.rate) << c.fps;
        EXPECT_EQ(video["nb_read_frames"], c.frames) << c.fps;
        EXPECT_NEAR(video["duration"].toDouble(), 4.0, 1e-3) << c.fps;
    }
}

TEST_F(QuickTimeExporterTest, TheImageSequenceAndDvAreWrittenWithoutAPage)
{
    AddTone(2.0);
    EX_QuickTimeExporter images;
    ASSERT_TRUE(Prepare(images, kImages, EX_ExporterBase::DefaultSettings, 0, "frames.png"));
    ASSERT_TRUE(images.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_TRUE(QFile::exists(m_fixture.Path("frames0001.png")));
    EXPECT_TRUE(QFile::exists(m_fixture.Path("frames0048.png")));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("frames0049.png")));
    EX_QuickTimeExporter dv;
    ASSERT_TRUE(Prepare(dv, kDv, EX_ExporterBase::DefaultSettings, 0, "walk.dv"));
    ASSERT_TRUE(dv.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_EQ(export_test::Probe(m_fixture.Path("walk.dv"), "v:0", false)["codec_name"], "dvvideo");
    EXPECT_FALSE(QFile::exists(m_fixture.Path("frames.html")));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.html")));
    EXPECT_TRUE(m_fixture.Messages().empty());
}

// Numbered images are of the format their name asks for and keep its extension; a name of no image format
// gets PNG files named as such.
TEST_F(QuickTimeExporterTest, AnImageSequenceIsWrittenInTheFormatItsNameAsksFor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    struct Case
    {
        char const* name;
        char const* first;
        char const* format;
    };
    for (Case const& c :
         {Case{"jpegs.jpg", "jpegs0001.jpg", "JPEG"}, Case{"targas.tga", "targas0001.tga", "TGA"},
          Case{"movie.mov", "movie0001.png", "PNG"}})
    {
        SCOPED_TRACE(c.name);
        EX_QuickTimeExporter images;
        ASSERT_TRUE(Prepare(images, kImages, EX_ExporterBase::DefaultSettings, 0, c.name));
        ASSERT_TRUE(images.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
        QString const first = m_fixture.Path(c.first);
        ASSERT_TRUE(QFile::exists(first));
        QProcess identify;
        identify.start(QStringLiteral("identify"),
                       {QStringLiteral("-format"), QStringLiteral("%m %wx%h"), first});
        ASSERT_TRUE(identify.waitForFinished(60000));
        // At the camera's size by default.
        EXPECT_EQ(QString::fromUtf8(identify.readAllStandardOutput()).trimmed().toStdString(),
                  std::string(c.format) + " " + std::to_string(kW) + "x" + std::to_string(kH));
    }
    EXPECT_TRUE(m_fixture.Messages().empty());
}

} // namespace
} // namespace quicktime_exporter_test
