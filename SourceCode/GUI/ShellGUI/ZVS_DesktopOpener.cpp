#include "ZVS_DesktopOpener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

namespace ZVS_DesktopOpener
{
namespace
{
Reporter& CurrentReporter()
{
    static Reporter reporter;
    return reporter;
}

void Tell(QString const& text)
{
    if (Reporter const& reporter = CurrentReporter())
        reporter(text);
}

QString Translated(char const* text)
{
    return QCoreApplication::translate("ZVS_DesktopOpener", text);
}

// How long a report of failure is waited for: an opener that hands the address to a running browser ends
// at once; one that waits for a viewer to close is not a failure.
constexpr int kPollMs = 100;
constexpr int kWaitMs = 120000;

class StatusWatch;

// The watches waiting, so that quitting can end them with their folders.
std::vector<StatusWatch*>& Watches()
{
    static std::vector<StatusWatch*> watches;
    return watches;
}

// Waits for the status file the detached shell writes when the opener ends, then goes.
class StatusWatch : public QObject
{
public:
    StatusWatch(std::unique_ptr<QTemporaryDir> folder, QString failure)
        : QObject(QCoreApplication::instance()), m_folder(std::move(folder)), m_failure(std::move(failure))
    {
        Watches().push_back(this);
        auto* const timer = new QTimer(this);
        timer->setInterval(kPollMs);
        connect(timer, &QTimer::timeout, this, &StatusWatch::Poll);
        timer->start();
    }
    ~StatusWatch() override { std::erase(Watches(), this); }
    StatusWatch(StatusWatch const&) = delete;
    StatusWatch& operator=(StatusWatch const&) = delete;
    QString StatusFile() const { return m_folder->filePath(QStringLiteral("status")); }

private:
    void Poll()
    {
        m_waited += kPollMs;
        QFile file(StatusFile());
        if (!file.open(QIODevice::ReadOnly))
        {
            if (m_waited >= kWaitMs)
                deleteLater();
            return;
        }
        QByteArray const text = file.readAll();
        if (!text.endsWith('\n'))
        {
            // Not written whole yet.
            if (m_waited >= kWaitMs)
                deleteLater();
            return;
        }
        // The opener ends in failure when it finds nothing to show the address with (xdg-open's status 3
        // or 4): for the user, no browser or viewer could be started.
        bool number = false;
        int const status = QString::fromLatin1(text).trimmed().toInt(&number);
        if (!number || status != 0)
            Tell(m_failure);
        deleteLater();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_failure;
    int m_waited = 0;
};

// Whether the address is one for a web browser: a web page on the net, or a page or PDF document among the
// program's files (the help and the guides).
bool IsForBrowser(QUrl const& url)
{
    QString const scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return true;
    QString const path = url.path().toLower();
    return url.isLocalFile() &&
           (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")) ||
            path.endsWith(QLatin1String(".pdf")));
}

// The sentence that tells the user nothing could show the address, and what to do instead.
QString Failure(QUrl const& url, QString const& shown, QString const& what)
{
    bool const web = IsForBrowser(url);
    QString const subject = !what.isEmpty() ? what : web ? Translated("the page") : Translated("the file");
    return (web ? Translated("No web browser could be started to show %1. Install one, or open %2 yourself.")
                : Translated("No viewer could be started to show %1. Install one, or open %2 yourself."))
        .arg(subject, shown);
}
} // namespace

void EndWatches()
{
    while (!Watches().empty())
        delete Watches().back();
}

void SetReporter(Reporter reporter)
{
    CurrentReporter() = std::move(reporter);
}

QString OpenerPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

bool Open(QUrl const& url, QString const& shown, QString const& what)
{
    QString const failure = Failure(url, shown, what);
    QString const opener = OpenerPath();
    if (opener.isEmpty())
    {
        Tell(failure);
        return false;
    }
    // QTemporaryDir makes its folder readable by the user alone.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zvs-open-XXXXXX"));
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    // The address and the paths are the script's arguments, never part of its text. The script uses the
    // shell's own commands only; the status ends with a new line, by which a reader knows it whole.
    QString const status = folder->isValid() ? folder->filePath(QStringLiteral("status")) : QString();
    process.setArguments({QStringLiteral("-c"),
                          QStringLiteral("\"$0\" \"$1\"; s=$?; [ -n \"$2\" ] && echo $s > \"$2\""), opener,
                          url.toString(QUrl::FullyEncoded), status});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
    {
        Tell(failure);
        return false;
    }
    Tell(Translated("Opening %1.").arg(shown));
    if (folder->isValid() && QCoreApplication::instance())
        new StatusWatch(std::move(folder), failure);
    return true;
}
} // namespace ZVS_DesktopOpener
