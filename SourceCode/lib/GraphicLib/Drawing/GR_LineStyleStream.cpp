#include "GR_LineStyleStream.h"

#include "CPersistentStore.h"

namespace
{
// The first file version that stores the round flag.
constexpr int kRoundFlagVersion = 60;
} // namespace

GR_LineStyle GR_MakeLineStyle(GR_LineStyle::LineType type, CM_ColorId_t const& colour, float thickness,
                              bool round)
{
    if (thickness > 0.0f && thickness < 1.0f)
    {
        if (thickness > 0.5f)
            thickness = 1.0f;
        else
        {
            thickness = 0.0f;
            type = GR_LineStyle::Unpainted;
        }
    }
    return GR_LineStyle(type, colour, thickness, round);
}

GR_LineStyle GR_DefaultLineStyle()
{
    return GR_LineStyle(GR_LineStyle::NoLine, CM_ColorId_t(0), 1.0f, true);
}

bool GR_IsLine(GR_LineStyle const& style)
{
    GR_LineStyle::LineType const type = style.GetLineType();
    return type == GR_LineStyle::Unpainted || type == GR_LineStyle::Hairline || type == GR_LineStyle::Thick;
}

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
    CM_ColorId_t colour;
    float thickness = 0.0f;
    bool round = true;
    store >> type >> colour >> thickness;
    if (store.GetFileVersion() >= kRoundFlagVersion)
        store >> round;
    // Stored values are kept as they are, so that a drawing read and written again gives the same bytes.
    style = GR_LineStyle(static_cast<GR_LineStyle::LineType>(type), colour, thickness, round);
    return store;
}
