#include "ZVS_TimelinePanel.h"

#include "GUT_ActionTarget.h"
#include "GUT_CmdUI.h"
#include "MainApplication.h"
#include "SP_ScenePlanningToolManager.h"
#include "TL_ApplicationInterface.h"
#include "TL_TimelineCommandHandlerQT.h"
#include "TL_VelmarTimeline.h"
#include "WUI_DocumentInterface.h"
#include "WUI_PanelTable.h"
#include "ZVS_Window.h"

namespace
{
// The shell's side of what the timeline asks of the application.
class TimelineApplication : public TL_ApplicationInterface
{
public:
    PL_FileSpec ExportTemporaryMovie(unsigned fileType, UT_String const& extension) override
    {
        MainApplication* const application = MainApplication::Instance();
        return application != nullptr
                   ? application->ExportWithQuickTime(static_cast<int>(fileType), extension.ToQString())
                   : PL_FileSpec();
    }
};
} // namespace

void ZVS_AddTimelineRow(WUI_PanelTable& table)
{
    static TimelineApplication application;
    TL_ApplicationInterface::Install(&application);
    using Row = WUI_PanelTable::Row;
    table.Add(
        Row(ZVS_Window::kTimeLineWindow, "TimeLineWindow", QT_TRANSLATE_NOOP("MainApplication", "Timeline"))
            .WithCreate(
                [](Row const&, WUI_PanelTable::Context const&) -> QWidget*
                {
                    // The timeline's actions reach it through its command handler, which goes with it.
                    auto* const timeline = new TL_VelmarTimeline(nullptr);
                    auto* const handler = new TL_TimelineCommandHandlerQT();
                    handler->setParent(timeline);
                    handler->SetTimeline(timeline);
                    return timeline;
                })
            .WithAttach(
                [](QWidget* panel, WUI_DocumentInterface* document)
                {
                    auto* const timeline = qobject_cast<TL_VelmarTimeline*>(panel);
                    if (timeline == nullptr)
                        return;
                    timeline->ConnectToDataSet(document ? document->GetAnimationSet() : nullptr,
                                               document ? document->GetSPOSettingMgr() : nullptr);
                    // The scene-planning tools select and delete through the timeline's handler.
                    GUT_ActionTarget tools(std::string("ScenePlanningToolManager"));
                    auto* const manager = GUT_ActionTargetList::ResolveTarget(tools)
                                              ? dynamic_cast<SP_ScenePlanningToolManager*>(tools.m_target)
                                              : nullptr;
                    auto* const handler = timeline->findChild<TL_TimelineCommandHandlerQT*>();
                    timeline->GetLayerList().SetSPToolManager(document ? manager : nullptr);
                    if (manager != nullptr)
                        manager->SetTimelineCommandHandler(document ? handler : nullptr);
                }));
}

namespace
{
TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}
} // namespace

void ZVS_TimelinePlaybackChanged(MainApplication const& application, bool started)
{
    TL_VelmarTimeline* const timeline = Timeline(application);
    if (timeline == nullptr)
        return;
    if (started)
        timeline->OnPlayForward();
    else
        timeline->OnStopPlayback();
}

void MainApplication::OnGlobalNextLevel()
{
    if (TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr)
        timeline->GetLayerList().NextLevel();
}

void MainApplication::OnGlobalPrevLevel()
{
    if (TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr)
        timeline->GetLayerList().PreviousLevel();
}

void MainApplication::OnSelectSkeletonBoneGroup()
{
    if (TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr)
        timeline->GetLayerList().SelectSkeletonBoneGroup();
}

// The level commands are shown disabled where they would select nothing new: no timeline, no other row,
// no skeleton above the current row.
void MainApplication::OnUpdateGlobalNextLevel(GUT_CmdUI* cmdUI)
{
    TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr;
    if (cmdUI)
        cmdUI->SetEnabled(timeline && timeline->GetLayerList().CanSelectNextLevel());
}

void MainApplication::OnUpdateGlobalPrevLevel(GUT_CmdUI* cmdUI)
{
    TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr;
    if (cmdUI)
        cmdUI->SetEnabled(timeline && timeline->GetLayerList().CanSelectPreviousLevel());
}

void MainApplication::OnUpdateSelectSkeletonBoneGroup(GUT_CmdUI* cmdUI)
{
    TL_VelmarTimeline* const timeline = m_workingDoc ? Timeline(*this) : nullptr;
    if (cmdUI)
        cmdUI->SetEnabled(timeline && timeline->GetLayerList().SkeletonBoneGroupIndex() >= 0);
}
