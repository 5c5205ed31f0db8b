#pragma once
// The render part every graphic context gets once this library is linked: the canvas part of the canvas
// layer plus the drawing back end (GR_RendererAdaptor) that turns layers, bitmaps and text into geometry, and
// the flag of contexts made by a frame renderer. One factory object, installed by static initialisation,
// makes these parts for every context.

#include "VS_GraphicOpsRend.h"

class GR_ImageRenderer;
class GR_LayerRenderer;
class GR_RendererAdaptor;
template <class LayerRenderer, class ImageRenderer> class GR_RendererAdaptorObj;

class CGraphicOpsRend : public VS_GraphicOpsRend
{
public:
    using DefaultAdaptor = GR_RendererAdaptorObj<GR_LayerRenderer, GR_ImageRenderer>;

    explicit CGraphicOpsRend(CGraphicOps* owner);
    CGraphicOpsRend(CGraphicOpsRend const& other) = default;
    CGraphicOpsRend& operator=(CGraphicOpsRend const& other) = default;
    ~CGraphicOpsRend() override;

    // The one back end shared by every context: a layer renderer and an image renderer behind an adaptor,
    // made on first use and kept until exit.
    static DefaultAdaptor* DefaultRenderer();

    // Attaches the canvas (null detaches) to the context and to its back end, loads the context's
    // view x projection product and model matrix into a canvas that is not null, and returns the canvas that
    // was attached before.
    VS_Canvas* SetVisualCanvas(VS_Canvas* canvas);
    VS_Canvas* GetVisualCanvas() const { return GetCanvas(); }

    // The builder keeps a projection and a model matrix only: a view matrix given here becomes its
    // projection.
    void SetViewMatrix(VS_Matrix const& m) override;

    // The back end that draws layers, images and text; not owned.
    GR_RendererAdaptor* m_renderer;
    // Set on the contexts a frame renderer makes: deformed drawings are then deformed into plain drawings
    // before they are drawn.
    bool m_frameRendering = false;
};

// Makes CGraphicOpsRend parts.
class GraphicOpsRendFactory : public VS_GraphicOpsRendFactory
{
public:
    // Not installed until GR_InstallGraphicOpsRendFactory.
    GraphicOpsRendFactory() : VS_GraphicOpsRendFactory(NotInstalled()) {}
    ~GraphicOpsRendFactory() override;
    CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* ops) override;
    CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* ops, CGraphicOpsInteractIntrf* source) override;
    void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                  CGraphicOpsInteractIntrf const* source) override;
};

// The program's factory; it holds nothing, and is in use from GR_InstallGraphicOpsRendFactory on.
extern GraphicOpsRendFactory grOpsRendFactory;
// Makes grOpsRendFactory the program's factory. The program's set-up calls it once at start-up; contexts
// made before it have no render part.
void GR_InstallGraphicOpsRendFactory();

// The render part of a context when it is a CGraphicOpsRend, else null.
CGraphicOpsRend* GR_GetRendPart(CGraphicOps const& ops);
