#include "MMX_Movie.h"

#include "MMX_FFmpegSoundDecoder.h"
#include "MMX_MovieReader.h"
#include "MMX_SoundPlayer.h"
#include "QT_Exception.h"
#include "SE_SoundDataIteratorInterface.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace
{
// Packets decoded ahead of a sound seek target, for sound whose packets depend on earlier ones.
constexpr int kSoundPreRoll = 6;
// Images decoded at most while looking for the one before the image shown.
constexpr int kMaxBackwardScan = 100000;

long ToUnits(double seconds)
{
    double const units = std::round(seconds * static_cast<double>(MMX_Movie::kTimeScale));
    if (!(units >= 0.0))
        return 0;
    return units > static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : static_cast<long>(units);
}

// The movie's sound as the players read it, scaled by the movie's volume as it plays.
class MovieSoundIterator : public SE_SoundDataIteratorInterface
{
public:
    MovieSoundIterator(unsigned char const* bytes, std::size_t size, std::string const& name,
                       std::shared_ptr<std::atomic<float>> gain, double duration)
        : m_decoder(bytes, size, name), m_gain(std::move(gain)), m_duration(duration)
    {
    }

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override
    {
        m_sampleRate = sampleRate;
        m_bitsPerSample = bitsPerSample;
        m_channels = channels;
        m_decoder.SetOutput(sampleRate, bitsPerSample, channels);
        m_decoder.Restart(0, 0);
        m_position = 0;
    }
    void Seek(unsigned long sample) override
    {
        unsigned long const rate = std::max(1ul, m_sampleRate);
        auto const native = static_cast<unsigned long long>(static_cast<double>(sample) *
                                                            static_cast<double>(m_decoder.NativeRate()) /
                                                            static_cast<double>(rate));
        m_decoder.Restart(native, m_decoder.IsCompressed() ? kSoundPreRoll : 0);
        m_position = sample;
    }
    using SE_SoundDataIteratorInterface::Seek;
    bool FillNextBuffer(void* buffer, unsigned long& count) override
    {
        unsigned long const frames = m_decoder.Read(buffer, count);
        float const gain = std::clamp(m_gain->load(), 0.0f, 1.0f);
        unsigned long const samples = frames * static_cast<unsigned long>(std::max(0, m_channels));
        if (gain < 1.0f && m_bitsPerSample == 16)
        {
            auto* pcm = static_cast<short*>(buffer);
            for (unsigned long i = 0; i < samples; ++i)
                pcm[i] = static_cast<short>(static_cast<float>(pcm[i]) * gain);
        }
        else if (gain < 1.0f && m_bitsPerSample == 8)
        {
            auto* pcm = static_cast<unsigned char*>(buffer);
            for (unsigned long i = 0; i < samples; ++i)
                pcm[i] = static_cast<unsigned char>(128.0f + (static_cast<float>(pcm[i]) - 128.0f) * gain);
        }
        count = frames;
        m_position += frames;
        return frames > 0;
    }
    unsigned long GetSampleCount() const override
    {
        unsigned long long const declared = m_decoder.DeclaredLength();
        double const seconds =
            declared > 0 && m_decoder.NativeRate() > 0
                ? static_cast<double>(declared) / static_cast<double>(m_decoder.NativeRate())
                : m_duration;
        return static_cast<unsigned long>(std::max(0.0, seconds * static_cast<double>(m_sampleRate)));
    }

private:
    MMX_FFmpegSoundDecoder m_decoder;
    std::shared_ptr<std::atomic<float>> m_gain;
    double m_duration;
};
} // namespace

MMX_Movie::MMX_Movie(PL_FileSpec const& file)
    : m_file(std::make_unique<QFile>(file.GetFilePath().ToQString())),
      m_gain(std::make_shared<std::atomic<float>>(1.0f))
{
    if (!m_file->open(QIODevice::ReadOnly) || m_file->size() <= 0)
        throw QT_Exception(QT_Exception::kFileNotFound);
    // Read where it lies on disk, not copied.
    m_bytes = m_file->map(0, m_file->size());
    if (!m_bytes)
        throw QT_Exception(QT_Exception::kFileNotFound);
    m_size = static_cast<std::size_t>(m_file->size());
    m_name = file.GetFilePath().utf8();
    Open();
}

MMX_Movie::MMX_Movie(unsigned char const* bytes, std::size_t size, char const* name)
    : m_bytes(bytes), m_size(size), m_name(name ? name : ""),
      m_gain(std::make_shared<std::atomic<float>>(1.0f))
{
    if (!m_bytes || m_size == 0)
        throw QT_Exception(QT_Exception::kFileNotFound);
    Open();
}

void MMX_Movie::Open()
{
    m_reader = std::make_unique<MMX_MovieReader>(m_bytes, m_size, m_name.c_str());
    m_duration = ToUnits(m_reader->GetDuration());
    ShowAt(0);
}

MMX_Movie::~MMX_Movie()
{
    StopSound();
}

bool MMX_Movie::HasImages() const
{
    return m_reader->HasImages();
}

bool MMX_Movie::HasSound() const
{
    return m_reader->HasSound();
}

int MMX_Movie::GetNaturalWidth() const
{
    return HasImages() ? m_reader->GetWidth() : 0;
}

int MMX_Movie::GetNaturalHeight() const
{
    return HasImages() ? m_reader->GetHeight() : 0;
}

long MMX_Movie::GetTime() const
{
    return m_time;
}

bool MMX_Movie::IsDone() const
{
    return m_time >= m_duration;
}

double MMX_Movie::Now() const
{
    if (m_clock)
        return m_clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MMX_Movie::SetClockForTesting(std::function<double()> clock)
{
    m_clock = std::move(clock);
}

bool MMX_Movie::Decode(Image& image)
{
    double seconds = 0.0;
    if (!m_reader->NextImage(seconds, image.rgba))
    {
        image.time = -1;
        return false;
    }
    image.time = ToUnits(seconds);
    return true;
}

void MMX_Movie::ShowAt(long time)
{
    time = std::clamp(time, 0l, m_duration);
    m_time = time;
    if (!HasImages())
        return;
    long const shownBefore = m_shown.time;
    if (m_shown.time < 0 || time < m_shown.time)
    {
        // Backwards: from the key image before the time, or from a fresh start when the movie cannot seek.
        if (!m_reader->Seek(static_cast<double>(time) / kTimeScale))
            m_reader = std::make_unique<MMX_MovieReader>(m_bytes, m_size, m_name.c_str());
        m_next.time = -1;
        if (Decode(m_shown))
            Decode(m_next);
    }
    while (m_next.time >= 0 && m_next.time <= time)
    {
        std::swap(m_shown, m_next);
        Decode(m_next);
    }
    if (m_shown.time < 0)
        return;
    if (m_shown.time != shownBefore || m_image.isNull())
    {
        int const width = m_reader->GetWidth();
        int const height = m_reader->GetHeight();
        if (m_shown.rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u)
            return;
        m_image = QImage(m_shown.rgba.data(), width, height, width * 4, QImage::Format_RGBA8888).copy();
    }
}

void MMX_Movie::SetTime(long time)
{
    bool const playing = m_playing;
    if (playing)
        Stop();
    ShowAt(time);
    if (playing)
        Start();
}

long MMX_Movie::GetNextImageTime(int direction)
{
    if (!HasImages() || direction == 0)
        return -1;
    if (direction > 0)
        return m_next.time;
    long const shown = m_shown.time;
    if (shown <= 0)
        return -1;
    // The image before the shown one: decoded forward from the key image before it.
    long previous = -1;
    for (int attempt = 0; attempt < 2 && previous < 0; ++attempt)
    {
        if (attempt == 1 || !m_reader->Seek(static_cast<double>(shown - 1) / kTimeScale))
            m_reader = std::make_unique<MMX_MovieReader>(m_bytes, m_size, m_name.c_str());
        Image scratch;
        for (int n = 0; n < kMaxBackwardScan && Decode(scratch) && scratch.time < shown; ++n)
            previous = scratch.time;
    }
    // The decoder stands elsewhere now: the image shown is found again from a seek.
    m_shown.time = -1;
    m_next.time = -1;
    ShowAt(m_time);
    return previous;
}

void MMX_Movie::Start()
{
    if (m_playing)
        return;
    m_playing = true;
    m_startTime = m_time;
    m_startClock = Now();
    StartSound();
}

void MMX_Movie::Stop()
{
    if (!m_playing)
        return;
    m_playing = false;
    StopSound();
}

void MMX_Movie::Task()
{
    if (!m_playing)
        return;
    double const elapsed = std::max(0.0, Now() - m_startClock);
    double const time = static_cast<double>(m_startTime) + elapsed * static_cast<double>(kTimeScale);
    long const now = time >= static_cast<double>(m_duration) ? m_duration : static_cast<long>(time);
    ShowAt(now);
    if (now >= m_duration)
        Stop();
}

void MMX_Movie::SetVolume(int volume)
{
    m_volume = volume;
    m_gain->store(static_cast<float>(std::max(0, volume)) / static_cast<float>(kFullVolume));
}

void MMX_Movie::StartSound()
{
    if (!HasSound() || m_player)
        return;
    try
    {
        auto* iterator = new MovieSoundIterator(m_bytes, m_size, m_name, m_gain,
                                                static_cast<double>(m_duration) / kTimeScale);
        m_player.reset(MMX_SoundPlayer::CreateSoundPlayer(iterator));
        m_player->Seek(static_cast<float>(m_time) / static_cast<float>(kTimeScale));
        m_player->Play();
    }
    catch (QT_Exception const&)
    {
        // Without a sound output (or a sound this decoder reads) the images play on their own.
        m_player.reset();
    }
}

void MMX_Movie::StopSound()
{
    if (!m_player)
        return;
    m_player->Stop();
    m_player.reset();
}
