#include "BM_Bitmap.h"
#include "BM_System.h"
#include "CM_Color.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_PaletteFileReader.h"
#include "CM_PaletteFileWriter.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "ColorTestSupport.h"
#include "DB_File.h"
#include "DB_FileIO.h"
#include "PL_FileSpec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace cm_palette_file_test
{

using namespace color_test;

namespace
{

CM_Rgba const kRed(255, 0, 0, 255);
CM_Rgba const kBlue(0, 0, 255, 255);
CM_Rgba const kGreen(0, 255, 0, 255);

CM_Rgba ValueOf(CM_Palette const& palette, int index, int style)
{
    auto const* colour = dynamic_cast<CM_Color const*>(palette.GetColorAt(index));
    return colour ? colour->GetColor(palette.GetStyleFromNdx(style)) : CM_Rgba(1, 2, 3, 4);
}

void WriteBytes(QString const& path, std::vector<unsigned char> const& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(reinterpret_cast<char const*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// "Day" with a day and a night style, its colour red by day and blue by night; "Grass" with one green colour.
struct TwoPalettes
{
    TwoPalettes()
    {
        day = list.CreateNewPalette(UT_String("Day"), UT_String("Light"));
        face = AddSolid(*day, "face", kRed, 700);
        night = day->Clone(UT_String("Dark"));
        for (auto it = face->Begin(night); it != face->End(night); ++it)
            it->m_rgba = kBlue;
        day->SetCurrentType(0);
        grass = list.CreateNewPalette(UT_String("Grass"), UT_String("Only"));
        AddSolid(*grass, "blade", kGreen, 701);
    }

    std::list<CM_ColorId_t> Ids() const { return {day->GetId(), grass->GetId()}; }

    CM_PaletteList list;
    CM_Palette* day;
    CM_Palette* grass;
    CM_Color* face;
    CM_StyleId night;
};

class CM_PaletteFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    PL_FileSpec Path(char const* name) const { return PL_FileSpec(UT_String(folder.filePath(name))); }

    QTemporaryDir folder;
};

} // namespace

TEST(CM_PaletteFile, ExtensionAndFilter)
{
    EXPECT_EQ(CM_PaletteFileReader::kFileExtension(), UT_String("zvcp"));
    EXPECT_NE(CM_PaletteFileReader::kFileFilter().ToQString().indexOf("*.zvcp"), -1);
}

TEST(CM_PaletteFile, LayoutIsSignatureVersionThenCountedTypedPalettes)
{
    CM_Palette palette;
    palette.SetId(CM_ColorId_t(0x0102));
    palette.SetName(UT_String("P"));
    palette.AddStyle(0, CM_StyleId(7), UT_String("S"), CM_StyleId(0));
    DB_MemFile memory;
    {
        CPersistentStore out(&memory, true);
        CM_PaletteFileWriter::Write(out, {&palette});
    }
    EXPECT_EQ(ToHex(Bytes(memory)),
              ToHex(Hex("5a 6f 72 76 61 6e 65 50 61 6c 65 74 74 65 46 69 6c 65 00" // signature
                        "36 38 00"                                                 // "68"
                        "01 00 00 00"                                              // one palette
                        "7a 00"                                                    // type 122
                        "02 01 00 00 00 00 00 00"                                  // palette id
                        "01 00 00 00 50 00"                                        // "P"
                        "00"                                                       // not hidden
                        "01 00 00 00"                                              // one style
                        "07 00 00 00 00 00 00 00"                                  // its id
                        "01 00 00 00 53 00"                                        // "S"
                        "00 00 00 00"                                              // current style
                        "00 00 00 00")));                                          // no colour

    memory.Reset();
    CPersistentStore in(&memory, true);
    auto const read = CM_PaletteFileReader::Read(in);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0]->GetId(), CM_ColorId_t(0x0102));
    EXPECT_EQ(read[0]->GetStyleName(0), UT_String("S"));
}

TEST_F(CM_PaletteFileTest, ExportThenImportIntoAFreshListKeepsNamesIdsAndStyles)
{
    TwoPalettes p;
    PL_FileSpec const file = Path("two.zvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, p.Ids(), file).ExportInFile());
    // Only the file: nothing half-written left beside it.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"two.zvcp"});

    CM_PaletteList fresh;
    std::list<CM_ColorId_t> const added = CM_PaletteFileReader(file).ImportInList(&fresh, AS_DopeSheetId(1));
    ASSERT_EQ(added, p.Ids());
    ASSERT_EQ(fresh.GetNumberOfPalettes(), 2);
    CM_Palette const* day = fresh.GetPalette(0u);
    EXPECT_EQ(day->GetName(), UT_String("Day"));
    EXPECT_EQ(day->GetColorAt(0)->GetColorId(), CM_ColorId_t(700));
    EXPECT_EQ(ValueOf(*day, 0, 0), kRed);
    EXPECT_EQ(ValueOf(*day, 0, 1), kBlue);
    EXPECT_EQ(day->GetStyleName(1), UT_String("Dark"));
    EXPECT_EQ(fresh.GetPalette(1u)->GetName(), UT_String("Grass"));
    EXPECT_EQ(ValueOf(*fresh.GetPalette(1u), 0, 0), kGreen);
}

TEST_F(CM_PaletteFileTest, ImportingIntoTheSameListMakesNamesAndIdsUnique)
{
    TwoPalettes p;
    PL_FileSpec const file = Path("two.zvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, p.Ids(), file).ExportInFile());

    std::list<CM_ColorId_t> const added = CM_PaletteFileReader(file).ImportInList(&p.list, AS_DopeSheetId(1));
    ASSERT_EQ(added.size(), 2u);
    ASSERT_EQ(p.list.GetNumberOfPalettes(), 4);
    CM_Palette const* dayCopy = p.list.GetPalette(2u);
    CM_Palette const* grassCopy = p.list.GetPalette(3u);
    EXPECT_EQ(dayCopy->GetName(), UT_String("Day 2"));
    EXPECT_EQ(grassCopy->GetName(), UT_String("Grass 2"));
    EXPECT_EQ(added.front(), dayCopy->GetId());
    EXPECT_NE(dayCopy->GetId(), p.day->GetId());
    EXPECT_NE(dayCopy->GetColorAt(0)->GetColorId(), CM_ColorId_t(700));
    EXPECT_EQ(p.list.GetPaletteForColor(CM_ColorId_t(700)), p.day)
        << "the original still answers for its ids";
    EXPECT_EQ(ValueOf(*dayCopy, 0, 1), kBlue);

    // A third import counts on.
    CM_PaletteFileReader(file).ImportInList(&p.list, AS_DopeSheetId(1));
    EXPECT_EQ(p.list.GetPalette(4u)->GetName(), UT_String("Day 3"));
}

TEST_F(CM_PaletteFileTest, PalettesOfOneFileSharingANameOrIdsStayApart)
{
    // Two palettes of one name, the second a copy holding the first's ids.
    CM_PaletteList source;
    CM_Palette* first = source.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
    CM_Color* base = AddSolid(*first, "base", kRed, 800);
    auto* faded = new CM_CorrectedColor(1.0f, 1.0f, 1.0f, 0.5f, CM_StyleId(0), &source, base->GetColorId());
    base->AddCorrection(0.5f, faded->GetColorId());
    first->AddColor(faded);
    PL_FileSpec const file = Path("twice.zvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(&source, {first->GetId(), first->GetId()}, file).ExportInFile());
    std::vector<unsigned char> bytes = FileBytes(folder.filePath("twice.zvcp"));
    // The same palette twice: the count says 2 and the palette's bytes follow twice.
    std::vector<unsigned char> const header =
        Hex("5a 6f 72 76 61 6e 65 50 61 6c 65 74 74 65 46 69 6c 65 00 36 38 00");
    ASSERT_GT(bytes.size(), header.size() + 4);
    std::vector<unsigned char> const body(bytes.begin() + static_cast<long>(header.size() + 4), bytes.end());
    bytes.resize(header.size());
    for (unsigned char byte : Hex("02 00 00 00"))
        bytes.push_back(byte);
    bytes.insert(bytes.end(), body.begin(), body.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    WriteBytes(folder.filePath("twice.zvcp"), bytes);

    CM_PaletteList target;
    target.CreateNewPalette(UT_String("Skin"), UT_String("Day"));
    CM_PaletteFileReader(file).ImportInList(&target, AS_DopeSheetId());
    ASSERT_EQ(target.GetNumberOfPalettes(), 3);
    CM_Palette const* one = target.GetPalette(1u);
    CM_Palette const* two = target.GetPalette(2u);
    EXPECT_EQ(one->GetName(), UT_String("Skin 2"));
    EXPECT_EQ(two->GetName(), UT_String("Skin 3"));
    EXPECT_NE(one->GetId(), two->GetId());
    EXPECT_EQ(one->GetColorAt(0)->GetColorId(), CM_ColorId_t(800));
    CM_ColorId_t const renamed = two->GetColorAt(0)->GetColorId();
    EXPECT_NE(renamed, CM_ColorId_t(800));
    EXPECT_EQ(target.GetPaletteForColor(renamed), two);

    // The second palette's corrected colour follows its renamed original, and the original's table follows
    // the corrected colour.
    auto const* correction = dynamic_cast<CM_CorrectedColor const*>(two->GetColorAt(1));
    ASSERT_NE(correction, nullptr);
    EXPECT_EQ(correction->GetOriginalColorId(), renamed);
    bool found = false;
    CM_StyleId style(0);
    EXPECT_EQ(correction->GetOriginalColor(found, style), two->GetColorAt(0));
    CM_ColorId_t registered(0);
    ASSERT_TRUE(dynamic_cast<CM_Color const*>(two->GetColorAt(0))->FindCorrection(0.5f, registered));
    EXPECT_EQ(registered, correction->GetColorId());
    EXPECT_NE(registered, one->GetColorAt(1)->GetColorId());
}

TEST_F(CM_PaletteFileTest, DamagedFilesRaiseTheSystemsErrorAndLeaveTheListAlone)
{
    TwoPalettes p;
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, p.Ids(), Path("good.zvcp")).ExportInFile());
    std::vector<unsigned char> const good = FileBytes(folder.filePath("good.zvcp"));
    std::vector<unsigned char> const header = Hex("5a 6f 72 76 61 6e 65 50 61 6c 65 74 74 65 46 69 6c 65 00");

    auto withHeader = [&](char const* version, char const* rest)
    {
        std::vector<unsigned char> bytes = header;
        for (char const* c = version; *c; ++c)
            bytes.push_back(static_cast<unsigned char>(*c));
        bytes.push_back(0);
        std::vector<unsigned char> const tail = Hex(rest);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    std::vector<unsigned char> withColour = withHeader("68", "01 00 00 00");
    std::vector<unsigned char> const colour = StoreTyped(*p.face);
    withColour.insert(withColour.end(), colour.begin(), colour.end());
    std::vector<unsigned char> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));

    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        char const* code;
    };
    std::vector<Case> const cases = {
        {"empty", {}, "[E1021]"},
        {"another signature", Hex("5a 6f 72 76 61 6e 65 00 36 38 00 00 00 00 00"), "[E1021]"},
        {"a stored file", Hex("5a 6f 72 76 61 6e 65 54 65 63 68 6e 6f 6c 6f 67 69 65 73 49 6e 63 20 00"),
         "[E1021]"},
        {"signature without end", std::vector<unsigned char>(200, 'Z'), "[E1021]"},
        {"version 63", withHeader("63", "00 00 00 00"), "[E1023]"},
        {"version text not a number", withHeader("abc", "00 00 00 00"), "[E1023]"},
        {"huge count", withHeader("68", "ff ff ff ff 7a 00"), "[E1017]"},
        {"count beyond the palettes", withHeader("68", "03 00 00 00 7a 00 00"), "[E1017]"},
        {"a colour where a palette goes", withColour, "[E1026]"},
        {"unknown type", withHeader("68", "01 00 00 00 39 30 00 00 00 00 00 00 00 00 00 00"), "[E1026]"},
        {"cut in the middle", truncated, "[E1017]"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(folder.filePath("bad.zvcp"), c.bytes);
        int const before = p.list.GetNumberOfPalettes();
        std::string const failure = FailureOf(
            [&] { CM_PaletteFileReader(Path("bad.zvcp")).ImportInList(&p.list, AS_DopeSheetId()); });
        EXPECT_NE(failure.find(c.code), std::string::npos) << failure;
        EXPECT_EQ(p.list.GetNumberOfPalettes(), before);
    }

    // A file that is not there.
    EXPECT_EQ(FailureOf([&] { CM_PaletteFileReader(Path("missing.zvcp")).ReadPalettes(&p.list); }),
              "missing.zvcp is not a valid Zorvane Studio file.\n[E1021]");
}

TEST_F(CM_PaletteFileTest, ExportFailsWithoutPalettesOrAPlaceToWrite)
{
    TwoPalettes p;
    EXPECT_FALSE(CM_PaletteFileWriter(&p.list, {CM_ColorId_t(4242)}, Path("none.zvcp")).ExportInFile());
    EXPECT_FALSE(CM_PaletteFileWriter(&p.list, {}, Path("none.zvcp")).ExportInFile());
    EXPECT_FALSE(CM_PaletteFileWriter(nullptr, p.Ids(), Path("none.zvcp")).ExportInFile());
    EXPECT_FALSE(QFile::exists(folder.filePath("none.zvcp")));
    EXPECT_FALSE(CM_PaletteFileWriter(&p.list, p.Ids(), Path("no/such/folder/x.zvcp")).ExportInFile());

    // Replacing a file: the new content, and nothing else left in the folder.
    WriteBytes(folder.filePath("old.zvcp"), Hex("01 02 03"));
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, {p.grass->GetId()}, Path("old.zvcp")).ExportInFile());
    CM_PaletteList fresh;
    CM_PaletteFileReader(Path("old.zvcp")).ImportInList(&fresh, AS_DopeSheetId());
    ASSERT_EQ(fresh.GetNumberOfPalettes(), 1);
    EXPECT_EQ(fresh.GetPalette(0u)->GetName(), UT_String("Grass"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"old.zvcp"});
}

TEST_F(CM_PaletteFileTest, ImportedTexturesBelongToTheList)
{
    BM_System::InstallDefault();
    ASSERT_TRUE(BM_System::GetInstance()->Initialize());
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());

    // A palette whose texture image sits in a "Textures" folder beside it, as in a project.
    CM_PaletteList source;
    CM_Palette* palette = source.CreateNewPalette(UT_String("Wood"), UT_String("Day"));
    palette->AddColor(new CM_Texture(palette->GetCurrentStyleId(), UT_String("grain"),
                                     PL_FileSpec(UT_String(ZVS_TEST_DATA_DIR "/rgb-3x2.png")), true));
    PL_FileSpec const file = Path("wood.zvcp");
    {
        DB_File out;
        ASSERT_TRUE(out.CreateForOutput(file));
        CPersistentStore store(&out, false);
        CM_PaletteFileWriter::Write(store, {palette});
        out.Flush();
    }
    QStringList const images = QDir(folder.filePath("Textures")).entryList(QDir::Files);
    ASSERT_EQ(images.size(), 1);

    // The project already has an image of that name; the import must not take its place.
    QDir().mkpath(project.filePath("Textures"));
    std::vector<unsigned char> const theirs = Hex("0a 0b 0c");
    WriteBytes(project.filePath("Textures/" + images[0]), theirs);

    CM_PaletteList list;
    CM_PaletteFileReader(file).ImportInList(&list, AS_DopeSheetId());
    ASSERT_EQ(list.GetNumberOfPalettes(), 1);
    auto const* texture = dynamic_cast<CM_Texture const*>(list.GetPalette(0u)->GetColorAt(0));
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->GetBitmap(list.GetPalette(0u)->GetCurrentStyleId()), nullptr);
    EXPECT_EQ(texture->GetBitmap(list.GetPalette(0u)->GetCurrentStyleId())->GetWidth(), 3u);

    DB_FileIO::StoreFile(PL_FileSpec(UT_String(project.filePath("project.zvp"))), &list,
                         DB_FileIO::eProjectFile, nullptr);
    EXPECT_EQ(FileBytes(project.filePath("Textures/" + images[0])), theirs);
    QStringList const written = QDir(project.filePath("Textures")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 2);
    QString const ours = written[0] == images[0] ? written[1] : written[0];
    EXPECT_EQ(FileBytes(project.filePath("Textures/" + ours)), FileBytes(ZVS_TEST_DATA_DIR "/rgb-3x2.png"));
}

} // namespace cm_palette_file_test
