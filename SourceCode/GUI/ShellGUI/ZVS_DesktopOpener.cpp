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
    StatusWatch(std::unique_ptr<QTemporaryDir> folder, QString opener, QString shown)
        : QObject(QCoreApplication::instance()), m_folder(std::move(folder)), m_opener(std::move(opener)),
          m_shown(std::move(shown))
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
        bool number = false;
        int const status = QString::fromLatin1(text).trimmed().toInt(&number);
        if (!number || status != 0)
            Tell(Translated("%1 could not open %2: it ended with status %3.")
                     .arg(m_opener, m_shown, number ? QString::number(status) : QStringLiteral("?")));
        deleteLater();
    }

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_opener;
    QString m_shown;
    int m_waited = 0;
};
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

bool Open(QUrl const& url, QString const& shown)
{
    QString const opener = OpenerPath();
    if (opener.isEmpty())
    {
        Tell(Translated("No viewer could be started for %1: the opener xdg-open was not found on the PATH.")
                 .arg(shown));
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
        Tell(Translated("The opener %1 could not be started for %2.").arg(opener, shown));
        return false;
    }
    Tell(Translated("Opening %1 with %2.").arg(shown, opener));
    if (folder->isValid() && QCoreApplication::instance())
        new StatusWatch(std::move(folder), opener, shown);
    return true;
}
} // namespace ZVS_DesktopOpener
