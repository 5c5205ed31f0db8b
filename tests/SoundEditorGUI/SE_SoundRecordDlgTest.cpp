// The recorder on its real form: takes recorded through the real record manager from a stream the test drives
// (no microphone), the hidden reduced editor over a project's sound level, and a silent preview of a movie
// that ffmpeg makes.

#include "SE_SoundRecordDlg.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"
#include "MMX_MediaSoundServices.h"
#include "MMX_SoundOutput.h"
#include "PL_FileSpec.h"
#include "RM_CoreResource.h"
#include "SE_EditSoundLevelCmd.h"
#include "SE_MoviePreview.h"
#include "SE_SimpleSoundLevelEditorDlg.h"
#include "SE_SoundBufferIntrf.h"
#include "ST_SoundRecordManager.h"
#include "SceneTestSupport.h"
#include "SoundEditorFixture.h"
#include "UT_MessageHandler.h"
#include "UT_UndoRedoManager.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <string>

namespace SE_SoundRecordDlgTest
{

// A device the test feeds: it keeps the callback and hands it frames on request.
class DrivenStream : public ST_AudioStream
{
public:
    bool Start(Direction direction, int, int, Callback callback, void* user, QString&,
               bool& noDevice) override
    {
        noDevice = false;
        m_direction = direction;
        m_callback = callback;
        m_user = user;
        m_open = true;
        return true;
    }
    bool Close(QString&) override
    {
        m_open = false;
        return true;
    }
    bool IsOpen() const override { return m_open; }

    // Seconds of a 440 Hz tone into an open input stream.
    void Speak(double seconds)
    {
        auto frames = static_cast<unsigned long>(seconds * 22050);
        std::vector<short> block(kFramesPerBuffer);
        for (unsigned long done = 0; done < frames && m_open && m_direction == eInput;
             done += kFramesPerBuffer)
        {
            for (unsigned long i = 0; i < kFramesPerBuffer; ++i)
                block[i] = static_cast<short>(
                    9000 * std::sin(2 * std::numbers::pi * 440 * double(done + i) / 22050));
            m_callback(block.data(), nullptr, kFramesPerBuffer, m_user);
        }
    }

private:
    Direction m_direction = eInput;
    Callback m_callback = nullptr;
    void* m_user = nullptr;
    bool m_open = false;
};

// An output that takes every buffer and never finishes one: a player on it keeps playing.
class HoldingSink : public MMX_SoundOutput
{
public:
    void SetDoneCallback(DoneCallback) override {}
    void Queue(int, short const*, unsigned long count) override { queued += count; }
    void Silence() override {}
    static inline std::atomic<unsigned long> queued{0};
};

// Answers every question with the first or the second button and keeps the texts.
class Answers : public UT_MessageHandler
{
public:
    explicit Answers(int answer) : m_answer(answer), m_setter(this) {}
    int HandleMessage(MessageType, UT_String const&, UT_String const& text, UT_String const&,
                      UT_String const&, UT_String const&) override
    {
        texts.push_back(text.ToQString().toStdString());
        return m_answer;
    }
    std::vector<std::string> texts;

private:
    int m_answer;
    UT_MsgHandlerSetter m_setter;
};

class Recorder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        ASSERT_TRUE(m_folder.IsValid());
        // Takes are kept only below folders of this user alone.
        QString const own = m_fixture.m_temp.Outside() + "/own";
        QDir().mkpath(own);
        QFile::setPermissions(own, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_takes = own + "/takes";
        auto stream = std::make_unique<DrivenStream>();
        m_stream = stream.get();
        m_manager = std::make_unique<ST_SoundRecordManager>(m_takes, std::move(stream));
        m_manager->Init(10);
        m_recorder = MMX_MediaSoundServices::WrapRecordManager(m_manager.get());
        m_project = scene_test::NewProject();
        CAnimationSetObj::s_pAS = m_project.get();
        m_scene = m_project->GetCurrentDopeSheet();
        m_level = AS_SoundLevel::BuildLevel(UT_String("Voice"), m_scene->GetNextLevelId());
        m_scene->AddLevel(m_level, false);
        AS_GlobalCellIteratorObservable = AS_CellIterator(m_scene, m_scene->GetSPCompositionOrder());
    }
    void TearDown() override
    {
        AS_GlobalCellIteratorObservable = AS_CellIterator();
        CAnimationSetObj::s_pAS = nullptr;
        RM_CoreResource::SetResourceFolder(UT_String(""));
    }

    // The timeline's preparation: the edit command's copy in a hidden reduced editor.
    void Prepare()
    {
        m_command = std::make_unique<SE_EditSoundLevelCmd>(m_project.get(), AS_GlobalCellIteratorObservable);
        ASSERT_TRUE(m_command->PrepareEdit());
        m_editor = std::make_unique<SE_SimpleSoundLevelEditorDlg>(nullptr);
        m_editor->SetPars(&m_command->GetCells(), m_command->GetStreamed(), 24, 0xA0C0FF);
    }

    QAbstractButton* Button(SE_SoundRecordDlg& dialog, char const* name)
    {
        return dialog.GetDialog()->findChild<QAbstractButton*>(QLatin1String(name));
    }

    scene_test::SceneFixture m_fixture;
    sound_editor_test::SoundFolder m_folder;
    QString m_takes;
    DrivenStream* m_stream = nullptr;
    std::unique_ptr<ST_SoundRecordManager> m_manager;
    std::unique_ptr<SE_SoundRecorderIntrf> m_recorder;
    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
    AS_SoundLevel* m_level = nullptr;
    std::unique_ptr<SE_EditSoundLevelCmd> m_command;
    std::unique_ptr<SE_SimpleSoundLevelEditorDlg> m_editor;
};

TEST_F(Recorder, ATakeReplacesTheSoundAndItsFileGoes)
{
    Prepare();
    Answers answers(1);
    SE_SoundRecordDlg dialog(nullptr, m_recorder.get(), m_editor.get(),
                             PL_FileSpec(UT_String("/nonexistent.mov")));
    // Without a preview the dialog says so and still works.
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0], "There was an error loading the preview. Please try again.\n[E1261]");
    ASSERT_NE(Button(dialog, "recordButton"), nullptr);
    // No sound yet: nothing to play or delete, and recording starts without a question.
    EXPECT_FALSE(Button(dialog, "playButton")->isEnabled());
    EXPECT_FALSE(Button(dialog, "cancelButton")->isEnabled());
    QTest::mouseClick(Button(dialog, "recordButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.IsRecording());
    EXPECT_EQ(answers.texts.size(), 1u);
    EXPECT_FALSE(Button(dialog, "quitButton")->isEnabled());
    m_stream->Speak(1.0);
    QTest::mouseClick(Button(dialog, "recordButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.IsRecording());
    EXPECT_TRUE(dialog.HasRecording());
    EXPECT_TRUE(Button(dialog, "playButton")->isEnabled());

    QTest::mouseClick(Button(dialog, "quitButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(m_editor->Result(), 1);
    // The take went into the editor's copy and its file is gone.
    EXPECT_TRUE(QDir(m_takes).entryList({QStringLiteral("r-*.wav")}, QDir::Files).isEmpty());
    ASSERT_EQ(m_command->GetCells().size(), 1u);
    m_project->GetUndoRedoManager()->ExecuteCommand(m_command.get(), UT_String("Record Sound"));
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Record Sound"));
    ASSERT_EQ(m_level->GetSoundCells().size(), 1u);
    SE_SoundBufferIntrf* buffer = m_level->GetSoundCells()[0].GetSoundBuffer();
    SE_SoundData::SoundFormat format;
    ASSERT_TRUE(buffer->GetSoundFormat(format));
    EXPECT_NEAR(format.playTime, 1.0f, 0.1f);

    // The imported sound still plays: its bytes are the project's, not the removed file's.
    MMX_SoundOutput::SetFactoryForTesting([] { return std::make_unique<HoldingSink>(); });
    std::unique_ptr<SE_MediaSoundPlayerIntrf> player =
        SE_MediaSoundServices::m_impl->CreateBufferPlayer(buffer);
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->GetSampleCount(), 20000u);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    // The player's thread queues the first buffer when the machine lets it run.
    EXPECT_TRUE(QTest::qWaitFor([] { return HoldingSink::queued > 0; }, 10000));
    EXPECT_GT(HoldingSink::queued, 0u);
    player->Stop();
    player.reset();
    MMX_SoundOutput::SetFactoryForTesting(nullptr);
}

TEST_F(Recorder, CancellingTheOverwriteQuestionRecordsNothing)
{
    ASSERT_GT(m_level->Import(PL_FileSpec(UT_String(m_folder.Tone("old.wav", 0.5))), 0), 0);
    Prepare();
    Answers answers(0);
    SE_SoundRecordDlg dialog(nullptr, m_recorder.get(), m_editor.get(), PL_FileSpec());
    EXPECT_TRUE(Button(dialog, "playButton")->isEnabled());
    QTest::mouseClick(Button(dialog, "recordButton"), Qt::LeftButton);
    EXPECT_FALSE(Button(dialog, "recordButton")->isChecked());
    EXPECT_FALSE(dialog.IsRecording());
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_EQ(answers.texts[1], "This will overwrite the current sound. Do you want to continue?");

    // OK without a take rejects and removes nothing.
    QTest::mouseClick(Button(dialog, "quitButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(m_level->GetSoundCells().size(), 1u);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 0u);
}

TEST_F(Recorder, DeletingRemovesTheSoundOnceAndClosingKeepsTheTake)
{
    ASSERT_GT(m_level->Import(PL_FileSpec(UT_String(m_folder.Tone("old.wav", 0.5))), 0), 0);
    Prepare();
    Answers answers(1);
    SE_SoundRecordDlg dialog(nullptr, m_recorder.get(), m_editor.get(), PL_FileSpec());
    QTest::mouseClick(Button(dialog, "cancelButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.SoundRemoved());
    EXPECT_TRUE(m_level->GetSoundCells().empty());
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoLabel(), UT_String("Remove Sound"));
    EXPECT_FALSE(Button(dialog, "cancelButton")->isEnabled());

    // Recording no longer asks; closing the window with a take acts as OK.
    std::size_t const asked = answers.texts.size();
    QTest::mouseClick(Button(dialog, "recordButton"), Qt::LeftButton);
    EXPECT_EQ(answers.texts.size(), asked);
    m_stream->Speak(0.5);
    dialog.Show();
    dialog.GetDialog()->close();
    EXPECT_EQ(dialog.Result(), 1);
    EXPECT_EQ(m_editor->Result(), 1);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 1u);
}

TEST_F(Recorder, ATakeThatCannotBeKeptRemovesNothing)
{
    ASSERT_GT(m_level->Import(PL_FileSpec(UT_String(m_folder.Tone("old.wav", 0.5))), 0), 0);
    // Takes are never written below a folder others can enter.
    QString const shared = m_fixture.m_temp.Outside() + "/shared";
    QDir().mkpath(shared);
    QFile::setPermissions(shared, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    auto stream = std::make_unique<DrivenStream>();
    DrivenStream* input = stream.get();
    ST_SoundRecordManager manager(shared + "/takes", std::move(stream));
    manager.Init(10);
    std::unique_ptr<SE_SoundRecorderIntrf> recorder = MMX_MediaSoundServices::WrapRecordManager(&manager);
    Prepare();
    Answers answers(1);
    SE_SoundRecordDlg dialog(nullptr, recorder.get(), m_editor.get(), PL_FileSpec());
    QTest::mouseClick(Button(dialog, "recordButton"), Qt::LeftButton);
    input->Speak(0.5);
    QTest::mouseClick(Button(dialog, "quitButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.Result(), 0);
    EXPECT_EQ(m_level->GetSoundCells().size(), 1u);
    EXPECT_EQ(m_project->GetUndoRedoManager()->GetUndoCount(), 0u);
}

TEST(SE_MoviePreview, ShowsTheMoviesPicturesInTime)
{
    sound_editor_test::SoundFolder folder;
    test_support::ScopedTempRoot temp;
    QString const movie = temp.Outside() + "/preview.mp4";
    QDir().mkpath(temp.Outside());
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=10", "-t", "1",
                  "-pix_fmt", "yuv420p", movie});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    ASSERT_EQ(ffmpeg.exitCode(), 0);
    SE_MoviePreview preview(nullptr);
    ASSERT_TRUE(preview.Load(movie));
    QImage const first = preview.GetShownImage();
    ASSERT_EQ(first.size(), QSize(64, 48));
    preview.Play();
    // A later picture shows once the preview's clock has moved on, however late a loaded machine runs it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview.GetShownImage() != first; }, 10000));
    EXPECT_NE(preview.GetShownImage(), first);
    preview.Rewind();
    EXPECT_EQ(preview.GetShownImage(), first);
    preview.Stop();
    EXPECT_FALSE(preview.Load(temp.Outside() + "/none.mp4"));
}

} // namespace SE_SoundRecordDlgTest
