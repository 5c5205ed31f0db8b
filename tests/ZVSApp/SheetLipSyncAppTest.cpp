// Sound import and the exposure sheet's lip-sync, end to end, in the whole program on the test's own X server
// with a window manager and real pointer input, on speech spoken by espeak-ng:
// - with the empty cell of a sound element current, File > Import > Import Sound... imports the spoken line
//   there; the sound column's header menu offers Import Sound too, and its cell menu over an empty cell
//   imports a second line at that cell;
// - Show Lip-Sync from the cell menu computes the mouths, and the sound column shows a mouth letter in every
//   cell of the sound; Recompute Lip-Sync computes them again as one step;
// - Map Lip-Sync to Drawings..., accepted in its dialog, exposes one mouth drawing a frame in the drawing
//   element: every cell of the sound's frames names a drawing that exists in that element, the one drawing
//   that was there already ("A") is used where the mouth is A and not made twice.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_SoundLevel.h"
#include "AS_VectorGraphicLevelObj.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetGridItem.h"
#include "DS_DopeSheetViewImpl.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sheet_lip_sync_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SHEET_LIP_SYNC";
char const* const kSpeaker = "espeak-ng";
// Where the second line goes: well after the first has ended.
constexpr int kSecondAt = 100;

QString SpeakerPath()
{
    return QStandardPaths::findExecutable(QString::fromLatin1(kSpeaker));
}

// Speaks `text` into a WAV file.
bool Speak(QString const& text, QString const& path)
{
    QProcess speaker;
    speaker.start(SpeakerPath(), {QStringLiteral("-w"), path, text});
    return speaker.waitForFinished(30000) && speaker.exitStatus() == QProcess::NormalExit &&
           speaker.exitCode() == 0 && QFile(path).size() > 1000;
}

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const view = Sheet(application);
    return view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
}

// The grid column of a level, -1 when it shows none.
int ColumnOf(CDopeSheetObj const& scene, AS_DopeSheetLevelObj const* level)
{
    AS_SPCompositionOrder const* const order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        if (order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i) == level)
            return i;
    return -1;
}

QString Plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The popup menu that is up and drawn, if any.
QMenu* ShownPopup()
{
    auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu && menu->isVisible() && !menu->actionGeometry(menu->actions().value(0)).isEmpty() ? menu
                                                                                                  : nullptr;
}

QAction* Entry(QMenu const* menu, QString const& text)
{
    if (menu)
        for (QAction* const action : menu->actions())
            if (Plain(action->text()) == text)
                return action;
    return nullptr;
}

QPoint CentreOf(QMenu const* menu, QAction* action)
{
    return menu->mapToGlobal(menu->actionGeometry(action).center());
}

// The entries of a menu, enabled ones as they read, disabled ones in brackets.
std::string Describe(QMenu const* menu)
{
    std::string text;
    if (menu)
        for (QAction const* const action : menu->actions())
            if (!action->isSeparator())
                text += (action->isEnabled() ? Plain(action->text()) : "[" + Plain(action->text()) + "]")
                            .toStdString() +
                        "; ";
    return text;
}

// A vector element showing its one drawing "A" on frame 0, as an earlier session would have left it.
AS_DrawingLevelObj* AddMouthElement(CDopeSheetObj& scene)
{
    auto* const level = dynamic_cast<AS_DrawingLevelObj*>(
        AS_VectorGraphicLevelObj::BuildLevel(UT_String("Mouth"), scene.GetNextLevelId()));
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    DopeSheetDrawingId const drawing = level->CreateDrawing(UT_String("A"));
    level->GetDrawing(drawing)->CreateDrawing();
    level->SetCellDrawingId(drawing, 0);
    return level;
}

// A sound element with nothing in it yet.
AS_SoundLevel* AddSoundElement(CAnimationSetObj& project, CDopeSheetObj& scene)
{
    AS_SoundLevel* const level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
    scene.AddLevel(level, false);
    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
    project.GetDopeSheetNotifProxy()->NotifyLevel(nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene,
                                                  nullptr);
    return level;
}

} // namespace

TEST(SheetLipSyncOnTheDisplay, ImportTheSpokenSoundShowItsMouthsAndMapThemOntoDrawings)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const first = sandbox.Folder() + QStringLiteral("/hello.wav");
    QString const second = sandbox.Folder() + QStringLiteral("/again.wav");
    ASSERT_TRUE(Speak(QStringLiteral("Hello, my friend. How are you today?"), first));
    ASSERT_TRUE(Speak(QStringLiteral("See you soon."), second));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    std::string waiting; // what a step waits for, where it says
    std::string refused; // the menu entries the journey found missing or disabled
    int const console = ::dup(STDOUT_FILENO);
    AS_SoundLevel* voice = nullptr;
    AS_DrawingLevelObj* mouth = nullptr;
    QMenu* menu = nullptr;
    std::string fileImport;
    std::string headerMenu;
    std::string cellMenu;
    std::string soundCellMenu;
    std::string lipSyncMenu;
    std::size_t cellsAfterFile = 0;
    int firstStart = -1;
    int secondStart = -1;
    std::size_t stepsAfterFile = 0;
    std::size_t stepsBeforeShow = 0;
    std::size_t stepsAfterShow = 0;
    std::size_t stepsAfterRecompute = 0;
    QString showLabel;
    QString recomputeLabel;
    QString mapLabel;
    std::map<int, QString> shown;       // frame -> the sheet's text in the sound column
    std::map<int, QString> expected;    // frame -> the mouth letter of the frame's shape
    std::string mapped;                 // the mouth column after the mapping, frame by frame
    std::set<std::string> drawingsMade; // the names of the element's drawings after the mapping
    int otherAs = 0;                    // frames showing an "A" other than the one that was there
    DopeSheetDrawingId firstDrawing;
    bool askedToSave = false;
    ZVSApplication* app = nullptr;
    auto scene = [&app] { return app->GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet(); };
    auto undo = [&app]() -> UT_UndoRedoManager&
    { return *app->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto voiceColumn = [&] { return ColumnOf(*scene(), voice); };
    auto cellCentre = [&](int frame)
    {
        DS_DopeSheetGrid& grid = *Grid(*app);
        // The user scrolls the sheet to the cell first.
        grid.ensureCellVisible(frame, voiceColumn());
        QRect const cell = grid.frameCellGeometry(frame, voiceColumn());
        return grid.viewport()->mapToGlobal(grid.ContentsToViewport(cell.center()));
    };
    // Right-clicks the point and waits for its menu; `into` keeps the menu's entries.
    auto rightClick = [&](std::string name, std::function<QPoint()> where, std::string& into)
    {
        auto const idle = std::make_shared<QElapsedTimer>();
        journey.Then(
            name,
            [idle]
            {
                // The window has been idle for a moment: nothing of the last command is still on its way.
                if (QApplication::mouseButtons() != Qt::NoButton || ShownPopup() ||
                    QApplication::activeModalWidget())
                {
                    idle->invalidate();
                    return false;
                }
                if (!idle->isValid())
                    idle->start();
                return idle->elapsed() > 300;
            },
            [&input, where] { input.Click(where(), Qt::RightButton); });
        journey.Then(
            name + ": its menu",
            [&waiting, placed = std::make_shared<std::pair<QRect, QElapsedTimer>>()]
            {
                QWidget* const popup = QApplication::activePopupWidget();
                QWidget* const modal = QApplication::activeModalWidget();
                waiting =
                    std::string("popup ") + (popup ? popup->metaObject()->className() : "none") +
                    (popup && popup->isVisible() ? " shown" : "") + ", modal " +
                    (modal ? modal->metaObject()->className() + (" " + modal->objectName().toStdString())
                           : std::string("none")) +
                    ", pointer " + std::to_string(QCursor::pos().x()) + "," +
                    std::to_string(QCursor::pos().y()) + " over " +
                    (QApplication::widgetAt(QCursor::pos())
                         ? QApplication::widgetAt(QCursor::pos())->metaObject()->className()
                         : "nothing") +
                    ", focus " +
                    (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                 : "none");
                // The menu is chosen from once it stands still where the window system put it.
                QMenu* const up = ShownPopup();
                if (!up)
                    return false;
                if (up->geometry() != placed->first || !placed->second.isValid())
                {
                    placed->first = up->geometry();
                    placed->second.start();
                    return false;
                }
                return placed->second.elapsed() > 200;
            },
            [&menu, &into]
            {
                menu = ShownPopup();
                into = Describe(menu);
            });
    };
    // Clicks an entry of the menu that is up; an entry that is not there or is disabled ends the journey.
    auto choose = [&](QString entry)
    {
        journey.Then(
            "choosing " + entry.toStdString(), [] { return true; },
            [&menu, &input, &refused, entry]
            {
                QAction* const action = Entry(menu, entry);
                if (!action || !action->isEnabled())
                {
                    refused += entry.toStdString() + " not offered in " + Describe(menu) + "\n";
                    menu->close();
                    return;
                }
                input.Click(CentreOf(menu, action));
            });
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            app = &application;
            // Whatever goes wrong, the run ends and says how far it came.
            QTimer::singleShot(60000, &application,
                               [&journey, &waiting, &refused, console]
                               {
                                   std::string const text =
                                       "stopped while " + journey.Stage() + " (" + waiting + ")\n" + refused;
                                   if (::write(console, text.data(), text.size()) < 0)
                                       std::_Exit(97);
                                   std::_Exit(98);
                               });
            journey.Then(
                "waiting for the project",
                [&application]
                {
                    return application.GetWorkingDoc() &&
                           application.GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
                },
                [&]
                {
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    mouth = AddMouthElement(*scene());
                    firstDrawing = mouth->GetCellDrawingId(0);
                    voice = AddSoundElement(project, *scene());
                    if (!Sheet(application) || !Sheet(application)->isVisible())
                        for (QAction* const item : application.GetMenuBar()->actions())
                            if (item->menu() && item->text() == QStringLiteral("&Window"))
                            {
                                emit item->menu()->aboutToShow();
                                for (QAction* const entry : item->menu()->actions())
                                    if (entry->text() == QStringLiteral("Exposure Sheet"))
                                        entry->trigger();
                            }
                });
            journey.Then(
                "waiting for the exposure sheet",
                [&application, &voiceColumn]
                {
                    DS_DopeSheetGrid* const grid = Grid(application);
                    return Sheet(application) && Sheet(application)->isVisible() && grid &&
                           grid->isVisible() && voiceColumn() >= 0 && grid->numLevels() > voiceColumn();
                },
                [&]
                {
                    CDopeSheetView& view = *Sheet(application);
                    view.activateWindow();
                    view.raise();
                    // The sheet shares its dock area with the timeline: its tab comes to the front, and the
                    // user gives it more rows, as dragging the dock's edge does.
                    for (QWidget* w = &view; w; w = w->parentWidget())
                        if (auto* const dock = qobject_cast<QDockWidget*>(w))
                        {
                            dock->raise();
                            if (auto* const main = qobject_cast<QMainWindow*>(dock->parentWidget()))
                                main->resizeDocks({dock}, {main->height() / 2}, Qt::Vertical);
                            break;
                        }
                });
            // The workspace lays the sheet out in several passes: the pointer goes to it once its place has
            // held still for a moment.
            auto settled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
            journey.Then(
                "waiting for the exposure sheet to settle",
                [&application, settled, &waiting]
                {
                    DS_DopeSheetGrid* const grid = Grid(application);
                    waiting = "height " + std::to_string(grid->viewport()->height());
                    if (grid->viewport()->height() < 90)
                        return false;
                    QRect const place(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
                    if (place != settled->first || !settled->second.isValid())
                    {
                        settled->first = place;
                        settled->second.start();
                        return false;
                    }
                    return settled->second.elapsed() > 500;
                },
                // The user clicks the sound column's first cell.
                [&] { input.Click(cellCentre(0)); });
            // File > Import > Import Sound..., by the pointer through the menu bar.
            journey.Then(
                "the first cell of the sound column current",
                [&]
                {
                    waiting =
                        "current frame " + std::to_string(AS_GlobalCellIteratorObservable.GetCurrentFrame()) +
                        (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == voice ? " of" : " not of") +
                        " the sound";
                    return QApplication::mouseButtons() == Qt::NoButton &&
                           AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == voice &&
                           AS_GlobalCellIteratorObservable.GetCurrentFrame() == 0;
                },
                [&]
                {
                    QMenuBar* const bar = application.GetMenuBar();
                    for (QAction* const item : bar->actions())
                        if (item->text() == QStringLiteral("&File"))
                            input.Click(bar->mapToGlobal(bar->actionGeometry(item).center()));
                });
            journey.Then(
                "the File menu", [] { return ShownPopup() != nullptr; },
                [&]
                {
                    menu = ShownPopup();
                    for (QAction* const item : menu->actions())
                        if (item->menu() && Plain(item->text()) == QStringLiteral("Import"))
                            input.Click(CentreOf(menu, item));
                });
            journey.Then(
                "the Import menu", [&] { return ShownPopup() && ShownPopup() != menu; },
                [&]
                {
                    menu = ShownPopup();
                    fileImport = Describe(menu);
                    AnswerFileDialog(first);
                });
            choose(QStringLiteral("Import Sound..."));
            journey.Then(
                "the first import",
                [&]
                {
                    return !voice->GetSoundCells().empty() && !ShownPopup() &&
                           QApplication::activeModalWidget() == nullptr &&
                           undo().GetUndoLabel().ToQString() == QStringLiteral("Insert Files");
                },
                [&]
                {
                    cellsAfterFile = voice->GetSoundCells().size();
                    stepsAfterFile = undo().GetUndoCount();
                    firstStart = static_cast<int>(voice->GetSoundCells()[0].GetStartFrame());
                });
            // The header's menu offers the import as well; a click beside the menu closes it again.
            rightClick(
                "the sound column's header",
                [&]
                {
                    QHeaderView& header = *Grid(application)->horizontalHeader();
                    int const column = voiceColumn();
                    return header.viewport()->mapToGlobal(
                        QPoint(header.sectionViewportPosition(column) + header.sectionSize(column) / 2,
                               header.height() / 2));
                },
                headerMenu);
            journey.Then(
                "closing the header menu", [] { return true; }, [&] { menu->close(); });
            // An empty cell's menu imports the second line there.
            rightClick(
                "an empty cell of the sound column", [&] { return cellCentre(kSecondAt); }, cellMenu);
            journey.Then(
                "answering the file dialog", [] { return true; }, [&] { AnswerFileDialog(second); });
            choose(QStringLiteral("Import Sound..."));
            journey.Then(
                "the second import",
                [&]
                {
                    return voice->GetSoundCells().size() >= 2 && !ShownPopup() &&
                           QApplication::activeModalWidget() == nullptr &&
                           undo().GetUndoCount() == stepsAfterFile + 1;
                },
                [&]
                {
                    for (AS_DopeSheetSoundCell const& cell : voice->GetSoundCells())
                        if (static_cast<int>(cell.GetStartFrame()) != firstStart)
                            secondStart = static_cast<int>(cell.GetStartFrame());
                    stepsBeforeShow = undo().GetUndoCount();
                });
            // Show Lip-Sync from the menu of a cell of the first line.
            rightClick(
                "a cell of the first line", [&] { return cellCentre(3); }, soundCellMenu);
            choose(QStringLiteral("Show Lip-Sync"));
            journey.Then(
                "the mouths computed and shown",
                [&]
                {
                    return voice->InLipSyncMode(3) && undo().GetUndoCount() > stepsBeforeShow &&
                           undo().GetUndoLabel().ToQString() != QStringLiteral("Insert Files") &&
                           !ShownPopup() && QApplication::activeModalWidget() == nullptr;
                },
                [&]
                {
                    stepsAfterShow = undo().GetUndoCount();
                    showLabel = undo().GetUndoLabel().ToQString();
                    AS_DopeSheetSoundCell const& cell = voice->GetSoundCells()[0];
                    DS_DopeSheetGridItem const& item = *Grid(application)->GetItem();
                    for (int frame = static_cast<int>(cell.GetStartFrame());
                         frame < static_cast<int>(cell.GetStopFrame()); ++frame)
                    {
                        shown[frame] = item.GetSoundText(voice, frame);
                        expected[frame] = DS_DopeSheetGridItem::MouthLetter(voice->GetLipSyncInfo(frame));
                    }
                });
            rightClick(
                "a cell of the first line again", [&] { return cellCentre(5); }, lipSyncMenu);
            choose(QStringLiteral("Recompute Lip-Sync"));
            journey.Then(
                "the mouths recomputed",
                [&]
                {
                    return undo().GetUndoCount() > stepsAfterShow &&
                           undo().GetUndoLabel().ToQString() != QStringLiteral("Show Lip-Sync") &&
                           !ShownPopup() && QApplication::activeModalWidget() == nullptr;
                },
                [&]
                {
                    stepsAfterRecompute = undo().GetUndoCount();
                    recomputeLabel = undo().GetUndoLabel().ToQString();
                });
            rightClick(
                "a cell of the first line for the mapping", [&] { return cellCentre(6); }, lipSyncMenu);
            choose(QStringLiteral("Map Lip-Sync to Drawings..."));
            // The mapping dialog: the mouth element is the destination; its OK is clicked.
            journey.Then(
                "the mapping dialog",
                [&waiting]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    QWidget* const popup = QApplication::activePopupWidget();
                    waiting =
                        std::string("modal ") +
                        (modal ? modal->metaObject()->className() + (" " + modal->objectName().toStdString())
                               : std::string("none")) +
                        ", popup " + (popup ? "up" : "none");
                    return modal && modal->isVisible() &&
                           modal->findChild<QComboBox*>(QStringLiteral("m_destinationComboBox")) &&
                           modal->windowHandle() && modal->windowHandle()->isExposed();
                },
                [&]
                {
                    QWidget* const dialog = QApplication::activeModalWidget();
                    if (auto* const destination =
                            dialog->findChild<QComboBox*>(QStringLiteral("m_destinationComboBox")))
                        destination->setCurrentIndex(
                            destination->findText(QStringLiteral("Mouth"), Qt::MatchContains));
                    for (auto* const buttons : dialog->findChildren<UI_OKCancelButtons*>())
                        if (QPushButton* const ok = buttons->getOKButton(); ok && ok->isVisible())
                            input.Click(ok->mapToGlobal(ok->rect().center()));
                });
            journey.Then(
                "the mapping",
                [&]
                {
                    return QApplication::activeModalWidget() == nullptr &&
                           undo().GetUndoLabel().ToQString() == QStringLiteral("Modify Lip-Sync Mapping...");
                },
                [&]
                {
                    mapLabel = undo().GetUndoLabel().ToQString();
                    for (int frame = 0; frame <= voice->LastFrame(); ++frame)
                    {
                        AS_DopeSheetDrawingObj const* const drawing = mouth->GetDrawing(frame);
                        std::string const name = drawing ? drawing->GetNameSuffix().utf8() : std::string(".");
                        bool const exists = drawing && mouth->FindDrawing(drawing->GetNameSuffix()).IsValid();
                        mapped += (frame ? " " : "") + name + (exists ? "" : "?");
                    }
                    for (int frame = 0; frame < mouth->GetCellCount(); ++frame)
                        if (AS_DopeSheetDrawingObj const* const drawing = mouth->GetDrawing(frame))
                            drawingsMade.insert(drawing->GetNameSuffix().utf8());
                    for (int frame = 0; frame <= voice->LastFrame(); ++frame)
                        if (mouth->GetDrawing(frame) &&
                            mouth->GetDrawing(frame)->GetNameSuffix().utf8() == "A" &&
                            !(mouth->GetCellDrawingId(frame) == firstDrawing))
                            ++otherAs;
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << "stopped while " << journey.Stage();

    // File's import commands offer the sound import; it places the sound at the current cell.
    EXPECT_NE(fileImport.find("; Import Sound...;"), std::string::npos) << fileImport;
    EXPECT_EQ(cellsAfterFile, 1u);
    EXPECT_EQ(firstStart, 0);
    // The header and the cell menus offer it too, and the empty cell's imports there.
    EXPECT_NE(headerMenu.find("Import Sound..."), std::string::npos) << headerMenu;
    EXPECT_NE(cellMenu.find("; Import Sound...;"), std::string::npos) << cellMenu;
    EXPECT_EQ(secondStart, kSecondAt);
    // The sound cell's menu has the lip-sync commands; once shown, also the mouths.
    for (char const* const entry : {"Show Lip-Sync", "Recompute Lip-Sync", "Map Lip-Sync to Drawings..."})
        EXPECT_NE(soundCellMenu.find(entry), std::string::npos) << entry << " not in " << soundCellMenu;
    for (char const* const entry : {"A", "B", "C", "D", "E", "F", "G", "X"})
        EXPECT_NE(lipSyncMenu.find(std::string("Mouth ") + entry), std::string::npos)
            << entry << " not in " << lipSyncMenu;

    // One step each; the sound column shows the mouth letter of every frame of the sound, and speech opens
    // the mouth more than one way.
    EXPECT_EQ(stepsAfterShow, stepsBeforeShow + 1);
    EXPECT_EQ(showLabel, QStringLiteral("Show Lip-Sync"));
    EXPECT_EQ(stepsAfterRecompute, stepsAfterShow + 1);
    EXPECT_EQ(recomputeLabel, QStringLiteral("Recompute Lip-Sync"));
    ASSERT_GT(shown.size(), 12u) << "the spoken line is shorter than half a second";
    std::set<QString> letters;
    for (auto const& [frame, text] : shown)
    {
        EXPECT_EQ(text, expected[frame]) << "frame " << frame;
        letters.insert(text);
    }
    EXPECT_GE(letters.size(), 3u);

    // The mapping: every frame of the sound shows a drawing that exists in the mouth element, named after its
    // mouth; the drawing that was there is not made again.
    EXPECT_EQ(mapLabel, QStringLiteral("Modify Lip-Sync Mapping..."));
    EXPECT_EQ(mapped.find('?'), std::string::npos) << mapped;
    EXPECT_EQ(mapped.find('.'), std::string::npos) << mapped;
    for (auto const& [frame, letter] : expected)
        EXPECT_EQ(mapped.substr(static_cast<std::size_t>(frame) * 2, 1), letter.toStdString())
            << "frame " << frame << " of " << mapped;
    EXPECT_GE(drawingsMade.size(), 3u);
    EXPECT_EQ(otherAs, 0);
}

TEST(SheetLipSyncApp, ImportTheSpokenSoundShowItsMouthsAndMapThemOntoDrawingsOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    if (SpeakerPath().isEmpty())
        GTEST_SKIP() << "espeak-ng is not installed (tools/debian-packages.txt lists it)";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "SheetLipSyncOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace sheet_lip_sync_app_test
