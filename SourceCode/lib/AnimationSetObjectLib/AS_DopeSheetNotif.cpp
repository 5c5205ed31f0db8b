#include "AS_DopeSheetNotif.h"

#include "AS_CellIteratorObservable.h"
#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"

void AS_DopeSheetObservable::NotifyDopeSheet(AS_DopeSheetObserverInterface* sender, int kind,
                                             CDopeSheetObj& scene)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eScene;
    data.m_scene = &scene;
    if (kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
    {
        data.m_kind = AS_DopeSheetUpdateData::eCurrentSceneAboutToChange;
        UpdateAllObserver(sender, data);
    }
    data.m_kind = kind;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyLevel(AS_DopeSheetObserverInterface* sender, int kind,
                                         CDopeSheetObj& scene, AS_DopeSheetLevelObj* level)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eLevel;
    data.m_kind = kind;
    data.m_scene = &scene;
    data.m_level = level;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyLevelList(AS_DopeSheetObserverInterface* sender, int kind,
                                             CDopeSheetObj& scene,
                                             std::vector<DopeSheetLevelId> const& levels,
                                             std::vector<AS_CommonLevelId> const& commons)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eLevel;
    data.m_kind = kind;
    data.m_scene = &scene;
    data.m_levelIds = levels;
    data.m_commonLevelIds = commons;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyDrawingLevel(AS_DopeSheetObserverInterface* sender, int kind,
                                                AS_DrawingKey const& key, CDopeSheetObj& scene,
                                                AS_DopeSheetLevelObj* level, AS_DopeSheetDrawingObj* drawing)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eDrawing;
    data.m_kind = kind;
    data.m_scene = &scene;
    data.m_level = level;
    data.m_drawing = drawing;
    data.m_drawingKey = key;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyTiming(AS_DopeSheetObserverInterface* sender, int kind,
                                          AS_CellIterator const& iterator)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eTimingCategory;
    data.m_kind = kind;
    data.m_scene = iterator.GetDopeSheet();
    data.m_cellIterator = iterator;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyCompositionOrder(AS_DopeSheetObserverInterface* sender, int kind,
                                                    CDopeSheetObj& scene)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eCompositionOrderCategory;
    data.m_kind = kind;
    data.m_scene = &scene;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyAnimSettings(AS_DopeSheetObserverInterface* sender)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::eAnimationSettings;
    UpdateAllObserver(sender, data);
}

void AS_DopeSheetObservable::NotifyPreferences(AS_DopeSheetObserverInterface* sender)
{
    AS_DopeSheetUpdateData data;
    data.m_category = AS_DopeSheetUpdateData::ePreferences;
    UpdateAllObserver(sender, data);
}

AS_DopeSheetNotifProxy::AS_DopeSheetNotifProxy(CAnimationSetObj* project) : m_project(project)
{
    // The current cell repairs its selection before any view hears of a level change.
    AddObserver(&AS_GlobalCellIteratorObservable);
}

AS_DopeSheetNotifProxy::~AS_DopeSheetNotifProxy()
{
    RemoveObserver(&AS_GlobalCellIteratorObservable);
}

void AS_DopeSheetNotifProxy::UpdateAllObserver(AS_DopeSheetObserverInterface* sender,
                                               AS_DopeSheetUpdateData const& data)
{
    switch (data.m_category)
    {
    case AS_DopeSheetUpdateData::eLevel:
    case AS_DopeSheetUpdateData::eDrawing:
    case AS_DopeSheetUpdateData::eTimingCategory:
    case AS_DopeSheetUpdateData::eCompositionOrderCategory:
    case AS_DopeSheetUpdateData::eScenePlanning:
    case AS_DopeSheetUpdateData::eEffects:
    {
        CDopeSheetObj* scene =
            data.m_scene ? data.m_scene : (m_project ? m_project->GetCurrentDopeSheet() : nullptr);
        if (scene)
            scene->InvalidateFrameRange();
        break;
    }
    default:
        break;
    }
    AS_DopeSheetObservable::UpdateAllObserver(sender, data);
}

AS_DopeSheetNotifProxy* AS_DopeSheetNotifProxy::GetInstance()
{
    return CAnimationSetObj::s_pAS ? CAnimationSetObj::s_pAS->GetDopeSheetNotifProxy() : nullptr;
}
