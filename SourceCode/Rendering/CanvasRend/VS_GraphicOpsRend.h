#pragma once
// The render part of a graphic context: the canvas being drawn (used both as a canvas and as the visual
// builder into which drawings and gizmos are drawn; canvas objects replay on it), the current view and the
// flag that sends bone-deformed drawings through the deformation interface. The context hands its model
// matrix and its view x projection product to the part, which passes them on to the canvas.
//
// Renderers higher up may derive from it to keep more per context; their factory then makes their parts.

#include "CGraphicOpsInteractIntrf.h"
#include "GraphicOpsAbstrFactory.h"
#include "VS_Matrix.h"

class CGraphicOps;
class VL_View;
class VS_Canvas;

class VS_GraphicOpsRend : public CGraphicOpsInteractIntrf
{
public:
    explicit VS_GraphicOpsRend(CGraphicOps* owner);
    VS_GraphicOpsRend(VS_GraphicOpsRend const& other) = default;
    VS_GraphicOpsRend& operator=(VS_GraphicOpsRend const& other) = default;
    ~VS_GraphicOpsRend() override;

    void SetModelMatrix(VS_Matrix const& m) override;
    VS_Matrix const& GetModelMatrix() const override { return m_model; }
    void SetProjectionMatrix(VS_Matrix const& m) override;
    VS_Matrix const& GetProjectionMatrix() override { return m_projection; }
    void SetViewMatrix(VS_Matrix const& m) override { m_view = m; }
    VS_Matrix const& GetViewMatrix() const override { return m_view; }
    // The current view's pan, zoom, rotation and aspect; the identity without a view.
    VS_Matrix GetGrabberMatrix() override;
    void SetOwner(CGraphicOps* owner) override { m_owner = owner; }

    // Attaches a canvas (not owned; null detaches) and gives it the context's matrices.
    void SetCanvas(VS_Canvas* canvas);
    VS_Canvas* GetCanvas() const { return m_canvas; }
    // The canvas as the builder into which drawings and gizmos are drawn.
    VS_Canvas* GetVisualBuilder() const { return m_canvas; }
    void SetView(VL_View* view) { m_view3 = view; }
    VL_View* GetView() const { return m_view3; }
    // The current view's type, 0 without a view.
    int CurrentViewType() const;
    void SetUseDeformationInterface(bool on) { m_useDeformationInterface = on; }
    bool UseDeformationInterface() const { return m_useDeformationInterface; }
    CGraphicOps* GetOwner() const { return m_owner; }

private:
    CGraphicOps* m_owner;
    VS_Canvas* m_canvas = nullptr;
    VL_View* m_view3 = nullptr;
    bool m_useDeformationInterface = false;
    VS_Matrix m_model;
    VS_Matrix m_projection;
    VS_Matrix m_view;
};

// Makes VS_GraphicOpsRend parts. Installing it (constructing one) gives every later context a part.
class VS_GraphicOpsRendFactory : public GraphicOpsAbstrFactory
{
public:
    // Installs itself as the program's factory.
    VS_GraphicOpsRendFactory();
    // Makes itself the program's factory.
    void Install() { m_instance = this; }
    CGraphicOpsInteractIntrf* CreateGraphicOpsRend(CGraphicOps* ops) override;
    CGraphicOpsInteractIntrf* CopyGraphicOpsRend(CGraphicOps* ops, CGraphicOpsInteractIntrf* source) override;
    void CopyGraphicOpsRendValues(CGraphicOpsInteractIntrf* target,
                                  CGraphicOpsInteractIntrf const* source) override;
    void DeleteGraphicOpsRend(CGraphicOpsInteractIntrf* part) override;

protected:
    // For a factory installed later, with Install.
    struct NotInstalled
    {
    };
    explicit VS_GraphicOpsRendFactory(NotInstalled) {}
};

// The render part of a graphic context when it is one of these, else null.
VS_GraphicOpsRend* VS_GetRendPart(CGraphicOps const& ops);
// The canvas of a graphic context's render part, or null when it has none.
VS_Canvas* VS_GetCanvas(CGraphicOps const& ops);
