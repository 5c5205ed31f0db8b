#include "WM_Diagnostics.h"

#include "WebMessageLogging.h"

// A failed check costs a message, never the session: it is traced, and the program carries on.
void WM_PrintAssert(char const* condition, char const* file, int line)
{
    qCDebug(lcWebMessage).noquote() << QStringLiteral("WM_ASSERT: \"%1\" in %2 (%3)")
                                           .arg(QLatin1String(condition), QLatin1String(file))
                                           .arg(line);
}

void WM_PrintAssert(char const* condition, char const* file, int line, QString const& message)
{
    WM_PrintAssert(condition, file, line);
    qCDebug(lcWebMessage).noquote() << message;
}
