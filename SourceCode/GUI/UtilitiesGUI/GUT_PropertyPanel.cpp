#include "GUT_PropertyPanel.h"

#include "CAnimationSetObj.h"
#include "WUI_DocumentInterface.h"

#include <QShowEvent>

GUT_PropertyPanel::GUT_PropertyPanel(QWidget* parent, char const* name) : GUT_BasePanelDlg(parent, name)
{
    AS_GlobalCellIteratorObservable.AddObserver(this);
}

GUT_PropertyPanel::~GUT_PropertyPanel()
{
    Observe(m_doc, false);
    AS_GlobalCellIteratorObservable.RemoveObserver(this);
}

void GUT_PropertyPanel::Observe(WUI_DocumentInterface* doc, bool on)
{
    if (!doc)
        return;
    CAnimationSetObj* project = doc->GetAnimationSet();
    AS_DopeSheetNotifProxy* proxy = project ? project->GetDopeSheetNotifProxy() : nullptr;
    if (!proxy)
        return;
    if (on)
        proxy->AddObserver(this);
    else
        proxy->RemoveObserver(this);
}

void GUT_PropertyPanel::Initialize(WUI_DocumentInterface* doc)
{
    Observe(m_doc, false);
    m_doc = doc;
    SetWorkingDoc(doc);
    Observe(doc, true);
}

void GUT_PropertyPanel::showEvent(QShowEvent* event)
{
    Refresh();
    GUT_BasePanelDlg::showEvent(event);
}

void GUT_PropertyPanel::UpdateForCurrentSelection()
{
    AS_CellIteratorObserverData notification(AS_CellIteratorObserverData::eSelectionChanged);
    notification.m_value = -1;
    OnUpdateCellIterator(notification);
}

void GUT_PropertyPanel::OnUpdateCellIterator(AS_CellIteratorObserverData const& notification)
{
    if (!isVisible())
        return;
    switch (notification.m_state)
    {
    case AS_CellIteratorObserverData::ePositionMoved:
    case AS_CellIteratorObserverData::eSelectionChanged:
    case AS_CellIteratorObserverData::eSceneChanged:
    case AS_CellIteratorObserverData::ePlaybackStopped:
        Refresh();
        break;
    case AS_CellIteratorObserverData::ePlaybackFrame:
    case AS_CellIteratorObserverData::ePlaybackJump:
        RefreshForFrameChange();
        break;
    default:
        break;
    }
}

void GUT_PropertyPanel::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& notification)
{
    if (!isVisible() || notification.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange)
        return;
    switch (notification.m_category)
    {
    case AS_DopeSheetUpdateData::eScene:
        if (notification.m_kind == AS_DopeSheetUpdateData::eSceneAdded ||
            notification.m_kind == AS_DopeSheetUpdateData::eSceneDeleted ||
            notification.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
            UpdateForCurrentSelection();
        break;
    case AS_DopeSheetUpdateData::eLevel:
        if (notification.m_kind == AS_DopeSheetUpdateData::eLevelRemoved ||
            notification.m_kind == AS_DopeSheetUpdateData::eLevelsAdded ||
            notification.m_kind == AS_DopeSheetUpdateData::eLevelsCreated)
            UpdateForCurrentSelection();
        else if (notification.m_kind == AS_DopeSheetUpdateData::eLevelName && notification.m_level &&
                 notification.m_level == AS_GlobalCellIteratorObservable.GetCurrentLevelPtr())
            Refresh();
        break;
    case AS_DopeSheetUpdateData::eDrawing:
    case AS_DopeSheetUpdateData::eTimingCategory:
    case AS_DopeSheetUpdateData::ePreferences:
    case AS_DopeSheetUpdateData::eEffects:
        Refresh();
        break;
    case AS_DopeSheetUpdateData::eScenePlanning:
        if (notification.m_kind == AS_DopeSheetUpdateData::eSplinePointDeleted)
            UpdateForCurrentSelection();
        else
            Refresh();
        break;
    default:
        // Composition order, animation settings and anything newer do not concern the panels.
        break;
    }
}
