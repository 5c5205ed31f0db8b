// The exposure sheet's element and light-table commands, end to end, in the whole program on the test's own
// X server with real X input: the sheet opens from the Window menu and its tool bar shows the light-table
// strip; its context-menu button offers Add Element, whose dialog takes "Rain" and Return as one "Add an
// Element" step; three cells selected with the pointer (click, Shift+click) are dragged onto the strip, which
// puts them on the drawing view's light table; the drawing view, given room back by the user's drag of the
// splitter above the docked sheet, then looks as the reference picture (the light-table drawings washed by
// the shade preference, the drawing the drag started on, now the current one, in its own colour); the
// project is saved, the program quits, and a new run opens it with "Rain" in the scene. Every step waits for
// a state, not for a time. Regenerate the reference after an intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/ZVSApp/ZVSAppTest --gtest_filter='ExposureSheetLightTable*'
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CM_PaletteList.h"
#include "CM_Rgba.h"
#include "CScrollDrawView.h"
#include "DS_ButtonBar.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_SLTListBox.h"
#include "GR_Color.h"
#include "GR_Contour.h"
#include "GR_Layer.h"
#include "GR_StrokeData.h"
#include "GR_VectorDrawingObj.h"
#include "MainApplication.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVSCanvasGL.h"
#include "ZVSDocument.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace light_table_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_EXPOSURE_SHEET_LIGHT_TABLE";
char const* const kProgressFile = "ZVS_APP_TEST_LIGHT_TABLE_PROGRESS";
char const* const kReference = "light_table_after_drop.png";
constexpr double kMaxDifferingShare = 0.01;
constexpr int kChannelFuzz = 24;
// The docked sheet's height while the drawing view is photographed.
constexpr int kSheetHeightForTheGrab = 240;

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

int Levels(MainApplication const& application)
{
    CDopeSheetObj* const scene = CurrentScene(application);
    return scene ? scene->GetSPCompositionOrder()->GetSize() : -1;
}

bool HasLevel(CDopeSheetObj const* scene, char const* name)
{
    if (!scene)
        return false;
    AS_SPCompositionOrder const* const order = scene->GetSPCompositionOrder();
    for (int node = 0; node < order->GetSize(); ++node)
        if (order->GetLevelPtr(static_cast<unsigned>(node))->GetLevelName().utf8() == name)
            return true;
    return false;
}

ZVSCanvasGL* DrawingCanvas(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? dynamic_cast<ZVSCanvasGL*>(editor->GetCanvasWidget()) : nullptr;
}

// A filled square of that side, centred on (x, 0).
void PaintSquare(AS_DopeSheetDrawingObj& record, double x, double side, CM_ColorId_t const& colour)
{
    auto* const drawing = dynamic_cast<GR_VectorDrawingObj*>(record.GetDrawingObj());
    if (!drawing)
        return;
    auto* const layer = new GR_Layer(drawing, GR_Layer::eGenericLayer);
    drawing->AppendLayer(layer);
    double const h = side / 2;
    GR_Point2d const corners[] = {GR_Point2d(x - h, -h), GR_Point2d(x + h, -h), GR_Point2d(x + h, h),
                                  GR_Point2d(x - h, h)};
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
    for (GR_Contour* contour = layer->GetContourBegin(); contour;
         contour = layer->GetNextContour(contour, false))
        if (!contour->IsOutlineContour())
            contour->SetInsideColor(GR_Color::CreateWith(colour));
}

// A vector level "A" exposing three drawings, squares side by side in three colours, on frames 0 to 2.
void AddLevel(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("A"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    CM_Rgba const colours[] = {CM_Rgba(220, 30, 30, 255), CM_Rgba(30, 160, 30, 255),
                               CM_Rgba(30, 30, 220, 255)};
    for (int frame = 0; frame < 3; ++frame)
    {
        DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String(std::to_string(frame + 1).c_str()));
        level->GetDrawing(drawing)->CreateDrawing();
        CM_ColorId_t const colour =
            project.GetMainPaletteList()->GetOrAddColor(scene.GetDopeSheetId(), colours[frame]).front();
        PaintSquare(*level->GetDrawing(drawing), -800.0 + 800.0 * frame, 500.0, colour);
        level->SetCellDrawingId(drawing, frame);
    }
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
}

QString Reference()
{
    return QStringLiteral(ZVS_TEST_DATA_DIR "/") + QString::fromLatin1(kReference);
}

// Holds until `ready` has stayed true with the same value of `place` for half a second.
std::function<bool()> Settled(std::function<bool()> ready, std::function<QRect()> place)
{
    auto state = std::make_shared<std::pair<QRect, QElapsedTimer>>();
    return [ready, place, state]
    {
        if (!ready())
            return false;
        QRect const now = place();
        if (now != state->first || !state->second.isValid())
        {
            state->first = now;
            state->second.start();
            return false;
        }
        return state->second.elapsed() > 500;
    };
}

// The steps reached, kept for the failure messages and shown as they come, for a run that hangs.
struct Progress
{
    Progress& operator+=(std::string const& step)
    {
        text += step;
        // The child's standard streams are lost when it hangs: the steps also go to the parent's file.
        QFile file(qEnvironmentVariable(kProgressFile));
        if (!file.fileName().isEmpty() && file.open(QIODevice::Append))
            file.write(QByteArray::fromStdString(step + "\n"));
        return *this;
    }
    friend std::ostream& operator<<(std::ostream& out, Progress const& progress)
    {
        return out << progress.text;
    }
    std::string text;
};

// Counts the pointer moves a widget receives.
class MoveCounter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseMove)
            ++moves;
        return false;
    }
    int moves = 0;
};

QDockWidget* DockOf(QWidget* view)
{
    QWidget* host = view;
    while (host && !qobject_cast<QDockWidget*>(host))
        host = host->parentWidget();
    return qobject_cast<QDockWidget*>(host);
}

// The sheet with room for a few rows and the strip: its dock made taller and wider, as the user drags the
// workspace's splitters. False the first time, which asks for it.
bool Roomy(QWidget* view)
{
    QDockWidget* const dock = DockOf(view);
    QWidget* const window = dock ? static_cast<QWidget*>(dock) : view->window();
    if (window->property("zvsTestEnlarged").toBool())
        return true;
    window->setProperty("zvsTestEnlarged", true);
    auto* const main = dock ? qobject_cast<QMainWindow*>(dock->parentWidget()) : nullptr;
    std::cerr << "sheet host " << (main ? "dock " : "window ") << window->width() << "x" << window->height()
              << std::endl;
    if (main)
    {
        main->resizeDocks({dock}, {480}, Qt::Vertical);
    }
    else
        window->resize(1200, 700);
    return false;
}

// Clicks a tool-bar button, through the bar's extension when the bar is too narrow to show it.
void ClickBarButton(test_support::ZvsXInput& input, QToolBar& bar, QWidget* button)
{
    if (button->isVisible())
    {
        input.Click(button->mapToGlobal(button->rect().center()));
        return;
    }
    if (auto* const more = bar.findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        input.Click(more->mapToGlobal(more->rect().center()));
    When([button] { return button->isVisible() && QApplication::mouseButtons() == Qt::NoButton; },
         [&input, button] { input.Click(button->mapToGlobal(button->rect().center())); });
}

// The visible entry of a popup menu with that text, in global coordinates.
QPoint EntryCentre(QMenu& menu, QString const& text)
{
    for (QAction* const action : menu.actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == QString(text).remove(QLatin1Char('&')) &&
            action->isEnabled())
            return menu.mapToGlobal(menu.actionGeometry(action).center());
    return QPoint(-1, -1);
}
} // namespace

TEST(ExposureSheetLightTableOnTheDisplay, AddElementAndLightTableEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;

    Progress progress;
    int levelsBefore = -1;
    int levelsAfter = -1;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterAdd = 0;
    std::size_t stepsAfterDrop = 0;
    QString addLabel;
    bool rainInScene = false;
    int tiles = -1;
    QImage shot;
    bool savedAs = false;
    bool askedToSave = false;
    QString const base = sandbox.Folder() + QStringLiteral("/rain");

    // The drawing view, switched to as the user does, gets room back: the user drags the splitter above the
    // docked sheet down. Once its size has settled it is grabbed; then the project is saved under a new name
    // and the program quits.
    std::function<void(ZVSApplication&)> const GrabSaveQuit = [&](ZVSApplication& application)
    {
        application.switchToDrawing(application.GetCameraEnvironment()->GetCurrentWindow());
        if (QDockWidget* const dock = DockOf(Sheet(application)))
            if (auto* const main = qobject_cast<QMainWindow*>(dock->parentWidget()))
                main->resizeDocks({dock}, {kSheetHeightForTheGrab}, Qt::Vertical);
        When(Settled(
                 [&application]
                 {
                     ZVSCanvasGL* const canvas = DrawingCanvas(application);
                     return canvas && canvas->isVisible() && canvas->isValid() && canvas->height() > 300;
                 },
                 [&application]
                 {
                     ZVSCanvasGL* const canvas = DrawingCanvas(application);
                     return QRect(canvas->mapToGlobal(QPoint(0, 0)), canvas->size());
                 }),
             [&]
             {
                 progress += "drawing view shown; ";
                 // The grab paints the view afresh into its framebuffer.
                 shot = DrawingCanvas(application)->grabFramebuffer().convertToFormat(QImage::Format_RGB32);
                 AnswerFileDialog(base);
                 savedAs = application.GetWorkingDoc()->saveAs();
                 AnswerSaveQuestion(askedToSave);
                 PressQuit(application);
             });
    };
    // A, frames 0 to 2, selected with the pointer (click, Shift+click), then dragged from its middle cell
    // onto the strip: pressed, moved past the drag distance, and moved on to the strip once the drag runs.
    std::function<void(ZVSApplication&, std::function<QPoint(int)>, DS_SLTListBox*)> const DragCells =
        [&](ZVSApplication& application, std::function<QPoint(int)> at, DS_SLTListBox* strip)
    {
        DS_DopeSheetGrid* const grid = Sheet(application)->GetController()->GetGrid();
        // Away from the cells first, so that the press on the first one starts a selection, not a drag.
        input.Click(at(5));
        When([] { return QApplication::mouseButtons() == Qt::NoButton; },
             [&, at, strip, grid]
             {
                 input.Click(at(0));
                 input.KeyDown(Qt::Key_Shift);
                 input.Click(at(2));
                 input.KeyUp(Qt::Key_Shift);
                 When(
                     [grid]
                     {
                         return QApplication::mouseButtons() == Qt::NoButton &&
                                grid->selectionModel()->selectedIndexes().size() == 3;
                     },
                     [&, at, strip]
                     {
                         progress += "three cells selected; ";
                         QPoint const from = at(1);
                         QPoint const to = strip->mapToGlobal(strip->rect().center());
                         input.MoveTo(from);
                         input.Press();
                         When([] { return QApplication::mouseButtons() & Qt::LeftButton; },
                              [&, from, to, strip]
                              {
                                  // The table arms its drag on a first move with the button down
                                  // and starts it on a later one: two moves, the second sent once
                                  // the first has arrived, so that they are not merged into one.
                                  auto* const moves = new MoveCounter(strip);
                                  Sheet(application)
                                      ->GetController()
                                      ->GetGrid()
                                      ->viewport()
                                      ->installEventFilter(moves);
                                  input.MoveTo(from + QPoint(0, 2));
                                  QPoint const past = from + (to - from) *
                                                                 (3 * QApplication::startDragDistance()) /
                                                                 std::max(1, (to - from).manhattanLength());
                                  When([moves] { return moves->moves > 0; },
                                       [&input, past] { input.MoveTo(past); });
                                  When([&application] { return Sheet(application)->IsDoDrag(); },
                                       [&, past, to, strip]
                                       {
                                           progress += "drag running; ";
                                           for (int i = 1; i <= 10; ++i)
                                               input.MoveTo(past + (to - past) * i / 10);
                                           When([to] { return QCursor::pos() == to; },
                                                [&, strip]
                                                {
                                                    input.Release();
                                                    When(
                                                        [&application, strip]
                                                        {
                                                            return strip->count() >= 3 &&
                                                                   !Sheet(application)->IsDoDrag() &&
                                                                   QApplication::mouseButtons() ==
                                                                       Qt::NoButton;
                                                        },
                                                        [&, strip]
                                                        {
                                                            progress += "dropped on the strip; ";
                                                            tiles = strip->count();
                                                            stepsAfterDrop = application.GetWorkingDoc()
                                                                                 ->GetAnimationSet()
                                                                                 ->GetUndoRedoManager()
                                                                                 ->GetUndoCount();
                                                            GrabSaveQuit(application);
                                                        });
                                                });
                                       });
                              });
                     });
             });
    };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            QTimer::singleShot(90000, &application,
                               [&application, &askedToSave]
                               {
                                   AnswerSaveQuestion(askedToSave);
                                   if (QWidget* const modal = QApplication::activeModalWidget())
                                       modal->close();
                                   PressQuit(application);
                               });
            When(
                [&application] { return CurrentScene(application) != nullptr; },
                [&]
                {
                    AddLevel(*application.GetWorkingDoc()->GetAnimationSet(), *CurrentScene(application));
                    // The sheet shares its dock area with the timeline: its tab comes to the front.
                    if (CDopeSheetView* const sheet = Sheet(application))
                        for (QWidget* w = sheet; w; w = w->parentWidget())
                            if (auto* const dock = qobject_cast<QDockWidget*>(w))
                            {
                                dock->raise();
                                break;
                            }
                    if (!Sheet(application))
                        for (QAction* const item : application.GetMenuBar()->actions())
                            if (item->menu() && item->text() == QStringLiteral("&Window"))
                            {
                                emit item->menu()->aboutToShow();
                                for (QAction* const entry : item->menu()->actions())
                                    if (entry->text() == QStringLiteral("Exposure Sheet"))
                                        entry->trigger();
                            }
                    auto const grid = [&application]() -> DS_DopeSheetGrid*
                    {
                        CDopeSheetView* const view = Sheet(application);
                        return view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
                    };
                    When(
                        Settled(
                            [&application, grid]
                            {
                                CDopeSheetView* const view = Sheet(application);
                                return view && view->isVisible() && grid() && grid()->isVisible() &&
                                       grid()->numLevels() >= 1 && Roomy(view) &&
                                       grid()->viewport()->height() > 150 &&
                                       view->GetController()->GetButtonBar();
                            },
                            [grid] {
                                return QRect(grid()->viewport()->mapToGlobal(QPoint(0, 0)),
                                             grid()->viewport()->size());
                            }),
                        [&, grid]
                        {
                            progress += "sheet open; ";
                            CDopeSheetView& view = *Sheet(application);
                            view.activateWindow();
                            view.raise();
                            DS_ButtonBar& bar = *view.GetController()->GetButtonBar();
                            QWidget* toggle = nullptr;
                            QWidget* menuButton = nullptr;
                            for (QAction* const action : bar.actions())
                            {
                                if (action->objectName() == QStringLiteral("toggleSLT"))
                                    toggle = bar.widgetForAction(action);
                                if (action->objectName() == QStringLiteral("dopeSheetShowContextMenu"))
                                    menuButton = bar.widgetForAction(action);
                            }
                            if (!toggle || !menuButton)
                            {
                                progress += "tool bar buttons missing; ";
                                PressQuit(application);
                                return;
                            }
                            DS_SLTListBox* const strip = view.GetController()->GetLightTable();
                            auto const where = [](QWidget* w)
                            {
                                QRect const r(w->mapToGlobal(QPoint(0, 0)), w->size());
                                return std::to_string(w->isVisible()) + "@" + std::to_string(r.x()) + "," +
                                       std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
                                       std::to_string(r.height()) + "; ";
                            };
                            progress += "toggle " + where(toggle) + "menu button " + where(menuButton) +
                                        "bar " + where(&bar) + "sheet " + where(&view);
                            ClickBarButton(input, bar, toggle);
                            When(
                                Settled([strip] { return strip && strip->isVisible(); },
                                        [grid, strip]
                                        {
                                            return QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size())
                                                .united(QRect(grid()->viewport()->mapToGlobal(QPoint(0, 0)),
                                                              grid()->viewport()->size()));
                                        }),
                                [&, grid, strip, menuButton]
                                {
                                    progress += "strip shown; ";
                                    levelsBefore = Levels(application);
                                    stepsBefore = application.GetWorkingDoc()
                                                      ->GetAnimationSet()
                                                      ->GetUndoRedoManager()
                                                      ->GetUndoCount();
                                    ClickBarButton(input,
                                                   *Sheet(application)->GetController()->GetButtonBar(),
                                                   menuButton);
                                    QTimer::singleShot(
                                        6000, &application,
                                        [&progress, menuButton]
                                        {
                                            QWidget* const popup = QApplication::activePopupWidget();
                                            std::string seen =
                                                std::string("after 6 s: button ") +
                                                (menuButton->isVisible() ? "shown" : "hidden") + ", popup " +
                                                (popup ? popup->metaObject()->className() : "none") + ":";
                                            if (popup)
                                                for (QAction* const a : popup->actions())
                                                    seen += " [" + a->text().toStdString() +
                                                            (a->isEnabled() ? "" : " off") + "]";
                                            if (QWidget* const modal = QApplication::activeModalWidget())
                                                seen +=
                                                    std::string(" modal ") +
                                                    modal->metaObject()->className() + " focus " +
                                                    (QApplication::focusWidget() ? QApplication::focusWidget()
                                                                                       ->objectName()
                                                                                       .toStdString()
                                                                                 : "none");
                                            if (QWidget* const modal = QApplication::activeModalWidget())
                                                if (auto* const edit = modal->findChild<QLineEdit*>(
                                                        QStringLiteral("m_"
                                                                       "nameEdit")))
                                                    seen += " text '" + edit->text().toStdString() + "'";
                                            progress += seen + "; ";
                                        });
                                    When(
                                        []
                                        {
                                            auto* const menu =
                                                qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                            return menu && menu->isVisible() &&
                                                   EntryCentre(*menu, QStringLiteral("&Add Element..."))
                                                           .x() >= 0;
                                        },
                                        [&, grid, strip]
                                        {
                                            progress += "element menu up; ";
                                            auto* const menu =
                                                qobject_cast<QMenu*>(QApplication::activePopupWidget());
                                            input.Click(
                                                EntryCentre(*menu, QStringLiteral("&Add Element...")));
                                            When(
                                                []
                                                {
                                                    QWidget* const modal = QApplication::activeModalWidget();
                                                    auto* const name = modal ? modal->findChild<QLineEdit*>(
                                                                                   QStringLiteral("m_"
                                                                                                  "nameEd"
                                                                                                  "i"
                                                                                                  "t"))
                                                                             : nullptr;
                                                    return name && name->isVisible();
                                                },
                                                [&, grid, strip]
                                                {
                                                    progress += "dialog up; ";
                                                    auto* const name =
                                                        QApplication::activeModalWidget()
                                                            ->findChild<QLineEdit*>(QStringLiteral("m_"
                                                                                                   "name"
                                                                                                   "Ed"
                                                                                                   "i"
                                                                                                   "t"));
                                                    // Into the name field,
                                                    // its text replaced by
                                                    // the typed one.
                                                    QWidget* const dialog = QApplication::activeModalWidget();
                                                    dialog->activateWindow();
                                                    input.Click(name->mapToGlobal(name->rect().center()));
                                                    // The keys go once the
                                                    // dialog has the
                                                    // keyboard.
                                                    When(
                                                        [dialog, name] {
                                                            return dialog->isActiveWindow() &&
                                                                   name->hasFocus();
                                                        },
                                                        [&input]
                                                        {
                                                            input.Tap(Qt::Key_A, Qt::ControlModifier);
                                                            input.Type(QStringLiteral("Rain"));
                                                            input.Tap(Qt::Key_Return);
                                                        });
                                                    When(
                                                        [&application, levelsBefore = levelsBefore] {
                                                            return !QApplication::activeModalWidget() &&
                                                                   Levels(application) > levelsBefore;
                                                        },
                                                        [&, grid, strip]
                                                        {
                                                            progress += "element "
                                                                        "added; ";
                                                            UT_UndoRedoManager& undo =
                                                                *application.GetWorkingDoc()
                                                                     ->GetAnimationSet()
                                                                     ->GetUndoRedoManager();
                                                            levelsAfter = Levels(application);
                                                            stepsAfterAdd = undo.GetUndoCount();
                                                            addLabel = undo.GetUndoLabel().ToQString();
                                                            rainInScene =
                                                                HasLevel(CurrentScene(application), "Rain");
                                                            CDopeSheetObj& scene = *CurrentScene(application);
                                                            AS_SPCompositionOrder* const order =
                                                                scene.GetSPCompositionOrder();
                                                            int column = -1;
                                                            for (int i = 0;
                                                                 i < order->GetVisibleSize(
                                                                         AS_COVisIdx::eExposureGroup);
                                                                 ++i)
                                                                if (order
                                                                        ->GetLevelVisiblePtr(
                                                                            AS_COVisIdx::eExposureGroup, i)
                                                                        ->GetLevelName()
                                                                        .utf8() == "A")
                                                                    column = i;
                                                            DS_DopeSheetGrid* const g = grid();
                                                            auto const at = [g, column](int frame) {
                                                                return g->viewport()->mapToGlobal(
                                                                    g->ContentsToViewport(
                                                                        g->frameCellGeometry(frame, column)
                                                                            .center()));
                                                            };
                                                            DragCells(application, at, strip);
                                                        });
                                                });
                                        });
                                });
                        });
                });
        });
    temp.reset();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(levelsBefore + 1, levelsAfter) << progress;
    EXPECT_EQ(stepsBefore + 1, stepsAfterAdd) << progress;
    EXPECT_EQ(QStringLiteral("Add an Element"), addLabel);
    EXPECT_TRUE(rainInScene);
    // The drop put the three drawings on the light table and no step on the undo list.
    EXPECT_EQ(3, tiles) << progress;
    EXPECT_EQ(stepsAfterAdd, stepsAfterDrop);
    EXPECT_TRUE(savedAs) << progress;
    EXPECT_FALSE(askedToSave);

    ASSERT_FALSE(shot.isNull()) << progress;
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(Reference()));
    }
    QImage const reference(Reference());
    ASSERT_FALSE(reference.isNull()) << "no reference image " << Reference().toStdString();
    long const differing = DifferingPixels(shot, reference, kChannelFuzz);
    ASSERT_GE(differing, 0) << "the drawing view is " << shot.width() << " x " << shot.height();
    EXPECT_LE(differing, static_cast<long>(kMaxDifferingShare * shot.width() * shot.height()));

    // A new run of the program opens the saved project: the scene holds "Rain".
    bool reopenedWithRain = false;
    RunResult const second =
        RunProgram({(base + QStringLiteral(".zvpd")).toStdString()},
                   [&](ZVSApplication& application)
                   {
                       temp.emplace();
                       When([&application] { return CurrentScene(application) != nullptr; },
                            [&]
                            {
                                reopenedWithRain = HasLevel(CurrentScene(application), "Rain");
                                PressQuit(application);
                            });
                   });
    temp.reset();
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(reopenedWithRain);
}

TEST(ExposureSheetLightTable, AddElementAndLightTableEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    QTemporaryDir const folder;
    ASSERT_TRUE(folder.isValid());
    QString const steps = folder.filePath(QStringLiteral("steps.txt"));
    qputenv(kProgressFile, steps.toLocal8Bit());
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "ExposureSheetLightTableOnTheDisplay.*");
    qunsetenv(kProgressFile);
    QFile file(steps);
    std::string const reached =
        file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("no step reached");
    ASSERT_TRUE(run.finished) << "steps reached:\n" << reached << run.output;
    EXPECT_EQ(run.exitCode, 0) << "steps reached:\n" << reached << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace light_table_app_test
