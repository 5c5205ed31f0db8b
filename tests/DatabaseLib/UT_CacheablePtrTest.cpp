#include "UT_CacheablePtr.h"

#include "CacheTestSupport.h"
#include "DB_File.h"
#include "PL_FileSpec.h"
#include "UT_Cache.h"
#include "UT_SimpleCacheMgr.h"

#include <QFile>

#include <gtest/gtest.h>

namespace ut_cacheable_ptr_test
{

namespace
{

using PixelPtr = UT_CacheablePtr<TestPixelBuffer>;
using PixelRef = UT_CacheablePtrRef<TestPixelBuffer>;

std::vector<unsigned char> const kBytes{4, 5, 6};

class UT_CacheablePtrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.IsValid());
        PixelPtr::s_type = UT_Cache::eBitmapBuffer;
        UT_SimpleCacheMgr::Instance()->SetMaximumMemoryUsage(UT_Cache::eBitmapBuffer, 1000000);
    }

    static std::vector<QString> CacheFiles()
    {
        return FilesBelow(UT_Cache::GetGeneralCacheFolder().ToQString());
    }

    ScopedTempRoot m_root;
};

TEST_F(UT_CacheablePtrTest, PointerThatDoesNotOwnItsObjectNeverMovesIt)
{
    TestPixelBuffer buffer(kBytes);
    {
        PixelPtr ptr(&buffer, 3, false, false);
        EXPECT_TRUE(ptr.IsPersistent());
        ptr.SetPersistent(false);
        EXPECT_TRUE(ptr.IsPersistent());
        {
            PixelRef ref;
            ptr.GetRef(ref, true);
            EXPECT_FALSE(UT_SimpleCacheMgr::Instance()->Holds(UT_Cache::eBitmapBuffer, ptr.Id()));
        }
        ptr.ReleaseMemory();
        ptr.FreeUpRAM();
        EXPECT_TRUE(buffer.InMemory());
        EXPECT_EQ(buffer.FileWrites(), 0);
    }
    // Nor deletes it.
    EXPECT_EQ(buffer.Bytes(), kBytes);
}

TEST_F(UT_CacheablePtrTest, PersistentOwnedObjectStaysInMemoryUntilMadeCacheable)
{
    auto* buffer = new TestPixelBuffer(kBytes);
    PixelPtr ptr(buffer, 3, true, true);
    {
        PixelRef ref;
        ptr.GetRef(ref, true);
    }
    ptr.ReleaseMemory();
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_TRUE(CacheFiles().empty());

    ptr.SetPersistent(false);
    ptr.ReleaseMemory();
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_EQ(CacheFiles().size(), 1u);
}

TEST_F(UT_CacheablePtrTest, ReferencesCountAndTheLastOneHandsTheObjectToTheCache)
{
    auto* buffer = new TestPixelBuffer(kBytes);
    PixelPtr ptr(buffer, 3, true, false);
    EXPECT_EQ(ptr.GetRefCount(), 0);
    {
        PixelRef first;
        EXPECT_EQ(first.get(), nullptr);
        ptr.GetRef(first, false);
        EXPECT_EQ(ptr.GetRefCount(), 1);
        PixelRef second(first);
        EXPECT_EQ(ptr.GetRefCount(), 2);
        EXPECT_EQ(second.get(), buffer);
        second = PixelRef();
        EXPECT_TRUE(second.IsNull());
        EXPECT_EQ(ptr.GetRefCount(), 1);
        first = first;
        EXPECT_EQ(ptr.GetRefCount(), 1);
        EXPECT_TRUE(buffer->InMemory());
    }
    EXPECT_EQ(ptr.GetRefCount(), 0);
    EXPECT_FALSE(buffer->InMemory());

    // Taking a reference reloads the object.
    PixelRef again;
    ptr.GetRef(again, false);
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_EQ(again->Bytes(), kBytes);
}

TEST_F(UT_CacheablePtrTest, ResetForgetsBothCachesAndWritesNothing)
{
    auto* buffer = new TestPixelBuffer(kBytes);
    PixelPtr ptr(buffer, 3, true, false);
    {
        PixelRef ref;
        ptr.GetRef(ref, true);
    }
    UT_Cache::Instance()->WriteFileInCacheWithoutFreeing(&ptr, false);
    ASSERT_TRUE(UT_SimpleCacheMgr::Instance()->Holds(UT_Cache::eBitmapBuffer, ptr.Id()));
    ASSERT_NE(UT_Cache::Instance()->FindRecord(&ptr), nullptr);
    std::vector<QString> const before = CacheFiles();
    unsigned int const stamp = ptr.timestamp();

    ptr.Reset();
    EXPECT_FALSE(UT_SimpleCacheMgr::Instance()->Holds(UT_Cache::eBitmapBuffer, ptr.Id()));
    EXPECT_EQ(UT_Cache::Instance()->FindRecord(&ptr), nullptr);
    EXPECT_FALSE(ptr.HasObject());
    EXPECT_EQ(ptr.Size(), 0u);
    EXPECT_GE(ptr.timestamp(), stamp);
    EXPECT_EQ(CacheFiles(), before);
    EXPECT_EQ(ptr.GetFilePath(UT_String("/a/b.cc")), UT_String());
}

TEST_F(UT_CacheablePtrTest, DestroyingAPointerTheMemoryCacheHoldsWritesNothing)
{
    {
        PixelPtr ptr(new TestPixelBuffer(kBytes), 3, true, false);
        PixelRef ref;
        ptr.GetRef(ref, true);
        ref = PixelRef();
        ASSERT_TRUE(UT_SimpleCacheMgr::Instance()->Holds(UT_Cache::eBitmapBuffer, ptr.Id()));
    }
    EXPECT_TRUE(CacheFiles().empty());
    EXPECT_EQ(UT_SimpleCacheMgr::Instance()->GetTotalCost(UT_Cache::eBitmapBuffer), 0);
}

TEST_F(UT_CacheablePtrTest, AssignReplacesTheObjectAndItsRecord)
{
    auto* first = new TestPixelBuffer(kBytes);
    PixelPtr ptr(first, 3, true, false);
    ptr.ReleaseMemory();
    ASSERT_NE(UT_Cache::Instance()->FindRecord(&ptr), nullptr);

    auto* second = new TestPixelBuffer({7, 7});
    ptr.Assign(second, 2, true, false);
    EXPECT_EQ(UT_Cache::Instance()->FindRecord(&ptr), nullptr);
    EXPECT_EQ(ptr.Size(), 2u);
    EXPECT_EQ(ptr.p(), second);
    EXPECT_EQ(ptr.GetFilePath(UT_String("/a/b.cc")), UT_String("/a/b.tga"));
    ptr.ReleaseMemory();
    EXPECT_EQ(static_cast<PixelPtr const&>(ptr).p()->Bytes(), (std::vector<unsigned char>{7, 7}));
}

TEST_F(UT_CacheablePtrTest, StoringAndLoadingRestoreThePersistentFlag)
{
    auto* buffer = new TestPixelBuffer(kBytes);
    PixelPtr ptr(buffer, 3, true, false);
    // Nothing pending: nothing to do.
    EXPECT_EQ(ptr.DeferredStoreToCache(), 0u);
    EXPECT_TRUE(buffer->InMemory());

    UT_String path = UT_Cache::Instance()->GetNextCacheFileName();
    EXPECT_EQ(ptr.StoreToCache(path), 3u);
    EXPECT_EQ(path.substr(path.size() - 4), UT_String(".rdc"));
    EXPECT_FALSE(buffer->InMemory());
    EXPECT_FALSE(ptr.IsPersistent());
    ptr.LoadFromCache(path, 3);
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_FALSE(ptr.IsPersistent());
    // An empty path writes and frees nothing.
    UT_String empty;
    EXPECT_EQ(ptr.StoreToCache(empty), 0u);
    EXPECT_TRUE(buffer->InMemory());
    EXPECT_EQ(ptr.WriteFileWithoutFreeing(empty), 0u);
}

TEST_F(UT_CacheablePtrTest, SingleFileThatVanishedIsNotWrittenTo)
{
    PixelPtr ptr(new TestPixelBuffer(kBytes), 3, true, false);
    PL_FileSpec const path(m_root.Root() + UT_String("single.rdc"));
    DB_File file;
    ASSERT_TRUE(file.OpenForAppend(path));
    ASSERT_EQ(path.Delete(), 0);
    EXPECT_EQ(ptr.WriteUsingSingleFileWithoutFreeing(&file), 0u);
    EXPECT_FALSE(ptr.IsUsingSingleFile());
    // Reading back is only for objects that wrote there.
    ptr.LoadSingleFileFromCache(&file);
    EXPECT_EQ(ptr.p()->Loads(), 0);
}

} // namespace

} // namespace ut_cacheable_ptr_test
