// One horizontal scroll-bar step of the function editor's plot, 1920 x 600 pixels, over a peg rotation of
// 10,000 Bezier keys: from the scroll bar's valueChanged to the painted pixmap. Beside it, QPainter strokes
// the whole discretised curve as one QPainterPath into a pixmap of the same size.
#include "CDiscretizedCurve.h"
#include "CFunctionAdapter.h"
#include "CFunctionEditor2.h"
#include "CSpline.h"
#include "CViewArea.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
constexpr int kKeys = 10000;
constexpr int kWidth = 1920;
constexpr int kHeight = 600;

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "ScenePanelsGUIBench";
    static char* argv[] = {name, nullptr};
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* const application = new QApplication(argc, argv);
    return *application;
}

// A rotation turning back and forth, one Bezier key a frame.
struct Rotation
{
    Rotation() : adapter(&box)
    {
        auto* spline = new CSpline();
        for (int k = 0; k < kKeys; ++k)
            spline->MakeKeyPoint(k, 90.0 * std::sin(k * 0.05), false, 0, false);
        box.Replace(spline);
    }
    CFunctionBox box;
    CRotationFunctionAdapter adapter;
};

Rotation& SharedRotation()
{
    static Rotation rotation;
    return rotation;
}

void BM_FunctionPlotScrollStep(benchmark::State& state)
{
    Application();
    Rotation& rotation = SharedRotation();
    CFunctionEditor2 editor(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    CViewArea& view = *editor.ViewArea();
    editor.resize(kWidth + 20, kHeight + 20);
    view.resize(kWidth, kHeight);
    view.InitArea(false);
    view.SetAdapter(&rotation.adapter);
    view.SetWindowPosition(4000, -100, 400, 200);
    editor.InitScrollbars();
    QScrollBar& bar = *editor.HScrollBar();
    bar.setEnabled(true);
    QPixmap pixmap(kWidth, kHeight);
    int step = 0;
    for (auto _ : state)
    {
        step = step >= 900 ? -900 : step + 1;
        bar.setValue(step);
        view.PaintInto(pixmap);
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
    view.SetAdapter(nullptr);
}
BENCHMARK(BM_FunctionPlotScrollStep)->Unit(benchmark::kMillisecond);

void BM_ReferenceStrokeWholeCurve(benchmark::State& state)
{
    Application();
    Rotation& rotation = SharedRotation();
    CDiscretizedCurve curve;
    rotation.adapter.DiscretizeCurve(curve, 35.0);
    QPainterPath path;
    int const n = curve.GetCurveLength();
    for (int i = 0; i < n; ++i)
    {
        CCurvePoint point;
        curve.GetCurvePoint(i, point);
        // The same window as the plot's: 400 frames and 200 degrees across the pixmap.
        QPointF const p((point.m_frame - 4000.0) * kWidth / 400.0, (100.0 - point.m_value) * kHeight / 200.0);
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    QPixmap pixmap(kWidth, kHeight);
    QPen const pen(QBrush(QColor(0, 192, 0)), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    for (auto _ : state)
    {
        pixmap.fill(QColor(255, 255, 224));
        QPainter painter(&pixmap);
        painter.setPen(pen);
        painter.drawPath(path);
        painter.end();
        benchmark::DoNotOptimize(pixmap.cacheKey());
    }
}
BENCHMARK(BM_ReferenceStrokeWholeCurve)->Unit(benchmark::kMillisecond);
} // namespace
