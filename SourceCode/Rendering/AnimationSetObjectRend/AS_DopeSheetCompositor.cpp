#include "AS_DopeSheetCompositor.h"

#include "AS_BoneLevelObj.h"
#include "AS_CellIterator.h"
#include "AS_CompositionOrder.h"
#include "AS_DSComposeStrategies.h"
#include "AS_DopeSheetLevelObj.h"
#include "AnimationSetObjectRendLogging.h"
#include "UR_Factory.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

void AS_DopeSheetCompositor::RenderState::Init(RenderState const* parent)
{
    if (parent)
    {
        m_matrix = parent->m_matrix;
        std::copy(parent->m_multColor, parent->m_multColor + 4, m_multColor);
        std::copy(parent->m_addColor, parent->m_addColor + 4, m_addColor);
        m_deformation = parent->m_deformation;
        m_skeletonMode = parent->m_skeletonMode;
        m_skeleton = parent->m_skeleton;
        m_skeletonDepth = parent->m_skeletonDepth;
    }
    else
    {
        m_matrix.IdentityMatrix();
        std::fill(m_multColor, m_multColor + 4, 1.0f);
        std::fill(m_addColor, m_addColor + 4, 0.0f);
        m_deformation = nullptr;
        m_skeletonMode = 0;
        m_skeleton = nullptr;
        m_skeletonDepth = 0;
    }
    ClearBone();
    m_newChain = true;
    m_nestingLevel = 1;
    m_groupKey = 0;
    m_targetData = nullptr;
}

bool AS_DopeSheetCompositor::RenderState::HasBone() const
{
    GR_Deform::Bone const& resting = m_bone.first;
    return resting.m_vector.x != 0.0 || resting.m_vector.y != 0.0;
}

bool AS_DopeSheetCompositor::RenderState::getBoneMatrix(VS_Matrix& out) const
{
    if (!HasBone())
        return false;
    return AS_BoneLevelObj::getLocalMatrix(m_bone.first, m_bone.second, out);
}

void AS_DopeSheetCompositor::RenderState::getCompoundMatrix(VS_Matrix& out, VS_Matrix const& m) const
{
    VS_Matrix bone;
    if (getBoneMatrix(bone))
        out = m * bone * m_matrix;
    else
        out = m * m_matrix;
}

void AS_DopeSheetCompositor::RenderState::getMatrix(VS_Matrix& out) const
{
    getCompoundMatrix(out, VS_Matrix::CreateIdentity());
}

void AS_DopeSheetCompositor::RenderState::applyCurrentBoneMatrix()
{
    VS_Matrix bone;
    if (getBoneMatrix(bone))
        m_matrix = bone * m_matrix;
    ClearBone();
}

void AS_DopeSheetCompositor::RenderState::setCompoundMatrix(VS_Matrix const& m, RenderState const& parent)
{
    applyCurrentBoneMatrix();
    m_matrix = m * parent.m_matrix;
}

AS_DopeSheetCompositor::~AS_DopeSheetCompositor() = default;

float AS_DopeSheetCompositor::CameraDistance()
{
    static float const distance = static_cast<float>(2500.0 / std::tan(std::numbers::pi / 12.0));
    return distance;
}

void AS_DopeSheetCompositor::ApplyRenderState(AS_DopeSheetRenderData::LevelInfo& info) const
{
    if (m_renderStack.empty())
        return;
    RenderState const& top = m_renderStack.back();
    std::copy(top.m_multColor, top.m_multColor + 4, info.m_multColor);
    std::copy(top.m_addColor, top.m_addColor + 4, info.m_addColor);
    info.m_groupKey = top.m_groupKey;
}

void AS_DopeSheetCompositor::Compose(AS_DopeSheetRenderData* data, AS_CompositionOrder* order, int frame,
                                     DopeSheetLevelId const& editedLevel, AS_CameraLevelObj* camera,
                                     bool includeScenePlanning, bool displayAllPegs, bool disableAllEffects,
                                     bool, VL_ViewType::ViewType viewType)
{
    m_disableAllEffects = disableAllEffects;
    m_includeScenePlanning = includeScenePlanning;
    m_displayAllPegs = displayAllPegs;
    m_viewCamera = camera;
    if (!data)
        return;

    m_renderStack.clear();
    data->Clear();
    data->m_frame = frame;
    if (!order)
        return;

    AS_DopeSheetRenderData::LevelInfo entry;
    entry.m_frame = frame;

    RenderState working;
    working.Init(nullptr);
    working.m_targetData = data;
    working.m_inEffectGroup = false;
    working.m_skeletonAtRest = false;
    m_renderStack.push_back(working);

    int const size = order->GetSize();
    for (int i = 0; i < size; ++i)
    {
        AS_DopeSheetLevelObj* level = order->GetLevelPtr(static_cast<unsigned>(i));
        int const depth = order->GetLevelDepth(i);
        while (m_renderStack.size() > 1 && depth < m_renderStack.back().m_nestingLevel)
        {
            m_renderStack.pop_back();
            working = m_renderStack.back();
        }
        if (depth > m_renderStack.back().m_nestingLevel)
            qCDebug(lcAnimationSetObjectRend)
                << "Commented assert: assert(m_renderStack.back().m_nestingLevel >= nestingLevel);";
        if (!level)
            continue;
        if (depth <= working.m_skeletonDepth && working.m_skeletonMode == 3)
            working.m_skeletonMode = 0;

        AS_DSComposeLevelAbstract* strategy =
            UR_Factory::GetInstance().ComposeStrategy(level->GetLevelType(), this);
        if (!strategy)
            continue;

        auto const type = level->GetLevelType().GetType();
        if (working.m_deformation && working.m_skeletonMode != 3 && type != AS_DopeSheetLevelType::eBone &&
            type != AS_DopeSheetLevelType::eParamGroup)
        {
            // The walk left the bone group without entering the skin group: the last bone's transform
            // becomes part of the matrix.
            working.applyCurrentBoneMatrix();
            working.m_deformation = nullptr;
        }

        strategy->Compose(order, level, data, static_cast<unsigned long>(i), viewType, depth, editedLevel,
                          frame, working, entry);

        if (working.m_deformation && working.m_skeletonMode == 3 &&
            type == AS_DopeSheetLevelType::eParamGroup)
            working.m_deformation->first.finalize();
    }
}

void AS_DopeSheetCompositor::ComposeDM(AS_DopeSheetRenderData* data, AS_CellIterator* iterator, int frame)
{
    if (!data || !iterator)
        return;
    data->Clear();
    data->m_frame = frame;
    AS_DopeSheetRenderData::LevelInfo entry;
    entry.m_frame = frame;
    entry.m_matrix.IdentityMatrix();
    int counter = 1;
    for (bool more = iterator->FirstLevel(); more; more = iterator->NextLevel())
    {
        AS_DopeSheetLevelObj* level = iterator->GetCurrentLevelPtr();
        if (!level)
            continue;
        entry.m_index = counter++;
        entry.m_level = level;
        entry.m_nestedData = data;
        AS_DSComposeLevelAbstract* strategy =
            UR_Factory::GetInstance().ComposeStrategy(level->GetLevelType(), this);
        if (strategy && strategy->ComposeDM(level, data, entry))
            data->Insert(entry);
    }
}

void AS_DopeSheetCompositor::FlattenAndClipMediaList(AS_DopeSheetRenderData* data) const
{
    if (!data)
        return;
    float const distance = CameraDistance();
    AS_DopeSheetRenderData::RenderingList flattened;
    int counter = 0;
    auto& list = data->GetRenderingList();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        AS_DopeSheetRenderData::LevelInfo copy = *it;
        VS_Vector const origin(0.0f, 0.0f, 0.0f);
        float const z = copy.m_matrix.TransformVectorWouldFail(origin)
                            ? std::numeric_limits<float>::quiet_NaN()
                            : copy.m_matrix.TransformVector(origin).z;
        // A depth that is not a number (a degenerate matrix) is as far as the camera and clipped with it.
        if (!(z < distance))
            continue;
        float const s = distance / (distance - copy.m_matrix.m[14]);
        VS_Matrix scale;
        scale.ScaleMatrix(s, s, 1.0f);
        copy.m_matrix = copy.m_matrix * scale;
        copy.m_matrix.m[14] = 0.0f;
        copy.m_index = counter++;
        flattened.insert(copy);
        if (copy.m_nestedData && copy.m_nestedData != data)
            FlattenAndClipMediaList(copy.m_nestedData);
    }
    list.swap(flattened);
}
