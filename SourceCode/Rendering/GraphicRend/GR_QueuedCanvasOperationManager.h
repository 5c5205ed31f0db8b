#pragma once
// Spreads expensive canvas-object builds (deformed drawings) over successive redraws. A renderer that finds
// a drawing whose build is missing queues it and draws nothing for it; after each view redraw, when the queue
// is not empty, the view posts the processing (PostProcessing, a zero-delay single-shot timer), which
// releases the first queued drawing for building (its build-now flag) and asks for all views to be refreshed.
// One drawing is released per processing, never during a redraw. GUI thread only.

#include "GR_DrawingObj.h"

#include <QObject>

#include <deque>
#include <memory>

class GR_QueuedCanvasOperationManager : public QObject, public GR_DrawingBuildQueue
{
    Q_OBJECT

public:
    // The single manager, made on first use and deleted at exit.
    static GR_QueuedCanvasOperationManager* GetInstance();
    ~GR_QueuedCanvasOperationManager() override;

    // Marks the drawing queued and appends it (not owned).
    void AddDrawingObjToBeBuild(GR_DrawingObj* drawing);
    // Forgets a drawing that goes away while queued.
    void RemoveDrawingObj(GR_DrawingObj* drawing);
    // A queued drawing's destructor: the same.
    void QueuedDrawingGone(GR_DrawingObj* drawing) override { RemoveDrawingObj(drawing); }
    std::size_t GetQueueLength() const { return m_queue.size(); }
    bool IsEmpty() const { return m_queue.empty(); }
    // Posts one processing with a zero-delay single-shot timer when the queue is not empty; what a view calls
    // after each redraw.
    void PostProcessing();

signals:
    // The application refreshes every view: the renderers then build the released drawing.
    void RefreshAllViewsRequested();

public slots:
    // Releases the first queued drawing for building and asks for a refresh; nothing with an empty queue.
    void OnProcessQueuedCanvasOperations();

private:
    GR_QueuedCanvasOperationManager();

    std::deque<GR_DrawingObj*> m_queue;
    static std::unique_ptr<GR_QueuedCanvasOperationManager> pInstance;
};
