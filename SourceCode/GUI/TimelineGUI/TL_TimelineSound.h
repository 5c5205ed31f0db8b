#pragma once
// The sound of the timeline window: the scene's sound while the interactive playback runs, and one frame of
// it at a time while the user drags the current frame. Two switches, both on at first, let the user silence
// the playback or only the scrubbing; scrubbing sounds only while playback sound is on. The players come
// from the scene sound factory the multimedia services register; without it, or without sound in the scene,
// the timeline is silent.

#include <functional>
#include <memory>

class AS_CellIterator;
class AS_ScenePlaybackSound;
class AS_SceneScrubSound;

class TL_TimelineSound
{
public:
    // current gives the program's current cell while a project is open, null otherwise; frameRate the open
    // project's frames per second.
    TL_TimelineSound(std::function<AS_CellIterator const*()> current, std::function<int()> frameRate);
    TL_TimelineSound(TL_TimelineSound const&) = delete;
    TL_TimelineSound& operator=(TL_TimelineSound const&) = delete;
    ~TL_TimelineSound();

    void OnSoundPlayback() { m_playbackOn = !m_playbackOn; }
    void OnSoundScrubbing() { m_scrubbingOn = !m_scrubbingOn; }
    bool GetSoundPlayback() const { return m_playbackOn; }
    bool GetSoundScrubbing() const { return m_scrubbingOn; }

    // The interactive playback starts: the scene's sound is gathered, to start at the next frame change.
    void OnPlayForward();
    // The interactive playback stopped: its player goes.
    void OnStopPlayback();
    // Drives the playback or the scrub player at frame, the program's current frame.
    void FrameChange(int frame);
    void StartDragCurrentFrame();
    void StopDragCurrentFrame();
    void UpdateScrubPlayer();
    // The scene's sound may have changed: the scrub player goes. With rebuild, the next drag builds a new
    // one; it is never built here, since the notice may come while the sound it would play is being freed.
    void InvalidateScrubPlayer(bool rebuild);
    // The scene's sound may have changed or be going: the scrub player goes as above, and so does the
    // playback's, the rest of that playback staying silent rather than playing freed sound.
    void SoundMayHaveChanged();
    // Both players go: the project whose sound they play is closing.
    void Reset();

    bool IsPlaybackPending() const { return m_pending; }
    bool IsScrubbing() const { return m_scrubbing; }
    bool HasPlaybackPlayer() const { return m_started; }
    bool HasScrubPlayer() const { return m_scrub != nullptr; }

private:
    // A copy of the current cell selecting every visible level over all frames; false without a project.
    bool SceneIterator(AS_CellIterator& scene) const;
    int FrameRate() const;

    std::function<AS_CellIterator const*()> m_current;
    std::function<int()> m_frameRate;
    bool m_playbackOn = true;
    bool m_scrubbingOn = true;
    bool m_pending = false;
    bool m_started = false;
    bool m_scrubbing = false;
    // The scrub player went during a drag: the drag's next frame builds a new one.
    bool m_resumeScrubbing = false;
    std::unique_ptr<AS_ScenePlaybackSound> m_playback;
    std::unique_ptr<AS_SceneScrubSound> m_scrub;
};
