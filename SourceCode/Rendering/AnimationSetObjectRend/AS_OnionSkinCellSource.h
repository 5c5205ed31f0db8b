#pragma once
// What the drawing view's onion skin walks: the drawings of the level under the program's current cell,
// stepped through a copy of the current-cell iterator over every visible level and frame, each ghost drawn
// through its drawing decorator. Playback and the ghost counts come from the application, which sets them
// before the onion skin draws.

#include "AS_CellIterator.h"
#include "COnionSkinControl.h"

class AS_OnionSkinCellSource : public COnionSkinSource
{
public:
    // Copies the current cell as it is now.
    AS_OnionSkinCellSource();

    bool InPlayback() const override { return m_playback; }
    int GetOnionSkinPreviousDrawing() const override { return m_previous; }
    int GetOnionSkinNextDrawing() const override { return m_next; }
    void SetCurrentPos() override;
    bool PreviousDrawing() override { return m_iterator.PreviousDrawing(); }
    bool NextDrawing() override { return m_iterator.NextDrawing(); }
    // Nothing at a position without drawing, or whose drawing has no drawing object.
    void DrawCurrent(CGraphicOps& ops, bool outline, VS_RGBA const& colour) override;

    bool m_playback = false;
    int m_previous = 0;
    int m_next = 0;

private:
    AS_CellIterator m_iterator;
};
