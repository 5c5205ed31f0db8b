#pragma once
// The user preferences of the section "Scene" that function edits consult, read when an edit needs them so
// that a change in the preferences (any write through UserSettings) applies to the next edit.

struct SP_FunctionPrefs
{
    // "useLinearSpline": keys made by edits get handles on the key.
    bool useLinearSpline = true;
    // "CreateConstantKeyFrame": keys made by edits hold their value.
    bool createConstantKeyFrame = false;
    // "ShouldSnapLastFrame".
    bool shouldSnapLastFrame = false;
    // "Tension", "Continuity", "Bias" of new path points; the store keeps whole hundredths.
    float tension = 1.0f;
    float continuity = 0.0f;
    float bias = 0.0f;

    static SP_FunctionPrefs Current();
};
