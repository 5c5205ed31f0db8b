#include "CUI_DrawHelperQt.h"

#include "CM_Color.h"
#include "CM_SingleVersionColor.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "PL_Bitmap.h"
#include "UT_ColorConversion.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace
{
QRgb Opaque(unsigned long packed)
{
    return qRgb(static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
                static_cast<int>((packed >> 16) & 0xFF));
}

void Draw(QRect const& rect, QPainter& painter, QImage const& image)
{
    // Pixels outside the painter's clip are left alone by the painter itself.
    if (!image.isNull())
        painter.drawImage(rect.topLeft(), image);
}
} // namespace

unsigned long CUI_DrawHelperQt::OverCheckerboard(int i, int j, CM_Rgba const& colour)
{
    unsigned long const background = ((i / 4) + (j / 4)) % 2 == 0 ? 0xFFFFFFul : 0xD2D2D2ul;
    unsigned long out = 0;
    BlendColor(background, colour, out);
    return out;
}

QImage CUI_DrawHelperQt::SolidSwatch(int w, int h, CM_Rgba colour)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    QRgb const hue = qRgb(colour.r, colour.g, colour.b);
    for (int j = 0; j < h; ++j)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < w; ++i)
            line[i] = j <= h / 2 ? hue : Opaque(OverCheckerboard(i, j, colour));
    }
    return image;
}

QImage CUI_DrawHelperQt::GradientSwatch(int w, int h, CM_Color const& colour, CM_StyleId const& style,
                                        bool radialAsLinear)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_RGB32);
    if (radialAsLinear || colour.GetColorType() != eRadialGradient)
    {
        // A one-pixel-wide swatch shows the gradient's start.
        std::vector<CM_Rgba> samples(static_cast<std::size_t>(w));
        for (int i = 0; i < w; ++i)
            samples[static_cast<std::size_t>(i)] =
                colour.GetColor(style, w > 1 ? static_cast<double>(i) / (w - 1) : 0.0);
        for (int j = 0; j < h; ++j)
        {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
            for (int i = 0; i < w; ++i)
                line[i] = Opaque(OverCheckerboard(i, j, samples[static_cast<std::size_t>(i)]));
        }
        return image;
    }
    int const cx = static_cast<int>(w * 0.5);
    int const cy = static_cast<int>(h * 0.5);
    double const radius = std::sqrt(static_cast<double>(cx * cx + cy * cy));
    for (int j = 0; j < h; ++j)
    {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
        for (int i = 0; i < w; ++i)
        {
            int const dx = i - cx;
            int const dy = j - cy;
            double const position =
                radius > 0.0 ? std::sqrt(static_cast<double>(dx * dx + dy * dy)) / radius : 0.0;
            line[i] = Opaque(OverCheckerboard(i, j, colour.GetColor(style, position)));
        }
    }
    return image;
}

void CUI_DrawHelperQt::DrawSolidColorRect(QRect const& rect, QPainter& painter, CM_Rgba colour)
{
    Draw(rect, painter, SolidSwatch(rect.width(), rect.height(), colour));
}

void CUI_DrawHelperQt::DrawColorRect(QRect const& rect, QPainter& painter, CM_StylizedColor const& colour,
                                     bool radialAsLinear)
{
    CM_BaseColorObj const* object = colour.GetColor();
    if (!object || rect.width() <= 0 || rect.height() <= 0)
        return;
    if (object->GetKindOfColor() != CM_BaseColorObj::eColor)
    {
        if (auto const* texture = dynamic_cast<CM_Texture const*>(object))
        {
            PL_Bitmap const thumbnail = texture->GetDisplayBmp16x16(colour.GetStyle());
            if (QPixmap const* pixmap = thumbnail.GetQPixmap())
                painter.drawPixmap(rect, *pixmap);
        }
        return;
    }
    auto const* solid = dynamic_cast<CM_Color const*>(object);
    if (!solid)
        return;
    if (solid->GetColorType() == eSolidColor)
        DrawSolidColorRect(rect, painter, solid->GetColor(colour.GetStyle()));
    else
        Draw(rect, painter,
             GradientSwatch(rect.width(), rect.height(), *solid, colour.GetStyle(), radialAsLinear));
}

void CUI_DrawHelperQt::DrawColorRect(QRect const& rect, QPainter& painter,
                                     CM_SingleVersionColor const& colour, bool radialAsLinear)
{
    CM_Color const& value = colour.GetColor();
    if (value.GetColorType() == eSolidColor)
        DrawSolidColorRect(rect, painter, colour.GetRgba());
    else
        Draw(rect, painter,
             GradientSwatch(rect.width(), rect.height(), value, colour.GetStyle(), radialAsLinear));
}
