#pragma once
// Colour conversions on packed colours: red in bits 0-7, green in 8-15, blue
// in 16-23; higher bits are ignored on input and 0 on output. All arithmetic
// is single precision, so results match to the last unit.

class QImage;
struct CM_Rgba;

// Hue in degrees [0, 360), saturation and value in [0, 1].
struct HSV
{
    float hue;
    float saturation;
    float value;
};

// Hue in degrees, saturation and lightness in [0, 1].
struct HLS
{
    float hue;
    float saturation;
    float lightness;
};

// out = over blended onto base by over's alpha.
void BlendColor(unsigned long const& base, CM_Rgba const& over, unsigned long& out);
// A negative hue, or one of 420 and above, gives black.
void HSVtoRGB(HSV const& hsv, unsigned long& out);
void RGBtoHSV(unsigned long packed, HSV& hsv);
void RGBtoHLS(unsigned long packed, HLS& hls);
// Two greys to draw with on the colour so that they stand out from it.
void ExtractTwoGrayIntensity(unsigned long colour, unsigned long& first, unsigned long& second);
// Halves red, green and blue of every pixel in place, keeping alpha.
void GUT_DarkenImage(QImage& image);
