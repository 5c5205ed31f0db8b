#pragma once
// Gathers the sound clips of every scene of an export into one track, each shifted to where its scene lies in
// the exported timeline.

#include "MMX_SoundClip.h"

#include <vector>

class AS_CellIterator;
class AS_SceneExportIterator;
class AS_SoundCol;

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

    // The scene walk of an export: each cell iterator is one exported scene whose top and bottom frames
    // bound its range. The column is emptied and filled with every scene's sound, one after the other.
    static void DoExport(std::vector<AS_CellIterator> const& scenes, AS_SoundCol& track);
    // The same over the scenes an export request walks (a copy of it is walked; the caller's keeps its
    // place).
    static void DoExport(AS_SceneExportIterator const& exported, AS_SoundCol& track);
    // Appends the sound of one scene (every visible level's streamed sound) that touches its exported range,
    // each clip shifted by offset frames.
    static void BuildSoundTrackForOneScene(AS_CellIterator const& scene, int offset, AS_SoundCol& track);
};

// The scene model's collected sound as the mixers take it.
MMX_SoundClips MMX_ToSoundClips(AS_SoundCol const& col);
