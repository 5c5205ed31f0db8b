#pragma once
// A scene-planning object the scene views can pick. When several lie under the pointer, the one of highest
// priority wins: 1 an element or other object, 2 a peg, 3 a motion-path or frame point.

#include "GR_PickableObj.h"

class SP_PickableObject : public GR_PickableObj
{
public:
    virtual int GetPickingPriority() const { return 1; }
};
