#include "DB_FileIO.h"
#include "CPersistentStore.h"
#include "DB_Exception.h"
#include "DB_File.h"
#include "DB_SceneContext.h"
#include "PL_FileSpec.h"
#include "PersistentTestTypes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace db_file_io_test
{

using namespace persist_test;

namespace
{

// "ZorvaneTechnologiesInc " and its zero byte.
constexpr char kSignatureHex[] = "5A 6F 72 76 61 6E 65 54 65 63 68 6E 6F 6C 6F 67 69 65 73 49 6E 63 20 00";

std::vector<unsigned char> Header(char const* rest)
{
    std::vector<unsigned char> bytes = Hex(kSignatureHex);
    auto const tail = Hex(rest);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

AS_DopeSheetId SceneSeven()
{
    return AS_DopeSheetId(7);
}

class DB_FileIOTest : public ::testing::Test
{
protected:
    ~DB_FileIOTest() override { DB_SceneContext::SetCurrentSceneSource(nullptr); }

    PL_FileSpec PathOf(char const* name) const
    {
        return PL_FileSpec(UT_String(QDir(m_dir.path()).filePath(QString::fromUtf8(name))));
    }

    std::vector<unsigned char> ReadAll(PL_FileSpec const& path) const
    {
        QFile file(path.GetFilePath().ToQString());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray const data = file.readAll();
        return std::vector<unsigned char>(data.begin(), data.end());
    }

    PL_FileSpec WriteFile(char const* name, std::vector<unsigned char> const& bytes) const
    {
        PL_FileSpec const path = PathOf(name);
        QFile file(path.GetFilePath().ToQString());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    QTemporaryDir m_dir;
};

} // namespace

// The header holds byte for byte; versions 30 and 31 carry no flag byte.
TEST_F(DB_FileIOTest, WritesTheHeaderAndBodyFormsAsGoldenBytes)
{
    Leaf const leaf(1, UT_String());
    struct Case
    {
        char const* what;
        std::function<void(PL_FileSpec const&)> store;
        char const* afterSignature;
    };
    Case const cases[] = {
        {"tagged drawing, current version",
         [&](PL_FileSpec const& p)
         {
             DB_FileIO::StoreTaggedFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::eDrawingFile,
                                        AS_DopeSheetId(), nullptr, 0);
         },
         "36 38 00 | 01 00 00 00 | 01 | 19 79 01 00 00 00 00 00 00 00"},
        {"tagged page, older version",
         [&](PL_FileSpec const& p)
         {
             DB_FileIO::StoreTaggedFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::ePageFile, AS_DopeSheetId(),
                                        nullptr, 55);
         },
         "35 35 00 | 04 00 00 00 | 01 | 19 79 01 00 00 00 00 00 00 00"},
        {"version 30 has no flag byte",
         [&](PL_FileSpec const& p)
         {
             DB_FileIO::StoreTaggedFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::eDrawingFile,
                                        AS_DopeSheetId(), nullptr, 30);
         },
         "33 30 00 | 01 00 00 00 | 19 79 01 00 00 00 00 00 00 00"},
        {"version 31 has no flag byte",
         [&](PL_FileSpec const& p)
         {
             DB_FileIO::StoreTaggedFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::eDrawingFile,
                                        AS_DopeSheetId(), nullptr, 31);
         },
         "33 31 00 | 01 00 00 00 | 19 79 01 00 00 00 00 00 00 00"},
        {"plain project body",
         [&](PL_FileSpec const& p)
         { DB_FileIO::StoreFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::eProjectFile, nullptr); },
         "36 38 00 | 00 00 00 00 | 01 | 01 00 00 00 00 00 00 00"},
        {"dynamic template library",
         [&](PL_FileSpec const& p)
         { DB_FileIO::StoreDynamicFile(p, const_cast<Leaf*>(&leaf), DB_FileIO::eTemplateLibraryFile); },
         "36 38 00 | 03 00 00 00 | 01 | 19 79 01 00 00 00 00 00 00 00"},
    };
    int n = 0;
    for (Case const& c : cases)
    {
        PL_FileSpec const path = PathOf(("golden" + std::to_string(n++) + ".zvd").c_str());
        c.store(path);
        EXPECT_EQ(ToHex(ReadAll(path)), ToHex(Header(c.afterSignature))) << c.what;
    }
}

TEST_F(DB_FileIOTest, EachBodyFormLoadsBackWithItsReader)
{
    Leaf leaf(12, UT_String("name"));
    PL_FileSpec const project = PathOf("project.zvp");
    DB_FileIO::StoreFile(project, &leaf, DB_FileIO::eProjectFile, nullptr);
    Leaf plain;
    DB_FileIO::LoadFile(project, &plain, DB_FileIO::eProjectFile, nullptr);
    EXPECT_EQ(plain.value, 12);
    EXPECT_EQ(plain.label, UT_String("name"));

    PL_FileSpec const drawing = PathOf("drawing.zvd");
    DB_FileIO::StoreTaggedFile(drawing, &leaf, DB_FileIO::eDrawingFile, AS_DopeSheetId(), nullptr, 0);
    Leaf tagged;
    DB_FileIO::LoadTaggedFile(drawing, &tagged, DB_FileIO::eDrawingFile, nullptr);
    EXPECT_EQ(tagged.label, UT_String("name"));

    PL_FileSpec const library = PathOf("Local.zvc");
    DB_FileIO::StoreDynamicFile(library, &leaf, DB_FileIO::eTemplateLibraryFile);
    std::unique_ptr<CPersistentObjBase> dynamic(
        DB_FileIO::LoadDynamicFile(library, DB_FileIO::eTemplateLibraryFile));
    ASSERT_TRUE(dynamic_cast<Leaf*>(dynamic.get()));
    EXPECT_EQ(dynamic_cast<Leaf*>(dynamic.get())->value, 12);

    // A version-30 file, flag byte absent, reads back with the version and a set system flag.
    ContextProbe probe;
    PL_FileSpec const old = PathOf("old.zvd");
    DB_FileIO::StoreTaggedFile(old, &probe, DB_FileIO::eDrawingFile, AS_DopeSheetId(), nullptr, 30);
    ContextProbe oldProbe;
    DB_FileIO::LoadTaggedFile(old, &oldProbe, DB_FileIO::eDrawingFile, nullptr);
    EXPECT_EQ(oldProbe.version, 30);
    EXPECT_TRUE(oldProbe.system);
}

TEST_F(DB_FileIOTest, ChecksTheHeaderItReads)
{
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        // Empty: accepted, with this version and system flag.
        std::string error;
        int version = 0;
        bool system = false;
    };
    std::string const notValid = "h.zvd is not a valid Zorvane Studio file.\n[E1021]";
    std::string const notSupported = "h.zvd is not a supported version.\n[E1023]";
    std::string const truncated = "Error Reading - Truncated file.\n[E1017]";
    std::vector<unsigned char> const noZero(4096, 'A');
    std::vector<unsigned char> longVersion = Hex(kSignatureHex);
    longVersion.insert(longVersion.end(), 40, '6');
    for (unsigned char b : Hex("00 01 00 00 00 01"))
        longVersion.push_back(b);
    // The signature's text and then, instead of its zero byte, the digits of a version up to the end of the
    // file; or a zero byte after them.
    std::vector<unsigned char> signatureToTheEnd = Hex(kSignatureHex);
    signatureToTheEnd.pop_back();
    signatureToTheEnd.insert(signatureToTheEnd.end(), 60, '6');
    std::vector<unsigned char> signatureThenZero = signatureToTheEnd;
    for (unsigned char b : Hex("00 01 00 00 00 01"))
        signatureThenZero.push_back(b);
    std::vector<unsigned char> versionToTheEnd = Hex(kSignatureHex);
    versionToTheEnd.insert(versionToTheEnd.end(), 60, '6');
    std::vector<Case> const cases = {
        {"current", Header("36 38 00 01 00 00 00 01"), "", 68, true},
        {"flag 2 is not set", Header("36 38 00 01 00 00 00 02"), "", 68, false},
        {"flag 0", Header("36 38 00 01 00 00 00 00"), "", 68, false},
        {"64 is accepted", Header("36 34 00 01 00 00 00 01"), "", 64, true},
        {"51 is accepted", Header("35 31 00 01 00 00 00 01"), "", 51, true},
        {"leading white space and a sign", Header("20 2B 36 36 00 01 00 00 00 01"), "", 66, true},
        {"digits end the number", Header("36 32 78 00 01 00 00 00 01"), "", 62, true},
        {"31 reads no flag", Header("33 31 00 01 00 00 00"), "", 31, true},
        {"wrong kind", Header("36 38 00 00 00 00 00 01"), notValid},
        {"signature without its space",
         Hex("5A 6F 72 76 61 6E 65 54 65 63 68 6E 6F 6C 6F 67 69 65 73 49 6E 63 00 36 38 00 01 00 00 00 01"),
         notValid},
        {"signature one character longer",
         Hex("5A 6F 72 76 61 6E 65 54 65 63 68 6E 6F 6C 6F 67 69 65 73 49 6E 63 20 20 00 36 38 00 01 00 00 "
             "00 01"),
         notValid},
        {"no zero byte anywhere near", noZero, notValid},
        {"a version text beyond any number", longVersion, notValid},
        {"63 is refused", Header("36 33 00 01 00 00 00 01"), notSupported},
        {"69 is refused", Header("36 39 00 01 00 00 00 01"), notSupported},
        {"40 is refused", Header("34 30 00 01 00 00 00 01"), notSupported},
        {"no digits read as 0", Header("61 62 63 00 01 00 00 00 01"), notSupported},
        {"ends inside the signature", Hex("5A 6F 72 76"), truncated},
        {"the signature alone, without its zero byte",
         std::vector<unsigned char>(signatureToTheEnd.begin(), signatureToTheEnd.begin() + 23), truncated},
        {"signature without its zero byte up to the end", signatureToTheEnd, truncated},
        {"signature without its zero byte, a zero further on", signatureThenZero, notValid},
        {"version text without its zero byte up to the end", versionToTheEnd, truncated},
        {"empty file", {}, truncated},
        {"ends before the flag", Header("36 38 00 01 00 00 00"), truncated},
        {"ends inside the kind", Header("36 38 00 01 00"), truncated},
    };
    for (Case const& c : cases)
    {
        PL_FileSpec const path = WriteFile("h.zvd", c.bytes);
        DB_File file;
        ASSERT_TRUE(file.OpenForInput(path));
        CPersistentStore store(&file, false);
        std::string const error = FailureOf([&] { DB_FileIO::ParseHeader(store, DB_FileIO::eDrawingFile); });
        if (c.error.empty())
        {
            EXPECT_EQ(error, "(no exception)") << c.what;
            EXPECT_EQ(store.GetFileVersion(), c.version) << c.what;
            EXPECT_EQ(store.IsSystem(), c.system) << c.what;
            EXPECT_EQ(file.BytesLeft(), 0u) << c.what << ": the body starts right after the header";
        }
        else
            EXPECT_EQ(error, c.error) << c.what;
    }
}

// A stored file cut short anywhere, header or body, fails with the truncated-file message of the file
// stream, and a file with any one byte damaged either loads or fails with a DB_Exception: nothing
// crashes, hangs or leaks a half-read object.
TEST_F(DB_FileIOTest, CutOrDamagedFilesFailWithTheirMessage)
{
    Leaf const leaf(77, UT_String("label of the leaf"));
    PL_FileSpec const good = PathOf("good.zvc");
    DB_FileIO::StoreDynamicFile(good, const_cast<Leaf*>(&leaf), DB_FileIO::eTemplateLibraryFile);
    std::vector<unsigned char> const valid = ReadAll(good);
    ASSERT_GT(valid.size(), 60u);
    int const liveBefore = Leaf::s_live;

    auto load = [&](std::vector<unsigned char> const& bytes)
    {
        PL_FileSpec const path = WriteFile("h.zvc", bytes);
        return FailureOf([&] { delete DB_FileIO::LoadDynamicFile(path, DB_FileIO::eTemplateLibraryFile); });
    };
    EXPECT_EQ(load(valid), "(no exception)");
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_EQ(load(std::vector<unsigned char>(valid.begin(), valid.begin() + length)),
                  "Error Reading - Truncated file.\n[E1017]")
            << "cut at " << length;
    for (std::size_t i = 0; i < valid.size(); ++i)
        for (unsigned char damage : {0x00, 0x80, 0xFF})
        {
            std::vector<unsigned char> bytes = valid;
            bytes[i] ^= damage == 0 ? 0x01 : damage;
            std::string const message = load(bytes);
            EXPECT_TRUE(message == "(no exception)" || message.find(".\n[E10") != std::string::npos)
                << "byte " << i << ": " << message;
        }
    EXPECT_EQ(Leaf::s_live, liveBefore);
}

TEST_F(DB_FileIOTest, ReportsFilesThatCannotBeOpenedOrCreated)
{
    Leaf leaf;
    EXPECT_EQ(
        FailureOf([&]
                  { DB_FileIO::LoadFile(PathOf("missing.zvp"), &leaf, DB_FileIO::eProjectFile, nullptr); }),
        "missing.zvp is read-only.\n[E1024]");
    EXPECT_EQ(
        FailureOf(
            [&]
            { DB_FileIO::LoadTaggedFile(PathOf("missing.zvd"), &leaf, DB_FileIO::eDrawingFile, nullptr); }),
        "missing.zvd is not a valid Zorvane Studio file.\n[E1021]");
    EXPECT_EQ(
        FailureOf(
            [&]
            { delete DB_FileIO::LoadDynamicFile(PathOf("Global.zvc"), DB_FileIO::eTemplateLibraryFile); }),
        "Global.zvc is not a valid Zorvane Studio file.\n[E1021]");

    PL_FileSpec const unreachable = PathOf("no-folder/new.zvd");
    std::string const cannotSave = "\nUnable to save the file: " + unreachable.GetFilePath().utf8() +
                                   ".\nYou might not have permission to save in this location.[E1264]";
    EXPECT_EQ(FailureOf([&] { DB_FileIO::StoreFile(unreachable, &leaf, DB_FileIO::eProjectFile, nullptr); }),
              cannotSave);
    EXPECT_EQ(FailureOf(
                  [&] {
                      DB_FileIO::StoreTaggedFile(unreachable, &leaf, DB_FileIO::eDrawingFile,
                                                 AS_DopeSheetId(), nullptr, 0);
                  }),
              cannotSave);
    EXPECT_EQ(
        FailureOf([&] { DB_FileIO::StoreDynamicFile(unreachable, &leaf, DB_FileIO::eTemplateLibraryFile); }),
        cannotSave);

    // Bytes that cannot reach the disk are reported, not taken for a saved file.
    PL_FileSpec const full(UT_String("/dev/full"));
    if (QFile::exists(QStringLiteral("/dev/full")))
    {
        EXPECT_EQ(FailureOf(
                      [&] {
                          DB_FileIO::StoreTaggedFile(full, &leaf, DB_FileIO::eDrawingFile, AS_DopeSheetId(),
                                                     nullptr, 0);
                      }),
                  "Unable to write to file");
    }
}

TEST_F(DB_FileIOTest, RefusesBodiesOfTheWrongClass)
{
    OtherLeaf other;
    PL_FileSpec const drawing = PathOf("other.zvd");
    DB_FileIO::StoreTaggedFile(drawing, &other, DB_FileIO::eDrawingFile, AS_DopeSheetId(), nullptr, 0);
    Leaf leaf;
    EXPECT_EQ(FailureOf([&] { DB_FileIO::LoadTaggedFile(drawing, &leaf, DB_FileIO::eDrawingFile, nullptr); }),
              "Unexpected data found while reading other.zvd.\n[E1025]");

    PL_FileSpec const library =
        WriteFile("Local.zvc", Header("36 38 00 03 00 00 00 01 | FE 7F 00 00 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(FailureOf([&] { delete DB_FileIO::LoadDynamicFile(library, DB_FileIO::eTemplateLibraryFile); }),
              "Unexpected data found while reading Local.zvc.\n[E1026]");
}

// Which palette list and scene id each operation offers the object it writes or reads.
TEST_F(DB_FileIOTest, GivesEachOperationItsColourContext)
{
    int placeholder = 0;
    auto* palettes = reinterpret_cast<DB_ColorContext*>(&placeholder);
    PL_FileSpec const path = PathOf("probe.zvd");

    ContextProbe noProject;
    DB_FileIO::StoreFile(path, &noProject, DB_FileIO::eProjectFile, palettes);
    EXPECT_EQ(noProject.scene, -1);

    DB_SceneContext::SetCurrentSceneSource(&SceneSeven);
    ContextProbe stored;
    DB_FileIO::StoreFile(path, &stored, DB_FileIO::eProjectFile, palettes);
    EXPECT_EQ(stored.palettes, palettes);
    EXPECT_EQ(stored.scene, 7);
    EXPECT_FALSE(stored.selfContained);
    ContextProbe loaded;
    DB_FileIO::LoadFile(path, &loaded, DB_FileIO::eProjectFile, palettes);
    EXPECT_EQ(loaded.palettes, palettes);
    EXPECT_EQ(loaded.scene, -1);
    EXPECT_FALSE(loaded.selfContained);

    ContextProbe tagged;
    DB_FileIO::StoreTaggedFile(path, &tagged, DB_FileIO::eDrawingFile, AS_DopeSheetId(9), palettes, 0);
    EXPECT_EQ(tagged.scene, 9);
    ContextProbe withPalettes;
    DB_FileIO::LoadTaggedFile(path, &withPalettes, DB_FileIO::eDrawingFile, palettes);
    EXPECT_EQ(withPalettes.palettes, palettes);
    EXPECT_EQ(withPalettes.scene, 7);
    ContextProbe withoutPalettes;
    DB_FileIO::LoadTaggedFile(path, &withoutPalettes, DB_FileIO::eDrawingFile, nullptr);
    EXPECT_EQ(withoutPalettes.palettes, nullptr);
    EXPECT_EQ(withoutPalettes.scene, -1);

    ContextProbe dynamic;
    DB_FileIO::StoreDynamicFile(path, &dynamic, DB_FileIO::eTemplateLibraryFile);
    EXPECT_EQ(dynamic.palettes, nullptr);
    EXPECT_EQ(dynamic.scene, -1);
}

TEST(DB_FileIO, AcceptsExactlyTheReadableVersions)
{
    std::set<int> accepted;
    for (int v = -5; v < 200; ++v)
        if (DB_FileIO::IsVersionSupported(v))
            accepted.insert(v);
    std::set<int> const expected = {30, 31, 51, 52, 53, 54, 55, 56, 57, 58,
                                    59, 60, 61, 62, 64, 65, 66, 67, 68};
    EXPECT_EQ(accepted, expected);
}

} // namespace db_file_io_test
