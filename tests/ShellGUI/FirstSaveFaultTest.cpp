// The program's first save of a new project (File > Save, which asks where and saves as) while the file
// system refuses one of its file calls, or while the process is killed before one: the folder the user chose
// then holds the new project, which opens, or nothing at all; and the names the save makes are flushed where
// they live before the save counts on them.

#include "CAnimationSetObj.h"
#include "DocumentTestSupport.h"
#include "GUT_AdvancedProgress.h"
#include "PL_FileChange.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"
#include "ZVSDocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace first_save_fault_test
{

using doc_test::ShellTest;

namespace
{
// A document whose Save As destination is given instead of asked in a file dialog.
class ScriptedDocument : public ZVSDocument
{
public:
    using ZVSDocument::ZVSDocument;
    PL_FileSpec destination;

protected:
    PL_FileSpec AskSaveAsDestination() override { return destination; }
};

// Changes the camera as an undoable command, so that the project counts as modified.
class CameraCommand : public UT_Command
{
public:
    CameraCommand(CAnimationSetObj* project, int frameRate) : m_project(project), m_frameRate(frameRate) {}
    UT_Command* Execute() override
    {
        auto* const inverse = new CameraCommand(m_project, m_project->GetFrameRate());
        m_project->SettingsChanged(m_frameRate, 640, 480);
        return inverse;
    }

private:
    CAnimationSetObj* m_project;
    int m_frameRate;
};

using Call = std::pair<PL_FileCall, std::string>;

std::string Clean(QString const& path)
{
    return QDir::cleanPath(path).toStdString();
}

// What tells the new project from any other: its camera.
constexpr int kFrameRate = 17;

class FirstSaveFaultTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Hundreds of saves: none lingers on its completion text.
        GUT_AdvancedProgress::SetFinalPauseForTesting(0);
    }
    void TearDown() override
    {
        GUT_AdvancedProgress::SetFinalPauseForTesting(500);
        PL_SetFileChangeWatcherForTesting({});
        ShellTest::TearDown();
    }

    // The folder the user chooses to save in, empty; and the global library, which Save saves too, as a save
    // finds it first, so that every save makes the same calls.
    PL_FileSpec Chosen()
    {
        for (char const* folder : {"prefs-global", "Films"})
        {
            QString const path = Path(QString::fromUtf8(folder)).GetFilePath().ToQString();
            QDir(path).removeRecursively();
            QDir().mkpath(path);
        }
        return Path(QStringLiteral("Films"));
    }
    std::string ChosenPath() const { return Clean(Path(QStringLiteral("Films")).GetFilePath().ToQString()); }

    // A new project with a change to save, saved for the first time with File > Save as "Walk" in the chosen
    // folder; what the watcher (when given) sees of it.
    bool FirstSave(ScriptedDocument& document, PL_FileChangeWatcher watcher = {})
    {
        document.InitDocument();
        CameraCommand command(document.GetAnimationSet(), kFrameRate);
        document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
        document.destination = Path(QStringLiteral("Films/Walk"));
        PL_SetFileChangeWatcherForTesting(std::move(watcher));
        bool const saved = document.save();
        PL_SetFileChangeWatcherForTesting({});
        return saved;
    }

    // The calls of a whole first save, with the path each names.
    std::vector<Call> Reference()
    {
        Chosen();
        std::vector<Call> calls;
        ScriptedDocument document(nullptr, m_host.get());
        bool const saved = FirstSave(
            document,
            [&calls](unsigned long, PL_FileCall call)
            {
                calls.emplace_back(call, Clean(QString::fromStdString(PL_AnnouncedPathForTesting())));
                return 0;
            });
        EXPECT_TRUE(saved);
        EXPECT_TRUE(m_handler.messages.empty());
        return calls;
    }

    // Opens the project as the program does, chosen as `chosen` (the project's folder, its project file as
    // the recent files name it, or the folder a save was writing into). The chosen folder then holds the
    // new project, which opens with its change, and nothing else; or nothing at all, and the project is
    // reported missing. True when it holds the project.
    bool ReopenTheNewProjectOrNone(QString const& chosen = QStringLiteral("Films/Walk.zvpd"))
    {
        m_handler.messages.clear();
        PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(Path(chosen));
        bool const openable = ZVSDocument::CheckProjectFile(toLoad);
        std::vector<QString> const names = Names(Path(QStringLiteral("Films")));
        if (!openable)
        {
            EXPECT_TRUE(names.empty()) << names.front().toStdString();
            EXPECT_TRUE(
                m_handler.Saw(QStringLiteral("This file may have been moved, renamed or deleted.\n[E1111]")));
            return false;
        }
        EXPECT_EQ(names, std::vector<QString>{QStringLiteral("Walk.zvpd")});
        ScriptedDocument reopened(nullptr, m_host.get());
        try
        {
            reopened.InitDocument(toLoad);
        }
        catch (std::runtime_error const& e)
        {
            ADD_FAILURE() << "the saved project does not open: " << e.what();
            return true;
        }
        EXPECT_EQ(reopened.GetProjectName().ToQString(), QStringLiteral("Walk"));
        EXPECT_EQ(Clean(reopened.GetProjectFolder().GetFilePath().ToQString()),
                  Clean(Path(QStringLiteral("Films/Walk.zvpd")).GetFilePath().ToQString()));
        // With every folder the scene's files go in, made by the save and not left for a later one.
        for (char const* folder : {"Films/Walk.zvpd/Scene-001/Bitmap", "Films/Walk.zvpd/Scene-001/Drawing"})
            EXPECT_TRUE(QFileInfo(Path(QString::fromUtf8(folder)).GetFilePath().ToQString()).isDir())
                << folder;
        EXPECT_EQ(reopened.GetAnimationSet()->GetFrameRate(), kFrameRate);
        return true;
    }
};

auto Find(std::vector<Call> const& calls, std::size_t from, Call const& wanted)
{
    return std::find(calls.begin() + static_cast<std::ptrdiff_t>(std::min(from, calls.size())), calls.end(),
                     wanted);
}
} // namespace

// The chosen folder, which holds the folder the save made and then its final name, is flushed after the
// folder is made and before the journal that relies on it is committed, and again after the rename, as the
// save's last call. Every other folder the save makes is flushed in its parent before the rename too. The
// names of the folders made, below the one made for the save.
std::vector<std::string> ExpectFlushedInOrder(std::vector<Call> const& calls, std::string const& chosen,
                                              std::string const& name)
{
    std::string const staging = chosen + "/" + name + " saving 1.zvpd";
    std::string const destination = chosen + "/" + name + ".zvpd";
    std::vector<std::string> folders;
    auto const made = Find(calls, 0, {PL_FileCall::eCreateFolder, staging});
    auto const commit = Find(calls, static_cast<std::size_t>(made - calls.begin()),
                             {PL_FileCall::eRename, staging + "/.zvs-save-journal"});
    auto const renamed =
        Find(calls, static_cast<std::size_t>(commit - calls.begin()), {PL_FileCall::eRename, destination});
    EXPECT_NE(renamed, calls.end()) << "made, committed and renamed in that order";
    if (renamed == calls.end())
        return folders;

    Call const flushChosen{PL_FileCall::eSyncFolder, chosen};
    EXPECT_NE(std::find(made, commit, flushChosen), commit)
        << "flushed after the folder is made, before the commit";
    EXPECT_NE(std::find(renamed, calls.end(), flushChosen), calls.end()) << "flushed after the rename";
    EXPECT_EQ(calls.back(), flushChosen) << "the last call of the save";

    for (auto it = calls.begin(); it != renamed; ++it)
    {
        if (it->first != PL_FileCall::eCreateFolder)
            continue;
        folders.push_back(it->second.substr(std::min(it->second.size(), staging.size())));
        std::string const parent = Clean(QFileInfo(QString::fromStdString(it->second)).path());
        EXPECT_NE(std::find(it, renamed, Call{PL_FileCall::eSyncFolder, parent}), renamed)
            << parent << " is flushed after " << it->second << " is made";
    }
    return folders;
}

// A power loss right after the save must find the project under its name.
TEST_F(FirstSaveFaultTest, TheChosenFolderIsFlushedBeforeTheCommitAndAfterTheRename)
{
    std::vector<Call> const calls = Reference();
    std::vector<std::string> const folders = ExpectFlushedInOrder(calls, ChosenPath(), "Walk");
    // The scenes' folders, and the project's "Templates", which its library's save makes.
    for (char const* folder : {"", "/Scene-001", "/Scene-001/Bitmap", "/Templates"})
        EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder << " is made";
}

// The same for Save As of a saved project into a new folder, which copies the project there first.
TEST_F(FirstSaveFaultTest, SaveAsIntoANewFolderFlushesItsFolderAsTheFirstSaveDoes)
{
    Chosen();
    ScriptedDocument document(nullptr, m_host.get());
    ASSERT_TRUE(FirstSave(document));
    std::string const other = Clean(Path(QStringLiteral("Other")).GetFilePath().ToQString());
    QDir().mkpath(QString::fromStdString(other));
    std::vector<Call> calls;
    PL_SetFileChangeWatcherForTesting(
        [&calls](unsigned long, PL_FileCall call)
        {
            calls.emplace_back(call, Clean(QString::fromStdString(PL_AnnouncedPathForTesting())));
            return 0;
        });
    bool const saved = document.SaveAsTo(Path(QStringLiteral("Other/Run")));
    PL_SetFileChangeWatcherForTesting({});
    ASSERT_TRUE(saved);
    std::vector<std::string> const folders = ExpectFlushedInOrder(calls, other, "Run");
    // The copied project's folders are made by the copy, and flushed as the save's own.
    for (char const* folder : {"", "/Scene-001", "/Templates"})
        EXPECT_NE(std::find(folders.begin(), folders.end(), folder), folders.end()) << folder << " is made";
    EXPECT_TRUE(m_handler.messages.empty());

    // Every file copied, and every folder holding copies, lasts before the journal that relies on them is
    // committed: the copied files the save does not write again are the new project's too.
    std::string const staging = other + "/Run saving 1.zvpd";
    auto const commit = Find(calls, 0, {PL_FileCall::eRename, staging + "/.zvs-save-journal"});
    ASSERT_NE(commit, calls.end());
    QString const source = Path(QStringLiteral("Films/Walk.zvpd")).GetFilePath().ToQString();
    int copied = 0;
    for (QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();)
    {
        QFileInfo const entry(it.next());
        QString const relative = QDir(source).relativeFilePath(entry.filePath());
        if (relative == QStringLiteral("Walk.zvp"))
            continue;
        Call const flushed{entry.isDir() ? PL_FileCall::eSyncFolder : PL_FileCall::eSyncFile,
                           staging + "/" + relative.toStdString()};
        EXPECT_NE(std::find(calls.cbegin(), commit, flushed), commit)
            << relative.toStdString() << " is flushed";
        copied += entry.isDir() ? 0 : 1;
    }
    EXPECT_GT(copied, 0);
}

// A project saved in a folder that lacks the projects' extension (a folder Walk holding Walk.zvp) gets it on
// its next save: the folder's new name lasts, flushed in the folder holding it, before the project is
// written under it; a flush refused fails the save with the storage's words.
TEST_F(FirstSaveFaultTest, AFolderRenamedToTheProjectsExtensionIsFlushedInItsParent)
{
    for (int const refused : {0, ENOSPC, EIO})
    {
        SCOPED_TRACE(refused ? std::strerror(refused) : "not refused");
        Chosen();
        {
            ScriptedDocument document(nullptr, m_host.get());
            ASSERT_TRUE(FirstSave(document));
        }
        QDir films(Path(QStringLiteral("Films")).GetFilePath().ToQString());
        ASSERT_TRUE(films.rename(QStringLiteral("Walk.zvpd"), QStringLiteral("Walk")));
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(Path(QStringLiteral("Films/Walk/Walk.zvp")));
        ASSERT_EQ(document.GetProjectFolder().GetName(true).ToQString(), QStringLiteral("Walk"));
        CameraCommand command(document.GetAnimationSet(), kFrameRate + 1);
        document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
        m_handler.messages.clear();

        std::vector<Call> calls;
        Call const flushChosen{PL_FileCall::eSyncFolder, ChosenPath()};
        PL_SetFileChangeWatcherForTesting(
            [&](unsigned long, PL_FileCall call)
            {
                calls.emplace_back(call, Clean(QString::fromStdString(PL_AnnouncedPathForTesting())));
                return calls.back() == flushChosen ? refused : 0;
            });
        bool const saved = document.DoFileSave(true, true, false);
        PL_SetFileChangeWatcherForTesting({});

        auto const renamed = Find(calls, 0, {PL_FileCall::eRename, ChosenPath() + "/Walk.zvpd"});
        ASSERT_NE(renamed, calls.end());
        auto const flushed = Find(calls, static_cast<std::size_t>(renamed - calls.begin()), flushChosen);
        ASSERT_NE(flushed, calls.end()) << "flushed after the rename";
        auto const commit =
            Find(calls, 0, {PL_FileCall::eRename, ChosenPath() + "/Walk.zvpd/.zvs-save-journal"});
        if (refused)
            EXPECT_EQ(commit, calls.end()) << "nothing is written under a name that may not last";
        else
            EXPECT_GT(commit, flushed) << "flushed before the project is written under the new name";
        EXPECT_EQ(saved, !refused);
        EXPECT_EQ(document.IsDocumentDirty(), !saved);
        EXPECT_EQ(document.GetProjectFolder().GetName(true).ToQString(), QStringLiteral("Walk.zvpd"));
        if (refused)
        {
            EXPECT_TRUE(m_handler.Saw(QStringLiteral("Unable to access file")));
            EXPECT_TRUE(m_handler.Saw(QStringLiteral("[E1020]")));
        }
        else
        {
            EXPECT_TRUE(m_handler.messages.empty());
        }
    }
}

// An empty folder of the project that cannot be made is a save that failed, as a file that cannot be written
// is: the user reads the storage's words, and the project stays the untitled one, open, to be saved again.
TEST_F(FirstSaveFaultTest, AProjectFolderThatCannotBeMadeFailsTheFirstSave)
{
    for (int error : {ENOSPC, EIO})
    {
        SCOPED_TRACE(std::strerror(error));
        Chosen();
        m_handler.messages.clear();
        ScriptedDocument document(nullptr, m_host.get());
        int refused = 0;
        bool const saved = FirstSave(document,
                                     [&](unsigned long, PL_FileCall call)
                                     {
                                         bool const bitmaps =
                                             call == PL_FileCall::eCreateFolder &&
                                             QString::fromStdString(PL_AnnouncedPathForTesting())
                                                 .endsWith(QStringLiteral("/Scene-001/Bitmap"));
                                         refused += bitmaps ? 1 : 0;
                                         return bitmaps ? error : 0;
                                     });
        EXPECT_EQ(refused, 1);
        EXPECT_FALSE(saved);
        ASSERT_FALSE(m_handler.messages.empty());
        EXPECT_EQ(m_handler.messages.back().title, QStringLiteral("Error while saving"));
        // Save saves the global library too, which had nothing to refuse.
        EXPECT_TRUE(m_handler.messages.back().text.contains(
            QStringLiteral("there was an error while saving the project.\nThe project was not saved.")))
            << m_handler.messages.back().text.toStdString();
        EXPECT_TRUE(m_handler.messages.back().text.contains(
            QStringLiteral("Unable to create the project folder.\n[E1012]")))
            << m_handler.messages.back().text.toStdString();
        EXPECT_FALSE(document.GetProjectFolder().IsValid());
        EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Untitled"));
        EXPECT_TRUE(document.IsDocumentDirty()) << "a later save must try again";
        EXPECT_TRUE(Names(Path(QStringLiteral("Films"))).empty());

        // The next save makes the folder and succeeds.
        m_handler.messages.clear();
        EXPECT_TRUE(document.save());
        EXPECT_TRUE(m_handler.messages.empty());
        EXPECT_TRUE(
            QFileInfo(Path(QStringLiteral("Films/Walk.zvpd/Scene-001/Bitmap")).GetFilePath().ToQString())
                .isDir());
    }
}

TEST_F(FirstSaveFaultTest, AFirstSaveRefusedAtAnyFileCallLeavesTheNewProjectOrNone)
{
    std::vector<Call> const calls = Reference();
    ASSERT_FALSE(calls.empty());
    for (int error : {ENOSPC, EIO})
    {
        bool sawNone = false;
        bool sawNew = false;
        for (std::size_t index = 0; index < calls.size(); ++index)
        {
            SCOPED_TRACE(std::string(std::strerror(error)) + " at call " + std::to_string(index + 1) + " (" +
                         PL_FileCallName(calls[index].first) + " " + calls[index].second + ")");
            Chosen();
            m_handler.messages.clear();
            bool saved = false;
            {
                ScriptedDocument document(nullptr, m_host.get());
                std::size_t seen = 0;
                std::optional<PL_FileCall> failed;
                saved = FirstSave(document,
                                  [&](unsigned long, PL_FileCall call)
                                  {
                                      if (seen++ != index)
                                          return 0;
                                      failed = call;
                                      return error;
                                  });
                ASSERT_EQ(failed, calls[index].first);
                if (!saved)
                {
                    // Refused: said so, and the project is still the untitled one, open.
                    EXPECT_FALSE(m_handler.messages.empty());
                    EXPECT_FALSE(document.GetProjectFolder().IsValid());
                    EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Untitled"));
                    EXPECT_EQ(document.GetAnimationSet()->GetFrameRate(), kFrameRate);
                    EXPECT_TRUE(document.IsDocumentDirty()) << "a failed save is no save";
                }
            }
            EXPECT_EQ(ReopenTheNewProjectOrNone(), saved);
            sawNone = sawNone || !saved;
            sawNew = sawNew || saved;
        }
        EXPECT_TRUE(sawNone);
        EXPECT_TRUE(sawNew);
    }
}

// A saved project changed again and saved, in place or as a new project in a new folder, while the file
// system refuses one of the save's calls: a save that failed leaves the project modified, where it was, so
// that nothing tells the user it is kept and the next save writes it all again; one that succeeded leaves it
// saved.
TEST_F(FirstSaveFaultTest, ASaveRefusedAtAnyFileCallLeavesTheProjectModified)
{
    std::string const other = Clean(Path(QStringLiteral("Other")).GetFilePath().ToQString());
    for (bool const saveAs : {false, true})
    {
        SCOPED_TRACE(saveAs ? "Save As into a new folder" : "Save");
        // The calls of the whole save, with a watcher given; and the save, refused at one of them.
        auto save = [&](PL_FileChangeWatcher watcher, ScriptedDocument& document)
        {
            Chosen();
            QDir(QString::fromStdString(other)).removeRecursively();
            QDir().mkpath(QString::fromStdString(other));
            EXPECT_TRUE(FirstSave(document));
            CameraCommand command(document.GetAnimationSet(), kFrameRate + 2);
            document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
            m_handler.messages.clear();
            PL_SetFileChangeWatcherForTesting(std::move(watcher));
            bool const saved = saveAs ? document.SaveAsTo(Path(QStringLiteral("Other/Run")))
                                      : document.DoFileSave(true, true, false);
            PL_SetFileChangeWatcherForTesting({});
            return saved;
        };
        std::size_t count = 0;
        {
            ScriptedDocument document(nullptr, m_host.get());
            ASSERT_TRUE(save([&count](unsigned long, PL_FileCall) { return ++count, 0; }, document));
            EXPECT_FALSE(document.IsDocumentDirty());
        }
        ASSERT_GT(count, 0U);
        bool sawFailed = false;
        for (std::size_t index = 0; index < count; ++index)
        {
            SCOPED_TRACE("refused at call " + std::to_string(index + 1));
            ScriptedDocument document(nullptr, m_host.get());
            std::size_t seen = 0;
            bool const saved =
                save([&](unsigned long, PL_FileCall) { return seen++ == index ? ENOSPC : 0; }, document);
            EXPECT_EQ(document.IsDocumentDirty(), !saved);
            if (!saved)
            {
                sawFailed = true;
                EXPECT_FALSE(m_handler.messages.empty());
                EXPECT_EQ(Clean(document.GetProjectFolder().GetFilePath().ToQString()),
                          Clean(Path(QStringLiteral("Films/Walk.zvpd")).GetFilePath().ToQString()));
            }
        }
        EXPECT_TRUE(sawFailed);
    }
}

// Only the folders a save writes into are settled, and only when they hold nothing but what that save
// left: a folder of the user's that merely looks like one stays as it is, and so does what it holds.
TEST_F(FirstSaveFaultTest, OpeningAMissingProjectLeavesTheUsersFoldersAlone)
{
    struct Case
    {
        char const* folder; // made in the chosen folder, empty unless it holds a file
        char const* file;   // made in it, or none
    };
    for (Case const& c :
         {Case{"Walk saving 1.zvpd", "notes.txt"}, Case{"Walk saving 2.zvpd/Scene-001", "x.png"},
          Case{"Walk saving 01.zvpd", nullptr}, Case{"Walk saving 1", nullptr},
          Case{"Walk saving 1.zvpd.zvpd", nullptr}, Case{"Run saving 1.zvpd", nullptr},
          Case{"Walking saving 1.zvpd", nullptr}, Case{"Walk copy 1.zvpd", nullptr}})
    {
        SCOPED_TRACE(c.folder);
        Chosen();
        QString const folder =
            Path(QStringLiteral("Films/") + QString::fromUtf8(c.folder)).GetFilePath().ToQString();
        ASSERT_TRUE(QDir().mkpath(folder));
        QString file;
        if (c.file)
        {
            file = folder + QStringLiteral("/") + QString::fromUtf8(c.file);
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write("mine");
        }
        std::vector<QString> const before = Names(Path(QStringLiteral("Films")));
        m_handler.messages.clear();
        PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(Path(QStringLiteral("Films/Walk.zvpd")));
        EXPECT_FALSE(ZVSDocument::CheckProjectFile(toLoad));
        EXPECT_TRUE(m_handler.Saw(QStringLiteral("[E1111]")));
        EXPECT_EQ(Names(Path(QStringLiteral("Films"))), before);
        EXPECT_TRUE(QFileInfo(folder).isDir());
        if (c.file)
        {
            EXPECT_TRUE(QFileInfo(file).isFile());
        }
    }
}

// The folder a save was writing into, opened itself while the project's name is taken by another folder:
// a committed project opens where it is, and the other folder keeps the name.
TEST_F(FirstSaveFaultTest, AnInterruptedSaveOpenedWhileItsNameIsTakenOpensWhereItIs)
{
    Chosen();
    {
        ScriptedDocument document(nullptr, m_host.get());
        ASSERT_TRUE(FirstSave(document));
    }
    QDir films(Path(QStringLiteral("Films")).GetFilePath().ToQString());
    ASSERT_TRUE(films.rename(QStringLiteral("Walk.zvpd"), QStringLiteral("Walk saving 1.zvpd")));
    ASSERT_TRUE(films.mkdir(QStringLiteral("Walk.zvpd")));
    PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(Path(QStringLiteral("Films/Walk saving 1.zvpd")));
    ASSERT_TRUE(ZVSDocument::CheckProjectFile(toLoad));
    EXPECT_EQ(Clean(toLoad.GetFilePath().ToQString()),
              Clean(Path(QStringLiteral("Films/Walk saving 1.zvpd/Walk.zvp")).GetFilePath().ToQString()));
    EXPECT_EQ(Names(Path(QStringLiteral("Films"))),
              (std::vector<QString>{QStringLiteral("Walk saving 1.zvpd"), QStringLiteral("Walk.zvpd")}));
    EXPECT_TRUE(QDir(films.filePath(QStringLiteral("Walk.zvpd"))).isEmpty());
}

// Killed before the save renamed its folder to the project's name, the program finds that folder when the
// project is opened: a save that had committed the project is finished, one that had not is cleared away.
TEST_F(FirstSaveFaultTest, AFirstSaveKilledAtAnyFileCallLeavesTheNewProjectOrNone)
{
    std::vector<Call> const calls = Reference();
    auto const rename =
        std::find(calls.begin(), calls.end(), Call{PL_FileCall::eRename, ChosenPath() + "/Walk.zvpd"});
    ASSERT_NE(rename, calls.end());
    unsigned long const renamed = static_cast<unsigned long>(rename - calls.begin()) + 1;
    // As the user may choose it: the project's folder, its project file (a recent file), and the folder the
    // save was writing into, while it is there.
    QString const staging = QStringLiteral("Films/Walk saving 1.zvpd");
    std::vector<QString> const choices{QStringLiteral("Films/Walk.zvpd"),
                                       QStringLiteral("Films/Walk.zvpd/Walk.zvp"), staging};
    bool sawNone = false;
    bool sawNew = false;
    bool sawFinished = false;
    bool sawCleared = false;
    for (unsigned long call = 1; call <= calls.size(); ++call)
    {
        SCOPED_TRACE("killed before call " + std::to_string(call) + " (" +
                     PL_FileCallName(calls[call - 1].first) + " " + calls[call - 1].second + ")");
        Chosen();
        pid_t const child = ::fork();
        if (child == 0)
        {
            ScriptedDocument document(nullptr, m_host.get());
            FirstSave(document,
                      [call](unsigned long count, PL_FileCall)
                      {
                          if (count == call)
                              ::raise(SIGKILL);
                          return 0;
                      });
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        bool const staged = QFileInfo(Path(staging).GetFilePath().ToQString()).isDir();
        QString chosen = choices[call % choices.size()];
        if (chosen == staging && !staged)
            chosen = choices.front();
        SCOPED_TRACE("opened as " + chosen.toStdString());
        bool const isNew = ReopenTheNewProjectOrNone(chosen);
        // Killed after the folder's rename: always the project under its name.
        if (call > renamed)
        {
            EXPECT_TRUE(isNew) << "the rename is call " << renamed;
        }
        sawNone = sawNone || !isNew;
        sawNew = sawNew || isNew;
        sawFinished = sawFinished || (staged && isNew);
        sawCleared = sawCleared || (staged && !isNew);
    }
    EXPECT_TRUE(sawNone);
    EXPECT_TRUE(sawNew);
    EXPECT_TRUE(sawFinished) << "a save cut off after its commit is finished when the project is opened";
    EXPECT_TRUE(sawCleared) << "a save cut off before its commit leaves nothing when the project is opened";
}

} // namespace first_save_fault_test
