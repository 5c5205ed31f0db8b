#pragma once
// Gathers the sound clips of every scene of an export into one track, each shifted to where its scene lies in
// the exported timeline.

#include "MMX_SoundClip.h"

class MMX_SoundTrackExporter
{
public:
    // One exported scene: its frame range (both ends included) and its clips.
    struct Scene
    {
        int top = 0;
        int bottom = 0;
        MMX_SoundClips clips;
    };

    // Empties the track and fills it with the clips of every scene, scene after scene from track frame 0.
    static void DoExport(std::vector<Scene> const& scenes, MMX_SoundClips& track);
    // Appends the clips of one scene that touch its range [top, bottom], each shifted by offset frames.
    static void BuildSoundTrackForOneScene(Scene const& scene, int offset, MMX_SoundClips& track);
};
