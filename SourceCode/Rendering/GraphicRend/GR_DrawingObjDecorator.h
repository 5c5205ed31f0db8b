#pragma once
// Whoever draws a whole drawing (the scene's level drawing, light tables, onion skins, tool previews,
// picking, selection outlines) asks the factory for the drawing's decorator and calls Draw or DrawOutline,
// without switching on the kind of drawing: vector drawings go layer by layer through the context's renderer
// (or bent by the bones the context carries), bitmap drawings as one image, pages as their frame and
// elements, page elements as background, clipped content and border.
//
// The factory keeps one decorator of each kind, re-pointed at the drawing on every request: use a decorator
// at once, before asking for another of the same kind. Each call leaves the context as it found it.

#include "CGraphicOps.h"
#include "VS_RGBA.h"

class GR_BitmapDrawingObj;
class GR_DrawingObj;
class GR_Layer;
class GR_PageElementObj;
class GR_PageObj;
class GR_VectorDrawingObj;
class GR_GraphicOpsColorTransform;

class GR_DrawingObjDecoratorBase
{
public:
    virtual ~GR_DrawingObjDecoratorBase();
    virtual void Draw(CGraphicOps& ops) = 0;
    virtual void DrawOutline(CGraphicOps& ops, VS_RGBA colour) = 0;
    virtual void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) = 0;
};

class GR_VectorDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    // What Draw adds after everything under the drawing's top layer, when that is the given layer and Draw
    // would end with it: drawn alone, true. A drawing with text (drawn after the layers), one flattened (top
    // layer first) or bent by bones draws nothing here and answers false.
    bool DrawTopLayer(CGraphicOps& ops, GR_Layer const* layer);
    // Under the same conditions, everything Draw draws before that top layer: the drawing as Draw shows it
    // once that layer is gone.
    bool DrawWithoutTopLayer(CGraphicOps& ops, GR_Layer const* layer);
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override { DrawOutline(ops, colour, 1.0f); }
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;

    GR_VectorDrawingObj* m_drawing = nullptr;
};

class GR_BitmapDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override;
    // A bitmap's outline is its box; the width plays no part.
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float) override { DrawOutline(ops, colour); }

    GR_BitmapDrawingObj* m_drawing = nullptr;
};

class GR_PageDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override { DrawOutline(ops, colour, 1.0f); }
    // The elements are outlined one unit wide, whatever the width.
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;

    GR_PageObj* m_page = nullptr;

private:
    void DrawPage(CGraphicOps& ops);
};

class GR_PageElementDrawingDecorator : public GR_DrawingObjDecoratorBase
{
public:
    void Draw(CGraphicOps& ops) override;
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour) override { DrawOutline(ops, colour, 1.0f); }
    void DrawOutline(CGraphicOps& ops, VS_RGBA colour, float width) override;

    GR_PageElementObj* m_element = nullptr;

private:
    // Draws a drawing generated for the element in the transform's colours; while picking, as one pickable
    // object that designates the element.
    void DrawGeneratedVectorDrawing(CGraphicOps& ops, GR_VectorDrawingObj* drawing,
                                    GR_GraphicOpsColorTransform* transform);
};

class GR_DrawingObjDecoratorFactory
{
public:
    // Null for null and for kinds of drawing without decorator.
    static GR_DrawingObjDecoratorBase* GetDecorator(GR_DrawingObj* drawing);
    static GR_DrawingObjDecoratorBase* GetDecorator(GR_PageElementObj* element);
    // The deformation as seen from the context's model space.
    static void convertDeformationReferential(CGraphicOps& ops, CGraphicOps::DeformationRecord* current,
                                              GR_Deform::Deformation& out);
};
