// A save cut off by a crash, or refused by the file system: the process is killed before each call that
// changes a file, in turn, or that one call fails as on a full or failing disk; the project folder is opened
// (or saved again) afterwards.

#include "CDatabaseManager.h"

#include "CPersistentStore.h"
#include "ConfigTestSupport.h"
#include "DB_ErrorLog.h"
#include "DB_File.h"
#include "DB_ProjectBody.h"
#include "DB_SaveLog.h"
#include "PL_FileChange.h"
#include "PersistentTestTypes.h"
#include "SaveTestSupport.h"
#include "ZVSCoreConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace db_save_crash_test
{

using namespace save_test;
using persist_test::Leaf;

namespace
{

class Project : public DB_ProjectBody
{
public:
    void Load(CPersistentStore& store) override { store >> number >> text; }
    void Store(CPersistentStore& store) const override
    {
        store << number << text;
        if (whileStoring)
            whileStoring();
    }
    void SetRootDirectory(PL_FileSpec const&) override {}
    UT_String Get_AnimationSet_Name() const override { return UT_String("Film"); }

    int number = 0;
    UT_String text;
    std::function<void()> whileStoring;
};

class DB_SaveCrashTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir tmp;
        RegisterConfigUnder(tmp.path(), new ZVSCoreConfig());
    }

    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { PL_SetFileChangeWatcherForTesting({}); }

    QString Folder() const { return m_dir.filePath("Film"); }
    QString In(char const* name) const { return Folder() + "/" + name; }
    PL_FileSpec P(char const* name) const { return Spec(In(name)); }

    static bool Save(PL_FileSpec const& folder, Project& project)
    {
        SmPtr<DB_ErrorLog> errorLog = CDatabaseManager::GetErrorLog();
        errorLog->SetShowOnRelease(false);
        bool const stored = CDatabaseManager::StoreAnimationSet(folder, &project);
        errorLog->Clear();
        return stored;
    }

    // The project as saved first: its file, a drawing, a drawing that the next save removes and a file
    // that it renames.
    void MakeOldState()
    {
        QDir(Folder()).removeRecursively();
        Leaf one(1, UT_String("one"));
        Leaf obsolete(9, UT_String("obsolete"));
        Project project;
        project.number = 1;
        project.text = UT_String("old");
        project.whileStoring = [&]()
        {
            CDatabaseManager::StoreVectorObj(P("d1.zvd"), &one, nullptr, AS_DopeSheetId(1));
            CDatabaseManager::StoreVectorObj(P("old.zvd"), &obsolete, nullptr, AS_DopeSheetId(1));
        };
        ASSERT_TRUE(Save(Spec(Folder()), project));
        WriteBytes(In("r1.zvd"), "renamed drawing");
    }

    // The next save: the project file and a drawing replaced, a new page, a removal and a rename.
    static bool SaveNewState(QString const& folder, bool withRemovals = true)
    {
        Leaf two(2, UT_String("two"));
        Leaf page(3, UT_String("page"));
        Project project;
        project.number = 2;
        project.text = UT_String("new");
        auto at = [&folder](char const* name) { return Spec(folder + "/" + name); };
        project.whileStoring = [&]()
        {
            CDatabaseManager::StoreVectorObj(at("d1.zvd"), &two, nullptr, AS_DopeSheetId(1));
            CDatabaseManager::StorePageObj(at("p1.zvg"), &page, nullptr, AS_DopeSheetId(1));
            if (!withRemovals)
                return;
            CDatabaseManager::AddDeleteFileEntry(at("old.zvd"));
            CDatabaseManager::AddRenameEntry(at("r1.zvd"), at("r2.zvd"));
        };
        return Save(Spec(folder), project);
    }

    // Runs the next save in a child process that is killed before its call'th change of a file. False when
    // the save ended before that call.
    bool SaveKilledAt(unsigned long call)
    {
        pid_t const child = ::fork();
        if (child == 0)
        {
            PL_SetFileChangeWatcherForTesting(
                [call](unsigned long count, PL_FileCall)
                {
                    if (count == call)
                        ::raise(SIGKILL);
                    return 0;
                });
            SaveNewState(Folder());
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    // Runs the next save with the one file call that `fails` picks (it is shown every call in turn and
    // answers the error number for the one to fail) failing. The save's answer; `failed` receives the kind
    // of the call that failed, and stays empty when `fails` picked none.
    bool SaveFailing(std::function<int(PL_FileCall)> fails, std::optional<PL_FileCall>& failed)
    {
        failed.reset();
        PL_SetFileChangeWatcherForTesting(
            [&](unsigned long, PL_FileCall call)
            {
                if (failed)
                    return 0;
                int const error = fails(call);
                if (error != 0)
                    failed = call;
                return error;
            });
        bool const saved = SaveNewState(Folder());
        PL_SetFileChangeWatcherForTesting({});
        return saved;
    }

    // Opens the project as the program does and checks that it is exactly the old project (the save said it
    // failed) or exactly the new one (the save said it saved), with nothing of a save left.
    void ExpectOpensAs(bool saved, Fingerprint const& before, Fingerprint const& after)
    {
        Project opened;
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
        Fingerprint const now = FingerprintTree(Folder());
        EXPECT_EQ(now, saved ? after : before);
        EXPECT_EQ(opened.number, saved ? 2 : 1);
        EXPECT_TRUE(TransactionLeftovers(now).empty());
        EXPECT_EQ(now.count(".zvs-save-journal"), 0u);
    }

    QTemporaryDir m_dir;
};

// Either the old project or the new one, whole: the project file, its drawings and nothing else.
void ExpectOneWholeState(Fingerprint const& now, Fingerprint const& before, Fingerprint const& after)
{
    EXPECT_TRUE(now == before || now == after);
    EXPECT_TRUE(TransactionLeftovers(now).empty());
}

} // namespace

TEST_F(DB_SaveCrashTest, AProjectKilledAtAnyPointOfItsSaveOpensAsTheOldOrTheNewProject)
{
    MakeOldState();
    Fingerprint const before = FingerprintTree(Folder());
    unsigned long calls = 0;
    PL_SetFileChangeWatcherForTesting(
        [&calls](unsigned long count, PL_FileCall)
        {
            calls = count;
            return 0;
        });
    ASSERT_TRUE(SaveNewState(Folder()));
    PL_SetFileChangeWatcherForTesting({});
    Fingerprint const after = FingerprintTree(Folder());
    ASSERT_NE(before, after);
    ASSERT_TRUE(TransactionLeftovers(after).empty());
    // Files written, flushed, closed, the journal, the renames, the removals.
    ASSERT_GT(calls, 20u);

    bool sawOld = false;
    bool sawNew = false;
    for (unsigned long call = 1; call <= calls; ++call)
    {
        SCOPED_TRACE("killed before change " + std::to_string(call));
        MakeOldState();
        ASSERT_TRUE(SaveKilledAt(call));

        Project opened;
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
        Fingerprint const now = FingerprintTree(Folder());
        ExpectOneWholeState(now, before, after);
        EXPECT_EQ(opened.number, now == after ? 2 : 1);
        sawOld = sawOld || now == before;
        sawNew = sawNew || now == after;
    }
    // Cut off before its journal was complete the save is undone; after, it is finished.
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

TEST_F(DB_SaveCrashTest, TheNextSaveAfterACrashStartsFromOneWholeProject)
{
    MakeOldState();
    unsigned long calls = 0;
    PL_SetFileChangeWatcherForTesting(
        [&calls](unsigned long count, PL_FileCall)
        {
            calls = count;
            return 0;
        });
    ASSERT_TRUE(SaveNewState(Folder()));
    PL_SetFileChangeWatcherForTesting({});

    for (unsigned long call = 1; call <= calls; call += 3)
    {
        SCOPED_TRACE("killed before change " + std::to_string(call));
        MakeOldState();
        ASSERT_TRUE(SaveKilledAt(call));
        // Saved again without opening first (the removal and the rename are left out: the cut-off save may
        // have done them).
        ASSERT_TRUE(SaveNewState(Folder(), false));
        Fingerprint const now = FingerprintTree(Folder());
        EXPECT_TRUE(TransactionLeftovers(now).empty());
        EXPECT_EQ(now.count(".zvs-save-journal"), 0u);
        Project opened;
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
        EXPECT_EQ(opened.number, 2);
        Leaf drawing;
        CDatabaseManager::LoadVectorObj(P("d1.zvd"), &drawing, nullptr);
        EXPECT_EQ(drawing.value, 2);
        EXPECT_EQ(now.count("r1.zvd") + now.count("r2.zvd"), 1u);
    }
}

// Files that look like what a cut-off save leaves, and a journal that is no journal of ours, with no record
// of a save of this program behind them: opening reads the project as it is and touches none of them, nor
// anything outside the folder.
TEST_F(DB_SaveCrashTest, OpeningLeavesWhatNoRecordedSaveOfOursLeft)
{
    struct Case
    {
        char const* label;
        std::function<void()> leave;
    };
    QString const outside = m_dir.filePath("outside.txt");
    Case const cases[] = {
        {"temporary files of a save that never reached its renames",
         [&]()
         {
             WriteBytes(In("Film.zvp.new"), "half a project");
             WriteBytes(In("d1.zvd.1.new"), "half a drawing");
         }},
        {"a damaged journal",
         [&]()
         {
             WriteBytes(In("Film.zvp.new"), "half a project");
             WriteBytes(In(".zvs-save-journal"), "Zorvane Studio save journal 1");
         }},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        MakeOldState();
        c.leave();
        Fingerprint const before = FingerprintTree(Folder());
        Project opened;
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
        EXPECT_EQ(opened.text, UT_String("old"));
        EXPECT_EQ(FingerprintTree(Folder()), before);
    }

    // A file renamed away, with no journal: only a finished save renames files (under its journal, which
    // stays until they are gone), so this is a drawing that a save removed. It never comes back.
    MakeOldState();
    ASSERT_TRUE(QFile::rename(In("old.zvd"), In("old.zvd.deleted")));
    {
        Project opened;
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
        EXPECT_FALSE(QFile::exists(In("old.zvd")));
    }

    // A journal made by somebody else, asking to rename files across the folder's edge.
    MakeOldState();
    WriteBytes(outside, "not the project's");
    {
        DB_File file;
        ASSERT_TRUE(file.CreateForOutput(P(".zvs-save-journal")));
        CPersistentStore store(&file, false);
        store.SetFileVersion(68);
        store.WriteStringNull("Zorvane Studio save journal 1");
        store << 2;
        store << 3 << UT_String("r1.zvd") << UT_String("../moved.zvd");
        store << 8 << UT_String("../outside.txt") << UT_String("../outside.txt.deleted");
        store << 0x21444E45;
        file.Finish();
    }
    Fingerprint const before = FingerprintTree(Folder());
    Project opened;
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(P("Film.zvp"), &opened));
    EXPECT_EQ(ReadBytes(outside), "not the project's");
    EXPECT_FALSE(QFile::exists(m_dir.filePath("moved.zvd")));
    EXPECT_EQ(FingerprintTree(Folder()), before);
}

// The file system refuses one call of the save, any one, with a full disk or an I/O error.
TEST_F(DB_SaveCrashTest, ASaveRefusedAtAnyFileCallLeavesTheProjectItsAnswerNames)
{
    MakeOldState();
    Fingerprint const before = FingerprintTree(Folder());
    std::vector<PL_FileCall> calls;
    PL_SetFileChangeWatcherForTesting(
        [&calls](unsigned long, PL_FileCall call)
        {
            calls.push_back(call);
            return 0;
        });
    ASSERT_TRUE(SaveNewState(Folder()));
    PL_SetFileChangeWatcherForTesting({});
    Fingerprint const after = FingerprintTree(Folder());
    // Every kind of call a save makes is among them.
    std::set<PL_FileCall> const kinds(calls.begin(), calls.end());
    for (PL_FileCall kind :
         {PL_FileCall::eCreate, PL_FileCall::eWrite, PL_FileCall::eFlush, PL_FileCall::eSyncFile,
          PL_FileCall::eSyncFolder, PL_FileCall::eClose, PL_FileCall::eRename, PL_FileCall::eRemove})
        EXPECT_EQ(kinds.count(kind), 1u) << PL_FileCallName(kind);

    for (int error : {ENOSPC, EIO})
    {
        bool sawOld = false;
        bool sawNew = false;
        for (std::size_t index = 0; index < calls.size(); ++index)
        {
            SCOPED_TRACE(std::string(std::strerror(error)) + " at call " + std::to_string(index + 1) + " (" +
                         PL_FileCallName(calls[index]) + ")");
            MakeOldState();
            std::size_t seen = 0;
            std::optional<PL_FileCall> failed;
            bool const saved = SaveFailing([&](PL_FileCall) { return seen++ == index ? error : 0; }, failed);
            ASSERT_EQ(failed, calls[index]);
            if (!saved)
            {
                // A failed save takes everything of its own away at once.
                Fingerprint const now = FingerprintTree(Folder());
                EXPECT_EQ(now, before);
            }
            ExpectOpensAs(saved, before, after);
            sawOld = sawOld || !saved;
            sawNew = sawNew || saved;
        }
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawNew);
    }
}

// The journal renamed into place, then the flush of the folder's entries fails: the save must not leave a
// complete journal whose steps the next open would carry out after the save removed its new files.
TEST_F(DB_SaveCrashTest, AJournalWhoseFolderCannotBeFlushedIsTakenBack)
{
    MakeOldState();
    Fingerprint const before = FingerprintTree(Folder());
    for (int error : {ENOSPC, EIO})
    {
        SCOPED_TRACE(std::strerror(error));
        MakeOldState();
        // The journal's is the first rename of a save, and the folder is flushed right after it.
        bool renamed = false;
        std::optional<PL_FileCall> failed;
        bool const saved = SaveFailing(
            [&](PL_FileCall call)
            {
                renamed = renamed || call == PL_FileCall::eRename;
                return renamed && call == PL_FileCall::eSyncFolder ? error : 0;
            },
            failed);
        ASSERT_EQ(failed, PL_FileCall::eSyncFolder);
        EXPECT_FALSE(saved);
        ExpectOpensAs(saved, before, before);
    }
}

// Every step done, then a file renamed away cannot be removed: the save is done, and the file stays gone.
TEST_F(DB_SaveCrashTest, AFileRenamedAwayThatCannotBeRemovedNeverComesBack)
{
    MakeOldState();
    ASSERT_TRUE(SaveNewState(Folder()));
    Fingerprint const after = FingerprintTree(Folder());
    for (int error : {ENOSPC, EIO})
    {
        SCOPED_TRACE(std::strerror(error));
        MakeOldState();
        std::optional<PL_FileCall> failed;
        bool const saved =
            SaveFailing([&](PL_FileCall call) { return call == PL_FileCall::eRemove ? error : 0; }, failed);
        ASSERT_EQ(failed, PL_FileCall::eRemove);
        EXPECT_TRUE(saved);
        // The first removal of a save is that of a file it renamed away.
        EXPECT_FALSE(TransactionLeftovers(FingerprintTree(Folder())).empty());
        ExpectOpensAs(saved, Fingerprint(), after);
        EXPECT_FALSE(QFile::exists(In("old.zvd")));
    }
}

// A step of the save fails, and then so does the undoing of one done before it: the journal of the undoing
// stays, and the next open finishes undoing instead of leaving a mix of both projects.
TEST_F(DB_SaveCrashTest, AnUndoingThatStopsEarlyIsFinishedByTheNextOpen)
{
    MakeOldState();
    Fingerprint const before = FingerprintTree(Folder());
    // The journal's rename comes first, then the steps; a failing step makes the undoing write its own
    // journal, then undo the steps done, latest first.
    for (int failingStep : {3, 4, 5})
    {
        SCOPED_TRACE("step " + std::to_string(failingStep) + " fails");
        MakeOldState();
        int renames = 0;
        int afterFailure = 0;
        PL_SetFileChangeWatcherForTesting(
            [&](unsigned long, PL_FileCall call)
            {
                // The renames in the project folder; the save's record lies elsewhere.
                if (call != PL_FileCall::eRename ||
                    !QString::fromStdString(PL_AnnouncedPathForTesting()).startsWith(Folder() + "/"))
                    return 0;
                if (++renames == failingStep)
                    return EIO;
                // The undoing journal's rename, then the first undoing step.
                if (renames > failingStep && ++afterFailure == 2)
                    return EIO;
                return 0;
            });
        bool const saved = SaveNewState(Folder());
        PL_SetFileChangeWatcherForTesting({});
        EXPECT_FALSE(saved);
        EXPECT_EQ(afterFailure, 2);
        EXPECT_TRUE(QFile::exists(In(".zvs-save-journal")));
        ExpectOpensAs(false, before, Fingerprint());
    }
}

} // namespace db_save_crash_test
