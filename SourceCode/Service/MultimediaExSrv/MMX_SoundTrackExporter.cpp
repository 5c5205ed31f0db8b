#include "MMX_SoundTrackExporter.h"

#include "AS_CellIterator.h"
#include "AS_SceneExportIterator.h"
#include "AS_SoundLevel.h"

#include <algorithm>

namespace
{
bool TouchesRange(int s, int e, int top, int bottom)
{
    return (top <= s && s < bottom) || (top < e && e <= bottom) || (s < top && e > bottom);
}
} // namespace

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
        if (TouchesRange(s, e, top, bottom))
        {
            clip.offset += offset;
            track.push_back(clip);
        }
    }
}

void MMX_SoundTrackExporter::DoExport(std::vector<AS_CellIterator> const& scenes, AS_SoundCol& track)
{
    track.clear();
    try
    {
        int start = 0;
        for (AS_CellIterator const& scene : scenes)
        {
            int const top = scene.GetTopFrame();
            BuildSoundTrackForOneScene(scene, start - top, track);
            start += scene.GetBottomFrame() - top + 1;
        }
    }
    catch (...)
    {
        track.clear();
        throw;
    }
}

void MMX_SoundTrackExporter::DoExport(AS_SceneExportIterator const& exported, AS_SoundCol& track)
{
    track.clear();
    // Each scene is gathered as soon as the walk gives it: the walk may lend the scene's iterator an order it
    // prepares anew for the next scene.
    AS_SceneExportIterator walk(exported);
    AS_CellIterator scene;
    try
    {
        int start = 0;
        while (walk.GetNextIterator(scene))
        {
            int const top = scene.GetTopFrame();
            BuildSoundTrackForOneScene(scene, start - top, track);
            start += scene.GetBottomFrame() - top + 1;
        }
    }
    catch (...)
    {
        track.clear();
        throw;
    }
}

void MMX_SoundTrackExporter::BuildSoundTrackForOneScene(AS_CellIterator const& scene, int offset,
                                                        AS_SoundCol& track)
{
    int const top = scene.GetTopFrame();
    int const bottom = scene.GetBottomFrame();
    // Every visible level of the scene, whatever the export selected; the scene's own iterator keeps its
    // place.
    AS_CellIterator walk(scene);
    walk.BeginVisibleFullIteration(true);
    AS_SoundCol col;
    AS_SoundUtil::AS_CollectSound(walk, true, true, col, 0);
    for (AS_SoundColElem elem : col)
    {
        if (!TouchesRange(elem.m_offset + elem.m_startFrame, elem.m_offset + elem.m_stopFrame, top, bottom))
            continue;
        elem.m_offset += offset;
        track.push_back(elem);
    }
}

MMX_SoundClips MMX_ToSoundClips(AS_SoundCol const& col)
{
    MMX_SoundClips clips;
    clips.reserve(col.size());
    for (AS_SoundColElem const& elem : col)
    {
        MMX_SoundClip clip;
        clip.offset = elem.m_offset;
        clip.skipped = elem.m_skip;
        clip.startFrame = elem.m_startFrame;
        clip.endFrame = elem.m_stopFrame;
        clip.buffer = elem.m_buffer;
        clips.push_back(clip);
    }
    return clips;
}
