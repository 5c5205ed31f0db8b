#pragma once
// What the text and font tests share: one GUI application for the whole test binary (fonts are read
// through the GUI library), on the offscreen platform so no display is needed, and one fixed font whose
// metrics the tests rely on.

#include "GuiTestApplication.h"

namespace texttest
{

// The binary's one GUI application; null when another test made a console application first.
inline QGuiApplication* Application()
{
    return test_support::GuiTestApplication();
}

// The index of "DejaVu Sans" in the font list (the file shipped with the fonts-dejavu-core package, added
// to the font database first); -1 without an application or when the font cannot be loaded.
int TestFontIndex();

// Where the test font's file lives.
char const* TestFontPath();

} // namespace texttest
