#include "TL_TimelineSound.h"

#include "AS_CellIterator.h"
#include "AS_SceneSoundPlayback.h"

#include <exception>

TL_TimelineSound::TL_TimelineSound(std::function<AS_CellIterator const*()> current,
                                   std::function<int()> frameRate)
    : m_current(std::move(current)), m_frameRate(std::move(frameRate))
{
}

TL_TimelineSound::~TL_TimelineSound()
{
    Reset();
}

bool TL_TimelineSound::SceneIterator(AS_CellIterator& scene) const
{
    AS_CellIterator const* const current = m_current ? m_current() : nullptr;
    if (current == nullptr || current->GetDopeSheet() == nullptr)
        return false;
    scene = *current;
    scene.BeginVisibleFullIteration(true);
    return true;
}

int TL_TimelineSound::FrameRate() const
{
    int const rate = m_frameRate ? m_frameRate() : 0;
    return rate > 0 ? rate : 1;
}

void TL_TimelineSound::OnPlayForward()
{
    if (!m_playbackOn || AS_SceneSoundFactory::m_impl == nullptr)
        return;
    // A playback restarted without a stop between starts from scratch.
    m_playback.reset();
    m_started = false;
    m_pending = false;
    AS_CellIterator scene;
    if (!SceneIterator(scene))
        return;
    try
    {
        m_playback = AS_SceneSoundFactory::m_impl->PreparePlayback(scene, FrameRate());
    }
    catch (std::exception const&)
    {
        m_playback.reset();
    }
    m_pending = m_playback != nullptr;
}

void TL_TimelineSound::OnStopPlayback()
{
    m_playback.reset();
    m_pending = false;
    m_started = false;
}

void TL_TimelineSound::FrameChange(int frame)
{
    if (m_pending)
    {
        m_pending = false;
        m_started = m_playback->Start(frame);
        if (!m_started)
            m_playback.reset();
    }
    else if (m_started)
    {
        m_playback->TriggerFrame(frame);
    }
    else if (m_scrub != nullptr && m_scrubbing)
    {
        m_scrub->DoFrameMode(frame, static_cast<float>(FrameRate()));
    }
    else if (m_resumeScrubbing)
    {
        m_resumeScrubbing = false;
        StartDragCurrentFrame();
    }
}

void TL_TimelineSound::StartDragCurrentFrame()
{
    if (!m_playbackOn || !m_scrubbingOn)
        return;
    UpdateScrubPlayer();
    if (m_scrub == nullptr)
        return;
    m_scrubbing = true;
    m_scrub->StartFrameMode();
    AS_CellIterator const* const current = m_current ? m_current() : nullptr;
    if (current != nullptr)
        m_scrub->DoFrameMode(current->GetCurrentFrame(), static_cast<float>(FrameRate()));
}

void TL_TimelineSound::StopDragCurrentFrame()
{
    m_scrubbing = false;
    m_resumeScrubbing = false;
    if (m_scrub != nullptr)
        m_scrub->StopFrameMode();
}

void TL_TimelineSound::UpdateScrubPlayer()
{
    if (m_scrub != nullptr || !m_playbackOn || !m_scrubbingOn || AS_SceneSoundFactory::m_impl == nullptr)
        return;
    AS_CellIterator scene;
    if (!SceneIterator(scene))
        return;
    try
    {
        m_scrub = AS_SceneSoundFactory::m_impl->CreateScrubSound(scene, FrameRate());
    }
    catch (std::exception const&)
    {
        m_scrub.reset();
    }
}

void TL_TimelineSound::InvalidateScrubPlayer(bool rebuild)
{
    // A drag under way sounds again with a fresh player from its next frame on.
    m_resumeScrubbing = rebuild && m_scrubbing;
    if (m_scrub != nullptr && m_scrubbing)
        m_scrub->StopFrameMode();
    m_scrub.reset();
    m_scrubbing = false;
}

void TL_TimelineSound::SoundMayHaveChanged()
{
    InvalidateScrubPlayer(true);
    OnStopPlayback();
}

void TL_TimelineSound::Reset()
{
    OnStopPlayback();
    if (m_scrub != nullptr && m_scrubbing)
        m_scrub->StopFrameMode();
    m_scrub.reset();
    m_scrubbing = false;
    m_resumeScrubbing = false;
}
