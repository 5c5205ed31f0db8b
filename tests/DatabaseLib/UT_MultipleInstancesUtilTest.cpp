#include "UT_MultipleInstancesUtil.h"

#include "CacheTestSupport.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>

#include <gtest/gtest.h>

#include <unistd.h>

namespace ut_multiple_instances_util_test
{

namespace
{

class UT_MultipleInstancesUtilTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root.IsValid()); }

    QString Folder() const { return m_root.Root().ToQString(); }
    QString OwnFile() const
    {
        return UT_MultipleInstancesUtil::Instance()->GetInstanceFilePath().ToQString();
    }

    static QDateTime ReadBeat(QString const& path)
    {
        QFile file(path);
        QDateTime time;
        if (file.open(QIODevice::ReadOnly))
        {
            QDataStream stream(&file);
            stream.setVersion(QDataStream::Qt_6_0);
            stream >> time;
        }
        return time;
    }

    ScopedTempRoot m_root;
};

TEST_F(UT_MultipleInstancesUtilTest, OwnHeartbeatIsWrittenAtStartAndNeverCounts)
{
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    QString const id = log->GetInstanceId().ToQString();
    EXPECT_EQ(id.size(), 38);
    EXPECT_TRUE(id.startsWith(QLatin1Char('{')) && id.endsWith(QLatin1Char('}')));
    EXPECT_EQ(OwnFile(), Folder() + id + QStringLiteral(".ins"));
    ASSERT_TRUE(QFileInfo::exists(OwnFile()));
    EXPECT_LE(qAbs(ReadBeat(OwnFile()).secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(log->IsThereOtherInstance());
    // Asking keeps the own heartbeat.
    EXPECT_TRUE(QFileInfo::exists(OwnFile()));
}

TEST_F(UT_MultipleInstancesUtilTest, HeartbeatAgeDecidesWhetherAnotherCopyRuns)
{
    struct Case
    {
        char const* what;
        long long ageSeconds;
        bool running;
    } const cases[] = {
        {"written 9 minutes ago", 9 * 60, true},
        {"written just now", 0, true},
        {"written 11 minutes ago", 11 * 60, false},
        {"written an hour ago", 3600, false},
    };
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    for (Case const& c : cases)
    {
        QString const id = QStringLiteral("{other-copy}");
        WriteForeignHeartbeat(m_root.Root(), id, c.ageSeconds);
        QString const path = Folder() + id + QStringLiteral(".ins");
        EXPECT_EQ(log->IsThereOtherInstance(), c.running) << c.what;
        // A stale heartbeat is deleted on the way, a live one never.
        EXPECT_EQ(QFileInfo::exists(path), c.running) << c.what;
        QFile::remove(path);
    }
}

TEST_F(UT_MultipleInstancesUtilTest, OnlyReadableHeartbeatFilesCount)
{
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    // Other names never count, even holding a fresh heartbeat.
    WriteForeignHeartbeat(m_root.Root(), QStringLiteral("fresh"), 0);
    ASSERT_TRUE(
        QFile::rename(Folder() + QStringLiteral("fresh.ins"), Folder() + QStringLiteral("fresh.ins.new")));
    WriteForeignHeartbeat(m_root.Root(), QStringLiteral("fresh"), 0);
    ASSERT_TRUE(
        QFile::rename(Folder() + QStringLiteral("fresh.ins"), Folder() + QStringLiteral("fresh.txt")));
    // Unreadable contents count as stale and go.
    QFile empty(Folder() + QStringLiteral("empty.ins"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile garbage(Folder() + QStringLiteral("garbage.ins"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(300, '\xff'));
    garbage.close();

    EXPECT_FALSE(log->IsThereOtherInstance());
    EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("fresh.ins.new")));
    EXPECT_TRUE(QFileInfo::exists(Folder() + QStringLiteral("fresh.txt")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("empty.ins")));
    EXPECT_FALSE(QFileInfo::exists(Folder() + QStringLiteral("garbage.ins")));
}

TEST_F(UT_MultipleInstancesUtilTest, LinkedHeartbeatIsNeverFollowed)
{
    // A fresh heartbeat outside, reached through a link in the folder: the
    // link is not a heartbeat of ours, goes as such, and its target stays.
    WriteForeignHeartbeat(UT_String(m_root.Outside() + QStringLiteral("/")), QStringLiteral("target"), 0);
    QString const target = m_root.Outside() + QStringLiteral("/target.ins");
    ASSERT_TRUE(QFile::link(target, Folder() + QStringLiteral("linked.ins")));
    EXPECT_FALSE(UT_MultipleInstancesUtil::Instance()->IsThereOtherInstance());
    EXPECT_FALSE(QFileInfo(Folder() + QStringLiteral("linked.ins")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(UT_MultipleInstancesUtilTest, RewritingTheHeartbeatNeverWritesThroughPlantedLinks)
{
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    QString const id = log->GetInstanceId().ToQString();
    QString const victim = m_root.Outside() + QStringLiteral("/victim");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();

    // Links under the heartbeat's own name and under the name it is written
    // to first: both are replaced, never written through.
    ASSERT_TRUE(QFile::remove(OwnFile()));
    ASSERT_TRUE(QFile::link(victim, OwnFile()));
    ASSERT_TRUE(QFile::link(victim, Folder() + id + QStringLiteral(".ins.new")));
    log->LogMyInstance();

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep"));
    EXPECT_FALSE(QFileInfo(OwnFile()).isSymLink());
    EXPECT_TRUE(ReadBeat(OwnFile()).isValid());
    EXPECT_FALSE(QFileInfo::exists(Folder() + id + QStringLiteral(".ins.new")));
}

TEST_F(UT_MultipleInstancesUtilTest, ClosingRemovesTheHeartbeatAndALaterLogStartsAnew)
{
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    QString const first = OwnFile();
    UT_String const firstId = log->GetInstanceId();
    log->OnAppClosing();
    EXPECT_EQ(UT_MultipleInstancesUtil::Existing(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(first));

    UT_MultipleInstancesUtil* next = UT_MultipleInstancesUtil::Instance();
    EXPECT_NE(next->GetInstanceId(), firstId);
    EXPECT_TRUE(QFileInfo::exists(OwnFile()));
}

TEST_F(UT_MultipleInstancesUtilTest, MissingFolderWritesNothing)
{
    ScopedTempRoot::SetTempFolder(UT_String(m_root.Outside() + QStringLiteral("/missing/")));
    UT_MultipleInstancesUtil* log = UT_MultipleInstancesUtil::Instance();
    EXPECT_FALSE(QFileInfo::exists(OwnFile()));
    EXPECT_FALSE(QFileInfo::exists(m_root.Outside() + QStringLiteral("/missing")));
    EXPECT_FALSE(log->IsThereOtherInstance());
}

TEST_F(UT_MultipleInstancesUtilTest, FolderLockIsTakenAtomicallyAndShared)
{
    QString const lockPath = UT_MultipleInstancesUtil::FolderLock::GetLockFilePath().ToQString();
    EXPECT_EQ(lockPath, Folder() + QStringLiteral("instances.lock"));
    {
        UT_MultipleInstancesUtil::FolderLock const outer;
        ASSERT_TRUE(outer.IsLocked());
        // Nested in this process: shares the outer lock instead of waiting
        // for itself.
        UT_MultipleInstancesUtil::FolderLock const inner(0);
        EXPECT_TRUE(inner.IsLocked());
        // Another holder cannot take it meanwhile.
        QLockFile other(lockPath);
        EXPECT_FALSE(other.tryLock(0));
    }
    QLockFile other(lockPath);
    EXPECT_TRUE(other.tryLock(0));
    {
        // Held elsewhere: the lock is not had, and a cache must then behave
        // as if another copy ran, even without any heartbeat.
        UT_MultipleInstancesUtil::FolderLock const refused(50);
        EXPECT_FALSE(refused.IsLocked());
        EXPECT_FALSE(UT_MultipleInstancesUtil::IsAloneUnder(refused));
    }
    other.unlock();
    UT_MultipleInstancesUtil::FolderLock const free(0);
    EXPECT_TRUE(UT_MultipleInstancesUtil::IsAloneUnder(free));
}

TEST_F(UT_MultipleInstancesUtilTest, LockLeftByACrashedCopyDoesNotBlock)
{
    // What a copy that died while holding the lock leaves: its process number
    // (of no running process), its name and this host.
    QFile file(UT_MultipleInstancesUtil::FolderLock::GetLockFilePath().ToQString());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray content = QByteArray::number(2147483600) + '\n';
    content += QCoreApplication::applicationName().toUtf8() + '\n';
    content += QSysInfo::machineHostName().toUtf8() + '\n';
    file.write(content);
    file.close();

    UT_MultipleInstancesUtil::FolderLock const lock(1000);
    EXPECT_TRUE(lock.IsLocked());
}

} // namespace

} // namespace ut_multiple_instances_util_test
