// What the user sees: the main window on a 1440 x 900 screen at first start, and after New, compared with
// checked-in reference images within a small tolerance (ImageMagick's absolute-error count with a colour
// fuzz). Regenerate the references after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter=Screenshots.*
#include "AppTestSupport.h"
#include "CPenStyleEditorDlg.h"
#include "WUI_DocumentInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace app_test;

namespace
{
// The share of pixels that may differ, and by how much a pixel's colour may move before it counts.
constexpr double kMaxDifferingShare = 0.005;
char const* const kColourFuzz = "8%";

QString Reference(char const* name)
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(name);
}

// The screen the program runs on: one 1440 x 900 screen of the offscreen platform.
class ScreenOf1440x900
{
public:
    explicit ScreenOf1440x900(QString const& folder) : m_previous(qgetenv("QT_QPA_PLATFORM"))
    {
        QString const config = folder + QStringLiteral("/screen.json");
        QFile file(config);
        if (file.open(QIODevice::WriteOnly))
            file.write(R"({"screens": [{"name": "main", "x": 0, "y": 0, "width": 1440, "height": 900,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    }
    ~ScreenOf1440x900() { qputenv("QT_QPA_PLATFORM", m_previous); }

private:
    QByteArray m_previous;
};

// The number of pixels ImageMagick's compare counts as different; -1 when it could not compare.
long DifferingPixels(QString const& reference, QString const& actual)
{
    QProcess compare;
    compare.start(QStringLiteral("compare"),
                  {QStringLiteral("-metric"), QStringLiteral("AE"), QStringLiteral("-fuzz"),
                   QString::fromLatin1(kColourFuzz), reference, actual, QStringLiteral("null:")});
    if (!compare.waitForFinished(60000) || compare.exitCode() > 1)
        return -1;
    bool ok = false;
    // The count goes to the error output; large counts may be written in exponent form.
    double const count = QString::fromLocal8Bit(compare.readAllStandardError()).trimmed().toDouble(&ok);
    return ok ? static_cast<long>(count) : -1;
}

void ExpectLooksLike(QImage const& shot, char const* referenceName, QString const& folder)
{
    ASSERT_FALSE(shot.isNull());
    QString const reference = Reference(referenceName);
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("compare")).isEmpty())
        GTEST_SKIP() << "ImageMagick's compare is not installed";
    QString const actual = folder + QStringLiteral("/") + QString::fromLatin1(referenceName);
    ASSERT_TRUE(shot.save(actual));
    QImage const expected(reference);
    ASSERT_EQ(shot.size(), expected.size()) << referenceName;
    long const differing = DifferingPixels(reference, actual);
    ASSERT_GE(differing, 0) << "compare failed on " << actual.toStdString();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height()))
        << referenceName << " differs; the new image is " << actual.toStdString();
}
// Hands on the window's picture once two grabs a fifth of a second apart agree: a loaded machine may still be
// laying the window out, or painting it, when the conditions for the picture first hold. After twenty seconds
// the last grab is handed on whatever it shows, and the comparison tells.
void WhenPictureSettles(QWidget* window, std::function<void(QImage const&)> take)
{
    auto* const poll = new QTimer(QCoreApplication::instance());
    poll->setInterval(200);
    auto last = std::make_shared<QImage>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, window, last, clock, take = std::move(take)]
                     {
                         QImage const shot = window->grab().toImage();
                         if (shot != *last && clock->elapsed() < 20000)
                         {
                             *last = shot;
                             return;
                         }
                         poll->stop();
                         poll->deleteLater();
                         take(shot);
                     });
    poll->start();
}
} // namespace

TEST(Screenshots, FirstStartAndAfterNewLookAsTheReferences)
{
    AppSandbox sandbox;
    ScreenOf1440x900 const screen(sandbox.Folder());
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());

    // First start: no document, the main window alone at 10 % in with 80 % of the screen.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 5);
    QImage firstStart;
    QRect firstGeometry;
    RunResult const first =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       When([&application] { return application.GetMainWindow()->isVisible(); },
                            [&]
                            {
                                firstGeometry = QRect(application.GetMainWindow()->frameGeometry().topLeft(),
                                                      application.GetMainWindow()->size());
                                WhenPictureSettles(application.GetMainWindow(),
                                                   [&](QImage const& shot)
                                                   {
                                                       firstStart = shot;
                                                       PressQuit(application);
                                                   });
                            });
                   });
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(firstGeometry, QRect(144, 90, 1152, 720));
    ExpectLooksLike(firstStart, "main_window_first_start.png", shots.path());

    // After New: the project's window with its menus. A fresh start: the first run's quitting wrote its own
    // preferences.
    AppSandbox newSandbox;
    newSandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QImage afterNew;
    RunResult const second =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       // The workspace places the side panels once the document is set up, and the menu bar
                       // takes its height when the window's layout next runs: the picture waits for both.
                       When(
                           [&application]
                           {
                               return application.GetWorkingDoc() && !application.GetMenus().empty() &&
                                      application.GetMenuBar() && application.GetMenuBar()->height() > 0 &&
                                      (!application.GetPenWnd() || application.GetPenWnd()->isVisible());
                           },
                           [&]
                           {
                               WhenPictureSettles(application.GetMainWindow(),
                                                  [&](QImage const& shot)
                                                  {
                                                      afterNew = shot;
                                                      PressQuit(application);
                                                  });
                           });
                   });
    EXPECT_EQ(second.exitCode, 0) << second.err;
    ExpectLooksLike(afterNew, "main_window_after_new.png", shots.path());
}
