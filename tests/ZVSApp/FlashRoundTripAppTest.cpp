// A scene exported to SWF and imported back through the real window, on the test's own X server with a
// window manager beside it: an ellipse outlined in red and painted blue, a picture with a transparent hole
// and a half-transparent band, both on the camera. Ctrl+E opens the export dialog, Flash Movie is chosen, its
// settings window gets compression and the palette information, and OK writes the movie; the movie is then
// dragged from a file list onto the drawing editor. The camera's frame of the imported levels alone is
// compared with that of the drawn levels alone: the fill, the picture and its transparency are where they
// were; Ctrl+Z takes the whole import away.
//
// Then the movie our export made of a 640 x 480 project (a circle drawn with the ellipse tool and filled by a
// paint-tool click, moving over 24 frames; a rectangle drawn with the rectangle tool and filled the same way;
// a text; a half-transparent filled square over another fill; an imported picture; a speech sound) is
// dragged onto the drawing editor. Each imported drawing is shown in the drawing editor, which takes it up
// and merges its fill and outline layers; the select tool (V) bands the rectangle's drawing there, and Tools
// > Drawing Commands > Transform > Flip Horizontal flips it and flips it back; Ctrl+S saves the project,
// Ctrl+W closes it and Ctrl+O opens it again. After each step the camera's pictures of the imported levels
// are those of the project the movie came from (data/flash_round_trip_p640_frame*.png, that project's camera
// at 320 x 240), and every shape keeps its fill.
#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "DT_DrawingSelection.h"
#include "DT_DrawingToolManager.h"
#include "DT_Selection.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "GR_VectorStroke.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "MainApplication.h"
#include "SR_BitMapRenderer.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace flash_round_trip_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_FLASH_ROUND_TRIP";
int const kFrames = 4;

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

void AddToScene(CAnimationSetObj& project, CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    if (order->GetIdxFromLevelId(level->GetLevelId()) < 0)
        order->AddLevel(level->GetLevelId(), true);
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

GR_BezierPath2d Ellipse(double x0, double y0, double x1, double y1)
{
    double const k = 0.5522847498;
    double const cx = (x0 + x1) / 2;
    double const cy = (y0 + y1) / 2;
    double const rx = (x1 - x0) / 2;
    double const ry = (y1 - y0) / 2;
    GR_BezierPath2d p;
    p.Append(GR_Point2d(cx, cy + ry), true);
    p.Append(GR_Point2d(cx - k * rx, cy + ry), false);
    p.Append(GR_Point2d(cx - rx, cy + k * ry), false);
    p.Append(GR_Point2d(cx - rx, cy), true);
    p.Append(GR_Point2d(cx - rx, cy - k * ry), false);
    p.Append(GR_Point2d(cx - k * rx, cy - ry), false);
    p.Append(GR_Point2d(cx, cy - ry), true);
    p.Append(GR_Point2d(cx + k * rx, cy - ry), false);
    p.Append(GR_Point2d(cx + rx, cy - k * ry), false);
    p.Append(GR_Point2d(cx + rx, cy), true);
    p.Append(GR_Point2d(cx + rx, cy + k * ry), false);
    p.Append(GR_Point2d(cx + k * rx, cy + ry), false);
    p.Append(GR_Point2d(cx, cy + ry), true);
    return p;
}

// What an earlier session left: a picture at the bottom, and over it an ellipse drawn with the ellipse tool's
// outline in red and painted blue as the paint tool paints it.
bool MakeProject(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    CM_PaletteList& palettes = *project.GetMainPaletteList();
    CM_ColorId_t const red =
        palettes.GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(220, 30, 30, 255)).front();
    CM_ColorId_t const blue =
        palettes.GetOrAddColor(scene.GetDopeSheetId(), CM_Rgba(30, 60, 220, 255)).front();

    auto* const walk = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Ellipse"), scene.GetNextLevelId()));
    AddToScene(project, scene, walk);
    DopeSheetDrawingId const id = walk->CreateDrawing(UT_String("1"));
    walk->SetCellDrawingId(id, 0, kFrames);
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(walk->GetDrawing(id)->CreateDrawing());
    if (!drawing)
        return false;
    GR_DrawingAccess access(nullptr);
    access.SetCurrentDrawing(drawing);
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    GR_Layer* const layer = access.CreateLayerAbove(GR_Layer::eEllipseLayer, nullptr);
    GR_StrokeData stroke;
    stroke.SetPath(Ellipse(-1900, -300, -500, 900));
    stroke.SetLineStyle(GR_LineStyle(GR_LineStyle::Thick, red, 14.0f, true));
    access.Insert(stroke, layer);
    access.EndOperations(true);
    GR_Contour* const region = GR_Paint(access, true, 0.0, 100.0).Paint(GR_Point2d(-1200, 300), layer);
    if (!region)
        return false;
    access.BeginOperations(GR_DrawingAccess::eNormalFill);
    access.SetContourAndChildrenColor(region, GR_Color::CreateWith(blue));
    access.EndOperations(true);
    // Added after the ellipse, the picture goes behind it.
    auto* const picture =
        static_cast<AS_BitmapLevelObj*>(AS_BitmapLevelObj::BuildLevel("Picture", scene.GetNextLevelId()));
    AddToScene(project, scene, picture);
    DopeSheetDrawingId const image = picture->CreateDrawing(UT_String("1"));
    picture->SetCellDrawingId(image, 0, kFrames);
    auto* pixels = new BM_PixelMap<BM_PixelRgba32>(160, 160);
    for (unsigned int y = 0; y < 160; ++y)
        for (unsigned int x = 0; x < 160; ++x)
        {
            bool const hole = (x - 100.0) * (x - 100.0) + (y - 100.0) * (y - 100.0) < 30.0 * 30.0;
            unsigned char const alpha = hole ? 0 : (y < 30 ? 128 : 255);
            pixels->SetPixelAt(x, y, BM_PixelRgba32{240, 140, 20, alpha});
        }
    picture->GetDrawing(image)->SetDrawingObj(new GR_BitmapDrawingObj(new BM_ZVTBitmap(pixels)));

    return true;
}

QDialog* VisibleDialog(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String(name))
            return dialog;
    return nullptr;
}

bool DialogGone(char const* name)
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return false;
    return true;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

QPoint OnBox(QWidget const* box)
{
    return box->mapToGlobal(QPoint(std::min(8, box->width() / 2), box->height() / 2));
}

// A file as a file manager lists it: pressing the pointer on it drags the file's address.
class FileItem : public QLabel
{
public:
    explicit FileItem(QString const& path) : QLabel(QStringLiteral("round.swf")), m_path(path)
    {
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        setAutoFillBackground(true);
        resize(90, 30);
    }
    int action = -1;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(m_path)});
        drag->setMimeData(mime);
        action = static_cast<int>(drag->exec(Qt::CopyAction));
    }

private:
    QString m_path;
};

CScrollDrawView* DrawingEditor(ZVSApplication& application)
{
    for (CScrollDrawView* const editor : application.GetEditors())
        if (editor->GetEditorEnvironment() == application.GetDrawingEnvironment())
            return editor;
    return nullptr;
}

std::set<DopeSheetLevelId> LiveLevels(CDopeSheetObj const* scene)
{
    std::set<DopeSheetLevelId> levels;
    if (scene)
        for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
            if (!elem.IsDeleted())
                levels.insert(elem.GetLevel()->GetLevelId());
    return levels;
}

// The camera's picture of a frame with only the given levels shown.
QImage CameraFrame(CAnimationSetObj& project, CDopeSheetObj& scene, std::set<DopeSheetLevelId> const& shown,
                   int at = 0)
{
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    std::vector<std::pair<int, bool>> kept;
    for (int i = 0; i < order->GetSize(); ++i)
        if (AS_DopeSheetLevelObj* const level = order->GetLevelPtr(i);
            level && (dynamic_cast<AS_DrawingLevelObj*>(level)))
        {
            kept.emplace_back(i, order->IsSceneVisible(i));
            order->SetSceneVisible(i, shown.count(level->GetLevelId()) != 0);
        }
    AS_SceneExportIterator scenes;
    scenes.InitIterator(&project, AS_SceneExportIterator::eAllFrames);
    MMX_QuickTimeCanvas canvas;
    canvas.Create(320, 240, 32);
    SR_BitMapRenderer renderer(true, true, true, true, true, true, false);
    MMX_BitmapExporter exporter(&renderer, &canvas, scenes, nullptr);
    QImage frame;
    if (exporter.RenderFrame(at, nullptr) == 0)
        frame = canvas.GetPixMap()->convertToFormat(QImage::Format_RGB32);
    for (auto const& [index, visible] : kept)
        order->SetSceneVisible(index, visible);
    return frame;
}

double Share(QImage const& image, QRgb colour)
{
    if (image.isNull())
        return 0.0;
    int near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            QRgb const p = image.pixel(x, y);
            near += std::max({std::abs(qRed(p) - qRed(colour)), std::abs(qGreen(p) - qGreen(colour)),
                              std::abs(qBlue(p) - qBlue(colour))}) < 24
                        ? 1
                        : 0;
        }
    return static_cast<double>(near) / (image.width() * image.height());
}

// The share of pixels whose colours differ by more than JPEG and anti-aliasing allow.
double Differing(QImage const& a, QImage const& b)
{
    if (a.isNull() || a.size() != b.size())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            differing += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                   std::abs(qBlue(p) - qBlue(q))}) > 48
                             ? 1
                             : 0;
        }
    return static_cast<double>(differing) / (a.width() * a.height());
}

// The frames of the 640 x 480 project whose movie comes back, and the colours its shapes are filled with.
int const kP640Frames[] = {0, 12, 23};
struct Fill
{
    char const* what;
    QRgb rgb;
};
Fill const kP640Fills[] = {{"the circle's fill", qRgb(127, 255, 255)},
                           {"the rectangle's fill", qRgb(255, 127, 127)},
                           {"the half-transparent square over the circle", qRgb(64, 128, 255)}};

QString P640Reference(int frame)
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/flash_round_trip_p640_frame%1.png").arg(frame);
}

// The imported levels' pictures of the frames above.
std::vector<QImage> P640Pictures(CAnimationSetObj& project, std::set<DopeSheetLevelId> const& levels)
{
    std::vector<QImage> pictures;
    for (int const frame : kP640Frames)
        pictures.push_back(CameraFrame(project, *project.GetCurrentDopeSheet(), levels, frame));
    return pictures;
}

GR_VectorDrawingObj* DrawingAt(CDopeSheetObj& scene, DopeSheetLevelId const& id, int frame)
{
    auto* const level = dynamic_cast<AS_VectorGraphicLevelObj*>(scene.GetLevelPtr(id));
    AS_DopeSheetDrawingObj* const cell = level ? level->GetDrawing(frame) : nullptr;
    return cell ? dynamic_cast<GR_VectorDrawingObj*>(cell->GetDrawingObj()) : nullptr;
}

// Whether any stroke of the drawing shows the colour on a side.
bool Shows(GR_VectorDrawingObj const* drawing, CM_PaletteList& palettes, AS_DopeSheetId const& scene,
           CM_Rgba const& rgba)
{
    if (!drawing)
        return false;
    for (GR_Layer const* layer : drawing->GetLayers())
        for (GR_VectorStroke const* stroke : layer->GetStrokes())
            for (GR_StrokeData::StrokeSide const side : {GR_StrokeData::FirstSide, GR_StrokeData::SecondSide})
                if (GR_Color const* colour = stroke->GetColor(side))
                {
                    auto const* found = dynamic_cast<CM_Color const*>(
                        palettes.GetColor(scene, colour->GetColorID()).GetColor());
                    if (found && found->GetColor(found->GetFirstStyle()) == rgba)
                        return true;
                }
    return false;
}

// The sub-menu of a menu by its title.
QMenu* MenuTitled(QList<QAction*> const& actions, QString const& title)
{
    for (QAction* const action : actions)
        if (action->menu() && action->text().remove(QLatin1Char('&')) == title)
            return action->menu();
    return nullptr;
}

QAction* ItemTitled(QMenu* menu, QString const& title)
{
    if (menu)
        for (QAction* const action : menu->actions())
            if (action->text().remove(QLatin1Char('&')) == title)
                return action;
    return nullptr;
}
} // namespace

TEST(FlashRoundTripOnTheDisplay, AnExportedSceneDroppedBackLooksAsItWasDrawn)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const movie = sandbox.Folder() + QStringLiteral("/round.swf");
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("UserPath"), movie);
    // An earlier session exported a compressed Flash movie with the palette information and kept its
    // settings.
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("Format"), QStringLiteral("Flash Movie"));
    sandbox.SetPreference(QStringLiteral("ExportSettingsIndex"), QStringLiteral("index"), 2);
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("FlashCompression"), 1);
    sandbox.SetPreference(QStringLiteral("Export"), QStringLiteral("FlashPalette"), 1);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::unique_ptr<FileItem> item;

    std::string progress;
    bool askedToSave = false;
    bool made = false;
    std::set<DopeSheetLevelId> drawnLevels;
    std::set<DopeSheetLevelId> importedLevels;
    std::set<DopeSheetLevelId> undone;
    QImage drawn;
    QImage imported;
    QStringList messages;
    ZVSApplication* program = nullptr;
    auto scene = [&program] { return program ? CurrentScene(*program) : nullptr; };
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    // The movie of the 640 x 480 project, dragged in after the first import is undone.
    QString const p640Movie = QStringLiteral(ZVS_TEST_DATA_DIR "/flash_round_trip_p640.swf");
    QString const p640Project = sandbox.Folder() + QStringLiteral("/Imported");
    std::set<DopeSheetLevelId> p640Levels;
    DopeSheetLevelId p640Rectangle;
    std::size_t p640Steps = 0;
    std::vector<QImage> p640Redrawn;
    std::vector<QImage> p640FlippedBack;
    std::vector<QImage> p640Reopened;
    QImage p640RectangleBefore;
    QImage p640RectangleFlipped;
    auto const tools = [&]() -> DT_DrawingToolManager& { return *program->GetDrawingToolManager(); };
    auto const steps = [&] { return project()->GetUndoRedoManager()->GetUndoCount(); };
    auto const idle = [&]
    {
        return QApplication::mouseButtons() == Qt::NoButton && !QApplication::activeModalWidget() &&
               !QApplication::activePopupWidget();
    };
    // The level shown in the drawing editor, as after a click on its cell.
    auto const show = [&](DopeSheetLevelId const& id)
    {
        AS_DopeSheetLevelObj* const level = scene()->GetLevelPtr(id);
        AS_SPCompositionOrder* const order = scene()->GetSPCompositionOrder();
        AS_GlobalCellIteratorObservable.SetSelection(level);
        AS_GlobalCellIteratorObservable.SetCurrentPos(
            0, order->GetVisIdxFromLevelId(AS_GlobalCellIteratorObservable.GetSelectionGroup(), id));
        AS_GlobalCellIteratorObservable.UpdateAllObserver(nullptr, AS_CellIteratorObserverData());
    };
    // The first imported drawing the drawing editor has not taken up yet (none: null).
    auto const pending = [&]() -> std::pair<DopeSheetLevelId, GR_VectorDrawingObj*>
    {
        for (DopeSheetLevelId const& id : p640Levels)
            if (GR_VectorDrawingObj* const drawing = DrawingAt(*scene(), id, 0);
                drawing && drawing->IsImportedFileMergePending())
                return {id, drawing};
        return {DopeSheetLevelId(), nullptr};
    };
    auto const flip = [&]
    {
        QMenuBar* const bar = program->GetMenuBar();
        QMenu* const menu = MenuTitled(bar->actions(), QStringLiteral("Tools"));
        input.Click(bar->mapToGlobal(bar->actionGeometry(menu->menuAction()).center()));
    };
    auto const hover = [&](QMenu* menu, QAction* action)
    {
        QPoint const at = menu->mapToGlobal(menu->actionGeometry(action).center());
        input.MoveTo(at + QPoint(-4, 0));
        input.MoveTo(at);
    };
    QMenu* (*const toolsMenu)(ZVSApplication*) = [](ZVSApplication* application)
    { return MenuTitled(application->GetMenuBar()->actions(), QStringLiteral("Tools")); };
    Journey p640;
    p640.ThenMarked(
        "p640 shown", [&] { return idle() && LiveLevels(scene()) == drawnLevels; },
        [&]
        {
            progress += "p640; ";
            QWidget* const canvas = DrawingEditor(*program)->GetCanvasWidget();
            item = std::make_unique<FileItem>(p640Movie);
            item->move(canvas->mapToGlobal(QPoint(10, 10)));
            item->show();
            item->raise();
        });
    p640.ThenMarked(
        "p640 item", [&] { return item->isVisible(); },
        [&]
        {
            QWidget* const canvas = DrawingEditor(*program)->GetCanvasWidget();
            input.Drag(item->mapToGlobal(item->rect().center()), canvas->mapToGlobal(canvas->rect().center()),
                       20);
        });
    p640.ThenMarked(
        "p640 imported",
        [&] { return item->action >= 0 && idle() && LiveLevels(scene()).size() > drawnLevels.size(); },
        [&]
        {
            item->hide();
            for (DopeSheetLevelId const& id : LiveLevels(scene()))
                if (!drawnLevels.count(id))
                    p640Levels.insert(id);
        });
    // Each imported drawing shown in the drawing editor in turn, which takes it up.
    p640.ThenMarked(
        "p640 taken up",
        [&]
        {
            auto const [id, drawing] = pending();
            if (!drawing)
                return true;
            if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != scene()->GetLevelPtr(id))
                show(id);
            return false;
        },
        [&]
        {
            progress += "taken up; ";
            p640Redrawn = P640Pictures(*project(), p640Levels);
            for (DopeSheetLevelId const& id : p640Levels)
                if (Shows(DrawingAt(*scene(), id, 0), *project()->GetMainPaletteList(),
                          scene()->GetDopeSheetId(), CM_Rgba(255, 127, 127, 255)))
                    p640Rectangle = id;
            p640RectangleBefore = CameraFrame(*project(), *scene(), {p640Rectangle});
            show(p640Rectangle);
            // The drawing view's panel made wide enough to show the drawing beside the tool palettes, as
            // the user drags its edge.
            for (QWidget* w = DrawingEditor(*program)->GetCanvasWidget(); w; w = w->parentWidget())
                if (auto* const dock = qobject_cast<QDockWidget*>(w))
                    if (auto* const main = qobject_cast<QMainWindow*>(dock->parentWidget()))
                        main->resizeDocks({dock}, {640}, Qt::Horizontal);
            QWidget* const editor = DrawingEditor(*program)->window();
            editor->activateWindow();
            editor->raise();
        });
    p640.ThenMarked("p640 editor active",
                    Held(
                        [&]
                        {
                            return idle() && DrawingEditor(*program)->window()->isActiveWindow() &&
                                   DrawingEditor(*program)->GetCanvasWidget()->width() > 400;
                        },
                        500),
                    [&] { input.Tap(Qt::Key_V); });
    p640.ThenMarked(
        "p640 select tool",
        [&]
        {
            return tools().GetDrawingTool() ==
                   tools().GetTool(tools().GetToolType(), DT_DrawingToolManager::eSelectTool);
        },
        [&]
        {
            // A band over the whole view selects the drawing, from the lower right, clear of the tool
            // palettes that float over the view's left side.
            QWidget* const canvas = DrawingEditor(*program)->GetCanvasWidget();
            input.Drag(canvas->mapToGlobal(QPoint(canvas->width() - 8, canvas->height() - 8)),
                       canvas->mapToGlobal(QPoint(8, 8)), 30);
        });
    // Tools > Drawing Commands > Transform > Flip Horizontal, twice.
    for (int round = 0; round < 2; ++round)
    {
        p640.ThenMarked(
            "p640 selected",
            [&]
            { return idle() && tools().GetSelection().GetPaintedZoneSelection().CountPrimaryObjects() > 0; },
            [&]
            {
                p640Steps = steps();
                flip();
            });
        p640.ThenMarked(
            "p640 tools menu", [&] { return QApplication::activePopupWidget() == toolsMenu(program); },
            [&]
            {
                QMenu* const menu = toolsMenu(program);
                hover(menu, MenuTitled(menu->actions(), QStringLiteral("Drawing Commands"))->menuAction());
            });
        p640.ThenMarked(
            "p640 commands menu",
            [&] {
                return MenuTitled(toolsMenu(program)->actions(), QStringLiteral("Drawing Commands"))
                    ->isVisible();
            },
            [&]
            {
                QMenu* const menu =
                    MenuTitled(toolsMenu(program)->actions(), QStringLiteral("Drawing Commands"));
                hover(menu, MenuTitled(menu->actions(), QStringLiteral("Transform"))->menuAction());
            });
        p640.ThenMarked(
            "p640 transform menu",
            [&]
            {
                QMenu* const commands =
                    MenuTitled(toolsMenu(program)->actions(), QStringLiteral("Drawing Commands"));
                QMenu* const transform = MenuTitled(commands->actions(), QStringLiteral("Transform"));
                QAction* const flipItem = ItemTitled(transform, QStringLiteral("Flip Horizontal"));
                return transform->isVisible() && flipItem && flipItem->isEnabled();
            },
            [&]
            {
                QMenu* const commands =
                    MenuTitled(toolsMenu(program)->actions(), QStringLiteral("Drawing Commands"));
                QMenu* const transform = MenuTitled(commands->actions(), QStringLiteral("Transform"));
                QAction* const flipItem = ItemTitled(transform, QStringLiteral("Flip Horizontal"));
                hover(transform, flipItem);
                input.Click(transform->mapToGlobal(transform->actionGeometry(flipItem).center()));
            });
        p640.ThenMarked(
            "p640 flipped", [&] { return idle() && steps() == p640Steps + 1; },
            [&, round]
            {
                progress += round == 0 ? "flipped; " : "flipped back; ";
                if (round == 0)
                    p640RectangleFlipped = CameraFrame(*project(), *scene(), {p640Rectangle});
                else
                    p640FlippedBack = P640Pictures(*project(), p640Levels);
            });
    }
    // Saved under a name of its own, closed and opened again.
    p640.ThenMarked(
        "p640 flips done", [&] { return idle(); },
        [&]
        {
            AnswerFileDialog(p640Project);
            program->GetMainWindow()->activateWindow();
        });
    p640.ThenMarked(
        "p640 main window", [&] { return idle() && program->GetMainWindow()->isActiveWindow(); },
        [&] { input.Tap(Qt::Key_S, Qt::ControlModifier); });
    p640.ThenMarked(
        "p640 saved",
        [&] { return idle() && QFileInfo::exists(p640Project + QStringLiteral(".zvpd/Imported.zvp")); },
        [&]
        {
            progress += "saved; ";
            input.Tap(Qt::Key_W, Qt::ControlModifier);
        });
    p640.ThenMarked(
        "p640 closed", [&] { return idle() && program->GetWorkingDoc() == nullptr; },
        [&]
        {
            AnswerFileDialog(p640Project + QStringLiteral(".zvpd/Imported.zvp"));
            program->GetMainWindow()->activateWindow();
            input.Tap(Qt::Key_O, Qt::ControlModifier);
        });
    p640.ThenMarked(
        "p640 reopened",
        [&]
        {
            return idle() && project() &&
                   project()->Get_AnimationSet_Name().ToQString() == QStringLiteral("Imported") &&
                   std::all_of(p640Levels.begin(), p640Levels.end(),
                               [&](DopeSheetLevelId const& id)
                               { return scene()->GetLevelPtr(id) != nullptr; });
        },
        [&]
        {
            progress += "reopened; ";
            p640Reopened = P640Pictures(*project(), p640Levels);
            AnswerSaveQuestion(askedToSave);
            PressQuit(*program);
        });

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(150000, &application,
                               [&]
                               {
                                   progress += "gave up; ";
                                   for (QWidget* const widget : QApplication::topLevelWidgets())
                                       if (auto* const open = qobject_cast<QDialog*>(widget);
                                           open && open->isVisible())
                                           open->reject();
                                   AnswerSaveQuestion(askedToSave);
                                   PressQuit(application);
                               });
            // Messages (the export's end) are read and answered with OK.
            auto* const watch = new QTimer(&application);
            QObject::connect(watch, &QTimer::timeout, &application,
                             [&]
                             {
                                 for (QWidget* const widget : QApplication::topLevelWidgets())
                                     if (auto* const box = qobject_cast<QMessageBox*>(widget);
                                         box && box->isVisible() && box->isActiveWindow() &&
                                         !box->property("answered").toBool())
                                     {
                                         box->setProperty("answered", true);
                                         messages << box->text();
                                         if (QAbstractButton* const ok = box->defaultButton()
                                                                             ? box->defaultButton()
                                                                             : box->buttons().value(0))
                                             input.Click(Centre(ok));
                                     }
                             });
            watch->start(250);
            When(
                [&application]
                {
                    CScrollDrawView* const editor = DrawingEditor(application);
                    return CurrentScene(application) && application.GetEditors().size() == 4 && editor &&
                           editor->GetCanvasWidget();
                },
                [&]
                {
                    progress += "project; ";
                    project()->SettingsChanged(24, 320, 240);
                    made = MakeProject(*project(), *scene());
                    drawnLevels = LiveLevels(scene());
                    drawn = CameraFrame(*project(), *scene(), drawnLevels);
                    QWidget* const window = application.GetMainWindow();
                    window->activateWindow();
                    When([window] { return window->isActiveWindow(); },
                         [&] { input.Tap(Qt::Key_E, Qt::ControlModifier); });
                    // The export dialog opens on the choices of an earlier session: a Flash movie with its
                    // stored settings. The user clicks OK.
                    When(
                        []
                        {
                            QDialog* const dialog = VisibleDialog("EX_ExportDialog");
                            return dialog && dialog->isActiveWindow();
                        },
                        [&]
                        {
                            progress += "dialog; ";
                            QDialog* const dialog = VisibleDialog("EX_ExportDialog");
                            auto* const player =
                                dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer"));
                            if (player && player->isEnabled() && player->isChecked())
                                input.Click(OnBox(player));
                            When([player] { return !player || !player->isChecked(); },
                                 [&, dialog]
                                 {
                                     progress += "OK; ";
                                     input.Click(Centre(dialog
                                                            ->findChild<UI_OKCancelButtons*>(
                                                                QStringLiteral("m_OKCancelButtons"))
                                                            ->getOKButton()));
                                 });
                        });
                    When(
                        [&]
                        {
                            return DialogGone("EX_ExportDialog") && QFileInfo::exists(movie) &&
                                   QFileInfo(movie).size() > 0 &&
                                   progress.find("OK; ") != std::string::npos && !messages.isEmpty() &&
                                   QApplication::activeModalWidget() == nullptr;
                        },
                        [&]
                        {
                            progress += "written; ";
                            QWidget* const editorWindow = DrawingEditor(application)->window();
                            for (QWidget* w = DrawingEditor(application); w; w = w->parentWidget())
                                if (w->isHidden())
                                    w->show();
                            editorWindow->move(0, 0);
                            editorWindow->resize(1000, 750);
                            editorWindow->show();
                            editorWindow->raise();
                            When(
                                [&application]
                                {
                                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                                    return canvas->isVisible() && canvas->width() > 50 &&
                                           canvas->height() > 100;
                                },
                                [&]
                                {
                                    QWidget* const canvas = DrawingEditor(application)->GetCanvasWidget();
                                    QPoint const target = canvas->mapToGlobal(canvas->rect().center());
                                    item = std::make_unique<FileItem>(movie);
                                    item->move(canvas->mapToGlobal(QPoint(10, 10)));
                                    item->show();
                                    item->raise();
                                    When([&] { return item->isVisible(); },
                                         [&, target]
                                         {
                                             progress += "drag; ";
                                             input.Drag(item->mapToGlobal(item->rect().center()), target, 20);
                                         });
                                    When(
                                        [&]
                                        {
                                            return item && item->action >= 0 &&
                                                   QApplication::mouseButtons() == Qt::NoButton &&
                                                   LiveLevels(scene()).size() > drawnLevels.size() &&
                                                   QApplication::activeModalWidget() == nullptr;
                                        },
                                        [&]
                                        {
                                            progress += "imported; ";
                                            item->hide();
                                            std::set<DopeSheetLevelId> const now = LiveLevels(scene());
                                            for (DopeSheetLevelId const& id : now)
                                                if (!drawnLevels.count(id))
                                                    importedLevels.insert(id);
                                            imported = CameraFrame(*project(), *scene(), importedLevels);
                                            application.GetMainWindow()->activateWindow();
                                            QTimer::singleShot(
                                                500, &application,
                                                [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier); });
                                            When([&] { return LiveLevels(scene()) == drawnLevels; },
                                                 [&]
                                                 {
                                                     progress += "undone; ";
                                                     undone = LiveLevels(scene());
                                                     p640.Start();
                                                 });
                                        });
                                });
                        });
                });
        });
    item.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(made);
    EXPECT_EQ(progress, "project; dialog; OK; written; drag; imported; undone; p640; taken up; flipped; "
                        "flipped back; saved; reopened; ")
        << "stopped at " << p640.Stage() << "\n"
        << run.err;
    QFile file(movie);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(3), QByteArray("CWS"));
    EXPECT_FALSE(importedLevels.empty());
    EXPECT_EQ(undone, drawnLevels) << "one undo takes the whole import away";
    // The drawn and the imported frames: the fill, the picture's opaque part and its half-transparent band
    // cover as much, where they were.
    ASSERT_FALSE(drawn.isNull());
    ASSERT_FALSE(imported.isNull());
    for (auto const& [what, colour] : {std::pair{"the ellipse's blue fill", qRgb(30, 60, 220)},
                                       std::pair{"the picture's opaque orange", qRgb(240, 140, 20)},
                                       std::pair{"the picture's half-transparent band", qRgb(247, 198, 137)}})
    {
        double const was = Share(drawn, colour);
        EXPECT_GT(was, 0.003) << what;
        EXPECT_NEAR(Share(imported, colour), was, 0.15 * was + 0.002) << what;
    }
    EXPECT_LT(Differing(drawn, imported), 0.03);

    // The 640 x 480 project's movie: its pictures after the drawing editor took its drawings up, after the
    // rectangle's drawing was flipped there and back, and after a save and a reopen, against that project's
    // camera; each shape keeps its fill.
    // A step the journey did not reach has no pictures: the steps before it are still judged.
    std::size_t const frames = std::size(kP640Frames);
    EXPECT_EQ(p640Redrawn.size(), frames);
    EXPECT_EQ(p640FlippedBack.size(), frames);
    EXPECT_EQ(p640Reopened.size(), frames);
    for (std::size_t i = 0; i < frames; ++i)
    {
        QImage const source(P640Reference(kP640Frames[i]));
        ASSERT_FALSE(source.isNull()) << P640Reference(kP640Frames[i]).toStdString();
        QImage const reference = source.convertToFormat(QImage::Format_RGB32);
        for (auto const& [when, pictures] :
             {std::pair{"redrawn", &p640Redrawn}, std::pair{"flipped and flipped back", &p640FlippedBack},
              std::pair{"saved and reopened", &p640Reopened}})
        {
            if (pictures->size() != frames)
                continue;
            QImage const* const picture = &(*pictures)[i];
            SCOPED_TRACE(std::string(when) + ", frame " + std::to_string(kP640Frames[i]));
            EXPECT_LT(Differing(reference, *picture), 0.01);
            for (Fill const& fill : kP640Fills)
            {
                double const was = Share(reference, fill.rgb);
                EXPECT_GT(was, 0.01) << fill.what;
                EXPECT_NEAR(Share(*picture, fill.rgb), was, 0.1 * was) << fill.what;
            }
            if (testing::Test::HasFailure())
                picture->save(sandbox.Folder() + QString("/../p640-%1-%2.png").arg(when).arg(kP640Frames[i]));
        }
    }
    // Flipped, the rectangle's drawing alone shows its fills as much as before.
    EXPECT_NE(p640Rectangle, DopeSheetLevelId()) << "no imported drawing holds the rectangle's fill";
    EXPECT_GT(Differing(p640RectangleBefore, p640RectangleFlipped), 0.02) << "the drawing did not turn over";
    for (Fill const& fill : {kP640Fills[1], Fill{"the half-transparent square", qRgb(128, 128, 255)}})
    {
        double const was = Share(p640RectangleBefore, fill.rgb);
        EXPECT_GT(was, 0.01) << fill.what;
        EXPECT_NEAR(Share(p640RectangleFlipped, fill.rgb), was, 0.1 * was) << fill.what << ", flipped";
    }
}

TEST(FlashRoundTripApp, AnExportedSceneDroppedBackLooksAsItWasDrawnOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "FlashRoundTripOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace flash_round_trip_app_test
