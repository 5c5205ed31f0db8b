// The fonts of drawing texts are stored in the project by name and mapped to this machine's fonts on opening.

#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "FontManager.h"
#include "GR_TextLayer.h"
#include "GR_TextNode.h"
#include "GR_VectorDrawingObj.h"
#include "SceneTestSupport.h"
#include "UT_NodePosition.h"

#include <QFile>

#include <gtest/gtest.h>

namespace font_table_test
{

using namespace scene_test;

TEST(FontTableTest, AStoredFontIndexIsMappedToTheMachinesIndexOfItsName)
{
    SceneFixture fixture;
    FontManager::FontList const* fonts = nullptr;
    FontManager::getAvailableFonts(fonts);
    if (!fonts || fonts->size() < 8)
        GTEST_SKIP() << "fewer than eight fonts on this machine";
    UT_String const folder = fixture.Folder("Project");
    PL_FileSpec projectFile;
    {
        auto project = NewProject();
        AS_VectorGraphicLevelObj* level = AddVectorLevel(*project->GetCurrentDopeSheet(), "Walk");
        auto* drawing = new GR_VectorDrawingObj();
        auto* layer = new GR_TextLayer();
        layer->setFont(7);
        layer->insertCharacter('a');
        UT_NodePosition position;
        position.Append(0);
        position.Append(0);
        ASSERT_TRUE(drawing->InsertTextNodeAt(position, *new GR_TextNode(layer)));
        level->GetDrawing(level->CreateDrawing())->SetDrawingObj(drawing);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(folder), project.get()));
        projectFile = CDatabaseManager::GetProjectFilePath(PL_FileSpec(folder), project.get());
    }

    // The file says font 7 is the font that this machine lists at position 2: its table (the end of the file)
    // is replaced by one entry naming that font.
    QFile file(projectFile.GetFilePath().ToQString());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    UT_String const stored = (*fonts)[7].first;
    UT_String const wanted = (*fonts)[2].first;
    bytes.chop(static_cast<int>(4 + 4 + 4 + 2 * stored.size()));
    auto append = [&bytes](std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    append(1);
    append(7);
    append(static_cast<std::uint32_t>(wanted.size()));
    for (UT_Char unit : wanted)
    {
        bytes.append(static_cast<char>(unit & 0xFF));
        bytes.append(static_cast<char>(unit >> 8));
    }
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    auto opened = std::make_unique<CAnimationSetObj>();
    opened->SetRootDirectory(PL_FileSpec(folder));
    ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(projectFile, opened.get()));
    auto* level = static_cast<AS_DrawingLevelObj*>(
        opened->GetDopeSheetOrder().front()->GetLevelList().front().GetLevel());
    auto* drawing =
        dynamic_cast<GR_VectorDrawingObj*>(level->GetCommon()->BeginDrawing()->second.GetLoadedDrawingObj());
    ASSERT_NE(drawing, nullptr) << "a drawing whose fonts were rewritten is read at opening";
    std::set<unsigned int> used;
    GetUsedFonts(drawing, used);
    EXPECT_EQ(used, std::set<unsigned int>{2});
    EXPECT_TRUE(drawing->IsDrawingModified());
}

} // namespace font_table_test
