#include "AnimationSetObjectRendLogging.h"

Q_LOGGING_CATEGORY(lcAnimationSetObjectRend, "zvs.AnimationSetObjectRend", QtInfoMsg)
