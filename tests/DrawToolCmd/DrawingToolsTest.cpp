// The drawing tools on a real drawing through the manager's input: the brush traces its stroke into one new
// layer, a click leaves a dot, the eraser takes away what it covers, and the line, rectangle and ellipse add
// one layer of their kind; each is one undo step under the tool's name. Also the tool base's gesture helpers.

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "CDopeSheetObj.h"
#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "CM_CorrectedColor.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DT_BrushTool.h"
#include "DT_DrawingPivotCommand.h"
#include "DT_PenTool.h"
#include "DT_PickTool.h"
#include "DT_ShapeTools.h"
#include "DT_ToolContext.h"
#include "DrawToolFixture.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GR_Layer.h"
#include "GR_PickableObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "UT_Config.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include "ZVSCoreConfig.h"

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace drawing_tools_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;

namespace
{
int LayerStrokes(GR_Layer const* layer)
{
    return layer ? static_cast<int>(layer->GetStrokes().size()) : 0;
}

GR_BezierPath2d const& FirstPath(GR_Layer const* layer)
{
    return layer->GetStrokes().front()->GetBezierPath();
}

double Distance(GR_Point2d const& a, GR_Point2d const& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The product's switches with the insert-on-paste switch on, for the life of the object.
class InsertModeOn
{
public:
    InsertModeOn() { UT_Config<UT_ConfigCore>::Register(new Switches()); }
    ~InsertModeOn() { UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig()); }

private:
    class Switches : public ZVSCoreConfig
    {
    public:
        void Init(std::map<BoolConfig_t, bool>& bools, std::map<IntConfig_t, int>& ints,
                  std::map<StringConfig_t, UT_String>& strings) override
        {
            ZVSCoreConfig::Init(bools, ints, strings);
            bools[PasteInsertMode] = true;
        }
    };
};
} // namespace

class DrawingToolsTest : public DrawToolTest
{
protected:
    void Stroke(std::vector<UT_Point> const& points, float pressure = 1.0f)
    {
        Down(points.front().x, points.front().y, pressure);
        Move(std::vector<UT_Point>(points.begin() + 1, points.end()), pressure);
        Up(points.back().x, points.back().y);
    }
};

TEST(CDrawToolTest, ShiftTurnsADirectionToTheNearestFifteenDegrees)
{
    struct Case
    {
        UT_Point to;
        UT_Point expected;
    };
    // Components are truncated after the turn: (10, 3) at 15 degrees is (10.08, 2.70).
    Case const cases[] = {{{10, 1}, {10, 0}}, {{10, 3}, {10, 2}}, {{0, 10}, {0, 10}}, {{-10, -1}, {-10, 0}}};
    for (Case const& c : cases)
        EXPECT_EQ(CDrawTool::ConstraintLineAt15degrees(UT_Point(0, 0), c.to), c.expected)
            << c.to.x << "," << c.to.y;
}

TEST_F(DrawingToolsTest, TheBaseToolKeepsOneCursorAndTellsClicksFromDrags)
{
    CDrawTool* const brush = tools->GetTool(Manager::eVectorKind, Manager::eBrushTool);
    ASSERT_NE(brush, nullptr);
    UT_SharedPtr<DT_Cursor> const first = brush->GetToolCursor(UT_Point());
    UT_SharedPtr<DT_Cursor> const second = brush->GetToolCursor(UT_Point(5, 5));
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first->GetWindowsCursor(), 15);
    CDrawTool* const eraser = tools->GetTool(Manager::eVectorKind, Manager::eEraserTool);
    EXPECT_EQ(eraser->GetToolCursor(UT_Point())->GetWindowsCursor(), 46);

    brush->SetPressPoint(UT_Point(100, 100));
    struct Case
    {
        UT_Point point;
        bool drag;
    };
    Case const cases[] = {{{102, 100}, false}, {{100, 98}, false}, {{102, 102}, false},
                          {{103, 100}, true},  {{100, 97}, true},  {{97, 101}, true}};
    for (Case const& c : cases)
        EXPECT_EQ(brush->TestDelta(c.point), c.drag) << c.point.x << "," << c.point.y;

    // Erasing with nothing drawn, or after a repaint, erases nothing.
    DT_CursorManager cursors;
    EXPECT_FALSE(cursors.HasDrawnCursor());
    cursors.SetCursor(first);
    EXPECT_EQ(cursors.GetWindowsCursor(), 15);
    cursors.FlushNextErase();
    EXPECT_FALSE(cursors.HasDrawnCursor());
}

TEST(DT_BrushToolTest, TheTracingMaskScalesWideStrokesDownAndSmallOnesUp)
{
    struct Case
    {
        int extent;
        float scale;
    };
    Case const cases[] = {{5000, 0.5f}, {4096, 0.5f}, {3000, 1.0f}, {2048, 1.0f},
                          {1000, 2.0f}, {300, 3.0f},  {10, 3.0f}};
    for (Case const& c : cases)
        EXPECT_EQ(DT_BrushTool::AxisScale(c.extent), c.scale) << c.extent;
}

// A context aimed at the tracing mask maps the model to mask pixels exactly as the mask canvas does (the
// projection alone), whatever window the view it was copied from had: its lengths are mask pixels, so what
// it flattens is cut at the mask's resolution, not at that resolution times the view's window.
TEST(DT_BrushToolTest, AContextAimedAtTheMaskHasTheMasksPixelsAsDevice)
{
    VS_Matrix const toMask = VS_Matrix::CreateTranslate(VS_Vector(-100.0f, -50.0f, 0.0f)) *
                             VS_Matrix::CreateScale(VS_Vector(3.0f, 0.5f, 1.0f));
    UT_Rect const windows[] = {UT_Rect(0, 0, 1440, 900), UT_Rect(0, 0, 500, 500), UT_Rect(20, 30, 820, 630)};
    for (UT_Rect const& window : windows)
    {
        CGraphicOps view;
        view.SetWindowCoord(window);
        view.SetProjectionMatrix(VS_Matrix::CreateScale(VS_Vector(0.01f, 0.02f, 1.0f)));
        CGraphicOps mask(view);
        DT_VectorToolContext::AimAtMask(mask, toMask);
        SCOPED_TRACE(window.Width());
        GR_Point2d device;
        mask.ModelToDevice(GR_Point2d(110.0, 70.0), device);
        EXPECT_DOUBLE_EQ(device.x, 30.0);
        EXPECT_DOUBLE_EQ(device.y, 10.0);
        // The image of the unit diagonal: |(3, 0.5)| / sqrt(2).
        EXPECT_NEAR(mask.ModelToDevice(1.0), std::sqrt(9.25 / 2.0), 1e-6);
        GR_Point2d model;
        ASSERT_TRUE(mask.DeviceToModel(GR_Point2d(0.0, 0.0), model));
        EXPECT_NEAR(model.x, 100.0, 1e-9);
        EXPECT_NEAR(model.y, 50.0, 1e-9);
    }
}

TEST_F(DrawingToolsTest, ABrushStrokeIsOneBrushLayerAndOneUndoStep)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    std::vector<UT_Point> points;
    for (int i = 0; i <= 40; ++i)
        points.emplace_back(100 + 5 * i, 200 + static_cast<int>(20 * std::sin(i / 6.0)));
    Stroke(points, 0.8f);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* const layer = drawing->GetLayerAt(0);
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eBrushLayer);
    EXPECT_GE(LayerStrokes(layer), 1);
    EXPECT_GE(VisibleCount(*drawing), 1);
    GR_Box2d const box = PathBox(*drawing);
    EXPECT_NEAR(box.GetMin().x, 100, 6);
    EXPECT_NEAR(box.GetMax().x, 300, 6);
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Brush Tool"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), 0);
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetLayerCount(), 1);
}

TEST_F(DrawingToolsTest, AClickLeavesADotAndTheEraserTakesItAway)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    CPenStyle pen;
    pen.SetMaxThickness(12);
    pen.SetMinThickness(12);
    pen.SetColorID(UT_Id(5));
    tools->GetVectorToolContext()->SetPenStyle(pen);
    tools->GetDrawingTool()->SetToolContext();
    Down(300, 300);
    Up(300, 300);
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Box2d const dot = PathBox(*drawing);
    EXPECT_NEAR(dot.GetMax().x - dot.GetMin().x, 12, 2);
    EXPECT_NEAR(dot.GetMax().y - dot.GetMin().y, 12, 2);
    // One filled region in the pen's colour.
    ASSERT_EQ(VisibleCount(*drawing), 1);
    GR_Layer const* const dotLayer = drawing->GetLayerAt(0);
    GR_Contour const* const outline = *dotLayer->GetComponentBegin();
    ASSERT_NE(outline, nullptr);
    ASSERT_EQ(outline->GetInsideContours().size(), 1u);
    ASSERT_NE(outline->GetInsideContours().front()->GetInsideColor().get(), nullptr);
    EXPECT_EQ(outline->GetInsideContours().front()->GetInsideColor()->GetColorID(), CM_ColorId_t(5));

    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), 0);

    // A bar, then the eraser across its middle: two pieces are left, and undo gives the bar back.
    Stroke({{100, 300}, {200, 300}, {300, 300}, {400, 300}});
    ASSERT_EQ(VisibleCount(*drawing), 1);
    std::vector<unsigned char> const bar = TreeBytes(*drawing);
    tools->OnEraserTool();
    pen.SetMaxThickness(30);
    pen.SetMinThickness(30);
    tools->GetVectorToolContext()->SetPenStyle(pen);
    tools->GetDrawingTool()->SetToolContext();
    Stroke({{250, 250}, {250, 280}, {250, 320}, {250, 350}});
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Eraser Tool"));
    EXPECT_EQ(VisibleCount(*drawing), 2);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(TreeBytes(*drawing), bar);
}

TEST_F(DrawingToolsTest, TheEraserOnAnEmptyCellDoesNothing)
{
    tools->OnEraserTool();
    Stroke({{10, 10}, {50, 50}});
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetDrawing(), nullptr);
    EXPECT_EQ(Undo().GetUndoCount(), 0u);
}

TEST_F(DrawingToolsTest, DrawingOnAnEmptyCellCreatesTheDrawing)
{
    ASSERT_EQ(AS_GlobalCellIteratorObservable.GetDrawing(), nullptr);
    Stroke({{100, 100}, {150, 120}, {200, 100}});
    GR_VectorDrawingObj* const drawing = CurrentVectorDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetLayerCount(), 1);
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Create Drawing"));
    // A change of the current cell during a stroke keeps the stroke's drawing.
    GR_VectorDrawingObj* const other = MakeDrawing(3);
    ASSERT_NE(other, nullptr);
    Select(vectorLevel, 0);
    Down(100, 300);
    Move({{150, 300}});
    Select(vectorLevel, 3, AS_CellIteratorObserverData::ePositionMoved);
    Move({{200, 300}});
    Up(200, 300);
    EXPECT_EQ(drawing->GetLayerCount(), 2);
    EXPECT_EQ(other->GetLayerCount(), 0);
}

TEST_F(DrawingToolsTest, PastTheLastExposureTheExposureStretchesBeforeTheDrawingIsMade)
{
    InsertModeOn const insert;
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(vectorLevel);
    ASSERT_NE(level, nullptr);
    GR_VectorDrawingObj* const first = MakeDrawing(0);
    ASSERT_NE(first, nullptr);
    AS_DopeSheetDrawingObj* const exposed = level->GetDrawing(0);
    Select(vectorLevel, 4);
    // Focused, the sheet or the drawing view keeps the timing as it is.
    app.drawingFocus = true;
    Stroke({{100, 100}, {150, 120}, {200, 100}});
    ASSERT_EQ(Undo().GetUndoCount(), 1u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Create Drawing"));
    EXPECT_EQ(level->GetDrawing(2), nullptr);
    ASSERT_TRUE(Undo().Undo());
    ASSERT_EQ(level->GetDrawing(4), nullptr);

    // With neither focused, the last exposure first runs up to the cell before, then the drawing is made.
    app.drawingFocus = false;
    app.xsheetFocus = false;
    Select(vectorLevel, 4);
    Stroke({{100, 100}, {150, 120}, {200, 100}});
    ASSERT_EQ(Undo().GetUndoCount(), 2u);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Create Drawing"));
    EXPECT_EQ(level->GetDrawing(3), exposed);
    AS_DopeSheetDrawingObj* const made = level->GetDrawing(4);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, exposed);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Exposure"));
    EXPECT_EQ(level->GetDrawing(4), nullptr);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(level->GetDrawing(3), nullptr);
    EXPECT_EQ(level->GetDrawing(0), exposed);
}

TEST_F(DrawingToolsTest, UndoingTheFirstStrokeOnAnEmptyCellEmptiesTheCellAgain)
{
    Stroke({{100, 100}, {150, 120}, {200, 100}});
    ASSERT_NE(CurrentVectorDrawing(), nullptr);
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(AS_GlobalCellIteratorObservable.GetDrawing(), nullptr);
    ASSERT_TRUE(Undo().Redo());
    GR_VectorDrawingObj* const drawing = CurrentVectorDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->GetLayerCount(), 1);
}

TEST_F(DrawingToolsTest, TheLineIsOneLineLayerWithTwoAnchors)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    tools->OnLineTool();
    Drag({10, 10}, {110, 10});
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* const layer = drawing->GetLayerAt(0);
    EXPECT_EQ(layer->GetLayerType(), GR_Layer::eLineLayer);
    ASSERT_EQ(LayerStrokes(layer), 1);
    GR_BezierPath2d const& path = FirstPath(layer);
    ASSERT_EQ(path.GetNumPoints(), 2u);
    EXPECT_NEAR(Distance(path.GetPoint(0), GR_Point2d(10, 590)), 0, 1e-3);
    EXPECT_NEAR(Distance(path.GetPoint(1), GR_Point2d(110, 590)), 0, 1e-3);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Line Tool"));
    // A release on the press point adds nothing.
    Drag({50, 50}, {50, 50});
    EXPECT_EQ(drawing->GetLayerCount(), 1);
    EXPECT_EQ(Undo().GetUndoCount(), 1u);
}

TEST_F(DrawingToolsTest, RectanglesAndEllipsesAreClosedShapesOfTheirKind)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    tools->OnRectangleTool();
    Drag({10, 20}, {110, 80});
    ASSERT_EQ(drawing->GetLayerCount(), 1);
    GR_Layer const* const rectangle = drawing->GetLayerAt(0);
    EXPECT_EQ(rectangle->GetLayerType(), GR_Layer::eRectangleLayer);
    ASSERT_EQ(LayerStrokes(rectangle), 1);
    GR_BezierPath2d const& box = FirstPath(rectangle);
    ASSERT_EQ(box.GetNumPoints(), 5u);
    EXPECT_EQ(box.GetNumPointsOnCurve(), 5);
    EXPECT_EQ(box.GetPoint(0), box.GetPoint(4));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Rectangle Tool"));

    tools->OnEllipseTool();
    Drag({200, 100}, {300, 160});
    ASSERT_EQ(drawing->GetLayerCount(), 2);
    GR_Layer const* const ellipse = drawing->GetLayerAt(1);
    EXPECT_EQ(ellipse->GetLayerType(), GR_Layer::eEllipseLayer);
    GR_BezierPath2d const& round = FirstPath(ellipse);
    ASSERT_EQ(round.GetNumPoints(), 13u);
    EXPECT_EQ(round.GetNumPointsOnCurve(), 5);
    // From the top point the first handle runs along the horizontal axis by the arc factor times its width.
    double const width = Distance(round.GetPoint(3), round.GetPoint(9));
    EXPECT_NEAR(Distance(round.GetPoint(0), round.GetPoint(1)), width * 0.2761423749154, 1e-4);
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Ellipse Tool"));
    ASSERT_TRUE(Undo().Undo());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_EQ(drawing->GetLayerCount(), 0);
}

TEST_F(DrawingToolsTest, ShiftSquaresTowardTheSmallerCoordinateAndAltCentres)
{
    struct Case
    {
        Qt::KeyboardModifiers keys;
        UT_Point a;
        UT_Point b;
        UT_Point first;
        UT_Point second;
    };
    Case const cases[] = {
        {Qt::NoModifier, {10, 10}, {40, 20}, {40, 20}, {10, 10}},
        // dx = 0 counts as negative: the square goes toward smaller x.
        {Qt::ShiftModifier, {50, 50}, {50, 80}, {50, 80}, {20, 50}},
        {Qt::ShiftModifier, {50, 50}, {90, 60}, {90, 90}, {50, 50}},
        {Qt::AltModifier, {50, 50}, {60, 70}, {60, 70}, {40, 30}},
        {Qt::AltModifier, {50, 50}, {50, 50}, {50, 50}, {50, 50}},
    };
    for (Case const& c : cases)
    {
        keys.modifiers = c.keys;
        UT_Point a = c.a;
        UT_Point b = c.b;
        DT_RectTool::FindTopLeftBottomRightPt(a, b);
        EXPECT_EQ(a, c.first) << c.b.x << "," << c.b.y;
        EXPECT_EQ(b, c.second) << c.b.x << "," << c.b.y;
    }
    keys.modifiers = Qt::NoModifier;
}

TEST_F(DrawingToolsTest, ThePencilAddsOneFittedLineInThePensStyle)
{
    EXPECT_EQ(DT_PenTool::FitterTolerance(20, 2), 10);
    EXPECT_EQ(DT_PenTool::FitterTolerance(1, 2), 1);
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    struct Case
    {
        unsigned int maximum;
        GR_LineStyle::LineType type;
        float thickness;
    };
    Case const cases[] = {{0, GR_LineStyle::Unpainted, 1.0f}, {6, GR_LineStyle::Thick, 6.0f}};
    int expectedLayers = 0;
    for (Case const& c : cases)
    {
        CPenStyle pen;
        pen.SetMaxThickness(c.maximum);
        pen.SetMinThickness(0);
        tools->OnPencilTool();
        tools->GetVectorToolContext()->SetPenStyle(pen);
        tools->GetDrawingTool()->SetToolContext();
        // Repeated positions add nothing; a click adds nothing either.
        Down(50, 50);
        Up(50, 50);
        EXPECT_EQ(drawing->GetLayerCount(), expectedLayers);
        Stroke({{50, 50}, {50, 50}, {80, 60}, {80, 60}, {120, 90}, {160, 100}, {200, 140}});
        ++expectedLayers;
        ASSERT_EQ(drawing->GetLayerCount(), expectedLayers);
        GR_Layer const* const layer = drawing->GetLayerAt(expectedLayers - 1);
        EXPECT_EQ(layer->GetLayerType(), GR_Layer::ePencilLayer);
        ASSERT_EQ(LayerStrokes(layer), 1);
        GR_LineStyle const style = layer->GetStrokes().front()->GetLineStyle();
        EXPECT_EQ(style.GetLineType(), c.type) << c.maximum;
        EXPECT_EQ(style.GetThickness(), c.thickness) << c.maximum;
        EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Pencil Tool"));
    }
}

TEST_F(DrawingToolsTest, TheDrawingPivotIsOneUndoableChange)
{
    GR_VectorDrawingObj* const drawing = MakeDrawing(0);
    ASSERT_NE(drawing, nullptr);
    AS_DrawingKey const key = tools->GetCurrentDrawingId();
    DT_DrawingPivotCommand set(scene->GetDopeSheetId(), key, true, GR_Point2d(12.5, -3));
    ASSERT_TRUE(Undo().ExecuteCommand(&set, DT_DrawingPivotCommand::GetLabel()));
    EXPECT_TRUE(drawing->HasPivot());
    EXPECT_EQ(drawing->GetPivot(), GR_Point2d(12.5, -3));
    EXPECT_EQ(Undo().GetUndoLabel().ToQString(), QStringLiteral("Change Drawing Pivot"));
    ASSERT_TRUE(Undo().Undo());
    EXPECT_FALSE(drawing->HasPivot());
    EXPECT_EQ(drawing->GetPivot(), GR_Point2d(0, 0));
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(drawing->GetPivot(), GR_Point2d(12.5, -3));
    // Clearing keeps the old point for undo.
    DT_DrawingPivotCommand clear(scene->GetDopeSheetId(), key, false, GR_Point2d());
    ASSERT_TRUE(Undo().ExecuteCommand(&clear, DT_DrawingPivotCommand::GetLabel()));
    EXPECT_FALSE(drawing->HasPivot());
    ASSERT_TRUE(Undo().Undo());
    EXPECT_TRUE(drawing->HasPivot());
    EXPECT_EQ(drawing->GetPivot(), GR_Point2d(12.5, -3));

    // A key of a bitmap level is no target, and nothing changes.
    AS_DrawingKey const bitmapKey(scene->GetDopeSheetId(), bitmapLevel->GetCommonLevelId(), key.m_drawing);
    DT_DrawingPivotCommand wrong(scene->GetDopeSheetId(), bitmapKey, true, GR_Point2d(1, 1));
    try
    {
        std::unique_ptr<UT_Command> inverse(wrong.Execute());
        ADD_FAILURE() << "a bitmap level took a pivot";
    }
    catch (std::exception const& error)
    {
        EXPECT_STREQ(error.what(), "DT_DrawingPivotCommand: Invalid drawing target");
    }
    EXPECT_EQ(drawing->GetPivot(), GR_Point2d(12.5, -3));
}

TEST_F(DrawingToolsTest, TheDropperTakesTheColourACorrectionCorrects)
{
    CM_PaletteList* const palettes = project->GetMainPaletteList();
    palettes->CreateDefaultPalette();
    CM_Palette* const palette = palettes->GetPalette(0u);
    ASSERT_NE(palette, nullptr);
    ASSERT_GT(palette->GetNumberOfColors(), 0);
    CM_ColorId_t const base = palette->GetColorAt(0)->GetColorId();
    auto* const tint = new CM_CorrectedColor(0.5f, 0.5f, 0.5f, 1.0f, CM_StyleId(0), palettes, base);
    palette->AddColor(tint);
    CM_ColorId_t const tinted = tint->GetColorId();
    view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
    EXPECT_EQ(DT_PickTool::BaseColorId(tinted, view.ops), base);
    EXPECT_EQ(DT_PickTool::BaseColorId(base, view.ops), base);

    CPenStyle pen;
    pen.SetColorID(UT_Id(-1));
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(&pen);
    DT_PickTool dropper(*tools->GetVectorToolContext(), false);
    GR_StrokeData unlined;
    unlined.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(-1), 1.0f, true));
    GR_VectorStroke stroke(unlined);
    GR_StrokeData lined;
    lined.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, tinted, 2.0f, true));
    GR_VectorStroke tintedStroke(lined);
    EXPECT_TRUE(dropper.TakeFrom(GR_StyledStrokeData(&tintedStroke, nullptr), view.ops));
    EXPECT_EQ(pen.GetColorID(), base);
    // A stroke without line colour and the pen dropper on a stroke change nothing.
    pen.SetColorID(UT_Id(-1));
    EXPECT_FALSE(dropper.TakeFrom(GR_StyledStrokeData(&stroke, nullptr), view.ops));
    DT_PickTool penDropper(*tools->GetVectorToolContext(), true);
    EXPECT_FALSE(penDropper.TakeFrom(GR_StyledStrokeData(&tintedStroke, nullptr), view.ops));
    EXPECT_EQ(pen.GetColorID(), UT_Id(-1));
    GR_GlobalPenStyleObservable::Instance().SetCurrentPenStyle(nullptr);
    EXPECT_TRUE(dropper.LockedDrawingAware());
}

} // namespace drawing_tools_test
