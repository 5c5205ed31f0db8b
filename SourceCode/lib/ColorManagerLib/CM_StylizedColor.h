#pragma once
// A palette colour object together with the style in which it is to be shown: what a palette list answers
// for a colour id in a scene. The object is not owned.

#include "CM_ColorId.h"

class CM_BaseColorObj;

struct CM_StylizedColor
{
    CM_StylizedColor() : m_style(0) {}
    CM_StylizedColor(CM_BaseColorObj* colour, CM_StyleId const& style) : m_color(colour), m_style(style) {}

    CM_BaseColorObj* GetColor() const { return m_color; }
    CM_StyleId const& GetStyle() const { return m_style; }

    CM_BaseColorObj* m_color = nullptr;
    CM_StyleId m_style;
};
