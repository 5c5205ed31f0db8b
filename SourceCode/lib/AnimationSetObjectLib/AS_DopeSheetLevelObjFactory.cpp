#include "AS_DopeSheetLevelObjFactory.h"

AS_DopeSheetLevelObjFactory AS_DopeSheetLevelObjFactory::_instance;

namespace
{
// What a camera built with 0 as its first number takes instead.
constexpr int kDefaultCameraNumber = 10;
} // namespace

std::map<AS_DopeSheetLevelType, AS_DopeSheetLevelObjFactory::Builder>& AS_DopeSheetLevelObjFactory::Builders()
{
    // Made on first use: builders register from static objects of other sources.
    static std::map<AS_DopeSheetLevelType, Builder> builders;
    return builders;
}

AS_DopeSheetLevelObj* AS_DopeSheetLevelObjFactory::CreateLevel(AS_DopeSheetLevelType const& type,
                                                               UT_String const& name,
                                                               DopeSheetLevelId const& id, int a, int b,
                                                               int c) const
{
    if (type == AS_DopeSheetLevelType(AS_DopeSheetLevelType::eUnused6))
        return nullptr;
    auto const found = Builders().find(type);
    if (found == Builders().end() || !found->second)
        return nullptr;
    if (type == AS_DopeSheetLevelType(AS_DopeSheetLevelType::eCamera) && a == 0)
        a = kDefaultCameraNumber;
    return found->second(name, id, a, b, c);
}

bool AS_DopeSheetLevelObjFactory::HasBuilder(AS_DopeSheetLevelType const& type) const
{
    return Builders().count(type) != 0;
}

void AS_DopeSheetLevelObjFactory::RegisterBuilder(AS_DopeSheetLevelType const& type, Builder builder)
{
    Builders()[type] = std::move(builder);
}

void AS_DopeSheetLevelObjFactory::UnregisterBuilder(AS_DopeSheetLevelType const& type)
{
    Builders().erase(type);
}
