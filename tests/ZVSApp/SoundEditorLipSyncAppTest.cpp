// The sound editor's lip-sync, cancelled, in the whole program on the test's own X server with a window
// manager and real pointer input: a sound element holding two minutes of syllables whose mouths the exposure
// sheet has shown (one "Show Lip-Sync" step); the editor opened by the sheet's Edit Sound command; a click on
// the editor's Lip-Sync button brings the lip-sync progress window up and a click on its Cancel stops the
// run. The editor still shows the clip's mouths, every frame as it was, and the undo list is as it was; OK
// then takes the clip back into the scene with its mouths, the editor's own one "Edit Sound Element" step.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "SE_ScrollerQt.h"
#include "SE_SoundLevelDlgData.h"
#include "SE_SoundLevelEditorDlg.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace sound_editor_lip_sync_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SOUND_EDITOR_LIP_SYNC";
constexpr int kRate = 22050;
// Long enough that the progress window stays up for a pointer to reach its Cancel.
constexpr double kSeconds = 120.0;

// A mono 16-bit WAV of syllables: a voiced buzz of 150 Hz with its harmonics for 200 ms, then 120 ms of
// quiet, over and over, the buzz's colour changing from one syllable to the next.
bool WriteSyllables(QString const& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    auto const frames = static_cast<quint32>(kRate * kSeconds);
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + frames * 2);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(kRate) << quint32(kRate * 2) << quint16(2)
        << quint16(16);
    out.writeRawData("data", 4);
    out << quint32(frames * 2);
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    for (quint32 i = 0; i < frames; ++i)
    {
        double const t = static_cast<double>(i) / kRate;
        auto const syllable = static_cast<int>(t / 0.32);
        double const within = t - syllable * 0.32;
        double value = 0.0;
        if (within < 0.2)
        {
            double const formant = 400.0 + 300.0 * (syllable % 5);
            for (int h = 1; h <= 20; ++h)
            {
                double const f = 150.0 * h;
                double const weight = 1.0 / (1.0 + std::pow((f - formant) / 200.0, 2));
                value += weight * std::sin(kTwoPi * f * t);
            }
            value *= 4000.0 * std::sin(std::numbers::pi * within / 0.2);
        }
        out << static_cast<qint16>(std::lround(value));
    }
    return out.status() == QDataStream::Ok;
}

// Makes the level's column the sheet's current one, as a click on its first cell does.
bool SelectColumnOf(AS_SoundLevel const* level)
{
    for (int column = 0; column < 16; ++column)
    {
        AS_COVisIdx const index(AS_COVisIdx::eExposureGroup, column);
        AS_GlobalCellIteratorObservable.SetSelection(0, index, 0, index);
        AS_GlobalCellIteratorObservable.SetCurrentPos(0, index);
        if (AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() == level)
            return true;
    }
    return false;
}

SE_SoundLevelEditorDlg* OpenEditor()
{
    auto* const dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    auto* const host = dialog ? dialog->findChild<SE_ScrollerQt*>(QStringLiteral("levelScroller")) : nullptr;
    return host && dialog->isVisible() ? host->GetDialog() : nullptr;
}

// The lip-sync progress window while it is up and drawn on the screen.
QProgressDialog* ShownProgress()
{
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (auto* const progress = qobject_cast<QProgressDialog*>(top))
            if (progress->isVisible() && progress->windowTitle() == QStringLiteral("Lip-sync") &&
                progress->windowHandle() && progress->windowHandle()->isExposed())
                return progress;
    return nullptr;
}

// What a cell says of its mouths, frame by frame (-1 where it has none), and whether they are shown.
struct Mouths
{
    std::vector<int> codes;
    bool shown = false;
    bool valid = false;
};

Mouths MouthsOf(AS_DopeSheetSoundCell const& cell)
{
    Mouths mouths;
    for (auto frame = static_cast<long>(cell.GetStartFrame()); frame < static_cast<long>(cell.GetStopFrame());
         ++frame)
    {
        int code = -1;
        UT_String name;
        mouths.codes.push_back(cell.GetLipSyncInfo(frame, code, name) ? code : -1);
    }
    mouths.shown = cell.InLipSyncMode();
    mouths.valid = cell.LipSyncIsValid();
    return mouths;
}

// The same as the editor tells it through its model, over the clip's frames.
std::vector<int> MouthsInEditor(SE_SoundLevelDlgData const& data)
{
    std::vector<int> codes;
    for (long frame = data.GetStartFrame(0); frame < data.GetStopFrame(0); ++frame)
    {
        int code = -1;
        UT_String name;
        codes.push_back(data.LipSyncExistAtFrame(frame) && data.GetLipSyncInfo(frame, name, code) ? code
                                                                                                  : -1);
    }
    return codes;
}

AS_SoundLevel* g_level = nullptr;
} // namespace

TEST(SoundEditorLipSyncOnTheDisplay, ACancelledLipSyncLeavesTheClipAndTheUndoListAsTheyWere)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const sound = sandbox.Folder() + QStringLiteral("/syllables.wav");
    ASSERT_TRUE(WriteSyllables(sound));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    Journey journey;
    std::string waiting; // what a step waits for, where it says
    int const console = ::dup(STDOUT_FILENO);
    Mouths before;
    std::size_t stepsBefore = 0;
    QString labelBefore;
    QString nameShownBefore;
    bool progressSeen = false;
    bool cancelClicked = false;
    std::vector<int> inEditorAfterCancel;
    QString nameShownAfterCancel;
    std::size_t stepsAfterCancel = 0;
    QString labelAfterCancel;
    Mouths afterOK;
    std::size_t stepsAfterOK = 0;
    QString labelAfterOK;
    bool askedToSave = false;
    ZVSApplication* app = nullptr;
    SE_SoundLevelEditorDlg* editor = nullptr;
    QTimer watch;
    auto undo = [&app]() -> UT_UndoRedoManager&
    { return *app->GetWorkingDoc()->GetAnimationSet()->GetUndoRedoManager(); };
    auto sheet = [&app]
    { return qobject_cast<CDopeSheetView*>(app->GetPanel(ZVS_Window::kDopeSheetWindow)); };
    auto userName = [&editor]
    {
        auto* const label = editor->GetDialog()->findChild<QLabel*>(QStringLiteral("lipsyncUserName"));
        return label ? label->text() : QStringLiteral("(no label)");
    };

    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            app = &application;
            // Whatever goes wrong, the run ends and says how far it came, even with a modal window up.
            QTimer::singleShot(90000, &application,
                               [&journey, &waiting, console]
                               {
                                   std::string const text =
                                       "stopped while " + journey.Stage() + " (" + waiting + ")\n";
                                   if (::write(console, text.data(), text.size()) < 0)
                                       std::_Exit(97);
                                   std::_Exit(98);
                               });
            journey.Then(
                "waiting for the project and its exposure sheet",
                [&] {
                    return application.GetWorkingDoc() && sheet() &&
                           AS_GlobalCellIteratorObservable.GetDopeSheet();
                },
                [&]
                {
                    // The scene gets a sound element holding the syllables, and the sheet shows their
                    // mouths, as an earlier session would have left it.
                    CDopeSheetObj& scene =
                        *application.GetWorkingDoc()->GetAnimationSet()->GetCurrentDopeSheet();
                    g_level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
                    scene.AddLevel(g_level, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    order->ChangeParent(order->GetIdxFromLevelId(g_level->GetLevelId()), -1);
                    ASSERT_GT(g_level->Import(PL_FileSpec(UT_String(sound)), 0), 0);
                    ASSERT_EQ(g_level->GetSoundCells().size(), 1u);
                    ASSERT_TRUE(SelectColumnOf(g_level));
                    QTimer::singleShot(0, sheet(),
                                       [&]
                                       {
                                           // The whole computation runs inside this call.
                                           sheet()->OnActiveLipSync();
                                           before = MouthsOf(g_level->GetSoundCells()[0]);
                                           stepsBefore = undo().GetUndoCount();
                                           labelBefore = undo().GetUndoLabel().ToQString();
                                           sheet()->OnEditSound();
                                       });
                });
            journey.Then(
                "waiting for the sound editor",
                [&]
                {
                    editor = OpenEditor();
                    return editor && editor->GetDialog()->isActiveWindow();
                },
                [&] { editor->GetData().SetSelection(0); });
            QAbstractButton* lipSync = nullptr;
            journey.Then(
                "waiting for the editor's Lip-Sync button",
                [&]
                {
                    lipSync =
                        editor->GetDialog()->findChild<QAbstractButton*>(QStringLiteral("lipSyncButton"));
                    return lipSync && lipSync->isVisible() && lipSync->isEnabled() &&
                           QApplication::mouseButtons() == Qt::NoButton;
                },
                [&]
                {
                    nameShownBefore = userName();
                    // While the run goes on (its window pumps the event loop as it advances), the pointer
                    // goes to the progress window's Cancel as soon as the window is up.
                    watch.setInterval(2);
                    QObject::connect(&watch, &QTimer::timeout, &watch,
                                     [&]
                                     {
                                         QProgressDialog* const progress = ShownProgress();
                                         if (!progress || cancelClicked)
                                             return;
                                         progressSeen = true;
                                         for (QAbstractButton* const button :
                                              progress->findChildren<QAbstractButton*>())
                                             if (button->isVisible())
                                             {
                                                 input.Click(button->mapToGlobal(button->rect().center()));
                                                 cancelClicked = true;
                                                 return;
                                             }
                                     });
                    watch.start();
                    input.Click(lipSync->mapToGlobal(lipSync->rect().center()));
                });
            journey.Then(
                "cancelling the editor's lip-sync",
                [&]
                {
                    QWidget* const modal = QApplication::activeModalWidget();
                    waiting = std::string(progressSeen ? "progress seen" : "no progress seen") +
                              (cancelClicked ? ", cancel clicked" : "") + ", modal " +
                              (modal ? modal->metaObject()->className() : "none") +
                              (OpenEditor() == editor ? ", the editor up" : "") +
                              (editor->GetDialog()->isActiveWindow() ? " and active" : "");
                    return cancelClicked && !ShownProgress() &&
                           QApplication::mouseButtons() == Qt::NoButton && OpenEditor() == editor &&
                           editor->GetDialog()->isActiveWindow();
                },
                [&]
                {
                    watch.stop();
                    inEditorAfterCancel = MouthsInEditor(editor->GetData());
                    nameShownAfterCancel = userName();
                    stepsAfterCancel = undo().GetUndoCount();
                    labelAfterCancel = undo().GetUndoLabel().ToQString();
                    auto* const buttons = editor->GetDialog()->findChild<UI_OKCancelButtons*>(
                        QStringLiteral("m_OKCancelButtons"));
                    QPushButton* const ok = buttons->getOKButton();
                    input.Click(ok->mapToGlobal(ok->rect().center()));
                });
            journey.Then(
                "pressing the editor's OK", [] { return QApplication::activeModalWidget() == nullptr; },
                [&]
                {
                    afterOK = MouthsOf(g_level->GetSoundCells()[0]);
                    stepsAfterOK = undo().GetUndoCount();
                    labelAfterOK = undo().GetUndoLabel().ToQString();
                    // The new element is not kept.
                    AnswerSaveQuestion(askedToSave);
                    PressQuit(application);
                });
            journey.Start();
        });
    ::close(console);
    g_level = nullptr;
    EXPECT_EQ(run.exitCode, 0) << journey.Stage() << "\n" << run.err;
    EXPECT_TRUE(journey.Done()) << journey.Stage();

    // The sheet's run gave every frame of the clip a mouth, shown, one step.
    ASSERT_FALSE(before.codes.empty());
    EXPECT_TRUE(std::none_of(before.codes.begin(), before.codes.end(), [](int code) { return code < 1; }));
    EXPECT_TRUE(before.shown);
    EXPECT_EQ(labelBefore, QStringLiteral("Show Lip-Sync"));
    EXPECT_FALSE(nameShownBefore.isEmpty()) << "the editor shows the mouth under its pointer";

    // The editor's run: its window came up and was cancelled; the clip keeps its mouths and nothing is a
    // step.
    EXPECT_TRUE(progressSeen) << "no progress window while the editor computed lip-sync";
    EXPECT_TRUE(cancelClicked) << "the pointer never reached Cancel";
    EXPECT_EQ(inEditorAfterCancel, before.codes) << "the cancelled run left the clip's mouths changed";
    EXPECT_EQ(nameShownAfterCancel, nameShownBefore);
    EXPECT_EQ(stepsAfterCancel, stepsBefore) << "a cancelled run is no step";
    EXPECT_EQ(labelAfterCancel, labelBefore);

    // OK: the clip goes back into the scene as it was, mouths included, as the editor's one step.
    EXPECT_EQ(afterOK.codes, before.codes);
    EXPECT_EQ(afterOK.shown, before.shown);
    EXPECT_EQ(afterOK.valid, before.valid);
    EXPECT_EQ(stepsAfterOK, stepsBefore + 1);
    EXPECT_EQ(labelAfterOK, QStringLiteral("Edit Sound Element"));
}

TEST(SoundEditorLipSyncApp, ACancelledLipSyncLeavesTheClipAndTheUndoListAsTheyWereOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "SoundEditorLipSyncOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace sound_editor_lip_sync_app_test
