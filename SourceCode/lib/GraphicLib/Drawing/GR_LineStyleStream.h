#pragma once
// The stream form of a stroke's line style.
//
// Stream form: the line type (uint32), the colour id (UT_Id), the thickness (float, a half-width) and, from
// file version 60 on, the round flag (bool: round ends and joins); older files read the flag as true.

#include "GR_LineStyle.h"

class CPersistentStore;
class DB_InPlaceReader;

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style);
CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style);
// The same form taken from a reader in place (see DB_InPlaceReader), for a file of the given version; false
// when its bytes are not all there.
bool GR_TakeLineStyle(DB_InPlaceReader& in, int fileVersion, GR_LineStyle& style);
