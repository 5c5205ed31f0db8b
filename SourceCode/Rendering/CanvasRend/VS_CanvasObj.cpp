#include "VS_CanvasObj.h"

#include "CanvasRendLogging.h"
#include "PR_Preferences.h"
#include "VS_Canvas.h"
#include "VS_CanvasObjManager.h"
#include "VS_GraphicOpsRend.h"
#include "VS_MemoryRoom.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace
{
using Builder = VS_CanvasObjBuilder;

VS_Matrix MatrixOf(float const* values)
{
    return VS_Matrix(values);
}

template <class T> T Unpack(std::uint32_t packed)
{
    T value{};
    std::memcpy(&value, &packed, sizeof(T));
    return value;
}

bool IsShape(int kind)
{
    return (kind >= 23 && kind <= 27) || (kind >= 28 && kind <= 33);
}

// The hardware-shader display setting in force for the run.
bool HardwareShadersOn()
{
    PR_Preferences const* const prefs = PR_Preferences::GetInstance();
    return prefs && prefs->m_startupHardwareShaders;
}

// The colour range [first, first + count) of a shape, clipped to the colours there are.
std::pair<std::size_t, std::size_t> ColourRange(std::uint32_t first, std::uint32_t count, std::size_t size)
{
    std::size_t const begin = std::min<std::size_t>(first, size);
    std::size_t const end = std::min<std::size_t>(std::size_t(first) + count, size);
    return {begin, end};
}
} // namespace

// clang-format off
int const VS_CanvasObj::s_primitiveSizeTable[47] = {
    4,   40,  4,  4,  4,  68, 68, 68, 68, 4,  // 0-9
    4,   12,  12, 12, 12, 12, 12, 12, 12, 12, // 10-19
    32,  12,  4,  28, 28, 28, 28, 28, 28, 28, // 20-29
    28,  28,  28, 28, 16, 172, 4, 12, 12, 28, // 30-39
    4,   4,   4,  4,  4,  12, 12};            // 40-46
// clang-format on

static_assert(sizeof(VS_CanvasObj::BeginFlatObjectPrim) == 40);
static_assert(sizeof(VS_CanvasObj::MatrixPrim) == 68);
static_assert(sizeof(VS_CanvasObj::MonadicPrim) == 12);
static_assert(sizeof(VS_CanvasObj::CanvasObjRefPrim) == 32);
static_assert(sizeof(VS_CanvasObj::IndexedShapePrim) == 28);
static_assert(sizeof(VS_CanvasObj::ShapePrim) == 28);
static_assert(sizeof(VS_CanvasObj::Point2ColorsPrim) == 16);
static_assert(sizeof(VS_CanvasObj::BeginColorRefPrim) == 172);
static_assert(sizeof(VS_CanvasObj::PathPrim) == 12);
static_assert(sizeof(VS_CanvasObj::AddEllipsePrim) == 28);

bool VS_CanvasObj::s_renderShape = true;
bool VS_CanvasObj::s_renderIndexedShape = true;
bool VS_CanvasObj::s_printCount = false;
bool VS_CanvasObj::s_drawShapeRuns = true;

VS_CanvasObj::VS_CanvasObj(bool colourPerVertex) : m_colorPerVertex(colourPerVertex) {}

VS_CanvasObj::~VS_CanvasObj()
{
    // The large arrays serve the next recording.
    VS_GiveSpare(m_vertices);
    VS_GiveSpare(m_stream);
    VS_GiveSpare(m_fakeTexCoords);
}

int VS_CanvasObj::KindAt(std::size_t offset) const
{
    return ReadPrimitive<ArgumentLessPrim>(offset).kind;
}

std::size_t VS_CanvasObj::NextPrimitive(std::size_t offset) const
{
    int const kind = KindAt(offset);
    if (kind < 0 || kind > 46)
        return PrimitiveEnd();
    return offset + static_cast<std::size_t>(s_primitiveSizeTable[kind]);
}

template <class Visit> std::size_t VS_CanvasObj::WalkGroup(std::size_t groupOffset, Visit visit) const
{
    int depth = 1;
    std::size_t pos = NextPrimitive(groupOffset);
    while (pos < PrimitiveEnd())
    {
        int const kind = KindAt(pos);
        if (kind == 1)
            ++depth;
        else if (kind == 2 && --depth == 0)
            return NextPrimitive(pos);
        visit(pos, kind);
        pos = NextPrimitive(pos);
    }
    return pos;
}

bool VS_CanvasObj::BoxOverlapShape(int first, int count, VS_Vector const& boxMin,
                                   VS_Vector const& boxMax) const
{
    if (count <= 0 || first < 0 || static_cast<std::size_t>(first) >= m_vertices.size())
        return false;
    std::size_t const end = std::min(m_vertices.size(), static_cast<std::size_t>(first) + count);
    VS_Vector lo = m_vertices[static_cast<std::size_t>(first)];
    VS_Vector hi = lo;
    for (std::size_t i = static_cast<std::size_t>(first) + 1; i < end; ++i)
    {
        lo.x = std::min(lo.x, m_vertices[i].x);
        lo.y = std::min(lo.y, m_vertices[i].y);
        hi.x = std::max(hi.x, m_vertices[i].x);
        hi.y = std::max(hi.y, m_vertices[i].y);
    }
    return lo.x <= boxMax.x && hi.x >= boxMin.x && lo.y <= boxMax.y && hi.y >= boxMin.y;
}

bool VS_CanvasObj::PartialCullSafe() const
{
    if (m_partialCullSafe >= 0)
        return m_partialCullSafe != 0;
    // Wider lines and points than this reach beyond the margin the canvas adds around its cull rectangle.
    constexpr float kWidest = 16.0f;
    bool safe = true;
    for (std::size_t pos = 0; pos < PrimitiveEnd() && safe; pos = NextPrimitive(pos))
    {
        int const kind = KindAt(pos);
        if (kind >= 3 && kind <= 8)
            safe = false;
        else if (kind == 14 || kind == 15)
            safe = std::fabs(Unpack<float>(ReadPrimitive<MonadicPrim>(pos).value)) <= kWidest;
    }
    m_partialCullSafe = safe ? 1 : 0;
    return safe;
}

struct VS_CanvasObj::GroupGrid
{
    struct Box
    {
        VS_Vector min;
        VS_Vector max;
        std::uint32_t value = 0;
        // Where the group starts and where a replay goes on when it skips the group.
        std::uint32_t offset = 0;
        std::uint32_t after = 0;
        // The run of groups it belongs to, groups that follow one another with nothing between them (so
        // siblings), each of which a replay may skip; and the run's group before it (-1 for the first).
        std::uint32_t run = 0;
        std::int32_t previousInRun = -1;
    };
    struct Run
    {
        std::uint32_t last = 0;
        std::uint32_t end = 0;
    };
    // Whether the grid holds the stream's groups.
    bool usable = true;
    // The boxes of the groups a replay may skip, in stream order, and their runs.
    std::vector<Box> boxes;
    std::vector<Run> runs;
    // The values of the groups every replay runs: recorded without a box, or without an end to skip to.
    std::vector<std::uint32_t> always;
    // Boxes looked at by every question: reaching over too many cells, or not finite.
    std::vector<std::uint32_t> wide;
    double x0 = 0.0;
    double y0 = 0.0;
    // Cells a model unit.
    double perWidth = 1.0;
    double perHeight = 1.0;
    int columns = 0;
    int rows = 0;
    // Cell (column, row) lists the boxes cellBoxes[cellStart[c]] to cellBoxes[cellStart[c + 1]] (exclusive)
    // reaching it, c = row * columns + column.
    std::vector<std::uint32_t> cellStart;
    std::vector<std::uint32_t> cellBoxes;

    // Monotone in the coordinate and clamped to the grid, so that a box meeting another shares a cell with
    // it.
    int Column(float x) const
    {
        return static_cast<int>(
            std::clamp(std::floor((double(x) - x0) * perWidth), 0.0, double(columns - 1)));
    }
    int Row(float y) const
    {
        return static_cast<int>(std::clamp(std::floor((double(y) - y0) * perHeight), 0.0, double(rows - 1)));
    }
    static bool Meets(Box const& box, VS_Vector const& low, VS_Vector const& high)
    {
        // The test of a replay entering a group, EnterGroup's.
        return !(box.min.x > high.x || box.max.x < low.x || box.min.y > high.y || box.max.y < low.y);
    }
};

void VS_CanvasObj::BuildGroupGrid() const
{
    if (!m_groupGrid)
        m_groupGrid = std::make_unique<GroupGrid>();
    GroupGrid& grid = *m_groupGrid;
    grid = GroupGrid();
    // The groups as the replay's walk meets them, nested ones included: one pass reading the kinds in place,
    // the groups whole (a large layer's stream runs to megabytes).
    unsigned char const* const data = m_stream.data();
    std::size_t const size = m_stream.size();
    // Offsets are kept in 32 bits, as the colour places keep them: a longer stream is not gridded.
    grid.usable = size < std::numeric_limits<std::uint32_t>::max();
    if (!grid.usable)
        return;
    // A group continues the run of the group whose end comes just before it, when a replay skipping that
    // group goes on at its start. The groups open at the walk's place (-1: one the grid does not hold), and
    // the one whose end was the last primitive.
    std::vector<std::int32_t> open;
    std::int32_t justEnded = -1;
    for (std::size_t pos = 0; pos + sizeof(std::int32_t) <= size;)
    {
        std::int32_t kind = 0;
        std::memcpy(&kind, data + pos, sizeof kind);
        if (kind < 0 || kind > 46)
            break;
        std::size_t const at = pos;
        pos += static_cast<std::size_t>(s_primitiveSizeTable[kind]);
        std::int32_t const before = justEnded;
        justEnded = -1;
        if (kind == 2)
        {
            if (!open.empty())
            {
                justEnded = open.back();
                open.pop_back();
            }
            continue;
        }
        if (kind != 1)
            continue;
        auto const group = ReadPrimitive<BeginFlatObjectPrim>(at);
        bool const boxed = group.boxMin.x <= group.boxMax.x && group.boxMin.y <= group.boxMax.y;
        bool const skippable = group.skipOffset > at && group.skipOffset < size;
        if (!boxed || !skippable)
        {
            grid.always.push_back(group.value);
            open.push_back(-1);
            continue;
        }
        auto const index = static_cast<std::uint32_t>(grid.boxes.size());
        GroupGrid::Box box{group.boxMin, group.boxMax, group.value, static_cast<std::uint32_t>(at),
                           static_cast<std::uint32_t>(NextPrimitive(group.skipOffset))};
        if (before >= 0 && grid.boxes[std::size_t(before)].after == at)
        {
            box.run = grid.boxes[std::size_t(before)].run;
            box.previousInRun = before;
        }
        else
        {
            box.run = static_cast<std::uint32_t>(grid.runs.size());
            grid.runs.emplace_back();
        }
        grid.runs[box.run] = {index, box.after};
        grid.boxes.push_back(box);
        open.push_back(static_cast<std::int32_t>(index));
    }
    auto const finite = [](GroupGrid::Box const& box)
    {
        return std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.max.x) &&
               std::isfinite(box.max.y);
    };
    // The grid spans the boxes but for a few strays at either side, which the clamped cells at its border
    // take: one stroke far off would otherwise leave all the others in a cell or two.
    // A few thousand boxes tell where the strays begin well enough.
    std::size_t placed = 0;
    for (GroupGrid::Box const& box : grid.boxes)
        placed += finite(box) ? 1 : 0;
    std::size_t const stride = std::max<std::size_t>(1, placed / 4096);
    std::vector<double> lowX;
    std::vector<double> lowY;
    std::vector<double> highX;
    std::vector<double> highY;
    std::size_t seen = 0;
    for (GroupGrid::Box const& box : grid.boxes)
        if (finite(box) && seen++ % stride == 0)
        {
            lowX.push_back(box.min.x);
            lowY.push_back(box.min.y);
            highX.push_back(box.max.x);
            highY.push_back(box.max.y);
        }
    if (placed == 0)
    {
        for (std::uint32_t i = 0; i < grid.boxes.size(); ++i)
            grid.wide.push_back(i);
        return;
    }
    std::size_t const sampled = lowX.size();
    std::size_t const stray = sampled / 200;
    auto const nth = [](std::vector<double>& values, std::size_t n)
    {
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), values.end());
        return values[n];
    };
    grid.x0 = nth(lowX, stray);
    grid.y0 = nth(lowY, stray);
    double const x1 = nth(highX, sampled - 1 - stray);
    double const y1 = nth(highY, sampled - 1 - stray);
    // About two boxes a cell.
    int const side = std::clamp(static_cast<int>(std::ceil(std::sqrt(double(placed) / 2.0))), 1, 256);
    grid.columns = side;
    grid.rows = side;
    grid.perWidth = side / (x1 - grid.x0);
    grid.perHeight = side / (y1 - grid.y0);
    if (!(grid.perWidth > 0.0) || !std::isfinite(grid.perWidth))
        grid.perWidth = 1.0;
    if (!(grid.perHeight > 0.0) || !std::isfinite(grid.perHeight))
        grid.perHeight = 1.0;
    // A box over more cells than this is cheaper looked at by every question than listed in each.
    constexpr long kMostCells = 16;
    std::vector<std::uint32_t> counts(std::size_t(side) * side + 1, 0);
    std::vector<bool> isWide(grid.boxes.size(), false);
    for (std::uint32_t i = 0; i < grid.boxes.size(); ++i)
    {
        GroupGrid::Box const& box = grid.boxes[i];
        if (!finite(box))
        {
            isWide[i] = true;
            grid.wide.push_back(i);
            continue;
        }
        int const c0 = grid.Column(box.min.x);
        int const c1 = grid.Column(box.max.x);
        int const r0 = grid.Row(box.min.y);
        int const r1 = grid.Row(box.max.y);
        if (long(c1 - c0 + 1) * long(r1 - r0 + 1) > kMostCells)
        {
            isWide[i] = true;
            grid.wide.push_back(i);
            continue;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ++counts[std::size_t(r) * side + c];
    }
    grid.cellStart.assign(counts.size(), 0);
    for (std::size_t c = 1; c < counts.size(); ++c)
        grid.cellStart[c] = grid.cellStart[c - 1] + counts[c - 1];
    grid.cellBoxes.resize(grid.cellStart.back());
    std::vector<std::uint32_t> fill(grid.cellStart.begin(), grid.cellStart.end() - 1);
    for (std::uint32_t i = 0; i < grid.boxes.size(); ++i)
    {
        if (isWide[i])
            continue;
        GroupGrid::Box const& box = grid.boxes[i];
        int const c0 = grid.Column(box.min.x);
        int const c1 = grid.Column(box.max.x);
        int const r0 = grid.Row(box.min.y);
        int const r1 = grid.Row(box.max.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                grid.cellBoxes[fill[std::size_t(r) * side + c]++] = i;
    }
}

bool VS_CanvasObj::GroupValuesDrawnOn(VS_Canvas& canvas, std::vector<std::uint32_t>& values) const
{
    values.clear();
    // The same condition as Draw's for a replay confined to the canvas's part.
    VS_Vector low;
    VS_Vector high;
    if (!canvas.CullBoxInModel(low, high) || !PartialCullSafe())
        return false;
    // A box that is not finite skips nothing reliably: every group may run.
    if (!std::isfinite(low.x) || !std::isfinite(low.y) || !std::isfinite(high.x) || !std::isfinite(high.y))
        return false;
    if (!m_groupGridValid || !m_groupGrid)
    {
        BuildGroupGrid();
        m_groupGridValid = true;
    }
    GroupGrid const& grid = *m_groupGrid;
    if (!grid.usable)
        return false;
    values = grid.always;
    std::vector<std::uint32_t> meeting;
    MeetingGroups(low, high, meeting);
    for (std::uint32_t const i : meeting)
        values.push_back(grid.boxes[i].value);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    return true;
}

void VS_CanvasObj::MeetingGroups(VS_Vector const& low, VS_Vector const& high,
                                 std::vector<std::uint32_t>& meeting) const
{
    meeting.clear();
    if (!m_groupGridValid || !m_groupGrid)
    {
        BuildGroupGrid();
        m_groupGridValid = true;
    }
    GroupGrid const& grid = *m_groupGrid;
    for (std::uint32_t const i : grid.wide)
        if (GroupGrid::Meets(grid.boxes[i], low, high))
            meeting.push_back(i);
    if (grid.columns > 0)
    {
        int const c0 = grid.Column(low.x);
        int const c1 = grid.Column(high.x);
        int const r0 = grid.Row(low.y);
        int const r1 = grid.Row(high.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
            {
                std::size_t const cell = std::size_t(r) * grid.columns + c;
                for (std::uint32_t k = grid.cellStart[cell]; k < grid.cellStart[cell + 1]; ++k)
                    if (GroupGrid::Meets(grid.boxes[grid.cellBoxes[k]], low, high))
                        meeting.push_back(grid.cellBoxes[k]);
            }
    }
    // In stream order, each once.
    std::sort(meeting.begin(), meeting.end());
    meeting.erase(std::unique(meeting.begin(), meeting.end()), meeting.end());
}

std::size_t VS_CanvasObj::SkipOutsideRun(Replay const& replay, std::size_t pos) const
{
    if (!replay.meeting || !m_groupGrid)
        return pos;
    std::vector<GroupGrid::Box> const& boxes = m_groupGrid->boxes;
    auto const byOffset = [](GroupGrid::Box const& box, std::size_t offset) { return box.offset < offset; };
    auto const here = std::lower_bound(boxes.begin(), boxes.end(), pos, byOffset);
    if (here == boxes.end() || here->offset != pos || GroupGrid::Meets(*here, replay.boxMin, replay.boxMax))
        return pos;
    // The groups of its run from here to the next one that meets the box, or to the run's end, are each
    // skipped by EnterGroup in turn; the replay goes there at once. Groups nested in them are not the run's.
    GroupGrid::Run const& run = m_groupGrid->runs[here->run];
    std::uint32_t const index = static_cast<std::uint32_t>(here - boxes.begin());
    std::size_t target = run.end;
    std::uint32_t last = run.last;
    for (auto next = std::upper_bound(replay.meeting->begin(), replay.meeting->end(), index);
         next != replay.meeting->end() && boxes[*next].offset < run.end; ++next)
        if (boxes[*next].run == here->run)
        {
            target = boxes[*next].offset;
            last = static_cast<std::uint32_t>(boxes[*next].previousInRun);
            break;
        }
    // As after the last of them: a skipped group leaves the transform its value.
    if (replay.transform)
        replay.transform->SetReference(boxes[last].value);
    return target;
}

void VS_CanvasObj::Bind(VS_Canvas& canvas, VS_RGBA* colours) const
{
    if (m_vertices.empty())
        return;
    VS_Vector* const vertices = const_cast<VS_Vector*>(m_vertices.data());
    if (m_colorPerVertex)
        canvas.SetArrays(vertices, colours);
    else
        canvas.SetArray(vertices, static_cast<unsigned long>(m_vertices.size()),
                        colours ? colours[0] : VS_RGBA(0, 0, 0, 255));
}

void VS_CanvasObj::Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool cull, VS_Vector const& boxMin,
                        VS_Vector const& boxMax, unsigned flags)
{
    VS_Canvas* const target = VS_GetCanvas(ops);
    if (!target)
        return;
    std::vector<VS_RGBA> transformed;
    VS_RGBA* const colours = ReplayColours(*target, transform, transformed);
    // A partial redraw of the canvas skips the shapes that cannot reach the part it draws.
    VS_Vector cullMin;
    VS_Vector cullMax;
    bool const partial = !cull && target->CullBoxInModel(cullMin, cullMax) && PartialCullSafe();
    // The groups that meet the part drawn, found in the grid of their boxes: the replay passes over the
    // others without reading them.
    std::vector<std::uint32_t> meeting;
    if (partial)
        MeetingGroups(cullMin, cullMax, meeting);
    // A layer's strokes are a dozen small shapes each: the canvas's cost per call, not its pixels, would
    // rule the replay if each went alone.
    ShapeRun run;
    bool const runs = s_drawShapeRuns && target->DrawsShapeRuns();
    Replay const replay{ops,
                        *target,
                        transform,
                        cull || partial,
                        partial ? cullMin : boxMin,
                        partial ? cullMax : boxMax,
                        flags,
                        colours,
                        m_colors.size(),
                        partial,
                        partial ? &meeting : nullptr,
                        runs ? &run : nullptr};

    bool const hardware = BeginReplay(replay);
    int const primitives = RunPrimitives(replay);
    if (s_printCount)
        qCDebug(lcCanvasRend).nospace() << "VS_CanvasObj::Draw " << (m_colorPerVertex ? "ColorPerVertex" : "")
                                        << " prim:" << primitives << " vertex:" << m_vertices.size()
                                        << " index:" << m_indices.size() << " colors: " << m_colors.size();
    EndReplay(*target, hardware);
}

VS_RGBA* VS_CanvasObj::ReplayColours(VS_Canvas const& canvas, VS_ColorTransform* transform,
                                     std::vector<VS_RGBA>& transformed) const
{
    if (transform && !m_colors.empty())
    {
        if (transform->NeedReference())
            TransformColoursByGroup(*transform, transformed);
        else
            TransformAllColours(*transform, canvas.GetSwapRB(), transformed);
    }
    if (transform && !transformed.empty())
        return transformed.data();
    return m_colors.empty() ? nullptr : const_cast<VS_RGBA*>(m_colors.data());
}

void VS_CanvasObj::TransformAllColours(VS_ColorTransform& transform, bool swapRB,
                                       std::vector<VS_RGBA>& transformed) const
{
    transformed.resize(m_colors.size());
    if (!swapRB)
    {
        transform.ApplyColorTransform(m_colors.data(), m_colors.data() + m_colors.size(), transformed.data());
        return;
    }
    // The transform works on the colours as the user sees them, the canvas takes them swapped.
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        transformed[i] = VS_RGBA(m_colors[i].b, m_colors[i].g, m_colors[i].r, m_colors[i].a);
    transform.ApplyColorTransform(transformed.data(), transformed.data() + transformed.size(),
                                  transformed.data());
    for (VS_RGBA& c : transformed)
        std::swap(c.r, c.b);
}

void VS_CanvasObj::TransformColoursByGroup(VS_ColorTransform& transform,
                                           std::vector<VS_RGBA>& transformed) const
{
    transformed.assign(m_colors.begin(), m_colors.end());
    for (std::size_t pos = 0; pos < PrimitiveEnd(); pos = NextPrimitive(pos))
    {
        int const kind = KindAt(pos);
        if (kind == 1)
            transform.SetReference(ReadPrimitive<BeginFlatObjectPrim>(pos).value);
        else if (kind == 2)
            transform.SetReference(0);
        else if (IsShape(kind))
        {
            // Both shape layouts keep the first colour and its count at the same offsets.
            auto const shape = ReadPrimitive<IndexedShapePrim>(pos);
            std::uint32_t first = shape.firstColor;
            std::uint32_t count = shape.colorCount;
            if (kind >= 28)
            {
                auto const s = ReadPrimitive<ShapePrim>(pos);
                first = s.firstColor;
                count = s.colorCount;
            }
            auto const [begin, end] = ColourRange(first, count, m_colors.size());
            if (begin < end)
            {
                VS_RGBA const c = transform.ApplyColorTransform(m_colors[begin]);
                std::fill(transformed.begin() + static_cast<std::ptrdiff_t>(begin),
                          transformed.begin() + static_cast<std::ptrdiff_t>(end), c);
            }
        }
    }
}

bool VS_CanvasObj::BeginReplay(Replay const& replay)
{
    VS_Canvas& canvas = replay.canvas;
    canvas.SetSmoothShading(false);
    Bind(canvas, replay.colours);
    bool const hardware = HardwareShadersOn();
    if (hardware)
    {
        if (!m_fakeTexCoords.empty())
            canvas.setFakeTexturePtr(m_fakeTexCoords.data());
        if (!m_deformationInfo.empty() && canvas.isHardwareShader())
            canvas.setDeformationVertexInfoPtr(m_deformationInfo.data());
    }
    return hardware;
}

void VS_CanvasObj::EndReplay(VS_Canvas& canvas, bool hardware)
{
    canvas.ClearArrays();
    if (hardware)
    {
        if (!m_fakeTexCoords.empty())
            canvas.setFakeTexturePtr(nullptr);
        if (!m_deformationInfo.empty() && canvas.isHardwareShader())
            canvas.setDeformationVertexInfoPtr(nullptr);
    }
}

int VS_CanvasObj::RunPrimitives(Replay const& replay)
{
    VS_Canvas& canvas = replay.canvas;
    int primitives = 0;
    std::size_t pos = 0;
    while (pos < PrimitiveEnd())
    {
        int const kind = KindAt(pos);
        ++primitives;
        std::size_t next = NextPrimitive(pos);
        // Groups and their ends only decide what is run; everything else but shapes may touch the canvas's
        // state, so the shapes held back go first.
        if (replay.run && !(kind >= 1 && kind <= 2) && !(kind >= 23 && kind <= 32))
            FlushShapeRun(replay, false);
        switch (kind)
        {
        case 1:
        {
            std::size_t const jump = SkipOutsideRun(replay, pos);
            next = jump != pos ? jump : EnterGroup(replay, pos, next);
            break;
        }
        case 2:
            if (replay.transform)
                replay.transform->SetReference(0);
            break;
        case 18:
        case 19:
        case 21:
            RunClippingMask(replay, pos, kind);
            break;
        case 20:
            DrawReference(replay, pos);
            break;
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
            DrawIndexedShape(replay, pos, kind);
            break;
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
            DrawShape(replay, pos, kind);
            break;
        case 34:
            DrawPoints2Colors(replay, pos);
            break;
        case 35:
            BeginColourReference(replay, pos);
            break;
        case 36:
            canvas.EndColorRefImpl(replay.transform, replay.flags, replay.ops);
            Bind(canvas, replay.colours);
            break;
        case 37:
        case 38:
            DrawPath(replay, pos, kind);
            break;
        case 39:
            if ((!replay.cull || replay.partial) && s_renderShape)
            {
                auto const ellipse = ReadPrimitive<AddEllipsePrim>(pos);
                canvas.AddEllipseImpl(ellipse.first, ellipse.second);
            }
            break;
        case 45:
        case 46:
            SetPathColour(replay, pos, kind);
            break;
        default:
            RunStatePrimitive(canvas, pos, kind);
            break;
        }
        pos = next;
    }
    if (replay.run)
        FlushShapeRun(replay, false);
    return primitives;
}

void VS_CanvasObj::FlushShapeRun(Replay const& replay, bool keepColour) const
{
    ShapeRun& run = *replay.run;
    unsigned const runs = static_cast<unsigned>(run.counts.size());
    if (runs == 1 && !run.indexed)
        replay.canvas.RenderVertices(run.kind, run.counts[0], run.firsts[0], nullptr, nullptr);
    else if (runs == 1)
        replay.canvas.RenderIndexVertices(run.kind, run.counts[0], run.indices[0]);
    else if (runs > 1 && !run.indexed)
        replay.canvas.RenderVertexRuns(run.kind, run.firsts.data(), run.counts.data(), runs);
    else if (runs > 1)
        replay.canvas.RenderIndexRuns(run.kind, run.indices.data(), run.counts.data(), runs);
    run.kind = 0;
    run.firsts.clear();
    run.counts.clear();
    run.indices.clear();
    if (!keepColour)
        run.knowsColour = false;
}

void VS_CanvasObj::SetShapeColour(Replay const& replay, VS_RGBA colour) const
{
    ShapeRun* const run = replay.run;
    if (!run)
    {
        replay.canvas.SetColor(colour);
        return;
    }
    if (run->knowsColour && run->colour.r == colour.r && run->colour.g == colour.g &&
        run->colour.b == colour.b && run->colour.a == colour.a)
        return;
    FlushShapeRun(replay, true);
    replay.canvas.SetColor(colour);
    run->knowsColour = true;
    run->colour = colour;
}

void VS_CanvasObj::HoldShape(Replay const& replay, unsigned kind, bool indexed, unsigned first,
                             unsigned count, unsigned long const* indices) const
{
    ShapeRun& run = *replay.run;
    if (run.kind != 0 && (run.kind != kind || run.indexed != indexed))
        FlushShapeRun(replay, true);
    run.kind = kind;
    run.indexed = indexed;
    // Independent triangles or segments that follow one another in the arrays are one range.
    bool const whole = (kind == 28 && count % 3 == 0) || (kind == 31 && count % 2 == 0);
    if (!indexed && whole && !run.counts.empty() && run.firsts.back() + run.counts.back() == first &&
        run.counts.back() % (kind == 28 ? 3 : 2) == 0)
    {
        run.counts.back() += count;
        return;
    }
    run.firsts.push_back(first);
    run.counts.push_back(count);
    run.indices.push_back(indices);
}

std::size_t VS_CanvasObj::EnterGroup(Replay const& replay, std::size_t pos, std::size_t next) const
{
    auto const group = ReadPrimitive<BeginFlatObjectPrim>(pos);
    // A partial redraw skips a group whose recorded box lies outside the part drawn; a group without a box
    // (min above max) is run.
    bool const boxed = group.boxMin.x <= group.boxMax.x && group.boxMin.y <= group.boxMax.y;
    bool const outside = replay.partial && boxed &&
                         (group.boxMin.x > replay.boxMax.x || group.boxMax.x < replay.boxMin.x ||
                          group.boxMin.y > replay.boxMax.y || group.boxMax.y < replay.boxMin.y);
    bool const enter = !outside && (replay.flags & group.flags) != 0 &&
                       replay.canvas.BeginFlatObject(group.boxMin, group.boxMax, group.value, group.flags);
    // A skipped group goes on after its end, which is not run: the transform keeps the group's value.
    if (!enter && group.skipOffset > pos && group.skipOffset < PrimitiveEnd())
        next = NextPrimitive(group.skipOffset);
    if (replay.transform)
        replay.transform->SetReference(group.value);
    return next;
}

void VS_CanvasObj::RunStatePrimitive(VS_Canvas& canvas, std::size_t pos, int kind) const
{
    switch (kind)
    {
    case 3:
        canvas.PushMatrix();
        break;
    case 4:
        canvas.PopMatrix();
        break;
    case 5:
        canvas.AddModelMatrix(MatrixOf(ReadPrimitive<MatrixPrim>(pos).m));
        break;
    case 6:
        canvas.SetModelMatrix(MatrixOf(ReadPrimitive<MatrixPrim>(pos).m));
        break;
    case 7:
        canvas.AddPostProjectionMatrix(MatrixOf(ReadPrimitive<MatrixPrim>(pos).m));
        break;
    case 8:
        canvas.SetProjectionMatrix(MatrixOf(ReadPrimitive<MatrixPrim>(pos).m));
        break;
    case 9:
        canvas.SaveGraphicState();
        break;
    case 10:
        canvas.RestoreGraphicState();
        break;
    case 11:
        canvas.SetDepthTest(
            static_cast<Builder::DepthMode>(Unpack<std::int32_t>(ReadPrimitive<MonadicPrim>(pos).value)));
        break;
    case 12:
        canvas.SetTransparency(Unpack<bool>(ReadPrimitive<MonadicPrim>(pos).value & 0xFF));
        break;
    case 13:
        canvas.SetDepth(Unpack<bool>(ReadPrimitive<MonadicPrim>(pos).value & 0xFF));
        break;
    case 14:
        canvas.SetLineWidth(Unpack<float>(ReadPrimitive<MonadicPrim>(pos).value));
        break;
    case 15:
        canvas.SetPointSize(Unpack<float>(ReadPrimitive<MonadicPrim>(pos).value));
        break;
    case 16:
        canvas.SetSmoothing(Unpack<bool>(ReadPrimitive<MonadicPrim>(pos).value & 0xFF));
        break;
    case 17:
        canvas.SetBlendMode(
            static_cast<Builder::BlendMode>(Unpack<std::int32_t>(ReadPrimitive<MonadicPrim>(pos).value)));
        break;
    case 40:
        canvas.FillPathImpl();
        break;
    case 41:
        canvas.StrokePathImpl();
        break;
    case 42:
        canvas.FillAndStrokePathImpl();
        break;
    case 43:
        canvas.SetClippingPathImpl();
        break;
    case 44:
        canvas.ClearClippingPathImpl();
        break;
    default:
        break;
    }
}

void VS_CanvasObj::RunClippingMask(Replay const& replay, std::size_t pos, int kind) const
{
    auto const mask = ReadPrimitive<MonadicPrim>(pos);
    if ((replay.flags & mask.mask) == 0)
        return;
    if (kind == 18)
        replay.canvas.BeginClippingMaskImpl((mask.value & 0xFF) != 0);
    else if (kind == 19)
        replay.canvas.ClearClippingMaskImpl();
    else
        replay.canvas.EndClippingMaskImpl();
}

void VS_CanvasObj::DrawReference(Replay const& replay, std::size_t pos) const
{
    auto const ref = ReadPrimitive<CanvasObjRefPrim>(pos);
    SmPtr<VS_Shader> const other =
        VS_CanvasObjManager::Instance()->GetCanvasObj(CreateCanvasObjId(ref.id), 0.0f, 2.0f);
    if (!other.get())
        return;
    other->Draw(replay.ops, replay.transform, true, ref.boxMin, ref.boxMax, 9);
    Bind(replay.canvas, replay.colours);
}

void VS_CanvasObj::DrawIndexedShape(Replay const& replay, std::size_t pos, int kind) const
{
    auto const shape = ReadPrimitive<IndexedShapePrim>(pos);
    if (!m_colorPerVertex && replay.colours && shape.firstColor < replay.colourCount)
        SetShapeColour(replay, replay.colours[shape.firstColor]);
    if (s_renderIndexedShape && shape.firstIndex < m_indices.size() &&
        std::size_t(shape.firstIndex) + shape.indexCount <= m_indices.size())
    {
        if (replay.run)
            HoldShape(replay, static_cast<unsigned>(kind), true, 0, shape.indexCount,
                      m_indices.data() + shape.firstIndex);
        else
            replay.canvas.RenderIndexVertices(static_cast<unsigned>(kind), shape.indexCount,
                                              m_indices.data() + shape.firstIndex);
    }
}

void VS_CanvasObj::DrawShape(Replay const& replay, std::size_t pos, int kind) const
{
    auto const shape = ReadPrimitive<ShapePrim>(pos);
    if (replay.cull && !BoxOverlapShape(static_cast<int>(shape.firstVertex),
                                        static_cast<int>(shape.vertexCount), replay.boxMin, replay.boxMax))
        return;
    VS_CanvasTextureObj const* texture = nullptr;
    VS_TextureCoord const* coords = nullptr;
    // The coordinates are read from the shape's first vertex on: a shape they do not reach is drawn
    // untextured rather than have the canvas read past them.
    if (shape.textureIndex != 0 && shape.textureIndex < m_textures.size() &&
        std::size_t(shape.firstVertex) + shape.vertexCount <= m_texCoords.size())
    {
        texture = m_textures[shape.textureIndex].get();
        coords = m_texCoords.data();
    }
    // A textured shape binds its texture around its call: it goes alone.
    if (replay.run && texture)
        FlushShapeRun(replay, false);
    ShapeRun* const run = texture ? nullptr : replay.run;
    Replay held = replay;
    held.run = run;
    if (!m_colorPerVertex && replay.colours && shape.firstColor < replay.colourCount)
        SetShapeColour(held, replay.colours[shape.firstColor]);
    // A shape reaching beyond the recorded vertices is not drawn.
    if (s_renderShape && std::size_t(shape.firstVertex) + shape.vertexCount <= m_vertices.size())
    {
        if (run)
            HoldShape(held, static_cast<unsigned>(kind), false, shape.firstVertex, shape.vertexCount,
                      nullptr);
        else
            replay.canvas.RenderVertices(static_cast<unsigned>(kind), shape.vertexCount, shape.firstVertex,
                                         coords, texture);
    }
}

void VS_CanvasObj::DrawPoints2Colors(Replay const& replay, std::size_t pos) const
{
    auto const points = ReadPrimitive<Point2ColorsPrim>(pos);
    if (std::size_t(points.firstVertex) + points.count <= m_vertices.size() && replay.colours &&
        std::size_t(points.firstColor) + 2 * std::size_t(points.count) <= replay.colourCount)
        replay.canvas.Points2Colors(points.count, m_vertices.data() + points.firstVertex,
                                    replay.colours + points.firstColor);
    Bind(replay.canvas, replay.colours);
}

void VS_CanvasObj::BeginColourReference(Replay const& replay, std::size_t pos)
{
    auto const ref = ReadPrimitive<BeginColorRefPrim>(pos);
    VS_RGBA const* colour =
        replay.colours && ref.colorIndex < replay.colourCount ? replay.colours + ref.colorIndex : nullptr;
    VS_CanvasObjId const id = CreateCanvasObjId(ref.canvasObjId);
    VS_Matrix const matrix = MatrixOf(ref.matrix);
    VS_Matrix const textureMatrix = MatrixOf(ref.textureMatrix);
    replay.canvas.BeginColorRefImpl(VS_Canvas::ColorRefArgs{
        replay.ops, replay.transform, replay.flags | (ref.deformable ? unsigned(eDeformable) : 0u), id,
        colour, ref.boxMin, ref.boxMax, matrix, textureMatrix, m_vertices, m_deformedVertices, m_texCoords,
        m_texCoords1D});
    Bind(replay.canvas, replay.colours);
}

void VS_CanvasObj::DrawPath(Replay const& replay, std::size_t pos, int kind) const
{
    auto const path = ReadPrimitive<PathPrim>(pos);
    if ((!replay.cull || BoxOverlapShape(static_cast<int>(path.firstVertex),
                                         static_cast<int>(path.vertexCount), replay.boxMin, replay.boxMax)) &&
        s_renderShape)
        replay.canvas.RenderVertices(static_cast<unsigned>(kind), path.vertexCount, path.firstVertex, nullptr,
                                     nullptr);
}

void VS_CanvasObj::SetPathColour(Replay const& replay, std::size_t pos, int kind) const
{
    std::uint32_t const packed = ReadPrimitive<MonadicPrim>(pos).value;
    unsigned char bytes[4];
    std::memcpy(bytes, &packed, 4);
    VS_RGBA colour(bytes[0], bytes[1], bytes[2], bytes[3]);
    if (replay.transform)
        colour = replay.transform->ApplyColorTransform(colour);
    if (kind == 45)
        replay.canvas.SetFillColorImpl(colour);
    else
        replay.canvas.SetStrokeColorImpl(colour);
}

bool VS_CanvasObj::ChangeColors(VS_ArrayType<VS_ColorRef>& refs, bool swapRB)
{
    if (!m_colourIndexValid)
        IndexColours();
    // A group takes the first reference of its id in the order given. Ids are the small numbers a renderer
    // counts from 1, so a table by id finds it; ids spread too far for a table are found in a stable sort.
    std::uint32_t highest = 0;
    for (VS_ColorRef const& ref : refs)
        highest = std::max<std::uint32_t>(highest, ref.m_colorId);
    bool const byTable = std::size_t(highest) <= 4 * refs.size() + 1024;
    std::vector<std::int32_t> firstOf;
    if (byTable)
    {
        firstOf.assign(std::size_t(highest) + 1, -1);
        for (std::size_t i = 0; i < refs.size(); ++i)
            if (firstOf[refs[i].m_colorId] < 0)
                firstOf[refs[i].m_colorId] = static_cast<std::int32_t>(i);
    }
    else
        std::stable_sort(refs.begin(), refs.end());
    auto find = [&](std::uint32_t id) -> VS_ColorRef const*
    {
        if (byTable)
            return id <= highest && firstOf[id] >= 0 ? &refs[static_cast<std::size_t>(firstOf[id])] : nullptr;
        auto const found = std::lower_bound(refs.begin(), refs.end(), VS_ColorRef(id));
        return found != refs.end() && found->m_colorId == id ? &*found : nullptr;
    };

    std::size_t const groups = m_colourGroups.size();
    std::size_t const places = m_colourPlaces.size();
    for (std::size_t g = 0; g < groups;)
    {
        ColourGroup const& group = m_colourGroups[g++];
        VS_ColorRef const* const ref = find(group.id);
        // Not found: the group is entered, its nested groups looked up in turn.
        if (!ref)
            continue;
        VS_RGBA const colour =
            swapRB ? VS_RGBA(ref->m_color.b, ref->m_color.g, ref->m_color.r, ref->m_color.a) : ref->m_color;
        std::int32_t const canvasObjId = GetId(ref->m_canvasObjId);
        std::uint32_t const deformable = ref->m_deformable ? 1u : 0u;
        std::size_t const end = std::min<std::size_t>(group.endPlace, places);
        for (std::size_t p = group.firstPlace; p < end; ++p)
        {
            ColourPlace const place = m_colourPlaces[p];
            std::uint32_t const b = place.b & ~kPlaceKind;
            switch (place.b & kPlaceKind)
            {
            case kPlaceColours:
            {
                auto const [begin, stop] = ColourRange(place.a, b, m_colors.size());
                std::fill(m_colors.begin() + static_cast<std::ptrdiff_t>(begin),
                          m_colors.begin() + static_cast<std::ptrdiff_t>(stop), colour);
                break;
            }
            case kPlaceReference:
            {
                ColourReference& set = m_colourRefs[b];
                // Only the fields that change are written; the rest of the primitive stays as recorded.
                if (set.canvasObjId != canvasObjId || set.deformable != deformable)
                {
                    if (std::size_t(place.a) + sizeof(BeginColorRefPrim) <= m_stream.size())
                    {
                        unsigned char* const at = m_stream.data() + place.a;
                        std::memcpy(at + offsetof(BeginColorRefPrim, canvasObjId), &canvasObjId, 4);
                        std::memcpy(at + offsetof(BeginColorRefPrim, deformable), &deformable, 4);
                    }
                    set.canvasObjId = canvasObjId;
                    set.deformable = deformable;
                }
                if (set.colorIndex < m_colors.size())
                    m_colors[set.colorIndex] = colour;
                break;
            }
            default:
                if (std::size_t(place.a) + sizeof(MonadicPrim) <= m_stream.size())
                    std::memcpy(m_stream.data() + place.a + offsetof(MonadicPrim, value), &colour,
                                sizeof(colour));
                break;
            }
        }
        // Past the groups nested in it: those whose places start inside its range (one without places at its
        // very end is visited, and finds nothing to colour).
        while (g < groups && m_colourGroups[g].firstPlace < end)
            ++g;
    }
    m_usedMemory = 0;
    return true;
}

void VS_CanvasObj::AddPlace(std::uint32_t a, std::uint32_t b)
{
    m_colourPlaces.push_back({a, b});
    m_lastGroupContinues = false;
}

void VS_CanvasObj::AddColours(std::uint32_t first, std::uint32_t count)
{
    // A range too long for one place is split.
    while (count > 0)
    {
        std::uint32_t const part = std::min<std::uint32_t>(count, kPlaceReference - 1);
        AddPlace(first, kPlaceColours | part);
        first += part;
        count -= part;
    }
}

void VS_CanvasObj::NoteGroupBegin(std::uint32_t id)
{
    if (m_lastGroupContinues && m_openColourGroups.empty() && m_colourGroups.back().id == id)
    {
        m_openColourGroups.push_back(static_cast<std::uint32_t>(m_colourGroups.size() - 1));
        m_colourGroups.back().endPlace = UINT32_MAX;
        m_mergeFloor = m_colourGroups.back().firstPlace;
        m_lastGroupContinues = false;
        return;
    }
    ColourGroup group;
    group.id = id;
    group.firstPlace = static_cast<std::uint32_t>(m_colourPlaces.size());
    m_openColourGroups.push_back(static_cast<std::uint32_t>(m_colourGroups.size()));
    m_colourGroups.push_back(group);
    m_mergeFloor = m_colourPlaces.size();
    m_lastGroupContinues = false;
}

void VS_CanvasObj::NoteGroupEnd()
{
    if (!m_openColourGroups.empty())
    {
        std::uint32_t const index = m_openColourGroups.back();
        m_openColourGroups.pop_back();
        m_colourGroups[index].endPlace = static_cast<std::uint32_t>(m_colourPlaces.size());
        m_lastGroupContinues = m_openColourGroups.empty() && index + 1 == m_colourGroups.size();
    }
    m_mergeFloor = m_colourPlaces.size();
}

void VS_CanvasObj::NoteAt(std::size_t offset)
{
    int const kind = KindAt(offset);
    if (kind == 1)
        NoteGroupBegin(ReadPrimitive<BeginFlatObjectPrim>(offset).value);
    else if (kind == 2)
        NoteGroupEnd();
    else if (kind >= 28 && kind <= 33)
    {
        auto const shape = ReadPrimitive<ShapePrim>(offset);
        NoteColours(shape.firstColor, shape.colorCount);
    }
    else if (kind >= 23 && kind <= 27)
    {
        auto const shape = ReadPrimitive<IndexedShapePrim>(offset);
        NoteColours(shape.firstColor, shape.colorCount);
    }
    else if (kind == 35)
    {
        auto const p = ReadPrimitive<BeginColorRefPrim>(offset);
        ColourReference set;
        set.colorIndex = p.colorIndex;
        set.canvasObjId = p.canvasObjId;
        set.deformable = p.deformable;
        AddPlace(static_cast<std::uint32_t>(offset),
                 kPlaceReference | static_cast<std::uint32_t>(m_colourRefs.size()));
        m_colourRefs.push_back(set);
    }
    else if (kind == 45 || kind == 46)
        AddPlace(static_cast<std::uint32_t>(offset), kPlaceMonadic);
}

void VS_CanvasObj::IndexColours()
{
    ClearColourIndex();
    // One pass over the stream, reading only the fields wanted where the whole primitive is there; a
    // primitive cut off by the stream's end goes the way every walk reads it.
    unsigned char const* const data = m_stream.data();
    std::size_t const size = m_stream.size();
    auto field = [data](std::size_t at)
    {
        std::uint32_t value = 0;
        std::memcpy(&value, data + at, sizeof(value));
        return value;
    };
    std::size_t pos = 0;
    while (pos + sizeof(std::int32_t) <= size)
    {
        auto const kind = static_cast<std::int32_t>(field(pos));
        if (kind < 0 || kind > 46)
            return;
        std::size_t const next = pos + static_cast<std::size_t>(s_primitiveSizeTable[kind]);
        if (next > size)
        {
            NoteAt(pos);
            pos = next;
            continue;
        }
        switch (kind)
        {
        case 1:
            NoteGroupBegin(field(pos + offsetof(BeginFlatObjectPrim, value)));
            break;
        case 2:
            NoteGroupEnd();
            break;
        case 23:
        case 24:
        case 25:
        case 26:
        case 27:
            NoteColours(field(pos + offsetof(IndexedShapePrim, firstColor)),
                        field(pos + offsetof(IndexedShapePrim, colorCount)));
            break;
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
        case 33:
            NoteColours(field(pos + offsetof(ShapePrim, firstColor)),
                        field(pos + offsetof(ShapePrim, colorCount)));
            break;
        case 35:
        {
            ColourReference set;
            set.colorIndex = field(pos + offsetof(BeginColorRefPrim, colorIndex));
            set.canvasObjId =
                static_cast<std::int32_t>(field(pos + offsetof(BeginColorRefPrim, canvasObjId)));
            set.deformable = field(pos + offsetof(BeginColorRefPrim, deformable));
            AddPlace(static_cast<std::uint32_t>(pos),
                     kPlaceReference | static_cast<std::uint32_t>(m_colourRefs.size()));
            m_colourRefs.push_back(set);
            break;
        }
        case 45:
        case 46:
            AddPlace(static_cast<std::uint32_t>(pos), kPlaceMonadic);
            break;
        default:
            break;
        }
        pos = next;
    }
    // A last bit shorter than a kind reads as kind 0.
}

void VS_CanvasObj::ClearColourIndex()
{
    m_colourGroups.clear();
    m_colourPlaces.clear();
    m_colourRefs.clear();
    m_openColourGroups.clear();
    m_mergeFloor = 0;
    m_lastGroupContinues = false;
    m_colourIndexValid = true;
}

bool VS_CanvasObj::CheckForChangeInDeformableColorFlag(VS_ArrayType<VS_ColorRef>& refs)
{
    std::stable_sort(refs.begin(), refs.end());
    for (std::size_t pos = 0; pos < PrimitiveEnd(); pos = NextPrimitive(pos))
    {
        if (KindAt(pos) != 1)
            continue;
        auto const group = ReadPrimitive<BeginFlatObjectPrim>(pos);
        auto const found = std::lower_bound(refs.begin(), refs.end(), VS_ColorRef(group.value));
        if (found == refs.end() || found->m_colorId != group.value)
            continue;
        if (!found->m_deformable || !found->m_canvasObjId.IsValid())
            continue;
        bool change = false;
        WalkGroup(pos,
                  [&](std::size_t at, int kind)
                  {
                      if (kind == 35 && ReadPrimitive<BeginColorRefPrim>(at).prepared == 0)
                          change = true;
                  });
        if (change)
            return true;
    }
    return false;
}

void VS_CanvasObj::ReservePrimitiveSpace(std::size_t bytes)
{
    // One byte more than asked: the stream grows when a primitive would fill it to the last byte.
    VS_ReserveBacked(m_stream, bytes + 1);
}

int VS_CanvasObj::UsedMemory() const
{
    if (m_usedMemory != 0)
        return m_usedMemory;
    // Two bytes an index are counted, not four.
    int total = static_cast<int>(12 * m_vertices.size() + 8 * m_texCoords.size() + 4 * m_colors.size() +
                                 2 * m_indices.size() + 4);
    for (VS_TexturePtr const& texture : m_textures)
    {
        if (texture.get())
            total += texture->size();
    }
    m_usedMemory = total;
    return total;
}

void VS_CanvasObj::SetDirty(bool dirty)
{
    VS_Shader::SetDirty(dirty);
    // Always destructive: the owner records anew, and the large arrays serve that recording.
    VS_GiveSpare(m_vertices);
    VS_GiveSpare(m_stream);
    VS_GiveSpare(m_fakeTexCoords);
    m_deformedVertices = {};
    m_colors = {};
    m_indices = {};
    m_texCoords = {};
    m_textures = {};
    m_deformationInfo = {};
    m_usedMemory = 0;
    m_groupGridValid = false;
    m_groupGrid.reset();
    ClearColourIndex();
    m_colourGroups.shrink_to_fit();
    m_colourPlaces.shrink_to_fit();
    m_colourRefs.shrink_to_fit();
}

void VS_CanvasObj::setupFakeTextureCoords()
{
    if (m_fakeTexCoords.size() == m_vertices.size())
        return;
    VS_ArrayType<VS_TextureCoord> coords;
    VS_ReserveBacked(coords, m_vertices.size());
    for (VS_Vector const& vertex : m_vertices)
        coords.push_back(VS_TextureCoord{vertex.x, vertex.y});
    m_fakeTexCoords = std::move(coords);
}
