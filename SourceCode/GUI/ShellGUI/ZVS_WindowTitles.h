#pragma once
// The titles of the windows that name the current scene and frame.
#include "UT_String.h"

// "Timeline [<scene>] - [Frame <n>]" with the current frame counted from 1, or, while playback runs,
// "Timeline [<scene>] - [Playing frames <a> to <b>]" with the playback range counted from 1.
UT_String ZVS_TimelineTitle(UT_String const& sceneName, bool playing, int firstFrame, int lastFrame,
                            int currentFrame);
// "Exposure Sheet [<scene>]".
UT_String ZVS_ExposureSheetTitle(UT_String const& sceneName);
