#include "TL_TimelineCommandHandlerQT.h"

#include "AS_CellIteratorObservable.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetLevelObj.h"
#include "GUT_CmdUI.h"
#include "TL_TimelineRuler.h"
#include "TL_TimelineViews.h"
#include "TL_VelmarTimeline.h"

#include <vector>

namespace
{
// The composition-order index of the global current level, -1 when there is none.
int CurrentLevelIndex()
{
    AS_DopeSheetLevelObj const* level = AS_GlobalCellIteratorObservable.GetCurrentLevelPtr();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    return level != nullptr && order != nullptr ? order->GetIdxFromLevelId(level->GetLevelId()) : -1;
}

// The immediate children of a node, the root (-1) standing for the top-level nodes.
std::vector<int> ImmediateChildren(AS_CompositionOrder const& order, int parent)
{
    std::vector<int> children;
    for (int n = 0;; ++n)
    {
        int const child = order.GetChildIndex(parent, n, true);
        if (child < 0)
            break;
        children.push_back(child);
    }
    return children;
}

// Where the current level stands among its siblings: its position, and how many there are; -1 without one.
int SiblingPosition(int& count)
{
    count = 0;
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    if (current < 0 || order == nullptr)
        return -1;
    std::vector<int> const siblings = ImmediateChildren(*order, order->GetParentIdx(current));
    count = static_cast<int>(siblings.size());
    for (int i = 0; i < count; ++i)
        if (siblings[static_cast<std::size_t>(i)] == current)
            return i;
    return -1;
}
} // namespace

TL_TimelineCommandHandlerQT::TL_TimelineCommandHandlerQT() = default;
TL_TimelineCommandHandlerQT::~TL_TimelineCommandHandlerQT() = default;

// --- selection ---

void TL_TimelineCommandHandlerQT::OnSelectAll()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectAll();
}

void TL_TimelineCommandHandlerQT::OnDeselectAll()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().DeselectAll();
}

void TL_TimelineCommandHandlerQT::OnUpdateDeselectAll(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr &&
                   m_timeline->GetLayerList().GetInternalSelection().GetNumberOfLayers() > 0);
}

bool TL_TimelineCommandHandlerQT::IsDeletePossible()
{
    // Deleting cells from the timeline is not there yet: nothing may offer it.
    return false;
}

void TL_TimelineCommandHandlerQT::OnDelete() {}

void TL_TimelineCommandHandlerQT::OnUpdateDelete(GUT_CmdUI* ui)
{
    ui->SetEnabled(IsDeletePossible());
}

void TL_TimelineCommandHandlerQT::OnSelectChildren()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectChildren();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChildren(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsSelectChildrenPossible());
}

void TL_TimelineCommandHandlerQT::OnSelectChilds()
{
    if (m_timeline == nullptr)
        return;
    TL_VelmarLayerList& list = m_timeline->GetLayerList();
    TL_Selection selection = list.GetInternalSelection();
    list.AddChildsToSelection(selection);
    list.SetInternalSelection(selection);
    list.NotifySelectionListeners();
    list.NotifyListeners(0);
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChilds(GUT_CmdUI* ui)
{
    // One layer followed by a deeper one in the internal order: the list's own test for selecting children.
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsSelectChildrenPossible());
}

void TL_TimelineCommandHandlerQT::OnSelectParent()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectParent();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectParent(GUT_CmdUI* ui)
{
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    ui->SetEnabled(current >= 0 && order != nullptr && order->GetParentIdx(current) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectChild(GUT_CmdUI* ui)
{
    int const current = CurrentLevelIndex();
    AS_CompositionOrder const* order = AS_GlobalCellIteratorObservable.GetCompOrder();
    ui->SetEnabled(current >= 0 && order != nullptr && order->GetChildIndex(current, 0, true) >= 0);
}

void TL_TimelineCommandHandlerQT::OnSelectNextChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectNextChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectNextChild(GUT_CmdUI* ui)
{
    int count = 0;
    int const position = SiblingPosition(count);
    ui->SetEnabled(position >= 0 && position + 1 < count);
}

void TL_TimelineCommandHandlerQT::OnSelectPreviousChild()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().SelectPreviousChild();
}

void TL_TimelineCommandHandlerQT::OnUpdateSelectPreviousChild(GUT_CmdUI* ui)
{
    int count = 0;
    ui->SetEnabled(SiblingPosition(count) > 0);
}

void TL_TimelineCommandHandlerQT::OnCenterSelectedLevel()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().CenterOnSelectedLevel();
}

void TL_TimelineCommandHandlerQT::OnUpdateCenterSelectedLevel(GUT_CmdUI* ui)
{
    ui->SetEnabled(AS_GlobalCellIteratorObservable.GetCurrentLevelPtr() != nullptr);
}

void TL_TimelineCommandHandlerQT::OnCollapseExpand()
{
    if (m_timeline != nullptr)
        m_timeline->GetLayerList().CollapseExpand();
}

void TL_TimelineCommandHandlerQT::OnUpdateCollapseExpand(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr && m_timeline->GetLayerList().IsCollapseExpandPossible());
}

// --- display ---

void TL_TimelineCommandHandlerQT::OnShowSoundWaveforms()
{
    if (m_timeline == nullptr)
        return;
    TL_SimpleMenuItem& item = m_timeline->GetLayerList().GetShowSoundWaveformsItem();
    item.SetChecked(!item.IsChecked());
    m_timeline->UpdateViews();
}

void TL_TimelineCommandHandlerQT::OnUpdateShowSoundWaveforms(GUT_CmdUI* ui)
{
    bool const shown = m_timeline != nullptr && m_timeline->GetLayerList().MustDrawSoundWaveforms();
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(shown, false);
    QString const what = tr("Sou&nd Waveforms");
    ui->SetText(UT_String((shown ? tr("Hide %1") : tr("Show %1")).arg(what)));
}

// --- playback range ---

void TL_TimelineCommandHandlerQT::OnPlaybackRangeFree()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().GetRuler().SetPlaybackRangeFree(true);
    m_timeline->UpdateViews();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeFree(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(m_timeline != nullptr && m_timeline->GetTracksView().GetRuler().IsPlaybackRangeFree(), true);
}

void TL_TimelineCommandHandlerQT::OnPlaybackRangeAutomaticFit()
{
    if (m_timeline == nullptr)
        return;
    m_timeline->GetTracksView().GetRuler().SetPlaybackRangeFree(false);
    m_timeline->UpdateViews();
}

void TL_TimelineCommandHandlerQT::OnUpdatePlaybackRangeAutomaticFit(GUT_CmdUI* ui)
{
    ui->SetEnabled(m_timeline != nullptr);
    ui->SetCheck(m_timeline != nullptr && !m_timeline->GetTracksView().GetRuler().IsPlaybackRangeFree(),
                 true);
}
