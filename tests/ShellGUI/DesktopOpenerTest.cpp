// Handing pages and documents to the desktop's opener, as a program on a machine without a browser meets it:
// no opener on the PATH, an opener that finds no viewer and ends in failure, and one that opens. The user is
// told in plain words what became of it: the document being opened, or that no web browser or viewer could
// be started, with the file to open by hand; never the opener's path or its exit status. The openers are
// small scripts first on the PATH.
#include "ZVS_DesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <vector>

namespace desktop_opener_test
{

namespace
{
// The PATH holds only `folder` while the test runs (and /bin for the shell the opener runs under).
class OnlyOnPath
{
public:
    explicit OnlyOnPath(QString const& folder) : m_before(qgetenv("PATH"))
    {
        qputenv("PATH", (folder + QStringLiteral(":/nonexistent")).toLocal8Bit());
    }
    ~OnlyOnPath() { qputenv("PATH", m_before); }

private:
    QByteArray m_before;
};

void WriteOpener(QString const& folder, char const* script)
{
    QFile file(folder + QStringLiteral("/xdg-open"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// What the reporter was told, once `count` reports came or five seconds went by.
QStringList Reports(QStringList const& told, int count)
{
    QElapsedTimer clock;
    clock.start();
    while (told.size() < count && clock.elapsed() < 5000)
        QTest::qWait(20);
    return told;
}
} // namespace

TEST(DesktopOpener, EachOutcomeIsToldInPlainWordsWithTheFileToOpen)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    QStringList told;
    ZVS_DesktopOpener::SetReporter([&told](QString const& text) { told << text; });
    QString const page = QStringLiteral("/opt/zvs/help/Guide.pdf");
    QUrl const url = QUrl::fromLocalFile(page);
    QString const noBrowser =
        QStringLiteral("No web browser could be started to show the help. Install one, or open "
                       "/opt/zvs/help/Guide.pdf yourself.");

    {
        // No opener at all.
        OnlyOnPath const path(bin.path());
        EXPECT_TRUE(ZVS_DesktopOpener::OpenerPath().isEmpty());
        EXPECT_FALSE(ZVS_DesktopOpener::Open(url, page, QStringLiteral("the help")));
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told[0], noBrowser);
    }

    told.clear();
    {
        // An opener that finds no viewer, as xdg-open ends without a browser: status 3. Each kind of address
        // names what could not be started for it: a browser for web pages and PDF documents (the help, the
        // guides, the clip art page, the web site), a viewer for other files (a goodies movie).
        WriteOpener(bin.path(), "#!/bin/sh\nexit 3\n");
        OnlyOnPath const path(bin.path());
        QString const opener = ZVS_DesktopOpener::OpenerPath();
        EXPECT_EQ(opener, bin.filePath(QStringLiteral("xdg-open")));
        struct Case
        {
            QUrl url;
            QString shown;
            QString what;
            QString failure;
        };
        QString const movie = QStringLiteral("/opt/zvs/goodies/Walk Cycle.mov");
        QString const clipArt = QStringLiteral("/opt/zvs/MoreClipArt/more_clips.html");
        QString const site = QStringLiteral("https://www.zorvane.com/studio/");
        std::vector<Case> const cases = {
            {url, page, QStringLiteral("the help"), noBrowser},
            {QUrl::fromLocalFile(clipArt), clipArt, QStringLiteral("more clip art"),
             QStringLiteral("No web browser could be started to show more clip art. Install one, or open "
                            "/opt/zvs/MoreClipArt/more_clips.html yourself.")},
            {QUrl(site), site, QStringLiteral("the web site"),
             QStringLiteral("No web browser could be started to show the web site. Install one, or open "
                            "https://www.zorvane.com/studio/ yourself.")},
            {QUrl::fromLocalFile(movie), movie, QString(),
             QStringLiteral("No viewer could be started to show the file. Install one, or open "
                            "/opt/zvs/goodies/Walk Cycle.mov yourself.")},
        };
        for (Case const& entry : cases)
        {
            SCOPED_TRACE(entry.shown.toStdString());
            told.clear();
            EXPECT_TRUE(ZVS_DesktopOpener::Open(entry.url, entry.shown, entry.what));
            QStringList const reports = Reports(told, 2);
            ASSERT_EQ(reports.size(), 2) << reports.join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(reports[0], QStringLiteral("Opening %1.").arg(entry.shown));
            EXPECT_EQ(reports[1], entry.failure);
            EXPECT_FALSE(reports[1].contains(bin.path())) << "the opener's path";
        }
    }

    told.clear();
    {
        // An opener that opens: it is told the address as one argument, and no failure follows. The address
        // is never read by a shell: a quote or a semicolon in it stays part of it.
        QString const log = bin.filePath(QStringLiteral("asked.txt"));
        WriteOpener(bin.path(), QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit 0\n")
                                    .arg(log)
                                    .toLocal8Bit()
                                    .constData());
        OnlyOnPath const path(bin.path());
        QString const odd = QStringLiteral("/tmp/a'b; touch x/c.pdf");
        EXPECT_TRUE(ZVS_DesktopOpener::Open(QUrl::fromLocalFile(odd), odd));
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(log) && clock.elapsed() < 5000)
            QTest::qWait(20);
        QTest::qWait(400);
        QFile asked(log);
        ASSERT_TRUE(asked.open(QIODevice::ReadOnly));
        EXPECT_EQ(QUrl(QString::fromUtf8(asked.readAll())).toLocalFile(), odd);
        ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(told[0].contains(odd));
    }
    ZVS_DesktopOpener::SetReporter(nullptr);
}

} // namespace desktop_opener_test
