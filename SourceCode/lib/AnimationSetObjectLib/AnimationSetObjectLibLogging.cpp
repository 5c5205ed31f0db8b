#include "AnimationSetObjectLibLogging.h"

Q_LOGGING_CATEGORY(lcAnimationSetObjectLib, "zvs.AnimationSetObjectLib", QtInfoMsg)
