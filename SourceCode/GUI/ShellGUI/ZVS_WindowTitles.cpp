#include "ZVS_WindowTitles.h"

#include <QCoreApplication>

namespace
{
QString Tr(char const* text)
{
    return QCoreApplication::translate("ZVSApplication", text);
}
} // namespace

UT_String ZVS_TimelineTitle(UT_String const& sceneName, bool playing, int firstFrame, int lastFrame,
                            int currentFrame)
{
    QString const frames = playing ? Tr("Playing frames %1 to %2").arg(firstFrame + 1).arg(lastFrame + 1)
                                   : Tr("Frame %1").arg(currentFrame + 1);
    return UT_String(Tr("Timeline [%1] - [%2]").arg(sceneName.ToQString(), frames));
}

UT_String ZVS_ExposureSheetTitle(UT_String const& sceneName)
{
    return UT_String(Tr("Exposure Sheet [%1]").arg(sceneName.ToQString()));
}
