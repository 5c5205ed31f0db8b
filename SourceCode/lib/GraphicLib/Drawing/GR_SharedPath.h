#pragma once
// The path data of strokes. Strokes of different layers may stand on the same path (a paint layer's copy of
// the outline it fills, for instance): they then share one GR_SharedPath, which knows them in the order they
// joined it. A drawing writes a shared path once and refers to it afterwards.
//
// Stream form of a path: the number of points (uint32, at most 65535), each point as two floats (x, y), the
// number of on-curve points (uint32) and each on-curve point's index (uint16). Read back, the first and the
// last point must be on the curve, the indices must increase by 1 to 3 (pieces of degree 1 to 3) and every
// coordinate must be finite; anything else is damaged data.

#include "CPersistentObjBase.h"
#include "GR_BezierPath2d.h"
#include "UT_ShareBase.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class CPersistentStore;
class GR_VectorStroke;

class GR_SharedPath : public CPersistentObjBase, public UT_ShareBase
{
public:
    // The strokes standing on a path, in the order they joined it. Nearly every path has one stroke, which is
    // kept in place: a drawing of thousands of strokes then makes no list of its own for each path.
    class Sharers
    {
    public:
        using value_type = GR_VectorStroke*;
        using const_iterator = GR_VectorStroke* const*;

        const_iterator begin() const { return m_count <= 1 ? &m_one : m_more.data(); }
        const_iterator end() const { return begin() + m_count; }
        std::size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        GR_VectorStroke* front() const { return *begin(); }
        GR_VectorStroke* operator[](std::size_t i) const { return begin()[i]; }
        operator std::vector<GR_VectorStroke*>() const
        {
            return std::vector<GR_VectorStroke*>(begin(), end());
        }

    private:
        friend class GR_SharedPath;
        // Up to one stroke in m_one; from two on, all of them in m_more.
        GR_VectorStroke* m_one = nullptr;
        std::vector<GR_VectorStroke*> m_more;
        std::size_t m_count = 0;
    };

    GR_SharedPath() = default;
    explicit GR_SharedPath(GR_BezierPath2d const& path) : m_path(path) {}
    GR_SharedPath(GR_SharedPath const&) = delete;
    GR_SharedPath& operator=(GR_SharedPath const&) = delete;
    ~GR_SharedPath() override;

    GR_BezierPath2d const& GetPath() const { return m_path; }
    // Changes the path of every stroke that shares it.
    GR_BezierPath2d& EditPath()
    {
        NoteEdit();
        return m_path;
    }
    // A count that moves on whenever some stroke's path may have changed (a write through EditPath, a Load,
    // a stroke given a path of its own), so that a record of paths can tell when it may be stale.
    static std::uint64_t GetEditCount() { return s_edits.load(std::memory_order_relaxed); }
    static void NoteEdit() { s_edits.fetch_add(1, std::memory_order_relaxed); }

    // The strokes standing on this path, in the order they joined it.
    Sharers const& GetSharingStrokes() const { return m_strokes; }
    // Nearly every path gets its one stroke as the stroke is made: that case is decided here.
    void AddStroke(GR_VectorStroke* stroke)
    {
        if (m_strokes.m_count == 0 && stroke)
        {
            m_strokes.m_one = stroke;
            m_strokes.m_count = 1;
            return;
        }
        AddAnotherStroke(stroke);
    }
    // A path's only stroke leaves it here (as every stroke of a drawing that goes does).
    void RemoveStroke(GR_VectorStroke* stroke)
    {
        if (m_strokes.m_count > 1)
        {
            RemoveOneOfMore(stroke);
            return;
        }
        if (m_strokes.m_count == 1 && m_strokes.m_one == stroke)
        {
            m_strokes.m_one = nullptr;
            m_strokes.m_count = 0;
        }
    }

    // The path alone; sharing is the caller's business.
    void Store(CPersistentStore& store) const override;
    void Load(CPersistentStore& store) override;

private:
    void AddAnotherStroke(GR_VectorStroke* stroke);
    void RemoveOneOfMore(GR_VectorStroke* stroke);

    GR_BezierPath2d m_path;
    Sharers m_strokes;
    static std::atomic<std::uint64_t> s_edits;
};

void GR_StorePath(CPersistentStore& store, GR_BezierPath2d const& path);
// Replaces path; on damaged data throws the persistence layer's exception and leaves path as it was.
void GR_LoadPath(CPersistentStore& store, GR_BezierPath2d& path);
