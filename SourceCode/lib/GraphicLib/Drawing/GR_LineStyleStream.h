#pragma once
// The stream form of a stroke's line style, and the rule by which a line style is made from a thickness.
//
// Stream form: the line type (uint32), the colour id (UT_Id), the thickness (float, a half-width) and, from
// file version 60 on, the round flag (bool: round ends and joins); older files read the flag as true.

#include "GR_LineStyle.h"

class CPersistentStore;

// A line style whose thickness obeys the drawing model's rule: a thickness strictly between 0 and 1 becomes
// 1.0 when above 0.5, otherwise 0 with line type 2 (a line of no visible thickness).
GR_LineStyle GR_MakeLineStyle(GR_LineStyle::LineType type, CM_ColorId_t const& colour, float thickness,
                              bool round);

// The usual style of new strokes: no line, the null colour (0), thickness 1, round.
GR_LineStyle GR_DefaultLineStyle();

// Drawn lines: types 2, 3 and 4.
bool GR_IsLine(GR_LineStyle const& style);

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style);
CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style);
