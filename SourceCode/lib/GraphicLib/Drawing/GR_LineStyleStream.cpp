#include "GR_LineStyleStream.h"

#include "CPersistentStore.h"
#include "DB_InPlaceReader.h"

#include <cstdint>

namespace
{
// The first file version that stores the round flag.
constexpr int kRoundFlagVersion = 60;
} // namespace

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style)
{
    store << static_cast<unsigned int>(style.GetLineType()) << style.GetColorID() << style.GetThickness();
    if (store.GetFileVersion() >= kRoundFlagVersion)
        store << style.GetFlag();
    return store;
}

CPersistentStore& operator>>(CPersistentStore& store, GR_LineStyle& style)
{
    unsigned int type = 0;
    // Read over at once: not a new unique id, which would cost a clock reading per stroke read.
    CM_ColorId_t colour(0);
    float thickness = 0.0f;
    bool round = true;
    store >> type >> colour >> thickness;
    if (store.GetFileVersion() >= kRoundFlagVersion)
        store >> round;
    // Stored values are kept as they are, so that a drawing read and written again gives the same bytes.
    style = GR_LineStyle(static_cast<GR_LineStyle::LineType>(type), colour, thickness, round);
    return store;
}

bool GR_TakeLineStyle(DB_InPlaceReader& in, int fileVersion, GR_LineStyle& style)
{
    bool const withRound = fileVersion >= kRoundFlagVersion;
    if (!in.Has(withRound ? 17 : 16))
        return false;
    unsigned int const type = in.U32();
    CM_ColorId_t const colour = UT_Id::FromInt64(static_cast<std::int64_t>(in.U64()));
    float const thickness = in.F32();
    bool const round = withRound ? in.U8() != 0 : true;
    style = GR_LineStyle(static_cast<GR_LineStyle::LineType>(type), colour, thickness, round);
    return true;
}
