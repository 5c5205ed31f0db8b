#pragma once
// Builds one canvas object for a whole vector drawing, all its layers and text layers, and draws it. Region
// and stroke ids run on across the layers of the drawing. With a bone deformation on the context, regions of
// one colour keep their spatial order.

#include "GR_Renderer.h"

class GR_VectorDrawingObj;

class GR_DrawingRenderer : public GR_Renderer
{
public:
    class DrawingFunctor : public LayerInfoFunctor
    {
    public:
        DrawingFunctor(GR_VectorDrawingObj const* drawing, CGraphicOps* ops) : m_drawing(drawing), m_ops(ops)
        {
        }
        void populate(LayerInfos& records) const override;
        void populateLayerInfo(LayerInfoPtr record, unsigned& counter) const;

    private:
        GR_VectorDrawingObj const* m_drawing;
        CGraphicOps* m_ops;
    };

    SmPtr<VS_Shader> buildCanvasObj(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, double minimumArea);
    void drawShader(CGraphicOps& ops, GR_VectorDrawingObj const* drawing, SmPtr<VS_Shader>& object);
    bool checkForChangeInDeformFlag(CGraphicOps& ops, GR_VectorDrawingObj const* drawing,
                                    SmPtr<VS_Shader>& object);
};
