#include "GR_VectorModel.h"

#include "GR_Contour.h"
#include "GR_DrawingAccess.h"
#include "GR_Layer.h"
#include "GR_StrokeAccess.h"
#include "GR_VectorStroke.h"

namespace
{

GR_BezierPath2d const& EmptyPath()
{
    static GR_BezierPath2d const empty;
    return empty;
}

// Registered with the access for as long as the caller keeps it.
class FollowingListener : public GR_VectorModelInterface::LayerListener
{
public:
    FollowingListener(GR_DrawingAccess& access, GR_Layer& layer) : m_access(access), m_follower(layer)
    {
        m_access.AddListener(&m_follower);
    }
    ~FollowingListener() override { m_access.RemoveListener(&m_follower); }

    GR_Layer* GetLayer() const override { return m_follower.GetLayer(); }

private:
    GR_DrawingAccess& m_access;
    GR_DrawingAccess::GR_LayerListener m_follower;
};

} // namespace

void GR_VectorModel::Install()
{
    static GR_VectorModel model;
    SetInstance(&model);
}

GR_Contour* GR_VectorModel::GetContourBegin(GR_Layer const* layer) const
{
    return layer ? layer->GetContourBegin() : nullptr;
}

GR_Contour* GR_VectorModel::GetNextContour(GR_Layer const* layer, GR_Contour* contour,
                                           bool skipChildren) const
{
    return layer && contour ? layer->GetNextContour(contour, skipChildren) : nullptr;
}

GR_Contour* GR_VectorModel::FindContainingContour(GR_Layer const* layer, GR_Point2d const& point) const
{
    return layer ? layer->FindContainingContour(point) : nullptr;
}

void GR_VectorModel::GetStrokes(GR_Layer const* layer, std::vector<GR_VectorStroke*>& strokes) const
{
    if (layer)
        strokes.insert(strokes.end(), layer->GetStrokes().begin(), layer->GetStrokes().end());
}

bool GR_VectorModel::IsOutlineContour(GR_Contour const* contour) const
{
    return contour && contour->IsOutlineContour();
}

bool GR_VectorModel::GetInsideColor(GR_Contour const* contour, CM_ColorId_t& colour) const
{
    if (!contour || !contour->GetInsideColor())
        return false;
    colour = contour->GetInsideColor()->GetColorID();
    return true;
}

GR_StrokeEnd GR_VectorModel::GetStrokeAccess(GR_Contour const* contour) const
{
    return contour ? GR_StrokeEnd(contour->GetStrokeAccess()) : GR_StrokeEnd();
}

void GR_VectorModel::GetChildrenComponents(GR_Contour const* contour,
                                           std::vector<GR_Contour*>& children) const
{
    if (!contour)
        return;
    for (UT_SharedPtr<GR_Contour> const& child : contour->GetChildrenComponents())
        if (child)
            children.push_back(child.get());
}

GR_StrokeEnd GR_VectorModel::GetRightTurn(GR_StrokeEnd const& end) const
{
    return end.stroke ? GR_StrokeAccess(end).GetRightTurn() : end;
}

GR_StrokeEnd GR_VectorModel::GetLeftTurn(GR_StrokeEnd const& end) const
{
    return end.stroke ? GR_StrokeAccess(end).GetLeftTurn() : end;
}

int GR_VectorModel::GetJointDegree(GR_StrokeEnd const& end) const
{
    return GR_StrokeAccess(end).GetJointDegree();
}

GR_Contour* GR_VectorModel::GetOutsideContour(GR_StrokeEnd const& end) const
{
    return end.stroke ? GR_StrokeAccess(end).GetOutsideContour().get() : nullptr;
}

GR_Contour* GR_VectorModel::FindContour(GR_StrokeEnd const& end) const
{
    if (!end.stroke || !end.stroke->GetLayer())
        return nullptr;
    return end.stroke->GetLayer()->FindContour(GR_StrokeAccess(end));
}

GR_BezierPath2d const& GR_VectorModel::GetBezierPath(GR_VectorStroke const* stroke) const
{
    return stroke ? stroke->GetBezierPath() : EmptyPath();
}

GR_LineStyle GR_VectorModel::GetLineStyle(GR_VectorStroke const* stroke) const
{
    return stroke ? stroke->GetLineStyle() : GR_LineStyle();
}

void GR_VectorModel::BeginOperations(GR_DrawingAccess& access, int fillType)
{
    access.BeginOperations(fillType == GR_DrawingAccess::eContourEditorFill
                               ? GR_DrawingAccess::eContourEditorFill
                               : GR_DrawingAccess::eNormalFill);
}

void GR_VectorModel::EndOperations(GR_DrawingAccess& access, bool apply)
{
    access.EndOperations(apply);
}

GR_VectorStroke* GR_VectorModel::Insert(GR_DrawingAccess& access, GR_BezierPath2d const& path,
                                        GR_LineStyle const& style, GR_Layer* layer)
{
    GR_StrokeData data;
    data.SetPath(path);
    data.SetLineStyle(style);
    return access.Insert(data, layer);
}

GR_VectorStroke* GR_VectorModel::InsertWithAttributes(GR_DrawingAccess& access, GR_BezierPath2d const& path,
                                                      GR_VectorStroke const* attributes, GR_Layer* layer)
{
    GR_StrokeData data;
    if (attributes)
        attributes->CopyAttributes(data);
    data.SetPath(path);
    return access.Insert(data, layer);
}

GR_VectorStroke* GR_VectorModel::Copy(GR_DrawingAccess& access, GR_VectorStroke const* stroke,
                                      GR_Layer* layer)
{
    return access.Copy(stroke, layer);
}

void GR_VectorModel::Erase(GR_DrawingAccess& access, GR_VectorStroke* stroke)
{
    access.Erase(stroke);
}

void GR_VectorModel::SetLineStyle(GR_DrawingAccess& access, GR_VectorStroke* stroke,
                                  GR_LineStyle const& style)
{
    access.SetLineStyle(stroke, style);
}

GR_Layer* GR_VectorModel::CreateLayerAbove(GR_DrawingAccess& access, int layerType, UT_Node const* node)
{
    return access.CreateLayerAbove(static_cast<GR_Layer::LayerType>(layerType), node);
}

std::unique_ptr<GR_VectorModelInterface::LayerListener>
GR_VectorModel::AddLayerListener(GR_DrawingAccess& access, GR_Layer* layer)
{
    if (!layer)
        return nullptr;
    return std::make_unique<FollowingListener>(access, *layer);
}
