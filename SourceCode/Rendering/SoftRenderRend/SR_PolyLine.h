#pragma once
// A stroked line of the software renderer: points in pixel coordinates with a half-width, turned at Prepare
// into one outline per segment with round or square ends and round or mitred joins. The outlines only give
// coverage: a row's sub-samples inside any of them (each filled even-odd) make the line's coverage, whose
// union the line's container fills with the line colour.

#include "SR_DrawingObject.h"
#include "SR_Matrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class SR_Polygon;

// Points on a circular arc, in steps of about one pixel of the radius.
class SR_HemicycleGenerator
{
public:
    explicit SR_HemicycleGenerator(float radius);
    // Adds centre + the vectors between from and to, turning counter-clockwise; the ends are not added.
    void FillCircleSection(SR_Point const& centre, SR_Vector const& from, SR_Vector const& to,
                           SR_Polygon& polygon) const;
    void FillCircleSection(SR_Point const& centre, SR_Vector const& from, SR_Vector const& to,
                           std::vector<SR_Point>& points) const;

    int GetSteps() const { return m_steps; }

private:
    float m_radius;
    int m_steps;
    float m_cos;
    float m_sin;
};

// The intersection of the line through p1 along r1 with the line through p2 along r2.
class SR_Intersector
{
public:
    SR_Intersector(SR_Point const& p1, SR_Vector const& r1, SR_Point const& p2, SR_Vector const& r2);
    SR_Point GetPoint() const { return SR_Point(m_x, m_y); }

private:
    float m_x;
    float m_y;
};

class SR_PolyLine : public SR_ShadedObject
{
    struct Outline;
    struct Edge;

public:
    // What a row's coverage reads of a prepared line, copied out so that whoever shades the line can keep it
    // beside its own data: a row then reaches the outlines without going through the line. Valid while the
    // line stays prepared.
    class Rows
    {
    public:
        // The line's vertical limits: no coverage outside them.
        bool Meets(int row) const
        {
            return static_cast<float>(row) >= m_top && static_cast<float>(row) <= m_bottom;
        }
        // Asks for the first outlines and edges ahead of a row's coverage.
        void Prefetch() const;

    private:
        friend class SR_PolyLine;
        SR_PolyLine const* m_line = nullptr;
        Outline const* m_outlines = nullptr;
        Edge const* m_edges = nullptr;
        std::uint32_t m_outlineCount = 0;
        float m_top = 0.0f;
        float m_bottom = -1.0f;
        bool m_edgeCoverage = true;
    };

    SR_PolyLine(float halfWidth, SR_Shader* shader, bool round);
    ~SR_PolyLine() override;

    void Add(SR_Point const& p);
    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    // Adds the coverage of the segment outlines on the sampling's row to the line. With edge coverage, each
    // sub-sample is tested at its centre; without it, every sub-row takes the sub-columns inside at the
    // row's top line.
    void CalcCoverage(SR_MaskLine& line, SR_Sampling* sampling) const;
    // The same from the line's Rows.
    static void CalcCoverage(Rows const& rows, SR_MaskLine& line, SR_Sampling* sampling);
    // After Prepare (which may widen the vertical limits for mitres).
    Rows GetRows() const;
    void Shade(SR_Sampling&) override {}
    void Shade(SR_MaskLine&, SR_Sampling*) const override {}

    // After Prepare: the outlines of the segments that show, clockwise on the screen.
    std::size_t GetOutlineCount() const { return m_outlines.size(); }
    std::span<SR_Point const> GetOutline(std::size_t i) const;

private:
    // False when the segment cannot touch the canvas enlarged by the half-width.
    bool Visible(SR_Point const& p, SR_Point const& q, int height, int width) const;
    struct Tables;
    // Keeps the outline of the points from first on when it reaches a row of the canvas; its edges go to
    // the edge table.
    static void EndOutline(std::size_t first, int height, Tables& tables);
    // The row's coverage the general way: every span into a buffer of sub-rows, then each pixel joined.
    void CoverageFromSpans(SR_MaskLine& line, float rowTop, int length) const;
    // The same when each sub-row meets no outline more than twice (false, with nothing written, when one
    // does): each pixel's sub-rows come straight from the outlines' spans. Pixels are 16-bit lanes there.
    static bool CoverageFromOutlineSpans(Rows const& rows, SR_MaskLine& line, float rowTop, int length);
    static constexpr int kMostPixelsForOutlineSpans = 32767;

    // An edge that is not horizontal, from its upper end: x = m_x + (y - m_top) m_dxdy for m_top <= y <
    // m_bottom.
    struct Edge
    {
        float m_top;
        float m_bottom;
        float m_x;
        float m_dxdy;
    };
    // Without edge coverage, the row's top line takes the edge's line y = m_slope x + m_intercept (m_slope 0
    // for a vertical edge), as the polygon scan converter does, so that both find the same crossings there.
    struct EdgeLine
    {
        float m_slope;
        float m_intercept;
    };
    struct Outline
    {
        float m_top;
        float m_bottom;
        std::uint32_t m_firstEdge;
        std::uint32_t m_edgeCount;
    };
    struct OutlinePoints
    {
        std::uint32_t m_first;
        std::uint32_t m_count;
    };

    std::vector<SR_Point> m_points;
    float m_halfWidth;
    bool m_round;
    bool m_edgeCoverage = true;
    // After Prepare: the outlines, their edges and their points in one block, from the options' image arena
    // (then not to be read once it is reset or gone) or owned.
    std::unique_ptr<std::byte[]> m_storage;
    std::span<Outline const> m_outlines;
    Edge const* m_edges = nullptr;
    EdgeLine const* m_edgeLines = nullptr; // beside m_edges
    std::size_t m_edgeTotal = 0;
    OutlinePoints const* m_outlinePointRanges = nullptr; // beside m_outlines
    SR_Point const* m_outlinePoints = nullptr;
};
