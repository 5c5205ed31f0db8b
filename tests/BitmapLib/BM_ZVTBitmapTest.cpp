#include "BM_ZVTBitmap.h"

#include "BM_PixelMap.h"
#include "BM_ReducedBitmap.h"
#include "BM_System.h"
#include "BM_Util.h"
#include "BitmapTestSupport.h"
#include "CDatabaseManager.h"
#include "CPersistentStore.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_MemFile.h"
#include "DB_PersistentTypeTable.h"
#include "DB_SaveLog.h"
#include "PL_FileSpec.h"
#include "TraceCapture.h"
#include "UT_Cache.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <memory>

namespace bm_zvt_bitmap_test
{

namespace
{

// The storage manager reaches a bitmap through its drawing.
class Drawing : public DB_BitmapDrawingInterface
{
public:
    explicit Drawing(BM_ZVTBitmap* bitmap) : m_bitmap(bitmap) {}
    DB_BitmapInterface* GetStoredBitmap() const override { return m_bitmap; }

private:
    BM_ZVTBitmap* m_bitmap;
};

class CountingHook : public BM_ZVTBitmapHook
{
public:
    CountingHook(int& changes, bool& deleted) : m_changes(changes), m_deleted(deleted) {}
    ~CountingHook() override { m_deleted = true; }
    void NotifyChange() override { ++m_changes; }

private:
    int& m_changes;
    bool& m_deleted;
};

class BM_ZVTBitmapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        BM_System::InstallDefault();
        QDir().mkpath(Project() + QStringLiteral("/Scene-001/Bitmap"));
    }

    QString Path(QString const& name) const { return m_root.Outside() + QLatin1Char('/') + name; }
    QString Project() const { return Path(QStringLiteral("Film")); }
    PL_FileSpec Spec(QString const& path) const { return PL_FileSpec(UT_String(path)); }
    PL_FileSpec InProject(char const* name) const
    {
        return Spec(Project() + QStringLiteral("/Scene-001/Bitmap/") + QLatin1String(name));
    }

    // A 5 x 3 image with alpha, saved as a PNG.
    QString SamplePng() const
    {
        QImage image(5, 3, QImage::Format_ARGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                image.setPixel(x, y, qRgba(50 * x, 90 * y, 13 * x * y, 255 - 40 * x));
        QString const path = Path(QStringLiteral("walk.png"));
        EXPECT_TRUE(image.save(path, "png"));
        return path;
    }

    ScopedTempRoot m_root;
    RecordingHandler m_messages;
};

bool Exists(UT_String const& path)
{
    return QFileInfo::exists(path.ToQString());
}

} // namespace

TEST_F(BM_ZVTBitmapTest, IsTheStoredClass401)
{
    EXPECT_EQ(CPersistentType<BM_ZVTBitmap>::s_id, 401);
    EXPECT_EQ(DB_CheckRegisteredType(401), "");
}

// The whole path of a project bitmap: a PNG loaded, saved into the project through the storage manager and
// its save log as a TGA, loaded again from there with the very same pixels.
TEST_F(BM_ZVTBitmapTest, APngSavedIntoTheProjectReloadsWithIdenticalPixels)
{
    BM_ZVTBitmap original;
    ASSERT_TRUE(original.Load(Spec(SamplePng()), false, false, UT_String()));
    EXPECT_EQ(original.GetWidth(), 5u);
    EXPECT_EQ(original.GetHeight(), 3u);
    std::vector<unsigned char> const pixels = BytesOf(*original.GetBitmap());
    Drawing drawing(&original);
    PL_FileSpec const target = InProject("Walk-1.tga");
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        log->SetRootFolder(Spec(Project()));
        test_support::TraceCapture const traces(QStringLiteral("zvs.BitmapLib.debug=true"));
        EXPECT_TRUE(CDatabaseManager::StoreBitmapObj(target, &drawing));
        std::string const trace = traces.Text().toStdString();
        UT_String const cached = original.GetBitmap()->GetPixelBuffer().GetCachedFilePath();
        EXPECT_TRUE(cached.ToQString().startsWith(m_root.Root().ToQString()));
        EXPECT_NE(trace.find("zvs.BitmapLib: BM_ZVTBitmap::Save oldPath: " + cached.utf8() +
                             " i_fileName: " + target.GetFilePath().utf8()),
                  std::string::npos)
            << trace;
        ASSERT_EQ(log->GetEntries().Size(), 1u);
        EXPECT_EQ(log->GetEntries().GetList().front().GetOperation(),
                  DB_SaveLog::Entries::Entry::eMoveCachedFile);
        EXPECT_FALSE(QFileInfo::exists(target.GetFilePath().ToQString()))
            << "nothing in the project before the log runs";
        ASSERT_TRUE(log->Execute());
    }
    ASSERT_TRUE(QFileInfo::exists(target.GetFilePath().ToQString()));
    EXPECT_EQ(original.GetBitmap()->GetPixelBuffer().GetCachedFilePath(), target.GetFilePath());
    EXPECT_EQ(original.GetBitmap()->GetPixelBuffer().GetProjectFilePath(), target.GetFilePath());

    // Another tool reads the project file as the same image.
    QImage const shown = QImageReader(target.GetFilePath().ToQString(), "tga").read();
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              QImage(SamplePng()).convertToFormat(QImage::Format_ARGB32));

    BM_ZVTBitmap reloaded;
    Drawing second(&reloaded);
    EXPECT_TRUE(CDatabaseManager::LoadBitmapObj(target, &second));
    ASSERT_NE(reloaded.GetBitmap(), nullptr);
    EXPECT_EQ(reloaded.GetBitmap()->GetPixelFormat(), original.GetBitmap()->GetPixelFormat());
    EXPECT_EQ(BytesOf(*reloaded.GetBitmap()), pixels);
    EXPECT_EQ(reloaded.GetBitmap()->GetPixelBuffer().GetProjectFilePath(), target.GetFilePath())
        << "a project load takes the file itself as the bitmap's file";
    EXPECT_TRUE(m_messages.texts.empty());
}

// Once the project file holds the pixels, the bitmap can leave memory without being written again, and
// comes back from that file exactly; saving it there again records nothing.
TEST_F(BM_ZVTBitmapTest, AfterASaveTheProjectFileIsTheCacheFile)
{
    BM_ZVTBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(Spec(SamplePng()), false, false, UT_String()));
    std::vector<unsigned char> const pixels = BytesOf(*bitmap.GetBitmap());
    PL_FileSpec const target = InProject("Walk-1.tga");
    {
        SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(bitmap.Save(target));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(log->Execute());
    }
    QByteArray const file = ReadFileBytes(target.GetFilePath().ToQString());
    QDateTime const written = QFileInfo(target.GetFilePath().ToQString()).lastModified();
    {
        BM_Bitmap::BufferRef ref;
        bitmap.GetBitmap()->GetRef(ref, false);
    }
    BM_Bitmap const& constant = *bitmap.GetBitmap();
    EXPECT_TRUE(constant.GetPixelBuffer().p()->GetData() != nullptr) << "reloaded on access";
    EXPECT_EQ(BytesOf(*bitmap.GetBitmap()), pixels);
    EXPECT_EQ(ReadFileBytes(target.GetFilePath().ToQString()), file);
    EXPECT_EQ(QFileInfo(target.GetFilePath().ToQString()).lastModified(), written);

    SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(bitmap.Save(target));
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(log->GetEntries().IsEmpty()) << "the cache file already is the path";
    log->SetFailed(true);
}

TEST_F(BM_ZVTBitmapTest, FailuresReachTheStorageManagersMessages)
{
    SmPtr<DB_ErrorLog> errors = CDatabaseManager::GetErrorLog();
    SmPtr<DB_SaveLog> log = CDatabaseManager::GetSaveLog();

    BM_ZVTBitmap empty;
    Drawing nothing(&empty);
    EXPECT_FALSE(empty.Save(InProject("a.tga")));
    EXPECT_THROW(CDatabaseManager::StoreBitmapObj(InProject("a.tga"), &nothing), DB_Exception);
    EXPECT_TRUE(log->IsFailed());

    // A cache file that cannot be written: the place of its file is taken by a folder.
    BM_PixelMap<BM_PixelRgb24> pixels(2, 2);
    BM_ZVTBitmap bitmap(pixels);
    UT_String const temporary = bitmap.GetBitmap()->GetPixelBuffer().GetTemporaryFilePath();
    ASSERT_TRUE(QDir().mkpath(temporary.ToQString()));
    EXPECT_FALSE(bitmap.Save(InProject("b.tga")));
    std::list<UT_String> const messages = errors->GetMessageList();
    ASSERT_GE(messages.size(), 2u);
    EXPECT_EQ(messages.front(), UT_String("Unable to save the image file : a.tga.\n[E1013]"));
    EXPECT_TRUE(
        messages.back().ToQString().startsWith(QStringLiteral("Unable to save reduced bitmap file ")));

    // Files that cannot be read.
    WriteFileBytes(Path(QStringLiteral("broken.tga")), QByteArray(40, '\3'));
    BM_ZVTBitmap target;
    Drawing drawing(&target);
    EXPECT_FALSE(target.Load(Spec(Path(QStringLiteral("missing.png"))), true, false, UT_String()));
    EXPECT_FALSE(target.Load(Spec(Path(QStringLiteral("broken.tga"))), true, false, UT_String()));
    EXPECT_EQ(target.GetBitmap(), nullptr);
    try
    {
        CDatabaseManager::LoadBitmapObj(Spec(Path(QStringLiteral("broken.tga"))), &drawing);
        ADD_FAILURE() << "no exception";
    }
    catch (DB_Exception const& e)
    {
        EXPECT_EQ(e.GetMessage(), UT_String("Unable to load the image file broken.tga.\n[E1010]"));
    }
    errors->Clear();
    log->SetFailed(true);
}

TEST_F(BM_ZVTBitmapTest, LinkedLoadsAndPathUpdatesGoToThePixelBuffer)
{
    QString const png = SamplePng();
    BM_ZVTBitmap bitmap;
    UT_String const cache(m_root.Root() + UT_String("mine.tga"));
    ASSERT_TRUE(bitmap.Load(Spec(png), true, false, cache));
    BM_Bitmap::BufferPtr& buffer = bitmap.GetBitmap()->GetPixelBuffer();
    EXPECT_EQ(buffer.GetProjectFilePath(), UT_String(png));
    EXPECT_EQ(buffer.GetTemporaryFilePath(), cache);

    ASSERT_TRUE(bitmap.Load(Spec(png), false, false, UT_String()));
    EXPECT_EQ(bitmap.GetBitmap()->GetPixelBuffer().GetProjectFilePath(), UT_String()) << "a copy, no file";

    EXPECT_TRUE(bitmap.UpdatePath(InProject("Walk-2.tga"), false));
    EXPECT_EQ(bitmap.GetBitmap()->GetPixelBuffer().GetProjectFilePath(),
              InProject("Walk-2.tga").GetFilePath());
    BM_ZVTBitmap empty;
    EXPECT_TRUE(empty.UpdatePath(InProject("Walk-2.tga"), false));
}

// Bitmaps of every kind become what a TGA file holds exactly, owning their pixels, cacheable.
TEST_F(BM_ZVTBitmapTest, BitmapsAreKeptInAFormTheCacheFileCarries)
{
    struct Case
    {
        char const* what;
        std::function<BM_Bitmap*()> make;
        unsigned format;
    };
    static unsigned char foreign[4 * 4];
    Case const cases[] = {
        {"one bit", [] { return new BM_PixelMap<BM_Pixel1>(9, 2); }, eBM_FormatGray8},
        {"4 bits", [] { return new BM_PixelMap<BM_Pixel4>(3, 2); }, eBM_FormatGray8},
        {"16-bit channels", [] { return new BM_PixelMap<BM_PixelRgba64>(2, 2); }, eBM_FormatRgba32},
        {"16-bit pixels", [] { return new BM_PixelMap<BM_PixelArgb16>(2, 2); }, eBM_FormatRgba32},
        {"grey", [] { return new BM_PixelMap<BM_PixelGray8>(2, 2); }, eBM_FormatGray8},
        {"Argb32", [] { return new BM_PixelMap<BM_PixelArgb32>(2, 2); }, eBM_FormatArgb32},
        {"foreign memory", [] { return new BM_PixelMap<BM_PixelBgra32>(foreign, 2, 2, 8, false); },
         eBM_FormatBgra32},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        BM_ZVTBitmap bitmap(c.make());
        ASSERT_NE(bitmap.GetBitmap(), nullptr);
        EXPECT_EQ(bitmap.GetBitmap()->GetPixelFormat(), c.format);
        EXPECT_TRUE(bitmap.GetBitmap()->OwnsPixels());
        EXPECT_FALSE(bitmap.GetBitmap()->IsPersistent());
        EXPECT_TRUE(bitmap.GetBitmap()->GetPixelBuffer().p()->IsImageMode());
    }
    BM_ZVTBitmap none(static_cast<BM_Bitmap*>(nullptr));
    EXPECT_EQ(none.GetWidth(), 0u);
    EXPECT_EQ(none.GetBitmap(true), nullptr);
}

TEST_F(BM_ZVTBitmapTest, TheReducedCopyIsMadeOnDemandAndDroppedOnChange)
{
    BM_ZVTBitmap bitmap(new BM_PixelMap<BM_PixelRgb24>(40, 30));
    BM_Bitmap* reduced = bitmap.GetBitmap(true);
    ASSERT_NE(reduced, bitmap.GetBitmap(false));
    EXPECT_NE(dynamic_cast<BM_ReducedBitmap*>(reduced), nullptr);
    EXPECT_EQ(reduced->GetWidth(), 40u);
    EXPECT_EQ(bitmap.GetBitmap(true), reduced);

    int changes = 0;
    bool deleted = false;
    bitmap.SetHook(new CountingHook(changes, deleted));
    bitmap.BitmapChanged();
    EXPECT_EQ(changes, 1);
    bitmap.SetBitmap(new BM_PixelMap<BM_PixelRgb24>(8, 8));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(bitmap.GetBitmap(true)->GetWidth(), 8u);

    int otherChanges = 0;
    bool otherDeleted = false;
    bitmap.SetHook(new CountingHook(otherChanges, otherDeleted));
    EXPECT_TRUE(deleted) << "a replaced hook is deleted";
    {
        BM_ZVTBitmap dying(new BM_PixelMap<BM_PixelRgb24>(1, 1));
        bool gone = false;
        dying.SetHook(new CountingHook(changes, gone));
        dying.SetHook(dying.GetHook());
        EXPECT_FALSE(gone) << "setting the same hook keeps it";
    }
}

// In object streams a bitmap travels as its two paths; the stream's path table receives them.
TEST_F(BM_ZVTBitmapTest, StreamsCarryThePathsAndReadTheFileBack)
{
    BM_ZVTBitmap bitmap;
    ASSERT_TRUE(bitmap.Load(Spec(SamplePng()), false, false, UT_String()));
    std::vector<unsigned char> const pixels = BytesOf(*bitmap.GetBitmap());
    DB_MemFile memory;
    std::map<UT_String, UT_String> paths;
    {
        CPersistentStore out(&memory, true);
        out.StoreObject(&bitmap);
        paths = out.GetBitmapPathList();
    }
    ASSERT_EQ(paths.size(), 1u);
    UT_String const key = paths.begin()->first;
    EXPECT_EQ(key, bitmap.GetBitmap()->GetPixelBuffer().GetCachedFilePath());
    EXPECT_TRUE(Exists(key));

    memory.Reset();
    CPersistentStore in(&memory, true);
    std::unique_ptr<CPersistentObjBase> object(in.LoadDynamic());
    auto* copy = dynamic_cast<BM_ZVTBitmap*>(object.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetBitmap(), nullptr);
    EXPECT_EQ(BytesOf(*copy->GetBitmap()), pixels);
    EXPECT_TRUE(in.GetLoadMessages().empty());
    EXPECT_EQ(copy->GetBitmap()->GetPixelBuffer().GetProjectFilePath(), UT_String())
        << "the copy never shares the other's file";

    // An empty bitmap stores as such.
    DB_MemFile emptyMemory;
    BM_ZVTBitmap empty;
    {
        CPersistentStore out(&emptyMemory, true);
        out.StoreObject(&empty);
        EXPECT_TRUE(out.GetBitmapPathList().empty());
    }
    emptyMemory.Reset();
    CPersistentStore emptyIn(&emptyMemory, true);
    std::unique_ptr<CPersistentObjBase> emptyCopy(emptyIn.LoadDynamic());
    EXPECT_EQ(dynamic_cast<BM_ZVTBitmap*>(emptyCopy.get())->GetBitmap(), nullptr);
    EXPECT_TRUE(emptyIn.GetLoadMessages().empty());
}

TEST_F(BM_ZVTBitmapTest, ReadersTryTheKeyThenTheCacheFolderThenTheValue)
{
    QString const png = SamplePng();
    UT_String const cacheFolder = UT_Cache::Instance()->GetPrivateCacheFolder();
    UT_Cache::Instance()->GetNextCacheFileName(); // makes the folders
    QFile::copy(png, cacheFolder.ToQString() + QStringLiteral("carried.png"));
    QString const elsewhere = Path(QStringLiteral("elsewhere.png"));
    QFile::copy(png, elsewhere);

    struct Case
    {
        char const* what;
        UT_String key;
        UT_String value;
        bool found;
    };
    Case const cases[] = {
        {"key", UT_String(png), UT_String(), true},
        {"same name in the cache folder", UT_String("/nowhere/carried.png"), UT_String(), true},
        {"value", UT_String("/nowhere/gone.png"), UT_String(elsewhere), true},
        {"none", UT_String("/nowhere/gone.png"), UT_String("/nowhere/either.png"), false},
        {"a name that climbs out", UT_String("/nowhere/.."), UT_String(), false},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        DB_MemFile memory;
        {
            CPersistentStore out(&memory, true);
            out << 1u << true << c.key << c.value << 5u << 3u;
        }
        memory.Reset();
        CPersistentStore in(&memory, true);
        BM_ZVTBitmap bitmap(new BM_PixelMap<BM_PixelGray8>(1, 1));
        bitmap.Load(in);
        EXPECT_EQ(bitmap.GetBitmap() != nullptr, c.found);
        if (c.found)
        {
            EXPECT_EQ(bitmap.GetWidth(), 5u);
            EXPECT_TRUE(in.GetLoadMessages().empty());
        }
        else
        {
            ASSERT_EQ(in.GetLoadMessages().size(), 1u);
            EXPECT_EQ(*in.GetLoadMessages().begin(), UT_String("Bitmap image file was not found.\n[E1009]"));
        }
    }

    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        out << 7u << true;
    }
    memory.Reset();
    CPersistentStore in(&memory, true);
    BM_ZVTBitmap bitmap;
    EXPECT_THROW(bitmap.Load(in), DB_Exception) << "a version this program does not write";
}

// A stored bitmap record cut anywhere fails with the stream's error and leaves the bitmap it was read into
// as it was; any damaged byte either reads (a path that names no file is only a load message) or fails with
// the stream's error, never anything else.
TEST_F(BM_ZVTBitmapTest, CutOrDamagedRecordsFailCleanlyAndKeepThePixels)
{
    BM_ZVTBitmap source;
    ASSERT_TRUE(source.Load(Spec(SamplePng()), false, false, UT_String()));
    DB_MemFile written;
    {
        CPersistentStore out(&written, true);
        source.Store(out);
    }
    std::vector<unsigned char> const bytes(written.GetBuffer(), written.GetBuffer() + written.GetLength());

    auto read = [](std::vector<unsigned char> const& data, BM_ZVTBitmap& into) -> std::string
    {
        DB_MemFile memory;
        memory.Write(data.data(), static_cast<unsigned long>(data.size()));
        memory.Reset();
        CPersistentStore in(&memory, true);
        try
        {
            into.Load(in);
        }
        catch (DB_Exception const& e)
        {
            return e.what();
        }
        return std::string();
    };

    BM_ZVTBitmap whole;
    ASSERT_EQ(read(bytes, whole), "");
    ASSERT_NE(whole.GetBitmap(), nullptr);
    EXPECT_EQ(BytesOf(*whole.GetBitmap()), BytesOf(*source.GetBitmap()));

    BM_ZVTBitmap target(new BM_PixelMap<BM_PixelGray8>(3, 2));
    BM_Bitmap const* kept = target.GetBitmap();
    for (std::size_t n = 0; n < bytes.size(); ++n)
    {
        EXPECT_NE(read(std::vector<unsigned char>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)), target),
                  "")
            << "prefix of " << n << " bytes";
        EXPECT_EQ(target.GetBitmap(), kept) << "prefix of " << n << " bytes";
    }
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (unsigned char flip : {0xFF, 0x80, 0x01})
        {
            std::vector<unsigned char> damaged = bytes;
            damaged[i] ^= flip;
            BM_ZVTBitmap scratch;
            read(damaged, scratch);
        }
}

} // namespace bm_zvt_bitmap_test
