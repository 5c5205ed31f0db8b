#include "VS_RGBA.h"

#include <QColor>

unsigned long VS_RGBA::QRgbToCOLORREF(unsigned const& rgb)
{
    unsigned long const red = (rgb >> 16) & 0xFF;
    unsigned long const green = (rgb >> 8) & 0xFF;
    unsigned long const blue = rgb & 0xFF;
    return red | green << 8 | blue << 16;
}

unsigned long VS_RGBA::QColorToCOLORREF(QColor const& colour)
{
    return static_cast<unsigned long>(colour.red()) | static_cast<unsigned long>(colour.green()) << 8 |
           static_cast<unsigned long>(colour.blue()) << 16;
}

QColor VS_RGBA::COLORREFToQColor(unsigned long colorRef)
{
    return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                  static_cast<int>((colorRef >> 16) & 0xFF), 255);
}

VS_RGBA VS_RGBA::QColorToVS_RGBA(QColor const& colour)
{
    return VS_RGBA(static_cast<unsigned char>(colour.red()), static_cast<unsigned char>(colour.green()),
                   static_cast<unsigned char>(colour.blue()), 255);
}
