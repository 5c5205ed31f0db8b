#pragma once
// Paints a gradient colour of a palette: linear along x from 0 to 1, or radial with the distance from the
// origin as the position. Without a hardware effect it draws its own geometry (a smooth-shaded strip or
// rings); with one, the canvas binds the 256-texel ramp that LoadGradientTexture builds.

#include "SmPtr.h"
#include "VS_CanvasTypes.h"
#include "VS_Shader.h"

class CM_Color;
class VS_CanvasObjBuilder;

class VS_GradientShader : public VS_Shader
{
public:
    // The colour is not owned.
    explicit VS_GradientShader(CM_Color* colour);
    ~VS_GradientShader() override;

    // Builds the ramp on the canvas when none is held.
    void LoadGradientTexture(CGraphicOps& ops, VS_Canvas* canvas, CM_Color const* colour);
    VS_CanvasTextureObj* GetGradientTexture() const { return m_texture.get(); }
    CM_Color* GetColor() const { return m_colour; }

    void Draw(CGraphicOps& ops, VS_ColorTransform* transform, bool cull, VS_Vector const& boxMin,
              VS_Vector const& boxMax, unsigned flags) override;
    bool GetStencilRegion(VS_Vector const& boxMin, VS_Vector const& boxMax, VS_Vector& outMin,
                          VS_Vector& outMax) const override;
    int UsedMemory() const override { return 100; }
    void SetColorDirty(bool dirty) override;
    void FlushTexture() override { m_texture = SmPtr<VS_CanvasTextureObj>(); }

    void DrawLinearGradient(CGraphicOps& ops, VS_ColorTransform* transform, VS_Vector const& boxMin,
                            VS_Vector const& boxMax);
    void DrawCircularGradient(CGraphicOps& ops, VS_ColorTransform* transform, VS_Vector const& boxMin,
                              VS_Vector const& boxMax);
    // A disc (inner radius 0) or a ring of 256 segments as one triangle list.
    static void DrawCircle(VS_CanvasObjBuilder* builder, float innerRadius, float outerRadius,
                           VS_RGBA innerColour, VS_RGBA outerColour);

private:
    CM_Color* m_colour;
    SmPtr<VS_CanvasTextureObj> m_texture;
};
