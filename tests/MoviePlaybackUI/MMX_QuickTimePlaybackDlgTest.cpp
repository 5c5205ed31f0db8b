// The movie playback window on movies ffmpeg writes: the images it shows against ffmpeg's own decode, the
// transport (play, stop at the end or by a seek, looping, stepping), the volume and mute heard at a test
// sound output, the size-report panel, the errors for a missing or damaged file, and a wide movie centred in
// a square frame as its reference picture shows on the test's X server.

#include "MMX_QuickTimePlaybackDlg.h"
#include "MMX_Movie.h"
#include "MMX_QuickTimeWnd.h"
#include "MMX_SoundOutput.h"
#include "PL_FileSpec.h"
#include "QT_Exception.h"
#include "RM_CoreResource.h"
#include "UT_String.h"
#include "ZvsXvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace mmx_quicktime_playback_dlg_test
{
namespace
{
char const* const kOnDisplay = "ZVS_MMX_PLAYBACK_TEST_ON_DISPLAY";
constexpr int kWidth = 160;
constexpr int kHeight = 120;
constexpr int kImages = 48;

std::atomic<long> g_frames{0};
std::atomic<int> g_peak{0};

// Takes the player's buffers as fast as it queues them (a little later each), noting how loud they are.
class RecordingSink : public MMX_SoundOutput
{
public:
    RecordingSink() : m_thread([this] { Run(); }) {}
    ~RecordingSink() override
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
        for (unsigned long i = 0; i < 2 * count; ++i)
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
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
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

// Runs the event loop until the condition holds or ten seconds passed: a loaded machine decodes slowly.
bool Within(std::function<bool()> const& condition, int milliseconds = 10000)
{
    QDeadlineTimer const deadline(milliseconds);
    while (!condition())
    {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool Ffmpeg(QString const& folder, QStringList const& arguments)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("ffmpeg"), QStringList{"-v", "error", "-y"} + arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

class PlaybackDlgTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(s_folder->isValid());
        QString const path = s_folder->path();
        // Two seconds of 24 images with a tone beside them, and a half-second 16:9 movie without sound.
        ASSERT_TRUE(Ffmpeg(path, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=24:duration=2", "-f",
                                  "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=2", "-c:v",
                                  "qtrle", "-c:a", "pcm_s16le", "-shortest", "clip.mov"}));
        ASSERT_TRUE(Ffmpeg(path, {"-f", "lavfi", "-i", "testsrc=size=160x90:rate=24:duration=0.5", "-c:v",
                                  "qtrle", "wide.mov"}));
        // ffmpeg's own decode of every image of the clip.
        ASSERT_TRUE(Ffmpeg(path, {"-i", "clip.mov", "-f", "rawvideo", "-pix_fmt", "rgba", "clip.rgba"}));
        QFile raw(path + "/clip.rgba");
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        s_frames = raw.readAll();
        ASSERT_EQ(s_frames.size(), qsizetype(kWidth) * kHeight * 4 * kImages);
        // The same pictures with a key image only every 12 images, so that stepping back seeks before them.
        ASSERT_TRUE(Ffmpeg(path, {"-f", "lavfi", "-i", "testsrc=size=160x120:rate=24:duration=2", "-c:v",
                                  "mpeg4", "-g", "12", "-q:v", "2", "keyed.mov"}));
        ASSERT_TRUE(Ffmpeg(path, {"-i", "keyed.mov", "-f", "rawvideo", "-pix_fmt", "rgba", "keyed.rgba"}));
        QFile keyed(path + "/keyed.rgba");
        ASSERT_TRUE(keyed.open(QIODevice::ReadOnly));
        s_keyedFrames = keyed.readAll();
        ASSERT_EQ(s_keyedFrames.size(), s_frames.size());
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    void SetUp() override
    {
        RM_CoreResource::SetResourceFolder(UT_String(QStringLiteral(ZVS_SOURCE_DIR "/Resources")));
        MMX_QuickTimeWnd::RegisterWithFormLoader();
        MMX_SoundOutput::SetFactoryForTesting([] { return std::make_unique<RecordingSink>(); });
        g_frames = 0;
        g_peak = 0;
    }
    void TearDown() override
    {
        MMX_SoundOutput::SetFactoryForTesting(nullptr);
        RM_CoreResource::SetResourceFolder(UT_String());
    }

    static PL_FileSpec File(char const* name)
    {
        return PL_FileSpec(UT_String(s_folder->path() + "/" + name));
    }
    // ffmpeg's image n.
    static QImage Frame(int n, QByteArray const& frames = s_frames)
    {
        auto const* bytes =
            reinterpret_cast<uchar const*>(frames.constData()) + qsizetype(n) * kWidth * kHeight * 4;
        return QImage(bytes, kWidth, kHeight, kWidth * 4, QImage::Format_RGBA8888)
            .convertToFormat(QImage::Format_RGB32);
    }
    // What the window paints.
    static QImage Shown(MMX_QuickTimePlaybackDlg const& dialog)
    {
        return dialog.GetMovieWnd()->GetInnerWnd()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    static float Time(MMX_QuickTimePlaybackDlg const& dialog)
    {
        return dialog.GetMovieWnd()->GetInnerWnd()->GetTimePointer();
    }

    static std::unique_ptr<QTemporaryDir> s_folder;
    static QByteArray s_frames;
    static QByteArray s_keyedFrames;
};
std::unique_ptr<QTemporaryDir> PlaybackDlgTest::s_folder;
QByteArray PlaybackDlgTest::s_frames;
QByteArray PlaybackDlgTest::s_keyedFrames;

// Within 4 levels in every channel: both sides decode the same pictures, only their colour conversions may
// round apart.
::testing::AssertionResult Close(QImage const& a, QImage const& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            QRgb const p = a.pixel(x, y);
            QRgb const q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 4 || std::abs(qGreen(p) - qGreen(q)) > 4 ||
                std::abs(qBlue(p) - qBlue(q)) > 4)
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
        }
    return ::testing::AssertionSuccess();
}

TEST(MMX_QuickTimePlaybackDlgFormat, TimesAreHoursMinutesAndSecondsWithHundredths)
{
    struct Case
    {
        float seconds;
        char const* text;
    };
    for (Case const& c : {Case{3725.5f, "01:02:05.50"}, Case{2.25f, "00:00:02.25"}, Case{0.0f, "00:00:00.00"},
                          Case{59.99f, "00:00:59.99"}, Case{36000.0f, "10:00:00.00"}})
        EXPECT_EQ(MMX_QuickTimePlaybackDlg::FormatTime(c.seconds).ToQString(), QString(c.text)) << c.seconds;
}

TEST_F(PlaybackDlgTest, TheWindowShowsTheTotalTimeTheVolumeAtAThirdAndNoSizeReportButton)
{
    MMX_Movie movie(File("clip.mov"));
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);
    ASSERT_TRUE(dialog.GetDialog());
    EXPECT_EQ(dialog.GetTotalTimeLabel()->text(), QString("Total : 00:00:02.00"));
    EXPECT_EQ(dialog.GetVolumeSlider()->value(), 333);
    EXPECT_EQ(movie.GetVolume(), 85);
    EXPECT_FALSE(dialog.GetVolumeSlider()->isHidden());
    EXPECT_FALSE(dialog.GetMuteCheckBox()->isHidden());
    EXPECT_TRUE(dialog.GetSizeReportButton()->isHidden());
    EXPECT_EQ(dialog.GetMovieWnd()->sizeHint(), QSize(kWidth, kHeight));
    for (QToolButton* button :
         {dialog.GetPlayStopButton(), dialog.GetGoToFirstButton(), dialog.GetRewButton(),
          dialog.GetForButton(), dialog.GetGoToLastButton(), dialog.GetLoopButton()})
    {
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString();
    }

    MMX_Movie silent(File("wide.mov"));
    UT_String const empty;
    MMX_QuickTimePlaybackDlg quiet(&silent, false, true, &empty, nullptr);
    EXPECT_TRUE(quiet.GetVolumeLabel()->isHidden());
    EXPECT_TRUE(quiet.GetVolumeSlider()->isHidden());
    EXPECT_TRUE(quiet.GetMuteCheckBox()->isHidden());
    // An empty report is none.
    EXPECT_TRUE(quiet.GetSizeReportButton()->isHidden());
}

TEST_F(PlaybackDlgTest, SteppingShowsEachImageAsFfmpegDecodesItAndTheSliderFollows)
{
    MMX_Movie movie(File("clip.mov"));
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);
    dialog.GetMovieWnd()->resize(kWidth, kHeight);
    ASSERT_EQ(dialog.GetMovieWnd()->GetInnerWnd()->size(), QSize(kWidth, kHeight));
    EXPECT_EQ(Shown(dialog), Frame(0));
    for (int n = 1; n < kImages; ++n)
    {
        dialog.GetForButton()->click();
        ASSERT_NEAR(Time(dialog), n / 24.0f, 1e-4f) << n;
        ASSERT_EQ(Shown(dialog), Frame(n)) << n;
    }
    // Past the last image's start: the end of the movie.
    dialog.GetForButton()->click();
    EXPECT_FLOAT_EQ(Time(dialog), 2.0f);
    EXPECT_EQ(dialog.GetTimeSlider()->value(), 1000);
    EXPECT_EQ(dialog.GetCurrentTimeLabel()->text(), QString("Time : 00:00:02.00"));
    EXPECT_EQ(Shown(dialog), Frame(47));
    // Backwards one image at a time, then before the first image: the beginning.
    for (int n : {46, 45})
    {
        dialog.GetRewButton()->click();
        EXPECT_NEAR(Time(dialog), n / 24.0f, 1e-4f) << n;
        EXPECT_EQ(Shown(dialog), Frame(n)) << n;
    }
    dialog.GetGoToFirstButton()->click();
    EXPECT_FLOAT_EQ(Time(dialog), 0.0f);
    EXPECT_EQ(dialog.GetTimeSlider()->value(), 0);
    EXPECT_EQ(Shown(dialog), Frame(0));
    dialog.GetRewButton()->click();
    EXPECT_FLOAT_EQ(Time(dialog), 0.0f);
    dialog.GetGoToLastButton()->click();
    EXPECT_FLOAT_EQ(Time(dialog), 2.0f);
    EXPECT_EQ(Shown(dialog), Frame(47));

    // The slider seeks: 250 of 1000 is half a second, image 12.
    dialog.GetTimeSlider()->setValue(250);
    EXPECT_FLOAT_EQ(Time(dialog), 0.5f);
    EXPECT_EQ(Shown(dialog), Frame(12));
    dialog.GetTimeSlider()->setValue(510);
    EXPECT_EQ(Shown(dialog), Frame(24));
}

TEST_F(PlaybackDlgTest, SteppingBackAcrossKeyImagesShowsThePreviousImageEachTime)
{
    MMX_Movie movie(File("keyed.mov"));
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);
    dialog.GetMovieWnd()->resize(kWidth, kHeight);
    // Forwards to image 30, then back over the key images at 24 and 12 down to 9.
    dialog.GetTimeSlider()->setValue(625);
    ASSERT_NEAR(Time(dialog), 1.25f, 1e-4f);
    EXPECT_TRUE(Close(Shown(dialog), Frame(30, s_keyedFrames)));
    for (int n = 29; n >= 9; --n)
    {
        dialog.GetRewButton()->click();
        ASSERT_NEAR(Time(dialog), n / 24.0f, 1e-4f) << n;
        ASSERT_TRUE(Close(Shown(dialog), Frame(n, s_keyedFrames))) << n;
    }
    for (int n = 10; n <= 14; ++n)
    {
        dialog.GetForButton()->click();
        ASSERT_TRUE(Close(Shown(dialog), Frame(n, s_keyedFrames))) << n;
    }
}

TEST_F(PlaybackDlgTest, PlayRunsOnTheClockStopsAtTheEndAndRestartsWhenPressedThere)
{
    MMX_Movie movie(File("clip.mov"));
    double clock = 100.0;
    movie.SetClockForTesting([&clock] { return clock; });
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);
    dialog.GetMovieWnd()->resize(kWidth, kHeight);
    MMX_QuickTimeInnerWnd* inner = dialog.GetMovieWnd()->GetInnerWnd();

    dialog.GetPlayStopButton()->click();
    EXPECT_TRUE(dialog.GetPlayStopButton()->isChecked());
    EXPECT_TRUE(inner->MovieIsPlaying());
    EXPECT_TRUE(dialog.GetTimer().isActive());
    for (QToolButton* button : {dialog.GetGoToFirstButton(), dialog.GetRewButton(), dialog.GetForButton(),
                                dialog.GetGoToLastButton()})
        EXPECT_FALSE(button->isEnabled());

    clock += 1.0;
    ASSERT_TRUE(Within([&] { return dialog.GetTimeSlider()->value() == 500; }));
    EXPECT_EQ(Shown(dialog), Frame(24));
    EXPECT_EQ(dialog.GetCurrentTimeLabel()->text(), QString("Time : 00:00:01.00"));

    // The end of a movie that does not loop: the next tick of the window unchecks play, the steps come back.
    clock += 5.0;
    ASSERT_TRUE(Within([&] { return !dialog.GetPlayStopButton()->isChecked(); }));
    EXPECT_FALSE(inner->MovieIsPlaying());
    EXPECT_FLOAT_EQ(Time(dialog), 2.0f);
    EXPECT_FALSE(dialog.GetTimer().isActive());
    EXPECT_TRUE(dialog.GetForButton()->isEnabled());
    EXPECT_EQ(Shown(dialog), Frame(47));

    // Play within 0.1 s of the end starts from the beginning.
    dialog.GetTimeSlider()->setValue(960);
    EXPECT_NEAR(Time(dialog), 1.92f, 1e-4f);
    dialog.GetPlayStopButton()->click();
    EXPECT_FLOAT_EQ(Time(dialog), 0.0f);
    EXPECT_EQ(Shown(dialog), Frame(0));

    // Pressing it again stops where the movie is.
    clock += 0.5;
    ASSERT_TRUE(Within([&] { return dialog.GetTimeSlider()->value() == 250; }));
    dialog.GetPlayStopButton()->click();
    EXPECT_FALSE(inner->MovieIsPlaying());
    ASSERT_TRUE(Within([&] { return dialog.GetForButton()->isEnabled(); }));
    clock += 1.0;
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(Time(dialog), 0.5f);
    EXPECT_EQ(Shown(dialog), Frame(12));
}

TEST_F(PlaybackDlgTest, LoopingKeepsPlayingPastTheEndAndTheSliderStopsPlayback)
{
    MMX_Movie movie(File("clip.mov"));
    double clock = 0.0;
    movie.SetClockForTesting([&clock] { return clock; });
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);
    MMX_QuickTimeInnerWnd* inner = dialog.GetMovieWnd()->GetInnerWnd();

    dialog.GetLoopButton()->click();
    EXPECT_TRUE(inner->IsLooping());
    dialog.GetPlayStopButton()->click();
    clock += 1.9;
    ASSERT_TRUE(Within([&] { return Time(dialog) >= 1.9f; }));
    clock += 0.6;
    // At the end the movie goes back to its beginning and plays on.
    ASSERT_TRUE(Within([&] { return Time(dialog) < 1.0f; }));
    clock += 0.25;
    ASSERT_TRUE(Within([&] { return Time(dialog) >= 0.25f; }));
    EXPECT_TRUE(inner->MovieIsPlaying());
    EXPECT_TRUE(dialog.GetPlayStopButton()->isChecked());

    // Dragging the time slider stops it there.
    dialog.GetTimeSlider()->setValue(750);
    EXPECT_FALSE(inner->MovieIsPlaying());
    ASSERT_TRUE(Within([&] { return !dialog.GetPlayStopButton()->isChecked(); }));
    EXPECT_FLOAT_EQ(Time(dialog), 1.5f);
    EXPECT_TRUE(dialog.GetRewButton()->isEnabled());
    clock += 1.0;
    QApplication::processEvents();
    EXPECT_FLOAT_EQ(Time(dialog), 1.5f);
}

TEST_F(PlaybackDlgTest, TheSoundIsHeardAtTheVolumeSetAndSilentWhileMuted)
{
    MMX_Movie movie(File("clip.mov"));
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, nullptr, nullptr);

    dialog.GetVolumeSlider()->setValue(1000);
    EXPECT_EQ(movie.GetVolume(), 256);
    dialog.GetPlayStopButton()->click();
    ASSERT_TRUE(Within([] { return g_frames.load() > 4096; }));
    // ffmpeg's tone peaks at an eighth of full scale, spread over both channels.
    EXPECT_GT(g_peak.load(), 2000);
    dialog.GetPlayStopButton()->click();

    // The press comes before the box toggles: an unchecked box mutes.
    emit dialog.GetMuteCheckBox()->pressed();
    EXPECT_TRUE(dialog.GetMovieWnd()->GetInnerWnd()->IsMuted());
    EXPECT_EQ(movie.GetVolume(), -256);
    dialog.GetVolumeSlider()->setValue(500);
    EXPECT_EQ(movie.GetVolume(), -128);
    g_frames = 0;
    g_peak = 0;
    dialog.GetGoToFirstButton()->click();
    dialog.GetPlayStopButton()->click();
    ASSERT_TRUE(Within([] { return g_frames.load() > 4096; }));
    EXPECT_EQ(g_peak.load(), 0);
    dialog.GetPlayStopButton()->click();

    dialog.GetMuteCheckBox()->setChecked(true);
    emit dialog.GetMuteCheckBox()->pressed();
    EXPECT_FALSE(dialog.GetMovieWnd()->GetInnerWnd()->IsMuted());
    EXPECT_EQ(movie.GetVolume(), 128);
}

TEST_F(PlaybackDlgTest, TheSizeReportOpensInASidePanelAndCloses)
{
    MMX_Movie movie(File("wide.mov"));
    UT_String const report(QStringLiteral("Frame 1: 1200 bytes\nFrame 2: 800 bytes"));
    MMX_QuickTimePlaybackDlg dialog(&movie, false, true, &report, nullptr);
    QPushButton* button = dialog.GetSizeReportButton();
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), QString("Show Size Report"));
    EXPECT_EQ(dialog.GetSizeReportPanel(), nullptr);
    dialog.GetDialog()->show();

    button->click();
    ASSERT_NE(dialog.GetSizeReportPanel(), nullptr);
    EXPECT_TRUE(dialog.GetSizeReportPanel()->isVisible());
    EXPECT_TRUE(dialog.GetSizeReportPanel()->isReadOnly());
    EXPECT_EQ(dialog.GetSizeReportPanel()->toPlainText(), report.ToQString());
    EXPECT_EQ(button->text(), QString("Hide Size Report"));
    button->click();
    EXPECT_FALSE(dialog.GetSizeReportPanel()->isVisible());
    EXPECT_EQ(button->text(), QString("Show Size Report"));
    button->click();
    EXPECT_TRUE(dialog.GetSizeReportPanel()->isVisible());
    dialog.GetDialog()->hide();
}

TEST_F(PlaybackDlgTest, AutoPlayStartsOnceTheWindowRunsAndAWideMovieIsCentredInASquareFrame)
{
    MMX_Movie movie(File("wide.mov"));
    {
        MMX_QuickTimePlaybackDlg dialog(&movie, true, true, nullptr, nullptr);
        EXPECT_FALSE(dialog.GetPlayStopButton()->isChecked());
        ASSERT_TRUE(Within([&] { return dialog.GetPlayStopButton()->isChecked(); }));
        EXPECT_TRUE(dialog.GetMovieWnd()->GetInnerWnd()->MovieIsPlaying());
        dialog.GetPlayStopButton()->click();
        EXPECT_FALSE(movie.IsPlaying());
    }

    MMX_QuickTimeWnd frame;
    frame.SetMovie(&movie);
    EXPECT_EQ(frame.size(), QSize(160, 90));
    frame.show();
    struct Case
    {
        QSize frame;
        QRect inner;
    };
    for (Case const& c : {Case{{200, 200}, {0, 44, 200, 112}}, Case{{400, 100}, {111, 0, 177, 100}},
                          Case{{320, 180}, {0, 0, 320, 180}}})
    {
        frame.resize(c.frame);
        EXPECT_EQ(frame.GetInnerWnd()->geometry(), c.inner) << c.frame.width();
    }
}

TEST_F(PlaybackDlgTest, AMissingOrDamagedFileIsAnErrorAndOpensNoWindow)
{
    try
    {
        MMX_QuickTimePlaybackDlg::DoPlayBack(File("missing.mov"), true, true, nullptr, nullptr);
        ADD_FAILURE() << "a missing file played";
    }
    catch (QT_Exception const& error)
    {
        EXPECT_EQ(error.GetCode(), QT_Exception::kFileNotFound);
    }

    // The clip's first bytes only, and bytes that are no movie at all.
    QFile whole(s_folder->path() + "/clip.mov");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    QByteArray const start = whole.read(64);
    for (auto const& [name, bytes] :
         {std::pair<char const*, QByteArray>{"cut.mov", start}, {"noise.mov", QByteArray(4096, '\x5a')}})
    {
        QFile file(s_folder->path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        EXPECT_THROW(MMX_QuickTimePlaybackDlg::DoPlayBack(File(name), true, true, nullptr, nullptr),
                     QT_Exception)
            << name;
    }
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().begin(), QApplication::topLevelWidgets().end(),
                             [](QWidget* w) { return w->isVisible(); }));
}

// The share of pixels more than 16 apart in a channel: at most one in fifty.
::testing::AssertionResult MatchesReference(QImage const& actual, char const* name)
{
    QString const path = QStringLiteral(ZVS_MOVIEPLAYBACKUI_DATA "/") + name;
    QString const written = QStringLiteral(ZVS_MOVIEPLAYBACKUI_OUTPUT "/") + name;
    QImage const reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    QImage const shown = actual.convertToFormat(QImage::Format_RGB32);
    if (reference.isNull() || reference.size() != shown.size())
    {
        shown.save(written);
        return ::testing::AssertionFailure() << "no reference of that size; see " << written.toStdString();
    }
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
        {
            QRgb const a = shown.pixel(x, y);
            QRgb const b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                std::abs(qBlue(a) - qBlue(b)) > 16)
                ++differing;
        }
    if (differing > shown.width() * shown.height() / 50)
    {
        shown.save(written);
        return ::testing::AssertionFailure() << differing << " pixels differ; see " << written.toStdString();
    }
    return ::testing::AssertionSuccess();
}

// The child half runs only on the test's X server: a suite named so gets no entry of its own.
class PlaybackDlgOnTheDisplay : public PlaybackDlgTest
{
};

TEST_F(PlaybackDlgOnTheDisplay, AWideMovieFillsTheWidthOfASquareFrame)
{
    if (qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "runs in the child on the test's X server";
    MMX_Movie movie(File("wide.mov"));
    MMX_QuickTimeWnd frame;
    frame.setAutoFillBackground(true);
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, QColor(40, 40, 40));
    frame.setPalette(palette);
    frame.SetMovie(&movie);
    frame.resize(200, 200);
    frame.show();
    ASSERT_TRUE(Within([&] { return frame.isVisible(); }));
    QApplication::processEvents();
    EXPECT_TRUE(MatchesReference(frame.grab().toImage(), "wide-in-square.png"));
}

TEST(MMX_QuickTimePlaybackDlgScreenshots, AWideMovieInASquareFrameOnTheTestsXServer)
{
    if (!qEnvironmentVariableIsEmpty(kOnDisplay))
        GTEST_SKIP() << "the child process itself";
    test_support::ZvsXvfb& server = test_support::ZvsXvfb::Instance();
    if (!server.Running())
        GTEST_SKIP() << "no X server: " << server.Error();
    test_support::ZvsXvfb::ChildRun const run =
        server.RunChild(kOnDisplay, "PlaybackDlgOnTheDisplay.*", 60000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

} // namespace
} // namespace mmx_quicktime_playback_dlg_test
