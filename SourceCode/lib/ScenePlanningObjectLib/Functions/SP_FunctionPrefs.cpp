#include "SP_FunctionPrefs.h"

#include "PR_Preferences.h"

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
    SP_FunctionPrefs prefs;
    prefs.useLinearSpline = Flag("useLinearSpline", prefs.useLinearSpline);
    prefs.createConstantKeyFrame = Flag("CreateConstantKeyFrame", prefs.createConstantKeyFrame);
    prefs.shouldSnapLastFrame = Flag("ShouldSnapLastFrame", prefs.shouldSnapLastFrame);
    prefs.tension = Hundredths("Tension", prefs.tension);
    prefs.continuity = Hundredths("Continuity", prefs.continuity);
    prefs.bias = Hundredths("Bias", prefs.bias);
    return prefs;
}
