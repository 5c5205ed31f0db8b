#pragma once
// The four-point lattice around a selection whose corners and edge midpoints the user drags to deform it in
// perspective. Every point is mapped bilinearly from the lattice the selection had when it was first taken
// to the current one, so that repeated drags never compound.

#include "DT_SelectionManipulator.h"
#include "GR_Point2d.h"
#include "UT_Point.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class DT_SelectableLatticeManipulator : public DT_SelectionManipulator
{
public:
    // 0 none; 2i + 1 the corner i; 2i + 2 the midpoint of the edge from corner i to corner (i + 1) mod 4.
    using Manipulator = int;
    // A handle as a picking pass carries it: the corner index, and whether it is an edge midpoint.
    using PickedPoint = std::pair<std::uint32_t, bool>;

    DT_SelectableLatticeManipulator() = default;
    ~DT_SelectableLatticeManipulator() override;

    GR_Point2d TransformPoint(GR_Point2d const& point) const override;

    // The lattice around a box: a rectangle on screen even in a rotated view, corners going round from the
    // device minimum.
    void Initialize(CGraphicOps const& ops, GR_Box2d const& box);
    void Initialize(CGraphicOps const& ops, DT_DrawingSelection const& selection);
    void Reset();
    void FlushSelection() { m_selected.clear(); }
    bool HasLattice() const { return m_current.size() == 4; }

    Manipulator IsOverAManipulator(CGraphicOps const& ops, UT_Point const& point) const;
    bool Select(Manipulator handle);
    bool MoveSelection(GR_Vector2d const& totalDelta, bool mirror);
    void BackupCurrentLattice() { m_backup = m_current; }
    void SwapBackupWithCurrentLattice() { m_current.swap(m_backup); }
    void CalculateVAndU(GR_Point2d const& point, double& v, double& u) const;

    void Draw(CGraphicOps& ops) const;

    std::vector<GR_Point2d> const& GetCurrentLattice() const { return m_current; }
    std::vector<GR_Point2d> const& GetSourceLattice() const { return m_source; }
    std::vector<GR_Point2d> const& GetBackupLattice() const { return m_backup; }
    std::set<std::pair<std::uint32_t, GR_Vector2d>,
             bool (*)(std::pair<std::uint32_t, GR_Vector2d> const&,
                      std::pair<std::uint32_t, GR_Vector2d> const&)> const&
    GetSelectedPoints() const
    {
        return m_selected;
    }

private:
    using Selected = std::pair<std::uint32_t, GR_Vector2d>;
    static bool ByCorner(Selected const& a, Selected const& b) { return a.first < b.first; }

    std::vector<GR_Point2d> m_current;
    std::vector<GR_Point2d> m_backup;
    std::vector<GR_Point2d> m_source;
    std::set<Selected, bool (*)(Selected const&, Selected const&)> m_selected{&ByCorner};
};
