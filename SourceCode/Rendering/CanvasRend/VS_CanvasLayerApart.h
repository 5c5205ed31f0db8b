#pragma once
// What a canvas offers besides its picture: a layer of the window's size drawn apart and laid over the
// picture later, for a view whose next pictures end the same way (the levels in front of those a drag moves):
// the layer is drawn once and laid over each later picture where those levels would be drawn, which comes out
// as drawing them would.
//
// BeginLayerApart sends what is drawn next to a transparent layer of its own (anything kept in it before
// goes), with depth and stencil of its own, the picture's left as they are; EndLayerApart sends drawing back
// to the picture and answers whether the layer lays over any picture as drawing its content there would (it
// does not when something in it blends otherwise than normally or covers a pixel only in part);
// ComposeLayerApart lays the layer over the picture, colour only; DropLayerApart frees it. All but the last
// act only inside a picture drawn whole (no scissor box) and are false when the canvas cannot; the caller
// then draws the content itself. A canvas offers this by deriving from it as well.

#include <cstddef>

class VS_CanvasLayerApart
{
public:
    virtual ~VS_CanvasLayerApart() = default;
    virtual bool BeginLayerApart() = 0;
    virtual bool EndLayerApart() = 0;
    virtual bool ComposeLayerApart() = 0;
    virtual void DropLayerApart() = 0;
    // The bytes the layer holds (0 without one).
    virtual std::size_t LayerApartBytes() const = 0;
};
