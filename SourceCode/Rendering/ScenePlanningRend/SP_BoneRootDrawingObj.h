#pragma once
// Draws the root marker of a skeleton: a ring with a cross at the skeleton's place on its motion path, of a
// fixed size on screen.

#include "SP_DrawingObj.h"
#include "VS_RGBA.h"

class AS_SkeletonLevelObj;
class CGraphicOps;

class SP_BoneRootDrawingObj : public SP_DrawingObj
{
public:
    explicit SP_BoneRootDrawingObj(AS_SkeletonLevelObj* skeleton) : m_skeleton(skeleton) {}
    // selected does not change the marker. Leaves the context's model matrix at the identity.
    void DrawRoot(CGraphicOps& ops, bool selected, int frame);

    AS_SkeletonLevelObj* m_skeleton;
    VS_RGBA m_colour = VS_RGBA(255, 0, 0, 255);
};
