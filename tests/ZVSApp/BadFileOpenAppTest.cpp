// Opening a file that is not a whole project leaves the open project open and its folder as it was: the file
// is read aside before anything closes, its message names it, and nothing is written into a folder the
// program failed to open. The recent-files list is kept as soon as it changes.
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "ScopedTempRoot.h"
#include "WUI_DocumentInterface.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bad_file_open_app_test
{

using namespace app_test;

namespace
{
// Every file and folder under `folder`, relative to it.
QStringList Listing(QString const& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

bool Write(QString const& path, QByteArray const& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One bad file to open: what the test chooses, and what the message must name.
struct Case
{
    char const* what;
    QString open;
    QString named;
    QString folder;
};

struct Outcome
{
    QString message;
    bool keptProject = false;
    QString keptName;
    QStringList folderAfter;
};
} // namespace

TEST(BadFileOpen, ABadProjectKeepsTheOpenOneNamesTheFileAndWritesNothingIntoItsFolder)
{
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const base = sandbox.Folder() + QStringLiteral("/kept");
    QString const keptFile = base + QStringLiteral(".zvpd/kept.zvp");
    std::optional<test_support::ScopedTempRoot> temp;

    std::vector<Case> cases;
    std::vector<QStringList> before;
    std::vector<Outcome> outcomes;
    QString recentWhileRunning;
    bool saved = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(60000, &application, [] { QCoreApplication::exit(99); });
            When([&application] { return application.GetWorkingDoc() != nullptr; },
                 [&]
                 {
                     AnswerFileDialog(base);
                     saved = application.GetWorkingDoc()->saveAs();
                     // Kept while the program runs, not only when it quits.
                     recentWhileRunning = sandbox.ReadPathPreference(QStringLiteral("Recent Files List"),
                                                                     QStringLiteral("File0"));
                     QByteArray const whole = ReadAll(keptFile);
                     QString const cut = sandbox.Folder() + QStringLiteral("/cut.zvpd/cut.zvp");
                     QString const fake = sandbox.Folder() + QStringLiteral("/fake.zvpd/fake.zvp");
                     QString const empty = sandbox.Folder() + QStringLiteral("/empty.zvpd");
                     Write(cut, whole.left(whole.size() / 2));
                     Write(fake, QByteArray("not a project at all, only text"));
                     QDir().mkpath(empty + QStringLiteral("/notes"));
                     Write(empty + QStringLiteral("/notes/readme.txt"), "notes");
                     cases = {
                         {"a project file cut in half", cut, cut, QFileInfo(cut).absolutePath()},
                         {"a project folder holding text", QFileInfo(fake).absolutePath(), fake,
                          QFileInfo(fake).absolutePath()},
                         {"a folder without a project", empty, empty + QStringLiteral("/empty.zvp"), empty},
                     };
                     for (Case const& entry : cases)
                         before.push_back(Listing(entry.folder));
                     auto const walk = std::make_shared<std::function<void(std::size_t)>>();
                     // The steps hold the walk while they wait; the walk itself holds only a weak reference,
                     // so that it goes once the last step has run.
                     *walk =
                         [&, weak = std::weak_ptr<std::function<void(std::size_t)>>(walk)](std::size_t index)
                     {
                         auto const next = weak.lock();
                         if (index >= cases.size())
                         {
                             PressQuit(application);
                             return;
                         }
                         WUI_DocumentInterface* const open = application.GetWorkingDoc();
                         outcomes.emplace_back();
                         When(
                             []
                             {
                                 auto* const box =
                                     qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 return box && box->isVisible();
                             },
                             [&, next, index, open]
                             {
                                 auto* const box =
                                     qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                                 outcomes[index].message = box->text();
                                 box->accept();
                                 When([] { return QApplication::activeModalWidget() == nullptr; },
                                      [&, next, index, open]
                                      {
                                          WUI_DocumentInterface* const now = application.GetWorkingDoc();
                                          outcomes[index].keptProject = now == open;
                                          if (now && now->GetAnimationSet())
                                              outcomes[index].keptName =
                                                  now->GetAnimationSet()->Get_AnimationSet_Name().ToQString();
                                          outcomes[index].folderAfter = Listing(cases[index].folder);
                                          (*next)(index + 1);
                                      });
                             });
                         application.DoOpenDocument(PL_FileSpec(UT_String(cases[index].open)));
                     };
                     (*walk)(0);
                 });
        });
    temp.reset();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(saved);
    EXPECT_EQ(recentWhileRunning, keptFile);
    ASSERT_EQ(outcomes.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].what);
        EXPECT_TRUE(outcomes[i].keptProject);
        EXPECT_EQ(outcomes[i].keptName, QStringLiteral("kept"));
        EXPECT_TRUE(outcomes[i].message.contains(cases[i].named)) << outcomes[i].message.toStdString();
        EXPECT_TRUE(outcomes[i].message.contains(QStringLiteral("[E"))) << outcomes[i].message.toStdString();
        EXPECT_EQ(outcomes[i].folderAfter, before[i]) << "the folder changed";
    }
}

} // namespace bad_file_open_app_test
