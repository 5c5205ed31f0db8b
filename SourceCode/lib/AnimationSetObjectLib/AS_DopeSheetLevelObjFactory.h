#pragma once
// Makes a level of a given kind. Each kind registers its builder from a static object of its own source
// file, as the stored classes register their types, so that kinds built in libraries above this one are
// made here without this library naming them.

#include "AS_DopeSheetLevelObj.h"

#include <functional>
#include <map>

class AS_DopeSheetLevelObjFactory
{
public:
    // name, id and the kind's three numbers (a camera's first one, for example).
    using Builder =
        std::function<AS_DopeSheetLevelObj*(UT_String const&, DopeSheetLevelId const&, int, int, int)>;

    static AS_DopeSheetLevelObjFactory _instance;

    // A new level owned by the caller; null for type 6 and for any kind without a builder. A camera's first
    // number 0 stands for the configured default, 10.
    AS_DopeSheetLevelObj* CreateLevel(AS_DopeSheetLevelType const& type, UT_String const& name,
                                      DopeSheetLevelId const& id, int a = 0, int b = 0, int c = 0) const;
    bool HasBuilder(AS_DopeSheetLevelType const& type) const;

    // Builders of the kinds; a second registration of a kind replaces the first (tests use this).
    static void RegisterBuilder(AS_DopeSheetLevelType const& type, Builder builder);
    static void UnregisterBuilder(AS_DopeSheetLevelType const& type);

private:
    static std::map<AS_DopeSheetLevelType, Builder>& Builders();
};

// The static object through which a kind registers its builder.
class AS_LevelBuilderRegistration
{
public:
    AS_LevelBuilderRegistration(AS_DopeSheetLevelType::LevelTypes type,
                                AS_DopeSheetLevelObjFactory::Builder builder)
    {
        AS_DopeSheetLevelObjFactory::RegisterBuilder(AS_DopeSheetLevelType(type), std::move(builder));
    }
};
