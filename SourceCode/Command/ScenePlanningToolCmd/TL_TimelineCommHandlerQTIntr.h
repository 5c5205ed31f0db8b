#pragma once
// What the scene-planning tool manager asks of the timeline: selecting, deselecting and deleting what the
// timeline shows. The timeline implements it and hands it to the manager.

class GUT_CmdUI;

class TL_TimelineCommHandlerQTIntr
{
public:
    virtual ~TL_TimelineCommHandlerQTIntr() = default;
    virtual void OnSelectAll() = 0;
    virtual void OnDeselectAll() = 0;
    virtual void OnUpdateDeselectAll(GUT_CmdUI* ui) = 0;
    virtual void OnDelete() = 0;
    virtual bool IsDeletePossible() = 0;
};
