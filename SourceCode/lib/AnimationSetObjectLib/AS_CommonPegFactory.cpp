#include "AS_CommonPegFactory.h"

#include "AS_CommonPegSource.h"

AS_CommonPegFactory::Maker& AS_CommonPegFactory::TheMaker()
{
    static Maker maker;
    return maker;
}

AS_CommonPegSource* AS_CommonPegFactory::Create(UT_String const& name, AS_CommonLevelId const& id,
                                                AS_CommonPegSource* source)
{
    Maker const& maker = TheMaker();
    return maker ? maker(name, id, source) : nullptr;
}

bool AS_CommonPegFactory::HasMaker()
{
    return static_cast<bool>(TheMaker());
}

void AS_CommonPegFactory::Register(Maker maker)
{
    TheMaker() = std::move(maker);
}
