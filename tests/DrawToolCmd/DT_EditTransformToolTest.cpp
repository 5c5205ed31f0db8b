// The edit-texture tool on regions painted with the paint tool: the handles a texture, a linear or radial
// gradient and a plain colour show, handle drags as one "Edit Transform Tool" step each, and the placement
// through the clipboard, whose payload from another program is refused when it is damaged or degenerate.

#include "DT_EditTransformTool.h"
#include "BM_PixelMap.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_CmdUI.h"
#include "UT_UndoRedoManager.h"
#include "VS_PickingCanvas.h"

#include <QClipboard>
#include <QGuiApplication>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include <vector>

namespace dt_edit_transform_tool_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;
using Id = DT_TransformManipulator::Id;

namespace
{
GR_Point2d M(double x, double y)
{
    return GR_Point2d(x, 600.0 - y);
}

GR_StrokeData* Rectangle(double left, double top, double right, double bottom)
{
    auto* const data = new GR_StrokeData();
    GR_BezierPath2d path;
    for (GR_Point2d const& p : {M(left, top), M(right, top), M(right, bottom), M(left, bottom), M(left, top)})
        path.Append(p, true);
    data->SetPath(path);
    data->SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
    return data;
}

GR_Matrix2x3 RegionMatrix(GR_VectorDrawingObj const& drawing)
{
    for (GR_Layer* const layer : drawing.GetLayers())
        for (auto it = layer->GetComponentBegin(); it != layer->GetComponentEnd(); it.Increment())
            for (UT_SharedPtr<GR_Contour> const& inside : it->GetInsideContours())
                if (inside->GetInsideColor())
                    return inside->GetInsideColor()->GetMatrix();
    return GR_Matrix2x3();
}
} // namespace

class EditTransformToolTest : public DrawToolTest
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        view.picking = &picking;
        tools->SetDrawingView(&view);
        CM_PaletteList* const palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        palette = palettes->GetPalette(0u);
        view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
        drawing = MakeDrawing(0);
        GR_DrawingAccess* const access = tools->GetVectorToolContext()->GetCurrentDrawingAccess();
        std::vector<GR_StrokeData*> records{Rectangle(100, 100, 300, 300)};
        access->BeginOperations(GR_DrawingAccess::eNormalFill);
        access->CreateLayerAbove(records, GR_Layer::eBrushLayer, nullptr);
        access->EndOperations(true);
        for (GR_StrokeData* const data : records)
            delete data;
    }

    void TearDown() override
    {
        // The clipboard is the process's: what a test copied must not reach the next one.
        QGuiApplication::clipboard()->clear();
        view.picking = nullptr;
        DrawToolTest::TearDown();
    }

    // Paints the square with the colour (its fill placed by the region's box) and selects the tool on it.
    DT_EditTransformTool& PaintAndPick(CM_ColorId_t const& colour)
    {
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(colour);
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->OnPaintTool();
        Down(200, 200);
        Up(200, 200);
        tools->OnEditTextureTool();
        EXPECT_EQ(tools->GetDrawingToolID(), Manager::eEditTextureTool);
        auto* const tool = dynamic_cast<DT_EditTransformTool*>(tools->GetDrawingTool());
        Down(200, 200);
        Up(200, 200);
        return *tool;
    }

    CM_ColorId_t AddColour(CM_ColorType type)
    {
        auto* const colour = new CM_Color(CM_StyleId(0), UT_String("c"), type, 0, false);
        palette->AddColor(colour);
        return colour->GetColorId();
    }

    CM_ColorId_t AddTexture()
    {
        auto* const pixels = new BM_PixelMap<BM_PixelRgba32>(8, 8);
        for (unsigned int y = 0; y < 8; ++y)
            for (unsigned int x = 0; x < 8; ++x)
                pixels->SetPixelAt(x, y, BM_PixelRgba32{30, 160, 60, 255});
        auto* const texture = new CM_Texture(palette->GetCurrentStyleId(), UT_String("Grass"), pixels, true);
        palette->AddColor(texture);
        return texture->GetColorId();
    }

    // The handles the shown manipulator answers for at their own positions.
    int HandleCount(DT_EditTransformTool const& tool)
    {
        DT_TransformManipulator const* const shown = tool.GetShownManipulator();
        if (!shown)
            return 0;
        int count = 0;
        for (int id = 1; id <= 7; ++id)
        {
            GR_Point2d position;
            if (auto const* const texture = dynamic_cast<DT_TextureManipulator const*>(shown))
                position = texture->HandlePosition(Id(id), view.ops);
            else if (auto const* const linear = dynamic_cast<DT_LinearGradientManipulator const*>(shown))
            {
                if (id > 3)
                    continue;
                position = linear->HandlePosition(Id(id), view.ops);
            }
            UT_Point device;
            view.ops.ModelToDevice(position, device);
            count += shown->IsOverManipulator(device, view.ops) == Id(id) ? 1 : 0;
        }
        return count;
    }

    UT_Point Device(GR_Point2d const& model)
    {
        UT_Point device;
        view.ops.ModelToDevice(model, device);
        return device;
    }

    VS_PickingCanvas picking{800, 600, false};
    CM_Palette* palette = nullptr;
    GR_VectorDrawingObj* drawing = nullptr;
};

TEST_F(EditTransformToolTest, ATextureShowsSevenHandlesALinearGradientThreeAPlainColourNone)
{
    ASSERT_NE(drawing, nullptr);
    DT_EditTransformTool& plain = PaintAndPick(palette->GetColorAt(0)->GetColorId());
    EXPECT_FALSE(plain.SelectionExist());
    EXPECT_EQ(HandleCount(plain), 0);
    EXPECT_EQ(plain.GetCursor(UT_Point(200, 200)), RM_CursorManagerInterface::eSelect);
    // Copy is the texture mapping's; there is nothing to cut.
    EXPECT_TRUE(plain.IsSupportingFeature(CDrawTool::Feature(4)));
    EXPECT_TRUE(plain.IsSupportingFeature(CDrawTool::Feature(8)));
    EXPECT_FALSE(plain.IsSupportingFeature(CDrawTool::Feature(1)));

    DT_EditTransformTool& texture = PaintAndPick(AddTexture());
    ASSERT_TRUE(texture.SelectionExist());
    EXPECT_NE(dynamic_cast<DT_TextureManipulator const*>(texture.GetShownManipulator()), nullptr);
    EXPECT_EQ(dynamic_cast<DT_RadialGradientManipulator const*>(texture.GetShownManipulator()), nullptr);
    EXPECT_EQ(HandleCount(texture), 7);
    GUT_CmdUI copy;
    tools->updateCopy(&copy);
    EXPECT_TRUE(copy.m_enabled);
    EXPECT_EQ(copy.m_text.ToQString(), QStringLiteral("&Copy Texture mapping"));
    GUT_CmdUI cut;
    tools->updateCut(&cut);
    EXPECT_FALSE(cut.m_enabled);

    DT_EditTransformTool& linear = PaintAndPick(AddColour(eLinearGradient));
    EXPECT_NE(dynamic_cast<DT_LinearGradientManipulator const*>(linear.GetShownManipulator()), nullptr);
    EXPECT_EQ(HandleCount(linear), 3);

    DT_EditTransformTool& radial = PaintAndPick(AddColour(eRadialGradient));
    EXPECT_NE(dynamic_cast<DT_RadialGradientManipulator const*>(radial.GetShownManipulator()), nullptr);
    EXPECT_EQ(HandleCount(radial), 7);

    // A press on empty canvas takes the handles away; Escape too.
    Down(500, 500);
    Up(500, 500);
    EXPECT_FALSE(radial.SelectionExist());
}

TEST_F(EditTransformToolTest, DraggingAHandleIsOneStepAndAReleaseInPlaceRecordsNothing)
{
    ASSERT_NE(drawing, nullptr);
    DT_EditTransformTool& tool = PaintAndPick(AddTexture());
    ASSERT_TRUE(tool.SelectionExist());
    GR_Matrix2x3 const before = RegionMatrix(*drawing);
    ASSERT_EQ(tool.GetShownManipulator()->GetMatrix(), before);
    std::size_t const steps = Undo().GetUndoCount();

    UT_Point const origin = Device(tool.GetShownManipulator()->Map(0, 0));
    EXPECT_EQ(tool.GetCursor(origin), RM_CursorManagerInterface::eDrag);
    Down(origin.x, origin.y);
    Up(origin.x + 1, origin.y);
    EXPECT_EQ(Undo().GetUndoCount(), steps);

    Down(origin.x, origin.y);
    Move({UT_Point(origin.x + 20, origin.y - 10)});
    Up(origin.x + 30, origin.y - 10);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Edit Transform Tool"));
    GR_Matrix2x3 const moved = RegionMatrix(*drawing);
    EXPECT_NEAR(moved.tx - before.tx, 30.0, 1e-9);
    EXPECT_NEAR(moved.ty - before.ty, 10.0, 1e-9);
    EXPECT_EQ(moved.m00, before.m00);
    EXPECT_EQ(tool.GetShownManipulator()->GetMatrix(), moved);

    // A second drag on the region the first one rebuilt.
    UT_Point const corner = Device(tool.GetShownManipulator()->Map(1, 1));
    Down(corner.x, corner.y);
    Move({UT_Point(corner.x + 10, corner.y)});
    Up(corner.x + 10, corner.y);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 2);
    EXPECT_NE(RegionMatrix(*drawing), moved);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(RegionMatrix(*drawing), before);
}

TEST_F(EditTransformToolTest, DraggingALinearGradientsEndKeepsItsFrameSquare)
{
    ASSERT_NE(drawing, nullptr);
    DT_EditTransformTool& tool = PaintAndPick(AddColour(eLinearGradient));
    ASSERT_TRUE(tool.SelectionExist());
    GR_Matrix2x3 const before = RegionMatrix(*drawing);
    UT_Point const end = Device(tool.GetShownManipulator()->Map(1, 0));
    Down(end.x, end.y);
    Move({UT_Point(end.x - 10, end.y - 30)});
    Up(end.x - 10, end.y - 30);
    GR_Matrix2x3 const m = RegionMatrix(*drawing);
    EXPECT_DOUBLE_EQ(m.m10, -m.m01);
    EXPECT_DOUBLE_EQ(m.m11, m.m00);
    EXPECT_NE(m.GetXAxis().GetLength(), before.GetXAxis().GetLength());

    // With Shift the rotate handle turns the axis in steps of 15 degrees about the gradient's middle.
    auto const* const linear = dynamic_cast<DT_LinearGradientManipulator const*>(tool.GetShownManipulator());
    ASSERT_NE(linear, nullptr);
    GR_Point2d const pivot = linear->Map(0.5, 0);
    GR_Point2d const handle = linear->HandlePosition(DT_TransformManipulator::eRotate, view.ops);
    double const start = (handle - pivot).GetRadian();
    GR_Vector2d const turned = (handle - pivot).GetRotatedVector(50.0 * std::numbers::pi / 180.0);
    keys.modifiers = Qt::ShiftModifier;
    UT_Point const from = Device(handle);
    UT_Point const to = Device(pivot + turned);
    Down(from.x, from.y);
    Move({to});
    Up(to.x, to.y);
    keys.modifiers = Qt::NoModifier;
    GR_Matrix2x3 const r = RegionMatrix(*drawing);
    double const angle = r.GetXAxis().GetRadian() - m.GetXAxis().GetRadian();
    EXPECT_NEAR(angle, 45.0 * std::numbers::pi / 180.0, 1e-9) << start;
}

TEST_F(EditTransformToolTest, ThePlacementGoesThroughTheClipboardAndADamagedOneIsRefused)
{
    ASSERT_NE(drawing, nullptr);
    DT_EditTransformTool& tool = PaintAndPick(AddTexture());
    ASSERT_TRUE(tool.SelectionExist());
    GR_Matrix2x3 const shown = tool.GetShownManipulator()->GetMatrix();

    // The payload: the tag, present, the six numbers.
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        tool.SerializeToStore(store);
    }
    std::vector<unsigned char> bytes(memory.GetLength());
    memory.Reset();
    memory.Read(bytes.data(), static_cast<unsigned int>(bytes.size()));
    ASSERT_EQ(bytes.size(), 4u + 2u * 17u + 4u + 6u * 8u);
    EXPECT_EQ(bytes[0], 17);
    EXPECT_EQ(bytes[4], 'z');
    EXPECT_EQ(bytes[5], 0);
    EXPECT_EQ(bytes[38], 1);
    double a = 0.0;
    std::memcpy(&a, bytes.data() + 42, 8);
    EXPECT_EQ(a, shown.m00);

    auto paste = [&](GR_Matrix2x3 const& m, int present)
    {
        DB_MemFile file;
        {
            CPersistentStore store(&file, true);
            store << UT_String("zvs/texturematrix") << present;
            if (present)
                store << m.m00 << m.m01 << m.m10 << m.m11 << m.tx << m.ty;
        }
        file.Reset();
        CPersistentStore store(&file, true);
        return tool.AddFromStore(store);
    };
    std::size_t const steps = Undo().GetUndoCount();
    GR_Matrix2x3 const doubled(2 * shown.m00, 2 * shown.m01, 2 * shown.m10, 2 * shown.m11, shown.tx,
                               shown.ty);
    EXPECT_FALSE(paste(doubled, 0));
    GR_Matrix2x3 const flat(1, 1, 2, 2, 0, 0);
    EXPECT_FALSE(paste(flat, 1));
    GR_Matrix2x3 const infinite(std::numeric_limits<double>::infinity(), 0, 0, 1, 0, 0);
    EXPECT_FALSE(paste(infinite, 1));
    EXPECT_EQ(Undo().GetUndoCount(), steps);
    EXPECT_EQ(RegionMatrix(*drawing), shown);
    EXPECT_TRUE(paste(doubled, 1));
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1);
    EXPECT_EQ(RegionMatrix(*drawing), doubled);

    // Copy and paste through the manager's commands.
    tools->copy();
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(RegionMatrix(*drawing), shown);
    tool.ResetTool();
    Down(200, 200);
    Up(200, 200);
    tools->paste();
    EXPECT_EQ(RegionMatrix(*drawing), doubled);
}

} // namespace dt_edit_transform_tool_test
