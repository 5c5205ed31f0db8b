#include "DB_SaveLog.h"

#include "CacheTestSupport.h"
#include "SaveTestSupport.h"
#include "UT_Cache.h"
#include "UT_CacheablePtr.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <unistd.h>

namespace db_save_log_test
{

using namespace save_test;
using Entry = DB_SaveLog::Entries::Entry;

namespace
{

class DB_SaveLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("project"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("cache"));
    }
    void TearDown() override { DB_SaveLog::FailStepForTesting(-1); }

    QString Folder() const { return m_dir.filePath("project"); }
    QString In(char const* name) const { return Folder() + "/" + name; }
    QString InCache(char const* name) const { return m_dir.filePath(QString("cache/") + name); }
    PL_FileSpec P(char const* name) const { return Spec(In(name)); }

    QTemporaryDir m_dir;
};

std::vector<int> Operations(DB_SaveLog const& log)
{
    std::vector<int> operations;
    for (Entry const& entry : log.GetEntries().GetList())
        operations.push_back(entry.GetOperation());
    return operations;
}

} // namespace

TEST_F(DB_SaveLogTest, SavingOverAnExistingFileLeavesOnlyTheFinalName)
{
    WriteBytes(In("project.zvp"), "old project");
    DB_SaveLog log;
    PL_FileSpec const temporary = log.AddNewFileEntry(P("project.zvp"));
    EXPECT_EQ(temporary, P("project.zvp.new"));
    EXPECT_EQ(Operations(log), (std::vector<int>{Entry::eRemoveFile, Entry::eNewFile}));
    WriteBytes(In("project.zvp.new"), "new project");

    EXPECT_TRUE(log.Execute());
    EXPECT_TRUE(log.GetErrorText().empty());
    EXPECT_TRUE(log.GetEntries().IsEmpty());
    Fingerprint const tree = FingerprintTree(Folder());
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(ReadBytes(In("project.zvp")), "new project");
}

TEST_F(DB_SaveLogTest, TemporaryAndRemovedNamesNeverTakeAnExistingName)
{
    struct Case
    {
        std::vector<char const*> existing;
        char const* expected;
    };
    std::vector<Case> const cases = {
        {{}, "a.zvd.new"},
        {{"a.zvd.new"}, "a.zvd.1.new"},
        {{"a.zvd.new", "a.zvd.1.new"}, "a.zvd.2.new"},
        {{"a.zvd.1.new"}, "a.zvd.new"},
    };
    for (Case const& c : cases)
    {
        QTemporaryDir dir;
        for (char const* name : c.existing)
            WriteBytes(dir.filePath(name), "x");
        EXPECT_EQ(DB_SaveLog::UniqueName(Spec(dir.filePath("a.zvd")), UT_String("new")),
                  Spec(dir.filePath(c.expected)));
    }

    // A dangling link is something at that name too: writing through it would create a file elsewhere.
    QTemporaryDir dir;
    ASSERT_EQ(::symlink("/nonexistent/target", dir.filePath("a.zvd.deleted").toUtf8().constData()), 0);
    EXPECT_EQ(DB_SaveLog::UniqueName(Spec(dir.filePath("a.zvd")), UT_String("deleted")),
              Spec(dir.filePath("a.zvd.1.deleted")));

    // Names handed out for files not yet written count as taken as well.
    DB_SaveLog log;
    PL_FileSpec const first = log.AddNewFileEntry(P("b.zvd"));
    EXPECT_EQ(log.AddNewFileEntry(P("b.zvd")), first);
    PL_FileSpec const other = log.AddNewFileEntry(P("b.zvd.new.x"));
    EXPECT_NE(other, first);
    log.SetFailed(true);
}

TEST_F(DB_SaveLogTest, TheLastWriterOfOneFinalFileWins)
{
    DB_SaveLog log;
    PL_FileSpec const first = log.AddNewFileEntry(P("shared.zvd"));
    WriteBytes(QString(first.GetFilePath().ToQString()), "first writer");
    PL_FileSpec const second = log.AddNewFileEntry(P("shared.zvd"));
    EXPECT_EQ(second, first);
    WriteBytes(QString(second.GetFilePath().ToQString()), "second writer");
    EXPECT_EQ(log.GetEntries().Size(), 1u);
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(ReadBytes(In("shared.zvd")), "second writer");
    EXPECT_TRUE(TransactionLeftovers(FingerprintTree(Folder())).empty());
}

TEST_F(DB_SaveLogTest, EqualRemovalsAreRecordedOnce)
{
    WriteBytes(In("a.zvd"), "a");
    ASSERT_TRUE(QDir(Folder()).mkdir("sub"));
    DB_SaveLog log;
    EXPECT_TRUE(log.AddDeleteFileEntry(P("a.zvd")));
    EXPECT_TRUE(log.AddDeleteFileEntry(P("a.zvd")));
    EXPECT_TRUE(log.AddDeleteDirectoryEntry(P("sub")));
    EXPECT_TRUE(log.AddDeleteDirectoryEntry(P("sub")));
    // A removal of the same path as a folder is another step.
    EXPECT_TRUE(log.AddDeleteDirectoryEntry(P("a.zvd")));
    EXPECT_EQ(Operations(log),
              (std::vector<int>{Entry::eRemoveFile, Entry::eRemoveFolder, Entry::eRemoveFolder}));
    log.SetFailed(true);
}

TEST_F(DB_SaveLogTest, RenameOntoAnExistingFileReplacesIt)
{
    WriteBytes(In("from.zvd"), "renamed");
    WriteBytes(In("to.zvd"), "replaced");
    DB_SaveLog log;
    EXPECT_EQ(log.AddRenameFileEntry(P("from.zvd"), P("to.zvd")), 0);
    EXPECT_EQ(Operations(log), (std::vector<int>{Entry::eRemoveFile, Entry::eRename}));
    EXPECT_TRUE(log.Execute());
    Fingerprint const tree = FingerprintTree(Folder());
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(ReadBytes(In("to.zvd")), "renamed");

    WriteBytes(In("lonely.zvd"), "alone");
    EXPECT_EQ(log.AddRenameFileEntry(P("lonely.zvd"), P("target.zvd")), ENOENT);
    EXPECT_EQ(Operations(log), (std::vector<int>{Entry::eRename}));
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(ReadBytes(In("target.zvd")), "alone");
}

TEST_F(DB_SaveLogTest, ALogMarkedFailedOnlyRemovesItsTemporaryFiles)
{
    WriteBytes(In("a.zvd"), "kept");
    WriteBytes(In("b.zvd"), "kept too");
    Fingerprint const before = FingerprintTree(Folder());
    DB_SaveLog log;
    WriteBytes(QString(log.AddNewFileEntry(P("a.zvd")).GetFilePath().ToQString()), "half written");
    log.AddDeleteFileEntry(P("b.zvd"));
    log.SetFailed(true);
    EXPECT_FALSE(log.Execute());
    EXPECT_TRUE(log.GetErrorText().empty());
    EXPECT_TRUE(log.GetEntries().IsEmpty());
    EXPECT_EQ(FingerprintTree(Folder()), before);
    // The flag stays; a further batch is abandoned as well.
    EXPECT_TRUE(log.IsFailed());
}

TEST_F(DB_SaveLogTest, AFileThatCannotBeAccessedStopsTheSaveBeforeAnyStep)
{
    WriteBytes(In("a.zvd"), "kept");
    WriteBytes(In("gone.zvd"), "soon gone");
    DB_SaveLog log;
    WriteBytes(QString(log.AddNewFileEntry(P("a.zvd")).GetFilePath().ToQString()), "new");
    log.AddDeleteFileEntry(P("gone.zvd"));
    ASSERT_TRUE(QFile::remove(In("gone.zvd")));
    Fingerprint const before = FingerprintTree(Folder());

    EXPECT_FALSE(log.Execute());
    EXPECT_EQ(log.GetErrorText(), UT_String("Unable to access file gone.zvd.\n[E1020]"));
    Fingerprint const after = FingerprintTree(Folder());
    EXPECT_EQ(after.count("a.zvd.new"), 0u);
    Fingerprint expected = before;
    expected.erase("a.zvd.new");
    EXPECT_EQ(after, expected);
    EXPECT_EQ(ReadBytes(In("a.zvd")), "kept");
}

TEST_F(DB_SaveLogTest, WhenTheSecondOfThreeStepsFailsTheFirstIsUndone)
{
    WriteBytes(In("a.zvd"), "a");
    WriteBytes(In("c.zvd"), "c");
    DB_SaveLog log;
    log.AddDeleteFileEntry(P("a.zvd"));
    WriteBytes(QString(log.AddNewFileEntry(P("b.zvd")).GetFilePath().ToQString()), "b");
    log.AddRenameFileEntry(P("c.zvd"), P("d.zvd"));
    WriteBytes(In("b.zvd.new"), "b");
    Fingerprint before = FingerprintTree(Folder());
    before.erase("b.zvd.new");

    DB_SaveLog::FailStepForTesting(1);
    EXPECT_FALSE(log.Execute());
    EXPECT_EQ(log.GetErrorText(), UT_String("Unable to rename b.zvd.new to b.zvd.\n[E1019]"));
    EXPECT_EQ(FingerprintTree(Folder()), before);
}

// The whole range of steps of one save, each failing in turn: the project folder must come out exactly as it
// went in, whichever step fails. Only a folder that cannot be removed is passed over and the save goes on.
TEST_F(DB_SaveLogTest, AFailureAtAnyStepLeavesTheProjectFolderAsItWas)
{
    auto prepare = [this]()
    {
        QDir(Folder()).removeRecursively();
        QDir(m_dir.filePath("cache")).removeRecursively();
        QDir(m_dir.path()).mkpath("project/sub/deeper");
        QDir(m_dir.path()).mkpath("cache");
        WriteBytes(In("keep.txt"), "untouched");
        WriteBytes(In("doc.zvp"), "old document");
        WriteBytes(In("doc.zvp.new"), "someone's leftover");
        WriteBytes(In("old.zvd"), "obsolete drawing");
        WriteBytes(In("r1.zvd"), "drawing to rename");
        WriteBytes(In("r2.zvd"), "drawing replaced by the rename");
        WriteBytes(In("sub/deeper/inside.zvd"), "in a removed folder");
        WriteBytes(In("gone.tga"), "bitmap leaving for the cache");
        WriteBytes(InCache("pic.cc"), "bitmap coming from the cache");
    };
    RecordingCacheable picture;
    auto record = [&](DB_SaveLog& log)
    {
        PL_FileSpec const doc = log.AddNewFileEntry(P("doc.zvp"));
        EXPECT_EQ(doc, P("doc.zvp.1.new"));
        WriteBytes(QString(doc.GetFilePath().ToQString()), "new document");
        log.AddMoveCachedFileEntry(Spec(InCache("pic.cc")), P("pic.tga"), &picture);
        WriteBytes(QString(log.AddNewFileEntry(P("fresh.zvd")).GetFilePath().ToQString()), "fresh drawing");
        log.AddDeleteFileEntry(P("old.zvd"));
        log.AddRenameFileEntry(P("r1.zvd"), P("r2.zvd"));
        log.AddDeleteDirectoryEntry(P("sub"));
        log.AddDeleteCachedFileEntry(P("gone.tga"), Spec(InCache("gone.cc")));
    };

    prepare();
    Fingerprint const original = FingerprintTree(Folder());
    int steps = 0;
    {
        DB_SaveLog log;
        record(log);
        steps = static_cast<int>(log.GetEntries().Size());
        log.SetFailed(true);
    }
    // delete-cached first, then doc (removal, new file), picture, fresh, old, r2 removal, rename, folder.
    ASSERT_EQ(steps, 9);
    int const folderStep = 8;

    for (int k = 0; k <= steps; ++k)
    {
        SCOPED_TRACE("failing step " + std::to_string(k));
        prepare();
        picture.told.clear();
        DB_SaveLog log;
        record(log);
        DB_SaveLog::FailStepForTesting(k);
        bool const done = log.Execute();
        Fingerprint const tree = FingerprintTree(Folder());
        if (k < folderStep)
        {
            EXPECT_FALSE(done);
            EXPECT_NE(log.GetErrorText().find(UT_String("[E1019]")), UT_String::npos);
            EXPECT_EQ(tree, original);
            EXPECT_EQ(ReadBytes(InCache("pic.cc")), "bitmap coming from the cache");
            continue;
        }
        EXPECT_TRUE(done) << log.GetErrorText().utf8();
        EXPECT_EQ(ReadBytes(In("doc.zvp")), "new document");
        EXPECT_EQ(ReadBytes(In("doc.zvp.new")), "someone's leftover");
        EXPECT_EQ(ReadBytes(In("fresh.zvd")), "fresh drawing");
        EXPECT_EQ(ReadBytes(In("r2.zvd")), "drawing to rename");
        EXPECT_EQ(ReadBytes(In("pic.tga")), "bitmap coming from the cache");
        EXPECT_EQ(ReadBytes(InCache("gone.cc")), "bitmap leaving for the cache");
        EXPECT_EQ(tree.count("old.zvd") + tree.count("r1.zvd") + tree.count("gone.tga"), 0u);
        // A folder that cannot be removed stays, and the save still succeeds.
        EXPECT_EQ(tree.count("sub/deeper/inside.zvd"), k == folderStep ? 1u : 0u);
        EXPECT_EQ(TransactionLeftovers(tree), std::vector<std::string>{"doc.zvp.new"});
        ASSERT_EQ(picture.told.size(), 1u);
        EXPECT_EQ(picture.told[0].first, In("pic.tga").toStdString());
        EXPECT_FALSE(picture.told[0].second);
    }
}

TEST_F(DB_SaveLogTest, UndoingACopiedCacheFileTellsTheObjectItsTemporaryPathAgain)
{
    WriteBytes(InCache("pic.cc"), "pixels");
    WriteBytes(In("a.zvd"), "a");
    RecordingCacheable picture;
    DB_SaveLog log;
    log.AddMoveCachedFileEntry(Spec(InCache("pic.cc")), P("pic.tga"), &picture);
    log.AddDeleteFileEntry(P("a.zvd"));
    DB_SaveLog::FailStepForTesting(1);
    EXPECT_FALSE(log.Execute());
    EXPECT_FALSE(QFile::exists(In("pic.tga")));
    EXPECT_EQ(ReadBytes(InCache("pic.cc")), "pixels");
    using Told = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(picture.told,
              (Told{{In("pic.tga").toStdString(), false}, {InCache("pic.cc").toStdString(), true}}));
}

TEST_F(DB_SaveLogTest, ACacheFileAlreadyInTheProjectIsNeitherCopiedNorTakenAwayOnUndo)
{
    WriteBytes(InCache("pic.cc"), "cached pixels");
    WriteBytes(In("pic.tga"), "pixels saved earlier");
    WriteBytes(In("a.zvd"), "a");
    Fingerprint const before = FingerprintTree(Folder());
    RecordingCacheable picture;
    DB_SaveLog log;
    log.AddMoveCachedFileEntry(Spec(InCache("pic.cc")), P("pic.tga"), &picture);
    log.AddDeleteFileEntry(P("a.zvd"));
    DB_SaveLog::FailStepForTesting(1);
    EXPECT_FALSE(log.Execute());
    EXPECT_EQ(FingerprintTree(Folder()), before);
    EXPECT_EQ(ReadBytes(InCache("pic.cc")), "cached pixels");

    RecordingCacheable again;
    log.AddMoveCachedFileEntry(Spec(InCache("pic.cc")), P("pic.tga"), &again);
    EXPECT_TRUE(log.Execute());
    EXPECT_EQ(ReadBytes(In("pic.tga")), "pixels saved earlier");
    ASSERT_EQ(again.told.size(), 1u);
    EXPECT_EQ(again.told[0].first, In("pic.tga").toStdString());
}

// When undoing itself fails, the files renamed away keep the user's data under their "deleted" names.
TEST_F(DB_SaveLogTest, AFailedUndoNeverRemovesTheOriginals)
{
    struct Case
    {
        int failingAttempt; // 0-1 forward steps done, 2 the failing forward step, 3+ the undoing steps
        std::vector<std::string> expectedNames;
        char const* expectedError;
    };
    std::vector<Case> const cases = {
        // Withdrawing the new file fails: the new file stays under the final name.
        {3, {"a.zvd", "a.zvd.deleted", "b.zvd"}, "Unable to rename a.zvd to a.zvd.new.\n[E1019]"},
        // Restoring the original fails after the new file was withdrawn and removed.
        {4, {"a.zvd.deleted", "b.zvd"}, "Unable to rename a.zvd.deleted to a.zvd.\n[E1019]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.failingAttempt);
        QDir(Folder()).removeRecursively();
        QDir(m_dir.path()).mkpath("project");
        WriteBytes(In("a.zvd"), "original a");
        WriteBytes(In("b.zvd"), "original b");
        DB_SaveLog log;
        WriteBytes(QString(log.AddNewFileEntry(P("a.zvd")).GetFilePath().ToQString()), "new a");
        log.AddDeleteFileEntry(P("b.zvd"));
        // Forward: remove a, new a, remove b (fails); undoing: withdraw the new a, restore a.
        DB_SaveLog::FailStepsForTesting({2, c.failingAttempt});
        EXPECT_FALSE(log.Execute());
        EXPECT_EQ(log.GetErrorText(), UT_String(c.expectedError));
        Fingerprint const tree = FingerprintTree(Folder());
        std::vector<std::string> names;
        for (auto const& item : tree)
            names.push_back(item.first);
        EXPECT_EQ(names, c.expectedNames);
        EXPECT_EQ(ReadBytes(In("a.zvd.deleted")), "original a");
        EXPECT_EQ(ReadBytes(In("b.zvd")), "original b");
    }
}

TEST_F(DB_SaveLogTest, DestroyingALogThatStillListsStepsPerformsThem)
{
    WriteBytes(In("a.zvd"), "old");
    {
        DB_SaveLog log;
        WriteBytes(QString(log.AddNewFileEntry(P("a.zvd")).GetFilePath().ToQString()), "new");
    }
    EXPECT_EQ(ReadBytes(In("a.zvd")), "new");
    EXPECT_TRUE(TransactionLeftovers(FingerprintTree(Folder())).empty());
}

TEST_F(DB_SaveLogTest, ARootFolderKeepsEveryProjectPathInsideIt)
{
    struct Case
    {
        QString path;
        bool inside;
    };
    QString const root = Folder();
    std::vector<Case> const cases = {
        {root + "/a.zvd", true},           {root + "/sub/a.zvd", true},
        {root + "/..hidden", true},        {root, false},
        {root + "/../outside.zvd", false}, {root + "/sub/../../outside.zvd", false},
        {root + "/./a.zvd", false},        {root + "//a.zvd", false},
        {root + "x/a.zvd", false},         {m_dir.filePath("cache/a.zvd"), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.path.toStdString());
        DB_SaveLog log;
        log.SetRootFolder(Spec(root));
        EXPECT_EQ(log.IsInsideRootFolder(Spec(c.path)), c.inside);
        EXPECT_EQ(log.AddDeleteFileEntry(Spec(c.path)), c.inside);
        EXPECT_EQ(log.AddNewFileEntry(Spec(c.path)).IsValid(), c.inside);
        EXPECT_EQ(log.AddRenameFileEntry(Spec(root + "/a.zvd"), Spec(c.path)) != -1, c.inside);
        EXPECT_EQ(log.AddMoveCachedFileEntry(Spec(InCache("x.cc")), Spec(c.path), nullptr), c.inside);
        EXPECT_EQ(log.AddDeleteCachedFileEntry(Spec(c.path), Spec(InCache("x.cc"))), c.inside);
        EXPECT_EQ(log.IsFailed(), !c.inside);
        log.SetFailed(true);
    }
    // Without a root folder, paths are not confined.
    DB_SaveLog free;
    EXPECT_TRUE(free.AddDeleteFileEntry(Spec(m_dir.filePath("cache/a.zvd"))));
    free.SetFailed(true);
}

// With the program's own cacheable pointer and cache: after a save the cache knows the bitmap's data by its
// file in the project; after a save that was undone, by its own temporary file again.
TEST_F(DB_SaveLogTest, TheCacheFollowsABitmapFileIntoTheProjectAndBack)
{
    ScopedTempRoot const cacheRoot;
    ASSERT_TRUE(cacheRoot.IsValid());
    using PixelPtr = UT_CacheablePtr<TestPixelBuffer>;
    PixelPtr::s_type = UT_Cache::eBitmapBuffer;
    WriteBytes(In("a.zvd"), "a");

    for (bool const failing : {true, false})
    {
        SCOPED_TRACE(failing);
        PixelPtr pixels(new TestPixelBuffer({1, 2, 3, 4, 5}), 5, true, false);
        pixels.ReleaseMemory();
        UT_String const cacheFile = pixels.GetCachedFilePath();
        ASSERT_FALSE(cacheFile.empty());

        DB_SaveLog log;
        log.AddMoveCachedFileEntry(PL_FileSpec(cacheFile), P("pic.tga"), &pixels);
        log.AddDeleteFileEntry(P("a.zvd"));
        DB_SaveLog::FailStepForTesting(failing ? 1 : -1);
        EXPECT_EQ(log.Execute(), !failing);
        if (failing)
        {
            EXPECT_FALSE(QFile::exists(In("pic.tga")));
            EXPECT_EQ(pixels.GetCachedFilePath(), cacheFile);
        }
        else
        {
            EXPECT_EQ(ReadBytes(In("pic.tga")), QByteArray("\x01\x02\x03\x04\x05"));
            EXPECT_EQ(pixels.GetProjectFilePath(), UT_String(In("pic.tga")));
            EXPECT_EQ(pixels.GetCachedFilePath(), UT_String(In("pic.tga")));
        }
        // The data comes back from whichever file the cache now names.
        ASSERT_TRUE(pixels.p());
        EXPECT_EQ(pixels.p()->Bytes(), (std::vector<unsigned char>{1, 2, 3, 4, 5}));
    }
}

} // namespace db_save_log_test
