#pragma once
// One sound clip of a scene's sound track, as the scene model collects them: the clip's buffer placed on the
// frames offset + start frame up to offset + end frame (exclusive) of the track.

#include <vector>

class SE_SoundBufferIntrf;

struct MMX_SoundClip
{
    int offset = 0;
    // Frames skipped at the clip's start.
    int skipped = 0;
    int startFrame = 0;
    int endFrame = 0;
    SE_SoundBufferIntrf* buffer = nullptr;

    int TrackStart() const { return offset + startFrame; }
    int TrackEnd() const { return offset + endFrame; }
};

using MMX_SoundClips = std::vector<MMX_SoundClip>;

// The largest track end; 0 for no clips.
int MMX_LastFrame(MMX_SoundClips const& clips);
