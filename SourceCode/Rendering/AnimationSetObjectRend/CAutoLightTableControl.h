#pragma once
// The automatic light table of the drawing view: the other levels of the scene at the current frame, drawn
// under the drawing being edited, washed (saturation times 0.4, value raised by 0.6) unless the preferences
// say otherwise. During playback every other level is drawn unwashed, whether the light table is on or not.
// The current cell comes from the program's current-cell iterator; whether the light table is on and whether
// playback runs come from the application through CAutoLightTableState.

class CCanvas;
class CGraphicOps;

// What the application tells the light table.
class CAutoLightTableState
{
public:
    virtual ~CAutoLightTableState();
    virtual bool InPlayback() const = 0;
    virtual bool AutoLightTableEnabled() const = 0;
};

class CAutoLightTableControl
{
public:
    // The wash of the light table's levels, and the most value it leaves them: a light colour (the light
    // grey of the default palette, say) would otherwise be washed into the white of the page and show only as
    // a gap in the grid.
    static constexpr float kWash = 0.6f;
    static constexpr float kWashValueLimit = 0.9f;

    CAutoLightTableControl() = default;
    void SetCanvas(CCanvas* canvas) { m_canvas = canvas; }
    CCanvas* GetCanvas() const { return m_canvas; }

    // Draws the levels, the last one walked first; leaves the context's colour transform as it was.
    void Draw(CGraphicOps& ops, CAutoLightTableState const& state);

private:
    CCanvas* m_canvas = nullptr;
};
