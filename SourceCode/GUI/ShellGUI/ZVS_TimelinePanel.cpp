#include "ZVS_TimelinePanel.h"

#include "MainApplication.h"
#include "TL_VelmarTimeline.h"
#include "WUI_DocumentInterface.h"
#include "WUI_PanelTable.h"
#include "ZVS_Window.h"

void ZVS_AddTimelineRow(WUI_PanelTable& table)
{
    using Row = WUI_PanelTable::Row;
    table.Add(
        Row(ZVS_Window::kTimeLineWindow, "TimeLineWindow", QT_TRANSLATE_NOOP("MainApplication", "Timeline"))
            .WithCreate([](Row const&, WUI_PanelTable::Context const&) -> QWidget*
                        { return new TL_VelmarTimeline(nullptr); })
            .WithAttach(
                [](QWidget* panel, WUI_DocumentInterface* document)
                {
                    if (auto* const timeline = qobject_cast<TL_VelmarTimeline*>(panel))
                        timeline->ConnectToDataSet(document ? document->GetAnimationSet() : nullptr,
                                                   document ? document->GetSPOSettingMgr() : nullptr);
                }));
}

namespace
{
TL_VelmarTimeline* Timeline(MainApplication const& application)
{
    return qobject_cast<TL_VelmarTimeline*>(application.GetPanel(ZVS_Window::kTimeLineWindow));
}
} // namespace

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
