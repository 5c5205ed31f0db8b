// What the user sees of the start page beside a served web message, the about box and the six pages of the
// preferences, drawn by the whole program on the test's own X server with DejaVu fonts only, compared with
// checked-in reference images within a small tolerance; and the export dialogs and their lists as the X
// server first shows them beside a window manager. Regenerate the references after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest
//   --gtest_filter='DialogScreenshotsApp.*:DialogFirstPictures.*'
#include "AppTestSupport.h"
#include "HttpsTestServer.h"
#include "PR_Preferences.h"
#include "SU_AboutDlg.h"
#include "UI_OKCancelButtons.h"
#include "WM_MessageLoader.h"
#include "WM_MessageProvider.h"
#include "WM_WebMessageWidgets.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace dialog_screenshots_app_test
{

using namespace app_test;
using HttpsTestServer::Reply;
using HttpsTestServer::Server;

namespace
{
char const* const kOnDisplay = "ZVS_DIALOG_SHOTS_ON_DISPLAY";
char const* const kFirstPicturesOnDisplay = "ZVS_DIALOG_FIRST_PICTURES_ON_DISPLAY";
// A pixel differs when one of its channels moves by more than this; at most this share of pixels may differ.
constexpr int kChannelTolerance = 24;
constexpr double kMaxDifferingShare = 0.005;

// A served picture with something to see in it: two bands and a frame.
QByteArray Picture()
{
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(240, 200, 40));
    for (int x = 0; x < image.width(); ++x)
    {
        image.setPixel(x, 0, qRgb(0, 0, 0));
        image.setPixel(x, image.height() - 1, qRgb(0, 0, 0));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray Document(int id, QString const& host)
{
    return "<?xml version=\"1.0\"?>\n<reply><result>1</result><item><id>" + QByteArray::number(id) +
           "</id><source>https://" + host.toUtf8() + "/p/" + QByteArray::number(id) +
           ".png</source><map><area shape=\"rect\" href=\"https://example.org/\" "
           "alt=\"More\">0,0,159,119</area></map></item></reply>\n";
}

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

// Only the DejaVu fonts, whatever the machine has installed, and every family asked for resolved to
// DejaVu Sans: the program asks for "Arial" and "Arial Narrow" by name.
QString WriteDejaVuOnlyFontConfig(QString const& folder)
{
    QString const path = QDir(folder).filePath(QStringLiteral("fonts.conf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
               "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n  <cachedir>" +
               QDir(folder).filePath(QStringLiteral("font-cache")).toUtf8() +
               "</cachedir>\n"
               "  <match target=\"pattern\"><edit name=\"family\" mode=\"prepend\" binding=\"strong\">"
               "<string>DejaVu Sans</string></edit></match>\n</fontconfig>\n");
    return path;
}

// Sets one environment variable while it lives.
class ScopedVariable
{
public:
    ScopedVariable(char const* name, QByteArray const& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    ScopedVariable(ScopedVariable const&) = delete;
    ScopedVariable& operator=(ScopedVariable const&) = delete;

private:
    char const* m_name;
    bool m_had;
    QByteArray m_previous;
};

void ExpectLooksLike(QImage const& shot, std::string const& name)
{
    ASSERT_FALSE(shot.isNull()) << name;
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromStdString(name);
    QImage const actual = shot.convertToFormat(QImage::Format_RGB32);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(actual.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(actual.size(), expected.size()) << name;
    long differing = 0;
    QImage difference(actual.size(), QImage::Format_RGB32);
    difference.fill(Qt::white);
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > kChannelTolerance ||
                std::abs(qGreen(a) - qGreen(e)) > kChannelTolerance ||
                std::abs(qBlue(a) - qBlue(e)) > kChannelTolerance)
            {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    auto const allowed = static_cast<long>(kMaxDifferingShare * actual.width() * actual.height());
    if (differing > allowed)
    {
        QString const base = QDir::current().filePath(QString::fromStdString(name));
        actual.save(base + QStringLiteral("-actual.png"));
        difference.save(base + QStringLiteral("-difference.png"));
    }
    EXPECT_LE(differing, allowed) << name
                                  << " differs; the picture and the difference are in the working folder";
}

// A visible dialog of that title.
QDialog* DialogTitled(QString const& title)
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(window);
            dialog && dialog->isVisible() && dialog->windowTitle() == title)
            return dialog;
    return nullptr;
}

// Shown and told by the window system that it can be seen, and left where the window manager put it (it may
// move a window once it is mapped): the moment of its first picture. Asked after every pass of the event
// loop; the place must be the same at two asks in a row.
bool Exposed(QWidget* window)
{
    static QPointer<QWidget> last;
    static QPoint lastPlace;
    if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
        return false;
    QPoint const place = window->mapToGlobal(QPoint(0, 0));
    bool const placed = last == window && lastPlace == place;
    last = window;
    lastPlace = place;
    return placed;
}

// What the X server shows where the window's content lies: its first picture, not what it would paint.
QImage OnScreen(QWidget* window)
{
    QScreen* const screen = window->screen();
    QRect const area(window->mapToGlobal(QPoint(0, 0)), window->size());
    return screen ? screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage()
                  : QImage();
}

// The share of a picture's pixels that are black or nearly: a window that has not painted shows black.
double DarkShare(QImage const& image)
{
    long dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 24)
                ++dark;
    return image.isNull() ? 1.0 : static_cast<double>(dark) / (image.width() * image.height());
}

struct Step
{
    std::function<bool()> ready;
    std::function<void()> act;
};

void RunSteps(std::shared_ptr<std::vector<Step>> const& steps, std::size_t next = 0)
{
    if (next >= steps->size())
        return;
    When((*steps)[next].ready,
         [steps, next]
         {
             (*steps)[next].act();
             RunSteps(steps, next + 1);
         });
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}
} // namespace

TEST(DialogScreenshotsAppOnTheDisplay, TheStartPageTheAboutBoxAndThePreferencePagesLookAsTheReferences)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    HeldPort held;
    quint16 const port = held.Port();
    ASSERT_NE(port, 0);
    QString const host = QStringLiteral("127.0.0.1:%1").arg(port);
    sandbox.SetPreference(QStringLiteral("WebMessages"), QStringLiteral("server"), host);

    std::map<std::string, QImage> shots;
    // How far the run came, for the message when it stops early.
    std::string stage = "waiting for the start page and its message";
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(90000, &application, [] { QCoreApplication::exit(99); });
            // No button under the pointer lights up.
            QCursor::setPos(0, 0);
            auto* const server = new Server;
            server->setParent(&application);
            ASSERT_TRUE(server->Listen(port));
            held.Release();
            Server::TrustCertificate();
            // Both contexts are served: a failed request would close the connection for the whole run.
            int id = 201;
            for (QString const& reqArg : {QStringLiteral("startpage"), QStringLiteral("quit")})
            {
                QString const target = WM_MessageLoader::BuildRequestPath(
                    *WM_MessageProvider::config(), *WM_MessageProvider::appContext(), reqArg);
                server->Serve(target, Reply{200, Document(id, host)});
                server->Serve(QStringLiteral("/p/%1.png").arg(id), Reply{200, Picture()});
                ++id;
            }
            // The names in the about box are the user's own; these stand for them.
            PR_Preferences* const preferences = PR_Preferences::GetInstance();
            preferences->m_templateAuthorName = UT_String("Dana Example");
            preferences->m_templateCopyright = UT_String("Example Studio");

            auto const preferencesShown = []
            {
                auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                return dialog && dialog->findChild<QTabWidget*>(QStringLiteral("m_tabWidget")) ? dialog
                                                                                               : nullptr;
            };
            When(
                []
                { return StartPage() && StartPage()->messageWidget()->message().info().uniqueID() == 201; },
                [&, preferencesShown]
                {
                    stage = "waiting for the about box";
                    StartPage()->repaint();
                    shots["start_page_with_message.png"] = StartPage()->grab().toImage();
                    When(
                        []
                        { return qobject_cast<SU_AboutDlg*>(QApplication::activeModalWidget()) != nullptr; },
                        [&, preferencesShown]
                        {
                            stage = "waiting for the preferences";
                            auto* const about = qobject_cast<SU_AboutDlg*>(QApplication::activeModalWidget());
                            shots["about_box.png"] = SettledGrab(about);
                            about->reject();
                            When(preferencesShown,
                                 [&, preferencesShown]
                                 {
                                     stage = "waiting for the preferences to close";
                                     QDialog* const dialog = preferencesShown();
                                     auto* const tabs =
                                         dialog->findChild<QTabWidget*>(QStringLiteral("m_tabWidget"));
                                     for (int page = 0; page < tabs->count(); ++page)
                                     {
                                         tabs->setCurrentIndex(page);
                                         // The shortcuts page shows a category that other work seldom adds
                                         // to, chosen as the user chooses it.
                                         if (auto* const categories =
                                                 tabs->widget(page)->findChild<QComboBox*>(
                                                     QStringLiteral("m_categoryComboBox")))
                                         {
                                             categories->setCurrentIndex(
                                                 categories->findText(QStringLiteral("Help")));
                                             emit categories->textActivated(categories->currentText());
                                         }
                                         shots["preferences_" +
                                               tabs->widget(page)->objectName().toStdString() + ".png"] =
                                             SettledGrab(dialog);
                                     }
                                     dialog
                                         ->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"))
                                         ->getCancelButton()
                                         ->click();
                                     When([] { return QApplication::activeModalWidget() == nullptr; },
                                          [&]
                                          {
                                              stage = "quitting";
                                              PressQuit(application);
                                          });
                                 });
                            QTimer::singleShot(0, &application,
                                               [&application] { application.OnShowPreferences(); });
                        });
                    QTimer::singleShot(0, &application, [&application] { application.OnAppAbout(); });
                });
        });
    Server::ForgetCertificate();
    ASSERT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    ASSERT_EQ(shots.size(), 8u);
    for (auto const& [name, shot] : shots)
        ExpectLooksLike(shot, name);
}

TEST(DialogScreenshotsApp, OnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    QTemporaryDir fonts;
    ASSERT_TRUE(fonts.isValid());
    QString const config = WriteDejaVuOnlyFontConfig(fonts.path());
    ASSERT_FALSE(config.isEmpty());
    ScopedVariable const fontConfig("FONTCONFIG_FILE", config.toLocal8Bit());
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "DialogScreenshotsAppOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

// The export dialogs a user opens from Ctrl+E, each photographed from the X server the moment the window
// system shows it, before anything could paint it a second time, and a drop-down list of the two that have
// them: the export formats and the movie settings' codecs. A window shown before its first paint, or a
// list drawn over an OpenGL surface it cannot show, comes out black and differs from its reference.
TEST(DialogFirstPicturesOnTheDisplay, EachExportDialogAndListShowsItsControlsInItsFirstPicture)
{
    if (qEnvironmentVariableIsEmpty(kFirstPicturesOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    // The file the export dialog proposes, the same in every run.
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"),
                          QStringLiteral("/tmp/output"));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::map<std::string, QImage> shots;
    std::string stage = "waiting for the start page";
    QDialog* exportDialog = nullptr;
    // Photographs the window once it is exposed, under that name.
    auto const shoot = [&shots](std::string const& name, QWidget* window) { shots[name] = OnScreen(window); };
    // Opens a drop-down with a click, as the user does; its list is then the active popup.
    auto const openList = [&input](QWidget* dialog, char const* name)
    {
        auto* const list = dialog->findChild<QComboBox*>(QLatin1String(name));
        if (list)
            input.Click(Centre(list));
        return list != nullptr;
    };
    auto const listShown = [] { return Exposed(QApplication::activePopupWidget()); };
    auto const chooseFormat = [&exportDialog](QString const& format)
    {
        auto* const list = exportDialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
        int const index = list->findText(format);
        list->setCurrentIndex(index);
        emit list->activated(index);
        return index >= 0;
    };
    auto const cancel = [&input](QDialog* dialog)
    {
        if (auto* const buttons = dialog->findChild<UI_OKCancelButtons*>())
            input.Click(Centre(buttons->getCancelButton()));
        else
            input.Tap(Qt::Key_Escape);
    };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(90000, &application, [] { QCoreApplication::exit(99); });
            QCursor::setPos(0, 0);
            auto const steps = std::make_shared<std::vector<Step>>(std::vector<Step>{
                {[] { return StartPage() && StartPage()->isActiveWindow(); },
                 [&] { input.Tap(Qt::Key_Return); }},
                {[&] { return application.GetWorkingDoc() && application.GetMainWindow()->isVisible(); },
                 [&] { application.GetMainWindow()->activateWindow(); }},
                {[&] { return application.GetMainWindow()->isActiveWindow(); },
                 [&]
                 {
                     stage = "Ctrl+E";
                     input.Tap(Qt::Key_E, Qt::ControlModifier);
                 }},
                {[] { return Exposed(DialogTitled(QStringLiteral("Export"))); },
                 [&]
                 {
                     stage = "export dialog";
                     exportDialog = DialogTitled(QStringLiteral("Export"));
                     shoot("first_picture_export.png", exportDialog);
                     ASSERT_TRUE(openList(exportDialog, "exportFormat"));
                 }},
                {listShown,
                 [&]
                 {
                     stage = "export formats";
                     shoot("first_picture_export_formats.png", QApplication::activePopupWidget());
                     input.Tap(Qt::Key_Escape);
                 }},
                {[&] { return !QApplication::activePopupWidget() && exportDialog->isActiveWindow(); },
                 [&]
                 {
                     ASSERT_TRUE(chooseFormat(QStringLiteral("Flash Movie")));
                     input.Click(Centre(exportDialog->findChild<QPushButton*>(QStringLiteral("customize"))));
                 }},
                {[] { return Exposed(DialogTitled(QStringLiteral("Flash Settings"))); },
                 [&]
                 {
                     stage = "Flash settings";
                     QDialog* const settings = DialogTitled(QStringLiteral("Flash Settings"));
                     shoot("first_picture_flash_settings.png", settings);
                     cancel(settings);
                 }},
                {[&] { return !DialogTitled(QStringLiteral("Flash Settings")) && Exposed(exportDialog); },
                 [&]
                 {
                     stage = "post-export operations";
                     QPushButton* const operations =
                         exportDialog->findChild<QPushButton*>(QStringLiteral("postExportOps"));
                     ASSERT_NE(operations, nullptr);
                     ASSERT_TRUE(operations->isEnabled()) << "Flash movies offer operations after the export";
                     input.Click(Centre(operations));
                 }},
                {[] { return Exposed(DialogTitled(QStringLiteral("Post-Export Operations"))); },
                 [&]
                 {
                     shoot("first_picture_post_export_operations.png",
                           DialogTitled(QStringLiteral("Post-Export Operations")));
                     cancel(DialogTitled(QStringLiteral("Post-Export Operations")));
                 }},
                {[&]
                 { return !DialogTitled(QStringLiteral("Post-Export Operations")) && Exposed(exportDialog); },
                 [&]
                 {
                     stage = "movie settings";
                     ASSERT_TRUE(chooseFormat(QStringLiteral("QuickTime Movie")));
                     input.Click(Centre(exportDialog->findChild<QPushButton*>(QStringLiteral("customize"))));
                 }},
                {[] { return Exposed(DialogTitled(QStringLiteral("Movie Settings"))); },
                 [&]
                 {
                     QDialog* const settings = DialogTitled(QStringLiteral("Movie Settings"));
                     shoot("first_picture_movie_settings.png", settings);
                     ASSERT_TRUE(openList(settings, "codec"));
                 }},
                {listShown,
                 [&]
                 {
                     stage = "movie settings list";
                     shoot("first_picture_movie_settings_codecs.png", QApplication::activePopupWidget());
                     input.Tap(Qt::Key_Escape);
                 }},
                {[] { return !QApplication::activePopupWidget(); },
                 [&] { cancel(DialogTitled(QStringLiteral("Movie Settings"))); }},
                {[&] { return !DialogTitled(QStringLiteral("Movie Settings")) && Exposed(exportDialog); },
                 [&]
                 {
                     stage = "quitting";
                     cancel(exportDialog);
                 }},
                {[] { return !DialogTitled(QStringLiteral("Export")); },
                 [&]
                 {
                     AnswerSaveQuestion();
                     PressQuit(application);
                 }},
            });
            RunSteps(steps);
        });
    ASSERT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    ASSERT_EQ(shots.size(), 6u) << stage;
    for (auto const& [name, shot] : shots)
    {
        EXPECT_LT(DarkShare(shot), 0.2) << name << " is black: it was shown before it painted";
        ExpectLooksLike(shot, name);
    }
}

TEST(DialogFirstPictures, OnTheDisplayWithAWindowManager)
{
    if (!qEnvironmentVariableIsEmpty(kFirstPicturesOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    QTemporaryDir fonts;
    ASSERT_TRUE(fonts.isValid());
    QString const config = WriteDejaVuOnlyFontConfig(fonts.path());
    ASSERT_FALSE(config.isEmpty());
    ScopedVariable const fontConfig("FONTCONFIG_FILE", config.toLocal8Bit());
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kFirstPicturesOnDisplay, "DialogFirstPicturesOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("[  SKIPPED ]"), std::string::npos) << run.output;
}

} // namespace dialog_screenshots_app_test
