#pragma once
// One stored setting of the application preferences: where it is kept, what kind of value it is, the member
// of PR_Preferences it feeds and the value it takes when nothing is stored. PR_Preferences::Settings() lists
// them all, in the order they are written; loading, storing and resetting walk that one list.

#include "AS_DopeSheetLevelType.h"
#include "UT_ConfigCore.h"

#include <cstdint>
#include <variant>

class PL_FileSpec;
class PR_Preferences;
class UT_String;

struct PR_PreferenceSetting
{
    // The groups, each with its load and store operation; Application holds the values that
    // LoadAllPreferences and StoreAllPreferences handle themselves.
    enum Group
    {
        Animation,
        Rendering,
        Scene,
        Colors,
        OnionSkin,
        Templates,
        SoftwareRenderer,
        FirstRun,
        ProjectPreset,
        Application
    };

    // How the value is kept and turned into the member.
    enum Kind
    {
        Integer,    // an integer, into an int or a colour (0x00BBGGRR)
        Flag,       // an integer, true when it is not 0; written as 1 or 0
        StrictFlag, // an integer, true only when it is exactly 1; written as 1 or 0
        Hundredths, // an integer, a float member times 100 rounded half away from zero
        Text,       // a string
        Path,       // a file path; not written when it leads to no accessible item
        TextFlag    // the string "true" or "false"
    };

    enum Rule
    {
        Plain,
        // The default is the member's value before loading; the default given is the constructor's value,
        // which a reset puts back.
        KeepsMember,
        // Loading does not read it and clears the member; storing writes the member.
        ClearedOnLoad
    };

    using Color = std::uint32_t;
    // The member fed: a member pointer, or the level type whose colour it is.
    using Member = std::variant<int PR_Preferences::*, bool PR_Preferences::*, Color PR_Preferences::*,
                                float PR_Preferences::*, UT_String PR_Preferences::*,
                                PL_FileSpec PR_Preferences::*, AS_DopeSheetLevelType::LevelTypes>;
    // The default: a number (booleans 0 or 1, hundredths as stored), a text, an entry of the core
    // configuration, another member (the constructor's copies), or a function of the machine.
    using Default =
        std::variant<int, char const*, UT_ConfigCore::IntConfig_t, UT_ConfigCore::BoolConfig_t,
                     UT_ConfigCore::StringConfig_t, int PR_Preferences::*, Color PR_Preferences::*,
                     UT_String PR_Preferences::*, PL_FileSpec PR_Preferences::*, int (*)()>;

    Group group;
    char const* section;
    char const* key; // empty for a top-level value
    Kind kind;
    Member member;
    Default fallback;
    Rule rule = Plain;
    // A top-level value of earlier versions, read when this one is missing, empty or not a valid path.
    char const* formerTopLevel = nullptr;
};
