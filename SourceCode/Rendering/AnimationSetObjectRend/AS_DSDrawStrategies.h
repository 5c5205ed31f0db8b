#pragma once
// The draw strategies of the level types: drawings (with colour transform, deformation and shadow pass),
// linked scenes, effect groups (flattened colour transforms, drop shadows, clip masks) and the staging
// gizmos. Strategies are shared; each Draw works for the renderer the factory handed it to.

#include "AS_DopeSheetRenderData.h"
#include "AS_Visitor.h"

class AS_BaseLevelElement;
class AS_DopeSheetLevelObj;
class AS_DopeSheetRenderer;
class AS_DrawingDrawIntrf;
class AS_DrawingLevelObj;
class AS_MediaLinkLevelObj;
class CGraphicOps;
class VS_Matrix;

class AS_DSDrawLevelAbstract
{
public:
    using LevelInfo = AS_DopeSheetRenderData::LevelInfo;
    virtual ~AS_DSDrawLevelAbstract();
    // matrix, when not null, receives the matrix of the renderer's current level; onion is set for the
    // entries of onion frames.
    virtual void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) = 0;

    AS_DopeSheetRenderer* m_renderer = nullptr;
};

class AS_DSDrawElementLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawVectorLevel : public AS_DSDrawElementLevel
{
};

class AS_DSDrawBitmapLevel : public AS_DSDrawElementLevel
{
};

class AS_DSDrawPageLevel : public AS_DSDrawElementLevel
{
};

class AS_DSDrawMediaLinkLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawEffectLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;

    bool m_onion = false;

private:
    void DrawColorTransform(AS_DopeSheetRenderer& renderer, LevelInfo const& entry, VS_Matrix* matrix,
                            bool onion);
    void DrawDropShadow(AS_DopeSheetRenderer& renderer, LevelInfo const& entry, VS_Matrix* matrix,
                        bool onion);
    void DrawClip(AS_DopeSheetRenderer& renderer, LevelInfo const& entry, VS_Matrix* matrix, bool onion);
};

class AS_DSDrawPegLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawSkeletonLevel : public AS_DSDrawPegLevel
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawCameraLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawBoneLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo entry, VS_Matrix* matrix, bool onion) override;
};

class AS_DSDrawSoundLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo, VS_Matrix*, bool) override {}
};

class AS_DSDrawParamLevel : public AS_DSDrawLevelAbstract
{
public:
    void Draw(LevelInfo, VS_Matrix*, bool) override {}
};

// Draws what a level shows at a frame: the exposed drawing of a drawing level (through the drawer), the
// linked scene of a media link.
// Media links offer themselves as plain elements, so the element visit passes them on.
class AS_DopeSheetLevelDrawVisitor : public BaseVisitor,
                                     public Visitor<AS_DopeSheetLevelObj, void>,
                                     public Visitor<AS_BaseLevelElement, void>,
                                     public Visitor<AS_DrawingLevelObj, void>,
                                     public Visitor<AS_MediaLinkLevelObj, void>
{
public:
    AS_DopeSheetLevelDrawVisitor(CGraphicOps& ops, int frame, AS_DrawingDrawIntrf* drawer = nullptr);
    void Visit(AS_DopeSheetLevelObj&) override {}
    void Visit(AS_BaseLevelElement& level) override;
    void Visit(AS_DrawingLevelObj& level) override;
    void Visit(AS_MediaLinkLevelObj& level) override;

private:
    CGraphicOps& m_ops;
    int m_frame;
    AS_DrawingDrawIntrf* m_drawer;
};
