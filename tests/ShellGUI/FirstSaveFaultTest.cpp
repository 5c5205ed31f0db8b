// The program's first save of a new project (File > Save, which asks where and saves as) while the file
// system refuses one of its file calls, or while the process is killed before one: the folder the user chose
// then holds the new project, which opens, or nothing at all; and the names the save makes are flushed where
// they live before the save counts on them.

#include "CAnimationSetObj.h"
#include "DB_SaveRecord.h"
#include "DocumentTestSupport.h"
#include "GUT_AdvancedProgress.h"
#include "PL_FileChange.h"
#include "PR_Preferences.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"
#include "ZVSDocument.h"
#include "ZVS_RecentFileList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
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

// What every entry below a folder is, without following any link: the kind of each entry, a file's md5, a
// link's target.
std::map<QString, QString> TreePrint(QString const& root)
{
    std::map<QString, QString> print;
    struct stat info;
    if (::lstat(QFile::encodeName(root).constData(), &info) != 0)
        return print;
    if (S_ISLNK(info.st_mode))
    {
        print[QString()] = QStringLiteral("link ") + QFile::symLinkTarget(root);
        return print;
    }
    print[QString()] = S_ISDIR(info.st_mode) ? QStringLiteral("folder") : QStringLiteral("file");
    if (!S_ISDIR(info.st_mode))
        return print;
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
         it.hasNext();)
    {
        QString const path = it.next();
        QFileInfo const entry(path);
        QString const relative = QDir(root).relativeFilePath(path);
        if (entry.isSymLink())
            print[relative] = QStringLiteral("link ") + entry.symLinkTarget();
        else if (entry.isDir())
            print[relative] = QStringLiteral("folder");
        else
        {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            print[relative] = QStringLiteral("file ") +
                              QString::fromLatin1(
                                  QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
        }
    }
    return print;
}

class InterruptedSaveTest : public FirstSaveFaultTest
{
protected:
    void SetUp() override
    {
        FirstSaveFaultTest::SetUp();
        m_records = Path(QStringLiteral("records"), true);
        DB_SaveRecord::SetRecordFolderForTesting(m_records);
    }
    void TearDown() override
    {
        DB_SaveRecord::SetRecordFolderForTesting(PL_FileSpec());
        FirstSaveFaultTest::TearDown();
    }
    QString In(QString const& relative) const { return Path(relative).GetFilePath().ToQString(); }
    void Write(QString const& relative, QByteArray const& bytes = QByteArray("mine"))
    {
        QString const path = In(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    std::vector<QString> Records() const { return Names(m_records); }

    // A first save of "Walk" in Films run in a child process that is killed before the first file call that
    // `killHere` picks (given the kind and path of each call); false when none was picked.
    bool FirstSaveKilledWhere(std::function<bool(PL_FileCall, std::string const&)> killHere)
    {
        pid_t const child = ::fork();
        if (child == 0)
        {
            ScriptedDocument document(nullptr, m_host.get());
            FirstSave(document,
                      [&killHere](unsigned long, PL_FileCall call)
                      {
                          if (killHere(call, Clean(QString::fromStdString(PL_AnnouncedPathForTesting()))))
                              ::raise(SIGKILL);
                          return 0;
                      });
            ::_exit(0);
        }
        int status = 0;
        EXPECT_EQ(::waitpid(child, &status, 0), child);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }
    // Killed right after the save's journal was committed in its staging folder: the journal is there.
    bool KilledAfterTheCommit()
    {
        std::string const journal = ChosenPath() + "/Walk saving 1.zvpd/.zvs-save-journal";
        bool committed = false;
        return FirstSaveKilledWhere(
            [&](PL_FileCall call, std::string const& path)
            {
                if (committed)
                    return true;
                committed = call == PL_FileCall::eRename && path == journal;
                return false;
            });
    }
    // Killed before the staging folder takes the project's name: the whole project is in it, no journal.
    bool KilledBeforeTheRename()
    {
        std::string const destination = ChosenPath() + "/Walk.zvpd";
        return FirstSaveKilledWhere([&](PL_FileCall call, std::string const& path)
                                    { return call == PL_FileCall::eRename && path == destination; });
    }

    PL_FileSpec m_records;
};

// Folders of the user's that look like the folder a save writes into, or hold what such a save would
// leave, none of them recorded by a save of this program: opened in every way a user can choose them, and
// at start-up, nothing in them or below them changes, and nothing outside them either.
TEST_F(InterruptedSaveTest, OpeningAFolderNoSaveOfOursRecordedChangesNothing)
{
    // A real journal of a save of another project, kept from a save killed after its commit.
    QByteArray foreignJournal;
    {
        Chosen();
        ASSERT_TRUE(KilledAfterTheCommit());
        QFile journal(In(QStringLiteral("Films/Walk saving 1.zvpd/.zvs-save-journal")));
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
        foreignJournal = journal.readAll();
        ASSERT_FALSE(foreignJournal.isEmpty());
        QDir(m_records.GetFilePath().ToQString()).removeRecursively();
        QDir().mkpath(m_records.GetFilePath().ToQString());
    }
    // A saved project of the user's, to put where a save's folder would be.
    QString const saved = In(QStringLiteral("saved"));
    {
        Chosen();
        ScriptedDocument document(nullptr, m_host.get());
        ASSERT_TRUE(FirstSave(document));
        QDir().mkpath(saved);
        ASSERT_TRUE(
            QDir().rename(In(QStringLiteral("Films/Walk.zvpd")), saved + QStringLiteral("/Walk.zvpd")));
        ASSERT_TRUE(Records().empty()) << "a finished save leaves no record";
    }
    auto userFiles = [this](QString const& folder)
    {
        Write(folder + QStringLiteral("/draft.new"));
        Write(folder + QStringLiteral("/refs/take.new"));
        Write(folder + QStringLiteral("/a/b/c/chapter.new"));
        QDir().mkpath(In(folder + QStringLiteral("/empty/inner")));
    };
    auto project = [&](QString const& folder)
    {
        QDir().mkpath(In(folder));
        for (QDirIterator it(saved + QStringLiteral("/Walk.zvpd"), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();)
        {
            QString const file = it.next();
            QString const target = In(folder) + QStringLiteral("/") +
                                   QDir(saved + QStringLiteral("/Walk.zvpd")).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            ASSERT_TRUE(QFile::copy(file, target));
        }
    };
    QString const staging = QStringLiteral("Films/Walk saving 1.zvpd");
    struct Case
    {
        char const* label;
        QString folder; // as the user may choose it
        std::function<void()> make;
    };
    std::vector<Case> const cases{
        {"no journal, the user's *.new files", staging, [&] { userFiles(staging); }},
        {"only a journal's temporary file", staging,
         [&]
         {
             userFiles(staging);
             Write(staging + QStringLiteral("/.zvs-save-journal.new"));
         }},
        {"an empty journal", staging,
         [&]
         {
             userFiles(staging);
             Write(staging + QStringLiteral("/.zvs-save-journal"), QByteArray());
         }},
        {"unicode and spaces", QStringLiteral("Films/Fïlm — ñame saving 1.zvpd"),
         [&] { userFiles(QStringLiteral("Films/Fïlm — ñame saving 1.zvpd")); }},
        {"a name of dots", QStringLiteral("Films/.. saving 1.zvpd"),
         [&] { userFiles(QStringLiteral("Films/.. saving 1.zvpd")); }},
        {"reached through sub/..", QStringLiteral("Films/sub/../Walk saving 1.zvpd"),
         [&]
         {
             QDir().mkpath(In(QStringLiteral("Films/sub")));
             userFiles(staging);
         }},
        {"a journal of another save, in a folder named like a save's", staging,
         [&]
         {
             project(staging);
             Write(staging + QStringLiteral("/Walk.zvp.new"));
             Write(staging + QStringLiteral("/.zvs-save-journal"), foreignJournal);
         }},
        {"a journal of another save, in the user's project", QStringLiteral("Films/Walk.zvpd"),
         [&]
         {
             project(QStringLiteral("Films/Walk.zvpd"));
             Write(QStringLiteral("Films/Walk.zvpd/Walk.zvp.new"));
             Write(QStringLiteral("Films/Walk.zvpd/.zvs-save-journal"), foreignJournal);
         }},
        {"a folder holding a project", staging,
         [&]
         {
             project(staging);
             userFiles(staging);
         }},
        {"a link to a folder outside", staging,
         [&]
         {
             userFiles(QStringLiteral("Art"));
             Write(QStringLiteral("Art/2026/sketch.new"));
             ASSERT_TRUE(QFile::link(In(QStringLiteral("Art")), In(staging)));
         }},
        {"the final name taken by a file", staging,
         [&]
         {
             project(staging);
             userFiles(staging);
             Write(QStringLiteral("Films/Walk.zvpd"));
         }},
        {"the final name taken by a folder", staging,
         [&]
         {
             project(staging);
             Write(staging + QStringLiteral("/draft.new"));
             Write(QStringLiteral("Films/Walk.zvpd/notes.txt"));
         }},
    };
    for (Case const& c : cases)
    {
        QString const name = QFileInfo(c.folder).fileName();
        QString const projectName = name.left(name.size() - int(std::strlen(".zvpd")))
                                        .replace(QRegularExpression(QStringLiteral(" saving 1$")), QString());
        // The ways a user chooses it: the folder (Open dialog, command line), its project file (recent files)
        // and the project it would be saved as.
        std::vector<QString> const choices{
            c.folder, c.folder + QStringLiteral("/") + projectName + QStringLiteral(".zvp"),
            QStringLiteral("Films/") + projectName + QStringLiteral(".zvpd"),
            QStringLiteral("Films/") + projectName + QStringLiteral(".zvpd/") + projectName +
                QStringLiteral(".zvp")};
        for (QString const& chosen : choices)
        {
            SCOPED_TRACE(std::string(c.label) + ", chosen as " + chosen.toStdString());
            Chosen();
            QDir(In(QStringLiteral("Art"))).removeRecursively();
            c.make();
            std::map<QString, QString> const films = TreePrint(In(QStringLiteral("Films")));
            std::map<QString, QString> const art = TreePrint(In(QStringLiteral("Art")));
            DB_SaveRecord::SettleInterruptedSaves();
            m_handler.messages.clear();
            PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(Path(chosen));
            if (ZVSDocument::CheckProjectFile(toLoad))
            {
                ScriptedDocument opened(nullptr, m_host.get());
                try
                {
                    opened.InitDocument(toLoad);
                }
                catch (std::runtime_error const&)
                {
                }
            }
            EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);
            EXPECT_EQ(TreePrint(In(QStringLiteral("Art"))), art);
        }
    }
}

// Records that do not prove what they name, as a crash, another machine or another account can leave them:
// a made note cut short by the crash (its creation never happened, and the name it holds is a prefix of
// the one meant), and records in a records folder that is a link (anyone who can write there could name
// the user's files). At start-up and opened as a user
// opens it, the project and the folders around it stay exactly as they are; a save cannot record itself
// through a link either, and fails.
TEST_F(InterruptedSaveTest, ARecordThatProvesNothingChangesNothing)
{
    QString const project = QStringLiteral("Films/Walk.zvpd");
    auto const header = [this](char const* kind, QString const& folder)
    {
        return QByteArray("Zorvane Studio save record 1\nid 0123456789abcdef0123456789abcdef\nkind ") + kind +
               "\nfolder " + QFile::encodeName(In(folder)).toPercentEncoding("/") + "\n";
    };
    auto const identity = [this](QString const& folder)
    {
        struct stat info;
        EXPECT_EQ(::lstat(QFile::encodeName(In(folder)).constData(), &info), 0);
        return "identity " + QByteArray::number(static_cast<qulonglong>(info.st_dev)) + " " +
               QByteArray::number(static_cast<qulonglong>(info.st_ino)) + "\n";
    };
    auto const putRecord = [this](QString const& folder, QByteArray const& bytes)
    {
        QDir().mkpath(In(folder));
        Write(folder + QStringLiteral("/0123456789abcdef0123456789abcdef.record"), bytes);
    };
    struct Case
    {
        char const* label;
        std::function<void()> make;
    };
    std::vector<Case> const cases{
        {"a made note cut short, naming the project file",
         [&] {
             putRecord(QStringLiteral("records"),
                       header("in-place", project) + identity(project) + "made Walk.zvp");
         }},
        {"a records folder that is a link",
         [&]
         {
             putRecord(QStringLiteral("elsewhere"),
                       header("in-place", project) + identity(project) + "made Walk.zvp\n");
             ASSERT_TRUE(QFile::link(In(QStringLiteral("elsewhere")), In(QStringLiteral("records-link"))));
             DB_SaveRecord::SetRecordFolderForTesting(Path(QStringLiteral("records-link")));
         }},
    };
    Chosen();
    QString const saved = In(QStringLiteral("saved"));
    {
        ScriptedDocument document(nullptr, m_host.get());
        ASSERT_TRUE(FirstSave(document));
        ASSERT_TRUE(QDir().rename(In(project), saved));
    }
    for (Case const& c : cases)
    {
        for (char const* chosen :
             {"", "Films/Walk.zvpd", "Films/Walk.zvpd/Walk.zvp", "Films/Walk saving 1.zvpd"})
        {
            SCOPED_TRACE(std::string(c.label) + ", chosen as " + (*chosen ? chosen : "start-up"));
            Chosen();
            for (char const* folder : {"records", "records-link", "elsewhere"})
            {
                QFile::remove(In(QString::fromUtf8(folder)));
                QDir(In(QString::fromUtf8(folder))).removeRecursively();
            }
            QDir().mkpath(m_records.GetFilePath().ToQString());
            DB_SaveRecord::SetRecordFolderForTesting(m_records);
            QDir().mkpath(In(project));
            for (QDirIterator it(saved, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
            {
                QString const file = it.next();
                QString const target = In(project) + QStringLiteral("/") + QDir(saved).relativeFilePath(file);
                QDir().mkpath(QFileInfo(target).path());
                QFile::copy(file, target);
            }
            ASSERT_TRUE(QFileInfo(In(project + QStringLiteral("/Walk.zvp"))).isFile());
            c.make();
            std::map<QString, QString> const films = TreePrint(In(QStringLiteral("Films")));
            m_handler.messages.clear();
            if (!*chosen)
                DB_SaveRecord::SettleInterruptedSaves();
            else
            {
                PL_FileSpec const toLoad = ZVSDocument::ProjectToOpen(Path(QString::fromUtf8(chosen)));
                if (ZVSDocument::CheckProjectFile(toLoad))
                {
                    ScriptedDocument opened(nullptr, m_host.get());
                    try
                    {
                        opened.InitDocument(toLoad);
                    }
                    catch (std::runtime_error const&)
                    {
                    }
                }
            }
            EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);
        }
    }
    // Through the link no save is recorded, so none is made.
    Chosen();
    DB_SaveRecord::SetRecordFolderForTesting(Path(QStringLiteral("records-link")));
    ScriptedDocument document(nullptr, m_host.get());
    m_handler.messages.clear();
    EXPECT_FALSE(FirstSave(document));
    EXPECT_TRUE(m_handler.Saw(QStringLiteral("[E1117]")));
    EXPECT_TRUE(Names(Path(QStringLiteral("Films"))).empty());
    EXPECT_EQ(Names(Path(QStringLiteral("elsewhere"))).size(), 1U) << "nothing recorded through the link";
}

// A journal in the project's folder that no record of this program's saves claims, as an earlier version
// cut off after its commit leaves it (a journal without a save id) or as a copy of another save's: the
// project opens as it is on the disk, and a save of it fails with the journal named, rather than write
// over the only account of which files hold that interrupted save. Nothing in the folder changes.
TEST_F(InterruptedSaveTest, ASaveNeverWritesOverAJournalItDidNotWrite)
{
    auto const journal = [](char const* signature, QByteArray const& id)
    {
        QByteArray bytes(1, '\0');
        bytes.append(signature).append('\0');
        if (!id.isEmpty())
            bytes.append(id).append('\0');
        auto const number = [&bytes](qint32 value)
        {
            for (int i = 0; i < 4; ++i)
                bytes.append(char((value >> (8 * i)) & 0xFF));
        };
        auto const text = [&](QString const& value)
        {
            number(qint32(value.size()));
            for (QChar const c : value)
                bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        };
        number(1);
        number(1);
        text(QStringLiteral("Walk.zvp.new"));
        text(QStringLiteral("Walk.zvp"));
        return bytes.append("END!");
    };
    struct Case
    {
        char const* label;
        QByteArray bytes;
    };
    Case const cases[] = {
        {"an earlier version's journal", journal("Zorvane Studio save journal 1", QByteArray())},
        {"another save's journal",
         journal("Zorvane Studio save journal 2", QByteArray("0123456789abcdef0123456789abcdef"))},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        Chosen();
        {
            ScriptedDocument first(nullptr, m_host.get());
            ASSERT_TRUE(FirstSave(first));
        }
        Write(QStringLiteral("Films/Walk.zvpd/Walk.zvp.new"), QByteArray("the interrupted save's project"));
        Write(QStringLiteral("Films/Walk.zvpd/.zvs-save-journal"), c.bytes);
        std::map<QString, QString> const films = TreePrint(In(QStringLiteral("Films")));

        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(ZVSDocument::ProjectToOpen(Path(QStringLiteral("Films/Walk.zvpd"))));
        EXPECT_EQ(document.GetAnimationSet()->GetFrameRate(), kFrameRate);
        EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);
        CameraCommand command(document.GetAnimationSet(), kFrameRate + 2);
        document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
        m_handler.messages.clear();
        EXPECT_FALSE(document.DoFileSave(true, true, false));
        EXPECT_TRUE(m_handler.Saw(QStringLiteral("Unable to access file .zvs-save-journal.\n[E1020]")));
        EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);
    }
}

// A first save killed after its commit, then the program started again: the project is under its name, with
// every drawing folder and its change, from the recent files as from the Open dialog; the recent entry
// stays. Killed with its journal still there, or once the project is whole in its folder.
TEST_F(InterruptedSaveTest, AFirstSaveKilledAfterItsCommitIsFinishedAtTheNextStart)
{
    for (bool const withJournal : {true, false})
    {
        SCOPED_TRACE(withJournal ? "killed right after the commit" : "killed before the folder's rename");
        Chosen();
        // The recent entry an earlier run kept for the project (a path is kept for a file that is there).
        PL_FileSpec const file = Path(QStringLiteral("Films/Walk.zvpd/Walk.zvp"));
        Write(QStringLiteral("Films/Walk.zvpd/Walk.zvp"));
        ASSERT_TRUE(
            PR_Preferences::StoreUserPathPref(UT_String("Recent Files List"), UT_String("File0"), file));
        ASSERT_TRUE(QDir(In(QStringLiteral("Films/Walk.zvpd"))).removeRecursively());
        ASSERT_TRUE(withJournal ? KilledAfterTheCommit() : KilledBeforeTheRename());
        ASSERT_TRUE(QFileInfo(In(QStringLiteral("Films/Walk saving 1.zvpd"))).isDir());
        ASSERT_EQ(Records().size(), 1U);

        // The start-up, which settles every save it finds, and says so.
        EXPECT_TRUE(DB_SaveRecord::SettleInterruptedSaves());
        EXPECT_TRUE(Records().empty());
        ZVS_RecentFileList recent(UT_String("Recent Files List"), UT_String("File%d"), 10);
        recent.ReadList();
        ASSERT_EQ(recent.GetSize(), 1U);
        EXPECT_EQ(recent.GetFileSpec(0), file);
        // From the recent files (the entry's file), and as the Open dialog hands over the file or the folder.
        for (char const* chosen : {"Films/Walk.zvpd/Walk.zvp", "Films/Walk.zvpd"})
            EXPECT_TRUE(ReopenTheNewProjectOrNone(QString::fromUtf8(chosen))) << chosen;
        recent.ReadList();
        EXPECT_EQ(recent.GetSize(), 1U);
    }
}

// A save still being made by another running copy of the program is neither finished nor cleared by this
// one, at start-up or when the project is chosen; once that copy is gone, it is finished.
TEST_F(InterruptedSaveTest, ASaveAnotherRunningCopyIsMakingIsLeftToIt)
{
    Chosen();
    int ready[2];
    int resume[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(resume), 0);
    std::string const destination = ChosenPath() + "/Walk.zvpd";
    pid_t const child = ::fork();
    if (child == 0)
    {
        ScriptedDocument document(nullptr, m_host.get());
        FirstSave(document,
                  [&](unsigned long, PL_FileCall call)
                  {
                      if (call == PL_FileCall::eRename &&
                          Clean(QString::fromStdString(PL_AnnouncedPathForTesting())) == destination)
                      {
                          char byte = 1;
                          (void)::write(ready[1], &byte, 1);
                          (void)::read(resume[0], &byte, 1);
                      }
                      return 0;
                  });
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    std::map<QString, QString> const films = TreePrint(In(QStringLiteral("Films")));
    EXPECT_TRUE(QFileInfo(In(QStringLiteral("Films/Walk saving 1.zvpd/Walk.zvp"))).isFile());
    DB_SaveRecord::SettleInterruptedSaves();
    for (char const* chosen : {"Films/Walk.zvpd", "Films/Walk.zvpd/Walk.zvp", "Films/Walk saving 1.zvpd"})
        (void)ZVSDocument::ProjectToOpen(Path(QString::fromUtf8(chosen)));
    EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);
    EXPECT_EQ(Records().size(), 1U);

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(resume[0]);
    ::close(resume[1]);
    EXPECT_TRUE(ReopenTheNewProjectOrNone(QStringLiteral("Films/Walk.zvpd")));
    EXPECT_TRUE(Records().empty());
}

// A save of ours cut off before its commit, into whose folder a link was put since (in place of a folder it
// made): clearing it takes what the save made and nothing through the link, and the link stays.
TEST_F(InterruptedSaveTest, ClearingACutOffSaveFollowsNoLinkPutIntoItsFolder)
{
    Chosen();
    std::string const journal = ChosenPath() + "/Walk saving 1.zvpd/.zvs-save-journal";
    ASSERT_TRUE(FirstSaveKilledWhere([&](PL_FileCall call, std::string const& path)
                                     { return call == PL_FileCall::eRename && path == journal; }));
    QString const staging = QStringLiteral("Films/Walk saving 1.zvpd");
    ASSERT_TRUE(QFileInfo(In(staging + QStringLiteral("/Scene-001/Bitmap"))).isDir());
    ASSERT_TRUE(QDir(In(staging + QStringLiteral("/Scene-001"))).removeRecursively());
    for (char const* file : {"Art/Bitmap/keep.png", "Art/Drawing/Walk.zvp.new", "Art/Walk.zvp.new"})
        Write(QString::fromUtf8(file));
    QDir().mkpath(In(QStringLiteral("Art/Sound")));
    ASSERT_TRUE(QFile::link(In(QStringLiteral("Art")), In(staging + QStringLiteral("/Scene-001"))));
    std::map<QString, QString> const art = TreePrint(In(QStringLiteral("Art")));

    m_handler.messages.clear();
    EXPECT_FALSE(ZVSDocument::CheckProjectFile(
        ZVSDocument::ProjectToOpen(Path(staging + QStringLiteral("/Walk.zvp")))));
    EXPECT_TRUE(m_handler.Saw(QStringLiteral("[E1111]")));
    EXPECT_EQ(TreePrint(In(QStringLiteral("Art"))), art);
    EXPECT_TRUE(QFileInfo(In(staging + QStringLiteral("/Scene-001"))).isSymLink());
    // What the save made beside the link is gone.
    EXPECT_EQ(Names(Path(staging)), std::vector<QString>{QStringLiteral("Scene-001")});
    EXPECT_TRUE(Records().empty());
}

// A save of a project in place whose note of its commit cannot be written to its record (the disk of the
// records full), killed once its journal is gone and before its record is: the next start must not take the
// files it renamed into place (the project file among them) for temporary files of a save that never
// committed. The project opens, as it was or as saved.
TEST_F(InterruptedSaveTest, ASaveWhoseCommitCannotBeNotedIsNeverUndoneAfterItsRenames)
{
    Chosen();
    {
        ScriptedDocument first(nullptr, m_host.get());
        ASSERT_TRUE(FirstSave(first));
    }
    std::string const folder = ChosenPath() + "/Walk.zvpd";
    std::string const journal = folder + "/.zvs-save-journal";
    pid_t const child = ::fork();
    if (child == 0)
    {
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(Path(QStringLiteral("Films/Walk.zvpd/Walk.zvp")));
        CameraCommand command(document.GetAnimationSet(), kFrameRate + 4);
        document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
        bool committed = false;
        bool refused = false;
        std::vector<Call> calls;
        PL_SetFileChangeWatcherForTesting(
            [&](unsigned long, PL_FileCall call)
            {
                std::string const path = Clean(QString::fromStdString(PL_AnnouncedPathForTesting()));
                if (call == PL_FileCall::eRename && path == journal)
                    committed = true;
                else if (committed && !refused && call == PL_FileCall::eWrite &&
                         QString::fromStdString(path).endsWith(QStringLiteral(".record")))
                {
                    refused = true;
                    return ENOSPC;
                }
                // The last flush of the folder, right after the journal went (the files renamed away went
                // before it).
                Call const flush{PL_FileCall::eSyncFolder, folder};
                if (call == PL_FileCall::eSyncFolder && path == folder && calls.size() >= 3 &&
                    calls.back().first == PL_FileCall::eRemove && calls[calls.size() - 2] == flush &&
                    calls[calls.size() - 3].first == PL_FileCall::eRemove)
                    ::raise(SIGKILL);
                calls.emplace_back(call, path);
                return 0;
            });
        bool const saved = document.DoFileSave(true, true, false);
        PL_SetFileChangeWatcherForTesting({});
        ::_exit(refused ? (saved ? 1 : 2) : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "the commit's note was refused";
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "a save whose commit is unnoted fails";

    DB_SaveRecord::SettleInterruptedSaves();
    EXPECT_TRUE(Records().empty());
    ASSERT_TRUE(QFileInfo(In(QStringLiteral("Films/Walk.zvpd/Walk.zvp"))).isFile());
    ScriptedDocument reopened(nullptr, m_host.get());
    reopened.InitDocument(ZVSDocument::ProjectToOpen(Path(QStringLiteral("Films/Walk.zvpd"))));
    int const rate = reopened.GetAnimationSet()->GetFrameRate();
    EXPECT_TRUE(rate == kFrameRate || rate == kFrameRate + 4) << rate;
}

// A committed save whose folder is replaced by another, of the user's, between its check and its rename: the
// user's folder keeps its name and everything in it, and the project is left whole where it was moved.
TEST_F(InterruptedSaveTest, AFolderPutInPlaceOfASavesJustBeforeItsRenameKeepsItsName)
{
    Chosen();
    ASSERT_TRUE(KilledBeforeTheRename());
    QString const staging = QStringLiteral("Films/Walk saving 1.zvpd");
    std::string const destination = ChosenPath() + "/Walk.zvpd";
    std::map<QString, QString> users;
    bool swapped = false;
    PL_SetFileChangeWatcherForTesting(
        [&](unsigned long, PL_FileCall call)
        {
            if (swapped || call != PL_FileCall::eRename ||
                Clean(QString::fromStdString(PL_AnnouncedPathForTesting())) != destination)
                return 0;
            swapped = true;
            EXPECT_TRUE(QDir().rename(In(staging), In(QStringLiteral("Films/Moved.zvpd"))));
            Write(staging + QStringLiteral("/mine.txt"));
            Write(staging + QStringLiteral("/refs/take.new"));
            users = TreePrint(In(staging));
            return 0;
        });
    DB_SaveRecord::SettleInterruptedSaves();
    PL_SetFileChangeWatcherForTesting({});
    ASSERT_TRUE(swapped);
    EXPECT_EQ(TreePrint(In(staging)), users);
    EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("Films/Walk.zvpd"))));
    EXPECT_TRUE(QFileInfo(In(QStringLiteral("Films/Moved.zvpd/Walk.zvp"))).isFile());
}

// A committed save whose name was taken meanwhile is finished where it is and stays there: opened from
// there, it is never renamed by a later open, and it saves where it is.
TEST_F(InterruptedSaveTest, AProjectFinishedWhereItIsStaysWhereItIs)
{
    Chosen();
    ASSERT_TRUE(KilledBeforeTheRename());
    Write(QStringLiteral("Films/Walk.zvpd/notes.txt"));
    DB_SaveRecord::SettleInterruptedSaves();
    EXPECT_TRUE(Records().empty());
    EXPECT_TRUE(QFileInfo(In(QStringLiteral("Films/Walk saving 1.zvpd/Walk.zvp"))).isFile());
    QString const staging = QStringLiteral("Films/Walk saving 1.zvpd");
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(ZVSDocument::ProjectToOpen(Path(staging)));
    EXPECT_EQ(document.GetAnimationSet()->GetFrameRate(), kFrameRate);

    Write(QStringLiteral("Films/Walk.zvpd/notes.txt"), QByteArray("moved away"));
    ASSERT_TRUE(QDir(In(QStringLiteral("Films/Walk.zvpd"))).removeRecursively());
    std::map<QString, QString> const films = TreePrint(In(QStringLiteral("Films")));
    for (QString const& chosen :
         {staging, staging + QStringLiteral("/Walk.zvp"), QStringLiteral("Films/Walk.zvpd")})
        (void)ZVSDocument::ProjectToOpen(Path(chosen));
    DB_SaveRecord::SettleInterruptedSaves();
    EXPECT_EQ(TreePrint(In(QStringLiteral("Films"))), films);

    CameraCommand command(document.GetAnimationSet(), kFrameRate + 3);
    document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
    m_handler.messages.clear();
    EXPECT_TRUE(document.DoFileSave(true, true, false));
    EXPECT_TRUE(m_handler.messages.empty());
    EXPECT_EQ(Names(Path(QStringLiteral("Films"))),
              std::vector<QString>{QStringLiteral("Walk saving 1.zvpd")});
}

// A project file the user keeps beside the project's own is theirs: a save replaces only the file the project
// was read from, also when the user renamed the folder and the project takes its new name.
TEST_F(InterruptedSaveTest, ASaveReplacesOnlyTheProjectFileItWasReadFrom)
{
    Chosen();
    {
        ScriptedDocument first(nullptr, m_host.get());
        ASSERT_TRUE(FirstSave(first));
    }
    QString const bundle = In(QStringLiteral("Films/Walk.zvpd"));
    ASSERT_TRUE(QFile::copy(bundle + QStringLiteral("/Walk.zvp"), bundle + QStringLiteral("/Walk copy.zvp")));
    Write(QStringLiteral("Films/Walk.zvpd/Other.zvp"), QByteArray("a project of the user's"));

    struct Case
    {
        char const* folder;
        char const* opened;
        std::vector<QString> after;
    };
    Case const cases[] = {
        // Saved where it was read: nothing but its own file changes.
        {"Films/Walk.zvpd",
         "Walk.zvp",
         {QStringLiteral("Other.zvp"), QStringLiteral("Walk copy.zvp"), QStringLiteral("Walk.zvp")}},
        // The folder renamed: the project is written under the folder's name and the file it came from goes.
        {"Films/Run.zvpd",
         "Walk.zvp",
         {QStringLiteral("Other.zvp"), QStringLiteral("Run.zvp"), QStringLiteral("Walk copy.zvp")}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.folder);
        QString const folder = QString::fromUtf8(c.folder);
        if (!QFileInfo(In(folder)).isDir())
        {
            ASSERT_TRUE(QDir().rename(bundle, In(folder)));
        }
        auto const contents = [&](char const* name)
        {
            QFile file(In(folder + QStringLiteral("/") + QString::fromUtf8(name)));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QByteArray const copy = contents("Walk copy.zvp");
        QByteArray const other = contents("Other.zvp");
        ASSERT_FALSE(copy.isEmpty());

        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(Path(folder + QStringLiteral("/") + QString::fromUtf8(c.opened)));
        CameraCommand command(document.GetAnimationSet(), kFrameRate + 1);
        document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
        EXPECT_TRUE(document.DoFileSave(true, true, false));

        std::vector<QString> names;
        for (QString const& name :
             QDir(In(folder)).entryList(QStringList(QStringLiteral("*.zvp")), QDir::Files))
            names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.after);
        EXPECT_EQ(contents("Walk copy.zvp"), copy);
        EXPECT_EQ(contents("Other.zvp"), other);
    }
}

} // namespace first_save_fault_test
