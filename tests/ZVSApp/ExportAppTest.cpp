// File > Export... as a user does it, on the test's own X server: Ctrl+E opens the export dialog over the
// product's exporters, the movie format is chosen, the player is switched off with a click and OK is clicked;
// the movie the program wrote is read back with ffprobe: the default codec, the camera's size, the project's
// rate, every frame of the scene and its whole sound. Play > Play Movie (Ctrl+Shift+Return) then shows the
// scene from a temporary movie, which is gone once the window is closed.
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "EX_ExportDialog.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundOutput.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "PR_Preferences.h"
#include "QT_Exception.h"
#include "ScopedTempRoot.h"
#include "UI_OKCancelButtons.h"
#include "UploadTestServer.h"
#include "WUI_DocumentInterface.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace export_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EXPORT";

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// A vector level exposing one drawing on the first frames, as an earlier session would have left it.
void AddWalk(CAnimationSetObj& project, CDopeSheetObj& scene, int frames)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Walk"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("1"));
    level->GetDrawing(drawing)->CreateDrawing();
    for (int frame = 0; frame < frames; ++frame)
        level->SetCellDrawingId(drawing, frame);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

QDialog* ExportDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("EX_ExportDialog"))
            return dialog;
    return nullptr;
}

bool ExportDialogGone()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("EX_ExportDialog"))
            return false;
    return true;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// The program's resources with the video sites' hosts replaced by the test's server.
QString ResourcesWithSites(QString const& folder, QString const& host)
{
    QDir const source(QStringLiteral(ZVS_SOURCE_DIR "/Resources"));
    QDir target(folder);
    target.mkpath(QStringLiteral("web"));
    for (QString const& entry : source.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("web"))
            QFile::link(source.filePath(entry), target.filePath(entry));
    QDir const web(source.filePath(QStringLiteral("web")));
    for (QString const& entry : web.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        if (entry != QLatin1String("VideoSites.xml"))
            QFile::link(web.filePath(entry), target.filePath(QStringLiteral("web/") + entry));
    QFile sites(target.filePath(QStringLiteral("web/VideoSites.xml")));
    if (!sites.open(QIODevice::WriteOnly))
        return QString();
    QByteArray const h = host.toLatin1();
    sites.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<videoSites>\n  <youTube dataHost=\"" + h +
                "\" loginHost=\"" + h + "\" uploadHost=\"" + h +
                "\" developerKey=\"test-developer-key\"/>\n  <facebook restHost=\"" + h + "\" videoHost=\"" +
                h + "\" webHost=\"" + h +
                "\" apiKey=\"0123456789abcdef0123456789abcdef\" "
                "secret=\"fedcba9876543210fedcba9876543210\"/>\n</videoSites>\n");
    return folder;
}

// The movie of a multipart upload body: the part after the one with the Atom entry.
QByteArray MoviePart(QByteArray const& body)
{
    QByteArray const boundary = "--99a3299";
    int const second = body.indexOf(boundary, boundary.size());
    if (second < 0)
        return QByteArray();
    int const start = body.indexOf("\n\n", second);
    int const end = body.lastIndexOf("\n" + boundary + "--");
    if (start < 0 || end < start)
        return QByteArray();
    return body.mid(start + 2, end - start - 2);
}

// One value of ffprobe's answer for the first video stream, as "key=value" lines.
QString Probe(QString const& file, QString const& entries, bool countFrames = false)
{
    QStringList arguments{QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-select_streams"),
                          QStringLiteral("v:0"),
                          QStringLiteral("-show_entries"),
                          QStringLiteral("stream=") + entries,
                          QStringLiteral("-of"),
                          QStringLiteral("default=noprint_wrappers=1")};
    if (countFrames)
        arguments.prepend(QStringLiteral("-count_frames"));
    arguments << file;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), arguments);
    if (!probe.waitForFinished(60000))
        return QStringLiteral("ffprobe did not finish");
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// One entry of ffprobe's answer for the stream `stream` ("a:0"), as "key=value" lines.
QString ProbeStream(QString const& file, QString const& stream, QString const& entries)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream,
                 QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                 QStringLiteral("default=noprint_wrappers=1"), file});
    if (!probe.waitForFinished(60000))
        return QStringLiteral("ffprobe did not finish");
    return QString::fromUtf8(probe.readAllStandardOutput()).trimmed();
}

// Two seconds of a stereo 440 Hz tone at 44100 Hz, 16 bits, made by sox.
bool WriteTone(QString const& path)
{
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-b"),
               QStringLiteral("16"), QStringLiteral("-c"), QStringLiteral("2"), path, QStringLiteral("synth"),
               QStringLiteral("2.0"), QStringLiteral("sine"), QStringLiteral("440")});
    return sox.waitForFinished(30000) && sox.exitCode() == 0;
}

// The movie files in the program's private temporary folder.
QStringList TemporaryMovies()
{
    PL_FileSpec probe;
    if (probe.InitTempFile() != 0)
        return {QStringLiteral("no temporary folder")};
    QString const folder = QFileInfo(probe.GetFilePath().ToQString()).absolutePath();
    probe.Delete();
    QStringList movies;
    QDirIterator it(folder, {QStringLiteral("*.mov")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        movies << it.next();
    return movies;
}

QDialog* PlaybackWindow()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() &&
            dialog->findChild<MMX_QuickTimeWnd*>(QStringLiteral("m_quickTimeView")))
            return dialog;
    return nullptr;
}

// A pixel differs when one of its channels moves by more than this; at most this share of pixels may differ.
void ExpectLooksLike(QImage const& shot, QString const& name)
{
    ASSERT_FALSE(shot.isNull()) << name.toStdString();
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + name;
    QImage const actual = shot.convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(actual.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(actual.size(), expected.size()) << name.toStdString();
    long const differing = DifferingPixels(actual, expected, 24);
    if (differing > actual.width() * actual.height() / 200)
        actual.save(QDir::current().filePath(name + QStringLiteral("-actual.png")));
    EXPECT_LE(differing, actual.width() * actual.height() / 200) << name.toStdString();
}
} // namespace

TEST(ExportOnTheDisplay, TheExportCommandWritesTheMovieChosenInItsDialog)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.mov");
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"), movie);
    QString const tone = sandbox.Folder() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(WriteTone(tone));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    // No sound device here: the playback window plays without sound.
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(QT_Exception::kNilPointer); });
    QStringList playedMovies;
    QStringList moviesAfterClosing;
    QImage firstImage;

    std::string progress;
    int width = 0;
    int height = 0;
    QStringList formats;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(150000, &application, [&application] { PressQuit(application); });
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     progress += "project; ";
                     CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                     CDopeSheetObj& scene = *CurrentScene(application);
                     AddWalk(project, scene, 48);
                     // Two seconds of sound beside the two seconds of pictures, and a coloured scene for the
                     // playback window to show.
                     AS_SoundLevel* const sound =
                         AS_SoundLevel::BuildLevel(UT_String("Tone"), scene.GetNextLevelId());
                     scene.AddLevel(sound, false);
                     AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                     order->ChangeParent(order->GetIdxFromLevelId(sound->GetLevelId()), -1);
                     if (sound->Import(PL_FileSpec(UT_String(tone)), 0) <= 0)
                         progress += "no sound; ";
                     scene.SetBackgroundColor(VS_RGBA(40, 120, 200, 255));
                     project.SettingsChanged(24, 640, 480);
                     width = project.GetCameraWidth();
                     height = project.GetCameraHeight();
                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     When([window] { return window->isActiveWindow(); },
                          [&]
                          {
                              progress += "Ctrl+E; ";
                              input.Tap(Qt::Key_E, Qt::ControlModifier);
                          });
                     When([] { return ExportDialog() != nullptr; },
                          [&]
                          {
                              progress += "dialog; ";
                              QDialog* const dialog = ExportDialog();
                              auto* const list =
                                  dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
                              for (int i = 0; i < list->count(); ++i)
                                  formats << list->itemText(i);
                              int const index = list->findText(QStringLiteral("QuickTime Movie"));
                              list->setCurrentIndex(index);
                              emit list->activated(index);
                              auto* const player =
                                  dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer"));
                              if (player->isChecked())
                                  input.Click(Centre(player));
                              When([player] { return !player->isChecked(); },
                                   [&, dialog]
                                   {
                                       progress += "OK; ";
                                       auto* const buttons = dialog->findChild<UI_OKCancelButtons*>(
                                           QStringLiteral("m_OKCancelButtons"));
                                       input.Click(Centre(buttons->getOKButton()));
                                       When(
                                           [&] {
                                               return ExportDialogGone() && QFileInfo::exists(movie) &&
                                                      QApplication::activeModalWidget() == nullptr;
                                           },
                                           [&]
                                           {
                                               progress += "written; ";
                                               QWidget* const main = application.GetMainWindow();
                                               main->activateWindow();
                                               When([main] { return main->isActiveWindow(); },
                                                    [&] {
                                                        input.Tap(Qt::Key_Return,
                                                                  Qt::ControlModifier | Qt::ShiftModifier);
                                                    });
                                               When(
                                                   []
                                                   {
                                                       QDialog* const playback = PlaybackWindow();
                                                       auto* const view =
                                                           playback
                                                               ? playback->findChild<MMX_QuickTimeInnerWnd*>()
                                                               : nullptr;
                                                       return view && view->GetMovie() &&
                                                              playback->isActiveWindow();
                                                   },
                                                   [&]
                                                   {
                                                       progress += "playing; ";
                                                       playedMovies = TemporaryMovies();
                                                       auto* const view =
                                                           PlaybackWindow()
                                                               ->findChild<MMX_QuickTimeInnerWnd*>();
                                                       view->repaint();
                                                       firstImage = view->grab().toImage();
                                                       input.Tap(Qt::Key_Escape);
                                                       When([] { return PlaybackWindow() == nullptr; },
                                                            [&]
                                                            {
                                                                progress += "closed; ";
                                                                moviesAfterClosing = TemporaryMovies();
                                                                PressQuit(application);
                                                            });
                                                   });
                                           });
                                   });
                          });
                 });
        });
    temp.reset();
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(progress, "project; Ctrl+E; dialog; OK; written; playing; closed; ") << run.err;
    EXPECT_EQ(formats.first(), QStringLiteral("Flash Movie"));
    EXPECT_TRUE(formats.contains(QStringLiteral("QuickTime Movie")));
    EXPECT_EQ(formats.mid(formats.size() - 2),
              (QStringList{QStringLiteral("YouTube"), QStringLiteral("Facebook")}));

    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(Probe(movie, QStringLiteral("codec_name,width,height,r_frame_rate,nb_read_frames"), true),
              QStringLiteral("codec_name=qtrle\nwidth=%1\nheight=%2\nr_frame_rate=24/1\nnb_read_frames=48")
                  .arg(width)
                  .arg(height));
    EXPECT_EQ(ProbeStream(movie, QStringLiteral("v:0"), QStringLiteral("stream=duration")),
              QStringLiteral("duration=2.000000"));
    // The whole sound, the last frame's included.
    EXPECT_EQ(ProbeStream(movie, QStringLiteral("a:0"),
                          QStringLiteral("stream=codec_name,sample_rate,duration_ts")),
              QStringLiteral("codec_name=pcm_s16be\nsample_rate=44100\nduration_ts=88200"));

    // The playback window played one temporary movie, deleted once the window closed.
    ASSERT_EQ(playedMovies.size(), 1) << playedMovies.join(QLatin1Char(' ')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(playedMovies.first()));
    EXPECT_TRUE(moviesAfterClosing.isEmpty()) << moviesAfterClosing.join(QLatin1Char(' ')).toStdString();
    ExpectLooksLike(firstImage, QStringLiteral("play_movie_first_image.png"));
}

TEST(ExportOnTheDisplay, AMovieForYouTubeIsWrittenCheckedAndUploaded)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.mov");
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"), movie);
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("Format"),
                          QStringLiteral("QuickTime Movie"));
    // No keyring of the user's is reached: the login is not remembered and the bus is not there.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + sandbox.Folder() + "/no-bus").toLocal8Bit());
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    std::optional<upload_test::Server> server;

    std::string progress;
    int width = 0;
    int height = 0;
    QStringList messages;
    QByteArray uploaded;
    QList<QByteArray> paths;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            server.emplace();
            if (!server->Listen())
            {
                progress += "no server; ";
                PressQuit(application);
                return;
            }
            upload_test::Server::TrustCertificate();
            sandbox.UseResources(
                ResourcesWithSites(sandbox.Folder() + QStringLiteral("/res"), server->Host()));
            server->SetHandler(
                [&](upload_test::Request const& request) -> upload_test::Reply
                {
                    paths << request.Path();
                    if (request.Path() == "/schemas/2007/categories.cat")
                        return {200,
                                "<?xml version='1.0'?><app:categories xmlns:app='http://www.w3.org/2007/app' "
                                "xmlns:atom='http://www.w3.org/2005/Atom' "
                                "xmlns:yt='http://gdata.youtube.com/schemas/2007'>"
                                "<atom:category term='Film' label='Film &amp; Animation'><yt:assignable/>"
                                "</atom:category></app:categories>"};
                    if (request.Path() == "/youtube/accounts/ClientLogin")
                        return {200, "Auth=T\nYouTubeUser=U\n"};
                    if (request.Path() == "/feeds/api/users/U/uploads")
                    {
                        uploaded = request.body;
                        return {201,
                                "<?xml version='1.0'?><entry xmlns='http://www.w3.org/2005/Atom'><id>v</id>"
                                "</entry>"};
                    }
                    return {404, "<html>Not found</html>"};
                });
            QTimer::singleShot(150000, &application, [&application] { PressQuit(application); });
            // Every message box is read and answered with its default button.
            auto* const boxes = new QTimer(&application);
            QObject::connect(boxes, &QTimer::timeout, boxes,
                             [&]
                             {
                                 auto* const box =
                                     qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 if (!box || !box->isVisible())
                                     return;
                                 messages << box->text();
                                 box->accept();
                             });
            boxes->start(50);
            When([&application] { return CurrentScene(application) != nullptr; },
                 [&]
                 {
                     progress += "project; ";
                     CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                     AddWalk(project, *CurrentScene(application), 48);
                     // A page beside the movie was asked for in an earlier export.
                     PR_Preferences::StoreUserPref(UT_String("Export"), UT_String("exportHTML"), 1);
                     // Six seconds: long enough for the site.
                     project.SettingsChanged(8, 320, 240);
                     width = project.GetCameraWidth();
                     height = project.GetCameraHeight();
                     QWidget* const window = application.GetMainWindow();
                     window->activateWindow();
                     When([window] { return window->isActiveWindow(); },
                          [&] { input.Tap(Qt::Key_E, Qt::ControlModifier); });
                     When([] { return ExportDialog() != nullptr; },
                          [&]
                          {
                              progress += "dialog; ";
                              QDialog* const dialog = ExportDialog();
                              auto* const list =
                                  dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
                              int const index = list->findText(QStringLiteral("YouTube"));
                              list->setCurrentIndex(index);
                              emit list->activated(index);
                              auto* const buttons =
                                  dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
                              input.Click(Centre(buttons->getOKButton()));
                          });
                     auto const login = []() -> QDialog*
                     {
                         for (QWidget* const widget : QApplication::topLevelWidgets())
                             if (auto* const d = qobject_cast<QDialog*>(widget);
                                 d && d->isVisible() &&
                                 d->objectName() == QLatin1String("YouTubeAuthentication"))
                                 return d;
                         return nullptr;
                     };
                     When([login] { return login() != nullptr; },
                          [&, login]
                          {
                              progress += "login; ";
                              QDialog* const form = login();
                              form->findChild<QLineEdit*>(QStringLiteral("username"))
                                  ->setText(QStringLiteral("tom"));
                              form->findChild<QLineEdit*>(QStringLiteral("password"))
                                  ->setText(QStringLiteral("pw"));
                              form->findChild<QLineEdit*>(QStringLiteral("title"))
                                  ->setText(QStringLiteral("Walk"));
                              form->findChild<QTextEdit*>(QStringLiteral("description"))
                                  ->setPlainText(QStringLiteral("A walk"));
                              form->findChild<QLineEdit*>(QStringLiteral("tags"))
                                  ->setText(QStringLiteral("walk"));
                              form->accept();
                              When([&] { return !uploaded.isEmpty() && !messages.isEmpty(); },
                                   [&]
                                   {
                                       progress += "uploaded; ";
                                       PressQuit(application);
                                   });
                          });
                 });
        });
    server.reset();
    upload_test::Server::ForgetCertificate();
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_EQ(progress, "project; dialog; login; uploaded; ") << run.err;
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Your animation has been uploaded to your YouTube account.")});
    EXPECT_EQ(paths.first(), QByteArray("/schemas/2007/categories.cat"));

    // The movie on disk and the one the site received are the same h264 movie of every frame.
    QString const received = sandbox.Folder() + QStringLiteral("/received.mov");
    {
        QFile file(received);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(MoviePart(uploaded));
    }
    QFile written(movie);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), MoviePart(uploaded));
    QString const expected =
        // The six seconds of the 48 frames at 8 frames a second, at the movie's 24 frames a second.
        QStringLiteral("codec_name=h264\nwidth=%1\nheight=%2\nnb_read_frames=144").arg(width).arg(height);
    for (QString const& file : {movie, received})
        EXPECT_EQ(Probe(file, QStringLiteral("codec_name,width,height,nb_read_frames"), true), expected)
            << file.toStdString();

    // The page asked for in an earlier export belonged to that export: none is written beside the upload.
    EXPECT_FALSE(QFileInfo::exists(sandbox.Folder() + QStringLiteral("/walk.html")));
}

TEST(ExportApp, TheExportCommandOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ExportOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 2 tests"), std::string::npos) << run.output;
}
} // namespace export_app_test
