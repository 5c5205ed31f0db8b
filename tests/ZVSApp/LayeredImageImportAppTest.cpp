// A layered Photoshop document, written by ImageMagick with three named layers, imported through the exposure
// sheet's "Import Images..." on an empty bitmap element, as a user does it on the test's own X server with a
// window manager beside it: the file chosen, the import options asked, their "preserve layers" box ticked
// with the pointer and OK clicked. Each layer becomes a level named after it, in one undo step that Ctrl+Z
// takes away; the command stays offered on the element whatever cells are selected there.

#include "AS_BitmapLevelObj.h"
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "DC_LevelCreation.h"
#include "GUT_CmdUI.h"
#include "GUT_ProgressWnd.h"
#include "MainApplication.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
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

namespace layered_image_import_app_test
{
using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_LAYERED_IMAGE_IMPORT";

std::vector<std::string> BitmapLevels(CAnimationSetObj const* project)
{
    std::vector<std::string> names;
    CDopeSheetObj const* scene = project ? project->GetCurrentDopeSheet() : nullptr;
    if (!scene)
        return names;
    for (CDopeSheetObj::LevelListElem const& elem : scene->GetLevelList())
        if (dynamic_cast<AS_BitmapLevelObj const*>(elem.GetLevel()) && !elem.IsDeleted())
            names.push_back(elem.GetLevel()->GetLevelName().utf8());
    std::sort(names.begin(), names.end());
    return names;
}

bool SelectColumnOf(AS_DopeSheetLevelObj const* level, int first, int last)
{
    for (int column = 0; column < 16; ++column)
    {
        AS_COVisIdx const index(AS_COVisIdx::eExposureGroup, column);
        AS_GlobalCellIteratorObservable.SetSelection(first, index, last, index);
        AS_GlobalCellIteratorObservable.SetCurrentPos(first, index);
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

QPoint OnBox(QWidget const* box)
{
    return box->mapToGlobal(QPoint(std::min(8, box->width() / 2), box->height() / 2));
}

CDopeSheetView* Sheet(MainApplication& application)
{
    return qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
}

bool ImportImagesOffered(MainApplication& application)
{
    GUT_CmdUI ui;
    Sheet(application)->OnUpdateDopeSheetImportImages(&ui);
    return ui.m_enabled;
}
} // namespace

TEST(LayeredImageImportOnTheDisplay, ThreeLayersComeInAsThreeLevelsNamedAfterThem)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const document = sandbox.Folder() + QStringLiteral("/landscape.psd");
    QProcess convert;
    convert.start(QStringLiteral("convert"),
                  {"-size",   "160x120", "xc:white", "(",         "-size",   "40x30",    "xc:red",  "-set",
                   "label",   "Sky",     "-repage",  "+0+0",      ")",       "(",        "-size",   "64x48",
                   "xc:blue", "-set",    "label",    "Hills",     "-repage", "+60+40",   ")",       "(",
                   "-size",   "24x20",   "xc:lime",  "-set",      "label",   "Tree top", "-repage", "+130+95",
                   ")",       "-depth",  "8",        "-compress", "RLE",     document});
    ASSERT_TRUE(convert.waitForFinished(60000) && convert.exitCode() == 0);
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    std::string stage = "waiting for the project and its exposure sheet";
    int const console = ::dup(STDOUT_FILENO);
    std::vector<std::string> before;
    std::vector<std::string> imported;
    std::vector<std::string> undone;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    bool offeredBefore = false;
    bool offeredOverCells = false;
    bool ticked = false;
    bool askedToSave = false;
    ZVSApplication* program = nullptr;
    auto project = [&program]
    { return program && program->GetWorkingDoc() ? program->GetWorkingDoc()->GetAnimationSet() : nullptr; };
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            program = &application;
            QTimer::singleShot(
                90000, &application,
                [&stage, console]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    std::string const text =
                        "stopped while " + stage + " (" +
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
            When(
                [&application]
                {
                    return application.GetWorkingDoc() && Sheet(application) &&
                           AS_GlobalCellIteratorObservable.GetDopeSheet();
                },
                [&]
                {
                    // An empty bitmap element, as a user adds one before importing into it.
                    CDopeSheetObj& scene = *project()->GetCurrentDopeSheet();
                    std::vector<DopeSheetLevelId> ids;
                    std::vector<AS_CommonLevelId> shared;
                    auto* const paint = dynamic_cast<AS_BitmapLevelObj*>(DC_CreateLevel(
                        &scene, 1, UT_String("Paint"),
                        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eBitmapDrawing), 24, ids, shared));
                    ASSERT_NE(paint, nullptr);
                    ASSERT_TRUE(SelectColumnOf(paint, 0, 0));
                    offeredBefore = ImportImagesOffered(application);
                    before = BitmapLevels(project());
                    stepsBefore = project()->GetUndoRedoManager()->GetUndoCount();
                    stage = "choosing the document";
                    AnswerFileDialog(document);
                    CDopeSheetView* const sheet = Sheet(application);
                    QTimer::singleShot(0, sheet, [sheet] { sheet->OnDopeSheetImportImages(); });
                    When([] { return OptionsDialog() && OptionsDialog()->isActiveWindow(); },
                         [&]
                         {
                             stage = "answering the import options";
                             auto* const keep =
                                 OptionsDialog()->findChild<QCheckBox*>(QStringLiteral("preservePSDLayers"));
                             ASSERT_NE(keep, nullptr);
                             ASSERT_TRUE(keep->isVisible() && keep->isEnabled());
                             if (!keep->isChecked())
                                 input.Click(OnBox(keep));
                             When([keep] { return keep->isChecked(); },
                                  [&]
                                  {
                                      ticked = true;
                                      auto* const buttons = OptionsDialog()->findChild<UI_OKCancelButtons*>(
                                          QStringLiteral("m_OKCancelButtons"));
                                      ASSERT_NE(buttons, nullptr);
                                      QPushButton* const ok = buttons->getOKButton();
                                      input.Click(ok->mapToGlobal(ok->rect().center()));
                                  });
                         });
                    When(
                        [&]
                        {
                            stage = "waiting for the layers";
                            return QApplication::activeModalWidget() == nullptr &&
                                   !GUT_ProgressWnd::AnyAtWork() &&
                                   BitmapLevels(project()).size() == before.size() + 3;
                        },
                        [&]
                        {
                            imported = BitmapLevels(project());
                            stepsAfter = project()->GetUndoRedoManager()->GetUndoCount();
                            // The element the user imported into is offered the command again, a few cells
                            // selected there or one.
                            CDopeSheetObj& now = *project()->GetCurrentDopeSheet();
                            for (CDopeSheetObj::LevelListElem const& elem : now.GetLevelList())
                                if (!elem.IsDeleted() &&
                                    elem.GetLevel()->GetLevelName() == UT_String("Paint"))
                                    offeredOverCells = SelectColumnOf(elem.GetLevel(), 2, 6) &&
                                                       ImportImagesOffered(application);
                            stage = "undoing";
                            application.GetMainWindow()->activateWindow();
                            QTimer::singleShot(500, &application,
                                               [&] { input.Tap(Qt::Key_Z, Qt::ControlModifier); });
                            When([&] { return BitmapLevels(project()).size() == before.size(); },
                                 [&]
                                 {
                                     undone = BitmapLevels(project());
                                     stage = "quitting";
                                     AnswerSaveQuestion(askedToSave);
                                     PressQuit(application);
                                 });
                        });
                });
        });
    ::close(console);
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");
    EXPECT_TRUE(offeredBefore);
    EXPECT_TRUE(ticked);
    std::vector<std::string> expected = before;
    for (char const* name : {"Sky", "Hills", "Tree top"})
        expected.push_back(name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(imported, expected);
    EXPECT_EQ(stepsAfter, stepsBefore + 1) << "the import is one step";
    EXPECT_TRUE(offeredOverCells);
    EXPECT_EQ(undone, before);
}

TEST(LayeredImageImportApp, ThreeLayersComeInAsThreeLevelsNamedAfterThemOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "LayeredImageImportOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace layered_image_import_app_test
