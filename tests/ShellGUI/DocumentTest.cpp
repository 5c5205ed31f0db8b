// The project document on real project folders: new, save, save as, close and reopen; the projects of the
// sibling products (zip containers); and what the user is told when something fails.
#include "CAnimationSetObj.h"
#include "DB_SaveLog.h"
#include "DocumentTestSupport.h"
#include "GUT_CmdUI.h"
#include "PR_Preferences.h"
#include "SP_ScenePlanningHooks.h"
#include "TB_CatalogRootNode.h"
#include "TB_ItemRecords.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_TemplateMgr.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"
#include "UT_UnzipMgr.h"
#include "ZVSDocument.h"
#include "ZVS_AnimationProperties.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

namespace document_test
{

using doc_test::ShellTest;

namespace
{
// A document whose Save As destination is scripted instead of asked in a file dialog.
class ScriptedDocument : public ZVSDocument
{
public:
    using ZVSDocument::ZVSDocument;
    PL_FileSpec destination;
    int asked = 0;

protected:
    PL_FileSpec AskSaveAsDestination() override
    {
        ++asked;
        return destination;
    }
};

// Changes the camera as an undoable command, so that the project counts as modified.
class CameraCommand : public UT_Command
{
public:
    CameraCommand(CAnimationSetObj* project, int frameRate, int width, int height)
        : m_project(project), m_frameRate(frameRate), m_width(width), m_height(height)
    {
    }
    UT_Command* Execute() override
    {
        auto* const inverse = new CameraCommand(m_project, m_project->GetFrameRate(),
                                                m_project->GetCameraWidth(), m_project->GetCameraHeight());
        m_project->SettingsChanged(m_frameRate, m_width, m_height);
        return inverse;
    }

private:
    CAnimationSetObj* m_project;
    int m_frameRate;
    int m_width;
    int m_height;
};

void ChangeCamera(ZVSDocument& document, int frameRate)
{
    CameraCommand command(document.GetAnimationSet(), frameRate, 640, 480);
    document.GetAnimationSet()->GetUndoRedoManager()->ExecuteCommand(&command, UT_String("Camera"));
}

int FirstDifference(QByteArray const& a, QByteArray const& b)
{
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : static_cast<int>(std::min(a.size(), b.size()));
}

struct ZipMember
{
    std::string name;
    QByteArray data;
    time_t mtime = 0;
    bool link = false;
};

bool WriteZip(QString const& path, std::vector<ZipMember> const& members)
{
    int error = 0;
    zip_t* const zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (ZipMember const& member : members)
    {
        void* copy = nullptr;
        if (!member.data.isEmpty())
        {
            copy = std::malloc(static_cast<std::size_t>(member.data.size()));
            std::memcpy(copy, member.data.constData(), static_cast<std::size_t>(member.data.size()));
        }
        zip_source_t* const source =
            zip_source_buffer(zip, copy, static_cast<zip_uint64_t>(member.data.size()), copy != nullptr);
        zip_int64_t const index = zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return zip_source_free(source), zip_discard(zip), false;
        if (member.mtime != 0)
            zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), member.mtime, 0);
        if (member.link)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             (0120777u) << 16);
    }
    return zip_close(zip) == 0;
}

PL_FileSpec Child(PL_FileSpec folder, char const* name)
{
    folder.Add(UT_String(name));
    return folder;
}

class DocumentTest : public ShellTest
{
protected:
    // A new project saved as `name`.zvpd in the test's folder; the project file's path.
    PL_FileSpec SaveNewProject(QString const& name)
    {
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument();
        EXPECT_TRUE(document.SaveAsTo(Path(name)));
        return Child(Path(name + QStringLiteral(".zvpd")),
                     (name + QStringLiteral(".zvp")).toUtf8().constData());
    }
};
} // namespace

TEST_F(DocumentTest, NewSaveCloseReopenGivesTheSameProject)
{
    PL_FileSpec file;
    QByteArray saved;
    {
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument();
        EXPECT_EQ(m_host->newDocuments, 1);
        EXPECT_EQ(CAnimationSetObj::s_pAS, document.GetAnimationSet());
        // The staging selection follows this project's scenes.
        EXPECT_EQ(document.GetAnimationSet()->GetScenePlanningHooks(), &SP_ScenePlanningHooks::Global());
        EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Untitled"));
        EXPECT_FALSE(document.GetProjectFolder().IsValid());

        ASSERT_TRUE(document.SaveAsTo(Path(QStringLiteral("x"))));
        PL_FileSpec const folder = Path(QStringLiteral("x.zvpd"));
        EXPECT_EQ(document.GetProjectFolder(), folder);
        EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("x"));
        EXPECT_EQ(m_host->titleUpdates, 1);
        file = Child(folder, "x.zvp");
        ASSERT_TRUE(file.IsFile());
        saved = ReadFile(file);
        EXPECT_FALSE(saved.isEmpty());
        EXPECT_FALSE(document.IsDocumentDirty());
        // Nothing of the staging is left beside the destination.
        for (QString const& name : Names(Path(QString())))
            EXPECT_TRUE(name == QStringLiteral("x.zvpd") || !name.contains(QStringLiteral("zvpd")))
                << name.toStdString();
        EXPECT_EQ(m_host->recent->GetFileSpec(0), file);
        EXPECT_EQ(m_host->recent->GetSize(), 1u);
    }
    EXPECT_EQ(m_host->closedDocuments, 1);
    EXPECT_EQ(CAnimationSetObj::s_pAS, nullptr);

    // Reopened by its folder or by its file: the same project, untouched by opening; a forced save writes it
    // again in place, and it opens again.
    for (PL_FileSpec const& given : {Path(QStringLiteral("x.zvpd")), file})
    {
        SCOPED_TRACE(given.GetFilePath().ToQString().toStdString());
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(given);
        EXPECT_EQ(m_host->newDocuments, 1); // opening leaves OnNewDocument to the caller
        EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("x"));
        EXPECT_EQ(document.GetAnimationSet()->GetScenePlanningHooks(), &SP_ScenePlanningHooks::Global());
        EXPECT_EQ(document.GetProjectFolder(), Path(QStringLiteral("x.zvpd")));
        EXPECT_FALSE(document.IsConverted());
        EXPECT_FALSE(document.IsDocumentDirty());
        EXPECT_EQ(FirstDifference(ReadFile(file), saved), -1);
        EXPECT_TRUE(document.DoFileSave(true, true, true));
        EXPECT_EQ(ReadFile(file).size(), saved.size());
        saved = ReadFile(file);
    }
    EXPECT_TRUE(m_handler.messages.empty());
}

TEST_F(DocumentTest, AFailedSaveLeavesTheOldProjectAndSaysSo)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    QByteArray const before = ReadFile(file);
    std::vector<QString> const names = Names(Path(QStringLiteral("Walk.zvpd")));

    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(file);
    ChangeCamera(document, 30);
    ASSERT_TRUE(document.IsDocumentDirty());
    DB_SaveLog::FailStepForTesting(0);
    EXPECT_FALSE(document.save());
    DB_SaveLog::FailStepForTesting(-1);

    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(Names(Path(QStringLiteral("Walk.zvpd"))), names);
    EXPECT_TRUE(document.IsDocumentDirty()) << "a later save must try again";
    ASSERT_FALSE(m_handler.messages.empty());
    EXPECT_EQ(m_handler.messages.back().title, QStringLiteral("Error while saving"));
    // Save asks for the project and the global library; the library had nothing to save.
    EXPECT_TRUE(m_handler.messages.back().text.startsWith(
        QStringLiteral("The global library was saved successfully,\nbut there was an error while saving the "
                       "project.\nThe project was not saved.")));
    // The project alone.
    DB_SaveLog::FailStepForTesting(0);
    EXPECT_FALSE(document.DoFileSave(false, true, false));
    DB_SaveLog::FailStepForTesting(-1);
    EXPECT_TRUE(m_handler.messages.back().text.startsWith(
        QStringLiteral("There was an error while saving the project.\nThe project was not saved.")));
    EXPECT_EQ(ReadFile(file), before);

    // The next save succeeds and writes the change.
    m_handler.messages.clear();
    EXPECT_TRUE(document.save());
    EXPECT_NE(ReadFile(file), before);
    EXPECT_FALSE(document.IsDocumentDirty());
    EXPECT_TRUE(m_handler.messages.empty());
}

TEST_F(DocumentTest, SavingNothingFailsWithTheGeneralMessage)
{
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument();
    EXPECT_FALSE(document.DoFileSave(false, false, true));
    ASSERT_EQ(m_handler.messages.size(), 1u);
    EXPECT_EQ(m_handler.messages[0].text, QStringLiteral("There was an error while saving."));
}

TEST_F(DocumentTest, SaveOfAnUnsavedProjectIsSaveAsAndReportsItsRealResult)
{
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument();
    // Cancelled file dialog: not saved, and said so to whoever wants to close.
    EXPECT_FALSE(document.save());
    EXPECT_EQ(document.asked, 1);
    document.destination = Path(QStringLiteral("Named"));
    EXPECT_TRUE(document.save());
    EXPECT_EQ(document.asked, 2);
    EXPECT_EQ(document.GetProjectFolder(), Path(QStringLiteral("Named.zvpd")));
    // Saved once, Save goes to the project folder without asking.
    ChangeCamera(document, 30);
    EXPECT_TRUE(document.save());
    EXPECT_EQ(document.asked, 2);
}

TEST_F(DocumentTest, ALooseProjectFileIsNeverSavedIntoItsFolder)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Source"));
    PL_FileSpec const documents = Path(QStringLiteral("Documents"), true);
    QFile::copy(file.GetFilePath().ToQString(), Child(documents, "Walk.zvp").GetFilePath().ToQString());
    WriteFile(Child(documents, "Other.zvp"), "another project");
    WriteFile(Child(documents, "letter.txt"), "keep me");
    std::vector<QString> const names = Names(documents);

    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(Child(documents, "Walk.zvp"));
    EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Walk"));
    EXPECT_FALSE(document.GetProjectFolder().IsValid());
    EXPECT_FALSE(document.IsConverted());

    // The first save asks where; cancelled, nothing changes.
    EXPECT_FALSE(document.save());
    EXPECT_EQ(document.asked, 1);
    EXPECT_TRUE(documents.IsFolder());
    EXPECT_EQ(Names(documents), names);

    document.destination = Path(QStringLiteral("Saved/Walk"));
    QDir().mkpath(Path(QStringLiteral("Saved")).GetFilePath().ToQString());
    EXPECT_TRUE(document.save());
    EXPECT_EQ(Names(documents), names);
    EXPECT_EQ(ReadFile(Child(documents, "Other.zvp")), QByteArray("another project"));
    EXPECT_TRUE(Child(Path(QStringLiteral("Saved/Walk.zvpd")), "Walk.zvp").IsFile());
}

TEST_F(DocumentTest, AFolderNamedAfterItsProjectBecomesABundleWhenSaved)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Source"));
    PL_FileSpec const walk = Path(QStringLiteral("Walk"), true);
    QFile::copy(file.GetFilePath().ToQString(), Child(walk, "Walk.zvp").GetFilePath().ToQString());
    WriteFile(Child(walk, "Old.zvp"), "an older project file");

    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(Child(walk, "Walk.zvp"));
    EXPECT_EQ(document.GetProjectFolder(), walk);
    EXPECT_TRUE(document.DoFileSave(true, true, true));
    PL_FileSpec const bundle = Path(QStringLiteral("Walk.zvpd"));
    EXPECT_EQ(document.GetProjectFolder(), bundle);
    EXPECT_FALSE(walk.EntryExists());
    std::vector<QString> projectFiles;
    for (QString const& name : Names(bundle))
        if (name.endsWith(QStringLiteral(".zvp")))
            projectFiles.push_back(name);
    // A second project file is not one this document read or wrote: it stays, as the user left it.
    std::sort(projectFiles.begin(), projectFiles.end());
    EXPECT_EQ(projectFiles, (std::vector<QString>{QStringLiteral("Old.zvp"), QStringLiteral("Walk.zvp")}));
    EXPECT_EQ(ReadFile(Child(bundle, "Old.zvp")), QByteArray("an older project file"));
    EXPECT_EQ(m_host->recent->GetFileSpec(0), Child(bundle, "Walk.zvp"));
}

TEST_F(DocumentTest, AProjectFolderOpensTheFileNamedAfterIt)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    PL_FileSpec const folder = Path(QStringLiteral("Walk.zvpd"));
    WriteFile(Child(folder, "Other.zvp"), "not the project");
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(folder);
    EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Walk"));
    EXPECT_EQ(document.GetProjectFolder(), folder);
    EXPECT_TRUE(m_handler.messages.empty());
}

TEST_F(DocumentTest, MissingProjectsAreReportedWithE1111)
{
    PL_FileSpec const empty = Path(QStringLiteral("Empty.zvpd"), true);
    PL_FileSpec const missing = Path(QStringLiteral("Gone.zvp"));
    for (PL_FileSpec const& given : {empty, missing})
    {
        SCOPED_TRACE(given.GetFilePath().ToQString().toStdString());
        m_handler.messages.clear();
        ScriptedDocument document(nullptr, m_host.get());
        EXPECT_THROW(document.InitDocument(given), std::runtime_error);
        ASSERT_EQ(m_handler.messages.size(), 1u);
        EXPECT_TRUE(m_handler.messages[0].text.contains(QStringLiteral("[E1111]")));
        EXPECT_TRUE(m_handler.messages[0].text.contains(QStringLiteral("could not be found")));
    }

    // A damaged project file: the reader's message, then the failure.
    PL_FileSpec const damaged = Path(QStringLiteral("Damaged.zvpd"), true);
    WriteFile(Child(damaged, "Damaged.zvp"), QByteArray("not a project at all"));
    m_handler.messages.clear();
    ScriptedDocument document(nullptr, m_host.get());
    EXPECT_THROW(document.InitDocument(Child(damaged, "Damaged.zvp")), std::runtime_error);
    EXPECT_FALSE(m_handler.messages.empty());
}

TEST_F(DocumentTest, SaveAsNeverDestroysWhatItReplaces)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    PL_FileSpec const existing = Path(QStringLiteral("Taken.zvpd"), true);
    WriteFile(Child(existing, "notes.txt"), "old notes");

    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(file);

    // Refusing to overwrite: cancelled, untouched, project unchanged.
    m_handler.answers = {0, 1};
    EXPECT_FALSE(document.SaveAsTo(Path(QStringLiteral("Taken"))));
    EXPECT_TRUE(m_handler.Saw(QStringLiteral("Save As operation cancelled.")));
    EXPECT_EQ(ReadFile(Child(existing, "notes.txt")), QByteArray("old notes"));
    EXPECT_EQ(document.GetProjectFolder(), Path(QStringLiteral("Walk.zvpd")));

    // The folder that holds the project is refused outright, whatever the answer.
    PL_FileSpec const outer = Path(QStringLiteral("Outer.zvpd"), true);
    QDir().rename(Path(QStringLiteral("Walk.zvpd")).GetFilePath().ToQString(),
                  Child(outer, "Walk.zvpd").GetFilePath().ToQString());
    ScriptedDocument inner(nullptr, m_host.get());
    inner.InitDocument(Child(Child(outer, "Walk.zvpd"), "Walk.zvp"));
    m_handler.messages.clear();
    EXPECT_FALSE(inner.SaveAsTo(Path(QStringLiteral("Outer"))));
    ASSERT_EQ(m_handler.messages.size(), 1u) << "refused before any question";
    EXPECT_TRUE(m_handler.messages[0].text.contains(QStringLiteral("holds the current project")));
    // And so is a destination inside the project's folder.
    m_handler.messages.clear();
    EXPECT_FALSE(inner.SaveAsTo(Child(Child(outer, "Walk.zvpd"), "Inside")));
    ASSERT_EQ(m_handler.messages.size(), 1u);
    EXPECT_TRUE(m_handler.messages[0].text.contains(QStringLiteral("lies inside")));
    EXPECT_TRUE(Child(Child(outer, "Walk.zvpd"), "Walk.zvp").IsFile());
    EXPECT_FALSE(Child(Child(outer, "Walk.zvpd"), "Inside.zvpd").EntryExists());
    EXPECT_EQ(inner.GetProjectFolder(), Child(outer, "Walk.zvpd"));

    // Confirmed: the destination is replaced by the saved project only.
    m_handler.answers = {1};
    EXPECT_TRUE(inner.SaveAsTo(Path(QStringLiteral("Taken"))));
    EXPECT_EQ(inner.GetProjectFolder(), existing);
    EXPECT_FALSE(Child(existing, "notes.txt").EntryExists());
    EXPECT_TRUE(Child(existing, "Taken.zvp").IsFile());
    // The original stays as it was.
    EXPECT_TRUE(Child(Child(outer, "Walk.zvpd"), "Walk.zvp").IsFile());

    // Onto its own folder, confirmed: a forced save in place.
    m_handler.answers = {1};
    EXPECT_TRUE(inner.SaveAsTo(existing));
    EXPECT_EQ(inner.GetProjectFolder(), existing);
    EXPECT_TRUE(Child(existing, "Taken.zvp").IsFile());
}

TEST_F(DocumentTest, AFailedSaveAsKeepsTheProjectWhereItWas)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(file);
    m_handler.messages.clear();
    DB_SaveLog::FailStepForTesting(0);
    EXPECT_FALSE(document.SaveAsTo(Path(QStringLiteral("Copy"))));
    DB_SaveLog::FailStepForTesting(-1);
    EXPECT_FALSE(Path(QStringLiteral("Copy.zvpd")).EntryExists());
    EXPECT_EQ(document.GetProjectFolder(), Path(QStringLiteral("Walk.zvpd")));
    EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("Walk"));
    EXPECT_TRUE(m_handler.Saw(QStringLiteral("The project was not saved.")));
    for (QString const& name : Names(Path(QString())))
        EXPECT_FALSE(name.contains(QStringLiteral("saving"))) << name.toStdString();
}

TEST_F(DocumentTest, CloseQuestionFollowsTheAnswer)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    QByteArray const before = ReadFile(file);
    struct Case
    {
        int answer;
        bool closes;
        bool written;
    };
    for (Case const c : {Case{0, false, false}, Case{2, true, false}, Case{1, true, true}})
    {
        SCOPED_TRACE(c.answer);
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(file);
        m_handler.saveQuestions.clear();
        EXPECT_TRUE(document.CanCloseDocument(false)) << "an unmodified project closes without a question";
        EXPECT_TRUE(m_handler.saveQuestions.empty());

        ChangeCamera(document, 30);
        m_handler.saveAnswers = {c.answer};
        EXPECT_EQ(document.CanCloseDocument(true), c.closes);
        EXPECT_EQ(m_handler.saveQuestions.size(), 1u);
        EXPECT_EQ(ReadFile(file) != before, c.written);
    }
}

TEST_F(DocumentTest, OpeningALibraryIsNoChangeToSaveButChangingItIs)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Walk"));
    PL_FileSpec library = Path(QStringLiteral("Props"));
    ASSERT_EQ(library.CreateFolder(), 0);
    library.Add(UT_String("Props.zvc"));
    {
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument(file);
        TB_CatalogRootNode* const root =
            TB_TemplateMgr::GetInstance()->NewGlobalRootNode(library, UT_String("Props"));
        ASSERT_TRUE(root->Lock(false));
        root->SetModif(true);
        ASSERT_TRUE(document.DoFileSave(true, false, false));
        ASSERT_TRUE(root->Lock(true));
    }
    ASSERT_TRUE(library.IsFile());
    // A later start whose preferences do not list the library: the user opens it from its file.
    PR_Preferences::StoreUserPref(UT_String("Template"), UT_String("GlobalTemplateCount"), 0);

    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(file);
    TB_ItemCol items;
    TB_LeftTreeCtrl tree(items, nullptr, nullptr);
    ASSERT_TRUE(tree.OpenLibraryFiles({library}));
    TB_CatalogRootNode* props = nullptr;
    for (TB_CatalogRootNode* const root : TB_TemplateMgr::GetInstance()->GetRootNodes())
        if (root->GetName() == UT_String("Props"))
            props = root;
    ASSERT_NE(props, nullptr);
    m_handler.saveQuestions.clear();
    EXPECT_TRUE(document.CanCloseDocument(true)) << "nothing was changed";
    EXPECT_TRUE(m_handler.saveQuestions.empty());

    // A catalog added to the library: the quit asks for the project and then for the global library.
    ASSERT_TRUE(props->Lock(false));
    props->AddChild(new TB_CatalogNode(props, UT_String("Trees"), true));
    m_handler.saveAnswers = {2, 2};
    EXPECT_TRUE(document.CanCloseDocument(true));
    ASSERT_EQ(m_handler.saveQuestions.size(), 2u);
    EXPECT_TRUE(m_handler.saveQuestions[1].contains(QStringLiteral("Save changes to global library")))
        << m_handler.saveQuestions[1].toStdString();
    props->Lock(true);
}

TEST_F(DocumentTest, UndoAndRedoItemsFollowTheUndoLists)
{
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument();
    GUT_CmdUI undo;
    undo.SetEnabled(true);
    document.updateUndo(&undo);
    EXPECT_EQ(undo.m_text.ToQString(), QStringLiteral("&Undo"));
    EXPECT_FALSE(undo.m_enabled);
    GUT_CmdUI redo;
    redo.SetEnabled(true);
    document.updateRedo(&redo);
    EXPECT_EQ(redo.m_text.ToQString(), QStringLiteral("&Redo"));
    EXPECT_FALSE(redo.m_enabled);

    GUT_CmdUI save;
    document.updateSave(&save);
    EXPECT_FALSE(save.m_enabled);
    ChangeCamera(document, 30);
    document.updateSave(&save);
    EXPECT_TRUE(save.m_enabled);
}

TEST(ConsumerProductFile, KnownByExtensionIgnoringCase)
{
    struct Case
    {
        char const* path;
        bool consumer;
    };
    for (Case const c : {Case{"/a/STORY.KXP", true}, Case{"/a/story.kxp", true}, Case{"/a/s.Kxa", true},
                         Case{"/a/s.plp", true}, Case{"/a/s.drv1", true}, Case{"/a/s.DRV3", true},
                         Case{"/a/story.kxpd", false}, Case{"/a/s.drv4", false}, Case{"/a/s.zvp", false},
                         Case{"/a/kxp", false}, Case{"/a/.kxp", false}})
        EXPECT_EQ(WUI_DocumentInterface::ItIsConsumerProductProjectFile(PL_FileSpec(UT_String(c.path))),
                  c.consumer)
            << c.path;
}

TEST_F(DocumentTest, AConsumerArchiveOpensItsNewestProjectAsAConvertedProject)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Source"));
    QByteArray const project = ReadFile(file);
    QString const archive = Path(QStringLiteral("story.kxp")).GetFilePath().ToQString();
    ASSERT_TRUE(WriteZip(archive, {{"old.kxp", QByteArray("older, not a project"), 1000000000},
                                   {"story.kxp", project, 1600000000},
                                   {"notes.txt", QByteArray("ignored"), 1700000000}}));

    PL_FileSpec extracted{UT_String(archive)};
    ASSERT_TRUE(ZVSDocument::ExtractProjectFromConsumerProductFile(extracted));
    EXPECT_EQ(extracted.GetName(true).ToQString(), QStringLiteral("story.zvp"));
    PL_FileSpec folder(extracted);
    folder.Up();
    EXPECT_TRUE(folder.GetFilePath().ToQString().startsWith(m_temp->Root().ToQString()));
    std::vector<QString> names = Names(folder);
    EXPECT_EQ(std::count(names.begin(), names.end(), QStringLiteral("old.kxp")), 0)
        << "the older one is deleted";
    EXPECT_EQ(ReadFile(extracted), project);

    // Opened: converted, named after the file, with no project folder until Save As.
    ScriptedDocument document(nullptr, m_host.get());
    document.InitDocument(PL_FileSpec(UT_String(archive)));
    EXPECT_TRUE(document.IsConverted());
    EXPECT_EQ(document.GetProjectName().ToQString(), QStringLiteral("story"));
    EXPECT_FALSE(document.GetProjectFolder().IsValid());
    m_handler.messages.clear();
    document.destination = Path(QStringLiteral("story"));
    EXPECT_TRUE(document.saveAs());
    EXPECT_TRUE(m_handler.Saw(QStringLiteral("The original file will remain unchanged.")));
    EXPECT_FALSE(document.IsConverted());
    EXPECT_TRUE(QFileInfo::exists(archive));
}

TEST_F(DocumentTest, AnUnpackedProjectOfTheTargetNameIsUsedAsItIs)
{
    PL_FileSpec const file = SaveNewProject(QStringLiteral("Source"));
    QString const archive = Path(QStringLiteral("story.plp")).GetFilePath().ToQString();
    ASSERT_TRUE(WriteZip(archive, {{"story.plp", QByteArray("the archive's own"), 1600000000},
                                   {"story.zvp", ReadFile(file), 1500000000}}));
    PL_FileSpec extracted{UT_String(archive)};
    ASSERT_TRUE(ZVSDocument::ExtractProjectFromConsumerProductFile(extracted));
    EXPECT_EQ(ReadFile(extracted), ReadFile(file));
}

TEST_F(DocumentTest, HostileOrEmptyArchivesAreRefusedWithoutWritingOutside)
{
    PL_FileSpec const outside = Path(QStringLiteral("victim"), true);
    struct Case
    {
        char const* label;
        std::vector<ZipMember> members;
    };
    std::vector<Case> const cases = {
        {"parent", {{"../../victim/evil.kxp", "x", 0}, {"story.kxp", "y", 0}}},
        {"absolute", {{(outside.GetFilePath().utf8() + "/evil.kxp"), "x", 0}}},
        {"link", {{"story.kxp", outside.GetFilePath().ToQString().toUtf8(), 0, true}}},
        {"none of its kind", {{"notes.txt", "z", 0}}},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.label);
        QString const archive = Path(QStringLiteral("bad.kxp")).GetFilePath().ToQString();
        ASSERT_TRUE(WriteZip(archive, c.members));
        PL_FileSpec file{UT_String(archive)};
        EXPECT_FALSE(ZVSDocument::ExtractProjectFromConsumerProductFile(file));
        EXPECT_TRUE(Names(outside).empty());
        ScriptedDocument document(nullptr, m_host.get());
        try
        {
            document.InitDocument(PL_FileSpec(UT_String(archive)));
            ADD_FAILURE() << "opened";
        }
        catch (std::runtime_error const& e)
        {
            EXPECT_STREQ(e.what(), "invalid consumer application project");
        }
    }
}

} // namespace document_test

namespace document_test
{
// The animation properties dialog's OK changes the project as one undo step that a save keeps.
TEST_F(DocumentTest, AnimationPropertiesChangeTheProjectInOneUndoStep)
{
    PL_FileSpec file;
    {
        ScriptedDocument document(nullptr, m_host.get());
        document.InitDocument();
        CAnimationSetObj* const project = document.GetAnimationSet();
        int const rate = project->GetFrameRate();
        int const width = project->GetCameraWidth();
        int const height = project->GetCameraHeight();
        ASSERT_TRUE(ZVS_ChangeAnimationProperties(document, 12, 1280, 720));
        EXPECT_EQ(project->GetFrameRate(), 12);
        EXPECT_EQ(project->GetCameraWidth(), 1280);
        EXPECT_EQ(project->GetCameraHeight(), 720);
        EXPECT_EQ(project->GetUndoRedoManager()->GetUndoLabel().ToQString(),
                  QStringLiteral("Change Animation Properties"));
        ASSERT_TRUE(project->GetUndoRedoManager()->Undo());
        EXPECT_EQ(project->GetFrameRate(), rate);
        EXPECT_EQ(project->GetCameraWidth(), width);
        EXPECT_EQ(project->GetCameraHeight(), height);
        ASSERT_TRUE(project->GetUndoRedoManager()->Redo());
        ASSERT_TRUE(document.SaveAsTo(Path(QStringLiteral("props"))));
        file = Child(Path(QStringLiteral("props.zvpd")), "props.zvp");
    }
    ScriptedDocument reopened(nullptr, m_host.get());
    reopened.InitDocument(file);
    EXPECT_EQ(reopened.GetAnimationSet()->GetFrameRate(), 12);
    EXPECT_EQ(reopened.GetAnimationSet()->GetCameraWidth(), 1280);
    EXPECT_EQ(reopened.GetAnimationSet()->GetCameraHeight(), 720);
}
} // namespace document_test
