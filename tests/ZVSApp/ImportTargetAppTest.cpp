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
#include "AS_DrawingLevelObj.h"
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
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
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
#include <vector>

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
    CDopeSheetObj const* const scene = CurrentScene(application);
    if (!scene)
        return nullptr;
    for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
        if (!entry.IsDeleted() && entry.GetLevel()->GetLevelName() == UT_String("Paint"))
            if (auto* const level = dynamic_cast<AS_BitmapLevelObj*>(entry.GetLevel()))
                return level;
    return First<AS_BitmapLevelObj>(scene);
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
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay, "ImportTargetOnTheDisplay.AClickOnACellOrAHeaderGivesTheImportsTheirTarget");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

// The elements of the scene by name, in the scene's order.
std::vector<std::string> Elements(CDopeSheetObj const* scene)
{
    std::vector<std::string> names;
    if (scene)
        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
            if (!entry.IsDeleted())
                names.push_back(entry.GetLevel()->GetLevelName().utf8());
    return names;
}

// One digest of every file of a folder, their relative names and their bytes.
QByteArray FolderDigest(QString const& folder)
{
    QStringList files;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext())
        files << walk.next();
    files.sort();
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (QString const& name : files)
    {
        hash.addData(QDir(folder).relativeFilePath(name).toUtf8());
        QFile file(name);
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result().toHex();
}

// A progress window the user sees.
bool ProgressShown()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (qobject_cast<GUT_ProgressWnd*>(widget) && widget->isVisible())
            return true;
    return false;
}

QMessageBox* MessageShown()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const box = qobject_cast<QMessageBox*>(widget);
            box && box->isVisible() && box->objectName() == QStringLiteral("GUT_MessageHandler__modal_dlg"))
            return box;
    return nullptr;
}

QDialog* ImportOptions()
{
    for (QWidget* const widget : QApplication::topLevelWidgets())
        if (auto* const dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("MMX_ImportOptionDlg"))
            return dialog;
    return nullptr;
}

// The level of the exposure sheet's current cell, as the sheet shows it.
AS_DopeSheetLevelObj* ShownCurrent(MainApplication const& application)
{
    DS_DopeSheetGrid* const grid = Grid(application);
    CDopeSheetObj const* const scene = CurrentScene(application);
    if (!grid || !scene)
        return nullptr;
    bool const vertical = grid->ColumnOf(0, 1) == 1;
    int const column = vertical ? grid->currentColumn() : grid->currentRow();
    return scene->GetSPCompositionOrder()->GetLevelVisiblePtr(AS_COVisIdx::eExposureGroup, column);
}

struct FailedImport
{
    char const* what;
    QStringList menu;
    QString file;
    // What the user saw and what stayed.
    bool messageShown = false;
    std::string message;
    bool progressOverMessage = false;
    bool okIgnored = false;
    bool progressAfter = false;
    std::vector<std::string> elementsBefore;
    std::vector<std::string> elementsAfter;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    QByteArray digestBefore;
    QByteArray digestAfter;
};

struct Landing
{
    char const* what;
    std::string shownBefore;
    std::string target;
    std::string globalCurrent;
    int elementsBefore = 0;
    int elementsAfter = 0;
    int targetCellsBefore = 0;
    int targetCellsAfter = 0;
    int paintCellsBefore = 0;
    int paintCellsAfter = 0;
};

TEST(ImportTargetOnTheDisplay, FailedImportsLeaveNothingAndImportsLandInTheElementShownCurrent)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    sandbox.SetPreference(QStringLiteral("Animation"), QStringLiteral("frameRate"), 24);
    // A progress window comes up at once, as a long import's does: one that outlives its work is seen.
    GUT_ProgressWnd::SetShowAfterForTesting(0);
    QString const folder = sandbox.Folder();
    QString const base = folder + QStringLiteral("/imports");
    QString const projectFolder = base + QStringLiteral(".zvpd");
    QString const movie = folder + QStringLiteral("/walk.mov");
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=24:duration=2", "-f", "lavfi", "-i",
                        "sine=frequency=330:sample_rate=48000:duration=2", "-c:v", "png", "-pix_fmt", "rgb24",
                        "-c:a", "pcm_s16le", movie}));
    // Two seconds of 12 JPEG frames a second with an MP3 sound, as ffmpeg writes a Flash movie.
    QString const flash = folder + QStringLiteral("/twelve-fps-with-sound.swf");
    ASSERT_TRUE(Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=12:duration=2", "-f", "lavfi", "-i",
                        "sine=frequency=440:sample_rate=22050:duration=2", "-c:v", "mjpeg", "-c:a",
                        "libmp3lame", "-ar", "22050", flash}));
    // The movie's sound ends where its last packet does, as ffprobe reads it.
    QProcess probe;
    probe.start("ffprobe", {"-v", "error", "-select_streams", "a", "-show_entries",
                            "packet=pts_time,duration_time", "-of", "csv=p=0", flash});
    ASSERT_TRUE(probe.waitForFinished(30000) && probe.exitCode() == 0);
    QStringList const lastPacket = QString::fromLatin1(probe.readAllStandardOutput())
                                       .trimmed()
                                       .split(QLatin1Char('\n'))
                                       .last()
                                       .split(QLatin1Char(','));
    ASSERT_EQ(lastPacket.size(), 2);
    double const flashSeconds = lastPacket[0].toDouble() + lastPacket[1].toDouble();
    QString const video = folder + QStringLiteral("/video.swf");
    ASSERT_TRUE(
        Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=64x48:rate=12:duration=1", "-c:v", "flv1", video}));
    QString const picture = folder + QStringLiteral("/still.png");
    QImage still(40, 30, QImage::Format_RGB32);
    still.fill(QColor(30, 30, 200));
    ASSERT_TRUE(still.save(picture));
    // Damaged files: each starts as its kind does and breaks off.
    auto const damaged = [&folder](char const* name, QByteArray const& start)
    {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(start + QByteArray(200, '\x5a'));
        return file.fileName();
    };
    QString const png = damaged("damaged.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    QString const psd = damaged("damaged.psd", QByteArray("8BPS\0\1\0\0\0\0\0\0\0\3", 14));
    QString const mov = damaged("damaged.mov", QByteArray("\0\0\0\x20"
                                                          "ftypqt  ",
                                                          12));
    QStringList const importImages{QStringLiteral("Import"), QStringLiteral("Import Images...")};
    QStringList const importMovie{QStringLiteral("Import"), QStringLiteral("Import Movie...")};
    QStringList const importFromFile{QStringLiteral("Import"),
                                     QStringLiteral("Import and Vectorize from File...")};
    auto const failedImport = [](char const* what, QStringList const& menu, QString const& file)
    {
        FailedImport c;
        c.what = what;
        c.menu = menu;
        c.file = file;
        return c;
    };
    std::vector<FailedImport> failed{
        failedImport("an unsupported Flash movie", importMovie, video),
        failedImport("a damaged PNG", importImages, png),
        failedImport("a damaged Photoshop file", importImages, psd),
        failedImport("a damaged Photoshop file from File Import", importFromFile, psd),
        failedImport("a damaged movie", importMovie, mov)};
    auto const landing = [](char const* what)
    {
        Landing c;
        c.what = what;
        return c;
    };
    std::vector<Landing> landed{landing("New Image Element"), landing("New Drawing Element"),
                                landing("a click on Paint's header")};
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    std::string stage;
    bool savedAs = false;
    ZVSApplication* program = nullptr;
    int swfCells = 0;
    int swfSoundFrames = -1;
    std::size_t swfStepsBefore = 0;
    std::size_t swfSteps = 0;
    struct Way
    {
        QStringList menu;
        QString file;
        bool options;
    };
    std::vector<std::function<void()>> makeCurrent{
        [&]
        {
            ChooseFromMenu(input, *program->GetMenuBar(), QStringLiteral("Element"),
                           {QStringLiteral("New Image Element")}, stage);
        },
        [&]
        {
            ChooseFromMenu(input, *program->GetMenuBar(), QStringLiteral("Element"),
                           {QStringLiteral("New Drawing Element")}, stage);
        },
        [&]
        { input.Click(HeaderPoint(*Grid(*program), ColumnOf(*CurrentScene(*program), Paint(*program)))); }};
    std::vector<Way> ways{
        {importMovie, movie, true}, {importFromFile, picture, true}, {importImages, picture, false}};
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            GiveUpAfter(application, kRunGiveUpMs,
                        [&journey, &stage] { LiveMark("gave up while " + journey.Stage() + stage); });
            auto const sheetSettled = std::make_shared<std::pair<QRect, QElapsedTimer>>();
            journey.ThenMarked(
                "waiting for the project", [&application] { return CurrentScene(application) != nullptr; },
                [&]
                {
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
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
                    // The project is a folder on the disk, whose files a failed import must leave alone.
                    AnswerFileDialog(base);
                    savedAs = application.GetWorkingDoc()->saveAs();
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
            journey.ThenMarked(
                "waiting for the sheet to settle",
                [&application, sheetSettled]
                {
                    CDopeSheetView* const view = Sheet(application);
                    DS_DopeSheetGrid* const grid = Grid(application);
                    if (!view || !view->isVisible() || !grid || !grid->isVisible() || grid->numLevels() < 2 ||
                        grid->viewport()->height() < 90 || QApplication::activeModalWidget())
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
                });

            // Each failed import: the file chosen from the File menu, the options answered, the message read
            // and closed with a click on its OK.
            for (FailedImport& c : failed)
            {
                auto const clicked = std::make_shared<QElapsedTimer>();
                journey.ThenMarked(
                    std::string("clicking Paint's cell before ") + c.what,
                    []
                    { return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork(); },
                    [&]
                    {
                        DS_DopeSheetGrid& grid = *Grid(application);
                        input.Click(
                            CellPoint(grid, 1, ColumnOf(*CurrentScene(application), Paint(application))));
                    });
                journey.ThenMarked(
                    std::string("importing ") + c.what,
                    [&application]
                    {
                        return AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == Paint(application) &&
                               QApplication::mouseButtons() == Qt::NoButton;
                    },
                    [&]
                    {
                        CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                        c.elementsBefore = Elements(CurrentScene(application));
                        c.stepsBefore = project.GetUndoRedoManager()->GetUndoCount();
                        c.digestBefore = FolderDigest(projectFolder);
                        AnswerFileDialog(c.file);
                        ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"), c.menu,
                                       stage);
                    });
                journey.ThenMarked(
                    std::string("the message of ") + c.what,
                    [&]
                    {
                        if (QDialog* const options = ImportOptions(); options && options->isActiveWindow())
                        {
                            if (auto* const buttons = options->findChild<UI_OKCancelButtons*>(
                                    QStringLiteral("m_OKCancelButtons")))
                                if (QPushButton* const ok = buttons->getOKButton(); ok->isVisible())
                                    input.Click(ok->mapToGlobal(ok->rect().center()));
                            return false;
                        }
                        return MessageShown() != nullptr && MessageShown()->isActiveWindow();
                    },
                    [&, clicked]
                    {
                        QMessageBox* const box = MessageShown();
                        c.messageShown = true;
                        c.message = box->text().toStdString();
                        c.progressOverMessage = ProgressShown();
                        QAbstractButton* const ok =
                            box->defaultButton() ? box->defaultButton() : box->buttons().front();
                        input.Click(ok->mapToGlobal(ok->rect().center()));
                        clicked->start();
                    });
                journey.ThenMarked(
                    std::string("the message of ") + c.what + " closed",
                    [clicked] { return MessageShown() == nullptr || clicked->elapsed() > 10000; },
                    [&]
                    {
                        if (QMessageBox* const box = MessageShown())
                        {
                            c.okIgnored = true;
                            box->accept();
                        }
                    });
                journey.ThenMarked(
                    std::string("after ") + c.what,
                    []
                    { return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork(); },
                    [&]
                    {
                        CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                        c.progressAfter = ProgressShown();
                        c.elementsAfter = Elements(CurrentScene(application));
                        c.stepsAfter = project.GetUndoRedoManager()->GetUndoCount();
                        c.digestAfter = FolderDigest(projectFolder);
                    });
            }

            // Imports after the current element changed: each goes where the sheet shows the current cell.
            for (std::size_t i = 0; i < landed.size(); ++i)
            {
                Landing& l = landed[i];
                auto const elements = std::make_shared<std::size_t>(0);
                journey.ThenMarked(
                    std::string("making the current element by ") + l.what,
                    []
                    { return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork(); },
                    [&, i, elements]
                    {
                        *elements = Elements(CurrentScene(application)).size();
                        l.shownBefore = ShownCurrent(application)
                                            ? ShownCurrent(application)->GetLevelName().utf8()
                                            : std::string("none");
                        makeCurrent[i]();
                    });
                journey.ThenMarked(
                    std::string("the element shown current after ") + l.what,
                    Held(
                        [&, i, elements]
                        {
                            AS_DopeSheetLevelObj* const shown = ShownCurrent(application);
                            if (!shown || QApplication::mouseButtons() != Qt::NoButton ||
                                QApplication::activeModalWidget())
                                return false;
                            // A new element, or the clicked one.
                            return i < 2 ? Elements(CurrentScene(application)).size() > *elements &&
                                               shown->GetLevelName().utf8() != l.shownBefore
                                         : shown == Paint(application);
                        },
                        500),
                    [&, i]
                    {
                        AS_DopeSheetLevelObj* const shown = ShownCurrent(application);
                        l.target = shown->GetLevelName().utf8();
                        AS_DopeSheetLevelObj* const global =
                            AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
                        l.globalCurrent = global ? global->GetLevelName().utf8() : std::string("none");
                        l.elementsBefore = static_cast<int>(Elements(CurrentScene(application)).size());
                        auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(shown);
                        l.targetCellsBefore = cells ? cells->GetCellCount() : -1;
                        l.paintCellsBefore = Paint(application)->GetCellCount();
                        if (ways[i].options)
                            When([] { return ImportOptions() && ImportOptions()->isActiveWindow(); },
                                 [&input]
                                 {
                                     auto* const buttons = ImportOptions()->findChild<UI_OKCancelButtons*>(
                                         QStringLiteral("m_OKCancelButtons"));
                                     QPushButton* const ok = buttons->getOKButton();
                                     input.Click(ok->mapToGlobal(ok->rect().center()));
                                 });
                        AnswerFileDialog(ways[i].file);
                        ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"), ways[i].menu,
                                       stage);
                    });
                journey.ThenMarked(
                    std::string("importing after ") + l.what,
                    [&application, &l]
                    {
                        if (QApplication::activeModalWidget() || GUT_ProgressWnd::AnyAtWork())
                            return false;
                        if (QMessageBox* const box = MessageShown())
                            box->accept();
                        CDopeSheetObj const* const scene = CurrentScene(application);
                        for (CDopeSheetObj::LevelListElem const& entry : scene->GetLevelList())
                            if (!entry.IsDeleted() && entry.GetLevel()->GetLevelName().utf8() == l.target)
                                if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                                    if (cells->GetCellCount() != l.targetCellsBefore)
                                        return true;
                        return Paint(application)->GetCellCount() != l.paintCellsBefore ||
                               static_cast<int>(Elements(CurrentScene(application)).size()) !=
                                   l.elementsBefore;
                    },
                    [&application, &l]
                    {
                        for (CDopeSheetObj::LevelListElem const& entry :
                             CurrentScene(application)->GetLevelList())
                            if (!entry.IsDeleted() && entry.GetLevel()->GetLevelName().utf8() == l.target)
                                if (auto* const cells = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                                    l.targetCellsAfter = cells->GetCellCount();
                        l.paintCellsAfter = Paint(application)->GetCellCount();
                        l.elementsAfter = static_cast<int>(Elements(CurrentScene(application)).size());
                    });
            }
            // A Flash movie of 12 frames a second with its sound, into the scene of 24, by Import Movie.
            journey.ThenMarked(
                "importing the Flash movie",
                [] { return QApplication::activeModalWidget() == nullptr && !GUT_ProgressWnd::AnyAtWork(); },
                [&]
                {
                    swfStepsBefore =
                        application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager()->GetUndoCount();
                    When([] { return ImportOptions() && ImportOptions()->isActiveWindow(); },
                         [&input]
                         {
                             auto* const buttons = ImportOptions()->findChild<UI_OKCancelButtons*>(
                                 QStringLiteral("m_OKCancelButtons"));
                             QPushButton* const ok = buttons->getOKButton();
                             input.Click(ok->mapToGlobal(ok->rect().center()));
                         });
                    AnswerFileDialog(flash);
                    ChooseFromMenu(input, *application.GetMenuBar(), QStringLiteral("File"), importMovie,
                                   stage);
                });
            journey.ThenMarked(
                "the Flash movie imported",
                [&application]
                {
                    if (QApplication::activeModalWidget() || GUT_ProgressWnd::AnyAtWork())
                        return false;
                    for (CDopeSheetObj::LevelListElem const& entry :
                         CurrentScene(application)->GetLevelList())
                        if (!entry.IsDeleted() &&
                            entry.GetLevel()->GetLevelName().utf8().rfind("twelve", 0) == 0)
                            return true;
                    return false;
                },
                [&]
                {
                    for (CDopeSheetObj::LevelListElem const& entry :
                         CurrentScene(application)->GetLevelList())
                        if (!entry.IsDeleted() &&
                            entry.GetLevel()->GetLevelName().utf8().rfind("twelve", 0) == 0)
                        {
                            if (auto* const pictures = dynamic_cast<AS_DrawingLevelObj*>(entry.GetLevel()))
                                swfCells = std::max(swfCells, pictures->GetCellCount());
                            else if (auto* const sound = dynamic_cast<AS_SoundLevel*>(entry.GetLevel()))
                                swfSoundFrames = sound->Range();
                        }
                    swfSteps =
                        application.GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager()->GetUndoCount() -
                        swfStepsBefore;
                });
            journey.ThenMarked(
                "quitting", [] { return QApplication::activeModalWidget() == nullptr; },
                [&]
                {
                    AnswerSaveQuestion();
                    PressQuit(application);
                });
            journey.Start();
        });
    GUT_ProgressWnd::SetShowAfterForTesting(-1);
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << stage << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage() << stage;
    EXPECT_TRUE(savedAs);
    for (FailedImport const& c : failed)
    {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.messageShown);
        EXPECT_FALSE(c.message.empty());
        EXPECT_FALSE(c.progressOverMessage) << "a progress window stood over: " << c.message;
        EXPECT_FALSE(c.okIgnored) << "the message's OK ignored the click";
        EXPECT_FALSE(c.progressAfter);
        EXPECT_EQ(c.elementsAfter, c.elementsBefore);
        EXPECT_EQ(c.stepsAfter, c.stepsBefore);
        EXPECT_FALSE(c.digestBefore.isEmpty());
        EXPECT_EQ(c.digestAfter, c.digestBefore);
        std::printf("%s: \"%s\"\n", c.what, c.message.c_str());
    }
    // Its pictures keep the movie's time beside its sound: 24 pictures, each held two frames.
    std::printf("the Flash movie of %.3f s: %d cells, a sound of %d frames, %zu undo steps\n", flashSeconds,
                swfCells, swfSoundFrames, swfSteps);
    EXPECT_EQ(swfCells, 48);
    EXPECT_NEAR(swfSoundFrames, flashSeconds * 24 + 1, 1.0);
    EXPECT_EQ(swfSteps, 1u);
    for (Landing const& l : landed)
    {
        SCOPED_TRACE(l.what);
        std::printf(
            "%s: the sheet showed %s current (before: %s, the cell iterator's %s); its cells %d -> %d, "
            "Paint's %d -> %d, elements %d -> %d\n",
            l.what, l.target.c_str(), l.shownBefore.c_str(), l.globalCurrent.c_str(), l.targetCellsBefore,
            l.targetCellsAfter, l.paintCellsBefore, l.paintCellsAfter, l.elementsBefore, l.elementsAfter);
        // Into the element shown current, or into a new one.
        EXPECT_TRUE(l.targetCellsAfter > l.targetCellsBefore || l.elementsAfter > l.elementsBefore)
            << "nothing came into " << l.target;
        if (l.target != "Paint")
        {
            EXPECT_EQ(l.paintCellsAfter, l.paintCellsBefore) << "the import went into Paint";
        }
    }
}

TEST(ImportTargetApp, FailedImportsLeaveNothingAndImportsLandInTheElementShownCurrentOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(
        kOnDisplay,
        "ImportTargetOnTheDisplay.FailedImportsLeaveNothingAndImportsLandInTheElementShownCurrent");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
    if (!qEnvironmentVariableIsEmpty("ZVS_SHOW_CHILD_OUTPUT"))
        std::printf("%s", run.output.c_str());
}

} // namespace import_target_app_test
