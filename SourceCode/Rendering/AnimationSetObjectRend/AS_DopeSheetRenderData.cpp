#include "AS_DopeSheetRenderData.h"

#include "AS_BaseLevelElement.h"
#include "AS_DopeSheetLevelObj.h"

#include <cmath>

namespace
{
// The element type of a drawing level's entry decides where it sorts: 0 with the ordinary drawings, 1 after
// the staging gizmos, anything else before everything.
unsigned ElementPrimeOrder(AS_DopeSheetLevelObj const* level)
{
    auto const* element = dynamic_cast<AS_BaseLevelElement const*>(level);
    int const type = element ? static_cast<int>(element->GetElementType()) : 0;
    if (type == 0)
        return 1;
    if (type == 1)
        return 4;
    return 0;
}

// The sort depth: z rounded to 1/1024 in double precision, then kept as a float. A depth that is not finite
// never reaches the set (Insert drops it), so the comparison below never meets a NaN.
float RoundedDepth(VS_Matrix const& m)
{
    return static_cast<float>(std::floor(static_cast<double>(m.m[14]) * 1024.0 + 0.5) / 1024.0);
}
} // namespace

unsigned AS_DopeSheetRenderData::LevelInfo::CalculatePrimeOrder() const
{
    if (!m_level)
        return 0;
    switch (m_level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::ePage:
        return ElementPrimeOrder(m_level);
    case AS_DopeSheetLevelType::eSound:
        return 6;
    case AS_DopeSheetLevelType::ePeg:
        return 2;
    case AS_DopeSheetLevelType::eCamera:
        return 3;
    case AS_DopeSheetLevelType::eEffect:
        return static_cast<unsigned>(m_primeOrder);
    case AS_DopeSheetLevelType::eSkeleton:
    case AS_DopeSheetLevelType::eBone:
        return 5;
    default:
        return 0;
    }
}

bool AS_DopeSheetRenderData::LevelInfo::operator<(LevelInfo const& other) const
{
    if (m_groupKey != other.m_groupKey)
    {
        if (m_groupKey == 0)
            return false;
        if (other.m_groupKey == 0)
            return true;
        return m_groupKey < other.m_groupKey;
    }
    if (m_groupKey != 0)
        return m_index < other.m_index;

    unsigned const prime = CalculatePrimeOrder();
    unsigned const otherPrime = other.CalculatePrimeOrder();
    if (prime != otherPrime)
        return prime < otherPrime;
    if (prime == 1)
    {
        float const z = RoundedDepth(m_matrix);
        float const otherZ = RoundedDepth(other.m_matrix);
        if (z != otherZ)
            return z < otherZ;
    }
    return m_index > other.m_index;
}

bool AS_DopeSheetRenderData::LevelInfo::NeedDepthClipping() const
{
    if (!m_level)
        return false;
    switch (m_level->GetLevelType().GetType())
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
    case AS_DopeSheetLevelType::eBitmapDrawing:
    case AS_DopeSheetLevelType::eMedia:
    case AS_DopeSheetLevelType::eEffect:
    case AS_DopeSheetLevelType::ePage:
    case AS_DopeSheetLevelType::eSkeleton:
    case AS_DopeSheetLevelType::eBone:
        return false;
    default:
        return true;
    }
}

AS_DopeSheetRenderData::AS_DopeSheetRenderData() : m_boneCol(new ShareableBoneCol) {}

AS_DopeSheetRenderData::~AS_DopeSheetRenderData() = default;

void AS_DopeSheetRenderData::Insert(LevelInfo const& entry)
{
    // A degenerate matrix gives a depth that is not a number; such an entry lies beyond any far limit and is
    // not drawn. Letting it in would break the set's ordering and lose other entries.
    if (!std::isfinite(entry.m_matrix.m[14]))
        return;
    m_renderingList.insert(entry);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(SP_Cube const& cube)
{
    if (cube.IsEmpty())
        return;
    VS_Vector a;
    VS_Vector b;
    cube.GetMinCorner(a);
    cube.GetMaxCorner(b);
    UpdateBoundingCube(a, b);
}

void AS_DopeSheetRenderData::UpdateBoundingCube(VS_Vector const& a, VS_Vector const& b)
{
    m_boundingCube.ExtendToInclude(a);
    m_boundingCube.ExtendToInclude(b);
}

AS_DopeSheetRenderData::DeformationRecord* AS_DopeSheetRenderData::createDeformation()
{
    m_deformations.push_back(
        std::make_unique<DeformationRecord>(GR_Deform::Deformation(), VS_Matrix::CreateIdentity()));
    return m_deformations.back().get();
}

AS_DopeSheetRenderData* AS_DopeSheetRenderData::CreateNestedRenderData()
{
    auto nested = std::make_unique<AS_DopeSheetRenderData>();
    nested->m_paletteList = m_paletteList;
    nested->m_sceneId = m_sceneId;
    nested->m_frame = m_frame;
    m_nestedDataList.push_back(std::move(nested));
    return m_nestedDataList.back().get();
}

void AS_DopeSheetRenderData::Clear()
{
    // The entries point at the nested data and records: empty the set first.
    m_renderingList.clear();
    m_nestedDataList.clear();
    m_deformations.clear();
    m_boneCol->m_bones.clear();
    m_boundingCube.Reset();
}

void AS_DopeSheetRenderData::Merge(AS_DopeSheetRenderData& other, unsigned offset)
{
    for (LevelInfo const& entry : other.m_renderingList)
    {
        LevelInfo copy = entry;
        copy.m_index += static_cast<int>(offset);
        Insert(copy);
    }
    for (auto& nested : other.m_nestedDataList)
        m_nestedDataList.push_back(std::move(nested));
    other.m_nestedDataList.clear();
    for (auto& record : other.m_deformations)
        m_deformations.push_back(std::move(record));
    other.m_deformations.clear();
    // map::insert keeps a bone already present.
    m_boneCol->m_bones.insert(other.m_boneCol->m_bones.begin(), other.m_boneCol->m_bones.end());
    other.Clear();
}
