#include "ST_SoundRecordManager.h"

#include "GuiTestApplication.h"
#include "ScopedTempRoot.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace st_sound_record_manager_test
{

namespace
{
class ST_SoundRecordManagerTest : public ::testing::Test
{
protected:
    void Touch(QString const& name) const
    {
        QFile file(m_folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    test_support::ScopedTempRoot m_temp;
    QString m_folder = m_temp.Outside() + "/user/TempSoundRecording";
    ST_SoundRecordManager m_manager{m_folder};
};
} // namespace

TEST_F(ST_SoundRecordManagerTest, TakeNumbers)
{
    EXPECT_EQ(m_manager.formBasename(7, 3), "r-0007-03.wav");
    EXPECT_EQ(m_manager.formBasename(12345, 100), "r-12345-100.wav");
    EXPECT_EQ(m_manager.formBasename(7, -1), "r-0007-*.wav");
    ASSERT_TRUE(m_manager.createSoundAnnotationDir());
    EXPECT_EQ(m_manager.createID(7), 1);
    Touch("_deleted_r-0007-03.wav");
    EXPECT_EQ(m_manager.createID(7), 4) << "a deleted take's number is not given again";
    Touch("r-0007-01.wav");
    Touch("r-0007-02.wav");
    Touch("r-0008-09.wav");
    Touch("R-0007-05.wav");
    EXPECT_EQ(m_manager.createID(7), 4);
    std::set<int> takes;
    ASSERT_TRUE(m_manager.getSoundAnnotationIDs(7, takes, false));
    EXPECT_EQ(takes, (std::set<int>{1, 2}));
}

TEST_F(ST_SoundRecordManagerTest, TheTakeFolderIsPrivate)
{
    ASSERT_TRUE(m_manager.createSoundAnnotationDir());
    struct stat info = {};
    ASSERT_EQ(stat(QFile::encodeName(m_folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A folder others may enter is refused, and so is a link put in the folder's place.
    ASSERT_EQ(chmod(QFile::encodeName(m_folder).constData(), 0755), 0);
    EXPECT_FALSE(m_manager.createSoundAnnotationDir());
    EXPECT_TRUE(m_manager.saveRecordingToFile(1).isEmpty());
    QString const elsewhere = m_temp.Outside() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    chmod(QFile::encodeName(elsewhere).constData(), 0700);
    ST_SoundRecordManager linked(m_temp.Outside() + "/user/link");
    ASSERT_TRUE(QFile::link(elsewhere, m_temp.Outside() + "/user/link"));
    EXPECT_FALSE(linked.createSoundAnnotationDir());
}

TEST_F(ST_SoundRecordManagerTest, CallbacksWithoutInputAddSilence)
{
    m_manager.Init(1);
    std::int16_t const input[3] = {100, -200, 300};
    EXPECT_EQ(m_manager.recordCallback(input, 3), 0);
    EXPECT_EQ(m_manager.recordCallback(nullptr, 512), 0);
    std::vector<std::int16_t> const& samples = m_manager.getRecording().m_samples;
    ASSERT_EQ(samples.size(), 515u);
    EXPECT_EQ(samples[1], -200);
    EXPECT_TRUE(std::all_of(samples.begin() + 3, samples.end(), [](std::int16_t s) { return s == 0; }));
    // Past the reserved second the recording stops instead of growing on the audio thread.
    EXPECT_EQ(m_manager.recordCallback(nullptr, 22050), 1);
    EXPECT_EQ(samples.size(), 22050u);
}

TEST_F(ST_SoundRecordManagerTest, SavedTakesAreImaAdpcmAndDecodeClose)
{
    m_manager.Init(2);
    std::vector<std::int16_t> sine(22050);
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<std::int16_t>(8000.0 *
                                            std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / 22050.0));
    for (std::size_t i = 0; i < sine.size(); i += 441)
        m_manager.recordCallback(sine.data() + i, 441);
    QString const path = m_manager.saveRecordingToFile(7);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(path.endsWith("/r-0007-01.wav"));
    EXPECT_EQ(QFileInfo(m_manager.saveRecordingToFile(7)).fileName(), "r-0007-02.wav");

    QProcess soxi;
    soxi.start("soxi", {path});
    ASSERT_TRUE(soxi.waitForFinished());
    QString const info = QString::fromUtf8(soxi.readAllStandardOutput());
    EXPECT_TRUE(info.contains("IMA ADPCM")) << info.toStdString();
    EXPECT_TRUE(info.contains("22050")) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Channels\\s*:\\s*1"))) << info.toStdString();

    QProcess sox;
    sox.start("sox", {path, "-t", "raw", "-e", "signed", "-b", "16", "-"});
    ASSERT_TRUE(sox.waitForFinished());
    QByteArray const raw = sox.readAllStandardOutput();
    ASSERT_GE(raw.size() / 2, static_cast<qsizetype>(sine.size()));
    auto const* decoded = reinterpret_cast<std::int16_t const*>(raw.constData());
    double signal = 0;
    double noise = 0;
    for (std::size_t i = 0; i < sine.size(); ++i)
    {
        signal += static_cast<double>(sine[i]) * sine[i];
        double const d = static_cast<double>(decoded[i]) - sine[i];
        noise += d * d;
    }
    EXPECT_GE(10.0 * std::log10(signal / std::max(noise, 1.0)), 25.0);
}

namespace
{
// A device the test drives: it keeps the callback a stream was started with and can refuse to start.
struct DeviceState
{
    bool hasDevice = true;
    bool startFails = false;
    bool open = false;
    ST_AudioStream::Direction direction = ST_AudioStream::eInput;
    int channels = 0;
    int rate = 0;
    ST_AudioStream::Callback callback = nullptr;
    void* user = nullptr;
};

class DrivenStream : public ST_AudioStream
{
public:
    explicit DrivenStream(DeviceState& state) : m_state(state) {}
    bool Start(Direction direction, int channels, int rate, Callback callback, void* user, QString& error,
               bool& noDevice) override
    {
        noDevice = !m_state.hasDevice;
        if (noDevice || m_state.startFails)
        {
            error = "Device unavailable";
            return false;
        }
        m_state = {true, false, true, direction, channels, rate, callback, user};
        return true;
    }
    bool Close(QString&) override
    {
        m_state.open = false;
        return true;
    }
    bool IsOpen() const override { return m_state.open; }

private:
    DeviceState& m_state;
};

// Counts the end-of-playback events it receives.
class EndListener : public QObject
{
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            ++ends;
        return QObject::event(e);
    }
    int ends = 0;
};
} // namespace

TEST_F(ST_SoundRecordManagerTest, RecordingAndPlayingRunThroughTheDevicesCallbacks)
{
    test_support::GuiTestApplication();
    DeviceState device;
    ST_SoundRecordManager manager(m_folder, std::make_unique<DrivenStream>(device));
    ASSERT_TRUE(manager.startRecording(1));
    EXPECT_FALSE(manager.isIdle());
    EXPECT_EQ(device.direction, ST_AudioStream::eInput);
    EXPECT_EQ(device.channels, 1);
    EXPECT_EQ(device.rate, 22050);
    std::vector<std::int16_t> input(512);
    for (std::size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<std::int16_t>(i);
    EXPECT_EQ(device.callback(input.data(), nullptr, 512, device.user), 0);
    EXPECT_EQ(device.callback(nullptr, nullptr, 512, device.user), 0); // no data: silence
    ASSERT_TRUE(manager.closeStream());
    EXPECT_TRUE(manager.isIdle());
    std::vector<std::int16_t> const& take = manager.getRecording().m_samples;
    ASSERT_EQ(take.size(), 1024u);
    EXPECT_TRUE(std::equal(input.begin(), input.end(), take.begin()));
    EXPECT_TRUE(std::all_of(take.begin() + 512, take.end(), [](std::int16_t s) { return s == 0; }));

    // Playback: the take, then silence to the end of the last buffer, then one end event.
    EndListener listener;
    ASSERT_TRUE(manager.startPlaying(&listener));
    EXPECT_EQ(device.direction, ST_AudioStream::eOutput);
    std::vector<std::int16_t> out(600, 7);
    EXPECT_EQ(device.callback(nullptr, out.data(), 600, device.user), 0);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 512, input.begin()));
    std::fill(out.begin(), out.end(), std::int16_t(7));
    EXPECT_EQ(device.callback(nullptr, out.data(), 600, device.user), 0);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }))
        << "the take's silent end, then silence after it";
    EXPECT_EQ(device.callback(nullptr, out.data(), 600, device.user), 1);
    EXPECT_EQ(device.callback(nullptr, out.data(), 600, device.user), 1);
    QCoreApplication::sendPostedEvents(&listener);
    EXPECT_EQ(listener.ends, 1);
    EXPECT_TRUE(manager.closeStream());

    // An empty take ends at the first callback.
    manager.Init(0);
    ASSERT_TRUE(manager.startPlaying(&listener));
    EXPECT_EQ(device.callback(nullptr, out.data(), 600, device.user), 1);
    QCoreApplication::sendPostedEvents(&listener);
    EXPECT_EQ(listener.ends, 2);
}

TEST_F(ST_SoundRecordManagerTest, WithoutADeviceTheTextsComeBackAndTheManagerStaysIdle)
{
    DeviceState device;
    device.hasDevice = false;
    ST_SoundRecordManager manager(m_folder, std::make_unique<DrivenStream>(device));
    EXPECT_FALSE(manager.startRecording());
    EXPECT_EQ(manager.lastError(), QString("No sound device detected."));
    EXPECT_TRUE(manager.isIdle());
    EXPECT_FALSE(manager.startPlaying(nullptr));
    EXPECT_EQ(manager.lastError(), QString("No sound device detected."));

    device.hasDevice = true;
    device.startFails = true;
    EXPECT_FALSE(manager.startRecording());
    EXPECT_EQ(manager.lastError(), QString("Cannot start the recording system:\nDevice unavailable"));
    EXPECT_FALSE(manager.startPlaying(nullptr));
    EXPECT_EQ(manager.lastError(), QString("Cannot start the playback system:\nDevice unavailable"));
    EXPECT_TRUE(manager.isIdle());
    EXPECT_TRUE(manager.closeStream());
}

TEST_F(ST_SoundRecordManagerTest, ARealInputRecordsWhereADeviceExists)
{
    ST_SoundRecordManager manager(m_folder, ST_AudioStream::PortAudio());
    if (!manager.startRecording(2))
        GTEST_SKIP() << "no sound input: " << manager.lastError().toStdString();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(manager.closeStream()) << manager.lastError().toStdString();
    EXPECT_GT(manager.getRecording().m_samples.size(), 0u);
    EXPECT_LE(manager.getRecording().m_samples.size(), 2u * 22050u);
}

} // namespace st_sound_record_manager_test
