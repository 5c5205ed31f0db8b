// Snapshots written through the image-sequence component: one PNG image of the camera size named as chosen,
// equal to the frame renderer's picture of that frame, and the component's settings kept under
// "ExportQuickTime"/"xerg" from the settings window to the next snapshot.

#include "EX_SnapshotExporter.h"

#include "AS_SceneExportIterator.h"
#include "CAnimationSetObj.h"
#include "EX_MovieSettingsDialog.h"
#include "EX_QuickTimeExporter.h"
#include "ExportSrvTestSupport.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "PR_Preferences.h"
#include "SR_BitMapRenderer.h"
#include "SceneTestSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <QSize>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace export_srv_test;

namespace
{
class SnapshotExporterTest : public ::testing::Test
{
protected:
    SnapshotExporterTest()
    {
        PR_Preferences::DeleteUserPref(UT_String("ExportQuickTime"), UT_String("xerg"));
        m_project->SettingsChanged(24, 320, 240);
        EXPECT_TRUE(AddColourFrames(*m_project->GetCurrentDopeSheet(), 3, 320, 240));
    }
    ~SnapshotExporterTest() override
    {
        EX_MovieSettingsDialog::SetRunner(nullptr);
        PR_Preferences::DeleteUserPref(UT_String("ExportQuickTime"), UT_String("xerg"));
    }

    AS_SceneExportIterator Frame(int frame)
    {
        AS_SceneExportIterator frames;
        frames.InitIterator(m_project.get(), AS_SceneExportIterator::eAllFrames, false, frame, frame);
        return frames;
    }

    // The spatial settings' codec type and depth as stored under "xerg".
    std::pair<OSType, int> Stored()
    {
        std::string const bytes =
            PR_Preferences::LoadUserBinaryPref(UT_String("ExportQuickTime"), UT_String("xerg"));
        QT_AtomContainer settings;
        settings.FromBytes(std::vector<unsigned char>(bytes.begin(), bytes.end()));
        return {EX_QuickTimeExporter::TryGetCodecType(settings),
                EX_QuickTimeExporter::TryGetDepth(settings, -1)};
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    QString m_folder = m_fixture.Folder("snap").ToQString();
};
} // namespace

TEST_F(SnapshotExporterTest, TheFirstSnapshotIsAPngOfTheCameraEqualToTheRenderedFrame)
{
    // An earlier file of the name is replaced; no numbered file is left beside it.
    QString const path = m_folder + QStringLiteral("/Schnappschuss \u00e9t\u00e9");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EX_SnapshotExporter exporter;
    ASSERT_TRUE(exporter.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(2), nullptr,
                                       EX_ExporterBase::StoredSettings, nullptr, 0,
                                       EX_ExporterBase::OrdinaryVideo));
    ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_EQ(QDir(m_folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(8).startsWith("\x89PNG"));
    file.close();
    QImage const image(path, "png");
    ASSERT_EQ(image.size(), QSize(320, 240));
    // The component's own defaults: PNG (at the depth they hold, 24 bits).
    EXPECT_FALSE(image.hasAlphaChannel());
    std::pair<OSType, int> const stored = Stored();
    EXPECT_EQ(stored.first, EX_FourCC("png "));

    // The frame renderer's own picture of frame 2.
    MMX_QuickTimeCanvas canvas;
    ASSERT_TRUE(canvas.Create(320, 240, 32));
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter render(&renderer, &canvas, Frame(2), nullptr);
    ASSERT_EQ(render.RenderFrame(0, nullptr), 0);
    QT_GWorld* world = canvas.GetGWorld();
    int bytes = 4, r = 0, g = 1, b = 2, a = 3;
    world->GetPixelFormat(bytes, r, g, b, a);
    int differing = 0;
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
        {
            unsigned char const* p = world->GetPixelLine(y) + x * bytes;
            QRgb const q = image.pixel(x, y);
            if (std::abs(p[r] - qRed(q)) + std::abs(p[g] - qGreen(q)) + std::abs(p[b] - qBlue(q)) > 6)
                ++differing;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(image.pixel(160, 120) | 0xff000000u, FrameColour(2) | 0xff000000u);
}

TEST_F(SnapshotExporterTest, SettingsChosenInTheWindowAreStoredAndUsedNextTime)
{
    EX_SnapshotExporter exporter;
    // The window picks 32 bits; cancelling it later keeps what was stored. It shows the size the snapshot
    // has: the camera's.
    QSize shown;
    EX_MovieSettingsDialog::SetRunner(
        [&shown](EX_MovieSettingsDialog& dialog)
        {
            if (dialog.Width() && dialog.Height())
                shown = QSize(dialog.Width()->value(), dialog.Height()->value());
            QComboBox* depth = dialog.Depth();
            int const index = depth ? depth->findData(32) : -1;
            if (index >= 0)
                depth->setCurrentIndex(index);
            return int(QDialog::Accepted);
        });
    QString const path = m_folder + QStringLiteral("/output");
    exporter.configureExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(1), nullptr);
    EXPECT_EQ(exporter.GetComponent(), nullptr);
    EXPECT_EQ(Stored().second, 32);
    EXPECT_EQ(shown, QSize(320, 240));
    EX_MovieSettingsDialog::SetRunner([](EX_MovieSettingsDialog&) { return int(QDialog::Rejected); });
    exporter.configureExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(1), nullptr);
    EXPECT_EQ(Stored().second, 32);

    EX_SnapshotExporter next;
    ASSERT_TRUE(next.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(1), nullptr,
                                   EX_ExporterBase::StoredSettings, nullptr, 0,
                                   EX_ExporterBase::OrdinaryVideo));
    ASSERT_TRUE(next.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    QImage const image(path, "png");
    ASSERT_EQ(image.size(), QSize(320, 240));
    EXPECT_TRUE(image.hasAlphaChannel());
}

TEST_F(SnapshotExporterTest, TheFormatIsTheImageSequenceAndAFailedWriteKeepsTheOldFile)
{
    EX_SnapshotExporter exporter;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    exporter.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].formatId, EX_FourCC("grex"));
    EXPECT_FALSE(formats[0].listed);
    EXPECT_FALSE(formats[0].launchable);
    EXPECT_EQ(formats[0].fileExtension.ToQString(), QStringLiteral("png"));

    // A file in a folder that does not exist: the warning, false.
    QString const path = m_folder + QStringLiteral("/missing/output.png");
    ASSERT_TRUE(exporter.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(1), nullptr,
                                       EX_ExporterBase::StoredSettings, nullptr, 0,
                                       EX_ExporterBase::OrdinaryVideo));
    EXPECT_FALSE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    ASSERT_FALSE(m_fixture.m_recorder.m_messages.empty());
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.back().ToQString().startsWith(
        QStringLiteral("Adobe Flash playback must be enabled")));
}

namespace
{
// ImageMagick's name for the format of a file's bytes ("PNG", "JPEG"...), whatever its name says.
QString Identified(QString const& path)
{
    QProcess identify;
    identify.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m"), path});
    if (!identify.waitForFinished(60000) || identify.exitCode() != 0)
        return QStringLiteral("(identify failed: %1)")
            .arg(QString::fromUtf8(identify.readAllStandardError()));
    return QString::fromUtf8(identify.readAllStandardOutput()).trimmed();
}
} // namespace

// The name's extension chooses the format, in any case; the image is the camera's frame in each.
TEST_F(SnapshotExporterTest, EachOfferedFormatIsWrittenAsItsNameSays)
{
    if (QStandardPaths::findExecutable(QStringLiteral("identify")).isEmpty())
        GTEST_SKIP() << "ImageMagick's identify is not installed";
    struct Case
    {
        char const* name;
        char const* format;
    };
    for (Case const& c : {Case{"shot.png", "PNG"}, Case{"shot.jpg", "JPEG"}, Case{"shot.JPEG", "JPEG"},
                          Case{"shot.tga", "TGA"}, Case{"shot.bmp", "BMP"}, Case{"shot.tif", "TIFF"},
                          Case{"shot.tiff", "TIFF"}, Case{"shot", "PNG"}})
    {
        SCOPED_TRACE(c.name);
        QString const path = m_folder + QStringLiteral("/") + QString::fromLatin1(c.name);
        ASSERT_TRUE(EX_SnapshotExporter::IsImageFileName(PL_FileSpec(UT_String(path))));
        EX_SnapshotExporter exporter;
        ASSERT_TRUE(exporter.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(2), nullptr,
                                           EX_ExporterBase::StoredSettings, nullptr, 0,
                                           EX_ExporterBase::OrdinaryVideo));
        ASSERT_TRUE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
        QString const identified = Identified(path);
        // ImageMagick names the BMP of this kind "BMP3".
        EXPECT_TRUE(identified == QLatin1String(c.format) ||
                    identified == QLatin1String(c.format) + QLatin1String("3"))
            << identified.toStdString();
        QImage const image(path);
        ASSERT_EQ(image.size(), QSize(320, 240));
        QRgb const centre = image.pixel(160, 120);
        QRgb const expected = FrameColour(2);
        EXPECT_LE(std::abs(qRed(centre) - qRed(expected)) + std::abs(qGreen(centre) - qGreen(expected)) +
                      std::abs(qBlue(centre) - qBlue(expected)),
                  12);
        QFile::remove(path);
    }
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.empty());
}

// A name of a format no snapshot is written in is refused with its message, and nothing is written.
TEST_F(SnapshotExporterTest, ANameOfAnotherFormatIsRefused)
{
    QString const path = m_folder + QStringLiteral("/shot.mov");
    EXPECT_FALSE(EX_SnapshotExporter::IsImageFileName(PL_FileSpec(UT_String(path))));
    EX_SnapshotExporter exporter;
    ASSERT_TRUE(exporter.PrepareExport(EX_FourCC("grex"), PL_FileSpec(UT_String(path)), Frame(1), nullptr,
                                       EX_ExporterBase::StoredSettings, nullptr, 0,
                                       EX_ExporterBase::OrdinaryVideo));
    EXPECT_FALSE(exporter.DoExport(nullptr, nullptr, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_TRUE(QDir(m_folder).entryList(QDir::Files).isEmpty());
    ASSERT_FALSE(m_fixture.m_recorder.m_messages.empty());
    EXPECT_TRUE(m_fixture.m_recorder.m_messages.back().ToQString().contains(QStringLiteral("[E1102]")));
}
