#pragma once
// Scene content that the whole-window walks set up directly before the user's gestures begin.

class AS_DrawingLevelObj;
class AS_SoundLevel;
class CAnimationSetObj;
class CDopeSheetObj;

namespace app_test
{

// A vector level named "Ball" whose drawing "1" holds one thick zigzag brush stroke in colour 2, exposed on
// the first `frames` frames, added at the top of the scene and announced to the views.
AS_DrawingLevelObj* AddStrokeLevel(CAnimationSetObj& project, CDopeSheetObj& scene, int frames);

// A sound level named "Tone" with `seconds` of a constant stereo tone at `amplitude` from the first frame,
// as an imported sound gives, added at the top of the scene and announced to the views; null when the sound
// could not be made or added.
AS_SoundLevel* AddToneLevel(CAnimationSetObj& project, CDopeSheetObj& scene, int seconds, short amplitude,
                            bool streamed = false);

} // namespace app_test
