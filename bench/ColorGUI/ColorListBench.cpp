// Repainting a 200-colour list (solid, linear and radial gradient swatches, 15 x 15 each) through the
// swatch painter, beside QPainter filling the same rectangles with QLinearGradient and QRadialGradient
// brushes: the price of sampling every pixel with the palette colour's own interpolation.
#include "CM_Color.h"
#include "CM_Palette.h"
#include "CM_PaletteList.h"
#include "CM_StylizedColor.h"
#include "CM_Texture.h"
#include "CUI_DrawHelperQt.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{
constexpr int kColours = 200;
constexpr int kSwatch = 15;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "ColorGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

struct Palette
{
    Palette() : palette(UT_String("Bench"), UT_String("Day"))
    {
        CM_StyleId const style = palette.GetStyleFromNdx(0);
        QImage texture(16, 16, QImage::Format_RGB32);
        texture.fill(Qt::darkGreen);
        for (int i = 0; i < kColours; ++i)
        {
            auto const type = static_cast<CM_Color::enColorType>(i % 3);
            auto* colour = new CM_Color(style, UT_String("c"), type, -1, false);
            auto const v = static_cast<unsigned char>(i);
            colour->AddColorMarker(style, CM_GradientData(0.0, CM_Rgba(v, 0, 255 - v, 255)));
            if (type != eSolidColor)
            {
                colour->AddColorMarker(style, CM_GradientData(0.5, CM_Rgba(0, v, 0, 128)));
                colour->AddColorMarker(style, CM_GradientData(1.0, CM_Rgba(255, 255, v, 255)));
            }
            palette.AddColor(colour);
        }
        style0 = style;
    }
    CM_Palette palette;
    CM_StyleId style0;
};

QRect Row(int i)
{
    return QRect(0, (i % 40) * 16, kSwatch, kSwatch);
}

void BM_SwatchPainter(benchmark::State& state)
{
    Application();
    Palette source;
    QImage canvas(kSwatch, 40 * 16, QImage::Format_RGB32);
    for (auto _ : state)
    {
        QPainter painter(&canvas);
        for (int i = 0; i < kColours; ++i)
            CUI_DrawHelperQt::DrawColorRect(
                Row(i), painter, CM_StylizedColor(source.palette.GetColorAt(i), source.style0), false);
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_SwatchPainter);

void BM_QtGradientBrushes(benchmark::State& state)
{
    Application();
    QImage canvas(kSwatch, 40 * 16, QImage::Format_RGB32);
    for (auto _ : state)
    {
        QPainter painter(&canvas);
        for (int i = 0; i < kColours; ++i)
        {
            QRect const r = Row(i);
            int const v = i;
            if (i % 3 == 0)
                painter.fillRect(r, QColor(v, 0, 255 - v));
            else if (i % 3 == 1)
            {
                QLinearGradient gradient(r.topLeft(), r.topRight());
                gradient.setColorAt(0.0, QColor(v, 0, 255 - v));
                gradient.setColorAt(0.5, QColor(0, v, 0, 128));
                gradient.setColorAt(1.0, QColor(255, 255, v));
                painter.fillRect(r, gradient);
            }
            else
            {
                QRadialGradient gradient(r.center(), r.width() * 0.71);
                gradient.setColorAt(0.0, QColor(v, 0, 255 - v));
                gradient.setColorAt(0.5, QColor(0, v, 0, 128));
                gradient.setColorAt(1.0, QColor(255, 255, v));
                painter.fillRect(r, gradient);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(canvas.constBits());
    }
}
BENCHMARK(BM_QtGradientBrushes);
} // namespace
