// The quick SWF preview's folders, player page and Flash Player trust file, and the hand-off of a movie to
// the desktop's media application through a stub opener on PATH.

#include "MMX_SwfPlaybackDlg.h"
#include "RM_CoreResource.h"
#include "SceneTestSupport.h"
#include "ZvsXvfb.h"
#include "iTunesUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace mmx_swf_playback_test
{
namespace
{
// A home folder of the test's own, so that the trust file is written there, and a temporary folder of its own,
// so that other programs of the run previewing at the same time leave its playback folder alone.
class SwfPlaybackTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_previousHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        m_previousTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toUtf8());
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        MMX_SwfPlaybackDlg::ResetForTesting();
        QDir(MMX_SwfPlaybackDlg::GetPlaybackFolder().ToQString()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(MMX_SwfPlaybackDlg::GetPlaybackFolder().ToQString()).removeRecursively();
        RM_CoreResource::SetResourceFolder(UT_String());
        qputenv("HOME", m_previousHome);
        if (m_previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_previousTemp);
        MMX_SwfPlaybackDlg::ResetForTesting();
    }

    static QByteArray Read(QString const& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static int Mode(QString const& path)
    {
        struct stat info;
        return ::lstat(QFile::encodeName(path).constData(), &info) == 0
                   ? static_cast<int>(info.st_mode & 0777)
                   : -1;
    }

    QString Movie(QString const& name)
    {
        QString const path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("FWS\x06 a movie");
        return path;
    }

    scene_test::SceneFixture m_fixture;
    QTemporaryDir m_home;
    QTemporaryDir m_temp;
    QByteArray m_previousHome;
    QByteArray m_previousTemp;
};

TEST_F(SwfPlaybackTest, AFirstPreviewMakesPrivateFoldersAndTrustsThePageOnce)
{
    QString const movie = Movie("exported movie.swf");
    UT_String const page = MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(movie)), nullptr);
    QString const folder = MMX_SwfPlaybackDlg::GetPlaybackFolder().ToQString();
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.ToQString(), folder + "/swfPlayer/player.html");
    EXPECT_TRUE(Read(page.ToQString()).contains("../movie.swf"));
    EXPECT_EQ(Mode(folder), 0700);
    EXPECT_EQ(Mode(QFileInfo(folder).path()), 0700);
    EXPECT_EQ(Mode(folder + "/swfPlayer"), 0700);
    EXPECT_EQ(Read(folder + "/movie.swf"), Read(movie));

    QString const trust = MMX_SwfPlaybackDlg::GetTrustFilePath().ToQString();
    EXPECT_TRUE(trust.startsWith(m_home.path() + "/.macromedia/Flash_Player/#Security/FlashPlayerTrust/"));
    EXPECT_FALSE(QFileInfo(trust).fileName().chopped(4).contains('.'));
    QByteArray const trusted = Read(trust);
    EXPECT_TRUE(trusted.split('\n').contains(page.ToQString().toUtf8()));

    // A second preview makes the player folder anew (a stray file goes) and leaves the trust file as it was.
    QFile stray(folder + "/swfPlayer/stray.txt");
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    EXPECT_EQ(MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(movie)), nullptr), page);
    EXPECT_FALSE(QFile::exists(stray.fileName()));
    EXPECT_EQ(Read(trust), trusted);
}

TEST_F(SwfPlaybackTest, ThePreviewFileIsNotCopiedOntoItselfAndALinkInItsPlaceIsNotFollowed)
{
    PL_FileSpec& preview = MMX_SwfPlaybackDlg::GetPreviewFileSpec();
    ASSERT_TRUE(preview.IsValid());
    QFile file(preview.GetFilePath().ToQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("FWS\x06 the preview");
    file.close();
    EXPECT_FALSE(MMX_SwfPlaybackDlg::DoPlayback(preview, nullptr).empty());
    EXPECT_EQ(Read(preview.GetFilePath().ToQString()), QByteArray("FWS\x06 the preview"));

    // A link planted as the player folder: deleting it leaves what it points to alone.
    QString const folder = MMX_SwfPlaybackDlg::GetPlaybackFolder().ToQString();
    QDir(folder + "/swfPlayer").removeRecursively();
    QString const kept = m_home.filePath("kept");
    ASSERT_TRUE(QDir().mkpath(kept));
    QFile keptFile(kept + "/precious.txt");
    ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
    keptFile.close();
    ASSERT_TRUE(QFile::link(kept, folder + "/swfPlayer"));
    EXPECT_FALSE(MMX_SwfPlaybackDlg::DoPlayback(preview, nullptr).empty());
    EXPECT_TRUE(QFile::exists(kept + "/precious.txt"));
    EXPECT_FALSE(QFileInfo(folder + "/swfPlayer").isSymLink());
}

TEST_F(SwfPlaybackTest, WithoutThePlayerResourceTheAnswerIsEmptyAndNothingIsTrusted)
{
    QTemporaryDir empty;
    RM_CoreResource::SetResourceFolder(UT_String(empty.path()));
    EXPECT_TRUE(MMX_SwfPlaybackDlg::DoPlayback(PL_FileSpec(UT_String(Movie("m.swf"))), nullptr).empty());
    EXPECT_FALSE(QFile::exists(MMX_SwfPlaybackDlg::GetTrustFilePath().ToQString()));
}

TEST_F(SwfPlaybackTest, ATrustFileWithoutAFinalLineBreakGetsThePathOnALineOfItsOwn)
{
    QString const trust = MMX_SwfPlaybackDlg::GetTrustFilePath().ToQString();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(trust).path()));
    QFile file(trust);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("/some/other/page.html");
    file.close();
    MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String("/a/b+c/player.html"));
    EXPECT_EQ(Read(trust), QByteArray("/some/other/page.html\n/a/b+c/player.html\n\n/a/b c/player.html\n"));
    MMX_SwfPlaybackDlg::AddPathToTrustedFlash(UT_String("/a/b+c/player.html"));
    EXPECT_EQ(Read(trust).count("player.html"), 2);
}

char const* const kOnDisplay = "ZVS_MMX_TEST_ON_DISPLAY";
char const* const kOpenerFolder = "ZVS_MMX_TEST_OPENER_FOLDER";

// On the test's X server the desktop's services are Qt's own, which start the opener on PATH.
TEST(iTunesUtilsOnTheDisplay, SendsTheMovie)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    scene_test::SceneFixture const fixture;
    QString const folder = qEnvironmentVariable(kOpenerFolder);
    EXPECT_TRUE(iTunesUtils::ItunesInstalled());
    iTunesUtils::SendToItunes(PL_FileSpec(UT_String(folder + "/my \"movie\" 'x' $(touch hacked).mov")));
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(folder + "/arguments.txt") && timer.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(folder + "/arguments.txt"));
}

TEST(iTunesUtils, TheMovieGoesToTheDesktopsOpenerAsOneFileUrlArgument)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    QTemporaryDir bin;
    QString const log = bin.filePath("arguments.txt");
    QFile stub(bin.filePath("xdg-open"));
    ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
    stub.write(QString("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1'\n").arg(log).toUtf8());
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QByteArray const path = qgetenv("PATH");
    qputenv("PATH", bin.path().toUtf8() + ":" + path);
    qputenv(kOpenerFolder, bin.path().toUtf8());
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "iTunesUtilsOnTheDisplay.*", 60000);
    qputenv("PATH", path);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;

    QFile written(log);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << run.output;
    QList<QByteArray> const lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "1");
    EXPECT_EQ(QUrl(QString::fromUtf8(lines[1])).toLocalFile(),
              bin.path() + "/my \"movie\" 'x' $(touch hacked).mov");
    EXPECT_FALSE(QFile::exists(bin.filePath("hacked")));
}

} // namespace
} // namespace mmx_swf_playback_test
