#include "UT_UnzipMgr.h"

#include "CacheTestSupport.h"
#include "PL_FileSpec.h"
#include "UT_ZipUnzipUtils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace ut_unzip_mgr_test
{

namespace
{

// One member of an archive built for a test.
struct ZipMember
{
    enum Kind
    {
        eFile,
        eFolder,
        eLink, // a Unix symbolic link whose data is its target
        ePipe  // a Unix named pipe
    };
    std::string name;
    std::string data;
    Kind kind = eFile;
};

// Writes an archive with libzip, storing members as the zip tools do.
bool WriteZip(QString const& path, std::vector<ZipMember> const& members)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (ZipMember const& member : members)
    {
        if (member.kind == ZipMember::eFolder)
        {
            if (zip_dir_add(zip, member.name.c_str(), ZIP_FL_ENC_UTF_8) < 0)
                return zip_discard(zip), false;
            continue;
        }
        // libzip does not take a buffer of no bytes into its care, so an empty member gets none.
        void* copy = member.data.empty() ? nullptr : std::malloc(member.data.size());
        if (copy)
            std::memcpy(copy, member.data.data(), member.data.size());
        zip_source_t* source = zip_source_buffer(zip, copy, member.data.size(), copy != nullptr);
        zip_int64_t const index = zip_file_add(zip, member.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            return zip_source_free(source), zip_discard(zip), false;
        zip_uint32_t type = 0;
        if (member.kind == ZipMember::eLink)
            type = S_IFLNK | 0777;
        else if (member.kind == ZipMember::ePipe)
            type = S_IFIFO | 0644;
        if (type != 0)
            zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                             type << 16);
    }
    return zip_close(zip) == 0;
}

// Whether the archive really holds every member under its exact name and Unix
// type, so that a refusal is the unpacker's and not the fixture's doing.
bool HoldsAsWritten(QString const& path, std::vector<ZipMember> const& members)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return false;
    bool all = true;
    for (ZipMember const& member : members)
    {
        zip_int64_t const index = zip_name_locate(zip, member.name.c_str(), ZIP_FL_ENC_RAW);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (index < 0 || zip_file_get_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, &system,
                                                          &attributes) != 0)
        {
            all = false;
            continue;
        }
        unsigned const type = (attributes >> 16) & S_IFMT;
        if (member.kind == ZipMember::eLink)
            all = all && system == ZIP_OPSYS_UNIX && type == S_IFLNK;
        else if (member.kind == ZipMember::ePipe)
            all = all && system == ZIP_OPSYS_UNIX && type == S_IFIFO;
    }
    zip_discard(zip);
    return all;
}

QByteArray ReadAll(QString const& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SetModificationTime(QString const& path, long seconds, long nanoseconds)
{
    struct timespec const times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

class UT_UnzipMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.IsValid());
        m_archive = m_root.Outside() + QStringLiteral("/story.kxp");
        ASSERT_TRUE(WriteZip(m_archive, {{"scene.txt", "first scene"},
                                         {"images/", "", ZipMember::eFolder},
                                         {"images/deep/a.png", "pixels"}}));
    }

    static UT_UnzipMgr* Mgr() { return UT_UnzipMgr::GetInstance(); }
    QString Root() const { return UT_UnzipMgr::GetCacheRoot().ToQString(); }
    UT_String Archive() const { return UT_String(m_archive); }
    // A new folder in the cache root, as the manager would make.
    QString MakeFolder() const
    {
        QString const folder = UT_UnzipMgr::GetNextCacheFolder().ToQString();
        QDir().mkpath(folder);
        return folder;
    }

    ScopedTempRoot m_root;
    QString m_archive;
};

TEST_F(UT_UnzipMgrTest, ArchiveIsUnpackedOnceAndReusedWhileUnchanged)
{
    UT_String const folder = Mgr()->GetUnzipDir(Archive(), false);
    ASSERT_FALSE(folder.empty());
    QString const path = folder.ToQString();
    EXPECT_TRUE(path.startsWith(Root()));
    EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
    EXPECT_EQ(path.size(), Root().size() + 38 + 1);
    EXPECT_EQ(ReadAll(path + QStringLiteral("scene.txt")), QByteArray("first scene"));
    EXPECT_EQ(ReadAll(path + QStringLiteral("images/deep/a.png")), QByteArray("pixels"));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral("zippedProject.kxp")));
    struct stat info;
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    UT_UnzipMgr::CacheEntry const* entry = Mgr()->FindEntry(Archive());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->modificationTime, UT_UnzipMgr::GetLastModificationUTCTime(Archive()));
    EXPECT_NE(entry->modificationTime, 0u);

    // A mark left in the folder shows that it was not unpacked again.
    QFile(path + QStringLiteral("mark")).open(QIODevice::WriteOnly);
    EXPECT_EQ(Mgr()->GetUnzipDir(Archive(), false), folder);
    EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral("mark")));
}

TEST_F(UT_UnzipMgrTest, ChangedArchiveOrRefreshUnpacksIntoANewFolder)
{
    struct Case
    {
        char const* what;
        bool refresh;
        long seconds;
        long nanoseconds;
        char const* content;
    } const cases[] = {
        {"touched later", false, 2000000000, 0, "second scene"},
        // Rewritten within the second of the last unpacking.
        {"changed within the same second", false, 2000000000, 500000000, "third scene"},
        {"same size and time, other file", false, 2000000000, 500000000, "forth scene"},
        {"refresh asked", true, 2000000000, 500000000, "forth scene"},
    };
    SetModificationTime(m_archive, 2000000000 - 100, 0);
    QString previous = Mgr()->GetUnzipDir(Archive(), false).ToQString();
    for (Case const& c : cases)
    {
        // Replaced through a new file, as saving programs do.
        QString const fresh = m_archive + QStringLiteral(".tmp");
        ASSERT_TRUE(WriteZip(fresh, {{"scene.txt", c.content}}));
        QFile::remove(m_archive);
        ASSERT_TRUE(QFile::rename(fresh, m_archive));
        SetModificationTime(m_archive, c.seconds, c.nanoseconds);

        QString const folder = Mgr()->GetUnzipDir(Archive(), c.refresh).ToQString();
        ASSERT_FALSE(folder.isEmpty()) << c.what;
        EXPECT_NE(folder, previous) << c.what;
        EXPECT_FALSE(QFileInfo::exists(previous)) << c.what;
        EXPECT_EQ(ReadAll(folder + QStringLiteral("scene.txt")), QByteArray(c.content)) << c.what;
        EXPECT_EQ(Mgr()->FindEntry(Archive())->modificationTime, static_cast<std::uint32_t>(c.seconds));
        previous = folder;
    }
}

TEST_F(UT_UnzipMgrTest, MissingArchiveGivesAnEmptyFolderKeptForLater)
{
    UT_String const missing(m_root.Outside() + QStringLiteral("/gone.kxp"));
    UT_String const folder = Mgr()->GetUnzipDir(missing, false);
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(QDir(folder.ToQString()).isEmpty());
    EXPECT_EQ(Mgr()->FindEntry(missing)->modificationTime, 0u);
    EXPECT_EQ(Mgr()->GetUnzipDir(missing, false), folder);
}

TEST_F(UT_UnzipMgrTest, CorruptArchiveRaisesAndLeavesItsWorkingCopy)
{
    QString const corrupt = m_root.Outside() + QStringLiteral("/broken.kxp");
    QFile file(corrupt);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PK\x03\x04 this is not really an archive");
    file.close();
    try
    {
        Mgr()->GetUnzipDir(UT_String(corrupt), false);
        ADD_FAILURE() << "no exception";
    }
    catch (std::runtime_error const& error)
    {
        EXPECT_STREQ(error.what(), "Cannot open file!");
    }
    EXPECT_EQ(Mgr()->FindEntry(UT_String(corrupt)), nullptr);
    QStringList const folders = QDir(Root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(QDir(Root() + folders[0]).entryList(QDir::Files),
              QStringList{QStringLiteral("zippedProject.kxp")});
}

TEST_F(UT_UnzipMgrTest, ArchiveNamesNeverReachACommand)
{
    QString const odd = m_root.Outside() + QStringLiteral("/my \"best\" 'story'; rm -rf ~ $(x).kxp");
    ASSERT_TRUE(QFile::copy(m_archive, odd));
    UT_String const folder = Mgr()->GetUnzipDir(UT_String(odd), false);
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(ReadAll(folder.ToQString() + QStringLiteral("scene.txt")), QByteArray("first scene"));
}

TEST_F(UT_UnzipMgrTest, ModificationTimeOnlyOfReadableRegularFiles)
{
    SetModificationTime(m_archive, 1234567890, 0);
    EXPECT_EQ(UT_UnzipMgr::GetLastModificationUTCTime(Archive()), 1234567890u);
    EXPECT_EQ(UT_UnzipMgr::GetLastModificationUTCTime(UT_String(m_root.Outside())), 0u);
    EXPECT_EQ(UT_UnzipMgr::GetLastModificationUTCTime(UT_String(m_root.Outside() + QStringLiteral("/none"))),
              0u);
    EXPECT_EQ(UT_UnzipMgr::GetLastModificationUTCTime(UT_String("relative.kxp")), 0u);
}

TEST_F(UT_UnzipMgrTest, ClearingKeepsOtherCopiesFoldersWhileTheyRun)
{
    QString const leftover = MakeFolder();
    // Created alone: earlier runs' folders go.
    UT_UnzipMgr* mgr = Mgr();
    EXPECT_FALSE(QFileInfo::exists(leftover));

    QString const others = MakeFolder();
    WriteForeignHeartbeat(m_root.Root(), QStringLiteral("{other-copy}"), 120);
    QString const mine = mgr->GetUnzipDir(Archive(), false).ToQString();
    mgr->ClearCache();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_TRUE(QFileInfo::exists(others));
    EXPECT_EQ(mgr->FindEntry(Archive()), nullptr);

    QFile::remove(m_root.Root().ToQString() + QStringLiteral("{other-copy}.ins"));
    mgr->OnAppClosing();
    EXPECT_EQ(UT_UnzipMgr::Existing(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(Root()));
}

TEST_F(UT_UnzipMgrTest, ClearingNeverFollowsLinksOutOfTheCache)
{
    QString const precious = m_root.Outside() + QStringLiteral("/precious.txt");
    QFile(precious).open(QIODevice::WriteOnly);
    QString const folder = Mgr()->GetUnzipDir(Archive(), false).ToQString();
    ASSERT_TRUE(QFile::link(m_root.Outside(), folder + QStringLiteral("escape")));
    ASSERT_TRUE(QFile::link(m_root.Outside(), Root() + QStringLiteral("escape")));
    Mgr()->ClearCache();
    EXPECT_TRUE(QFileInfo::exists(precious));
    EXPECT_TRUE(QFileInfo::exists(m_archive));
    EXPECT_FALSE(QFileInfo::exists(Root()));
}

TEST_F(UT_UnzipMgrTest, PlantedLinkInPlaceOfTheCacheRootIsRefused)
{
    UT_UnzipMgr* mgr = Mgr();
    ASSERT_TRUE(QFile::link(m_root.Outside(), Root().chopped(1)));
    EXPECT_TRUE(mgr->GetUnzipDir(Archive(), false).empty());
    EXPECT_EQ(FilesBelow(m_root.Outside()), std::vector<QString>{QStringLiteral("story.kxp")});
}

// ---------------------------------------------------------------- unpacking

class UT_ZipUnzipUtilsTest : public UT_UnzipMgrTest
{
};

TEST_F(UT_ZipUnzipUtilsTest, HostileArchivesAreRefusedBeforeAnythingIsWritten)
{
    std::string const outside = QFile::encodeName(m_root.Outside()).toStdString();
    struct Case
    {
        char const* what;
        std::vector<ZipMember> members;
    } const cases[] = {
        {"parent component", {{"good.txt", "ok"}, {"../escaped.txt", "bad"}}},
        {"parent inside the name", {{"good.txt", "ok"}, {"sub/../../escaped.txt", "bad"}}},
        {"absolute name", {{"good.txt", "ok"}, {outside + "/escaped.txt", "bad"}}},
        {"symbolic link",
         {{"good.txt", "ok"}, {"link", outside, ZipMember::eLink}, {"link/escaped.txt", "bad"}}},
        {"named pipe", {{"good.txt", "ok"}, {"pipe", "", ZipMember::ePipe}}},
    };
    for (Case const& c : cases)
    {
        QString const archive = m_root.Outside() + QStringLiteral("/hostile.kxp");
        ASSERT_TRUE(WriteZip(archive, c.members)) << c.what;
        ASSERT_TRUE(HoldsAsWritten(archive, c.members)) << c.what;
        QString const folder = MakeFolder();
        EXPECT_THROW(UT_ZipUnzipUtils::UnZip(UT_String(archive), UT_String(folder)), std::runtime_error)
            << c.what;
        EXPECT_EQ(FilesBelow(folder), std::vector<QString>{QStringLiteral("zippedProject.kxp")}) << c.what;
        EXPECT_EQ(FilesBelow(m_root.Outside()),
                  (std::vector<QString>{QStringLiteral("hostile.kxp"), QStringLiteral("story.kxp")}))
            << c.what;
        QFile::remove(archive);
    }
}

TEST_F(UT_ZipUnzipUtilsTest, UnpackedSizeIsBounded)
{
    std::string const block(600, 'z');
    QString const archive = m_root.Outside() + QStringLiteral("/big.kxp");
    ASSERT_TRUE(WriteZip(archive, {{"a.bin", block}, {"b.bin", block}}));
    QString const folder = MakeFolder();
    EXPECT_THROW(UT_ZipUnzipUtils::UnZip(UT_String(archive), UT_String(folder), 1000), std::runtime_error);
    EXPECT_EQ(FilesBelow(folder), std::vector<QString>{QStringLiteral("zippedProject.kxp")});
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(UT_String(archive), UT_String(folder), 1200));
    EXPECT_EQ(ReadAll(folder + QStringLiteral("b.bin")).size(), 600);
}

TEST_F(UT_ZipUnzipUtilsTest, FolderMustExist)
{
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(Archive(), UT_String()));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(Archive(), UT_String(m_root.Outside() + QStringLiteral("/none/"))));
    EXPECT_FALSE(UT_ZipUnzipUtils::UnZip(Archive(), Archive()));
}

TEST_F(UT_ZipUnzipUtilsTest, ExistingFilesAreReplacedNotWrittenThrough)
{
    QString const folder = MakeFolder();
    QString const victim = m_root.Outside() + QStringLiteral("/victim.txt");
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep");
    file.close();
    ASSERT_TRUE(QFile::link(victim, folder + QStringLiteral("scene.txt")));
    EXPECT_TRUE(UT_ZipUnzipUtils::UnZip(Archive(), UT_String(folder)));
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("scene.txt")).isSymLink());
    EXPECT_EQ(ReadAll(folder + QStringLiteral("scene.txt")), QByteArray("first scene"));
    EXPECT_EQ(ReadAll(victim), QByteArray("keep"));
}

// Every path below the folder (hidden ones included) with its bytes; folders as "dir".
std::map<QString, QByteArray> Contents(QString const& folder)
{
    std::map<QString, QByteArray> contents;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
    {
        QString const path = it.next();
        QFileInfo const info(path);
        contents[QDir(folder).relativeFilePath(path)] = info.isDir() ? QByteArray("dir") : ReadAll(path);
    }
    return contents;
}

// Collects what is written to the error log while it lives.
class LogRecorder
{
public:
    LogRecorder() { s_lines.clear(), m_previous = qInstallMessageHandler(&Record); }
    ~LogRecorder() { qInstallMessageHandler(m_previous); }
    QString Text() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static void Record(QtMsgType, QMessageLogContext const&, QString const& line) { s_lines.append(line); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A refused archive leaves the folder exactly as it was (its working copy aside), whatever member it fails
// at and however much it had unpacked before, and the log names the member and why. A member named like
// the working copy, or two members of one name, are refused as well.
TEST_F(UT_ZipUnzipUtilsTest, ARefusedArchiveLeavesTheFolderAsItWasAndSaysWhy)
{
    // Bytes deflate cannot shrink are stored as they are, so that one of them can be damaged in place.
    std::string const stored = "q7#Lm2!xZ9@pW4$k";
    struct Case
    {
        char const* what;
        std::vector<ZipMember> members;
        char const* member; // the member the log must name
        bool damage = false;
    } const cases[] = {
        {"member named like the working copy",
         {{"after.txt", "read on"}, {"zippedProject.kxp", "inner project"}},
         "zippedProject.kxp"},
        {"two members of one name", {{"a.txt", "first"}, {"b.txt", "b"}, {"./a.txt", "second"}}, "./a.txt"},
        {"a file and a folder of one name", {{"a", "file"}, {"a/b.txt", "inside"}}, "a/b.txt"},
        {"a folder of the target in the way of a file", {{"new.txt", "new"}, {"images", "a file"}}, "images"},
        {"damaged bytes after good members",
         {{"scene.txt", "replaced scene"}, {"images/new.png", "pixels"}, {"late.bin", stored}},
         "late.bin",
         true},
        {"a parent component after good members",
         {{"scene.txt", "replaced"}, {"../escaped.txt", "bad"}},
         "../escaped.txt"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        QString const archive = m_root.Outside() + QStringLiteral("/hostile.kxp");
        ASSERT_TRUE(WriteZip(archive, c.members));
        if (c.damage)
        {
            QByteArray bytes = ReadAll(archive);
            qsizetype const at = bytes.indexOf(QByteArray::fromStdString(stored));
            ASSERT_GE(at, 0);
            bytes[at + 3] = static_cast<char>(bytes[at + 3] ^ 0x20);
            QFile file(archive);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        QString const folder = MakeFolder();
        QDir(folder).mkpath(QStringLiteral("images"));
        QFile scene(folder + QStringLiteral("scene.txt"));
        ASSERT_TRUE(scene.open(QIODevice::WriteOnly));
        scene.write("the user's scene");
        scene.close();
        SetModificationTime(folder + QStringLiteral("scene.txt"), 1000, 0);
        std::map<QString, QByteArray> expected = Contents(folder);
        expected[QStringLiteral("zippedProject.kxp")] = ReadAll(archive);

        LogRecorder log;
        EXPECT_THROW(
            {
                try
                {
                    UT_ZipUnzipUtils::UnZip(UT_String(archive), UT_String(folder));
                }
                catch (std::runtime_error const& e)
                {
                    EXPECT_STREQ(e.what(), "Cannot open file!");
                    throw;
                }
            },
            std::runtime_error);
        EXPECT_EQ(Contents(folder), expected);
        EXPECT_TRUE(log.Text().contains(QString::fromUtf8(c.member))) << log.Text().toStdString();
        QFile::remove(archive);
    }
}

} // namespace

} // namespace ut_unzip_mgr_test
