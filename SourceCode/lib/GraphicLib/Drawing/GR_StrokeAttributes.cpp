#include "GR_StrokeAttributes.h"

#include "CPersistentStore.h"
#include "DB_InPlaceReader.h"
#include "GR_LineStyleStream.h"

#include <typeinfo>

namespace
{
// The object a colour reference names, as a colour. Nearly always it is a plain colour, which its type
// tells in a comparison; the general cast (a search of the class hierarchy) answers for anything else.
GR_Color* AsColor(CPersistentObjBase* object)
{
    if (!object)
        return nullptr;
    if (typeid(*object) == typeid(GR_Color))
        return static_cast<GR_Color*>(object);
    return dynamic_cast<GR_Color*>(object);
}

bool SameColor(UT_SharedPtr<GR_Color> const& a, UT_SharedPtr<GR_Color> const& b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}
} // namespace

bool GR_StrokeAttributes::SameAttributes(GR_StrokeAttributes const& other) const
{
    return m_lineStyle == other.m_lineStyle && SameColor(m_colors[0], other.m_colors[0]) &&
           SameColor(m_colors[1], other.m_colors[1]) && m_flags[0] == other.m_flags[0] &&
           m_flags[1] == other.m_flags[1] && m_pen == other.m_pen;
}

void GR_StrokeAttributes::StoreAttributes(CPersistentStore& store) const
{
    store << m_lineStyle;
    GR_Color::StoreShared(store, m_colors[0]);
    GR_Color::StoreShared(store, m_colors[1]);
    store << m_flags[0] << m_flags[1];
    store << m_pen.minimum << m_pen.maximum << m_pen.smoothing << m_pen.shape;
}

void GR_StrokeAttributes::LoadAttributes(CPersistentStore& store)
{
    // A record whose colours are references (or none) is taken where its bytes lie, in one go; a colour's
    // full form, a short or damaged record and any other stream are read value by value below.
    {
        DB_InPlaceReader in(store);
        DB_RegisterObjList const& loaded = store.GetRegisteredObjList();
        int const version = store.GetFileVersion();
        unsigned int const styleBytes = GR_LineStyleBytes(version);
        CPersistentObjBase* sides[2] = {nullptr, nullptr};
        unsigned char const* const style = in.Has(styleBytes) ? in.Bytes(styleBytes) : nullptr;
        if (style && in.TakeSharedReference(loaded, sides[0]) && in.TakeSharedReference(loaded, sides[1]) &&
            in.Has(2 + 4 * 4))
        {
            GR_Color* const first = AsColor(sides[0]);
            GR_Color* const second = AsColor(sides[1]);
            // Another kind of object where a colour is named: the reading below refuses it.
            if (bool(first) == bool(sides[0]) && bool(second) == bool(sides[1]))
            {
                // Everything is checked: the values go straight into place.
                GR_SetLineStyleFromBytes(m_lineStyle, style, version);
                m_colors[0] = first;
                m_colors[1] = second;
                m_flags[0] = in.U8() != 0;
                m_flags[1] = in.U8() != 0;
                m_pen.minimum = in.U32();
                m_pen.maximum = in.U32();
                m_pen.smoothing = in.U32();
                m_pen.shape = static_cast<int>(in.U32());
                in.Commit();
                return;
            }
        }
    }
    // Read whole before any is kept, so that damaged data leaves the attributes as they were; each value is
    // read into its own local rather than into a whole record that is then copied.
    GR_LineStyle style;
    store >> style;
    UT_SharedPtr<GR_Color> const first = GR_Color::LoadShared(store);
    UT_SharedPtr<GR_Color> const second = GR_Color::LoadShared(store);
    bool flags[2] = {false, false};
    store >> flags[0] >> flags[1];
    GR_PenAttributes pen;
    store >> pen.minimum >> pen.maximum >> pen.smoothing >> pen.shape;
    m_lineStyle = style;
    m_colors[0] = first;
    m_colors[1] = second;
    m_flags[0] = flags[0];
    m_flags[1] = flags[1];
    m_pen = pen;
}
