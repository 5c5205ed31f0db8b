#pragma once
// One GUI application for the whole test binary, on the offscreen platform so that no display is needed.

#include <functional>

class QGuiApplication;

namespace test_support
{

// Made on first call when no application exists yet, named after the test binary (the settings and instance
// files the program names after its application follow it); null when another test made a console
// application first.
QGuiApplication* GuiTestApplication();

// Runs `step` on the event loop every `intervalMs` milliseconds until it answers false or `maxRounds` have
// passed; the timer is the application's child and goes with its last round, so that nothing a test leaves
// polling holds on to what it captured.
void RepeatOnTheEventLoop(int intervalMs, int maxRounds, std::function<bool()> step);

} // namespace test_support
