#pragma once
// Draws text layers through the drawing of their glyphs: the software renderer hands it every text layer it
// draws, and the text tool the layer being edited with its selection. Keeps no state between calls; each call
// leaves the context's model matrix, colour transform and textured-fills switch as it found them.

#include <map>

class CGraphicOps;
class GR_TextLayer;

class GR_TextLayerDrawer
{
public:
    // The one drawer, made on first use and kept until exit.
    static GR_TextLayerDrawer& GetInstance();
    ~GR_TextLayerDrawer();

    // The glyphs in the layer's place. Their textured and gradient fills are drawn as such only inside an
    // effect's flattened group, plain otherwise.
    void DrawImage(GR_TextLayer* layer, CGraphicOps& ops);
    // The selected characters in the colours of the selection drawing, untouched by the context's colour
    // transform, over opaque black boxes one device pixel larger than their lines on every side.
    void DrawSelection(GR_TextLayer* layer, CGraphicOps& ops);

private:
    GR_TextLayerDrawer() = default;

    // Never filled.
    std::map<GR_TextLayer*, int> m_layers;
};
