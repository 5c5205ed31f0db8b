#include "GR_VectorStroke.h"

#include "GR_BezierAccess.h"
#include "GR_GeometricHashTable.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_LineStyleStream.h"

GR_VectorStroke::GR_VectorStroke(GR_StrokeData const& data)
    : GR_VectorStroke(UT_SharedPtr<GR_SharedPath>(new GR_SharedPath(data.GetPath())), data)
{
}

GR_VectorStroke::GR_VectorStroke(UT_SharedPtr<GR_SharedPath> const& path, GR_StrokeData const& attributes)
    : m_path(path ? path : UT_SharedPtr<GR_SharedPath>(new GR_SharedPath()))
{
    m_path->AddStroke(this);
    SetAttributes(attributes);
}

GR_VectorStroke::GR_VectorStroke(UT_SharedPtr<GR_SharedPath> const& path)
    : m_path(path ? path : UT_SharedPtr<GR_SharedPath>(new GR_SharedPath()))
{
    m_path->AddStroke(this);
}

GR_VectorStroke::~GR_VectorStroke()
{
    for (End& end : m_ends)
        if (end.joint)
            end.joint->RemoveStroke(this);
    m_path->RemoveStroke(this);
}

void GR_VectorStroke::SetPath(GR_BezierPath2d const& path)
{
    UT_SharedPtr<GR_SharedPath> own(new GR_SharedPath(path));
    own->AddStroke(this);
    m_path->RemoveStroke(this);
    m_path = own;
    GR_SharedPath::NoteEdit();
    if (m_layer)
        m_layer->StrokesChanged();
}

bool GR_VectorStroke::ShareWith(UT_SharedPtr<GR_SharedPath> const& path)
{
    if (!path || path == m_path || !(path->GetPath() == m_path->GetPath()))
        return false;
    path->AddStroke(this);
    m_path->RemoveStroke(this);
    m_path = path;
    return true;
}

void GR_VectorStroke::SetLineStyle(GR_LineStyle const& style)
{
    GR_StrokeAttributes::SetLineStyle(style);
    if (m_layer)
        m_layer->Touch();
}

void GR_VectorStroke::SetAttributes(GR_StrokeAttributes const& attributes)
{
    GR_StrokeAttributes::SetAttributes(attributes);
    if (m_layer)
        m_layer->Touch();
}

GR_Point2d GR_VectorStroke::Head() const
{
    GR_BezierPath2d const& path = GetBezierPath();
    return path.IsEmpty() ? GR_Point2d() : path.GetPoint(0);
}

GR_Point2d GR_VectorStroke::Tail() const
{
    GR_BezierPath2d const& path = GetBezierPath();
    return path.IsEmpty() ? GR_Point2d() : path.GetPoint(path.GetNumPoints() - 1);
}

GR_Vector2d GR_VectorStroke::GetTangent(StrokeExtremity extremity) const
{
    GR_BezierPath2d const& path = GetBezierPath();
    if (path.GetNumPieces() == 0)
        return GR_Vector2d();
    return extremity == GR_StrokeEnd::Start ? path.GetFromTangent() : path.GetToTangent();
}

void GR_VectorStroke::GetSharingStrokes(std::set<GR_VectorStroke*>& strokes) const
{
    strokes.insert(m_path->GetSharingStrokes().begin(), m_path->GetSharingStrokes().end());
}

GR_VectorStroke* GR_VectorStroke::GetFirstSharingStroke() const
{
    return m_path->GetSharingStrokes().front();
}

void GR_VectorStroke::SetContour(StrokeSide side, GR_Contour* contour)
{
    m_contours[side & 1] = contour;
    if (m_layer)
        m_layer->m_hasTopology = true;
}

void GR_VectorStroke::GetStrokeData(GR_StrokeData& data) const
{
    data.SetPath(GetBezierPath());
    CopyAttributes(data);
}
