#include "SPO_SettingsMgr.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"

SPO_Settings::SPO_Settings(CAnimationSetObj* project, AS_DopeSheetId const& sceneId)
    : m_project(project), m_sceneId(sceneId)
{
}

bool SPO_Settings::SceneRange(int& first, int& last) const
{
    CDopeSheetObj* scene = m_project ? m_project->GetCurrentDopeSheet() : nullptr;
    AS_SPCompositionOrder* order = scene ? scene->GetSPCompositionOrder() : nullptr;
    if (!order)
        return false;
    order->GetFrameRange(first, last);
    return true;
}

int SPO_Settings::GetPlaybackStartFrame() const
{
    int first = m_playbackStartFrame;
    int last = m_playbackEndFrame;
    if (!m_playbackFreeRange)
        SceneRange(first, last);
    return first;
}

int SPO_Settings::GetPlaybackEndFrame() const
{
    int first = m_playbackStartFrame;
    int last = m_playbackEndFrame;
    if (!m_playbackFreeRange)
        SceneRange(first, last);
    return last;
}

void SPO_Settings::SetPlaybackFreeRange(bool free)
{
    m_playbackFreeRange = free;
    int first = 0;
    int last = 0;
    if (SceneRange(first, last))
    {
        m_playbackStartFrame = first;
        m_playbackEndFrame = last;
    }
}

SPO_SettingsMgr::SPO_SettingsMgr(CAnimationSetObj* project)
    : m_settings(std::make_unique<SPO_Settings>(project, AS_DopeSheetId(-1)))
{
}

SPO_SettingsMgr::~SPO_SettingsMgr() = default;
