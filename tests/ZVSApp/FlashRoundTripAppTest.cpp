// A scene exported to SWF and imported back through the real window, on the test's own X server with a
// window manager beside it: an ellipse outlined in red and painted blue, a picture with a transparent hole
// and a half-transparent band, both on the camera. Ctrl+E opens the export dialog, Flash Movie is chosen, its
// settings window gets compression and the palette information, and OK writes the movie; the movie is then
// dragged from a file list onto the drawing editor. The camera's frame of the imported levels alone is
// compared with that of the drawn levels alone: the fill, the picture and its transparency are where they
// were; Ctrl+Z takes the whole import away.
#include "AS_BitmapLevelObj.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_SceneExportIterator.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CM_PaletteList.h"
#include "CScrollDrawView.h"
#include "GR_BitmapDrawingObj.h"
#include "GR_Color.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_Paint.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MMX_BitmapExporter.h"
#include "MMX_QuickTimeCanvas.h"
#include "MainApplication.h"
#include "SR_BitMapRenderer.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZVSEditorEnvironment.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDrag>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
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

// The camera's picture of frame 0 with only the given levels shown.
QImage CameraFrame(CAnimationSetObj& project, CDopeSheetObj& scene, std::set<DopeSheetLevelId> const& shown)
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
    if (exporter.RenderFrame(0, nullptr) == 0)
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
                                                     AnswerSaveQuestion(askedToSave);
                                                     PressQuit(application);
                                                 });
                                        });
                                });
                        });
                });
        });
    item.reset();

    EXPECT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(made);
    ASSERT_EQ(progress, "project; dialog; OK; written; drag; imported; undone; ") << run.err;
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
