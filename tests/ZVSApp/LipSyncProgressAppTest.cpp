// The exposure sheet's lip-sync in the whole program on the test's own X server, with a window manager and
// real pointer input: a sound element holding two minutes of syllables; Show Lip-Sync computes its mouths
// under the lip-sync progress window, one "Show Lip-Sync" step; Recompute Lip-Sync brings the window up
// again, and a click on its Cancel stops the run: the cell keeps the mouths it had, still shown, and the undo
// list is as it was.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDataStream>
#include <QFile>
#include <QProgressDialog>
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

namespace lip_sync_progress_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_LIP_SYNC_PROGRESS";
constexpr int kRate = 22050;
// Long enough that the window stays up for a pointer to reach its Cancel.
constexpr double kSeconds = 120.0;

// A mono 16-bit WAV of syllables: a voiced vowel-like buzz of 150 Hz with its harmonics for 200 ms, then
// 120 ms of quiet, over and over, the vowel's colour changing from one syllable to the next.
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
            // A formant that moves from syllable to syllable colours the buzz.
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

// Watches, while a run goes on (the window pumps the event loop as it advances), for the progress window:
// remembers that it came up and its largest value and, when told to, clicks its Cancel once.
struct Watch
{
    bool seen = false;
    int largest = -1;
    QString label;
    bool cancel = false;
    bool clicked = false;
    QTimer timer;
};

void StartWatching(Watch& watch, test_support::ZvsXInput& input)
{
    watch.timer.setInterval(2);
    QObject::connect(&watch.timer, &QTimer::timeout, &watch.timer,
                     [&watch, &input]
                     {
                         QProgressDialog* const progress = ShownProgress();
                         if (!progress)
                             return;
                         watch.seen = true;
                         watch.largest = std::max(watch.largest, progress->value());
                         watch.label = progress->labelText();
                         if (!watch.cancel || watch.clicked)
                             return;
                         for (QAbstractButton* const button : progress->findChildren<QAbstractButton*>())
                             if (button->isVisible())
                             {
                                 input.Click(button->mapToGlobal(button->rect().center()));
                                 watch.clicked = true;
                                 return;
                             }
                     });
    watch.timer.start();
}

AS_SoundLevel* g_level = nullptr;
} // namespace

TEST(LipSyncProgressOnTheDisplay, TheSheetShowsItsProgressAndACancelChangesNothing)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const sound = sandbox.Folder() + QStringLiteral("/syllables.wav");
    ASSERT_TRUE(WriteSyllables(sound));
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());

    std::string stage = "waiting for the project and its exposure sheet";
    int const console = ::dup(STDOUT_FILENO);
    Watch first;
    Watch second;
    std::size_t stepsBefore = 0;
    std::size_t stepsAfterFirst = 0;
    std::size_t stepsAfterCancel = 0;
    QString labelAfterFirst;
    QString labelAfterCancel;
    std::vector<char> mouthsBefore;
    std::vector<char> mouthsAfterFirst;
    std::vector<char> mouthsAfterCancel;
    bool shownAfterFirst = false;
    bool shownAfterCancel = false;
    bool progressLeftUp = true;
    bool askedToSave = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            // Whatever goes wrong, the run ends and says how far it came.
            QTimer::singleShot(90000, &application,
                               [&stage, console]
                               {
                                   std::string const text = "stopped while " + stage + "\n";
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
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    g_level = AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
                    scene.AddLevel(g_level, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    order->ChangeParent(order->GetIdxFromLevelId(g_level->GetLevelId()), -1);
                    ASSERT_GT(g_level->Import(PL_FileSpec(UT_String(sound)), 0), 0);
                    ASSERT_EQ(g_level->GetSoundCells().size(), 1u);
                    ASSERT_TRUE(SelectColumnOf(g_level));
                    mouthsBefore = g_level->GetSoundCells()[0].GetMouths();
                    stepsBefore = project.GetUndoRedoManager()->GetUndoCount();
                    auto* const sheet =
                        qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
                    stage = "showing lip-sync";
                    StartWatching(first, input);
                    QTimer::singleShot(0, sheet,
                                       [&, sheet]
                                       {
                                           // The whole computation runs inside this call.
                                           sheet->OnActiveLipSync();
                                           first.timer.stop();
                                           UT_UndoRedoManager& undo = *project.GetUndoRedoManager();
                                           stepsAfterFirst = undo.GetUndoCount();
                                           labelAfterFirst = undo.GetUndoLabel().ToQString();
                                           AS_DopeSheetSoundCell const& cell = g_level->GetSoundCells()[0];
                                           mouthsAfterFirst = cell.GetMouths();
                                           shownAfterFirst = cell.InLipSyncMode();
                                           stage = "recomputing, then cancelling";
                                           second.cancel = true;
                                           StartWatching(second, input);
                                           sheet->OnRecomputeLipSync();
                                           second.timer.stop();
                                           stepsAfterCancel = undo.GetUndoCount();
                                           labelAfterCancel = undo.GetUndoLabel().ToQString();
                                           mouthsAfterCancel = g_level->GetSoundCells()[0].GetMouths();
                                           shownAfterCancel = g_level->GetSoundCells()[0].InLipSyncMode();
                                           When([] { return QApplication::mouseButtons() == Qt::NoButton; },
                                                [&]
                                                {
                                                    progressLeftUp = ShownProgress() != nullptr;
                                                    stage = "quitting";
                                                    // The new element is not kept.
                                                    AnswerSaveQuestion(askedToSave);
                                                    PressQuit(application);
                                                });
                                       });
                });
        });
    ::close(console);
    g_level = nullptr;
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");

    // The first run: the window came up and went to its end; the mouths are computed, one step.
    EXPECT_TRUE(first.seen) << "no progress window while the sheet computed lip-sync";
    EXPECT_EQ(first.label, QStringLiteral("Computing lip-sync data..."));
    EXPECT_GT(first.largest, 0);
    EXPECT_TRUE(mouthsBefore.empty() || mouthsBefore != mouthsAfterFirst);
    ASSERT_FALSE(mouthsAfterFirst.empty());
    EXPECT_TRUE(std::any_of(mouthsAfterFirst.begin(), mouthsAfterFirst.end(), [](char c) { return c != 8; }))
        << "the syllables get open mouths";
    EXPECT_TRUE(shownAfterFirst);
    EXPECT_EQ(stepsAfterFirst, stepsBefore + 1);
    EXPECT_EQ(labelAfterFirst, QStringLiteral("Show Lip-Sync"));

    // The second run: cancelled in its window, it leaves everything as the first left it.
    EXPECT_TRUE(second.seen);
    EXPECT_TRUE(second.clicked) << "the pointer never reached Cancel";
    EXPECT_EQ(mouthsAfterCancel, mouthsAfterFirst);
    EXPECT_TRUE(shownAfterCancel);
    EXPECT_EQ(stepsAfterCancel, stepsAfterFirst) << "a cancelled run is no step";
    EXPECT_EQ(labelAfterCancel, QStringLiteral("Show Lip-Sync"));
    EXPECT_FALSE(progressLeftUp);
}

TEST(LipSyncProgressApp, TheSheetShowsItsProgressAndACancelChangesNothingOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    ASSERT_TRUE(server.StartWindowManager()) << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "LipSyncProgressOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace lip_sync_progress_app_test
