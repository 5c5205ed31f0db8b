#pragma once
// The stream form of a stroke's line style.
//
// Stream form: the line type (uint32), the colour id (UT_Id), the thickness (float, a half-width) and, from
// file version 60 on, the round flag (bool: round ends and joins); older files read the flag as true.

#include "GR_LineStyle.h"

#include <cstdint>
#include <cstring>

class CPersistentStore;

// The first file version that stores the round flag.
constexpr int kGR_LineStyleRoundFlagVersion = 60;

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style);
CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style);
// The same form where its bytes lie (see DB_InPlaceReader): how many bytes it takes in a file of the given
// version, and the style those bytes hold. Inline: it is read with every stroke.
constexpr unsigned int GR_LineStyleBytes(int fileVersion)
{
    return fileVersion >= kGR_LineStyleRoundFlagVersion ? 17 : 16;
}
inline void GR_SetLineStyleFromBytes(GR_LineStyle& style, unsigned char const* bytes, int fileVersion)
{
    std::uint32_t type = 0;
    std::int64_t colour = 0;
    float thickness = 0.0f;
    std::memcpy(&type, bytes, 4);
    std::memcpy(&colour, bytes + 4, 8);
    std::memcpy(&thickness, bytes + 12, 4);
    bool const round = fileVersion >= kGR_LineStyleRoundFlagVersion ? bytes[16] != 0 : true;
    style =
        GR_LineStyle(static_cast<GR_LineStyle::LineType>(type), UT_Id::FromInt64(colour), thickness, round);
}
