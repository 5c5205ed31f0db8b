#include "MMX_SceneSoundPlayback.h"

#include "AS_CellIterator.h"
#include "AS_SoundLevel.h"
#include "MMX_SoundPlayer.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundTrackExporter.h"

#include <exception>

namespace
{

class PlaybackSound : public AS_ScenePlaybackSound
{
public:
    explicit PlaybackSound(std::unique_ptr<MMX_FrameTrackDataIterator> iterator)
        : m_pending(std::move(iterator))
    {
    }

    bool Start(int frame) override
    {
        if (m_player)
        {
            TriggerFrame(frame);
            return true;
        }
        if (!m_pending)
            return false;
        MMX_FrameTrackDataIterator* const iterator = m_pending.get();
        try
        {
            // The player owns the iterator from the call on, also when it throws.
            m_player.reset(MMX_SoundPlayer::CreateSoundPlayer(m_pending.release()));
        }
        catch (std::exception const&)
        {
            return false;
        }
        m_iterator = iterator;
        m_iterator->TriggerFrame(static_cast<unsigned long>(frame < 0 ? 0 : frame));
        m_player->Play();
        return true;
    }

    void TriggerFrame(int frame) override
    {
        if (m_iterator)
            m_iterator->TriggerFrame(static_cast<unsigned long>(frame < 0 ? 0 : frame));
    }

private:
    std::unique_ptr<MMX_FrameTrackDataIterator> m_pending;
    // The player's own iterator, valid while the player lives.
    MMX_FrameTrackDataIterator* m_iterator = nullptr;
    std::unique_ptr<MMX_SoundPlayer> m_player;
};

class ScrubSound : public AS_SceneScrubSound
{
public:
    explicit ScrubSound(MMX_SoundPlayer* player) : m_player(player) {}
    void StartFrameMode() override { m_player->StartFrameMode(); }
    void DoFrameMode(int frame, float framesPerSecond) override
    {
        m_player->DoFrameMode(frame < 0 ? 0 : frame, framesPerSecond);
    }
    void StopFrameMode() override { m_player->StopFrameMode(); }

private:
    std::unique_ptr<MMX_SoundPlayer> m_player;
};

// The streamed sound of every visible level of the scene, wherever it lies. Unlike an export's, the
// playback's sound is not cut to the frames drawings cover: the frame clock decides what is heard, and a
// scene of sound alone, or sound that runs past the last drawing, must still sound.
MMX_SoundClips SceneClips(AS_CellIterator const& scene)
{
    AS_CellIterator walk(scene);
    walk.BeginVisibleFullIteration(true);
    AS_SoundCol col;
    AS_SoundUtil::AS_CollectSound(walk, true, true, col, 0);
    return MMX_ToSoundClips(col);
}

} // namespace

std::unique_ptr<AS_ScenePlaybackSound> MMX_SceneSoundFactory::PreparePlayback(AS_CellIterator const& scene,
                                                                              int framesPerSecond)
{
    try
    {
        MMX_SoundClips const clips = SceneClips(scene);
        if (clips.empty())
            return nullptr;
        auto iterator = std::make_unique<MMX_FrameTrackDataIterator>(
            MMX_SoundPlayer::kRate, 16, 2, framesPerSecond > 0 ? framesPerSecond : 1);
        iterator->AddBuffers(clips);
        return std::make_unique<PlaybackSound>(std::move(iterator));
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}

std::unique_ptr<AS_SceneScrubSound> MMX_SceneSoundFactory::CreateScrubSound(AS_CellIterator const& scene,
                                                                            int framesPerSecond)
{
    SE_SoundDataIteratorInterface* iterator = nullptr;
    try
    {
        MMX_SoundClips const clips = SceneClips(scene);
        if (clips.empty())
            return nullptr;
        auto track = std::make_unique<MMX_SoundTrackDataIterator>(true, MMX_SoundPlayer::kRate, 16, 2,
                                                                  framesPerSecond > 0 ? framesPerSecond : 1);
        track->AddBuffers(clips);
        iterator = track.release();
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
    try
    {
        // The player owns the iterator from the call on, also when it throws.
        return std::make_unique<ScrubSound>(MMX_SoundPlayer::CreateSoundPlayer(iterator));
    }
    catch (std::exception const&)
    {
        return nullptr;
    }
}
