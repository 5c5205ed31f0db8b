// The sound element editor dialog on its real form, over real clips played through the real players into a
// sink of the test's own (no sound card), and over a project's sound level through the edit command, as the
// timeline runs it. The dialog's picture is compared with a checked-in reference; regenerate it after an
// intended change with
//   ZVS_WRITE_SCREENSHOT_REFERENCES=1 build/tests/SoundEditorGUI/SoundEditorGUITest
//   --gtest_filter=*Screenshot*

#include "SE_SoundLevelEditorDlg.h"

#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MMX_SoundOutput.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_SingleWaveView.h"
#include "SE_SoundLevelView.h"
#include "SceneTestSupport.h"
#include "SoundEditorFixture.h"
#include "UI_OKCancelButtons.h"
#include "UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace SE_SoundLevelEditorDlgTest
{

using sound_editor_test::CellList;
using sound_editor_test::SoundFolder;

// Plays queued buffers in real time on a thread of its own and reports each one done, as a device does.
class ClockSink : public MMX_SoundOutput
{
public:
    ClockSink() : m_thread([this] { Run(); }) {}
    ~ClockSink() override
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
    void Queue(int slot, short const*, unsigned long count) override
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_queue.emplace_back(slot, count);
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
            auto const [slot, count] = m_queue.front();
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(count * 1000000 / 22050));
            lock.lock();
            if (m_queue.empty() || m_queue.front().first != slot)
                continue;
            m_queue.pop_front();
            DoneCallback done = m_done;
            lock.unlock();
            if (done)
                done(slot);
            lock.lock();
        }
    }

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::pair<int, unsigned long>> m_queue;
    DoneCallback m_done;
    bool m_stop = false;
    std::thread m_thread;
};

class EditorDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        MMX_SoundOutput::SetFactoryForTesting([] { return std::make_unique<ClockSink>(); });
        ASSERT_TRUE(m_folder.IsValid());
        m_two = m_folder.Tone("two.wav", 2.0);
        ASSERT_FALSE(m_two.isEmpty());
    }
    void TearDown() override
    {
        MMX_SoundOutput::SetFactoryForTesting(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }

    std::unique_ptr<SE_SoundLevelEditorDlg> Open(std::vector<long> const& starts)
    {
        for (long start : starts)
            if (!m_cells.Add(m_two, start, 24))
                return nullptr;
        auto dialog = std::make_unique<SE_SoundLevelEditorDlg>(nullptr);
        dialog->SetPars(&m_cells.Cells(), m_streamed, 24, 0xA0C0FF);
        return dialog;
    }

    template <class T> static T* Child(SE_SoundLevelEditorDlg& dialog, char const* name)
    {
        return dialog.GetDialog()->findChild<T*>(QLatin1String(name));
    }

    static void Type(SE_SoundLevelEditorDlg& dialog, char const* field, QString const& text)
    {
        QLineEdit* edit = Child<QLineEdit>(dialog, field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
        emit edit->returnPressed();
    }

    // Polls the playback as its timer does until it ends or the time is up.
    static bool PlaysToTheEnd(SE_SoundLevelEditorDlg& dialog, int milliseconds)
    {
        for (int waited = 0; waited < milliseconds && dialog.IsPlaying(); waited += 20)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            dialog.OnPlaybackTimer();
        }
        return !dialog.IsPlaying();
    }

    SoundFolder m_folder;
    QString m_two;
    CellList m_cells;
    bool m_streamed = true;
};

TEST_F(EditorDialog, WithoutClipsTheFieldsAreDisabledAndShowFrameOne)
{
    auto dialog = Open({});
    ASSERT_TRUE(dialog && dialog->GetDialog());
    for (char const* name :
         {"startFrameEdit", "stopFrameEdit", "startTimeEdit", "stopTimeEdit", "loopCountEdit"})
    {
        QLineEdit* edit = Child<QLineEdit>(*dialog, name);
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_FALSE(edit->isEnabled()) << name;
    }
    EXPECT_EQ(Child<QLineEdit>(*dialog, "startFrameEdit")->text(), "1");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "stopFrameEdit")->text(), "1");
    EXPECT_FALSE(Child<QAbstractButton>(*dialog, "deleteButton")->isEnabled());
    EXPECT_FALSE(Child<QAbstractButton>(*dialog, "lipSyncButton")->isEnabled());
    EXPECT_TRUE(Child<QAbstractButton>(*dialog, "importButton")->isEnabled());
    // The reduced editor's buttons are not part of this editor.
    EXPECT_FALSE(Child<QWidget>(*dialog, "fit_pushButton")->isVisibleTo(dialog->GetDialog()));
}

// The editor opens on the clip it was opened from, the one at the current frame, else on the level's first
// clip, with that clip's fields and buttons at hand; and the view opens at the zoom its slider shows, so that
// the slider moved right zooms in from the start.
TEST_F(EditorDialog, OpensOnTheClipAtTheCurrentFrameAtTheZoomItsSliderShows)
{
    struct Case
    {
        int frame;
        int selected;
    };
    // Clips over frames 4-51 and 60-107.
    for (Case const c : {Case{70, 1}, Case{10, 0}, Case{55, 0}, Case{0, 0}})
    {
        int const before = AS_GlobalCellIteratorObservable.GetCurrentFrame();
        AS_GlobalCellIteratorObservable.SetCurrentFrame(c.frame);
        CellList cells;
        ASSERT_TRUE(cells.Add(m_two, 4, 24));
        ASSERT_TRUE(cells.Add(m_two, 60, 24));
        auto dialog = std::make_unique<SE_SoundLevelEditorDlg>(nullptr);
        dialog->SetPars(&cells.Cells(), m_streamed, 24, 0xA0C0FF);
        AS_GlobalCellIteratorObservable.SetCurrentFrame(before);
        EXPECT_EQ(dialog->GetData().GetSelection(), c.selected) << "frame " << c.frame;
        for (char const* name : {"startFrameEdit", "stopFrameEdit", "loopCountEdit"})
            EXPECT_TRUE(Child<QLineEdit>(*dialog, name)->isEnabled()) << name << " at frame " << c.frame;
        EXPECT_TRUE(Child<QAbstractButton>(*dialog, "lipSyncButton")->isEnabled()) << "frame " << c.frame;
        EXPECT_EQ(Child<QLineEdit>(*dialog, "startFrameEdit")->text(), c.selected == 1 ? "61" : "5");

        auto* const zoom = Child<QAbstractSlider>(*dialog, "zoomSlider");
        ASSERT_NE(zoom, nullptr);
        EXPECT_NEAR(dialog->GetData().GetZoomFactor() * 100.0, zoom->value(), 0.5);
        float const opened = dialog->GetData().GetPixelPerFrame();
        zoom->setValue(zoom->value() + 1);
        EXPECT_GT(dialog->GetData().GetPixelPerFrame(), opened) << "one step right zooms in";
    }
}

TEST_F(EditorDialog, TypedValuesAreClippedAndShownAsStored)
{
    auto dialog = Open({0});
    ASSERT_TRUE(dialog);
    dialog->GetData().SetSelection(0);
    EXPECT_TRUE(Child<QLineEdit>(*dialog, "stopFrameEdit")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(*dialog, "stopFrameEdit")->text(), "50");
    EXPECT_EQ(Child<QLabel>(*dialog, "soundProperties")->text(), "2.000 Sec 22.050 Khz 16 Bits Mono");

    struct Case
    {
        char const* field;
        char const* typed;
        char const* shown;
    };
    Case const cases[] = {
        {"loopCountEdit", "0", "0"},      // stored as one pass, shown as 0
        {"loopCountEdit", "3", "3"},      // the stop moves to 144
        {"startFrameEdit", "500", "144"}, // beyond the stop: stop - 1, shown 1-based
        {"startFrameEdit", "0", "1"},     // frame -1 clipped to 0
        {"stopFrameEdit", "-4", "2"},     // start + 1
        {"startTimeEdit", "5", "0.000"},  // at or past the stop: refused
    };
    for (Case const& c : cases)
    {
        Type(*dialog, c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(Child<QLineEdit>(*dialog, c.field)->text().toStdString(), c.shown)
            << c.field << " " << c.typed;
    }
    EXPECT_EQ(dialog->GetData().GetLooping(0), 3);
    Type(*dialog, "stopTimeEdit", "9");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "stopTimeEdit")->text(), "2.000");
    Type(*dialog, "stopTimeEdit", "0.5");
    EXPECT_EQ(Child<QLineEdit>(*dialog, "stopTimeEdit")->text(), "0.500");
}

TEST_F(EditorDialog, LevelPlaybackFromTheRangeEndStartsAtTheRangeStart)
{
    auto dialog = Open({20});
    ASSERT_TRUE(dialog);
    float start = 0.0f;
    float end = 0.0f;
    dialog->GetData().GetRange(start, end);
    ASSERT_FLOAT_EQ(start, 21.0f);
    dialog->GetLevelView()->SetPlaybackPointer(static_cast<int>(end), SE_SoundLevelView::eShowAtRight);
    auto const played = std::chrono::steady_clock::now();
    dialog->OnPlaylevel();
    ASSERT_TRUE(dialog->IsPlaying());
    EXPECT_TRUE(dialog->IsLevelPlayback());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    dialog->OnPlaybackTimer();
    // The pointer follows the time played, which on a loaded machine is more than the sleep: it must have
    // started again at the range start and moved no further than the time since Play allows.
    double const seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
    int const furthest = 21 + static_cast<int>(std::ceil(seconds * dialog->GetData().GetFrameRate())) + 1;
    EXPECT_GE(dialog->GetLevelView()->GetPlaybackPointer(), 21);
    EXPECT_LE(dialog->GetLevelView()->GetPlaybackPointer(), std::min(furthest, static_cast<int>(end)));
    // Navigation waits while playing; the user's stop leaves the pointer where it was.
    int const at = dialog->GetLevelView()->GetPlaybackPointer();
    dialog->OnNextFramelevel();
    EXPECT_EQ(dialog->GetLevelView()->GetPlaybackPointer(), at);
    dialog->OnStoplevel();
    EXPECT_FALSE(dialog->IsPlaying());
    EXPECT_EQ(dialog->GetLevelView()->GetPlaybackPointer(), at);
    EXPECT_FALSE(Child<QAbstractButton>(*dialog, "playStopLevel")->isChecked());
}

TEST_F(EditorDialog, ClipPlaybackNearItsEndStartsAgainAndHidingStopsIt)
{
    m_two = m_folder.Tone("short.wav", 0.25);
    auto dialog = Open({0});
    ASSERT_TRUE(dialog);
    dialog->GetData().SetSelection(0);
    // Within six samples of the end: from the beginning.
    dialog->GetWaveView()->SetPlaybackPointer(0.25f, SE_SingleWaveView::eShowAtRight);
    dialog->OnPlaywave();
    ASSERT_TRUE(dialog->IsPlaying());
    EXPECT_FALSE(dialog->IsLevelPlayback());
    EXPECT_FLOAT_EQ(dialog->GetWaveView()->GetPointerTime(), 0.0f);
    EXPECT_TRUE(PlaysToTheEnd(*dialog, 10000));
    EXPECT_NEAR(dialog->GetWaveView()->GetPointerTime(), 0.25f, 0.001f);

    dialog->Show();
    dialog->OnPlaywave();
    ASSERT_TRUE(dialog->IsPlaying());
    dialog->Hide();
    EXPECT_FALSE(dialog->IsPlaying());
}

// The edit as the timeline runs it: the command copies the level's cells, the dialog edits the copy, OK
// commits one undo step.
class EditCommand : public EditorDialog
{
protected:
    void SetUp() override
    {
        EditorDialog::SetUp();
        m_project = scene_test::NewProject();
        m_scene = m_project->GetCurrentDopeSheet();
        ASSERT_NE(m_scene, nullptr);
        m_level = AS_SoundLevel::BuildLevel(UT_String("Voice"), m_scene->GetNextLevelId());
        m_scene->AddLevel(m_level, false);
        ASSERT_GT(m_level->Import(PL_FileSpec(UT_String(m_two)), 0), 0);
    }

    // Runs one edit: the dialog moves the clip's stop, then OK or Cancel.
    void Edit(bool ok)
    {
        AS_CellIterator const it(m_scene, m_scene->GetSPCompositionOrder());
        auto command = std::make_unique<SE_EditSoundLevelCmd>(m_project.get(), it);
        ASSERT_TRUE(command->PrepareEdit());
        SE_SoundLevelEditorDlg dialog(nullptr);
        dialog.SetPars(&command->GetCells(), command->GetStreamed(), 24, 0xA0C0FF);
        dialog.GetData().SetSelection(0);
        Type(dialog, "stopFrameEdit", "30");
        dialog.Show();
        UI_OKCancelButtons* buttons = Child<UI_OKCancelButtons>(dialog, "m_OKCancelButtons");
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(ok ? buttons->getOKButton() : buttons->getCancelButton(), Qt::LeftButton);
        if (dialog.Result() == 1)
            m_project->GetUndoRedoManager()->ExecuteCommand(command.get(), UT_String("Edit Sound Element"));
    }

    scene_test::SceneFixture m_fixture;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
    AS_SoundLevel* m_level = nullptr;
};

TEST_F(EditCommand, OkIsOneUndoStepAndCancelLeavesNone)
{
    std::vector<unsigned char> const before = scene_test::StoreProject(*m_project);
    Edit(false);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 0u);
    EXPECT_EQ(m_level->GetSoundCells()[0].GetStopFrame(), 49u);

    Edit(true);
    UT_UndoRedoManager* undo = m_project->GetUndoRedoManager();
    ASSERT_EQ(undo->GetUndoCount(), 1u);
    EXPECT_EQ(undo->GetUndoLabel(), UT_String("Edit Sound Element"));
    EXPECT_EQ(m_level->GetSoundCells()[0].GetStopFrame(), 29u);
    EXPECT_NE(scene_test::StoreProject(*m_project), before);
    ASSERT_TRUE(undo->Undo());
    EXPECT_EQ(scene_test::StoreProject(*m_project), before);
}

TEST_F(EditorDialog, ScreenshotMatchesTheReference)
{
    auto dialog = Open({4, 60});
    ASSERT_TRUE(dialog);
    dialog->GetData().SetSelection(1);
    dialog->GetLevelView()->SetPlaybackPointer(12, SE_SoundLevelView::eShowAtRight);
    QDialog* form = dialog->GetDialog();
    form->resize(800, 560);
    dialog->Show();
    QImage const shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QString const reference = QStringLiteral(ZVS_TEST_DATA_DIR "/sound_level_editor.png");
    if (!qEnvironmentVariableIsEmpty("ZVS_WRITE_SCREENSHOT_REFERENCES"))
    {
        ASSERT_TRUE(shot.save(reference));
    }
    QImage const expected = QImage(reference).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << "no reference " << reference.toStdString();
    ASSERT_EQ(shot.size(), expected.size());
    // A pixel differs when a channel moves by more than 24; at most half a percent may.
    long differing = 0;
    QImage difference(shot.size(), QImage::Format_RGB32);
    difference.fill(Qt::white);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
        {
            QRgb const a = shot.pixel(x, y);
            QRgb const b = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                std::abs(qBlue(a) - qBlue(b)) > 24)
            {
                ++differing;
                difference.setPixel(x, y, qRgb(255, 0, 0));
            }
        }
    long const allowed = shot.width() * shot.height() / 200;
    if (differing > allowed)
    {
        shot.save(QStringLiteral("sound_level_editor_actual.png"));
        difference.save(QStringLiteral("sound_level_editor_difference.png"));
    }
    EXPECT_LE(differing, allowed) << "the actual picture and the difference are in the test's working folder";
}

} // namespace SE_SoundLevelEditorDlgTest

#include "AS_CellIteratorObservable.h"
#include "AS_VectorGraphicLevelObj.h"
#include "PR_Preferences.h"
#include "SE_SimpleSoundLevelEditorDlg.h"

namespace SE_SoundLevelEditorDlgTest
{

TEST_F(EditCommand, TheSimpleEditorFitsTheClipToTheVisibleRange)
{
    sound_editor_test::SimpleEditorMode const simple;
    AS_CellIterator const it(m_scene, m_scene->GetSPCompositionOrder());
    auto command = std::make_unique<SE_EditSoundLevelCmd>(m_project.get(), it);
    ASSERT_TRUE(command->PrepareEdit());
    // The scene's pictures end at frame 30: a drawing exposed on frames 0 to 30.
    AS_VectorGraphicLevelObj* drawings = scene_test::AddVectorLevel(*m_scene, "Drawings");
    drawings->SetCellDrawingId(drawings->CreateDrawing(), 0, 31);
    AS_GlobalCellIteratorObservable = AS_CellIterator(m_scene, m_scene->GetSPCompositionOrder());
    long const visible = AS_GlobalCellIteratorObservable.GetMaxVisibleRange();
    ASSERT_EQ(visible, 30);
    SE_SimpleSoundLevelEditorDlg dialog(nullptr);
    dialog.SetPars(&command->GetCells(), command->GetStreamed(), 24, 0xA0C0FF);
    // The first clip is selected and its whole sound fills the wave strip.
    EXPECT_TRUE(dialog.HasSelection());
    EXPECT_FLOAT_EQ(dialog.GetData().GetSecondsAcross(), 2.0f);
    EXPECT_NEAR(dialog.GetData().GetPixelPerSecond(), 380.0f, 0.01f);
    EXPECT_FALSE(Child<QAbstractButton>(dialog, "importButton")->isEnabled());
    EXPECT_TRUE(Child<QAbstractButton>(dialog, "fit_pushButton")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(dialog, "levelScroller")->isVisibleTo(dialog.GetDialog()));

    // Looped three times the clip outlasts the scene: Fit stops it at the visible range.
    dialog.GetData().SetLooping(0, 3);
    dialog.GetData().SetStartFrame(0, 5);
    QTest::mouseClick(Child<QAbstractButton>(dialog, "fit_pushButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.GetData().GetStartFrame(0), 0);
    EXPECT_EQ(dialog.GetData().GetStopFrame(0), visible);

    // A stop time beyond the sound becomes its length, shown without decimals.
    dialog.GetData().SetStopTime(0, 1.0f);
    Type(dialog, "stopTimeEdit", "7");
    EXPECT_NEAR(dialog.GetData().GetStopTime(0), 2.0f, 0.001f);
    EXPECT_EQ(Child<QLineEdit>(dialog, "stopTimeEdit")->text(), "2");

    // Each opening shows the other state of the advanced options.
    bool const advanced = PR_Preferences::GetInstance()->GetAdvancedMode();
    EXPECT_EQ(dialog.GetDialog()->maximumHeight(), advanced ? 388 : 320);
    SE_SimpleSoundLevelEditorDlg again(nullptr);
    std::vector<AS_DopeSheetSoundCell> none;
    bool streamed = false;
    again.SetPars(&none, streamed, 24, 0);
    EXPECT_NE(PR_Preferences::GetInstance()->GetAdvancedMode(), advanced);
    EXPECT_TRUE(Child<QAbstractButton>(again, "importButton")->isEnabled());
    EXPECT_FALSE(Child<QAbstractButton>(again, "fit_pushButton")->isEnabled());
    AS_GlobalCellIteratorObservable = AS_CellIterator();
}

} // namespace SE_SoundLevelEditorDlgTest
