#pragma once
// One GUI application for the whole test binary, on the offscreen platform so
// that no display is needed; made only when no application exists yet. Null
// when another test made a console application first.

class QGuiApplication;

QGuiApplication* GuiTestApplication();
