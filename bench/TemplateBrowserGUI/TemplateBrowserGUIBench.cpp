// A library of 5,000 files in 50 catalogs loaded into the library tree, and a catalog of 500 files listed
// in the template list, beside the same names put into a plain QTreeWidget and QListWidget: the price of
// the records, the look-ups, the icons and the item texts the browser keeps.
//
// Then the pictures: the 80 x 80 thumbnail of a template of 200 strokes, rendered as the icon view renders
// it, and one 320 x 240 frame of the same template in the preview, beside QPainter filling the template's
// regions, flattened to polygons, into a QImage of the same size and at the same place in the picture. The
// thumbnail twice: drawn again unchanged (as the properties dialog, or a library opened again, asks for it),
// from the content the list read before; and drawn with new bytes each time (as a catalog's thumbnails are
// first drawn, or one after its template changed), read and its regions found every time.
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "BM_System.h"
#include "CAnimationSetObj.h"
#include "CDatabaseManager.h"
#include "CDopeSheetObj.h"
#include "CGraphicOpsRend.h"
#include "CM_BaseColorObj.h"
#include "CM_Color.h"
#include "CM_ColorCanvasObjRegisterImplementation.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "DB_RegisterObjList.h"
#include "DB_SaveLog.h"
#include "DD_DragLevelDescriptor.h"
#include "DD_DragObject.h"
#include "DD_DragPayloadObjects.h"
#include "DD_DrawingLevelDrop.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_TopologyEngine.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorModel.h"
#include "GUT_ConfigGUI.h"
#include "PL_Memory.h"
#include "RM_CoreResource.h"
#include "SR_BitMapCanvas.h"
#include "SR_BitMapRenderer.h"
#include "SmPtr.h"
#include "TB_CatalogRootNode.h"
#include "TB_FileNodes.h"
#include "TB_LeftTreeCtrl.h"
#include "TB_PreviewCtrl.h"
#include "TB_RightListCtrl.h"
#include "TB_TemplateMgr.h"
#include "TB_ZorvaneTemplate.h"
#include "UT_Config.h"
#include "UserSettings.h"
#include "VS_RGBA.h"
#include "VS_RenderUtil.h"
#include "ZVSCoreConfig.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <chrono>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr int kCatalogs = 50;
constexpr int kPerCatalog = 100;
constexpr int kListed = 500;

// The process takes memory as the program's does, from its start.
bool const gMemoryPolicy = []
{
    PL_SetMemoryPolicy();
    return true;
}();

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "TemplateBrowserGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = []
    {
        auto* made = new QApplication(argc, argv);
        // The program's configuration and resources, so that the panes load their icons as they do at work.
        UT_Config<UT_ConfigCore>::Register(new ZVSCoreConfig());
        BM_System::InstallDefault();
        UT_Config<GUT_ConfigGUI>::Register(new GUT_ConfigGUI());
        RM_CoreResource::SetResourceFolder(UT_String(ZVS_SOURCE_DIR "/Resources"));
        // The renderers and the colours' canvas objects, installed as the program installs them.
        CM_InstallColorCanvasObjRegistration();
        GR_InstallGraphicOpsRendFactory();
        return made;
    }();
    return *application;
}

constexpr int kShapes = 50;          // of four strokes each: 200 strokes
constexpr int kColumns = 10;         // shapes side by side
constexpr double kCell = 60.0;       // drawing units from one shape to the next
constexpr int kFlattenSegments = 12; // straight pieces a curved side becomes in the reference

// One shape: four cubic sides bulging out of a square, corners in drawing space (y up).
struct Shape
{
    GR_Point2d corners[4];
    GR_Point2d controls[4][2];
};

std::vector<Shape> MakeShapes()
{
    std::vector<Shape> shapes;
    for (int i = 0; i < kShapes; ++i)
    {
        double const cx = (i % kColumns) * kCell;
        double const cy = (i / kColumns) * kCell;
        double const half = 12.0 + 4.0 * (i % 3);
        double const bulge = 6.0 + 2.0 * (i % 4);
        Shape shape;
        GR_Point2d const c[4] = {GR_Point2d(cx - half, cy - half), GR_Point2d(cx + half, cy - half),
                                 GR_Point2d(cx + half, cy + half), GR_Point2d(cx - half, cy + half)};
        for (int k = 0; k < 4; ++k)
        {
            GR_Point2d const a = c[k];
            GR_Point2d const b = c[(k + 1) % 4];
            // Outward normal of side a->b for a counter-clockwise square.
            double const nx = (b.y - a.y) / (2 * half);
            double const ny = -(b.x - a.x) / (2 * half);
            shape.corners[k] = a;
            shape.controls[k][0] =
                GR_Point2d(a.x + (b.x - a.x) / 3 + nx * bulge, a.y + (b.y - a.y) / 3 + ny * bulge);
            shape.controls[k][1] =
                GR_Point2d(a.x + 2 * (b.x - a.x) / 3 + nx * bulge, a.y + 2 * (b.y - a.y) / 3 + ny * bulge);
        }
        shapes.push_back(shape);
    }
    return shapes;
}

GR_VectorDrawingObj* MakeDrawing(std::vector<Shape> const& shapes, CM_ColorId_t colour)
{
    GR_TopologyEngine::Install();
    GR_VectorModel::Install();
    auto* drawing = new GR_VectorDrawingObj;
    auto* layer = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);
    // A region's fill is kept on the side of its strokes that faces it (the left of these counter-clockwise
    // sides), as painting a region keeps it: a template stores strokes only, so a colour set on the built
    // region alone would not reach the template.
    UT_SharedPtr<GR_Color> const fill = GR_Color::CreateWith(colour);
    for (Shape const& shape : shapes)
        for (int k = 0; k < 4; ++k)
        {
            GR_BezierPath2d path;
            path.Append(shape.corners[k], true);
            path.Append(shape.controls[k][0], false);
            path.Append(shape.controls[k][1], false);
            path.Append(shape.corners[(k + 1) % 4], true);
            GR_StrokeData data;
            data.SetPath(path);
            data.SetLineStyle(GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true));
            data.SetColor(GR_StrokeData::SecondSide, fill);
            layer->InsertStroke(data);
        }
    layer->UpdateTopology();
    return drawing;
}

CM_ColorId_t Black(CAnimationSetObj& project)
{
    CM_Palette* const palette = project.GetMainPaletteList()->GetPalette(0u);
    for (int i = 0; palette && i < palette->GetNumberOfColors(); ++i)
        if (auto const* solid = dynamic_cast<CM_Color const*>(palette->GetColorAt(i));
            solid && !solid->IsGradient() &&
            solid->GetColor(palette->GetCurrentStyleId()) == CM_Rgba(0, 0, 0, 255))
            return solid->GetColorId();
    return CM_ColorId_t(1);
}

// A template of one vector level with one drawing, made the way a drag from the project's exposure sheet
// makes one: its regions take the project's black, which the reference fills with.
TB_ZorvaneTemplate* MakeTemplate(TB_CatalogNode* catalog, std::vector<Shape> const& shapes,
                                 CAnimationSetObj& project, UT_String const& name = UT_String("Strokes.zvt"))
{
    CDopeSheetObj* const scene = project.GetCurrentDopeSheet();
    AS_DopeSheetId const id = scene->GetDopeSheetId();
    CM_ColorId_t const colour = Black(project);
    auto* level = static_cast<AS_VectorGraphicLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Strokes"), scene->GetNextLevelId()));
    scene->AddLevel(level, false);
    level->CreateCells(0, false, 1);
    AS_DopeSheetDrawingObj* const made = level->CreateDopeSheetDrawingObj(UT_String("1"));
    made->SetDrawingObj(MakeDrawing(shapes, colour));
    level->SetCellDrawingId(made->GetDrawingId(), 0);
    auto* descriptors = new DD_DragLevelDescriptorList;
    auto* levels = new DD_DragLevelList(UT_String("Strokes"), id);
    auto* descriptor = new DD_DragVectorLevelDescriptor(1, true, false);
    descriptor->AddSequence(0, level->GetCellCount());
    descriptors->AddObjectDescriptor(descriptor, true);
    DD_DrawingLevelDrop drop(*level);
    DB_RegisterObjList registers;
    auto* dragged = new DD_DragLevel;
    dragged->SetProperties(drop.CreateLevelProperties(), true);
    dragged->AddSequence(
        0, drop.CreateSequence(0, level->GetCellCount(), registers, DD_DragMode(), id, nullptr), true);
    levels->AddLevel(dragged, true);
    DD_DragObject drag(levels, descriptors, nullptr);
    auto* const node = new TB_ZorvaneTemplate(catalog, name, drag);
    catalog->AddChild(node);
    return node;
}

// The project the panes are connected to, and the 200-stroke template in a library of its own.
struct Pictures
{
    Pictures()
    {
        Application();
        project = std::make_unique<CAnimationSetObj>();
        auto* scene = new CDopeSheetObj();
        AS_DopeSheetId const id = project->GetNextDopeSheetId();
        scene->Initialize(id, UT_String("S1"), project->GetMainPaletteList());
        project->AddDopeSheet(scene, -1);
        project->GetMainPaletteList()->AddNewScene(id);
        project->SetCurrentDopeSheet(scene, CAnimationSetObj::eScene);
        project->SettingsChanged(24, 640, 480);
        project->CreateDefaultPalette();
        // The open document's project, as the document makes it current.
        CAnimationSetObj::s_pAS = project.get();
        root = new TB_CatalogRootNode(UT_String("Strokes"));
        shapes = MakeShapes();
        node = MakeTemplate(root, shapes, *project);
        // The library's templates: one shape each, so that writing thousands of them stays quick.
        small = MakeTemplate(root, {shapes.front()}, *project, UT_String("Small.zvt"));
    }

    ~Pictures() { delete root; }
    std::unique_ptr<CAnimationSetObj> project;
    TB_CatalogRootNode* root = nullptr;
    TB_ZorvaneTemplate* node = nullptr;
    TB_ZorvaneTemplate* small = nullptr;
    std::vector<Shape> shapes;
};

Pictures& SharedPictures()
{
    static Pictures pictures;
    return pictures;
}

// The template manager's libraries: a library of 50 catalogs of 100 templates, and a catalog of 500
// templates in a library that was saved to disk and opened again, as a user opens one.
struct Library
{
    Library()
    {
        Pictures& pictures = SharedPictures();
        std::unique_ptr<TB_TemplateNode::Bytes> const bytes = pictures.small->CloneFileBuffer();
        QString const folder = temp.path() + QStringLiteral("/Poses");
        QDir().mkpath(folder);
        UserSettings::SetStoreFiles(temp.path() + QStringLiteral("/user.conf"),
                                    temp.path() + QStringLiteral("/system.conf"));
        auto fill = [&](TB_CatalogNode* parent, QString const& catalogName, QString const& pattern, int count)
        {
            auto* const catalog = new TB_CatalogNode(parent, UT_String(catalogName), true);
            parent->AddChild(catalog);
            for (int n = 0; n < count; ++n)
                catalog->AddChild(new TB_ZorvaneTemplate(catalog, UT_String(pattern.arg(n)),
                                                         UT_String("Artist"), UT_String("Studio"), "1.0",
                                                         *bytes));
        };
        TB_TemplateMgr::Clear();
        PL_FileSpec const file(UT_String(folder + QStringLiteral("/Poses.zvc")));
        TB_CatalogRootNode* const poses =
            TB_TemplateMgr::GetInstance()->NewGlobalRootNode(file, UT_String("Poses"));
        poses->Lock(false);
        fill(poses, QStringLiteral("Listed"), QStringLiteral("Pose %1.zvt"), kListed);
        SmPtr<DB_SaveLog> const saveLog = CDatabaseManager::GetSaveLog();
        TB_TemplateMgr::SaveTemplates(true, false, false);
        saved = !saveLog->IsFailed() && saveLog->Execute();
        if (saved)
            TB_TemplateMgr::GetInstance()->SaveWasSuccessfull(true, false);
        TB_TemplateMgr::Clear();
        TB_TemplateMgr* const manager = TB_TemplateMgr::GetInstance();
        if (TB_CatalogRootNode* const opened = manager->OpenGlobalRootNode(file, true, false, false))
            for (auto it = opened->Begin(); it != opened->End(); ++it)
                if ((*it)->GetName() == UT_String("Listed"))
                    listed = (*it)->AsCatalog();
        for (int n = 0; n < kListed; ++n)
            listedNames.push_back(QStringLiteral("Pose %1.zvt").arg(n));

        auto* const bench = new TB_CatalogRootNode(UT_String("Bench"));
        for (int c = 0; c < kCatalogs; ++c)
            fill(bench, QStringLiteral("Catalog %1").arg(c), QStringLiteral("Frame %1.zvt"), kPerCatalog);
        manager->InsertRootNode(
            bench, PL_FileSpec(UT_String(temp.path() + QStringLiteral("/Bench/Bench.zvc"))), false);
        // What the tree shows: every library and its catalogs, in the manager's order.
        for (TB_CatalogRootNode* const root : manager->GetRootNodes())
        {
            std::vector<QString> catalogs;
            for (auto it = root->Begin(); it != root->End(); ++it)
                if ((*it)->AsCatalog())
                    catalogs.push_back((*it)->GetName().ToQString());
            libraries.emplace_back(root->GetName().ToQString(), catalogs);
        }
    }
    QTemporaryDir temp;
    bool saved = false;
    TB_CatalogNode* listed = nullptr;
    std::vector<std::pair<QString, std::vector<QString>>> libraries;
    std::vector<QString> listedNames;
};

Library& Shared()
{
    static Library library;
    return library;
}

void BM_LibraryTreeLoad(benchmark::State& state)
{
    Library& library = Shared();
    if (!library.saved || !library.listed)
    {
        state.SkipWithError("the library was not saved and opened again");
        return;
    }
    TB_ItemCol items;
    TB_LeftTreeCtrl tree(items, nullptr, nullptr);
    for (auto _ : state)
    {
        tree.CrtlSyncToRootNodes();
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_LibraryTreeLoad)->Unit(benchmark::kMillisecond);

void BM_PlainTreeLoad(benchmark::State& state)
{
    Library& library = Shared();
    QTreeWidget tree;
    for (auto _ : state)
    {
        tree.clear();
        for (auto const& [name, catalogs] : library.libraries)
        {
            auto* const top = new QTreeWidgetItem(&tree, {name});
            for (QString const& catalog : catalogs)
                new QTreeWidgetItem(top, {catalog});
        }
        benchmark::DoNotOptimize(tree.topLevelItemCount());
    }
}
BENCHMARK(BM_PlainTreeLoad)->Unit(benchmark::kMillisecond);

void BM_TemplateListCatalog(benchmark::State& state)
{
    Library& library = Shared();
    if (!library.saved || !library.listed)
    {
        state.SkipWithError("the library was not saved and opened again");
        return;
    }
    TB_ItemCol items;
    TB_RightListCtrl list(items, nullptr, nullptr, nullptr, false, false);
    TB_ItemId const parent = items.Add(TB_ItemElem(library.listed));
    for (auto _ : state)
    {
        list.Refresh(parent, false);
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_TemplateListCatalog)->Unit(benchmark::kMillisecond);

void BM_PlainListCatalog(benchmark::State& state)
{
    Library& library = Shared();
    QListWidget list;
    for (auto _ : state)
    {
        list.clear();
        for (QString const& name : library.listedNames)
            new QListWidgetItem(name, &list);
        list.sortItems();
        benchmark::DoNotOptimize(list.count());
    }
}
BENCHMARK(BM_PlainListCatalog)->Unit(benchmark::kMillisecond);

// Where the product put the drawing: the box of the pixels that differ from the corner's colour.
QRectF DrawnBox(QImage const& image)
{
    QRgb const back = image.pixel(0, 0);
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < 0 ? QRectF(0, 0, image.width(), image.height())
                     : QRectF(left, top, right - left + 1, bottom - top + 1);
}

// Whether any pixel differs from the corner's colour: a picture of the background alone times a render that
// fills nothing.
bool ShowsAnything(QImage const& image)
{
    QRgb const back = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != back)
                return true;
    return false;
}

// The shapes flattened to polygons and placed in the box, y down.
std::vector<QPainterPath> FlattenedPaths(std::vector<Shape> const& shapes, QRectF const& box)
{
    double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
    std::vector<std::vector<QPointF>> polygons;
    for (Shape const& shape : shapes)
    {
        std::vector<QPointF> points;
        for (int k = 0; k < 4; ++k)
        {
            GR_Point2d const p0 = shape.corners[k], p1 = shape.controls[k][0], p2 = shape.controls[k][1],
                             p3 = shape.corners[(k + 1) % 4];
            for (int n = 0; n < kFlattenSegments; ++n)
            {
                double const t = double(n) / kFlattenSegments, u = 1 - t;
                double const x =
                    u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
                double const y =
                    u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
                points.emplace_back(x, y);
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        polygons.push_back(std::move(points));
    }
    double const scale = std::min(box.width() / (maxX - minX), box.height() / (maxY - minY));
    std::vector<QPainterPath> paths;
    for (auto const& points : polygons)
    {
        QPainterPath path;
        for (std::size_t i = 0; i < points.size(); ++i)
        {
            QPointF const at(box.left() + (points[i].x() - minX) * scale,
                             box.bottom() - (points[i].y() - minY) * scale);
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        path.closeSubpath();
        paths.push_back(path);
    }
    return paths;
}

// The reference: a picture of that size cleared to the background, each path filled anti-aliased.
void PaintReference(benchmark::State& state, QSize const& size, std::vector<QPainterPath> const& paths)
{
    QColor const fill(Qt::black);
    for (auto _ : state)
    {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        for (QPainterPath const& path : paths)
            painter.drawPath(path);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The mean time of one thumbnail in the last run of ours and of the reference; whichever runs later reports
// "ratio" = ours / the reference. The thumbnail of new bytes reports its own ratio when the reference ran
// before it.
double gThumbnailSeconds = 0.0;
double gPlainThumbnailSeconds = 0.0;

void ReportThumbnailRatio(benchmark::State& state, std::chrono::steady_clock::time_point start,
                          double& seconds)
{
    if (state.iterations() > 0)
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    if (gThumbnailSeconds > 0.0 && gPlainThumbnailSeconds > 0.0)
        state.counters["ratio"] = gThumbnailSeconds / gPlainThumbnailSeconds;
}

void BM_TemplateThumbnail(benchmark::State& state)
{
    Pictures& pictures = SharedPictures();
    TB_ItemCol items;
    TB_RightListCtrl list(items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(pictures.project.get());
    list.setMode(UI_MultipleListView::LargeIcons);
    if (!list.RenderTemplateThumbnail(pictures.node, true))
    {
        state.SkipWithError("the thumbnail did not render");
        return;
    }
    if (!ShowsAnything(list.CanvasImage()))
    {
        state.SkipWithError("the thumbnail shows no regions");
        return;
    }
    auto const start = std::chrono::steady_clock::now();
    for (auto _ : state)
    {
        bool const done = list.RenderTemplateThumbnail(pictures.node, true);
        QPixmap const picture = QPixmap::fromImage(list.CanvasImage());
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    ReportThumbnailRatio(state, start, gThumbnailSeconds);
}
BENCHMARK(BM_TemplateThumbnail)->Unit(benchmark::kMillisecond);

void BM_PlainThumbnail(benchmark::State& state)
{
    Pictures& pictures = SharedPictures();
    TB_ItemCol items;
    TB_RightListCtrl list(items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(pictures.project.get());
    list.RenderTemplateThumbnail(pictures.node, true);
    QImage const drawn = list.CanvasImage();
    std::vector<QPainterPath> const paths = FlattenedPaths(pictures.shapes, DrawnBox(drawn));
    auto const start = std::chrono::steady_clock::now();
    PaintReference(state, drawn.size(), paths);
    ReportThumbnailRatio(state, start, gPlainThumbnailSeconds);
}
BENCHMARK(BM_PlainThumbnail)->Unit(benchmark::kMillisecond);

void BM_TemplateThumbnailOfNewBytes(benchmark::State& state)
{
    Pictures& pictures = SharedPictures();
    TB_ItemCol items;
    TB_RightListCtrl list(items, nullptr, nullptr, nullptr, false, false);
    list.ConnectToAnimationSet(pictures.project.get());
    list.setMode(UI_MultipleListView::LargeIcons);
    std::unique_ptr<TB_TemplateNode::Bytes> const bytes = pictures.node->CloneFileBuffer();
    if (!bytes)
    {
        state.SkipWithError("the template has no bytes");
        return;
    }
    TB_ZorvaneTemplate node(pictures.root, UT_String("Changed.zvt"), UT_String("Artist"), UT_String("Studio"),
                            pictures.node->GetVersion(), *bytes);
    if (!list.RenderTemplateThumbnail(&node, true) || !ShowsAnything(list.CanvasImage()))
    {
        state.SkipWithError("the thumbnail shows no regions");
        return;
    }
    int const reads = list.TemplateReadCount();
    double seconds = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        node.UpdateDataStore(*bytes);
        state.ResumeTiming();
        auto const start = std::chrono::steady_clock::now();
        bool const done = list.RenderTemplateThumbnail(&node, true);
        QPixmap const picture = QPixmap::fromImage(list.CanvasImage());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(picture.cacheKey());
    }
    if (list.TemplateReadCount() - reads != static_cast<int>(state.iterations()))
        state.SkipWithError("the template was not read for every thumbnail");
    if (state.iterations() > 0 && gPlainThumbnailSeconds > 0.0)
        state.counters["ratio"] = seconds / static_cast<double>(state.iterations()) / gPlainThumbnailSeconds;
}
BENCHMARK(BM_TemplateThumbnailOfNewBytes)->Unit(benchmark::kMillisecond);

// The preview sized so that its picture is 320 x 240 (a 4:3 camera), showing the template.
struct Preview
{
    Preview(Pictures& pictures) : control(items, nullptr)
    {
        control.SetAnimationSet(pictures.project.get());
        id = items.Add(TB_ItemElem(pictures.node));
        control.SelectItem(id);
        control.show();
        for (int height = 240; height < 400 && control.PreviewSize() != QSize(320, 240); ++height)
            control.resize(400, height);
        QApplication::processEvents();
    }
    TB_ItemCol items;
    TB_PreviewCtrl control;
    TB_ItemId id = 0;
};

void BM_TemplatePreviewFrame(benchmark::State& state)
{
    Preview preview(SharedPictures());
    if (preview.control.PreviewSize() != QSize(320, 240) || preview.control.FrameCount() < 1)
    {
        state.SkipWithError("the preview does not show a 320 x 240 picture");
        return;
    }
    preview.control.DrawFrame(0);
    if (!ShowsAnything(preview.control.ShownPicture().toImage()))
    {
        state.SkipWithError("the preview shows no regions");
        return;
    }
    QSize const size = preview.control.size();
    for (auto _ : state)
    {
        // Resizing forgets the cached frames, so that every pass renders.
        state.PauseTiming();
        preview.control.SizeUI(true, size.width(), size.height());
        state.ResumeTiming();
        preview.control.DrawFrame(0);
        benchmark::DoNotOptimize(preview.control.ShownPicture().cacheKey());
    }
}
BENCHMARK(BM_TemplatePreviewFrame)->Unit(benchmark::kMillisecond);

void BM_PlainPreviewFrame(benchmark::State& state)
{
    Pictures& pictures = SharedPictures();
    Preview preview(pictures);
    preview.control.DrawFrame(0);
    QImage const drawn = preview.control.ShownPicture().toImage();
    PaintReference(state, QSize(320, 240), FlattenedPaths(pictures.shapes, DrawnBox(drawn)));
}
BENCHMARK(BM_PlainPreviewFrame)->Unit(benchmark::kMillisecond);
} // namespace
