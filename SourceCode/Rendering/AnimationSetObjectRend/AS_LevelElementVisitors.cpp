#include "AS_LevelElementVisitors.h"

#include "AS_DopeSheetDrawingObj.h"
#include "AS_DrawingLevelObj.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaRendDecorators.h"
#include "GR_DrawingObj.h"
#include "SP_Cube.h"

namespace
{
GR_DrawingObj* ExposedDrawing(AS_DrawingLevelObj& level, int frame)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(frame);
    return drawing ? drawing->GetDrawingObj() : nullptr;
}
} // namespace

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_BaseLevelElement& level)
{
    if (auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(&level))
        Visit(*link);
}

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_DrawingLevelObj& level)
{
    if (GR_DrawingObj* drawing = ExposedDrawing(level, m_frame))
        m_box = drawing->GetWorldBBox();
}

void AS_BaseLevelElementGetBBoxVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    SP_Cube cube;
    AS_MediaLinkLevelObjDecorator(&level).GetBoundingCube(static_cast<unsigned>(m_frame), cube);
    m_box = GR_Box2d();
    if (cube.IsEmpty())
        return;
    VS_Vector a;
    VS_Vector b;
    cube.GetMinCorner(a);
    cube.GetMaxCorner(b);
    m_box.AddClosed(GR_Point2d(a.x, a.y));
    m_box.AddClosed(GR_Point2d(b.x, b.y));
}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_BaseLevelElement& level)
{
    if (auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(&level))
        Visit(*link);
}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_DrawingLevelObj& level)
{
    if (GR_DrawingObj* drawing = ExposedDrawing(level, m_frame))
        m_hit = drawing->IsIntersecting(m_path);
}

void AS_BaseLevelElementIsIntersectingVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    AS_MediaSequence const* sequence = level.GetMediaSequenceUnderSeq(m_frame, 1);
    if (sequence)
        m_hit = AS_MediaSequenceRendDecorator(sequence).IsIntersecting(m_frame, m_path);
}
