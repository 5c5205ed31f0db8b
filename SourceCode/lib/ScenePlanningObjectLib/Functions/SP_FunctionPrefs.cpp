#include "SP_FunctionPrefs.h"

#include "PR_Preferences.h"
#include "UserSettings.h"

#include <cstdint>

namespace
{

bool Flag(char const* key, bool defaultValue)
{
    return PR_Preferences::LoadUserPref(UT_String("Scene"), UT_String(key), defaultValue ? 1 : 0) != 0;
}

float Hundredths(char const* key, float defaultValue)
{
    int const stored = PR_Preferences::LoadUserPref(
        UT_String("Scene"), UT_String(key), int(defaultValue * 100.0f + (defaultValue < 0 ? -0.5f : 0.5f)));
    return float(stored) / 100.0f;
}

} // namespace

SP_FunctionPrefs SP_FunctionPrefs::Current()
{
    // Every level made (a template dropped or drawn as a thumbnail makes several) asks for these six values;
    // reading them again only after the settings changed saves opening the store six times each.
    struct Kept
    {
        bool read = false;
        std::uint64_t revision = 0;
        SP_FunctionPrefs prefs;
    };
    thread_local Kept kept;
    std::uint64_t const revision = UserSettings::Revision();
    if (kept.read && kept.revision == revision)
        return kept.prefs;
    SP_FunctionPrefs prefs;
    prefs.useLinearSpline = Flag("useLinearSpline", prefs.useLinearSpline);
    prefs.createConstantKeyFrame = Flag("CreateConstantKeyFrame", prefs.createConstantKeyFrame);
    prefs.shouldSnapLastFrame = Flag("ShouldSnapLastFrame", prefs.shouldSnapLastFrame);
    prefs.tension = Hundredths("Tension", prefs.tension);
    prefs.continuity = Hundredths("Continuity", prefs.continuity);
    prefs.bias = Hundredths("Bias", prefs.bias);
    kept = Kept{true, revision, prefs};
    return prefs;
}
