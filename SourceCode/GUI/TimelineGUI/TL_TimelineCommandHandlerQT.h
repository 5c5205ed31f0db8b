#pragma once
// The receiver of the timeline's menu, tool-bar and shortcut actions: the named command target "TimeLine".
// Each action slot forwards to the timeline's layer list, its tracks view or the window; its update slot
// (On<Name> becomes OnUpdate<Name>) sets the action's enabled state, check and text from the layer list, the
// global cell iterator or the project. It keeps nothing but the timeline it drives. The scene-planning tool
// manager reaches its select, deselect and delete commands through TL_TimelineCommHandlerQTIntr.

#include "TL_Menu.h"
#include "TL_TimelineCommHandlerQTIntr.h"

class CDopeSheetObj;
class GUT_CmdUI;
class TL_VelmarTimeline;

class TL_TimelineCommandHandlerQT : public TL_CommandHandlerQT, public TL_TimelineCommHandlerQTIntr
{
    Q_OBJECT
public:
    TL_TimelineCommandHandlerQT();
    ~TL_TimelineCommandHandlerQT() override;

    // Not owned.
    void SetTimeline(TL_VelmarTimeline* timeline) { m_timeline = timeline; }
    TL_VelmarTimeline* GetTimeline() const { return m_timeline; }
    void SetDopeSheet(CDopeSheetObj*) {}

    bool IsDeletePossible() override;

public slots:
    void OnSelectAll() override;
    void OnDeselectAll() override;
    void OnUpdateDeselectAll(GUT_CmdUI* ui) override;
    void OnDelete() override;
    void OnUpdateDelete(GUT_CmdUI* ui);

    void OnSelectChildren();
    void OnUpdateSelectChildren(GUT_CmdUI* ui);
    void OnSelectChilds();
    void OnUpdateSelectChilds(GUT_CmdUI* ui);
    void OnSelectParent();
    void OnUpdateSelectParent(GUT_CmdUI* ui);
    void OnSelectChild();
    void OnUpdateSelectChild(GUT_CmdUI* ui);
    void OnSelectNextChild();
    void OnUpdateSelectNextChild(GUT_CmdUI* ui);
    void OnSelectPreviousChild();
    void OnUpdateSelectPreviousChild(GUT_CmdUI* ui);
    void OnCenterSelectedLevel();
    void OnUpdateCenterSelectedLevel(GUT_CmdUI* ui);
    void OnCollapseExpand();
    void OnUpdateCollapseExpand(GUT_CmdUI* ui);

    void OnShowSoundWaveforms();
    void OnUpdateShowSoundWaveforms(GUT_CmdUI* ui);

    void OnPlaybackRangeFree();
    void OnUpdatePlaybackRangeFree(GUT_CmdUI* ui);
    void OnPlaybackRangeAutomaticFit();
    void OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* ui);

private:
    TL_VelmarTimeline* m_timeline = nullptr;
};
