#include "PL_FileSpec.h"

#include "UT_Progress.h"
#include "UnprivilegedUser.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pl_file_spec_test
{

namespace
{

UT_String U(char const* text)
{
    return UT_String(text);
}

void WriteFile(PL_FileSpec const& file, std::string const& bytes)
{
    std::ofstream out(file.GetUTF8Path(), std::ios::binary);
    out << bytes;
}

std::string ReadFile(PL_FileSpec const& file)
{
    std::ifstream in(file.GetUTF8Path(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::set<UT_String> Names(PL_FileSpec const& folder)
{
    std::set<UT_String> names;
    for (PL_FileSpec_iterator it(folder), end; it != end; ++it)
        names.insert(it->GetName(true));
    return names;
}

// Makes an item undeletable: the immutable flag where the file system and our
// privileges allow it. Undone by Unlock before the fixture is removed.
bool Lock(PL_FileSpec const& item, bool lock = true)
{
    int const fd = ::open(item.GetUTF8Path().c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done)
    {
        flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

struct Unlocker
{
    PL_FileSpec item;
    ~Unlocker() { Lock(item, false); }
};

class PL_FileSpecFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root.IFileSpec(UT_String(m_dir.path()));
        ASSERT_TRUE(m_root.IsFolder());
    }

    // A path below the fixture's folder (the items need not exist).
    PL_FileSpec At(char const* relative) const
    {
        return PL_FileSpec(m_root.GetFilePath() + U("/") + U(relative));
    }

    PL_FileSpec MakeFolder(char const* relative) const
    {
        PL_FileSpec folder = At(relative);
        EXPECT_EQ(folder.CreateFolder(), 0);
        return folder;
    }

    PL_FileSpec MakeFile(char const* relative, std::string const& bytes = "data") const
    {
        PL_FileSpec file = At(relative);
        WriteFile(file, bytes);
        return file;
    }

    QTemporaryDir m_dir;
    PL_FileSpec m_root;
};

class CountingProgress : public UT_Progress
{
public:
    void SetRange(unsigned lower, unsigned upper, unsigned step) override
    {
        m_lower = lower;
        m_upper = upper;
        m_step = step;
    }
    unsigned GetLower() const override { return m_lower; }
    unsigned GetUpper() const override { return m_upper; }
    unsigned GetStep() const override { return m_step; }
    void NextStep() override { m_pos += m_step; }
    bool Cancelled() const override { return false; }
    void SetPos(unsigned pos) override { m_pos = pos; }
    unsigned GetPos() const override { return m_pos; }
    void PeekAndPump() override {}
    void SetMsg(UT_String const&) override {}
    void setCaption(UT_String const&) override {}
    void Show() override {}
    void Hide() override {}

    unsigned m_lower = 0, m_upper = 0, m_step = 0, m_pos = 0;
};

} // namespace

// ------------------------------------------------------------ path text

TEST(PL_FileSpecText, ConstructionKeepsOnlyAbsolutePathsWithoutTrailingSlash)
{
    struct Case
    {
        char const* text;
        int result;
        char const* path;
    } const cases[] = {
        {"/Users/me/", 0, "/Users/me"},
        {"/Users/me///", 0, "/Users/me"},
        {"/Users/me", 0, "/Users/me"},
        {"Users/me", -1, ""},
        {"/", 0, ""},
        {"", -1, ""},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec spec(U("/old"));
        EXPECT_EQ(spec.IFileSpec(U(c.text)), c.result) << c.text;
        EXPECT_EQ(spec.GetFilePath(), U(c.path)) << c.text;
        EXPECT_EQ(PL_FileSpec(U(c.text)).GetFilePath(), U(c.path)) << c.text;
    }
    EXPECT_FALSE(PL_FileSpec().IsValid());
    EXPECT_TRUE(PL_FileSpec(U("/a")) < PL_FileSpec(U("/b")));
    EXPECT_FALSE(PL_FileSpec(U("/a")) == PL_FileSpec(U("/A")));
}

TEST(PL_FileSpecText, NamesAndExtensions)
{
    struct Case
    {
        char const* path;
        char const* nameWithout;
        char const* nameWith;
        char const* extension;
    } const cases[] = {
        {"/a/b.c/file", "file", "file", ""},
        {"/a/.hidden", ".hidden", ".hidden", ""},
        {"/a/b.tar.gz", "b.tar", "b.tar.gz", "gz"},
        {"/a/Film.zvp", "Film", "Film.zvp", "zvp"},
        {"/a/trailing.", "trailing", "trailing.", ""},
        {"/top", "top", "top", ""},
        {"", "", "", ""},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec const spec(U(c.path));
        EXPECT_EQ(spec.GetName(false), U(c.nameWithout)) << c.path;
        EXPECT_EQ(spec.GetName(true), U(c.nameWith)) << c.path;
        EXPECT_EQ(spec.GetExtension(), U(c.extension)) << c.path;
        EXPECT_EQ(spec.GetDisplayName(), U(c.nameWith)) << c.path;
    }
    EXPECT_TRUE(PL_FileSpec(U("/a/x.zvp")).HasExtension(U("zvp")));
    EXPECT_FALSE(PL_FileSpec(U("/a/x.zvp")).HasExtension(U("ZVP")));
}

TEST(PL_FileSpecText, ExtensionLists)
{
    struct Case
    {
        char const* path;
        char const* list;
        bool expected;
    } const cases[] = {
        {"/a/x.zvpd", "zvp;ZVPD", true}, {"/a/x.ZvP", "zvp;ZVPD", true}, {"/a/x.kxp", "zvp;ZVPD", false},
        {"/a/noext", "zvp;;kxp", true},  {"/a/noext", "zvp;kxp", false}, {"/a/x.kxp", "zvp;;kxp", true},
        {"/a/x.zvp", "", false},         {"/a/noext", "", true},
    };
    for (Case const& c : cases)
        EXPECT_EQ(PL_FileSpec(U(c.path)).HasExtensionInList(U(c.list)), c.expected)
            << c.path << " in " << c.list;
}

TEST(PL_FileSpecText, SetAndAddExtension)
{
    struct Case
    {
        char const* path;
        char const* extension;
        char const* result;
    } const cases[] = {
        {"/a/name.tmp", "zvp", "/a/name.zvp"},
        {"/a/name", "zvp", "/a/name.zvp"},
        {"/a/name.tmp", "", "/a/name"},
        {"/a/name", "", "/a/name"},
        {"/a.d/name", "zvp", "/a.d/name.zvp"},
        {"/a/.hidden", "zvp", "/a/.hidden.zvp"},
        {"", "zvp", ""},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec spec(U(c.path));
        spec.SetExtension(U(c.extension));
        EXPECT_EQ(spec.GetFilePath(), U(c.result)) << c.path << " + " << c.extension;
    }
    PL_FileSpec spec(U("/a/name.tmp"));
    spec.AddExtension(U("new"));
    EXPECT_EQ(spec.GetFilePath(), U("/a/name.tmp.new"));
    spec.AddExtension(U(""));
    EXPECT_EQ(spec.GetFilePath(), U("/a/name.tmp.new"));
}

TEST(PL_FileSpecText, UpNeverReachesTheRoot)
{
    PL_FileSpec spec(U("/Users/me/file"));
    EXPECT_EQ(spec.Up(), 0);
    EXPECT_EQ(spec.GetFilePath(), U("/Users/me"));
    EXPECT_EQ(spec.Up(), 0);
    EXPECT_EQ(spec.Up(), -1);
    EXPECT_EQ(spec.GetFilePath(), U("/Users"));
    PL_FileSpec empty;
    EXPECT_EQ(empty.Up(), -1);
}

TEST(PL_FileSpecText, SystemFormIsBoundedTo2048Bytes)
{
    UT_String longPath = U("/");
    longPath.append(2046, u'a');
    EXPECT_EQ(PL_FileSpec(longPath).GetUTF8Path().size(), 2047u);
    longPath.push_back(u'a');
    EXPECT_EQ(PL_FileSpec(longPath).GetUTF8Path(), std::string());
    // Non-ASCII names pass to the system as UTF-8.
    UT_String accented = U("/caf");
    accented.push_back(0x00E9);
    EXPECT_EQ(PL_FileSpec(accented).GetUTF8Path(), std::string("/caf\xC3\xA9"));
}

TEST(PL_FileSpecText, ValidateZVSName)
{
    struct Case
    {
        UT_String name;
        bool valid;
    } const cases[] = {
        {U(""), true},
        {U("Scene 1"), true},
        {U("a:b"), false},
        {U("a<b"), false},
        {U("a>b"), false},
        {U("a|b"), false},
        {U("a\"b"), false},
        {U("a*b"), false},
        {U("a?b"), false},
        {U("a/b"), false},
        {U("a\\b"), false},
        {UT_String(255, u'x'), true},
        {UT_String(256, u'x'), false},
    };
    for (Case const& c : cases)
    {
        EXPECT_EQ(ValidateZVSName(c.name), c.valid) << c.name.utf8();
        EXPECT_EQ(ValidateFileName(c.name), c.valid) << c.name.utf8();
    }
}

TEST(PL_FileSpecText, SavableIDKeepsItsBytesAndATerminator)
{
    PL_FileSpec::SavableID id;
    EXPECT_EQ(id.size(), 0u);
    EXPECT_EQ(id.data()[0], 0);
    id.assign("abc", 3);
    PL_FileSpec::SavableID copy(id);
    id.resize(1);
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(copy.data())), "abc");
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(id.data())), "a");
    copy = id;
    EXPECT_TRUE(copy == id);
}

// ------------------------------------------------------------ file system

TEST_F(PL_FileSpecFiles, AddChecksTheNameAndTheFolder)
{
    MakeFolder("f");
    MakeFile("plain");
    struct Case
    {
        UT_String name;
        int result;
    } const cases[] = {
        {UT_String(255, u'n'), 0},
        {UT_String(256, u'n'), -1},
        {U(""), -1},
        {U("a:b"), -1},
        {U("a?b"), -1},
        {U("a*b"), -1},
        {U("a\\b"), -1},
        {U("a/b"), -1},
        {U(".."), -1},
        {U("."), -1},
        {U("a<b"), 0},
        {U(".hidden"), 0},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec spec = At("f");
        EXPECT_EQ(spec.Add(c.name), c.result) << c.name.utf8();
        EXPECT_EQ(spec.GetFilePath(),
                  c.result == 0 ? At("f").GetFilePath() + U("/") + c.name : At("f").GetFilePath());
        // The form for a folder already checked refuses the same names and joins the same way.
        PL_FileSpec checked = At("f");
        EXPECT_EQ(checked.AddInCheckedFolder(c.name), c.result) << c.name.utf8();
        EXPECT_EQ(checked.GetFilePath(), spec.GetFilePath()) << c.name.utf8();
    }
    EXPECT_EQ(PL_FileSpec().AddInCheckedFolder(U("x")), -1);
    PL_FileSpec notFolder = At("plain");
    EXPECT_EQ(notFolder.Add(U("x")), -1);
    PL_FileSpec missing = At("missing");
    EXPECT_EQ(missing.Add(U("x")), -1);
}

TEST_F(PL_FileSpecFiles, QueriesOnPresentAndAbsentItems)
{
    PL_FileSpec const file = MakeFile("f.bin", std::string(5000, 'x'));
    PL_FileSpec const folder = MakeFolder("d");
    PL_FileSpec const absent = At("absent");
    ASSERT_EQ(::symlink("d", At("link").GetUTF8Path().c_str()), 0);

    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsFolder());
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_TRUE(At("link").IsFolder());
    EXPECT_FALSE(absent.IsFile());
    EXPECT_FALSE(absent.IsFolder());
    EXPECT_FALSE(PL_FileSpec().IsFolder());

    EXPECT_EQ(file.GetFileLength(), 5000u);
    EXPECT_EQ(absent.GetFileLength(), 0u);
    EXPECT_EQ(file.TestAccess(true), 0);
    EXPECT_EQ(absent.TestAccess(false), ENOENT);

    long changed = -7, modified = -7;
    EXPECT_EQ(absent.GetFileTime(changed, modified), ENOENT);
    EXPECT_EQ(changed, -7);
    EXPECT_EQ(file.GetFileTime(changed, modified), 0);
    EXPECT_GT(modified, 1600000000L);

    EXPECT_EQ(file.GetDisplayFilePath(true), file.GetFilePath());
    EXPECT_EQ(absent.GetDisplayFilePath(false), absent.GetFilePath());
    EXPECT_EQ(At("absent/deeper").GetDisplayFilePath(true), UT_String());

    PL_FSRef ref;
    EXPECT_EQ(absent.GetFSRef(ref), ENOENT);
    ASSERT_EQ(file.GetFSRef(ref), 0);
    EXPECT_EQ(PL_FileSpec(ref), file);
    UT_String name;
    PL_FSRef parent;
    ASSERT_EQ(absent.GetFSRef(parent, name), 0);
    EXPECT_EQ(parent.path, m_root.GetFilePath());
    EXPECT_EQ(name, U("absent"));

    PL_FSSpec spec;
    absent.GetFSSpec(spec);
    EXPECT_EQ(spec.name, "absent");
    EXPECT_NE(spec.parentId, 0);
    At("absent/deeper").GetFSSpec(spec);
    EXPECT_EQ(spec.volume, 0x7FFF);
    EXPECT_EQ(spec.parentId, 0);
    EXPECT_TRUE(spec.name.empty());
}

TEST_F(PL_FileSpecFiles, ListingShowsHiddenEntriesButNeverDotEntries)
{
    PL_FileSpec const folder = MakeFolder("list");
    MakeFile("list/.hidden");
    MakeFile("list/visible");
    MakeFolder("list/sub");
    EXPECT_EQ(Names(folder), (std::set<UT_String>{U(".hidden"), U("visible"), U("sub")}));

    PL_FileSpec const empty = MakeFolder("empty");
    EXPECT_TRUE(empty.begin() == empty.end());
    EXPECT_TRUE(At("missing").begin() == At("missing").end());
    EXPECT_TRUE(PL_FileSpec().begin() == PL_FileSpec().end());
}

TEST_F(PL_FileSpecFiles, CopiedIteratorContinuesIndependentlyFromTheSamePlace)
{
    PL_FileSpec const folder = MakeFolder("list");
    for (char const* name : {"a", "b", "c", "d"})
        MakeFile((std::string("list/") + name).c_str());
    PL_FileSpec_iterator it(folder);
    ++it;
    PL_FileSpec_iterator copy(it);
    EXPECT_TRUE(it != copy); // live iterators never compare equal
    std::vector<UT_String> rest, restOfCopy;
    for (PL_FileSpec_iterator end; it != end; ++it)
        rest.push_back(it->GetFilePath());
    for (PL_FileSpec_iterator end; copy != end; copy++)
        restOfCopy.push_back(copy->GetFilePath());
    EXPECT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest, restOfCopy);
    EXPECT_FALSE(it.IsValid());
}

TEST_F(PL_FileSpecFiles, CreateFolderMakesParentsUnderTheUmask)
{
    mode_t const previous = ::umask(027);
    PL_FileSpec const deep = At("one/two/three");
    int const result = deep.CreateFolder();
    ::umask(previous);
    ASSERT_EQ(result, 0);
    for (char const* path : {"one", "one/two", "one/two/three"})
    {
        struct stat info;
        ASSERT_EQ(::stat(At(path).GetUTF8Path().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0750u) << path;
    }
    EXPECT_EQ(deep.CreateFolder(), 0);
    PL_FileSpec const file = MakeFile("occupied");
    EXPECT_EQ(file.CreateFolder(), EEXIST);
    EXPECT_EQ(At("occupied/below").CreateFolder(), EEXIST);
}

TEST_F(PL_FileSpecFiles, DeleteRemovesTreesAndLinksButNotWhatLinksPointTo)
{
    EXPECT_EQ(At("absent").Delete(), 0);
    PL_FileSpec const outside = MakeFolder("outside");
    MakeFile("outside/keep");
    PL_FileSpec const tree = MakeFolder("tree");
    MakeFolder("tree/sub/.deep");
    MakeFile("tree/sub/.deep/file");
    MakeFile("tree/.hidden");
    ASSERT_EQ(::symlink(outside.GetUTF8Path().c_str(), At("tree/link").GetUTF8Path().c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", At("dangling").GetUTF8Path().c_str()), 0);

    EXPECT_EQ(tree.Delete(), 0);
    EXPECT_FALSE(tree.IsFolder());
    EXPECT_TRUE(At("outside/keep").IsFile());
    EXPECT_EQ(At("dangling").Delete(), 0);
    struct stat info;
    EXPECT_NE(::lstat(At("dangling").GetUTF8Path().c_str(), &info), 0);
}

TEST_F(PL_FileSpecFiles, DeleteStopsAtTheFirstEntryThatCannotGo)
{
    PL_FileSpec const folder = MakeFolder("held");
    PL_FileSpec const stuck = MakeFile("held/stuck");
    Unlocker unlock{stuck};
    if (!Lock(stuck))
        GTEST_SKIP() << "the immutable flag cannot be set here";
    EXPECT_EQ(folder.Delete(), EPERM);
    EXPECT_TRUE(folder.IsFolder());
    EXPECT_TRUE(stuck.IsFile());
}

TEST_F(PL_FileSpecFiles, RenameStaysInItsFolder)
{
    PL_FileSpec const file = MakeFile("old.txt", "abc");
    EXPECT_EQ(file.Rename(U("new.txt")), 0);
    EXPECT_FALSE(file.IsFile());
    EXPECT_EQ(ReadFile(At("new.txt")), "abc");
    EXPECT_EQ(At("absent").Rename(U("other")), 0);
    EXPECT_FALSE(At("other").IsFile());
    for (char const* refused : {"a:b", "", "..", "sub/x"})
        EXPECT_EQ(At("new.txt").Rename(U(refused)), -1) << refused;
    EXPECT_EQ(PL_FileSpec().Rename(U("x")), -1);
    EXPECT_TRUE(At("new.txt").IsFile());
}

TEST_F(PL_FileSpecFiles, MoveRenamesToTheTarget)
{
    PL_FileSpec const file = MakeFile("a", "moved");
    MakeFolder("dest");
    EXPECT_EQ(file.Move(At("dest/b")), 0);
    EXPECT_EQ(ReadFile(At("dest/b")), "moved");
    EXPECT_EQ(At("absent").Move(At("dest/c")), ENOENT);
}

TEST_F(PL_FileSpecFiles, CopyCopiesEveryByteAndReportsFailures)
{
    std::string bytes;
    for (int i = 0; i < 10000; ++i)
        bytes.push_back(static_cast<char>(i * 7));
    PL_FileSpec const source = MakeFile("source", bytes);
    EXPECT_EQ(source.Copy(At("copy")), 0);
    EXPECT_EQ(ReadFile(At("copy")), bytes);

    // An absent source creates no target.
    EXPECT_EQ(At("absent").Copy(At("never")), ENOENT);
    EXPECT_FALSE(At("never").IsFile());

    // A source that opens but cannot be read leaves no partial target.
    PL_FileSpec const folder = MakeFolder("folder");
    EXPECT_EQ(folder.Copy(At("partial")), EISDIR);
    EXPECT_FALSE(At("partial").IsFile());

    // Copying onto itself must not truncate the file.
    EXPECT_EQ(source.Copy(source), -1);
    EXPECT_EQ(ReadFile(source), bytes);
}

TEST_F(PL_FileSpecFiles, CopyReportsAWriteErrorAndLeavesADeviceAlone)
{
    if (PL_FileSpec(U("/dev/full")).TestAccess(true) != 0)
        GTEST_SKIP() << "no /dev/full";
    PL_FileSpec const source = MakeFile("source", std::string(100, 'z'));
    EXPECT_EQ(source.Copy(PL_FileSpec(U("/dev/full"))), ENOSPC);
    struct stat info;
    ASSERT_EQ(::stat("/dev/full", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

// A regular target that fills up half way must not stay behind looking like a
// copy: the file-size limit makes the write fail after the first blocks.
TEST_F(PL_FileSpecFiles, CopyThatFailsHalfWayRemovesThePartialTarget)
{
    std::string const bytes(100000, 'q');
    PL_FileSpec const source = MakeFile("source", bytes);
    MakeFolder("src");
    MakeFile("src/big", bytes);
    MakeFile("src/small", "s");
    PL_FileSpec const target = MakeFolder("dst");

    struct rlimit previous;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &previous), 0);
    auto const previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = previous;
    limited.rlim_cur = 10000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int const error = source.Copy(At("partial"));
    bool const folderCopied = PL_FileSpec::copyDirectoryContent(At("src"), target, nullptr);
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(error, EFBIG);
    EXPECT_FALSE(At("partial").IsFile());
    EXPECT_FALSE(folderCopied);
    EXPECT_FALSE(At("dst/big").IsFile());
    EXPECT_EQ(ReadFile(At("dst/small")), "s");
}

TEST_F(PL_FileSpecFiles, FolderCopyIsBreadthFirstSkipsHiddenFilesAndSurvivesLoops)
{
    PL_FileSpec const source = MakeFolder("src");
    MakeFile("src/a", "A");
    MakeFile("src/.DS_Store", "skip");
    MakeFolder("src/sub");
    MakeFile("src/sub/b", "B");
    MakeFolder("src/.hiddenFolder");
    MakeFile("src/.hiddenFolder/c", "C");
    // A link back up would loop for ever if folders were entered twice.
    ASSERT_EQ(::symlink("..", At("src/sub/up").GetUTF8Path().c_str()), 0);
    PL_FileSpec const target = MakeFolder("dst");

    CountingProgress progress;
    EXPECT_TRUE(PL_FileSpec::copyDirectoryContent(source, target, &progress));
    EXPECT_EQ(ReadFile(At("dst/a")), "A");
    EXPECT_EQ(ReadFile(At("dst/sub/b")), "B");
    EXPECT_EQ(ReadFile(At("dst/.hiddenFolder/c")), "C");
    EXPECT_FALSE(At("dst/.DS_Store").IsFile());
    EXPECT_EQ(progress.m_upper, 3u);
    EXPECT_EQ(progress.m_pos, 3u);
}

TEST_F(PL_FileSpecFiles, FolderCopyIntoItsOwnSubfolderEnds)
{
    PL_FileSpec const source = MakeFolder("src");
    MakeFile("src/a", "A");
    PL_FileSpec const target = MakeFolder("src/backup");
    EXPECT_TRUE(PL_FileSpec::copyDirectoryContent(source, target, nullptr));
    EXPECT_EQ(ReadFile(At("src/backup/a")), "A");
    EXPECT_FALSE(At("src/backup/backup").IsFolder());
}

TEST_F(PL_FileSpecFiles, FolderCopyReportsAFileThatCannotBeRead)
{
    PL_FileSpec const source = MakeFolder("src");
    MakeFile("src/good", "G");
    // Reading the start of a process's memory file fails after a successful open.
    ASSERT_EQ(::symlink("/proc/self/mem", At("src/unreadable").GetUTF8Path().c_str()), 0);
    PL_FileSpec const target = MakeFolder("dst");
    EXPECT_FALSE(PL_FileSpec::copyDirectoryContent(source, target, nullptr));
    EXPECT_EQ(ReadFile(At("dst/good")), "G");
    EXPECT_FALSE(At("dst/unreadable").IsFile());
}

TEST_F(PL_FileSpecFiles, CanDeleteFileRecordsWhatIsRefused)
{
    std::set<PL_FileSpec> refused;
    EXPECT_FALSE(CanDeleteFile(At("absent"), false, &refused));
    EXPECT_EQ(refused, std::set<PL_FileSpec>{At("absent")});

    PL_FileSpec const folder = MakeFolder("full");
    MakeFile("full/one");
    PL_FileSpec const locked = MakeFile("full/two");
    MakeFile("full/three");
    refused.clear();
    EXPECT_FALSE(CanDeleteFile(folder, false, &refused));
    EXPECT_EQ(refused, std::set<PL_FileSpec>{folder});
    refused.clear();
    EXPECT_TRUE(CanDeleteFile(folder, true, &refused));
    EXPECT_TRUE(refused.empty());
    EXPECT_TRUE(CanDeleteFile(MakeFolder("empty"), false, nullptr));

    Unlocker unlock{locked};
    if (!Lock(locked))
        GTEST_SKIP() << "the immutable flag cannot be set here";
    EXPECT_FALSE(CanDeleteFile(folder, true, &refused));
    EXPECT_EQ(refused, std::set<PL_FileSpec>{locked});
}

TEST_F(PL_FileSpecFiles, CanDeleteFileHonoursTheFolderWriteBits)
{
    // The super-user may write anywhere: the case runs as a user whom the write bits bind.
    test_support::UnprivilegedUser user;
    ASSERT_TRUE(user.IsValid()) << user.Error().toStdString();
    m_root.IFileSpec(UT_String(user.Folder()));
    bool const ran = user.Run(
        [&]
        {
            PL_FileSpec const folder = MakeFolder("readonly");
            PL_FileSpec const file = MakeFile("readonly/file");
            ASSERT_EQ(::chmod(folder.GetUTF8Path().c_str(), 0555), 0);
            EXPECT_FALSE(CanDeleteFile(file, false, nullptr));
            ASSERT_EQ(::chmod(folder.GetUTF8Path().c_str(), 0755), 0);
            EXPECT_TRUE(CanDeleteFile(file, false, nullptr));
        });
    EXPECT_TRUE(ran) << user.Error().toStdString();
}

TEST_F(PL_FileSpecFiles, SavableIDResolvesBackAndFollowsAMovedBase)
{
    PL_FileSpec const project = MakeFolder("project");
    PL_FileSpec const file = MakeFile("project/scene.zvd");

    PL_FileSpec::SavableID absolute;
    ASSERT_EQ(file.GetSavableID(absolute, nullptr), 0);
    PL_FileSpec resolved;
    EXPECT_EQ(resolved.IFileSpec(absolute, nullptr), 0);
    EXPECT_EQ(resolved, file);

    PL_FileSpec::SavableID relative;
    ASSERT_EQ(file.GetSavableID(relative, &project), 0);
    ASSERT_EQ(project.Rename(U("moved")), 0);
    PL_FileSpec const moved = At("moved");
    EXPECT_EQ(resolved.IFileSpec(relative, &moved), 0);
    EXPECT_EQ(resolved, At("moved/scene.zvd"));

    // The absolute reference no longer leads anywhere: the path stays unset.
    EXPECT_EQ(resolved.IFileSpec(absolute, nullptr), ENOENT);
    EXPECT_FALSE(resolved.IsValid());
    EXPECT_EQ(At("absent").GetSavableID(absolute, nullptr), -1);
}

TEST_F(PL_FileSpecFiles, SavableIDFromUntrustedBytesIsChecked)
{
    MakeFile("inside");
    PL_FileSpec const base = MakeFolder("base");
    struct Case
    {
        std::string bytes;
        PL_FileSpec const* base;
    } const cases[] = {
        {"", nullptr},
        {std::string("/tmp\0/x", 7), nullptr},
        {"relative/without/base", nullptr},
        {"../inside", &base},
        {"a//b", &base},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec::SavableID id;
        id.assign(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
        PL_FileSpec spec(U("/previous"));
        EXPECT_EQ(spec.IFileSpec(id, c.base), -1) << c.bytes;
        EXPECT_FALSE(spec.IsValid());
    }
}

TEST_F(PL_FileSpecFiles, BundleMarkOnFoldersOnly)
{
    PL_FileSpec const folder = MakeFolder("Film.zvpd");
    PL_FileSpec const file = MakeFile("file");
    EXPECT_FALSE(folder.IsBundle());
    EXPECT_FALSE(file.MakeBundle());
    EXPECT_FALSE(At("absent").MakeBundle());
    if (!folder.MakeBundle())
        GTEST_SKIP() << "this file system keeps no extended attributes";
    EXPECT_TRUE(folder.IsBundle());
}

TEST_F(PL_FileSpecFiles, StreamsOpenOnTheSystemForm)
{
    PL_FileSpec const file = At("stream");
    std::ofstream out;
    ASSERT_TRUE(file.get_fstream(out, std::ios::out | std::ios::binary));
    out << "abc";
    out.close();
    FILE* in = file.get_fs("rb");
    ASSERT_NE(in, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, in), 3u);
    std::fclose(in);
    EXPECT_STREQ(buffer, "abc");
    std::ifstream missing;
    EXPECT_FALSE(At("absent").get_fstream(missing, std::ios::in));
}

// ------------------------------------------------------------ special folders

class PL_FileSpecUserFolders : public PL_FileSpecFiles
{
protected:
    void SetUp() override
    {
        PL_FileSpecFiles::SetUp();
        // Point the user's folders into the fixture, never at the real home.
        m_saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME")};
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (m_dir.path() + "/data").toUtf8());
        PL_FileSpec::ResetTempFolder();
    }
    void TearDown() override
    {
        PL_FileSpec::ResetTempFolder();
        char const* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
        for (int i = 0; i < 3; ++i)
            if (m_saved[i].isNull())
                qunsetenv(names[i]);
            else
                qputenv(names[i], m_saved[i]);
    }
    std::vector<QByteArray> m_saved;
};

TEST_F(PL_FileSpecUserFolders, SpecialFoldersAreFoundAndCreated)
{
    struct Case
    {
        PL_FileSpec::SpecialFolderType type;
        QStandardPaths::StandardLocation location;
    } const cases[] = {
        {PL_FileSpec::kUserFolder, QStandardPaths::DesktopLocation},
        {PL_FileSpec::kUserDocumentsFolder, QStandardPaths::DocumentsLocation},
        {PL_FileSpec::kUserPicturesFolder, QStandardPaths::PicturesLocation},
        {PL_FileSpec::kUserMusicFolder, QStandardPaths::MusicLocation},
        {PL_FileSpec::kUserMoviesFolder, QStandardPaths::MoviesLocation},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec spec;
        EXPECT_EQ(spec.IFileSpec(c.type), 0) << c.type;
        EXPECT_EQ(spec.GetFilePath(), UT_String(QStandardPaths::writableLocation(c.location))) << c.type;
        EXPECT_EQ(spec.GetFilePath().find(m_root.GetFilePath()), 0u) << c.type;
        EXPECT_TRUE(spec.IsFolder()) << c.type;
    }
    PL_FileSpec spec(U("/previous"));
    EXPECT_EQ(spec.IFileSpec(static_cast<PL_FileSpec::SpecialFolderType>(7)), -1);
    EXPECT_FALSE(spec.IsValid());
}

TEST_F(PL_FileSpecUserFolders, TemporaryFilesAreFreshPrivateAndCreated)
{
    PL_FileSpec first;
    ASSERT_EQ(first.IFileSpec(PL_FileSpec::kTempFile), 0);
    PL_FileSpec folder(first);
    ASSERT_EQ(folder.Up(), 0);
    EXPECT_EQ(folder.GetName(true), U("ZorvaneStudioTempDir"));
    EXPECT_EQ(folder.GetFilePath().find(m_root.GetFilePath() + U("/data")), 0u);
    struct stat info;
    ASSERT_EQ(::stat(folder.GetUTF8Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    // The name is taken by creating the file, so it already exists, private.
    EXPECT_TRUE(first.IsFile());
    ASSERT_EQ(::stat(first.GetUTF8Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(first.GetExtension(), U("tmp"));
    EXPECT_EQ(first.GetName(false).find(U("tmpfs_")), 0u);

    PL_FileSpec second;
    ASSERT_EQ(second.InitTempFile(), 0);
    EXPECT_NE(first, second);

    // A name someone else already took is passed over.
    PL_FileSpec third;
    UT_String const taken =
        folder.GetFilePath() + U("/tmpfs_") +
        UT_String(std::to_string(std::stoi(second.GetName(false).substr(6).utf8()) + 1).c_str()) + U(".tmp");
    WriteFile(PL_FileSpec(taken), "taken");
    ASSERT_EQ(third.InitTempFile(), 0);
    EXPECT_NE(third.GetFilePath(), taken);
    EXPECT_EQ(ReadFile(PL_FileSpec(taken)), "taken");
}

TEST_F(PL_FileSpecUserFolders, FirstRequestOfARunEmptiesTheFolderAndTightensIt)
{
    PL_FileSpec first;
    ASSERT_EQ(first.InitTempFile(), 0);
    PL_FileSpec folder(first);
    ASSERT_EQ(folder.Up(), 0);
    PL_FileSpec const leftover = PL_FileSpec(folder.GetFilePath() + U("/leftover"));
    WriteFile(leftover, "old");
    ASSERT_EQ(::chmod(folder.GetUTF8Path().c_str(), 0755), 0);

    PL_FileSpec::ResetTempFolder();
    PL_FileSpec next;
    ASSERT_EQ(next.InitTempFile(), 0);
    EXPECT_FALSE(leftover.IsFile());
    EXPECT_FALSE(first.IsFile());
    struct stat info;
    ASSERT_EQ(::stat(folder.GetUTF8Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(PL_FileSpecFiles, PrivateFolderRefusesALinkInItsPlace)
{
    PL_FileSpec const elsewhere = MakeFolder("elsewhere");
    ASSERT_EQ(::symlink(elsewhere.GetUTF8Path().c_str(), At("planted").GetUTF8Path().c_str()), 0);
    EXPECT_EQ(PL_FileSpec::CreatePrivateFolder(At("planted")), ENOTDIR);
    EXPECT_EQ(PL_FileSpec::CreatePrivateFolder(At("fresh/private")), 0);
    struct stat info;
    ASSERT_EQ(::stat(At("fresh/private").GetUTF8Path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

} // namespace pl_file_spec_test
