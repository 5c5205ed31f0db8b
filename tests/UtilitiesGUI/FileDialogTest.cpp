// The open and save-as dialogs: the order of a multiple selection, the remembered folders, the checks of a
// chosen name.
#include "GUT_FileDialog.h"
#include "ModalTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace file_dialog_test
{

namespace
{
std::vector<std::string> Names(std::vector<PL_FileSpec> const& files)
{
    std::vector<std::string> names;
    for (PL_FileSpec const& file : files)
        names.push_back(file.GetName(false).utf8());
    return names;
}

std::vector<PL_FileSpec> Files(std::initializer_list<char const*> names)
{
    std::vector<PL_FileSpec> files;
    for (char const* name : names)
        files.emplace_back(UT_String("/pics/") + UT_String(name));
    return files;
}
} // namespace

TEST(GUT_FileDialog, MultipleSelectionSortsAsImageSequences)
{
    struct Case
    {
        std::initializer_list<char const*> chosen;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        {{"b2.png", "a10.png", "a9.png", "b1.png"}, {"a9", "a10", "b1", "b2"}},
        // Case-blind groups: run before walk, and walk_ joins Walk_.
        {{"Walk_2.png", "walk_1.png", "Run_1.png"}, {"Run_1", "walk_1", "Walk_2"}},
        {{"shot_0012.png", "shot_3.png", "shot_100.png"}, {"shot_3", "shot_0012", "shot_100"}},
        // Numbers too long for any integer still order by value.
        {{"x123456789012345678901234567891.png", "x99.png"}, {"x99", "x123456789012345678901234567891"}},
    };
    for (Case const& c : cases)
    {
        std::vector<PL_FileSpec> files = Files(c.chosen);
        GUT_FileDialog::SortAsSequences(files);
        EXPECT_EQ(Names(files), c.expected);
    }
}

TEST(GUT_FileDialog, ExtractPartsSplitsTheTrailingNumber)
{
    struct Case
    {
        char const* path;
        char const* base;
        char const* number;
    };
    Case const cases[] = {
        {"/pics/walk_0012.png", "walk_", "0012"}, {"/pics/0012.png", "0012", ""},
        {"/pics/shot.jpg", "shot", ""},           {"/pics/noextension", "", ""},
        {"/pics/a.b3.png", "a.b", "3"},
    };
    for (Case const& c : cases)
    {
        UT_String base, number;
        GUT_FileDialog::ExtractParts(PL_FileSpec(UT_String(c.path)), base, number);
        EXPECT_EQ(base, UT_String(c.base)) << c.path;
        EXPECT_EQ(number, UT_String(c.number)) << c.path;
    }
}

TEST(GUT_FileDialog, FilterLosesDashesAndAccents)
{
    EXPECT_EQ(
        GUT_FileDialog::CleanFilter(UT_String(QStringLiteral("Fichiers-images \u00e9l\u00e9ments (*.png)"))),
        UT_String("Fichiers images elements (*.png)"));
}

namespace
{
// Answers the next save dialog with a name typed into it.
void AnswerSaveDialog(QString const& name, QString* shownFolder = nullptr)
{
    modal_test::WhenModal(
        [name, shownFolder](QWidget* modal)
        {
            auto* const dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog) << modal->metaObject()->className();
            if (shownFolder)
                *shownFolder = dialog->directory().absolutePath();
            // Typed into the name field as a user would: selectFile may be dropped while the folder loads.
            if (auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(name);
            else
                dialog->selectFile(name);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached through its public base
        });
}
} // namespace

TEST(GUT_FileDialog, SaveAsForcesTheExtensionAndRemembersTheFolder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString shown;
    AnswerSaveDialog(folder.filePath(QStringLiteral("drawing")), &shown);
    PL_FileSpec const result = GUT_FileDialog::GetSaveAsFileName(
        PL_FileSpec(UT_String(folder.path())), UT_String("untitled"), UT_String("Images (*.png)"),
        UT_String("png"), nullptr, "SaveTestKey", UT_String("Save"));
    EXPECT_EQ(result.GetFilePath(), UT_String(folder.filePath(QStringLiteral("drawing.png"))));
    EXPECT_EQ(QDir(shown), QDir(folder.path()));
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("SaveTestKey", PL_FileSpec()).GetFilePath(),
              UT_String(folder.path()));
    EXPECT_FALSE(GUT_FileDialog::g_inFileDialog);
}

TEST(GUT_FileDialog, BadNameWarnsAndReopensAtTheSamePlace)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    modal_test::RecordingHandler messages;
    QString firstShown, secondShown;
    AnswerSaveDialog(folder.filePath(QStringLiteral("bad:name")), &firstShown);
    // The warning comes between the two dialogs: answer the second one then.
    messages.onMessage = [&] { AnswerSaveDialog(folder.filePath(QStringLiteral("good")), &secondShown); };
    PL_FileSpec const result = GUT_FileDialog::GetSaveAsFileName(
        PL_FileSpec(UT_String(folder.path())), UT_String("untitled"), UT_String("Images (*.png)"),
        UT_String("png"), nullptr, "BadNameKey", UT_String("Save"));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, UT_String("bad:name\n\rThe above filename is invalid.\n[E1104]"));
    EXPECT_EQ(messages.messages[0].title, UT_String("Save As"));
    EXPECT_EQ(firstShown, secondShown);
    EXPECT_EQ(result.GetName(true), UT_String("good.png"));
}

TEST(GUT_FileDialog, ReplacingAnExistingFileAsksFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile existing(folder.filePath(QStringLiteral("taken.png")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    struct Case
    {
        int answer; // 1 Yes, 0 No
        char const* result;
    };
    for (Case const c : {Case{1, "taken.png"}, Case{0, "other.png"}})
    {
        modal_test::RecordingHandler messages(c.answer);
        AnswerSaveDialog(folder.filePath(QStringLiteral("taken")));
        if (c.answer == 0)
            messages.onMessage = [&] { AnswerSaveDialog(folder.filePath(QStringLiteral("other"))); };
        PL_FileSpec const result = GUT_FileDialog::GetSaveAsFileName(
            PL_FileSpec(UT_String(folder.path())), UT_String("x"), UT_String("Images (*.png)"),
            UT_String("png"), nullptr, "ReplaceKey", UT_String("Save"));
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].text,
                  UT_String("taken.png already exists.  Do you want to replace it?"));
        EXPECT_EQ(result.GetName(true), UT_String(c.result));
    }
}

TEST(GUT_FileDialog, OpenRemembersTheFolderOfTheFirstFileAndCancelKeepsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QDir(folder.path()).mkdir(QStringLiteral("seq"));
    QStringList names{QStringLiteral("b2.png"), QStringLiteral("a10.png"), QStringLiteral("a9.png")};
    for (QString const& name : names)
    {
        QFile file(folder.filePath(QStringLiteral("seq/") + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QWidget parent;
    bool parentEnabledDuring = true;
    modal_test::WhenModal(
        [&](QWidget* modal)
        {
            auto* const dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_TRUE(dialog);
            parentEnabledDuring = parent.isEnabled();
            EXPECT_TRUE(GUT_FileDialog::g_inFileDialog);
            dialog->setDirectory(folder.filePath(QStringLiteral("seq")));
            // Typed into the name field as a user would: selectFile is dropped while the folder still loads,
            // and the dialog then refuses to close on an empty choice.
            QString const typed = QStringLiteral("\"b2.png\" \"a10.png\" \"a9.png\"");
            if (auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                field->setText(typed);
            else
                dialog->selectFile(typed);
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, reached through its public base
        });
    std::vector<PL_FileSpec> const chosen = GUT_FileDialog::GetOpenFileName(
        true, PL_FileSpec(UT_String(folder.path())), UT_String("Images (*.png)"), &parent, "OpenTestKey",
        UT_String("Open"));
    EXPECT_EQ(Names(chosen), (std::vector<std::string>{"a9", "a10", "b2"}));
    EXPECT_FALSE(parentEnabledDuring);
    EXPECT_TRUE(parent.isEnabled());
    UT_String const remembered = UT_String(folder.filePath(QStringLiteral("seq")));
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("OpenTestKey", PL_FileSpec()).GetFilePath(), remembered);

    modal_test::WhenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_TRUE(GUT_FileDialog::GetOpenFileName(false, PL_FileSpec(), UT_String(), nullptr, "OpenTestKey",
                                                UT_String("Open"))
                    .empty());
    EXPECT_EQ(GUT_FileDialog::GUT_GetUserFilePath("OpenTestKey", PL_FileSpec()).GetFilePath(), remembered);
}

} // namespace file_dialog_test
