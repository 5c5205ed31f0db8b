// A library template copied into a project whose palettes lack the template's colours: the drawings find
// their fill colours in the project, and the colours come and go with the drop's one undo step.
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_PaletteListCmd.h"
#include "CommandTestProject.h"
#include "DD_DragObject.h"
#include "DD_DragUtilCmd.h"
#include "DD_DrawingDragAdapter.h"
#include "DD_DropMode.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "PL_FileSpec.h"
#include "TB_NodeRegistry.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Command.h"
#include "UT_UndoRedoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace template_copy_colours_test
{
namespace
{
using command_test_project::TestProject;

CM_ColorId_t const kOrangeId(7700);
CM_Rgba const kOrange(230, 120, 20, 255);

std::vector<DopeSheetLevelId> LiveLevels(CDopeSheetObj const& scene)
{
    std::vector<DopeSheetLevelId> ids;
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (elem.GetLevel() && !elem.IsDeleted())
            ids.push_back(elem.GetLevel()->GetLevelId());
    return ids;
}

AS_DrawingLevelObj* LevelNamed(CDopeSheetObj& scene, UT_String const& name)
{
    for (CDopeSheetObj::LevelListElem const& elem : scene.GetLevelList())
        if (auto* level = dynamic_cast<AS_DrawingLevelObj*>(elem.GetLevel()); level && !elem.IsDeleted())
            if (level->GetLevelName() == name)
                return level;
    return nullptr;
}

// The colour id of the first filled region of the drawing exposed at frame 0.
std::optional<CM_ColorId_t> FillOf(AS_DrawingLevelObj& level)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(0);
    auto* vector = drawing ? dynamic_cast<GR_VectorDrawingObj*>(drawing->GetDrawingObj()) : nullptr;
    if (!vector)
        return std::nullopt;
    for (GR_Layer const* layer : vector->GetLayers())
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
            if (GR_Color const* fill = stroke->GetColor(GR_StrokeData::SecondSide))
                return fill->GetColorID();
    return std::nullopt;
}

// The value the palettes give the id in the scene; none when they lack it.
std::optional<CM_Rgba> ValueIn(CM_PaletteList const& palettes, CDopeSheetObj const& scene, CM_ColorId_t id)
{
    if (!palettes.GetPaletteForColor(id))
        return std::nullopt;
    CM_StylizedColor const found = palettes.GetColor(scene.GetDopeSheetId(), id);
    auto const* colour = dynamic_cast<CM_Color const*>(found.GetColor());
    if (!colour)
        return std::nullopt;
    return colour->GetColor(found.GetStyle());
}

class TemplateCopyColoursTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The artist's project: an orange ball in a palette of its own.
        CM_PaletteList& palettes = *m_t.project->GetMainPaletteList();
        CM_Palette* ball = palettes.CreateNewPalette(UT_String("Ball Colours"), UT_String("Day"));
        CM_StyleId const day = ball->GetStyleFromNdx(0);
        auto* orange =
            new CM_Color(day, UT_String("orange"), CM_Color::eSolidColor, kOrangeId.AsInt64(), true);
        orange->AddColorMarker(day, CM_GradientData(0.0, kOrange));
        ball->AddColor(orange);
        m_paletteId = ball->GetId();

        AS_VectorGraphicLevelObj* source = m_t.AddVector("Ball");
        m_t.Draw(*source, 0, 2);
        auto* drawing = dynamic_cast<GR_VectorDrawingObj*>(source->GetDrawing(0)->GetDrawingObj());
        ASSERT_NE(drawing, nullptr);
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(drawing);
        access.BeginOperations(GR_DrawingAccess::eNormalFill);
        auto* square = new GR_StrokeData();
        for (GR_Point2d const& p :
             {GR_Point2d(0, 0), GR_Point2d(40, 0), GR_Point2d(40, 40), GR_Point2d(0, 0)})
            square->GetPath().Append(p, true);
        square->SetColor(GR_StrokeData::SecondSide, GR_Color::CreateWith(kOrangeId));
        std::vector<GR_StrokeData*> records{square};
        access.CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        access.EndOperations(true);

        // Written to the library by the product's writer, and read back as the library pane reads it.
        PL_FileSpec const file(UT_String((m_t.Folder("Library").utf8() + "/Ball.zvt").c_str()));
        {
            DD_DrawingDragAdapter drag(*m_t.scene, *source);
            TB_ZorvaneTemplate written(nullptr, UT_String("Ball.zvt"), drag);
            ASSERT_TRUE(written.SaveTemplateToDisk(file));
        }
        m_template = std::make_unique<TB_ZorvaneTemplate>(nullptr, UT_String("Ball.zvt"), file);
        ASSERT_TRUE(TB_NodeRegistry::GetCurrent()->InsertTemplateNode(m_template.get()));

        // The project the template goes into has never had those colours.
        m_t.scene->DeleteLevel(source->GetLevelId(), true);
        delete palettes.TakePalette(m_paletteId);
        ASSERT_EQ(palettes.GetPaletteForColor(kOrangeId), nullptr);
        m_paletteCount = palettes.GetNumberOfPalettes();
    }
    void TearDown() override { TB_NodeRegistry::GetCurrent()->RemoveTemplateNode(m_template->GetId()); }

    // The template dragged from the library onto the scene as a new level, as the library pane offers it: a
    // copy with the default options (which do not ask for colours to be updated). The drop's command goes to
    // the project's undo manager as the receivers record it.
    AS_DrawingLevelObj* Drop(DD_DropMode mode)
    {
        std::vector<DopeSheetLevelId> const before = LiveLevels(*m_t.scene);
        std::unique_ptr<DD_DragObject> drag(m_template->ConvertToDragObject());
        EXPECT_NE(drag, nullptr);
        if (!drag)
            return nullptr;
        unsigned int columns = 0;
        unsigned int frames = 0;
        bool accepted = false;
        bool noCommand = true;
        UT_Command* command = DD_DragUtilCmd::DropObjectToDopeSheet(
            *drag, nullptr, nullptr, mode, m_t.project.get(), *m_t.scene, *m_t.scene->GetSPCompositionOrder(),
            AS_COVisIdx(AS_COVisIdx::eAllGroup, 0), 0, true, false, false, true, columns, frames, accepted,
            noCommand);
        EXPECT_TRUE(accepted);
        EXPECT_NE(command, nullptr);
        if (command)
            m_t.Undo().AddUndo(std::unique_ptr<UT_Command>(command), UT_String("Copy"));
        for (DopeSheetLevelId const& id : LiveLevels(*m_t.scene))
            if (std::find(before.begin(), before.end(), id) == before.end())
                return dynamic_cast<AS_DrawingLevelObj*>(m_t.scene->GetLevelPtr(id));
        return nullptr;
    }

    CM_PaletteList& Palettes() const { return *m_t.project->GetMainPaletteList(); }

    TestProject m_t;
    CM_ColorId_t m_paletteId;
    int m_paletteCount = 0;
    std::unique_ptr<TB_ZorvaneTemplate> m_template;
};
} // namespace

TEST_F(TemplateCopyColoursTest, ACopyBringsItsFillColourAndOneUndoTakesLevelAndColourAway)
{
    DD_DropMode copy;
    copy.m_copy = true;
    ASSERT_FALSE(copy.m_updateColors);
    AS_DrawingLevelObj* level = Drop(copy);
    ASSERT_NE(level, nullptr);
    UT_String const name = level->GetLevelName();
    ASSERT_EQ(FillOf(*level), kOrangeId);
    EXPECT_EQ(ValueIn(Palettes(), *m_t.scene, kOrangeId), kOrange)
        << "the ball is drawn orange, not unfilled";
    CM_Palette const* holder = Palettes().GetPaletteForColor(kOrangeId);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetName(), UT_String("Ball Colours")) << "the template's palette joins the project";
    ASSERT_EQ(m_t.Undo().GetUndoCount(), 1u) << "the colours are part of the drop's step";

    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(LevelNamed(*m_t.scene, name), nullptr);
    EXPECT_EQ(Palettes().GetPaletteForColor(kOrangeId), nullptr);
    EXPECT_EQ(Palettes().GetNumberOfPalettes(), m_paletteCount) << "the palette made for them went too";

    ASSERT_TRUE(m_t.Undo().Redo());
    level = LevelNamed(*m_t.scene, name);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(FillOf(*level), kOrangeId);
    EXPECT_EQ(ValueIn(Palettes(), *m_t.scene, kOrangeId), kOrange);
}

TEST_F(TemplateCopyColoursTest, ColoursTheProjectHasAreLeftAloneAndTheDropIsItsOwnCommand)
{
    // The project made the palette again under the same ids, in another shade: the project's own wins.
    CM_Palette* ball = Palettes().CreateNewPalette(UT_String("Ball Colours"), UT_String("Day"));
    CM_StyleId const day = ball->GetStyleFromNdx(0);
    CM_Rgba const red(200, 0, 0, 255);
    auto* own = new CM_Color(day, UT_String("orange"), CM_Color::eSolidColor, kOrangeId.AsInt64(), true);
    own->AddColorMarker(day, CM_GradientData(0.0, red));
    ball->AddColor(own);
    int const palettes = Palettes().GetNumberOfPalettes();

    DD_DropMode copy;
    copy.m_copy = true;
    AS_DrawingLevelObj* level = Drop(copy);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(ValueIn(Palettes(), *m_t.scene, kOrangeId), red);
    EXPECT_EQ(Palettes().GetNumberOfPalettes(), palettes);
    ASSERT_TRUE(m_t.Undo().Undo());
    EXPECT_EQ(ValueIn(Palettes(), *m_t.scene, kOrangeId), red) << "undo takes only what the drop brought";
}
} // namespace template_copy_colours_test
