// The onion skin and the automatic light table where the user draws, through the whole window on the test's
// own X server with real pointer and keys: five drawings of one element drawn with the brush on frames 1 to
// 5, each a small loop of its own place; back on frame 2, Alt+O shows frame 1's drawing tinted in the
// drawing view, where the user draws, and in the camera view (the screen differs from the screen with the
// onion skin off inside the loop's box, towards the colour of the drawings before), and still after a
// stroke on frame 2; Alt+[ and Alt+] make the counts two before and one after, and on frame 3 the drawing
// view shows frames 1 and 2 tinted as before, frame 4 tinted as after and nothing of frame 5; the automatic
// light table (Alt+L) then shows the other element's drawing under the current one, washed but plainly on the
// page: its pixels stand off the page's colour by at least what the wash leaves of a dark line. The project
// is saved, closed and opened again, and the light table shows the other element the same way. Every step
// waits for a state, never for a time.
#include "AS_CellIteratorObservable.h"
#include "AS_DrawingLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CAutoLightTableControl.h"
#include "CDopeSheetObj.h"
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CPenStyle.h"
#include "CScrollDrawView.h"
#include "CUI_ColorDlg.h"
#include "CUI_ColorListBox.h"
#include "GR_GlobalPenStyleObservable.h"
#include "MainApplication.h"
#include "PegJourneySupport.h"
#include "SceneFixtures.h"
#include "ScopedTempRoot.h"
#include "UT_UndoRedoManager.h"
#include "WM_WebMessageWidgets.h"
#include "WUI_DocumentInterface.h"
#include "ZVSDocument.h"
#include "ZVSEditorEnvironment.h"
#include "ZVS_OnionSkinCommands.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QRect>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace onion_skin_app_test
{

using namespace app_test;
using peg_journey_support::StartPage;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_ONION_SKIN";
constexpr int kDrawings = 5;
// How far a channel may move before a pixel counts as changed.
constexpr int kFuzz = 12;
// Pixels that must change inside a loop's box for its ghost to count as shown, in the drawing view and in the
// camera view, which shows the drawing smaller.
constexpr long kGhostPixels = 60;
constexpr long kCameraGhostPixels = 20;
// How long a picture may take to show what the step waits for, on a loaded machine.
constexpr qint64 kPictureBound = 20000;

QWidget* Canvas(ZVSEditorEnvironment* environment)
{
    CScrollDrawView* const editor = environment ? environment->GetCurrentWindow() : nullptr;
    return editor ? editor->GetCanvasWidget() : nullptr;
}

// What the window system shows of a widget.
QImage OnScreen(QWidget* widget)
{
    QScreen* const screen = widget ? widget->screen() : nullptr;
    if (!screen)
        return QImage();
    QPoint const origin = widget->mapToGlobal(QPoint(0, 0));
    return screen->grabWindow(0, origin.x(), origin.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The pixels of the box that changed between two pictures, and which way their colour leans.
struct Change
{
    long pixels = 0;
    // Changed pixels whose red, respectively green, channel stands clearly above the two others.
    long reddish = 0;
    long greenish = 0;
};

Change Compare(QImage const& before, QImage const& after, QRect const& box)
{
    Change change;
    if (before.size() != after.size() || before.isNull())
        return change;
    QRect const inside = box.intersected(before.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
        {
            QRgb const p = before.pixel(x, y);
            QRgb const q = after.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= kFuzz && std::abs(qGreen(p) - qGreen(q)) <= kFuzz &&
                std::abs(qBlue(p) - qBlue(q)) <= kFuzz)
                continue;
            ++change.pixels;
            int const r = qRed(q);
            int const g = qGreen(q);
            int const b = qBlue(q);
            if (r > g + 20 && r > b + 20)
                ++change.reddish;
            if (g > r + 20 && g > b + 20)
                ++change.greenish;
        }
    return change;
}

std::string Describe(Change const& change)
{
    return std::to_string(change.pixels) + " changed, " + std::to_string(change.reddish) + " red, " +
           std::to_string(change.greenish) + " green";
}

bool ShowsBefore(Change const& change, long least = kGhostPixels)
{
    return change.pixels >= least && change.reddish * 2 >= change.pixels;
}

bool ShowsAfter(Change const& change)
{
    return change.pixels >= kGhostPixels && change.greenish * 2 >= change.pixels;
}

// The colour most of the picture has: the page.
QRgb PageColour(QImage const& image)
{
    std::map<QRgb, long> counts;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            ++counts[image.pixel(x, y)];
    QRgb page = 0;
    long most = 0;
    for (auto const& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            page = colour;
        }
    return page;
}

// The pixels that changed between the two pictures and stand off the page's colour by at least `amount` in a
// channel: a drawing the page shows, not a gap it leaves in the grid.
long OffThePage(QImage const& before, QImage const& after, int amount)
{
    if (before.size() != after.size() || before.isNull())
        return -1;
    QRgb const page = PageColour(before);
    long count = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
        {
            QRgb const p = before.pixel(x, y);
            QRgb const q = after.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) <= kFuzz && std::abs(qGreen(p) - qGreen(q)) <= kFuzz &&
                std::abs(qBlue(p) - qBlue(q)) <= kFuzz)
                continue;
            if (std::max({std::abs(qRed(q) - qRed(page)), std::abs(qGreen(q) - qGreen(page)),
                          std::abs(qBlue(q) - qBlue(page))}) >= amount)
                ++count;
        }
    return count;
}

// What the light table's wash leaves of a black line against a white page (its value raised by the wash),
// less a fifth for the smoothing of the line's edges.
int const kWashedOff = int((1.0f - CAutoLightTableControl::kWash) * 255.0f * 0.8f);
// What the wash leaves of any colour, however light, against a white page: it stays below the page's value.
int const kLightWashedOff = int((1.0f - CAutoLightTableControl::kWashValueLimit) * 255.0f * 0.8f);

long DarkPixels(QImage const& image, QRect const& box)
{
    long dark = 0;
    QRect const inside = box.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(image.pixel(x, y)) < 60)
                ++dark;
    return dark;
}
} // namespace

TEST(OnionSkinOnTheDisplay, TheDrawingViewShowsTheNeighboursAndTheLightTableUnderTheDrawing)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 0);
    // One drawing before and none after until the user asks for more; the onion skin starts off.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("onionSkinEnabled"), 0);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("onionSkinPrev"), 1);
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("onionSkinNext"), 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    ZVSApplication* program = nullptr;
    bool asked = false;
    std::vector<std::string> failures;
    auto const check = [&](bool holds, std::string const& what)
    {
        if (!holds)
            failures.push_back(what);
    };
    auto const drawingCanvas = [&] { return Canvas(program->GetDrawingEnvironment()); };
    auto const cameraCanvas = [&] { return Canvas(program->GetCameraEnvironment()); };
    auto const frame = [] { return AS_GlobalCellIteratorObservable.GetCurrentFrame(); };
    auto const idle = [] { return QApplication::mouseButtons() == Qt::NoButton; };
    auto const undo = [&]() -> UT_UndoRedoManager&
    { return *program->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto const onion = [&]() -> ZVS_OnionSkinCommands& { return program->GetOnionSkin(); };
    // A point of the drawing view, as fractions of its width and height.
    auto const at = [&](double x, double y)
    {
        QWidget* const canvas = drawingCanvas();
        return QPoint(int(canvas->width() * x), int(canvas->height() * y));
    };
    // Drawing i: a small closed loop of its own, in the upper half of the view, left of the next one.
    auto const centre = [](int i) { return 0.14 + 0.18 * i; };
    auto const loop = [&](int i)
    {
        std::vector<QPoint> points;
        for (int k = 0; k <= 40; ++k)
        {
            double const a = 2.0 * M_PI * k / 36.0;
            points.push_back(
                drawingCanvas()->mapToGlobal(at(centre(i) + 0.05 * std::cos(a), 0.3 + 0.09 * std::sin(a))));
        }
        return points;
    };
    auto const box = [&](int i)
    {
        QPoint const topLeft = at(centre(i) - 0.06, 0.3 - 0.11);
        QPoint const bottomRight = at(centre(i) + 0.06, 0.3 + 0.11);
        return QRect(topLeft, bottomRight);
    };
    auto const stroke = [&](std::vector<QPoint> const& points)
    {
        input.MoveTo(points.front());
        input.Press();
        for (std::size_t k = 1; k < points.size(); ++k)
        {
            QTest::qWait(8);
            input.MoveTo(points[k]);
        }
        QTest::qWait(15);
        input.Release();
        input.Sync();
    };
    auto const focusDrawing = [&]
    {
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
        return canvas->hasFocus() && canvas->window()->isActiveWindow();
    };
    // Away from every loop, in the drawing view (the keys go to the view under the pointer's focus).
    auto const park = [&] { input.MoveTo(drawingCanvas()->mapToGlobal(at(0.97, 0.95))); };
    // Holds once the condition holds or the bound is over (the act checks it): a picture that never shows
    // what the step waits for fails the walk with the step's name, not by hanging.
    QElapsedTimer waited;
    auto const showsWithin = [&](std::function<bool()> shows)
    {
        return [&waited, shows]
        {
            if (!waited.isValid())
                waited.start();
            bool const over = waited.elapsed() > kPictureBound;
            if (shows() || over)
            {
                waited.invalidate();
                return true;
            }
            return false;
        };
    };

    AS_DopeSheetLevelObj* element = nullptr;
    AS_DopeSheetLevelObj* ball = nullptr;
    // The element made current with the keys of the next and previous element (Ctrl+Alt+. and Ctrl+Alt+,),
    // pressed again while another element comes first.
    int pressed = 0;
    QElapsedTimer pressedAt;
    auto const goTo = [&](AS_DopeSheetLevelObj* const* level, Qt::Key key)
    {
        return [&, level, key]
        {
            if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == *level && frame() == 2 && idle())
            {
                pressed = 0;
                return true;
            }
            if (drawingReady() && (pressed == 0 || (pressedAt.elapsed() > 800 && pressed < 4)))
            {
                ++pressed;
                pressedAt.start();
                park();
                input.Tap(key, Qt::ControlModifier | Qt::AltModifier);
            }
            return false;
        };
    };
    // A brush stroke across the bottom of the view, where no drawing of the first element is.
    auto const bottomBox = [&] { return QRect(at(0.15, 0.8), at(0.85, 0.92)); };
    std::size_t undoBefore = 0;
    QImage drawingOffAt2;
    QImage cameraOffAt2;
    QImage drawingOffAt3;
    QImage lightTableOff;
    std::optional<test_support::ScopedTempRoot> temp;
    QString const base = sandbox.Folder() + QStringLiteral("/ghosts");
    QString const projectFile = base + QStringLiteral(".zvpd/ghosts.zvp");
    bool savedAs = false;
    int reopenedLevels = 0;

    Journey journey;
    auto const step =
        [&journey](std::string const& name, std::function<bool()> ready, std::function<void()> act)
    { journey.ThenMarked(name, std::move(ready), std::move(act)); };
    step("start page", Held([] { return StartPage() && StartPage()->isActiveWindow(); }, 500),
         [&] { input.Tap(Qt::Key_Return); });
    step("document",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && !StartPage() &&
                        program->GetMainWindow()->isActiveWindow() && cameraCanvas() &&
                        cameraCanvas()->isVisible();
             },
             500),
         [&]
         {
             element = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
             check(element != nullptr, "a drawing element is current in the new scene");
             // Another element, whose drawing the light table shows under the current one.
             CAnimationSetObj& project = *program->GetWorkingDoc()->GetAnimationSet();
             ball = AddStrokeLevel(project, *project.GetCurrentDopeSheet(), kDrawings);
             program->GetMainWindow()->activateWindow();
             input.Tap(Qt::Key_1, Qt::ControlModifier);
         });
    step("drawing view", Held([&] { return drawingReady(); }, 300),
         [&]
         {
             check(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == element,
                   "the first element is still current");
             park();
             input.Tap(Qt::Key_B);
         });
    for (int i = 0; i < kDrawings; ++i)
    {
        step("at frame " + std::to_string(i + 1),
             Held([&, i] { return frame() == i && drawingReady(); }, 300),
             [&, i]
             {
                 undoBefore = undo().GetUndoCount();
                 stroke(loop(i));
             });
        step("drawn at frame " + std::to_string(i + 1),
             Held([&] { return idle() && undo().GetUndoCount() > undoBefore; }),
             [&, i]
             {
                 park();
                 // `.`: the next frame, where the next drawing goes; Home at the end, to frame 1.
                 input.Tap(i + 1 < kDrawings ? Qt::Key_Period : Qt::Key_Home);
             });
    }
    step("frame 1 again", Held([&] { return frame() == 0 && drawingReady(); }, 300),
         [&] { input.Tap(Qt::Key_Period); });
    // Frame 2 with the onion skin off: the pictures the ghosts are told from.
    step("frame 2, onion skin off", Held([&] { return frame() == 1 && drawingReady(); }, 800),
         [&]
         {
             check(!onion().IsOnionSkinOn(), "the onion skin starts off");
             drawingOffAt2 = OnScreen(drawingCanvas());
             cameraOffAt2 = OnScreen(cameraCanvas());
             check(DarkPixels(drawingOffAt2, box(1)) > 40, "frame 2's loop is drawn");
             check(DarkPixels(drawingOffAt2, box(0)) == 0,
                   "nothing of frame 1 shows with the onion skin off");
             input.Tap(Qt::Key_Period);
         });
    step("frame 3, onion skin off", Held([&] { return frame() == 2 && drawingReady(); }, 800),
         [&]
         {
             drawingOffAt3 = OnScreen(drawingCanvas());
             input.Tap(Qt::Key_Comma);
         });
    step("back on frame 2", Held([&] { return frame() == 1 && drawingReady(); }, 300),
         [&] { input.Tap(Qt::Key_O, Qt::AltModifier); });
    step(
        "onion skin on", [&] { return onion().IsOnionSkinOn(); }, [] {});
    step("frame 1 tinted under frame 2",
         showsWithin(
             [&]
             {
                 return ShowsBefore(Compare(drawingOffAt2, OnScreen(drawingCanvas()), box(0))) &&
                        ShowsBefore(Compare(cameraOffAt2, OnScreen(cameraCanvas()), cameraOffAt2.rect()),
                                    kCameraGhostPixels);
             }),
         [&]
         {
             QImage const drawing = OnScreen(drawingCanvas());
             Change const ghost = Compare(drawingOffAt2, drawing, box(0));
             check(ShowsBefore(ghost),
                   "the drawing view shows frame 1's drawing tinted under frame 2 (" + Describe(ghost) + ")");
             Change const next = Compare(drawingOffAt2, drawing, box(2));
             check(next.pixels < kGhostPixels,
                   "with no drawing after asked for, frame 3's does not show (" + Describe(next) + ")");
             Change const camera = Compare(cameraOffAt2, OnScreen(cameraCanvas()), cameraOffAt2.rect());
             check(ShowsBefore(camera, kCameraGhostPixels),
                   "the camera view shows frame 1's drawing tinted too (" + Describe(camera) + ")");
             // A stroke on frame 2 with the ghost under it, below the loops.
             undoBefore = undo().GetUndoCount();
             std::vector<QPoint> line;
             for (int k = 0; k <= 20; ++k)
                 line.push_back(drawingCanvas()->mapToGlobal(at(0.1 + 0.03 * k, 0.75)));
             stroke(line);
         });
    step("stroke over the onion skin", Held([&] { return idle() && undo().GetUndoCount() > undoBefore; }),
         [&] { park(); });
    step("frame 1 still tinted under frame 2",
         showsWithin([&] { return ShowsBefore(Compare(drawingOffAt2, OnScreen(drawingCanvas()), box(0))); }),
         [&]
         {
             QImage const now = OnScreen(drawingCanvas());
             Change const ghost = Compare(drawingOffAt2, now, box(0));
             check(ShowsBefore(ghost),
                   "after a stroke on frame 2 the drawing view still shows frame 1's drawing (" +
                       Describe(ghost) + ")");
             check(DarkPixels(now, QRect(at(0.1, 0.7), at(0.7, 0.8))) > 40, "the stroke on frame 2 is drawn");
             // Two before (Alt+[ cycles the count) and one after (Alt+]).
             input.Tap(Qt::Key_BracketLeft, Qt::AltModifier);
         });
    step("two before", Held([&] { return onion().GetPreviousDrawings() == 2 && drawingReady(); }, 200),
         [&] { input.Tap(Qt::Key_BracketRight, Qt::AltModifier); });
    step("one after", Held([&] { return onion().GetNextDrawings() == 1 && drawingReady(); }, 200),
         [&] { input.Tap(Qt::Key_Period); });
    step("two and one ghosts on frame 3",
         showsWithin(
             [&]
             {
                 if (frame() != 2)
                     return false;
                 QImage const now = OnScreen(drawingCanvas());
                 return ShowsBefore(Compare(drawingOffAt3, now, box(0))) &&
                        ShowsBefore(Compare(drawingOffAt3, now, box(1))) &&
                        ShowsAfter(Compare(drawingOffAt3, now, box(3)));
             }),
         [&]
         {
             check(frame() == 2, "`.` goes to frame 3");
             QImage const now = OnScreen(drawingCanvas());
             for (int i : {0, 1})
             {
                 Change const ghost = Compare(drawingOffAt3, now, box(i));
                 check(ShowsBefore(ghost), "frame " + std::to_string(i + 1) +
                                               " shows tinted as a drawing before (" + Describe(ghost) + ")");
             }
             Change const after = Compare(drawingOffAt3, now, box(3));
             check(ShowsAfter(after), "frame 4 shows tinted as a drawing after (" + Describe(after) + ")");
             Change const beyond = Compare(drawingOffAt3, now, box(4));
             check(beyond.pixels < kGhostPixels,
                   "frame 5, two drawings after, does not show (" + Describe(beyond) + ")");
             check(DarkPixels(now, box(2)) > 40, "the current drawing is drawn over its ghosts");
             // The onion skin off again, so that the light table is seen alone.
             input.Tap(Qt::Key_O, Qt::AltModifier);
         });
    step("onion skin off",
         showsWithin(
             [&]
             {
                 return !onion().IsOnionSkinOn() &&
                        Compare(drawingOffAt3, OnScreen(drawingCanvas()), drawingOffAt3.rect()).pixels == 0;
             }),
         [&]
         {
             check(Compare(drawingOffAt3, OnScreen(drawingCanvas()), drawingOffAt3.rect()).pixels == 0,
                   "with the onion skin off the ghosts go at once");
             // The other element gets a brush stroke of its own, as the user brushes it: made current with
             // the next element's key, brushed, and the first element made current again.
         });
    // Its stroke in the palette's light grey (the second colour), as a first day's drawings often are after
    // the fill of step 3.
    QRgb lightGrey = 0;
    step("to the other element", goTo(&ball, Qt::Key_Period),
         [&]
         {
             auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
             CUI_ColorListBox* const list = panel ? panel->GetColorList() : nullptr;
             check(list && list->isVisible() && list->GetNumItems() > 1, "colours in the Colour Palette");
             if (!list)
                 return;
             if (auto const* const colour =
                     dynamic_cast<CM_Color const*>(list->GetPalette()->GetColor(list->GetColorID(1))))
             {
                 CM_Rgba const value = colour->GetColor(list->GetPalette()->GetStyleFromNdx(0));
                 lightGrey = qRgb(value.r, value.g, value.b);
             }
             list->scrollToItem(list->item(1));
             input.Click(list->viewport()->mapToGlobal(list->visualItemRect(list->item(1)).center()));
         });
    step("the other element current",
         Held(
             [&]
             {
                 auto* const panel = qobject_cast<CUI_ColorDlg*>(program->GetPanel(ZVS_Window::kColorWindow));
                 CPenStyle const* const pen = GR_GlobalPenStyleObservable::Instance().GetCurrentPenStyle();
                 return panel && pen && pen->GetColorID() == panel->GetColorList()->GetCurrentColorID() &&
                        drawingReady();
             },
             300),
         [&]
         {
             LiveMark("the other element brushed in " + std::to_string(qRed(lightGrey)) + "," +
                      std::to_string(qGreen(lightGrey)) + "," + std::to_string(qBlue(lightGrey)));
             undoBefore = undo().GetUndoCount();
             std::vector<QPoint> line;
             for (int k = 0; k <= 30; ++k)
                 line.push_back(
                     drawingCanvas()->mapToGlobal(at(0.2 + 0.02 * k, 0.86 + 0.02 * std::sin(k * 0.4))));
             stroke(line);
         });
    step("the other element brushed", Held([&] { return idle() && undo().GetUndoCount() > undoBefore; }),
         [&] { park(); });
    step("back to the first element", goTo(&element, Qt::Key_Comma), [] {});
    step("the first element current again",
         Held(
             [&] {
                 return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == element && frame() == 2 &&
                        drawingReady();
             },
             800),
         [&]
         {
             lightTableOff = OnScreen(drawingCanvas());
             check(DarkPixels(lightTableOff, bottomBox()) == 0,
                   "the other element's brush stroke does not show with the light table off");
             input.Tap(Qt::Key_L, Qt::AltModifier);
         });
    step(
        "light table on", [&] { return onion().IsAutoLightTableOn(); }, [] {});
    // The other element's zigzag, thin and washed, across the middle of the view below the loops.
    constexpr long kLightTablePixels = 40;
    step("the other element under the drawing",
         showsWithin(
             [&]
             {
                 return Compare(lightTableOff, OnScreen(drawingCanvas()), lightTableOff.rect()).pixels >=
                        kLightTablePixels;
             }),
         [&]
         {
             QImage const now = OnScreen(drawingCanvas());
             Change const shown = Compare(lightTableOff, now, now.rect());
             check(shown.pixels >= kLightTablePixels,
                   "the automatic light table shows the other element's drawing in the drawing view (" +
                       Describe(shown) + ")");
             check(Compare(lightTableOff, now, box(2)).pixels == 0 &&
                       Compare(lightTableOff, now, QRect(at(0.0, 0.0), at(1.0, 0.4))).pixels == 0,
                   "the current drawing and the rest of the view stay as they are");
             long const off = OffThePage(lightTableOff, now, kWashedOff);
             check(off >= kLightTablePixels, "the other element shows on the page, off its colour by " +
                                                 std::to_string(kWashedOff) + " or more (" +
                                                 std::to_string(off) + " pixels do)");
             // The brushed stroke in particular, light grey and washed, still on the page and not its white.
             long const brushed =
                 OffThePage(lightTableOff.copy(bottomBox()), now.copy(bottomBox()), kLightWashedOff);
             check(brushed >= kLightTablePixels, "the other element's light grey stroke shows on the page (" +
                                                     std::to_string(brushed) + " pixels off it by " +
                                                     std::to_string(kLightWashedOff) + " or more)");
             LiveMark("light table: " + std::to_string(off) + " pixels off the page, " +
                      std::to_string(brushed) + " of the brush stroke");
             AnswerFileDialog(base);
             savedAs = program->GetWorkingDoc()->saveAs();
             AnswerSaveQuestion(asked);
             program->OnFileClose();
         });
    step(
        "closed", [&] { return program->GetWorkingDoc() == nullptr; },
        [&]
        {
            AnswerFileDialog(projectFile);
            program->OnFileOpen();
        });
    // Opened again: the light table still on, the frame of the first element's drawing current; the view
    // with the light table off, then on again.
    step("reopened",
         Held(
             [&]
             {
                 return program->GetWorkingDoc() && AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() &&
                        drawingReady();
             },
             800),
         [&]
         {
             CDopeSheetObj* const scene = program->GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
             reopenedLevels = 0;
             if (scene)
                 for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
                     if (dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                         ++reopenedLevels;
             park();
             if (onion().IsAutoLightTableOn())
                 input.Tap(Qt::Key_L, Qt::AltModifier);
         });
    step("reopened, light table off",
         Held([&] { return !onion().IsAutoLightTableOn() && drawingReady(); }, 800),
         [&]
         {
             lightTableOff = OnScreen(drawingCanvas());
             input.Tap(Qt::Key_L, Qt::AltModifier);
         });
    step("reopened, the other element under the drawing",
         showsWithin(
             [&]
             {
                 return onion().IsAutoLightTableOn() &&
                        OffThePage(lightTableOff, OnScreen(drawingCanvas()), kWashedOff) >= kLightTablePixels;
             }),
         [&]
         {
             long const off = OffThePage(lightTableOff, OnScreen(drawingCanvas()), kWashedOff);
             check(off >= kLightTablePixels, "after reopening, the other element shows on the page (" +
                                                 std::to_string(off) + " pixels)");
             AnswerSaveQuestion(asked);
             PressQuit(*program);
         });

    RunResult const run =
        RunProgram({},
                   [&](ZVSApplication& application)
                   {
                       program = &application;
                       temp.emplace();
                       QTimer::singleShot(240000, &application,
                                          [&]
                                          {
                                              failures.push_back("timed out at " + journey.Stage());
                                              journey.Stop();
                                              AnswerSaveQuestion(asked);
                                              PressQuit(application);
                                          });
                       QTimer::singleShot(260000, &application, [] { QCoreApplication::exit(98); });
                       journey.Start();
                   });
    temp.reset();
    for (std::string const& what : failures)
        ADD_FAILURE() << what;
    ASSERT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << "stopped at " << journey.Stage();
    EXPECT_TRUE(savedAs);
    EXPECT_GE(reopenedLevels, 2) << "the other element is not in the project opened again";
}

TEST(OnionSkin, TheDrawingViewShowsTheNeighboursAndTheLightTableUnderTheDrawingOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "OnionSkinOnTheDisplay.*", 300000);
    std::printf("%s\n", run.output.c_str());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace onion_skin_app_test
