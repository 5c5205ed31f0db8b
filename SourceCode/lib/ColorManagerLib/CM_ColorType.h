#pragma once
// The kind of a colour: solid, or a gradient and its shape. CM_Color names it CM_Color::enColorType; users
// that need only the kind (a fill's placement, say) include this header instead of the whole colour.

enum CM_ColorType
{
    eSolidColor = 0,
    eLinearGradient = 1,
    eRadialGradient = 2
};
