// Reads untrusted bytes as the journal a cut-off save left in a project folder, as recovery does when the
// folder's record names that save, and as a save's record in the program's data folder. A project folder may
// come from anyone, and a record file may be damaged: nothing may crash, hang or leak, and nothing outside
// the project folder may change, whatever the steps ask.
//
// The first byte picks the reader; the rest is the file.
#include "DB_SaveLog.h"
#include "DB_SaveRecord.h"
#include "FuzzSupport.h"
#include "PL_FileSpec.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
// The id the harness's journals are carried out under: a journal with any other is not the save's.
char const* const kSaveId = "0123456789abcdef0123456789abcdef";

bool Write(QString const& path, QByteArray const& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    fuzz_support::Init();
    if (size < 1)
        return 0;
    QString const root = QString::fromStdString(fuzz_support::PrivateFolder());
    QString const project = root + QStringLiteral("/project.zvpd");
    QString const outside = root + QStringLiteral("/outside.txt");
    QDir(project).removeRecursively();
    QDir().mkpath(project + QStringLiteral("/Scene-001/Drawing"));
    Write(project + QStringLiteral("/project.zvp"), "project");
    Write(project + QStringLiteral("/Walk.zvp.new"), "new project");
    Write(project + QStringLiteral("/Scene-001/Drawing/Walk-1.zvd"), "drawing");
    Write(outside, "outside");
    QByteArray const bytes(reinterpret_cast<char const*>(data + 1), static_cast<qsizetype>(size - 1));
    PL_FileSpec const folder{UT_String(project)};
    if (data[0] % 2 == 0)
    {
        Write(project + QStringLiteral("/.zvs-save-journal"), bytes);
        (void)DB_SaveLog::FinishJournal(folder, kSaveId);
    }
    else
    {
        QString const records = root + QStringLiteral("/records");
        QDir(records).removeRecursively();
        QDir().mkpath(records);
        Write(records + QStringLiteral("/") + QString::fromLatin1(kSaveId) + QStringLiteral(".record"),
              bytes);
        DB_SaveRecord::SetRecordFolderForTesting(PL_FileSpec(UT_String(records)));
        (void)DB_SaveRecord::SettleInterruptedSaves(folder);
        DB_SaveRecord::SetRecordFolderForTesting(PL_FileSpec());
    }
    if (Read(outside) != "outside")
        std::abort();
    return 0;
}
