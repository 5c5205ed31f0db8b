// Template files: the header, the appended bitmaps and their extraction into the cache folder.

#include "TB_ZorvaneTemplate.h"
#include "CPersistentStore.h"
#include "DB_File.h"
#include "DB_MemFile.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragPayloadObjects.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_TestSupport.h"
#include "UT_Cache.h"

#include <QDir>

namespace tb_zorvane_template_test
{

using tb_test::LibraryTest;

namespace
{
// A template file image written by the program's own writer under the store version.
QByteArray TemplateBytes(char const* versionString, int storeVersion, DD_DragBmpList const* bmpList = nullptr,
                         char const* signature = TB_Version::kSignature())
{
    DD_DragLevelDescriptorList descriptors;
    DD_DragLevelList levels;
    DB_MemFile memory;
    CPersistentStore store(&memory, false);
    store.SetFileVersion(storeVersion);
    TB_ZorvaneTemplateWriter const writer(store, signature, UT_String("(c) Me"), UT_String("Artist"),
                                          versionString, &descriptors, &levels, bmpList);
    return QByteArray(reinterpret_cast<char const*>(memory.GetBuffer()),
                      static_cast<int>(memory.GetLength()));
}

bool HeaderValid(QByteArray bytes, int* version = nullptr)
{
    DB_MemFile memory;
    memory.Write(bytes.constData(), static_cast<unsigned long>(bytes.size()));
    CPersistentStore store(&memory, false);
    // The body of the program's own writer is always of the current layout: only a current header reads it.
    TB_ZorvaneTemplateReader reader(store, TB_ZorvaneTemplateReader::eHeader);
    if (version)
        *version = reader.GetStoreVersion();
    if (!reader.IsValid() || reader.GetStoreVersion() != 68)
        return reader.IsValid();
    memory.Reset();
    CPersistentStore again(&memory, false);
    TB_ZorvaneTemplateReader whole(again, TB_ZorvaneTemplateReader::eHeaderAndBody);
    return whole.IsValid() && whole.GetLevelList(false) && whole.GetLevelDescriptorList(false);
}

std::string S(UT_String const& text)
{
    return text.utf8();
}

PL_FileSpec Child(PL_FileSpec folder, QString const& name)
{
    folder.Add(UT_String(name));
    return folder;
}
} // namespace

TEST_F(LibraryTest, TemplateHeadersAreOursOrNotValid)
{
    struct Case
    {
        char const* versionString;
        int storeVersion;
        bool valid;
    } const cases[] = {{"v6.0", 68, true}, {"v5.0", 64, true},         {"v4.5", 58, true}, {"v4.0", 57, true},
                       {"2.0", 51, true},  {"Preview 1.1", 40, false}, {"v9.9", 68, false}};
    for (Case const& c : cases)
    {
        int version = 0;
        EXPECT_EQ(HeaderValid(TemplateBytes(c.versionString, c.storeVersion), &version), c.valid)
            << c.versionString;
        if (c.valid)
        {
            EXPECT_EQ(version, c.storeVersion);
        }
    }
    // 42 bytes without a NUL after the signature's start: not ours.
    QByteArray noNul(60, 'Z');
    EXPECT_FALSE(HeaderValid(noNul));
    EXPECT_FALSE(HeaderValid(TemplateBytes("v6.0", 68, nullptr, "Another signature")));
    EXPECT_FALSE(HeaderValid(QByteArray()));
}

TEST_F(LibraryTest, OldTemplatesHaveNoBodySizeNorBitmapList)
{
    QByteArray const v40 = TemplateBytes("v4.0", 57);
    QByteArray const v45 = TemplateBytes("v4.5", 58);
    // Layout 58 adds the body size (4 bytes) and the bitmap-list flag (1 byte, here 0).
    EXPECT_EQ(v45.size() - v40.size(), 4 + 1);
    QByteArray const header = TB_Version::kSignature() + QByteArray(1, '\0') + "v4.5" + QByteArray(1, '\0');
    EXPECT_TRUE(v45.startsWith(header));
}

TEST_F(LibraryTest, AppendedBitmapsExtractByteIdenticalAndNeverReplace)
{
    UT_String const cacheText = UT_Cache::Instance()->GetPrivateCacheFolder();
    PL_FileSpec const cache(cacheText);
    ASSERT_EQ(PL_FileSpec::CreatePrivateFolder(cache), 0);
    PL_FileSpec const project = TB_TemplateMgr::GetInstance()->GetProjectFolder();
    QByteArray const pixels = QByteArray("BM-not-really-but-bytes") + QByteArray(3000, '\x7f');
    // An image in the project, one outside both the project and the cache, and a missing one.
    PL_FileSpec const inside = Child(project, "paint.png");
    PL_FileSpec const outside = Child(Folder("elsewhere"), "secret.png");
    WriteFile(inside, pixels);
    WriteFile(outside, "private");

    PL_FileSpec const file = Child(Folder("t"), "T.zvt");
    WriteFile(file, TemplateBytes("v6.0", 68));
    TB_ZorvaneTemplate::BitmapPaths paths;
    paths[inside.GetFilePath()] = UT_String();
    paths[outside.GetFilePath()] = UT_String();
    paths[UT_String("/nowhere/missing.png")] = UT_String();
    ASSERT_TRUE(TB_ZorvaneTemplate::AppendBitmapsToTemplate(file, paths));

    // A file of that name in the cache already is kept as it is.
    QDir().mkpath(cacheText.ToQString());
    PL_FileSpec const existing = Child(cache, "paint.png");
    TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(file);
    EXPECT_EQ(ReadFile(existing), pixels);
    EXPECT_FALSE(Child(cache, "secret.png").EntryExists());
    WriteFile(existing, "mine");
    TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(file);
    EXPECT_EQ(ReadFile(existing), QByteArray("mine"));
    EXPECT_TRUE(m_handler.messages.empty());
}

TEST_F(LibraryTest, ExtractionTakesOnlyPlainNamesAndBoundedLengths)
{
    PL_FileSpec const cache(UT_Cache::Instance()->GetPrivateCacheFolder());
    struct Case
    {
        char const* name;
        unsigned int length;
        unsigned int present;
        bool message;
    } const cases[] = {{"../escape.png", 4, 4, false},
                       {"sub/x.png", 4, 4, false},
                       {"..", 4, 4, false},
                       {"big.png", 0x7fffffff, 4, true},
                       {"ok.png", 4, 4, false}};
    int index = 0;
    for (Case const& c : cases)
    {
        QByteArray bytes = TemplateBytes("v6.0", 68);
        DB_MemFile memory;
        CPersistentStore store(&memory, false);
        store << 1u << UT_String(c.name) << c.length;
        store.StoreBuffer(reinterpret_cast<unsigned char const*>("abcd"), c.present);
        bytes.append(reinterpret_cast<char const*>(memory.GetBuffer()), static_cast<int>(memory.GetLength()));
        PL_FileSpec const file = Child(Folder("x"), QStringLiteral("T%1.zvt").arg(index++));
        WriteFile(file, bytes);
        m_handler.messages.clear();
        TB_ZorvaneTemplate::ExtractBitmapsFromTemplate(file);
        EXPECT_EQ(!m_handler.messages.empty(), c.message) << c.name;
    }
    EXPECT_EQ(ReadFile(Child(cache, "ok.png")), QByteArray("abcd"));
    EXPECT_FALSE(Child(cache, "big.png").EntryExists());
    EXPECT_FALSE(PL_FileSpec(UT_String(cache.GetFilePath().ToQString() + "/../escape.png")).EntryExists());
    EXPECT_TRUE(QDir(cache.GetFilePath().ToQString()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(LibraryTest, TemplateNodesKeepHeaderAndBodyOnly)
{
    PL_FileSpec const file = Child(Folder("t"), "T.zvt");
    QByteArray const image = TemplateBytes("v6.0", 68);
    WriteFile(file, image + QByteArray("\x00\x00\x00\x00", 4));
    TB_CatalogRootNode root(UT_String("Local"));
    TB_Node* node = root.CreateNodeFromFile(file, 1, UT_String());
    ASSERT_NE(node, nullptr);
    root.AddChild(node);
    auto* zvt = dynamic_cast<TB_ZorvaneTemplate*>(node);
    ASSERT_NE(zvt, nullptr);
    EXPECT_EQ(zvt->GetVersionNumber(), 68);
    ASSERT_TRUE(zvt->HasContents());
    EXPECT_EQ(static_cast<int>(zvt->GetContents()->size()), image.size());
    EXPECT_EQ(S(zvt->GetArtistName()), "Artist");

    // A file that is no template, and one that cannot be read, give no node; the message says it is opening.
    PL_FileSpec const junk = Child(Folder("t"), "J.zvt");
    WriteFile(junk, "junk");
    EXPECT_EQ(root.CreateNodeFromFile(junk, 1, UT_String()), nullptr);
    EXPECT_EQ(root.CreateNodeFromFile(Child(Folder("t"), "none.zvt"), 1, UT_String()), nullptr);
    ASSERT_FALSE(m_handler.messages.empty());
    EXPECT_TRUE(m_handler.messages.back().startsWith(QStringLiteral("Unable to open template ")));
    EXPECT_TRUE(m_handler.messages.back().endsWith(QStringLiteral("[E1044]")));
    // An unknown kind is refused with its message.
    EXPECT_EQ(root.CreateNodeFromFile(file, 9, UT_String()), nullptr);
    EXPECT_TRUE(m_handler.messages.back().endsWith(QStringLiteral("[E1035]")));
}

} // namespace tb_zorvane_template_test
