#include "TB_BrowserTestSupport.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "CDopeSheetObj.h"
#include "CM_BaseColorObj.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_RegisterObjList.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "DD_QtDragSource.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_StrokeAccess.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "GR_VectorStroke.h"
#include "GUT_ConfigGUI.h"
#include "RM_CoreResource.h"
#include "TB_CatalogRootNode.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "TestShapes.h"
#include "UT_Config.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include <cstdlib>
#include <random>
#include <vector>

namespace tb_gui_test
{
namespace
{
void PaintSquare(GR_VectorDrawingObj& drawing, double x0, double y0, double x1, double y1,
                 CM_ColorId_t colour)
{
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    auto* layer = new GR_Layer(&drawing, GR_Layer::eGenericLayer);
    drawing.AppendLayer(layer);
    GR_Point2d const corners[] = {GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x1, y1),
                                  GR_Point2d(x0, y1)};
    for (int i = 0; i < 4; ++i)
    {
        GR_BezierPath2d path;
        path.Append(corners[i], true);
        path.Append(corners[(i + 1) % 4], true);
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        layer->InsertStroke(data);
    }
    layer->UpdateTopology();
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(colour);
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
    {
        if (contour->IsOutlineContour())
            continue;
        // The fill is kept by the strokes' inner sides, as painting leaves it: contours are never stored.
        std::vector<GR_StrokeAccess> boundary;
        contour->GetBoundary(boundary);
        for (GR_StrokeAccess const& side : boundary)
            side.GetStroke()->SetColor(static_cast<GR_StrokeData::StrokeSide>(side.GetExtremity() & 1), fill);
        contour->SetInsideColor(fill);
    }
}
// The drag payload of the level, as the exposure sheet drags all its cells.
std::unique_ptr<DD_DragObject> DragOfLevels(std::vector<AS_VectorGraphicLevelObj*> const& dragged,
                                            QString const& name, AS_DopeSheetId const& id)
{
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String(name), id);
    for (AS_VectorGraphicLevelObj* const level : dragged)
    {
        auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
        descriptor->AddSequence(0, level->GetCellCount());
        descriptors->AddObjectDescriptor(descriptor, true);
        DD_DrawingLevelDrop drop(*level);
        DB_RegisterObjList registers;
        auto* one = new DD_DragLevel;
        one->SetProperties(drop.CreateLevelProperties(), true);
        one->AddSequence(
            0, drop.CreateSequence(0, level->GetCellCount(), registers, DD_DragMode(), id, nullptr), true);
        levels->AddLevel(one, true);
    }
    return std::make_unique<DD_DragObject>(levels, descriptors, nullptr);
}

std::unique_ptr<DD_DragObject> DragOfLevel(AS_VectorGraphicLevelObj& level, QString const& name,
                                           AS_DopeSheetId const& id)
{
    return DragOfLevels({&level}, name, id);
}

// Fifty squares with bulging sides, each side one cubic stroke filled on its inner side, and in each an
// unpainted square hole, inserted in one batch that resolves the fills from the strokes' sides.
void PaintShapes(GR_VectorDrawingObj& drawing, CM_ColorId_t const (&colours)[3])
{
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(&drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    GR_LineStyle const none(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
    auto insert = [&](GR_BezierPath2d const& path, UT_SharedPtr<GR_Color> const& right,
                      UT_SharedPtr<GR_Color> const& left)
    {
        GR_StrokeData data;
        data.SetPath(path);
        data.SetLineStyle(none);
        data.SetColor(GR_StrokeData::FirstSide, right);
        data.SetColor(GR_StrokeData::SecondSide, left);
        access.Insert(data, layer);
    };
    for (int i = 0; i < 50; ++i)
    {
        double const cx = (i % 10) * 60.0, cy = (i / 10) * 60.0;
        double const half = 12.0 + 4.0 * (i % 3), bulge = 6.0 + 2.0 * (i % 4);
        UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(colours[i % 3]);
        GR_Point2d const c[4] = {GR_Point2d(cx - half, cy - half), GR_Point2d(cx + half, cy - half),
                                 GR_Point2d(cx + half, cy + half), GR_Point2d(cx - half, cy + half)};
        for (int k = 0; k < 4; ++k)
        {
            GR_Point2d const a = c[k], b = c[(k + 1) % 4];
            double const nx = (b.y - a.y) / (2 * half), ny = -(b.x - a.x) / (2 * half);
            GR_BezierPath2d path;
            path.Append(a, true);
            path.Append(GR_Point2d(a.x + (b.x - a.x) / 3 + nx * bulge, a.y + (b.y - a.y) / 3 + ny * bulge),
                        false);
            path.Append(
                GR_Point2d(a.x + 2 * (b.x - a.x) / 3 + nx * bulge, a.y + 2 * (b.y - a.y) / 3 + ny * bulge),
                false);
            path.Append(b, true);
            insert(path, UT_SharedPtr<GR_Color>(), fill);
        }
        double const hole = half / 3;
        GR_BezierPath2d path;
        for (GR_Point2d const& p : {GR_Point2d(cx - hole, cy - hole), GR_Point2d(cx + hole, cy - hole),
                                    GR_Point2d(cx + hole, cy + hole), GR_Point2d(cx - hole, cy + hole),
                                    GR_Point2d(cx - hole, cy - hole)})
            path.Append(p, true);
        insert(path, fill, UT_SharedPtr<GR_Color>());
    }
    access.EndOperations(true);
}

using drawing_test::Circle;
using drawing_test::Cubic;
using drawing_test::Line;
using drawing_test::PathOf;
using drawing_test::Square;

// The strokes of one batch in a new layer of the drawing: each path, its line and its two sides' colours
// (colours index 0-2, -1 for none).
struct Drawn
{
    GR_BezierPath2d path;
    int right = -1;
    int left = -1;
    bool line = false;
};

GR_Layer* DrawBatch(GR_DrawingAccess& access, std::vector<Drawn> const& strokes,
                    CM_ColorId_t const (&colours)[3])
{
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eGenericLayer, nullptr);
    auto colour = [&colours](int index)
    { return index < 0 ? UT_SharedPtr<GR_Color>() : GR_Color::CreateWith(colours[index]); };
    for (Drawn const& s : strokes)
    {
        GR_StrokeData data;
        data.SetPath(s.path);
        data.SetLineStyle(s.line ? GR_LineStyle(GR_LineStyle::Thick, colours[2], 1.5f, true)
                                 : GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
        data.SetColor(GR_StrokeData::FirstSide, colour(s.right));
        data.SetColor(GR_StrokeData::SecondSide, colour(s.left));
        access.Insert(data, layer);
    }
    access.EndOperations(true);
    return layer;
}

// Lines and curves crossing each other in a square: many small regions, split strokes, joints of four
// ends and more, some lines drawn.
void PaintDense(GR_DrawingAccess& access, CM_ColorId_t const (&colours)[3])
{
    std::mt19937 random(20261220u);
    auto coordinate = [&random] { return static_cast<double>(random() % 100000u) / 1000.0; };
    std::vector<Drawn> strokes;
    for (int i = 0; i < 40; ++i)
    {
        GR_Point2d const a(coordinate(), coordinate());
        GR_Point2d const b(coordinate(), coordinate());
        if (i % 3 == 0)
        {
            // Braces: their coordinates are drawn in the order written.
            GR_Point2d const c1{coordinate(), coordinate()};
            GR_Point2d const c2{coordinate(), coordinate()};
            strokes.push_back({PathOf(Cubic(a, c1, c2, b)), i % 3, (i + 1) % 3, i % 5 == 0});
        }
        else
            strokes.push_back({PathOf(Line({a, b})), i % 2 ? 1 : -1, i % 3, i % 7 == 0});
    }
    strokes.push_back({PathOf(Square(0, 0, 100, 100)), -1, 0, true});
    DrawBatch(access, strokes, colours);
}

// Rings with holes, islands in the holes, a bowl beside a stem and circles in squares, and a second layer
// over the first.
void PaintHoles(GR_DrawingAccess& access, CM_ColorId_t const (&colours)[3])
{
    DrawBatch(access,
              {{PathOf(Square(0, 0, 300, 300)), -1, 0},
               {PathOf(Square(20, 20, 140, 140)), -1, 1},
               {PathOf(Circle({80, 80}, 40)), -1, 2},
               {PathOf(Square(70, 70, 90, 90)), -1, 0},
               {PathOf(Circle({220, 80}, 50)), -1, 1},
               {PathOf(Circle({220, 80}, 30)), -1, -1},
               {PathOf(Circle({220, 80}, 10)), -1, 2},
               {PathOf(Line({{170, 170}, {170, 280}})), -1, -1, true},
               {PathOf(Circle({210, 210}, 40)), 2, 1}},
              colours);
    DrawBatch(access,
              {{PathOf(Circle({150, 150}, 120)), -1, 2}, {PathOf(Square(140, 140, 160, 160)), -1, -1}},
              colours);
}

// A square of drawn lines whose top stops short of its corner by less than the gap setting, a filled square
// in it, and the paint's layer around the point between the two, closed by that setting.
void PaintGapClosed(GR_DrawingAccess& access, CM_ColorId_t const (&colours)[3])
{
    DrawBatch(access,
              {{PathOf(Line({{0, 0}, {100, 0}})), -1, -1, true},
               {PathOf(Line({{100, 0}, {100, 100}})), -1, -1, true},
               {PathOf(Line({{0, 0}, {0, 100}})), -1, -1, true},
               {PathOf(Line({{0, 100}, {97, 100}})), -1, -1, true},
               {PathOf(Square(30, 30, 70, 70)), -1, 1}},
              colours);
    GR_Paint(access, false, 4, 100).Paint({10, 10}, nullptr);
}

// A project of one scene, with a palette, that a template is made in; the scene and its levels go with it.
struct ScratchScene
{
    ScratchScene()
    {
        project.AddDopeSheet(scene, -1);
        palettes->AddNewScene(id);
        if (palettes->GetNumberOfPalettes() == 0)
            palettes->CreateDefaultPalette();
    }
    ScratchScene(ScratchScene const&) = delete;
    ScratchScene& operator=(ScratchScene const&) = delete;

    CAnimationSetObj project;
    AS_DopeSheetId const id = project.GetNextDopeSheetId();
    CM_PaletteList* const palettes = project.GetMainPaletteList();
    CDopeSheetObj* const scene = MadeScene(id, palettes);

private:
    static CDopeSheetObj* MadeScene(AS_DopeSheetId id, CM_PaletteList* palettes)
    {
        auto* made = new CDopeSheetObj();
        made->Initialize(id, UT_String("Scratch"), palettes);
        return made;
    }
};
} // namespace

void BrowserTest::SetUp()
{
    LibraryTest::SetUp();
    UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
    RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
    m_project = std::make_unique<CAnimationSetObj>();
    auto* scene = new CDopeSheetObj();
    AS_DopeSheetId const id = m_project->GetNextDopeSheetId();
    scene->Initialize(id, UT_String("S1"), m_project->GetMainPaletteList());
    m_project->AddDopeSheet(scene, -1);
    m_project->GetMainPaletteList()->AddNewScene(id);
    m_project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
    TB_TemplateMgr::GetInstance()->SetProject(Folder(QStringLiteral("project")),
                                              m_project->GetUndoRedoManager());
}

void BrowserTest::TearDown()
{
    TB_TemplateMgr::Clear();
    m_project.reset();
    RM_CoreResource::SetResourceFolder(UT_String(""));
    LibraryTest::TearDown();
}

TB_CatalogRootNode* BrowserTest::NewLibrary(QString const& name)
{
    PL_FileSpec file = Folder(QStringLiteral("libraries/") + name);
    file.Add(UT_String(name + QStringLiteral(".zvc")));
    TB_CatalogRootNode* const root = TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String(name));
    if (root)
        root->Lock(false);
    return root;
}

TB_CatalogNode* BrowserTest::AddCatalog(TB_CatalogNode* parent, QString const& name)
{
    auto* const catalog = new TB_CatalogNode(parent, UT_String(name), true);
    parent->AddChild(catalog);
    return catalog;
}

std::unique_ptr<DD_DragObject> BrowserTest::LevelDrag(QString const& name, int frames, QColor const& fill)
{
    ScratchScene scratch;
    CDopeSheetObj* const scene = scratch.scene;
    AS_DopeSheetId const id = scratch.id;
    CM_PaletteList* const palettes = scratch.palettes;
    CM_Palette* const palette = palettes->GetPalette(0u);
    CM_ColorId_t colour =
        palette && palette->GetNumberOfColors() ? palette->GetColorAt(0)->GetColorId() : CM_ColorId_t(1);
    if (fill.isValid())
        colour = palettes
                     ->GetOrAddColor(id, CM_Rgba(static_cast<unsigned char>(fill.red()),
                                                 static_cast<unsigned char>(fill.green()),
                                                 static_cast<unsigned char>(fill.blue()), 255))
                     .front();
    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    level->CreateCells(0, false, frames);
    for (int n = 0; n < frames; ++n)
    {
        auto* drawing = new GR_VectorDrawingObj;
        double const side = 100 + 40 * (n % 5);
        PaintSquare(*drawing, -side, -side, side, side, colour);
        AS_DopeSheetDrawingObj* const made =
            level->CreateDopeSheetDrawingObj(UT_String(QString::number(n + 1)));
        made->SetDrawingObj(drawing);
        level->SetCellDrawingId(made->GetDrawingId(), n);
    }
    return DragOfLevel(*level, name, id);
}

TB_ZorvaneTemplate* BrowserTest::AddTemplate(TB_CatalogNode* catalog, QString const& name, int frames,
                                             QColor const& fill)
{
    std::unique_ptr<DD_DragObject> const drag = LevelDrag(name, frames, fill);
    auto* const node = new TB_ZorvaneTemplate(catalog, UT_String(name + QStringLiteral(".zvt")), *drag);
    catalog->AddChild(node);
    return node;
}

TB_ZorvaneTemplate* BrowserTest::AddTwoLevelTemplate(TB_CatalogNode* catalog, QString const& name,
                                                     QColor const& fill)
{
    ScratchScene scratch;
    CM_ColorId_t const colour =
        scratch.palettes
            ->GetOrAddColor(scratch.id, CM_Rgba(static_cast<unsigned char>(fill.red()),
                                                static_cast<unsigned char>(fill.green()),
                                                static_cast<unsigned char>(fill.blue()), 255))
            .front();
    std::vector<AS_VectorGraphicLevelObj*> levels;
    for (int n = 0; n < 2; ++n)
    {
        auto* level = static_cast<AS_VectorGraphicLevelObj*>(AS_VectorGraphicLevelObj::BuildLevel(
            UT_String(name + QString::number(n + 1)), scratch.scene->GetNextLevelId()));
        scratch.scene->AddLevel(level, false);
        level->CreateCells(0, false, 1);
        auto* drawing = new GR_VectorDrawingObj;
        double const side = 100 + 150 * n;
        PaintSquare(*drawing, -side, -side, side, side, colour);
        AS_DopeSheetDrawingObj* const made = level->CreateDopeSheetDrawingObj(UT_String("1"));
        made->SetDrawingObj(drawing);
        level->SetCellDrawingId(made->GetDrawingId(), 0);
        levels.push_back(level);
    }
    std::unique_ptr<DD_DragObject> const drag = DragOfLevels(levels, name, scratch.id);
    auto* const node = new TB_ZorvaneTemplate(catalog, UT_String(name + QStringLiteral(".zvt")), *drag);
    catalog->AddChild(node);
    return node;
}

TB_ZorvaneTemplate* BrowserTest::AddShapesTemplate(TB_CatalogNode* catalog, QString const& name)
{
    return AddDrawnTemplate(catalog, name, Content::Shapes);
}

TB_ZorvaneTemplate* BrowserTest::AddDrawnTemplate(TB_CatalogNode* catalog, QString const& name,
                                                  Content content)
{
    ScratchScene scratch;
    CDopeSheetObj* const scene = scratch.scene;
    AS_DopeSheetId const id = scratch.id;
    CM_PaletteList* const palettes = scratch.palettes;
    CM_ColorId_t const colours[3] = {palettes->GetOrAddColor(id, CM_Rgba(200, 60, 40, 255)).front(),
                                     palettes->GetOrAddColor(id, CM_Rgba(40, 140, 60, 255)).front(),
                                     palettes->GetOrAddColor(id, CM_Rgba(50, 80, 190, 255)).front()};
    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String(name), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    level->CreateCells(0, false, 1);
    auto* drawing = new GR_VectorDrawingObj;
    if (content == Content::Shapes)
        PaintShapes(*drawing, colours);
    else
    {
        GR_TopologyEngine::Install();
        GR_VectorModel::Install();
        GR_DrawingAccess access(nullptr);
        access.SetCurrentDrawing(drawing);
        if (content == Content::Dense)
            PaintDense(access, colours);
        else if (content == Content::Holes)
            PaintHoles(access, colours);
        else
            PaintGapClosed(access, colours);
    }
    AS_DopeSheetDrawingObj* const made = level->CreateDopeSheetDrawingObj(UT_String("1"));
    made->SetDrawingObj(drawing);
    level->SetCellDrawingId(made->GetDrawingId(), 0);
    std::unique_ptr<DD_DragObject> const drag = DragOfLevel(*level, name, id);
    auto* const node = new TB_ZorvaneTemplate(catalog, UT_String(name + QStringLiteral(".zvt")), *drag);
    catalog->AddChild(node);
    return node;
}

TB_ZorvaneTemplate* BrowserTest::ReadBack(TB_CatalogNode* catalog, TB_ZorvaneTemplate const& saved)
{
    PL_FileSpec const file = saved.GetFileName();
    if (!file.IsFile())
        return nullptr;
    auto* const node = new TB_ZorvaneTemplate(catalog, saved.GetName(), file);
    catalog->AddChild(node);
    return node;
}

::testing::AssertionResult NearColour(QColor const& actual, QColor const& expected, int tolerance)
{
    if (std::abs(actual.red() - expected.red()) <= tolerance &&
        std::abs(actual.green() - expected.green()) <= tolerance &&
        std::abs(actual.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << actual.name().toStdString() << " is not near " << expected.name().toStdString();
}

HeldKeys::HeldKeys()
{
    PL_Keyboard::SetKeyboardState(this);
}

HeldKeys::~HeldKeys()
{
    PL_Keyboard::SetKeyboardState(nullptr);
}

DropOutcome SendDrop(QWidget* target, QPoint const& at, DD_DragObject const& object,
                     DD_DropMode const& offered)
{
    DropOutcome outcome;
    DD_DragSource source;
    DD_QtDragSource const native(source, target);
    std::unique_ptr<QMimeData> const data(native.CreateMimeData(offered, object));
    Qt::DropActions const actions = DD_QtDragSource::SupportedActions(offered);
    QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    outcome.entered = enter.isAccepted();
    QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), actions, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    outcome.accepted = drop.isAccepted();
    outcome.action = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    return outcome;
}

::testing::AssertionResult MatchesReference(QImage const& actualImage, char const* name, int tolerance,
                                            double share)
{
    QImage const actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    QString const referencePath = QStringLiteral(ZVS_TBGUI_DATA "/") + QLatin1String(name);
    QDir const output(QStringLiteral(ZVS_TBGUI_OUTPUT));
    QString const base = QFileInfo(QLatin1String(name)).completeBaseName();
    QImage const reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    if (reference.isNull() || reference.size() != actual.size())
    {
        actual.save(output.filePath(base + QStringLiteral("-actual.png")));
        return ::testing::AssertionFailure() << "no reference of that size: " << referencePath.toStdString();
    }
    long differing = 0;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
        {
            QRgb const a = actual.pixel(x, y);
            QRgb const r = reference.pixel(x, y);
            int const d = std::max({std::abs(qRed(a) - qRed(r)), std::abs(qGreen(a) - qGreen(r)),
                                    std::abs(qBlue(a) - qBlue(r)), std::abs(qAlpha(a) - qAlpha(r))});
            if (d > tolerance)
                ++differing;
        }
    if (double(differing) / (actual.width() * actual.height()) <= share)
        return ::testing::AssertionSuccess();
    actual.save(output.filePath(base + QStringLiteral("-actual.png")));
    return ::testing::AssertionFailure() << differing << " pixels differ from " << name;
}
} // namespace tb_gui_test
