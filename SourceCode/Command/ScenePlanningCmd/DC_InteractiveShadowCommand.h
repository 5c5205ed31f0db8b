#pragma once
// The shadow tool's drag of a drop shadow's origin and axes. The geometry from button down is remembered;
// each Transform writes the tool's new geometry into the shadow, and Finalize puts the remembered geometry
// back and records "Change Drop Shadow", which applies the final values (alpha as the shadow holds it).

#include "DC_InteractiveCommand.h"
#include "GR_Point2d.h"

class AS_EffectLevel;

class DC_InteractiveShadowCommand : public DC_InteractiveCommand
{
public:
    DC_InteractiveShadowCommand(SPO_SettingsMgr* settings, AS_EffectLevel* level);

    // Only a drop-shadow effect level starts a drag.
    void Initialize(CAnimationSetObj* animationSet, AS_DopeSheetLevelObj* level) override;
    void Finalize(SP_ToolContext& context) override;
    void SetSelectedHandle(int handle) override { m_selectedHandle = handle; }
    int GetSelectedHandle() const { return m_selectedHandle; }

    AS_EffectLevel* GetLevelObj() const { return m_level; }
    void Transform(GR_Vector2d const& xAxis, GR_Vector2d const& yAxis, GR_Point2d const& origin);

private:
    int m_selectedHandle = -1;
    AS_EffectLevel* m_level;
    GR_Vector2d m_savedXAxis;
    GR_Vector2d m_savedYAxis;
    GR_Point2d m_savedOrigin;
};
