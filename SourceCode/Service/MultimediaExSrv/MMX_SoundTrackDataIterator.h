#pragma once
// Mix the clips of a sound track into one stream of PCM frames. The sound-track iterator plays the track
// from a position (sound editor and timeline playback, movie and Flash export); the frame-track iterator
// follows the frames a frame clock announces one by one, and is shared with a player's streaming thread.

#include "MMX_SoundClip.h"
#include "PL_Mutex.h"
#include "SE_SoundDataIteratorInterface.h"

#include <map>
#include <set>
#include <vector>

class MMX_SoundBufferDataIterator;

// What both iterators share: the clips, one clip iterator per clip keyed by its track start, the clips being
// mixed, and the work buffer one clip is read into before it is mixed.
class MMX_TrackIteratorBase : public SE_SoundDataIteratorInterface
{
public:
    ~MMX_TrackIteratorBase() override;

    // rate × last frame / frame rate.
    unsigned long GetSampleCount() const override;

    // Silence: 128 in every byte for 8-bit frames, 0 for 16-bit ones.
    static void ClearSoundBuffer(void* buffer, unsigned long frames, int bits, int channels);
    // Adds the clip's samples into the mix, clamped to the sample range.
    static void MixSoundBuffer(void* mix, void const* clip, unsigned long frames, int bits, int channels);

protected:
    MMX_TrackIteratorBase(unsigned long sampleRate, int bitsPerSample, int channels, int frameRate);
    // Deletes the clip iterators, then makes one per clip, begun with the track's format.
    void BuildClipIterators(unsigned long sampleRate, int bitsPerSample, int channels);
    void GrowWorkBuffer(unsigned long frames);
    unsigned long FrameBytes() const { return static_cast<unsigned long>(m_bitsPerSample / 8 * m_channels); }
    static unsigned long ClipFrames(MMX_SoundBufferDataIterator const& clip);
    // Reads up to frames of every active clip and mixes them into buffer at frame `at`; clips that deliver
    // nothing leave the active set. The most frames any clip delivered.
    unsigned long MixActive(unsigned char* buffer, unsigned long at, unsigned long frames);

    MMX_SoundClips m_clips;
    std::multimap<int, MMX_SoundBufferDataIterator*> m_iterators;
    std::set<MMX_SoundBufferDataIterator*> m_active;
    int m_frameRate;
    int m_lastFrame = 0;
    long long m_lastTriggered = -1;
    std::vector<unsigned char> m_work;
};

class MMX_SoundTrackDataIterator : public MMX_TrackIteratorBase
{
public:
    // continuous: every delivered buffer answers true, also pure silence; without it a silent buffer answers
    // false so that an export can skip silent frames.
    MMX_SoundTrackDataIterator(bool continuous, unsigned long sampleRate, int bitsPerSample, int channels,
                               int frameRate);

    // Appends the clips; the last and the stop frame become the clips' last frame.
    void AddBuffers(MMX_SoundClips const& clips);
    void SetStopFrame(int frame) { m_stopFrame = frame; }
    void SeekToFrame(int frame);
    // The next frame at or after the current one on which a clip starts.
    bool GetNextInterrestingFrame(int& frame) const;
    int GetCurrentFrame() const { return m_currentFrame; }

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void Seek(unsigned long sample) override;
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    using SE_SoundDataIteratorInterface::Seek;

private:
    // Starts the clips that play across frame f, at their offset for the current position.
    void Activate(int frame);

    bool m_continuous;
    int m_currentFrame = 0;
    int m_stopFrame = 0;
};

class MMX_FrameTrackDataIterator : public MMX_TrackIteratorBase
{
public:
    MMX_FrameTrackDataIterator(unsigned long sampleRate, int bitsPerSample, int channels, int frameRate);

    void AddBuffers(MMX_SoundClips const& clips);
    // The frame clock has reached frame.
    void TriggerFrame(unsigned long frame);

    void Begin(unsigned long sampleRate, int bitsPerSample, int channels) override;
    void Seek(unsigned long sample) override;
    // Always fills the whole request, with silence where no clip plays: the frame clock ends playback.
    bool FillNextBuffer(void* buffer, unsigned long& count) override;
    using SE_SoundDataIteratorInterface::Seek;

private:
    PL_Mutex m_mutex;
};
