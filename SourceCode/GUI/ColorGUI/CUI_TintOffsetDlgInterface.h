#pragma once
// What the tint dialog calls back on every change of its controls: the palette as it was before the dialog
// opened, the tint, and whether the values are the final ones (OK).

#include "CM_Rgba.h"

class CM_Palette;
struct CM_TintOffsetParam;

class CUI_TintOffsetDlgInterface
{
public:
    virtual ~CUI_TintOffsetDlgInterface() = default;
    virtual void OnTintOffset(CM_Palette* untinted, CM_TintOffsetParam& param, bool final) = 0;
};

class CUI_TintBlendDlgInterface
{
public:
    virtual ~CUI_TintBlendDlgInterface() = default;
    virtual void OnTintBlend(CM_Palette* untinted, CM_Rgba const& colour, int percent, bool final) = 0;
};
