#pragma once
// Draws composed render data through a graphic context: walks the sorted entries, clears the depth buffer
// once before the first depth-sorted entry, switches depth clipping per entry and hands every entry to the
// draw strategy of its level type. Onion-skin entries merged from other frames are drawn washed, with their
// own frame's projection. The view's camera is never drawn: its entry comes back in m_pending.

#include "AS_DopeSheetRenderData.h"
#include "GR_PickingColorTransform.h"
#include "VS_Matrix.h"

#include <map>

class AS_DopeSheetKeptPart;
class AS_DopeSheetLevelObj;
class AS_DrawingDrawIntrf;
class AS_RetainedCanvasIntrf;
class AS_EffectLevel;
class CGraphicOps;
class VS_Canvas;

class AS_DopeSheetRenderer
{
public:
    using LevelInfo = AS_DopeSheetRenderData::LevelInfo;

    struct RenderFrameInfo
    {
        VS_Matrix m_projection = VS_Matrix::CreateIdentity();
        VS_Matrix m_view = VS_Matrix::CreateIdentity();
    };

    // The drawer of the staging gizmos (pegs, cameras, bones, skeleton roots and influence regions). The
    // built-in one draws pegs, cameras, bones and skeleton roots; the staging renderers install theirs.
    class SPRendering
    {
    public:
        virtual ~SPRendering();
        // Begins a pickable object for the level on the context's picking transform (the object made by the
        // staging tools' pickable factory, none without one) and returns the pick colour to restore.
        virtual GR_PickingColorTransform::Context CreatePickingObject(CGraphicOps& ops,
                                                                      AS_DopeSheetLevelObj* level);
        virtual void DrawPeg(AS_DopeSheetRenderer&, LevelInfo const&) {}
        virtual void DrawCamera(AS_DopeSheetRenderer&, LevelInfo const&) {}
        virtual void DrawBone(AS_DopeSheetRenderer&, LevelInfo const&) {}
        virtual void DrawSkeletonRoot(AS_DopeSheetRenderer&, LevelInfo const&) {}
        virtual void DrawSkeletonInfluenceRegions(AS_DopeSheetRenderer&, LevelInfo const&) {}
    };

    AS_DopeSheetRenderer();
    virtual ~AS_DopeSheetRenderer();

    void Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, VS_Matrix* matrix);
    void Draw(CGraphicOps& ops, AS_DopeSheetRenderData& data, std::map<unsigned int, RenderFrameInfo>& frames,
              VS_Matrix* matrix);
    void DrawLevel(LevelInfo const& entry, VS_Matrix* matrix, bool onion);
    // The current level in mode 2: the drawing view's retained picture of it, or, when there is none to
    // replay, the level itself, so that it never goes missing (interactive playback draws in this mode).
    void DrawCurrentLevel(CGraphicOps& ops, LevelInfo const& entry, VS_Matrix* matrix);

    static SPRendering* GetSPRenderingImplementation();

    // While it lives, the level is the object drawn in the picking pass (nothing outside picking).
    class PickScope
    {
    public:
        PickScope(CGraphicOps& ops, AS_DopeSheetLevelObj* level);
        PickScope(PickScope const&) = delete;
        PickScope& operator=(PickScope const&) = delete;
        ~PickScope();
        bool IsActive() const { return m_ops != nullptr; }

    private:
        CGraphicOps* m_ops = nullptr;
        GR_PickingColorTransform::Context m_context;
    };

    // The colour wash of an onion entry offset frames away from the current one (negative: before).
    struct OnionWash
    {
        float m_wash;
        float m_alpha;
        unsigned long m_colour;
    };
    static OnionWash ComputeOnionWash(int offset, bool shade, bool transparency, unsigned long colourBefore,
                                      unsigned long colourAfter);

    VS_Canvas* Canvas() const;

    CGraphicOps* m_graphicOps = nullptr;
    bool m_drawMotionPoints = true;
    bool m_displayPivotPath = false;
    bool m_displayPegGhosts = false;
    bool m_displayPegTicks = true;
    AS_DopeSheetLevelObj* m_viewCamera = nullptr;
    AS_DopeSheetLevelObj* m_defaultCamera = nullptr;
    LevelInfo m_pending;
    AS_DopeSheetLevelObj* m_currentLevel = nullptr;
    bool m_translucentPegs = true;
    bool m_smoothTranslucent = false;
    bool m_transparency = true;
    bool m_noSelectionHighlight = true;
    bool m_inMediaLink = false;
    VS_Matrix m_mediaMatrix = VS_Matrix::CreateIdentity();
    float m_mediaAddColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float m_mediaMultColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int m_currentLevelMode = 1;
    // The drawing view's canvas whose retained objects replay the current level (mode 2); not owned.
    AS_RetainedCanvasIntrf* m_currentCanvas = nullptr;
    bool m_drawCurrentLevel = true;
    int m_flattenDepth = 0;
    bool m_pickShadow = false;
    AS_EffectLevel* m_shadowLevel = nullptr;
    bool m_inShadow = false;
    // Draws the drawings of drawing levels; not owned, may be null.
    AS_DrawingDrawIntrf* m_drawingDrawer = nullptr;
    // The first part of the picture kept from one picture to the next (a drag's), used by the draw of the
    // current frame alone outside picking; not owned, may be null.
    AS_DopeSheetKeptPart* m_keptPart = nullptr;

    // The gizmo drawer in use; null for the built-in one.
    static SPRendering* m_spRendering;
};
