#pragma once
// Where the select tool puts what it pastes: a cascade of offsets that moves each further paste 5 view pixels
// on, restarts 15 pixels to the right, then at the source position, and finally centres the objects in the
// view when they would leave it; and the move of the pasted stroke copies. The merged templates of the
// exposure sheet and the merged drops land by the same rules.

#include "GR_Point2d.h"
#include "UT_SharedPtr.h"
#include "UT_String.h"

#include <map>
#include <utility>
#include <vector>

class CGraphicOps;
class GR_Color;
class GR_StrokeData;
class UT_Rect;

class DT_SelectToolClipboard
{
public:
    // The base offset and the cascade offset, in model units.
    using OffsetPair = std::pair<GR_Vector2d, GR_Vector2d>;
    // Each source colour to its moved copy, shared by every layer of one paste.
    using MovedColours = std::map<GR_Color const*, UT_SharedPtr<GR_Color>>;

    static UT_String GetToolHeader();

    // The offset at which objects centred at centre (model units) land inside the client rectangle (device
    // pixels), following the cascade from the pair, which it updates; a repeated paste steps the cascade on
    // first. True only when centring in the view gave the pair back as it was on entry.
    static bool CalculateFinalPastePos(CGraphicOps const& ops, GR_Point2d const& centre,
                                       UT_Rect const& clientRect, bool repeated, OffsetPair& pair,
                                       GR_Vector2d& offset);
    // One cascade step: 5 view pixels in x and y added to the cascade offset; the result is base plus
    // cascade.
    static GR_Vector2d CalculatePasteOffset(CGraphicOps const& ops, OffsetPair& pair);
    // Moves one layer's stroke copies by the offset in place; a gradient or texture placement moves with a
    // copy of its colour, one copy per colour in the map.
    static void ApplyOffsetToObjects(GR_Vector2d const& offset, std::vector<GR_StrokeData*>& strokes,
                                     MovedColours& moved);
};
