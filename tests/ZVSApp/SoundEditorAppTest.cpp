// One sound element edit, end to end, in the whole program on the test's own X server with real pointer
// input: a sound element holding a 440 Hz clip, the editor opened by the exposure sheet's Edit Sound command,
// the clip's stop edge dragged in the level strip, an envelope point added and moved in the wave strip, the
// zoom slider clicked (no progress window comes up while the editor is open), OK: one "Edit Sound Element"
// step. Save As, Close and Open: the stop frame and the envelope are as left, and the clip decodes and plays
// through a sink that stands for the sound card.
#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_SoundLevel.h"
#include "AppTestSupport.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "CDopeSheetView.h"
#include "GUT_ProgressWnd.h"
#include "MMX_SoundOutput.h"
#include "MainApplication.h"
#include "PL_FileSpec.h"
#include "SE_ScrollerQt.h"
#include "SE_SingleWaveView.h"
#include "SE_SoundBufferIntrf.h"
#include "SE_SoundLevelDlgData.h"
#include "SE_SoundLevelEditorDlg.h"
#include "SE_SoundLevelView.h"
#include "SE_SoundPlayerManagerAbstract.h"
#include "ScopedTempRoot.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"
#include "WUI_DocumentInterface.h"
#include "ZVS_Window.h"
#include "ZvsXInput.h"
#include "ZvsXvfb.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QDataStream>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <numbers>
#include <optional>
#include <thread>

namespace sound_editor_app_test
{

using namespace app_test;

namespace
{
char const* const kOnDisplay = "ZVS_APP_TEST_SOUND_EDITOR";
constexpr int kRate = 22050;
constexpr double kSeconds = 2.0;
// How far the stop edge is dragged to the left, in frames: the pointer stays within the strip, which would
// scroll on its own otherwise.
constexpr long kFramesTrimmed = 4;

// What reached the sound card: the loudest sample and how many frames.
std::atomic<int> g_peak{0};
std::atomic<long> g_frames{0};

// Takes every buffer at once and reports it played on the next turn of its own thread.
class CountingSink : public MMX_SoundOutput
{
public:
    CountingSink() : m_thread([this] { Run(); }) {}
    ~CountingSink() override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void SetDoneCallback(DoneCallback done) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_done = std::move(done);
    }
    void Queue(int slot, short const* frames, unsigned long count) override
    {
        int peak = 0;
        for (unsigned long i = 0; i < count; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
        int seen = g_peak.load();
        while (peak > seen && !g_peak.compare_exchange_weak(seen, peak))
        {
        }
        g_frames += static_cast<long>(count);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.push_back(slot);
        }
        m_wake.notify_all();
    }
    void Silence() override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.clear();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;)
        {
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            int const slot = m_queue.front();
            m_queue.pop_front();
            DoneCallback done = m_done;
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (done)
                done(slot);
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<int> m_queue;
    DoneCallback m_done;
    bool m_stop = false;
    std::thread m_thread;
};

// A mono 16-bit WAV of a 440 Hz tone, written out byte by byte.
bool WriteTone(QString const& path)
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
    for (quint32 i = 0; i < frames; ++i)
        out << static_cast<qint16>(12000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / kRate));
    return out.status() == QDataStream::Ok;
}

AS_SoundLevel* SoundLevelNamed(CAnimationSetObj const& project, char const* name)
{
    for (auto const& element : project.GetCurrentDopeSheet()->GetLevelList())
        if (element.GetLevel()->GetLevelName() == UT_String(name))
            return dynamic_cast<AS_SoundLevel*>(element.GetLevel());
    return nullptr;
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

// Global screen position of a point given in a view's own (image) coordinates.
QPoint OnScreen(SE_View const& view, QWidget const& host, int x, int y)
{
    UT_Point point(x, y);
    view.View2CWndPoint(point);
    return host.mapToGlobal(QPoint(point.x, point.y));
}

// A drag at a hand's pace: the editor's views follow the pointer on their own pulse, so each position is
// held long enough for a pulse to see it before the button is let go.
void DragByHand(test_support::ZvsXInput& input, QPoint from, QPoint to, int steps)
{
    input.MoveTo(from);
    input.Press();
    for (int i = 1; i <= steps; ++i)
        QTimer::singleShot(40 * i,
                           [&input, from, to, i, steps] { input.MoveTo(from + (to - from) * i / steps); });
    QTimer::singleShot(40 * (steps + 2), [&input] { input.Release(); });
}

bool ProgressWindowUp()
{
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(top) && top->isVisible())
            return true;
    return false;
}

// True while a progress window could still come up with nothing more asked of the program: work that asked
// for its window has not ended, or a window that is not up has Qt's own timer running, which shows it a few
// seconds after it was made or reset.
bool ProgressWindowPending()
{
    if (GUT_ProgressWnd::AnyAtWork())
        return true;
    for (QWidget* const top : QApplication::topLevelWidgets())
        if (qobject_cast<QProgressDialog*>(top) && !top->isVisible())
            for (QTimer const* const timer : top->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
                if (timer->isActive())
                    return true;
    return false;
}

SE_View* FirstClipView(SE_SoundLevelView const& level)
{
    for (SE_View* const sub : level.GetSubViews())
        if (dynamic_cast<SE_WaveViewForSoundLevel*>(sub))
            return sub;
    return nullptr;
}
} // namespace

TEST(SoundEditorOnTheDisplay, OneSoundElementEditEndToEnd)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    AppSandbox sandbox;
    sandbox.SetPreference(QStringLiteral("General"), QStringLiteral("StartupBehavior"), 4);
    QString const tone = sandbox.Folder() + QStringLiteral("/tone440.wav");
    ASSERT_TRUE(WriteTone(tone));
    QString const base = sandbox.Folder() + QStringLiteral("/voices");
    QString const projectFile = base + QStringLiteral(".zvpd/voices.zvp");
    test_support::ZvsXInput input;
    ASSERT_TRUE(input.Connected());
    std::optional<test_support::ScopedTempRoot> temp;
    MMX_SoundOutput::SetFactoryForTesting([] { return std::make_unique<CountingSink>(); });

    std::string stage = "waiting for the project and its exposure sheet";
    int const console = ::dup(STDOUT_FILENO);
    long stopBefore = -1;
    long stopInEditor = -1;
    SE_EnvelopeDesc envelopeInEditor(8);
    std::size_t stepsBefore = 0;
    std::size_t stepsAfter = 0;
    QString label;
    long stopAfterOK = -1;
    SE_EnvelopeDesc envelopeAfterOK(8);
    bool savedAs = false;
    long stopReopened = -1;
    SE_EnvelopeDesc envelopeReopened(8);
    int peakPlayed = 0;
    int zoomBefore = -1;
    int zoomAfter = -1;
    int selectedAtOpen = -2;
    bool fieldsAtOpen = false;
    double zoomFactorAtOpen = -1.0;
    float perFrameBeforeZoom = 0.0f;
    float perFrameAfterZoom = 0.0f;
    QTimer progressWatch;
    bool progressSeen = false;
    RunResult const run = RunProgram(
        {},
        [&](ZVSApplication& application)
        {
            temp.emplace();
            // Whatever goes wrong, the run ends and says how far it came, even with a modal dialog up; the
            // program's own output is captured, so the message goes to the test's.
            QTimer::singleShot(60000, &application,
                               [&stage, console]
                               {
                                   std::string const text = "stopped while " + stage +
                                                            " (sink: " + std::to_string(g_frames.load()) +
                                                            " frames, peak " + std::to_string(g_peak.load()) +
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
                    // The scene gets a sound element holding the tone, as an earlier session would have left
                    // it.
                    CAnimationSetObj& project = *application.GetWorkingDoc()->GetAnimationSet();
                    CDopeSheetObj& scene = *project.GetCurrentDopeSheet();
                    AS_SoundLevel* const level =
                        AS_SoundLevel::BuildLevel(UT_String("Voice"), scene.GetNextLevelId());
                    scene.AddLevel(level, false);
                    AS_SPCompositionOrder* const order = scene.GetSPCompositionOrder();
                    order->ChangeParent(order->GetIdxFromLevelId(level->GetLevelId()), -1);
                    ASSERT_GT(level->Import(PL_FileSpec(UT_String(tone)), 0), 0);
                    ASSERT_EQ(level->GetSoundCells().size(), 1u);
                    // Its waveform known already, as the timeline's waveforms leave it: the editor opens
                    // with nothing to summarise.
                    ASSERT_TRUE(level->GetSoundCells()[0].GetSoundBuffer()->ComputeWaveForm(nullptr));
                    ASSERT_TRUE(level->GetSoundCells()[0].GetSoundBuffer()->IsDisplayable());
                    stopBefore = static_cast<long>(level->GetSoundCells()[0].GetStopFrame());
                    ASSERT_TRUE(SelectColumnOf(level));
                    stepsBefore = project.GetUndoRedoManager()->GetUndoCount();
                    stage = "waiting for the sound editor";
                    auto* const sheet =
                        qobject_cast<CDopeSheetView*>(application.GetPanel(ZVS_Window::kDopeSheetWindow));
                    QTimer::singleShot(0, sheet, [sheet] { sheet->OnEditSound(); });
                    When(
                        [] { return OpenEditor() && OpenEditor()->GetDialog()->isActiveWindow(); },
                        [&]
                        {
                            stage = "dragging the stop edge";
                            SE_SoundLevelEditorDlg* const editor = OpenEditor();
                            // What the editor opens on, before anything is clicked in it.
                            selectedAtOpen = editor->GetData().GetSelection();
                            auto* const startField =
                                editor->GetDialog()->findChild<QLineEdit*>(QStringLiteral("startFrameEdit"));
                            fieldsAtOpen = startField && startField->isEnabled();
                            zoomFactorAtOpen = editor->GetData().GetZoomFactor();
                            SE_SoundLevelView& strip = *editor->GetLevelView();
                            auto* const levelHost = editor->GetDialog()->findChild<SE_ScrollerQt*>(
                                QStringLiteral("levelScroller"));
                            SE_View* const clip = FirstClipView(strip);
                            ASSERT_NE(clip, nullptr);
                            int const perFrame = static_cast<int>(std::lround(strip.GetPixelPerFrame()));
                            ASSERT_GT(perFrame, 0);
                            int const edgeX = clip->GetImagePosition().x + clip->GetViewSize().width - 3;
                            int const middle = clip->GetImagePosition().y + clip->GetViewSize().height / 2;
                            // The strip shows a few frames at this zoom: the user scrolls the stop edge into
                            // view first, with the strip's scroll bar.
                            QPoint const edgeInHost =
                                levelHost->mapFromGlobal(OnScreen(*clip, *levelHost, edgeX, middle));
                            if (edgeInHost.x() > levelHost->width() - 40)
                            {
                                auto* const bar = editor->GetDialog()->findChild<QScrollBar*>(
                                    QStringLiteral("levelScrollBar"));
                                ASSERT_NE(bar, nullptr);
                                bar->setValue(bar->value() + edgeInHost.x() - levelHost->width() / 2);
                            }
                            QPoint const from = OnScreen(*clip, *levelHost, edgeX, middle);
                            ASSERT_TRUE(levelHost->rect().contains(levelHost->mapFromGlobal(from)))
                                << "the stop edge is not in view";
                            DragByHand(input, from,
                                       from - QPoint(static_cast<int>(kFramesTrimmed) * perFrame, 0), 8);
                            When(
                                [editor, &stopBefore] {
                                    return QApplication::mouseButtons() == Qt::NoButton &&
                                           editor->GetData().GetStopFrame(0) != stopBefore;
                                },
                                [&, editor]
                                {
                                    stage = "adding an envelope point";
                                    stopInEditor = editor->GetData().GetStopFrame(0);
                                    editor->GetData().SetSelection(0);
                                    SE_WaveViewWithSel* const wave = editor->GetWaveView()->GetWaveView();
                                    auto* const waveHost = editor->GetDialog()->findChild<SE_ScrollerQt*>(
                                        QStringLiteral("bufferScroller"));
                                    UT_Rect sel;
                                    UT_Rect lane;
                                    wave->CalcSelRect(sel, lane, editor->GetData().GetPixelPerSecond());
                                    // A third into the part of the lane the strip shows.
                                    UT_Point shownLeft(0, 0);
                                    wave->CWnd2ViewPoint(shownLeft);
                                    int const left = std::max(lane.left, shownLeft.x);
                                    int const right = std::min(lane.right, shownLeft.x + waveHost->width());
                                    int const x = left + (right - left) / 3;
                                    int const full = SE_WaveViewWithSel::UpperY(lane, 1.0f);
                                    // A press on the envelope's line adds a point there; the same drag moves
                                    // it to the right and down to half the level.
                                    int const half = SE_WaveViewWithSel::UpperY(lane, 0.5f);
                                    DragByHand(input, OnScreen(*wave, *waveHost, x, full),
                                               OnScreen(*wave, *waveHost, x + 30, half), 6);
                                    When(
                                        [editor]
                                        {
                                            SE_EnvelopeDesc envelope(8);
                                            return QApplication::mouseButtons() == Qt::NoButton &&
                                                   editor->GetData().GetEnvelope(0, envelope) &&
                                                   envelope.GetPoints().front().level1 < 0.9f;
                                        },
                                        [&, editor]
                                        {
                                            stage = "zooming";
                                            editor->GetData().GetEnvelope(0, envelopeInEditor);
                                            // A click on the zoom slider's groove, right of its handle: a
                                            // page of zoom in.
                                            auto* const zoom =
                                                editor->GetDialog()->findChild<QAbstractSlider*>(
                                                    QStringLiteral("zoomSlider"));
                                            ASSERT_NE(zoom, nullptr);
                                            zoomBefore = zoom->value();
                                            perFrameBeforeZoom = editor->GetData().GetPixelPerFrame();
                                            input.Click(zoom->mapToGlobal(
                                                QPoint(zoom->width() - 4, zoom->height() / 2)));
                                            // No progress window comes up while the editor is open: none for
                                            // the zoom, none of itself a few seconds after it opened. The
                                            // step waits until none could come up any more.
                                            progressWatch.setInterval(20);
                                            QObject::connect(
                                                &progressWatch, &QTimer::timeout,
                                                [&] { progressSeen = progressSeen || ProgressWindowUp(); });
                                            progressWatch.start();
                                        });
                                    When(
                                        [&, editor]
                                        {
                                            auto* const zoom =
                                                editor->GetDialog()->findChild<QAbstractSlider*>(
                                                    QStringLiteral("zoomSlider"));
                                            return stage == "zooming" && zoom->value() != zoomBefore &&
                                                   QApplication::mouseButtons() == Qt::NoButton &&
                                                   !ProgressWindowPending();
                                        },
                                        [&, editor]
                                        {
                                            // A modal progress window that came up keeps the OK from the
                                            // editor: the run that stops then says so.
                                            progressSeen = progressSeen || ProgressWindowUp();
                                            stage = progressSeen ? "pressing OK with a progress window up"
                                                                 : "pressing OK";
                                            auto* const zoom =
                                                editor->GetDialog()->findChild<QAbstractSlider*>(
                                                    QStringLiteral("zoomSlider"));
                                            zoomAfter = zoom->value();
                                            perFrameAfterZoom = editor->GetData().GetPixelPerFrame();
                                            auto* const buttons =
                                                editor->GetDialog()->findChild<UI_OKCancelButtons*>(
                                                    QStringLiteral("m_OKCancelButtons"));
                                            QPushButton* const ok = buttons->getOKButton();
                                            input.Click(ok->mapToGlobal(ok->rect().center()));
                                            When(
                                                [] { return QApplication::activeModalWidget() == nullptr; },
                                                [&]
                                                {
                                                    stage = "saving, closing and opening";
                                                    UT_UndoRedoManager& undo = *application.GetWorkingDoc()
                                                                                    ->GetAnimationSet()
                                                                                    ->GetUndoRedoManager();
                                                    stepsAfter = undo.GetUndoCount();
                                                    label = undo.GetUndoLabel().ToQString();
                                                    AS_SoundLevel const* const voice = SoundLevelNamed(
                                                        *application.GetWorkingDoc()->GetAnimationSet(),
                                                        "Voice");
                                                    ASSERT_NE(voice, nullptr);
                                                    AS_DopeSheetSoundCell const& cell =
                                                        voice->GetSoundCells()[0];
                                                    stopAfterOK = static_cast<long>(cell.GetStopFrame());
                                                    envelopeAfterOK =
                                                        cell.GetSoundBuffer()->GetProperties().m_envelope;
                                                    AnswerFileDialog(base);
                                                    savedAs = application.GetWorkingDoc()->saveAs();
                                                    application.OnFileClose();
                                                    When(
                                                        [&application]
                                                        { return application.GetWorkingDoc() == nullptr; },
                                                        [&]
                                                        {
                                                            AnswerFileDialog(projectFile);
                                                            application.OnFileOpen();
                                                            When(
                                                                [&application] {
                                                                    return application.GetWorkingDoc() !=
                                                                           nullptr;
                                                                },
                                                                [&]
                                                                {
                                                                    stage = "playing the reopened clip";
                                                                    AS_SoundLevel* const reopened =
                                                                        SoundLevelNamed(
                                                                            *application.GetWorkingDoc()
                                                                                 ->GetAnimationSet(),
                                                                            "Voice");
                                                                    ASSERT_NE(reopened, nullptr);
                                                                    ASSERT_EQ(
                                                                        reopened->GetSoundCells().size(), 1u);
                                                                    AS_DopeSheetSoundCell const& again =
                                                                        reopened->GetSoundCells()[0];
                                                                    stopReopened = static_cast<long>(
                                                                        again.GetStopFrame());
                                                                    envelopeReopened = again.GetSoundBuffer()
                                                                                           ->GetProperties()
                                                                                           .m_envelope;
                                                                    g_peak = 0;
                                                                    g_frames = 0;
                                                                    SE_SoundPlayerManagerAbstract::m_impl
                                                                        ->PlayerStart(again.GetSoundBuffer(),
                                                                                      0.0f);
                                                                    When([] { return g_frames > kRate / 2; },
                                                                         [&]
                                                                         {
                                                                             peakPlayed = g_peak;
                                                                             SE_SoundPlayerManagerAbstract::
                                                                                 m_impl->PlayerStopAll();
                                                                             stage = "quitting";
                                                                             PressQuit(application);
                                                                         });
                                                                });
                                                        });
                                                });
                                        });
                                });
                        });
                });
        });
    temp.reset();
    ::close(console);
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
    EXPECT_EQ(run.exitCode, 0) << stage << "\n" << run.err;
    EXPECT_EQ(stage, "quitting");
    ASSERT_GT(stopBefore, kFramesTrimmed);
    EXPECT_EQ(stopInEditor, stopBefore - kFramesTrimmed);
    EXPECT_NE(zoomAfter, zoomBefore) << "the click on the zoom slider zoomed";
    // Opened from the element's own column, the editor is on its one clip, its fields ready; its view is at
    // the zoom its slider shows, and the click right of the handle zoomed in.
    EXPECT_EQ(selectedAtOpen, 0);
    EXPECT_TRUE(fieldsAtOpen);
    EXPECT_NEAR(zoomFactorAtOpen * 100.0, zoomBefore, 0.5);
    EXPECT_GT(perFrameAfterZoom, perFrameBeforeZoom);
    EXPECT_FALSE(progressSeen) << "a progress window came up while the editor was open";
    EXPECT_EQ(stepsAfter, stepsBefore + 1) << "the whole edit is one step";
    EXPECT_EQ(label, QStringLiteral("Edit Sound Element"));
    EXPECT_EQ(stopAfterOK, stopInEditor);
    ASSERT_EQ(envelopeInEditor.GetPoints().size(), 1u);
    EXPECT_LT(envelopeInEditor.GetPoints()[0].level1, 0.9f);
    EXPECT_EQ(envelopeAfterOK, envelopeInEditor);
    EXPECT_TRUE(savedAs);
    EXPECT_EQ(stopReopened, stopInEditor);
    EXPECT_EQ(envelopeReopened, envelopeInEditor);
    EXPECT_GT(peakPlayed, 1000) << "the reopened clip plays the tone";
}

TEST(SoundEditorApp, OneSoundElementEditEndToEndOnTheDisplay)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run = server.RunChild(kOnDisplay, "SoundEditorOnTheDisplay.*");
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace sound_editor_app_test
