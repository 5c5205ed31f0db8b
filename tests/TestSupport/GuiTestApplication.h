#pragma once
// One GUI application for the whole test binary, on the offscreen platform so that no display is needed.

class QGuiApplication;

namespace test_support
{

// Made on first call when no application exists yet, named after the test binary (the settings and instance
// files the program names after its application follow it); null when another test made a console
// application first.
QGuiApplication* GuiTestApplication();

} // namespace test_support
