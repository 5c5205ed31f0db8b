#pragma once
// The sound of a scene while the timeline plays it: the interactive playback's track, which follows the
// frames the playback shows, and the scrubbing track, which plays one frame's worth of sound at a time while
// the user drags the current frame. Both mix the sound of the scene's visible levels. The multimedia
// services, which lie above the scene model, register the maker at start-up; without it the timeline is
// silent.

#include <memory>

class AS_CellIterator;

class AS_ScenePlaybackSound
{
public:
    AS_ScenePlaybackSound() = default;
    AS_ScenePlaybackSound(AS_ScenePlaybackSound const&) = delete;
    AS_ScenePlaybackSound& operator=(AS_ScenePlaybackSound const&) = delete;
    virtual ~AS_ScenePlaybackSound();

    // Opens the output and plays from frame; false when no output opens.
    virtual bool Start(int frame) = 0;
    // The playback has reached frame: the sound jumps there unless it follows the previous frame.
    virtual void TriggerFrame(int frame) = 0;
};

class AS_SceneScrubSound
{
public:
    AS_SceneScrubSound() = default;
    AS_SceneScrubSound(AS_SceneScrubSound const&) = delete;
    AS_SceneScrubSound& operator=(AS_SceneScrubSound const&) = delete;
    virtual ~AS_SceneScrubSound();

    virtual void StartFrameMode() = 0;
    // One frame's worth of sound at frame.
    virtual void DoFrameMode(int frame, float framesPerSecond) = 0;
    virtual void StopFrameMode() = 0;
};

class AS_SceneSoundFactory
{
public:
    AS_SceneSoundFactory() = default;
    AS_SceneSoundFactory(AS_SceneSoundFactory const&) = delete;
    AS_SceneSoundFactory& operator=(AS_SceneSoundFactory const&) = delete;
    virtual ~AS_SceneSoundFactory();

    // The sound of the iterator's scene, ready to start; nothing is opened yet. Null when the scene has no
    // sound or it cannot be gathered.
    virtual std::unique_ptr<AS_ScenePlaybackSound> PreparePlayback(AS_CellIterator const& scene,
                                                                   int framesPerSecond) = 0;
    // A player of the same sound for scrubbing, its output open; null when there is no sound or no output.
    virtual std::unique_ptr<AS_SceneScrubSound> CreateScrubSound(AS_CellIterator const& scene,
                                                                 int framesPerSecond) = 0;

    static AS_SceneSoundFactory* m_impl;
};
