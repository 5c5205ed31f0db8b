#pragma once
// Draws one bone of a skeleton: a diamond with its cross bar and a darker axis line, optionally a joint
// circle at its start and a link to the point it hangs from.

#include "GR_Deform.h"
#include "GR_Point2d.h"
#include "SP_DrawingObj.h"
#include "VS_RGBA.h"

class AS_BoneLevelObj;
class CGraphicOps;

class SP_BoneDrawingObj : public SP_DrawingObj
{
public:
    struct DrawBoneData
    {
        DrawBoneData(GR_Deform::Bone const& bone, GR_Point2d const& parentPoint, CGraphicOps& ops,
                     bool selected, bool showJoint, bool showParentLink)
            : m_bone(bone), m_parentPoint(parentPoint), m_ops(&ops), m_selected(selected),
              m_showJoint(showJoint), m_showParentLink(showParentLink)
        {
        }

        GR_Deform::Bone m_bone;
        GR_Point2d m_parentPoint;
        CGraphicOps* m_ops;
        bool m_selected;
        bool m_showJoint;
        bool m_showParentLink;
    };

    // The diamond's half width and its distance from the start: a fifth of the bone, at most this.
    static constexpr double kMaxDiamondSize = 100.0;

    explicit SP_BoneDrawingObj(AS_BoneLevelObj* bone) : m_bone(bone) {}
    void DrawBone(DrawBoneData& data);

    AS_BoneLevelObj* m_bone;
    VS_RGBA m_colour = VS_RGBA(255, 0, 0, 255);
};
