#include "GR_QueuedCanvasOperationManager.h"

#include "GR_DrawingObj.h"
#include "ZVSAppRenderInterface.h"

#include <QTimer>

#include <algorithm>

std::unique_ptr<GR_QueuedCanvasOperationManager> GR_QueuedCanvasOperationManager::pInstance;

GR_QueuedCanvasOperationManager* GR_QueuedCanvasOperationManager::GetInstance()
{
    if (!pInstance)
        pInstance.reset(new GR_QueuedCanvasOperationManager());
    return pInstance.get();
}

GR_QueuedCanvasOperationManager::GR_QueuedCanvasOperationManager()
{
    GR_DrawingObj::SetBuildQueue(this);
}

GR_QueuedCanvasOperationManager::~GR_QueuedCanvasOperationManager()
{
    GR_DrawingObj::SetBuildQueue(nullptr);
    for (GR_DrawingObj* const drawing : m_queue)
        drawing->SetQueued(false);
}

void GR_QueuedCanvasOperationManager::AddDrawingObjToBeBuild(GR_DrawingObj* drawing)
{
    if (!drawing)
        return;
    drawing->SetQueued(true);
    m_queue.push_back(drawing);
}

void GR_QueuedCanvasOperationManager::RemoveDrawingObj(GR_DrawingObj* drawing)
{
    m_queue.erase(std::remove(m_queue.begin(), m_queue.end(), drawing), m_queue.end());
}

void GR_QueuedCanvasOperationManager::PostProcessing()
{
    if (!m_queue.empty())
        QTimer::singleShot(0, this, &GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations);
}

void GR_QueuedCanvasOperationManager::OnProcessQueuedCanvasOperations()
{
    if (m_queue.empty())
        return;
    GR_DrawingObj* const drawing = m_queue.front();
    m_queue.pop_front();
    drawing->SetQueued(false);
    drawing->SetBuildNow(true);
    // Without a refresh the released drawing stays drawn empty until something else redraws the views.
    if (ZVSAppRenderInterface* const application = ZVSAppRenderInterface::_instance)
        application->RefreshAllViewsFromRenderer();
    emit RefreshAllViewsRequested();
}
