// A whole project saved through the scene model while the file system refuses one of the save's file calls,
// or while the process is killed before one: opened again as the program opens it, the folder holds exactly
// the old project or exactly the new one, and a refused save answered which.

#include "AS_DopeSheetDrawingObj.h"
#include "AS_SoundFileManager.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "GR_VectorDrawingObj.h"
#include "MemorySoundStore.h"
#include "PL_FileChange.h"
#include "SaveTestSupport.h"
#include "SceneTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace project_save_failure_test
{

using namespace scene_test;
using save_test::Fingerprint;
using save_test::FingerprintTree;
using save_test::TransactionLeftovers;

namespace
{

// Makes the project the open one while it lives.
struct OpenProject
{
    explicit OpenProject(CAnimationSetObj* project) : previous(CAnimationSetObj::s_pAS)
    {
        CAnimationSetObj::s_pAS = project;
    }
    ~OpenProject() { CAnimationSetObj::s_pAS = previous; }
    OpenProject(OpenProject const&) = delete;
    OpenProject& operator=(OpenProject const&) = delete;
    CAnimationSetObj* previous;
};

unsigned char const* Raw(char const* text)
{
    return reinterpret_cast<unsigned char const*>(text);
}

AS_DopeSheetDrawingObj* AddDrawing(AS_VectorGraphicLevelObj& level, int frame, GR_VectorDrawingObj* content)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(level.CreateDrawing());
    drawing->SetDrawingObj(content);
    level.SetCellDrawingId(drawing->GetDrawingId(), frame);
    return drawing;
}

// The project saved first into an empty folder, and in memory the edits of its next save: a drawing edited
// and one added, a level deleted with its files, a level and a sound added, a sound no cell uses any more.
class Film
{
public:
    // The first save is watched by firstSaveWatcher when one is given; without makeFolder the save makes the
    // project folder itself.
    explicit Film(QString const& folder, PL_FileChangeWatcher firstSaveWatcher = {}, bool makeFolder = true)
        : m_folder(folder), m_project(NewProject()), m_open(m_project.get())
    {
        QDir(folder).removeRecursively();
        if (makeFolder)
            QDir().mkpath(folder);
        m_project->SetRootDirectory(Root());
        CDopeSheetObj& scene = *m_project->GetCurrentDopeSheet();
        AS_VectorGraphicLevelObj* walk = AddVectorLevel(scene, "Walk");
        AS_DopeSheetDrawingObj* first = AddDrawing(*walk, 0, new GR_VectorDrawingObj());
        AddDrawing(*walk, 1, new GR_VectorDrawingObj());
        AS_VectorGraphicLevelObj* gone = AddVectorLevel(scene, "Gone");
        AddDrawing(*gone, 0, new GR_VectorDrawingObj());
        AS_SoundFileManager& sounds = *m_project->GetSoundFileManager();
        m_voice = sounds.CreateWithPtr(UT_String("voice.wav"), Raw("voice bytes"), 11);
        m_dropped = sounds.CreateWithPtr(UT_String("drop.wav"), Raw("dropped bytes"), 13);
        PL_SetFileChangeWatcherForTesting(std::move(firstSaveWatcher));
        m_firstSaved = Save();
        PL_SetFileChangeWatcherForTesting({});
        m_project->SaveWasSuccessfull();

        auto* edited = new GR_VectorDrawingObj();
        edited->SetPivot(GR_Point2d(3.0, 4.0));
        first->SetDrawingObj(edited);
        AddDrawing(*walk, 2, new GR_VectorDrawingObj());
        scene.DeleteLevel(gone->GetLevelId(), true);
        AS_VectorGraphicLevelObj* run = AddVectorLevel(scene, "Run");
        AddDrawing(*run, 0, new GR_VectorDrawingObj());
        m_added = sounds.CreateWithPtr(UT_String("step.wav"), Raw("step bytes"), 10);
        m_dropped = nullptr;
    }

    PL_FileSpec Root() const { return PL_FileSpec(UT_String(m_folder)); }
    bool FirstSaved() const { return m_firstSaved; }
    bool Save() { return CDatabaseManager::StoreAnimationSet(Root(), m_project.get()); }

private:
    QString m_folder;
    std::unique_ptr<CAnimationSetObj> m_project;
    OpenProject m_open;
    UT_SharedPtr<SE_SoundData> m_voice;
    UT_SharedPtr<SE_SoundData> m_dropped;
    UT_SharedPtr<SE_SoundData> m_added;
    bool m_firstSaved = false;
};

// The names of the levels of the project's scene, in order.
std::vector<std::string> LevelNames(CAnimationSetObj const& project)
{
    std::vector<std::string> names;
    for (auto const& element : project.GetDopeSheetOrder().front()->GetLevelList())
        names.push_back(element.GetLevel()->GetLevelName().utf8());
    return names;
}

class ProjectSaveFailureTest : public ::testing::Test
{
protected:
    QString Folder() const { return m_fixture.Folder("Films").ToQString() + "/Film"; }

    // Opens the folder as the program does and checks that it holds exactly the old project or exactly the
    // new one, with nothing of a save left. True when it is the new one.
    bool ExpectOneWholeProject(Fingerprint const& before, Fingerprint const& after)
    {
        CAnimationSetObj opened;
        PL_FileSpec const path =
            CDatabaseManager::GetProjectFilePath(PL_FileSpec(UT_String(Folder())), &opened);
        EXPECT_TRUE(CDatabaseManager::LoadAnimationSet(path, &opened));
        Fingerprint const now = FingerprintTree(Folder());
        EXPECT_TRUE(now == before || now == after);
        EXPECT_TRUE(TransactionLeftovers(now).empty());
        EXPECT_EQ(now.count(".zvs-save-journal"), 0u);
        bool const isNew = now == after;
        std::vector<std::string> const levels =
            isNew ? std::vector<std::string>{"Walk", "Run"} : std::vector<std::string>{"Walk", "Gone"};
        if (!opened.GetDopeSheetOrder().empty())
        {
            EXPECT_EQ(LevelNames(opened), levels);
        }
        return isNew;
    }

    // The folder after the first save and after a whole second save; the kinds of the second save's file
    // calls, in order.
    void Reference(Fingerprint& before, Fingerprint& after, std::vector<PL_FileCall>& calls)
    {
        Film film(Folder());
        ASSERT_TRUE(film.FirstSaved());
        before = FingerprintTree(Folder());
        PL_SetFileChangeWatcherForTesting(
            [&calls](unsigned long, PL_FileCall call)
            {
                calls.push_back(call);
                return 0;
            });
        bool const saved = film.Save();
        PL_SetFileChangeWatcherForTesting({});
        ASSERT_TRUE(saved);
        after = FingerprintTree(Folder());
        ASSERT_NE(before, after);
        ASSERT_TRUE(TransactionLeftovers(after).empty());
        // What the edits come to: the edited, added and removed drawings and sounds.
        for (char const* name : {"Scene-001/Drawing/Walk-1.zvd", "Sound/drop.wav", "Sound/step.wav",
                                 "Scene-001/Drawing/Gone-1.zvd", "Scene-001/Drawing/Run-1.zvd"})
            EXPECT_TRUE(before.count(name) == 0 || after.count(name) == 0 ||
                        before.at(name) != after.at(name))
                << name;
    }

    void TearDown() override { PL_SetFileChangeWatcherForTesting({}); }

    SceneFixture m_fixture;
    MemorySoundStoreFactory m_stores;
};

} // namespace

TEST_F(ProjectSaveFailureTest, AProjectSaveRefusedAtAnyFileCallLeavesTheProjectItsAnswerNames)
{
    Fingerprint before;
    Fingerprint after;
    std::vector<PL_FileCall> calls;
    Reference(before, after, calls);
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
            Film film(Folder());
            ASSERT_EQ(FingerprintTree(Folder()), before);
            std::size_t seen = 0;
            std::optional<PL_FileCall> failed;
            PL_SetFileChangeWatcherForTesting(
                [&](unsigned long, PL_FileCall call)
                {
                    if (seen++ != index)
                        return 0;
                    failed = call;
                    return error;
                });
            bool const saved = film.Save();
            PL_SetFileChangeWatcherForTesting({});
            ASSERT_EQ(failed, calls[index]);
            // A failed save takes everything of its own away at once.
            if (!saved)
            {
                EXPECT_EQ(FingerprintTree(Folder()), before);
            }
            EXPECT_EQ(ExpectOneWholeProject(before, after), saved);
            sawOld = sawOld || !saved;
            sawNew = sawNew || saved;
        }
        EXPECT_TRUE(sawOld);
        EXPECT_TRUE(sawNew);
    }
}

// A power loss right after the journal's commit must find every name the journal relies on: each folder that
// received a new file (the drawings' folder, the sounds' folder, the project's own) is flushed before the
// journal is renamed into place and its folder flushed, as a database flushes its data before its commit
// record.
TEST_F(ProjectSaveFailureTest, EveryFolderThatReceivedANewFileIsFlushedBeforeTheJournalIsCommitted)
{
    Film film(Folder());
    ASSERT_TRUE(film.FirstSaved());
    std::vector<std::pair<PL_FileCall, std::string>> calls;
    PL_SetFileChangeWatcherForTesting(
        [&calls](unsigned long, PL_FileCall call)
        {
            calls.emplace_back(
                call, QDir::cleanPath(QString::fromStdString(PL_AnnouncedPathForTesting())).toStdString());
            return 0;
        });
    bool const saved = film.Save();
    PL_SetFileChangeWatcherForTesting({});
    ASSERT_TRUE(saved);
    std::string const root = QDir::cleanPath(Folder()).toStdString();
    auto const journal =
        std::find_if(calls.begin(), calls.end(),
                     [&](auto const& c)
                     { return c.first == PL_FileCall::eRename && c.second == root + "/.zvs-save-journal"; });
    ASSERT_NE(journal, calls.end());
    auto const commit = std::find(journal, calls.end(), std::make_pair(PL_FileCall::eSyncFolder, root));
    ASSERT_NE(commit, calls.end()) << "the journal's folder is flushed once it holds the journal";
    // The project's folder flushes before the commit, in order (the save's record lies elsewhere).
    std::vector<std::string> flushed;
    for (auto it = calls.begin(); it != journal; ++it)
        if (it->first == PL_FileCall::eSyncFolder && it->second.rfind(root, 0) == 0 &&
            (it->second.size() == root.size() || it->second[root.size()] == '/'))
            flushed.push_back(it->second.substr(root.size()));
    std::sort(flushed.begin(), flushed.end());
    EXPECT_EQ(flushed, (std::vector<std::string>{"", "/Scene-001/Drawing", "/Sound"}));
}

// The first save of a new project makes its folders ("Scene-001" and the folders under it, "Sound", and here
// the project folder itself): each is a name in the folder holding it, which is flushed after the folder is
// made and before the journal is committed, or a power loss could lose a folder with the files in it.
TEST_F(ProjectSaveFailureTest, TheFirstSaveFlushesTheFolderHoldingEveryFolderItMakesBeforeTheJournalsCommit)
{
    std::vector<std::pair<PL_FileCall, std::string>> calls;
    Film film(
        Folder(),
        [&calls](unsigned long, PL_FileCall call)
        {
            calls.emplace_back(
                call, QDir::cleanPath(QString::fromStdString(PL_AnnouncedPathForTesting())).toStdString());
            return 0;
        },
        false);
    ASSERT_TRUE(film.FirstSaved());
    std::string const root = QDir::cleanPath(Folder()).toStdString();
    auto const journal =
        std::find_if(calls.begin(), calls.end(),
                     [&](auto const& c)
                     { return c.first == PL_FileCall::eRename && c.second == root + "/.zvs-save-journal"; });
    ASSERT_NE(journal, calls.end());
    std::vector<std::string> made;
    for (auto it = calls.begin(); it != journal; ++it)
    {
        if (it->first != PL_FileCall::eCreateFolder)
            continue;
        made.push_back(it->second);
        std::string const parent = QFileInfo(QString::fromStdString(it->second)).path().toStdString();
        EXPECT_NE(std::find(it, journal, std::make_pair(PL_FileCall::eSyncFolder, parent)), journal)
            << parent << " is flushed after " << it->second << " is made and before the commit";
    }
    for (std::string const& folder :
         {root, root + "/Scene-001", root + "/Scene-001/Drawing", root + "/Sound"})
        EXPECT_NE(std::find(made.begin(), made.end(), folder), made.end())
            << folder << " is made by the save";
    // Nothing is made after the commit.
    EXPECT_EQ(std::find_if(journal, calls.end(),
                           [](auto const& c) { return c.first == PL_FileCall::eCreateFolder; }),
              calls.end());
}

TEST_F(ProjectSaveFailureTest, AProjectKilledAtAnyPointOfItsSaveOpensAsTheOldOrTheNewProject)
{
    Fingerprint before;
    Fingerprint after;
    std::vector<PL_FileCall> calls;
    Reference(before, after, calls);

    bool sawOld = false;
    bool sawNew = false;
    for (unsigned long call = 1; call <= calls.size(); ++call)
    {
        SCOPED_TRACE("killed before call " + std::to_string(call) + " (" + PL_FileCallName(calls[call - 1]) +
                     ")");
        Film film(Folder());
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
            film.Save();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        bool const isNew = ExpectOneWholeProject(before, after);
        sawOld = sawOld || !isNew;
        sawNew = sawNew || isNew;
    }
    EXPECT_TRUE(sawOld);
    EXPECT_TRUE(sawNew);
}

} // namespace project_save_failure_test
