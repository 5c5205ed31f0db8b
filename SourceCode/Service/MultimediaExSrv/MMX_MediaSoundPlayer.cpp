#include "MMX_MediaSoundPlayer.h"

#include "AS_MediaLinkLevelObj.h"
#include "CDopeSheetObj.h"
#include "MMX_SoundPlayer.h"
#include "MMX_SoundTrackDataIterator.h"
#include "MMX_SoundTrackExporter.h"

bool MMX_MediaLinkSequenceFinder::GetMediaSequenceUnder(AS_CellIterator const& it,
                                                        MMX_MediaSequence& sequence)
{
    auto const* level = dynamic_cast<AS_MediaLinkLevelObj const*>(it.GetCurrentLevelPtr());
    if (!level)
        return false;
    AS_MediaSequence const* under = level->GetMediaSequenceUnderSeq(it.GetCurrentFrame(), 1);
    AS_MediaObj* media = under ? under->GetMedia() : nullptr;
    CDopeSheetObj* scene = media ? media->GetDopeSheet() : nullptr;
    if (!scene || under->GetStopFrame() <= under->GetStartFrame())
        return false;
    sequence.scene = scene;
    sequence.order = scene->GetSPCompositionOrder();
    sequence.startFrame = static_cast<int>(under->GetStartFrame());
    sequence.endFrame = static_cast<int>(under->GetStopFrame());
    return true;
}

MMX_MediaSoundPlayer::MMX_MediaSoundPlayer(AS_CellIterator const& it) : MMX_MediaSoundPlayer(it, nullptr)
{
    m_finder = &m_mediaLinks;
}

MMX_MediaSoundPlayer::MMX_MediaSoundPlayer(AS_CellIterator const& it, MMX_MediaSequenceFinder* finder)
    : m_it(it), m_finder(finder)
{
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { OnTimeout(); });
}

MMX_MediaSoundPlayer::~MMX_MediaSoundPlayer()
{
    m_timer.stop();
    if (m_player)
        m_player->Stop();
}

void MMX_MediaSoundPlayer::PlayMedia(int framesPerSecond)
{
    if (m_player || !m_finder || framesPerSecond <= 0)
        return;
    try
    {
        MMX_MediaSequence sequence;
        if (!m_finder->GetMediaSequenceUnder(m_it, sequence) || !sequence.scene)
            return;
        AS_CellIterator media(sequence.scene, sequence.order);
        media.BeginVisibleFullIteration(true);
        m_clips.clear();
        AS_SoundUtil::AS_CollectSound(media, false, true, m_clips, 0);
        if (m_clips.empty())
            return;
        int const start = m_it.GetTopFrame();
        int const end = m_it.IsOneCellSelection() ? sequence.endFrame : m_it.GetBottomFrame();
        auto track = std::make_unique<MMX_SoundTrackDataIterator>(true, 44100, 16, 2, framesPerSecond);
        track->AddBuffers(MMX_ToSoundClips(m_clips));
        std::unique_ptr<MMX_SoundPlayer> player(MMX_SoundPlayer::CreateSoundPlayer(track.release()));
        float const fps = static_cast<float>(framesPerSecond);
        m_stopTime = static_cast<float>(end - sequence.startFrame) / fps;
        player->Seek(static_cast<float>(start - sequence.startFrame) / fps);
        player->Play();
        m_player = std::move(player);
        m_timer.start(kTimerInterval);
    }
    catch (...)
    {
        // No output or no sound: the selection stays silent.
        m_player.reset();
    }
}

void MMX_MediaSoundPlayer::OnTimeout()
{
    if (!m_player)
        return;
    float const now = m_player->GetCurrentPlayTime();
    if (now >= 0.0f && now < m_stopTime)
        return;
    StopMedia();
}

void MMX_MediaSoundPlayer::StopMedia()
{
    m_timer.stop();
    if (!m_player)
        return;
    m_player->Stop();
    m_player.reset();
}
