#include "SP_ElementDrawingObj.h"

#include "AS_BaseLevelElement.h"
#include "CAnimationSetObj.h"
#include "CGraphicOps.h"
#include "PR_UserColorSettings.h"
#include "VS_Canvas.h"
#include "VS_GraphicOpsRend.h"

namespace
{
void ClosedPolyline(VS_Canvas* canvas, GR_Point2d const (&corners)[4])
{
    canvas->BeginPolyline();
    for (GR_Point2d const& p : corners)
        canvas->AddVertice(VS_Vector(static_cast<float>(p.x), static_cast<float>(p.y), 0.0f));
    canvas->AddVertice(VS_Vector(static_cast<float>(corners[0].x), static_cast<float>(corners[0].y), 0.0f));
    canvas->EndObject();
}

VS_Canvas* Builder(CGraphicOps& ops)
{
    VS_GraphicOpsRend* part = VS_GetRendPart(ops);
    return part ? part->GetVisualBuilder() : nullptr;
}
} // namespace

bool SP_ElementDrawingObj::IsExposed(int frame) const
{
    return m_element && m_element->FirstFrame() <= frame && frame <= m_element->LastFrame();
}

void SP_ElementDrawingObj::DrawSelectionBox(CGraphicOps& ops, int frame, bool alternate)
{
    VS_Canvas* canvas = Builder(ops);
    if (!canvas || !IsExposed(frame))
        return;
    SetDefaultColor(canvas, ops);
    SetColor(canvas, alternate ? VS_RGBA(200, 200, 200, 255) : VS_RGBA(64, 64, 220, 255));
    canvas->SetLineWidth(2.0f);
    double const x0 = m_rect.first.x;
    double const y0 = m_rect.first.y;
    double const x1 = m_rect.second.x;
    double const y1 = m_rect.second.y;
    ClosedPolyline(canvas, {GR_Point2d(x0, y0), GR_Point2d(x1, y0), GR_Point2d(x1, y1), GR_Point2d(x0, y1)});
    canvas->SetLineWidth(1.0f);
}

void SP_ElementDrawingObj::DrawEdgeOn(CAnimationSetObj* project, CGraphicOps& ops, int frame)
{
    VS_Canvas* canvas = Builder(ops);
    if (!canvas || !IsExposed(frame))
        return;
    SetDefaultColor(canvas, ops);
    if (m_picking)
    {
        canvas->SetLineWidth(4.0f);
    }
    else
    {
        canvas->SetLineWidth(3.0f);
        PR_UserColorSettings const* settings = project ? project->GetTimelineSettings() : nullptr;
        if (settings)
        {
            PR_UserColorSettings::ColumnSettings const column =
                settings->GetSettingForLevelObj({m_element->GetLevelId(), m_element->GetLevelType()});
            unsigned long const colorRef = static_cast<unsigned long>(column.red) |
                                           static_cast<unsigned long>(column.green) << 8 |
                                           static_cast<unsigned long>(column.blue) << 16;
            SetColor(canvas, ops.ApplyColor(colorRef));
        }
    }
    double const x0 = m_rect.first.x;
    double const y0 = m_rect.first.y;
    double const x1 = m_rect.second.x;
    double const y1 = m_rect.second.y;
    ClosedPolyline(canvas, {GR_Point2d(x0, y0), GR_Point2d(x0, y1), GR_Point2d(x1, y1), GR_Point2d(x1, y0)});
    canvas->SetLineWidth(1.0f);
}

void SP_ElementDrawingObj::DrawOnSideView(CAnimationSetObj* project, CGraphicOps& ops, int frame)
{
    DrawEdgeOn(project, ops, frame);
}

void SP_ElementDrawingObj::DrawOnTopView(CAnimationSetObj* project, CGraphicOps& ops, int frame)
{
    DrawEdgeOn(project, ops, frame);
}
