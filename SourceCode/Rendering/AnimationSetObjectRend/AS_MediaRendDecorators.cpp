#include "AS_MediaRendDecorators.h"

#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DopeSheetCompositor.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingLevelObj.h"
#include "AS_LevelElementVisitors.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "CGraphicOps.h"
#include "GR_BezierPath2d.h"
#include "SP_Cube.h"
#include "VU_Utils.h"

#include <limits>

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

// Composes the media object's scene at the frame; false when the media has no scene.
bool ComposeLinked(AS_MediaObj const* media, unsigned frame, AS_DopeSheetCompositor& compositor,
                   AS_DopeSheetRenderData& data, AS_CellIterator& iterator)
{
    if (!media || !media->GetCellIterator(iterator) || !iterator.GetCompOrder())
        return false;
    compositor.Compose(&data, iterator.GetCompOrder(), static_cast<int>(frame), DopeSheetLevelId(-1), nullptr,
                       false, false, false, true, VL_ViewType::eCameraView);
    return true;
}

float OriginDepth(VS_Matrix const& m)
{
    VS_Vector const origin(0.0f, 0.0f, 0.0f);
    if (m.TransformVectorWouldFail(origin))
        return std::numeric_limits<float>::quiet_NaN();
    return m.TransformVector(origin).z;
}

bool IsDrawingLevel(LevelInfo const& entry)
{
    return dynamic_cast<AS_DrawingLevelObj*>(entry.m_level) != nullptr;
}
} // namespace

void AS_MediaObjRendDecorator::Draw(CGraphicOps& ops, unsigned frame) const
{
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    AS_CellIterator iterator;
    if (!ComposeLinked(m_media, frame, compositor, data, iterator))
        return;
    compositor.FlattenAndClipMediaList(&data);
    AS_DopeSheetId const previousScene = ops.GetSceneId();
    CM_PaletteList const* previous = ops.AttachPalettes(m_media->GetPaletteList(), m_media->GetDopeSheetId());
    AS_DopeSheetRenderer renderer;
    if (m_drawer)
        renderer.m_drawingDrawer = m_drawer;
    renderer.Draw(ops, data, nullptr);
    ops.AttachPalettes(previous, previousScene);
}

void AS_MediaObjRendDecorator::GetBoundingCube(unsigned frame, SP_Cube& cube) const
{
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    AS_CellIterator iterator;
    if (!ComposeLinked(m_media, frame, compositor, data, iterator))
        return;
    float const distance = AS_DopeSheetCompositor::CameraDistance();
    for (LevelInfo const& entry : data.GetRenderingList())
    {
        float const z = OriginDepth(entry.m_matrix);
        // At or beyond the camera (or with no depth at all) nothing shows.
        if (!(z < distance))
            continue;
        VS_Matrix flat = entry.m_matrix;
        float const s = distance / (distance - flat.m[14]);
        VS_Matrix scale;
        scale.ScaleMatrix(s, s, 1.0f);
        flat = flat * scale;
        flat.m[14] = 0.0f;
        auto* level = dynamic_cast<AS_DrawingLevelObj*>(entry.m_level);
        if (!level)
            continue;
        AS_BaseLevelElementGetBBoxVisitor visitor(static_cast<int>(frame));
        level->Accept(visitor);
        if (visitor.m_box.IsEmpty())
            continue;
        GR_Box2d const box = VU_Utils::TransformBox(visitor.m_box, flat);
        cube.ExtendToInclude(
            VS_Vector(static_cast<float>(box.GetMin().x), static_cast<float>(box.GetMax().y), 0.0f));
        cube.ExtendToInclude(
            VS_Vector(static_cast<float>(box.GetMax().x), static_cast<float>(box.GetMin().y), 0.0f));
    }
}

bool AS_MediaObjRendDecorator::IsIntersecting(int frame, GR_BezierPath2d const& path) const
{
    AS_DopeSheetCompositor compositor;
    AS_DopeSheetRenderData data;
    AS_CellIterator iterator;
    if (!ComposeLinked(m_media, static_cast<unsigned>(frame), compositor, data, iterator))
        return false;
    compositor.FlattenAndClipMediaList(&data);
    float const distance = AS_DopeSheetCompositor::CameraDistance();
    for (LevelInfo const& entry : data.GetRenderingList())
    {
        if (!IsDrawingLevel(entry))
            continue;
        float const z = OriginDepth(entry.m_matrix);
        VS_Matrix inverse;
        if (!(z < distance) || !inverse.MatrixInverse(entry.m_matrix))
            continue;
        GR_BezierPath2d local = path;
        for (unsigned i = 0; i < local.GetNumPoints(); ++i)
        {
            GR_Point2d p = local.GetPoint(i);
            inverse.TransformVector2D(p.x, p.y, p.x, p.y);
            local.SetPoint(i, p);
        }
        AS_BaseLevelElementIsIntersectingVisitor visitor(frame, local);
        entry.m_level->Accept(visitor);
        if (visitor.m_hit)
            return true;
    }
    return false;
}

void AS_MediaSequenceRendDecorator::Draw(CGraphicOps& ops, unsigned frame) const
{
    if (m_sequence)
        AS_MediaObjRendDecorator(m_sequence->GetMedia(), m_drawer)
            .Draw(ops, m_sequence->GetFrameInMediaObj(frame));
}

void AS_MediaSequenceRendDecorator::GetBoundingCube(unsigned frame, SP_Cube& cube) const
{
    if (m_sequence)
        AS_MediaObjRendDecorator(m_sequence->GetMedia())
            .GetBoundingCube(m_sequence->GetFrameInMediaObj(frame), cube);
}

bool AS_MediaSequenceRendDecorator::IsIntersecting(int frame, GR_BezierPath2d const& path) const
{
    if (!m_sequence)
        return false;
    return AS_MediaObjRendDecorator(m_sequence->GetMedia())
        .IsIntersecting(static_cast<int>(m_sequence->GetFrameInMediaObj(static_cast<unsigned>(frame))), path);
}

void AS_MediaLinkLevelObjDecorator::GetBoundingCube(unsigned frame, SP_Cube& cube) const
{
    AS_MediaSequence const* sequence =
        m_level ? m_level->GetMediaSequenceUnderSeq(static_cast<int>(frame), 1) : nullptr;
    if (sequence)
        AS_MediaSequenceRendDecorator(sequence).GetBoundingCube(frame, cube);
}
