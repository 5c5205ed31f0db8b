#include "SP_BoneRootDrawingObj.h"

#include "AS_SkeletonLevelObj.h"
#include "CGraphicOps.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"
#include "VU_RendUtils.h"

#include <cmath>

void SP_BoneRootDrawingObj::DrawRoot(CGraphicOps& ops, bool, int frame)
{
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    VS_Canvas* canvas = part ? part->GetVisualBuilder() : nullptr;
    if (!canvas || !m_skeleton)
        return;
    if (m_picking)
    {
        // The skeleton's current-frame point is picked through the staging tools' pickable objects; drawn
        // without one, the marker picks as nothing.
        MakeBuilder(ops, nullptr);
        canvas->SetLineWidth(11.0f);
    }
    else
    {
        canvas->SetLineWidth(2.0f);
    }
    C3DPoint const place = m_skeleton->GetPegMotionPathValueAt(frame);
    VS_Vector w = ops.GetModelMatrix().TransformVector(VS_Vector(place.x, place.y, place.z));
    ops.SetModelMatrix(VS_Matrix::CreateIdentity());

    // 15 pixels up the screen, measured in the world plane of the marker.
    VS_Vector offset;
    SP_RendUtils::ScreenSizeToWorld(ops, w, 0, 15, offset);
    offset.z = 0.0f;
    float const r = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    if (!m_picking)
        SetColor(canvas, m_colour);
    VS_Matrix const& view = ops.GetViewMatrix();
    VU_Circle().Build(canvas, w, VS_Vector(view.m[8], view.m[9], view.m[10]), r, 4);
    float const arm = 1.3f * r;
    canvas->BeginLineList();
    canvas->AddVertice(VS_Vector(w.x, w.y + arm, w.z));
    canvas->AddVertice(VS_Vector(w.x, w.y - arm, w.z));
    canvas->AddVertice(VS_Vector(w.x + arm, w.y, w.z));
    canvas->AddVertice(VS_Vector(w.x - arm, w.y, w.z));
    canvas->EndObject();
    canvas->SetLineWidth(1.0f);
    EndBuilder(ops, canvas);
}
