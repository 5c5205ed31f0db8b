#include "WM_Diagnostics.h"

#include <cstdio>

void WM_PrintAssert(char const* condition, char const* file, int line)
{
    std::printf("\nWM_ASSERT: \"%s\" in %s (%d)", condition, file, line);
    std::fflush(stdout);
}

void WM_PrintAssert(char const* condition, char const* file, int line, QString const& message)
{
    WM_PrintAssert(condition, file, line);
    std::printf("\n%s", message.toLocal8Bit().constData());
    std::fflush(stdout);
}
