#include "GR_VectorStroke.h"

#include "GR_BezierAccess.h"
#include "GR_GeometricHashTable.h"
#include "GR_Joint.h"
#include "GR_Layer.h"
#include "GR_LineStyleStream.h"

namespace
{
// The geometry library reads strokes through hooks: it lies below the model and sees strokes as opaque.
GR_BezierPath2d const& ReadPath(GR_VectorStroke const* stroke)
{
    return stroke->GetBezierPath();
}

GR_Layer* ReadLayer(GR_VectorStroke const* stroke)
{
    return stroke->GetLayer();
}

GR_Box2d ReadBox(GR_VectorStroke const* stroke)
{
    return stroke->GetBox();
}

GR_StrokeEnd ReadRightTurn(GR_StrokeEnd const& end)
{
    return GR_StrokeAccess(end).GetRightTurn();
}

struct StrokeReaderInstaller
{
    StrokeReaderInstaller()
    {
        GR_BezierAccess::StrokeReader accessReader;
        accessReader.path = &ReadPath;
        accessReader.layer = &ReadLayer;
        accessReader.rightTurn = &ReadRightTurn;
        GR_BezierAccess::SetStrokeReader(accessReader);

        GR_GeometricHashTable::StrokeReader tableReader;
        tableReader.path = &ReadPath;
        tableReader.box = &ReadBox;
        tableReader.layer = &ReadLayer;
        GR_GeometricHashTable::SetStrokeReader(tableReader);
    }
};

// Installed before main, next to the stroke class, so that a program linking the model always has it.
StrokeReaderInstaller const s_readerInstaller;
} // namespace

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
    if (m_layer)
        m_layer->StrokesChanged();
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
