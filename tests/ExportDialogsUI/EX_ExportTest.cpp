// The export driver over the real export dialog and an exporter that writes files of a chosen length: the
// limits of the two video sites, nothing to export, the question before replacing a file (declining shows the
// dialog again with its choices), failures of the exporter, and the Flash exporter's completion message.
#include "EX_Export.h"

#include "EX_ExportDialog.h"
#include "EX_FlashExporter.h"
#include "ExportTestSupport.h"
#include "UI_OKCancelButtons.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace ex_export_test
{
using namespace export_test;

namespace
{
TEST(EX_ExportLimits, TheVideoSitesLimitsAndTheirMessages)
{
    struct Case
    {
        int frames;
        unsigned fps;
        std::uint32_t size;
        char const* expected; // empty: the movie may be sent
    };
    char const* const tooShort =
        "Your movie is too short for YouTube. The minimum is 5 seconds long.  Your movie is "
        "5 seconds long.\n[E1084]";
    char const* const tooLong =
        "Your movie is too long for YouTube. The limit is 10 minutes long.  Your movie is 10 "
        "min, 0 s long.\n[E1083]";
    char const* const tooLarge =
        "Your movie file is too large for YouTube. The limit is 1GB in size.  Your movie is "
        "currently 1073 MB.\n[E1082]";
    for (Case const& c :
         {Case{119, 24, 1000, tooShort}, Case{120, 24, 1000, ""}, Case{14401, 24, 1000, tooLong},
          Case{14400, 24, 1000, ""}, Case{240, 24, 1073741824u, ""}, Case{240, 24, 1073741825u, tooLarge},
          Case{14401, 24, 1073741825u, tooLarge}})
        EXPECT_EQ(EX_Export::CheckYouTube(c.frames, c.fps, c.size).ToQString(), QString::fromUtf8(c.expected))
            << c.frames << " frames, " << c.size << " bytes";

    auto shortFor = [](int minimum, int frames, char const* code)
    {
        return QStringLiteral(
                   "Your movie is too short. At this frame rate it has to be at least %1 frames long.  "
                   "Your movie is %2 frames long.\n[%3]")
            .arg(minimum)
            .arg(frames)
            .arg(QLatin1String(code));
    };
    struct FacebookCase
    {
        int frames;
        unsigned fps;
        QString expected;
    };
    for (FacebookCase const& c :
         {FacebookCase{47, 12, shortFor(48, 47, "E1087")}, FacebookCase{48, 12, QString()},
          FacebookCase{49, 5, shortFor(10, 49, "E1085")}, FacebookCase{50, 5, QString()},
          FacebookCase{35, 6, shortFor(36, 35, "E1086")}, FacebookCase{66, 11, QString()},
          FacebookCase{47, 24, shortFor(48, 47, "E1087")}, FacebookCase{48, 24, QString()},
          FacebookCase{1, 0, QString()}})
        EXPECT_EQ(EX_Export::CheckFacebook(c.frames, c.fps).ToQString(), c.expected)
            << c.frames << " frames at " << c.fps;
}

// The program's side for the driver: the test's exporters and the real dialog, which the test can reach.
class TestApplication : public EX_Export::Application
{
public:
    explicit TestApplication(ExportFixture& fixture) : m_fixture(fixture) { EX_Export::SetApplication(this); }
    ~TestApplication() override { EX_Export::SetApplication(nullptr); }
    void GetExporterList(EX_Export::ExporterList& list) override
    {
        list.clear();
        for (auto const& exporter : m_exporters)
            list.emplace_back(exporter);
    }
    EX_ExportDialogInterface* CreateExportDialog(EX_Export::ExporterList const& list,
                                                 CAnimationSetObj* project, QWidget*) override
    {
        m_dialog = new EX_ExportDialog(list, project, nullptr, m_fixture.m_playback.get());
        ++m_dialogs;
        return m_dialog;
    }

    ExportFixture& m_fixture;
    std::vector<UT_SharedPtr<EX_ExporterBase>> m_exporters;
    EX_ExportDialog* m_dialog = nullptr;
    int m_dialogs = 0;
};

class ExportDriverTest : public testing::Test, public ExportFixture
{
protected:
    ExportDriverTest() : m_application(*this) { m_application.m_exporters.emplace_back(m_exporter); }
    void Choose(QString const& format, QString const& file)
    {
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("UserPath"), UT_String(file));
        PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("Format"), UT_String(format));
    }
    // Presses OK in the shown export dialog as soon as it is up, `times` times in a row.
    void AcceptWhenShown(int times = 1)
    {
        auto* const timer = new QTimer(&m_guard);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, timer,
                         [this, timer, times]() mutable
                         {
                             EX_ExportDialog* const dialog = m_application.m_dialog;
                             if (!dialog || !dialog->GetDialog() || !dialog->GetDialog()->isVisible() ||
                                 dialog->GetResult() != 3)
                                 return;
                             m_shownChoices.push_back(
                                 dialog->GetDialog()
                                     ->findChild<QComboBox*>(QStringLiteral("exportFormat"))
                                     ->currentText());
                             dialog->GetDialog()
                                 ->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                                 ->getOKButton()
                                 ->click();
                             if (--times == 0)
                                 timer->stop();
                         });
        timer->start();
    }
    void Run()
    {
        // However the run goes, it ends: a dialog still open after the time-out is cancelled.
        QTimer::singleShot(20000, &m_guard,
                           [this]
                           {
                               m_timedOut = true;
                               if (m_application.m_dialog)
                               {
                                   m_application.m_dialog->SetResult(0);
                                   m_application.m_dialog->Hide();
                               }
                           });
        EX_Export::DoUserExport(m_project.get(), nullptr, m_file, m_launchPlayer, m_report, nullptr, m_web);
        m_application.m_dialog = nullptr;
        EXPECT_FALSE(m_timedOut);
    }

    QObject m_guard;
    TestApplication m_application;
    LengthExporter* m_exporterPtr = new LengthExporter;
    UT_SharedPtr<EX_ExporterBase> m_exporter{m_exporterPtr};
    PL_FileSpec m_file;
    bool m_launchPlayer = true;
    UT_String m_report;
    EX_WebExporter* m_web = nullptr;
    bool m_timedOut = false;
    std::vector<QString> m_shownChoices;
};

TEST_F(ExportDriverTest, AMovieIsWrittenWithTheChoicesOfTheDialog)
{
    Expose(48, 24, 480);
    Choose(QStringLiteral("Test Movie"), Path(QStringLiteral("walk.mov")));
    AcceptWhenShown();
    Run();
    ASSERT_EQ(m_exporterPtr->m_prepared.size(), 1u);
    EXPECT_EQ(m_exporterPtr->m_prepared[0].format, kMovie);
    EXPECT_EQ(m_exporterPtr->m_prepared[0].frames, 48);
    // The settings window of the Flash exporter goes to every exporter; this one ignores it.
    EXPECT_TRUE(m_exporterPtr->m_prepared[0].hadDialog);
    EXPECT_EQ(m_exporterPtr->m_exports, 1);
    // Images are reported by lines: the camera's height for each frame.
    EXPECT_EQ(m_exporterPtr->m_progressUpper, 480u * 48u);
    EXPECT_EQ(m_file.GetFilePath().ToQString(), Path(QStringLiteral("walk.mov")));
    EXPECT_TRUE(QFileInfo::exists(Path(QStringLiteral("walk.mov"))));
    EXPECT_TRUE(m_launchPlayer);
    EXPECT_EQ(m_report, UT_String("written"));
    EXPECT_EQ(m_web, nullptr);
    EXPECT_TRUE(m_messages.m_messages.empty());
}

TEST_F(ExportDriverTest, NoFrameToExportIsSaidAndNothingIsPrepared)
{
    Choose(QStringLiteral("Test Movie"), Path(QStringLiteral("empty.mov")));
    AcceptWhenShown();
    Run();
    ASSERT_EQ(m_messages.m_messages.size(), 1u);
    EXPECT_EQ(m_messages.m_messages[0].type, UT_MessageHandler::eInfo);
    EXPECT_EQ(m_messages.m_messages[0].text, QStringLiteral("No frame to export.\n[E1081]"));
    EXPECT_TRUE(m_exporterPtr->m_prepared.empty());
    EXPECT_FALSE(m_launchPlayer);
}

TEST_F(ExportDriverTest, DecliningToReplaceShowsTheDialogAgainWithItsChoicesAndYesReplaces)
{
    Expose(30);
    QString const path = Path(QStringLiteral("walk.avi"));
    {
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("the earlier movie");
    }
    Choose(QStringLiteral("Test AVI"), path);
    m_exporterPtr->m_length = 4096;
    m_messages.m_answers = {0, 1};
    AcceptWhenShown(2);
    Run();
    ASSERT_EQ(m_messages.m_messages.size(), 2u);
    for (ScriptedMessages::Message const& question : m_messages.m_messages)
    {
        EXPECT_EQ(question.type, UT_MessageHandler::eInfo);
        EXPECT_EQ(question.title, QStringLiteral("Save As"));
        EXPECT_EQ(question.text, QStringLiteral("walk.avi already exists.  Do you want to replace it?"));
    }
    // One dialog, shown twice with the same choice; one export, after the Yes.
    EXPECT_EQ(m_application.m_dialogs, 1);
    EXPECT_EQ(m_shownChoices, (std::vector<QString>{QStringLiteral("Test AVI"), QStringLiteral("Test AVI")}));
    EXPECT_EQ(m_exporterPtr->m_prepared.size(), 1u);
    EXPECT_EQ(QFileInfo(path).size(), 4096);
}

TEST_F(ExportDriverTest, CancellingTheDialogExportsNothing)
{
    Expose(30);
    Choose(QStringLiteral("Test Movie"), Path(QStringLiteral("walk.mov")));
    QTimer::singleShot(50, &m_guard,
                       [this]
                       {
                           m_application.m_dialog->GetDialog()
                               ->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                               ->getCancelButton()
                               ->click();
                       });
    Run();
    EXPECT_TRUE(m_exporterPtr->m_prepared.empty());
    EXPECT_FALSE(m_launchPlayer);
    EXPECT_FALSE(m_file.IsValid());
}

TEST_F(ExportDriverTest, AFailedOrBrokenExportHandsBackNoPlayerAndNoUpload)
{
    Expose(240);
    Choose(QStringLiteral("YouTube"), Path(QStringLiteral("walk.mov")));
    m_exporterPtr->m_write = false;
    AcceptWhenShown();
    Run();
    EXPECT_EQ(m_exporterPtr->m_exports, 1);
    EXPECT_FALSE(m_launchPlayer);
    EXPECT_TRUE(m_messages.m_messages.empty());

    // An exporter that throws from its export: the user gets the unknown error, nothing escapes.
    m_exporterPtr->m_write = true;
    m_exporterPtr->m_throw = true;
    m_launchPlayer = true;
    AcceptWhenShown();
    Run();
    ASSERT_EQ(m_messages.m_messages.size(), 1u);
    EXPECT_EQ(m_messages.m_messages[0].text, QStringLiteral("Unknown error.\n[E1236]"));
    EXPECT_FALSE(m_launchPlayer);
    EXPECT_EQ(m_web, nullptr);

    // A preparation that declines ends the export without a message.
    m_messages.m_messages.clear();
    m_exporterPtr->m_throw = false;
    m_exporterPtr->m_prepare = false;
    int const exports = m_exporterPtr->m_exports;
    AcceptWhenShown();
    Run();
    EXPECT_EQ(m_exporterPtr->m_exports, exports);
    EXPECT_TRUE(m_messages.m_messages.empty());
}

TEST_F(ExportDriverTest, AMovieForYouTubeIsCheckedAgainstTheSiteAfterItIsWritten)
{
    struct Case
    {
        int frames;
        qint64 bytes;
        QString warning; // empty: passes
    };
    for (Case const& c :
         {Case{119, 1000,
               QStringLiteral("Your movie is too short for YouTube. The minimum is 5 seconds long.  Your "
                              "movie is 5 seconds long.\n[E1084]")},
          Case{120, 1073741824, QString()},
          Case{120, 1073741825,
               QStringLiteral("Your movie file is too large for YouTube. The limit is 1GB in size.  "
                              "Your movie is currently 1073 MB.\n[E1082]")}})
    {
        m_project = scene_test::NewProject();
        m_playback = std::make_unique<SPO_SettingsMgr>(m_project.get());
        Expose(c.frames, 24);
        Choose(QStringLiteral("YouTube"), Path(QStringLiteral("walk%1.mov").arg(c.frames)));
        m_exporterPtr->m_length = c.bytes;
        m_messages.m_messages.clear();
        AcceptWhenShown();
        Run();
        ASSERT_FALSE(m_exporterPtr->m_prepared.empty());
        // The movie exporter is told it writes for an upload (its default codec depends on it).
        EXPECT_EQ(m_exporterPtr->m_prepared.back().postExportOperations, EX_ExporterBase::PostExportYouTube);
        EXPECT_FALSE(m_launchPlayer);
        if (c.warning.isEmpty())
            EXPECT_TRUE(m_messages.m_messages.empty()) << c.frames << " " << c.bytes;
        else
        {
            ASSERT_EQ(m_messages.m_messages.size(), 1u);
            EXPECT_EQ(m_messages.m_messages[0].type, UT_MessageHandler::eWarning);
            EXPECT_EQ(m_messages.m_messages[0].text, c.warning);
            EXPECT_EQ(m_web, nullptr);
        }
        // The file stays either way.
        EXPECT_EQ(QFileInfo(Path(QStringLiteral("walk%1.mov").arg(c.frames))).size(), c.bytes);
        QFile::remove(Path(QStringLiteral("walk%1.mov").arg(c.frames)));
        EX_Export::DeleteWebExporter(m_web);
        m_web = nullptr;
    }
}

TEST_F(ExportDriverTest, AMovieForFacebookIsCheckedForItsLengthAtTheProjectsRate)
{
    struct Case
    {
        int frames;
        int fps;
        bool passes;
    };
    for (Case const& c : {Case{47, 12, false}, Case{48, 12, true}, Case{49, 5, false}, Case{50, 5, true}})
    {
        m_project = scene_test::NewProject();
        m_playback = std::make_unique<SPO_SettingsMgr>(m_project.get());
        Expose(c.frames, c.fps);
        Choose(QStringLiteral("Facebook"), Path(QStringLiteral("walk.mov")));
        m_messages.m_messages.clear();
        AcceptWhenShown();
        Run();
        EXPECT_EQ(m_exporterPtr->m_prepared.back().postExportOperations, EX_ExporterBase::PostExportFacebook);
        EXPECT_EQ(m_messages.m_messages.empty(), c.passes)
            << c.frames << " at " << c.fps << ": "
            << (m_messages.m_messages.empty() ? std::string() : m_messages.m_messages[0].text.toStdString());
        if (!c.passes)
        {
            ASSERT_EQ(m_messages.m_messages.size(), 1u);
            EXPECT_TRUE(m_messages.m_messages[0].text.contains(
                QStringLiteral("Your movie is %1 frames long").arg(c.frames)));
        }
        QFile::remove(Path(QStringLiteral("walk.mov")));
        EX_Export::DeleteWebExporter(m_web);
        m_web = nullptr;
    }
}

TEST_F(ExportDriverTest, AFlashExportWithoutThePlayerSaysItIsComplete)
{
    Expose(6, 12, 120);
    m_application.m_exporters.clear();
    m_application.m_exporters.emplace_back(new EX_FlashExporter);
    Choose(QStringLiteral("Flash Movie"), Path(QStringLiteral("walk.swf")));
    PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("launchPlayer"), 0);
    AcceptWhenShown();
    Run();
    EXPECT_TRUE(QFileInfo(Path(QStringLiteral("walk.swf"))).size() > 0);
    ASSERT_FALSE(m_messages.m_messages.empty());
    ScriptedMessages::Message const& done = m_messages.m_messages.back();
    EXPECT_EQ(done.type, UT_MessageHandler::eInfo);
    EXPECT_EQ(done.title, QStringLiteral("Flash Export Complete"));
    EXPECT_EQ(
        done.text,
        QStringLiteral("Your export was successful.\nYou can now open the SWF file in a Flash player."));
    EXPECT_FALSE(m_launchPlayer);
}
} // namespace
} // namespace ex_export_test
