#include "MMX_SoundTrackExporter.h"

#include <algorithm>

int MMX_LastFrame(MMX_SoundClips const& clips)
{
    int last = 0;
    for (MMX_SoundClip const& clip : clips)
        last = std::max(last, clip.TrackEnd());
    return last;
}

void MMX_SoundTrackExporter::DoExport(std::vector<Scene> const& scenes, MMX_SoundClips& track)
{
    track.clear();
    try
    {
        int start = 0;
        for (Scene const& scene : scenes)
        {
            BuildSoundTrackForOneScene(scene, start - scene.top, track);
            start += scene.bottom - scene.top + 1;
        }
    }
    catch (...)
    {
        track.clear();
        throw;
    }
}

void MMX_SoundTrackExporter::BuildSoundTrackForOneScene(Scene const& scene, int offset, MMX_SoundClips& track)
{
    int const top = scene.top;
    int const bottom = scene.bottom;
    for (MMX_SoundClip clip : scene.clips)
    {
        int const s = clip.TrackStart();
        int const e = clip.TrackEnd();
        if ((top <= s && s < bottom) || (top < e && e <= bottom) || (s < top && e > bottom))
        {
            clip.offset += offset;
            track.push_back(clip);
        }
    }
}
