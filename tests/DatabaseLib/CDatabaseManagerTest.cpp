#include "CDatabaseManager.h"

#include "CPersistentStore.h"
#include "ConfigTestSupport.h"
#include "DB_BitmapInterface.h"
#include "DB_ErrorLog.h"
#include "DB_Exception.h"
#include "DB_ProjectBody.h"
#include "DB_SaveLog.h"
#include "PersistentTestTypes.h"
#include "SaveTestSupport.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace c_database_manager_test
{

using namespace save_test;
using persist_test::Leaf;

namespace
{

// A project body: a number and a text, and whatever its levels do while it is stored.
class TestProject : public DB_ProjectBody
{
public:
    void Load(CPersistentStore& store) override { store >> number >> text; }
    void Store(CPersistentStore& store) const override
    {
        store << number << text;
        if (whileStoring)
            whileStoring();
    }
    void SetRootDirectory(PL_FileSpec const& folder) override { root = folder; }
    UT_String Get_AnimationSet_Name() const override { return name; }

    int number = 0;
    UT_String text;
    UT_String name = UT_String("Film");
    PL_FileSpec root;
    std::function<void()> whileStoring;
};

// A bitmap whose pixels live in a cache file; saving records the copy of that file into the project.
class TestBitmap : public DB_BitmapInterface
{
public:
    bool Load(PL_FileSpec const& path, bool useFileAsCache, bool flag, UT_String const& cachePath) override
    {
        loadArguments = {path.GetFilePath().utf8(), useFileAsCache, flag, cachePath.utf8()};
        if (!path.IsFile())
            return false;
        cacheFile = path;
        return true;
    }
    bool UpdatePath(PL_FileSpec const& path, bool flag) const override
    {
        updated = {path.GetFilePath().utf8(), flag};
        return updateAnswer;
    }
    bool Save(PL_FileSpec const& path) const override
    {
        if (!cacheFile.IsValid())
            return false;
        if (cacheFile != path)
            CDatabaseManager::AddMoveCachedFileEntry(cacheFile, path, &cacheable);
        return true;
    }

    struct LoadArguments
    {
        std::string path;
        bool useFileAsCache = false;
        bool flag = true;
        std::string cachePath = "unset";
    } loadArguments;
    mutable std::pair<std::string, bool> updated;
    bool updateAnswer = true;
    PL_FileSpec cacheFile;
    mutable RecordingCacheable cacheable;
};

class TestBitmapDrawing : public DB_BitmapDrawingInterface
{
public:
    explicit TestBitmapDrawing(TestBitmap* bitmap) : m_bitmap(bitmap) {}
    DB_BitmapInterface* GetStoredBitmap() const override { return m_bitmap; }

private:
    TestBitmap* m_bitmap;
};

// The product's table with the project file named "project" whatever the project's name.
class UnnamedProjectConfig : public ZVSCoreConfig
{
public:
    void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
              std::map<StringConfig_t, UT_String>& strings) override
    {
        ZVSCoreConfig::Init(bools, ints, strings);
        bools[ProjectFileNamedAfterProject] = false;
    }
};

std::string Message(std::function<void()> const& action)
{
    try
    {
        action();
    }
    catch (DB_Exception const& e)
    {
        return e.GetMessage().utf8();
    }
    return "(no exception)";
}

std::vector<std::string> Messages(DB_ErrorLog const& log)
{
    std::vector<std::string> texts;
    for (UT_String const& message : log.GetMessageList())
        texts.push_back(message.utf8());
    return texts;
}

// Runs the action with files limited to a few bytes: a stand-in for a disk that fills up during a write.
void WithFullDisk(std::function<void()> const& action)
{
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    try
    {
        action();
    }
    catch (...)
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
        throw;
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
}

bool Contains(UT_String const& text, char const* part)
{
    return text.utf8().find(part) != std::string::npos;
}

class CDatabaseManagerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { RegisterConfig(new ZVSCoreConfig()); }

    // The configuration makes the program's private temporary folder: keep it in a folder of these tests.
    static void RegisterConfig(UT_ConfigCore* table)
    {
        static QTemporaryDir tmp;
        RegisterConfigUnder(tmp.path(), table);
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("cache"));
    }
    void TearDown() override { DB_SaveLog::FailStepForTesting(-1); }

    QString Folder() const { return m_dir.filePath("Film"); }
    QString In(char const* name) const { return Folder() + "/" + name; }
    QString InCache(char const* name) const { return m_dir.filePath(QString("cache/") + name); }
    PL_FileSpec P(char const* name) const { return Spec(In(name)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CDatabaseManagerTest, LogsAreSharedWhileHeldAndNewAfterwards)
{
    {
        SmPtr<DB_SaveLog> const a = CDatabaseManager::GetSaveLog();
        SmPtr<DB_SaveLog> const b = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> const c = CDatabaseManager::GetErrorLog();
        SmPtr<DB_ErrorLog> const d = CDatabaseManager::GetErrorLog();
        EXPECT_EQ(a.get(), b.get());
        EXPECT_EQ(c.get(), d.get());
        EXPECT_TRUE(a.IsOwning());
        EXPECT_EQ(a.GetOwningCount(), 2);
        a->SetFailed(true);
        c->AddErrorMessage(UT_String("from the first holder"));
    }
    SmPtr<DB_SaveLog> const fresh = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> const freshError = CDatabaseManager::GetErrorLog();
    EXPECT_FALSE(fresh->IsFailed());
    EXPECT_TRUE(fresh->GetEntries().IsEmpty());
    EXPECT_TRUE(freshError->IsEmpty());
    EXPECT_EQ(fresh.GetOwningCount(), 1);
}

TEST_F(CDatabaseManagerTest, SavingIntoAMissingFolderCreatesItAndLeavesOnlyTheProjectFile)
{
    RecordingHandler handler;
    TestProject project;
    project.number = 42;
    project.text = UT_String("scenes");
    QString const folder = m_dir.filePath("new/nested/Film");
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(folder), &project));
    EXPECT_EQ(project.root, Spec(folder));
    Fingerprint const tree = FingerprintTree(folder);
    EXPECT_EQ(tree.size(), 1u);
    EXPECT_EQ(tree.count("Film.zvp"), 1u);
    EXPECT_TRUE(handler.messages.empty());

    // Opened by a path without the project extension.
    TestProject opened;
    EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(Spec(folder + "/Film"), &opened));
    EXPECT_EQ(opened.number, 42);
    EXPECT_EQ(opened.text, UT_String("scenes"));
}

TEST_F(CDatabaseManagerTest, ADocumentHoldingTheSaveLogDecidesWhenItExecutes)
{
    QDir().mkpath(Folder());
    WriteBytes(In("Film.zvp"), "old project");
    TestProject project;
    SmPtr<DB_SaveLog> saveLog = CDatabaseManager::GetSaveLog();
    SmPtr<DB_ErrorLog> errorLog = CDatabaseManager::GetErrorLog();
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
    EXPECT_EQ(ReadBytes(In("Film.zvp")), "old project");
    EXPECT_TRUE(QFile::exists(In("Film.zvp.new")));
    EXPECT_EQ(errorLog->GetTitle(), UT_String("Error while saving the animation set.\n[E1011]"));
    // The confinement to the project folder ends with the project save.
    EXPECT_FALSE(saveLog->GetRootFolder().IsValid());

    EXPECT_TRUE(saveLog->Execute());
    EXPECT_NE(ReadBytes(In("Film.zvp")), "old project");
    EXPECT_EQ(FingerprintTree(Folder()).size(), 1u);
    errorLog->SetShowOnRelease(false);
}

TEST_F(CDatabaseManagerTest, AFolderThatCannotBeCreatedIsReportedUnderTheSaveTitle)
{
    WriteBytes(m_dir.filePath("plain-file"), "not a folder");
    RecordingHandler handler;
    TestProject project;
    EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(Spec(m_dir.filePath("plain-file/Film")), &project));
    EXPECT_FALSE(project.root.IsValid());
    ASSERT_EQ(handler.messages.size(), 1u);
    EXPECT_EQ(handler.messages[0].type, UT_MessageHandler::eError);
    EXPECT_EQ(handler.messages[0].text.utf8(), "Error while saving the animation set.\n[E1011]\n\n"
                                               "Unable to create the project folder.\n[E1012]\n");
}

TEST_F(CDatabaseManagerTest, TheProjectFileNameIsOnePlainNameInTheFolder)
{
    struct Case
    {
        char const* projectName;
        char const* fileName;
    };
    std::vector<Case> const cases = {
        {"Film", "Film.zvp"},
        {"My film 2", "My film 2.zvp"},
        {"..", "...zvp"},
        {"", "project.zvp"},
        {"../escape", "project.zvp"},
        {"/etc/passwd", "project.zvp"},
        {"line\nbreak", "project.zvp"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.projectName);
        TestProject project;
        project.name = UT_String(c.projectName);
        EXPECT_EQ(CDatabaseManager::GetProjectFilePath(Spec(Folder()), &project), P(c.fileName));
    }

    RegisterConfig(new UnnamedProjectConfig());
    TestProject project;
    EXPECT_EQ(CDatabaseManager::GetProjectFilePath(Spec(Folder()), &project), P("project.zvp"));
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
    EXPECT_TRUE(QFile::exists(In("project.zvp")));
    RegisterConfig(new ZVSCoreConfig());
}

// A whole project save through the manager: the project file, a drawing and a page replacing older files, a
// bitmap copied in from the cache, removals, a rename and a bitmap moved out to the cache. Failing each step
// in turn must leave the project folder exactly as it was, with the failure in the error box.
TEST_F(CDatabaseManagerTest, AFailureAtAnyStepOfAProjectSaveLeavesTheFolderAsItWas)
{
    auto prepare = [this]()
    {
        QDir(Folder()).removeRecursively();
        QDir(m_dir.filePath("cache")).removeRecursively();
        QDir(m_dir.path()).mkpath("Film/oldscene");
        QDir(m_dir.path()).mkpath("cache");
        WriteBytes(In("Film.zvp"), "old project");
        WriteBytes(In("d1.zvd"), "old drawing");
        WriteBytes(In("old.zvd"), "obsolete drawing");
        WriteBytes(In("oldscene/x.zvd"), "drawing of a removed scene");
        WriteBytes(In("r1.zvd"), "renamed drawing");
        WriteBytes(In("r2.zvd"), "drawing replaced by the rename");
        WriteBytes(In("gone.tga"), "bitmap leaving for the cache");
        WriteBytes(InCache("pic.cc"), "bitmap pixels");
    };
    TestBitmap bitmap;
    TestBitmapDrawing bitmapDrawing(&bitmap);
    Leaf drawing(7, UT_String("drawing"));
    Leaf page(9, UT_String("page"));
    TestProject project;
    project.number = 5;
    project.whileStoring = [&]()
    {
        CDatabaseManager::StoreVectorObj(P("d1.zvd"), &drawing, nullptr, AS_DopeSheetId(1));
        CDatabaseManager::StorePageObj(P("p1.zvg"), &page, nullptr, AS_DopeSheetId(1));
        bitmap.cacheFile = Spec(InCache("pic.cc"));
        CDatabaseManager::StoreBitmapObj(P("pic.tga"), &bitmapDrawing);
        CDatabaseManager::AddDeleteFileEntry(P("old.zvd"));
        CDatabaseManager::AddDeleteDirectoryEntry(P("oldscene"));
        CDatabaseManager::AddRenameEntry(P("r1.zvd"), P("r2.zvd"));
        CDatabaseManager::AddDeleteCachedFileEntry(P("gone.tga"), Spec(InCache("gone.cc")));
    };

    // A dry run counts the steps and finds where the folder removal falls in the order of execution (every
    // delete-cached-file step goes first).
    prepare();
    Fingerprint const original = FingerprintTree(Folder());
    int steps = 0;
    int folderStep = -1;
    {
        SmPtr<DB_SaveLog> saveLog = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> errorLog = CDatabaseManager::GetErrorLog();
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
        int cachedFirst = 0;
        for (auto const& entry : saveLog->GetEntries().GetList())
            cachedFirst += entry.GetOperation() == DB_SaveLog::Entries::Entry::eDeleteCachedFile;
        int index = cachedFirst;
        for (auto const& entry : saveLog->GetEntries().GetList())
        {
            if (entry.GetOperation() == DB_SaveLog::Entries::Entry::eRemoveFolder)
                folderStep = index;
            if (entry.GetOperation() != DB_SaveLog::Entries::Entry::eDeleteCachedFile)
                ++index;
        }
        steps = static_cast<int>(saveLog->GetEntries().Size());
        saveLog->SetFailed(true);
        errorLog->SetShowOnRelease(false);
    }
    ASSERT_EQ(steps, 11);
    ASSERT_GE(folderStep, 0);
    EXPECT_EQ(FingerprintTree(Folder()), original);

    for (int k = 0; k < steps; ++k)
    {
        if (k == folderStep)
            continue;
        SCOPED_TRACE("failing step " + std::to_string(k));
        prepare();
        RecordingHandler handler;
        DB_SaveLog::FailStepForTesting(k);
        EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
        EXPECT_EQ(FingerprintTree(Folder()), original);
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_TRUE(Contains(handler.messages[0].text, "[E1011]"));
        EXPECT_TRUE(Contains(handler.messages[0].text, "[E1019]"));
    }

    prepare();
    RecordingHandler handler;
    EXPECT_TRUE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
    EXPECT_TRUE(handler.messages.empty());
    Fingerprint const saved = FingerprintTree(Folder());
    EXPECT_TRUE(TransactionLeftovers(saved).empty());
    std::vector<std::string> names;
    for (auto const& item : saved)
        names.push_back(item.first);
    EXPECT_EQ(names, (std::vector<std::string>{"Film.zvp", "d1.zvd", "p1.zvg", "pic.tga", "r2.zvd"}));
    EXPECT_EQ(ReadBytes(In("r2.zvd")), "renamed drawing");
    EXPECT_EQ(ReadBytes(In("pic.tga")), "bitmap pixels");
    EXPECT_EQ(ReadBytes(InCache("gone.cc")), "bitmap leaving for the cache");

    Leaf readDrawing;
    CDatabaseManager::LoadVectorObj(P("d1.zvd"), &readDrawing, nullptr);
    EXPECT_EQ(readDrawing.value, 7);
    Leaf readPage;
    CDatabaseManager::LoadPageObj(P("p1.zvg"), &readPage, nullptr);
    EXPECT_EQ(readPage.label, UT_String("page"));
    TestProject opened;
    EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
    EXPECT_EQ(opened.number, 5);
}

// Whether the failure of a level's write reaches the project or is caught by it, nothing of the save may
// replace a file: the folder stays as it was and the message is in the error box.
TEST_F(CDatabaseManagerTest, AFailedWriteDuringTheSaveChangesNothing)
{
    struct Case
    {
        char const* label;
        std::function<void()> failure;
        char const* expected;
    };
    Leaf drawing(1, UT_String("d"));
    Leaf big(2, UT_String(std::string(3000, 'x').c_str()));
    TestBitmap emptyBitmap;
    TestBitmapDrawing emptyDrawing(&emptyBitmap);
    auto drawingIntoMissingFolder = [&]()
    { CDatabaseManager::StoreVectorObj(P("missing/d.zvd"), &drawing, nullptr, AS_DopeSheetId()); };
    std::vector<Case> const cases = {
        {"drawing thrown on", drawingIntoMissingFolder, "[E1264]"},
        {"drawing caught by the project",
         [&]()
         {
             try
             {
                 drawingIntoMissingFolder();
             }
             catch (DB_Exception const&)
             {
             }
         },
         "[E1264]"},
        {"drawing cut short, caught by the project",
         [&]()
         {
             WithFullDisk(
                 [&]()
                 {
                     try
                     {
                         CDatabaseManager::StoreVectorObj(P("big.zvd"), &big, nullptr, AS_DopeSheetId());
                     }
                     catch (DB_Exception const&)
                     {
                     }
                 });
         },
         "Unable to write to file"},
        {"bitmap caught by the project",
         [&]()
         {
             try
             {
                 CDatabaseManager::StoreBitmapObj(P("pic.tga"), &emptyDrawing);
             }
             catch (DB_Exception const&)
             {
             }
         },
         "Unable to save the image file : pic.tga.\n[E1013]"},
        {"project body", []() { throw DB_Exception("project body broken"); }, "project body broken"},
        {"outside the folder",
         [&]()
         { CDatabaseManager::StoreVectorObj(P("../outside.zvd"), &drawing, nullptr, AS_DopeSheetId()); },
         "Unable to access file outside.zvd.\n[E1020]"},
        {"removal outside the folder",
         [&]() { CDatabaseManager::AddDeleteFileEntry(Spec(InCache("victim"))); },
         "Unable to access file victim.\n[E1020]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        QDir(Folder()).removeRecursively();
        QDir().mkpath(Folder());
        WriteBytes(In("Film.zvp"), "old project");
        WriteBytes(In("d.zvd"), "old drawing");
        WriteBytes(InCache("victim"), "outside the project");
        Fingerprint const before = FingerprintTree(m_dir.path());

        Leaf written(2, UT_String("written before the failure"));
        TestProject project;
        project.whileStoring = [&]()
        {
            CDatabaseManager::StoreVectorObj(P("d.zvd"), &written, nullptr, AS_DopeSheetId());
            c.failure();
        };
        RecordingHandler handler;
        EXPECT_FALSE(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project));
        EXPECT_EQ(FingerprintTree(m_dir.path()), before);
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_TRUE(Contains(handler.messages[0].text, c.expected)) << handler.messages[0].text.utf8();
    }
}

TEST_F(CDatabaseManagerTest, AnExceptionOfAnotherKindPassesOnAndChangesNothing)
{
    QDir().mkpath(Folder());
    WriteBytes(In("Film.zvp"), "old project");
    Fingerprint const before = FingerprintTree(Folder());
    Leaf drawing(1, UT_String("d"));
    TestProject project;
    project.whileStoring = [&]()
    {
        CDatabaseManager::StoreVectorObj(P("d.zvd"), &drawing, nullptr, AS_DopeSheetId());
        throw std::runtime_error("out of something");
    };
    RecordingHandler handler;
    EXPECT_THROW(CDatabaseManager::StoreAnimationSet(Spec(Folder()), &project), std::runtime_error);
    EXPECT_EQ(FingerprintTree(Folder()), before);
}

TEST_F(CDatabaseManagerTest, OpeningAFileThatIsNoProjectShowsWhyAndFails)
{
    QDir().mkpath(Folder());
    Leaf drawing(3, UT_String("d"));
    {
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreVectorObj(P("d.zvd"), &drawing, nullptr, AS_DopeSheetId());
    }
    ASSERT_TRUE(QFile::rename(In("d.zvd"), In("drawing.zvp")));
    // A project header of version 63, which no release wrote.
    QByteArray version63("ZorvaneTechnologiesInc ");
    version63.append('\0').append("63").append('\0');
    version63.append(QByteArray("\x00\x00\x00\x00\x01", 5));
    WriteBytes(In("v63.zvp"), version63);

    struct Case
    {
        char const* file;
        char const* code;
    };
    for (Case const c : {Case{"drawing.zvp", "[E1021]"}, Case{"v63.zvp", "[E1023]"}})
    {
        SCOPED_TRACE(c.file);
        RecordingHandler handler;
        TestProject project;
        EXPECT_FALSE(CDatabaseManager::LoadAnimationSet(P(c.file), &project));
        ASSERT_EQ(handler.messages.size(), 1u);
        EXPECT_EQ(handler.messages[0].type, UT_MessageHandler::eError);
        EXPECT_TRUE(handler.messages[0].title.empty());
        EXPECT_TRUE(Contains(handler.messages[0].text, c.code)) << handler.messages[0].text.utf8();
    }
}

TEST_F(CDatabaseManagerTest, ReadingADrawingOrPageOfTheWrongKindIsLoggedAndThrown)
{
    QDir().mkpath(Folder());
    Leaf drawing(3, UT_String("d"));
    {
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        CDatabaseManager::StoreVectorObj(P("d.zvd"), &drawing, nullptr, AS_DopeSheetId());
        CDatabaseManager::StorePageObj(P("p.zvg"), &drawing, nullptr, AS_DopeSheetId());
    }
    SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();
    Leaf read;
    EXPECT_NE(Message([&]() { CDatabaseManager::LoadPageObj(P("d.zvd"), &read, nullptr); }).find("[E1021]"),
              std::string::npos);
    EXPECT_NE(Message([&]() { CDatabaseManager::LoadVectorObj(P("p.zvg"), &read, nullptr); }).find("[E1021]"),
              std::string::npos);
    EXPECT_EQ(Messages(*errorLog).size(), 2u);
    EXPECT_TRUE(CDatabaseManager::FileExists(P("d.zvd")));
    EXPECT_FALSE(CDatabaseManager::FileExists(P("none.zvd")));
    EXPECT_FALSE(CDatabaseManager::FileExists(PL_FileSpec()));
}

TEST_F(CDatabaseManagerTest, BitmapFailuresAreLoggedAndThrownWithTheirMessages)
{
    QDir().mkpath(Folder());
    WriteBytes(In("pic.tga"), "pixels");
    TestBitmap bitmap;
    TestBitmapDrawing drawing(&bitmap);
    TestBitmapDrawing without(nullptr);

    // Loading passes the file itself as the bitmap's file, no flag and no cache path.
    EXPECT_TRUE(CDatabaseManager::LoadBitmapObj(P("pic.tga"), &drawing));
    EXPECT_EQ(bitmap.loadArguments.path, In("pic.tga").toStdString());
    EXPECT_TRUE(bitmap.loadArguments.useFileAsCache);
    EXPECT_FALSE(bitmap.loadArguments.flag);
    EXPECT_EQ(bitmap.loadArguments.cachePath, "");
    EXPECT_TRUE(CDatabaseManager::UpdateBitmapPath(P("pic.tga"), &drawing, true));
    EXPECT_EQ(bitmap.updated, std::make_pair(In("pic.tga").toStdString(), true));

    struct Case
    {
        char const* label;
        std::function<void()> action;
        char const* expected;
        bool failsTheSave;
    };
    TestBitmap refusing;
    refusing.updateAnswer = false;
    TestBitmapDrawing refusingDrawing(&refusing);
    std::vector<Case> const cases = {
        {"load missing", [&]() { CDatabaseManager::LoadBitmapObj(P("none.tga"), &drawing); },
         "Unable to load the image file none.tga.\n[E1010]", false},
        {"load without bitmap", [&]() { CDatabaseManager::LoadBitmapObj(P("pic.tga"), &without); },
         "Unable to load the image file pic.tga.\n[E1010]", false},
        {"save without pixels", [&]() { CDatabaseManager::StoreBitmapObj(P("out.tga"), &refusingDrawing); },
         "Unable to save the image file : out.tga.\n[E1013]", true},
        {"save without bitmap", [&]() { CDatabaseManager::StoreBitmapObj(P("out.tga"), &without); },
         "Unable to save the image file : out.tga.\n[E1013]", true},
        {"path refused", [&]() { CDatabaseManager::UpdateBitmapPath(P("out.tga"), &refusingDrawing, false); },
         "Unable to save the image file : out.tga.\n[E1014]", true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();
        EXPECT_EQ(Message(c.action), c.expected);
        EXPECT_EQ(Messages(*errorLog), std::vector<std::string>{c.expected});
        EXPECT_EQ(saveLog->IsFailed(), c.failsTheSave);
    }
}

TEST_F(CDatabaseManagerTest, ATemplateRootIsReadBackAsItsOwnClassOnly)
{
    QDir().mkpath(Folder());
    Leaf root(11, UT_String("library"));
    CDatabaseManager::StoreTemplateRoot(P("Local.zvc"), &root);
    EXPECT_EQ(FingerprintTree(Folder()).size(), 1u);

    std::unique_ptr<Leaf> read(CDatabaseManager::LoadTemplateRoot<Leaf>(P("Local.zvc")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, 11);
    EXPECT_EQ(read->label, UT_String("library"));

    int const live = Leaf::s_live;
    EXPECT_EQ(CDatabaseManager::LoadTemplateRoot<persist_test::Holder>(P("Local.zvc")), nullptr);
    EXPECT_EQ(Leaf::s_live, live);

    SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();
    WriteBytes(In("broken.zvc"), "this is certainly not a template library file");
    EXPECT_NE(Message([&]() { CDatabaseManager::LoadTemplateRoot<Leaf>(P("broken.zvc")); }).find("[E1021]"),
              std::string::npos);
    EXPECT_EQ(Messages(*errorLog).size(), 1u);
}

// The library file is replaced only by a complete file: a write that fails half way (here the file size limit
// stands in for a full disk) or a rename that fails leaves the old library as it was.
TEST_F(CDatabaseManagerTest, AFailedTemplateRootWriteKeepsTheOldLibrary)
{
    QDir().mkpath(Folder());
    Leaf oldRoot(1, UT_String("old library"));
    CDatabaseManager::StoreTemplateRoot(P("Global.zvc"), &oldRoot);
    Fingerprint const before = FingerprintTree(Folder());
    Leaf newRoot(2, UT_String(std::string(3000, 'x').c_str()));
    SmPtr<DB_ErrorLog> const errorLog = CDatabaseManager::GetErrorLog();

    std::string message;
    WithFullDisk(
        [&]()
        { message = Message([&]() { CDatabaseManager::StoreTemplateRoot(P("Global.zvc"), &newRoot); }); });
    EXPECT_NE(message, "(no exception)");
    EXPECT_EQ(FingerprintTree(Folder()), before);

    for (int step : {0, 1})
    {
        SCOPED_TRACE(step);
        DB_SaveLog::FailStepForTesting(step);
        EXPECT_NE(Message([&]() { CDatabaseManager::StoreTemplateRoot(P("Global.zvc"), &newRoot); })
                      .find("[E1019]"),
                  std::string::npos);
        EXPECT_EQ(FingerprintTree(Folder()), before);
    }
    // Not logged: the library code decides what to tell.
    EXPECT_TRUE(errorLog->IsEmpty());

    CDatabaseManager::StoreTemplateRoot(P("Global.zvc"), &newRoot);
    std::unique_ptr<Leaf> read(CDatabaseManager::LoadTemplateRoot<Leaf>(P("Global.zvc")));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value, 2);
    EXPECT_EQ(FingerprintTree(Folder()).size(), 1u);
}

} // namespace c_database_manager_test
