#include "CUI_ImportPaletteCommand.h"
#include "CM_Palette.h"
#include "CM_PaletteFileWriter.h"
#include "CUI_RemovePaletteCommand.h"
#include "ColorCmdTestSupport.h"
#include "DB_Exception.h"
#include "UT_ComplexCommand.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace cui_import_palette_command_test
{

using namespace color_cmd_test;

namespace
{

class CUI_ImportPaletteCommandTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    PL_FileSpec Path(char const* name) const { return PL_FileSpec(UT_String(folder.filePath(name))); }

    QTemporaryDir folder;
};

} // namespace

TEST_F(CUI_ImportPaletteCommandTest, ImportedPalettesGetUniqueNamesAndUndoRemovesThem)
{
    Project p;
    PL_FileSpec const file = Path("both.zvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, {p.skin->GetId(), p.plants->GetId()}, file).ExportInFile());
    std::string const before = Describe(p.list);

    // As the palette panel does: execute at once, record the inverse.
    CUI_ImportPaletteCommand import(&p.list, p.skin->GetId(), kSceneA, file);
    p.recorder.kinds.clear();
    UT_Command* inverse = import.Execute();
    ASSERT_NE(inverse, nullptr);
    EXPECT_EQ(p.recorder.kinds, (std::vector<int>{8, 8}));
    ASSERT_EQ(p.list.GetNumberOfPalettes(), 4);
    EXPECT_EQ(p.list.GetPalette(2u)->GetName(), UT_String("Skin 2"));
    EXPECT_EQ(p.list.GetPalette(3u)->GetName(), UT_String("Plants 2"));
    EXPECT_EQ(p.recorder.data.back().m_paletteId, p.list.GetPalette(3u)->GetId());
    std::string const imported = Describe(p.list);

    UT_UndoRedoManager manager;
    manager.AddUndo(inverse, UT_String("Import Palette"));
    p.recorder.kinds.clear();
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(Describe(p.list), before);
    EXPECT_EQ(p.recorder.kinds, (std::vector<int>{9, 10, 9, 10}));
    ASSERT_TRUE(manager.Redo());
    EXPECT_EQ(Describe(p.list), imported) << "the same palettes, in the same order";
    ASSERT_TRUE(manager.Undo());
    EXPECT_EQ(Describe(p.list), before);
}

TEST_F(CUI_ImportPaletteCommandTest, OnePaletteIsUndoneByOneRemoval)
{
    Project p;
    PL_FileSpec const file = Path("one.zvcp");
    ASSERT_TRUE(CM_PaletteFileWriter(&p.list, {p.plants->GetId()}, file).ExportInFile());
    CM_PaletteList other;
    std::unique_ptr<UT_Command> inverse(
        CUI_ImportPaletteCommand(&other, CM_ColorId_t(0), kSceneA, file).Execute());
    auto const* removal = dynamic_cast<CUI_RemovePaletteCommand const*>(inverse.get());
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->GetPaletteId(), p.plants->GetId()) << "no clash, the id is kept";
    EXPECT_FALSE(removal->IsStyleOnly());
    EXPECT_EQ(other.GetPalette(0u)->GetName(), UT_String("Plants"));
}

TEST_F(CUI_ImportPaletteCommandTest, NothingImportedGivesNoInverseAndDamageRaises)
{
    Project p;
    std::string const before = Describe(p.list);
    struct Case
    {
        char const* what;
        QByteArray bytes;
        bool raises;
    };
    Case const cases[] = {
        {"no palette in the file",
         QByteArray("ZorvanePaletteFile\0"
                    "68\0\0\0\0\0",
                    26),
         false},
        {"damaged",
         QByteArray("ZorvanePaletteFile\0"
                    "68\0\5\0\0\0",
                    26),
         true},
        {"not a palette file", QByteArray("hello"), true},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        QFile file(folder.filePath("case.zvcp"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        p.recorder.kinds.clear();
        CUI_ImportPaletteCommand import(&p.list, p.skin->GetId(), kSceneA, Path("case.zvcp"));
        if (c.raises)
            EXPECT_THROW(import.Execute(), DB_Exception);
        else
            EXPECT_EQ(import.Execute(), nullptr);
        EXPECT_EQ(Describe(p.list), before);
        EXPECT_TRUE(p.recorder.kinds.empty());
    }
    EXPECT_EQ(CUI_ImportPaletteCommand(nullptr, CM_ColorId_t(0), kSceneA, Path("case.zvcp")).Execute(),
              nullptr);
}

} // namespace cui_import_palette_command_test
