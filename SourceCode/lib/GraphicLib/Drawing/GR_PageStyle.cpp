#include "GR_PageStyle.h"

#include "CPersistentStore.h"

template <> unsigned short const CPersistentType<GR_PageStyle>::s_id = 209;
static CPersistentType<GR_PageStyle> s_type("GR_PageStyle");

GR_PageStyle::GR_PageStyle() : m_format(UT_PageFormat::eLetter, UT_PageFormat::ePortrait) {}

GR_PageStyle::GR_PageStyle(UT_PageFormat const& format) : m_format(format) {}

GR_PageStyle::~GR_PageStyle() = default;

void GR_PageStyle::Store(CPersistentStore& store) const
{
    store << static_cast<int>(m_format.format()) << static_cast<int>(m_format.orientation());
}

void GR_PageStyle::Load(CPersistentStore& store)
{
    int format = 0;
    int orientation = 0;
    store >> format >> orientation;
    // Only the named formats and the two orientations: other numbers are no value of the enumerations.
    if (format < UT_PageFormat::eLegal || format > UT_PageFormat::eCustom ||
        orientation < UT_PageFormat::ePortrait || orientation > UT_PageFormat::eLandscape)
        store.ThrowUnexpectedData();
    m_format = UT_PageFormat(static_cast<UT_PageFormat::eFormat>(format),
                             static_cast<UT_PageFormat::eOrientation>(orientation));
}
