#pragma once
// Base of the stored drawings (vector, bitmap and page drawings). Every drawing carries the stamp of its last
// change, taken from one process-wide counter, so that caches built from a drawing (deformed geometry, canvas
// records) can tell whether the drawing changed since; and a modified flag for saving.

#include "CPersistentObjBase.h"
#include "GR_Box2d.h"
#include "UT_ShareBase.h"

#include <cstdint>

class GR_BezierPath2d;

// The process-wide counter of drawing changes.
class GR_DrawingObjModif
{
public:
    // The last stamp handed out; 0 before the first.
    static std::uint64_t m_globalVal;

    // Increments the counter (its low 32-bit word carrying into the high word) and answers the new value.
    static std::uint64_t GetNewStamp();
};

class GR_DrawingObj;

// The renderer's build queue, which holds the drawings waiting in it by their address: a drawing that goes
// while it waits there (its project closed, its level deleted) tells the queue, which would otherwise build
// it after it is gone.
class GR_DrawingBuildQueue
{
public:
    virtual ~GR_DrawingBuildQueue() = default;
    virtual void QueuedDrawingGone(GR_DrawingObj* drawing) = 0;
};

class GR_DrawingObj : public CPersistentObjBase, public UT_ShareBase
{
public:
    // A new drawing takes a fresh stamp and is not modified.
    GR_DrawingObj();
    // A copy is another drawing: it takes a fresh stamp of its own.
    GR_DrawingObj(GR_DrawingObj const& other);
    GR_DrawingObj& operator=(GR_DrawingObj const& other);
    ~GR_DrawingObj() override;

    std::uint64_t GetModificationStamp() const { return m_stamp; }
    bool IsDrawingModified() const { return m_modified != 0; }
    void ClearModifiedFlag() { m_modified = 0; }
    // Marks the drawing modified and gives it the next stamp.
    void UpdateModificationFlags();

    // Set while the drawing waits in the renderer's build queue, and while the queue builds it.
    bool IsQueued() const { return m_queued != 0; }
    void SetQueued(bool queued) { m_queued = queued ? 1 : 0; }
    // The queue a queued drawing tells when it goes (registered by the renderer; null for none).
    static void SetBuildQueue(GR_DrawingBuildQueue* queue);
    bool IsBuildNow() const { return m_buildNow != 0; }
    void SetBuildNow(bool buildNow) { m_buildNow = buildNow ? 1 : 0; }

    // The drawing's box in world units.
    virtual GR_Box2d GetWorldBBox() const = 0;
    // Whether the path touches the drawing; by default whether it meets the world box.
    virtual bool IsIntersecting(GR_BezierPath2d const& path) const;

private:
    std::uint64_t m_stamp;
    unsigned char m_modified = 0;
    unsigned char m_queued = 0;
    unsigned char m_buildNow = 0;
};
