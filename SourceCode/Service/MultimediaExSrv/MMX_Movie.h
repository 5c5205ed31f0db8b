#pragma once
// A movie file opened for playing: its images decoded by FFmpeg on demand (a seek to the key image before a
// time, then forward), its sound played beside them through the program's sound output, and a clock that
// moves the time pointer while it plays. Times are in units of kTimeScale per second. The file's bytes are
// untrusted: they go only through the movie reader and the sound decoder, which bound what they claim.

#include "PL_FileSpec.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class MMX_MovieReader;
class MMX_SoundPlayer;
class QFile;

class MMX_Movie
{
public:
    static constexpr long kTimeScale = 600;
    // Full volume in 8.8 fixed point; a negative volume is a muted one.
    static constexpr int kFullVolume = 256;

    // Throws QT_Exception: -43 when the file cannot be read, the reader's code when it is not a movie.
    explicit MMX_Movie(PL_FileSpec const& file);
    // A movie in bytes that outlive it; the name's extension guides the format probe.
    MMX_Movie(unsigned char const* bytes, std::size_t size, char const* name);
    ~MMX_Movie();
    MMX_Movie(MMX_Movie const&) = delete;
    MMX_Movie& operator=(MMX_Movie const&) = delete;

    bool HasImages() const;
    bool HasSound() const;
    // The images' own size (0 × 0 without images).
    int GetNaturalWidth() const;
    int GetNaturalHeight() const;
    long GetDuration() const { return m_duration; }
    long GetTime() const;

    // Moves the time pointer (bounded by 0 and the duration) and decodes the image shown there.
    void SetTime(long time);
    void GoToBeginning() { SetTime(0); }
    void GoToEnd() { SetTime(m_duration); }
    // The image shown at the time pointer (null without images).
    QImage const& GetImage() const { return m_image; }
    // The time at which the next image begins (direction > 0) or at which the image before the one shown
    // begins (direction < 0); -1 when there is none.
    long GetNextImageTime(int direction);

    // Playing: the time pointer follows the clock from where it was; Task moves it and the image on, and
    // stops the movie once the end is reached.
    void Start();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    bool IsDone() const;
    void Task();

    void SetVolume(int volume);
    int GetVolume() const { return m_volume; }

    // For tests: the clock in seconds (a monotonic one by default).
    void SetClockForTesting(std::function<double()> clock);

private:
    struct Image
    {
        long time = -1;
        std::vector<unsigned char> rgba;
    };
    void Open();
    bool Decode(Image& image);
    void ShowAt(long time);
    void StartSound();
    void StopSound();
    double Now() const;

    std::unique_ptr<QFile> m_file;
    unsigned char const* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::string m_name;
    std::unique_ptr<MMX_MovieReader> m_reader;
    long m_duration = 0;
    long m_time = 0;
    // The image shown and the one decoded after it (time -1: none).
    Image m_shown;
    Image m_next;
    bool m_atEnd = false;
    QImage m_image;
    bool m_playing = false;
    long m_startTime = 0;
    double m_startClock = 0.0;
    std::function<double()> m_clock;
    int m_volume = kFullVolume;
    std::shared_ptr<std::atomic<float>> m_gain;
    std::unique_ptr<MMX_SoundPlayer> m_player;
};
