#pragma once
// What a graphic context asks of its renderer part. The part itself (the canvas, the view, the back end that
// draws) belongs to the rendering library, which makes parts through GraphicOpsAbstrFactory; the model only
// talks to them through this interface, so it never links against the renderers.

class CGraphicOps;
class VS_Matrix;

class CGraphicOpsInteractIntrf
{
public:
    virtual ~CGraphicOpsInteractIntrf();

    virtual void SetModelMatrix(VS_Matrix const& m) = 0;
    virtual VS_Matrix const& GetModelMatrix() const = 0;
    // The context passes the product of its view and projection matrices here.
    virtual void SetProjectionMatrix(VS_Matrix const& m) = 0;
    virtual VS_Matrix const& GetProjectionMatrix() = 0;
    virtual void SetViewMatrix(VS_Matrix const& m) = 0;
    virtual VS_Matrix const& GetViewMatrix() const = 0;
    // The view's pan, zoom, rotation and aspect, undone when device points become unzoomed normalised ones.
    virtual VS_Matrix GetGrabberMatrix() = 0;
    // A context that takes the values of another context's part by assignment makes the part its own again.
    virtual void SetOwner(CGraphicOps* owner) = 0;
};
