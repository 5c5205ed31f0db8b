#include "SR_Triangulation.h"

#include "GR_DiscretizeAndShadeDrawingInterface.h"
#include "SR_Matrix.h"
#include "SR_Sampling.h"
#include "SR_Shader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
double RoundToQuarter(double x)
{
    return std::floor(x * 4.0 + 0.5) / 4.0;
}

double Clamp01(double t)
{
    return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
}

// The parameter of a point along an edge from its distance along one axis (y for steep edges, x for the
// others), clamped to the edge.
double EdgeParameter(double along, double delta)
{
    return delta != 0.0 ? Clamp01(along / delta) : 0.0;
}
} // namespace

class SR_Triangulation::Impl
{
public:
    // The source position at the two ends of the current span.
    struct InterpolatedVariables
    {
        Impl* owner = nullptr;
        GR_Point2d first;  // on AB or BC
        GR_Point2d second; // on AC
    };

    struct TriangleTextureContribution
    {
        int triangle = 0;
        GR_Box2d box;
        SR_SamplingMask mask;
    };

    struct PixelTextureData
    {
        std::vector<TriangleTextureContribution> contributions;
    };

    struct ActiveTriangleData
    {
        ActiveTriangleData(int triangle, GR_Point2d const& p0, GR_Point2d const& p1, GR_Point2d const& p2,
                           int i0, int i1, int i2);

        void process(SR_MaskLine& line, InterpolatedVariables* variables);
        void renderSpan(double x1, double x2, int subRow);

        double dxdyAB = 0, dxdyBC = 0, dxdyCA = 0;
        double dxAB = 0, dxBC = 0, dxCA = 0, dyAB = 0, dyBC = 0, dyCA = 0;
        GR_Point2d A, B, C;
        SR_MaskLine* line = nullptr;
        int iA = 0, iB = 0, iC = 0, triangle = 0;
        bool steepAB = false, steepBC = false, steepCA = false;
    };

    explicit Impl(SR_Triangulation& owner) : m_owner(owner) {}

    void init(GR_Delaunay::Triangulation mesh, SR_Matrix const& toPixels, bool textured);
    void sortTriangles();
    void updateCurrentTriangles(int row);
    InterpolatedVariables* setupTextureContributions(SR_Sampling& sampling);
    void addCurrentInterpolatedContributions(int triangle, double xAC, GR_Point2d const& sourceAC,
                                             double xOther, GR_Point2d const& sourceOther, int subRow);
    // The coverage of the sampling's row into its line mask, clipped by the pushed stencils.
    SR_MaskLine& Coverage(SR_Sampling& sampling, InterpolatedVariables* variables);

    GR_Point2d const* m_sourcePoints = nullptr;
    SR_Triangulation& m_owner;
    GR_Delaunay::Triangulation m_triangulation;
    std::vector<int> m_order;
    std::uint32_t m_cursor = 0;
    std::vector<ActiveTriangleData> m_active;
    InterpolatedVariables m_variables;
    std::vector<PixelTextureData> m_pixels;
    std::vector<double> m_tops;
};

// ---- triangle set-up and spans ----------------------------------------------------------------------------

SR_Triangulation::Impl::ActiveTriangleData::ActiveTriangleData(int t, GR_Point2d const& p0,
                                                               GR_Point2d const& p1, GR_Point2d const& p2,
                                                               int i0, int i1, int i2)
    : triangle(t)
{
    std::pair<GR_Point2d, int> corners[3] = {{p0, i0}, {p1, i1}, {p2, i2}};
    std::sort(std::begin(corners), std::end(corners),
              [](auto const& a, auto const& b) { return a.first.y < b.first.y; });
    A = corners[0].first;
    B = corners[1].first;
    C = corners[2].first;
    iA = corners[0].second;
    iB = corners[1].second;
    iC = corners[2].second;
    dxAB = B.x - A.x;
    dxBC = C.x - B.x;
    dxCA = A.x - C.x;
    dyAB = B.y - A.y;
    dyBC = C.y - B.y;
    dyCA = A.y - C.y;
    dxdyAB = dyAB != 0.0 ? dxAB / dyAB : 0.0;
    dxdyBC = dyBC != 0.0 ? dxBC / dyBC : 0.0;
    dxdyCA = dyCA != 0.0 ? dxCA / dyCA : 0.0;
    steepAB = std::fabs(dyAB) > std::fabs(dxAB);
    steepBC = std::fabs(dyBC) > std::fabs(dxBC);
    steepCA = std::fabs(dyCA) > std::fabs(dxCA);
}

void SR_Triangulation::Impl::ActiveTriangleData::process(SR_MaskLine& maskLine,
                                                         InterpolatedVariables* variables)
{
    line = &maskLine;
    int const row = maskLine.GetRow();
    for (int k = 0; k < 4; ++k)
    {
        double const y = row + k / 4.0;
        double const xAC = A.x + (y - A.y) * dxdyCA;
        double xOther;
        bool upper;
        if (A.y <= y && y <= B.y)
        {
            xOther = A.x + (y - A.y) * dxdyAB;
            upper = true;
        }
        else if (B.y < y && y < C.y)
        {
            xOther = B.x + (y - B.y) * dxdyBC;
            upper = false;
        }
        else
        {
            continue;
        }
        if (variables)
        {
            GR_Point2d const* source = variables->owner->m_sourcePoints;
            GR_Point2d const &sA = source[iA], &sB = source[iB], &sC = source[iC];
            if (upper)
            {
                double const t = steepAB ? EdgeParameter(y - A.y, dyAB) : EdgeParameter(xOther - A.x, dxAB);
                variables->first = GR_Point2d(sA.x + t * (sB.x - sA.x), sA.y + t * (sB.y - sA.y));
            }
            else
            {
                double const t = steepBC ? EdgeParameter(y - B.y, dyBC) : EdgeParameter(xOther - B.x, dxBC);
                variables->first = GR_Point2d(sB.x + t * (sC.x - sB.x), sB.y + t * (sC.y - sB.y));
            }
            double const t = steepCA ? EdgeParameter(y - A.y, -dyCA) : EdgeParameter(xAC - A.x, -dxCA);
            variables->second = GR_Point2d(sA.x + t * (sC.x - sA.x), sA.y + t * (sC.y - sA.y));
            variables->owner->addCurrentInterpolatedContributions(triangle, xAC, variables->second, xOther,
                                                                  variables->first, k);
        }
        renderSpan(xAC, xOther, k);
    }
}

void SR_Triangulation::Impl::ActiveTriangleData::renderSpan(double x1, double x2, int subRow)
{
    // Half-open at quarter-pixel resolution.
    double const xs = std::max(RoundToQuarter(std::min(x1, x2)), 0.0);
    double const xe = std::min(RoundToQuarter(std::max(x1, x2)), double(line->GetLength()));
    if (!(xs < xe))
        return;
    line->Touch(int(xs), int(xe - 0.25));
    for (double e = xs; e < xe; e += 0.25)
    {
        int const pixel = int(e);
        (*line)[pixel].setSubPixel4(int(4.0 * (e - pixel)), subRow);
    }
}

// ---- building and the active list ----------------------------------------------------------------------

void SR_Triangulation::Impl::init(GR_Delaunay::Triangulation mesh, SR_Matrix const& toPixels, bool textured)
{
    m_triangulation = std::move(mesh);
    std::vector<GR_Point2d>& points = m_triangulation.points;
    if (textured)
    {
        // A mesh without one source point per point samples where its points lie.
        if (m_triangulation.extraPoints.size() != points.size())
            m_triangulation.extraPoints = points;
        m_sourcePoints = m_triangulation.extraPoints.data();
    }
    else
    {
        m_triangulation.extraPoints.clear();
        m_sourcePoints = nullptr;
    }
    for (GR_Point2d& p : points)
    {
        GR_Vector2d const mapped = toPixels.Transform2D(p.x, p.y);
        p = GR_Point2d(mapped.x, mapped.y);
        m_owner.updateBox(p);
    }
    m_cursor = 0;
    if (!points.empty())
        sortTriangles();
}

void SR_Triangulation::Impl::sortTriangles()
{
    std::vector<GR_Point2d> const& points = m_triangulation.points;
    int const count = int(points.size());
    m_tops.assign(m_triangulation.triangles.size(), 0.0);
    m_order.clear();
    for (std::size_t i = 0; i < m_triangulation.triangles.size(); ++i)
    {
        GR_Delaunay::Triangle const& t = m_triangulation.triangles[i];
        // A triangle naming a point that does not exist is never drawn.
        if (t[0] < 0 || t[1] < 0 || t[2] < 0 || t[0] >= count || t[1] >= count || t[2] >= count)
            continue;
        m_tops[i] =
            std::min({points[std::size_t(t[0])].y, points[std::size_t(t[1])].y, points[std::size_t(t[2])].y});
        m_order.push_back(int(i));
    }
    std::sort(m_order.begin(), m_order.end(),
              [this](int a, int b) { return m_tops[std::size_t(a)] < m_tops[std::size_t(b)]; });
}

void SR_Triangulation::Impl::updateCurrentTriangles(int row)
{
    m_active.erase(std::remove_if(m_active.begin(), m_active.end(),
                                  [row](ActiveTriangleData const& t) { return t.C.y < row; }),
                   m_active.end());
    std::vector<GR_Point2d> const& points = m_triangulation.points;
    while (m_cursor < m_order.size() && m_tops[std::size_t(m_order[m_cursor])] <= row + 1)
    {
        int const index = m_order[m_cursor++];
        GR_Delaunay::Triangle const& t = m_triangulation.triangles[std::size_t(index)];
        GR_Point2d const& p0 = points[std::size_t(t[0])];
        GR_Point2d const& p1 = points[std::size_t(t[1])];
        GR_Point2d const& p2 = points[std::size_t(t[2])];
        if (p0 == p1 || p1 == p2 || p0 == p2)
            continue;
        double const cross = (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
        if (cross == 0.0)
            continue;
        m_active.emplace_back(index, p0, p1, p2, t[0], t[1], t[2]);
    }
}

// ---- texture contributions ----------------------------------------------------------------------------

SR_Triangulation::Impl::InterpolatedVariables*
SR_Triangulation::Impl::setupTextureContributions(SR_Sampling& sampling)
{
    int const length = sampling.GetLength();
    if (!m_sourcePoints || length < 2)
        return nullptr;
    // Reused row after row: cleared, not reallocated.
    if (m_pixels.size() != std::size_t(length))
        m_pixels.resize(std::size_t(length));
    for (PixelTextureData& pixel : m_pixels)
        pixel.contributions.clear();
    m_variables.owner = this;
    return &m_variables;
}

void SR_Triangulation::Impl::addCurrentInterpolatedContributions(int triangle, double xAC,
                                                                 GR_Point2d const& sourceAC, double xOther,
                                                                 GR_Point2d const& sourceOther, int subRow)
{
    double const lo = std::min(xAC, xOther);
    double const hi = std::max(xAC, xOther);
    GR_Point2d const& sourceLo = xAC <= xOther ? sourceAC : sourceOther;
    GR_Point2d const& sourceHi = xAC <= xOther ? sourceOther : sourceAC;
    double const end = RoundToQuarter(hi);
    int const length = int(m_pixels.size());
    for (double l = RoundToQuarter(lo); l < end; l += 0.25)
    {
        if (l < 0.0)
            continue;
        if (l >= length)
            break;
        int const m = int(l);
        double const o = hi > lo ? Clamp01((l - lo) / (hi - lo)) : 0.0;
        GR_Point2d const source(sourceLo.x + o * (sourceHi.x - sourceLo.x),
                                sourceLo.y + o * (sourceHi.y - sourceLo.y));
        std::vector<TriangleTextureContribution>& list = m_pixels[std::size_t(m)].contributions;
        auto it =
            std::find_if(list.begin(), list.end(),
                         [triangle](TriangleTextureContribution const& c) { return c.triangle == triangle; });
        if (it == list.end())
        {
            list.emplace_back();
            list.back().triangle = triangle;
            it = list.end() - 1;
        }
        it->box.AddClosed(source);
        it->mask.setSubPixel4(int(4.0 * (l - m)), subRow);
    }
}

SR_MaskLine& SR_Triangulation::Impl::Coverage(SR_Sampling& sampling, InterpolatedVariables* variables)
{
    SR_MaskLine& line = sampling.GetLineMask();
    line.Reset(sampling.GetRow());
    updateCurrentTriangles(sampling.GetRow());
    for (ActiveTriangleData& triangle : m_active)
        triangle.process(line, variables);
    if (sampling.HasClipping() && line.IsTouched())
        for (int x = std::max(line.GetFirst(), 0); x <= std::min(line.GetLast(), line.GetLength() - 1); ++x)
            sampling.ClipWithClippingPlane(x, line[x]);
    return line;
}

// ---- SR_Triangulation ---------------------------------------------------------------------------------

SR_Triangulation::SR_Triangulation(SR_Shader* shader, GR_ShaderBackProjector* projector)
    : SR_ShadedObject(shader, projector), m_impl(std::make_unique<Impl>(*this))
{
}

SR_Triangulation::~SR_Triangulation() = default;

SR_Triangulation* SR_Triangulation::createForMesh(SR_Shader* shader, GR_ShaderBackProjector* projector,
                                                  GR_Delaunay::Triangulation mesh, SR_Matrix const& toPixels,
                                                  bool textured)
{
    if (!shader)
        return nullptr;
    auto* triangulation = new SR_Triangulation(shader, projector);
    triangulation->m_impl->init(std::move(mesh), toPixels, textured && !shader->IsConstant());
    return triangulation;
}

SR_Triangulation* SR_Triangulation::createForContour(CGraphicOps& ops,
                                                     GR_DiscretizeAndShadeDrawingInterface* deformation,
                                                     SR_Shader* shader, GR_ShaderBackProjector* projector,
                                                     GR_Contour const* contour, SR_Matrix const& toPixels)
{
    if (!shader || !deformation || !contour)
        return nullptr;
    GR_Delaunay::Settings settings;
    settings.maxArea = 1000.0;
    deformation->initSettings(settings);
    GR_Delaunay::Triangulation mesh;
    GR_Delaunay::compute(contour, mesh, settings, deformation->GetStrokeMapPtr());

    bool const textured = !shader->IsConstant();
    bool const notDeformable = !shader->isDeformable();
    // The source points a texture is read at: the rest pose, or the bent points for shaders that follow
    // the bend themselves. The interface's order decides which fold lies in front.
    auto keepSourcePoints = [&]
    {
        deformation->sortTriangles(mesh, ops);
        mesh.extraPoints = mesh.points;
    };
    if (textured && notDeformable)
        keepSourcePoints();
    if (!mesh.points.empty())
        deformation->deformPoints(mesh.points.data(), int(mesh.points.size()));
    if (textured && !notDeformable)
        keepSourcePoints();
    return createForMesh(shader, projector, std::move(mesh), toPixels, textured);
}

bool SR_Triangulation::Prepare(int height, int width, SR_Options const& options)
{
    return SR_ShadedObject::Prepare(height, width, options);
}

void SR_Triangulation::UnPrepare() {}

void SR_Triangulation::updateBox(GR_Point2d const& p)
{
    addBox(float(p.x), float(p.y));
}

void SR_Triangulation::Shade(SR_Sampling& sampling)
{
    Impl::InterpolatedVariables* const variables = m_impl->setupTextureContributions(sampling);
    SR_MaskLine& line = m_impl->Coverage(sampling, variables);
    if (!line.IsTouched() || !m_shader)
        return;
    if (!sampling.IsAntiAliased())
        line.Threshold(0.5f);
    int const first = std::max(line.GetFirst(), 0);
    int const last = std::min(line.GetLast(), line.GetLength() - 1);
    SR_Shader& shader = *m_shader;
    if (shader.IsConstant())
    {
        SR_Colour colour;
        shader.Lock();
        shader.Shade(GR_Point2d(0, 0), colour);
        shader.Unlock();
        bool const opaque = colour.a >= 1.0f;
        for (int x = first; x <= last; ++x)
        {
            SR_SamplingMask& mask = line[x];
            if (mask.IsEmpty())
                continue;
            if (opaque)
                sampling.AddNoAlpha(x, mask, colour);
            else
                sampling.AddWithAlpha(x, mask, colour);
        }
        return;
    }
    if (!variables)
        return;
    bool const transparent = shader.IsTransparent();
    shader.Lock();
    for (int x = first; x <= last; ++x)
    {
        SR_SamplingMask const& pixelMask = line[x];
        std::vector<Impl::TriangleTextureContribution>& list = m_impl->m_pixels[std::size_t(x)].contributions;
        if (pixelMask.IsEmpty() || list.empty())
            continue;
        std::sort(list.begin(), list.end(),
                  [](auto const& a, auto const& b) { return a.triangle < b.triangle; });
        // Higher triangles lie in front.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
        {
            GR_Domain2d domain;
            domain.add(it->box);
            SR_Colour colour;
            shader.ShadePixel(domain, colour);
            SR_SamplingMask mask = it->mask;
            mask.Intersect(pixelMask);
            if (transparent)
            {
                sampling.AddWithAlpha(x, mask, colour);
                continue;
            }
            sampling.AddNoAlpha(x, mask, colour);
            mask.Normalise();
            if (mask.IsFull() || sampling.GetSubPixel(x).m_mask.IsFull())
                break;
        }
    }
    shader.Unlock();
}

void SR_Triangulation::Shade(SR_MaskLine& target, SR_Sampling* sampling) const
{
    if (!sampling)
        return;
    SR_MaskLine& line = m_impl->Coverage(*sampling, nullptr);
    target.Add(line);
}
