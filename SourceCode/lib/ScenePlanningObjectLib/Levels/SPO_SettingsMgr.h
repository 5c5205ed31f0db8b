#pragma once
// The display options of the scene-planning views and the playback range, held in memory for one project,
// with the list of views told when one of them changes.

#include "AS_DopeSheetId.h"
#include "OB_Observable.h"

#include <memory>

class CAnimationSetObj;

class SPO_SettingsUpdateData
{
public:
    // What changed; the timeline sends the three playback kinds, which the scene views ignore.
    enum Kind : int
    {
        ePlaybackStartFrame = 6,
        ePlaybackEndFrame = 7,
        ePlaybackFreeRange = 8
    };

    explicit SPO_SettingsUpdateData(int kind = 0) : m_kind(kind) {}
    int m_kind;
};

class SPO_SettingsObserverInterface
{
public:
    virtual ~SPO_SettingsObserverInterface() = default;
    virtual void OnUpdateSPSettings(SPO_SettingsUpdateData const& data) = 0;
};

// The playback range: the current scene's frames, or a free range kept here.
class SPO_Settings
{
public:
    SPO_Settings(CAnimationSetObj* project, AS_DopeSheetId const& sceneId);

    int GetPlaybackStartFrame() const;
    int GetPlaybackEndFrame() const;
    void SetPlaybackStartFrame(int frame) { m_playbackStartFrame = frame; }
    void SetPlaybackEndFrame(int frame) { m_playbackEndFrame = frame; }
    bool IsPlaybackFreeRange() const { return m_playbackFreeRange; }
    // A range made free starts from the scene's current range.
    void SetPlaybackFreeRange(bool free);

private:
    bool SceneRange(int& first, int& last) const;

    CAnimationSetObj* m_project;
    AS_DopeSheetId m_sceneId;
    int m_playbackStartFrame = 0;
    int m_playbackEndFrame = 0;
    bool m_playbackFreeRange = false;
};

class SPO_SettingsMgr : public OB_Observable<SPO_SettingsObserverInterface, SPO_SettingsUpdateData const,
                                             &SPO_SettingsObserverInterface::OnUpdateSPSettings>
{
public:
    explicit SPO_SettingsMgr(CAnimationSetObj* project);
    ~SPO_SettingsMgr() override;

    bool DisplayAllPegs() const { return m_displayAllPegs; }
    void SetDisplayAllPegs(bool v) { m_displayAllPegs = v; }
    bool DisplayPegGhosts() const { return m_displayPegGhosts; }
    void SetDisplayPegGhosts(bool v) { m_displayPegGhosts = v; }
    bool DisplayPegTicks() const { return m_displayPegTicks; }
    void SetDisplayPegTicks(bool v) { m_displayPegTicks = v; }
    bool ShowElementArms() const { return m_showElementArms; }
    void SetShowElementArms(bool v) { m_showElementArms = v; }
    bool DisplayPivotPath() const { return m_displayPivotPath; }
    void SetDisplayPivotPath(bool v) { m_displayPivotPath = v; }
    bool DisableAllEffects() const { return m_disableAllEffects; }
    void SetDisableAllEffects(bool v) { m_disableAllEffects = v; }
    bool IsPegOnlyMode() const { return m_pegOnlyMode; }
    void SetPegOnlyMode(bool v) { m_pegOnlyMode = v; }

    int GetPlaybackStartFrame() const { return m_settings->GetPlaybackStartFrame(); }
    int GetPlaybackEndFrame() const { return m_settings->GetPlaybackEndFrame(); }
    void SetPlaybackStartFrame(int frame) { m_settings->SetPlaybackStartFrame(frame); }
    void SetPlaybackEndFrame(int frame) { m_settings->SetPlaybackEndFrame(frame); }
    bool IsPlaybackFreeRange() const { return m_settings->IsPlaybackFreeRange(); }
    void SetPlaybackFreeRange(bool free) { m_settings->SetPlaybackFreeRange(free); }

private:
    bool m_displayAllPegs = false;
    bool m_displayPegGhosts = false;
    bool m_displayPegTicks = true;
    bool m_showElementArms = false;
    bool m_displayPivotPath = false;
    // Kept with the settings; nothing reads them yet.
    bool m_reservedFlag = false;
    int m_reservedValue = 0;
    bool m_reservedFlag2 = false;
    bool m_disableAllEffects = false;
    bool m_pegOnlyMode = false;
    std::unique_ptr<SPO_Settings> m_settings;
};
