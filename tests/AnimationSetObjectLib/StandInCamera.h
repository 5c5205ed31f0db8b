#pragma once
// A camera kind for the tests: the real cameras live in the scene-planning library above this one and
// register their builder the same way.

#include "AS_ClonableLevel.h"

class StandInCamera : public AS_ClonableLevel
{
public:
    StandInCamera(UT_String const& name, DopeSheetLevelId const& id, int a, int b, int c);
    void ClearModifiedFlag(bool) override {}
    int Range() const override { return 0; }
    int FirstFrame() const override { return 0; }
    int LastFrame() const override { return 0; }

    int m_a;
    int m_b;
    int m_c;
};

// Registers the stand-in as the camera kind while it lives.
class StandInCameraScope
{
public:
    StandInCameraScope();
    ~StandInCameraScope();
};
