#pragma once
// What the composition and scene-drawing tests share: a project with one current scene to which levels are
// added under one another, a graphic context drawing on a tracing canvas that also logs depth-buffer
// clears, and drawers that log what the renderer asks them to draw.

#include "AS_DopeSheetRenderer.h"
#include "AS_DrawingDrawIntrf.h"
#include "CGraphicOps.h"
#include "TracingCanvas.h"
#include "VS_GraphicOpsRend.h"

#include <memory>
#include <string>
#include <vector>

class AS_DopeSheetLevelObj;
class AS_VectorGraphicLevelObj;
class CAnimationSetObj;
class CDopeSheetObj;

namespace rend_test
{
class SceneFixture
{
public:
    SceneFixture();
    ~SceneFixture();
    // Adds the level (the scene owns it) as the last child of parent, or at the top; returns it.
    template <class Level> Level* Add(Level* level, AS_DopeSheetLevelObj* parent = nullptr)
    {
        AddLevel(level, parent);
        return level;
    }
    void AddLevel(AS_DopeSheetLevelObj* level, AS_DopeSheetLevelObj* parent);
    DopeSheetLevelId NextId();
    // A vector level whose drawing "1" (with a drawing object) is exposed on frames 0 to 19.
    AS_VectorGraphicLevelObj* AddDrawing(char const* name, AS_DopeSheetLevelObj* parent = nullptr);
    int IndexOf(AS_DopeSheetLevelObj const* level) const;

    std::unique_ptr<CAnimationSetObj> m_project;
    CDopeSheetObj* m_scene = nullptr;
};

// A tracing canvas that also logs the depth-buffer clears.
class DepthTracingCanvas : public TracingCanvas
{
public:
    void ClearDepthBuffer() override;
};

// Logs every drawing drawn as "Draw <level name>" into the canvas log, with the colour transform the
// context had.
class LoggingDrawer : public AS_DrawingDrawIntrf
{
public:
    explicit LoggingDrawer(TracingCanvas& canvas) : m_canvas(canvas) {}
    void DrawDrawing(CGraphicOps& ops, GR_DrawingObj& drawing, bool outline) override;

    struct Seen
    {
        std::string m_kind;
        float m_wash = -1.0f;
        float m_alpha = 1.0f;
        VS_RGBA m_blend;
        float m_factors[4] = {};
        float m_offsets[4] = {};
        bool m_outline = false;
        bool m_deformed = false;
    };
    std::vector<Seen> m_seen;
    TracingCanvas& m_canvas;
};

// Logs the gizmos drawn as "DrawPeg <level>", "DrawCamera <level>" and so on.
class LoggingGizmos : public AS_DopeSheetRenderer::SPRendering
{
public:
    explicit LoggingGizmos(TracingCanvas& canvas);
    ~LoggingGizmos() override;
    void DrawPeg(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry) override;
    void DrawCamera(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry) override;
    void DrawBone(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry) override;
    void DrawSkeletonRoot(AS_DopeSheetRenderer&, AS_DopeSheetRenderData::LevelInfo const& entry) override;

private:
    TracingCanvas& m_canvas;
};

// A graphic context drawing on the canvas (the render-part factory installed for its lifetime).
class CanvasContext
{
public:
    explicit CanvasContext(VS_Canvas* canvas);
    ~CanvasContext();
    CGraphicOps& Ops() { return *m_ops; }

private:
    // The factory installed before, back when the context ends.
    GraphicOpsAbstrFactory* m_previousFactory = GraphicOpsAbstrFactory::m_instance;
    VS_GraphicOpsRendFactory m_factory;
    std::unique_ptr<CGraphicOps> m_ops;
};

std::string NameOf(AS_DopeSheetLevelObj const* level);
// The log lines that start with one of the prefixes, in order.
std::vector<std::string> Lines(TracingCanvas const& canvas, std::vector<std::string> const& prefixes);
} // namespace rend_test
