#include "PL_LockFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pl_lock_file_test
{

namespace
{

class PL_LockFileTest : public ::testing::Test
{
protected:
    PL_FileSpec Path(char const* name) const { return PL_FileSpec(UT_String(m_dir.filePath(name))); }

    static QByteArray Contents(PL_FileSpec const& path)
    {
        QFile file(path.GetFilePath().ToQString());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    static void Write(PL_FileSpec const& path, QByteArray const& bytes)
    {
        QFile file(path.GetFilePath().ToQString());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(PL_LockFileTest, LockCreatesTheFileAndUnlockRemovesIt)
{
    PL_FileSpec const path = Path("Global.lock");
    PL_LockFile lock;
    EXPECT_EQ(lock.Unlock(), 0) << "nothing held yet";
    ASSERT_TRUE(lock.Lock(path));
    EXPECT_TRUE(path.IsFile());
    EXPECT_TRUE(lock.Lock(path)) << "the holder may ask again";
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_FALSE(path.IsFile());
    EXPECT_EQ(lock.Unlock(), 0);
    // and the lock can be taken again afterwards
    EXPECT_TRUE(lock.Lock(path));
}

TEST_F(PL_LockFileTest, AnExistingFileRefusesTheLockAndStaysUntouched)
{
    PL_FileSpec const path = Path("Local.lock");
    Write(path, "held by another copy");
    PL_LockFile lock;
    EXPECT_FALSE(lock.Lock(path));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_EQ(Contents(path), QByteArray("held by another copy"));
}

TEST_F(PL_LockFileTest, TwoHoldersOfOnePathExcludeEachOther)
{
    PL_FileSpec const path = Path("shared.lock");
    PL_LockFile first;
    PL_LockFile second;
    ASSERT_TRUE(first.Lock(path));
    EXPECT_FALSE(second.Lock(path));
    // the loser's unlock must not delete the winner's file
    EXPECT_EQ(second.Unlock(), 0);
    EXPECT_TRUE(path.IsFile());
    first.Unlock();
    EXPECT_TRUE(second.Lock(path));
}

TEST_F(PL_LockFileTest, AHolderNeverClaimsAnotherPathsFile)
{
    PL_FileSpec const mine = Path("mine.lock");
    PL_FileSpec const theirs = Path("theirs.lock");
    Write(theirs, "theirs");
    {
        PL_LockFile lock;
        ASSERT_TRUE(lock.Lock(mine));
        EXPECT_FALSE(lock.Lock(theirs));
        EXPECT_EQ(lock.GetPath(), mine);
    }
    EXPECT_FALSE(mine.IsFile()) << "the destructor unlocks";
    EXPECT_EQ(Contents(theirs), QByteArray("theirs"));
}

TEST_F(PL_LockFileTest, FailuresLeaveNoFile)
{
    PL_LockFile lock;
    EXPECT_FALSE(lock.Lock(Path("no-such-folder/x.lock")));
    EXPECT_FALSE(lock.Lock(PL_FileSpec()));
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_FALSE(Path("no-such-folder").IsFolder());
}

TEST_F(PL_LockFileTest, ALockFileRemovedBehindTheHoldersBackIsNotAnError)
{
    PL_FileSpec const path = Path("gone.lock");
    PL_LockFile lock;
    ASSERT_TRUE(lock.Lock(path));
    ASSERT_EQ(path.Delete(), 0);
    EXPECT_EQ(lock.Unlock(), 0);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(path));
}

} // namespace pl_lock_file_test
