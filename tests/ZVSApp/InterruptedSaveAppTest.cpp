// Opening, through the program's own ways in (the command line, the Open dialog, the recent files), folders
// of the user's that look like the folder a save writes into: nothing in them, below them or where their
// links lead changes, and the project open is only brought forward when chosen again. A first save killed
// after its commit is under the project's name at the next start, from the recent files and the Open dialog.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "MainApplication.h"
#include "PL_FileChange.h"
#include "ScopedTempRoot.h"
#include "UserSettings.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_RecentFileList.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace interrupted_save_app_test
{

using namespace app_test;

namespace
{
// Every entry below `root` as it is, no link followed: its kind, a file's md5, a link's target.
std::map<QString, QString> TreePrint(QString const& root)
{
    std::map<QString, QString> print;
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
            print[relative] =
                file.open(QIODevice::ReadOnly)
                    ? QString::fromLatin1(
                          QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex())
                    : QStringLiteral("unreadable");
        }
    }
    return print;
}

bool Write(QString const& path, QByteArray const& bytes = QByteArray("mine"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool CopyTree(QString const& from, QString const& to)
{
    QDir().mkpath(to);
    for (QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
         it.hasNext();)
    {
        QString const path = it.next();
        QString const target = to + QStringLiteral("/") + QDir(from).relativeFilePath(path);
        if (QFileInfo(path).isDir() ? !QDir().mkpath(target) : !QFile::copy(path, target))
            return false;
    }
    return true;
}

// A complete journal of a save of another project, with that save's own id.
QByteArray AnotherSavesJournal()
{
    QByteArray bytes(1, '\0');
    bytes.append("Zorvane Studio save journal 2").append('\0');
    bytes.append("0123456789abcdef0123456789abcdef").append('\0');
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
}

bool Idle(ZVSApplication& application)
{
    QWidget* const window = application.GetMainWindow();
    return !QApplication::activeModalWidget() && (!window || window->cursor().shape() != Qt::WaitCursor);
}

// Once a file dialog is up, gives it `name` and accepts it; `answered` tells when.
void AnswerFileDialogThen(QString const& name, bool& answered)
{
    When(
        []
        {
            QWidget* const modal = QApplication::activeModalWidget();
            return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
        },
        [name, &answered]
        {
            auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(name);
            else
                dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept();
            answered = true;
        });
}

// Accepts the next message box, recording its text.
void AcceptMessage(QString& text)
{
    When(
        []
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            return box && box->isVisible();
        },
        [&text]
        {
            auto* const box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            text = box->text();
            box->accept();
        });
}
} // namespace

TEST(InterruptedSaveApp, FoldersNamedLikeASavesAreOpenedAsTheyAreThroughEveryWayIn)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const docs = sandbox.Folder() + QStringLiteral("/Docs");
    QString const art = sandbox.Folder() + QStringLiteral("/Art");
    QString const saved = sandbox.Folder() + QStringLiteral("/Saved/Walk");
    // A user's folder holding a project, named like the folder a save of "Walk" writes into, with files of
    // the user's named like a save's temporary files.
    QString const holding = docs + QStringLiteral("/Walk saving 1.zvpd");
    // A link named like one, to a folder outside Documents; and a folder with only such files and an empty
    // journal.
    QString const link = docs + QStringLiteral("/Run saving 1.zvpd");
    QString const bare = docs + QStringLiteral("/Film saving 1.zvpd");
    // A link named like one to a project outside Documents that holds another save's journal and files
    // named like its temporary files: chosen in the Open dialog.
    QString const elsewhere = sandbox.Folder() + QStringLiteral("/Elsewhere");
    QString const jump = docs + QStringLiteral("/Jump saving 1.zvpd");
    QDir().mkpath(QFileInfo(saved).absolutePath());
    std::optional<test_support::ScopedTempRoot> temp;

    struct Step
    {
        std::string what;
        bool same = false;
        QString message;
    };
    std::vector<Step> steps;
    WUI_DocumentInterface* openedFromHolding = nullptr;
    bool reopenedTheOpenProject = false;
    bool answered = false;
    std::map<QString, QString> docsBefore;
    std::map<QString, QString> artBefore;
    std::map<QString, QString> elsewhereBefore;
    Journey journey;
    auto const same = [&]
    {
        return TreePrint(docs) == docsBefore && TreePrint(art) == artBefore &&
               TreePrint(elsewhere) == elsewhereBefore;
    };
    auto const check = [&](std::string what) { steps.push_back({std::move(what), same(), {}}); };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            GiveUpAfter(application, kRunGiveUpMs,
                        [&] { std::cerr << "stage: " << journey.Stage() << std::endl; });
            journey.Then(
                "a saved project", [&] { return application.GetWorkingDoc() != nullptr; },
                [&]
                {
                    AnswerFileDialog(saved);
                    ASSERT_TRUE(application.GetWorkingDoc()->saveAs());
                    ASSERT_TRUE(CopyTree(saved + QStringLiteral(".zvpd"), holding));
                    for (QString const& folder : {holding, art, bare})
                    {
                        Write(folder + QStringLiteral("/draft.new"));
                        Write(folder + QStringLiteral("/refs/take.new"));
                        Write(folder + QStringLiteral("/a/b/c/chapter.new"));
                        QDir().mkpath(folder + QStringLiteral("/empty/inner"));
                    }
                    Write(art + QStringLiteral("/2026/sketch.new"));
                    Write(bare + QStringLiteral("/.zvs-save-journal"), QByteArray());
                    ASSERT_TRUE(QFile::link(art, link));
                    ASSERT_TRUE(CopyTree(saved + QStringLiteral(".zvpd"), elsewhere));
                    Write(elsewhere + QStringLiteral("/Walk.zvp.new"));
                    Write(elsewhere + QStringLiteral("/refs/take.new"));
                    Write(elsewhere + QStringLiteral("/.zvs-save-journal"), AnotherSavesJournal());
                    ASSERT_TRUE(QFile::link(elsewhere, jump));
                    docsBefore = TreePrint(docs);
                    artBefore = TreePrint(art);
                    elsewhereBefore = TreePrint(elsewhere);
                    // The command line and the system's open requests take this way.
                    application.DoOpenDocument(PL_FileSpec(UT_String(holding)));
                });
            journey.Then(
                "the user's folder open",
                [&]
                {
                    WUI_DocumentInterface* const open = application.GetWorkingDoc();
                    return Idle(application) && open && open->GetAnimationSet() &&
                           open->GetAnimationSet()->GetRootDirectory().GetFilePath().ToQString() == holding;
                },
                [&]
                {
                    check("opened from the command line");
                    openedFromHolding = application.GetWorkingDoc();
                    // The Open dialog, on the project open now.
                    AnswerFileDialogThen(holding + QStringLiteral("/Walk.zvp"), answered);
                    application.OnFileOpen();
                });
            journey.Then(
                "the open project chosen in the Open dialog", [&] { return answered && Idle(application); },
                [&]
                {
                    check("the open project chosen again in the Open dialog");
                    // The recent files, on the project open now.
                    ZVS_RecentFileList* const recent = application.GetRecentFileList();
                    ASSERT_NE(recent, nullptr);
                    long const index = recent->GetFileSpecIndex(
                        PL_FileSpec(UT_String(holding + QStringLiteral("/Walk.zvp"))));
                    ASSERT_GE(index, 0) << "an opened project is a recent file";
                    application.OpenRecent(static_cast<int>(index));
                });
            journey.Then(
                "the open project chosen in the recent files", [&] { return Idle(application); },
                [&]
                {
                    check("the open project chosen again in the recent files");
                    steps.push_back({"the link", false, {}});
                    AcceptMessage(steps.back().message);
                    application.DoOpenDocument(PL_FileSpec(UT_String(link)));
                });
            journey.Then(
                "the link refused", [&] { return Idle(application) && !steps.back().message.isEmpty(); },
                [&]
                {
                    steps.back().same = same();
                    steps.push_back({"a folder with an empty journal", false, {}});
                    AcceptMessage(steps.back().message);
                    application.DoOpenDocument(PL_FileSpec(UT_String(bare)));
                });
            journey.Then(
                "the folder refused", [&] { return Idle(application) && !steps.back().message.isEmpty(); },
                [&]
                {
                    steps.back().same = same();
                    // The name of the project those folders would be saved as, chosen from the Open dialog:
                    // missing, so the dialog cannot give it; given as the system would.
                    steps.push_back({"the project the folders would become", false, {}});
                    AcceptMessage(steps.back().message);
                    application.DoOpenDocument(PL_FileSpec(UT_String(docs + QStringLiteral("/Film.zvpd"))));
                });
            journey.Then(
                "the missing project refused",
                [&] { return Idle(application) && !steps.back().message.isEmpty(); },
                [&]
                {
                    steps.back().same = same();
                    // Neither choosing it again nor the failed opens after made another document.
                    reopenedTheOpenProject = application.GetWorkingDoc() != openedFromHolding;
                    answered = false;
                    AnswerFileDialogThen(jump + QStringLiteral("/Walk.zvp"), answered);
                    application.OnFileOpen();
                });
            journey.Then(
                "the project through the link open",
                [&]
                {
                    WUI_DocumentInterface* const open = application.GetWorkingDoc();
                    return answered && Idle(application) && open && open != openedFromHolding &&
                           open->GetAnimationSet();
                },
                [&]
                {
                    check("a project through a link, with another save's journal, chosen in the Open dialog");
                    PressQuit(application);
                });
            journey.Start();
        });
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();
    EXPECT_FALSE(reopenedTheOpenProject) << "the open project is brought forward, not opened again";
    ASSERT_EQ(steps.size(), 7U);
    for (Step const& step : steps)
    {
        EXPECT_TRUE(step.same) << step.what << ": the user's folders changed";
        if (step.what == "the link" || step.what == "a folder with an empty journal" ||
            step.what == "the project the folders would become")
        {
            EXPECT_TRUE(step.message.contains(QStringLiteral("[E1111]")))
                << step.what << ": " << step.message.toStdString();
        }
    }

    // Started again with the user's folder on the command line.
    std::map<QString, QString> const docsNow = TreePrint(docs);
    bool opened = false;
    RunResult const again = RunProgram(
        {holding.toStdString()},
        [&](ZVSApplication& application)
        {
            GiveUpAfter(application, kRunGiveUpMs);
            When(
                [&]
                {
                    WUI_DocumentInterface* const open = application.GetWorkingDoc();
                    return Idle(application) && open && open->GetAnimationSet() &&
                           open->GetAnimationSet()->GetRootDirectory().GetFilePath().ToQString() == holding;
                },
                [&]
                {
                    opened = true;
                    PressQuit(application);
                });
        });
    temp.reset();
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_TRUE(opened);
    EXPECT_EQ(TreePrint(docs), docsNow);
    EXPECT_EQ(TreePrint(art), artBefore);
}

// The program killed while a first save renames its folder to the project's name, after the save's
// commit; started again, the project is under its name with every drawing folder, chosen from the recent
// files and from the Open dialog, and its recent entry stays.
TEST(InterruptedSaveApp, AFirstSaveKilledAfterItsCommitOpensUnderItsNameAtTheNextStart)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/Films/Walk");
    QString const folder = base + QStringLiteral(".zvpd");
    QString const file = folder + QStringLiteral("/Walk.zvp");
    QDir().mkpath(sandbox.Folder() + QStringLiteral("/Films"));
    // The recent entry an earlier run kept for the project (a path is kept for a file that is there).
    Write(file);
    ASSERT_TRUE(UserSettings::PL_WriteUserPathSetting(UserSettings::kUserScope,
                                                      UT_String("Recent Files List"), UT_String("File0"),
                                                      PL_FileSpec(UT_String(file))));
    QDir(folder).removeRecursively();

    pid_t const child = ::fork();
    if (child == 0)
    {
        std::optional<test_support::ScopedTempRoot> temp;
        RunProgram(
            {},
            [&](ZVSApplication& application)
            {
                temp.emplace();
                When([&application] { return application.GetWorkingDoc() != nullptr; },
                     [&]
                     {
                         std::string const destination = QDir::cleanPath(folder).toStdString();
                         PL_SetFileChangeWatcherForTesting(
                             [destination](unsigned long, PL_FileCall call)
                             {
                                 if (call == PL_FileCall::eRename &&
                                     QDir::cleanPath(QString::fromStdString(PL_AnnouncedPathForTesting()))
                                             .toStdString() == destination)
                                     ::raise(SIGKILL);
                                 return 0;
                             });
                         AnswerFileDialog(base);
                         application.GetWorkingDoc()->saveAs();
                     });
            });
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(QFileInfo(base + QStringLiteral(" saving 1.zvpd/Walk.zvp")).isFile());
    ASSERT_FALSE(QFileInfo::exists(folder));

    std::optional<test_support::ScopedTempRoot> temp;
    bool answered = false;
    QString recentAtStart;
    std::vector<std::string> openedFrom;
    Journey journey;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            GiveUpAfter(application, kRunGiveUpMs);
            auto const openHere = [&]
            {
                WUI_DocumentInterface* const open = application.GetWorkingDoc();
                return Idle(application) && open && open->GetAnimationSet() &&
                       open->GetAnimationSet()->GetRootDirectory().GetFilePath().ToQString() == folder;
            };
            journey.Then(
                "started", [&] { return application.GetRecentFileList() && Idle(application); },
                [&]
                {
                    ZVS_RecentFileList* const recent = application.GetRecentFileList();
                    recentAtStart =
                        recent->GetSize() > 0 ? recent->GetFileSpec(0).GetFilePath().ToQString() : QString();
                    application.OpenRecent(0);
                });
            journey.Then("opened from the recent files", openHere,
                         [&]
                         {
                             openedFrom.push_back("recent files");
                             application.OnFileClose();
                         });
            journey.Then(
                "closed", [&] { return Idle(application) && !application.GetWorkingDoc(); },
                [&]
                {
                    AnswerFileDialogThen(file, answered);
                    application.OnFileOpen();
                });
            journey.Then("opened from the Open dialog", openHere,
                         [&]
                         {
                             openedFrom.push_back("Open dialog");
                             PressQuit(application);
                         });
            journey.Start();
        });
    temp.reset();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();
    EXPECT_EQ(recentAtStart.toStdString(), file.toStdString());
    EXPECT_EQ(openedFrom, (std::vector<std::string>{"recent files", "Open dialog"}));
    for (char const* inner : {"/Scene-001/Bitmap", "/Scene-001/Drawing"})
        EXPECT_TRUE(QFileInfo(folder + QString::fromUtf8(inner)).isDir()) << inner;
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(" saving 1.zvpd")));
    EXPECT_EQ(sandbox.ReadPathPreference(QStringLiteral("Recent Files List"), QStringLiteral("File0"))
                  .toStdString(),
              file.toStdString());
}

} // namespace interrupted_save_app_test
