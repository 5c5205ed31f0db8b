#pragma once
// The one widget application of the exposure-sheet benchmarks, with the product's switches and factories.
// On a display (xvfb-run) it is Qt's xcb platform with the views' shared OpenGL contexts; without one, the
// offscreen platform.

#include <functional>
#include <string>

namespace benchmark
{
class State;
}

class QApplication;

namespace dopesheet_bench
{
QApplication& Application();
// Whether the application draws on a real X display, where OpenGL views can be shown.
bool OnDisplay();
// Runs step after the benchmarks, before the application goes (the last given first): what holds OpenGL
// objects or widgets must go while Qt is still there.
void AtEnd(std::function<void()> step);
// Fails the bench with the message: its row reports the error, and the program exits with 1 after the
// benchmarks (a bench whose set-up did not build the work it names must not give a time).
void Fail(benchmark::State& state, std::string const& message);
} // namespace dopesheet_bench
