// A movie imported into a bitmap column of the exposure sheet as a user does it, on the test's own X server:
// Import Movie, the file chosen, the import options answered with a real click on OK; the movie's images
// arrive at the current frame as one undo step, and Save As, Close and Open keep them.

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AppTestSupport.h"
#include "BM_PixelMap.h"
#include "BM_ZVTBitmap.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DC_LevelCreation.h"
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
#include <QDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace movie_import_app_test
{
using namespace app_test;

char const* const kOnDisplay = "ZVS_APP_TEST_MOVIE_IMPORT";

AS_BitmapLevelObj* LevelNamed(CAnimationSetObj& project, char const* name)
{
    for (CDopeSheetObj::LevelListElem const& entry : project.GetCurrentDopeSheet()->GetLevelList())
        if (!entry.IsDeleted() && entry.GetLevel()->GetLevelName() == UT_String(name))
            return dynamic_cast<AS_BitmapLevelObj*>(entry.GetLevel());
    return nullptr;
}

bool SelectColumnOf(AS_DopeSheetLevelObj const* level, int frame)
{
    for (int column = 0; column < 16; ++column)
    {
        AS_COVisIdx const index(AS_COVisIdx::eExposureGroup, column);
        AS_GlobalCellIteratorObservable.SetSelection(frame, index, frame, index);
        AS_GlobalCellIteratorObservable.SetCurrentPos(frame, index);
        if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == level)
            return true;
    }
    return false;
}

QDialog* OptionsDialog()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() && dialog->objectName() == QStringLiteral("MMX_ImportOptionDlg")
               ? dialog
               : nullptr;
}

std::vector<DopeSheetDrawingId> Cells(AS_BitmapLevelObj const& level)
{
    std::vector<DopeSheetDrawingId> cells;
    for (int f = 0; f < level.GetCellCount(); ++f)
        cells.push_back(level.GetCellDrawingId(f));
    return cells;
}

TEST(MovieImportOnTheDisplay, IntoABitmapColumnEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    // Two seconds of ten images a second.
    QString const movie = sandbox.Folder() + QStringLiteral("/walk.mov");
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10:duration=2",
                            "-c:v", "png", "-pix_fmt", "rgb24", movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    QString const base = sandbox.Folder() + QStringLiteral("/clips");
    QString const projectFile = base + QStringLiteral(".zvpd/clips.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    std::string stage = "waiting for the project and its exposure sheet";
    int const console = ::dup(STDOUT_FILENO);
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    std::vector<DopeSheetDrawingId> before;
    std::vector<DopeSheetDrawingId> after;
    std::vector<DopeSheetDrawingId> reopened;
    bool savedAs = false;
    int clip = 0;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            QTimer::singleShot(
                60000, &application,
                [&stage, console]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    std::string const text =
                        "stopped while " + stage + " (" +
                        (modal ? std::string(modal->metaObject()->className()) + " " +
                                     modal->objectName().toStdString() + " " +
                                     modal->windowTitle().toStdString() + " " +
                                     (qobject_cast<QMessageBox*>(modal)
                                          ? qobject_cast<QMessageBox*>(modal)->text().toStdString()
                                          : std::string())
                               : std::string("no dialog")) +
                        ")\n";
                    if (::write(console, text.data(), text.size()) < 0)
                        std::_Exit(97);
                    std::_Exit(98);
                });
            When(
                [&application]
                {
                    auto* const sheet =
                        qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
                    return application.GetWorkingDoc() && sheet &&
                           AS_GlobalCellIteratorObservable.GetDopeSheet();
                },
                [&]
                {
                    // A bitmap element of 20 drawings, one a frame, as an earlier session left it.
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    std::vector<DopeSheetLevelId> ids;
                    std::vector<AS_CommonLevelId> shared;
                    auto* const level = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
                        &scene, 1, UT_String("Paint"),
                        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), 20, ids, shared));
                    ASSERT_NE(level, nullptr);
                    level->CreateCells(0, false, 20);
                    for (int f = 0; f < 20; ++f)
                    {
                        DopeSheetDrawingId const id = level->CreateDrawing();
                        auto* bits = new unsigned char[8 * 8 * 3];
                        std::fill(bits, bits + 8 * 8 * 3, static_cast<unsigned char>(10 * f));
                        level->GetDrawing(id)->SetDrawingObj(new GR_BitmapDrawingObj(
                            new BM_ZVTBitmap(new BM_PixelMap<BM_PixelRgb24>(bits, 8, 8, 24, true))));
                        level->SetCellDrawingId(id, f);
                    }
                    before = Cells(*level);
                    // Two seconds at the project's frame rate.
                    clip = 2 * project.GetFrameRate();
                    ASSERT_TRUE(SelectColumnOf(level, 10));
                    stepsBefore = project.GetUndoRedoManager()->GetUndoCount();
                    stage = "choosing the movie";
                    AnswerFileDialog(movie);
                    auto* const sheet =
                        qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
                    QTimer::singleShot(0, sheet, [sheet] { sheet->OnImportMovie(); });
                    When([] { return OptionsDialog() && OptionsDialog()->isActiveWindow(); },
                         [&]
                         {
                             stage = "answering the import options";
                             auto* const buttons = OptionsDialog()->findChild<UI_OKCancelButtons*>(
                                 QStringLiteral("m_OKCancelButtons"));
                             ASSERT_NE(buttons, nullptr);
                             QPushButton* const ok = buttons->getOKButton();
                             input.Click(ok->mapToGlobal(ok->rect().center()));
                             When(
                                 [&application, &stage, &clip]
                                 {
                                     AS_BitmapLevelObj* const paint =
                                         LevelNamed(*application.GetWorkingDoc()->GetAnimationSet(), "Paint");
                                     QWidget* const modal = QApplication::activeModalWidget();
                                     stage = "waiting for the images (" +
                                             std::to_string(paint ? paint->GetCellCount() : -1) + " cells, " +
                                             (modal ? modal->objectName().toStdString()
                                                    : std::string("no dialog")) +
                                             ")";
                                     return modal == nullptr && !GUT_ProgressWnd::AnyAtWork() && paint &&
                                            paint->GetCellCount() == 20 + clip;
                                 },
                                 [&]
                                 {
                                     stage = "saving, closing and opening";
                                     CAnimationSetObj& imported =
                                         *application.GetWorkingDoc()->GetAnimationSet();
                                     stepsAfter = imported.GetUndoRedoManager()->GetUndoCount();
                                     after = Cells(*LevelNamed(imported, "Paint"));
                                     AnswerFileDialog(base);
                                     savedAs = application.GetWorkingDoc()->saveAs();
                                     application.OnFileClose();
                                     When([&application] { return application.GetWorkingDoc() == nullptr; },
                                          [&]
                                          {
                                              AnswerFileDialog(projectFile);
                                              application.OnFileOpen();
                                              When(
                                                  [&application]
                                                  { return application.GetWorkingDoc() != nullptr; },
                                                  [&]
                                                  {
                                                      if (AS_BitmapLevelObj* const paint = LevelNamed(
                                                              *application.GetWorkingDoc()->GetAnimationSet(),
                                                              "Paint"))
                                                          reopened = Cells(*paint);
                                                      stage = "quitting";
                                                      PressQuit(application);
                                                  });
                                          });
                                 });
                         });
                });
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");
    EXPECT_EQ(stepsAfter, stepsBefore + 1) << "the import is one step";
    ASSERT_GT(clip, 0);
    ASSERT_EQ(after.size(), static_cast<std::size_t>(20 + clip));
    ASSERT_EQ(before.size(), 20u);
    // The old cells before frame 10 stay, those from 10 on move down by the clip's frames.
    for (std::size_t f = 0; f < 10; ++f)
        EXPECT_EQ(after[f], before[f]) << f;
    for (std::size_t f = 10; f < 20; ++f)
        EXPECT_EQ(after[f + static_cast<std::size_t>(clip)], before[f]) << f;
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(reopened, after);
}

TEST(MovieImportApp, IntoABitmapColumnEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "MovieImportOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace movie_import_app_test
