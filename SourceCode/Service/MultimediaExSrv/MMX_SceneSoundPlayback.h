#pragma once
// The timeline's scene sound on this library's players: the interactive playback over a frame-track
// iterator the frame clock drives, scrubbing over a streaming sound-track iterator in frame mode.

#include "AS_SceneSoundPlayback.h"

class MMX_SceneSoundFactory : public AS_SceneSoundFactory
{
public:
    std::unique_ptr<AS_ScenePlaybackSound> PreparePlayback(AS_CellIterator const& scene,
                                                           int framesPerSecond) override;
    std::unique_ptr<AS_SceneScrubSound> CreateScrubSound(AS_CellIterator const& scene,
                                                         int framesPerSecond) override;
};
