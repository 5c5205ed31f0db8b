#include "FL_ImportPeg.h"

#include "AS_BaseLevelElement.h"
#include "AS_EffectLevel.h"
#include "AS_PegLevelObj.h"
#include "C3DFunction.h"
#include "CDopeSheetObj.h"
#include "CFunctionBase.h"
#include "CInterpolation.h"
#include "DC_LevelCreation.h"
#include "FL_ImportLevelDrawing.h"
#include "FX_Effects.h"
#include "SP_Points.h"
#include "SP_Utils.h"
#include "VS_Matrix.h"
#include "flaMovie.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
UT_String Tr(char const* text)
{
    return UT_String(QCoreApplication::translate("QObject", text));
}
} // namespace

FL_ValueCompactor::~FL_ValueCompactor() = default;

void FL_ValueCompactor::ReserveMore(int n)
{
    if (n > 0)
        m_values.reserve(m_values.size() + static_cast<std::size_t>(n));
}

void FL_ValueCompactor::Compact()
{
    std::sort(m_values.begin(), m_values.end(), [](double const* a, double const* b) { return *a < *b; });
    double rank = 0.0;
    for (double* value : m_values)
    {
        *value = rank;
        rank += 0.00390625;
    }
}

bool FL_ImportPeg::ListValue::ContainsMotion() const
{
    if (empty())
        return false;
    float const first = static_cast<float>(front());
    return std::any_of(begin(), end(), [first](double v) { return static_cast<float>(v) != first; });
}

FL_ImportPeg::FL_ImportPeg(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie,
                           std::vector<DopeSheetLevelId> const& levels, FL_FrameDepth const& depth)
    : m_scene(&scene), m_depth(depth), m_levels(levels), m_name(name),
      m_frames(static_cast<unsigned int>(std::max(0, movie.GetFrameCount())))
{
    for (auto& channel : m_channels)
        channel.assign(levels.size(), ListValue(m_frames, 0.0));
}

FL_ImportPeg::~FL_ImportPeg() = default;

void FL_ImportPeg::ImportFrame(std::vector<ObjectTag> const& tags, unsigned int index,
                               FL_ValueCompactor& compactor, VS_Matrix const& matrix)
{
    if (index >= m_frames)
        return;
    if (index > 0)
        for (auto& channel : m_channels)
            for (ListValue& values : channel)
                values[index] = values[index - 1];
    for (ObjectTag const& tag : tags)
        ApplyMatrix(tag.matrix, tag.stepCount, index, matrix);
    compactor.ReserveMore(static_cast<int>(m_levels.size()));
    for (ListValue& depth : m_channels[eZ])
        compactor.AddValue(&depth[index]);
}

void FL_ImportPeg::ApplyMatrix(flaMatrix const& placement, int stepCount, unsigned int index,
                               VS_Matrix const& matrix)
{
    int const level = m_depth.FindLevelIndex(static_cast<unsigned int>(stepCount));
    if (level < 0 || static_cast<std::size_t>(level) >= m_levels.size() || index >= m_frames)
        return;
    std::size_t const l = static_cast<std::size_t>(level);
    VS_Vector const translation = matrix.GetTranslation();
    VS_Vector const scaling = matrix.GetScaling();
    m_channels[eX][l][index] = static_cast<double>(placement.tx) * scaling.x + translation.x;
    m_channels[eY][l][index] = static_cast<double>(placement.ty) * scaling.y + translation.y;
    m_channels[eZ][l][index] = stepCount;
    VS_Matrix part = VS_Matrix::CreateIdentity();
    part.m[0] = placement.a;
    part.m[1] = placement.b;
    part.m[4] = placement.c;
    part.m[5] = placement.d;
    double rotation = 0.0;
    double skew = 0.0;
    VS_Vector scale(1.0f, 1.0f, 1.0f);
    SP_Utils::ExtractComponents(part, false, false, rotation, skew, scale);
    m_channels[eScaleX][l][index] = scale.x;
    m_channels[eScaleY][l][index] = scale.y;
    // y is turned upwards by the import, so the angles turn the other way.
    m_channels[eRotation][l][index] = -rotation;
    m_channels[eSkew][l][index] = -skew;
}

bool FL_ImportPeg::ContainsMotion(int level) const
{
    for (auto const& channel : m_channels)
        if (channel[static_cast<std::size_t>(level)].ContainsMotion())
            return true;
    return false;
}

DopeSheetLevelId FL_ImportPeg::CreatePegLevels(int level)
{
    std::vector<DopeSheetLevelId> ids;
    std::vector<AS_CommonLevelId> shared;
    UT_String const name = m_scene->UniqLevelName(UT_String(m_name.ToQString() + Tr("Peg").ToQString()));
    DC_CreateLevel(m_scene, 1, name, AS_DopeSheetLevelType(AS_DopeSheetLevelType::ePeg),
                   static_cast<int>(std::max(m_frames, 2u)), ids, shared);
    if (ids.size() != 1)
        return DopeSheetLevelId(-1);
    DopeSheetLevelId const peg = ids.front();
    m_created.push_back(peg);
    if (AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder())
    {
        int const pegIndex = order->GetIdxFromLevelId(peg);
        order->SetSceneVisible(pegIndex, false);
        order->SetCollapsed(pegIndex, true);
        order->ChangeParent(order->GetIdxFromLevelId(m_levels[static_cast<std::size_t>(level)]),
                            order->GetIdxFromLevelId(peg));
    }
    return peg;
}

bool FL_ImportPeg::UpdatePegs()
{
    bool result = true;
    for (std::size_t i = 0; i < m_levels.size(); ++i)
    {
        int const level = static_cast<int>(i);
        if (m_frames == 0)
            break;
        if (ContainsMotion(level))
        {
            // A peg animates with one key per frame, and a function holds no more keys than its 16-bit key
            // numbers count: a longer movie leaves the level unanimated, as a peg that cannot be made does.
            if (m_frames > CFunctionBase::kMaxKeys)
            {
                result = false;
                continue;
            }
            DopeSheetLevelId const id = CreatePegLevels(level);
            if (id == DopeSheetLevelId(-1))
            {
                result = false;
                continue;
            }
            auto* peg = dynamic_cast<AS_PegLevelObj*>(m_scene->GetLevelPtr(id));
            if (!peg)
            {
                result = false;
                continue;
            }
            if (CFunctionBase* velocity = peg->GetPegVelocity())
                velocity->Reshape(0);
            BuildCatmulCurve(peg->GetPegMotionPath(), m_channels[eX][i], m_channels[eY][i], m_channels[eZ][i],
                             peg->GetPegVelocityBox());
            BuildSpline(peg->GetPegScaleNS(), m_channels[eScaleY][i]);
            BuildSpline(peg->GetPegScaleEW(), m_channels[eScaleX][i]);
            BuildSpline(peg->GetPegRotationAngle(), m_channels[eRotation][i]);
            BuildSpline(peg->GetPegSkewingAngle(), m_channels[eSkew][i]);
        }
        else if (auto* element = dynamic_cast<AS_BaseLevelElement*>(m_scene->GetLevelPtr(m_levels[i])))
        {
            element->SetElementOffsetEW(m_channels[eX][i][0]);
            element->SetElementOffsetNS(m_channels[eY][i][0]);
            element->SetElementOffsetFB(m_channels[eZ][i][0]);
            element->SetElementScaleEW(m_channels[eScaleX][i][0]);
            element->SetElementScaleNS(m_channels[eScaleY][i][0]);
            element->SetElementRotationAngle(m_channels[eRotation][i][0]);
            element->SetElementSkewAngle(m_channels[eSkew][i][0]);
        }
    }
    return result;
}

void FL_ImportPeg::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_created.begin(), m_created.end());
}

void BuildCatmulCurve(C3DFunction* path, FL_ImportPeg::ListValue const& x, FL_ImportPeg::ListValue const& y,
                      FL_ImportPeg::ListValue const& z, CFunctionBox* velocity)
{
    if (!path)
        return;
    path->SetFunctionResolution(1);
    std::size_t const count = std::min({x.size(), y.size(), z.size()});
    if (count == 0)
        return;
    std::vector<C3DPoint> points;
    points.reserve(count + 1);
    for (std::size_t i = 0; i < count; ++i)
        points.emplace_back(static_cast<float>(x[i]), static_cast<float>(y[i]), static_cast<float>(z[i]));
    if (points.size() == 1)
    {
        C3DPoint const only = points.front();
        points.push_back(only);
    }
    path->MakeCopyFromPoints(points, 0, static_cast<int>(points.size()), velocity);
}

void BuildSpline(CFunctionBase* function, FL_ImportPeg::ListValue const& values)
{
    if (!function || values.empty())
        return;
    // A single value is doubled so that the function spans a segment.
    std::vector<double> copy = values.size() == 1 ? std::vector<double>(2, values.front())
                                                  : std::vector<double>(values.begin(), values.end());
    function->MakeCopyFromValues(copy, 0, static_cast<int>(copy.size()), true);
    function->Reshape(0);
}

void BuildFunction(CFunctionBase* function, std::vector<double> const& values)
{
    if (!function || values.empty())
        return;
    if (values.size() == 1)
    {
        CInterpolation flat(0.0f, 0, values.front(), 1, values.front());
        function->MakeCopy(&flat, true);
        return;
    }
    std::vector<double> copy(values);
    function->MakeCopyFromValues(copy, 0, static_cast<int>(copy.size()), true);
}

bool FL_ImportColourTrans::ObjectTag::IsIdentity() const
{
    for (int i = 0; i < 4; ++i)
        if (multipliers[i] != 1.0 || offsets[i] != 0.0)
            return false;
    return true;
}

void FL_ImportColourTrans::ObjectTransform::InitValues(int frames)
{
    std::size_t const n = static_cast<std::size_t>(std::max(0, frames));
    for (int i = 0; i < 8; ++i)
        values[i].assign(n, i < 4 ? 1.0 : 0.0);
}

void FL_ImportColourTrans::ObjectTransform::SetValues(ObjectTag const& tag, int index, int frames)
{
    if (values[0].empty())
        InitValues(frames);
    if (index < 0 || static_cast<std::size_t>(index) >= values[0].size())
        return;
    for (int i = 0; i < 4; ++i)
    {
        values[i][static_cast<std::size_t>(index)] = tag.multipliers[i];
        values[i + 4][static_cast<std::size_t>(index)] = tag.offsets[i];
    }
}

FL_ImportColourTrans::FL_ImportColourTrans(CDopeSheetObj& scene, UT_String const& name, flaMovie const& movie,
                                           unsigned int objectCount,
                                           std::vector<DopeSheetLevelId> const& levels,
                                           FL_FrameDepth const& depth)
    : m_scene(&scene), m_depth(depth), m_name(name), m_objects(objectCount),
      m_frames(static_cast<unsigned int>(std::max(0, movie.GetFrameCount())))
{
    m_transforms.resize(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        m_transforms[i].level = levels[i];
}

FL_ImportColourTrans::~FL_ImportColourTrans() = default;

void FL_ImportColourTrans::ImportFrame(std::vector<ObjectTag> const& tags, unsigned int index)
{
    for (ObjectTag const& tag : tags)
        ApplyTransform(tag, static_cast<int>(index));
}

void FL_ImportColourTrans::ApplyTransform(ObjectTag const& tag, int index)
{
    if (tag.IsIdentity())
        return;
    int const level = m_depth.FindLevelIndex(static_cast<unsigned int>(tag.stepCount));
    if (level < 0 || static_cast<std::size_t>(level) >= m_transforms.size())
        return;
    m_transforms[static_cast<std::size_t>(level)].SetValues(tag, index, static_cast<int>(m_frames));
}

FX_Base* FL_ImportColourTrans::CreateLevel(ObjectTransform const& transform)
{
    FX_Base* const effect = FX_Factory::GetInstance().BuildEffect(FX_Factory::eColorTransform);
    if (!effect)
        return nullptr;
    int const frames = static_cast<int>(m_frames);
    effect->SetAllFunctionDuration(frames);
    auto* level = static_cast<AS_EffectLevel*>(
        AS_EffectLevel::BuildLevel(m_scene->UniqLevelName(Tr("Prefix")), m_scene->GetNextLevelId(), effect));
    if (!level)
        return nullptr;
    level->SetFunctionDuration(frames);
    level->SetRange(frames);
    DopeSheetLevelId const id = level->GetLevelId();
    m_scene->AddLevel(level, false);
    m_created.push_back(id);
    if (AS_SPCompositionOrder* order = m_scene->GetSPCompositionOrder())
    {
        int const effectIndex = order->GetIdxFromLevelId(id);
        order->SetSceneVisible(effectIndex, true);
        order->SetCollapsed(effectIndex, false);
        int const parent = order->GetParentIdx(transform.level);
        DopeSheetLevelId const parentId = parent >= 0 ? order->GetLevelId(parent) : DopeSheetLevelId(-1);
        order->ChangeParent(order->GetIdxFromLevelId(transform.level), order->GetIdxFromLevelId(id));
        // The effect goes between the drawing level and its peg.
        if (parent >= 0)
            order->ChangeParent(order->GetIdxFromLevelId(id), order->GetIdxFromLevelId(parentId));
    }
    return effect;
}

bool FL_ImportColourTrans::UpdateTransform()
{
    bool result = true;
    for (ObjectTransform const& transform : m_transforms)
    {
        if (!transform.HasValues())
            continue;
        // One key per frame in each of the effect's functions, as for the pegs.
        if (m_frames > CFunctionBase::kMaxKeys)
        {
            result = false;
            continue;
        }
        auto* colour = dynamic_cast<FX_ColorTransform*>(CreateLevel(transform));
        if (!colour)
            continue;
        for (int i = 0; i < FX_ColorTransform::eChannelCount; ++i)
            BuildFunction(colour->GetFunction(static_cast<FX_ColorTransform::Channel>(i)),
                          transform.values[i]);
    }
    return result;
}

void FL_ImportColourTrans::GetCreatedLevels(std::vector<DopeSheetLevelId>& out) const
{
    out.insert(out.end(), m_created.begin(), m_created.end());
}
