// The import commands reached as a mouse user reaches them, on the test's own X server: a click on a cell, or
// on a column's header, makes that column the target of File > Import > Import Images, Import Sound and
// Import Movie, each answered with a file typed into its dialog. A sound comes into a scene without a sound
// element as a new one, as long as ffprobe says the file is; a movie arrives one cell a frame with its sound
// beside it.

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetNotif.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DC_LevelCreation.h"
#include "DS_DopeSheetGrid.h"
#include "DS_DopeSheetViewImpl.h"
#include "GR_BitmapDrawingObj.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace import_target_app_test
{
using namespace app_test;

char const* const kOnDisplay = "ZVS_APP_TEST_IMPORT_TARGET";

CDopeSheetView* Sheet(MainApplication const& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

DS_DopeSheetGrid* Grid(MainApplication const& application)
{
    CDopeSheetView* const view = Sheet(application);
    return view && view->GetController() ? view->GetController()->GetGrid() : nullptr;
}

CDopeSheetObj* CurrentScene(MainApplication const& application)
{
    WUI_DocumentInterface* const document = application.GetWorkingDoc();
    return document ? document->GetAnimationSet()->GetCurrentDopeSheet() : nullptr;
}

// The scene's element of that kind, the first one.
template <class Level> Level* First(CDopeSheetObj const* scene)
{
    if (!scene)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (!entry.IsDeleted())
            if (auto* const level = dynamic_cast<Level*>(entry.GetLevel()))
                return level;
    return nullptr;
}

AS_BitmapLevelObj* Paint(MainApplication const& application)
{
    return First<AS_BitmapLevelObj>(CurrentScene(application));
}

// The visible column of a level in the exposure sheet.
int ColumnOf(CDopeSheetObj const& scene, AS_DopeSheetLevelObj const* level)
{
    AS_SPCompositionOrder const* const order = scene.GetSPCompositionOrder();
    for (int i = 0; i < order->GetVisibleSize(AS_COVisIdx::eExposureGroup); ++i)
        if (order->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, i) == level)
            return i;
    return -1;
}

AS_DopeSheetLevelObj* Drawing(MainApplication const& application)
{
    CDopeSheetObj const* const scene = CurrentScene(application);
    if (!scene)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (!entry.IsDeleted() && entry.GetLevel()->GetLevelType() == AS_DopeSheetLevelType::eVectorDrawing)
            return entry.GetLevel();
    return nullptr;
}

int DistinctDrawings(AS_BitmapLevelObj const& level)
{
    std::set<DopeSheetDrawingId> ids;
    for (int f = 0; f < level.GetCellCount(); ++f)
        if (level.GetDrawing(f))
            ids.insert(level.GetCellDrawingId(f));
    return static_cast<int>(ids.size());
}

// The enabled entry of a menu with that text (ampersands aside).
QAction* Entry(QMenu& menu, QString const& text)
{
    for (QAction* const action : menu.actions())
        if (QString(action->text()).remove(QLatin1Char('&')) == text && action->isEnabled())
            return action;
    return nullptr;
}

// Clicks down the entries of `path` once each menu shows, as the user opens a submenu; an entry missing or
// greyed is written into `stage`.
void ClickThrough(test_support::ZvsXInput& input, QMenu* menu, QStringList path, std::string& stage)
{
    When([menu] { return menu->isVisible(); },
         [&input, menu, path, &stage]
         {
             QAction* const action = Entry(*menu, path.first());
             if (!action)
             {
                 stage += " (no enabled entry " + path.first().toStdString() + ")";
                 menu->close();
                 return;
             }
             input.Click(menu->mapToGlobal(menu->actionGeometry(action).center()));
             if (path.size() > 1 && action->menu())
                 ClickThrough(input, action->menu(), path.mid(1), stage);
         });
}

void ChooseFromMenu(test_support::ZvsXInput& input, QMenuBar& bar, QString const& title,
                    QStringList const& path, std::string& stage)
{
    for (QAction* const action : bar.actions())
        if (action->menu() && QString(action->text()).remove(QLatin1Char('&')) == title)
        {
            input.Click(bar.mapToGlobal(bar.actionGeometry(action).center()));
            ClickThrough(input, action->menu(), path, stage);
            return;
        }
    stage += " (no menu " + title.toStdString() + ")";
}

QPoint CellPoint(DS_DopeSheetGrid& grid, int frame, int column)
{
    return grid.viewport()->mapToGlobal(
        grid.ContentsToViewport(grid.frameCellGeometry(frame, column).center()));
}

QPoint HeaderPoint(DS_DopeSheetGrid& grid, int column)
{
    QHeaderView& header = *grid.horizontalHeader();
    int const section = grid.ColumnOf(0, column);
    return header.viewport()->mapToGlobal(QPoint(
        header.sectionViewportPosition(section) + header.sectionSize(section) / 2, header.height() / 2));
}

QDialog* MovieOptions()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("MMX_ImportOptionDlg")
               ? dialog
               : nullptr;
}

bool Ffmpeg(QStringList const& arguments)
{
    QProcess process;
    process.start("ffmpeg", QStringList{"-v", "error", "-y"} + arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

double ProbedSeconds(QString const& file)
{
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", file});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1.0;
    return QString::fromLatin1(probe.readAllStandardOutput()).trimmed().toDouble();
}

TEST(ImportTargetOnTheDisplay, AClickOnACellOrAHeaderGivesTheImportsTheirTarget)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    // Start-up choice 4 makes a new default project.
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // New projects at the film rate, the rate of the movie below.
    sandbox.SetPreference(QStringLiteral("Animation"), QStringLiteral("frameRate"), 24);
    QString const picture = sandbox.Folder() + QStringLiteral("/still.png");
    QImage still(40, 30, QImage::Format_RGB32);
    still.fill(QColor(200, 30, 40));
    ASSERT_TRUE(still.save(picture));
    // Three seconds and a half of a tone, as a sound program writes it; and two seconds of 24 images a
    // second with a tone beside them.
    QString const song = sandbox.Folder() + QStringLiteral("/song.mp3");
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=3.5", "-ac", "2",
                        "-c:a", "libmp3lame", "-q:a", "4", song}));
    double const songSeconds = ProbedSeconds(song);
    ASSERT_GT(songSeconds, 3.0);
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.mov");
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=24:duration=2", "-f", "lavfi", "-i",
                        "sine=frequency=330:sample_rate=48000:duration=2", "-c:v", "png", "-pix_fmt", "rgb24",
                        "-c:a", "pcm_s16le", movie}));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    int const console = ::dup(STDOUT_FILENO);
    int rate = 0;
    int paintCellsBefore = 0;
    int paintDrawingsBefore = 0;
    int paintCellsAfterImage = 0;
    int paintDrawingsAfterImage = 0;
    int soundFramesFromMenu = -1;
    std::string soundName;
    int paintCellsAfterMovie = 0;
    int movieSoundFrames = -1;
    int soundElements = 0;
    std::string stage;
    bool askedToSave = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(
                60000, &application,
                [&journey, &stage, console, &application]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    AS_DopeSheetLevelObj* const current =
                        AS_GlobalCellIteratorObservable.GetDopeSheet()
                            ? AS_GlobalCellIteratorObservable.GetCurrentLevelPtr()
                            : nullptr;
                    DS_DopeSheetGrid* const grid = Grid(application);
                    std::string const where =
                        " [current " + (current ? current->GetLevelName().utf8() : std::string("none")) +
                        " frame " + std::to_string(AS_GlobalCellIteratorObservable.GetCurrentFrame()) +
                        ", grid cell " + std::to_string(grid ? grid->currentRow() : -9) + "," +
                        std::to_string(grid ? grid->currentColumn() : -9) + " paint at " +
                        std::to_string(CurrentScene(application)
                                           ? ColumnOf(*CurrentScene(application), Paint(application))
                                           : -9) +
                        " drawing at " +
                        std::to_string(CurrentScene(application)
                                           ? ColumnOf(*CurrentScene(application), Drawing(application))
                                           : -9) +
                        " selected " + std::to_string(AS_GlobalCellIteratorObservable.GetLeftIdx().m_index) +
                        "-" + std::to_string(AS_GlobalCellIteratorObservable.GetRightIdx().m_index) +
                        " frames " + std::to_string(AS_GlobalCellIteratorObservable.GetTopFrame()) + "-" +
                        std::to_string(AS_GlobalCellIteratorObservable.GetBottomFrame()) + "]";
                    std::string const text =
                        "stopped while " + journey.Stage() + stage + where + " (" +
                        (modal ? std::string(modal->metaObject()->className()) + " " +
                                     modal->objectName().toStdString() + " " +
                                     (qobject_cast<QMessageBox*>(modal)
                                          ? qobject_cast<QMessageBox*>(modal)->text().toStdString()
                                          : std::string())
                               : std::string("no dialog")) +
                        ")\n";
                    if (::write(console, text.data(), text.size()) < 0)
                        std::_Exit(97);
                    std::_Exit(98);
                });
            auto const sheetSettled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
            journey.Then(
                "waiting for the project", [&application] { return CurrentScene(application) != nullptr; },
                [&]
                {
                    // A bitmap element of four drawings, as an earlier session left it.
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    rate = project.GetFrameRate();
                    std::vector<DopeSheetLevelId> ids;
                    std::vector<AS_CommonLevelId> shared;
                    auto* const level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
                        &scene, 1, UT_String("Paint"),
                        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), 4, ids, shared));
                    ASSERT_NE(level, nullptr);
                    level->CreateCells(0, false, 4);
                    for (int f = 0; f < 4; ++f)
                    {
                        DopeSheetDrawingId const id = level->CreateDrawing();
                        auto* bits = new unsigned char[8 * 8 * 3];
                        std::fill(bits, bits + 8 * 8 * 3, static_cast<unsigned char>(40 * f));
                        level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(
                            new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(bits, 8, 8, 24, true))));
                        level->SetCellDrawingId(id, f);
                    }
                    project.GetDopeSheetNotifProxy()->NotifyLevelList(
                        nullptr, AS_DopeSheetUpdateData::eLevelsAdded, scene, ids, shared);
                    // Open the sheet from the Window menu, unless the workspace shows it already.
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
                "waiting for the sheet to settle",
                [&application, sheetSettled]
                {
                    CDopeSheetView* const view = Sheet(application);
                    DS_DopeSheetGrid* const grid = Grid(application);
                    if (!view || !view->isVisible() || !grid || !grid->isVisible() || grid->numLevels() < 2 ||
                        grid->viewport()->height() < 90)
                        return false;
                    QRect const place(grid->viewport()->mapToGlobal(QPoint(0, 0)), grid->viewport()->size());
                    if (place != sheetSettled->first || !sheetSettled->second.isValid())
                    {
                        sheetSettled->first = place;
                        sheetSettled->second.start();
                        return false;
                    }
                    return sheetSettled->second.elapsed() > 500;
                },
                [&]
                {
                    CDopeSheetView& view = *Sheet(application);
                    view.activateWindow();
                    for (QWidget* w = &view; w; w = w->parentWidget())
                        if (auto* const dock = qobject_cast<QDockWidget*>(w))
                        {
                            dock->raise();
                            break;
                        }
                    paintCellsBefore = Paint(application)->GetCellCount();
                    paintDrawingsBefore = DistinctDrawings(*Paint(application));
                    // Frame 2 of the bitmap element: a click on the cell.
                    DS_DopeSheetGrid& grid = *Grid(application);
                    input.Click(CellPoint(grid, 2, ColumnOf(*CurrentScene(application), Paint(application))));
                });
            journey.Then(
                "clicking the bitmap element's cell",
                [&application]
                {
                    return AS_GlobalCellIteratorObservable.GetCurrentFrame() == 2 &&
                           AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == Paint(application) &&
                           QApplication::mouseButtons() == Qt::NoButton;
                },
                [&]
                {
                    AnswerFileDialog(picture);
                    ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"),
                                   {QStringLiteral("Import"), QStringLiteral("Import Images...")}, stage);
                });
            journey.Then(
                "importing the picture",
                [&application, &paintDrawingsBefore]
                {
                    return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork() &&
                           DistinctDrawings(*Paint(application)) > paintDrawingsBefore;
                },
                [&]
                {
                    paintCellsAfterImage = Paint(application)->GetCellCount();
                    paintDrawingsAfterImage = DistinctDrawings(*Paint(application));
                    // Frame 0 of the drawing element: a column that takes no sound.
                    DS_DopeSheetGrid& grid = *Grid(application);
                    input.Click(
                        CellPoint(grid, 0, ColumnOf(*CurrentScene(application), Drawing(application))));
                });
            journey.Then(
                "clicking the drawing element's cell",
                [&application]
                {
                    return AS_GlobalCellIteratorObservable.GetCurrentFrame() == 0 &&
                           AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == Drawing(application) &&
                           QApplication::mouseButtons() == Qt::NoButton;
                },
                [&]
                {
                    ASSERT_EQ(First<AS_SoundLevel>(CurrentScene(application)), nullptr);
                    AnswerFileDialog(song);
                    ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"),
                                   {QStringLiteral("Import"), QStringLiteral("Import Sound...")}, stage);
                });
            journey.Then(
                "importing the sound",
                [&application]
                {
                    AS_SoundLevel* const sound = First<AS_SoundLevel>(CurrentScene(application));
                    return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork() &&
                           sound && sound->Range() > 0;
                },
                [&]
                {
                    AS_SoundLevel* const sound = First<AS_SoundLevel>(CurrentScene(application));
                    soundFramesFromMenu = sound->Range();
                    soundName = sound->GetLevelName().utf8();
                    // The bitmap element's header.
                    DS_DopeSheetGrid& grid = *Grid(application);
                    input.Click(HeaderPoint(grid, ColumnOf(*CurrentScene(application), Paint(application))));
                });
            journey.Then(
                "clicking the bitmap element's header",
                [&application]
                {
                    return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == Paint(application) &&
                           QApplication::mouseButtons() == Qt::NoButton;
                },
                [&]
                {
                    AnswerFileDialog(movie);
                    ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"),
                                   {QStringLiteral("Import"), QStringLiteral("Import Movie...")}, stage);
                });
            journey.Then(
                "answering the movie's options",
                [] { return MovieOptions() && MovieOptions()->isActiveWindow(); },
                [&]
                {
                    auto* const buttons =
                        MovieOptions()->findChild<UI_OKCancelButtons*>(QStringLiteral("m_OKCancelButtons"));
                    ASSERT_NE(buttons, nullptr);
                    QPushButton* const ok = buttons->getOKButton();
                    input.Click(ok->mapToGlobal(ok->rect().center()));
                });
            journey.Then(
                "importing the movie",
                [&application, &paintCellsAfterImage]
                {
                    return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork() &&
                           Paint(application)->GetCellCount() > paintCellsAfterImage;
                },
                [&]
                {
                    paintCellsAfterMovie = Paint(application)->GetCellCount();
                    for (CDopeSheetObj::LevelListElem const& entry :
                         CurrentScene(application)->GetLevelList())
                        if (!entry.IsDeleted())
                            if (auto* const sound = dynamic_cast<AS_SoundLevel*>(entry.GetLevel()))
                            {
                                ++soundElements;
                                if (sound->GetLevelName().utf8().rfind("walk", 0) == 0)
                                    movieSoundFrames = sound->Range();
                            }
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << stage << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage() << stage;
    ASSERT_EQ(rate, 24);
    EXPECT_TRUE(askedToSave);
    // The picture came into the clicked element as one more drawing.
    EXPECT_EQ(paintDrawingsAfterImage, paintDrawingsBefore + 1);
    EXPECT_GE(paintCellsAfterImage, paintCellsBefore);
    // The sound made its own element, as long as the file.
    EXPECT_EQ(soundName, "song");
    EXPECT_NEAR(soundFramesFromMenu, songSeconds * rate, 1.0);
    // 48 frames of movie at the scene's rate: one cell a frame, and its sound beside it as long.
    EXPECT_EQ(paintCellsAfterMovie, paintCellsAfterImage + 48);
    EXPECT_EQ(soundElements, 2);
    EXPECT_NEAR(movieSoundFrames, 2 * rate, 1.0);
}

TEST(ImportTargetApp, AClickOnACellOrAHeaderGivesTheImportsTheirTargetOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "ImportTargetOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace import_target_app_test
