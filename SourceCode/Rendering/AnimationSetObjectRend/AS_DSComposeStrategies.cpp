#include "AS_DSComposeStrategies.h"

#include "AS_BaseLevelElement.h"
#include "AS_BoneLevelObj.h"
#include "AS_CameraLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_EffectLevel.h"
#include "AS_LevelElementVisitors.h"
#include "AS_MediaLinkLevelObj.h"
#include "AS_MediaObj.h"
#include "AS_PegLevelObj.h"
#include "AS_SkeletonLevelObj.h"
#include "FX_Effects.h"
#include "GR_Box2d.h"
#include "SP_CameraDrawingObj.h"
#include "SP_Cube.h"
#include "SP_LevelUtils.h"
#include "VU_Utils.h"

namespace
{
using RenderState = AS_DopeSheetCompositor::RenderState;
using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

GR_Matrix2x3 To2x3(VS_Matrix const& m)
{
    return GR_Matrix2x3(m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]);
}

float OriginDepth(VS_Matrix const& m)
{
    VS_Vector const origin(0.0f, 0.0f, 0.0f);
    if (m.TransformVectorWouldFail(origin))
        return m.m[14];
    return m.TransformVector(origin).z;
}

// Extends the render data's cube by a drawing level's box at the frame, taken through the entry's matrix and
// placed at the depth of the entry's origin.
void ExtendByLevelBox(AS_DopeSheetRenderData* data, AS_DopeSheetLevelObj* level, LevelInfo const& entry,
                      int frame)
{
    AS_BaseLevelElementGetBBoxVisitor visitor(frame);
    level->Accept(visitor);
    if (visitor.m_box.IsEmpty())
        return;
    float const z = OriginDepth(entry.m_matrix);
    GR_Box2d const box = VU_Utils::TransformBox(visitor.m_box, entry.m_matrix);
    data->UpdateBoundingCube(
        VS_Vector(static_cast<float>(box.GetMin().x), static_cast<float>(box.GetMin().y), z),
        VS_Vector(static_cast<float>(box.GetMax().x), static_cast<float>(box.GetMax().y), z));
}

AS_SPCompositionOrder const* SPOrder(AS_CompositionOrder const* order)
{
    return dynamic_cast<AS_SPCompositionOrder const*>(order);
}
} // namespace

AS_DSComposeLevelAbstract::~AS_DSComposeLevelAbstract() = default;

bool AS_DSComposeLevelAbstract::ComposeDM(AS_DopeSheetLevelObj const*, AS_DopeSheetRenderData*, LevelInfo&)
{
    return false;
}

bool AS_DSComposeLevelAbstract::IsShown(AS_CompositionOrder const* order, unsigned long index,
                                        AS_DopeSheetLevelObj const* level,
                                        DopeSheetLevelId const& editedLevel)
{
    int const i = static_cast<int>(index);
    if (order->IsSceneVisible(i) && order->IsConsidered(i))
        return true;
    return level->GetLevelId() == editedLevel;
}

AS_DopeSheetRenderData::DeformationRecord*
AS_DSComposeLevelAbstract::EntryDeformation(RenderState const& state)
{
    if (state.m_skeletonDepth >= state.m_nestingLevel || !state.m_deformation || !state.m_skeleton ||
        state.m_skeletonAtRest)
        return nullptr;
    auto const* skeleton = dynamic_cast<AS_SkeletonLevelObj const*>(state.m_skeleton);
    if (skeleton)
    {
        AS_SkeletonLevelObj::Attributes attributes;
        skeleton->GetRestingData(attributes);
        if (attributes.m_deformationDisabled)
            return nullptr;
    }
    return state.m_deformation;
}

void AS_DSComposeLevelAbstract::Push(RenderState& state, int depth)
{
    state.m_nestingLevel = depth + 1;
    m_compositor->m_renderStack.push_back(state);
}

// ---------------------------------------------------------------------------------------------------------
// Elements.

void AS_DSComposeElementLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                       AS_DopeSheetRenderData* data, unsigned long index,
                                       VL_ViewType::ViewType viewType, int depth,
                                       DopeSheetLevelId const& editedLevel, int frame, RenderState& state,
                                       LevelInfo& entry)
{
    // A linked scene composed in ComposeMiddle runs this same strategy: keep the call's own compositor and
    // saved state.
    AS_DopeSheetCompositor* const compositor = m_compositor;
    RenderState const saved = state;
    m_savedState = saved;
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
    {
        Push(state, depth);
        return;
    }
    if (IsShown(order, index, level, editedLevel))
    {
        entry.m_deformation = EntryDeformation(state);
        compositor->ApplyRenderState(entry);
        VS_Matrix m;
        element->GetMatrix(m, frame);
        state.getCompoundMatrix(entry.m_matrix, m);
        element->GetStaticTranslationMatrix(m, frame);
        state.getCompoundMatrix(entry.m_pegMatrix, m);
        entry.m_level = level;
        entry.m_index = static_cast<int>(index);
        entry.m_nestedData = state.m_targetData;
        ComposeMiddle(order, level, data, viewType, editedLevel, frame, state, entry);
        m_compositor = compositor;
        m_savedState = saved;
    }
    SP_Cube cube;
    element->GetBoundingCube(cube, entry.m_pegMatrix);
    data->UpdateBoundingCube(cube);
    VS_Matrix m;
    element->GetMatrix(m, frame);
    state.setCompoundMatrix(m, m_savedState);
    Push(state, depth);
}

bool AS_DSComposeElementLevel::ComposeDM(AS_DopeSheetLevelObj const*, AS_DopeSheetRenderData*, LevelInfo&)
{
    return true;
}

void AS_DSComposeVectorLevel::ComposeMiddle(AS_CompositionOrder*, AS_DopeSheetLevelObj* level,
                                            AS_DopeSheetRenderData* data, VL_ViewType::ViewType,
                                            DopeSheetLevelId const&, int frame, RenderState& state,
                                            LevelInfo& entry)
{
    LevelInfo copy = entry;
    auto const* element = dynamic_cast<AS_BaseLevelElement const*>(level);
    if (element && !element->IsDeformable())
        copy.m_deformation = nullptr;
    state.m_targetData->Insert(copy);
    ExtendByLevelBox(data, level, entry, frame);
}

namespace
{
// The media object and sequence a link shows at a frame, and the linked scene's cell iterator; false when
// the link has no content there.
bool LinkContent(AS_DopeSheetLevelObj const* level, int frame, AS_MediaSequence const*& sequence,
                 AS_MediaObj*& media, AS_CellIterator& iterator)
{
    auto const* link = dynamic_cast<AS_MediaLinkLevelObj const*>(level);
    sequence = link ? link->GetMediaSequenceUnderSeq(frame, 1) : nullptr;
    media = sequence ? sequence->GetMedia() : nullptr;
    return media && media->GetCellIterator(iterator) && iterator.GetCompOrder();
}

AS_DopeSheetRenderData* ComposeLinkedScene(AS_DopeSheetCompositor& compositor, AS_DopeSheetRenderData* data,
                                           AS_MediaSequence const& sequence, AS_MediaObj& media,
                                           AS_CellIterator& iterator, int frame,
                                           DopeSheetLevelId const& editedLevel,
                                           VL_ViewType::ViewType viewType)
{
    AS_DopeSheetRenderData* nested = data->CreateNestedRenderData();
    nested->m_paletteList = media.GetPaletteList();
    nested->m_sceneId = media.GetDopeSheetId();
    int linkFrame = 0;
    sequence.ConvertLevelIndexToLinkIndex(frame, linkFrame);
    AS_DopeSheetCompositor linked;
    linked.m_includeSounds = compositor.m_includeSounds;
    linked.Compose(nested, iterator.GetCompOrder(), linkFrame, editedLevel, nullptr, false, false, false,
                   true, viewType);
    compositor.FlattenAndClipMediaList(nested);
    return nested;
}
} // namespace

void AS_DSComposeMediaLinkLevel::ComposeMiddle(AS_CompositionOrder*, AS_DopeSheetLevelObj* level,
                                               AS_DopeSheetRenderData* data, VL_ViewType::ViewType viewType,
                                               DopeSheetLevelId const& editedLevel, int frame,
                                               RenderState& state, LevelInfo& entry)
{
    AS_DopeSheetCompositor* const compositor = m_compositor;
    AS_MediaSequence const* sequence = nullptr;
    AS_MediaObj* media = nullptr;
    AS_CellIterator iterator;
    if (LinkContent(level, frame, sequence, media, iterator))
    {
        AS_DopeSheetRenderData* linked =
            ComposeLinkedScene(*compositor, data, *sequence, *media, iterator, frame, editedLevel, viewType);
        m_compositor = compositor;
        entry.m_nestedData = linked;
        state.m_targetData->Insert(entry);
        SP_Cube cube;
        linked->GetBoundingCube(cube);
        if (!cube.IsEmpty())
        {
            VS_Vector a;
            VS_Vector b;
            cube.GetMinCorner(a);
            cube.GetMaxCorner(b);
            data->UpdateBoundingCube(entry.m_matrix.TransformVector(a), entry.m_matrix.TransformVector(b));
        }
        return;
    }
    if (!compositor->m_keepEmptyMediaLinks)
        return;
    entry.m_nestedData = nullptr;
    state.m_targetData->Insert(entry);
    data->UpdateBoundingCube(entry.m_matrix.TransformVector(VS_Vector(-100.0f, -100.0f, 0.0f)),
                             entry.m_matrix.TransformVector(VS_Vector(100.0f, 100.0f, 0.0f)));
}

bool AS_DSComposeMediaLinkLevel::ComposeDM(AS_DopeSheetLevelObj const* level, AS_DopeSheetRenderData* data,
                                           LevelInfo& entry)
{
    AS_DopeSheetCompositor* const compositor = m_compositor;
    AS_MediaSequence const* sequence = nullptr;
    AS_MediaObj* media = nullptr;
    AS_CellIterator iterator;
    if (LinkContent(level, entry.m_frame, sequence, media, iterator))
    {
        entry.m_nestedData = ComposeLinkedScene(*compositor, data, *sequence, *media, iterator, entry.m_frame,
                                                DopeSheetLevelId(-1), VL_ViewType::eCameraView);
        m_compositor = compositor;
        return true;
    }
    if (!compositor->m_keepEmptyMediaLinks)
        return false;
    entry.m_nestedData = nullptr;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Page, peg, camera, sound, parameter group.

void AS_DSComposePageLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                    AS_DopeSheetRenderData* data, unsigned long index, VL_ViewType::ViewType,
                                    int depth, DopeSheetLevelId const& editedLevel, int frame,
                                    RenderState& state, LevelInfo& entry)
{
    auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
    if (!element)
    {
        Push(state, depth);
        return;
    }
    VS_Matrix m;
    if (IsShown(order, index, level, editedLevel))
    {
        entry.m_deformation = EntryDeformation(state);
        m_compositor->ApplyRenderState(entry);
        element->GetMatrix(m, frame);
        state.getCompoundMatrix(entry.m_matrix, m);
        element->GetStaticTranslationMatrix(m, frame);
        state.getCompoundMatrix(entry.m_pegMatrix, m);
        entry.m_level = level;
        entry.m_index = static_cast<int>(index);
        entry.m_nestedData = state.m_targetData;
        state.m_targetData->Insert(entry);
        ExtendByLevelBox(data, level, entry, frame);
    }
    SP_Cube cube;
    element->GetBoundingCube(cube, entry.m_pegMatrix);
    data->UpdateBoundingCube(cube);
    element->GetMatrix(m, frame);
    RenderState const parent = m_compositor->m_renderStack.back();
    state.setCompoundMatrix(m, parent);
    Push(state, depth);
}

void AS_DSComposePegLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                   AS_DopeSheetRenderData* data, unsigned long index, VL_ViewType::ViewType,
                                   int depth, DopeSheetLevelId const& editedLevel, int frame,
                                   RenderState& state, LevelInfo& entry)
{
    RenderState const local = state;
    auto* peg = dynamic_cast<AS_PegLevelBase*>(level);
    if (!peg)
    {
        Push(state, depth);
        return;
    }
    VS_Matrix m;
    if (m_compositor->m_includeScenePlanning &&
        (IsShown(order, index, level, editedLevel) || m_compositor->m_displayAllPegs))
    {
        entry.m_deformation = EntryDeformation(state);
        m_compositor->ApplyRenderState(entry);
        peg->GetStaticTranslationMatrix(m, frame);
        state.getCompoundMatrix(entry.m_pegMatrix, m);
        entry.m_matrix = entry.m_pegMatrix;
        entry.m_level = level;
        entry.m_index = static_cast<int>(index);
        entry.m_nestedData = state.m_targetData;
        state.m_targetData->Insert(entry);
        SP_Cube cube;
        peg->GetBoundingCube(cube, entry.m_pegMatrix);
        data->UpdateBoundingCube(cube);
    }
    peg->GetMatrix(m, frame);
    state.setCompoundMatrix(m, local);
    Push(state, depth);
}

void AS_DSComposeCameraLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                      AS_DopeSheetRenderData* data, unsigned long index,
                                      VL_ViewType::ViewType viewType, int,
                                      DopeSheetLevelId const& editedLevel, int frame, RenderState& state,
                                      LevelInfo& entry)
{
    if (!m_compositor->m_includeScenePlanning || !IsShown(order, index, level, editedLevel))
        return;
    entry.m_deformation = nullptr;
    m_compositor->ApplyRenderState(entry);
    VS_Matrix parent;
    if (level == static_cast<AS_DopeSheetLevelObj*>(m_compositor->m_viewCamera))
    {
        SP_Utils::GetParentMatrix(SPOrder(order), frame, level->GetLevelId(),
                                  SP_Utils::eInverseTranslationRotation, parent);
        if (!entry.m_matrix.MatrixInverse(parent))
            entry.m_matrix.IdentityMatrix();
    }
    else
    {
        SP_Utils::GetParentMatrix(SPOrder(order), frame, level->GetLevelId(), SP_Utils::eTranslationRotation,
                                  entry.m_matrix);
    }
    entry.m_level = level;
    entry.m_index = static_cast<int>(index);
    entry.m_nestedData = state.m_targetData;
    state.m_targetData->Insert(entry);
    auto* camera = dynamic_cast<AS_CameraLevelObj*>(level);
    if (camera && level != static_cast<AS_DopeSheetLevelObj*>(m_compositor->m_viewCamera))
    {
        SP_Cube cube;
        SP_CameraDrawingObj(camera, m_compositor->m_viewCamera).GetBoundingCube(cube, frame, viewType);
        data->UpdateBoundingCube(cube);
    }
}

void AS_DSComposeSoundLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                     AS_DopeSheetRenderData*, unsigned long index, VL_ViewType::ViewType, int,
                                     DopeSheetLevelId const&, int, RenderState& state, LevelInfo& entry)
{
    if (!m_compositor->m_includeSounds || !order->IsSceneVisible(static_cast<int>(index)))
        return;
    entry.m_matrix.IdentityMatrix();
    entry.m_level = level;
    entry.m_index = static_cast<int>(index);
    entry.m_nestedData = state.m_targetData;
    state.m_targetData->Insert(entry);
}

void AS_DSComposeParamLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                     AS_DopeSheetRenderData*, unsigned long, VL_ViewType::ViewType, int depth,
                                     DopeSheetLevelId const&, int, RenderState& state, LevelInfo&)
{
    if (state.m_inEffectGroup)
    {
        ++state.m_groupKey;
    }
    else if (state.m_skeletonMode > 0)
    {
        AS_DopeSheetLevelObj const* parent = order->GetParent(level);
        if (parent && parent->GetLevelType() == AS_DopeSheetLevelType::eSkeleton)
        {
            int const mode = state.m_skeletonMode == 1 ? 2 : state.m_skeletonMode == 2 ? 3 : 0;
            state.m_skeletonMode = mode;
            m_compositor->m_renderStack.back().m_skeletonMode = mode;
        }
    }
    Push(state, depth);
}

// ---------------------------------------------------------------------------------------------------------
// Effects.

void AS_DSComposeEffectLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                      AS_DopeSheetRenderData* data, unsigned long index,
                                      VL_ViewType::ViewType, int depth, DopeSheetLevelId const& editedLevel,
                                      int frame, RenderState& state, LevelInfo& entry)
{
    auto* effectLevel = dynamic_cast<AS_EffectLevel*>(level);
    FX_Base* effect = effectLevel ? effectLevel->GetEffect() : nullptr;
    if (!effect)
        return;
    int const i = static_cast<int>(index);
    bool disabled =
        m_compositor->m_disableAllEffects || !(order->IsSceneVisible(i) && order->IsConsidered(i));
    if (level->GetLevelId() == editedLevel)
        disabled = false;
    Call const call{order, effectLevel, data, index, depth, frame, editedLevel, disabled};
    switch (effect->GetEffectType())
    {
    case 0:
        ComposeColorTransform(call, state, entry);
        break;
    case 2:
        ComposeClip(call, state, entry);
        break;
    case 5:
        ComposeDropShadow(call, state, entry);
        break;
    default:
        break;
    }
}

void AS_DSComposeEffectLevel::OpenGroup(Call const& call, RenderState& state, LevelInfo& entry)
{
    entry.m_deformation = EntryDeformation(state);
    m_compositor->ApplyRenderState(entry);
    entry.m_nestedData = call.data->CreateNestedRenderData();
    entry.m_level = call.level;
    entry.m_index = static_cast<int>(call.index);
    state.m_inEffectGroup = true;
}

void AS_DSComposeEffectLevel::FindLeadAndInsert(Call const& call, bool clip, RenderState& state,
                                                LevelInfo& entry)
{
    AS_CompositionOrder* order = call.order;
    int const size = order->GetSize();
    for (int j = static_cast<int>(call.index) + 1; j < size && order->GetLevelDepth(j) > call.depth; ++j)
    {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned>(j));
        if (!level)
            continue;
        bool const shown = IsShown(order, static_cast<unsigned long>(j), level, call.editedLevel);
        if (clip && level->GetLevelType() == AS_DopeSheetLevelType::eParamGroup)
            entry.m_editingInside = shown && !m_compositor->m_hideEditFeedback;
        if (!shown || level->GetLevelType() != AS_DopeSheetLevelType::eVectorDrawing)
            continue;
        auto* element = dynamic_cast<AS_BaseLevelElement*>(level);
        if (!element)
            continue;
        switch (static_cast<int>(element->GetElementType()))
        {
        case 0:
            entry.m_primeOrder = 1;
            break;
        case 1:
            entry.m_primeOrder = 4;
            break;
        case 2:
            entry.m_primeOrder = 0;
            break;
        default:
            break;
        }
        if (level->GetLevelId() == call.editedLevel)
            entry.m_editingInside = !m_compositor->m_hideEditFeedback;
        VS_Matrix own;
        VS_Matrix parent;
        element->GetMatrix(own, call.frame);
        SP_Utils::GetParentMatrix(SPOrder(order), call.frame, level->GetLevelId(), SP_Utils::eFullMatrix,
                                  parent);
        entry.m_matrix = own * parent;
        break;
    }
    state.m_targetData->Insert(entry);
    state.m_targetData = entry.m_nestedData;
}

void AS_DSComposeEffectLevel::ComposeColorTransform(Call const& call, RenderState& state, LevelInfo& entry)
{
    auto* transform = dynamic_cast<FX_ColorTransform*>(call.level->GetEffect());
    if (!call.effectDisabled && transform)
    {
        float k[4];
        float o[4];
        transform->GetColorTransform(k, o, call.level->GetEffectiveFrameNumber(call.frame));
        for (int c = 0; c < 4; ++c)
        {
            state.m_addColor[c] = state.m_addColor[c] * k[c] + o[c];
            state.m_multColor[c] = state.m_multColor[c] * k[c];
        }
        if (transform->GetFlag())
        {
            OpenGroup(call, state, entry);
            FindLeadAndInsert(call, false, state, entry);
        }
    }
    state.m_groupKey = 0;
    Push(state, call.depth);
}

void AS_DSComposeEffectLevel::ComposeClip(Call const& call, RenderState& state, LevelInfo& entry)
{
    if (call.effectDisabled)
        state.m_inEffectGroup = false;
    else
        OpenGroup(call, state, entry);
    state.m_nestingLevel = call.depth + 1;
    state.m_groupKey = 0;
    if (!call.effectDisabled)
        FindLeadAndInsert(call, true, state, entry);
    Push(state, call.depth);
}

void AS_DSComposeEffectLevel::ComposeDropShadow(Call const& call, RenderState& state, LevelInfo& entry)
{
    auto* shadow = dynamic_cast<FX_DropShadow*>(call.level->GetEffect());
    state.m_groupKey = 0;
    if (call.effectDisabled || !shadow || !shadow->m_flagA)
    {
        Push(state, call.depth);
        return;
    }
    OpenGroup(call, state, entry);
    state.m_nestingLevel = call.depth + 1;
    VS_Matrix s;
    state.getMatrix(s);
    VS_Matrix inverse;
    if (!inverse.MatrixInverse(s))
        inverse.IdentityMatrix();
    entry.m_shadowMatrix = inverse * shadow->GetMatrix() * s;
    FindLeadAndInsert(call, false, state, entry);
    Push(state, call.depth);
}

// ---------------------------------------------------------------------------------------------------------
// Skeletons and bones.

void AS_DSComposeSkeletonLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                        AS_DopeSheetRenderData* data, unsigned long index,
                                        VL_ViewType::ViewType, int depth, DopeSheetLevelId const&, int frame,
                                        RenderState& state, LevelInfo& entry)
{
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(level);
    if (!skeleton)
    {
        Push(state, depth);
        return;
    }
    AS_SkeletonLevelObj::Attributes attributes;
    skeleton->GetRestingData(attributes);
    bool const atRest = m_compositor->m_disableAllEffects || m_compositor->m_disableBoneTransforms ||
                        !order->IsSceneVisible(static_cast<int>(index)) || attributes.m_deformationDisabled;

    state.m_inEffectGroup = false;
    entry.m_level = level;
    entry.m_index = static_cast<int>(index);
    entry.m_nestedData = state.m_targetData;
    VS_Matrix m;
    skeleton->GetStaticTranslationMatrix(m, frame);
    state.getCompoundMatrix(entry.m_pegMatrix, m);
    state.m_nestingLevel = depth + 1;
    skeleton->GetMatrix(m, frame);
    state.getCompoundMatrix(entry.m_matrix, m);
    RenderState const parent = m_compositor->m_renderStack.back();
    state.setCompoundMatrix(m, parent);

    state.m_skeletonMode = 1;
    state.m_skeletonDepth = state.m_nestingLevel;
    state.m_skeleton = level;
    state.m_skeletonAtRest = atRest;
    state.m_newChain = true;
    state.m_deformation = data->createDeformation();
    entry.m_deformation = state.m_deformation;

    state.m_targetData->Insert(entry);
    state.m_deformation->first.m_displayMode = attributes.m_vectorQuality;
    state.m_deformation->first.m_displayColor = attributes.m_color.GetColorRef();
    state.getMatrix(state.m_deformation->second);

    m_compositor->ApplyRenderState(entry);
    SP_Cube cube;
    skeleton->GetBoundingCube(cube, entry.m_pegMatrix);
    data->UpdateBoundingCube(cube);
    Push(state, depth);
}

bool AS_DSComposeBoneLevel::HasMoreThanOneChildBone(AS_CompositionOrder* order, AS_DopeSheetLevelObj* bone,
                                                    unsigned long index)
{
    ImmediateChildScanner scanner(order, static_cast<int>(index));
    int count = 0;
    for (int i = order->GetNextChild(scanner); !scanner.IsScanComplete(); i = order->GetNextChild(scanner))
    {
        AS_DopeSheetLevelObj* child = order->GetLevelPtr(static_cast<unsigned>(i));
        if (child && child != bone && child->GetLevelType() == AS_DopeSheetLevelType::eBone &&
            order->GetParent(child) == bone && ++count > 1)
            return true;
    }
    return false;
}

void AS_DSComposeBoneLevel::Compose(AS_CompositionOrder* order, AS_DopeSheetLevelObj* level,
                                    AS_DopeSheetRenderData*, unsigned long index, VL_ViewType::ViewType,
                                    int depth, DopeSheetLevelId const&, int frame, RenderState& state,
                                    LevelInfo& entry)
{
    auto* bone = dynamic_cast<AS_BoneLevelObj*>(level);
    auto* skeleton = dynamic_cast<AS_SkeletonLevelObj*>(state.m_skeleton);
    if (!bone || state.m_skeletonMode != 2 || !state.m_deformation || !skeleton)
    {
        Push(state, depth);
        return;
    }
    AS_SkeletonLevelObj::Attributes attributes;
    skeleton->GetRestingData(attributes);

    LevelInfo copy = entry;
    copy.m_level = level;
    copy.m_index = static_cast<int>(index);
    copy.m_boneCol = state.m_targetData->m_boneCol;
    if (SP_Utils::getFirstParentOfType(order, level, AS_DopeSheetLevelType::eSkeleton,
                                       AS_DopeSheetLevelType::eBone, false))
        copy.m_showRoot = !attributes.m_rootHidden;
    state.getMatrixNoBone(copy.m_matrix);
    if (order->IsSceneVisible(static_cast<int>(index)) && !attributes.m_skeletonHidden)
    {
        copy.m_deformation = state.m_deformation;
        copy.m_boneAtRest = state.m_skeletonAtRest;
        state.m_targetData->Insert(copy);
    }

    GR_Deform::Bone resting;
    GR_Deform::Bone deformed;
    bone->getBonePosition(state.m_bone.first, state.m_bone.second, resting, deformed, frame);
    VS_Matrix deformedMatrix = VS_Matrix::CreateIdentity();
    VS_Matrix restingMatrix = VS_Matrix::CreateIdentity();
    AS_BoneLevelObj::getLocalMatrix(deformed, deformed, deformedMatrix);
    AS_BoneLevelObj::getLocalMatrix(resting, resting, restingMatrix);

    bool const atRest = state.m_skeletonAtRest;
    GR_Deform::InfluenceInfo influence;
    influence.m_influenceType = bone->GetRestingInfluenceType();
    influence.m_radiusHeight = bone->GetRestingInfluenceRadiusHeight();
    influence.m_radiusWidth = bone->GetRestingInfluenceRadiusWidth();
    influence.m_regionPath = bone->GetRestingInfluenceRegionPath();
    influence.m_matrix = To2x3(atRest ? restingMatrix : deformedMatrix);
    influence.m_restingMatrix = To2x3(restingMatrix);
    if (atRest)
        deformed = resting;
    influence.m_bone = deformed;
    influence.m_restingBone = resting;

    GR_Deform::Deformation& deformation = state.m_deformation->first;
    if (!state.m_newChain &&
        (!deformation.IsRestingConnected(resting) || !deformation.IsDeformedConnected(deformed)))
        state.m_newChain = true;
    deformation.addBone(resting, deformed, influence, state.m_newChain);

    AS_DopeSheetRenderData::RestingAndDeformedBone record;
    record.m_restingBone = resting;
    GR_Point2d const restingAttach = state.m_bone.first.GetEnd();
    record.m_restingAttachX = restingAttach.x;
    record.m_restingAttachY = restingAttach.y;
    record.m_deformedBone = deformed;
    GR_Point2d const deformedAttach = state.m_bone.second.GetEnd();
    record.m_deformedAttachX = deformedAttach.x;
    record.m_deformedAttachY = deformedAttach.y;
    record.m_restingInfluence = influence;
    state.m_targetData->m_boneCol->m_bones[level] = record;

    state.m_newChain = HasMoreThanOneChildBone(order, level, index);
    state.m_bone = {resting, deformed};
    Push(state, depth);
}
