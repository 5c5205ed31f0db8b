#include "GR_LineStyleStream.h"

#include "CPersistentStore.h"

CPersistentStore& operator<<(CPersistentStore& store, GR_LineStyle const& style)
{
    store << static_cast<unsigned int>(style.GetLineType()) << style.GetColorID() << style.GetThickness();
    if (store.GetFileVersion() >= kGR_LineStyleRoundFlagVersion)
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
    if (store.GetFileVersion() >= kGR_LineStyleRoundFlagVersion)
        store >> round;
    // Stored values are kept as they are, so that a drawing read and written again gives the same bytes.
    style = GR_LineStyle(static_cast<GR_LineStyle::LineType>(type), colour, thickness, round);
    return store;
}
