// The five mirror and rotate commands of the Drawing menu against every kind of thing a selection holds, one
// case each: pencil lines, brush strokes, shapes, painted regions with their outlines, text, bitmap fills,
// page panels, grouped strokes and a selection over several layers, each drawn with the real tools, and a
// closed stroke whose only fill is the colour on one of its sides, as a tool written from the guide's recipe
// adds it. After the command the software renderer's picture of the drawing is the picture from before,
// mirrored or turned about the selection's centre, to within a pixel; undo gives the drawing's stored bytes
// back exactly; and the project saved and opened again shows the transformed picture.

#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingLevelObj.h"
#include "BM_PixelMap.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CDrawTool.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_Texture.h"
#include "CPenStyle.h"
#include "CPersistentStore.h"
#include "DB_MemFile.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "DT_SelectionUtil.h"
#include "DT_ToolContext.h"
#include "DT_ToolsSettings.h"
#include "DrawToolFixture.h"
#include "FUI_FontPropObservable.h"
#include "FontManager.h"
#include "GR_Color.h"
#include "GR_DrawingObj.h"
#include "GR_Matrix2x3.h"
#include "GR_PageElementObj.h"
#include "GR_PageElementStyle.h"
#include "GR_PageObj.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GUT_CmdUI.h"
#include "PL_FileSpec.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "UT_MessageHandler.h"
#include "UT_Rect.h"
#include "UT_UndoRedoManager.h"
#include "VS_Matrix.h"
#include "VS_PickingCanvas.h"

#include <QFontDatabase>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace dt_selection_transform_table_test
{

using namespace draw_tool_fixture;
using Manager = DT_DrawingToolManager;
using Transform = DT_SelectionUtil::SelectionTransform;

namespace
{
// The fixture's view is 800 x 600 pixels; the pictures are square, as the software renderer scales both axes
// alike, and hold the whole view.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPicture = 800;

enum class Kind
{
    ePencil,
    eBrush,
    eShapes,
    ePaintedRegion,
    eText,
    eBitmapFill,
    ePagePanels,
    eGroup,
    eLayers,
    eRingFilledInside,
    eRingFilledOutside
};

char const* KindName(Kind kind)
{
    switch (kind)
    {
    case Kind::ePencil:
        return "Pencil";
    case Kind::eBrush:
        return "Brush";
    case Kind::eShapes:
        return "Shapes";
    case Kind::ePaintedRegion:
        return "PaintedRegion";
    case Kind::eText:
        return "Text";
    case Kind::eBitmapFill:
        return "BitmapFill";
    case Kind::ePagePanels:
        return "PagePanels";
    case Kind::eGroup:
        return "Group";
    case Kind::eLayers:
        return "Layers";
    case Kind::eRingFilledInside:
        return "RingFilledInside";
    case Kind::eRingFilledOutside:
        return "RingFilledOutside";
    }
    return "?";
}

char const* TransformName(Transform transform)
{
    switch (transform)
    {
    case DT_SelectionUtil::eFlipHorizontal:
        return "FlipHorizontal";
    case DT_SelectionUtil::eFlipVertical:
        return "FlipVertical";
    case DT_SelectionUtil::eRotate90CCW:
        return "Rotate90CCW";
    case DT_SelectionUtil::eRotate180:
        return "Rotate180";
    default:
        return "Rotate90CW";
    }
}

// The font list index of DejaVu Sans, -1 when it cannot be loaded.
int DejaVuIndex()
{
    static int index = -2;
    if (index != -2)
        return index;
    index = -1;
    if (QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) <
        0)
        return index;
    FontManager::FontList const* fonts = nullptr;
    if (FontManager::getAvailableFonts(fonts) != FontManager::kNoError)
        return index;
    for (std::size_t i = 0; i < fonts->size(); ++i)
        if ((*fonts)[i].first == UT_String("DejaVu Sans"))
            return index = int(i);
    return index;
}

// The view the pictures are drawn in: the view's pixels as model units (y up), as the drawing view of the
// fixture shows them.
void Aim(CGraphicOps& ops, SR_BitMapCanvas& canvas)
{
    ops.SetWindowCoord(UT_Rect(0, 0, kPicture, kPicture));
    VS_Matrix projection;
    projection.OrthoMatrix(0.0f, float(kPicture), float(kPicture), 0.0f, -1.0f, 1.0f);
    ops.SetProjectionMatrix(projection);
    GR_GetRendPart(ops)->SetVisualCanvas(&canvas);
}

// The drawing as the software renderer draws it for an export, on white, through the drawing decorators the
// scenes draw with; moved by the matrix when one is given, as a peg would move it.
QImage Picture(GR_DrawingObj& drawing, CM_PaletteList* palettes, AS_DopeSheetId const& scene,
               GR_Matrix2x3 const* move = nullptr)
{
    SR_BitMapCanvasQImage canvas;
    if (!canvas.Create(kPicture, kPicture, 32))
        return QImage();
    canvas.SetBackground(VS_RGBA(255, 255, 255, 255));
    canvas.BeginDraw(false, true, false);
    CGraphicOps ops;
    Aim(ops, canvas);
    ops.AttachPalettes(palettes, scene);
    if (move)
    {
        // Points are row vectors: the first column takes x, the second y.
        float elements[16] = {
            float(move->m00), float(move->m01), 0, 0, float(move->m10), float(move->m11), 0, 0, 0, 0, 1, 0,
            float(move->tx),  float(move->ty),  0, 1};
        ops.SetModelMatrix(VS_Matrix(elements));
    }
    CGraphicOpsRend* const part = GR_GetRendPart(ops);
    // As an export draws a frame: a page without its paper.
    part->m_frameRendering = true;
    SR_BitMapRenderer renderer(false, false, false, false, true, true, false);
    renderer.Attach(&canvas);
    part->m_renderer = &renderer;
    renderer.StartNewImage();
    AS_DecoratorDrawingDrawer::Instance().DrawDrawing(ops, drawing, false);
    bool const finished = renderer.FinishImage(nullptr);
    part->m_renderer = nullptr;
    part->SetVisualCanvas(nullptr);
    if (!finished || !canvas.GetImage())
        return QImage();
    return canvas.GetImage()->convertToFormat(QImage::Format_RGB32);
}

int Ink(QImage const& image)
{
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
    {
        auto const* const row = reinterpret_cast<QRgb const*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((row[x] & 0xFFFFFFu) != 0xFFFFFFu)
                ++inked;
    }
    return inked;
}

// Pixels of a that the pixels of b within one pixel do not account for, counted both ways: in each channel a
// pixel's value must lie between the smallest and the largest value of the pixels of b around it, give or
// take the tolerance. An edge moved by less than a pixel, drawn with another coverage, passes; a line or a
// region missing, added or moved further does not.
int Unmatched(QImage const& a, QImage const& b, int tolerance = 32)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    auto const oneWay = [tolerance](QImage const& p, QImage const& q)
    {
        int count = 0;
        int const width = p.width();
        int const height = p.height();
        for (int y = 0; y < height; ++y)
        {
            auto const* const row = reinterpret_cast<QRgb const*>(p.constScanLine(y));
            auto const* const same = reinterpret_cast<QRgb const*>(q.constScanLine(y));
            for (int x = 0; x < width; ++x)
            {
                QRgb const colour = row[x];
                // Most pixels are the same background in both.
                if (colour == same[x])
                    continue;
                int const values[3] = {qRed(colour), qGreen(colour), qBlue(colour)};
                int lo[3] = {255, 255, 255};
                int hi[3] = {0, 0, 0};
                for (int qy = std::max(y - 1, 0); qy <= std::min(y + 1, height - 1); ++qy)
                {
                    auto const* const around = reinterpret_cast<QRgb const*>(q.constScanLine(qy));
                    for (int qx = std::max(x - 1, 0); qx <= std::min(x + 1, width - 1); ++qx)
                    {
                        int const channels[3] = {qRed(around[qx]), qGreen(around[qx]), qBlue(around[qx])};
                        for (int c = 0; c < 3; ++c)
                        {
                            lo[c] = std::min(lo[c], channels[c]);
                            hi[c] = std::max(hi[c], channels[c]);
                        }
                    }
                }
                bool inside = true;
                for (int c = 0; c < 3; ++c)
                    inside = inside && values[c] >= lo[c] - tolerance && values[c] <= hi[c] + tolerance;
                count += inside ? 0 : 1;
            }
        }
        return count;
    };
    return oneWay(a, b) + oneWay(b, a);
}

// The messages a save shows the user, kept for the failure message.
class Messages : public UT_MessageHandler
{
public:
    int HandleMessage(MessageType, UT_String const& title, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts += (title.ToQString() + ": " + text.ToQString() + "\n").toStdString();
        return 1;
    }
    std::string texts;
};

std::vector<unsigned char> StoredBytes(GR_DrawingObj const& drawing)
{
    DB_MemFile memory;
    {
        CPersistentStore store(&memory, true);
        drawing.Store(store);
    }
    return std::vector<unsigned char>(memory.GetBuffer(), memory.GetBuffer() + memory.GetLength());
}

void RunCommand(Manager& tools, Transform transform)
{
    switch (transform)
    {
    case DT_SelectionUtil::eFlipHorizontal:
        tools.OnFlipHorizontal();
        break;
    case DT_SelectionUtil::eFlipVertical:
        tools.OnFlipVertical();
        break;
    case DT_SelectionUtil::eRotate90CCW:
        tools.OnRotate90CounterClockwise();
        break;
    case DT_SelectionUtil::eRotate180:
        tools.OnRotate180();
        break;
    default:
        tools.OnRotate90Clockwise();
        break;
    }
}
} // namespace

class SelectionTransformTableTest : public DrawToolTest,
                                    public ::testing::WithParamInterface<std::tuple<Kind, Transform>>
{
protected:
    void SetUp() override
    {
        DrawToolTest::SetUp();
        view.picking = &picking;
        tools->SetDrawingView(&view);
        palettes = project->GetMainPaletteList();
        palettes->CreateDefaultPalette();
        palette = palettes->GetPalette(0u);
        view.ops.AttachPalettes(palettes, scene->GetDopeSheetId());
        black = Colour(CM_Rgba(0, 0, 0, 255));
        red = Colour(CM_Rgba(220, 30, 30, 255));
        UsePen(black, 6);
        tools->GrabToolSettings().SetGapValue(DT_ToolsSettings::eGapDisabled);
    }

    void TearDown() override
    {
        view.picking = nullptr;
        DrawToolTest::TearDown();
        if (styleId != UT_Id(-1))
            GR_PageElementStyleRepository::Instance()->RemoveStyle(styleId);
    }

    CM_ColorId_t Colour(CM_Rgba const& rgba)
    {
        std::list<CM_ColorId_t> const ids = palettes->GetOrAddColor(scene->GetDopeSheetId(), rgba);
        return ids.empty() ? CM_ColorId_t() : ids.front();
    }

    void UsePen(CM_ColorId_t const& colour, unsigned thickness, unsigned minimum = 0)
    {
        CPenStyle pen = tools->GetVectorToolContext()->GetPenStyle();
        pen.SetColorID(colour);
        pen.SetMaxThickness(thickness);
        pen.SetMinThickness(minimum);
        tools->GetVectorToolContext()->SetPenStyle(pen);
        if (CDrawTool* const tool = tools->GetDrawingTool())
            tool->SetToolContext();
    }

    // A texture whose left half is blue and right half yellow, so that a mirror of it shows.
    CM_ColorId_t AddTexture()
    {
        auto* const pixels = new BM_PixelMap<BM_PixelRgba32>(16, 16);
        for (unsigned int y = 0; y < 16; ++y)
            for (unsigned int x = 0; x < 16; ++x)
                pixels->SetPixelAt(
                    x, y, x < 8 ? BM_PixelRgba32{20, 40, 200, 255} : BM_PixelRgba32{230, 210, 20, 255});
        auto* const texture =
            new CM_Texture(palette->GetCurrentStyleId(), UT_String("Stripes"), pixels, true);
        palette->AddColor(texture);
        return texture->GetColorId();
    }

    void Stroke(std::vector<UT_Point> const& points, std::vector<float> const& pressures)
    {
        Down(points.front().x, points.front().y, pressures.front());
        for (std::size_t i = 1; i < points.size(); ++i)
            Move({points[i]}, pressures[i]);
        Up(points.back().x, points.back().y);
    }

    // A brush stroke whose width swells from nothing to the pen's maximum and back, along a hook.
    void BrushHook(int x, int y)
    {
        tools->OnBrushTool();
        UsePen(black, 24, 2);
        std::vector<UT_Point> points;
        std::vector<float> pressures;
        for (int i = 0; i <= 30; ++i)
        {
            points.emplace_back(x + 6 * i, y + int(std::lround(40 * std::sin(i / 10.0))));
            pressures.push_back(0.15f + 0.85f * float(std::sin(i / 30.0 * 3.14159)));
        }
        Stroke(points, pressures);
    }

    void PencilL(int x, int y)
    {
        tools->OnPencilTool();
        UsePen(black, 6);
        Stroke({{x, y}, {x, y + 60}, {x, y + 120}, {x + 40, y + 120}, {x + 80, y + 120}},
               std::vector<float>(5, 1.0f));
    }

    // A closed stroke of the pen's line whose only fill is the red on one of its sides, the side its outline
    // encloses or the other, added as a tool written from the guide's recipe adds what it draws.
    void Ring(bool insideSide)
    {
        tools->OnBrushTool();
        UsePen(black, 4);
        auto* const stroke = new GR_StrokeData();
        GR_BezierPath2d& path = stroke->GetPath();
        // Counter-clockwise in the model, whose y is up: the enclosed region lies on the left, side 1.
        for (int i = 0; i <= 24; ++i)
        {
            double const a = i * 2.0 * std::numbers::pi / 24;
            path.Append(GR_Point2d(360 + 110 * std::cos(a), 300 + 80 * std::sin(a)), true);
        }
        stroke->SetLineStyle(tools->GetVectorToolContext()->GetPenStyle().GetLineStyle());
        stroke->SetColor(insideSide ? GR_StrokeData::SecondSide : GR_StrokeData::FirstSide,
                         GR_Color::CreateWith(red));
        std::vector<GR_StrokeData*> records{stroke};
        tools->GetDrawingTool()->AddStrokesAsLayer(records, GR_Layer::eBrushLayer, UT_String("Ring"));
    }

    void Click(int x, int y)
    {
        Down(x, y);
        Up(x, y);
    }

    // Draws the case's drawing with the tools and selects all of it with the select tool.
    GR_DrawingObj* Build(Kind kind)
    {
        GR_DrawingObj* drawing = nullptr;
        if (kind == Kind::ePagePanels)
        {
            Select(pageLevel, 0);
            AS_DopeSheetDrawingObj* const cell = AS_GlobalCellIteratorObservable.CreateDrawing();
            if (!cell)
                return nullptr;
            cell->CreateDrawing();
            AS_GlobalCellIteratorObservable.UpdateAllObserver(
                nullptr, AS_CellIteratorObserverData(AS_CellIteratorObserverData::eSelectionChanged));
            auto* const page = dynamic_cast<GR_PageObj*>(cell->GetDrawingObj());
            if (!page)
                return nullptr;
            // Panels in a white style, on white paper: a tall one and a wide one beside it.
            auto style = std::make_unique<GR_PageElementStyle>();
            styleId = style->GetID();
            GR_PageElementStyleRepository::Instance()->AddStyle(std::move(style));
            if (GR_PageElementObj* const paper = page->GetFrameElement())
                paper->SetStyleID(styleId, true);
            for (auto const& [min, max] : {std::pair(GR_Point2d(220, 180), GR_Point2d(320, 420)),
                                           std::pair(GR_Point2d(340, 300), GR_Point2d(560, 380))})
            {
                GR_PageElementObj* const element = page->CreatePageElement(nullptr);
                GR_Box2d box;
                box.AddClosed(min);
                box.AddClosed(max);
                element->SetBBox(box);
                element->SetStyleID(styleId, true);
            }
            drawing = page;
        }
        else
        {
            drawing = MakeDrawing(0);
            if (!drawing)
                return nullptr;
            switch (kind)
            {
            case Kind::ePencil:
                PencilL(300, 200);
                break;
            case Kind::eBrush:
                BrushHook(260, 260);
                break;
            case Kind::eShapes:
                tools->OnRectangleTool();
                UsePen(black, 4);
                Drag({240, 200}, {360, 260});
                tools->OnEllipseTool();
                UsePen(black, 4);
                Drag({380, 240}, {520, 400});
                break;
            case Kind::ePaintedRegion:
            case Kind::eBitmapFill:
                tools->OnRectangleTool();
                UsePen(black, 4);
                Drag({250, 200}, {470, 330});
                tools->OnPaintTool();
                UsePen(kind == Kind::ePaintedRegion ? red : AddTexture(), 1);
                Click(300, 260);
                break;
            case Kind::eText:
            {
                FUI_GlobalFontPropObservable.Properties() = OB_FontProperties();
                FUI_GlobalFontPropObservable.Properties().m_fontIndex = unsigned(DejaVuIndex());
                FUI_GlobalFontPropObservable.Properties().m_size = 48;
                tools->SelectTool(Manager::eTextTool);
                UsePen(black, 1);
                Click(260, 300);
                for (char const c : std::string("Fig"))
                    tools->OnKeyDown(PL_Keyboard::Key(Qt::Key_A + (c | 0x20) - 'a'), false,
                                     UT_String(std::string(1, c).c_str()));
                break;
            }
            case Kind::eGroup:
                PencilL(250, 180);
                BrushHook(330, 300);
                tools->SelectTool(Manager::eSelectTool);
                tools->selectAll();
                tools->OnGroupSelection();
                break;
            case Kind::eLayers:
                // A pencil line and a brush stroke, each in its own layer, and a red region painted in a
                // third shape.
                PencilL(240, 160);
                BrushHook(300, 330);
                tools->OnRectangleTool();
                UsePen(black, 2);
                Drag({420, 160}, {520, 230});
                tools->OnPaintTool();
                UsePen(red, 1);
                Click(470, 200);
                break;
            case Kind::eRingFilledInside:
            case Kind::eRingFilledOutside:
                Ring(kind == Kind::eRingFilledInside);
                break;
            case Kind::ePagePanels:
                break;
            }
        }
        tools->SelectTool(Manager::eSelectTool);
        tools->selectAll();
        return drawing;
    }

    QImage Draw(GR_DrawingObj& drawing, GR_Matrix2x3 const* move = nullptr)
    {
        return Picture(drawing, palettes, scene->GetDopeSheetId(), move);
    }

    VS_PickingCanvas picking{kWidth, kHeight, false};
    CM_PaletteList* palettes = nullptr;
    CM_Palette* palette = nullptr;
    CM_ColorId_t black;
    CM_ColorId_t red;
    UT_Id styleId = UT_Id(-1);
};

TEST_P(SelectionTransformTableTest, TheDrawingTurnsAsAWholeUndoesToItsBytesAndReopensTurned)
{
    auto const [kind, transform] = GetParam();
    if (kind == Kind::eText && DejaVuIndex() < 0)
        GTEST_SKIP() << "DejaVu Sans is not available";
    GR_DrawingObj* const drawing = Build(kind);
    ASSERT_NE(drawing, nullptr);
    DT_DrawingSelection const& selection = tools->GetSelection().GetPaintedZoneSelection();
    ASSERT_FALSE(selection.IsEmpty());
    if (kind == Kind::eLayers)
    {
        ASSERT_GE(selection.m_layerMap.size(), 3u) << "the selection spans the three layers";
    }
    if (kind == Kind::eGroup)
    {
        ASSERT_TRUE(selection.DetermineIfHasGroups());
    }
    if (kind == Kind::eText)
    {
        ASSERT_TRUE(selection.HasText());
    }

    QImage const before = Draw(*drawing);
    ASSERT_FALSE(before.isNull());
    ASSERT_GT(Ink(before), 500) << "the case draws something";
    std::vector<unsigned char> const bytes = StoredBytes(*drawing);
    GR_Matrix2x3 const m = DT_SelectionUtil::BuildSelectionTransformationMatrix(
        tools->GetSelection(), DT_SelectionUtil::GetTransformMatrix(transform));
    // The picture it must become: the drawing from before, drawn through the matrix.
    QImage const expected = Draw(*drawing, &m);
    std::size_t const steps = Undo().GetUndoCount();

    GUT_CmdUI ui;
    switch (transform)
    {
    case DT_SelectionUtil::eFlipHorizontal:
        tools->OnUpdateFlipHorizontal(&ui);
        break;
    case DT_SelectionUtil::eFlipVertical:
        tools->OnUpdateFlipVertical(&ui);
        break;
    case DT_SelectionUtil::eRotate90CCW:
        tools->OnUpdateRotate90CounterClockwise(&ui);
        break;
    case DT_SelectionUtil::eRotate180:
        tools->OnUpdateRotate180(&ui);
        break;
    default:
        tools->OnUpdateRotate90Clockwise(&ui);
        break;
    }
    ASSERT_TRUE(ui.m_enabled);
    RunCommand(*tools, transform);
    EXPECT_EQ(Undo().GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(Undo().GetUndoLabel(), DT_SelectionUtil::GetTransformLabel(transform));

    QImage const after = Draw(*drawing);
    EXPECT_NEAR(Ink(after), Ink(expected), Ink(expected) / 50 + 40);
    int const unmatched = Unmatched(after, expected);
    EXPECT_EQ(unmatched, 0) << "pixels of the picture after the command that are not the moved picture's";

    // Undo gives the stored drawing back byte for byte.
    ASSERT_TRUE(Undo().Undo());
    std::vector<unsigned char> const undone = StoredBytes(*drawing);
    EXPECT_TRUE(undone == bytes) << "the stored bytes after undo differ from those before";
    EXPECT_EQ(Unmatched(Draw(*drawing), before, 8), 0);
    // Redo brings the transformed drawing back.
    ASSERT_TRUE(Undo().Redo());
    EXPECT_EQ(Unmatched(Draw(*drawing), after, 8), 0);

    // Saved and opened again, the project shows the transformed drawing.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    UT_String const path(folder.path() + QStringLiteral("/Transformed"));
    Messages messages;
    {
        UT_MsgHandlerSetter const setter(&messages);
        ASSERT_TRUE(CDatabaseManager::StoreAnimationSet(PL_FileSpec(path), project.get())) << messages.texts;
    }
    project->SaveWasSuccessfull();
    {
        auto opened = std::make_unique<CAnimationSetObj>();
        UT_MsgHandlerSetter const setter(&messages);
        ASSERT_TRUE(CDatabaseManager::LoadAnimationSet(
            CDatabaseManager::GetProjectFilePath(PL_FileSpec(path), opened.get()), opened.get()))
            << messages.texts;
        opened->SetRootDirectory(PL_FileSpec(path));
        ASSERT_FALSE(opened->GetDopeSheetOrder().empty());
        CDopeSheetObj* const reopenedScene = opened->GetDopeSheetOrder().front();
        AS_DrawingLevelObj* level = nullptr;
        UT_String const name = kind == Kind::ePagePanels ? UT_String("P") : UT_String("V");
        for (CDopeSheetObj::LevelListElem const& entry : reopenedScene->GetLevelList())
            if (auto* const candidate = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                if (candidate->GetLevelName() == name)
                    level = candidate;
        ASSERT_NE(level, nullptr);
        AS_DopeSheetDrawingObj* const cell = level->GetDrawing(0);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->GetDrawingObj(), nullptr);
        QImage const reopened =
            Picture(*cell->GetDrawingObj(), opened->GetMainPaletteList(), reopenedScene->GetDopeSheetId());
        EXPECT_EQ(Unmatched(reopened, after, 8), 0) << "the reopened drawing looks as the transformed one";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryKindByEveryTransform, SelectionTransformTableTest,
    ::testing::Combine(::testing::Values(Kind::ePencil, Kind::eBrush, Kind::eShapes, Kind::ePaintedRegion,
                                         Kind::eText, Kind::eBitmapFill, Kind::ePagePanels, Kind::eGroup,
                                         Kind::eLayers, Kind::eRingFilledInside, Kind::eRingFilledOutside),
                       ::testing::Values(DT_SelectionUtil::eFlipHorizontal, DT_SelectionUtil::eFlipVertical,
                                         DT_SelectionUtil::eRotate90CCW, DT_SelectionUtil::eRotate180,
                                         DT_SelectionUtil::eRotate90CW)),
    [](::testing::TestParamInfo<std::tuple<Kind, Transform>> const& param)
    { return std::string(KindName(std::get<0>(param.param))) + TransformName(std::get<1>(param.param)); });

} // namespace dt_selection_transform_table_test
