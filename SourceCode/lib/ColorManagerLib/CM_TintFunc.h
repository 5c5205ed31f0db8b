#pragma once
// The two ways a whole palette is tinted (CM_Palette::Tint applies one to every marker of every style):
// blending every colour toward one tint colour by a percentage, or offsetting every colour by signed amounts
// of red, green, blue (or hue, saturation, value) and alpha scaled by a strength. `final` tells whether the
// values are the last ones of an interactive tint (the previews before it are not).

#include "CM_Rgba.h"

struct CM_TintRgbParam
{
    int red;
    int green;
    int blue;
};

struct CM_TintHsvParam
{
    // Degrees.
    float hue;
    // Fractions of the full range, -1 to 1.
    float saturation;
    float value;
};

// Six 32-bit fields, in this order.
struct CM_TintOffsetParam
{
    enum Mode : int
    {
        eRgb = 0,
        eHsv = 1
    };

    int alpha;
    // The strength that scales every amount.
    float blending;
    int mode;
    union
    {
        CM_TintRgbParam rgb;
        CM_TintHsvParam hsv;
    };
};

static_assert(sizeof(CM_TintOffsetParam) == 6 * 4, "six 32-bit fields");

class CM_TintBlendFunc
{
public:
    CM_TintBlendFunc(CM_Rgba const& tint, int percent, bool final);

    // Each of red, green, blue and alpha: (tint * percent + channel * (100 - percent)) / 100, the sum
    // truncated once and kept within 0 to 255.
    CM_Rgba operator()(CM_Rgba const& value) const;
    bool IsFinal() const { return m_final; }

private:
    CM_Rgba m_tint;
    int m_percent;
    bool m_final;
};

class CM_TintOffsetFunc
{
public:
    CM_TintOffsetFunc(CM_TintOffsetParam param, bool final);

    // RGB mode: each channel + amount * blending in single precision, truncated toward zero, kept within 0 to
    // 255. HSV mode: the hue moves by its amount * blending (truncated, remainder by 361, negative ones plus
    // 360), saturation and value by theirs (kept within 0 to 1), alpha as in RGB mode.
    CM_Rgba operator()(CM_Rgba const& value) const;
    bool IsFinal() const { return m_final; }

private:
    CM_TintOffsetParam m_param;
    bool m_final;
};
