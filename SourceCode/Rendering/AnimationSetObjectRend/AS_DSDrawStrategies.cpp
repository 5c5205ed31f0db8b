#include "AS_DSDrawStrategies.h"

#include "AS_CellIteratorObservable.h"
#include "AS_DopeSheetDrawingObj.h"
#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingDrawIntrf.h"
#include "AS_DrawingLevelObj.h"
#include "AS_EffectLevel.h"
#include "AS_LevelElementVisitors.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaRendDecorators.h"
#include "AS_SkeletonLevelObj.h"
#include "CGraphicOps.h"
#include "CGraphicOpsRend.h"
#include "CM_ColorId.h"
#include "FX_Effects.h"
#include "GR_GraphicOpsColorTransform.h"
#include "GR_RendererAdaptor.h"
#include "UR_Factory.h"
#include "UT_Config.h"
#include "UT_ConfigCore.h"
#include "VS_Canvas.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

GR_GraphicOpsHiliteColorTransform& HighlightTransform()
{
    static GR_GraphicOpsHiliteColorTransform highlight(0.6f);
    return highlight;
}

AS_DopeSheetLevelType::LevelTypes TypeOf(LevelInfo const& entry)
{
    return entry.m_level ? entry.m_level->GetLevelType().GetType() : AS_DopeSheetLevelType::eUnused6;
}

void CopyCurrentMatrix(AS_DopeSheetRenderer const& renderer, LevelInfo const& entry, VS_Matrix* matrix)
{
    if (matrix && renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel)
        *matrix = entry.m_matrix;
}

// Flattened groups and clip masks are the renderer adaptor's to make: the software renderer builds them as
// render layers of its own, the default back end on the canvas it draws to. The canvas is called directly
// only when the adaptor draws elsewhere.
GR_RendererAdaptor* Backend(CGraphicOps const& ops, VS_Canvas const* canvas)
{
    CGraphicOpsRend const* const part = GR_GetRendPart(ops);
    GR_RendererAdaptor* const adaptor = part ? part->m_renderer : nullptr;
    return adaptor && adaptor->GetCanvas() == canvas ? adaptor : nullptr;
}

void BeginFlatten(CGraphicOps& ops, VS_Canvas* canvas, bool flag)
{
    if (GR_RendererAdaptor* const adaptor = Backend(ops, canvas))
        adaptor->BeginFlatten(ops, flag);
    else
        canvas->BeginFlatten(ops, flag);
}

void EndFlatten(CGraphicOps& ops, VS_Canvas* canvas, bool flag, VS_RGBA const& colour)
{
    if (GR_RendererAdaptor* const adaptor = Backend(ops, canvas))
        adaptor->EndFlatten(ops, flag, colour);
    else
        canvas->EndFlatten(ops, flag, colour);
}

void BeginStencil(CGraphicOps const& ops, VS_Canvas* canvas, bool invisible)
{
    if (GR_RendererAdaptor* const adaptor = Backend(ops, canvas))
        adaptor->BeginStencil(invisible);
    else
        canvas->BeginStencil(invisible, nullptr, VS_Vector(0.0f, 0.0f, 0.0f), VS_Vector(0.0f, 0.0f, 0.0f));
}

void EndStencil(CGraphicOps const& ops, VS_Canvas* canvas)
{
    if (GR_RendererAdaptor* const adaptor = Backend(ops, canvas))
        adaptor->EndStencil();
    else
        canvas->EndStencil();
}

void ClearStencil(CGraphicOps const& ops, VS_Canvas* canvas)
{
    if (GR_RendererAdaptor* const adaptor = Backend(ops, canvas))
        adaptor->ClearStencil();
    else
        canvas->ClearStencil();
}

// An entry of a group drawn with the strategy of its type; types without strategy are skipped.
void DrawInt(AS_DopeSheetRenderer& renderer, LevelInfo const& entry, VS_Matrix* matrix, bool onion)
{
    if (!entry.m_level)
        return;
    AS_DSDrawLevelAbstract* strategy = UR_Factory::GetInstance().DrawStrategy(
        entry.m_level->GetLevelType(), &renderer, AS_DopeSheetLevelType(-1));
    if (strategy)
        strategy->Draw(entry, matrix, onion);
}

// The entries of a group in the order the context walks them.
std::vector<LevelInfo const*> GroupEntries(CGraphicOps const& ops, AS_DopeSheetRenderData const& group)
{
    std::vector<LevelInfo const*> entries;
    for (LevelInfo const& entry : group.GetRenderingList())
        entries.push_back(&entry);
    if (ops.m_reverseOrder)
        std::reverse(entries.begin(), entries.end());
    return entries;
}

// Draws a group's entries: cameras are held in m_pending, pegs come after the others; in picking mode
// levels locked against picking are skipped when asked.
void DrawGroup(AS_DopeSheetRenderer& renderer, std::vector<LevelInfo const*> const& entries,
               VS_Matrix* matrix, bool onion, bool skipLocked)
{
    CGraphicOps& ops = *renderer.m_graphicOps;
    for (LevelInfo const* entry : entries)
    {
        auto const type = TypeOf(*entry);
        if (type == AS_DopeSheetLevelType::eCamera)
            renderer.m_pending = *entry;
        else if (type != AS_DopeSheetLevelType::ePeg && !(skipLocked && ops.IsPicking() && entry->m_level &&
                                                          entry->m_level->IsScenePlanningLocked()))
            DrawInt(renderer, *entry, matrix, onion);
        CopyCurrentMatrix(renderer, *entry, matrix);
    }
    for (LevelInfo const* entry : entries)
        if (TypeOf(*entry) == AS_DopeSheetLevelType::ePeg)
            DrawInt(renderer, *entry, matrix, onion);
}

void SaveState(VS_Canvas* canvas)
{
    if (canvas)
        canvas->SaveGraphicState();
}

void RestoreState(VS_Canvas* canvas)
{
    if (canvas)
        canvas->RestoreGraphicState();
}
} // namespace

AS_DSDrawLevelAbstract::~AS_DSDrawLevelAbstract() = default;

// ---------------------------------------------------------------------------------------------------------
// Drawings.

void AS_DSDrawElementLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    if (!renderer.m_graphicOps || !entry.m_level)
        return;
    CGraphicOps& ops = *renderer.m_graphicOps;
    VS_Canvas* canvas = renderer.Canvas();

    // The shadow pass draws the level moved by the shadow offset, in the shadow colour.
    bool restoreDeformationMatrix = false;
    VS_Matrix savedDeformationMatrix;
    if (renderer.m_inShadow && !ops.m_deformation)
    {
        entry.m_matrix = entry.m_matrix * entry.m_shadowMatrix;
        if (entry.m_deformation)
        {
            savedDeformationMatrix = entry.m_deformation->second;
            entry.m_deformation->second = savedDeformationMatrix * entry.m_shadowMatrix;
            restoreDeformationMatrix = true;
        }
        auto* shadow = renderer.m_shadowLevel
                           ? dynamic_cast<FX_DropShadow*>(renderer.m_shadowLevel->GetEffect())
                           : nullptr;
        if (shadow)
            shadow->GetColorTransform(entry.m_multColor, entry.m_addColor, entry.m_frame);
    }

    float mult[4];
    float add[4];
    VS_Matrix model;
    if (renderer.m_inMediaLink)
    {
        for (int c = 0; c < 4; ++c)
        {
            mult[c] = renderer.m_mediaMultColor[c] * entry.m_multColor[c];
            add[c] = renderer.m_mediaMultColor[c] * entry.m_addColor[c] + renderer.m_mediaAddColor[c];
        }
        model = entry.m_matrix * renderer.m_mediaMatrix;
    }
    else
    {
        std::copy(entry.m_multColor, entry.m_multColor + 4, mult);
        std::copy(entry.m_addColor, entry.m_addColor + 4, add);
        model = entry.m_matrix;
    }
    if (!ops.IsPicking())
    {
        GR_GraphicOpsColorTransform* transform = ops.GetColorTransform();
        std::copy(mult, mult + 4, transform->m_factors);
        std::copy(add, add + 4, transform->m_offsets);
    }
    VS_Matrix const savedModel = ops.GetModelMatrix();
    ops.SetModelMatrix(model);
    int const savedKind = ops.m_objectKind;
    ops.m_objectKind = CGraphicOps::eElementObject;

    // Picking: the drawing picks as its level (as the effect level inside a drop shadow). Otherwise a level
    // selected in the exposure sheet may be drawn highlighted.
    std::optional<AS_DopeSheetRenderer::PickScope> pick;
    GR_GraphicOpsColorTransform* replaced = nullptr;
    bool highlighted = false;
    if (ops.IsPicking())
    {
        // Inside a linked scene the drawings pick as the link level, begun by the link's strategy.
        if (!renderer.m_inMediaLink)
        {
            pick.emplace(ops, renderer.m_pickShadow && renderer.m_shadowLevel
                                  ? static_cast<AS_DopeSheetLevelObj*>(renderer.m_shadowLevel)
                                  : entry.m_level);
            if (canvas && pick->IsActive())
                canvas->AddColor(ops.ApplyColor(CM_ColorId_t(0)));
        }
    }
    else if (!renderer.m_inMediaLink && !renderer.m_inShadow && !renderer.m_noSelectionHighlight &&
             ops.IsDefaultColorTransform() &&
             AS_GlobalCellIteratorObservable.IsLevelSelected(entry.m_level->GetLevelId()))
    {
        replaced = ops.SetColorTransform(&HighlightTransform());
        highlighted = true;
    }

    // Bitmaps fitted to the view: a view wider than the bitmap scales it to the view's height.
    if (entry.m_level->GetLevelType() == AS_DopeSheetLevelType::eBitmapDrawing &&
        UT_Config<UT_ConfigCore>::GetConfig(UT_ConfigCore::ElementTransform))
    {
        AS_BaseLevelElementGetBBoxVisitor box(entry.m_frame);
        entry.m_level->Accept(box);
        UT_Rect const& view = ops.GetWindowCoord();
        double const w = view.right - view.left;
        double const h = view.bottom - view.top;
        double const bw = box.m_box.GetMax().x - box.m_box.GetMin().x;
        double const bh = box.m_box.GetMax().y - box.m_box.GetMin().y;
        if (!box.m_box.IsEmpty() && w > 0.0 && h > 0.0 && bw > 0.0 && bh > 0.0 && w / h > bw / bh)
        {
            double const f = h / (w * bh / bw);
            ops.TransformModel(GR_Matrix2x3(f, 0.0, 0.0, f, 0.0, 0.0));
        }
    }

    SaveState(canvas);
    if (canvas && !ops.IsPicking())
    {
        if (renderer.m_smoothTranslucent)
        {
            canvas->SetSmoothing(true);
            canvas->SetTransparency(true);
        }
        else if (renderer.m_transparency)
        {
            canvas->SetTransparency(true);
        }
    }

    CGraphicOps::DeformationRecord* const savedDeformation = ops.m_deformation;
    ops.m_deformation = entry.m_deformation;
    AS_DopeSheetLevelDrawVisitor visitor(ops, entry.m_frame, renderer.m_drawingDrawer);
    entry.m_level->Accept(visitor);
    ops.m_deformation = savedDeformation;
    if (restoreDeformationMatrix)
        entry.m_deformation->second = savedDeformationMatrix;

    RestoreState(canvas);
    pick.reset();
    if (highlighted)
        ops.SetColorTransform(replaced);
    if (!ops.IsPicking())
        ops.GetColorTransform()->ResetLinear();
    ops.m_objectKind = savedKind;
    ops.SetModelMatrix(savedModel);
    CopyCurrentMatrix(renderer, entry, matrix);
    m_renderer = &renderer;
}

AS_DopeSheetLevelDrawVisitor::AS_DopeSheetLevelDrawVisitor(CGraphicOps& ops, int frame,
                                                           AS_DrawingDrawIntrf* drawer)
    : m_ops(ops), m_frame(frame), m_drawer(drawer)
{
}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_BaseLevelElement& level)
{
    if (auto* link = dynamic_cast<AS_MediaLinkLevelObj*>(&level))
        Visit(*link);
}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_DrawingLevelObj& level)
{
    AS_DopeSheetDrawingObj* drawing = level.GetDrawing(m_frame);
    GR_DrawingObj* object = drawing ? drawing->GetDrawingObj() : nullptr;
    if (!object || !m_drawer)
        return;
    GR_DeformedDrawingInfoCache* const savedCache = m_ops.m_deformationCache;
    if (m_ops.m_deformation)
        m_ops.m_deformationCache = drawing->deformationCache(level.GetLevelId(), true);
    m_drawer->DrawDrawing(m_ops, *object, m_ops.m_outline);
    m_ops.m_deformationCache = savedCache;
}

void AS_DopeSheetLevelDrawVisitor::Visit(AS_MediaLinkLevelObj& level)
{
    AS_MediaSequence const* sequence = level.GetMediaSequenceUnderSeq(m_frame, 1);
    if (sequence)
        AS_MediaSequenceRendDecorator(sequence, m_drawer).Draw(m_ops, static_cast<unsigned>(m_frame));
}

// ---------------------------------------------------------------------------------------------------------
// Linked scenes.

void AS_DSDrawMediaLinkLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    if (!renderer.m_graphicOps || !entry.m_nestedData || !entry.m_nestedData->m_paletteList)
        return;
    CGraphicOps& ops = *renderer.m_graphicOps;
    GR_GraphicOpsColorTransform* replaced = nullptr;
    bool highlighted = false;
    std::optional<AS_DopeSheetRenderer::PickScope> pick;
    if (ops.IsPicking())
    {
        pick.emplace(ops, entry.m_level);
    }
    else if (renderer.m_currentLevel && entry.m_level == renderer.m_currentLevel &&
             !renderer.m_noSelectionHighlight)
    {
        replaced = ops.SetColorTransform(&HighlightTransform());
        highlighted = true;
    }
    renderer.m_inMediaLink = true;
    std::copy(entry.m_addColor, entry.m_addColor + 4, renderer.m_mediaAddColor);
    std::copy(entry.m_multColor, entry.m_multColor + 4, renderer.m_mediaMultColor);
    renderer.m_mediaMatrix = entry.m_matrix;

    AS_DopeSheetId const previousScene = ops.GetSceneId();
    CM_PaletteList const* previous =
        ops.AttachPalettes(entry.m_nestedData->m_paletteList, entry.m_nestedData->m_sceneId);
    for (LevelInfo const& nested : entry.m_nestedData->GetRenderingList())
    {
        if (!nested.m_level)
            continue;
        AS_DSDrawLevelAbstract* strategy = UR_Factory::GetInstance().DrawStrategy(
            nested.m_level->GetLevelType(), &renderer, AS_DopeSheetLevelType(AS_DopeSheetLevelType::eMedia));
        if (strategy)
            strategy->Draw(nested, matrix, false);
    }
    ops.AttachPalettes(previous, previousScene);
    renderer.m_inMediaLink = false;
    renderer.m_mediaMatrix.IdentityMatrix();
    if (highlighted)
        ops.SetColorTransform(replaced);
    m_renderer = &renderer;
}

// ---------------------------------------------------------------------------------------------------------
// Effect groups.

void AS_DSDrawEffectLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool onion)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    m_onion = onion;
    auto* level = dynamic_cast<AS_EffectLevel*>(entry.m_level);
    FX_Base* effect = level ? level->GetEffect() : nullptr;
    if (!effect || !renderer.m_graphicOps || !entry.m_nestedData)
        return;
    switch (effect->GetEffectType())
    {
    case 0:
        if (auto* transform = dynamic_cast<FX_ColorTransform*>(effect); transform && transform->GetFlag())
            DrawColorTransform(renderer, entry, matrix, onion);
        break;
    case 2:
        DrawClip(renderer, entry, matrix, onion);
        break;
    case 5:
        if (auto* shadow = dynamic_cast<FX_DropShadow*>(effect); shadow && shadow->m_flagA)
            DrawDropShadow(renderer, entry, matrix, onion);
        break;
    default:
        break;
    }
    m_renderer = &renderer;
}

void AS_DSDrawEffectLevel::DrawColorTransform(AS_DopeSheetRenderer& renderer, LevelInfo const& entry,
                                              VS_Matrix* matrix, bool onion)
{
    CGraphicOps& ops = *renderer.m_graphicOps;
    VS_Canvas* canvas = renderer.Canvas();
    if (renderer.m_flattenDepth == 0 && canvas)
    {
        canvas->SaveGraphicState();
        BeginFlatten(ops, canvas, false);
    }
    ++renderer.m_flattenDepth;
    DrawGroup(renderer, GroupEntries(ops, *entry.m_nestedData), matrix, onion, false);
    if (--renderer.m_flattenDepth == 0 && canvas)
    {
        EndFlatten(ops, canvas, false, VS_RGBA(0, 0, 0, 0));
        canvas->RestoreGraphicState();
    }
}

void AS_DSDrawEffectLevel::DrawDropShadow(AS_DopeSheetRenderer& renderer, LevelInfo const& entry,
                                          VS_Matrix* matrix, bool onion)
{
    CGraphicOps& ops = *renderer.m_graphicOps;
    VS_Canvas* canvas = renderer.Canvas();
    auto* level = static_cast<AS_EffectLevel*>(entry.m_level);
    auto* shadow = static_cast<FX_DropShadow*>(level->GetEffect());
    bool const savedPickShadow = renderer.m_pickShadow;
    bool const savedInShadow = renderer.m_inShadow;
    AS_EffectLevel* const savedShadowLevel = renderer.m_shadowLevel;
    if (ops.IsPicking())
        renderer.m_pickShadow = true;

    if (renderer.m_flattenDepth == 0 && canvas)
    {
        canvas->SaveGraphicState();
        BeginFlatten(ops, canvas, !renderer.m_pickShadow);
        ops.m_shadow = true;
    }
    ++renderer.m_flattenDepth;
    renderer.m_inShadow = true;
    renderer.m_shadowLevel = level;
    std::vector<LevelInfo const*> const entries = GroupEntries(ops, *entry.m_nestedData);
    for (LevelInfo const* member : entries)
    {
        if (TypeOf(*member) == AS_DopeSheetLevelType::eCamera)
            renderer.m_pending = *member;
        else
            DrawInt(renderer, *member, matrix, onion);
        CopyCurrentMatrix(renderer, *member, matrix);
    }
    renderer.m_inShadow = savedInShadow;
    renderer.m_shadowLevel = savedShadowLevel;
    if (--renderer.m_flattenDepth == 0 && canvas)
    {
        ops.m_shadow = false;
        VS_RGBA colour(static_cast<unsigned long>(shadow->m_colour & 0xFFFFFF));
        colour.a = static_cast<unsigned char>(std::clamp(255.0f * shadow->m_alpha, 0.0f, 255.0f));
        EndFlatten(ops, canvas, !renderer.m_pickShadow, colour);
        canvas->RestoreGraphicState();
    }
    if (ops.IsPicking())
        renderer.m_pickShadow = savedPickShadow;

    if (shadow->m_flagB)
        return;
    SaveState(canvas);
    DrawGroup(renderer, entries, matrix, onion, true);
    RestoreState(canvas);
}

void AS_DSDrawEffectLevel::DrawClip(AS_DopeSheetRenderer& renderer, LevelInfo const& entry, VS_Matrix* matrix,
                                    bool onion)
{
    CGraphicOps& ops = *renderer.m_graphicOps;
    VS_Canvas* canvas = renderer.Canvas();
    if (!canvas)
        return;
    canvas->SaveGraphicState();

    std::vector<LevelInfo const*> maskGroup;
    std::vector<LevelInfo const*> content;
    for (LevelInfo const& member : entry.m_nestedData->GetRenderingList())
    {
        if (content.empty() && member.m_groupKey != 0)
            maskGroup.push_back(&member);
        else
            content.push_back(&member);
    }
    LevelInfo const* mask = nullptr;
    for (LevelInfo const* member : maskGroup)
        if (TypeOf(*member) == AS_DopeSheetLevelType::eVectorDrawing)
        {
            mask = member;
            break;
        }

    if (mask)
    {
        VS_Matrix model = mask->m_matrix;
        if (renderer.m_inMediaLink)
            model = model * renderer.m_mediaMatrix;
        ops.SetModelMatrix(model);
        double const z = canvas->GetZProjected();
        if (z < -1.0 || z > 1.0)
        {
            canvas->RestoreGraphicState();
            return;
        }
        if (canvas->GetStencilModeStack().empty())
        {
            // Everything of the group is drawn at the mask's depth.
            VS_Matrix post = VS_Matrix::CreateIdentity();
            post.m[10] = 0.0f;
            post.m[14] = static_cast<float>(z);
            canvas->AddPostProjectionMatrix(post);
        }

        canvas->SaveGraphicState();
        int const savedKind = ops.m_objectKind;
        int const savedPickMode = ops.m_pickMode;
        std::optional<AS_DopeSheetRenderer::PickScope> maskPick;
        ops.m_objectKind = CGraphicOps::eClipMaskObject;
        bool const picking = ops.IsPicking();
        if (ops.IsInDrawingMode())
        {
            ops.GetColorTransform()->ResetLinear();
        }
        else if (!picking || mask->m_editingInside)
        {
            if (!picking && !renderer.m_inMediaLink && mask->m_editingInside)
            {
                canvas->SetTransparency(true);
            }
            else if (!picking || renderer.m_inMediaLink)
            {
                canvas->SetDepthTest(VS_CanvasObjBuilder::eNever);
                ops.m_pickMode = CGraphicOps::eNoPicking;
            }
            else
            {
                // The user edits inside the group: the mask itself can be picked.
                maskPick.emplace(ops, mask->m_level);
            }
            ops.GetColorTransform()->ResetLinear();
        }
        else
        {
            ops.m_pickMode = CGraphicOps::eNoPicking;
            canvas->SetDepthTest(VS_CanvasObjBuilder::eNever);
            ops.GetColorTransform()->ResetLinear();
        }
        BeginStencil(ops, canvas, !picking);
        CGraphicOps::DeformationRecord* const savedDeformation = ops.m_deformation;
        ops.m_deformation = mask->m_deformation;
        AS_DopeSheetLevelDrawVisitor visitor(ops, mask->m_frame, renderer.m_drawingDrawer);
        mask->m_level->Accept(visitor);
        ops.m_deformation = savedDeformation;
        CopyCurrentMatrix(renderer, *mask, matrix);
        EndStencil(ops, canvas);
        maskPick.reset();
        ops.m_pickMode = savedPickMode;
        ops.m_objectKind = savedKind;
        canvas->RestoreGraphicState();
    }

    for (LevelInfo const* member : content)
    {
        auto const type = TypeOf(*member);
        if (type == AS_DopeSheetLevelType::eCamera)
            renderer.m_pending = *member;
        else if (type != AS_DopeSheetLevelType::ePeg &&
                 !(ops.IsPicking() && member->m_level && member->m_level->IsScenePlanningLocked()))
            DrawInt(renderer, *member, matrix, onion);
        CopyCurrentMatrix(renderer, *member, matrix);
    }
    if (mask)
        ClearStencil(ops, canvas);
    for (LevelInfo const& member : entry.m_nestedData->GetRenderingList())
        if (TypeOf(member) == AS_DopeSheetLevelType::ePeg)
            DrawInt(renderer, member, matrix, onion);
    canvas->RestoreGraphicState();
}

// ---------------------------------------------------------------------------------------------------------
// Staging gizmos.

void AS_DSDrawPegLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawPeg(renderer, entry);
    CopyCurrentMatrix(renderer, entry, matrix);
}

void AS_DSDrawSkeletonLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool onion)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(entry.m_level);
    if (renderer.m_inShadow || onion || !skeleton)
        return;
    AS_SkeletonLevelObj::Attributes attributes;
    skeleton->GetRestingData(attributes);
    AS_DopeSheetRenderer::SPRendering* gizmos = AS_DopeSheetRenderer::GetSPRenderingImplementation();
    if (!attributes.m_pegCurvesHidden)
        gizmos->DrawPeg(renderer, entry);
    if (!attributes.m_rootHidden)
        gizmos->DrawSkeletonRoot(renderer, entry);
    if (attributes.m_influenceShown && renderer.m_graphicOps && !renderer.m_graphicOps->IsPicking() &&
        entry.m_deformation)
        gizmos->DrawSkeletonInfluenceRegions(renderer, entry);
    CopyCurrentMatrix(renderer, entry, matrix);
}

void AS_DSDrawCameraLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool)
{
    AS_DopeSheetRenderer& renderer = *m_renderer;
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawCamera(renderer, entry);
    CopyCurrentMatrix(renderer, entry, matrix);
}

void AS_DSDrawBoneLevel::Draw(LevelInfo entry, VS_Matrix* matrix, bool onion)
{
    if (onion)
        return;
    AS_DopeSheetRenderer& renderer = *m_renderer;
    AS_DopeSheetRenderer::GetSPRenderingImplementation()->DrawBone(renderer, entry);
    CopyCurrentMatrix(renderer, entry, matrix);
}
