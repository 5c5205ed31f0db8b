#include "SP_BoneDrawingObj.h"

#include "AS_BoneLevelObj.h"
#include "CDRect.h"
#include "CGraphicOps.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <QColor>

#include <algorithm>
#include <cmath>

namespace
{
VS_Vector At(GR_Point2d const& p)
{
    return VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f);
}

void Line(VS_Canvas* canvas, GR_Point2d const& a, GR_Point2d const& b)
{
    canvas->AddVertice(At(a));
    canvas->AddVertice(At(b));
}
} // namespace

void SP_BoneDrawingObj::DrawBone(DrawBoneData& data)
{
    CGraphicOps& ops = *data.m_ops;
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    VS_Canvas* canvas = part ? part->GetVisualBuilder() : nullptr;
    if (!canvas)
        return;
    // The pickable level object comes from the staging tools' factory, so that a click on the bone finds
    // the bone level; without a factory the bone picks as nothing.
    if (m_picking)
    {
        MakeBuilder(ops, m_bone ? SP_PickableLevelObjFactoryInterface::DSLevel(m_bone, false) : nullptr);
        canvas->SetLineWidth(11.0f);
    }

    VS_RGBA colour = m_colour;
    if (data.m_selected && !m_picking)
    {
        colour = VS_RGBA(static_cast<unsigned char>(255 - m_colour.r),
                         static_cast<unsigned char>(255 - m_colour.g),
                         static_cast<unsigned char>(255 - m_colour.b), m_colour.a);
        canvas->SetLineWidth(2.0f);
    }
    if (!m_picking)
        SetColor(canvas, colour);

    GR_Point2d const s = data.m_bone.m_origin;
    GR_Vector2d const v = data.m_bone.m_vector;
    GR_Point2d const e = s + v;
    double const length = std::hypot(v.x, v.y);
    double const w = std::min(length / 5.0, kMaxDiamondSize);
    // A bone of no length has no direction: it shows its joint only.
    if (length > 0.0)
    {
        GR_Point2d const a(s.x + v.x / length * w, s.y + v.y / length * w);
        GR_Point2d const b(a.x - v.y / length * w, a.y + v.x / length * w);
        GR_Point2d const c(a.x + v.y / length * w, a.y - v.x / length * w);
        canvas->BeginLineList();
        Line(canvas, s, b);
        Line(canvas, b, e);
        Line(canvas, s, c);
        Line(canvas, c, e);
        Line(canvas, b, c);
        if (data.m_showParentLink && !m_picking && !(data.m_parentPoint == s))
            Line(canvas, data.m_parentPoint, s);
        canvas->EndObject();
    }
    if (data.m_showJoint)
    {
        CDRect rect;
        rect.left = s.x - w;
        rect.top = s.y + w;
        rect.right = s.x + w;
        rect.bottom = s.y - w;
        VU_RendUtils::DrawCircle(ops, canvas, rect, false, VS_RGBA(0, 0, 0, 255), true, colour, 0.0f, 24);
    }
    if (length > 0.0)
    {
        QColor const darker = QColor(colour.r, colour.g, colour.b, 255).darker(150);
        VS_RGBA const axis = VS_RGBA::QColorToVS_RGBA(darker);
        canvas->AddColor(ops.ApplyColor(VS_RGBA(axis.r, axis.g, axis.b, 255).GetColorRef()));
        canvas->BeginLineList();
        Line(canvas, s, e);
        canvas->EndObject();
    }
    canvas->SetLineWidth(1.0f);
    EndBuilder(ops, canvas);
}
