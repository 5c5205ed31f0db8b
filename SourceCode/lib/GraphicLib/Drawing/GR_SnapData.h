#pragma once
// Snapping of a moved or scaled box (a selection of page elements) to other boxes: by alignment, when one of
// its sides or centre lines comes near the same side or centre line of another box, and by spacing, when one
// of its sides comes near the set distance from the facing side of a box beside it.

#include "GR_Box2d.h"

#include <vector>

class GR_SnapData
{
public:
    // The sides and centre lines of a box, as bits. "Horizontal" snapping moves along x (sides 1, 2, 4),
    // "vertical" snapping along y (sides 8, 16, 32).
    enum Side : int
    {
        eMinX = 1,
        eCenterX = 2,
        eMaxX = 4,
        eMinY = 8,
        eCenterY = 16,
        eMaxY = 32,
        eAllSides = 63
    };

    // Snapping modes, as bits; also the kinds of snap a side reports.
    enum Mode : int
    {
        eAlignment = 1,
        eSpacing = 2
    };

    class Result
    {
    public:
        Result() = default;

        bool bHasSnap() const { return m_horizontal || m_vertical; }
        bool bHasHorizontalSnap() const { return m_horizontal; }
        bool bHasVerticalSnap() const { return m_vertical; }
        // What x and y must move by to snap; 0 on an axis that did not snap.
        double GetHorizontalCorrection() const { return m_correction[0]; }
        double GetVerticalCorrection() const { return m_correction[1]; }
        // For one side bit: 0, or the bits of eAlignment and eSpacing by which it snapped.
        int GetSnapKind(int side) const;
        // The boxes a side snapped to, in the order of the targets; empty for anything but a single side bit.
        std::vector<GR_Box2d> const& GetAlignmentBoxes(int side) const;
        std::vector<GR_Box2d> const& GetSpacingBoxes(int side) const;

        void Clear() { *this = Result(); }

    private:
        friend class GR_SnapData;

        bool m_horizontal = false;
        bool m_vertical = false;
        double m_correction[2] = {0.0, 0.0};
        int m_kind[6] = {0, 0, 0, 0, 0, 0};
        std::vector<GR_Box2d> m_alignment[6];
        std::vector<GR_Box2d> m_spacing[6];
    };

    GR_SnapData() = default;

    // Forgets the targets and the last result; threshold, distance and modes stay.
    void Clear();
    // Empty boxes are not kept.
    void AddTarget(GR_Box2d const& box);
    std::vector<GR_Box2d> const& GetTargets() const { return m_targets; }

    // A side snaps when it is less than the threshold away from where it would snap.
    void SetThreshold(double distance) { m_threshold = distance; }
    double GetThreshold() const { return m_threshold; }
    // The gap that spacing keeps between facing sides.
    void SetDistanceBetween(double distance) { m_distance = distance; }
    double GetDistanceBetween() const { return m_distance; }
    void SetSnappingModes(int modes) { m_modes = modes & (eAlignment | eSpacing); }
    // 0 when snapping is off.
    int GetSnappingModes() const { return m_modes; }

    // Tests the given sides of box against the targets, alignSides for alignment and spacingSides for
    // spacing (centre lines take no spacing), with the enabled modes only. On each axis the nearest snap
    // wins; every side and target that snaps with that same correction is reported. The result is kept;
    // the answer is whether anything snapped.
    bool Test(GR_Box2d const& box, int alignSides, int spacingSides);
    Result const& GetResult() const { return m_result; }
    void ResetResult() { m_result.Clear(); }

private:
    std::vector<GR_Box2d> m_targets;
    double m_threshold = 0.0;
    double m_distance = 0.0;
    int m_modes = 0;
    Result m_result;
};
