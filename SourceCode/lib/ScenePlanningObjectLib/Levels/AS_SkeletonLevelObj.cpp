#include "AS_SkeletonLevelObj.h"

#include "AS_DopeSheetLevelObjFactory.h"
#include "CPersistentStore.h"
#include "PR_Preferences.h"

#include <QCoreApplication>

template <> unsigned short const CPersistentType<AS_SkeletonLevelObj>::s_id = 24;
static CPersistentType<AS_SkeletonLevelObj> s_skeletonLevelType("AS_SkeletonLevelObj");

static AS_LevelBuilderRegistration
    s_skeletonBuilder(AS_DopeSheetLevelType::eSkeleton,
                      [](UT_String const& name, DopeSheetLevelId const& id, int duration, int, int)
                      { return AS_SkeletonLevelObj::BuildSkeleton(name, id, duration); });

namespace
{
// The root flag is stored from this version on, the influence flag from the next but one.
constexpr int kFirstVersionWithRootFlag = 66;
constexpr int kFirstVersionWithInfluenceFlag = 68;
} // namespace

void AS_SkeletonLevelObj::Attributes::Initilialize()
{
    unsigned long const packed = PR_Preferences::GetInstance()->GetLevelTypeColor(
        AS_DopeSheetLevelType(AS_DopeSheetLevelType::eSkeleton));
    m_color = VS_RGBA(packed);
    m_color.a = 255;
    m_vectorQuality = 7;
    m_deformationDisabled = false;
    m_skeletonHidden = false;
    m_pegCurvesHidden = true;
    m_rootHidden = true;
    m_influenceShown = true;
}

AS_SkeletonLevelObj::AS_SkeletonLevelObj() : AS_PegLevelObj(AS_DopeSheetLevelType::eSkeleton) {}

AS_SkeletonLevelObj::AS_SkeletonLevelObj(DopeSheetLevelId const& id, AS_CommonPegLevel* common,
                                         AS_DopeSheetLevelType const& type)
    : AS_PegLevelObj(id, common, type)
{
}

AS_SkeletonLevelObj::~AS_SkeletonLevelObj() = default;

AS_SkeletonLevelObj* AS_SkeletonLevelObj::BuildSkeleton(UT_String const& name, DopeSheetLevelId const& id,
                                                        int duration)
{
    return new AS_SkeletonLevelObj(id, new AS_CommonPegLevel(name, id, duration),
                                   AS_DopeSheetLevelType::eSkeleton);
}

std::vector<int> AS_SkeletonLevelObj::GetGroupListTypes()
{
    return {1, 0};
}

std::vector<UT_String> AS_SkeletonLevelObj::GetGroupList()
{
    return {UT_String(QCoreApplication::translate("AS_SkeletonLevelObj", "Bone Group")),
            UT_String(QCoreApplication::translate("AS_SkeletonLevelObj", "Skin Group"))};
}

void AS_SkeletonLevelObj::Store(CPersistentStore& store) const
{
    AS_PegLevelObj::Store(store);
    VS_RGBA const& c = m_attributes.m_color;
    store << c.r << c.b << c.g << c.a;
    store << m_attributes.m_vectorQuality << m_attributes.m_deformationDisabled
          << m_attributes.m_skeletonHidden << m_attributes.m_pegCurvesHidden;
    int const version = store.GetFileVersion();
    if (version >= kFirstVersionWithRootFlag)
        store << m_attributes.m_rootHidden;
    if (version >= kFirstVersionWithInfluenceFlag)
        store << m_attributes.m_influenceShown;
}

void AS_SkeletonLevelObj::Load(CPersistentStore& store)
{
    AS_PegLevelObj::Load(store);
    VS_RGBA& c = m_attributes.m_color;
    store >> c.r >> c.b >> c.g >> c.a;
    // The skeleton is always drawn opaque.
    c.a = 255;
    store >> m_attributes.m_vectorQuality >> m_attributes.m_deformationDisabled >>
        m_attributes.m_skeletonHidden >> m_attributes.m_pegCurvesHidden;
    int const version = store.GetFileVersion();
    m_attributes.m_rootHidden = true;
    m_attributes.m_influenceShown = true;
    if (version >= kFirstVersionWithRootFlag)
        store >> m_attributes.m_rootHidden;
    if (version >= kFirstVersionWithInfluenceFlag)
        store >> m_attributes.m_influenceShown;
}
