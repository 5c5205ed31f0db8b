// The recent-file list on real files and real preferences: order, duplicates, the limit, gaps in the stored
// keys, entries that disappear, and the menu it fills.
#include "DocumentTestSupport.h"
#include "GUT_MenuItemId.h"
#include "PR_Preferences.h"
#include "ZVS_RecentFileList.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSignalSpy>

namespace recent_file_list_test
{

using doc_test::ShellTest;

namespace
{
class RecentFileListTest : public ShellTest
{
protected:
    // A project "name.zvpd/name.zvp" made on disk.
    PL_FileSpec Project(QString const& name)
    {
        PL_FileSpec folder = Path(name + QStringLiteral(".zvpd"), true);
        folder.Add(UT_String(name + QStringLiteral(".zvp")));
        WriteFile(folder, "project");
        return folder;
    }

    static std::vector<QString> Texts(QMenu const& menu)
    {
        std::vector<QString> texts;
        for (QAction const* action : menu.actions())
            texts.push_back(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }

    static QString Stored(int index)
    {
        return PR_Preferences::LoadUserPathPref(UT_String("Recent Files List"),
                                                UT_String(QStringLiteral("File%1").arg(index)), PL_FileSpec())
            .GetFilePath()
            .ToQString();
    }
};
} // namespace

TEST_F(RecentFileListTest, MostRecentFirstWithoutDuplicatesAndAtMostTen)
{
    ZVS_RecentFileList list(UT_String("Recent Files List"), UT_String("File%d"), 10);
    std::vector<PL_FileSpec> projects;
    for (int i = 0; i < 11; ++i)
        projects.push_back(Project(QStringLiteral("P%1").arg(i)));
    for (int i = 0; i < 10; ++i)
        list.Add(projects[static_cast<std::size_t>(i)]);
    ASSERT_EQ(list.GetSize(), 10u);
    EXPECT_EQ(list.GetFileSpec(0), projects[9]);
    EXPECT_EQ(list.GetFileSpec(9), projects[0]);

    // Re-adding moves to the front and drops nothing.
    list.Add(projects[3]);
    EXPECT_EQ(list.GetSize(), 10u);
    EXPECT_EQ(list.GetFileSpec(0), projects[3]);
    EXPECT_EQ(list.GetFileSpec(9), projects[0]);
    EXPECT_EQ(list.GetFileSpecIndex(projects[3]), 0);

    // An eleventh drops the oldest.
    list.Add(projects[10]);
    EXPECT_EQ(list.GetSize(), 10u);
    EXPECT_EQ(list.GetFileSpec(0), projects[10]);
    EXPECT_EQ(list.GetFileSpecIndex(projects[0]), -1);

    // A file that cannot be referenced is not added; out-of-range indexes are harmless.
    list.Add(Path(QStringLiteral("missing.zvpd/missing.zvp")));
    EXPECT_EQ(list.GetSize(), 9u) << "the oldest made room before the reference failed";
    EXPECT_FALSE(list.GetFileSpec(42).IsValid());
    list.Remove(42);
    EXPECT_EQ(list.GetSize(), 9u);
}

TEST_F(RecentFileListTest, StoredKeysWithGapsReadBackInOrder)
{
    PL_FileSpec const a = Project(QStringLiteral("A"));
    PL_FileSpec const b = Project(QStringLiteral("B"));
    PL_FileSpec const c = Project(QStringLiteral("C"));
    UT_String const section("Recent Files List");
    PR_Preferences::StoreUserPathPref(section, UT_String("File0"), a);
    PR_Preferences::StoreUserPathPref(section, UT_String("File2"), b);
    PR_Preferences::StoreUserPathPref(section, UT_String("File5"), c);
    PR_Preferences::StoreUserPathPref(section, UT_String("File7"),
                                      Path(QStringLiteral("gone.zvpd/gone.zvp")));

    ZVS_RecentFileList list(section, UT_String("File%d"), 10);
    list.ReadList();
    ASSERT_EQ(list.GetSize(), 3u);
    EXPECT_EQ(list.GetFileSpec(0), a);
    EXPECT_EQ(list.GetFileSpec(1), b);
    EXPECT_EQ(list.GetFileSpec(2), c);

    // Written back without gaps; an entry whose file went away leaves its key unused.
    QDir(Path(QStringLiteral("B.zvpd")).GetFilePath().ToQString()).removeRecursively();
    list.WriteList();
    EXPECT_EQ(Stored(0), a.GetFilePath().ToQString());
    EXPECT_EQ(Stored(1), QString());
    EXPECT_EQ(Stored(2), c.GetFilePath().ToQString());
    EXPECT_EQ(Stored(5), QString());
    EXPECT_EQ(Stored(7), QString());
    list.ReadList();
    EXPECT_EQ(list.GetSize(), 2u);
}

TEST_F(RecentFileListTest, TheMenuListsProjectsByFolderAndClears)
{
    PL_FileSpec const walk = Project(QStringLiteral("Walk"));
    PL_FileSpec const run = Project(QStringLiteral("Run"));
    PL_FileSpec const story = Path(QStringLiteral("story.kxp"));
    WriteFile(story, "zip");
    ZVS_RecentFileList list(UT_String("Recent Files List"), UT_String("File%d"), 10);
    list.Add(walk);
    list.Add(run);
    list.Add(story);

    QMenu menu;
    list.ConnectToMenu(&menu);
    QSignalSpy selected(&list, &ZVS_RecentFileList::FileSelected);

    // A deleted project disappears the next time the menu opens.
    QDir(Path(QStringLiteral("Run.zvpd")).GetFilePath().ToQString()).removeRecursively();
    list.PopulateMenu();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("story"), QStringLiteral("Walk"),
                                                 QStringLiteral("--"), QStringLiteral("&Clear Menu")}));
    EXPECT_EQ(list.GetSize(), 2u);
    EXPECT_TRUE(menu.actions().back()->isEnabled());

    // Choosing an entry reports its index.
    GUT_FindMenuItem(&menu, 1)->trigger();
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toInt(), 1);

    // Clear Menu empties the list; the menu then shows only the disabled item.
    menu.actions().back()->trigger();
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(list.GetSize(), 0u);
    list.PopulateMenu();
    EXPECT_EQ(Texts(menu), (std::vector<QString>{QStringLiteral("&Clear Menu")}));
    EXPECT_FALSE(menu.actions().back()->isEnabled());
}

TEST_F(RecentFileListTest, AMenuThatGoesAwayIsForgotten)
{
    ZVS_RecentFileList list(UT_String("Recent Files List"), UT_String("File%d"), 10);
    list.Add(Project(QStringLiteral("Walk")));
    {
        QMenu first;
        list.ConnectToMenu(&first);
        EXPECT_EQ(list.GetMenu(), &first);
    }
    EXPECT_EQ(list.GetMenu(), nullptr);
    list.PopulateMenu(); // nothing to fill, no crash

    // Attaching another menu detaches the earlier one.
    QMenu a;
    QMenu b;
    list.ConnectToMenu(&a);
    list.ConnectToMenu(&b);
    emit a.aboutToShow();
    EXPECT_TRUE(a.actions().isEmpty());
    emit b.aboutToShow();
    EXPECT_EQ(b.actions().size(), 3);
}

} // namespace recent_file_list_test
