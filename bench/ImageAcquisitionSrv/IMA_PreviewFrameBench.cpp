// One preview frame of the capture window: a 1280 x 720 camera frame reduced to the 480 x 360 display, keyed
// (chroma in RGB, erode at intensity 1) over the checkerboard, beside Qt's smooth scaling and QPainter
// drawing of the same frame without keying: the price of keying a live preview.
#include "IMA_Filters.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace
{

QGuiApplication& Application()
{
    static int argc = 1;
    static char name[] = "ImageAcquisitionSrvBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication* const application = new QGuiApplication(argc, argv);
    return *application;
}

// A green backdrop with a drawing in the middle, as a camera over a green key sees it.
QImage const& Frame()
{
    static QImage const frame = []
    {
        QImage image(1280, 720, QImage::Format_RGB32);
        image.fill(qRgb(20, 200, 40));
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 6));
        painter.setBrush(QColor(220, 190, 150));
        painter.drawEllipse(QRect(400, 150, 480, 420));
        return image;
    }();
    return frame;
}

QSize const kDisplay(480, 360);

void KeyedPreviewFrame(benchmark::State& state)
{
    Application();
    QImage const& frame = Frame();
    QSize const shown = frame.size().scaled(kDisplay, Qt::KeepAspectRatio);
    QImage const checkerboard = IMA_Filters::CreateDamier(frame.width(), frame.height());
    QImage target(kDisplay, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QImage const reduced = frame.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage keyed;
        IMA_Filters::filterKeying(IMA_Filters::eColorRGB, QColor(20, 200, 40), 5, 20, IMA_Filters::eErode,
                                  1.0, false, false, reduced, keyed, checkerboard, false, nullptr);
        QPainter painter(&target);
        painter.drawImage(0, (kDisplay.height() - keyed.height()) / 2, keyed);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(KeyedPreviewFrame)->Unit(benchmark::kMillisecond);

void QtScaledFrame(benchmark::State& state)
{
    Application();
    QImage const& frame = Frame();
    QSize const shown = frame.size().scaled(kDisplay, Qt::KeepAspectRatio);
    QImage target(kDisplay, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
    {
        QImage const reduced = frame.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&target);
        painter.drawImage(0, (kDisplay.height() - reduced.height()) / 2, reduced);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(QtScaledFrame)->Unit(benchmark::kMillisecond);

} // namespace
