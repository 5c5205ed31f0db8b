#include "SP_SelectionManager.h"

#include "CAnimationSetObj.h"
#include "CDopeSheetObj.h"

#include <algorithm>

SP_SelectionMgrObservable SP_GlobalSelectionMgrObservable;

SP_SelectionManager::~SP_SelectionManager()
{
    Disconnect();
}

void SP_SelectionManager::Initialize(CAnimationSetObj* project)
{
    m_project = project;
    InitializeForDopesheet(project ? project->GetCurrentDopeSheet() : nullptr);
}

void SP_SelectionManager::InitializeForDopesheet(CDopeSheetObj* scene)
{
    if (m_cellIterator)
        m_cellIterator->RemoveObserver(this);
    m_compositionOrder = scene ? scene->GetSPCompositionOrder() : nullptr;
    m_cellIterator = &AS_GlobalCellIteratorObservable;
    m_cellIterator->AddObserver(this);
    m_cellIterator->SetEmptySelection();
}

void SP_SelectionManager::Disconnect()
{
    if (m_cellIterator)
        m_cellIterator->RemoveObserver(this);
    m_project = nullptr;
    m_compositionOrder = nullptr;
    m_cellIterator = nullptr;
}

void SP_SelectionManager::OnUpdateDopeSheetObj(AS_DopeSheetUpdateData const& data)
{
    if (data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneAboutToChange || m_enableCount < 1 ||
        !m_cellIterator)
        return;
    AS_DopeSheetLevelObj* selected = m_cellIterator->GetCurrentLevelPtr();
    if (data.m_category == AS_DopeSheetUpdateData::eScenePlanning &&
        data.m_kind == AS_DopeSheetUpdateData::eSplinePointDeleted)
    {
        if (selected && selected == data.m_level)
            m_cellIterator->SetSelection(selected);
    }
    else if (data.m_category == AS_DopeSheetUpdateData::eLevel &&
             data.m_kind == AS_DopeSheetUpdateData::eLevelsRemoved)
    {
        if (selected && std::find(data.m_levelIds.begin(), data.m_levelIds.end(), selected->GetLevelId()) !=
                            data.m_levelIds.end())
            m_cellIterator->SetEmptySelection();
    }
    else if (data.m_category == AS_DopeSheetUpdateData::eScene &&
             data.m_kind == AS_DopeSheetUpdateData::eCurrentSceneChanged)
        m_cellIterator->SetEmptySelection();
}
