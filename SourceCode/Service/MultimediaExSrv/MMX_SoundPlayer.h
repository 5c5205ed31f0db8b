#pragma once
// Sound is heard through players. MMX_SoundPlayer owns one sample iterator and adds seeking, scrubbing (a
// short grain repeated around a position while the user drags) and frame mode (one frame's worth of sound
// per call while the user steps through frames). MMX_SoundPlayerStream plays it: two buffers alternate on
// the output, a streaming thread refills whichever the output has finished, and time comes from a monotonic
// clock and buffer counts, never from the device.

#include "PL_Mutex.h"
#include "SE_SoundPlayerManagerAbstract.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class MMX_SoundOutput;
class SE_SoundDataIteratorInterface;

class MMX_SoundPlayer : public SE_SoundPlayerIntrf
{
public:
    // The rate, sample size and channels every player plays at.
    static constexpr unsigned long kRate = 22050;
    // Length of the fades at both ends of a scrubbing grain, and their slope per frame.
    static constexpr unsigned long kFadeFrames = 400;
    static constexpr float kFadeSlope = 0.0025f;
    // A grain plays at least this long after a restart before a new position cuts it short.
    static constexpr unsigned long kMinimumGrain = 4410;

    // Repeats one grain of the iterator from the scrub sample, with fades at both ends.
    class LoopFiller
    {
    public:
        LoopFiller(SE_SoundDataIteratorInterface* iterator, unsigned long grainEnd);
        // Always delivers `frames` frames (silence where the iterator has none) until the grain ends; then 0.
        unsigned long FillBuffer(short* buffer, unsigned long frames);
        // Ends the grain soon: 400 frames from now, or 4410 frames after its restart, never after its end.
        void Abort();
        // Back to the grain's start.
        void Restart(unsigned long grainEnd);

        unsigned long GetEnd() const { return m_end; }
        unsigned long GetPosition() const { return m_position; }
        bool IsAborting() const { return m_aborting; }

    private:
        SE_SoundDataIteratorInterface* m_iterator;
        unsigned long m_end;
        unsigned long m_position = 0;
        unsigned long m_sinceRestart = 0;
        bool m_aborting = false;
    };

    // A player owning the iterator, begun at 22050 Hz, 16 bits, 2 channels. Throws QT_Exception when no
    // output can be opened.
    static MMX_SoundPlayer* CreateSoundPlayer(SE_SoundDataIteratorInterface* iterator);
    ~MMX_SoundPlayer() override;

    void Play();
    void Stop();
    bool IsPlaying();
    // Ignored while playing or scrubbing.
    void Seek(float seconds);
    // Seconds; -1 when not playing.
    float GetCurrentPlayTime();
    void StartScrubbing(float startSeconds, float grainSeconds);
    void DoScrubbing(float seconds);
    void StopScrubbing();
    void StartFrameMode();
    void StopFrameMode();
    // Plays one frame's worth of samples, seeking unless frame follows the previous one; 0 when nothing came.
    int DoFrameMode(int frame, float framesPerSecond);

    // Fills up to frames frames for the output: from the scrub loop while scrubbing, else from the iterator.
    void FillNextPlayerBuffer(short* buffer, unsigned long& frames);
    SE_SoundDataIteratorInterface* GetIterator() const { return m_iterator.get(); }
    bool IsScrubbing();
    unsigned long GetScrubSample() const { return m_scrubSample; }

    // The manager's number for this player, so that a late end report never meets a player made since.
    void SetSerial(std::uint64_t serial) { m_serial = serial; }
    std::uint64_t GetSerial() const { return m_serial; }

protected:
    explicit MMX_SoundPlayer(SE_SoundDataIteratorInterface* iterator);

    virtual void Init_impl() = 0;
    virtual void Play_impl() = 0;
    virtual void Stop_impl() = 0;
    virtual bool IsPlaying_impl() = 0;
    virtual unsigned long long GetCurrentSample_impl() = 0;
    virtual void StartFrameMode_impl() = 0;
    virtual void StopFrameMode_impl() = 0;
    virtual int DoFrameMode_impl(int frame, short const* samples, unsigned long count) = 0;

    // Tells the manager that playing ended by itself.
    void NotifSoundStopped(std::uint64_t serial);

private:
    void FillNextPlayerBufferForScrubbing(short* buffer, unsigned long frames);

    std::unique_ptr<SE_SoundDataIteratorInterface> m_iterator;
    float m_startTime = 0.0f;
    std::unique_ptr<LoopFiller> m_scrubLoop;
    unsigned long m_scrubSample = 0;
    unsigned long m_grainLength = 0;
    PL_Mutex m_mutex;
    std::vector<short> m_frameBuffer;
    long long m_lastFrame = 0;
    bool m_scrubChanged = false;
    std::uint64_t m_serial = 0;
};

class MMX_SoundPlayerStream : public MMX_SoundPlayer
{
public:
    static constexpr unsigned long kBufferFrames = 8192;

    MMX_SoundPlayerStream(SE_SoundDataIteratorInterface* iterator, std::unique_ptr<MMX_SoundOutput> output);
    ~MMX_SoundPlayerStream() override;

protected:
    void Init_impl() override;
    void Play_impl() override;
    void Stop_impl() override;
    bool IsPlaying_impl() override;
    unsigned long long GetCurrentSample_impl() override;
    void StartFrameMode_impl() override;
    void StopFrameMode_impl() override;
    int DoFrameMode_impl(int frame, short const* samples, unsigned long count) override;

private:
    enum State
    {
        eIdle = 0,
        ePlaying = 1,
        eStopping = 2
    };
    struct Slot
    {
        std::vector<short> frames;
        unsigned long count = 0;
        bool queued = false;
        bool last = false;
    };

    // Holding m_lock.
    bool FillAndPlaySoundBuffer(int slot);
    void StreamingThread();
    void BufferDone(int slot);
    static unsigned long long Now();

    std::unique_ptr<MMX_SoundOutput> m_output;
    std::mutex m_lock;
    std::condition_variable m_condition;
    Slot m_slots[2];
    bool m_frameMode = false;
    unsigned long long m_startNanoseconds = 0;
    unsigned long long m_framesPlayed = 0;
    long long m_lastQueuedFrame = -1;
    State m_state = eIdle;
    std::thread m_thread;
};
