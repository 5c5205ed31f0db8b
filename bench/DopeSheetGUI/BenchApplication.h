#pragma once
// The one widget application of the exposure-sheet benchmarks, with the product's switches and factories.
// On a display (xvfb-run) it is Qt's xcb platform with the views' shared OpenGL contexts; without one, the
// offscreen platform.

class QApplication;

namespace dopesheet_bench
{
QApplication& Application();
// Whether the application draws on a real X display, where OpenGL views can be shown.
bool OnDisplay();
} // namespace dopesheet_bench
