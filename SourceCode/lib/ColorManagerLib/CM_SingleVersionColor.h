#pragma once
// One colour in one style: the form in which a colour travels to and from the colour picker and importers.
// It holds a style id of its own and a CM_Color whose name is the colour's name.

#include "CM_Color.h"

class CM_SingleVersionColor
{
public:
    // An empty colour (no markers) of a new style id. id -1 gives the colour a new unique id; any other value
    // becomes its id.
    CM_SingleVersionColor(UT_String const& name, CM_Color::enColorType type, long long id, bool deformable);
    // A palette colour as it is in one style: same id, name, type and flag, and that style's markers.
    CM_SingleVersionColor(CM_Color const& colour, CM_StyleId const& style);

    CM_StyleId const& GetStyle() const { return m_style; }
    CM_Color& GetColor() { return m_color; }
    CM_Color const& GetColor() const { return m_color; }
    // The colour value of the style (its first marker).
    CM_Rgba GetRgba() const { return m_color.GetColor(m_style); }

    // Takes the other colour's markers (of its style) into this colour's style, and its colour type and
    // deformable flag; the name stays.
    void ModifyColor(CM_SingleVersionColor const& other);

private:
    CM_StyleId m_style;
    CM_Color m_color;
};
