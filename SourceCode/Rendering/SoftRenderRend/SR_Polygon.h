#pragma once
// The software renderer's filled shape: closed outlines in pixel coordinates, scan-converted into
// anti-aliased coverage one pixel row at a time.
//
// Prepare turns the outlines into per-row data: where the edges cross each row's top line (filled between
// pairs, even-odd) and, with edge coverage on, the pieces of sloped and horizontal edges inside each row.
// Those pieces add signed counters below the edge per sub-column, +1 for edges running towards larger x and
// -1 for the others, so outlines that run clockwise on the screen get exact coverage along their edges.

#include "SR_DrawingObject.h"
#include "SR_Matrix.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class SR_ImageArena;
class SR_MaskLine;
class SR_Sampling;
class SR_Shader;
class SR_WideMaskLine;
struct SR_PixelRun;

struct SR_PartialSegmentInfo
{
    float m_direction; // +1 towards larger x, -1 otherwise
    float m_slope;
    float m_intercept; // the edge's line: y = slope x + intercept
};

struct SR_PartialSegment
{
    float m_from;
    float m_to;
    SR_PartialSegmentInfo const* m_info;

    // Adds the piece's signed counters to the row's wide mask line.
    void Draw(SR_WideMaskLine& line, SR_Sampling const* sampling) const;
};

// What a row's edge pieces did to the masks of the pixels they reach, kept for a row drawn again: each
// pixel's sub-samples the pieces set and those they cleared, whatever the mask held before. Independent of
// the picture the row is drawn into, it stands for the pieces only where none of those pixels is full
// there already (a full pixel's pieces may be passed by, which changes the row's extent).
struct SR_RowCoverage
{
    struct Pixel
    {
        int m_pixel;
        std::uint32_t m_set[8];
        std::uint32_t m_clear[8];
    };
    bool m_made = false;
    // The pixels first .. last the pieces reach, and those pixels in ascending order.
    int m_first = 0;
    int m_last = -1;
    std::vector<Pixel> m_pixels;
};

// One pixel row of a polygon: where its edges cross the row's top line and the edge pieces inside it. A
// prepared polygon's lines read the polygon's flat row tables; a line made on its own keeps its own entries.
class SR_ScanLine
{
public:
    SR_ScanLine();
    // A row of a table: count entries from each pointer, the crossings in ascending order.
    SR_ScanLine(float const* top, std::size_t topCount, SR_PartialSegment const* partial,
                std::size_t partialCount);
    // The own entries move with the line; a copy could not tell whose entries its pointers show.
    SR_ScanLine(SR_ScanLine&&) noexcept;
    SR_ScanLine& operator=(SR_ScanLine&&) noexcept;
    SR_ScanLine(SR_ScanLine const&) = delete;
    SR_ScanLine& operator=(SR_ScanLine const&) = delete;
    ~SR_ScanLine();

    // Into the line's own entries, kept in ascending order.
    void AddTopIntersection(float x);
    void AddPartialSegment(float from, float to, SR_PartialSegmentInfo const& info);
    // The spans between pairs of top intersections, in whole sub-columns over the row's height. Pixels
    // already fully covered in the sampling are left alone.
    void DrawTopLine(SR_MaskLine& line, SR_Sampling const* sampling) const;
    // The edge pieces, combined into the masks through the sampling's wide line.
    void DrawSegments(SR_MaskLine& line, SR_Sampling& sampling) const;
    // The row's coverage into the sampling's line mask, shaded with the shader. With kept, a plain fill
    // takes what its pieces do to the masks from there when that was kept, and keeps it there when not.
    void Shade(SR_Sampling& sampling, SR_Shader& shader, SR_RowCoverage* kept = nullptr) const;
    // The row's coverage, clipped by the pushed stencils, added to the line.
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const;

    std::span<float const> GetTopIntersections() const { return {m_top, m_topCount}; }
    std::span<SR_PartialSegment const> GetPartialSegments() const { return {m_partial, m_partialCount}; }

private:
    // The coverage of the row into the sampling's line mask, clipped by the pushed stencils.
    void Coverage(SR_Sampling& sampling) const;
    // The same without stencils, with the pixels inside the spans that no edge piece reaches left out of the
    // line and given as runs of full coverage instead (for pixels not yet full in the sampling); false, with
    // nothing done, where the crossings are out of order.
    bool CoverageWithRuns(SR_Sampling& sampling, std::vector<SR_PixelRun>& runs, SR_RowCoverage* kept) const;
    // Whether every pixel the row's entries reach is held in full by the sampling already (false where
    // they cannot tell: none inside the line, or NaN among them).
    bool Hidden(SR_Sampling const& sampling) const;
    void DrawTopLine(SR_MaskLine& line, SR_Sampling const* sampling, std::vector<SR_PixelRun>* runs) const;
    void DrawSegments(SR_MaskLine& line, SR_Sampling& sampling, std::vector<SR_PixelRun>* runs,
                      SR_RowCoverage* kept = nullptr) const;

    struct Own;

    float const* m_top = nullptr;
    std::size_t m_topCount = 0;
    SR_PartialSegment const* m_partial = nullptr;
    std::size_t m_partialCount = 0;
    std::unique_ptr<Own> m_own; // only for a line made on its own
};

// A polygon's rows: all crossings and all edge pieces in flat tables ordered by row, one line per row reading
// its part of them, and the edges the pieces belong to, all in one allocation.
class SR_ScanLineContainer
{
public:
    struct Crossing
    {
        int m_row;
        float m_x;
    };
    struct Piece
    {
        int m_row;
        float m_from;
        float m_to;
        std::size_t m_edge; // index into the edges
    };

    // The rows firstRow .. firstRow + rowCount - 1 from the entries in any order (rows outside are dropped);
    // each row's crossings end up in ascending order, its pieces in the order given.
    // The block comes from the arena when one is given, else it is owned. The lines must not be read once
    // the arena is reset or gone; the container may still be destroyed then.
    SR_ScanLineContainer(int firstRow, int rowCount, std::span<Crossing const> crossings,
                         std::span<Piece const> pieces, std::span<SR_PartialSegmentInfo const> edges,
                         SR_ImageArena* arena = nullptr);
    SR_ScanLineContainer(SR_ScanLineContainer const&) = delete;
    SR_ScanLineContainer& operator=(SR_ScanLineContainer const&) = delete;
    ~SR_ScanLineContainer();

    // The line of a row, or null outside.
    SR_ScanLine const* Line(int row) const
    {
        if (row < m_firstRow || row >= m_firstRow + m_rowCount)
            return nullptr;
        return &m_lines[static_cast<std::size_t>(row - m_firstRow)];
    }
    int GetFirstRow() const { return m_firstRow; }
    int GetRowCount() const { return m_rowCount; }

    // From now on the rows keep what their pieces do to the masks as they are drawn (SR_RowCoverage), for
    // rows drawn again and again: the kept rows of a picture drawn again unchanged.
    void KeepCoverage() const { m_keepCoverage = true; }
    // The row's kept coverage while the rows keep it (made empty), else null.
    SR_RowCoverage* KeptCoverage(int row) const;

private:
    int m_firstRow = 0;
    int m_rowCount = 0;
    // What the rows keep between pictures is no part of what they are: kept as they are drawn.
    mutable bool m_keepCoverage = false;
    mutable std::vector<SR_RowCoverage> m_coverage;
    std::unique_ptr<std::byte[]>
        m_storage; // without an arena: the lines, the pieces, the edges, the crossings
    SR_ScanLine* m_lines = nullptr;
};

// A polygon's outlines kept from one picture to the next (a layer drawn again unchanged at the same place),
// with the rows they were last prepared into: a polygon made from it takes its outlines, and its rows while
// the picture's size, the edge coverage and the walking direction stay those they were prepared for.
struct SR_KeptPolygon
{
    std::vector<std::vector<SR_Point>> m_outlines;
    // The rows the outlines reach (as the polygon's limits).
    float m_top = 0.0f;
    float m_bottom = 0.0f;
    // Owned, not in an image's arena: they outlive the picture they were made for. Shared with the polygons
    // that read them, so that rows made anew leave theirs alone.
    std::shared_ptr<SR_ScanLineContainer const> m_rows;
    int m_height = -1;
    int m_width = -1;
    bool m_edgeCoverage = false;
    bool m_reverse = false;
};

class SR_Polygon : public SR_ShadedObject
{
public:
    // reverse: the outlines are walked from the last point to the first. Owns the shader.
    SR_Polygon(bool reverse, SR_Shader* shader, GR_ShaderBackProjector* projector);
    ~SR_Polygon() override;

    void OpenOutline();
    // Inline: a region's outline takes its points one by one.
    void Add(float x, float y)
    {
        if (m_kept) [[unlikely]]
            OwnOutlines();
        if (m_outlines.empty())
            OpenOutline();
        m_outlines.back().emplace_back(x, y);
        SetVerticalLimits(y);
    }
    // Drops a repeated last point; an outline too small to enclose anything is removed.
    void CloseOutline();

    bool Prepare(int height, int width, SR_Options const& options) override;
    void UnPrepare() override;
    void Shade(SR_Sampling& sampling) override;
    // Asks for the row's scan line ahead of Shade.
    void Prefetch(int row) const;
    void Shade(SR_MaskLine& line, SR_Sampling* sampling) const override;

    std::vector<std::vector<SR_Point>> const& GetOutlines() const
    {
        return m_kept ? m_kept->m_outlines : m_outlines;
    }
    SR_ScanLineContainer const* GetScanLines() const { return m_rows; }
    // The polygon's outlines as they are now, kept for polygons made later from them (TakeOutlines), which
    // then share the rows this one and they prepare. A polygon reads kept outlines where they are kept until
    // it changes them, and then changes a copy of its own.
    std::shared_ptr<SR_KeptPolygon> Keep();
    // Outlines kept from an earlier polygon, in place of any of its own.
    void TakeOutlines(std::shared_ptr<SR_KeptPolygon> kept);
    // Room for that many more points in the open outline (opened when there is none).
    void ReservePoints(std::size_t count);

private:
    struct Builder;
    // The kept outlines copied into the polygon's own, which it may then change.
    void OwnOutlines();
    void FillScanLines(std::vector<SR_Point> const& outline, int firstRow, int endRow, int width,
                       bool edgeCoverage, Builder& builder);
    void AddEdge(SR_Point const& a, SR_Point const& b, int firstRow, int endRow, int width, bool edgeCoverage,
                 Builder& builder);

    std::optional<SR_ScanLineContainer> m_scanLines;
    // The rows Prepare made: m_scanLines, or the kept outlines' rows.
    SR_ScanLineContainer const* m_rows = nullptr;
    std::shared_ptr<SR_ScanLineContainer const> m_sharedRows;
    // While set, the outlines are the kept ones (m_outlines is empty).
    std::shared_ptr<SR_KeptPolygon> m_kept;
    std::vector<std::vector<SR_Point>> m_outlines;
    // Where the entries of the row after the last one shaded begin, for Prefetch to ask for them ahead: rows
    // come one after another, and a row's entries lie apart from its line in the tables.
    float const* m_nextTop = nullptr;
    SR_PartialSegment const* m_nextPartial = nullptr;
    bool m_reverse;
};
