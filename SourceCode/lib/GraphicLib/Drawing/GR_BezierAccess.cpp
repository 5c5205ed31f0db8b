#include "GR_BezierAccess.h"

#include <functional>

#include "GR_Bezier2d.h"
#include "GR_BezierPath2d.h"
#include "GR_StrokeAccess.h"
#include "GR_VectorStroke.h"

namespace
{
// Layers and strokes are ordered by their place in memory.
template <typename T> int CompareIdentity(T const* a, T const* b)
{
    std::less<T const*> less;
    if (less(a, b))
        return -1;
    if (less(b, a))
        return 1;
    return 0;
}

// -1, 0 or 1 comparing layer, stroke and piece index.
int ComparePiece(GR_BezierAccess const& a, GR_BezierAccess const& b)
{
    if (int c = CompareIdentity<GR_Layer>(a.GetLayer(), b.GetLayer()))
        return c;
    if (int c = CompareIdentity<GR_VectorStroke>(a.GetStrokePointer(), b.GetStrokePointer()))
        return c;
    if (a.GetBezierIndex() != b.GetBezierIndex())
        return a.GetBezierIndex() < b.GetBezierIndex() ? -1 : 1;
    return 0;
}
} // namespace

GR_BezierPath2d const& GR_BezierAccess::GetPath() const
{
    static GR_BezierPath2d const empty;
    return m_end.stroke ? m_end.stroke->GetBezierPath() : empty;
}

GR_BezierAccess::GR_BezierAccess(GR_StrokeEnd const& end) : m_end(end)
{
    unsigned int pieces = GetNumBezier();
    m_index = (GetStrokeExtremity() == GR_StrokeEnd::End && pieces > 0) ? pieces - 1 : 0;
}

GR_BezierAccess::GR_BezierAccess(GR_StrokeEnd const& end, unsigned int index) : m_end(end), m_index(index) {}

GR_BezierAccess::~GR_BezierAccess() = default;

GR_StrokeEnd::StrokeExtremity GR_BezierAccess::GetStrokeExtremity() const
{
    return m_end.extremity == GR_StrokeEnd::Start ? GR_StrokeEnd::Start : GR_StrokeEnd::End;
}

GR_Layer* GR_BezierAccess::GetLayer() const
{
    return m_end.stroke ? m_end.stroke->GetLayer() : nullptr;
}

unsigned int GR_BezierAccess::GetNumBezier() const
{
    return unsigned(GetPath().GetNumPieces());
}

unsigned int GR_BezierAccess::GetDegree() const
{
    GR_BezierPath2d const& path = GetPath();
    // A handle past the stroke's pieces (its path changed, or no stroke) reads as nothing.
    if (m_index >= unsigned(path.GetNumPieces()))
        return 0;
    return path.GetDegree(m_index);
}

void GR_BezierAccess::GetBezier(GR_Bezier2d& piece) const
{
    GR_BezierPath2d const& path = GetPath();
    if (m_index < unsigned(path.GetNumPieces()))
        path.GetBezier(int(m_index), piece);
}

GR_Point2d GR_BezierAccess::GetJointPosition() const
{
    GR_BezierPath2d const& path = GetPath();
    if (m_index >= unsigned(path.GetNumPieces()))
        return GR_Point2d();
    if (GetStrokeExtremity() == GR_StrokeEnd::End)
        return path.GetToPoint(int(m_index));
    return path.GetFromPoint(int(m_index));
}

GR_Point2d GR_BezierAccess::GetControlPoint() const
{
    GR_Bezier2d piece(0, GR_Constants::Closed, GR_Constants::Closed);
    GetBezier(piece);
    unsigned int degree = piece.GetDegree();
    bool atEnd = GetStrokeExtremity() == GR_StrokeEnd::End;
    if (degree <= 1)
        return piece.GetPoint(atEnd ? degree : 0);
    return piece.GetPoint(atEnd ? degree - 1 : 1);
}

bool GR_BezierAccess::IsStrokeExtremity() const
{
    if (GetStrokeExtremity() == GR_StrokeEnd::Start)
        return m_index == 0;
    // A stroke without pieces is all ends.
    return m_index + 1 >= GetNumBezier();
}

GR_BezierAccess GR_BezierAccess::GetOtherExtremity() const
{
    GR_StrokeEnd::StrokeExtremity other =
        GetStrokeExtremity() == GR_StrokeEnd::Start ? GR_StrokeEnd::End : GR_StrokeEnd::Start;
    return GR_BezierAccess(GR_StrokeEnd(m_end.stroke, other), m_index);
}

GR_BezierAccess GR_BezierAccess::GetRightTurn() const
{
    if (IsStrokeExtremity())
    {
        if (!m_end.stroke)
            return *this;
        return GR_BezierAccess(GR_StrokeAccess(m_end.stroke, GetStrokeExtremity()).GetRightTurn());
    }
    // Inside a stroke the only other piece at the joint is the neighbour.
    if (GetStrokeExtremity() == GR_StrokeEnd::End)
        return GR_BezierAccess(GR_StrokeEnd(m_end.stroke, GR_StrokeEnd::Start), m_index + 1);
    return GR_BezierAccess(GR_StrokeEnd(m_end.stroke, GR_StrokeEnd::End), m_index - 1);
}

bool GR_BezierAccess::IsSameBezier(GR_BezierAccess const& other) const
{
    return m_end.stroke == other.m_end.stroke && m_index == other.m_index;
}

bool GR_BezierAccess::HaveSameStroke(GR_BezierAccess const& other) const
{
    return GetLayer() == other.GetLayer() && m_end.stroke == other.m_end.stroke;
}

bool GR_BezierAccess::operator!=(GR_BezierAccess const& other) const
{
    return !(m_index == other.m_index && m_end.stroke == other.m_end.stroke &&
             GetStrokeExtremity() == other.GetStrokeExtremity());
}

bool GR_BezierAccess::operator<(GR_BezierAccess const& other) const
{
    if (int c = ComparePiece(*this, other))
        return c < 0;
    return GetStrokeExtremity() < other.GetStrokeExtremity();
}

bool GR_BezierAccess::BezierLess::operator()(GR_BezierAccess const& a, GR_BezierAccess const& b) const
{
    return ComparePiece(a, b) < 0;
}
