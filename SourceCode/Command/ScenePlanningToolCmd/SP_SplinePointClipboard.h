#pragma once
// The clipboard form of a copied motion-path point: twelve little-endian floats (motion x, y, z, tension,
// continuity, bias, pivot x, y, z, rotation, east-west and north-south scale), 48 bytes after the
// clipboard's marker byte. Any program may put bytes under the format, so reading accepts exactly that
// length and finite numbers only.

#include "SP_SplinePointPasteSpec.h"

class DB_MemFile;

// The 48 bytes of the point, from the stream's start.
void SP_WriteSplinePointInfo(SP_SplinePointClipboardInfo const& info, DB_MemFile& stream);
// False, with info untouched, unless the stream holds exactly 48 bytes of twelve finite floats.
bool SP_ReadSplinePointInfo(DB_MemFile& stream, SP_SplinePointClipboardInfo& info);
