#pragma once
// The one diagnostic line of the web-message service. A failed check traces it (in the library's logging
// category) and the program carries on: a message server or a cache in a bad state costs a message, never
// the session.
#include <QString>

void WM_PrintAssert(char const* condition, char const* file, int line);
void WM_PrintAssert(char const* condition, char const* file, int line, QString const& message);

// Evaluates to the condition; prints the line when it is false.
#define WM_ASSERT(condition) ((condition) ? true : (WM_PrintAssert(#condition, __FILE__, __LINE__), false))
#define WM_ASSERT_MSG(condition, message)                                                                    \
    ((condition) ? true : (WM_PrintAssert(#condition, __FILE__, __LINE__, (message)), false))
