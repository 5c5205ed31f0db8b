// The README's "A first animation in ten steps" walked as a new user walks it, with real pointer and key
// input on the test's own X server with a window manager beside it: every step's words are checked against
// what the window shows, and the journey counts its own gestures (each click, key chord, drag, stroke and
// typed field, and each start of the program) up to each milestone a new user reaches on the first day:
// the first visible stroke, a closed shape filled from the palette, twelve drawings with the onion skin seen
// moving on Play, and the project saved, quit, and opened again with all twelve. The light table, the loop
// switch and the onion skin set on the way are there again after the restart.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "CDrawingView.h"
#include "CInteractivePlaybackControl.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "DS_SLTListBox.h"
#include "DS_StaticLightTableControl.h"
#include "DT_DrawingToolManager.h"
#include "GR_GlobalPenStyleObservable.h"
#include "GUT_Action.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundOutput.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "QT_Exception.h"
#include "SU_FileListWidget.h"
#include "ScopedTempRoot.h"
#include "UI_Accelerators.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "WUI_LayoutManagerInterface.h"
#include "WUI_Window.h"
#include "ZVSDocument.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace first_hour_app_test
{

using namespace app_test;
using peg_journey_support::Outer;
using peg_journey_support::RecentEntry;
using peg_journey_support::Seen;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_FIRST_HOUR";
constexpr int kDrawings = 12;
// The most the first day may take, to the project saved, quit and opened again with its movie exported
// (the README's ten steps, the assists the walk gives counted as the user's gestures): under the peer's 91
// for the same day.
constexpr int kDayOneLimit = 80;

// Each gesture a user makes, counted as it is made.
class Hands
{
public:
    explicit Hands(test_support::ZvsXInput& input) : m_input(input) {}

    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        ++m_count;
        m_input.Click(at, button);
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ++m_count;
        m_input.Tap(key, modifiers);
    }
    // A field typed in counts once, however long the text.
    void Type(QString const& text)
    {
        ++m_count;
        m_input.Type(text);
    }
    // One stroke at a hand's pace: pressed, moved every few milliseconds along the points, let go.
    void Stroke(std::vector<QPoint> const& points)
    {
        ++m_count;
        m_input.MoveTo(points.front());
        m_input.Press();
        for (std::size_t i = 1; i < points.size(); ++i)
        {
            QTest::qWait(8);
            m_input.MoveTo(points[i]);
        }
        QTest::qWait(15);
        m_input.Release();
        m_input.Sync();
    }
    void Drag(QPoint from, QPoint to)
    {
        ++m_count;
        m_input.Drag(from, to, 12);
    }
    // The program started by the user.
    void Launch() { ++m_count; }
    // A gesture the walk has the program make for the user, counted as the user would make it: a click that
    // brings the keys back to the view the next gesture needs (or the window back to the front), a name
    // typed into a file dialog, Return on it.
    void Assist(int gestures = 1)
    {
        m_count += gestures;
        m_assists += gestures;
    }
    int Count() const { return m_count; }
    int Assists() const { return m_assists; }

private:
    test_support::ZvsXInput& m_input;
    int m_count = 0;
    int m_assists = 0;
};

WM_SideWebMessageDlg* StartPage()
{
    for (QWidget* const window : QApplication::topLevelWidgets())
        if (auto* const page = qobject_cast<WM_SideWebMessageDlg*>(window);
            page && page->objectName() == QLatin1String("startPage") && page->isVisible())
            return page;
    return nullptr;
}

CDopeSheetObj* Scene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    CAnimationSetObj* const project = document ? document->GetAnimationSet() : nullptr;
    return project ? project->GetCurrentDopeSheet() : nullptr;
}

GUT_Action* Action(ZVSApplication& application, char const* id)
{
    return application.GetAccelerators().GetAction(QString::fromLatin1(id));
}

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const sheet = Sheet(application);
    return sheet && sheet->GetController() ? sheet->GetController()->GetGrid() : nullptr;
}

QWidget* Canvas(ZVSEditorEnvironment* environment)
{
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

DS_StaticLightTableControl* LightTable(ZVSApplication& application)
{
    ZVSEditorEnvironment* const environment = application.GetDrawingEnvironment();
    auto* const view = environment ? dynamic_cast<CDrawingView*>(environment->GetCanvasView()) : nullptr;
    return view ? view->GetStaticLightTableControl() : nullptr;
}

// The scene's drawing elements and cameras.
std::vector<AS_DrawingLevelObj*> DrawingLevels(CDopeSheetObj& scene)
{
    std::vector<AS_DrawingLevelObj*> levels;
    for (CDopeSheetObj::LevelListElem const& entry : scene.GetLevelList())
        if (auto* const level = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
            if (level->GetLevelType() == AS_DopeSheetLevelType(0))
                levels.push_back(level);
    return levels;
}

int Cameras(CDopeSheetObj& scene)
{
    int cameras = 0;
    for (CDopeSheetObj::LevelListElem const& entry : scene.GetLevelList())
        if (entry.GetLevel() && entry.GetLevel()->GetLevelType() == AS_DopeSheetLevelType(4))
            ++cameras;
    return cameras;
}

// The distinct drawings exposed on the first frames of a level, as their cell names in order.
std::vector<std::string> Exposed(AS_DrawingLevelObj const& level, int frames)
{
    std::vector<std::string> names;
    for (int f = 0; f < frames; ++f)
        names.push_back(level.GetCellName(f).utf8());
    return names;
}

QPoint Centre(QWidget const* widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// What the window system shows of a widget.
QImage OnScreen(QWidget* widget)
{
    QScreen* const screen = widget->screen();
    QPoint const origin = widget->mapToGlobal(QPoint(0, 0));
    return screen ? screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height()).toImage()
                  : QImage();
}

long DarkPixels(QImage const& image)
{
    long dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}

// The open popup menu's item of that text (ampersands left out), once the menu is up.
QAction* PopupItem(QString const& text)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible())
        return nullptr;
    for (QAction* const action : menu->actions())
        if (action->text().remove(QLatin1Char('&')) == text)
            return action;
    return nullptr;
}

QPoint PopupItemAt(QAction* item)
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu->mapToGlobal(menu->actionGeometry(item).center());
}

QStringList PopupTexts()
{
    QStringList texts;
    if (auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* const action : menu->actions())
            texts << action->text().remove(QLatin1Char('&'));
    return texts;
}

// The menu bar's title of that text, on the screen.
QPoint MenuTitleAt(MainApplication const& application, QString const& title)
{
    QMenuBar* const bar = application.GetMenuBar();
    for (QAction* const action : bar->actions())
        if (action->text() == title)
            return bar->mapToGlobal(bar->actionGeometry(action).center());
    return {};
}

QDialog* PlaybackWindow()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() &&
            dialog->findChild<MMX_QuickTimeWnd*>(QStringLiteral("m_quickTimeView")))
            return dialog;
    return nullptr;
}

QDialog* ExportDialog()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QLatin1String("EX_ExportDialog"))
            return dialog;
    return nullptr;
}

struct Milestone
{
    std::string name;
    int gestures = -1;
    int peer = 0;
    char const* peerName = "";
};

// What the walk saw, step by step: a step whose words and the window disagree leaves its field false.
struct Walk
{
    std::vector<std::string> disagreements;
    std::vector<Milestone> milestones;
    int lightTableExtras = 0;
    std::string stage;
    std::string projectFolder;

    void Check(bool holds, std::string const& words)
    {
        if (!holds)
            disagreements.push_back(stage + ": " + words);
    }
};
} // namespace

TEST(FirstHourOnTheDisplay, TheReadmesTenStepsAsWrittenWithTheGesturesCounted)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    // No sound device here: the playback window plays without sound.
    MMX_SoundOutput::SetFactoryForTesting([]() -> std::unique_ptr<MMX_SoundOutput>
                                          { throw QT_Exception(QT_Exception::kNilPointer); });
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    Hands hands(input);
    Walk walk;
    std::optional<test_support::ScopedTempRoot> temp;
    ZVSApplication* program = nullptr;
    auto const milestone = [&](std::string const& name, int peer, char const* peerName)
    {
        // The light table and the loop, set on the way, are not the milestones' gestures.
        walk.milestones.push_back({name, hands.Count() - std::max(0, walk.lightTableExtras), peer, peerName});
    };
    auto const drawingCanvas = [&] { return Canvas(program->GetDrawingEnvironment()); };
    auto const cameraCanvas = [&] { return Canvas(program->GetCameraEnvironment()); };
    auto const frame = [] { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const level = [&]() -> AS_DrawingLevelObj*
    {
        CDopeSheetObj* const scene = Scene(*program);
        std::vector<AS_DrawingLevelObj*> const levels =
            scene ? DrawingLevels(*scene) : std::vector<AS_DrawingLevelObj*>();
        return levels.empty() ? nullptr : levels.front();
    };
    auto const toolIs = [&](char const* id) { return Action(*program, id) && Action(*program, id)->isOn(); };
    // A point of the drawing view, as fractions of its width and height.
    auto const at = [&](double x, double y)
    {
        QWidget* const canvas = drawingCanvas();
        return canvas->mapToGlobal(QPoint(int(canvas->width() * x), int(canvas->height() * y)));
    };
    // A pose: a closed loop around a centre that moves a little each frame.
    auto const pose = [&](int index)
    {
        std::vector<QPoint> points;
        double const cx = 0.40 + 0.015 * index;
        for (int i = 0; i <= 40; ++i)
        {
            double const a = 2.0 * M_PI * i / 36.0;
            points.push_back(at(cx + 0.10 * std::cos(a), 0.5 + 0.15 * std::sin(a)));
        }
        return points;
    };
    // The keys brought back to the drawing view, as a click on it would (counted once a wait).
    bool focusCounted = false;
    auto const focusDrawing = [&]
    {
        QWidget* const canvas = drawingCanvas();
        if (canvas && (!canvas->hasFocus() || !canvas->window()->isActiveWindow()) && !focusCounted)
        {
            hands.Assist();
            focusCounted = true;
        }
        program->GetMainWindow()->activateWindow();
        program->GetDrawingEnvironment()->GetCurrentWindow()->giveFocus2ChildWidget();
    };
    auto const drawingReady = [&]
    {
        QWidget* const canvas = drawingCanvas();
        if (!canvas || !canvas->isVisible() || !idle())
            return false;
        if (!canvas->hasFocus())
            focusDrawing();
        bool const ready = canvas->hasFocus() && canvas->window()->isActiveWindow();
        if (ready)
            focusCounted = false;
        return ready;
    };
    // The main window brought to the front, as a click on it would, when it is not there.
    auto const frontMain = [&]
    {
        if (!program->GetMainWindow()->isActiveWindow())
            hands.Assist();
        program->GetMainWindow()->activateWindow();
    };
    long darkBefore = 0;
    std::size_t undoBefore = 0;
    // The drawing view at frame 2 before Alt+O, and how long the onion skin has been waited for.
    QImage onionOff;
    QElapsedTimer onionWait;
    QRgb chosen = 0;
    QPoint colourAt;
    bool asked = false;
    long long quitAt = 0;

    Journey journey;
    // Each step marks itself on the test's own output as it runs, so that a walk that hangs shows where.
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    // 1. `./zvs run`. The start page opens; choose a preset under New Project, name the project and press
    //    Create.
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 800),
         [&]
         {
             walk.stage = "step 1";
             hands.Launch();
             auto* const presets = StartPage()->findChild<QComboBox*>(QStringLiteral("m_cmbPreset"));
             walk.Check(presets && presets->isVisible() && presets->count() > 0,
                        "a preset to choose under New Project");
             hands.Click(Centre(presets));
         });
    step("presets", Held([] { return QApplication::activePopupWidget() != nullptr; }, 200),
         [&] { hands.Key(Qt::Key_Return); });
    // With the preset chosen, the name is next: its field has the keys, its text selected, and the name is
    // typed over it (a field without the keys would take a click and Ctrl+A first).
    auto const nameField = []
    { return StartPage() ? StartPage()->findChild<QLineEdit*>(QStringLiteral("m_projectName")) : nullptr; };
    step(
        "preset chosen", [] { return QApplication::activePopupWidget() == nullptr && StartPage(); },
        [&] { walk.Check(nameField() && nameField()->isVisible(), "a field that names the project"); });
    step("name field",
         Held(
             [&]
             {
                 QLineEdit* const name = nameField();
                 return name && name->hasFocus() && name->selectedText() == name->text() &&
                        StartPage()->isActiveWindow();
             },
             300),
         [&] { hands.Type(QStringLiteral("walk")); });
    step(
        "named",
        [&]
        {
            auto* const name =
                StartPage() ? StartPage()->findChild<QLineEdit*>(QStringLiteral("m_projectName")) : nullptr;
            return name && name->text() == QLatin1String("walk");
        },
        [&]
        {
            auto* const create = StartPage()->findChild<QPushButton*>(QStringLiteral("m_btnCreate"));
            walk.Check(create && create->isVisible() && create->text().remove(QLatin1Char('&')) == "Create",
                       "a Create button");
            hands.Click(Centre(create));
        });
    // The camera view, the timeline and the colour and pen panels open on frame 1 of a scene with one drawing
    // element and a camera.
    step("created",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && !StartPage() && cameraCanvas() &&
                        cameraCanvas()->isVisible() && Seen(*program, ZVS_Window::kTimeLineWindow) && level();
             },
             500),
         [&]
         {
             walk.Check(Seen(*program, ZVS_Window::kCameraViewWindow), "the camera view opens");
             walk.Check(Seen(*program, ZVS_Window::kTimeLineWindow), "the timeline opens");
             walk.Check(Seen(*program, ZVS_Window::kColorWindow), "the colour panel opens");
             walk.Check(Seen(*program, ZVS_Window::kPenWindow), "the pen panel opens");
             walk.Check(frame() == 0, "on frame 1");
             walk.Check(DrawingLevels(*Scene(*program)).size() == 1, "a scene with one drawing element");
             walk.Check(Cameras(*Scene(*program)) == 1, "and a camera");
             // The drawing view opens with Ctrl+1.
             walk.stage = "step 1, drawing view";
             frontMain();
             hands.Key(Qt::Key_1, Qt::ControlModifier);
         });
    step("drawing view", Held([&] { return drawingCanvas() && drawingCanvas()->isVisible(); }),
         [&]
         {
             walk.Check(Seen(*program, ZVS_Window::kDrawingViewWindow), "Ctrl+1 opens the drawing view");
             walk.Check(drawingCanvas()->width() > program->GetMainWindow()->width() / 4,
                        "the drawing view has room to draw");
         });
    // 2. Pick the Brush Tool (B) and draw in the drawing view. Each stroke is one undo step (Ctrl+Z).
    step("focus for the brush", drawingReady,
         [&]
         {
             walk.stage = "step 2";
             input.MoveTo(at(0.05, 0.05));
             hands.Key(Qt::Key_B);
         });
    step(
        "brush", [&] { return toolIs("brushTool"); },
        [&]
        {
            darkBefore = DarkPixels(OnScreen(drawingCanvas()));
            undoBefore = undo().GetUndoCount();
            hands.Stroke(pose(0));
        });
    step("first stroke", Held([&] { return idle() && undo().GetUndoCount() == undoBefore + 1; }),
         [&]
         {
             long const dark = DarkPixels(OnScreen(drawingCanvas()));
             walk.Check(dark - darkBefore > 200, "the stroke shows in the drawing view");
             milestone("first visible stroke", 3, "Pencil2D");
             darkBefore = dark;
             hands.Stroke({at(0.75, 0.2), at(0.78, 0.25), at(0.8, 0.3), at(0.82, 0.35)});
         });
    step("second stroke", Held([&] { return idle() && undo().GetUndoCount() == undoBefore + 2; }),
         [&] { hands.Key(Qt::Key_Z, Qt::ControlModifier); });
    step("undone", Held([&] { return undo().GetUndoCount() == undoBefore + 1; }),
         [&]
         {
             walk.Check(std::abs(DarkPixels(OnScreen(drawingCanvas())) - darkBefore) < 40,
                        "Ctrl+Z takes back one stroke");
             // 3. Pick a colour in the Colour Palette panel and the Paint Tool (I), then click inside a
             // closed
             //    shape to fill it.
             walk.stage = "step 3";
             auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
             CUI_ColorListBox* const list = panel ? panel->GetColorList() : nullptr;
             walk.Check(list && list->isVisible() && list->GetNumItems() > 1,
                        "colours in the Colour Palette");
             int const row = 1;
             auto const* const colour =
                 dynamic_cast<CM_Color const*>(list->GetPalette()->GetColor(list->GetColorID(row)));
             walk.Check(colour != nullptr, "a plain colour in the palette");
             if (colour)
             {
                 CM_Rgba const value = colour->GetColor(list->GetPalette()->GetStyleFromNdx(0));
                 chosen = qRgb(value.r, value.g, value.b);
             }
             list->scrollToItem(list->item(row));
             colourAt = list->viewport()->mapToGlobal(list->visualItemRect(list->item(row)).center());
             hands.Click(colourAt);
         });
    step("colour", Held([&] { return idle(); }, 200),
         [&]
         {
             CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
             auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
             walk.Check(pen && pen->GetColorID() == panel->GetColorList()->GetCurrentColorID(),
                        "the colour picked is the one painted with");
         });
    step("focus for paint", drawingReady,
         [&]
         {
             input.MoveTo(at(0.05, 0.05));
             hands.Key(Qt::Key_I);
         });
    step(
        "paint tool", [&] { return toolIs("paintTool"); },
        [&]
        {
            undoBefore = undo().GetUndoCount();
            hands.Click(at(0.40, 0.5));
        });
    step("filled", Held([&] { return idle() && undo().GetUndoCount() == undoBefore + 1; }),
         [&]
         {
             QImage const shot = OnScreen(drawingCanvas());
             QPoint const inside = drawingCanvas()->mapFromGlobal(at(0.40, 0.5));
             QRgb const seen = shot.pixel(inside);
             walk.Check(std::abs(qRed(seen) - qRed(chosen)) < 40 &&
                            std::abs(qGreen(seen) - qGreen(chosen)) < 40 &&
                            std::abs(qBlue(seen) - qBlue(chosen)) < 40,
                        "the shape is filled with the colour picked");
             LiveMark("fill: seen " + std::to_string(seen) + ", chosen " + std::to_string(chosen));
             milestone("closed shape filled from the palette", 8, "Pencil2D");
             walk.Check(Seen(*program, ZVS_Window::kPenWindow), "the Pen panel is there");
             // 4. Open the Exposure Sheet (Window menu, Ctrl+5).
             walk.stage = "step 4";
             hands.Key(Qt::Key_5, Qt::ControlModifier);
         });
    step("sheet",
         Held(
             [&] {
                 return Grid(*program) && Grid(*program)->isVisible() &&
                        Seen(*program, ZVS_Window::kDopeSheetWindow);
             },
             500),
         [&]
         {
             DS_DopeSheetGrid* const grid = Grid(*program);
             int const rows =
                 grid->viewport()->height() / std::max(1, grid->frameCellGeometry(0, 0).height());
             LiveMark("the exposure sheet shows " + std::to_string(rows) + " rows");
             walk.Check(rows >= 8, "the exposure sheet opens with room for its frames, not four rows");
             // Each column is an element, each row a frame; the cell of frame 1 now holds drawing 1.
             walk.Check(grid->RowOf(1, 0) == 1 && grid->ColumnOf(1, 0) == 0, "each row a frame");
             walk.Check(level()->GetCellName(0) == UT_String("Drawing-1"),
                        "the cell of frame 1 holds Drawing-1");
         });
    // 5. Press `.` for the next frame and draw the next pose: drawing in an empty cell makes a new drawing
    //    there. Turn On Onion Skin (Alt+O). 6. Repeat for a few frames.
    for (int f = 1; f < kDrawings; ++f)
    {
        step("to frame " + std::to_string(f + 1), drawingReady,
             [&, f]
             {
                 walk.stage = f == 1 ? "step 5" : "step 6";
                 input.MoveTo(at(0.05, 0.05));
                 hands.Key(Qt::Key_Period);
                 // The brush again, after the paint tool.
                 if (f == 1)
                     hands.Key(Qt::Key_B);
             });
        step("at frame " + std::to_string(f + 1),
             Held([&, f] { return frame() == f && toolIs("brushTool") && drawingReady(); }, 400),
             [&, f]
             {
                 undoBefore = undo().GetUndoCount();
                 hands.Stroke(pose(f));
             });
        step("drawn at frame " + std::to_string(f + 1),
             Held([&] { return idle() && undo().GetUndoCount() > undoBefore; }),
             [&, f]
             {
                 walk.Check(level()->GetCellName(f) ==
                                UT_String(("Drawing-" + std::to_string(f + 1)).c_str()),
                            "drawing in an empty cell makes a new drawing there");
                 if (f == 1)
                 {
                     onionOff = OnScreen(drawingCanvas());
                     hands.Key(Qt::Key_O, Qt::AltModifier);
                 }
             });
        if (f == 1)
        {
            // The neighbouring drawing shows where the user draws: frame 1's pose, around its box, differs
            // from the picture with the onion skin off (waited for up to a bound, then checked).
            auto const ghostShown = [&]
            {
                QRect const box(drawingCanvas()->mapFromGlobal(at(0.29, 0.34)),
                                drawingCanvas()->mapFromGlobal(at(0.51, 0.66)));
                return DifferingPixels(onionOff.copy(box), OnScreen(drawingCanvas()).copy(box), 12) >= 100;
            };
            step(
                "onion skin",
                [&, ghostShown]
                {
                    if (!program->GetOnionSkin().IsOnionSkinOn())
                        return false;
                    if (!onionWait.isValid())
                        onionWait.start();
                    return ghostShown() || onionWait.elapsed() > 20000;
                },
                [&, ghostShown]
                { walk.Check(ghostShown(), "Alt+O shows frame 1's drawing faintly in the drawing view"); });
        }
    }
    // The exposure commands of the sheet's cell menu hold the selected drawings for more frames.
    step("twelve drawn", Held([&] { return idle(); }),
         [&]
         {
             walk.Check(program->GetOnionSkin().IsOnionSkinOn(), "Alt+O turns the onion skin on");
             DS_DopeSheetGrid* const grid = Grid(*program);
             QRect const cell = grid->frameCellGeometry(kDrawings - 1, 0);
             hands.Click(grid->viewport()->mapToGlobal(cell.center()), Qt::RightButton);
         });
    step(
        "cell menu", [] { return PopupItem(QStringLiteral("Increase Exposure")) != nullptr; },
        [&]
        {
            QStringList const items = PopupTexts();
            walk.Check(items.contains(QStringLiteral("Set Exposure to 2")) &&
                           items.contains(QStringLiteral("Increase Exposure")) &&
                           (items.contains(QStringLiteral("Extend Exposure")) ||
                            items.contains(QStringLiteral("Extend Exposure..."))),
                       "the cell menu has the exposure commands");
            undoBefore = undo().GetUndoCount();
            QAction* const increase = PopupItem(QStringLiteral("Increase Exposure"));
            walk.Check(increase->isEnabled(), "Increase Exposure is there to use on the cell");
            LiveMark("current cell " + std::to_string(frame()) +
                     ", menu: " + PopupTexts().join(QStringLiteral(" | ")).toStdString());
            hands.Click(PopupItemAt(increase));
        });
    step("held longer", Held([&] { return idle() && undo().GetUndoCount() > undoBefore; }),
         [&]
         {
             walk.Check(level()->GetCellName(kDrawings) ==
                            UT_String(("Drawing-" + std::to_string(kDrawings)).c_str()),
                        "Increase Exposure holds the drawing one frame more");
             // 7. Press Play (Ctrl+Return) to play the scene in the view; Stop (Ctrl+.) stops it.
             walk.stage = "step 7";
             focusDrawing();
         });
    auto framesSeen = std::make_shared<std::map<int, int>>();
    step("focus for play", drawingReady,
         [&]
         {
             // Home, to the first frame, and Play from there.
             hands.Key(Qt::Key_Home);
         });
    step("at the first frame", Held([&] { return frame() == 0 && drawingReady(); }, 200),
         [&] { hands.Key(Qt::Key_Return, Qt::ControlModifier); });
    // The frames shown while it plays, looked at every few milliseconds.
    QTimer* recorder = nullptr;
    step(
        "playing",
        [&, framesSeen]
        {
            if (!recorder)
            {
                // Made once the program's event loop runs: a timer needs it.
                recorder = new QTimer(program);
                recorder->setInterval(4);
                QObject::connect(recorder, &QTimer::timeout,
                                 [&, framesSeen]
                                 {
                                     CInteractivePlaybackControl* const playback =
                                         program->GetInteractivePlaybackControl();
                                     if (playback && playback->IsPlaying())
                                         ++(*framesSeen)[frame()];
                                 });
                recorder->start();
            }
            return framesSeen->size() >= 3;
        },
        [&] { hands.Key(Qt::Key_Period, Qt::ControlModifier); });
    step("stopped", Held([&] { return !program->GetInteractivePlaybackControl()->IsPlaying(); }),
         [&]
         {
             recorder->stop();
             walk.Check(framesSeen->size() >= 3, "Play plays the scene in the view");
             milestone("12 drawings, onion skin, seen moving on Play", 80, "Pencil2D");
             // The timeline (Ctrl+9).
             hands.Key(Qt::Key_9, Qt::ControlModifier);
         });
    step("timeline", Held([&] { return Seen(*program, ZVS_Window::kTimeLineWindow); }),
         [&]
         {
             walk.Check(Seen(*program, ZVS_Window::kTimeLineWindow), "Ctrl+9 shows the timeline");
             // Not among the README's steps, and not counted for the milestones: drawings 2 and 3 put on the
             // light table from the sheet's cell menu, the loop switched on from the Playback menu.
             walk.stage = "light table and loop";
             int const before = hands.Count();
             hands.Key(Qt::Key_5, Qt::ControlModifier);
             walk.lightTableExtras -= before;
         });
    step("sheet again", Held([&] { return Seen(*program, ZVS_Window::kDopeSheetWindow); }),
         [&]
         {
             DS_DopeSheetGrid* const grid = Grid(*program);
             // Drawings 2 and 3 selected: the first cell clicked, the selection stretched down with Shift.
             hands.Click(grid->viewport()->mapToGlobal(grid->frameCellGeometry(1, 0).center()));
         });
    step("one cell", Held([&] { return idle() && frame() == 1; }, 200),
         [&] { hands.Key(Qt::Key_Down, Qt::ShiftModifier); });
    step("two cells", Held([&] { return idle(); }, 200),
         [&]
         {
             DS_DopeSheetGrid* const grid = Grid(*program);
             hands.Click(grid->viewport()->mapToGlobal(grid->frameCellGeometry(1, 0).center()),
                         Qt::RightButton);
         });
    step(
        "light table menu",
        [] {
            return PopupItem(QStringLiteral("Add Selection to Light Table")) != nullptr ||
                   !PopupTexts().isEmpty();
        },
        [&]
        {
            std::printf("cell menu: %s\n", PopupTexts().join(QStringLiteral(" | ")).toUtf8().constData());
            QAction* const item = PopupItem(
                Action(*program, "dsSendSelectionToSLT")->GetQAction()->text().remove(QLatin1Char('&')));
            walk.Check(item != nullptr, "the cell menu puts the selection on the light table");
            if (item)
                hands.Click(PopupItemAt(item));
            else
                input.Tap(Qt::Key_Escape);
        });
    step("on the light table", Held([&] { return idle() && LightTable(*program); }),
         [&]
         {
             LiveMark("light table holds " + std::to_string(LightTable(*program)->GetElements().size()));
             walk.Check(LightTable(*program)->GetElements().size() == 2, "two drawings on the light table");
             focusDrawing();
         });
    step("focus for the automatic light table", drawingReady, [&] { hands.Key(Qt::Key_L, Qt::AltModifier); });
    step("automatic light table", Held([&] { return !QApplication::activePopupWidget(); }),
         [&]
         {
             walk.Check(program->GetOnionSkin().IsAutoLightTableOn(), "Alt+L turns the light table on");
             hands.Click(MenuTitleAt(*program, QStringLiteral("&Playback")));
         });
    step(
        "playback menu", [] { return PopupItem(QStringLiteral("Loop")) != nullptr; },
        [&]
        {
            QAction* const autoLoop = PopupItem(QStringLiteral("Auto Loop"));
            walk.Check(autoLoop && !autoLoop->isCheckable(),
                       "Auto Loop, which starts and stops, is no check box");
            hands.Click(PopupItemAt(PopupItem(QStringLiteral("Loop"))));
        });
    step("loop", Held([&] { return !QApplication::activePopupWidget(); }),
         [&]
         {
             walk.Check(program->GetInteractivePlaybackControl()->IsLooping(), "Playback > Loop loops");
             walk.lightTableExtras += hands.Count();
             // 8. Save with File > Save (Ctrl+S). A project is a folder: the project file and one file per
             //    drawing.
             walk.stage = "step 8";
             focusDrawing();
             // The Save As dialog: Return takes the name it offers when that is the project's; a name typed
             // otherwise.
             When(
                 []
                 {
                     QWidget* const modal = QApplication::activeModalWidget();
                     return qobject_cast<QFileDialog*>(modal) && modal->isVisible();
                 },
                 [&]
                 {
                     auto* const dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                     auto* const field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                     bool const offered = field && QFileInfo(field->text()).completeBaseName() == "walk";
                     LiveMark("save dialog offers " + (field ? field->text().toStdString() : std::string()));
                     hands.Assist(offered ? 1 : 2);
                 });
             AnswerFileDialog(sandbox.Folder() + QStringLiteral("/walk"));
             hands.Key(Qt::Key_S, Qt::ControlModifier);
         });
    step("saved",
         Held([&]
              { return !program->GetWorkingDoc()->IsDocumentDirty() && !QApplication::activeModalWidget(); }),
         [&]
         {
             auto* const document = dynamic_cast<ZVSDocument*>(program->GetWorkingDoc());
             PL_FileSpec const folder = document ? document->GetProjectFolder() : PL_FileSpec();
             walk.projectFolder = folder.GetFilePath().utf8();
             QDir const dir(QString::fromStdString(walk.projectFolder));
             int drawingFiles = 0;
             QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
             QStringList files;
             while (it.hasNext())
             {
                 QString const file = it.next();
                 files << dir.relativeFilePath(file);
                 if (QFileInfo(file).suffix() == QLatin1String("zvd"))
                     ++drawingFiles;
             }
             LiveMark("saved: " + files.join(QStringLiteral(" ")).toStdString());
             walk.Check(dir.exists(), "a project is a folder");
             walk.Check(!dir.entryList({QStringLiteral("*.zvp")}, QDir::Files).isEmpty(),
                        "with the project file");
             walk.Check(drawingFiles >= kDrawings, "and one file per drawing");
             std::printf("saved into %s: %d drawing files\n", walk.projectFolder.c_str(), drawingFiles);
             // 9. Export with File > Export... (Ctrl+E): choose a movie and the frames; the exported movie
             // plays
             //    in the movie playback window.
             walk.stage = "step 9";
             hands.Key(Qt::Key_E, Qt::ControlModifier);
         });
    step("export dialog", Held([] { return ExportDialog() != nullptr; }),
         [&]
         {
             QDialog* const dialog = ExportDialog();
             auto* const formats = dialog->findChild<QComboBox*>(QStringLiteral("exportFormat"));
             walk.Check(formats && formats->findText(QStringLiteral("QuickTime Movie")) >= 0,
                        "a movie to choose");
             hands.Click(Centre(formats));
         });
    step("formats", Held([] { return QApplication::activePopupWidget() != nullptr; }, 200),
         [&]
         {
             auto* const formats = ExportDialog()->findChild<QComboBox*>(QStringLiteral("exportFormat"));
             QModelIndex const movieFormat =
                 formats->model()->index(formats->findText(QStringLiteral("QuickTime Movie")), 0);
             formats->view()->scrollTo(movieFormat);
             hands.Click(
                 formats->view()->viewport()->mapToGlobal(formats->view()->visualRect(movieFormat).center()));
         });
    step("movie chosen",
         Held(
             []
             {
                 auto* const formats =
                     ExportDialog() ? ExportDialog()->findChild<QComboBox*>(QStringLiteral("exportFormat"))
                                    : nullptr;
                 return formats && !QApplication::activePopupWidget() &&
                        formats->currentText() == QLatin1String("QuickTime Movie");
             },
             300),
         [&]
         {
             QDialog* const dialog = ExportDialog();
             auto* const player = dialog->findChild<QCheckBox*>(QStringLiteral("_launchPlayer"));
             walk.Check(player && player->isChecked(), "the exported movie plays");
             auto* const buttons =
                 dialog->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
             hands.Click(Centre(buttons->getOKButton()));
         });
    step(
        "movie playing",
        [&]
        {
            QDialog* const playback = PlaybackWindow();
            return playback && playback->findChild<MMX_QuickTimeInnerWnd*>() &&
                   playback->findChild<MMX_QuickTimeInnerWnd*>()->GetMovie() && playback->isActiveWindow();
        },
        [&]
        {
            // The file offered is the project's own, in its folder.
            walk.Check(!QDir(QString::fromStdString(walk.projectFolder))
                            .entryList({QStringLiteral("*.mov")}, QDir::Files)
                            .isEmpty(),
                       "the movie is written");
            hands.Key(Qt::Key_Escape);
        });
    // 10. Close the project (File > Close) and open it again from the start page's recent files.
    step("movie closed",
         Held([] { return PlaybackWindow() == nullptr && !QApplication::activeModalWidget(); }),
         [&]
         {
             walk.stage = "step 10";
             frontMain();
             AnswerSaveQuestion(asked);
             hands.Click(MenuTitleAt(*program, QStringLiteral("&File")));
         });
    step(
        "file menu", [] { return PopupItem(QStringLiteral("Close")) != nullptr; },
        [&] { hands.Click(PopupItemAt(PopupItem(QStringLiteral("Close")))); });
    step("closed",
         Held([&] { return !program->GetWorkingDoc() && StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&]
         {
             SU_FileLabelWidget* const recent = RecentEntry();
             walk.Check(recent && recent->caption().utf8().find("walk") != std::string::npos,
                        "the start page lists the project among its recent files");
             if (recent)
                 hands.Click(Centre(recent));
         });
    step("reopened", Held([&] { return program->GetWorkingDoc() && level(); }, 500),
         [&]
         {
             walk.Check(Exposed(*level(), kDrawings).back() == "Drawing-" + std::to_string(kDrawings),
                        "opened again");
             // Quitting, and the program started again with the project.
             walk.stage = "quit";
             AnswerSaveQuestion(asked);
             frontMain();
             quitAt = QDateTime::currentMSecsSinceEpoch();
             hands.Key(Qt::Key_Q, Qt::ControlModifier);
         });

    RunResult const first = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            temp.emplace();
            QTimer::singleShot(
                110000, &application,
                [&]
                {
                    walk.disagreements.push_back("timed out at " + journey.Stage());
                    if (StartPage())
                        if (auto* const name =
                                StartPage()->findChild<QLineEdit*>(QStringLiteral("m_projectName")))
                            LiveMark("name field: " + name->text().toStdString());
                    if (program->GetWorkingDoc() && level())
                    {
                        std::string cells;
                        for (std::string const& c : Exposed(*level(), kDrawings + 1))
                            cells += "[" + c + "]";
                        LiveMark("frame " + std::to_string(frame()) + ", undo " +
                                 std::to_string(undo().GetUndoCount()) + " (before " +
                                 std::to_string(undoBefore) + "), cells " + cells);
                    }
                    for (QWidget* const window : QApplication::topLevelWidgets())
                        if (window->isVisible())
                            LiveMark(std::string("window ") + window->metaObject()->className() + " " +
                                     window->objectName().toStdString() +
                                     (qobject_cast<QMessageBox*>(window)
                                          ? " " + qobject_cast<QMessageBox*>(window)->text().toStdString()
                                          : std::string()));
                    LiveMark(std::string("focus: ") +
                             (QApplication::focusWidget()
                                  ? QApplication::focusWidget()->metaObject()->className()
                                  : "none"));
                    journey.Stop();
                    if (QWidget* const popup = QApplication::activePopupWidget())
                        popup->close();
                    AnswerSaveQuestion(asked);
                    PressQuit(application);
                });
            QTimer::singleShot(120000, &application, [] { QCoreApplication::exit(98); });
            journey.Start();
        });
    long long const ended = QDateTime::currentMSecsSinceEpoch();
    temp.reset();
    for (std::string const& words : walk.disagreements)
        ADD_FAILURE() << "the README and the window disagree at " << words;
    walk.disagreements.clear();
    ASSERT_EQ(first.exitCode, 0) << journey.Stage() << "\n" << first.err;
    ASSERT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    // Ctrl+Q ends the program without a click, the goodbye message closing itself: the bound only tells a
    // quit that waits on something (a question, a hung thread) from one that is slow on a loaded machine or
    // under the sanitizers. How soon it ends is measured by bench/StartUp/quit_time.py.
    EXPECT_LT(ended - quitAt, 15000) << "Ctrl+Q took " << ended - quitAt << " ms";

    // The program started again; the project opened from the start page's recent files.
    Journey again;
    struct Kept
    {
        std::vector<std::string> exposed;
        bool onionSkin = false;
        std::size_t lightTable = 0;
        bool loop = false;
    } kept;
    again.Then("start page",
               Held([] { return StartPage() && StartPage()->isActiveWindow() && RecentEntry(); }, 500),
               [&]
               {
                   hands.Launch();
                   SU_FileLabelWidget* const recent = RecentEntry();
                   ASSERT_NE(recent, nullptr);
                   hands.Click(Centre(recent));
               });
    again.Then("reopened",
               Held([&] { return program->GetWorkingDoc() && level() && LightTable(*program); }, 500),
               [&]
               {
                   milestone("a .mov, save, quit, reopen with all 12 drawings", 91, "Pencil2D 0.6.6");
                   kept.exposed = Exposed(*level(), kDrawings);
                   kept.onionSkin = program->GetOnionSkin().IsOnionSkinOn();
                   kept.lightTable = LightTable(*program)->GetElements().size();
                   kept.loop = program->GetInteractivePlaybackControl()->IsLooping();
                   AnswerSaveQuestion(asked);
                   PressQuit(*program);
               });
    RunResult const second =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(30000, &application, [] { QCoreApplication::exit(98); });
                       again.Start();
                   });
    temp.reset();
    ASSERT_EQ(second.exitCode, 0) << again.Stage() << "\n" << second.err;
    EXPECT_TRUE(again.Done()) << "stopped at " << again.Stage();

    std::printf("gestures per milestone (ours beside the peer's):\n");
    for (Milestone const& m : walk.milestones)
        std::printf("  %-45s %3d   %s %d\n", m.name.c_str(), m.gestures, m.peerName, m.peer);
    std::printf("  (the light table and the loop, set on the way: %d more, not in the counts above)\n",
                walk.lightTableExtras);
    std::printf(
        "  (of the gestures counted, %d the walk had the program make for the user: clicks that bring "
        "the keys back to a view or the window to the front, the Save As dialog's name and Return)\n",
        hands.Assists());
    for (std::string const& words : walk.disagreements)
        ADD_FAILURE() << "the README and the window disagree at " << words;

    std::vector<std::string> twelve;
    for (int f = 1; f <= kDrawings; ++f)
        twelve.push_back("Drawing-" + std::to_string(f));
    EXPECT_EQ(kept.exposed, twelve);
    EXPECT_TRUE(kept.onionSkin);
    EXPECT_EQ(kept.lightTable, 2u);
    EXPECT_TRUE(kept.loop);
    ASSERT_EQ(walk.milestones.size(), 4u);
    // Each count is the cumulative number of gestures since the program was first started.
    EXPECT_LE(walk.milestones.back().gestures, kDayOneLimit);
}

TEST(FirstHour, TheReadmesTenStepsAsWrittenWithTheGesturesCountedOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "FirstHourOnTheDisplay.*");
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace first_hour_app_test
