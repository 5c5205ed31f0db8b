#include "AS_DopeSheetRenderer.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CellIteratorObservable.h"
#include "AS_DSDrawStrategies.h"
#include "AS_DecoratorDrawingDrawer.h"
#include "AS_DopeSheetKeptPart.h"
#include "AS_DopeSheetLevelObj.h"
#include "AS_DrawingDrawIntrf.h"
#include "AS_LevelElementVisitors.h"
#include "AS_SkeletonLevelObj.h"
#include "CGraphicOps.h"
#include "GR_GraphicOpsColorTransform.h"
#include "PR_Preferences.h"
#include "SP_BoneDrawingObj.h"
#include "SP_BoneRootDrawingObj.h"
#include "SP_CameraDrawingObj.h"
#include "SP_PegDrawingObj.h"
#include "SP_PickableLevelObjFactoryInterface.h"
#include "UR_Factory.h"
#include "VS_Canvas.h"
#include "VS_CanvasLayerApart.h"
#include "VS_GraphicOpsRend.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

AS_DrawingDrawIntrf::~AS_DrawingDrawIntrf() = default;
AS_RetainedCanvasIntrf::~AS_RetainedCanvasIntrf() = default;
AS_DopeSheetRenderer::SPRendering::~SPRendering() = default;

GR_PickingColorTransform::Context
AS_DopeSheetRenderer::SPRendering::CreatePickingObject(CGraphicOps& ops, AS_DopeSheetLevelObj* level)
{
    GR_PickingColorTransform* picking = ops.GetPickingTransform();
    if (!picking)
        return GR_PickingColorTransform::Context{};
    return picking->BeginPickableObj(SP_PickableLevelObjFactoryInterface::DSLevel(level, false));
}

AS_DopeSheetRenderer::PickScope::PickScope(CGraphicOps& ops, AS_DopeSheetLevelObj* level)
{
    if (!ops.IsPicking() || !ops.GetPickingTransform())
        return;
    m_context = GetSPRenderingImplementation()->CreatePickingObject(ops, level);
    m_ops = &ops;
}

AS_DopeSheetRenderer::PickScope::~PickScope()
{
    if (!m_ops)
        return;
    if (GR_PickingColorTransform* picking = m_ops->GetPickingTransform())
        picking->EndPickableObj(m_context);
}

AS_DopeSheetRenderer::SPRendering* AS_DopeSheetRenderer::m_spRendering = nullptr;

// Drawings are drawn by the drawing decorators unless whoever sets the renderer up hands it another drawer.
AS_DopeSheetRenderer::AS_DopeSheetRenderer() : m_drawingDrawer(&AS_DecoratorDrawingDrawer::Instance()) {}
AS_DopeSheetRenderer::~AS_DopeSheetRenderer() = default;

namespace
{
// The gizmos this library can draw itself: cameras, bones and skeleton roots.
class BuiltInSPRendering : public AS_DopeSheetRenderer::SPRendering
{
public:
    void DrawPeg(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        VS_Canvas* canvas = renderer.Canvas();
        if (!canvas || !entry.m_level)
            return;
        CGraphicOps& ops = *renderer.m_graphicOps;
        canvas->SaveGraphicState();
        // Gizmos win depth ties with what lies in their plane.
        VS_Matrix nearer = VS_Matrix::CreateIdentity();
        nearer.m[14] = -1.0f / 8192.0f;
        canvas->AddPostProjectionMatrix(nearer);
        VS_Matrix const saved = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_pegMatrix);
        int const pointSelection = AS_CellIterator::eSplinePoint | AS_CellIterator::eFramePoint;
        bool const highlighted = renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel &&
                                 (AS_GlobalCellIteratorObservable.GetSelectionKind() & pointSelection) == 0;
        if (renderer.m_translucentPegs && !ops.IsPicking())
        {
            canvas->SetSmoothing(true);
            canvas->SetTransparency(true);
        }
        canvas->SetDepthMode(true, true);
        canvas->SetDepthTest(VS_CanvasObjBuilder::eLessOrEqual);
        SP_PegDrawingObj gizmo(entry.m_level);
        gizmo.m_picking = ops.IsPicking();
        gizmo.m_elementBox = [](AS_BaseLevelElement& element, int frame)
        {
            AS_BaseLevelElementGetBBoxVisitor box(frame);
            element.Accept(box);
            return box.m_box;
        };
        if (auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(entry.m_level))
        {
            AS_SkeletonLevelObj::Attributes attributes;
            skeleton->GetRestingData(attributes);
            gizmo.m_colour = attributes.m_color;
        }
        gizmo.DrawCatmullCurve(ops, renderer.m_displayPivotPath, renderer.m_displayPegGhosts,
                               renderer.m_displayPegTicks, entry.m_frame, renderer.m_drawMotionPoints,
                               highlighted);
        ops.SetModelMatrix(saved);
        canvas->RestoreGraphicState();
    }

    void DrawCamera(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* camera = dynamic_cast<AS_CameraLevelObj*>(entry.m_level);
        VS_Canvas* canvas = renderer.Canvas();
        if (!camera || !canvas)
            return;
        CGraphicOps& ops = *renderer.m_graphicOps;
        canvas->SaveGraphicState();
        VS_Matrix const saved = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_matrix);
        bool const isViewCamera = renderer.m_viewCamera && entry.m_level == renderer.m_viewCamera;
        if (isViewCamera || ops.IsPicking())
        {
            if (renderer.m_transparency && !ops.IsPicking())
                canvas->SetTransparency(true);
        }
        else
        {
            canvas->SetSmoothing(true);
            canvas->SetTransparency(true);
        }
        AS_DopeSheetRenderer::PickScope pick(ops, entry.m_level);
        SP_CameraDrawingObj gizmo(camera, dynamic_cast<AS_CameraLevelObj*>(renderer.m_viewCamera));
        gizmo.m_picking = ops.IsPicking();
        gizmo.DrawCamera(ops, static_cast<short>(entry.m_frame),
                         renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel, isViewCamera,
                         renderer.m_defaultCamera && entry.m_level == renderer.m_defaultCamera,
                         renderer.m_transparency);
        ops.SetModelMatrix(saved);
        canvas->RestoreGraphicState();
    }

    void DrawBone(AS_DopeSheetRenderer& renderer, AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* bone = dynamic_cast<AS_BoneLevelObj*>(entry.m_level);
        if (!bone || !entry.m_boneCol || !renderer.m_graphicOps)
            return;
        auto const found = entry.m_boneCol->m_bones.find(entry.m_level);
        if (found == entry.m_boneCol->m_bones.end())
            return;
        CGraphicOps& ops = *renderer.m_graphicOps;
        VS_Matrix const saved = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_matrix);
        SP_BoneDrawingObj gizmo(bone);
        gizmo.m_picking = ops.IsPicking();
        if (entry.m_deformation)
            gizmo.m_colour = VS_RGBA(entry.m_deformation->first.m_displayColor);
        AS_DopeSheetRenderData::RestingAndDeformedBone const& record = found->second;
        SP_BoneDrawingObj::DrawBoneData data(
            record.m_deformedBone, GR_Point2d(record.m_deformedAttachX, record.m_deformedAttachY), ops,
            renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel, entry.m_boneAtRest,
            entry.m_showRoot);
        gizmo.DrawBone(data);
        ops.SetModelMatrix(saved);
    }

    void DrawSkeletonRoot(AS_DopeSheetRenderer& renderer,
                          AS_DopeSheetRenderData::LevelInfo const& entry) override
    {
        auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(entry.m_level);
        if (!skeleton || !renderer.m_graphicOps)
            return;
        CGraphicOps& ops = *renderer.m_graphicOps;
        VS_Matrix const saved = ops.GetModelMatrix();
        ops.SetModelMatrix(entry.m_pegMatrix);
        SP_BoneRootDrawingObj gizmo(skeleton);
        gizmo.m_picking = ops.IsPicking();
        AS_SkeletonLevelObj::Attributes attributes;
        skeleton->GetRestingData(attributes);
        gizmo.m_colour = attributes.m_color;
        gizmo.DrawRoot(ops, renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel,
                       entry.m_frame);
        ops.SetModelMatrix(saved);
    }
};
} // namespace

AS_DopeSheetRenderer::SPRendering* AS_DopeSheetRenderer::GetSPRenderingImplementation()
{
    if (m_spRendering)
        return m_spRendering;
    static BuiltInSPRendering builtIn;
    return &builtIn;
}

VS_Canvas* AS_DopeSheetRenderer::Canvas() const
{
    return m_graphicOps ? VS_GetCanvas(*m_graphicOps) : nullptr;
}

AS_DopeSheetRenderer::OnionWash AS_DopeSheetRenderer::ComputeOnionWash(int offset, bool shade,
                                                                       bool transparency,
                                                                       unsigned long colourBefore,
                                                                       unsigned long colourAfter)
{
    float const a = static_cast<float>(std::abs(offset));
    float wash = a * 0.13333333f + 0.5f;
    if (shade == transparency)
        wash -= 0.15f;
    float alpha = 1.0f - (a * 0.13333334f + 0.4f);
    if (shade && transparency)
        alpha += 0.3f;
    return OnionWash{std::clamp(wash, 0.0f, 1.0f), std::clamp(alpha, 0.0f, 1.0f),
                     offset < 0 ? colourBefore : colourAfter};
}

void AS_DopeSheetRenderer::DrawCurrentLevel(CGraphicOps& ops, LevelInfo const& entry, VS_Matrix* matrix)
{
    if (m_currentCanvas)
        m_currentCanvas->ReplayAll(ops);
    else
        DrawLevel(entry, matrix, false);
}

void AS_DopeSheetRenderer::DrawLevel(LevelInfo const& entry, VS_Matrix* matrix, bool onion)
{
    if (!entry.m_level)
        return;
    AS_DSDrawLevelAbstract* strategy = UR_Factory::GetInstance().DrawStrategy(
        entry.m_level->GetLevelType(), this, AS_DopeSheetLevelType(-1));
    if (strategy)
        strategy->Draw(entry, matrix, onion);
}

namespace
{
void SetDepthClipping(VS_Canvas* canvas, bool clipping)
{
    canvas->SetDepthMode(true, clipping);
    canvas->SetDepthTest(clipping ? VS_CanvasObjBuilder::eLessOrEqual : VS_CanvasObjBuilder::eAlways);
}

bool IsDrawingOrPage(AS_DopeSheetLevelObj const* level)
{
    auto const type = level->GetLevelType().GetType();
    return type == AS_DopeSheetLevelType::eVectorDrawing || type == AS_DopeSheetLevelType::ePage;
}
} // namespace

void AS_DopeSheetRenderer::Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* matrix)
{
    m_graphicOps = &ops;
    m_pending = LevelInfo();
    m_inMediaLink = false;
    m_mediaMatrix.IdentityMatrix();
    VS_Canvas* canvas = Canvas();
    if (!canvas)
        return;

    canvas->SaveGraphicState();
    if (!canvas->IsDepthModeEnabled())
        canvas->SetDepthMode(true, canvas->IsDepthClippingEnabled());
    bool clipping = canvas->IsDepthClippingEnabled();
    canvas->SetDepthTest(clipping ? VS_CanvasObjBuilder::eLessOrEqual : VS_CanvasObjBuilder::eAlways);
    bool cleared = false;

    // The entries the kept part of the picture holds are given back, not drawn: of those only what the loop
    // sets besides drawing them is done.
    std::vector<LevelInfo const*> entries;
    for (LevelInfo const& entry : data.GetRenderingList())
        if (entry.m_level)
            entries.push_back(&entry);
    std::size_t start = 0;
    std::size_t keepAt = AS_DopeSheetKeptPart::kNone;
    std::size_t layerAt = AS_DopeSheetKeptPart::kNone;
    std::size_t layerEnd = 0;
    bool makeLayer = false;
    AS_DopeSheetKeptPart* const kept = ops.IsPicking() ? nullptr : m_keptPart;
    if (kept)
        kept->Begin(*this, ops, *canvas, data, entries, start, keepAt, layerAt, layerEnd, makeLayer);
    auto* const layers = dynamic_cast<VS_CanvasLayerApart*>(canvas);
    if (!layers)
        layerAt = AS_DopeSheetKeptPart::kNone;
    // Where the layer's entries begin, as the loop stands there: a layer refused once drawn has them drawn
    // again into the picture from there.
    bool clearedAtLayer = false;
    bool clippingAtLayer = clipping;
    bool inLayer = false;

    // One pass more than the entries: a layer made of the last ones ends there.
    for (std::size_t i = 0; i <= entries.size(); ++i)
    {
        if (inLayer && i == layerEnd)
        {
            inLayer = false;
            bool const made = layers->EndLayerApart() && layers->ComposeLayerApart();
            kept->Layered(made, layerAt);
            if (!made)
            {
                // Drawn into the picture after all, from where the layer began.
                i = layerAt;
                layerAt = AS_DopeSheetKeptPart::kNone;
                cleared = clearedAtLayer;
                clipping = clippingAtLayer;
                SetDepthClipping(canvas, clipping);
            }
        }
        if (i == entries.size())
            break;
        LevelInfo const& entry = *entries[i];
        if (kept && i == keepAt)
            kept->Keep(*canvas, i);
        if (i == layerAt)
        {
            clearedAtLayer = cleared;
            clippingAtLayer = clipping;
            if (makeLayer)
            {
                inLayer = layers->BeginLayerApart();
                if (!inLayer)
                {
                    kept->Layered(false, layerAt);
                    layerAt = AS_DopeSheetKeptPart::kNone;
                }
            }
            else if (!layers->ComposeLayerApart())
            {
                kept->LayerNotLaid(*canvas);
                layerAt = AS_DopeSheetKeptPart::kNone;
            }
        }
        bool const given = i < start;
        // Laid over the picture with the layer: of those only what the loop sets besides drawing is done.
        bool const layered =
            layerAt != AS_DopeSheetKeptPart::kNone && !makeLayer && i >= layerAt && i < layerEnd;
        bool const current = m_currentLevel && entry.m_level == m_currentLevel;
        if (matrix && current)
        {
            *matrix = entry.m_matrix;
            if (!m_drawCurrentLevel)
                continue;
        }
        if (m_viewCamera && entry.m_level == m_viewCamera)
        {
            m_pending = entry;
            continue;
        }
        // What comes before the depth-sorted entries is depth-tested only among itself.
        if (!cleared && !ops.IsInDrawingMode() && entry.CalculatePrimeOrder() != 0)
        {
            // The depth given back was cleared there already.
            if (!given)
                canvas->ClearDepthBuffer();
            cleared = true;
        }
        bool const need = entry.NeedDepthClipping();
        if (need != clipping)
        {
            SetDepthClipping(canvas, need);
            clipping = need;
        }
        if (given || layered || (ops.IsPicking() && entry.m_level->IsScenePlanningLocked()))
            continue;
        if (!IsDrawingOrPage(entry.m_level) || !current || m_currentLevelMode == 1)
            DrawLevel(entry, matrix, false);
        else if (m_currentLevelMode == 2)
            DrawCurrentLevel(ops, entry, matrix);
    }
    if (kept && keepAt == entries.size())
        kept->Keep(*canvas, keepAt);
    if (kept)
        kept->End(entries.size() - std::min(start, entries.size()) -
                  (layerAt != AS_DopeSheetKeptPart::kNone && !makeLayer ? layerEnd - layerAt : 0));
    canvas->RestoreGraphicState();
}

void AS_DopeSheetRenderer::Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data,
                                std::map<unsigned int, RenderFrameInfo>& frames, VS_Matrix* matrix)
{
    m_graphicOps = &ops;
    m_pending = LevelInfo();
    m_inMediaLink = false;
    m_mediaMatrix.IdentityMatrix();
    VS_Canvas* canvas = Canvas();
    if (!canvas)
        return;

    canvas->SaveGraphicState();
    if (!canvas->IsDepthModeEnabled())
        canvas->SetDepthMode(true, canvas->IsDepthClippingEnabled());
    bool clipping = canvas->IsDepthClippingEnabled();
    canvas->SetDepthTest(VS_CanvasObjBuilder::eAlways);
    bool cleared = false;
    bool haveFrame = false;
    int matricesFrame = 0;
    PR_Preferences const* prefs = PR_Preferences::GetInstance();

    for (LevelInfo const& entry : data.GetRenderingList())
    {
        if (!entry.m_level)
            continue;
        bool const currentFrame = entry.m_frame == data.m_frame;
        bool const current = m_currentLevel && entry.m_level == m_currentLevel;
        if (matrix && current && currentFrame)
            *matrix = entry.m_matrix;
        if (m_viewCamera && entry.m_level == m_viewCamera)
        {
            m_pending = entry;
            continue;
        }
        if (current && currentFrame && m_currentLevelMode == 0 &&
            entry.m_level->GetLevelType() == AS_DopeSheetLevelType::eVectorDrawing)
            continue;
        if (!cleared && !ops.IsInDrawingMode() && entry.CalculatePrimeOrder() != 0)
        {
            canvas->ClearDepthBuffer();
            cleared = true;
        }
        bool const need = entry.NeedDepthClipping();
        if (need != clipping)
        {
            SetDepthClipping(canvas, need);
            clipping = need;
        }
        if (!haveFrame || entry.m_frame != matricesFrame)
        {
            auto const found = frames.find(static_cast<unsigned>(entry.m_frame));
            if (found != frames.end())
            {
                ops.SetProjectionMatrix(found->second.m_projection);
                ops.SetViewMatrix(found->second.m_view);
                matricesFrame = entry.m_frame;
                haveFrame = true;
            }
        }
        if (currentFrame)
        {
            if (!current || m_currentLevelMode == 1)
                DrawLevel(entry, matrix, false);
            else if (m_currentLevelMode == 2)
                DrawCurrentLevel(ops, entry, matrix);
            continue;
        }

        bool const shade = prefs && prefs->m_enableOSShade;
        bool const transparency = prefs && prefs->m_enableOSTransparency;
        OnionWash const wash = ComputeOnionWash(entry.m_frame - data.m_frame, shade, transparency,
                                                prefs ? prefs->m_onionSkinColorBefore : 0,
                                                prefs ? prefs->m_onionSkinColorAfter : 0);
        std::unique_ptr<GR_GraphicOpsColorTransform> transform;
        if (transparency)
        {
            if (shade)
                transform = std::make_unique<GR_GraphicOpsColorWashColorTransform>(wash.m_wash, wash.m_colour,
                                                                                   wash.m_alpha);
            else
                transform = std::make_unique<GR_GraphicOpsAplhaWashColorTransform>(wash.m_alpha);
        }
        else if (shade)
        {
            transform =
                std::make_unique<GR_GraphicOpsColorWashColorTransform>(wash.m_wash, wash.m_colour, 1.0f);
        }
        else
        {
            transform = std::make_unique<GR_GraphicOpsWashColorTransform>(wash.m_wash);
        }
        GR_GraphicOpsColorTransform* previous = ops.SetColorTransform(transform.get());
        ops.m_outline = prefs && prefs->m_outlineOnOnionSkin;
        DrawLevel(entry, matrix, true);
        ops.m_outline = false;
        ops.SetColorTransform(previous);
    }
    canvas->RestoreGraphicState();
}
