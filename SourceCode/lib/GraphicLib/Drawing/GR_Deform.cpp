#include "GR_Deform.h"

#include <algorithm>
#include <cmath>

namespace GR_Deform
{
namespace
{
// Three-way comparisons of doubles and of the composite types, lexicographic field by field.
int Compare(double a, double b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int Compare(GR_Point2d const& a, GR_Point2d const& b)
{
    int c = Compare(a.x, b.x);
    return c != 0 ? c : Compare(a.y, b.y);
}

int Compare(GR_Vector2d const& a, GR_Vector2d const& b)
{
    int c = Compare(a.x, b.x);
    return c != 0 ? c : Compare(a.y, b.y);
}

int Compare(ReferenceFrame const& a, ReferenceFrame const& b)
{
    int c = Compare(a.m_origin, b.m_origin);
    if (c == 0)
        c = Compare(a.m_tangent, b.m_tangent);
    return c != 0 ? c : Compare(a.m_normal, b.m_normal);
}

int Compare(GR_Matrix2x3 const& a, GR_Matrix2x3 const& b)
{
    double const x[6] = {a.m00, a.m01, a.m10, a.m11, a.tx, a.ty};
    double const y[6] = {b.m00, b.m01, b.m10, b.m11, b.tx, b.ty};
    for (int i = 0; i < 6; ++i)
    {
        if (int const c = Compare(x[i], y[i]))
            return c;
    }
    return 0;
}

int Compare(Bone const& a, Bone const& b)
{
    int c = Compare(a.m_origin, b.m_origin);
    return c != 0 ? c : Compare(a.m_vector, b.m_vector);
}

int Compare(GR_BezierPath2d const& a, GR_BezierPath2d const& b)
{
    GR_BezierPath2d::BezierPath2dLessXY less;
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

int Compare(InfluenceInfo const& a, InfluenceInfo const& b)
{
    if (a.m_influenceType != b.m_influenceType)
        return a.m_influenceType < b.m_influenceType ? -1 : 1;
    int c = Compare(a.m_radiusHeight, b.m_radiusHeight);
    if (c == 0)
        c = Compare(a.m_radiusWidth, b.m_radiusWidth);
    if (c == 0)
        c = Compare(a.m_regionPath, b.m_regionPath);
    if (c == 0)
        c = Compare(a.m_matrix, b.m_matrix);
    if (c == 0)
        c = Compare(a.m_restingMatrix, b.m_restingMatrix);
    if (c == 0)
        c = Compare(a.m_bone, b.m_bone);
    return c != 0 ? c : Compare(a.m_restingBone, b.m_restingBone);
}

// Sequences of sequences compare through these, so they are declared before the template that calls them.
int Compare(ReferenceFramePath const& a, ReferenceFramePath const& b);
int Compare(std::vector<InfluenceInfo> const& a, std::vector<InfluenceInfo> const& b);

template <class T> int CompareSequences(std::vector<T> const& a, std::vector<T> const& b)
{
    std::size_t const n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        if (int const c = Compare(a[i], b[i]))
            return c;
    }
    return a.size() < b.size() ? -1 : (b.size() < a.size() ? 1 : 0);
}

int Compare(ReferenceFramePath const& a, ReferenceFramePath const& b)
{
    return CompareSequences(a, b);
}

int Compare(std::vector<InfluenceInfo> const& a, std::vector<InfluenceInfo> const& b)
{
    return CompareSequences(a, b);
}

int Compare(ReferenceFrameRestingNetwork const& a, ReferenceFrameRestingNetwork const& b)
{
    int const c = CompareSequences(a.m_paths, b.m_paths);
    return c != 0 ? c : CompareSequences(a.m_influences, b.m_influences);
}

// The frame at a bone end: the unit direction of the bone and its counter-clockwise perpendicular. A bone
// without a usable direction (no length, or not finite) keeps the axes of the frame before it, or the x axis
// when there is none, so that every frame has a basis points can be expressed in.
ReferenceFrame FrameAt(GR_Point2d const& origin, GR_Vector2d const& boneVector,
                       ReferenceFrame const* previous)
{
    double const length = boneVector.GetLength();
    GR_Vector2d tangent(1.0, 0.0);
    if (length > 0.0 && std::isfinite(length))
        tangent = boneVector / length;
    else if (previous)
        tangent = previous->m_tangent;
    return ReferenceFrame(origin, tangent, GR_Vector2d(-tangent.y, tangent.x));
}

// The bone's start frame takes the bone's direction (at a joint it was the previous bone's end frame), and
// a new end frame follows it.
void AppendBone(ReferenceFrameNetwork& network, Bone const& bone, bool newChain)
{
    if (newChain)
    {
        network.m_paths.emplace_back();
        network.m_paths.back().push_back(FrameAt(bone.m_origin, bone.m_vector, nullptr));
    }
    else
    {
        ReferenceFrame& joint = network.m_paths.back().back();
        joint = FrameAt(joint.m_origin, bone.m_vector, &joint);
    }
    ReferenceFramePath& path = network.m_paths.back();
    ReferenceFrame const end = FrameAt(bone.GetEnd(), bone.m_vector, &path.back());
    path.push_back(end);
}

bool IsConnected(ReferenceFrameNetwork const& network, Bone const& bone)
{
    if (network.m_paths.empty() || network.m_paths.back().empty())
        return false;
    return network.m_paths.back().back().m_origin == bone.m_origin;
}

GR_Vector2d ConvertAxis(ReferentialAdapter const& adapter, GR_Point2d const& origin,
                        GR_Point2d const& converted, GR_Vector2d const& axis)
{
    return adapter.convertPoint(origin + axis) - converted;
}

ReferenceFrame ConvertFrame(ReferentialAdapter const& adapter, ReferenceFrame const& frame)
{
    GR_Point2d const origin = adapter.convertPoint(frame.m_origin);
    return ReferenceFrame(origin, ConvertAxis(adapter, frame.m_origin, origin, frame.m_tangent),
                          ConvertAxis(adapter, frame.m_origin, origin, frame.m_normal));
}

Bone ConvertBone(ReferentialAdapter const& adapter, Bone const& bone)
{
    GR_Point2d const origin = adapter.convertPoint(bone.m_origin);
    return Bone(origin, ConvertAxis(adapter, bone.m_origin, origin, bone.m_vector));
}

void ConvertNetwork(ReferentialAdapter const& adapter, ReferenceFrameNetwork const& source,
                    ReferenceFrameNetwork& target)
{
    target.m_paths.clear();
    target.m_paths.reserve(source.m_paths.size());
    for (ReferenceFramePath const& path : source.m_paths)
    {
        ReferenceFramePath converted;
        converted.reserve(path.size());
        for (ReferenceFrame const& frame : path)
            converted.push_back(ConvertFrame(adapter, frame));
        target.m_paths.push_back(std::move(converted));
    }
}
} // namespace

bool InfluenceInfo::operator==(InfluenceInfo const& other) const
{
    return m_influenceType == other.m_influenceType && m_radiusHeight == other.m_radiusHeight &&
           m_radiusWidth == other.m_radiusWidth && m_regionPath == other.m_regionPath &&
           m_matrix == other.m_matrix && m_restingMatrix == other.m_restingMatrix && m_bone == other.m_bone &&
           m_restingBone == other.m_restingBone;
}

bool ReferenceFrameNetwork::operator<(ReferenceFrameNetwork const& other) const
{
    return CompareSequences(m_paths, other.m_paths) < 0;
}

bool ReferenceFrameRestingNetwork::operator==(ReferenceFrameRestingNetwork const& other) const
{
    return m_paths == other.m_paths && m_influences == other.m_influences;
}

bool ReferenceFrameRestingNetwork::operator<(ReferenceFrameRestingNetwork const& other) const
{
    return Compare(*this, other) < 0;
}

ReferentialAdapter::~ReferentialAdapter() = default;

double Settings::getDelaunayMaxArea() const
{
    // Edge of the coarsest useful triangle at quality 7; each finer quality step doubles it.
    constexpr double kFinestEdge = 64.0;
    // Beyond the finest quality: no practical bound.
    constexpr double kUnbounded = 1e16;
    constexpr double kSmallestArea = 256.0;
    double edgeSquared;
    if (m_quality <= 0)
        edgeSquared = kUnbounded;
    else if (m_quality >= 8)
        edgeSquared = kFinestEdge * kFinestEdge;
    else
    {
        double const edge = kFinestEdge * std::ldexp(1.0, 7 - m_quality);
        edgeSquared = edge * edge;
    }
    return std::max(edgeSquared / 5.0, kSmallestArea);
}

void Deformation::addBone(Bone const& resting, Bone const& deformed, InfluenceInfo const& influence,
                          bool newChain)
{
    if (m_finalized)
    {
        // A finished deformation that receives bones again is being rebuilt from its first bone.
        m_paths.clear();
        m_influences.clear();
        m_posed.m_paths.clear();
        m_finalized = false;
    }
    // A bone that does not continue the last chain in both networks cannot share its frames.
    bool const startChain = newChain || !IsRestingConnected(resting) || !IsDeformedConnected(deformed);
    AppendBone(*this, resting, startChain);
    AppendBone(m_posed, deformed, startChain);
    if (startChain)
        m_influences.emplace_back();
    m_influences.back().push_back(influence);
}

bool Deformation::IsRestingConnected(Bone const& bone) const
{
    return IsConnected(*this, bone);
}

bool Deformation::IsDeformedConnected(Bone const& bone) const
{
    return IsConnected(m_posed, bone);
}

void Deformation::transformCopy(Deformation const& source, ReferentialAdapter const& adapter)
{
    if (this == &source)
    {
        Deformation const copy(source);
        transformCopy(copy, adapter);
        return;
    }
    ConvertNetwork(adapter, source, *this);
    ConvertNetwork(adapter, source.m_posed, m_posed);
    GR_Matrix2x3 const matrix = adapter.getTransformMatrix();
    m_influences = source.m_influences;
    for (std::vector<InfluenceInfo>& chain : m_influences)
    {
        for (InfluenceInfo& influence : chain)
        {
            influence.m_matrix = influence.m_matrix * matrix;
            influence.m_restingMatrix = influence.m_restingMatrix * matrix;
            influence.m_bone = ConvertBone(adapter, influence.m_bone);
            influence.m_restingBone = ConvertBone(adapter, influence.m_restingBone);
        }
    }
    m_settings = source.m_settings;
    m_displayMode = source.m_displayMode;
    m_displayColor = source.m_displayColor;
    m_finalized = source.m_finalized;
}

bool Deformation::operator==(Deformation const& other) const
{
    return ReferenceFrameRestingNetwork::operator==(other) && m_posed == other.m_posed;
}

bool Deformation::operator<(Deformation const& other) const
{
    int const c = Compare(*this, other);
    if (c != 0)
        return c < 0;
    return m_posed < other.m_posed;
}
} // namespace GR_Deform
