#include "MMX_SoundPlayer.h"

#include "MMX_MutexLocker.h"
#include "MMX_SoundOutput.h"
#include "MMX_SoundPlayerManager.h"
#include "SE_SoundDataIteratorInterface.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>

namespace
{

// Grains are at most this long, in seconds.
constexpr float kLongestGrain = 3.0f;

void Scale(short* frame, double level)
{
    for (int channel = 0; channel < 2; ++channel)
        frame[channel] = static_cast<short>(static_cast<double>(frame[channel]) * level);
}

} // namespace

MMX_SoundPlayer::LoopFiller::LoopFiller(SE_SoundDataIteratorInterface* iterator, unsigned long grainEnd)
    : m_iterator(iterator), m_end(grainEnd)
{
}

unsigned long MMX_SoundPlayer::LoopFiller::FillBuffer(short* buffer, unsigned long frames)
{
    if (m_position >= m_end)
        return 0;
    unsigned long const n = std::min(m_end - m_position, frames);
    unsigned long got = n;
    if (!m_iterator->FillNextBuffer(buffer, got))
        got = 0;
    std::memset(buffer + 2 * got, 0, (n - got) * 2 * sizeof(short));
    double const slope = static_cast<double>(kFadeSlope);
    if (m_position < kFadeFrames)
    {
        unsigned long const fade = std::min(kFadeFrames - m_position, n);
        for (unsigned long i = 0; i < fade; ++i)
            Scale(buffer + 2 * i, std::clamp(static_cast<double>(m_position + i) * slope, 0.0, 1.0));
    }
    else if (m_position + kFadeFrames >= m_end)
    {
        for (unsigned long i = 0; i < n; ++i)
        {
            double const into = static_cast<double>(m_position) - static_cast<double>(m_end) +
                                static_cast<double>(kFadeFrames) + static_cast<double>(i);
            Scale(buffer + 2 * i, std::clamp(1.0 - slope * into, 0.0, 1.0));
        }
    }
    m_position += n;
    m_sinceRestart += n;
    return n;
}

void MMX_SoundPlayer::LoopFiller::Abort()
{
    if (m_aborting)
        return;
    unsigned long const end = m_sinceRestart > kMinimumGrain ? m_position + kFadeFrames
                                                             : m_position + (kMinimumGrain - m_sinceRestart);
    m_end = std::min(m_end, end);
    m_aborting = true;
}

void MMX_SoundPlayer::LoopFiller::Restart(unsigned long grainEnd)
{
    m_position = 0;
    m_end = grainEnd;
    if (m_aborting)
    {
        m_sinceRestart = 0;
        m_aborting = false;
    }
}

MMX_SoundPlayer* MMX_SoundPlayer::CreateSoundPlayer(SE_SoundDataIteratorInterface* iterator)
{
    std::unique_ptr<SE_SoundDataIteratorInterface> owned(iterator);
    owned->Begin(kRate, 16, 2);
    std::unique_ptr<MMX_SoundOutput> output = MMX_SoundOutput::Open();
    std::unique_ptr<MMX_SoundPlayer> player =
        std::make_unique<MMX_SoundPlayerStream>(owned.release(), std::move(output));
    player->Init_impl();
    return player.release();
}

MMX_SoundPlayer::MMX_SoundPlayer(SE_SoundDataIteratorInterface* iterator) : m_iterator(iterator) {}

MMX_SoundPlayer::~MMX_SoundPlayer() = default;

bool MMX_SoundPlayer::IsScrubbing()
{
    MMX_MutexLocker lock(m_mutex);
    return m_scrubLoop != nullptr;
}

void MMX_SoundPlayer::Play()
{
    if (!IsScrubbing())
        Play_impl();
}

void MMX_SoundPlayer::Stop()
{
    if (!IsScrubbing())
        Stop_impl();
}

bool MMX_SoundPlayer::IsPlaying()
{
    return !IsScrubbing() && IsPlaying_impl();
}

void MMX_SoundPlayer::Seek(float seconds)
{
    if (IsPlaying_impl() || IsScrubbing())
        return;
    MMX_MutexLocker lock(m_mutex);
    m_iterator->Seek(seconds);
    m_startTime = seconds;
}

float MMX_SoundPlayer::GetCurrentPlayTime()
{
    if (!IsPlaying_impl())
        return -1.0f;
    float const rate = static_cast<float>(m_iterator->GetSampleRate());
    {
        MMX_MutexLocker lock(m_mutex);
        if (m_scrubLoop)
            return static_cast<float>(m_scrubSample) / rate;
    }
    return m_startTime + static_cast<float>(GetCurrentSample_impl()) / rate;
}

void MMX_SoundPlayer::StartScrubbing(float startSeconds, float grainSeconds)
{
    if (IsPlaying_impl())
        return;
    {
        MMX_MutexLocker lock(m_mutex);
        if (m_scrubLoop)
            return;
        float const rate = static_cast<float>(m_iterator->GetSampleRate());
        m_grainLength = static_cast<unsigned long>(std::min(grainSeconds, kLongestGrain) * rate);
        m_scrubSample = std::min(static_cast<unsigned long>(std::max(startSeconds, 0.0f) * rate),
                                 m_iterator->GetSampleCount());
        m_scrubLoop = std::make_unique<LoopFiller>(m_iterator.get(), m_grainLength);
        m_iterator->Seek(m_scrubSample);
        m_scrubChanged = false;
    }
    Play_impl();
}

void MMX_SoundPlayer::DoScrubbing(float seconds)
{
    MMX_MutexLocker lock(m_mutex);
    float const rate = static_cast<float>(m_iterator->GetSampleRate());
    unsigned long const sample =
        std::min(static_cast<unsigned long>(std::max(seconds, 0.0f) * rate), m_iterator->GetSampleCount());
    if (m_scrubLoop && sample != m_scrubSample)
    {
        m_scrubSample = sample;
        m_scrubChanged = true;
    }
}

void MMX_SoundPlayer::StopScrubbing()
{
    Stop_impl();
    MMX_MutexLocker lock(m_mutex);
    m_scrubLoop.reset();
}

void MMX_SoundPlayer::StartFrameMode()
{
    m_lastFrame = std::numeric_limits<std::int32_t>::min();
    StartFrameMode_impl();
}

void MMX_SoundPlayer::StopFrameMode()
{
    StopFrameMode_impl();
}

int MMX_SoundPlayer::DoFrameMode(int frame, float framesPerSecond)
{
    unsigned long delivered = 0;
    {
        MMX_MutexLocker lock(m_mutex);
        float const rate = static_cast<float>(m_iterator->GetSampleRate());
        if (frame != m_lastFrame + 1)
        {
            float const at = static_cast<float>(frame) / framesPerSecond * rate;
            m_iterator->Seek(at > 0.0f ? static_cast<unsigned long>(at) : 0UL);
        }
        m_lastFrame = frame;
        float const length = 1.0f / framesPerSecond * rate;
        unsigned long const n = length > 0.0f ? static_cast<unsigned long>(length) : 0;
        if (m_frameBuffer.size() < 2 * n)
            m_frameBuffer.resize(2 * n);
        delivered = n;
        if (n == 0 || !m_iterator->FillNextBuffer(m_frameBuffer.data(), delivered))
            delivered = 0;
    }
    if (delivered == 0)
        return 0;
    return DoFrameMode_impl(frame, m_frameBuffer.data(), delivered);
}

void MMX_SoundPlayer::FillNextPlayerBuffer(short* buffer, unsigned long& frames)
{
    MMX_MutexLocker lock(m_mutex);
    if (m_scrubLoop)
    {
        FillNextPlayerBufferForScrubbing(buffer, frames);
        return;
    }
    if (!m_iterator->FillNextBuffer(buffer, frames))
        frames = 0;
}

void MMX_SoundPlayer::FillNextPlayerBufferForScrubbing(short* buffer, unsigned long frames)
{
    if (m_scrubChanged)
    {
        m_scrubLoop->Abort();
        m_scrubChanged = false;
    }
    unsigned long done = 0;
    while (done < frames)
    {
        unsigned long const got = m_scrubLoop->FillBuffer(buffer + 2 * done, frames - done);
        done += got;
        if (done < frames)
        {
            // The grain ended: the next one starts at the scrub sample.
            m_iterator->Seek(m_scrubSample);
            m_scrubLoop->Restart(m_grainLength);
            if (m_grainLength == 0)
            {
                std::memset(buffer + 2 * done, 0, (frames - done) * 2 * sizeof(short));
                break;
            }
        }
    }
}

void MMX_SoundPlayer::NotifSoundStopped(std::uint64_t serial)
{
    MMX_SoundPlayerManager::NotifPlayerEnded(serial);
}

MMX_SoundPlayerStream::MMX_SoundPlayerStream(SE_SoundDataIteratorInterface* iterator,
                                             std::unique_ptr<MMX_SoundOutput> output)
    : MMX_SoundPlayer(iterator), m_output(std::move(output))
{
}

MMX_SoundPlayerStream::~MMX_SoundPlayerStream()
{
    Stop_impl();
    if (m_thread.joinable())
        m_thread.join();
    m_output->Silence();
    m_output->SetDoneCallback(nullptr);
}

void MMX_SoundPlayerStream::Init_impl()
{
    for (Slot& slot : m_slots)
        slot.frames.assign(2 * kBufferFrames, 0);
    m_output->SetDoneCallback([this](int slot) { BufferDone(slot); });
}

unsigned long long MMX_SoundPlayerStream::Now()
{
    return static_cast<unsigned long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                               std::chrono::steady_clock::now().time_since_epoch())
                                               .count());
}

bool MMX_SoundPlayerStream::FillAndPlaySoundBuffer(int index)
{
    Slot& slot = m_slots[index];
    unsigned long frames = kBufferFrames;
    FillNextPlayerBuffer(slot.frames.data(), frames);
    if (frames == 0)
    {
        slot.count = 0;
        slot.last = true;
        return false;
    }
    slot.count = frames;
    slot.queued = true;
    slot.last = frames < kBufferFrames;
    m_output->Queue(index, slot.frames.data(), frames);
    return true;
}

void MMX_SoundPlayerStream::Play_impl()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_state != eIdle)
        return;
    if (m_thread.joinable())
    {
        // The thread of the last run has set the state idle and has nothing left to do but end.
        lock.unlock();
        m_thread.join();
        lock.lock();
        if (m_state != eIdle)
            return;
    }
    m_framesPlayed = 0;
    m_startNanoseconds = Now();
    for (Slot& slot : m_slots)
        slot.queued = slot.last = false;
    if (!FillAndPlaySoundBuffer(0))
        return;
    if (!m_slots[0].last)
        FillAndPlaySoundBuffer(1);
    m_state = ePlaying;
    m_thread = std::thread([this] { StreamingThread(); });
}

void MMX_SoundPlayerStream::StreamingThread()
{
    std::unique_lock<std::mutex> lock(m_lock);
    int current = 0;
    while (m_state == ePlaying)
    {
        Slot& slot = m_slots[current];
        if (slot.queued)
        {
            m_condition.wait(lock);
            continue;
        }
        // The output has finished this slot.
        m_framesPlayed += slot.count;
        m_startNanoseconds = Now();
        if (slot.last)
            break;
        if (!FillAndPlaySoundBuffer(current) && !m_slots[1 - current].queued)
            break;
        current = 1 - current;
    }
    m_state = eIdle;
    std::uint64_t const serial = GetSerial();
    m_condition.notify_all();
    lock.unlock();
    // The player may be deleted from here on: only the serial is used.
    NotifSoundStopped(serial);
}

void MMX_SoundPlayerStream::BufferDone(int index)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_slots[index].queued = false;
    if (!m_frameMode)
        m_condition.notify_all();
}

void MMX_SoundPlayerStream::Stop_impl()
{
    std::unique_lock<std::mutex> lock(m_lock);
    if (m_state == eIdle)
        return;
    m_state = eStopping;
    m_condition.notify_all();
    lock.unlock();
    m_output->Silence();
    lock.lock();
    m_condition.wait(lock, [this] { return m_state == eIdle; });
}

bool MMX_SoundPlayerStream::IsPlaying_impl()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_state == ePlaying;
}

unsigned long long MMX_SoundPlayerStream::GetCurrentSample_impl()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != ePlaying)
        return 0;
    // 22050 frames per second of monotonic time.
    return m_framesPlayed + (Now() - m_startNanoseconds) * 2205ULL / 100000000ULL;
}

void MMX_SoundPlayerStream::StartFrameMode_impl()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_state != eIdle)
        return;
    m_frameMode = true;
    m_lastQueuedFrame = -1;
    for (Slot& slot : m_slots)
        slot.queued = slot.last = false;
}

void MMX_SoundPlayerStream::StopFrameMode_impl()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frameMode)
        return;
    m_output->Silence();
    m_frameMode = false;
}

int MMX_SoundPlayerStream::DoFrameMode_impl(int frame, short const* samples, unsigned long count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_frameMode)
        return 0;
    int index = !m_slots[0].queued ? 0 : !m_slots[1].queued ? 1 : -1;
    if (index < 0 || frame != m_lastQueuedFrame + 1)
    {
        m_output->Silence();
        m_slots[0].queued = m_slots[1].queued = false;
        index = 0;
    }
    m_lastQueuedFrame = frame;
    unsigned long const n = std::min(count, kBufferFrames);
    if (n == 0)
        return 0;
    Slot& slot = m_slots[index];
    std::copy(samples, samples + 2 * n, slot.frames.begin());
    slot.count = n;
    slot.queued = true;
    m_output->Queue(index, slot.frames.data(), n);
    return static_cast<int>(n);
}
