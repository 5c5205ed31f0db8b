#pragma once
// Onion skin of the drawing view: ghosts of the neighbouring drawings of the edited level drawn under it,
// each tinted and faded by its distance (offset) from the current drawing. The farthest ghost is drawn first
// and the nearest last; all previous ghosts before the following ones. The drawing view supplies what the
// control walks through a COnionSkinSource; the tint comes from the preferences.

#include "GR_GraphicOpsColorTransform.h"
#include "SmPtr.h"

class CCanvas;
class CGraphicOps;

// What the onion skin walks: the render interface's settings and a cursor over the drawings of the level.
class COnionSkinSource
{
public:
    virtual ~COnionSkinSource();
    virtual bool InPlayback() const = 0;
    // How many previous and following drawings to show.
    virtual int GetOnionSkinPreviousDrawing() const = 0;
    virtual int GetOnionSkinNextDrawing() const = 0;
    // Puts the cursor on the current drawing.
    virtual void SetCurrentPos() = 0;
    // Moves the cursor; false, not moving, when there is no drawing that way.
    virtual bool PreviousDrawing() = 0;
    virtual bool NextDrawing() = 0;
    // Draws the drawing under the cursor (nothing when there is none), as an outline in the colour when
    // outline is set.
    virtual void DrawCurrent(CGraphicOps& ops, bool outline, VS_RGBA const& colour) = 0;
};

class COnionSkinControl
{
public:
    // The wash w (how much of the tint) and the alpha a of a ghost at an offset (1 for opaque ghosts).
    struct Wash
    {
        float wash = 0.0f;
        float alpha = 1.0f;
    };

    COnionSkinControl() = default;
    ~COnionSkinControl();
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

    // Draws the ghosts the source asks for; nothing during playback.
    void Draw(CGraphicOps& ops, COnionSkinSource& source);

    static Wash ComputeWash(int offset, bool shade, bool transparent);
    // Makes the four transforms of one offset, installs the one the shade and transparency settings choose
    // and answers the transform it replaced (also through previous).
    static GR_GraphicOpsColorTransform* ApplyOnionSkinColorTransform(
        CGraphicOps& ops, GR_GraphicOpsColorTransform*& previous, unsigned long const& colour, int offset,
        SmPtr<GR_GraphicOpsColorWashColorTransform>& colourWash, SmPtr<GR_GraphicOpsWashColorTransform>& wash,
        SmPtr<GR_GraphicOpsAplhaWashColorTransform>& alphaWash,
        SmPtr<GR_GraphicOpsColorWashColorTransform>& colourAlphaWash);

private:
    void DrawGhosts(CGraphicOps& ops, COnionSkinSource& source, int count, bool before);

    CCanvas* m_canvas = nullptr;
};
