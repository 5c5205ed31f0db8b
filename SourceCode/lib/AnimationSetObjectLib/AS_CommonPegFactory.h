#pragma once
// Makes the shared peg data that element levels carry as their own, without this library naming the class:
// the library that defines the peg data registers its maker from a static object, as level kinds register
// their builders.

#include "AS_LevelIds.h"
#include "UT_String.h"

#include <functional>

class AS_CommonPegSource;

class AS_CommonPegFactory
{
public:
    // A new peg data of that name and id owned by the caller: a copy of source's channels and static values
    // when source is given, otherwise without frames.
    using Maker = std::function<AS_CommonPegSource*(UT_String const& name, AS_CommonLevelId const& id,
                                                    AS_CommonPegSource* source)>;

    // Null while no maker is registered.
    static AS_CommonPegSource* Create(UT_String const& name, AS_CommonLevelId const& id,
                                      AS_CommonPegSource* source = nullptr);
    static bool HasMaker();
    // A second registration replaces the first.
    static void Register(Maker maker);

private:
    static Maker& TheMaker();
};

// The static object through which the peg data's library registers its maker.
class AS_CommonPegFactoryRegistration
{
public:
    explicit AS_CommonPegFactoryRegistration(AS_CommonPegFactory::Maker maker)
    {
        AS_CommonPegFactory::Register(std::move(maker));
    }
};
