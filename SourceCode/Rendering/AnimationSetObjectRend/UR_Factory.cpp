#include "UR_Factory.h"

#include "AS_DSComposeStrategies.h"
#include "AS_DSDrawStrategies.h"

std::map<AS_DopeSheetLevelType, AS_DSComposeLevelAbstract*> UR_Factory::m_composeStrategies;
std::map<AS_DopeSheetLevelType, AS_DSDrawLevelAbstract*> UR_Factory::m_drawStrategies;

UR_Factory& UR_Factory::GetInstance()
{
    static UR_Factory instance;
    return instance;
}

UR_Factory::~UR_Factory()
{
    for (auto& [type, strategy] : m_composeStrategies)
        delete strategy;
    m_composeStrategies.clear();
    for (auto& [type, strategy] : m_drawStrategies)
        delete strategy;
    m_drawStrategies.clear();
}

namespace
{
AS_DSComposeLevelAbstract* MakeComposeStrategy(AS_DopeSheetLevelType::LevelTypes type)
{
    switch (type)
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        return new AS_DSComposeVectorLevel;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return new AS_DSComposeBitmapLevel;
    case AS_DopeSheetLevelType::eSound:
        return new AS_DSComposeSoundLevel;
    case AS_DopeSheetLevelType::ePeg:
        return new AS_DSComposePegLevel;
    case AS_DopeSheetLevelType::eCamera:
        return new AS_DSComposeCameraLevel;
    case AS_DopeSheetLevelType::eMedia:
        return new AS_DSComposeMediaLinkLevel;
    case AS_DopeSheetLevelType::eEffect:
        return new AS_DSComposeEffectLevel;
    case AS_DopeSheetLevelType::eParamGroup:
        return new AS_DSComposeParamLevel;
    case AS_DopeSheetLevelType::ePage:
        return new AS_DSComposePageLevel;
    case AS_DopeSheetLevelType::eSkeleton:
        return new AS_DSComposeSkeletonLevel;
    case AS_DopeSheetLevelType::eBone:
        return new AS_DSComposeBoneLevel;
    default:
        return nullptr;
    }
}

AS_DSDrawLevelAbstract* MakeDrawStrategy(AS_DopeSheetLevelType::LevelTypes type)
{
    switch (type)
    {
    case AS_DopeSheetLevelType::eVectorDrawing:
        return new AS_DSDrawVectorLevel;
    case AS_DopeSheetLevelType::eBitmapDrawing:
        return new AS_DSDrawBitmapLevel;
    case AS_DopeSheetLevelType::eSound:
        return new AS_DSDrawSoundLevel;
    case AS_DopeSheetLevelType::ePeg:
        return new AS_DSDrawPegLevel;
    case AS_DopeSheetLevelType::eCamera:
        return new AS_DSDrawCameraLevel;
    case AS_DopeSheetLevelType::eMedia:
        return new AS_DSDrawMediaLinkLevel;
    case AS_DopeSheetLevelType::eEffect:
        return new AS_DSDrawEffectLevel;
    case AS_DopeSheetLevelType::eParamGroup:
        return new AS_DSDrawParamLevel;
    case AS_DopeSheetLevelType::ePage:
        return new AS_DSDrawPageLevel;
    case AS_DopeSheetLevelType::eSkeleton:
        return new AS_DSDrawSkeletonLevel;
    case AS_DopeSheetLevelType::eBone:
        return new AS_DSDrawBoneLevel;
    default:
        return nullptr;
    }
}
} // namespace

AS_DSComposeLevelAbstract* UR_Factory::ComposeStrategy(AS_DopeSheetLevelType const& type,
                                                       AS_DopeSheetCompositor* compositor)
{
    auto found = m_composeStrategies.find(type);
    if (found == m_composeStrategies.end())
    {
        AS_DSComposeLevelAbstract* strategy = MakeComposeStrategy(type.GetType());
        if (!strategy)
            return nullptr;
        found = m_composeStrategies.emplace(type, strategy).first;
    }
    found->second->m_compositor = compositor;
    return found->second;
}

AS_DSDrawLevelAbstract* UR_Factory::DrawStrategy(AS_DopeSheetLevelType const& type,
                                                 AS_DopeSheetRenderer* renderer,
                                                 AS_DopeSheetLevelType const& context)
{
    if (context.GetType() == AS_DopeSheetLevelType::eMedia)
    {
        switch (type.GetType())
        {
        case AS_DopeSheetLevelType::eVectorDrawing:
        case AS_DopeSheetLevelType::eBitmapDrawing:
        case AS_DopeSheetLevelType::eEffect:
        case AS_DopeSheetLevelType::eSkeleton:
        case AS_DopeSheetLevelType::eBone:
            break;
        default:
            return nullptr;
        }
    }
    auto found = m_drawStrategies.find(type);
    if (found == m_drawStrategies.end())
    {
        AS_DSDrawLevelAbstract* strategy = MakeDrawStrategy(type.GetType());
        if (!strategy)
            return nullptr;
        found = m_drawStrategies.emplace(type, strategy).first;
    }
    found->second->m_renderer = renderer;
    return found->second;
}
