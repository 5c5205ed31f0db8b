#include "ZVS_WindowTitles.h"

#include "UT_Translate.h"

namespace
{
// The Qt translation context of the texts of this file.
char const* const kTranslationContext = "ZVSApplication";

} // namespace

UT_String ZVS_TimelineTitle(UT_String const& sceneName, bool playing, int firstFrame, int lastFrame,
                            int currentFrame)
{
    QString const frames =
        playing ? UT_Translate("Playing frames %1 to %2", kTranslationContext)
                      .ToQString()
                      .arg(firstFrame + 1)
                      .arg(lastFrame + 1)
                : UT_Translate("Frame %1", kTranslationContext).ToQString().arg(currentFrame + 1);
    return UT_String(UT_Translate("Timeline [%1] - [%2]", kTranslationContext)
                         .ToQString()
                         .arg(sceneName.ToQString(), frames));
}

UT_String ZVS_ExposureSheetTitle(UT_String const& sceneName)
{
    return UT_String(
        UT_Translate("Exposure Sheet [%1]", kTranslationContext).ToQString().arg(sceneName.ToQString()));
}
