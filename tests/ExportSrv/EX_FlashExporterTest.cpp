// The Flash exporter: its options in the preferences, the settings window it fills and reads back, the size
// report's lines, and real SWF files with their page.

#include "EX_FlashExporter.h"

#include "EX_FlashSettingsDialogIntrf.h"
#include "ExportTestSupport.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "FL_SizeReporter.h"
#include "PR_Preferences.h"
#include "UT_Progress.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace flash_exporter_test
{
namespace
{
UT_String const kExport("Export");

int Pref(char const* key)
{
    return PR_Preferences::LoadUserPref(kExport, UT_String(key), -1000);
}

// A settings window that records what it is asked, in order, and answers with its own values.
class RecordingFlashDialog : public EX_FlashSettingsDialogIntrf
{
public:
    int Exec() override
    {
        m_calls.push_back("Exec");
        return m_result;
    }
    int Result() const override { return m_result; }
    void Show() override {}
    void Hide() override {}
    bool IsVisible() const override { return false; }
    void SetJpegQuality(int q) override { Note("SetJpegQuality", q); }
    void SetProtectMovie(bool b) override { Note("SetProtectMovie", b); }
    void SetExportClip(bool b) override { Note("SetExportClip", b); }
    void SetExportPalette(bool b) override { Note("SetExportPalette", b); }
    void SetKompress(bool b) override { Note("SetKompress", b); }
    void SetIncludePreloader(bool b) override { Note("SetIncludePreloader", b); }
    int GetJpegQuality() const override { return Got("GetJpegQuality", 55); }
    bool GetProtectMovie() const override { return Got("GetProtectMovie", 1); }
    bool GetExportClip() const override { return Got("GetExportClip", 0); }
    bool GetExportPalette() const override { return Got("GetExportPalette", 1); }
    bool GetKompress() const override { return Got("GetKompress", 1); }
    bool GetIncludePreloader() const override { return Got("GetIncludePreloader", 0); }

    int m_result = 1;
    mutable std::vector<std::string> m_calls;

private:
    void Note(char const* name, int value)
    {
        m_calls.push_back(std::string(name) + " " + std::to_string(value));
    }
    int Got(char const* name, int value) const
    {
        m_calls.push_back(name);
        return value;
    }
};

class CancellingProgress : public UT_Progress
{
public:
    void SetRange(unsigned, unsigned, unsigned) override {}
    unsigned GetLower() const override { return 0; }
    unsigned GetUpper() const override { return 0; }
    unsigned GetStep() const override { return 0; }
    void NextStep() override {}
    bool Cancelled() const override { return true; }
    void SetPos(unsigned) override {}
    unsigned GetPos() const override { return 0; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}
};

class FlashExporterTest : public testing::Test
{
protected:
    FlashExporterTest()
    {
        m_previous = CAnimationSetObj::s_pAS;
        CAnimationSetObj::s_pAS = m_project.get();
        m_project->SettingsChanged(24, 640, 480);
        EXPECT_TRUE(export_test::AddColourLevel(m_scene, 6, 64, 48));
    }
    ~FlashExporterTest() override { CAnimationSetObj::s_pAS = m_previous; }

    bool Prepare(EX_FlashExporter& exporter, EX_ExporterBase::Settings settings, UT_Dialog* dialog = nullptr,
                 QString const& name = "walk.swf")
    {
        return exporter.PrepareExport(0, PL_FileSpec(UT_String(m_fixture.Path(name))),
                                      export_test::WholeScene(*m_project), nullptr, settings, dialog, 0,
                                      EX_ExporterBase::OrdinaryVideo);
    }

    export_test::ExportFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project = scene_test::NewProject();
    CDopeSheetObj& m_scene = *m_project->GetCurrentDopeSheet();
    CAnimationSetObj* m_previous = nullptr;
};

TEST_F(FlashExporterTest, TheOptionsReadClampedAndDefaultExportsStoreTheDefaults)
{
    EX_FlashExporter exporter;
    std::vector<EX_ExporterBase::FormatInfo> formats;
    exporter.GetFormatsInfo(formats);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].formatId, 0u);
    EXPECT_EQ(formats[0].displayName, UT_String("Flash Movie"));
    EXPECT_EQ(formats[0].fileExtension, UT_String("swf"));
    EXPECT_TRUE(formats[0].listed && formats[0].hasSettingsWindow && formats[0].launchable);
    EXPECT_EQ(exporter.GetSpportedPostExportOperations(), 0);

    exporter.LoadSettings();
    EXPECT_EQ(exporter.GetJpegQuality(), 80);
    EXPECT_FALSE(exporter.GetProtectMovie() || exporter.GetExportClip() || exporter.GetExportPalette() ||
                 exporter.GetCompression() || exporter.GetIncludePreloader());
    for (auto [stored, read] : {std::pair{150, 100}, std::pair{-5, 0}, std::pair{42, 42}})
    {
        PR_Preferences::StoreUserPref(kExport, UT_String("FlashJpegQuality"), stored);
        exporter.LoadSettings();
        EXPECT_EQ(exporter.GetJpegQuality(), read) << stored;
    }

    // Stored settings leave the preferences as they are; default settings write the defaults.
    PR_Preferences::StoreUserPref(kExport, UT_String("FlashProtectMovie"), 7);
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::StoredSettings));
    EXPECT_TRUE(exporter.GetProtectMovie());
    EXPECT_EQ(Pref("FlashJpegQuality"), 42);
    EXPECT_EQ(Pref("FlashProtectMovie"), 7);
    EXPECT_EQ(Pref("FlashClip"), -1000);
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::DefaultSettings));
    EXPECT_EQ(Pref("FlashJpegQuality"), 80);
    for (char const* key :
         {"FlashProtectMovie", "FlashClip", "FlashPalette", "FlashCompression", "IncludePreloader"})
        EXPECT_EQ(Pref(key), 0) << key;
}

TEST_F(FlashExporterTest, TheSettingsWindowIsFilledRunAndReadInOrderAndCancellingKeepsEverything)
{
    PR_Preferences::StoreUserPref(kExport, UT_String("FlashJpegQuality"), 70);
    PR_Preferences::StoreUserPref(kExport, UT_String("FlashClip"), 1);
    RecordingFlashDialog cancelled;
    cancelled.m_result = 0;
    EX_FlashExporter exporter;
    EXPECT_FALSE(Prepare(exporter, EX_ExporterBase::CustomSettings, &cancelled));
    std::vector<std::string> const filled = {"SetJpegQuality 70",
                                             "SetProtectMovie 0",
                                             "SetExportClip 1",
                                             "SetExportPalette 0",
                                             "SetKompress 0",
                                             "SetIncludePreloader 0",
                                             "Exec"};
    EXPECT_EQ(cancelled.m_calls, filled);
    EXPECT_EQ(Pref("FlashJpegQuality"), 70);
    EXPECT_EQ(Pref("FlashProtectMovie"), -1000);

    RecordingFlashDialog accepted;
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::CustomSettings, &accepted));
    std::vector<std::string> expected = filled;
    for (char const* get : {"GetJpegQuality", "GetProtectMovie", "GetExportClip", "GetExportPalette",
                            "GetKompress", "GetIncludePreloader"})
        expected.push_back(get);
    EXPECT_EQ(accepted.m_calls, expected);
    EXPECT_EQ(Pref("FlashJpegQuality"), 55);
    EXPECT_EQ(Pref("FlashProtectMovie"), 1);
    EXPECT_EQ(Pref("FlashClip"), 0);
    EXPECT_EQ(Pref("FlashPalette"), 1);
    EXPECT_EQ(Pref("FlashCompression"), 1);
    EXPECT_EQ(Pref("IncludePreloader"), 0);
    // A window that is not a Flash settings window cancels.
    EXPECT_FALSE(Prepare(exporter, EX_ExporterBase::CustomSettings, nullptr));
}

TEST_F(FlashExporterTest, TheSizeReportCutsLongNamesIndentsByLevelAndAlignsTheSizes)
{
    FL_SizeReporter reporter;
    unsigned const top = reporter.AddItem(UT_String(std::string(40, 'n').c_str()), 0);
    unsigned const child = reporter.AddItem(UT_String("child"), top);
    unsigned const grandChild = reporter.AddItem(UT_String("leaf"), child);
    reporter.ReportBits(grandChild, 1234 * 8);
    reporter.ReportBits(0, 8 * 123456789u);
    QString const report = EX_FlashExporter::BuildSizeReport(reporter).ToQString();
    QString const header = "No Header\r\nDetailed size report:    (bytes)\r\n";
    ASSERT_TRUE(report.startsWith(header)) << report.toStdString();
    QStringList const lines = report.mid(header.size()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    // "Other" first: a ten-character size gets no padding.
    EXPECT_EQ(lines[0], "Other\t123456789");
    EXPECT_EQ(lines[1], QString(32, 'n') + "...\t" + QString("  ").repeated(5) + "1234");
    EXPECT_EQ(lines[2], "    child\t" + QString("  ").repeated(5) + "1234");
    EXPECT_EQ(lines[3], "        leaf\t" + QString("  ").repeated(5) + "1234");
}

TEST_F(FlashExporterTest, AnExportWritesTheMovieItsPageAndTheSizeReportUnlessCompressed)
{
    EX_FlashExporter exporter;
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::DefaultSettings));
    UT_String report;
    ASSERT_TRUE(exporter.DoExport(nullptr, &report, 0, EX_ExporterBase::OrdinaryVideo));
    QFile movie(m_fixture.Path("walk.swf"));
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_TRUE(movie.read(3) == "FWS");
    EXPECT_TRUE(report.ToQString().contains("Detailed size report:    (bytes)"))
        << report.ToQString().toStdString();
    QString const page = m_fixture.Path("walk.html");
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_EQ(export_test::XmlLint(page).toStdString(), "");
    EXPECT_TRUE(m_fixture.Messages().empty());

    PR_Preferences::StoreUserPref(kExport, UT_String("FlashCompression"), 1);
    PR_Preferences::StoreUserPref(kExport, UT_String("exportHTML"), 0);
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::StoredSettings, nullptr, "packed.swf"));
    UT_String compressedReport;
    ASSERT_TRUE(exporter.DoExport(nullptr, &compressedReport, 0, EX_ExporterBase::OrdinaryVideo));
    QFile packed(m_fixture.Path("packed.swf"));
    ASSERT_TRUE(packed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(packed.read(3) == "CWS");
    EXPECT_TRUE(compressedReport.empty());
    EXPECT_FALSE(QFile::exists(m_fixture.Path("packed.html")));
}

TEST_F(FlashExporterTest, AMovieThatCannotBeWrittenIsReportedAndGetsNoPage)
{
    // A folder stands where the movie would go.
    ASSERT_TRUE(QDir().mkpath(m_fixture.Path("walk.swf")));
    EX_FlashExporter exporter;
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::DefaultSettings));
    UT_String report;
    EXPECT_FALSE(exporter.DoExport(nullptr, &report, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.html")));
    EXPECT_TRUE(report.empty());
    ASSERT_EQ(m_fixture.Messages().size(), 1u);
    EXPECT_EQ(m_fixture.Messages()[0].utf8(),
              QString("Unable to save file %1.\n[E1048]").arg(m_fixture.Path("walk.swf")).toStdString());
}

TEST_F(FlashExporterTest, ACancelledExportWritesNothing)
{
    EX_FlashExporter exporter;
    ASSERT_TRUE(Prepare(exporter, EX_ExporterBase::DefaultSettings));
    CancellingProgress progress;
    UT_String report;
    EXPECT_FALSE(exporter.DoExport(&progress, &report, 0, EX_ExporterBase::OrdinaryVideo));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.swf")));
    EXPECT_FALSE(QFile::exists(m_fixture.Path("walk.html")));
    EXPECT_TRUE(report.empty());
}

} // namespace
} // namespace flash_exporter_test
