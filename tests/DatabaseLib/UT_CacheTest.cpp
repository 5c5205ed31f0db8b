#include "UT_Cache.h"

#include "CacheTestSupport.h"
#include "DB_Exception.h"
#include "PL_FileSpec.h"
#include "UT_CacheablePtr.h"
#include "UT_MessageHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ut_cache_test
{

namespace
{

using PixelPtr = UT_CacheablePtr<TestPixelBuffer>;
using PixelRef = UT_CacheablePtrRef<TestPixelBuffer>;
using RendererPtr = UT_CacheablePtr<TestRendererObject>;

std::vector<unsigned char> const kFirst{1, 2, 3, 4, 5};

class ErrorRecorder : public UT_MessageHandler
{
public:
    ErrorRecorder() : m_setter(this) {}
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text);
        return 0;
    }
    std::vector<UT_String> texts;

private:
    UT_MsgHandlerSetter m_setter;
};

QByteArray ReadFile(UT_String const& path)
{
    QFile file(path.ToQString());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray AsBytes(std::vector<unsigned char> const& bytes)
{
    return QByteArray(reinterpret_cast<char const*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

class UT_CacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.IsValid());
        PixelPtr::s_type = UT_Cache::eBitmapBuffer;
        RendererPtr::s_type = UT_Cache::eShader;
    }

    static UT_Cache* Cache() { return UT_Cache::Instance(); }
    static TestPixelBuffer const* Loaded(PixelPtr const& ptr) { return ptr.p(); }
    // Takes a reference, changes the first byte through it and lets it go.
    static void Edit(PixelPtr const& ptr, unsigned char value)
    {
        PixelRef ref;
        ptr.GetRef(ref, false);
        ref->Bytes()[0] = value;
    }
    QString General() const { return UT_Cache::GetGeneralCacheFolder().ToQString(); }

    ScopedTempRoot m_root;
};

TEST_F(UT_CacheTest, FoldersAndFileNamesArePrivateToThisRun)
{
    EXPECT_EQ(UT_Cache::GetGeneralCacheFolder(), m_root.Root() + UT_String("CurrentProjectCache/"));
    UT_String const privateFolder = Cache()->GetPrivateCacheFolder();
    ASSERT_EQ(privateFolder.size(), UT_Cache::GetGeneralCacheFolder().size() + 38 + 1);
    EXPECT_EQ(privateFolder.find(UT_Cache::GetGeneralCacheFolder()), 0u);
    EXPECT_EQ(privateFolder.back(), u'/');

    UT_String const name = Cache()->GetNextCacheFileName();
    EXPECT_EQ(name.find(privateFolder), 0u);
    EXPECT_EQ(name.size(), privateFolder.size() + 38 + 3);
    EXPECT_EQ(name.substr(name.size() - 3), UT_String(".cc"));
    EXPECT_NE(Cache()->GetNextCacheFileName(), name);
    for (UT_String const& folder : {UT_Cache::GetGeneralCacheFolder(), privateFolder})
    {
        struct stat info;
        ASSERT_EQ(::lstat(folder.utf8().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
}

TEST_F(UT_CacheTest, PlantedLinkInPlaceOfTheCacheFolderIsRefused)
{
    // Planted after the cache cleared its folder at creation.
    UT_Cache* cache = Cache();
    ASSERT_TRUE(
        QFile::link(m_root.Outside(), m_root.Root().ToQString() + QStringLiteral("CurrentProjectCache")));
    EXPECT_TRUE(cache->GetNextCacheFileName().empty());

    // Nothing can be written, so the object keeps its data in memory.
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_TRUE(FilesBelow(m_root.Outside()).empty());

    // Clearing removes the link, never what it points to.
    QFile(m_root.Outside() + QStringLiteral("/kept")).open(QIODevice::WriteOnly);
    cache->ClearCache();
    EXPECT_FALSE(QFileInfo(General()).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(m_root.Outside() + QStringLiteral("/kept")));
}

TEST_F(UT_CacheTest, UnchangedObjectIsWrittenOnceAndThenOnlyFreed)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(buffer->FileWrites(), 1);
    UT_Cache::UT_CachedObjInfo const* record = Cache()->FindRecord(&ptr);
    ASSERT_NE(record, nullptr);
    // The object names its file ("tga") and writes another beside it ("rdc").
    EXPECT_EQ(record->temporaryPath.substr(record->temporaryPath.size() - 4), UT_String(".tga"));
    EXPECT_EQ(record->currentPath.substr(record->currentPath.size() - 4), UT_String(".rdc"));
    EXPECT_EQ(record->number, 5u);
    EXPECT_NE(record->time, 0u);
    EXPECT_EQ(ReadFile(record->currentPath), AsBytes(kFirst));

    EXPECT_EQ(Loaded(ptr)->Bytes(), kFirst);
    EXPECT_EQ(buffer->Loads(), 1);
    ptr.ReleaseMemory();
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(buffer->FileWrites(), 1);

    // Reading through a reference is no change either.
    {
        PixelRef ref;
        ptr.GetRef(ref, false);
        EXPECT_EQ(ref.Read()->Bytes(), kFirst);
    }
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(buffer->FileWrites(), 1);
}

TEST_F(UT_CacheTest, ChangeMadeWithinTheSecondOfTheLastWriteIsWrittenBeforeFreeing)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    // Several edits in quick succession, each followed by a release: every
    // one must reach the file, however close in time.
    for (unsigned char value = 10; value < 14; ++value)
    {
        Edit(ptr, value);
        EXPECT_FALSE(buffer->InMemory()) << int(value);
        EXPECT_EQ(static_cast<unsigned char>(ReadFile(Cache()->FindRecord(&ptr)->currentPath).at(0)), value);
        EXPECT_EQ(Loaded(ptr)->Bytes()[0], value);
        ptr.ReleaseMemory();
    }
    EXPECT_EQ(buffer->FileWrites(), 5);
}

TEST_F(UT_CacheTest, EditsThroughAReferenceHeldAcrossAWriteAreNotLost)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    {
        PixelRef ref;
        ptr.GetRef(ref, false);
        TestPixelBuffer* kept = ref.get();
        // A save writes the file while the editor still holds the object ...
        Cache()->WriteFileInCacheWithoutFreeing(&ptr, false);
        EXPECT_EQ(buffer->FileWrites(), 1);
        // ... and goes on editing through the pointer it kept.
        kept->Bytes()[4] = 99;
    }
    // Letting the reference go released the object: written again first.
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(buffer->FileWrites(), 2);
    EXPECT_EQ(Loaded(ptr)->Bytes()[4], 99);
}

TEST_F(UT_CacheTest, WriteWithoutFreeingRewritesOnlyWhatChangedOrVanished)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    Cache()->WriteFileInCacheWithoutFreeing(&ptr, false);
    UT_String const path = Cache()->FindRecord(&ptr)->currentPath;
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_EQ(buffer->FileWrites(), 1);

    // Unchanged and present: nothing to do.
    Cache()->WriteFileInCacheWithoutFreeing(&ptr, false);
    EXPECT_EQ(buffer->FileWrites(), 1);

    // Changed: a save must never get the old file.
    ptr.p()->Bytes()[0] = 42;
    Cache()->WriteFileInCacheWithoutFreeing(&ptr, false);
    EXPECT_EQ(buffer->FileWrites(), 2);
    EXPECT_EQ(ReadFile(path).at(0), 42);

    // Deleted behind the cache's back: written again at the same place.
    ASSERT_TRUE(QFile::remove(path.ToQString()));
    Cache()->WriteFileInCacheWithoutFreeing(&ptr, false);
    EXPECT_EQ(buffer->FileWrites(), 3);
    EXPECT_EQ(Cache()->FindRecord(&ptr)->currentPath, path);
    EXPECT_TRUE(buffer->InMemory());
}

TEST_F(UT_CacheTest, NewLocationsOfTheData)
{
    // A record that exists keeps its temporary path; a file in the project
    // becomes both the current and the project file.
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    UT_String const temporary = ptr.GetTemporaryFilePath();
    UT_String const project = UT_String(m_root.Outside() + QStringLiteral("/project.tga"));
    ASSERT_TRUE(QFile::copy(Cache()->FindRecord(&ptr)->currentPath.ToQString(), project.ToQString()));
    ptr.SetCacheFilePath(project, false);
    EXPECT_EQ(ptr.GetProjectFilePath(), project);
    EXPECT_EQ(ptr.GetCachedFilePath(), project);
    EXPECT_EQ(ptr.GetTemporaryFilePath(), temporary);
    EXPECT_TRUE(ptr.IsCachedInFile());

    // A first record gets a new temporary name in the private folder.
    PixelPtr fresh(new TestPixelBuffer(kFirst), 5, true, false);
    fresh.SetCacheFilePath(project, false);
    EXPECT_EQ(fresh.GetProjectFilePath(), project);
    EXPECT_EQ(fresh.GetCachedFilePath(), project);
    UT_String const made = fresh.GetTemporaryFilePath();
    EXPECT_EQ(made.find(Cache()->GetPrivateCacheFolder()), 0u);
    EXPECT_EQ(made.substr(made.size() - 4), UT_String(".tga"));

    // A temporary location is also the temporary path.
    UT_String const elsewhere = UT_String(m_root.Outside() + QStringLiteral("/moved.rdc"));
    fresh.SetCacheFilePath(elsewhere, true);
    EXPECT_EQ(fresh.GetTemporaryFilePath(), elsewhere);
    // A current file that does not exist is no cached file.
    EXPECT_TRUE(fresh.GetCachedFilePath().empty());
    EXPECT_FALSE(fresh.IsCachedInFile());

    // Persistent pointers do not move.
    PixelPtr persistent(new TestPixelBuffer(kFirst), 5, true, true);
    persistent.SetCacheFilePath(project, false);
    EXPECT_EQ(Cache()->FindRecord(&persistent), nullptr);
}

TEST_F(UT_CacheTest, ChangedObjectIsWrittenToItsPrivateFileNeverIntoTheProject)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    QString const projectFile = m_root.Outside() + QStringLiteral("/project.rdc");
    ASSERT_TRUE(QFile::copy(Cache()->FindRecord(&ptr)->currentPath.ToQString(), projectFile));
    ptr.SetCacheFilePath(UT_String(projectFile), false);

    Edit(ptr, 77);
    EXPECT_FALSE(buffer->InMemory());
    // The saved project is untouched until the next save.
    EXPECT_EQ(ReadFile(UT_String(projectFile)), AsBytes(kFirst));
    UT_String const current = Cache()->FindRecord(&ptr)->currentPath;
    EXPECT_EQ(current.find(Cache()->GetPrivateCacheFolder()), 0u);
    EXPECT_EQ(ptr.GetProjectFilePath(), UT_String(projectFile));
    EXPECT_EQ(Loaded(ptr)->Bytes()[0], 77);
}

TEST_F(UT_CacheTest, ForgottenObjectsLeaveTheirTemporaryPathUntilCleared)
{
    UT_String const never("/nowhere/never.rdc");
    EXPECT_EQ(Cache()->GetDeletedEntryTempPath(never), never);
    EXPECT_FALSE(Cache()->ClearDeletedEntryTempPath(never));

    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    UT_String const current = Cache()->FindRecord(&ptr)->currentPath;
    UT_String const temporary = Cache()->FindRecord(&ptr)->temporaryPath;
    ptr.Reset();
    EXPECT_EQ(Cache()->FindRecord(&ptr), nullptr);
    // The file stays for a save to move.
    EXPECT_TRUE(QFileInfo::exists(current.ToQString()));
    EXPECT_EQ(Cache()->GetDeletedEntryTempPath(current), temporary);
    EXPECT_TRUE(Cache()->ClearDeletedEntryTempPath(current));
    EXPECT_FALSE(Cache()->ClearDeletedEntryTempPath(current));
    EXPECT_EQ(Cache()->GetDeletedEntryTempPath(current), current);
}

TEST_F(UT_CacheTest, ObjectsShareTheSingleFileOfTheirKind)
{
    std::vector<unsigned char> const second{9, 8, 7};
    auto* a = new TestPixelBuffer(kFirst);
    auto* b = new TestPixelBuffer(second);
    PixelPtr first(a, 5, true, false);
    PixelPtr other(b, 3, true, false);
    Cache()->WriteFileInCacheWithoutFreeing(&first, true);
    Cache()->WriteFileInCacheWithoutFreeing(&other, true);
    ASSERT_TRUE(first.IsUsingSingleFile());
    UT_String const single = Cache()->FindRecord(&first)->currentPath;
    EXPECT_EQ(single.substr(single.size() - 4), UT_String(".rdc"));
    EXPECT_EQ(ReadFile(single), AsBytes(kFirst) + AsBytes(second));
    EXPECT_TRUE(first.IsCachedInFile());
    // Single-file objects have no temporary file of their own.
    EXPECT_TRUE(first.GetTemporaryFilePath().empty());

    // Freed without writing again, read back from their places.
    first.ReleaseMemory();
    other.ReleaseMemory();
    EXPECT_FALSE(a->InMemory());
    EXPECT_EQ(a->SingleFileWrites() + b->SingleFileWrites(), 2);
    EXPECT_EQ(Loaded(other)->Bytes(), second);
    EXPECT_EQ(Loaded(first)->Bytes(), kFirst);

    // A changed object is appended again before it is freed.
    Edit(first, 55);
    EXPECT_EQ(a->SingleFileWrites(), 2);
    EXPECT_FALSE(a->InMemory());
    EXPECT_EQ(Loaded(first)->Bytes()[0], 55);

    // A single file deleted behind the cache's back is replaced on the next
    // write, and an object whose bytes were in it is written anew before it
    // may be freed.
    ASSERT_TRUE(QFile::remove(single.ToQString()));
    Cache()->WriteFileInCacheWithoutFreeing(&first, true);
    UT_String const replacement = Cache()->FindRecord(&first)->currentPath;
    EXPECT_NE(replacement, single);
    EXPECT_TRUE(QFileInfo::exists(replacement.ToQString()));
    other.ReleaseMemory();
    EXPECT_EQ(b->SingleFileWrites(), 2);
    EXPECT_EQ(Loaded(other)->Bytes(), second);

    Cache()->RemoveSingleFile(UT_Cache::eBitmapBuffer);
    EXPECT_FALSE(QFileInfo::exists(replacement.ToQString()));
    EXPECT_EQ(Cache()->FindRecord(&first), nullptr);
    // Without a single file an object stays in memory.
    other.ReleaseMemory();
    EXPECT_TRUE(b->InMemory());
}

TEST_F(UT_CacheTest, SingleFileThatCannotBeOpenedIsReported)
{
    // A file where the cache folder should be: no single file can be made.
    UT_Cache* cache = Cache();
    QFile blocker(General().chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    PixelPtr ptr(new TestPixelBuffer(kFirst), 5, true, false);
    try
    {
        cache->WriteFileInCacheWithoutFreeing(&ptr, true);
        ADD_FAILURE() << "no exception";
    }
    catch (DB_Exception const& error)
    {
        UT_String const text = error.GetMessage();
        EXPECT_EQ(text.find(UT_String("Unable to save in single file ")), 0u);
        ASSERT_GE(text.size(), 7u);
        EXPECT_EQ(text.substr(text.size() - 7), UT_String("[E1047]"));
    }
    EXPECT_FALSE(ptr.IsUsingSingleFile());
    EXPECT_EQ(cache->FindRecord(&ptr), nullptr);
}

TEST_F(UT_CacheTest, MovingTheCachedFile)
{
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    EXPECT_FALSE(ptr.MoveCachedFile(UT_String(m_root.Outside() + QStringLiteral("/x.rdc"))))
        << "nothing written";
    ptr.ReleaseMemory();
    UT_String const written = Cache()->FindRecord(&ptr)->currentPath;

    // Elsewhere: copied, the private file stays.
    UT_String const project(m_root.Outside() + QStringLiteral("/project.rdc"));
    ASSERT_TRUE(ptr.MoveCachedFile(project));
    EXPECT_EQ(ptr.GetCachedFilePath(), project);
    EXPECT_TRUE(QFileInfo::exists(written.ToQString()));
    EXPECT_EQ(ReadFile(project), AsBytes(kFirst));

    // Back to the temporary path: moved, the other copy goes.
    UT_String const temporary = Cache()->FindRecord(&ptr)->temporaryPath;
    ASSERT_TRUE(ptr.MoveCachedFile(temporary));
    EXPECT_EQ(ptr.GetCachedFilePath(), temporary);
    EXPECT_FALSE(QFileInfo::exists(project.ToQString()));
    EXPECT_EQ(Loaded(ptr)->Bytes(), kFirst);

    // Onto the file it already is: nothing is deleted.
    ptr.ReleaseMemory();
    ASSERT_TRUE(ptr.MoveCachedFile(temporary));
    EXPECT_TRUE(QFileInfo::exists(temporary.ToQString()));
    EXPECT_EQ(Loaded(ptr)->Bytes(), kFirst);

    PixelPtr persistent(new TestPixelBuffer(kFirst), 5, true, true);
    EXPECT_FALSE(persistent.MoveCachedFile(project));
}

TEST_F(UT_CacheTest, ClearingKeepsOtherCopiesFilesWhileTheyRun)
{
    QString const leftover = General() + QStringLiteral("{earlier-run}");
    ASSERT_TRUE(QDir().mkpath(leftover));
    QFile(leftover + QStringLiteral("/old.cc")).open(QIODevice::WriteOnly);

    // Another copy is alive: its folder stays, ours goes.
    WriteForeignHeartbeat(m_root.Root(), QStringLiteral("{other-copy}"), 60);
    UT_Cache* cache = Cache();
    PixelPtr ptr(new TestPixelBuffer(kFirst), 5, true, false);
    ptr.ReleaseMemory();
    QString const own = cache->GetPrivateCacheFolder().ToQString();
    ASSERT_TRUE(QFileInfo::exists(own));
    cache->ClearCache();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(leftover + QStringLiteral("/old.cc")));

    // Alone: the whole general folder goes, earlier runs' leftovers with it.
    ASSERT_TRUE(QFile::remove(m_root.Root().ToQString() + QStringLiteral("{other-copy}.ins")));
    cache->ClearCache();
    EXPECT_FALSE(QFileInfo::exists(General()));
}

TEST_F(UT_CacheTest, CreatingTheCacheRemovesEarlierRunsLeftoversWhenAlone)
{
    QString const leftover = General() + QStringLiteral("{earlier-run}");
    ASSERT_TRUE(QDir().mkpath(leftover));
    Cache();
    EXPECT_FALSE(QFileInfo::exists(leftover));
}

TEST_F(UT_CacheTest, ClearingNeverFollowsLinksOutOfTheCache)
{
    QString const precious = m_root.Outside() + QStringLiteral("/precious.txt");
    QFile(precious).open(QIODevice::WriteOnly);
    UT_Cache* cache = Cache();
    cache->GetNextCacheFileName();
    QString const own = cache->GetPrivateCacheFolder().ToQString();
    ASSERT_TRUE(QFile::link(m_root.Outside(), own + QStringLiteral("escape")));
    ASSERT_TRUE(QFile::link(precious, General() + QStringLiteral("file-link")));
    // Once as a copy among others, once alone.
    WriteForeignHeartbeat(m_root.Root(), QStringLiteral("{other-copy}"), 0);
    cache->ClearCache();
    EXPECT_TRUE(QFileInfo::exists(precious));
    QFile::remove(m_root.Root().ToQString() + QStringLiteral("{other-copy}.ins"));
    cache->ClearCache();
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_FALSE(QFileInfo::exists(General()));
}

TEST_F(UT_CacheTest, ClosingTheApplicationRemovesTheCache)
{
    UT_Cache* cache = Cache();
    PixelPtr ptr(new TestPixelBuffer(kFirst), 5, true, false);
    cache->WriteFileInCacheWithoutFreeing(&ptr, true);
    ptr.ReleaseMemory();
    cache->OnAppClosing();
    EXPECT_EQ(UT_Cache::Existing(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(General()));
}

TEST_F(UT_CacheTest, RendererObjectsAreFreedAndRebuiltWithoutFiles)
{
    auto* shader = new TestRendererObject(400000);
    RendererPtr ptr(shader, 400000, true, false);
    ptr.ReleaseMemory();
    EXPECT_TRUE(shader->IsDirty());
    EXPECT_EQ(shader->Frees(), 1);
    EXPECT_TRUE(FilesBelow(General()).empty());
    EXPECT_FALSE(ptr.IsCachedInFile());

    // The next use finds it dirty; the renderer rebuilds it.
    EXPECT_TRUE(ptr.p()->IsDirty());
    ptr.p()->Rebuild();
    ptr.ReleaseMemory();
    EXPECT_EQ(shader->Frees(), 2);
    EXPECT_TRUE(FilesBelow(General()).empty());
}

TEST_F(UT_CacheTest, FailedWriteKeepsTheObjectInMemoryAndIsReported)
{
    ErrorRecorder errors;
    auto* buffer = new TestPixelBuffer(kFirst);
    PixelPtr ptr(buffer, 5, true, false);
    ptr.ReleaseMemory();
    EXPECT_EQ(Loaded(ptr)->Bytes(), kFirst);
    // Where the next write would go, a folder now stands.
    UT_String const current = Cache()->FindRecord(&ptr)->currentPath;
    ASSERT_TRUE(QFile::remove(current.ToQString()));
    ASSERT_TRUE(QDir().mkdir(current.ToQString()));

    Edit(ptr, 31);
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_EQ(buffer->Bytes()[0], 31);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find(UT_String("[E1008]")), UT_String::npos);
    EXPECT_FALSE(ptr.IsPersistent());

    // Once the place is free again the object goes out as usual.
    ASSERT_TRUE(QDir().rmdir(current.ToQString()));
    ptr.ReleaseMemory();
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(Loaded(ptr)->Bytes()[0], 31);
}

} // namespace

} // namespace ut_cache_test
